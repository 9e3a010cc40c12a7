#pragma once

// ScrollItems: dragging the main menu's two item carousels, on the local
// user. A press on a carousel ("HUDMenuPassif" or "HUDMenuConso" in
// HUDManagerAI.sButtonTag) starts tracking with a threshold nDelta on each
// side of the pointer; a move past one makes one carousel step, sent at
// once to MainMenuAI as a click on the carousel's arrow (a drag to the
// left turns right), and centres the thresholds on the pointer again.
// MainMenuAI.bIsScrolling stays true from the first step until 0.2 s
// after the release, unless a new press came. Nothing happens outside the
// menus or while a carousel animates.
//
// The declaration is whole (no states, 4 handlers, 5 variables).

#include "SDK/OVXXSDK.h"

class ScrollItems : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    // (nButton, nPointX, ...): the button and the further values are ignored.
    int onMouseButtonDown(int argumentCount, const OVXX::AIVariable* arguments);
    // (nPointX, ...): at most one step per move.
    int onMouseMove(int argumentCount, const OVXX::AIVariable* arguments);
    int onMouseButtonUp(int argumentCount, const OVXX::AIVariable* arguments);
    // Posted to itself 0.2 s after a release.
    int onStopUsingScroll(int argumentCount, const OVXX::AIVariable* arguments);

private:
    // Both thresholds nDelta away from the pointer.
    void centreThresholds(float pointX);
    // One carousel step: MainMenuAI scrolls and gets the arrow's click.
    void step(const char* arrow, float pointX);
};
