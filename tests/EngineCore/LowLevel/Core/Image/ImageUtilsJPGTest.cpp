/*
 * Checks JPEG reading and writing in memory. Since the format is lossy, decoded pictures are
 * compared with their source by mean error, and exact equality is kept for results that come from
 * the same decode. Pictures are smooth gradients whose green value tells the rows apart, which
 * exposes a vertical flip. The last test feeds cut and meaningless data to the decoder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"
#include "support/ImageFixtures.h"
#include "support/LogRecorder.h"

namespace {

using ImageFixtures::Bytes;

// Smooth picture (JPEG keeps it well) with a distinct top row.
Bytes SmoothPicture(u32 width, u32 height) {
    Bytes pixels(static_cast<size_t>(width) * height * 3);
    for (u32 y = 0; y < height; ++y) {
        for (u32 x = 0; x < width; ++x) {
            u8* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
            // Red follows the column and green the row, and integer division keeps both below 255.
            // In a 256x128 picture, column 10 gives 10 * 255 / 256 = 9 and row 127 gives 127 * 255
            // / 128 = 253.
            p[0] = static_cast<u8>(x * 255 / width);
            p[1] = static_cast<u8>(y * 255 / height);
            p[2] = 128;
        }
    }
    return pixels;
}

// Averages the absolute difference over the bytes of a. It indexes b by a's length, so b must be
// at least as long, and a must not be empty or the division is 0 / 0.
double MeanError(const Bytes& a, const Bytes& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        sum += std::abs(int(a[i]) - int(b[i]));
    }
    return sum / static_cast<double>(a.size());
}

TEST(ImageUtilsJPG, FullSizeDecodeIsBottomUpAndSmallerSizesAreHalved) {
    const Bytes picture = SmoothPicture(256, 128);
    const Bytes file = ImageFixtures::MakeJPEG(256, 128, picture, 95);
    const u32 size = static_cast<u32>(file.size());
    u32 w = 0, h = 0;
    ASSERT_TRUE(ImageUtils::GetJPGInfo(file.data(), size, &w, &h));
    EXPECT_EQ(w, 256u);
    EXPECT_EQ(h, 128u);

    Bytes full(256 * 128 * 3, 0);
    ASSERT_TRUE(ImageUtils::ReadJPG(file.data(), size, 256, 128, full.data()));
    EXPECT_LT(MeanError(full, picture), 2.0);
    // The top scanline (green near 255) is the last buffer row.
    EXPECT_GT(full[(127 * 256 + 10) * 3 + 1], 240);
    EXPECT_LT(full[(0 * 256 + 10) * 3 + 1], 15);

    Bytes half(128 * 64 * 3, 0);
    ASSERT_TRUE(ImageUtils::ReadJPG(file.data(), size, 128, 64, half.data()));
    Bytes expected(half.size(), 0);
    ASSERT_TRUE(ImageUtils::Downsample(256, 128, 3, full.data(), 128, 64, expected.data(), 0));
    // The comparison can be exact despite the lossy format, because both sides start from the same
    // decoded pixels and differ only in who calls Downsample.
    EXPECT_EQ(half, expected);
}

TEST(ImageUtilsJPG, GreyScalePicture) {
    const Bytes picture = SmoothPicture(32, 16);
    const Bytes file = ImageFixtures::MakeJPEG(32, 16, picture, 90, 1);
    u32 w = 0, h = 0;
    // The query returns false for a grey-scale file but still fills in the size, so a false result
    // does not mean that w and h were left alone.
    EXPECT_FALSE(ImageUtils::GetJPGInfo(file.data(), static_cast<u32>(file.size()), &w, &h));
    EXPECT_EQ(w, 32u);
    EXPECT_EQ(h, 16u);
    // Decoding still gives three equal channels per pixel.
    Bytes rgb(32 * 16 * 3, 0);
    ASSERT_TRUE(ImageUtils::ReadJPG(file.data(), static_cast<u32>(file.size()), 32, 16, rgb.data()));
    // Bytes 30 to 32 are the three channels of pixel 10 in the first buffer row.
    EXPECT_EQ(rgb[30], rgb[31]);
    EXPECT_EQ(rgb[31], rgb[32]);
}

TEST(ImageUtilsJPG, WriterRoundTripAndRefusals) {
    const Bytes picture = SmoothPicture(64, 48);
    // The 0xAB fill reveals stray writes: a refused call must leave both the buffer and the size
    // as they were.
    Bytes output(64 * 48 * 3, 0xAB);
    u32 size = static_cast<u32>(output.size());
    EXPECT_FALSE(ImageUtils::WriteJPG(64, 48, 4, picture.data(), output.data(), &size, 92));
    EXPECT_EQ(size, output.size());
    EXPECT_EQ(output, Bytes(output.size(), 0xAB));

    // The size argument works both ways. It goes in as the buffer's capacity, 64 * 48 * 3 = 9216,
    // and comes back as the length of the JPEG data, which ReadJPG then needs.
    ASSERT_TRUE(ImageUtils::WriteJPG(64, 48, 3, picture.data(), output.data(), &size, 92));
    ASSERT_GT(size, 0u);
    ASSERT_LT(size, output.size());
    Bytes back(picture.size(), 0);
    ASSERT_TRUE(ImageUtils::ReadJPG(output.data(), size, 64, 48, back.data()));
    EXPECT_LT(MeanError(back, picture), 2.0);

    // Too small an output buffer fails.
    LogRecorder log;
    u32 small = 100;
    EXPECT_FALSE(ImageUtils::WriteJPG(64, 48, 3, picture.data(), output.data(), &small, 92));
    EXPECT_EQ(log.Count("JPEG: output buffer of 100 bytes is too small"), 1);
}

TEST(ImageUtilsJPG, DamagedDataFailsOrStopsInsideTheBuffer) {
    const Bytes picture = SmoothPicture(64, 32);
    const Bytes file = ImageFixtures::MakeJPEG(64, 32, picture, 80);
    LogRecorder log;
    // Each cut is its own right-sized copy, so a read past it is caught.
    for (size_t cut = 0; cut < file.size(); cut += 7) {
        const Bytes part(file.begin(), file.begin() + static_cast<long>(cut));
        Bytes out(64 * 32 * 3, 0);
        // The result is not checked, since a cut may fail or yield a partial picture. What matters
        // is that the call stays within both buffers; the empty cut is passed as null with size 0.
        ImageUtils::ReadJPG(part.empty() ? nullptr : part.data(), static_cast<u32>(cut), 64, 32, out.data());
    }
    const Bytes head(file.begin(), file.begin() + 20);
    u32 w = 0, h = 0;
    EXPECT_FALSE(ImageUtils::GetJPGInfo(head.data(), static_cast<u32>(head.size()), &w, &h));
    // A JPEG stream starts with the bytes FF D8, so a buffer filled with 0x5A cannot pass as one.
    const Bytes noise(300, 0x5A);
    Bytes out(64 * 32 * 3, 0);
    EXPECT_FALSE(ImageUtils::ReadJPG(noise.data(), static_cast<u32>(noise.size()), 64, 32, out.data()));
    EXPECT_FALSE(ImageUtils::GetJPGInfo(noise.data(), static_cast<u32>(noise.size()), &w, &h));
    EXPECT_GT(log.CountPrefix("JPEG: "), 0);
}

}  // namespace
