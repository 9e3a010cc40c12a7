#pragma once

// NameHash: the 64-bit hash of short names (member names, resource names,
// XML names) for in-memory hash indexes. Every bit of the result is mixed,
// so callers may take slots from the low bits and tags from the high ones.
// Words are loaded in host order: the values are never stored or sent.

#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace NameHash {

namespace detail {

constexpr u64 kSeed = 0x9E3779B97F4A7C15ull;
constexpr u64 kStep = 0xA0761D6478BD642Full;
constexpr u64 kLast = 0xE7037ED1A0B428DBull;

// The two halves of the full product, folded.
inline u64 Mix(u64 a, u64 b) {
    const unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
    return static_cast<u64>(r) ^ static_cast<u64>(r >> 64);
}

inline u64 Load64(const u8* p) {
    u64 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline u32 Load32(const u8* p) {
    u32 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

}  // namespace detail

// Hash of count bytes. Reads exactly those bytes: names of 8 bytes or more
// as 8-byte words (the last one overlapping), shorter ones as two
// overlapping 4-byte words or three single bytes.
inline u64 Hash(const void* data, u32 count) {
    using namespace detail;
    const u8* bytes = static_cast<const u8*>(data);
    const u64 h = kSeed ^ count;
    if (count >= 8) {
        u64 state = h;
        const u8* end = bytes + count;
        while (end - bytes > 8) {
            state = Mix(state ^ Load64(bytes), kStep);
            bytes += 8;
        }
        return Mix(state ^ Load64(end - 8), kLast);
    }
    u64 word = 0;
    if (count >= 4) {
        word = Load32(bytes) | static_cast<u64>(Load32(bytes + count - 4)) << 32;
    } else if (count > 0) {
        word = static_cast<u64>(bytes[0]) | static_cast<u64>(bytes[count / 2]) << 8 |
               static_cast<u64>(bytes[count - 1]) << 16;
    }
    return Mix(h ^ word, kLast);
}

}  // namespace NameHash
