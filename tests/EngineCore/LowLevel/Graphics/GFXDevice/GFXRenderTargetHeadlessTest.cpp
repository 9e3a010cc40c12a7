// GFXRenderTarget on the software rasteriser: read-back formats and bounds,
// copies into textures, the frame texture and the effect resources.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "../GFXTextureHeadlessFixture.h"
#include "EngineCore/HighLevel/Game/Screenshot.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelBuffer.h"
#include "support/GLRecorder.h"

namespace {

// Exercises the device's default render target against real pixels: reading the window back,
// copying it into textures, and making and dropping the frame texture as size and capabilities
// change. Tests fill the window with a known colour, often paint a corner differently to fix the
// orientation, then act through mTarget and compare bytes. Where the number or kind of copies
// matters, a GLRecorder filtered to the copy calls watches the driver. Size and capability changes
// act on the device's own target, so the test that makes them puts them back.
class RenderTargetHeadless : public texture_fixture::HeadlessTextures {
protected:
    using HeadlessTextures::Read;

    void SetUp() override {
        HeadlessTextures::SetUp();
        mTarget = Device()->DefaultRenderTarget;
        ASSERT_NE(mTarget, nullptr);
    }
    // Colours are written with red in the highest byte: 0x336699FF reads back as 33, 66, 99, FF.
    // The assertion can only leave this helper, not the test that called it.
    void ClearWindow(u32 color) { ASSERT_TRUE(Device()->Clear(true, true, false, true, color, true, true, true, true)); }
    // Paints the lower-left size x size corner of the window.
    static void PaintCorner(i32 size, float r, float g, float b) {
        // glClear obeys the scissor box, which is how only the corner is painted. GL counts from
        // the lower left, and the test is switched off again so that later clears reach the whole
        // window.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, size, size);
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    // Reads window pixels into a temporary buffer with room for the given number of pixels, which
    // may differ from width times height so that bounds can be tested. The result of ReadPixels
    // goes to the last argument and the bytes are returned even when the read is refused. This
    // overload would hide the texture Read of the base class without the using declaration.
    std::vector<u8> Read(u32 format, i32 x, i32 y, i32 width, i32 height, u32 pixels, bool* read) {
        GFXPixelBuffer* buffer = nullptr;
        EXPECT_TRUE(GFXPixelBuffer::Create(pixels, format, &buffer));
        const size_t bytes = static_cast<size_t>(pixels) * buffer->GetBytesPerPixel();
        // Prefilling with 0xEE makes bytes that the read did not touch recognisable afterwards.
        std::fill_n(buffer->GetData(), bytes, 0xEE);
        *read = mTarget->ReadPixels(buffer, x, y, width, height);
        // The bytes are copied out first because the buffer is released on the next line.
        std::vector<u8> out(buffer->GetData(), buffer->GetData() + bytes);
        buffer->Release();
        return out;
    }
    static u32 Copies(const GLRecorder& recorder) {
        // The prefix matches both glCopyTexImage2D and glCopyTexSubImage2D, so either way of
        // copying counts.
        return static_cast<u32>(recorder.CallsStartingWith("glCopyTex").size());
    }

    // Borrowed from the device in SetUp, so it is not released here.
    GFXRenderTarget* mTarget = nullptr;
};

TEST_F(RenderTargetHeadless, ReadsTheClearColourInEachFormat) {
    ClearWindow(0x336699FF);
    // One red pixel beside the clear colour shows the order of the pixels as well as that of the
    // channels.
    PaintCorner(1, 1.0f, 0.0f, 0.0f);
    struct Case {
        u32 format;
        std::vector<u8> first;  // the painted pixel (0, 0)
        std::vector<u8> second;
    };
    for (const Case& c : {Case{GFXPixelBuffer::kFormatRGBA, {0xFF, 0, 0, 0xFF}, {0x33, 0x66, 0x99, 0xFF}},
                          Case{GFXPixelBuffer::kFormatBGRA, {0, 0, 0xFF, 0xFF}, {0x99, 0x66, 0x33, 0xFF}},
                          Case{GFXPixelBuffer::kFormatRGB, {0xFF, 0, 0}, {0x33, 0x66, 0x99}}}) {
        bool read = false;
        const std::vector<u8> pixels = Read(c.format, 0, 0, 2, 1, 2, &read);
        EXPECT_TRUE(read) << c.format;
        // The expected pixel also gives the pixel size, 4 bytes or 3, which splits the two pixels
        // read.
        const size_t n = c.first.size();
        EXPECT_EQ(std::vector<u8>(pixels.begin(), pixels.begin() + n), c.first) << c.format;
        EXPECT_EQ(std::vector<u8>(pixels.begin() + n, pixels.end()), c.second) << c.format;
    }
    // Format 3 has no read-back mapping: nothing read, still true.
    bool read = false;
    const std::vector<u8> untouched = Read(GFXPixelBuffer::kFormatRGB3, 0, 0, 2, 1, 2, &read);
    EXPECT_TRUE(read);
    // Two pixels of three bytes all keep the fill value.
    EXPECT_EQ(untouched, std::vector<u8>(6, 0xEE));
}

TEST_F(RenderTargetHeadless, ReadsAreClippedAtTheSurfaceAndRefusedOutsideIt) {
    ClearWindow(0x336699FF);
    bool read = false;
    // A 16 x 16 read at (120, 124) gives 8 x 4 pixels, rows packed.
    const std::vector<u8> clipped = Read(GFXPixelBuffer::kFormatRGBA, 120, 124, 16, 16, 256, &read);
    ASSERT_TRUE(read);
    // Pixels 0 to 31 follow each other without gaps; rows spaced at the requested width of 16
    // would leave fill bytes after the first eight.
    for (u32 i = 0; i < 32; ++i) {
        EXPECT_EQ(clipped[i * 4 + 1], 0x66) << i;
    }
    // The first byte after the 8 x 4 pixels is untouched, although the buffer has room for 256.
    EXPECT_EQ(clipped[32 * 4], 0xEE);

    struct Case {
        i32 x, y, width, height;
        u32 pixels;
        const char* what;
    };
    // The first case needs 256 pixels and has room for 255, so it is refused rather than
    // shortened. Clipping applies to the far edges only: a start beyond the surface or below 0
    // fails.
    for (const Case& c : {Case{0, 0, 16, 16, 255, "rectangle larger than the buffer"},
                          Case{129, 0, 1, 1, 1, "x beyond the surface"}, Case{0, 200, 1, 1, 1, "y beyond the surface"},
                          Case{-1, 0, 1, 1, 1, "negative x"}}) {
        Read(GFXPixelBuffer::kFormatRGBA, c.x, c.y, c.width, c.height, c.pixels, &read);
        EXPECT_FALSE(read) << c.what;
    }
    EXPECT_FALSE(mTarget->ReadPixels(nullptr, 0, 0, 1, 1));
}

TEST_F(RenderTargetHeadless, CopiesTheWindowIntoTextures) {
    ClearWindow(0x0000FFFF);
    PaintCorner(16, 1.0f, 0.0f, 0.0f);
    GFXTexture* full = NewTexture();
    // A texture of the window's size is redefined by the copy, while the smaller one below is
    // filled in place from the window's lower-left part.
    ASSERT_TRUE(full->CreateRGBA(kWidth, kHeight, 1, GFXTexture::kUsageRenderTarget, 0, 0, nullptr, 0, 1));
    GFXTexture* small = NewTexture();
    ASSERT_TRUE(small->CreateRGBA(32, 32, 1, GFXTexture::kUsageRenderTarget, 0, 0, nullptr, 0, 1));
    {
        // The recorder lives only in this block, so it is gone before the textures are read back.
        GLRecorder recorder(GLRecorder::kDriver);
        recorder.KeepOnly({"glCopyTex"});
        ASSERT_TRUE(mTarget->CopyToTexture(full));
        ASSERT_TRUE(mTarget->CopyToTexture(small));
        EXPECT_EQ(recorder.Calls(), (std::vector<std::string>{
                                        "glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, 128, 128, 0)",
                                        "glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 32, 32)"}));
    }
    // The small texture holds the lower-left 32 x 32 of the window.
    const std::vector<u8> rgba = Read(small);
    ASSERT_EQ(rgba.size(), 32u * 32u * 4u);
    EXPECT_EQ(rgba[0], 0xFF);
    EXPECT_EQ(rgba[2], 0x00);
    // Pixel (20, 20) is outside the red 16 x 16 corner but inside the 32 x 32 copy, so it must be
    // blue.
    const size_t outside = (20u * 32u + 20u) * 4u;
    EXPECT_EQ(rgba[outside], 0x00);
    EXPECT_EQ(rgba[outside + 2], 0xFF);
    const std::vector<u8> whole = Read(full);
    EXPECT_EQ(whole[(100u * 128u + 100u) * 4u + 2], 0xFF);

    GFXTexture* depth = NewTexture();
    ASSERT_TRUE(depth->CreateDepth(kWidth, kHeight, 1, GFXTexture::kUsageRenderTarget, 0, 0));
    // A depth texture is refused even though its size matches the window.
    EXPECT_FALSE(mTarget->CopyToTexture(depth));
    EXPECT_FALSE(mTarget->CopyToTexture(nullptr));
}

TEST_F(RenderTargetHeadless, TheFrameTextureIsCopiedOncePerChainUnlessForced) {
    ClearWindow(0x00FF00FF);
    GLRecorder recorder(GLRecorder::kDriver);
    recorder.KeepOnly({"glCopyTex"});
    GFXTexture* first = mTarget->GetFrameTexture(false);
    ASSERT_NE(first, nullptr);
    // The second request returns the stored texture without copying, so the count stays at 1.
    // Forcing copies again into the same texture and brings it to 2.
    EXPECT_EQ(mTarget->GetFrameTexture(false), first);
    EXPECT_EQ(Copies(recorder), 1u);
    EXPECT_EQ(mTarget->GetFrameTexture(true), first);
    EXPECT_EQ(Copies(recorder), 2u);
    // Green is the only colour channel set by the clear, so byte 1 shows that the copy holds the
    // window.
    EXPECT_EQ(Read(first)[1], 0xFF);
    // Depth copies are refused.
    EXPECT_EQ(mTarget->GetFrameDepthTexture(false), nullptr);
    EXPECT_TRUE(mTarget->ReleaseEffectResources(true));
    // After the release the target no longer hands out the frame texture.
    EXPECT_EQ(mTarget->GetEffectTexture(GFXRenderTarget::kEffectTexture0), nullptr);
}

TEST_F(RenderTargetHeadless, SurfaceSizeDecidesTheEffectResources) {
    ASSERT_TRUE(mTarget->ReleaseEffectResources(true));
    for (u32 effect = 0; effect < GFXRenderTarget::kEffectCount; ++effect) {
        // Effects 5, 6 and 8 are expected to be unsupported even at full window size.
        const bool depthEffect = effect == 5 || effect == 6 || effect == 8;
        EXPECT_EQ(mTarget->effectSupported[effect], !depthEffect) << effect;
    }
    // Setting the size already in use returns false; the calls below that change it return true.
    EXPECT_FALSE(mTarget->SetViewportSize(kWidth, kHeight));

    ASSERT_NE(mTarget->GetFrameTexture(false), nullptr);
    ASSERT_TRUE(mTarget->SetViewportSize(16, 16));
    EXPECT_TRUE(mTarget->effectSupported[0]);
    // The resize has dropped the texture made for the old size, and the next request makes one 16
    // pixels wide.
    EXPECT_EQ(mTarget->GetEffectTexture(GFXRenderTarget::kEffectTexture0), nullptr);
    GFXTexture* small = mTarget->GetFrameTexture(false);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->GetWidth(), 16u);

