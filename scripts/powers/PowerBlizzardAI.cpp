// PowerBlizzardAI: the blizzard's launch, units, contacts, ice blocks and
// shatters.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] States
// [SECTION] Handlers

#include "powers/PowerBlizzardAI.h"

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

constexpr const char* kModel = "PowerBlizzardAI";
constexpr const char* kImpact = "PowerBlizzard_ImpactAI";
constexpr const char* kTower = "CharacterWoodTowerAI";
constexpr float kLoopSound = 23.0f;
constexpr const char* kPools[3] = {"tBlizzardUnitPoolLevel1", "tBlizzardUnitPoolLevel2", "tBlizzardUnitPoolLevel3"};

// The other half of the model is not built yet.
int NotImplemented(const char* handler) {
    static bool logged = false;
    return power_common::NotImplemented(kModel, handler, &logged);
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
    if (nLevel.type != AIVariable::kTypeNumber) {
        return -1;
    }
    const float level = nLevel.GetNumber();
    return level == 0.0f ? 0 : level == 1.0f ? 1 : level == 2.0f ? 2 : -1;
}

// The object's ID string; nil for anything that is not an object handle.
AIVariable IDString(const AIVariable& h) {
    return h.type == AIVariable::kTypeHandle ? object.getIDString(h) : OVXX::kNil;
}

bool IsModel(const AIVariable& name, const char* model) {
    return name.type == AIVariable::kTypeString && std::string_view(name.ToString()) == model;
}

bool IsTower(const AIVariable& h) {
    return IsModel(object.getAIModelNameAt(h, N(0)), kTower);
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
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
    return NumberAt(GetVariable(S("tEnergyLevel")), PoolIndex(GetVariable(S("nCurrentLevel"))));
}

AIVariable M::getUnitPool(const AIVariable& nLevel) {
    const int index = PoolIndex(nLevel);
    return index < 0 ? OVXX::kNil : GetVariable(S(kPools[index]));
}

bool M::canLay() {
    return GetVariable(S("hTargetFinder")).type != AIVariable::kTypeNil &&
           getUnitPool(GetVariable(S("nCurrentLevel"))).type != AIVariable::kTypeNil;
}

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
    object.sendEventImmediate(unit, object.getAIModelNameAt(unit, N(0)), S("onLaunch"), N(nX), N(nY), N(nZ),
                              GetLinkedObject(), GetVariable(S("nCurrentUnitDuration")));
    SetVariable(S("hLastBlizzardUnit"), unit);
    power_common::Put(GetVariable(S("htActiveBlizzardUnit")), key, unit);
    power_common::Put(GetVariable(S("htActiveBlizzardUnitLevel")), key, level);
    power_common::Put(GetVariable(S("htBlizzardIDByActiveUnit")), key, GetVariable(S("nCurrentBlizzardID")));
    SetVariable(S("nNbUnitPut"), N(Number(GetVariable(S("nNbUnitPut"))) + 1.0f));
}

void M::playBlizzardSound(float nSoundIndex, bool bLoop) {
    const AIVariable self = GetLinkedObject();
    const AIVariable id = GetVariable(S("nCurrentBlizzardID"));
    table.add(GetVariable(S("tCurrentActiveBlizzard")), id);
    const Vec3 p = Position(self);
    OVXX::user.sendEvent(peltoTools::getPlayer(GetVariable(S("nPlayerID"))), S("SoundManagerAI"), S("onPlaySound"),
                         AIVariable::Concat(object.getIDString(self), id), N(nSoundIndex), B(bLoop), N(p.x), N(p.y),
                         N(p.z));
}

