// MenuManagerAI: the menu input router.
//
// [SECTION] Helpers
// [SECTION] Tables
// [SECTION] Model functions
// [SECTION] States
// [SECTION] Handlers

#include "hud/MenuManagerAI.h"

#include <cstdio>
#include <string>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::hashtable;
using OVXX::N;
using OVXX::S;
using OVXX::table;
using OVXX::user;

namespace {

using namespace model_helpers;

// [SECTION] Helpers

std::string Text(const AIVariable& value) {
    // A value that is not a string gives empty text, so callers can test for an empty result
    // instead of checking the type first.
    return value.type == AIVariable::kTypeString ? std::string(value.ToString()) : std::string();
}

// The engine's values can be nil or of another type, so a number is read through here with the
// value to use in its place.
float NumberOr(const AIVariable& value, float fallback) {
    return value.type == AIVariable::kTypeNumber ? value.GetNumber() : fallback;
}

// False unless both sides are numbers, so two nils do not match. An unset player or input
// therefore compares as different from everything.
bool SameNumber(const AIVariable& a, const AIVariable& b) {
    return a.type == AIVariable::kTypeNumber && b.type == AIVariable::kTypeNumber && a.GetNumber() == b.GetNumber();
}

// The script's text of a value: numbers as "%g", booleans "true"/"false".
std::string Describe(const AIVariable& value) {
    // The permission tables and the input maps use this text as keys, so a key must be written and
    // looked up through the same format. With "%g", 5.0 becomes "5", and a number of more than six
    // significant digits is rounded: 1234567 becomes "1.23457e+06".
    if (value.type == AIVariable::kTypeNumber) {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(value.GetNumber()));
        return text;
    }
    if (value.type == AIVariable::kTypeBoolean) {
        return value.IsTrue() ? "true" : "false";
    }
    return value.type == AIVariable::kTypeNil ? "nil" : Text(value);
}

// Shorthand for events to the HUD model that carry two arguments. Click events carry a third one
// and are sent directly.
void ToHUD(const AIVariable& hUser, const char* handler, const AIVariable& a0, const AIVariable& a1) {
    user.sendEvent(hUser, S("HUDManagerAI"), S(handler), a0, a1);
}

}  // namespace

// [SECTION] Tables

#define MENU_STATE(name) OVXX_STATE_ENTRY(MenuManagerAI, name)
#define MENU_HANDLER(name) OVXX_HANDLER_ENTRY(MenuManagerAI, name)

// The array is static because the caller receives a bare pointer that must outlive the call. No
// count is returned, so the entry with the empty name marks the end and must stay last.
const OVXX::StateDescriptor* MenuManagerAI::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {MENU_STATE(Idle),
                                                        MENU_STATE(WaitLong1),
                                                        MENU_STATE(WaitLong2),
                                                        MENU_STATE(WaitShort),
                                                        {"", nullptr, nullptr, nullptr}};
    return kStates;
}

// A handler needs its entry here as well as its method; the two sets must be kept in step. The
// empty entry closes the table.
const OVXX::HandlerDescriptor* MenuManagerAI::GetHandlers() {
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {MENU_HANDLER(onInit),
                                                            MENU_HANDLER(onStart),
                                                            MENU_HANDLER(onEnable),
                                                            MENU_HANDLER(onAllowInput),
                                                            MENU_HANDLER(onEnterFrame),
                                                            MENU_HANDLER(onEnableKinect),
                                                            MENU_HANDLER(onClickedButton),
                                                            MENU_HANDLER(onMouseOnButton),
                                                            MENU_HANDLER(onAllowMenuAction),
                                                            MENU_HANDLER(onAllowMenuButton),
                                                            MENU_HANDLER(onDeviceDisconected),
                                                            MENU_HANDLER(onPlayerInputAction),
                                                            MENU_HANDLER(onPlayerKinectEvent),
                                                            MENU_HANDLER(onPlayerPointerMove),
                                                            MENU_HANDLER(onPlayerClickedButton),
                                                            MENU_HANDLER(onPlayerMouseOnButton),
                                                            MENU_HANDLER(onPlayerJoypadStickMove),
                                                            MENU_HANDLER(onPlayerKeyboardKeyDown),
                                                            MENU_HANDLER(onPlayerJoypadButtonDown),
                                                            MENU_HANDLER(onPlayerInputTypeHasChanged),
                                                            MENU_HANDLER(onMouseEnteringSelectedComponent),
                                                            {"", nullptr}};
    return kHandlers;
}

