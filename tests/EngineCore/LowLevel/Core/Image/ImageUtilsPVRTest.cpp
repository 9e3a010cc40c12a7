#include <gtest/gtest.h>

#include <vector>

#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"
#include "support/ImageFixtures.h"
#include "support/LogRecorder.h"
#include "support/RefusingAllocator.h"

namespace {

using ImageFixtures::Bytes;

// One PVRTC block: modulation word, then colour A (low half, bit 0 the
// mode bit) and colour B (high half).
void PutBlock(Bytes& out, u32 modulation, u16 colourA, u16 colourB) {
    const u32 colour = colourA | (static_cast<u32>(colourB) << 16);
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<u8>(modulation >> (8 * i)));
    }
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<u8>(colour >> (8 * i)));
    }
}

constexpr u16 kOpaqueWhiteA = 0xFFFE;
constexpr u16 kOpaqueBlackA = 0x8000;
constexpr u16 kOpaqueRedB = 0xFC00;

TEST(ImageUtilsPVR, HeaderFormats) {
    struct Case {
        u32 type, alphaMask;
        u32 format, bpp;
    };
    const Case cases[] = {{25, 0, 19, 3}, {0, 0, 19, 3},    {0, 0xFF, 21, 4},
                          {12, 0, 18, 3}, {24, 0xF, 20, 4}, {13, 0, 19, 3}};
    for (const Case& c : cases) {
        const Bytes file = ImageFixtures::MakePVR(16, 8, c.type, c.alphaMask, 0, {});
        u32 w = 0, h = 0, bpp = 0, format = 0, mips = 0;
        ASSERT_TRUE(ImageUtils::GetPVRInfo(file.data(), static_cast<u32>(file.size()), &w, &h, &bpp, &format, &mips));
        EXPECT_EQ(format, c.format) << c.type;
        EXPECT_EQ(bpp, c.bpp) << c.type;
        EXPECT_EQ(w, 16u);
        EXPECT_EQ(h, 8u);
        EXPECT_EQ(mips, 1u);
    }
    const Bytes file = ImageFixtures::MakePVR(16, 8, 25, 0, 0, {});
    EXPECT_FALSE(ImageUtils::GetPVRInfo(file.data(), 51, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(ImageUtils::GetPVRInfo(nullptr, 52, nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST(ImageUtilsPVR, FourBppInterpolatesAcrossWrappedEdges) {
    // 8x8 = a 2x2 grid; twiddled order (0,0), (0,1), (1,0), (1,1). Only
    // block (0,0) is white; every pixel shows colour A.
    Bytes blocks;
    PutBlock(blocks, 0, kOpaqueWhiteA, 0);
    for (int i = 0; i < 3; ++i) {
        PutBlock(blocks, 0, kOpaqueBlackA, 0);
    }
    Bytes out(8 * 8 * 4, 0);
    ASSERT_TRUE(ImageUtils::DecodePVRTC(blocks.data(), 32, false, 8, 8, out.data()));
    auto red = [&](u32 x, u32 y) { return out[(y * 8 + x) * 4]; };
    struct Case {
        u32 x, y;
        u8 value;
    };
    // (2,2) is block (0,0)'s centre; pixels beyond (6,6) and before (2,2)
    // reach it through both wrapped edges.
    const Case cases[] = {{2, 2, 255}, {6, 6, 0}, {7, 7, 16}, {0, 0, 64}, {7, 0, 32}, {0, 7, 32}, {4, 2, 128}};
    for (const Case& c : cases) {
        EXPECT_EQ(red(c.x, c.y), c.value) << c.x << "," << c.y;
        EXPECT_EQ(out[(c.y * 8 + c.x) * 4 + 3], 255);
    }
}

TEST(ImageUtilsPVR, ModulationModes) {
    // 4 bpp, all weights 8: colour B (red) everywhere.
    Bytes blocks;
    for (int i = 0; i < 4; ++i) {
        PutBlock(blocks, 0xFFFFFFFF, kOpaqueBlackA, kOpaqueRedB);
    }
    Bytes out(8 * 8 * 4, 0);
    ASSERT_TRUE(ImageUtils::DecodePVRTC(blocks.data(), 32, false, 8, 8, out.data()));
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), (Bytes{255, 0, 0, 255}));

    // 4 bpp punch-through: mode bit set and value 2 gives alpha 0.
    blocks.clear();
    for (int i = 0; i < 4; ++i) {
        PutBlock(blocks, 0xAAAAAAAA, kOpaqueBlackA | 1, kOpaqueRedB);
    }
    ASSERT_TRUE(ImageUtils::DecodePVRTC(blocks.data(), 32, false, 8, 8, out.data()));
    EXPECT_EQ(out[3], 0);
    EXPECT_EQ(out[0], 128);

    // 2 bpp (16x8 = a 2x2 grid of 8x4 blocks): direct bits and the
    // interpolated layout both reach colour B when every value is full.
    for (u16 mode : {0, 1}) {
        blocks.clear();
        for (int i = 0; i < 4; ++i) {
            PutBlock(blocks, 0xFFFFFFFF, kOpaqueBlackA | mode, kOpaqueRedB);
        }
        Bytes two(16 * 8 * 4, 0);
        ASSERT_TRUE(ImageUtils::DecodePVRTC(blocks.data(), 32, true, 16, 8, two.data()));
        for (size_t p = 0; p < 16 * 8; ++p) {
            ASSERT_EQ(two[p * 4], 255) << "mode " << mode << " pixel " << p;
            ASSERT_EQ(two[p * 4 + 1], 0);
        }
        // Direct zero bits give colour A.
        blocks.clear();
        for (int i = 0; i < 4; ++i) {
            PutBlock(blocks, 0, kOpaqueBlackA | mode, kOpaqueRedB);
        }
        ASSERT_TRUE(ImageUtils::DecodePVRTC(blocks.data(), 32, true, 16, 8, two.data()));
        EXPECT_EQ(two[0], 0);
    }
}

TEST(ImageUtilsPVR, SmallAndShortData) {
    // Below 2x2 blocks the grid is still 2x2: 32 bytes.
    Bytes blocks;
    for (int i = 0; i < 4; ++i) {
        PutBlock(blocks, 0, kOpaqueWhiteA, 0);
    }
    Bytes out(2 * 2 * 4, 0);
    LogRecorder log;
    EXPECT_FALSE(ImageUtils::DecodePVRTC(blocks.data(), 31, false, 2, 2, out.data()));
    ASSERT_TRUE(ImageUtils::DecodePVRTC(blocks.data(), 32, false, 2, 2, out.data()));
    EXPECT_EQ(out, Bytes(16, 255));
    // 17 pixels at 2 bpp round up to a grid of 4 blocks across.
    Bytes wide(17 * 4 * 4, 0);
    EXPECT_FALSE(ImageUtils::DecodePVRTC(blocks.data(), 32, true, 17, 4, wide.data()));

    // DecodePVR: size must match the header and the payload must be whole.
    const Bytes file = ImageFixtures::MakePVR(8, 8, 25, 0, 1, blocks);
    Bytes rgb(8 * 8 * 3, 0);
    const u32 size = static_cast<u32>(file.size());
    EXPECT_FALSE(ImageUtils::DecodePVR(file.data(), size, 8, 4, rgb.data()));
    EXPECT_FALSE(ImageUtils::DecodePVR(file.data(), size - 1, 8, 8, rgb.data()));
    ASSERT_TRUE(ImageUtils::DecodePVR(file.data(), size, 8, 8, rgb.data()));
    EXPECT_EQ(rgb, Bytes(8 * 8 * 3, 255));

    {
        RefusingAllocator refuse;
        EXPECT_FALSE(ImageUtils::DecodePVR(file.data(), size, 8, 8, rgb.data()));
    }

    // With alpha the decode is RGBA straight into the destination.
    const Bytes withAlpha = ImageFixtures::MakePVR(8, 8, 25, 0xFF, 1, blocks);
    Bytes rgba(8 * 8 * 4, 0);
    ASSERT_TRUE(ImageUtils::DecodePVR(withAlpha.data(), static_cast<u32>(withAlpha.size()), 8, 8, rgba.data()));
    EXPECT_EQ(rgba, Bytes(8 * 8 * 4, 255));
}

// ETC1 block with the given first four bytes and per-pixel indices
// (pixel (x, y) at [y][x]).
Bytes MakeETC1(u8 b0, u8 b1, u8 b2, u8 b3, const u8 indices[4][4]) {
    u32 high = 0, low = 0;
    for (u32 y = 0; y < 4; ++y) {
        for (u32 x = 0; x < 4; ++x) {
            const u32 bit = x * 4 + y;
            high |= static_cast<u32>((indices[y][x] >> 1) & 1) << bit;
            low |= static_cast<u32>(indices[y][x] & 1) << bit;
        }
    }
    return {b0,
            b1,
            b2,
            b3,
            static_cast<u8>(high >> 8),
            static_cast<u8>(high),
            static_cast<u8>(low >> 8),
            static_cast<u8>(low)};
}

TEST(ImageUtilsETC1, Blocks) {
    const u8 zero[4][4] = {};
    u8 out[64];
    auto pixel = [&](u32 x, u32 y) { return Bytes(out + (y * 4 + x) * 4, out + (y * 4 + x) * 4 + 4); };

    const Bytes grey = {0x88, 0x88, 0x88, 0, 0, 0, 0, 0};
    ASSERT_EQ(ImageUtils::DecodeETC1(grey.data(), 8, 4, 4, out), 8u);
    EXPECT_EQ(pixel(3, 3), (Bytes{138, 138, 138, 255}));

    // Differential, no flip: base 16 (132), delta +3 -> 19 (156) on the
    // right half; delta -4 -> 12 (99).
    const Bytes diff = MakeETC1(0x83, 0x84, 0x80, 0x02, zero);
    ASSERT_EQ(ImageUtils::DecodeETC1(diff.data(), 8, 4, 4, out), 8u);
    EXPECT_EQ(pixel(1, 3), (Bytes{134, 134, 134, 255}));
    EXPECT_EQ(pixel(2, 0), (Bytes{158, 101, 134, 255}));

    // Flip: top and bottom halves; individual mode, tables 1 and 2.
    u8 mixed[4][4] = {{0, 1, 2, 3}, {0, 0, 0, 0}, {1, 1, 1, 1}, {3, 3, 3, 3}};
    const Bytes flip = MakeETC1(0x48, 0x48, 0x48, (1 << 5) | (2 << 2) | 1, mixed);
    ASSERT_EQ(ImageUtils::DecodeETC1(flip.data(), 8, 4, 4, out), 8u);
    EXPECT_EQ(pixel(0, 0)[0], 68 + 5);
    EXPECT_EQ(pixel(1, 0)[0], 68 + 17);
    EXPECT_EQ(pixel(2, 0)[0], 68 - 5);
    EXPECT_EQ(pixel(3, 0)[0], 68 - 17);
    EXPECT_EQ(pixel(0, 2)[0], 136 + 29);
    EXPECT_EQ(pixel(0, 3)[0], 136 - 29);

    // Clamping at both ends with table 7.
    const u8 ends[4][4] = {{1, 1, 3, 3}, {1, 1, 3, 3}, {1, 1, 3, 3}, {1, 1, 3, 3}};
    const Bytes clamp = MakeETC1(0xF0, 0xF0, 0xF0, (7 << 5) | (7 << 2), ends);
    ASSERT_EQ(ImageUtils::DecodeETC1(clamp.data(), 8, 4, 4, out), 8u);
    EXPECT_EQ(pixel(0, 0), (Bytes{255, 255, 255, 255}));
    EXPECT_EQ(pixel(3, 0), (Bytes{0, 0, 0, 255}));
}

TEST(ImageUtilsETC1, ImageSizesAndShortInput) {
    // 2x2 copies out the block's top-left corner.
    const u8 indices[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {2, 2, 2, 2}, {3, 3, 3, 3}};
    const Bytes block = MakeETC1(0x88, 0x88, 0x88, 0, indices);
    u8 whole[64];
    ASSERT_EQ(ImageUtils::DecodeETC1(block.data(), 8, 4, 4, whole), 8u);
    Bytes small(2 * 2 * 4 + 4, 0xEE);
    ASSERT_EQ(ImageUtils::DecodeETC1(block.data(), 8, 2, 2, small.data()), 8u);
    EXPECT_EQ(Bytes(small.begin(), small.begin() + 8), Bytes(whole, whole + 8));
    EXPECT_EQ(Bytes(small.begin() + 8, small.begin() + 16), Bytes(whole + 16, whole + 24));
    EXPECT_EQ(small[16], 0xEE);

    // 6x5 needs 2x2 blocks.
    Bytes four;
    for (int i = 0; i < 4; ++i) {
        four.insert(four.end(), block.begin(), block.end());
    }
    Bytes out(6 * 5 * 4, 0);
    LogRecorder log;
    EXPECT_EQ(ImageUtils::DecodeETC1(four.data(), 31, 6, 5, out.data()), 0u);
    EXPECT_EQ(ImageUtils::DecodeETC1(four.data(), 32, 6, 5, out.data()), 32u);
    // Row 4 starts the second block row.
    EXPECT_EQ(Bytes(out.begin() + 4 * 6 * 4, out.begin() + 4 * 6 * 4 + 8), Bytes(whole + 0, whole + 8));
    EXPECT_EQ(ImageUtils::DecodeETC1(nullptr, 32, 6, 5, out.data()), 0u);
}

}  // namespace
