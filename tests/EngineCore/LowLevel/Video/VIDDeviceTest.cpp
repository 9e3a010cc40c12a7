// The video capture device over this host's camera layer (none) and over
// a fake camera; the frame converters against hand-worked pixels.

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Video/VIDDevice.h"
#include "EngineCore/LowLevel/Video/VIDFrameConverters.h"
#include "Platform/PlatformVideoCapture.h"
#include "support/HUDMediaFakes.h"

namespace {

// A camera whose frames are one colour.
class FakeCamera : public Platform::VideoCapture {
public:
    // Counts the attempt before answering, so a refused open shows in opens too.
    bool Open(uint16_t width, uint16_t height, uint8_t rate, uint8_t device) override {
        ++opens;
        opened = {width, height, rate, device};
        return accepts;
    }
    void Close() override { ++closes; }
    // A zero in either dimension means that no frame is ready. The size is written even then, so a
    // caller has to look at the result.
    bool GetFrameSize(uint32_t* width, uint32_t* height) override {
        *width = frameWidth;
        *height = frameHeight;
        return frameWidth != 0 && frameHeight != 0;
    }
    // Fills a tightly packed frame of 4 bytes per pixel. Only a successful copy raises copies,
    // which lets the tests tell a skipped or refused frame from a delivered one.
    bool CopyFrame(uint8_t* pixels, uint32_t capacity) override {
        const uint32_t bytes = frameWidth * frameHeight * 4;
        if (bytes == 0 || bytes > capacity) {
            return false;
        }
        for (uint32_t i = 0; i < bytes; i += 4) {
            pixels[i] = colour[0];
            pixels[i + 1] = colour[1];
            pixels[i + 2] = colour[2];
            pixels[i + 3] = 255;
        }
        ++copies;
        return true;
    }

    // What Open answers; a test clears it to play a camera that cannot be opened.
    bool accepts = true;
    int opens = 0;
    int closes = 0;
    int copies = 0;
    // The last Open's arguments, in the order width, height, rate, device.
    std::vector<int> opened;
    // Starts at 0 x 0, so the camera has no frame until a test sets both sizes.
    uint32_t frameWidth = 0;
    uint32_t frameHeight = 0;
    // Three different values, so that swapped channels show up in a pixel check.
    uint8_t colour[3] = {10, 200, 30};
};

// The kernel's graphics device makes textures; a resource factory makes
// textures and pixel maps; the timers read a clock the test moves.
class VIDDeviceCapture : public ::testing::Test {
protected:
    // The device, the factory classes and the clock are set through static or singleton calls and
    // outlive the test object, so TearDown has to undo each one. The classes must be registered
    // before Map can create anything.
    void SetUp() override {
        Kernel::GetInstance()->SetGraphicsDeviceForTests(&mTextures);
        ResourceFactory::RegisterClass(GFXTexture::kType, &GFXTexture::Allocate);
        ResourceFactory::RegisterClass(GFXPixelMap::kResourceType, &GFXPixelMap::Allocate);
        sNow = 0.0;
        Timer::SetClock(&Clock);
    }
    void TearDown() override {
        // A null clock takes the test's function out again, so later tests do not read sNow
        // through it.
        Timer::SetClock(nullptr);
        ResourceFactory::RegisterClass(GFXTexture::kType, nullptr);
        ResourceFactory::RegisterClass(GFXPixelMap::kResourceType, nullptr);
        Kernel::GetInstance()->SetGraphicsDeviceForTests(nullptr);
    }

    // Splits sNow into whole seconds and the rest in microseconds: 1.25 becomes 1 and 250000.
    static void Clock(i64* seconds, i32* microseconds) {
        *seconds = static_cast<i64>(sNow);
        *microseconds = static_cast<i32>((sNow - static_cast<double>(*seconds)) * 1e6);
    }

