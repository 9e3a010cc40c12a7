// CharacterUrn: tables, presentation, death and removal.
//
// [SECTION] Tables
// [SECTION] Helpers
// [SECTION] Initialisation, reset and presentation
// [SECTION] Death, fade-out and removal
// [SECTION] Playback, hits and freezing
// [SECTION] Other states and handlers

#include "units/CharacterUrn.h"

#include <cmath>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "units/UnitKind.h"

using OVXX::AIVariable;
using OVXX::animation;
using OVXX::application;
using OVXX::B;
using OVXX::group;
using OVXX::math;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::scene;
using OVXX::sensor;
using OVXX::sfx;
using OVXX::shape;
using OVXX::sound;
using OVXX::user;

namespace {

using namespace model_helpers;
using namespace unit_kind;

// State lookups such as getAIState and InOwnState are made under this name, so it has to stay
// equal to the name the model is registered with. A mismatch would upset the idle test in onHit
// and the re-entry test in startResistAnimation.
constexpr const char* kModel = "CharacterUrn";
// onInit passes the row count to AddResistanceDurations as a literal 4, so adding or removing a
// row means changing that number too.
constexpr ResistanceClip kResistanceClips[] = {{20, "20"}, {21, "22"}, {24, "25"}, {9, "9"}};
// Seconds of the fade of the urn left on the ground.
constexpr float kUrnFadeSeconds = 5.0f;
// The put-down clip.
constexpr float kPutDownClip = 15.0f;
// The urn's own axes, for its joint and its emitters.
const AIVariable kOwnSpace = N(2.0f);

// Writes zero specular over the mesh rather than lifting an override. ResetCharacter and onStopWet
// share it, so a unit coming from the pool and one that has just dried end up with the same look.
void DryLook(const AIVariable& hMesh) {
    shape.overrideMeshMaterialSpecular(hMesh, N(0.0f), N(0.0f), N(0.0f), N(1.0f));
    shape.overrideMeshSubsetMaterialSpecularFactors(hMesh, N(0.0f), N(0.0f), N(1.0f));
}

}  // namespace

// [SECTION] Tables

#define UNIT_STATE(name) OVXX_STATE_ENTRY(CharacterUrn, name)
// Only a pointer is returned, without a length, so the row with the empty name marks the end and
// must stay last. A state that is passed to SendStateChange needs its row here.
const OVXX::StateDescriptor* CharacterUrn::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {UNIT_STATE(idle),
                                                        UNIT_STATE(dying),
                                                        UNIT_STATE(resist),
                                                        UNIT_STATE(walking),
                                                        UNIT_STATE(toDefeat),
                                                        UNIT_STATE(toResist),
                                                        UNIT_STATE(fadingOut),
                                                        UNIT_STATE(toVictory),
                                                        UNIT_STATE(toWalking),
                                                        UNIT_STATE(urnActive),
                                                        UNIT_STATE(ragdollDying),
                                                        UNIT_STATE(tsunamiDying),
                                                        UNIT_STATE(toWaitingAnim),
                                                        UNIT_STATE(toTsunamiResist),
                                                        UNIT_STATE(tsunamiResisting),
                                                        UNIT_STATE(dyingForPuttingUrn),
                                                        {"", nullptr, nullptr, nullptr}};
    return kStates;
}
#undef UNIT_STATE

#define UNIT_HANDLER(name) OVXX_HANDLER_ENTRY(CharacterUrn, name)
// As with the states, the empty row closes the table. An event reaches its handler by the name
// listed here, so a new handler needs a row as well as a declaration.
const OVXX::HandlerDescriptor* CharacterUrn::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {UNIT_HANDLER(onHit),
                                                            UNIT_HANDLER(onInit),
                                                            UNIT_HANDLER(onReset),
                                                            UNIT_HANDLER(onStart),
                                                            UNIT_HANDLER(onDefeat),
                                                            UNIT_HANDLER(onFrozen),
                                                            UNIT_HANDLER(onPutUrn),
                                                            UNIT_HANDLER(onEndPath),
                                                            UNIT_HANDLER(onStopWet),
                                                            UNIT_HANDLER(onVictory),
                                                            UNIT_HANDLER(onCutScene),
                                                            UNIT_HANDLER(onStartWet),
                                                            UNIT_HANDLER(onStopAnim),
                                                            UNIT_HANDLER(onEndFrozen),
                                                            UNIT_HANDLER(onEnterFrame),
                                                            UNIT_HANDLER(onUrnFalling),
                                                            UNIT_HANDLER(onAutoDestroy),
                                                            UNIT_HANDLER(onExitTsunami),
                                                            UNIT_HANDLER(onEnterTsunami),
                                                            UNIT_HANDLER(onRagdollDying),
                                                            UNIT_HANDLER(onResumeWalking),
                                                            UNIT_HANDLER(onChangeMaterial),
                                                            UNIT_HANDLER(onPlayResistAnim),
                                                            UNIT_HANDLER(onStopResistAnim),
                                                            UNIT_HANDLER(onSetWalkingSpeed),
                                                            UNIT_HANDLER(onWaitingAnimation),
                                                            UNIT_HANDLER(onRagdollAnimateSecondaryObject),
                                                            {"", nullptr}};
    return kHandlers;
}
#undef UNIT_HANDLER

