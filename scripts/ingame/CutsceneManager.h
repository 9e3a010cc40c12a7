#pragma once

// CutsceneManager: the scripted moments of a mission on the player's user.
// It switches the cutscene mode, relays the mission's camera commands to
// CameraController on the user's active camera, keeps the level's camera
// paths and camera animations by name, and ends the end-game sequence.
//
// It also stages the end of a game (the result's camera sequence, the
// titles, the hand-over of the result to MainAI, once), lets gestures skip
// a cutscene, and relays pop-up, tips, fade and cursor requests to the HUD
// models of user 0.

#include "SDK/OVXXSDK.h"

class CutsceneManager : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // Creates the level's camera paths and reads its camera animations
    // from the level settings document.
    void loadLevelCutsceneData(const OVXX::AIVariable& xLevelConfig);
    // Creates one path object from a PathModel element and files it by
    // name.
    void loadPathModel(const OVXX::AIVariable& hElement);

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int cutSceneMode_onEnter();
    int cutSceneMode_onLoop();
    int cutSceneMode_onLeave();

    // ---- handlers ----
    int onAskCamHorizontalMove(int argumentCount, const OVXX::AIVariable* arguments);
    int onAskCamVerticalMove(int argumentCount, const OVXX::AIVariable* arguments);
    int onCameraEndAnimation(int argumentCount, const OVXX::AIVariable* arguments);
    int onCameraFollowTarget(int argumentCount, const OVXX::AIVariable* arguments);
    int onContinue(int argumentCount, const OVXX::AIVariable* arguments);
    int onDisplayInputSpecPopUp(int argumentCount, const OVXX::AIVariable* arguments);
    int onDisplayInterlude(int argumentCount, const OVXX::AIVariable* arguments);
    int onDisplayPopUp(int argumentCount, const OVXX::AIVariable* arguments);
    int onDisplayTips(int argumentCount, const OVXX::AIVariable* arguments);
    int onDraw(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableCutSceneMode(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableCutsceneSkip(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableInterlude(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndGame(int argumentCount, const OVXX::AIVariable* arguments);
    int onFaceUnit(int argumentCount, const OVXX::AIVariable* arguments);
    int onFadeHUDInGame(int argumentCount, const OVXX::AIVariable* arguments);
    int onFocusCamera(int argumentCount, const OVXX::AIVariable* arguments);
    int onGestureDetected(int argumentCount, const OVXX::AIVariable* arguments);
    int onHidePopUp(int argumentCount, const OVXX::AIVariable* arguments);
    int onHideTips(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitializeCutsceneManager(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchCharEndGameAnim(int argumentCount, const OVXX::AIVariable* arguments);
    int onLoadMission(int argumentCount, const OVXX::AIVariable* arguments);
    int onMakeCameraFollowPath(int argumentCount, const OVXX::AIVariable* arguments);
    int onMakeTargetCameraFollowPath(int argumentCount, const OVXX::AIVariable* arguments);
    int onMouseButtonDown(int argumentCount, const OVXX::AIVariable* arguments);
    int onMoveCameraToPosition(int argumentCount, const OVXX::AIVariable* arguments);
    int onPlayAnimCamera(int argumentCount, const OVXX::AIVariable* arguments);
    int onPlayCameraAnim(int argumentCount, const OVXX::AIVariable* arguments);
    int onPointerMove(int argumentCount, const OVXX::AIVariable* arguments);
    int onRegisterCharacter(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onScreenFade(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetCameraTargetPosition(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetHUDInGameVisibility(int argumentCount, const OVXX::AIVariable* arguments);
    int onSoftBackToTower(int argumentCount, const OVXX::AIVariable* arguments);
    int onTargetUnit(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // Turns the cutscene mode on or off (nothing when already so): the
    // session flag, the camera, MainAI, PlayerAI and the skip setting.
    void setCutsceneMode(bool bOn);
    // Hands the end-of-game result to MainAI on user 0.
    void finishEndGame();
    bool endAlreadyStaged();
    // Set-up for a mission: level data, active camera, player and factory.
    void setUp(int argumentCount, const OVXX::AIVariable* arguments);
    // Fetches the active camera into hCamera and sends it the
    // CameraController event; the state changes to cutSceneMode first when
    // asked.
    template <class... Arguments>
    void relay(bool cutSceneMode, const char* handler, const Arguments&... arguments);
    // hashtable.add keeps the first value of a key: a later entry of the
    // same name is set over the existing one.
    void fileByName(const OVXX::AIVariable& htTable, const OVXX::AIVariable& sName, const OVXX::AIVariable& value);
};
