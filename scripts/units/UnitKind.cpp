/*
 * Shared steps for several unit models, each working on the AIModel or object handle passed in and
 * keeping its state in the model's named AI variables. Most of the animated states come as an
 * enter step, which stores nCurrentClipIndex and nCurrentAnimClipLastFrame, and a loop step, which
 * compares the playback key frame with that last frame and then moves on. The enter step therefore
 * has to run first. For the priests, nCharacterState selects the transition clip and
 * nPowerResistanceId, -1 when no resistance is active, selects between plain and resisting states.
 * With the bAnimationDisable debug switch on, clips are skipped, and fades and recovery are timed
 * from the clock or the frame time at 60 key frames a second.
 */
#include "units/UnitKind.h"

#include "ModelHelpers.h"

#include <cmath>
#include <cstdio>
#include <string>

using OVXX::AIVariable;
using OVXX::B;
using OVXX::N;
using OVXX::S;

namespace unit_kind {

// The session dictionary is looked up on each call, so a switch changed during play takes effect
// at the next step that asks for it.
bool DebugSwitch(const char* name) {
    const AIVariable debug = peltoSave::getSessionDictionary(S("DebugConfiguration"));
    return peltoSave::getSessionBool(debug, S(name)).IsTrue();
}

// StepDeathFade and StepRagdollFade measure against this clock, so the start times they read,
// nStartFadingTime and nDyingTime, have to be stamped with it too. GameNow passes other flags and
// must not be mixed in.
AIVariable Now() {
    return korvaGame::getElapsedInGameTime(B(true), B(true));
}

// Anything but a stored number, nil included, falls back to full volume 1, so a sound can still be
// played before the configuration holds a value.
AIVariable StoredSFXVolume() {
    const AIVariable v =
        peltoSave::getStoredNumber(peltoSave::getStoredDictionary(S("Configuration")), S("nVolumeSFX"));
    if (v.type == AIVariable::kTypeNumber) {
        return v;
    }
    // The flag is static, so the warning appears once per run for all units together, not once per
    // unit or per sound.
    static bool warned = false;
    if (!warned) {
        warned = true;
        OVXX::log.warning(S("[CHARACTER] unit sounds: no stored nVolumeSFX, playing at 1"));
    }
    return N(1.0f);
}

// The ratio is not clamped: 3 elapsed over a span of 2 gives 1.5, and StepRagdollFade relies on
// values above 1 to detect the end. The negated test also catches a NaN span, which like zero,
// negative or infinite counts as already over.
float FadeRatio(float elapsed, float span) {
    if (!(span > 0.0f) || !std::isfinite(span)) {
        return 1.0f;
    }
    return elapsed / span;
}

// The opacity falls as the square of what is left: a ratio of 0 gives 1, 0.5 gives 0.25 and 1
// gives 0. The clamp keeps ratios past either end in range, and a ratio that is not finite hides
// the unit fully.
float FadeOpacity(float r) {
    const float c = std::isfinite(r) ? std::fmin(std::fmax(r, 0.0f), 1.0f) : 1.0f;
    return (1.0f - c) * (1.0f - c);
}

// Negative, NaN and infinite delays all become 0, so an event posted with the result goes out
// without waiting instead of getting a meaningless time.
float Delay(float seconds) {
    return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
}

bool IsNil(const AIVariable& value) {
    return value.type == AIVariable::kTypeNil;
}

// Each duration is the clip's last key frame at 60 a second, raised to nMinimum if shorter: a last
// frame of 90 gives 1.5, or 2 when the minimum is 2. ResistOnceDuration looks entries up by the
// loop clip's number as text, so a table meant for it needs keys such as "26".
void AddResistanceDurations(const AIVariable& htDurations, const AIVariable& hCharacter, const ResistanceClip* clips,
                            int count, const AIVariable& nMinimum) {
    for (int i = 0; i < count; ++i) {
        const AIVariable last = OVXX::animation.getClipKeyFrameRangeMax(hCharacter, N(clips[i].clip));
        OVXX::hashtable.add(htDurations, S(clips[i].key), OVXX::math.max(last / 60.0f, nMinimum));
    }
}

// "All" has to stay the last suffix, because withAll works by letting the loop run to 5 instead of
// 4.
void KeepShieldModelsLoaded(const AIVariable& sPrefix, bool withAll) {
    const char* suffixes[] = {"Air", "Fire", "Earth", "Water", "All"};
    for (int i = 0; i < (withAll ? 5 : 4); ++i) {
        const AIVariable alias = AIVariable::Concat(sPrefix, S(suffixes[i]));
        OVXX::application.keepModelLoaded(peltoResource::getResourceName(alias), B(true));
    }
}

// A factor of 1 means 60 key frames a second, the same rate by which the fades and durations here
// convert between frames and seconds.
void SetLayerSpeed(const AIVariable& hObject, const AIVariable& nFactor) {
    OVXX::animation.setPlaybackSpeed(hObject, N(0.0f), N(nFactor.ToNumber() * 60.0f));
}

// Mode 0 goes with clips played once and mode 2 with loops throughout these helpers. Without
// restart the key frame is left alone; with it the layer jumps to the clip's own first key frame,
// which need not be 0.
void PlayOnLayer(const AIVariable& hObject, const AIVariable& nClip, const AIVariable& nMode, bool restart) {
    OVXX::animation.setPlaybackMode(hObject, N(0.0f), nMode);
    OVXX::animation.setCurrentClip(hObject, N(0.0f), nClip);
    if (restart) {
        OVXX::animation.setPlaybackKeyFrame(hObject, N(0.0f), OVXX::animation.getClipKeyFrameRangeMin(hObject, nClip));
    }
}

// With enable false the object's animation switch is left as it is, so the caller must know that
// it is already on. The clip then runs once at normal speed from its first key frame.
void StartFall(const AIVariable& hObject, float clip, bool enable) {
    if (enable) {
        OVXX::animation.setEnabled(hObject, B(true));
    }
    OVXX::animation.setPlaybackSpeed(hObject, N(0.0f), N(60.0f));
    OVXX::animation.setPlaybackMode(hObject, N(0.0f), N(0.0f));
    OVXX::animation.setCurrentClip(hObject, N(0.0f), N(clip));
    OVXX::animation.setPlaybackKeyFrame(hObject, N(0.0f), OVXX::animation.getClipKeyFrameRangeMin(hObject, N(clip)));
}

// Tells by sign on which side of the unit the power lies: the offset from unit to power is
// projected on the unit's Z axis. With the unit at the origin, its axis (0, 0, 1) and the power at
// (3, 0, 4), the result is 4; behind it the value is negative. It grows with distance. A missing
// power gives 0, which favours neither side.
float PowerSide(const AIVariable& hUnit, const AIVariable& hPower) {
    if (hPower.type != AIVariable::kTypeHandle) {
        return 0.0f;
    }
    const OVXX::AIResults<3> power = OVXX::object.getTranslation(hPower, N(0.0f));
    const OVXX::AIResults<3> unit = OVXX::object.getTranslation(hUnit, N(0.0f));
    const OVXX::AIResults<3> axis = OVXX::object.getZAxis(hUnit, 0);
    // A handle alone does not prove that a position came back, so each coordinate is checked
    // before the subtraction.
    for (int i = 0; i < 3; ++i) {
        if (power[i].type != AIVariable::kTypeNumber) {
            return 0.0f;
        }
    }
    const AIVariable dot = OVXX::math.vectorDotProduct(power[0] - unit[0], power[1] - unit[1], power[2] - unit[2],
                                                       axis[0], axis[1], axis[2]);
    return dot.type == AIVariable::kTypeNumber ? dot.ToNumber() : 0.0f;
}

// With ragdolls switched off the wait is a fixed 1; otherwise the model's own value is used,
// passed through Delay so that a bad number means no wait.
AIVariable RagdollDelay(OVXX::AIModel& model) {
    if (DebugSwitch("bRagdollDisable")) {
        return N(1.0f);
    }
    return N(Delay(model.GetVariable(S("nRagDollTimeBeforeDying")).ToNumber()));
}

AIVariable CurrentLaunch(const AIVariable& hUnit) {
    return OVXX::object.getAIVariable(hUnit, S("CharacterAI"), S("nCharacterIndex"));
}

// A posted removal carries the launch index current when it was posted. If the unit has been
// launched again since, say 13 now against 12 in the event, the event belongs to the earlier life
// and must be dropped. An event without a numeric index is taken as current.
bool IsStaleRemoval(const AIVariable& hUnit, const AIVariable& nLaunch) {
    return nLaunch.type == AIVariable::kTypeNumber && !(CurrentLaunch(hUnit) == nLaunch);
}

// The check comes at delivery, not at posting, because the unit can be reused while the event
// waits.
void RagdollFallPosted(OVXX::AIModel& model, int count, const AIVariable* arguments) {
    if (!IsStaleRemoval(model.GetLinkedObject(), model_helpers::Arg(count, arguments, 0))) {
        model.SendStateChange(S("ragdollDying"));
    }
}

// nCurrentClipIndex must already name the dying clip, since both the frame range and the bolt look
// depend on it. The two frame limits stored here are what StepDeathFade reads on each step.
void EnterDeathFade(OVXX::AIModel& model, float boltClip) {
    const AIVariable hCharacter = model.GetVariable(S("hCharacter"));
    const AIVariable nClip = model.GetVariable(S("nCurrentClipIndex"));
    if (DebugSwitch("bAnimationDisable")) {
        model.SetVariable(S("nStartFadingTime"), Now());
        model.SetVariable(S("nCurrentAnimClipLastFrame"), N(90.0f));
        model.SetVariable(S("nFirstFrameOpacityStartFading"), N(45.0f));
    } else {
        const float last = OVXX::animation.getClipKeyFrameRangeMax(hCharacter, nClip).ToNumber();
        model.SetVariable(S("nCurrentAnimClipLastFrame"), N(last));
        // Counted back from the clip's own last keyframe: clips need not
        // start at 0.
        const float fade = model.GetVariable(S("nTimeToFade")).ToNumber();
        // With a last frame of 150 and nTimeToFade at 1.5, fading starts at 150 - 90 = frame 60.
        // Rounding down can start it slightly early but not late.
        model.SetVariable(S("nFirstFrameOpacityStartFading"), N(std::floor(last - fade * 60.0f)));
    }
    // The flag records that the mesh now wears an override which has to be undone before the unit
    // shows its normal material again.
    if (nClip == boltClip) {
        OVXX::shape.overrideMeshMaterial(hCharacter, model.GetVariable(S("sWorkmanEletrifyMat")));
        model.SetVariable(S("bHasToResetMaterial"), B(true));
    }
}

// Returns true once the last frame is reached and also hands out the opacity it has set. With a
// fade from frame 60 to 150, frame 105 gives a ratio of 0.5 and an opacity of 0.25.
bool StepDeathFade(OVXX::AIModel& model, float boltClip, float flicker, AIVariable* opacity) {
    const AIVariable hCharacter = model.GetVariable(S("hCharacter"));
    const float now = Now().ToNumber();
    const float frame = DebugSwitch("bAnimationDisable")
                            ? (now - model.GetVariable(S("nStartFadingTime")).ToNumber()) * 60.0f
                            : OVXX::animation.getPlaybackKeyFrame(hCharacter, N(0.0f)).ToNumber();
    const float first = model.GetVariable(S("nFirstFrameOpacityStartFading")).ToNumber();
    const float last = model.GetVariable(S("nCurrentAnimClipLastFrame")).ToNumber();
    // Up to the first fading frame the unit stays opaque. If first and last coincide, FadeRatio
    // sees a span of 0 and returns 1, so the unit vanishes without a division by zero.
    const float r = frame > first ? FadeRatio(frame - first, last - first) : 0.0f;
    *opacity = N(FadeOpacity(r));
    // Adding 1 and halving moves the sine from -1..1 to 0..1, so the equal red, green and blue
    // pulse between black and full white. flicker is in degrees per second of game time.
    if (model.GetVariable(S("nCurrentClipIndex")) == boltClip) {
        // The flicker's sine takes degrees.
        const AIVariable v = (OVXX::math.sin(N(now * flicker)) + 1.0f) * 0.5f;
        OVXX::shape.overrideMeshMaterialEmissive(hCharacter, v, v, v, N(1.0f));
    }
    OVXX::shape.setMeshOpacity(hCharacter, *opacity);
    return frame >= last;
}

// Fades by elapsed time since nDyingTime, not by key frame as StepDeathFade does, so it does not
// depend on any clip.
bool StepRagdollFade(OVXX::AIModel& model, AIVariable* opacity) {
    const float span = model.GetVariable(S("nTimeToFade")).ToNumber();
    const float r = FadeRatio(Now().ToNumber() - model.GetVariable(S("nDyingTime")).ToNumber(), span);
    *opacity = N(FadeOpacity(r));
    OVXX::shape.setMeshOpacity(model.GetVariable(S("hCharacter")), *opacity);
    // A usable span gives FadeRatio(0, span) = 0, so the second test is true just for an unusable
    // one and ends the fade on its first step. At a ratio of exactly 1 the unit is already
    // invisible, but the end is reported on a later step.
    return r > 1.0f || FadeRatio(0.0f, span) == 1.0f;
}

// ---- water, end of game and material ----

void WetLook(const AIVariable& hMesh, const AIVariable& tWetColor, bool factorsFirst) {
    // The table holds the specular colour in items 0 to 2 and the specular factor in item 3. Both
    // overrides are applied either way; factorsFirst changes just their order.
    const auto c = OVXX::table.getRangeAt(tWetColor, N(0.0f), N(4.0f));
    if (factorsFirst) {
        OVXX::shape.overrideMeshSubsetMaterialSpecularFactors(hMesh, N(0.0f), c[3], N(100.0f));
    }
    OVXX::shape.overrideMeshMaterialSpecular(hMesh, c[0], c[1], c[2], N(1.0f));
    if (!factorsFirst) {
        OVXX::shape.overrideMeshSubsetMaterialSpecularFactors(hMesh, N(0.0f), c[3], N(100.0f));
    }
}

// Returns false and changes nothing when the unit is in the guard state. Otherwise the old code is
// saved before being overwritten, since the recovery needs it to know what the unit was doing.
bool EnterTsunami(OVXX::AIModel& model, float guard, float code) {
    const AIVariable state = model.GetVariable(S("nCharacterState"));
    if (state == guard) {
        return false;
    }
    model.SetVariable(S("nPreviousStateInTsunami"), state);
    model.SetVariable(S("nCharacterState"), N(code));
    model.SendStateChange(S("toTsunamiResist"));
    return true;
}

// The random delay of up to 0.5 keeps a group of units from starting the same reaction on the same
// frame. nGameState, when wanted, is stored at once and does not wait for that delay.
void EndOfGame(OVXX::AIModel& model, bool victory, bool storeGameState) {
    if (storeGameState) {
        model.SetVariable(S("nGameState"), N(victory ? 1.0f : 0.0f));
    }
    model.PostStateChange(OVXX::math.random(N(0.0f), N(0.5f)), S(victory ? "toVictory" : "toDefeat"));
}

// A name that is not a string is refused before anything is written, so sDefaultMaterialName keeps
// its last usable value. On success the mesh and the remembered default change together.
void ChangeMaterial(OVXX::AIModel& model, const AIVariable& sMaterial) {
    if (sMaterial.type != AIVariable::kTypeString) {
        OVXX::log.error(S("[CHARACTER] onChangeMaterial: the material name is not a string"));
        return;
    }
    OVXX::shape.overrideMeshMaterial(model.GetVariable(S("hCharacter")), sMaterial);
    model.SetVariable(S("sDefaultMaterialName"), sMaterial);
}

// On the plain path nCharacterState is deliberately left alone: PriestToWalkingAnimEnter still
// needs the old code to choose the clip that leads into walking, and sets 1 itself.
void PriestReturnToWalking(OVXX::AIModel& model) {
    if (model.GetVariable(S("nPowerResistanceId")) == -1.0f) {
        model.SendStateChange(S("toWalkingAnim"));
        return;
    }
    model.SetVariable(S("nCharacterState"), N(1.0f));
    model.SendStateChange(S("resistWalking"));
}

void PriestEnterWaitingState(OVXX::AIModel& model) {
    model.SetVariable(S("nCharacterState"), N(2.0f));
    const bool resisting = !(model.GetVariable(S("nPowerResistanceId")) == -1.0f);
    model.SendStateChange(S(resisting ? "toResistWait" : "toWaitingAnim"));
}

// Refuses just numbers that are NaN or infinite. Nil and other types pass, so the caller cannot
// take true to mean that the id is a number.
bool AcceptPowerId(const char* modelName, const char* handler, const AIVariable& nPowerId) {
    if (nPowerId.type == AIVariable::kTypeNumber && !std::isfinite(nPowerId.GetNumber())) {
        OVXX::log.warning(S("[CHARACTER] "), S(modelName), S("."), S(handler), S(": the power id is not finite"));
        return false;
    }
    return true;
}

// An open-ended resistance stores -1 in nResistTime and waits for someone else to stop it. A
// single one stores 0 and posts its own onStopResistAnim, carrying the power id; a duration that
// is missing or not finite makes that delay 0.
void StartResistance(OVXX::AIModel& model, const AIVariable& nPowerId, const AIVariable& bOnce) {
    model.SetVariable(S("nPowerResistanceId"), nPowerId);
    if (!bOnce.IsTrue()) {
        model.SetVariable(S("nResistTime"), N(-1.0f));
        return;
    }
    model.SetVariable(S("nResistTime"), N(0.0f));
    const AIVariable duration = model.GetVariable(S("nResistOnceDuration"));
    model.PostEvent(N(Delay(duration.type == AIVariable::kTypeNumber ? duration.GetNumber() : 0.0f)),
                    S("onStopResistAnim"), nPowerId);
}

bool CharacterFrozen(OVXX::AIModel& model) {
    return OVXX::object.getAIState(model.GetLinkedObject(), S("CharacterAI")) == "frozen";
}

// Codes 4 and 5 refuse the reaction. The power id is stored before the state change so that the
// state being entered can already see it; StartResistance then stores it again together with the
// timing.
void PriestPlayResistAnim(OVXX::AIModel& model, const AIVariable& nPowerId, const AIVariable& bOnce) {
    const AIVariable code = model.GetVariable(S("nCharacterState"));
    if (code == 5.0f || code == 4.0f) {
        return;
    }
    model.SetVariable(S("nPowerResistanceId"), nPowerId);
    model.SendStateChange(S(code == 1.0f ? "resistWalking" : "toResistWait"));
    StartResistance(model, nPowerId, bOnce);
}

// The id is cleared before the early return, so a unit that is frozen or in code 4 or 5 does not
// pick the resistance up again later. It also means that the two helpers called below take their
// non-resisting branch.
void PriestStopResistAnim(OVXX::AIModel& model) {
    model.SetVariable(S("nPowerResistanceId"), N(-1.0f));
    const AIVariable code = model.GetVariable(S("nCharacterState"));
    if (code == 5.0f || code == 4.0f || CharacterFrozen(model)) {
        return;
    }
    if (code == 1.0f) {
        PriestReturnToWalking(model);
    } else if (code == 2.0f) {
        PriestEnterWaitingState(model);
    } else {
        model.SendStateChange(S("toProtectAnim"));
    }
}

// The wish to walk is kept even when it cannot be acted on. A frozen unit gets code 1 to continue
// from, and a unit in code 4 gets 1 as the state to return to; otherwise the change starts now.
// bHasToRestart stays set until a walking step tells CharacterAI.
void PriestResumeWalking(OVXX::AIModel& model) {
    const AIVariable code = model.GetVariable(S("nCharacterState"));
    if (code == 5.0f) {
        return;
    }
    model.SetVariable(S("bHasToRestart"), OVXX::B(true));
    if (CharacterFrozen(model)) {
        model.SetVariable(S("nCharacterState"), N(1.0f));
        return;
    }
    if (code == 4.0f) {
        model.SetVariable(S("nPreviousStateInTsunami"), N(1.0f));
        return;
    }
    PriestReturnToWalking(model);
}

void PriestProtectAnim(OVXX::AIModel& model) {
    if (model.GetVariable(S("nCharacterState")) == 5.0f) {
        return;
    }
    model.SetVariable(S("nCharacterState"), N(3.0f));
    model.SendStateChange(S("toProtectAnim"));
}

void PriestWaitingAnimation(OVXX::AIModel& model) {
    if (model.GetVariable(S("nCharacterState")) == 5.0f) {
        return;
    }
    PriestEnterWaitingState(model);
}

// Nil or false means that no stop was asked for and is ignored silently. A delay of 0 is a real
// request and is sent on, as is true; a NaN or infinite number is dropped with a warning.
void PriestTriggerProtectionStop(OVXX::AIModel& model, const char* modelName, const AIVariable& hShield,
                                 const AIVariable& nDelay) {
    (void)model;
    if (IsNil(hShield) || IsNil(nDelay) || (nDelay.type == AIVariable::kTypeBoolean && !nDelay.GetBoolean())) {
        return;
    }
    if (nDelay.type == AIVariable::kTypeNumber && !std::isfinite(nDelay.GetNumber())) {
        OVXX::log.warning(S("[CHARACTER] "), S(modelName), S(".onTriggerProtectionStop: the delay is not finite"));
        return;
    }
    OVXX::object.sendEvent(hShield, S("PriestProtectionAI"), S("onStopWithDelay"), nDelay);
}

// The stored last frame counts as reached: with 40 stored, 39.9 keeps waiting and 40 is done.
bool WalkTransitionDone(OVXX::AIModel& model) {
    return !(OVXX::animation.getPlaybackKeyFrame(model.GetVariable(S("hCharacter")), N(0.0f)) <
             model.GetVariable(S("nCurrentAnimClipLastFrame")));
}

void PriestWalkingAnimLoop(OVXX::AIModel& model) {
    if (!WalkTransitionDone(model)) {
        return;
    }
    model.SendStateChange(S("PriestWalking"));
    // CharacterAI hears onStartWalking after the transition clip, and the flag is cleared so that
    // it is told once. PriestToWalkingAnimEnter clears the flag itself where it has already sent
    // the event.
    if (model.GetVariable(S("bHasToRestart")).IsTrue()) {
        OVXX::object.sendEventImmediate(model.GetLinkedObject(), S("CharacterAI"), S("onStartWalking"));
        model.SetVariable(S("bHasToRestart"), OVXX::B(false));
    }
}

// The staff gets the same speed as the body, otherwise the two would drift apart during a clip.
void PriestAnimationSpeed(OVXX::AIModel& model, const AIVariable& nFactor) {
    if (DebugSwitch("bAnimationDisable")) {
        return;
    }
    SetLayerSpeed(model.GetVariable(S("hCharacter")), nFactor);
    const AIVariable hStaff = model.GetVariable(S("hStaff"));
    if (!IsNil(hStaff)) {
        SetLayerSpeed(hStaff, nFactor);
    }
}

// A nil bCharacterOnly counts as false, so callers passing an empty AIVariable move the staff as
// well. Unlike the body, the staff restarts from the clip's first key frame.
void PriestPlayClip(OVXX::AIModel& model, const AIVariable& nClipIndex, const AIVariable& nPlaybackMode,
                    const AIVariable& bCharacterOnly) {
    if (DebugSwitch("bAnimationDisable")) {
        return;
    }
    // No keyframe on the body: the clip already playing goes on where it is.
    PlayOnLayer(model.GetVariable(S("hCharacter")), nClipIndex, nPlaybackMode, false);
    const AIVariable hStaff = model.GetVariable(S("hStaff"));
    if (!bCharacterOnly.IsTrue() && !IsNil(hStaff)) {
        PlayOnLayer(hStaff, nClipIndex, nPlaybackMode, true);
    }
}

// The old nCharacterState picks the way into walking: 0 and 1 need no transition and go straight
// to PriestWalking, 2 plays clip 4, 3 plays 7 and 4 plays 26. Any other code replays whatever
// nCurrentClipIndex holds.
void PriestToWalkingAnimEnter(OVXX::AIModel& model) {
    // Forcing code 0 sends the unit through the direct branch below. Without it the unit would
    // wait for a key frame that no clip is advancing.
    if (DebugSwitch("bAnimationDisable")) {
        model.SetVariable(S("nCharacterState"), N(0.0f));
    }
    const AIVariable self = model.GetLinkedObject();
    const AIVariable code = model.GetVariable(S("nCharacterState"));
    if (code == 0.0f || code == 1.0f) {
        model.SendStateChange(S("PriestWalking"));
        model.SetVariable(S("nCharacterState"), N(1.0f));
        PriestAnimationSpeed(model, model.GetVariable(S("nWalkingAnimSpeed")));
        OVXX::object.sendEventImmediate(self, S("CharacterAI"), S("onStartWalking"));
        return;
    }
    if (code == 2.0f) {
        model.SetVariable(S("nCurrentClipIndex"), N(4.0f));
    } else if (code == 3.0f) {
        // From code 3 the unit starts moving together with the clip. Clearing bHasToRestart stops
        // PriestWalkingAnimLoop from sending the event a second time.
        model.SetVariable(S("nCurrentClipIndex"), N(7.0f));
        OVXX::object.sendEventImmediate(self, S("CharacterAI"), S("onStartWalking"));
        model.SetVariable(S("bHasToRestart"), B(false));
    } else if (code == 4.0f) {
        model.SetVariable(S("nCurrentClipIndex"), N(26.0f));
    }
    const AIVariable clip = model.GetVariable(S("nCurrentClipIndex"));
    // The code changes after the clip has been chosen from it; setting it earlier would lose the
    // transition.
    model.SetVariable(S("nCharacterState"), N(1.0f));
    PriestAnimationSpeed(model, model.GetVariable(S("nWalkingAnimSpeed")));
    model.SetVariable(S("nCurrentAnimClipLastFrame"),
                      OVXX::animation.getClipKeyFrameRangeMax(model.GetVariable(S("hCharacter")), clip));
    PriestPlayClip(model, clip, N(0.0f), AIVariable());
}

// From code 2, clip 25 plays once as a lead-in. In other cases -1 is stored as the last frame,
// which tells PriestResistWalkingLoop that there is nothing to wait for, and CharacterAI is told
// to walk straight away if a restart is pending.
void PriestResistWalkingEnter(OVXX::AIModel& model) {
    if (!DebugSwitch("bAnimationDisable") && model.GetVariable(S("nCharacterState")) == 2.0f) {
        model.SetVariable(S("nCurrentClipIndex"), N(25.0f));
        model.SetVariable(S("nCurrentAnimClipLastFrame"),
                          OVXX::animation.getClipKeyFrameRangeMax(model.GetVariable(S("hCharacter")), N(25.0f)));
        PriestPlayClip(model, N(25.0f), N(0.0f), AIVariable());
    } else {
        model.SetVariable(S("nCurrentAnimClipLastFrame"), N(-1.0f));
        if (model.GetVariable(S("bHasToRestart")).IsTrue()) {
            OVXX::object.sendEventImmediate(model.GetLinkedObject(), S("CharacterAI"), S("onStartWalking"));
            model.SetVariable(S("bHasToRestart"), B(false));
        }
    }
    PriestAnimationSpeed(model, model.GetVariable(S("nWalkingAnimSpeed")));
}

// Waits for the lead-in, if there is one, then puts clip 19 on a loop and rests in PriestIdle,
// which keeps it playing.
void PriestResistWalkingLoop(OVXX::AIModel& model) {
    const AIVariable last = model.GetVariable(S("nCurrentAnimClipLastFrame"));
    if (!DebugSwitch("bAnimationDisable") && !(last == -1.0f) &&
        OVXX::animation.getPlaybackKeyFrame(model.GetVariable(S("hCharacter")), N(0.0f)) < last) {
        return;
    }
    model.SetVariable(S("nCurrentClipIndex"), N(19.0f));
    PriestPlayClip(model, N(19.0f), N(2.0f), AIVariable());
    model.SendStateChange(S("PriestIdle"));
}

void PriestToResistWaitEnter(OVXX::AIModel& model) {
    PriestAnimationSpeed(model, N(1.0f));
    model.SetVariable(S("nCurrentClipIndex"), N(22.0f));
    if (!DebugSwitch("bAnimationDisable")) {
        model.SetVariable(S("nCurrentAnimClipLastFrame"),
                          OVXX::animation.getClipKeyFrameRangeMax(model.GetVariable(S("hCharacter")), N(22.0f)));
    }
    PriestPlayClip(model, N(22.0f), N(0.0f), AIVariable());
}

// Once clip 22 has run, clip 23 loops in PriestIdle. Without animation the loop step moves on at
// its first call.
void PriestToResistWaitLoop(OVXX::AIModel& model) {
    if (!DebugSwitch("bAnimationDisable") &&
        OVXX::animation.getPlaybackKeyFrame(model.GetVariable(S("hCharacter")), N(0.0f)) <
            model.GetVariable(S("nCurrentAnimClipLastFrame"))) {
        return;
    }
    model.SetVariable(S("nCurrentClipIndex"), N(23.0f));
    PriestPlayClip(model, N(23.0f), N(2.0f), AIVariable());
    model.SendStateChange(S("PriestIdle"));
}

// Meant for a timed resistance: the -1 of an open-ended one would count as expired at the first
// call. With 0.01 left, a frame of 0.016 gives -0.006 and sends the stop. Further calls below zero
// send it again, so the handler has to end the countdown.
void ResistCountdown(OVXX::AIModel& model) {
    const AIVariable dt = OVXX::application.getLastFrameTime();
    // An unusable frame time counts as 0; a NaN subtracted once would stay in nResistTime and the
    // countdown could not end.
    const float step = dt.type == AIVariable::kTypeNumber && std::isfinite(dt.GetNumber()) ? dt.GetNumber() : 0.0f;
    const float left = model.GetVariable(S("nResistTime")).ToNumber() - step;
    model.SetVariable(S("nResistTime"), N(left));
    if (left < 0.0f) {
        model.SendEvent(S("onStopResistAnim"), model.GetVariable(S("nPowerResistanceId")));
    }
}

// Turns the unit from its orientation at release, items 3 to 5 of tOrientationTsunami, back to the
// one at entry, items 0 to 2, in step with the recovery clip. Returns true when done. At key frame
// 30 of 0 to 60, an angle going from 80 to 20 stands at 50.
bool StepTsunamiRecovery(OVXX::AIModel& model) {
    const AIVariable hCharacter = model.GetVariable(S("hCharacter"));
    float current = 0.0f;
    float first = 0.0f;
    float last = 60.0f;
    // Without animation, nFlogTime adds up the frame times and stands in for the clip, so the full
    // turn takes 60 frames, or one second.
    if (DebugSwitch("bAnimationDisable")) {
        const AIVariable dt = OVXX::application.getLastFrameTime();
        const float elapsed =
            model.GetVariable(S("nFlogTime")).ToNumber() +
            (dt.type == AIVariable::kTypeNumber && std::isfinite(dt.GetNumber()) ? dt.GetNumber() : 0.0f);
        model.SetVariable(S("nFlogTime"), N(elapsed));
        current = elapsed * 60.0f;
    } else {
        const AIVariable clip = model.GetVariable(S("nCurrentClipIndex"));
        current = OVXX::animation.getPlaybackKeyFrame(hCharacter, N(0.0f)).ToNumber();
        first = OVXX::animation.getClipKeyFrameRangeMin(hCharacter, clip).ToNumber();
        last = OVXX::animation.getClipKeyFrameRangeMax(hCharacter, clip).ToNumber();
    }
    // A clip with a single key frame would divide by zero, so it counts as complete.
    const float ratio = last == first ? 1.0f : (current - first) / (last - first);
    if (!std::isfinite(ratio) || !std::isfinite(current)) {
        OVXX::log.error(S("[CHARACTER] CharacterSupervisorAI: the recovery's ratio is not a finite number"));
        return false;
    }
    const AIVariable self = model.GetLinkedObject();
    const AIVariable t = model.GetVariable(S("tOrientationTsunami"));
    const auto entry = OVXX::table.getRangeAt(t, N(0.0f), N(3.0f));
    const auto release = OVXX::table.getRangeAt(t, N(3.0f), N(3.0f));
    // The end sets the entry angles exactly instead of relying on the last interpolated step, so
    // no rounding or overshoot remains.
    if (current >= model.GetVariable(S("nCurrentAnimClipLastFrame")).ToNumber()) {
        OVXX::object.setRotation(self, entry[0], entry[1], entry[2], N(0.0f));
        return true;
    }
    // Each Euler angle on its own, without wrap.
    AIVariable r[3];
    // Going from 350 to 10 therefore passes through 180 at the halfway point, not through 0.
    for (int i = 0; i < 3; ++i) {
        r[i] = OVXX::math.interpolate(release[i], entry[i], N(ratio));
    }
    OVXX::object.setRotation(self, r[0], r[1], r[2], N(0.0f));
    return false;
}

}  // namespace unit_kind

