/*
 * Splits a list of triangles into a binary tree of boxes and runs segment queries against it:
 * whether anything is hit, the nearest hit, or a list of the hits. Build fills mTriangles,
 * BuildNode then shares the triangle indices out over the nodes, and PackTriangles finally copies
 * the triangles in node order. A triangle that fits in neither half of a split stays in the node
 * that was split, so queries test inner nodes as well as leaves. Intersects remembers its last hit
 * in mLastHit, while the other queries are const and leave it alone.
 */
#include "EngineCore/LowLevel/Core/Math/TriangleTree.h"

#include <cfloat>
#include <climits>

// Shared by every tree. They describe the latest Intersects call only, as FindNearest and Collect
// do not touch them.
std::atomic<i32> TriangleTree::s_nodesVisited{0};
std::atomic<i32> TriangleTree::s_trianglesTested{0};

namespace {

// Axis 1 is x, 2 is y and anything else z. A leaf's axis 0 would therefore read z, which is why
// the queries check for axis 0 before they look at a split.
float Coordinate(const Vector3& v, u8 axis) {
    return axis == 1 ? v.x : (axis == 2 ? v.y : v.z);
}

void SetCoordinate(Vector3& v, u8 axis, float value) {
    if (axis == 1) {
        v.x = value;
    } else if (axis == 2) {
        v.y = value;
    } else {
        v.z = value;
    }
}

// Bounds are inclusive, so a vertex exactly on a split plane counts as inside both halves. A NaN
// coordinate is inside neither.
bool Inside(const Box& box, const Vector3& p) {
    return p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y && p.z >= box.min.z &&
           p.z <= box.max.z;
}

// Conservative slab test used to skip subtrees: false only when the
// segment clearly misses the box grown by a small margin (every triangle of
// a node lies inside its bounds). NaN never prunes. Writes the parameter
// (0..1 along the segment) where the segment enters the box.
bool MayHitBox(const Segment& segment, const Box& box, float& entry) {
    const float start[3] = {segment.start.x, segment.start.y, segment.start.z};
    const float end[3] = {segment.end.x, segment.end.y, segment.end.z};
    const float low[3] = {box.min.x, box.min.y, box.min.z};
    const float high[3] = {box.max.x, box.max.y, box.max.z};
    // The part of the segment still inside the slabs tested so far. Each axis can only narrow it,
    // and an empty range means a miss.
    float t0 = 0.0f;
    float t1 = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        // Grows with the size of the coordinates, because float rounding does too; the 1.0 keeps
        // it above zero near the origin. A slab from 0 to 99 gets 1e-5 * 100 = 0.001.
        const float margin = 1e-5f * (std::fabs(low[axis]) + std::fabs(high[axis]) + 1.0f);
        const float a = low[axis] - margin;
        const float b = high[axis] + margin;
        const float d = end[axis] - start[axis];
        // The segment runs parallel to this slab, so it is inside for its whole length or not at
        // all. Handling it here also avoids dividing by zero.
        if (d == 0.0f) {
            if (start[axis] < a || start[axis] > b) {
                return false;
            }
            continue;
        }
        const float k = 1.0f / d;
        float near = (a - start[axis]) * k;
        float far = (b - start[axis]) * k;
        // A segment running towards lower coordinates meets the high side first. From 10 to 0
        // against a slab of 2 to 4, margin aside, k is -0.1, near is 0.8 and far is 0.6, so they
        // are swapped.
        if (near > far) {
            const float swap = near;
            near = far;
            far = swap;
        }
        // Written so that a NaN fails the comparison and the old limit is kept, which is how NaN
        // avoids pruning.
        t0 = near > t0 ? near : t0;
        t1 = far < t1 ? far : t1;
        if (t0 > t1) {
            return false;
        }
    }
    // Stays 0 when the segment starts inside the grown box.
    entry = t0;
    return true;
}

}  // namespace

TriangleTree::TriangleTree() : mDepth(0), mLastHit(-1) {}

// mLastHit has to be reset together with mTriangles, since it is an index into that array and
// Intersects reads through it before walking the tree.
void TriangleTree::Clear() {
    mNodes.Clear(true);
    mTriangles.Clear(true);
    mPacked.Clear(true);
    mDepth = 0;
    mLastHit = -1;
}

