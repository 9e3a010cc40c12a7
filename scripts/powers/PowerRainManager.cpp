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

constexpr const char* kRain = "PowerRainAI";

// The other half of the model is not built yet.
int NotImplemented(const char* handler) {
    static bool logged = false;
    return power_common::NotImplemented("PowerRainManager", handler, &logged);
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* M::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {{"onInit", &OVXX::Thunk<M, &M::onInit>},
                                                            {"onReset", &OVXX::Thunk<M, &M::onReset>},
                                                            {"onEndRain", &OVXX::Thunk<M, &M::onEndRain>},
                                                            {"onInitPower", &OVXX::Thunk<M, &M::onInitPower>},
                                                            {"onLaunchPower", &OVXX::Thunk<M, &M::onLaunchPower>},
                                                            {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* M::GetVariables() {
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
    static constexpr const char* kPools[3] = {"tRainPoolLevel1", "tRainPoolLevel2", "tRainPoolLevel3"};
    for (int level = 0; level < 3; ++level) {
        if (nLevel == static_cast<float>(level)) {
            return GetVariable(S(kPools[level]));
        }
    }
    return OVXX::kNil;
}

AIVariable M::takeRainOfLevel(const AIVariable& nLevel) {
    const AIVariable pool = getRainPoolOfLevel(nLevel);
    if (pool.type == AIVariable::kTypeNil) {
        OVXX::log.warning(S("PowerRainManager.onLaunchPower: no pool found for rain level "), nLevel, S("."));
        return OVXX::kNil;
    }
    if (power_common::TableSize(pool) == 0) {
        OVXX::log.warning(S("PowerRainManager.onLaunchPower: no more rain level "), nLevel,
                          S(" available in the pool."));
        return OVXX::kNil;
    }
    const AIVariable rain = table.getFirst(pool);
    table.removeFirst(pool);
    const AIVariable key = object.getIDString(rain);
    power_common::Put(GetVariable(S("htActiveRainsByHashCode")), key, rain);
    power_common::Put(GetVariable(S("htActiveRainsLevelByHashCode")), key, nLevel);
    return rain;
}

// [SECTION] Handlers

int M::onInit(int, const AIVariable*) {
    return NotImplemented("onInit");
}

int M::onInitPower(int, const AIVariable*) {
    return NotImplemented("onInitPower");
}

int M::onReset(int, const AIVariable*) {
    return NotImplemented("onReset");
}

// (nLevel, hTarget)
int M::onLaunchPower(int argumentCount, const AIVariable* arguments) {
    const AIVariable nLevel = Arg(argumentCount, arguments, 0);
    const AIVariable rain = takeRainOfLevel(nLevel);
    if (rain.type == AIVariable::kTypeNil) {
        return 0;
    }
    const AIVariable count =
        SetVariable(S("nPowerCount"), N(power_common::Number(GetVariable(S("nPowerCount"))) + 1.0f));
    object.sendEventImmediate(rain, S(kRain), S("onLaunchPower"), nLevel, Arg(argumentCount, arguments, 1), count);
    SetVariable(S("nNbActiveRain"), N(power_common::Number(GetVariable(S("nNbActiveRain"))) + 1.0f));
    return 0;
}

// (sRainID)
int M::onEndRain(int argumentCount, const AIVariable* arguments) {
    object.sendEvent(GetVariable(S("hPowerManager")), S("PowerManagerAI"), S("onEndPower"),
                     GetVariable(S("sPowerName")), GetVariable(S("nPowerCount")));
    const AIVariable sID = Arg(argumentCount, arguments, 0);
    const AIVariable rains = GetVariable(S("htActiveRainsByHashCode"));
    const AIVariable levels = GetVariable(S("htActiveRainsLevelByHashCode"));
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
    SetVariable(S("nNbActiveRain"), N(std::max(active - 1.0f, 0.0f)));
    return 0;
}