#undef MENU_STATE
#undef MENU_HANDLER

// These variables are the state shared by the handlers and the stick states, and they are reached
// by name, so a renamed entry must be renamed in each GetVariable and SetVariable call too.
// Despite its name, nCurrentTimeThreshold holds elapsed time: onEnterFrame adds to it, and
// stickStep compares it with fixed waits and resets it.
const OVXX::VariableDescriptor* MenuManagerAI::GetVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"nAxisX", kNumber},
                                                              {"nAxisY", kNumber},
                                                              {"bEnable", kBoolean},
                                                              {"bStartPage", kBoolean},
                                                              {"nDirection", kNumber},
                                                              {"nCurrentPlayer", kNumber},
                                                              {"tAxisXUnFiltered", kTable},
                                                              {"tAxisYUnFiltered", kTable},
                                                              {"htAllowedMenuButton", kHashtable},
                                                              {"nStickTimeThreshold", kNumber},
                                                              {"nStickSpaceThreshold", kNumber},
                                                              {"nCurrentTimeThreshold", kNumber},
                                                              {"htAllowedMenuActionByPlayer", kHashtable},
                                                              {"sLastEnteredSelectedComponent", kString},
                                                              {"htAllowedMenuActionForAllPlayer", kHashtable},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(MenuManagerAI)

// [SECTION] Model functions

void MenuManagerAI::filterStickAxes(const AIVariable& nX, const AIVariable& nY) {
    // Pushes one stick sample into the two sliding windows and refreshes nAxisX and nAxisY, which
    // getStickDirection reads. Slot 0 holds the oldest sample and the last slot the newest.
    // Samples that are not numbers count as 0.
    const AIVariable xs = GetVariable(S("tAxisXUnFiltered"));
    const AIVariable ys = GetVariable(S("tAxisYUnFiltered"));
    const float size = NumberOr(table.getSize(xs), 0.0f);
    // Both windows are walked with one index and the sums are divided by their size, so they must
    // be equally long and hold at least one slot. Otherwise the axes keep their previous values,
    // and the warning is logged once per model rather than on every sample.
    if (!(size >= 1.0f) || NumberOr(table.getSize(ys), 0.0f) != size) {
        if (!mStickWindowsWarned) {
            mStickWindowsWarned = true;
            OVXX::log.warning(S("[HUD] MenuManagerAI.filterStickAxes : the stick windows are empty or unequal"));
        }
        return;
    }
    // The size is capped before it becomes an int, which bounds the loop below whatever the table
    // reports.
    const int n = SaturateCast<int>(size < 1e6f ? size : 1e6f);
    const float x = NumberOr(nX, 0.0f);
    const float y = NumberOr(nY, 0.0f);
    float sumX = x;
    float sumY = y;
    // The shift runs from the low index to the high one, so each slot is read before it is
    // overwritten. With three slots, [1, 2, 3] becomes [2, 3, 3] here, and storing the new sample
    // 9 in the last slot afterwards gives [2, 3, 9].
    for (int i = 1; i < n; ++i) {
        const AIVariable movedX = table.getAt(xs, N(static_cast<float>(i)));
        const AIVariable movedY = table.getAt(ys, N(static_cast<float>(i)));
        table.setAt(xs, N(static_cast<float>(i - 1)), movedX);
        table.setAt(ys, N(static_cast<float>(i - 1)), movedY);
        sumX += NumberOr(movedX, 0.0f);
        sumY += NumberOr(movedY, 0.0f);
    }
    table.setAt(xs, N(static_cast<float>(n - 1)), N(x));
    table.setAt(ys, N(static_cast<float>(n - 1)), N(y));
    sumX += x;
    sumY += y;
    SetVariable(S("nAxisX"), N(sumX / static_cast<float>(n)));
    SetVariable(S("nAxisY"), N(sumY / static_cast<float>(n)));
}

