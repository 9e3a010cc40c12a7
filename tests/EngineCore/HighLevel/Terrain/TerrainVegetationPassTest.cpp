/*
 * Runs the vegetation pass over small flat terrains and checks the draw records it leaves in each
 * layer. A test builds a terrain with the fixture, adds a layer, places instances in chunks by
 * world position, then calls Frame with one camera. The distances are chosen so that a single rule
 * decides each result: view distance, frustum, sector or order. The scene link is global, so the
 * fixture saves it and puts it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "EngineCore/HighLevel/Terrain/TerrainSceneLink.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "TerrainTreeFixture.h"

namespace {

// Wide enough that a chunk right below a camera at height 20 lies wholly inside the frustum, which
// the first test asserts.
constexpr float kWide = 1.2f;

// Sectors of a test: the camera's sector, and the chunk sectors that
// cannot see it.
class ScriptedSectors : public TerrainSectorLookup {
public:
    // Leaves the index untouched, so a sector set by a test with SetSector stays in force.
    void UpdateSectorIndex(i32&, const Box&) const override {}
    // Ignores the position: the test alone decides which sector the camera is in.
    i32 FindSectorAt(const Vector3&) const override { return cameraSector; }
    bool IsChunkHiddenFrom(i32 camera, i32 chunk) const override { return camera == cameraSector && chunk == blind; }

    i32 cameraSector = -1;
    i32 blind = -1;
};

// Serves the same name and sectors for any scene pointer without reading it, which lets a test
// pass a placeholder as its scene. Both results point into this object, so it must outlive the
// terrain that uses them.
class ScriptedLink : public TerrainSceneLink {
public:
    const String& GetSceneName(const Scene*) override { return name; }
    const TerrainSectorLookup* GetSectorLookup(const Scene*) override { return &sectors; }

    String name;
    ScriptedSectors sectors;
};

class TerrainVegetationPass : public terrain_tree::Fixture {
protected:
    TerrainVegetationPass() : mPreviousLink(TerrainSceneLink::Get()) {}
    // Runs even when an ASSERT ends a test early, so a scripted link does not stay installed for
    // the next test.
    ~TerrainVegetationPass() override { TerrainSceneLink::Install(mPreviousLink); }

    // A billboard layer of size (2, 3).
    static TerrainVegetationLayer& AddLayer(Terrain& terrain, float viewDistance) {
        u32 index = 0;
        EXPECT_TRUE(terrain.AddVegetationLayer(index));
        TerrainVegetationLayer& layer = *terrain.GetVegetationLayer(index);
        layer.kind = TerrainVegetationLayer::kKindBillboard;
        layer.size = {2.0f, 3.0f};
        layer.viewDistance = viewDistance;
        return layer;
    }
    // An instance at world point `at` of the chunk, scale byte 255.
    static void AddInstance(Terrain& terrain, u32 chunk, u32 layer, const Vector3& at,
                            u32 colour = 0x11223300u | 255u) {
        TerrainChunk& c = terrain.GetChunkAt(chunk);
        u32 slot = 0;
        // A chunk keeps its instances per layer index. AddKey only reports success, so a second
        // Find supplies the slot of the new key.
        if (!c.vegetation.Find(layer, &slot)) {
            EXPECT_TRUE(c.vegetation.AddKey(layer));
            EXPECT_TRUE(c.vegetation.Find(layer, &slot));
        }
        Vector3 q = {0, 0, 0};
        c.GetObject()->GetTransform().GetGlobalTranslation(q);
        // Instances are stored relative to the chunk object, which stands at the box centre on y =
        // 0: world (9, 19, 16) in chunk 0 becomes (-7, 19, 0). The nine bytes form an identity
        // rotation with 127 as one. The low byte of the colour is the scale, and the upper three
        // pass on to the draw record.
        VegetationInstance instance = {at - q, {127, 0, 0, 0, 127, 0, 0, 0, 127}, colour, 0.0f};
        c.vegetation.GetValueAt(slot).instances.Add(instance);
    }
    static void Frame(Terrain& terrain, Object* camera) { terrain.UpdateVegetation(&camera, 1); }
    // In a draw record the low colour byte holds the fade, not the scale it held in the instance.
    static std::vector<u32> Alphas(const TerrainVegetationLayer& layer) {
        std::vector<u32> alphas;
        for (u32 i = 0; i < layer.drawRecords.GetCount(); ++i) {
            alphas.push_back(layer.drawRecords[i].colour & 0xFFu);
        }
        return alphas;
    }

    TerrainSceneLink* mPreviousLink;
};

TEST_F(TerrainVegetationPass, InstancesFadeTowardsTheViewDistance) {
    auto terrain = MakeTerrain(2, 2, 32.0f);
    TerrainVegetationLayer& layer = AddLayer(*terrain, 10.0f);
    const Vector3 eye = {16, 20, 16};
    Object* camera = Camera(eye, true, kWide);
    ASSERT_EQ(Lens(camera)->GetFrustum().ClassifyBox(terrain->GetChunkAt(0).GetBox()), 2);
    // Squared distances 50, 75, 100 and 101.
    AddInstance(*terrain, 0, 0, eye - Vector3{7, 1, 0});
    // At squared distance 101 this one is just out of range and must leave no record. It is added
    // second, and the others are not in order either, so the expected order can only come from
    // sorting.
    AddInstance(*terrain, 0, 0, eye - Vector3{10, 1, 0});
    AddInstance(*terrain, 0, 0, eye - Vector3{7, 5, 1});
    AddInstance(*terrain, 0, 0, eye - Vector3{10, 0, 0});
    Frame(*terrain, camera);
    // Back to front: 100, 75, 50.
    EXPECT_EQ(Alphas(layer), (std::vector<u32>{0, 127, 255}));
    ASSERT_EQ(layer.drawRecords.GetCount(), 3u);
    const VegetationDrawRecord& nearest = layer.drawRecords[2];
    // size.x scales both x and z, size.y the height. The last row is the world position, eye minus
    // (7, 1, 0).
    const float expected[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 2, 0, 9, 19, 16, 1};
    for (u32 i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(nearest.matrix.m[i], expected[i]) << i;
    }
    EXPECT_EQ(nearest.colour, 0x112233FFu);

    // View distance 0: only an instance at the eye.
    auto still = MakeTerrain(2, 2, 32.0f);
    TerrainVegetationLayer& zero = AddLayer(*still, 0.0f);
    // At distance 0 with range 0 the fade has no width to divide by; the instance must still come
    // out at full alpha.
    AddInstance(*still, 0, 0, eye);
    AddInstance(*still, 0, 0, eye - Vector3{1, 0, 0});
    Frame(*still, camera);
    EXPECT_EQ(Alphas(zero), std::vector<u32>{255});
}

TEST_F(TerrainVegetationPass, CamerasAndLayersBoundTheWork) {
    auto terrain = MakeTerrain(2, 2, 32.0f);
    Object* camera = Camera({16, 20, 16}, true, kWide);
    // Without layers the tree still runs.
    Frame(*terrain, camera);
    // Vegetation and chunk tree share one update, so a terrain without layers still needs the call
    // to get its draw entries.
    EXPECT_EQ(terrain->GetChunkTree().GetDrawEntryCount(), 1u);
    TerrainVegetationLayer& layer = AddLayer(*terrain, 10.0f);
    AddInstance(*terrain, 0, 0, {16, 19, 16});
    Frame(*terrain, camera);
    ASSERT_EQ(layer.drawRecords.GetCount(), 1u);
    // An empty camera list touches nothing.
    const u32 frames = terrain->GetChunkTree().GetFramesSinceLoad();
    // Both the old records and the tree's frame counter must stay as they were: with no camera the
    // call returns without starting a frame.
    terrain->UpdateVegetation(nullptr, 0);
    EXPECT_EQ(layer.drawRecords.GetCount(), 1u);
    EXPECT_EQ(terrain->GetChunkTree().GetFramesSinceLoad(), frames);
    // A mesh layer whose model has no mesh records nothing.
    layer.kind = TerrainVegetationLayer::kKindModel;
    Frame(*terrain, camera);
    // The record of the earlier frame has to go as well: a skipped layer is emptied, not left with
    // old records.
    EXPECT_EQ(layer.drawRecords.GetCount(), 0u);
    // Non-finite settings skip the layer, non-finite offsets the instance.
    layer.kind = TerrainVegetationLayer::kKindBillboard;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The finite instance beside it is still recorded, hence the count of 1 below.
    AddInstance(*terrain, 0, 0, {nan, 19, 16});
    Frame(*terrain, camera);
    EXPECT_EQ(layer.drawRecords.GetCount(), 1u);
    layer.viewDistance = nan;
    Frame(*terrain, camera);
    EXPECT_EQ(layer.drawRecords.GetCount(), 0u);
    // Restored so that the infinite size is the only bad setting left.
    layer.viewDistance = 10.0f;
    layer.size.x = inf;
    Frame(*terrain, camera);
    EXPECT_EQ(layer.drawRecords.GetCount(), 0u);
}

TEST_F(TerrainVegetationPass, ChunksInsideTheFrustumSkipThePlaneTests) {
    // Above the eye: outside the view, yet recorded from a chunk wholly
    // inside it.
    auto terrain = MakeTerrain(2, 2, 32.0f);
    TerrainVegetationLayer& layer = AddLayer(*terrain, 11.0f);
    // 5 above a camera that looks down: behind the view, but within the range of 11, so only a
    // plane test could drop it.
    AddInstance(*terrain, 0, 0, {16, 25, 16});
    Frame(*terrain, Camera({16, 20, 16}, true, kWide));
    EXPECT_EQ(layer.drawRecords.GetCount(), 1u);
    ASSERT_EQ(terrain->GetVegetationOrderCount(), 4u);
    // The order runs far to near, so the last of the four entries is chunk 0 under the camera,
    // classed 2, wholly inside.
    EXPECT_EQ(terrain->GetVegetationOrderAt(3).frustum, 2);

    // A narrow view along -z crosses the chunk: the instance behind the
    // camera is beyond its radius (2 * sqrt(13)) of the near plane.
    auto crossed = MakeTerrain(2, 2, 32.0f);
    TerrainVegetationLayer& behind = AddLayer(*crossed, 11.0f);
    // 10 behind the camera, so inside the range of 11 but beyond the radius of about 7.2. Only the
    // plane test can remove it, while the one at z = 34 lies 6 in front and stays.
    AddInstance(*crossed, 0, 0, {16, 5, 50});
    AddInstance(*crossed, 0, 0, {16, 5, 34});
    Object* narrow = Camera({16, 5, 40}, false, 0.3f);
    ASSERT_EQ(Lens(narrow)->GetFrustum().ClassifyBox(crossed->GetChunkAt(0).GetBox()), 1);
    Frame(*crossed, narrow);
    ASSERT_EQ(behind.drawRecords.GetCount(), 1u);
    EXPECT_FLOAT_EQ(behind.drawRecords[0].matrix.m[14], 34.0f);
}

TEST_F(TerrainVegetationPass, SectorsHideChunksThatCannotSeeTheCamera) {
    ScriptedLink link;
    TerrainSceneLink::Install(&link);
    auto terrain = MakeTerrain(2, 2, 32.0f);
    u8 placeholder = 0;
    // The pointer is only handed on to the link, which ignores it; it must not be read as a Scene.
    terrain->SetScene(reinterpret_cast<Scene*>(&placeholder));
    TerrainVegetationLayer& layer = AddLayer(*terrain, 15.0f);
    AddInstance(*terrain, 0, 0, {16, 19, 16});
    // Both instances have squared distance 145 from the camera, within 15 * 15 = 225, so only the
    // sector can tell them apart.
    AddInstance(*terrain, 1, 0, {40, 19, 16});
    terrain->GetChunkAt(1).GetObject()->SetSector(4);
    Object* camera = Camera({28, 20, 16}, true, kWide);
    struct Case {
        i32 cameraSector;
        u32 records;
    };
    // With the camera in sector 2 the chunk in sector 4 is hidden. With -1 the scripted lookup
    // would still answer hidden, so two records show that the pass does not let that answer count
    // for a camera sector of -1.
    for (const Case c : {Case{2, 1}, Case{-1, 2}}) {
        link.sectors.cameraSector = c.cameraSector;
        link.sectors.blind = 4;
        Frame(*terrain, camera);
        EXPECT_EQ(layer.drawRecords.GetCount(), c.records) << c.cameraSector;
    }
    // The placeholder is destroyed before the terrain, so the terrain must let go of it first.
    terrain->SetScene(nullptr);
}

TEST_F(TerrainVegetationPass, FarChunksAreSkippedAndRecordsRunFarToNear) {
    auto terrain = MakeTerrain(4, 1, 32.0f);
    TerrainVegetationLayer& layer = AddLayer(*terrain, 50.0f);
    const Vector3 eye = {70, 60, 16};
    Object* camera = Camera(eye, true, kWide);
    // Chunks 0 and 3 lie farther than 50 plus their half diagonal, even
    // with an instance at the eye.
    for (u32 chunk = 0; chunk < 4; ++chunk) {
        // Each height names its chunk: chunk 0 gets y = 59, chunk 1 gets 58, chunk 2 gets 57 and
        // chunk 3 gets 56.
        AddInstance(*terrain, chunk, 0, eye - Vector3{0, 1 + static_cast<float>(chunk), 0});
    }
    Frame(*terrain, camera);
    // The half diagonal is about 22.6, so the limit is 72.6. The centres of chunks 0 and 3 are
    // about 80.7 and 73.2 away, those of chunks 1 and 2 about 63.9 and 60.8.
    ASSERT_EQ(layer.drawRecords.GetCount(), 2u);
    // Chunk 1 (centre x 48) is farther than chunk 2 (x 80): its record first.
    EXPECT_FLOAT_EQ(layer.drawRecords[0].matrix.m[13], 58.0f);
    EXPECT_FLOAT_EQ(layer.drawRecords[1].matrix.m[13], 57.0f);
    // Chunks too far to draw still take their place in the order.
    ASSERT_EQ(terrain->GetVegetationOrderCount(), 4u);
    for (u32 e = 1; e < 4; ++e) {
        EXPECT_GE(terrain->GetVegetationOrderAt(e - 1).distanceSquared,
                  terrain->GetVegetationOrderAt(e).distanceSquared);
    }
}

TEST_F(TerrainVegetationPass, ASteadyFrameAllocatesNothing) {
    auto terrain = MakeTerrain(4, 4, 32.0f);
    TerrainVegetationLayer& layer = AddLayer(*terrain, 60.0f);
    for (u32 chunk = 0; chunk < 16; ++chunk) {
        for (u32 k = 0; k < 20; ++k) {
            // 20 instances in a row per chunk: chunk 5 is column 1, row 1, so its x runs from 32
            // to 51 at z = 40.
            const float x = static_cast<float>(chunk % 4) * 32 + static_cast<float>(k);
            const float z = static_cast<float>(chunk / 4) * 32 + 8;
            AddInstance(*terrain, chunk, 0, {x, 0, z});
        }
    }
    Object* camera = Camera({64, 40, 64}, true, kWide);
    // Two frames to warm up, so that the buffers have grown to the size this view needs before
    // anything is measured.
    Frame(*terrain, camera);
    Frame(*terrain, camera);
    // A frame that recorded nothing would pass the allocation check without proving anything.
    ASSERT_GT(layer.drawRecords.GetCount(), 0u);
    const i32 count = Memory::GetAllocationCount();
    const u32 bytes = Memory::GetAllocatedBytes();
    Frame(*terrain, camera);
    EXPECT_EQ(Memory::GetAllocationCount(), count);
    EXPECT_EQ(Memory::GetAllocatedBytes(), bytes);
}

}  // namespace
