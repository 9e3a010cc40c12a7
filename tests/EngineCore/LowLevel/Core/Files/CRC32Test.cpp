/*
 * Checks the CRC-32 routines against known table entries and digests, then against zlib's crc32 as
 * the reference. Both tests also continue from an earlier value, since callers may feed data in
 * parts.
 */
#include "EngineCore/LowLevel/Core/Files/CRC32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

namespace {

TEST(CRC32, KnownValuesAndChaining) {
    CRC32::Initialize();
    EXPECT_EQ(CRC32::GetTableEntry(0), 0u);
    EXPECT_EQ(CRC32::GetTableEntry(1), 0x77073096u);
    EXPECT_EQ(CRC32::GetTableEntry(255), 0x2D02EF8Du);

    EXPECT_EQ(CRC32::ComputeText("abc", 0), 0x352441C2u);
    EXPECT_EQ(CRC32::Compute(3, "abc", 0), 0x352441C2u);
    // The result for "ab" is the start value for "c", which must equal one pass over "abc".
    EXPECT_EQ(CRC32::ComputeText("c", CRC32::ComputeText("ab", 0)), 0x352441C2u);
    EXPECT_EQ(CRC32::ComputeText(nullptr, 1234u), 1234u);
    EXPECT_EQ(CRC32::ComputeText("", 0), 0u);
}

TEST(CRC32, MatchesZlibForEveryLengthAndAlignment) {
    std::vector<u8> bytes(1 << 20);
    u32 state = 12345;
    for (u8& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<u8>(state >> 24);  // high bytes too: sign must not matter
    }
    for (u32 length = 0; length <= 4096; ++length) {
        // Tying the start to the length meets all eight alignments, each at least 512 times,
        // without a second loop.
        const u32 offset = length % 8;  // unaligned starts
        const uLong expected = crc32(0, bytes.data() + offset, length);
        ASSERT_EQ(CRC32::Compute(length, bytes.data() + offset, 0), expected) << "length " << length;
    }
    EXPECT_EQ(CRC32::Compute(static_cast<u32>(bytes.size()), bytes.data(), 0),
              crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
    // Continuing from a previous value.
    EXPECT_EQ(CRC32::Compute(1000, bytes.data() + 7, 0xDEADBEEFu), crc32(0xDEADBEEFu, bytes.data() + 7, 1000));
}

}  // namespace
