/*
 * Computes SHA-1 digests and HMAC-SHA1 codes with a context that takes input in pieces. Reset must
 * come first, then Input as often as needed, then Result, which may be called again for the same
 * words. The corrupted flag lasts until the next Reset: Input records trouble there without
 * returning it, Result reports it, and the static helpers turn it into false or an empty String.
 */
#include "EngineCore/LowLevel/Core/Hash/SHA1.h"

#include <cstring>

#include "EngineCore/LowLevel/Core/Hash/Hex.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

namespace {

inline u32 RotateLeft(u32 x, int n) {
    return (x << n) | (x >> (32 - n));
}

// Works byte by byte, so the result depends on neither the host's byte order nor the alignment of
// p.
inline u32 ReadU32BE(const u8* p) {
    return (static_cast<u32>(p[0]) << 24) | (static_cast<u32>(p[1]) << 16) | (static_cast<u32>(p[2]) << 8) | p[3];
}

inline void WriteU32BE(u8* p, u32 v) {
    p[0] = static_cast<u8>(v >> 24);
    p[1] = static_cast<u8>(v >> 16);
    p[2] = static_cast<u8>(v >> 8);
    p[3] = static_cast<u8>(v);
}

void WordsToDigest(const u32 words[5], u8 digest[SHA1::kDigestSize]) {
    for (int i = 0; i < 5; ++i) {
        WriteU32BE(digest + 4 * i, words[i]);
    }
}

// The words printed with "%08x" each: the digest bytes in hexadecimal.
bool WordsToHex(const u32 words[5], char output[SHA1::kHexSize]) {
    u8 digest[SHA1::kDigestSize];
    WordsToDigest(words, digest);
    Hex::Encode(output, digest, SHA1::kDigestSize);
    return true;
}

}  // namespace

void SHA1::Reset() {
    lengthLow = 0;
    lengthHigh = 0;
    index = 0;
    hash[0] = 0x67452301u;
    hash[1] = 0xEFCDAB89u;
    hash[2] = 0x98BADCFEu;
    hash[3] = 0x10325476u;
    hash[4] = 0xC3D2E1F0u;
    computed = false;
    corrupted = false;
}

// Rounds over a 16-word circular schedule.
#define SHA1_W(t) (w[(t)&15] = RotateLeft(w[((t) + 13) & 15] ^ w[((t) + 8) & 15] ^ w[((t) + 2) & 15] ^ w[(t)&15], 1))
// Adds one round into u and rotates x in place. The arguments are not parenthesised and the macro
// is two statements, so pass plain variables and end each use with a semicolon.
#define SHA1_R0(v, x, y, z, u, t)                                     \
    u += ((x & (y ^ z)) ^ z) + w[t] + 0x5A827999u + RotateLeft(v, 5); \
    x = RotateLeft(x, 30)
// From round 16 on, SHA1_W overwrites w[t & 15] with the new word: slots t + 13, t + 8 and t + 2
// modulo 16 hold words t - 3, t - 8 and t - 14. Each t must therefore be used once and in order.
#define SHA1_R1(v, x, y, z, u, t)                                          \
    u += ((x & (y ^ z)) ^ z) + SHA1_W(t) + 0x5A827999u + RotateLeft(v, 5); \
    x = RotateLeft(x, 30)
#define SHA1_R2(v, x, y, z, u, t)                                  \
    u += (x ^ y ^ z) + SHA1_W(t) + 0x6ED9EBA1u + RotateLeft(v, 5); \
    x = RotateLeft(x, 30)
// Majority: a result bit is 1 when at least two of x, y and z have it set.
#define SHA1_R3(v, x, y, z, u, t)                                                \
    u += (((x | y) & z) | (x & y)) + SHA1_W(t) + 0x8F1BBCDCu + RotateLeft(v, 5); \
    x = RotateLeft(x, 30)
#define SHA1_R4(v, x, y, z, u, t)                                  \
    u += (x ^ y ^ z) + SHA1_W(t) + 0xCA62C1D6u + RotateLeft(v, 5); \
    x = RotateLeft(x, 30)

