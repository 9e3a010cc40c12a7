// CharacterFxManager: the pools of the units' short effects.
//
// [SECTION] Tables
// [SECTION] Helpers
// [SECTION] Pools
// [SECTION] Un-pop effects
// [SECTION] Berserker effects

#include "characters/CharacterFxManager.h"

#include <algorithm>
#include <cmath>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::group;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::scene;
using OVXX::sfx;
using OVXX::table;
using OVXX::user;

namespace {

using namespace model_helpers;

// The cap holds for each pool as a whole, not for each request: onCreateSpecUnPopFx also checks
// its slot numbers against it when it adds to a pool that already has effects.
constexpr i32 kMaxPoolSize = 64;

// A pool size setting as a count: saturated, from 0 to 64.
i32 PoolSize(const AIVariable& value) {
    // A setting of 200 gives 64 and one of -3 gives 0, so the creation loops need no check of
    // their own; a size of 0 makes no objects.
    return std::clamp(OVXX::ToCount(value), 0, kMaxPoolSize);
}

// A finish index: a finite number from 0 up, else an error and -1.
i32 FinishIndex(const AIVariable& value, const char* handler) {
    // The type is tested first because GetNumber only makes sense on a number. The finite test is
    // needed beside the sign test: NaN < 0 is false, so NaN would otherwise pass as an index.
    if (value.type != AIVariable::kTypeNumber || !std::isfinite(value.GetNumber()) || value.GetNumber() < 0.0f) {
        OVXX::log.error(S("[CharacterFxManager] "), S(handler), S(": the index is not a number from 0 up"));
        // The finish handlers test for a negative index before they touch a table, so -1 turns a
        // bad report into a logged no-op.
        return -1;
    }
    return OVXX::ToCount(value);
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* CharacterFxManager::GetStates() {
    // The model has no states: the blank entry that ends the table is its only one, and all work
    // starts from the handlers.
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

#define FX_HANDLER(name) OVXX_HANDLER_ENTRY(CharacterFxManager, name)
const OVXX::HandlerDescriptor* CharacterFxManager::GetHandlers() {
    // The entry with the empty name ends the list, so a new handler goes above it.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {FX_HANDLER(onInit),
                                                            FX_HANDLER(onReset),
                                                            FX_HANDLER(onDisplayUsedFx),
                                                            FX_HANDLER(onFinishUnPopFx),
                                                            FX_HANDLER(onTriggerUnPopFx),
                                                            FX_HANDLER(onCreateSpecUnPopFx),
                                                            FX_HANDLER(onFinishBerserkerFx),
                                                            FX_HANDLER(onTriggerBerserkerFx),
                                                            FX_HANDLER(onFinishSpecialUnPopFx),
                                                            FX_HANDLER(onRegisterSpecialEffectListener),
                                                            {"", nullptr}};
    return kHandlers;
}
#undef FX_HANDLER

const OVXX::VariableDescriptor* CharacterFxManager::GetVariables() {
    // The names must match the strings given to Var and Set letter for letter. Each pool table has
    // an active table beside it, and the two share their index: slot 3 of the active table tells
    // whether object 3 of the pool is busy.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"tSpecialFxListener", kTable},
                                                              {"tSpecialUnPopFxPool", kTable},
                                                              {"nSpecialUnPopFxIndex", kNumber},
                                                              {"tCharacterUnPopFxPool", kTable},
                                                              {"tSpecialUnPopFxActive", kTable},
                                                              {"tCharacterUnPopFxActive", kTable},
                                                              {"nCharacterUnPopFxPoolSize", kNumber},
                                                              {"tCharacterBerserkerFxPool", kTable},
                                                              {"nCharacterUnPopFxUnPopIndex", kNumber},
                                                              {"tCharacterBerserkerFxActive", kTable},
                                                              {"nCharacterBerserkerFxPoolSize", kNumber},
                                                              {"nCharacterBerserkerFxPoolIndex", kNumber},
                                                              {"nDefaultSpecialUnPopFxPoolSize", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(CharacterFxManager)

// [SECTION] Helpers

AIVariable CharacterFxManager::Var(const char* name) {
    // A table read this way is the model's own, not a copy: callers add to or change what Var
    // returns and never write it back with Set. Numbers do need Set.
    return GetVariable(S(name));
}

void CharacterFxManager::Set(const char* name, const AIVariable& value) {
    SetVariable(S(name), value);
}

// [SECTION] Pools

int CharacterFxManager::onInit(int, const AIVariable*) {
    const AIVariable self = GetLinkedObject();
    const AIVariable hScene = object.getScene(self);
    // Both ring indexes start at 0 here; onReset leaves them where they are, so the turn goes on
    // from the last slot used.
    Set("nCharacterUnPopFxUnPopIndex", N(0.0f));
    const i32 unPop = PoolSize(Var("nCharacterUnPopFxPoolSize"));
    // An object and its flag are added in the same pass, which keeps the two tables the same
    // length. The number sent is i, while table.add appends, so number and slot agree as long as
    // the tables are empty when this runs.
    for (i32 i = 0; i < unPop; ++i) {
        const AIVariable h = peltoResource::createObjectWithAlias(hScene, S("RT_Depop_Charac"));
        table.add(Var("tCharacterUnPopFxPool"), h);
        table.add(Var("tCharacterUnPopFxActive"), B(false));
        // The effect learns its slot number and this object; the number is the one onFinishUnPopFx
        // expects back to free the slot.
        object.sendEvent(h, S("CharacterUnPopFxAI"), S("onSetIndex"), N(static_cast<float>(i)), self);
    }
    Set("nCharacterBerserkerFxPoolIndex", N(0.0f));
    const i32 berserker = PoolSize(Var("nCharacterBerserkerFxPoolSize"));
    for (i32 i = 0; i < berserker; ++i) {
        const AIVariable h = peltoResource::createObjectWithAlias(hScene, S("RT_Char_BerserkerFX"));
        // A berserker effect stays hidden until onTriggerBerserkerFx shows it. It gets no
        // onSetIndex: its slot number is written to the unit that carries it instead.
        object.setVisible(h, B(false));
        table.add(Var("tCharacterBerserkerFxPool"), h);
        table.add(Var("tCharacterBerserkerFxActive"), B(false));
    }
    return 0;
}

int CharacterFxManager::onReset(int, const AIVariable*) {
    // This covers the two lasting pools, whose objects are kept for the next game. The special
    // pool is not touched by it, as its objects are destroyed just below.
    stopPlayingEffects();
    const AIVariable hScene = object.getScene(GetLinkedObject());
    const AIVariable pool = Var("tSpecialUnPopFxPool");
    const i32 size = OVXX::ToCount(table.getSize(pool));
    for (i32 i = 0; i < size; ++i) {
        // Objects are destroyed before the table is emptied, since the table holds the handles
        // needed to reach them.
        scene.destroyRuntimeObject(hScene, table.getAt(pool, N(static_cast<float>(i))));
    }
    table.empty(pool);
    // Both special tables are emptied together so their slots stay matched. Until
    // onCreateSpecUnPopFx fills them again, a special request finds size 0 and ends in the pool
    // warning.
    table.empty(Var("tSpecialUnPopFxActive"));
    return 0;
}

// The restart ends every effect of the old game before the new one's
// first frame: the un-pop effects still playing, and the berserker effects
// on units that leave the field only after the reset.
void CharacterFxManager::stopPlayingEffects() {
    const AIVariable unPop = Var("tCharacterUnPopFxPool");
    const i32 unPops = OVXX::ToCount(table.getSize(unPop));
    for (i32 i = 0; i < unPops; ++i) {
        // Every un-pop object gets the reset, busy or idle. The busy flags are not changed here;
        // onFinishUnPopFx is what clears them.
        object.sendEventImmediate(table.getAt(unPop, N(static_cast<float>(i))), S("CharacterUnPopFxAI"), S("onReset"));
    }
    const AIVariable active = Var("tCharacterBerserkerFxActive");
    const i32 berserkers = OVXX::ToCount(table.getSize(active));
    for (i32 i = 0; i < berserkers; ++i) {
        // Only busy slots are released, so idle effects, already hidden and without a unit, are
        // left alone.
        if (table.getAt(active, N(static_cast<float>(i))).IsTrue()) {
            releaseBerserkerFx(i);
        }
    }
}

// (nPoolSize): the default size when nil. The reset leaves the pool empty;
// effects added to a pool that is not are numbered after the ones there,
// so that each finish frees its own slot.
int CharacterFxManager::onCreateSpecUnPopFx(int count, const AIVariable* arguments) {
    const AIVariable given = Arg(count, arguments, 0);
    // Only nil selects the default: an explicit 0 stays 0 and adds nothing.
    const i32 size = PoolSize(given.type == AIVariable::kTypeNil ? Var("nDefaultSpecialUnPopFxPoolSize") : given);
    const AIVariable self = GetLinkedObject();
    const AIVariable hScene = object.getScene(self);
    Set("nSpecialUnPopFxIndex", N(0.0f));
    // The count of flags is the first free slot number. With 10 effects there and 5 asked for, the
    // new ones are 10 to 14; with 60 there and 10 asked for, the cap stops the loop after 63, so 4
    // are added.
    const i32 first = OVXX::ToCount(table.getSize(Var("tSpecialUnPopFxActive")));
    for (i32 i = first; i < first + size && i < kMaxPoolSize; ++i) {
        const AIVariable h = peltoResource::createObjectWithAlias(hScene, S("RT_SpecialDepop_Charac_Low"));
        table.add(Var("tSpecialUnPopFxPool"), h);
        table.add(Var("tSpecialUnPopFxActive"), B(false));
        // The extra true marks the effect as one of the special pool; the objects made in onInit
        // are sent no such argument.
        object.sendEvent(h, S("CharacterUnPopFxAI"), S("onSetIndex"), N(static_cast<float>(i)), self, B(true));
    }
    return 0;
}

int CharacterFxManager::onRegisterSpecialEffectListener(int count, const AIVariable* arguments) {
    const AIVariable listeners = Var("tSpecialFxListener");
    // A listener takes two entries in a row, the model name and then the event name, and
    // NotifySpecialFxListeners reads them back in that order. Entries are not checked for
    // duplicates, so a pair registered twice is notified twice, and onReset does not remove them.
    table.add(listeners, Arg(count, arguments, 0));
    table.add(listeners, Arg(count, arguments, 1));
    return 0;
}

// A debugging aid that logs the busy flag of each berserker slot; the un-pop pools are not listed.
int CharacterFxManager::onDisplayUsedFx(int, const AIVariable*) {
    OVXX::log.message(S("BerserkerFx: "));
    const AIVariable active = Var("tCharacterBerserkerFxActive");
    const i32 size = OVXX::ToCount(table.getSize(active));
    for (i32 i = 0; i < size; ++i) {
        const AIVariable at = N(static_cast<float>(i));
        OVXX::log.message(S("\t Fx "), at, S(": "), table.getAt(active, at));
    }
    return 0;
}

// [SECTION] Un-pop effects

// (nX, nY, nZ, nScale, bSpecial): the special pool for any bSpecial but
// nil and false.
int CharacterFxManager::onTriggerUnPopFx(int count, const AIVariable* arguments) {
    const AIVariable x = Arg(count, arguments, 0);
    const AIVariable y = Arg(count, arguments, 1);
    const AIVariable z = Arg(count, arguments, 2);
    const AIVariable scale = Arg(count, arguments, 3);
    const AIVariable special = Arg(count, arguments, 4);
    if (special.IsTrue()) {
        StartSpecialUnPopFx(x, y, z, scale);
    } else {
        StartUnPopFx(x, y, z, scale);
    }
    return 0;
}

void CharacterFxManager::PlayAt(const AIVariable& tPool, const AIVariable& tActive, i32 i, const AIVariable& nX,
                                const AIVariable& nY, const AIVariable& nZ, const AIVariable& nScale) {
    // The caller has already checked that slot i exists and is free; nothing is checked again
    // here. The same path serves the ordinary and the special pool, told apart only by the tables
    // passed in.
    const AIVariable at = N(static_cast<float>(i));
    const AIVariable h = table.getAt(tPool, at);
    object.setTranslation(h, nX, nY, nZ, 0);
    object.setUniformScale(h, nScale);
    // Scaling the object is not relied on for its particles: size and speed of emitter 0 get the
    // same factor, so a unit twice as large gets an effect with particles twice as large and fast.
    sfx.setParticleEmitterSizeFactorAt(h, N(0.0f), nScale);
    sfx.setParticleEmitterSpeedFactorAt(h, N(0.0f), nScale);
    object.sendEvent(h, S("CharacterUnPopFxAI"), S("onStart"));
    // The slot now stays busy until the matching finish handler is called with its number.
    table.setAt(tActive, at, B(true));
}

// Strictly in turn: a busy object at the index refuses the request even
// when another is free. The index wraps by the pool as made.
void CharacterFxManager::StartUnPopFx(const AIVariable& nX, const AIVariable& nY, const AIVariable& nZ,
                                      const AIVariable& nScale) {
    const AIVariable active = Var("tCharacterUnPopFxActive");
    const i32 size = OVXX::ToCount(table.getSize(active));
    const i32 i = OVXX::ToCount(Var("nCharacterUnPopFxUnPopIndex"));
    // A pool switched off, an empty one, an index out of range and a busy slot all end in the same
    // warning. The size test also guards the modulo below against a division by zero.
    if (Var("nCharacterUnPopFxPoolSize") == 0.0f || size <= 0 || i < 0 || i >= size ||
        table.getAt(active, N(static_cast<float>(i))).IsTrue()) {
        OVXX::log.warning(S("[CharacterFxManager] CharacterUnPopFx pool is empty..."));
        return;
    }
    PlayAt(Var("tCharacterUnPopFxPool"), active, i, nX, nY, nZ, nScale);
    // With 5 objects, slot 4 is followed by slot 0. The index moves only after an effect has
    // started, so a refused request leaves the next one to try the same slot.
    Set("nCharacterUnPopFxUnPopIndex", N(static_cast<float>((i + 1) % size)));
}

void CharacterFxManager::StartSpecialUnPopFx(const AIVariable& nX, const AIVariable& nY, const AIVariable& nZ,
                                             const AIVariable& nScale) {
    // Listeners are told before the pool is looked at, so they hear of each special request, even
    // one that is then refused for want of a free effect.
    NotifySpecialFxListeners();
    const AIVariable active = Var("tSpecialUnPopFxActive");
    const i32 size = OVXX::ToCount(table.getSize(active));
    const i32 i = OVXX::ToCount(Var("nSpecialUnPopFxIndex"));
    // As in StartUnPopFx, only the slot whose turn it is gets tried. An empty pool is normal
    // between onReset and the next onCreateSpecUnPopFx.
    if (size <= 0 || i < 0 || i >= size || table.getAt(active, N(static_cast<float>(i))).IsTrue()) {
        OVXX::log.warning(S("[CharacterFxManager] Character Special UnPopFx pool is empty..."));
        return;
    }
    PlayAt(Var("tSpecialUnPopFxPool"), active, i, nX, nY, nZ, nScale);
    Set("nSpecialUnPopFxIndex", N(static_cast<float>((i + 1) % size)));
}

void CharacterFxManager::NotifySpecialFxListeners() {
    // The events go to the user at index 0 alone.
    const AIVariable hUser = application.getUserAt(N(0.0f));
    const AIVariable listeners = Var("tSpecialFxListener");
    // The integer division drops an incomplete last pair: 5 entries give 2 pairs.
    const i32 pairs = OVXX::ToCount(table.getSize(listeners)) / 2;
    for (i32 k = 0; k < pairs; ++k) {
        // Pair k starts at entry 2k, so pair 1 is read from entries 2 and 3.
        const auto pair = table.getRangeAt(listeners, N(static_cast<float>(2 * k)), N(2.0f));
        user.sendEvent(hUser, pair[0], pair[1]);
    }
}

int CharacterFxManager::onFinishUnPopFx(int count, const AIVariable* arguments) {
    const i32 i = FinishIndex(Arg(count, arguments, 0), "onFinishUnPopFx");
    const AIVariable active = Var("tCharacterUnPopFxActive");
    // The upper bound keeps a number beyond the pool from writing outside the table. Freeing a
    // slot that is already free changes nothing.
    if (i >= 0 && i < OVXX::ToCount(table.getSize(active))) {
        table.setAt(active, N(static_cast<float>(i)), B(false));
    }
    return 0;
}

int CharacterFxManager::onFinishSpecialUnPopFx(int count, const AIVariable* arguments) {
    const i32 i = FinishIndex(Arg(count, arguments, 0), "onFinishSpecialUnPopFx");
    const AIVariable active = Var("tSpecialUnPopFxActive");
    // A finish that arrives after onReset has emptied the table finds size 0 and is ignored.
    if (i >= 0 && i < OVXX::ToCount(table.getSize(active))) {
        table.setAt(active, N(static_cast<float>(i)), B(false));
    }
    return 0;
}

// [SECTION] Berserker effects

i32 CharacterFxManager::FindFreeBerserkerFx() {
    const AIVariable active = Var("tCharacterBerserkerFxActive");
    const i32 size = OVXX::ToCount(table.getSize(active));
    if (size <= 0) {
        return -1;
    }
    // The search starts after the slot used last, which spreads use over the pool. An index
    // outside the table falls back to 0, so the loop can reach its starting point again and end.
    i32 start = OVXX::ToCount(Var("nCharacterBerserkerFxPoolIndex"));
    if (start < 0 || start >= size) {
        start = 0;
    }
    i32 i = start;
    // The body must run before the test, because i equals start at first. With 4 slots and start 2
    // the order is 2, 3, 0, 1; if all are busy, i is back at 2 and the result is -1.
    do {
        if (!table.getAt(active, N(static_cast<float>(i))).IsTrue()) {
            return i;
        }
        i = i + 1 == size ? 0 : i + 1;
    } while (i != start);
    return -1;
}

// (hCharacter, nScale): the free effect, attached to the unit.
int CharacterFxManager::onTriggerBerserkerFx(int count, const AIVariable* arguments) {
    const AIVariable hCharacter = Arg(count, arguments, 0);
    const AIVariable nScale = Arg(count, arguments, 1);
    // A pool without effects is passed over in silence, unlike in the un-pop handlers, and the
    // warning below is kept for a pool whose slots are all busy. Past this test the size is above
    // 0, which the modulo at the end relies on.
    if (Var("nCharacterBerserkerFxPoolSize") == 0.0f ||
        OVXX::ToCount(table.getSize(Var("tCharacterBerserkerFxActive"))) <= 0) {
        return 0;
    }
    // The search does not reserve the slot. It is taken only when its flag is set further down, so
    // the early returns in between have nothing to give back.
    const i32 slot = FindFreeBerserkerFx();
    if (slot < 0) {
        OVXX::log.warning(S("[CharacterFxManager] CharacterBerserkerFx pool is empty..."));
        return 0;
    }
    // This must come before the reads of the unit's CharacterAI variables, which need an object
    // handle.
    if (hCharacter.type != AIVariable::kTypeHandle) {
        OVXX::log.error(S("[CharacterFxManager] onTriggerBerserkerFx: the unit is not an object"));
        return 0;
    }
    // A unit that is dying or has bConstruct set gets no effect, and its nBerserkerFxIndex is left
    // unchanged.
    if (object.getAIVariable(hCharacter, S("CharacterAI"), S("bDying")).IsTrue() ||
        object.getAIVariable(hCharacter, S("CharacterAI"), S("bConstruct")).IsTrue()) {
        return 0;
    }
    const AIVariable at = N(static_cast<float>(slot));
    const AIVariable h = table.getAt(Var("tCharacterBerserkerFxPool"), at);
    // The unit keeps the slot number, which is the argument onFinishBerserkerFx takes to release
    // the effect.
    object.setAIVariable(hCharacter, S("CharacterAI"), S("nBerserkerFxIndex"), at);
    object.setParent(h, hCharacter, B(false));
    object.setVisible(h, B(true));
    object.setUniformScale(h, nScale);
    // The resets follow setParent, so a turn or offset left from the effect's last use does not
    // carry over to this unit.
    object.resetRotation(h, 1);
    object.resetTranslation(h, 1);
    sfx.startAllParticleEmitters(h);
    sfx.setParticleEmitterSizeFactorAt(h, N(0.0f), nScale);
    sfx.setParticleEmitterSpeedFactorAt(h, N(0.0f), nScale);
    // The trails belong to the effect's first sub-object, not to the group itself, so they are
    // started apart from the emitters; releaseBerserkerFx stops them through the same sub-object.
    const AIVariable trail = group.getSubObjectAt(h, N(0.0f));
    sfx.stopAllPolygonTrails(trail);
    sfx.startAllPolygonTrails(trail);
    table.setAt(Var("tCharacterBerserkerFxActive"), at, B(true));
    const i32 size = OVXX::ToCount(table.getSize(Var("tCharacterBerserkerFxActive")));
    // The next search begins one past this slot: with 5 slots, slot 4 leads back to 0.
    Set("nCharacterBerserkerFxPoolIndex", N(static_cast<float>((slot + 1) % size)));
    return 0;
}

int CharacterFxManager::onFinishBerserkerFx(int count, const AIVariable* arguments) {
    const i32 i = FinishIndex(Arg(count, arguments, 0), "onFinishBerserkerFx");
    const AIVariable active = Var("tCharacterBerserkerFxActive");
    // The range is checked here because releaseBerserkerFx uses its index unchecked; its other
    // caller, stopPlayingEffects, takes it from a loop over the same table.
    if (i < 0 || i >= OVXX::ToCount(table.getSize(active))) {
        return 0;
    }
    releaseBerserkerFx(i);
    return 0;
}

// Frees the slot; the effect leaves its unit, hidden, emitters and trails
// stopped.
void CharacterFxManager::releaseBerserkerFx(i32 i) {
    const AIVariable at = N(static_cast<float>(i));
    // The object stays in the pool table and only its flag changes, so the slot can be handed out
    // again by the next FindFreeBerserkerFx.
    table.setAt(Var("tCharacterBerserkerFxActive"), at, B(false));
    const AIVariable h = table.getAt(Var("tCharacterBerserkerFxPool"), at);
    // Detaching undoes the setParent of onTriggerBerserkerFx, so the pooled object no longer hangs
    // on a unit that may leave the field.
    object.setParent(h, OVXX::kNil, B(false));
    object.setVisible(h, B(false));
    sfx.stopAllParticleEmitters(h);
    sfx.stopAllPolygonTrails(group.getSubObjectAt(h, N(0.0f)));
}
