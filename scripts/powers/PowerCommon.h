#pragma once

// What the power models share: session bools, the player's user, camera
// and rumble by level, sounds, range values, run tokens, level checks and
// the object pools of the launchers.
//
// Functions that read or write variables act on the running instance
// (the model passed in must be the one running).

#include "SDK/OVXXSDK.h"

namespace power_common {

// ---- session ----
// The bool of the session dictionary; a missing one is false.
bool SessionBool(const char* dictionary, const char* name);
bool IsBoatMiniGame();
bool IsTabletMode();
bool IsPhysicsDisabled();

// ---- numbers ----
// Nil and non-numbers read 0.
float Number(const OVXX::AIVariable& value);
// Item i of a table as a number (0 when missing).
float NumberAt(const OVXX::AIVariable& table, int i);
// A table's size as a count.
int TableSize(const OVXX::AIVariable& table);
// The range table's value at the ratio clamped to [0, 1].
float RangeValue(const OVXX::AIVariable& range, float ratio);
// Writes x, y, z at items 0-2 of a vector table.
void SetVector(const OVXX::AIVariable& table, float x, float y, float z);

// ---- levels ----
// Effect tier of a level: 0, 1 or 2 (every other level).
int EffectTier(float level);
// A launch level: a whole number from 0 to kMaxLevel (levels above the
// ones a power has are its own silent drop). Anything else logs one warning
// naming the handler and is refused.
constexpr float kMaxLevel = 256.0f;
bool IsValidLevel(const OVXX::AIVariable& level, const char* handler);
// A pool size from the data: clamped to an integer in [0, 256] with one
// warning naming the variable when it was not one.
int PoolSize(const OVXX::AIVariable& size, const char* model, const char* variable);
// A pooled object made from its alias in the scene and added to the pool;
// nil, with the warning (then the alias) logged, when none was made.
OVXX::AIVariable AddCreated(const OVXX::AIVariable& tPool, const OVXX::AIVariable& hScene,
                            const OVXX::AIVariable& sAlias, const char* warning);

// ---- the player ----
OVXX::AIVariable PlayerUser(const OVXX::AIVariable& nPlayerId);
// The object of that tag in the scene of the player's user (nil when none).
OVXX::AIVariable PlayerTaggedObject(const OVXX::AIVariable& nPlayerId, const char* tag);
// The player number of a power manager object.
OVXX::AIVariable ManagerPlayerId(const OVXX::AIVariable& hPowerManager);

// ---- sounds ----
// True from the power manager's reset until it starts again. The game's
// restart, which resets the powers, has stopped every sound of the game and
// emptied the player's sound emitters before: a power's reset then stops
// no loop and plays no closing sound. A manager that holds no such flag
// (none, or another model) is not reset.
bool ManagerIsReset(const OVXX::AIVariable& hPowerManager);

// ---- effects by level ----
// The camera spring and shake of the running model's settings, for the
// level, on the player's camera ("Camera_Player" and the number).
void PlayCameraEffects(OVXX::AIModel& self, const OVXX::AIVariable& nPlayerId, float level);
// The rumble of the level's items of the vibration tables.
void PlayRumble(OVXX::AIModel& self, const OVXX::AIVariable& nPlayerId, float level);

// ---- units ----
// A unit's onInitPower arguments (sPowerName, hManager, hPowerManager,
// nArcaneID, nArcaneNum, nFuryBonusPerHit, three energies, nPlayerId) into
// the running model's variables; the manager goes to managerVariable.
void StoreUnitPower(OVXX::AIModel& self, const char* managerVariable, int argumentCount,
                    const OVXX::AIVariable* arguments);

// ---- run tokens ----
// Raises the private nRunToken and returns it.
OVXX::AIVariable NextRunToken(OVXX::AIModel& self);
bool IsCurrentRun(OVXX::AIModel& self, const OVXX::AIVariable& nRun);

// ---- pools ----
// The unit a launch of a valid level uses: the pooled one take() gives at
// level 0, else the fixed unit of that level (nil when the power has none).
template <typename Take>
OVXX::AIVariable UnitForLevel(float level, const OVXX::AIVariable& tFixedFromLevel2, Take take) {
    if (level == 0.0f) {
        return take();
    }
    if (SaturateCast<int>(level) <= TableSize(tFixedFromLevel2)) {
        return OVXX::table.getAt(tFixedFromLevel2, OVXX::N(level - 1.0f));
    }
    return OVXX::kNil;
}
// Writes the key's value, adding the key when it is new.
void Put(const OVXX::AIVariable& ht, const OVXX::AIVariable& key, const OVXX::AIVariable& value);
// Takes the first free object and books it as active under its ID string;
// nil (and the warning) when none is free.
OVXX::AIVariable TakeFromPool(const OVXX::AIVariable& tPool, const OVXX::AIVariable& htActive, const char* warning);
// Gives the active object of that ID back to the pool; nil when the ID is
// not active (nothing changes).
OVXX::AIVariable ReturnToPool(const OVXX::AIVariable& tPool, const OVXX::AIVariable& htActive,
                              const OVXX::AIVariable& sID);
// Queues onReset of the model to every object waiting in the pool: a
// pooled object can still show what its last use left (flames, paused
// emitters).
void ResetPooled(const OVXX::AIVariable& tPool, const char* model);
// A unit of a pool per level ended (the firewall's and the blizzard's): it
// leaves the active table and the launch-id and level tables kept beside
// it (all by unit ID), goes back to poolOf(level) when that is a pool, and
// nTickTime restarts once no unit is active. Nothing when sID is not
// active.
template <class PoolOf>
void ReturnLevelledUnit(OVXX::AIModel& self, const OVXX::AIVariable& sID, const char* htActive, const char* htIdByUnit,
                        const char* htLevelByUnit, PoolOf poolOf) {
    const OVXX::AIVariable active = self.GetVariable(OVXX::S(htActive));
    if (sID.type != OVXX::AIVariable::kTypeString || !OVXX::hashtable.contains(active, sID).IsTrue()) {
        return;
    }
    const OVXX::AIVariable unit = OVXX::hashtable.get(active, sID);
    OVXX::hashtable.remove(active, sID);
    OVXX::hashtable.remove(self.GetVariable(OVXX::S(htIdByUnit)), sID);
    const OVXX::AIVariable levels = self.GetVariable(OVXX::S(htLevelByUnit));
    const OVXX::AIVariable level = OVXX::hashtable.get(levels, sID);
    OVXX::hashtable.remove(levels, sID);
    const OVXX::AIVariable pool = poolOf(level);
    if (pool.type != OVXX::AIVariable::kTypeNil) {
        OVXX::table.add(pool, unit);
    }
    if (OVXX::hashtable.isEmpty(active).IsTrue()) {
        self.SetVariable(OVXX::S("nTickTime"), OVXX::N(0));
    }
}

}  // namespace power_common