// Folds one block into hash; it touches neither the length nor index, which Input and PadMessage
// look after.
void SHA1::ProcessBlock(const u8 data[kBlockSize]) {
    u32 w[16];
    for (int t = 0; t < 16; ++t) {
        w[t] = ReadU32BE(data + 4 * t);
    }
    u32 a = hash[0];
    u32 b = hash[1];
    u32 c = hash[2];
    u32 d = hash[3];
    u32 e = hash[4];

    // clang-format off
    SHA1_R0(a, b, c, d, e, 0); SHA1_R0(e, a, b, c, d, 1); SHA1_R0(d, e, a, b, c, 2); SHA1_R0(c, d, e, a, b, 3);
    // Roles shift by one variable per round and repeat every five. 80 rounds is a multiple of
    // five, so a to e end in their own places for the final sums.
    SHA1_R0(b, c, d, e, a, 4); SHA1_R0(a, b, c, d, e, 5); SHA1_R0(e, a, b, c, d, 6); SHA1_R0(d, e, a, b, c, 7);
    SHA1_R0(c, d, e, a, b, 8); SHA1_R0(b, c, d, e, a, 9); SHA1_R0(a, b, c, d, e, 10); SHA1_R0(e, a, b, c, d, 11);
    SHA1_R0(d, e, a, b, c, 12); SHA1_R0(c, d, e, a, b, 13); SHA1_R0(b, c, d, e, a, 14); SHA1_R0(a, b, c, d, e, 15);
    SHA1_R1(e, a, b, c, d, 16); SHA1_R1(d, e, a, b, c, 17); SHA1_R1(c, d, e, a, b, 18); SHA1_R1(b, c, d, e, a, 19);

    SHA1_R2(a, b, c, d, e, 20); SHA1_R2(e, a, b, c, d, 21); SHA1_R2(d, e, a, b, c, 22); SHA1_R2(c, d, e, a, b, 23);
    SHA1_R2(b, c, d, e, a, 24); SHA1_R2(a, b, c, d, e, 25); SHA1_R2(e, a, b, c, d, 26); SHA1_R2(d, e, a, b, c, 27);
    SHA1_R2(c, d, e, a, b, 28); SHA1_R2(b, c, d, e, a, 29); SHA1_R2(a, b, c, d, e, 30); SHA1_R2(e, a, b, c, d, 31);
    SHA1_R2(d, e, a, b, c, 32); SHA1_R2(c, d, e, a, b, 33); SHA1_R2(b, c, d, e, a, 34); SHA1_R2(a, b, c, d, e, 35);
    SHA1_R2(e, a, b, c, d, 36); SHA1_R2(d, e, a, b, c, 37); SHA1_R2(c, d, e, a, b, 38); SHA1_R2(b, c, d, e, a, 39);

    SHA1_R3(a, b, c, d, e, 40); SHA1_R3(e, a, b, c, d, 41); SHA1_R3(d, e, a, b, c, 42); SHA1_R3(c, d, e, a, b, 43);
    SHA1_R3(b, c, d, e, a, 44); SHA1_R3(a, b, c, d, e, 45); SHA1_R3(e, a, b, c, d, 46); SHA1_R3(d, e, a, b, c, 47);
    SHA1_R3(c, d, e, a, b, 48); SHA1_R3(b, c, d, e, a, 49); SHA1_R3(a, b, c, d, e, 50); SHA1_R3(e, a, b, c, d, 51);
    SHA1_R3(d, e, a, b, c, 52); SHA1_R3(c, d, e, a, b, 53); SHA1_R3(b, c, d, e, a, 54); SHA1_R3(a, b, c, d, e, 55);
    SHA1_R3(e, a, b, c, d, 56); SHA1_R3(d, e, a, b, c, 57); SHA1_R3(c, d, e, a, b, 58); SHA1_R3(b, c, d, e, a, 59);

    SHA1_R4(a, b, c, d, e, 60); SHA1_R4(e, a, b, c, d, 61); SHA1_R4(d, e, a, b, c, 62); SHA1_R4(c, d, e, a, b, 63);
    SHA1_R4(b, c, d, e, a, 64); SHA1_R4(a, b, c, d, e, 65); SHA1_R4(e, a, b, c, d, 66); SHA1_R4(d, e, a, b, c, 67);
    SHA1_R4(c, d, e, a, b, 68); SHA1_R4(b, c, d, e, a, 69); SHA1_R4(a, b, c, d, e, 70); SHA1_R4(e, a, b, c, d, 71);
    SHA1_R4(d, e, a, b, c, 72); SHA1_R4(c, d, e, a, b, 73); SHA1_R4(b, c, d, e, a, 74); SHA1_R4(a, b, c, d, e, 75);
    SHA1_R4(e, a, b, c, d, 76); SHA1_R4(d, e, a, b, c, 77); SHA1_R4(c, d, e, a, b, 78); SHA1_R4(b, c, d, e, a, 79);
    // clang-format on

    hash[0] += a;
    hash[1] += b;
    hash[2] += c;
    hash[3] += d;
    hash[4] += e;
}

