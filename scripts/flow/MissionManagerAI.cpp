// MissionManagerAI: the mission's link to the event manager.
//
// [SECTION] Tables
// [SECTION] Helpers
// [SECTION] Model functions
// [SECTION] States
// [SECTION] Handlers
// [SECTION] Level and loop
// [SECTION] Objectives
// [SECTION] Versus result and debug overlay

#include "flow/MissionManagerAI.h"

#include <string>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::hashtable;
using OVXX::hud;
using OVXX::N;
using OVXX::object;
using OVXX::S;
using OVXX::scene;
using OVXX::table;
using OVXX::user;
using OVXX::xml;

namespace {

using namespace model_helpers;

// Tags looked up in the linked user's HUD. The two list prefixes are completed by a label index
// counted from 0, so the events list uses suffixes 0 to 5 and the received list 0 to 2. A count
// raised here needs labels with the matching suffixes in the HUD, or updateEventList logs an error
// for each missing one it has text for.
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
    // The names are the strings SendStateChange is given elsewhere in this file, so a renamed
    // state has to be changed in both places. The entry with the empty name closes the list and
    // stays last.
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
    // Handlers are found by these strings, not by the C++ names. This model also sends two of them
    // to itself, onSetGameStep from processGameStepDelay and onRemoveReceivedEvent from
    // onReceiveEvent, so those names have to match the sends as well.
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
    // Var and Set reach these by name at run time, so the compiler does not notice a misspelt or
    // renamed variable. The second field gives the variable's type, and the entry with the empty
    // name ends the list.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nObjective", kNumber},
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

// Does nothing when the debug HUD has no such label, so callers need not check that the HUD is
// loaded.
void MissionManagerAI::showGameStep(const AIVariable& nGameStep) {
    const AIVariable label = hud.getComponent(GetLinkedUser(), S(kGameStepLabel));
    if (label.type != AIVariable::kTypeNil) {
        hud.setLabelText(label, AIVariable::Concat(S("Game Step: "), nGameStep));
    }
}

// Fills the three items that processGameStepDelay reads: the step, the in-game time now, and the
// delay counted from that time. There is one slot only, so a second request replaces the one still
// pending.
void MissionManagerAI::storeGameStepDelay(const AIVariable& nGameStep, const AIVariable& nDelay) {
    const AIVariable elapsed = korvaGame::getElapsedInGameTime(B(true), B(true));
    table.setRangeAt(Var("tGameStepDelayData"), N(0.0f), nGameStep, elapsed, nDelay);
}

// [SECTION] Model functions

void MissionManagerAI::updateEventList(const AIVariable& tList, const AIVariable& nLabelCount,
                                       const AIVariable& sLabelPrefix, const AIVariable& bHighlightLast) {
    const AIVariable hUser = GetLinkedUser();
    const int size = SaturateCast<int>(table.getSize(tList).ToNumber());
    const int labelCount = SaturateCast<int>(nLabelCount.ToNumber());
    // Six numbers in two colour triples: items 0 to 2 are the normal text colour, items 3 to 5 the
    // colour the highlight animation is given.
    const OVXX::AIResults<OVXX::kMaxRangeResults> colors = table.getRangeAt(Var("tEventColors"), N(0.0f), N(6.0f));
    int i = 0;
    for (; i < labelCount && i < size; ++i) {
        const AIVariable tag = AIVariable::Concat(sLabelPrefix, N(static_cast<float>(i)));
        const AIVariable label = hud.getComponent(hUser, tag);
        if (label.type == AIVariable::kTypeNil) {
            OVXX::log.error(S("MissionManagerAI.updateEventList. Could not find hud label: "), tag);
        }
        // Stops whatever animation an earlier call started on this label before it takes its new
        // text and colour. Entries move up one label when the oldest is removed, so the label
        // highlighted last time may now hold a different entry.
        user.sendEvent(hUser, S("HUDAnimationFactory"), S("onStopHUDAnimation"), tag);
        const bool found = label.type != AIVariable::kTypeNil;
        if (found) {
            hud.setLabelText(label, table.getAt(tList, N(static_cast<float>(i))));
        }
        if (bHighlightLast.IsTrue() && i == size - 1) {
            user.sendEvent(hUser, S("HUDAnimationFactory"), S("onLaunchHUDAnimationScale"), tag, OVXX::kNil, N(0.3f),
                           N(1.8f), N(0.0f), OVXX::kNil, B(true), N(1.0f), B(true));
            user.sendEvent(hUser, S("HUDAnimationFactory"), S("onLaunchHUDAnimationInterpolateColor"), tag, OVXX::kNil,
                           N(0.3f), colors[3], colors[4], colors[5], OVXX::kNil, OVXX::kNil, OVXX::kNil);
        } else if (found) {
            hud.setComponentForegroundColor(label, colors[0], colors[1], colors[2], N(255.0f));
        }
    }
    // Continues from where the first loop stopped, so i must not be reset. With 2 entries and 6
    // labels it clears labels 2 to 5, which may still show text from a longer list.
    for (; i < labelCount; ++i) {
        const AIVariable tag = AIVariable::Concat(sLabelPrefix, N(static_cast<float>(i)));
        user.sendEvent(hUser, S("HUDAnimationFactory"), S("onStopHUDAnimation"), tag);
        const AIVariable label = hud.getComponent(hUser, tag);
        if (label.type != AIVariable::kTypeNil) {
            hud.setLabelText(label, S(""));
        }
    }
}

// A step of -1 means that nothing is pending, which is the value processGameStepDelay tests. That
// makes -1 unusable as a real step for a delayed change.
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
    // The comparison is strict: a step stored at time 12 with a delay of 3 is sent on the first
    // pass where the time is above 15, not at 15 itself. The slot is then emptied, otherwise the
    // same step would be sent again on each following pass.
    if (elapsed.ToNumber() - data[1].ToNumber() > data[2].ToNumber()) {
        user.sendEvent(GetLinkedUser(), S("MissionManagerAI"), S("onSetGameStep"), data[0]);
        resetGameStepDelay();
    }
}