    // A pixel map of that size (one reference for the test).
    GFXPixelMap* Map(u16 width, u16 height) {
        // The caller owns the one reference and ends with Release. The checks here are EXPECT and
        // not ASSERT because ASSERT can only be used in a function that returns void.
        auto* map = static_cast<GFXPixelMap*>(mFactory.CreateTemporaryResource(GFXPixelMap::kResourceType));
        EXPECT_NE(map, nullptr);
        if (map != nullptr) {
            EXPECT_TRUE(map->Resize(width, height));
        }
        return map;
    }

    // Static because Clock is a static function and has no fixture object to read from.
    static double sNow;
    TextureMakingDevice mTextures;
    ResourceFactory mFactory;
    FakeCamera mCamera;
};

double VIDDeviceCapture::sNow = 0.0;

TEST_F(VIDDeviceCapture, ThisHostHasNoCamera) {
    VIDDevice device;
    GFXPixelMap* map = Map(8, 8);
    EXPECT_FALSE(device.AddUser());
    EXPECT_FALSE(device.SetTargetTexture(map));
    // A refused target must not keep a reference; only the test's own is left.
    EXPECT_EQ(map->GetRefCount(), 1);
    // The 7s show that a failed GetCaptureSize still clears both outputs to 0.
    u32 width = 7;
    u32 height = 7;
    EXPECT_FALSE(device.GetCaptureSize(&width, &height));
    EXPECT_EQ(width, 0u);
    EXPECT_EQ(height, 0u);
    EXPECT_EQ(device.GetFrameTexture(), nullptr);
    // Having nothing to capture is not an error for Update.
    EXPECT_TRUE(device.Update());
    EXPECT_FALSE(device.IsCapturing());
    map->Release();
}

TEST_F(VIDDeviceCapture, ViewsAndATargetKeepTheCaptureOpen) {
    VIDDevice device(&mCamera);
    device.SetCaptureWidth(640);
    device.SetCaptureHeight(480);
    device.SetCaptureRate(30);
    device.SetActiveCaptureDevice(1);
    // Three views share one capture: only the first AddUser opens the camera, and only the last
    // Release closes it.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(device.AddUser());
    }
    EXPECT_EQ(mCamera.opens, 1);
    EXPECT_EQ(mCamera.opened, (std::vector<int>{640, 480, 30, 1}));
    // A running capture keeps its device.
    device.SetActiveCaptureDevice(0);
    EXPECT_EQ(device.GetActiveCaptureDevice(), 1);

    // Release here gives back one AddUser; the device itself lives on the stack.
    device.Release();
    EXPECT_EQ(device.GetUserCount(), 2u);
    EXPECT_TRUE(device.IsCapturing());
    device.Release();
    device.Release();
    EXPECT_FALSE(device.IsCapturing());
    EXPECT_EQ(mCamera.closes, 1);

    // With a target bound the last view leaves the capture running; the
    // target's release then stops it.
    GFXPixelMap* map = Map(4, 4);
    ASSERT_TRUE(device.AddUser());
    ASSERT_TRUE(device.SetTargetTexture(map));
    device.Release();
    EXPECT_TRUE(device.IsCapturing());
    // Neither a view nor a target is left now, so the camera closes a second time and the device's
    // reference on the map goes with it.
    device.ReleaseTargetTexture();
    EXPECT_FALSE(device.IsCapturing());
    EXPECT_EQ(mCamera.closes, 2);
    EXPECT_EQ(map->GetRefCount(), 1);

    // A camera that does not open: no view, no target.
    mCamera.accepts = false;
    // closes stays at 2 below: an open that failed is not followed by a close.
    EXPECT_FALSE(device.AddUser());
    EXPECT_FALSE(device.SetTargetTexture(map));
    EXPECT_EQ(mCamera.closes, 2);
    map->Release();
}

