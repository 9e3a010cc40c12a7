// CharacterSupervisorAI: tables, presentation, death and removal.
//
// [SECTION] Tables
// [SECTION] Helpers
// [SECTION] Initialisation, reset and presentation
// [SECTION] Death, fade-out and removal
// [SECTION] Playback, hits and freezing
// [SECTION] Other states and handlers

#include "units/CharacterSupervisorAI.h"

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

// Runs the supervisor unit: it walks its path, flogs workers at the path's end, and plays its
// reactions to powers, the wave, freezing and the end of the game. Handlers change nCharacterState
// and request a state, whose onEnter starts a clip and whose onLoop polls the playback key frame
// to decide what follows. That code is shared: here 1 is walking, 2 flogging or a transition clip,
// 4 a hit unit, and many handlers test it first. Sensor events fill htCharactersInFlogZone, from
// which Flog draws its target. onInit must run first because it finds the parts; onStart launches
// the unit, and Destroy or onReset puts it back hidden.
constexpr const char* kModel = "CharacterSupervisorAI";
// The flogging cycle used for an nFlogCooldown that is not a positive
// finite number.
constexpr float kMinimumFlogCooldown = 0.1f;
// The bolt death's flicker factor of the supervisor.
constexpr float kBoltFlickerFactor = 2000.0f;
// onInit writes all 16 mask and category bits one by one, so no bit from the sensor's earlier
// setup survives.
constexpr int kCollisionBits = 16;

// Writes zero specular values over the mesh instead of dropping the override. ResetCharacter also
// calls it, so a unit removed while wet does not come back shiny at its next launch.
void DryLook(const AIVariable& hMesh) {
    shape.overrideMeshMaterialSpecular(hMesh, N(0.0f), N(0.0f), N(0.0f), N(1.0f));
    shape.overrideMeshSubsetMaterialSpecularFactors(hMesh, N(0.0f), N(0.0f), N(1.0f));
}

}  // namespace

// [SECTION] Tables

#define UNIT_STATE(name) OVXX_STATE_ENTRY(CharacterSupervisorAI, name)
// The names here are the strings given to SendStateChange, and an entry holds three method
// pointers, which is why states with nothing to do still have empty methods. The table is static,
// so the returned pointer stays valid after the call. New states go before the last entry, whose
// null pointers close the table.
const OVXX::StateDescriptor* CharacterSupervisorAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {UNIT_STATE(Dying),
                                                        UNIT_STATE(flogging),
                                                        UNIT_STATE(toDefeat),
                                                        UNIT_STATE(toVictory),
                                                        UNIT_STATE(toFlogging),
                                                        UNIT_STATE(ragdollDying),
                                                        UNIT_STATE(tsunamiDying),
                                                        UNIT_STATE(resistWalking),
                                                        UNIT_STATE(supervisorIdle),
                                                        UNIT_STATE(toTsunamiResist),
                                                        UNIT_STATE(supervisorWalking),
                                                        UNIT_STATE(fromTsunamiToWalking),
                                                        UNIT_STATE(fromTsunamiToFlogging),
                                                        {"", nullptr, nullptr, nullptr}};
    return kStates;
}
#undef UNIT_STATE

#define UNIT_HANDLER(name) OVXX_HANDLER_ENTRY(CharacterSupervisorAI, name)
// Events reach the methods by these names: the delayed onRagdollDying posted in onHit, for
// instance, needs its entry here. A new handler needs both a method and a line before the closing
// null entry.
const OVXX::HandlerDescriptor* CharacterSupervisorAI::GetHandlers() {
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
                                                            UNIT_HANDLER(onEnterTsunami),
                                                            UNIT_HANDLER(onRagdollDying),
                                                            UNIT_HANDLER(onResumeWalking),
                                                            UNIT_HANDLER(onChangeMaterial),
                                                            UNIT_HANDLER(onPlayResistAnim),
                                                            UNIT_HANDLER(onStopResistAnim),
                                                            UNIT_HANDLER(onSetWalkingSpeed),
                                                            UNIT_HANDLER(onSensorCollisionEnd),
                                                            UNIT_HANDLER(onSensorCollisionBegin),
                                                            UNIT_HANDLER(onRagdollAnimateSecondaryObject),
                                                            {"", nullptr}};
    return kHandlers;
}
#undef UNIT_HANDLER

