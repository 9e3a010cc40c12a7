#pragma once

// MenuManagerXBox: hover-to-validate for motion-sensor pointing. A pointer
// resting on a button fills a ring around the cursor (after
// nTimeBeforeHover seconds, over nTimeBeforeValidationKinect seconds);
// a full ring clicks the button through MenuManagerAI.onClickedButton.
// Hover-disabled buttons are clicked on entry. Nothing happens unless the
// hover, the menu interactions and the input model's motion sensor are
// all enabled.

#include "SDK/OVXXSDK.h"

class MenuManagerXBox : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // ---- model functions ----
    // Starts a hover on the button (true) or ends the running one.
    void startHover(const OVXX::AIVariable& sTag, const OVXX::AIVariable& bHover);

    // ---- states ----
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int HoverKinect_onEnter();
    int HoverKinect_onLoop();
    int HoverKinect_onLeave();

    // ---- handlers ----
    int onStopHover(int argumentCount, const OVXX::AIVariable* arguments);
    int onHoverKinect(int argumentCount, const OVXX::AIVariable* arguments);
    int onMouseOnButton(int argumentCount, const OVXX::AIVariable* arguments);
    int onEnableKinectMenuInteractions(int argumentCount, const OVXX::AIVariable* arguments);
};