TEST_F(VIDDeviceCapture, ATargetGetsAnOpaqueBlackBufferOfItsOwnSize) {
    VIDDevice device(&mCamera);
    GFXPixelMap* map = Map(64, 32);
    ASSERT_TRUE(device.SetTargetTexture(map));
    // One reference is the test's, the other the device's for as long as the map is its target.
    EXPECT_EQ(map->GetRefCount(), 2);
    // 64 * 32 pixels of 4 bytes make 8192.
    ASSERT_EQ(device.GetFrameBufferSize(), 8192u);
    const u8* frame = device.GetFrameBuffer();
    ASSERT_NE(frame, nullptr);
    int wrong = 0;
    for (u32 i = 0; i < 8192; i += 4) {
        // Adds 1 for each pixel that is not 0, 0, 0, 255, so a bad buffer gives one failure with a
        // count instead of up to 2048 failures.
        wrong += frame[i] != 0 || frame[i + 1] != 0 || frame[i + 2] != 0 || frame[i + 3] != 255;
    }
    EXPECT_EQ(wrong, 0);

    // A second target replaces the first; a reset drops it and restores
    // the default request.
    GFXPixelMap* other = Map(2, 2);
    // Replacing the target gives back the reference on the old map and sizes the buffer anew: 2 *
    // 2 * 4 = 16 bytes.
    ASSERT_TRUE(device.SetTargetTexture(other));
    EXPECT_EQ(map->GetRefCount(), 1);
    EXPECT_EQ(device.GetFrameBufferSize(), 16u);
    device.SetCaptureWidth(100);
    device.SetCaptureHeight(50);
    // A rate of 0 is raised to 1, the lowest rate the device keeps.
    device.SetCaptureRate(0);
    EXPECT_EQ(device.GetCaptureRate(), 1);
    // The values set just above differ from the defaults, so the checks below can tell a restored
    // request from an untouched one.
    device.Reset();
    EXPECT_EQ(device.GetTargetTexture(), nullptr);
    EXPECT_EQ(other->GetRefCount(), 1);
    EXPECT_FALSE(device.IsCapturing());
    EXPECT_EQ(device.GetRequestedWidth(), 320);
    EXPECT_EQ(device.GetRequestedHeight(), 240);
    EXPECT_EQ(device.GetCaptureRate(), 15);
    EXPECT_EQ(device.GetActiveCaptureDevice(), 0);
    map->Release();
    other->Release();
}

TEST_F(VIDDeviceCapture, FramesReachTheTargetAtTheCaptureRate) {
    VIDDevice device(&mCamera);
    // Ten frames a second make a period of 0.1 s: the update at 0.05 comes too early, the one at
    // 0.11 is due.
    device.SetCaptureRate(10);
    GFXPixelMap* map = Map(8, 4);
    mCamera.frameWidth = 6;
    mCamera.frameHeight = 4;
    ASSERT_TRUE(device.SetTargetTexture(map));

    sNow = 0.05;
    EXPECT_TRUE(device.Update());
    EXPECT_EQ(mCamera.copies, 0);
    sNow = 0.11;
    EXPECT_TRUE(device.Update());
    ASSERT_EQ(mCamera.copies, 1);
    // The frame's 6 columns are written, the map's last two stay.
    const u8* pixels = map->GetPixels();
    EXPECT_EQ(pixels[0], 10);
    EXPECT_EQ(pixels[1], 200);
    // Byte 4 * 5 + 2 is the blue of column 5, the last one the frame covers; 4 * 6 + 1 is the
    // green of column 6, which would be 200 had the copy run on.
    EXPECT_EQ(pixels[4 * 5 + 2], 30);
    EXPECT_EQ(pixels[4 * 6 + 1], 0);
    // Update must leave the map unlocked once the pixels are in.
    EXPECT_FALSE(map->IsLocked());

    // Within the period nothing more; a frame wider than the map is not
    // copied.
    sNow = 0.15;
    device.Update();
    EXPECT_EQ(mCamera.copies, 1);
    mCamera.frameWidth = 9;
    // The period has long passed by 0.3, so only the width, 9 against the map's 8, can hold this
    // frame back.
    sNow = 0.3;
    device.Update();
    EXPECT_EQ(mCamera.copies, 1);
    map->Release();
}

