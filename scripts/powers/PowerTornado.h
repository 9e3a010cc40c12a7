#pragma once

// PowerTornado: the air arcane's trail power. Sub-object 0 is its impact
// sensor (reporting contact ends); one tornado mesh per level. Units the
// sensor touches play their resist animation and wait for the energy
// tick; the bodies of struck units (and other objects) registered with it
// swirl around its vertical axis at nAngularSpeed, rise at nUpVelocity,
// are held near a funnel growing to nCurrentTopRadius at
// nCurrentMaxAltitude, and are thrown out at the top, their unit released.
//
// Guards: at most 64 carried bodies, a further one refused with a warning
// and its unit released; a funnel height that makes the height ratio
// infinite or not a number counts as the top. The running state's rumble
// is stopped with the key kept in sRumbleKey when it started.
//
// Set-up creates one ring stack per level (at most kMaxLevels, each of at
// most kMaxRings rings). A launch takes the level's values; the run moves
// the tornado along the surface it stands on toward its target, the rings
// trailing as a chain, and hits in the air powers' energy ticks
// (AirTickHits). A reset during the run or the fade also releases the
// carried units and stops the looping sound, without onEndPower. A target
// that is not finite skips the frame's travel.

#include "SDK/OVXXSDK.h"

class PowerTornado : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    static constexpr int kMaxCarried = 64;
    static constexpr int kMaxLevels = 8;
    static constexpr int kMaxRings = 64;

    // ---- model functions ----
    float getCurrentLevelEnergy();
    void playSound(float nSoundIndex, bool bLoop);
    void stopSound(float nSoundIndex);
    void updateObjectsInTornado();
    OVXX::AIVariable getRingEntry(const OVXX::AIVariable& tTable, float nLevel, float nIndex);
    void setRingsOpacity(float nOpacity);
    void rotateRings();
    void startTornadoSfx();
    void pauseTornadoSfx();
    void resetRingsPosition(float nLevel);
    void moveTornado(float tx, float ty, float tz);
    void updateRingsChain(float px, float py, float pz);
    void updateHitTick(float dt);

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int FadeOut_onEnter();
    int FadeOut_onLoop();
    int FadeOut_onLeave();
    int running_onEnter();
    int running_onLoop();
    int running_onLeave();
    int tornadoSfxDying_onEnter();
    int tornadoSfxDying_onLoop();
    int tornadoSfxDying_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onStop(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onLaunchPower(int argumentCount, const OVXX::AIVariable* arguments);
    int onTornadoIdle(int argumentCount, const OVXX::AIVariable* arguments);
    int onAddHitCharacter(int argumentCount, const OVXX::AIVariable* arguments);
    int onCharacterCollision(int argumentCount, const OVXX::AIVariable* arguments);
    int onRegisterPhysicObject(int argumentCount, const OVXX::AIVariable* arguments);
    int onCharacterCollisionEnd(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // Drops the body at position i and releases its unit.
    void dropAt(int i);
    // The ring j of the current level, for j below nCurrentNbRings.
    OVXX::AIVariable currentRing(int j);
    // The particle child of every ring of the current level that has one.
    template <typename F>
    void forEachRingEffect(F f);
    // onReleaseFromAir to every carried unit.
    void releaseCarried();
};
