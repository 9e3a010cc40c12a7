// HUDTipsTutoManager: tips and tutorial display.
//
// [SECTION] Tables
// [SECTION] Tip components
// [SECTION] States
// [SECTION] Handlers
// [SECTION] Tips data
// [SECTION] Conditions
// [SECTION] Selection

#include "ingame/HUDTipsTutoManager.h"

#include <cmath>
#include <cstring>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::B;
using OVXX::hashtable;
using OVXX::hud;
using OVXX::kNil;
using OVXX::N;
using OVXX::S;
using OVXX::table;

namespace {

using namespace model_helpers;

// Shows one tip at a time, chosen by priority and conditions or asked for by name. loadTipsTuto
// flattens the tips document into one table of variable-length records; a tip is identified by the
// index where its record starts, -1 meaning none. Self-reposting polls run selectTipsToDisplay,
// which queues a tip; displayNextTips starts the cycle tipsFadeIn, tipsDisplayed, tipsFadeOut, and
// the end of a fade-out starts the queued tip. onInit must load the records before onStart, which
// caches the condition targets ahead of the first poll.
constexpr const char* kModel = "HUDTipsTutoManager";
constexpr float kPi = 3.14159265358979f;

// Read caps: the rest of an oversized document is dropped.
constexpr int kMaxTips = 1024;
// Caps the conditions read from one tip; with 32 Time conditions a record takes 8 + 32 x 8 = 264
// items.
constexpr int kMaxConditions = 32;
// The largest finite float: the starting priority in selectTipsToDisplay when no tip is queued, so
// that a tip with a smaller priority number can win.
constexpr float kLargest = 3.4028235e38f;

bool Exists(const AIVariable& value) {
    return value.type != AIVariable::kTypeNil;
}

// The type test keeps nil apart from 0: IsNumber(nil, 0) is false, whereas Num(nil) gives 0. The
// sentinels -1 and -2 are therefore matched by real numbers alone.
bool IsNumber(const AIVariable& value, float number) {
    return value.type == AIVariable::kTypeNumber && value.GetNumber() == number;
}

// Strict test: a number or a string is false here whatever its value, so a condition variable of
// the wrong type counts as not met.
bool IsYes(const AIVariable& value) {
    return value.type == AIVariable::kTypeBoolean && value.GetBoolean();
}

bool IsText(const AIVariable& value, const char* text) {
    return value.type == AIVariable::kTypeString && std::strcmp(value.ToString(), text) == 0;
}

// False when b is not a string, so a missing name never matches another missing name.
bool SameText(const AIVariable& a, const AIVariable& b) {
    return b.type == AIVariable::kTypeString && IsText(a, b.ToString());
}

// A number; nil and other kinds count as 0.
float Num(const AIVariable& value) {
    return value.type == AIVariable::kTypeNumber ? value.GetNumber() : 0.0f;
}

// Equal means two numbers of the same value or two nils; two equal strings or booleans give false.
// A caller that must not match nil with nil adds an Exists test, as loadTipsTuto does for the
// input kind.
bool SameState(const AIVariable& a, const AIVariable& b) {
    if (a.type == AIVariable::kTypeNumber && b.type == AIVariable::kTypeNumber) {
        return a.GetNumber() == b.GetNumber();
    }
    return a.type == b.type && a.type == AIVariable::kTypeNil;
}

AIVariable Attribute(const AIVariable& element, const char* name) {
    return OVXX::xml.getAttributeValue(OVXX::xml.getElementAttributeWithName(element, S(name)));
}

AIVariable NumberAttribute(const AIVariable& element, const char* name) {
    return OVXX::string.toNumber(Attribute(element, name));
}

// Adds the key or replaces its value.
void Put(const AIVariable& table, const AIVariable& key, const AIVariable& value) {
    if (hashtable.contains(table, key).IsTrue()) {
        hashtable.set(table, key, value);
    } else {
        hashtable.add(table, key, value);
    }
}

// The index of the application user a condition names, while that user
// exists; nil otherwise. Table items hold no user handles, so the user
// cache keeps the index and the handle is taken at each check.
AIVariable UserIndex(const AIVariable& target) {
    const AIVariable number = OVXX::string.toNumber(target);
    if (number.type != AIVariable::kTypeNumber) {
        return kNil;
    }
    const float index = number.GetNumber();
    // The negated range test also turns away NaN, for which both comparisons are false, and the
    // floor test turns away fractions: with two users, 0 and 1 pass, while 2 and 1.5 give nil.
    if (!(index >= 0.0f && index < OVXX::application.getUserCount().ToNumber()) || std::floor(index) != index) {
        return kNil;
    }
    return Exists(OVXX::application.getUserAt(number)) ? number : kNil;
}

// Builds the string key of htTipsTutoNameByIndex. addTipsTuto stores with it and onHideTipsTuto
// looks up with it, so both sides must keep the same formatting.
AIVariable IndexText(float index) {
    return AIVariable::Concat(S(""), N(index));
}

}  // namespace

// [SECTION] Tables

#define TIPS_STATE(name) OVXX_STATE_ENTRY(HUDTipsTutoManager, name)
#define TIPS_HANDLER(name) OVXX_HANDLER_ENTRY(HUDTipsTutoManager, name)

// SendStateChange and the tests on ownState use these names as text, so a renamed state needs
// those strings changed too. The entry with an empty name ends the table.
const OVXX::StateDescriptor* HUDTipsTutoManager::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {TIPS_STATE(idle),
                                                        TIPS_STATE(tipsFadeIn),
                                                        TIPS_STATE(tipsFadeOut),
                                                        TIPS_STATE(tipsDisplayed),
                                                        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

// Events reach these handlers by name. onChangeGameState and poll post the condition checks as
// strings, so renaming one of them without its string would end its polling.
const OVXX::HandlerDescriptor* HUDTipsTutoManager::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {TIPS_HANDLER(onInit),
                                                            TIPS_HANDLER(onStop),
                                                            TIPS_HANDLER(onReset),
                                                            TIPS_HANDLER(onStart),
                                                            TIPS_HANDLER(onGameOver),
                                                            TIPS_HANDLER(onHideTips),
                                                            TIPS_HANDLER(onSetPause),
                                                            TIPS_HANDLER(onHideTipsTuto),
                                                            TIPS_HANDLER(onInitializeHUD),
                                                            TIPS_HANDLER(onEnableTipsTuto),
                                                            TIPS_HANDLER(onChangeGameState),
                                                            TIPS_HANDLER(onDestroyTipsTuto),
                                                            TIPS_HANDLER(onDisableTipsTuto),
                                                            TIPS_HANDLER(onDisplayTipsTuto),
                                                            TIPS_HANDLER(onEnableAllTipsTuto),
                                                            TIPS_HANDLER(onDisableAllTipsTuto),
                                                            TIPS_HANDLER(onCheckInGameCondition),
                                                            TIPS_HANDLER(onHideAllTipsComponents),
                                                            TIPS_HANDLER(onCheckMiniGameCondition),
                                                            TIPS_HANDLER(onCheckUltiLockedCondition),
                                                            TIPS_HANDLER(onDisplayTipsTutoWithDelay),
                                                            {"", nullptr}};
    return kHandlers;
}

#undef TIPS_STATE
#undef TIPS_HANDLER

