#pragma once

// The script package "peltoInput": the scripts hand it each touch, mouse,
// pad and wheel event; it finds the player who owns the device through
// UserInput and records the event in that player's gesture manager, which
// judges gestures at its next update. It also assigns devices to players
// and names the model that receives detected gestures. It keeps no state.
//
// Touches and mouse buttons are button ids index + 20; pad buttons keep
// their ids. Ids past the 48 of a player's input state are dropped with a
// warning.

#include "Common/pEngine/Core/PluginPackage.h"

class PeltoInputPackage : public pEngine::PluginPackage {
public:
    PeltoInputPackage();

    static i32 Initialize(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 OnJoypadStickMove(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 OnJoypadButtonEvent(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 OnPointerMoveEvent(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 OnMouseButtonEvent(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 OnTouchEvent(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 OnMouseWheelEvent(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 SetVibrations(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 SetGestureListener(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 GetInput(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 GetPlayerId(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 SetInput(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
    static i32 SetPSMoveParameters(i32 argc, const OVXX::AIVariable* args, OVXX::AIVariable* results);
};