TEST_F(VIDDeviceCapture, TheFrameTextureIsThePowerOfTwoAboveTheFrame) {
    VIDDevice device(&mCamera);
    // No view yet: no texture.
    mCamera.frameWidth = 320;
    mCamera.frameHeight = 240;
    EXPECT_EQ(device.GetFrameTexture(), nullptr);
    ASSERT_TRUE(device.AddUser());
    // The order of the rows matters, as each starts with the texture the row before left. 600 x
    // 100 does not fit in 512 x 512, so both sides are chosen anew: 1024 above 600 and 128 above
    // 100. 100 x 100 then fits and keeps that texture.
    const struct {
        u32 width, height, textureWidth, textureHeight;
    } rows[] = {
        {256, 256, 512, 512},  // strictly greater
        {320, 240, 512, 512},  // large enough: kept
        {600, 100, 1024, 128},
        {100, 100, 1024, 128},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.width);
        mCamera.frameWidth = row.width;
        mCamera.frameHeight = row.height;
        GFXTexture* texture = device.GetFrameTexture();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetWidth(), row.textureWidth);
        EXPECT_EQ(texture->GetHeight(), row.textureHeight);
    }
    // Each of the four calls copied a frame, also where the texture was kept; the call before
    // AddUser copied none.
    EXPECT_EQ(mCamera.copies, 4);
    // A frame past the largest texture gets none, with a warning.
    mCamera.frameWidth = 5000;
    EXPECT_EQ(device.GetFrameTexture(), nullptr);
    // Without a frame, or once the last view goes, the texture is dropped.
    mCamera.frameWidth = 0;
    EXPECT_EQ(device.GetFrameTexture(), nullptr);
    // The height is still 100, so setting the width alone makes a frame available again.
    mCamera.frameWidth = 64;
    ASSERT_NE(device.GetFrameTexture(), nullptr);
    device.Release();
    EXPECT_EQ(device.GetFrameTexture(), nullptr);
}

// [SECTION] converters

TEST(VIDFrameConverter, RGB565AndBGRGoldens) {
    // 0xF800 red, 0x07E0 green, 0x001F blue, little-endian.
    const u8 rgb565[] = {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00};
    u8 out[12] = {};
    // The arguments after the output are flip columns, flip rows and the width in pixels; the
    // number of rows follows from the byte count. Five red bits at full give 31 * 8 = 248 and six
    // green bits 63 * 4 = 252, so full colour does not reach 255.
    vid_convert::RGB565ToRGB(rgb565, sizeof rgb565, out, false, false, 3);
    EXPECT_EQ(std::vector<u8>(out, out + 9), (std::vector<u8>{248, 0, 0, 0, 252, 0, 0, 0, 248}));
    // The 7s mark the alpha bytes: the RGBA converters write three bytes of each pixel and leave
    // the fourth as it was.
    u8 rgba[12] = {1, 1, 1, 7, 1, 1, 1, 7, 1, 1, 1, 7};
    vid_convert::RGB565ToRGBA(rgb565, sizeof rgb565, rgba, false, false, 3);
    EXPECT_EQ(std::vector<u8>(rgba, rgba + 12), (std::vector<u8>{248, 0, 0, 7, 0, 252, 0, 7, 0, 0, 248, 7}));

    const u8 bgr[] = {1, 2, 3, 4, 5, 6};
    vid_convert::BGRToRGB(bgr, sizeof bgr, out, false, false, 2);
    EXPECT_EQ(std::vector<u8>(out, out + 6), (std::vector<u8>{3, 2, 1, 6, 5, 4}));
    vid_convert::BGRToRGBA(bgr, sizeof bgr, rgba, false, false, 2);
    EXPECT_EQ(std::vector<u8>(rgba, rgba + 8), (std::vector<u8>{3, 2, 1, 7, 6, 5, 4, 7}));
}

