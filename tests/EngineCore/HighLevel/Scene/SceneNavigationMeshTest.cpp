/*
 * Checks navigation meshes built from small hand-placed point lists, and one large random grid,
 * against answers worked out by hand or derived by brute force. Points go in through AddNode and
 * get their final indices when Rebuild sorts them by x, then z, then height from the top down, so
 * tests look nodes up by position or count on that order. Queries and path searches run on the
 * rebuilt mesh, and a search leaves stamps in the nodes that later searches and rebuilds must
 * respect. The log probe, the stepping clock and the allocation hook replace global callbacks, so
 * they are taken out again before the next test starts. The last test drives a mesh through a
 * scene and a controller.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "EngineCore/HighLevel/Object/NAVController.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneNavigationMesh.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Math/Random.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"
#include "support/LogRecorder.h"

namespace {

using Node = SceneNavigationMesh::NavigationNode;
// A search does not pass through a node with this flag, but it may end on one. A disabled node is
// refused even as the goal.
constexpr u16 kTaken = SceneNavigationMesh::kNodeReserved;
constexpr u16 kDisabled = SceneNavigationMesh::kNodeDisabled;

// Rebuild has to come after the last AddNode: the links, rows and clusters that the tests read are
// made there, and the order of the points given here is lost.
void Build(SceneNavigationMesh& mesh, const std::vector<Vector3>& points) {
    for (const Vector3& p : points) {
        mesh.AddNode(p, -1);
    }
    mesh.Rebuild();
}

// width x depth nodes at height y, spacing size, added in scrambled order.
std::vector<Vector3> GridPoints(int width, int depth, float size, float y = 0.0f) {
    std::vector<Vector3> points;
    // z runs downwards in the outer loop and x is the fast index, while the mesh sorts by x first.
    // GridPoints(2, 3, 1) starts (0,2), (1,2), (0,1), so the indices come out right only if
    // Rebuild really sorts. A width of 0 gives an empty list.
    for (int z = depth - 1; z >= 0; --z) {
        for (int x = 0; x < width; ++x) {
            points.push_back({static_cast<float>(x) * size, y, static_cast<float>(z) * size});
        }
    }
    return points;
}

// Returns the first match in index order, which is the highest level when nodes are stacked over
// one cell. Callers cast the result to u32 for lookups, so they must ask for positions that exist.
i32 IndexAt(const SceneNavigationMesh& mesh, float x, float z) {
    for (u32 i = 0; i < mesh.GetNodeCount(); ++i) {
        const Vector3& p = mesh.GetNavigationNode(i).position;
        // Exact float comparison works here because the positions are small multiples of the node
        // size, computed the same way on both sides.
        if (p.x == x && p.z == z) {
            return static_cast<i32>(i);
        }
    }
    return -1;
}

// The nodes come back goal first and start last. The result is empty both when the search fails
// and when start equals goal, so a test that needs to tell the two apart passes found.
std::vector<i32> Path(SceneNavigationMesh& mesh, i32 start, i32 goal, bool* found = nullptr) {
    NAVMesh::Path path;
    const bool ok = mesh.FindPath(start, goal, path);
    if (found != nullptr) {
        *found = ok;
    }
    return std::vector<i32>(path.GetItems(), path.GetItems() + path.GetCount());
}

// Positions of a path, as "x,z" cells.
std::vector<std::pair<float, float>> Cells(const SceneNavigationMesh& mesh, const std::vector<i32>& path) {
    std::vector<std::pair<float, float>> cells;
    for (const i32 node : path) {
        const Vector3& p = mesh.GetNavigationNode(static_cast<u32>(node)).position;
        cells.emplace_back(p.x, p.z);
    }
    return cells;
}

// Records how many log lines exist at the moment of each progress call, which shows the order of
// logging and reporting. The callback is a plain function that receives just the kernel, so the
// state is static: use one probe at a time, and keep its log alive for as long as the probe.
class ProgressProbe {
public:
    explicit ProgressProbe(const LogRecorder& log) {
        sLog = &log;
        // The static vector outlives the probe, so calls recorded by an earlier one must be
        // dropped here.
        sCalls.clear();
        Kernel::GetInstance()->SetProgressCallback(&OnProgress);
    }
    ~ProgressProbe() { Kernel::GetInstance()->SetProgressCallback(nullptr); }
    ProgressProbe(const ProgressProbe&) = delete;
    ProgressProbe& operator=(const ProgressProbe&) = delete;
    // The number of log lines seen at each call.
    const std::vector<size_t>& Calls() const { return sCalls; }

private:
    static void OnProgress(Kernel*) { sCalls.push_back(sLog->Lines().size()); }
    static inline const LogRecorder* sLog = nullptr;
    static inline std::vector<size_t> sCalls;
};

// Every read of the clock is 1.5 seconds after the previous one.
class SteppingClock {
public:
    // The counter is static and starts again from 0, so that a second clock gives the same
    // readings as the first.
    SteppingClock() {
        sMicroseconds = 0;
        Timer::SetClock(&Read);
    }
    ~SteppingClock() { Timer::SetClock(nullptr); }
    SteppingClock(const SteppingClock&) = delete;
    SteppingClock& operator=(const SteppingClock&) = delete;

private:
    static void Read(i64* seconds, i32* microseconds) {
        // The first read gives 1 s and 500000 us, the second 3 s and 0 us. Two successive reads
        // are thus 1.5 s apart, which the rebuild log is expected to show as "1s".
        sMicroseconds += 1500000;
        *seconds = sMicroseconds / 1000000;
        *microseconds = static_cast<i32>(sMicroseconds % 1000000);
    }
    static inline i64 sMicroseconds = 0;
};

// [QUERIES] -----------------------------------------------------------------

// Rows at x 0 and 1, z 0-2 at height 0, and a second level at height 10
// over (0, 1). In node order: 0 (0,0,0), 1 (0,10,1), 2 (0,0,1), 3 (0,0,2),
// 4 (1,0,0), 5 (1,0,1), 6 (1,0,2).
void BuildQueryMesh(SceneNavigationMesh& mesh) {
    std::vector<Vector3> points = GridPoints(2, 3, 1.0f);
    // Added last, yet it gets index 1, ahead of the ground node of the same cell, because higher
    // levels sort first. Ten units of separation are far more than cleaning needs to keep both.
    points.push_back({0.0f, 10.0f, 1.0f});
    Build(mesh, points);
}

// Covers the choice of x row, then of z and level within it, and the fallback when the node found
// is disabled. In the fallback case at (-0.2, 0, -0.2), nodes 2 and 4 both lie at squared distance
// 0.04 + 1.44 = 1.48, so index order decides.
TEST(SceneNavigationMeshQueries, FindNodeTable) {
    struct Case {
        const char* what;
        Vector3 point;
        // Index of the node to disable before the query, or -1 to leave the mesh as built.
        i32 disabled;
        i32 expected;
    };
    const Case cases[] = {
        {"left of every row takes the first row", {-5.0f, 0.0f, 0.0f}, -1, 0},
        {"right of every row takes the last", {7.0f, 0.0f, 2.0f}, -1, 6},
        {"exactly midway takes the larger x", {0.5f, 0.0f, 0.0f}, -1, 4},
        {"just short of midway takes the smaller x", {0.49f, 0.0f, 0.0f}, -1, 0},
        {"below the row's first z", {1.0f, 0.0f, -3.0f}, -1, 4},
        {"height 9 from lower z finds 10", {0.0f, 9.0f, 0.9f}, -1, 1},
        {"height 9 from higher z finds 10", {0.0f, 9.0f, 1.1f}, -1, 1},
        {"height 2 from lower z finds 0", {0.0f, 2.0f, 0.9f}, -1, 2},
        {"height 2 from higher z finds 0", {0.0f, 2.0f, 1.1f}, -1, 2},
        {"midway in height keeps the lower index", {0.0f, 5.0f, 1.0f}, -1, 1},
        // Nodes 2 and 4 are equally near: the first in index order wins.
        {"a disabled hit falls back to the nearest enabled", {-0.2f, 0.0f, -0.2f}, 0, 2},
        {"a disabled upper level falls back to the level below", {0.0f, 9.0f, 1.0f}, 1, 2},
    };
    for (const Case& c : cases) {
        // A new mesh for each case, so that a node disabled by one row of the table cannot change
        // the answer of the next.
        SceneNavigationMesh mesh;
        BuildQueryMesh(mesh);
        ASSERT_EQ(mesh.GetNodeCount(), 7u);
        // Most cases pass -1 here and rely on SetNodeFlag ignoring an index outside the mesh.
        mesh.SetNodeFlag(c.disabled, kDisabled, true);
        EXPECT_EQ(mesh.FindNode(c.point), c.expected) << c.what;
    }
}

TEST(SceneNavigationMeshQueries, ClustersRandomNodesAndEmptyMeshes) {
    SceneNavigationMesh mesh;
    EXPECT_EQ(mesh.FindNode({0, 0, 0}), -1);
    EXPECT_EQ(mesh.FindNearestEnabledNode({0, 0, 0}), -1);
    EXPECT_EQ(mesh.GetRandomNode(-1), -1);
    EXPECT_EQ(mesh.GetRandomNode(0), -1);

    std::vector<Vector3> points = GridPoints(2, 2, 1.0f);
    points.push_back({10.0f, 0.0f, 10.0f});  // an island of one
    Build(mesh, points);
    // Clusters are numbered by their lowest node index. The island sorts last, as node 4, so the 2
    // x 2 block is cluster 0 and the island is cluster 1.
    ASSERT_EQ(mesh.GetClusterCount(), 2u);
    const i32 lonely = IndexAt(mesh, 10.0f, 10.0f);
    ASSERT_EQ(mesh.GetNodeRegion(lonely), 1);
    // Both flags are set to show that GetRandomNode pays no attention to them: it must still
    // return this node below, while the nearest-node queries skip it.
    mesh.SetNodeFlag(lonely, kDisabled | kTaken, true);

    // A fixed seed makes the twenty draws repeatable.
    Random::SetSeed(7);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(mesh.GetRandomNode(1), lonely);
        // -1 draws from the whole mesh, which has five nodes here.
        const i32 any = mesh.GetRandomNode(-1);
        EXPECT_TRUE(any >= 0 && any < 5);
        EXPECT_EQ(mesh.GetNodeRegion(mesh.GetRandomNode(0)), 0);
    }
    // With two clusters, 2 is the first number out of range. -2 shows that -1 is the one negative
    // value that stands for the whole mesh.
    for (const i32 outside : {2, 3, -2, 1 << 30}) {
        EXPECT_EQ(mesh.GetRandomNode(outside), -1) << outside;
        EXPECT_EQ(mesh.FindNearestNodeInCluster({0, 0, 0}, outside), -1) << outside;
    }
    // The disabled node is skipped, so its cluster has no answer.
    EXPECT_EQ(mesh.FindNearestNodeInCluster({10, 0, 10}, 1), -1);
    // Restricting the search to cluster 0 gives the corner of the block facing the island, even
    // though the query point sits exactly on the disabled node.
    EXPECT_EQ(mesh.FindNearestNodeInCluster({10, 0, 10}, 0), IndexAt(mesh, 1, 1));
    EXPECT_EQ(mesh.FindNearestNodeInCluster({0.1f, 0, 0.9f}, -1), IndexAt(mesh, 0, 1));
}

TEST(SceneNavigationMeshQueries, EnableNodesInBoxIncludesTheBounds) {
    SceneNavigationMesh mesh;
    Build(mesh, GridPoints(3, 3, 1.0f));
    // The box is flat, from y 0 to y 0, and its corners lie exactly on nodes, so a strict
    // comparison on any axis would miss some of the four expected nodes.
    mesh.EnableNodesInBox({{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 1.0f}}, false);
    for (u32 i = 0; i < mesh.GetNodeCount(); ++i) {
        const Vector3& p = mesh.GetNavigationNode(i).position;
        EXPECT_EQ(mesh.TestNodeFlag(static_cast<i32>(i), kDisabled), p.x <= 1.0f && p.z <= 1.0f) << i;
    }
    // Covers just the z = 0 edge of the first box, so two nodes are enabled again and the two at z
    // = 1 stay disabled.
    mesh.EnableNodesInBox({{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}, true);
    EXPECT_FALSE(mesh.TestNodeFlag(IndexAt(mesh, 1, 0), kDisabled));
    EXPECT_TRUE(mesh.TestNodeFlag(IndexAt(mesh, 1, 1), kDisabled));
    // Compares the whole flag word: the centre of a 3 x 3 grid has four straight neighbours, so it
    // carries no border flag beside the disabled one.
    EXPECT_EQ(mesh.GetNavigationNode(static_cast<u32>(IndexAt(mesh, 1, 1))).flags, kDisabled);
}

TEST(SceneNavigationMeshQueries, ClearKeepsNodeSizeAndResetsStamps) {
    SceneNavigationMesh mesh;
    ASSERT_TRUE(mesh.SetNodeSize(2.0f));
    // Sizes of zero or less are refused and leave the stored 2.0 as it was, which the check after
    // Clear confirms.
    EXPECT_FALSE(mesh.SetNodeSize(0.0f));
    EXPECT_FALSE(mesh.SetNodeSize(-1.0f));
    Build(mesh, GridPoints(3, 1, 2.0f));
    Path(mesh, 0, 2);
    // A new mesh holds the stamps 2 and 3, and a search raises both by 2 before it starts, so the
    // first one runs with 4 and 5.
    EXPECT_EQ(mesh.GetOpenStamp(), 4);
    mesh.Clear();
    EXPECT_EQ(mesh.GetNodeCount(), 0u);
    EXPECT_EQ(mesh.GetRowCount(), 0u);
    EXPECT_EQ(mesh.GetClusterCount(), 0u);
    EXPECT_EQ(mesh.GetNodeSize(), 2.0f);
    EXPECT_EQ(mesh.GetOpenStamp(), 2);
    EXPECT_EQ(mesh.GetClosedStamp(), 3);
}

// [REBUILD] -----------------------------------------------------------------

TEST(SceneNavigationMeshRebuild, CleaningKeepsLevelsFarEnoughApart) {
    SceneNavigationMesh mesh;
    // Sorted from the top the heights are 3, 2, 1, 0. 2 lies 1 below the kept 3 and goes; 1 lies 2
    // below 3 and stays; 0 lies 1 below the kept 1 and goes. The distance is measured from the
    // last node kept: measured from the neighbour in the list, just 3 would survive.
    Build(mesh, {{0, 1, 0}, {0, 3, 0}, {0, 0, 0}, {0, 2, 0}});
    ASSERT_EQ(mesh.GetNodeCount(), 2u);
    EXPECT_EQ(mesh.GetNavigationNode(0).position.y, 3.0f);
    EXPECT_EQ(mesh.GetNavigationNode(1).position.y, 1.0f);
}

// Two nodes link when their heights differ by strictly less than the node size. The corner at the
// origin and the one diagonally opposite share a height and are linked in every case, while the
// other two corners sit one step above and one step below. Without straight links they are left
// alone, which makes 3 clusters.
TEST(SceneNavigationMeshRebuild, HeightStepsOfANodeSizeAreNotLinked) {
    struct Case {
        float size;
        float step;
        bool linked;
    };
    for (const Case c : {Case{1.0f, 1.0f, false}, Case{1.0f, 0.99f, true}, Case{2.0f, 2.0f, false},
                         Case{2.0f, 1.98f, true}}) {
        SceneNavigationMesh mesh;
        ASSERT_TRUE(mesh.SetNodeSize(c.size));
        Build(mesh, {{0, 0, 0}, {c.size, c.step, 0}, {0, -c.step, c.size}, {c.size, 0, c.size}});
        const Node& low = mesh.GetNavigationNode(static_cast<u32>(IndexAt(mesh, 0, 0)));
        // Slots 0 to 3 of links are the straight neighbours at z - 1, z + 1, x + 1 and x - 1; slot
        // 5 is the diagonal at x + 1, z + 1.
        EXPECT_EQ(low.links[2] != -1, c.linked) << c.size << " " << c.step;  // x + size
        EXPECT_EQ(low.links[1] != -1, c.linked) << c.size << " " << c.step;  // z + size
        EXPECT_EQ(low.links[5] != -1, true);                                 // diagonal, same height
        EXPECT_EQ(mesh.GetClusterCount(), c.linked ? 1u : 3u);
    }
}

TEST(SceneNavigationMeshRebuild, SingleNodeAndIslands) {
    SceneNavigationMesh single;
    Build(single, {{4, 2, 4}});
    const Node& only = single.GetNavigationNode(0);
    for (const i32 link : only.links) {
        EXPECT_EQ(link, -1);
    }
    // A node that lacks a straight neighbour is a border node, so a lone node is one too.
    EXPECT_EQ(only.flags, SceneNavigationMesh::kNodeBorder);
    EXPECT_EQ(single.GetRowCount(), 1u);
    ASSERT_EQ(single.GetClusterCount(), 1u);
    EXPECT_EQ(single.GetCluster(0).GetCount(), 1u);
    EXPECT_EQ(only.region, 0);

    // Right island added first; after sorting the left one holds node 0.
    SceneNavigationMesh islands;
    std::vector<Vector3> points = GridPoints(2, 2, 1.0f);
    for (Vector3& p : points) {
        // Moves the block to x 5 and 6. The row added afterwards covers x 0 to 2, so the gap of 3
        // keeps the two islands unlinked.
        p.x += 5.0f;
    }
    for (const Vector3& p : GridPoints(3, 1, 1.0f)) {
        points.push_back(p);
    }
    Build(islands, points);
    ASSERT_EQ(islands.GetClusterCount(), 2u);
    EXPECT_EQ(islands.GetCluster(0).GetCount(), 3u);
    // The first entry of a cluster is its lowest node index, the one its walk started from.
    EXPECT_EQ(islands.GetCluster(0)[0], 0u);
    EXPECT_EQ(islands.GetCluster(1).GetCount(), 4u);
    EXPECT_EQ(islands.GetCluster(1)[0], 3u);
    for (u32 i = 0; i < islands.GetNodeCount(); ++i) {
        EXPECT_EQ(islands.GetNodeRegion(static_cast<i32>(i)), i < 3 ? 0 : 1);
    }
}

// Seven steps with two lines each and a summary make 15 lines, and the same lines are expected
// when the mesh is empty. The sizes in the summary are whole units of 1024 bytes: 86 nodes take
// 6192 bytes, shown as 6Ko, and 15 rows take 180, shown as 0Ko.
TEST(SceneNavigationMeshRebuild, StepLinesAndProgressCalls) {
    const auto expected = [](const std::string& last) {
        return std::vector<std::string>{
            "Navigation mesh : sorting nodes...",          "Navigation mesh : sorted nodes in 1s",
            "Navigation mesh : cleaning nodes...",         "Navigation mesh : cleaned nodes in 1s",
            "Navigation mesh : connecting nodes...",       "Navigation mesh : connected nodes in 1s",
            "Navigation mesh : finding border nodes...",   "Navigation mesh : found border nodes in 1s",
            "Navigation mesh : building lookup table...",  "Navigation mesh : built lookup table in 1s",
            "Navigation mesh : building clusters table...", "Navigation mesh : built clusters table in 1s",
            "Navigation mesh : checking integrity...",     "Navigation mesh : checked integrity in 1s",
            last,
        };
    };
    struct Case {
        int width;
        const char* last;
    };
    // 15 nodes x 72 bytes make 1 Ko; 86 rows x 12 bytes make 1 Ko.
    for (const Case c : {Case{0, "Navigation mesh updated : 0 nodes (0Ko+0Ko)"},
                         Case{15, "Navigation mesh updated : 15 nodes (1Ko+0Ko)"},
                         Case{86, "Navigation mesh updated : 86 nodes (6Ko+1Ko)"}}) {
        SceneNavigationMesh mesh;
        // The nodes are added without Build, because the recorder, the probe and the clock must be
        // in place before the one Rebuild is run.
        for (const Vector3& p : GridPoints(c.width, 1, 1.0f)) {
            mesh.AddNode(p, -1);
        }
        LogRecorder log;
        // Made after the log, whose address it keeps, and therefore destroyed before it.
        ProgressProbe progress(log);
        SteppingClock clock;
        EXPECT_TRUE(mesh.Rebuild());
        std::vector<std::string> lines;
        for (const LogRecorder::Line& line : log.Lines()) {
            EXPECT_EQ(line.category, 1u);
            EXPECT_EQ(line.level, LogRecorder::kMessage);
            lines.push_back(line.text);
        }
        EXPECT_EQ(lines, expected(c.last));
        std::vector<size_t> afterEachLine;
        // The counts must run 1, 2, ... 15: progress is reported once after each line. A call made
        // ahead of its line would shift the sequence to start at 0.
        for (size_t i = 1; i <= 15; ++i) {
            afterEachLine.push_back(i);
        }
        EXPECT_EQ(progress.Calls(), afterEachLine);
    }
}

TEST(SceneNavigationMeshRebuild, KeepsSearchStamps) {
    SceneNavigationMesh mesh;
    Build(mesh, GridPoints(3, 1, 1.0f));
    Path(mesh, 0, 2);  // stamps 4 and 5
    // Keyed by x because the next Rebuild moves the nodes to other indices.
    std::map<float, u8> stamps;
    for (u32 i = 0; i < 3; ++i) {
        stamps[mesh.GetNavigationNode(i).position.x] = mesh.GetNavigationNode(i).searchStamp;
    }
    // The start node has been expanded, so it carries the closed stamp of the first search.
    EXPECT_EQ(stamps[0.0f], 5);
    mesh.AddNode({-1.0f, 0.0f, 0.0f}, -1);  // sorts first
    mesh.Rebuild();
    for (u32 i = 0; i < 4; ++i) {
        const Node& node = mesh.GetNavigationNode(i);
        // The node at -1 takes index 0 and pushes the others up by one. The old stamps must move
        // with their nodes, and the new node starts with 0, which marks it as untouched.
        EXPECT_EQ(node.searchStamp, node.position.x < 0.0f ? 0 : stamps[node.position.x]) << i;
    }
}

// A 100 x 100 grid with holes, height steps and a deck over part of it,
// stacked nodes that cleaning removes, all added in random order, checked
// against a mesh derived cell by cell.
TEST(SceneNavigationMeshRebuild, LargeGridMatchesBruteForce) {
    constexpr int kSide = 100;
    // The standard fixes the number sequence of mt19937, so the same holes and decks appear on
    // every platform. The order that std::shuffle produces may differ, but sorting in Rebuild
    // removes that difference.
    std::mt19937 random(1234);
    std::vector<Vector3> points;
    for (int x = 0; x < kSide; ++x) {
        for (int z = 0; z < kSide; ++z) {
            if (random() % 10 == 0) {
                continue;  // hole
            }
            // Patches of 7 x 11 cells at heights 0, 0.5, 1 and 1.5. Neighbouring patches differ by
            // 0.5 and link, except where the height wraps from 1.5 to 0. Across a patch corner the
            // diagonal difference can be exactly 1.0, which must not link.
            const float ground = 0.5f * static_cast<float>((x / 7 + z / 11) % 4);
            points.push_back({static_cast<float>(x), ground, static_cast<float>(z)});
            if (x >= 30 && x < 60 && z >= 40 && z < 70 && random() % 4 != 0) {
                // 5 above the ground is enough to survive cleaning and too far to link with ground
                // nodes, the highest of which lie at 1.5.
                points.push_back({static_cast<float>(x), ground + 5.0f, static_cast<float>(z)});
            }
            if (random() % 17 == 0) {
                points.push_back({static_cast<float>(x), ground - 0.7f, static_cast<float>(z)});  // cleaned away
            }
        }
    }
    std::shuffle(points.begin(), points.end(), random);

    // Expected nodes: per cell, top first, a node stays when it lies at
    // least 1.6 below the last one kept.
    std::map<std::pair<int, int>, std::vector<float>> cells;
    for (const Vector3& p : points) {
        cells[{static_cast<int>(p.x), static_cast<int>(p.z)}].push_back(p.y);
    }
    std::vector<std::tuple<int, int, float>> nodes;
    std::map<std::pair<int, int>, std::vector<int>> nodesOfCell;
    // The map is walked by x and then z, the order in which the mesh sorts, so position i in nodes
    // can be compared directly with mesh node i.
    for (auto& [cell, heights] : cells) {
        std::sort(heights.rbegin(), heights.rend());
        float kept = 0.0f;
        for (size_t i = 0; i < heights.size(); ++i) {
            // Kept 5.5 against 0.5: 5.5 < 2.1 is false, so the lower level stays. Kept 0.5 against
            // -0.2: 0.5 < 1.4 is true, so the node goes. The starting value of kept is not used,
            // because the first height of a cell is accepted without the comparison.
            if (i == 0 || !(kept < heights[i] + 1.6f)) {
                kept = heights[i];
                nodesOfCell[cell].push_back(static_cast<int>(nodes.size()));
                nodes.emplace_back(cell.first, cell.second, heights[i]);
            }
        }
    }

    SceneNavigationMesh mesh;
    LogRecorder log;
    Build(mesh, points);
    ASSERT_EQ(mesh.GetNodeCount(), nodes.size());
    const int n = static_cast<int>(nodes.size());
    // 100 rows of 12 bytes are 1200 bytes, hence the fixed 1Ko.
    EXPECT_TRUE(log.Contains("Navigation mesh updated : " + std::to_string(n) + " nodes (" +
                             std::to_string((n * 72) >> 10) + "Ko+1Ko)"));

    // The order of these offsets is the order of the link slots, straight neighbours first. The
    // border test below relies on that when it looks at slots 0 to 3.
    const int dx[8] = {0, 0, 1, -1, 1, 1, -1, -1};
    const int dz[8] = {-1, 1, 0, 0, -1, 1, -1, 1};
    std::vector<std::vector<int>> expectedLinks(nodes.size());
    for (int i = 0; i < n; ++i) {
        const auto [x, z, y] = nodes[static_cast<size_t>(i)];
        const Node& node = mesh.GetNavigationNode(static_cast<u32>(i));
        ASSERT_EQ(node.position.x, static_cast<float>(x));
        ASSERT_EQ(node.position.z, static_cast<float>(z));
        ASSERT_EQ(node.position.y, y);
        bool border = false;
        for (int s = 0; s < 8; ++s) {
            int link = -1;
            const auto it = nodesOfCell.find({x + dx[s], z + dz[s]});
            if (it != nodesOfCell.end()) {
                // Kept levels of a cell lie about 5 apart in this data, so at most one of them is
                // within 1.0 of y and the order of this loop does not matter.
                for (const int other : it->second) {
                    if (std::fabs(std::get<2>(nodes[static_cast<size_t>(other)]) - y) < 1.0f) {
                        link = other;
                    }
                }
            }
            expectedLinks[static_cast<size_t>(i)].push_back(link);
            EXPECT_EQ(node.links[s], link) << "node " << i << " slot " << s;
            border = border || (s < 4 && link == -1);
        }
        // Equality on the whole word also proves that a rebuild sets neither the disabled nor the
        // taken flag.
        EXPECT_EQ(node.flags, border ? SceneNavigationMesh::kNodeBorder : 0) << i;
    }

    // Rows: one per x, in node order.
    std::vector<std::tuple<float, u32, u32>> rows;
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>(std::get<0>(nodes[static_cast<size_t>(i)]));
        if (rows.empty() || std::get<0>(rows.back()) != x) {
            rows.emplace_back(x, static_cast<u32>(i), 0u);
        }
        // Nodes come sorted by x, so a row is one unbroken run of indices and counting into the
        // last row is enough.
        ++std::get<2>(rows.back());
    }
    ASSERT_EQ(mesh.GetRowCount(), rows.size());
    for (u32 r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(mesh.GetRow(r).x, std::get<0>(rows[r]));
        EXPECT_EQ(mesh.GetRow(r).first, std::get<1>(rows[r]));
        EXPECT_EQ(mesh.GetRow(r).count, std::get<2>(rows[r]));
    }

    // Clusters: recursive depth-first walks from each unvisited node.
    std::vector<int> cluster(nodes.size(), -1);
    std::vector<std::vector<u32>> clusters;
    // A std::function, because the lambda has to call itself. The recursion can go as deep as the
    // cluster has nodes.
    std::function<void(int)> flood = [&](int at) {
        for (const int next : expectedLinks[static_cast<size_t>(at)]) {
            if (next != -1 && cluster[static_cast<size_t>(next)] == -1) {
                // A node is marked and listed before the walk goes on from it, so it cannot be
                // added twice. The order of the lists is compared as well: the mesh must visit
                // link slots in the same sequence, depth first.
                cluster[static_cast<size_t>(next)] = cluster[static_cast<size_t>(at)];
                clusters.back().push_back(static_cast<u32>(next));
                flood(next);
            }
        }
    };
    for (int i = 0; i < n; ++i) {
        if (cluster[static_cast<size_t>(i)] == -1) {
            cluster[static_cast<size_t>(i)] = static_cast<int>(clusters.size());
            clusters.push_back({static_cast<u32>(i)});
            flood(i);
        }
    }
    ASSERT_EQ(mesh.GetClusterCount(), clusters.size());
    // Guards the test itself: with one or two clusters the random data would say little about the
    // numbering.
    EXPECT_GT(clusters.size(), 2u);
    for (u32 c = 0; c < clusters.size(); ++c) {
        const SceneNavigationMesh::NavigationCluster& list = mesh.GetCluster(c);
        EXPECT_EQ(std::vector<u32>(list.GetItems(), list.GetItems() + list.GetCount()), clusters[c]) << c;
    }
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(mesh.GetNodeRegion(i), cluster[static_cast<size_t>(i)]);
    }
}

// [PATHS] -------------------------------------------------------------------

TEST(SceneNavigationMeshPath, TrivialFailedAndAppendedPaths) {
    SceneNavigationMesh mesh;
    Build(mesh, GridPoints(3, 1, 1.0f));
    NAVMesh::Path path;
    // A marker that shows FindPath appends to the path it is given and does not clear it.
    path.Add(42);
    // Start equal to goal succeeds and adds nothing.
    EXPECT_TRUE(mesh.FindPath(1, 1, path));
    EXPECT_EQ(path.GetCount(), 1u);
    EXPECT_TRUE(mesh.FindPath(0, 1, path));
    ASSERT_EQ(path.GetCount(), 3u);
    EXPECT_EQ(path[0], 42);
    EXPECT_EQ(path[1], 1);
    EXPECT_EQ(path[2], 0);

    // The pair 5, 5 lies outside the three nodes, so the range check has to come before the
    // shortcut for equal start and goal.
    for (const auto& [start, goal] : {std::pair{0, 3}, std::pair{-1, 1}, std::pair{0, 1 << 30}, std::pair{5, 5}}) {
        EXPECT_FALSE(mesh.FindPath(start, goal, path)) << start << " " << goal;
    }
    mesh.SetNodeFlag(2, kDisabled, true);
    EXPECT_FALSE(mesh.FindPath(0, 2, path));
    // A taken node on the way walls the corridor off; a taken goal does not.
    mesh.SetNodeFlag(2, kDisabled, false);
    mesh.SetNodeFlag(1, kTaken, true);
    EXPECT_FALSE(mesh.FindPath(0, 2, path));
    // None of the failed searches has left a partial path behind.
    EXPECT_EQ(path.GetCount(), 3u);
    mesh.SetNodeFlag(1, kTaken, false);
    mesh.SetNodeFlag(2, kTaken, true);
    bool found = false;
    EXPECT_EQ(Path(mesh, 0, 2, &found), (std::vector<i32>{2, 1, 0}));
    EXPECT_TRUE(found);
}

TEST(SceneNavigationMeshPath, TakenNodesAreWalkedAround) {
    SceneNavigationMesh mesh;
    Build(mesh, GridPoints(3, 3, 1.0f));
    // Blocks the straight way along z = 0. Two diagonal steps through (1, 1) are the shortest way
    // round.
    mesh.SetNodeFlag(IndexAt(mesh, 1, 0), kTaken, true);
    const std::vector<i32> path = Path(mesh, IndexAt(mesh, 0, 0), IndexAt(mesh, 2, 0));
    using C = std::pair<float, float>;
    EXPECT_EQ(Cells(mesh, path), (std::vector<C>{{2, 0}, {1, 1}, {0, 0}}));
}

// Exact paths of small grids, traced by hand through the heap rules.
TEST(SceneNavigationMeshPath, ExactPathsOfSmallGrids) {
    using C = std::pair<float, float>;
    // Holes, start and goal are positions and not cell numbers: with node size 2 the hole {2, 0}
    // is the second node along x. The expected cells run from goal to start. In the re-parenting
    // case straight steps cost 10 and diagonal ones 14, so the expected way costs 10 + 10 + 14 =
    // 34, against 42 for three diagonals.
    struct Case {
        const char* what;
        int width;
        int depth;
        float size;
        std::vector<C> holes;
        C start;
        C goal;
        std::vector<C> expected;
    };
    const Case cases[] = {
        {"straight neighbours", 2, 1, 1.0f, {}, {0, 0}, {1, 0}, {{1, 0}, {0, 0}}},
        {"two cells diagonally", 3, 3, 1.0f, {}, {0, 0}, {2, 2}, {{2, 2}, {1, 1}, {0, 0}}},
        {"two cells straight", 3, 3, 1.0f, {}, {0, 0}, {2, 0}, {{2, 0}, {1, 0}, {0, 0}}},
        {"a knight's move", 3, 3, 1.0f, {}, {0, 0}, {2, 1}, {{2, 1}, {1, 1}, {0, 0}}},
        {"around a hole", 3, 3, 1.0f, {{1, 1}}, {0, 0}, {2, 2}, {{2, 2}, {2, 1}, {1, 0}, {0, 0}}},
        {"node size 2, two cells diagonally", 3, 3, 2.0f, {}, {0, 0}, {4, 4}, {{4, 4}, {2, 2}, {0, 0}}},
        // (1, 1) is first reached from (2, 0) at cost 28, then from (2, 1)
        // at 20: the decrease re-parents it.
        {"a cheaper way re-parents an open node", 4, 3, 1.0f, {{1, 0}}, {3, 1}, {0, 0},
         {{0, 0}, {1, 1}, {2, 1}, {3, 1}}},
        // With node size 2 the estimate outweighs the steps: (1, 1) is
        // expanded before (2, 1) could offer the cheaper way.
        {"node size 2 follows the estimate", 4, 3, 2.0f, {{2, 0}}, {6, 2}, {0, 0},
         {{0, 0}, {2, 2}, {4, 0}, {6, 2}}},
    };
    for (const Case& c : cases) {
        SceneNavigationMesh mesh;
        ASSERT_TRUE(mesh.SetNodeSize(c.size));
        std::vector<Vector3> points;
        for (const Vector3& p : GridPoints(c.width, c.depth, c.size)) {
            // The points are left out before the mesh is built, so a hole is a missing node and
            // not a flagged one.
            if (std::find(c.holes.begin(), c.holes.end(), C{p.x, p.z}) == c.holes.end()) {
                points.push_back(p);
            }
        }
        Build(mesh, points);
        const std::vector<i32> path = Path(mesh, IndexAt(mesh, c.start.first, c.start.second),
                                           IndexAt(mesh, c.goal.first, c.goal.second));
        EXPECT_EQ(Cells(mesh, path), c.expected) << c.what;
    }
}

// Search number i uses the stamps 2i + 2 and 2i + 3, which gives 252 and 253 for the 125th. The
// next one starts over at 2 and 3 and sets the stamps of all nodes to 0. Without that, marks left
// by early searches would match the reused values, and untouched nodes would look open or closed.
TEST(SceneNavigationMeshPath, StampsWrapOnThe126thSearch) {
    SceneNavigationMesh mesh;
    Build(mesh, GridPoints(4, 1, 1.0f));
    for (int i = 1; i <= 125; ++i) {
        Path(mesh, 0, 3);
    }
    EXPECT_EQ(mesh.GetOpenStamp(), 252);
    EXPECT_EQ(mesh.GetClosedStamp(), 253);
    // The goal keeps the open stamp: the search ends when it reaches the goal, without closing it.
    EXPECT_EQ(mesh.GetNavigationNode(3).searchStamp, 252);
    // The 126th search touches nodes 0 and 1 only.
    EXPECT_EQ(Path(mesh, 0, 1), (std::vector<i32>{1, 0}));
    EXPECT_EQ(mesh.GetOpenStamp(), 2);
    EXPECT_EQ(mesh.GetClosedStamp(), 3);
    EXPECT_EQ(mesh.GetNavigationNode(0).searchStamp, 3);
    EXPECT_EQ(mesh.GetNavigationNode(1).searchStamp, 2);
    // Nodes 2 and 3 took no part in the short search, so their 0 comes from the reset at the wrap.
    EXPECT_EQ(mesh.GetNavigationNode(2).searchStamp, 0);
    EXPECT_EQ(mesh.GetNavigationNode(3).searchStamp, 0);
    Path(mesh, 0, 3);
    EXPECT_EQ(mesh.GetOpenStamp(), 4);
}

// A global, because the hook is a plain function with no place for a pointer to the test's data.
u32 gAllocations = 0;
bool CountAllocation(u32, u32) {
    ++gAllocations;
    return true;
}

TEST(SceneNavigationMeshPath, SearchesAllocateNothingOnceGrown) {
    SceneNavigationMesh mesh;
    Build(mesh, GridPoints(30, 30, 1.0f));
    const i32 goal = static_cast<i32>(mesh.GetNodeCount() - 1);
    NAVMesh::Path path;
    // Room for the path itself, so that its growth is not counted. A pass of the loop appends two
    // diagonals of 30 nodes, 60 in all.
    ASSERT_TRUE(path.Reserve(256));
    // Searching both ways before counting lets the mesh's working storage grow to what the loop
    // will need.
    ASSERT_TRUE(mesh.FindPath(goal, 0, path));
    path.Clear(false);
    ASSERT_TRUE(mesh.FindPath(0, goal, path));
    const std::vector<i32> first(path.GetItems(), path.GetItems() + path.GetCount());
    gAllocations = 0;
    // Installed for the loop alone and removed right after it, so the vectors built for the
    // comparison play no part in the count.
    Memory::SetAllocHook(&CountAllocation);
    for (int i = 0; i < 10; ++i) {
        path.Clear(false);
        EXPECT_TRUE(mesh.FindPath(0, goal, path));
        EXPECT_TRUE(mesh.FindPath(goal, 0, path));
    }
    Memory::SetAllocHook(nullptr);
    EXPECT_EQ(gAllocations, 0u);
    path.Clear(false);
    mesh.FindPath(0, goal, path);
    // Twenty further searches must not have changed the answer, so no state leaks from one search
    // into the next.
    EXPECT_EQ(std::vector<i32>(path.GetItems(), path.GetItems() + path.GetCount()), first);
}

// [SCENE] -------------------------------------------------------------------

TEST(SceneNavigationMeshScene, ControllerWalksTheScenesMeshAndResetClearsIt) {
    ObjectFactory objects;
    Scene scene;
    SceneNavigationMesh* mesh = scene.GetNavigationMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetScene(), &scene);
    ASSERT_TRUE(mesh->SetNodeSize(2.0f));
    // x runs from 0 to 8. With the nodes at x 4 and z 0 to 6 removed, (4, 8) is the one crossing
    // between the halves.
    std::vector<Vector3> points = GridPoints(5, 5, 2.0f);
    points.erase(std::remove_if(points.begin(), points.end(),
                                [](const Vector3& p) { return p.x == 4.0f && p.z < 8.0f; }),
                 points.end());  // a wall with a gap at the far end
    Build(*mesh, points);

    Object* object = objects.CreateObject(0, 0);
    object->SetScene(&scene);
    NAVController* nav = object->CreateNavigationController();
    const i32 start = mesh->FindNode({0.0f, 0.0f, 0.0f});
    const i32 goal = mesh->FindNode({8.0f, 0.0f, 0.0f});
    nav->PlaceOnNode(start);
    nav->SetSpeedLimit(4.0f);
    nav->SetAcceleration(100.0f);
    ASSERT_TRUE(nav->SetCurrentNode(goal));
    // The way through the gap is about 19.3 units long, near 5 seconds at speed 4, or roughly 100
    // updates. The limit of 2000 ends the loop should the controller get stuck.
    for (int i = 0; i < 2000 && nav->GetTargetNode() != -1; ++i) {
        nav->Update(0.05f);
    }
    EXPECT_EQ(nav->GetCurrentNode(), goal);
    const Vector3 at = object->GetTransform().GetTranslation();
    EXPECT_NEAR(at.x, 8.0f, 0.5f);  // the walk follows a curve through the nodes
    EXPECT_NEAR(at.z, 0.0f, 0.5f);
    // The controller holds the node it stands on by setting the taken flag.
    EXPECT_TRUE(mesh->TestNodeFlag(goal, kTaken));

    // The object lets go of the scene and is released while the scene still exists, ahead of the
    // reset that empties the mesh.
    object->SetScene(nullptr);
    object->Release();
    scene.Reset();
    EXPECT_EQ(mesh->GetNodeCount(), 0u);
    EXPECT_EQ(mesh->GetRowCount(), 0u);
    EXPECT_EQ(mesh->GetNodeSize(), 2.0f);
}

}  // namespace
