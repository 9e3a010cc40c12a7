// InputManager: input devices, touch sequences and pointer routing.
//
// [SECTION] Tables
// [SECTION] Helpers
// [SECTION] Model handlers
// [SECTION] Player linking
// [SECTION] Touch sequences
// [SECTION] Pointer routing and mouse
// [SECTION] Player slots and listeners
// [SECTION] Device status and input popup
// [SECTION] Motion-sensor feedback
// [SECTION] Pads, keys and motion controller

#include "player/InputManager.h"

#include <cmath>
#include <initializer_list>
#include <string>

#include "EngineCore/OVXX/CompiledModels.h"
#include "ModelHelpers.h"

using OVXX::AIVariable;
using OVXX::application;
using OVXX::B;
using OVXX::hashtable;
using OVXX::input;
using OVXX::N;
using OVXX::S;
using OVXX::table;
using OVXX::user;

namespace {

using namespace model_helpers;

// Stands for no value. It clears tap positions and fills argument places that a call leaves
// unused, and IsSet tells it apart from real values.
constexpr AIVariable kNilValue{};

// Tests for nil alone, so 0 and false count as set. A tap at coordinate 0 is therefore a valid
// position, while a missing one is not.
bool IsSet(const AIVariable& value) {
    return value.type != AIVariable::kTypeNil;
}

// A number argument that is not finite.
bool NonFinite(const AIVariable& value) {
    // Nil, strings and booleans pass as acceptable here, so a caller that needs the argument to be
    // present has to test that separately.
    return value.type == AIVariable::kTypeNumber && !std::isfinite(value.GetNumber());
}

// User 0 receives the events meant for the menu, popup and main models. In-game player events go
// to getUserAt(player) instead, where player counts from 1.
AIVariable User0() {
    return application.getUserAt(N(0.0f));
}

// Reads the session's RunningVariables dictionary on every call and caches nothing, so a change of
// mode is seen by the next event.
bool IsTabletMode() {
    const AIVariable running = peltoSave::getSessionDictionary(S("RunningVariables"));
    return peltoSave::getSessionBool(running, S("bTabletMode")).IsTrue();
}

// Callers usually pair this with korvaGame::isInGame. The two are tested separately, so an event
// arriving when neither holds is generally not forwarded to a menu or player model.
bool IsInMenu() {
    return korvaGame::isInMenu().IsTrue();
}

// Touch gestures reach the engine as four numbered buttons: 0 is a single finger held down, 1 a
// two-finger trail, 2 the single-finger tap, and 3 the three-finger touch. Button 3 is also the
// mouse button that the shake gesture presses.
void Touch(float index, bool down) {
    peltoInput::onTouchEvent(N(index), down ? peltoInput::kInputEventButtonDown : peltoInput::kInputEventButtonUp);
}

// Distances in the tap code are compared squared to avoid a square root, so a threshold has to be
// squared as well before it is compared with them.
float Square(float value) {
    return value * value;
}

// Pointer-type devices, whose menu-button notifications are passed on.
bool IsPointerInput(const AIVariable& type) {
    // A pad or an empty slot (kInputNone) is not listed, so onMouseOnButton and onClickedButton
    // send nothing to the menu for a player on one of those.
    return type == peltoInput::kInputMouse || type == peltoInput::kInputKinect || type == peltoInput::kInputPSMove ||
           type == peltoInput::kInputTouch;
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* InputManager::GetStates() {
    // The list holds just the empty-named entry that closes it: this model has no states of its
    // own and works purely through handlers and variables.
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

// Builds an entry from the handler's own name, so the event name and the method cannot drift
// apart. It is undefined again right after the table.
#define INPUT_HANDLER(name) OVXX_HANDLER_ENTRY(InputManager, name)

const OVXX::HandlerDescriptor* InputManager::GetHandlers() {
    // The entry names are the event names that senders pass as strings, including this model's own
    // SendEvent and PostEvent calls. Renaming a method therefore means changing those strings too,
    // and the compiler will not catch a mismatch. The array is static because the returned pointer
    // outlives the call.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {INPUT_HANDLER(onInit),
                                                            INPUT_HANDLER(onEnable),
                                                            INPUT_HANDLER(onMouseMove),
                                                            INPUT_HANDLER(onJoypadMove),
                                                            INPUT_HANDLER(onMouseWheel),
                                                            INPUT_HANDLER(onEnableKinect),
                                                            INPUT_HANDLER(onShakeUltiEnd),
                                                            INPUT_HANDLER(onClickedButton),
                                                            INPUT_HANDLER(onInputFeedback),
                                                            INPUT_HANDLER(onKeyboardKeyUp),
                                                            INPUT_HANDLER(onMouseButtonUp),
                                                            INPUT_HANDLER(onMouseOnButton),
                                                            INPUT_HANDLER(onSetMainPlayer),
                                                            INPUT_HANDLER(onHidePopupInput),
                                                            INPUT_HANDLER(onJoypadButtonUp),
                                                            INPUT_HANDLER(onJoypadStickMove),
                                                            INPUT_HANDLER(onKeyboardKeyDown),
                                                            INPUT_HANDLER(onMouseButtonDown),
                                                            INPUT_HANDLER(onInputTypeChanged),
                                                            INPUT_HANDLER(onJoypadButtonDown),
                                                            INPUT_HANDLER(onTouchSequenceEnd),
                                                            INPUT_HANDLER(onKinectPointerMove),
                                                            INPUT_HANDLER(onTouchSequenceBegin),
                                                            INPUT_HANDLER(onDeviceStatusChanged),
                                                            INPUT_HANDLER(onSetWaitingForPlayer),
                                                            INPUT_HANDLER(onTouchSequenceChange),
                                                            INPUT_HANDLER(onApplicationWillPause),
                                                            INPUT_HANDLER(onMotionControllerMove),
                                                            INPUT_HANDLER(onApplicationHasResumed),
                                                            INPUT_HANDLER(onUserSignInStatusChanged),
                                                            INPUT_HANDLER(onMotionControllerButtonUp),
                                                            INPUT_HANDLER(onMotionControllerDirection),
                                                            INPUT_HANDLER(onRegisterNewPlayerListener),
                                                            INPUT_HANDLER(onDelayDeviceConnectionPopup),
                                                            INPUT_HANDLER(onMotionControllerButtonDown),
                                                            INPUT_HANDLER(onUnregisterNewPlayerListener),
                                                            INPUT_HANDLER(ondisplayDeviceDisconnectedPopup),
                                                            INPUT_HANDLER(onRegisterDeviceDisconnectedListener),
                                                            INPUT_HANDLER(onSetChangeKinectPlayerOnSignInChange),
                                                            INPUT_HANDLER(onUnregisterDeviceDisconnectedListener),
                                                            {"", nullptr}};
    return kHandlers;
}

#undef INPUT_HANDLER

const OVXX::VariableDescriptor* InputManager::GetVariables() {
    // Names and types of the variables that GetVariable and SetVariable reach by string, so a
    // misspelt name is not a compile error. The tuning values nStartTrailThreshold,
    // nShakeSensibility, nTimeBetweenShake and nNbShakeToTriggerInput are only read by the methods
    // below, never assigned.
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"bEnable", kBoolean},
                                                              {"nShakeX", kNumber},
                                                              {"bHasMouse", kBoolean},
                                                              {"nShakeCount", kNumber},
                                                              {"bVirtualMouse", kBoolean},
                                                              {"tTapsPosition", kTable},
                                                              {"bKinectEnabled", kBoolean},
                                                              {"nLastShakeTime", kNumber},
                                                              {"bFinger1Pressed", kBoolean},
                                                              {"bFinger2Pressed", kBoolean},
                                                              {"bFinger3Pressed", kBoolean},
                                                              {"bTouchPonctDown", kBoolean},
                                                              {"bMouseButton1Down", kBoolean},
                                                              {"bMouseButton2Down", kBoolean},
                                                              {"nMouseButtonsDown", kNumber},
                                                              {"nShakeSensibility", kNumber},
                                                              {"nTimeBetweenShake", kNumber},
                                                              {"nWaitingForPlayer", kNumber},
                                                              {"sCurrentPopupInput", kString},
                                                              {"bUltiShakeTriggered", kBoolean},
                                                              {"bUltiTouchTriggered", kBoolean},
                                                              {"htNewPlayerListener", kHashtable},
                                                              {"tPlayerDisconnected", kTable},
                                                              {"bLastMessageIsForPad", kBoolean},
                                                              {"bWaitForTrailToBegin", kBoolean},
                                                              {"nStartTrailThreshold", kNumber},
                                                              {"bApplicationHasPaused", kBoolean},
                                                              {"tLastAccelerationData", kTable},
                                                              {"tTrailDownTapPosition", kTable},
                                                              {"bEmulateTouchWithMouse", kBoolean},
                                                              {"nNbShakeToTriggerInput", kNumber},
                                                              {"tMacJoypadTriggerState", kTable},
                                                              {"tPCJoypadTriggersState", kTable},
                                                              {"tPointerPositionForTouch", kTable},
                                                              {"tLastDeviceTypeUsedByPlayer", kTable},
                                                              {"bNeedToShowCalibrationPSMove", kBoolean},
                                                              {"htDeviceDisconnectedListener", kHashtable},
                                                              {"bChangeKinectPlayerOnSignInChange", kBoolean},
                                                              {"nShakeSensibilityToTriggerShakeMode", kNumber},
                                                              {"", 0}};
    return kVariables;
}

OVXX_EXPORT_COMPILED_MODEL(InputManager)

// [SECTION] Model handlers

int InputManager::onInit(int, const AIVariable*) {
    SetVariable(S("bHasMouse"), B(false));
    // One entry for each of the two player slots. table.add appends, so running this handler a
    // second time would leave four entries instead of two.
    const AIVariable disconnected = GetVariable(S("tPlayerDisconnected"));
    table.add(disconnected, B(false));
    table.add(disconnected, B(false));
    if (IsTabletMode()) {
        // The shake gesture in onJoypadMove is computed from acceleration values, hence the
        // sensors are switched on here for joypad 0.
        input.enableJoypadMotionSensors(GetLinkedUser(), N(0.0f), B(true));
        // This flag opens onMouseButtonDown and onMouseButtonUp, which return at once without it.
        // They let mouse button 2 stand in for a three-finger touch.
        SetVariable(S("bEmulateTouchWithMouse"), B(true));
        const AIVariable taps = GetVariable(S("tTapsPosition"));
        // Reserves the places x0, y0, x1, y1 that matchTapsToPrevious reads and writes as one
        // range. Nil in the first two tells it that there is no earlier sample to compare with.
        for (int i = 0; i < 4; ++i) {
            table.add(taps, kNilValue);
        }
    }
    return 0;
}

// (bEnable)
int InputManager::onEnable(int argumentCount, const AIVariable* arguments) {
    const AIVariable enable = Arg(argumentCount, arguments, 0);
    OVXX::log.message(S("[INPUTS] InputManager.onEnable("), enable, S(")"));
    SetVariable(S("bEnable"), enable);
    // When input is being switched off the menu manager is told false without asking the game.
    // When it is switched on, the menu manager is enabled only if the game is in a menu at that
    // moment.
    const AIVariable inMenu = enable.IsTrue() ? korvaGame::isInMenu() : B(false);
    user.sendEvent(GetLinkedUser(), S("MenuManagerAI"), S("onEnable"), inMenu);
    return 0;
}

