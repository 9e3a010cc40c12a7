/*
 * Computes MD5 digests piece by piece and builds the "$1$" password hash on top of them. Init must
 * come first; Update then collects input in a 64-byte buffer and runs Transform on full blocks,
 * and Final pads through Update and leaves the context zeroed, so reuse needs another Init. The
 * hex helpers wrap that sequence for one piece of memory, while Crypt chains many short-lived
 * contexts whose digests feed one another.
 */
#include "EngineCore/LowLevel/Core/Hash/MD5.h"

#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Hash/Hex.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

namespace {

// n must be 1 to 31, since a shift by 32 is undefined; the steps use 4 to 23.
inline u32 RotateLeft(u32 x, int n) {
    return (x << n) | (x >> (32 - n));
}

// Takes y where a bit of x is 1 and z where it is 0, without needing ~x.
#define MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define MD5_G(x, y, z) ((y) ^ ((z) & ((x) ^ (y))))
#define MD5_H(x, y, z) ((x) ^ (y) ^ (z))
#define MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))
// Expands to two full statements with their own semicolons, so uses take none and it cannot stand
// as the body of an unbraced if.
#define MD5_STEP(f, a, b, c, d, x, s, ac) \
    a += f(b, c, d) + (x) + (ac);         \
    a = RotateLeft(a, s) + b;

// The unlisted elements are zero, so this is a single 1 bit followed by zeros, long enough for the
// largest pad of 64 bytes.
const u8 kPadding[64] = {0x80};

const char kCryptAlphabet[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

}  // namespace

void MD5::Init() {
    count[0] = 0;
    count[1] = 0;
    state[0] = 0x67452301u;
    state[1] = 0xefcdab89u;
    state[2] = 0x98badcfeu;
    state[3] = 0x10325476u;
}

// Folds one block into state. It leaves count and buffer alone, so calling it directly adds
// nothing to the length that Final appends.
void MD5::Transform(const u8 block[64]) {
    u32 x[16];
    for (int i = 0; i < 16; ++i) {
        x[i] = ReadU32LE(block + 4 * i);
    }
    u32 a = state[0];
    u32 b = state[1];
    u32 c = state[2];
    u32 d = state[3];

    // The arguments rotate by one place per step instead of the values being moved; after four
    // steps each variable is back in its own role.
    MD5_STEP(MD5_F, a, b, c, d, x[0], 7, 0xd76aa478u)
    MD5_STEP(MD5_F, d, a, b, c, x[1], 12, 0xe8c7b756u)
    MD5_STEP(MD5_F, c, d, a, b, x[2], 17, 0x242070dbu)
    MD5_STEP(MD5_F, b, c, d, a, x[3], 22, 0xc1bdceeeu)
    MD5_STEP(MD5_F, a, b, c, d, x[4], 7, 0xf57c0fafu)
    MD5_STEP(MD5_F, d, a, b, c, x[5], 12, 0x4787c62au)
    MD5_STEP(MD5_F, c, d, a, b, x[6], 17, 0xa8304613u)
    MD5_STEP(MD5_F, b, c, d, a, x[7], 22, 0xfd469501u)
    MD5_STEP(MD5_F, a, b, c, d, x[8], 7, 0x698098d8u)
    MD5_STEP(MD5_F, d, a, b, c, x[9], 12, 0x8b44f7afu)
    MD5_STEP(MD5_F, c, d, a, b, x[10], 17, 0xffff5bb1u)
    MD5_STEP(MD5_F, b, c, d, a, x[11], 22, 0x895cd7beu)
    MD5_STEP(MD5_F, a, b, c, d, x[12], 7, 0x6b901122u)
    MD5_STEP(MD5_F, d, a, b, c, x[13], 12, 0xfd987193u)
    MD5_STEP(MD5_F, c, d, a, b, x[14], 17, 0xa679438eu)
    MD5_STEP(MD5_F, b, c, d, a, x[15], 22, 0x49b40821u)

    MD5_STEP(MD5_G, a, b, c, d, x[1], 5, 0xf61e2562u)
    MD5_STEP(MD5_G, d, a, b, c, x[6], 9, 0xc040b340u)
    MD5_STEP(MD5_G, c, d, a, b, x[11], 14, 0x265e5a51u)
    MD5_STEP(MD5_G, b, c, d, a, x[0], 20, 0xe9b6c7aau)
    MD5_STEP(MD5_G, a, b, c, d, x[5], 5, 0xd62f105du)
    MD5_STEP(MD5_G, d, a, b, c, x[10], 9, 0x02441453u)
    MD5_STEP(MD5_G, c, d, a, b, x[15], 14, 0xd8a1e681u)
    MD5_STEP(MD5_G, b, c, d, a, x[4], 20, 0xe7d3fbc8u)
    MD5_STEP(MD5_G, a, b, c, d, x[9], 5, 0x21e1cde6u)
    MD5_STEP(MD5_G, d, a, b, c, x[14], 9, 0xc33707d6u)
    MD5_STEP(MD5_G, c, d, a, b, x[3], 14, 0xf4d50d87u)
    MD5_STEP(MD5_G, b, c, d, a, x[8], 20, 0x455a14edu)
    MD5_STEP(MD5_G, a, b, c, d, x[13], 5, 0xa9e3e905u)
    MD5_STEP(MD5_G, d, a, b, c, x[2], 9, 0xfcefa3f8u)
    MD5_STEP(MD5_G, c, d, a, b, x[7], 14, 0x676f02d9u)
    MD5_STEP(MD5_G, b, c, d, a, x[12], 20, 0x8d2a4c8au)

    MD5_STEP(MD5_H, a, b, c, d, x[5], 4, 0xfffa3942u)
    MD5_STEP(MD5_H, d, a, b, c, x[8], 11, 0x8771f681u)
    MD5_STEP(MD5_H, c, d, a, b, x[11], 16, 0x6d9d6122u)
    MD5_STEP(MD5_H, b, c, d, a, x[14], 23, 0xfde5380cu)
    MD5_STEP(MD5_H, a, b, c, d, x[1], 4, 0xa4beea44u)
    MD5_STEP(MD5_H, d, a, b, c, x[4], 11, 0x4bdecfa9u)
    MD5_STEP(MD5_H, c, d, a, b, x[7], 16, 0xf6bb4b60u)
    MD5_STEP(MD5_H, b, c, d, a, x[10], 23, 0xbebfbc70u)
    MD5_STEP(MD5_H, a, b, c, d, x[13], 4, 0x289b7ec6u)
    MD5_STEP(MD5_H, d, a, b, c, x[0], 11, 0xeaa127fau)
    MD5_STEP(MD5_H, c, d, a, b, x[3], 16, 0xd4ef3085u)
    MD5_STEP(MD5_H, b, c, d, a, x[6], 23, 0x04881d05u)
    MD5_STEP(MD5_H, a, b, c, d, x[9], 4, 0xd9d4d039u)
    MD5_STEP(MD5_H, d, a, b, c, x[12], 11, 0xe6db99e5u)
    MD5_STEP(MD5_H, c, d, a, b, x[15], 16, 0x1fa27cf8u)
    MD5_STEP(MD5_H, b, c, d, a, x[2], 23, 0xc4ac5665u)

    MD5_STEP(MD5_I, a, b, c, d, x[0], 6, 0xf4292244u)
    MD5_STEP(MD5_I, d, a, b, c, x[7], 10, 0x432aff97u)
    MD5_STEP(MD5_I, c, d, a, b, x[14], 15, 0xab9423a7u)
    MD5_STEP(MD5_I, b, c, d, a, x[5], 21, 0xfc93a039u)
    MD5_STEP(MD5_I, a, b, c, d, x[12], 6, 0x655b59c3u)
    MD5_STEP(MD5_I, d, a, b, c, x[3], 10, 0x8f0ccc92u)
    MD5_STEP(MD5_I, c, d, a, b, x[10], 15, 0xffeff47du)
    MD5_STEP(MD5_I, b, c, d, a, x[1], 21, 0x85845dd1u)
    MD5_STEP(MD5_I, a, b, c, d, x[8], 6, 0x6fa87e4fu)
    MD5_STEP(MD5_I, d, a, b, c, x[15], 10, 0xfe2ce6e0u)
    MD5_STEP(MD5_I, c, d, a, b, x[6], 15, 0xa3014314u)
    MD5_STEP(MD5_I, b, c, d, a, x[13], 21, 0x4e0811a1u)
    MD5_STEP(MD5_I, a, b, c, d, x[4], 6, 0xf7537e82u)
    MD5_STEP(MD5_I, d, a, b, c, x[11], 10, 0xbd3af235u)
    MD5_STEP(MD5_I, c, d, a, b, x[2], 15, 0x2ad7d2bbu)
    MD5_STEP(MD5_I, b, c, d, a, x[9], 21, 0xeb86d391u)

    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void MD5::Update(const void* bytes, u32 length) {
    if (length == 0) {
        return;
    }
    const u8* input = static_cast<const u8*>(bytes);
    // count holds bits, so dropping three of them gives bytes, and modulo 64 gives the fill of
    // buffer. After 70 bytes count[0] is 560 and index is 6.
    u32 index = (count[0] >> 3) & 0x3F;
    // The shift loses the top three bits of length, which length >> 29 adds to the high word
    // below. For 0x20000000 bytes, bits is 0 and count[1] grows by 1.
    const u32 bits = length << 3;
    count[0] += bits;
    if (count[0] < bits) {
        ++count[1];
    }
    count[1] += length >> 29;

    const u32 partLength = 64 - index;
    u32 i = 0;
    if (length >= partLength) {
        std::memcpy(buffer + index, input, partLength);
        Transform(buffer);
        for (i = partLength; i + 63 < length; i += 64) {
            Transform(input + i);
        }
        index = 0;
    }
    std::memcpy(buffer + index, input + i, length - i);
}

void MD5::Final(u8 digest[kDigestSize]) {
    u8 bits[8];
    // Saved before padding, because Update counts the pad bytes as well.
    WriteU32LE(bits, count[0]);
    WriteU32LE(bits + 4, count[1]);
    const u32 index = (count[0] >> 3) & 0x3F;
    // Pads to 56 modulo 64, leaving 8 bytes for the length, and by at least one byte: index 55
    // gives 1, index 56 gives 64.
    const u32 padLength = index < 56 ? 56 - index : 120 - index;
    Update(kPadding, padLength);
    Update(bits, 8);
    for (int i = 0; i < 4; ++i) {
        WriteU32LE(digest + 4 * i, state[i]);
    }
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

void MD5::ComputeHexText(const void* bytes, u32 length, char output[kHexSize]) {
    MD5 context;
    context.Init();
    context.Update(bytes, length);
    u8 digest[kDigestSize];
    context.Final(digest);
    Hex::Encode(output, digest, kDigestSize);
}

String MD5::ComputeHex(const String& text) {
    char hex[kHexSize];
    ComputeHexText(text.GetText(), text.GetTextLength(), hex);
    return String(hex);
}

const char* MD5::Crypt(const char* password, const char* salt) {
    static const char kMagic[] = "$1$";
    static char result[120];

    if (password == nullptr) {
        password = "";
    }
    if (salt == nullptr) {
        salt = "";
    }
    if (std::strncmp(salt, kMagic, 3) == 0) {
        salt += 3;
    }
    // Stops at eight characters or at "$", so a complete earlier result can be passed as salt.
    u32 saltLength = 0;
    while (saltLength < 8 && salt[saltLength] != '\0' && salt[saltLength] != '$') {
        ++saltLength;
    }
    const size_t passwordSize = std::strlen(password);
    const u32 passwordLength = passwordSize > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(passwordSize);

    MD5 context;
    context.Init();
    context.Update(password, passwordLength);
    context.Update(kMagic, 3);
    context.Update(salt, saltLength);

    MD5 alternate;
    alternate.Init();
    alternate.Update(password, passwordLength);
    alternate.Update(salt, saltLength);
    alternate.Update(password, passwordLength);
    u8 digest[kDigestSize];
    alternate.Final(digest);

    // Adds as many digest bytes as the password has, repeating the digest: length 20 adds 16 and
    // then 4.
    for (u32 left = passwordLength; left > 0; left -= (left > 16 ? 16 : left)) {
        context.Update(digest, left > 16 ? 16 : left);
    }
    std::memset(digest, 0, sizeof(digest));
    // Walks the length's bits from the lowest. digest was just zeroed, so a 1 bit adds a NUL byte
    // and a 0 bit adds the first password character: length 5 (binary 101) adds NUL, character,
    // NUL.
    for (u32 bits = passwordLength; bits != 0; bits >>= 1) {
        if ((bits & 1) != 0) {
            context.Update(digest, 1);
        } else {
            context.Update(password, 1);
        }
    }
    context.Final(digest);

    // Each round hashes the previous digest in a mix that depends on the round number, so rounds
    // must run in order. Round 0 takes digest, password; round 1 takes password, salt, password,
    // digest.
    for (u32 round = 0; round < 1000; ++round) {
        MD5 mix;
        mix.Init();
        if ((round & 1) != 0) {
            mix.Update(password, passwordLength);
        } else {
            mix.Update(digest, kDigestSize);
        }
        if (round % 3 != 0) {
            mix.Update(salt, saltLength);
        }
        if (round % 7 != 0) {
            mix.Update(password, passwordLength);
        }
        if ((round & 1) != 0) {
            mix.Update(digest, kDigestSize);
        } else {
            mix.Update(password, passwordLength);
        }
        mix.Final(digest);
    }

    char* out = result;
    std::memcpy(out, kMagic, 3);
    out += 3;
    std::memcpy(out, salt, saltLength);
    out += saltLength;
    *out++ = '$';
    // Emits the lowest six bits first, the reverse of Base64's order.
    auto put = [&out](u32 value, int characters) {
        while (characters-- > 0) {
            *out++ = kCryptAlphabet[value & 0x3F];
            value >>= 6;
        }
    };
    // Spreads the digest in a fixed order that is part of the format. Five groups of three bytes
    // give 20 characters; byte 11, left over, gives the last 2.
    static const u8 kOrder[5][3] = {{0, 6, 12}, {1, 7, 13}, {2, 8, 14}, {3, 9, 15}, {4, 10, 5}};
    for (const auto& group : kOrder) {
        put((static_cast<u32>(digest[group[0]]) << 16) | (static_cast<u32>(digest[group[1]]) << 8) | digest[group[2]],
            4);
    }
    put(digest[11], 2);
    *out = '\0';
    return result;
}
