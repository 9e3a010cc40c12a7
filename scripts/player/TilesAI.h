#pragma once

// TilesAI: a data-only model below the tile manager's object, one tile of a tile bank: its atlas file, its frames in
// order, its animations by name, its rotation centre and default animation. No states, no handlers.

#include "SDK/OVXXSDK.h"

class TilesAI : public OVXX::AIModel {
public:
    static const OVXX::StateDescriptor* GetStates();
    static const OVXX::HandlerDescriptor* GetHandlers();
    static const OVXX::VariableDescriptor* GetVariables();
};