void M::stopBlizzardSound(float nSoundIndex) {
    const AIVariable queue = GetVariable(S("tCurrentActiveBlizzard"));
    // No loop plays: nothing to stop.
    if (table.isEmpty(queue).IsTrue()) {
        return;
    }
    const AIVariable id = table.getFirst(queue);
    table.removeFirst(queue);
    OVXX::user.sendEvent(peltoTools::getPlayer(GetVariable(S("nPlayerID"))), S("SoundManagerAI"), S("onStopSound"),
                         AIVariable::Concat(object.getIDString(GetLinkedObject()), id), N(nSoundIndex));
}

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
        SetVariable(S("nCurrentEnergy"), N(0));
        object.sendEvent(building, S("BuildingAI"), S("onFreeze"), GetLinkedObject());
        hashtable.add(frozen, key, building);
        return true;
    }
    return false;
}

void M::updateFxRate(float nSpeed) {
    const AIVariable speeds = GetVariable(S("tRangeSpeedFXRate"));
    const AIVariable rates = GetVariable(S("tRangeFXRate"));
    const float lo = NumberAt(speeds, 0);
    const float hi = NumberAt(speeds, 1);
    const float s = nSpeed < lo ? lo : (nSpeed > hi ? hi : nSpeed);
    // Equal bounds (or no number) give the rate at the lowest speed.
    float f = hi != lo ? (s - lo) / (hi - lo) : 0.0f;
    if (!std::isfinite(f)) {
        f = 0.0f;
    }
    const float r0 = NumberAt(rates, 0);
    const AIVariable rate = N(r0 + (NumberAt(rates, 1) - r0) * f);
    const AIVariable front = GetVariable(S("hCurrentTargetFX"));
    if (front.type == AIVariable::kTypeNil) {
        return;
    }
    sfx.setParticleEmitterRateFactorAt(front, N(0), rate);
    sfx.setParticleEmitterRateFactorAt(front, N(1), rate);
}

