#pragma once

// CharacterSupervisorAI: the supervisor, who flogs the workers around him with his whip. This file gives
// its tables, its pooled look, its death fade and its removal.
//
// Guards: an nFlogCooldown that is not a positive finite number counts as
// 0.1 s (one warning) without animation, and plays the flogging clip at
// normal speed (an error each entry) with it; a power id that is not
// finite is refused.

#include "SDK/OVXXSDK.h"

class CharacterSupervisorAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- states ----
    int supervisorIdle_onEnter();
    int supervisorIdle_onLoop();
    int supervisorIdle_onLeave();
    int supervisorWalking_onEnter();
    int supervisorWalking_onLoop();
    int supervisorWalking_onLeave();
    int resistWalking_onEnter();
    int resistWalking_onLoop();
    int resistWalking_onLeave();
    int toFlogging_onEnter();
    int toFlogging_onLoop();
    int toFlogging_onLeave();
    int flogging_onEnter();
    int flogging_onLoop();
    int flogging_onLeave();
    int toTsunamiResist_onEnter();
    int toTsunamiResist_onLoop();
    int toTsunamiResist_onLeave();
    int fromTsunamiToWalking_onEnter();
    int fromTsunamiToWalking_onLoop();
    int fromTsunamiToWalking_onLeave();
    int fromTsunamiToFlogging_onEnter();
    int fromTsunamiToFlogging_onLoop();
    int fromTsunamiToFlogging_onLeave();
    int tsunamiDying_onEnter();
    int tsunamiDying_onLoop();
    int tsunamiDying_onLeave();
    int Dying_onEnter();
    int Dying_onLoop();
    int Dying_onLeave();
    int ragdollDying_onEnter();
    int ragdollDying_onLoop();
    int ragdollDying_onLeave();
    int toDefeat_onEnter();
    int toDefeat_onLoop();
    int toDefeat_onLeave();
    int toVictory_onEnter();
    int toVictory_onLoop();
    int toVictory_onLeave();

    // ---- handlers ----
    int onAutoDestroy(int argumentCount, const OVXX::AIVariable* arguments);
    int onRagdollDying(int argumentCount, const OVXX::AIVariable* arguments);
    int onChangeMaterial(int argumentCount, const OVXX::AIVariable* arguments);
    int onCutScene(int argumentCount, const OVXX::AIVariable* arguments);
    int onDefeat(int argumentCount, const OVXX::AIVariable* arguments);
    int onDestroy(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndFrozen(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndPath(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnterTsunami(int argumentCount, const OVXX::AIVariable* arguments);
    int onExitTsunami(int argumentCount, const OVXX::AIVariable* arguments);
    int onFrozen(int argumentCount, const OVXX::AIVariable* arguments);
    int onHit(int argumentCount, const OVXX::AIVariable* arguments);
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onPlayResistAnim(int argumentCount, const OVXX::AIVariable* arguments);
    int onRagdollAnimateSecondaryObject(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onResumeWalking(int argumentCount, const OVXX::AIVariable* arguments);
    int onSensorCollisionBegin(int argumentCount, const OVXX::AIVariable* arguments);
    int onSensorCollisionEnd(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetWalkingSpeed(int argumentCount, const OVXX::AIVariable* arguments);
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartWet(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopAnim(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopResistAnim(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopWet(int argumentCount, const OVXX::AIVariable* arguments);
    int onVictory(int argumentCount, const OVXX::AIVariable* arguments);

    // ---- model functions ----
    // The pooled look: hidden, opaque, default material, dry, not animated.
    void ResetCharacter();
    // Switches the meshes' animation controllers.
    void EnableAnimation(bool bEnable);
    // One of the unit's sounds at the stored effects volume times the
    // factor (nil counts as 1), priority 1.
    void PlaySound(const OVXX::AIVariable& nSound, const OVXX::AIVariable& bLoop,
                   const OVXX::AIVariable& nVolumeFactor);
    // Hands the unit back to CharacterAI, resets its look and goes idle.
    void Destroy();
    // Code 1; supervisorWalking without a resistance, else resistWalking.
    void ReturnToWalking();
    // One stroke: a random unit of the flog zone driven berserk (sound 3
    // into an empty zone).
    void Flog();
    // Drops the zone's units that build or are berserk already.
    void PurgeFlogZone();

    // ---- shared playback ----
    // Layer 0 speed of the character and its carried objects: nFactor x 60.
    void applyAnimationSpeed(const OVXX::AIVariable& nFactor);
    // Mode and clip on layer 0 of the character, the whip and the strap.
    void playClip(const OVXX::AIVariable& nClipIndex, const OVXX::AIVariable& nPlaybackMode);
    // The carried object's own fall animation.
    void animateSecondaryObject();

private:
    // The whip raised or the recovery after the wave, once.
    void EnterTransitionClip(float clip);
    // The end-of-game clip once, then its loop and supervisorIdle.
    void EnterEndOfGameClip(float clip);
    void LoopEndOfGameClip(float loop, bool randomSpeed);
    // The sensor event is the whip area touching a worker while flogging.
    bool InWhipArea(int count, const OVXX::AIVariable* arguments);
    // nFlogCooldown, 0.1 s when it is not a positive finite number.
    float FlogCooldown();
    OVXX::AIVariable Var(const char* name);
    void Set(const char* name, const OVXX::AIVariable& value);
};
