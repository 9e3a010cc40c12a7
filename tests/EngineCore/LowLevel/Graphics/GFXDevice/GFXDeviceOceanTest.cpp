// The ocean draw on the GL recorder's fake: texture units, program keys,
// the screen projections and the constants with their fallbacks.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../GFXDriverFixture.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

namespace {

// Checks the ocean draw through the state and constants it leaves in a recorded GL driver. SetUp
// fills one ocean description with distinct plain numbers, and a test changes the few fields it is
// about and calls DrawOnce. That helper drops the linked programs and the recorded uniforms first,
// so the program pair and constants read afterwards come from that draw alone. The texture units
// are then read from the driver, the constants by uniform name. Fields set on the description or
// the device last until the test changes them again, so later checks within a test build on
// earlier ones.
class OceanDraw : public DriverFixture {
protected:
    // The base set-up must come first, since the device and driver are used right after it.
    void SetUp() override {
        DriverFixture::SetUp();
        mTarget.driver = &mDriver;
        mDriver.SurfaceWidth = 320;
        mDriver.SurfaceHeight = 240;
        GFXDevice* d = Device();
        d->CurrentRenderTarget = &mTarget;
        d->Caps.MaxTextureUnits = 8;
        d->Caps.MaxTextureSize = 4096;
        d->Caps.MaxAnisotropy = 32;
        d->Caps.NonPowerOfTwo = 1;
        d->Caps.Mipmaps = 1;
        d->VertexProgramsEnabled = 1;
        d->FragmentProgramsEnabled = 1;
        // The flag picks the stage: false for vertex programs, true for fragment programs. The
        // text itself doesn't matter to these tests, it only has to be there for the key to be
        // usable.
        for (u64 key : {3, 4}) {
            GFXDevice::SetSpecialProgramText(false, key, "any");
        }
        for (u64 key : {58, 59, 86}) {
            GFXDevice::SetSpecialProgramText(true, key, "any");
        }
        // Three vertices, which is where the count in the expected glDrawArrays call comes from.
        ASSERT_TRUE(GFXVertexBuffer::Create(5, 0, 0, 3, &mGeometry));
        d->SetBoundVertexBuffer(mGeometry);
        // Starts from empty values, so no texture is set and refraction is off unless a test asks
        // for them.
        ocean = {};
        ocean.depthFadeDistance = 4.0f;
        ocean.nearDistance = 1.0f;
        // With the near distance of 1 this makes a range of 100, which gives the depth constants
        // simple fractions.
        ocean.farDistance = 101.0f;
        ocean.surfaceColor = 0x336699CCu;
        ocean.refractionColor = 0x102030FFu;
        ocean.refractionValue = 2.0f;
        ocean.scrollA[0] = 0.25f;
        ocean.scrollA[1] = 0.5f;
        ocean.scrollB[0] = 1.0f;
        ocean.scrollB[1] = -2.0f;
        ocean.valueE = 1.0f;
        ocean.valueF = 2.0f;
        ocean.valueG = 3.0f;
        ocean.valueH = 4.0f;
        ocean.valueI = 5.0f;
        ocean.valueJ = 6.0f;
        ocean.valueK = 7.0f;
        ocean.waveScale = 4.0f;
    }
    // Textures and geometry are released while the device still exists, and the base tear-down
    // comes last.
    void TearDown() override {
        for (GFXTexture* t : mTextures) {
            t->Release();
        }
        mGeometry->Release();
        Device()->CurrentRenderTarget = nullptr;
        mTarget.driver = nullptr;
        Device()->ReleaseShaderPrograms();
        GFXDevice::ClearSpecialProgramTexts();
        DriverFixture::TearDown();
    }
    // mipCount 0: the whole chain.
    GFXTexture* Texture(u16 size, u8 mipCount = 1) {
        GFXTexture* t =
            static_cast<GFXTexture*>(ResourceFactory::GetInstance()->CreateTemporaryResource(GFXTexture::kType));
        // Eight bytes a texel leave room for a four-byte level and all the smaller ones: an 8 x 8
        // chain has 64 + 16 + 4 + 1 = 85 texels, or 340 bytes, and gets 512.
        std::vector<u8> texels(static_cast<size_t>(size) * size * 8, 0xFF);
        EXPECT_TRUE(t->CreateRGBA(size, size, 1, 0, 0, 0, texels.data(), 3, mipCount));
        mTextures.push_back(t);
        return t;
    }
    // Draws once; answers the pair linked for it.
    std::pair<u64, u64> DrawOnce() {
        // Programs linked by an earlier draw would stay in the list and make the count differ from
        // 1. Releasing them comes before the recorder is cleared, so its calls aren't taken for
        // those of the draw.
        Device()->ReleaseShaderPrograms();
        mRecorder.Clear();
        mRecorder.uniforms.clear();
        EXPECT_TRUE(Device()->DrawOcean(ocean));
        const auto& linked = Device()->SpecialLinkedPrograms;
        // {0, 0} stands for no single linked pair, which is what a draw without usable programs
        // gives.
        if (linked.GetCount() != 1) {
            return {0, 0};
        }
        const GFXProgramPairKey& k = linked.GetKeyAt(0);
        // Each 64-bit key is stored as two 32-bit words, the low one first: words 0 and 1 hold the
        // vertex key, 2 and 3 the fragment key.
        return {static_cast<u64>(k.Words[1]) << 32 | k.Words[0], static_cast<u64>(k.Words[3]) << 32 | k.Words[2]};
    }
    std::vector<float> Uniform(const std::string& name) {
        // An unknown name answers an empty list without adding an entry for it.
        if (mRecorder.uniformLocations.count(name) == 0) {
            return {};
        }
        return mRecorder.uniforms[mRecorder.uniformLocations[name]];
    }

