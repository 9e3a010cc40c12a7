#pragma once

// MenuManagerAI: the menu input router. It takes the per-player input the
// input model passes on (sticks, joypad buttons, keys, pointer moves and
// buttons, motion events), keeps the menus to the main player (other
// players only for the actions allowed to them), filters and repeats the
// stick, and hands menu actions and button events to HUDManagerAI. It also
// moves and shows the menu cursor.
//
// The stick repeats from four states: Idle acts at once, WaitLong1 and
// WaitLong2 wait more than 0.5 s each, WaitShort repeats every time more
// than 0.1 s has gathered.

#include "SDK/OVXXSDK.h"

class MenuManagerAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    // Adds the sample to the stick windows; nAxisX and nAxisY take the
    // weighted mean (the newest sample twice, over the window's size).
    void filterStickAxes(const OVXX::AIVariable& nX, const OVXX::AIVariable& nY);
    // -1 none, 0 right, 1 left, 2 up, 3 down; a tie is vertical.
    OVXX::AIVariable getStickDirection();
    void sendStickAction(const OVXX::AIVariable& nDirection);
    void updateMenuCursorVisibility();
    OVXX::AIVariable isMenuActionAllowed(const OVXX::AIVariable& nAction, const OVXX::AIVariable& nPlayer);

    // ---- states ----
    int Idle_onEnter();
    int Idle_onLoop();
    int Idle_onLeave();
    int WaitLong1_onEnter();
    int WaitLong1_onLoop();
    int WaitLong1_onLeave();
    int WaitLong2_onEnter();
    int WaitLong2_onLoop();
    int WaitLong2_onLeave();
    int WaitShort_onEnter();
    int WaitShort_onLoop();
    int WaitShort_onLeave();

    // ---- handlers ----
    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
    int onStart(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnable(int argumentCount, const OVXX::AIVariable* arguments);
    int onAllowInput(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnterFrame(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableKinect(int argumentCount, const OVXX::AIVariable* arguments);
    int onClickedButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onMouseOnButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onAllowMenuAction(int argumentCount, const OVXX::AIVariable* arguments);
    int onAllowMenuButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onDeviceDisconected(int argumentCount, const OVXX::AIVariable* arguments);
    int onPlayerInputAction(int argumentCount, const OVXX::AIVariable* arguments);
    int onPlayerKinectEvent(int argumentCount, const OVXX::AIVariable* arguments);
    int onPlayerPointerMove(int argumentCount, const OVXX::AIVariable* arguments);
    int onPlayerClickedButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onPlayerMouseOnButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onPlayerJoypadStickMove(int argumentCount, const OVXX::AIVariable* arguments);
    int onPlayerKeyboardKeyDown(int argumentCount, const OVXX::AIVariable* arguments);
    int onPlayerJoypadButtonDown(int argumentCount, const OVXX::AIVariable* arguments);
    int onPlayerInputTypeHasChanged(int argumentCount, const OVXX::AIVariable* arguments);
    int onMouseEnteringSelectedComponent(int argumentCount, const OVXX::AIVariable* arguments);

private:
    bool isMainPlayer(const OVXX::AIVariable& nPlayer);
    // The stick step the state loops share.
    void stickStep(const char* state);
    void restart(const OVXX::AIVariable& nDirection);
    // A joypad button or a key mapped through the input tables.
    void mappedPress(const OVXX::AIVariable& nPlayer, const OVXX::AIVariable& nCode, const char* tableName,
                     const OVXX::AIVariable& nInput, bool keyboard);

    // The stick window warning is given once per instance.
    bool mStickWindowsWarned = false;
};
