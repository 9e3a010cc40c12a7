// Game::SaveScreenshot over a fake screen holding a known pattern: the BMP
// bytes, TGA and JPEG round trips through our readers, screen rotations,
// shrinking, picture types, cache and host storage, refused names.

#include "EngineCore/HighLevel/Game/Screenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"
#include "GameWorldFixture.h"
#include "support/GLHeadless.h"
#include "support/LogRecorder.h"
#include "support/TestResources.h"

namespace {

using Bytes = std::vector<u8>;

// Channel c of the pattern's pixel (x, y), y counted from the bottom.
u8 PatternValue(u32 x, u32 y, u32 c) {
    // Steps of 4, 3 and 60 make a swapped column, row or channel show up as a wrong value: pixel
    // (2, 1), channel 2 gives 10 + 8 + 3 + 120 = 141. In the 16 x 6 picture the fourth channel
    // reaches 265, which the cast wraps to 9; expected and read-back bytes both come from here, so
    // they still agree.
    return static_cast<u8>(10 + x * 4 + y * 3 + c * 60);
}

// The read-back pattern in 3- or 4-byte pixels, first row at the bottom.
Bytes Pattern(u32 width, u32 height, u32 bytesPerPixel) {
    // Rows are packed with no padding, so channel c of (x, y) sits at (y * width + x) *
    // bytesPerPixel + c.
    Bytes pixels;
    for (u32 y = 0; y < height; ++y) {
        for (u32 x = 0; x < width; ++x) {
            for (u32 c = 0; c < bytesPerPixel; ++c) {
                pixels.push_back(PatternValue(x, y, c));
            }
        }
    }
    return pixels;
}

// Stands in for the graphics device. Tests change its public fields between two saves to choose
// the size, the pixel format, the rotation or a failure.
class FakeScreen : public ScreenshotSource {
public:
    bool HasDevice() const override { return device; }
    void GetWindowSize(u32* w, u32* h) const override {
        *w = width;
        *h = height;
    }
    i32 GetDriverId() const override { return driver; }
    i32 GetScreenRotation() const override { return rotation; }
    bool ReadPixels(u32 format, u32 w, u32 h, u8* pixels) override {
        // Noted before the failure check, so a refused read still shows which format was asked
        // for. On refusal the caller's pixels stay untouched; otherwise they must have room for w
        // * h pixels of 4 bytes for RGBA or 3 for any other format.
        lastFormat = format;
        if (!reads) {
            return false;
        }
        const Bytes pattern = Pattern(w, h, format == kFormatRGBA ? 4 : 3);
        std::copy(pattern.begin(), pattern.end(), pixels);
        return true;
    }