// Reduces the filtered axes to one code: 0 right, 1 left, 2 up, 3 down, -1 for none. The codes are
// shared with sendStickAction and stored in nDirection, so they must change together.
AIVariable MenuManagerAI::getStickDirection() {
    const float d = NumberOr(GetVariable(S("nStickSpaceThreshold")), 0.0f);
    const float x = NumberOr(GetVariable(S("nAxisX")), 0.0f);
    const float y = NumberOr(GetVariable(S("nAxisY")), 0.0f);
    const float ax = x < 0.0f ? -x : x;
    const float ay = y < 0.0f ? -y : y;
    // The stronger axis decides alone, and the vertical one wins a tie. With a threshold of 0.5,
    // (0.3, -0.6) gives 3 and (0.6, -0.6) also gives 3, while (0.3, 0.5) gives -1 because the
    // threshold itself does not count as a push.
    if (ay >= ax) {
        return N(y < -d ? 3.0f : y > d ? 2.0f : -1.0f);
    }
    return N(x < -d ? 1.0f : x > d ? 0.0f : -1.0f);
}

// Translates a direction code into a menu action and reports it as pad input. The code -1, or a
// value that is not a number, matches no action and sends nothing.
void MenuManagerAI::sendStickAction(const AIVariable& nDirection) {
    if (!GetVariable(S("bEnable")).IsTrue()) {
        return;
    }
    const float direction = NumberOr(nDirection, -1.0f);
    const AIVariable* action = direction == 3.0f   ? &korvaConstants::kMenuActionDown
                               : direction == 2.0f ? &korvaConstants::kMenuActionUp
                               : direction == 1.0f ? &korvaConstants::kMenuActionLeft
                               : direction == 0.0f ? &korvaConstants::kMenuActionRight
                                                   : nullptr;
    if (action != nullptr) {
        ToHUD(GetLinkedUser(), "onReceiveAction", peltoInput::kInputPad, *action);
    }
}

// Reads bEnable and nCurrentPlayer, so callers must store new values of these before calling it.
// The cursor shows while the menu is enabled and the current player uses a pointing input: mouse,
// Kinect, touch or PS Move.
void MenuManagerAI::updateMenuCursorVisibility() {
    const AIVariable enable = GetVariable(S("bEnable"));
    AIVariable visible = enable;
    if (enable.IsTrue()) {
        // Players are numbered from 1 while getPlayerInput takes an index from 0, so player 1 asks
        // for index 0.
        const float player = NumberOr(GetVariable(S("nCurrentPlayer")), 0.0f);
        const AIVariable input = korvaGame::getPlayerInput(N(player - 1.0f))[0];
        visible = B(SameNumber(input, peltoInput::kInputMouse) || SameNumber(input, peltoInput::kInputKinect) ||
                    SameNumber(input, peltoInput::kInputTouch) || SameNumber(input, peltoInput::kInputPSMove));
    }
    user.sendEvent(GetLinkedUser(), S("HUDCursorAI"), S("onSetMenuCursorVisible"), visible);
}

// A permission for all players is checked first and is enough by itself. Otherwise the key joins
// player and action: player 2 with action 5 looks up "2;5", the same form that onAllowMenuAction
// stores.
AIVariable MenuManagerAI::isMenuActionAllowed(const AIVariable& nAction, const AIVariable& nPlayer) {
    const std::string all = Describe(nAction);
    if (hashtable.get(GetVariable(S("htAllowedMenuActionForAllPlayer")), S(all.c_str())).IsTrue()) {
        return B(true);
    }
    const std::string key = Describe(nPlayer) + ";" + Describe(nAction);
    return B(hashtable.get(GetVariable(S("htAllowedMenuActionByPlayer")), S(key.c_str())).IsTrue());
}

// False when either number is missing, so before a current player is set no event passes as the
// main player's.
bool MenuManagerAI::isMainPlayer(const AIVariable& nPlayer) {
    return SameNumber(nPlayer, GetVariable(S("nCurrentPlayer")));
}

// Starts a new push of the stick: the timer returns to zero so that the wait before the first
// repeat is counted from now, and the action goes out at once instead of after that wait.
void MenuManagerAI::restart(const AIVariable& nDirection) {
    SetVariable(S("nCurrentTimeThreshold"), N(0.0f));
    SendStateChange(S("WaitLong1"));
    sendStickAction(nDirection);
}

