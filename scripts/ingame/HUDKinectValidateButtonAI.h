#pragma once

// HUDKinectValidateButtonAI: the validate button of the in-game text popup.
// With a motion-camera input the player validates it by keeping the cursor
// over it for a set time; otherwise it is an ordinary button.
//
// Built here: the tables and the empty state steps. The handlers and the
// hovering loop are not built yet: each logs "[HUD]
// HUDKinectValidateButtonAI.<name> is not built yet" once per run and
// changes nothing.

#include "SDK/OVXXSDK.h"

class HUDKinectValidateButtonAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int hovering_onEnter();
    int hovering_onLoop();
    int hovering_onLeave();

    // ---- handlers ----
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onMouseExit(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitialize(int argumentCount, const OVXX::AIVariable* arguments);
    int onMouseEnter(int argumentCount, const OVXX::AIVariable* arguments);
    int onButtonClicked(int argumentCount, const OVXX::AIVariable* arguments);
    int onDisplayButton(int argumentCount, const OVXX::AIVariable* arguments);
};
