#pragma once

// HUDObjectInfoDebug: the debug overlay that follows one unit. For now it
// only logs that it is told to stop following it, and removes its overlay
// when the game ends.

#include "SDK/OVXXSDK.h"

class HUDObjectInfoDebug : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    int idle_onEnter();
    int idle_onLoop();
    int idle_onLeave();

    int onStop(int argumentCount, const OVXX::AIVariable* arguments);
    // Removes the overlay instance ("HUDObjectDebugInfo") and returns to idle.
    int onDestroy(int argumentCount, const OVXX::AIVariable* arguments);
};
