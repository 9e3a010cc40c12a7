#pragma once

// StatisticsAI: the game statistics. For now it is attached and holds nothing: no
// handler, no state, no variable.

#include "SDK/OVXXSDK.h"

class StatisticsAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();
};
