// The framework's string helpers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/pEngine/Core/StringHelpers.h"

namespace {

// Builds texts from byte values, including those above 127 that are not valid UTF-8 alone. Values
// are meant to be 0 to 255, since the cast keeps one byte.
std::string Bytes(std::initializer_list<unsigned> values) {
    std::string bytes;
    for (const unsigned value : values) {
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

}  // namespace

TEST(PEngineStrings, TokenizeAppendsTheRunsBetweenDelimiters) {
    struct Case {
        const char* text;
        const char* delimiters;
        std::vector<std::string> tokens;
    };
    // The delimiters are a set of characters, not one separator string: ", ;" splits at each of
    // the three. Neighbouring, leading and trailing delimiters give no empty tokens, and with no
    // delimiters the whole text is one token.
    const Case cases[] = {
        {"a,,b,", ",", {"a", "b"}},
        {"x;y", ";", {"x", "y"}},
        {",,a b;c", ", ;", {"a", "b", "c"}},
        {"whole text", "", {"whole text"}},
        {"", ",", {}},
        {",,,", ",", {}},
    };
    for (const Case& c : cases) {
        // The entry already present must survive, which shows that Tokenize appends and does not
        // clear the vector.
        std::vector<std::string> tokens = {"kept"};
        pEngine::Tokenize(c.text, c.delimiters, tokens);
        std::vector<std::string> expected = {"kept"};
        expected.insert(expected.end(), c.tokens.begin(), c.tokens.end());
        EXPECT_EQ(tokens, expected) << '"' << c.text << "\" by \"" << c.delimiters << '"';
    }
}

TEST(PEngineStrings, SubstringTests) {
    struct Case {
        std::string text;
        std::string part;
        bool contains;
        bool starts;
        bool ends;
        // A suffix shorter than the text. "file.xml" ends with itself but is not its own proper
        // suffix; the empty part is one of "file.xml" but not of "".
        bool properSuffix;
    };
    const Case cases[] = {
        {"file.xml", "file.xml", true, true, true, false}, {"file.xml", ".xml", true, false, true, true},
        {"file.xml", "file", true, true, false, false},    {"xml", "file.xml", false, false, false, false},
        {"file.xml", "", true, true, true, true},          {"", "", true, true, true, false},
        {"abc", "d", false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pEngine::StringContains(c.text, c.part), c.contains) << c.text << " / " << c.part;
        EXPECT_EQ(pEngine::StringStartsWith(c.text, c.part), c.starts) << c.text << " / " << c.part;
        EXPECT_EQ(pEngine::StringEndsWith(c.text, c.part), c.ends) << c.text << " / " << c.part;
        EXPECT_EQ(pEngine::StringHasProperSuffix(c.text, c.part), c.properSuffix) << c.text << " / " << c.part;
    }
}

TEST(PEngineStrings, NumbersAndWideStrings) {
    struct IntCase {
        std::string text;
        i32 value;
    };
    // Leading white space is skipped, reading stops at the first character that does not fit, and
    // no digits give 0. Values out of range stop at the i32 limits. The lowest is written as a
    // subtraction because 2147483648 does not fit an int.
    const IntCase ints[] = {
        {"-5", -5}, {" 42abc", 42}, {"3000000000", 2147483647}, {"-3000000000", -2147483647 - 1}, {"abc", 0},
        {"", 0},    {"\t+7", 7}};
    for (const IntCase& c : ints) {
        EXPECT_EQ(pEngine::StringToInt(c.text), c.value) << c.text;
        // The long version has the same limits: "3000000000" gives 2147483647 here too, although
        // an i64 could hold it.
        EXPECT_EQ(pEngine::StringToLong(c.text), static_cast<i64>(c.value)) << c.text;
    }
    EXPECT_EQ(pEngine::StringToLong("-5"), i64{-5});
    EXPECT_EQ(pEngine::StringToFloat(" 2.5e1x"), 25.0f);
    EXPECT_EQ(pEngine::StringToFloat("none"), 0.0f);
    EXPECT_EQ(pEngine::IntToString(-120), "-120");
    EXPECT_EQ(pEngine::IntToWString(305), L"305");

    const std::wstring wide = pEngine::StringToWString(Bytes({233, 'A'}));
    ASSERT_EQ(wide.size(), 2u);
    // Bytes are widened as signed values, so 233 becomes 233 - 256 = -23 and not U+00E9.
    EXPECT_EQ(static_cast<i32>(wide[0]), -23);
    EXPECT_EQ(wide[1], L'A');
    EXPECT_EQ(pEngine::WStringToString(wide), Bytes({233, 'A'}));
    // Narrowing keeps the low byte without any check: 0x1F441 becomes 0x41, an 'A'.
    EXPECT_EQ(pEngine::WStringToString(std::wstring(1, static_cast<wchar_t>(0x1F441))), Bytes({0x41}));
}

TEST(PEngineStrings, Utf8DecodingReplacesBrokenSequences) {
    struct Case {
        const char* name;
        std::string utf8;
        std::u32string decoded;
    };
    // A sequence cut by ASCII or by the end gives one U+FFFD, and the ASCII character is still
    // decoded. Cut by a new lead byte, the broken start leaves no mark. An invalid byte inside a
    // sequence shares a single U+FFFD with the bytes before it.
    const Case cases[] = {
        {"two bytes", Bytes({0xC3, 0xA9}), U"\u00E9"},
        {"cut by ASCII", Bytes({0xC3, 0x41}), U"\uFFFDA"},
        {"cut by the end", Bytes({0xC3}), U"\uFFFD"},
        {"cut by a lead byte", Bytes({0xC3, 0xE2, 0x82, 0xAC}), U"\u20AC"},
        {"invalid lead", Bytes({0xF8}), U"\uFFFD"},
        {"invalid lead inside a sequence", Bytes({0xE2, 0x82, 0xFF, 0x41}), U"\uFFFDA"},
        {"lone continuation", Bytes({0x80}), U"\uFFFD"},
        {"four bytes", Bytes({0xF0, 0x9F, 0x98, 0x80}), U"\U0001F600"},
        {"overlong kept", Bytes({0xC0, 0x80}), std::u32string(1, U'\0')},
        {"empty", "", U""},
    };
    for (const Case& c : cases) {
        // The old content must be gone afterwards: unlike Tokenize, the decoder replaces its
        // output.
        std::u32string out = U"old";
        pEngine::DecodeUtf8(out, c.utf8);
        EXPECT_EQ(out, c.decoded) << c.name;
        EXPECT_EQ(pEngine::Utf8ToUtf32String(c.utf8), c.decoded) << c.name;
    }
}

TEST(PEngineStrings, Utf8EncodingWritesEachLengthAndMarksTooLargeValues) {
    struct Case {
        std::u32string text;
        std::string utf8;
    };
    // One row for each length from one to four bytes, up to U+10FFFF, the highest code point. The
    // next value, 0x110000, has no encoding and becomes "?".
    const Case cases[] = {
        {U"A", "A"},
        {U"\u00E9", Bytes({0xC3, 0xA9})},
        {U"\u20AC", Bytes({0xE2, 0x82, 0xAC})},
        {U"\U0010FFFF", Bytes({0xF4, 0x8F, 0xBF, 0xBF})},
        {std::u32string(1, static_cast<char32_t>(0x110000)), "?"},
    };
    for (const Case& c : cases) {
        std::string out = "old";
        pEngine::EncodeUtf8(out, c.text);
        EXPECT_EQ(out, c.utf8);
        EXPECT_EQ(pEngine::Utf32ToUtf8String(c.text), c.utf8);
        // The "?" row can't be turned back, as it would decode to a real question mark and not to
        // 0x110000.
        if (c.utf8 != "?") {
            EXPECT_EQ(pEngine::Utf8ToUtf32String(out), c.text);
        }
    }
}
