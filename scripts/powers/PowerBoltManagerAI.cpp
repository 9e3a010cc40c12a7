// PowerBoltManagerAI: the bolt launcher, its pool and its fixed bolts.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] Handlers

#include "powers/PowerBoltManagerAI.h"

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
using M = PowerBoltManagerAI;

constexpr const char* kBolt = "PowerBoltAI";
constexpr const char* kEmptyPool = "PowerBoltManagerAI.onLaunchPower: no more bolt available in the pool";

// The other half of the model is not built yet.
int NotImplemented(const char* handler) {
    static bool logged = false;
    return power_common::NotImplemented("PowerBoltManagerAI", handler, &logged);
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
                                                            {"onEndBolt", &OVXX::Thunk<M, &M::onEndBolt>},
                                                            {"onInitPower", &OVXX::Thunk<M, &M::onInitPower>},
                                                            {"onLaunchPower", &OVXX::Thunk<M, &M::onLaunchPower>},
                                                            {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* M::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {
        {"nPoolSize", kNumber},      {"sPowerName", kString},          {"nPowerCount", kNumber},
        {"hPowerManager", kObject},  {"htActiveBolts", kHashtable},    {"tBoltFromLevel2", kTable},
        {"tBoltPoolLevel1", kTable}, {"tUnitModelNamesLevel", kTable}, {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PowerBoltManagerAI)

// [SECTION] Model functions

AIVariable M::getBoltFromPool() {
    return power_common::TakeFromPool(GetVariable(S("tBoltPoolLevel1")), GetVariable(S("htActiveBolts")), kEmptyPool);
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
    if (!power_common::IsValidLevel(nLevel, "PowerBoltManagerAI.onLaunchPower")) {
        return 0;
    }
    const float level = nLevel.GetNumber();
    const AIVariable bolt =
        power_common::UnitForLevel(level, GetVariable(S("tBoltFromLevel2")), [this] { return getBoltFromPool(); });
    if (bolt.type == AIVariable::kTypeNil) {
        return 0;
    }
    const AIVariable count =
        SetVariable(S("nPowerCount"), N(power_common::Number(GetVariable(S("nPowerCount"))) + 1.0f));
    object.sendEventImmediate(bolt, S(kBolt), S("onLaunchPower"), nLevel, Arg(argumentCount, arguments, 1), count);
    OVXX::user.sendEvent(OVXX::application.getUserAt(N(0)), S("ChallengeAI"), S("onUpdateChallenge"), S("nightBringer"),
                         N(1));
    return 0;
}

// (sBoltID)
int M::onEndBolt(int argumentCount, const AIVariable* arguments) {
    power_common::ReturnToPool(GetVariable(S("tBoltPoolLevel1")), GetVariable(S("htActiveBolts")),
                               Arg(argumentCount, arguments, 0));
    object.sendEvent(GetVariable(S("hPowerManager")), S("PowerManagerAI"), S("onEndPower"),
                     GetVariable(S("sPowerName")), GetVariable(S("nPowerCount")));
    return 0;
}
