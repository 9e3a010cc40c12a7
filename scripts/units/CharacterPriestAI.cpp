// CharacterPriestAI: tables, presentation, death and removal.
//
// [SECTION] Tables
// [SECTION] Helpers
// [SECTION] Initialisation, reset and presentation
// [SECTION] Death, fade-out and removal
// [SECTION] Playback, hits and freezing
// [SECTION] Other states and handlers

#include "units/CharacterPriestAI.h"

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

// Passed to the shared helpers that take a model name, so they can tell which model called them.
constexpr const char* kModel = "CharacterPriestAI";
// The priests' own bolt death clip.
constexpr float kBoltDeathClip = 9.0f;
constexpr float kBoltFlickerFactor = 2000.0f;

// Undoes WetLook by setting the specular colour back to zero. ResetCharacter uses it too, so a
// unit taken back while wet is dry at its next launch.
void DryLook(const AIVariable& hMesh) {
    shape.overrideMeshMaterialSpecular(hMesh, N(0.0f), N(0.0f), N(0.0f), N(1.0f));
    shape.overrideMeshSubsetMaterialSpecularFactors(hMesh, N(0.0f), N(0.0f), N(1.0f));
}

}  // namespace

// [SECTION] Tables

#define UNIT_STATE(name) OVXX_STATE_ENTRY(CharacterPriestAI, name)
// The entry with an empty name and null pointers ends the table. The array is static, so the
// returned pointer stays valid. Names passed to SendStateChange in the code below, such as
// "PriestIdle", have to match entries here letter for letter.
const OVXX::StateDescriptor* CharacterPriestAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {
        UNIT_STATE(Dying),           UNIT_STATE(toDefeat),           UNIT_STATE(toVictory),
        UNIT_STATE(PriestIdle),      UNIT_STATE(ragdollDying),       UNIT_STATE(toResistWait),
        UNIT_STATE(tsunamiDying),    UNIT_STATE(PriestWalking),      UNIT_STATE(resistWalking),
        UNIT_STATE(toProtectAnim),   UNIT_STATE(toWaitingAnim),      UNIT_STATE(toWalkingAnim),
        UNIT_STATE(toTsunamiResist), {"", nullptr, nullptr, nullptr}};
    return kStates;
}
#undef UNIT_STATE

#define UNIT_HANDLER(name) OVXX_HANDLER_ENTRY(CharacterPriestAI, name)
// Events sent by name, among them those this model posts to itself such as onDestroy and
// onRagdollDying, need an entry here. Entries run by name length and then alphabetically, as in
// the other two tables, so a new one has a fixed place.
const OVXX::HandlerDescriptor* CharacterPriestAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {UNIT_HANDLER(onHit),
                                                            UNIT_HANDLER(onInit),
                                                            UNIT_HANDLER(onReset),
                                                            UNIT_HANDLER(onStart),
                                                            UNIT_HANDLER(onDefeat),
                                                            UNIT_HANDLER(onFrozen),
                                                            UNIT_HANDLER(onDestroy),
                                                            UNIT_HANDLER(onEndPath),
                                                            UNIT_HANDLER(onStopWet),
                                                            UNIT_HANDLER(onVictory),
                                                            UNIT_HANDLER(onCutScene),
                                                            UNIT_HANDLER(onStartWet),
                                                            UNIT_HANDLER(onStopAnim),
                                                            UNIT_HANDLER(onEndFrozen),
                                                            UNIT_HANDLER(onAutoDestroy),
                                                            UNIT_HANDLER(onExitTsunami),
                                                            UNIT_HANDLER(onProtectAnim),
                                                            UNIT_HANDLER(onEnterTsunami),
                                                            UNIT_HANDLER(onRagdollDying),
                                                            UNIT_HANDLER(onResumeWalking),
                                                            UNIT_HANDLER(onChangeMaterial),
                                                            UNIT_HANDLER(onPlayResistAnim),
                                                            UNIT_HANDLER(onStopResistAnim),
                                                            UNIT_HANDLER(onEnableAnimation),
                                                            UNIT_HANDLER(onPlayResistSound),
                                                            UNIT_HANDLER(onSetWalkingSpeed),
                                                            UNIT_HANDLER(onWaitingAnimation),
                                                            UNIT_HANDLER(onSetCharacterVisible),
                                                            UNIT_HANDLER(onTriggerProtectionStop),
                                                            UNIT_HANDLER(onRagdollAnimateSecondaryObject),
                                                            {"", nullptr}};
    return kHandlers;
}
#undef UNIT_HANDLER

