// SceneNavigationMesh against plain STL code:
//  - FindPath: 1,000 searches between random nodes of a 256 x 256 grid
//    crossed by walls with gaps, against the same best-first search (same
//    costs, estimate and stop rule) with std::priority_queue and
//    std::vector over the same links;
//  - Rebuild of 100,000 shuffled nodes, against std::sort of the same
//    nodes by (x, z, -y).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <random>
#include <utility>
#include <vector>

#include "EngineCore/HighLevel/Scene/SceneNavigationMesh.h"
#include "support/BenchSize.h"

namespace {

using NavigationNode = SceneNavigationMesh::NavigationNode;

// Times path searches and node sorting on meshes generated from fixed seeds, so repeated runs do
// the same work. The search benchmarks share one static stage that holds the built mesh and the
// list of start and goal pairs; the peer copies positions and links out of that mesh and then
// searches on its own. The rebuild benchmarks start each pass from the same shuffled points,
// restored while the clock is paused.
u32 GridSide() {
    return static_cast<u32>(BenchSize(256, 32));
}

u32 SearchCount() {
    return static_cast<u32>(BenchSize(1000, 20));
}

// Walls along x every 32 cells, each with a gap of four cells.
std::vector<Vector3> WalledGrid(u32 side) {
    std::vector<Vector3> points;
    for (u32 x = 0; x < side; ++x) {
        for (u32 z = 0; z < side; ++z) {
            const bool wall = x % 32 == 16 && (z + x) % side >= 4;
            if (!wall) {
                points.push_back({static_cast<float>(x), 0.0f, static_cast<float>(z)});
            }
        }
    }
    return points;
}

struct PathStage {
    PathStage() {
        for (const Vector3& p : WalledGrid(GridSide())) {
            mesh.AddNode(p, -1);
        }
        // Has to come before the pairs are drawn and before links are read, since both use the
        // node numbering of the finished mesh.
        mesh.Rebuild();
        std::mt19937 random(42);
        // Both bounds are inclusive, hence the - 1. A pair may name the same node twice, which
        // Find handles up front.
        std::uniform_int_distribution<u32> pick(0, mesh.GetNodeCount() - 1);
        for (u32 i = 0; i < SearchCount(); ++i) {
            pairs.emplace_back(pick(random), pick(random));
        }
    }
    SceneNavigationMesh mesh;
    std::vector<std::pair<u32, u32>> pairs;
};

PathStage& Paths() {
    static PathStage stage;
    return stage;
}

// The same search over copied links: an open set keyed on f with lazy
// deletion, per-node state in vectors reset for each search.
class PeerSearch {
public:
    // Copies what the search needs, so the mesh is not touched while the peer is being timed.
    explicit PeerSearch(const SceneNavigationMesh& mesh) {
        for (u32 i = 0; i < mesh.GetNodeCount(); ++i) {
            const NavigationNode& node = mesh.GetNavigationNode(i);
            positions.push_back(node.position);
            std::array<i32, 8> out;
            std::copy(std::begin(node.links), std::end(node.links), out.begin());
            links.push_back(out);
        }
    }