// One step of the auto-repeat shared by the four states. Holding the stick up from Idle sends the
// action at once, again after about 0.5 s (WaitLong1 to WaitLong2), again after another 0.5 s
// (WaitLong2 to WaitShort), and then about every 0.1 s.
void MenuManagerAI::stickStep(const char* state) {
    const std::string name = state;
    const float time = NumberOr(GetVariable(S("nCurrentTimeThreshold")), 0.0f);
    // For the first 0.05 s after a push the direction is not looked at, so a brief wobble while
    // the stick is still moving does not send a second action. A release in that time is noticed
    // on the first step after it.
    if (name == "WaitLong1" && !(time > 0.05f)) {
        return;
    }
    const AIVariable d = getStickDirection();
    const AIVariable last = GetVariable(S("nDirection"));
    if (SameNumber(d, last)) {
        // In Idle an unchanged direction means nothing new to do. This also covers a stick still
        // held when onAllowInput forces Idle: the kept nDirection still matches, so nothing is
        // sent until the direction changes.
        if (name == "Idle") {
            return;
        }
        // The wait must be exceeded, and time beyond it is not carried over. With frames of 0.04 s
        // the short repeat comes on every third frame, at 0.12 s.
        const float wait = name == "WaitShort" ? 0.1f : 0.5f;
        if (time > wait) {
            // WaitShort is the last stage and stays where it is; the two long stages each move one
            // step on before the action is sent.
            if (name != "WaitShort") {
                SendStateChange(S(name == "WaitLong1" ? "WaitLong2" : "WaitShort"));
            }
            sendStickAction(d);
            SetVariable(S("nCurrentTimeThreshold"), N(0.0f));
        }
        return;
    }
    if (name != "WaitShort") {
        SetVariable(S("nDirection"), d);
    }
    // Letting go ends the repeat without sending anything. Going straight from one direction to
    // another, such as right to left, restarts with an immediate action and the long waits.
    if (SameNumber(d, N(-1.0f))) {
        SendStateChange(S("Idle"));
    } else {
        restart(d);
    }
    if (name == "WaitShort") {
        SetVariable(S("nDirection"), d);
    }
}

// Shared path of key and pad presses: the code is looked up in a map owned by InputEnums, and the
// resulting action goes to the HUD if the player is the current one or has been granted that
// action.
void MenuManagerAI::mappedPress(const AIVariable& nPlayer, const AIVariable& nCode, const char* tableName,
                                const AIVariable& nInput, bool keyboard) {
    const AIVariable u = GetLinkedUser();
    const AIVariable map = user.getAIVariable(u, S("InputEnums"), S(tableName));
    // The maps are searched by text, so a code of 13 is looked up as "13".
    const std::string code = Describe(nCode);
    const AIVariable action = hashtable.get(map, S(code.c_str()));
    if (action.type == AIVariable::kTypeNil) {
        OVXX::log.message(S(keyboard ? "info : [HUD] Key " : "info : [HUD] button "), S("\""), S(code.c_str()), S("\""),
                          S("is not mapped to a menu action."));
    }
    if (isMainPlayer(nPlayer) || isMenuActionAllowed(action, nPlayer).IsTrue()) {
        ToHUD(u, "onReceiveAction", nInput, action);
    } else if (!keyboard) {
        OVXX::log.message(S("info : [HUD] ignored button"), S(code.c_str()), S(" for player "),
                          S(Describe(nPlayer).c_str()));
    }
}

// [SECTION] States

int MenuManagerAI::Idle_onEnter() {
    return 0;
}

int MenuManagerAI::Idle_onLoop() {
    // While the menu is disabled the state and nDirection are frozen, but onEnterFrame keeps
    // adding time. With the stick held through a pause in a waiting state, the next repeat can
    // come on the first step after enabling.
    if (GetVariable(S("bEnable")).IsTrue()) {
        stickStep("Idle");
    }
    return 0;
}

int MenuManagerAI::Idle_onLeave() {
    return 0;
}

int MenuManagerAI::WaitLong1_onEnter() {
    return 0;
}

int MenuManagerAI::WaitLong1_onLoop() {
    // Within this state stickStep first applies its 0.05 s quiet time, then waits for the first
    // repeat.
    if (GetVariable(S("bEnable")).IsTrue()) {
        stickStep("WaitLong1");
    }
    return 0;
}

int MenuManagerAI::WaitLong1_onLeave() {
    return 0;
}

