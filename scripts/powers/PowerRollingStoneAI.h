#pragma once

// PowerRollingStoneAI: the iron ball, the earth arcane's ultimate. It owns
// the ball (PowerRollingStone_StoneAI), the impact object
// (PowerRollingStone_SensorImpact) and the crater (ObjectFadeAI), made
// once. A launch computes the ball's fall direction and, when the aim is
// on the tower, the nearest usable tower path point (IronBallPaths); the
// ball falls there and rolls down, or crashes on the aimed ground. The
// ball's impact shakes the camera, starts the impact object and shows the
// crater; its end returns the launcher to idle, whose entry from running
// reports the end to the power manager.
//
// A launch without a path runs for 0.5 s and ends like any other; that
// posted end carries the launch's run token (onReset and the next launch
// void it).

#include "SDK/OVXXSDK.h"

class PowerRollingStoneAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    // The fall direction onto the aimed point (also kept in
    // vStoneFallingDirection; the aim goes to vCursorPosition).
    OVXX::AIResults<3> computeStoneFallingDirection(float nX, float nY, float nZ, float nDirX, float nDirY,
                                                    bool bTowardTower);
    void loadIronBallPaths();
    void computeTowerDependance();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int running_onEnter();
    int running_onLoop();
    int running_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onImpact(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onKillAnUrn(int argumentCount, const OVXX::AIVariable* arguments);
    int onRunTimeout(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetPowerRatio(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopRollingStone(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddCharacterKilled(int argumentCount, const OVXX::AIVariable* arguments);
    int onComputeTowerDependance(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // The player's camera ("Camera_Player" and the manager's nPlayerId).
    OVXX::AIVariable camera();
    OVXX::AIVariable tower();
};