void M::onCharacterFrozen(const AIVariable& hCharacter) {
    const AIVariable key = IDString(hCharacter);
    if (key.type != AIVariable::kTypeString) {
        return;
    }
    const Vec3 p = Position(hCharacter);
    const AIVariable active = GetVariable(S("htActiveIceBlock"));
    AIVariable block = OVXX::kNil;
    if (hashtable.contains(active, key).IsTrue()) {
        block = hashtable.get(active, key);
    } else if (IsTower(hCharacter)) {
        block = GetVariable(S("hTowerIceBlock"));
        if (block.type == AIVariable::kTypeNil) {
            return;
        }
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
    object.setTranslation(block, N(p.x), N(p.y), N(p.z), 0);
    object.setVisible(block, B(true));
    power_common::Put(GetVariable(S("htAlreadyFrozenUnit")), key, GetVariable(S("nCurrentBlizzardID")));
}

bool M::freezeNextCharacter() {
    NotImplemented("freezeNextCharacter");
    return false;
}

void M::applyBlizzardTick() {
    NotImplemented("applyBlizzardTick");
}

bool M::updateBlizzardTicks() {
    NotImplemented("updateBlizzardTicks");
    return hashtable.isEmpty(GetVariable(S("htActiveBlizzardUnit"))).IsTrue();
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
    if (done || !GetVariable(S("bButtonOn")).IsTrue() || !canLay()) {
        SendStateChange(S("to_idle"));
        return 0;
    }
    return NotImplemented("running.onLoop");
}

int M::running_onLeave() {
    object.sendEvent(GetVariable(S("hPowerManager")), S("PowerManagerAI"), S("onEndPower"),
                     GetVariable(S("sPowerName")), GetVariable(S("nLaunchID")));
    const AIVariable front = GetVariable(S("hCurrentTargetFX"));
    if (front.type != AIVariable::kTypeNil) {
        sfx.pauseAllParticleEmitters(front);
    }
    return 0;
}

int M::to_idle_onEnter() {
    return 0;
}

int M::to_idle_onLoop() {
    if (updateBlizzardTicks()) {
        SendStateChange(S("idle"));
    }
    return 0;
}

int M::to_idle_onLeave() {
    stopBlizzardSound(kLoopSound);
    return 0;
}

// [SECTION] Handlers

int M::onInit(int, const AIVariable*) {
    return NotImplemented("onInit");
}

int M::onStop(int, const AIVariable*) {
    SetVariable(S("bButtonOn"), B(false));
    return 0;
}

int M::onReset(int, const AIVariable*) {
    return NotImplemented("onReset");
}

// (sPowerName, hPowerManager, nArcaneID, nArcaneNum, nFuryBonusPerHit,
//  nEnergyLevel1, nEnergyLevel2, nEnergyLevel3)
int M::onInitPower(int argumentCount, const AIVariable* arguments) {
    const AIVariable name = SetVariable(S("sPowerName"), Arg(argumentCount, arguments, 0));
    const AIVariable manager = SetVariable(S("hPowerManager"), Arg(argumentCount, arguments, 1));
    const AIVariable arcane = SetVariable(S("nArcaneID"), Arg(argumentCount, arguments, 2));
    const AIVariable slot = SetVariable(S("nArcaneNum"), Arg(argumentCount, arguments, 3));
    const AIVariable fury = SetVariable(S("nFuryBonusPerHit"), Arg(argumentCount, arguments, 4));
    const AIVariable player = SetVariable(S("nPlayerID"), power_common::ManagerPlayerId(manager));
    const AIVariable energies = GetVariable(S("tEnergyLevel"));
    for (int i = 5; i <= 7; ++i) {
        table.add(energies, Arg(argumentCount, arguments, i));
    }
    const AIVariable impacts = GetVariable(S("tIceBlockFx"));
    const int n = power_common::TableSize(impacts);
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
    SetVariable(S("nCurrentNbUnitPerBlizzard"), N(NumberAt(GetVariable(S("tUnitPerBlizzardLevel")), index)));
    SetVariable(S("nCurrentUnitScale"), N(NumberAt(GetVariable(S("tUnitScaleLevel")), index)));
    SetVariable(S("nCurrentUnitDistance"), N(NumberAt(GetVariable(S("tUnitDistanceLevel")), index)));
    SetVariable(S("nCurrentFrostDuration"), N(NumberAt(GetVariable(S("tFrostDurationLevel")), index)));
    SetVariable(S("nCurrentUnitDuration"), N(NumberAt(GetVariable(S("tUnitDurationLevel")), index)));
    const AIVariable front =
        index < 0 ? OVXX::kNil : table.getAt(GetVariable(S("tBlizzardParticlesLevel")), N(static_cast<float>(index)));
    SetVariable(S("hCurrentTargetFX"), front);
    SetVariable(S("nCurrentLevel"), N(index < 0 ? -1.0f : static_cast<float>(index)));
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
        object.setTranslation(front, N(t.x), N(t.y), N(t.z), 0);
    }
    SetVariable(S("bButtonOn"), B(true));
    SendStateChange(S("running"));
    const AIVariable id = SetVariable(S("nCurrentBlizzardID"), N(Number(GetVariable(S("nCurrentBlizzardID"))) + 1.0f));
    SetVariable(S("nLaunchID"), id);
    SetVariable(S("nCurrentFuryBonus"), N(0));
    if (shown) {
        sfx.stopAllParticleEmitters(front);
        sfx.startAllParticleEmitters(front);
    }
    playBlizzardSound(kLoopSound, true);
    return 0;
}

