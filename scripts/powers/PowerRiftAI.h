#pragma once

// PowerRiftAI: the earth arcane's trail. A launch lays a rift unit
// (PowerRift_UnitAI) at the target at once; while the finger stays down
// the power follows the target and lays pooled units one spacing apart
// along the path, up to the level's length budget. Over a wall surface
// (the cursor's nObjectHitID 1) the rift pauses and its wall effect (child
// 0) follows the finger. A unit laid on raised ground (surface 3 or more)
// is lowered and set back toward the tower's axis. States: idle, running.
//
// The units of a launch share its nCurrentEnergy. A launch with a nil
// target lays nothing and ends on its first frame; a level without
// settings, or a spacing not above 0, lays only the launch unit and ends on
// the first frame. onEndPower carries the number of the launch the run
// started with (the private nLaunchID, copied to nRunLaunchID when
// "running" starts) and the rumble is stopped under the key it was started
// with (sRumbleKey). The posted start of "running" carries the run token
// (nRunToken), so a reset before it arrives voids it and reports the
// launch's end itself (bRunPending). A relaunch while running ends the run
// in progress first, with its own end report and rumble key. nPoolCount:
// the units created.

#include "SDK/OVXXSDK.h"

class PowerRiftAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // Passes of the laying loop in one frame, at most.
    static constexpr int kMaxLayingPasses = 1024;

    // ---- model functions ----
    void putARiftUnit(float nX, float nY, float nZ, bool bLinked);
    OVXX::AIVariable getEnergyOfLevel(const OVXX::AIVariable& nLevel);
    void startWallEffect();
    void stopWallEffect();
    void playRiftSound(float nSoundIndex, bool bLoop);
    void stopRiftSound(float nSoundIndex);

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int running_onEnter();
    int running_onLoop();
    int running_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onStop(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndUnit(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    // Private: a posted state change of the run nRun.
    int onRunTimeout(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // The item of a per-level table at the launch level; nil when the level
    // is not one of its items.
    OVXX::AIVariable levelValue(const char* table);
    // PowerManagerAI.onEndPower of that launch, after the shake's fade.
    void postEndPower(const OVXX::AIVariable& nLaunch);
};
