// PowerGeneric_ImpactSensorAI: set-up, impact window and forwarding.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] States
// [SECTION] Handlers

#include "powers/PowerGeneric_ImpactSensorAI.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::hashtable;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::sensor;

namespace {

using namespace model_helpers;
using M = PowerGeneric_ImpactSensorAI;

constexpr float kSphereShape = 1.0f;

bool IsNumber(const AIVariable& value) {
    return value.type == AIVariable::kTypeNumber;
}

// A unit's sensor: kSensorIDWorker to kSensorIDSuperviser inclusive.
bool IsUnitSensor(const AIVariable& id) {
    if (!IsNumber(id)) {
        return false;
    }
    const float n = id.GetNumber();
    // Both ends count and the test is a plain numeric range, so an id added between the two
    // constants would be forwarded as a unit.
    return n >= korvaConstants::kSensorIDWorker.ToNumber() && n <= korvaConstants::kSensorIDSuperviser.ToNumber();
}

// The sensor id as the handler table's key ("%g"); "" for no number.
std::string IdKey(const AIVariable& id) {
    if (!IsNumber(id)) {
        return std::string();
    }
    char text[32];
    // "%g" drops trailing zeros, so 12.0 becomes "12". It keeps six significant digits: 1234567
    // becomes "1.23457e+06", a key its neighbours share. onAddSensorID and forward both build
    // their keys here, so a change of format must serve both.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(id.GetNumber()));
    return text;
}

// Given: neither nil nor false.
bool Given(const AIVariable& value) {
    return value.IsTrue();
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<M, &M::idle_onEnter>, &OVXX::Thunk<M, &M::idle_onLoop>,
         &OVXX::Thunk<M, &M::idle_onLeave>},
        {"active", &OVXX::Thunk<M, &M::active_onEnter>, &OVXX::Thunk<M, &M::active_onLoop>,
         &OVXX::Thunk<M, &M::active_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* M::GetHandlers() {
    // Events reach the model by these names; onStartImpact posts "onStopImpact" as a string, so
    // that entry must keep its name.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<M, &M::onInit>},
        {"onInitByPower", &OVXX::Thunk<M, &M::onInitByPower>},
        {"onInitSphereImpact", &OVXX::Thunk<M, &M::onInitSphereImpact>},
        {"onAddSensorID", &OVXX::Thunk<M, &M::onAddSensorID>},
        {"onStartImpact", &OVXX::Thunk<M, &M::onStartImpact>},
        {"onStopImpact", &OVXX::Thunk<M, &M::onStopImpact>},
        {"onChangeRadius", &OVXX::Thunk<M, &M::onChangeRadius>},
        {"onSensorCollisionBegin", &OVXX::Thunk<M, &M::onSensorCollisionBegin>},
        {"onSensorCollisionEnd", &OVXX::Thunk<M, &M::onSensorCollisionEnd>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* M::GetVariables() {
    // onInitByPower fills the first three and onAddSensorID the hashtable. forward reads hPower
    // and sPowerAIName for every event it sends, so onInitByPower has to come before the first
    // impact.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"hPower", kObject},
                                                              {"sPowerAIName", kString},
                                                              {"bRegisterOut", kBoolean},
                                                              {"htSensorExtHandler", kHashtable},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PowerGeneric_ImpactSensorAI)

// [SECTION] Model functions

void M::configureSensorFilter() {
    const AIVariable self = GetLinkedObject();
    for (int bit = 0; bit < 16; ++bit) {
        sensor.setMaskBitAt(self, N(0), N(static_cast<float>(bit)), B(bit == 0));
    }
    for (int bit = 0; bit < 16; ++bit) {
        sensor.setCategoryBitAt(self, N(0), N(static_cast<float>(bit)), B(bit == 3));
    }
}

// The unit range is tested first, so an id inside it goes to the fixed collision events even if
// onAddSensorID gave it a handler. Other ids are looked up by key; an id that is no number or has
// no entry is dropped without a message.
void M::forward(const AIVariable& hOther, const AIVariable& nOtherSensorID, bool bEnd) {
    const AIVariable power = GetVariable(S("hPower"));
    const AIVariable model = GetVariable(S("sPowerAIName"));
    if (IsUnitSensor(nOtherSensorID)) {
        object.sendEvent(power, model, S(bEnd ? "onCharacterCollisionEnd" : "onCharacterCollision"), hOther,
                         nOtherSensorID);
        return;
    }
    const std::string key = IdKey(nOtherSensorID);
    const AIVariable handlers = GetVariable(S("htSensorExtHandler"));
    if (key.empty() || !hashtable.contains(handlers, S(key.c_str())).IsTrue()) {
        return;
    }
    const AIVariable handler = hashtable.get(handlers, S(key.c_str()));
    if (handler.type != AIVariable::kTypeString || handler.ToString() == nullptr) {
        return;
    }
    if (bEnd) {
        // The name is derived, not registered: a handler "onTouchRock" gets "onTouchRockEnd" when
        // the contact ends, so a power that registers out needs both handlers.
        const std::string name = std::string(handler.ToString()) + "End";
        object.sendEvent(power, model, S(name.c_str()), hOther, nOtherSensorID);
        return;
    }
    OVXX::log.message(S("Collide with something ! "), model);
    object.sendEvent(power, model, handler, hOther, nOtherSensorID);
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

int M::active_onEnter() {
    sensor.setActiveAt(GetLinkedObject(), N(0), B(true));
    return 0;
}

int M::active_onLoop() {
    return 0;
}

int M::active_onLeave() {
    // Leaving the state is what switches the sensor off after an impact; onStopImpact itself only
    // asks for the state change.
    sensor.setActiveAt(GetLinkedObject(), N(0), B(false));
    return 0;
}

// [SECTION] Handlers

int M::onInit(int, const AIVariable*) {
    sensor.setActiveAt(GetLinkedObject(), N(0), B(false));
    configureSensorFilter();
    return 0;
}

// (hPowerObject, bRegisterOut)
int M::onInitByPower(int argumentCount, const AIVariable* arguments) {
    const AIVariable power = Arg(argumentCount, arguments, 0);
    SetVariable(S("hPower"), power);
    // Index 0 is the power's first model; forward addresses its events to that name, so the
    // collision handlers must live in that model.
    SetVariable(S("sPowerAIName"), object.getAIModelNameAt(power, N(0)));
    const AIVariable registerOut = Arg(argumentCount, arguments, 1);
    // Only a boolean true turns the end reports on; any other value, or none, leaves bRegisterOut
    // as it was.
    if (registerOut.type == AIVariable::kTypeBoolean && registerOut.GetBoolean()) {
        SetVariable(S("bRegisterOut"), B(true));
    }
    return 0;
}

// (nSensorID, nRadius)
int M::onInitSphereImpact(int argumentCount, const AIVariable* arguments) {
    const AIVariable self = GetLinkedObject();
    // Removing the old sensors first makes the new sphere sensor 0, the index the other methods
    // use.
    sensor.removeAll(self);
    sensor.add(self, N(kSphereShape));
    sensor.setIDAt(self, N(0), Arg(argumentCount, arguments, 0));
    sensor.setSphereRadiusAt(self, N(0), Arg(argumentCount, arguments, 1));
    sensor.setActiveAt(self, N(0), B(false));
    return 0;
}

// (nSensorID, sHandler): a second registration of one id keeps the first.
int M::onAddSensorID(int argumentCount, const AIVariable* arguments) {
    const std::string key = IdKey(Arg(argumentCount, arguments, 0));
    const AIVariable handler = Arg(argumentCount, arguments, 1);
    if (key.empty() || handler.type != AIVariable::kTypeString) {
        return 0;
    }
    hashtable.add(GetVariable(S("htSensorExtHandler")), S(key.c_str()), handler);
    return 0;
}

// (nX, nY, nZ, nDuration)
int M::onStartImpact(int argumentCount, const AIVariable* arguments) {
    const AIVariable x = Arg(argumentCount, arguments, 0);
    const AIVariable y = Arg(argumentCount, arguments, 1);
    const AIVariable z = Arg(argumentCount, arguments, 2);
    const AIVariable self = GetLinkedObject();
    // The position is optional: when a coordinate isn't given, the object stays where it is and
    // the impact starts there.
    if (Given(x) && Given(y) && Given(z)) {
        // NaN and infinite coordinates are refused with a warning before they reach the transform;
        // the impact then starts at the present position.
        if (IsNumber(x) && IsNumber(y) && IsNumber(z) && std::isfinite(x.GetNumber()) && std::isfinite(y.GetNumber()) &&
            std::isfinite(z.GetNumber())) {
            object.setTranslation(self, x, y, z, 0);
        } else {
            OVXX::log.warning(S("PowerGeneric_ImpactSensorAI.onStartImpact: refused position "), x, S(" "), y, S(" "),
                              z);
        }
    }
    // Comes after the move, so this call doesn't switch the sphere on at its old place. Set here
    // directly, it doesn't rely on active_onEnter, and it also turns on a sensor that
    // onChangeRadius switched off while the state was active.
    sensor.setActiveAt(self, N(0), B(true));
    SendStateChange(S("active"));
    const AIVariable duration = Arg(argumentCount, arguments, 3);
    // With a duration of 2, onStopImpact is posted with a delay of 2; with none, the state stays
    // active until something else sends that event.
    if (duration.type != AIVariable::kTypeNil) {
        PostEvent(duration, S("onStopImpact"));
    }
    return 0;
}

int M::onStopImpact(int, const AIVariable*) {
    SendStateChange(S("idle"));
    return 0;
}

// (nRadius)
int M::onChangeRadius(int argumentCount, const AIVariable* arguments) {
    const AIVariable self = GetLinkedObject();
    sensor.setSphereRadiusAt(self, N(0), Arg(argumentCount, arguments, 0));
    // Resizing also switches the sensor off and leaves the state alone, so onStartImpact has to
    // follow before contacts count at the new radius.
    sensor.setActiveAt(self, N(0), B(false));
    return 0;
}

// (own sensor, hOtherObject, nOtherSensorID)
int M::onSensorCollisionBegin(int argumentCount, const AIVariable* arguments) {
    forward(Arg(argumentCount, arguments, 1), Arg(argumentCount, arguments, 2), false);
    return 0;
}

int M::onSensorCollisionEnd(int argumentCount, const AIVariable* arguments) {
    // Begins are forwarded without this condition, ends only for a power that registered out, so
    // other powers need no End handlers.
    if (GetVariable(S("bRegisterOut")).IsTrue()) {
        forward(Arg(argumentCount, arguments, 1), Arg(argumentCount, arguments, 2), true);
    }
    return 0;
}
