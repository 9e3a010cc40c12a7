// LineRenderer: the bolt renderer's settings and its native renderer.
//
// [SECTION] Tables
// [SECTION] States
// [SECTION] Handlers

#include "powers/LineRenderer.h"

#include <cmath>
#include <cstring>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "powers/PowerCommon.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using power_common::Number;
using power_common::NumberAt;

namespace {

using namespace model_helpers;
using M = LineRenderer;

// The settings passed to the package after the object, in its order; the
// stretch is a percentage and the colour's three items follow.
constexpr const char* kSettings[] = {"nMaxSegments",
                                     "nStretchPercentage",
                                     "nBoltSegmentLength",
                                     "nSubBoltSegmentLength",
                                     "nInacurracy",
                                     "nMaxBolts",
                                     "nSubBoltHeightIndexMin",
                                     "nSubBoltHeightIndexMax",
                                     "nBoltHeight",
                                     "nStartPointRandomX",
                                     "nStartPointRandomZ",
                                     "nBoltChangeTimeMin",
                                     "nBoltChangeTimeMax",
                                     "nSubBoltChangeTimeMin",
                                     "nSubBoltChangeTimeMax",
                                     "nSubBoltDuration",
                                     "nTextureBoltsNbLines",
                                     "nTextureBoltsNbColumns",
                                     "nTextureBoltsEndImageLineNum",
                                     "sMaterialBoltsName",
                                     "sMaterialBranchingName",
                                     "nMinBranchings",
                                     "nMaxBranchings",
                                     "nBranchingChangeTimeMin",
                                     "nBranchingChangeTimeMax",
                                     "nTextureBranchingNbImages",
                                     "nBoltEmissiveFrequency",
                                     "nBoltMaxEmissiveFactor"};
// The count comes from the array itself, so adding or removing a name changes it without a second
// edit. It is 28 with the names above.
constexpr int kSettingCount = static_cast<int>(sizeof kSettings / sizeof kSettings[0]);
// onInit writes one object, the 28 settings and three colour items into a fixed array, 1 + 28 + 3
// = 32 slots, and does no bounds check while filling it. A name added here without a matching
// change in the package's argument count would write past the array or leave slots unfilled; this
// stops the build instead.
static_assert(1 + kSettingCount + 3 == korvaPowerBolt::kCreateArgumentCount);

// The index kept when the package made no renderer (a number variable
// holds no nil).
constexpr float kNoRenderer = -1.0f;
// Height above a target unit the sub-bolt aims at.
constexpr float kTargetLift = 2.0f;

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* M::GetStates() {
    // The table is returned as a bare pointer with no length, so the entry with the empty name is
    // what marks its end and has to stay last. It is static so the pointer outlives the call. The
    // names are the ones passed to SendStateChange in onStart and onStop; renaming one means
    // changing both places.
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<M, &M::idle_onEnter>, &OVXX::Thunk<M, &M::idle_onLoop>,
         &OVXX::Thunk<M, &M::idle_onLeave>},
        {"running", &OVXX::Thunk<M, &M::running_onEnter>, &OVXX::Thunk<M, &M::running_onLoop>,
         &OVXX::Thunk<M, &M::running_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* M::GetHandlers() {
    // Each name is the event text that reaches the method beside it, so the strings are part of
    // the interface to the senders. The closing entry with an empty name marks the end, as in the
    // state table.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {{"onInit", &OVXX::Thunk<M, &M::onInit>},
                                                            {"onStop", &OVXX::Thunk<M, &M::onStop>},
                                                            {"onStart", &OVXX::Thunk<M, &M::onStart>},
                                                            {"onNewTarget", &OVXX::Thunk<M, &M::onNewTarget>},
                                                            {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* M::GetVariables() {
    // Every name in kSettings needs an entry here, since onInit reads the settings through
    // GetVariable by the same text. The spelling must agree letter for letter, "nInacurracy"
    // included. The two material names are strings and the colour is a table; the rest are
    // numbers.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nMaxBolts", kNumber},
                                                              {"nPlayerId", kNumber},
                                                              {"nBoltHeight", kNumber},
                                                              {"nImageRatio", kNumber},
                                                              {"nInacurracy", kNumber},
                                                              {"nMaxSegments", kNumber},
                                                              {"nMaxBranchings", kNumber},
                                                              {"nMinBranchings", kNumber},
                                                              {"nSubBoltDuration", kNumber},
                                                              {"vEmissiveColorMax", kTable},
                                                              {"nBoltChangeTimeMax", kNumber},
                                                              {"nBoltChangeTimeMin", kNumber},
                                                              {"nBoltRendererIndex", kNumber},
                                                              {"nBoltSegmentLength", kNumber},
                                                              {"nStartPointRandomX", kNumber},
                                                              {"nStartPointRandomZ", kNumber},
                                                              {"nStretchPercentage", kNumber},
                                                              {"sMaterialBoltsName", kString},
                                                              {"nTextureBoltsNbLines", kNumber},
                                                              {"nSubBoltChangeTimeMax", kNumber},
                                                              {"nSubBoltChangeTimeMin", kNumber},
                                                              {"nSubBoltSegmentLength", kNumber},
                                                              {"nBoltEmissiveFrequency", kNumber},
                                                              {"nBoltMaxEmissiveFactor", kNumber},
                                                              {"nSubBoltHeightIndexMax", kNumber},
                                                              {"nSubBoltHeightIndexMin", kNumber},
                                                              {"nTextureBoltsNbColumns", kNumber},
                                                              {"sMaterialBranchingName", kString},
                                                              {"nBranchingChangeTimeMax", kNumber},
                                                              {"nBranchingChangeTimeMin", kNumber},
                                                              {"nBranchingStartIndexMax", kNumber},
                                                              {"nBranchingStartIndexMin", kNumber},
                                                              {"nTextureBranchingNbImages", kNumber},
                                                              {"nBranchingSegmentLengthMax", kNumber},
                                                              {"nBranchingSegmentLengthMin", kNumber},
                                                              {"nTextureBoltsEndImageLineNum", kNumber},
                                                              {"nBranchingAngleFromVerticalMax", kNumber},
                                                              {"nBranchingAngleFromVerticalMin", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(LineRenderer)

AIVariable M::rendererIndex() {
    // The stored number is tested again on each call, so callers only have to compare the result
    // with nil. The -1 that onInit stores gives nil, 0 and 3 come back as they are, and 2.5 gives
    // nil because its floor is 2. Not-a-number fails the first comparison and gives nil too.
    const AIVariable index = GetVariable(S("nBoltRendererIndex"));
    if (index.type != AIVariable::kTypeNumber) {
        return OVXX::kNil;
    }
    const float n = index.GetNumber();
    return n >= 0.0f && std::floor(n) == n ? index : OVXX::kNil;
}

AIVariable M::playerCamera() {
    // The camera is looked up anew on each call, not kept, so running_onLoop follows a change of
    // the player's active camera on the next frame. It depends on nPlayerId, which onStart stores
    // before it asks for the running state.
    return OVXX::user.getActiveCamera(peltoTools::getPlayer(GetVariable(S("nPlayerId"))));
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

// The object is made visible before the index is tested, so it shows even when there is no
// renderer; only the package call is skipped. The renderer itself was made once in onInit and is
// started again here on each entry into the state.
int M::running_onEnter() {
    const AIVariable self = GetLinkedObject();
    OVXX::object.setVisible(self, B(true));
    const AIVariable camera = playerCamera();
    const AIVariable index = rendererIndex();
    if (index.type != AIVariable::kTypeNil) {
        korvaPowerBolt::startBoltRenderer(index, self, camera);
    }
    return 0;
}

// Index, object and camera are fetched on each frame and nothing is cached between frames. Without
// a renderer the state keeps running and does nothing until onStop ends it.
int M::running_onLoop() {
    const AIVariable index = rendererIndex();
    if (index.type != AIVariable::kTypeNil) {
        korvaPowerBolt::updateBoltRenderer(index, GetLinkedObject(), playerCamera());
    }
    return 0;
}

// Leaving only hides the object. The renderer and its index are kept, so the next onStart can
// start the same renderer without another onInit.
int M::running_onLeave() {
    OVXX::object.setVisible(GetLinkedObject(), B(false));
    return 0;
}

// [SECTION] Handlers

int M::onInit(int, const AIVariable*) {
    // The package takes its arguments by position. Slot 0 is the object, slots 1 to 28 are the
    // settings in the order of kSettings, and slots 29 to 31 are the colour. The counter n runs
    // through all three parts, so moving a block or reordering the names hands the package the
    // wrong values without any error here.
    AIVariable arguments[korvaPowerBolt::kCreateArgumentCount];
    int n = 0;
    arguments[n++] = GetLinkedObject();
    for (const char* name : kSettings) {
        const AIVariable value = GetVariable(S(name));
        // The text is compared, not the pointer. A stretch of 150 is passed as 1.5, while the
        // other settings go through unchanged with their own type, which the two material names
        // need.
        const bool percent = std::strcmp(name, "nStretchPercentage") == 0;
        arguments[n++] = percent ? N(Number(value) / 100.0f) : value;
    }
    const AIVariable colour = GetVariable(S("vEmissiveColorMax"));
    // The colour variable is a table, and its items 0, 1 and 2 are spread into three separate
    // number arguments.
    for (int i = 0; i < 3; ++i) {
        arguments[n++] = N(NumberAt(colour, i));
    }
    const AIVariable index = korvaPowerBolt::createBoltRenderer(arguments);
    // The type is tested first because GetNumber is meant for a number only. The conditions are
    // the same as in rendererIndex, so whatever is stored here as an index is also accepted there.
    const bool whole = index.type == AIVariable::kTypeNumber && index.GetNumber() >= 0.0f &&
                       std::floor(index.GetNumber()) == index.GetNumber();
    SetVariable(S("nBoltRendererIndex"), whole ? index : N(kNoRenderer));
    return 0;
}

// (nPlayerId)
int M::onStart(int argumentCount, const AIVariable* arguments) {
    // The player is stored before the state change because running_onEnter asks for that player's
    // camera. In the other order the renderer could be started with the camera of the previous
    // player.
    SetVariable(S("nPlayerId"), Arg(argumentCount, arguments, 0));
    SendStateChange(S("running"));
    return 0;
}

// The work of stopping is done by running_onLeave when the state changes; nothing is sent to the
// package from here.
int M::onStop(int, const AIVariable*) {
    SendStateChange(S("idle"));
    return 0;
}

// (nX, nY, nZ)
int M::onNewTarget(int argumentCount, const AIVariable* arguments) {
    // A target is dropped without notice when there is no renderer. The running state is not
    // tested, so a target is also passed on while the object is idle.
    const AIVariable index = rendererIndex();
    if (index.type == AIVariable::kTypeNil) {
        return 0;
    }
    // Only the second coordinate is raised: a unit at height 10 gives a target height of 12. It
    // has to go through Number for the sum, while the first and third are passed on as they
    // arrived.
    korvaPowerBolt::addNewBoltTarget(index, Arg(argumentCount, arguments, 0),
                                     N(Number(Arg(argumentCount, arguments, 1)) + kTargetLift),
                                     Arg(argumentCount, arguments, 2));
    return 0;
}
