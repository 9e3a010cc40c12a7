// PowerBlizzardAI: the blizzard's launch, units, contacts, ice blocks and
// shatters.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] States
// [SECTION] Handlers

#include "powers/PowerBlizzardAI.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "powers/PowerCommon.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::hashtable;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::sfx;
using OVXX::table;
using power_common::Number;
using power_common::NumberAt;

namespace {

using namespace model_helpers;
using M = PowerBlizzardAI;

// Used as the sender's name in the pool size checks of onInit.
constexpr const char* kModel = "PowerBlizzardAI";
constexpr const char* kImpact = "PowerBlizzard_ImpactAI";
constexpr const char* kTower = "CharacterWoodTowerAI";
// Starting and stopping the loop must name the same sound, so onLaunchPower, to_idle_onLeave and
// onReset share this constant.
constexpr float kLoopSound = 23.0f;
// Indexed by PoolIndex, so the level value 0 uses the pool whose name ends in Level1, and 2 the
// one ending in Level3.
constexpr const char* kPools[3] = {"tBlizzardUnitPoolLevel1", "tBlizzardUnitPoolLevel2", "tBlizzardUnitPoolLevel3"};

constexpr const char* kUnit = "PowerBlizzard_UnitAI";
constexpr const char* kSensor = "PowerGeneric_ImpactSensorAI";
// Resistances above this send "onResistToArcane".
constexpr float kResistNotice = 500.0f;
// Largest finite single-precision number: where the search starts.
constexpr float kSearchStart = 3.4028235e38f;

// An object of the alias in the scene; nil (one warning) when none is made.
AIVariable Create(const AIVariable& hScene, const AIVariable& sAlias) {
    // Creation can fail, and callers test for nil before they pool the result. The level fronts
    // are the exception: their nil is stored on purpose in onInit.
    const AIVariable h = peltoResource::createObjectWithAlias(hScene, sAlias);
    if (h.type == AIVariable::kTypeNil) {
        OVXX::log.warning(S("PowerBlizzardAI.onInit: cannot create "), sAlias);
    }
    return h;
}

// Objects are compared by their ID strings, not by their handles. Anything without an ID string
// equals nothing, so two nil values are not the same object; onReset relies on this when no tower
// block could be made.
bool SameObject(const AIVariable& a, const AIVariable& b) {
    const AIVariable ka = a.type == AIVariable::kTypeHandle ? object.getIDString(a) : OVXX::kNil;
    const AIVariable kb = b.type == AIVariable::kTypeHandle ? object.getIDString(b) : OVXX::kNil;
    return ka.type == AIVariable::kTypeString && kb.type == AIVariable::kTypeString &&
           std::string_view(ka.ToString()) == kb.ToString();
}

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

Vec3 Position(const AIVariable& h) {
    const OVXX::AIResults<3> p = object.getTranslation(h, N(0));
    return {Number(p[0]), Number(p[1]), Number(p[2])};
}

// The pool index of a level: 0, 1 or 2, else -1.
int PoolIndex(const AIVariable& nLevel) {
    // Only the exact values match. A level of 1.5, a negative one or not-a-number gives -1, with
    // no rounding to a neighbour. Callers use -1 to mean that there is no pool, no front and
    // nothing to lay.
    if (nLevel.type != AIVariable::kTypeNumber) {
        return -1;
    }
    const float level = nLevel.GetNumber();
    return level == 0.0f ? 0 : level == 1.0f ? 1 : level == 2.0f ? 2 : -1;
}

// The object's ID string; nil for anything that is not an object handle.
AIVariable IDString(const AIVariable& h) {
    // These strings are the keys of the hashtables for units, contacts, ice blocks and frozen
    // marks. A caller that gets nil has no key and must leave the tables alone.
    return h.type == AIVariable::kTypeHandle ? object.getIDString(h) : OVXX::kNil;
}

// The type is tested before the text is read, so an object without a model name is simply no
// match. The string_view makes this a comparison of characters, not of pointers.
bool IsModel(const AIVariable& name, const char* model) {
    return name.type == AIVariable::kTypeString && std::string_view(name.ToString()) == model;
}

bool IsTower(const AIVariable& h) {
    // Only the model at position 0 is looked at; a tower carrying that model at another position
    // is treated as an ordinary character.
    return IsModel(object.getAIModelNameAt(h, N(0)), kTower);
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
    // A launch goes from idle to running, where units are laid, then to to_idle, where the units
    // already laid live out their time, and back to idle. onReset asks for idle directly from any
    // of them. The nameless entry ends the table.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<M, &M::idle_onEnter>, &OVXX::Thunk<M, &M::idle_onLoop>,
         &OVXX::Thunk<M, &M::idle_onLeave>},
        {"running", &OVXX::Thunk<M, &M::running_onEnter>, &OVXX::Thunk<M, &M::running_onLoop>,
         &OVXX::Thunk<M, &M::running_onLeave>},
        {"to_idle", &OVXX::Thunk<M, &M::to_idle_onEnter>, &OVXX::Thunk<M, &M::to_idle_onLoop>,
         &OVXX::Thunk<M, &M::to_idle_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* M::GetHandlers() {
    // Besides the power's own start and stop, the events come from the units (end of a unit,
    // contacts begun and ended) and from the frozen targets when their frost stops. Their texts
    // must match what the senders use; onInit even passes "onBuildingCollision" to the sensors as
    // a string.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<M, &M::onInit>},
        {"onStop", &OVXX::Thunk<M, &M::onStop>},
        {"onReset", &OVXX::Thunk<M, &M::onReset>},
        {"onInitPower", &OVXX::Thunk<M, &M::onInitPower>},
        {"onLaunchPower", &OVXX::Thunk<M, &M::onLaunchPower>},
        {"onEndBlizzardUnit", &OVXX::Thunk<M, &M::onEndBlizzardUnit>},
        {"onBuildingCollision", &OVXX::Thunk<M, &M::onBuildingCollision>},
        {"onBuildingFrostStop", &OVXX::Thunk<M, &M::onBuildingFrostStop>},
        {"onCharacterCollision", &OVXX::Thunk<M, &M::onCharacterCollision>},
        {"onCharacterFrostStop", &OVXX::Thunk<M, &M::onCharacterFrostStop>},
        {"onBuildingCollisionEnd", &OVXX::Thunk<M, &M::onBuildingCollisionEnd>},
        {"onCharacterCollisionEnd", &OVXX::Thunk<M, &M::onCharacterCollisionEnd>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* M::GetVariables() {
    // The hashtables work in groups that must change together. htActiveBlizzardUnit, its level
    // table and htBlizzardIDByActiveUnit describe one laid unit. A hit table and its count table
    // describe one contact. htActiveIceBlock holds blocks in use, while htAlreadyFrozenUnit holds
    // the number of the blizzard that last froze a character. Pooled objects are held in the
    // tables named Pool.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"bButtonOn", kBoolean},
                                                              {"nArcaneID", kNumber},
                                                              {"nLaunchID", kNumber},
                                                              {"nPlayerID", kNumber},
                                                              {"nTickTime", kNumber},
                                                              {"nArcaneNum", kNumber},
                                                              {"nNbUnitPut", kNumber},
                                                              {"sPowerName", kString},
                                                              {"nEnergyBase", kNumber},
                                                              {"tIceBlockFx", kTable},
                                                              {"tEnergyLevel", kTable},
                                                              {"tRangeFXRate", kTable},
                                                              {"hPowerManager", kObject},
                                                              {"hTargetFinder", kObject},
                                                              {"htBuildingHit", kHashtable},
                                                              {"nCurrentLevel", kNumber},
                                                              {"nNbIceBlockFx", kNumber},
                                                              {"nNbUnitInPool", kNumber},
                                                              {"tIceBlockPool", kTable},
                                                              {"hTowerIceBlock", kObject},
                                                              {"htCharacterHit", kHashtable},
                                                              {"nCurrentEnergy", kNumber},
                                                              {"nEnergyNbDices", kNumber},
                                                              {"nExplosionForce", kNumber},
                                                              {"tUnitScaleLevel", kTable},
                                                              {"hCurrentTargetFX", kObject},
                                                              {"htActiveIceBlock", kHashtable},
                                                              {"htBuildingFrozen", kHashtable},
                                                              {"nFuryBonusPerHit", kNumber},
                                                              {"nIceBlockFxIndex", kNumber},
                                                              {"hLastBlizzardUnit", kObject},
                                                              {"nBlizzardMaxSpeed", kNumber},
                                                              {"nCurrentFuryBonus", kNumber},
                                                              {"nCurrentUnitScale", kNumber},
                                                              {"nTimeBetweenTicks", kNumber},
                                                              {"tRangeSpeedFXRate", kTable},
                                                              {"hTowerIceBlockMade", kObject},
                                                              {"htBuildingHitCount", kHashtable},
                                                              {"nCurrentBlizzardID", kNumber},
                                                              {"nMaxBuildingFrozen", kNumber},
                                                              {"sIceBlockModelName", kString},
                                                              {"tEnergyImpactLevel", kTable},
                                                              {"tUnitDistanceLevel", kTable},
                                                              {"tUnitDurationLevel", kTable},
                                                              {"htAlreadyFrozenUnit", kHashtable},
                                                              {"htCharacterHitCount", kHashtable},
                                                              {"nMaxCharacterFrozen", kNumber},
                                                              {"tFrostDurationLevel", kTable},
                                                              {"htActiveBlizzardUnit", kHashtable},
                                                              {"nCurrentUnitDistance", kNumber},
                                                              {"nCurrentUnitDuration", kNumber},
                                                              {"nHeightToChangeStair", kNumber},
                                                              {"sIceBlockFXModelName", kString},
                                                              {"nCurrentFrostDuration", kNumber},
                                                              {"nEnergyNbFacesPerDice", kNumber},
                                                              {"tUnitPerBlizzardLevel", kTable},
                                                              {"sBlizzardUnitModelName", kString},
                                                              {"tCurrentActiveBlizzard", kTable},
                                                              {"htCharacterHitResistTab", kHashtable},
                                                              {"sTowerIceBlockModelName", kString},
                                                              {"tBlizzardParticlesLevel", kTable},
                                                              {"tBlizzardUnitModelNames", kTable},
                                                              {"tBlizzardUnitPoolLevel1", kTable},
                                                              {"tBlizzardUnitPoolLevel2", kTable},
                                                              {"tBlizzardUnitPoolLevel3", kTable},
                                                              {"htBlizzardIDByActiveUnit", kHashtable},
                                                              {"htActiveBlizzardUnitLevel", kHashtable},
                                                              {"nCamFxRandomShakeFadeTime", kNumber},
                                                              {"nCurrentNbUnitPerBlizzard", kNumber},
                                                              {"nCamFxRandomShakeAmplitude", kNumber},
                                                              {"nCamFxRandomShakeFrequency", kNumber},
                                                              {"nCamFxRandomShakeAmortizement", kNumber},
                                                              {"tBlizzardParticlesLevelModelName", kTable},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PowerBlizzardAI)

// [SECTION] Model functions

float M::getCurrentLevelEnergy() {
    // The table is filled by onInitPower with one energy for each level, in the same order as the
    // pools.
    return NumberAt(GetVariable(S("tEnergyLevel")), PoolIndex(GetVariable(S("nCurrentLevel"))));
}

AIVariable M::getUnitPool(const AIVariable& nLevel) {
    // The test comes first because kPools has no entry for -1. Nil means an unknown level, and
    // callers test for it, either directly or through canLay.
    const int index = PoolIndex(nLevel);
    return index < 0 ? OVXX::kNil : GetVariable(S(kPools[index]));
}

// onLaunchPower accepts a nil target and an unknown level and still enters running. This test is
// what makes such a launch end on its first frame, and it also keeps running_onLoop from reading a
// missing target or pool.
bool M::canLay() {
    return GetVariable(S("hTargetFinder")).type != AIVariable::kTypeNil &&
           getUnitPool(GetVariable(S("nCurrentLevel"))).type != AIVariable::kTypeNil;
}

// Takes one unit from the pool of the current level, launches it at the point and records it as
// active. Each early return leaves nNbUnitPut unchanged, so a caller cannot use that count alone
// to bound a loop.
void M::putNextUnit(float nX, float nY, float nZ) {
    const AIVariable level = GetVariable(S("nCurrentLevel"));
    const AIVariable pool = getUnitPool(level);
    if (pool.type == AIVariable::kTypeNil) {
        return;
    }
    // Levels 1 and 2 hold one launch's units: a launch over an earlier one
    // of the same level can find them all out.
    if (table.isEmpty(pool).IsTrue()) {
        if (PoolIndex(level) == 0) {
            OVXX::log.warning(S("PowerBlizzardAI.putNextUnit: no more blizzard unit in the pool, increase its size"));
        } else {
            OVXX::log.warning(S("PowerBlizzardAI.putNextUnit: no more blizzard unit in the pool, increase its size"),
                              S(" (level "), level, S(")"));
        }
        return;
    }
    const AIVariable unit = table.getFirst(pool);
    table.removeFirst(pool);
    const AIVariable key = IDString(unit);
    if (key.type != AIVariable::kTypeString) {
        return;
    }
    // The unit gets the position, this object as its owner and the duration of the current launch.
    // It goes out by the immediate call, before the unit becomes the anchor from which
    // running_onLoop measures the distance to the next one.
    object.sendEventImmediate(unit, object.getAIModelNameAt(unit, N(0)), S("onLaunch"), N(nX), N(nY), N(nZ),
                              GetLinkedObject(), GetVariable(S("nCurrentUnitDuration")));
    // The spacing of the next units is measured from this one.
    SetVariable(S("hLastBlizzardUnit"), unit);
    power_common::Put(GetVariable(S("htActiveBlizzardUnit")), key, unit);
    // The level is kept for each unit because nCurrentLevel changes with the next launch, while
    // older units may still be active. A unit must go back to the pool it came from, not to that
    // of the newer level.
    power_common::Put(GetVariable(S("htActiveBlizzardUnitLevel")), key, level);
    power_common::Put(GetVariable(S("htBlizzardIDByActiveUnit")), key, GetVariable(S("nCurrentBlizzardID")));
    SetVariable(S("nNbUnitPut"), N(Number(GetVariable(S("nNbUnitPut"))) + 1.0f));
}

// Must run after the blizzard's number has been raised, since the number is both queued and made
// part of the sound's name. The name is this object's ID string followed by the number, so the
// loops of blizzards 3 and 4 are distinct and can overlap.
void M::playBlizzardSound(float nSoundIndex, bool bLoop) {
    const AIVariable self = GetLinkedObject();
    const AIVariable id = GetVariable(S("nCurrentBlizzardID"));
    table.add(GetVariable(S("tCurrentActiveBlizzard")), id);
    const Vec3 p = Position(self);
    OVXX::user.sendEvent(peltoTools::getPlayer(GetVariable(S("nPlayerID"))), S("SoundManagerAI"), S("onPlaySound"),
                         AIVariable::Concat(object.getIDString(self), id), N(nSoundIndex), B(bLoop), N(p.x), N(p.y),
                         N(p.z));
}

// The numbers leave the queue in the order they entered, so each call ends the oldest loop. The
// name is built from the queued number, not from the current one, which may already belong to a
// later launch.
void M::stopBlizzardSound(float nSoundIndex) {
    const AIVariable queue = GetVariable(S("tCurrentActiveBlizzard"));
    // No loop plays: nothing to stop.
    if (table.isEmpty(queue).IsTrue()) {
        return;
    }
    const AIVariable id = table.getFirst(queue);
    // The number is removed before the manager is tested, so the queue shrinks by one even when no
    // event is sent. onReset counts on that to empty it.
    table.removeFirst(queue);
    // Reset by the restart, which has stopped every sound: the loop is gone.
    if (power_common::ManagerIsReset(GetVariable(S("hPowerManager")))) {
        return;
    }
    OVXX::user.sendEvent(peltoTools::getPlayer(GetVariable(S("nPlayerID"))), S("SoundManagerAI"), S("onStopSound"),
                         AIVariable::Concat(object.getIDString(GetLinkedObject()), id), N(nSoundIndex));
}

// Freezes at most one building and reports whether it did. Buildings are taken in the order of the
// contact table, and a building already frozen or without an ID string is passed over.
bool M::freezeNextBuilding() {
    const AIVariable hit = GetVariable(S("htBuildingHit"));
    const AIVariable frozen = GetVariable(S("htBuildingFrozen"));
    const int n = OVXX::ToCount(hashtable.getSize(hit));
    for (int i = 0; i < n; ++i) {
        const AIVariable building = hashtable.getAt(hit, N(static_cast<float>(i)));
        const AIVariable key = IDString(building);
        if (key.type != AIVariable::kTypeString || hashtable.contains(frozen, key).IsTrue()) {
            continue;
        }
        // A building uses up the energy of the tick whatever amount was left; no resistance is
        // compared.
        SetVariable(S("nCurrentEnergy"), N(0));
        object.sendEvent(building, S("BuildingAI"), S("onFreeze"), GetLinkedObject());
        // The mark is set as the event is sent, not when the building answers, so the next tick
        // cannot pick the same building again. onBuildingFrostStop takes it away.
        hashtable.add(frozen, key, building);
        return true;
    }
    return false;
}

// Maps the speed of the front to an emission rate along a straight line between two bounds. With
// speeds 0 to 10 and rates 1 to 3, a speed of 5 gives f = 0.5 and a rate of 2; a speed of 40 is
// held at 10 and gives 3.
void M::updateFxRate(float nSpeed) {
    const AIVariable speeds = GetVariable(S("tRangeSpeedFXRate"));
    const AIVariable rates = GetVariable(S("tRangeFXRate"));
    const float lo = NumberAt(speeds, 0);
    const float hi = NumberAt(speeds, 1);
    const float s = nSpeed < lo ? lo : (nSpeed > hi ? hi : nSpeed);
    // Equal bounds (or no number) give the rate at the lowest speed.
    float f = hi != lo ? (s - lo) / (hi - lo) : 0.0f;
    // Bounds that are not finite can still make the quotient infinite or not-a-number, which would
    // otherwise reach the emitters.
    if (!std::isfinite(f)) {
        f = 0.0f;
    }
    const float r0 = NumberAt(rates, 0);
    const AIVariable rate = N(r0 + (NumberAt(rates, 1) - r0) * f);
    const AIVariable front = GetVariable(S("hCurrentTargetFX"));
    if (front.type == AIVariable::kTypeNil) {
        return;
    }
    // The same rate goes to the emitters at positions 0 and 1 of the front.
    sfx.setParticleEmitterRateFactorAt(front, N(0), rate);
    sfx.setParticleEmitterRateFactorAt(front, N(1), rate);
}

// Finds an ice block for the character and puts it in place. There are three sources: the block it
// already has, the single tower block, or the first block of the pool. When none is to be had, the
// method returns before the mark in htAlreadyFrozenUnit is set.
void M::onCharacterFrozen(const AIVariable& hCharacter) {
    const AIVariable key = IDString(hCharacter);
    if (key.type != AIVariable::kTypeString) {
        return;
    }
    const Vec3 p = Position(hCharacter);
    const AIVariable active = GetVariable(S("htActiveIceBlock"));
    AIVariable block = OVXX::kNil;
    // A later blizzard can freeze a character whose block is still active. Reusing that block
    // avoids taking a second one for the same key, of which only one could be given back.
    if (hashtable.contains(active, key).IsTrue()) {
        block = hashtable.get(active, key);
    } else if (IsTower(hCharacter)) {
        block = GetVariable(S("hTowerIceBlock"));
        if (block.type == AIVariable::kTypeNil) {
            return;
        }
        // Nil marks the tower block as in use. onCharacterFrostStop or onReset puts it back.
        SetVariable(S("hTowerIceBlock"), OVXX::kNil);
        hashtable.add(active, key, block);
    } else {
        const AIVariable pool = GetVariable(S("tIceBlockPool"));
        if (table.isEmpty(pool).IsTrue()) {
            OVXX::log.message(S("[POWERS] PowerBlizzardAI.onCharacterFrozen: no more ice block available"));
            return;
        }
        block = table.getFirst(pool);
        table.removeFirst(pool);
        hashtable.add(active, key, block);
    }
    // The block is moved before it is shown, so it does not appear for a moment where it was last
    // used.
    object.setTranslation(block, N(p.x), N(p.y), N(p.z), 0);
    object.setVisible(block, B(true));
    // The value is the blizzard's number, not a plain flag. freezeNextCharacter skips the
    // character only while the numbers agree, so blizzard 4 can freeze someone that blizzard 3 has
    // frozen.
    power_common::Put(GetVariable(S("htAlreadyFrozenUnit")), key, GetVariable(S("nCurrentBlizzardID")));
}

// The least resistant caught character this blizzard has not frozen yet
// (the earlier position among equals) is frozen when the energy pays for
// it, else shielded; none eligible: false, nothing sent.
bool M::freezeNextCharacter() {
    const AIVariable hits = GetVariable(S("htCharacterHit"));
    const int count = OVXX::ToCount(hashtable.getSize(hits));
    if (count <= 0) {
        return false;
    }
    const AIVariable frozen = GetVariable(S("htAlreadyFrozenUnit"));
    const AIVariable blizzardID = GetVariable(S("nCurrentBlizzardID"));
    const AIVariable nPlayerID = GetVariable(S("nPlayerID"));
    // The arcane's ID is the position of the matching resistance in each character's table.
    const int arcane = OVXX::ToCount(GetVariable(S("nArcaneID")));
    float bestResist = kSearchStart;
    int best = -1;
    bool reported = false;
    for (int i = 0; i < count; ++i) {
        const AIVariable unit = hashtable.getAt(hits, N(static_cast<float>(i)));
        const AIVariable key = IDString(unit);
        // The key is tested before the table is asked, and the stored number must equal the
        // current one. A mark from an earlier blizzard does not exclude the character.
        if (key.type == AIVariable::kTypeString && hashtable.contains(frozen, key).IsTrue() &&
            hashtable.get(frozen, key) == Number(blizzardID)) {
            continue;
        }
        const float r = NumberAt(object.getAIVariable(unit, S("CharacterAI"), S("tCurrentResistTab")), arcane);
        // The notice is sent at most once in a call, for the first eligible character above the
        // limit, even if another one is chosen in the end.
        if (!reported && r > kResistNotice) {
            peltoEventManager::sendEventToEventManager(S("onResistToArcane"), nPlayerID, S("Water"));
            reported = true;
        }
        // The strict comparison keeps the earlier of two equals: resistances 40, 20 and 20 select
        // position 1. The second condition accepts the first eligible character whatever its
        // value, so one whose resistance does not compare below the start value can still be
        // chosen.
        if (r < bestResist || best < 0) {
            bestResist = r;
            best = i;
        }
    }
    if (best < 0) {
        return false;
    }
    const AIVariable unit = hashtable.getAt(hits, N(static_cast<float>(best)));
    const float energy = Number(GetVariable(S("nCurrentEnergy")));
    // The cheapest character is tried first, so if the energy does not cover this one it covers no
    // other, and returning false ends the tick's loop. Written as a negated comparison, it also
    // shields when either number is not-a-number.
    if (!(energy >= bestResist)) {
        object.sendEvent(unit, S("CharacterAI"), S("onProtectByShield"), korvaConstants::kPowerBlizzard);
        return false;
    }
    // What remains is for the next pass of the same tick. With an energy of 50 and resistances 20
    // and 40, the first character is frozen, 30 is left and the second is shielded.
    SetVariable(S("nCurrentEnergy"), N(energy - bestResist));
    object.sendEvent(unit, S("CharacterAI"), S("onFreeze"), GetLinkedObject(), GetVariable(S("nCurrentFrostDuration")),
                     blizzardID, nPlayerID);
    peltoEventManager::sendEventToEventManager(S("onCharacterFrozen"), nPlayerID);
    OVXX::user.sendEvent(OVXX::application.getUserAt(nPlayerID), S("CutsceneManager"), S("onRegisterCharacter"), unit);
    // This is the method of this class that places the block and sets the mark; the event of the
    // same name above went to the event manager.
    onCharacterFrozen(unit);
    // The bonus is only added up here. applyBlizzardTick sends the sum of all freezes of the tick
    // as one event.
    SetVariable(S("nCurrentFuryBonus"),
                N(Number(GetVariable(S("nCurrentFuryBonus"))) + Number(GetVariable(S("nFuryBonusPerHit")))));
    return true;
}

void M::applyBlizzardTick() {
    // Each tick starts with the full energy of the level. Whatever the last tick did not spend is
    // lost, not added.
    SetVariable(S("nCurrentEnergy"), N(getCurrentLevelEnergy()));
    // Buildings come first: a tick that freezes one freezes no character. Once every touched
    // building is frozen, the energy is still whole and goes to the characters.
    if (!hashtable.isEmpty(GetVariable(S("htBuildingHit"))).IsTrue() && freezeNextBuilding()) {
        return;
    }
    // Each freeze spends a block and marks a character: at most as many
    // passes as characters caught at the start.
    const AIVariable blocks = GetVariable(S("htActiveIceBlock"));
    const float most = Number(GetVariable(S("nMaxCharacterFrozen")));
    const int passes = OVXX::ToCount(hashtable.getSize(GetVariable(S("htCharacterHit"))));
    for (int pass = 0; pass < passes; ++pass) {
        // The limit counts all blocks in use, including the tower's and those left from earlier
        // blizzards, not just the freezes of this tick. It is tested before each pass because a
        // pass can add a block.
        if (!(static_cast<float>(OVXX::ToCount(hashtable.getSize(blocks))) < most) || !freezeNextCharacter()) {
            break;
        }
    }
    const float fury = Number(GetVariable(S("nCurrentFuryBonus")));
    if (fury > 0.0f) {
        object.sendEvent(GetVariable(S("hPowerManager")), S("PowerManagerAI"), S("onIncreaseFury"), N(fury),
                         GetVariable(S("nArcaneNum")));
        // Cleared once sent, so the next tick does not report the same freezes again.
        SetVariable(S("nCurrentFuryBonus"), N(0));
    }
}

// Returns true when no unit is active, and then does not advance the timer. running_onLoop ignores
// the result; to_idle_onLoop uses it as the sign that the blizzard is over.
bool M::updateBlizzardTicks() {
    if (hashtable.isEmpty(GetVariable(S("htActiveBlizzardUnit"))).IsTrue()) {
        return true;
    }
    const float t = Number(GetVariable(S("nTickTime"))) + Number(OVXX::application.getLastFrameTime());
    SetVariable(S("nTickTime"), N(t));
    // The time must exceed the interval, and the excess is dropped when the timer returns to 0.
    // With an interval of 0.5 and frames of 0.25, the tick comes on the third frame, at 0.75. A
    // long frame gives one tick, never several.
    if (t > Number(GetVariable(S("nTimeBetweenTicks")))) {
        applyBlizzardTick();
        SetVariable(S("nTickTime"), N(0));
    }
    return false;
}

// [SECTION] States

int M::idle_onEnter() {
    return 0;
}

int M::idle_onLoop() {
    return 0;
}

int M::idle_onLeave() {
    return 0;
}

int M::running_onEnter() {
    // The count is cleared before the first unit is laid because putNextUnit raises it. In the
    // other order that unit would not count towards the launch.
    SetVariable(S("nNbUnitPut"), N(0));
    if (canLay()) {
        const Vec3 t = Position(GetVariable(S("hTargetFinder")));
        putNextUnit(t.x, t.y, t.z);
    }
    return 0;
}

int M::running_onLoop() {
    // The count reached, the finger up, or a launch that cannot lay: to_idle
    // (this last on the first frame).
    const bool done = !(Number(GetVariable(S("nNbUnitPut"))) < Number(GetVariable(S("nCurrentNbUnitPerBlizzard"))));
    // onStop only clears bButtonOn, and this is where it takes effect. The return skips the tick
    // for this frame; to_idle_onLoop carries on with the same timer. Past this point the target
    // and the pool are known to exist.
    if (done || !GetVariable(S("bButtonOn")).IsTrue() || !canLay()) {
        SendStateChange(S("to_idle"));
        return 0;
    }
    const AIVariable front = GetVariable(S("hCurrentTargetFX"));
    Vec3 t = Position(GetVariable(S("hTargetFinder")));
    const AIVariable last = GetVariable(S("hLastBlizzardUnit"));
    // No unit has been laid yet, so there is nothing to measure a distance from. The front goes
    // straight to the target with no limit on its speed, and laying is tried again if the pool has
    // a unit.
    if (last.type == AIVariable::kTypeNil) {
        // An empty pool was reported by the first try.
        if (!table.isEmpty(getUnitPool(GetVariable(S("nCurrentLevel")))).IsTrue()) {
            putNextUnit(t.x, t.y, t.z);
        }
        object.setTranslation(front, N(t.x), N(t.y), N(t.z), 0);
        return 0;
    }
    const float stair = Number(GetVariable(S("nHeightToChangeStair")));
    const float dt = Number(OVXX::application.getLastFrameTime());
    // A frame without time (after a pause) leaves the front where it is.
    if (dt > 0.0f) {
        const Vec3 f = Position(front);
        const Vec3 d = {t.x - f.x, t.y - f.y, t.z - f.z};
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // The speed the front would need to reach the target within this frame. The guard on dt
        // above keeps the division valid.
        float speed = length / dt;
        const float top = Number(GetVariable(S("nBlizzardMaxSpeed")));
        // A front that is too fast is held back and trails the finger. With the target 10 away, a
        // frame of 0.1 and a top speed of 40, the speed of 100 is cut to 40, step is 40 * 0.1 / 10
        // = 0.4, and the front moves 4. A height difference of nHeightToChangeStair or more lifts
        // the limit, so the front jumps to the other level at once.
        if (speed > top && std::fabs(d.y) < stair) {
            speed = top;
            const float step = speed * dt / length;
            t = {f.x + d.x * step, f.y + d.y * step, f.z + d.z * step};
        }
        // The rate follows the speed after the limit, the one at which the front really moves.
        updateFxRate(speed);
        object.setTranslation(front, N(t.x), N(t.y), N(t.z), 0);
    } else {
        // Units are laid along the path of the front, not at the finger, so with no movement t has
        // to become the front's own position.
        t = Position(front);
    }
    const Vec3 l = Position(last);
    const Vec3 e = {t.x - l.x, t.y - l.y, t.z - l.z};
    float dist = std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z);
    const float spacing = Number(GetVariable(S("nCurrentUnitDistance")));
    if (dist > spacing) {
        // Across a change of level the gap is not filled with units, which would hang in the air
        // between the two heights. One unit is laid at the front and becomes the new anchor.
        if (std::fabs(e.y) >= stair) {
            putNextUnit(t.x, t.y, t.z);
        } else if (!(spacing > 0.0f)) {
            // The loop below advances by the spacing, so a spacing of 0 or less would put every
            // remaining unit on one spot. The flag keeps the warning from coming back on each
            // frame.
            if (!mSpacingWarned) {
                mSpacingWarned = true;
                OVXX::log.warning(S("PowerBlizzardAI.running: the unit spacing should be above 0, laying stops"));
            }
        } else {
            // The distance exceeds a positive spacing here, so it cannot be 0 as a divisor.
            const Vec3 n = {e.x / dist, e.y / dist, e.z / dist};
            // Bounded by the units this blizzard has left, whatever putNextUnit does.
            const int left = OVXX::ToCount(
                N(Number(GetVariable(S("nCurrentNbUnitPerBlizzard"))) - Number(GetVariable(S("nNbUnitPut")))));
            // Fills the gap with evenly spaced units. With a spacing of 2 and a distance of 5,
            // units go at 2 and 4 from the last one, and the remaining 1 is left for a later
            // frame. The bound on k is needed because nNbUnitPut does not rise when the pool is
            // empty, while the count test stops the launch at its number of units.
            for (int k = 1; k <= left && dist > spacing &&
                            Number(GetVariable(S("nNbUnitPut"))) < Number(GetVariable(S("nCurrentNbUnitPerBlizzard")));
                 ++k) {
                // Measured from l, the position read before the loop. putNextUnit changes
                // hLastBlizzardUnit on the way, but the row keeps its origin, so k must multiply
                // the spacing.
                const float at = static_cast<float>(k) * spacing;
                putNextUnit(l.x + n.x * at, l.y + n.y * at, l.z + n.z * at);
                dist -= spacing;
            }
        }
    }
    updateBlizzardTicks();
    return 0;
}

// The manager hears of the end when laying stops, not when the last unit is gone. The number sent
// is nLaunchID, a separate copy, because onReset sets nCurrentBlizzardID to 0.
int M::running_onLeave() {
    object.sendEvent(GetVariable(S("hPowerManager")), S("PowerManagerAI"), S("onEndPower"),
                     GetVariable(S("sPowerName")), GetVariable(S("nLaunchID")));
    const AIVariable front = GetVariable(S("hCurrentTargetFX"));
    if (front.type != AIVariable::kTypeNil) {
        // The emitters are only paused here; onLaunchPower stops and restarts them for the next
        // launch.
        sfx.pauseAllParticleEmitters(front);
    }
    return 0;
}

int M::to_idle_onEnter() {
    return 0;
}

// Ticks go on while laid units remain, so characters can still be frozen after the finger is
// lifted. The state ends once onEndBlizzardUnit has taken the last unit off the active table.
int M::to_idle_onLoop() {
    if (updateBlizzardTicks()) {
        SendStateChange(S("idle"));
    }
    return 0;
}

int M::to_idle_onLeave() {
    // Takes the oldest loop from the queue. If a new launch is what ends this state, the earlier
    // blizzard's loop is stopped and not the new one.
    stopBlizzardSound(kLoopSound);
    return 0;
}

// [SECTION] Handlers

int M::onInit(int, const AIVariable*) {
    const AIVariable self = GetLinkedObject();
    const AIVariable scene = object.getScene(self);
    const AIVariable names = GetVariable(S("tBlizzardUnitModelNames"));
    // The first level has its own pool size, apart from the number of units in a launch, so
    // several launches can share it.
    const int poolSize = power_common::PoolSize(GetVariable(S("nNbUnitInPool")), kModel, "nNbUnitInPool");
    for (int i = 0; i < poolSize; ++i) {
        const AIVariable unit = Create(scene, table.getAt(names, N(0)));
        if (unit.type == AIVariable::kTypeNil) {
            continue;
        }
        // Each unit is a group whose first sub-object is the contact sensor. It is told which
        // object to report to.
        const AIVariable sensor = OVXX::group.getSubObjectAt(unit, N(0));
        object.sendEvent(sensor, S(kSensor), S("onInitByPower"), self, B(true));
        // Names the event by which the sensor reports a building; the text must match the handler
        // table. The loop for the other levels sends only "onInitByPower".
        object.sendEvent(sensor, S(kSensor), S("onAddSensorID"), korvaConstants::kSensorIDBuilding,
                         S("onBuildingCollision"));
        table.add(GetVariable(S(kPools[0])), unit);
    }
    // Held to 3 because kPools has three names; further model names are ignored.
    const int levels = std::min(power_common::TableSize(names), 3);
    const AIVariable perLevel = GetVariable(S("tUnitPerBlizzardLevel"));
    for (int level = 1; level < levels; ++level) {
        const AIVariable at = N(static_cast<float>(level));
        // These pools hold as many units as one launch of the level lays.
        const int count = power_common::PoolSize(table.getAt(perLevel, at), kModel, "tUnitPerBlizzardLevel");
        for (int j = 0; j < count; ++j) {
            const AIVariable unit = Create(scene, table.getAt(names, at));
            if (unit.type == AIVariable::kTypeNil) {
                continue;
            }
            object.sendEvent(OVXX::group.getSubObjectAt(unit, N(0)), S(kSensor), S("onInitByPower"), self, B(true));
            table.add(GetVariable(S(kPools[level])), unit);
        }
    }
    const AIVariable blocks = GetVariable(S("tIceBlockPool"));
    // The number of blocks is also the limit that applyBlizzardTick applies to blocks in use. The
    // tower's block comes on top of these.
    const int nBlocks = power_common::PoolSize(GetVariable(S("nMaxCharacterFrozen")), kModel, "nMaxCharacterFrozen");
    for (int i = 0; i < nBlocks; ++i) {
        const AIVariable block = Create(scene, GetVariable(S("sIceBlockModelName")));
        if (block.type != AIVariable::kTypeNil) {
            object.setVisible(block, B(false));
            table.add(blocks, block);
        }
    }
    // The tower's block is also kept aside: a reset during its use gives
    // it back to hTowerIceBlock.
    const AIVariable tower = Create(scene, GetVariable(S("sTowerIceBlockModelName")));
    if (tower.type != AIVariable::kTypeNil) {
        object.setVisible(tower, B(false));
        SetVariable(S("hTowerIceBlock"), tower);
    }
    // hTowerIceBlock becomes nil while the block is in use, whereas this one never changes
    // afterwards, which lets onReset recognise the block among the active ones.
    SetVariable(S("hTowerIceBlockMade"), GetVariable(S("hTowerIceBlock")));
    const AIVariable shatters = GetVariable(S("tIceBlockFx"));
    // The same setting is the point where onCharacterFrostStop wraps its index, so pool and index
    // follow one number.
    const int nShatters = power_common::PoolSize(GetVariable(S("nNbIceBlockFx")), kModel, "nNbIceBlockFx");
    for (int i = 0; i < nShatters; ++i) {
        const AIVariable shatter = Create(scene, GetVariable(S("sIceBlockFXModelName")));
        if (shatter.type != AIVariable::kTypeNil) {
            table.add(shatters, shatter);
        }
    }
    const AIVariable fronts = GetVariable(S("tBlizzardParticlesLevelModelName"));
    const AIVariable made = GetVariable(S("tBlizzardParticlesLevel"));
    // An upper bound on the number of objects made from the settings table.
    const int nFronts = std::min(power_common::TableSize(fronts), 256);
    for (int i = 0; i < nFronts; ++i) {
        // A front that could not be made keeps its level's place.
        table.add(made, Create(scene, table.getAt(fronts, N(static_cast<float>(i)))));
    }
    return 0;
}

int M::onStop(int, const AIVariable*) {
    // Nothing is stopped directly. running_onLoop reads the flag on its next pass and moves to
    // to_idle, so units already laid finish normally.
    SetVariable(S("bButtonOn"), B(false));
    return 0;
}

// Active units end through their own reset (onEndBlizzardUnit pools them).
int M::onReset(int, const AIVariable*) {
    SendStateChange(S("idle"));
    const AIVariable units = GetVariable(S("htActiveBlizzardUnit"));
    const int nUnits = OVXX::ToCount(hashtable.getSize(units));
    for (int i = 0; i < nUnits; ++i) {
        object.sendEvent(hashtable.getAt(units, N(static_cast<float>(i))), S(kUnit), S("onReset"));
    }
    const AIVariable active = GetVariable(S("htActiveIceBlock"));
    const AIVariable pool = GetVariable(S("tIceBlockPool"));
    const AIVariable tower = GetVariable(S("hTowerIceBlockMade"));
    const int nBlocks = OVXX::ToCount(hashtable.getSize(active));
    for (int i = 0; i < nBlocks; ++i) {
        const AIVariable block = hashtable.getAt(active, N(static_cast<float>(i)));
        object.setVisible(block, B(false));
        // The tower's block goes back to its own variable. In the common pool it would be handed
        // to an ordinary character, and the tower would be left without one.
        if (SameObject(block, tower)) {
            SetVariable(S("hTowerIceBlock"), block);
        } else {
            table.add(pool, block);
        }
    }
    // Emptied after the walk, since removing entries during it would shift the positions that
    // getAt uses.
    hashtable.empty(active);
    const AIVariable shatters = GetVariable(S("tIceBlockFx"));
    const int nShatters = power_common::TableSize(shatters);
    for (int i = 0; i < nShatters; ++i) {
        object.sendEvent(table.getAt(shatters, N(static_cast<float>(i))), S(kImpact), S("onReset"));
    }
    const AIVariable front = GetVariable(S("hCurrentTargetFX"));
    if (front.type != AIVariable::kTypeNil) {
        // Stopped, not paused as in running_onLeave.
        sfx.stopAllParticleEmitters(front);
    }
    // The marks must go together with the number below. Numbering starts again at 1, and a
    // leftover mark with the number 1 would make the next blizzard skip a character it has never
    // frozen.
    hashtable.empty(GetVariable(S("htAlreadyFrozenUnit")));
    hashtable.empty(GetVariable(S("htBuildingFrozen")));
    SetVariable(S("nCurrentBlizzardID"), N(0));
    // Every loop still playing is stopped (forgotten only, by the restart's
    // reset: see stopBlizzardSound).
    const int sounds = power_common::TableSize(GetVariable(S("tCurrentActiveBlizzard")));
    // The count is taken before the loop because each call removes one entry.
    for (int i = 0; i < sounds; ++i) {
        stopBlizzardSound(kLoopSound);
    }
    return 0;
}

// (sPowerName, hPowerManager, nArcaneID, nArcaneNum, nFuryBonusPerHit,
//  nEnergyLevel1, nEnergyLevel2, nEnergyLevel3)
int M::onInitPower(int argumentCount, const AIVariable* arguments) {
    // SetVariable returns the value, and the locals are handed on to the shatters below.
    const AIVariable name = SetVariable(S("sPowerName"), Arg(argumentCount, arguments, 0));
    const AIVariable manager = SetVariable(S("hPowerManager"), Arg(argumentCount, arguments, 1));
    const AIVariable arcane = SetVariable(S("nArcaneID"), Arg(argumentCount, arguments, 2));
    const AIVariable slot = SetVariable(S("nArcaneNum"), Arg(argumentCount, arguments, 3));
    const AIVariable fury = SetVariable(S("nFuryBonusPerHit"), Arg(argumentCount, arguments, 4));
    const AIVariable player = SetVariable(S("nPlayerID"), power_common::ManagerPlayerId(manager));
    const AIVariable energies = GetVariable(S("tEnergyLevel"));
    // The values are appended, so arguments 5, 6 and 7 land at positions 0, 1 and 2, where
    // PoolIndex looks for them, provided the table was empty.
    for (int i = 5; i <= 7; ++i) {
        table.add(energies, Arg(argumentCount, arguments, i));
    }
    const AIVariable impacts = GetVariable(S("tIceBlockFx"));
    const int n = power_common::TableSize(impacts);
    // The shatters are made in onInit, which therefore has to come before this event; otherwise
    // none of them would learn its manager, player and arcane.
    for (int i = 0; i < n; ++i) {
        object.sendEvent(table.getAt(impacts, N(static_cast<float>(i))), S(kImpact), S("onInitByBlizzard"), name,
                         manager, arcane, slot, player, fury);
    }
    return 0;
}

// (nLevel, hTarget)
int M::onLaunchPower(int argumentCount, const AIVariable* arguments) {
    const AIVariable nLevel = Arg(argumentCount, arguments, 0);
    const AIVariable hTarget = Arg(argumentCount, arguments, 1);
    const int index = PoolIndex(nLevel);
    // The values of the level are copied into the nCurrent variables once for the launch, and the
    // states read only those. A later launch overwrites them, also for an earlier blizzard whose
    // units are still active.
    SetVariable(S("nCurrentNbUnitPerBlizzard"), N(NumberAt(GetVariable(S("tUnitPerBlizzardLevel")), index)));
    SetVariable(S("nCurrentUnitScale"), N(NumberAt(GetVariable(S("tUnitScaleLevel")), index)));
    SetVariable(S("nCurrentUnitDistance"), N(NumberAt(GetVariable(S("tUnitDistanceLevel")), index)));
    SetVariable(S("nCurrentFrostDuration"), N(NumberAt(GetVariable(S("tFrostDurationLevel")), index)));
    SetVariable(S("nCurrentUnitDuration"), N(NumberAt(GetVariable(S("tUnitDurationLevel")), index)));
    const AIVariable front =
        index < 0 ? OVXX::kNil : table.getAt(GetVariable(S("tBlizzardParticlesLevel")), N(static_cast<float>(index)));
    SetVariable(S("hCurrentTargetFX"), front);
    // An unknown level is stored as -1, whatever came in. getUnitPool then gives nil and canLay
    // fails, which ends the launch on its first frame.
    SetVariable(S("nCurrentLevel"), N(index < 0 ? -1.0f : static_cast<float>(index)));
    // The launch goes on after either message. The state machine still runs through, so the
    // manager gets its "onEndPower".
    if (hTarget.type == AIVariable::kTypeNil) {
        OVXX::log.error(S("PowerBlizzardAI.onLaunchPower: hTarget should not be nil"));
    } else if (index < 0) {
        OVXX::log.warning(S("PowerBlizzardAI.onLaunchPower: no blizzard unit pool for level "), nLevel);
    }
    SetVariable(S("hTargetFinder"), hTarget);
    // A level without a front has nothing to show.
    const bool shown = front.type != AIVariable::kTypeNil;
    if (shown && hTarget.type != AIVariable::kTypeNil) {
        const Vec3 t = Position(hTarget);
        // The front is put at the target before its emitters start, so no particles appear where
        // the last launch ended.
        object.setTranslation(front, N(t.x), N(t.y), N(t.z), 0);
    }
    // Set before the state change, because running_onLoop leaves the state at once when the flag
    // is down.
    SetVariable(S("bButtonOn"), B(true));
    SendStateChange(S("running"));
    // The first launch after a reset gets number 1. The number tells this blizzard's freezes,
    // units and sound from those of earlier ones, so it has to rise before playBlizzardSound is
    // called below.
    const AIVariable id = SetVariable(S("nCurrentBlizzardID"), N(Number(GetVariable(S("nCurrentBlizzardID"))) + 1.0f));
    SetVariable(S("nLaunchID"), id);
    SetVariable(S("nCurrentFuryBonus"), N(0));
    if (shown) {
        // The front may still be paused from the last launch of this level; stopping first makes
        // it start from the beginning.
        sfx.stopAllParticleEmitters(front);
        sfx.startAllParticleEmitters(front);
    }
    playBlizzardSound(kLoopSound, true);
    return 0;
}

// (sUnitID)
int M::onEndBlizzardUnit(int argumentCount, const AIVariable* arguments) {
    // Names the three tables that putNextUnit filled for the unit. The function passed in turns
    // the level recorded for the unit into its pool, so a unit of an earlier launch does not end
    // up in the pool of the current level.
    power_common::ReturnLevelledUnit(*this, Arg(argumentCount, arguments, 0), "htActiveBlizzardUnit",
                                     "htBlizzardIDByActiveUnit", "htActiveBlizzardUnitLevel",
                                     [this](const AIVariable& level) { return getUnitPool(level); });
    return 0;
}

// Several units can touch one object at the same time, so contacts are counted for each ID string.
// True is returned only for the first. Two units reaching a character give counts 1 and 2, with
// true and then false.
bool M::addContact(const char* hit, const char* count, const AIVariable& h) {
    const AIVariable key = IDString(h);
    if (key.type != AIVariable::kTypeString) {
        return false;
    }
    const AIVariable counts = GetVariable(S(count));
    if (hashtable.contains(GetVariable(S(hit)), key).IsTrue()) {
        power_common::Put(counts, key, N(Number(hashtable.get(counts, key)) + 1.0f));
        return false;
    }
    hashtable.add(GetVariable(S(hit)), key, h);
    power_common::Put(counts, key, N(1));
    return true;
}

// The counterpart of addContact: true only when the last contact ends. From a count of 2, the
// first end leaves 1 and returns false; the second removes the object from the hit table and
// returns true.
bool M::endContact(const char* hit, const char* count, const AIVariable& h) {
    const AIVariable key = IDString(h);
    if (key.type != AIVariable::kTypeString) {
        return false;
    }
    const AIVariable counts = GetVariable(S(count));
    const AIVariable c = hashtable.get(counts, key);
    // The object and its count leave together. If only one were removed, the next addContact would
    // start from a wrong state.
    if (c.type == AIVariable::kTypeNumber && c.GetNumber() == 1.0f) {
        hashtable.remove(GetVariable(S(hit)), key);
        hashtable.remove(counts, key);
        hashtable.remove(GetVariable(S("htCharacterHitResistTab")), key);
        return true;
    }
    // An end without a contact leaves the key absent.
    hashtable.set(counts, key, N(Number(c) - 1.0f));
    return false;
}

// (hBuilding, nSensorID)
int M::onBuildingCollision(int argumentCount, const AIVariable* arguments) {
    // The result is not needed, as a building plays no resist animation. The entry in
    // htBuildingHit is what freezeNextBuilding works from.
    addContact("htBuildingHit", "htBuildingHitCount", Arg(argumentCount, arguments, 0));
    return 0;
}

// (hBuilding, nSensorID)
int M::onBuildingCollisionEnd(int argumentCount, const AIVariable* arguments) {
    endContact("htBuildingHit", "htBuildingHitCount", Arg(argumentCount, arguments, 0));
    return 0;
}

// (hBuilding)
int M::onBuildingFrostStop(int argumentCount, const AIVariable* arguments) {
    const AIVariable key = IDString(Arg(argumentCount, arguments, 0));
    if (key.type == AIVariable::kTypeString) {
        // With the mark gone, the building can be frozen again by the next tick if a unit still
        // touches it.
        hashtable.remove(GetVariable(S("htBuildingFrozen")), key);
    }
    return 0;
}

// (hCharacter, nSensorID)
int M::onCharacterCollision(int argumentCount, const AIVariable* arguments) {
    const AIVariable h = Arg(argumentCount, arguments, 0);
    // The animation starts with the first contact only; further units touching the same character
    // do not restart it. onCharacterCollisionEnd stops it when the last of them has left.
    if (addContact("htCharacterHit", "htCharacterHitCount", h)) {
        object.sendEvent(h, S("CharacterAI"), S("onPlayResistAnim"), korvaConstants::kPowerBlizzard, B(false),
                         GetVariable(S("nArcaneID")));
    }
    return 0;
}

// (hCharacter, nSensorID)
int M::onCharacterCollisionEnd(int argumentCount, const AIVariable* arguments) {
    const AIVariable h = Arg(argumentCount, arguments, 0);
    if (endContact("htCharacterHit", "htCharacterHitCount", h)) {
        object.sendEvent(h, S("CharacterAI"), S("onStopResistAnim"), korvaConstants::kPowerBlizzard);
    }
    return 0;
}

// (hCharacter)
int M::onCharacterFrostStop(int argumentCount, const AIVariable* arguments) {
    const AIVariable h = Arg(argumentCount, arguments, 0);
    const AIVariable key = IDString(h);
    const AIVariable active = GetVariable(S("htActiveIceBlock"));
    // A character frozen without a block, because none was free, has no entry and ends here: no
    // shatter, no hit and no camera shake.
    if (key.type != AIVariable::kTypeString || !hashtable.contains(active, key).IsTrue()) {
        return 0;
    }
    const AIVariable block = hashtable.get(active, key);
    object.setVisible(block, B(false));
    // The shatter appears where the block stands, which is where the character was when it froze.
    const Vec3 p = Position(block);
    const AIVariable impacts = GetVariable(S("tIceBlockFx"));
    const float index = Number(GetVariable(S("nIceBlockFxIndex")));
    // The shatters are used in turn, so the one taken is the one started longest ago.
    const AIVariable impact = table.getAt(impacts, N(index));
    const AIVariable pid = power_common::ManagerPlayerId(GetVariable(S("hPowerManager")));
    // The camera is found by a tag made of "Camera_Player" and the player's number, so for player
    // 0 the tag is "Camera_Player0".
    const AIVariable camera = OVXX::scene.getTaggedObject(OVXX::user.getScene(OVXX::application.getUserAt(pid)),
                                                          AIVariable::Concat(S("Camera_Player"), pid));
    object.sendEvent(camera, S("CameraController"), S("onAddAmortizedRandomShake"),
                     GetVariable(S("nCamFxRandomShakeAmplitude")), GetVariable(S("nCamFxRandomShakeFrequency")),
                     GetVariable(S("nCamFxRandomShakeFadeTime")), GetVariable(S("nCamFxRandomShakeAmortizement")));
    float energy = NumberAt(GetVariable(S("tEnergyImpactLevel")), PoolIndex(GetVariable(S("nCurrentLevel"))));
    const float resist = NumberAt(object.getAIVariable(h, S("CharacterAI"), S("tCurrentResistTab")),
                                  OVXX::ToCount(GetVariable(S("nArcaneID"))));
    const AIVariable id = GetVariable(S("nCurrentBlizzardID"));
    // The shatter has its own energy, separate from that of the ticks. With 100 against a
    // resistance of 30, the character is hit and 70 goes on to the shatter; with 20 there is no
    // hit and the shatter gets the full 20.
    if (energy >= resist) {
        energy -= resist;
        object.sendEvent(h, S("CharacterAI"), S("onHit"), GetVariable(S("nPlayerID")), korvaConstants::kPowerBlizzard,
                         id, block, GetVariable(S("nExplosionForce")));
        if (IsModel(object.getAIModelNameAt(h, N(0)), "CharacterUrn")) {
            object.sendEvent(GetVariable(S("hPowerManager")), S("PowerManagerAI"), S("onCursePower"),
                             GetVariable(S("sPowerName")));
        }
    }
    // Sent whether or not the character was hit. The character is passed along with the remaining
    // energy and the blizzard's number.
    object.sendEvent(impact, S(kImpact), S("onStart"), N(p.x), N(p.y), N(p.z), h, N(energy), id);
    const float next = index + 1.0f;
    // With three shatters the index runs 0, 1, 2 and then 0 again.
    SetVariable(S("nIceBlockFxIndex"), N(next >= Number(GetVariable(S("nNbIceBlockFx"))) ? 0.0f : next));
    // This frees a place under the limit in applyBlizzardTick. The mark in htAlreadyFrozenUnit
    // stays, so the same blizzard does not freeze this character a second time.
    hashtable.remove(active, key);
    // The block returns to the place it was taken from in onCharacterFrozen, by the same test.
    if (IsTower(h)) {
        SetVariable(S("hTowerIceBlock"), block);
    } else {
        table.add(GetVariable(S("tIceBlockPool")), block);
    }
    return 0;
}
