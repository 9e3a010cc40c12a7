// Trail instances: the section ring over 60 Hz updates, start, pause and
// stop, the bounds, the trail they follow and their chunk.

#include <algorithm>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrail.h"
#include "EngineCore/LowLevel/Graphics/GFXPolygonTrailInstance.h"
#include "GFXMaterialFixture.h"
#include "support/ByteHelpers.h"
#include "support/MathExpect.h"
#include "support/MemoryFile.h"
#include "support/TrailFileWriter.h"

namespace {

using material_test::MaterialFixture;

constexpr float kFrame = 1.0f / 60.0f;

float sFixedRandom = 0.5f;
float FixedRandom() {
    return sFixedRandom;
}

class TrailInstance : public MaterialFixture {
protected:
    void SetUp() override {
        MaterialFixture::SetUp();
        mSavedSource = GFXPolygonTrailInstance::SetRandomSource(&FixedRandom);
        sFixedRandom = 0.5f;
        trail = Make<GFXPolygonTrail>("");
        trail->SetAutoStart(true);
    }
    void TearDown() override {
        GFXPolygonTrailInstance::SetRandomSource(mSavedSource);
        trail->Release();
        MaterialFixture::TearDown();
    }
    // The ages of the live sections, oldest first.
    static std::vector<float> Ages(const GFXPolygonTrailInstance& t) {
        std::vector<float> ages;
        for (u32 q = 0; q < t.GetLiveSectionCount(); ++q) {
            ages.push_back(t.GetSections()[(t.GetFirstSection() + q) % t.GetCapacity()].age);
        }
        return ages;
    }
    static const GFXPolygonTrailInstance::Section& Newest(const GFXPolygonTrailInstance& t) {
        return t.GetSections()[(t.GetFirstSection() + t.GetLiveSectionCount() - 1u) % t.GetCapacity()];
    }

