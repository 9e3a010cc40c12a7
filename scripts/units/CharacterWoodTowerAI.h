#pragma once

// CharacterWoodTowerAI: the siege tower. It walks its path with
// CharacterAI; at the path's end it turns on the spot to nFinalAngle, opens
// its gate and asks its factory for tower waves, reporting the release
// time to the challenges every 5 seconds. Its body (hWoodtower) is made of
// parts, each following one object channel of the body's clips: an
// intermediate hit knocks parts 2, 3 and 18 off, the last hit (the
// nNbState-th) breaks it apart; broken parts become physics bodies, are
// thrown from the blast, may be carried off by the tempest, the tornado or
// the flood wave, and fade out.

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

    // ---- the tower's body ----
    // The body and every part, in group order.
    void setTowerAnimationEnabled(bool bEnabled);
    void playTowerClip(float nClip, float nMode);
    // Sound 0 stopped, the body still, back to Idle.
    void stopTower();
    void ignoreTowerScaleChannels();
    // Each part's pose in parent space appended to tPositionAtInit and
    // tRotationAtInit, and its collision bits.
    void recordTowerParts();
    // Every part back on its channel at its recorded pose, shown, opaque,
    // its dynamics off.
    void resetTowerParts();
    // Intermediate hit: parts 2, 3 and 18 at the first one.
    void breakTowerParts(const OVXX::AIVariable& hPowerObject, const OVXX::AIVariable& nExplosionForce,
                         const OVXX::AIVariable& nPowerId);
    // Last hit: every other part, the factory told, onDestroy in 4 s.
    void destroyTower(const OVXX::AIVariable& hPowerObject, const OVXX::AIVariable& nExplosionForce,
                      const OVXX::AIVariable& nPowerId);
    // One 0.1 opacity step, the next one posted; hidden at 0.
    void fadeTowerPart(const OVXX::AIVariable& hPart);

private:
    struct Blast {
        bool taken = false;
        OVXX::AIVariable x, y, z;
    };
    Blast TakeBlastPoint(const OVXX::AIVariable& hPowerObject);
    void DetachPart(const OVXX::AIVariable& hPart, bool bDestroy, const Blast& blast,
                    const OVXX::AIVariable& hPowerObject, const OVXX::AIVariable& nExplosionForce,
                    const OVXX::AIVariable& nPowerId);
    int PartCount();
    OVXX::AIVariable PartAt(int i);
    OVXX::AIVariable Var(const char* name);
    void Set(const char* name, const OVXX::AIVariable& value);
};
