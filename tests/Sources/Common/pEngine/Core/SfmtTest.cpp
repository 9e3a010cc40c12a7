// The SFMT-19937 generator and its wrappers, against published outputs and
// the golden outputs beside this file (tools/oracles/sfmt19937.py).

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Common/pEngine/Core/CoreServices.h"
#include "Common/pEngine/Core/FrameworkRandom.h"
#include "Common/pEngine/Core/Sfmt.h"
#include "Sources/support/FrameworkLogFixture.h"
#include "support/PNGImage.h"

using pEngine::Random;
using pEngine::Sfmt;

namespace {

constexpr size_t kGoldenHalf = 5000;

// 10,000 outputs: the first 5,000 after Seed(1234), then the first 5,000
// after SeedByArray(LongKey()).
const std::vector<u32>& Golden() {
    static const std::vector<u32> golden = [] {
        std::ifstream in(ReferencePath("Sources/Common/pEngine/Core/Sfmt19937Golden.bin"), std::ios::binary);
        const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::vector<u32> words;
        for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
            words.push_back(bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16) |
                            (static_cast<u32>(bytes[i + 3]) << 24));
        }
        return words;
    }();
    return golden;
}

std::vector<u32> LongKey() {
    std::vector<u32> key(1000);
    for (u32 i = 0; i < key.size(); ++i) {
        key[i] = i * 0x9e3779b9u + 1u;
    }
    return key;
}

std::vector<u32> Draw32(size_t count) {
    std::vector<u32> values(count);
    for (u32& value : values) {
        value = Sfmt::Next32();
    }
    return values;
}

// True when the fill is refused and leaves its array as it was.
template <typename Word, typename Fill>
bool FillRefused(Fill fill, i32 size) {
    std::vector<Word> array(static_cast<size_t>(std::max(size, 0)) + 1, 7);
    return !fill(array.data(), size) && array == std::vector<Word>(array.size(), 7);
}

bool Fill32Refused(i32 size) {
    return FillRefused<u32>(Sfmt::Fill32, size);
}
bool Fill64Refused(i32 size) {
    return FillRefused<u64>(Sfmt::Fill64, size);
}

// The unseeded generator, asserting on misuse, as at start-up.
void ResetSfmt() {
    Sfmt::SetStateForTests(nullptr, 0, false);
    Sfmt::SetAssertOnMisuseForTests(true);
}

}  // namespace

// Every test starts and ends on the generator as at start-up.
class PEngineSfmt : public ::testing::Test {
protected:
    void SetUp() override { ResetSfmt(); }
    void TearDown() override { ResetSfmt(); }
};

// The same, with the framework log writing into the recorded engine log.
class PEngineSfmtErrors : public FrameworkLogFixture {
protected:
    void SetUp() override {
        FrameworkLogFixture::SetUp();
        ResetSfmt();
    }
    void TearDown() override {
        ResetSfmt();
        FrameworkLogFixture::TearDown();
    }
};

TEST_F(PEngineSfmt, IdentifiesItselfAndItsMinimumSizes) {
    EXPECT_STREQ(Sfmt::GetIdString(), "SFMT-19937:122-18-1-11-1:dfffffef-ddfecb7f-bffaffff-bffffff6");
    EXPECT_EQ(Sfmt::GetMinArraySize32(), 624);
    EXPECT_EQ(Sfmt::GetMinArraySize64(), 312);
}

