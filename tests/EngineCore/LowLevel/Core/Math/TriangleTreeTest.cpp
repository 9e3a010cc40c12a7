/*
 * Checks a tree over triangles against answers worked out by hand on a regular row and by a plain
 * loop on random soups. A case builds the tree from a flat vertex array, three vertices to a
 * triangle, and queries it with segments. Queries leave state behind: a tree remembers the
 * triangle it last hit, and the visit counters are static, so they have to be read before another
 * query runs.
 */
#include "EngineCore/LowLevel/Core/Math/TriangleTree.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <limits>
#include <random>
#include <set>

#include "support/MathExpect.h"

namespace {

// A small triangle in the plane z = z0, facing +z, with its corner at (x, y).
void AddTriangle(Array<Vector3>& vertices, float x, float y, float z0, float size = 0.5f) {
    vertices.Add({x, y, z0});
    vertices.Add({x + size, y, z0});
    vertices.Add({x, y + size, z0});
}

// Triangle i covers x from i to i + 0.5, with a gap up to its neighbour, so tests can read an
// index from a coordinate: x = 7.1 lies in triangle 7.
Array<Vector3> Row(int count) {
    Array<Vector3> vertices;
    for (int i = 0; i < count; ++i) {
        AddTriangle(vertices, static_cast<float>(i), 0.0f, 0.0f);
    }
    return vertices;
}

TEST(TriangleTree, EmptyAndTooFewVertices) {
    TriangleTree tree;
    Array<Vector3> four = Row(1);
    // The fourth vertex is a spare. The whole build is refused, not cut down to the usable
    // triangle, which the probe at (0.1, 0.1) would hit.
    four.Add({5, 5, 5});
    tree.Build(four, 32);
    EXPECT_EQ(tree.GetNodeCount(), 0u);
    EXPECT_FALSE(tree.Intersects({{0.1f, 0.1f, 1}, {0.1f, 0.1f, -1}}, false));
    EXPECT_EQ(tree.GetMinNodeTriangles(), INT_MAX);
    EXPECT_EQ(tree.GetMaxNodeTriangles(), 0);
    float distanceSquared = 0.0f;
    EXPECT_FALSE(tree.FindNearest({{0, 0, 1}, {0, 0, -1}}, false, distanceSquared));
    EXPECT_EQ(distanceSquared, FLT_MAX);
}

TEST(TriangleTree, LeafSizeAndDepth) {
    TriangleTree tree;
    tree.Build(Row(16), 32);
    EXPECT_EQ(tree.GetNodeCount(), 1u);
    EXPECT_EQ(tree.GetMinNodeTriangles(), 16);
    EXPECT_EQ(tree.GetMaxNodeTriangles(), 16);
    EXPECT_EQ(tree.GetDepth(), 1);

    tree.Build(Row(17), 32);
    EXPECT_GT(tree.GetNodeCount(), 1u);
    EXPECT_EQ(tree.GetNode(0).axis, 1) << "split along x, the longest extent";
    EXPECT_EQ(tree.GetTriangleCount(), 17u);

    // The depth limit wins over the leaf size: with 0, all 17 triangles stay in the root although
    // 16 is the most a leaf otherwise takes.
    tree.Build(Row(17), 0);
    EXPECT_EQ(tree.GetNodeCount(), 1u);
    EXPECT_EQ(tree.GetMaxNodeTriangles(), 17);

    // 200 triangles along x need several levels.
    tree.Build(Row(200), 32);
    EXPECT_GT(tree.GetDepth(), 2);
    EXPECT_LE(tree.GetMaxNodeTriangles(), 16);
    tree.Build(Row(200), 2);
    EXPECT_LE(tree.GetDepth(), 2);
}

TEST(TriangleTree, LastHitIsKeptOnAMiss) {
    TriangleTree tree;
    tree.Build(Row(40), 32);
    EXPECT_EQ(tree.GetLastHit(), -1);
    const Segment hit = {{7.1f, 0.1f, 1}, {7.1f, 0.1f, -1}};
    EXPECT_TRUE(tree.Intersects(hit, false));
    EXPECT_EQ(tree.GetLastHit(), 7);
    // Inside the root bounds but between triangles.
    const Segment miss = {{7.8f, 0.4f, 0.0f}, {8.0f, 0.45f, 0.0f}};
    // Triangle 7 stays remembered because the segment passes the root bounds; one that misses them
    // resets the memory to -1, as further down.
    EXPECT_FALSE(tree.Intersects(miss, false));
    EXPECT_EQ(tree.GetLastHit(), 7);
    EXPECT_GT(TriangleTree::GetNodesVisited(), 0);
    // The remembered triangle is tested first.
    EXPECT_TRUE(tree.Intersects(hit, false));
    // Stays 0 because the remembered triangle is tried before the tree walk and is not counted.
    EXPECT_EQ(TriangleTree::GetTrianglesTested(), 0);
    EXPECT_TRUE(tree.Intersects({{20.2f, 0.2f, 1}, {20.2f, 0.2f, -1}}, false));
    EXPECT_EQ(tree.GetLastHit(), 20);
    // Outside the root bounds clears it.
    EXPECT_FALSE(tree.Intersects({{-5, 0, 1}, {-5, 0, -1}}, false));
    EXPECT_EQ(tree.GetLastHit(), -1);
    EXPECT_FALSE(tree.Intersects({{7.1f, 0.1f, -1}, {7.1f, 0.1f, 1}}, true)) << "back faces culled";
}

// A segment lying exactly in the split plane goes to the lower child alone. Both queries here
// miss, so the visit counter is the only evidence, and a lower child that is a leaf keeps the
// count at exactly 2: root and leaf.
TEST(TriangleTree, SegmentInTheSplitPlaneVisitsTheLowerChild) {
    TriangleTree tree;
    tree.Build(Row(20), 32);
    const TriangleTree::Node& root = tree.GetNode(0);
    ASSERT_EQ(root.axis, 1);
    ASSERT_GE(root.upper, 0);
    ASSERT_GE(root.lower, 0);
    const TriangleTree::Node& lower = tree.GetNode(static_cast<u32>(root.lower));
    ASSERT_EQ(lower.axis, 0) << "fixture: the lower child is a leaf";
    const float x = root.split;
    // Along z through the split plane, away from every triangle.
    EXPECT_FALSE(tree.Intersects({{x, 0.45f, 0.5f}, {x, 0.45f, -0.5f}}, false));
    EXPECT_EQ(TriangleTree::GetNodesVisited(), 2);
    // Just above the split, only the upper side.
    EXPECT_FALSE(tree.Intersects({{x + 0.01f, 0.49f, 0.5f}, {x + 0.01f, 0.49f, -0.5f}}, false));
    EXPECT_GE(TriangleTree::GetNodesVisited(), 2);
}

// Both triangles contain (0, 0), so a search that stopped at its first hit would fail in one of
// the two orders. From z = 5 the plane z = 2 is 3 away, and 3 squared is 9.
TEST(TriangleTree, NearestHitWhateverTheOrder) {
    for (bool nearFirst : {true, false}) {
        Array<Vector3> vertices;
        const float depths[2] = {nearFirst ? 2.0f : -1.0f, nearFirst ? -1.0f : 2.0f};
        for (float z : depths) {
            AddTriangle(vertices, -1, -1, z, 3);
        }
        // Tilt the far one so its normal differs.
        vertices[nearFirst ? 5 : 2].z += 1.0f;
        TriangleTree tree;
        tree.Build(vertices, 32);
        const Segment segment = {{0, 0, 5}, {0, 0, -5}};
        float distanceSquared = 0.0f;
        ASSERT_TRUE(tree.FindNearest(segment, false, distanceSquared));
        EXPECT_FLOAT_EQ(distanceSquared, 9.0f) << nearFirst;
        Vector3 normal;
        ASSERT_TRUE(tree.FindNearestWithNormal(segment, false, distanceSquared, normal));
        EXPECT_TRUE(Vector3Near(normal, {0, 0, 1}, 1e-6f)) << nearFirst;
    }
}

TEST(TriangleTree, CollectAppends) {
    Array<Vector3> vertices;
    for (float z : {0.0f, 1.0f, 2.0f}) {
        AddTriangle(vertices, 0, 0, z, 1);
    }
    TriangleTree tree;
    tree.Build(vertices, 32);
    Array<i32> hits;
    hits.Add(99);
    // Going from z = 1.5 to -1 crosses z = 1 and z = 0 but not z = 2, so triangles 0 and 1 are
    // due.
    EXPECT_TRUE(tree.Collect({{0.2f, 0.2f, 1.5f}, {0.2f, 0.2f, -1}}, false, hits));
    ASSERT_EQ(hits.GetCount(), 3u);
    EXPECT_EQ(hits[0], 99);
    EXPECT_EQ(std::set<i32>({hits[1], hits[2]}), std::set<i32>({0, 1}));
    EXPECT_FALSE(tree.Collect({{5, 5, 5}, {6, 6, 6}}, false, hits));
    EXPECT_EQ(hits.GetCount(), 3u);
}

TEST(TriangleTree, DegenerateTrianglesAreNeverHit) {
    Array<Vector3> vertices;
    vertices.Add({0, 0, 0});
    vertices.Add({1, 0, 0});
    vertices.Add({2, 0, 0});
    TriangleTree tree;
    tree.Build(vertices, 32);
    EXPECT_TRUE(Vector3Near(tree.GetTriangle(0).normal, {0, 0, 0}, 0.0f));
    EXPECT_FALSE(tree.Intersects({{1, 0, 1}, {1, 0, -1}}, false));
    EXPECT_FALSE(tree.Intersects({{-1, 0, 0}, {3, 0, 0}}, false));
}

// Brute force over the triangles stored in the tree's nodes.
struct BruteForce {
    const TriangleTree& tree;
    std::set<i32> stored;

