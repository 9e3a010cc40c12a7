// PowerRainManager: the rain launcher and its pools by level.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] Handlers

#include "powers/PowerRainManager.h"

#include <algorithm>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "powers/PowerCommon.h"

using OVXX::AIVariable;
using OVXX::hashtable;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::table;

namespace {

using namespace model_helpers;
using M = PowerRainManager;

// Moves rains between three tables of free rains, one per launch level, and two hashtables that
// book the rains in use under their object ID string. onInit fills the tables and onInitPower then
// passes the power's settings to the pooled rains. A launch takes a rain out of its table and
// books it; onEndRain or onReset clears the booking and puts the rain back. A rain is therefore
// either in its level's table or in both hashtables, and code that moves one must keep that true.
constexpr const char* kModel = "PowerRainManager";
constexpr const char* kRain = "PowerRainAI";
constexpr int kLevels = 3;
// Upper bound for the rains handled per level when onInitPower walks the pools.
constexpr int kMaxPool = 256;

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
    // The row with the empty name ends the table, so this model has no state of its own.
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* M::GetHandlers() {
    // Events find their method through these name strings, so renaming a handler means changing
    // the string here and in its senders. The empty name ends the table.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {{"onInit", &OVXX::Thunk<M, &M::onInit>},
                                                            {"onReset", &OVXX::Thunk<M, &M::onReset>},
                                                            {"onEndRain", &OVXX::Thunk<M, &M::onEndRain>},
                                                            {"onInitPower", &OVXX::Thunk<M, &M::onInitPower>},
                                                            {"onLaunchPower", &OVXX::Thunk<M, &M::onLaunchPower>},
                                                            {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* M::GetVariables() {
    // Names and types of the variables that GetVariable and SetVariable reach by string; a
    // misspelt name there is not caught when compiling.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"sPowerName", kString},
                                                              {"tPoolsSize", kTable},
                                                              {"nPowerCount", kNumber},
                                                              {"hPowerManager", kObject},
                                                              {"nNbActiveRain", kNumber},
                                                              {"tVibrationData", kTable},
                                                              {"tRainPoolLevel1", kTable},
                                                              {"tRainPoolLevel2", kTable},
                                                              {"tRainPoolLevel3", kTable},
                                                              {"nRainPoolSizeLevel1", kNumber},
                                                              {"htActiveRainsByHashCode", kHashtable},
                                                              {"tPowerRainUnitNameLevel", kTable},
                                                              {"htActiveRainsLevelByHashCode", kHashtable},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PowerRainManager)

// [SECTION] Model functions

AIVariable M::getRainPoolOfLevel(const AIVariable& nLevel) {
    // The position in this array is the level number, so the order of the names matters.
    static constexpr const char* kPools[3] = {"tRainPoolLevel1", "tRainPoolLevel2", "tRainPoolLevel3"};
    for (int level = 0; level < 3; ++level) {
        // The comparison is exact: level 1 gives the second pool, while 1.5 or 3 matches nothing
        // and falls through to nil.
        if (nLevel == static_cast<float>(level)) {
            // The result refers to the model's own table. Callers add to it and remove from it
            // directly, with no SetVariable afterwards.
            return GetVariable(S(kPools[level]));
        }
    }
    return OVXX::kNil;
}

AIVariable M::takeRainOfLevel(const AIVariable& nLevel) {
    const AIVariable pool = getRainPoolOfLevel(nLevel);
    // A nil pool must be caught before its size is asked for; it means a wrong level, while an
    // empty pool means that all its rains are out.
    if (pool.type == AIVariable::kTypeNil) {
        OVXX::log.warning(S("PowerRainManager.onLaunchPower: no pool found for rain level "), nLevel, S("."));
        return OVXX::kNil;
    }
    if (power_common::TableSize(pool) == 0) {
        OVXX::log.warning(S("PowerRainManager.onLaunchPower: no more rain level "), nLevel,
                          S(" available in the pool."));
        return OVXX::kNil;
    }
    // Rains are taken from the front and come back at the end, so they rotate: with A, B, C in the
    // pool, a launch takes A, and once A has ended the order is B, C, A.
    const AIVariable rain = table.getFirst(pool);
    table.removeFirst(pool);
    // onEndRain looks the rain up by this same ID string.
    const AIVariable key = object.getIDString(rain);
    power_common::Put(GetVariable(S("htActiveRainsByHashCode")), key, rain);
    // The level is booked under the same key because the rain's end reports just an ID. Both
    // hashtables must gain and lose a key together, since onReset reads them side by side by
    // index.
    power_common::Put(GetVariable(S("htActiveRainsLevelByHashCode")), key, nLevel);
    return rain;
}

// [SECTION] Handlers

int M::onInit(int, const AIVariable*) {
    const AIVariable scene = object.getScene(GetLinkedObject());
    const AIVariable names = GetVariable(S("tPowerRainUnitNameLevel"));
    const AIVariable sizes = GetVariable(S("tPoolsSize"));
    for (int level = 0; level < kLevels; ++level) {
        const AIVariable at = N(static_cast<float>(level));
        const AIVariable pool = getRainPoolOfLevel(at);
        const AIVariable alias = table.getAt(names, at);
        // The size comes from the entry of tPoolsSize at this level; a pool may still end up
        // shorter if a rain cannot be created.
        const int size = power_common::PoolSize(table.getAt(sizes, at), kModel, "tPoolsSize");
        for (int i = 0; i < size; ++i) {
            power_common::AddCreated(pool, scene, alias, "PowerRainManager.onInit: cannot create the rain ");
        }
    }
    return 0;
}

// (sPowerName, hPowerManager, nArcaneID, nArcaneNum, nFuryBonusPerHit,
//  nEnergyLevel1, nEnergyLevel2, nEnergyLevel3)
int M::onInitPower(int argumentCount, const AIVariable* arguments) {
    // Kept for onEndRain, which reports to this object under sPowerName.
    const AIVariable hPowerManager = SetVariable(S("hPowerManager"), Arg(argumentCount, arguments, 1));
    const AIVariable sPowerName = SetVariable(S("sPowerName"), Arg(argumentCount, arguments, 0));
    const AIVariable nPlayerId = power_common::ManagerPlayerId(hPowerManager);
    const AIVariable self = GetLinkedObject();
    const AIVariable sizes = GetVariable(S("tPoolsSize"));
    for (int level = 0; level < kLevels; ++level) {
        const AIVariable at = N(static_cast<float>(level));
        const AIVariable pool = getRainPoolOfLevel(at);
        // Out-of-range sizes were reported by onInit.
        const int size = std::clamp(OVXX::ToCount(table.getAt(sizes, at)), 0, kMaxPool);
        for (int i = 0; i < size; ++i) {
            // Every rain gets all three energies whatever its pool; the level itself arrives
            // later, with the launch. The rain also receives this manager's object as self.
            object.sendEvent(table.getAt(pool, N(static_cast<float>(i))), S(kRain), S("onInitPower"), sPowerName, self,
                             hPowerManager, Arg(argumentCount, arguments, 2), Arg(argumentCount, arguments, 3),
                             Arg(argumentCount, arguments, 4), Arg(argumentCount, arguments, 5),
                             Arg(argumentCount, arguments, 6), Arg(argumentCount, arguments, 7), nPlayerId);
        }
    }
    return 0;
}

// Every active cloud goes back to its level's pool at once; its own
// onReset then ends its run, and the onEndRain that follows finds it no
// longer active.
int M::onReset(int, const AIVariable*) {
    const AIVariable rains = GetVariable(S("htActiveRainsByHashCode"));
    const AIVariable levels = GetVariable(S("htActiveRainsLevelByHashCode"));
    // The count is read once. Nothing leaves the hashtables inside the loop, so index i keeps
    // pointing at the same rain in both; they are emptied afterwards.
    const int n = OVXX::ToCount(hashtable.getSize(rains));
    for (int i = 0; i < n; ++i) {
        const AIVariable at = N(static_cast<float>(i));
        const AIVariable rain = hashtable.getAt(rains, at);
        // The event is queued, not immediate, so the bookkeeping below is finished before the rain
        // answers.
        object.sendEvent(rain, S(kRain), S("onReset"));
        const AIVariable pool = getRainPoolOfLevel(hashtable.getAt(levels, at));
        if (pool.type != AIVariable::kTypeNil) {
            table.add(pool, rain);
        }
    }
    hashtable.empty(rains);
    hashtable.empty(levels);
    // The next launch is number 1 again. nNbActiveRain is left alone here because the onEndRain
    // events that follow count it down.
    SetVariable(S("nPowerCount"), N(0));
    return 0;
}

// (nLevel, hTarget)
int M::onLaunchPower(int argumentCount, const AIVariable* arguments) {
    const AIVariable nLevel = Arg(argumentCount, arguments, 0);
    const AIVariable rain = takeRainOfLevel(nLevel);
    // A launch without a free rain stops here, before it uses up a number or raises the active
    // count.
    if (rain.type == AIVariable::kTypeNil) {
        return 0;
    }
    const AIVariable count =
        SetVariable(S("nPowerCount"), N(power_common::Number(GetVariable(S("nPowerCount"))) + 1.0f));
    // Sent immediately, so the rain has handled its launch before this handler goes on.
    object.sendEventImmediate(rain, S(kRain), S("onLaunchPower"), nLevel, Arg(argumentCount, arguments, 1), count);
    SetVariable(S("nNbActiveRain"), N(power_common::Number(GetVariable(S("nNbActiveRain"))) + 1.0f));
    return 0;
}

// (sRainID)
int M::onEndRain(int argumentCount, const AIVariable* arguments) {
    // Sent before the ID is looked at, so an end with an unknown ID is reported too.
    object.sendEvent(GetVariable(S("hPowerManager")), S("PowerManagerAI"), S("onEndPower"),
                     GetVariable(S("sPowerName")), GetVariable(S("nPowerCount")));
    const AIVariable sID = Arg(argumentCount, arguments, 0);
    const AIVariable rains = GetVariable(S("htActiveRainsByHashCode"));
    const AIVariable levels = GetVariable(S("htActiveRainsLevelByHashCode"));
    // A rain that onReset has already pooled fails this test. Without it the rain would enter the
    // pool twice and two launches could take the same object.
    if (sID.type == AIVariable::kTypeString && hashtable.contains(rains, sID).IsTrue() &&
        hashtable.contains(levels, sID).IsTrue()) {
        const AIVariable rain = hashtable.get(rains, sID);
        const AIVariable pool = getRainPoolOfLevel(hashtable.get(levels, sID));
        hashtable.remove(rains, sID);
        hashtable.remove(levels, sID);
        if (pool.type != AIVariable::kTypeNil) {
            table.add(pool, rain);
        }
    }
    const float active = power_common::Number(GetVariable(S("nNbActiveRain")));
    // Stops at 0: an end that arrives with no rain counted gives max(0 - 1, 0) = 0.
    SetVariable(S("nNbActiveRain"), N(std::max(active - 1.0f, 0.0f)));
    return 0;
}
