// Layer binders (clips at the device time, the lightmap, render-target
// layers), modifier oscillators, eye-linear planes and the fixed-function
// emulation of the fragment stage (forced capabilities).

#include <gtest/gtest.h>

#include <cmath>

#include "../GFXDriverFixture.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXTextureClip.h"
#include "support/LogRecorder.h"

namespace {

// Fixture for the layer binders on a fake driver: capabilities are forced by hand, a material is
// bound, and four small textures stand ready. The binders write their choice into the driver
// record's texture units, so tests read it there, by name, wrap, filter or matrix, without drawing
// anything.
class LayerBindersTest : public DriverFixture {
protected:
    void SetUp() override {
        DriverFixture::SetUp();
        GFXDevice* device = Device();
        device->Caps.MaxTextureUnits = 8;
        device->Caps.MaxTextureSize = 1024;
        device->Caps.Mipmaps = 1;
        // Gives every test texture units in their reset state, so values left by an earlier binder
        // cannot pass for new ones.
        mDriver.ResetState();
        ASSERT_TRUE(GFXMaterial::Create(&mMaterial));
        device->SetBoundMaterial(mMaterial);
        for (GFXTexture*& t : mTextures) {
            t = static_cast<GFXTexture*>(
                Kernel::GetInstance()->GetResourceFactory()->CreateTemporaryResource(GFXTexture::kType));
            ASSERT_NE(t, nullptr);
            // No texels are supplied; the tests only tell the textures apart by their device
            // handles.
            ASSERT_TRUE(t->CreateRGB(4, 4, 1, 0, 0, 0, nullptr, 1, 1));
        }
    }
    void TearDown() override {
        GFXDevice* device = Device();
        // The device drops the material, the streams and the overrides before the objects behind
        // them are released.
        device->SetBoundMaterial(nullptr);
        device->SetDrawStreams(nullptr, nullptr, nullptr, nullptr);
        device->ResetInstanceOverrides();
        mMaterial->Release();
        for (GFXTexture* t : mTextures) {
            t->Release();
        }
        DriverFixture::TearDown();
    }
    // The texture the record holds for a unit; comparing it with GetDeviceHandle tells which
    // texture a binder chose.
    u32 Name(u32 unit) const { return mDriver.TextureUnits[unit].TextureName; }