TEST_F(PEngineSfmt, SeedingGivesThePublishedOutputsEveryTime) {
    const u32 key[] = {0x1234, 0x5678, 0x9abc, 0xdef0};
    struct Case {
        const char* name;
        std::function<void()> seed;
        std::vector<u32> first;
    };
    const Case cases[] = {
        {"Seed(1234)", [] { Sfmt::Seed(1234); }, {3440181298u, 1564997079u, 1510669302u, 2930277156u, 1452439940u}},
        {"SeedByArray",
         [&] { EXPECT_TRUE(Sfmt::SeedByArray(key, 4)); },
         {2920711183u, 3885745737u, 3501893680u, 856470934u, 1421864068u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.seed();
        EXPECT_EQ(Draw32(5), c.first);
        Draw32(1000);  // past a regeneration
        c.seed();
        EXPECT_EQ(Draw32(5), c.first);
    }
}

TEST_F(PEngineSfmt, DrawsMatchTheGoldenOutputs) {
    const std::vector<u32>& golden = Golden();
    ASSERT_EQ(golden.size(), 2 * kGoldenHalf);

    Sfmt::Seed(1234);
    EXPECT_EQ(Draw32(kGoldenHalf), std::vector<u32>(golden.begin(), golden.begin() + kGoldenHalf));

    // A key longer than the state runs the key loop past 624 words.
    const std::vector<u32> key = LongKey();
    ASSERT_TRUE(Sfmt::SeedByArray(key.data(), static_cast<i32>(key.size())));
    EXPECT_EQ(Draw32(kGoldenHalf), std::vector<u32>(golden.begin() + kGoldenHalf, golden.end()));

    // 64-bit draws take the same words, the lower one first.
    Sfmt::Seed(1234);
    for (size_t i = 0; i < kGoldenHalf; i += 2) {
        ASSERT_EQ(Sfmt::Next64(), golden[i] | (static_cast<u64>(golden[i + 1]) << 32)) << "at " << i;
    }
}

// Fills give the outputs that draws would, and leave the state so that
// draws and fills go on where they ended.
TEST_F(PEngineSfmt, FillsEqualTheDrawsAndDrawsGoOnAfterThem) {
    enum Kind { kNext32, kNext64, kFill32, kFill64 };
    struct Step {
        Kind kind;
        size_t count;  // outputs of the kind
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"Fill32 of the state's size", {{kFill32, 624}, {kNext32, 700}}},
        {"Fill32 longer than the state", {{kFill32, 1000}, {kNext32, 700}}},
        {"Fill32 of twice the state", {{kFill32, 1248}, {kFill32, 628}, {kNext32, 10}}},
        {"Fill64 of the state's size", {{kFill64, 312}, {kNext64, 350}}},
        {"Fill64 longer than the state", {{kFill64, 502}, {kNext64, 350}}},
        {"Fill64 after a used-up state", {{kNext64, 312}, {kFill64, 314}, {kNext64, 5}}},
        {"Fill32 then Fill64", {{kFill32, 624}, {kFill64, 312}, {kNext32, 3}}},
        // A fill drops the outputs left in the state.
        {"Fill32 after some draws", {{kNext32, 10}, {kFill32, 624}, {kNext32, 3}}},
    };
    const std::vector<u32>& golden = Golden();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sfmt::Seed(1234);
        size_t at = 0;  // golden 32-bit outputs used
        for (const Step& step : c.steps) {
            std::vector<u32> got;  // in 32-bit outputs
            if (step.kind == kNext32 || step.kind == kFill32) {
                got.resize(step.count);
                if (step.kind == kFill32) {
                    ASSERT_TRUE(Sfmt::Fill32(got.data(), static_cast<i32>(step.count)));
                } else {
                    got = Draw32(step.count);
                }
            } else {
                std::vector<u64> wide(step.count);
                if (step.kind == kFill64) {
                    ASSERT_TRUE(Sfmt::Fill64(wide.data(), static_cast<i32>(step.count)));
                } else {
                    for (u64& value : wide) {
                        value = Sfmt::Next64();
                    }
                }
                for (const u64 value : wide) {
                    got.push_back(static_cast<u32>(value));
                    got.push_back(static_cast<u32>(value >> 32));
                }
            }
            if ((step.kind == kFill32 || step.kind == kFill64) && at % 624 != 0) {
                at += 624 - at % 624;
            }
            ASSERT_LE(at + got.size(), kGoldenHalf);
            EXPECT_EQ(got, std::vector<u32>(golden.begin() + at, golden.begin() + at + got.size()));
            at += got.size();
        }
    }
}

TEST_F(PEngineSfmt, NextRealReachesBothEnds) {
    u32 words[624] = {0u, 4294967295u, 1u};
    Sfmt::SetStateForTests(words, 0, true);
    EXPECT_EQ(std::bit_cast<u64>(Random::NextReal()), std::bit_cast<u64>(0.0));
    EXPECT_EQ(Random::NextReal(), 1.0);
    EXPECT_EQ(std::bit_cast<u64>(Random::NextReal()), 0x3DF0000000100000u);
}

TEST_F(PEngineSfmt, WrappersSeedFromTheCalendarTime) {
    // The seed is the time in seconds, read between two clock reads.
    const auto findSeed = [](u32 from, u32 to, const std::vector<u32>& outputs) {
        for (u32 seed = from; seed - from <= to - from; ++seed) {
            Sfmt::Seed(seed);
            if (Draw32(outputs.size()) == outputs) {
                return true;
            }
        }
        return false;
    };

    u32 before = static_cast<u32>(std::time(nullptr));
    Random::SeedFromTime();
    const std::vector<u32> drawn = {Random::NextUInt32(), Random::NextUInt32()};
    u32 after = static_cast<u32>(std::time(nullptr));
    EXPECT_TRUE(findSeed(before, after, drawn));

    // After the fill, the next output starts a new regeneration pass: it
    // is the 625th of the seed, not a word of the filled state.
    std::vector<u32> filled(624);
    before = static_cast<u32>(std::time(nullptr));
    ASSERT_TRUE(Random::SeedFromTimeAndFill(filled.data(), 624));
    const u32 next = Random::NextUInt32();
    after = static_cast<u32>(std::time(nullptr));
    ASSERT_TRUE(findSeed(before, after, filled));
    EXPECT_EQ(Sfmt::Next32(), next);
}

