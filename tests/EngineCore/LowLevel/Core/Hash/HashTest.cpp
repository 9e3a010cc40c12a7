/*
 * Checks the digests, HMAC, Base64, hex and UTF-8 helpers against known values, at the lengths
 * where block buffering, padding or sequence length changes. Three small wrappers turn the
 * char-array functions into std::string results for the tables. The piecewise tests drive the MD5
 * and SHA1 contexts directly, where the order is initialise, feed, finish. The last test repeats
 * some of the same vectors through the String entry points, so both routes are tied to the same
 * expected text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Hash/Base64.h"
#include "EngineCore/LowLevel/Core/Hash/Hex.h"
#include "EngineCore/LowLevel/Core/Hash/MD5.h"
#include "EngineCore/LowLevel/Core/Hash/SHA1.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Core/Text/UTF8.h"

namespace {

std::string Md5Hex(const std::string& text) {
    char hex[MD5::kHexSize];
    MD5::ComputeHexText(text.data(), static_cast<u32>(text.size()), hex);
    return hex;
}

std::string Sha1Hex(const std::string& text) {
    char hex[SHA1::kHexSize];
    EXPECT_TRUE(SHA1::ComputeHexText(text.data(), static_cast<u32>(text.size()), hex));
    return hex;
}

std::string HmacHex(const std::string& message, const std::string& key) {
    char hex[SHA1::kHexSize];
    EXPECT_TRUE(SHA1::ComputeHMACHexText(message.data(), static_cast<u32>(message.size()), key.data(),
                                         static_cast<u32>(key.size()), hex));
    return hex;
}

// Counts 0 to 255 over and over. The callers ask for 256 * 300 = 76,800 bytes, which is exactly
// 1,200 blocks of 64.
std::vector<u8> Pattern(size_t count) {
    std::vector<u8> bytes(count);
    for (size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<u8>(i);
    }
    return bytes;
}

TEST(HexTest, EncodesLowerCaseHighNibbleFirst) {
    // Filled with x so that a missing NUL shows: three bytes give six digits, and without the
    // terminator the text would read "00ab7fx". The zero-byte call must likewise write a NUL over
    // the earlier result.
    char out[8] = "xxxxxxx";
    const u8 bytes[3] = {0x00, 0xAB, 0x7F};
    EXPECT_STREQ(Hex::Encode(out, bytes, 3), "00ab7f");
    EXPECT_STREQ(Hex::Encode(out, bytes, 0), "");
}

TEST(MD5Test, Rfc1321Suite) {
    struct Case {
        const char* text;
        const char* digest;
    };
    // The 62-character text is the case where padding spills over: 62 bytes plus the 0x80 byte and
    // the 8-byte length make 71, more than one 64-byte block. The 80 digits fill a block before
    // padding starts.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Md5Hex(c.text), c.digest) << c.text;
    }
}

TEST(MD5Test, PiecewiseUpdatesMatchOneShotAndFinalWipes) {
    const std::vector<u8> data = Pattern(256 * 300);
    // The total length stays the same, so the steps only change how the 64-byte buffer fills up.
    // Small steps leave it partly full, 64 matches it exactly, and 1000 covers 15 whole blocks
    // plus 40 bytes in one call.
    for (u32 step : {1u, 7u, 55u, 56u, 63u, 64u, 65u, 1000u}) {
        MD5 context;
        context.Init();
        for (u32 at = 0; at < data.size(); at += step) {
            // The last piece may be shorter: with step 7 it has 3 bytes.
            const u32 n = std::min<u32>(step, static_cast<u32>(data.size()) - at);
            context.Update(data.data() + at, n);
        }
        u8 digest[MD5::kDigestSize];
        context.Final(digest);
        char hex[MD5::kHexSize];
        EXPECT_STREQ(Hex::Encode(hex, digest, 16), "97ab7d414a0df5138afc887ee74a0aff") << step;
        const MD5 zero = {};
        // Final leaves the context all zero, which isn't the MD5 starting state, so a context
        // needs Init again before it is reused.
        EXPECT_EQ(std::memcmp(&context, &zero, sizeof(MD5)), 0);
    }
}

TEST(MD5Test, Crypt) {
    // At most eight salt characters are used: "saltstringX" becomes "saltstri". The result is the
    // magic, that salt, a $ and 22 characters of digest.
    EXPECT_STREQ(MD5::Crypt("password", "$1$saltstringX$"), "$1$saltstri$qQY4WxjABChYG1ccLpfkz/");
    EXPECT_STREQ(MD5::Crypt("password", "$1$"), "$1$$I2o9Z7NcvQAKp7wyCTlia0");
    // Without the magic the salt is taken as it is.
    EXPECT_STREQ(MD5::Crypt("password", "saltstring"), "$1$saltstri$qQY4WxjABChYG1ccLpfkz/");
}

TEST(SHA1Test, KnownDigests) {
    EXPECT_EQ(Sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(Sha1Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    // One million bytes are exactly 15,625 blocks, so the padding takes up a block of its own. The
    // 56-character text above spills over too, as 56 + 9 is 65.
    EXPECT_EQ(Sha1Hex(std::string(1000000, 'a')), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(SHA1Test, PiecewiseInputMatchesOneShot) {
    const std::vector<u8> data = Pattern(256 * 300);
    for (u32 step : {1u, 3u, 55u, 56u, 64u, 65u, 4097u}) {
        SHA1 context;
        context.Reset();
        for (u32 at = 0; at < data.size(); at += step) {
            context.Input(data.data() + at, std::min<u32>(step, static_cast<u32>(data.size()) - at));
        }
        u32 words[5];
        ASSERT_TRUE(context.Result(words));
        // The same two constants hold for each step, so a mismatch at one step only points to the
        // buffering and not to the hash rounds.
        EXPECT_EQ(words[0], 0xa95b7b1bu) << step;
        EXPECT_EQ(words[4], 0xeeaf04ecu) << step;
    }
}

TEST(SHA1Test, InputAfterResultCorruptsTheContext) {
    SHA1 context;
    context.Reset();
    context.Input("abc", 3);
    u32 words[5];
    ASSERT_TRUE(context.Result(words));
    u32 again[5];
    ASSERT_TRUE(context.Result(again));  // padding happens once
    EXPECT_EQ(std::memcmp(words, again, sizeof(words)), 0);
    // The message was already padded and closed by the first Result, so another byte can't be
    // added to it. The test sees the error in the next Result, which returns false.
    context.Input("d", 1);
    EXPECT_FALSE(context.Result(words));
}

TEST(SHA1Test, LengthBeyond64BitsCorrupts) {
    SHA1 context;
    context.Reset();
    // Length is counted in bits. The two halves are preset to 2^64 - 8, since feeding that much
    // data isn't practical, and the first byte of "ab" adds 8 and wraps the counter. This has to
    // follow Reset, which starts a new message.
    context.lengthHigh = 0xFFFFFFFFu;
    context.lengthLow = 0xFFFFFFF8u;
    context.Input("ab", 2);
    u32 words[5];
    EXPECT_FALSE(context.Result(words));
}

TEST(HMACSHA1Test, Rfc2202Vectors) {
    struct Case {
        std::string key;
        std::string message;
        const char* digest;
    };
    // 25 bytes, 0x01 to 0x19, as the fourth RFC 2202 vector asks for.
    std::string key4;
    for (int i = 1; i <= 25; ++i) {
        key4.push_back(static_cast<char>(i));
    }
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {key4, std::string(50, '\xcd'), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {std::string(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
        // A 64-byte key is used as it is; a 65-byte key is hashed first.
        {std::string(64, 'k'), "msg", "1b372955c5162b8ba20a1974833498d3f7ec728a"},
        {std::string(65, 'k'), "msg", "b75a0671ed2de039c033e5440f4bf8564f37fefe"},
    };
    for (const Case& c : cases) {
        // The message goes first here although the table lists the key first. Both are strings, so
        // a swap would compile and only show as a wrong digest.
        EXPECT_EQ(HmacHex(c.message, c.key), c.digest) << c.message;
    }
}

TEST(HMACSHA1Test, MessageAboveTheOldWorkBlockIsHashedWhole) {
    std::string message(5000, '\0');
    for (size_t i = 0; i < message.size(); ++i) {
        // The pattern contains zero bytes, the first at index 219 (219 * 7 + 3 = 1536), so a hash
        // that stopped at a NUL would also give a different digest.
        message[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    }
    EXPECT_EQ(HmacHex(message, "key"), "e57cc28246cd7899371d517360a02cf561a22d3e");
}

TEST(Base64Test, PaddingAndAlphabet) {
    struct Case {
        std::string bytes;
        const char* text;
    };
    // The last case reaches the two symbols at the end of the alphabet: FB FF BF splits into the
    // 6-bit values 62, 63, 62, 63.
    const Case cases[] = {
        {"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"abcd", "YWJjZA=="}, {"\xfb\xff\xbf", "+/+/"},
    };
    for (const Case& c : cases) {
        const u32 count = static_cast<u32>(c.bytes.size());
        // The encoded length leaves out the NUL, hence the extra char; for empty input that is the
        // whole buffer.
        std::vector<char> out(Base64::GetEncodedLength(count) + 1);
        EXPECT_EQ(Base64::EncodeText(c.bytes.data(), count, out.data()), std::strlen(c.text));
        EXPECT_STREQ(out.data(), c.text);
    }
    // That many bytes would need 5,726,623,060 characters, which doesn't fit in 32 bits, so the
    // length comes back as 0.
    EXPECT_EQ(Base64::GetEncodedLength(0xFFFFFFFFu), 0u);
}

TEST(UTF8Test, EncodeLengthsAtBoundaries) {
    struct Case {
        u32 codePoint;
        u32 length;
    };
    const Case cases[] = {{0x7F, 1}, {0x80, 2}, {0x7FF, 2}, {0x800, 3}, {0xFFFF, 3}, {0x10000, 4}, {0x10FFFF, 4}};
    for (const Case& c : cases) {
        // Four bytes is the longest form tested, so Encode has no room for a NUL here.
        char out[4];
        EXPECT_EQ(UTF8::Encode(c.codePoint, out), c.length) << std::hex << c.codePoint;
        // Round trip, with a NUL after the sequence.
        char text[5] = {};
        std::memcpy(text, out, c.length);
        u32 decoded = 0;
        EXPECT_EQ(UTF8::Decode(text, &decoded), c.length);
        EXPECT_EQ(decoded, c.codePoint);
    }
    char euro[4];
    // 0x20AC splits into 0010, 000010 and 101100, which gives E2, 82 and AC.
    ASSERT_EQ(UTF8::Encode(0x20AC, euro), 3u);
    EXPECT_EQ(std::string(euro, 3), "\xE2\x82\xAC");
}

TEST(UTF8Test, DecodeMalformedAndLongForms) {
    struct Case {
        const char* text;
        u32 length;
        u32 codePoint;
    };
    // Length 0 means refused. C0 80 decodes to code point 0 with length 2, so a caller must test
    // the length and not the code point to detect an error.
    const Case cases[] = {
        {"\x80", 0, 0},      // lone continuation byte
        {"\xFE\x80", 0, 0},  // no such lead byte
        {"\xFF", 0, 0},
        {"\xC3", 0, 0},      // lead byte before the NUL
        {"\xE2\x82", 0, 0},  // truncated three-byte form
        {"\xC3\x41", 0, 0},  // not a continuation byte
        {"\xC3\xA9", 2, 0xE9},
        {"\xC0\x80", 2, 0},           // overlong forms are accepted
        {"\xED\xA0\x80", 3, 0xD800},  // and surrogates
        {"\xF8\x88\x80\x80\x80", 5, 0x200000},
        {"\xFC\x84\x80\x80\x80\x80", 6, 0x4000000},
    };
    for (const Case& c : cases) {
        // Preset to an unlikely value to show that a refused sequence also sets the code point to
        // 0.
        u32 codePoint = 12345;
        EXPECT_EQ(UTF8::Decode(c.text, &codePoint), c.length) << c.text;
        EXPECT_EQ(codePoint, c.codePoint);
    }
    EXPECT_EQ(UTF8::DecodeChar("\xC3\xA9"), 0xE9u);
    // The sequence is U+1F600; only its low 16 bits remain.
    EXPECT_EQ(UTF8::DecodeChar16("\xF0\x9F\x98\x80"), 0xF600u);
}

TEST(UTF8Test, GetLengthCountsNonContinuationBytes) {
    EXPECT_EQ(UTF8::GetLength(nullptr), 0u);
    EXPECT_EQ(UTF8::GetLength(""), 0u);
    // Six bytes but three characters: one, two and three bytes long.
    EXPECT_EQ(UTF8::GetLength("a\xC3\xA9\xE2\x82\xAC"), 3u);
    EXPECT_EQ(UTF8::GetLength("\x80\x80x"), 1u);  // not validated
}

TEST(HashStringTest, StringEntryPointsHashTheTextWithoutItsNul) {
    const String empty;
    String emptied("x");
    emptied.Remove(0, 1);  // length 1: empty too
    // Both forms of an empty String must hash zero bytes; counting the NUL would change the
    // digest. The cast gives both list elements the same pointer type.
    for (const String* text : {&empty, static_cast<const String*>(&emptied)}) {
        EXPECT_TRUE(MD5::ComputeHex(*text).EqualsCString("d41d8cd98f00b204e9800998ecf8427e"));
        EXPECT_TRUE(SHA1::ComputeHex(*text).EqualsCString("da39a3ee5e6b4b0d3255bfef95601890afd80709"));
    }
    EXPECT_TRUE(MD5::ComputeHex(String("abc")).EqualsCString("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_TRUE(SHA1::ComputeHex(String("abc")).EqualsCString("a9993e364706816aba3e25717850c26c9cd0d89d"));
    // This overload takes the count before the data, the reverse of ComputeHexText.
    EXPECT_TRUE(SHA1::ComputeHex(3, "abc").EqualsCString("a9993e364706816aba3e25717850c26c9cd0d89d"));
    EXPECT_TRUE(SHA1::ComputeHMACHex(String("what do ya want for nothing?"), String("Jefe"))
                    .EqualsCString("effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"));
    EXPECT_TRUE(Base64::Encode(3, "abc").EqualsCString("YWJj"));
    EXPECT_TRUE(Base64::Encode(1, "a").EqualsCString("YQ=="));
    EXPECT_TRUE(Base64::Encode(0, "a").IsEmpty());
}

}  // namespace