    bool device = true;
    bool reads = true;
    u32 width = 3;
    u32 height = 2;
    // Decides the read-back format the tests expect: 0 gives 3-byte RGB, 2 and 3 give 4-byte RGBA.
    i32 driver = 0;
    i32 rotation = 0;
    u32 lastFormat = 0;
};

// What the host callbacks were given.
struct Stored {
    std::string name;
    Bytes bytes;
    // Tells a callback that never ran from one that was handed an empty buffer.
    int calls = 0;
};
Stored gWritten;
Stored gCached;
// What WritePlayerFile returns; with 0 the whole save has to report failure.
i32 gWriteAnswer = 1;

// Copies the bytes out, so tests can inspect them after the save without depending on the buffer's
// lifetime. The data pointer must be the one registered in SetUp.
i32 WritePlayerFile(GamePlayer* user, const String& name, Buffer* buffer, void* data) {
    EXPECT_NE(user, nullptr);
    EXPECT_EQ(data, &gWritten);
    ++gWritten.calls;
    gWritten.name = name.GetText();
    gWritten.bytes.assign(buffer->GetData(), buffer->GetData() + buffer->GetSize());
    return gWriteAnswer;
}

bool CreateCacheFile(const String& name, Buffer* buffer, void*) {
    // Calls add up while name and bytes hold the latest call alone, so a test that saves several
    // times checks the bytes in between.
    ++gCached.calls;
    gCached.name = name.GetText();
    gCached.bytes.assign(buffer->GetData(), buffer->GetData() + buffer->GetSize());
    return true;
}

// A decoded picture.
struct Decoded {
    u32 width = 0;
    u32 height = 0;
    Bytes rgb;  // bottom-up RGB, or RGBA for 32-bit TGAs
};

// Reads the header first because its size and bytes per pixel decide how large the output must be
// before ReadTGA fills it. If the header is refused, the early return keeps ReadTGA from running
// on an unsized buffer.
Decoded DecodeTGA(const Bytes& bytes) {
    Decoded d;
    u32 bpp = 0;
    if (!ImageUtils::GetTGAInfo(bytes.data(), static_cast<u32>(bytes.size()), &d.width, &d.height, &bpp)) {
        ADD_FAILURE() << "not a TGA";
        return d;
    }
    d.rgb.resize(static_cast<size_t>(d.width) * d.height * bpp);
    EXPECT_TRUE(ImageUtils::ReadTGA(bytes.data(), static_cast<u32>(bytes.size()), d.width, d.height, d.rgb.data()));
    return d;
}

Decoded DecodeJPG(const Bytes& bytes) {
    Decoded d;
    if (!ImageUtils::GetJPGInfo(bytes.data(), static_cast<u32>(bytes.size()), &d.width, &d.height)) {
        ADD_FAILURE() << "not a JPEG";
        return d;
    }
    // Three bytes per pixel whatever the screen delivered, since the JPEG holds no alpha.
    d.rgb.resize(static_cast<size_t>(d.width) * d.height * 3);
    EXPECT_TRUE(ImageUtils::ReadJPG(bytes.data(), static_cast<u32>(bytes.size()), d.width, d.height, d.rgb.data()));
    return d;
}

// Turns pairs of hex digits into bytes; spaces may stand between pairs but not inside one. The
// digits must come in whole pairs, because the pointer moves by two and would otherwise step over
// the ending zero.
Bytes Hex(const char* text) {
    Bytes out;
    for (const char* p = text; *p != 0;) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        out.push_back(static_cast<u8>(std::strtoul(std::string(p, 2).c_str(), nullptr, 16)));
        p += 2;
    }
    return out;
}

class ScreenshotTest : public game_world::Fixture {
protected:
    void SetUp() override {
        // The base fixture comes first, as the lines below need its mGame.
        game_world::Fixture::SetUp();
        ScreenshotSource::Install(&mScreen);
        // The records are globals and outlive a test, so they are emptied here or the call counts
        // would include earlier tests.
        gWritten = Stored{};
        gCached = Stored{};
        gWriteAnswer = 1;
        // Saving needs a current user, even for the cache; without this player every save would be
        // refused.
        ASSERT_NE(mGame->CreatePlayer(0), nullptr);
        mGame->SetPlayerFileWriteCallback(&WritePlayerFile, &gWritten);
        Kernel::GetInstance()->SetCacheCreateFromBufferCallback(&CreateCacheFile, nullptr);
    }
    void TearDown() override {
        Kernel::GetInstance()->SetCacheCreateFromBufferCallback(nullptr, nullptr);
        // mScreen is a member of the fixture and dies after TearDown, so the installed pointer has
        // to be taken back before that.
        ScreenshotSource::Install(nullptr);
        game_world::Fixture::TearDown();
    }

    // Saves through the callback and decodes the TGA it got.
    Decoded SaveTGA(u32 width = 0, u16 height = 0) {
        // Emptied first, so a save that stores nothing ends in a decoding failure instead of
        // decoding the previous picture again. Width and height 0 ask for the window's size.
        gWritten = Stored{};
        EXPECT_TRUE(mGame->SaveScreenshot(String("shot.tga"), false, width, height));
        return DecodeTGA(gWritten.bytes);
    }

    FakeScreen mScreen;
};

