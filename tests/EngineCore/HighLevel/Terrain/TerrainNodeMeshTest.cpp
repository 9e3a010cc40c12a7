/*
 * Tests the meshes that a terrain chunk tree builds for its nodes: vertex grids, skirts, the ring
 * of recent meshes and the fallbacks. A test makes a terrain, has Build run BuildNodeMesh for a
 * node, and reads vertices and indices back from the mesh hanging on that node's object. The build
 * flag ties the steps together: releasing a mesh sets it and a build clears it, even one that got
 * no mesh. Node 0 is the root, and in the two by two terrains nodes 1 to 4 are its leaves.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "TerrainTreeFixture.h"
#include "support/LogRecorder.h"

namespace {

// Mirrors the buffer's vertex layout, eight floats or 32 bytes. VertexAt copies raw bytes into it,
// so the two must change together.
struct Vertex {
    float position[3];
    float normal[3];
    float uv[2];
};

class TerrainNodeMesh : public terrain_tree::Fixture {
protected:
    // Null when the object has no shape attribute or the shape has no mesh instance, which is how
    // a released node shows up.
    static GFXMesh* MeshOf(const TerrainChunkNode& node) {
        auto* shape = static_cast<ObjectShapeAttributes*>(node.object->GetAttributes(Object::kAttributeShape));
        return shape != nullptr && shape->GetMeshInstance() != nullptr ? shape->GetMeshInstance()->GetMesh() : nullptr;
    }
    static GFXVertexBuffer* Vertices(const GFXMesh* mesh) { return mesh->GetSubset(0)->GetVertexBuffer(); }
    static GFXIndexBuffer* Indices(const GFXMesh* mesh) { return mesh->GetSubset(0)->GetIndexBuffer(); }
    // Copies the bytes out instead of casting the pointer, so alignment does not matter. The index
    // is not checked against the count.
    static Vertex VertexAt(const GFXMesh* mesh, u32 i) {
        Vertex v;
        std::memcpy(&v, Vertices(mesh)->GetData() + static_cast<size_t>(i) * sizeof(Vertex), sizeof(v));
        return v;
    }
    // The root's and a leaf's meshes of a built terrain.
    GFXMesh* Build(Terrain& terrain, u32 node) {
        ::TerrainChunkTree& tree = terrain.GetChunkTree();
        // BuildNodeMesh also succeeds when no mesh could be made, so callers check the returned
        // pointer for null.
        EXPECT_TRUE(tree.BuildNodeMesh(node));
        EXPECT_EQ(tree.GetNode(node)->flags & TerrainChunkNode::kFlagBuildMesh, 0u);
        return MeshOf(*tree.GetNode(node));
    }
};

TEST_F(TerrainNodeMesh, LeavesAndInnerNodesHaveTheGridAndSkirtCounts) {
    auto terrain = MakeTerrain(2, 2, 32.0f);
    const ::TerrainChunkTree& tree = terrain->GetChunkTree();
    ASSERT_EQ(tree.GetNodeCount(), 5u);
    GFXMesh* inner = Build(*terrain, 0);
    GFXMesh* leaf = Build(*terrain, 1);
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(leaf, nullptr);
    // 33 x 33 grid points and 32 x 32 quads of 6 indices. The inner node adds four skirt edges of
    // 33 vertices and 32 quads: 1089 + 132 = 1221 and 6144 + 768 = 6912.
    EXPECT_EQ(Vertices(leaf)->GetCount(), 1089u);
    EXPECT_EQ(Indices(leaf)->GetCount(), 6144u);
    EXPECT_EQ(Vertices(inner)->GetCount(), 1221u);
    EXPECT_EQ(Indices(inner)->GetCount(), 6912u);
    // The draw limit stops at the grid's indices; the skirt's 768 lie behind them.
    EXPECT_EQ(Indices(inner)->GetDrawLimit(), 6144u);
    EXPECT_EQ(Indices(inner)->GetIndexSize(), 2u);
    EXPECT_EQ(Vertices(inner)->GetFormatCode(), 1u);
    auto* shape = static_cast<ObjectShapeAttributes*>(tree.GetNode(0)->object->GetAttributes(Object::kAttributeShape));
    EXPECT_EQ(shape->GetMeshInstance()->GetOptions() & 0x1u, 0x1u);
    // Every index names a vertex.
    for (u32 i = 0; i < Indices(inner)->GetCount(); ++i) {
        ASSERT_LT(Indices(inner)->GetIndex(i), 1221u) << i;
    }
}

TEST_F(TerrainNodeMesh, GridVerticesCoordinatesAndFirstQuad) {
    auto terrain = MakeTerrain(2, 2, 32.0f, 5.0f);
    // Leaf 1 is chunk 0, its object at (16, 0, 16).
    GFXMesh* leaf = Build(*terrain, 1);
    ASSERT_NE(leaf, nullptr);
    const Vertex v0 = VertexAt(leaf, 0);
    EXPECT_FLOAT_EQ(v0.position[0], -16.0f);
    EXPECT_FLOAT_EQ(v0.position[1], 5.0f);
    EXPECT_FLOAT_EQ(v0.position[2], -16.0f);
    EXPECT_FLOAT_EQ(v0.normal[1], 1.0f);
    const u32 n = 33;
    struct Case {
        u32 i, j;
    };
    // i runs fastest, so {5, 0} is vertex 5 at x -16, z -11 with uv (5/32, 0), and {0, 7} is
    // vertex 231 at x -9, z -16.
    for (const Case c : {Case{0, 0}, Case{5, 0}, Case{0, 7}, Case{32, 32}, Case{3, 31}}) {
        const Vertex v = VertexAt(leaf, c.i + n * c.j);
        EXPECT_FLOAT_EQ(v.uv[0], static_cast<float>(c.i) / 32.0f) << c.i << "," << c.j;
        EXPECT_FLOAT_EQ(v.uv[1], static_cast<float>(c.j) / 32.0f) << c.i << "," << c.j;
        // Column j along x, row i along z.
        EXPECT_FLOAT_EQ(v.position[0], -16.0f + static_cast<float>(c.j)) << c.i << "," << c.j;
        EXPECT_FLOAT_EQ(v.position[2], -16.0f + static_cast<float>(c.i)) << c.i << "," << c.j;
    }
    // Two triangles, 0 1 34 and 34 33 0, whose right-handed normals point up.
    const u32 first[6] = {0, 1, n + 1, n + 1, n, 0};
    for (u32 k = 0; k < 6; ++k) {
        EXPECT_EQ(Indices(leaf)->GetIndex(k), first[k]) << k;
    }
    // The second quad moves one column along x.
    EXPECT_EQ(Indices(leaf)->GetIndex(6), n);
}

TEST_F(TerrainNodeMesh, AHundredWideNodeStepsByThree) {
    auto terrain = MakeTerrain(2, 2, 50.0f);
    GFXMesh* root = Build(*terrain, 0);
    ASSERT_NE(root, nullptr);
    // 100 / 32 is cut to a step of 3, so the grid spans 96 units, from -48 to 48, rather than the
    // full 100.
    EXPECT_FLOAT_EQ(VertexAt(root, 0).position[0], -48.0f);
    EXPECT_FLOAT_EQ(VertexAt(root, 33).position[0], -45.0f);
    EXPECT_FLOAT_EQ(VertexAt(root, 32 * 33).position[0], 48.0f);
    EXPECT_FLOAT_EQ(VertexAt(root, 32).position[2], 48.0f);
}

TEST_F(TerrainNodeMesh, SkirtsHangTenUnitsDownOrToTheLowestPoint) {
    struct Case {
        float height, floor, skirt;
    };
    // The skirt reaches 10 below the surface but not below the terrain's floor: 20 - 10 = 10,
    // while 5 - 10 would be -5 and is raised to 0.
    for (const Case c : {Case{20.0f, 0.0f, 10.0f}, Case{5.0f, 0.0f, 0.0f}}) {
        auto terrain = MakeTerrain(2, 2, 32.0f, c.height, c.floor);
        GFXMesh* root = Build(*terrain, 0);
        ASSERT_NE(root, nullptr);
        const u32 n = 33;
        const u32 base = n * n;
        // Edge by edge: z = d, z = d + q s, x = d, x = d + q s (d = -32, s = 2).
        struct Expect {
            u32 index;
            float x, z, u, v;
        };
        // A skirt vertex repeats x, z and uv of the edge vertex above it. Entry base + 4 is the
        // fifth of the first edge: x = -32 + 4 * 2 = -24.
        const Expect expected[] = {
            {base + 0, -32, -32, 0, 0},
            {base + 4, -24, -32, 0, 4 / 32.0f},
            {base + n + 32, 32, 32, 1, 1},
            {base + 2 * n + 16, -32, 0, 0.5f, 0},
            {base + 3 * n + 1, 32, -30, 1 / 32.0f, 1},
        };
        for (const Expect& e : expected) {
            const Vertex v = VertexAt(root, e.index);
            EXPECT_FLOAT_EQ(v.position[0], e.x) << e.index;
            EXPECT_FLOAT_EQ(v.position[1], c.skirt) << e.index << " height " << c.height;
            EXPECT_FLOAT_EQ(v.position[2], e.z) << e.index;
            EXPECT_FLOAT_EQ(v.uv[0], e.u) << e.index;
            EXPECT_FLOAT_EQ(v.uv[1], e.v) << e.index;
        }
        // The first triangles of each edge join T(0), T(1), S(0), S(1).
        const u32 grid = 32 * 32 * 6;
        const u32 q = 32;
        // T is the grid vertex on the edge and S the skirt vertex under it. Opposite edges are
        // wound in opposite ways, so that their faces point outward, away from the grid.
        const u32 edges[4][6] = {
            {0, base + 1, base, base + 1, 0, n},
            {q, base + n, base + n + 1, base + n + 1, q + n, q},
            {0, base + 2 * n, base + 2 * n + 1, base + 2 * n + 1, 1, 0},
            {q * n, base + 3 * n + 1, base + 3 * n, q * n + 1, base + 3 * n + 1, q * n},
        };
        // The edges follow one another in blocks of 6 * 32 = 192 indices after the grid's 6144.
        for (u32 edge = 0; edge < 4; ++edge) {
            for (u32 k = 0; k < 6; ++k) {
                EXPECT_EQ(Indices(root)->GetIndex(grid + edge * 6 * q + k), edges[edge][k]) << edge << "/" << k;
            }
        }
    }
}

TEST_F(TerrainNodeMesh, TheRingGivesBackTheSameMeshAndEvictsItsOldest) {
    auto terrain = MakeTerrain(2, 2, 32.0f);
    ::TerrainChunkTree& tree = terrain->GetChunkTree();
    GFXMesh* first = Build(*terrain, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(tree.FindRecentMesh(0), first);
    // Ring and instance hold it.
    EXPECT_EQ(first->GetRefCount(), 2);
    tree.ReleaseNodeMesh(0);
    EXPECT_EQ(MeshOf(*tree.GetNode(0)), nullptr);
    EXPECT_NE(tree.GetNode(0)->flags & TerrainChunkNode::kFlagBuildMesh, 0u);
    // The rebuild finds the mesh in the ring, so the pointer matches and no second entry is added.
    EXPECT_EQ(Build(*terrain, 0), first);
    EXPECT_EQ(tree.GetRecentMeshCount(), 1u);

    // 92 more pushes drop node 0's mesh, oldest first.
    for (u32 i = 0; i < ::TerrainChunkTree::kRecentCapacity; ++i) {
        // Keys from 100 up stay clear of the tree's node numbers 0 to 4. The push takes a
        // reference of its own, so the test gives up the one from creation.
        Resource* made = resources.CreateTemporaryResource(GFXMesh::kResourceType);
        tree.PushRecentMesh(100 + i, static_cast<GFXMesh*>(made));
        made->Release();
    }
    EXPECT_EQ(tree.GetRecentMeshCount(), ::TerrainChunkTree::kRecentCapacity);
    EXPECT_EQ(tree.FindRecentMesh(0), nullptr);
    EXPECT_NE(tree.FindRecentMesh(100), nullptr);
    EXPECT_EQ(first->GetRefCount(), 1) << "the instance keeps it";
    tree.FlushRecent();
    EXPECT_EQ(tree.GetRecentMeshCount(), 0u);
    EXPECT_EQ(tree.FindRecentMesh(100), nullptr);
}

TEST_F(TerrainNodeMesh, ARefusedMeshClearsTheBuildBit) {
    auto terrain = MakeTerrain(2, 2, 32.0f);
    // Without a class function the factory can make no mesh. The registration is static state
    // shared with other tests, so it is put back before the checks.
    ResourceFactory::RegisterClass(GFXMesh::kResourceType, nullptr);
    ::TerrainChunkTree& tree = terrain->GetChunkTree();
    EXPECT_TRUE(tree.BuildNodeMesh(0));
    ResourceFactory::RegisterClass(GFXMesh::kResourceType, &GFXMesh::New);
    EXPECT_EQ(tree.GetNode(0)->flags & TerrainChunkNode::kFlagBuildMesh, 0u);
    EXPECT_EQ(MeshOf(*tree.GetNode(0)), nullptr);
    EXPECT_EQ(tree.GetRecentMeshCount(), 0u);
}

TEST_F(TerrainNodeMesh, QuadCountsOutOfRangeUseThirtyTwo) {
    for (const u8 quads : {u8{0}, u8{254}, u8{255}}) {
        auto terrain = MakeTerrain(2, 2, 32.0f);
        terrain->SetNodeMeshQuads(quads);
        // Must exist before the build to catch its message.
        LogRecorder log;
        GFXMesh* leaf = Build(*terrain, 1);
        ASSERT_NE(leaf, nullptr);
        EXPECT_EQ(Vertices(leaf)->GetCount(), 1089u) << int{quads};
        EXPECT_EQ(log.CountPrefix("Terrain node mesh quads"), 1) << int{quads};
    }
    // 253 still fits the 16-bit indices.
    auto terrain = MakeTerrain(1, 1, 253.0f);
    terrain->SetNodeMeshQuads(253);
    GFXMesh* leaf = Build(*terrain, 0);
    ASSERT_NE(leaf, nullptr);
    // 254 * 254 is 64516, and four skirt edges of 254 would make it 65532, still within 16 bits.
    // With 254 quads the same sum is 65025 + 1020 = 66045, which is not.
    EXPECT_EQ(Vertices(leaf)->GetCount(), 254u * 254u);
    // The fifth index of the last quad is its first vertex plus one column: 252 + 252 * 254 + 254
    // = 64514.
    EXPECT_EQ(Indices(leaf)->GetIndex(253u * 253u * 6u - 2u), 254u * 254u - 2u);
}

TEST_F(TerrainNodeMesh, ANodeNarrowerThanItsQuadsIsFlat) {
    auto terrain = MakeTerrain(1, 1, 16.0f, 3.0f);
    LogRecorder log;
    GFXMesh* leaf = Build(*terrain, 0);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(log.CountPrefix("Terrain node 16.0 wide is narrower"), 1);
    // 16 / 32 is cut to a step of 0, so the grid falls onto the node's centre while its height
    // stays.
    for (const u32 i : {0u, 500u, 1088u}) {
        const Vertex v = VertexAt(leaf, i);
        EXPECT_FLOAT_EQ(v.position[0], 0.0f);
        EXPECT_FLOAT_EQ(v.position[2], 0.0f);
        EXPECT_FLOAT_EQ(v.position[1], 3.0f);
    }
}

}  // namespace
