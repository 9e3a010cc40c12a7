#pragma once

// Hex: lower-case hexadecimal text of bytes, high nibble first.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class Hex {
public:
    // Writes 2 x count digits and a NUL into output (2 x count + 1 bytes);
    // returns output.
    static char* Encode(char* output, const void* bytes, u32 count) {
        static const char kDigits[] = "0123456789abcdef";
        const u8* in = static_cast<const u8*>(bytes);
        char* out = output;
        for (u32 i = 0; i < count; ++i) {
            *out++ = kDigits[in[i] >> 4];
            *out++ = kDigits[in[i] & 0x0F];
        }
        *out = '\0';
        return output;
    }
};
