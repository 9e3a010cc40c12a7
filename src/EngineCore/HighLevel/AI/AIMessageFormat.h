#pragma once

// Bounded readers of the AI message format (see AIMessageQueue.h). Every
// read is checked against the end of the message; nothing trusts a length.

#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Text/ShortBytes.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace AIMessageFormat {

constexpr u32 kSizeFieldBytes = 2;
constexpr u32 kKindOffset = 2;
constexpr u32 kFirstIdOffset = 3;
constexpr u32 kSecondIdOffset = 7;
constexpr u8 kMaxTag = 10;

inline bool IsObjectKind(u8 kind) {
    return kind <= 15;
}
inline bool IsUserKind(u8 kind) {
    return (kind & 0x10) != 0;
}
inline u32 NameLengthOffset(u8 kind) {
    return IsObjectKind(kind) ? 11 : 7;
}

// The decoded header of one message.
struct Header {
    u32 total;  // 2 + size
    u8 kind;
    u32 id1;
    u32 id2;         // object kinds only
    u32 nameLength;  // with the NUL, 0 = none
    u32 nameOffset;
    u32 argumentCount;
    u32 firstArgument;  // offset of the first tag
};

// Names and short texts are a few bytes long.
using ShortBytes::BytesEqual;
using ShortBytes::CopyBytes;

// A model name as it travels: the text after its last "/", and its length
// with the NUL (0 for no name).
struct ShortName {
    const char* text;
    size_t length;
};

inline ShortName MakeShortName(const char* name) {
    if (name == nullptr) {
        return {nullptr, 0};
    }
    const size_t length = std::strlen(name);
    // Names are short and any "/" is near the end: look back from there.
    size_t start = length;
    while (start > 0 && name[start - 1] != '/') {
        --start;
    }
    return {name + start, length - start + 1};
}

// Reads the header of the message at bytes[0..available). False when the
// size field or the header does not fit.
inline bool ReadHeader(const u8* bytes, u32 available, Header* out) {
    if (available < kSizeFieldBytes + 1) {
        return false;
    }
    const u32 total = kSizeFieldBytes + ReadU16LE(bytes);
    if (total > available) {
        return false;
    }
    out->total = total;
    out->kind = bytes[kKindOffset];
    const u32 lengthAt = NameLengthOffset(out->kind);
    if (lengthAt + 4 > total) {
        return false;
    }
    out->id1 = ReadU32LE(bytes + kFirstIdOffset);
    out->id2 = IsObjectKind(out->kind) ? ReadU32LE(bytes + kSecondIdOffset) : 0;
    out->nameLength = ReadU32LE(bytes + lengthAt);
    out->nameOffset = lengthAt + 4;
    // The name and the count byte must fit.
    if (out->nameLength >= total - out->nameOffset) {
        return false;
    }
    out->argumentCount = bytes[out->nameOffset + out->nameLength];
    out->firstArgument = out->nameOffset + out->nameLength + 1;
    return true;
}

// Offset after the argument whose tag is at `at`, or 0 when the tag is
// unknown or its payload passes `end`.
inline u32 SkipArgument(const u8* bytes, u32 at, u32 end) {
    if (at >= end) {
        return 0;
    }
    u32 payload;
    switch (bytes[at]) {
        case 0:
            payload = 0;
            break;
        case 1:
        case 2:
        case 3:
            payload = 1;
            break;
        case 4:
        case 5:
            payload = 2;
            break;
        case 6:
        case 7:
        case 8:
        case 10:
            payload = 4;
            break;
        case 9: {
            if (end - at - 1 < 4) {
                return 0;
            }
            const u32 length = ReadU32LE(bytes + at + 1);
            if (length > end - at - 5) {
                return 0;
            }
            payload = 4 + length;
            break;
        }
        default:
            return 0;
    }
    if (payload > end - at - 1) {
        return 0;
    }
    return at + 1 + payload;
}

}  // namespace AIMessageFormat
