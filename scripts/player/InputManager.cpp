// InputManager: input devices, touch sequences and pointer routing.
//
// [SECTION] Tables
// [SECTION] Helpers
// [SECTION] Model handlers
// [SECTION] Player linking
// [SECTION] Touch sequences
// [SECTION] Pointer routing and mouse
// [SECTION] Not built yet

#include "player/InputManager.h"

#include <cmath>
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

constexpr AIVariable kNilValue{};

bool IsSet(const AIVariable& value) {
    return value.type != AIVariable::kTypeNil;
}

// A number argument that is not finite.
bool NonFinite(const AIVariable& value) {
    return value.type == AIVariable::kTypeNumber && !std::isfinite(value.GetNumber());
}

AIVariable User0() {
    return application.getUserAt(N(0.0f));
}

bool IsTabletMode() {
    const AIVariable running = peltoSave::getSessionDictionary(S("RunningVariables"));
    return peltoSave::getSessionBool(running, S("bTabletMode")).IsTrue();
}

bool IsInMenu() {
    return korvaGame::isInMenu().IsTrue();
}

void Touch(float index, bool down) {
    peltoInput::onTouchEvent(N(index), down ? peltoInput::kInputEventButtonDown : peltoInput::kInputEventButtonUp);
}

float Square(float value) {
    return value * value;
}

// Pointer-type devices, whose menu-button notifications are passed on.
bool IsPointerInput(const AIVariable& type) {
    return type == peltoInput::kInputMouse || type == peltoInput::kInputKinect || type == peltoInput::kInputPSMove ||
           type == peltoInput::kInputTouch;
}

}  // namespace

// [SECTION] Tables

const OVXX::StateDescriptor* InputManager::GetStates() {
    static constexpr OVXX::StateDescriptor kStates[] = {{"", nullptr, nullptr, nullptr}};
    return kStates;
}

#define INPUT_HANDLER(name) OVXX_HANDLER_ENTRY(InputManager, name)

