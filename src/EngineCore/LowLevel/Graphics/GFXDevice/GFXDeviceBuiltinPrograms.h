#pragma once

// The engine's ready-made program texts: special programs by index and
// preset texts of the most used generic keys. Every text is a constant
// NUL-terminated string; an absent one is "".

#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace builtin_programs {

constexpr u32 kSpecialVertexCount = 60;
constexpr u32 kSpecialFragmentCount = 127;

// GLSL ES 1.00 texts of special vertex and fragment programs.
const char* SpecialGLSLVertex(u32 index);
const char* SpecialGLSLFragment(u32 index);
// Low-level texts ("!!ARBvp1.0" / "!!ARBfp1.0"), translated before use.
const char* SpecialLowLevelVertex(u32 index);
const char* SpecialLowLevelFragment(u32 index);

// Preset GLSL ES texts by exact generic key; "" for any other key.
const char* PresetVertex(u64 key);
const char* PresetFragment(u64 key);
// The preset keys, ascending.
u32 PresetVertexKeys(const u64** keys);
u32 PresetFragmentKeys(const u64** keys);

}  // namespace builtin_programs
