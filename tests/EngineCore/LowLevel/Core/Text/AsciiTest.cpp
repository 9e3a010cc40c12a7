/*
 * Checks the byte classifiers against the C library for all 256 byte values, and the decimal
 * parser against a table. The parser skips leading white space, takes one sign, and returns a
 * 64-bit value, the offset where it stopped and whether there were digits; a clamped 32-bit view
 * is derived from that value.
 */
#include "EngineCore/LowLevel/Core/Text/Ascii.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>

namespace {

// Every byte against the C library's classes in the C locale; bytes of
// 0x80 and above belong to no class (char is signed here, it was not on
// the device).
TEST(AsciiTest, ClassesMatchTheCLocaleForEveryByte) {
    ASSERT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
    // A u32 counter, because a u8 would wrap to 0 before reaching 256.
    for (u32 i = 0; i < 256; ++i) {
        const u8 c = static_cast<u8>(i);
        SCOPED_TRACE(i);
        const int ci = static_cast<int>(i);
        EXPECT_EQ(IsDigit(c), std::isdigit(ci) != 0);
        EXPECT_EQ(IsAlphanumeric(c), std::isalnum(ci) != 0);
        EXPECT_EQ(IsIdentifierChar(c), std::isalnum(ci) != 0 || c == '_');
        EXPECT_EQ(IsSpace(c), std::isspace(ci) != 0);
        EXPECT_EQ(IsBlank(c), std::isblank(ci) != 0);
        // Narrower than IsSpace: vertical tab and form feed are left out.
        EXPECT_EQ(IsTextSpace(c), c == ' ' || c == '\t' || c == '\r' || c == '\n');
        EXPECT_EQ(LowerAscii(c), static_cast<u8>(std::tolower(ci)));
        EXPECT_EQ(UpperAscii(c), static_cast<u8>(std::toupper(ci)));
        const char digit[2] = {static_cast<char>(c), '\0'};
        // Non-digits need the -1 branch since strtol returns 0 for them, the same as for the digit
        // 0.
        EXPECT_EQ(HexValue(c), std::isxdigit(ci) != 0 ? static_cast<i32>(std::strtol(digit, nullptr, 16)) : -1);
    }
}

TEST(AsciiTest, ParseDecimalTable) {
    struct Case {
        const char* text;
        i64 value;
        u32 end;
        bool digits;
        i32 clamped;
    };
    // Values beyond 64 bits stick at the limit while the scan still runs to the last digit, so the
    // end is 39 for the longest text. That text starts with 18446744073709551616, which is 2 to
    // the 64th, where plain u64 arithmetic would wrap to 0.
    const Case cases[] = {
        {"42", 42, 2, true, 42},
        {"  \t\n\v\f\r-17x", -17, 10, true, -17},
        {"+8", 8, 2, true, 8},
        {"007", 7, 3, true, 7},
        {"", 0, 0, false, 0},
        {"   ", 0, 3, false, 0},
        {"  -", 0, 2, false, 0},  // the end stays after the spaces, not the sign
        {"- 5", 0, 0, false, 0},
        {"+-5", 0, 0, false, 0},
        {"x12", 0, 0, false, 0},
        {"\xA0"
         "5",
         0, 0, false, 0},  // no-break space is no space
        {"2147483647", 2147483647, 10, true, INT32_MAX},
        {"2147483648", 2147483648LL, 10, true, INT32_MAX},
        {"-2147483648", -2147483648LL, 11, true, INT32_MIN},
        {"-2147483649", -2147483649LL, 11, true, INT32_MIN},
        {"9223372036854775807", INT64_MAX, 19, true, INT32_MAX},
        {"9223372036854775808", INT64_MAX, 19, true, INT32_MAX},
        {"-9223372036854775808", INT64_MIN, 20, true, INT32_MIN},
        {"-99999999999999999999999999", INT64_MIN, 27, true, INT32_MIN},
        {"184467440737095516161844674407370955161", INT64_MAX, 39, true, INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ParsedDecimal parsed =
            ParseDecimal(reinterpret_cast<const u8*>(c.text), static_cast<u32>(std::strlen(c.text)));
        EXPECT_EQ(parsed.value, c.value);
        EXPECT_EQ(parsed.digitsEnd, c.end);
        EXPECT_EQ(parsed.hasDigits, c.digits);
        EXPECT_EQ(parsed.ClampedI32(), c.clamped);
    }
}

TEST(AsciiTest, ParseDecimalStaysInsideItsBytes) {
    // The size bounds the read, and a NUL ends it early.
    const u8 bytes[] = {'1', '2', '3', '4'};
    // The array has no terminator, so the size is the only stop.
    EXPECT_EQ(ParseDecimal(bytes, 2).value, 12);
    EXPECT_EQ(ParseDecimal(bytes, 2).digitsEnd, 2u);
    EXPECT_FALSE(ParseDecimal(bytes, 0).hasDigits);
    const u8 withNul[] = {'5', '\0', '6'};
    EXPECT_EQ(ParseDecimal(withNul, 3).value, 5);
    EXPECT_EQ(ParseDecimal(withNul, 3).digitsEnd, 1u);
    // Nothing follows the sign, so the parser must check the size again before it looks for a
    // digit.
    const u8 sign[] = {'-'};
    EXPECT_FALSE(ParseDecimal(sign, 1).hasDigits);
}

}  // namespace
