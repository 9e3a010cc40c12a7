#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"

namespace {

class TerrainObject : public ::testing::Test {
protected:
    // columns x rows flat chunks of 32 units around the origin, resolution 3.
    std::unique_ptr<Terrain> Flat(u32 columns, u32 rows, float height) {
        auto terrain = std::make_unique<Terrain>();
        const float x0 = -16.0f * static_cast<float>(columns);
        const float z0 = -16.0f * static_cast<float>(rows);
        for (u32 z = 0; z < rows; ++z) {
            for (u32 x = 0; x < columns; ++x) {
                u32 index = 0;
                EXPECT_TRUE(terrain->AddChunk(index));
                TerrainChunk& chunk = terrain->GetChunkAt(index);
                const float cx = x0 + 32.0f * static_cast<float>(x);
                const float cz = z0 + 32.0f * static_cast<float>(z);
                chunk.SetBox({{cx, height, cz}, {cx + 32.0f, height, cz + 32.0f}});
                EXPECT_TRUE(chunk.heightGrid.Resize(3));
                chunk.heightGrid.Fill(height, {0.0f, 1.0f, 0.0f});
            }
        }
        EXPECT_TRUE(terrain->BuildChunkTree());
        return terrain;
    }

    ObjectFactory objects;
};

TEST_F(TerrainObject, NewTerrainAnswersNothing) {
    Terrain terrain;
    float height = 5.0f;
    Vector3 normal = {9, 9, 9};
    EXPECT_FALSE(terrain.GetHeightAt(0.0f, 0.0f, &height));
    EXPECT_FALSE(terrain.GetHeightAndNormalAt(0.0f, 0.0f, height, normal));
    terrain.GetNormalAt(0.0f, 0.0f, &normal);
    EXPECT_EQ(height, 5.0f);
    EXPECT_EQ(normal.x, 9.0f);
    terrain.ComputeBounds();
    EXPECT_EQ(terrain.GetChunkColumns(), 0u);
    EXPECT_EQ(terrain.GetChunkRows(), 0u);
    EXPECT_EQ(terrain.GetBoundingBox().max.x, 0.0f);
    EXPECT_EQ(terrain.GetBoundingBox().min.z, 0.0f);
}

TEST_F(TerrainObject, FourChunksMakeATwoByTwoGrid) {
    std::unique_ptr<Terrain> terrain = Flat(2, 2, 1.5f);
    EXPECT_EQ(terrain->GetChunkColumns(), 2u);
    EXPECT_EQ(terrain->GetChunkRows(), 2u);
    const Box& box = terrain->GetBoundingBox();
    EXPECT_EQ(box.min.x, -32.0f);
    EXPECT_EQ(box.min.z, -32.0f);
    EXPECT_EQ(box.max.x, 32.0f);
    EXPECT_EQ(box.max.z, 32.0f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float x, z;
        bool answers;
    } points[] = {
        {32.0f, 0.0f, true}, {32.001f, 0.0f, false}, {-32.0f, -32.0f, true},  {0.0f, -32.01f, false},
        {nan, 0.0f, false},  {0.0f, nan, false},     {INFINITY, 0.0f, false},
    };
    for (const auto& p : points) {
        float height = -7.0f;
        Vector3 normal = {0, 0, 0};
        EXPECT_EQ(terrain->GetHeightAt(p.x, p.z, &height), p.answers) << p.x << "," << p.z;
        EXPECT_EQ(terrain->GetHeightAndNormalAt(p.x, p.z, height, normal), p.answers) << p.x << "," << p.z;
        if (p.answers) {
            EXPECT_FLOAT_EQ(height, 1.5f);
            EXPECT_NEAR(normal.y, 1.0f, 1e-2f);
        } else {
            EXPECT_EQ(height, -7.0f);
        }
    }
}

TEST_F(TerrainObject, NeighboursAndTexturePaths) {
    std::unique_ptr<Terrain> terrain = Flat(3, 2, 0.0f);
    const struct {
        u32 chunk;
        i32 dx, dz, expected;
    } neighbours[] = {
        {0, -1, 0, -1}, {0, 1, 0, 1},   {2, 1, 0, -1}, {3, -1, 0, -1}, {3, 1, 0, 4},
        {5, 1, 0, -1},  {0, 0, -1, -1}, {0, 0, 1, 3},  {4, 0, 1, -1},  {4, 0, -1, 1},
    };
    for (const auto& n : neighbours) {
        EXPECT_EQ(terrain->GetNeighbour(n.chunk, n.dx, n.dz), n.expected) << n.chunk << " " << n.dx << "," << n.dz;
    }
    const struct {
        const char* in;
        const char* stored;
    } paths[] = {{"a", "a/"}, {"a/", "a/"}, {"", ""}};
    for (const auto& p : paths) {
        terrain->SetTexturePath(String(p.in));
        EXPECT_STREQ(terrain->GetTexturePath().GetText() ? terrain->GetTexturePath().GetText() : "", p.stored);
    }
}

TEST_F(TerrainObject, RemovingAVegetationLayerMovesLaterKeysDown) {
    std::unique_ptr<Terrain> terrain = Flat(2, 1, 0.0f);
    for (u32 l = 0; l < 3; ++l) {
        u32 index = 0;
        ASSERT_TRUE(terrain->AddVegetationLayer(index));
        ASSERT_EQ(index, l);
        TerrainVegetationLayer* layer = terrain->GetVegetationLayer(index);
        ASSERT_GE(layer->chunkIndices.Add(1u), 0);
        ASSERT_TRUE(layer->masks.AddKey(1u));
        TerrainChunk& chunk = terrain->GetChunkAt(1);
        ASSERT_TRUE(chunk.vegetation.AddKey(l));
        u32 at = 0;
        ASSERT_TRUE(chunk.vegetation.Find(l, &at));
        chunk.vegetation.GetValueAt(at).lastSortPoint = {static_cast<float>(l), 0, 0};
    }
    terrain->RemoveVegetationLayer(0);
    ASSERT_EQ(terrain->GetVegetationLayerCount(), 2u);
    const TerrainChunk& chunk = terrain->GetChunkAt(1);
    ASSERT_EQ(chunk.vegetation.GetCount(), 2u);
    for (u32 key = 0; key < 2; ++key) {
        u32 at = 0;
        ASSERT_TRUE(chunk.vegetation.Find(key, &at)) << key;
        EXPECT_EQ(chunk.vegetation.GetValueAt(at).lastSortPoint.x, static_cast<float>(key + 1));
    }
}

TEST_F(TerrainObject, AddedChunkHasABoxAndAnObject) {
    Terrain terrain;
    u32 index = 7;
    ASSERT_TRUE(terrain.AddChunk(index));
    EXPECT_EQ(index, 0u);
    const TerrainChunk& chunk = terrain.GetChunkAt(0);
    EXPECT_EQ(chunk.boundsMin.x, -16.0f);
    EXPECT_EQ(chunk.boundsMax.y, 16.0f);
    ASSERT_NE(chunk.GetObject(), nullptr);
    EXPECT_EQ(chunk.GetObject()->GetAttributeKinds() & 0x90u, 0x90u);
    EXPECT_EQ(chunk.GetObject()->GetReferenceCount(), 1);
}

}  // namespace