// (nPlayer)
int InputManager::onSetMainPlayer(int argumentCount, const AIVariable* arguments) {
    const AIVariable player = Arg(argumentCount, arguments, 0);
    // Players are numbered 1 and 2 here, so 0 and 3 both end in the warning. The number itself is
    // not stored: updateVirtualMouse reads the menu manager's nCurrentPlayer, which must already
    // be up to date when this event arrives.
    if (player > N(0.0f) && player <= N(2.0f)) {
        updateVirtualMouse();
    } else {
        OVXX::log.warning(S("[INPUTS] Invalid player: "), player);
    }
    return 0;
}

// Decides from the device of the current menu player whether the engine should draw on a virtual
// mouse, which is the case for Kinect and PS Move. It has to run again whenever that player or the
// player's device changes, as linkPlayerToInput does.
void InputManager::updateVirtualMouse() {
    const AIVariable own = GetLinkedUser();
    const AIVariable player = user.getAIVariable(own, S("MenuManagerAI"), S("nCurrentPlayer"));
    bool on = false;
    if (player > N(0.0f)) {
        // nCurrentPlayer counts from 1 and input slots from 0, so player 2 is read from slot 1.
        // Element 0 of the getInput result is the device type. With no current player the virtual
        // mouse stays off.
        const AIVariable type = peltoInput::getInput(player - 1.0f)[0];
        on = type == peltoInput::kInputKinect || type == peltoInput::kInputPSMove;
    }
    OVXX::log.message(S("[INPUTS] virtual mouse enabled : "), B(on));
    // The engine setting and the model's flag are changed together, because dispatchPointerMove
    // relies on the flag to know whether it must place the virtual cursor.
    input.enableVirtualMouse(own, B(on));
    SetVariable(S("bVirtualMouse"), B(on));
}

// (nPlayerIndex, nInputType)
int InputManager::onInputTypeChanged(int argumentCount, const AIVariable* arguments) {
    const AIVariable index = Arg(argumentCount, arguments, 0);
    // The menu manager is the sole receiver of this change, so outside the menus, or with input
    // disabled, there is nobody to tell.
    if (!GetVariable(S("bEnable")).IsTrue() || !IsInMenu()) {
        return 0;
    }
    // An index of -1 means that no player owns the device, and it is dropped like a missing one.
    // Index 0 passes and is reported as player 1.
    if (!IsSet(index) || index <= N(-1.0f)) {
        return 0;
    }
    user.sendEvent(User0(), S("MenuManagerAI"), S("onPlayerInputTypeHasChanged"), index + 1.0f,
                   Arg(argumentCount, arguments, 1));
    return 0;
}

// Pauses the game when the application loses the foreground. The flag makes it happen once per
// interruption: further notifications are ignored until onApplicationHasResumed clears it. The
// event carries 0 where the other senders of onGamePause pass a player or device number.
int InputManager::onApplicationWillPause(int, const AIVariable*) {
    if (!GetVariable(S("bEnable")).IsTrue() || GetVariable(S("bApplicationHasPaused")).IsTrue() ||
        OVXX::system.getClientType() == 2.0f) {
        return 0;
    }
    SetVariable(S("bApplicationHasPaused"), B(true));
    user.sendEvent(User0(), S("MainAI"), S("onGamePause"), N(0.0f));
    return 0;
}

// Just rearms onApplicationWillPause. It does not take the game out of pause, and it runs even
// when input is disabled so that the flag cannot remain set across a resume.
int InputManager::onApplicationHasResumed(int, const AIVariable*) {
    SetVariable(S("bApplicationHasPaused"), B(false));
    return 0;
}

// [SECTION] Player linking

void InputManager::linkPlayerToInput(const AIVariable& nInputIndex, const AIVariable& nInputType) {
    // Gives the device that has just acted to the player being waited for. The touch, Kinect, pad
    // and PS Move handlers call this on ordinary input, so in the common case, with nobody waited
    // for or the device already owned, it must return without side effects.
    const AIVariable waited = GetVariable(S("nWaitingForPlayer"));
    if (nInputType == peltoInput::kInputNone) {
        OVXX::log.error(S("[INPUTS] Cannot link a player to input kInputNone. Something is wrong in your code."));
        return;
    }
    if (waited <= N(0.0f)) {
        return;
    }
    // getPlayerId gives -1 for a device without an owner, so 0 or more means it is taken. Without
    // this test, player 1's next button press would also claim the same pad for player 2.
    if (peltoInput::getPlayerId(nInputType, nInputIndex) >= N(0.0f)) {
        return;
    }
    OVXX::log.message(S("[INPUTS] Linking player "), waited, S(" to input type "), nInputType, S(" and input index "),
                      nInputIndex);

    const AIVariable h0 = User0();
    const AIVariable listeners = GetVariable(S("htNewPlayerListener"));
    // The table is walked by position, and nothing in the loop adds or removes entries, so the
    // size read here stays valid for the whole walk.
    const i32 count = OVXX::ToCount(hashtable.getSize(listeners));
    for (i32 i = 0; i < count; ++i) {
        const AIVariable key = hashtable.getKeyAt(listeners, N(static_cast<float>(i)));
        // The null test matters because building a std::string from a null pointer is undefined
        // behaviour. Unusable keys are skipped and the remaining listeners are still told.
        if (key.type != AIVariable::kTypeString || key.ToString() == nullptr) {
            continue;
        }
        const std::string text = key.ToString();
        // Splits at the first slash, so "A/b/c" means model A and handler b/c. ListenerKey keeps
        // slashes out of model names, which makes the first one the separator.
        const size_t slash = text.find('/');
        if (slash == std::string::npos) {
            continue;
        }
        const std::string model = text.substr(0, slash);
        const std::string handler = text.substr(slash + 1);
        user.sendEvent(h0, S(model.c_str()), S(handler.c_str()), waited, nInputType);
    }
    // New-player listeners are told once: the table is emptied after the walk, and whoever wants
    // to hear of the next player has to register again.
    hashtable.empty(listeners);

    // The slot must be filled and nCurrentPlayer set before updateVirtualMouse runs, since it
    // looks up both to find the device type. Player 2 goes into slot 1.
    peltoInput::setInput(waited - 1.0f, nInputIndex, nInputType);
    user.setAIVariable(h0, S("MenuManagerAI"), S("nCurrentPlayer"), waited);
    updateVirtualMouse();
    // Closes an input popup, such as a request to reconnect a pad, since a device has now
    // answered.
    destroyPopupInput();

    // Outside the start menu the wait ends once player 2 is linked. In the other cases
    // nWaitingForPlayer stays set, so a different free device that acts later replaces the one
    // just linked to that slot.
    if (!user.getAIVariable(h0, S("MainAI"), S("bIsInStartMenu")).IsTrue() && waited == 2.0f) {
        OVXX::log.message(S("[INPUTS] not waiting for player anymore."));
        SetVariable(S("nWaitingForPlayer"), N(0.0f));
    }

    const AIVariable lastTypes = GetVariable(S("tLastDeviceTypeUsedByPlayer"));
    const AIVariable old = table.getAt(lastTypes, waited - 1.0f);
    OVXX::log.message(S("[Input] oldinput 1 et 2 "), table.getAt(lastTypes, N(0.0f)), S(" "),
                      table.getAt(lastTypes, N(1.0f)));
    // The rest deals with a player who comes back with another kind of device. With no earlier
    // type above 0 on record, or with the same type as before, there is nothing to announce.
    if (!(old > N(0.0f)) || old == nInputType) {
        return;
    }
    const AIVariable state = user.getAIState(GetLinkedUser(), S("MainAI"));
    OVXX::log.message(S("[Input] peripherique different ! il faut revenir au menu : "), old, S(" "), nInputType,
                      S(" MainAIState : "), state);
    // The confirm popup is removed with an immediate event before the warning is requested. The
    // HUD action on the OK button is then started for the popup that takes its place.
    const auto showWarning = [&h0] {
        user.sendEventImmediate(h0, S("GenericPopupAI"), S("onDestroyPopup"), korvaConstants::kPopupTypeConfirm);
        user.sendEvent(h0, S("GenericPopupAI"), S("onCreatePopup"), korvaConstants::kPopupTypeOk,
                       S("popup_warning_input_device_changed"), N(0.0f), N(0.0f), S("PauseAI"));
        user.sendEvent(h0, S("HUDManagerAI"), S("onStartHUD"), S("HUDPopupMenu.DummyButtonToOK"), B(true));
    };
    // EndLoading counts as being in the game here. The game is paused before the warning is shown,
    // so play does not go on behind the popup.
    if (korvaGame::isInGame().IsTrue() || state == "EndLoading") {
        user.sendEvent(h0, S("MainAI"), S("onGamePause"), waited, B(true));
        showWarning();
    } else if (state == "Loading" || state == "Reset" || state == "Initialization" ||
               user.getAIVariable(h0, S("MainAI"), S("bReturningToMenu")).IsTrue()) {
        // No popup can be shown sensibly during a load, so MainAI is asked to call
        // onDelayDeviceConnectionPopup when loading ends. That handler then does both the pause
        // and the warning.
        user.sendEvent(h0, S("MainAI"), S("onRegisterEndLoadingListener"), S("InputManager"),
                       S("onDelayDeviceConnectionPopup"));
    } else if (state == "Paused" || state == "GameOver") {
        // The game already stands still in these states, so the warning is enough. In any state
        // not named in these branches nothing is shown.
        showWarning();
    }
}

// [SECTION] Touch sequences

int InputManager::onTouchSequenceBegin(int, const AIVariable*) {
    if (!GetVariable(S("bEnable")).IsTrue()) {
        return 0;
    }
    // Touch is a single device with index 0, so the first touch on the screen is enough to join as
    // the awaited player.
    linkPlayerToInput(N(0.0f), peltoInput::kInputTouch);
    // onTouchSequenceChange takes these flags as the previous finger state. A finger flag left
    // over from an earlier sequence would make the first touch look like a continued one, and the
    // press of buttons 0 and 2 would not be sent.
    for (const char* flag : {"bFinger1Pressed", "bFinger2Pressed", "bFinger3Pressed", "bTouchPonctDown",
                             "bUltiTouchTriggered", "bWaitForTrailToBegin"}) {
        SetVariable(S(flag), B(false));
    }
    return 0;
}

