// TowerBlockAI: a tower block's set-up, worker building and state changes.
//
// [SECTION] Tables
// [SECTION] Helpers
// [SECTION] Set-up
// [SECTION] Building
// [SECTION] States
// [SECTION] Handlers

#include "tower/TowerBlockAI.h"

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

constexpr const char* kModel = "TowerBlockAI";

// Item i of the table, or 0 past its end.
float NumberAt(const AIVariable& t, int i) {
    return i >= 0 && i < TableSize(t) ? table.getAt(t, N(static_cast<float>(i))).ToNumber() : 0.0f;
}

// "" .. n: the number in its "%g" form.
AIVariable Key(const AIVariable& n) {
    return AIVariable::Concat(S(""), n);
}

}  // namespace

// [SECTION] Tables

#define BLOCK_STATE(name)                                                                                \
    {                                                                                                    \
#name, &OVXX::Thunk < TowerBlockAI, &TowerBlockAI::name##_onEnter>, &OVXX::Thunk < TowerBlockAI, \
            &TowerBlockAI::name##_onLoop>, &OVXX::Thunk < TowerBlockAI, &TowerBlockAI::name##_onLeave>   \
    }
#define BLOCK_HANDLER(name) \
    { #name, &OVXX::Thunk < TowerBlockAI, &TowerBlockAI::name> }

const OVXX::StateDescriptor* TowerBlockAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {BLOCK_STATE(Idle),           BLOCK_STATE(Animate),
                                                        BLOCK_STATE(PopProps),       BLOCK_STATE(AnimateForced),
                                                        BLOCK_STATE(AnimateInstant), {"", nullptr, nullptr, nullptr}};
    return kStates;
}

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

void TowerBlockAI::Set(const char* name, const AIVariable& value) {
    SetVariable(S(name), value);
}

// [SECTION] Set-up

void TowerBlockAI::setCollisionEnabled(bool bEnable) {
    if (Var("bcollisionenabled").IsTrue() == bEnable) {
        return;
    }
    TranslateGlobal(table.getLast(Var("tBlockStates")), 0.0f, bEnable ? 100.0f : -100.0f, 0.0f);
    Set("bcollisionenabled", B(bEnable));
}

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
    if (object.getAIState(GetLinkedObject(), S(kModel)) == "Idle") {
        const char* state = "Animate";
        if (bForced.IsTrue()) {
            state = "AnimateForced";
        } else if (current.ToNumber() <= Var("nDisplayedState").ToNumber() || !Var("bAnimateConstruction").IsTrue()) {
            state = "AnimateInstant";
        }
        SendStateChange(S(state));
    }
    if (current.ToNumber() == Var("nStateCount").ToNumber()) {
        setFinished();
    }
    // The requested value decides here, not the clamped one.
    setCollisionEnabled(!(vState == 0.0f));
    if (vState.type == AIVariable::kTypeNumber && vState.GetNumber() > 0.0f && nOld == 0.0f) {
        enableNextBlocksSensors();
        if (Var("nBlockId").ToNumber() == Var("nLastBlockId").ToNumber() && vState == 1.0f) {
            OVXX::user.sendEvent(application.getUserAt(N(0.0f)), S("AchievementsAI"), S("onStartTimerForAchievement"),
                                 korvaConstants::kTrophySurvivor);
        }
    }
}

bool TowerBlockAI::canBuildFurther() {
    const float current = Var("nCurrentState").ToNumber();
    if (current != 3.0f) {
        return current < 4.0f;
    }
    bool ok = true;
    const AIVariable tFinal = Var("tFinalStateBlockDeps");
    if (TableSize(tFinal) > 0) {
        const AIVariable hRequired = table.getAt(tFinal, N(0.0f));
        ok = object.getAIVariable(hRequired, S(kModel), S("nCurrentState")).ToNumber() >= NumberAt(tFinal, 1);
    }
    if (!ok) {
        return false;
    }
    return math.random(N(0.0f), N(1.0f)).ToNumber() <= Var("nChanceToBuildFinalState").ToNumber();
}

void TowerBlockAI::setFinished() {
    Set("bFinished", B(true));
    disableSensorsIfFinished();
}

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

void TowerBlockAI::addWalkingCharacter(const AIVariable& nCharacterIndex, const AIVariable& hCharacter) {
    const AIVariable ht = Var("htCharacterWalkingBlock");
    const AIVariable key = Key(nCharacterIndex);
    if (!hashtable.contains(ht, key).IsTrue()) {
        hashtable.add(ht, key, hCharacter);
    }
}

bool TowerBlockAI::isBeyondSecondState() {
    return Var("nCurrentState").ToNumber() > 2.0f;
}

// [SECTION] States

