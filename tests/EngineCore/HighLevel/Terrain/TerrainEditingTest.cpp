/*
 * Tests terrain calls that edit or query by index or position. Removals with an index out of range
 * change nothing, and the matching getters return null. The position and ray queries report a miss
 * through their return value.
 */
#include <gtest/gtest.h>

#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "support/FakeTerrain.h"

namespace {

TEST(TerrainEditing, CurvesAndPointsOutOfRangeAreLeftAlone) {
    Terrain terrain;
    fake_terrain::AddCurveLayer(terrain, {{{0, 0, 0}, {1, 0, 0}}, {{2, 0, 0}}});
    // Index 2 equals the curve count, the first one past the end.
    terrain.RemoveCurve(0, 2);
    terrain.RemoveCurve(1, 0);
    terrain.RemoveCurvePoint(0, 0, 2);
    terrain.RemoveCurvePoint(0, 5, 0);
    terrain.RemoveCurvePoint(3, 0, 0);
    ASSERT_EQ(terrain.GetCurveLayer(0)->curves.GetCount(), 2u);
    EXPECT_EQ(terrain.GetCurve(0, 0)->GetPointCount(), 2u);
    EXPECT_EQ(terrain.GetCurve(0, 2), nullptr);
    EXPECT_EQ(terrain.GetCurve(1, 0), nullptr);
    EXPECT_EQ(terrain.AddCurve(1), nullptr);

    terrain.RemoveCurvePoint(0, 0, 0);
    EXPECT_EQ(terrain.GetCurve(0, 0)->GetPoint(0).position.x, 1.0f);
    // Later curves move down, so the former curve 1 is now at index 0.
    terrain.RemoveCurve(0, 0);
    ASSERT_EQ(terrain.GetCurveLayer(0)->curves.GetCount(), 1u);
    EXPECT_EQ(terrain.GetCurve(0, 0)->GetPoint(0).position.x, 2.0f);

    ASSERT_NE(terrain.AddMaterialLayer(), nullptr);
    EXPECT_EQ(terrain.GetMaterialLayerCount(), 1u);
    EXPECT_EQ(terrain.GetMaterialLayer(1), nullptr);
}

TEST(TerrainEditing, NearestChunkAndGroundQuad) {
    Terrain terrain;
    i32 index = 7;
    // A failed search overwrites the 7 with -1 instead of leaving the old index.
    EXPECT_FALSE(terrain.FindNearestChunk(index, {0, 0, 0}));
    EXPECT_EQ(index, -1);
    fake_terrain::AddChunks(terrain, 2, 10.0f);
    ASSERT_TRUE(terrain.FindNearestChunk(index, {14, 0, 3}));
    EXPECT_EQ(index, 1);  // box centres: chunk 1 at (15, 0, 5)
    // Chunk 2 has its centre at (5, 0, 15), the nearest one to this point.
    ASSERT_TRUE(terrain.FindNearestChunk(index, {2, 5, 19}));
    EXPECT_EQ(index, 2);

    TerrainGroundVertexList vertices;
    ASSERT_TRUE(Terrain::BuildGroundQuad({0, 0}, {2, 2}, vertices));
    ASSERT_TRUE(Terrain::BuildGroundQuad({0, 0}, {2, 2}, vertices));
    EXPECT_EQ(vertices.GetCount(), 8u);  // appended, not replaced
    for (u32 i = 0; i < vertices.GetCount(); ++i) {
        EXPECT_EQ(vertices[i].position.y, 0.0f);
    }
}

// The plain terrain has no surface; the test terrain hits y = height over
// its chunks.
TEST(TerrainEditing, RayHits) {
    Terrain plain;
    fake_terrain::AddChunks(plain, 1, 10.0f);
    float distance = 0.0f;
    EXPECT_FALSE(plain.IntersectRay({{5, 5, 5}, {5, -5, 5}}, distance));

    fake_terrain::FlatTerrain flat;
    flat.height = 1.0f;
    fake_terrain::AddChunks(flat, 1, 10.0f);
    ASSERT_TRUE(flat.IntersectRay({{5, 5, 5}, {5, -5, 5}}, distance));
    // The distance is squared: from y = 5 down to y = 1 is 4, and 4 * 4 = 16.
    EXPECT_FLOAT_EQ(distance, 16.0f);
    // The chunk ends at x = 10, so x = 15 misses it. The segment after this one stops at y = 2,
    // above the surface.
    EXPECT_FALSE(flat.IntersectRay({{15, 5, 5}, {15, -5, 5}}, distance));
    EXPECT_FALSE(flat.IntersectRay({{5, 5, 5}, {5, 2, 5}}, distance));
}

}  // namespace
