#pragma once

// Copies and compares of a few bytes (names, short texts): counts up to 32
// move as two word loads that may overlap inside [0, count), without a
// library call. Every routine reads only [0, count) of its inputs.

#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace ShortBytes {

// Word-sized ends: sizeof(Word) <= count <= 2 * sizeof(Word).
template <typename Word>
inline void CopyEnds(u8* to, const u8* from, u32 count) {
    Word head;
    Word tail;
    std::memcpy(&head, from, sizeof(Word));
    std::memcpy(&tail, from + count - sizeof(Word), sizeof(Word));
    std::memcpy(to, &head, sizeof(Word));
    std::memcpy(to + count - sizeof(Word), &tail, sizeof(Word));
}

template <typename Word>
inline bool EqualEnds(const u8* a, const u8* b, u32 count) {
    Word a0;
    Word a1;
    Word b0;
    Word b1;
    std::memcpy(&a0, a, sizeof(Word));
    std::memcpy(&a1, a + count - sizeof(Word), sizeof(Word));
    std::memcpy(&b0, b, sizeof(Word));
    std::memcpy(&b1, b + count - sizeof(Word), sizeof(Word));
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

// count (1 to 8) bytes as one little-endian word, the rest zero. Reads
// only those bytes, with overlapping loads instead of a loop.
inline u64 PackWord(const void* from, u32 count) {
    const u8* b = static_cast<const u8*>(from);
    if (count >= 4) {
        const u32 shift = 8 * (count - 4);
        return static_cast<u64>(ReadU32LE(b)) | (static_cast<u64>(ReadU32LE(b + count - 4)) << shift);
    }
    const u32 middle = count >> 1;
    return static_cast<u64>(b[0]) | (static_cast<u64>(b[middle]) << (8 * middle)) |
           (static_cast<u64>(b[count - 1]) << (8 * (count - 1)));
}

// 16 bytes moved as one.
struct Bytes16 {
    u64 low;
    u64 high;
};

inline void CopyBytes(void* destination, const void* from, u32 count) {
    u8* to = static_cast<u8*>(destination);
    const u8* source = static_cast<const u8*>(from);
    if (count >= 8 && count <= 16) {
        CopyEnds<u64>(to, source, count);
    } else if (count > 16 && count <= 32) {
        CopyEnds<Bytes16>(to, source, count);
    } else if (count >= 4 && count < 8) {
        CopyEnds<u32>(to, source, count);
    } else if (count > 32) {
        std::memcpy(to, source, count);
    } else {
        for (u32 i = 0; i < count; ++i) {
            to[i] = source[i];
        }
    }
}

inline bool BytesEqual(const void* left, const void* right, u32 count) {
    const u8* a = static_cast<const u8*>(left);
    const u8* b = static_cast<const u8*>(right);
    if (count >= 8 && count <= 16) {
        return EqualEnds<u64>(a, b, count);
    }
    if (count >= 4 && count < 8) {
        return EqualEnds<u32>(a, b, count);
    }
    if (count > 16) {
        return std::memcmp(a, b, count) == 0;
    }
    for (u32 i = 0; i < count; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace ShortBytes
