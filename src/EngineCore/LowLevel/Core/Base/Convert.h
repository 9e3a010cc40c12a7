#pragma once

// Number conversions shared by all engine code.
//  - Float to integer saturates as the original hardware did: out of range
//    gives the nearest limit, NaN gives 0 (a plain cast is undefined).
//  - Little-endian field access for bytes from outside (files, packs,
//    network): never overlay a struct, read field by field.
//  - Floats as text in the C locale whatever setlocale says: "." is the
//    decimal point, NaN prints as "nan" (Convert.cpp).

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "EngineCore/LowLevel/Core/Base/Types.h"

template <typename Int, typename Float>
constexpr Int SaturateCast(Float value) {
    static_assert(std::numeric_limits<Int>::is_integer && !std::numeric_limits<Float>::is_integer);
    if (value != value) {
        return 0;
    }
    // Compare in double: every limit below 2^64 is exact or rounds outward.
    const double v = static_cast<double>(value);
    if (v <= static_cast<double>(std::numeric_limits<Int>::min())) {
        return std::numeric_limits<Int>::min();
    }
    if (v >= static_cast<double>(std::numeric_limits<Int>::max())) {
        return std::numeric_limits<Int>::max();
    }
    return static_cast<Int>(value);
}

inline i32 FloatToI32(float value) {
    return SaturateCast<i32>(value);
}
// strtof's rules (leading spaces, sign, decimal or hexadecimal, inf and nan,
// out-of-range results) in the C locale. *end (may be null) is set as
// strtof sets it.
float ParseFloatC(const char* text, char** end);

// Room for any float printed by PrintFloatFixed or PrintFloatGeneral:
// sign, 39 digits, point, 9 decimals, NUL.
constexpr u32 kFloatTextSize = 64;

// printf's "%.<decimals>f" in the C locale, NaN as "nan"; decimals up to 9.
// Writes a NUL-terminated text and returns its length; 0 (and an empty
// text when capacity > 0) when it does not fit.
u32 PrintFloatFixed(float value, u32 decimals, char* out, u32 capacity);
// printf's "%g" in the C locale, NaN as "nan"; same return.
u32 PrintFloatGeneral(float value, char* out, u32 capacity);

inline u32 FloatToU32(float value) {
    return SaturateCast<u32>(value);
}
inline u8 FloatToU8(float value) {
    return SaturateCast<u8>(value);
}

// On little-endian hosts one load or store: byte-wise forms compile to split
// stores that a later wide load stalls on.
inline u16 ReadU16LE(const u8* bytes) {
    if constexpr (std::endian::native == std::endian::little) {
        u16 value;
        std::memcpy(&value, bytes, sizeof(value));
        return value;
    }
    return static_cast<u16>(bytes[0] | (bytes[1] << 8));
}

inline u32 ReadU32LE(const u8* bytes) {
    if constexpr (std::endian::native == std::endian::little) {
        u32 value;
        std::memcpy(&value, bytes, sizeof(value));
        return value;
    }
    return static_cast<u32>(bytes[0]) | (static_cast<u32>(bytes[1]) << 8) | (static_cast<u32>(bytes[2]) << 16) |
           (static_cast<u32>(bytes[3]) << 24);
}

inline u64 ReadU64LE(const u8* bytes) {
    return static_cast<u64>(ReadU32LE(bytes)) | (static_cast<u64>(ReadU32LE(bytes + 4)) << 32);
}

inline float ReadF32LE(const u8* bytes) {
    const u32 bits = ReadU32LE(bytes);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

inline void WriteU16LE(u8* bytes, u16 value) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(bytes, &value, sizeof(value));
    } else {
        bytes[0] = static_cast<u8>(value);
        bytes[1] = static_cast<u8>(value >> 8);
    }
}

inline void WriteU32LE(u8* bytes, u32 value) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(bytes, &value, sizeof(value));
    } else {
        bytes[0] = static_cast<u8>(value);
        bytes[1] = static_cast<u8>(value >> 8);
        bytes[2] = static_cast<u8>(value >> 16);
        bytes[3] = static_cast<u8>(value >> 24);
    }
}

inline void WriteF32LE(u8* bytes, float value) {
    u32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    WriteU32LE(bytes, bits);
}
