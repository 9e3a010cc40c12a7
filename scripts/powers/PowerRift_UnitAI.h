#pragma once

// PowerRift_UnitAI: one segment of the rift. Started by the rift
// (PowerRiftAI) with onStart at a point, it rises there: its ground meshes
// (sub-object 0 of the ground effect, child 3) play the rise clip, its
// impact sensor (child 2) throws the units it touches during the rise,
// dust (child 1) and rock particles (child 0, with rock meshes following
// the live particles) play. Over the last nTimeToFade seconds of
// nUnitDuration it fades; the sink clip ends with the lifetime. Leaving
// "running" gives the unit back to the rift with onEndUnit.
//
// Every hit pays the character's resistance out of the rift's shared
// nCurrentEnergy. A unit keeps at most kMaxRockMeshes rock meshes; surplus
// particles show no mesh. nTimeToFade not above 0 means no fade.

#include "SDK/OVXXSDK.h"

class PowerRift_UnitAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    static constexpr int kMaxRockMeshes = 64;

    // ---- model functions ----
    // Grows the rock meshes to nCapacity (at most kMaxRockMeshes); returns
    // the meshes held.
    int createMeshParticles(int nCapacity);
    void randomizeMeshParticleVelocities();
    void playGroundEffectAnim(bool bSink);
    void setGroundEffectAnimEnabled(bool bEnabled);
    void setGroundEffectOpacity(float nOpacity);
    void updateMeshParticles(float nOpacity);

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int running_onEnter();
    int running_onLoop();
    int running_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitByPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onCharacterCollision(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // The ground meshes: the sub-objects of sub-object 0 of the ground
    // effect, in order.
    template <typename Body>
    void forEachGroundMesh(Body body);
};
