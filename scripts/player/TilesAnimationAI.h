#pragma once

// TilesAnimationAI: a data-only model below the tile manager's object, one animation of a tile: its rate and its run of
// frames. No states, no handlers.

#include "SDK/OVXXSDK.h"

class TilesAnimationAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();
};