int MenuManagerAI::WaitLong2_onEnter() {
    return 0;
}

int MenuManagerAI::WaitLong2_onLoop() {
    // The second long wait, which separates the first repeat from the fast ones.
    if (GetVariable(S("bEnable")).IsTrue()) {
        stickStep("WaitLong2");
    }
    return 0;
}

int MenuManagerAI::WaitLong2_onLeave() {
    return 0;
}

int MenuManagerAI::WaitShort_onEnter() {
    return 0;
}

int MenuManagerAI::WaitShort_onLoop() {
    // The fast repeat; it lasts until the filtered direction changes or another handler forces
    // Idle.
    if (GetVariable(S("bEnable")).IsTrue()) {
        stickStep("WaitShort");
    }
    return 0;
}

int MenuManagerAI::WaitShort_onLeave() {
    return 0;
}

// [SECTION] Handlers

int MenuManagerAI::onInit(int, const AIVariable*) {
    // Input is enabled from the start, so the handlers that test bEnable work without a prior
    // onEnable. Events that also need the main player still wait for onAllowInput.
    SetVariable(S("bStartPage"), B(true));
    SetVariable(S("bEnable"), B(true));
    return 0;
}

int MenuManagerAI::onStart(int, const AIVariable*) {
    return 0;
}

// (bEnable)
int MenuManagerAI::onEnable(int argumentCount, const AIVariable* arguments) {
    const AIVariable flag = Arg(argumentCount, arguments, 0);
    OVXX::log.message(S("[INPUTS] MenuManagerAI.onEnable ("), S(Describe(flag).c_str()), S(" )"));
    // Stored before updateMenuCursorVisibility runs, because that method reads bEnable back and
    // would otherwise show the cursor for the previous setting.
    SetVariable(S("bEnable"), flag);
    peltoKinect::setAutoDetectMainHand(flag);
    updateMenuCursorVisibility();
    // The hover is stopped for an explicit false. A call without an argument stores nil, which
    // disables the menu for every IsTrue test but does not send onStopHover.
    if (flag.type == AIVariable::kTypeBoolean && !flag.IsTrue()) {
        user.sendEvent(GetLinkedUser(), S("MenuManagerXBox"), S("onStopHover"));
    }
    return 0;
}

// (nPlayer)
int MenuManagerAI::onAllowInput(int argumentCount, const AIVariable* arguments) {
    const AIVariable player = Arg(argumentCount, arguments, 0);
    OVXX::log.message(S("[INPUTS] MenuManagerAI.onAllowInput( "), S(Describe(player).c_str()), S(")"));
    // Hands the menu to one player. The number must be in place before the cursor update, which
    // looks up that player's input type, and InputManager is told the same player so that both
    // models agree.
    SetVariable(S("nCurrentPlayer"), player);
    updateMenuCursorVisibility();
    user.sendEvent(GetLinkedUser(), S("InputManager"), S("onSetMainPlayer"), player);
    // Ends any repeat started by the previous player's stick.
    SendStateChange(S("Idle"));
    return 0;
}

int MenuManagerAI::onEnterFrame(int, const AIVariable*) {
    // The timer runs in every state and also while disabled; restart and each repeat set it back
    // to zero, so in the waiting states it measures the time since the last stick action.
    const float time = NumberOr(GetVariable(S("nCurrentTimeThreshold")), 0.0f);
    SetVariable(S("nCurrentTimeThreshold"), N(time + NumberOr(application.getLastFrameTime(), 0.0f)));
    if (Text(user.getAIState(GetLinkedUser(), S("MenuManagerAI"))) == "Idle") {
        return 0;
    }
    // Outside Idle the newest sample is pushed again each frame. A stick held still may send no
    // move events, and without this the older samples would stay in the windows and the axes would
    // not settle on the held position. In Idle the windows change through events alone.
    filterStickAxes(table.getLast(GetVariable(S("tAxisXUnFiltered"))),
                    table.getLast(GetVariable(S("tAxisYUnFiltered"))));
    return 0;
}

int MenuManagerAI::onEnableKinect(int, const AIVariable*) {
    return 0;
}

