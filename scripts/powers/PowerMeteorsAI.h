#pragma once

// PowerMeteorsAI: the fire arcane's ultimate. A storm of nMeteorStormDuration
// seconds drops pooled meteors (PowerMeteors_MeteorAI) at a regular
// interval onto a disk around the aim point, all along one direction
// tilted from the vertical towards the launch gesture (or the world's axis
// when aiming automatically). The quick-time ratio scales the count, size,
// energy and force of the meteors. It shows a pooled explosion at each
// impact, tints the sky and rumbles the controller for the storm, and
// reports the storm's end. States: idle, running.
//
// The end report and the rumble's key use the count stored at the storm's
// start (the private nStormCount), also after a reset zeroed nPowerCount.
// Counts and pool sizes are clamped to 0-256; no meteors makes the
// interval infinite.

#include "SDK/OVXXSDK.h"

class PowerMeteorsAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    // The first free meteor, booked as active; nil (and the pool warning)
    // when none is free.
    OVXX::AIVariable getAMeteor();
    void launchMeteor(const OVXX::AIVariable& hMeteor);
    // A point of the aim disk, in global space.
    OVXX::AIResults<3> getRandomImpactPoint();
    float getRangeValue(const char* tRange);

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
    int onFadeOut(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onKillAnUrn(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onResetMeteor(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchMeteor(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetPowerRatio(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopSkyEffect(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // Seconds between two meteors at the current ratio.
    float interval();
    OVXX::AIVariable playerId();
};