// (sUnitID)
int M::onEndBlizzardUnit(int argumentCount, const AIVariable* arguments) {
    const AIVariable sID = Arg(argumentCount, arguments, 0);
    const AIVariable active = GetVariable(S("htActiveBlizzardUnit"));
    if (sID.type != AIVariable::kTypeString || !hashtable.contains(active, sID).IsTrue()) {
        return 0;
    }
    const AIVariable unit = hashtable.get(active, sID);
    hashtable.remove(active, sID);
    hashtable.remove(GetVariable(S("htBlizzardIDByActiveUnit")), sID);
    const AIVariable levels = GetVariable(S("htActiveBlizzardUnitLevel"));
    const AIVariable level = hashtable.get(levels, sID);
    hashtable.remove(levels, sID);
    const AIVariable pool = getUnitPool(level);
    if (pool.type != AIVariable::kTypeNil) {
        table.add(pool, unit);
    }
    if (hashtable.isEmpty(active).IsTrue()) {
        SetVariable(S("nTickTime"), N(0));
    }
    return 0;
}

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

bool M::endContact(const char* hit, const char* count, const AIVariable& h) {
    const AIVariable key = IDString(h);
    if (key.type != AIVariable::kTypeString) {
        return false;
    }
    const AIVariable counts = GetVariable(S(count));
    const AIVariable c = hashtable.get(counts, key);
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
        hashtable.remove(GetVariable(S("htBuildingFrozen")), key);
    }
    return 0;
}

// (hCharacter, nSensorID)
int M::onCharacterCollision(int argumentCount, const AIVariable* arguments) {
    const AIVariable h = Arg(argumentCount, arguments, 0);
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
    if (key.type != AIVariable::kTypeString || !hashtable.contains(active, key).IsTrue()) {
        return 0;
    }
    const AIVariable block = hashtable.get(active, key);
    object.setVisible(block, B(false));
    const Vec3 p = Position(block);
    const AIVariable impacts = GetVariable(S("tIceBlockFx"));
    const float index = Number(GetVariable(S("nIceBlockFxIndex")));
    const AIVariable impact = table.getAt(impacts, N(index));
    const AIVariable pid = power_common::ManagerPlayerId(GetVariable(S("hPowerManager")));
    const AIVariable camera = OVXX::scene.getTaggedObject(OVXX::user.getScene(OVXX::application.getUserAt(pid)),
                                                          AIVariable::Concat(S("Camera_Player"), pid));
    object.sendEvent(camera, S("CameraController"), S("onAddAmortizedRandomShake"),
                     GetVariable(S("nCamFxRandomShakeAmplitude")), GetVariable(S("nCamFxRandomShakeFrequency")),
                     GetVariable(S("nCamFxRandomShakeFadeTime")), GetVariable(S("nCamFxRandomShakeAmortizement")));
    float energy = NumberAt(GetVariable(S("tEnergyImpactLevel")), PoolIndex(GetVariable(S("nCurrentLevel"))));
    const float resist = NumberAt(object.getAIVariable(h, S("CharacterAI"), S("tCurrentResistTab")),
                                  OVXX::ToCount(GetVariable(S("nArcaneID"))));
    const AIVariable id = GetVariable(S("nCurrentBlizzardID"));
    if (energy >= resist) {
        energy -= resist;
        object.sendEvent(h, S("CharacterAI"), S("onHit"), GetVariable(S("nPlayerID")), korvaConstants::kPowerBlizzard,
                         id, block, GetVariable(S("nExplosionForce")));
        if (IsModel(object.getAIModelNameAt(h, N(0)), "CharacterUrn")) {
            object.sendEvent(GetVariable(S("hPowerManager")), S("PowerManagerAI"), S("onCursePower"),
                             GetVariable(S("sPowerName")));
        }
    }
    object.sendEvent(impact, S(kImpact), S("onStart"), N(p.x), N(p.y), N(p.z), h, N(energy), id);
    const float next = index + 1.0f;
    SetVariable(S("nIceBlockFxIndex"), N(next >= Number(GetVariable(S("nNbIceBlockFx"))) ? 0.0f : next));
    hashtable.remove(active, key);
    if (IsTower(h)) {
        SetVariable(S("hTowerIceBlock"), block);
    } else {
        table.add(GetVariable(S("tIceBlockPool")), block);
    }
    return 0;
}
