#pragma once

// Hit bookkeeping of the powers: units reported by an impact sensor are
// registered in htCharacterHit and htCharacterHitResistTab (same keys, same
// order); a strike then repeats selection passes that pay the weakest
// unit's resistance out of nCurrentEnergy until a pass fails. What the
// powers differ in is a PowerHitPolicy.
//
// Every function acts on the running instance's variables: htCharacterHit,
// htCharacterHitResistTab, nArcaneID, nPlayerId, nCurrentEnergy,
// nCurrentFuryBonus, nFuryBonusPerHit, sPowerName, hPowerManager and
// nArcaneNum.

#include "SDK/OVXXSDK.h"

namespace power_hits {

struct PowerHitPolicy {
    // Arcane named in "onResistToArcane" ("Fire", "Water", "Earth", "Air").
    const char* arcaneName = "Fire";
    // The power's constant (korvaConstants), for the shield and the resist
    // animation; read at call time.
    const OVXX::AIVariable* power = nullptr;
    // Equal lowest resistances: the nearer to the aim point wins (else the
    // earlier position).
    bool tieByDistance = true;
    // "onResistToArcane" at most once per pass (else once per strike).
    bool noticePerPass = true;
    // A unit the energy cannot pay for is sent onProtectByShield.
    bool shieldWhenShort = true;
    // Sends the unit its CharacterAI.onHit.
    void (*sendHit)(OVXX::AIModel& self, const OVXX::AIVariable& hUnit) = nullptr;
    // A paid-for urn carrier sends PowerManagerAI.onCursePower(sPowerName) to
    // hPowerManager; off for a power whose sendHit relays the curse itself.
    bool curseUrns = true;
};

// Largest finite single-precision number: where minimum searches start.
constexpr float kSearchStart = 3.4028235e38f;
// Resistances above this send "onResistToArcane".
constexpr float kResistNotice = 500.0f;

// The unit's entry (its resistance to nArcaneID) under its ID string; a
// unit reported again keeps one entry with its values stored anew. A unit
// without an ID string is not registered.
void RegisterHit(OVXX::AIModel& self, const OVXX::AIVariable& hCharacter);
// Both tables emptied.
void ClearHits(OVXX::AIModel& self);

// The least resistant of `count` units, for powers that keep their hits in
// tables of their own: resistAt(i) gives unit i's resistance (a caller may
// send its notice there), distanceAt(i) its squared distance to the aim,
// asked only of units at or under the lowest resistance so far. Equal
// resistances go to the nearer, then the earlier; position 0 when no
// resistance is at or under kSearchStart. *resist is the chosen unit's
// (kSearchStart when none).
template <class ResistAt, class DistanceAt>
int PickLeastResistant(int count, ResistAt&& resistAt, DistanceAt&& distanceAt, float* resist) {
    float bestResist = kSearchStart;
    float bestDistance = kSearchStart;
    int best = 0;
    for (int i = 0; i < count; ++i) {
        const float r = resistAt(i);
        if (r <= bestResist) {
            const float d = distanceAt(i);
            if (r < bestResist) {
                bestResist = r;
                bestDistance = d;
                best = i;
            } else if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
    }
    *resist = bestResist;
    return best;
}

// One selection pass; true when a unit was hit. noticeSent carries the
// "onResistToArcane" notice between passes of one strike.
bool HitNextCharacter(OVXX::AIModel& self, const PowerHitPolicy& policy, const float aim[3], bool& noticeSent);
// Passes until one fails, at most as many as there were units; returns the
// number of units hit.
int ResolveHits(OVXX::AIModel& self, const PowerHitPolicy& policy, const float aim[3]);
// CharacterAI.onPlayResistAnim(power, bFlag, nArcaneID) to every unit left.
void PlayResistAnimations(OVXX::AIModel& self, const PowerHitPolicy& policy, bool bFlag);
// A positive nCurrentFuryBonus goes to the power manager once and is
// zeroed; nothing is sent in the boat mini-game (the bonus stays until the
// next launch zeroes it).
void ReportFury(OVXX::AIModel& self, bool bBoatMiniGame);

}  // namespace power_hits
