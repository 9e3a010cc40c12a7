// The effect pass bracket and the copy and fill passes on the software
// rasteriser: what the bracket leaves bound, partial viewports, the blend
// presets, copies, colour fills, the shadow mask, the rectangle scissor and
// the caller's geometry.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "GFXDeviceEffectHeadlessFixture.h"
#include "support/GLRecorder.h"

namespace {

using effect_test::EffectPasses;
using effect_test::Image;
using effect_test::Rgba;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class EffectFrame : public EffectPasses {};

TEST_F(EffectFrame, BeginThenEndLeavesNothingBound) {
    mDriver->DirectionalLightCount = 2;
    mDriver->PointLightCount = 3;
    const GFXLightRecord light = {GFXLightRecord::kTypeDirectional, 0, {0, 0, 1}, 1.0f, 0xFFFFFFFF};
    mDevice->AddLight(&light);
    GFXMaterial* material = nullptr;
    ASSERT_TRUE(GFXMaterial::Create(&material));
    mDevice->SetBoundMaterial(material);
    ASSERT_TRUE(mDevice->BeginEffectPass());
    EXPECT_EQ(mDevice->LightSets[0][kLightListDirectional].GetCount(), 0u);
    EXPECT_NE(mDevice->BoundVertexBuffer, nullptr);
    EXPECT_EQ(mDevice->BoundVertexBuffer->GetCountInUse(), 4u);
    EXPECT_EQ(mDevice->EffectPassFlag, 1);
    EXPECT_EQ(mDriver->PendingState[GFXDeviceGLES2::kDepthTest], 0u);
    EXPECT_EQ(mDriver->PendingState[GFXDeviceGLES2::kBlendEnable], 0u);
    EXPECT_EQ(mDriver->PendingState[GFXDeviceGLES2::kCullEnable], 0u);
    for (i32 u = 0; u < mDevice->Caps.MaxTextureUnits; ++u) {
        EXPECT_EQ(mDriver->TextureUnits[u].TextureName, 0u) << u;
        EXPECT_EQ(mDriver->TextureUnits[u].MinFilter, 26u) << u;
        EXPECT_EQ(mDriver->TextureUnits[u].WrapS, 21u) << u;
    }
    GFXTexture* texture = Texture(Image::Uniform(4, 4, {10, 20, 30, 255}));
    ASSERT_TRUE(mDevice->DrawTextureQuad(texture, false));
    ASSERT_TRUE(mDevice->EndEffectPass());
    EXPECT_EQ(mDevice->BoundVertexBuffer, nullptr);
    EXPECT_EQ(mDevice->BoundIndexBuffer, nullptr);
    EXPECT_EQ(mDevice->BoundMaterial, nullptr);
    material->Release();
    EXPECT_EQ(mDriver->BoundVertexProgram[1], 0u);
    EXPECT_EQ(mDriver->BoundFragmentProgram[1], 0u);
    EXPECT_EQ(mDriver->DirectionalLightCount, 0u);
    EXPECT_EQ(mDriver->PointLightCount, 0u);
    EXPECT_EQ(mDevice->EffectPassFlag, 0);
}

TEST_F(EffectFrame, PartialViewportKeepsTexelsAlignedWithTheWholeTarget) {
    // A marker texel at (0.75, 0.5) on a ramp.
    Image source = Image::Make(128, 128, [](u32 x, u32 y) {
        return Rgba{static_cast<u8>(x), static_cast<u8>(y), 0, 255};
    });
    source.At(96, 64)[2] = 255;
    GFXTexture* texture = Texture(source);
    ClearWindow(0x0000FFFF);
    float saved[4];
    Target()->GetViewport(saved);
    const float right[4] = {0.5f, 0.0f, 0.5f, 1.0f};
    Target()->SetViewport(right);
    ASSERT_TRUE(mDevice->BeginEffectPass());
    EXPECT_TRUE(mDevice->DrawTextureQuad(texture, false));
    ASSERT_TRUE(mDevice->EndEffectPass());
    Target()->SetViewport(saved);
    const Image window = Window();
    u32 wrong = 0;
    for (u32 y = 0; y < 128; ++y) {
        for (u32 x = 0; x < 128; ++x) {
            const u8* p = window.At(x, y);
            const u8* s = source.At(x, y);
            wrong += x < 64 ? (p[0] != 0 || p[1] != 0 || p[2] != 255) : (p[0] != s[0] || p[1] != s[1] || p[2] != s[2]);
        }
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(window.At(96, 64)[2], 255);
}

TEST_F(EffectFrame, BlendPresetsFollowTheTable) {
    constexpr u32 kZero = GFXDeviceGLES2::kBlendZero;
    constexpr u32 kOne = GFXDeviceGLES2::kBlendOne;
    constexpr u32 kSrcAlpha = GFXDeviceGLES2::kBlendSourceAlpha;
    constexpr u32 kInvSrcAlpha = GFXDeviceGLES2::kBlendOneMinusSourceAlpha;
    constexpr u32 kSrcColor = GFXDeviceGLES2::kBlendSourceColor;
    constexpr u32 kDstColor = GFXDeviceGLES2::kBlendDestinationColor;
    constexpr u32 kKept = 0xABCD;  // factors not written
    const struct {
        i32 mode;
        float alpha;
        u32 enable, source, destination;
    } cases[] = {
        {0, 1.0f, 0, kKept, kKept},
        {1, 1.0f, 0, kKept, kKept},
        {1, 2.0f, 0, kKept, kKept},
        {0, 0.5f, 1, kSrcAlpha, kZero},
        {1, 0.5f, 1, kSrcAlpha, kInvSrcAlpha},
        {1, kNaN, 1, kSrcAlpha, kInvSrcAlpha},
        {2, 1.0f, 1, kZero, kSrcColor},
        {3, 1.0f, 1, kDstColor, kSrcColor},
        {4, 1.0f, 1, kSrcAlpha, kOne},
        {5, 1.0f, 1, kOne, kSrcAlpha},
        {6, 1.0f, 1, kOne, kOne},
        {7, 0.5f, 7, kKept, kKept},
        {-1, 0.5f, 7, kKept, kKept},
    };
    for (const auto& c : cases) {
        mDriver->PendingState[GFXDeviceGLES2::kBlendEnable] = 7;
        mDriver->PendingState[GFXDeviceGLES2::kBlendSource] = kKept;
        mDriver->PendingState[GFXDeviceGLES2::kBlendDestination] = kKept;
        mDevice->SetEffectBlendMode(c.mode, c.alpha);
        EXPECT_EQ(mDriver->PendingState[GFXDeviceGLES2::kBlendEnable], c.enable) << c.mode << " " << c.alpha;
        EXPECT_EQ(mDriver->PendingState[GFXDeviceGLES2::kBlendSource], c.source) << c.mode << " " << c.alpha;
        EXPECT_EQ(mDriver->PendingState[GFXDeviceGLES2::kBlendDestination], c.destination) << c.mode << " " << c.alpha;
    }

    // On GL: mode 1 at alpha 1 after mode 4 switches blending off and
    // issues no blend function; mode 7 issues nothing.
    mDevice->SetEffectBlendMode(4, 1.0f);
    mDriver->Commit();
    GLRecorder recorder(GLRecorder::kDriver);
    recorder.KeepOnly({"glBlend", "glEnable(GL_BLEND", "glDisable(GL_BLEND"});
    mDevice->SetEffectBlendMode(1, 1.0f);
    mDriver->Commit();
    EXPECT_EQ(recorder.Calls(), std::vector<std::string>{"glDisable(GL_BLEND)"});
    recorder.Clear();
    mDevice->SetEffectBlendMode(7, 0.25f);
    mDriver->Commit();
    EXPECT_TRUE(recorder.Calls().empty());
}

TEST_F(EffectFrame, BeginClearsOnlyTheDevicesTextureUnits) {
    const i32 saved = mDevice->Caps.MaxTextureUnits;
    const i32 savedFragment = mDevice->Caps.MaxFragmentTextureUnits;
    mDevice->Caps.MaxFragmentTextureUnits = 3;
    for (u32 u = 0; u < GFXDeviceGLES2::kTextureUnitCount; ++u) {
        mDriver->TextureUnits[u].TextureName = 100 + u;
    }
    mDevice->Caps.MaxTextureUnits = 3;
    ASSERT_TRUE(mDevice->BeginEffectPass());
    ASSERT_TRUE(mDevice->EndEffectPass());
    for (u32 u = 0; u < GFXDeviceGLES2::kTextureUnitCount; ++u) {
        EXPECT_EQ(mDriver->TextureUnits[u].TextureName, u < 3 ? 0u : 100 + u) << u;
    }
    // More GL units than the driver's records: the eight records, no more.
    mDevice->Caps.MaxTextureUnits = 16;
    mDevice->Caps.MaxFragmentTextureUnits = 16;
    ASSERT_TRUE(mDevice->BeginEffectPass());
    ASSERT_TRUE(mDevice->EndEffectPass());
    for (u32 u = 0; u < GFXDeviceGLES2::kTextureUnitCount; ++u) {
        EXPECT_EQ(mDriver->TextureUnits[u].TextureName, 0u) << u;
    }
    mDevice->Caps.MaxTextureUnits = saved;
    mDevice->Caps.MaxFragmentTextureUnits = savedFragment;
    mDriver->ResetState();
}

// ---- copies and fills ----

TEST_F(EffectFrame, CheckerCopiesByteForByte) {
    const Image checker = Image::Make(4, 4, [](u32 x, u32 y) {
        return (x + y) % 2 == 0 ? Rgba{255, 32, 7, 255} : Rgba{1, 200, 99, 255};
    });
    GFXTexture* texture = Texture(checker);
    Draw([&] { EXPECT_TRUE(mDevice->DrawTextureQuad(texture, false)); });
    const Image window = Window();
    u32 wrong = 0;
    for (u32 y = 0; y < 128; ++y) {
        for (u32 x = 0; x < 128; ++x) {
            const u8* s = checker.At(x / 32, y / 32);
            const u8* p = window.At(x, y);
            wrong += p[0] != s[0] || p[1] != s[1] || p[2] != s[2];
        }
    }
    EXPECT_EQ(wrong, 0u);
    // Point sampling during the draw only.
    EXPECT_EQ(mDriver->TextureUnits[0].MagFilter, 30u);
}

TEST_F(EffectFrame, BlendedCopyUsesTheTexturesAlpha) {
    GFXTexture* texture = Texture(Image::Uniform(4, 4, {255, 255, 255, 64}));
    Draw([&] { EXPECT_TRUE(mDevice->DrawTextureQuad(texture, true)); }, 0x000000FF);
    EXPECT_NEAR(Window().At(50, 50)[0], 64, 1);
    Draw([&] { EXPECT_TRUE(mDevice->DrawTextureQuad(texture, false)); }, 0x000000FF);
    EXPECT_EQ(Window().At(50, 50)[0], 255);
}

TEST_F(EffectFrame, ConstantAlphaAndAlphaToGrey) {
    GFXTexture* texture = Texture(Image::Uniform(4, 4, {200, 100, 0, 51}));
    Draw([&] { EXPECT_TRUE(mDevice->DrawTextureQuadAlpha(texture, 1, 0.5f)); });
    const auto blended = Window().At(10, 10);
    EXPECT_NEAR(blended[0], 100, 1);
    EXPECT_NEAR(blended[1], 50, 1);
    Draw([&] { EXPECT_TRUE(mDevice->DrawAlphaQuad(texture)); });
    const auto grey = Window().At(10, 10);
    EXPECT_EQ(grey[0], 51);
    EXPECT_EQ(grey[1], 51);
    EXPECT_EQ(grey[2], 51);
}

TEST_F(EffectFrame, ColorQuadScalesItsBytes) {
    Draw([&] { EXPECT_TRUE(mDevice->DrawColorQuad(0x336699FF, 0, 1.0f)); });
    const auto p = Window().At(70, 20);
    EXPECT_EQ(p[0], 0x33);
    EXPECT_EQ(p[1], 0x66);
    EXPECT_EQ(p[2], 0x99);

    const struct {
        u32 color;
        float alpha;
        u32 stored;
    } cases[] = {
        {0x80FF4020, 0.5f, 0x407F2010}, {0x80FF4020, 2.0f, 0xFFFF8040}, {0x80FF4020, 0.0f, 0},
        {0x80FF4020, kNaN, 0},          {0x7F7F7F7F, 1.0f, 0x7F7F7F7F},
    };
    ASSERT_TRUE(mDevice->BeginEffectPass());
    for (const auto& c : cases) {
        EXPECT_TRUE(mDevice->DrawColorQuad(c.color, 1, c.alpha));
        EXPECT_EQ(mDriver->PendingState[GFXDeviceGLES2::kEmissiveColor], c.stored)
            << std::hex << c.color << " " << c.alpha;
        EXPECT_EQ(mDriver->PendingState[30], c.stored);
    }
    ASSERT_TRUE(mDevice->EndEffectPass());
}

TEST_F(EffectFrame, TintMaskDarkensMaskedPixelsOnly) {
    ASSERT_EQ(mDevice->ShadowColor, 0x888888FFu);
    GFXTexture* mask = Texture(Image::Make(2, 1, [](u32 x, u32) {
        return x == 0 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255};
    }));
    Draw([&] { EXPECT_TRUE(mDevice->DrawTintMaskQuad(mask)); }, 0xFFFFFFFF);
    const Image window = Window();
    for (u32 c = 0; c < 3; ++c) {
        EXPECT_NEAR(window.At(20, 64)[c], 136, 1);
        EXPECT_EQ(window.At(100, 64)[c], 255);
    }
}

TEST_F(EffectFrame, TextureRectSetsTheScissorOfItsClampedCorners) {
    GFXTexture* texture = Texture(Image::Uniform(4, 4, {255, 0, 0, 255}));
    const u16 savedWidth = mDriver->SurfaceWidth;
    const u16 savedHeight = mDriver->SurfaceHeight;
    mDriver->SurfaceWidth = 1280;
    mDriver->SurfaceHeight = 720;
    const struct {
        float x0, y0, x1, y1;
        u32 scissor[4];
    } cases[] = {
        {-1, -1, 1, 1, {0, 0, 1280, 720}},
        {0, 0, 2, 2, {640, 360, 640, 360}},
        {-5, -0.5f, 0, kNaN, {0, 180, 640, 0}},
    };
    ASSERT_TRUE(mDevice->BeginEffectPass());
    for (const auto& c : cases) {
        EXPECT_TRUE(mDevice->DrawTextureRect(texture, false, c.x0, c.y0, c.x1, c.y1));
        for (u32 i = 0; i < 4; ++i) {
            EXPECT_EQ(mDriver->PendingState[GFXDeviceGLES2::kScissorX + i], c.scissor[i]) << c.x0 << " " << i;
        }
    }
    ASSERT_TRUE(mDevice->EndEffectPass());
    mDriver->SurfaceWidth = savedWidth;
    mDriver->SurfaceHeight = savedHeight;

    // On the window: only the scissored upper-right quarter is added.
    Draw([&] { EXPECT_TRUE(mDevice->DrawTextureRect(texture, true, 0, 0, 1, 1)); }, 0x000080FF);
    const Image window = Window();
    EXPECT_EQ(window.At(100, 100)[0], 255);
    EXPECT_EQ(window.At(100, 100)[2], 128);
    EXPECT_EQ(window.At(20, 100)[0], 0);
    EXPECT_EQ(window.At(100, 20)[0], 0);
}

TEST_F(EffectFrame, TextureOnCallersGeometry) {
    GFXTexture* texture = Texture(Image::Uniform(4, 4, {0, 255, 0, 255}));
    GFXMesh empty;
    ASSERT_TRUE(mDevice->BeginEffectPass());
    GFXVertexBuffer* quad = mDevice->BoundVertexBuffer;
    GLRecorder recorder(GLRecorder::kDriver);
    EXPECT_FALSE(mDevice->DrawTextureOnMesh(texture, &empty));
    EXPECT_FALSE(mDevice->DrawTextureOnMesh(nullptr, &empty));
    EXPECT_TRUE(recorder.Calls().empty());
    EXPECT_EQ(mDevice->BoundIndexBuffer, nullptr);
    EXPECT_EQ(mDevice->BoundVertexBuffer, quad);
    EXPECT_EQ(mDriver->BoundFragmentProgram[1], 0u);
    ASSERT_TRUE(mDevice->EndEffectPass());

    // A lower-left triangle of the unit square (quad format: position,
    // then texture coordinates) drawn as a triangle list.
    GFXVertexBuffer* triangle = nullptr;
    ASSERT_TRUE(GFXVertexBuffer::Create(quad->GetFormatCode(), 0, 0, 3, &triangle));
    ASSERT_TRUE(triangle->Lock(GFXVertexBuffer::kLockWrite, 0, 0));
    const float corners[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    for (u32 i = 0; i < 3; ++i) {
        u8* v = triangle->GetLockPointer() + i * triangle->GetStride();
        const float position[3] = {corners[i][0], corners[i][1], 0.0f};
        std::memcpy(v + triangle->GetLayout().position, position, sizeof(position));
        std::memcpy(v + triangle->GetLayout().texCoord0, corners[i], sizeof(corners[i]));
    }
    triangle->Unlock();
    Draw([&] {
        GFXVertexBuffer* before = mDevice->BoundVertexBuffer;
        EXPECT_TRUE(mDevice->DrawTextureOnVertexBuffer(texture, triangle));
        EXPECT_EQ(mDevice->BoundVertexBuffer, before);
    });
    const Image window = Window();
    EXPECT_EQ(window.At(10, 10)[1], 255);
    EXPECT_EQ(window.At(120, 120)[1], 0);

    // A mesh whose first subset indexes the same corners in reverse: the
    // subset's buffers are bound for the draw only.
    GFXIndexBuffer* indices = nullptr;
    ASSERT_TRUE(GFXIndexBuffer::Create(2, 0, 0, 3, &indices));
    ASSERT_TRUE(indices->Lock(GFXIndexBuffer::kLockWrite, 0, 0, false));
    for (u32 i = 0; i < 3; ++i) {
        indices->SetLockedIndex(i, 2 - i);
    }
    indices->Unlock();
    GFXMesh mesh;
    GFXMeshSubset* subset = mesh.AddSubset();
    ASSERT_NE(subset, nullptr);
    subset->SetVertexBuffer(triangle);
    subset->SetIndexBuffer(indices);
    indices->Release();
    triangle->Release();
    Draw([&] {
        GFXVertexBuffer* before = mDevice->BoundVertexBuffer;
        EXPECT_TRUE(mDevice->DrawTextureOnMesh(texture, &mesh));
        EXPECT_EQ(mDevice->BoundVertexBuffer, before);
        EXPECT_EQ(mDevice->BoundIndexBuffer, nullptr);
    });
    const Image meshWindow = Window();
    EXPECT_EQ(meshWindow.At(10, 10)[1], 255);
    EXPECT_EQ(meshWindow.At(120, 120)[1], 0);
}

TEST_F(EffectFrame, TexelCoordinatesWithoutFullNonPowerOfTwoSupport) {
    // A plain copy stands in for every texel key: the choice is what is
    // checked.
    static const char* const kCopy =
        "precision mediump float;\nuniform sampler2D uFPTexture0;\nvarying vec2 vTexCoord0;\n"
        "void main() { gl_FragColor = texture2D(uFPTexture0, vTexCoord0); }\n";
    for (u64 key : {3, 5, 7, 13, 17, 18, 19, 21, 22, 23, 29, 31, 57, 88, 90, 92, 94, 96, 105, 119, 127}) {
        GFXDevice::SetSpecialProgramText(true, key, kCopy);
    }
    GFXTexture* pot = Texture(Image::Uniform(4, 4, {0, 0, 0, 255}));
    GFXTexture* npot = Texture(Image::Uniform(6, 4, {0, 0, 0, 255}));
    const u8 savedCap = mDevice->Caps.NonPowerOfTwo;
    mDevice->Caps.NonPowerOfTwo = 0;
    const struct {
        const char* what;
        std::function<bool()> pass;
        u64 key;
    } cases[] = {
        {"copy pot", [&] { return mDevice->DrawTextureQuad(pot, false); }, 93},
        {"copy npot", [&] { return mDevice->DrawTextureQuad(npot, false); }, 94},
        {"alpha", [&] { return mDevice->DrawTextureQuadAlpha(npot, 0, 1.0f); }, 13},
        {"grey", [&] { return mDevice->DrawAlphaQuad(npot); }, 88},
        {"mask", [&] { return mDevice->DrawTintMaskQuad(npot); }, 90},
        {"blur", [&] { return mDevice->DrawBlurPassH(npot, 0, 1.0f, 1.0f); }, 7},
        {"depth blur", [&] { return mDevice->DrawDepthAwareBlurPassV(npot, 0, 1.0f, 1.0f, pot, 1, 1); }, 92},
        {"bright", [&] { return mDevice->DrawBloomExtractPass(npot, pot, 1, 0, 1); }, 127},
        {"add a", [&] { return mDevice->DrawAddTexturesPass(npot, 0, 1, pot, 1); }, 17},
        {"add b", [&] { return mDevice->DrawAddTexturesPass(pot, 0, 1, npot, 1); }, 18},
        {"add both", [&] { return mDevice->DrawAddTexturesPass(npot, 0, 1, npot, 1); }, 19},
        {"contrast", [&] { return mDevice->DrawContrastPass(npot, 0, 1); }, 5},
        {"gamma", [&] { return mDevice->DrawGammaPass(npot, 2); }, 96},
        {"desaturate", [&] { return mDevice->DrawTintedDesaturatePass(npot, 1, 1, 1, 1); }, 105},
        {"luminance", [&] { return mDevice->DrawTintedLuminancePass(npot, 0, 1, 1, 1, 1); }, 3},
        {"wave", [&] { return mDevice->DrawWaveDistortionPass(npot, 0, 1, 0, 0, 1); }, 29},
        {"map", [&] { return mDevice->DrawMapDistortionPass(npot, 0, 1, 0, pot, 0, 0, 1, 1, 1, 1); }, 31},
        {"pack", [&] { return mDevice->DrawDepthPackPass(npot, 1, 100); }, 119},
        {"outline", [&] { return mDevice->DrawDepthOutlinePass(0xFFFFFFFF, 0, 1, 0, 1, 0, 0, npot, 1, 100); }, 57},
        {"dof blurred", [&] { return mDevice->DrawDepthOfFieldPass(npot, 0, 1, pot, 1, 100, 0, 1); }, 21},
        {"dof depth", [&] { return mDevice->DrawDepthOfFieldPass(pot, 0, 1, npot, 1, 100, 0, 1); }, 22},
        {"dof both", [&] { return mDevice->DrawDepthOfFieldPass(npot, 0, 1, npot, 1, 100, 0, 1); }, 23},
    };
    ASSERT_TRUE(mDevice->BeginEffectPass());
    for (const auto& c : cases) {
        EXPECT_TRUE(c.pass()) << c.what;
        EXPECT_EQ(mDriver->BoundFragmentProgram[1], c.key) << c.what;
    }
    // Texel mode scales the quad's coordinates by the texture's size.
    GLRecorder recorder(GLRecorder::kDriver);
    ASSERT_TRUE(mDevice->DrawTextureQuad(npot, false));
    const i32 scale = mDriver->VertexUniformLocations[GFXDeviceGLES2::kVPCustom0 + 1];
    ASSERT_TRUE(mDevice->EndEffectPass());
    mDevice->Caps.NonPowerOfTwo = savedCap;
    ASSERT_GE(scale, 0);
    EXPECT_EQ(recorder.uniforms[scale], (std::vector<float>{6.0f, 4.0f, 1.0f, 1.0f}));
}

}  // namespace
