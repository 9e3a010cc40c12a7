#pragma once

// PowerRainAI: one rain object of the rain power. Sub-object 0 is its
// impact sensor (reporting contact ends), sub-object 1 the raining effect
// (emitter 0 the rain, 1 the cloud); tPlocks are its splash objects. A
// launch moves it over the target and rains for nRainingDuration: units
// entering give fury and play their resist animation; those whose
// resistance is below the launch energy are slowed once, the others are
// told every frame that they stand in the rain unslowed.
//
// The rain's posted steps (its end, the first splashes, the cloud and
// rain stops) carry the launch's run token and are dropped after a reset.
// The splash index wraps at the size of tPlocks; nNbPlocks is clamped to
// 0-256 (one warning) and an alias that makes no object adds no splash.

#include "SDK/OVXXSDK.h"

class PowerRainAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    void playRainSound(float nSoundIndex, bool bLoop);
    void stopRainSound(float nSoundIndex);
    void makeSplash();
    // The frame's rain step; false when no unit is inside.
    bool applyRainToCharacters();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int raining_onEnter();
    int raining_onLoop();
    int raining_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopRain(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopCloud(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onRunTimeout(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartPlocking(int argumentCount, const OVXX::AIVariable* arguments);
    int onCharacterCollision(int argumentCount, const OVXX::AIVariable* arguments);
    int onCharacterCollisionEnd(int argumentCount, const OVXX::AIVariable* arguments);

private:
    void postToSelf(float delay, const char* handler, const OVXX::AIVariable& nRun);
};
