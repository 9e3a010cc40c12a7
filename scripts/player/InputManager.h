#pragma once

// InputManager: every raw input event of the game, on user 0. It links a
// device to the player that is waited for, turns touch sequences into the
// gesture layer's four touch buttons and pointer moves (peltoInput), and
// routes pointer moves and menu-button notifications to the menus or to
// the player's PlayerAI.
//
// Touch buttons: 0 first finger, 1 trail (a second finger moved past
// nStartTrailThreshold), 2 ponctual press, 3 ultimate (three fingers).
// After a sequence that was not an ultimate, touch 0 is released, and
// touch 2 while it is still down, so no gesture button stays held into the
// next sequence.
//
// Pads, keys and the motion controller link their device and go to the
// menus or to the gesture layer; device status reports and sensor feedback
// pause the game and show the single input popup (GenericPopupAI type
// kPopupTypeInput). Refused: pad indexes outside 0-15, listener names that
// are empty or whose model holds "/", more than 16 listeners per table.

#include "SDK/OVXXSDK.h"

class InputManager : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    // Links the device to the player waited for (nWaitingForPlayer), tells
    // the new-player listeners and warns when the player's device changed.
    void linkPlayerToInput(const OVXX::AIVariable& nInputIndex, const OVXX::AIVariable& nInputType);
    // The virtual mouse is on for a menu player on a Kinect or a PS Move.
    void updateVirtualMouse();
    // Hands a pointer position to the menus or to the owning player.
    void dispatchPointerMove(const OVXX::AIVariable& nInputType, const OVXX::AIVariable& nInputIndex,
                             const OVXX::AIVariable& nX, const OVXX::AIVariable& nY);
    // Removes the input popup: always tells GenericPopupAI.
    void destroyPopupInput();
    // Shows the input popup with the label; a number fills its "d" text.
    void createPopupInput(const OVXX::AIVariable& sLabel, const OVXX::AIVariable& nNumber);

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnable(int argumentCount, const OVXX::AIVariable* arguments);
    int onMouseMove(int argumentCount, const OVXX::AIVariable* arguments);
    int onJoypadMove(int argumentCount, const OVXX::AIVariable* arguments);
    int onMouseWheel(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableKinect(int argumentCount, const OVXX::AIVariable* arguments);
    int onShakeUltiEnd(int argumentCount, const OVXX::AIVariable* arguments);
    int onClickedButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onInputFeedback(int argumentCount, const OVXX::AIVariable* arguments);
    int onKeyboardKeyUp(int argumentCount, const OVXX::AIVariable* arguments);
    int onMouseButtonUp(int argumentCount, const OVXX::AIVariable* arguments);
    int onMouseOnButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetMainPlayer(int argumentCount, const OVXX::AIVariable* arguments);
    int onHidePopupInput(int argumentCount, const OVXX::AIVariable* arguments);
    int onJoypadButtonUp(int argumentCount, const OVXX::AIVariable* arguments);
    int onJoypadStickMove(int argumentCount, const OVXX::AIVariable* arguments);
    int onKeyboardKeyDown(int argumentCount, const OVXX::AIVariable* arguments);
    int onMouseButtonDown(int argumentCount, const OVXX::AIVariable* arguments);
    int onInputTypeChanged(int argumentCount, const OVXX::AIVariable* arguments);
    int onJoypadButtonDown(int argumentCount, const OVXX::AIVariable* arguments);
    int onTouchSequenceEnd(int argumentCount, const OVXX::AIVariable* arguments);
    int onKinectPointerMove(int argumentCount, const OVXX::AIVariable* arguments);
    int onTouchSequenceBegin(int argumentCount, const OVXX::AIVariable* arguments);
    int onDeviceStatusChanged(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetWaitingForPlayer(int argumentCount, const OVXX::AIVariable* arguments);
    int onTouchSequenceChange(int argumentCount, const OVXX::AIVariable* arguments);
    int onApplicationWillPause(int argumentCount, const OVXX::AIVariable* arguments);
    int onMotionControllerMove(int argumentCount, const OVXX::AIVariable* arguments);
    int onApplicationHasResumed(int argumentCount, const OVXX::AIVariable* arguments);
    int onUserSignInStatusChanged(int argumentCount, const OVXX::AIVariable* arguments);
    int onMotionControllerButtonUp(int argumentCount, const OVXX::AIVariable* arguments);
    int onMotionControllerDirection(int argumentCount, const OVXX::AIVariable* arguments);
    int onRegisterNewPlayerListener(int argumentCount, const OVXX::AIVariable* arguments);
    int onDelayDeviceConnectionPopup(int argumentCount, const OVXX::AIVariable* arguments);
    int onMotionControllerButtonDown(int argumentCount, const OVXX::AIVariable* arguments);
    int onUnregisterNewPlayerListener(int argumentCount, const OVXX::AIVariable* arguments);
    int ondisplayDeviceDisconnectedPopup(int argumentCount, const OVXX::AIVariable* arguments);
    int onRegisterDeviceDisconnectedListener(int argumentCount, const OVXX::AIVariable* arguments);
    int onSetChangeKinectPlayerOnSignInChange(int argumentCount, const OVXX::AIVariable* arguments);
    int onUnregisterDeviceDisconnectedListener(int argumentCount, const OVXX::AIVariable* arguments);

private:
    struct Taps {
        OVXX::AIVariable x0, y0, x1, y1;
    };
    // Keeps the two fingers in the order of the last change and stores
    // their positions in tTapsPosition.
    Taps matchTapsToPrevious(int nCount, Taps taps);
    // Presses and releases touch buttons 0-2 and forwards the pointer;
    // b1, b2 the fingers now, p1, p2 at the last change.
    void updateTouchState(bool b1, bool b2, bool p1, bool p2, Taps taps);
    // MainAI (own user) is loading, resetting, initialising or returning
    // to the menu.
    bool isLoading();
    void updatePSMoveCommandBar(const OVXX::AIVariable& nPlayerIndex, const OVXX::AIVariable& nInputType,
                                const OVXX::AIVariable& nStatus);
    bool arePlayersOnPSMove();
    void displayDeviceDisconnectedPopup(const OVXX::AIVariable& nInputType, const OVXX::AIVariable& nInputIndex);
    bool canDisplayFeedbackPSMove(const OVXX::AIVariable& nPlayerId);
    // A pad index in 0-15 as a whole number; false, with a warning, outside.
    bool joypadIndex(const char* handler, const OVXX::AIVariable& nJoypad, OVXX::AIVariable* index);
    void updatePCJoypadTriggers(i32 nJoypad, float v);
    void increaseJoypadTableCapacity(i32 nCount);
};
