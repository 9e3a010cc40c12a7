// The trail pass on the GL recorder's fake: strips, breaks, colours,
// widths, texture coordinates and the ring.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../GFXDriverFixture.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrail.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrailInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/SpecialProgramTexts.h"

namespace {

class TrailDraw : public DriverFixture {
protected:
    void SetUp() override {
        DriverFixture::SetUp();
        InstallSpecialProgramTexts();
        mTarget.driver = &mDriver;
        mDriver.SurfaceWidth = 320;
        mDriver.SurfaceHeight = 240;
        Device()->CurrentRenderTarget = &mTarget;
        Device()->Caps.MaxTextureUnits = 4;
        trail = MEM_NEW(kMemoryTagResources, GFXPolygonTrail);
        trail->SetAutoStart(true);
        // A section at every update.
        trail->SetSectionPeriod(-1.0f);
        trail->SetEndWidth(1.0f);
        instance.SetTrail(trail);
        instance.SetFirstPoint({0.0f, 0.0f, 0.0f});
        instance.SetSecondPoint({0.0f, 2.0f, 0.0f});
        instance.Update(0.0f);  // makes the ring
    }
    void TearDown() override {
        instance.SetTrail(nullptr);
        trail->Release();
        Device()->CurrentRenderTarget = nullptr;
        mTarget.driver = nullptr;  // the fixture owns the record
        Device()->ReleaseShaderPrograms();
        RemoveSpecialProgramTexts();
        DriverFixture::TearDown();
    }
    // One section a step, the edge moved one unit along x each time.
    void Grow(u32 sections, float dt = 0.01f) {
        for (u32 i = 0; i < sections; ++i) {
            const Vector3 a = instance.GetFirstPoint();
            instance.SetFirstPoint({a.x + 1.0f, 0.0f, 0.0f});
            instance.SetSecondPoint({a.x + 1.0f, 2.0f, 0.0f});
            instance.Update(dt);
        }
    }
    std::vector<std::string> Draws() const { return mRecorder.CallsStartingWith("glDrawArrays"); }
    // Draws the instance in a pass of its own.
    std::vector<std::string> DrawOnce(float opacity = 1.0f) {
        mRecorder.Clear();
        EXPECT_TRUE(Device()->BeginPolygonTrails());
        EXPECT_TRUE(Device()->DrawPolygonTrail(&instance, opacity));
        EXPECT_TRUE(Device()->EndPolygonTrails());
        return Draws();
    }
    ColoredVertex At(u32 index) const {
        const GFXVertexBuffer* ring = Device()->Rings[GFXDevice::kRingTrail].Buffer;
        const GFXVertexFormat& f = ring->GetLayout();
        const u8* v = ring->GetData() + static_cast<size_t>(index) * ring->GetStride();
        ColoredVertex out;
        std::memcpy(out.position, v + f.position, sizeof(out.position));
        std::memcpy(out.color, v + f.color, sizeof(out.color));
        std::memcpy(out.uv, v + f.texCoord0, sizeof(out.uv));
        return out;
    }

