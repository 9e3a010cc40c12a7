// The shadow receiver pass on the GL recorder's fake: program keys over the
// maps, filters and flags, the fragment constants, map binding, culling
// and blending.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GFXDriverFixture.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/LogRecorder.h"

namespace {

// Runs the shadow receiver pass against a driver that records GL calls, so the tests judge which
// programs, constants and states the pass chooses, not pixels. A test sets the device's shadow
// fields and fills the map slots, then DrawOnce runs one whole pass and answers the vertex and
// fragment keys of the pair it linked. Recorded calls and uniforms are read afterwards and belong
// to the latest pass, because DrawOnce clears them first. A placeholder text stands behind each
// key the pass may pick, and taking one away forces the pass onto another program.
const char* const kAnyText = "any";

// The fragment step of the state's programs, failing on demand.
class Binder : public GFXProgramBinder {
public:
    bool CommitRenderState(GFXDevice*) override { return true; }
    bool PrepareVertexStage(GFXDevice*) override { return true; }
    bool PrepareFragmentStage(GFXDevice*) override { return !fail; }
    bool BindDrawProgram(GFXDevice*) override { return true; }
    // When set, the fragment step fails and the receiver is expected to draw nothing.
    bool fail = false;
};

// The device is pointed at members of this fixture (target, binder, geometry, maps), so TearDown
// has to take each of them off before they are destroyed or released.
class ShadowDraw : public DriverFixture {
protected:
    void SetUp() override {
        DriverFixture::SetUp();
        mTarget.driver = &mDriver;
        mDriver.SurfaceWidth = 320;
        mDriver.SurfaceHeight = 240;
        GFXDevice* d = Device();
        d->CurrentRenderTarget = &mTarget;
        d->Caps.MaxTextureUnits = 8;
        d->Caps.MaxTextureSize = 4096;
        d->VertexProgramsEnabled = 1;
        d->FragmentProgramsEnabled = 1;
        d->SetProgramBinder(&mBinder);
        // Near 1 and far 51 give a range of 50, which the constants test expects to find next to
        // the near distance.
        d->ShadowNear = 1.0f;
        d->ShadowFar = 51.0f;
        // The splits become 10, 20, 30 and 40.
        for (u32 i = 0; i < 4; ++i) {
            d->ShadowSplitDepths[i] = 10.0f * static_cast<float>(i + 1);
        }
        // Over a map 64 texels wide, a size of 2 makes a filter step of 2 / 64.
        d->ShadowFilterSize = 2.0f;
        d->ShadowFilterKind = 8;
        d->ShadowDistanceMaps = 0;
        d->ShadowColor = 0x336699FFu;
        // Every key the pass can choose has a text; the fake compiles any.
        for (u64 key = 10; key <= 80; ++key) {
            // The flag selects the kind of program, false for vertex and true for fragment. The
            // keys expected below run from 10 to 49 for vertex and from 32 to 111 for fragment,
            // inside the ranges filled here.
            GFXDevice::SetSpecialProgramText(false, key, kAnyText);
        }
        for (u64 key = 30; key <= 111; ++key) {
            GFXDevice::SetSpecialProgramText(true, key, kAnyText);
        }
        // The three vertices stay unwritten, since only recorded calls and constants are checked.
        ASSERT_TRUE(GFXVertexBuffer::Create(5, 0, 0, 3, &mGeometry));
    }
    void TearDown() override {
        GFXDevice* d = Device();
        // The slots are emptied before the textures are released, so the device is not left
        // pointing at a released map.
        for (u32 i = 0; i < 4; ++i) {
            d->ShadowMaps[i] = nullptr;
            d->ShadowColorMaps[i] = nullptr;
        }
        for (GFXTexture* t : mTextures) {
            t->Release();
        }
        mGeometry->Release();
        d->SetProgramBinder(nullptr);
        d->CurrentRenderTarget = nullptr;
        // The driver record belongs to the base fixture, so the target lets go of it before being
        // destroyed.
        mTarget.driver = nullptr;
        d->ReleaseShaderPrograms();
        GFXDevice::ClearSpecialProgramTexts();
        DriverFixture::TearDown();
    }
    GFXTexture* Texture(u16 width) {
        GFXTexture* t =
            static_cast<GFXTexture*>(ResourceFactory::GetInstance()->CreateTemporaryResource(GFXTexture::kType));
        // Square, with 4 bytes a texel; the cast widens the product before it can overflow.
        std::vector<u8> texels(static_cast<size_t>(width) * width * 4, 0xFF);
        t->CreateRGBA(width, width, 1, 0, 0, 0, texels.data(), 3, 1);
        // The textures pile up here until TearDown, so maps from earlier cases stay valid after
        // their slots have been refilled.
        mTextures.push_back(t);
        return t;
    }
    // count maps of width 64 in slots 0.., colour-encoded or depth.
    void SetMaps(u32 count, bool colorEncoded) {
        // All four slots of both arrays are written each time, so nothing from the previous case
        // survives; a count of 0 empties them all.
        for (u32 i = 0; i < 4; ++i) {
            GFXTexture* t = i < count ? Texture(64) : nullptr;
            Device()->ShadowColorMaps[i] = colorEncoded ? t : nullptr;
            Device()->ShadowMaps[i] = colorEncoded ? nullptr : t;
        }
    }
    // One pass of one receiver; answers the pair linked for it.
    std::pair<u64, u64> DrawOnce(bool additive, const Vector3* light, const float* spot, float spotScale) {
        // Dropping the linked programs first means that the one entry found below was linked by
        // this very pass.
        Device()->ReleaseShaderPrograms();
        mRecorder.Clear();
        mRecorder.uniforms.clear();
        Device()->SetBoundVertexBuffer(mGeometry);
        EXPECT_TRUE(Device()->BeginShadowReceivers(additive));
        EXPECT_TRUE(Device()->DrawShadowReceiver(light, spot, spotScale, 0.25f));
        EXPECT_TRUE(Device()->EndShadowReceivers());
        const auto& linked = Device()->SpecialLinkedPrograms;
        // Zeros stand for no single linked pair. No expected key is 0, so a key comparison fails
        // instead of reading a wrong entry.
        if (linked.GetCount() != 1) {
            return {0, 0};
        }
        const GFXProgramPairKey& k = linked.GetKeyAt(0);
        // Each key is stored as two 32-bit words, low word first: words 10, 0, 32, 0 give the pair
        // (10, 32). The cast comes before the shift because moving a 32-bit value by 32 is
        // undefined.
        return {static_cast<u64>(k.Words[1]) << 32 | k.Words[0], static_cast<u64>(k.Words[3]) << 32 | k.Words[2]};
    }
    std::vector<float> Uniform(const std::string& name) {
        // A name without a location answers an empty vector, which the tests read as a constant
        // that was not set. The count check also keeps the lookup from adding the name.
        if (mRecorder.uniformLocations.count(name) == 0) {
            return {};
        }
        return mRecorder.uniforms[mRecorder.uniformLocations[name]];
    }

