// Render textures and the rebuild after a lost context on the software
// rasteriser, read back through GL.

#include <gtest/gtest.h>

#include <vector>

#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "GFXTextureHeadlessFixture.h"
#include "support/PNGImage.h"

namespace {

using texture_fixture::HeadlessTextures;

// Alpha is left out of the comparison. An empty buffer gives false, so a read that returned
// nothing can't pass as a match.
bool AllPixels(const std::vector<u8>& rgba, u8 r, u8 g, u8 b) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        if (rgba[i] != r || rgba[i + 1] != g || rgba[i + 2] != b) {
            return false;
        }
    }
    return !rgba.empty();
}

class RenderTextures : public HeadlessTextures {};

TEST_F(RenderTextures, AClearReachesTheTextureAndNotTheWindow) {
    GFXDevice* device = Device();
    // Colours are packed with red in the top byte and alpha in the lowest, so this is opaque blue.
    // It is set before BeginFrame and must still be what the window shows at the end, as (0, 0,
    // 255).
    device->ClearColor = 0x0000FFFF;
    ASSERT_TRUE(device->BeginFrame(true, true, true));
    GFXTexture* color = NewTexture();
    GFXTexture* depth = NewTexture();
    ASSERT_TRUE(color->CreateRGBA(64, 64, 1, GFXTexture::kUsageRenderTarget, 0, 0, nullptr, 3, 0));
    ASSERT_TRUE(depth->CreateDepth16(64, 64, 1, GFXTexture::kUsageDepthBuffer, 0, 0));
    u32 framebuffer = 0;
    ASSERT_TRUE(device->CreateFramebuffer(color, depth, 0, &framebuffer));

    ASSERT_TRUE(device->SetTextureRenderTarget(color));
    ASSERT_TRUE(device->Clear(true, true, false, true, 0xFF0000FF, true, true, true, true));
    // Rendering goes to the texture until the default target is set again, so this has to come
    // before the window is read.
    ASSERT_TRUE(device->SetDefaultRenderTarget());

    EXPECT_TRUE(AllPixels(Read(color), 255, 0, 0));
    PNGImage window;
    ASSERT_TRUE(ReadWindow(device, &window));
    EXPECT_TRUE(AllPixels(window.rgba, 0, 0, 255));
    device->DestroyFramebuffer(&framebuffer);
}

TEST_F(RenderTextures, CompleteAttachmentsOnTheRasteriser) {
    GFXDevice* device = Device();
    ASSERT_NE(device->Caps.DepthTexture, 0);
    GFXTexture* color = NewTexture();
    GFXTexture* depthTexture = NewTexture();
    GFXTexture* depthBuffer = NewTexture();
    ASSERT_TRUE(color->CreateRGBA(32, 32, 1, GFXTexture::kUsageRenderTarget, 0, 0, nullptr, 3, 0));
    ASSERT_TRUE(depthTexture->CreateDepth16(32, 32, 1, GFXTexture::kUsageRenderTarget, 0, 0));
    ASSERT_TRUE(depthBuffer->CreateDepth16(32, 32, 1, GFXTexture::kUsageDepthBuffer, 0, 0));
    struct Case {
        const char* what;
        GFXTexture* color;
        GFXTexture* depth;
        bool ok;
    };
    // A depth texture completes a framebuffer without a colour attachment, while a depth render
    // buffer does not. The two depth attachments differ only in the usage passed to CreateDepth16.
    const Case cases[] = {
        {"colour and depth render buffer", color, depthBuffer, true},
        {"colour and depth texture", color, depthTexture, true},
        {"depth texture alone", nullptr, depthTexture, true},
        {"depth render buffer alone", nullptr, depthBuffer, false},
    };
    for (const Case& c : cases) {
        u32 framebuffer = 0;
        EXPECT_EQ(device->CreateFramebuffer(c.color, c.depth, 0, &framebuffer), c.ok) << c.what;
        // The handle must stay 0 after a refusal, and DestroyFramebuffer is called in that case
        // too.
        EXPECT_EQ(framebuffer != 0, c.ok) << c.what;
        device->DestroyFramebuffer(&framebuffer);
    }
}

TEST_F(RenderTextures, ALostContextBringsBackTexturesBuffersAndFramebuffers) {
    GFXDevice* device = Device();
    // Set before the picture is created, because its pixels have to survive the loss of the GL
    // texture.
    device->Caps.KeepTextureCopies = 1;
    std::vector<u8> pixels;
    for (u32 i = 0; i < 8 * 8; ++i) {
        // Red alone makes every pixel different, since i * 4 stays below 256 for 64 pixels. Pixel
        // 9, for example, is (36, 246, 30, 255), so swapped rows or columns would show.
        const u8 pixel[4] = {static_cast<u8>(i * 4), static_cast<u8>(255 - i), static_cast<u8>(i % 8 * 30), 255};
        pixels.insert(pixels.end(), pixel, pixel + 4);
    }
    GFXTexture* picture = NewTexture();
    ASSERT_TRUE(picture->Create(3, 0, 0, 8, 8, 1, pixels.data(), 1, 0));
    GFXIndexBuffer* indices = nullptr;
    ASSERT_TRUE(GFXIndexBuffer::Create(2, GFXIndexBuffer::kUsageStatic, 0, 4, &indices));
    ASSERT_TRUE(indices->Lock(GFXIndexBuffer::kLockWrite, 0, 0, false));
    const u16 values[4] = {3, 1, 3, 1};
    Memory::Copy(indices->GetLockPointer(), values, sizeof(values));
    indices->Unlock();
    GFXTexture* color = NewTexture();
    GFXTexture* depth = NewTexture();
    ASSERT_TRUE(color->CreateRGBA(16, 16, 1, GFXTexture::kUsageRenderTarget, 0, 0, nullptr, 3, 0));
    ASSERT_TRUE(depth->CreateDepth16(16, 16, 1, GFXTexture::kUsageDepthBuffer, 0, 0));
    u32 framebuffer = 0;
    ASSERT_TRUE(device->CreateFramebuffer(color, depth, 0, &framebuffer));
    // Comparing once before the loss separates an upload error from a rebuild error.
    ASSERT_EQ(Read(picture), pixels);

    // The new context must be in place before the kernel handles the loss, because the rebuild
    // creates its GL objects in the current context.
    ASSERT_TRUE(ReplaceGLContext());
    ASSERT_EQ(Kernel::GetInstance()->HandleGraphicContextLoss(), 1);

    EXPECT_EQ(Read(picture), pixels);
    std::vector<u8> row;
    ASSERT_TRUE(DrawIndexedPoints(static_cast<u32>(indices->GetDeviceHandle()), 4, 4, &row));
    // The indices 3, 1, 3, 1 light the second and fourth of four pixels and leave the others
    // black, so the row shows that the index values came back.
    const std::vector<u8> lit = {0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255};
    EXPECT_EQ(row, lit);
    // The owner's handle names a working framebuffer again.
    EXPECT_NE(framebuffer, 0u);
    // Only the use of the rebuilt framebuffer is checked here. The texture is cleared to green
    // first, so nothing depends on what it held before the loss.
    ASSERT_TRUE(device->SetTextureRenderTarget(color));
    ASSERT_TRUE(device->Clear(true, true, false, true, 0x00FF00FF, true, true, true, true));
    ASSERT_TRUE(device->SetDefaultRenderTarget());
    EXPECT_TRUE(AllPixels(Read(color), 0, 255, 0));
    device->DestroyFramebuffer(&framebuffer);
    indices->Release();
}

}  // namespace