// ---- walking, start, resistance and the flood wave ----

namespace unit_kind {

// StepTsunamiFade measures with this clock, so the nDyingTime it reads must come from here and not
// from Now.
AIVariable GameNow() {
    return korvaGame::getElapsedInGameTime(B(false), B(false));
}

// Returns the stored value itself, so a caller can tell an unset entry from false, which
// DebugSwitch does not allow.
AIVariable DebugValue(const char* name) {
    return peltoSave::getSessionBool(peltoSave::getSessionDictionary(S("DebugConfiguration")), S(name));
}

bool IsFiniteNumber(const AIVariable& value) {
    return value.type == AIVariable::kTypeNumber && std::isfinite(value.GetNumber());
}

bool InOwnState(OVXX::AIModel& model, const char* modelName, const char* state) {
    return OVXX::object.getAIState(model.GetLinkedObject(), S(modelName)) == state;
}

// Finds the clip that leads from a resistance back to walking. Each row lists the intro and the
// loop that ResistClips gives for one group of powers, so the match works whichever was playing:
// the worker's 27 or 21 leads to 28. Resistances without an intro match no row and give -1, no
// transition.
float WalkTransitionAfter(const AIVariable& lastClip, bool urn) {
    struct Row {
        float from[2];
        float to;
    };
    // The urn rows are the worker rows lowered by one, the same shift that ResistClips applies. A
    // change to one table or to that shift has to be made in all three places.
    static constexpr Row kWorker[] = {{{21, 27}, 28}, {{25, 29}, 30}, {{31, 32}, 33}};
    static constexpr Row kUrn[] = {{{20, 26}, 27}, {{24, 28}, 29}, {{30, 31}, 32}};
    for (const Row& row : urn ? kUrn : kWorker) {
        if (lastClip == row.from[0] || lastClip == row.from[1]) {
            return row.to;
        }
    }
    return -1.0f;
}

// Returns intro and loop, with -1 for no intro. A standing unit uses the same loop for every
// power, and an unlisted power falls back to that loop when walking. The urn's clips sit one
// lower, so Blizzard gives 32 and 31 for the worker but 31 and 30 with the urn.
ClipPair ResistClips(const AIVariable& nPowerId, bool walking, bool urn) {
    const float shift = urn ? 1.0f : 0.0f;
    if (!walking) {
        return {-1.0f, 26.0f - shift};
    }
    using namespace korvaConstants;
    if (nPowerId == kPowerFireball || nPowerId == kPowerFirewall || nPowerId == kPowerMeteors) {
        return {27.0f - shift, 21.0f - shift};
    }
    if (nPowerId == kPowerTornado || nPowerId == kPowerTempest) {
        return {29.0f - shift, 25.0f - shift};
    }
    if (nPowerId == kPowerRift) {
        return {-1.0f, 23.0f - shift};
    }
    if (nPowerId == kPowerBlizzard) {
        return {32.0f - shift, 31.0f - shift};
    }
    if (nPowerId == kPowerBolt) {
        return {-1.0f, 24.0f - shift};
    }
    // Clip 9 is the exception to the urn shift: both kinds use the same number.
    if (nPowerId == kPowerRollingStone) {
        return {-1.0f, 9.0f};
    }
    return {-1.0f, 26.0f - shift};
}

void WriteResistClips(OVXX::AIModel& model, const char* modelName, const ClipPair& pair) {
    const AIVariable clips = model.GetVariable(S("tCurrentResistAnimClips"));
    const float size = OVXX::table.getSize(clips).ToNumber();
    // setRangeAt writes over items that exist, so a short table is first padded to two with -1,
    // the value for no clip.
    if (size < 2.0f) {
        OVXX::log.warning(S("[CHARACTER] "), S(modelName), S(": tCurrentResistAnimClips holds fewer than two items"));
        for (float i = size; i < 2.0f; i += 1.0f) {
            OVXX::table.add(clips, N(-1.0f));
        }
    }
    OVXX::table.setRangeAt(clips, N(0.0f), N(pair.intro), N(pair.loop));
}

// An item that is missing or not a number reads as -1, so callers need to handle just one value
// for no clip.
ClipPair ReadResistClips(OVXX::AIModel& model) {
    const OVXX::AIResults<OVXX::kMaxRangeResults> items =
        OVXX::table.getRangeAt(model.GetVariable(S("tCurrentResistAnimClips")), N(0.0f), N(2.0f));
    return {items[0].type == AIVariable::kTypeNumber ? items[0].GetNumber() : -1.0f,
            items[1].type == AIVariable::kTypeNumber ? items[1].GetNumber() : -1.0f};
}

// %g prints a whole clip number without decimals, 26 as "26", which is the form the table's keys
// must have. A clip without an entry lasts nResistOnceMinDuration.
AIVariable ResistOnceDuration(OVXX::AIModel& model, float loopClip) {
    char key[32];
    std::snprintf(key, sizeof key, "%g", static_cast<double>(loopClip));
    const AIVariable duration = OVXX::hashtable.get(model.GetVariable(S("htResistanceDuration")), S(key));
    return IsNil(duration) ? model.GetVariable(S("nResistOnceMinDuration")) : duration;
}

// Returns false, leaving the old speed in place, just when the factor itself is unusable. A nil
// divisor means no scaling; a zero or non-finite one is reported and skipped, and the plain factor
// is still stored. A factor of 1.5 with a divisor of 0.5 stores 3.
bool StoreWalkingSpeed(OVXX::AIModel& model, const char* modelName, const AIVariable& nSpeedFactor,
                       const AIVariable& divisor) {
    if (!IsFiniteNumber(nSpeedFactor)) {
        OVXX::log.warning(S("[CHARACTER] "), S(modelName),
                          S(".onSetWalkingSpeed: the speed factor is not a finite "
                            "number, ignored"));
        return false;
    }
    float factor = nSpeedFactor.GetNumber();
    if (!IsNil(divisor)) {
        if (!IsFiniteNumber(divisor) || divisor.GetNumber() == 0.0f) {
            OVXX::log.warning(S("[CHARACTER] "), S(modelName),
                              S(".onSetWalkingSpeed: nWalkingSpeedAnimModifier is not a usable divisor, "
                                "the factor is kept"));
        } else {
            factor /= divisor.GetNumber();
        }
    }
    model.SetVariable(S("nWalkingAnimSpeed"), N(factor));
    return true;
}

// A stored speed should reach the animation just while CharacterAI is really walking. bWaiting
// must be an actual false; nil counts as not ready.
bool WalkingSpeedApplies(OVXX::AIModel& model) {
    const AIVariable self = model.GetLinkedObject();
    if (!(OVXX::object.getAIState(self, S("CharacterAI")) == "Walking")) {
        return false;
    }
    const AIVariable waiting = OVXX::object.getAIVariable(self, S("CharacterAI"), S("bWaiting"));
    return waiting.type == AIVariable::kTypeBoolean && !waiting.GetBoolean();
}

// One random key frame is drawn from the character's range and given to both objects. It sets
// units out of step with each other while keeping the carried object in step with its bearer. A
// nil handle is skipped.
void StartAtRandomKeyFrame(const AIVariable& hCharacter, const AIVariable& hCarried, float clip) {
    const AIVariable first = OVXX::animation.getClipKeyFrameRangeMin(hCharacter, N(clip));
    const AIVariable last = OVXX::animation.getClipKeyFrameRangeMax(hCharacter, N(clip));
    const AIVariable key = OVXX::math.random(first, last);
    for (const AIVariable& h : {hCharacter, hCarried}) {
        if (IsNil(h)) {
            continue;
        }
        OVXX::animation.setPlaybackMode(h, N(0.0f), N(2.0f));
        OVXX::animation.setCurrentClip(h, N(0.0f), N(clip));
        OVXX::animation.setPlaybackKeyFrame(h, N(0.0f), key);
    }
}

// Puts the unit at the tower's height over the spot where it stands and keeps its old height in
// nAimingHeightForJump as the landing height. The position is read before the move, or that ground
// height would be lost. Without a usable orientation nothing is moved.
void ArriveFromSiegeTower(OVXX::AIModel& model, const AIVariable& orientation, bool superWorker) {
    if (!IsFiniteNumber(orientation)) {
        OVXX::log.error(S("[CHARACTER] No orientation when they come from siege tower !"));
        return;
    }
    const AIVariable self = model.GetLinkedObject();
    const OVXX::AIResults<3> at = OVXX::object.getTranslation(self, N(0.0f));
    if (superWorker) {
        OVXX::table.setRangeAt(model.GetVariable(S("tJumpAimingPoint")), N(0.0f), at[0], at[1], at[2]);
    }
    OVXX::object.setTranslation(self, at[0], korvaConstants::kSiegeTowerHeight, at[2], 0);
    // This shift runs before the new rotation is set, so it follows the axes the unit had on
    // arrival. Swapping the two steps would move it in another direction.
    if (superWorker) {
        // object.translate along the unit's own axes (space 2).
        OVXX::InvokeScriptAPI<0>(OVXX::Slot::object_translate, self, N(0.0f), N(0.0f),
                                 model.GetVariable(S("nSiegeTowerHorizontalDisaplacement")), N(2.0f));
    }
    model.SetVariable(S("nAimingHeightForJump"), at[1]);
    const OVXX::AIResults<3> rotation = OVXX::object.getRotation(self, N(0.0f));
    OVXX::object.setRotation(self, rotation[0], orientation, rotation[2], N(0.0f));
}

// The fade fills the last part of the wait, not the time after it. With a wait of 5 and a span of
// 2, 2 elapsed gives 1.5, not fading yet; 4 gives 0.5; past 5 the ratio turns negative and the
// third result reports the end. With an unusable span the unit stays at 1 until the wait is over.
TsunamiFade StepTsunamiFade(OVXX::AIModel& model) {
    const float elapsed = GameNow().ToNumber() - model.GetVariable(S("nDyingTime")).ToNumber();
    const float before = model.GetVariable(S("nTsunamiTimeBeforeDying")).ToNumber();
    const float span = model.GetVariable(S("nTsunamiTimeToFade")).ToNumber();
    if (!(span > 0.0f) || !std::isfinite(span)) {
        return {false, 1.0f, elapsed > before};
    }
    const float ratio = (before - elapsed) / span;
    return {ratio < 1.0f, std::fmin(std::fmax(ratio, 0.0f), 1.0f), ratio < 0.0f};
}

// Returns the index of the largest bonus above zero; on a tie the lower index wins, so 0, 2, 5, 5
// gives 2. Items that are not numbers are passed over. With no positive bonus the result is 0, the
// same as when the first one wins.
float BestArcane(const AIVariable bonuses[4]) {
    float best = 0.0f;
    float value = 0.0f;
    for (int i = 0; i < 4; ++i) {
        if (bonuses[i].type == AIVariable::kTypeNumber && bonuses[i].GetNumber() > value) {
            best = static_cast<float>(i);
            value = bonuses[i].GetNumber();
        }
    }
    return best;
}

// An unknown arcane gives a null pointer, which the caller has to test before making a string of
// it.
const char* ArcaneSuffix(const AIVariable& nArcane) {
    if (nArcane == korvaConstants::kArcaneFire) {
        return "Fire";
    }
    if (nArcane == korvaConstants::kArcaneWater) {
        return "Water";
    }
    if (nArcane == korvaConstants::kArcaneEarth) {
        return "Earth";
    }
    if (nArcane == korvaConstants::kArcaneAir) {
        return "Air";
    }
    return nullptr;
}

}  // namespace unit_kind