const OVXX::HandlerDescriptor* InputManager::GetHandlers() {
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
    const AIVariable disconnected = GetVariable(S("tPlayerDisconnected"));
    table.add(disconnected, B(false));
    table.add(disconnected, B(false));
    if (IsTabletMode()) {
        input.enableJoypadMotionSensors(GetLinkedUser(), N(0.0f), B(true));
        SetVariable(S("bEmulateTouchWithMouse"), B(true));
        const AIVariable taps = GetVariable(S("tTapsPosition"));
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
    const AIVariable inMenu = enable.IsTrue() ? korvaGame::isInMenu() : B(false);
    user.sendEvent(GetLinkedUser(), S("MenuManagerAI"), S("onEnable"), inMenu);
    return 0;
}

// (nPlayer)
int InputManager::onSetMainPlayer(int argumentCount, const AIVariable* arguments) {
    const AIVariable player = Arg(argumentCount, arguments, 0);
    if (player > N(0.0f) && player <= N(2.0f)) {
        updateVirtualMouse();
    } else {
        OVXX::log.warning(S("[INPUTS] Invalid player: "), player);
    }
    return 0;
}

void InputManager::updateVirtualMouse() {
    const AIVariable own = GetLinkedUser();
    const AIVariable player = user.getAIVariable(own, S("MenuManagerAI"), S("nCurrentPlayer"));
    bool on = false;
    if (player > N(0.0f)) {
        const AIVariable type = peltoInput::getInput(player - 1.0f)[0];
        on = type == peltoInput::kInputKinect || type == peltoInput::kInputPSMove;
    }
    OVXX::log.message(S("[INPUTS] virtual mouse enabled : "), B(on));
    input.enableVirtualMouse(own, B(on));
    SetVariable(S("bVirtualMouse"), B(on));
}

// (nPlayerIndex, nInputType)
int InputManager::onInputTypeChanged(int argumentCount, const AIVariable* arguments) {
    const AIVariable index = Arg(argumentCount, arguments, 0);
    if (!GetVariable(S("bEnable")).IsTrue() || !IsInMenu()) {
        return 0;
    }
    if (!IsSet(index) || index <= N(-1.0f)) {
        return 0;
    }
    user.sendEvent(User0(), S("MenuManagerAI"), S("onPlayerInputTypeHasChanged"), index + 1.0f,
                   Arg(argumentCount, arguments, 1));
    return 0;
}

int InputManager::onApplicationWillPause(int, const AIVariable*) {
    if (!GetVariable(S("bEnable")).IsTrue() || GetVariable(S("bApplicationHasPaused")).IsTrue() ||
        OVXX::system.getClientType() == 2.0f) {
        return 0;
    }
    SetVariable(S("bApplicationHasPaused"), B(true));
    user.sendEvent(User0(), S("MainAI"), S("onGamePause"), N(0.0f));
    return 0;
}

int InputManager::onApplicationHasResumed(int, const AIVariable*) {
    SetVariable(S("bApplicationHasPaused"), B(false));
    return 0;
}

// [SECTION] Player linking

void InputManager::linkPlayerToInput(const AIVariable& nInputIndex, const AIVariable& nInputType) {
    const AIVariable waited = GetVariable(S("nWaitingForPlayer"));
    if (nInputType == peltoInput::kInputNone) {
        OVXX::log.error(S("[INPUTS] Cannot link a player to input kInputNone. Something is wrong in your code."));
        return;
    }
    if (waited <= N(0.0f)) {
        return;
    }
    if (peltoInput::getPlayerId(nInputType, nInputIndex) >= N(0.0f)) {
        return;
    }
    OVXX::log.message(S("[INPUTS] Linking player "), waited, S(" to input type "), nInputType, S(" and input index "),
                      nInputIndex);

    const AIVariable h0 = User0();
    const AIVariable listeners = GetVariable(S("htNewPlayerListener"));
    const i32 count = OVXX::ToCount(hashtable.getSize(listeners));
    for (i32 i = 0; i < count; ++i) {
        const AIVariable key = hashtable.getKeyAt(listeners, N(static_cast<float>(i)));
        if (key.type != AIVariable::kTypeString || key.ToString() == nullptr) {
            continue;
        }
        const std::string text = key.ToString();
        const size_t slash = text.find('/');
        if (slash == std::string::npos) {
            continue;
        }
        const std::string model = text.substr(0, slash);
        const std::string handler = text.substr(slash + 1);
        user.sendEvent(h0, S(model.c_str()), S(handler.c_str()), waited, nInputType);
    }
    hashtable.empty(listeners);

    peltoInput::setInput(waited - 1.0f, nInputIndex, nInputType);
    user.setAIVariable(h0, S("MenuManagerAI"), S("nCurrentPlayer"), waited);
    updateVirtualMouse();
    destroyPopupInput();

    if (!user.getAIVariable(h0, S("MainAI"), S("bIsInStartMenu")).IsTrue() && waited == 2.0f) {
        OVXX::log.message(S("[INPUTS] not waiting for player anymore."));
        SetVariable(S("nWaitingForPlayer"), N(0.0f));
    }

    const AIVariable lastTypes = GetVariable(S("tLastDeviceTypeUsedByPlayer"));
    const AIVariable old = table.getAt(lastTypes, waited - 1.0f);
    OVXX::log.message(S("[Input] oldinput 1 et 2 "), table.getAt(lastTypes, N(0.0f)), S(" "),
                      table.getAt(lastTypes, N(1.0f)));
    if (!(old > N(0.0f)) || old == nInputType) {
        return;
    }
    const AIVariable state = user.getAIState(GetLinkedUser(), S("MainAI"));
    OVXX::log.message(S("[Input] peripherique different ! il faut revenir au menu : "), old, S(" "), nInputType,
                      S(" MainAIState : "), state);
    const auto showWarning = [&h0] {
        user.sendEventImmediate(h0, S("GenericPopupAI"), S("onDestroyPopup"), korvaConstants::kPopupTypeConfirm);
        user.sendEvent(h0, S("GenericPopupAI"), S("onCreatePopup"), korvaConstants::kPopupTypeOk,
                       S("popup_warning_input_device_changed"), N(0.0f), N(0.0f), S("PauseAI"));
        user.sendEvent(h0, S("HUDManagerAI"), S("onStartHUD"), S("HUDPopupMenu.DummyButtonToOK"), B(true));
    };
    if (korvaGame::isInGame().IsTrue() || state == "EndLoading") {
        user.sendEvent(h0, S("MainAI"), S("onGamePause"), waited, B(true));
        showWarning();
    } else if (state == "Loading" || state == "Reset" || state == "Initialization" ||
               user.getAIVariable(h0, S("MainAI"), S("bReturningToMenu")).IsTrue()) {
        user.sendEvent(h0, S("MainAI"), S("onRegisterEndLoadingListener"), S("InputManager"),
                       S("onDelayDeviceConnectionPopup"));
    } else if (state == "Paused" || state == "GameOver") {
        showWarning();
    }
}

// [SECTION] Touch sequences

int InputManager::onTouchSequenceBegin(int, const AIVariable*) {
    if (!GetVariable(S("bEnable")).IsTrue()) {
        return 0;
    }
    linkPlayerToInput(N(0.0f), peltoInput::kInputTouch);
    for (const char* flag : {"bFinger1Pressed", "bFinger2Pressed", "bFinger3Pressed", "bTouchPonctDown",
                             "bUltiTouchTriggered", "bWaitForTrailToBegin"}) {
        SetVariable(S(flag), B(false));
    }
    return 0;
}

// (nTaps0, nX0, nY0, nTaps1, nX1, nY1, nTaps2, nX2, nY2, ...)
int InputManager::onTouchSequenceChange(int argumentCount, const AIVariable* arguments) {
    if (!GetVariable(S("bEnable")).IsTrue() || GetVariable(S("bUltiTouchTriggered")).IsTrue()) {
        return 0;
    }
    AIVariable a[9];
    for (int i = 0; i < 9; ++i) {
        a[i] = Arg(argumentCount, arguments, i);
        if (NonFinite(a[i])) {
            OVXX::log.warning(S("[INPUTS] InputManager.onTouchSequenceChange: non-finite value dropped"));
            return 0;
        }
    }
    bool f[3];
    int down = 0;
    for (int k = 0; k < 3; ++k) {
        f[k] = IsSet(a[3 * k]) && a[3 * k] > N(0.0f);
        down += f[k] ? 1 : 0;
    }
    Taps taps{a[1], a[2], a[4], a[5]};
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
        taps = matchTapsToPrevious(down, taps);
        updateTouchState(f[0], f[1], GetVariable(S("bFinger1Pressed")).IsTrue(),
                         GetVariable(S("bFinger2Pressed")).IsTrue(), taps);
    } else {
        Touch(0.0f, false);
        Touch(1.0f, false);
        Touch(2.0f, false);
        Touch(3.0f, true);
        SetVariable(S("bUltiTouchTriggered"), B(true));
    }
    SetVariable(S("bFinger1Pressed"), B(f[0]));
    SetVariable(S("bFinger2Pressed"), B(f[1]));
    SetVariable(S("bFinger3Pressed"), B(f[2]));
    return 0;
}