// [SECTION] States

int MissionManagerAI::idle_onEnter() {
    return 0;
}

// Being idle is what suspends the mission: delayed steps, event manager updates and the countdown
// are all driven from inLevel_onLoop and do not advance here.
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
    // Objective kind, the handler that switches it on or off, and the model that owns the handler.
    // Some handler names also exist on this model, but these are the ones on the other models. The
    // keys serve as well as the list of kinds that accept values from onChangeValueForObjective
    // and onIncrementValueForObjective; "CountDown" and "Default" are absent and so ignore them.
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

// Unlike onStop, which only leaves the level state, this also clears the event manager.
int MissionManagerAI::onClear(int, const AIVariable*) {
    peltoEventManager::clearEventManager();
    SendStateChange(S("idle"));
    return 0;
}

// (bPause)
int MissionManagerAI::onPause(int argumentCount, const AIVariable* arguments) {
    // Anything but a true argument counts as resuming, and resuming enters inLevel whatever the
    // state was before the pause.
    SendStateChange(S(Arg(argumentCount, arguments, 0).IsTrue() ? "idle" : "inLevel"));
    return 0;
}

// The old game's objective ends with it: a countdown left running would go
// on counting the new game's clock (and show on its objective pop-up) until
// the new game starts its own.
int MissionManagerAI::onReset(int, const AIVariable*) {
    peltoEventManager::initEventManager();
    // Makes the next active pass of inLevel_onLoop report the event manager's first update to
    // MainAI again, as after a level load.
    Set("bFirstUpdate", B(true));
    SendStateChange(S("idle"));
    Set("nValueForObjective", N(0.0f));
    // "Default" is neither a key of the objective tables nor the countdown kind, so value events
    // and the loop's countdown do nothing until one of the objective handlers sets a new kind.
    Set("sObjectiveType", S("Default"));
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
    // The event manager chooses the next step and returns it, so the stored number follows its
    // answer instead of being counted up here. The debug lists keep their entries, unlike in
    // onSetGameStep.
    Set("nCurrentGameStep", peltoEventManager::nextGameStep());
    if (Var("bEnableHUDLog").IsTrue()) {
        showGameStep(Var("nCurrentGameStep"));
    }
    return 0;
}

