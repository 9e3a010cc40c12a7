#pragma once

// MD5 digest (RFC 1321) and the "$1$" MD5 password hash.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class String;

class MD5 {
public:
    static constexpr u32 kDigestSize = 16;
    static constexpr u32 kHexSize = 2 * kDigestSize + 1;

    void Init();
    void Update(const void* bytes, u32 length);
    // Pads, writes the digest and wipes the context.
    void Final(u8 digest[kDigestSize]);
    void Transform(const u8 block[64]);

    // 32 lower-case digits and a NUL into output.
    static void ComputeHexText(const void* bytes, u32 length, char output[kHexSize]);
    // The digits of the text's bytes (none for an empty String).
    static String ComputeHex(const String& text);

    // "$1$" + salt (at most 8 characters) + "$" + 22 characters, in one
    // static buffer that the next call overwrites. Main thread only.
    static const char* Crypt(const char* password, const char* salt);

    u32 state[4];
    u32 count[2];  // message length in bits, low word first
    u8 buffer[64];
};
