// TowerBlockAI: a tower block's set-up, building, animation states and construction meshes.
//
// [SECTION] Tables
// [SECTION] Helpers
// [SECTION] Set-up
// [SECTION] Building
// [SECTION] Animation
// [SECTION] Construction meshes
// [SECTION] Handlers

#include "tower/TowerBlockAI.h"

#include <algorithm>
#include <cmath>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"
#include "tower/TowerCalls.h"

using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::hashtable;
using OVXX::hud;
using OVXX::math;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::table;

namespace {

using namespace model_helpers;
using namespace tower_calls;

// Model name used for state queries, events and reads of other blocks' variables. Blocks look at
// each other through getAIVariable with this name, so it has to match the exported class name.
constexpr const char* kModel = "TowerBlockAI";
constexpr const char* kInAdequation =
    "[TOWER] Well... we are entering Animation though visual and logical state are in adequation.... this is kind of "
    "suspicious.";

// Item i of the table, or 0 past its end.
float NumberAt(const AIVariable& t, int i) {
    return i >= 0 && i < TableSize(t) ? table.getAt(t, N(static_cast<float>(i))).ToNumber() : 0.0f;
}

// "" .. n: the number in its "%g" form.
AIVariable Key(const AIVariable& n) {
    // Hashtable keys are text, so the character index goes through the same conversion on add,
    // lookup and remove. Index 3 becomes "3" in all three places.
    return AIVariable::Concat(S(""), n);
}

// 3n, the first of a state's three items; -1 for n outside 0 .. 2^20.
int TableSlot(int n) {
    // The upper bound keeps 3n well inside an int. Slot 2 gives 6, so its items are 6, 7 and 8. A
    // result of -1 fails the "at >= 0" test of both callers, which then treat the state as having
    // no data.
    return n >= 0 && n <= (1 << 20) ? 3 * n : -1;
}

// Shows the object unless it is nil.
void Show(const AIVariable& hObject) {
    if (!IsNil(hObject)) {
        object.setVisible(hObject, B(true));
    }
}

// The children of the object; none for nil.
int ChildCount(const AIVariable& hObject) {
    // A nil object counts as empty, which lets the loops over props run on the nil that finishJump
    // returns when there is nothing to show.
    return IsNil(hObject) ? 0 : ToCount(SubObjectCount(hObject));
}

}  // namespace

// [SECTION] Tables

#define BLOCK_STATE(name) OVXX_STATE_ENTRY(TowerBlockAI, name)
#define BLOCK_HANDLER(name) OVXX_HANDLER_ENTRY(TowerBlockAI, name)

// The table is static, so the returned pointer stays valid after the call. Each entry ties a state
// name to its enter, loop and leave methods, and the names must match the texts given to
// SendStateChange. An entry with an empty name closes the list.
const OVXX::StateDescriptor* TowerBlockAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {BLOCK_STATE(Idle),           BLOCK_STATE(Animate),
                                                        BLOCK_STATE(PopProps),       BLOCK_STATE(AnimateForced),
                                                        BLOCK_STATE(AnimateInstant), {"", nullptr, nullptr, nullptr}};
    return kStates;
}

// Events are addressed by text, such as "onBuild", so renaming a handler also means changing every
// sendEvent that names it. The compiler does not catch a mismatch.
const OVXX::HandlerDescriptor* TowerBlockAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {BLOCK_HANDLER(onBuild),
                                                            BLOCK_HANDLER(onReset),
                                                            BLOCK_HANDLER(onExitBlock),
                                                            BLOCK_HANDLER(onCustomInit),
                                                            BLOCK_HANDLER(onForceBuild),
                                                            BLOCK_HANDLER(onDamageBlock),
                                                            BLOCK_HANDLER(onAddBlockDeps),
                                                            BLOCK_HANDLER(onAddNextBlock),
                                                            BLOCK_HANDLER(onFinalizeInit),
                                                            BLOCK_HANDLER(onAddFloorHeight),
                                                            BLOCK_HANDLER(onEnableCollision),
                                                            BLOCK_HANDLER(onAddNumberOfBlock),
                                                            BLOCK_HANDLER(onBuildSensorEnter),
                                                            BLOCK_HANDLER(onTriggerFxDestruction),
                                                            BLOCK_HANDLER(onAddFinalStateBlockDeps),
                                                            BLOCK_HANDLER(onAddChanceToBuildFinalState),
                                                            BLOCK_HANDLER(onAddCharacterNeededForState),
                                                            {"", nullptr}};
    return kHandlers;
}

#undef BLOCK_STATE
#undef BLOCK_HANDLER