// (nTaps0, nX0, nY0, nTaps1, nX1, nY1, nTaps2, nX2, nY2, ...)
int InputManager::onTouchSequenceChange(int argumentCount, const AIVariable* arguments) {
    // Once three fingers have triggered the special touch, further changes are ignored until the
    // sequence ends. Lifting one of the three fingers therefore does not start a drag or a tap.
    if (!GetVariable(S("bEnable")).IsTrue() || GetVariable(S("bUltiTouchTriggered")).IsTrue()) {
        return 0;
    }
    // Three groups of three values: finger k has its tap count at 3k and its position at 3k+1 and
    // 3k+2, so the second finger's position is a[4], a[5].
    AIVariable a[9];
    for (int i = 0; i < 9; ++i) {
        a[i] = Arg(argumentCount, arguments, i);
        // One bad value drops the whole change. The check runs before any flag or position is
        // stored, so the previous state stays consistent for the next event.
        if (NonFinite(a[i])) {
            OVXX::log.warning(S("[INPUTS] InputManager.onTouchSequenceChange: non-finite value dropped"));
            return 0;
        }
    }
    bool f[3];
    int down = 0;
    for (int k = 0; k < 3; ++k) {
        // A finger is down when its tap count is present and above 0. The total is taken before
        // the fingers are renumbered below.
        f[k] = IsSet(a[3 * k]) && a[3 * k] > N(0.0f);
        down += f[k] ? 1 : 0;
    }
    Taps taps{a[1], a[2], a[4], a[5]};
    // Moves the remaining fingers forward when the first one was lifted. With the second and third
    // down, f goes from {no, yes, yes} to {yes, yes, no}, and the taps become a[4], a[5] and a[7],
    // a[8].
    if (!f[0] && (f[1] || f[2])) {
        f[0] = true;
        f[1] = f[1] && f[2];
        f[2] = false;
        taps.x0 = taps.x1;
        taps.y0 = taps.y1;
        taps.x1 = kNilValue;
        taps.y1 = kNilValue;
        if (f[1]) {
            taps.x1 = a[7];
            taps.y1 = a[8];
        }
    }
    if (down < 3) {
        // The order of the taps is settled before the gesture logic sees them. The previous finger
        // flags are read from the variables at this point, which is why the new ones are stored
        // only at the end of the method.
        taps = matchTapsToPrevious(down, taps);
        updateTouchState(f[0], f[1], GetVariable(S("bFinger1Pressed")).IsTrue(),
                         GetVariable(S("bFinger2Pressed")).IsTrue(), taps);
    } else {
        // Releases whatever the first fingers may have pressed before button 3 goes down, so the
        // three-finger touch does not begin with a drag or tap still held. The flag then blocks
        // further changes, and tells onTouchSequenceEnd which button to release.
        Touch(0.0f, false);
        Touch(1.0f, false);
        Touch(2.0f, false);
        Touch(3.0f, true);
        SetVariable(S("bUltiTouchTriggered"), B(true));
    }
    // Must come after updateTouchState, which compares the current fingers with the previous ones.
    // These values become the previous ones of the next change.
    SetVariable(S("bFinger1Pressed"), B(f[0]));
    SetVariable(S("bFinger2Pressed"), B(f[1]));
    SetVariable(S("bFinger3Pressed"), B(f[2]));
    return 0;
}

// Releases what the sequence left pressed. After a three-finger touch that is button 3; otherwise
// the gesture logic runs once more with no finger down, and its leftovers are released by hand.
int InputManager::onTouchSequenceEnd(int, const AIVariable*) {
    if (!GetVariable(S("bEnable")).IsTrue()) {
        return 0;
    }
    if (GetVariable(S("bUltiTouchTriggered")).IsTrue()) {
        Touch(3.0f, false);
    } else {
        // Both current flags are false and the taps are empty, so the pointer is not moved. The
        // previous flags alone decide which releases are sent.
        updateTouchState(false, false, GetVariable(S("bFinger1Pressed")).IsTrue(),
                         GetVariable(S("bFinger2Pressed")).IsTrue(), Taps{});
        // Nothing stays held into the next sequence: a held button would
        // turn the next pointer jump into a drag.
        Touch(0.0f, false);
        // Covers a tap that a second finger joined. Button 2 went down with the first finger, but
        // with both previous flags set updateTouchState does not release it, so it would still be
        // held here.
        if (GetVariable(S("bTouchPonctDown")).IsTrue()) {
            Touch(2.0f, false);
            SetVariable(S("bTouchPonctDown"), B(false));
        }
    }
    // Leaves the flags ready for a new sequence. This has to follow the releases above, which
    // depend on the old values.
    for (const char* flag :
         {"bFinger1Pressed", "bFinger2Pressed", "bFinger3Pressed", "bUltiTouchTriggered", "bWaitForTrailToBegin"}) {
        SetVariable(S(flag), B(false));
    }
    return 0;
}

// Keeps tap 1 and tap 2 attached to the same fingers between two changes, since the device may
// report them in the opposite order. Returns the taps in the matched order and remembers them for
// the next call.
InputManager::Taps InputManager::matchTapsToPrevious(int nCount, Taps taps) {
    const AIVariable stored = GetVariable(S("tTapsPosition"));
    // Only two fingers can be mistaken for each other. With one finger or none, the positions are
    // just stored.
    if (nCount == 2) {
        const auto previous = table.getRangeAt(stored, N(0.0f), N(4.0f));
        const AIVariable& px0 = previous[0];
        const AIVariable& py0 = previous[1];
        // Nil here means that nothing has been stored yet, so the reported order is kept.
        if (IsSet(px0) && IsSet(py0)) {
            const float x0 = taps.x0.ToNumber();
            const float y0 = taps.y0.ToNumber();
            const float x1 = taps.x1.ToNumber();
            const float y1 = taps.y1.ToNumber();
            const float ox0 = px0.ToNumber();
            const float oy0 = py0.ToNumber();
            const float ox1 = previous[2].ToNumber();
            const float oy1 = previous[3].ToNumber();
            // In each name the first digit is the new tap and the second the old one, so d10 is
            // the squared distance from new tap 2 to old tap 1.
            const float d00 = Square(x0 - ox0) + Square(y0 - oy0);
            const float d10 = Square(x1 - ox0) + Square(y1 - oy0);
            const float d01 = Square(x0 - ox1) + Square(y0 - oy1);
            const float d11 = Square(x1 - ox1) + Square(y1 - oy1);
            // Compares the total movement of both pairings. With old taps (0,0) and (10,0) and new
            // taps (9,0) and (1,0), the reported order costs 81 + 81 = 162 and the crossed one 1 +
            // 1 = 2, so the taps are swapped. A tie keeps the reported order.
            if (d10 + d01 < d00 + d11) {
                OVXX::log.warning(S("[INPUT] Swap Tap 1 and Tap 2 "));
                taps = Taps{taps.x1, taps.y1, taps.x0, taps.y0};
            }
        }
    }
    // Stores the order after matching, not the reported one. Otherwise the next change would be
    // compared with the unswapped taps and the correction would be lost.
    table.setRangeAt(stored, N(0.0f), taps.x0, taps.y0, taps.x1, taps.y1);
    return taps;
}

// Turns the finger state now (b1, b2) and before (p1, p2) into button events. The edges are worked
// out first, then the pointer is moved, and the buttons are sent last. Going from two fingers to
// one releases nothing: a trail stays held until both are up.
void InputManager::updateTouchState(bool b1, bool b2, bool p1, bool p2, Taps taps) {
    // The first finger landing on its own presses button 0, with pressPonct below pressing button
    // 2 on the same landing.
    const bool press0 = b1 && !b2 && !p1 && !p2;
    // When a second finger joins, the single-finger hold ends, so button 0 is released and the
    // pointer is free to follow the other finger.
    const bool release0 = b1 && b2 && p1 && !p2;
    bool press1 = b1 && b2 && !p2;

    // A second finger landing does not press button 1 yet. The positions of both fingers are
    // recorded, and the press waits until one of them has moved far enough to show which finger
    // draws the trail.
    if (press1) {
        SetVariable(S("bWaitForTrailToBegin"), B(true));
        table.setRangeAt(GetVariable(S("tTrailDownTapPosition")), N(0.0f), taps.x0, taps.y0, taps.x1, taps.y1);
        press1 = false;
    }
    // A trail needs both fingers down: at the end of a sequence (no
    // positions) nothing is measured.
    if (b1 && b2 && GetVariable(S("bWaitForTrailToBegin")).IsTrue()) {
        const auto down = table.getRangeAt(GetVariable(S("tTrailDownTapPosition")), N(0.0f), N(4.0f));
        // The distance has to exceed the threshold, not just reach it. With a threshold of 5, a
        // movement of (3,4) gives 25 against 25 and keeps waiting, while (3,5) gives 34 and starts
        // the trail.
        const float threshold = GetVariable(S("nStartTrailThreshold")).ToNumber();
        const float t2 = threshold * threshold;
        const float d0 =
            Square(down[0].ToNumber() - taps.x0.ToNumber()) + Square(down[1].ToNumber() - taps.y0.ToNumber());
        const float d1 =
            Square(down[2].ToNumber() - taps.x1.ToNumber()) + Square(down[3].ToNumber() - taps.y1.ToNumber());
        bool m0 = d0 > t2;
        bool m1 = d1 > t2;
        // If both fingers passed the threshold within the same change, the one that moved farther
        // is taken as the trail finger. On equal distances it is the second.
        if (m0 && m1) {
            m0 = d0 > d1;
            m1 = !m0;
        }
        // The code below follows tap 2 while two fingers are down, so the moving finger has to
        // become tap 2. The stored positions are swapped as well, or matchTapsToPrevious would
        // undo the exchange at the next change.
        if (m0) {
            OVXX::log.warning(S("[INPUT] Swap Tap 1 and Tap 2 (trail detected on tap 1)"));
            taps = Taps{taps.x1, taps.y1, taps.x0, taps.y0};
            table.setRangeAt(GetVariable(S("tTapsPosition")), N(0.0f), taps.x0, taps.y0, taps.x1, taps.y1);
        }
        // Button 1 is pressed in the change that detects the movement, and the wait ends with it.
        // Without enough movement the wait goes on, still measured from the landing positions.
        press1 = m0 || m1;
        SetVariable(S("bWaitForTrailToBegin"), B(!press1));
    }

    const bool ponctDown = GetVariable(S("bTouchPonctDown")).IsTrue();
    // Sent when all fingers are up, even if no trail ever started. In that case the release
    // reaches the engine without a press before it.
    const bool release1 = !b1 && !b2 && p1;
    const bool pressPonct = !ponctDown && b1 && !b2 && !p1 && !p2;
    // A tap ends here only if a single finger was down before. With two, the release is left to
    // onTouchSequenceEnd.
    const bool releasePonct = ponctDown && !b1 && !b2 && p1 && !p2;

    AIVariable px = kNilValue;
    AIVariable py = kNilValue;
    // With two fingers the pointer follows tap 2, the trail finger; with one it follows tap 1.
    // With none, px and py stay nil and the pointer keeps its last place.
    if (b2) {
        px = taps.x1;
        py = taps.y1;
    } else if (b1) {
        px = taps.x0;
        py = taps.y0;
    }
    if (IsSet(px) && IsSet(py)) {
        // The pointer is moved before any button event below, so a press takes effect under the
        // finger and not where the previous touch ended. The menu or player model and the engine's
        // own input are both told.
        dispatchPointerMove(peltoInput::kInputTouch, N(0.0f), px, py);
        peltoInput::onPointerMoveEvent(px, py);
        table.setRangeAt(GetVariable(S("tPointerPositionForTouch")), N(0.0f), px, py);
    }

    if (press0) {
        Touch(0.0f, true);
    }
    if (release0) {
        Touch(0.0f, false);
    }
    if (press1) {
        Touch(1.0f, true);
    }
    if (release1) {
        Touch(1.0f, false);
        // A second finger that never moved far enough leaves the wait flag set. It is cleared here
        // along with the release of button 1.
        SetVariable(S("bWaitForTrailToBegin"), B(false));
    }
    if (pressPonct) {
        Touch(2.0f, true);
        SetVariable(S("bTouchPonctDown"), B(true));
        // The touch effect is for menus only. px and py are the tapping finger's position, because
        // pressPonct requires exactly one finger down.
        if (IsInMenu()) {
            user.sendEventImmediate(GetLinkedUser(), S("TouchFXManagerAI"), S("onTouchFX"), px, py);
        }
    }
    if (releasePonct) {
        Touch(2.0f, false);
        SetVariable(S("bTouchPonctDown"), B(false));
    }
}

// Second half of the shake gesture: onJoypadMove presses button 3 and posts this event with a
// delay of 0.1 to release it. Until the flag is cleared here, further acceleration samples are
// ignored.
int InputManager::onShakeUltiEnd(int, const AIVariable*) {
    SetVariable(S("bUltiShakeTriggered"), B(false));
    peltoInput::onMouseButtonEvent(N(3.0f), peltoInput::kInputEventButtonUp);
    return 0;
}

