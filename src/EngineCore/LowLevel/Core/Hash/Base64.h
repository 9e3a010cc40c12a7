#pragma once

// Base64 (standard alphabet, "=" padding, no line breaks).

#include "EngineCore/LowLevel/Core/Base/Types.h"

class String;

class Base64 {
public:
    // Characters needed for count bytes (without the NUL); 0 when the text
    // would not fit in 32 bits.
    static u32 GetEncodedLength(u32 count);
    // Writes the text and a NUL (GetEncodedLength + 1 bytes); returns the
    // number of characters.
    static u32 EncodeText(const void* bytes, u32 count, char* output);
    // A new String of the text; empty for no bytes (or no storage).
    static String Encode(u32 count, const void* bytes);
};