// nCharacterState is the code most handlers branch on: 1 walking, 2 waiting, 3 standing against
// the wave, 4 hit. 0 is written at launch, on the end-of-game clips and in tsunamiDying. It is
// separate from the model's own state, which is often idle while a unit is still on show.
const OVXX::VariableDescriptor* CharacterUrn::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"hUrn", kObject},
                                                              {"bStarted", kBoolean},
                                                              {"tWetColor", kTable},
                                                              {"bUrnSpared", kBoolean},
                                                              {"hCharacter", kObject},
                                                              {"nDyingTime", kNumber},
                                                              {"nGameState", kBoolean},
                                                              {"nResistTime", kNumber},
                                                              {"nTimeToFade", kNumber},
                                                              {"bUrnAnimated", kBoolean},
                                                              {"bObjectMerged", kBoolean},
                                                              {"sUrnBonesName", kString},
                                                              {"bOnlyUrnActive", kBoolean},
                                                              {"bDieWithoutAnim", kBoolean},
                                                              {"nCharacterState", kNumber},
                                                              {"nStartFadingTime", kNumber},
                                                              {"nCurrentClipIndex", kNumber},
                                                              {"nWalkingAnimSpeed", kNumber},
                                                              {"nPowerResistanceId", kNumber},
                                                              {"nTsunamiTimeToFade", kNumber},
                                                              {"bHasToResetMaterial", kBoolean},
                                                              {"bInTransitionToWalk", kBoolean},
                                                              {"nActiveTimeOnGround", kNumber},
                                                              {"sWorkmanEletrifyMat", kString},
                                                              {"htResistanceDuration", kHashtable},
                                                              {"sDefaultMaterialName", kString},
                                                              {"nTimeSpentInUrnActive", kNumber},
                                                              {"bPlayingResistAnimOnce", kBoolean},
                                                              {"nResistOnceMinDuration", kNumber},
                                                              {"nUrnHeightDisplacement", kNumber},
                                                              {"nPreviousStateInTsunami", kNumber},
                                                              {"nRagDollTimeBeforeDying", kNumber},
                                                              {"nTsunamiTimeBeforeDying", kNumber},
                                                              {"tCurrentResistAnimClips", kTable},
                                                              {"nCurrentAnimClipLastFrame", kNumber},
                                                              {"nBoltDeathMaterialFrequency", kNumber},
                                                              {"nFirstFrameOpacityStartFading", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(CharacterUrn)

// [SECTION] Helpers

AIVariable CharacterUrn::Var(const char* name) {
    return GetVariable(S(name));
}

void CharacterUrn::Set(const char* name, const AIVariable& value) {
    SetVariable(S(name), value);
}

// [SECTION] Initialisation, reset and presentation

int CharacterUrn::onInit(int, const AIVariable*) {
    // The linked object's first child is a holder, whose child 0 is the carrier and child 1 the
    // urn. Reordering these children in the asset would swap the two roles.
    const AIVariable self = GetLinkedObject();
    const AIVariable holder = group.getSubObjectAt(self, N(0.0f));
    const AIVariable hCharacter = group.getSubObjectAt(holder, N(0.0f));
    AIVariable hUrn = group.getSubObjectAt(holder, N(1.0f));
    Set("bObjectMerged", B(IsNil(hUrn)));
    if (IsNil(hUrn)) {
        // With a merged mesh both handles name the same object. The code can then treat hUrn as
        // present throughout, at the price of doing some work twice on one mesh. Only onEnterFrame
        // asks for bObjectMerged.
        hUrn = hCharacter;
    }
    Set("hCharacter", hCharacter);
    Set("hUrn", hUrn);
    if (DebugSwitch("bDebugHideCharacters")) {
        object.setVisible(hCharacter, B(false));
        object.setVisible(hUrn, B(false));
    }
    // The name is read while the mesh still wears its own material, before anything can override
    // it. ResetCharacter puts this name back later.
    Set("sDefaultMaterialName", shape.getMeshSubsetMaterialName(hCharacter, N(0.0f)));
    sensor.setIDAt(self, N(0.0f), korvaConstants::kSensorIDUrn);
    // Has to follow the two handle assignments above, because the reset fetches the meshes through
    // the stored variables.
    ResetCharacter();
    Set("bUrnAnimated", B(false));
    if (DebugSwitch("bAnimationDisable")) {
        return 0;
    }
    AddResistanceDurations(Var("htResistanceDuration"), hCharacter, kResistanceClips, 4, Var("nResistOnceMinDuration"));
    // The urn ignores scale channels from here on. The carrier's setting changes during its life:
    // onStart turns it on and onPutUrn turns it off.
    animation.setIgnoreScaleChannels(hUrn, B(true));
    return 0;
}

int CharacterUrn::onReset(int, const AIVariable*) {
    // Unlike Destroy, this sends no onDestroy to CharacterAI and leaves the particle emitters
    // alone; it only parks the model in idle and restores the look.
    SendStateChange(S("idle"));
    ResetCharacter();
    return 0;
}

// Shared by onInit, onReset and Destroy, so it must work on a unit in whatever condition it was
// left. It restores looks only: nCharacterState, nPowerResistanceId and bOnlyUrnActive keep their
// values until onStart writes them for the next launch.
void CharacterUrn::ResetCharacter() {
    const AIVariable hCharacter = Var("hCharacter");
    const AIVariable hUrn = Var("hUrn");
    shape.setMeshOpacity(hCharacter, N(1.0f));
    shape.setMeshOpacity(hUrn, N(1.0f));
    object.setVisible(hCharacter, B(false));
    object.setVisible(hUrn, B(false));
    // The flag limits the material override to units whose material was really changed. It is
    // cleared at once, so a second reset in a row skips this block. The urn's material is not
    // touched here.
    if (Var("bHasToResetMaterial").IsTrue()) {
        shape.overrideMeshMaterial(hCharacter, Var("sDefaultMaterialName"));
        Set("bHasToResetMaterial", B(false));
        shape.overrideMeshMaterialEmissive(hCharacter, N(0.0f), N(0.0f), N(0.0f), N(0.0f));
    }
    EnableAnimation(false);
    DryLook(hUrn);
    DryLook(hCharacter);
}

void CharacterUrn::EnableAnimation(bool bEnable) {
    animation.setEnabled(Var("hCharacter"), B(bEnable));
    animation.setEnabled(Var("hUrn"), B(bEnable));
}

void CharacterUrn::PlaySound(const AIVariable& nSound, const AIVariable& bLoop) {
    sound.play(GetLinkedObject(), nSound, StoredSFXVolume(), bLoop, N(1.0f));
}

// Common end of the deaths, the ground fade and onAutoDestroy. The change to idle also runs the
// onLeave of the state being left, and cleanup depends on that: dying_onLeave clears bStarted, and
// fadingOut_onLeave takes the unit out of its path queue.
void CharacterUrn::Destroy() {
    const AIVariable self = GetLinkedObject();
    object.sendEvent(self, S("CharacterAI"), S("onDestroy"));
    shape.setMeshOpacity(Var("hCharacter"), N(1.0f));
    shape.setMeshOpacity(Var("hUrn"), N(1.0f));
    // Emitters 2 and 3, started by a hit, may still be running, and fadingOut merely pauses 0 and
    // 1. Without this stop they could go on at a hidden urn.
    sfx.stopAllParticleEmitters(Var("hUrn"));
    ResetCharacter();
    SendStateChange(S("idle"));
}

// [SECTION] Death, fade-out and removal

int CharacterUrn::dying_onLoop() {
    AIVariable opacity;
    // StepDeathFade reports true once the fade is over, and that is the moment the unit is handed
    // back. The opacity it writes out is not needed here.
    if (StepDeathFade(*this, korvaConstants::kPowerBolt.ToNumber(), Var("nBoltDeathMaterialFrequency").ToNumber(),
                      &opacity)) {
        Destroy();
    }
    return 0;
}

// With bStarted false, onEnterFrame no longer moves the emitters to the urn's joint. The ragdoll
// and ground states clear it on leaving for the same reason.
int CharacterUrn::dying_onLeave() {
    Set("bStarted", B(false));
    return 0;
}

int CharacterUrn::ragdollDying_onEnter() {
    // This start time comes from Now(), whereas tsunamiDying stores GameNow() in the same
    // variable. Keep each state with its own clock when changing either.
    Set("nDyingTime", Now());
    return 0;
}

int CharacterUrn::ragdollDying_onLoop() {
    AIVariable opacity;
    if (StepRagdollFade(*this, &opacity)) {
        Destroy();
    }
    return 0;
}

int CharacterUrn::ragdollDying_onLeave() {
    Set("bStarted", B(false));
    return 0;
}

int CharacterUrn::urnActive_onEnter() {
    // dyingForPuttingUrn_onEnter has set this flag already on the usual way in; setting it again
    // keeps the rule that the flag is true whenever this state runs. The time counter starts at
    // zero for the spare limit.
    Set("bOnlyUrnActive", B(true));
    Set("nTimeSpentInUrnActive", N(0.0f));
    return 0;
}

int CharacterUrn::urnActive_onLeave() {
    Set("bStarted", B(false));
    return 0;
}

// Reached from onHit when a grounded urn breaks and from urnActive_onLoop when it is spared.
// nTimeSpentInUrnActive is used again, now as the clock of the fade, so it has to restart from
// zero.
int CharacterUrn::fadingOut_onEnter() {
    Set("nTimeSpentInUrnActive", N(0.0f));
    // With its sensors off, the fading urn takes part in no more sensor contacts.
    sensor.setAllActive(GetLinkedObject(), B(false));
    // No new particles; the live ones finish.
    sfx.pauseParticleEmitterAt(Var("hUrn"), N(0.0f));
    // Emitters 0 and 1 are the pair onStart switches on. The burst pair 2 and 3, started by onHit,
    // is left to play through the fade.
    sfx.pauseParticleEmitterAt(Var("hUrn"), N(1.0f));
    return 0;
}

int CharacterUrn::fadingOut_onLoop() {
    const AIVariable spent = Var("nTimeSpentInUrnActive") + OVXX::application.getLastFrameTime();
    Set("nTimeSpentInUrnActive", spent);
    // r is the elapsed share of the fade: 2.5 s gives 0.5, and at 5 s it reaches 1. In that frame
    // the unit is destroyed instead of being given a last opacity, so FadeOpacity is called here
    // only with r below 1.
    const float r = spent.ToNumber() / kUrnFadeSeconds;
    if (r >= 1.0f) {
        Destroy();
        return 0;
    }
    const AIVariable opacity = N(FadeOpacity(r));
    shape.setMeshOpacity(Var("hCharacter"), opacity);
    shape.setMeshOpacity(Var("hUrn"), opacity);
    return 0;
}

// A unit on no path (nil hCurrentPath) has no queue to leave.
int CharacterUrn::fadingOut_onLeave() {
    // A unit that came through onEndPath has already been unregistered there, so the queue can be
    // told twice while hCurrentPath is still set. One that was put down by onPutUrn is
    // unregistered here for the first time.
    const AIVariable self = GetLinkedObject();
    const AIVariable path = object.getAIVariable(self, S("CharacterAI"), S("hCurrentPath"));
    if (!IsNil(path)) {
        object.sendEvent(path, S("PathQueueManagerAI"), S("onUnregisterCharacter"), self);
    }
    return 0;
}

// Removes the unit at once, with no death clip or fade.
int CharacterUrn::onAutoDestroy(int, const AIVariable*) {
    Destroy();
    return 0;
}

// (nLaunch) Posted as the ragdoll falls: ignored when the unit has been
// taken back and launched again since (the continue's clear-out, the
// restart), so the new walk does not fall dead.
int CharacterUrn::onRagdollDying(int count, const AIVariable* arguments) {
    // The argument is the launch that onHit took from CurrentLaunch when it posted the event.
    RagdollFallPosted(*this, count, arguments);
    return 0;
}

// Pool and pass-through states with nothing to do.

int CharacterUrn::idle_onEnter() {
    // idle covers more than pooled units. The waiting, endless resistance, wave and end-of-game
    // sequences all finish here while their looping clip plays on, so being in idle does not show
    // that a unit is out of play; nCharacterState tells these cases apart.
    return 0;
}

int CharacterUrn::idle_onLoop() {
    return 0;
}

int CharacterUrn::idle_onLeave() {
    return 0;
}

// The looping clip started in walking_onEnter needs no attention from frame to frame.
int CharacterUrn::walking_onLoop() {
    return 0;
}

int CharacterUrn::walking_onLeave() {
    return 0;
}

int CharacterUrn::toWalking_onLeave() {
    return 0;
}

int CharacterUrn::toWaitingAnim_onLeave() {
    return 0;
}

int CharacterUrn::toResist_onLeave() {
    return 0;
}

int CharacterUrn::resist_onEnter() {
    return 0;
}

int CharacterUrn::resist_onLeave() {
    return 0;
}

int CharacterUrn::toTsunamiResist_onLeave() {
    return 0;
}

int CharacterUrn::tsunamiResisting_onLoop() {
    return 0;
}

int CharacterUrn::tsunamiResisting_onLeave() {
    return 0;
}

int CharacterUrn::tsunamiDying_onLeave() {
    return 0;
}

int CharacterUrn::dyingForPuttingUrn_onLeave() {
    return 0;
}

int CharacterUrn::toDefeat_onLeave() {
    return 0;
}

int CharacterUrn::toVictory_onLeave() {
    return 0;
}

int CharacterUrn::onUrnFalling(int, const AIVariable*) {
    return 0;
}

// [SECTION] Playback, hits and freezing

void CharacterUrn::applyAnimationSpeed(const AIVariable& nFactor) {
    // The carrier and the urn get the same factor, which keeps their clips in step. Zero holds
    // both on their current key frame, as onFrozen and onStopAnim do.
    if (DebugSwitch("bAnimationDisable")) {
        return;
    }
    SetLayerSpeed(Var("hCharacter"), nFactor);
    SetLayerSpeed(Var("hUrn"), nFactor);
}

// The callers give mode 0 to a clip whose last key frame is then waited for, and mode 2 to one
// that repeats. For bCharacterOnly, nil and false mean the same: both meshes play. With true the
// urn is left on whatever it was playing.
void CharacterUrn::playClip(const AIVariable& nClipIndex, const AIVariable& nPlaybackMode,
                            const AIVariable& bCharacterOnly) {
    if (DebugSwitch("bAnimationDisable")) {
        return;
    }
    // No keyframe: the clip already playing goes on where it is.
    PlayOnLayer(Var("hCharacter"), nClipIndex, nPlaybackMode, false);
    if (!bCharacterOnly.IsTrue()) {
        PlayOnLayer(Var("hUrn"), nClipIndex, nPlaybackMode, false);
    }
}

void CharacterUrn::setCurrentClipIndex(const AIVariable& nIndex) {
    Set("nCurrentClipIndex", nIndex);
}

AIVariable CharacterUrn::getCurrentResistAnimClips() {
    return Var("tCurrentResistAnimClips");
}

// The code is written first because startResistAnimation reads it to choose the clips and the
// speed. A power id of -1 means no resistance is active, and the plain waiting clip is used.
void CharacterUrn::goToWaitingAnimation() {
    Set("nCharacterState", N(2.0f));
    Set("bInTransitionToWalk", B(false));
    const AIVariable nPowerId = Var("nPowerResistanceId");
    if (!(nPowerId == -1.0f)) {
        startResistAnimation(nPowerId);
        return;
    }
    SendStateChange(S("toWaitingAnim"));
}

// Without a resistance, toWalking does the rest, including the message to CharacterAI. With one,
// the unit goes through toResist instead.
void CharacterUrn::goToWalking() {
    const AIVariable nPowerId = Var("nPowerResistanceId");
    if (nPowerId == -1.0f) {
        SendStateChange(S("toWalking"));
        return;
    }
    // A waiting unit that resists does not pass through toWalking, so CharacterAI is told here.
    // The test has to come before the code is overwritten with 1 below.
    if (Var("nCharacterState") == 2.0f) {
        object.sendEventImmediate(GetLinkedObject(), S("CharacterAI"), S("onStartWalking"));
    }
    Set("nCharacterState", N(1.0f));
    startResistAnimation(nPowerId);
}

void CharacterUrn::startResistAnimation(const AIVariable& nPowerId) {
    const bool walking = Var("nCharacterState") == 1.0f;
    // A walking unit resists at its walking speed, a standing one at normal speed.
    applyAnimationSpeed(walking ? Var("nWalkingAnimSpeed") : N(1.0f));
    // The clip pair travels through the model's variables: toResist_onEnter and toResist_onLoop
    // read it back with ReadResistClips. It therefore has to be stored before the state change.
    WriteResistClips(*this, kModel, ResistClips(nPowerId, walking, true));
    // A change to the state the model is in runs no onEnter: run it here.
    const bool again = InOwnState(*this, kModel, "toResist");
    SendStateChange(S("toResist"));
    // The comparison was taken before SendStateChange on purpose, since afterwards the model could
    // be in toResist in either case. When a second power arrives during an intro clip, this direct
    // call starts the new intro and stores its end frame.
    if (again) {
        toResist_onEnter();
    }
}

void CharacterUrn::animateSecondaryObject() {
    if (DebugSwitch("bAnimationDisable")) {
        return;
    }
    // onHit checks this flag, so a fall that has already begun is not started a second time.
    Set("bUrnAnimated", B(true));
    StartFall(Var("hUrn"), 1.0f, true);
}

int CharacterUrn::onHit(int count, const AIVariable* arguments) {
    const AIVariable self = GetLinkedObject();
    const AIVariable nPower = Arg(count, arguments, 0);
    // Code 4 is written before anything else. The freeze, cut-scene, waiting and end-of-game
    // handlers return when they see it, so they cannot pull a dying unit back into another clip.
    Set("nCharacterState", N(4.0f));
    PlaySound(N(2.0f), B(false));
    // Once the urn is being put down, the power that hit it no longer matters: no death clip is
    // chosen and the urn goes straight to its fade.
    if (Var("bOnlyUrnActive").IsTrue()) {
        // The urn being put down or lying on the ground breaks.
        const AIVariable hUrn = Var("hUrn");
        // Stopping comes first; the other way round it would also end the burst emitters 2 and 3
        // started below.
        sfx.stopAllParticleEmitters(hUrn);
        sfx.startParticleEmitterAt(hUrn, N(2.0f));
        sfx.startParticleEmitterAt(hUrn, N(3.0f));
        SendStateChange(S("fadingOut"));
        return 0;
    }
    if (DebugSwitch("bSimpleAnim")) {
        EnableAnimation(false);
    }
    const AIVariable hUrn = Var("hUrn");
    sfx.stopAllParticleEmitters(hUrn);
    sfx.startParticleEmitterAt(hUrn, N(2.0f));
    sfx.startParticleEmitterAt(hUrn, N(3.0f));
    // -1 stands for no death clip. Powers without a branch below keep it, and the unit then falls
    // as a ragdoll.
    Set("nCurrentClipIndex", N(-1.0f));
    if (nPower == korvaConstants::kPowerFirewall) {
        Set("nCurrentClipIndex", N(3.0f));
    } else if (nPower == korvaConstants::kPowerBlizzard) {
        // The side decides the clip: a negative result takes 16, while zero or a positive one
        // takes 17.
        setCurrentClipIndex(N(PowerSide(self, Arg(count, arguments, 1)) < 0.0f ? 16.0f : 17.0f));
    } else if (nPower == korvaConstants::kPowerFlood && !(object.getAIState(self, S(kModel)) == "idle")) {
        // Only a unit outside idle gets this clip. One whose model is in idle, for instance on the
        // waiting loop, keeps -1 and ends as a ragdoll. tsunamiDying_onEnter then starts clip 8
        // for the urn too, at normal speed, and runs its own timed fade, which is why this branch
        // returns early.
        Set("nCurrentClipIndex", N(8.0f));
        playClip(N(8.0f), N(0.0f), B(true));
        SendStateChange(S("tsunamiDying"));
        return 0;
    } else if (nPower == korvaConstants::kPowerCrush) {
        Set("nCurrentClipIndex", N(1.0f));
    } else if (nPower == korvaConstants::kPowerBolt) {
        Set("nCurrentClipIndex", N(2.0f));
    }
    const AIVariable nClip = Var("nCurrentClipIndex");
    const bool ragdoll = nClip == -1.0f;
    Set("bDieWithoutAnim", B(ragdoll));
    if (!ragdoll) {
        // Full speed first: a unit hit while frozen still plays its death
        // clip to the end, where its dying loop hands it back.
        applyAnimationSpeed(N(1.0f));
        playClip(nClip, N(0.0f), OVXX::kNil);
        SendStateChange(S("dying"));
        return 0;
    }
    // The controllers are stopped so that clips no longer drive the meshes.
    EnableAnimation(false);
    // No state change happens yet; the model stays where it is until the delayed event arrives.
    // The launch is captured now, so the handler can tell whether the unit has been reused in the
    // meantime.
    PostEvent(RagdollDelay(*this), S("onRagdollDying"), CurrentLaunch(GetLinkedObject()));
    // The urn falls by its own animation only when CharacterAI asks for it and the fall has not
    // begun.
    if (!Var("bUrnAnimated").IsTrue() &&
        object.getAIVariable(self, S("CharacterAI"), S("bSecObjectUseAnimation")).IsTrue()) {
        animateSecondaryObject();
    }
    return 0;
}

// An urn already on its way to the ground has nothing left to drop, so the request is ignored.
int CharacterUrn::onRagdollAnimateSecondaryObject(int, const AIVariable*) {
    if (!Var("bOnlyUrnActive").IsTrue()) {
        animateSecondaryObject();
    }
    return 0;
}

int CharacterUrn::onFrozen(int, const AIVariable*) {
    if (Var("nCharacterState") == 4.0f || Var("bOnlyUrnActive").IsTrue()) {
        return 0;
    }
    // If this stayed true, a resistance starting later would make toResist_onEnter tell
    // CharacterAI to start walking.
    Set("bInTransitionToWalk", B(false));
    applyAnimationSpeed(N(0.0f));
    return 0;
}

int CharacterUrn::onEndFrozen(int, const AIVariable*) {
    if (Var("nCharacterState") == 4.0f || Var("bOnlyUrnActive").IsTrue()) {
        return 0;
    }
    // The speed that onFrozen set to zero is restored on this path, by toWalking_onEnter or by
    // startResistAnimation, according to whether a resistance is active.
    goToWalking();
    object.sendEventImmediate(GetLinkedObject(), S("CharacterAI"), S("onStartWalking"));
    return 0;
}

int CharacterUrn::dying_onEnter() {
    EnterDeathFade(*this, 2.0f);
    SendEvent(S("onUrnFalling"));
    return 0;
}

// [SECTION] Other states and handlers

int CharacterUrn::walking_onEnter() {
    // The speed is not set here; the walking speed given in toWalking_onEnter still holds.
    Set("nCurrentAnimClipLastFrame", N(0.0f));
    Set("nCurrentClipIndex", N(0.0f));
    playClip(N(0.0f), N(2.0f), B(false));
    return 0;
}

// Chooses the clip that leads from the last pose into the walk. Codes 0 and 1 ask
// WalkTransitionAfter, where a negative answer means no transition. A waiting unit (2) takes clip
// 14, one that withstood the wave (3) takes clip 7.
int CharacterUrn::toWalking_onEnter() {
    const bool off = DebugSwitch("bAnimationDisable");
    if (off) {
        // Forcing code 0 sends the call into the first branch, the one that can start walking
        // without a clip.
        Set("nCharacterState", N(0.0f));
    }
    const AIVariable code = Var("nCharacterState");
    AIVariable clip = Var("nCurrentClipIndex");
    if (code == 0.0f || code == 1.0f) {
        const float next = WalkTransitionAfter(clip, true);
        // Without animation a transition clip never ends: walk at once.
        if (next < 0.0f || off) {
            object.sendEventImmediate(GetLinkedObject(), S("CharacterAI"), S("onStartWalking"));
            SendStateChange(S("walking"));
            Set("nCharacterState", N(1.0f));
            applyAnimationSpeed(Var("nWalkingAnimSpeed"));
            return 0;
        }
        clip = N(next);
    } else if (code == 2.0f) {
        clip = N(14.0f);
    } else if (code == 3.0f) {
        clip = N(7.0f);
    }
    Set("nCurrentClipIndex", clip);
    // While this is true CharacterAI has not yet been told to walk. toWalking_onLoop tells it when
    // the clip ends; if a resistance cuts the clip short, toResist_onEnter does so instead.
    Set("bInTransitionToWalk", B(true));
    Set("nCharacterState", N(1.0f));
    applyAnimationSpeed(Var("nWalkingAnimSpeed"));
    // The end frame has to be read for the new clip, since the loops that wait for a clip compare
    // against this stored value.
    Set("nCurrentAnimClipLastFrame", animation.getClipKeyFrameRangeMax(Var("hCharacter"), clip));
    playClip(clip, N(0.0f), AIVariable());
    return 0;
}

int CharacterUrn::toWalking_onLoop() {
    if (WalkTransitionDone(*this)) {
        Set("bInTransitionToWalk", B(false));
        SendStateChange(S("walking"));
        object.sendEventImmediate(GetLinkedObject(), S("CharacterAI"), S("onStartWalking"));
    }
    return 0;
}

int CharacterUrn::toWaitingAnim_onEnter() {
    Set("nPowerResistanceId", N(-1.0f));
    applyAnimationSpeed(N(1.0f));
    Set("nCurrentClipIndex", N(13.0f));
    if (!DebugSwitch("bAnimationDisable")) {
        Set("nCurrentAnimClipLastFrame", animation.getClipKeyFrameRangeMax(Var("hCharacter"), N(13.0f)));
    }
    playClip(N(13.0f), N(0.0f), AIVariable());
    return 0;
}

// The waiting loop keeps the entry's speed.
int CharacterUrn::toWaitingAnim_onLoop() {
    // Clip 13 has to reach its last key frame before loop 4 takes over. The test is "less than",
    // so a frame past the end also counts as finished. With animation disabled the first pass goes
    // straight on.
    if (!DebugSwitch("bAnimationDisable") &&
        animation.getPlaybackKeyFrame(Var("hCharacter"), N(0.0f)) < Var("nCurrentAnimClipLastFrame")) {
        return 0;
    }
    // The model parks in idle but nCharacterState stays 2, which is how goToWalking and
    // toWalking_onEnter later recognise a waiting unit.
    Set("nCurrentClipIndex", N(4.0f));
    SendStateChange(S("idle"));
    playClip(N(4.0f), N(2.0f), AIVariable());
    return 0;
}

int CharacterUrn::toResist_onEnter() {
    const ClipPair clips = ReadResistClips(*this);
    // The resistance has interrupted a walk transition, so the message that toWalking_onLoop would
    // have sent goes out here, once.
    if (Var("bInTransitionToWalk").IsTrue()) {
        object.sendEventImmediate(GetLinkedObject(), S("CharacterAI"), S("onStartWalking"));
        Set("bInTransitionToWalk", B(false));
    }
    if (clips.intro == -1.0f || DebugSwitch("bAnimationDisable")) {
        // With no intro clip, the end frame is stored as -1. toResist_onLoop then also uses -1 as
        // the current frame, finds the two equal and moves to the loop clip on its first pass.
        Set("nCurrentAnimClipLastFrame", N(-1.0f));
        return 0;
    }
    Set("nCurrentClipIndex", N(clips.intro));
    Set("nCurrentAnimClipLastFrame", animation.getClipKeyFrameRangeMax(Var("hCharacter"), N(clips.intro)));
    playClip(N(clips.intro), N(0.0f), B(false));
    return 0;
}

int CharacterUrn::toResist_onLoop() {
    const ClipPair clips = ReadResistClips(*this);
    const AIVariable frame = clips.intro == -1.0f || DebugSwitch("bAnimationDisable")
                                 ? N(-1.0f)
                                 : animation.getPlaybackKeyFrame(Var("hCharacter"), N(0.0f));
    // Equality is needed for the -1 case to work. With an intro clip that ends at key frame 30,
    // for example, frames before 30 return here and 30 itself goes on.
    if (!(frame == Var("nCurrentAnimClipLastFrame"))) {
        return 0;
    }
    Set("nCurrentClipIndex", N(clips.loop));
    playClip(N(clips.loop), N(2.0f), B(false));
    // -1 means resist until told to stop: the loop clip plays on in idle until onStopResistAnim or
    // another event. Otherwise the 0 from onPlayResistAnim is replaced by a real duration, and the
    // resist state counts it down.
    if (Var("nResistTime") == -1.0f) {
        SendStateChange(S("idle"));
        return 0;
    }
    Set("nResistTime", ResistOnceDuration(*this, clips.loop));
    SendStateChange(S("resist"));
    return 0;
}

int CharacterUrn::resist_onLoop() {
    ResistCountdown(*this);
    return 0;
}

int CharacterUrn::toTsunamiResist_onEnter() {
    // Code 3 makes onPlayResistAnim and onStopResistAnim return early, so power animations do not
    // disturb the stand against the wave.
    Set("nCharacterState", N(3.0f));
    applyAnimationSpeed(N(1.0f));
    Set("nCurrentClipIndex", N(5.0f));
    if (DebugSwitch("bAnimationDisable")) {
        return 0;
    }
    Set("nCurrentAnimClipLastFrame", animation.getClipKeyFrameRangeMax(Var("hCharacter"), N(5.0f)));
    playClip(N(5.0f), N(0.0f), AIVariable());
    return 0;
}

int CharacterUrn::toTsunamiResist_onLoop() {
    if (!DebugSwitch("bAnimationDisable") &&
        animation.getPlaybackKeyFrame(Var("hCharacter"), N(0.0f)) < Var("nCurrentAnimClipLastFrame")) {
        return 0;
    }
    // Clip 6 repeats in idle with the code still 3, so that the next walk starts with the matching
    // recovery clip 7.
    Set("nCurrentClipIndex", N(6.0f));
    playClip(N(6.0f), N(2.0f), AIVariable());
    SendStateChange(S("idle"));
    return 0;
}

int CharacterUrn::tsunamiResisting_onEnter() {
    return 0;
}

int CharacterUrn::tsunamiDying_onEnter() {
    applyAnimationSpeed(N(1.0f));
    Set("nCurrentClipIndex", N(8.0f));
    if (!DebugSwitch("bAnimationDisable")) {
        Set("nCurrentAnimClipLastFrame", animation.getClipKeyFrameRangeMax(Var("hCharacter"), N(8.0f)));
        playClip(N(8.0f), N(0.0f), AIVariable());
    }
    Set("nDyingTime", GameNow());
    Set("nCharacterState", N(0.0f));
    return 0;
}

int CharacterUrn::tsunamiDying_onLoop() {
    const AIVariable hCharacter = Var("hCharacter");
    // Both meshes take the same opacity, so the carrier and the urn fade together.
    const TsunamiFade step = StepTsunamiFade(*this);
    if (step.fade) {
        shape.setMeshOpacity(hCharacter, N(step.opacity));
        shape.setMeshOpacity(Var("hUrn"), N(step.opacity));
    }
    if (step.remove) {
        Destroy();
    }
    // Runs once: storing 12 in nCurrentClipIndex makes this test fail afterwards. The carrier
    // alone goes on to the repeating clip 12, while the urn stays on clip 8.
    if (!DebugSwitch("bAnimationDisable") && Var("nCurrentClipIndex") == 8.0f &&
        animation.getPlaybackKeyFrame(hCharacter, N(0.0f)) == Var("nCurrentAnimClipLastFrame")) {
        Set("nCurrentClipIndex", N(12.0f));
        playClip(N(12.0f), N(2.0f), B(true));
    }
    return 0;
}

int CharacterUrn::dyingForPuttingUrn_onEnter() {
    // Set at the start of the put-down, not at its end. From here a hit breaks the urn instead of
    // killing the carrier, and freezing, resistances, the wave and the cut-scene are ignored,
    // although the carrier is still playing his clip.
    Set("bOnlyUrnActive", B(true));
    Set("nCurrentClipIndex", N(kPutDownClip));
    if (!DebugSwitch("bAnimationDisable")) {
        Set("nCurrentAnimClipLastFrame", animation.getClipKeyFrameRangeMax(Var("hCharacter"), N(kPutDownClip)));
    }
    playClip(N(kPutDownClip), N(0.0f), OVXX::kNil);
    peltoEventManager::sendEventToEventManager(S("onUrnPutDown"), N(1.0f));
    user.sendEvent(application.getUserAt(N(1.0f)), S("CutsceneManager"), S("onRegisterCharacter"), GetLinkedObject());
    return 0;
}

// The put-down ends on the clip's last key frame exactly.
int CharacterUrn::dyingForPuttingUrn_onLoop() {
    if (!DebugSwitch("bAnimationDisable") &&
        !(animation.getPlaybackKeyFrame(Var("hCharacter"), N(0.0f)) == Var("nCurrentAnimClipLastFrame"))) {
        return 0;
    }
    // Without animation this is reached on the first pass, as there is no clip to wait for.
    SendStateChange(S("urnActive"));
    if (DebugSwitch("bSimpleAnim")) {
        EnableAnimation(false);
    }
    return 0;
}

// Spared once the time on the ground is strictly past nActiveTimeOnGround:
// the players of the urn's scene but user 0 are told, then the challenge.
int CharacterUrn::urnActive_onLoop() {
    // The limit nActiveTimeOnGround is the first argument of onStart. With a limit of 3 s, a total
    // of exactly 3 still waits for the next frame.
    const AIVariable spent = Var("nTimeSpentInUrnActive") + application.getLastFrameTime();
    if (spent > Var("nActiveTimeOnGround")) {
        const int users = OVXX::ToCount(application.getUserCount());
        const AIVariable hScene = object.getScene(GetLinkedObject());
        const AIVariable sScene = scene.getName(hScene);
        // With three users this visits 1 and 2. The scene names are compared because a user may be
        // in another scene, where his score manager is not to be told.
        for (int i = 1; i < users; ++i) {
            const AIVariable index = N(static_cast<float>(i));
            if (user.getSceneName(application.getUserAt(index)) == sScene) {
                const AIVariable tag = AIVariable::Concat(S("Player"), index);
                object.sendEvent(scene.getTaggedObject(hScene, tag), S("ScoreManagerAI"), S("onUrnSpared"));
            }
        }
        user.sendEvent(application.getUserAt(N(0.0f)), S("ChallengeAI"), S("onUpdateChallenge"), S("scentedCandle"),
                       N(1.0f));
        SendStateChange(S("fadingOut"));
    }
    Set("nTimeSpentInUrnActive", spent);
    return 0;
}

int CharacterUrn::toDefeat_onEnter() {
    EnterEndOfGameClip(18.0f);
    return 0;
}

// The urn keeps the pose of its last clip.
int CharacterUrn::toDefeat_onLoop() {
    LoopEndOfGameClip(19.0f, true);
    return 0;
}

int CharacterUrn::toVictory_onEnter() {
    EnterEndOfGameClip(10.0f);
    return 0;
}

// The urn joins in the victory loop, unlike in defeat, where only the carrier gets the repeating
// clip.
int CharacterUrn::toVictory_onLoop() {
    LoopEndOfGameClip(11.0f, false);
    return 0;
}

void CharacterUrn::EnterEndOfGameClip(float clip) {
    applyAnimationSpeed(N(1.0f));
    Set("nCurrentClipIndex", N(clip));
    if (!DebugSwitch("bAnimationDisable")) {
        Set("nCurrentAnimClipLastFrame", animation.getClipKeyFrameRangeMax(Var("hCharacter"), N(clip)));
    }
    playClip(N(clip), N(0.0f), B(false));
    // Code 0 is also the value a fresh launch has, so a later walk would pick its transition from
    // the last clip index.
    Set("nCharacterState", N(0.0f));
}

// The first clip has ended on exactly its last key frame; the loop's speed
// is drawn even with the animations off.
void CharacterUrn::LoopEndOfGameClip(float loop, bool bCharacterOnly) {
    if (!DebugSwitch("bAnimationDisable") &&
        !(animation.getPlaybackKeyFrame(Var("hCharacter"), N(0.0f)) == Var("nCurrentAnimClipLastFrame"))) {
        return;
    }
    Set("nCurrentClipIndex", N(loop));
    // Each unit draws its own factor, for instance 0.9 for one and 1.1 for its neighbour, so their
    // loops drift apart. The carrier and his urn share one draw.
    applyAnimationSpeed(math.random(N(0.8f), N(1.2f)));
    playClip(N(loop), N(2.0f), B(bCharacterOnly));
    // Leaving for idle makes this a single pass; staying would draw a new speed again and again.
    SendStateChange(S("idle"));
}

int CharacterUrn::onChangeMaterial(int count, const AIVariable* arguments) {
    ChangeMaterial(*this, Arg(count, arguments, 0));
    return 0;
}

// (bCutSceneOn) Waiting through the cut-scene, walking after it; an urn
// on the ground ignores it.
int CharacterUrn::onCutScene(int count, const AIVariable* arguments) {
    if (Var("bOnlyUrnActive").IsTrue() || Var("nCharacterState") == 4.0f) {
        return 0;
    }
    if (Arg(count, arguments, 0).IsTrue()) {
        applyAnimationSpeed(N(1.0f));
        goToWaitingAnimation();
        return 0;
    }
    goToWalking();
    return 0;
}

int CharacterUrn::onDefeat(int, const AIVariable*) {
    if (Var("bOnlyUrnActive").IsTrue() || Var("nCharacterState") == 4.0f) {
        return 0;
    }
    // A unit that has been hit or has put its urn down is filtered out above, so its death or fade
    // carries on undisturbed when the game ends.
    EndOfGame(*this, false, false);
    return 0;
}

// The urn is put down at the path's end.
int CharacterUrn::onEndPath(int, const AIVariable*) {
    SendStateChange(S("dyingForPuttingUrn"));
    const AIVariable self = GetLinkedObject();
    object.sendEvent(object.getAIVariable(self, S("CharacterAI"), S("hCurrentPath")), S("PathQueueManagerAI"),
                     S("onUnregisterCharacter"), self);
    return 0;
}

// Every emitter of the urn sits on the urn's joint, raised by
// nUrnHeightDisplacement, in the urn's own space.
int CharacterUrn::onEnterFrame(int, const AIVariable*) {
    // Before launch and after death there is nothing to follow. A merged model has no separate urn
    // whose joint could carry the emitters.
    if (!Var("bStarted").IsTrue() || Var("bObjectMerged").IsTrue()) {
        return 0;
    }
    const AIVariable hUrn = Var("hUrn");
    const AIVariable sBone = Var("sUrnBonesName");
    // The joint is read once, as the same position and rotation serve all the emitters. This is
    // repeated every frame because the clip keeps moving the joint.
    const OVXX::AIResults<3> p = shape.getSkeletonJointTranslation(hUrn, sBone, kOwnSpace);
    const OVXX::AIResults<3> r = shape.getSkeletonJointRotation(hUrn, sBone, kOwnSpace);
    // Only the height is shifted: a joint at 1.2 with a displacement of 0.3 puts the emitters at
    // 1.5. The rotation about x is turned back by 90, so a joint at 90 gives 0.
    const AIVariable y = p[1] + Var("nUrnHeightDisplacement");
    const AIVariable rx = r[0] - 90.0f;
    const int count = OVXX::ToCount(sfx.getParticleEmitterCount(hUrn));
    for (int i = 0; i < count; ++i) {
        const AIVariable index = N(static_cast<float>(i));
        sfx.setParticleEmitterTranslationAt(hUrn, index, p[0], y, p[2], kOwnSpace);
        sfx.setParticleEmitterRotationAt(hUrn, index, rx, r[1], r[2], kOwnSpace);
    }
    return 0;
}

int CharacterUrn::onEnterTsunami(int, const AIVariable*) {
    if (!Var("bOnlyUrnActive").IsTrue()) {
        EnterTsunami(*this, 4.0f, 4.0f);
    }
    return 0;
}

int CharacterUrn::onExitTsunami(int, const AIVariable*) {
    if (Var("bOnlyUrnActive").IsTrue() || Var("nCharacterState") == 4.0f) {
        return 0;
    }
    // Only units that were walking (1) or waiting (2) before the wave are sent back to that. For
    // other values nothing changes. goToWalking still finds code 3 here, which leads to recovery
    // clip 7.
    const AIVariable previous = Var("nPreviousStateInTsunami");
    if (previous == 1.0f) {
        goToWalking();
    } else if (previous == 2.0f) {
        goToWaitingAnimation();
    }
    return 0;
}

int CharacterUrn::onPlayResistAnim(int count, const AIVariable* arguments) {
    const AIVariable nPowerId = Arg(count, arguments, 0);
    const AIVariable code = Var("nCharacterState");
    // Rain has no resistance animation here. Units with a grounded urn, in the wave or already hit
    // keep what they are playing.
    if (nPowerId == korvaConstants::kPowerRain || Var("bOnlyUrnActive").IsTrue() || code == 3.0f || code == 4.0f) {
        return 0;
    }
    Set("nPowerResistanceId", nPowerId);
    startResistAnimation(nPowerId);
    // True as second argument stores 0, a single timed resistance; false stores -1, which lasts
    // until it is stopped. Writing it after startResistAnimation is early enough, because
    // toResist_onEnter does not read it and toResist_onLoop does.
    Set("nResistTime", N(Arg(count, arguments, 1).IsTrue() ? 0.0f : -1.0f));
    return 0;
}

int CharacterUrn::onPutUrn(int, const AIVariable*) {
    if (Var("nCharacterState") == 4.0f) {
        return 0;
    }
    if (!DebugSwitch("bAnimationDisable")) {
        // Lets the put-down clip scale the carrier's joints. onStart turns the ignoring back on
        // for the next launch.
        animation.setIgnoreScaleChannels(Var("hCharacter"), B(false));
    }
    SendStateChange(S("dyingForPuttingUrn"));
    return 0;
}

int CharacterUrn::onResumeWalking(int, const AIVariable*) {
    if (!Var("bOnlyUrnActive").IsTrue()) {
        goToWalking();
    }
    return 0;
}

int CharacterUrn::onSetWalkingSpeed(int count, const AIVariable* arguments) {
    if (Var("bOnlyUrnActive").IsTrue()) {
        return 0;
    }
    // The new speed is stored even when it does not apply at this moment; toWalking_onEnter and a
    // walking resistance pick it up later. WalkingSpeedApplies is asked only when storing
    // succeeded.
    if (StoreWalkingSpeed(*this, kModel, Arg(count, arguments, 0), AIVariable()) && WalkingSpeedApplies(*this)) {
        applyAnimationSpeed(Var("nWalkingAnimSpeed"));
    }
    return 0;
}

int CharacterUrn::onStart(int count, const AIVariable* arguments) {
    const bool off = DebugSwitch("bAnimationDisable");
    Set("nActiveTimeOnGround", Arg(count, arguments, 0));
    Set("nWalkingAnimSpeed", N(1.0f));
    applyAnimationSpeed(N(1.0f));
    // These resets clear what the previous use of the pooled unit left behind. A leftover code 4
    // or bOnlyUrnActive would make most handlers ignore the new unit.
    Set("nCharacterState", N(0.0f));
    Set("nPowerResistanceId", N(-1.0f));
    Set("bOnlyUrnActive", B(false));
    EnableAnimation(!off || DebugSwitch("bSimpleAnim"));

    const AIVariable hCharacter = Var("hCharacter");
    const AIVariable hUrn = Var("hUrn");
    if (!off) {
        Set("nCurrentClipIndex", N(0.0f));
        animation.setIgnoreScaleChannels(hCharacter, B(true));
        // The random key frame has to come before playClip below, which sets no key frame and so
        // continues from it. Units launched together therefore do not walk in step.
        StartAtRandomKeyFrame(hCharacter, hUrn, 0.0f);
    }
    Set("nCurrentClipIndex", N(0.0f));
    playClip(N(0.0f), N(2.0f), AIVariable());
    object.setVisible(hUrn, B(true));
    object.setVisible(hCharacter, B(true));
    // Clears the paused pair 0 and 1 and any remaining burst from the last use before the carrying
    // pair starts again.
    sfx.stopAllParticleEmitters(hUrn);
    sfx.startParticleEmitterAt(hUrn, N(0.0f));
    sfx.startParticleEmitterAt(hUrn, N(1.0f));
    Set("bStarted", B(true));
    // With code 0 and no resistance this leads to toWalking, where CharacterAI gets its start
    // message. It comes after the resets above because it reads both values.
    goToWalking();
    PlaySound(N(0.0f), B(false));
    return 0;
}

int CharacterUrn::onStartWet(int, const AIVariable*) {
    WetLook(Var("hUrn"), Var("tWetColor"), false);
    // Once the urn is on its own, the carrier's look is left as it is, here and in onStopWet.
    if (!Var("bOnlyUrnActive").IsTrue()) {
        WetLook(Var("hCharacter"), Var("tWetColor"), false);
    }
    return 0;
}

// No guard: the carrier and the urn stand still on their key frames.
int CharacterUrn::onStopAnim(int, const AIVariable*) {
    applyAnimationSpeed(N(0.0f));
    return 0;
}

int CharacterUrn::onStopResistAnim(int, const AIVariable*) {
    const AIVariable code = Var("nCharacterState");
    if (Var("bOnlyUrnActive").IsTrue() || code == 3.0f || code == 4.0f) {
        return 0;
    }
    // The id is cleared even for a frozen unit, which then keeps its held pose. When it thaws,
    // onEndFrozen calls goToWalking, finds -1 and takes the ordinary walk instead of the old
    // resistance.
    Set("nPowerResistanceId", N(-1.0f));
    if (object.getAIState(GetLinkedObject(), S("CharacterAI")) == "frozen") {
        return 0;
    }
    // The code tells what to go back to. Any value other than 1 or 2 leaves the current clip
    // running.
    if (code == 1.0f) {
        goToWalking();
    } else if (code == 2.0f) {
        goToWaitingAnimation();
    }
    return 0;
}

int CharacterUrn::onStopWet(int, const AIVariable*) {
    DryLook(Var("hUrn"));
    if (!Var("bOnlyUrnActive").IsTrue()) {
        DryLook(Var("hCharacter"));
    }
    return 0;
}

int CharacterUrn::onVictory(int, const AIVariable*) {
    if (Var("bOnlyUrnActive").IsTrue() || Var("nCharacterState") == 4.0f) {
        return 0;
    }
    EndOfGame(*this, true, false);
    return 0;
}

int CharacterUrn::onWaitingAnimation(int, const AIVariable*) {
    if (Var("nCharacterState") == 4.0f) {
        return 0;
    }
    goToWaitingAnimation();
    return 0;
}
