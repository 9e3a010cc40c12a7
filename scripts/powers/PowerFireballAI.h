#pragma once

// PowerFireballAI: one fireball. Launched by its launcher
// (PowerFireballManagerAI), it drops at a slant from above the target onto
// the aim point (a physics body, or kinematically with a ray-cast aim point
// in the debug mode "bPhysicsDisable"), or flies a parabola in the boat
// mini-game; it then explodes: camera, rumble, impact effect, heat wave,
// decal and sound at once, and on the second "explode" frame the blast:
// units by order of weakness, the tower block, the fury. It leaves
// "explode" 0.2 s later, which reports its end to the launcher.
//
// Posted steps carry the run token (nRunToken, raised at each launch and
// reset), so a reset cancels them. A physics ball that never collides
// explodes where it is after 3 times its expected flight time. Private
// members: onRunTimeout, nRunToken, nFlightTimeout.

#include "SDK/OVXXSDK.h"

class PowerFireballAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    void setPhysicsEnabled(bool bOn);
    void disablePhysics();
    // All 16 category bits (bit 0 set) and all 16 collide-with bits (bit 1).
    void initCollisionBits();
    OVXX::AIVariable getEnergyOfLevel();
    void playSound(float nSoundIndex, bool bLoop, bool bBoatMiniGame);
    void stopSound(float nSoundIndex);
    // Physics mode: explodes on the frame the body collided.
    void checkPhysicsImpact();
    // One selection pass of the blast; true when a unit was hit.
    bool hitNextCharacter();
    void playResistAnimations();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int falling_onEnter();
    int falling_onLoop();
    int falling_onLeave();
    int minigamelaunch_onEnter();
    int minigamelaunch_onLoop();
    int minigamelaunch_onLeave();
    int explode_onEnter();
    int explode_onLoop();
    int explode_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitMiniGamePower(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onCharacterCollision(int argumentCount, const OVXX::AIVariable* arguments);
    int onHitBlock(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    // Private: a posted state change of the run nRun.
    int onRunTimeout(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // The frame time of this frame (0 when not a number).
    float frameTime();
    // Explodes: sends the tower its hit (with or without physics) and
    // switches the sensor on.
    void hitTower(bool bWithoutPhysics);
    // The time-out of a flight that never reaches its aim point.
    bool flightTimedOut();
};
