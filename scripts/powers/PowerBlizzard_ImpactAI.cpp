// PowerBlizzard_ImpactAI: the ice shatter's collection window.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] Handlers

#include "powers/PowerBlizzard_ImpactAI.h"

#include <string_view>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "powers/PowerCommon.h"
#include "powers/PowerHits.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::hashtable;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::sensor;
using OVXX::sfx;
using power_common::Number;

namespace {

using namespace model_helpers;
using M = PowerBlizzard_ImpactAI;

// Number of sensor bits that initImpactSensorMasks writes. The loops run over indices 0 to 15, so
// both bit constants below must stay under 16 or they would never be set.
constexpr int kMaskBits = 16;
constexpr int kCollisionBit = 0;
// The mask and the category use different bits: the mask leaves only bit 0 on, while the sensor
// itself is marked only with bit 3.
constexpr int kCategoryBit = 3;
// The three-frame collection window.
constexpr float kWindowFrames = 3.0f;

// The object's ID string; nil for anything that is not an object handle.
AIVariable IDString(const AIVariable& h) {
    // The type test comes first so that getIDString is called only on a handle. Callers test the
    // result for a string and treat nil as "no object".
    return h.type == AIVariable::kTypeHandle ? object.getIDString(h) : OVXX::kNil;
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
    // The only entry is the empty terminator that also closes the other tables, so this model has
    // no states and runs entirely on its handlers.
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* M::GetHandlers() {
    // Events find their handler by these strings. onEndSensor is also posted by onStart under this
    // name, so renaming it here alone would leave the window without its end.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<M, &M::onInit>},
        {"onReset", &OVXX::Thunk<M, &M::onReset>},
        {"onStart", &OVXX::Thunk<M, &M::onStart>},
        {"onEndSensor", &OVXX::Thunk<M, &M::onEndSensor>},
        {"onInitByBlizzard", &OVXX::Thunk<M, &M::onInitByBlizzard>},
        {"onSensorCollisionBegin", &OVXX::Thunk<M, &M::onSensorCollisionBegin>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* M::GetVariables() {
    // htCharacterHit and htCharacterHitResistTab form a pair: the same keys, added and removed
    // together, with handles in one and resistances in the other. hitNextCharacter reads both by
    // one index and depends on this.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nEnergy", kNumber},
                                                              {"nArcaneID", kNumber},
                                                              {"nPlayerID", kNumber},
                                                              {"nArcaneNum", kNumber},
                                                              {"sPowerName", kString},
                                                              {"hPowerManager", kObject},
                                                              {"htCharacterHit", kHashtable},
                                                              {"hFrozenCharacter", kObject},
                                                              {"nFuryBonusPerHit", kNumber},
                                                              {"nCurrentFuryBonus", kNumber},
                                                              {"nCurrentBlizzardCount", kNumber},
                                                              {"htCharacterHitResistTab", kHashtable},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PowerBlizzard_ImpactAI)

// [SECTION] Model functions

void M::initImpactSensorMasks() {
    const AIVariable self = GetLinkedObject();
    // Every bit is written, the off ones too, so the result does not depend on how the sensor was
    // set up before.
    for (int bit = 0; bit < kMaskBits; ++bit) {
        sensor.setMaskBitAt(self, N(0), N(static_cast<float>(bit)), B(bit == kCollisionBit));
    }
    for (int bit = 0; bit < kMaskBits; ++bit) {
        sensor.setCategoryBitAt(self, N(0), N(static_cast<float>(bit)), B(bit == kCategoryBit));
    }
}

// Strikes one collected character and takes its resistance out of nEnergy. Returns true only when
// a character was hit and removed. False means that the tables are empty or the energy is too low,
// and the caller must then stop, because the refused character stays in the tables.
bool M::hitNextCharacter() {
    const AIVariable hits = GetVariable(S("htCharacterHit"));
    const AIVariable resists = GetVariable(S("htCharacterHitResistTab"));
    const int count = OVXX::ToCount(hashtable.getSize(hits));
    if (count <= 0) {
        return false;
    }
    const AIVariable self = GetLinkedObject();
    const OVXX::AIResults<3> p = object.getTranslation(self, N(0));
    const float px = Number(p[0]);
    const float py = Number(p[1]);
    const float pz = Number(p[2]);
    // The flag lives for one call, so a strike reports resistance at most once however many
    // characters exceed the notice level. A later pass can report again.
    bool reported = false;
    float bestResist = 0.0f;
    const int best = power_hits::PickLeastResistant(
        count,
        [&](int i) {
            const float r = Number(hashtable.getAt(resists, N(static_cast<float>(i))));
            if (!reported && r > power_hits::kResistNotice) {
                peltoEventManager::sendEventToEventManager(
                    S("onResistToArcane"), power_common::ManagerPlayerId(GetVariable(S("hPowerManager"))), S("Water"));
                reported = true;
            }
            return r;
        },
        [&](int i) {
            const OVXX::AIResults<3> c = object.getTranslation(hashtable.getAt(hits, N(static_cast<float>(i))), N(0));
            const float dx = px - Number(c[0]);
            const float dy = py - Number(c[1]);
            const float dz = pz - Number(c[2]);
            // The squared distance is enough for comparing which character is nearer, so no root
            // is taken.
            return dx * dx + dy * dy + dz * dz;
        },
        &bestResist);
    const AIVariable index = N(static_cast<float>(best));
    const AIVariable unit = hashtable.getAt(hits, index);
    const float energy = Number(GetVariable(S("nEnergy")));
    // Equal energy still pays: 5 against a resistance of 5 hits and leaves 0. Written as a
    // negation, the test also refuses a NaN. For picks with resistances 2, 3 and 6 and an energy
    // of 10, the first two leave 8 and then 5, and the third gets onProtectByShield instead of a
    // hit.
    if (!(energy >= bestResist)) {
        object.sendEvent(unit, S("CharacterAI"), S("onProtectByShield"), korvaConstants::kPowerBlizzard);
        return false;
    }
    SetVariable(S("nEnergy"), N(energy - bestResist));
    object.sendEvent(unit, S("CharacterAI"), S("onHit"), GetVariable(S("nPlayerID")), korvaConstants::kPowerBlizzard,
                     GetVariable(S("nCurrentBlizzardCount")), self);
    // An urn sends the curse event to the power manager in addition to its normal hit. The type is
    // tested before the text is read.
    const AIVariable kind = object.getAIModelNameAt(unit, N(0));
    if (kind.type == AIVariable::kTypeString && std::string_view(kind.ToString()) == "CharacterUrn") {
        object.sendEvent(GetVariable(S("hPowerManager")), S("PowerManagerAI"), S("onCursePower"),
                         GetVariable(S("sPowerName")));
    }
    // The key is fetched before anything is removed, since the index is only good for the
    // unchanged table. Removing by key from both tables keeps their entries paired.
    const AIVariable key = hashtable.getKeyAt(hits, index);
    hashtable.remove(hits, key);
    hashtable.remove(resists, key);
    // Fury is only summed here; onEndSensor sends the total once.
    SetVariable(S("nCurrentFuryBonus"),
                N(Number(GetVariable(S("nCurrentFuryBonus"))) + Number(GetVariable(S("nFuryBonusPerHit")))));
    return true;
}

// [SECTION] Handlers

int M::onInit(int, const AIVariable*) {
    const AIVariable self = GetLinkedObject();
    sensor.setIDAt(self, N(0), korvaConstants::kPowerBlizzard);
    // The sensor stays off until onStart, so nothing is collected before an impact has its
    // position, energy and excluded character.
    sensor.setActiveAt(self, N(0), B(false));
    sfx.stopAllParticleEmitters(self);
    initImpactSensorMasks();
    return 0;
}

int M::onReset(int, const AIVariable*) {
    sfx.stopAllParticleEmitters(GetLinkedObject());
    hashtable.empty(GetVariable(S("htCharacterHit")));
    hashtable.empty(GetVariable(S("htCharacterHitResistTab")));
    return 0;
}

// (nX, nY, nZ, hFrozenCharacter, nEnergy, nBlizzardID)
int M::onStart(int argumentCount, const AIVariable* arguments) {
    const AIVariable self = GetLinkedObject();
    object.setTranslation(self, N(Number(Arg(argumentCount, arguments, 0))),
                          N(Number(Arg(argumentCount, arguments, 1))), N(Number(Arg(argumentCount, arguments, 2))), 0);
    // The excluded character must be stored, and the tables emptied, before the sensor goes on,
    // because onSensorCollisionBegin uses them for each contact.
    SetVariable(S("hFrozenCharacter"), Arg(argumentCount, arguments, 3));
    SetVariable(S("nEnergy"), N(Number(Arg(argumentCount, arguments, 4))));
    SetVariable(S("nCurrentBlizzardCount"), N(Number(Arg(argumentCount, arguments, 5))));
    hashtable.empty(GetVariable(S("htCharacterHit")));
    hashtable.empty(GetVariable(S("htCharacterHitResistTab")));
    sensor.setActiveAt(self, N(0), B(true));
    sfx.stopAllParticleEmitters(self);
    sfx.startAllParticleEmitters(self);
    // The window is a delay, not a count of frames: with an average frame time of 0.02 it lasts
    // 0.06.
    PostEvent(N(kWindowFrames * Number(OVXX::application.getAverageFrameTime())), S("onEndSensor"));
    SetVariable(S("nCurrentFuryBonus"), N(0));
    return 0;
}

int M::onEndSensor(int, const AIVariable*) {
    // The sensor is switched off before the strikes, which then work through what the window
    // collected.
    sensor.setActiveAt(GetLinkedObject(), N(0), B(false));
    // Each strike removes one character: at most that many passes.
    const int count = OVXX::ToCount(hashtable.getSize(GetVariable(S("htCharacterHit"))));
    // With three characters that can all be paid for, three calls return true and the fourth finds
    // the table empty and ends the loop. A refused hit ends it sooner.
    for (int pass = 0; pass <= count && hitNextCharacter(); ++pass) {
    }
    const float fury = Number(GetVariable(S("nCurrentFuryBonus")));
    // One event carries the whole bonus: three hits at 2 each send 6. Without a bonus nothing is
    // sent.
    if (fury > 0.0f) {
        object.sendEvent(GetVariable(S("hPowerManager")), S("PowerManagerAI"), S("onIncreaseFury"), N(fury),
                         GetVariable(S("nArcaneNum")));
        SetVariable(S("nCurrentFuryBonus"), N(0));
    }
    return 0;
}

// (sPowerName, hPowerManager, nArcaneID, nArcaneNum, nPlayerID, nFuryBonusPerHit)
int M::onInitByBlizzard(int argumentCount, const AIVariable* arguments) {
    // The order of the names is the order of the event's arguments, so a change here must be
    // matched by the sender. onStart and onReset leave these values alone, so they serve later
    // impacts too.
    static constexpr const char* kStored[6] = {"sPowerName", "hPowerManager", "nArcaneID",
                                               "nArcaneNum", "nPlayerID",     "nFuryBonusPerHit"};
    for (int i = 0; i < 6; ++i) {
        SetVariable(S(kStored[i]), Arg(argumentCount, arguments, i));
    }
    return 0;
}

// (nSensorID, hObject, nObjectSensorID)
int M::onSensorCollisionBegin(int argumentCount, const AIVariable* arguments) {
    const AIVariable id = Arg(argumentCount, arguments, 2);
    // Accepts only numeric sensor IDs from the worker's to the superviser's, both included. The
    // negated comparisons also turn away a NaN.
    if (id.type != AIVariable::kTypeNumber || !(id.GetNumber() >= Number(korvaConstants::kSensorIDWorker)) ||
        !(id.GetNumber() <= Number(korvaConstants::kSensorIDSuperviser))) {
        return 0;
    }
    const AIVariable h = Arg(argumentCount, arguments, 1);
    const AIVariable key = IDString(h);
    if (key.type != AIVariable::kTypeString) {
        return 0;
    }
    const AIVariable frozen = IDString(GetVariable(S("hFrozenCharacter")));
    // The character whose ice shattered is left out of its own impact. Identity is compared by ID
    // string; if no frozen character is stored, nobody is left out.
    if (frozen.type == AIVariable::kTypeString && std::string_view(frozen.ToString()) == key.ToString()) {
        return 0;
    }
    const AIVariable hit = GetVariable(S("htCharacterHit"));
    // A character that touches the sensor again during the window keeps its single entry, so it is
    // struck and charged once.
    if (hashtable.contains(hit, key).IsTrue()) {
        return 0;
    }
    // The resistance is read at contact and stored, so a change later in the window does not
    // affect the strike. nArcaneID selects the entry of the character's table.
    const AIVariable resist = object.getAIVariable(h, S("CharacterAI"), S("tCurrentResistTab"));
    hashtable.add(hit, key, h);
    hashtable.add(GetVariable(S("htCharacterHitResistTab")), key,
                  N(power_common::NumberAt(resist, OVXX::ToCount(GetVariable(S("nArcaneID"))))));
    return 0;
}