    GFXRenderTarget mTarget;
    GFXVertexBuffer* mGeometry = nullptr;
    std::vector<GFXTexture*> mTextures;
    GFXDevice::OceanDraw ocean;
};

// The units are fixed by role: reflection, refraction, detail A, detail B and depth on 0 to 4.
TEST_F(OceanDraw, TextureUnitsWrapsFiltersAndAnisotropy) {
    ocean.reflectionTexture = Texture(64);
    ocean.refractionTexture = Texture(48);  // not a power of two
    ocean.detailTextureA = Texture(8, 0);
    // Same size as detail A but with a single level, so the two differ only in their mip chain,
    // and with it in the minifying filter expected below.
    ocean.detailTextureB = Texture(8, 1);
    ocean.depthTexture = Texture(16);
    DrawOnce();
    struct Unit {
        u32 wrap, min, mag, anisotropy;
    };
    // The device allows an anisotropy of 32, yet the most asked for is 16. Detail B and depth stay
    // at 1.
    const Unit expected[5] = {{20, 26, 30, 16}, {21, 26, 30, 16}, {19, 28, 30, 16}, {19, 26, 30, 1}, {21, 23, 29, 1}};
    const GFXTexture* textures[5] = {ocean.reflectionTexture, ocean.refractionTexture, ocean.detailTextureA,
                                     ocean.detailTextureB, ocean.depthTexture};
    for (u32 i = 0; i < 5; ++i) {
        const TextureUnitState& u = mDriver.TextureUnits[i];
        EXPECT_EQ(u.TextureName, textures[i]->GetDeviceHandle()) << i;
        EXPECT_EQ(u.WrapS, expected[i].wrap) << i;
        EXPECT_EQ(u.WrapT, expected[i].wrap) << i;
        EXPECT_EQ(u.MinFilter, expected[i].min) << i;
        EXPECT_EQ(u.MagFilter, expected[i].mag) << i;
        EXPECT_EQ(u.MaxAnisotropy, expected[i].anisotropy) << i;
    }
    // Only the first two units are projected from the screen, so these two are checked for
    // generated coordinates.
    EXPECT_EQ(mDriver.TextureUnits[0].TexGenMode, 36u);
    EXPECT_EQ(mDriver.TextureUnits[1].TexGenMode, 36u);

    // A power-of-two refraction texture mirrors; a missing one clamps and
    // binds name 0 with the non-power-of-two flag.
    ocean.refractionTexture = Texture(32);
    Device()->Caps.MaxAnisotropy = 4;
    DrawOnce();
    EXPECT_EQ(mDriver.TextureUnits[1].WrapS, 20u);
    // The device's limit now lies under 16 and wins.
    EXPECT_EQ(mDriver.TextureUnits[1].MaxAnisotropy, 4u);
    ocean.refractionTexture = nullptr;
    ocean.detailTextureA = nullptr;
    DrawOnce();
    EXPECT_EQ(mDriver.TextureUnits[1].WrapS, 21u);
    EXPECT_EQ(mDriver.TextureUnits[1].TextureName, 0u);
    EXPECT_EQ(mDriver.TextureUnits[1].TextureFlags, GFXTexture::kStateNotPowerOfTwo);
    // Without a texture, detail A gets the filter that a texture with a single level has.
    EXPECT_EQ(mDriver.TextureUnits[2].MinFilter, 26u);
}

// A depth texture selects vertex program 4 and turns blending on; without one it is program 3 and
// blending off. With depth, refraction then chooses between fragment programs 86 and 59.
TEST_F(OceanDraw, ProgramKeysAndBlending) {
    struct Case {
        bool depth;
        bool refraction;
        u64 vertex, fragment;
        const char* blend;
    };
    const Case cases[] = {{true, true, 4, 86, "glEnable(GL_BLEND)"},
                          {true, false, 4, 59, "glEnable(GL_BLEND)"},
                          {false, true, 3, 58, "glDisable(GL_BLEND)"}};
    GFXTexture* depth = Texture(16);
    for (const Case& c : cases) {
        ocean.depthTexture = c.depth ? depth : nullptr;
        ocean.refraction = c.refraction;
        EXPECT_EQ(DrawOnce(), std::make_pair(c.vertex, c.fragment)) << c.vertex << "/" << c.fragment;
        // Takes the enabling calls if there are any, else the disabling ones. Comparing the whole
        // list also shows that the call was made exactly once.
        const std::vector<std::string> blend = mRecorder.CallsStartingWith("glEnable(GL_BLEND)").empty()
                                                   ? mRecorder.CallsStartingWith("glDisable(GL_BLEND)")
                                                   : mRecorder.CallsStartingWith("glEnable(GL_BLEND)");
        EXPECT_EQ(blend, std::vector<std::string>{c.blend});
        EXPECT_EQ(mRecorder.CallsStartingWith("glDrawArrays"),
                  std::vector<std::string>{"glDrawArrays(GL_TRIANGLES, 0, 3)"});
    }
    // Without programs the geometry goes to the generic path: nothing is
    // linked and unit 0 takes the modulating environment.
    GFXDevice::SetSpecialProgramText(true, 58, nullptr);
    // No depth texture leads to fragment program 58, the one whose text has just been removed.
    ocean.depthTexture = nullptr;
    EXPECT_EQ(DrawOnce(), std::make_pair(u64{0}, u64{0}));
    EXPECT_EQ(
        (std::vector<u32>(mDriver.TextureUnits[0].EnvironmentCodes, mDriver.TextureUnits[0].EnvironmentCodes + 6)),
        (std::vector<u32>{3, 9, 6, 6, 4, 6}));
}

// p (row vector, w 1) through the rows of a 4 x 4 given as 16 floats.
std::vector<double> Through(const std::vector<double>& p, const float* m) {
    std::vector<double> out(4, 0.0);
    for (u32 c = 0; c < 4; ++c) {
        for (u32 r = 0; r < 4; ++r) {
            // Element 4 * r + c is row r, column c, so a translation sits in elements 12 to 14 and
            // takes effect through p's w of 1.
            out[c] += p[r] * m[4 * r + c];
        }
    }
    return out;
}

// The expected values are computed in double precision from the matrices, step by step, rather
// than from a combined matrix as a shader would use.
TEST_F(OceanDraw, ScreenProjectionsMatchAnIndependentComputation) {
    GFXDevice* d = Device();
    Matrix44::SetPerspective(d->ProjectionMatrix, 1.2f, 0.9f, 1.0f, 100.0f, false);
    Matrix44::SetLookAt(d->ViewMatrix, {3.0f, 5.0f, -8.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    d->WorldMatrix = Matrix44::Identity();
    d->WorldMatrix.m[12] = 2.0f;
    d->WorldMatrix.m[13] = -1.0f;
    d->WorldMatrix.m[14] = 0.5f;
    // A region that is off centre and not square, so that swapped axes or a forgotten origin show
    // up.
    d->SetRenderRegion(0.25f, 0.125f, 0.5f, 0.75f);
    ocean.depthTexture = Texture(16);
    DrawOnce();

    // Read back from the device, so the test uses the region in the form the draw sees it.
    const float origin[2] = {d->RenderRegionOrigin[0], d->RenderRegionOrigin[1]};
    const float size[2] = {d->RenderRegionSize[0], d->RenderRegionSize[1]};
    const std::vector<std::vector<double>> points = {{0, 0, 0, 1}, {1, 0, 2, 1}, {-3, 0.5, 4, 1}};
    for (const std::vector<double>& p : points) {
        // World, then view, then projection, in that order, because the point is a row vector on
        // the left.
        const std::vector<double> clip =
            Through(Through(Through(p, d->WorldMatrix.m), d->ViewMatrix.m), d->ProjectionMatrix.m);
        for (u32 unit = 0; unit < 2; ++unit) {
            // The reflection on unit 0 is upside down against the screen, so its y is negated;
            // refraction on unit 1 keeps it.
            const double flip = unit == 0 ? -0.5 : 0.5;
            // Maps -1..1 to 0..1 and then into the region, all multiplied by w, as the division
            // comes later. With size 0.5 and origin 0.25, a point at x = 0 and w = 2 gives (0 + 1)
            // * 0.5 + 0.5 = 1, which is 0.5 after dividing.
            const double x = (0.5 * clip[0] + 0.5 * clip[3]) * size[0] + origin[0] * clip[3];
            const double y = (flip * clip[1] + 0.5 * clip[3]) * size[1] + origin[1] * clip[3];
            const double expected[4] = {x, y, clip[2], clip[3]};
            for (u32 row = 0; row < 4; ++row) {
                const std::string name = "uVPTexGen" + std::to_string(unit) + "Row" + std::to_string(row);
                const std::vector<float> r = Uniform(name);
                ASSERT_EQ(r.size(), 4u) << name;
                const double seen = r[0] * p[0] + r[1] * p[1] + r[2] * p[2] + r[3] * p[3];
                // The tolerance grows with the value: 1e-5 near 0, about 1e-3 near 100, as the
                // uniforms are single precision.
                EXPECT_NEAR(seen, expected[row], 1e-5 * (1.0 + std::fabs(expected[row]))) << name;
            }
        }
    }
}

TEST_F(OceanDraw, ConstantsAndTheirFallbacks) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Wave {
        float scale;
        float w;
    };
    // Zero, tiny, negative, very large and non-finite scales all end at 0.001, so the constant
    // stays finite and above 0.
    for (const Wave& c : {Wave{4.0f, 0.5f}, Wave{0.0f, 0.001f}, Wave{1e-7f, 0.001f}, Wave{4000.0f, 0.001f},
                          Wave{-4.0f, 0.001f}, Wave{nan, 0.001f}, Wave{inf, 0.001f}}) {
        ocean.waveScale = c.scale;
        DrawOnce();
        ASSERT_EQ(Uniform("uVPCustom0").size(), 4u);
        EXPECT_EQ(Uniform("uVPCustom0")[3], c.w) << c.scale;
    }
    struct Fade {
        float distance;
        float inverse;
    };
    // The inverse of 4 is 0.25. Infinity would give an inverse of 0, but it takes the 9999 of the
    // other unusable distances.
    for (const Fade& c :
         {Fade{4.0f, 0.25f}, Fade{0.0f, 9999.0f}, Fade{-1.0f, 9999.0f}, Fade{nan, 9999.0f}, Fade{inf, 9999.0f}}) {
        ocean.depthFadeDistance = c.distance;
        DrawOnce();
        ASSERT_EQ(Uniform("uFPCustom4").size(), 4u);
        EXPECT_EQ(Uniform("uFPCustom4")[3], c.inverse) << c.distance;
    }

    // The world translation over its last element; 0 there gives none.
    GFXDevice* d = Device();
    d->WorldMatrix = Matrix44::Identity();
    d->WorldMatrix.m[12] = 4.0f;
    d->WorldMatrix.m[13] = 6.0f;
    d->WorldMatrix.m[14] = -8.0f;
    d->WorldMatrix.m[15] = 2.0f;
    ocean.waveScale = 4.0f;
    ocean.depthFadeDistance = 4.0f;
    DrawOnce();
    // Divided by the last element, 2: (4, 6, -8) becomes (2, 3, -4).
    EXPECT_EQ(Uniform("uVPCustom0"), (std::vector<float>{2.0f, 3.0f, -4.0f, 0.5f}));
    d->WorldMatrix.m[15] = 0.0f;
    DrawOnce();
    // -0.0f compares equal to 0.0f, so the sign of the zero isn't tested.
    EXPECT_EQ(Uniform("uVPCustom0"), (std::vector<float>{0.0f, 0.0f, -0.0f, 0.5f}));
    // Back to identity, so the translation doesn't carry over into the constants below.
    d->WorldMatrix = Matrix44::Identity();

    // The rest, with a depth texture, refraction, height fog and a fogged
    // material.
    ocean.depthTexture = Texture(16);
    ocean.refraction = true;
    d->CameraPosition = {1.0f, 2.0f, 3.0f};
    d->HeightFogParams[0] = 0.5f;
    d->HeightFogParams[1] = 0.25f;
    d->HeightFogParams[2] = 10.0f;
    d->HeightFogOptions[0] = 1;
    d->HeightFogOptions[1] = 1;
    d->HeightFogOptions[2] = 0;
    d->FogColor = 0xFF8000FFu;
    d->FogDensity = 2.0f;
    GFXMaterial* material =
        static_cast<GFXMaterial*>(ResourceFactory::GetInstance()->CreateTemporaryResource(GFXMaterial::kResourceType));
    material->SetFlag0x400(true);
    d->SetBoundMaterial(material);
    DrawOnce();
    EXPECT_EQ(Uniform("uVPCustom1"), (std::vector<float>{1.0f, 2.0f, 0.0f, 1.0f}));
    // Both scroll offsets go out negated: (0.25, 0.5) here, and (1, -2) as (-1, 2) in the next
    // constant.
    EXPECT_EQ(Uniform("uVPCustom2"), (std::vector<float>{-0.25f, -0.5f, 0.0f, 0.0f}));
    EXPECT_EQ(Uniform("uVPCustom3"), (std::vector<float>{-1.0f, 2.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Uniform("uVPCustom4"), (std::vector<float>{0.5f, 0.25f, -10.0f, 0.0f}));
    EXPECT_EQ(Uniform("uFPCustom0"), (std::vector<float>{1.0f, 2.0f, 3.0f, 1.0f}));
    // Alpha is inverted: 0xCC / 255 is 0.8, so 0.2 is sent.
    EXPECT_EQ(Uniform("uFPCustom1"),
              (std::vector<float>{0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1.0f - 0xCC / 255.0f}));
    EXPECT_EQ(Uniform("uFPCustom2"), (std::vector<float>{3.0f, 4.0f, 7.0f, 1.0f}));
    EXPECT_EQ(Uniform("uFPCustom3"), (std::vector<float>{5.0f, 12.0f, 0.0f, 1.0f}));
    // The second and third values come from the range of 101 - 1 = 100: minus the range over the
    // far distance, and one over the range. The last is the inverse fade distance, 1 / 4.
    EXPECT_EQ(Uniform("uFPCustom4"), (std::vector<float>{1.0f, -100.0f / 101.0f, 1.0f / 100.0f, 0.25f}));
    // Half of the 320 x 240 surface.
    EXPECT_EQ(Uniform("uFPCustom5"), (std::vector<float>{160.0f, 120.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Uniform("uFPCustom6"), (std::vector<float>{160.0f, 120.0f, 1.0f, 1.0f}));
    EXPECT_EQ(Uniform("uFPCustom7"),
              (std::vector<float>{0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 2.0f * 1.442695f}));
    EXPECT_EQ(Uniform("uFPCustom8"), (std::vector<float>{1.0f, 0x80 / 255.0f, 0.0f, 2.0f * 1.442695f}));
    // Unbound before it is released, so the device isn't left with a pointer to a material that
    // may be gone.
    d->SetBoundMaterial(nullptr);
    material->Release();

    // Without the material's fog the density term is 0; without the depth
    // texture the viewport constants are left out.
    ocean.depthTexture = nullptr;
    ocean.refraction = false;
    DrawOnce();
    // The second value is the plain 6 here, where the full set-up above had 12.
    EXPECT_EQ(Uniform("uFPCustom3"), (std::vector<float>{5.0f, 6.0f, 0.0f, 1.0f}));
    EXPECT_EQ(Uniform("uFPCustom8"), (std::vector<float>{1.0f, 0x80 / 255.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Uniform("uFPCustom5").empty());
    // The device's option follows the description's flag on each of these two draws, off and then
    // on.
    EXPECT_EQ(Device()->ConstantOption, 0u);
    ocean.constantOption = true;
    DrawOnce();
    EXPECT_EQ(Device()->ConstantOption, 1u);
}

}  // namespace
