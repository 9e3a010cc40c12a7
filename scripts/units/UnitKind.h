#pragma once

// Helpers the six unit kind models share: the debug switches, the in-game
// clock, the death fade, and the choices and guards of walking, start,
// resistance and the flood wave. CharacterAI takes its launch check from
// here too.

#include "SDK/OVXXSDK.h"

namespace unit_kind {

// The boolean of "DebugConfiguration" of that name (nil counts as false).
bool DebugSwitch(const char* name);
// In-game seconds, mini-games and cut-scenes included.
OVXX::AIVariable Now();
// The stored effects volume ("Configuration", "nVolumeSFX"); 1, with a
// warning once, when it is not a number.
OVXX::AIVariable StoredSFXVolume();
// How far a fade is: elapsed / span; 1 (over) for a span that is not a
// positive finite number.
float FadeRatio(float elapsed, float span);
// (1 - r)^2 with r clamped to [0, 1].
float FadeOpacity(float r);
// A delay in seconds: negative or non-finite values become 0.
float Delay(float seconds);
bool IsNil(const OVXX::AIVariable& value);
// Adds to the hashtable, under each key, max(last keyframe of the clip of
// hCharacter / 60, nMinimum).
struct ResistanceClip {
    float clip;
    const char* key;
};
void AddResistanceDurations(const OVXX::AIVariable& htDurations, const OVXX::AIVariable& hCharacter,
                            const ResistanceClip* clips, int count, const OVXX::AIVariable& nMinimum);
// Keeps the protection shield models of the prefix loaded, one per suffix
// in order, by their resolved alias.
void KeepShieldModelsLoaded(const OVXX::AIVariable& sPrefix, bool withAll);

// ---- shared playback, hits and deaths ----
// Layer 0 of the object at nFactor x 60 keyframes a second.
void SetLayerSpeed(const OVXX::AIVariable& hObject, const OVXX::AIVariable& nFactor);
// Playback mode then clip on layer 0; with restart, also the clip's first
// keyframe read from the object's own bank.
void PlayOnLayer(const OVXX::AIVariable& hObject, const OVXX::AIVariable& nClip, const OVXX::AIVariable& nMode,
                 bool restart);
// A carried object's own fall: the clip once forward from its first
// keyframe at 60 keyframes a second, the controller switched on first when
// asked.
void StartFall(const OVXX::AIVariable& hObject, float clip, bool enable);
// Dot product of (power position - unit position) with the unit's Z axis,
// all global; 0 when the power has no position.
float PowerSide(const OVXX::AIVariable& hUnit, const OVXX::AIVariable& hPower);
// The ragdoll delay: nRagDollTimeBeforeDying, 1 s under "bRagdollDisable".
OVXX::AIVariable RagdollDelay(OVXX::AIModel& model);
// The launch a posted removal (or hit) belongs to: the unit's CharacterAI
// "nCharacterIndex" when it is posted. A removal posted for an earlier
// launch (the unit went back to its pool meanwhile and was launched again)
// is stale: true when nLaunch is a number other than the current launch's.
OVXX::AIVariable CurrentLaunch(const OVXX::AIVariable& hUnit);
bool IsStaleRemoval(const OVXX::AIVariable& hUnit, const OVXX::AIVariable& nLaunch);
// The ragdoll fall posted at a death (its argument: the launch it was
// posted for): the kind goes to "ragdollDying" unless the fall is stale.
void RagdollFallPosted(OVXX::AIModel& model, int count, const OVXX::AIVariable* arguments);
// The death clip's fade window on entering the dying state: 90 and 45 on
// the in-game clock without animation, else the clip's last keyframe and
// floor(last - nTimeToFade x 60); the electrified look for the bolt clip.
void EnterDeathFade(OVXX::AIModel& model, float boltClip);

// One frame of the death clip's fade: hCharacter's opacity across the
// fade window at the key frame reached (the clock's under
// "bAnimationDisable"), flickering first while the clip is boltClip
// (flicker: the sine's degrees per second). The opacity set goes to
// *opacity; true once the clip's last key frame is reached.
bool StepDeathFade(OVXX::AIModel& model, float boltClip, float flicker, OVXX::AIVariable* opacity);
// One frame of the ragdoll's fade since nDyingTime over nTimeToFade:
// hCharacter's opacity set (also to *opacity); true once the fade is over.
bool StepRagdollFade(OVXX::AIModel& model, OVXX::AIVariable* opacity);

// ---- walking, start, resistance and the flood wave ----
// In-game seconds without mini-games and cut-scenes.
OVXX::AIVariable GameNow();
// The value of "DebugConfiguration" of that name, nil when not stored.
OVXX::AIVariable DebugValue(const char* name);
bool IsFiniteNumber(const OVXX::AIVariable& value);
// The kind model's own state (object.getAIState on the unit) is `state`.
bool InOwnState(OVXX::AIModel& model, const char* modelName, const char* state);
// The transition clip into walking after lastClip at codes 0 or 1 (urn:
// the urn carrier's bank); -1: straight to walking.
float WalkTransitionAfter(const OVXX::AIVariable& lastClip, bool urn);
struct ClipPair {
    float intro;  // -1: none
    float loop;
};
// The resist clips for the power, walking or not (urn: the urn carrier's).
ClipPair ResistClips(const OVXX::AIVariable& nPowerId, bool walking, bool urn);
// Items 0 and 1 of tCurrentResistAnimClips; a shorter table is first filled
// to two items (one warning).
void WriteResistClips(OVXX::AIModel& model, const char* modelName, const ClipPair& pair);
ClipPair ReadResistClips(OVXX::AIModel& model);
// A one-time resistance's seconds: htResistanceDuration under the loop
// clip's "%g" text, else nResistOnceMinDuration.
OVXX::AIVariable ResistOnceDuration(OVXX::AIModel& model, float loopClip);
// onSetWalkingSpeed's factor: nSpeedFactor / divisor (no divisor: nil).
// False, with a warning, for a factor that is not a finite number; a zero
// or non-finite divisor leaves the factor undivided (one warning).
bool StoreWalkingSpeed(OVXX::AIModel& model, const char* modelName, const OVXX::AIVariable& nSpeedFactor,
                       const OVXX::AIVariable& divisor);
// CharacterAI is "Walking" and its bWaiting is the boolean false.
bool WalkingSpeedApplies(OVXX::AIModel& model);
// Clip on layer 0 of the character (and of the carried object unless nil),
// looping, from a key frame drawn in the character's range of the clip.
void StartAtRandomKeyFrame(const OVXX::AIVariable& hCharacter, const OVXX::AIVariable& hCarried, float clip);
// The arrival out of a siege tower: placed at the tower height and turned
// to the orientation (the super worker also keeps its spawn point and is
// pushed along its own Z). An orientation that is not a finite number is
// logged and nothing moves.
void ArriveFromSiegeTower(OVXX::AIModel& model, const OVXX::AIVariable& orientation, bool superWorker);
// The flood wave's fade since nDyingTime: opacity (when set), and whether
// the unit is to be removed.
struct TsunamiFade {
    bool fade;
    float opacity;
    bool remove;
};
TsunamiFade StepTsunamiFade(OVXX::AIModel& model);
// The arcane with the highest number bonus (fire, water, earth, air); ties
// keep the earlier one, non-numbers never win.
float BestArcane(const OVXX::AIVariable bonuses[4]);
// "Fire", "Water", "Earth" or "Air"; null for any other arcane.
const char* ArcaneSuffix(const OVXX::AIVariable& nArcane);
// ---- water, end of game and material ----
// The wet look on the mesh: specular colour items 0-2 of tWetColor at 1,
// subset 0's factors (item 3, 100; the shape function clamps the second).
// factorsFirst makes the factors call come first.
void WetLook(const OVXX::AIVariable& hMesh, const OVXX::AIVariable& tWetColor, bool factorsFirst);
// The wave catches the unit: false at the guard code; else the code saved
// in nPreviousStateInTsunami, the wave code set and "toTsunamiResist".
bool EnterTsunami(OVXX::AIModel& model, float guard, float code);
// "toDefeat" or "toVictory" after a draw in [0, 0.5) seconds; with
// storeGameState nGameState is 0 or 1 first.
void EndOfGame(OVXX::AIModel& model, bool victory, bool storeGameState);
// hCharacter's material, kept as the default the reset brings back; a
// name that is not a string is refused with an error.
void ChangeMaterial(OVXX::AIModel& model, const OVXX::AIVariable& sMaterial);
// The priests' returns: walking (toWalkingAnim without a resistance, else
// code 1 and resistWalking) and waiting (code 2; toWaitingAnim without a
// resistance, else toResistWait).
void PriestReturnToWalking(OVXX::AIModel& model);
void PriestEnterWaitingState(OVXX::AIModel& model);
// ---- resistance and the priests' protection ----
// A power id that is a number must be finite; false, with a warning, for
// one that is not.
bool AcceptPowerId(const char* modelName, const char* handler, const OVXX::AIVariable& nPowerId);
// The start of a resistance after the model's guard: the power kept, the
// countdown marked (0 once, -1 lasting) and, once, onStopResistAnim posted
// after nResistOnceDuration.
void StartResistance(OVXX::AIModel& model, const OVXX::AIVariable& nPowerId, const OVXX::AIVariable& bOnce);
// CharacterAI's state is "frozen".
bool CharacterFrozen(OVXX::AIModel& model);
// The priests' handlers (guard code 5 for a hit, 4 in the wave).
void PriestPlayResistAnim(OVXX::AIModel& model, const OVXX::AIVariable& nPowerId, const OVXX::AIVariable& bOnce);
void PriestStopResistAnim(OVXX::AIModel& model);
void PriestResumeWalking(OVXX::AIModel& model);
void PriestProtectAnim(OVXX::AIModel& model);
void PriestWaitingAnimation(OVXX::AIModel& model);
// onStopWithDelay(nDelay) queued on the shield when it is set and nDelay is
// neither nil nor false (a number that is not finite is refused).
void PriestTriggerProtectionStop(OVXX::AIModel& model, const char* modelName, const OVXX::AIVariable& hShield,
                                 const OVXX::AIVariable& nDelay);
// toWalkingAnim's end at nCurrentAnimClipLastFrame: PriestWalking, and the
// walk restarted at once when bHasToRestart.
void PriestWalkingAnimLoop(OVXX::AIModel& model);
// The priests' body and staff (hCharacter, hStaff): layer 0's speed, and a
// clip on both (the staff left out with bCharacterOnly), nothing under
// "bAnimationDisable".
void PriestAnimationSpeed(OVXX::AIModel& model, const OVXX::AIVariable& nFactor);
void PriestPlayClip(OVXX::AIModel& model, const OVXX::AIVariable& nClipIndex, const OVXX::AIVariable& nPlaybackMode,
                    const OVXX::AIVariable& bCharacterOnly);
// The priests' transition states into walking and into waiting under a
// resistance, the same for priest and super priest.
void PriestToWalkingAnimEnter(OVXX::AIModel& model);
void PriestResistWalkingEnter(OVXX::AIModel& model);
void PriestResistWalkingLoop(OVXX::AIModel& model);
void PriestToResistWaitEnter(OVXX::AIModel& model);
void PriestToResistWaitLoop(OVXX::AIModel& model);
// The workers' and urn carrier's resist countdown: onStopResistAnim to
// itself once nResistTime falls below 0.
void ResistCountdown(OVXX::AIModel& model);
// The walk-resuming clip has reached nCurrentAnimClipLastFrame.
bool WalkTransitionDone(OVXX::AIModel& model);
// One frame of the supervisor's turn back after the wave, from the
// release rotation (tOrientationTsunami 3-5) to the entry one (0-2) by the
// recovery clip's progress (the clock's under "bAnimationDisable"). True
// once the state's last keyframe is reached, the entry rotation set
// exactly; a clip whose last keyframe equals its first gives ratio 1; a
// ratio that is not finite changes nothing, with an error.
bool StepTsunamiRecovery(OVXX::AIModel& model);

// ---- end of game, waiting, cut-scenes, tower work, protection ----
// The jump out of a siege tower: the tower height until K0, the landing
// height at K1, interpolated between; the window [40, 68] when the unit
// jumps down, else [20, 45].
OVXX::AIVariable JumpHeight(const OVXX::AIVariable& k, const OVXX::AIVariable& nAimingHeight);
// (K - KMin) / (KMax - KMin) of the clip; 1 when the range is empty.
float ClipProgress(const OVXX::AIVariable& k, const OVXX::AIVariable& kMin, const OVXX::AIVariable& kMax);
// "Character <id> history: ", then one line per item of tCharacterHistory.
void LogHistory(OVXX::AIModel& model);
// The priests' end-of-game, waiting, cut-scene and protection states
// (modelName: the model whose state the cut-scene reads).
void PriestEnterEndOfGame(OVXX::AIModel& model, bool victory);
void PriestLoopEndOfGame(OVXX::AIModel& model, bool victory);
void PriestToWaitingAnimEnter(OVXX::AIModel& model);
void PriestToWaitingAnimLoop(OVXX::AIModel& model);
void PriestCutScene(OVXX::AIModel& model, const char* modelName);
void PriestToProtectAnimEnter(OVXX::AIModel& model);
void PriestToProtectAnimLoop(OVXX::AIModel& model);

}  // namespace unit_kind
