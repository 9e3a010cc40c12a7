#pragma once

// Small stateless helpers shared by the script API functions.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/OVXX/AIVariable.h"

namespace OVXX {

// Script type of argument number index (1-based): 0 nil, 1 boolean,
// 2 number, 3 string, 4 handle, -1 any other type (or no such argument).
i32 GetArgumentType(const AIVariable* arguments, u32 index);

}  // namespace OVXX

// Packs a colour as the little-endian word 0xRRGGBBAA: out[3] = r, out[2] =
// g, out[1] = b, out[0] = a. Each component times 255 is clamped to 0..255
// and truncated; NaN gives 0.
u8* PackColorRGBA(u8* out, float r, float g, float b, float a);