// [SECTION] Pointer routing and mouse

void InputManager::dispatchPointerMove(const AIVariable& nInputType, const AIVariable& nInputIndex,
                                       const AIVariable& nX, const AIVariable& nY) {
    if (!GetVariable(S("bEnable")).IsTrue()) {
        return;
    }
    const AIVariable h0 = User0();
    // Kinect moves are looked up under index -1, whichever index the event reported. The other
    // devices use their own index.
    const AIVariable index = nInputType == peltoInput::kInputKinect ? N(-1.0f) : nInputIndex;
    // An unowned device gives -1 and so becomes player 0, which is rejected below. Slot 0 becomes
    // player 1.
    const AIVariable player = peltoInput::getPlayerId(nInputType, index) + 1.0f;
    // The virtual cursor belongs to the player who currently controls the menus. Another player's
    // pointer moves do not displace it.
    if (GetVariable(S("bVirtualMouse")).IsTrue() &&
        player == user.getAIVariable(h0, S("MenuManagerAI"), S("nCurrentPlayer"))) {
        input.setVirtualMousePosition(h0, nX, nY);
    }
    if (!(player > N(0.0f))) {
        return;
    }
    // In tablet mode the menu manager receives no pointer moves from here. In the game the move
    // goes to the user whose index is the player number, so player 1's PlayerAI runs on user 1.
    if (IsInMenu() && !IsTabletMode()) {
        user.sendEvent(h0, S("MenuManagerAI"), S("onPlayerPointerMove"), player, nX, nY, nInputType);
    } else if (korvaGame::isInGame().IsTrue()) {
        user.sendEvent(application.getUserAt(player), S("PlayerAI"), S("onPlayerPointerMove"), player, nX, nY);
    }
}

// (nInputIndex, nX, nY)
int InputManager::onKinectPointerMove(int argumentCount, const AIVariable* arguments) {
    // The flag follows onEnableKinect, which onInputFeedback also triggers, so pointer moves stop
    // while the player's skeleton is lost.
    if (!GetVariable(S("bKinectEnabled")).IsTrue()) {
        return 0;
    }
    const AIVariable x = Arg(argumentCount, arguments, 1);
    const AIVariable y = Arg(argumentCount, arguments, 2);
    // Checked before linking, so a bad sample neither moves a pointer nor claims the Kinect for
    // the awaited player.
    if (NonFinite(x) || NonFinite(y)) {
        OVXX::log.warning(S("[INPUTS] InputManager.onKinectPointerMove: non-finite value dropped"));
        return 0;
    }
    // Linking comes first so that the very move that makes a player join already has an owner when
    // it is dispatched.
    linkPlayerToInput(Arg(argumentCount, arguments, 0), peltoInput::kInputKinect);
    dispatchPointerMove(peltoInput::kInputKinect, Arg(argumentCount, arguments, 0), x, y);
    return 0;
}

// (nInputIndex, nX, nY)
int InputManager::onMotionControllerMove(int argumentCount, const AIVariable* arguments) {
    const AIVariable x = Arg(argumentCount, arguments, 1);
    const AIVariable y = Arg(argumentCount, arguments, 2);
    if (NonFinite(x) || NonFinite(y)) {
        OVXX::log.warning(S("[INPUTS] InputManager.onMotionControllerMove: non-finite value dropped"));
        return 0;
    }
    // Moving a PS Move does not link it to a player. That needs a button press, in
    // onMotionControllerButtonDown, and moves of an unowned controller reach no menu or player
    // model.
    dispatchPointerMove(peltoInput::kInputPSMove, Arg(argumentCount, arguments, 0), x, y);
    return 0;
}

// Mouse movement needs no work in this model. The method exists because the handler table lists
// it.
int InputManager::onMouseMove(int, const AIVariable*) {
    return 0;
}

// (nButton, nX, nY)
int InputManager::onMouseButtonDown(int argumentCount, const AIVariable* arguments) {
    // The flag is set by onInit in tablet mode. Without it both mouse button handlers do nothing.
    if (!GetVariable(S("bEmulateTouchWithMouse")).IsTrue()) {
        return 0;
    }
    if (Arg(argumentCount, arguments, 0) == 2.0f) {
        // Plays a whole three-finger touch through the normal handlers. Each group has a tap count
        // of 1, so three fingers count as down and button 3 is pressed. The zero positions do not
        // matter, because that branch does not move the pointer.
        SendEvent(S("onTouchSequenceBegin"));
        SendEvent(S("onTouchSequenceChange"), N(1.0f), N(0.0f), N(0.0f), N(1.0f), N(0.0f), N(0.0f), N(1.0f), N(0.0f),
                  N(0.0f));
        return 0;
    }
    // Buttons other than 2 are merely counted. onMouseButtonUp takes the same step back, so each
    // press needs its release for the count to return to where it began.
    SetVariable(S("nMouseButtonsDown"), GetVariable(S("nMouseButtonsDown")) + 1.0f);
    return 0;
}

// (nButton, nX, nY)
int InputManager::onMouseButtonUp(int argumentCount, const AIVariable* arguments) {
    if (!GetVariable(S("bEmulateTouchWithMouse")).IsTrue()) {
        return 0;
    }
    if (Arg(argumentCount, arguments, 0) == 2.0f) {
        // Ends the emulated touch begun by the press of the same button, which releases button 3
        // through onTouchSequenceEnd.
        SendEvent(S("onTouchSequenceEnd"));
        return 0;
    }
    SetVariable(S("nMouseButtonsDown"), GetVariable(S("nMouseButtonsDown")) - 1.0f);
    return 0;
}

// (nDelta)
int InputManager::onMouseWheel(int argumentCount, const AIVariable* arguments) {
    const AIVariable delta = Arg(argumentCount, arguments, 0);
    if (NonFinite(delta)) {
        OVXX::log.warning(S("[INPUTS] InputManager.onMouseWheel: non-finite value dropped"));
        return 0;
    }
    // The wheel is passed straight to the input layer without a player lookup, as it is not tied
    // to a slot.
    peltoInput::onMouseWheelEvent(delta);
    return 0;
}

// (sButton, bEnter)
int InputManager::onMouseOnButton(int argumentCount, const AIVariable* arguments) {
    if (!GetVariable(S("bEnable")).IsTrue() || !IsInMenu()) {
        return 0;
    }
    const AIVariable h0 = User0();
    const AIVariable player = user.getAIVariable(h0, S("MenuManagerAI"), S("nCurrentPlayer"));
    // With no current menu player there is no slot to look up: player 0 would ask for slot -1.
    if (!(player > N(0.0f))) {
        return 0;
    }
    // A player who navigates with a pad should not have the selection changed by a pointer resting
    // on a button, so the device of the current player decides.
    if (IsPointerInput(peltoInput::getInput(player - 1.0f)[0])) {
        user.sendEvent(h0, S("MenuManagerAI"), S("onPlayerMouseOnButton"), player, Arg(argumentCount, arguments, 0),
                       Arg(argumentCount, arguments, 1));
    }
    return 0;
}

// (sButton, second value)
int InputManager::onClickedButton(int argumentCount, const AIVariable* arguments) {
    const AIVariable button = Arg(argumentCount, arguments, 0);
    const AIVariable value = Arg(argumentCount, arguments, 1);
    // Logged before the tests below, so clicks that are then ignored can still be found in the
    // log.
    OVXX::log.message(S("[INPUTS] InputManager.onClickedButton ( "), button, S(", "), value, S(")"));
    if (!GetVariable(S("bEnable")).IsTrue() || !IsInMenu()) {
        return 0;
    }
    const AIVariable h0 = User0();
    const AIVariable player = user.getAIVariable(h0, S("MenuManagerAI"), S("nCurrentPlayer"));
    if (!(player > N(0.0f))) {
        return 0;
    }
    const AIVariable type = peltoInput::getInput(player - 1.0f)[0];
    OVXX::log.message(S("InputType = "), type);
    // The click is credited to the current menu player, and only if that player uses a pointer
    // device. The second value is handed on unchanged.
    if (IsPointerInput(type)) {
        user.sendEvent(h0, S("MenuManagerAI"), S("onPlayerClickedButton"), player, button, value);
    }
    return 0;
}

// [SECTION] Player slots and listeners

namespace {

// Limit for each listener table separately. RegisterListener refuses an entry beyond it, which
// also bounds the work done per notification.
constexpr i32 kMaxListeners = 16;
// Highest joypad index accepted, so there are 16 pads at most. It also bounds the trigger table,
// which holds three entries per pad: at most 48.
constexpr float kMaxJoypad = 15.0f;

// Drops an event whose device numbers are not finite, with a warning.
bool DroppedNonFinite(const char* handler, std::initializer_list<AIVariable> values) {
    // Stops at the first bad value, so a call logs at most one warning. Nil values pass, and
    // optional arguments can therefore be listed too.
    for (const AIVariable& value : values) {
        if (NonFinite(value)) {
            OVXX::log.warning(S("[INPUTS] InputManager."), S(handler), S(": non-finite value dropped"));
            return true;
        }
    }
    return false;
}

// A number argument, 0 when it is not finite.
AIVariable FiniteOrZero(const AIVariable& value) {
    // Nil comes back as nil, not as 0. Axis values use this instead of dropping the event, so one
    // bad axis does not lose the other.
    return NonFinite(value) ? N(0.0f) : value;
}

// Anything that is not a usable string becomes empty text, which the callers treat as invalid. The
// null test has to come before the conversion to std::string.
std::string TextOf(const AIVariable& value) {
    return value.type == AIVariable::kTypeString && value.ToString() != nullptr ? value.ToString() : "";
}

// Sends (a, b) to every listener of the table, keys "model/handler".
void TellListeners(const AIVariable& listeners, const AIVariable& a, const AIVariable& b) {
    // Unlike the walk in linkPlayerToInput this leaves the table as it is, so device listeners
    // stay registered until they unregister.
    const AIVariable h0 = User0();
    const i32 count = OVXX::ToCount(hashtable.getSize(listeners));
    for (i32 i = 0; i < count; ++i) {
        const std::string text = TextOf(hashtable.getKeyAt(listeners, N(static_cast<float>(i))));
        const size_t slash = text.find('/');
        // Also catches keys that were not strings, since TextOf turns those into empty text
        // without a slash.
        if (slash == std::string::npos) {
            continue;
        }
        const std::string model = text.substr(0, slash);
        const std::string handler = text.substr(slash + 1);
        user.sendEvent(h0, S(model.c_str()), S(handler.c_str()), a, b);
    }
}

// The listener key "model/handler"; empty (with a warning) when a name is
// empty or the model name holds the separator.
std::string ListenerKey(const AIVariable& sModel, const AIVariable& sHandler) {
    const std::string model = TextOf(sModel);
    const std::string handler = TextOf(sHandler);
    // A slash in the model name would make keys ambiguous: ("A/b", "c") and ("A", "b/c") would
    // both give "A/b/c" and be split into model A. A slash in the handler name is harmless because
    // the first one separates.
    if (model.empty() || handler.empty() || model.find('/') != std::string::npos) {
        OVXX::log.warning(S("[Input] refused listener name : "), sModel, S(", "), sHandler);
        return "";
    }
    return model + "/" + handler;
}

// The table is used as a set, with the key carrying the information and the value just true. The
// text is the log line of the table concerned.
void RegisterListener(const AIVariable& listeners, const AIVariable& sModel, const AIVariable& sHandler,
                      const char* addText) {
    OVXX::log.message(S(addText), sModel, S(", "), sHandler);
    const std::string key = ListenerKey(sModel, sHandler);
    // Registering the same pair twice has no effect, so a listener is not told twice. This is
    // tested before the size, so repeating a registration in a full table gives no warning.
    if (key.empty() || hashtable.contains(listeners, S(key.c_str())).IsTrue()) {
        return;
    }
    if (OVXX::ToCount(hashtable.getSize(listeners)) >= kMaxListeners) {
        OVXX::log.warning(S("[Input] listener table full, refused : "), sModel, S(", "), sHandler);
        return;
    }
    hashtable.add(listeners, S(key.c_str()), B(true));
}

// Removing a pair that is not registered is harmless and leaves a warning. Names that ListenerKey
// refuses end earlier, with its own warning.
void UnregisterListener(const AIVariable& listeners, const AIVariable& sModel, const AIVariable& sHandler,
                        const char* removeText, const char* missingText) {
    const std::string key = ListenerKey(sModel, sHandler);
    if (key.empty()) {
        return;
    }
    if (hashtable.contains(listeners, S(key.c_str())).IsTrue()) {
        OVXX::log.message(S(removeText), sModel, S(", "), sHandler);
        hashtable.remove(listeners, S(key.c_str()));
    } else {
        OVXX::log.warning(S(missingText), sModel, S(", "), sHandler);
    }
}

// Uses 1 when the constant does not hold a number, so the sign-in handler compares the status with
// a number in either case.
AIVariable SignedOutStatus() {
    const AIVariable status = peltoUser::kUserSignInStatusSignedOut;
    return status.type == AIVariable::kTypeNumber ? status : N(1.0f);
}

// Takes a slot counted from 0, so player 1 is slot 0. An empty slot gives kInputNone.
AIVariable InputTypeOf(float playerIndex) {
    return peltoInput::getInput(N(playerIndex))[0];
}

}  // namespace