int InputManager::onTouchSequenceEnd(int, const AIVariable*) {
    if (!GetVariable(S("bEnable")).IsTrue()) {
        return 0;
    }
    if (GetVariable(S("bUltiTouchTriggered")).IsTrue()) {
        Touch(3.0f, false);
    } else {
        updateTouchState(false, false, GetVariable(S("bFinger1Pressed")).IsTrue(),
                         GetVariable(S("bFinger2Pressed")).IsTrue(), Taps{});
        // Nothing stays held into the next sequence: a held button would
        // turn the next pointer jump into a drag.
        Touch(0.0f, false);
        if (GetVariable(S("bTouchPonctDown")).IsTrue()) {
            Touch(2.0f, false);
            SetVariable(S("bTouchPonctDown"), B(false));
        }
    }
    for (const char* flag :
         {"bFinger1Pressed", "bFinger2Pressed", "bFinger3Pressed", "bUltiTouchTriggered", "bWaitForTrailToBegin"}) {
        SetVariable(S(flag), B(false));
    }
    return 0;
}

InputManager::Taps InputManager::matchTapsToPrevious(int nCount, Taps taps) {
    const AIVariable stored = GetVariable(S("tTapsPosition"));
    if (nCount == 2) {
        const auto previous = table.getRangeAt(stored, N(0.0f), N(4.0f));
        const AIVariable& px0 = previous[0];
        const AIVariable& py0 = previous[1];
        if (IsSet(px0) && IsSet(py0)) {
            const float x0 = taps.x0.ToNumber();
            const float y0 = taps.y0.ToNumber();
            const float x1 = taps.x1.ToNumber();
            const float y1 = taps.y1.ToNumber();
            const float ox0 = px0.ToNumber();
            const float oy0 = py0.ToNumber();
            const float ox1 = previous[2].ToNumber();
            const float oy1 = previous[3].ToNumber();
            const float d00 = Square(x0 - ox0) + Square(y0 - oy0);
            const float d10 = Square(x1 - ox0) + Square(y1 - oy0);
            const float d01 = Square(x0 - ox1) + Square(y0 - oy1);
            const float d11 = Square(x1 - ox1) + Square(y1 - oy1);
            if (d10 + d01 < d00 + d11) {
                OVXX::log.warning(S("[INPUT] Swap Tap 1 and Tap 2 "));
                taps = Taps{taps.x1, taps.y1, taps.x0, taps.y0};
            }
        }
    }
    table.setRangeAt(stored, N(0.0f), taps.x0, taps.y0, taps.x1, taps.y1);
    return taps;
}