// (nDelay)
int MissionManagerAI::onNextGameStepWithDelay(int argumentCount, const AIVariable* arguments) {
    // The target step is fixed when the request arrives, not when the delay ends. Asked at step 4,
    // it stores 5, and step 5 is what gets set even if the current step has changed in the
    // meantime.
    storeGameStepDelay(Var("nCurrentGameStep") + 1.0f, Arg(argumentCount, arguments, 0));
    return 0;
}

// (nDelay, nGameStep)
int MissionManagerAI::onSetGameStepWithDelay(int argumentCount, const AIVariable* arguments) {
    // The event carries the delay first and the step second, the reverse of what
    // storeGameStepDelay takes, hence the swapped indexes.
    storeGameStepDelay(Arg(argumentCount, arguments, 1), Arg(argumentCount, arguments, 0));
    return 0;
}

// (sEventName)
int MissionManagerAI::onAddCurrentEvent(int argumentCount, const AIVariable* arguments) {
    // Only collects the name. The labels are redrawn once by onEndAddCurrentEvent, after the whole
    // batch has been added.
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
    // The removal is posted whether or not the HUD log is enabled, because the name was added to
    // the list in both cases. Without it the list would keep growing during a level.
    user.postEvent(GetLinkedUser(), N(kReceivedEventLifetime), S("MissionManagerAI"), S("onRemoveReceivedEvent"));
    if (Var("bEnableHUDLog").IsTrue()) {
        updateEventList(Var("tReceivedEventList"), N(kReceivedLabelCount), S(kReceivedPrefix), B(true));
    }
    return 0;
}

int MissionManagerAI::onRemoveReceivedEvent(int, const AIVariable*) {
    // The posted event carries no name: it takes off whatever entry is at the front, which is the
    // oldest since names are added at the end.
    table.removeFirst(Var("tReceivedEventList"));
    if (Var("bEnableHUDLog").IsTrue()) {
        updateEventList(Var("tReceivedEventList"), N(kReceivedLabelCount), S(kReceivedPrefix), OVXX::kNil);
    }
    return 0;
}

// [SECTION] Level and loop

int MissionManagerAI::onInitialize(int, const AIVariable*) {
    // The HUD log needs both the debug setting and a single-player game. Every other combination
    // stores false explicitly, so a value from an earlier game does not carry over.
    const AIVariable debug = peltoSave::getSessionDictionary(S("DebugConfiguration"), OVXX::kNil);
    const AIVariable show = peltoSave::getSessionBool(debug, S("bShowCharacterHUDInfo"));
    if (show.IsTrue()) {
        const AIVariable gameType = user.getAIVariable(GetLinkedUser(), S("MainAI"), S("nGameType"));
        Set("bEnableHUDLog", B(gameType == korvaConstants::kGameTypeSingle));
    } else {
        Set("bEnableHUDLog", B(false));
    }
    return 0;
}

