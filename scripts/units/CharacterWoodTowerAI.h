#pragma once

// CharacterWoodTowerAI: the siege tower. It walks its path with
// CharacterAI; at the path's end it turns on the spot to nFinalAngle, opens
// its gate and asks its factory for tower waves, reporting the release
// time to the challenges every 5 seconds. This file gives its tables, the
// turn, the release, the thrown parts, its collision bits and sounds; the
// start, hits, gate, fade-out and reactions to powers and to the end of
// the game are still to come.

#include "SDK/OVXXSDK.h"

class CharacterWoodTowerAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- states ----
    int Idle_onEnter();
    int Idle_onLoop();
    int Idle_onLeave();
    int openGate_onEnter();
    int openGate_onLoop();
    int openGate_onLeave();
    int toRotate_onEnter();
    int toRotate_onLoop();
    int toRotate_onLeave();
    int popCharacter_onEnter();
    int popCharacter_onLoop();
    int popCharacter_onLeave();

    // ---- handlers ----
    int onHit(int argumentCount, const OVXX::AIVariable* arguments);
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onDefeat(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndPath(int argumentCount, const OVXX::AIVariable* arguments);
    int onFadeOut(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopWet(int argumentCount, const OVXX::AIVariable* arguments);
    int onVictory(int argumentCount, const OVXX::AIVariable* arguments);
    int onCutScene(int argumentCount, const OVXX::AIVariable* arguments);
    int onFakeJump(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartWet(int argumentCount, const OVXX::AIVariable* arguments);
    int onExitTsunami(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnterTsunami(int argumentCount, const OVXX::AIVariable* arguments);
    int onSlowAnimation(int argumentCount, const OVXX::AIVariable* arguments);
    int onChangeMaterial(int argumentCount, const OVXX::AIVariable* arguments);
    int onReactiveDamage(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetWalkingSpeed(int argumentCount, const OVXX::AIVariable* arguments);
    int onRegisterInTempest(int argumentCount, const OVXX::AIVariable* arguments);
    int onRegisterInTornado(int argumentCount, const OVXX::AIVariable* arguments);
    int onRegisterInTsunami(int argumentCount, const OVXX::AIVariable* arguments);
    int onResetAnimationSpeed(int argumentCount, const OVXX::AIVariable* arguments);

    // ---- model functions ----
    // Collides with bit 0 only; belongs to categories 1 to 15.
    void InitCollisionBits(const OVXX::AIVariable& hObject);
    // Throws a part away from the impact point, slower the farther it is
    // from the reference (no speed at nDistanceMax); nForce nil is 1.
    void ProjectPart(const OVXX::AIVariable& hPart, const OVXX::AIVariable& hReference, const OVXX::AIVariable& nX,
                     const OVXX::AIVariable& nY, const OVXX::AIVariable& nZ, const OVXX::AIVariable& nForce);
    // Sound of the tower's bank at the stored effects volume, priority 1.
    void PlaySound(const OVXX::AIVariable& nSound, const OVXX::AIVariable& bLoop);
    // 4 for the fire powers, else 3.
    void PlayHitSound(const OVXX::AIVariable& nPower);

private:
    OVXX::AIVariable Var(const char* name);
    void Set(const char* name, const OVXX::AIVariable& value);
};
