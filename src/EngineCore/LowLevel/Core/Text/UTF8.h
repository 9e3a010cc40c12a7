#pragma once

// UTF8: encoding (1-4 bytes) and decoding (1-6 byte forms) of code points.
// Texts are NUL-terminated; decoding never reads past the NUL. The bounded
// decoder takes texts by length instead.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class UTF8 {
public:
    // Writes 1 to 4 bytes into output (at least 4 bytes); returns the count.
    static u32 Encode(u32 codePoint, char* output);
    static u32 EncodeChar(i32 codePoint, char* output) { return Encode(static_cast<u32>(codePoint), output); }

    // The sequence length (1-6) and its code point; 0 and 0 when malformed.
    static u32 Decode(const char* text, u32* codePoint);
    // The same over a text of byteCount bytes that need not end in a NUL:
    // a sequence cut by the end of the text is malformed (0 and 0), and no
    // byte at or past byteCount is read.
    static u32 DecodeBounded(const char* text, u32 byteCount, u32* codePoint);
    static u16 DecodeChar16(const char* text);
    static u32 DecodeChar(const char* text);

    // Bytes before the NUL that are not continuation bytes; 0 for null.
    static u32 GetLength(const char* text);
};
