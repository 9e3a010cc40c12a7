#pragma once

// PauseAI: the in-game pause menu ("HUDMenuPause") on the player's user.
// It highlights the menu's buttons under the pointer, asks for
// confirmation before leaving a game and tells MainAI when the pause ends.
// Transition flips the pause flag on entry; leaving it shows the menu
// (paused) or reports the end of the pause (MainAI.onLeavePause, sent from
// both onEnter and onLeave of an un-pausing transition).
//
// onStart lays the menu out for the platform and game mode, onClickedButton
// answers its buttons and popups, and Transition's loop fades the scenes'
// tint in or out.
//
// Member functions act on the running instance (the engine's "this"), so
// tests call them inside ScriptTestHost::RunAs.

#include "SDK/OVXXSDK.h"

class PauseAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    // Shows or hides the restart button and its label (both must exist).
    void showRestartButton(const OVXX::AIVariable& bVisible);
    // Shows the Selected or the Idle look of the button whose Idle tag is
    // sButton, and of its label; a pair with a missing half is skipped.
    void setButtonSelected(const OVXX::AIVariable& sButton, const OVXX::AIVariable& bSelected);
    // Opens the confirmation popup "lbl_confirm_" .. sAction, answered to
    // PauseAI.onClickedButton.
    void askConfirmation(const OVXX::AIVariable& hUser, const OVXX::AIVariable& sAction);
    // Closes that popup; no exit pending.
    void cancelConfirmation(const OVXX::AIVariable& hUser);
    // Stops the music, closes the popup, ends the leaderboard session and
    // performs the pending exit (nIndexMenuPause 1 menu, 2 restart).
    void confirmPauseExit(const OVXX::AIVariable& hUser);
    // False, with the two-player popup, when a two-player game misses one
    // of its input devices.
    OVXX::AIVariable checkTwoPlayerInputs();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int Transition_onEnter();
    int Transition_onLoop();
    int Transition_onLeave();

    // ---- handlers ----
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnable(int argumentCount, const OVXX::AIVariable* arguments);
    int onEndRestart(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnterButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onLeaveButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onClickedButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onMouseOnButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onChangeCurrentButtonTag(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // The pointer entering (true) or leaving a button: the button itself
    // and, for a setting row's middle part, its two arrows.
    void hoverButton(const OVXX::AIVariable& sTag, bool bOn);
};