int MissionManagerAI::onLoadLevel(int, const AIVariable*) {
    Set("xMissionXML", application.getCurrentUserAIVariable(S("MainAI"), S("xCurMissionConfig")));
    // On failure the handler stops here: the player and manager handles, the objective kind and
    // the event manager stay as they were, although the mission configuration has already been
    // replaced.
    if (!xml.createFromResource(Var("xEventsXML"), S("TriggerSettings")).IsTrue()) {
        OVXX::log.error(S("[EVENT] MissionManagerAI.onLoadLevel: problem loading the Event XML File."));
        return 0;
    }
    // Player 1's scene is the one whose objects are kept, also in versus. The handles are fetched
    // again for each level, and the objective handlers test them for nil before they use them.
    const AIVariable hScene = user.getScene(application.getUserAt(N(1.0f)));
    Set("hPlayerObject", scene.getTaggedObject(hScene, S("Player1")));
    Set("hSceneManagerObject", scene.getTaggedObject(hScene, S("SceneManager")));
    Set("sObjectiveType", S("Default"));
    peltoEventManager::enableEventLog(Var("bDisplayEventLog"));
    peltoEventManager::initEventManager();
    Set("bFirstUpdate", B(true));
    return 0;
}

int MissionManagerAI::onStart(int, const AIVariable*) {
    SendStateChange(S("inLevel"));
    if (Var("bEnableHUDLog").IsTrue()) {
        // Draws the lists as they stand, because names may have been collected before the level
        // started, and brings the container's visibility in line with the stored setting.
        refreshEventDebugHUD();
    }
    return 0;
}

int MissionManagerAI::inLevel_onLoop() {
    // Being in inLevel is not enough: outside the running and cutscene phases nothing is updated,
    // so delayed steps, events and the countdown wait for one of those phases.
    const AIVariable phase = korvaGame::getGamePhase();
    if (!(phase == korvaGame::kGamePhaseRunning || phase == korvaGame::kGamePhaseCutscene)) {
        return 0;
    }
    processGameStepDelay();
    peltoEventManager::updateEventManager();
    const AIVariable hUser = GetLinkedUser();
    if (Var("bFirstUpdate").IsTrue()) {
        // Cleared before the event goes out, so MainAI hears of it once for each onLoadLevel or
        // onReset, after the event manager has been updated at least once.
        Set("bFirstUpdate", B(false));
        user.sendEvent(hUser, S("MainAI"), S("onEventManagerFirstUpdate"));
    }
    if (Var("sObjectiveType") == "CountDown" && Var("nObjective").ToNumber() > 0.0f) {
        // Uses the same MainAI clock that onCountDownObjective stored as its start. If the
        // countdown began at 40 for 30 seconds, the target is 29; at 50, 10 seconds have elapsed
        // and 19 remain.
        const float now = user.getAIVariable(hUser, S("MainAI"), S("nCurrentTime")).ToNumber();
        const float elapsed = now - Var("nCountDownTime").ToNumber();
        updateObjectiveValue(N(elapsed));
        if (elapsed > Var("nObjective").ToNumber()) {
            // A negative target fails the test above, so later passes skip the countdown although
            // the kind is still "CountDown".
            Set("nObjective", N(-1.0f));
            peltoEventManager::sendEventToEventManager(S("onObjectiveReached"), N(0.0f));
        }
    }
    return 0;
}

// [SECTION] Objectives

AIVariable MissionManagerAI::CountDownText(const AIVariable& nSeconds) {
    const AIVariable minutes = OVXX::string.format(S("%.2d"), N(nSeconds.ToNumber() / 60.0f));
    const AIVariable seconds = OVXX::string.format(S("%.2d"), OVXX::math.mod(nSeconds, N(60.0f)));
    return AIVariable::Concat(AIVariable::Concat(minutes, S(":")), seconds);
}

// Sends false to the same handler that switched the kind on with true. It reads sObjectiveType to
// find that handler, so callers have to run it before they store the new kind. Kinds missing from
// the tables, such as "Default", need no message and return early.
void MissionManagerAI::disableCurrentObjective() {
    const AIVariable kind = Var("sObjectiveType");
    const AIVariable models = Var("htObjectiveDisableAIModelName");
    if (!hashtable.contains(models, kind).IsTrue()) {
        return;
    }
    const AIVariable model = hashtable.get(models, kind);
    const AIVariable handler = hashtable.get(Var("htObjectiveDisableHandler"), kind);
    const AIVariable manager = Var("hSceneManagerObject");
    const AIVariable player = Var("hPlayerObject");
    if (kind == "Wave" && manager.type != AIVariable::kTypeNil) {
        object.sendEvent(manager, model, handler, B(false));
    } else if (player.type != AIVariable::kTypeNil) {
        object.sendEvent(player, model, handler, B(false));
    }
}