void InputManager::updateTouchState(bool b1, bool b2, bool p1, bool p2, Taps taps) {
    const bool press0 = b1 && !b2 && !p1 && !p2;
    const bool release0 = b1 && b2 && p1 && !p2;
    bool press1 = b1 && b2 && !p2;

    if (press1) {
        SetVariable(S("bWaitForTrailToBegin"), B(true));
        table.setRangeAt(GetVariable(S("tTrailDownTapPosition")), N(0.0f), taps.x0, taps.y0, taps.x1, taps.y1);
        press1 = false;
    }
    // A trail needs both fingers down: at the end of a sequence (no
    // positions) nothing is measured.
    if (b1 && b2 && GetVariable(S("bWaitForTrailToBegin")).IsTrue()) {
        const auto down = table.getRangeAt(GetVariable(S("tTrailDownTapPosition")), N(0.0f), N(4.0f));
        const float threshold = GetVariable(S("nStartTrailThreshold")).ToNumber();
        const float t2 = threshold * threshold;
        const float d0 =
            Square(down[0].ToNumber() - taps.x0.ToNumber()) + Square(down[1].ToNumber() - taps.y0.ToNumber());
        const float d1 =
            Square(down[2].ToNumber() - taps.x1.ToNumber()) + Square(down[3].ToNumber() - taps.y1.ToNumber());
        bool m0 = d0 > t2;
        bool m1 = d1 > t2;
        if (m0 && m1) {
            m0 = d0 > d1;
            m1 = !m0;
        }
        if (m0) {
            OVXX::log.warning(S("[INPUT] Swap Tap 1 and Tap 2 (trail detected on tap 1)"));
            taps = Taps{taps.x1, taps.y1, taps.x0, taps.y0};
            table.setRangeAt(GetVariable(S("tTapsPosition")), N(0.0f), taps.x0, taps.y0, taps.x1, taps.y1);
        }
        press1 = m0 || m1;
        SetVariable(S("bWaitForTrailToBegin"), B(!press1));
    }

    const bool ponctDown = GetVariable(S("bTouchPonctDown")).IsTrue();
    const bool release1 = !b1 && !b2 && p1;
    const bool pressPonct = !ponctDown && b1 && !b2 && !p1 && !p2;
    const bool releasePonct = ponctDown && !b1 && !b2 && p1 && !p2;

    AIVariable px = kNilValue;
    AIVariable py = kNilValue;
    if (b2) {
        px = taps.x1;
        py = taps.y1;
    } else if (b1) {
        px = taps.x0;
        py = taps.y0;
    }
    if (IsSet(px) && IsSet(py)) {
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
        SetVariable(S("bWaitForTrailToBegin"), B(false));
    }
    if (pressPonct) {
        Touch(2.0f, true);
        SetVariable(S("bTouchPonctDown"), B(true));
        if (IsInMenu()) {
            user.sendEventImmediate(GetLinkedUser(), S("TouchFXManagerAI"), S("onTouchFX"), px, py);
        }
    }
    if (releasePonct) {
        Touch(2.0f, false);
        SetVariable(S("bTouchPonctDown"), B(false));
    }
}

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
    const AIVariable index = nInputType == peltoInput::kInputKinect ? N(-1.0f) : nInputIndex;
    const AIVariable player = peltoInput::getPlayerId(nInputType, index) + 1.0f;
    if (GetVariable(S("bVirtualMouse")).IsTrue() &&
        player == user.getAIVariable(h0, S("MenuManagerAI"), S("nCurrentPlayer"))) {
        input.setVirtualMousePosition(h0, nX, nY);
    }
    if (!(player > N(0.0f))) {
        return;
    }
    if (IsInMenu() && !IsTabletMode()) {
        user.sendEvent(h0, S("MenuManagerAI"), S("onPlayerPointerMove"), player, nX, nY, nInputType);
    } else if (korvaGame::isInGame().IsTrue()) {
        user.sendEvent(application.getUserAt(player), S("PlayerAI"), S("onPlayerPointerMove"), player, nX, nY);
    }
}

