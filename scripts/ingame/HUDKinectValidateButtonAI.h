#pragma once

// HUDKinectValidateButtonAI: the validate button of the in-game text popup.
// With a motion-camera input the player validates it by keeping the cursor
// over it for a set time; otherwise it is an ordinary button.
// The mode is chosen once by onInitialize from the first player's input
// kind; pointer mode works only in tablet mode. Displaying the button pauses
// the game; a click resumes it, tells the mission event manager and closes
// the text popup. Once displayed, clicks are accepted for good.
//
// Member functions act on the running instance (the engine's "this").

#include "SDK/OVXXSDK.h"

class HUDKinectValidateButtonAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // The six tags of the hover button from the prefix the HUD manager
    // registered for "KinectValidate"; false when it has none.
    bool initKinectComponents();
    void hideAllComponents();
    // The selected or the idle look (hover mode), when initialised.
    void setSelected(bool bSelected);
    void startHovering();
    void stopHovering();
    // One frame of hovering: the ring follows the cursor and closes; past
    // the validation time (plus 0.1 s) the button counts as clicked.
    void updateHovering();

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
