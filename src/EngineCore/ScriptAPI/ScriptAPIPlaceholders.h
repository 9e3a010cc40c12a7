#pragma once

// Which script API slots still hold a stand-in implementation.

#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace ScriptAPI {

// True when the slot's function is a placeholder that only logs its name;
// false for written functions, reserved slots and slots out of range.
bool HoldsPlaceholder(u32 slot);

}  // namespace ScriptAPI