// The one place where progress is stored, the target is checked and the HUD text is sent. Kind and
// target must already be set, because both are read back from the variables.
void MissionManagerAI::updateObjectiveValue(const AIVariable& nValue) {
    const AIVariable kind = Var("sObjectiveType");
    const float target = Var("nObjective").ToNumber();
    const float value = nValue.ToNumber();
    if (value >= target) {
        // Progress is capped at the target so that the text cannot overshoot: 9 of 10 kills plus 3
        // more is stored as 10, and the remaining amount ends at 0 and not at -2.
        Set("nValueForObjective", N(target));
        // For waves the character factory is told that the last wave is reached, and the event
        // manager is not notified from here. The other kinds report to the event manager directly.
        if (kind == "Wave") {
            object.sendEvent(Var("hSceneManagerObject"), S("CharacterFactoryAI"), S("onWaveObjectiveLastWave"));
        } else {
            peltoEventManager::sendEventToEventManager(S("onObjectiveReached"), N(0.0f));
        }
    } else {
        Set("nValueForObjective", N(value));
    }
    const AIVariable progress = Var("nValueForObjective");
    const AIVariable remaining = N(target - progress.ToNumber());
    AIVariable text = OVXX::kNil;
    // Kills and waves count up and show progress against the target, so 3 of 10 reads 3/10. Score
    // and urns count down and show only what is left, 7 in the same case. The countdown shows the
    // remaining time as a clock.
    if (kind == "Killer" || kind == "Wave") {
        text = AIVariable::Concat(AIVariable::Concat(progress, S("/")), N(target));
    } else if (kind == "Score" || kind == "Urn") {
        text = AIVariable::Concat(S(""), remaining);
    } else if (kind == "CountDown") {
        text = CountDownText(remaining);
    }
    user.sendEvent(GetLinkedUser(), S("HUDInGame"), S("onSetTextForHUD"), text);
}

// (nScore)
int MissionManagerAI::onEnableScoreObjective(int count, const AIVariable* arguments) {
    const AIVariable player = Var("hPlayerObject");
    if (player.type == AIVariable::kTypeNil) {
        return 0;
    }
    const AIVariable target = N(Arg(count, arguments, 0).ToNumber());
    // Comes after the nil check, so the running objective is left alone when there is no player to
    // carry the new one, and before the new kind is stored, because it looks up the old one.
    disableCurrentObjective();
    Set("sObjectiveType", S("Score"));
    Set("nObjective", target);
    object.sendEvent(player, S("ScoreManagerAI"), S("onEnableScoreObjective"), B(true));
    user.sendEvent(GetLinkedUser(), S("HUDInGame"), S("onSetObjectiveType"), S("Score"),
                   AIVariable::Concat(S(""), target));
    // Starts the progress at zero, dropping any value left by the previous objective, and sends
    // the first text. A target of 0 or less counts as reached in this very call.
    updateObjectiveValue(N(0.0f));
    return 0;
}