// (sTag, bDelay)
int MenuManagerAI::onClickedButton(int argumentCount, const AIVariable* arguments) {
    const AIVariable tag = Arg(argumentCount, arguments, 0);
    const AIVariable u = GetLinkedUser();
    // Tags registered through onAllowMenuButton go straight to the HUD as mouse clicks, with no
    // test of bEnable or of the player. The rest go to InputManager along with their delay flag.
    if (hashtable.contains(GetVariable(S("htAllowedMenuButton")), tag).IsTrue()) {
        user.sendEvent(u, S("HUDManagerAI"), S("onReceiveClickButton"), peltoInput::kInputMouse, tag, B(true));
    } else {
        user.sendEvent(u, S("InputManager"), S("onClickedButton"), tag, Arg(argumentCount, arguments, 1));
    }
    return 0;
}

// (sTag, bEntering)
int MenuManagerAI::onMouseOnButton(int argumentCount, const AIVariable* arguments) {
    const AIVariable tag = Arg(argumentCount, arguments, 0);
    const AIVariable entering = Arg(argumentCount, arguments, 1);
    const AIVariable u = GetLinkedUser();
    // The same split as for clicks, so a button allowed here gets its highlight and its click by
    // the same route.
    if (hashtable.contains(GetVariable(S("htAllowedMenuButton")), tag).IsTrue()) {
        ToHUD(u, entering.IsTrue() ? "onReceiveEnterButton" : "onReceiveLeaveButton", peltoInput::kInputMouse, tag);
    } else {
        user.sendEvent(u, S("InputManager"), S("onMouseOnButton"), tag, entering);
    }
    return 0;
}

namespace {

// Makes a permission present or absent, without counting. Two allows followed by one disallow
// leave the key absent, and repeating either request changes nothing.
void AllowKey(const AIVariable& map, const std::string& key, bool allow) {
    const bool present = hashtable.contains(map, S(key.c_str())).IsTrue();
    if (allow && !present) {
        hashtable.add(map, S(key.c_str()), B(true));
    } else if (!allow && present) {
        hashtable.remove(map, S(key.c_str()));
    }
}

}  // namespace

// (nAction, bAllow, nPlayer)
int MenuManagerAI::onAllowMenuAction(int argumentCount, const AIVariable* arguments) {
    const AIVariable action = Arg(argumentCount, arguments, 0);
    const bool allow = Arg(argumentCount, arguments, 1).IsTrue();
    const AIVariable player = Arg(argumentCount, arguments, 2);
    // Without a player the permission covers everyone. The two tables are independent: if action 4
    // is allowed for all, disallowing it for player 2 removes "2;4" at most, and
    // isMenuActionAllowed still accepts it from that player.
    if (player.type == AIVariable::kTypeNil) {
        AllowKey(GetVariable(S("htAllowedMenuActionForAllPlayer")), Describe(action), allow);
    } else {
        AllowKey(GetVariable(S("htAllowedMenuActionByPlayer")), Describe(player) + ";" + Describe(action), allow);
    }
    return 0;
}

// (sTag, bAllow)
int MenuManagerAI::onAllowMenuButton(int argumentCount, const AIVariable* arguments) {
    // The tag text itself is the key, so clicks must carry exactly the same string to match. A tag
    // that is not a string is stored under the empty key.
    AllowKey(GetVariable(S("htAllowedMenuButton")), Text(Arg(argumentCount, arguments, 0)),
             Arg(argumentCount, arguments, 1).IsTrue());
    return 0;
}

// (nPlayer)
int MenuManagerAI::onDeviceDisconected(int argumentCount, const AIVariable* arguments) {
    // The windows hold the main player's samples, so another player's lost device must not clear
    // them.
    if (!isMainPlayer(Arg(argumentCount, arguments, 0))) {
        return 0;
    }
    // Five zero samples push out everything held in windows of up to five slots. Without this the
    // last deflection would remain, and onEnterFrame would go on feeding it as if the stick were
    // still held.
    for (int i = 0; i < 5; ++i) {
        filterStickAxes(N(0.0f), N(0.0f));
    }
    // nDirection is left as it was; the next enabled Idle step finds the stick centred and stores
    // -1, after which a push in the old direction counts as new.
    SendStateChange(S("Idle"));
    return 0;
}

