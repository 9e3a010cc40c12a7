#pragma once

// Result codes of the framework's operations: 0 is success.

#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace pEngine {

using Result = i32;

constexpr Result M_OK = 0;
constexpr Result M_TARGET_ALREADY_ATTACHED = 0x1001C;

}  // namespace pEngine
