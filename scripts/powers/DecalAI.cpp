// DecalAI: one decal's phases.
//
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] States
// [SECTION] Handlers

#include "powers/DecalAI.h"

#include <cmath>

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
using M = DecalAI;

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
    // The names are the strings handed to SendStateChange, so renaming one means changing its
    // callers too. Static storage keeps the returned pointer valid after the call, and the row of
    // null functions closes the list, since no count is returned with it.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"fading", &OVXX::Thunk<M, &M::fading_onEnter>, &OVXX::Thunk<M, &M::fading_onLoop>,
         &OVXX::Thunk<M, &M::fading_onLeave>},
        {"invisible", &OVXX::Thunk<M, &M::invisible_onEnter>, &OVXX::Thunk<M, &M::invisible_onLoop>,
         &OVXX::Thunk<M, &M::invisible_onLeave>},
        {"fullOpacity", &OVXX::Thunk<M, &M::fullOpacity_onEnter>, &OVXX::Thunk<M, &M::fullOpacity_onLoop>,
         &OVXX::Thunk<M, &M::fullOpacity_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* M::GetHandlers() {
    // These names are what senders use: DecalManagerAI sends "onInitDuration", "onStart" and
    // "onReset" as plain text, so a mismatch would not show when compiling.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {{"onInit", &OVXX::Thunk<M, &M::onInit>},
                                                            {"onReset", &OVXX::Thunk<M, &M::onReset>},
                                                            {"onStart", &OVXX::Thunk<M, &M::onStart>},
                                                            {"onInitDuration", &OVXX::Thunk<M, &M::onInitDuration>},
                                                            {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* M::GetVariables() {
    // nTime is shared by the two timed phases, which is why each of them sets it to 0 on entry.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nTime", kNumber},
                                                              {"nFadeDuration", kNumber},
                                                              {"nDecalDisplacement", kNumber},
                                                              {"nFullOpacityDuration", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(DecalAI)

// [SECTION] Model functions

void M::hideDecal() {
    const AIVariable self = GetLinkedObject();
    object.setVisible(self, B(false));
    OVXX::projector.setOpacity(self, N(1));
}

float M::advanceTime() {
    // The frame time is added before the caller compares, so the first loop of a phase already
    // counts one frame.
    const float t = Number(GetVariable(S("nTime"))) + Number(OVXX::application.getLastFrameTime());
    SetVariable(S("nTime"), N(t));
    return t;
}

// [SECTION] States

int M::fullOpacity_onEnter() {
    // A decal taken over while fading starts again at full opacity.
    object.setVisible(GetLinkedObject(), B(true));
    OVXX::projector.setOpacity(GetLinkedObject(), N(1));
    // Without this, the time spent fading before a takeover would count against the full opacity
    // phase.
    SetVariable(S("nTime"), N(0));
    return 0;
}

int M::fullOpacity_onLoop() {
    const float t = advanceTime();
    const float full = Number(GetVariable(S("nFullOpacityDuration")));
    // The negated test also catches a duration that is not a number, which would otherwise hold
    // the decal here for good. With a duration of 2 the decal stays at t = 2 and leaves on the
    // first frame past it.
    if (t > full || !(full > 0.0f)) {
        SendStateChange(S("fading"));
    }
    return 0;
}

int M::fullOpacity_onLeave() {
    return 0;
}

int M::fading_onEnter() {
    // fullOpacity leaves nTime just past its own duration; kept, it would start the fade part way
    // through.
    SetVariable(S("nTime"), N(0));
    return 0;
}

int M::fading_onLoop() {
    const float t = advanceTime();
    const float fade = Number(GetVariable(S("nFadeDuration")));
    const bool over = t > fade || !(fade > 0.0f);
    // Opacity falls in a straight line: with a fade of 4, t = 1 gives 0.75, and t = 4.1 gives
    // -0.025, clamped to 0. Testing fade first keeps the division away from 0.
    const float opacity = fade > 0.0f ? Number(OVXX::math.clamp(N(1.0f - t / fade), N(0), N(1))) : 0.0f;
    // Written before the state change is requested, so the closing 0 cannot overwrite the opacity
    // of 1 that hideDecal sets for the next use.
    OVXX::projector.setOpacity(GetLinkedObject(), N(opacity));
    if (over) {
        SendStateChange(S("invisible"));
    }
    return 0;
}

int M::fading_onLeave() {
    return 0;
}

int M::invisible_onEnter() {
    // Both the end of a fade and onReset arrive here, so a decal reset in mid-phase is cleaned up
    // the same way as one that ran out.
    hideDecal();
    return 0;
}

int M::invisible_onLoop() {
    return 0;
}

int M::invisible_onLeave() {
    return 0;
}

// [SECTION] Handlers

int M::onInit(int, const AIVariable*) {
    return 0;
}

// (nFullOpacityDuration, nFadeDuration, nScale)
int M::onInitDuration(int argumentCount, const AIVariable* arguments) {
    // The loops read both durations every frame, so new values also act on a phase already
    // running.
    SetVariable(S("nFullOpacityDuration"), Arg(argumentCount, arguments, 0));
    SetVariable(S("nFadeDuration"), Arg(argumentCount, arguments, 1));
    const AIVariable nScale = Arg(argumentCount, arguments, 2);
    // Nil keeps the object's present scale; DecalManagerAI's two init handlers rely on this.
    if (nScale.type != AIVariable::kTypeNil) {
        object.setUniformScale(GetLinkedObject(), nScale);
    }
    return 0;
}

// (nScale, nX, nY, nZ, nDirX, nDirY, nDirZ)
int M::onStart(int argumentCount, const AIVariable* arguments) {
    const AIVariable nScale = Arg(argumentCount, arguments, 0);
    const float x = Number(Arg(argumentCount, arguments, 1));
    const float y = Number(Arg(argumentCount, arguments, 2));
    const float z = Number(Arg(argumentCount, arguments, 3));
    float dx = 0.0f;
    float dy = 1.0f;
    float dz = 0.0f;
    // Only nDirX is tested, so the three components are given together or the direction stays +Y.
    if (Arg(argumentCount, arguments, 4).type != AIVariable::kTypeNil) {
        dx = Number(Arg(argumentCount, arguments, 4));
        dy = Number(Arg(argumentCount, arguments, 5));
        dz = Number(Arg(argumentCount, arguments, 6));
    }
    const float back = Number(GetVariable(S("nDecalDisplacement")));
    const AIVariable self = GetLinkedObject();
    // Example: point (10, 0, 5), direction (0, -1, 0) and displacement 2 put the decal at (10, 2,
    // 5). The direction is not normalised here, so the gap equals nDecalDisplacement only for a
    // unit vector. The move comes before lookAt because the aim depends on where the decal stands.
    object.setTranslation(self, N(x - dx * back), N(y - dy * back), N(z - dz * back), 0);
    object.lookAt(self, N(x), N(y), N(z), 0, N(1));
    // Here a number of exactly -1 keeps the present scale, while in onInitDuration nil does.
    if (!(nScale.type == AIVariable::kTypeNumber && nScale.GetNumber() == -1.0f)) {
        object.setUniformScale(self, nScale);
    }
    // A decal already in full opacity restarts its timer too.
    SetVariable(S("nTime"), N(0));
    // fullOpacity_onEnter makes the decal visible and opaque, so neither is done here.
    SendStateChange(S("fullOpacity"));
    return 0;
}

int M::onReset(int, const AIVariable*) {
    SendStateChange(S("invisible"));
    return 0;
}
