#pragma once

// RollingStonePathAI: the data of one iron ball path over the tower, per
// stretch of the path from the bottom up: the index of the tower block
// carrying it (-1 for none) and the path factor where it ends.

#include "SDK/OVXXSDK.h"

class RollingStonePathAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();
};
