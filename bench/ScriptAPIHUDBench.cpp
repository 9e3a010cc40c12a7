// hud.getComponentAtPoint through the published table over 500 components
// (250 roots, 50 of them containers holding 5 children each), at 100
// points, against a std::vector loop doing the same rectangle tests.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "support/HUDUser.h"
#include "support/ScriptTestHost.h"

namespace {

using OVXX::AIVariable;
using ScriptAPI::Slot;

// The boxes are addressed by index: 0 to 249 are roots, of which 0 to 49 are containers, and 250
// to 499 are the children, five in a row for each container. Both benchmarks derive the parent of
// a box from this layout.
constexpr int kRoots = 250;
constexpr int kContainers = 50;
constexpr int kChildren = 5;
constexpr int kPoints = 100;

// Centre, size and z-order of each root in percent; containers first.
struct Box {
    float x, y, w, h;
    u8 z;
};

// The fixed seed gives both benchmarks the same boxes. The values are drawn inside a braced list,
// which is evaluated from left to right, so x, y, w, h and z come in the same order each time.
std::vector<Box> Boxes() {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> place(5.0f, 95.0f);
    std::uniform_real_distribution<float> extent(2.0f, 20.0f);
    std::uniform_int_distribution<int> z(0, 255);
    std::vector<Box> boxes;
    for (int i = 0; i < kRoots + kContainers * kChildren; ++i) {
        boxes.push_back({place(random), place(random), extent(random), extent(random), static_cast<u8>(z(random))});
    }
    return boxes;
}

// Holds x and y in turn, so point i is at 2 * i and 2 * i + 1. The seed is fixed so that both
// sides test the same points.
std::vector<float> Points() {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> inside(0.0f, 100.0f);
    std::vector<float> points;
    for (int i = 0; i < 2 * kPoints; ++i) {
        points.push_back(inside(random));
    }
    return points;
}

void Ours_ComponentAtPoint(benchmark::State& state) {
    ScriptTestHost host;
    GamePlayer* user = bench_hud::CurrentUserWithTree(host);
    if (user == nullptr) {
        state.SkipWithError("no tree");
        return;
    }
    const std::vector<Box> boxes = Boxes();
    {
        // The setup has a scope of its own that closes before timing starts; the handles kept in
        // roots are used only within it.
        ScriptTestHost::Scope scope(host);
        const AIVariable u = host.H(AIModelManager::kHandleUser, user);
        std::vector<AIVariable> roots;
        for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
            const Box& b = boxes[i];
            const bool child = i >= kRoots;
            const bool container = !child && i < kContainers;
            const AIVariable h =
                host.Call(Slot::hud_newComponent, {u, ScriptTestHost::N(container ? 1.0f : 4.0f)}).results[0];
            if (child) {
                // Maps a child to its container: 250 to 254 give 0, 255 gives 1 and 499 gives 49.
                // The roots come first in the loop, so the container's handle is already stored.
                host.Call(Slot::hud_setComponentContainer, {h, roots[(i - kRoots) / kChildren]});
            } else {
                roots.push_back(h);
            }
            host.Call(Slot::hud_setComponentPosition, {h, ScriptTestHost::N(b.x), ScriptTestHost::N(b.y)});
            host.Call(Slot::hud_setComponentSize, {h, ScriptTestHost::N(b.w), ScriptTestHost::N(b.h)});
            host.Call(Slot::hud_setComponentZOrder, {h, ScriptTestHost::N(b.z)});
        }
    }
    const std::vector<float> points = Points();
    AIVariable results[32];
    for (auto _ : state) {
        ScriptTestHost::Scope scope(host);
        // The user's handle is made again in each iteration because it belongs to the scope opened
        // just above.
        AIVariable arguments[3] = {host.H(AIModelManager::kHandleUser, user), AIVariable::MakeNumber(0.0f),
                                   AIVariable::MakeNumber(0.0f)};
        u32 hits = 0;
        for (int i = 0; i < kPoints; ++i) {
            arguments[1] = AIVariable::MakeNumber(points[2 * i]);
            arguments[2] = AIVariable::MakeNumber(points[2 * i + 1]);
            host.CallInto(Slot::hud_getComponentAtPoint, 3, arguments, results);
            hits += results[0].type == AIVariable::kTypeHandle ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(Ours_ComponentAtPoint);

// The same boxes in HUD units: roots by ascending z-order (stable), each
// container's children likewise, and the same winner rule.
struct Node {
    // Centre and half extents in the space of the parent, where -1 to 1 spans the whole parent.
    // The children are indices into the node vector, not pointers, so they stay valid while that
    // vector grows.
    float cx, cy, hw, hh;
    u8 z;
    std::vector<int> children;
};

// Returns the index of the winning node at the point, or -1 if none is hit. It settles on one node
// of the list first and then searches only that node's children, so children of a container that
// lost are not considered. A container hit between its children wins itself.
int Pick(const std::vector<Node>& nodes, const std::vector<int>& list, float x, float y) {
    int best = -1;
    for (int i : list) {
        const Node& n = nodes[i];
        // Points exactly on an edge count as inside.
        if (x < n.cx - n.hw || x > n.cx + n.hw || y < n.cy - n.hh || y > n.cy + n.hh) {
            continue;
        }
        // With >= the later of two nodes of equal z wins, so the order of the list matters and the
        // sorts that prepare it have to be stable.
        if (best < 0 || n.z >= nodes[best].z) {
            best = i;
        }
    }
    if (best >= 0 && !nodes[best].children.empty()) {
        const Node& c = nodes[best];
        // Moves the point into the container's space. With cx 0.2 and hw 0.1, an x of 0.25 becomes
        // 0.5, halfway from the centre to the right edge. Extents start at 2 percent, so hw and hh
        // are at least about 0.02 and never zero.
        const int inner = Pick(nodes, c.children, (x - c.cx) / c.hw, (y - c.cy) / c.hh);
        return inner >= 0 ? inner : best;
    }
    return best;
}

void Peer_ComponentAtPoint(benchmark::State& state) {
    const std::vector<Box> boxes = Boxes();
    std::vector<Node> nodes;
    std::vector<int> roots;
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
        const Box& b = boxes[i];
        // Percent positions become -1 to 1: 5 gives -0.9 and 95 gives 0.9. Sizes take half that
        // factor because half extents are stored: a width of 20 percent spans 0.4 units, so hw is
        // 0.2.
        nodes.push_back({b.x * 0.02f - 1.0f, b.y * 0.02f - 1.0f, b.w * 0.01f, b.h * 0.01f, b.z, {}});
        if (i >= kRoots) {
            nodes[(i - kRoots) / kChildren].children.push_back(i);
        } else {
            roots.push_back(i);
        }
    }
    // Only index lists are sorted and the nodes stay in place, so indices held in other lists
    // remain right.
    auto byZ = [&](int a, int b) { return nodes[a].z < nodes[b].z; };
    std::stable_sort(roots.begin(), roots.end(), byZ);
    for (Node& n : nodes) {
        std::stable_sort(n.children.begin(), n.children.end(), byZ);
    }
    const std::vector<float> points = Points();
    for (auto _ : state) {
        u32 hits = 0;
        for (int i = 0; i < kPoints; ++i) {
            hits += Pick(nodes, roots, points[2 * i] * 0.02f - 1.0f, points[2 * i + 1] * 0.02f - 1.0f) >= 0 ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(Peer_ComponentAtPoint);

}  // namespace
