#include "EngineCore/LowLevel/Core/Base/Convert.h"

#include <gtest/gtest.h>

#include <limits>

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

}  // namespace
