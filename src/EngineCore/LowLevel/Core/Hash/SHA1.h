#pragma once

// SHA-1 digest (FIPS 180-1) with an RFC 3174 style context, and HMAC-SHA1
// (RFC 2104).

#include "EngineCore/LowLevel/Core/Base/Types.h"

class String;

class SHA1 {
public:
    static constexpr u32 kDigestSize = 20;
    static constexpr u32 kHexSize = 2 * kDigestSize + 1;
    static constexpr u32 kBlockSize = 64;

    void Reset();
    // Input after Result, or beyond 2^64 bits, corrupts the context.
    void Input(const void* bytes, u32 length);
    // False when corrupted; else pads (once) and gives the five words.
    bool Result(u32 words[5]);
    void ProcessBlock(const u8 block[kBlockSize]);
    void PadMessage();

    // 40 lower-case digits and a NUL into output; false (and an empty
    // text) when a step fails.
    static bool ComputeHexText(const void* bytes, u32 length, char output[kHexSize]);
    // HMAC-SHA1 of a message of any length under a key of any length.
    static bool ComputeHMACHexText(const void* message, u32 messageLength, const void* key, u32 keyLength,
                                   char output[kHexSize]);
    // The same as new Strings; empty when a step fails. A String's bytes
    // exclude its NUL (none for an empty String).
    static String ComputeHex(u32 length, const void* bytes);
    static String ComputeHex(const String& text);
    static String ComputeHMACHex(const String& message, const String& key);
    // The 20 digest bytes, most significant byte of each word first.
    static bool ComputeDigest(const void* bytes, u32 length, u8 digest[kDigestSize]);

    u32 hash[5];
    u32 lengthLow;  // message length in bits
    u32 lengthHigh;
    u16 index;  // next free byte of block
    u8 block[kBlockSize];
    bool computed;
    bool corrupted;
};
