/*
 * Pins down two independent random sequences, a multiplicative one behind Next and GetFloat and a
 * shift-and-xor one behind GetSpread, and then the state that Math::Init leaves behind. Both
 * sequences live in static state of Random, so the sequence tests set a seed before they draw.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Math/Math.h"
#include "EngineCore/LowLevel/Core/Math/Random.h"

namespace {

TEST(RandomTest, SeedAndFirstValues) {
    Random::SetSeed(0);
    // Seed 0 is stored as 1, so the first value is the multiplier 16807 itself and the second is
    // 16807 * 16807 = 282475249.
    EXPECT_EQ(Random::GetSeed(), 1);
    EXPECT_EQ(Random::Next(), 16807);
    EXPECT_EQ(Random::Next(), 282475249);
    EXPECT_EQ(Random::Next(), 1622650073);
}

TEST(RandomTest, MatchesMinimalStandardGenerator) {
    for (i32 seed : {1, 42, 2147483646}) {
        Random::SetSeed(seed);
        std::minstd_rand0 reference(static_cast<std::minstd_rand0::result_type>(seed));
        bool same = true;
        // The loop ends at the first mismatch, so a broken sequence reports one failure per seed.
        for (int i = 0; i < 1000000 && same; ++i) {
            same = Random::Next() == static_cast<i32>(reference());
        }
        EXPECT_TRUE(same) << seed;
    }
}

TEST(RandomTest, BranchBoundary) {
    // 127773 * 16807 = 2147480811 is still below the modulus 2147483647. One state higher, the
    // product 2147497618 passes it and leaves 13971.
    struct Case {
        i32 state;
        i32 next;
    };
    // Out of the documented range: the modulus is a fixed point, and a
    // negative state keeps the device's signed 32-bit arithmetic.
    for (const Case& c : {Case{127773, 2147480811}, Case{127774, 13971}, Case{2147483646, 2147466840},
                          Case{2147483647, 2147483647}, Case{-1, -16807}}) {
        Random::SetSeed(c.state);
        EXPECT_EQ(Random::Next(), c.next) << c.state;
    }
}

TEST(RandomTest, GetFloatRange) {
    Random::SetSeed(2147483646);
    const float largest = Random::GetFloat();  // state 2147466840 rounds up to 2^31
    EXPECT_EQ(largest, 2147466840.0f / 2147483648.0f);
    Random::SetSeed(12345);
    for (int i = 0; i < 10000; ++i) {
        const float f = Random::GetFloat();
        ASSERT_GT(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
}

TEST(RandomTest, SpreadWithZeroWidthStillAdvances) {
    Random::SetSpreadSeed(0);
    EXPECT_EQ(Random::GetSpreadSeed(), 1u);

    Random::SetSpreadSeed(61829450u);
    // Replays the generator by hand: a single GetSpread call is expected to advance the state by
    // three of these steps, even when the width is zero.
    u32 x = 61829450u;
    for (int i = 0; i < 3; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
    }
    EXPECT_EQ(Random::GetSpread(10.0f, 0.0f), 10.0f);
    EXPECT_EQ(Random::GetSpreadSeed(), x);

    // The second argument is a half-width: 5 and 2 give the range 3 to 7.
    for (int i = 0; i < 10000; ++i) {
        const float v = Random::GetSpread(5.0f, 2.0f);
        ASSERT_GE(v, 3.0f);
        ASSERT_LE(v, 7.0f);
    }
}

TEST(RandomTest, TimeSeedIsNonNegative) {
    EXPECT_GE(Random::GetTimeSeed(), 0);
}

// Lives at namespace scope because the hooks are plain functions with no context argument to carry
// a list.
std::vector<std::string> gLogged;
void Record(u32, const char* text) {
    gLogged.push_back(text);
}

TEST(MathInitTest, NoFeaturesAndNothingLogged) {
    gLogged.clear();
    Log::SetMessageHook(Record);
    Log::SetWarningHook(Record);
    Log::SetErrorHook(Record);
    EXPECT_TRUE(Math::Init());
    // The hooks are removed before the results are checked, so later tests do not log into this
    // list.
    Log::SetMessageHook(nullptr);
    Log::SetWarningHook(nullptr);
    Log::SetErrorHook(nullptr);
    EXPECT_TRUE(gLogged.empty());
    EXPECT_FALSE(Math::HasSSE());
    EXPECT_FALSE(Math::HasVFP());
    EXPECT_FALSE(Math::HasVFPU());
    EXPECT_FALSE(Math::HasNEON());
    // Zero would be a dead state for both generators, since multiplying, shifting and xoring it
    // give zero again.
    EXPECT_NE(Random::GetSeed(), 0);
    EXPECT_NE(Random::GetSpreadSeed(), 0u);
}

}  // namespace
