#pragma once

// CRC32: the standard reflected CRC-32 (polynomial 0xEDB88320, as zlib and
// PNG use it). Also the engine's hash of names, keys and pack paths.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class CRC32 {
public:
    // Fills the look-up table; the table is also built at compile time, so
    // calling this is only needed to keep the start-up order explicit.
    static void Initialize();

    // CRC of the bytes, continuing from previous (0 starts a new one).
    static u32 Compute(u32 length, const void* bytes, u32 previous);
    // Same over a NUL-terminated text (NUL excluded); null gives previous.
    static u32 ComputeText(const char* text, u32 previous);

    static u32 GetTableEntry(u32 index);
};
