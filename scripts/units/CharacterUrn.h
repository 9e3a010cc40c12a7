#pragma once

// CharacterUrn: the urn carrier. This file gives
// its tables, its pooled look (its meshes hidden, not the object), its
// death fade, the urn put down at the path's end, its time on the ground
// until it is spared or broken, the fade of the urn left on the ground,
// its removal, the urn's emitters following the urn's joint, and its
// end of game, waiting and cut-scene reactions.

#include "SDK/OVXXSDK.h"

class CharacterUrn : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int walking_onEnter();
    int walking_onLoop();
    int walking_onLeave();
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
    int toTsunamiResist_onEnter();
    int toTsunamiResist_onLoop();
    int toTsunamiResist_onLeave();
    int tsunamiResisting_onEnter();
    int tsunamiResisting_onLoop();
    int tsunamiResisting_onLeave();
    int tsunamiDying_onEnter();
    int tsunamiDying_onLoop();
    int tsunamiDying_onLeave();
    int dying_onEnter();
    int dying_onLoop();
    int dying_onLeave();
    int ragdollDying_onEnter();
    int ragdollDying_onLoop();
    int ragdollDying_onLeave();
    int dyingForPuttingUrn_onEnter();
    int dyingForPuttingUrn_onLoop();
    int dyingForPuttingUrn_onLeave();
    int urnActive_onEnter();
    int urnActive_onLoop();
    int urnActive_onLeave();
    int fadingOut_onEnter();
    int fadingOut_onLoop();
    int fadingOut_onLeave();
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
    int onEndFrozen(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndPath(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnterFrame(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnterTsunami(int argumentCount, const OVXX::AIVariable* arguments);
    int onExitTsunami(int argumentCount, const OVXX::AIVariable* arguments);
    int onFrozen(int argumentCount, const OVXX::AIVariable* arguments);
    int onHit(int argumentCount, const OVXX::AIVariable* arguments);
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onPlayResistAnim(int argumentCount, const OVXX::AIVariable* arguments);
    int onPutUrn(int argumentCount, const OVXX::AIVariable* arguments);
    int onRagdollAnimateSecondaryObject(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onResumeWalking(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetWalkingSpeed(int argumentCount, const OVXX::AIVariable* arguments);
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onStartWet(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopAnim(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopResistAnim(int argumentCount, const OVXX::AIVariable* arguments);
    int onStopWet(int argumentCount, const OVXX::AIVariable* arguments);
    int onUrnFalling(int argumentCount, const OVXX::AIVariable* arguments);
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
    // The carried object's own fall animation.
    void animateSecondaryObject();

private:
    // The end-of-game clip once, then its loop and idle.
    void EnterEndOfGameClip(float clip);
    void LoopEndOfGameClip(float loop, bool bCharacterOnly);
    OVXX::AIVariable Var(const char* name);
    void Set(const char* name, const OVXX::AIVariable& value);
};
