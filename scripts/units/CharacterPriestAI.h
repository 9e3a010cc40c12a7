#pragma once

// CharacterPriestAI: the priest, with a staff and a protection shield. This file gives
// its tables, its pooled look, its death fade and its removal.
//
// onEnableAnimation takes no argument and always disables animation. A
// power id or a stop delay that is not finite is refused with a warning.

#include "SDK/OVXXSDK.h"

class CharacterPriestAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- states ----
    int PriestIdle_onEnter();
    int PriestIdle_onLoop();
    int PriestIdle_onLeave();
    int PriestWalking_onEnter();
    int PriestWalking_onLoop();
    int PriestWalking_onLeave();
    int toWalkingAnim_onEnter();
    int toWalkingAnim_onLoop();
    int toWalkingAnim_onLeave();
    int resistWalking_onEnter();
    int resistWalking_onLoop();
    int resistWalking_onLeave();
    int toResistWait_onEnter();
    int toResistWait_onLoop();
    int toResistWait_onLeave();
    int toWaitingAnim_onEnter();
    int toWaitingAnim_onLoop();
    int toWaitingAnim_onLeave();
    int toProtectAnim_onEnter();
    int toProtectAnim_onLoop();
    int toProtectAnim_onLeave();
    int toTsunamiResist_onEnter();
    int toTsunamiResist_onLoop();
    int toTsunamiResist_onLeave();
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
    int onEnableAnimation(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndFrozen(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndPath(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnterTsunami(int argumentCount, const OVXX::AIVariable* arguments);
    int onExitTsunami(int argumentCount, const OVXX::AIVariable* arguments);
    int onFrozen(int argumentCount, const OVXX::AIVariable* arguments);
    int onHit(int argumentCount, const OVXX::AIVariable* arguments);
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onPlayResistAnim(int argumentCount, const OVXX::AIVariable* arguments);
    int onPlayResistSound(int argumentCount, const OVXX::AIVariable* arguments);
    int onProtectAnim(int argumentCount, const OVXX::AIVariable* arguments);
    int onRagdollAnimateSecondaryObject(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onResumeWalking(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetCharacterVisible(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetWalkingSpeed(int argumentCount, const OVXX::AIVariable* arguments);
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartWet(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopAnim(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopResistAnim(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopWet(int argumentCount, const OVXX::AIVariable* arguments);
    int onTriggerProtectionStop(int argumentCount, const OVXX::AIVariable* arguments);
    int onVictory(int argumentCount, const OVXX::AIVariable* arguments);
    int onWaitingAnimation(int argumentCount, const OVXX::AIVariable* arguments);

    // ---- model functions ----
    // The pooled look: hidden, opaque, default material, dry, not animated.
    void ResetCharacter();
    // Switches the meshes' animation controllers.
    void EnableAnimation(bool bEnable);
    // One of the unit's sounds at the stored effects volume, priority 1.
    void PlaySound(const OVXX::AIVariable& nSound, const OVXX::AIVariable& bLoop);
    // Hands the unit back to CharacterAI, resets its look and goes idle.
    void Destroy();
    // Walking again: toWalkingAnim without a resistance, else code 1 and
    // resistWalking.
    void ReturnToWalking();
    // Waiting: code 2; toWaitingAnim without a resistance, else toResistWait.
    void EnterWaitingState();

    // ---- shared playback ----
    // Layer 0 speed of the character and its carried objects: nFactor x 60.
    void applyAnimationSpeed(const OVXX::AIVariable& nFactor);
    // Mode and clip on layer 0 of the character and the carried objects.
    void playClip(const OVXX::AIVariable& nClipIndex, const OVXX::AIVariable& nPlaybackMode,
                  const OVXX::AIVariable& bCharacterOnly);
    void setCurrentClipIndex(const OVXX::AIVariable& nIndex);
    // The carried object's own fall animation.
    void animateSecondaryObject();

private:
    OVXX::AIVariable Var(const char* name);
    void Set(const char* name, const OVXX::AIVariable& value);
};