// (nPlayer)
int InputManager::onSetWaitingForPlayer(int argumentCount, const AIVariable* arguments) {
    const AIVariable player = Arg(argumentCount, arguments, 0);
    // Anything but a finite number is stored as 0, which linkPlayerToInput reads as nobody being
    // waited for.
    const bool number = player.type == AIVariable::kTypeNumber && !NonFinite(player);
    SetVariable(S("nWaitingForPlayer"), number ? player : N(0.0f));
    if (player == 1.0f) {
        OVXX::log.message(S("[INPUTS] Waiting for player 1 and reseting inputs."));
        // Waiting for player 1 starts over: both slots lose their device, so every device counts
        // as free and can join again. Waiting for player 2 leaves the slots alone, since player 1
        // must keep the device already in use.
        peltoInput::setInput(N(0.0f), N(-1.0f), peltoInput::kInputNone);
        peltoInput::setInput(N(1.0f), N(-1.0f), peltoInput::kInputNone);
    } else if (player == 2.0f) {
        OVXX::log.message(S("[INPUTS] Waiting for player 2, will not reset inputs."));
    } else {
        OVXX::log.message(S("[INPUTS] not waiting for player anymore("), player, S(")"));
    }
    return 0;
}

// (nInputIndex, nStatus)
int InputManager::onUserSignInStatusChanged(int argumentCount, const AIVariable* arguments) {
    const AIVariable index = Arg(argumentCount, arguments, 0);
    const AIVariable status = Arg(argumentCount, arguments, 1);
    OVXX::log.message(S("[INPUTS] InputManager.onUserSignInStatusChanged ( "), index, S(", "), status, S(")"));
    // Sign-outs are ignored here. The remaining status values all lead to the same handling,
    // whatever they are.
    if (status == SignedOutStatus() || DroppedNonFinite("onUserSignInStatusChanged", {index})) {
        return 0;
    }
    // When the option is set and slot 0 is on Kinect, the slot follows the index that has just
    // signed in.
    if (GetVariable(S("bChangeKinectPlayerOnSignInChange")).IsTrue() && InputTypeOf(0.0f) == peltoInput::kInputKinect) {
        peltoInput::setInput(N(0.0f), index, peltoInput::kInputKinect);
    }
    const AIVariable waited = GetVariable(S("nWaitingForPlayer"));
    // From here on only a wait for player 2 matters. A wait for player 1 is settled by the first
    // device that acts.
    if (!(waited > N(1.0f))) {
        return 0;
    }
    const AIVariable type = peltoInput::getInput(waited - 1.0f)[0];
    const AIVariable id = peltoInput::getPlayerId(type, index);
    // The id counts from 0, with -1 for no owner. When waiting for player 2, -1 links the index
    // now, 1 means it is already player 2's, and 0 means it is player 1's and the wait goes on.
    if (id + 1.0f == 0.0f) {
        linkPlayerToInput(index, type);
        // linkPlayerToInput keeps the wait going in the start menu, so it is ended explicitly
        // here. This must follow the call, which reads the same variable to know whom to link.
        SetVariable(S("nWaitingForPlayer"), N(0.0f));
        OVXX::log.message(S("[HUD] not waiting for player anymore!"));
    } else if (id + 1.0f == waited) {
        SetVariable(S("nWaitingForPlayer"), N(0.0f));
        OVXX::log.message(S("[HUD] not waiting for player anymore!"));
    }
    return 0;
}

// (bChange)
int InputManager::onSetChangeKinectPlayerOnSignInChange(int argumentCount, const AIVariable* arguments) {
    // Stores a real boolean whatever was passed, so a missing argument switches the option off.
    SetVariable(S("bChangeKinectPlayerOnSignInChange"), B(Arg(argumentCount, arguments, 0).IsTrue()));
    return 0;
}

// (bEnable)
int InputManager::onEnableKinect(int argumentCount, const AIVariable* arguments) {
    const bool enable = Arg(argumentCount, arguments, 0).IsTrue();
    SetVariable(S("bKinectEnabled"), B(enable));
    // With the flag off no more Kinect pointer moves are dispatched, so a hover in progress would
    // get no further updates. The menu is told to stop it.
    if (!enable) {
        user.sendEvent(GetLinkedUser(), S("MenuManagerXBox"), S("onStopHover"));
    }
    return 0;
}

// (sModel, sHandler)
int InputManager::onRegisterNewPlayerListener(int argumentCount, const AIVariable* arguments) {
    // An entry lasts until the next player is linked, because linkPlayerToInput empties this table
    // after telling the listeners.
    RegisterListener(GetVariable(S("htNewPlayerListener")), Arg(argumentCount, arguments, 0),
                     Arg(argumentCount, arguments, 1), "[Input] adding a new player listener : ");
    return 0;
}

// (sModel, sHandler)
int InputManager::onUnregisterNewPlayerListener(int argumentCount, const AIVariable* arguments) {
    UnregisterListener(
        GetVariable(S("htNewPlayerListener")), Arg(argumentCount, arguments, 0), Arg(argumentCount, arguments, 1),
        "[Input] removing a new player listener : ", "[Input] trying to remove a non existing new player listener : ");
    return 0;
}

// (sModel, sHandler)
int InputManager::onRegisterDeviceDisconnectedListener(int argumentCount, const AIVariable* arguments) {
    // Listeners here are called with the player number, counted from 1, and the device type. They
    // stay registered after a notification.
    RegisterListener(GetVariable(S("htDeviceDisconnectedListener")), Arg(argumentCount, arguments, 0),
                     Arg(argumentCount, arguments, 1), "[Input] adding a device disconnected listener : ");
    return 0;
}

// (sModel, sHandler)
int InputManager::onUnregisterDeviceDisconnectedListener(int argumentCount, const AIVariable* arguments) {
    UnregisterListener(GetVariable(S("htDeviceDisconnectedListener")), Arg(argumentCount, arguments, 0),
                       Arg(argumentCount, arguments, 1), "[Input] removing a device disconnected listener : ",
                       "[Input] trying to remove a non existing device disconnected listener : ");
    return 0;
}

// [SECTION] Device status and input popup

bool InputManager::isLoading() {
    // Returning to the menu counts as loading whatever state MainAI is in. EndLoading does not,
    // and the callers treat it like a running game.
    const AIVariable self = GetLinkedUser();
    const AIVariable state = user.getAIState(self, S("MainAI"));
    return state == "Loading" || state == "Reset" || state == "Initialization" ||
           user.getAIVariable(self, S("MainAI"), S("bReturningToMenu")).IsTrue();
}

// (nPlayerIndex, nInputType, nInputIndex, nStatus, nNewIndex)
int InputManager::onDeviceStatusChanged(int argumentCount, const AIVariable* arguments) {
    const AIVariable playerIndex = Arg(argumentCount, arguments, 0);
    const AIVariable type = Arg(argumentCount, arguments, 1);
    const AIVariable inputIndex = Arg(argumentCount, arguments, 2);
    const AIVariable status = Arg(argumentCount, arguments, 3);
    const AIVariable newIndex = Arg(argumentCount, arguments, 4);
    OVXX::log.message(S("[Inputs] Manager.onDeviceStatusChanged playerindex:"), playerIndex, S(" inputtype:"), type,
                      S(" inputindex:"), inputIndex, S(" flag : "), status, S(" newindex:"), newIndex);
    // Checked before anything is changed, as these numbers are used below as slot and device
    // indexes.
    if (DroppedNonFinite("onDeviceStatusChanged", {playerIndex, type, inputIndex, status, newIndex})) {
        return 0;
    }
    // Runs before the test for an owner, because a PS Move that becomes ready offers calibration
    // even when no player holds it yet.
    updatePSMoveCommandBar(playerIndex, type, status);
    const bool isEye = type == peltoInput::kInputPSEye;
    // A device that no player owns is of no interest. The camera is let through because it serves
    // the players together and has no owner.
    if (!(playerIndex > N(-1.0f)) && !isEye) {
        return 0;
    }
    const AIVariable h0 = User0();
    // Asks MainAI to send this event again, with the same five values, once loading has ended. It
    // is then handled as if the device had just changed.
    const auto registerAgain = [&] {
        user.sendEvent(h0, S("MainAI"), S("onRegisterEndLoadingListener"), S("InputManager"),
                       S("onDeviceStatusChanged"), playerIndex, type, inputIndex, status, newIndex);
    };
    // Withdraws a repetition requested during a load. It is sent before acting, so the same
    // disconnection is not handled again after a later load.
    const auto unregister = [&] {
        user.sendEvent(h0, S("MainAI"), S("onUnRegisterEndLoadingListener"), S("InputManager"),
                       S("onDeviceStatusChanged"));
    };
    const AIVariable player = playerIndex + 1.0f;
    if (status == peltoInput::kInputDeviceStatusDisconnected) {
        OVXX::log.message(S("[INPUTS] Device disconnected!"));
        // Losing the camera ends here in every case: no listener is told and the game is not
        // paused. The popup state just decides whether a line is logged.
        if (isEye) {
            const AIVariable shown = GetVariable(S("sCurrentPopupInput"));
            if (shown != "lbl_calibrate_ps_move" && shown != "lbl_calibrating_ps_move" &&
                shown != "lbl_calibration_failed_ps_move" && !arePlayersOnPSMove()) {
                OVXX::log.message(S("[Inputs] Manager : pseye disconnected mais pas de psmove , on sort de la "
                                    "fonction lastpopupinput : "),
                                  shown);
            }
            return 0;
        }
        // Listeners are told before the loading test, so they hear of the loss at once. If the
        // event is repeated after loading, they are told again.
        TellListeners(GetVariable(S("htDeviceDisconnectedListener")), player, type);
        const AIVariable state = user.getAIState(GetLinkedUser(), S("MainAI"));
        // There are three cases. During a load the event is put off, in the game it is paused and
        // the menu manager informed, and within the menus informing the menu manager is enough.
        if (isLoading()) {
            OVXX::log.message(S("[INPUTS] device disconnected while loading."));
            registerAgain();
        } else if (korvaGame::isInGame().IsTrue() || state == "EndLoading") {
            OVXX::log.message(S("[INPUTS] device disconnected pausing!!!. MainAIState = "), state);
            unregister();
            user.sendEvent(h0, S("MainAI"), S("onGamePause"), player);
            user.sendEvent(h0, S("MenuManagerAI"), S("onDeviceDisconected"), player);
        } else {
            OVXX::log.message(S("[INPUTS] device disconnected within menus!. MainAIState = "), state);
            unregister();
            user.sendEvent(h0, S("MenuManagerAI"), S("onDeviceDisconected"), player);
        }
    } else if (status == peltoInput::kInputDeviceStatusError) {
        OVXX::log.message(S("[INPUTS] Device error!"));
        // A device error pauses the game for Kinect alone. Errors of other devices are logged and
        // left at that.
        if (type != peltoInput::kInputKinect) {
            return 0;
        }
        if (isLoading()) {
            registerAgain();
        } else if (korvaGame::isInGame().IsTrue() || user.getAIState(GetLinkedUser(), S("MainAI")) == "EndLoading") {
            unregister();
            user.sendEvent(h0, S("MainAI"), S("onGamePause"), player);
        }
    } else if (status == peltoInput::kInputDeviceStatusReady) {
        OVXX::log.message(S("[INPUTS] Device ready!"));
    } else if (status == peltoInput::kInputDeviceStatusChangedPort) {
        OVXX::log.message(S("[Inputs] mise à jour du port du pad ps3 , joueur "), playerIndex, S(" newindex"), newIndex,
                          S(" "), type);
        // The player stays in the same slot and only the device index changes. For example, player
        // index 0 with new index 3 means that slot 0 now listens to device 3.
        peltoInput::setInput(playerIndex, newIndex, type);
    } else {
        OVXX::log.message(S("[INPUTS] Device : unknown flag!"));
    }
    return 0;
}