    GFXRenderTarget mTarget;
    Binder mBinder;
    GFXVertexBuffer* mGeometry = nullptr;
    std::vector<GFXTexture*> mTextures;
};

TEST_F(ShadowDraw, ProgramKeysByMapsFiltersAndFlags) {
    struct Case {
        const char* what;
        u32 maps;
        bool colorEncoded;
        // Selects the wide filter at 8 and the narrower one at 4. In the table this matters for
        // one or four maps; three maps of kind 8 still get 37.
        u8 kind;
        // 0 turns the filter off whatever the kind: four maps go from 42 to 40.
        float filterSize;
        bool distance;
        // With a single map the light decides whether a filtered program is used. Kind 8 with size
        // 2 gives 71 with a light, but the case with spot scale 0 has no light and gets the plain
        // 32.
        bool light;
        // -1 passes no spot at all, 0 passes one that still gets the plain program, and 2 gives
        // the projective 33.
        float spotScale;
        u64 missing;    // a fragment key without text, 0 none
        u8 influences;  // skinned when above 0
        u64 vertex;
        u64 fragment;
    };
    // Without skinning the vertex key is 10 + 2 x (maps - 1), plus 1 for distance maps: three maps
    // with distance give 10 + 4 + 1 = 15. Distance adds 11 to the unfiltered and four-map fragment
    // keys from 32 to 42 (42 becomes 53), 2 to the filtered one-map keys (71 becomes 73) and 1 to
    // the plain depth key (106 becomes 107).
    const Case cases[] = {
        {"four, kind 8", 4, true, 8, 2.0f, false, true, -1.0f, 0, 0, 16, 42},
        {"four, kind 8, distance", 4, true, 8, 2.0f, true, true, -1.0f, 0, 0, 17, 53},
        {"four, kind 4", 4, true, 4, 2.0f, false, true, -1.0f, 0, 0, 16, 41},
        {"four, kind 8 not made", 4, true, 8, 2.0f, false, true, -1.0f, 42, 0, 16, 41},
        {"four, kind 8 not made, distance", 4, false, 8, 2.0f, true, true, -1.0f, 53, 0, 17, 52},
        {"four, filter off", 4, true, 8, 0.0f, false, true, -1.0f, 0, 0, 16, 40},
        {"four, filter off, distance", 4, true, 8, 0.0f, true, true, -1.0f, 0, 0, 17, 51},
        {"three", 3, false, 8, 2.0f, false, true, -1.0f, 0, 0, 14, 37},
        {"three, distance", 3, false, 8, 2.0f, true, true, -1.0f, 0, 0, 15, 48},
        {"two", 2, true, 4, 2.0f, false, true, -1.0f, 0, 0, 12, 34},
        {"two, distance", 2, true, 4, 2.0f, true, true, -1.0f, 0, 0, 13, 45},
        {"one colour, light, kind 8", 1, true, 8, 2.0f, false, true, -1.0f, 0, 0, 10, 71},
        {"one colour, light, kind 8, distance", 1, true, 8, 2.0f, true, true, -1.0f, 0, 0, 11, 73},
        {"one colour, light, kind 4", 1, true, 4, 2.0f, false, true, -1.0f, 0, 0, 10, 70},
        {"one colour, light, kind 8 not made", 1, true, 8, 2.0f, true, true, -1.0f, 73, 0, 11, 72},
        {"one depth, light, kind 8", 1, false, 8, 2.0f, false, true, -1.0f, 0, 0, 10, 109},
        {"one depth, light, kind 8, distance", 1, false, 8, 2.0f, true, true, -1.0f, 0, 0, 11, 111},
        {"one depth, light, kind 4", 1, false, 4, 2.0f, false, true, -1.0f, 0, 0, 10, 108},
        {"one depth, light, kind 8 not made", 1, false, 8, 2.0f, false, true, -1.0f, 109, 0, 10, 108},
        {"one depth, light, kind 4, distance", 1, false, 4, 2.0f, true, true, -1.0f, 0, 0, 11, 110},
        {"one colour, light, filter off", 1, true, 8, 0.0f, false, true, -1.0f, 0, 0, 10, 32},
        {"one colour, spot", 1, true, 8, 2.0f, false, false, 2.0f, 0, 0, 10, 33},
        {"one depth, spot, distance", 1, false, 8, 2.0f, true, false, 2.0f, 0, 0, 11, 44},
        {"one colour, spot scale 0", 1, true, 8, 2.0f, false, false, 0.0f, 0, 0, 10, 32},
        {"one colour, plain, distance", 1, true, 8, 0.0f, true, false, -1.0f, 0, 0, 11, 43},
        {"one depth, plain", 1, false, 8, 0.0f, false, false, -1.0f, 0, 0, 10, 106},
        {"one depth, plain, distance", 1, false, 8, 0.0f, true, false, -1.0f, 0, 0, 11, 107},
        {"skinned one", 1, true, 8, 0.0f, false, false, -1.0f, 0, 2, 19, 32},
        {"skinned two, distance", 2, true, 8, 0.0f, true, true, -1.0f, 0, 3, 32, 45},
        {"skinned four, distance", 4, true, 8, 0.0f, true, true, -1.0f, 0, 4, 49, 51},
    };
    const Vector3 light = {1.0f, 2.0f, 3.0f};
    const float spot[3] = {0.5f, 0.25f, 0.125f};
    // Each case sets every field it depends on, so the order of the table does not matter.
    for (const Case& c : cases) {
        SetMaps(c.maps, c.colorEncoded);
        GFXDevice* d = Device();
        d->ShadowFilterKind = c.kind;
        d->ShadowFilterSize = c.filterSize;
        d->ShadowDistanceMaps = c.distance ? 1 : 0;
        d->SkinnedGeometry = c.influences != 0 ? 1 : 0;
        d->SkinInfluenceCount = c.influences;
        if (c.missing != 0) {
            // A null text takes the program away, and the pass must then fall back from the kind 8
            // program to the kind 4 one, for example from 109 to 108.
            GFXDevice::SetSpecialProgramText(true, c.missing, nullptr);
        }
        const auto pair =
            DrawOnce(false, c.light ? &light : nullptr, c.spotScale > -1.0f ? spot : nullptr, c.spotScale);
        EXPECT_EQ(pair.first, c.vertex) << c.what;
        EXPECT_EQ(pair.second, c.fragment) << c.what;
        EXPECT_EQ(mRecorder.CallsStartingWith("glDrawArrays").size(), 1u) << c.what;
        if (c.missing != 0) {
            // Put back at once, because other cases expect the full set of texts.
            GFXDevice::SetSpecialProgramText(true, c.missing, kAnyText);
        }
    }
}

TEST_F(ShadowDraw, FragmentConstantsOfEachFamily) {
    const Vector3 light = {1.0f, -2.0f, 3.0f};
    // 2 / 64 is 0.03125, which a float holds exactly, so the vectors below can be compared for
    // equality.
    const float d = 2.0f / 64.0f;
    const std::vector<float> colour = {0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1.0f};

    // Four maps, filter kind 8, distance maps: eight constants and the light.
    SetMaps(4, true);
    Device()->ShadowDistanceMaps = 1;
    // The key is asserted first, because the place of each constant depends on the program chosen.
    ASSERT_EQ(DrawOnce(false, &light, nullptr, -1.0f).second, 53u);
    EXPECT_EQ(Uniform("uFPCustom0"), colour);
    EXPECT_EQ(Uniform("uFPCustom1"), (std::vector<float>{10.0f, 20.0f, 30.0f, 40.0f}));
    // Near distance, then far minus near (51 - 1 = 50); the last value is the 0.25 that DrawOnce
    // passes to the draw.
    EXPECT_EQ(Uniform("uFPCustom2"), (std::vector<float>{1.0f, 50.0f, 0.0f, 0.25f}));
    EXPECT_EQ(Uniform("uFPCustom3"), (std::vector<float>{d, 2.0f, -1.0f, 1.0f / 64.0f}));
    // The taps lie on the diagonals at one step, (d, d) and (-d, d), and on the axes at two steps,
    // 2 x d = 0.0625.
    EXPECT_EQ(Uniform("uFPCustom4"), (std::vector<float>{d, d, 0.0f, 0.0f}));
    EXPECT_EQ(Uniform("uFPCustom5"), (std::vector<float>{-d, d, 0.0f, 0.0f}));
    EXPECT_EQ(Uniform("uFPCustom6"), (std::vector<float>{2 * d, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Uniform("uFPCustom7"), (std::vector<float>{0.0f, 2 * d, 0.0f, 0.0f}));
    // The light position is sent negated, with 0 as its fourth component.
    EXPECT_EQ(Uniform("uFPLight0Dir"), (std::vector<float>{-1.0f, 2.0f, -3.0f, 0.0f}));

    // Filter kind 4: the two wide taps are left out and the light follows
    // the five-tap constants.
    Device()->ShadowFilterKind = 4;
    ASSERT_EQ(DrawOnce(false, &light, nullptr, -1.0f).second, 52u);
    EXPECT_EQ(Uniform("uFPCustom5"), (std::vector<float>{-d, d, 0.0f, 0.0f}));
    EXPECT_TRUE(Uniform("uFPCustom6").empty());
    EXPECT_EQ(Uniform("uFPLight0Dir"), (std::vector<float>{-1.0f, 2.0f, -3.0f, 0.0f}));
    Device()->ShadowFilterKind = 8;

    // Two maps without a filter program; a far plane below the near one.
    SetMaps(2, false);
    Device()->ShadowDistanceMaps = 0;
    Device()->ShadowFar = -9.0f;
    ASSERT_EQ(DrawOnce(false, &light, nullptr, -1.0f).second, 34u);
    // The range is taken without its sign: -9 - 1 is -10, and 10 is sent.
    EXPECT_EQ(Uniform("uFPCustom2"), (std::vector<float>{1.0f, 10.0f, 0.0f, 0.25f}));
    EXPECT_EQ(Uniform("uFPCustom3"), (std::vector<float>{1.0f, 0.0f, 0.1f, -0.5f}));
    EXPECT_TRUE(Uniform("uFPCustom4").empty());
    Device()->ShadowFar = 51.0f;

    // One map: the split depths are left out.
    SetMaps(1, false);
    Device()->ShadowFilterKind = 8;
    ASSERT_EQ(DrawOnce(false, &light, nullptr, -1.0f).second, 109u);
    EXPECT_EQ(Uniform("uFPCustom0"), colour);
    // Without the split depths the later constants move down by one: the near distance and range
    // sit in 1 instead of 2, the wide taps in 5 and 6 instead of 6 and 7.
    EXPECT_EQ(Uniform("uFPCustom1"), (std::vector<float>{1.0f, 50.0f, 0.0f, 0.25f}));
    EXPECT_EQ(Uniform("uFPCustom2"), (std::vector<float>{d, 2.0f, -1.0f, 1.0f / 64.0f}));
    EXPECT_EQ(Uniform("uFPCustom5"), (std::vector<float>{2 * d, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Uniform("uFPCustom6"), (std::vector<float>{0.0f, 2 * d, 0.0f, 0.0f}));
    // The light selects the filtered program here but is not sent, as the maps hold no distances.
    EXPECT_TRUE(Uniform("uFPLight0Dir").empty());

    const float spot[3] = {0.5f, 0.25f, 0.125f};
    ASSERT_EQ(DrawOnce(false, nullptr, spot, 3.0f).second, 33u);
    // The spot vector fills the first three components and its scale the fourth.
    EXPECT_EQ(Uniform("uFPCustom2"), (std::vector<float>{0.5f, 0.25f, 0.125f, 3.0f}));
    // The second value depends on the receiver: 0 for two maps, 0.00005 for the projective
    // program, 0.001 for the plain one below.
    EXPECT_EQ(Uniform("uFPCustom3"), (std::vector<float>{1.0f, 0.00005f, 0.1f, -0.5f}));

    ASSERT_EQ(DrawOnce(false, nullptr, nullptr, -1.0f).second, 106u);
    EXPECT_EQ(Uniform("uFPCustom2"), (std::vector<float>{1.0f, 0.001f, 0.1f, -0.5f}));
}

TEST_F(ShadowDraw, MissingLightPositionUsesTheOriginWithOneWarning) {
    SetMaps(2, true);
    // With distance maps the program takes the light position as a constant, so a missing one has
    // to be replaced.
    Device()->ShadowDistanceMaps = 1;
    LogRecorder log;
    mRecorder.Clear();
    Device()->SetBoundVertexBuffer(mGeometry);
    ASSERT_TRUE(Device()->BeginShadowReceivers(false));
    EXPECT_TRUE(Device()->DrawShadowReceiver(nullptr, nullptr, -1.0f, 0.0f));
    // Negating the origin gives -0, which compares equal to 0, so the signs here decide nothing.
    EXPECT_EQ(Uniform("uFPLight0Dir"), (std::vector<float>{-0.0f, -0.0f, -0.0f, 0.0f}));
    // The second draw of the same pass still draws but must not log again.
    EXPECT_TRUE(Device()->DrawShadowReceiver(nullptr, nullptr, -1.0f, 0.0f));
    EXPECT_TRUE(Device()->EndShadowReceivers());
    EXPECT_EQ(mRecorder.CallsStartingWith("glDrawArrays").size(), 2u);
    EXPECT_EQ(log.CountPrefix("Shadow receiver without a light position"), 1);
}

TEST_F(ShadowDraw, MapsBindInOrderAndTheEndResetsTheirOption) {
    // Two depth maps, then a colour map in slot 1 before slot 1's depth map;
    // slot 2 stays empty, so slot 3 is not taken.
    SetMaps(2, false);
    GFXTexture* colour = Texture(32);
    Device()->ShadowColorMaps[1] = colour;
    Device()->ShadowMaps[3] = Texture(16);
    // A leftover name in a unit past the maps; beginning the pass has to clear it, as the loop
    // over units 2 to 7 checks.
    mDriver.TextureUnits[2].TextureName = 77;
    mRecorder.Clear();
    Device()->SetBoundVertexBuffer(mGeometry);
    ASSERT_TRUE(Device()->BeginShadowReceivers(false));
    // Points into the live driver state, so the same pointer shows the units during the pass and
    // after its end.
    const TextureUnitState* u = mDriver.TextureUnits;
    EXPECT_EQ(u[0].TextureName, Device()->ShadowMaps[0]->GetDeviceHandle());
    EXPECT_EQ(u[1].TextureName, colour->GetDeviceHandle());
    for (u32 i = 2; i < 8; ++i) {
        EXPECT_EQ(u[i].TextureName, 0u) << i;
    }
    EXPECT_EQ(u[0].TexGenMode, 36u);
    EXPECT_EQ((std::vector<u32>(u[0].EnvironmentCodes, u[0].EnvironmentCodes + 4)), (std::vector<u32>{4, 9, 4, 6}));
    // The option is set on the unit while the pass is open and must be 0 again once it has ended.
    EXPECT_EQ(u[1].EnvironmentCodes[11], 0xFFFFFFFFu);
    for (u32 i = 0; i < 2; ++i) {
        EXPECT_EQ(u[i].WrapS, 22u);
        EXPECT_EQ(u[i].MinFilter, 23u);
        EXPECT_EQ(u[i].MagFilter, 29u);
    }
    EXPECT_EQ(Device()->DynamicRangeFlags[GFXDevice::kRangeIndexLimit], 1u);

    // The draw projects both maps by their texture matrices.
    Device()->TextureMatrices[1].m[12] = 5.0f;
    ASSERT_TRUE(Device()->DrawShadowReceiver(nullptr, nullptr, -1.0f, 0.0f));
    EXPECT_EQ(u[1].TexGenMatrix.m[12], 5.0f);
    EXPECT_EQ(u[1].TexGenMode, 36u);
    EXPECT_EQ(Device()->TexCoordSources[1], 3u);
    EXPECT_EQ(Device()->TexCoordSources[2], 0u);
    // Both units stay bound through the commit.
    const std::vector<std::string> binds = mRecorder.CallsStartingWith("glBindTexture");
    // Guards the two lookups below. The first binds must be the maps in unit order.
    ASSERT_GE(binds.size(), 2u);
    EXPECT_EQ(binds[0], "glBindTexture(GL_TEXTURE_2D, " + std::to_string(u[0].TextureName) + ")");
    EXPECT_EQ(binds[1], "glBindTexture(GL_TEXTURE_2D, " + std::to_string(u[1].TextureName) + ")");

    EXPECT_TRUE(Device()->EndShadowReceivers());
    EXPECT_EQ(u[1].EnvironmentCodes[11], 0u);
    EXPECT_EQ(Device()->DynamicRangeFlags[GFXDevice::kRangeIndexLimit], 0u);
}

TEST_F(ShadowDraw, CullingBlendingAndNothingToDraw) {
    SetMaps(1, true);
    struct Case {
        bool additive;
        float scaleX;
        // Zero and source colour multiply the frame by the program's output, which darkens it; one
        // and one add the output to the frame.
        const char* blend;
        const char* cull;
    };
    const Case cases[] = {
        {false, 1.0f, "glBlendFunc(GL_ZERO, GL_SRC_COLOR)", "glCullFace(GL_BACK)"},
        {true, -2.0f, "glBlendFunc(GL_ONE, GL_ONE)", "glCullFace(GL_FRONT)"},
    };
    for (const Case& c : cases) {
        Device()->WorldMatrix = Matrix44::Identity();
        // A negative scale on one axis mirrors the geometry and reverses the winding of its
        // triangles, so the other face has to be culled.
        Device()->WorldMatrix.m[0] = c.scaleX;
        DrawOnce(c.additive, nullptr, nullptr, -1.0f);
        EXPECT_EQ(mRecorder.CallsStartingWith("glBlendFunc"), std::vector<std::string>{c.blend}) << c.scaleX;
        EXPECT_EQ(mRecorder.CallsStartingWith("glCullFace"), std::vector<std::string>{c.cull}) << c.scaleX;
        // Depth writes are off in both modes, since a receiver only shades surfaces that are
        // already there.
        EXPECT_EQ(mRecorder.CallsStartingWith("glDepthMask"), std::vector<std::string>{"glDepthMask(false)"});
    }
    Device()->WorldMatrix = Matrix44::Identity();

    // No map: nothing drawn.
    SetMaps(0, true);
    // DrawOnce still expects begin, draw and end to answer true, so having no map counts as
    // success with nothing to do.
    DrawOnce(false, nullptr, nullptr, -1.0f);
    EXPECT_TRUE(mRecorder.CallsStartingWith("glDrawArrays").empty());
    EXPECT_EQ(Device()->SpecialLinkedPrograms.GetCount(), 0u);

    // A fragment program step that fails draws nothing either.
    SetMaps(1, true);
    mBinder.fail = true;
    DrawOnce(false, nullptr, nullptr, -1.0f);
    EXPECT_TRUE(mRecorder.CallsStartingWith("glDrawArrays").empty());
}

}  // namespace
