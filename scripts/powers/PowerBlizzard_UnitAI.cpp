// PowerBlizzard_UnitAI: one frost zone of the blizzard.
//
// [SECTION] Tables
// [SECTION] States
// [SECTION] Handlers

#include "powers/PowerBlizzard_UnitAI.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "powers/PowerCommon.h"

using OVXX::AIVariable;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using power_common::Number;

namespace {

using namespace model_helpers;
using M = PowerBlizzard_UnitAI;

constexpr const char* kSensor = "PowerGeneric_ImpactSensorAI";

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
    // The names here are the strings that SendStateChange and the posted onRunTimeout carry; the
    // empty-named row closes the list.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<M, &M::idle_onEnter>, &OVXX::Thunk<M, &M::idle_onLoop>,
         &OVXX::Thunk<M, &M::idle_onLeave>},
        {"freezing", &OVXX::Thunk<M, &M::freezing_onEnter>, &OVXX::Thunk<M, &M::freezing_onLoop>,
         &OVXX::Thunk<M, &M::freezing_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* M::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {{"onInit", &OVXX::Thunk<M, &M::onInit>},
                                                            {"onReset", &OVXX::Thunk<M, &M::onReset>},
                                                            {"onLaunch", &OVXX::Thunk<M, &M::onLaunch>},
                                                            {"onRunTimeout", &OVXX::Thunk<M, &M::onRunTimeout>},
                                                            {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* M::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nTime", kNumber},           {"nRunToken", kNumber},
                                                              {"hImpactSensor", kObject},   {"hBlizzardPower", kObject},
                                                              {"nEffectDuration", kNumber}, {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PowerBlizzard_UnitAI)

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

// Entering the state posts its own end: after nEffectDuration, onRunTimeout arrives with the token
// as it stood here and the name of the state to go to. onLaunch must therefore have stored the
// duration and raised the token already.
int M::freezing_onEnter() {
    PostEvent(GetVariable(S("nEffectDuration")), S("onRunTimeout"), GetVariable(S("nRunToken")), S("idle"));
    return 0;
}

int M::freezing_onLoop() {
    return 0;
}

// The report hangs on leaving the state, so a timeout and a reset that cut the zone short both
// send it. The receiving model's name is read from slot 0 of the power object, and the unit
// identifies itself by its ID string.
int M::freezing_onLeave() {
    const AIVariable power = GetVariable(S("hBlizzardPower"));
    object.sendEvent(power, object.getAIModelNameAt(power, N(0)), S("onEndBlizzardUnit"),
                     object.getIDString(GetLinkedObject()));
    return 0;
}

// [SECTION] Handlers

int M::onInit(int, const AIVariable*) {
    SetVariable(S("hImpactSensor"), OVXX::group.getSubObjectAt(GetLinkedObject(), N(0)));
    return 0;
}

int M::onReset(int, const AIVariable*) {
    // Raised before the state change, so a timeout still pending from the cut run no longer
    // matches. With token 5 posted and the token now 6, onRunTimeout ignores the event.
    power_common::NextRunToken(*this);
    SendStateChange(S("idle"));
    object.sendEvent(GetVariable(S("hImpactSensor")), S(kSensor), S("onStopImpact"));
    return 0;
}

// (nX, nY, nZ, hBlizzardPower, nEffectDuration)
int M::onLaunch(int argumentCount, const AIVariable* arguments) {
    // A fresh token comes first, because freezing_onEnter posts the current one.
    power_common::NextRunToken(*this);
    SetVariable(S("hBlizzardPower"), Arg(argumentCount, arguments, 3));
    const AIVariable duration = SetVariable(S("nEffectDuration"), N(Number(Arg(argumentCount, arguments, 4))));
    const AIVariable x = N(Number(Arg(argumentCount, arguments, 0)));
    const AIVariable y = N(Number(Arg(argumentCount, arguments, 1)));
    const AIVariable z = N(Number(Arg(argumentCount, arguments, 2)));
    object.setTranslation(GetLinkedObject(), x, y, z, 0);
    // Requested after the power handle and duration are stored: entering the state reads the
    // duration, leaving it reads the handle.
    SendStateChange(S("freezing"));
    // The sensor gets the same point and duration as the zone, so both cover one span.
    object.sendEvent(GetVariable(S("hImpactSensor")), S(kSensor), S("onStartImpact"), x, y, z, duration);
    return 0;
}

// (nRun, sState)
int M::onRunTimeout(int argumentCount, const AIVariable* arguments) {
    // An event from an older run is dropped without a state change; otherwise it would end a newer
    // zone too early.
    if (power_common::IsCurrentRun(*this, Arg(argumentCount, arguments, 0))) {
        SendStateChange(Arg(argumentCount, arguments, 1));
    }
    return 0;
}