// (nPlayer, nInput, nAction)
int MenuManagerAI::onPlayerInputAction(int argumentCount, const AIVariable* arguments) {
    if (!GetVariable(S("bEnable")).IsTrue()) {
        return 0;
    }
    const AIVariable player = Arg(argumentCount, arguments, 0);
    const AIVariable input = Arg(argumentCount, arguments, 1);
    const AIVariable action = Arg(argumentCount, arguments, 2);
    OVXX::log.message(S(" MenuManagerAI.onPlayerInputAction "), S(Describe(player).c_str()), S(" "),
                      S(Describe(GetVariable(S("nCurrentPlayer"))).c_str()));
    // Other players get through for the actions granted to them, for example a single action
    // opened to everyone.
    if (!isMainPlayer(player) && !isMenuActionAllowed(action, player).IsTrue()) {
        return 0;
    }
    const AIVariable u = GetLinkedUser();
    // Other inputs pass on unchanged. PS Move needs more work, because its validate action has to
    // become a click on whatever it points at.
    if (!SameNumber(input, peltoInput::kInputPSMove)) {
        ToHUD(u, "onReceiveAction", input, action);
        return 0;
    }
    // The HUD model keeps the pointed button and whether the pointer is still on it, so both are
    // read from there at the moment of the press.
    const AIVariable tag = user.getAIVariable(u, S("HUDManagerAI"), S("sButtonTag"));
    const AIVariable onButton = user.getAIVariable(u, S("HUDManagerAI"), S("bIsOnButton"));
    OVXX::log.message(S("onPlayerInputAction "), S(Describe(player).c_str()), S(", "), S(Describe(input).c_str()),
                      S(", "), S(Describe(action).c_str()), S(". curcomponent: "), S(Describe(tag).c_str()));
    if (SameNumber(action, korvaConstants::kMenuActionValidate)) {
        // Both tests are needed: the tag must name a button and the pointer must be on it. If
        // either fails, the validate action is dropped.
        if (!Text(tag).empty() && onButton.IsTrue()) {
            user.sendEvent(u, S("HUDManagerAI"), S("onReceiveClickButton"), input, tag, B(true));
        }
    } else if (SameNumber(action, korvaConstants::kMenuActionStart)) {
        // Start is forwarded as a pad input carrying the start gesture, not under the PS Move
        // input type.
        ToHUD(u, "onReceiveAction", peltoInput::kInputPad, korvaConstants::kGestureStart);
    } else {
        ToHUD(u, "onReceiveAction", peltoInput::kInputPSMove, action);
    }
    return 0;
}

// (ignored, nAction)
int MenuManagerAI::onPlayerKinectEvent(int argumentCount, const AIVariable* arguments) {
    // The action is the second argument. Neither bEnable nor the player is consulted, so these
    // events reach the HUD even while the menu is disabled.
    ToHUD(GetLinkedUser(), "onReceiveAction", peltoInput::kInputKinect, Arg(argumentCount, arguments, 1));
    return 0;
}

// (nPlayer, nX, nY)
int MenuManagerAI::onPlayerPointerMove(int argumentCount, const AIVariable* arguments) {
    // There is one menu cursor, so it follows the current player's pointer and ignores the others.
    if (GetVariable(S("bEnable")).IsTrue() && isMainPlayer(Arg(argumentCount, arguments, 0))) {
        user.sendEventImmediate(GetLinkedUser(), S("HUDCursorAI"), S("onSetMenuCursorPosition"),
                                Arg(argumentCount, arguments, 1), Arg(argumentCount, arguments, 2));
    }
    return 0;
}

// (nPlayer, sTag, bDelay)
int MenuManagerAI::onPlayerClickedButton(int argumentCount, const AIVariable* arguments) {
    const AIVariable player = Arg(argumentCount, arguments, 0);
    if (!GetVariable(S("bEnable")).IsTrue() || !isMainPlayer(player)) {
        return 0;
    }
    const AIVariable tag = Arg(argumentCount, arguments, 1);
    // The input type is asked for at this moment rather than taken from the event, and index 0
    // stands for player 1.
    const AIVariable input = korvaGame::getPlayerInput(N(NumberOr(player, 0.0f) - 1.0f))[0];
    // A pad chooses buttons through menu actions, so a pointer click reported while the player is
    // on a pad is refused with a warning.
    if (SameNumber(input, peltoInput::kInputPad)) {
        OVXX::log.warning(S("[MenuManagerAI] onPlayerClickedButton with a pad, it's wrong"));
        return 0;
    }
    // A delayed click posts the same event to itself 0.2 s later with the flag cleared, which
    // keeps it from being delayed again. All the checks above run a second time then, so the click
    // is lost if the menu has been disabled or the main player or input has changed meanwhile.
    if (Arg(argumentCount, arguments, 2).IsTrue()) {
        PostEvent(N(0.2f), S("onPlayerClickedButton"), player, tag, B(false));
        return 0;
    }
    user.sendEvent(GetLinkedUser(), S("HUDManagerAI"), S("onReceiveClickButton"), input, tag, B(true));
    return 0;
}