int TowerBlockAI::Idle_onEnter() {
    return 0;
}
int TowerBlockAI::Idle_onLoop() {
    return 0;
}
int TowerBlockAI::Idle_onLeave() {
    return 0;
}
int TowerBlockAI::Animate_onEnter() {
    return NotBuiltYet(kModel, "Animate");
}
int TowerBlockAI::Animate_onLoop() {
    return 0;
}
int TowerBlockAI::Animate_onLeave() {
    return 0;
}
int TowerBlockAI::PopProps_onEnter() {
    return NotBuiltYet(kModel, "PopProps");
}
int TowerBlockAI::PopProps_onLoop() {
    return 0;
}
int TowerBlockAI::PopProps_onLeave() {
    return 0;
}
int TowerBlockAI::AnimateForced_onEnter() {
    return NotBuiltYet(kModel, "AnimateForced");
}
int TowerBlockAI::AnimateForced_onLoop() {
    return 0;
}
int TowerBlockAI::AnimateForced_onLeave() {
    return 0;
}
int TowerBlockAI::AnimateInstant_onEnter() {
    return NotBuiltYet(kModel, "AnimateInstant");
}
int TowerBlockAI::AnimateInstant_onLoop() {
    return 0;
}
int TowerBlockAI::AnimateInstant_onLeave() {
    return 0;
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
    Set("bDisableTowerProps", B(bNoProps || bTablet));
    Set("bAnimateConstruction", B(!bTablet));

    const AIVariable hStair = OVXX::group.getSubObjectAt(SubObjectAt(hTower, 0.0f), nStair);
    Set("bDisableFX", B(bDisableFX));
    AIVariable hDummyStair = OVXX::kNil;
    if (bDisableFX) {
        OVXX::log.warning(S("[TOWER] IMPORTANT. Could not find dummy stairs. Some features will be disabled."));
    } else {
        hDummyStair = OVXX::group.getSubObjectAt(SubObjectAt(hTower, 2.0f), nStair);
    }
    Set("nNBWorkerPerState", IsNil(nWorkers) ? N(1.0f) : nWorkers);
    Set("nAnimationSpeed", IsNil(nAnimationSpeed) ? N(1.0f) : nAnimationSpeed);

    const AIVariable tStates = Var("tBlockStates");
    const AIVariable tExtra = Var("tCharacterAddNeededPerState");
    const AIVariable tDummy = Var("tDummyBlock");
    const AIVariable tPositions = Var("tConstructionFXPositions");
    const int n = ToCount(SubObjectCount(hStair));
    for (int k = 0; k < n; ++k) {
        const AIVariable hState = OVXX::group.getSubObjectAt(SubObjectAt(hStair, static_cast<float>(k)), nBlock);
        table.add(tStates, hState);
        table.add(tExtra, N(0.0f));
        object.setVisible(hState, B(false));
        SetCanBeReflected(hState, false);
        if (k == n - 1) {
            object.sendEvent(hTower, S("TowerAI"), S("onAddCollisionBlockHashCode"), object.getIDString(hState), nStair,
                             nBlock);
        } else if (!IsNil(hDummyStair)) {
            SetMeshOption(hState, 1.0f, true);
            const AIVariable hReference = OVXX::group.getSubObjectAt(SubObjectAt(hDummyStair, 0.0f), nBlock);
            const OVXX::AIResults<3> p = object.getTranslation(hReference, N(0.0f));
            table.add(tDummy, OVXX::group.getSubObjectAt(SubObjectAt(hDummyStair, static_cast<float>(k)), nBlock));
            table.add(tPositions, p.values[0]);
            table.add(tPositions, p.values[1]);
            table.add(tPositions, p.values[2]);
        }
    }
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
    Set("nFloorHeight", Arg(count, arguments, 0));
    if (Var("bAnimateConstruction").IsTrue()) {
        NotBuiltYet(kModel, "buildConstructionMeshes");
    }
    return 0;
}

int TowerBlockAI::onAddNextBlock(int count, const AIVariable* arguments) {
    table.add(Var("tNextBlocks"), Arg(count, arguments, 0));
    return 0;
}

int TowerBlockAI::onAddNumberOfBlock(int count, const AIVariable* arguments) {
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
            object.sendEvent(GetLinkedObject(), S(kModel), S("onBuild"), hCharacter);
            return 0;
        }
        const AIVariable model = object.getAIModelNameAt(hCharacter, N(0.0f));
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

int TowerBlockAI::onBuild(int count, const AIVariable* arguments) {
    const AIVariable hCharacter = Arg(count, arguments, 0);
    const AIVariable tDeps = Var("tBlockDeps");
    const int deps = TableSize(tDeps);
    for (int i = 0; 2 * i + 1 < deps; ++i) {
        const AIVariable hRequired = table.getAt(tDeps, N(static_cast<float>(2 * i)));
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
        extra = NumberAt(tExtra, static_cast<int>(current) + 1);
        changeState(N(current + 1.0f), B(false));
    } else {
        extra = NumberAt(tExtra, static_cast<int>(current));
    }
    Set("nInternalConstructionAdvancement",
        math.mod(N(advance.ToNumber() + 1.0f), N(Var("nNBWorkerPerState").ToNumber() + extra)));
    object.sendEvent(hCharacter, object.getAIModelNameAt(hCharacter, N(0.0f)), S("onStartBuilding"), B(extra > 0.0f));
    return 0;
}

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

// ---- built by later work ----

int TowerBlockAI::onReset(int, const AIVariable*) {
    return NotBuiltYet(kModel, "onReset");
}

int TowerBlockAI::onDamageBlock(int, const AIVariable*) {
    return NotBuiltYet(kModel, "onDamageBlock");
}

int TowerBlockAI::onTriggerFxDestruction(int, const AIVariable*) {
    return NotBuiltYet(kModel, "onTriggerFxDestruction");
}