    GFXPolygonTrail* trail = nullptr;
    GFXPolygonTrailInstance::RandomSource mSavedSource = nullptr;
};

TEST_F(TrailInstance, SixtyHertzUpdates) {
    const struct Case {
        const char* name;
        u16 maxSections;
        float period;
        float life;
        u32 frames;
        // Live sections over the second half of the frames.
        u16 fewest;
        u16 most;
        bool everTrue;
    } cases[] = {
        // A section every 6 or 7 frames, each living 60: about ten, never full.
        {"defaults", 32, 0.1f, 1.0f, 240, 8, 11, true},
        {"no ring", 0, 0.1f, 1.0f, 120, 0, 0, false},
        // A period shorter than the frame: one section an update.
        {"short period", 200, 0.001f, 1.0f, 240, 60, 61, true},
        {"full ring", 8, 0.001f, 1.0f, 120, 8, 8, true},
        {"no life", 32, 0.001f, 0.0f, 120, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trail->SetMaxSections(c.maxSections);
        trail->SetSectionPeriod(c.period);
        trail->SetSectionLifeTime(c.life);
        GFXPolygonTrailInstance t;
        t.SetTrail(trail);
        bool everTrue = false;
        u16 fewest = 0xFFFF;
        u16 most = 0;
        u16 previous = 0;
        for (u32 f = 0; f < c.frames; ++f) {
            const bool live = t.Update(kFrame);
            everTrue = everTrue || live;
            EXPECT_EQ(live, t.GetLiveSectionCount() > 0);
            EXPECT_LE(t.GetLiveSectionCount(), previous + 1) << "one section an update at most";
            previous = t.GetLiveSectionCount();
            if (f >= c.frames / 2) {
                fewest = std::min(fewest, t.GetLiveSectionCount());
                most = std::max(most, t.GetLiveSectionCount());
            }
        }
        EXPECT_EQ(everTrue, c.everTrue);
        EXPECT_GE(fewest, c.fewest);
        EXPECT_LE(most, c.most);
        EXPECT_EQ(t.GetCapacity(), c.maxSections);
    }
}

TEST_F(TrailInstance, AgesRetireOnlyPastTheLifeTime) {
    // Quarter seconds add up exactly: the oldest reaches the life time of
    // half a second and stays, and goes on the update after.
    trail->SetSectionPeriod(0.0f);
    trail->SetSectionLifeTime(0.5f);
    GFXPolygonTrailInstance t;
    t.SetTrail(trail);
    EXPECT_FALSE(t.Update(0.25f)) << "the first update makes the ring";
    EXPECT_TRUE(t.Update(0.25f));
    EXPECT_EQ(Ages(t), (std::vector<float>{0.25f}));
    EXPECT_TRUE(t.Update(0.25f));
    EXPECT_EQ(Ages(t), (std::vector<float>{0.5f, 0.25f}));
    EXPECT_TRUE(t.Update(0.25f));
    EXPECT_EQ(Ages(t), (std::vector<float>{0.5f, 0.25f}));

    // A changed ring size reallocates and clears at the next update.
    trail->SetMaxSections(5);
    EXPECT_FALSE(t.Update(0.25f));
    EXPECT_EQ(t.GetCapacity(), 5u);
    EXPECT_EQ(t.GetLiveSectionCount(), 0u);
}

TEST_F(TrailInstance, StartPauseStop) {
    trail->SetSectionPeriod(0.0f);
    GFXPolygonTrailInstance t;
    t.SetTrail(trail);
    EXPECT_EQ(t.GetFlags(), 0u) << "AutoStart keeps the instance running";
    t.Update(kFrame);
    t.Update(kFrame);
    t.Update(kFrame);
    ASSERT_EQ(t.GetLiveSectionCount(), 2u);

    // Pause closes the newest section, which then stays where it was.
    t.Pause();
    EXPECT_EQ(Newest(t).closed, 1u);
    t.SetSecondPoint({5.0f, 0.0f, 0.0f});
    EXPECT_TRUE(t.Update(kFrame));
    EXPECT_EQ(t.GetLiveSectionCount(), 2u) << "no growth while paused";
    EXPECT_EQ(Newest(t).pointB.x, 0.0f);
    // Start: new sections again, open, following the edge.
    t.Start();
    EXPECT_TRUE(t.Update(kFrame));
    EXPECT_EQ(t.GetLiveSectionCount(), 3u);
    EXPECT_EQ(Newest(t).closed, 0u);
    EXPECT_EQ(Newest(t).pointB.x, 5.0f);

    // Stop then Start in one frame: one update only resets, then growth.
    t.Stop();
    t.Start();
    EXPECT_FALSE(t.Update(kFrame));
    EXPECT_EQ(t.GetLiveSectionCount(), 0u);
    EXPECT_TRUE(t.Update(kFrame));
    EXPECT_EQ(t.GetLiveSectionCount(), 1u);

    // A trail without AutoStart leaves the instance stopped; the same
    // trail again changes nothing.
    GFXPolygonTrail* manual = Make<GFXPolygonTrail>("");
    t.SetTrail(manual);
    EXPECT_EQ(t.GetFlags(), u32(GFXPolygonTrailInstance::kFlagPaused | GFXPolygonTrailInstance::kFlagResetPending));
    EXPECT_EQ(t.GetLiveSectionCount(), 0u);
    t.Start();
    t.SetTrail(manual);
    EXPECT_EQ(t.GetFlags(), GFXPolygonTrailInstance::kFlagResetPending);
    manual->Release();

    // Without a trail the ring goes.
    t.SetTrail(nullptr);
    EXPECT_FALSE(t.Update(kFrame));
    EXPECT_EQ(t.GetSections(), nullptr);
    EXPECT_EQ(t.GetCapacity(), 0u);
}

TEST_F(TrailInstance, SectionsFollowTheOwnerInGlobalSpace) {
    trail->SetSectionPeriod(0.0f);
    Transform owner;
    owner.SetTranslation({10.0f, 0.0f, 0.0f}, Transform::kSpaceGlobal);
    owner.Update();
    GFXPolygonTrailInstance t;
    t.SetTrail(trail);
    t.SetTransform(&owner);
    t.SetFirstPoint({0.0f, 1.0f, 0.0f});
    t.SetSecondPoint({0.0f, -1.0f, 0.0f});
    t.Update(kFrame);
    t.Update(kFrame);
    ASSERT_EQ(t.GetLiveSectionCount(), 1u);
    EXPECT_TRUE(Vector3Near(Newest(t).pointA, {10.0f, 1.0f, 0.0f}, 0.0f));
    EXPECT_TRUE(Vector3Near(Newest(t).pointB, {10.0f, -1.0f, 0.0f}, 0.0f));
}

TEST_F(TrailInstance, BoundsGrowAtOnceAndShrinkByTheFrameTime) {
    // The sampler always takes the newest section.
    sFixedRandom = 1.0f;
    trail->SetSectionPeriod(0.0f);
    trail->SetSectionLifeTime(0.5f);
    GFXPolygonTrailInstance t;
    t.SetTrail(trail);
    t.SetFirstPoint({0.0f, 0.0f, 0.0f});
    t.SetSecondPoint({1.0f, 0.0f, 0.0f});
    t.Update(0.25f);
    EXPECT_TRUE(Vector3Near(t.GetBounds().min, {0.0f, 0.0f, 0.0f}, 0.0f));
    EXPECT_TRUE(Vector3Near(t.GetBounds().max, {1.0f, 0.0f, 0.0f}, 0.0f)) << "an empty ring takes the edge's box";
    for (u32 i = 0; i < 3; ++i) {
        t.Update(0.25f);
    }
    t.SetFirstPoint({0.0f, 10.0f, 0.0f});
    t.SetSecondPoint({1.0f, 10.0f, 0.0f});
    t.Update(0.25f);
    EXPECT_EQ(t.GetBounds().max.y, 10.0f) << "grows at once";
    // Once the sections at y = 0 are gone the box shrinks by a quarter of
    // what is left, update after update.
    t.Update(0.25f);
    t.Update(0.25f);
    float previous = t.GetBounds().min.y;
    for (u32 i = 0; i < 4; ++i) {
        t.Update(0.25f);
        EXPECT_NEAR(t.GetBounds().min.y, previous + (10.0f - previous) * 0.25f, 1e-5f);
        previous = t.GetBounds().min.y;
    }
    EXPECT_LT(previous, 10.0f);
    EXPECT_EQ(t.GetBounds().max.y, 10.0f);
}

TEST_F(TrailInstance, ChunkBytesAndMissingTrail) {
    GFXPolygonTrail* ribbon = Make<GFXPolygonTrail>("ribbon");
    GFXPolygonTrailInstance t;
    t.SetTrail(ribbon);
    t.SetFirstPoint({1.0f, 2.0f, 3.0f});
    t.SetSecondPoint({4.0f, 5.0f, 6.0f});
    File out;
    ASSERT_TRUE(OpenMemoryFile(out, ""));
    ASSERT_TRUE(t.Save(out));
    const std::string bytes = MemoryFileBytes(out);
    EXPECT_EQ(UpperHex(bytes), "23000000"  // size: 1 + 4 + 6 + 24
                               "01"
                               "06000000726962626F6E"
                               "0000803F0000004000004040"
                               "000080400000A0400000C040");
    EXPECT_EQ(bytes, TrailInstanceChunkBytes("ribbon", {1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}));

    GFXPolygonTrailInstance back;
    File in;
    ASSERT_TRUE(OpenMemoryFile(in, bytes + "tail"));
    ASSERT_TRUE(back.Load(in));
    EXPECT_EQ(back.GetTrail(), ribbon);
    EXPECT_TRUE(Vector3Near(back.GetSecondPoint(), {4.0f, 5.0f, 6.0f}, 0.0f));
    EXPECT_EQ(in.GetPosition(), bytes.size());

    // A trail that cannot be found fails the load; the points are read.
    Factory()->UnregisterResource(ribbon);
    GFXPolygonTrailInstance orphan;
    File again;
    ASSERT_TRUE(OpenMemoryFile(again, bytes));
    EXPECT_FALSE(orphan.Load(again));
    EXPECT_EQ(orphan.GetTrail(), nullptr);
    EXPECT_TRUE(Vector3Near(orphan.GetFirstPoint(), {1.0f, 2.0f, 3.0f}, 0.0f));
    ribbon->Release();
}

}  // namespace
