// PowerTsunami_PuddlesAI: the flood's puddles rising and sinking.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] States
// [SECTION] Handlers

#include "powers/PowerTsunami_PuddlesAI.h"

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "powers/PowerCommon.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using power_common::Number;

namespace {

using namespace model_helpers;
using M = PowerTsunami_PuddlesAI;

// The step of a phase of that length; a length <= 0 (or not a number)
// ends the phase at once.
float Step(float dt, float duration) {
    // Adding or subtracting 2 carries a factor between 0 and 1 out of that range in one frame, so
    // the strict tests in rising_onLoop and dropping_onLoop both fire. With dt 0.02 and a duration
    // of 0.5 the step is 0.04.
    return duration > 0.0f ? dt / duration : 2.0f;
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
    // Static, because the pointer returned has to outlive the call; the same goes for the two
    // tables below.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<M, &M::idle_onEnter>, &OVXX::Thunk<M, &M::idle_onLoop>,
         &OVXX::Thunk<M, &M::idle_onLeave>},
        {"rising", &OVXX::Thunk<M, &M::rising_onEnter>, &OVXX::Thunk<M, &M::rising_onLoop>,
         &OVXX::Thunk<M, &M::rising_onLeave>},
        {"dropping", &OVXX::Thunk<M, &M::dropping_onEnter>, &OVXX::Thunk<M, &M::dropping_onLoop>,
         &OVXX::Thunk<M, &M::dropping_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* M::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {{"onDrop", &OVXX::Thunk<M, &M::onDrop>},
                                                            {"onInit", &OVXX::Thunk<M, &M::onInit>},
                                                            {"onRise", &OVXX::Thunk<M, &M::onRise>},
                                                            {"onReset", &OVXX::Thunk<M, &M::onReset>},
                                                            {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* M::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {
        {"bWillDrop", kBoolean},     {"nTimeToDrop", kNumber},         {"nTimeToRise", kNumber},
        {"nCurrentFactor", kNumber}, {"nHeightDisplacement", kNumber}, {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(PowerTsunami_PuddlesAI)

// [SECTION] Model functions

void M::placePuddles(float nFactor) {
    const AIVariable y = OVXX::math.interpolate(N(-Number(GetVariable(S("nHeightDisplacement")))), N(0), N(nFactor));
    object.setTranslation(GetLinkedObject(), N(0), N(Number(y)), N(0), 0);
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

int M::rising_onEnter() {
    // The factor and the height are reset before the object is shown, so it does not appear at the
    // height an earlier phase left.
    SetVariable(S("nCurrentFactor"), N(0));
    placePuddles(0.0f);
    object.setVisible(GetLinkedObject(), B(true));
    return 0;
}

int M::rising_onLoop() {
    const float dt = Number(OVXX::application.getLastFrameTime());
    float factor = Number(GetVariable(S("nCurrentFactor"))) + Step(dt, Number(GetVariable(S("nTimeToRise"))));
    // The test is strict, so a factor of exactly 1 takes one more frame to end the phase. The
    // clamp comes before the store, and the lines below still run, so the last placement is
    // exactly at the top.
    if (factor > 1.0f) {
        factor = 1.0f;
        SendStateChange(S("idle"));
    }
    SetVariable(S("nCurrentFactor"), N(factor));
    placePuddles(factor);
    return 0;
}

// Nothing is hidden here: after a full rise the puddles stay visible at the top while idle, until
// a drop or a reset.
int M::rising_onLeave() {
    return 0;
}

int M::dropping_onEnter() {
    if (!GetVariable(S("bWillDrop")).IsTrue()) {
        SendStateChange(S("idle"));
    }
    SetVariable(S("nCurrentFactor"), N(1));
    placePuddles(1.0f);
    object.setVisible(GetLinkedObject(), B(true));
    return 0;
}

int M::dropping_onLoop() {
    if (!GetVariable(S("bWillDrop")).IsTrue()) {
        SendStateChange(S("idle"));
    }
    const float dt = Number(OVXX::application.getLastFrameTime());
    // With nTimeToDrop 2 and frames of 0.5 the factor goes 0.75, 0.5, 0.25, 0, then -0.25, which
    // is clamped to 0 and ends the drop.
    float factor = Number(GetVariable(S("nCurrentFactor"))) - Step(dt, Number(GetVariable(S("nTimeToDrop"))));
    if (factor < 0.0f) {
        factor = 0.0f;
        SendStateChange(S("idle"));
    }
    SetVariable(S("nCurrentFactor"), N(factor));
    placePuddles(factor);
    return 0;
}

int M::dropping_onLeave() {
    // Hiding on leave covers the finished drop, the cleared bWillDrop and a reset alike.
    object.setVisible(GetLinkedObject(), B(false));
    return 0;
}

// [SECTION] Handlers

// (nDelay)
int M::onDrop(int argumentCount, const AIVariable* arguments) {
    // Only a request for later: the current state goes on running until the delay is over.
    PostStateChange(N(Number(Arg(argumentCount, arguments, 0))), S("dropping"));
    return 0;
}

int M::onInit(int, const AIVariable*) {
    placePuddles(0.0f);
    // The only place that sets the flag to true; without it dropping asks for idle as soon as it
    // is entered.
    SetVariable(S("bWillDrop"), B(true));
    object.setVisible(GetLinkedObject(), B(false));
    return 0;
}

int M::onRise(int, const AIVariable*) {
    SendStateChange(S("rising"));
    return 0;
}

int M::onReset(int, const AIVariable*) {
    // onReset does not withdraw a drop that onDrop has already posted. If that change still
    // arrives, the cleared flag sends it back to idle instead of letting it run its full time.
    SetVariable(S("bWillDrop"), B(false));
    placePuddles(0.0f);
    SetVariable(S("nCurrentFactor"), N(0));
    object.setVisible(GetLinkedObject(), B(false));
    SendStateChange(S("idle"));
    return 0;
}
