#pragma once

// PowerTsunami_WaveAI: the flood's wave. Children 0-3 of its object are
// the wave mesh (carrying the wave's impact sensor, ID kPowerFlood), the
// bubbles, the parent of the scum effects and the carried scene objects
// (may be missing). The flood places it on the far side of the tower,
// starts it and keeps it at the water level; while running it hits the
// units it can pay for, damages each tower block once per run and pushes
// the physics bodies registered with it (at most kMaxCarried; a body that
// leaves the list gets the default speed limit back).
//
// A run lasts the path to the tower and past it at nWaveVelocity (not
// above 0: the wave ends at its first frame, one warning); the mesh and
// the scums fade in over nFadeDuration; from nFadeDuration before the end
// they fade out as (run - t) / (run - nFadeDuration) (no fades when it is not above 0 or not shorter than
// the run); the wave keeps its height.

#include "SDK/OVXXSDK.h"

class PowerTsunami_WaveAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    static constexpr int kMaxCarried = 64;
    // The speed limit of a body the wave no longer carries.
    static constexpr float kDefaultMaxLinearSpeed = 9999.0f;

    // ---- model functions ----
    float getRangeValue(const OVXX::AIVariable& tRange);
    void setWaveScale(float nScale);
    void setScumsEmitting(bool bEmit);
    // Each scum effect's emitter 0 at nFactor times its rate at onInit.
    void setScumEmissionFactor(float nFactor);
    // One frame's impulses on the carried bodies; idle or invalid ones
    // leave the list.
    void pushPhysicObjects();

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
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onHitBlock(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onOceanDrop(int argumentCount, const OVXX::AIVariable* arguments);
    int onPlaceWave(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetAltitude(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetQTERatio(int argumentCount, const OVXX::AIVariable* arguments);
    int onCharacterCollision(int argumentCount, const OVXX::AIVariable* arguments);
    int onRegisterPhysicObject(int argumentCount, const OVXX::AIVariable* arguments);
    int onCharacterCollisionEnd(int argumentCount, const OVXX::AIVariable* arguments);
};
