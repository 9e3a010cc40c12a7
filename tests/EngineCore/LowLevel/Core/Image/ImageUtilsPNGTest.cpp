// ImageUtils::WritePNGFile, read back through the tests' libpng reader.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"
#include "support/PNGImage.h"
#include "support/TempDir.h"

namespace {

// Feeds the same 3x2 picture to the writer in three layouts and expects the same top-down image
// from the reader. The cases reuse one path, so the later ones also replace an existing file.
TEST(ImageUtilsPNG, WritesRowsInEitherOrderAndReadsBack) {
    TempDir dir;
    // 3 x 2: top row red, green, blue; bottom row grey levels.
    const std::vector<u8> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 10, 10, 20, 20, 20, 30, 30, 30};
    struct Case {
        u32 bytesPerPixel;
        bool bottomUp;
    };
    for (const Case& c : {Case{3, false}, Case{3, true}, Case{4, false}}) {
        std::vector<u8> pixels;
        for (u32 row = 0; row < 2; ++row) {
            // For a bottom-up case the rows go in reversed: buffer row 0 takes source row 1, the
            // grey one. The expected values below stay top-down.
            const u32 source = c.bottomUp ? 1 - row : row;
            for (u32 x = 0; x < 3; ++x) {
                const u8* p = &rgb[(source * 3 + x) * 3];
                pixels.insert(pixels.end(), p, p + 3);
                if (c.bytesPerPixel == 4) {
                    // Alpha differs by column (100, 101, 102), so a lost or shifted alpha channel
                    // shows up. Without alpha the reader is expected to report 255.
                    pixels.push_back(static_cast<u8>(100 + x));
                }
            }
        }
        const std::string path = dir.File("image.png");
        ASSERT_TRUE(ImageUtils::WritePNGFile(path.c_str(), 3, 2, c.bytesPerPixel, pixels.data(), c.bottomUp));
        PNGImage image;
        std::string error;
        ASSERT_TRUE(ReadPNGFile(path, &image, &error)) << error;
        ASSERT_EQ(image.width, 3u);
        ASSERT_EQ(image.height, 2u);
        for (u32 y = 0; y < 2; ++y) {
            for (u32 x = 0; x < 3; ++x) {
                const u8* expected = &rgb[(y * 3 + x) * 3];
                const u8* got = image.Pixel(x, y);
                EXPECT_EQ(got[0], expected[0]);
                EXPECT_EQ(got[1], expected[1]);
                EXPECT_EQ(got[2], expected[2]);
                EXPECT_EQ(got[3], c.bytesPerPixel == 4 ? 100 + x : 255);
            }
        }
    }
    // Only the file itself is left: the temporary one was renamed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);
}

TEST(ImageUtilsPNG, RefusesBadArgumentsAndUnwritablePaths) {
    TempDir dir;
    const u8 pixels[16] = {};
    const std::string path = dir.File("x.png");
    // The refusals are, in turn, a null path, an unsupported pixel size, zero width, null pixels
    // and a directory that does not exist.
    EXPECT_FALSE(ImageUtils::WritePNGFile(nullptr, 1, 1, 4, pixels, false));
    EXPECT_FALSE(ImageUtils::WritePNGFile(path.c_str(), 1, 1, 2, pixels, false));
    EXPECT_FALSE(ImageUtils::WritePNGFile(path.c_str(), 0, 1, 4, pixels, false));
    EXPECT_FALSE(ImageUtils::WritePNGFile(path.c_str(), 1, 1, 4, nullptr, false));
    EXPECT_FALSE(ImageUtils::WritePNGFile(dir.File("missing/x.png").c_str(), 1, 1, 4, pixels, false));
    // The refused calls that were given this path must not leave a file behind, not even an empty
    // one.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(PNGCompare, ToleratesTwoLevelsAndATenthOfAPercent) {
    PNGImage a;
    a.width = 100;
    a.height = 10;
    // 100 x 10 pixels of four bytes each make 4000 bytes, so one pixel is exactly 0.1 % of the
    // image.
    a.rgba.assign(4000, 100);
    PNGImage b = a;
    std::string why;
    // A difference of 2 equals the tolerance and still counts as a match.
    b.rgba[0] = 102;
    EXPECT_TRUE(CompareImages(a, b, 2, 0.001, &why)) << why;
    b.rgba[0] = 103;  // one pixel of 1,000 beyond: 0.1 %
    EXPECT_TRUE(CompareImages(a, b, 2, 0.001, &why)) << why;
    // Byte 4 is the red of the second pixel, and 97 is 3 below 100, so differences count in both
    // directions. Two pixels of 1000 exceed the allowed share of 0.001.
    b.rgba[4] = 97;  // two pixels
    EXPECT_FALSE(CompareImages(a, b, 2, 0.001, &why));
    EXPECT_NE(why.find("2 of 1000"), std::string::npos) << why;
    b.height = 9;
    EXPECT_FALSE(CompareImages(a, b, 2, 0.001, &why));
}

}  // namespace
