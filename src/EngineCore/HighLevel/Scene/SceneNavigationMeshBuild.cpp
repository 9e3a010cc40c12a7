// SceneNavigationMesh::Rebuild: sort, clean, connect, flag borders, rows,
// clusters, integrity; each step logged and timed, the host's progress
// callback called between them.
//
// Two positions are equal in a coordinate when they differ by less than
// eps = nodeSize / 4. The sort orders nodes by grid cell (x, then z, each
// rounded to whole node sizes) and height descending, ties by old index:
// a strict weak order that puts each column's nodes together, top first.
//
// Connecting scans, for each node, the following nodes and then the
// preceding ones, and a hit on a slot overwrites the earlier one; a scan
// stops after eight hits. On a grid every node between the neighbours'
// cells yields no hit, so only the nodes of the eight neighbouring cells
// are visited, in scan order: near-linear instead of a row per node.

#include <algorithm>
#include <cmath>

#include "EngineCore/HighLevel/Scene/SceneNavigationMesh.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"

namespace {

i32 CellOf(float value, float lowest, float size) {
    return SaturateCast<i32>(std::round((static_cast<double>(value) - lowest) / size));
}

bool Near(float a, float b, float eps) {
    return std::fabs(a - b) < eps;
}

// The slot p fills for q, -1 for none, -2 when the scan stops at p.
i32 SlotFor(const Vector3& q, const Vector3& p, float size, float eps) {
    if (Near(p.z, q.z, eps)) {
        return Near(p.x, q.x + size, eps) ? 2 : Near(p.x, q.x - size, eps) ? 3 : -1;
    }
    if (Near(p.x, q.x, eps)) {
        return Near(p.z, q.z + size, eps) ? 1 : Near(p.z, q.z - size, eps) ? 0 : -1;
    }
    if (Near(p.x, q.x + size, eps)) {
        return Near(p.z, q.z + size, eps) ? 5 : Near(p.z, q.z - size, eps) ? 4 : -1;
    }
    if (Near(p.x, q.x - size, eps)) {
        return Near(p.z, q.z + size, eps) ? 7 : Near(p.z, q.z - size, eps) ? 6 : -1;
    }
    return -2;
}

// A run of nodes in one grid cell.
struct Column {
    u32 first;
    u32 end;
};

// "Navigation mesh : <step>..." when a step starts, "Navigation mesh :
// <done> in %ds" when it ends, the progress callback after each line.
class StepLog {
public:
    explicit StepLog(const char* first) { Start(first); }
    void Next(const char* done, const char* next) {
        Finish(done);
        Start(next);
    }
    void Finish(const char* done) {
        mTimer.Update();
        Log::MessageF(1, "Navigation mesh : %s in %ds", done, SaturateCast<i32>(mTimer.GetElapsed()));
        Kernel::GetInstance()->CallProgressCallback();
        mTimer.Reset();
    }

private:
    static void Start(const char* step) {
        Log::MessageF(1, "Navigation mesh : %s...", step);
        Kernel::GetInstance()->CallProgressCallback();
    }

    Timer mTimer;
};

}  // namespace

bool SceneNavigationMesh::Rebuild() {
    StepLog steps("sorting nodes");
    bool ok = SortNodes();
    steps.Next("sorted nodes", "cleaning nodes");
    CleanNodes();
    steps.Next("cleaned nodes", "connecting nodes");
    ok = ok && ConnectNodes();
    steps.Next("connected nodes", "finding border nodes");
    FlagBorderNodes();
    steps.Next("found border nodes", "building lookup table");
    ok = ok && BuildLookupTable();
    steps.Next("built lookup table", "building clusters table");
    ok = ok && BuildClusters();
    steps.Next("built clusters table", "checking integrity");
    CheckIntegrity(true);
    mCells.Clear(true);
    if (!ok) {
        Log::ErrorF(0, "Navigation mesh : out of memory, the mesh is emptied");
        mNodes.Clear(true);
        mRows.Clear(true);
        mClusters.Clear(true);
    }
    steps.Finish("checked integrity");
    const u32 n = mNodes.GetCount();
    Log::MessageF(1, "Navigation mesh updated : %d nodes (%dKo+%dKo)", static_cast<i32>(n),
                  static_cast<i32>((static_cast<u64>(n) * 72) >> 10),
                  static_cast<i32>((static_cast<u64>(mRows.GetCount()) * 12) >> 10));
    Kernel::GetInstance()->CallProgressCallback();
    return true;
}

