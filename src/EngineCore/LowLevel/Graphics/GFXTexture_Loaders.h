#pragma once

// What the texture file loaders share: opening a whole file, little-endian
// fields read from memory, and the size bounds every loader applies before
// it allocates.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

class String;

namespace texture_loaders {

constexpr u32 kLogLoadSave = 3;

// Opens the whole file for binary reading; false (no message) when the
// path is empty or the file cannot be opened.
bool OpenWhole(const String& path, File* file, const u8** data, u32* size);

inline u32 ReadU16(const u8* p) {
    return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8);
}
inline u32 ReadU32(const u8* p) {
    return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
           (static_cast<u32>(p[3]) << 24);
}

// 0 becomes 2, 1 and powers of two stay, others go to the next power of
// two; in 32 bits, so sides from 32768 up do not wrap.
u32 RoundUpToPowerOfTwo(u32 size);
// The device's largest texture side (a common largest while unknown).
u32 MaxTextureSide();
// log2 of the larger side + 1: the most levels a chain of that size has.
u32 MaxLevels(u32 width, u32 height);
// True when the sides are within the device's limit and the level count
// within the chain; otherwise a warning naming the file.
bool CheckSize(const String& path, u32 width, u32 height, u32 levels);

}  // namespace texture_loaders
