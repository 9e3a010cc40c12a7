// CharacterWorkerAI: tables, presentation, death and removal.
//
// [SECTION] Tables
// [SECTION] Helpers
// [SECTION] Initialisation, reset and presentation
// [SECTION] Death, fade-out and removal
// [SECTION] Playback, hits and freezing
// [SECTION] Other states and handlers

#include "units/CharacterWorkerAI.h"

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

// The key used when the object or the helpers are asked about this model, as in onHit's test for
// Idle. It has to stay equal to the exported model name, or those state comparisons would look at
// another model.
constexpr const char* kModel = "CharacterWorkerAI";
// Clip numbers paired with the same number as text, handed to AddResistanceDurations to fill
// htResistanceDuration. onInit passes the length as a literal 4, so an entry added here is not
// counted until that number is raised as well.
constexpr ResistanceClip kResistanceClips[] = {{21, "21"}, {23, "23"}, {26, "26"}, {9, "9"}};
// Counterpart of WetLook: it writes a zero specular colour and fixed factors over the mesh,
// whatever was there before. ResetCharacter calls it too, so a unit removed while wet comes back
// dry on its next launch.
void DryLook(const AIVariable& hMesh) {
    shape.overrideMeshMaterialSpecular(hMesh, N(0.0f), N(0.0f), N(0.0f), N(1.0f));
    shape.overrideMeshSubsetMaterialSpecularFactors(hMesh, N(0.0f), N(0.0f), N(1.0f));
}

}  // namespace

// [SECTION] Tables

#define UNIT_STATE(name) OVXX_STATE_ENTRY(CharacterWorkerAI, name)
// The method returns a bare pointer without a length, so the closing entry with null pointers has
// to stay last and new states go above it. The array is static so that the pointer stays valid
// after the return. Texts passed to SendStateChange for this model must match these names.
const OVXX::StateDescriptor* CharacterWorkerAI::GetStates() {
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

#define UNIT_HANDLER(name) OVXX_HANDLER_ENTRY(CharacterWorkerAI, name)
// Events the class posts to itself, onRagdollDying and onBuildingFadeOver, need their entries here
// just like those sent from outside. As with the states, the closing entry stays last.
const OVXX::HandlerDescriptor* CharacterWorkerAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {UNIT_HANDLER(onHit),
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
                                                            UNIT_HANDLER(onChangeMaterial),
                                                            UNIT_HANDLER(onPlayResistAnim),
                                                            UNIT_HANDLER(onStopResistAnim),
                                                            UNIT_HANDLER(onEnableAnimation),
                                                            UNIT_HANDLER(onSetWalkingSpeed),
                                                            UNIT_HANDLER(onBuildingFadeOver),
                                                            UNIT_HANDLER(onWaitingAnimation),
                                                            UNIT_HANDLER(onSetCharacterVisible),
                                                            UNIT_HANDLER(onShowSecondaryObject),
                                                            UNIT_HANDLER(onRagdollAnimateSecondaryObject),
                                                            {"", nullptr}};
    return kHandlers;
}
#undef UNIT_HANDLER

