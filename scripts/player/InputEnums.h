#pragma once

// InputEnums: the menus' button tables, joypad button code and keyboard key
// code (as "%g" text) to menu action. onInit fills them for the platform
// korvaGame.getOSType reports (FakePlatformAI.kOSType); in tablet mode and
// on other platforms they keep the model's data. An entry already in the
// data takes the platform table's value.

#include "SDK/OVXXSDK.h"

class InputEnums : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();

    int onInit(int argumentCount, const OVXX::AIVariable* arguments);
};
