/*
 * Checks pixel format conversion, resizing, flipping, quarter turns and 565 packing on images
 * small enough to work out by hand. For conversion, expected bytes come from a separate model that
 * looks channels up by letter, and an accepted format pair runs twice: into a second buffer and in
 * place. The remaining tests compare with literal bytes or recompute block averages with plain
 * integer sums. Each test owns its buffers and shares no state with the others, so they can run in
 * any order.
 */
#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<u8>;

// Channel order of each format code, independent of the engine's tables.
const char* OrderOf(u32 format) {
    // Indexed by format code 0 to 10, so 11 must not reach it; the pair test calls it only after a
    // pair has passed its accepted check. Several codes share an order, for example 3 and 4 are
    // both RGBA.
    static const char* const kOrders[] = {"",     "RGB",  "BGR",  "RGBA", "RGBA", "BGRA",
                                          "BGRA", "ARGB", "ARGB", "ABGR", "ABGR"};
    return kOrders[format];
}

// Builds the expected image by finding each output letter in the source order. From RGB to BGRA a
// pixel takes source bytes 2, 1, 0 and then 255, because A does not occur in the source order.
Bytes Reference(const Bytes& source, u32 count, u32 from, u32 to) {
    const std::string in = OrderOf(from);
    const std::string out = OrderOf(to);
    Bytes result;
    for (u32 i = 0; i < count; ++i) {
        for (char channel : out) {
            const size_t at = in.find(channel);
            result.push_back(at == std::string::npos ? 255 : source[i * in.size() + at]);
        }
    }
    return result;
}

TEST(ImageUtilsConvert, EveryPairOfFormats) {
    const u32 width = 3;
    const u32 height = 2;
    // Both loops run from 0 to 11, one step outside the valid codes at either end, so refusals are
    // covered along with conversions.
    for (u32 from = 0; from <= 11; ++from) {
        for (u32 to = 0; to <= 11; ++to) {
            SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
            // Codes 4, 5 and 6 are accepted only as destinations. Sources 7 to 10, which store
            // alpha first, convert to anything from 1 to 10 except 5 and 6.
            const bool sourceOk = from == 1 || from == 2 || from == 3 || (from >= 7 && from <= 10);
            const bool accepted = sourceOk && to >= 1 && to <= 10 && !(from >= 7 && (to == 5 || to == 6));
            // Four bytes per pixel whatever the format, 24 in all, so that a three-byte source has
            // room to grow in the same buffer later on.
            Bytes source(width * height * 4);
            for (size_t i = 0; i < source.size(); ++i) {
                source[i] = static_cast<u8>(i * 7 + 3);
            }
            Bytes separate(width * height * 4, 0xCD);
            EXPECT_EQ(ImageUtils::ConvertPixels(width, height, source.data(), from, separate.data(), to), accepted);
            if (!accepted) {
                continue;
            }
            const Bytes expected = Reference(source, width * height, from, to);
            // A three-byte result fills 18 of the 24 bytes; the unused tail is cut off so that the
            // vectors compare by content and length.
            separate.resize(expected.size());
            EXPECT_EQ(separate, expected);

            // Source and destination are the same memory here. When RGB grows to four bytes, a
            // front-to-back pass would write byte 3, the first byte of pixel 1, before reading it.
            Bytes inPlace = source;
            ASSERT_TRUE(ImageUtils::ConvertPixels(width, height, inPlace.data(), from, inPlace.data(), to));
            inPlace.resize(expected.size());
            EXPECT_EQ(inPlace, expected);
        }
    }
}

TEST(ImageUtilsConvert, RefusesMissingBuffersAndEmptyImages) {
    Bytes pixels(16, 1);
    EXPECT_FALSE(ImageUtils::ConvertPixels(2, 2, nullptr, 3, pixels.data(), 1));
    EXPECT_FALSE(ImageUtils::ConvertPixels(2, 2, pixels.data(), 3, nullptr, 1));
    EXPECT_FALSE(ImageUtils::ConvertPixels(0, 2, pixels.data(), 3, pixels.data(), 1));
    EXPECT_FALSE(ImageUtils::ConvertPixels(2, 0, pixels.data(), 3, pixels.data(), 1));
    // A width of 20000 is refused although both pointers are set and neither dimension is zero, so
    // there is an upper limit on size as well.
    EXPECT_FALSE(ImageUtils::ConvertPixels(20000, 2, pixels.data(), 3, pixels.data(), 1));
}

