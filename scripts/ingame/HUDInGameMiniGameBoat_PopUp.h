#pragma once

// HUDInGameMiniGameBoat_PopUp: the boat mini-game's pop-up: the ship button
// with its timer, and afterwards the localised result text, which fades
// out after nTimeShowResult seconds.
//
// States: idle -> fade (in) -> flashing (waiting) -> fade (out) -> idle. The
// callback given to onDisplayPopUp fires when the countdown runs out and on
// every accepted click (clicks are accepted while fading or flashing).
//
// Member functions act on the running instance (the engine's "this").

#include "SDK/OVXXSDK.h"

class HUDInGameMiniGameBoat_PopUp : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // Finds the pop-up HUD through the in-game HUD manager and appends its
    // tags to the component tables; false when the HUD is not loaded.
    bool initPopUpComponents();
    // The selected (true) or the idle look, while fading in.
    void setHighLight(bool bFlag);
    // floor(nFactor × 255) on the button components and the label.
    void setPopUpOpacity(float nFactor);
    // Shows the light components and starts their flashing, or hides and
    // stops them.
    void setFlashing(bool bFlag);
    // Advances and draws the countdown; true when it is over.
    bool updatePopUpTimer();
    // One frame of a hand cursor held over the button.
    void updateKinectValidation();
    // The callback with the in-time flag; a late answer is reported to the
    // challenges.
    void notifyPopUpResult();
    // Resets the hover time and shows or hides the cursor's hover feedback.
    void displayHover(bool bShow);

    // ---- states ----
    int fade_onEnter();
    int fade_onLoop();
    int fade_onLeave();
    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();
    int flashing_onEnter();
    int flashing_onLoop();
    int flashing_onLeave();

    // ---- handlers ----
    int onStop(int argumentCount, const OVXX::AIVariable* arguments);
    int onReset(int argumentCount, const OVXX::AIVariable* arguments);
    int onResult(int argumentCount, const OVXX::AIVariable* arguments);
    int onMouseExit(int argumentCount, const OVXX::AIVariable* arguments);
    int onInitialize(int argumentCount, const OVXX::AIVariable* arguments);
    int onMouseEnter(int argumentCount, const OVXX::AIVariable* arguments);
    int onDisplayPopUp(int argumentCount, const OVXX::AIVariable* arguments);
    int onButtonClicked(int argumentCount, const OVXX::AIVariable* arguments);
};
