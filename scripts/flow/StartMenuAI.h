#pragma once

// StartMenuAI: the start screen and everything settled before the main
// menu: input device, sign-in, content, persistent storage, the saved
// player data (environment "KorvaData"), the first save, the online status
// and the content settings. Each state waits for one answer and moves on.
//
// Before the first save, saving creates the stored settings the version
// file's default stored settings resource names and the stored data lacks.
// The waits for the player's answers have no time-out.
//
// Member functions act on the running instance (the engine's "this"), so
// tests call them inside ScriptTestHost::RunAs.

#include "SDK/OVXXSDK.h"

class StartMenuAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    // Empties the stored user settings before they are loaded again.
    void resetStoredSettings();
    // Marks the saved data ready and runs every registered listener at once.
    void notifySaveHasBeenInit();
    // The start button; a second press does nothing.
    void pressStart();
    // Stores the platform's recommended graphic configuration when it is
    // 0 or more.
    void applyRecommendedGraphicConfiguration();

    // Stored dictionaries deeper than this are skipped with a warning.
    static constexpr int kMaxStoredDictionaryDepth = 32;
    // The default stored settings: each Dictionary of the resource named by
    // the version entry sDefaultStoredUserSettings.
    void loadDefaultStoredUserSettings();
    // The element's entries, then its dictionaries, under the stored
    // dictionary of its Name below the parent (a root one for nil); nDepth
    // counts from 1, and a Name-less dictionary is skipped.
    void createStoredDictionaryFromXml(const OVXX::AIVariable& hElement, const OVXX::AIVariable& hParentDictionary,
                                       int nDepth = 1);
    // An entry ("Bool", "Float" or "String") created only when absent.
    void createStoredEntryFromXml(const OVXX::AIVariable& hElement, const OVXX::AIVariable& hDictionary);
    // The launch count and demo mode (tablet), then the main menu's models.
    void openMainMenu();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int login_onEnter();
    int login_onLoop();
    int login_onLeave();
    int noSave_onEnter();
    int noSave_onLoop();
    int noSave_onLeave();
    int saving_onEnter();
    int saving_onLoop();
    int saving_onLeave();
    int animation_onEnter();
    int animation_onLoop();
    int animation_onLeave();
    int checkUser_onEnter();
    int checkUser_onLoop();
    int checkUser_onLeave();
    int calibration_onEnter();
    int calibration_onLoop();
    int calibration_onLeave();
    int loadContent_onEnter();
    int loadContent_onLoop();
    int loadContent_onLeave();
    int waitingForStart_onEnter();
    int waitingForStart_onLoop();
    int waitingForStart_onLeave();
    int loadingSavedData_onEnter();
    int loadingSavedData_onLoop();
    int loadingSavedData_onLeave();
    int checkOnlineStatus_onEnter();
    int checkOnlineStatus_onLoop();
    int checkOnlineStatus_onLeave();
    int calibrationHasEnded_onEnter();
    int calibrationHasEnded_onLoop();
    int calibrationHasEnded_onLeave();
    int loadContentSettings_onEnter();
    int loadContentSettings_onLoop();
    int loadContentSettings_onLeave();
    int guestKinectManualSignIn_onEnter();
    int guestKinectManualSignIn_onLoop();
    int guestKinectManualSignIn_onLeave();
    int openingPersistantStorage_onEnter();
    int openingPersistantStorage_onLoop();
    int openingPersistantStorage_onLeave();

    // ---- handlers ----
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnterButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onLeaveButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onSaveFinished(int argumentCount, const OVXX::AIVariable* arguments);
    int onCheckUnderAge(int argumentCount, const OVXX::AIVariable* arguments);
    int onClickedButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onContentLoaded(int argumentCount, const OVXX::AIVariable* arguments);
    int onSkipStartMenu(int argumentCount, const OVXX::AIVariable* arguments);
    int onKinectTracking(int argumentCount, const OVXX::AIVariable* arguments);
    int onKinectConnected(int argumentCount, const OVXX::AIVariable* arguments);
    int onUpdateCommandBar(int argumentCount, const OVXX::AIVariable* arguments);
    int onApplicationHasResumed(int argumentCount, const OVXX::AIVariable* arguments);
    int onContentSettingsLoaded(int argumentCount, const OVXX::AIVariable* arguments);
    int onMainUserHasSignedInOrOut(int argumentCount, const OVXX::AIVariable* arguments);
    int onRegisterListenerSaveHasBeenInit(int argumentCount, const OVXX::AIVariable* arguments);

private:
    bool inState(const char* state);
    // The debug console forces a load result (not nil and not 1).
    bool loadingErrorForced(OVXX::AIVariable* forced);
    void popup(const OVXX::AIVariable& type, const char* key);
    void kinectPlayerSwitch(bool on);
    void setCommandBarVisible(const char* tag, const OVXX::AIVariable& visible);
};