// These variables are the state shared by the handlers, the states and the helper functions that
// receive *this. nCharacterState matters most: onHit sets it to 5, and onFrozen, onEndFrozen,
// onDefeat, onVictory, onExitTsunami and onPlayResistSound do nothing while it holds that value.
const OVXX::VariableDescriptor* CharacterPriestAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"hStaff", kObject},
                                                              {"bIsDead", kBoolean},
                                                              {"tWetColor", kTable},
                                                              {"hCharacter", kObject},
                                                              {"nDyingTime", kNumber},
                                                              {"nGameState", kNumber},
                                                              {"nResistTime", kNumber},
                                                              {"nTimeToFade", kNumber},
                                                              {"bHasToRestart", kBoolean},
                                                              {"bStaffAnimated", kBoolean},
                                                              {"nNextClipIndex", kNumber},
                                                              {"bDieWithoutAnim", kBoolean},
                                                              {"nCharacterState", kNumber},
                                                              {"nStartFadingTime", kNumber},
                                                              {"hProtectionShield", kObject},
                                                              {"nCurrentClipIndex", kNumber},
                                                              {"nWalkingAnimSpeed", kNumber},
                                                              {"nPowerResistanceId", kNumber},
                                                              {"nTsunamiTimeToFade", kNumber},
                                                              {"bHasToResetMaterial", kBoolean},
                                                              {"nResistOnceDuration", kNumber},
                                                              {"sWorkmanEletrifyMat", kString},
                                                              {"sDefaultMaterialName", kString},
                                                              {"nShieldTimeAfterDying", kNumber},
                                                              {"sProtectionNamePrefix", kString},
                                                              {"nPreviousStateInTsunami", kNumber},
                                                              {"nRagDollTimeBeforeDying", kNumber},
                                                              {"nTsunamiTimeBeforeDying", kNumber},
                                                              {"nCurrentAnimClipLastFrame", kNumber},
                                                              {"nBoltDeathMaterialFrequency", kNumber},
                                                              {"nFirstFrameOpacityStartFading", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(CharacterPriestAI)

// [SECTION] Helpers

AIVariable CharacterPriestAI::Var(const char* name) {
    // Variables are found by text, so the compiler does not catch a misspelt name; it must match
    // the table in GetVariables.
    return GetVariable(S(name));
}

void CharacterPriestAI::Set(const char* name, const AIVariable& value) {
    SetVariable(S(name), value);
}

// [SECTION] Initialisation, reset and presentation

int CharacterPriestAI::onInit(int, const AIVariable*) {
    // The same prefix is used in onStart, which adds a suffix to it to name the shield it creates.
    KeepShieldModelsLoaded(Var("sProtectionNamePrefix"), false);
    const AIVariable self = GetLinkedObject();
    // The expected hierarchy is fixed: the first child of the unit is a holder, whose first child
    // is the character and whose second is the staff. Reordering the children in the model would
    // swap the handles.
    const AIVariable holder = group.getSubObjectAt(self, N(0.0f));
    const AIVariable hCharacter = group.getSubObjectAt(holder, N(0.0f));
    // A priest may come without a staff, which is why uses of this handle are preceded by a nil
    // test throughout.
    const AIVariable hStaff = group.getSubObjectAt(holder, N(1.0f));
    Set("hCharacter", hCharacter);
    Set("hStaff", hStaff);
    if (DebugSwitch("bDebugHideCharacters")) {
        object.setVisible(hCharacter, B(false));
        if (!IsNil(hStaff)) {
            object.setVisible(hStaff, B(false));
        }
    }
    // Has to be read before a material override is applied, since ResetCharacter uses this name to
    // put the first material back.
    Set("sDefaultMaterialName", shape.getMeshSubsetMaterialName(hCharacter, N(0.0f)));
    sensor.setIDAt(self, N(0.0f), korvaConstants::kSensorIDPriest);
    // What follows is animation setup alone. Initialisation that must also run with animation
    // switched off belongs above this return.
    if (DebugSwitch("bAnimationDisable")) {
        return 0;
    }
    // Keeps the scale stored in the clips from changing the size of the character, and below of
    // the staff.
    animation.setIgnoreScaleChannels(hCharacter, B(true));
    if (!IsNil(hStaff)) {
        animation.setIgnoreScaleChannels(hStaff, B(true));
    }
    return 0;
}

int CharacterPriestAI::onReset(int, const AIVariable*) {
    // Does much the same as Destroy but sends no onDestroy to CharacterAI, so a reset is not
    // reported as a removal.
    SendStateChange(S("PriestIdle"));
    ResetCharacter();
    const AIVariable shield = Var("hProtectionShield");
    if (!IsNil(shield)) {
        scene.destroyRuntimeObject(object.getScene(GetLinkedObject()), shield);
    }
    return 0;
}

// Takes no argument: whatever the sender passes, animation goes off.
int CharacterPriestAI::onEnableAnimation(int, const AIVariable*) {
    EnableAnimation(false);
    return 0;
}

// Brings a used unit back to its launch condition: opaque, hidden, in its default material, dry,
// not dead and with animation off. The unit is reused and not created anew, so whatever a death
// changes in its looks must be undone here or it shows at the next launch.
void CharacterPriestAI::ResetCharacter() {
    const AIVariable hCharacter = Var("hCharacter");
    const AIVariable hStaff = Var("hStaff");
    shape.setMeshOpacity(hCharacter, N(1.0f));
    if (!IsNil(hStaff)) {
        shape.setMeshOpacity(hStaff, N(1.0f));
    }
    // Hides the unit as a whole. onStart sets the visibility of hCharacter and hStaff but not of
    // this object.
    object.setVisible(GetLinkedObject(), B(false));
    // The flag is raised when a bolt death swaps the material, so other units skip the override.
    // Clearing it keeps the next reset from repeating the work.
    if (Var("bHasToResetMaterial").IsTrue()) {
        shape.overrideMeshMaterial(hCharacter, Var("sDefaultMaterialName"));
        Set("bHasToResetMaterial", B(false));
        shape.overrideMeshMaterialEmissive(hCharacter, N(0.0f), N(0.0f), N(0.0f), N(0.0f));
    }
    Set("bIsDead", B(false));
    EnableAnimation(false);
    DryLook(hCharacter);
}

void CharacterPriestAI::EnableAnimation(bool bEnable) {
    const AIVariable hCharacter = Var("hCharacter");
    // A character without this controller is left as it is, and so is its staff, because the
    // return comes before both calls.
    if (!object.hasController(hCharacter, N(2.0f)).IsTrue()) {
        return;
    }
    animation.setEnabled(hCharacter, B(bEnable));
    const AIVariable hStaff = Var("hStaff");
    if (!IsNil(hStaff)) {
        animation.setEnabled(hStaff, B(bEnable));
    }
}

void CharacterPriestAI::PlaySound(const AIVariable& nSound, const AIVariable& bLoop) {
    // The effects volume is read at each play, so a changed setting takes effect from the next
    // sound.
    sound.play(GetLinkedObject(), nSound, StoredSFXVolume(), bLoop, N(1.0f));
}

// Takes the unit out of play without deleting it: CharacterAI is told, the looks are reset and the
// model goes idle, ready for another launch. The shield is the one object really destroyed, since
// onStart creates a new one for each launch.
void CharacterPriestAI::Destroy() {
    const AIVariable self = GetLinkedObject();
    object.sendEvent(self, S("CharacterAI"), S("onDestroy"));
    ResetCharacter();
    SendStateChange(S("PriestIdle"));
    scene.destroyRuntimeObject(object.getScene(self), Var("hProtectionShield"));
}

// [SECTION] Death, fade-out and removal

int CharacterPriestAI::Dying_onEnter() {
    const AIVariable hCharacter = Var("hCharacter");
    if (DebugSwitch("bAnimationDisable")) {
        // With animation off there is no clip whose range could be asked for, so a fixed last
        // frame of 90 with the fade from 45 is stored, together with the time of entry.
        Set("nStartFadingTime", Now());
        Set("nCurrentAnimClipLastFrame", N(90.0f));
        Set("nFirstFrameOpacityStartFading", N(45.0f));
    } else {
        // Uses the clip chosen in onHit, so nCurrentClipIndex has to be stored before this state
        // is entered.
        const float last = animation.getClipKeyFrameRangeMax(hCharacter, Var("nCurrentClipIndex")).ToNumber();
        Set("nCurrentAnimClipLastFrame", N(last));
        // Counted back from the clip's own last keyframe: clips need not
        // start at 0.
        Set("nFirstFrameOpacityStartFading", N(std::floor(last - Var("nTimeToFade").ToNumber() * 60.0f)));
    }
    // The clip index doubles as the cause of death, as onHit picks this clip for the bolt alone.
    // The flag makes ResetCharacter put the default material back.
    if (Var("nCurrentClipIndex") == kBoltDeathClip) {
        shape.overrideMeshMaterial(hCharacter, Var("sWorkmanEletrifyMat"));
        Set("bHasToResetMaterial", B(true));
    }
    // Removal runs on its own timer, apart from the fade: Dying_onLoop goes idle when the fade
    // ends, and this event later calls Destroy. The launch value sent along lets onDestroy spot an
    // event left over from an earlier launch.
    PostEvent(N(Delay(Var("nShieldTimeAfterDying").ToNumber())), S("onDestroy"), CurrentLaunch(GetLinkedObject()));
    Set("nCharacterState", N(0.0f));
    PlaySound(N(3.0f), B(false));
    return 0;
}

int CharacterPriestAI::ragdollDying_onEnter() {
    Set("nDyingTime", Now());
    return 0;
}

int CharacterPriestAI::ragdollDying_onLoop() {
    // Once the unit counts as dead the loop does nothing, so the fade is not stepped again and the
    // removal is not posted twice. ResetCharacter clears the flag.
    if (Var("bIsDead").IsTrue()) {
        return 0;
    }
    // StepRagdollFade needs somewhere to write the opacity; the value itself is not used here.
    AIVariable opacity;
    if (StepRagdollFade(*this, &opacity)) {
        SendStateChange(S("PriestIdle"));
        // The shield stays until about nShieldTimeAfterDying after the hit.
        const float delay = Var("nShieldTimeAfterDying").ToNumber() - Var("nRagDollTimeBeforeDying").ToNumber() -
                            Var("nTimeToFade").ToNumber();
        PostEvent(N(Delay(delay)), S("onDestroy"), CurrentLaunch(GetLinkedObject()));
    }
    return 0;
}

// Removes the unit at once and makes no launch test. An onDestroy still pending from the same
// launch is dropped later by its launch value if the unit has been started again.
int CharacterPriestAI::onAutoDestroy(int, const AIVariable*) {
    Destroy();
    return 0;
}

// (nLaunch) Posted as the ragdoll falls: ignored when the unit has been
// taken back and launched again since (the continue's clear-out, the
// restart), so the new walk does not fall dead.
int CharacterPriestAI::onRagdollDying(int count, const AIVariable* arguments) {
    RagdollFallPosted(*this, count, arguments);
    return 0;
}

// (nLaunch) Posted at the death: ignored when the unit has been taken back
// and launched again since (by onAutoDestroy or the continue's clear-out).
int CharacterPriestAI::onDestroy(int count, const AIVariable* arguments) {
    // The first argument is the launch value taken when the event was posted. An event posted in
    // one launch that arrives during the next no longer matches, and without this test it would
    // remove a walking unit.
    if (IsStaleRemoval(GetLinkedObject(), Arg(count, arguments, 0))) {
        return 0;
    }
    Destroy();
    return 0;
}

// Pool and pass-through states with nothing to do.

int CharacterPriestAI::PriestIdle_onEnter() {
    return 0;
}

// Leaves the clip alone on purpose: toTsunamiResist_onLoop starts clip 14 and then goes idle, and
// the clip plays on because nothing here touches it.
int CharacterPriestAI::PriestIdle_onLoop() {
    return 0;
}

int CharacterPriestAI::PriestIdle_onLeave() {
    return 0;
}

int CharacterPriestAI::PriestWalking_onLeave() {
    return 0;
}

int CharacterPriestAI::toWalkingAnim_onLeave() {
    return 0;
}

int CharacterPriestAI::resistWalking_onLeave() {
    return 0;
}

int CharacterPriestAI::toResistWait_onLeave() {
    return 0;
}

int CharacterPriestAI::toWaitingAnim_onLeave() {
    return 0;
}

int CharacterPriestAI::toProtectAnim_onLeave() {
    return 0;
}

int CharacterPriestAI::toTsunamiResist_onLeave() {
    return 0;
}

int CharacterPriestAI::tsunamiDying_onLeave() {
    return 0;
}

int CharacterPriestAI::Dying_onLeave() {
    return 0;
}

int CharacterPriestAI::ragdollDying_onLeave() {
    return 0;
}

int CharacterPriestAI::toDefeat_onLeave() {
    return 0;
}

int CharacterPriestAI::toVictory_onLeave() {
    return 0;
}

// [SECTION] Playback, hits and freezing

void CharacterPriestAI::applyAnimationSpeed(const AIVariable& nFactor) {
    // A factor of 0 holds the pose, as onFrozen and onStopAnim use it, and 1 is the speed set at
    // launch.
    PriestAnimationSpeed(*this, nFactor);
}

// Callers use mode 2 for clips that repeat, such as walking, and mode 0 for those that run to an
// end, such as the deaths. The last argument is false or nil in the calls made here, so the staff
// is not excluded.
void CharacterPriestAI::playClip(const AIVariable& nClipIndex, const AIVariable& nPlaybackMode,
                                 const AIVariable& bCharacterOnly) {
    PriestPlayClip(*this, nClipIndex, nPlaybackMode, bCharacterOnly);
}

// Stores the index without playing anything; playClip has to be called as well.
void CharacterPriestAI::setCurrentClipIndex(const AIVariable& nIndex) {
    Set("nCurrentClipIndex", nIndex);
}

void CharacterPriestAI::animateSecondaryObject() {
    if (DebugSwitch("bAnimationDisable")) {
        return;
    }
    // Set even when there is no staff, so onHit does not call this again during the same launch.
    // onStart clears it.
    Set("bStaffAnimated", B(true));
    const AIVariable hStaff = Var("hStaff");
    if (!IsNil(hStaff)) {
        StartFall(hStaff, 8.0f, true);
    }
}

int CharacterPriestAI::onHit(int count, const AIVariable* arguments) {
    const AIVariable nPower = Arg(count, arguments, 0);
    // Starts from -1, meaning no death clip. A power that none of the branches below knows leaves
    // it there, and the unit then dies as a ragdoll.
    Set("nCurrentClipIndex", N(-1.0f));
    // From here on the unit counts as hit, and handlers for freezing, victory or defeat leave its
    // death alone.
    Set("nCharacterState", N(5.0f));
    if (DebugSwitch("bSimpleAnim")) {
        EnableAnimation(false);
    }
    if (nPower == korvaConstants::kPowerFirewall) {
        Set("nCurrentClipIndex", N(12.0f));
    } else if (nPower == korvaConstants::kPowerBlizzard) {
        // The second argument decides the side on which the power struck: a PowerSide of -0.3
        // gives clip 20, while 0.3 gives 21. Exactly 0 also gives 21.
        setCurrentClipIndex(N(PowerSide(GetLinkedObject(), Arg(count, arguments, 1)) < 0.0f ? 20.0f : 21.0f));
    } else if (nPower == korvaConstants::kPowerFlood || nPower == korvaConstants::kPowerCrush) {
        Set("nCurrentClipIndex", N(8.0f));
    } else if (nPower == korvaConstants::kPowerBolt) {
        Set("nCurrentClipIndex", N(kBoltDeathClip));
    }
    const AIVariable nClip = Var("nCurrentClipIndex");
    // Splits the two ways to die. Firewall, for example, has stored 12, so its clip plays and
    // Dying takes over, while an index still at -1 leads to the ragdoll branch.
    const bool ragdoll = nClip == -1.0f;
    Set("bDieWithoutAnim", B(ragdoll));
    if (!ragdoll) {
        playClip(nClip, N(0.0f), OVXX::kNil);
        SendStateChange(S("Dying"));
    } else {
        // Animation is switched off so that clips do not hold the body in a pose. The unit waits
        // in the idle state until the posted onRagdollDying carries the death on, and the launch
        // value lets that event be ignored after a new launch.
        EnableAnimation(false);
        SendStateChange(S("PriestIdle"));
        PostEvent(RagdollDelay(*this), S("onRagdollDying"), CurrentLaunch(GetLinkedObject()));
        // The staff may already have been dropped by onRagdollAnimateSecondaryObject, in which
        // case its fall is not started a second time.
        if (!Var("bStaffAnimated").IsTrue()) {
            animateSecondaryObject();
        }
    }
    // Reached by both kinds of death. The event comes back to this model's onTriggerProtectionStop
    // with the time the shield is to last.
    SendEvent(S("onTriggerProtectionStop"), Var("nShieldTimeAfterDying"));
    return 0;
}

int CharacterPriestAI::onRagdollAnimateSecondaryObject(int, const AIVariable*) {
    animateSecondaryObject();
    return 0;
}

int CharacterPriestAI::onFrozen(int, const AIVariable*) {
    // A unit already hit must go on playing its death. Speed 0 would hold the clip, and the fade
    // that follows its key frames could not advance.
    if (Var("nCharacterState") == 5.0f) {
        return 0;
    }
    applyAnimationSpeed(N(0.0f));
    Set("bHasToRestart", B(false));
    return 0;
}

int CharacterPriestAI::Dying_onLoop() {
    if (Var("bIsDead").IsTrue()) {
        return 0;
    }
    AIVariable opacity;
    // Returns true when the fade is done. Going idle then stops this loop, while the removal still
    // waits for the onDestroy posted in Dying_onEnter.
    if (StepDeathFade(*this, kBoltDeathClip, kBoltFlickerFactor, &opacity)) {
        SendStateChange(S("PriestIdle"));
    }
    return 0;
}

// [SECTION] Other states and handlers

int CharacterPriestAI::PriestWalking_onEnter() {
    Set("nCurrentClipIndex", N(0.0f));
    // In this state the variable holds the key frame seen at the previous loop and not the end of
    // the clip, as it does in Dying. Starting at 0 keeps the first loop from being taken for a
    // wrap.
    Set("nCurrentAnimClipLastFrame", N(0.0f));
    playClip(N(0.0f), N(2.0f), B(false));
    return 0;
}

int CharacterPriestAI::PriestWalking_onLoop() {
    if (DebugSwitch("bAnimationDisable")) {
        return 0;
    }
    const AIVariable key = animation.getPlaybackKeyFrame(Var("hCharacter"), N(0.0f));
    // A key frame lower than the previous one means the clip has started over: 58 followed by 3,
    // for example. A new clip is chosen just at that point, so a stride is not cut short.
    if (key < Var("nCurrentAnimClipLastFrame")) {
        // About one pass in five gives clip 1 and the rest give clip 0: a draw of 85 picks 1, a
        // draw of 40 picks 0.
        const AIVariable next = N(math.random(N(0.0f), N(100.0f)) > N(80.0f) ? 1.0f : 0.0f);
        // When the same clip is drawn again it is left to repeat by itself, without a restart.
        if (!(next == Var("nCurrentClipIndex"))) {
            setCurrentClipIndex(next);
            playClip(next, N(2.0f), B(false));
        }
    }
    Set("nCurrentAnimClipLastFrame", key);
    return 0;
}

// This state and those down to toProtectAnim pass *this to free functions, which work through the
// model's variables. Renaming a variable or a state therefore affects those functions as well.
int CharacterPriestAI::toWalkingAnim_onEnter() {
    PriestToWalkingAnimEnter(*this);
    return 0;
}

int CharacterPriestAI::toWalkingAnim_onLoop() {
    PriestWalkingAnimLoop(*this);
    return 0;
}

int CharacterPriestAI::resistWalking_onEnter() {
    PriestResistWalkingEnter(*this);
    return 0;
}

int CharacterPriestAI::resistWalking_onLoop() {
    PriestResistWalkingLoop(*this);
    return 0;
}

int CharacterPriestAI::toResistWait_onEnter() {
    PriestToResistWaitEnter(*this);
    return 0;
}

int CharacterPriestAI::toResistWait_onLoop() {
    PriestToResistWaitLoop(*this);
    return 0;
}

int CharacterPriestAI::toWaitingAnim_onEnter() {
    PriestToWaitingAnimEnter(*this);
    return 0;
}

int CharacterPriestAI::toWaitingAnim_onLoop() {
    PriestToWaitingAnimLoop(*this);
    return 0;
}

int CharacterPriestAI::toProtectAnim_onEnter() {
    PriestToProtectAnimEnter(*this);
    return 0;
}

int CharacterPriestAI::toProtectAnim_onLoop() {
    PriestToProtectAnimLoop(*this);
    return 0;
}

int CharacterPriestAI::toTsunamiResist_onEnter() {
    // A freeze or a stop may have left the speed at 0. Clip 13 would then not reach its last key
    // frame, and toTsunamiResist_onLoop would wait for it without end.
    applyAnimationSpeed(N(1.0f));
    Set("nCurrentClipIndex", N(13.0f));
    if (!DebugSwitch("bAnimationDisable")) {
        playClip(N(13.0f), N(0.0f), AIVariable());
    }
    // Here the variable is the real end of clip 13, which toTsunamiResist_onLoop compares with the
    // playback position.
    Set("nCurrentAnimClipLastFrame", animation.getClipKeyFrameRangeMax(Var("hCharacter"), N(13.0f)));
    return 0;
}

int CharacterPriestAI::toTsunamiResist_onLoop() {
    // Waits for clip 13 to reach its last key frame. With animation off there is nothing to wait
    // for, so the state moves on at its first loop.
    if (!DebugSwitch("bAnimationDisable") &&
        animation.getPlaybackKeyFrame(Var("hCharacter"), N(0.0f)) < Var("nCurrentAnimClipLastFrame")) {
        return 0;
    }
    // Clip 14 is the holding pose after the entry clip. It is started in the repeating mode before
    // going idle, because the idle state plays nothing itself.
    Set("nCurrentClipIndex", N(14.0f));
    playClip(N(14.0f), N(2.0f), AIVariable());
    SendStateChange(S("PriestIdle"));
    return 0;
}

int CharacterPriestAI::tsunamiDying_onEnter() {
    return 0;
}

int CharacterPriestAI::tsunamiDying_onLoop() {
    return 0;
}

// The flag tells the two endings apart: false here, true in the toVictory methods, with the same
// functions behind both.
int CharacterPriestAI::toDefeat_onEnter() {
    PriestEnterEndOfGame(*this, false);
    return 0;
}

int CharacterPriestAI::toDefeat_onLoop() {
    PriestLoopEndOfGame(*this, false);
    return 0;
}

int CharacterPriestAI::toVictory_onEnter() {
    PriestEnterEndOfGame(*this, true);
    return 0;
}

int CharacterPriestAI::toVictory_onLoop() {
    PriestLoopEndOfGame(*this, true);
    return 0;
}

int CharacterPriestAI::onChangeMaterial(int count, const AIVariable* arguments) {
    ChangeMaterial(*this, Arg(count, arguments, 0));
    return 0;
}

// (bCutSceneOn) The same at the start and at the end.
int CharacterPriestAI::onCutScene(int, const AIVariable*) {
    PriestCutScene(*this, kModel);
    return 0;
}

int CharacterPriestAI::onDefeat(int, const AIVariable*) {
    // A unit that has been hit finishes dying and takes no part in the end-of-game animation;
    // onVictory has the same guard.
    if (Var("nCharacterState") == 5.0f) {
        return 0;
    }
    EndOfGame(*this, false, true);
    return 0;
}

int CharacterPriestAI::onEndFrozen(int, const AIVariable*) {
    const AIVariable state = Var("nCharacterState");
    if (state == 5.0f) {
        return 0;
    }
    // States 1 and 2 resume the walk, and any other value, such as 3, goes back to the protection
    // animation.
    if (state == 1.0f || state == 2.0f) {
        ReturnToWalking();
        // Sent immediately, so CharacterAI handles it before this handler returns and does not lag
        // behind the walking animation.
        object.sendEventImmediate(GetLinkedObject(), S("CharacterAI"), S("onStartWalking"));
    } else {
        SendStateChange(S("toProtectAnim"));
    }
    return 0;
}

// Priests stay at the path's end.
int CharacterPriestAI::onEndPath(int, const AIVariable*) {
    return 0;
}

int CharacterPriestAI::onEnterTsunami(int, const AIVariable*) {
    EnterTsunami(*this, 5.0f, 4.0f);
    return 0;
}

// Back to walking with a restart, to waiting, or to the protection.
int CharacterPriestAI::onExitTsunami(int, const AIVariable*) {
    if (Var("nCharacterState") == 5.0f) {
        return 0;
    }
    const AIVariable previous = Var("nPreviousStateInTsunami");
    OVXX::log.warning(object.getAIVariable(GetLinkedObject(), S("CharacterAI"), S("nCharacterIndex")),
                      S(") Previous State in Tsunami: "), previous);
    // Picks up where the unit was before the wave: 1 resumes walking, 2 waiting. Any other value,
    // 0 included, ends in the protection branch, which sets state 3 itself.
    if (previous == 1.0f) {
        // Set before ReturnToWalking, so the flag is already in place for the walking code that
        // follows.
        Set("bHasToRestart", B(true));
        ReturnToWalking();
    } else if (previous == 2.0f) {
        EnterWaitingState();
    } else {
        Set("nCharacterState", N(3.0f));
        SendStateChange(S("toProtectAnim"));
    }
    return 0;
}

int CharacterPriestAI::onPlayResistAnim(int count, const AIVariable* arguments) {
    const AIVariable nPowerId = Arg(count, arguments, 0);
    // An id that AcceptPowerId turns down is ignored, and the unit keeps its present state and
    // clip.
    if (AcceptPowerId(kModel, "onPlayResistAnim", nPowerId)) {
        PriestPlayResistAnim(*this, nPowerId, Arg(count, arguments, 1));
    }
    return 0;
}

int CharacterPriestAI::onPlayResistSound(int, const AIVariable*) {
    // A unit already hit stays silent, so the resist sound does not play over its death.
    if (!(Var("nCharacterState") == 5.0f)) {
        PlaySound(N(2.0f), B(false));
    }
    return 0;
}

int CharacterPriestAI::onProtectAnim(int, const AIVariable*) {
    PriestProtectAnim(*this);
    return 0;
}

int CharacterPriestAI::onResumeWalking(int, const AIVariable*) {
    PriestResumeWalking(*this);
    return 0;
}

int CharacterPriestAI::onSetCharacterVisible(int count, const AIVariable* arguments) {
    // Reduced to a plain boolean first, so setVisible gets true or false whatever type the sender
    // passed. The two parts are switched one by one and the linked object keeps its own
    // visibility.
    const AIVariable bVisible = B(Arg(count, arguments, 0).IsTrue());
    object.setVisible(Var("hCharacter"), bVisible);
    if (!IsNil(Var("hStaff"))) {
        object.setVisible(Var("hStaff"), bVisible);
    }
    return 0;
}

int CharacterPriestAI::onSetWalkingSpeed(int count, const AIVariable* arguments) {
    // The order matters: the speed is stored first even when it does not apply at the moment, so a
    // later walk can use it. The playback speed changes at once only when both calls return true.
    if (StoreWalkingSpeed(*this, kModel, Arg(count, arguments, 0), AIVariable()) && WalkingSpeedApplies(*this)) {
        applyAnimationSpeed(Var("nWalkingAnimSpeed"));
    }
    return 0;
}

int CharacterPriestAI::onStart(int count, const AIVariable* arguments) {
    const AIVariable self = GetLinkedObject();
    const bool off = DebugSwitch("bAnimationDisable");
    // The previous launch may have left the unit slowed, stopped or marked as hit, so these values
    // are set afresh before anything plays.
    Set("nWalkingAnimSpeed", N(1.0f));
    applyAnimationSpeed(N(1.0f));
    Set("nCharacterState", N(0.0f));
    Set("nGameState", N(0.0f));
    // The value -1 means that no power is being resisted.
    Set("nPowerResistanceId", N(-1.0f));
    Set("bHasToRestart", B(false));
    Set("bStaffAnimated", B(false));
    const AIVariable hStaff = Var("hStaff");
    if (!off && !IsNil(hStaff)) {
        // Ties the staff to its own channel in the clips, so that it moves with the character's
        // hand movements as animated there.
        animation.setObjectChannel(hStaff, S("Scepter"));
    }
    // The simple mode overrides the off switch: with both set, animation is on; with just the off
    // switch set, it is off.
    EnableAnimation(!off || DebugSwitch("bSimpleAnim"));

    const AIVariable characters = DebugValue("bCharactersDisplayed");
    // Hides the unit only when the debug value is a boolean and false. An unset value is not a
    // boolean, so the unit is shown by default.
    const bool hidden = characters.type == AIVariable::kTypeBoolean && !characters.GetBoolean();
    object.setVisible(Var("hCharacter"), B(!hidden));
    if (!IsNil(hStaff)) {
        object.setVisible(hStaff, B(!hidden));
    }

    const AIVariable bonuses[4] = {Arg(count, arguments, 0), Arg(count, arguments, 1), Arg(count, arguments, 2),
                                   Arg(count, arguments, 3)};
    // The four bonuses come down to one value, whose suffix follows sProtectionNamePrefix to form
    // the alias of the shield to create. The same value goes to the shield as the last argument of
    // its onStart.
    const AIVariable best = N(BestArcane(bonuses));
    const AIVariable shield = peltoResource::createObjectWithAlias(
        object.getScene(self), AIVariable::Concat(Var("sProtectionNamePrefix"), S(ArcaneSuffix(best))));
    // Kept so that onTriggerProtectionStop, Destroy and onReset can reach the shield of this
    // launch later.
    Set("hProtectionShield", shield);
    sensor.setActiveAt(shield, N(0.0f), B(true));
    object.sendEvent(shield, S("PriestProtectionAI"), S("onStart"), bonuses[0], bonuses[1], bonuses[2], bonuses[3],
                     Arg(count, arguments, 4), best);
    // As a child of the unit the shield travels along with it, with no position updates needed
    // here.
    object.setParent(shield, self, B(false));
    // CharacterAI on the same object holds its own copy of the handle, so a change to how the
    // shield is created or replaced must update both.
    object.setAIVariable(self, S("CharacterAI"), S("hProtectionShield"), shield);

    // No resistance at start: the walking entry.
    SendStateChange(S("toWalkingAnim"));
    PlaySound(N(0.0f), B(false));
    return 0;
}

int CharacterPriestAI::onStartWet(int, const AIVariable*) {
    // Leaves the look in place until onStopWet or a reset calls DryLook.
    WetLook(Var("hCharacter"), Var("tWetColor"), false);
    return 0;
}

// No guard: the unit stands still on its key frames whatever it does.
int CharacterPriestAI::onStopAnim(int, const AIVariable*) {
    applyAnimationSpeed(N(0.0f));
    return 0;
}

int CharacterPriestAI::onStopResistAnim(int, const AIVariable*) {
    PriestStopResistAnim(*this);
    return 0;
}

int CharacterPriestAI::onStopWet(int, const AIVariable*) {
    DryLook(Var("hCharacter"));
    return 0;
}

int CharacterPriestAI::onTriggerProtectionStop(int count, const AIVariable* arguments) {
    // The argument is the time onHit sends along, nShieldTimeAfterDying, when the call comes from
    // a death.
    PriestTriggerProtectionStop(*this, kModel, Var("hProtectionShield"), Arg(count, arguments, 0));
    return 0;
}

int CharacterPriestAI::onVictory(int, const AIVariable*) {
    // Keeps a dying unit from breaking into the victory animation.
    if (Var("nCharacterState") == 5.0f) {
        return 0;
    }
    EndOfGame(*this, true, true);
    return 0;
}

int CharacterPriestAI::onWaitingAnimation(int, const AIVariable*) {
    PriestWaitingAnimation(*this);
    return 0;
}

// Shared by onEndFrozen and onExitTsunami, so both ways back to walking behave alike.
void CharacterPriestAI::ReturnToWalking() {
    PriestReturnToWalking(*this);
}

void CharacterPriestAI::EnterWaitingState() {
    PriestEnterWaitingState(*this);
}
