// MissionManagerAI: the mission's link to the event manager.
//
// [SECTION] Tables
// [SECTION] Helpers
// [SECTION] Model functions
// [SECTION] States
// [SECTION] Handlers
// [SECTION] Not built yet

#include "flow/MissionManagerAI.h"

#include <string>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using OVXX::hashtable;
using OVXX::hud;
using OVXX::table;
using OVXX::user;

namespace {

using namespace model_helpers;


constexpr const char* kGameStepLabel = "HUDEventDebug.Label_GameStep";
constexpr const char* kEventsPrefix = "HUDEventDebug.Label_EventsList";
constexpr const char* kReceivedPrefix = "HUDEventDebug.Label_ReceivedEventsList";
constexpr float kEventLabelCount = 6.0f;
constexpr float kReceivedLabelCount = 3.0f;
// Seconds a received event name stays in the list.
constexpr float kReceivedEventLifetime = 3.0f;

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* MissionManagerAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {
        {"idle", &OVXX::Thunk<MissionManagerAI, &MissionManagerAI::idle_onEnter>,
         &OVXX::Thunk<MissionManagerAI, &MissionManagerAI::idle_onLoop>,
         &OVXX::Thunk<MissionManagerAI, &MissionManagerAI::idle_onLeave>},
        {"inLevel", &OVXX::Thunk<MissionManagerAI, &MissionManagerAI::inLevel_onEnter>,
         &OVXX::Thunk<MissionManagerAI, &MissionManagerAI::inLevel_onLoop>,
         &OVXX::Thunk<MissionManagerAI, &MissionManagerAI::inLevel_onLeave>},
        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

const OVXX::HandlerDescriptor* MissionManagerAI::GetHandlers() {
    using M = MissionManagerAI;
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {"onInit", &OVXX::Thunk<M, &M::onInit>},
        {"onStop", &OVXX::Thunk<M, &M::onStop>},
        {"onClear", &OVXX::Thunk<M, &M::onClear>},
        {"onPause", &OVXX::Thunk<M, &M::onPause>},
        {"onReset", &OVXX::Thunk<M, &M::onReset>},
        {"onStart", &OVXX::Thunk<M, &M::onStart>},
        {"onEventDone", &OVXX::Thunk<M, &M::onEventDone>},
        {"onLoadLevel", &OVXX::Thunk<M, &M::onLoadLevel>},
        {"onStopEvent", &OVXX::Thunk<M, &M::onStopEvent>},
        {"onDisplayLog", &OVXX::Thunk<M, &M::onDisplayLog>},
        {"onInitialize", &OVXX::Thunk<M, &M::onInitialize>},
        {"onSetGameStep", &OVXX::Thunk<M, &M::onSetGameStep>},
        {"onNextGameStep", &OVXX::Thunk<M, &M::onNextGameStep>},
        {"onReceiveEvent", &OVXX::Thunk<M, &M::onReceiveEvent>},
        {"onAddCurrentEvent", &OVXX::Thunk<M, &M::onAddCurrentEvent>},
        {"onDisplayHUDDebug", &OVXX::Thunk<M, &M::onDisplayHUDDebug>},
        {"onCountDownObjective", &OVXX::Thunk<M, &M::onCountDownObjective>},
        {"onEnableUrnObjective", &OVXX::Thunk<M, &M::onEnableUrnObjective>},
        {"onEndAddCurrentEvent", &OVXX::Thunk<M, &M::onEndAddCurrentEvent>},
        {"onEnableWaveObjective", &OVXX::Thunk<M, &M::onEnableWaveObjective>},
        {"onProcessVersusResult", &OVXX::Thunk<M, &M::onProcessVersusResult>},
        {"onRemoveReceivedEvent", &OVXX::Thunk<M, &M::onRemoveReceivedEvent>},
        {"onEnableScoreObjective", &OVXX::Thunk<M, &M::onEnableScoreObjective>},
        {"onSetGameStepWithDelay", &OVXX::Thunk<M, &M::onSetGameStepWithDelay>},
        {"onNextGameStepWithDelay", &OVXX::Thunk<M, &M::onNextGameStepWithDelay>},
        {"onChangeValueForObjective", &OVXX::Thunk<M, &M::onChangeValueForObjective>},
        {"onIncrementValueForObjective", &OVXX::Thunk<M, &M::onIncrementValueForObjective>},
        {"onEnableKillerCounterObjective", &OVXX::Thunk<M, &M::onEnableKillerCounterObjective>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* MissionManagerAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {
        {"nObjective", kNumber},
        {"xEventsXML", kXml},
        {"xMissionXML", kXml},
        {"bFirstUpdate", kBoolean},
        {"tEventColors", kTable},
        {"bEnableHUDLog", kBoolean},
        {"hPlayerObject", kObject},
        {"bDisplayHUDLog", kBoolean},
        {"nCountDownTime", kNumber},
        {"sObjectiveType", kString},
        {"bDisplayEventLog", kBoolean},
        {"nCurrentGameStep", kNumber},
        {"tCurrentEventDone", kTable},
        {"tCurrentEventList", kTable},
        {"nValueForObjective", kNumber},
        {"tGameStepDelayData", kTable},
        {"tReceivedEventList", kTable},
        {"hSceneManagerObject", kObject},
        {"htObjectiveDisableHandler", kHashtable},
        {"htObjectiveDisableAIModelName", kHashtable},
        {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(MissionManagerAI)

// [SECTION] Helpers

AIVariable MissionManagerAI::Var(const char* name) {
    return GetVariable(S(name));
}

void MissionManagerAI::Set(const char* name, const AIVariable& value) {
    SetVariable(S(name), value);
}

void MissionManagerAI::showGameStep(const AIVariable& nGameStep) {
    const AIVariable label = hud.getComponent(GetLinkedUser(), S(kGameStepLabel));
    if (label.type != AIVariable::kTypeNil) {
        hud.setLabelText(label, AIVariable::Concat(S("Game Step: "), nGameStep));
    }
}

void MissionManagerAI::storeGameStepDelay(const AIVariable& nGameStep, const AIVariable& nDelay) {
    const AIVariable elapsed = korvaGame::getElapsedInGameTime(B(true), B(true));
    table.setRangeAt(Var("tGameStepDelayData"), N(0.0f), nGameStep, elapsed, nDelay);
}

// [SECTION] Model functions

void MissionManagerAI::updateEventList(const AIVariable& tList, const AIVariable& nLabelCount,
                                       const AIVariable& sLabelPrefix, const AIVariable& bHighlightLast) {
    const AIVariable hUser = GetLinkedUser();
    const int size = static_cast<int>(table.getSize(tList).ToNumber());
    const int labelCount = static_cast<int>(nLabelCount.ToNumber());
    const OVXX::AIResults<OVXX::kMaxRangeResults> colors = table.getRangeAt(Var("tEventColors"), N(0.0f), N(6.0f));
    int i = 0;
    for (; i < labelCount && i < size; ++i) {
        const AIVariable tag = AIVariable::Concat(sLabelPrefix, N(static_cast<float>(i)));
        const AIVariable label = hud.getComponent(hUser, tag);
        if (label.type == AIVariable::kTypeNil) {
            OVXX::log.error(S("MissionManagerAI.updateEventList. Could not find hud label: "), tag);
        }
        user.sendEvent(hUser, S("HUDAnimationFactory"), S("onStopHUDAnimation"), tag);
        const bool found = label.type != AIVariable::kTypeNil;
        if (found) {
            hud.setLabelText(label, table.getAt(tList, N(static_cast<float>(i))));
        }
        if (bHighlightLast.IsTrue() && i == size - 1) {
            user.sendEvent(hUser, S("HUDAnimationFactory"), S("onLaunchHUDAnimationScale"), tag, OVXX::kNil,
                           N(0.3f), N(1.8f), N(0.0f), OVXX::kNil, B(true), N(1.0f), B(true));
            user.sendEvent(hUser, S("HUDAnimationFactory"), S("onLaunchHUDAnimationInterpolateColor"), tag,
                           OVXX::kNil, N(0.3f), colors[3], colors[4], colors[5], OVXX::kNil, OVXX::kNil,
                           OVXX::kNil);
        } else if (found) {
            hud.setComponentForegroundColor(label, colors[0], colors[1], colors[2], N(255.0f));
        }
    }
    for (; i < labelCount; ++i) {
        const AIVariable tag = AIVariable::Concat(sLabelPrefix, N(static_cast<float>(i)));
        user.sendEvent(hUser, S("HUDAnimationFactory"), S("onStopHUDAnimation"), tag);
        const AIVariable label = hud.getComponent(hUser, tag);
        if (label.type != AIVariable::kTypeNil) {
            hud.setLabelText(label, S(""));
        }
    }
}

void MissionManagerAI::resetGameStepDelay() {
    table.setRangeAt(Var("tGameStepDelayData"), N(0.0f), N(-1.0f), N(-1.0f), N(-1.0f));
}

// A step item that is not a number counts as nothing pending. The step goes
// to this model through its user, like every other send of the model.
void MissionManagerAI::processGameStepDelay() {
    const OVXX::AIResults<OVXX::kMaxRangeResults> data = table.getRangeAt(Var("tGameStepDelayData"), N(0.0f), N(3.0f));
    if (data[0].type != AIVariable::kTypeNumber || data[0] == -1.0f) {
        return;
    }
    const AIVariable elapsed = korvaGame::getElapsedInGameTime(B(true), B(true));
    if (elapsed.ToNumber() - data[1].ToNumber() > data[2].ToNumber()) {
        user.sendEvent(GetLinkedUser(), S("MissionManagerAI"), S("onSetGameStep"), data[0]);
        resetGameStepDelay();
    }
}

// [SECTION] States

int MissionManagerAI::idle_onEnter() {
    return 0;
}

int MissionManagerAI::idle_onLoop() {
    return 0;
}

int MissionManagerAI::idle_onLeave() {
    return 0;
}

int MissionManagerAI::inLevel_onEnter() {
    return 0;
}

int MissionManagerAI::inLevel_onLeave() {
    return 0;
}

// [SECTION] Handlers

int MissionManagerAI::onInit(int, const AIVariable*) {
    const AIVariable handlers = Var("htObjectiveDisableHandler");
    const AIVariable models = Var("htObjectiveDisableAIModelName");
    static constexpr const char* kEntries[][3] = {
        {"Killer", "onEnableKillerCounterObjective", "ScoreManagerAI"},
        {"Score", "onEnableScoreObjective", "ScoreManagerAI"},
        {"Wave", "onEnableWaveObjective", "CharacterFactoryAI"},
        {"Urn", "onEnableUrnObjective", "ScoreManagerAI"},
    };
    for (const auto& entry : kEntries) {
        hashtable.add(handlers, S(entry[0]), S(entry[1]));
        hashtable.add(models, S(entry[0]), S(entry[2]));
    }
    return 0;
}

int MissionManagerAI::onStop(int, const AIVariable*) {
    SendStateChange(S("idle"));
    return 0;
}

int MissionManagerAI::onClear(int, const AIVariable*) {
    peltoEventManager::clearEventManager();
    SendStateChange(S("idle"));
    return 0;
}

// (bPause)
int MissionManagerAI::onPause(int argumentCount, const AIVariable* arguments) {
    SendStateChange(S(Arg(argumentCount, arguments, 0).IsTrue() ? "idle" : "inLevel"));
    return 0;
}

int MissionManagerAI::onReset(int, const AIVariable*) {
    peltoEventManager::initEventManager();
    Set("bFirstUpdate", B(true));
    SendStateChange(S("idle"));
    Set("nValueForObjective", N(0.0f));
    resetGameStepDelay();
    return 0;
}

int MissionManagerAI::onEventDone(int, const AIVariable*) {
    return 0;
}

// (sEventName)
int MissionManagerAI::onStopEvent(int argumentCount, const AIVariable* arguments) {
    peltoEventManager::stopEvent(Arg(argumentCount, arguments, 0));
    return 0;
}

// (sText)
int MissionManagerAI::onDisplayLog(int argumentCount, const AIVariable* arguments) {
    OVXX::log.message(S("[EVENT] DisplayLog: "), Arg(argumentCount, arguments, 0));
    return 0;
}

// (nGameStep)
int MissionManagerAI::onSetGameStep(int argumentCount, const AIVariable* arguments) {
    const AIVariable nGameStep = Arg(argumentCount, arguments, 0);
    Set("nCurrentGameStep", nGameStep);
    peltoEventManager::setGameStep(nGameStep);
    if (Var("bEnableHUDLog").IsTrue()) {
        table.empty(Var("tCurrentEventList"));
        table.empty(Var("tReceivedEventList"));
        showGameStep(nGameStep);
    }
    return 0;
}

int MissionManagerAI::onNextGameStep(int, const AIVariable*) {
    Set("nCurrentGameStep", peltoEventManager::nextGameStep());
    if (Var("bEnableHUDLog").IsTrue()) {
        showGameStep(Var("nCurrentGameStep"));
    }
    return 0;
}

// (nDelay)
int MissionManagerAI::onNextGameStepWithDelay(int argumentCount, const AIVariable* arguments) {
    storeGameStepDelay(Var("nCurrentGameStep") + 1.0f, Arg(argumentCount, arguments, 0));
    return 0;
}

// (nDelay, nGameStep)
int MissionManagerAI::onSetGameStepWithDelay(int argumentCount, const AIVariable* arguments) {
    storeGameStepDelay(Arg(argumentCount, arguments, 1), Arg(argumentCount, arguments, 0));
    return 0;
}

// (sEventName)
int MissionManagerAI::onAddCurrentEvent(int argumentCount, const AIVariable* arguments) {
    table.add(Var("tCurrentEventList"), Arg(argumentCount, arguments, 0));
    return 0;
}

int MissionManagerAI::onEndAddCurrentEvent(int, const AIVariable*) {
    if (Var("bEnableHUDLog").IsTrue()) {
        updateEventList(Var("tCurrentEventList"), N(kEventLabelCount), S(kEventsPrefix), OVXX::kNil);
    }
    return 0;
}

// (sEventName)
int MissionManagerAI::onReceiveEvent(int argumentCount, const AIVariable* arguments) {
    table.add(Var("tReceivedEventList"), Arg(argumentCount, arguments, 0));
    user.postEvent(GetLinkedUser(), N(kReceivedEventLifetime), S("MissionManagerAI"), S("onRemoveReceivedEvent"));
    if (Var("bEnableHUDLog").IsTrue()) {
        updateEventList(Var("tReceivedEventList"), N(kReceivedLabelCount), S(kReceivedPrefix), B(true));
    }
    return 0;
}

int MissionManagerAI::onRemoveReceivedEvent(int, const AIVariable*) {
    table.removeFirst(Var("tReceivedEventList"));
    if (Var("bEnableHUDLog").IsTrue()) {
        updateEventList(Var("tReceivedEventList"), N(kReceivedLabelCount), S(kReceivedPrefix), OVXX::kNil);
    }
    return 0;
}

// [SECTION] Not built yet
//
// Bodies a later step fills in: each logs once per run and changes nothing.

namespace {

int NotBuiltYet(const char* name) {
    return model_helpers::NotBuiltYet("MissionManagerAI", name);
}

}  // namespace

int MissionManagerAI::inLevel_onLoop() {
    return NotBuiltYet("inLevel.onLoop");
}

int MissionManagerAI::onStart(int, const AIVariable*) {
    return NotBuiltYet("onStart");
}

int MissionManagerAI::onLoadLevel(int, const AIVariable*) {
    return NotBuiltYet("onLoadLevel");
}

int MissionManagerAI::onInitialize(int, const AIVariable*) {
    return NotBuiltYet("onInitialize");
}

int MissionManagerAI::onDisplayHUDDebug(int, const AIVariable*) {
    return NotBuiltYet("onDisplayHUDDebug");
}

int MissionManagerAI::onCountDownObjective(int, const AIVariable*) {
    return NotBuiltYet("onCountDownObjective");
}

int MissionManagerAI::onEnableUrnObjective(int, const AIVariable*) {
    return NotBuiltYet("onEnableUrnObjective");
}

int MissionManagerAI::onEnableWaveObjective(int, const AIVariable*) {
    return NotBuiltYet("onEnableWaveObjective");
}

int MissionManagerAI::onProcessVersusResult(int, const AIVariable*) {
    return NotBuiltYet("onProcessVersusResult");
}

int MissionManagerAI::onEnableScoreObjective(int, const AIVariable*) {
    return NotBuiltYet("onEnableScoreObjective");
}

int MissionManagerAI::onChangeValueForObjective(int, const AIVariable*) {
    return NotBuiltYet("onChangeValueForObjective");
}

int MissionManagerAI::onIncrementValueForObjective(int, const AIVariable*) {
    return NotBuiltYet("onIncrementValueForObjective");
}

int MissionManagerAI::onEnableKillerCounterObjective(int, const AIVariable*) {
    return NotBuiltYet("onEnableKillerCounterObjective");
}
