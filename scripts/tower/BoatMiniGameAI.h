#pragma once

// BoatMiniGameAI: the boat mini-game of a level, on the scene's manager
// object (tagged "SceneManager"). onAskMiniGame offers it with a pop-up;
// accepted, the camera flies to the harbour, a wave of boats sails in and
// the player sinks them with the mini-game power; each boat reports once
// (onBoatLess). The share sunk picks the result message, the camera flies
// back and a penalty wave follows, harder the more boats got through;
// refused, the full penalty wave comes at once. A level restart (onReset)
// in the harbour gives the level back as the return to the tower does: the
// in-game HUD faded in, the ocean calmed, the music and stones reset.
//
// Guards: the reward threshold is chosen by number (the smallest at or
// above the share; above 100 % the greatest), whatever the keys' order;
// a wave of 0 boats counts as all sunk, with a warning.

#include "SDK/OVXXSDK.h"

class BoatMiniGameAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    // The settings named by the mission's MiniGameBoat element.
    void loadXmlSettings();
    // The three attributes as numbers (nil when absent or not numbers);
    // "PosX", "PosY", "PosZ" for names not given.
    OVXX::AIResults<3> readXmlVector3(const OVXX::AIVariable& xElement, const OVXX::AIVariable& sX,
                                      const OVXX::AIVariable& sY, const OVXX::AIVariable& sZ);
    // BoatResult once every boat has been counted.
    void checkBoatGameEnd();
    // The result message for the share of boats sunk; "" when no
    // threshold reaches it.
    OVXX::AIVariable getRewardMessageID();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int WaitingStart_onEnter();
    int WaitingStart_onLoop();
    int WaitingStart_onLeave();
    int BoatIntro_onEnter();
    int BoatIntro_onLoop();
    int BoatIntro_onLeave();
    int BoatPlaying_onEnter();
    int BoatPlaying_onLoop();
    int BoatPlaying_onLeave();
    int BoatResult_onEnter();
    int BoatResult_onLoop();
    int BoatResult_onLeave();
    int BoatFinishing_onEnter();
    int BoatFinishing_onLoop();
    int BoatFinishing_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onBoatLess(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetMaxBoat(int argumentCount, const OVXX::AIVariable* arguments);
    int onAskMiniGame(int argumentCount, const OVXX::AIVariable* arguments);
    int onButtonPressed(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartMiniGame(int argumentCount, const OVXX::AIVariable* arguments);
    int onCameraTargetReached(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetTimeToTriggerMiniGame(int argumentCount, const OVXX::AIVariable* arguments);

private:
    OVXX::AIVariable Var(const char* name);
    void Set(const char* name, const OVXX::AIVariable& value);
    OVXX::AIVariable Scene();
    OVXX::AIVariable State();
    // The object tagged "Player1" and the scene's manager in this scene.
    OVXX::AIVariable PlayerObject();
    OVXX::AIVariable SceneManager();
    // The active camera of the scene's first user.
    OVXX::AIVariable Camera();
    // nKilledBoat / nTotalBoat; 1 with a warning for a wave of no boats.
    float SunkShare();
    // The end of the mini-game once the camera is back at the tower.
    void finishMiniGame();
};