bool SceneNavigationMesh::SortNodes() {
    const u32 n = mNodes.GetCount();
    mCells.Clear(false);
    if (n == 0) {
        return true;
    }
    float lowestX = mNodes[0].position.x;
    float lowestZ = mNodes[0].position.z;
    for (u32 i = 1; i < n; ++i) {
        lowestX = std::min(lowestX, mNodes[i].position.x);
        lowestZ = std::min(lowestZ, mNodes[i].position.z);
    }
    if (!mCells.Reserve(n)) {
        return false;
    }
    for (u32 i = 0; i < n; ++i) {
        const Vector3& p = mNodes[i].position;
        mCells.Add({CellOf(p.x, lowestX, mNodeSize), CellOf(p.z, lowestZ, mNodeSize), -p.y, i});
    }
    std::sort(mCells.GetItems(), mCells.GetItems() + n, [](const GridCell& a, const GridCell& b) {
        if (a.x != b.x) {
            return a.x < b.x;
        }
        if (a.z != b.z) {
            return a.z < b.z;
        }
        if (a.negativeY != b.negativeY) {
            return a.negativeY < b.negativeY;
        }
        return a.index < b.index;
    });
    // Place k takes the node that was at cells[k].index, cycle by cycle in
    // place; a placed cell's index becomes its own place.
    for (u32 i = 0; i < n; ++i) {
        if (mCells[i].index == i) {
            continue;
        }
        const NavigationNode held = mNodes[i];
        u32 k = i;
        for (;;) {
            const u32 from = mCells[k].index;
            mCells[k].index = k;
            if (from == i) {
                mNodes[k] = held;
                break;
            }
            mNodes[k] = mNodes[from];
            k = from;
        }
    }
    return true;
}

void SceneNavigationMesh::CleanNodes() {
    // A node stays unless the last node kept in its column lies less than
    // 1.6 node sizes above it.
    const float eps = mNodeSize * 0.25f;
    const bool cells = mCells.GetCount() == mNodes.GetCount();
    u32 kept = 0;
    for (u32 i = 0; i < mNodes.GetCount(); ++i) {
        const NavigationNode& p = mNodes[i];
        if (kept > 0) {
            const NavigationNode& q = mNodes[kept - 1];
            if (Near(p.position.x, q.position.x, eps) && Near(p.position.z, q.position.z, eps) &&
                q.position.y < p.position.y + 1.6f * mNodeSize) {
                continue;
            }
        }
        NavigationNode& out = mNodes[kept];
        out = p;
        out.flags = 0;
        out.region = -1;
        for (i32& link : out.links) {
            link = -1;
        }
        if (cells) {
            mCells[kept] = mCells[i];
        }
        ++kept;
    }
    while (mNodes.GetCount() > kept) {
        mNodes.RemoveLast();
    }
    while (mCells.GetCount() > kept) {
        mCells.RemoveLast();
    }
}