TEST(ImageUtilsConvert, RgbaToArgbInPlaceAndRgbGetsOpaqueAlpha) {
    Bytes rgba = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(ImageUtils::ConvertPixels(2, 1, rgba.data(), 3, rgba.data(), 7));
    EXPECT_EQ(rgba, (Bytes{4, 1, 2, 3, 8, 5, 6, 7}));

    // Growing in place: the buffer holds the larger image.
    Bytes rgb = {10, 20, 30, 40, 50, 60, 0, 0};
    ASSERT_TRUE(ImageUtils::ConvertPixels(2, 1, rgb.data(), 1, rgb.data(), 3));
    EXPECT_EQ(rgb, (Bytes{10, 20, 30, 255, 40, 50, 60, 255}));
}

TEST(ImageUtilsDownsample, HalvingAveragesBlocksWithTruncation) {
    // 4x4, one byte per pixel; each 2x2 block sums to 4n + 3.
    const Bytes source = {0, 1, 10,  10,   //
                          1, 1, 10,  11,   //
                          7, 7, 100, 200,  //
                          7, 8, 255, 254};
    Bytes out(4, 0);
    ASSERT_TRUE(ImageUtils::Downsample(4, 4, 1, source.data(), 2, 2, out.data(), 0));
    // The block sums are 3, 41, 29 and 809, which shift down to 0, 10, 7 and 202. The first block
    // tells truncation from rounding: 3 / 4 would round to 1.
    EXPECT_EQ(out, (Bytes{0, 10, 7, 202}));
}

TEST(ImageUtilsDownsample, HalvingThreeAndFourBytePixelsAveragesEachChannel) {
    for (u32 bpp : {3u, 4u}) {
        // Row length counts pixels, not bytes. 6 equals the image width, while 7 adds one padding
        // pixel per row that must not leak into the averages.
        for (u32 rowLength : {6u, 7u}) {
            Bytes source(static_cast<size_t>(rowLength) * 4 * bpp);
            for (size_t i = 0; i < source.size(); ++i) {
                source[i] = static_cast<u8>(i * 37 + 11);
            }
            Bytes out(3 * 2 * bpp, 0);
            ASSERT_TRUE(ImageUtils::Downsample(6, 4, bpp, source.data(), 3, 2, out.data(), rowLength));
            for (u32 y = 0; y < 2; ++y) {
                for (u32 x = 0; x < 3; ++x) {
                    for (u32 c = 0; c < bpp; ++c) {
                        auto at = [&](u32 sx, u32 sy) { return source[(sy * rowLength + sx) * bpp + c]; };
                        // The bytes are promoted to int before adding, so four values of 255 sum
                        // to 1020 without wrapping.
                        const u32 sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) +
                                        at(2 * x + 1, 2 * y + 1);
                        EXPECT_EQ(out[(y * 3 + x) * bpp + c], sum >> 2) << bpp << " " << rowLength << " " << x;
                    }
                }
            }
        }
    }
}

TEST(ImageUtilsDownsample, OtherSizesSampleNeighbouringColumnsAndRows) {
    const Bytes source = {0, 4, 8, 12, 16, 20, 24, 28, 32};
    Bytes out(4, 0);
    // A final argument of 0 means the source rows are tightly packed. The first output averages 0,
    // 4, 12 and 16 to 8, the next 4, 8, 16 and 20 to 12, so the middle column and row count twice.
    ASSERT_TRUE(ImageUtils::Downsample(3, 3, 1, source.data(), 2, 2, out.data(), 0));
    // Columns 0-1 then 1-2; rows likewise.
    EXPECT_EQ(out, (Bytes{8, 12, 20, 24}));

    // Padded source rows (row length 5) give the same result.
    const Bytes padded = {0, 4, 8, 99, 99, 12, 16, 20, 99, 99, 24, 28, 32, 99, 99};
    Bytes fromPadded(4, 0);
    ASSERT_TRUE(ImageUtils::Downsample(3, 3, 1, padded.data(), 2, 2, fromPadded.data(), 5));
    EXPECT_EQ(fromPadded, out);

    // Enlarging repeats the edge.
    const Bytes one = {9, 8, 7};
    Bytes big(12, 0);
    // With a single source pixel there is no neighbour to blend with, so all four outputs are that
    // pixel.
    ASSERT_TRUE(ImageUtils::Downsample(1, 1, 3, one.data(), 2, 2, big.data(), 0));
    EXPECT_EQ(big, (Bytes{9, 8, 7, 9, 8, 7, 9, 8, 7, 9, 8, 7}));

    EXPECT_FALSE(ImageUtils::Downsample(3, 3, 1, source.data(), 0, 2, out.data(), 0));
    EXPECT_FALSE(ImageUtils::Downsample(3, 3, 1, nullptr, 2, 2, out.data(), 0));
}