    GFXMaterial* mMaterial = nullptr;
    GFXTexture* mTextures[4] = {};
};

TEST_F(LayerBindersTest, TextureClipLayersBindTheFrameAtTheDeviceTime) {
    GFXDevice* device = Device();
    auto* clip = static_cast<GFXTextureClip*>(
        Kernel::GetInstance()->GetResourceFactory()->CreateTemporaryResource(GFXTextureClip::kResourceType));
    ASSERT_NE(clip, nullptr);
    // Frames are added in array order, so a frame number is also an index into mTextures.
    for (GFXTexture* t : mTextures) {
        ASSERT_TRUE(clip->AddFrame(t));
    }
    // Four frames over 4 seconds give each one second. Time 2.5 falls in frame 2, and 5.0 wraps
    // round to 1.0, which is frame 1.
    clip->SetDuration(4.0f);
    struct Case {
        float time;
        u32 frame;
    };
    const Case cases[] = {{0.5f, 0}, {2.5f, 2}, {3.9f, 3}, {5.0f, 1}};
    // The material's layer, then the same clip as a device override of the
    // second layer.
    mMaterial->SetEffectMap0TextureClip(clip);
    device->SetLayerTexture(1, clip, GFXMaterial::kKindTextureClip);
    for (const Case& c : cases) {
        device->DeviceTime = c.time;
        ASSERT_TRUE(device->BindBaseLayer(0));
        ASSERT_TRUE(device->BindSecondLayer(1));
        EXPECT_EQ(Name(0), mTextures[c.frame]->GetDeviceHandle()) << c.time;
        EXPECT_EQ(Name(1), mTextures[c.frame]->GetDeviceHandle()) << c.time;
    }
    // The override and the material's layer are emptied before the test gives up its own reference
    // to the clip.
    device->SetLayerTexture(1, nullptr, 0);
    mMaterial->SetEffectMap0TextureClip(nullptr);
    clip->Release();
}

TEST_F(LayerBindersTest, EmptyLayersTakeTheDefaultAndRenderTargetLayersClamp) {
    GFXDevice* device = Device();
    // The material has no texture on this layer, so the device's white texture is bound, and the
    // bind still succeeds.
    ASSERT_TRUE(device->BindBaseLayer(2));
    ASSERT_NE(device->WhiteTexture, nullptr);
    EXPECT_EQ(Name(2), device->WhiteTexture->GetDeviceHandle());
    EXPECT_EQ(mDriver.TextureUnits[2].WrapS, 19u);
    mMaterial->SetEffectMap0FrameBuffer(true);
    // Checked first, so that the clamping below can only come from the render-target layer and not
    // from the material.
    ASSERT_EQ(mMaterial->GetTextureAddressMode(), 0);
    ASSERT_TRUE(device->BindBaseLayer(2));
    EXPECT_EQ(mDriver.TextureUnits[2].WrapS, 21u) << "addressing 0 on the render target clamps";
    EXPECT_EQ(mDriver.TextureUnits[2].WrapT, 21u);
    // Coordinates go to the viewport's place within the target.
    mDriver.SurfaceWidth = 200;
    // The viewport of 100 x 50 at (50, 0) within a target of 200 x 100 gives scales 100 / 200 and
    // 50 / 100, both 0.5, and offsets 50 / 200 = 0.25 and 0.
    mDriver.SurfaceHeight = 100;
    device->ViewportX = 50;
    device->ViewportY = 0;
    device->ViewportWidth = 100;
    device->ViewportHeight = 50;
    ASSERT_TRUE(device->BindBaseLayer(2));
    const Matrix44& m = mDriver.TextureUnits[2].TexModMatrix;
    // Entries 28 and up tell, unit by unit, whether a texture matrix is in use: 28 for unit 0, 29
    // for unit 1, 30 for unit 2.
    EXPECT_EQ(device->VertexDescriptor.d[30], 1);
    EXPECT_FLOAT_EQ(m.m[0], 0.5f);
    EXPECT_FLOAT_EQ(m.m[5], 0.5f);
    EXPECT_FLOAT_EQ(m.m[12], 0.25f);
    EXPECT_FLOAT_EQ(m.m[13], 0.0f);
    mMaterial->SetEffectMap0FrameBuffer(false);
    // Units run from 0 to 7 with the limit of 8 set in SetUp, so 8 is the first one refused.
    EXPECT_FALSE(device->BindBaseLayer(8)) << "past the units";
}

TEST_F(LayerBindersTest, LightmapBindsClampedWithItsFilters) {
    GFXDevice* device = Device();
    EXPECT_FALSE(device->BindLightmapLayer(0)) << "no lightmap bound";
    // The lightmap is the last of the four streams. Until it is set the binder returns false, as
    // checked above.
    device->SetDrawStreams(nullptr, nullptr, nullptr, mTextures[1]);
    struct Case {
        u8 nearest;
        u32 min, mag;
    };
    // The flag changes both filters together, while clamping (code 21) stays the same in both
    // rounds.
    for (const Case& c : {Case{0, 26, 30}, Case{1, 23, 29}}) {
        device->NearestLightmaps = c.nearest;
        ASSERT_TRUE(device->BindLightmapLayer(0));
        const TextureUnitState& unit = mDriver.TextureUnits[0];
        EXPECT_EQ(unit.TextureName, mTextures[1]->GetDeviceHandle());
        EXPECT_EQ(unit.WrapS, 21u);
        EXPECT_EQ(unit.WrapT, 21u);
        EXPECT_EQ(unit.MinFilter, c.min);
        EXPECT_EQ(unit.MagFilter, c.mag);
        EXPECT_EQ(device->VertexDescriptor.d[28], 0) << "identity transform";
    }
    device->NearestLightmaps = 0;
}

TEST_F(LayerBindersTest, ModifierOscillatorsMoveTheTextureMatrix) {
    GFXDevice* device = Device();
    // Each bit of animated switches one oscillator on. The two bases are set once for all cases
    // and count only when their bit is set.
    TextureCoordinateModifier block;
    block.uOffset.wave.base = 0.25f;
    block.vScale.wave.base = 3.0f;
    // Offset u and v, scale u and v, then rotation. The u scale of 2 has no active oscillator, so
    // element 0 stays 2 in every case.
    const GFXTexCoordModifier layer = {0.5f, 0.0f, 2.0f, 1.0f, 0.0f};
    struct Case {
        u8 animated;
        float offsetU, scaleV;
    };
    const Case cases[] = {
        {0x0, 0.5f, 1.0f},   // oscillators off: the layer transform alone
        {0x1, 0.75f, 1.0f},  // u offset adds
        {0x8, 0.5f, 3.0f},   // v scale multiplies
        {0x9, 0.75f, 3.0f},
    };
    // For 0x9 both bits are on: the offset is 0.5 + 0.25 = 0.75 and the v scale 1 * 3 = 3.
    for (const Case& c : cases) {
        block.animated = c.animated;
        ASSERT_TRUE(device->SetupLayerTexCoords(&block, layer, 0.0f, 0.0f, 1));
        const Matrix44& m = mDriver.TextureUnits[1].TexModMatrix;
        EXPECT_EQ(device->VertexDescriptor.d[29], 1);
        EXPECT_FLOAT_EQ(m.m[12], c.offsetU) << int(c.animated);
        EXPECT_FLOAT_EQ(m.m[0], 2.0f) << int(c.animated);
        EXPECT_FLOAT_EQ(m.m[5], c.scaleV) << int(c.animated);
    }
    // An animated block keeps its matrix even where the values are neutral.
    TextureCoordinateModifier still;
    still.animated = 0x1;
    ASSERT_TRUE(device->SetupLayerTexCoords(&still, {0.0f, 0.0f, 1.0f, 1.0f, 0.0f}, 0.0f, 0.0f, 1));
    EXPECT_EQ(device->VertexDescriptor.d[29], 1);
    // With no oscillator on and a neutral layer there is nothing to apply, so the matrix flag
    // drops back to 0.
    still.animated = 0;
    ASSERT_TRUE(device->SetupLayerTexCoords(&still, {0.0f, 0.0f, 1.0f, 1.0f, 0.0f}, 0.0f, 0.0f, 1));
    EXPECT_EQ(device->VertexDescriptor.d[29], 0);
}

TEST_F(LayerBindersTest, EyeLinearPlanesProjectOntoTheScreen) {
    GFXDevice* device = Device();
    Matrix44::SetPerspective(device->ProjectionMatrix, 1.2f, 0.9f, 1.0f, 100.0f, false);
    // Scale and offset differ between u and v, so swapped axes would show in the result.
    device->ProjectiveScale[0] = 0.5f;
    device->ProjectiveScale[1] = 2.0f;
    device->ProjectiveOffset[0] = 0.125f;
    device->ProjectiveOffset[1] = -0.25f;
    ASSERT_TRUE(device->SetupTexCoords(5, {0.0f, 0.0f, 1.0f, 1.0f, 0.0f}, 0.0f, 0.0f, 0));
    EXPECT_EQ(device->VertexDescriptor.d[20], 3);
    EXPECT_EQ(mDriver.TextureUnits[0].TexGenMode, 36u);
    const Matrix44& planes = mDriver.TextureUnits[0].TexGenMatrix;
    // Two points at different depths and on different sides of the axis, so a projection missing
    // its divide by depth cannot match both.
    for (const Vector3 eye : {Vector3{1.0f, -2.0f, -10.0f}, Vector3{-0.5f, 0.25f, -3.0f}}) {
        const float e[4] = {eye.x, eye.y, eye.z, 1.0f};
        float plane[4];
        // As in eye-linear texture generation, each coordinate is one row of the plane matrix
        // times the eye position.
        for (u32 r = 0; r < 4; ++r) {
            plane[r] = 0.0f;
            for (u32 i = 0; i < 4; ++i) {
                plane[r] += planes.m[4 * r + i] * e[i];
            }
        }
        Vector3 ndc;
        Matrix44::TransformCoord(ndc, device->ProjectionMatrix, eye);
        // The fourth coordinate is the divisor. Screen position goes from -1..1 to 0..1, then
        // takes the scale and offset: the centre of the screen gives 0.5 * 0.5 + 0.125 = 0.375 in
        // u and 0.5 * 2 - 0.25 = 0.75 in v.
        EXPECT_NEAR(plane[0] / plane[3], (ndc.x * 0.5f + 0.5f) * 0.5f + 0.125f, 1e-5f);
        EXPECT_NEAR(plane[1] / plane[3], (ndc.y * 0.5f + 0.5f) * 2.0f - 0.25f, 1e-5f);
    }
}

// [SECTION] Fixed-function emulation

TEST_F(LayerBindersTest, FixedFunctionBindsByCombineModeAndWarnsAboveTen) {
    GFXDevice* device = Device();
    // Sends the fragment stage through the emulation, which the cases below drive directly.
    device->FragmentProgramsEnabled = 0;
    mMaterial->SetEffectMap0Texture(mTextures[0]);
    mMaterial->SetEffectMap1Texture(mTextures[1]);
    struct Case {
        u8 mode;
        u8 multitexture;
        u32 units;
        u32 names[3];  // texture index by unit; 9 none, 8 the default
    };
    // Mode 1 uses the base alone and mode 2 both layers, provided there are combiners and at least
    // two units. Modes 0 and 11 bind nothing, but only 11 counts as unsupported and logs a
    // warning.
    const Case cases[] = {
        {1, 1, 8, {0, 9, 9}},
        {2, 1, 8, {0, 1, 9}},
        {2, 1, 1, {0, 9, 9}},  // two layers on one unit: the base alone
        {0, 1, 8, {9, 9, 9}},
        {11, 1, 8, {9, 9, 9}},
        {2, 0, 8, {0, 9, 9}},  // no combiners: the base on unit 0
        {0, 0, 8, {9, 9, 9}},
    };
    for (const Case& c : cases) {
        // A new recorder for each case, so the warning count below belongs to that case alone.
        LogRecorder log;
        device->Caps.Multitexture = c.multitexture;
        device->Caps.MaxTextureUnits = static_cast<i32>(c.units);
        for (u32 u = 0; u < 3; ++u) {
            // A stale name no texture has been given: a unit the stage forgets to write would keep
            // 777 and fail, where an untouched 0 would pass unnoticed.
            mDriver.TextureUnits[u].TextureName = 777;
        }
        device->FragmentDescriptor = {};
        device->FragmentDescriptor.e[5] = c.mode;
        device->PassOpacity = 0.5f;
        ASSERT_TRUE(device->SetupFixedFunctionStage());
        // Units past the case's limit are not looked at, so the one-unit case checks unit 0 only.
        for (u32 u = 0; u < c.units && u < 3; ++u) {
            const u32 want = c.names[u] == 9 ? 0u : mTextures[c.names[u]]->GetDeviceHandle();
            EXPECT_EQ(Name(u), want) << int(c.mode) << " " << u;
        }
        EXPECT_EQ(log.Count("FFP : Material texture combinaison not currently supported"), c.mode == 11 ? 1 : 0);
        // 0.5 * 255 is 127.5, and the fraction is cut off, not rounded up.
        EXPECT_EQ(mDriver.PendingState[37], 127u) << "opacity byte";
    }
    device->Caps.MaxTextureUnits = 8;
    // The material gives up its layers here, before TearDown releases the textures.
    mMaterial->SetEffectMap0Texture(nullptr);
    mMaterial->SetEffectMap1Texture(nullptr);
}

TEST_F(LayerBindersTest, FragmentStageTakesTheEmulationWithoutFragmentPrograms) {
    GFXDevice* device = Device();
    GFXVertexBuffer* vertices = nullptr;
    ASSERT_TRUE(GFXVertexBuffer::Create(5, 0, 0, 3, &vertices));
    device->SetBoundVertexBuffer(vertices);
    // The test drops its own reference at once; from here the device's binding keeps the buffer
    // alive until it is unbound at the end.
    vertices->Release();
    device->FragmentProgramsEnabled = 0;
    device->Caps.Multitexture = 1;
    mMaterial->SetEffectMap0Texture(mTextures[2]);
    // The order a draw needs: render state first, then the vertex stage, then the fragment stage.
    ASSERT_TRUE(device->CommitRenderState());
    ASSERT_TRUE(device->PrepareVertexStage());
    ASSERT_TRUE(device->PrepareFragmentStage());
    // The base texture reaches unit 0 through the normal stage entry, which shows that
    // PrepareFragmentStage itself chose the emulation.
    EXPECT_EQ(Name(0), mTextures[2]->GetDeviceHandle());
    EXPECT_EQ(mDriver.BoundFragmentProgram[0], 0u) << "no fragment program";
    mMaterial->SetEffectMap0Texture(nullptr);
    device->SetBoundVertexBuffer(nullptr);
}

}  // namespace