void TriangleTree::Build(const Array<Vector3>& vertices, i32 maxDepth) {
    Clear();
    const u32 vertexCount = vertices.GetCount();
    // An empty list or an incomplete last triangle leaves the tree without nodes, and the queries
    // then report no hit.
    if (vertexCount == 0 || vertexCount % 3 != 0) {
        return;
    }
    mTriangles.Reserve(vertexCount / 3);
    Array<i32> all;
    all.Reserve(vertexCount / 3);
    for (u32 i = 0; i < vertexCount; i += 3) {
        const Triangle triangle = {vertices[i], vertices[i + 1], vertices[i + 2],
                                   Segment::TriangleNormal(vertices[i], vertices[i + 1], vertices[i + 2])};
        // A triangle or index that cannot be stored is skipped.
        const i32 index = mTriangles.Add(triangle);
        if (index >= 0 && all.Add(index) < 0) {
            mTriangles.RemoveAt(static_cast<u32>(index));
        }
    }
    // Reserved once so the build rarely grows the node array; nodes are
    // addressed by index, so growth would still be safe.
    mNodes.Reserve(mNodes.GetCount() + 2 * vertexCount);
    Node root;
    root.split = 0.0f;
    root.axis = 0;
    root.upper = root.lower = root.parent = -1;
    root.firstPacked = 0;
    // The root box must enclose all the vertices, because BuildNode hands triangles down by
    // testing them against boxes cut from it.
    Box::SetFromPoints(root.bounds, vertices);
    if (mNodes.Add(root) < 0) {
        mTriangles.Clear(true);
        return;
    }
    // During the build mDepth holds the smallest remaining depth at which a node was split. The
    // line after BuildNode turns it into a count of levels: with maxDepth 8 and the deepest split
    // at 6 remaining, 8 - 6 + 1 = 3. A root that stays a leaf gives 1.
    mDepth = maxDepth;
    BuildNode(0, maxDepth, all.GetItems(), all.GetCount());
    mDepth = maxDepth - mDepth + 1;
    PackTriangles();
}

// Lays out copies so that entry i of a node's list sits at firstPacked + i, which keeps the
// triangles of one node adjacent in memory. It must run after BuildNode, once the node lists are
// final. The lists keep their indices into mTriangles, which the queries report as hits.
void TriangleTree::PackTriangles() {
    u32 total = 0;
    for (u32 n = 0; n < mNodes.GetCount(); ++n) {
        total += mNodes[n].triangles.GetCount();
    }
    if (total == 0 || !mPacked.Reserve(total)) {
        return;
    }
    for (u32 n = 0; n < mNodes.GetCount(); ++n) {
        Node& node = mNodes[n];
        node.firstPacked = mPacked.GetCount();
        for (u32 i = 0; i < node.triangles.GetCount(); ++i) {
            mPacked.Add(mTriangles[static_cast<u32>(node.triangles[i])]);
        }
    }
}

// Picks the longest side of the node's box. x must be strictly longest, and a tie between y and z
// goes to z: sides 4, 4, 1 give 2 (y), and a cube gives 3 (z). The result is never 0, the value
// that marks a leaf.
i32 TriangleTree::ChooseSplitAxis(i32 node) const {
    const Box& b = mNodes[static_cast<u32>(node)].bounds;
    const float dx = b.max.x - b.min.x, dy = b.max.y - b.min.y, dz = b.max.z - b.min.z;
    if (dx > dy && dx > dz) {
        return 1;
    }
    return dy > dz ? 2 : 3;
}