// (nSeconds)
int MissionManagerAI::onCountDownObjective(int count, const AIVariable* arguments) {
    Set("nCountDownTime", user.getAIVariable(GetLinkedUser(), S("MainAI"), S("nCurrentTime")));
    const AIVariable player = Var("hPlayerObject");
    if (player.type == AIVariable::kTypeNil) {
        return 0;
    }
    // One second less than asked, so a 60 second countdown opens on 59. A request for 1 second
    // gives a target of 0: the update below reports it as reached at once, and the loop skips it
    // because it needs a target above 0.
    const AIVariable target = N(Arg(count, arguments, 0).ToNumber() - 1.0f);
    disableCurrentObjective();
    Set("sObjectiveType", S("CountDown"));
    Set("nObjective", target);
    object.sendEvent(player, S("ScoreManagerAI"), S("onEnableScoreObjective"), B(true));
    // The HUD is sent "Countdown", while sObjectiveType holds "CountDown", which is the spelling
    // inLevel_onLoop and updateObjectiveValue compare with.
    user.sendEvent(GetLinkedUser(), S("HUDInGame"), S("onSetObjectiveType"), S("Countdown"), CountDownText(target));
    updateObjectiveValue(N(0.0f));
    return 0;
}

// (nWaves)
int MissionManagerAI::onEnableWaveObjective(int count, const AIVariable* arguments) {
    // Waves belong to the scene manager's character factory, so this objective depends on that
    // object and not on the player, unlike the other kinds.
    const AIVariable manager = Var("hSceneManagerObject");
    if (manager.type == AIVariable::kTypeNil) {
        return 0;
    }
    const AIVariable target = N(Arg(count, arguments, 0).ToNumber());
    disableCurrentObjective();
    Set("sObjectiveType", S("Wave"));
    Set("nObjective", target);
    object.sendEvent(manager, S("CharacterFactoryAI"), S("onEnableWaveObjective"), B(true));
    user.sendEvent(GetLinkedUser(), S("HUDInGame"), S("onSetObjectiveType"), S("Wave"),
                   AIVariable::Concat(S("0/"), target));
    updateObjectiveValue(N(0.0f));
    return 0;
}

// (sCharacterType, nKills)
int MissionManagerAI::onEnableKillerCounterObjective(int count, const AIVariable* arguments) {
    const AIVariable player = Var("hPlayerObject");
    if (player.type == AIVariable::kTypeNil) {
        return 0;
    }
    const AIVariable type = Arg(count, arguments, 0);
    const AIVariable target = N(Arg(count, arguments, 1).ToNumber());
    disableCurrentObjective();
    Set("sObjectiveType", S("Killer"));
    Set("nObjective", target);
    object.sendEvent(player, S("ScoreManagerAI"), S("onEnableKillerCounterObjective"), B(true), type);
    // The HUD gets the character type as the objective type, where the other handlers send a fixed
    // name. The model's own kind stays "Killer", which the disable tables and the text format rely
    // on.
    user.sendEvent(GetLinkedUser(), S("HUDInGame"), S("onSetObjectiveType"), type, AIVariable::Concat(S("0/"), target));
    updateObjectiveValue(N(0.0f));
    return 0;
}

// (nUrns)
int MissionManagerAI::onEnableUrnObjective(int count, const AIVariable* arguments) {
    const AIVariable player = Var("hPlayerObject");
    if (player.type == AIVariable::kTypeNil) {
        return 0;
    }
    const AIVariable target = N(Arg(count, arguments, 0).ToNumber());
    disableCurrentObjective();
    Set("sObjectiveType", S("Urn"));
    Set("nObjective", target);
    object.sendEvent(player, S("ScoreManagerAI"), S("onEnableUrnObjective"), B(true));
    user.sendEvent(GetLinkedUser(), S("HUDInGame"), S("onSetObjectiveType"), S("Urn"),
                   AIVariable::Concat(S(""), target));
    updateObjectiveValue(N(0.0f));
    return 0;
}

// (nValue)
int MissionManagerAI::onChangeValueForObjective(int count, const AIVariable* arguments) {
    // Only kinds listed in the tables take values from outside. A countdown is excluded because
    // the loop computes its progress from the clock.
    if (hashtable.contains(Var("htObjectiveDisableAIModelName"), Var("sObjectiveType")).IsTrue()) {
        updateObjectiveValue(N(Arg(count, arguments, 0).ToNumber()));
    }
    return 0;
}