// (nInputIndex, nX, nY)
int InputManager::onKinectPointerMove(int argumentCount, const AIVariable* arguments) {
    if (!GetVariable(S("bKinectEnabled")).IsTrue()) {
        return 0;
    }
    const AIVariable x = Arg(argumentCount, arguments, 1);
    const AIVariable y = Arg(argumentCount, arguments, 2);
    if (NonFinite(x) || NonFinite(y)) {
        OVXX::log.warning(S("[INPUTS] InputManager.onKinectPointerMove: non-finite value dropped"));
        return 0;
    }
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
    dispatchPointerMove(peltoInput::kInputPSMove, Arg(argumentCount, arguments, 0), x, y);
    return 0;
}

int InputManager::onMouseMove(int, const AIVariable*) {
    return 0;
}

// (nButton, nX, nY)
int InputManager::onMouseButtonDown(int argumentCount, const AIVariable* arguments) {
    if (!GetVariable(S("bEmulateTouchWithMouse")).IsTrue()) {
        return 0;
    }
    if (Arg(argumentCount, arguments, 0) == 2.0f) {
        SendEvent(S("onTouchSequenceBegin"));
        SendEvent(S("onTouchSequenceChange"), N(1.0f), N(0.0f), N(0.0f), N(1.0f), N(0.0f), N(0.0f), N(1.0f), N(0.0f),
                  N(0.0f));
        return 0;
    }
    SetVariable(S("nMouseButtonsDown"), GetVariable(S("nMouseButtonsDown")) + 1.0f);
    return 0;
}

