// CharacterSuperWorkerAI: tables, presentation, death and removal.
//
// [SECTION] Tables
// [SECTION] Helpers
// [SECTION] Initialisation, reset and presentation
// [SECTION] Death, fade-out and removal
// [SECTION] Playback, hits and freezing
// [SECTION] Other states and handlers

#include "units/CharacterSuperWorkerAI.h"

#include <cmath>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "units/UnitKind.h"

using OVXX::AIVariable;
using OVXX::animation;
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

namespace {

using namespace model_helpers;
using namespace unit_kind;

constexpr const char* kModel = "CharacterSuperWorkerAI";
// The call in onInit passes the length of this table as a literal 4, so adding or removing a row
// means changing that number too.
constexpr ResistanceClip kResistanceClips[] = {{21, "21"}, {23, "23"}, {26, "26"}, {9, "9"}};
// Takes off the shine that WetLook gives: ResetCharacter and onStopWet call it for the character,
// and use the sibling below for the stone. The two differ only in the order of the same two calls.
void DryLook(const AIVariable& hMesh) {
    shape.overrideMeshMaterialSpecular(hMesh, N(0.0f), N(0.0f), N(0.0f), N(1.0f));
    shape.overrideMeshSubsetMaterialSpecularFactors(hMesh, N(0.0f), N(0.0f), N(1.0f));
}

// The super worker's stone takes its factors before its colour.
void DryLookFactorsFirst(const AIVariable& hMesh) {
    shape.overrideMeshSubsetMaterialSpecularFactors(hMesh, N(0.0f), N(0.0f), N(1.0f));
    shape.overrideMeshMaterialSpecular(hMesh, N(0.0f), N(0.0f), N(0.0f), N(1.0f));
}

}  // namespace

// [SECTION] Tables

#define UNIT_STATE(name) OVXX_STATE_ENTRY(CharacterSuperWorkerAI, name)
// The table is returned as a bare pointer with no length, so the entry with the empty name has to
// stay last and new states go above it. The array is static, which keeps the pointer valid after
// the return. State changes name their target as text, such as "toWalking", so renaming an entry
// means searching for that string as well.
const OVXX::StateDescriptor* CharacterSuperWorkerAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {UNIT_STATE(Idle),
                                                        UNIT_STATE(Dying),
                                                        UNIT_STATE(resist),
                                                        UNIT_STATE(Building),
                                                        UNIT_STATE(toDefeat),
                                                        UNIT_STATE(toResist),
                                                        UNIT_STATE(toVictory),
                                                        UNIT_STATE(toWalking),
                                                        UNIT_STATE(ragdollDying),
                                                        UNIT_STATE(tsunamiDying),
                                                        UNIT_STATE(toWaitingAnim),
                                                        UNIT_STATE(workerWalking),
                                                        UNIT_STATE(jumpOutOfTower),
                                                        UNIT_STATE(toTsunamiResist),
                                                        UNIT_STATE(tsunamiResisting),
                                                        {"", nullptr, nullptr, nullptr}};
    return kStates;
}
#undef UNIT_STATE