// The code reads these through name strings, so a renamed variable has to change here and in the
// calls that use it. The two tip index variables use -1 for no tip, and the two tip duration
// variables use -1 for the record's own duration.
const OVXX::VariableDescriptor* HUDTipsTutoManager::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"bInPause", kBoolean},
                                                              {"sHUDName", kString},
                                                              {"nPollRound", kNumber},
                                                              {"bInGameOver", kBoolean},
                                                              {"nDisplayTime", kNumber},
                                                              {"xTipsTutoXml", kXml},
                                                              {"nFadeDuration", kNumber},
                                                              {"tTipsTutoData", kTable},
                                                              {"htWorkingTable", kHashtable},
                                                              {"sTipsLabelName", kString},
                                                              {"bTipsTutoEnable", kBoolean},
                                                              {"bTipsTutoLoaded", kBoolean},
                                                              {"htObjectsByName", kHashtable},
                                                              {"htUsersByNumber", kHashtable},
                                                              {"nLightFrequency", kNumber},
                                                              {"nCurrentFadeTime", kNumber},
                                                              {"nCurrentGameState", kNumber},
                                                              {"htTipsTutoDisabled", kHashtable},
                                                              {"sNextTipsTutoToHide", kString},
                                                              {"sTipsBackGroundName", kString},
                                                              {"bHasToCheckCondition", kBoolean},
                                                              {"tInGameTipsTutoIndex", kTable},
                                                              {"tLockedTipsTutoIndex", kTable},
                                                              {"htTipsTutoIndexByName", kHashtable},
                                                              {"htTipsTutoNameByIndex", kHashtable},
                                                              {"nNextTipsTutoDuration", kNumber},
                                                              {"tMiniGameTipsTutoIndex", kTable},
                                                              {"bWillCheckNextCondition", kBoolean},
                                                              {"nNextTipsIndexToDisplay", kNumber},
                                                              {"nTimeBetweenInGameCheck", kNumber},
                                                              {"nCurrentTipsTutoDuration", kNumber},
                                                              {"nTimeBetweenMinigameCheck", kNumber},
                                                              {"nCurrentDisplayedTipsIndex", kNumber},
                                                              {"nTimeBetweenUltiLockedCheck", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(HUDTipsTutoManager)

// [SECTION] Tip components

AIVariable HUDTipsTutoManager::recordItem(int offset) {
    // Reads an item at an offset from the start of the displayed tip's record, such as 1 for the
    // message or 4 for the main image. A tip must be shown: with the index at -1, offset 4 would
    // land on item 3 of the first record, which passes the range test.
    const AIVariable records = GetVariable(S("tTipsTutoData"));
    const float at = GetVariable(S("nCurrentDisplayedTipsIndex")).ToNumber() + static_cast<float>(offset);
    if (!std::isfinite(at) || at < 0.0f || at >= table.getSize(records).ToNumber()) {
        return kNil;
    }
    return table.getAt(records, N(at));
}

AIVariable HUDTipsTutoManager::namedComponent(const char* variable) {
    // Tags have the form HUD name, dot, component name, so a HUD called Tips and a label called
    // Text give Tips.Text. The argument is the name of the variable that holds the component name,
    // not the component name itself.
    const AIVariable tag =
        AIVariable::Concat(AIVariable::Concat(GetVariable(S("sHUDName")), S(".")), GetVariable(S(variable)));
    return hud.getComponent(GetLinkedUser(), tag);
}

AIVariable HUDTipsTutoManager::recordComponent(int offset, bool& logged) {
    const AIVariable name = recordItem(offset);
    if (name.type != AIVariable::kTypeString) {
        // The caller owns the flag and passes it to both image lookups, so a tip without either
        // tag logs one warning per pass instead of two.
        if (!logged) {
            logged = true;
            OVXX::log.warning(S("[HUD] HUDTipsTutoManager: the record of tip "),
                              GetVariable(S("nCurrentDisplayedTipsIndex")), S(" has no image tag"));
        }
        return kNil;
    }
    const AIVariable tag = AIVariable::Concat(AIVariable::Concat(GetVariable(S("sHUDName")), S(".")), name);
    return hud.getComponent(GetLinkedUser(), tag);
}

void HUDTipsTutoManager::setTipsOpacity(const AIVariable& nFactor) {
    // nFactor runs from 0 to 1 and is scaled to 0 to 255, rounded down: 0.5 gives 127.5 and then
    // 127.
    const AIVariable opacity = OVXX::math.floor(N(nFactor.ToNumber() * 255.0f));
    bool logged = false;
    hud.setComponentOpacity(namedComponent("sTipsBackGroundName"), opacity);
    hud.setComponentOpacity(namedComponent("sTipsLabelName"), opacity);
    // The image tags belong to the tip's record and can be missing, so they are tested; the
    // background and label names are shared by the whole set of tips.
    const AIVariable main = recordComponent(4, logged);
    if (Exists(main)) {
        hud.setComponentOpacity(main, opacity);
    }
    const AIVariable light = recordComponent(5, logged);
    if (Exists(light)) {
        hud.setComponentOpacity(light, opacity);
    }
}

void HUDTipsTutoManager::updateLightPulse() {
    // The product is an angle in radians, so nLightFrequency is in radians per unit of display
    // time. A non-finite angle leaves the light's opacity as it was.
    const float turn = GetVariable(S("nDisplayTime")).ToNumber() * GetVariable(S("nLightFrequency")).ToNumber();
    if (!std::isfinite(turn)) {
        return;
    }
    bool logged = false;
    const AIVariable light = recordComponent(5, logged);
    if (!Exists(light)) {
        return;
    }
    // The angle is turned into degrees for math.cos, and (cos + 1) x 0.5 maps its range of -1 to 1
    // onto 0 to 1. An angle of 0 gives 1 and an opacity of 255; half a turn, 180 degrees, gives 0.
    const float phase = turn * 180.0f / kPi;
    const AIVariable value =
        OVXX::math.interpolate(N(0.0f), N(1.0f), N((OVXX::math.cos(N(phase)).ToNumber() + 1.0f) * 0.5f));
    hud.setComponentOpacity(light, OVXX::math.floor(N(value.ToNumber() * 255.0f)));
}

void HUDTipsTutoManager::hideTipsComponents() {
    // Hides the current tip at once, without a fade or a state change. The images are found
    // through nCurrentDisplayedTipsIndex, so this has to run while that index still names the tip.
    bool logged = false;
    hud.setComponentVisible(namedComponent("sTipsBackGroundName"), B(false));
    const AIVariable label = namedComponent("sTipsLabelName");
    hud.setComponentVisible(label, B(false));
    hud.setLabelText(label, peltoTools::getLocalizedText(recordItem(1)));
    const AIVariable main = recordComponent(4, logged);
    if (Exists(main)) {
        hud.setComponentVisible(main, B(false));
    }
    const AIVariable light = recordComponent(5, logged);
    if (Exists(light)) {
        hud.setComponentVisible(light, B(false));
    }
}

AIVariable HUDTipsTutoManager::getElapsedTime(const AIVariable& nGameState) {
    // State 1 reads the mini-game clock; other values, nil included, read the in-game clock.
    // resetCurrentConditionTime passes a tip's category here instead of the game state, which
    // works because category 1 is the mini-game's too.
    if (nGameState.type == AIVariable::kTypeNumber && nGameState.GetNumber() == 1.0f) {
        return korvaGame::getElapsedMiniGameTime();
    }
    return korvaGame::getElapsedInGameTime(B(false), B(false));
}

// [SECTION] States

int HUDTipsTutoManager::idle_onEnter() {
    // Idle has no work of its own: a tip starts from outside the state, when selectTipsToDisplay
    // or onDisplayTipsTuto calls displayNextTips.
    return 0;
}

int HUDTipsTutoManager::idle_onLoop() {
    return 0;
}

int HUDTipsTutoManager::idle_onLeave() {
    return 0;
}

int HUDTipsTutoManager::tipsFadeIn_onEnter() {
    // With bHideInGameHUD set in the debug configuration, the tip still runs through its states
    // but its components are set invisible.
    const AIVariable debug = peltoSave::getSessionDictionary(S("DebugConfiguration"));
    const bool visible = !peltoSave::getSessionBool(debug, S("bHideInGameHUD")).IsTrue();
    // The queued index becomes the displayed one before the lookups below, since recordItem and
    // recordComponent read the displayed index. Clearing the queue lets a poll line up another tip
    // while this one is on screen.
    SetVariable(S("nCurrentDisplayedTipsIndex"), GetVariable(S("nNextTipsIndexToDisplay")));
    SetVariable(S("nNextTipsIndexToDisplay"), N(-1.0f));
    bool logged = false;
    hud.setComponentVisible(namedComponent("sTipsBackGroundName"), B(visible));
    const AIVariable label = namedComponent("sTipsLabelName");
    hud.setComponentVisible(label, B(visible));
    hud.setLabelText(label, peltoTools::getLocalizedText(recordItem(1)));
    const AIVariable main = recordComponent(4, logged);
    if (Exists(main)) {
        hud.setComponentVisible(main, B(visible));
    }
    const AIVariable light = recordComponent(5, logged);
    if (Exists(light)) {
        hud.setComponentVisible(light, B(visible));
    }
    // Opacity goes to 0 here so that the components just made visible do not show at an earlier
    // opacity before the first loop.
    setTipsOpacity(N(0.0f));
    SetVariable(S("nCurrentFadeTime"), N(0.0f));
    return 0;
}

int HUDTipsTutoManager::tipsFadeIn_onLoop() {
    // checkHelpOption returns true when help is switched off, so the fade then stands still as it
    // does in a pause: the time is not advanced.
    if (GetVariable(S("bInPause")).IsTrue() || checkHelpOption().IsTrue()) {
        return 0;
    }
    const float fade = Num(GetVariable(S("nFadeDuration")));
    float time = Num(GetVariable(S("nCurrentFadeTime"))) + OVXX::application.getLastFrameTime().ToNumber();
    // The clamp keeps the last opacity factor at 1: with a fade of 0.5 and a time of 0.52, the
    // stored time is 0.5. tipsFadeOut later counts down from this stored time.
    if (time > fade) {
        time = fade;
        SendStateChange(S("tipsDisplayed"));
    }
    SetVariable(S("nCurrentFadeTime"), N(time));
    setTipsOpacity(N(time / fade));
    // The flag comes from the second argument of onDisplayTipsTuto. With it, the tip fades out
    // early as soon as one of its conditions fails.
    if (GetVariable(S("bHasToCheckCondition")).IsTrue()) {
        checkCurrentTipsConditions();
    }
    return 0;
}

int HUDTipsTutoManager::tipsFadeIn_onLeave() {
    return 0;
}

int HUDTipsTutoManager::tipsDisplayed_onEnter() {
    // The time spent fading in counts towards the display, so the duration covers the fade-in as
    // well.
    SetVariable(S("nDisplayTime"), GetVariable(S("nFadeDuration")));
    return 0;
}

int HUDTipsTutoManager::tipsDisplayed_onLoop() {
    if (GetVariable(S("bInPause")).IsTrue() || checkHelpOption().IsTrue()) {
        return 0;
    }
    const float time = Num(GetVariable(S("nDisplayTime"))) + OVXX::application.getLastFrameTime().ToNumber();
    SetVariable(S("nDisplayTime"), N(time));
    AIVariable duration = GetVariable(S("nCurrentTipsTutoDuration"));
    // A duration of -1 stands for the record's own DisplayDuration and -2 for no time limit, in
    // which case the tip stays until something else hides it. The -2 test comes after the
    // replacement, so a record can ask for no limit too.
    if (IsNumber(duration, -1.0f)) {
        duration = recordItem(2);
    }
    // The fade-out starts one fade length early so that it fits inside the duration. With a
    // duration of 5 and a fade of 0.5, the display time starts at 0.5, and the fade-out begins
    // just after 4.5 and ends near 5.
    if (!IsNumber(duration, -2.0f) && time > Num(duration) - Num(GetVariable(S("nFadeDuration")))) {
        SendStateChange(S("tipsFadeOut"));
    }
    updateLightPulse();
    if (GetVariable(S("bHasToCheckCondition")).IsTrue()) {
        checkCurrentTipsConditions();
    }
    return 0;
}

int HUDTipsTutoManager::tipsDisplayed_onLeave() {
    return 0;
}

int HUDTipsTutoManager::tipsFadeOut_onEnter() {
    return 0;
}

int HUDTipsTutoManager::tipsFadeOut_onLoop() {
    // With no tip shown there is no record to fade, and a pause holds the fade where it is.
    if (GetVariable(S("bInPause")).IsTrue() || IsNumber(GetVariable(S("nCurrentDisplayedTipsIndex")), -1.0f)) {
        return 0;
    }
    // Counts down from the time the fade-in reached, so an interrupted tip does not jump to full
    // opacity: stopped at 0.25 of a 0.5 fade, it goes on from a factor of 0.5.
    float time = Num(GetVariable(S("nCurrentFadeTime"))) - OVXX::application.getLastFrameTime().ToNumber();
    if (time < 0.0f) {
        time = 0.0f;
        SetVariable(S("nCurrentFadeTime"), N(time));
        const bool gameOver = GetVariable(S("bInGameOver")).IsTrue();
        // A tip queued during the fade follows at once. After a game over the queue is ignored,
        // the state goes to idle and bInPause is set, which keeps the polls from selecting. The
        // pause has to wait until here, because it would have stopped this loop.
        if (!IsNumber(GetVariable(S("nNextTipsIndexToDisplay")), -1.0f) && !gameOver) {
            displayNextTips();
        } else {
            SendStateChange(S("idle"));
            if (gameOver) {
                SetVariable(S("bInPause"), B(true));
            }
        }
    }
    SetVariable(S("nCurrentFadeTime"), N(time));
    setTipsOpacity(N(time / Num(GetVariable(S("nFadeDuration")))));
    return 0;
}

int HUDTipsTutoManager::tipsFadeOut_onLeave() {
    // onReset hides the tip and sets the index to -1 before it changes the state, so in that case
    // nothing is hidden again and no condition time is written.
    if (IsNumber(GetVariable(S("nCurrentDisplayedTipsIndex")), -1.0f)) {
        return 0;
    }
    bool logged = false;
    hud.setComponentVisible(namedComponent("sTipsBackGroundName"), B(false));
    hud.setComponentVisible(namedComponent("sTipsLabelName"), B(false));
    const AIVariable main = recordComponent(4, logged);
    if (Exists(main)) {
        hud.setComponentVisible(main, B(false));
    }
    const AIVariable light = recordComponent(5, logged);
    if (Exists(light)) {
        hud.setComponentVisible(light, B(false));
    }
    // Must run before the index goes to -1, because it finds the tip's first condition through
    // that index.
    resetCurrentConditionTime();
    SetVariable(S("nCurrentDisplayedTipsIndex"), N(-1.0f));
    return 0;
}

// [SECTION] Handlers

// A restart leaves nothing of the old game's tips: its polling chains end
// at their next run (a new round), and its queued tip, its pending hide,
// the pause its game over set and its tips' first waits done go, so the
// new game's tips start as a first game's do, with the polls its own start
// asks for.
int HUDTipsTutoManager::onReset(int, const AIVariable*) {
    const AIVariable shown = GetVariable(S("nCurrentDisplayedTipsIndex"));
    if (!(shown.type == AIVariable::kTypeNumber && shown.GetNumber() == -1.0f)) {
        // Hiding needs the index to still name the tip. The index is then cleared before the
        // change to idle, so that tipsFadeOut_onLeave stops at its first test and writes nothing
        // to the condition's target.
        hideTipsComponents();
        SetVariable(S("nCurrentDisplayedTipsIndex"), N(-1.0f));
    }
    // cacheConditionTargets adds the targets that are missing and leaves the others, so without
    // this the new game would go on using the old game's cached objects and users.
    hashtable.empty(GetVariable(S("htObjectsByName")));
    hashtable.empty(GetVariable(S("htUsersByNumber")));
    // A tip shown in the old game waits its first time again, as in the
    // tips manager that a game from the menus makes anew.
    const AIVariable records = GetVariable(S("tTipsTutoData"));
    forEachCondition([&](float k) {
        // Size 8 marks a Time condition, whose item 7 is the flag that says the tip has been shown
        // once. A condition of size 5 has no such item, and a write at k + 7 would hit the next
        // condition or record.
        if (Num(getConditionSize(N(k))) == 8.0f) {
            table.setAt(records, N(k + 7.0f), B(false));
        }
    });
    // poll compares the round its event carries with this one: a poll posted in round 3 finds
    // round 4 after the reset and returns without posting another.
    SetVariable(S("nPollRound"), N(Num(GetVariable(S("nPollRound"))) + 1.0f));
    SetVariable(S("nNextTipsIndexToDisplay"), N(-1.0f));
    SetVariable(S("sNextTipsTutoToHide"), S(""));
    SetVariable(S("bInGameOver"), B(false));
    SetVariable(S("bInPause"), B(false));
    SendStateChange(S("idle"));
    return 0;
}

int HUDTipsTutoManager::onHideTips(int, const AIVariable*) {
    const AIVariable shown = GetVariable(S("nCurrentDisplayedTipsIndex"));
    if (shown.type == AIVariable::kTypeNumber && shown.GetNumber() == -1.0f) {
        return 0;
    }
    SendStateChange(S("tipsFadeOut"));
    // Clearing the queue as well makes the fade-out end in idle; a tip left queued would start as
    // soon as this one is gone.
    SetVariable(S("nNextTipsIndexToDisplay"), N(-1.0f));
    return 0;
}

int HUDTipsTutoManager::onDisplayTipsTutoWithDelay(int argumentCount, const AIVariable* arguments) {
    // Argument 3 is the delay, and arguments 0 to 2 are passed on unchanged. The name is checked
    // and the tip queued when the delay is over, not now.
    PostEvent(Arg(argumentCount, arguments, 3), S("onDisplayTipsTuto"), Arg(argumentCount, arguments, 0),
              Arg(argumentCount, arguments, 1), Arg(argumentCount, arguments, 2));
    return 0;
}

int HUDTipsTutoManager::onSetPause(int argumentCount, const AIVariable* arguments) {
    // The flag freezes the fades and the display time at their current values and stops the
    // selection of tips. onReset, onGameOver and the end of a fade-out write it as well.
    SetVariable(S("bInPause"), B(Arg(argumentCount, arguments, 0).IsTrue()));
    return 0;
}

int HUDTipsTutoManager::onStop(int, const AIVariable*) {
    SendStateChange(S("idle"));
    return 0;
}

int HUDTipsTutoManager::onDestroyTipsTuto(int, const AIVariable*) {
    OVXX::user.sendEvent(GetLinkedUser(), S("HUDManagerAI"), S("onDestroyHUDInstance"), GetVariable(S("sHUDName")));
    return 0;
}

int HUDTipsTutoManager::onInit(int, const AIVariable*) {
    const AIVariable loaded = B(loadTipsTuto().IsTrue());
    // One result sets both flags, but they part later: bTipsTutoLoaded remains the guard of the
    // methods that need the records, while bTipsTutoEnable follows the help option in
    // checkHelpOption.
    SetVariable(S("bTipsTutoLoaded"), loaded);
    SetVariable(S("bTipsTutoEnable"), loaded);
    return 0;
}

int HUDTipsTutoManager::onStart(int, const AIVariable*) {
    if (!GetVariable(S("bTipsTutoLoaded")).IsTrue()) {
        return 0;
    }
    // The caches are filled before the first poll is posted, because conditionHandle looks for
    // objects and users nowhere else, and a target it cannot find makes the condition fail.
    cacheConditionTargets();
    OVXX::user.sendEvent(GetLinkedUser(), S(kModel), S("onChangeGameState"), N(0.0f));
    return 0;
}

int HUDTipsTutoManager::onChangeGameState(int argumentCount, const AIVariable* arguments) {
    const AIVariable state = Arg(argumentCount, arguments, 0);
    // A change of state while a tip is shown fades that tip out and drops the queued one. The
    // comparison needs the old state, so it comes before the variable is set.
    if (!SameState(state, GetVariable(S("nCurrentGameState"))) &&
        !IsNumber(GetVariable(S("nCurrentDisplayedTipsIndex")), -1.0f)) {
        SendStateChange(S("tipsFadeOut"));
        SetVariable(S("nNextTipsIndexToDisplay"), N(-1.0f));
    }
    SetVariable(S("nCurrentGameState"), state);
    const AIVariable round = N(Num(GetVariable(S("nPollRound"))));
    // States 0, 1 and 2 start their own poll, the first one a full period from now; other states
    // start none. The chain of the state just left ends at its next run, because poll compares the
    // state number.
    if (IsNumber(state, 0.0f)) {
        OVXX::user.postEvent(GetLinkedUser(), GetVariable(S("nTimeBetweenInGameCheck")), S(kModel),
                             S("onCheckInGameCondition"), round);
    } else if (IsNumber(state, 1.0f)) {
        // The models behind the mini-game tips' Time conditions are told to reset their times, so
        // that waits are not counted from an earlier mini-game.
        resetConditionTimes(GetVariable(S("tMiniGameTipsTutoIndex")), S("onResetMiniGameTime"));
        OVXX::user.postEvent(GetLinkedUser(), GetVariable(S("nTimeBetweenMinigameCheck")), S(kModel),
                             S("onCheckMiniGameCondition"), round);
    } else if (IsNumber(state, 2.0f)) {
        OVXX::user.postEvent(GetLinkedUser(), GetVariable(S("nTimeBetweenUltiLockedCheck")), S(kModel),
                             S("onCheckUltiLockedCondition"), round);
    }
    return 0;
}

void HUDTipsTutoManager::poll(float state, const char* indexTable, const char* period, const char* handler,
                              const AIVariable& nRound) {
    // One link of a polling chain: it checks that it is still wanted, lets a tip be selected and
    // posts the next link. Returning before the post is what ends a chain, so the tests of round
    // and state come first.
    const float round = Num(GetVariable(S("nPollRound")));
    // A poll sent without a round (by another model) is one of this round.
    if (nRound.type == AIVariable::kTypeNumber && nRound.GetNumber() != round) {
        return;
    }
    if (!IsNumber(GetVariable(S("nCurrentGameState")), state)) {
        return;
    }
    // A pause or switched-off help skips the selection but not the next post, so the selection
    // resumes without anyone restarting the chain.
    if (!GetVariable(S("bInPause")).IsTrue() && !checkHelpOption().IsTrue()) {
        selectTipsToDisplay(GetVariable(S(indexTable)));
    }
    OVXX::user.postEvent(GetLinkedUser(), GetVariable(S(period)), S(kModel), S(handler), N(round));
}

int HUDTipsTutoManager::onCheckInGameCondition(int argumentCount, const AIVariable* arguments) {
    // The state number and the handler name have to match the pair used in onChangeGameState; with
    // another number, poll would return at its state test and the chain would stop.
    poll(0.0f, "tInGameTipsTutoIndex", "nTimeBetweenInGameCheck", "onCheckInGameCondition",
         Arg(argumentCount, arguments, 0));
    return 0;
}

int HUDTipsTutoManager::onCheckMiniGameCondition(int argumentCount, const AIVariable* arguments) {
    poll(1.0f, "tMiniGameTipsTutoIndex", "nTimeBetweenMinigameCheck", "onCheckMiniGameCondition",
         Arg(argumentCount, arguments, 0));
    return 0;
}

int HUDTipsTutoManager::onCheckUltiLockedCondition(int argumentCount, const AIVariable* arguments) {
    poll(2.0f, "tLockedTipsTutoIndex", "nTimeBetweenUltiLockedCheck", "onCheckUltiLockedCondition",
         Arg(argumentCount, arguments, 0));
    return 0;
}

int HUDTipsTutoManager::onEnableTipsTuto(int argumentCount, const AIVariable* arguments) {
    const AIVariable name = Arg(argumentCount, arguments, 0);
    const AIVariable disabled = GetVariable(S("htTipsTutoDisabled"));
    // Turns away names that the tips data does not have and names that are not disabled, so the
    // rebuild runs just when the set changes.
    if (name.type != AIVariable::kTypeString ||
        !hashtable.contains(GetVariable(S("htTipsTutoIndexByName")), name).IsTrue() ||
        !hashtable.contains(disabled, name).IsTrue()) {
        return 0;
    }
    hashtable.remove(disabled, name);
    rebuildTipsIndexTables();
    return 0;
}

int HUDTipsTutoManager::onDisableTipsTuto(int argumentCount, const AIVariable* arguments) {
    const AIVariable name = Arg(argumentCount, arguments, 0);
    const AIVariable disabled = GetVariable(S("htTipsTutoDisabled"));
    if (name.type != AIVariable::kTypeString ||
        !hashtable.contains(GetVariable(S("htTipsTutoIndexByName")), name).IsTrue() ||
        hashtable.contains(disabled, name).IsTrue()) {
        return 0;
    }
    // The table serves as a set: its keys matter, and the 0 stored with a key is not read in this
    // class.
    hashtable.add(disabled, name, N(0.0f));
    rebuildTipsIndexTables();
    return 0;
}

int HUDTipsTutoManager::onEnableAllTipsTuto(int, const AIVariable*) {
    hashtable.empty(GetVariable(S("htTipsTutoDisabled")));
    rebuildTipsIndexTables();
    return 0;
}

int HUDTipsTutoManager::onDisableAllTipsTuto(int, const AIVariable*) {
    // Empty lists leave the polls nothing new to choose. A tip on screen or in the queue stays
    // there, and onDisplayTipsTuto can still show a tip by name, because it looks in
    // htTipsTutoIndexByName and not in these lists.
    for (const char* list : {"tInGameTipsTutoIndex", "tMiniGameTipsTutoIndex", "tLockedTipsTutoIndex"}) {
        table.empty(GetVariable(S(list)));
    }
    const AIVariable disabled = GetVariable(S("htTipsTutoDisabled"));
    const AIVariable byName = GetVariable(S("htTipsTutoIndexByName"));
    // Emptied first so that add meets no key that is already there when some tips were disabled
    // before.
    hashtable.empty(disabled);
    const int size = SaturateCast<int>(Num(hashtable.getSize(byName)));
    for (int k = 0; k < size; ++k) {
        hashtable.add(disabled, hashtable.getKeyAt(byName, N(static_cast<float>(k))), N(0.0f));
    }
    return 0;
}

int HUDTipsTutoManager::onInitializeHUD(int, const AIVariable*) {
    if (!GetVariable(S("bTipsTutoLoaded")).IsTrue()) {
        return 0;
    }
    const bool tablet =
        IsYes(peltoSave::getSessionBool(peltoSave::getSessionDictionary(S("RunningVariables")), S("bTabletMode")));
    const AIVariable u = GetLinkedUser();
    const AIVariable name = GetVariable(S("sHUDName"));
    // The template and the player configuration go out as immediate events because the lines after
    // them look up the HUD's components, which have to be there by then.
    OVXX::user.sendEventImmediate(u, S("HUDManagerInGameAI"), S("onLoadTemplate"), S("TipsTuto"), S("InGameHUDConfig"),
                                  B(true), S(tablet ? "HUDInGameSingleTablet" : "HUDInGameSingle"));
    OVXX::user.sendEventImmediate(u, S("HUDManagerInGameAI"), S("onLoadPlayerConfig"), N(1.0f), name, S("TipsTuto"));
    hud.setComponentIgnoredByPointer(hud.getComponent(u, AIVariable::Concat(name, S(".Container"))), B(true));
    // The label's text height is 25 outside tablet mode; in tablet mode it is 10, or 9 when the
    // language is rus.
    float height = 25.0f;
    if (tablet) {
        height = IsText(peltoTools::getCurrentLanguage(), "rus") ? 9.0f : 10.0f;
    }
    hud.setLabelTextHeight(namedComponent("sTipsLabelName"), N(height));
    OVXX::user.postEvent(GetLinkedUser(), N(0.0f), S(kModel), S("onHideAllTipsComponents"));
    return 0;
}

int HUDTipsTutoManager::onHideAllTipsComponents(int, const AIVariable*) {
    const AIVariable container =
        hud.getComponent(GetLinkedUser(), AIVariable::Concat(GetVariable(S("sHUDName")), S(".Container")));
    if (!Exists(container)) {
        return 0;
    }
    // The container itself has to be visible, because tipsFadeIn_onEnter shows the single
    // components and not their container. So the children are hidden one by one instead.
    hud.setComponentVisible(container, B(true));
    const int count = SaturateCast<int>(Num(hud.getContainerChildCount(container)));
    for (int i = 0; i < count; ++i) {
        hud.setComponentVisible(hud.getContainerChildAt(container, N(static_cast<float>(i))), B(false));
    }
    return 0;
}

AIVariable HUDTipsTutoManager::ownState() {
    return OVXX::user.getAIState(GetLinkedUser(), S(kModel));
}

int HUDTipsTutoManager::onDisplayTipsTuto(int argumentCount, const AIVariable* arguments) {
    const AIVariable name = Arg(argumentCount, arguments, 0);
    const AIVariable byName = GetVariable(S("htTipsTutoIndexByName"));
    if (name.type != AIVariable::kTypeString || !hashtable.contains(byName, name).IsTrue()) {
        return 0;
    }
    // onHideTipsTuto leaves a name here when its tip is neither shown nor queued. The name cancels
    // one request to display that tip and is then cleared, so a hide that arrives ahead of its
    // display still counts.
    if (SameText(GetVariable(S("sNextTipsTutoToHide")), name)) {
        SetVariable(S("sNextTipsTutoToHide"), S(""));
        return 0;
    }
    // Replaces a tip that is already queued, without comparing priorities.
    SetVariable(S("nNextTipsIndexToDisplay"), hashtable.get(byName, name));
    SetVariable(S("bWillCheckNextCondition"), B(Arg(argumentCount, arguments, 1).IsTrue()));
    const AIVariable duration = Arg(argumentCount, arguments, 2);
    // Without a duration argument the variable keeps its value; displayNextTips sets it back to
    // -1, the record's own duration, each time a tip starts.
    if (Exists(duration)) {
        SetVariable(S("nNextTipsTutoDuration"), duration);
    }
    const AIVariable state = ownState();
    // A tip in view is faded out first, and the new one starts from the queue when that ends. In
    // tipsFadeOut nothing has to be sent, since its loop already looks at the queue.
    if (IsText(state, "tipsFadeIn") || IsText(state, "tipsDisplayed")) {
        SendStateChange(S("tipsFadeOut"));
    } else if (IsText(state, "idle")) {
        displayNextTips();
    }
    return 0;
}

int HUDTipsTutoManager::onHideTipsTuto(int argumentCount, const AIVariable* arguments) {
    const AIVariable name = Arg(argumentCount, arguments, 0);
    const AIVariable byIndex = GetVariable(S("htTipsTutoNameByIndex"));
    const AIVariable shown = GetVariable(S("nCurrentDisplayedTipsIndex"));
    const AIVariable next = GetVariable(S("nNextTipsIndexToDisplay"));
    // The cases are tested in order: a shown tip fades out, a queued tip is dropped, and otherwise
    // the name is kept to cancel a later display. There is room for one name, so a second early
    // hide replaces the first.
    if (!IsNumber(shown, -1.0f) && SameText(hashtable.get(byIndex, IndexText(Num(shown))), name)) {
        SendStateChange(S("tipsFadeOut"));
    } else if (!IsNumber(next, -1.0f) && SameText(hashtable.get(byIndex, IndexText(Num(next))), name)) {
        SetVariable(S("nNextTipsIndexToDisplay"), N(-1.0f));
    } else {
        SetVariable(S("sNextTipsTutoToHide"), name);
    }
    return 0;
}

int HUDTipsTutoManager::onGameOver(int, const AIVariable*) {
    SetVariable(S("bInGameOver"), B(true));
    SetVariable(S("nNextTipsIndexToDisplay"), N(-1.0f));
    const AIVariable state = ownState();
    // A tip that is fading in or displayed gets its fade-out first, and tipsFadeOut_onLoop sets
    // the pause when that ends; a pause set now would freeze the fade-out.
    if (IsText(state, "tipsDisplayed") || IsText(state, "tipsFadeIn")) {
        SendStateChange(S("tipsFadeOut"));
    } else {
        SetVariable(S("bInPause"), B(true));
    }
    return 0;
}

// [SECTION] Tips data

AIVariable HUDTipsTutoManager::itemAt(float index) {
    // Reads by absolute index, unlike recordItem. An index that is out of range or not finite
    // gives nil, which Num turns into 0 and IsYes into false, so callers can read record items
    // without a range test of their own.
    const AIVariable records = GetVariable(S("tTipsTutoData"));
    if (!std::isfinite(index) || index < 0.0f || index >= Num(table.getSize(records))) {
        return kNil;
    }
    return table.getAt(records, N(index));
}

AIVariable HUDTipsTutoManager::loadTipsTuto() {
    const AIVariable document = GetVariable(S("xTipsTutoXml"));
    const AIVariable created = OVXX::xml.createFromResource(document, S("TipsTuto"));
    const AIVariable root = created.IsTrue() ? OVXX::xml.getRootElement(document) : kNil;
    if (!Exists(root)) {
        OVXX::log.error(S("HUDTipsTutoManager: cannot load tips tuto settings"));
        return B(false);
    }
    const AIVariable u = GetLinkedUser();
    const AIVariable nInput = table.getAt(OVXX::user.getAIVariable(u, S("HUDInGame"), S("tPlayerInputType")), N(0.0f));
    const AIVariable names =
        OVXX::user.getAIVariable(OVXX::application.getUserAt(N(0.0f)), S("MainAI"), S("htInputsNameById"));
    // The Exists tests matter because SameState takes two nils as equal: an input kind that is nil
    // must count neither as none nor as a pad.
    const bool none = SameState(nInput, peltoInput::kInputNone) && Exists(nInput);
    const bool pad = none || (SameState(nInput, peltoInput::kInputPad) && Exists(nInput));
    AIVariable sInput =
        nInput.type == AIVariable::kTypeNumber ? hashtable.get(names, AIVariable::Concat(S(""), nInput)) : kNil;
    // No input device is treated as a pad: it takes the pad's name here and the pad's platform
    // suffix below.
    if (none) {
        sInput = hashtable.get(names, AIVariable::Concat(S(""), peltoInput::kInputPad));
    }
    if (pad) {
        // Pads have tips per platform: the name is followed by PS3 for OS type 13, XBOX for 5 and
        // PC for the rest, so a name of Pad would give PadPC. Other input kinds use their name as
        // it is.
        const AIVariable os = korvaGame::getOSType();
        const char* suffix = IsNumber(os, 13.0f) ? "PS3" : (IsNumber(os, 5.0f) ? "XBOX" : "PC");
        sInput = AIVariable::Concat(sInput.type == AIVariable::kTypeString ? sInput : S(""), S(suffix));
    }
    // A kind without a name takes the root's first child.
    const AIVariable element = sInput.type == AIVariable::kTypeString
                                   ? OVXX::xml.getElementFirstChildWithName(root, sInput)
                                   : OVXX::xml.getElementFirstChild(root);
    if (!Exists(element)) {
        OVXX::log.error(S("HUDTipsTutoManager: no tips found for input "), sInput);
        return B(false);
    }
    SetVariable(S("sHUDName"), Attribute(element, "HUDName"));
    SetVariable(S("sTipsBackGroundName"), Attribute(element, "BackGroundName"));
    SetVariable(S("sTipsLabelName"), Attribute(element, "LabelName"));

    // Records go after any already held, so their indexes stay true.
    float n = Num(table.getSize(GetVariable(S("tTipsTutoData"))));
    int tips = 0;
    for (AIVariable child = OVXX::xml.getElementFirstChildWithName(element, S("Tips")); Exists(child);
         child = OVXX::xml.getElementNextSiblingWithName(child, S("Tips"))) {
        if (tips == kMaxTips) {
            OVXX::log.warning(S("HUDTipsTutoManager: more than 1024 tips, the rest are dropped"));
            break;
        }
        ++tips;
        // addTipsTuto returns the number of items it added, so n becomes the start of the next
        // record: records of 13 and 21 items from index 0 put the third one at 34.
        n += Num(addTipsTuto(child, N(n)));
    }
    return B(true);
}

AIVariable HUDTipsTutoManager::addTipsTuto(const AIVariable& hTipsElement, const AIVariable& nIndex) {
    // Appends one record and returns its length. nIndex must equal the current size of the table,
    // since the items are added at the end while the length and the condition count are written at
    // n and n + 7.
    const float n = Num(nIndex);
    const AIVariable records = GetVariable(S("tTipsTutoData"));
    const AIVariable name = Attribute(hTipsElement, "Name");
    const AIVariable type = Attribute(hTipsElement, "Type");
    // A tip without a name gets no entry here, so it cannot be shown, hidden, enabled or disabled
    // by name. When a name comes up twice, the later tip takes over its index.
    if (name.type == AIVariable::kTypeString) {
        Put(GetVariable(S("htTipsTutoIndexByName")), name, N(n));
        Put(GetVariable(S("htTipsTutoNameByIndex")), IndexText(n), name);
    }
    // Category 3 is for types other than the three polled ones. Such a tip goes into no index
    // table, so it is shown on a request by name and not by a poll.
    float category = 3.0f;
    const char* list = nullptr;
    if (IsText(type, "InGame")) {
        category = 0.0f;
        list = "tInGameTipsTutoIndex";
    } else if (IsText(type, "MiniGame")) {
        category = 1.0f;
        list = "tMiniGameTipsTutoIndex";
    } else if (IsText(type, "UltiLocked")) {
        category = 2.0f;
        list = "tLockedTipsTutoIndex";
    }
    if (list != nullptr) {
        table.add(GetVariable(S(list)), N(n));
    }
    const AIVariable image = OVXX::xml.getElementFirstChildWithName(hTipsElement, S("Image"));
    // The eight header items are, from offset 0: record length, message, duration, priority, main
    // image, light image, category and number of conditions. The first and the last stay 0 until
    // the conditions have been read. Other methods use these offsets as plain numbers, so the
    // order must not change.
    for (const AIVariable& item :
         {N(0.0f), Attribute(hTipsElement, "MessageId"), NumberAttribute(hTipsElement, "DisplayDuration"),
          NumberAttribute(hTipsElement, "Priority"), Attribute(image, "Main"), Attribute(image, "Light"), N(category),
          N(0.0f)}) {
        table.add(records, item);
    }
    float length = 8.0f;
    int count = 0;
    bool warned = false;
    for (AIVariable condition = OVXX::xml.getElementFirstChildWithName(hTipsElement, S("Condition")); Exists(condition);
         condition = OVXX::xml.getElementNextSiblingWithName(condition, S("Condition"))) {
        if (count == kMaxConditions) {
            if (!warned) {
                warned = true;
                OVXX::log.warning(S("HUDTipsTutoManager: more than 32 conditions in tip "), name,
                                  S(", the rest are dropped"));
            }
            break;
        }
        const bool onObject = Exists(OVXX::xml.getElementAttributeWithName(condition, S("ObjectName")));
        const AIVariable conditionType = Attribute(condition, "Type");
        // A condition starts with five items: whether the target is an object, the object's tag or
        // the user's number, the model, the variable and the type. ObjectName wins when an element
        // has both attributes.
        for (const AIVariable& item :
             {B(onObject), Attribute(condition, onObject ? "ObjectName" : "User"), Attribute(condition, "AIModel"),
              Attribute(condition, "VariableName"), conditionType}) {
            table.add(records, item);
        }
        // A Time condition has three more items: the wait used once the tip has been shown, the
        // wait used before that, and the flag that tells which of the two applies.
        if (IsText(conditionType, "Time")) {
            table.add(records, NumberAttribute(condition, "TimeCondition"));
            table.add(records, NumberAttribute(condition, "FirstTimeCondition"));
            table.add(records, B(false));
            length += 8.0f;
        } else {
            length += 5.0f;
        }
        ++count;
    }
    // Fills in the two header items left at 0. A tip with one Time and one Boolean condition has a
    // length of 8 + 8 + 5 = 21 and a count of 2.
    table.setAt(records, N(n), N(length));
    table.setAt(records, N(n + 7.0f), N(static_cast<float>(count)));
    return N(length);
}

AIVariable HUDTipsTutoManager::getConditionSize(const AIVariable& nConditionIndex) {
    // Item 4 of a condition is its type: Time takes 8 items, any other type 5. These sizes must
    // agree with what addTipsTuto writes, or the walks would land in the middle of a condition.
    return N(IsText(itemAt(Num(nConditionIndex) + 4.0f), "Time") ? 8.0f : 5.0f);
}

void HUDTipsTutoManager::forEachCondition(const std::function<void(float k)>& visit) {
    // Goes from record to record by the length in item 0 and calls visit with the absolute index
    // of each condition. For a record of 21 items at 0 with a Time and then a Boolean condition,
    // visit gets 8 and 16, and the next record starts at 21.
    const float size = Num(table.getSize(GetVariable(S("tTipsTutoData"))));
    for (float i = 0.0f; i < size;) {
        const float length = Num(itemAt(i));
        // A length below the 8-item header ends the walk; a 0, which is also what Num makes of
        // nil, would otherwise repeat the same record forever.
        if (length < 8.0f) {
            break;
        }
        const int count = SaturateCast<int>(Num(itemAt(i + 7.0f)));
        float k = i + 8.0f;
        // Two limits hold together: the stored count, and the end of the record in case the count
        // is too large for it.
        for (int c = 0; c < count && k < i + length; ++c) {
            visit(k);
            k += Num(getConditionSize(N(k)));
        }
        i += length;
    }
}

void HUDTipsTutoManager::cacheConditionTargets() {
    if (!GetVariable(S("bTipsTutoLoaded")).IsTrue()) {
        return;
    }
    // Object tags are looked up in the scene of the user at index 1.
    const AIVariable scene = OVXX::user.getScene(OVXX::application.getUserAt(N(1.0f)));
    const AIVariable objects = GetVariable(S("htObjectsByName"));
    const AIVariable users = GetVariable(S("htUsersByNumber"));
    forEachCondition([&](float k) {
        const AIVariable target = itemAt(k + 1.0f);
        if (target.type != AIVariable::kTypeString) {
            return;
        }
        if (IsYes(itemAt(k))) {
            // Several conditions can name the same target, so the lookup is done for the first and
            // the others share its entry.
            if (!hashtable.contains(objects, target).IsTrue()) {
                hashtable.add(objects, target, OVXX::scene.getTaggedObject(scene, target));
            }
        } else if (!hashtable.contains(users, target).IsTrue()) {
            // A text that names no existing user gives a nil index, for which conditionHandle
            // returns nil and the condition fails.
            hashtable.add(users, target, UserIndex(target));
        }
    });
}

// [SECTION] Conditions

AIVariable HUDTipsTutoManager::conditionHandle(float k) {
    // k is the index where a condition starts. An object comes out of its cache as a handle, while
    // a user comes out as an index that is turned into a handle at each call.
    const AIVariable target = itemAt(k + 1.0f);
    if (target.type != AIVariable::kTypeString) {
        return kNil;
    }
    if (IsYes(itemAt(k))) {
        return hashtable.get(GetVariable(S("htObjectsByName")), target);
    }
    const AIVariable index = hashtable.get(GetVariable(S("htUsersByNumber")), target);
    return index.type == AIVariable::kTypeNumber ? OVXX::application.getUserAt(index) : kNil;
}

AIVariable HUDTipsTutoManager::checkCondition(float k, bool onObject) {
    const AIVariable handle = conditionHandle(k);
    // A target that cannot be found makes the condition fail instead of being ignored, so its tip
    // is not selected.
    if (!Exists(handle)) {
        return B(false);
    }
    const AIVariable model = itemAt(k + 2.0f);
    const AIVariable variable = itemAt(k + 3.0f);
    const AIVariable type = itemAt(k + 4.0f);
    const AIVariable value = onObject ? OVXX::object.getAIVariable(handle, model, variable)
                                      : OVXX::user.getAIVariable(handle, model, variable);
    if (IsText(type, "Time")) {
        // A value of -1 means there is no time to count from, so the condition is not met.
        // resetCurrentConditionTime leaves such a value alone as well.
        if (IsNumber(value, -1.0f)) {
            return B(false);
        }
        const float now = Num(getElapsedTime(GetVariable(S("nCurrentGameState"))));
        // While the flag in item 7 is false, the wait is FirstTimeCondition from item 6;
        // afterwards it is TimeCondition from item 5. The condition holds once the clock is past
        // value + wait: a value of 10 and a wait of 5 fail at 15 and pass at 15.5.
        const float wait = Num(itemAt(k + (IsYes(itemAt(k + 7.0f)) ? 5.0f : 6.0f)));
        return B(Num(value) + wait < now);
    }
    // The value is returned as it is, not converted; checkTipsConditions tests it with IsYes, so a
    // number or nil fails.
    if (IsText(type, "Boolean")) {
        return value;
    }
    return B(false);
}

AIVariable HUDTipsTutoManager::checkObjectCondition(const AIVariable& nConditionIndex) {
    return checkCondition(Num(nConditionIndex), true);
}

AIVariable HUDTipsTutoManager::checkUserCondition(const AIVariable& nConditionIndex) {
    return checkCondition(Num(nConditionIndex), false);
}

AIVariable HUDTipsTutoManager::checkTipsConditions(const AIVariable& nTipIndex) {
    const float i = Num(nTipIndex);
    const int count = SaturateCast<int>(Num(itemAt(i + 7.0f)));
    const float end = i + Num(itemAt(i));
    float k = i + 8.0f;
    // The conditions are joined by AND, and the walk stops at the first one that fails. A tip
    // without conditions passes, and the test against end keeps the walk inside the record.
    for (int c = 0; c < count && k < end; ++c) {
        const AIVariable result = IsYes(itemAt(k)) ? checkObjectCondition(N(k)) : checkUserCondition(N(k));
        if (!IsYes(result)) {
            return B(false);
        }
        k += Num(getConditionSize(N(k)));
    }
    return B(true);
}

void HUDTipsTutoManager::resetCurrentConditionTime() {
    // Restarts the first condition of the tip that is leaving the screen; further conditions of
    // the tip are not touched. Without this, a Time condition would still be met and the tip could
    // come back at the next poll.
    const AIVariable shown = GetVariable(S("nCurrentDisplayedTipsIndex"));
    if (shown.type != AIVariable::kTypeNumber || IsNumber(shown, -1.0f)) {
        return;
    }
    const float i = shown.GetNumber();
    if (Num(itemAt(i + 7.0f)) < 1.0f) {
        return;
    }
    if (!Exists(itemAt(i + 9.0f))) {
        OVXX::log.warning(S("HUDTipsTutoManager.resetCurrentConditionTime ( ) : sObject == nil"));
        return;
    }
    const AIVariable handle = conditionHandle(i + 8.0f);
    if (!Exists(handle)) {
        return;
    }
    const bool onObject = IsYes(itemAt(i + 8.0f));
    const AIVariable model = itemAt(i + 10.0f);
    const AIVariable variable = itemAt(i + 11.0f);
    const AIVariable type = itemAt(i + 12.0f);
    auto set = [&](const AIVariable& value) {
        if (onObject) {
            OVXX::object.setAIVariable(handle, model, variable, value);
        } else {
            OVXX::user.setAIVariable(handle, model, variable, value);
        }
    };
    // A Time condition gets the current clock as its new start, so its wait counts from the end of
    // the tip. Item 15, the flag at 7 of the condition at 8, then marks the tip as shown, which
    // switches to the other wait. A Boolean goes to false, so the target has to raise it again
    // before the tip can return.
    if (IsText(type, "Time")) {
        const AIVariable value = onObject ? OVXX::object.getAIVariable(handle, model, variable)
                                          : OVXX::user.getAIVariable(handle, model, variable);
        if (IsNumber(value, -1.0f)) {
            return;
        }
        set(getElapsedTime(itemAt(i + 6.0f)));
        table.setAt(GetVariable(S("tTipsTutoData")), N(i + 15.0f), B(true));
    } else if (IsText(type, "Boolean")) {
        set(B(false));
    }
}

void HUDTipsTutoManager::resetConditionTimes(const AIVariable& tIndexTable, const AIVariable& sEventName) {
    const AIVariable working = GetVariable(S("htWorkingTable"));
    // The working table is scratch space for the target and model pairs already notified in this
    // call, so it has to start empty.
    hashtable.empty(working);
    const int size = SaturateCast<int>(Num(table.getSize(tIndexTable)));
    for (int j = 0; j < size; ++j) {
        const float i = Num(table.getAt(tIndexTable, N(static_cast<float>(j))));
        // The first condition, in items i + 8 to i + 12, is the one looked at. A tip without
        // conditions is skipped, since those items would belong to the next record.
        if (Num(itemAt(i + 7.0f)) < 1.0f) {
            continue;
        }
        const AIVariable target = itemAt(i + 9.0f);
        const AIVariable model = itemAt(i + 10.0f);
        if (target.type != AIVariable::kTypeString || model.type != AIVariable::kTypeString) {
            continue;
        }
        // One event goes out per pair of target and model: two tips that watch the same object and
        // model lead to a single event, which carries the variable name of the first.
        const AIVariable key = AIVariable::Concat(AIVariable::Concat(target, S("/")), model);
        if (hashtable.contains(working, key).IsTrue() || !IsText(itemAt(i + 12.0f), "Time")) {
            continue;
        }
        const AIVariable handle = conditionHandle(i + 8.0f);
        if (!Exists(handle)) {
            continue;
        }
        const AIVariable variable = itemAt(i + 11.0f);
        if (IsYes(itemAt(i + 8.0f))) {
            OVXX::object.sendEvent(handle, model, sEventName, variable);
        } else {
            OVXX::user.sendEvent(handle, model, sEventName, variable);
        }
        hashtable.add(working, key, B(true));
    }
}

// [SECTION] Selection

void HUDTipsTutoManager::selectTipsToDisplay(const AIVariable& tIndexTable) {
    // A lower number means a higher priority. A tip already queued sets the mark to beat, and its
    // conditions are not checked again here; with none queued, the mark is the largest float.
    const AIVariable cur = GetVariable(S("nCurrentDisplayedTipsIndex"));
    const AIVariable next = GetVariable(S("nNextTipsIndexToDisplay"));
    float best = -1.0f;
    float bestPriority = kLargest;
    if (!IsNumber(next, -1.0f)) {
        best = Num(next);
        bestPriority = Num(itemAt(best + 3.0f));
    }
    const int size = SaturateCast<int>(Num(table.getSize(tIndexTable)));
    for (int j = 0; j < size; ++j) {
        const AIVariable entry = table.getAt(tIndexTable, N(static_cast<float>(j)));
        // The shown tip must not follow itself, and the queued one is already the starting best.
        if (SameState(entry, cur) || SameState(entry, next)) {
            continue;
        }
        const float i = Num(entry);
        const float priority = Num(itemAt(i + 3.0f));
        // The priority test comes first and spares the condition checks, which read variables of
        // other models. It is strict, so equal priorities keep the earlier tip: with priorities 3,
        // 1 and 1 and their conditions met, the second tip is chosen.
        if (priority < bestPriority && IsYes(checkTipsConditions(N(i)))) {
            best = i;
            bestPriority = priority;
        }
    }
    SetVariable(S("nNextTipsIndexToDisplay"), N(best));
    // While a tip is on screen the choice just stays queued, and tipsFadeOut_onLoop starts it
    // later. With none on screen there is no fade-out to wait for, so it starts now.
    if (IsNumber(cur, -1.0f) && best != -1.0f) {
        displayNextTips();
    }
}

void HUDTipsTutoManager::displayNextTips() {
    if (IsNumber(GetVariable(S("nNextTipsIndexToDisplay")), -1.0f)) {
        OVXX::log.error(S("Next tips to display incorrect! "));
        return;
    }
    // The settings made for the next tip move to the current one, and the next ones go back to
    // false and -1. This way a requested duration or condition check does not carry over to the
    // tip after it.
    SetVariable(S("bHasToCheckCondition"), B(GetVariable(S("bWillCheckNextCondition")).IsTrue()));
    SetVariable(S("bWillCheckNextCondition"), B(false));
    SetVariable(S("nCurrentTipsTutoDuration"), GetVariable(S("nNextTipsTutoDuration")));
    SetVariable(S("nNextTipsTutoDuration"), N(-1.0f));
    SendStateChange(S("tipsFadeIn"));
}

AIVariable HUDTipsTutoManager::checkHelpOption() {
    // The answer is inverted: true means that help is off, and callers then skip their work.
    // Without loaded tips the answer is false and the options are not read.
    if (!GetVariable(S("bTipsTutoLoaded")).IsTrue()) {
        return B(false);
    }
    bool show = IsYes(peltoSave::getStoredBool(peltoSave::getStoredDictionary(S("Configuration")), S("bHelpInGame")));
    // The stored option has to be on and demo mode off for tips to show; a value that is missing
    // or not a boolean counts as off for the option.
    if (show) {
        show =
            !IsYes(peltoSave::getSessionBool(peltoSave::getSessionDictionary(S("RunningVariables")), S("bDemoMode")));
    }
    const bool enabled = GetVariable(S("bTipsTutoEnable")).IsTrue();
    // bTipsTutoEnable holds the last answer, so the components are hidden once, when help goes
    // off, and not at each loop or poll that asks.
    if (show != enabled) {
        if (show) {
            SetVariable(S("bTipsTutoEnable"), B(true));
        } else {
            const AIVariable state = ownState();
            if (IsText(state, "tipsDisplayed") || IsText(state, "tipsFadeIn") || IsText(state, "tipsFadeOut")) {
                hideTipsComponents();
            }
            SetVariable(S("bTipsTutoEnable"), B(false));
        }
    }
    return B(!show);
}

void HUDTipsTutoManager::rebuildTipsIndexTables() {
    // The positions 0 to 2 in this array equal the categories stored in item 6 of a record, which
    // is how the loop below picks the list. A category of 3 matches none, so those tips stay out.
    const AIVariable lists[] = {GetVariable(S("tInGameTipsTutoIndex")), GetVariable(S("tMiniGameTipsTutoIndex")),
                                GetVariable(S("tLockedTipsTutoIndex"))};
    for (const AIVariable& list : lists) {
        table.empty(list);
    }
    const AIVariable byName = GetVariable(S("htTipsTutoIndexByName"));
    const AIVariable disabled = GetVariable(S("htTipsTutoDisabled"));
    const int size = SaturateCast<int>(Num(hashtable.getSize(byName)));
    for (int k = 0; k < size; ++k) {
        // The lists are filled in the hashtable's key order, which can differ from the document
        // order used at loading. Between tips of equal priority, that order decides which one is
        // selected.
        const AIVariable key = hashtable.getKeyAt(byName, N(static_cast<float>(k)));
        if (hashtable.contains(disabled, key).IsTrue()) {
            continue;
        }
        const AIVariable index = hashtable.get(byName, key);
        const AIVariable category = itemAt(Num(index) + 6.0f);
        for (int c = 0; c < 3; ++c) {
            if (IsNumber(category, static_cast<float>(c))) {
                table.add(lists[c], index);
            }
        }
    }
}

void HUDTipsTutoManager::checkCurrentTipsConditions() {
    // The tip has to meet all its conditions for as long as it is checked; a single failure, or a
    // target that is no longer found, starts the fade-out.
    if (!IsYes(checkTipsConditions(GetVariable(S("nCurrentDisplayedTipsIndex"))))) {
        SendStateChange(S("tipsFadeOut"));
    }
}
