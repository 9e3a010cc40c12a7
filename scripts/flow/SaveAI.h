#pragma once

// SaveAI: writes the player's saved data, the user environment
// "KorvaData", on the main user. savingSavedData names the environment,
// synchronises the stored user settings into it and waits for the
// environment to be idle; error handles a failed save with one silent
// retry, a popup answered to SaveAI, a reopening of the storage manager,
// or by switching saving off for the rest of the run (onsetNoSave).
//
//
// Requests (onSaveEnvironement) are served one at a time, the others
// queued in arrival order; each requester that names a model and a
// handler gets its answer, the result code, once its request ends.

#include "SDK/OVXXSDK.h"

class SaveAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int error_onEnter();
    int error_onLoop();
    int error_onLeave();
    int savingSavedData_onEnter();
    int savingSavedData_onLoop();
    int savingSavedData_onLeave();
    int savingEnvironement_onEnter();
    int savingEnvironement_onLoop();
    int savingEnvironement_onLeave();
    int openingPersistantStorage_onEnter();
    int openingPersistantStorage_onLoop();
    int openingPersistantStorage_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onsetNoSave(int argumentCount, const OVXX::AIVariable* arguments);
    int onClickedButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onSaveEnvironement(int argumentCount, const OVXX::AIVariable* arguments);
    int onApplicationHasResumed(int argumentCount, const OVXX::AIVariable* arguments);
    int onDisableStorageDeviceWarning(int argumentCount, const OVXX::AIVariable* arguments);

    // ---- model functions ----
    // Serves a request: saves, or answers at once while saving is off.
    void startSave(const OVXX::AIVariable& sAIModel, const OVXX::AIVariable& sHandler);
    // Answers the request served and starts the next queued one.
    void finishSave();
    // Reopens the storage selection.
    void retrySave();

private:
    // Opens the popup of that type and text key, answered to SaveAI.
    void popup(const OVXX::AIVariable& type, const char* key);
    // Sends this model onsetNoSave(true): no later save in this run.
    void savingOff();
};
