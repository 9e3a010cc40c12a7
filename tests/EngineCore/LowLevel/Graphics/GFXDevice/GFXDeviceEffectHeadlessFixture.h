#pragma once

// Effect passes on a started kernel whose device runs headless on the
// software rasteriser, with the effect program texts installed. Passes draw
// into the 128 x 128 window, which is read back bottom row first, so that a
// source texture of the window's size maps texel for pixel.

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <array>
#include <functional>
#include <vector>

#include "../GFXTextureHeadlessFixture.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "support/EffectProgramTexts.h"
#include "support/PNGImage.h"

namespace effect_test {

struct Rgba {
    u8 r, g, b, a;
};

// A bottom-up RGBA image.
struct Image {
    u32 width = 0;
    u32 height = 0;
    std::vector<u8> rgba;

    u8* At(u32 x, u32 y) & { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const u8* At(u32 x, u32 y) const& { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    // A temporary image answers a copy of the texel, never a pointer into
    // storage about to be freed.
    std::array<u8, 4> At(u32 x, u32 y) && {
        const u8* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    static Image Make(u32 width, u32 height, const std::function<Rgba(u32, u32)>& texel) {
        Image image;
        image.width = width;
        image.height = height;
        image.rgba.resize(static_cast<size_t>(width) * height * 4);
        for (u32 y = 0; y < height; ++y) {
            for (u32 x = 0; x < width; ++x) {
                const Rgba c = texel(x, y);
                u8* p = image.At(x, y);
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = c.a;
            }
        }
        return image;
    }
    static Image Uniform(u32 width, u32 height, Rgba c) {
        return Make(width, height, [c](u32, u32) { return c; });
    }
};

// Gradients and hard edges: red ramps with x, green with y, blue is a
// checker of 16-texel squares with a bright disc in the middle.
inline Image TestImage(u32 size) {
    return Image::Make(size, size, [size](u32 x, u32 y) {
        const i32 dx = static_cast<i32>(x) - static_cast<i32>(size / 2);
        const i32 dy = static_cast<i32>(y) - static_cast<i32>(size / 2);
        const bool disc = dx * dx + dy * dy < static_cast<i32>(size * size / 16);
        const bool check = ((x / 16) + (y / 16)) % 2 == 0;
        return Rgba{static_cast<u8>(x * 255 / (size - 1)), static_cast<u8>(y * 255 / (size - 1)),
                    static_cast<u8>(disc ? 255 : (check ? 160 : 32)), 255};
    });
}

class EffectPasses : public texture_fixture::HeadlessTextures {
protected:
    void SetUp() override {
        HeadlessTextures::SetUp();
        InstallEffectProgramTexts();
        mDevice = Device();
        mDriver = GFXDeviceGLES2::Current;
        ASSERT_NE(mDriver, nullptr);
        ASSERT_TRUE(mDevice->BeginFrame(true, true, true));
    }
    void TearDown() override {
        mDevice->EndEffectPass();
        mDevice->EndFrame();
        mDevice->ResetRenderState();
        mDevice->SetDefaultRenderTarget();
        for (u32& framebuffer : mFramebuffers) {
            mDevice->DestroyFramebuffer(&framebuffer);
        }
        mDevice->ReleaseShaderPrograms();
        RemoveEffectProgramTexts();
        HeadlessTextures::TearDown();
    }

    GFXTexture* Texture(const Image& image) {
        GFXTexture* texture = NewTexture();
        EXPECT_TRUE(texture->CreateRGBA(static_cast<u16>(image.width), static_cast<u16>(image.height), 1, 0, 0, 0,
                                        image.rgba.data(), 3, 1));
        return texture;
    }
    // A colour render texture with a depth texture behind it.
    GFXTexture* RenderTexture(u32 size, GFXTexture** depth = nullptr) {
        GFXTexture* color = NewTexture();
        GFXTexture* depthTexture = NewTexture();
        EXPECT_TRUE(color->CreateRGBA(static_cast<u16>(size), static_cast<u16>(size), 1, GFXTexture::kUsageRenderTarget,
                                      0, 0, nullptr, 3, 0));
        EXPECT_TRUE(depthTexture->CreateDepth16(static_cast<u16>(size), static_cast<u16>(size), 1,
                                                GFXTexture::kUsageRenderTarget, 0, 0));
        mFramebuffers.push_back(0);
        EXPECT_TRUE(mDevice->CreateFramebuffer(color, depthTexture, 0, &mFramebuffers.back()));
        if (depth != nullptr) {
            *depth = depthTexture;
        }
        return color;
    }
    void ClearWindow(u32 color) { ASSERT_TRUE(mDevice->Clear(true, true, false, true, color, true, true, true, true)); }
    // Clears the window, then runs the passes in one bracket.
    void Draw(const std::function<void()>& passes, u32 clearColor = 0x000000FF) {
        ClearWindow(clearColor);
        ASSERT_TRUE(mDevice->BeginEffectPass());
        passes();
        ASSERT_TRUE(mDevice->EndEffectPass());
    }
    Image Window() {
        PNGImage top;
        EXPECT_TRUE(ReadWindow(mDevice, &top));
        Image image;
        image.width = top.width;
        image.height = top.height;
        image.rgba.resize(top.rgba.size());
        for (u32 y = 0; y < top.height; ++y) {
            std::copy_n(top.Pixel(0, top.height - 1 - y), top.width * 4, image.At(0, y));
        }
        return image;
    }
    static PNGImage TopDown(const Image& image) {
        PNGImage png;
        png.width = image.width;
        png.height = image.height;
        png.rgba.resize(image.rgba.size());
        for (u32 y = 0; y < image.height; ++y) {
            std::copy_n(image.At(0, y), image.width * 4, &png.rgba[(image.height - 1 - y) * image.width * 4]);
        }
        return png;
    }
    // Pixels whose red, green or blue differs by more than tolerance.
    static u32 Differences(const Image& a, const Image& b, int tolerance) {
        u32 count = 0;
        for (size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i) {
            if (i % 4 != 3 && std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i])) > tolerance) {
                ++count;
            }
        }
        return count + (a.rgba.size() != b.rgba.size() ? 1 : 0);
    }
    GFXRenderTarget* Target() const {
        return mDevice->CurrentRenderTarget != nullptr ? mDevice->CurrentRenderTarget : mDevice->DefaultRenderTarget;
    }

    GFXDevice* mDevice = nullptr;
    GFXDeviceGLES2* mDriver = nullptr;
    std::deque<u32> mFramebuffers;  // stable addresses: a rebuild writes through them
};

}  // namespace effect_test