// (nDelta)
int MissionManagerAI::onIncrementValueForObjective(int count, const AIVariable* arguments) {
    if (hashtable.contains(Var("htObjectiveDisableAIModelName"), Var("sObjectiveType")).IsTrue()) {
        // Adds to the stored progress, which is already capped at the target, and passes the sum
        // on as an absolute value.
        updateObjectiveValue(N(Var("nValueForObjective").ToNumber() + Arg(count, arguments, 0).ToNumber()));
    }
    return 0;
}

// [SECTION] Versus result and debug overlay

namespace {

// Adds the current combo to the score as combo score times counter: a score of 1000 with a combo
// of 50 at counter 3 totals 1150. With a counter of 0 the combo adds nothing.
float VersusTotal(const AIVariable& hPlayer) {
    const auto score = [&](const char* name) {
        return object.getAIVariable(hPlayer, S("ScoreManagerAI"), S(name)).ToNumber();
    };
    return score("nCurrentScore") + score("nCurrentComboScore") * score("nComboCounter");
}

}  // namespace

int MissionManagerAI::onProcessVersusResult(int, const AIVariable*) {
    if (!(user.getAIVariable(GetLinkedUser(), S("MainAI"), S("nGameType")) == korvaConstants::kGameTypeMultiVersus)) {
        return 0;
    }
    const AIVariable p1 = scene.getTaggedObject(user.getScene(application.getUserAt(N(1.0f))), S("Player1"));
    const AIVariable p2 = scene.getTaggedObject(user.getScene(application.getUserAt(N(2.0f))), S("Player2"));
    const float total1 = VersusTotal(p1);
    const float total2 = VersusTotal(p2);
    // The winner's number, or 0 when both totals are exactly equal. announceVersusResult relies on
    // this coding.
    const float result = total1 > total2 ? 1.0f : (total1 < total2 ? 2.0f : 0.0f);
    announceVersusResult(N(result));
    return 0;
}

void MissionManagerAI::announceVersusResult(const AIVariable& nResult) {
    const AIVariable u1 = application.getUserAt(N(1.0f));
    const AIVariable u2 = application.getUserAt(N(2.0f));
    if (nResult == 0.0f) {
        user.sendEvent(u1, S("CutsceneManager"), S("onDraw"));
        user.sendEvent(u2, S("CutsceneManager"), S("onDraw"));
        return;
    }
    // Each user is told about its own outcome: for result 2, the first receives false and the
    // second true. A draw has its own event because a single flag could not express it.
    user.sendEvent(u1, S("CutsceneManager"), S("onEndGame"), B(nResult == 1.0f));
    user.sendEvent(u2, S("CutsceneManager"), S("onEndGame"), B(nResult == 2.0f));
}

void MissionManagerAI::showDebugContainer(bool bVisible) {
    const AIVariable container = hud.getComponent(GetLinkedUser(), S("HUDEventDebug.Container"));
    if (container.type != AIVariable::kTypeNil) {
        hud.setComponentVisible(container, B(bVisible));
    }
}

// The container's visibility follows bDisplayHUDLog, while bEnableHUDLog decides whether the
// labels are filled at all; callers check the latter first.
void MissionManagerAI::refreshEventDebugHUD() {
    updateEventList(Var("tCurrentEventList"), N(kEventLabelCount), S(kEventsPrefix), OVXX::kNil);
    updateEventList(Var("tReceivedEventList"), N(kReceivedLabelCount), S(kReceivedPrefix), OVXX::kNil);
    showDebugContainer(Var("bDisplayHUDLog").IsTrue());
}

int MissionManagerAI::onDisplayHUDDebug(int, const AIVariable*) {
    // Only toggles and remembers the visibility. The labels are not redrawn here, since the list
    // handlers keep them up to date even while the container is hidden, provided bEnableHUDLog is
    // set.
    const bool shown = !Var("bDisplayHUDLog").IsTrue();
    Set("bDisplayHUDLog", B(shown));
    showDebugContainer(shown);
    return 0;
}
