// The mesh subset tree: where each triangle lands, the shape of the boxes,
// the visible-index collection and the refused inputs.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>

#include "EngineCore/LowLevel/Core/Math/Frustum.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubsetTree.h"
#include "GFXMeshFixture.h"
#include "support/LogRecorder.h"

namespace {

using mesh_test::MeshFixture;
using Triangle = std::array<u32, 3>;
using SubsetTreeTest = MeshFixture;

// Bounds are inclusive on all six sides, so a corner lying exactly on a face counts as inside.
// Flat meshes with z = 0 throughout need that, since their boxes have low.z equal to high.z.
bool Inside(const Vector3& p, const Vector3& low, const Vector3& high) {
    return p.x >= low.x && p.x <= high.x && p.y >= low.y && p.y <= high.y && p.z >= low.z && p.z <= high.z;
}

// Axes are numbered from 1: 1 is x, 2 is y and anything else reads z. A splitAxis of 0 marks a
// leaf, so callers must sort out leaves first or they would get z back.
float Coordinate(const Vector3& v, i32 axis) {
    return axis == 1 ? v.x : (axis == 2 ? v.y : v.z);
}

// Checks every invariant of a built tree over the given triangles.
void ExpectTreeHolds(const GFXMeshSubsetTree& tree, const std::vector<Vector3>& positions,
                     const std::vector<Triangle>& triangles) {
    // A failed ASSERT leaves only this helper, and the calling test runs on after it.
    ASSERT_GT(tree.nodes.GetCount(), 0u);
    // The key is the ordered corner triple, so {0, 1, 2} and {1, 2, 0} count as different
    // triangles and a reordered winding shows up. Counts rather than a set let a mesh hold the
    // same triangle twice.
    std::map<Triangle, int> wanted;
    for (const Triangle& t : triangles) {
        ++wanted[t];
    }
    std::map<Triangle, int> stored;
    std::vector<bool> covered(tree.indices.GetCount(), false);
    u32 deepestSplit = 0;
    // Levels start at 1 for the root. The single forward pass relies on a parent being stored
    // before its children, because level[parent] must be final when a child reads it.
    std::vector<u32> level(tree.nodes.GetCount(), 1);
    for (u32 n = 0; n < tree.nodes.GetCount(); ++n) {
        const GFXMeshSubsetTreeNode& node = tree.nodes[n];
        // firstIndex and indexCount count indices, not triangles, so a node with two triangles has
        // indexCount 6.
        ASSERT_EQ(node.indexCount % 3, 0u);
        ASSERT_LE(node.firstIndex + node.indexCount, tree.indices.GetCount());
        if (node.parent >= 0) {
            level[n] = level[static_cast<u32>(node.parent)] + 1;
        } else {
            EXPECT_EQ(n, 0u);
        }
        // A negative link means no child. A split node may lack one of the two, which the loop
        // below skips; a leaf must lack both.
        const GFXMeshSubsetTreeNode* children[2] = {
            node.firstChild >= 0 ? &tree.nodes[static_cast<u32>(node.firstChild)] : nullptr,
            node.secondChild >= 0 ? &tree.nodes[static_cast<u32>(node.secondChild)] : nullptr};
        if (node.splitAxis != 0) {
            // Depth counts the levels that split, not the leaves under them: a root with two
            // leaves has depth 1.
            deepestSplit = std::max(deepestSplit, level[n]);
        } else {
            EXPECT_EQ(children[0], nullptr);
            EXPECT_EQ(children[1], nullptr);
        }
        // Children are the parent's box cut at the split.
        for (u32 c = 0; c < 2; ++c) {
            if (children[c] == nullptr) {
                continue;
            }
            EXPECT_EQ(children[c]->parent, static_cast<i32>(n));
            Vector3 low = node.boxMin;
            Vector3 high = node.boxMax;
            // The first child takes the upper side and the second the lower. With a parent box of
            // x from 0 to 34 split at 17, the first child's low.x becomes 17 and the second
            // child's high.x becomes 17. The reference writes into the local copies, leaving the
            // node alone.
            float& cut = c == 0 ? (node.splitAxis == 1 ? low.x : node.splitAxis == 2 ? low.y : low.z)
                                : (node.splitAxis == 1 ? high.x : node.splitAxis == 2 ? high.y : high.z);
            cut = node.splitValue;
            // Comparing bytes demands exactly the same floats, so a child's box must carry the
            // parent's values and the split value unchanged; even 0 against -0 would fail.
            EXPECT_EQ(std::memcmp(&children[c]->boxMin, &low, sizeof(low)), 0) << n << " child " << c;
            EXPECT_EQ(std::memcmp(&children[c]->boxMax, &high, sizeof(high)), 0) << n << " child " << c;
        }
        for (u32 i = node.firstIndex; i < node.firstIndex + node.indexCount; i += 3) {
            const Triangle t = {tree.indices[i], tree.indices[i + 1], tree.indices[i + 2]};
            ++stored[t];
            covered[i] = covered[i + 1] = covered[i + 2] = true;
            for (u32 k = 0; k < 3; ++k) {
                EXPECT_TRUE(Inside(positions[t[k]], node.boxMin, node.boxMax)) << "node " << n;
            }
            // The deepest node: no child box holds the whole triangle.
            if (node.splitAxis == 0) {
                continue;
            }
            const float v[3] = {Coordinate(positions[t[0]], node.splitAxis), Coordinate(positions[t[1]], node.splitAxis),
                                Coordinate(positions[t[2]], node.splitAxis)};
            const float low = *std::min_element(v, v + 3);
            const float high = *std::max_element(v, v + 3);
            // Both comparisons are strict because boxes include their faces. A triangle from 3 to
            // 5 split at 5 fits whole in the lower child and so may not stay here; one from 3 to 6
            // must.
            EXPECT_TRUE(low < node.splitValue && high > node.splitValue) << "node " << n;
        }
    }
    // A lost, doubled or reordered triangle makes the two maps differ. The check on covered then
    // finds indices that no node's range reaches.
    EXPECT_EQ(stored, wanted);
    EXPECT_TRUE(std::all_of(covered.begin(), covered.end(), [](bool b) { return b; }));
    // A tree of one leaf has no split level at all, yet reports depth 1.
    EXPECT_EQ(tree.depth, std::max(deepestSplit, 1u));
}

// Triangles index into positions. Flat lists the corners three per triangle in the same order, as
// an index buffer takes them.
struct TriangleSoup {
    std::vector<Vector3> positions;
    std::vector<Triangle> triangles;
    std::vector<u32> Flat() const {
        std::vector<u32> out;
        for (const Triangle& t : triangles) {
            out.insert(out.end(), t.begin(), t.end());
        }
        return out;
    }
};

// Small triangles around random centres, a few long ones across.
TriangleSoup RandomMesh(u32 seed, u32 triangleCount) {
    // The seed fixes the generator's numbers, but the standard leaves the distributions'
    // arithmetic to the library, so a seed gives the same mesh only with the same standard
    // library.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> place(-50.0f, 50.0f);
    std::uniform_real_distribution<float> jitter(-2.0f, 2.0f);
    TriangleSoup mesh;
    for (u32 t = 0; t < triangleCount; ++t) {
        // Centres reach 50 in x, 25 in y and 12.5 in z, which makes x the longest side. Braces
        // evaluate left to right, so the draws go to x, y and z in a fixed order.
        const Vector3 centre = {place(random), place(random) * 0.5f, place(random) * 0.25f};
        // Triangles 0, 11, 22 and so on reach up to 40 from their centre instead of 2, so they are
        // likely to straddle splits and stay high in the tree.
        const float spread = t % 11 == 0 ? 20.0f : 1.0f;
        Triangle triangle;
        for (u32 k = 0; k < 3; ++k) {
            triangle[k] = static_cast<u32>(mesh.positions.size());
            mesh.positions.push_back({centre.x + spread * jitter(random), centre.y + spread * jitter(random),
                                      centre.z + spread * jitter(random)});
        }
        // Shared corners: some triangles reuse earlier vertices.
        if (t % 5 == 4 && t > 0) {
            // Taking away 3 keeps the pick among vertices of earlier triangles. The first triangle
            // to reuse one is t = 4, with 15 vertices stored, so the remainder is taken by 12 and
            // not by 0.
            triangle[0] = random() % static_cast<u32>(mesh.positions.size() - 3);
        }
        mesh.triangles.push_back(triangle);
    }
    return mesh;
}

TEST_F(SubsetTreeTest, RandomMeshesKeepEveryTriangleOnceInTheDeepestBox) {
    // 17 triangles lie just above the leaf limit of 16, while the limits 3 and 1 stop large meshes
    // from splitting further.
    const struct {
        u32 seed;
        u32 triangles;
        u32 maxDepth;
    } cases[] = {{1, 17, 32}, {2, 200, 32}, {3, 900, 32}, {4, 900, 3}, {5, 2000, 32}, {6, 400, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        const TriangleSoup mesh = RandomMesh(c.seed, c.triangles);
        GFXVertexBuffer* vertices = MakeVertices(mesh.positions);
        GFXIndexBuffer* indices = MakeIndices(mesh.Flat());
        GFXMeshSubsetTree tree;
        ASSERT_TRUE(tree.Build(vertices, indices, c.maxDepth));
        ExpectTreeHolds(tree, mesh.positions, mesh.triangles);
        EXPECT_LE(tree.depth, std::max(c.maxDepth, 1u));
        vertices->Release();
        indices->Release();
    }
}

TEST_F(SubsetTreeTest, SplitsStartAbove16TrianglesAndStraddlersStayUp) {
    // Triangles of three vertices each along x, two apart.
    const auto strip = [](u32 count, float x0, float step) {
        TriangleSoup mesh;
        for (u32 t = 0; t < count; ++t) {
            // With a step of 2, triangle t spans x from 2t to 2t + 1, which leaves a gap of one
            // unit before the next where a split can pass without cutting any.
            const float x = x0 + step * static_cast<float>(t);
            const u32 first = static_cast<u32>(mesh.positions.size());
            mesh.positions.insert(mesh.positions.end(), {{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}});
            mesh.triangles.push_back({first, first + 1, first + 2});
        }
        return mesh;
    };
    // rootOwn counts indices: 16 triangles give 48 and 17 give 51. After the split the root holds
    // 0, as its triangles all went to the children. Depth 0 forbids splitting even above the
    // limit.
    const struct {
        const char* name;
        u32 triangles;
        u32 maxDepth;
        u32 nodes;
        u32 rootOwn;
    } cases[] = {
        {"16 triangles: one leaf", 16, 32, 1, 48},
        {"17 triangles: one split", 17, 1, 3, 0},
        {"17 triangles, depth 0: one leaf", 17, 0, 1, 51},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TriangleSoup mesh = strip(c.triangles, 0.0f, 2.0f);
        GFXVertexBuffer* vertices = MakeVertices(mesh.positions);
        GFXMeshSubsetTree tree;
        // Without an index buffer the vertices are taken in threes, which matches the strip's own
        // numbering.
        ASSERT_TRUE(tree.Build(vertices, nullptr, c.maxDepth));
        EXPECT_EQ(tree.nodes.GetCount(), c.nodes);
        EXPECT_EQ(tree.nodes[0].indexCount, c.rootOwn);
        // Axis 1 is x, the longest side: 17 triangles span 33 in x, 1 in y and 0 in z.
        EXPECT_EQ(tree.nodes[0].splitAxis, c.nodes > 1 ? 1 : 0);
        EXPECT_EQ(tree.depth, 1u);
        ExpectTreeHolds(tree, mesh.positions, mesh.triangles);
        vertices->Release();
    }

    // Nine triangles on each side of x = 20 and one long one across.
    TriangleSoup mesh = strip(9, 0.0f, 1.0f);
    const TriangleSoup right = strip(9, 40.0f, 1.0f);
    for (const Triangle& t : right.triangles) {
        // The right strip numbers its vertices from 0, so its indices move up by the 27 vertices
        // of the left one. Its positions must therefore be appended next, before the long
        // triangle's, which then become 54 to 56.
        mesh.triangles.push_back({t[0] + 27, t[1] + 27, t[2] + 27});
    }
    mesh.positions.insert(mesh.positions.end(), right.positions.begin(), right.positions.end());
    mesh.positions.insert(mesh.positions.end(), {{1, 0, 0}, {45, 0, 0}, {20, 1, 0}});
    mesh.triangles.push_back({54, 55, 56});
    GFXVertexBuffer* vertices = MakeVertices(mesh.positions);
    GFXIndexBuffer* indices = MakeIndices(mesh.Flat());
    GFXMeshSubsetTree tree;
    ASSERT_TRUE(tree.Build(vertices, indices, 32));
    // 19 triangles exceed the limit and force a split. The strips end at x = 9 and start at x =
    // 40, so a plane between them cuts only the long triangle from 1 to 45, and the root keeps its
    // three indices.
    ASSERT_EQ(tree.nodes[0].indexCount, 3u);
    EXPECT_EQ(tree.indices[tree.nodes[0].firstIndex], 54u);
    ExpectTreeHolds(tree, mesh.positions, mesh.triangles);
    vertices->Release();
    indices->Release();
}

// An orthographic view of x and y in [-60, 60] looking down -z.
Frustum WideView() {
    Matrix44 projection;
    Matrix44::SetOrthographic(projection, {-60.0f, -60.0f}, {60.0f, 60.0f}, -100.0f, 100.0f, false);
    Frustum frustum;
    // With an identity view the box is already in the mesh's own coordinates.
    frustum.SetFromMatrices(Matrix44::Identity(), projection);
    return frustum;
}

TEST_F(SubsetTreeTest, CollectionFollowsTheFrustumAndTheOutputsCapacity) {
    const TriangleSoup mesh = RandomMesh(9, 600);
    GFXVertexBuffer* vertices = MakeVertices(mesh.positions);
    GFXIndexBuffer* indices = MakeIndices(mesh.Flat());
    GFXMeshSubsetTree tree;
    ASSERT_TRUE(tree.Build(vertices, indices, 32));
    const Frustum frustum = WideView();

    // 600 triangles need exactly 1800 indices, so the full collection just fits.
    GFXIndexBuffer* output = MakeIndices(std::vector<u32>(1800, 0));
    ASSERT_TRUE(tree.CollectVisibleIndices(output, frustum, nullptr));
    EXPECT_EQ(output->GetDrawCount(), 1800u);
    std::vector<u32> all = Indices(output);
    std::vector<u32> flat = mesh.Flat();
    // The tree stores triangles by node and not in mesh order, so both lists are sorted before
    // they are compared.
    std::sort(all.begin(), all.end());
    std::sort(flat.begin(), flat.end());
    EXPECT_EQ(all, flat);

    // Moved far off by the object's matrix: nothing.
    Matrix44 away = Matrix44::Identity();
    // Mesh x lies within 90 of the origin, so the shift puts it at 910 or more, far past the
    // view's edge at 60.
    away.m[12] = 1000.0f;
    ASSERT_TRUE(tree.CollectVisibleIndices(output, frustum, &away));
    // Seeing nothing is still a success, and the draw count left by the previous call must drop to
    // 0.
    EXPECT_EQ(output->GetDrawCount(), 0u);

    // Half the view: only triangles of visible boxes, each whole.
    Matrix44 projection;
    Matrix44::SetOrthographic(projection, {-60.0f, -60.0f}, {-30.0f, 60.0f}, -100.0f, 100.0f, false);
    Frustum left;
    left.SetFromMatrices(Matrix44::Identity(), projection);
    ASSERT_TRUE(tree.CollectVisibleIndices(output, left, nullptr));
    EXPECT_GT(output->GetDrawCount(), 0u);
    EXPECT_LT(output->GetDrawCount(), 1800u);
    EXPECT_EQ(output->GetDrawCount() % 3, 0u);

    // A short output takes what fits.
    GFXIndexBuffer* short_ = MakeIndices(std::vector<u32>(100, 0));
    // 100 is 33 triangles and one index more, so the output is filled to its last index even where
    // that cuts a triangle.
    ASSERT_TRUE(tree.CollectVisibleIndices(short_, frustum, nullptr));
    EXPECT_EQ(short_->GetDrawCount(), 100u);
    const std::vector<u32> head = Indices(short_);
    const std::vector<u32> first = Indices(output);
    // The output still holds the narrow view's indices, so the wide view is collected again. The
    // short list must be the beginning of the full one, which needs a repeatable walk order.
    ASSERT_TRUE(tree.CollectVisibleIndices(output, frustum, nullptr));
    EXPECT_TRUE(std::equal(head.begin(), head.end(), Indices(output).begin()));
    (void)first;

    EXPECT_FALSE(tree.CollectVisibleIndices(nullptr, frustum, nullptr));
    short_->Release();
    output->Release();
    vertices->Release();
    indices->Release();
}

TEST_F(SubsetTreeTest, BadSubsetsAreRefusedAndLeaveAnEmptyTree) {
    GFXMeshSubsetTree tree;
    GFXVertexBuffer* three = MakeVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // The tree starts out filled, so the first refusal has something to clear. The 65,535 vertex
    // case fills it again before the next refusals.
    ASSERT_TRUE(tree.Build(three, nullptr, 32));

    GFXVertexBuffer* zeros = MakeVertices(std::vector<Vector3>(6, {0, 0, 0}));
    std::vector<Vector3> positions(65535, {0, 0, 0});
    // One corner away from the origin gives the box some extent, so this buffer is not refused as
    // an all-zero box.
    positions[1] = {1, 0, 0};
    GFXVertexBuffer* most = MakeVertices(positions);
    GFXVertexBuffer* tooMany = nullptr;
    ASSERT_TRUE(GFXVertexBuffer::Create(1, 0, 0, 65536, &tooMany));
    GFXIndexBuffer* empty = nullptr;
    ASSERT_TRUE(GFXIndexBuffer::Create(2, 0, 0, 0, &empty));
    GFXIndexBuffer* pastEnd = MakeIndices({0, 1, 3});
    // The first triangle is valid, so a refusal at the second must also drop what was read before
    // it. 70000 does not fit in two bytes, and the log check below wants it reported in full.
    GFXIndexBuffer* wide = MakeIndices({0, 1, 2, 2, 1, 70000}, 4);

    LogRecorder log;
    const struct {
        const char* name;
        GFXVertexBuffer* vertices;
        GFXIndexBuffer* indices;
        bool built;
    } cases[] = {
        {"no vertices", nullptr, nullptr, false},
        {"65,535 vertices", most, nullptr, true},
        {"65,536 vertices", tooMany, nullptr, false},
        {"an empty index buffer", three, empty, false},
        {"an all-zero box", zeros, nullptr, false},
        {"an index past the vertices", three, pastEnd, false},
        {"a 4-byte index past the vertices", three, wide, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tree.Build(c.vertices, c.indices, 32), c.built) << c.name;
        if (!c.built) {
            EXPECT_EQ(tree.nodes.GetCount(), 0u) << c.name;
            EXPECT_EQ(tree.indices.GetCount(), 0u) << c.name;
            EXPECT_EQ(tree.depth, 0u) << c.name;
        }
    }
    EXPECT_EQ(log.CountPrefix("Mesh subset index 3 out of range"), 1);
    EXPECT_EQ(log.CountPrefix("Mesh subset index 70000 out of range"), 1);
    for (GFXVertexBuffer* b : {three, zeros, most, tooMany}) {
        b->Release();
    }
    for (GFXIndexBuffer* b : {empty, pastEnd, wide}) {
        b->Release();
    }
}

TEST_F(SubsetTreeTest, SubsetsKeepATreeOnlyWhenItBuilds) {
    GFXMeshSubset subset;
    GFXVertexBuffer* zeros = MakeVertices(std::vector<Vector3>(3, {0, 0, 0}));
    subset.SetVertexBuffer(zeros);
    EXPECT_FALSE(subset.BuildCullingData(32));
    // Flag and pointer must agree, whether the build failed as here or succeeded as below on the
    // same subset.
    EXPECT_EQ(subset.GetFlags() & GFXMeshSubset::kFlagCulling, 0u);
    EXPECT_EQ(subset.GetCullingData(), nullptr);

    const TriangleSoup mesh = RandomMesh(11, 60);
    GFXVertexBuffer* vertices = MakeVertices(mesh.positions);
    GFXIndexBuffer* indices = MakeIndices(mesh.Flat());
    subset.SetVertexBuffer(vertices);
    subset.SetIndexBuffer(indices);
    ASSERT_TRUE(subset.BuildCullingData(32));
    EXPECT_NE(subset.GetFlags() & GFXMeshSubset::kFlagCulling, 0u);
    ASSERT_NE(subset.GetCullingData(), nullptr);
    ExpectTreeHolds(*subset.GetCullingData(), mesh.positions, mesh.triangles);
    zeros->Release();
    vertices->Release();
    indices->Release();
}

}  // namespace
