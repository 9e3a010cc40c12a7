/*
 * Covers TGA decoding and encoding in memory. Pictures are held bottom row first with red before
 * blue, whereas the file stores blue first and may start at either vertical edge, so the tests
 * check that both conversions cancel out. Hand-written packets pin down the run-length coding,
 * because a round trip alone would not notice a reader and writer that share a mistake. The
 * remaining tests cover damaged input, refused arguments and failed allocation.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"
#include "support/ImageFixtures.h"
#include "support/LogRecorder.h"
#include "support/RefusingAllocator.h"

namespace {

using ImageFixtures::Bytes;

// A picture with runs of four equal pixels that cross row ends (width 5).
Bytes RunnyPicture(u32 width, u32 height, u32 bpp) {
    Bytes pixels;
    for (u32 i = 0; i < width * height; ++i) {
        // The value changes every fourth pixel. At width 5, pixels 4 to 7 form one run that starts
        // in the last column of the first row and continues in the second.
        const u8 v = static_cast<u8>(i / 4);
        // Each channel follows its own formula, so swapped channels are noticed: v = 1 gives 3, 6,
        // 199, 10. Only the first bpp entries are used, so bpp must not exceed 4.
        const u8 channels[4] = {static_cast<u8>(v * 3), static_cast<u8>(v * 5 + 1), static_cast<u8>(200 - v),
                                static_cast<u8>(v + 9)};
        pixels.insert(pixels.end(), channels, channels + bpp);
    }
    return pixels;
}

TEST(ImageUtilsTGA, EveryOriginAndEncodingDecodesBottomUp) {
    const u32 width = 5;
    const u32 height = 4;
    for (u32 bpp : {3u, 4u}) {
        for (bool rle : {false, true}) {
            for (bool topLeft : {false, true}) {
                for (u32 idLength : {0u, 3u}) {
                    SCOPED_TRACE(testing::Message()
                                 << "bpp " << bpp << " rle " << rle << " topLeft " << topLeft << " id " << idLength);
                    const Bytes picture = RunnyPicture(width, height, bpp);
                    // The id field sits between the 18-byte header and the pixels, so a length of
                    // 3 checks that the reader skips it.
                    const Bytes file = ImageFixtures::MakeTGA(width, height, bpp, picture, rle, topLeft, idLength);
                    u32 w = 0, h = 0, fileBpp = 0;
                    ASSERT_TRUE(ImageUtils::GetTGAInfo(file.data(), static_cast<u32>(file.size()), &w, &h, &fileBpp));
                    EXPECT_EQ(w, width);
                    EXPECT_EQ(h, height);
                    EXPECT_EQ(fileBpp, bpp);
                    Bytes out(picture.size(), 0);
                    ASSERT_TRUE(
                        ImageUtils::ReadTGA(file.data(), static_cast<u32>(file.size()), width, height, out.data()));
                    // The expected buffer is the same for both origins, so the reader has to turn
                    // top-left files over itself.
                    EXPECT_EQ(out, picture);
                }
            }
        }
    }
}

TEST(ImageUtilsTGA, RlePacketsPastTheLastPixelAreCut) {
    // One run of 128 for a 2x2 image.
    Bytes file = ImageFixtures::MakeTGA(2, 2, 3, Bytes(12, 0), false, false);
    // Type 10 is run-length coded true colour. The resize then drops the pixels and keeps the bare
    // 18-byte header, ready for the packet written by hand.
    file[2] = 10;
    file.resize(18);
    file.insert(file.end(), {0xFF, 1, 2, 3});
    Bytes out(12, 0);
    ASSERT_TRUE(ImageUtils::ReadTGA(file.data(), static_cast<u32>(file.size()), 2, 2, out.data()));
    // 0xFF asks for 0x7F + 1 = 128 pixels, but just four fit. The stored bytes 1, 2, 3 are blue,
    // green, red and so come out as 3, 2, 1.
    EXPECT_EQ(out, (Bytes{3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1}));
}

TEST(ImageUtilsTGA, BadInputFailsWithinItsBytes) {
    const Bytes picture = RunnyPicture(5, 4, 3);
    for (bool rle : {false, true}) {
        const Bytes file = ImageFixtures::MakeTGA(5, 4, 3, picture, rle, false, 2);
        // Every truncation fails without reading past the copy it is given.
        for (size_t cut = 0; cut < file.size(); ++cut) {
            const Bytes shortFile(file.begin(), file.begin() + static_cast<long>(cut));
            Bytes out(picture.size(), 0);
            // The empty cut is passed as a null pointer with size 0, which must fail like the
            // others.
            const u8* data = shortFile.empty() ? nullptr : shortFile.data();
            EXPECT_FALSE(ImageUtils::ReadTGA(data, static_cast<u32>(cut), 5, 4, out.data())) << cut;
        }
    }

    Bytes file = ImageFixtures::MakeTGA(5, 4, 3, picture, false, false);
    Bytes out(picture.size(), 0);
    const u32 size = static_cast<u32>(file.size());
    LogRecorder log;
    // The requested size must equal the one in the header. A smaller height or width is refused
    // too, as the caller's buffer is laid out for the size it names.
    EXPECT_FALSE(ImageUtils::ReadTGA(file.data(), size, 4, 4, out.data()));
    EXPECT_FALSE(ImageUtils::ReadTGA(file.data(), size, 5, 5, out.data()));
    EXPECT_FALSE(ImageUtils::ReadTGA(file.data(), size, 5, 4, nullptr));
    Bytes sixteenBit = file;
    sixteenBit[16] = 16;
    EXPECT_FALSE(ImageUtils::ReadTGA(sixteenBit.data(), size, 5, 4, out.data()));
    Bytes longId = file;
    // An id length of 255 would put the pixels at offset 18 + 255 = 273, beyond the 18 + 60 = 78
    // bytes of this file.
    longId[0] = 255;
    EXPECT_FALSE(ImageUtils::ReadTGA(longId.data(), size, 5, 4, out.data()));
    EXPECT_FALSE(log.Lines().empty());
    // 17 bytes is one short of the TGA header.
    EXPECT_FALSE(ImageUtils::GetTGAInfo(file.data(), 17, nullptr, nullptr, nullptr));
}

TEST(ImageUtilsTGA, RleWriterPackets) {
    struct Case {
        u32 width;
        Bytes pixels;   // one row of RGB
        Bytes packets;  // pixel data after the header, in B, G, R order
    };
    Bytes equal130;
    // A packet covers at most 128 pixels, so 130 equal ones split into a run of 128 (0xFF) and a
    // run of 2 (0x81).
    Bytes expected130 = {0xFF, 3, 2, 1, 0x81, 3, 2, 1};
    for (int i = 0; i < 130; ++i) {
        equal130.insert(equal130.end(), {1, 2, 3});
    }
    const Case cases[] = {
        {2, {1, 2, 3, 1, 2, 3}, {0x81, 3, 2, 1}},
        {2, {1, 2, 3, 4, 5, 6}, {0x01, 3, 2, 1, 6, 5, 4}},
        {130, equal130, expected130},
        // Literal, run, literal.
        {5, {1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4}, {0x00, 1, 1, 1, 0x81, 2, 2, 2, 0x01, 3, 3, 3, 4, 4, 4}},
    };
    for (const Case& c : cases) {
        // WriteTGA is not told the buffer's capacity, so the caller has to provide enough room.
        // Here size is purely a result, unlike in WriteJPG, where it also carries the capacity in.
        Bytes out(c.width * 6 + 128, 0);
        u32 size = 0;
        ASSERT_TRUE(ImageUtils::WriteTGA(c.width, 1, 3, c.pixels.data(), out.data(), &size, true, false));
        ASSERT_EQ(size, 18 + c.packets.size());
        EXPECT_EQ(out[2], 10);
        EXPECT_EQ(Bytes(out.begin() + 18, out.begin() + size), c.packets);
    }
}

TEST(ImageUtilsTGA, WriterHeaderAndRoundTrips) {
    for (u32 bpp : {3u, 4u}) {
        for (bool rle : {false, true}) {
            const Bytes picture = RunnyPicture(7, 3, bpp);
            Bytes file(7 * 3 * 6 + 128, 0);
            u32 size = 0;
            ASSERT_TRUE(ImageUtils::WriteTGA(7, 3, bpp, picture.data(), file.data(), &size, rle, false));
            EXPECT_EQ(file[2], rle ? 10 : 2);
            EXPECT_EQ(file[16], bpp * 8);
            // A zero descriptor byte means a bottom-left origin, which matches the bottom-up order
            // of the source rows.
            EXPECT_EQ(file[17], 0);
            if (!rle) {
                // Without run-length coding the file is just header and pixels: 18 + 7 * 3 * 3 =
                // 81 bytes at 3 bytes per pixel.
                EXPECT_EQ(size, 18 + picture.size());
            }
            Bytes back(picture.size(), 0);
            ASSERT_TRUE(ImageUtils::ReadTGA(file.data(), size, 7, 3, back.data()));
            EXPECT_EQ(back, picture);
        }
    }
    // Source already in B, G, R order is written as it is.
    const Bytes bgr = {1, 2, 3};
    Bytes file(64, 0);
    u32 size = 0;
    ASSERT_TRUE(ImageUtils::WriteTGA(1, 1, 3, bgr.data(), file.data(), &size, false, true));
    EXPECT_EQ(Bytes(file.begin() + 18, file.begin() + 21), bgr);
    EXPECT_FALSE(ImageUtils::WriteTGA(1, 1, 2, bgr.data(), file.data(), &size, false, true));
    // One byte per pixel is refused with these flags, although WriteTGAFile accepts grey pixels
    // when run-length coding is on and the B, G, R flag is off.
    EXPECT_FALSE(ImageUtils::WriteTGA(1, 1, 1, bgr.data(), file.data(), &size, false, true));
}

TEST(ImageUtilsTGA, WriterFailsWhenThePlanCannotBeAllocated) {
    const Bytes picture(12, 5);
    Bytes file(128, 0);
    u32 size = 77;
    {
        // The buffers are created before this object and the failing call is confined to its
        // block, so the refusal affects WriteTGA and not the test's own set-up.
        RefusingAllocator refuse;
        EXPECT_FALSE(ImageUtils::WriteTGA(2, 2, 3, picture.data(), file.data(), &size, true, false));
    }
    // The starting value 77 is still there, so a failed call does not report a size.
    EXPECT_EQ(size, 77u);
}

}  // namespace
