// DecalManagerAI: the two decal pools and their turn order.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] Handlers

#include "powers/DecalManagerAI.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "powers/PowerCommon.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::table;

namespace {

using namespace model_helpers;
using M = DecalManagerAI;

// Sends DecalAI.<handler>() to every decal of the pool.
void SendToPool(const AIVariable& tPool, const char* handler) {
    // The count is the table's real size and not the configured one, so a pool that stayed short
    // is walked correctly.
    const int count = power_common::TableSize(tPool);
    for (int i = 0; i < count; ++i) {
        object.sendEvent(table.getAt(tPool, N(static_cast<float>(i))), S("DecalAI"), S(handler));
    }
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
    // Just the closing row: the model does all its work in handlers.
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* M::GetHandlers() {
    // The impact and burning handlers come in pairs that differ only in the variables they read
    // and write; the shared work is in the model functions, which take the pool as a parameter.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<M, &M::onInit>},
        {"onReset", &OVXX::Thunk<M, &M::onReset>},
        {"onInitImpactDecal", &OVXX::Thunk<M, &M::onInitImpactDecal>},
        {"onInitBurningDecal", &OVXX::Thunk<M, &M::onInitBurningDecal>},
        {"onStartImpactDecal", &OVXX::Thunk<M, &M::onStartImpactDecal>},
        {"onStartBurningDecal", &OVXX::Thunk<M, &M::onStartBurningDecal>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* M::GetVariables() {
    // Each pool has its own table, size, alias and turn index. Only the turn indices and bIsActive
    // are written back with SetVariable.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"bIsActive", kBoolean},
                                                              {"tImpactDecalPool", kTable},
                                                              {"tBurningDecalPool", kTable},
                                                              {"nImpactDecalPoolSize", kNumber},
                                                              {"nBurningDecalPoolSize", kNumber},
                                                              {"sImpactDecalModelName", kString},
                                                              {"sBurningDecalModelName", kString},
                                                              {"nImpactDecalCurrentIndex", kNumber},
                                                              {"nBurningDecalCurrentIndex", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(DecalManagerAI)

// [SECTION] Model functions

void M::createDecalPool(const AIVariable& tPool, const AIVariable& sAlias, const AIVariable& nSize) {
    // The two texts name the model and the value for the warning about an unusable size.
    const int size = power_common::PoolSize(nSize, "DecalManagerAI", "decal pool size");
    table.reserve(tPool, N(static_cast<float>(size)));
    const AIVariable scene = object.getScene(GetLinkedObject());
    for (int i = 0; i < size; ++i) {
        // Every decal of a pool comes from the same alias, so the first failure ends the loop: a
        // pool of 8 with a bad alias gives one log line, not eight. Decals made before a failure
        // stay in the pool and are used.
        if (power_common::AddCreated(tPool, scene, sAlias, "DecalManagerAI.onInit: cannot create the decal ").type ==
            AIVariable::kTypeNil) {
            return;
        }
    }
}

void M::initDecalDurations(const AIVariable& tPool, const AIVariable& nFull, const AIVariable& nFade,
                           const AIVariable& nScale) {
    // Reaches only decals that already exist, so onInit must have filled the pool before the
    // durations are sent.
    const int count = power_common::TableSize(tPool);
    for (int i = 0; i < count; ++i) {
        object.sendEvent(table.getAt(tPool, N(static_cast<float>(i))), S("DecalAI"), S("onInitDuration"), nFull, nFade,
                         nScale);
    }
}

AIVariable M::startNextDecal(const AIVariable& tPool, const AIVariable& nIndex, int argumentCount,
                             const AIVariable* arguments) {
    const AIVariable active = GetVariable(S("bIsActive"));
    const int size = power_common::TableSize(tPool);
    // Only a real boolean false counts as inactive; a flag of another type lets decals start. The
    // size test also guards the getAt below, which would have no slot to read in an empty pool.
    if ((active.type == AIVariable::kTypeBoolean && !active.GetBoolean()) || size == 0) {
        return N(0);
    }
    int index = OVXX::ToCount(nIndex);
    // An index outside the pool begins the turn again at the first decal, so the getAt below stays
    // in range whatever the variable holds.
    if (index < 0 || index >= size) {
        index = 0;
    }
    // The arguments are passed on unread and in the same order, so the list must match
    // DecalAI.onStart: scale, point, direction.
    object.sendEvent(
        table.getAt(tPool, N(static_cast<float>(index))), S("DecalAI"), S("onStart"), Arg(argumentCount, arguments, 0),
        Arg(argumentCount, arguments, 1), Arg(argumentCount, arguments, 2), Arg(argumentCount, arguments, 3),
        Arg(argumentCount, arguments, 4), Arg(argumentCount, arguments, 5), Arg(argumentCount, arguments, 6));
    // A pool of 3 goes 0, 1, 2, 0. Because the slots are used strictly in turn, the next one is
    // always the one started longest ago, and no start times need to be stored. A pool of 1 keeps
    // returning 0.
    return N(index + 1 >= size ? 0.0f : static_cast<float>(index + 1));
}

// [SECTION] Handlers

int M::onInit(int, const AIVariable*) {
    const AIVariable impactSize = GetVariable(S("nImpactDecalPoolSize"));
    const AIVariable burningSize = GetVariable(S("nBurningDecalPoolSize"));
    // Both sizes must be the number 0; a size of another type does not count as empty here and is
    // left to PoolSize.
    const bool bothEmpty = impactSize.type == AIVariable::kTypeNumber && impactSize.GetNumber() == 0.0f &&
                           burningSize.type == AIVariable::kTypeNumber && burningSize.GetNumber() == 0.0f;
    if (power_common::IsTabletMode() || bothEmpty) {
        // The flag is only ever turned off here; otherwise it keeps the value it came with.
        SetVariable(S("bIsActive"), B(false));
    }
    // The pools are filled even when the manager is inactive. The flag is checked later, in
    // startNextDecal, so in tablet mode the decals exist but are not started.
    createDecalPool(GetVariable(S("tImpactDecalPool")), GetVariable(S("sImpactDecalModelName")), impactSize);
    createDecalPool(GetVariable(S("tBurningDecalPool")), GetVariable(S("sBurningDecalModelName")), burningSize);
    return 0;
}

// (nScale, nX, nY, nZ, nDirX, nDirY, nDirZ)
int M::onStartImpactDecal(int argumentCount, const AIVariable* arguments) {
    // The returned index goes back into the variable it was read from, which moves the turn on. An
    // inactive manager gets 0 back, so the index is set to 0 as well.
    SetVariable(S("nImpactDecalCurrentIndex"),
                startNextDecal(GetVariable(S("tImpactDecalPool")), GetVariable(S("nImpactDecalCurrentIndex")),
                               argumentCount, arguments));
    return 0;
}

// (nScale, nX, nY, nZ, nDirX, nDirY, nDirZ)
int M::onStartBurningDecal(int argumentCount, const AIVariable* arguments) {
    // The burning pool has its own index, so a run of impacts never uses up a burning decal's
    // turn.
    SetVariable(S("nBurningDecalCurrentIndex"),
                startNextDecal(GetVariable(S("tBurningDecalPool")), GetVariable(S("nBurningDecalCurrentIndex")),
                               argumentCount, arguments));
    return 0;
}

// (nFullOpacityDuration, nFadeDuration)
int M::onInitImpactDecal(int argumentCount, const AIVariable* arguments) {
    // The nil scale makes DecalAI.onInitDuration leave each decal's size alone; the size comes
    // with the start event instead.
    initDecalDurations(GetVariable(S("tImpactDecalPool")), Arg(argumentCount, arguments, 0),
                       Arg(argumentCount, arguments, 1), OVXX::kNil);
    return 0;
}

// (nFullOpacityDuration, nFadeDuration)
int M::onInitBurningDecal(int argumentCount, const AIVariable* arguments) {
    initDecalDurations(GetVariable(S("tBurningDecalPool")), Arg(argumentCount, arguments, 0),
                       Arg(argumentCount, arguments, 1), OVXX::kNil);
    return 0;
}

int M::onReset(int, const AIVariable*) {
    // Each decal goes to "invisible" from whatever phase it is in. The turn indices are not
    // touched: with the whole pool hidden, any slot serves as the next one.
    SendToPool(GetVariable(S("tBurningDecalPool")), "onReset");
    SendToPool(GetVariable(S("tImpactDecalPool")), "onReset");
    return 0;
}