bool SceneNavigationMesh::ConnectNodes() {
    const u32 n = mNodes.GetCount();
    if (n == 0) {
        return true;
    }
    if (mCells.GetCount() != n) {
        return false;
    }
    const float size = mNodeSize;
    const float eps = size * 0.25f;

    // Cells in node order, then the runs of cells that share one x.
    Array<Column, kMemoryTagNavigation> columns;
    Array<Column, kMemoryTagNavigation> strips;  // ranges of columns
    for (u32 i = 0; i < n; ++i) {
        if (i == 0 || mCells[i].x != mCells[i - 1].x || mCells[i].z != mCells[i - 1].z) {
            if (columns.Add({i, i}) < 0) {
                return false;
            }
        }
        columns[columns.GetCount() - 1].end = i + 1;
    }
    for (u32 c = 0; c < columns.GetCount(); ++c) {
        if (c == 0 || mCells[columns[c].first].x != mCells[columns[c - 1].first].x) {
            if (strips.Add({c, c}) < 0) {
                return false;
            }
        }
        strips[strips.GetCount() - 1].end = c + 1;
    }
    // Widened, so that cell +- 1 cannot overflow at the i32 limits.
    const auto cellX = [&](u32 column) { return static_cast<i64>(mCells[columns[column].first].x); };
    const auto cellZ = [&](u32 column) { return static_cast<i64>(mCells[columns[column].first].z); };
    // Columns of strip s with z in [z - 1, z + 1], in order; count of them.
    const auto neighbours = [&](u32 s, i64 z, u32* found) {
        u32 lo = strips[s].first;
        u32 hi = strips[s].end;
        while (lo < hi) {
            const u32 mid = lo + (hi - lo) / 2;
            if (cellZ(mid) < z - 1) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        u32 count = 0;
        for (u32 c = lo; c < strips[s].end && cellZ(c) <= z + 1; ++c) {
            found[count++] = c;
        }
        return count;
    };

    u32 forward[4];
    u32 backward[4];
    for (u32 s = 0; s < strips.GetCount(); ++s) {
        for (u32 c = strips[s].first; c < strips[s].end; ++c) {
            const i64 x = cellX(c);
            const i64 z = cellZ(c);
            u32 forwardCount = 0;
            u32 backwardCount = 0;
            if (c + 1 < strips[s].end && cellZ(c + 1) == z + 1) {
                forward[forwardCount++] = c + 1;
            }
            if (s + 1 < strips.GetCount() && cellX(strips[s + 1].first) == x + 1) {
                forwardCount += neighbours(s + 1, z, forward + forwardCount);
            }
            if (c > strips[s].first && cellZ(c - 1) == z - 1) {
                backward[backwardCount++] = c - 1;
            }
            if (s > 0 && cellX(strips[s - 1].first) == x - 1) {
                u32 found[3];
                const u32 count = neighbours(s - 1, z, found);
                for (u32 k = count; k > 0; --k) {
                    backward[backwardCount++] = found[k - 1];
                }
            }
            for (u32 qi = columns[c].first; qi < columns[c].end; ++qi) {
                NavigationNode& q = mNodes[qi];
                q.flags = static_cast<u16>(q.flags & ~kNodeBorder);
                u32 hits = 0;
                bool stopped = false;
                const auto look = [&](u32 pi) {
                    const Vector3& p = mNodes[pi].position;
                    if (!(std::fabs(q.position.y - p.y) < size)) {
                        return;
                    }
                    const i32 slot = SlotFor(q.position, p, size, eps);
                    if (slot == -2) {
                        stopped = true;
                    } else if (slot >= 0) {
                        q.links[slot] = static_cast<i32>(pi);
                        ++hits;
                    }
                };
                for (u32 k = 0; k < forwardCount && !stopped && hits < 8; ++k) {
                    for (u32 pi = columns[forward[k]].first; pi < columns[forward[k]].end && !stopped && hits < 8;
                         ++pi) {
                        look(pi);
                    }
                }
                stopped = false;
                for (u32 k = 0; k < backwardCount && !stopped && hits < 8; ++k) {
                    for (u32 pi = columns[backward[k]].end; pi > columns[backward[k]].first && !stopped && hits < 8;
                         --pi) {
                        look(pi - 1);
                    }
                }
            }
        }
    }
    return true;
}

void SceneNavigationMesh::FlagBorderNodes() {
    for (u32 i = 0; i < mNodes.GetCount(); ++i) {
        NavigationNode& node = mNodes[i];
        for (u32 s = 0; s < 4; ++s) {
            if (node.links[s] == -1) {
                node.flags = static_cast<u16>(node.flags | kNodeBorder);
            }
        }
    }
}

bool SceneNavigationMesh::BuildLookupTable() {
    mRows.Clear(false);
    const u32 n = mNodes.GetCount();
    if (n == 0) {
        return true;
    }
    if (mRows.Add({mNodes[0].position.x, 0, 1}) < 0) {
        return false;
    }
    for (u32 j = 1; j < n; ++j) {
        NavigationRow& row = mRows[mRows.GetCount() - 1];
        if (row.x + mNodeSize * 0.25f < mNodes[j].position.x) {
            if (mRows.Add({mNodes[j].position.x, j, 1}) < 0) {
                return false;
            }
        } else {
            ++row.count;
        }
    }
    return true;
}

bool SceneNavigationMesh::BuildClusters() {
    mClusters.Clear(false);
    for (u32 i = 0; i < mNodes.GetCount(); ++i) {
        mNodes[i].region = -1;
    }
    for (u32 i = 0; i < mNodes.GetCount(); ++i) {
        if (mNodes[i].region != -1) {
            continue;
        }
        NavigationCluster* list = mClusters.AddDefault();
        if (list == nullptr) {
            return false;
        }
        mNodes[i].region = static_cast<i32>(mClusters.GetCount() - 1);
        if (list->Add(i) < 0 || !FloodCluster(i, *list)) {
            return false;
        }
    }
    return true;
}

bool SceneNavigationMesh::FloodCluster(u32 node, NavigationCluster& list) {
    struct Visit {
        u32 node;
        u32 slot;
    };
    Array<Visit, kMemoryTagNavigation> stack;
    if (stack.Add({node, 0}) < 0) {
        return false;
    }
    const i32 cluster = mNodes[node].region;
    const u32 n = mNodes.GetCount();
    while (stack.GetCount() > 0) {
        Visit& top = stack[stack.GetCount() - 1];
        if (top.slot == kLinkCount) {
            stack.RemoveLast();
            continue;
        }
        const i32 link = mNodes[top.node].links[top.slot++];
        if (link < 0 || static_cast<u32>(link) >= n || mNodes[static_cast<u32>(link)].region != -1) {
            continue;
        }
        mNodes[static_cast<u32>(link)].region = cluster;
        if (list.Add(static_cast<u32>(link)) < 0 || stack.Add({static_cast<u32>(link), 0}) < 0) {
            return false;
        }
    }
    return true;
}

bool SceneNavigationMesh::CheckIntegrity(bool repair) {
    const u32 n = mNodes.GetCount();
    bool whole = true;
    for (u32 i = 0; i < n; ++i) {
        NavigationNode& node = mNodes[i];
        bool broken = false;
        for (i32& link : node.links) {
            if (link < 0 || static_cast<u32>(link) >= n) {
                broken = true;
                if (repair) {
                    link = -1;
                }
            }
        }
        if (broken) {
            whole = false;
            if (repair) {
                node.flags = static_cast<u16>(node.flags & ~kNodeBorder);
                for (u32 s = 0; s < 4; ++s) {
                    if (node.links[s] == -1) {
                        node.flags = static_cast<u16>(node.flags | kNodeBorder);
                    }
                }
            }
        }
    }
    return whole;
}
