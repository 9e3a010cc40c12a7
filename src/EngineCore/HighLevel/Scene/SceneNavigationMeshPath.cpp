// SceneNavigationMesh::FindPath: best first over the eight links, straight
// steps 10, diagonal 14, estimate 10 x (|dx| + |dz|). It stops when the
// goal first enters the open list.
//
// Node state lives in two 8-bit stamps (open, closed) that advance by two
// per search, so no pass clears the nodes; only when they wrap are all
// stamps reset. The open list is a binary heap of node indexes keyed on f,
// root at 0, parent of i at i / 2, children 2i and 2i + 1; its rules for
// equal keys decide between equally good paths, so they are kept exactly.

#include <cstdint>

#include "EngineCore/HighLevel/Scene/SceneNavigationMesh.h"

namespace {

constexpr float kStraightCost = 10.0f;
constexpr float kDiagonalCost = 14.0f;

float Estimate(const Vector3& from, const Vector3& goal) {
    const float dx = from.x - goal.x;
    const float dz = from.z - goal.z;
    return 10.0f * ((dx < 0.0f ? -dx : dx) + (dz < 0.0f ? -dz : dz));
}

}  // namespace

// Each entry carries its node's f, and each open node its place in the
// list (openIndex): the decrease finds a node at once where a scan of the
// list would grow with it, and compares never leave the list. Both give
// the same order as keys read from the nodes and a linear search.
void SceneNavigationMesh::HeapSwap(u32 a, u32 b) {
    OpenEntry* heap = mOpenList.GetItems();
    const OpenEntry swap = heap[a];
    heap[a] = heap[b];
    heap[b] = swap;
    mNodes[heap[a].node].openIndex = a;
    mNodes[heap[b].node].openIndex = b;
}

void SceneNavigationMesh::HeapMoveUp(u32 k) {
    const OpenEntry* heap = mOpenList.GetItems();
    while (k > 0 && heap[k].f <= heap[k / 2].f) {
        HeapSwap(k, k / 2);
        k /= 2;
    }
}

void SceneNavigationMesh::HeapDecrease(u32 node) {
    const OpenEntry* heap = mOpenList.GetItems();
    u32 k = mNodes[node].openIndex;
    if (k >= mOpenList.GetCount() || heap[k].node != node) {
        return;  // dropped when the list could not grow
    }
    mOpenList[k].f = mNodes[node].f;
    while (k > 1 && heap[k].f < heap[k / 2].f) {
        HeapSwap(k, k / 2);
        k /= 2;
    }
}

void SceneNavigationMesh::HeapSiftDown(u32 i) {
    const OpenEntry* heap = mOpenList.GetItems();
    const u32 count = mOpenList.GetCount();
    for (;;) {
        const u32 left = 2 * i;
        const u32 right = 2 * i + 1;
        const float fi = heap[i].f;
        u32 taken;
        if (right < count) {
            const float fl = heap[left].f;
            const float fr = heap[right].f;
            if (fr <= (fi < fl ? fi : fl)) {
                taken = right;
            } else {
                taken = fl <= fi ? left : i;
            }
        } else if (left < count) {
            taken = heap[left].f <= fi ? left : i;
        } else {
            return;
        }
        if (taken == i) {
            return;
        }
        HeapSwap(i, taken);
        i = taken;
    }
}

bool SceneNavigationMesh::FindPath(i32 start, i32 goal, Path& path) {
    if (!IsNode(start) || !IsNode(goal)) {
        return false;
    }
    if (start == goal) {
        return true;
    }
    const u32 n = mNodes.GetCount();
    mOpenStamp = static_cast<u8>(mOpenStamp + 2);
    mClosedStamp = static_cast<u8>(mClosedStamp + 2);
    if (mClosedStamp == 255) {
        for (u32 i = 0; i < n; ++i) {
            mNodes[i].searchStamp = 0;
        }
        mOpenStamp = 2;
        mClosedStamp = 3;
    }
    const u8 open = mOpenStamp;
    const u8 closed = mClosedStamp;
    NavigationNode& first = mNodes[static_cast<u32>(start)];
    first.f = 0.0f;
    first.g = 0.0f;
    first.h = 0.0f;
    first.parent = -1;
    mOpenList.Clear(false);
    if (mOpenList.Add({0.0f, static_cast<u32>(start)}) < 0) {
        return false;
    }
    first.openIndex = 0;
    const u32 target = static_cast<u32>(goal);
    const Vector3 goalPosition = mNodes[target].position;

    for (;;) {
        if (mOpenList.GetCount() == 0) {
            return false;
        }
        const u32 qi = mOpenList[0].node;
        NavigationNode& q = mNodes[qi];
        q.searchStamp = closed;
        const u32 last = mOpenList.GetCount() - 1;
        if (last > 0) {
            mOpenList[0] = mOpenList[last];
            mNodes[mOpenList[0].node].openIndex = 0;
            mOpenList.RemoveLast();
            HeapSiftDown(0);
        } else {
            mOpenList.RemoveLast();
        }
        for (u32 s = 0; s < kLinkCount; ++s) {
            const i32 link = q.links[s];
            if (link < 0 || static_cast<u32>(link) >= n) {
                continue;
            }
            const u32 ni = static_cast<u32>(link);
            NavigationNode& m = mNodes[ni];
            if (m.searchStamp == closed || (m.flags & kNodeDisabled) != 0 ||
                ((m.flags & kNodeReserved) != 0 && ni != target)) {
                continue;
            }
            const float cost = q.g + (s < 4 ? kStraightCost : kDiagonalCost);
            if (m.searchStamp == open) {
                if (cost < m.g) {
                    m.parent = static_cast<i32>(qi);
                    m.g = cost;
                    m.f = cost + m.h;
                    HeapDecrease(ni);
                }
                continue;
            }
            m.g = cost;
            m.h = Estimate(m.position, goalPosition);
            m.f = m.g + m.h;
            m.parent = static_cast<i32>(qi);
            const i32 k = mOpenList.Add({m.f, ni});
            if (k >= 0) {
                m.openIndex = static_cast<u32>(k);
                HeapMoveUp(static_cast<u32>(k));
            } else {
                m.openIndex = UINT32_MAX;
            }
            m.searchStamp = open;
        }
        if (mNodes[target].searchStamp == open) {
            break;
        }
    }

    // goal, its parent, ... start; the chain is at most n long.
    u32 length = 0;
    for (i32 at = goal; at >= 0 && length <= n; at = mNodes[static_cast<u32>(at)].parent) {
        ++length;
    }
    if (length > n || !path.Reserve(path.GetCount() + length)) {
        return false;
    }
    for (i32 at = goal; at >= 0; at = mNodes[static_cast<u32>(at)].parent) {
        path.Add(at);
    }
    return true;
}