// Keeps the start menu's calibration entry in step with the PS Move controllers: shown when one
// becomes ready, hidden when the last one held by a player goes away.
void InputManager::updatePSMoveCommandBar(const AIVariable& nPlayerIndex, const AIVariable& nInputType,
                                          const AIVariable& nStatus) {
    if (nInputType != peltoInput::kInputPSMove) {
        return;
    }
    if (nStatus == peltoInput::kInputDeviceStatusReady) {
        SetVariable(S("bNeedToShowCalibrationPSMove"), B(true));
        user.sendEvent(GetLinkedUser(), S("StartMenuAI"), S("onUpdateCommandBar"), B(true));
    } else if (nStatus == peltoInput::kInputDeviceStatusDisconnected && nPlayerIndex > N(-1.0f)) {
        // 1 - nPlayerIndex is the other slot: 0 gives 1 and 1 gives 0. If the other player still
        // holds a PS Move, the calibration entry has to stay.
        if (peltoInput::getInput(N(1.0f) - nPlayerIndex)[0] != peltoInput::kInputPSMove) {
            user.sendEvent(GetLinkedUser(), S("StartMenuAI"), S("onUpdateCommandBar"), B(false));
            SetVariable(S("bNeedToShowCalibrationPSMove"), B(false));
        }
    }
}

// Tells whether PS Move matters to the present players. An empty slot counts as a possible PS Move
// player, so it is true before player 1 has chosen any device.
bool InputManager::arePlayersOnPSMove() {
    const AIVariable first = InputTypeOf(0.0f);
    if (first == peltoInput::kInputNone || first == peltoInput::kInputPSMove) {
        return true;
    }
    const AIVariable second = InputTypeOf(1.0f);
    const AIVariable gameType = user.getAIVariable(User0(), S("MainAI"), S("nGameType"));
    // The second slot counts only if a second player is expected: in a versus or cooperative game,
    // while waiting for player 2, or when that slot already holds a PS Move. With player 1 on a
    // pad in a single-player game and slot 1 empty, the result is false.
    const bool multi = gameType == korvaConstants::kGameTypeMultiVersus ||
                       gameType == korvaConstants::kGameTypeMultiCoop || GetVariable(S("nWaitingForPlayer")) == 2.0f ||
                       second == peltoInput::kInputPSMove;
    return multi && (second == peltoInput::kInputNone || second == peltoInput::kInputPSMove);
}

void InputManager::createPopupInput(const AIVariable& sLabel, const AIVariable& nNumber) {
    // A request to reconnect a pad outranks the camera message. The flag is needed because the PS
    // Move request uses the same label, and that one may be replaced.
    if (sLabel == "lbl_pseye_disconnected" && GetVariable(S("sCurrentPopupInput")) == "popup_input_reconnect_pad" &&
        GetVariable(S("bLastMessageIsForPad")).IsTrue()) {
        OVXX::log.message(S("[Input] createPopupInput : the pad reconnection popup stays over "), sLabel);
        return;
    }
    const AIVariable h0 = User0();
    if (nNumber.type == AIVariable::kTypeNil) {
        user.sendEvent(h0, S("GenericPopupAI"), S("onCreatePopup"), korvaConstants::kPopupTypeInput, sLabel, N(0.0f));
    } else {
        // The number is sent as text under the name "d". The nil values before it keep the places
        // of optional arguments that are not used here.
        const AIVariable text = OVXX::string.format(S("%d"), nNumber);
        user.sendEvent(h0, S("GenericPopupAI"), S("onCreatePopup"), korvaConstants::kPopupTypeInput, sLabel, N(0.0f),
                       kNilValue, kNilValue, kNilValue, S("d"), text);
    }
    // Recorded only when a popup was really requested. displayDeviceDisconnectedPopup compares it
    // with its label to find out whether the request went through.
    SetVariable(S("sCurrentPopupInput"), sLabel);
}

// Asks for the input popup to be closed even when none is recorded, so callers need not check
// first. The record is reset, and later tests no longer take the old popup for a visible one.
void InputManager::destroyPopupInput() {
    OVXX::log.message(S("[Input] InputManager.destroyPopupInput "), GetVariable(S("sCurrentPopupInput")));
    user.sendEvent(User0(), S("GenericPopupAI"), S("onDestroyPopup"), korvaConstants::kPopupTypeInput, N(0.0f));
    SetVariable(S("sCurrentPopupInput"), S(""));
}

// Picks the popup label and number for the lost device. Types without a label, touch for instance,
// end in a warning and change nothing.
void InputManager::displayDeviceDisconnectedPopup(const AIVariable& nInputType, const AIVariable& nInputIndex) {
    AIVariable label;
    AIVariable number;
    AIVariable forPad;  // nil: unchanged
    if (nInputType == peltoInput::kInputPad) {
        label = S("popup_input_reconnect_pad");
        // Pads are shown to players counted from 1, so index 0 reads as pad 1. Kinect does the
        // same, while the camera and PS Move indexes are passed as they are.
        number = nInputIndex + 1.0f;
        forPad = B(true);
    } else if (nInputType == peltoInput::kInputKinect) {
        label = S("popup_input_error_kinect_disconnect");
        number = nInputIndex + 1.0f;
    } else if (nInputType == peltoInput::kInputPSEye) {
        label = S("lbl_pseye_disconnected");
        number = nInputIndex;
        forPad = B(false);
    } else if (nInputType == peltoInput::kInputPSMove) {
        label = S("popup_input_reconnect_pad");
        number = nInputIndex;
        // The label is the same as for a pad, so this flag is the only way to tell the two
        // requests apart later.
        forPad = B(false);
    } else {
        OVXX::log.warning(S(" sMessage not found for displayDeviceDisconnectedPopup !"));
        return;
    }
    OVXX::log.message(S("message envoyer à la popup : "), label, S(" "), number);
    // The flag changes with the popup shown: a camera message refused over
    // a pad reconnection request leaves that request's flag.
    createPopupInput(label, number);
    if (IsSet(forPad) && GetVariable(S("sCurrentPopupInput")) == label) {
        SetVariable(S("bLastMessageIsForPad"), forPad);
    }
}

int InputManager::onHidePopupInput(int, const AIVariable*) {
    const AIVariable shown = GetVariable(S("sCurrentPopupInput"));
    OVXX::log.message(S("[Input] onHidePopupInput "), shown);
    // While slot 0 has no device, a pad reconnection request must stay visible, or the player
    // would not know what the game is waiting for. Other popups are closed on request.
    if (InputTypeOf(0.0f) == peltoInput::kInputNone && shown == "popup_input_reconnect_pad" &&
        GetVariable(S("bLastMessageIsForPad")).IsTrue()) {
        OVXX::log.message(S(" [Input] onHidePopupInput : on ne cache pas la popup car pas de joueur dispo"));
        return 0;
    }
    destroyPopupInput();
    return 0;
}

int InputManager::onDelayDeviceConnectionPopup(int, const AIVariable*) {
    const AIVariable h0 = User0();
    // Delayed counterpart of the in-game branch of linkPlayerToInput: first pause, then the same
    // warning. MainAI calls it when loading has ended.
    user.sendEvent(h0, S("MainAI"), S("onGamePause"), GetVariable(S("nWaitingForPlayer")), B(true));
    user.sendEventImmediate(h0, S("GenericPopupAI"), S("onCreatePopup"), korvaConstants::kPopupTypeOk,
                            S("popup_warning_input_device_changed"), N(0.0f), N(0.0f), S("PauseAI"));
    // Withdraws the registration made by linkPlayerToInput, so that the warning does not come back
    // after a later load. It is posted with a short delay and not sent from within the call.
    user.postEvent(h0, N(0.1f), S("MainAI"), S("onUnRegisterEndLoadingListener"), S("InputManager"),
                   S("onDelayDeviceConnectionPopup"));
    return 0;
}

// (nInputType, nInputIndex, third value)
int InputManager::ondisplayDeviceDisconnectedPopup(int argumentCount, const AIVariable* arguments) {
    const AIVariable type = Arg(argumentCount, arguments, 0);
    const AIVariable index = Arg(argumentCount, arguments, 1);
    if (DroppedNonFinite("ondisplayDeviceDisconnectedPopup", {type, index})) {
        return 0;
    }
    // Tries again every 0.5 for as long as the load lasts, passing the same values each time. The
    // third value is not used here but is carried along.
    if (isLoading()) {
        OVXX::log.message(S("[USER] Delaying popup display for device desconnection."));
        PostEvent(N(0.5f), S("ondisplayDeviceDisconnectedPopup"), type, index, Arg(argumentCount, arguments, 2));
        return 0;
    }
    displayDeviceDisconnectedPopup(type, index);
    return 0;
}

// [SECTION] Motion-sensor feedback

