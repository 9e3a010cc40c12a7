// The trail pass on the software rasteriser: a strip's pixels, and a frame
// of three trails against its reference image.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GFXTextureHeadlessFixture.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrail.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrailInstance.h"
#include "support/PNGImage.h"
#include "support/SpecialProgramTexts.h"

namespace {

using texture_fixture::HeadlessTextures;

// Draws polygon trails with the software rasteriser and checks the resulting pixels, once against
// a computed rectangle and once against a stored image. A test makes a trail for the settings and
// an instance for the moving edge, feeds it sections, then draws its instances in one pass and
// reads the window back. Sections are given in window pixels with y upwards, which the projection
// set in DrawFrame relies on. The fixture keeps what the helpers create and frees it in TearDown,
// so tests must not release it themselves.
class TrailsHeadless : public HeadlessTextures {
protected:
    void SetUp() override {
        HeadlessTextures::SetUp();
        InstallSpecialProgramTexts();
    }
    void TearDown() override {
        // Instances hold a trail set through SetTrail, so they go before the trails are released.
        for (GFXPolygonTrailInstance* instance : mInstances) {
            MEM_DELETE(instance);
        }
        for (GFXPolygonTrail* trail : mTrails) {
            trail->Release();
        }
        // The programs and their texts need to go while the device is still there, before the base
        // class tears down.
        Device()->ReleaseShaderPrograms();
        RemoveSpecialProgramTexts();
        HeadlessTextures::TearDown();
    }
    // A running trail adding a section at every update.
    GFXPolygonTrail* NewTrail() {
        GFXPolygonTrail* trail = MEM_NEW(kMemoryTagResources, GFXPolygonTrail);
        trail->SetAutoStart(true);
        trail->SetSectionPeriod(-1.0f);
        // A life of 10 is long enough for the sections here to stay live; a test that wants faster
        // ageing sets its own.
        trail->SetSectionLifeTime(10.0f);
        mTrails.push_back(trail);
        return trail;
    }
    // An instance of the trail, its ring made.
    GFXPolygonTrailInstance* NewInstance(GFXPolygonTrail* trail) {
        GFXPolygonTrailInstance* instance = MEM_NEW(kMemoryTagTrails, GFXPolygonTrailInstance);
        instance->SetTrail(trail);
        // This update only prepares the ring and adds no section, so the first call of Section
        // gives the first edge.
        instance->Update(0.0f);
        mInstances.push_back(instance);
        return instance;
    }
    // One section with the edge from (x, y0) to (x, y1), in pixels.
    static void Section(GFXPolygonTrailInstance* instance, float x, float y0, float y1, float dt = 1.0f) {
        // Both ends must be in place before Update, which records the current edge as a section.
        instance->SetFirstPoint({x, y0, 0.0f});
        instance->SetSecondPoint({x, y1, 0.0f});
        instance->Update(dt);
    }
    // Clears the window and draws the instances in one pass over a pixel
    // projection.
    static void DrawFrame(const std::vector<GFXPolygonTrailInstance*>& instances) {
        GFXDevice* device = Device();
        ASSERT_TRUE(device->BeginFrame(true, true, true));
        // The origin is the lower-left corner and one unit is one pixel. The depth range of -1 to
        // 1 contains the z of 0 that Section uses.
        Matrix44::SetOrthographic(device->ProjectionMatrix, {0.0f, 0.0f},
                                  {static_cast<float>(kWidth), static_cast<float>(kHeight)}, -1.0f, 1.0f, false);
        // With both matrices at identity, section points go to the projection unchanged.
        device->ViewMatrix = Matrix44::Identity();
        device->WorldMatrix = Matrix44::Identity();
        ASSERT_TRUE(device->BeginPolygonTrails());
        // Draws are accepted only between the begin and end calls, and the instances are drawn in
        // list order.
        for (const GFXPolygonTrailInstance* instance : instances) {
            EXPECT_TRUE(device->DrawPolygonTrail(instance, 1.0f));
        }
        EXPECT_TRUE(device->EndPolygonTrails());
    }