TEST_F(ScreenshotTest, BMPBytesForThreeAndFourBytePixels) {
    struct Case {
        i32 driver;
        const char* header;
        u32 bytesPerPixel;
        u32 pad;
    };
    const Case cases[] = {
        // 24 bits: rows of 9 bytes padded to 12.
        {0, "424D 4E000000 0000 0000 36000000 28000000 03000000 02000000 0100 1800 00000000 18000000", 3, 3},
        // 32 bits: rows of 12 bytes, no padding.
        {3, "424D 4E000000 0000 0000 36000000 28000000 03000000 02000000 0100 2000 00000000 18000000", 4, 0},
        {2, "424D 4E000000 0000 0000 36000000 28000000 03000000 02000000 0100 2000 00000000 18000000", 4, 0},
    };
    for (const Case& c : cases) {
        mScreen.driver = c.driver;
        ASSERT_TRUE(mGame->SaveScreenshot(String("a.bmp"), false, 0, 0)) << c.driver;
        EXPECT_EQ(mScreen.lastFormat, c.bytesPerPixel == 4 ? ScreenshotSource::kFormatRGBA : ScreenshotSource::kFormatRGB);
        EXPECT_EQ(gWritten.name, "a.bmp");
        Bytes expected = Hex(c.header);
        // The text spells out 38 bytes; 16 zeros bring the header to 54. With 2 rows of 12 bytes,
        // both pixel formats end up as files of 78 bytes.
        expected.resize(expected.size() + 16, 0);
        for (u32 y = 0; y < 2; ++y) {
            for (u32 x = 0; x < 3; ++x) {
                // BMP stores blue, green, red, so the channels go in backwards, with alpha last.
                // Rows need no flipping, as both the read-back and the file start at the bottom.
                expected.push_back(PatternValue(x, y, 2));
                expected.push_back(PatternValue(x, y, 1));
                expected.push_back(PatternValue(x, y, 0));
                if (c.bytesPerPixel == 4) {
                    expected.push_back(PatternValue(x, y, 3));
                }
            }
            expected.resize(expected.size() + c.pad, 0);
        }
        EXPECT_EQ(gWritten.bytes, expected) << c.driver;
    }

    // Widths 1-5 in 24 bits: row sizes rounded up to 4 bytes.
    for (u32 width = 1; width <= 5; ++width) {
        const Bytes pixels = Pattern(width, 3, 3);
        Buffer out;
        ASSERT_TRUE(Screenshot::WriteBMP(width, 3, 3, pixels.data(), true, &out));
        // Integer division rounds up to a multiple of 4: width 1 has 3 bytes and gives 4, width 4
        // has 12 and stays 12, width 5 has 15 and gives 16.
        const u32 row = (width * 3 + 3) / 4 * 4;
        // The header field at offset 34 holds the size of the pixel data with its padding, here
        // three padded rows.
        EXPECT_EQ(ReadU32LE(out.GetData() + 34), row * 3) << width;
        EXPECT_EQ(out.GetSize(), 54 + row * 3) << width;
    }
    Buffer out;
    // Two bytes per pixel is not a supported layout: the writer must refuse it and leave the
    // buffer empty.
    EXPECT_FALSE(Screenshot::WriteBMP(2, 2, 2, Pattern(2, 2, 2).data(), true, &out));
    EXPECT_EQ(out.GetSize(), 0u);
}

TEST_F(ScreenshotTest, TGAAndJPEGDecodeToTheScreen) {
    mScreen.width = 16;
    mScreen.height = 6;
    for (i32 driver : {0, 3}) {
        mScreen.driver = driver;
        const u32 bpp = driver == 3 ? 4 : 3;
        const Decoded tga = SaveTGA();
        EXPECT_EQ(tga.width, 16u);
        EXPECT_EQ(tga.height, 6u);
        // With driver 3 the TGA keeps all four channels, so alpha is compared as well.
        EXPECT_EQ(tga.rgb, Pattern(16, 6, bpp)) << driver;

        // "JPG" in capitals is a JPEG; the picture is RGB whatever the read-back.
        ASSERT_TRUE(mGame->SaveScreenshot(String("shot.JPG"), false, 0, 0));
        const Decoded jpg = DecodeJPG(gWritten.bytes);
        // These stop the test on a wrong size, as the loop below indexes the decoded bytes by the
        // expected picture's length.
        ASSERT_EQ(jpg.width, 16u);
        ASSERT_EQ(jpg.height, 6u);
        const Bytes rgb = Pattern(16, 6, 3);
        double error = 0;
        for (size_t i = 0; i < rgb.size(); ++i) {
            error += std::abs(static_cast<int>(jpg.rgb[i]) - static_cast<int>(rgb[i]));
        }
        // JPEG is lossy, so the mean difference per byte is limited instead of asking for equal
        // bytes: over 16 * 6 * 3 = 288 bytes the sum must stay below 864.
        EXPECT_LT(error / static_cast<double>(rgb.size()), 3.0) << driver;
    }
    // Tiny pictures fit their JPEG output area.
    mScreen.width = 1;
    // The loop leaves the driver at 3, so this single pixel is read back with four bytes and still
    // has to be written as RGB.
    mScreen.height = 1;
    ASSERT_TRUE(mGame->SaveScreenshot(String("tiny.jpg"), false, 0, 0));
    EXPECT_EQ(DecodeJPG(gWritten.bytes).width, 1u);
}

