/*
 * Exercises AIVariable, a tagged value that holds nil, a number, a string, a boolean or a handle,
 * through its conversions, operators, printing and joining. Text made from numbers or by joining
 * is placed in one static string pool, which hands out bytes front to back until ResetStringPool
 * rewinds it. The fixture therefore gives each of its tests a fresh 4096-byte pool, and the checks
 * of exact byte counts depend on that. The last tests fill the pool, make its allocation fail and
 * switch the locale.
 */
#include "EngineCore/OVXX/AIVariable.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "support/DecimalCommaLocale.h"
#include "support/LogRecorder.h"
#include "support/RefusingAllocator.h"

namespace {

using Value = OVXX::AIVariable;

// Drops the pool block (a refused reset empties it), then sets a fresh one.
void SetPoolSize(u32 size) {
    {
        RefusingAllocator refuse;
        Value::ResetStringPool(UINT32_MAX);
    }
    ASSERT_TRUE(Value::ResetStringPool(size));
}

class OVXXAIVariable : public ::testing::Test {
protected:
    void SetUp() override { SetPoolSize(4096); }
};

Value Num(float f) {
    return Value::MakeNumber(f);
}
// The value keeps the caller's pointer and makes no copy, so the text has to outlive the value.
Value Str(const char* t) {
    return Value::MakeString(t);
}

TEST_F(OVXXAIVariable, ToNumberParsesWholeTextsOnly) {
    struct Case {
        Value value;
        float expected;
    };
    // White space may stand on either side of the number, but any other leftover makes the whole
    // text 0 and not the part that was read: "7x" gives 0, not 7. Booleans and handles also give
    // 0, whatever they hold.
    const Case cases[] = {
        {Str("7"), 7.0f},
        {Str(" 7"), 7.0f},
        {Str("1e2"), 100.0f},
        {Str("7\t\n"), 7.0f},
        {Str("-2.5 \r\v\f"), -2.5f},
        {Str("7x"), 0.0f},
        {Str("7 x"), 0.0f},
        {Str(""), 0.0f},
        {Str("   "), 0.0f},
        {Str(nullptr), 0.0f},
        {Num(3.5f), 3.5f},
        {Value::MakeBoolean(true), 0.0f},
        {Value::MakeNil(), 0.0f},
        {Value::MakeHandle(4), 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.ToNumber(), c.expected)
            << "type " << int(c.value.type) << " text " << (c.value.text ? c.value.text : "(null)");
    }
}

// Whichever road a text takes, it reads as strtof reads it in full.
TEST_F(OVXXAIVariable, ToNumberAgreesWithStrtofOnEveryForm) {
    const char* texts[] = {"0x1F",     "0X1f",         "00x",    "+3",    "-.5",   ".5e3", "1.",        ".",   "-",
                           "1e",       "1e400",        "-1e400", "1e-50", "1e-40", "inf",  "-infinity", "nan", "0.1",
                           "16777217", "3.4028236e38", " -0",    "123.5", "1_0",   "12 ",  " 0x10 "};
    for (const char* text : texts) {
        char* end = nullptr;
        const float oracle = std::strtof(text, &end);
        // strtof skips leading white space itself but stops before trailing space; codes 9 to 13
        // are tab, line feed, vertical tab, form feed and carriage return.
        while (end != text && (*end == ' ' || (*end >= 9 && *end <= 13))) {
            ++end;
        }
        // end == text means that nothing was read, as for "." or "-". "1e" reads 1 and stops at
        // the e, so it is not whole and must give 0.
        const bool whole = end != text && *end == '\0';
        const float got = Str(text).ToNumber();
        if (!whole) {
            EXPECT_EQ(got, 0.0f) << text;
        } else if (std::isnan(oracle)) {
            EXPECT_TRUE(std::isnan(got)) << text;
        } else {
            EXPECT_EQ(got, oracle) << text;
            // 0 and -0 compare equal, so only the sign bit shows that " -0" kept its minus.
            EXPECT_EQ(std::signbit(got), std::signbit(oracle)) << text;
        }
    }
}

TEST_F(OVXXAIVariable, ArithmeticAndOrderingGoThroughNumbers) {
    EXPECT_EQ((Str("5") + 1.0f).GetNumber(), 6.0f);
    EXPECT_EQ((Str("5") + Num(1)).type, Value::kTypeNumber);
    EXPECT_EQ((Str("8") - Str("3")).GetNumber(), 5.0f);
    // Text that is no number counts as 0 in arithmetic, as nil does in the ordering below.
    EXPECT_EQ((Str("abc") * 4.0f).GetNumber(), 0.0f);
    EXPECT_EQ((2.0f + Str("3")).GetNumber(), 5.0f);
    EXPECT_TRUE(std::isinf((Num(1) / 0.0f).GetNumber()));
    EXPECT_TRUE(Str("5") <= Num(5));
    EXPECT_TRUE(Str("5") >= Num(5));
    EXPECT_FALSE(Str("5") < Num(5));
    EXPECT_TRUE(Value::MakeNil() < Num(1));
    // Each comparison with NaN is false, so >= cannot be written as the opposite of <.
    const Value nan = Num(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(nan < Num(1));
    EXPECT_FALSE(nan >= Num(1));
    EXPECT_FALSE(nan <= nan);
}

TEST_F(OVXXAIVariable, Equality) {
    const float nanValue = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        bool actual;
        bool expected;
    };
    // Three rules apply. Two values must have the same type, and numbers then compare by bits: 0
    // and -0 differ, a NaN equals itself. A value against a float uses float equality, where both
    // results turn round. A value against a C string compares printed text, so 0.5 matches "0.5"
    // but not "0.50", and booleans and nil match no text.
    const Case cases[] = {
        {"'5' == 5", Str("5") == Num(5), false},
        {"'3' == 3.f", Str("3") == 3.0f, false},
        {"'3' != 3.f", Str("3") != 3.0f, true},
        {"0 == -0", Num(0.0f) == Num(-0.0f), false},
        {"-0 == 0.f", Num(-0.0f) == 0.0f, true},
        {"NaN == NaN", Num(nanValue) == Num(nanValue), true},
        {"NaN == NaN.f", Num(nanValue) == nanValue, false},
        {"NaN != NaN.f", Num(nanValue) != nanValue, true},
        {"null text == ''", Str(nullptr) == Str(""), true},
        {"'ab' == 'ab'", Str("ab") == Str(std::string("ab").c_str()), true},
        {"'ab' == 'abc'", Str("ab") == Str("abc"), false},
        {"true == true", Value::MakeBoolean(true) == Value::MakeBoolean(true), true},
        {"handle 2 == handle 3", Value::MakeHandle(2) == Value::MakeHandle(3), false},
        {"nil == nil", Value::MakeNil() == Value::MakeNil(), true},
        {"nil != false", Value::MakeNil() != Value::MakeBoolean(false), true},
        {"2 == \"2\"", Num(2) == "2", true},
        {"0.1 == \"0.1\"", Num(0.1f) == "0.1", true},
        {"0.5 == \"0.50\"", Num(0.5f) == "0.50", false},
        {"true == \"true\"", Value::MakeBoolean(true) == "true", false},
        {"true != \"true\"", Value::MakeBoolean(true) != "true", true},
        {"nil != \"\"", Value::MakeNil() != "", true},
        {"null text == \"\"", Str(nullptr) == "", true},
        {"'x' != \"y\"", Str("x") != "y", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.what;
    }
}

TEST_F(OVXXAIVariable, IncrementAndTruth) {
    Value v = Str("4");
    // Incrementing changes the type: the string "4" becomes the number 5. A default value counts
    // as 0 and becomes 1.
    ++v;
    EXPECT_EQ(v.type, Value::kTypeNumber);
    EXPECT_EQ(v.GetNumber(), 5.0f);
    Value n;
    EXPECT_EQ((++n).GetNumber(), 1.0f);

    EXPECT_FALSE(Value::MakeNil().IsTrue());
    EXPECT_FALSE(Value::MakeBoolean(false).IsTrue());
    Value highBits = Value::MakeBoolean(false);
    highBits.word = 0x100;  // only the low byte counts
    EXPECT_FALSE(highBits.IsTrue());
    // Only nil and false are untrue; 0, the empty string and handle 0 are all true.
    EXPECT_TRUE(Num(0).IsTrue());
    EXPECT_TRUE(Str("").IsTrue());
    EXPECT_TRUE(Value::MakeHandle(0).IsTrue());
}

TEST_F(OVXXAIVariable, ToStringPrintsNumbersLikePercentG) {
    EXPECT_STREQ(Num(0.5f).ToString(), "0.5");
    EXPECT_STREQ(Num(100000).ToString(), "100000");
    // Six significant digits, as "%g" gives: 1234567 needs seven, so it is rounded and takes an
    // exponent.
    EXPECT_STREQ(Num(1234567).ToString(), "1.23457e+06");
    EXPECT_STREQ(Num(std::numeric_limits<float>::quiet_NaN()).ToString(), "nan");
    // The sign of a NaN is dropped, while snprintf may print "-nan" on some platforms.
    EXPECT_STREQ(Num(-std::numeric_limits<float>::quiet_NaN()).ToString(), "nan");
    EXPECT_STREQ(Str(nullptr).ToString(), "");
    // Types without a text form give a null pointer and not "", so callers must test the result
    // before using it as text.
    EXPECT_EQ(Value::MakeNil().ToString(), nullptr);
    EXPECT_EQ(Value::MakeBoolean(true).ToString(), nullptr);
    EXPECT_EQ(Value::MakeHandle(1).ToString(), nullptr);
    const char* own = "own";
    // Compares pointers: a string returns its own text without using the pool.
    EXPECT_EQ(Str(own).ToString(), own);
}

// The fast printer must agree with "%g" on every value it handles.
TEST(OVXXAIVariablePrint, MatchesSnprintfOnAGrid) {
    // A failed ASSERT leaves only this lambda, so the loops below go on to the next value.
    auto check = [](float f) {
        char expected[64];
        std::snprintf(expected, sizeof(expected), "%g", static_cast<double>(f));
        char actual[Value::kNumberTextSize];
        const u32 length = Value::PrintNumber(f, actual);
        ASSERT_STREQ(actual, expected) << "bits " << std::hex << std::bit_cast<u32>(f);
        ASSERT_EQ(length, std::strlen(expected));
    };
    // Every 4,099th bit pattern covers all exponents; NaNs print apart.
    for (u64 bits = 0; bits <= 0xFFFFFFFFull; bits += 4099) {
        const float f = std::bit_cast<float>(static_cast<u32>(bits));
        if (!std::isnan(f)) {
            check(f);
        }
    }
    // Dense around rounding boundaries and decade edges.
    const float anchors[] = {1e-7f, 1e-5f,      1e-4f,      0.1f, 1.0f,  9.99999f, 99999.95f, 999999.5f,
                             1e6f,  1234565.0f, 8388609.0f, 1e7f, 1e12f, 1e17f,    1e18f,     FLT_MAX};
    // Walks 2000 neighbouring floats down from each anchor, in both signs, then up to 2000 above
    // it. The step after FLT_MAX is infinity, which ends the upward walk.
    for (float anchor : anchors) {
        float f = anchor;
        for (int i = 0; i < 2000; ++i) {
            check(f);
            check(-f);
            f = std::nextafter(f, 0.0f);
        }
        f = anchor;
        for (int i = 0; i < 2000 && std::isfinite(f); ++i) {
            check(f);
            f = std::nextafter(f, std::numeric_limits<float>::infinity());
        }
    }
    for (int i = 0; i <= 100000; ++i) {
        // Sixteenths are exact in binary and can lie right between two printed results: 1000.125
        // has to become 1000.12 or 1000.13, whichever snprintf picks.
        check(static_cast<float>(i) / 16.0f);
        check(static_cast<float>(i) * 0.001f);
    }
    check(std::numeric_limits<float>::infinity());
    check(-std::numeric_limits<float>::infinity());
    check(std::numeric_limits<float>::denorm_min());
}

TEST_F(OVXXAIVariable, Concat) {
    const Value ab = Value::Concat(Str("a"), Str("b"));
    EXPECT_STREQ(ab.text, "ab");
    const u32 used = Value::GetStringPoolUsed();
    // Two characters and the closing NUL.
    EXPECT_EQ(used, 3u);

    const char* a = "a";
    // When one side has no text, the other side's own pointer comes back and the pool is not
    // touched, as the unchanged count below confirms.
    EXPECT_EQ(Value::Concat(Str(a), Value::MakeNil()).text, a);
    EXPECT_EQ(Value::Concat(Value::MakeBoolean(true), Str(a)).text, a);
    const Value none = Value::Concat(Value::MakeNil(), Value::MakeNil());
    EXPECT_EQ(none.type, Value::kTypeString);
    EXPECT_EQ(none.text, Str(nullptr).ToString());  // the static ""
    EXPECT_EQ(Value::GetStringPoolUsed(), used);

    // Numbers are joined as text, so 1 and 2 give "12" and not 3.
    EXPECT_STREQ(Value::Concat(Num(1), Num(2)).text, "12");
    const Value withEmpty = Value::Concat(Num(1.5f), Str(""));
    EXPECT_STREQ(withEmpty.text, "1.5");
    EXPECT_EQ(Value::Concat(Str("score: "), Value::MakeBoolean(true)).text, std::string("score: "));
    EXPECT_STREQ(Value::Concat(Value::MakeNil(), Num(5)).text, "5");
    EXPECT_STREQ(Value::Concat(Str(nullptr), Str("x")).text, "x");
}

TEST_F(OVXXAIVariable, PoolOverflowFallsBackToEmptyText) {
    SetPoolSize(64);
    LogRecorder log;
    // Each printed number takes 32 bytes from the pool, even a short one like "1", so 64 bytes
    // serve two and the third request finds 0 left.
    EXPECT_STREQ(Num(1).ToString(), "1");
    EXPECT_STREQ(Num(2).ToString(), "2");
    EXPECT_STREQ(Num(3).ToString(), "");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogRecorder::kError);
    EXPECT_EQ(log.Lines()[0].category, 1u);
    EXPECT_EQ(log.Lines()[0].text, "OVXX::AIVariable::StringPool overflow: 32 bytes requested, only 0 on 64 available");
    // A full pool: the join and the text comparison fall back to "".
    EXPECT_STREQ(Value::Concat(Str("a"), Str("b")).text, "");
    // Comparing a number with text prints the number first; without room it prints "", so 3 no
    // longer matches "3".
    EXPECT_TRUE(Num(3) != "3");
    // A request for 0 bytes does not move the pool on, so two in a row give the same pointer.
    EXPECT_EQ(Value::StringPool(0), Value::StringPool(0));
}

TEST_F(OVXXAIVariable, PoolRequestsAndCopies) {
    char* first = Value::StringPool(5);
    char* second = Value::StringPool(3);
    EXPECT_EQ(second, first + 5);  // back to back, no alignment
    EXPECT_EQ(Value::GetStringPoolUsed(), 8u);

    // The size includes the NUL: 5 bytes hold four characters, and the rest of "abcdef" is cut
    // off.
    EXPECT_STREQ(Value::StringPoolCopyN(5, "abcdef"), "abcd");
    EXPECT_STREQ(Value::StringPoolCopyN(4, "ab"), "ab");  // shorter source: not read past its NUL
    EXPECT_STREQ(Value::StringPoolCopy("hello"), "hello");
    const u32 used = Value::GetStringPoolUsed();
    // The copy of "ab" counts with the 4 bytes asked for, not the 3 it needs; "hello" takes 6 with
    // its NUL.
    EXPECT_EQ(used, 8u + 5u + 4u + 6u);
    // A size of 0 or a null source gives null and uses up nothing.
    EXPECT_EQ(Value::StringPoolCopyN(0, "abc"), nullptr);
    EXPECT_EQ(Value::StringPoolCopyN(3, nullptr), nullptr);
    EXPECT_EQ(Value::StringPoolCopy(nullptr), nullptr);
    EXPECT_EQ(Value::GetStringPoolUsed(), used);
}

TEST_F(OVXXAIVariable, ResetKeepsTheLargestBlock) {
    SetPoolSize(1048576);
    char* block = Value::StringPool(10);
    ASSERT_TRUE(Value::ResetStringPool(100));
    EXPECT_EQ(Value::GetStringPoolCapacity(), 1048576u);
    EXPECT_EQ(Value::GetStringPoolUsed(), 0u);
    // The same address again: the reset rewound the old block and did not allocate a new one.
    EXPECT_EQ(Value::StringPool(10), block);

    const u32 bytes = Memory::GetAllocatedBytes();
    ASSERT_TRUE(Value::ResetStringPool(2000000));
    EXPECT_EQ(Value::GetStringPoolCapacity(), 2000000u);
    EXPECT_EQ(Value::GetStringPoolUsed(), 0u);
    // Growing frees the old block, so the total changes by exactly the difference between the two
    // sizes.
    EXPECT_EQ(Memory::GetAllocatedBytes(), bytes - 1048576u + 2000000u);
}

TEST_F(OVXXAIVariable, FailedResetLeavesAnUnusablePool) {
    Value::StringPool(100);
    {
        RefusingAllocator refuse;
        // A size of 1048576 is above the 4096 in place, so the reset has to allocate. Its failure
        // also loses the old block, which is why the capacity falls to 0.
        EXPECT_FALSE(Value::ResetStringPool(1 << 20));
    }
    EXPECT_EQ(Value::GetStringPoolCapacity(), 0u);
    EXPECT_EQ(Value::GetStringPoolUsed(), 0u);
    LogRecorder log;
    EXPECT_EQ(Value::StringPool(1), nullptr);
    EXPECT_EQ(Value::StringPool(1), nullptr);
    // Each failed request logs its own line; the error is not limited to the first.
    EXPECT_EQ(log.CountPrefix("OVXX::AIVariable::StringPool overflow: 1 bytes requested, only 0 on 0"), 2);
    EXPECT_TRUE(Value::ResetStringPool(64));
    EXPECT_NE(Value::StringPool(1), nullptr);
}

TEST_F(OVXXAIVariable, NumberTextIgnoresADecimalCommaLocale) {
    // Must stay alive to the end of the test, since the checks have to run while the comma locale
    // is active. A host without such a locale skips them.
    DecimalCommaLocale comma;
    if (!comma.IsActive()) {
        GTEST_SKIP() << DecimalCommaLocale::kSkipReason;
    }
    EXPECT_EQ(Str("1.5").ToNumber(), 1.5f);
    EXPECT_TRUE(Str("1.5").IsNumeric());
    EXPECT_FALSE(Str("1,5").IsNumeric());
    EXPECT_STREQ(Num(1.5f).ToString(), "1.5");
    EXPECT_STREQ(Num(1.5e-9f).ToString(), "1.5e-09");  // the printf path
    EXPECT_STREQ(Num(2.5e20f).ToString(), "2.5e+20");
}

}  // namespace