TEST(VIDFrameConverter, EveryOrientationOfATwoByTwoFrame) {
    // BGR pixels a b / c d, each pixel's red byte its letter's number.
    const u8 bgr[] = {0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4};
    const u8 rgb565[] = {0x00, 0x08, 0x00, 0x10, 0x00, 0x18, 0x00, 0x20};  // red 8, 16, 24, 32
    const struct {
        bool columns, rows;
        std::vector<int> order;
    } cases[] = {
        {false, false, {1, 2, 3, 4}},
        {true, false, {2, 1, 4, 3}},
        {false, true, {3, 4, 1, 2}},
        {true, true, {4, 3, 2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << c.rows);
        u8 out[16] = {};
        vid_convert::BGRToRGBA(bgr, sizeof bgr, out, c.columns, c.rows, 2);
        std::vector<int> reds;
        for (int i = 0; i < 4; ++i) {
            // Red comes first in the output, so byte 4 * i identifies the source pixel that landed
            // at place i.
            reds.push_back(out[4 * i]);
        }
        EXPECT_EQ(reds, c.order);
        vid_convert::RGB565ToRGB(rgb565, sizeof rgb565, out, c.columns, c.rows, 2);
        reds.clear();
        for (int i = 0; i < 4; ++i) {
            // Dividing by 8 turns the red values 8, 16, 24 and 32 back into 1 to 4, so both
            // formats share one expected order.
            reds.push_back(out[3 * i] / 8);
        }
        EXPECT_EQ(reds, c.order);
    }
}

TEST(VIDFrameConverter, YUYVWritesOnlyTheTwoFlippedOrientations) {
    // One row of two pixels: Y0 = 16 (black), Y1 = 235 (white), no colour.
    const u8 yuyv[] = {16, 128, 235, 128};
    const struct {
        bool columns, rows;
        std::vector<u8> expected;
    } cases[] = {
        {false, false, {9, 9, 9, 9, 9, 9, 9, 9}},
        {true, false, {9, 9, 9, 9, 9, 9, 9, 9}},
        {false, true, {0, 0, 0, 9, 254, 254, 254, 9}},
        {true, true, {254, 254, 254, 9, 0, 0, 0, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << c.rows);
        // Bytes that stay 9 were not written: all eight when the rows are not flipped, and the
        // alpha bytes otherwise. With a single row the row flip moves nothing, so only the column
        // flip swaps black and white.
        u8 out[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        vid_convert::YUYVToRGBA(yuyv, sizeof yuyv, out, c.columns, c.rows, 2);
        EXPECT_EQ(std::vector<u8>(out, out + 8), c.expected);
    }
    // Strong red clamps at 255: Y 235, U 128, V 255.
    const u8 red[] = {235, 128, 235, 255};
    u8 out[8] = {};
    vid_convert::YUYVToRGBA(red, sizeof red, out, false, true, 2);
    // White gives 254 because 1.164 * (235 - 16) is about 254.9 and the fraction is cut. The
    // strong V lifts red far past 255, where it is clamped, and lowers green to 151.
    EXPECT_EQ(std::vector<u8>(out, out + 3), (std::vector<u8>{255, 151, 254}));
}

TEST(VIDFrameConverter, OnlyWholeRowsAreRead) {
    // Five BGR pixels at width 2: the fifth is not read.
    const u8 bgr[] = {0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0, 5};
    u8 out[15] = {};
    // A row takes 6 bytes, so 15 bytes hold two whole rows. out[9] is the red of the fourth pixel;
    // out[12] would be 5 if the odd pixel were converted.
    vid_convert::BGRToRGB(bgr, sizeof bgr, out, false, false, 2);
    EXPECT_EQ(out[9], 4);
    EXPECT_EQ(out[12], 0);
    // Width 0 writes nothing.
    u8 none[3] = {7, 7, 7};
    vid_convert::BGRToRGB(bgr, sizeof bgr, none, false, false, 0);
    EXPECT_EQ(none[0], 7);
}

}  // namespace
