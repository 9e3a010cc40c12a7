/*
 * Feeds hand-made DXT blocks and DDS files to the ImageUtils decoders and checks exact pixel
 * values, byte orders and refusals. The DXT tests call the block decoders directly, which fixes
 * palettes, alpha levels and edge handling. The DDS tests then cover the layer above: GetDDSInfo
 * reads the header, and DecodeDDS turns the largest level into RGB or RGBA bytes. Buffers are
 * mostly sized to the byte, so the expected sizes in the tables matter as much as the colours.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"
#include "support/ImageFixtures.h"
#include "support/LogRecorder.h"

namespace {

using ImageFixtures::Bytes;
using Rgb = std::array<u8, 3>;

// Each row of the block uses palette entries 0 to 3 from left to right, so pixel x of a row shows
// entry x.
constexpr u8 kIndices0123[16] = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3};

Rgb PixelAt(const Bytes& rgb, u32 width, u32 x, u32 y) {
    // Rows are packed at 3 bytes per pixel without padding: (5, 5) in a 6-pixel-wide image starts
    // at byte (5 * 6 + 5) * 3 = 105. The cast comes first so that the product is formed in size_t.
    const size_t at = (static_cast<size_t>(y) * width + x) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

TEST(ImageUtilsDXT, ColourPalettes) {
    struct Case {
        u16 c0, c1;
        Rgb expected[4];
    };
    // Channels are widened by shifting only, so full red is 31 * 8 = 248 and full green 63 * 4 =
    // 252, not 255. The mixed entries round to nearest: (2 * 248 + 0 + 1) / 3 = 165 and (248 + 1)
    // / 3 = 83.
    const Case cases[] = {
        {0xF800, 0x001F, {{248, 0, 0}, {0, 0, 248}, {165, 0, 83}, {83, 0, 165}}},
        // c0 <= c1: a midpoint, and index 3 stays an opaque colour.
        {0x001F, 0xF800, {{0, 0, 248}, {248, 0, 0}, {124, 0, 124}, {165, 0, 83}}},
        {0x07E0, 0x07E0, {{0, 252, 0}, {0, 252, 0}, {0, 252, 0}, {0, 252, 0}}},
    };
    for (const Case& c : cases) {
        const Bytes block = ImageFixtures::MakeColourBlock(c.c0, c.c1, kIndices0123);
        Bytes rgba(4 * 4 * 4, 0);
        ASSERT_TRUE(ImageUtils::DecodeDXT1(4, 4, block.data(), 8, rgba.data(), ImageUtils::kFormatRGBA));
        for (u32 i = 0; i < 4; ++i) {
            EXPECT_EQ(rgba[i * 4], c.expected[i][0]) << c.c0 << " index " << i;
            EXPECT_EQ(rgba[i * 4 + 1], c.expected[i][1]) << c.c0 << " index " << i;
            EXPECT_EQ(rgba[i * 4 + 2], c.expected[i][2]) << c.c0 << " index " << i;
            EXPECT_EQ(rgba[i * 4 + 3], 255);
        }
    }
}

TEST(ImageUtilsDXT, EveryDestinationFormat) {
    // One pixel of (248, 0, 0): R lands where each format keeps it.
    const u8 indices[16] = {};
    const Bytes block = ImageFixtures::MakeColourBlock(0xF800, 0x001F, indices);
    struct Case {
        u32 format;
        Bytes pixel;
    };
    // Formats 1 and 2 have three bytes per pixel, the others four. The pairs 3/4, 5/6, 7/8 and
    // 9/10 give the same bytes for this opaque pixel.
    const Case cases[] = {
        {1, {248, 0, 0}},      {2, {0, 0, 248}},       {3, {248, 0, 0, 255}}, {4, {248, 0, 0, 255}},
        {5, {0, 0, 248, 255}}, {6, {0, 0, 248, 255}},  {7, {255, 248, 0, 0}}, {8, {255, 248, 0, 0}},
        {9, {255, 0, 0, 248}}, {10, {255, 0, 0, 248}},
    };
    for (const Case& c : cases) {
        Bytes out(c.pixel.size(), 0);
        // Even a 1x1 image needs a whole 8-byte block, while only one pixel is written to the
        // output.
        ASSERT_TRUE(ImageUtils::DecodeDXT1(1, 1, block.data(), 8, out.data(), c.format)) << c.format;
        EXPECT_EQ(out, c.pixel) << c.format;
    }
    Bytes out(4, 0);
    // 0 and 11 lie just outside the valid formats 1 to 10.
    EXPECT_FALSE(ImageUtils::DecodeDXT1(1, 1, block.data(), 8, out.data(), 0));
    EXPECT_FALSE(ImageUtils::DecodeDXT3(1, 1, block.data(), 8, out.data(), 11));
    // A height of 0 leaves nothing to read or write, so the call succeeds even with null pointers.
    EXPECT_TRUE(ImageUtils::DecodeDXT5(4, 0, nullptr, 0, nullptr, 3));
}

TEST(ImageUtilsDXT, AlphaOfDxt3AndDxt5) {
    // DXT3: sixteen 4-bit values, a * 17.
    Bytes dxt3 = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};
    const Bytes colour = ImageFixtures::MakeColourBlock(0xFFFF, 0x0000, kIndices0123);
    dxt3.insert(dxt3.end(), colour.begin(), colour.end());
    Bytes out(64, 0);
    ASSERT_TRUE(ImageUtils::DecodeDXT3(4, 4, dxt3.data(), 16, out.data(), ImageUtils::kFormatRGBA));
    for (u32 i = 0; i < 16; ++i) {
        EXPECT_EQ(out[i * 4 + 3], i * 17);
    }
    // DXT3 colours always use the four-colour palette.
    EXPECT_EQ(out[2 * 4], (2 * 248 + 1) / 3);

    struct Case {
        u8 a0, a1;
        u8 expected[8];
    };
    // Comparing a0 with a1 picks the mode, and equal values take the four-level one, as {0, 0}
    // shows with its 255 at index 7. The six-level mix rounds: index 2 of {255, 0} is (6 * 255 +
    // 3) / 7 = 219.
    const Case cases[] = {
        // Six interpolated levels: the two weights of each add to 7.
        {255, 0, {255, 0, 219, 182, 146, 109, 73, 36}},
        {200, 100, {200, 100, 186, 171, 157, 143, 129, 114}},
        {1, 0, {1, 0, 1, 1, 1, 0, 0, 0}},
        // Four interpolated levels, then 0 and 255.
        {10, 60, {10, 60, 20, 30, 40, 50, 0, 255}},
        {0, 0, {0, 0, 0, 0, 0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        // Pixel i uses index i % 8.
        u64 bits = 0;
        for (u32 i = 0; i < 16; ++i) {
            // Three bits per pixel starting at the lowest bit, so pixel 15 ends at bit 47 and the
            // indices fill exactly six bytes, stored lowest byte first.
            bits |= static_cast<u64>(i % 8) << (3 * i);
        }
        Bytes dxt5 = {c.a0, c.a1};
        for (int k = 0; k < 6; ++k) {
            dxt5.push_back(static_cast<u8>(bits >> (8 * k)));
        }
        dxt5.insert(dxt5.end(), colour.begin(), colour.end());
        // ARGB puts alpha in the first byte of a pixel, which is why the check below reads out[i *
        // 4].
        ASSERT_TRUE(ImageUtils::DecodeDXT5(4, 4, dxt5.data(), 16, out.data(), ImageUtils::kFormatARGB));
        for (u32 i = 0; i < 16; ++i) {
            EXPECT_EQ(out[i * 4], c.expected[i % 8]) << int(c.a0) << " pixel " << i;
        }
    }
}

TEST(ImageUtilsDXT, EdgeBlocksAreCutToTheImage) {
    // 6x6 from 2x2 blocks of four plain colours; rows of the output are 6
    // pixels wide and the blocks' outer pixels are dropped.
    const u8 indices[16] = {};
    const u16 colours[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    Bytes blocks;
    for (u16 c : colours) {
        // Alpha block with both ends at 255 and all indices 0, so it is fully opaque; each DXT5
        // block is these 8 bytes followed by 8 colour bytes.
        const Bytes alpha = {255, 255, 0, 0, 0, 0, 0, 0};
        const Bytes block = ImageFixtures::MakeColourBlock(c, 0, indices);
        blocks.insert(blocks.end(), alpha.begin(), alpha.end());
        blocks.insert(blocks.end(), block.begin(), block.end());
    }
    // The extra bytes after the image are a guard: the first must still be 0xEE after decoding, or
    // a cut-off row was written too far.
    Bytes out(6 * 6 * 3 + 3, 0xEE);
    ASSERT_TRUE(ImageUtils::DecodeDXT5(6, 6, blocks.data(), static_cast<u32>(blocks.size()), out.data(), 1));
    EXPECT_EQ(PixelAt(out, 6, 3, 3), (Rgb{248, 0, 0}));
    EXPECT_EQ(PixelAt(out, 6, 4, 0), (Rgb{0, 252, 0}));
    EXPECT_EQ(PixelAt(out, 6, 5, 3), (Rgb{0, 252, 0}));
    EXPECT_EQ(PixelAt(out, 6, 0, 4), (Rgb{0, 0, 248}));
    EXPECT_EQ(PixelAt(out, 6, 5, 5), (Rgb{248, 252, 248}));
    EXPECT_EQ(out[6 * 6 * 3], 0xEE);

    // Too few block bytes for the size.
    LogRecorder log;
    // 6x6 pixels round up to 2x2 blocks of 16 bytes, 64 in all, so 63 is one short. Likewise 5x4
    // in DXT1 needs two 8-byte blocks, and 15 is one short.
    EXPECT_FALSE(ImageUtils::DecodeDXT5(6, 6, blocks.data(), 63, out.data(), 1));
    EXPECT_FALSE(ImageUtils::DecodeDXT1(5, 4, blocks.data(), 15, out.data(), 1));
    EXPECT_FALSE(ImageUtils::DecodeDXT1(20000, 4, blocks.data(), 64, out.data(), 1));
    // One log line for each refusal.
    EXPECT_EQ(log.Lines().size(), 3u);
}

TEST(ImageUtilsDDS, HeaderKinds) {
    struct Case {
        u32 flags;
        const char* fourCC;
        u32 bits;
        bool ok;
        u32 kind, bpp;
    };
    // In the DDS pixel flags 0x40 means RGB, 0x1 alpha and 0x4 a four-character code. Alpha and
    // depth must agree: 0x41 goes with 32 bits and 0x40 with 24. A code without the 0x4 flag is
    // refused. bpp counts the bytes of a decoded pixel, so it is 3 for DXT1.
    const Case cases[] = {
        {0x41, nullptr, 32, true, 7, 4},  {0x40, nullptr, 24, true, 1, 3}, {0x4, "DXT1", 0, true, 11, 3},
        {0x4, "DXT3", 0, true, 12, 4},    {0x4, "DXT5", 0, true, 13, 4},   {0x40, nullptr, 32, false, 0, 0},
        {0x41, nullptr, 24, false, 0, 0}, {0x4, "DXT2", 0, false, 0, 0},   {0x0, "DXT1", 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        const Bytes file = ImageFixtures::MakeDDS(8, 4, c.flags, c.fourCC, c.bits, 0, {});
        u32 w = 0, h = 0, bpp = 0, kind = 0, mips = 0;
        ASSERT_EQ(ImageUtils::GetDDSInfo(file.data(), static_cast<u32>(file.size()), &w, &h, &bpp, &kind, &mips), c.ok)
            << c.flags << " " << c.bits;
        if (c.ok) {
            EXPECT_EQ(w, 8u);
            EXPECT_EQ(h, 4u);
            EXPECT_EQ(kind, c.kind);
            EXPECT_EQ(bpp, c.bpp);
            // The files are made with a level count of 0, which is reported as 1.
            EXPECT_EQ(mips, 1u);
        }
    }
    Bytes file = ImageFixtures::MakeDDS(8, 4, 0x4, "DXT1", 0, 5, {});
    u32 mips = 0;
    // The header alone is enough: 4 magic bytes and 124 header bytes. Outputs the caller doesn't
    // need may be null.
    ASSERT_TRUE(ImageUtils::GetDDSInfo(file.data(), 128, nullptr, nullptr, nullptr, nullptr, &mips));
    EXPECT_EQ(mips, 5u);
    EXPECT_FALSE(ImageUtils::GetDDSInfo(file.data(), 124, nullptr, nullptr, nullptr, nullptr, &mips));
    // Breaks the last byte of the magic "DDS ", which is a space.
    file[3] = 'Z';
    EXPECT_FALSE(ImageUtils::GetDDSInfo(file.data(), 128, nullptr, nullptr, nullptr, nullptr, &mips));
}

TEST(ImageUtilsDDS, DecodesTheLargestLevelInFileOrder) {
    // Kind 1: B, G, R rows become R, G, B; the second level is ignored.
    const Bytes bgr = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 99, 99, 99};
    const Bytes kind1 = ImageFixtures::MakeDDS(2, 2, 0x40, nullptr, 24, 2, bgr);
    Bytes out(12, 0);
    ASSERT_TRUE(ImageUtils::DecodeDDS(kind1.data(), static_cast<u32>(kind1.size()), out.data()));
    EXPECT_EQ(out, (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));

    const Bytes bgra = {1, 2, 3, 4};
    const Bytes kind7 = ImageFixtures::MakeDDS(1, 1, 0x41, nullptr, 32, 1, bgra);
    Bytes pixel(4, 0);
    ASSERT_TRUE(ImageUtils::DecodeDDS(kind7.data(), static_cast<u32>(kind7.size()), pixel.data()));
    // Red and blue trade places while alpha stays in the fourth byte.
    EXPECT_EQ(pixel, (Bytes{3, 2, 1, 4}));

    const Bytes block = ImageFixtures::MakeColourBlock(0xF800, 0x001F, kIndices0123);
    const Bytes dxt1 = ImageFixtures::MakeDDS(4, 4, 0x4, "DXT1", 0, 1, block);
    Bytes rgb(48, 0);
    ASSERT_TRUE(ImageUtils::DecodeDDS(dxt1.data(), static_cast<u32>(dxt1.size()), rgb.data()));
    EXPECT_EQ(PixelAt(rgb, 4, 2, 0), (Rgb{165, 0, 83}));
}

TEST(ImageUtilsDDS, ShortFilesAreRefused) {
    const Bytes bgr(12, 7);
    const Bytes file = ImageFixtures::MakeDDS(2, 2, 0x40, nullptr, 24, 1, bgr);
    Bytes out(12, 0);
    LogRecorder log;
    // The first three sizes cut into the 128-byte header, 128 leaves no pixels, and 139 is one
    // byte short of header plus 12 pixel bytes.
    for (u32 size : {0u, 125u, 127u, 128u, 139u}) {
        EXPECT_FALSE(ImageUtils::DecodeDDS(file.data(), size, out.data())) << size;
    }
    const Bytes dxt5 = ImageFixtures::MakeDDS(8, 8, 0x4, "DXT5", 0, 1, Bytes(63, 0));
    // An 8x8 DXT5 image takes 64 bytes and has 63. Decoded it would need 256 bytes, far more than
    // out holds, so the refusal must come before anything is written.
    EXPECT_FALSE(ImageUtils::DecodeDDS(dxt5.data(), static_cast<u32>(dxt5.size()), out.data()));
    const Bytes huge = ImageFixtures::MakeDDS(70000, 4, 0x4, "DXT5", 0, 1, {});
    // The header is complete, so it is the width of 70,000 that makes GetDDSInfo refuse, before
    // any pixel data is looked at.
    EXPECT_FALSE(ImageUtils::GetDDSInfo(huge.data(), 128, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(log.Count("DDS: image of 70000x4 is too large"), 1);
}

}  // namespace