void TriangleTree::BuildNode(i32 node, i32 remainingDepth, const i32* list, u32 count) {
    if (count == 0) {
        return;
    }
    const u32 self = static_cast<u32>(node);
    // The depth limit is what guarantees an end. If the split falls on the edge of the box, one
    // child can receive the same box and the same triangles again.
    if (remainingDepth <= 0 || count <= kLeafTriangles) {
        for (u32 i = 0; i < count; ++i) {
            mNodes[self].triangles.Add(list[i]);
        }
        return;
    }
    if (remainingDepth < mDepth) {
        mDepth = remainingDepth;
    }
    const u8 axis = static_cast<u8>(ChooseSplitAxis(node));

    // Split at the vertex coordinate closest to the mean; earlier vertices win ties.
    double sum = 0.0;
    for (u32 i = 0; i < count; ++i) {
        const Triangle& t = mTriangles[static_cast<u32>(list[i])];
        sum += static_cast<double>(Coordinate(t.v0, axis)) + Coordinate(t.v1, axis) + Coordinate(t.v2, axis);
    }
    // Summed in double so that long lists do not lose precision. With coordinates 0, 1, 2 and 3,
    // 4, 20 the mean is 5 and the split becomes 4: the first triangle goes to the lower half,
    // while the second reaches across 4 and stays in this node.
    const float mean = static_cast<float>(sum / (3.0 * count));
    float split = Coordinate(mTriangles[static_cast<u32>(list[0])].v0, axis);
    float best = std::fabs(split - mean);
    for (u32 i = 0; i < count; ++i) {
        const Triangle& t = mTriangles[static_cast<u32>(list[i])];
        for (const Vector3* v : {&t.v0, &t.v1, &t.v2}) {
            const float c = Coordinate(*v, axis);
            const float distance = std::fabs(c - mean);
            if (distance < best) {
                best = distance;
                split = c;
            }
        }
    }
    mNodes[self].split = split;
    mNodes[self].axis = axis;

    // The halves are copies that differ from the parent box only along the split axis, and they
    // share the split plane.
    Box upperRegion = mNodes[self].bounds;
    Box lowerRegion = upperRegion;
    SetCoordinate(upperRegion.min, axis, split);
    SetCoordinate(lowerRegion.max, axis, split);

    Array<i32> upperList;
    Array<i32> lowerList;
    for (u32 i = 0; i < count; ++i) {
        const Triangle& t = mTriangles[static_cast<u32>(list[i])];
        // The upper half is tried first, so a triangle lying flat in the split plane goes there.
        // Each triangle is handed to one place only, which keeps Collect from listing it twice.
        if (Inside(upperRegion, t.v0) && Inside(upperRegion, t.v1) && Inside(upperRegion, t.v2)) {
            upperList.Add(list[i]);
        } else if (Inside(lowerRegion, t.v0) && Inside(lowerRegion, t.v1) && Inside(lowerRegion, t.v2)) {
            lowerList.Add(list[i]);
        } else {
            mNodes[self].triangles.Add(list[i]);
        }
    }

    // An empty half gets no node and its link stays -1. Adding a node may move the array, so the
    // parent is reached through its index each time and no reference to it is held across the
    // call.
    auto addChild = [&](const Box& region, const Array<i32>& childList, bool upper) {
        if (childList.GetCount() == 0) {
            return;
        }
        Node child;
        child.split = 0.0f;
        child.axis = 0;
        child.upper = child.lower = -1;
        child.firstPacked = 0;
        child.parent = node;
        child.bounds = region;
        const i32 index = mNodes.Add(child);
        if (index < 0) {
            return;
        }
        if (upper) {
            mNodes[self].upper = index;
        } else {
            mNodes[self].lower = index;
        }
        BuildNode(index, remainingDepth - 1, childList.GetItems(), childList.GetCount());
    };
    addChild(upperRegion, upperList, true);
    addChild(lowerRegion, lowerList, false);
}

// Selects by the two end points alone. With a split at 4, a segment from 1 to 6 selects both
// children, 1 to 3 only the lower and 5 to 6 only the upper. A missing child is never selected, so
// callers may use the link as an index once its flag is set.
void TriangleTree::ChildrenToVisit(const Node& node, const Segment& segment, bool& upper, bool& lower) {
    const float s = Coordinate(segment.start, node.axis);
    const float e = Coordinate(segment.end, node.axis);
    upper = node.upper >= 0 && (s > node.split || e > node.split);
    lower = node.lower >= 0 && (s <= node.split || e <= node.split);
}

bool TriangleTree::HitsTriangle(i32 index, const SegmentTriangleTest& test, bool backFaceCull,
                                float& distanceSquared) const {
    const Triangle& t = mTriangles[static_cast<u32>(index)];
    return test.Intersect(t.v0, t.v1, t.v2, t.normal, distanceSquared, backFaceCull);
}

