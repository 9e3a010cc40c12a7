#pragma once

// Helpers the six unit kind models share: the debug switches, the in-game
// clock, the death fade and the once-per-run "not implemented" notice.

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
// Logs "[CHARACTER] <model>.<name>: not implemented" once per run.
int NotImplemented(const char* model, const char* name);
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
// One frame of the supervisor's turn back after the wave, from the
// release rotation (tOrientationTsunami 3-5) to the entry one (0-2) by the
// recovery clip's progress (the clock's under "bAnimationDisable"). True
// once the state's last keyframe is reached, the entry rotation set
// exactly; a clip whose last keyframe equals its first gives ratio 1; a
// ratio that is not finite changes nothing, with an error.
bool StepTsunamiRecovery(OVXX::AIModel& model);

}  // namespace unit_kind
