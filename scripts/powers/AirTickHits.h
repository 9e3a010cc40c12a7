#pragma once

// The energy tick of the air powers (tornado and tempest). Units touching
// the power wait in htCharacterHit (object ID string -> unit); each tick
// gives nCurrentEnergy a full budget and hits the least resistant unit
// (entry nArcaneID of its CharacterAI.tCurrentResistTab; ties keep the
// earlier position) again and again until the budget cannot pay for it,
// that unit then being sent onProtectByShield. Energy left over is lost.
//
// Siege towers (first model CharacterWoodTowerAI) still invincible to the
// power cost nothing and are put back through onAddHitCharacter at the
// next flush; an intact one is hit and put back; a damaged one is hit and
// leaves the list. A tower with no last-hit entry for the power counts as
// hit at game time 0: invincible for the game's first nInvicibilityDuration
// seconds.
//
// Every function acts on the running instance's variables: htCharacterHit,
// nTickTime, nCurrentEnergy, nArcaneID, hPowerManager, nPowerCount,
// sPowerName and what the policy names.

#include "SDK/OVXXSDK.h"

namespace air_tick_hits {

struct AirTickPolicy {
    // The power's constant (korvaConstants): the type in onHit and
    // onProtectByShield, and the siege tower's last-hit key ("%g").
    const OVXX::AIVariable* power = nullptr;
    // Seconds between ticks and the energy of one tick.
    float (*tickPeriod)(OVXX::AIModel& self) = nullptr;
    float (*tickEnergy)(OVXX::AIModel& self) = nullptr;
    // nFuryBonusPerHit gathered per hit in nCurrentFuryBonus.
    bool gatherFury = false;
    // "flyingSiegeTower" counted on user 0 when a damaged tower is hit.
    bool countFlyingTower = false;
    // Run after the hits of each tick.
    void (*afterTick)(OVXX::AIModel& self) = nullptr;
};

// Hits at most one unit; true asks for another call in the same tick.
bool hitNextCharacter(OVXX::AIModel& self, const AirTickPolicy& policy);
// One tick: the budget, the hits (at most as many calls as there were
// units at its start) and the after-tick step.
void resolveTickHits(OVXX::AIModel& self, const AirTickPolicy& policy);
// nTickTime += dt; past the period a tick runs and nTickTime is zeroed.
void updateHitTick(OVXX::AIModel& self, const AirTickPolicy& policy, float dt);

// The two powers' policies.
const AirTickPolicy& TornadoPolicy();
const AirTickPolicy& TempestPolicy();

// A unit touching the power joins htCharacterHit once and plays its
// resistance to the power (nArcaneID's); a unit leaving it goes from
// htCharacterHit and htCharacterHitResistTab and stops it. Units not in
// the list (or without an ID string) change nothing.
void characterCollisionBegin(OVXX::AIModel& self, const OVXX::AIVariable& hCharacter, const OVXX::AIVariable& power);
void characterCollisionEnd(OVXX::AIModel& self, const OVXX::AIVariable& hCharacter, const OVXX::AIVariable& power);

// The power's own warnings of onRegisterPhysicObject.
struct CarryMessages {
    const char* noObject;
    const char* noController;
    const char* full;
};
// onRegisterPhysicObject (hObject, bIsCharacter, hCharacter): a body with a
// dynamics controller joins htPhysicsObjectTaken (at most maxCarried), its
// unit htCharactersIn (the first one kept when keepFirstUnit); a unit
// whose body is refused, or touching a power whose sensor is off, is
// released (onReleaseFromAir with the power).
void registerCarriedObject(OVXX::AIModel& self, const OVXX::AIVariable& hObject, bool bIsCharacter,
                           const OVXX::AIVariable& hCharacter, const OVXX::AIVariable& power,
                           const CarryMessages& messages, int maxCarried, const char* htCharactersIn,
                           bool keepFirstUnit);

}  // namespace air_tick_hits
