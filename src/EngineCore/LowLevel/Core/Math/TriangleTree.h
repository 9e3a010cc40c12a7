#pragma once

// TriangleTree: a kd-tree over a static triangle soup answering segment
// queries (any hit, nearest hit, all hits). Leaves hold at most 16
// triangles unless the depth runs out; triangles that straddle a split
// stay in the inner node, so each triangle is stored once.

#include <atomic>

#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Math/Segment.h"

class TriangleTree {
public:
    static constexpr u32 kLeafTriangles = 16;

    struct Node {
        float split;
        u8 axis;    // 0 not split, 1 x, 2 y, 3 z
        i32 upper;  // coordinates >= split, -1 when none
        i32 lower;  // coordinates <= split, -1 when none
        i32 parent;
        Array<i32> triangles;  // straddling triangles, or all of a leaf
        Box bounds;
        u32 firstPacked;  // this node's triangles in the packed copy
    };

    struct Triangle {
        Vector3 v0;
        Vector3 v1;
        Vector3 v2;
        Vector3 normal;  // zero for a degenerate triangle
    };

    TriangleTree();

    // Three vertices per triangle; an empty list or a count that is not a
    // multiple of 3 leaves the tree empty.
    void Build(const Array<Vector3>& vertices, i32 maxDepth);
    void Clear();

    // Any hit; remembers the triangle hit and tests it first next time.
    bool Intersects(const Segment& segment, bool backFaceCull);
    // Squared distance from the segment start to the nearest hit, FLT_MAX when none.
    bool FindNearest(const Segment& segment, bool backFaceCull, float& distanceSquared) const;
    bool FindNearestWithNormal(const Segment& segment, bool backFaceCull, float& distanceSquared,
                               Vector3& normal) const;
    // Appends every triangle hit (the array is not emptied first).
    bool Collect(const Segment& segment, bool backFaceCull, Array<i32>& hits) const;

    // Nodes visited and triangles tested by the last Intersects of any tree.
    static i32 GetNodesVisited() { return s_nodesVisited.load(std::memory_order_relaxed); }
    static i32 GetTrianglesTested() { return s_trianglesTested.load(std::memory_order_relaxed); }

    i32 GetMinNodeTriangles() const;
    i32 GetMaxNodeTriangles() const;
    // 1 x, 2 y, 3 z: the longest extent of the node's bounds, ties to the later axis.
    i32 ChooseSplitAxis(i32 node) const;

    i32 GetDepth() const { return mDepth; }
    i32 GetLastHit() const { return mLastHit; }
    u32 GetNodeCount() const { return mNodes.GetCount(); }
    const Node& GetNode(u32 index) const { return mNodes[index]; }
    u32 GetTriangleCount() const { return mTriangles.GetCount(); }
    const Triangle& GetTriangle(u32 index) const { return mTriangles[index]; }

private:
    struct Counters {
        i32 nodes;
        i32 triangles;
    };
    struct Nearest {
        float distanceSquared;
        i32 triangle;
    };

    void BuildNode(i32 node, i32 remainingDepth, const i32* list, u32 count);
    bool IntersectsNode(i32 node, const Segment& segment, const SegmentTriangleTest& test, bool backFaceCull,
                        Counters& counters);
    void FindNearestInNode(i32 node, const Segment& segment, const SegmentTriangleTest& test, bool backFaceCull,
                           Nearest& nearest) const;
    void CollectInNode(i32 node, const Segment& segment, const SegmentTriangleTest& test, bool backFaceCull,
                       Array<i32>& hits, bool& any) const;
    bool HitsTriangle(i32 index, const SegmentTriangleTest& test, bool backFaceCull, float& distanceSquared) const;
    // Triangle i of a node's list: from the packed copy when it exists.
    const Triangle& NodeTriangle(const Node& node, u32 i) const {
        return mPacked.GetCount() != 0 ? mPacked[node.firstPacked + i]
                                        : mTriangles[static_cast<u32>(node.triangles[i])];
    }
    // Copies each node's triangles next to each other, in node order, so a
    // query reads them without chasing indices; skipped when memory is short.
    void PackTriangles();
    // Which children a segment visits under the traversal rule.
    static void ChildrenToVisit(const Node& node, const Segment& segment, bool& upper, bool& lower);

    Array<Node> mNodes;
    Array<Triangle> mTriangles;
    Array<Triangle> mPacked;
    i32 mDepth;
    i32 mLastHit;

    static std::atomic<i32> s_nodesVisited;
    static std::atomic<i32> s_trianglesTested;
};
