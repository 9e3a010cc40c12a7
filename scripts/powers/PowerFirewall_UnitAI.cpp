// PowerFirewall_UnitAI: one burning patch of the firewall.
//
// [SECTION] Tables
// [SECTION] States
// [SECTION] Handlers

#include "powers/PowerFirewall_UnitAI.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "powers/PowerCommon.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::sfx;
using power_common::Number;

namespace {

using namespace model_helpers;
using M = PowerFirewall_UnitAI;

// Model name put on the events that onLaunch and onReset send to child 1, so the object at that
// place has to carry this model.
constexpr const char* kSensor = "PowerGeneric_ImpactSensorAI";

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
    // SendStateChange and the posted onRunTimeout pass these names as strings, so renaming a state
    // means changing those strings as well. The row with the empty name closes the table.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<M, &M::idle_onEnter>, &OVXX::Thunk<M, &M::idle_onLoop>,
         &OVXX::Thunk<M, &M::idle_onLeave>},
        {"burning", &OVXX::Thunk<M, &M::burning_onEnter>, &OVXX::Thunk<M, &M::burning_onLoop>,
         &OVXX::Thunk<M, &M::burning_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* M::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {{"onInit", &OVXX::Thunk<M, &M::onInit>},
                                                            {"onReset", &OVXX::Thunk<M, &M::onReset>},
                                                            {"onLaunch", &OVXX::Thunk<M, &M::onLaunch>},
                                                            {"onRunTimeout", &OVXX::Thunk<M, &M::onRunTimeout>},
                                                            {"onDecreaseFire", &OVXX::Thunk<M, &M::onDecreaseFire>},
                                                            {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* M::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"hFXObject", kObject},
                                                              {"nRunToken", kNumber},
                                                              {"hImpactSensor", kObject},
                                                              {"nFireDuration", kNumber},
                                                              {"hFirewallPower", kObject},
                                                              {"nTimeToDecrease", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PowerFirewall_UnitAI)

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

// Starts the burn that onLaunch has prepared. It reads the duration and the run token, so both
// must be stored before the change to this state. The end and the dimming are posted here in one
// go, which leaves burning_onLoop with nothing to count.
int M::burning_onEnter() {
    sfx.startAllParticleEmitters(GetVariable(S("hFXObject")));
    const AIVariable run = GetVariable(S("nRunToken"));
    const float duration = Number(GetVariable(S("nFireDuration")));
    PostEvent(N(duration), S("onRunTimeout"), run, S("idle"));
    // The dimming is timed back from the end: a duration of 5 with nTimeToDecrease at 1.5 posts it
    // with a delay of 3.5.
    PostEvent(N(duration - Number(GetVariable(S("nTimeToDecrease")))), S("onDecreaseFire"), run);
    return 0;
}

int M::burning_onLoop() {
    return 0;
}

// Runs whether the timeout or a reset ends the burn, so the report to the firewall needs no second
// copy in onReset. The event is addressed to the model at index 0 of the power object, and the
// unit names itself by its ID string.
int M::burning_onLeave() {
    const AIVariable power = GetVariable(S("hFirewallPower"));
    object.sendEvent(power, object.getAIModelNameAt(power, N(0)), S("onEndFireUnit"),
                     object.getIDString(GetLinkedObject()));
    sfx.pauseAllParticleEmitters(GetVariable(S("hFXObject")));
    return 0;
}

// [SECTION] Handlers

int M::onInit(int, const AIVariable*) {
    const AIVariable self = GetLinkedObject();
    // The children are found by position, so the order inside the group matters: flames at 0,
    // sensor at 1.
    SetVariable(S("hImpactSensor"), OVXX::group.getSubObjectAt(self, N(1)));
    SetVariable(S("hFXObject"), OVXX::group.getSubObjectAt(self, N(0)));
    sfx.stopAllParticleEmitters(GetVariable(S("hFXObject")));
    return 0;
}

// (nX, nY, nZ, hFirewallPower, nFireDuration)
int M::onLaunch(int argumentCount, const AIVariable* arguments) {
    const AIVariable self = GetLinkedObject();
    // The token is raised before the state change, because burning_onEnter hands the current token
    // to both of its posted events.
    power_common::NextRunToken(*this);
    SetVariable(S("hFirewallPower"), Arg(argumentCount, arguments, 3));
    SetVariable(S("nFireDuration"), N(Number(Arg(argumentCount, arguments, 4))));
    const AIVariable x = N(Number(Arg(argumentCount, arguments, 0)));
    const AIVariable y = N(Number(Arg(argumentCount, arguments, 1)));
    const AIVariable z = N(Number(Arg(argumentCount, arguments, 2)));
    object.setTranslation(self, x, y, z, 0);
    object.setVisible(self, B(true));
    SendStateChange(S("burning"));
    // The sensor gets the same point and duration as the flames, so both describe the same burn.
    object.sendEvent(GetVariable(S("hImpactSensor")), S(kSensor), S("onStartImpact"), x, y, z,
                     GetVariable(S("nFireDuration")));
    return 0;
}

// (nRun)
int M::onDecreaseFire(int argumentCount, const AIVariable* arguments) {
    // An event posted by an earlier burn carries an older token and is dropped here, so it can't
    // dim the flames of the present one.
    if (power_common::IsCurrentRun(*this, Arg(argumentCount, arguments, 0))) {
        sfx.pauseParticleEmitterAt(GetVariable(S("hFXObject")), N(0));
    }
    return 0;
}

// Raising the token makes the pending end and dimming stale. A burning unit then still passes
// through burning_onLeave and reports its end, while an idle one has nothing to report.
int M::onReset(int, const AIVariable*) {
    power_common::NextRunToken(*this);
    object.sendEvent(GetVariable(S("hImpactSensor")), S(kSensor), S("onStopImpact"));
    sfx.stopAllParticleEmitters(GetVariable(S("hFXObject")));
    object.setVisible(GetLinkedObject(), B(false));
    SendStateChange(S("idle"));
    return 0;
}

// (nRun, sState)
int M::onRunTimeout(int argumentCount, const AIVariable* arguments) {
    if (power_common::IsCurrentRun(*this, Arg(argumentCount, arguments, 0))) {
        // The target state travels with the event; burning_onEnter posts "idle".
        SendStateChange(Arg(argumentCount, arguments, 1));
    }
    return 0;
}