    std::vector<GFXPolygonTrail*> mTrails;
    std::vector<GFXPolygonTrailInstance*> mInstances;
};

TEST_F(TrailsHeadless, ThreeSectionsCoverTheirStrip) {
    GFXPolygonTrail* trail = NewTrail();
    // With the same opaque white at all three points of the life, the age of a section cannot
    // affect the pixels, and full end width keeps the edge whole.
    trail->SetStartColor(0xFFFFFFFFu);
    trail->SetMiddleColor(0xFFFFFFFFu);
    trail->SetEndColor(0xFFFFFFFFu);
    trail->SetEndWidth(1.0f);
    GFXPolygonTrailInstance* instance = NewInstance(trail);
    // Steps of 0 leave every section at age 0. The three edges bound two quads, which together
    // cover 80 x 40 pixels.
    Section(instance, 20.0f, 40.0f, 80.0f, 0.0f);
    Section(instance, 60.0f, 40.0f, 80.0f, 0.0f);
    Section(instance, 100.0f, 40.0f, 80.0f, 0.0f);
    DrawFrame({instance});

    PNGImage image;
    ASSERT_TRUE(ReadWindow(Device(), &image));
    // Mismatches are counted so that a bad frame gives one failure rather than one for each pixel.
    u32 wrong = 0;
    for (u32 row = 0; row < kHeight; ++row) {
        // Image rows run from the top and trail coordinates from the bottom, so row 0 is y 127 in
        // the 128 pixel high window.
        const u32 y = kHeight - 1 - row;
        for (u32 x = 0; x < kWidth; ++x) {
            // Pixel centres inside the rectangle x 20..100, y 40..80.
            const bool inside = x >= 20 && x < 100 && y >= 40 && y < 80;
            // Only red is compared, which is enough to tell white from the black background. Pixel
            // 99 has its centre at 99.5 and is lit, pixel 100 at 100.5 is not.
            wrong += image.Pixel(x, row)[0] != (inside ? 0xFF : 0x00);
        }
    }
    EXPECT_EQ(wrong, 0u);
}

TEST_F(TrailsHeadless, FrameOfThreeTrailsMatchesItsReference) {
    // Additive orange, fading and narrowing.
    GFXPolygonTrail* additive = NewTrail();
    additive->SetAdditiveBlending(true);
    additive->SetStartColor(0xFF8000FFu);
    additive->SetMiddleColor(0xFF400080u);
    additive->SetEndColor(0x40000000u);
    GFXPolygonTrailInstance* flame = NewInstance(additive);
    for (u32 i = 0; i <= 10; ++i) {
        // Eleven steps of 0.9 bring the oldest section to 9.9 of its life of 10, so it is still
        // live and almost at the end colour. The upper edge falls from 40 to 20 along the way.
        Section(flame, 10.0f + 10.0f * static_cast<float>(i), 8.0f, 40.0f - 2.0f * static_cast<float>(i), 0.9f);
    }

    // A checker texture, full width, opaque.
    u8 texels[8 * 8 * 4];
    for (u32 i = 0; i < 64; ++i) {
        // Halving column and row gives cells of 2 x 2 texels: texel 0 is light, texel 2 dark and
        // texel 18, two across and two down, light again.
        const bool light = ((i % 8) / 2 + (i / 8) / 2) % 2 == 0;
        texels[4 * i] = light ? 0x20 : 0xE0;
        texels[4 * i + 1] = light ? 0xE0 : 0x20;
        texels[4 * i + 2] = 0x40;
        texels[4 * i + 3] = 0xFF;
    }
    GFXTexture* checker = NewTexture();
    ASSERT_TRUE(checker->CreateRGBA(8, 8, 1, 0, 0, 0, texels, 3, 0));
    GFXPolygonTrail* textured = NewTrail();
    textured->SetTexture(checker);
    textured->SetEndWidth(1.0f);
    // White leaves the texture's own colours unchanged over the whole life.
    textured->SetStartColor(0xFFFFFFFFu);
    textured->SetMiddleColor(0xFFFFFFFFu);
    textured->SetEndColor(0xFFFFFFFFu);
    GFXPolygonTrailInstance* ribbon = NewInstance(textured);
    for (u32 i = 0; i <= 6; ++i) {
        // The lower edge alternates between 52 and 56, so the texture is also drawn on quads that
        // are not rectangles.
        Section(ribbon, 10.0f + 18.0f * static_cast<float>(i), 52.0f + 4.0f * static_cast<float>(i % 2), 76.0f, 0.5f);
    }

    // Paused once: two strips with a gap between them.
    GFXPolygonTrail* grey = NewTrail();
    grey->SetEndWidth(0.5f);
    // All steps of this trail add up to 3.0, below the life of 4, so none of the nine sections has
    // expired when the frame is drawn.
    grey->SetSectionLifeTime(4.0f);
    GFXPolygonTrailInstance* broken = NewInstance(grey);
    for (u32 i = 0; i < 5; ++i) {
        Section(broken, 10.0f + 12.0f * static_cast<float>(i), 90.0f, 118.0f, 0.3f);
    }
    broken->Pause();
    // The update while paused adds no section. The first strip ends at x 58 and the second starts
    // at 80.
    broken->Update(0.3f);
    broken->Start();
    for (u32 i = 0; i < 4; ++i) {
        Section(broken, 80.0f + 12.0f * static_cast<float>(i), 90.0f, 118.0f, 0.3f);
    }
    // The trails occupy separate bands in y, 8 to 40, 52 to 76 and 90 to 118, so their order does
    // not change the image. The additive trail comes first, so the later ones show that its
    // blending does not carry over.
    DrawFrame({flame, ribbon, broken});

    PNGImage image;
    ASSERT_TRUE(ReadWindow(Device(), &image));
    std::string why;
    EXPECT_TRUE(MatchReference("EngineCore/LowLevel/Graphics/GFXDevice/references/polygon-trails.png", image, &why))
        << why;
}

}  // namespace