// Declares the names and types that Var and Set work with. They are plain strings, so a misspelled
// name in a Var or Set call still compiles; keep the spelling here and at the uses the same. New
// variables go before the closing entry.
const OVXX::VariableDescriptor* CharacterSupervisorAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"hWhip", kObject},
                                                              {"hStrap", kObject},
                                                              {"hFlogFx", kObject},
                                                              {"hStaticFx", kObject},
                                                              {"nFlogTime", kNumber},
                                                              {"tWetColor", kTable},
                                                              {"hCharacter", kObject},
                                                              {"nDyingTime", kNumber},
                                                              {"nGameState", kNumber},
                                                              {"bHasFlogged", kBoolean},
                                                              {"hComicHitFx", kObject},
                                                              {"nResistTime", kNumber},
                                                              {"nTimeToFade", kNumber},
                                                              {"nWhipVolume", kNumber},
                                                              {"nFlogCooldown", kNumber},
                                                              {"nAnimFlogRatio", kNumber},
                                                              {"nNextClipIndex", kNumber},
                                                              {"nCharacterState", kNumber},
                                                              {"nStartFadingTime", kNumber},
                                                              {"nCurrentClipIndex", kNumber},
                                                              {"nWalkingAnimSpeed", kNumber},
                                                              {"nPowerResistanceId", kNumber},
                                                              {"nTsunamiTimeToFade", kNumber},
                                                              {"bHasToResetMaterial", kBoolean},
                                                              {"nResistOnceDuration", kNumber},
                                                              {"nSpeedIncreaseRatio", kNumber},
                                                              {"sWorkmanEletrifyMat", kString},
                                                              {"tOrientationTsunami", kTable},
                                                              {"bWhipAlreadyAnimated", kBoolean},
                                                              {"nAnimFrameFlogAction", kNumber},
                                                              {"sDefaultMaterialName", kString},
                                                              {"htCharactersInFlogZone", kHashtable},
                                                              {"nPreviousStateInTsunami", kNumber},
                                                              {"nRagDollTimeBeforeDying", kNumber},
                                                              {"nTsunamiTimeBeforeDying", kNumber},
                                                              {"nCurrentAnimClipLastFrame", kNumber},
                                                              {"nBoltDeathMaterialFrequency", kNumber},
                                                              {"nFirstFrameOpacityStartFading", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(CharacterSupervisorAI)

// [SECTION] Helpers

AIVariable CharacterSupervisorAI::Var(const char* name) {
    return GetVariable(S(name));
}

void CharacterSupervisorAI::Set(const char* name, const AIVariable& value) {
    SetVariable(S(name), value);
}

// [SECTION] Initialisation, reset and presentation

int CharacterSupervisorAI::onInit(int, const AIVariable*) {
    // Expects a fixed child order. Child 0 is a group whose first child is the body. If child 1
    // has children of its own, they are the whip and strap, and child 2 is the flog effect.
    // Otherwise child 1 is itself the static effect, child 2 the comic hit effect and child 3 the
    // flog effect. The variables of the other layout are not set here, which is why later code
    // tests parts for nil.
    const AIVariable self = GetLinkedObject();
    const AIVariable hCharacter = group.getSubObjectAt(group.getSubObjectAt(self, N(0.0f)), N(0.0f));
    Set("hCharacter", hCharacter);
    const AIVariable whip = group.getSubObjectAt(self, N(1.0f));
    float effect = 2.0f;
    if (group.getSubObjectCount(whip) > N(0.0f)) {
        Set("hWhip", group.getSubObjectAt(whip, N(0.0f)));
        Set("hStrap", group.getSubObjectAt(whip, N(1.0f)));
    } else {
        Set("hStaticFx", whip);
        Set("hComicHitFx", group.getSubObjectAt(self, N(2.0f)));
        effect = 3.0f;
    }
    Set("hFlogFx", group.getSubObjectAt(self, N(effect)));
    if (DebugSwitch("bDebugHideCharacters")) {
        object.setVisible(hCharacter, B(false));
    }
    // Read before anything here overrides the material, so it names the one ResetCharacter must
    // put back after a bolt death.
    Set("sDefaultMaterialName", shape.getMeshSubsetMaterialName(hCharacter, N(0.0f)));
    sensor.setIDAt(self, N(0.0f), korvaConstants::kSensorIDSuperviser);
    sensor.setIDAt(self, N(1.0f), korvaConstants::kSensorIDSupervisorWhipArea);
    // The whip area starts switched off. EnterTransitionClip switches it on and flogging_onLeave
    // switches it off again.
    sensor.setActiveAt(self, N(1.0f), B(false));
    // The whip area: mask 0x0002, category 0x0010.
    for (int bit = 0; bit < kCollisionBits; ++bit) {
        sensor.setMaskBitAt(self, N(1.0f), N(static_cast<float>(bit)), B(bit == 1));
    }
    for (int bit = 0; bit < kCollisionBits; ++bit) {
        sensor.setCategoryBitAt(self, N(1.0f), N(static_cast<float>(bit)), B(bit == 4));
    }
    if (!DebugSwitch("bAnimationDisable")) {
        animation.setIgnoreScaleChannels(hCharacter, B(true));
    }
    return 0;
}

int CharacterSupervisorAI::onReset(int, const AIVariable*) {
    // Leaves the running state as well as resetting the look, so no onLoop of the previous life
    // goes on working on the hidden unit.
    SendStateChange(S("supervisorIdle"));
    ResetCharacter();
    return 0;
}

// Undoes what a death leaves on the model: faded opacity, a replaced material, running animation
// and wet specular. It touches neither nCharacterState nor the launch values; onStart sets those
// again.
void CharacterSupervisorAI::ResetCharacter() {
    const AIVariable hCharacter = Var("hCharacter");
    shape.setMeshOpacity(hCharacter, N(1.0f));
    // Hides the linked object as a whole, not just the body mesh, so whip and effects vanish with
    // it.
    object.setVisible(GetLinkedObject(), B(false));
    // The default material is written back only when Dying_onEnter has replaced it. The flag is
    // cleared at once, so a second reset, such as onReset after Destroy, skips this step.
    if (Var("bHasToResetMaterial").IsTrue()) {
        shape.overrideMeshMaterial(hCharacter, Var("sDefaultMaterialName"));
        Set("bHasToResetMaterial", B(false));
        shape.overrideMeshMaterialEmissive(hCharacter, N(0.0f), N(0.0f), N(0.0f), N(0.0f));
    }
    EnableAnimation(false);
    DryLook(hCharacter);
}

void CharacterSupervisorAI::EnableAnimation(bool bEnable) {
    const AIVariable hCharacter = Var("hCharacter");
    // A body without this controller is left alone, so callers need not test for one themselves.
    if (object.hasController(hCharacter, N(2.0f)).IsTrue()) {
        animation.setEnabled(hCharacter, B(bEnable));
    }
}

// The volume is the stored effects volume times the factor, and nil counts as 1. With a stored
// volume of 0.5 and a factor of 0.4 the sound plays at 0.2.
void CharacterSupervisorAI::PlaySound(const AIVariable& nSound, const AIVariable& bLoop,
                                      const AIVariable& nVolumeFactor) {
    const float factor = IsNil(nVolumeFactor) ? 1.0f : nVolumeFactor.ToNumber();
    sound.play(GetLinkedObject(), nSound, StoredSFXVolume() * factor, bLoop, N(1.0f));
}

// The common end of the fades, onDestroy and onAutoDestroy. The event goes to the CharacterAI
// model on the same object, not to this model's own onDestroy handler. After it, the look is reset
// and the unit parks in supervisorIdle, so the object can be launched again by onStart.
void CharacterSupervisorAI::Destroy() {
    const AIVariable self = GetLinkedObject();
    object.sendEvent(self, S("CharacterAI"), S("onDestroy"));
    ResetCharacter();
    SendStateChange(S("supervisorIdle"));
}

// [SECTION] Death, fade-out and removal

int CharacterSupervisorAI::Dying_onEnter() {
    const AIVariable hCharacter = Var("hCharacter");
    if (DebugSwitch("bAnimationDisable")) {
        // Without animation there is no clip to measure the fade against, so a start time and a
        // made-up clip of 90 frames, fading from frame 45, take its place.
        Set("nStartFadingTime", Now());
        Set("nCurrentAnimClipLastFrame", N(90.0f));
        Set("nFirstFrameOpacityStartFading", N(45.0f));
    } else {
        const float last = animation.getClipKeyFrameRangeMax(hCharacter, Var("nCurrentClipIndex")).ToNumber();
        Set("nCurrentAnimClipLastFrame", N(last));
        // Counted back from the clip's own last keyframe: clips need not
        // start at 0.
        Set("nFirstFrameOpacityStartFading", N(std::floor(last - Var("nTimeToFade").ToNumber() * 60.0f)));
    }
    if (Var("nCurrentClipIndex") == korvaConstants::kPowerBolt) {
        shape.overrideMeshMaterial(hCharacter, Var("sWorkmanEletrifyMat"));
        // Tells ResetCharacter that the material was replaced. Without the flag the unit would
        // return from the pool still wearing the bolt material.
        Set("bHasToResetMaterial", B(true));
    }
    Set("nCharacterState", N(0.0f));
    PlaySound(N(2.0f), B(false), OVXX::kNil);
    return 0;
}

int CharacterSupervisorAI::Dying_onLoop() {
    AIVariable opacity;
    // A true result ends the death: Destroy then requests supervisorIdle, which also stops this
    // loop.
    if (StepDeathFade(*this, korvaConstants::kPowerBolt.ToNumber(), kBoltFlickerFactor, &opacity)) {
        Destroy();
    }
    return 0;
}

int CharacterSupervisorAI::ragdollDying_onEnter() {
    // Taken on entry, so the fade is timed from the start of this state and not from the hit,
    // which came a ragdoll delay earlier.
    Set("nDyingTime", Now());
    return 0;
}

int CharacterSupervisorAI::ragdollDying_onLoop() {
    AIVariable opacity;
    if (StepRagdollFade(*this, &opacity)) {
        Destroy();
    }
    return 0;
}

int CharacterSupervisorAI::onAutoDestroy(int, const AIVariable*) {
    Destroy();
    return 0;
}

// (nLaunch) Posted as the ragdoll falls: ignored when the unit has been
// taken back and launched again since (the continue's clear-out, the
// restart), so the new walk does not fall dead.
int CharacterSupervisorAI::onRagdollDying(int count, const AIVariable* arguments) {
    RagdollFallPosted(*this, count, arguments);
    return 0;
}

int CharacterSupervisorAI::onDestroy(int, const AIVariable*) {
    Destroy();
    return 0;
}

// Pool and pass-through states with nothing to do.

int CharacterSupervisorAI::supervisorIdle_onEnter() {
    return 0;
}

int CharacterSupervisorAI::supervisorIdle_onLoop() {
    return 0;
}

int CharacterSupervisorAI::supervisorIdle_onLeave() {
    return 0;
}

int CharacterSupervisorAI::supervisorWalking_onLoop() {
    return 0;
}

int CharacterSupervisorAI::supervisorWalking_onLeave() {
    return 0;
}

int CharacterSupervisorAI::resistWalking_onLoop() {
    return 0;
}

int CharacterSupervisorAI::resistWalking_onLeave() {
    return 0;
}

int CharacterSupervisorAI::toFlogging_onLeave() {
    return 0;
}

int CharacterSupervisorAI::toTsunamiResist_onLeave() {
    return 0;
}

int CharacterSupervisorAI::tsunamiDying_onLeave() {
    return 0;
}

int CharacterSupervisorAI::Dying_onLeave() {
    return 0;
}

int CharacterSupervisorAI::ragdollDying_onLeave() {
    return 0;
}

int CharacterSupervisorAI::toDefeat_onLeave() {
    return 0;
}

int CharacterSupervisorAI::toVictory_onLeave() {
    return 0;
}

// [SECTION] Playback, hits and freezing

void CharacterSupervisorAI::applyAnimationSpeed(const AIVariable& nFactor) {
    if (DebugSwitch("bAnimationDisable")) {
        return;
    }
    SetLayerSpeed(Var("hCharacter"), nFactor);
    for (const char* part : {"hWhip", "hStrap"}) {
        const AIVariable hPart = Var(part);
        if (!IsNil(hPart)) {
            SetLayerSpeed(hPart, nFactor);
        }
    }
}

// Starts the same clip index on body, whip and strap, so the three need matching clip numbers. It
// does not store nCurrentClipIndex; callers do that. Mode 2 is passed for looped clips and mode 0
// for clips whose end an onLoop waits for.
void CharacterSupervisorAI::playClip(const AIVariable& nClipIndex, const AIVariable& nPlaybackMode) {
    if (DebugSwitch("bAnimationDisable")) {
        return;
    }
    PlayOnLayer(Var("hCharacter"), nClipIndex, nPlaybackMode, true);
    for (const char* part : {"hWhip", "hStrap"}) {
        const AIVariable hPart = Var(part);
        if (!IsNil(hPart)) {
            PlayOnLayer(hPart, nClipIndex, nPlaybackMode, true);
        }
    }
}

// Lets whip and strap fall by themselves when the body becomes a ragdoll. The flag is set before
// the fall so that a later onHit does not start it a second time; with animation disabled the
// method returns before the flag is touched.
void CharacterSupervisorAI::animateSecondaryObject() {
    if (DebugSwitch("bAnimationDisable")) {
        return;
    }
    Set("bWhipAlreadyAnimated", B(true));
    for (const char* part : {"hWhip", "hStrap"}) {
        const AIVariable hPart = Var(part);
        if (!IsNil(hPart)) {
            StartFall(hPart, 3.0f, false);
        }
    }
}

// Firewall, blizzard, crush and bolt have a death clip and go to Dying. Any other power takes the
// ragdoll way: animation off, state parked, and a delayed onRagdollDying to finish the job.
int CharacterSupervisorAI::onHit(int count, const AIVariable* arguments) {
    const AIVariable nPower = Arg(count, arguments, 0);
    // -1 stands for no death clip. It must be written first, because the field still holds the
    // index of the clip played before the hit.
    Set("nCurrentClipIndex", N(-1.0f));
    // Code 4 makes onFrozen, onDefeat, onVictory, onExitTsunami and the resistance handlers return
    // early, so they cannot pull a struck unit out of its death.
    Set("nCharacterState", N(4.0f));
    if (nPower == korvaConstants::kPowerFirewall) {
        Set("nCurrentClipIndex", N(6.0f));
    } else if (nPower == korvaConstants::kPowerBlizzard) {
        Set("nCurrentClipIndex", N(5.0f));
    } else if (nPower == korvaConstants::kPowerCrush) {
        Set("nCurrentClipIndex", N(3.0f));
    } else if (nPower == korvaConstants::kPowerBolt) {
        Set("nCurrentClipIndex", N(4.0f));
    }
    const AIVariable nClip = Var("nCurrentClipIndex");
    if (!(nClip == -1.0f)) {
        // A unit hit while frozen has speed 0, and a flogging one a scaled speed; without this the
        // death clip would stand still or run at the wrong pace.
        applyAnimationSpeed(N(1.0f));
        playClip(nClip, N(0.0f));
        SendStateChange(S("Dying"));
        return 0;
    }
    EnableAnimation(false);
    SendStateChange(S("supervisorIdle"));
    // The current launch travels with the delayed event, so onRagdollDying can tell whether the
    // unit has been launched again in the meantime.
    PostEvent(RagdollDelay(*this), S("onRagdollDying"), CurrentLaunch(GetLinkedObject()));
    // The fall may already have been started through onRagdollAnimateSecondaryObject; starting it
    // again would restart whip and strap in mid-fall.
    if (!Var("bWhipAlreadyAnimated").IsTrue()) {
        animateSecondaryObject();
    }
    return 0;
}

int CharacterSupervisorAI::onRagdollAnimateSecondaryObject(int, const AIVariable*) {
    animateSecondaryObject();
    return 0;
}

int CharacterSupervisorAI::onFrozen(int, const AIVariable*) {
    // A struck unit goes on with its death; stopping its clip here would keep it from reaching the
    // end.
    if (Var("nCharacterState") == 4.0f) {
        return 0;
    }
    applyAnimationSpeed(N(0.0f));
    return 0;
}

// [SECTION] Other states and handlers

int CharacterSupervisorAI::supervisorWalking_onEnter() {
    Set("nCurrentClipIndex", N(0.0f));
    playClip(N(0.0f), N(2.0f));
    applyAnimationSpeed(Var("nWalkingAnimSpeed"));
    return 0;
}

// The same walk with clip 16, used while a power resistance is active. ReturnToWalking chooses
// between the two by nPowerResistanceId.
int CharacterSupervisorAI::resistWalking_onEnter() {
    Set("nCurrentClipIndex", N(16.0f));
    playClip(N(16.0f), N(2.0f));
    applyAnimationSpeed(Var("nWalkingAnimSpeed"));
    return 0;
}

int CharacterSupervisorAI::toFlogging_onEnter() {
    EnterTransitionClip(1.0f);
    return 0;
}

// Waits for the end of clip 1, then starts flogging. Without animation the key frame is worked out
// from elapsed time: after 0.5 s it is 30, below the 60 set by EnterTransitionClip, and after 1 s
// it reaches 60 and the state changes. A frame time that is not finite counts as 0.
int CharacterSupervisorAI::toFlogging_onLoop() {
    AIVariable k;
    if (DebugSwitch("bAnimationDisable")) {
        const AIVariable dt = OVXX::application.getLastFrameTime();
        const float t = Var("nFlogTime").ToNumber() + (IsFiniteNumber(dt) ? dt.GetNumber() : 0.0f);
        Set("nFlogTime", N(t));
        k = N(t * 60.0f);
    } else {
        k = animation.getPlaybackKeyFrame(Var("hCharacter"), N(0.0f));
    }
    // Reaching the last key frame exactly counts as finished, as a clip played once may stop there
    // and go no further.
    if (!(k < Var("nCurrentAnimClipLastFrame"))) {
        SendStateChange(S("flogging"));
    }
    return 0;
}

// One turn of the looped clip lasts nFlogCooldown; the strike falls at
// nAnimFlogRatio of it. The playback starts at the clip's first key frame;
// a cooldown that is not a positive number (one error) or an empty clip
// plays at normal speed.
int CharacterSupervisorAI::flogging_onEnter() {
    Set("nCurrentClipIndex", N(2.0f));
    if (DebugSwitch("bAnimationDisable")) {
        Set("nFlogTime", N(0.0f));
        object.setVisible(Var("hStaticFx"), B(true));
    } else {
        const AIVariable hCharacter = Var("hCharacter");
        const AIVariable max = animation.getClipKeyFrameRangeMax(hCharacter, N(2.0f));
        const AIVariable min = animation.getClipKeyFrameRangeMin(hCharacter, N(2.0f));
        const float length = max.ToNumber() - min.ToNumber();
        Set("nCurrentAnimClipLastFrame", max);
        playClip(N(2.0f), N(2.0f));
        // bHasFlogged starts false, so a playback position left beyond the strike frame would make
        // flogging_onLoop strike at once.
        animation.setPlaybackKeyFrame(hCharacter, N(0.0f), min);
        const AIVariable cooldown = Var("nFlogCooldown");
        float factor = 1.0f;
        if (!IsFiniteNumber(cooldown) || !(cooldown.GetNumber() > 0.0f)) {
            OVXX::log.error(
                S("[CHARACTER] CharacterSupervisorAI.flogging: nFlogCooldown is not a positive number, "
                  "the clip plays at normal speed"));
        } else if (length > 0.0f && std::isfinite(length)) {
            // Key frames are counted at 60 per second. A clip from frame 10 to 70 has a length of
            // 60, or 1 s; with a cooldown of 2 s the factor is 0.5, which stretches one turn to 2
            // s.
            factor = (length / 60.0f) / cooldown.GetNumber();
        }
        applyAnimationSpeed(N(factor));
        // The clip's first frame is added because playback reports absolute key frames. For frames
        // 10 to 70 and a ratio of 0.4 the strike frame is 60 * 0.4 + 10 = 34.
        Set("nAnimFrameFlogAction", N(length * Var("nAnimFlogRatio").ToNumber() + min.ToNumber()));
    }
    Set("bHasFlogged", B(false));
    // This is the swing of the first cycle; flogging_onLoop plays it for the cycles that follow.
    PlaySound(N(0.0f), B(false), Var("nWhipVolume"));
    return 0;
}

// The raised whip (clip 1) and the recoveries from the wave (clip 11): code
// 2 and the whip area on, also on the way back to walking; one second of
// frame time without animation.
void CharacterSupervisorAI::EnterTransitionClip(float clip) {
    Set("nCharacterState", N(2.0f));
    // Flogging leaves a scaled speed and a freeze leaves 0, so the speed goes back to 1 before the
    // clip is timed.
    applyAnimationSpeed(N(1.0f));
    Set("nCurrentClipIndex", N(clip));
    if (DebugSwitch("bAnimationDisable")) {
        Set("nCurrentAnimClipLastFrame", N(60.0f));
        Set("nFlogTime", N(0.0f));
    } else {
        Set("nCurrentAnimClipLastFrame", animation.getClipKeyFrameRangeMax(Var("hCharacter"), N(clip)));
        playClip(N(clip), N(0.0f));
    }
    // Switched on after code 2 is set, since InWhipArea turns down contacts under any other code.
    // Workers met during the transition clip are thus already in the zone at the first stroke.
    sensor.setActiveAt(GetLinkedObject(), N(1.0f), B(true));
}

// A stroke per cycle of the flogging clip (two at once per cycle of
// nFlogCooldown with animation disabled), the whip swung as a cycle starts.
int CharacterSupervisorAI::flogging_onLoop() {
    const bool flogged = Var("bHasFlogged").IsTrue();
    if (!DebugSwitch("bAnimationDisable")) {
        const AIVariable k = animation.getPlaybackKeyFrame(Var("hCharacter"), N(0.0f));
        const AIVariable action = Var("nAnimFrameFlogAction");
        if (!flogged && k > action) {
            Flog();
            Set("bHasFlogged", B(true));
        } else if (flogged && k < action) {
            PlaySound(N(0.0f), B(false), Var("nWhipVolume"));
            Set("bHasFlogged", B(false));
        }
        return 0;
    }
    const float cooldown = FlogCooldown();
    const AIVariable dt = OVXX::application.getLastFrameTime();
    float t = Var("nFlogTime").ToNumber() + (IsFiniteNumber(dt) ? dt.GetNumber() : 0.0f);
    // A sum that is not finite would stay so in later frames and stop the cycle for good, so the
    // clock starts again from 0.
    if (!std::isfinite(t)) {
        t = 0.0f;
    }
    if (!flogged && t > cooldown * Var("nAnimFlogRatio").ToNumber()) {
        // The second call draws from what the first has left. With a single worker in the zone,
        // the first stroke hits and the second finds nobody.
        Flog();
        Flog();
        Set("bHasFlogged", B(true));
    }
    if (t > cooldown) {
        // The excess is kept so that the rhythm does not drift: with a cooldown of 2 s, a time of
        // 2.03 carries 0.03 into the next cycle.
        t -= cooldown;
        PlaySound(N(0.0f), B(false), Var("nWhipVolume"));
        Set("bHasFlogged", B(false));
    }
    Set("nFlogTime", N(t));
    return 0;
}

int CharacterSupervisorAI::flogging_onLeave() {
    // Closes what EnterTransitionClip opened, so a supervisor that has stopped flogging gathers no
    // new workers.
    sensor.setActiveAt(GetLinkedObject(), N(1.0f), B(false));
    if (DebugSwitch("bAnimationDisable")) {
        object.setVisible(Var("hStaticFx"), B(false));
    }
    return 0;
}

// Plays clip 7 once as the wave arrives. Unlike EnterTransitionClip it changes neither
// nCharacterState nor the whip area.
int CharacterSupervisorAI::toTsunamiResist_onEnter() {
    applyAnimationSpeed(N(1.0f));
    Set("nCurrentClipIndex", N(7.0f));
    if (DebugSwitch("bAnimationDisable")) {
        Set("nCurrentAnimClipLastFrame", N(60.0f));
        return 0;
    }
    playClip(N(7.0f), N(0.0f));
    Set("nCurrentAnimClipLastFrame", animation.getClipKeyFrameRangeMax(Var("hCharacter"), N(7.0f)));
    return 0;
}

// After clip 7 it loops clip 8 and moves to supervisorIdle, whose empty methods leave the loop
// running until onExitTsunami. With animation disabled there is nothing to wait for and the change
// comes on the first pass.
int CharacterSupervisorAI::toTsunamiResist_onLoop() {
    if (!DebugSwitch("bAnimationDisable") &&
        animation.getPlaybackKeyFrame(Var("hCharacter"), N(0.0f)) < Var("nCurrentAnimClipLastFrame")) {
        return 0;
    }
    Set("nCurrentClipIndex", N(8.0f));
    playClip(N(8.0f), N(2.0f));
    SendStateChange(S("supervisorIdle"));
    return 0;
}

int CharacterSupervisorAI::fromTsunamiToWalking_onEnter() {
    EnterTransitionClip(11.0f);
    return 0;
}

int CharacterSupervisorAI::fromTsunamiToWalking_onLoop() {
    // The CharacterAI model is told to move before the state change, so the walking clip goes with
    // real movement along the path.
    if (StepTsunamiRecovery(*this)) {
        object.sendEvent(GetLinkedObject(), S("CharacterAI"), S("onStartWalking"));
        SendStateChange(S("supervisorWalking"));
    }
    return 0;
}

int CharacterSupervisorAI::fromTsunamiToWalking_onLeave() {
    return 0;
}

int CharacterSupervisorAI::fromTsunamiToFlogging_onEnter() {
    EnterTransitionClip(11.0f);
    return 0;
}

int CharacterSupervisorAI::fromTsunamiToFlogging_onLoop() {
    // No event to CharacterAI here: the supervisor already stood at its flogging place and stays
    // there. The flogging entry then rescales the speed that clip 11 played at.
    if (StepTsunamiRecovery(*this)) {
        SendStateChange(S("flogging"));
    }
    return 0;
}

int CharacterSupervisorAI::fromTsunamiToFlogging_onLeave() {
    return 0;
}

int CharacterSupervisorAI::tsunamiDying_onEnter() {
    return 0;
}

int CharacterSupervisorAI::tsunamiDying_onLoop() {
    return 0;
}

int CharacterSupervisorAI::toDefeat_onEnter() {
    EnterEndOfGameClip(15.0f);
    return 0;
}

int CharacterSupervisorAI::toDefeat_onLoop() {
    // Defeat plays clip 15 once and then loops clip 13 at the speed already set; victory goes from
    // clip 14 to clip 12.
    LoopEndOfGameClip(13.0f, false);
    return 0;
}

int CharacterSupervisorAI::toVictory_onEnter() {
    EnterEndOfGameClip(14.0f);
    return 0;
}

int CharacterSupervisorAI::toVictory_onLoop() {
    LoopEndOfGameClip(12.0f, true);
    return 0;
}

// Whip and strap follow the body.
void CharacterSupervisorAI::EnterEndOfGameClip(float clip) {
    applyAnimationSpeed(N(1.0f));
    Set("nCurrentClipIndex", N(clip));
    if (!DebugSwitch("bAnimationDisable")) {
        Set("nCurrentAnimClipLastFrame", animation.getClipKeyFrameRangeMax(Var("hCharacter"), N(clip)));
        playClip(N(clip), N(0.0f));
    }
    // With code 0 the unit is no longer taken for walking or flogging, so a thaw does not send it
    // off again and InWhipArea refuses workers.
    Set("nCharacterState", N(0.0f));
}

// Once the first clip has reached its last key frame: the loop, at a
// random speed in victory only.
void CharacterSupervisorAI::LoopEndOfGameClip(float loop, bool randomSpeed) {
    if (!DebugSwitch("bAnimationDisable") &&
        animation.getPlaybackKeyFrame(Var("hCharacter"), N(0.0f)) < Var("nCurrentAnimClipLastFrame")) {
        return;
    }
    Set("nCurrentClipIndex", N(loop));
    if (randomSpeed) {
        // A factor between 0.8 and 1.2 lets several cheering supervisors drift out of step with
        // each other.
        applyAnimationSpeed(math.random(N(0.8f), N(1.2f)));
    }
    playClip(N(loop), N(2.0f));
    SendStateChange(S("supervisorIdle"));
}

int CharacterSupervisorAI::onChangeMaterial(int count, const AIVariable* arguments) {
    ChangeMaterial(*this, Arg(count, arguments, 0));
    return 0;
}

// (bCutSceneOn) A supervisor carries no priest model, so the priests'
// idle test never passes: cut-scenes change nothing.
int CharacterSupervisorAI::onCutScene(int, const AIVariable*) {
    return 0;
}

int CharacterSupervisorAI::onDefeat(int, const AIVariable*) {
    // A struck unit is dying and must not be switched to the end-of-game clips; onVictory has the
    // same guard.
    if (Var("nCharacterState") == 4.0f) {
        return 0;
    }
    EndOfGame(*this, false, true);
    return 0;
}

// A supervisor frozen while it walked or waited in its queue walks on at
// the thaw, as at the queue's restart: the queue asks nothing more of a
// unit it sees walking again, so one left waiting would stand for good,
// and every unit behind it too. Flogging or held by its wave, it stays.
int CharacterSupervisorAI::onEndFrozen(int, const AIVariable*) {
    // The freeze set the speed to 0. Code 1 goes back through ReturnToWalking, which picks the
    // plain or the resisting walk, and CharacterAI is told to move again.
    if (Var("nCharacterState") == 1.0f) {
        ReturnToWalking();
        object.sendEvent(GetLinkedObject(), S("CharacterAI"), S("onStartWalking"));
    }
    return 0;
}

// At its path's end the supervisor leaves its path queue, as every unit
// that leaves its path does, and flogs there: the units behind it walk on
// through the whip area instead of standing in it for good.
int CharacterSupervisorAI::onEndPath(int, const AIVariable*) {
    const AIVariable self = GetLinkedObject();
    // The path is held by the CharacterAI model on the same object, so it is read from there, and
    // the supervisor passes itself as the unit to take off the queue.
    object.sendEvent(object.getAIVariable(self, S("CharacterAI"), S("hCurrentPath")), S("PathQueueManagerAI"),
                     S("onUnregisterCharacter"), self);
    SendStateChange(S("toFlogging"));
    return 0;
}

// The entry rotation is kept for the recovery after the wave.
int CharacterSupervisorAI::onEnterTsunami(int, const AIVariable*) {
    if (EnterTsunami(*this, 4.0f, 3.0f)) {
        const OVXX::AIResults<3> r = object.getRotation(GetLinkedObject(), N(0.0f));
        // Entries 0 to 2 of the table hold the rotation on entering the wave; onExitTsunami fills
        // 3 to 5 with the rotation at release, so the two ranges must not overlap.
        OVXX::table.setRangeAt(Var("tOrientationTsunami"), N(0.0f), r[0], r[1], r[2]);
    }
    return 0;
}

// The release rotation kept; walking or flogging again after a recovery,
// any other saved code stays where it is.
int CharacterSupervisorAI::onExitTsunami(int, const AIVariable*) {
    if (Var("nCharacterState") == 4.0f) {
        return 0;
    }
    const OVXX::AIResults<3> r = object.getRotation(GetLinkedObject(), N(0.0f));
    OVXX::table.setRangeAt(Var("tOrientationTsunami"), N(3.0f), r[0], r[1], r[2]);
    // Only 1 and 2 lead to a recovery. A supervisor that walked before the wave recovers into
    // walking, and one in its whip phase recovers into flogging.
    const AIVariable previous = Var("nPreviousStateInTsunami");
    if (previous == 1.0f) {
        SendStateChange(S("fromTsunamiToWalking"));
    } else if (previous == 2.0f) {
        SendStateChange(S("fromTsunamiToFlogging"));
    }
    return 0;
}

// Ignored for codes 2, 3 and 4, or when the power id is not accepted. Otherwise the id is stored,
// and a walking supervisor also changes to the resisting walk.
int CharacterSupervisorAI::onPlayResistAnim(int count, const AIVariable* arguments) {
    const AIVariable nPowerId = Arg(count, arguments, 0);
    const AIVariable code = Var("nCharacterState");
    if (code == 4.0f || code == 2.0f || code == 3.0f || !AcceptPowerId(kModel, "onPlayResistAnim", nPowerId)) {
        return 0;
    }
    Set("nPowerResistanceId", nPowerId);
    if (code == 1.0f) {
        SendStateChange(S("resistWalking"));
    }
    StartResistance(*this, nPowerId, Arg(count, arguments, 1));
    return 0;
}

// The queue's restart: the supervisor has no waiting clip, so it stands in
// its walking state while it waits; going back to that state runs no
// onEnter, so the walk itself is started again here. Without it the
// supervisor would stand for good, and every unit behind it too.
int CharacterSupervisorAI::onResumeWalking(int, const AIVariable*) {
    const AIVariable code = Var("nCharacterState");
    if (code == 4.0f || code == 2.0f) {
        return 0;
    }
    // Walking now would move a frozen unit. Writing code 1 alone leaves the start to onEndFrozen,
    // which acts on exactly that code at the thaw.
    if (CharacterFrozen(*this)) {
        Set("nCharacterState", N(1.0f));
        return 0;
    }
    ReturnToWalking();
    object.sendEvent(GetLinkedObject(), S("CharacterAI"), S("onStartWalking"));
    return 0;
}

// (nSensorID, hTarget, nTargetSensorID) A worker in the whip area while
// flogging joins the zone.
int CharacterSupervisorAI::onSensorCollisionBegin(int count, const AIVariable* arguments) {
    if (!InWhipArea(count, arguments)) {
        return 0;
    }
    const AIVariable zone = Var("htCharactersInFlogZone");
    const AIVariable key = object.getIDString(Arg(count, arguments, 1));
    // The same worker can report contact more than once; testing the key keeps it in the zone a
    // single time, so it gets no extra chance in Flog's draw.
    if (!OVXX::hashtable.contains(zone, key).IsTrue()) {
        OVXX::hashtable.add(zone, key, Arg(count, arguments, 1));
    }
    return 0;
}

int CharacterSupervisorAI::onSensorCollisionEnd(int count, const AIVariable* arguments) {
    if (!InWhipArea(count, arguments)) {
        return 0;
    }
    const AIVariable zone = Var("htCharactersInFlogZone");
    const AIVariable key = object.getIDString(Arg(count, arguments, 1));
    // The worker may be gone from the zone already, removed by Flog after a stroke or by
    // PurgeFlogZone, so its key is looked up first.
    if (OVXX::hashtable.contains(zone, key).IsTrue()) {
        OVXX::hashtable.remove(zone, key);
    }
    return 0;
}

int CharacterSupervisorAI::onSetWalkingSpeed(int count, const AIVariable* arguments) {
    // The value is stored before the second test is made, so a speed sent while the unit is not
    // walking is kept for the next walking entry.
    if (StoreWalkingSpeed(*this, kModel, Arg(count, arguments, 0), AIVariable()) && WalkingSpeedApplies(*this)) {
        applyAnimationSpeed(Var("nWalkingAnimSpeed"));
    }
    return 0;
}

// Launches a unit, fresh or back from the pool. Argument 0 is the flog cooldown in seconds, stored
// unchecked because flogging_onEnter and FlogCooldown deal with unusable values; argument 1 is the
// ratio sent to a flogged worker.
int CharacterSupervisorAI::onStart(int count, const AIVariable* arguments) {
    Set("nWalkingAnimSpeed", N(1.0f));
    applyAnimationSpeed(N(1.0f));
    Set("nCharacterState", N(0.0f));
    Set("nGameState", N(0.0f));
    Set("nPowerResistanceId", N(-1.0f));
    Set("nFlogCooldown", Arg(count, arguments, 0));
    Set("nSpeedIncreaseRatio", Arg(count, arguments, 1));
    // Lets whip and strap fall again in this life; left true from the last one, onHit would skip
    // the fall.
    Set("bWhipAlreadyAnimated", B(false));
    // ResetCharacter and the ragdoll branch of onHit switch animation off, so each launch has to
    // switch it back on, unless the debug switch forbids it.
    EnableAnimation(!DebugSwitch("bAnimationDisable"));
    // No resistance at start: the walking entry.
    Set("nCharacterState", N(1.0f));
    SendStateChange(S("supervisorWalking"));
    return 0;
}

int CharacterSupervisorAI::onStartWet(int, const AIVariable*) {
    WetLook(Var("hCharacter"), Var("tWetColor"), false);
    return 0;
}

// No guard: the unit stands still on its key frames whatever it does.
int CharacterSupervisorAI::onStopAnim(int, const AIVariable*) {
    applyAnimationSpeed(N(0.0f));
    return 0;
}

int CharacterSupervisorAI::onStopResistAnim(int, const AIVariable*) {
    // Cleared before the guard on purpose of order: if the resistance ends while the unit is
    // frozen, the handler returns below, but at the thaw ReturnToWalking finds -1 and picks
    // supervisorWalking instead of resistWalking.
    Set("nPowerResistanceId", N(-1.0f));
    const AIVariable code = Var("nCharacterState");
    if (code == 4.0f || code == 2.0f || code == 3.0f || CharacterFrozen(*this)) {
        return 0;
    }
    if (code == 1.0f) {
        ReturnToWalking();
    }
    return 0;
}

int CharacterSupervisorAI::onStopWet(int, const AIVariable*) {
    DryLook(Var("hCharacter"));
    return 0;
}

int CharacterSupervisorAI::onVictory(int, const AIVariable*) {
    if (Var("nCharacterState") == 4.0f) {
        return 0;
    }
    EndOfGame(*this, true, true);
    return 0;
}

// Sets code 1 and picks the walk from nPowerResistanceId: -1 means no resistance and gives
// supervisorWalking, any other id gives resistWalking. Callers that also need the unit to move
// send onStartWalking to CharacterAI themselves.
void CharacterSupervisorAI::ReturnToWalking() {
    Set("nCharacterState", N(1.0f));
    SendStateChange(S(Var("nPowerResistanceId") == -1.0f ? "supervisorWalking" : "resistWalking"));
}

// True when the supervisor is in its whip phase, the event comes from its own whip sensor, and the
// other side is a worker's sensor. The first test keeps contacts out of the zone while it walks,
// is held or is dying.
bool CharacterSupervisorAI::InWhipArea(int count, const AIVariable* arguments) {
    return Var("nCharacterState") == 2.0f && Arg(count, arguments, 0) == korvaConstants::kSensorIDSupervisorWhipArea &&
           Arg(count, arguments, 2) == korvaConstants::kSensorIDWorker;
}

// Used by the loop without animation, where a cooldown of 0 would mean a stroke on nearly every
// frame; 0.1 s stands in for unusable values. The warning flag is static, so one message covers
// all supervisors instead of one per frame.
float CharacterSupervisorAI::FlogCooldown() {
    const AIVariable cooldown = Var("nFlogCooldown");
    if (IsFiniteNumber(cooldown) && cooldown.GetNumber() > 0.0f) {
        return cooldown.GetNumber();
    }
    static bool warned = false;
    if (!warned) {
        warned = true;
        OVXX::log.warning(S("[CHARACTER] CharacterSupervisorAI: nFlogCooldown is not a positive number, 0.1 s used"));
    }
    return kMinimumFlogCooldown;
}

// One stroke hits at most one worker, drawn at random from the zone. With nobody to hit it plays
// sound 3 and starts no effects; otherwise the effects and sound 1 go with the hit.
void CharacterSupervisorAI::Flog() {
    // Purging comes before counting, so the draw is made among workers that can still be driven
    // on.
    PurgeFlogZone();
    const AIVariable zone = Var("htCharactersInFlogZone");
    const float n = OVXX::hashtable.getSize(zone).ToNumber();
    if (!(n > 0.0f)) {
        PlaySound(N(3.0f), B(false), AIVariable());
        return;
    }
    for (const char* fx : {"hFlogFx", "hComicHitFx"}) {
        const AIVariable h = Var(fx);
        if (!IsNil(h)) {
            // Emitters still running from the last stroke are stopped first, so the burst starts
            // anew with this one.
            sfx.stopAllParticleEmitters(h);
            sfx.startAllParticleEmitters(h);
        }
    }
    // The small subtraction keeps the upper bound itself out of the draw. With three workers the
    // value lies between 0 and 2.999999, and floor gives 0, 1 or 2.
    const AIVariable index = math.floor(math.random(N(0.0f), N(n - 0.000001f)));
    const AIVariable key = OVXX::hashtable.getKeyAt(zone, index);
    const AIVariable unit = OVXX::hashtable.get(zone, key);
    object.sendEvent(unit, S("CharacterAI"), S("onBerserkerMode"), Var("nSpeedIncreaseRatio"));
    // Taken out at once, so the next stroke goes to another worker; the key was fetched before
    // because indices can shift after a removal.
    OVXX::hashtable.remove(zone, key);
    PlaySound(N(1.0f), B(false), AIVariable());
}

// Drops workers whose CharacterAI reports bConstruct or bBerserkerMode. After a removal the index
// stays put, because the following entry may have moved into the freed place.
void CharacterSupervisorAI::PurgeFlogZone() {
    const AIVariable zone = Var("htCharactersInFlogZone");
    const float size = OVXX::hashtable.getSize(zone).ToNumber();
    float at = 0.0f;
    while (at < size) {
        const AIVariable unit = OVXX::hashtable.getAt(zone, N(at));
        // The size is read once, before any removal, so the last indices can be left without a
        // unit. Of three entries with one removed, index 2 is empty; stepping past it lets the
        // loop end.
        if (IsNil(unit)) {
            at += 1.0f;
            continue;
        }
        if (object.getAIVariable(unit, S("CharacterAI"), S("bConstruct")).IsTrue() ||
            object.getAIVariable(unit, S("CharacterAI"), S("bBerserkerMode")).IsTrue()) {
            OVXX::hashtable.remove(zone, OVXX::hashtable.getKeyAt(zone, N(at)));
        } else {
            at += 1.0f;
        }
    }
}