TEST_F(ScreenshotTest, ScreenRotationsTurnThePicture) {
    mScreen.width = 3;
    mScreen.height = 2;
    // Both must stay constants known at compile time. The lambdas below use them without a
    // capture, and a lambda with captures would not convert to the function pointer in Case.
    const u32 w = 3;
    const u32 h = 2;
    struct Case {
        i32 rotation;
        u32 width;
        u32 height;
        // The source pixel (x, y) shown at (x', y') of the turned picture.
        void (*source)(u32 xp, u32 yp, u32* x, u32* y);
    };
    // Rows count from the bottom. At 90 the turned pixel (0, 0) comes from source (0, 1), so the
    // upper left corner moves to the lower left. At -90 it comes from (2, 0), the lower right
    // corner.
    const Case cases[] = {
        {0, 3, 2, [](u32 xp, u32 yp, u32* x, u32* y) { *x = xp, *y = yp; }},
        // A quarter turn counter-clockwise.
        {90, 2, 3, [](u32 xp, u32 yp, u32* x, u32* y) { *x = yp, *y = h - 1 - xp; }},
        // A quarter turn clockwise.
        {-90, 2, 3, [](u32 xp, u32 yp, u32* x, u32* y) { *x = w - 1 - yp, *y = xp; }},
        {180, 3, 2, [](u32 xp, u32 yp, u32* x, u32* y) { *x = w - 1 - xp, *y = h - 1 - yp; }},
    };
    for (const Case& c : cases) {
        mScreen.rotation = c.rotation;
        const Decoded d = SaveTGA();
        ASSERT_EQ(d.width, c.width) << c.rotation;
        ASSERT_EQ(d.height, c.height) << c.rotation;
        for (u32 yp = 0; yp < c.height; ++yp) {
            for (u32 xp = 0; xp < c.width; ++xp) {
                u32 x = 0;
                u32 y = 0;
                c.source(xp, yp, &x, &y);
                for (u32 ch = 0; ch < 3; ++ch) {
                    // The factor 3 holds because the driver is left at 0 here, which gives a TGA
                    // with three bytes per pixel.
                    EXPECT_EQ(d.rgb[(yp * c.width + xp) * 3 + ch], PatternValue(x, y, ch))
                        << c.rotation << " at " << xp << "," << yp;
                }
            }
        }
    }
}