// Var and Set reach these variables by name at run time. nCurrentState and tTriggeringSensors are
// also read from other blocks, so their names and types are shared between instances.
// nCurrentState is the logical state, nDisplayedState the one on screen, and nTargetedState the
// one a running animation leads to.
const OVXX::VariableDescriptor* TowerBlockAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"bPop", kBoolean},
                                                              {"hBlockOn", kObject},
                                                              {"nBlockId", kNumber},
                                                              {"bBuilding", kBoolean},
                                                              {"bFinished", kBoolean},
                                                              {"hBlockOff", kObject},
                                                              {"sBlocName", kString},
                                                              {"bDisableFX", kBoolean},
                                                              {"tBlockDeps", kTable},
                                                              {"nStateCount", kNumber},
                                                              {"tDummyBlock", kTable},
                                                              {"tNextBlocks", kTable},
                                                              {"nFloorHeight", kNumber},
                                                              {"nLastBlockId", kNumber},
                                                              {"tBlockStates", kTable},
                                                              {"hTowerManager", kObject},
                                                              {"nCurrentState", kNumber},
                                                              {"sDebugTextTag", kString},
                                                              {"hAnimatedProps", kObject},
                                                              {"nTargetedState", kNumber},
                                                              {"nAnimationSpeed", kNumber},
                                                              {"nDisplayedState", kNumber},
                                                              {"tBlockStatesData", kTable},
                                                              {"bcollisionenabled", kBoolean},
                                                              {"nNBWorkerPerState", kNumber},
                                                              {"bDisableTowerProps", kBoolean},
                                                              {"tPropTargetedScale", kTable},
                                                              {"tTriggeringSensors", kTable},
                                                              {"bAnimateConstruction", kBoolean},
                                                              {"tFinalStateBlockDeps", kTable},
                                                              {"nLocalTransitionRatio", kNumber},
                                                              {"htCharacterWalkingBlock", kHashtable},
                                                              {"bHasRadialTransformation", kBoolean},
                                                              {"nChanceToBuildFinalState", kNumber},
                                                              {"tConstructionFXPositions", kTable},
                                                              {"tCharacterAddNeededPerState", kTable},
                                                              {"nInternalConstructionAdvancement", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(TowerBlockAI)

// [SECTION] Helpers

AIVariable TowerBlockAI::Var(const char* name) {
    return GetVariable(S(name));
}

// The value is stored under a text name, so a misspelt name is not reported at compile time.
void TowerBlockAI::Set(const char* name, const AIVariable& value) {
    SetVariable(S(name), value);
}

// [SECTION] Set-up

void TowerBlockAI::setCollisionEnabled(bool bEnable) {
    // Without this test a second call with the same value would shift the block another 100 units,
    // and one later opposite call could no longer bring it back.
    if (Var("bcollisionenabled").IsTrue() == bEnable) {
        return;
    }
    TranslateGlobal(table.getLast(Var("tBlockStates")), 0.0f, bEnable ? 100.0f : -100.0f, 0.0f);
    Set("bcollisionenabled", B(bEnable));
}

// The label name holds both numbers, so each block gets its own component, for example
// "debugbloc_2_3" for stair 2 and block 3. That label sits at x = 2 * 20 + 11 = 51 and y = 90 - 3
// * 4 = 78, which makes stairs columns and blocks rows growing downwards.
void TowerBlockAI::createDebugLabel(const AIVariable& nStair, const AIVariable& nBlock) {
    const AIVariable name =
        AIVariable::Concat(AIVariable::Concat(AIVariable::Concat(S("debugbloc_"), nStair), S("_")), nBlock);
    const AIVariable c = hud.newComponent(application.getUserAt(N(0.0f)), N(4.0f), name);
    hud.setLabelText(c, Var("sBlocName"));
    hud.setComponentPosition(c, N(nStair.ToNumber() * 20.0f + 11.0f), N(90.0f - nBlock.ToNumber() * 4.0f));
    hud.setComponentForegroundColor(c, N(0.0f), N(0.0f), N(0.0f), N(255.0f));
    SetBorderColor(c, 0.0f, 0.0f, 0.0f, 0.0f);
    hud.setComponentBackgroundColor(c, N(0.0f), N(0.0f), N(0.0f), N(0.0f));
    hud.setComponentSize(c, N(25.0f), N(6.0f));
    hud.setComponentZOrder(c, N(130.0f));
    SetLabelTextAlignment(c, 1.0f, 0.0f);
    hud.setLabelFont(c, S("DefaultFont"));
    Set("sDebugTextTag", name);
}

// [SECTION] Building

void TowerBlockAI::changeState(const AIVariable& vState, const AIVariable& bForced) {
    const float nOld = Var("nCurrentState").ToNumber();
    const AIVariable current = math.clamp(vState, N(0.0f), N(4.0f));
    Set("nCurrentState", current);
    // A transition starts only from Idle. Interrupting a running one would replace hBlockOn and
    // hBlockOff before its leave method has used them.
    if (object.getAIState(GetLinkedObject(), S(kModel)) == "Idle") {
        const char* state = "Animate";
        if (bForced.IsTrue()) {
            // Only a build upwards with construction meshes is animated. Going from shown state 3
            // to 2 takes the instant jump, and so does any step when bAnimateConstruction is off.
            state = "AnimateForced";
        } else if (current.ToNumber() <= Var("nDisplayedState").ToNumber() || !Var("bAnimateConstruction").IsTrue()) {
            state = "AnimateInstant";
        }
        SendStateChange(S(state));
    }
    // Completion follows the logical state, so the block counts as finished before its last
    // animation has been shown. The report to the tower comes later, when the shown state also
    // reaches nStateCount.
    if (current.ToNumber() == Var("nStateCount").ToNumber()) {
        setFinished();
    }
    // The requested value decides here, not the clamped one.
    setCollisionEnabled(!(vState == 0.0f));
    // Leaving state 0 is what opens the following blocks to workers. nOld was read before the new
    // state was stored, otherwise this test could not see the change. When Idle_onEnter repeats a
    // pending state, nOld already equals it and nothing is sent twice.
    if (vState.type == AIVariable::kTypeNumber && vState.GetNumber() > 0.0f && nOld == 0.0f) {
        enableNextBlocksSensors();
        // The timer event needs the block with the highest id and a request for exactly 1. A
        // forced jump from 0 to 3 on that block does not send it.
        if (Var("nBlockId").ToNumber() == Var("nLastBlockId").ToNumber() && vState == 1.0f) {
            OVXX::user.sendEvent(application.getUserAt(N(0.0f)), S("AchievementsAI"), S("onStartTimerForAchievement"),
                                 korvaConstants::kTrophySurvivor);
        }
    }
}

// Decides whether an arriving worker may raise the block. States below 3 always pass and 4 never
// does. Only the step out of state 3 depends on another block and on chance.
bool TowerBlockAI::canBuildFurther() {
    const float current = Var("nCurrentState").ToNumber();
    if (current != 3.0f) {
        return current < 4.0f;
    }
    bool ok = true;
    const AIVariable tFinal = Var("tFinalStateBlockDeps");
    // The table holds pairs of block and lowest state, and only items 0 and 1 are read. With a
    // stored level of 2, the required block passes at state 2 or higher. An empty table sets no
    // condition.
    if (TableSize(tFinal) > 0) {
        const AIVariable hRequired = table.getAt(tFinal, N(0.0f));
        ok = object.getAIVariable(hRequired, S(kModel), S("nCurrentState")).ToNumber() >= NumberAt(tFinal, 1);
    }
    if (!ok) {
        return false;
    }
    // A new number is drawn on each call, so a block refused for one worker may be granted to the
    // next. A chance of 1 always passes, and 0.25 passes about one time in four.
    return math.random(N(0.0f), N(1.0f)).ToNumber() <= Var("nChanceToBuildFinalState").ToNumber();
}

// None of this class's methods clears bFinished. From here on, damage and forced builds return
// early, so a finished block keeps its state.
void TowerBlockAI::setFinished() {
    Set("bFinished", B(true));
    disableSensorsIfFinished();
}

// Also called when a worker still enters a finished block, which repeats the disable events to the
// building steps.
void TowerBlockAI::disableSensorsIfFinished() {
    if (!Var("bFinished").IsTrue()) {
        return;
    }
    const AIVariable tSensors = Var("tTriggeringSensors");
    const int count = TableSize(tSensors);
    for (int i = 0; i < count; ++i) {
        object.sendEvent(table.getAt(tSensors, N(static_cast<float>(i))), S("BuildingStepAI"), S("onDisableSensor"));
    }
}

// Reads the sensor lists out of the following blocks instead of asking those blocks to act. The
// lists must therefore be filled before this block leaves state 0. A next block with an empty list
// gets no event.
void TowerBlockAI::enableNextBlocksSensors() {
    const AIVariable tNext = Var("tNextBlocks");
    const int count = TableSize(tNext);
    for (int i = 0; i < count; ++i) {
        const AIVariable tSensors =
            object.getAIVariable(table.getAt(tNext, N(static_cast<float>(i))), S(kModel), S("tTriggeringSensors"));
        const int sensors = TableSize(tSensors);
        for (int k = 0; k < sensors; ++k) {
            object.sendEvent(table.getAt(tSensors, N(static_cast<float>(k))), S("BuildingStepAI"), S("onEnableSensor"));
        }
    }
}

// The first entry for an index wins, and a repeated entry leaves the table unchanged. onExitBlock
// removes the character under the same key.
void TowerBlockAI::addWalkingCharacter(const AIVariable& nCharacterIndex, const AIVariable& hCharacter) {
    const AIVariable ht = Var("htCharacterWalkingBlock");
    const AIVariable key = Key(nCharacterIndex);
    if (!hashtable.contains(ht, key).IsTrue()) {
        hashtable.add(ht, key, hCharacter);
    }
}

// Reads the state stored at the time of the call, so in onDamageBlock it must run after
// changeState.
bool TowerBlockAI::isBeyondSecondState() {
    return Var("nCurrentState").ToNumber() > 2.0f;
}

// [SECTION] Animation

AIVariable TowerBlockAI::getBlockForState(const AIVariable& n) {
    const AIVariable t = Var("tBlockStates");
    const float state = n.ToNumber();
    if (n.type != AIVariable::kTypeNumber || !(state > 0.0f) || state > static_cast<float>(TableSize(t))) {
        return OVXX::kNil;
    }
    return table.getAt(t, N(state - 1.0f));
}

// Takes a position counted from 0, three coordinates each. Position 2 reads items 6, 7 and 8. The
// table stays empty when effects are disabled at set-up, and all three results are then nil.
OVXX::AIResults<3> TowerBlockAI::getConstructionFXPosition(const AIVariable& n) {
    const AIVariable t = Var("tConstructionFXPositions");
    const int at = TableSlot(ToCount(n));
    const int size = TableSize(t);
    OVXX::AIResults<3> p;
    for (int k = 0; k < 3; ++k) {
        // Nil past the table's end, as a range read gives.
        p.values[k] = at >= 0 && at + k < size ? table.getAt(t, N(static_cast<float>(at + k))) : OVXX::kNil;
    }
    return p;
}

// The block's own id string and its translation go with the sound number, so the sound manager
// receives both who plays the sound and where.
void TowerBlockAI::playBlockSound(const AIVariable& nSound, const AIVariable& bFlag) {
    const AIVariable self = GetLinkedObject();
    const OVXX::AIResults<3> p = object.getTranslation(self, N(0.0f));
    OVXX::user.sendEvent(SceneUserAt(object.getScene(self), 0.0f), S("SoundManagerAI"), S("onPlaySound"),
                         object.getIDString(self), nSound, bFlag, p.values[0], p.values[1], p.values[2]);
}

// The sound of a step up that starts from the shown state.
void TowerBlockAI::playStepSound(float disp) {
    const float next = disp + 1.0f;
    const float count = Var("nStateCount").ToNumber();
    // With nStateCount 4, a step from shown state 2 leads to 3 and plays sound 27, while the step
    // from 3 leads to 4 and plays sound 28. A result above the count is silent.
    if (next >= 0.0f && next < count) {
        playBlockSound(N(27.0f), B(false));
    } else if (next == count) {
        playBlockSound(N(28.0f), B(false));
    }
}

// The block only supplies the place, and the tower plays the effect from its shared pools. The
// bDisableFX test comes first because no positions were stored in that case.
void TowerBlockAI::triggerTowerFX(const char* handler, float position) {
    if (Var("bDisableFX").IsTrue()) {
        return;
    }
    const OVXX::AIResults<3> p = getConstructionFXPosition(N(position));
    object.sendEvent(Var("hTowerManager"), S("TowerAI"), S(handler), p.values[0], p.values[1], p.values[2]);
}

// Shows hBlockOn and hides hBlockOff when they exist (nil does nothing).
void TowerBlockAI::exchangeStateObjects() {
    const AIVariable hOff = Var("hBlockOff");
    const AIVariable hOn = Var("hBlockOn");
    // Hiding must come before showing. When logical and shown state are equal, both variables hold
    // the same object, and the reverse order would leave it invisible.
    if (!IsNil(hOff)) {
        object.setVisible(hOff, B(false));
    }
    if (!IsNil(hOn)) {
        object.setVisible(hOn, B(true));
    }
}

// The end shared by the instant and forced jumps: the shown state and,
// when complete, the report to the tower. The props to show, when any.
AIVariable TowerBlockAI::finishJump() {
    // The target chosen on entry is stored, not nCurrentState, which may have changed since.
    // Idle_onEnter then compares the two and starts another transition if needed.
    Set("nDisplayedState", Var("nTargetedState"));
    exchangeStateObjects();
    if (Var("nDisplayedState").ToNumber() != Var("nStateCount").ToNumber()) {
        return OVXX::kNil;
    }
    destroyConstructionMeshes();
    // The event is posted with a delay of 0.1 instead of being sent directly. It hands over the
    // block id, an advancement of 1 and the finished object that is now visible.
    object.postEvent(Var("hTowerManager"), N(0.1f), S("TowerAI"), S("onBlockProgressUpdate"), Var("nBlockId"), N(1.0f),
                     Var("hBlockOn"));
    const AIVariable tDummy = Var("tDummyBlock");
    if (Var("bDisableTowerProps").IsTrue() || IsNil(tDummy)) {
        return OVXX::kNil;
    }
    // Props are indexed from 0 while states count from 1, so state 4 uses item 3. A state outside
    // the table gives nil and no props.
    const int i = ToCount(Var("nCurrentState")) - 1;
    return i >= 0 && i < TableSize(tDummy) ? table.getAt(tDummy, N(static_cast<float>(i))) : OVXX::kNil;
}

// The jumps' onEnter (instant and forced): true when the block moves.
bool TowerBlockAI::enterJump(bool bEffects) {
    const float cur = Var("nCurrentState").ToNumber();
    const float disp = Var("nDisplayedState").ToNumber();
    Set("hBlockOn", getBlockForState(N(cur)));
    Set("hBlockOff", getBlockForState(N(disp)));
    Set("nTargetedState", N(cur));
    Set("bBuilding", B(cur > disp));
    SendStateChange(S("Idle"));
    if (cur == disp) {
        OVXX::log.warning(S(kInAdequation));
        return false;
    }
    // A step up uses the position of the state being left, a step down the one below it. Going
    // from 3 to 2 plays the destruction effect at position 2.
    if (bEffects && cur > disp) {
        playStepSound(disp);
        triggerTowerFX("onTriggerFXConstruction", disp);
    } else if (bEffects) {
        triggerTowerFX("onTriggerFXDestruction", disp - 1.0f);
    }
    Show(Var("hBlockOn"));
    return true;
}

// This catches changes that arrived during a transition. It also turns a large rise into single
// animated steps: with current 3 and shown 1, Animate shows 2, comes back here, finds 3 against 2
// and starts again. Without it the shown state could stay behind for good.
int TowerBlockAI::Idle_onEnter() {
    const AIVariable current = Var("nCurrentState");
    if (current.ToNumber() != Var("nDisplayedState").ToNumber()) {
        changeState(current, B(false));
    }
    return 0;
}
int TowerBlockAI::Idle_onLoop() {
    return 0;
}
int TowerBlockAI::Idle_onLeave() {
    return 0;
}

// Prepares exactly one step, from the shown state to its neighbour, and leaves nDisplayedState
// untouched until Animate_onLeave. Both state objects are visible while the new one grows over the
// old.
int TowerBlockAI::Animate_onEnter() {
    const float cur = Var("nCurrentState").ToNumber();
    const float disp = Var("nDisplayedState").ToNumber();
    if (cur > disp) {
        Set("hBlockOn", getBlockForState(N(disp + 1.0f)));
        Set("hBlockOff", getBlockForState(N(disp)));
        Set("bBuilding", B(true));
        Set("nTargetedState", N(disp + 1.0f));
        playStepSound(disp);
        triggerTowerFX("onTriggerFXConstruction", disp);
        // The vertices of the new object are rewritten every frame while it grows, so its buffers
        // are made dynamic first. Animate_onLeave turns this off again after the last write.
        setBlockBuffersDynamic(Var("hBlockOn"), true);
    } else if (cur == disp) {
        OVXX::log.warning(S(kInAdequation));
        Set("hBlockOn", getBlockForState(N(disp)));
        Set("hBlockOff", Var("hBlockOn"));
        Set("bBuilding", B(false));
        Set("nTargetedState", N(disp));
        SendStateChange(S("Idle"));
        return 0;
    } else {
        OVXX::log.warning(S("[TOWER] Destroying via Animate state, should be handled via AnimateInstant state!!"));
        Set("hBlockOn", getBlockForState(N(disp - 1.0f)));
        Set("hBlockOff", getBlockForState(N(disp)));
        Set("bBuilding", B(false));
        Set("nTargetedState", N(disp - 1.0f));
        SendStateChange(S("Idle"));
    }
    Show(Var("hBlockOn"));
    Set("nLocalTransitionRatio", N(0.0f));
    return 0;
}

int TowerBlockAI::Animate_onLoop() {
    const float cur = Var("nCurrentState").ToNumber();
    const float disp = Var("nDisplayedState").ToNumber();
    // Detects that the logical state turned round during the step. While building from 2 to 3, a
    // hit sets the current state to 2, so 2 < 2 no longer matches bBuilding. Animate_onLeave still
    // completes 3, and Idle_onEnter then sees 2 against 3 and jumps back down with the instant
    // state.
    if (Var("bBuilding").IsTrue() != (disp < cur)) {
        SendStateChange(S("Idle"));
        return 0;
    }
    // The factor sets the length of the step. With speed 1 and a frame time of 0.02, a plain mesh
    // gains 0.04 per frame and needs about 25 frames. A mesh with several subsets gains 0.02 and
    // needs about 50, as its parts move one after another. With bPop the gain is 2, which ends the
    // step in one frame.
    float f = 2.0f;
    if (Var("bPop").IsTrue()) {
        f = 100.0f;
    } else if (Var("bHasRadialTransformation").IsTrue()) {
        f = 1.0f;
    }
    const float step = Var("nAnimationSpeed").ToNumber() * f * application.getLastFrameTime().ToNumber();
    const float ratio = std::min(1.0f, Var("nLocalTransitionRatio").ToNumber() + step);
    Set("nLocalTransitionRatio", N(ratio));
    // The final position is not written here, because Animate_onLeave applies ratio 1 on every way
    // out of the state.
    if (ratio < 1.0f) {
        applyTransition(N(ratio));
        return 0;
    }
    const AIVariable tDummy = Var("tDummyBlock");
    if (!Var("bDisableTowerProps").IsTrue() && !IsNil(tDummy)) {
        // nDisplayedState still holds the old value, which is also the index of the new state's
        // props: going from 2 to 3, item 2 belongs to state 3.
        const int i = ToCount(N(disp));
        const AIVariable d = i >= 0 && i < TableSize(tDummy) ? table.getAt(tDummy, N(disp)) : OVXX::kNil;
        if (ChildCount(d) >= 1) {
            Set("hAnimatedProps", d);
            SendStateChange(S("PopProps"));
            return 0;
        }
    }
    SendStateChange(S("Idle"));
    return 0;
}

int TowerBlockAI::Animate_onLeave() {
    // Must come before destroyConstructionMeshes, which deletes the meshes this call reads. It
    // also completes a step that was cut short, so no half-grown object stays visible.
    applyTransition(N(1.0f));
    Set("nDisplayedState", Var("nTargetedState"));
    exchangeStateObjects();
    if (Var("nDisplayedState").ToNumber() == Var("nStateCount").ToNumber()) {
        destroyConstructionMeshes();
        object.postEvent(Var("hTowerManager"), N(0.1f), S("TowerAI"), S("onBlockProgressUpdate"), Var("nBlockId"),
                         N(1.0f), Var("hBlockOn"));
    }
    setBlockBuffersDynamic(Var("hBlockOn"), false);
    return 0;
}

// Remembers the size of each prop and shrinks it to 0 so that the loop can let it grow back. The
// list is emptied first, since its index has to match the child index.
int TowerBlockAI::PopProps_onEnter() {
    Set("nLocalTransitionRatio", N(0.0f));
    const AIVariable tScales = Var("tPropTargetedScale");
    table.empty(tScales);
    const bool bDay = !SessionBool("RunningVariables", "bLevelNight");
    const AIVariable props = Var("hAnimatedProps");
    const int n = ChildCount(props);
    for (int i = 0; i < n; ++i) {
        const AIVariable c = SubObjectAt(props, static_cast<float>(i));
        // The scale must be read before it is set to 0. Only the X scale is kept, and it is later
        // applied to all three axes, so a prop stretched unevenly becomes uniform.
        table.add(tScales, N(ScaleX(c)));
        object.setUniformScale(c, N(0.0f));
        object.setVisible(c, B(true));
        const int lights = ChildCount(c);
        for (int k = 0; k < lights; ++k) {
            const AIVariable g = SubObjectAt(c, static_cast<float>(k));
            // Lights among the grandchildren are only ever switched off here, and only when
            // bLevelNight is not set. At night they keep the setting they had.
            if (IsKindOf(g, 4.0f) && bDay) {
                SetLightActive(g, false);
            }
        }
    }
    return 0;
}

int TowerBlockAI::PopProps_onLoop() {
    // Unlike the ratio in Animate_onLoop, this one is not capped and can pass 1 on the last frame.
    const float t = Var("nLocalTransitionRatio").ToNumber() +
                    Var("nAnimationSpeed").ToNumber() * 2.0f * application.getLastFrameTime().ToNumber();
    Set("nLocalTransitionRatio", N(t));
    const float s = popScale(t);
    const AIVariable tScales = Var("tPropTargetedScale");
    const AIVariable props = Var("hAnimatedProps");
    const int n = ChildCount(props);
    for (int i = 0; i < n; ++i) {
        const float target = NumberAt(tScales, i);
        // At or beyond 1 the stored size is used directly. The curve is meant for 0 .. 1, and
        // evaluating it at 1.3 would leave the prop slightly off its size.
        object.setUniformScale(SubObjectAt(props, static_cast<float>(i)), N(t >= 1.0f ? target : s * target));
    }
    if (t >= 1.0f) {
        SendStateChange(S("Idle"));
    }
    return 0;
}

int TowerBlockAI::PopProps_onLeave() {
    return 0;
}

// Gives 0 at the start and exactly 1 at the end, where the factor (1 - t)^4 removes the cosine
// term. That term is never negative in between, so the curve stays at or above t^0.1, which is
// already 0.93 at t = 0.5. Props therefore reach most of their size early.
float TowerBlockAI::popScale(float t) {
    const float rest = 1.0f - t;
    return Pow(t, 0.1f) + (1.0f - Cos(225.0f * t)) * Pow(rest, 4.0f);
}

int TowerBlockAI::AnimateForced_onEnter() {
    // A forced jump plays neither sound nor effect, which suits orders that set many blocks at
    // once.
    enterJump(false);
    return 0;
}
int TowerBlockAI::AnimateForced_onLoop() {
    return 0;
}
// Shows the props at their full size without the growing phase. finishJump returns them only for a
// completed block, so a forced jump to a lower state shows none.
int TowerBlockAI::AnimateForced_onLeave() {
    const AIVariable d = finishJump();
    const bool bNight = SessionBool("RunningVariables", "bLevelNight");
    const int n = ChildCount(d);
    for (int i = 0; i < n; ++i) {
        const AIVariable c = SubObjectAt(d, static_cast<float>(i));
        object.setVisible(c, B(true));
        const int lights = ChildCount(c);
        for (int k = 0; k < lights; ++k) {
            const AIVariable g = SubObjectAt(c, static_cast<float>(k));
            if (IsKindOf(g, 4.0f) && !bNight) {
                SetLightActive(g, false);
            }
        }
    }
    return 0;
}

int TowerBlockAI::AnimateInstant_onEnter() {
    enterJump(true);
    return 0;
}
int TowerBlockAI::AnimateInstant_onLoop() {
    return 0;
}
// Shows the props directly like the forced jump, but leaves their lights as they are.
int TowerBlockAI::AnimateInstant_onLeave() {
    const AIVariable d = finishJump();
    const int n = ChildCount(d);
    for (int i = 0; i < n; ++i) {
        object.setVisible(SubObjectAt(d, static_cast<float>(i)), B(true));
    }
    return 0;
}

// [SECTION] Construction meshes

void TowerBlockAI::buildConstructionMeshes() {
    const AIVariable self = GetLinkedObject();
    const AIVariable hScene = object.getScene(self);
    const AIVariable tData = Var("tBlockStatesData");
    const AIVariable tStates = Var("tBlockStates");
    const float floorY = Var("nFloorHeight").ToNumber();
    const int states = ToCount(Var("nStateCount"));
    for (int i = 0; i < states; ++i) {
        const AIVariable hS = table.getAt(tStates, N(static_cast<float>(i)));
        AIVariable objects[2];
        for (AIVariable& o : objects) {
            o = OVXX::scene.createRuntimeObject(hScene, S(""));
            object.setParent(o, self, B(true));
            CreateRuntimeMesh(o);
            object.setVisible(o, B(false));
            table.add(tData, o);
        }
        const AIVariable mS = MeshOf(hS);
        const AIVariable mA = MeshOf(objects[0]);
        const AIVariable mB = MeshOf(objects[1]);
        if (IsNil(mS)) {
            OVXX::log.warning(S("probleme , mesh non valide pour ce bloc"), Var("sBlocName"));
            // Switching the animation off makes changeState use the instant jump for all further
            // steps. States already prepared keep their meshes, but Animate is no longer entered
            // for them.
            Set("bAnimateConstruction", B(false));
            return;
        }
        const AIVariable towerName = ModelName(Var("hTowerManager"));
        const bool bPop = OVXX::string.contains(towerName, S("DLC01_RT_L04_Tower")).IsTrue();
        const bool bL03 = OVXX::string.contains(towerName, S("RT_L03_Tower")).IsTrue();
        Set("bPop", B(bPop));
        const int nSub = SubsetCount(mS);
        // A mesh with several subsets is moved in two halves by applyTransition, so Animate_onLoop
        // gives it twice the time. One such state is enough to slow down all states of the block.
        if (nSub != 1) {
            Set("bHasRadialTransformation", B(true));
        }
        float dMax = 0.0f;
        for (int j = 0; j < nSub; ++j) {
            const int nV = SubsetVertexCount(mS, j);
            AddSubset(mA);
            AddSubset(mB);
            CreateSubsetVertexData(mA, j, nV);
            CreateSubsetVertexData(mB, j, nV);
            // The tests stop at the first lock that fails. All three meshes have to be locked
            // before a vertex is copied, because each one is read from the source and written to
            // both copies in the same pass.
            const bool locked = LockSubsetVertexData(mS, j, 1.0f) && LockSubsetVertexData(mA, j, 2.0f) &&
                                LockSubsetVertexData(mB, j, 2.0f);
            if (!locked) {
                OVXX::log.warning(S("Unable to lock Vertex Buffer."));
                Set("bAnimateConstruction", B(false));
                UnlockSubsetVertexData(mS, j);
                UnlockSubsetVertexData(mA, j);
                UnlockSubsetVertexData(mB, j);
                return;
            }
            for (int k = 0; k < nV; ++k) {
                const OVXX::AIResults<3> p = SubsetVertexPosition(mS, j, k);
                const float x = p.values[0].ToNumber();
                const float y = p.values[1].ToNumber();
                const float z = p.values[2].ToNumber();
                float start[3] = {x, y, z};
                // Nothing is displaced here, so start and end are equal and the longest distance
                // stays 0. The object simply appears in its final form.
                if (bPop) {
                } else if (j <= 1 && bL03) {
                    const OVXX::AIResults<3> raw = SubsetVertexNormal(mS, j, k);
                    const OVXX::AIResults<3> nrm = math.vectorNormalize(raw.values[0], raw.values[1], raw.values[2]);
                    // The start point lies one unit against the horizontal part of the normal and
                    // down at floor height, so the wall grows upwards and outwards. The distance
                    // is the full length of this slanted path.
                    start[0] = x - nrm.values[0].ToNumber();
                    start[1] = floorY;
                    start[2] = z - nrm.values[2].ToNumber();
                    const float length =
                        math.vectorLength(N(x - start[0]), N(y - start[1]), N(z - start[2])).ToNumber();
                    dMax = std::max(dMax, length);
                } else if (j <= 1) {
                    // These vertices rise straight up from the floor. With floor height 2 and
                    // vertices at 3 and 5, the distances are 1 and 3, and dMax becomes 3.
                    start[1] = floorY;
                    dMax = std::max(dMax, y - floorY);
                } else {
                    // From the third subset on, vertices start on the object's vertical axis, one
                    // unit below their final height. They do not enter dMax because
                    // applyTransition interpolates them by ratio instead of by distance.
                    start[0] = 0.0f;
                    start[1] = y - 1.0f;
                    start[2] = 0.0f;
                }
                SetSubsetVertexPosition(mA, j, k, start[0], start[1], start[2]);
                SetSubsetVertexPosition(mB, j, k, x, y, z);
            }
            UnlockSubsetVertexData(mS, j);
            UnlockSubsetVertexData(mA, j);
            UnlockSubsetVertexData(mB, j);
        }
        object.setVisible(objects[0], B(false));
        object.setVisible(objects[1], B(false));
        // One distance serves subsets 0 and 1 together. It must be added after the two objects,
        // since applyTransition and destroyConstructionMeshes count in groups of three.
        table.add(tData, N(dMax));
    }
}

// Writes the vertices of hBlockOn for a progress of 0 .. 1 towards nTargetedState. Every vertex is
// computed from the stored meshes and not from its last position, so frames may be skipped and a
// call may be repeated.
void TowerBlockAI::applyTransition(const AIVariable& nRatio) {
    const float ratio = nRatio.ToNumber();
    const AIVariable tData = Var("tBlockStatesData");
    const int at = TableSlot(ToCount(Var("nTargetedState")) - 1);
    // All three items must exist. This rejects state 0, whose slot is -1, a table already emptied
    // after completion, and a state whose preparation stopped before its distance was added.
    const bool known = at >= 0 && at + 2 < TableSize(tData);
    const AIVariable hOn = Var("hBlockOn");
    // Without its meshes the step is a plain exchange of state objects.
    if (!known || IsNil(hOn)) {
        return;
    }
    const AIVariable mOn = MeshOf(hOn);
    const AIVariable mA = MeshOf(table.getAt(tData, N(static_cast<float>(at))));
    const AIVariable mB = MeshOf(table.getAt(tData, N(static_cast<float>(at + 1))));
    if (IsNil(mOn) || IsNil(mA) || IsNil(mB)) {
        return;
    }
    // At 1 every vertex reaches its end, however far.
    const float distance = ratio == 1.0f ? 1000000.0f : NumberAt(tData, at + 2);
    const int nSub = SubsetCount(mOn);
    if (nSub == 1) {
        // All vertices share one travel limit, so short paths end first. With a distance of 3 and
        // ratio 0.5 the limit is 1.5: a vertex with 1 unit to go has arrived, while one with 3
        // units is half way.
        MoveSubsetVertexPositionsToward(mOn, 0, mA, mB, std::min(1.0f, ratio) * distance);
        return;
    }
    // The other subsets wait until the first one is done. At ratio 0.25, subset 0 has half its
    // limit and late is 0. At 0.75, subset 0 has its full limit and late is 0.5. At 1 all of them
    // reach their end.
    const float late = std::max(0.0f, (ratio - 0.5f) * 2.0f);
    MoveSubsetVertexPositionsToward(mOn, 0, mA, mB, std::min(1.0f, 2.0f * ratio) * distance);
    if (nSub >= 2) {
        MoveSubsetVertexPositionsToward(mOn, 1, mA, mB, late * distance);
    }
    for (int j = 2; j < nSub; ++j) {
        InterpolateSubsetVertexPositions(mOn, j, mA, mB, late);
    }
}

// Called once the block is shown complete, when no further growth can follow. Emptying the table
// is part of the job: it makes later calls of applyTransition return early and a second call here
// do nothing.
void TowerBlockAI::destroyConstructionMeshes() {
    const AIVariable tData = Var("tBlockStatesData");
    const AIVariable hScene = object.getScene(GetLinkedObject());
    const int n = TableSize(tData) / 3;
    for (int i = 0; i < n; ++i) {
        OVXX::scene.destroyRuntimeObject(hScene, table.getAt(tData, N(static_cast<float>(3 * i))));
        OVXX::scene.destroyRuntimeObject(hScene, table.getAt(tData, N(static_cast<float>(3 * i + 1))));
    }
    table.empty(tData);
}

// Nil is accepted because hBlockOn is nil when the block goes back to state 0.
void TowerBlockAI::setBlockBuffersDynamic(const AIVariable& hBlock, bool bDynamic) {
    if (IsNil(hBlock)) {
        return;
    }
    const AIVariable mesh = MeshOf(hBlock);
    const int n = SubsetCount(mesh);
    for (int j = 0; j < n; ++j) {
        SetSubsetVertexBufferDynamic(mesh, j, bDynamic);
    }
}

// [SECTION] Handlers

int TowerBlockAI::onCustomInit(int count, const AIVariable* arguments) {
    const AIVariable hTower = Arg(count, arguments, 0);
    const AIVariable nStair = Arg(count, arguments, 1);
    const AIVariable nBlock = Arg(count, arguments, 2);
    const AIVariable nAnimationSpeed = Arg(count, arguments, 4);
    const AIVariable nWorkers = Arg(count, arguments, 5);
    const bool bDisableFX = Arg(count, arguments, 6).IsTrue();

    const bool bTablet = SessionBool("RunningVariables", "bTabletMode");
    const bool bNoProps = SessionBool("DebugConfiguration", "bDisableTowerProps");
    // Tablet mode drops both the props and the construction animation, while the debug setting
    // drops only the props. With the animation off, onAddFloorHeight builds no meshes.
    Set("bDisableTowerProps", B(bNoProps || bTablet));
    Set("bAnimateConstruction", B(!bTablet));

    const AIVariable hStair = OVXX::group.getSubObjectAt(SubObjectAt(hTower, 0.0f), nStair);
    Set("bDisableFX", B(bDisableFX));
    AIVariable hDummyStair = OVXX::kNil;
    if (bDisableFX) {
        OVXX::log.warning(S("[TOWER] IMPORTANT. Could not find dummy stairs. Some features will be disabled."));
    } else {
        // The dummy stair supplies both props and effect positions. When it is nil, tDummyBlock
        // and tConstructionFXPositions stay empty, and the users of these tables check their size.
        hDummyStair = OVXX::group.getSubObjectAt(SubObjectAt(hTower, 2.0f), nStair);
    }
    Set("nNBWorkerPerState", IsNil(nWorkers) ? N(1.0f) : nWorkers);
    Set("nAnimationSpeed", IsNil(nAnimationSpeed) ? N(1.0f) : nAnimationSpeed);

    const AIVariable tStates = Var("tBlockStates");
    const AIVariable tExtra = Var("tCharacterAddNeededPerState");
    const AIVariable tDummy = Var("tDummyBlock");
    const AIVariable tPositions = Var("tConstructionFXPositions");
    // Each child of the stair is one state and holds that state's object for every block of the
    // stair. This block picks its own number out of each child.
    const int n = ToCount(SubObjectCount(hStair));
    for (int k = 0; k < n; ++k) {
        const AIVariable hState = OVXX::group.getSubObjectAt(SubObjectAt(hStair, static_cast<float>(k)), nBlock);
        table.add(tStates, hState);
        table.add(tExtra, N(0.0f));
        object.setVisible(hState, B(false));
        SetCanBeReflected(hState, false);
        // The last child is the collision block and not a visible state. The tower gets its id
        // string so that it can find the block from an object that was hit.
        if (k == n - 1) {
            object.sendEvent(hTower, S("TowerAI"), S("onAddCollisionBlockHashCode"), object.getIDString(hState), nStair,
                             nBlock);
        } else if (!IsNil(hDummyStair)) {
            SetMeshOption(hState, 1.0f, true);
            // The position always comes from the first child of the dummy stair, whatever k is.
            // Every state of the block therefore stores the same point, repeated so that it can be
            // read by state number.
            const AIVariable hReference = OVXX::group.getSubObjectAt(SubObjectAt(hDummyStair, 0.0f), nBlock);
            const OVXX::AIResults<3> p = object.getTranslation(hReference, N(0.0f));
            table.add(tDummy, OVXX::group.getSubObjectAt(SubObjectAt(hDummyStair, static_cast<float>(k)), nBlock));
            table.add(tPositions, p.values[0]);
            table.add(tPositions, p.values[1]);
            table.add(tPositions, p.values[2]);
        }
    }
    // The collision block is not counted. A stair with five children gives four visible states,
    // and the block is finished at state 4.
    Set("nStateCount", N(static_cast<float>(n - 1)));
    Set("hTowerManager", hTower);
    Set("nBlockId", Arg(count, arguments, 3));
    Set("sBlocName", AIVariable::Concat(AIVariable::Concat(AIVariable::Concat(S("BK_"), nStair), S("_")), nBlock));
    if (SessionBool("DebugConfiguration", "bShowDebugTower")) {
        createDebugLabel(nStair, nBlock);
    }
    setCollisionEnabled(false);
    return 0;
}

int TowerBlockAI::onAddBlockDeps(int count, const AIVariable* arguments) {
    // Stored as pairs: the required block at an even index, the lowest state it must have right
    // after it. onBuild reads them in the order they were added.
    const AIVariable t = Var("tBlockDeps");
    table.add(t, Arg(count, arguments, 0));
    table.add(t, Arg(count, arguments, 1));
    return 0;
}

int TowerBlockAI::onAddFinalStateBlockDeps(int count, const AIVariable* arguments) {
    const AIVariable t = Var("tFinalStateBlockDeps");
    if (TableSize(t) > 0) {
        OVXX::log.warning(S("Multi dependency is not implemented. Only first one will be used."));
    }
    table.add(t, Arg(count, arguments, 0));
    table.add(t, Arg(count, arguments, 1));
    return 0;
}

int TowerBlockAI::onAddChanceToBuildFinalState(int count, const AIVariable* arguments) {
    Set("nChanceToBuildFinalState", Arg(count, arguments, 0));
    return 0;
}

int TowerBlockAI::onAddFloorHeight(int count, const AIVariable* arguments) {
    // The height must be stored first, because buildConstructionMeshes uses it as the starting
    // level of the vertices.
    Set("nFloorHeight", Arg(count, arguments, 0));
    if (Var("bAnimateConstruction").IsTrue()) {
        buildConstructionMeshes();
    }
    return 0;
}

int TowerBlockAI::onAddNextBlock(int count, const AIVariable* arguments) {
    table.add(Var("tNextBlocks"), Arg(count, arguments, 0));
    return 0;
}

int TowerBlockAI::onAddNumberOfBlock(int count, const AIVariable* arguments) {
    // Block ids start at 0, so 12 blocks give a last id of 11.
    Set("nLastBlockId", N(Arg(count, arguments, 0).ToNumber() - 1.0f));
    return 0;
}

int TowerBlockAI::onAddCharacterNeededForState(int count, const AIVariable* arguments) {
    const AIVariable nCount = Arg(count, arguments, 0);
    const AIVariable t = Var("tCharacterAddNeededPerState");
    // States count from 1 here.
    const int i = WholeIndex(N(Arg(count, arguments, 1).ToNumber() - 1.0f));
    if (i >= 0 && i < TableSize(t)) {
        table.setAt(t, N(static_cast<float>(i)), N(NumberAt(t, i) + nCount.ToNumber()));
    }
    return 0;
}

int TowerBlockAI::onFinalizeInit(int, const AIVariable*) {
    setCollisionEnabled(false);
    return 0;
}

int TowerBlockAI::onEnableCollision(int count, const AIVariable* arguments) {
    setCollisionEnabled(Arg(count, arguments, 0).IsTrue());
    return 0;
}

// Sorts the arriving character: a worker builds, is refused, or finds the block finished, and
// anyone else may be recorded as walking on the block. The chance and the final condition of
// canBuildFurther are tested only here, so onBuild itself applies neither.
int TowerBlockAI::onBuildSensorEnter(int count, const AIVariable* arguments) {
    const AIVariable nCharacterIndex = Arg(count, arguments, 0);
    const AIVariable hCharacter = Arg(count, arguments, 1);
    const bool bWillEnter = Arg(count, arguments, 3).IsTrue();
    const AIVariable id = OVXX::sensor.getIDAt(hCharacter, N(0.0f));
    if (id.type == AIVariable::kTypeNumber && id == korvaConstants::kSensorIDWorker) {
        if (Var("bFinished").IsTrue()) {
            disableSensorsIfFinished();
            return 0;
        }
        if (canBuildFurther()) {
            // The return keeps a building worker out of htCharacterWalkingBlock, so this path does
            // not add it to those hit when the block is damaged.
            object.sendEvent(GetLinkedObject(), S(kModel), S("onBuild"), hCharacter);
            return 0;
        }
        const AIVariable model = object.getAIModelNameAt(hCharacter, N(0.0f));
        // The model name is searched for the text, so a longer name containing it also matches. A
        // refused worker then goes on below and can be recorded as a walking character.
        if (model.type == AIVariable::kTypeString &&
            OVXX::string.findFirst(model, S("CharacterSuperWorkerAI"), N(0.0f)).ToNumber() >= 0.0f) {
            object.sendEvent(hCharacter, S("CharacterSuperWorkerAI"), S("onCancelBuilding"));
        }
    }
    if (bWillEnter) {
        addWalkingCharacter(nCharacterIndex, hCharacter);
    }
    return 0;
}

// Puts one worker to use, either here or on a block this one depends on. The first worker of a
// step raises the state at once, and the following ones only fill the count until the next step
// may begin.
int TowerBlockAI::onBuild(int count, const AIVariable* arguments) {
    const AIVariable hCharacter = Arg(count, arguments, 0);
    const AIVariable tDeps = Var("tBlockDeps");
    const int deps = TableSize(tDeps);
    for (int i = 0; 2 * i + 1 < deps; ++i) {
        const AIVariable hRequired = table.getAt(tDeps, N(static_cast<float>(2 * i)));
        // The worker is passed to the first required block that is too low, and that block checks
        // its own dependencies in the same way. With a pair of block A and level 2, A at state 1
        // gets the worker. The chain ends only because the dependencies contain no cycle.
        if (object.getAIVariable(hRequired, S(kModel), S("nCurrentState")).ToNumber() < NumberAt(tDeps, 2 * i + 1)) {
            object.sendEvent(hRequired, S(kModel), S("onBuild"), hCharacter);
            return 0;
        }
    }
    const float current = Var("nCurrentState").ToNumber();
    const AIVariable advance = Var("nInternalConstructionAdvancement");
    const AIVariable tExtra = Var("tCharacterAddNeededPerState");
    float extra = 0.0f;
    if (advance == 0.0f) {
        // Both branches read the item of the state the block now stands at. Here the local value
        // is still the old one, so 1 is added; in the other branch the state was raised by an
        // earlier worker.
        extra = NumberAt(tExtra, SaturateCast<int>(std::trunc(current) + 1.0f));
        changeState(N(current + 1.0f), B(false));
    } else {
        extra = NumberAt(tExtra, SaturateCast<int>(current));
    }
    // Counts round to 0 when enough workers have come. With 3 per state and no extra, the first
    // worker raises the block and sets 1, the second sets 2, the third sets 0, and the fourth
    // raises it again.
    Set("nInternalConstructionAdvancement",
        math.mod(N(advance.ToNumber() + 1.0f), N(Var("nNBWorkerPerState").ToNumber() + extra)));
    object.sendEvent(hCharacter, object.getAIModelNameAt(hCharacter, N(0.0f)), S("onStartBuilding"), B(extra > 0.0f));
    return 0;
}

// Dependencies, worker counts and chance are not consulted here. The given state is taken as it
// is, up or down, as long as the block is not finished.
int TowerBlockAI::onForceBuild(int count, const AIVariable* arguments) {
    if (!Var("bFinished").IsTrue()) {
        changeState(Arg(count, arguments, 0), B(true));
    }
    return 0;
}

int TowerBlockAI::onExitBlock(int count, const AIVariable* arguments) {
    const AIVariable ht = Var("htCharacterWalkingBlock");
    const AIVariable key = Key(Arg(count, arguments, 0));
    if (hashtable.contains(ht, key).IsTrue()) {
        hashtable.remove(ht, key);
    }
    return 0;
}

int TowerBlockAI::onReset(int, const AIVariable*) {
    // Only a step in progress has unfinished vertices. They are moved to their end, while the
    // state variables and the state machine stay as they are.
    if (object.getAIState(GetLinkedObject(), S(kModel)) == "Animate") {
        applyTransition(N(1.0f));
    }
    return 0;
}

int TowerBlockAI::onDamageBlock(int count, const AIVariable* arguments) {
    const AIVariable nPlayerId = Arg(count, arguments, 0);
    const AIVariable nPowerType = Arg(count, arguments, 1);
    const AIVariable nPowerCount = Arg(count, arguments, 2);
    const AIVariable hPowerObject = Arg(count, arguments, 3);
    const AIVariable nDirX = Arg(count, arguments, 4);
    const AIVariable nDirY = Arg(count, arguments, 5);
    const AIVariable nDirZ = Arg(count, arguments, 6);
    // The direction test: its product is formed and refuses no hit.
    const auto nonZero = [](const AIVariable& v) { return v.type == AIVariable::kTypeNumber && v.GetNumber() != 0.0f; };
    if (nDirX.IsTrue() && !(nonZero(nDirX) && nonZero(nDirY) && nonZero(nDirZ))) {
        const AIVariable tPositions = Var("tConstructionFXPositions");
        if (TableSize(tPositions) < 3) {
            OVXX::log.warning(S("[TOWER] TowerBlockAI.onDamageBlock(). Block "), Var("nBlockId"),
                              S(" has not been initialized correctly. Could not find its position."));
        } else {
            math.vectorDotProduct(nDirX, nDirY, nDirZ, table.getAt(tPositions, N(0.0f)),
                                  table.getAt(tPositions, N(1.0f)), table.getAt(tPositions, N(2.0f)));
        }
    }
    const float current = Var("nCurrentState").ToNumber();
    // Damage never takes a block below state 1, so it does not disappear once begun. A block at
    // state 1 or a finished one takes no damage and sends neither effect nor sound.
    if (current <= 1.0f || Var("bFinished").IsTrue()) {
        return 0;
    }
    // The partial count belonged to the lost state. With 0, the next worker raises the block
    // immediately.
    Set("nInternalConstructionAdvancement", N(0.0f));
    const AIVariable hUser = application.getUserAt(N(0.0f));
    if (nPowerType == korvaConstants::kPowerFireball) {
        OVXX::user.sendEvent(hUser, S("ChallengeAI"), S("onUpdateChallenge"), S("destroyBlocks"), N(1.0f));
    }
    OVXX::user.sendEvent(hUser, S("AchievementsAI"), S("onUpdateRealValue"), korvaConstants::kTrophyMeteors, nPowerType,
                         Var("nBlockId"));
    object.sendEvent(Var("hTowerManager"), S("TowerAI"), S("onTriggerFXDestructionAtContact"), Arg(count, arguments, 7),
                     Arg(count, arguments, 8), Arg(count, arguments, 9));
    changeState(N(current - 1.0f), B(false));
    // The test sees the lowered state: a block hit at 3 is now at 2, so its walkers are hit.
    // Before changeState it would still see 3 and spare them.
    if (!isBeyondSecondState()) {
        hitWalkingCharacters(nPlayerId, nPowerType, nPowerCount, hPowerObject);
    }
    playBlockSound(N(29.0f), B(false));
    return 0;
}

void TowerBlockAI::hitWalkingCharacters(const AIVariable& nPlayerId, const AIVariable& nPowerType,
                                        const AIVariable& nPowerCount, const AIVariable& hPowerObject) {
    const AIVariable ht = Var("htCharacterWalkingBlock");
    const int n = ToCount(hashtable.getSize(ht));
    for (int i = 0; i < n; ++i) {
        const AIVariable hCharacter = hashtable.getAt(ht, N(static_cast<float>(i)));
        // With a power object the event carries two more values, the object and 20. Without one
        // the shorter form is sent, so the receiver has to cope with both lengths.
        if (hPowerObject.IsTrue()) {
            object.sendEvent(hCharacter, S("CharacterAI"), S("onHit"), nPlayerId, nPowerType, nPowerCount, hPowerObject,
                             N(20.0f));
        } else {
            object.sendEvent(hCharacter, S("CharacterAI"), S("onHit"), nPlayerId, nPowerType, nPowerCount);
        }
    }
}

int TowerBlockAI::onTriggerFxDestruction(int, const AIVariable*) {
    // Reads items 9 to 11, so the block needs at least four stored positions. Otherwise nil
    // coordinates are sent. The bDisableFX test of triggerTowerFX does not apply on this path.
    const OVXX::AIResults<3> p = getConstructionFXPosition(N(3.0f));
    object.sendEvent(Var("hTowerManager"), S("TowerAI"), S("onTriggerFXDestruction"), p.values[0], p.values[1],
                     p.values[2]);
    return 0;
}