// Stops at the first hit found, which need not be the nearest. The node's own triangles come
// first, then the upper subtree, then the lower.
bool TriangleTree::IntersectsNode(i32 index, const Segment& segment, const SegmentTriangleTest& test, bool backFaceCull,
                                  Counters& counters) {
    const Node& node = mNodes[static_cast<u32>(index)];
    ++counters.nodes;
    const u32 count = node.triangles.GetCount();
    for (u32 i = 0; i < count; ++i) {
        ++counters.triangles;
        const Triangle& t = NodeTriangle(node, i);
        float distanceSquared;
        if (test.Intersect(t.v0, t.v1, t.v2, t.normal, distanceSquared, backFaceCull)) {
            mLastHit = node.triangles[i];
            return true;
        }
    }
    if (node.axis == 0) {
        return false;
    }
    bool upper, lower;
    ChildrenToVisit(node, segment, upper, lower);
    // Skipping a subtree the segment cannot reach leaves the first hit unchanged.
    float entry;
    // The flag must be tested before the box, as a missing child's -1 would otherwise be used as
    // an index. The entry parameter is not needed here.
    return (upper && MayHitBox(segment, mNodes[static_cast<u32>(node.upper)].bounds, entry) &&
            IntersectsNode(node.upper, segment, test, backFaceCull, counters)) ||
           (lower && MayHitBox(segment, mNodes[static_cast<u32>(node.lower)].bounds, entry) &&
            IntersectsNode(node.lower, segment, test, backFaceCull, counters));
}

bool TriangleTree::Intersects(const Segment& segment, bool backFaceCull) {
    // Cleared up front so that the early returns, including a hit on the remembered triangle,
    // report zero work.
    s_nodesVisited.store(0, std::memory_order_relaxed);
    s_trianglesTested.store(0, std::memory_order_relaxed);
    if (mNodes.GetCount() == 0) {
        return false;
    }
    float distanceSquared;
    const SegmentTriangleTest test(segment);
    if (!segment.IntersectBox(mNodes[0].bounds, distanceSquared)) {
        mLastHit = -1;
        return false;
    }
    // Tries the previous hit before the tree, which saves the walk when successive segments strike
    // the same triangle. This is enough because the caller only learns that something was hit.
    if (mLastHit >= 0 && HitsTriangle(mLastHit, test, backFaceCull, distanceSquared)) {
        return true;
    }
    // Counted locally and stored once at the end, so the walk does no atomic operations per
    // triangle.
    Counters counters = {0, 0};
    const bool hit = IntersectsNode(0, segment, test, backFaceCull, counters);
    s_nodesVisited.store(counters.nodes, std::memory_order_relaxed);
    s_trianglesTested.store(counters.triangles, std::memory_order_relaxed);
    return hit;
}

// Searches the children before the node's own triangles. The best hit is passed along by
// reference, so a hit in the upper subtree already helps to skip the lower one.
void TriangleTree::FindNearestInNode(i32 index, const Segment& segment, const SegmentTriangleTest& test,
                                     bool backFaceCull, Nearest& nearest) const {
    const Node& node = mNodes[static_cast<u32>(index)];
    if (node.axis != 0) {
        bool upper, lower;
        ChildrenToVisit(node, segment, upper, lower);
        // A subtree the segment cannot reach, or reaches only beyond the best
        // hit so far, cannot improve on it.
        const float lengthSquared = (segment.end - segment.start).LengthSquared();
        auto worthVisiting = [&](i32 child) {
            float entry;
            if (!MayHitBox(segment, mNodes[static_cast<u32>(child)].bounds, entry)) {
                return false;
            }
            // Compares the squared distance to the box entry with the best hit, leaving slack for
            // rounding. On a segment of length 10, entry 0.5 gives 0.25 * 100 = 25: skipped if the
            // best is 16, visited if it is 25. The negated form means a NaN leads to a visit.
            return !(entry > 0.0f && entry * entry * lengthSquared > nearest.distanceSquared * 1.0001f);
        };
        if (upper && worthVisiting(node.upper)) {
            FindNearestInNode(node.upper, segment, test, backFaceCull, nearest);
        }
        if (lower && worthVisiting(node.lower)) {
            FindNearestInNode(node.lower, segment, test, backFaceCull, nearest);
        }
    }
    const u32 count = node.triangles.GetCount();
    for (u32 i = 0; i < count; ++i) {
        const Triangle& t = NodeTriangle(node, i);
        float distanceSquared;
        // The strict comparison keeps the triangle found first when two are equally far.
        if (test.Intersect(t.v0, t.v1, t.v2, t.normal, distanceSquared, backFaceCull) &&
            distanceSquared < nearest.distanceSquared) {
            nearest.distanceSquared = distanceSquared;
            nearest.triangle = node.triangles[i];
        }
    }
}

