/*
 * Holds the nodes of a scene's walkable ground and answers position queries on them. LocateNode
 * relies on the order Rebuild leaves: rows by rising x, nodes in a row by rising z, levels of a
 * column from the top down. FindNode takes that route and scans all nodes only when it hits a
 * disabled one, while cluster queries scan one cluster's list of node indices.
 */
#include "EngineCore/HighLevel/Scene/SceneNavigationMesh.h"

#include <cmath>

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Math/Random.h"

namespace {

// The largest finite float: a NaN or infinite distance never compares below it, so such a node is
// not chosen.
constexpr float kFarthest = 3.4028235e38f;
constexpr float kSameColumn = 1e-6f;

float DistanceSquared(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// trunc((n - 1) x r) for r in (0, 1], kept below n.
u32 RandomIndex(u32 n) {
    // n must not be 0, or n - 1 would wrap; GetRandomNode checks this first. The clamp covers
    // float rounding: for n = 33554432, n - 1 rounds up to n itself, and r = 1 would give an index
    // past the end.
    const u32 index = SaturateCast<u32>(static_cast<float>(n - 1) * Random::GetFloat());
    return index < n ? index : n - 1;
}

}  // namespace

void SceneNavigationMesh::Clear() {
    mNodes.Clear(true);
    mRows.Clear(true);
    mClusters.Clear(true);
    mOpenList.Clear(true);
    mOpenStamp = 2;
    mClosedStamp = 3;
}

// Until Rebuild renews the rows, LocateNode may miss the node, though the full scan sees it.
// Rebuild also replaces the region given here.
i32 SceneNavigationMesh::AddNode(const Vector3& position, i32 region) {
    NavigationNode node;
    node.position = position;
    node.region = region;
    return mNodes.Add(node);
}

bool SceneNavigationMesh::SetNodeSize(float size) {
    // The negated test also refuses NaN. Rebuild divides by this size.
    if (!(size > 0.0f) || !std::isfinite(size)) {
        return false;
    }
    mNodeSize = size;
    return true;
}

void SceneNavigationMesh::SetNodeFlag(i32 node, u16 flag, bool on) {
    if (!IsNode(node)) {
        return;
    }
    u16& flags = mNodes[static_cast<u32>(node)].flags;
    flags = on ? static_cast<u16>(flags | flag) : static_cast<u16>(flags & ~flag);
}

i32 SceneNavigationMesh::LocateNode(const Vector3& p) const {
    const u32 rowCount = mRows.GetCount();
    if (rowCount == 0) {
        return -1;
    }
    u32 r = 0;
    // Points outside the rows take the first or last one. Between two rows the nearer wins and a
    // tie goes up: with rows at 1 and 2, x = 1.4 takes 1 and x = 1.5 takes 2.
    if (!(p.x <= mRows[0].x)) {
        for (;; ++r) {
            if (r + 1 == rowCount) {
                break;
            }
            const float x0 = mRows[r].x;
            const float x1 = mRows[r + 1].x;
            if (x0 <= p.x && p.x <= x1) {
                if (!(std::fabs(x0 - p.x) < std::fabs(x1 - p.x))) {
                    ++r;
                }
                break;
            }
        }
    }
    const NavigationRow& row = mRows[r];
    u32 lo = row.first;
    u32 hi = row.first + row.count - 1;
    u32 candidate = lo;
    // Bisects until p.z lies between two adjacent nodes, then takes the nearer, the lower on a
    // tie. For z = 0, 1, 2, 3, 4 and p.z = 2.6, lo becomes 2, hi becomes 3, and 3 wins by 0.4
    // against 0.6.
    for (;;) {
        if (p.z <= mNodes[lo].position.z || lo >= hi) {
            candidate = lo;
            break;
        }
        if (mNodes[hi].position.z <= p.z) {
            candidate = hi;
            break;
        }
        if (hi == lo + 1) {
            candidate = std::fabs(mNodes[lo].position.z - p.z) > std::fabs(mNodes[hi].position.z - p.z) ? hi : lo;
            break;
        }
        const u32 mid = lo + (hi - lo) / 2;
        if (mNodes[mid].position.z < p.z) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    // The column's nodes are consecutive, highest first.
    const Vector3& c = mNodes[candidate].position;
    const auto inColumn = [&](u32 i) {
        return std::fabs(mNodes[i].position.x - c.x) < kSameColumn && std::fabs(mNodes[i].position.z - c.z) < kSameColumn;
    };
    // The search may land on any level of the column, so it backs up to the top one before
    // comparing heights.
    u32 first = candidate;
    while (first > 0 && inColumn(first - 1)) {
        --first;
    }
    u32 best = first;
    float bestGap = std::fabs(p.y - mNodes[first].position.y);
    for (u32 i = first + 1; i < mNodes.GetCount() && inColumn(i); ++i) {
        const float gap = std::fabs(p.y - mNodes[i].position.y);
        // Strict, so the higher level wins a tie: for levels 5, 2 and 0, a point at height 3 takes
        // 2, and one at 3.5 takes 5.
        if (gap < bestGap) {
            bestGap = gap;
            best = i;
        }
    }
    return static_cast<i32>(best);
}

i32 SceneNavigationMesh::FindNode(const Vector3& point) const {
    const i32 node = LocateNode(point);
    if (node >= 0 && (mNodes[static_cast<u32>(node)].flags & kNodeDisabled) != 0) {
        return FindNearestEnabledNode(point);
    }
    return node;
}

i32 SceneNavigationMesh::FindNearestEnabledNode(const Vector3& point) const {
    i32 best = -1;
    float bestDistance = kFarthest;
    for (u32 i = 0; i < mNodes.GetCount(); ++i) {
        if ((mNodes[i].flags & kNodeDisabled) != 0) {
            continue;
        }
        const float d = DistanceSquared(point, mNodes[i].position);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<i32>(i);
        }
    }
    return best;
}

i32 SceneNavigationMesh::FindNearestNodeInCluster(const Vector3& point, i32 cluster) const {
    if (cluster == -1) {
        return FindNode(point);
    }
    if (cluster < 0 || static_cast<u32>(cluster) >= mClusters.GetCount()) {
        return -1;
    }
    const NavigationCluster& list = mClusters[static_cast<u32>(cluster)];
    i32 best = -1;
    float bestDistance = kFarthest;
    for (u32 i = 0; i < list.GetCount(); ++i) {
        const NavigationNode& node = mNodes[list[i]];
        if ((node.flags & kNodeDisabled) != 0) {
            continue;
        }
        const float d = DistanceSquared(point, node.position);
        if (d < bestDistance) {
            bestDistance = d;
            // The result is the node's index in the mesh, not its place in the cluster's list.
            best = static_cast<i32>(list[i]);
        }
    }
    return best;
}

i32 SceneNavigationMesh::GetRandomNode(i32 cluster) const {
    const u32 n = mNodes.GetCount();
    if (cluster == -1) {
        return n == 0 ? -1 : static_cast<i32>(RandomIndex(n));
    }
    if (n == 0 || cluster < 0 || static_cast<u32>(cluster) >= mClusters.GetCount()) {
        return -1;
    }
    const NavigationCluster& list = mClusters[static_cast<u32>(cluster)];
    if (list.GetCount() == 0) {
        return -1;
    }
    return static_cast<i32>(list[RandomIndex(list.GetCount())]);
}

// Only the disabled bit changes; links and clusters stay, so nodes can be switched back on without
// a Rebuild.
void SceneNavigationMesh::EnableNodesInBox(const Box& box, bool enable) {
    for (u32 i = 0; i < mNodes.GetCount(); ++i) {
        NavigationNode& node = mNodes[i];
        const Vector3& p = node.position;
        if (p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y && p.z >= box.min.z &&
            p.z <= box.max.z) {
            node.flags = enable ? static_cast<u16>(node.flags & ~kNodeDisabled)
                                : static_cast<u16>(node.flags | kNodeDisabled);
        }
    }
}
