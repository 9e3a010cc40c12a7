/*
 * Runs the path-taking ImageUtils functions against files on disk. The header queries read
 * pictures that ImageFixtures builds in memory and TempDir writes out, while the writer checks go
 * the other way: ImageUtils creates the file and the test loads its bytes to decode or inspect
 * them. The tag checks work on one file that is written, tagged, read and untagged in turn, so
 * each step depends on the state the previous one left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"
#include "support/ByteHelpers.h"
#include "support/ImageFixtures.h"
#include "support/LogRecorder.h"
#include "support/TempDir.h"

namespace {

using ImageFixtures::Bytes;

// Copies through the iterator range, not a C string, so zero bytes inside a binary picture survive
// the conversion.
std::string AsText(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

TEST(ImageUtilsFile, HeaderQueries) {
    TempDir dir;
    const Bytes picture = ImageFixtures::MakePicture(12, 6, 3);
    const std::string tga = dir.Write("a.tga", AsText(ImageFixtures::MakeTGA(12, 6, 3, picture, true, false)));
    const std::string jpg = dir.Write("a.jpg", AsText(ImageFixtures::MakeJPEG(12, 6, picture, 80)));
    // DXT5 stores each 4x4 block in 16 bytes, so 12x8 is 3 x 2 blocks and needs the 96 bytes given
    // here.
    const std::string dds = dir.Write("a.dds", AsText(ImageFixtures::MakeDDS(12, 8, 0x4, "DXT5", 0, 1, Bytes(96))));
    Bytes ddzBytes = ImageFixtures::MakeDDS(20, 10, 0x4, "DXT1", 0, 1, {});
    // The third magic byte turns "DDS" into "DDZ". The picture has no payload, so the query has to
    // succeed from the header alone.
    ddzBytes[2] = 'Z';
    const std::string ddz = dir.Write("a.ddz", AsText(ddzBytes));
    const std::string pvr = dir.Write("a.pvr", AsText(ImageFixtures::MakePVR(16, 8, 24, 0xFF, 1, Bytes(64))));

    u32 w = 0, h = 0, bpp = 0;
    ASSERT_TRUE(ImageUtils::GetTGAInfoFromFile(tga.c_str(), &w, &h, &bpp));
    // Width, height and bytes per pixel are folded into one number: 12 * 100 + 6 * 10 + 3 = 1263.
    // The sums below work the same way, without the last term where the query reports no depth.
    EXPECT_EQ(w * 100 + h * 10 + bpp, 1263u);
    ASSERT_TRUE(ImageUtils::GetJPGInfoFromFile(jpg.c_str(), &w, &h));
    EXPECT_EQ(w * 100 + h, 1206u);
    ASSERT_TRUE(ImageUtils::GetDDSInfoFromFile(dds.c_str(), &w, &h, &bpp));
    EXPECT_EQ(w * 100 + h * 10 + bpp, 1284u);
    ASSERT_TRUE(ImageUtils::GetDDZInfoFromFile(ddz.c_str(), &w, &h));
    EXPECT_EQ(w * 100 + h, 2010u);
    ASSERT_TRUE(ImageUtils::GetPVRInfoFromFile(pvr.c_str(), &w, &h, &bpp));
    EXPECT_EQ(w * 100 + h * 10 + bpp, 1684u);
}

TEST(ImageUtilsFile, EmptyMissingAndWrongFiles) {
    TempDir dir;
    const std::string empty = dir.Write("empty.tga", "");
    LogRecorder log;
    u32 w = 0, h = 0, bpp = 0;
    EXPECT_FALSE(ImageUtils::GetTGAInfoFromFile(empty.c_str(), &w, &h, &bpp));
    EXPECT_FALSE(ImageUtils::GetJPGInfoFromFile(empty.c_str(), &w, &h));
    EXPECT_FALSE(ImageUtils::GetDDSInfoFromFile(empty.c_str(), &w, &h, &bpp));
    EXPECT_FALSE(ImageUtils::GetDDZInfoFromFile(empty.c_str(), &w, &h));
    EXPECT_FALSE(ImageUtils::GetPVRInfoFromFile(empty.c_str(), &w, &h, &bpp));
    // The five queries above must each log this message once, whichever format they expect and
    // although the name ends in .tga.
    EXPECT_EQ(log.Count("Null size image file : '" + empty + "'"), 5);

    // The name ends in .ddz but the bytes keep the plain DDS magic, so the rejection comes from
    // the content and not from the extension.
    const std::string dds = dir.Write("b.ddz", AsText(ImageFixtures::MakeDDS(4, 4, 0x4, "DXT1", 0, 1, Bytes(8))));
    EXPECT_FALSE(ImageUtils::GetDDZInfoFromFile(dds.c_str(), &w, &h));
    EXPECT_EQ(log.Count("The file \"" + dds + "\" doesn't appear to be a valid .ddz file !"), 1);

    EXPECT_FALSE(ImageUtils::GetTGAInfoFromFile(dir.File("missing.tga").c_str(), &w, &h, &bpp));
    EXPECT_FALSE(ImageUtils::ReadTGATag(dir.File("missing.tga").c_str(), &w));
    EXPECT_FALSE(ImageUtils::RetagTGAFile(dir.File("missing.tga").c_str(), 5));
}

TEST(ImageUtilsFile, WritersAndTags) {
    TempDir dir;
    const Bytes picture = ImageFixtures::MakePicture(9, 4, 3);
    const std::string path = dir.File("shot.tga");
    ASSERT_TRUE(ImageUtils::WriteTGAFile(path.c_str(), 9, 4, 3, picture.data(), true, false));
    Bytes file = TextBytes(TempDir::Read(path));
    Bytes back(picture.size());
    ASSERT_TRUE(ImageUtils::ReadTGA(file.data(), static_cast<u32>(file.size()), 9, 4, back.data()));
    EXPECT_EQ(back, picture);
    u32 value = 0;
    // A freshly written file carries no tag, which gives the later checks a known starting point.
    EXPECT_FALSE(ImageUtils::ReadTGATag(path.c_str(), &value));

    // Tag 5: "OVXX" 33 bytes before the end, the value 28 before.
    ASSERT_TRUE(ImageUtils::RetagTGAFile(path.c_str(), 5));
    ASSERT_TRUE(ImageUtils::ReadTGATag(path.c_str(), &value));
    EXPECT_EQ(value, 5u);
    file = TextBytes(TempDir::Read(path));
    const size_t n = file.size();
    EXPECT_EQ(AsText(Bytes(file.end() - 33, file.end() - 29)), "OVXX");
    EXPECT_EQ(file[n - 28], 5);
    // The signature is 17 characters plus a terminating zero. The explicit length of 18 keeps that
    // zero in the expected string.
    EXPECT_EQ(AsText(Bytes(file.end() - 18, file.end())), std::string("TRUEVISION-XFILE.", 18));
    // The footer holds the tag's position as a little-endian 32-bit number, lowest byte first, and
    // it must point at the "OVXX" found above.
    const u32 tagOffset = file[n - 22] | (file[n - 21] << 8) | (file[n - 20] << 16) | (file[n - 19] << 24);
    EXPECT_EQ(tagOffset, n - 33);
    // The pixels survive, and a value of 1 removes the tag.
    ASSERT_TRUE(ImageUtils::ReadTGA(file.data(), static_cast<u32>(n), 9, 4, back.data()));
    EXPECT_EQ(back, picture);
    ASSERT_TRUE(ImageUtils::RetagTGAFile(path.c_str(), 1));
    EXPECT_FALSE(ImageUtils::ReadTGATag(path.c_str(), &value));

    // Grey-scale files.
    const Bytes grey = {1, 1, 1, 2, 3, 4};
    const std::string greyPath = dir.File("grey.tga");
    ASSERT_TRUE(ImageUtils::WriteTGAFile(greyPath.c_str(), 3, 2, 1, grey.data(), true, false));
    file = TextBytes(TempDir::Read(greyPath));
    EXPECT_EQ(file[2], 11);
    EXPECT_EQ(file[16], 8);
    // 0x82 is a run of 0x02 + 1 = 3 pixels of value 1, and 0x02 announces three literal pixels.
    // Comparing up to the end of the file also shows that nothing follows the packets.
    EXPECT_EQ(Bytes(file.begin() + 18, file.end()), (Bytes{0x82, 1, 0x02, 2, 3, 4}));

    // JPEG, also from B, G, R pixels; tiny pictures fit as well.
    const Bytes smooth(16 * 8 * 3, 90);
    const std::string jpg = dir.File("shot.jpg");
    ASSERT_TRUE(ImageUtils::WriteJPGFile(jpg.c_str(), 16, 8, 3, smooth.data(), 90, true));
    u32 w = 0, h = 0;
    ASSERT_TRUE(ImageUtils::GetJPGInfoFromFile(jpg.c_str(), &w, &h));
    EXPECT_EQ(w * 100 + h, 1608u);
    // One pixel is 3 raw bytes, far less than the JPEG headers alone, so the writer cannot size
    // its output by the pixel data.
    ASSERT_TRUE(ImageUtils::WriteJPGFile(jpg.c_str(), 1, 1, 3, smooth.data(), 100, false));
    EXPECT_FALSE(ImageUtils::WriteJPGFile(jpg.c_str(), 1, 1, 4, smooth.data(), 100, false));
}

}  // namespace
