#include "EngineCore/LowLevel/Core/Base/Convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "support/DecimalCommaLocale.h"

namespace {

TEST(Convert, FloatToIntegerSaturates) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float in;
        i32 i;
        u32 u;
        u8 b;
    };
    const Case cases[] = {
        {0.0f, 0, 0, 0},
        {2.9f, 2, 2, 2},
        {-2.9f, -2, 0, 0},
        {300.0f, 300, 300, 255},
        {3e9f, INT32_MAX, 3000000000u, 255},
        {5e9f, INT32_MAX, UINT32_MAX, 255},
        {-5e9f, INT32_MIN, 0, 0},
        {inf, INT32_MAX, UINT32_MAX, 255},
        {-inf, INT32_MIN, 0, 0},
        {nan, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FloatToI32(c.in), c.i) << c.in;
        EXPECT_EQ(FloatToU32(c.in), c.u) << c.in;
        EXPECT_EQ(FloatToU8(c.in), c.b) << c.in;
    }
}

TEST(Convert, LittleEndianFields) {
    u8 bytes[8] = {};
    WriteU32LE(bytes, 0x11223344u);
    EXPECT_EQ(bytes[0], 0x44);
    EXPECT_EQ(bytes[3], 0x11);
    EXPECT_EQ(ReadU32LE(bytes), 0x11223344u);
    WriteU16LE(bytes + 4, 0xBEEF);
    EXPECT_EQ(ReadU16LE(bytes + 4), 0xBEEF);
    EXPECT_EQ(ReadU64LE(bytes), 0x0000BEEF11223344ull);
    WriteF32LE(bytes, -1.5f);
    EXPECT_EQ(ReadU32LE(bytes), 0xBFC00000u);
    EXPECT_EQ(ReadF32LE(bytes), -1.5f);
}

// Floats as text. The process runs in the C locale here, so printf and
// strtof are the reference, apart from NaN, which never takes a sign.
const float kPrintValues[] = {0.0f,
                              -0.0f,
                              1.5f,
                              -2.25f,
                              0.1f,
                              1e-7f,
                              123456.789f,
                              1e18f,
                              16777217.0f,
                              std::numeric_limits<float>::max(),
                              -std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::min(),
                              std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity()};

std::string Printf(const char* format, float value) {
    char text[128];
    std::snprintf(text, sizeof(text), format, static_cast<double>(value));
    return text;
}

TEST(Convert, PrintFloatMatchesPrintfInTheCLocale) {
    for (const float value : kPrintValues) {
        SCOPED_TRACE(Printf("%a", value));
        char text[kFloatTextSize];
        for (u32 decimals : {0u, 3u, 6u, 9u}) {
            const std::string format = "%." + std::to_string(decimals) + "f";
            const u32 length = PrintFloatFixed(value, decimals, text, sizeof(text));
            EXPECT_EQ(text, Printf(format.c_str(), value));
            EXPECT_EQ(length, std::strlen(text));
        }
        const u32 length = PrintFloatGeneral(value, text, sizeof(text));
        EXPECT_EQ(text, Printf("%g", value));
        EXPECT_EQ(length, std::strlen(text));
    }
    for (const float nan : {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN()}) {
        char text[kFloatTextSize];
        EXPECT_EQ(PrintFloatFixed(nan, 6, text, sizeof(text)), 3u);
        EXPECT_STREQ(text, "nan");
        EXPECT_EQ(PrintFloatGeneral(nan, text, sizeof(text)), 3u);
        EXPECT_STREQ(text, "nan");
    }
}

TEST(Convert, PrintFloatRefusesTooSmallBuffers) {
    char text[8];
    std::memset(text, 'x', sizeof(text));
    EXPECT_EQ(PrintFloatFixed(1234567.0f, 6, text, sizeof(text)), 0u);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(PrintFloatFixed(1.5f, 1, text, 4), 3u);  // exactly fits with its NUL
    EXPECT_STREQ(text, "1.5");
    EXPECT_EQ(PrintFloatFixed(1.5f, 1, text, 3), 0u);
    EXPECT_EQ(PrintFloatFixed(std::nanf(""), 1, text, 3), 0u);
    EXPECT_EQ(PrintFloatGeneral(1.5f, text, 0), 0u);
    // The longest value fits in the advertised size.
    char longest[kFloatTextSize];
    EXPECT_GT(PrintFloatFixed(-std::numeric_limits<float>::max(), 9, longest, sizeof(longest)), 48u);
}

TEST(Convert, ParseFloatFollowsStrtof) {
    const char* const texts[] = {"1.5", "  -2.25e3x", "+7",    ".5",    "5.",    "0x1.8p1",     "inf", "-Infinity",
                                 "nan", "1e50",       "-1e50", "1e-50", "1,5",   "e5",          "",    "   ",
                                 "-",   "0x",         "1e",    "1e+",   "\t\n3", "3.4028236e38"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        char* expectedEnd = nullptr;
        const float expected = std::strtof(text, &expectedEnd);
        char* end = nullptr;
        const float value = ParseFloatC(text, &end);
        EXPECT_EQ(end, expectedEnd);
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(value));
        } else {
            EXPECT_EQ(std::memcmp(&value, &expected, sizeof(value)), 0) << value << " " << expected;
        }
    }
    EXPECT_EQ(ParseFloatC("2.5", nullptr), 2.5f);
}

TEST(Convert, FloatTextIgnoresADecimalCommaLocale) {
    DecimalCommaLocale comma;
    if (!comma.IsActive()) {
        GTEST_SKIP() << DecimalCommaLocale::kSkipReason;
    }
    char* end = nullptr;
    const char* text = "1.5 rest";
    EXPECT_EQ(ParseFloatC(text, &end), 1.5f);
    EXPECT_EQ(end, text + 3);
    char out[kFloatTextSize];
    PrintFloatFixed(1.5f, 1, out, sizeof(out));
    EXPECT_STREQ(out, "1.5");
    PrintFloatGeneral(-0.0625f, out, sizeof(out));
    EXPECT_STREQ(out, "-0.0625");
    PrintFloatGeneral(1.5e-9f, out, sizeof(out));
    EXPECT_STREQ(out, "1.5e-09");
}

}  // namespace
