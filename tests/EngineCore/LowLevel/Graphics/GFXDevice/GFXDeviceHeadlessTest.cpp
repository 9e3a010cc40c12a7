// The graphics device on Mesa's software rasteriser, headless: the probe's
// capabilities and frames read back against reference images.

#include <gtest/gtest.h>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelBuffer.h"
#include "support/GLHeadless.h"
#include "support/GLRecorder.h"

namespace {

// Adds nothing to the base fixture but a name for the group. The tests work on its static device,
// so they put back the viewport and other state they change.
class GFXDeviceHeadless : public HeadlessGLTest {};

TEST_F(GFXDeviceHeadless, MesaProbeGivesTheSoftwareRasterisersCapabilities) {
    const GFXCapabilities& caps = sDevice->Caps;
    // Values are widened to i64 so that fields of different types fit one table; the name in each
    // row tells which one failed.
    struct Case {
        const char* name;
        i64 actual;
        i64 expected;
    };
    // What the probe reports under Mesa's software rasteriser; another driver may well give other
    // numbers.
    const Case cases[] = {
        {"DriverId", sDevice->DriverId, 3},
        {"GpuVendor", caps.GpuVendor, 0},
        {"MaxTextureUnits", caps.MaxTextureUnits, 8},
        {"MaxFragmentTextureUnits", caps.MaxFragmentTextureUnits, 8},
        {"MaxTextureSize", caps.MaxTextureSize, 16384},
        {"MaxAnisotropy", caps.MaxAnisotropy, 16},
        {"TextureS3TC", caps.TextureS3TC, 1},
        {"TextureETC1", caps.TextureETC1, 1},
        {"DepthTexture", caps.DepthTexture, 1},
        {"TextureBGRA8888", caps.TextureBGRA8888, 1},
        {"TexturePVRTC", caps.TexturePVRTC, 0},
        {"StencilBuffer", caps.StencilBuffer, 0},
        {"DynamicVertexBuffers", caps.DynamicVertexBuffers, 0},
        {"SurfaceRedBits", caps.SurfaceRedBits, 8},
        {"KeepTextureCopies", caps.KeepTextureCopies, 0},
        {"FramebufferBindingQuery", caps.FramebufferBindingQuery, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.name;
    }
    u16 width = 0;
    u16 height = 0;
    EXPECT_TRUE(sDevice->GetScreenSize(&width, &height));
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
}

TEST_F(GFXDeviceHeadless, ClearAndViewportClearMatchTheReference) {
    // BeginFrame clears the whole window to this colour, and the left half must still show it at
    // the end.
    sDevice->ClearColor = 0x336699FF;
    ASSERT_TRUE(sDevice->BeginFrame(true, true, true));
    // Left, bottom, width and height as fractions of the target. On a window 256 wide this starts
    // at x = 128, so column 127 is the last to keep the first colour and 128 the first green one.
    const float right[4] = {0.5f, 0.0f, 0.5f, 1.0f};
    sDevice->CurrentRenderTarget->SetViewport(right);
    ASSERT_TRUE(sDevice->Clear(true, false, false, true, 0x00FF00FF, true, true, true, true));
    PNGImage image;
    // Read before the viewport is put back and the frame ended, so the image holds just the two
    // clears.
    ASSERT_TRUE(ReadWindow(sDevice, &image));
    const float whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    sDevice->CurrentRenderTarget->SetViewport(whole);
    sDevice->ResetRenderState();
    sDevice->EndFrame();

    std::string why;
    EXPECT_TRUE(MatchReference("EngineCore/LowLevel/Graphics/GFXDevice/references/clear-right-half.png", image, &why))
        << why;
    // The exact colours on both sides of the seam are checked near the top, in the middle and in
    // the last row, so a wrong reference image cannot hide a shifted edge.
    for (u32 y : {0u, 100u, 255u}) {
        const u8* left = image.Pixel(127, y);
        EXPECT_EQ(left[0], 0x33);
        EXPECT_EQ(left[1], 0x66);
        EXPECT_EQ(left[2], 0x99);
        EXPECT_EQ(left[3], 0xFF);
        const u8* green = image.Pixel(128, y);
        EXPECT_EQ(green[0], 0x00);
        EXPECT_EQ(green[1], 0xFF);
        EXPECT_EQ(green[2], 0x00);
    }
}

TEST_F(GFXDeviceHeadless, ReadPixelsClipsToTheSurfaceAndRefusesSmallBuffers) {
    GLRecorder recorder(GLRecorder::kDriver);
    // Other GL calls the device makes are left out of the record, so the comparison sees the reads
    // alone.
    recorder.KeepOnly({"glReadPixels"});
    GFXPixelBuffer* buffer = nullptr;
    // Room for 64 x 64 = 4096 pixels: enough for the first read, too little for the 10000 of the
    // second.
    ASSERT_TRUE(GFXPixelBuffer::Create(64 * 64, GFXPixelBuffer::kFormatRGBA, &buffer));
    GFXRenderTarget* target = sDevice->DefaultRenderTarget;
    // The surface is 256 x 256. From 200 only 56 of the 64 columns remain and from 240 only 16 of
    // the 64 rows, so the read shrinks to 56 x 16 and still succeeds.
    EXPECT_TRUE(target->ReadPixels(buffer, 200, 240, 64, 64));
    EXPECT_EQ(recorder.Calls(), std::vector<std::string>{"glReadPixels(200, 240, 56, 16, GL_RGBA, GL_UNSIGNED_BYTE)"});
    recorder.Clear();
    // 100 x 100 pixels do not fit: refused, nothing is read.
    EXPECT_FALSE(target->ReadPixels(buffer, 0, 0, 100, 100));
    EXPECT_TRUE(recorder.Calls().empty());
    EXPECT_FALSE(target->ReadPixels(nullptr, 0, 0, 1, 1));
    buffer->Release();
    // Neither the successful read nor the refused ones may leave another target current.
    EXPECT_EQ(sDevice->CurrentRenderTarget, target);
}

}  // namespace
