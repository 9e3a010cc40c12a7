// SceneNavigationMesh::FindPath: best first over the eight links, straight
// steps 10, diagonal 14, estimate 10 x (|dx| + |dz|). It stops when the
// goal first enters the open list.
//
// Node state lives in two 8-bit stamps (open, closed) that advance by two
// per search, so no pass clears the nodes; only when they wrap are all
// stamps reset. The open list is a binary heap of node indexes keyed on f,
// root at 0, parent of i at i / 2, children 2i and 2i + 1; its rules for
// equal keys decide between equally good paths, so they are kept exactly.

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

void SceneNavigationMesh::HeapMoveUp(u32 k) {
    u32* heap = mOpenList.GetItems();
    while (k > 0 && mNodes[heap[k]].f <= mNodes[heap[k / 2]].f) {
        const u32 swap = heap[k];
        heap[k] = heap[k / 2];
        heap[k / 2] = swap;
        k /= 2;
    }
}

void SceneNavigationMesh::HeapDecrease(u32 node) {
    u32* heap = mOpenList.GetItems();
    const u32 count = mOpenList.GetCount();
    u32 k = 0;
    while (k < count && heap[k] != node) {
        ++k;
    }
    if (k == count) {
        return;  // dropped when the list could not grow
    }
    while (k > 1 && mNodes[heap[k]].f < mNodes[heap[k / 2]].f) {
        const u32 swap = heap[k];
        heap[k] = heap[k / 2];
        heap[k / 2] = swap;
        k /= 2;
    }
}

void SceneNavigationMesh::HeapSiftDown(u32 i) {
    u32* heap = mOpenList.GetItems();
    const u32 count = mOpenList.GetCount();
    for (;;) {
        const u32 left = 2 * i;
        const u32 right = 2 * i + 1;
        const float fi = mNodes[heap[i]].f;
        u32 taken;
        if (right < count) {
            const float fl = mNodes[heap[left]].f;
            const float fr = mNodes[heap[right]].f;
            if (fr <= (fi < fl ? fi : fl)) {
                taken = right;
            } else {
                taken = fl <= fi ? left : i;
            }
        } else if (left < count) {
            taken = mNodes[heap[left]].f <= fi ? left : i;
        } else {
            return;
        }
        if (taken == i) {
            return;
        }
        const u32 swap = heap[i];
        heap[i] = heap[taken];
        heap[taken] = swap;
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
    if (mOpenList.Add(static_cast<u32>(start)) < 0) {
        return false;
    }
    const u32 target = static_cast<u32>(goal);
    const Vector3 goalPosition = mNodes[target].position;

    for (;;) {
        if (mOpenList.GetCount() == 0) {
            return false;
        }
        const u32 qi = mOpenList[0];
        NavigationNode& q = mNodes[qi];
        q.searchStamp = closed;
        const u32 last = mOpenList.GetCount() - 1;
        if (last > 0) {
            mOpenList[0] = mOpenList[last];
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
            const i32 k = mOpenList.Add(ni);
            m.g = cost;
            m.h = Estimate(m.position, goalPosition);
            m.f = m.g + m.h;
            m.parent = static_cast<i32>(qi);
            if (k >= 0) {
                HeapMoveUp(static_cast<u32>(k));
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