bool TriangleTree::FindNearest(const Segment& segment, bool backFaceCull, float& distanceSquared) const {
    Nearest nearest = {FLT_MAX, -1};
    const SegmentTriangleTest test(segment);
    if (mNodes.GetCount() > 0) {
        FindNearestInNode(0, segment, test, backFaceCull, nearest);
    }
    // On a miss this is FLT_MAX, so the distance has meaning only when the result is true.
    distanceSquared = nearest.distanceSquared;
    return nearest.triangle >= 0;
}

bool TriangleTree::FindNearestWithNormal(const Segment& segment, bool backFaceCull, float& distanceSquared,
                                         Vector3& normal) const {
    Nearest nearest = {FLT_MAX, -1};
    const SegmentTriangleTest test(segment);
    if (mNodes.GetCount() > 0) {
        FindNearestInNode(0, segment, test, backFaceCull, nearest);
    }
    distanceSquared = nearest.distanceSquared;
    if (nearest.triangle < 0) {
        return false;
    }
    // This is the normal computed in Build, not turned to face the segment. On a miss the caller's
    // normal is left unchanged.
    normal = mTriangles[static_cast<u32>(nearest.triangle)].normal;
    return true;
}

// Appends hits in visiting order, upper subtree, lower subtree, then own triangles, and not by
// distance. A hit that cannot be stored does not set the flag.
void TriangleTree::CollectInNode(i32 index, const Segment& segment, const SegmentTriangleTest& test, bool backFaceCull,
                                 Array<i32>& hits, bool& any) const {
    const Node& node = mNodes[static_cast<u32>(index)];
    if (node.axis != 0) {
        bool upper, lower;
        ChildrenToVisit(node, segment, upper, lower);
        float entry;
        if (upper && MayHitBox(segment, mNodes[static_cast<u32>(node.upper)].bounds, entry)) {
            CollectInNode(node.upper, segment, test, backFaceCull, hits, any);
        }
        if (lower && MayHitBox(segment, mNodes[static_cast<u32>(node.lower)].bounds, entry)) {
            CollectInNode(node.lower, segment, test, backFaceCull, hits, any);
        }
    }
    const u32 count = node.triangles.GetCount();
    for (u32 i = 0; i < count; ++i) {
        const Triangle& t = NodeTriangle(node, i);
        float distanceSquared;
        if (test.Intersect(t.v0, t.v1, t.v2, t.normal, distanceSquared, backFaceCull) &&
            hits.Add(node.triangles[i]) >= 0) {
            any = true;
        }
    }
}

// Entries already in the array are kept, and the result tells only whether this call added one.
bool TriangleTree::Collect(const Segment& segment, bool backFaceCull, Array<i32>& hits) const {
    bool any = false;
    const SegmentTriangleTest test(segment);
    if (mNodes.GetCount() > 0) {
        CollectInNode(0, segment, test, backFaceCull, hits, any);
    }
    return any;
}

// Inner nodes count too, so a split node that kept no triangles gives 0. A tree without nodes
// returns INT_MAX.
i32 TriangleTree::GetMinNodeTriangles() const {
    i32 smallest = INT_MAX;
    for (u32 i = 0; i < mNodes.GetCount(); ++i) {
        const i32 count = static_cast<i32>(mNodes[i].triangles.GetCount());
        smallest = count < smallest ? count : smallest;
    }
    return smallest;
}

// Returns 0 for a tree without nodes. The largest list may belong to an inner node, where
// triangles crossing the split gather without regard to kLeafTriangles.
i32 TriangleTree::GetMaxNodeTriangles() const {
    i32 largest = 0;
    for (u32 i = 0; i < mNodes.GetCount(); ++i) {
        const i32 count = static_cast<i32>(mNodes[i].triangles.GetCount());
        largest = count > largest ? count : largest;
    }
    return largest;
}
