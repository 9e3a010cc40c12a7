#pragma once

// TilesEntryAI: a data-only model below the tile manager's object, one frame of a tile: its size and offset in atlas
// pixels and its texture-coordinate scale and origin. No states, no handlers.

#include "SDK/OVXXSDK.h"

class TilesEntryAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();
};
