// ObjectFadeAI: show, linear fade, reset.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] States
// [SECTION] Handlers

#include "powers/ObjectFadeAI.h"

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
using M = ObjectFadeAI;

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
    // The names must match the texts given to SendStateChange in onStartFading and fading_onLoop.
    // The nameless last entry ends the table, which is returned without a length.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<M, &M::idle_onEnter>, &OVXX::Thunk<M, &M::idle_onLoop>,
         &OVXX::Thunk<M, &M::idle_onLeave>},
        {"fading", &OVXX::Thunk<M, &M::fading_onEnter>, &OVXX::Thunk<M, &M::fading_onLoop>,
         &OVXX::Thunk<M, &M::fading_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* M::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {{"onInit", &OVXX::Thunk<M, &M::onInit>},
                                                            {"onReset", &OVXX::Thunk<M, &M::onReset>},
                                                            {"onSetVisible", &OVXX::Thunk<M, &M::onSetVisible>},
                                                            {"onStartFading", &OVXX::Thunk<M, &M::onStartFading>},
                                                            {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* M::GetVariables() {
    // nFadeFactor carries the progress of the fade from frame to frame, while nFadeDuration is
    // only read here and sets its speed.
    static constexpr OVXX::VariableDescriptor kVariables[] = {
        {"nFadeFactor", kNumber}, {"nFadeDuration", kNumber}, {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(ObjectFadeAI)

// [SECTION] Model functions

void M::resetFade() {
    // The object is hidden before its opacity goes back to 1, so a faded object does not flash up.
    // The factor has to return to 1 as well, since the next fade starts from whatever it holds.
    object.setVisible(GetLinkedObject(), B(false));
    SetVariable(S("nFadeFactor"), N(1));
    setOpacity(1.0f);
}

void M::setOpacity(float nOpacity) {
    OVXX::shape.setMeshOpacity(GetLinkedObject(), N(nOpacity));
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

int M::fading_onEnter() {
    return 0;
}

int M::fading_onLoop() {
    // A duration of 0 gives an infinite step: the fade ends on this frame.
    const float duration = Number(GetVariable(S("nFadeDuration")));
    // The step is the frame's share of the whole duration. With a duration of 2 and a frame of
    // 0.5, the factor goes from 1 to 0.75, then 0.5, whatever opacity was set elsewhere in
    // between.
    float f = Number(GetVariable(S("nFadeFactor"))) - (1.0f / duration) * Number(OVXX::application.getLastFrameTime());
    // The second test catches not-a-number, which arises when duration and frame time are both 0
    // (infinity times 0). A factor of exactly 0 does not end the state yet; the next frame that
    // takes time does.
    if (f < 0.0f || f != f) {
        SendStateChange(S("idle"));
        // The factor is brought back to 0 before it is stored and shown, so the last step never
        // leaves a negative value behind.
        f = 0.0f;
    }
    SetVariable(S("nFadeFactor"), N(f));
    setOpacity(f);
    return 0;
}

int M::fading_onLeave() {
    return 0;
}

// [SECTION] Handlers

int M::onInit(int, const AIVariable*) {
    resetFade();
    return 0;
}

int M::onReset(int, const AIVariable*) {
    resetFade();
    return 0;
}

// (bVisible)
int M::onSetVisible(int argumentCount, const AIVariable* arguments) {
    const AIVariable bVisible = Arg(argumentCount, arguments, 0);
    object.setVisible(GetLinkedObject(), bVisible);
    // Hiding leaves the opacity alone; showing makes the mesh opaque, which undoes the 0 left by a
    // finished fade. The stored factor is not touched here.
    if (bVisible.IsTrue()) {
        setOpacity(1.0f);
    }
    return 0;
}

int M::onStartFading(int, const AIVariable*) {
    OVXX::log.message(S("Fade!!!"));
    // resetFade leaves the object hidden, so it has to be shown or the fade would run unseen.
    object.setVisible(GetLinkedObject(), B(true));
    SendStateChange(S("fading"));
    return 0;
}