// (nButton, nX, nY)
int InputManager::onMouseButtonUp(int argumentCount, const AIVariable* arguments) {
    if (!GetVariable(S("bEmulateTouchWithMouse")).IsTrue()) {
        return 0;
    }
    if (Arg(argumentCount, arguments, 0) == 2.0f) {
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
    if (!(player > N(0.0f))) {
        return 0;
    }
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
    if (IsPointerInput(type)) {
        user.sendEvent(h0, S("MenuManagerAI"), S("onPlayerClickedButton"), player, button, value);
    }
    return 0;
}

// [SECTION] Not built yet

int InputManager::notImplemented(const char* name) {
    if (mNotImplementedLogged.insert(name).second) {
        OVXX::log.message(S("[INPUTS] InputManager."), S(name), S(" not implemented"));
    }
    return 0;
}

void InputManager::destroyPopupInput() {
    notImplemented("destroyPopupInput");
}

int InputManager::onJoypadMove(int, const AIVariable*) {
    return notImplemented("onJoypadMove");
}

int InputManager::onEnableKinect(int, const AIVariable*) {
    return notImplemented("onEnableKinect");
}

int InputManager::onInputFeedback(int, const AIVariable*) {
    return notImplemented("onInputFeedback");
}

int InputManager::onKeyboardKeyUp(int, const AIVariable*) {
    return notImplemented("onKeyboardKeyUp");
}

int InputManager::onHidePopupInput(int, const AIVariable*) {
    return notImplemented("onHidePopupInput");
}

int InputManager::onJoypadButtonUp(int, const AIVariable*) {
    return notImplemented("onJoypadButtonUp");
}

int InputManager::onJoypadStickMove(int, const AIVariable*) {
    return notImplemented("onJoypadStickMove");
}

int InputManager::onKeyboardKeyDown(int, const AIVariable*) {
    return notImplemented("onKeyboardKeyDown");
}

int InputManager::onJoypadButtonDown(int, const AIVariable*) {
    return notImplemented("onJoypadButtonDown");
}

int InputManager::onDeviceStatusChanged(int, const AIVariable*) {
    return notImplemented("onDeviceStatusChanged");
}

int InputManager::onSetWaitingForPlayer(int, const AIVariable*) {
    return notImplemented("onSetWaitingForPlayer");
}

int InputManager::onUserSignInStatusChanged(int, const AIVariable*) {
    return notImplemented("onUserSignInStatusChanged");
}

int InputManager::onMotionControllerButtonUp(int, const AIVariable*) {
    return notImplemented("onMotionControllerButtonUp");
}

int InputManager::onMotionControllerDirection(int, const AIVariable*) {
    return notImplemented("onMotionControllerDirection");
}

int InputManager::onRegisterNewPlayerListener(int, const AIVariable*) {
    return notImplemented("onRegisterNewPlayerListener");
}

int InputManager::onDelayDeviceConnectionPopup(int, const AIVariable*) {
    return notImplemented("onDelayDeviceConnectionPopup");
}

int InputManager::onMotionControllerButtonDown(int, const AIVariable*) {
    return notImplemented("onMotionControllerButtonDown");
}

int InputManager::onUnregisterNewPlayerListener(int, const AIVariable*) {
    return notImplemented("onUnregisterNewPlayerListener");
}

int InputManager::ondisplayDeviceDisconnectedPopup(int, const AIVariable*) {
    return notImplemented("ondisplayDeviceDisconnectedPopup");
}

int InputManager::onRegisterDeviceDisconnectedListener(int, const AIVariable*) {
    return notImplemented("onRegisterDeviceDisconnectedListener");
}

int InputManager::onSetChangeKinectPlayerOnSignInChange(int, const AIVariable*) {
    return notImplemented("onSetChangeKinectPlayerOnSignInChange");
}

int InputManager::onUnregisterDeviceDisconnectedListener(int, const AIVariable*) {
    return notImplemented("onUnregisterDeviceDisconnectedListener");
}