// Misuse logs one error and changes nothing. Asserts are turned off so that
// every build runs the error paths.
TEST_F(PEngineSfmtErrors, MisuseLogsOneErrorAndChangesNothing) {
    pEngine::CoreServices services;
    ASSERT_EQ(services.Initialize(), pEngine::M_OK);
    Sfmt::SetAssertOnMisuseForTests(false);
    const std::vector<u32>& golden = Golden();
    const u32 key[] = {1, 2};
    struct Case {
        const char* name;
        bool seeded;                   // seeded with 1234 first
        size_t drawnFirst;             // 32-bit draws before the misuse
        std::function<bool()> misuse;  // true when the result is the failed one
        const char* error;
    };
    const Case cases[] = {
        {"Next32 unseeded", false, 0, [] { return Sfmt::Next32() == 0; }, "Sfmt::Next32 before seeding."},
        {"Next64 unseeded", false, 0, [] { return Sfmt::Next64() == 0; }, "Sfmt::Next64 before seeding."},
        {"NextReal unseeded", false, 0, [] { return Random::NextReal() == 0.0; }, "Sfmt::Next32 before seeding."},
        {"Fill32 unseeded", false, 0, [] { return Fill32Refused(624); }, "Sfmt::Fill32 before seeding."},
        {"Fill64 unseeded", false, 0, [] { return Fill64Refused(312); }, "Sfmt::Fill64 before seeding."},
        {"Next64 at an odd index", true, 1, [] { return Sfmt::Next64() == 0; },
         "Sfmt::Next64 at the odd read index 1."},
        {"Fill32 below the minimum", true, 0, [] { return Fill32Refused(620); },
         "Sfmt::Fill32: size 620 is below 624 or not a multiple of 4."},
        {"Fill32 off the multiple", true, 0, [] { return Fill32Refused(626); },
         "Sfmt::Fill32: size 626 is below 624 or not a multiple of 4."},
        {"Fill32 negative", true, 0, [] { return Fill32Refused(-4); },
         "Sfmt::Fill32: size -4 is below 624 or not a multiple of 4."},
        {"Fill32 null", true, 0, [] { return !Sfmt::Fill32(nullptr, 624); }, "Sfmt::Fill32: null array."},
        {"Fill64 below the minimum", true, 0, [] { return Fill64Refused(310); },
         "Sfmt::Fill64: size 310 is below 312 or not a multiple of 2."},
        {"Fill64 odd", true, 0, [] { return Fill64Refused(313); },
         "Sfmt::Fill64: size 313 is below 312 or not a multiple of 2."},
        {"Fill64 negative", true, 0, [] { return Fill64Refused(-2); },
         "Sfmt::Fill64: size -2 is below 312 or not a multiple of 2."},
        {"SeedByArray null key", true, 2, [] { return !Sfmt::SeedByArray(nullptr, 4); },
         "Sfmt::SeedByArray: no key of length 4."},
        {"SeedByArray negative length", true, 2, [&] { return !Sfmt::SeedByArray(key, -1); },
         "Sfmt::SeedByArray: no key of length -1."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sfmt::SetStateForTests(nullptr, 0, false);
        if (c.seeded) {
            Sfmt::Seed(1234);
        }
        Draw32(c.drawnFirst);
        ClearLines();
        EXPECT_TRUE(c.misuse());
        EXPECT_EQ(EngineLines(), std::vector<std::string>{std::string("E5 error: [GENERAL] ") + c.error});
        if (c.seeded) {
            // The generator goes on where it was.
            EXPECT_EQ(Draw32(3), std::vector<u32>(golden.begin() + c.drawnFirst, golden.begin() + c.drawnFirst + 3));
        }
    }
}

// Debug builds stop on misuse, after logging it.
TEST(PEngineSfmtDeathTest, DebugBuildsAssertOnMisuse) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Sfmt::SetStateForTests(nullptr, 0, false);
    Sfmt::SetAssertOnMisuseForTests(true);
    EXPECT_DEBUG_DEATH(Sfmt::Next32(), "Sfmt used outside its contract");
    Sfmt::SetStateForTests(nullptr, 0, false);
    GTEST_FLAG_SET(death_test_style, style);
}
