#pragma once

// HUDObjectInfoDebug: the debug overlay that follows one unit. For now it
// only logs that it is told to stop following it.

#include "SDK/OVXXSDK.h"

class HUDObjectInfoDebug : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    int onStop(int argumentCount, const OVXX::AIVariable* arguments);
};