// (nPlayer, sTag, bEntering)
int MenuManagerAI::onPlayerMouseOnButton(int argumentCount, const AIVariable* arguments) {
    if (!GetVariable(S("bEnable")).IsTrue() || !isMainPlayer(Arg(argumentCount, arguments, 0))) {
        return 0;
    }
    const float player = NumberOr(GetVariable(S("nCurrentPlayer")), 0.0f);
    const AIVariable input = korvaGame::getPlayerInput(N(player - 1.0f))[0];
    // Pointer hover must not move the focus while the player is on a pad. Unlike a click, it is
    // ignored without a warning.
    if (SameNumber(input, peltoInput::kInputPad)) {
        return 0;
    }
    ToHUD(GetLinkedUser(), Arg(argumentCount, arguments, 2).IsTrue() ? "onReceiveEnterButton" : "onReceiveLeaveButton",
          input, Arg(argumentCount, arguments, 1));
    return 0;
}

// (nPlayer, nStick, nX, nY)
int MenuManagerAI::onPlayerJoypadStickMove(int argumentCount, const AIVariable* arguments) {
    // Stick 1 does not steer the menu; its samples would mix with those of the other stick in the
    // shared windows.
    if (SameNumber(Arg(argumentCount, arguments, 1), N(1.0f))) {
        return 0;
    }
    // One pair of windows serves one player. bEnable is not tested, so the windows stay up to date
    // while the menu is disabled and hold the current stick position when it is enabled again.
    if (isMainPlayer(Arg(argumentCount, arguments, 0))) {
        filterStickAxes(Arg(argumentCount, arguments, 2), Arg(argumentCount, arguments, 3));
    }
    return 0;
}

// (nPlayer, nKey)
int MenuManagerAI::onPlayerKeyboardKeyDown(int argumentCount, const AIVariable* arguments) {
    // Keys are reported to the HUD as mouse input, so keyboard and mouse count as one input type
    // there.
    if (GetVariable(S("bEnable")).IsTrue()) {
        mappedPress(Arg(argumentCount, arguments, 0), Arg(argumentCount, arguments, 1), "htKeyboardButtonIdByName",
                    peltoInput::kInputMouse, true);
    }
    return 0;
}

// (nPlayer, nButton)
int MenuManagerAI::onPlayerJoypadButtonDown(int argumentCount, const AIVariable* arguments) {
    // Takes the same path as keys but with the pad's own map, and reports the press as pad input.
    if (GetVariable(S("bEnable")).IsTrue()) {
        mappedPress(Arg(argumentCount, arguments, 0), Arg(argumentCount, arguments, 1), "htJoypadButtonIdByName",
                    peltoInput::kInputPad, false);
    }
    return 0;
}

// (nPlayer)
int MenuManagerAI::onPlayerInputTypeHasChanged(int argumentCount, const AIVariable* arguments) {
    const AIVariable player = Arg(argumentCount, arguments, 0);
    if (!GetVariable(S("bEnable")).IsTrue() || !isMainPlayer(player)) {
        return 0;
    }
    // A change from pad to mouse, for instance, has to bring the cursor up, and the reverse has to
    // hide it.
    updateMenuCursorVisibility();
    // Reuses the disconnection handler to empty the stick windows and return to Idle, so a stick
    // left deflected during the change does not keep sending actions. The player is passed on
    // because that handler checks for the main player itself.
    SendEvent(S("onDeviceDisconected"), player);
    return 0;
}

// (sTag)
int MenuManagerAI::onMouseEnteringSelectedComponent(int argumentCount, const AIVariable* arguments) {
    SetVariable(S("sLastEnteredSelectedComponent"), Arg(argumentCount, arguments, 0));
    return 0;
}