#define UNIT_HANDLER(name) OVXX_HANDLER_ENTRY(CharacterSuperWorkerAI, name)
// Built like the state table, with an empty name as the end mark. Some of these handlers are also
// reached from inside this model by their text name: onHit posts "onRagdollDying" and
// Building_onLoop sends "onCancelBuilding". A rename has to cover those strings.
const OVXX::HandlerDescriptor* CharacterSuperWorkerAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {UNIT_HANDLER(onHit),
                                                            UNIT_HANDLER(onIdle),
                                                            UNIT_HANDLER(onInit),
                                                            UNIT_HANDLER(onReset),
                                                            UNIT_HANDLER(onStart),
                                                            UNIT_HANDLER(onDefeat),
                                                            UNIT_HANDLER(onFrozen),
                                                            UNIT_HANDLER(onEndPath),
                                                            UNIT_HANDLER(onStopWet),
                                                            UNIT_HANDLER(onVictory),
                                                            UNIT_HANDLER(onCutScene),
                                                            UNIT_HANDLER(onStartWet),
                                                            UNIT_HANDLER(onStopAnim),
                                                            UNIT_HANDLER(onEndFrozen),
                                                            UNIT_HANDLER(onLogHistory),
                                                            UNIT_HANDLER(onAutoDestroy),
                                                            UNIT_HANDLER(onExitTsunami),
                                                            UNIT_HANDLER(onEnterTsunami),
                                                            UNIT_HANDLER(onRagdollDying),
                                                            UNIT_HANDLER(onBerserkerMode),
                                                            UNIT_HANDLER(onResumeWalking),
                                                            UNIT_HANDLER(onStartBuilding),
                                                            UNIT_HANDLER(onCancelBuilding),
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

// Var and Set reach these entries by their text name, so the compiler does not catch a misspelled
// name. The second field is the kind of value the variable holds, and the empty name closes the
// list.
const OVXX::VariableDescriptor* CharacterSuperWorkerAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"hStone", kObject},
                                                              {"hHammer", kObject},
                                                              {"tWetColor", kTable},
                                                              {"hCharacter", kObject},
                                                              {"nDyingTime", kNumber},
                                                              {"nGameState", kNumber},
                                                              {"nResistTime", kNumber},
                                                              {"nTimeToFade", kNumber},
                                                              {"bSaveHistory", kBoolean},
                                                              {"bStoneAnimated", kBoolean},
                                                              {"nBuildCooldown", kNumber},
                                                              {"nDebugEntryNum", kNumber},
                                                              {"bDieWithoutAnim", kBoolean},
                                                              {"nCharacterState", kNumber},
                                                              {"nStartFadingTime", kNumber},
                                                              {"tJumpAimingPoint", kTable},
                                                              {"nCurrentClipIndex", kNumber},
                                                              {"nNextBuildingTime", kNumber},
                                                              {"nWalkingAnimSpeed", kNumber},
                                                              {"tCharacterHistory", kTable},
                                                              {"nPowerResistanceId", kNumber},
                                                              {"nTsunamiTimeToFade", kNumber},
                                                              {"bHasToResetMaterial", kBoolean},
                                                              {"bInTransitionToWalk", kBoolean},
                                                              {"sWorkmanEletrifyMat", kString},
                                                              {"htResistanceDuration", kHashtable},
                                                              {"nAimingHeightForJump", kNumber},
                                                              {"sDefaultMaterialName", kString},
                                                              {"bIsComeFromSiegeTower", kBoolean},
                                                              {"bPlayingResistAnimOnce", kBoolean},
                                                              {"hCurrentBuildingSensor", kObject},
                                                              {"nResistOnceMinDuration", kNumber},
                                                              {"nPreviousStateInTsunami", kNumber},
                                                              {"nRagDollTimeBeforeDying", kNumber},
                                                              {"nTsunamiTimeBeforeDying", kNumber},
                                                              {"tCurrentResistAnimClips", kTable},
                                                              {"nCurrentWalkingClipIndex", kNumber},
                                                              {"nCurrentAnimClipLastFrame", kNumber},
                                                              {"nWalkingSpeedAnimModifier", kNumber},
                                                              {"nBoltDeathMaterialFrequency", kNumber},
                                                              {"nFirstFrameOpacityStartFading", kNumber},
                                                              {"nSiegeTowerHorizontalDisaplacement", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(CharacterSuperWorkerAI)

// [SECTION] Helpers

AIVariable CharacterSuperWorkerAI::Var(const char* name) {
    return GetVariable(S(name));
}

void CharacterSuperWorkerAI::Set(const char* name, const AIVariable& value) {
    SetVariable(S(name), value);
}

// [SECTION] Initialisation, reset and presentation

int CharacterSuperWorkerAI::onInit(int, const AIVariable*) {
    // The three handles are stored before anything else runs, because ResetCharacter further down
    // reads hCharacter and hStone back through Var. They are found by position inside the holder
    // (0, 1 and 3), so the order of the sub-objects in the model matters.
    const AIVariable self = GetLinkedObject();
    const AIVariable holder = group.getSubObjectAt(self, N(0.0f));
    const AIVariable hCharacter = group.getSubObjectAt(holder, N(0.0f));
    const AIVariable hStone = group.getSubObjectAt(holder, N(1.0f));
    Set("hCharacter", hCharacter);
    Set("hStone", hStone);
    Set("hHammer", group.getSubObjectAt(holder, N(3.0f)));
    // This hides the meshes themselves, while ResetCharacter hides the whole unit object. Showing
    // the unit later therefore does not by itself undo the switch.
    if (DebugSwitch("bDebugHideCharacters")) {
        object.setVisible(hCharacter, B(false));
        if (!IsNil(hStone)) {
            object.setVisible(hStone, B(false));
        }
    }
    // The name has to be read while the mesh still wears its own material, since ResetCharacter
    // uses it to put that material back after an override.
    Set("sDefaultMaterialName", shape.getMeshSubsetMaterialName(hCharacter, N(0.0f)));
    sensor.setIDAt(self, N(0.0f), korvaConstants::kSensorIDSuperWorker);
    ResetCharacter();
    // With animation off, the resistance durations are not worked out and the scale channels are
    // left as they are. The look has already been reset by then, so the unit is still ready for
    // its pool.
    if (DebugSwitch("bAnimationDisable")) {
        return 0;
    }
    AddResistanceDurations(Var("htResistanceDuration"), hCharacter, kResistanceClips, 4, Var("nResistOnceMinDuration"));
    animation.setIgnoreScaleChannels(hCharacter, B(true));
    if (!IsNil(hStone)) {
        animation.setIgnoreScaleChannels(hStone, B(true));
    }
    return 0;
}

// Resets this model alone. Destroy does the same two steps and also tells CharacterAI that the
// unit is gone.
int CharacterSuperWorkerAI::onReset(int, const AIVariable*) {
    SendStateChange(S("Idle"));
    ResetCharacter();
    return 0;
}

// Covers the look only. The values that steer behaviour, such as nCharacterState,
// nPowerResistanceId and the walking clip, are not touched here; onStart sets them when the unit
// is launched again. The stone is optional, hence the nil tests here and throughout the model.
void CharacterSuperWorkerAI::ResetCharacter() {
    const AIVariable hCharacter = Var("hCharacter");
    const AIVariable hStone = Var("hStone");
    shape.setMeshOpacity(hCharacter, N(1.0f));
    if (!IsNil(hStone)) {
        shape.setMeshOpacity(hStone, N(1.0f));
    }
    object.setVisible(GetLinkedObject(), B(false));
    // The material is put back only when something has flagged an override, and the flag is
    // cleared so that a second reset skips the work. The emissive colour is zeroed with it, so
    // that no glow is left on the restored material.
    if (Var("bHasToResetMaterial").IsTrue()) {
        shape.overrideMeshMaterial(hCharacter, Var("sDefaultMaterialName"));
        Set("bHasToResetMaterial", B(false));
        shape.overrideMeshMaterialEmissive(hCharacter, N(0.0f), N(0.0f), N(0.0f), N(0.0f));
    }
    EnableAnimation(false);
    DryLook(hCharacter);
    if (!IsNil(hStone)) {
        DryLookFactorsFirst(hStone);
    }
}

// The test is made on the character alone: if it lacks the controller, the stone is not switched
// either. The stone's channel is bound on enabling, not on disabling. The hammer is not handled
// here.
void CharacterSuperWorkerAI::EnableAnimation(bool bEnable) {
    const AIVariable hCharacter = Var("hCharacter");
    if (!object.hasController(hCharacter, N(2.0f)).IsTrue()) {
        return;
    }
    animation.setEnabled(hCharacter, B(bEnable));
    const AIVariable hStone = Var("hStone");
    if (!IsNil(hStone)) {
        animation.setEnabled(hStone, B(bEnable));
        if (bEnable) {
            animation.setObjectChannel(hStone, S("ch_workman_neutral_StoneBloc"));
        }
    }
}

void CharacterSuperWorkerAI::PlaySound(const AIVariable& nSound, const AIVariable& bLoop) {
    sound.play(GetLinkedObject(), nSound, StoredSFXVolume(), bLoop, N(1.0f));
}

// The common end of the death fades, onAutoDestroy and onEndPath. ResetCharacter sets the opacity
// back to 1 and hides the unit, so a caller that writes an opacity of its own has to do so before
// calling this.
void CharacterSuperWorkerAI::Destroy() {
    const AIVariable self = GetLinkedObject();
    object.sendEvent(self, S("CharacterAI"), S("onDestroy"));
    ResetCharacter();
    SendStateChange(S("Idle"));
}

// [SECTION] Death, fade-out and removal

int CharacterSuperWorkerAI::Dying_onLoop() {
    // StepDeathFade returns whether the fade has ended and hands back the opacity it reached,
    // which is copied to the stone so that both vanish together. The stone is written before
    // Destroy: the other way round, the last faded value would overwrite the full opacity that
    // ResetCharacter has just restored, and the unit would start its next life with a see-through
    // stone.
    AIVariable opacity;
    const bool ended = StepDeathFade(*this, korvaConstants::kPowerBolt.ToNumber(),
                                     Var("nBoltDeathMaterialFrequency").ToNumber(), &opacity);
    const AIVariable hStone = Var("hStone");
    if (!IsNil(hStone)) {
        shape.setMeshOpacity(hStone, opacity);
    }
    if (ended) {
        Destroy();
    }
    return 0;
}

int CharacterSuperWorkerAI::ragdollDying_onEnter() {
    Set("nDyingTime", Now());
    return 0;
}

// Same shape as Dying_onLoop, with the ragdoll's own fade step, and the same need to write the
// stone's opacity before Destroy.
int CharacterSuperWorkerAI::ragdollDying_onLoop() {
    AIVariable opacity;
    const bool over = StepRagdollFade(*this, &opacity);
    const AIVariable hStone = Var("hStone");
    if (!IsNil(hStone)) {
        shape.setMeshOpacity(hStone, opacity);
    }
    if (over) {
        Destroy();
    }
    return 0;
}

// Removes the unit at once, with no death clip and no fade.
int CharacterSuperWorkerAI::onAutoDestroy(int, const AIVariable*) {
    Destroy();
    return 0;
}

// (nLaunch) Posted as the ragdoll falls: ignored when the unit has been
// taken back and launched again since (the continue's clear-out, the
// restart), so the new walk does not fall dead.
int CharacterSuperWorkerAI::onRagdollDying(int count, const AIVariable* arguments) {
    // The launch to compare with travels in the event's arguments: onHit reads it through
    // CurrentLaunch at the moment it posts the event.
    RagdollFallPosted(*this, count, arguments);
    return 0;
}

// Pool and pass-through states with nothing to do.

int CharacterSuperWorkerAI::Idle_onEnter() {
    // Idle is more than the pool state. Living units also rest here while a looping clip plays on:
    // after the waiting intro, in the flood wave, during an untimed resistance, in the berserker
    // run and at the end of the game. Work added to the Idle callbacks would run for all of those
    // too.
    return 0;
}

int CharacterSuperWorkerAI::Idle_onLoop() {
    return 0;
}

int CharacterSuperWorkerAI::Idle_onLeave() {
    return 0;
}

// Nothing to step here: the walking clip was started as a loop by onEnter, and the order to move
// went to CharacterAI through StartWalking.
int CharacterSuperWorkerAI::workerWalking_onLoop() {
    return 0;
}

int CharacterSuperWorkerAI::workerWalking_onLeave() {
    return 0;
}

int CharacterSuperWorkerAI::toWalking_onLeave() {
    return 0;
}

int CharacterSuperWorkerAI::toWaitingAnim_onLeave() {
    return 0;
}

int CharacterSuperWorkerAI::toResist_onLeave() {
    return 0;
}

// By the time this state is entered, toResist_onLoop has already started the looping clip and
// stored the duration, so only the countdown in onLoop is left to do.
int CharacterSuperWorkerAI::resist_onEnter() {
    return 0;
}

int CharacterSuperWorkerAI::resist_onLeave() {
    return 0;
}

int CharacterSuperWorkerAI::jumpOutOfTower_onLeave() {
    return 0;
}

int CharacterSuperWorkerAI::toTsunamiResist_onLeave() {
    return 0;
}

int CharacterSuperWorkerAI::tsunamiResisting_onLoop() {
    return 0;
}

int CharacterSuperWorkerAI::tsunamiResisting_onLeave() {
    return 0;
}

int CharacterSuperWorkerAI::tsunamiDying_onLeave() {
    return 0;
}

int CharacterSuperWorkerAI::Dying_onLeave() {
    return 0;
}

int CharacterSuperWorkerAI::ragdollDying_onLeave() {
    return 0;
}

int CharacterSuperWorkerAI::toDefeat_onLeave() {
    return 0;
}

int CharacterSuperWorkerAI::toVictory_onLeave() {
    return 0;
}

// [SECTION] Playback, hits and freezing

void CharacterSuperWorkerAI::HideHammer() {
    const AIVariable hHammer = Var("hHammer");
    if (!IsNil(hHammer)) {
        object.setVisible(hHammer, B(false));
    }
}

// Keeps character, stone and hammer at one speed, so that the carried object stays in step with
// the hands. A factor of 0 is how onFrozen and onStopAnim hold the unit on its current key frame;
// 1 is the normal pace.
void CharacterSuperWorkerAI::applyAnimationSpeed(const AIVariable& nFactor) {
    if (DebugSwitch("bAnimationDisable")) {
        return;
    }
    SetLayerSpeed(Var("hCharacter"), nFactor);
    const AIVariable hStone = Var("hStone");
    if (!IsNil(hStone)) {
        SetLayerSpeed(hStone, nFactor);
    }
    const AIVariable hHammer = Var("hHammer");
    if (!IsNil(hHammer)) {
        SetLayerSpeed(hHammer, nFactor);
    }
}

// Starts one clip on the character and, unless bCharacterOnly is true, the clip of the same index
// on one carried object. Callers often pass an empty AIVariable for either flag, which counts as
// not true. For instance, (18, 2, false, true) from Building_onEnter moves the hammer, while the
// same call with an empty last argument would move the stone. Mode 0 is used for clips that play
// through once and mode 2 for loops.
void CharacterSuperWorkerAI::playClip(const AIVariable& nClipIndex, const AIVariable& nPlaybackMode,
                                      const AIVariable& bCharacterOnly, const AIVariable& bHammer) {
    if (DebugSwitch("bAnimationDisable")) {
        return;
    }
    PlayOnLayer(Var("hCharacter"), nClipIndex, nPlaybackMode, true);
    const AIVariable hStone = Var("hStone");
    const AIVariable hHammer = Var("hHammer");
    // Both carried objects have to exist before either of them is played, whichever one bHammer
    // picks.
    if (!bCharacterOnly.IsTrue() && !IsNil(hStone) && !IsNil(hHammer)) {
        PlayOnLayer(bHammer.IsTrue() ? hHammer : hStone, nClipIndex, nPlaybackMode, true);
    }
}

void CharacterSuperWorkerAI::setCurrentClipIndex(const AIVariable& nIndex) {
    Set("nCurrentClipIndex", nIndex);
}

AIVariable CharacterSuperWorkerAI::getCurrentResistAnimClips() {
    return Var("tCurrentResistAnimClips");
}

// Code 2 is stored first because startResistAnimation reads it to choose between the walking and
// the standing clips. The transition flag is cleared for a similar reason: left set, it would make
// toResist_onEnter send StartWalking to a unit that has just been told to wait. A resistance id of
// -1 means that no power is being resisted.
void CharacterSuperWorkerAI::goToWaitingAnimation() {
    Set("nCharacterState", N(2.0f));
    Set("bInTransitionToWalk", B(false));
    const AIVariable nPowerId = Var("nPowerResistanceId");
    if (!(nPowerId == -1.0f)) {
        startResistAnimation(nPowerId);
        return;
    }
    SendStateChange(S("toWaitingAnim"));
}

void CharacterSuperWorkerAI::goToWalking() {
    const AIVariable nPowerId = Var("nPowerResistanceId");
    // Without a resistance, nCharacterState is left as it was on purpose: toWalking_onEnter reads
    // the old code to pick the transition clip and writes 1 itself.
    if (nPowerId == -1.0f) {
        SendStateChange(S("toWalking"));
        return;
    }
    // This test has to come before the code is overwritten with 1. A unit that was waiting has to
    // be told to move again, and toResist_onEnter does that only for one caught in a walk
    // transition.
    if (Var("nCharacterState") == 2.0f) {
        StartWalking();
    }
    Set("nCharacterState", N(1.0f));
    startResistAnimation(nPowerId);
}

// Relies on nCharacterState being up to date: code 1 selects the walking clips at the walking
// speed, anything else the standing clips at speed 1. The clips are written before the state
// change because toResist_onEnter reads them back through ReadResistClips.
void CharacterSuperWorkerAI::startResistAnimation(const AIVariable& nPowerId) {
    const bool walking = Var("nCharacterState") == 1.0f;
    applyAnimationSpeed(walking ? Var("nWalkingAnimSpeed") : N(1.0f));
    WriteResistClips(*this, kModel, ResistClips(nPowerId, walking, false));
    // A change to the state the model is in runs no onEnter: run it here.
    const bool again = InOwnState(*this, kModel, "toResist");
    SendStateChange(S("toResist"));
    if (again) {
        toResist_onEnter();
    }
}

void CharacterSuperWorkerAI::StartWalking() {
    object.sendEvent(GetLinkedObject(), S("CharacterAI"), S("onStartWalking"));
}

void CharacterSuperWorkerAI::animateSecondaryObject() {
    if (DebugSwitch("bAnimationDisable")) {
        return;
    }
    // The flag records that the stone's fall has been started, so that onHit does not start it a
    // second time. onStart clears it for the next life.
    Set("bStoneAnimated", B(true));
    const AIVariable hStone = Var("hStone");
    if (!IsNil(hStone)) {
        StartFall(hStone, 1.0f, true);
    }
}

// Picks how the unit dies. The clip index starts at -1, and each power with a death clip replaces
// it: a crush gives 1, so clip 1 plays and the state becomes Dying. A power without a clip leaves
// -1 and the unit falls as a ragdoll instead.
int CharacterSuperWorkerAI::onHit(int count, const AIVariable* arguments) {
    const AIVariable self = GetLinkedObject();
    const AIVariable nPower = Arg(count, arguments, 0);
    Set("nCurrentClipIndex", N(-1.0f));
    // Code 4 marks the unit as dying. Handlers such as onFrozen, onCutScene, onDefeat and
    // onWaitingAnimation test for it and return early, so that a late event does not pull the unit
    // out of its death.
    Set("nCharacterState", N(4.0f));
    PlaySound(N(1.0f), B(false));
    if (nPower == korvaConstants::kPowerFirewall) {
        Set("nCurrentClipIndex", N(3.0f));
    } else if (nPower == korvaConstants::kPowerBlizzard) {
        // The side the power came from decides the direction of the fall: a negative result plays
        // clip 15, while zero and above play clip 16.
        setCurrentClipIndex(N(PowerSide(self, Arg(count, arguments, 1)) < 0.0f ? 15.0f : 16.0f));
    } else if (nPower == korvaConstants::kPowerFlood && !(object.getAIState(self, S(kModel)) == "Idle")) {
        Set("nCurrentClipIndex", N(8.0f));
        playClip(N(8.0f), N(0.0f), B(true), OVXX::kNil);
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
        applyAnimationSpeed(N(1.0f));
        playClip(nClip, N(0.0f), B(false), OVXX::kNil);
        SendStateChange(S("Dying"));
        return 0;
    }
    EnableAnimation(false);
    // The change to the ragdoll death is delayed, and the current launch goes along as the
    // argument, so that onRagdollDying can tell whether this is still the same life of a pooled
    // unit.
    PostEvent(RagdollDelay(*this), S("onRagdollDying"), CurrentLaunch(GetLinkedObject()));
    HideHammer();
    // The stone falls by its own animation only when CharacterAI asks for it and the fall has not
    // already been started through onRagdollAnimateSecondaryObject.
    if (!Var("bStoneAnimated").IsTrue() &&
        object.getAIVariable(self, S("CharacterAI"), S("bSecObjectUseAnimation")).IsTrue()) {
        animateSecondaryObject();
    }
    return 0;
}

// Can arrive without going through onHit. It leaves bStoneAnimated set (unless animation is off),
// which keeps onHit from restarting the fall.
int CharacterSuperWorkerAI::onRagdollAnimateSecondaryObject(int, const AIVariable*) {
    HideHammer();
    animateSecondaryObject();
    return 0;
}

int CharacterSuperWorkerAI::onFrozen(int, const AIVariable*) {
    // A dying unit keeps its speed, so that its death clip plays on under the ice.
    if (Var("nCharacterState") == 4.0f) {
        return 0;
    }
    applyAnimationSpeed(N(0.0f));
    // The transition to walking is given up. With the flag still set, a resistance starting later
    // would send StartWalking from toResist_onEnter.
    Set("bInTransitionToWalk", B(false));
    return 0;
}

int CharacterSuperWorkerAI::onEndFrozen(int, const AIVariable*) {
    if (Var("nCharacterState") == 4.0f) {
        return 0;
    }
    // goToWalking restores the animation speed that onFrozen set to 0. StartWalking follows at
    // once, so that CharacterAI need not wait for a transition clip to end before it hears that
    // the unit walks.
    goToWalking();
    StartWalking();
    return 0;
}

int CharacterSuperWorkerAI::Dying_onEnter() {
    EnterDeathFade(*this, 2.0f);
    return 0;
}

// [SECTION] Other states and handlers

int CharacterSuperWorkerAI::workerWalking_onEnter() {
    Set("nCurrentAnimClipLastFrame", N(0.0f));
    // This is clip 0 after onStart and clip 34 once onBerserkerMode has run, so every return to
    // walking keeps the berserker run.
    const AIVariable clip = Var("nCurrentWalkingClipIndex");
    Set("nCurrentClipIndex", clip);
    playClip(clip, N(2.0f), B(false), AIVariable());
    return 0;
}

// The code left by the previous activity decides how the unit gets back into its walk. Code 2
// (waiting) goes through clip 14 and code 3 (flood wave) through clip 7. Codes 0, 1 and 5 ask
// WalkTransitionAfter about the clip that is playing, where a negative answer means that no
// transition is needed. With animation off the code is forced to 0, which leads into the branch
// that walks at once.
int CharacterSuperWorkerAI::toWalking_onEnter() {
    const bool off = DebugSwitch("bAnimationDisable");
    if (off) {
        Set("nCharacterState", N(0.0f));
    }
    const AIVariable code = Var("nCharacterState");
    AIVariable clip = Var("nCurrentClipIndex");
    if (code == 0.0f || code == 1.0f || code == 5.0f) {
        const float next = WalkTransitionAfter(clip, false);
        // Without animation a transition clip never ends: walk at once.
        if (next < 0.0f || off) {
            StartWalking();
            SendStateChange(S("workerWalking"));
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
    // Stays set until toWalking_onLoop sees the clip end. If a resistance cuts in before that,
    // toResist_onEnter finds the flag and sends the pending StartWalking itself; otherwise the
    // unit would walk on the spot.
    Set("bInTransitionToWalk", B(true));
    Set("nCharacterState", N(1.0f));
    applyAnimationSpeed(Var("nWalkingAnimSpeed"));
    Set("nCurrentAnimClipLastFrame", animation.getClipKeyFrameRangeMax(Var("hCharacter"), clip));
    playClip(clip, N(0.0f), AIVariable(), AIVariable());
    return 0;
}

int CharacterSuperWorkerAI::toWalking_onLoop() {
    // StartWalking goes out only when the transition clip is over, in contrast to the direct path
    // in onEnter, which sends it right away.
    if (WalkTransitionDone(*this)) {
        SendStateChange(S("workerWalking"));
        StartWalking();
        Set("bInTransitionToWalk", B(false));
    }
    return 0;
}

// First half of the waiting animation: clip 13 plays once, and onLoop then moves on to the looping
// clip 4. With animation off the last key frame is not stored, since onLoop does not read it in
// that case.
int CharacterSuperWorkerAI::toWaitingAnim_onEnter() {
    Set("nPowerResistanceId", N(-1.0f));
    applyAnimationSpeed(N(1.0f));
    Set("nCurrentClipIndex", N(13.0f));
    if (!DebugSwitch("bAnimationDisable")) {
        Set("nCurrentAnimClipLastFrame", animation.getClipKeyFrameRangeMax(Var("hCharacter"), N(13.0f)));
    }
    playClip(N(13.0f), N(0.0f), AIVariable(), AIVariable());
    return 0;
}

// The waiting loop keeps the entry's speed.
int CharacterSuperWorkerAI::toWaitingAnim_onLoop() {
    // Waits for the intro's last key frame. Comparing with "less than" means that a frame past the
    // end also counts as finished. The unit then rests in Idle while clip 4 goes on looping.
    if (!DebugSwitch("bAnimationDisable") &&
        animation.getPlaybackKeyFrame(Var("hCharacter"), N(0.0f)) < Var("nCurrentAnimClipLastFrame")) {
        return 0;
    }
    Set("nCurrentClipIndex", N(4.0f));
    SendStateChange(S("Idle"));
    playClip(N(4.0f), N(2.0f), AIVariable(), AIVariable());
    return 0;
}

int CharacterSuperWorkerAI::toResist_onEnter() {
    const ClipPair clips = ReadResistClips(*this);
    // The unit was in the middle of a walk transition, so toWalking_onLoop will not get to send
    // the order to move. It is sent here instead, and the flag is cleared so that it goes out
    // once.
    if (Var("bInTransitionToWalk").IsTrue()) {
        StartWalking();
        Set("bInTransitionToWalk", B(false));
    }
    if (clips.intro == -1.0f || DebugSwitch("bAnimationDisable")) {
        // The -1 pairs with onLoop, which uses -1 as the current frame under these same two
        // conditions. The two then match on the first pass and the looping clip starts without an
        // intro. A change to the condition here has to be made there as well.
        Set("nCurrentAnimClipLastFrame", N(-1.0f));
        return 0;
    }
    Set("nCurrentClipIndex", N(clips.intro));
    Set("nCurrentAnimClipLastFrame", animation.getClipKeyFrameRangeMax(Var("hCharacter"), N(clips.intro)));
    playClip(N(clips.intro), N(0.0f), B(false), AIVariable());
    return 0;
}

int CharacterSuperWorkerAI::toResist_onLoop() {
    const ClipPair clips = ReadResistClips(*this);
    const AIVariable frame = clips.intro == -1.0f || DebugSwitch("bAnimationDisable")
                                 ? N(-1.0f)
                                 : animation.getPlaybackKeyFrame(Var("hCharacter"), N(0.0f));
    // An exact match is needed. With an intro, this holds when the playback frame equals the
    // clip's last one; without an intro, it compares -1 with -1 and goes straight on.
    if (!(frame == Var("nCurrentAnimClipLastFrame"))) {
        return 0;
    }
    Set("nCurrentClipIndex", N(clips.loop));
    playClip(N(clips.loop), N(2.0f), B(false), AIVariable());
    // onPlayResistAnim leaves -1 for a resistance that lasts until onStopResistAnim: the clip then
    // loops while the model rests in Idle. Any other value is replaced by a duration worked out
    // from the looping clip, which the resist state counts down.
    if (Var("nResistTime") == -1.0f) {
        SendStateChange(S("Idle"));
        return 0;
    }
    Set("nResistTime", ResistOnceDuration(*this, clips.loop));
    SendStateChange(S("resist"));
    return 0;
}

int CharacterSuperWorkerAI::resist_onLoop() {
    ResistCountdown(*this);
    return 0;
}

// The unit leaves its queue and stands hammering, the hammer in the
// stone's place; strikes on the in-game clock without mini-games and
// cut-scenes.
int CharacterSuperWorkerAI::Building_onEnter() {
    const AIVariable self = GetLinkedObject();
    // At once: a building left in the same frame registers again at once,
    // and a queued leave would then take the new entry out.
    object.sendEventImmediate(object.getAIVariable(self, S("CharacterAI"), S("hCurrentPath")), S("PathQueueManagerAI"),
                              S("onUnregisterCharacter"), self);
    object.sendEvent(self, S("CharacterAI"), S("onIdle"), B(true));
    applyAnimationSpeed(N(1.0f));
    playClip(N(18.0f), N(2.0f), B(false), B(true));
    const AIVariable cooldown = Var("nBuildCooldown");
    // The first stroke comes one cooldown after entering: at 100 with a cooldown of 2.5, the next
    // is due at 102.5. A cooldown that is not a finite number counts as 0.
    Set("nNextBuildingTime", N(GameNow().ToNumber() + (IsFiniteNumber(cooldown) ? cooldown.GetNumber() : 0.0f)));
    if (!IsNil(Var("hStone"))) {
        object.setVisible(Var("hStone"), B(false));
    }
    if (!IsNil(Var("hHammer"))) {
        object.setVisible(Var("hHammer"), B(true));
    }
    // Code 5 marks the unit as building. It makes onPlayResistAnim ignore powers and
    // onStopResistAnim leave the clip alone, so the hammering is not interrupted.
    Set("nCharacterState", N(5.0f));
    object.setAIVariable(self, S("CharacterAI"), S("bConstruct"), B(true));
    return 0;
}

// A hammer stroke every nBuildCooldown of game time; a frozen frame delays
// the next one by its own length; a destroyed step cancels the building.
int CharacterSuperWorkerAI::Building_onLoop() {
    const AIVariable self = GetLinkedObject();
    const float now = GameNow().ToNumber();
    if (CharacterFrozen(*this)) {
        const AIVariable dt = OVXX::application.getLastFrameTime();
        const float step = IsFiniteNumber(dt) ? dt.GetNumber() : 0.0f;
        // Pushes the due time along with the clock while frozen. With a stroke due at 102.5, three
        // frozen frames of 0.02 move it to 102.56, so the unit does not strike the moment it
        // thaws.
        Set("nNextBuildingTime", N(Var("nNextBuildingTime").ToNumber() + step));
    }
    if (!(now > Var("nNextBuildingTime").ToNumber())) {
        return 0;
    }
    const AIVariable step = Var("hCurrentBuildingSensor");
    // Looked at only when a stroke is due, so a unit may go on hammering for up to one cooldown
    // after its step has gone.
    if (object.getAIVariable(step, S("BuildingStepAI"), S("bHasBeenDestroyed")).IsTrue()) {
        SendEvent(S("onCancelBuilding"));
        return 0;
    }
    // The stroke itself: each event of this kind reports the unit to the building step once more.
    object.sendEvent(step, S("BuildingStepAI"), S("onCharacterEnter"), self);
    const AIVariable cooldown = Var("nBuildCooldown");
    // Counted from the present time, not from the missed due time, so a slow frame does not lead
    // to a burst of strokes. Due at 102.5 but handled at 102.6, with a cooldown of 2.5, the next
    // falls at 105.1.
    Set("nNextBuildingTime", N(now + (IsFiniteNumber(cooldown) ? cooldown.GetNumber() : 0.0f)));
    return 0;
}

// Back into the path queue unless berserk or dying; stone back, hammer away.
// Dying is also the fall at the game's end, which reaches only this model
// (its death code 4), and a unit taken back to its pool (no longer active)
// leaves for good too.
int CharacterSuperWorkerAI::Building_onLeave() {
    const AIVariable self = GetLinkedObject();
    const AIVariable path = object.getAIVariable(self, S("CharacterAI"), S("hCurrentPath"));
    const bool berserk = object.getAIVariable(self, S("CharacterAI"), S("bBerserkerMode")).IsTrue();
    const bool dying =
        object.getAIVariable(self, S("CharacterAI"), S("bDying")).IsTrue() || Var("nCharacterState") == 4.0f;
    const bool active = object.getAIVariable(self, S("CharacterAI"), S("bActive")).IsTrue();
    // All three conditions are needed before the unit rejoins its queue. It is sent immediately to
    // match the immediate leave in Building_onEnter, so that entering and leaving take effect in
    // the order in which they happen.
    if (!berserk && !dying && active) {
        object.sendEventImmediate(path, S("PathQueueManagerAI"), S("onRegisterCharacter"), self,
                                  korvaConstants::kSensorIDSuperWorker);
    }
    // Runs whatever the reason for leaving, so that a unit which dies or turns berserk at the site
    // also has its stone back and its hammer put away.
    if (!IsNil(Var("hStone"))) {
        object.setVisible(Var("hStone"), B(true));
    }
    if (!IsNil(Var("hHammer"))) {
        object.setVisible(Var("hHammer"), B(false));
    }
    object.setAIVariable(self, S("CharacterAI"), S("bConstruct"), B(false));
    return 0;
}

// Without animation the jump lasts 90 key frames of the in-game clock.
int CharacterSuperWorkerAI::jumpOutOfTower_onEnter() {
    Set("nCurrentClipIndex", N(17.0f));
    if (DebugSwitch("bAnimationDisable")) {
        Set("nStartFadingTime", Now());
        Set("nCurrentAnimClipLastFrame", N(90.0f));
    } else {
        Set("nCurrentAnimClipLastFrame", animation.getClipKeyFrameRangeMax(Var("hCharacter"), N(17.0f)));
        playClip(N(17.0f), N(0.0f), B(false), AIVariable());
    }
    // With code 0 left here, the goToWalking call at the landing makes toWalking_onEnter ask
    // WalkTransitionAfter what follows clip 17.
    Set("nCharacterState", N(0.0f));
    return 0;
}

// From the pushed-out start along the unit's Z axis to the landing point;
// walking once the key frame reaches the clip's last (at least, as the
// worker: a time-computed frame need not hit it exactly).
int CharacterSuperWorkerAI::jumpOutOfTower_onLoop() {
    const AIVariable self = GetLinkedObject();
    const AIVariable hCharacter = Var("hCharacter");
    // Without animation the frame is worked out from the elapsed time at 60 frames a second: 0.5 s
    // gives frame 30, and the 90 stored by onEnter is reached after 1.5 s.
    const AIVariable k = DebugSwitch("bAnimationDisable")
                             ? N((Now().ToNumber() - Var("nStartFadingTime").ToNumber()) * 60.0f)
                             : animation.getPlaybackKeyFrame(hCharacter, N(0.0f));
    const AIVariable h = jumpOutOfTowerHeight(k);
    const auto aim = OVXX::table.getRangeAt(Var("tJumpAimingPoint"), N(0.0f), N(3.0f));
    const AIVariable clip = Var("nCurrentClipIndex");
    const float progress = ClipProgress(k, animation.getClipKeyFrameRangeMin(hCharacter, clip),
                                        animation.getClipKeyFrameRangeMax(hCharacter, clip));
    // The sideways offset shrinks from its full value to 0 as the clip runs, which brings the unit
    // exactly onto the landing point. With an offset of 4, a progress of 0.25 leaves 3. The height
    // is taken from jumpOutOfTowerHeight, so the second value of the aiming point is not used.
    const float d = math.interpolate(Var("nSiegeTowerHorizontalDisaplacement"), N(0.0f), N(progress)).ToNumber();
    const OVXX::AIResults<3> z = object.getZAxis(self, 0);
    object.setTranslation(self, N(aim[0].ToNumber() + z[0].ToNumber() * d), h,
                          N(aim[2].ToNumber() + z[2].ToNumber() * d), 0);
    if (!(k < Var("nCurrentAnimClipLastFrame"))) {
        // The jump has its own event, different from the one in StartWalking. goToWalking then
        // takes care of the animation side.
        object.sendEvent(self, S("CharacterAI"), S("onStartWalkingAfterJump"));
        goToWalking();
    }
    return 0;
}

AIVariable CharacterSuperWorkerAI::jumpOutOfTowerHeight(const AIVariable& k) {
    return JumpHeight(k, Var("nAimingHeightForJump"));
}

int CharacterSuperWorkerAI::toTsunamiResist_onEnter() {
    // While code 3 holds, onStartBuilding and onCancelBuilding do not change the state. They write
    // their wish into nPreviousStateInTsunami, and onExitTsunami carries it out.
    Set("nCharacterState", N(3.0f));
    applyAnimationSpeed(N(1.0f));
    Set("nCurrentClipIndex", N(5.0f));
    if (DebugSwitch("bAnimationDisable")) {
        return 0;
    }
    Set("nCurrentAnimClipLastFrame", animation.getClipKeyFrameRangeMax(Var("hCharacter"), N(5.0f)));
    playClip(N(5.0f), N(0.0f), AIVariable(), AIVariable());
    return 0;
}

// Same pattern as the waiting animation: clip 5 plays once, then clip 6 loops while the model
// rests in Idle until the wave lets go.
int CharacterSuperWorkerAI::toTsunamiResist_onLoop() {
    if (!DebugSwitch("bAnimationDisable") &&
        animation.getPlaybackKeyFrame(Var("hCharacter"), N(0.0f)) < Var("nCurrentAnimClipLastFrame")) {
        return 0;
    }
    Set("nCurrentClipIndex", N(6.0f));
    playClip(N(6.0f), N(2.0f), AIVariable(), AIVariable());
    SendStateChange(S("Idle"));
    return 0;
}

int CharacterSuperWorkerAI::tsunamiResisting_onEnter() {
    return 0;
}

int CharacterSuperWorkerAI::tsunamiDying_onEnter() {
    applyAnimationSpeed(N(1.0f));
    Set("nCurrentClipIndex", N(8.0f));
    if (!DebugSwitch("bAnimationDisable")) {
        Set("nCurrentAnimClipLastFrame", animation.getClipKeyFrameRangeMax(Var("hCharacter"), N(8.0f)));
        playClip(N(8.0f), N(0.0f), AIVariable(), AIVariable());
    }
    Set("nDyingTime", GameNow());
    Set("nCharacterState", N(0.0f));
    return 0;
}

int CharacterSuperWorkerAI::tsunamiDying_onLoop() {
    const AIVariable hCharacter = Var("hCharacter");
    const TsunamiFade step = StepTsunamiFade(*this);
    // Character and stone take the same opacity, and take it before the removal below, because
    // Destroy sets both back to full opacity for the pool.
    if (step.fade) {
        shape.setMeshOpacity(hCharacter, N(step.opacity));
        const AIVariable hStone = Var("hStone");
        if (!IsNil(hStone)) {
            shape.setMeshOpacity(hStone, N(step.opacity));
        }
    }
    if (step.remove) {
        Destroy();
    }
    // Once the clip that sweeps the unit away has reached its last key frame, clip 12 loops on the
    // character alone. Storing 12 as the current index makes this test fail on the following
    // frames, so the loop is started once and not over and over.
    if (!DebugSwitch("bAnimationDisable") && Var("nCurrentClipIndex") == 8.0f &&
        animation.getPlaybackKeyFrame(hCharacter, N(0.0f)) == Var("nCurrentAnimClipLastFrame")) {
        Set("nCurrentClipIndex", N(12.0f));
        playClip(N(12.0f), N(2.0f), B(true), AIVariable());
    }
    return 0;
}

int CharacterSuperWorkerAI::toDefeat_onEnter() {
    EnterEndOfGameClip(19.0f);
    return 0;
}

int CharacterSuperWorkerAI::toDefeat_onLoop() {
    LoopEndOfGameClip(20.0f);
    return 0;
}

int CharacterSuperWorkerAI::toVictory_onEnter() {
    EnterEndOfGameClip(10.0f);
    return 0;
}

int CharacterSuperWorkerAI::toVictory_onLoop() {
    LoopEndOfGameClip(11.0f);
    return 0;
}

// The stone, not the hammer, follows.
void CharacterSuperWorkerAI::EnterEndOfGameClip(float clip) {
    applyAnimationSpeed(N(1.0f));
    Set("nCurrentClipIndex", N(clip));
    if (!DebugSwitch("bAnimationDisable")) {
        Set("nCurrentAnimClipLastFrame", animation.getClipKeyFrameRangeMax(Var("hCharacter"), N(clip)));
        playClip(N(clip), N(0.0f), B(false), AIVariable());
    }
    Set("nCharacterState", N(0.0f));
}

// The first clip has ended on exactly its last key frame; the loop plays at
// a random speed.
void CharacterSuperWorkerAI::LoopEndOfGameClip(float loop) {
    const bool off = DebugSwitch("bAnimationDisable");
    if (!off && !(animation.getPlaybackKeyFrame(Var("hCharacter"), N(0.0f)) == Var("nCurrentAnimClipLastFrame"))) {
        return;
    }
    Set("nCurrentClipIndex", N(loop));
    if (!off) {
        // A speed between 0.8 and 1.2 lets the units drift apart instead of moving in unison. With
        // animation off, the clip index is still recorded and the state moves on to Idle at once.
        applyAnimationSpeed(math.random(N(0.8f), N(1.2f)));
        playClip(N(loop), N(2.0f), B(false), AIVariable());
    }
    SendStateChange(S("Idle"));
}

// The berserker run becomes the walking clip for the rest of the life.
int CharacterSuperWorkerAI::onBerserkerMode(int, const AIVariable*) {
    Set("nCurrentWalkingClipIndex", N(34.0f));
    Set("nCurrentClipIndex", N(34.0f));
    playClip(N(34.0f), N(2.0f), B(false), AIVariable());
    // The model rests in Idle while clip 34 loops. onStart puts the walking clip back to 0 for the
    // next launch.
    SendStateChange(S("Idle"));
    return 0;
}

// In the flood wave the unit walks, not builds, once released.
int CharacterSuperWorkerAI::onCancelBuilding(int, const AIVariable*) {
    if (Var("nCharacterState") == 3.0f) {
        Set("nPreviousStateInTsunami", N(1.0f));
        return 0;
    }
    // Code 5 is still in place here; toWalking_onEnter treats it like 0 and 1 and asks
    // WalkTransitionAfter what should follow the hammering.
    goToWalking();
    return 0;
}

int CharacterSuperWorkerAI::onChangeMaterial(int count, const AIVariable* arguments) {
    ChangeMaterial(*this, Arg(count, arguments, 0));
    return 0;
}

// (bCutSceneOn) Waiting through the cut-scene; after it, back to building
// (code 5) or walking.
int CharacterSuperWorkerAI::onCutScene(int count, const AIVariable* arguments) {
    const AIVariable code = Var("nCharacterState");
    if (code == 4.0f) {
        return 0;
    }
    if (Arg(count, arguments, 0).IsTrue()) {
        applyAnimationSpeed(N(1.0f));
        goToWaitingAnimation();
        return 0;
    }
    if (code == 5.0f) {
        TriggerUnPopFx();
        SendStateChange(S("Building"));
        return 0;
    }
    goToWalking();
    return 0;
}

int CharacterSuperWorkerAI::onDefeat(int, const AIVariable*) {
    if (Var("nCharacterState") == 4.0f) {
        return 0;
    }
    EndOfGame(*this, false, false);
    return 0;
}

int CharacterSuperWorkerAI::onEndPath(int, const AIVariable*) {
    // The path is read, and the unit signed off from its queue, before Destroy tells CharacterAI
    // that the unit is gone.
    const AIVariable self = GetLinkedObject();
    object.sendEvent(object.getAIVariable(self, S("CharacterAI"), S("hCurrentPath")), S("PathQueueManagerAI"),
                     S("onUnregisterCharacter"), self);
    Destroy();
    return 0;
}

int CharacterSuperWorkerAI::onEnterTsunami(int, const AIVariable*) {
    EnterTsunami(*this, 4.0f, 3.0f);
    return 0;
}

int CharacterSuperWorkerAI::onExitTsunami(int, const AIVariable*) {
    if (Var("nCharacterState") == 4.0f) {
        return 0;
    }
    // Takes up what the unit was doing before the wave, or what onStartBuilding or
    // onCancelBuilding put in its place meanwhile: 1 walks, 2 waits, 5 builds. Any other value
    // leaves the state as it is.
    const AIVariable previous = Var("nPreviousStateInTsunami");
    if (previous == 1.0f) {
        goToWalking();
    } else if (previous == 2.0f) {
        goToWaitingAnimation();
    } else if (previous == 5.0f) {
        TriggerUnPopFx();
        SendStateChange(S("Building"));
    }
    return 0;
}

int CharacterSuperWorkerAI::onIdle(int, const AIVariable*) {
    SendStateChange(S("Idle"));
    return 0;
}

int CharacterSuperWorkerAI::onLogHistory(int, const AIVariable*) {
    LogHistory(*this);
    return 0;
}

int CharacterSuperWorkerAI::onPlayResistAnim(int count, const AIVariable* arguments) {
    const AIVariable nPowerId = Arg(count, arguments, 0);
    const AIVariable code = Var("nCharacterState");
    // Rain, and units that are in the wave, dying or building, are turned away before the id is
    // stored. Otherwise a later goToWalking would find the id and start a resistance that was
    // refused here.
    if (nPowerId == korvaConstants::kPowerRain || code == 3.0f || code == 4.0f || code == 5.0f) {
        return 0;
    }
    Set("nPowerResistanceId", nPowerId);
    startResistAnimation(nPowerId);
    // A true second argument gives 0, which leads to a timed resistance; anything else gives -1,
    // which lasts until it is stopped. Writing it after startResistAnimation works because
    // toResist_onLoop, not toResist_onEnter, reads it.
    Set("nResistTime", N(Arg(count, arguments, 1).IsTrue() ? 0.0f : -1.0f));
    return 0;
}

int CharacterSuperWorkerAI::onResumeWalking(int, const AIVariable*) {
    if (Var("nCharacterState") == 4.0f) {
        return 0;
    }
    Set("bSaveHistory", B(true));
    goToWalking();
    return 0;
}

int CharacterSuperWorkerAI::onSetWalkingSpeed(int count, const AIVariable* arguments) {
    // StoreWalkingSpeed comes first, and a false result ends the matter. A stored speed that does
    // not apply at the moment is not lost: toWalking_onEnter and startResistAnimation read
    // nWalkingAnimSpeed when the unit walks again.
    if (StoreWalkingSpeed(*this, kModel, Arg(count, arguments, 0), Var("nWalkingSpeedAnimModifier")) &&
        WalkingSpeedApplies(*this)) {
        applyAnimationSpeed(Var("nWalkingAnimSpeed"));
    }
    return 0;
}

// Starts a new life for a pooled unit. Argument 0 says whether it leaves a siege tower, argument 1
// is handed to the arrival from the tower, and argument 2 is the time between hammer strokes. The
// leftovers of the previous life are cleared before goToWalking, which would otherwise read an old
// resistance id and start in that animation.
int CharacterSuperWorkerAI::onStart(int count, const AIVariable* arguments) {
    const AIVariable fromTower = Arg(count, arguments, 0);
    const bool off = DebugSwitch("bAnimationDisable");
    Set("nWalkingAnimSpeed", N(1.0f));
    applyAnimationSpeed(N(1.0f));
    Set("nBuildCooldown", Arg(count, arguments, 2));
    Set("nCurrentWalkingClipIndex", N(0.0f));
    Set("bIsComeFromSiegeTower", B(fromTower.IsTrue()));
    Set("nCharacterState", N(0.0f));
    Set("nPowerResistanceId", N(-1.0f));
    Set("bStoneAnimated", B(false));
    // Either switch is enough to keep the animation controllers off.
    EnableAnimation(!(off || DebugSwitch("bSimpleAnim")));

    if (fromTower.IsTrue()) {
        ArriveFromSiegeTower(*this, Arg(count, arguments, 1), true);
        SendStateChange(S("jumpOutOfTower"));
        return 0;
    }
    if (!off) {
        Set("nCurrentClipIndex", N(0.0f));
        // A random starting frame keeps units that are launched together from walking in step.
        StartAtRandomKeyFrame(Var("hCharacter"), Var("hStone"), 0.0f);
    }
    goToWalking();
    return 0;
}

// Building at once, or after the wave's release when caught by one.
int CharacterSuperWorkerAI::onStartBuilding(int, const AIVariable*) {
    const AIVariable code = Var("nCharacterState");
    if (code == 4.0f) {
        return 0;
    }
    if (code == 3.0f) {
        Set("nPreviousStateInTsunami", N(5.0f));
        return 0;
    }
    TriggerUnPopFx();
    SendStateChange(S("Building"));
    return 0;
}

int CharacterSuperWorkerAI::onStartWet(int, const AIVariable*) {
    WetLook(Var("hCharacter"), Var("tWetColor"), false);
    if (!IsNil(Var("hStone"))) {
        WetLook(Var("hStone"), Var("tWetColor"), true);
    }
    return 0;
}

// No guard: the unit stands still on its key frames whatever it does.
int CharacterSuperWorkerAI::onStopAnim(int, const AIVariable*) {
    applyAnimationSpeed(N(0.0f));
    return 0;
}

int CharacterSuperWorkerAI::onStopResistAnim(int, const AIVariable*) {
    const AIVariable code = Var("nCharacterState");
    // Cleared before the guards below, so that units which are building, in the wave, dying or
    // frozen also forget the power. It has to precede goToWalking and goToWaitingAnimation as
    // well, since both would restart the resistance if the id were still there.
    Set("nPowerResistanceId", N(-1.0f));
    if (code == 0.0f || code == 3.0f || code == 4.0f || code == 5.0f) {
        return 0;
    }
    // A frozen unit keeps still. onEndFrozen calls goToWalking later and, with the id already
    // cleared, gets the plain walk.
    if (object.getAIState(GetLinkedObject(), S("CharacterAI")) == "frozen") {
        return 0;
    }
    if (code == 1.0f) {
        goToWalking();
    } else if (code == 2.0f) {
        goToWaitingAnimation();
    }
    return 0;
}

int CharacterSuperWorkerAI::onStopWet(int, const AIVariable*) {
    DryLook(Var("hCharacter"));
    if (!IsNil(Var("hStone"))) {
        DryLookFactorsFirst(Var("hStone"));
    }
    return 0;
}

int CharacterSuperWorkerAI::onVictory(int, const AIVariable*) {
    if (Var("nCharacterState") == 4.0f) {
        return 0;
    }
    EndOfGame(*this, true, false);
    return 0;
}

int CharacterSuperWorkerAI::onWaitingAnimation(int, const AIVariable*) {
    if (Var("nCharacterState") == 4.0f) {
        return 0;
    }
    goToWaitingAnimation();
    return 0;
}

// Called just before each change to Building, while the unit still stands where it stopped. The
// event goes to the character factory, not to the unit, so the position is sent along as three
// numbers.
void CharacterSuperWorkerAI::TriggerUnPopFx() {
    const AIVariable self = GetLinkedObject();
    const OVXX::AIResults<3> at = object.getTranslation(self, N(0.0f));
    const AIVariable factory = object.getAIVariable(self, S("CharacterAI"), S("hCharacterFactory"));
    object.sendEvent(factory, S("CharacterFxManager"), S("onTriggerUnPopFx"), at[0], at[1], at[2], N(1.0f));
}
