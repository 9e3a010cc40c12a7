// AngelPlaneAI: one plane's flight.
//
// [SECTION] Tables
// [SECTION] States
// [SECTION] Handlers

#include "powers/AngelPlaneAI.h"

#include <cmath>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "powers/PowerCommon.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::hashtable;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::shape;
using power_common::Number;
using power_common::NumberAt;

// A plane's state lives in AI variables, reached by name. A data member that enlarged the class
// would break this check and stop the build.
static_assert(sizeof(AngelPlaneAI) == sizeof(OVXX::AIModel));

namespace {

using namespace model_helpers;
using M = AngelPlaneAI;

constexpr const char* kModel = "AngelPlaneAI";

// The type test comes first, so GetNumber runs on numbers only; NaN and infinities are then
// refused as well.
bool IsFiniteNumber(const AIVariable& value) {
    return value.type == AIVariable::kTypeNumber && std::isfinite(value.GetNumber());
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
    // The names must match the strings passed to SendStateChange, and the row of null pointers
    // must stay last: the array is returned without a length.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<M, &M::idle_onEnter>, &OVXX::Thunk<M, &M::idle_onLoop>,
         &OVXX::Thunk<M, &M::idle_onLeave>},
        {"goingToHeaven", &OVXX::Thunk<M, &M::goingToHeaven_onEnter>, &OVXX::Thunk<M, &M::goingToHeaven_onLoop>,
         &OVXX::Thunk<M, &M::goingToHeaven_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* M::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onLaunch", &OVXX::Thunk<M, &M::onLaunch>}, {"onReset", &OVXX::Thunk<M, &M::onReset>}, {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* M::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"hScoreManager", kObject},
                                                              {"htAngelPath", kHashtable},
                                                              {"nAxeX", kNumber},
                                                              {"nPhase", kNumber},
                                                              {"nVelocity", kNumber},
                                                              {"nAcceleration", kNumber},
                                                              {"tVelocityRange", kTable},
                                                              {"nCurrentAmplitude", kNumber},
                                                              {"nAmplitudeAcc", kNumber},
                                                              {"tAmplitudeRange", kTable},
                                                              {"nDistanceToCover", kNumber},
                                                              {"nEffectFactor", kNumber},
                                                              {"nAnimationTime", kNumber},
                                                              {"nAnimationCurrentTime", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(AngelPlaneAI)

// [SECTION] States

int M::idle_onEnter() {
    object.setVisible(GetLinkedObject(), B(false));
    return 0;
}

int M::idle_onLoop() {
    return 0;
}

int M::idle_onLeave() {
    return 0;
}

// Starts a flight from where the object stands now, so the caller must have placed it first: its x
// becomes the axis the sway swings around. onLaunch also calls this directly, so it must work
// while a flight is running.
int M::goingToHeaven_onEnter() {
    const AIVariable self = GetLinkedObject();
    shape.setMeshOpacity(self, N(1));
    object.setVisible(self, B(true));
    const auto position = object.getTranslation(self, N(0));
    SetVariable(S("nAxeX"), N(Number(position[0])));
    SetVariable(S("nEffectFactor"), N(0));
    SetVariable(S("nAnimationTime"), N(0));
    // A random offset keeps planes launched together from swaying in step.
    SetVariable(S("nPhase"), OVXX::math.random(N(0), N(90)));
    // Entry 0 of each range is the starting value; the loop caps growth at entry 1.
    SetVariable(S("nVelocity"), N(NumberAt(GetVariable(S("tVelocityRange")), 0)));
    SetVariable(S("nCurrentAmplitude"), N(NumberAt(GetVariable(S("tAmplitudeRange")), 0)));
    return 0;
}

// Speed and amplitude are raised and capped first, then used for this frame's step. With speed 2,
// acceleration 4, a cap of 3 and a dt of 0.5, speed would reach 4 and is cut to 3; over a distance
// of 10, progress gains 0.5 * 3 / 10 = 0.15 and the plane climbs 1.5.
int M::goingToHeaven_onLoop() {
    const float dt = Number(OVXX::application.getLastFrameTime());
    float speed = Number(GetVariable(S("nVelocity"))) + Number(GetVariable(S("nAcceleration"))) * dt;
    float amplitude = Number(GetVariable(S("nCurrentAmplitude"))) + Number(GetVariable(S("nAmplitudeAcc"))) * dt;
    const float speedMax = NumberAt(GetVariable(S("tVelocityRange")), 1);
    const float amplitudeMax = NumberAt(GetVariable(S("tAmplitudeRange")), 1);
    if (speed > speedMax) {
        speed = speedMax;
    }
    if (amplitude > amplitudeMax) {
        amplitude = amplitudeMax;
    }
    SetVariable(S("nVelocity"), N(speed));
    SetVariable(S("nCurrentAmplitude"), N(amplitude));
    SetVariable(S("nAnimationCurrentTime"), N(Number(GetVariable(S("nAnimationCurrentTime"))) + dt));

    // A distance of 0 or less (or a progress that is no number) ends the
    // flight now: dividing by it never reaches 1.
    const float distance = Number(GetVariable(S("nDistanceToCover")));
    float factor = Number(GetVariable(S("nEffectFactor")));
    factor = distance > 0.0f ? factor + dt * speed / distance : 1.0f;
    // NaN fails the >= 1 test below, so without this the plane would never go idle.
    if (std::isnan(factor)) {
        factor = 1.0f;
    }
    SetVariable(S("nEffectFactor"), N(factor));

    const AIVariable self = GetLinkedObject();
    const auto position = object.getTranslation(self, N(0));
    // In degrees, progress from 0 to 1 adds 900 to the angle, two and a half swings, whatever the
    // distance.
    const float sway = amplitude * Number(OVXX::math.sin(N(factor * 180.0f * 5.0f + Number(GetVariable(S("nPhase"))))));
    // x is rebuilt from nAxeX each frame so the sway does not pile up, while y grows from the
    // current position and z stays put.
    object.setTranslation(self, N(Number(GetVariable(S("nAxeX"))) + sway), N(Number(position[1]) + speed * dt),
                          N(Number(position[2])), 0);
    if (factor >= 1.0f) {
        SendStateChange(S("idle"));
    }
    return 0;
}

int M::goingToHeaven_onLeave() {
    return 0;
}

// [SECTION] Handlers

// (nX, nY, nZ, nR, nG, nB)
int M::onLaunch(int argumentCount, const AIVariable* arguments) {
    const AIVariable nX = Arg(argumentCount, arguments, 0);
    const AIVariable nY = Arg(argumentCount, arguments, 1);
    const AIVariable nZ = Arg(argumentCount, arguments, 2);
    // Checked before anything is changed, so a refused launch leaves a running flight as it was.
    if (!IsFiniteNumber(nX) || !IsFiniteNumber(nY) || !IsFiniteNumber(nZ)) {
        OVXX::log.warning(S("AngelPlaneAI.onLaunch: the start should be three finite numbers, launch refused"));
        return 0;
    }
    const AIVariable nR = Arg(argumentCount, arguments, 3);
    const AIVariable nG = Arg(argumentCount, arguments, 4);
    const AIVariable nB = Arg(argumentCount, arguments, 5);
    // One nil component is enough to drop the colour: (1, nil, 0.5) launches uncoloured instead of
    // being refused.
    const bool noColour =
        nR.type == AIVariable::kTypeNil || nG.type == AIVariable::kTypeNil || nB.type == AIVariable::kTypeNil;
    if (!noColour && (!IsFiniteNumber(nR) || !IsFiniteNumber(nG) || !IsFiniteNumber(nB))) {
        OVXX::log.warning(S("AngelPlaneAI.onLaunch: the colour should be three finite numbers, launch refused"));
        return 0;
    }

    const AIVariable self = GetLinkedObject();
    // Must come before the state change, since the entry reads the axis from this position.
    object.setTranslation(self, nX, nY, nZ, 0);
    const AIVariable path = GetVariable(S("htAngelPath"));
    hashtable.empty(path);
    hashtable.add(path, S("nStartX"), nX);
    hashtable.add(path, S("nStartY"), nY);

    // Both overrides are sent even without a colour, so values set by an earlier launch are
    // replaced.
    const float alpha = noColour ? 0.0f : 1.0f;
    const AIVariable r = noColour ? N(0) : nR;
    const AIVariable g = noColour ? N(0) : nG;
    const AIVariable b = noColour ? N(0) : nB;
    shape.overrideMeshMaterialEmissive(self, r, g, b, N(alpha));
    shape.overrideMeshMaterialAmbient(self, N(0), N(0), N(0), N(alpha));

    // A change to the state it is in runs no entry: a plane still flying
    // starts its new flight here.
    if (object.getAIState(self, S(kModel)) == "goingToHeaven") {
        // Run directly, the entry zeroes the progress and takes the new x as axis; otherwise the
        // flight would go on with the old ones.
        goingToHeaven_onEnter();
    }
    SendStateChange(S("goingToHeaven"));
    return 0;
}

// Cuts a flight short by going idle, whose entry hides the plane; a later onLaunch starts again
// from zero progress.
int M::onReset(int, const AIVariable*) {
    SendStateChange(S("idle"));
    return 0;
}
