// PowerBoltManagerAI: the bolt launcher, its pool and its fixed bolts.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] Handlers

#include "powers/PowerBoltManagerAI.h"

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
using M = PowerBoltManagerAI;

constexpr const char* kBolt = "PowerBoltAI";
constexpr const char* kModel = "PowerBoltManagerAI";
constexpr const char* kEmptyPool = "PowerBoltManagerAI.onLaunchPower: no more bolt available in the pool";

// The trailing space matters: AddCreated passes this text to the log followed by the alias that
// made no object.
constexpr const char* kCannotCreate = "PowerBoltManagerAI.onInit: cannot create the bolt ";

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
    // The list is handed out as a bare pointer with no length, so an entry of null functions has
    // to mark its end. Here that mark is also the first entry.
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* M::GetHandlers() {
    // Senders reach a handler by its name as a string, so a rename here that misses a sender still
    // builds and fails only at run time. The entry with the null function ends the list and must
    // stay last.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {{"onInit", &OVXX::Thunk<M, &M::onInit>},
                                                            {"onReset", &OVXX::Thunk<M, &M::onReset>},
                                                            {"onEndBolt", &OVXX::Thunk<M, &M::onEndBolt>},
                                                            {"onInitPower", &OVXX::Thunk<M, &M::onInitPower>},
                                                            {"onLaunchPower", &OVXX::Thunk<M, &M::onLaunchPower>},
                                                            {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* M::GetVariables() {
    // The methods below fetch these variables again by name, so a name or type changed here has to
    // change in their calls too.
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
    // Item 0 of tUnitModelNamesLevel is the alias for the whole level-0 pool, and each later item
    // makes one fixed bolt. With four names and nPoolSize 5, five objects come from item 0 and one
    // each from items 1 to 3.
    const AIVariable scene = object.getScene(GetLinkedObject());
    const AIVariable names = GetVariable(S("tUnitModelNamesLevel"));
    const AIVariable pool = GetVariable(S("tBoltPoolLevel1"));
    const int size = power_common::PoolSize(GetVariable(S("nPoolSize")), kModel, "nPoolSize");
    const AIVariable alias = table.getAt(names, N(0));
    for (int i = 0; i < size; ++i) {
        power_common::AddCreated(pool, scene, alias, kCannotCreate);
    }
    const AIVariable fixed = GetVariable(S("tBoltFromLevel2"));
    const int count = power_common::TableSize(names);
    // Starts at 1 because item 0 belongs to the pool. Name k becomes fixed item k - 1 when each
    // name before it made its object, which is the position UnitForLevel reads for level k.
    for (int k = 1; k < count; ++k) {
        power_common::AddCreated(fixed, scene, table.getAt(names, N(static_cast<float>(k))), kCannotCreate);
    }
    return 0;
}

// (sPowerName, hPowerManager, nArcaneID, nArcaneNum, nFuryBonusPerHit,
//  nEnergyLevel1, nEnergyLevel2, nEnergyLevel3)
int M::onInitPower(int argumentCount, const AIVariable* arguments) {
    const AIVariable hPowerManager = SetVariable(S("hPowerManager"), Arg(argumentCount, arguments, 1));
    const AIVariable sPowerName = SetVariable(S("sPowerName"), Arg(argumentCount, arguments, 0));
    const AIVariable nPlayerId = power_common::ManagerPlayerId(hPowerManager);
    const AIVariable self = GetLinkedObject();
    // The bolt's argument list has this manager inserted at position 1, so arguments 2 to 7 arrive
    // one place later, as 3 to 8, and the player number comes last at 9. StoreUnitPower reads that
    // order, so both must change together.
    const auto send = [&](const AIVariable& bolt) {
        object.sendEvent(bolt, S(kBolt), S("onInitPower"), sPowerName, self, hPowerManager,
                         Arg(argumentCount, arguments, 2), Arg(argumentCount, arguments, 3),
                         Arg(argumentCount, arguments, 4), Arg(argumentCount, arguments, 5),
                         Arg(argumentCount, arguments, 6), Arg(argumentCount, arguments, 7), nPlayerId);
    };
    // Positions past the table's end give nil: the engine drops those. The
    // size was reported by onInit when out of range.
    const AIVariable pool = GetVariable(S("tBoltPoolLevel1"));
    const int size = std::clamp(OVXX::ToCount(GetVariable(S("nPoolSize"))), 0, 256);
    for (int i = 0; i < size; ++i) {
        send(table.getAt(pool, N(static_cast<float>(i))));
    }
    const AIVariable fixed = GetVariable(S("tBoltFromLevel2"));
    const int count = power_common::TableSize(fixed);
    for (int k = 0; k < count; ++k) {
        send(table.getAt(fixed, N(static_cast<float>(k))));
    }
    return 0;
}

// Active bolts end through their own leave step (onEndBolt pools them);
// the fixed bolts are reset whether they run or not.
int M::onReset(int, const AIVariable*) {
    // The events are queued, not run here, so the hashtable keeps its size and order while the
    // loop walks it by index.
    const AIVariable active = GetVariable(S("htActiveBolts"));
    const int n = OVXX::ToCount(hashtable.getSize(active));
    for (int i = 0; i < n; ++i) {
        object.sendEvent(hashtable.getAt(active, N(static_cast<float>(i))), S(kBolt), S("onReset"));
    }
    const AIVariable fixed = GetVariable(S("tBoltFromLevel2"));
    const int count = power_common::TableSize(fixed);
    for (int k = 0; k < count; ++k) {
        object.sendEvent(table.getAt(fixed, N(static_cast<float>(k))), S(kBolt), S("onReset"));
    }
    // The next launch is number 1 again. An end handled after this point and before that launch
    // reports 0, because onEndBolt reads the counter when it runs.
    SetVariable(S("nPowerCount"), N(0));
    return 0;
}

// (nLevel, hTarget)
int M::onLaunchPower(int argumentCount, const AIVariable* arguments) {
    const AIVariable nLevel = Arg(argumentCount, arguments, 0);
    // Refused before a bolt is taken, so a bad level costs neither a pooled bolt nor a launch
    // number.
    if (!power_common::IsValidLevel(nLevel, "PowerBoltManagerAI.onLaunchPower")) {
        return 0;
    }
    const float level = nLevel.GetNumber();
    // Level 0 takes from the pool; level 2 takes fixed item 1. With three fixed bolts, level 4
    // gives nil and the launch ends below without a count.
    const AIVariable bolt =
        power_common::UnitForLevel(level, GetVariable(S("tBoltFromLevel2")), [this] { return getBoltFromPool(); });
    if (bolt.type == AIVariable::kTypeNil) {
        return 0;
    }
    // Raised only once a bolt is in hand, so an empty pool leaves no gap in the numbers. A counter
    // that was not yet a number reads as 0, making the first launch 1.
    const AIVariable count =
        SetVariable(S("nPowerCount"), N(power_common::Number(GetVariable(S("nPowerCount"))) + 1.0f));
    // Sent immediately, so the bolt handles its launch before the challenge event goes out and
    // before this handler returns.
    object.sendEventImmediate(bolt, S(kBolt), S("onLaunchPower"), nLevel, Arg(argumentCount, arguments, 1), count);
    OVXX::user.sendEvent(OVXX::application.getUserAt(N(0)), S("ChallengeAI"), S("onUpdateChallenge"), S("nightBringer"),
                         N(1));
    return 0;
}

// (sBoltID)
int M::onEndBolt(int argumentCount, const AIVariable* arguments) {
    // A fixed bolt is not booked in htActiveBolts, so its ID is not found and it stays where it
    // is. The same check keeps a pooled bolt that reports twice from entering the pool twice.
    power_common::ReturnToPool(GetVariable(S("tBoltPoolLevel1")), GetVariable(S("htActiveBolts")),
                               Arg(argumentCount, arguments, 0));
    object.sendEvent(GetVariable(S("hPowerManager")), S("PowerManagerAI"), S("onEndPower"),
                     GetVariable(S("sPowerName")), GetVariable(S("nPowerCount")));
    return 0;
}
