/*
 * Checks DecodeVAG, which turns 16-byte blocks of 4-bit nibbles into 28 samples each, on files
 * that vag_writer builds in memory. Decode runs a file, checks that the reported byte count covers
 * what was written, and hands back 16-bit samples for the tests to compare. The expected numbers
 * follow one formula: the signed nibble times 4096, shifted right by the block's shift, plus the
 * predictor's share of the two samples before it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "EngineCore/LowLevel/Sound/SNDVAG.h"
#include "support/VagWriter.h"

namespace {

using vag_writer::Block;
using vag_writer::Repeated;

// The samples DecodeVAG writes for the file, with room for everything.
std::vector<int16_t> Decode(const std::vector<uint8_t>& file, uint32_t capacity = 0) {
    // Capacity 0 picks a default of 8 output bytes per file byte; a 16-byte block then has 128
    // bytes of room and needs 56. A true capacity of 0 therefore cannot be tested through this
    // helper.
    const uint32_t room = capacity != 0 ? capacity : static_cast<uint32_t>(file.size() * 8);
    // The 8 bytes past the room act as a guard: a write beyond the capacity would change 0xEE.
    std::vector<uint8_t> out(room + 8, 0xEE);
    uint32_t written = 12345;
    EXPECT_TRUE(DecodeVAG(file.data(), static_cast<uint32_t>(file.size()), room, out.data(), &written));
    EXPECT_LE(written, room);
    for (size_t i = written; i < out.size(); ++i) {
        EXPECT_EQ(out[i], 0xEE) << "written past the count at " << i;
        // One report is enough; without the break an overrun would fail once per byte.
        if (out[i] != 0xEE) {
            break;
        }
    }
    std::vector<int16_t> samples;
    for (uint32_t i = 0; i + 1 < written; i += 2) {
        // Samples are stored low byte first.
        samples.push_back(static_cast<int16_t>(out[i] | (out[i + 1] << 8)));
    }
    return samples;
}

TEST(VAGDecode, BlockCountsAndEnds) {
    const std::vector<Block> five(5, Repeated(1, 12, 0));
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        size_t samples;
    };
    std::vector<Block> endFirst = {Repeated(1, 12, 0)};
    // The block carrying flags 7 yields no samples itself, so a file that starts with it decodes
    // to 0.
    endFirst[0].flags = 7;
    std::vector<uint8_t> cut = vag_writer::Write(five, 22050, false);
    // With 143 of 144 bytes the fifth block lacks one byte, which leaves 4 * 28 = 112 samples.
    cut.resize(cut.size() - 1);
    const Case cases[] = {
        {"five blocks at 64-143", vag_writer::Write(five, 22050, false), 140},
        {"five blocks then an end block", vag_writer::Write(five), 140},
        {"first block flags 7", vag_writer::Write(endFirst), 0},
        {"a block cut short is not decoded", cut, 112},
        {"header only", vag_writer::Write({}, 22050, false), 0},
        {"shorter than the header", std::vector<uint8_t>{'V', 'A', 'G', 'p', 0, 0}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(c.file).size(), c.samples) << c.what;
    }
    EXPECT_EQ(vag_writer::Write(five, 22050, false).size(), 144u);
}

TEST(VAGDecode, ShiftTwelveNibblesRoundTowardZero) {
    Block block;
    block.shift = 12;
    // Nibbles are signed, so 0x8 is -8 and 0xF is -1; shift 12 cancels the factor 4096 and leaves
    // these small values.
    block.nibbles = {0x8, 0x7, 0xF, 0x1, 0x0};
    const std::vector<int16_t> s = Decode(vag_writer::Write({block}));
    ASSERT_GE(s.size(), 5u);
    EXPECT_EQ(s[0], -7) << "-8 + 0.5 truncated toward zero";
    EXPECT_EQ(s[1], 7);
    EXPECT_EQ(s[2], 0) << "-1 + 0.5";
    EXPECT_EQ(s[3], 1);
    EXPECT_EQ(s[4], 0);
}

TEST(VAGDecode, PredictorsAgainstHandComputedRows) {
    struct Case {
        uint8_t predictor;
        uint8_t shift;
        uint8_t nibble;
        std::vector<int16_t> first;
    };
    // Predictor 1 at shift 0: 4096, then 4096 + 4096 * 60 / 64 = 7936. The row {3, 12, 1} also
    // shows that the filter keeps fractions: it feeds back 2.53, not the written 3, or its third
    // sample would be 5.
    const Case cases[] = {
        // x = sample + c1 s1 + c2 s2, coefficients in 64ths.
        {0, 0, 1, {4096, 4096, 4096}},
        {1, 0, 1, {4096, 7936, 11536}},
        {2, 0, 1, {4096, 11456, 21353}},
        {3, 0, 1, {4096, 10368, 16452}},
        {4, 0, 1, {4096, 11904, 22948}},
        {1, 12, 1, {1, 2, 3}},
        {3, 12, 1, {1, 3, 4}},
        // Past 16 bits the low 16 bits are written: 83328 - 65536.
        {4, 0, 7, {28672, 17792}},
        // No coefficients above 4: no prediction.
        {5, 0, 1, {4096, 4096, 4096}},
        {15, 0, 1, {4096, 4096, 4096}},
    };
    for (const Case& c : cases) {
        const std::vector<int16_t> s = Decode(vag_writer::Write({Repeated(c.nibble, c.shift, c.predictor)}));
        ASSERT_GE(s.size(), c.first.size());
        for (size_t i = 0; i < c.first.size(); ++i) {
            EXPECT_EQ(s[i], c.first[i]) << "predictor " << int(c.predictor) << " shift " << int(c.shift) << " #" << i;
        }
    }
}

TEST(VAGDecode, FilterRunsOnAcrossBlocks) {
    // The second block's nibbles are all 0, so sample 28 is pure prediction: 4096 * 60 / 64 =
    // 3840. A filter cleared between blocks would give 0.
    const std::vector<int16_t> s = Decode(vag_writer::Write({Repeated(1, 0, 0), Repeated(0, 0, 1)}));
    ASSERT_EQ(s.size(), 56u);
    EXPECT_EQ(s[27], 4096);
    EXPECT_EQ(s[28], 3840) << "the second block starts from the first one's last sample";
}

TEST(VAGDecode, CapacityIsCheckedPerSample) {
    const std::vector<uint8_t> file = vag_writer::Write({Repeated(1, 12, 0), Repeated(1, 12, 0)});
    struct Case {
        uint32_t capacity;
        size_t samples;
    };
    // A sample needs both of its bytes: capacity 55 holds 27 samples and leaves one byte unused.
    const Case cases[] = {{1, 0}, {2, 1}, {55, 27}, {56, 28}, {57, 28}, {112, 56}, {1000, 56}};
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(file, c.capacity).size(), c.samples) << c.capacity;
    }
    // Called directly because Decode reads 0 as its default; the 9 must be overwritten with 0.
    uint32_t written = 9;
    uint8_t out[4] = {};
    EXPECT_TRUE(DecodeVAG(file.data(), static_cast<uint32_t>(file.size()), 0, out, &written));
    EXPECT_EQ(written, 0u) << "capacity 0";
}

}  // namespace
