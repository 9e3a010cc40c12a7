#pragma once

// CharacterWorkerAI: the worker, who carries a stone. It holds the
// kind's animation-driven state machine; this file gives its tables, its
// pooled look, its death fade and its removal.
//
// Guards: a fade over a span that is not positive is over at once; a
// missing stone is never touched.

#include "SDK/OVXXSDK.h"

class CharacterWorkerAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- states ----
    int Idle_onEnter();
    int Idle_onLoop();
    int Idle_onLeave();
    int workerWalking_onEnter();
    int workerWalking_onLoop();
    int workerWalking_onLeave();
    int toWalking_onEnter();
    int toWalking_onLoop();
    int toWalking_onLeave();
    int toWaitingAnim_onEnter();
    int toWaitingAnim_onLoop();
    int toWaitingAnim_onLeave();
    int toResist_onEnter();
    int toResist_onLoop();
    int toResist_onLeave();
    int resist_onEnter();
    int resist_onLoop();
    int resist_onLeave();
    int Building_onEnter();
    int Building_onLoop();
    int Building_onLeave();
    int jumpOutOfTower_onEnter();
    int jumpOutOfTower_onLoop();
    int jumpOutOfTower_onLeave();
    int toTsunamiResist_onEnter();
    int toTsunamiResist_onLoop();
    int toTsunamiResist_onLeave();
    int tsunamiResisting_onEnter();
    int tsunamiResisting_onLoop();
    int tsunamiResisting_onLeave();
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
    int onBuildingFadeOver(int argumentCount, const OVXX::AIVariable* arguments);
    int onBerserkerMode(int argumentCount, const OVXX::AIVariable* arguments);
    int onChangeMaterial(int argumentCount, const OVXX::AIVariable* arguments);
    int onCutScene(int argumentCount, const OVXX::AIVariable* arguments);
    int onDefeat(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableAnimation(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndFrozen(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndPath(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnterTsunami(int argumentCount, const OVXX::AIVariable* arguments);
    int onExitTsunami(int argumentCount, const OVXX::AIVariable* arguments);
    int onFrozen(int argumentCount, const OVXX::AIVariable* arguments);
    int onHit(int argumentCount, const OVXX::AIVariable* arguments);
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onLogHistory(int argumentCount, const OVXX::AIVariable* arguments);
    int onPlayResistAnim(int argumentCount, const OVXX::AIVariable* arguments);
    int onRagdollAnimateSecondaryObject(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onResumeWalking(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetCharacterVisible(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetWalkingSpeed(int argumentCount, const OVXX::AIVariable* arguments);
    int onShowSecondaryObject(int argumentCount, const OVXX::AIVariable* arguments);
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartBuilding(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartWet(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopAnim(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopResistAnim(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopWet(int argumentCount, const OVXX::AIVariable* arguments);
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

    // ---- shared playback ----
    // Layer 0 speed of the character and its carried objects: nFactor x 60.
    void applyAnimationSpeed(const OVXX::AIVariable& nFactor);
    // Mode and clip on layer 0 of the character and the carried objects.
    void playClip(const OVXX::AIVariable& nClipIndex, const OVXX::AIVariable& nPlaybackMode,
                  const OVXX::AIVariable& bCharacterOnly);
    void setCurrentClipIndex(const OVXX::AIVariable& nIndex);
    OVXX::AIVariable getCurrentResistAnimClips();
    // After a reaction: the waiting animation, or the resistance in progress.
    void goToWaitingAnimation();
    // After a reaction: walking, or the resistance in progress.
    void goToWalking();
    void startResistAnimation(const OVXX::AIVariable& nPowerId);
    // Tells CharacterAI the unit walks again.
    void StartWalking();
    // The carried object's own fall animation.
    void animateSecondaryObject();

private:
    // The end-of-game clip once, then its loop and Idle.
    void EnterEndOfGameClip(float clip);
    void LoopEndOfGameClip(float loop);
    // The jump's height at key frame K.
    OVXX::AIVariable jumpOutOfTowerHeight(const OVXX::AIVariable& k);
    OVXX::AIVariable Var(const char* name);
    void Set(const char* name, const OVXX::AIVariable& value);
};