// The state shared by all methods. nCharacterState is a code kept apart from the state machine: 1
// walking, 2 waiting, 3 resisting the tsunami, 4 hit, and 0 where none of these applies, for
// example right after onStart. nPowerResistanceId holds -1 while no power is being resisted. Var
// and Set use the names letter for letter, so a spelling such as bBlockWithAddionalWorker can't be
// changed in one place alone.
const OVXX::VariableDescriptor* CharacterWorkerAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"hStone", kObject},
                                                              {"tWetColor", kTable},
                                                              {"hCharacter", kObject},
                                                              {"nDyingTime", kNumber},
                                                              {"nGameState", kNumber},
                                                              {"nResistTime", kNumber},
                                                              {"nTimeToFade", kNumber},
                                                              {"bSaveHistory", kBoolean},
                                                              {"bStoneAnimated", kBoolean},
                                                              {"nDebugEntryNum", kNumber},
                                                              {"bDieWithoutAnim", kBoolean},
                                                              {"nCharacterState", kNumber},
                                                              {"nStartFadingTime", kNumber},
                                                              {"bTakenBackAtReset", kBoolean},
                                                              {"nCurrentClipIndex", kNumber},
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
                                                              {"nResistOnceMinDuration", kNumber},
                                                              {"bSecondaryObjectDisable", kBoolean},
                                                              {"nPreviousStateInTsunami", kNumber},
                                                              {"nRagDollTimeBeforeDying", kNumber},
                                                              {"nTsunamiTimeBeforeDying", kNumber},
                                                              {"tCurrentResistAnimClips", kTable},
                                                              {"bBlockWithAddionalWorker", kBoolean},
                                                              {"nCurrentWalkingClipIndex", kNumber},
                                                              {"nCurrentAnimClipLastFrame", kNumber},
                                                              {"nBoltDeathMaterialFrequency", kNumber},
                                                              {"nFirstFrameOpacityStartFading", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(CharacterWorkerAI)

// [SECTION] Helpers

AIVariable CharacterWorkerAI::Var(const char* name) {
    // Fields are looked up by text at run time, so a misspelt name still compiles. A name used
    // here or in Set has to be listed in GetVariables.
    return GetVariable(S(name));
}

void CharacterWorkerAI::Set(const char* name, const AIVariable& value) {
    SetVariable(S(name), value);
}

// [SECTION] Initialisation, reset and presentation

int CharacterWorkerAI::onInit(int, const AIVariable*) {
    const AIVariable self = GetLinkedObject();
    // The expected hierarchy is the linked object, a holder as its child 0, then the body as the
    // holder's child 0 and the stone as child 1. The stone may be missing, which is why hStone is
    // tested for nil in so many places.
    const AIVariable holder = group.getSubObjectAt(self, N(0.0f));
    const AIVariable hCharacter = group.getSubObjectAt(holder, N(0.0f));
    const AIVariable hStone = group.getSubObjectAt(holder, N(1.0f));
    Set("hCharacter", hCharacter);
    Set("hStone", hStone);
    if (DebugSwitch("bDebugHideCharacters")) {
        object.setVisible(hCharacter, B(false));
        if (!IsNil(hStone)) {
            object.setVisible(hStone, B(false));
        }
    }
    const AIVariable factory = object.getAIVariable(self, S("CharacterAI"), S("hCharacterFactory"));
    // A missing stone counts as disabled from the start. With a stone present the factory's
    // bDoNotShowSecondaryObject decides, and without a factory the stone stays in use.
    bool hideStone = IsNil(hStone);
    if (!IsNil(factory) && !hideStone) {
        hideStone = object.getAIVariable(factory, S("CharacterFactoryAI"), S("bDoNotShowSecondaryObject")).IsTrue();
    }
    Set("bSecondaryObjectDisable", B(hideStone));
    const bool animationDisabled = DebugSwitch("bAnimationDisable");
    if (hideStone && !IsNil(hStone) && !animationDisabled) {
        object.setVisible(hStone, B(false));
        animation.setEnabled(hStone, B(false));
    }
    // The body's own material name is stored before ResetCharacter runs, because that method puts
    // this name back when bHasToResetMaterial is set. The handles and bSecondaryObjectDisable have
    // to be stored by then too, since it reads them.
    Set("sDefaultMaterialName", shape.getMeshSubsetMaterialName(hCharacter, N(0.0f)));
    sensor.setIDAt(self, N(0.0f), korvaConstants::kSensorIDWorker);
    ResetCharacter();
    // What follows concerns animation alone. With bAnimationDisable on, htResistanceDuration is
    // not filled and the scale channels are left as they are.
    if (animationDisabled) {
        return 0;
    }
    AddResistanceDurations(Var("htResistanceDuration"), hCharacter, kResistanceClips, 4, Var("nResistOnceMinDuration"));
    animation.setIgnoreScaleChannels(hCharacter, B(true));
    if (!IsNil(hStone)) {
        animation.setIgnoreScaleChannels(hStone, B(true));
    }
    return 0;
}

// The restart's removal (CharacterAI.onDestroyAtRestart) has already handed
// the unit back: a worker it finds in Building leaves it without a second
// hand-back.
int CharacterWorkerAI::onReset(int, const AIVariable*) {
    // This has to be set before the change to Idle: Building_onLeave, which that change brings
    // about, reads it and skips Destroy. Building_onEnter clears it again, so a reset received
    // outside Building does not affect a later one.
    Set("bTakenBackAtReset", B(true));
    SendStateChange(S("Idle"));
    ResetCharacter();
    return 0;
}

int CharacterWorkerAI::onEnableAnimation(int count, const AIVariable* arguments) {
    EnableAnimation(Arg(count, arguments, 0).IsTrue());
    return 0;
}

// Gives the unit its pooled look: opaque, hidden, dry, in its own material and with animation off.
// It runs at init, at reset and at removal, so a half-finished fade or a power's material is not
// carried into the next launch. onStart shows the body and stone and enables animation again.
void CharacterWorkerAI::ResetCharacter() {
    const AIVariable hCharacter = Var("hCharacter");
    const AIVariable hStone = Var("hStone");
    shape.setMeshOpacity(hCharacter, N(1.0f));
    if (!Var("bSecondaryObjectDisable").IsTrue() && !IsNil(hStone)) {
        shape.setMeshOpacity(hStone, N(1.0f));
    }
    object.setVisible(GetLinkedObject(), B(false));
    // The default material and a zero emissive colour go back together, and only if a change was
    // flagged. Dropping the flag keeps later resets from overriding the material again.
    if (Var("bHasToResetMaterial").IsTrue()) {
        shape.overrideMeshMaterial(hCharacter, Var("sDefaultMaterialName"));
        Set("bHasToResetMaterial", B(false));
        shape.overrideMeshMaterialEmissive(hCharacter, N(0.0f), N(0.0f), N(0.0f), N(0.0f));
    }
    EnableAnimation(false);
    DryLook(hCharacter);
    if (!IsNil(hStone)) {
        DryLook(hStone);
    }
}

void CharacterWorkerAI::EnableAnimation(bool bEnable) {
    const AIVariable hCharacter = Var("hCharacter");
    // The body decides for both: if it lacks the controller, the method returns before the stone
    // is looked at. The stone then gets its own controller test, since it may exist without one.
    if (!object.hasController(hCharacter, N(2.0f)).IsTrue()) {
        return;
    }
    animation.setEnabled(hCharacter, B(bEnable));
    const AIVariable hStone = Var("hStone");
    if (!Var("bSecondaryObjectDisable").IsTrue() && !IsNil(hStone) && object.hasController(hStone, N(2.0f)).IsTrue()) {
        animation.setEnabled(hStone, B(bEnable));
    }
}

void CharacterWorkerAI::PlaySound(const AIVariable& nSound, const AIVariable& bLoop) {
    sound.play(GetLinkedObject(), nSound, StoredSFXVolume(), bLoop, N(1.0f));
}

// Common end of a life: CharacterAI is told, the look is reset and the model goes to Idle. It does
// not test the current state, so the caller has to be sure the unit is finished. Called from
// Building_onLeave it sends Idle while the unit is already on its way there, so entering Idle has
// to stay harmless when repeated.
void CharacterWorkerAI::Destroy() {
    const AIVariable self = GetLinkedObject();
    object.sendEvent(self, S("CharacterAI"), S("onDestroy"));
    ResetCharacter();
    SendStateChange(S("Idle"));
}

// [SECTION] Death, fade-out and removal

int CharacterWorkerAI::Dying_onLoop() {
    // StepDeathFade hands back an opacity through the pointer, and the stone is given the same
    // value so that it fades in step with the body. The unit is removed in the pass in which the
    // step reports the end.
    AIVariable opacity;
    const bool ended = StepDeathFade(*this, korvaConstants::kPowerBolt.ToNumber(),
                                     Var("nBoltDeathMaterialFrequency").ToNumber(), &opacity);
    const AIVariable hStone = Var("hStone");
    if (!Var("bSecondaryObjectDisable").IsTrue() && !IsNil(hStone)) {
        shape.setMeshOpacity(hStone, opacity);
    }
    if (ended) {
        Destroy();
    }
    return 0;
}

// The start time has to be taken on entry, not when the hit lands, because the ragdoll first falls
// for the delay that onHit posts.
int CharacterWorkerAI::ragdollDying_onEnter() {
    Set("nDyingTime", Now());
    return 0;
}

int CharacterWorkerAI::ragdollDying_onLoop() {
    AIVariable opacity;
    const bool over = StepRagdollFade(*this, &opacity);
    const AIVariable hStone = Var("hStone");
    if (!Var("bSecondaryObjectDisable").IsTrue() && !IsNil(hStone)) {
        shape.setMeshOpacity(hStone, opacity);
    }
    if (over) {
        Destroy();
    }
    return 0;
}

int CharacterWorkerAI::onAutoDestroy(int, const AIVariable*) {
    Destroy();
    return 0;
}

// (nLaunch) The building fade's end, posted for the launch that built: the
// worker goes Idle, unless it has been taken back and launched again
// meanwhile, when it walks on.
int CharacterWorkerAI::onBuildingFadeOver(int count, const AIVariable* arguments) {
    if (!IsStaleRemoval(GetLinkedObject(), Arg(count, arguments, 0))) {
        SendStateChange(S("Idle"));
    }
    return 0;
}

// (nLaunch) Posted as the ragdoll falls: the worker goes to ragdollDying,
// unless it has been taken back and launched again since (the continue's
// clear-out, the restart), so the new walk does not fall dead.
int CharacterWorkerAI::onRagdollDying(int count, const AIVariable* arguments) {
    RagdollFallPosted(*this, count, arguments);
    return 0;
}

// Pool and pass-through states with nothing to do.

int CharacterWorkerAI::Idle_onEnter() {
    // Idle is more than the pool state. The waiting loop, the open-ended resistance loop, the
    // tsunami loop, the end-of-game loops and the berserker run are all left playing in it, which
    // works because these empty hooks touch neither clip nor speed. Anything added here would also
    // reach those living units.
    return 0;
}

int CharacterWorkerAI::Idle_onLoop() {
    return 0;
}

int CharacterWorkerAI::Idle_onLeave() {
    return 0;
}

int CharacterWorkerAI::workerWalking_onLoop() {
    return 0;
}

int CharacterWorkerAI::workerWalking_onLeave() {
    return 0;
}

int CharacterWorkerAI::toWalking_onLeave() {
    return 0;
}

int CharacterWorkerAI::toWaitingAnim_onLeave() {
    return 0;
}

int CharacterWorkerAI::toResist_onLeave() {
    return 0;
}

int CharacterWorkerAI::resist_onEnter() {
    return 0;
}

int CharacterWorkerAI::resist_onLeave() {
    return 0;
}

int CharacterWorkerAI::jumpOutOfTower_onLeave() {
    return 0;
}

int CharacterWorkerAI::toTsunamiResist_onLeave() {
    return 0;
}

int CharacterWorkerAI::tsunamiResisting_onLoop() {
    return 0;
}

int CharacterWorkerAI::tsunamiResisting_onLeave() {
    return 0;
}

int CharacterWorkerAI::tsunamiDying_onLeave() {
    return 0;
}

int CharacterWorkerAI::Dying_onLeave() {
    return 0;
}

int CharacterWorkerAI::ragdollDying_onLeave() {
    return 0;
}

int CharacterWorkerAI::toDefeat_onLeave() {
    return 0;
}

int CharacterWorkerAI::toVictory_onLeave() {
    return 0;
}

// [SECTION] Playback, hits and freezing

void CharacterWorkerAI::applyAnimationSpeed(const AIVariable& nFactor) {
    // Body and stone get the same factor so that their clips stay in step. A factor of 0 is how
    // onFrozen and onStopAnim hold the unit on its key frame, and it lasts until another call
    // gives a new factor.
    if (DebugSwitch("bAnimationDisable")) {
        return;
    }
    SetLayerSpeed(Var("hCharacter"), nFactor);
    const AIVariable hStone = Var("hStone");
    if (!Var("bSecondaryObjectDisable").IsTrue() && !IsNil(hStone)) {
        SetLayerSpeed(hStone, nFactor);
    }
}

// Plays one clip index on body and stone, so both need matching clip lists. The callers use mode 0
// for clips whose last key frame they wait for and mode 2 for those left repeating. bCharacterOnly
// keeps the stone out; a nil there counts as not set, so the stone follows.
void CharacterWorkerAI::playClip(const AIVariable& nClipIndex, const AIVariable& nPlaybackMode,
                                 const AIVariable& bCharacterOnly) {
    if (DebugSwitch("bAnimationDisable")) {
        return;
    }
    PlayOnLayer(Var("hCharacter"), nClipIndex, nPlaybackMode, true);
    const AIVariable hStone = Var("hStone");
    if (!bCharacterOnly.IsTrue() && !Var("bSecondaryObjectDisable").IsTrue() && !IsNil(hStone)) {
        PlayOnLayer(hStone, nClipIndex, nPlaybackMode, true);
    }
}

void CharacterWorkerAI::setCurrentClipIndex(const AIVariable& nIndex) {
    Set("nCurrentClipIndex", nIndex);
}

AIVariable CharacterWorkerAI::getCurrentResistAnimClips() {
    return Var("tCurrentResistAnimClips");
}

void CharacterWorkerAI::goToWaitingAnimation() {
    Set("nCharacterState", N(2.0f));
    // Cleared because toResist_onEnter starts the walk when it finds this flag set. A worker
    // stopped halfway through its transition to walking would otherwise set off while it should be
    // waiting.
    Set("bInTransitionToWalk", B(false));
    const AIVariable nPowerId = Var("nPowerResistanceId");
    if (!(nPowerId == -1.0f)) {
        startResistAnimation(nPowerId);
        return;
    }
    SendStateChange(S("toWaitingAnim"));
}

void CharacterWorkerAI::goToWalking() {
    // With no power resisted, toWalking picks the transition and starts the movement. While a
    // power is resisted that state is skipped, so a worker that was waiting (code 2) is set moving
    // here before the walking resistance clips are chosen. The code becomes 1 first, because
    // startResistAnimation reads it to choose between the walking and the standing clips.
    const AIVariable nPowerId = Var("nPowerResistanceId");
    if (nPowerId == -1.0f) {
        SendStateChange(S("toWalking"));
        return;
    }
    if (Var("nCharacterState") == 2.0f) {
        StartWalking();
    }
    Set("nCharacterState", N(1.0f));
    startResistAnimation(nPowerId);
}

void CharacterWorkerAI::startResistAnimation(const AIVariable& nPowerId) {
    // A walking worker resists at its walking speed, any other code at normal speed. The clips
    // must be written before the state change, as toResist_onEnter reads them back.
    const bool walking = Var("nCharacterState") == 1.0f;
    applyAnimationSpeed(walking ? Var("nWalkingAnimSpeed") : N(1.0f));
    WriteResistClips(*this, kModel, ResistClips(nPowerId, walking, false));
    // A change to the state the model is in runs no onEnter: run it here.
    const bool again = InOwnState(*this, kModel, "toResist");
    // The state test has to come before this change. Taken afterwards it could also be true for a
    // unit that has just arrived in toResist, and the entry would run twice.
    SendStateChange(S("toResist"));
    if (again) {
        toResist_onEnter();
    }
}

void CharacterWorkerAI::StartWalking() {
    // Both effects belong to the moment the unit really moves off, so callers come here instead of
    // sending onStartWalking themselves. The event is sent as an immediate one, not queued like
    // the others.
    Set("bSaveHistory", B(true));
    object.sendEventImmediate(GetLinkedObject(), S("CharacterAI"), S("onStartWalking"));
}

// Lets the stone fall on its own, provided it is in use and animation is enabled. bStoneAnimated
// records it, so an onHit that comes later in the same life does not start the fall again; onStart
// clears the flag.
void CharacterWorkerAI::animateSecondaryObject() {
    const AIVariable hStone = Var("hStone");
    if (Var("bSecondaryObjectDisable").IsTrue() || IsNil(hStone) || DebugSwitch("bAnimationDisable")) {
        return;
    }
    Set("bStoneAnimated", B(true));
    StartFall(hStone, 1.0f, true);
}

int CharacterWorkerAI::onHit(int count, const AIVariable* arguments) {
    const AIVariable self = GetLinkedObject();
    const AIVariable nPower = Arg(count, arguments, 0);
    Set("nCurrentClipIndex", N(-1.0f));
    // Code 4 is written before the kind of death is chosen. The handlers for freezing, cut-scenes,
    // waiting, resistance and the end of the game return early on it, so they cannot pull a dying
    // worker back into another clip.
    Set("nCharacterState", N(4.0f));
    if (DebugSwitch("bSimpleAnim")) {
        EnableAnimation(false);
    }
    if (nPower == korvaConstants::kPowerFirewall) {
        Set("nCurrentClipIndex", N(3.0f));
    } else if (nPower == korvaConstants::kPowerBlizzard) {
        // Two falls for the two sides of the blow: a negative side takes clip 15, zero or a
        // positive one clip 16.
        setCurrentClipIndex(N(PowerSide(self, Arg(count, arguments, 1)) < 0.0f ? 15.0f : 16.0f));
    } else if (nPower == korvaConstants::kPowerFlood && !(object.getAIState(self, S(kModel)) == "Idle")) {
        // The flood death has its own state because it goes on into a floating loop. A worker
        // whose model is in Idle does not come this way: no later branch matches the flood either,
        // so its clip stays -1 and it falls as a ragdoll.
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
    // The -1 written at the top survives when no branch chose a clip, and that means a ragdoll
    // death. For example the bolt leaves 2 and goes to Dying with clip 2, while an unlisted power
    // leaves -1 and takes the path below.
    const bool ragdoll = nClip == -1.0f;
    Set("bDieWithoutAnim", B(ragdoll));
    if (!ragdoll) {
        applyAnimationSpeed(N(1.0f));
        playClip(nClip, N(0.0f), B(false));
        SendStateChange(S("Dying"));
        return 0;
    }
    EnableAnimation(false);
    // The state does not change yet: the body falls first and onRagdollDying starts the fade
    // later. The launch number travels with the event, so a unit relaunched in the meantime can
    // tell that it belongs to an earlier life.
    PostEvent(RagdollDelay(*this), S("onRagdollDying"), CurrentLaunch(GetLinkedObject()));
    if (!Var("bStoneAnimated").IsTrue() &&
        object.getAIVariable(self, S("CharacterAI"), S("bSecObjectUseAnimation")).IsTrue()) {
        animateSecondaryObject();
    }
    return 0;
}

int CharacterWorkerAI::onRagdollAnimateSecondaryObject(int, const AIVariable*) {
    animateSecondaryObject();
    return 0;
}

int CharacterWorkerAI::onFrozen(int, const AIVariable*) {
    if (Var("nCharacterState") == 4.0f) {
        return 0;
    }
    applyAnimationSpeed(N(0.0f));
    // The interrupted transition must not count as pending, or a resistance clip begun during the
    // freeze would start the walk from toResist_onEnter.
    Set("bInTransitionToWalk", B(false));
    return 0;
}

int CharacterWorkerAI::onEndFrozen(int, const AIVariable*) {
    if (Var("nCharacterState") == 4.0f) {
        return 0;
    }
    // The clips restart from goToWalking, but movement does not wait for a transition clip to end:
    // StartWalking is called straight away.
    goToWalking();
    StartWalking();
    return 0;
}

int CharacterWorkerAI::Dying_onEnter() {
    EnterDeathFade(*this, 2.0f);
    return 0;
}

// [SECTION] Other states and handlers

int CharacterWorkerAI::workerWalking_onEnter() {
    // The walk repeats, so there is no last frame to wait for and the mark is cleared. The speed
    // is not set here; it is the one toWalking_onEnter applied just before.
    Set("nCurrentAnimClipLastFrame", N(0.0f));
    const AIVariable clip = Var("nCurrentWalkingClipIndex");
    Set("nCurrentClipIndex", clip);
    playClip(clip, N(2.0f), B(false));
    return 0;
}

int CharacterWorkerAI::toWalking_onEnter() {
    const bool off = DebugSwitch("bAnimationDisable");
    // Forcing the code to 0 sends every case into the first branch, where off leads to an
    // immediate walk. A waiting worker, code 2, would otherwise be given clip 14 and wait for an
    // end that does not come.
    if (off) {
        Set("nCharacterState", N(0.0f));
    }
    const AIVariable code = Var("nCharacterState");
    AIVariable clip = Var("nCurrentClipIndex");
    if (code == 0.0f || code == 1.0f) {
        // A negative result means that the current clip needs no transition. The walk then starts
        // here and workerWalking plays the loop; otherwise the returned clip is played once and
        // toWalking_onLoop starts the walk.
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
        // Clip 14 leads out of the waiting loop and, below, clip 7 out of the tsunami loop. They
        // close the sequences 13, 4, 14 and 5, 6, 7, which are entered by toWaitingAnim and
        // toTsunamiResist.
        clip = N(14.0f);
    } else if (code == 3.0f) {
        clip = N(7.0f);
    }
    Set("nCurrentClipIndex", clip);
    Set("bInTransitionToWalk", B(true));
    Set("nCharacterState", N(1.0f));
    applyAnimationSpeed(Var("nWalkingAnimSpeed"));
    Set("nCurrentAnimClipLastFrame", animation.getClipKeyFrameRangeMax(Var("hCharacter"), clip));
    playClip(clip, N(0.0f), AIVariable());
    return 0;
}

int CharacterWorkerAI::toWalking_onLoop() {
    // Reached when a transition clip was played through. If a resistance cuts in earlier, this
    // loop no longer runs and toResist_onEnter starts the walk in its place, using the same flag.
    if (WalkTransitionDone(*this)) {
        SendStateChange(S("workerWalking"));
        StartWalking();
        Set("bInTransitionToWalk", B(false));
    }
    return 0;
}

int CharacterWorkerAI::toWaitingAnim_onEnter() {
    // Waiting is entered without a resistance: goToWaitingAnimation sends the units that resist a
    // power to toResist instead.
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
int CharacterWorkerAI::toWaitingAnim_onLoop() {
    if (!DebugSwitch("bAnimationDisable") &&
        animation.getPlaybackKeyFrame(Var("hCharacter"), N(0.0f)) < Var("nCurrentAnimClipLastFrame")) {
        return 0;
    }
    // The opening clip 13 is over, or was skipped without animation. Clip 4 repeats while the
    // model rests in Idle, and its index is stored so that toWalking and the stone can take it up.
    Set("nCurrentClipIndex", N(4.0f));
    SendStateChange(S("Idle"));
    playClip(N(4.0f), N(2.0f), AIVariable());
    return 0;
}

int CharacterWorkerAI::toResist_onEnter() {
    const ClipPair clips = ReadResistClips(*this);
    // The walk was due when the transition clip ended, but this state has replaced the one that
    // waits for it. Starting it here keeps the worker from resisting on the spot.
    if (Var("bInTransitionToWalk").IsTrue()) {
        StartWalking();
        Set("bInTransitionToWalk", B(false));
    }
    // A resistance without an opening clip stores -1 as its last frame. toResist_onLoop then also
    // takes -1 as the current frame, finds them equal and goes to the repeating clip in its first
    // pass.
    if (clips.intro == -1.0f || DebugSwitch("bAnimationDisable")) {
        Set("nCurrentAnimClipLastFrame", N(-1.0f));
        return 0;
    }
    Set("nCurrentClipIndex", N(clips.intro));
    Set("nCurrentAnimClipLastFrame", animation.getClipKeyFrameRangeMax(Var("hCharacter"), N(clips.intro)));
    playClip(N(clips.intro), N(0.0f), B(false));
    return 0;
}

int CharacterWorkerAI::toResist_onLoop() {
    const ClipPair clips = ReadResistClips(*this);
    const AIVariable frame = clips.intro == -1.0f || DebugSwitch("bAnimationDisable")
                                 ? N(-1.0f)
                                 : animation.getPlaybackKeyFrame(Var("hCharacter"), N(0.0f));
    if (!(frame == Var("nCurrentAnimClipLastFrame"))) {
        return 0;
    }
    Set("nCurrentClipIndex", N(clips.loop));
    playClip(N(clips.loop), N(2.0f), B(false));
    // nResistTime carries the request made by onPlayResistAnim. At -1 the loop plays on in Idle
    // until something stops it; at 0 it is replaced by a duration and the resist state counts it
    // down.
    if (Var("nResistTime") == -1.0f) {
        SendStateChange(S("Idle"));
        return 0;
    }
    Set("nResistTime", ResistOnceDuration(*this, clips.loop));
    SendStateChange(S("resist"));
    return 0;
}

int CharacterWorkerAI::resist_onLoop() {
    ResistCountdown(*this);
    return 0;
}

// The unit sinks into the block: the un-pop effect where it stands, a stop
// on its path, the building clip and, after nTimeToFade, Idle.
int CharacterWorkerAI::Building_onEnter() {
    const AIVariable self = GetLinkedObject();
    // Cleared on entry so that leaving this state hands the unit back, unless a reset arrives
    // during the fade.
    Set("bTakenBackAtReset", B(false));
    const OVXX::AIResults<3> at = object.getTranslation(self, N(0.0f));
    const AIVariable factory = object.getAIVariable(self, S("CharacterAI"), S("hCharacterFactory"));
    object.sendEvent(factory, S("CharacterFxManager"), S("onTriggerUnPopFx"), at[0], at[1], at[2], N(1.0f),
                     Var("bBlockWithAddionalWorker"));
    object.sendEvent(self, S("CharacterAI"), S("onIdle"));
    playClip(N(18.0f), N(2.0f), B(false));
    // The unit stops being sensed as soon as it starts to build, not when it has vanished.
    sensor.setAllActive(self, B(false));
    const AIVariable fade = Var("nTimeToFade");
    // A fade time that is not a number counts as 0. The fade can end through this event or through
    // Building_onLoop, whichever comes first; both lead to Idle, and the launch number makes a
    // late event harmless to a new life.
    PostEvent(N(Delay(fade.type == AIVariable::kTypeNumber ? fade.GetNumber() : 0.0f)), S("onBuildingFadeOver"),
              CurrentLaunch(self));
    Set("nStartFadingTime", Now());
    return 0;
}

// The fade-out on the in-game clock, stone and body alike.
int CharacterWorkerAI::Building_onLoop() {
    const float ratio = FadeRatio(Now().ToNumber() - Var("nStartFadingTime").ToNumber(), Var("nTimeToFade").ToNumber());
    // Written as a negation so that a ratio that is not a number also ends the fade. A ratio of
    // 0.25 gives an opacity of 0.75; at 1 the state is left and ResetCharacter hides the unit.
    if (!(ratio < 1.0f)) {
        SendStateChange(S("Idle"));
        return 0;
    }
    const AIVariable opacity = N(1.0f - ratio);
    const AIVariable hStone = Var("hStone");
    if (!Var("bSecondaryObjectDisable").IsTrue() && !IsNil(hStone)) {
        shape.setMeshOpacity(hStone, opacity);
    }
    shape.setMeshOpacity(Var("hCharacter"), opacity);
    return 0;
}

// The hand-back sits here and not in the loop, so it happens once however the fade ended. After
// onReset the unit has already been taken back, and Destroy would report it a second time.
int CharacterWorkerAI::Building_onLeave() {
    if (Var("bTakenBackAtReset").IsTrue()) {
        return 0;
    }
    Destroy();
    return 0;
}

// Without animation the jump lasts 90 key frames of the in-game clock.
int CharacterWorkerAI::jumpOutOfTower_onEnter() {
    Set("nCurrentClipIndex", N(17.0f));
    if (DebugSwitch("bAnimationDisable")) {
        // nStartFadingTime is borrowed as the start of the jump. Building_onEnter writes its own
        // start, so the two uses do not meet.
        Set("nStartFadingTime", Now());
        Set("nCurrentAnimClipLastFrame", N(90.0f));
    } else {
        Set("nCurrentAnimClipLastFrame", animation.getClipKeyFrameRangeMax(Var("hCharacter"), N(17.0f)));
        playClip(N(17.0f), N(0.0f), B(false));
    }
    Set("nCharacterState", N(0.0f));
    return 0;
}

// Straight down over the spawn point; walking once the clip has ended.
int CharacterWorkerAI::jumpOutOfTower_onLoop() {
    const AIVariable self = GetLinkedObject();
    // Without animation the clock stands in for the key frame at 60 frames per unit of time: after
    // 0.5 the frame is 30, and the mark of 90 is reached at 1.5.
    const AIVariable k = DebugSwitch("bAnimationDisable")
                             ? N((Now().ToNumber() - Var("nStartFadingTime").ToNumber()) * 60.0f)
                             : animation.getPlaybackKeyFrame(Var("hCharacter"), N(0.0f));
    const OVXX::AIResults<3> at = object.getTranslation(self, N(0.0f));
    // X and Z are written back unchanged, so only the height follows the frame.
    object.setTranslation(self, at[0], jumpOutOfTowerHeight(k), at[2], 0);
    // Tested as not below the mark, not as equal, because the frame counted from the clock can
    // step past 90 without hitting it.
    if (!(k < Var("nCurrentAnimClipLastFrame"))) {
        object.sendEvent(self, S("CharacterAI"), S("onStartWalkingAfterJump"));
        goToWalking();
    }
    return 0;
}

AIVariable CharacterWorkerAI::jumpOutOfTowerHeight(const AIVariable& k) {
    return JumpHeight(k, Var("nAimingHeightForJump"));
}

int CharacterWorkerAI::toTsunamiResist_onEnter() {
    // The code has to be 3 while the wave passes: onPlayResistAnim and onStopResistAnim leave such
    // a unit alone, and toWalking_onEnter chooses clip 7 by it.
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

int CharacterWorkerAI::toTsunamiResist_onLoop() {
    if (!DebugSwitch("bAnimationDisable") &&
        animation.getPlaybackKeyFrame(Var("hCharacter"), N(0.0f)) < Var("nCurrentAnimClipLastFrame")) {
        return 0;
    }
    // Same pattern as the waiting clips: once the opening clip 5 is over, clip 6 repeats in Idle
    // until onExitTsunami moves the unit on.
    Set("nCurrentClipIndex", N(6.0f));
    playClip(N(6.0f), N(2.0f), AIVariable());
    SendStateChange(S("Idle"));
    return 0;
}

int CharacterWorkerAI::tsunamiResisting_onEnter() {
    return 0;
}

int CharacterWorkerAI::tsunamiDying_onEnter() {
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

int CharacterWorkerAI::tsunamiDying_onLoop() {
    const AIVariable hCharacter = Var("hCharacter");
    // The step says separately whether to fade and whether to remove, so for a while the body can
    // drift at full opacity before either applies.
    const TsunamiFade step = StepTsunamiFade(*this);
    if (step.fade) {
        shape.setMeshOpacity(hCharacter, N(step.opacity));
        const AIVariable hStone = Var("hStone");
        if (!Var("bSecondaryObjectDisable").IsTrue() && !IsNil(hStone)) {
            shape.setMeshOpacity(hStone, N(step.opacity));
        }
    }
    if (step.remove) {
        Destroy();
    }
    // The test on clip 8 makes this switch happen once, since the index becomes 12 here. The
    // floating loop is played on the body alone.
    if (!DebugSwitch("bAnimationDisable") && Var("nCurrentClipIndex") == 8.0f &&
        animation.getPlaybackKeyFrame(hCharacter, N(0.0f)) == Var("nCurrentAnimClipLastFrame")) {
        Set("nCurrentClipIndex", N(12.0f));
        playClip(N(12.0f), N(2.0f), B(true));
    }
    return 0;
}

int CharacterWorkerAI::toDefeat_onEnter() {
    EnterEndOfGameClip(19.0f);
    return 0;
}

int CharacterWorkerAI::toDefeat_onLoop() {
    LoopEndOfGameClip(20.0f);
    return 0;
}

int CharacterWorkerAI::toVictory_onEnter() {
    EnterEndOfGameClip(10.0f);
    return 0;
}

int CharacterWorkerAI::toVictory_onLoop() {
    LoopEndOfGameClip(11.0f);
    return 0;
}

// First half of the end-of-game pair: it plays the opening clip once and stores the last frame
// that LoopEndOfGameClip waits for. Defeat uses clips 19 and 20, victory 10 and 11, and the two
// calls of a pair must keep to the same sequence.
void CharacterWorkerAI::EnterEndOfGameClip(float clip) {
    applyAnimationSpeed(N(1.0f));
    Set("nCurrentClipIndex", N(clip));
    if (!DebugSwitch("bAnimationDisable")) {
        Set("nCurrentAnimClipLastFrame", animation.getClipKeyFrameRangeMax(Var("hCharacter"), N(clip)));
        playClip(N(clip), N(0.0f), B(false));
    }
    Set("nCharacterState", N(0.0f));
}

// The first clip has ended on exactly its last key frame; the loop plays at
// a random speed.
void CharacterWorkerAI::LoopEndOfGameClip(float loop) {
    const bool off = DebugSwitch("bAnimationDisable");
    if (!off && !(animation.getPlaybackKeyFrame(Var("hCharacter"), N(0.0f)) == Var("nCurrentAnimClipLastFrame"))) {
        return;
    }
    Set("nCurrentClipIndex", N(loop));
    if (!off) {
        // A factor between 0.8 and 1.2 is drawn for each unit, so a group that started together
        // drifts apart instead of moving as one.
        applyAnimationSpeed(math.random(N(0.8f), N(1.2f)));
        playClip(N(loop), N(2.0f), B(false));
    }
    SendStateChange(S("Idle"));
}

// The berserker run becomes the walking clip for the rest of the life.
int CharacterWorkerAI::onBerserkerMode(int, const AIVariable*) {
    // Storing 34 as the walking clip makes workerWalking_onEnter choose the run again after an
    // interruption. onStart puts clip 0 back for the next life.
    Set("nCurrentWalkingClipIndex", N(34.0f));
    Set("nCurrentClipIndex", N(34.0f));
    playClip(N(34.0f), N(2.0f), B(false));
    SendStateChange(S("Idle"));
    return 0;
}

int CharacterWorkerAI::onChangeMaterial(int count, const AIVariable* arguments) {
    ChangeMaterial(*this, Arg(count, arguments, 0));
    return 0;
}

// (bCutSceneOn) Waiting through the cut-scene, walking after it.
int CharacterWorkerAI::onCutScene(int count, const AIVariable* arguments) {
    if (Var("nCharacterState") == 4.0f) {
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

int CharacterWorkerAI::onDefeat(int, const AIVariable*) {
    if (Var("nCharacterState") == 4.0f) {
        return 0;
    }
    EndOfGame(*this, false, false);
    return 0;
}

int CharacterWorkerAI::onEndPath(int, const AIVariable*) {
    const AIVariable self = GetLinkedObject();
    // The path is asked for and the unit taken out of its queue before Destroy, while it still
    // belongs to that path.
    object.sendEvent(object.getAIVariable(self, S("CharacterAI"), S("hCurrentPath")), S("PathQueueManagerAI"),
                     S("onUnregisterCharacter"), self);
    Destroy();
    return 0;
}

int CharacterWorkerAI::onEnterTsunami(int, const AIVariable*) {
    if (EnterTsunami(*this, 4.0f, 4.0f)) {
        PlaySound(N(10.0f), B(false));
    }
    return 0;
}

int CharacterWorkerAI::onExitTsunami(int, const AIVariable*) {
    if (Var("nCharacterState") == 4.0f) {
        return 0;
    }
    // The state from before the wave decides: 1 walks on, 2 goes back to waiting. Other values
    // leave the unit as it is.
    const AIVariable previous = Var("nPreviousStateInTsunami");
    if (previous == 1.0f) {
        goToWalking();
    } else if (previous == 2.0f) {
        goToWaitingAnimation();
    }
    return 0;
}

int CharacterWorkerAI::onLogHistory(int, const AIVariable*) {
    LogHistory(*this);
    return 0;
}

int CharacterWorkerAI::onPlayResistAnim(int count, const AIVariable* arguments) {
    const AIVariable nPowerId = Arg(count, arguments, 0);
    const AIVariable code = Var("nCharacterState");
    // Rain has no resistance clip here, and a unit in the tsunami or already hit keeps the
    // animation it has.
    if (nPowerId == korvaConstants::kPowerRain || code == 3.0f || code == 4.0f) {
        return 0;
    }
    Set("nPowerResistanceId", nPowerId);
    startResistAnimation(nPowerId);
    // 0 asks for one timed resistance and -1 for an open-ended one. It can be written after the
    // start because toResist_onEnter does not read it; toResist_onLoop does.
    Set("nResistTime", N(Arg(count, arguments, 1).IsTrue() ? 0.0f : -1.0f));
    return 0;
}

int CharacterWorkerAI::onResumeWalking(int, const AIVariable*) {
    if (Var("nCharacterState") == 4.0f) {
        return 0;
    }
    Set("bSaveHistory", B(true));
    goToWalking();
    return 0;
}

// The stone follows also when it is disabled.
int CharacterWorkerAI::onSetCharacterVisible(int count, const AIVariable* arguments) {
    const AIVariable bVisible = B(Arg(count, arguments, 0).IsTrue());
    object.setVisible(Var("hCharacter"), bVisible);
    if (!IsNil(Var("hStone"))) {
        object.setVisible(Var("hStone"), bVisible);
    }
    return 0;
}

int CharacterWorkerAI::onSetWalkingSpeed(int count, const AIVariable* arguments) {
    // The speed is stored even when it does not apply at the moment, and toWalking_onEnter or a
    // walking resistance picks it up later. The second test runs only if the first call returned
    // true.
    if (StoreWalkingSpeed(*this, kModel, Arg(count, arguments, 0), AIVariable()) && WalkingSpeedApplies(*this)) {
        applyAnimationSpeed(Var("nWalkingAnimSpeed"));
    }
    return 0;
}

// (bShow) A shown stone takes up the body's clip, key frame and mode.
int CharacterWorkerAI::onShowSecondaryObject(int count, const AIVariable* arguments) {
    const AIVariable hStone = Var("hStone");
    if (IsNil(hStone)) {
        return 0;
    }
    const bool show = Arg(count, arguments, 0).IsTrue();
    // Updated first, because the shared methods read this flag to decide whether the stone follows
    // speed, clips and opacity. Showing the stone here is also what lifts a disabling made by
    // onStart.
    Set("bSecondaryObjectDisable", B(!show));
    object.setVisible(hStone, B(show));
    if (DebugSwitch("bAnimationDisable")) {
        return 0;
    }
    animation.setEnabled(hStone, B(show));
    if (!show) {
        return 0;
    }
    const AIVariable hCharacter = Var("hCharacter");
    // Clip, mode and frame are copied so that the stone joins in mid-motion. The clip comes from
    // nCurrentClipIndex and not from the body, so that field has to be current, and the key frame
    // is set last because it refers to the clip chosen before it.
    const AIVariable k = animation.getPlaybackKeyFrame(hCharacter, N(0.0f));
    const AIVariable mode = animation.getPlaybackMode(hCharacter, N(0.0f));
    animation.setPlaybackMode(hStone, N(0.0f), mode);
    animation.setCurrentClip(hStone, N(0.0f), Var("nCurrentClipIndex"));
    animation.setPlaybackKeyFrame(hStone, N(0.0f), k);
    return 0;
}

int CharacterWorkerAI::onStart(int count, const AIVariable* arguments) {
    const AIVariable fromTower = Arg(count, arguments, 0);
    const bool off = DebugSwitch("bAnimationDisable");
    // The values below belong to one life and are reset before the first state change, since
    // goToWalking and toWalking_onEnter read them. A resistance left from the previous life, for
    // example, would send the new unit to toResist instead of walking.
    Set("nWalkingAnimSpeed", N(1.0f));
    applyAnimationSpeed(N(1.0f));
    Set("bIsComeFromSiegeTower", B(fromTower.IsTrue()));
    Set("nCurrentWalkingClipIndex", N(0.0f));
    Set("nCharacterState", N(0.0f));
    Set("nPowerResistanceId", N(-1.0f));
    Set("bStoneAnimated", B(false));
    EnableAnimation(!off || DebugSwitch("bSimpleAnim"));

    const AIVariable displayed = DebugValue("bSecondaryObjectDisplayed");
    // Only a debug value that is really the boolean false hides the stone; a missing one leaves it
    // shown. The result is written back, so a stone disabled here stays so in later launches until
    // onShowSecondaryObject shows it.
    const bool noStone = Var("bSecondaryObjectDisable").IsTrue() ||
                         (displayed.type == AIVariable::kTypeBoolean && !displayed.GetBoolean());
    Set("bSecondaryObjectDisable", B(noStone));
    const AIVariable hCharacter = Var("hCharacter");
    const AIVariable hStone = Var("hStone");
    const AIVariable characters = DebugValue("bCharactersDisplayed");
    const bool hidden = characters.type == AIVariable::kTypeBoolean && !characters.GetBoolean();
    object.setVisible(hCharacter, B(!hidden));
    if (!IsNil(hStone)) {
        object.setVisible(hStone, B(!hidden && !noStone));
    }

    // A unit from the tower jumps first and reaches goToWalking at the end of the jump. The others
    // start at a random key frame, so workers launched together are not in step.
    if (fromTower.IsTrue()) {
        ArriveFromSiegeTower(*this, Arg(count, arguments, 1), false);
        SendStateChange(S("jumpOutOfTower"));
        return 0;
    }
    Set("nCurrentClipIndex", N(0.0f));
    if (!off) {
        StartAtRandomKeyFrame(hCharacter, noStone ? AIVariable() : hStone, 0.0f);
    }
    goToWalking();
    return 0;
}

// (bBlockWithAdditionalWorker) The unit leaves its queue and fades out.
int CharacterWorkerAI::onStartBuilding(int count, const AIVariable* arguments) {
    if (Var("nCharacterState") == 4.0f) {
        return 0;
    }
    PlaySound(N(1.0f), B(false));
    const AIVariable self = GetLinkedObject();
    object.sendEvent(object.getAIVariable(self, S("CharacterAI"), S("hCurrentPath")), S("PathQueueManagerAI"),
                     S("onUnregisterCharacter"), self);
    // Stored before the state change, because Building_onEnter passes it on with the un-pop
    // effect.
    Set("bBlockWithAddionalWorker", B(Arg(count, arguments, 0).IsTrue()));
    SendStateChange(S("Building"));
    return 0;
}

int CharacterWorkerAI::onStartWet(int, const AIVariable*) {
    WetLook(Var("hCharacter"), Var("tWetColor"), false);
    if (!Var("bSecondaryObjectDisable").IsTrue()) {
        WetLook(Var("hStone"), Var("tWetColor"), false);
    }
    return 0;
}

// No guard: the unit stands still on its key frames whatever it does.
int CharacterWorkerAI::onStopAnim(int, const AIVariable*) {
    applyAnimationSpeed(N(0.0f));
    return 0;
}

int CharacterWorkerAI::onStopResistAnim(int, const AIVariable*) {
    const AIVariable code = Var("nCharacterState");
    if (code == 0.0f || code == 3.0f || code == 4.0f) {
        return 0;
    }
    // Cleared before the calls below: with the id still set, goToWalking and goToWaitingAnimation
    // would start the same resistance again.
    Set("nPowerResistanceId", N(-1.0f));
    // A frozen unit just loses its resistance and stays still; onEndFrozen later calls
    // goToWalking, which then finds -1 and takes the normal way.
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

int CharacterWorkerAI::onStopWet(int, const AIVariable*) {
    DryLook(Var("hCharacter"));
    if (!Var("bSecondaryObjectDisable").IsTrue()) {
        DryLook(Var("hStone"));
    }
    return 0;
}

int CharacterWorkerAI::onVictory(int, const AIVariable*) {
    if (Var("nCharacterState") == 4.0f) {
        return 0;
    }
    EndOfGame(*this, true, false);
    return 0;
}

int CharacterWorkerAI::onWaitingAnimation(int, const AIVariable*) {
    if (Var("nCharacterState") == 4.0f) {
        return 0;
    }
    goToWaitingAnimation();
    return 0;
}