// ---- end of game, waiting, cut-scenes, tower work, protection ----

namespace unit_kind {

namespace {

// The clip once from the entry, its last key frame kept unless the
// animations are off.
void PriestEnterOnce(OVXX::AIModel& model, float clip) {
    PriestAnimationSpeed(model, N(1.0f));
    model.SetVariable(S("nCurrentClipIndex"), N(clip));
    if (!DebugSwitch("bAnimationDisable")) {
        model.SetVariable(S("nCurrentAnimClipLastFrame"),
                          OVXX::animation.getClipKeyFrameRangeMax(model.GetVariable(S("hCharacter")), N(clip)));
    }
    PriestPlayClip(model, N(clip), N(0.0f), AIVariable());
}

// The clip once has reached at least its last key frame (at once without
// animation).
bool OnceClipOver(OVXX::AIModel& model) {
    return DebugSwitch("bAnimationDisable") ||
           !(OVXX::animation.getPlaybackKeyFrame(model.GetVariable(S("hCharacter")), N(0.0f)) <
             model.GetVariable(S("nCurrentAnimClipLastFrame")));
}

}  // namespace

// The jump moves between the tower's height and the landing height during part of the clip: key
// frames 40 to 68 when going down, 20 to 45 otherwise. Key frame 54 on the way down gives 14 / 28
// = 0.5, halfway. The clamp holds the unit at the top before that window and at the landing height
// after it.
AIVariable JumpHeight(const AIVariable& k, const AIVariable& nAimingHeight) {
    const AIVariable top = korvaConstants::kSiegeTowerHeight;
    const bool down = top > nAimingHeight;
    const float k0 = down ? 40.0f : 20.0f;
    const float k1 = down ? 68.0f : 45.0f;
    const AIVariable t = OVXX::math.clamp(N((k.ToNumber() - k0) / (k1 - k0)), N(0.0f), N(1.0f));
    return OVXX::math.interpolate(top, nAimingHeight, t);
}

// Not clamped, so a key frame outside the range gives a value below 0 or above 1. An empty or
// non-finite range counts as finished.
float ClipProgress(const AIVariable& k, const AIVariable& kMin, const AIVariable& kMax) {
    const float low = kMin.ToNumber();
    const float span = kMax.ToNumber() - low;
    if (span == 0.0f || !std::isfinite(span)) {
        return 1.0f;
    }
    return (k.ToNumber() - low) / span;
}

void LogHistory(OVXX::AIModel& model) {
    OVXX::log.message(S("Character "), OVXX::object.getIDString(model.GetLinkedObject()), S(" history: "));
    const AIVariable history = model.GetVariable(S("tCharacterHistory"));
    const float size = OVXX::table.getSize(history).ToNumber();
    for (float i = 0.0f; i < size; i += 1.0f) {
        OVXX::log.message(OVXX::table.getAt(history, N(i)));
    }
}

// Victory: clip 17 on a draw at or above 0.5, else 27; defeat 10.
void PriestEnterEndOfGame(OVXX::AIModel& model, bool victory) {
    PriestAnimationSpeed(model, N(1.0f));
    float clip = 10.0f;
    if (victory) {
        clip = OVXX::math.random(N(0.0f), N(1.0f)).ToNumber() >= 0.5f ? 17.0f : 27.0f;
    }
    model.SetVariable(S("nCurrentClipIndex"), N(clip));
    if (!DebugSwitch("bAnimationDisable")) {
        model.SetVariable(S("nCurrentAnimClipLastFrame"),
                          OVXX::animation.getClipKeyFrameRangeMax(model.GetVariable(S("hCharacter")), N(clip)));
    }
    PriestPlayClip(model, N(clip), N(0.0f), AIVariable());
    // Code 0 makes a later PriestToWalkingAnimEnter go straight to walking, without a transition
    // clip.
    model.SetVariable(S("nCharacterState"), N(0.0f));
}

// The loop after 27 plays at a random speed, the others at the entry's.
void PriestLoopEndOfGame(OVXX::AIModel& model, bool victory) {
    if (!OnceClipOver(model)) {
        return;
    }
    float loop = 11.0f;
    if (victory) {
        // nCurrentClipIndex still names the clip drawn on entry, which decides the loop: 27 leads
        // to 28 and 17 to 18. It has to be read before the loop's number replaces it.
        const bool second = model.GetVariable(S("nCurrentClipIndex")) == 27.0f;
        loop = second ? 28.0f : 18.0f;
        if (second) {
            // Gives 48 to 72 key frames a second, so neighbouring units in the same loop drift out
            // of step.
            PriestAnimationSpeed(model, OVXX::math.random(N(0.8f), N(1.2f)));
        }
    }
    model.SetVariable(S("nCurrentClipIndex"), N(loop));
    PriestPlayClip(model, N(loop), N(2.0f), B(false));
    model.SendStateChange(S("PriestIdle"));
}

void PriestToWaitingAnimEnter(OVXX::AIModel& model) {
    PriestEnterOnce(model, 2.0f);
}

// Clip 2 has led into the wait; clip 3 then loops while the unit rests in PriestIdle.
void PriestToWaitingAnimLoop(OVXX::AIModel& model) {
    if (!OnceClipOver(model)) {
        return;
    }
    model.SetVariable(S("nCurrentClipIndex"), N(3.0f));
    model.SendStateChange(S("PriestIdle"));
    PriestPlayClip(model, N(3.0f), N(2.0f), AIVariable());
}

// Only a priest idling at its stand walks on the spot through a cut-scene.
void PriestCutScene(OVXX::AIModel& model, const char* modelName) {
    if (model.GetVariable(S("nCharacterState")) == 5.0f) {
        return;
    }
    // Clip 0 is played without being stored, so nCurrentClipIndex goes on naming the clip from
    // before the cut-scene.
    if (InOwnState(model, modelName, "PriestIdle")) {
        PriestPlayClip(model, N(0.0f), N(2.0f), AIVariable());
    }
}

void PriestToProtectAnimEnter(OVXX::AIModel& model) {
    PriestEnterOnce(model, 5.0f);
}

// Clip 5 has to finish before clip 6 takes over as the loop, the same two-step pattern as the
// waiting animation.
void PriestToProtectAnimLoop(OVXX::AIModel& model) {
    if (!OnceClipOver(model)) {
        return;
    }
    model.SetVariable(S("nCurrentClipIndex"), N(6.0f));
    PriestPlayClip(model, N(6.0f), N(2.0f), AIVariable());
    model.SendStateChange(S("PriestIdle"));
}

}  // namespace unit_kind