    GFXRenderTarget mTarget;
    GFXPolygonTrail* trail = nullptr;
    GFXPolygonTrailInstance instance;
};

TEST_F(TrailDraw, StripsOfLiveSections) {
    // One section is two vertices: nothing to draw.
    Grow(1);
    EXPECT_TRUE(DrawOnce().empty());

    Grow(2);
    EXPECT_EQ(DrawOnce(), std::vector<std::string>{"glDrawArrays(GL_TRIANGLE_STRIP, 0, 6)"});
    // EndWidth 1 keeps the edge whole: the strip spans x 1..3, y 0..2.
    for (u32 i = 0; i < 6; ++i) {
        const ColoredVertex v = At(i);
        EXPECT_EQ(v.position[0], static_cast<float>(1 + i / 2)) << i;
        EXPECT_EQ(v.position[1], i % 2 == 0 ? 0.0f : 2.0f) << i;
        EXPECT_EQ(v.uv[0], i % 2 == 0 ? 0.0f : 1.0f) << i;
        EXPECT_FLOAT_EQ(v.uv[1], static_cast<float>(i / 2) / 3.0f) << i;
    }
    EXPECT_EQ(mRecorder.CallsStartingWith("glBlendFunc"),
              std::vector<std::string>{"glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)"});
    EXPECT_EQ(Device()->BoundVertexBuffer, nullptr);
    EXPECT_EQ(Device()->DynamicRangeFlags[GFXDevice::kRangeTrail], 0u);

    // The next pass appends behind it; an additive trail blends with ONE.
    trail->SetAdditiveBlending(true);
    EXPECT_EQ(DrawOnce(), std::vector<std::string>{"glDrawArrays(GL_TRIANGLE_STRIP, 6, 6)"});
    EXPECT_EQ(mRecorder.CallsStartingWith("glBlendFunc"),
              std::vector<std::string>{"glBlendFunc(GL_SRC_ALPHA, GL_ONE)"});
}

TEST_F(TrailDraw, PauseAndRestartDrawTwoStrips) {
    Grow(3);
    instance.Pause();
    instance.Update(0.01f);
    instance.Start();
    Grow(2);
    // The closed third section ends the first strip.
    EXPECT_EQ(DrawOnce(), (std::vector<std::string>{"glDrawArrays(GL_TRIANGLE_STRIP, 0, 6)",
                                                    "glDrawArrays(GL_TRIANGLE_STRIP, 6, 4)"}));
}

TEST_F(TrailDraw, ColoursOverTheLife) {
    // Ages 1.0 (the end), 0.5 (about the middle at 127 / 255) and 0.
    Grow(1, 0.5f);
    Grow(1, 0.5f);
    Grow(1, 0.0f);
    ASSERT_EQ(DrawOnce().size(), 1u);
    const u8 alpha[3] = {At(0).color[3], At(2).color[3], At(4).color[3]};
    EXPECT_EQ(alpha[0], 0u);
    EXPECT_NEAR(alpha[1], 0x40, 1);
    EXPECT_EQ(alpha[2], 0x80u);
    for (u32 i = 0; i < 6; i += 2) {
        EXPECT_EQ(std::memcmp(At(i).color, At(i + 1).color, 4), 0) << "both vertices of a pair " << i;
    }
    // At age 0 the colour is the start colour, written red first.
    trail->SetStartColor(0x11223380u);
    ASSERT_EQ(DrawOnce().size(), 1u);
    const ColoredVertex newest = At(10);
    EXPECT_EQ(std::vector<u8>(newest.color, newest.color + 4), (std::vector<u8>{0x11, 0x22, 0x33, 0x80}));
    // Opacity 0: every vertex transparent, the strip still drawn.
    EXPECT_EQ(DrawOnce(0.0f).size(), 1u);
    for (u32 i = 12; i < 18; ++i) {
        EXPECT_EQ(At(i).color[3], 0u) << i;
    }
    // EndWidth 0: the oldest section, at the end of its life, narrows to
    // the middle of its edge; the newest keeps its width.
    trail->SetEndWidth(0.0f);
    DrawOnce();
    EXPECT_EQ(At(18).position[1], 1.0f);
    EXPECT_EQ(At(19).position[1], 1.0f);
    EXPECT_EQ(At(22).position[1], 0.0f);
    EXPECT_EQ(At(23).position[1], 2.0f);
}

TEST_F(TrailDraw, MiddleAtEitherEndDividesByNothing) {
    Grow(1, 0.5f);
    Grow(1, 0.5f);
    Grow(1, 0.0f);
    trail->SetMiddleColor(0x10203040u);
    for (float middle : {0.0f, 1.0f}) {
        trail->SetMiddlePosition(middle);
        const u32 start = Device()->Rings[GFXDevice::kRingTrail].End;
        ASSERT_EQ(DrawOnce().size(), 1u) << middle;
        // The newest (age 0) starts at the start colour unless the middle
        // is at 0; the oldest (age 1) ends at the end colour unless the
        // middle is at 1.
        EXPECT_EQ(At(start + 4).color[3], middle == 0.0f ? 0x40u : 0x80u);
        EXPECT_EQ(At(start).color[3], middle == 1.0f ? 0x40u : 0x00u);
    }
    // A life of 0: every section at the end of its life.
    trail->SetMiddlePosition(0.5f);
    trail->SetSectionLifeTime(0.0f);
    const u32 start = Device()->Rings[GFXDevice::kRingTrail].End;
    ASSERT_EQ(DrawOnce().size(), 1u);
    EXPECT_EQ(At(start + 4).color[3], 0u);
}

TEST_F(TrailDraw, TextureFollowingTheRingRunsToItsEnd) {
    trail->SetTextureFollowsSections(true);
    trail->SetMaxSections(4);
    instance.Update(0.0f);
    // Six sections through four slots: ring indices 2, 3, 0, 1.
    Grow(6);
    ASSERT_EQ(instance.GetFirstSection(), 2u);
    EXPECT_EQ(DrawOnce(), std::vector<std::string>{"glDrawArrays(GL_TRIANGLE_STRIP, 0, 10)"});
    const float v[5] = {0.5f, 0.75f, 1.0f, 0.0f, 0.25f};
    for (u32 p = 0; p < 5; ++p) {
        EXPECT_EQ(At(2 * p).uv[1], v[p]) << p;
        EXPECT_EQ(At(2 * p + 1).uv[1], v[p]) << p;
    }
    // The extra pair repeats the section in slot 0.
    EXPECT_EQ(At(4).position[0], At(6).position[0]);
}

TEST_F(TrailDraw, LongTrailsGrowTheRingAndFullBreakTablesFlush) {
    trail->SetSectionLifeTime(1000.0f);
    trail->SetMaxSections(1500);
    instance.Update(0.0f);
    Grow(1500, 0.001f);
    EXPECT_EQ(DrawOnce(), std::vector<std::string>{"glDrawArrays(GL_TRIANGLE_STRIP, 0, 3000)"});
    EXPECT_GE(Device()->Rings[GFXDevice::kRingTrail].Buffer->GetCount(), 3002u);

    // 300 sections, each closed by a pause: 300 breaks, the 257th after a
    // flush of the first 256, in one unbroken run of strips.
    instance.Stop();
    instance.Update(0.0f);
    for (u32 i = 0; i < 300; ++i) {
        instance.Start();
        Grow(1, 0.001f);
        instance.Pause();
    }
    ASSERT_EQ(instance.GetLiveSectionCount(), 300u);
    const std::vector<std::string> draws = DrawOnce();
    ASSERT_EQ(draws.size(), 300u);
    const u32 first = 0;  // 3000 + 602 passes the ring's end
    for (u32 i = 0; i < 300; ++i) {
        EXPECT_EQ(draws[i], "glDrawArrays(GL_TRIANGLE_STRIP, " + std::to_string(first + 2 * i) + ", 2)") << i;
    }
    EXPECT_EQ(At(2 * 299).position[0], At(0).position[0] + 299.0f);
}

TEST_F(TrailDraw, BeginNeedsTheProgram) {
    RemoveSpecialProgramTexts();
    EXPECT_FALSE(Device()->BeginPolygonTrails());
    EXPECT_EQ(Device()->BoundVertexBuffer, nullptr);
    // Outside a pass nothing is drawn.
    Grow(3);
    EXPECT_TRUE(Device()->DrawPolygonTrail(&instance, 1.0f));
    EXPECT_TRUE(Draws().empty());
}

}  // namespace