    // A width of 15 rules out effect 0 however large the height is, while 16 x 16 was enough.
    // Effect 1 remains available.
    ASSERT_TRUE(mTarget->SetViewportSize(15, 400));
    // False tells that the effects cannot run at this size.
    EXPECT_FALSE(mTarget->ReleaseEffectResources(true));
    EXPECT_FALSE(mTarget->effectSupported[0]);
    EXPECT_TRUE(mTarget->effectSupported[1]);
    EXPECT_EQ(mTarget->GetEffectTexture(GFXRenderTarget::kEffectTexture0), nullptr);
    // Back to the window's size, so that the check below fails for the missing framebuffers and
    // not for the size.
    ASSERT_TRUE(mTarget->SetViewportSize(kWidth, kHeight));

    // Without framebuffers no effect runs, yet a frame texture made before
    // is still released.
    Device()->Caps.Framebuffers = 0;
    // The frame texture comes from a copy of the window, so it can still be made with the
    // capability off.
    ASSERT_NE(mTarget->GetFrameTexture(true), nullptr);
    EXPECT_FALSE(mTarget->ReleaseEffectResources(true));
    EXPECT_EQ(mTarget->GetEffectTexture(GFXRenderTarget::kEffectTexture0), nullptr);
    // The capability belongs to the device, so it is set back once the check is done.
    Device()->Caps.Framebuffers = 1;
}

TEST_F(RenderTargetHeadless, ScreenshotsReadTheWindowsPixels) {
    ClearWindow(0x336699FF);
    ScreenshotSource* source = ScreenshotSource::Get();
    ASSERT_NE(source, nullptr);
    // 4 x 2 pixels of three bytes make 24, and the zero fill differs from all three expected
    // channels.
    std::vector<u8> rgb(4 * 2 * 3, 0);
    ASSERT_TRUE(source->ReadPixels(ScreenshotSource::kFormatRGB, 4, 2, rgb.data()));
    // Every pixel is compared in steps of three bytes, so padding between the rows or a swapped
    // channel order would show.
    for (size_t i = 0; i < rgb.size(); i += 3) {
        EXPECT_EQ((std::vector<u8>{rgb[i], rgb[i + 1], rgb[i + 2]}), (std::vector<u8>{0x33, 0x66, 0x99})) << i;
    }
}

}  // namespace
