// A scene holding a real terrain (the sample level's demo terrain) saved
// to its file and loaded into another scene: the terrain comes back whole
// and the script queries answer on the loaded scene.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIKeys.h"
#include "EngineCore/HighLevel/Dynamics/SceneDynamicsColliders.h"
#include "EngineCore/HighLevel/Dynamics/SceneDynamicsManager.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/HighLevel/Terrain/TerrainChunkTree.h"
#include "SceneFileFixture.h"
#include "support/SampleTerrain.h"
#include "support/ScriptTestHost.h"

namespace {

using Host = ScriptTestHost;
using ScriptAPI::Slot;

// Both scenes carry the same name, so the second one reads the file the first one wrote.
class SceneTerrainFile : public SceneFileFixture {
protected:
    // Scene "level" with the demo terrain, saved; the scene loaded back
    // from that file.
    Scene* SaveAndLoad(u32 flags) {
        Scene* saved = NewScene("level");
        EXPECT_TRUE(saved->CreateTerrain());
        Terrain* terrain = saved->GetTerrain();
        std::string error;
        // The null test comes first, so Build never dereferences a missing terrain. EXPECT doesn't
        // stop the function, hence the separate return below.
        EXPECT_TRUE(terrain != nullptr && sample_terrain::Build(*terrain, &error)) << error;
        if (terrain == nullptr) {
            return nullptr;
        }
        // Added to the flags already set, and before Save, so that they go through the file.
        terrain->SetFlags(terrain->GetFlags() | flags);
        // Has to exist before Save writes into it.
        std::filesystem::create_directories(dir.File("Scenes"));
        EXPECT_TRUE(saved->Save());
        Scene* loaded = NewScene("level");
        // A failed load is recorded here but the scene is still returned, so the callers' null
        // check covers only a missing terrain.
        EXPECT_TRUE(loaded->Load());
        return loaded;
    }
};

TEST_F(SceneTerrainFile, TheTerrainComesBackFromTheSceneFile) {
    Scene* loaded = SaveAndLoad(0);
    ASSERT_NE(loaded, nullptr);
    // 4 x 4 chunks are the leaves of a tree with four children per node: 16 + 4 + 1 = 21 nodes on
    // 3 levels.
    EXPECT_TRUE(log.Contains("Terrain loaded (16 chunks, 21 nodes, 3 levels)"));
    const Terrain* terrain = loaded->GetTerrain();
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->GetChunkCount(), sample_terrain::kChunksPerSide * sample_terrain::kChunksPerSide);
    EXPECT_EQ(terrain->GetChunkTree().GetNodeCount(), sample_terrain::kNodeCount);
    EXPECT_EQ(terrain->GetVegetationLayerCount(), 1u);
    EXPECT_EQ(terrain->GetFlags() & Terrain::kFlagCollisions, 0u);
    // Heights over the whole terrain, the flat middle and the hills.
    const float half = sample_terrain::kChunksPerSide * sample_terrain::kChunkSize / 2.0f;
    // Starts half a unit inside the edge, and the uneven steps make the samples fall at varying
    // places within the grid cells, so interpolated heights are tested too.
    for (float x = -half + 0.5f; x < half; x += 7.25f) {
        for (float z = -half + 0.5f; z < half; z += 9.5f) {
            float height = 0.0f;
            ASSERT_TRUE(terrain->GetHeightAt(x, z, &height)) << x << " " << z;
            EXPECT_NEAR(height, sample_terrain::HeightAt(x, z), 0.05f) << x << " " << z;
        }
    }
    // Compared index by index, so nodes that came back in another order would fail as well.
    for (u32 node = 0; node < terrain->GetChunkTree().GetNodeCount(); ++node) {
        EXPECT_EQ(std::string(terrain->GetChunkTree().GetNode(node)->textureName0.GetText()),
                  sample_terrain::NodeTextureName(node));
    }
}

// With the collision flag the loaded scene's physics world gets a collider
// per chunk, built from the chunk's height grid.
TEST_F(SceneTerrainFile, TheCollisionFlagIsKeptAndGivesAColliderPerChunk) {
    // Remembers whether this test is the one opening the library, so that it closes only what it
    // opened itself.
    const bool opened = !SceneDynamicsManager::IsPhysicsLibraryOpen();
    ASSERT_TRUE(SceneDynamicsManager::InitPhysicsLibrary());
    Scene* loaded = SaveAndLoad(Terrain::kFlagCollisions);
    ASSERT_NE(loaded, nullptr);
    const Terrain* terrain = loaded->GetTerrain();
    ASSERT_NE(terrain, nullptr);
    EXPECT_NE(terrain->GetFlags() & Terrain::kFlagCollisions, 0u);
    SceneDynamicsManager* manager = loaded->GetDynamicsManager();
    ASSERT_NE(manager, nullptr);
    manager->RebuildTerrainColliders();
    const u32 samples = sample_terrain::kResolution * sample_terrain::kResolution;
    for (u32 c = 0; c < terrain->GetChunkCount(); ++c) {
        const DYNColliderRecord* record = manager->FindTerrainChunkCollider(c);
        ASSERT_NE(record, nullptr) << c;
        // The vertex array counts single numbers, three for each sample of the chunk's grid.
        EXPECT_EQ(record->vertices.GetCount(), samples * 3) << c;
    }
    // One past the last chunk index gives null instead of another chunk's collider.
    EXPECT_EQ(manager->FindTerrainChunkCollider(terrain->GetChunkCount()), nullptr);
    if (opened) {
        SceneDynamicsManager::ClosePhysicsLibrary();
    }
}

TEST_F(SceneTerrainFile, TheScriptQueriesAnswerOnTheLoadedScene) {
    Scene* loaded = SaveAndLoad(0);
    ASSERT_NE(loaded, nullptr);
    Host host;
    Host::Scope scope(host);
    // Passes what both queries take: the scene as a handle, then x and z as numbers.
    auto call = [&](Slot slot, float x, float z) {
        return host.Call(slot, {host.H(AIModelManager::kHandleScene, loaded), Host::N(x), Host::N(z)});
    };
    const struct {
        float x;
        float z;
    } points[] = {{0.0f, 0.0f}, {5.0f, -20.0f}, {60.0f, 50.0f}, {-55.0f, 40.0f}};
    for (const auto& p : points) {
        const std::vector<float> height = call(Slot::scene_getTerrainHeight, p.x, p.z).Numbers();
        ASSERT_EQ(height.size(), 1u) << p.x << " " << p.z;
        EXPECT_NEAR(height[0], sample_terrain::HeightAt(p.x, p.z), 0.05f) << p.x << " " << p.z;
    }
    // The flat middle faces up; a hillside leans.
    const std::vector<float> flat = call(Slot::scene_getTerrainNormal, 0.0f, 0.0f).Numbers();
    ASSERT_EQ(flat.size(), 3u);
    // Index 1 is the y component, which is 1 for a normal pointing straight up.
    EXPECT_NEAR(flat[1], 1.0f, 1e-3f);
    const std::vector<float> hill = call(Slot::scene_getTerrainNormal, 60.0f, 50.0f).Numbers();
    ASSERT_EQ(hill.size(), 3u);
    // Below 1 means the slope leans; above 0 means the normal still points out of the ground and
    // not into it.
    EXPECT_LT(hill[1], 0.9999f);
    EXPECT_GT(hill[1], 0.0f);
    // Outside the chunks: no height.
    EXPECT_EQ(call(Slot::scene_getTerrainHeight, 500.0f, 0.0f).results[0].type, OVXX::AIVariable::kTypeNil);
}

}  // namespace