    // Appends to path without clearing it, so the caller must empty it first. The result runs from
    // goal to start with both ends included. It stays empty when start equals goal, which still
    // counts as found, and when the goal cannot be reached.
    bool Find(u32 start, u32 goal, std::vector<i32>& path) {
        if (start == goal) {
            return true;
        }
        const size_t n = positions.size();
        // Infinity makes the first route to any node an improvement.
        g.assign(n, std::numeric_limits<float>::infinity());
        parent.assign(n, -1);
        state.assign(n, 0);  // 1 open, 2 closed
        using Entry = std::pair<float, u32>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        g[start] = 0.0f;
        open.push({0.0f, start});
        const Vector3 target = positions[goal];
        while (!open.empty()) {
            const u32 q = open.top().second;
            open.pop();
            // A node reached again at lower cost is pushed a second time, as the queue cannot
            // change an entry. The cheaper entry comes out first and closes the node; the stale
            // one is dropped here.
            if (state[q] == 2) {
                continue;
            }
            state[q] = 2;
            for (u32 s = 0; s < 8; ++s) {
                const i32 link = links[q][s];
                if (link < 0 || state[static_cast<u32>(link)] == 2) {
                    continue;
                }
                const u32 m = static_cast<u32>(link);
                // The first four link slots cost 10 and the last four 14, roughly 10 times the
                // square root of two, the length of a diagonal step.
                const float cost = g[q] + (s < 4 ? 10.0f : 14.0f);
                if (cost < g[m]) {
                    g[m] = cost;
                    parent[m] = static_cast<i32>(q);
                    // Ten times the sum of the x and z distances. For one diagonal step this says
                    // 20 where the cost is 14, so the estimate can be too high and the path found
                    // need not be the cheapest.
                    const float h = 10.0f * (std::fabs(positions[m].x - target.x) + std::fabs(positions[m].z - target.z));
                    open.push({cost + h, m});
                    state[m] = 1;
                }
            }
            // The search stops once the goal has been reached, without waiting for it to leave the
            // queue.
            if (state[goal] == 1) {
                // The walk ends at the start, whose parent stays -1 because it is closed before
                // any link is examined.
                for (i32 at = static_cast<i32>(goal); at >= 0; at = parent[static_cast<u32>(at)]) {
                    path.push_back(at);
                }
                return true;
            }
        }
        return false;
    }

private:
    std::vector<Vector3> positions;
    std::vector<std::array<i32, 8>> links;
    std::vector<float> g;
    std::vector<i32> parent;
    std::vector<u8> state;
};

// Yields 250 * 400 = 100,000 points at full size, each x and z pair once. Heights are 0, 0.25 or
// 0.5: x = 10, z = 13 gives (1 + 1) % 3 = 2 and thus 0.5.
std::vector<Vector3> ShuffledNodes() {
    const u32 width = static_cast<u32>(BenchSize(250, 25));
    std::vector<Vector3> points;
    for (u32 x = 0; x < width; ++x) {
        for (u32 z = 0; z < 400; ++z) {
            points.push_back({static_cast<float>(x), 0.25f * static_cast<float>((x / 9 + z / 13) % 3),
                              static_cast<float>(z)});
        }
    }
    std::shuffle(points.begin(), points.end(), std::mt19937(7));
    return points;
}

}  // namespace

static void Ours_FindPath(benchmark::State& state) {
    PathStage& stage = Paths();
    NAVMesh::Path path;
    size_t found = 0;
    for (auto _ : state) {
        for (const auto& [start, goal] : stage.pairs) {
            // One path object serves all searches, so it is emptied before each.
            path.Clear(false);
            found += stage.mesh.FindPath(static_cast<i32>(start), static_cast<i32>(goal), path) ? 1 : 0;
        }
        benchmark::DoNotOptimize(path.GetItems());
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stage.pairs.size()));
}
BENCHMARK(Ours_FindPath)->Unit(benchmark::kMillisecond);

static void Peer_FindPath(benchmark::State& state) {
    PathStage& stage = Paths();
    // Built ahead of the loop, which keeps the copying of links out of the measurement.
    PeerSearch peer(stage.mesh);
    std::vector<i32> path;
    size_t found = 0;
    for (auto _ : state) {
        for (const auto& [start, goal] : stage.pairs) {
            path.clear();
            found += peer.Find(start, goal, path) ? 1 : 0;
        }
        benchmark::DoNotOptimize(path.data());
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stage.pairs.size()));
}
BENCHMARK(Peer_FindPath)->Unit(benchmark::kMillisecond);

static void Ours_Rebuild(benchmark::State& state) {
    const std::vector<Vector3> points = ShuffledNodes();
    SceneNavigationMesh mesh;
    for (auto _ : state) {
        state.PauseTiming();
        // Rebuild must meet the nodes in shuffled order, so the mesh is emptied and refilled
        // before every pass.
        mesh.Clear();
        for (const Vector3& p : points) {
            mesh.AddNode(p, -1);
        }
        state.ResumeTiming();
        mesh.Rebuild();
        benchmark::DoNotOptimize(mesh.GetNodeCount());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(points.size()));
}
BENCHMARK(Ours_Rebuild)->Unit(benchmark::kMillisecond);

static void Peer_Rebuild(benchmark::State& state) {
    std::vector<NavigationNode> source;
    for (const Vector3& p : ShuffledNodes()) {
        NavigationNode node;
        node.position = p;
        source.push_back(node);
    }
    std::vector<NavigationNode> nodes;
    for (auto _ : state) {
        state.PauseTiming();
        // Restores the shuffled order; otherwise later passes would sort sorted data.
        nodes = source;
        state.ResumeTiming();
        // Whole nodes are moved, not just keys. At equal x and z the higher node would come first,
        // though these points contain no such tie.
        std::sort(nodes.begin(), nodes.end(), [](const NavigationNode& a, const NavigationNode& b) {
            if (a.position.x != b.position.x) {
                return a.position.x < b.position.x;
            }
            if (a.position.z != b.position.z) {
                return a.position.z < b.position.z;
            }
            return a.position.y > b.position.y;
        });
        benchmark::DoNotOptimize(nodes.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.size()));
}
BENCHMARK(Peer_Rebuild)->Unit(benchmark::kMillisecond);