TEST(ImageUtilsFlip, VerticalReversesRowsHorizontalMirrorsThem) {
    // 3x3 image of 2-byte pixels.
    const Bytes image = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    Bytes vertical = image;
    ASSERT_TRUE(ImageUtils::FlipImage(3, 3, 2, vertical.data(), true));
    EXPECT_EQ(vertical, (Bytes{13, 14, 15, 16, 17, 18, 7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}));
    Bytes mirrored = image;
    // Mirroring moves whole pixels: the row 1 2, 3 4, 5 6 becomes 5 6, 3 4, 1 2, with the two
    // bytes of a pixel kept in order.
    ASSERT_TRUE(ImageUtils::FlipImage(3, 3, 2, mirrored.data(), false));
    EXPECT_EQ(mirrored, (Bytes{5, 6, 3, 4, 1, 2, 11, 12, 9, 10, 7, 8, 17, 18, 15, 16, 13, 14}));
    EXPECT_FALSE(ImageUtils::FlipImage(3, 3, 2, nullptr, true));
}

TEST(ImageUtilsRotate, QuarterTurnsOfANonSquareImage) {
    // Two rows of three: a b c / d e f.
    const Bytes image = {'a', 'b', 'c', 'd', 'e', 'f'};
    Bytes set = image;
    // The sizes passed are those before the turn. With true the right column c f becomes the top
    // row, a counter-clockwise turn, and the result is 2 wide and 3 high.
    ASSERT_TRUE(ImageUtils::Rotate90(3, 2, 1, set.data(), true));
    EXPECT_EQ(set, (Bytes{'c', 'f', 'b', 'e', 'a', 'd'}));
    Bytes clear = image;
    ASSERT_TRUE(ImageUtils::Rotate90(3, 2, 1, clear.data(), false));
    EXPECT_EQ(clear, (Bytes{'d', 'a', 'e', 'b', 'f', 'c'}));
    // The two directions undo each other.
    ASSERT_TRUE(ImageUtils::Rotate90(2, 3, 1, clear.data(), true));
    // The turn back had to be given 2 by 3, the swapped size left by the first turn; the pixel
    // buffer carries no dimensions of its own.
    EXPECT_EQ(clear, image);
}

TEST(ImageUtils565, BothDirections) {
    struct Case {
        u16 packed;
        u8 r, g, b;
    };
    // Red has the top five bits, green the middle six and blue the low five. Unpacking shifts them
    // up and leaves the low bits zero, so full red is 31 * 8 = 248 and full green 63 * 4 = 252,
    // not 255.
    const Case cases[] = {
        {0xF800, 248, 0, 0}, {0x07E0, 0, 252, 0}, {0x001F, 0, 0, 248}, {0xFFFF, 248, 252, 248}, {0x0000, 0, 0, 0}};
    for (const Case& c : cases) {
        // Destination step 4 leaves every fourth byte alone.
        u8 rgb[4] = {0, 0, 0, 0x77};
        ASSERT_TRUE(ImageUtils::RGB565ToRGB(1, 1, 4, &c.packed, rgb));
        EXPECT_EQ(rgb[0], c.r);
        EXPECT_EQ(rgb[1], c.g);
        EXPECT_EQ(rgb[2], c.b);
        EXPECT_EQ(rgb[3], 0x77);
        // Starts at a value that is none of the expected ones, so a call that returns true without
        // writing is caught.
        u16 back = 0x1234;
        ASSERT_TRUE(ImageUtils::RGBToRGB565(1, 1, 4, rgb, &back));
        EXPECT_EQ(back, c.packed);
    }
    // Low bits are dropped on the way to 16 bits.
    const u8 bright[6] = {255, 255, 255, 7, 3, 7};
    // 255 >> 3 is 31 and 255 >> 2 is 63, giving 0xFFFF. In the second pixel 7 >> 3 and 3 >> 2 are
    // both 0, the largest inputs that still pack to black.
    u16 packed[2] = {};
    ASSERT_TRUE(ImageUtils::RGBToRGB565(2, 1, 3, bright, packed));
    EXPECT_EQ(packed[0], 0xFFFF);
    EXPECT_EQ(packed[1], 0x0000);
}

}  // namespace