void SHA1::Input(const void* bytes, u32 length) {
    if (length == 0) {
        return;
    }
    // The padding has already been folded into hash, so more input can no longer continue the
    // message.
    if (computed) {
        corrupted = true;
    }
    if (corrupted) {
        return;
    }
    // Length in bits, 64-bit with overflow detection.
    const u64 before = (static_cast<u64>(lengthHigh) << 32) | lengthLow;
    const u64 added = static_cast<u64>(length) << 3;
    const u64 after = before + added;
    // A sum below its starting value means the 64-bit count wrapped.
    if (after < before) {
        corrupted = true;
        return;
    }
    lengthLow = static_cast<u32>(after);
    lengthHigh = static_cast<u32>(after >> 32);

    const u8* input = static_cast<const u8*>(bytes);
    // Tops up a partly filled block first. With index 60 and length 10, take is 4, the block is
    // processed, and 6 bytes go on below.
    if (index != 0) {
        const u32 take = kBlockSize - index < length ? kBlockSize - index : length;
        std::memcpy(block + index, input, take);
        index = static_cast<u16>(index + take);
        input += take;
        length -= take;
        if (index < kBlockSize) {
            return;
        }
        ProcessBlock(block);
        index = 0;
    }
    while (length >= kBlockSize) {
        ProcessBlock(input);
        input += kBlockSize;
        length -= kBlockSize;
    }
    // Fewer than 64 bytes remain and block is empty here, so index stays below 64 between calls;
    // PadMessage relies on that for its 0x80 byte.
    std::memcpy(block, input, length);
    index = static_cast<u16>(length);
}

void SHA1::PadMessage() {
    block[index++] = 0x80;
    // The length needs the last 8 bytes. After 55 message bytes index is 56 and it still fits;
    // after 56 it is 57, so this block is zero-filled and the length goes into another.
    if (index > 56) {
        std::memset(block + index, 0, kBlockSize - index);
        ProcessBlock(block);
        index = 0;
    }
    std::memset(block + index, 0, 56 - index);
    WriteU32BE(block + 56, lengthHigh);
    WriteU32BE(block + 60, lengthLow);
    ProcessBlock(block);
    index = 0;
}

bool SHA1::Result(u32 words[5]) {
    if (corrupted) {
        return false;
    }
    // Padding twice would change hash, so later calls skip to the copy. hash itself is kept; the
    // buffered message bytes and the length are wiped.
    if (!computed) {
        PadMessage();
        std::memset(block, 0, sizeof(block));
        lengthLow = 0;
        lengthHigh = 0;
        computed = true;
    }
    for (int i = 0; i < 5; ++i) {
        words[i] = hash[i];
    }
    return true;
}

bool SHA1::ComputeDigest(const void* bytes, u32 length, u8 digest[kDigestSize]) {
    SHA1 context;
    context.Reset();
    context.Input(bytes, length);
    u32 words[5];
    if (!context.Result(words)) {
        return false;
    }
    WordsToDigest(words, digest);
    return true;
}

bool SHA1::ComputeHexText(const void* bytes, u32 length, char output[kHexSize]) {
    output[0] = '\0';
    SHA1 context;
    context.Reset();
    context.Input(bytes, length);
    u32 words[5];
    if (!context.Result(words)) {
        return false;
    }
    return WordsToHex(words, output);
}

bool SHA1::ComputeHMACHexText(const void* message, u32 messageLength, const void* key, u32 keyLength,
                              char output[kHexSize]) {
    output[0] = '\0';
    // Starts zeroed, so a shorter key is zero-padded to 64 bytes; a longer one is replaced by its
    // 20-byte digest and 44 zeros.
    u8 keyBlock[kBlockSize] = {};
    if (keyLength > kBlockSize) {
        if (!ComputeDigest(key, keyLength, keyBlock)) {
            return false;
        }
    } else if (keyLength > 0) {
        std::memcpy(keyBlock, key, keyLength);
    }

    u8 pad[kBlockSize];
    for (u32 i = 0; i < kBlockSize; ++i) {
        pad[i] = keyBlock[i] ^ 0x36;
    }
    // The inner hash covers the key block xor 0x36, then the message. Its digest follows the key
    // block xor 0x5C in the outer input of 64 + 20 = 84 bytes.
    SHA1 inner;
    inner.Reset();
    inner.Input(pad, kBlockSize);
    inner.Input(message, messageLength);
    u32 words[5];
    if (!inner.Result(words)) {
        return false;
    }

    u8 outer[kBlockSize + kDigestSize];
    for (u32 i = 0; i < kBlockSize; ++i) {
        outer[i] = keyBlock[i] ^ 0x5C;
    }
    WordsToDigest(words, outer + kBlockSize);
    return ComputeHexText(outer, sizeof(outer), output);
}

// Takes the length before the pointer, the reverse of ComputeHexText.
String SHA1::ComputeHex(u32 length, const void* bytes) {
    char hex[kHexSize];
    return ComputeHexText(bytes, length, hex) ? String(hex) : String();
}

String SHA1::ComputeHex(const String& text) {
    return ComputeHex(text.GetTextLength(), text.GetText());
}

String SHA1::ComputeHMACHex(const String& message, const String& key) {
    char hex[kHexSize];
    return ComputeHMACHexText(message.GetText(), message.GetTextLength(), key.GetText(), key.GetTextLength(), hex)
               ? String(hex)
               : String();
}