// A requested size counts as a pair: both sides must be non-zero and both must differ from the
// window's. Otherwise the save still succeeds, with the full picture.
TEST_F(ScreenshotTest, ShrinksOnlyWhenBothSidesDiffer) {
    mScreen.width = 4;
    mScreen.height = 2;
    struct Case {
        u32 width;
        u16 height;
        u32 expectedWidth;
        u32 expectedHeight;
    };
    // The height 60000 still fits its u16, so the last row reaches the size limits as written and
    // not as a wrapped smaller number.
    const Case cases[] = {
        {2, 1, 2, 1},
        {4, 1, 4, 2},  // width equal: window size
        {2, 2, 4, 2},  // height equal: window size
        {0, 1, 4, 2},
        {2, 0, 4, 2},
        {8, 4, 8, 4},  // larger is allowed
        {100000, 60000, 4, 2},  // beyond the image limits: the full picture
    };
    for (const Case& c : cases) {
        const Decoded d = SaveTGA(c.width, c.height);
        EXPECT_EQ(d.width, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(d.height, c.expectedHeight) << c.width << "x" << c.height;
    }
    // Halving averages 2 x 2 blocks.
    const Decoded half = SaveTGA(2, 1);
    // The four values are 10, 14, 13 and 17, which sum to 54; 54 / 4 is 13 after truncation. The
    // tolerance of 1 also accepts 14, for a shrink that rounds up.
    const u8 expected = static_cast<u8>(
        (PatternValue(0, 0, 0) + PatternValue(1, 0, 0) + PatternValue(0, 1, 0) + PatternValue(1, 1, 0)) / 4);
    EXPECT_NEAR(half.rgb[0], expected, 1);

    // A shrink buffer that cannot be had: the full picture.
    Memory::SetAllocHook([](u32 size, u32 tag) { return !(tag == kMemoryTagTextures && size == 2 * 1 * 3); });
    // The hook refuses just the texture request of 2 * 1 * 3 = 6 bytes, the size of the shrunk RGB
    // picture. SaveTGA expects success, so running out of memory here costs the shrinking and not
    // the screenshot.
    const Decoded full = SaveTGA(2, 1);
    // The hook applies to the allocator as a whole, so it comes off before anything else runs.
    Memory::SetAllocHook(nullptr);
    EXPECT_EQ(full.width, 4u);
    EXPECT_EQ(full.height, 2u);
}

TEST_F(ScreenshotTest, PictureTypesAndStorage) {
    // Types by name, to the callback.
    struct Case {
        const char* name;
        bool stored;
    };
    // The type is matched without regard to case and needs nothing before its dot. A bare "bmp"
    // has no dot and so no type, and "jpeg" is not accepted in place of "jpg".
    const Case cases[] = {
        {"shot.bmp", true}, {"shot.Tga", true}, {"x.jpg", true}, {".bmp", true},
        {"shot.png", false}, {"shot", false}, {"shot.jpeg", false}, {"bmp", false},
    };
    for (const Case& c : cases) {
        gWritten = Stored{};
        EXPECT_EQ(mGame->SaveScreenshot(String(c.name), false, 0, 0), c.stored) << c.name;
        // A refused type must not reach the callback at all, not even with an empty buffer.
        EXPECT_EQ(gWritten.calls, c.stored ? 1 : 0) << c.name;
    }
    // The callback's answer is the result.
    gWriteAnswer = 0;
    EXPECT_FALSE(mGame->SaveScreenshot(String("shot.bmp"), false, 0, 0));
    gWriteAnswer = 1;

    // To the cache: a name without a type becomes a TGA of that name and
    // reloads the loaded texture of the name itself.
    ResourceFactory* factory = Kernel::GetInstance()->GetResourceFactory();
    ASSERT_NE(factory, nullptr);
    auto* texture = static_cast<test_resources::TestResource*>(test_resources::TestResource::Create());
    texture->SetName(String("shot"));
    factory->RegisterResource(texture);
    // Zeroed after registering, so the counter shows just the reloads caused by the saves below.
    test_resources::TestResource::loads = 0;
    gWritten = Stored{};
    EXPECT_TRUE(mGame->SaveScreenshot(String("shot"), true, 0, 0));
    // In cache mode the player-file callback must exist but is not called.
    EXPECT_EQ(gWritten.calls, 0);
    EXPECT_EQ(gCached.calls, 1);
    // Just the last 8 characters are compared, which leaves open what stands before the file name
    // in the cache.
    EXPECT_EQ(gCached.name.substr(gCached.name.size() - 8), "shot.tga");
    EXPECT_EQ(DecodeTGA(gCached.bytes).width, 3u);
    EXPECT_EQ(test_resources::TestResource::loads, 1);
    // With a type the resource name drops it.
    EXPECT_TRUE(mGame->SaveScreenshot(String("shot.bmp"), true, 0, 0));
    EXPECT_EQ(gCached.name.substr(gCached.name.size() - 8), "shot.bmp");
    EXPECT_EQ(gCached.bytes[0], 'B');
    // The picture is stored as "shot.bmp", but the reload goes to the texture "shot", so the count
    // rises to 2.
    EXPECT_EQ(test_resources::TestResource::loads, 2);
    EXPECT_TRUE(mGame->SaveScreenshot(String("other.jpg"), true, 0, 0));
    // No resource is registered under "other", so this save stores its picture and reloads
    // nothing.
    EXPECT_EQ(test_resources::TestResource::loads, 2);
    texture->Release();
    EXPECT_FALSE(mGame->SaveScreenshot(String("shot.png"), true, 0, 0));
    // Three pictures were stored: shot, shot.bmp and other.jpg. The png was refused before the
    // cache callback ran.
    EXPECT_EQ(gCached.calls, 3);

    // Without the host's cache the cache path fails.
    Kernel::GetInstance()->SetCacheCreateFromBufferCallback(nullptr, nullptr);
    EXPECT_FALSE(mGame->SaveScreenshot(String("shot"), true, 0, 0));
}

TEST_F(ScreenshotTest, FailuresStoreNothing) {
    // The counters start at zero in SetUp and are not cleared between blocks, so a check also
    // covers the failures before it.
    const auto expectNothingStored = [&](const char* what) {
        EXPECT_EQ(gWritten.calls, 0) << what;
        EXPECT_EQ(gCached.calls, 0) << what;
    };
    {
        // No player-file callback: refused in both modes, silently.
        LogRecorder log;
        mGame->SetPlayerFileWriteCallback(nullptr, nullptr);
        EXPECT_FALSE(mGame->SaveScreenshot(String("shot.bmp"), false, 0, 0));
        EXPECT_FALSE(mGame->SaveScreenshot(String("shot"), true, 0, 0));
        EXPECT_TRUE(log.Lines().empty());
        // Put back before the next block, or that one would fail for the missing callback and not
        // for its own reason.
        mGame->SetPlayerFileWriteCallback(&WritePlayerFile, &gWritten);
        expectNothingStored("no callback");
    }
    {
        // No default user.
        mGame->SetCurrentUserId(7);
        // SetUp created a player for user 0 alone, so user 7 has none.
        EXPECT_FALSE(mGame->SaveScreenshot(String("shot.bmp"), false, 0, 0));
        EXPECT_FALSE(mGame->SaveScreenshot(String("shot"), true, 0, 0));
        mGame->SetCurrentUserId(0);
        expectNothingStored("no user");
    }
    {
        // Names that could leave the cache or the host's folder.
        for (const char* name : {"../shot.bmp", "/tmp/shot.bmp", "a/../../b.tga", "a\\b.bmp", ""}) {
            LogRecorder log;
            EXPECT_FALSE(mGame->SaveScreenshot(String(name), true, 0, 0)) << name;
            EXPECT_FALSE(mGame->SaveScreenshot(String(name), false, 0, 0)) << name;
            // Two lines, one for each mode: the name is checked whether the picture goes to the
            // cache or to the callback.
            EXPECT_EQ(log.CountPrefix("Game::SaveScreenshot ( ) refused the file name"), 2) << name;
        }
        expectNothingStored("names");
        // A plain subfolder is allowed, which shows that the check refuses climbing out, absolute
        // paths and backslashes but not every slash.
        EXPECT_TRUE(mGame->SaveScreenshot(String("shots/today.bmp"), false, 0, 0));
        // This save did call the callback, so the record is emptied or the device check below
        // would count it.
        gWritten = Stored{};
    }
    {
        LogRecorder log;
        mScreen.device = false;
        EXPECT_FALSE(mGame->SaveScreenshot(String("shot.bmp"), false, 0, 0));
        EXPECT_EQ(log.Count("Game::SaveScreenshot ( ) failed : no graphics device"), 1);
        mScreen.device = true;
        // Faults are switched on one at a time: the device is back before the read fails, and
        // reading works again before the width becomes 0.
        mScreen.reads = false;
        EXPECT_FALSE(mGame->SaveScreenshot(String("shot.bmp"), false, 0, 0));
        mScreen.reads = true;
        mScreen.width = 0;
        EXPECT_FALSE(mGame->SaveScreenshot(String("shot.bmp"), false, 0, 0));
        expectNothingStored("device");
    }
}

TEST_F(ScreenshotTest, TheKernelsDeviceWithoutAWindowGivesNoScreenshot) {
    // Without an installed source, Get falls back to one that asks the kernel's own graphics
    // device.
    ScreenshotSource::Install(nullptr);
    ScreenshotSource* device = ScreenshotSource::Get();
    ASSERT_NE(device, &mScreen);
    ASSERT_NE(Kernel::GetInstance()->GetGraphicsDevice(), nullptr);
    EXPECT_TRUE(device->HasDevice());
    // Starting at 1 proves that GetWindowSize really writes the zeros.
    u32 width = 1;
    u32 height = 1;
    device->GetWindowSize(&width, &height);
    EXPECT_EQ(width, 0u);
    EXPECT_EQ(height, 0u);
    u8 pixel[4] = {};
    EXPECT_FALSE(device->ReadPixels(ScreenshotSource::kFormatRGBA, 1, 1, pixel));
    // A device is present, so the refusal has to come from the missing window size or the failed
    // read and not from the device check.
    EXPECT_FALSE(mGame->SaveScreenshot(String("shot.bmp"), false, 0, 0));
    EXPECT_EQ(gWritten.calls, 0);
}

// The kernel's device is the headless one: a cleared frame read back
// through its window target.
class HeadlessMaker : public game_world::Maker {
public:
    GFXDevice* MakeGraphicsDevice() override { return StartHeadlessDevice(kWidth, kHeight); }
    static constexpr u16 kWidth = 48;
    static constexpr u16 kHeight = 20;
};

class ScreenshotHeadless : public ScreenshotTest {
protected:
    void SetUp() override {
        // The base SetUp installs the fake screen, so it has to be taken out afterwards for saves
        // to reach the kernel's device.
        ScreenshotTest::SetUp();
        ScreenshotSource::Install(nullptr);
        mDevice = Kernel::GetInstance()->GetGraphicsDevice();
        ASSERT_NE(mDevice, nullptr);
        // Set before BeginFrame, which clears with it. The bytes run red, green, blue, alpha from
        // the top: 0x33, 0x66, 0x99, 0xFF.
        mDevice->ClearColor = 0x336699FF;
        ASSERT_TRUE(mDevice->BeginFrame(true, true, true));
    }

    // Declared before the scoped installer that points to it, so it is built first and destroyed
    // last. Both exist before SetUp runs.
    HeadlessMaker mHeadlessMaker;
    kernel_doubles::ScopedServiceMaker mHeadlessInstalled{&mHeadlessMaker};
    GFXDevice* mDevice = nullptr;
};

TEST_F(ScreenshotHeadless, AClearedFrameSavesAsTheClearColour) {
    ASSERT_EQ(mDevice->DriverId, 3);
    ASSERT_TRUE(mGame->SaveScreenshot(String("shot.bmp"), false, 0, 0));
    // A reference, not a copy: the SaveTGA calls further down replace these bytes, so the BMP
    // checks must come before them.
    const Bytes& bmp = gWritten.bytes;
    // 48 * 20 pixels of 4 bytes are 3840 bytes after the header; rows of 4-byte pixels need no
    // padding.
    ASSERT_EQ(bmp.size(), Screenshot::kBMPHeaderSize + HeadlessMaker::kWidth * HeadlessMaker::kHeight * 4u);
    EXPECT_EQ(ReadU32LE(bmp.data() + 18), HeadlessMaker::kWidth);
    EXPECT_EQ(ReadU32LE(bmp.data() + 22), HeadlessMaker::kHeight);
    EXPECT_EQ(ReadU16LE(bmp.data() + 28), 32);
    // Counting the wrong pixels gives one failure line instead of up to 960.
    u32 wrong = 0;
    for (size_t i = Screenshot::kBMPHeaderSize; i + 4 <= bmp.size(); i += 4) {
        // Blue, green, red, alpha.
        wrong += (bmp[i] != 0x99 || bmp[i + 1] != 0x66 || bmp[i + 2] != 0x33 || bmp[i + 3] != 0xFF) ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0u);

    // The device's rotation turns the picture.
    struct Case {
        i16 rotation;
        u32 width;
        u32 height;
    };
    // A quarter turn swaps the sides, 48 x 20 becoming 20 x 48. The picture has a single colour,
    // so these cases cannot show the direction of the turn; the patterned test above does that.
    const Case cases[] = {
        {0, HeadlessMaker::kWidth, HeadlessMaker::kHeight},
        {90, HeadlessMaker::kHeight, HeadlessMaker::kWidth},
        {-90, HeadlessMaker::kHeight, HeadlessMaker::kWidth},
    };
    for (const Case& c : cases) {
        mDevice->ScreenRotation = c.rotation;
        const Decoded tga = SaveTGA();
        ASSERT_EQ(tga.width, c.width) << c.rotation;
        ASSERT_EQ(tga.height, c.height) << c.rotation;
        ASSERT_EQ(tga.rgb.size(), static_cast<size_t>(c.width) * c.height * 4) << c.rotation;
        wrong = 0;
        for (size_t i = 0; i < tga.rgb.size(); i += 4) {
            // The decoded TGA has red first, unlike the BMP bytes above, and alpha is not compared
            // here.
            wrong += (tga.rgb[i] != 0x33 || tga.rgb[i + 1] != 0x66 || tga.rgb[i + 2] != 0x99) ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0u) << c.rotation;
    }
    mDevice->ScreenRotation = 0;
}

}  // namespace
