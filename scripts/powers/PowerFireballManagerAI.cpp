// PowerFireballManagerAI: the fireball launcher and its pools.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] Handlers

#include "powers/PowerFireballManagerAI.h"

#include <algorithm>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "powers/PowerCommon.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::hashtable;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::table;

namespace {

using namespace model_helpers;
using M = PowerFireballManagerAI;

constexpr const char* kModel = "PowerFireballManagerAI";
// The model name every event to a ball is addressed to; a ball without a model of this name would
// not react to launch, settings or reset.
constexpr const char* kFireball = "PowerFireballAI";
constexpr const char* kEmptyPool = "PowerFireballManagerAI.onLaunchPower: no more fireball available in the pool";

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
    // The only entry is the end marker, so the model has no states: all work happens in the
    // handlers below.
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* M::GetHandlers() {
    // The strings are the event names other models send, and PostEvent uses them too, so renaming
    // one here breaks its senders. The entry with the empty name ends the table, so new handlers
    // go above it.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<M, &M::onInit>},
        {"onReset", &OVXX::Thunk<M, &M::onReset>},
        {"onInitPower", &OVXX::Thunk<M, &M::onInitPower>},
        {"onEndFireball", &OVXX::Thunk<M, &M::onEndFireball>},
        {"onLaunchPower", &OVXX::Thunk<M, &M::onLaunchPower>},
        {"onDisableAllObject", &OVXX::Thunk<M, &M::onDisableAllObject>},
        {"onInitMiniGamePower", &OVXX::Thunk<M, &M::onInitMiniGamePower>},
        {"onLaunchMiniGamePower", &OVXX::Thunk<M, &M::onLaunchMiniGamePower>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* M::GetVariables() {
    // The names must match the strings given to GetVariable and SetVariable. tFireballPoolLevel1
    // holds the free balls and htActiveFireballs those in flight, keyed by object ID. A pooled
    // ball belongs to one of the two at a time, and a launch, an end report or a reset moves it
    // across.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nPoolSize", kNumber},
                                                              {"sPowerName", kString},
                                                              {"nPowerCount", kNumber},
                                                              {"hPowerManager", kObject},
                                                              {"htLaunchNumbers", kHashtable},
                                                              {"bDisableFireball", kBoolean},
                                                              {"htActiveFireballs", kHashtable},
                                                              {"tFireballPoolLevel1", kTable},
                                                              {"tFireballUnitNameLevel", kTable},
                                                              {"tFireballTableFromLevel2", kTable},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PowerFireballManagerAI)

// [SECTION] Model functions

AIVariable M::getFireballFromPool() {
    // Both tables are passed because taking a ball moves it from the free ones to the active ones.
    return power_common::TakeFromPool(GetVariable(S("tFireballPoolLevel1")), GetVariable(S("htActiveFireballs")),
                                      kEmptyPool);
}

// Bounds the loops over the free balls. The table shrinks while balls fly, so nPoolSize alone
// could run past its end: with nPoolSize 5 and two balls in flight, three are left and the result
// is 3. With eight balls in the table it would be 5.
int M::poolCount() {
    const int size = OVXX::ToCount(GetVariable(S("nPoolSize")));
    return std::clamp(size, 0, power_common::TableSize(GetVariable(S("tFireballPoolLevel1"))));
}

void M::addCreated(const AIVariable& tPool, const AIVariable& hScene, const AIVariable& sAlias) {
    power_common::AddCreated(tPool, hScene, sAlias, "PowerFireballManagerAI.onInit: cannot create the fireball ");
}

// Launch handlers call this before the launch event. Unless bDisableFireball is true, idle balls
// are not suspended by this model, so there is nothing to undo.
void M::wake(const AIVariable& hFireball, bool bLog) {
    if (!GetVariable(S("bDisableFireball")).IsTrue()) {
        return;
    }
    // Reverses the suspension made by onDisableAllObject or onEndFireball.
    object.setSuspended(hFireball, B(false), B(false));
    if (bLog) {
        OVXX::log.message(S("Fireball active: "), object.isActive(hFireball));
    }
}

// [SECTION] Handlers

int M::onInit(int, const AIVariable*) {
    const AIVariable scene = object.getScene(GetLinkedObject());
    const AIVariable names = GetVariable(S("tFireballUnitNameLevel"));
    const AIVariable pool = GetVariable(S("tFireballPoolLevel1"));
    const int size = power_common::PoolSize(GetVariable(S("nPoolSize")), kModel, "nPoolSize");
    // The first name serves the whole pool; the remaining names make one ball each.
    const AIVariable alias = table.getFirst(names);
    for (int i = 0; i < size; ++i) {
        addCreated(pool, scene, alias);
    }
    const AIVariable fixed = GetVariable(S("tFireballTableFromLevel2"));
    const int count = power_common::TableSize(names);
    // Starts at 1 because name 0 went into the pool. With names a, b, c and a pool size of 4, the
    // pool gets four of a, and the second table gets b at index 0 and c at index 1.
    for (int k = 1; k < count; ++k) {
        addCreated(fixed, scene, table.getAt(names, N(static_cast<float>(k))));
    }
    return 0;
}

// (sPowerName, hPowerManager, nArcaneID, nArcaneNum, nFuryBonusPerHit,
//  nEnergyLevel1, nEnergyLevel2, nEnergyLevel3)
int M::onInitPower(int argumentCount, const AIVariable* arguments) {
    const AIVariable sPowerName = Arg(argumentCount, arguments, 0);
    const AIVariable hPowerManager = Arg(argumentCount, arguments, 1);
    // Kept because onEndFireball needs both the manager and the power's name to report the end of
    // a launch.
    SetVariable(S("hPowerManager"), hPowerManager);
    SetVariable(S("sPowerName"), sPowerName);
    const AIVariable nPlayerId = power_common::ManagerPlayerId(hPowerManager);
    const AIVariable self = GetLinkedObject();
    // One sender for both tables, so pooled and dedicated balls get identical settings. Arguments
    // 2 to 7 pass through untouched, between the three handles and names in front and the player
    // ID at the end; the order is the ball handler's parameter order.
    auto send = [&](const AIVariable& h) {
        object.sendEvent(h, S(kFireball), S("onInitPower"), sPowerName, self, hPowerManager,
                         Arg(argumentCount, arguments, 2), Arg(argumentCount, arguments, 3),
                         Arg(argumentCount, arguments, 4), Arg(argumentCount, arguments, 5),
                         Arg(argumentCount, arguments, 6), Arg(argumentCount, arguments, 7), nPlayerId);
    };
    const AIVariable pool = GetVariable(S("tFireballPoolLevel1"));
    // The loop sees free balls only: one in flight at this moment is not in the pool and is not
    // sent these settings.
    const int count = poolCount();
    for (int i = 0; i < count; ++i) {
        send(table.getAt(pool, N(static_cast<float>(i))));
    }
    const AIVariable fixed = GetVariable(S("tFireballTableFromLevel2"));
    const int fixedCount = power_common::TableSize(fixed);
    for (int i = 0; i < fixedCount; ++i) {
        send(table.getAt(fixed, N(static_cast<float>(i))));
    }
    // Comes last, after the settings have been sent to all these balls, and is posted as an event
    // instead of being called inside this handler.
    if (GetVariable(S("bDisableFireball")).IsTrue()) {
        PostEvent(N(0), S("onDisableAllObject"));
    }
    return 0;
}

// (nParabolStrength, nMiniGameBallSpeed)
int M::onInitMiniGamePower(int argumentCount, const AIVariable* arguments) {
    // Dedicated balls are left out because onLaunchMiniGamePower draws from the pool alone.
    const AIVariable pool = GetVariable(S("tFireballPoolLevel1"));
    const int count = poolCount();
    for (int i = 0; i < count; ++i) {
        object.sendEvent(table.getAt(pool, N(static_cast<float>(i))), S(kFireball), S("onInitMiniGamePower"),
                         Arg(argumentCount, arguments, 0), Arg(argumentCount, arguments, 1));
    }
    return 0;
}

// (nLevel, hTarget)
int M::onLaunchPower(int argumentCount, const AIVariable* arguments) {
    const AIVariable nLevel = Arg(argumentCount, arguments, 0);
    // Must come before GetNumber below, which needs a numeric level.
    if (!power_common::IsValidLevel(nLevel, "PowerFireballManagerAI.onLaunchPower")) {
        return 0;
    }
    const float level = nLevel.GetNumber();
    // The pool draw is handed over as a callback, so it happens only if the level calls for it.
    // Drawing up front would book a pool ball as active even for a launch that uses a dedicated
    // one.
    const AIVariable h = power_common::UnitForLevel(level, GetVariable(S("tFireballTableFromLevel2")),
                                                    [this] { return getFireballFromPool(); });
    // Leaves before the counter moves, so a launch without a ball uses up no number.
    if (h.type == AIVariable::kTypeNil) {
        return 0;
    }
    wake(h, true);
    // The raised counter becomes this launch's number: from 4 it goes to 5, and 5 is both stored
    // under the ball's ID and sent to the ball.
    const AIVariable count = SetVariable(S("nPowerCount"), N(power_common::Number(GetVariable(S("nPowerCount"))) + 1));
    // Stored before the event, because the ball's handler runs inside sendEventImmediate and an
    // end report must be able to find the number.
    power_common::Put(GetVariable(S("htLaunchNumbers")), object.getIDString(h), count);
    object.sendEventImmediate(h, S(kFireball), S("onLaunchPower"), nLevel, Arg(argumentCount, arguments, 1), count);
    return 0;
}

// (hTarget)
int M::onLaunchMiniGamePower(int argumentCount, const AIVariable* arguments) {
    const AIVariable h = getFireballFromPool();
    if (h.type == AIVariable::kTypeNil) {
        return 0;
    }
    wake(h, false);
    // A mini-game launch does not raise the counter, so successive balls share the current number.
    power_common::Put(GetVariable(S("htLaunchNumbers")), object.getIDString(h), GetVariable(S("nPowerCount")));
    // The level is fixed at 0, and the target is argument 0 here, not argument 1 as in
    // onLaunchPower.
    object.sendEventImmediate(h, S(kFireball), S("onLaunchPower"), N(0), Arg(argumentCount, arguments, 0),
                              GetVariable(S("nPowerCount")));
    return 0;
}

// (sFireballID)
int M::onEndFireball(int argumentCount, const AIVariable* arguments) {
    // The launch's own number: a reset zeroes the counter before the
    // ball's report comes in.
    const AIVariable sID = Arg(argumentCount, arguments, 0);
    const AIVariable numbers = GetVariable(S("htLaunchNumbers"));
    AIVariable number = GetVariable(S("nPowerCount"));
    // Without a stored number the current counter is used. Example: ball launched as number 3,
    // reset sets the counter to 0, the report still carries 3. The entry is removed so that it
    // serves one report only.
    if (sID.type == AIVariable::kTypeString && hashtable.contains(numbers, sID).IsTrue()) {
        number = hashtable.get(numbers, sID);
        hashtable.remove(numbers, sID);
    }
    object.sendEvent(GetVariable(S("hPowerManager")), S("PowerManagerAI"), S("onEndPower"),
                     GetVariable(S("sPowerName")), number);
    const AIVariable active = GetVariable(S("htActiveFireballs"));
    // Also keeps the pool free of duplicates: a reset has already put the ball back and cleared
    // its active entry, so its late report stops here instead of adding it again.
    if (sID.type != AIVariable::kTypeString || !hashtable.contains(active, sID).IsTrue()) {
        return 0;
    }
    // Done before the ball is returned, since the handle is looked up in the active table.
    if (GetVariable(S("bDisableFireball")).IsTrue()) {
        object.setSuspended(hashtable.get(active, sID), B(true), B(false));
    }
    power_common::ReturnToPool(GetVariable(S("tFireballPoolLevel1")), active, sID);
    return 0;
}

int M::onReset(int, const AIVariable*) {
    const AIVariable active = GetVariable(S("htActiveFireballs"));
    const AIVariable pool = GetVariable(S("tFireballPoolLevel1"));
    // A ball back in the pool still lies where it exploded, shown with its
    // flames: the reset puts those out too, before the active balls join it.
    power_common::ResetPooled(pool, kFireball);
    // The loop only reads the active table, so indices stay valid; it is emptied afterwards in one
    // step.
    const int count = OVXX::ToCount(hashtable.getSize(active));
    for (int i = 0; i < count; ++i) {
        const AIVariable h = hashtable.getAt(active, N(static_cast<float>(i)));
        object.sendEvent(h, S(kFireball), S("onReset"));
        table.add(pool, h);
    }
    hashtable.empty(active);
    const AIVariable fixed = GetVariable(S("tFireballTableFromLevel2"));
    const int fixedCount = power_common::TableSize(fixed);
    // Dedicated balls have no active entry to tell whether they are flying, so all of them are
    // reset.
    for (int i = 0; i < fixedCount; ++i) {
        object.sendEvent(table.getAt(fixed, N(static_cast<float>(i))), S(kFireball), S("onReset"));
    }
    // htLaunchNumbers is deliberately not emptied with the counter: reports still to come from the
    // reset balls read their numbers there.
    SetVariable(S("nPowerCount"), N(0));
    return 0;
}

// Suspends the free pool balls and the dedicated ones. Pool balls in flight are not in the table
// and are suspended by onEndFireball when they come back.
int M::onDisableAllObject(int, const AIVariable*) {
    const AIVariable pool = GetVariable(S("tFireballPoolLevel1"));
    const int count = poolCount();
    for (int i = 0; i < count; ++i) {
        object.setSuspended(table.getAt(pool, N(static_cast<float>(i))), B(true), B(false));
    }
    const AIVariable fixed = GetVariable(S("tFireballTableFromLevel2"));
    const int fixedCount = power_common::TableSize(fixed);
    for (int i = 0; i < fixedCount; ++i) {
        object.setSuspended(table.getAt(fixed, N(static_cast<float>(i))), B(true), B(false));
    }
    return 0;
}
