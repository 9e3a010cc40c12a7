// PowerRollingStone_SensorImpact: recording, resolution and tower damage.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] States
// [SECTION] Handlers

#include "powers/PowerRollingStone_SensorImpact.h"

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
using power_common::Number;

namespace {

using namespace model_helpers;
using M = PowerRollingStone_SensorImpact;

// Largest finite single-precision number: where the weakest search starts.
constexpr float kSearchStart = 3.4028235e38f;
// Resistances above this send "onResistToArcane".
constexpr float kResistNotice = 500.0f;

// Units recorded in the current window, object handle by ID string. Resists() holds the matching
// resistance under the same key. The two tables are read with one shared index, so every insertion
// or removal has to be made in both, in the same order.
AIVariable Hits(OVXX::AIModel& self) {
    return self.GetVariable(S("htCharacterHit"));
}

AIVariable Resists(OVXX::AIModel& self) {
    return self.GetVariable(S("htCharacterHitResistTab"));
}

// Read from the power manager on each call instead of being kept here, so it depends on
// onInitPower having stored hPowerManager.
AIVariable PlayerId(OVXX::AIModel& self) {
    return object.getAIVariable(self.GetVariable(S("hPowerManager")), S("PowerManagerAI"), S("nPlayerId"));
}

// A unit that still exists: a handle with a real ID string.
bool Exists(const AIVariable& unit) {
    if (unit.type != AIVariable::kTypeHandle) {
        return false;
    }
    const AIVariable id = object.getIDString(unit);
    return id.type == AIVariable::kTypeString && std::string_view(id.ToString()) != "00000000";
}

// Only the AI model at index 0 is looked at; an urn model at a later index would not count.
bool IsUrn(const AIVariable& unit) {
    const AIVariable name = object.getAIModelNameAt(unit, N(0));
    return name.type == AIVariable::kTypeString && std::string_view(name.ToString()) == "CharacterUrn";
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
    // Static storage keeps the returned pointer valid after the call. No length is returned with
    // it, so new rows go above the closing one.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<M, &M::idle_onEnter>, &OVXX::Thunk<M, &M::idle_onLoop>,
         &OVXX::Thunk<M, &M::idle_onLeave>},
        {"impact", &OVXX::Thunk<M, &M::impact_onEnter>, &OVXX::Thunk<M, &M::impact_onLoop>,
         &OVXX::Thunk<M, &M::impact_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* M::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onReset", &OVXX::Thunk<M, &M::onReset>},
        {"onLaunch", &OVXX::Thunk<M, &M::onLaunch>},
        {"onInitPower", &OVXX::Thunk<M, &M::onInitPower>},
        {"onRunTimeout", &OVXX::Thunk<M, &M::onRunTimeout>},
        {"onSensorCollisionBegin", &OVXX::Thunk<M, &M::onSensorCollisionBegin>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* M::GetVariables() {
    // hRollingStonePower, nPowerCount, nArcaneID and nCurrentEnergy are rewritten by each launch,
    // while hPowerManager and sPowerName come once from onInitPower. nRunToken tells the posted
    // end of the current window from older ones.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"hStone", kObject},
                                                              {"nArcaneID", kNumber},
                                                              {"nRunToken", kNumber},
                                                              {"sPowerName", kString},
                                                              {"nImpactTime", kNumber},
                                                              {"nPowerCount", kNumber},
                                                              {"tRangeEnergy", kTable},
                                                              {"hPowerManager", kObject},
                                                              {"htCharacterHit", kHashtable},
                                                              {"nCurrentEnergy", kNumber},
                                                              {"nRagdollQuality", kNumber},
                                                              {"hRollingStonePower", kObject},
                                                              {"nNbCharacterKilled", kNumber},
                                                              {"htCharacterHitResistTab", kHashtable},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PowerRollingStone_SensorImpact)

// [SECTION] Model functions

void M::initSensorMasks() {
    // All sixteen bits are written, on or off, so the result does not depend on the earlier setup:
    // the mask keeps bit 0 alone (0x0001) and the category bit 3 alone (0x0008).
    const AIVariable self = GetLinkedObject();
    for (int bit = 0; bit < 16; ++bit) {
        OVXX::sensor.setMaskBitAt(self, N(0), N(static_cast<float>(bit)), B(bit == 0));
    }
    for (int bit = 0; bit < 16; ++bit) {
        OVXX::sensor.setCategoryBitAt(self, N(0), N(static_cast<float>(bit)), B(bit == 3));
    }
}

// Removes units that ceased to exist between their contact and the strike, so that they neither
// absorb energy nor receive events.
void M::dropVanishedUnits() {
    const AIVariable hits = Hits(*this);
    const int count = OVXX::ToCount(hashtable.getSize(hits));
    // Runs backwards because a removal can shift the entries behind it; those were already
    // checked. The key is fetched before the first removal, since the index no longer names this
    // unit afterwards.
    for (int i = count - 1; i >= 0; --i) {
        const AIVariable index = N(static_cast<float>(i));
        if (!Exists(hashtable.getAt(hits, index))) {
            const AIVariable key = hashtable.getKeyAt(hits, index);
            hashtable.remove(hits, key);
            hashtable.remove(Resists(*this), key);
        }
    }
}

// Strikes the least resistant recorded unit and pays its resistance out of nCurrentEnergy. Returns
// false when no unit is left or the weakest one costs more than what remains. With energy 100 and
// resistances 50, 30 and 40, successive calls strike 30 (70 left) and 40 (30 left), then stop at
// 50, leaving 30.
bool M::hitNextCharacter() {
    dropVanishedUnits();
    const AIVariable hits = Hits(*this);
    const AIVariable resists = Resists(*this);
    const int count = OVXX::ToCount(hashtable.getSize(hits));
    if (count == 0) {
        return false;
    }
    int best = -1;
    float bestResist = kSearchStart;
    bool noticed = false;
    for (int i = 0; i < count; ++i) {
        const float resist = Number(hashtable.getAt(resists, N(static_cast<float>(i))));
        // The flag is local, so one call sends at most one notice however many units exceed the
        // limit. The notice goes out whether or not a strike follows.
        if (resist > kResistNotice && !noticed) {
            peltoEventManager::sendEventToEventManager(S("onResistToArcane"), PlayerId(*this), S("Earth"));
            noticed = true;
        }
        // The strict comparison keeps the first of several equally weak units.
        if (resist < bestResist) {
            best = i;
            bestResist = resist;
        }
    }
    const float energy = Number(GetVariable(S("nCurrentEnergy")));
    // An exact match is enough: energy 40 strikes a resistance of 40 and leaves 0. If the weakest
    // unit is out of reach, so are all the others, and the search can end here.
    if (best < 0 || !(energy >= bestResist)) {
        return false;
    }
    SetVariable(S("nCurrentEnergy"), N(energy - bestResist));
    const AIVariable index = N(static_cast<float>(best));
    const AIVariable unit = hashtable.getAt(hits, index);
    object.sendEvent(unit, S("CharacterAI"), S("onHit"), PlayerId(*this), korvaConstants::kPowerRollingStone,
                     GetVariable(S("nPowerCount")), GetLinkedObject());
    // Striking an urn additionally curses this power at the manager, under the name given to
    // onInitPower.
    if (IsUrn(unit)) {
        object.sendEvent(GetVariable(S("hPowerManager")), S("PowerManagerAI"), S("onCursePower"),
                         GetVariable(S("sPowerName")));
    }
    // The key must be read while the entry still exists, and both tables lose it together so their
    // indexes stay matched. This also keeps the next call from striking the same unit.
    const AIVariable key = hashtable.getKeyAt(hits, index);
    hashtable.remove(hits, key);
    hashtable.remove(resists, key);
    // Counts every unit struck, urns included; whether the unit died from onHit is not checked.
    SetVariable(S("nNbCharacterKilled"), N(Number(GetVariable(S("nNbCharacterKilled"))) + 1.0f));
    return true;
}

// [SECTION] States

int M::idle_onEnter() {
    // Contacts are wanted only during the impact window, so the sensors stay off outside it.
    OVXX::sensor.setAllActive(GetLinkedObject(), B(false));
    return 0;
}

int M::idle_onLoop() {
    return 0;
}

int M::idle_onLeave() {
    return 0;
}

// Opens the window in which contacts are recorded. Its end is a posted event carrying a fresh run
// token, so an end left over from an earlier window no longer matches.
int M::impact_onEnter() {
    const AIVariable self = GetLinkedObject();
    const AIVariable run = power_common::NextRunToken(*this);
    PostEvent(GetVariable(S("nImpactTime")), S("onRunTimeout"), run, S("idle"));
    OVXX::sensor.setAllActive(self, B(true));
    // A window that runs out does not stop the emitters, so they are stopped first to make the
    // effect start over.
    OVXX::sfx.stopAllParticleEmitters(self);
    OVXX::sfx.startAllParticleEmitters(self);
    return 0;
}

int M::impact_onLoop() {
    return 0;
}

// The strikes happen here, once the window has closed, because choosing the weakest unit first
// requires all contacts to be known. The order matters: units are paid for first, and the tower
// receives the energy that remains.
int M::impact_onLeave() {
    // Every pass strikes one unit: no more passes than units recorded.
    const int count = OVXX::ToCount(hashtable.getSize(Hits(*this)));
    for (int pass = 0; pass < count && hitNextCharacter(); ++pass) {
    }
    const AIVariable nPlayerId = PlayerId(*this);
    const AIVariable hTower = power_common::PlayerTaggedObject(nPlayerId, "TowerManager");
    const OVXX::AIResults<3> p = object.getTranslation(GetLinkedObject(), N(0));
    const AIVariable hPower = GetVariable(S("hRollingStonePower"));
    const AIVariable hHittedObject = object.getAIVariable(hPower, S("PowerRollingStoneAI"), S("hHittedObject"));
    const AIVariable nLaunch = object.getAIVariable(hPower, S("PowerRollingStoneAI"), S("nPowerCount"));
    object.sendEvent(hTower, S("TowerAI"), S("onDamageBlockObject"), hHittedObject, GetVariable(S("nCurrentEnergy")),
                     nPlayerId, korvaConstants::kPowerRollingStone, nLaunch, OVXX::kNil, p[0], p[1], p[2]);
    object.sendEvent(hPower, S("PowerRollingStoneAI"), S("onAddCharacterKilled"), GetVariable(S("nNbCharacterKilled")));
    // The total was just handed to the power; clearing it keeps the next impact from reporting
    // these units again.
    SetVariable(S("nNbCharacterKilled"), N(0));
    return 0;
}

// [SECTION] Handlers

int M::onReset(int, const AIVariable*) {
    const AIVariable self = GetLinkedObject();
    // The posted end of the window is void from here on.
    power_common::NextRunToken(*this);
    SendStateChange(S("idle"));
    OVXX::sensor.setAllActive(self, B(false));
    OVXX::sfx.stopAllParticleEmitters(self);
    return 0;
}

// (hStone, nX, nY, nZ, nDirX, nDirY, nDirZ, nArcaneID, nPowerCount, nRatio, hPower)
int M::onLaunch(int argumentCount, const AIVariable* arguments) {
    const AIVariable self = GetLinkedObject();
    SetVariable(S("hRollingStonePower"), Arg(argumentCount, arguments, 10));
    SetVariable(S("hStone"), Arg(argumentCount, arguments, 0));
    SetVariable(S("nArcaneID"), Arg(argumentCount, arguments, 7));
    SetVariable(S("nPowerCount"), Arg(argumentCount, arguments, 8));
    const AIVariable range = GetVariable(S("tRangeEnergy"));
    // The power ratio selects the starting energy between entries 0 and 1 of tRangeEnergy. This
    // one budget covers the units and the tower.
    SetVariable(S("nCurrentEnergy"), N(Number(OVXX::math.interpolate(N(power_common::NumberAt(range, 0)),
                                                                     N(power_common::NumberAt(range, 1)),
                                                                     N(Number(Arg(argumentCount, arguments, 9)))))));
    const float x = Number(Arg(argumentCount, arguments, 1));
    const float y = Number(Arg(argumentCount, arguments, 2));
    const float z = Number(Arg(argumentCount, arguments, 3));
    const float dx = Number(Arg(argumentCount, arguments, 4));
    const float dz = Number(Arg(argumentCount, arguments, 6));
    object.setTranslation(self, N(x), N(y), N(z), 0);
    // The vertical part of the direction, argument 5, is left out so the object turns without
    // tilting. At (10, 0, 5) with direction (0.6, -0.8, 0) it looks at (10.6, 0, 5).
    object.lookAt(self, N(x + dx), N(y), N(z + dz), 0, N(1));
    SendStateChange(S("impact"));
    return 0;
}

// (hPowerManager, sPowerName)
int M::onInitPower(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("hPowerManager"), Arg(argumentCount, arguments, 0));
    SetVariable(S("sPowerName"), Arg(argumentCount, arguments, 1));
    initSensorMasks();
    return 0;
}

// (nRun, sState)
int M::onRunTimeout(int argumentCount, const AIVariable* arguments) {
    // A reset or a newer window has taken another token in the meantime, and the late event is
    // then ignored instead of cutting the new window short.
    if (power_common::IsCurrentRun(*this, Arg(argumentCount, arguments, 0))) {
        SendStateChange(Arg(argumentCount, arguments, 1));
    }
    return 0;
}

// (nSensorID, hObject, nObjectSensorID)
int M::onSensorCollisionBegin(int argumentCount, const AIVariable* arguments) {
    const AIVariable sensorId = Arg(argumentCount, arguments, 2);
    if (sensorId.type != AIVariable::kTypeNumber) {
        return 0;
    }
    const float id = sensorId.GetNumber();
    // Both bounds are included, so the constants from worker to superviser must remain one
    // unbroken range of units that can be hit.
    if (!(id >= Number(korvaConstants::kSensorIDWorker) && id <= Number(korvaConstants::kSensorIDSuperviser))) {
        return 0;
    }
    const AIVariable hObject = Arg(argumentCount, arguments, 1);
    const AIVariable key = object.getIDString(hObject);
    if (key.type != AIVariable::kTypeString) {
        return 0;
    }
    const AIVariable resistTab = object.getAIVariable(hObject, S("CharacterAI"), S("tCurrentResistTab"));
    // The arcane's ID is the index into the unit's resistance table. The value is a copy taken at
    // contact, so a later change of resistance does not alter the cost by itself.
    const AIVariable resist = N(power_common::NumberAt(resistTab, OVXX::ToCount(GetVariable(S("nArcaneID")))));
    // Keying by ID string gives a unit a single entry even if several of its sensors touch, so it
    // is struck and paid for once.
    power_common::Put(Hits(*this), key, hObject);
    power_common::Put(Resists(*this), key, resist);
    return 0;
}
