#pragma once

// PowerMeteors_MeteorAI: one meteor of the meteor shower. Launched by its
// launcher (PowerMeteorsAI), it flies along its tilted down axis (a
// physics body, or kinematically to a ray-cast aim point in the debug mode
// "bPhysicsDisable") until it touches something, then explodes: camera
// kick, rumble, explosion and decal at the contact, the tower's hit and
// its sensor on; on the second "explode" frame the blast hits the units
// weakest first and damages the struck block with the energy left.
// Leaving "explode" gives it back to the launcher's pool.
//
// A physics meteor that touches nothing explodes where it is after three
// times its expected flight time (private nFlightTime, nFlightTimeout). A
// reset while it flies also gives it back.

#include "SDK/OVXXSDK.h"

class PowerMeteors_MeteorAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    void setPhysicsEnabled(bool bOn);
    // All 16 category bits (bit 0 set) and all 16 collide-with bits (bit 1).
    void initCollisionBits();
    void resetMeteor();
    void initTrajectory(float nX, float nY, float nZ);
    void playSound(float nSoundIndex, bool bLoop);
    bool hitNextCharacter();
    void playResistAnimations();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int moving_onEnter();
    int moving_onLoop();
    int moving_onLeave();
    int explode_onEnter();
    int explode_onLoop();
    int explode_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunch(int argumentCount, const OVXX::AIVariable* arguments);
    int onHitBlock(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitMeteor(int argumentCount, const OVXX::AIVariable* arguments);
    int onCharacterCollision(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // Explodes: the tower's hit (with or without physics) and the sensor on.
    void hitTower(bool bWithoutPhysics);
};