    // Indices come from the nodes, not from the vertex input, so a triangle that a failed
    // allocation kept out of the tree is missing from the expected answer too.
    explicit BruteForce(const TriangleTree& t) : tree(t) {
        for (u32 n = 0; n < tree.GetNodeCount(); ++n) {
            const Array<i32>& list = tree.GetNode(n).triangles;
            for (u32 i = 0; i < list.GetCount(); ++i) {
                stored.insert(list[i]);
            }
        }
    }

    // The query tree is not const because a query can change its remembered hit. That memory
    // carries over from one segment to the next, so repeated calls on one tree exercise it as
    // well.
    void Check(const Segment& segment, bool backFaceCull, TriangleTree& query) const {
        float best = FLT_MAX;
        std::set<i32> all;
        for (i32 index : stored) {
            const TriangleTree::Triangle& t = tree.GetTriangle(static_cast<u32>(index));
            float distanceSquared;
            if (segment.IntersectTriangle(t.v0, t.v1, t.v2, t.normal, distanceSquared, backFaceCull)) {
                all.insert(index);
                best = distanceSquared < best ? distanceSquared : best;
            }
        }
        EXPECT_EQ(query.Intersects(segment, backFaceCull), !all.empty());
        float nearest = 0.0f;
        EXPECT_EQ(query.FindNearest(segment, backFaceCull, nearest), !all.empty());
        // On a miss both sides are FLT_MAX.
        EXPECT_EQ(nearest, best);
        Array<i32> hits;
        query.Collect(segment, backFaceCull, hits);
        std::set<i32> collected;
        for (u32 i = 0; i < hits.GetCount(); ++i) {
            collected.insert(hits[i]);
        }
        EXPECT_EQ(collected, all);
        EXPECT_EQ(hits.GetCount(), all.size()) << "each triangle reported once";
    }
};

Array<Vector3> RandomSoup(std::mt19937& random, int count) {
    std::uniform_real_distribution<float> position(-10.0f, 10.0f);
    std::uniform_real_distribution<float> offset(-1.5f, 1.5f);
    Array<Vector3> vertices;
    for (int i = 0; i < count; ++i) {
        // Values in braces are evaluated left to right, so the draws reach x, y and z in a settled
        // order.
        const Vector3 c = {position(random), position(random), position(random)};
        for (int k = 0; k < 3; ++k) {
            vertices.Add(c + Vector3{offset(random), offset(random), offset(random)});
        }
    }
    return vertices;
}

TEST(TriangleTree, AgreesWithBruteForceOnRandomSoups) {
    std::mt19937 random(31);
    std::uniform_real_distribution<float> position(-12.0f, 12.0f);
    for (int soup = 0; soup < 4; ++soup) {
        TriangleTree tree;
        tree.Build(RandomSoup(random, 300 + 200 * soup), 32);
        const BruteForce brute(tree);
        EXPECT_EQ(brute.stored.size(), tree.GetTriangleCount()) << "every triangle stored once";
        for (int i = 0; i < 300; ++i) {
            const Segment segment = {{position(random), position(random), position(random)},
                                     {position(random), position(random), position(random)}};
            brute.Check(segment, i % 2 == 0, tree);
        }
    }
}

int gAllocationsLeft = 0;
// False refuses the allocation. Once the budget is spent the count goes negative and multiples of
// 3 fail: with a budget of 2, calls 1 to 4 pass (1, 0, -1, -2), call 5 reaches -3 and fails, then
// every third call does.
bool FailAfterBudget(u32, u32) {
    return --gAllocationsLeft >= 0 || (gAllocationsLeft % 3) != 0;
}

TEST(TriangleTree, AllocationFailuresSkipTriangles) {
    std::mt19937 random(37);
    std::uniform_real_distribution<float> position(-12.0f, 12.0f);
    const Array<Vector3> vertices = RandomSoup(random, 400);
    for (int budget : {0, 2, 5, 20}) {
        TriangleTree tree;
        gAllocationsLeft = budget;
        // Active during Build alone, so refusals hit the tree's storage and not the arrays the
        // queries fill later.
        Memory::SetAllocHook(FailAfterBudget);
        tree.Build(vertices, 32);
        Memory::SetAllocHook(nullptr);
        const BruteForce brute(tree);
        for (int i = 0; i < 50; ++i) {
            const Segment segment = {{position(random), position(random), position(random)},
                                     {position(random), position(random), position(random)}};
            brute.Check(segment, false, tree);
        }
    }
}

TEST(TriangleTree, NonFiniteVerticesNeverFault) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Array<Vector3> vertices = Row(40);
    // Entry 4 belongs to triangle 1 and entry 10 to triangle 3. Both still count below: 40 from
    // the row plus 20 added make 60.
    vertices[4] = {nan, 0, 0};
    vertices[10] = {inf, -inf, 0};
    for (int i = 0; i < 60; ++i) {
        vertices.Add({5, 5, 5});  // 20 identical triangles never separate: the depth bound stops them
    }
    TriangleTree tree;
    tree.Build(vertices, 1000);
    EXPECT_EQ(tree.GetTriangleCount(), 60u);
    const Segment segments[] = {
        {{0.1f, 0.1f, 1}, {0.1f, 0.1f, -1}}, {{nan, 0, 0}, {1, 1, 1}}, {{-inf, 0, 0}, {inf, 0, 0}}};
    for (const Segment& segment : segments) {
        float distanceSquared;
        Vector3 normal;
        Array<i32> hits;
        // Results are ignored; with NaN or infinity the check is that the calls return.
        tree.Intersects(segment, false);
        tree.FindNearestWithNormal(segment, false, distanceSquared, normal);
        tree.Collect(segment, true, hits);
    }
}

}  // namespace