// (nIndex, nFeedback, nInputType, device index)
int InputManager::onInputFeedback(int argumentCount, const AIVariable* arguments) {
    const AIVariable index = Arg(argumentCount, arguments, 0);
    const AIVariable feedback = Arg(argumentCount, arguments, 1);
    const AIVariable type = Arg(argumentCount, arguments, 2);
    const AIVariable device = Arg(argumentCount, arguments, 3);
    // Touch, mouse and pad feedback has no meaning here. The index is checked because it is used
    // below to look up the player.
    if ((type != peltoInput::kInputKinect && type != peltoInput::kInputPSMove) ||
        DroppedNonFinite("onInputFeedback", {index})) {
        return 0;
    }
    const AIVariable h0 = User0();
    const AIVariable playerId = peltoInput::getPlayerId(type, index);
    const auto popup = [&h0](const char* label) {
        user.sendEvent(h0, S("GenericPopupAI"), S("onCreatePopup"), korvaConstants::kPopupTypeInfo, S(label), N(0.0f));
    };
    // Withdraws a feedback event that was put off during a load, once its outcome is dealt with
    // directly.
    const auto unregister = [&h0] {
        user.sendEvent(h0, S("MainAI"), S("onUnRegisterEndLoadingListener"), S("InputManager"), S("onInputFeedback"));
    };
    if (type == peltoInput::kInputKinect) {
        // Hand tracking goes to its own HUD model and opens no popup. The play-space messages
        // below use the info popup, and the OK code closes it.
        if (feedback == peltoKinect::kPlayerFeedbackHandNotReady || feedback == peltoKinect::kPlayerFeedbackHandReady) {
            user.sendEvent(h0, S("HUDKinectFeedbackAI"), S("onKinectFeedback"), feedback);
        } else if (feedback == peltoKinect::kPlayerFeedbackPlaySpaceTooFar) {
            popup("popup_kinect_quality_far_away");
        } else if (feedback == peltoKinect::kPlayerFeedbackPlaySpaceTooClose) {
            popup("popup_kinect_quality_close");
        } else if (feedback == peltoKinect::kPlayerFeedbackPlaySpaceTooRight) {
            popup("popup_kinect_quality_clipped_right");
        } else if (feedback == peltoKinect::kPlayerFeedbackPlaySpaceTooLeft) {
            popup("popup_kinect_quality_clipped_left");
        } else if (feedback == peltoKinect::kPlayerFeedbackPlaySpaceOk) {
            user.sendEvent(h0, S("GenericPopupAI"), S("onDestroyPopup"), korvaConstants::kPopupTypeInfo, N(0.0f));
        } else if (feedback == peltoKinect::kPlayerFeedbackSkeletonLost) {
            // Losing the skeleton matters only when player 1 plays with Kinect.
            if (InputTypeOf(0.0f) != peltoInput::kInputKinect) {
                return 0;
            }
            // Pausing makes no sense during a load, so MainAI is asked to repeat the event with
            // the same four values afterwards.
            if (isLoading()) {
                OVXX::log.message(S("[INPUTS] Skeletton lost during loading delaying."));
                user.sendEvent(h0, S("MainAI"), S("onRegisterEndLoadingListener"), S("InputManager"),
                               S("onInputFeedback"), index, feedback, type, device);
                return 0;
            }
            OVXX::log.message(S("[INPUTS] Skeletton lost going into pause ( MainAIState = "),
                              user.getAIState(GetLinkedUser(), S("MainAI")), S(" )"));
            unregister();
            popup("popup_kinect_player_lost");
            // The pause is sent as an immediate event. Kinect is then disabled, which stops
            // pointer moves from a body that is no longer tracked.
            user.sendEventImmediate(h0, S("MainAI"), S("onGamePause"), N(1.0f));
            user.sendEvent(h0, S("InputManager"), S("onEnableKinect"), B(false));
        } else if (feedback == peltoKinect::kPlayerFeedbackSkeletonBack) {
            // Undoes the steps for a lost skeleton: drops a pending repetition, enables Kinect
            // again and closes the popup. The game itself stays paused, as nothing here resumes
            // it.
            OVXX::log.message(S("[INPUTS] Skeletton lost back."));
            unregister();
            user.sendEvent(h0, S("InputManager"), S("onEnableKinect"), B(true));
            user.sendEvent(h0, S("GenericPopupAI"), S("onDestroyPopup"), korvaConstants::kPopupTypeInfo, N(0.0f));
            user.sendEvent(h0, S("StartMenuAI"), S("onKinectTracking"));
        }
        return 0;
    }
    if (type != peltoInput::kInputPSMove) {
        return 0;
    }
    const bool levelRunning = user.getAIVariable(h0, S("MainAI"), S("bLevelRunning")).IsTrue();
    // The PS Move codes share their values with the Kinect's.
    const float code = feedback.type == AIVariable::kTypeNumber ? feedback.GetNumber() : -1.0f;
    // Feedback that is not a number was turned into -1, which matches no branch. Code 16 reports a
    // hidden sphere, and 17 or 22 close whatever input popup is shown.
    if (code == 16.0f) {
        if (canDisplayFeedbackPSMove(playerId)) {
            createPopupInput(S("lbl_sphere_not_visible"), kNilValue);
        }
    } else if (code == 17.0f || code == 22.0f) {
        destroyPopupInput();
    } else if (code == 19.0f) {
        // Code 19 pauses without a popup, and only while a level is loading or running. In the
        // menus it has no effect.
        if ((user.getAIState(GetLinkedUser(), S("MainAI")) == "Loading" || levelRunning) &&
            canDisplayFeedbackPSMove(playerId)) {
            user.sendEvent(h0, S("MainAI"), S("onGamePause"), index + 1.0f, B(true));
        }
    } else if (code == 18.0f || code == 21.0f || code == 20.0f) {
        // Three calibration messages share one popup: 18 for calibration in progress, 21 for a
        // failed one and 20 for the request to calibrate. sCurrentPopupInput then holds the chosen
        // label.
        if (canDisplayFeedbackPSMove(playerId)) {
            createPopupInput(S(code == 18.0f   ? "lbl_calibrating_ps_move"
                               : code == 21.0f ? "lbl_calibration_failed_ps_move"
                                               : "lbl_calibrate_ps_move"),
                             kNilValue);
        }
    }
    return 0;
}

// Decides whether a PS Move message concerns anyone: player 1, player 2 in a multiplayer game, or
// whoever controls the menu. Without it, a controller nobody plays with could open popups over the
// game.
bool InputManager::canDisplayFeedbackPSMove(const AIVariable& nPlayerId) {
    // Brought down to a slot number counted from 0, like nPlayerId, so the two can be compared.
    // Menu player 2 becomes 1.
    const AIVariable menu = user.getAIVariable(GetLinkedUser(), S("MenuManagerAI"), S("nCurrentPlayer")) - 1.0f;
    const AIVariable first = InputTypeOf(0.0f);
    const AIVariable second = InputTypeOf(1.0f);
    OVXX::log.message(S("[Input] canDisplayFeedbackPSMove :  playerid "), nPlayerId, S(" playermenu "), menu, S(" "),
                      first, S(" "), second);
    if (nPlayerId.type == AIVariable::kTypeNil) {
        OVXX::log.warning(S("[Input] canDisplayFeedbackPSMove : playerdid est nil ! "));
        return false;
    }
    // With slot 0 still empty any controller may become player 1's, so its messages are shown.
    if (first == peltoInput::kInputNone || nPlayerId == 0.0f) {
        return true;
    }
    const AIVariable gameType = user.getAIVariable(User0(), S("MainAI"), S("nGameType"));
    // In a multiplayer game the second slot is treated the same way: empty, or held by this
    // controller's owner.
    if ((gameType == korvaConstants::kGameTypeMultiVersus || gameType == korvaConstants::kGameTypeMultiCoop) &&
        (second == peltoInput::kInputNone || nPlayerId == 1.0f)) {
        return true;
    }
    if (nPlayerId == menu) {
        return true;
    }
    // Last case: player 2 is in control of the menu but has no device yet, so the message may be
    // meant for that player.
    return second == peltoInput::kInputNone && menu == 1.0f;
}

// [SECTION] Pads, keys and motion controller

bool InputManager::joypadIndex(const char* handler, const AIVariable& nJoypad, AIVariable* index) {
    // Checks a joypad number and hands it back as a whole number through index, which is written
    // only on success. Callers must not use it after a false result.
    const float value = nJoypad.ToNumber();
    // Written as a negated range test so that NaN, for which every comparison is false, is refused
    // as well. 0 and 15 are both accepted.
    if (!(value >= 0.0f && value <= kMaxJoypad)) {
        OVXX::log.warning(S("[INPUTS] InputManager."), S(handler), S(": joypad index out of range: "), nJoypad);
        return false;
    }
    *index = N(static_cast<float>(OVXX::ToCount(nJoypad)));
    return true;
}

// (nJoypad, nButton)
int InputManager::onJoypadButtonDown(int argumentCount, const AIVariable* arguments) {
    AIVariable pad;
    // The enable flag is tested first, so a disabled model does not fill the log with index
    // warnings.
    if (!GetVariable(S("bEnable")).IsTrue() ||
        !joypadIndex("onJoypadButtonDown", Arg(argumentCount, arguments, 0), &pad)) {
        return 0;
    }
    const AIVariable button = Arg(argumentCount, arguments, 1);
    if (DroppedNonFinite("onJoypadButtonDown", {button})) {
        return 0;
    }
    // Linking comes before the owner lookup below, so the press that makes a player join also
    // counts as that player's first button press.
    linkPlayerToInput(pad, peltoInput::kInputPad);
    if (IsInMenu()) {
        // In the menus the press goes to the menu manager under the player's number, and a pad
        // without an owner is ignored. In the game the raw pad event is passed to the input layer,
        // which receives the pad index instead.
        const AIVariable id = peltoInput::getPlayerId(peltoInput::kInputPad, pad);
        if (IsSet(id) && id > N(-1.0f)) {
            user.sendEvent(User0(), S("MenuManagerAI"), S("onPlayerJoypadButtonDown"), id + 1.0f, button);
        }
    } else if (korvaGame::isInGame().IsTrue()) {
        peltoInput::onJoypadButtonEvent(pad, button, peltoInput::kInputEventButtonDown);
    }
    // Runs in the menus as well as in the game, and for any pad, whether or not it belongs to a
    // player.
    if (button == 11.0f && peltoKinect::isActive().IsTrue()) {
        peltoKinect::showNuiTuner();
    }
    return 0;
}

// (nJoypad, nButton)
int InputManager::onJoypadButtonUp(int argumentCount, const AIVariable* arguments) {
    AIVariable pad;
    if (!GetVariable(S("bEnable")).IsTrue() ||
        !joypadIndex("onJoypadButtonUp", Arg(argumentCount, arguments, 0), &pad) ||
        DroppedNonFinite("onJoypadButtonUp", {Arg(argumentCount, arguments, 1)})) {
        return 0;
    }
    // Releases are passed on in every game state, unlike presses. A button pressed in the game and
    // let go after a menu opened would otherwise remain held in the input layer.
    peltoInput::onJoypadButtonEvent(pad, Arg(argumentCount, arguments, 1), peltoInput::kInputEventButtonUp);
    return 0;
}

