#pragma once

// Byte layouts of the uncompressed pixel formats 1-10, shared by the image
// codecs.

#include <bit>
#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace ImagePixelLayout {

enum Layout { kRGB, kBGR, kRGBA, kBGRA, kARGB, kABGR, kCount };

struct Info {
    u32 bytes;
    u32 r, g, b, a;  // byte positions; a is unused for 3-byte layouts
};

inline constexpr Info kInfo[kCount] = {
    {3, 0, 1, 2, 0}, {3, 2, 1, 0, 0}, {4, 0, 1, 2, 3}, {4, 2, 1, 0, 3}, {4, 1, 2, 3, 0}, {4, 3, 2, 1, 0},
};

// Layout of a format code 1-10, or -1.
inline int Of(u32 format) {
    constexpr int kByFormat[11] = {-1, kRGB, kBGR, kRGBA, kRGBA, kBGRA, kBGRA, kARGB, kARGB, kABGR, kABGR};
    return format <= 10 ? kByFormat[format] : -1;
}

}  // namespace ImagePixelLayout

// A four-byte pixel as a word whose byte k (value >> 8k) is pixel byte k,
// whatever the host's byte order. Plain loads on little-endian hosts keep
// the pixel loops vectorisable.
inline u32 LoadPixel32(const u8* bytes) {
    u32 v;
    std::memcpy(&v, bytes, sizeof(v));
    if constexpr (std::endian::native == std::endian::big) {
        v = __builtin_bswap32(v);
    }
    return v;
}

inline void StorePixel32(u8* bytes, u32 v) {
    if constexpr (std::endian::native == std::endian::big) {
        v = __builtin_bswap32(v);
    }
    std::memcpy(bytes, &v, sizeof(v));
}
