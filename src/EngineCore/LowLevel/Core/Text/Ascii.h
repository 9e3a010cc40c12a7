#pragma once

// ASCII character tests and decimal parsing, the same whatever the C
// locale says. Bytes are taken as u8: bytes of 0x80 and above are never
// letters, digits or spaces. Three sets of white space, as callers need:
//   IsBlank      space, tab                          (as C's isblank)
//   IsTextSpace  space, tab, CR, LF                  (XML, script source)
//   IsSpace      space, tab, LF, VT, FF, CR          (as C's isspace)

#include "EngineCore/LowLevel/Core/Base/Types.h"

constexpr u8 LowerAscii(u8 c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<u8>(c - 'A' + 'a') : c;
}

constexpr u8 UpperAscii(u8 c) {
    return (c >= 'a' && c <= 'z') ? static_cast<u8>(c - 'a' + 'A') : c;
}

constexpr bool IsDigit(u8 c) {
    return c >= '0' && c <= '9';
}

// 0-15 for a hexadecimal digit of either case, else -1.
constexpr i32 HexValue(u8 c) {
    if (IsDigit(c)) {
        return c - '0';
    }
    const u8 upper = UpperAscii(c);
    return upper >= 'A' && upper <= 'F' ? upper - 'A' + 10 : -1;
}

constexpr bool IsAlphanumeric(u8 c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Letters, digits and '_'.
constexpr bool IsIdentifierChar(u8 c) {
    return IsAlphanumeric(c) || c == '_';
}

constexpr bool IsBlank(u8 c) {
    return c == ' ' || c == '\t';
}

constexpr bool IsTextSpace(u8 c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

constexpr bool IsSpace(u8 c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A "%d"-style number: spaces (IsSpace), an optional sign, decimal digits.
struct ParsedDecimal {
    i64 value;      // saturated at the i64 limits; 0 without digits
    u32 digitsEnd;  // offset after the last digit; the spaces' end without digits
    bool hasDigits;

    // The value clamped to the i32 limits, as atoi clamps.
    constexpr i32 ClampedI32() const {
        return value > INT32_MAX ? INT32_MAX : (value < INT32_MIN ? INT32_MIN : static_cast<i32>(value));
    }
};

// Reads at most size bytes of text; stops early at a NUL (never read past).
constexpr ParsedDecimal ParseDecimal(const u8* text, u32 size) {
    u32 p = 0;
    while (p < size && IsSpace(text[p])) {
        ++p;
    }
    const u32 spacesEnd = p;
    bool negative = false;
    if (p < size && (text[p] == '-' || text[p] == '+')) {
        negative = text[p] == '-';
        ++p;
    }
    if (p >= size || !IsDigit(text[p])) {
        return {0, spacesEnd, false};
    }
    u64 magnitude = 0;
    for (; p < size && IsDigit(text[p]); ++p) {
        magnitude = magnitude > (UINT64_MAX - 9) / 10 ? UINT64_MAX : magnitude * 10 + static_cast<u64>(text[p] - '0');
    }
    constexpr u64 kLimit = static_cast<u64>(INT64_MAX) + 1;
    i64 value = 0;
    if (negative) {
        value = magnitude >= kLimit ? INT64_MIN : -static_cast<i64>(magnitude);
    } else {
        value = magnitude >= kLimit ? INT64_MAX : static_cast<i64>(magnitude);
    }
    return {value, p, true};
}
