#pragma once

// DownloadableContentAI: switches the main menu to its additional-content
// layout (onInitDLCMenu) and has the main model load that layout's button
// navigation graphs. It stays in Idle.

#include "SDK/OVXXSDK.h"

class DownloadableContentAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    int Idle_onEnter();
    int Idle_onLoop();
    int Idle_onLeave();

    int onInitDLCMenu(int argumentCount, const OVXX::AIVariable* arguments);
};