// (five values; the last three are the acceleration x, y, z)
int InputManager::onJoypadMove(int argumentCount, const AIVariable* arguments) {
    // Button 3 is already held by the three-finger touch or by an earlier shake. A second trigger
    // now would press it twice.
    if (GetVariable(S("bUltiTouchTriggered")).IsTrue() || GetVariable(S("bUltiShakeTriggered")).IsTrue()) {
        return 0;
    }
    const AIVariable x = FiniteOrZero(Arg(argumentCount, arguments, 2));
    const AIVariable y = FiniteOrZero(Arg(argumentCount, arguments, 3));
    const AIVariable z = FiniteOrZero(Arg(argumentCount, arguments, 4));
    const AIVariable now = application.getTotalFrameTime();
    const AIVariable stored = GetVariable(S("tLastAccelerationData"));
    const auto last = table.getRangeAt(stored, N(0.0f), N(4.0f));
    // Shakes add up only if they follow each other closely. After a gap longer than
    // nTimeBetweenShake the count starts again from 0.
    if (now - GetVariable(S("nLastShakeTime")) > GetVariable(S("nTimeBetweenShake"))) {
        SetVariable(S("nShakeCount"), N(0.0f));
    }
    // Measures the change since the previous sample, not the acceleration itself, so the constant
    // pull of gravity on a still device cancels out. From (0,0,1) to (3,0,5) the length is 5.
    const AIVariable d = OVXX::math.vectorLength(last[0] - x, last[1] - y, last[2] - z);
    if (d > GetVariable(S("nShakeSensibility"))) {
        SetVariable(S("nShakeCount"), GetVariable(S("nShakeCount")) + 1.0f);
        SetVariable(S("nLastShakeTime"), now);
        // With nNbShakeToTriggerInput at 3, the third shake in time presses button 3. The count is
        // reset so that the next gesture needs the full number again, and onShakeUltiEnd releases
        // the button.
        if (GetVariable(S("nShakeCount")) >= GetVariable(S("nNbShakeToTriggerInput"))) {
            peltoInput::onMouseButtonEvent(N(3.0f), peltoInput::kInputEventButtonDown);
            SetVariable(S("bUltiShakeTriggered"), B(true));
            SetVariable(S("nShakeCount"), N(0.0f));
            PostEvent(N(0.1f), S("onShakeUltiEnd"));
        }
    }
    // Stored for every sample, shake or not, because the next call measures the change from this
    // one.
    table.setRangeAt(stored, N(0.0f), x, y, z);
    return 0;
}

// (nJoypad, nStick, nAxisX, nAxisY)
int InputManager::onJoypadStickMove(int argumentCount, const AIVariable* arguments) {
    AIVariable pad;
    if (!GetVariable(S("bEnable")).IsTrue() ||
        !joypadIndex("onJoypadStickMove", Arg(argumentCount, arguments, 0), &pad)) {
        return 0;
    }
    const AIVariable stick = Arg(argumentCount, arguments, 1);
    if (DroppedNonFinite("onJoypadStickMove", {stick})) {
        return 0;
    }
    // A bad axis is read as centred and the event still goes through. Dropping it could leave the
    // stick at its last deflection.
    const AIVariable x = FiniteOrZero(Arg(argumentCount, arguments, 2));
    const AIVariable y = FiniteOrZero(Arg(argumentCount, arguments, 3));
    // Stick 2 is not a stick: its x value carries both triggers, which are turned into button
    // events, and y is not used.
    if (stick == 2.0f) {
        updatePCJoypadTriggers(OVXX::ToCount(pad), x.ToNumber());
        return 0;
    }
    peltoInput::onJoypadStickMove(pad, stick, x, y);
    // The input layer has already had the move above. In the menus the owner's moves are also sent
    // to the menu manager, under the player number.
    if (IsInMenu()) {
        const AIVariable id = peltoInput::getPlayerId(peltoInput::kInputPad, pad);
        if (IsSet(id) && id > N(-1.0f)) {
            user.sendEvent(User0(), S("MenuManagerAI"), S("onPlayerJoypadStickMove"), id + 1.0f, stick, x, y);
        }
    }
    return 0;
}

// Both triggers share one axis: the left one pushes it above 0, the right one below. Button
// presses and releases are derived from its sign and from the direction in which it moves.
void InputManager::updatePCJoypadTriggers(i32 nJoypad, float v) {
    const AIVariable states = GetVariable(S("tPCJoypadTriggersState"));
    // Each pad has a record of three entries: left held, right held, last value. For pad 2 and a
    // table of 3 entries, 3 is greater than 1, so the table grows to three records before the
    // range is read.
    if (nJoypad + 1 > OVXX::ToCount(table.getSize(states)) / 3) {
        increaseJoypadTableCapacity(nJoypad + 1);
    }
    const AIVariable first = N(static_cast<float>(3 * nJoypad));
    const auto record = table.getRangeAt(states, first, N(3.0f));
    bool left = record[0].IsTrue();
    bool right = record[1].IsTrue();
    const float last = record[2].ToNumber();
    const AIVariable pad = N(static_cast<float>(nJoypad));
    // Any rise above 0 presses the left trigger, and the first fall releases it, without waiting
    // for 0. The values 0, 0.4, 0.3, 0.5 give press, release, press.
    if (v > 0.0f && !left && v > last) {
        peltoInput::onJoypadButtonEvent(pad, peltoInput::kJoypadButtonPCLTrigger, peltoInput::kInputEventButtonDown);
        left = true;
    }
    if (v >= 0.0f && left && v < last) {
        peltoInput::onJoypadButtonEvent(pad, peltoInput::kJoypadButtonPCLTrigger, peltoInput::kInputEventButtonUp);
        left = false;
    }
    // Mirror image for the right trigger: moving further below 0 presses it, and moving back
    // towards 0 releases it.
    if (v < 0.0f && !right && v < last) {
        peltoInput::onJoypadButtonEvent(pad, peltoInput::kJoypadButtonPCRTrigger, peltoInput::kInputEventButtonDown);
        right = true;
    }
    if (v <= 0.0f && right && v > last) {
        peltoInput::onJoypadButtonEvent(pad, peltoInput::kJoypadButtonPCRTrigger, peltoInput::kInputEventButtonUp);
        right = false;
    }
    // Written back after all four tests, since they compare v with the previous value. The order
    // must match the record layout read above.
    table.setRangeAt(states, first, B(left), B(right), N(v));
}

// Appends released records until nCount pads fit, and leaves existing ones untouched. Pads in
// between get a record too, because a record is found by multiplying the pad number by 3.
void InputManager::increaseJoypadTableCapacity(i32 nCount) {
    OVXX::log.message(S("Increase Joypad table capacity to "), N(static_cast<float>(nCount)));
    const AIVariable states = GetVariable(S("tPCJoypadTriggersState"));
    for (i32 i = OVXX::ToCount(table.getSize(states)) / 3; i < nCount; ++i) {
        table.add(states, B(false));
        table.add(states, B(false));
        table.add(states, N(0.0f));
    }
}

// The keyboard's player number: the owner of the mouse slot (4, 0), plus 1.
static AIVariable KeyboardPlayer() {
    // A slot without an owner gives -1, hence player 0, which both keyboard handlers reject.
    return peltoInput::getPlayerId(peltoInput::kInputMouse, N(0.0f)) + 1.0f;
}

// (nKey)
int InputManager::onKeyboardKeyDown(int argumentCount, const AIVariable* arguments) {
    if (!GetVariable(S("bEnable")).IsTrue()) {
        return 0;
    }
    const AIVariable key = Arg(argumentCount, arguments, 0);
    const AIVariable player = KeyboardPlayer();
    if (!(player > N(0.0f))) {
        return 0;
    }
    // In the game the key goes to the PlayerAI of the player's own user and carries no player
    // number. In the menus it goes to the shared menu manager, which needs the number.
    if (korvaGame::isInGame().IsTrue()) {
        const AIVariable target = application.getUserAt(player);
        // There may be no user at that index. The key is then dropped with an error in place of
        // being sent to a missing user.
        if (!IsSet(target)) {
            OVXX::log.error(S("[INPUTS] Trying to send 'onPlayerKeyboardKeyDown' event to an invalid user ("), player,
                            S(")"));
            return 0;
        }
        user.sendEvent(target, S("PlayerAI"), S("onPlayerKeyboardKeyDown"), key);
    } else if (IsInMenu()) {
        user.sendEvent(User0(), S("MenuManagerAI"), S("onPlayerKeyboardKeyDown"), player, key);
    }
    return 0;
}

// (nKey)
int InputManager::onKeyboardKeyUp(int argumentCount, const AIVariable* arguments) {
    if (!GetVariable(S("bEnable")).IsTrue()) {
        return 0;
    }
    const AIVariable player = KeyboardPlayer();
    // Key releases matter in the game alone. The menus act on the key going down and are not told
    // when it comes up.
    if (!(player > N(0.0f)) || !korvaGame::isInGame().IsTrue()) {
        return 0;
    }
    const AIVariable target = application.getUserAt(player);
    if (!IsSet(target)) {
        OVXX::log.error(S("[INPUTS] Trying to send 'onPlayerKeyboardKeyUp' event to an invalid user ("), player,
                        S(")"));
        return 0;
    }
    user.sendEvent(target, S("PlayerAI"), S("onPlayerKeyboardKeyUp"), Arg(argumentCount, arguments, 0));
    return 0;
}

// (nGem, nButton)
int InputManager::onMotionControllerButtonDown(int argumentCount, const AIVariable* arguments) {
    const AIVariable gem = Arg(argumentCount, arguments, 0);
    const AIVariable button = Arg(argumentCount, arguments, 1);
    if (DroppedNonFinite("onMotionControllerButtonDown", {gem, button})) {
        return 0;
    }
    // Pressing a button is what joins with a PS Move. The player is looked up afterwards, so the
    // joining press already carries the new owner's number.
    linkPlayerToInput(gem, peltoInput::kInputPSMove);
    const AIVariable player = peltoInput::getPlayerId(peltoInput::kInputPSMove, gem) + 1.0f;
    const AIVariable h0 = User0();
    // Outside the menus just the Move and Cross buttons have a use: they click the button of the
    // mini-game popup. Other buttons are dropped.
    if (!IsInMenu()) {
        if (button == peltoInput::kJoypadButtonPSMoveMove || button == peltoInput::kJoypadButtonPSMoveCross) {
            OVXX::log.message(S("HUDInGameMiniGameBoat_PopUp.onButtonClicked (Gem=%i), Cancel"), gem);
            user.sendEvent(h0, S("HUDInGameMiniGameBoat_PopUp"), S("onButtonClicked"));
        }
        return 0;
    }
    // Stays null for a button without a menu action, and nothing is logged or sent then. A new
    // mapping therefore has to set both text and action.
    const char* text = nullptr;
    AIVariable action;
    if (button == peltoInput::kJoypadButtonPSMoveStart) {
        text = "MenuManagerAI.onPSMoveEvent (Gem=%i), Start";
        // The menu manager receives abstract actions from this controller, not button codes as it
        // does from pads, so the mapping from buttons to actions is kept here.
        action = korvaConstants::kMenuActionStart;
    } else if (button == peltoInput::kJoypadButtonPSMoveMove || button == peltoInput::kJoypadButtonPSMoveCross) {
        text = "MenuManagerAI.onPSMoveEvent (Gem=%i), Validate";
        action = korvaConstants::kMenuActionValidate;
    } else if (button == peltoInput::kJoypadButtonPSMoveTriangle) {
        text = "MenuManagerAI.onPSMoveEvent (Gem=%i), Action4";
        action = korvaConstants::kMenuActionAction4;
    } else if (button == peltoInput::kJoypadButtonPSMoveSquare) {
        text = "MenuManagerAI.onPSMoveEvent (Gem=%i), Action4";
        action = korvaConstants::kMenuBuy;
    } else if (button == peltoInput::kJoypadButtonPSMoveCircle) {
        text = "MenuManagerAI.onPSMoveEvent (Gem=%i), Cancel";
        action = korvaConstants::kMenuActionCancel;
    }
    if (text != nullptr) {
        OVXX::log.message(S(text), gem);
        // The device type goes along with the action, so the receiver can tell where it came from.
        user.sendEvent(h0, S("MenuManagerAI"), S("onPlayerInputAction"), player, peltoInput::kInputPSMove, action);
    }
    return 0;
}

// PS Move buttons act on the press, so there is nothing to undo on release. The handler table
// still lists the event.
int InputManager::onMotionControllerButtonUp(int, const AIVariable*) {
    return 0;
}

// Direction events of the motion controller are accepted and ignored. Its pointer position arrives
// through onMotionControllerMove.
int InputManager::onMotionControllerDirection(int, const AIVariable*) {
    return 0;
}
