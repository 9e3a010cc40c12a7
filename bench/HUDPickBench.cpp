// HUDTree::PickComponent over 500 roots, each a container holding a
// container holding a button, against std::find_if over a flat
// std::vector of the same rectangles with the same ellipse test.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "support/BenchSize.h"

namespace {

// Times point picking in a three-level component tree against a linear search in a flat vector.
// RectAt feeds both sides the same rectangles and PointAt the same points, so both answer the same
// questions. The tree and the vector are built once before their loops, and each iteration then
// probes all the points and counts the hits. Points are reported as items, which makes the two
// rates comparable per pick.
u32 RootCount() {
    return static_cast<u32>(BenchSize(500, 50));
}

constexpr u32 kPointCount = 64;

// x and y are the centre, w and h the full extents; Hit halves them to get the edges.
struct Rect {
    float x, y, w, h;
    bool ellipse;
};

// The same pseudo-random rectangles for both sides.
Rect RectAt(u32 i) {
    // Remainders by different divisors scatter centre and size without a random generator. For i =
    // 1, k is 7919: x = 158 / 100 - 1 = 0.58, w = 0.05 + 2 * 0.01 = 0.07, and the shape is a plain
    // rectangle because 1 % 3 is not 0.
    const u32 k = i * 7919u;
    return Rect{static_cast<float>(k % 199) / 100.0f - 1.0f, static_cast<float>(k % 173) / 87.0f - 1.0f,
                0.05f + static_cast<float>(k % 13) * 0.01f, 0.05f + static_cast<float>(k % 11) * 0.01f, i % 3 == 0};
}

// Depends on i alone, so each iteration repeats the same points, with both coordinates from -1 to
// just under 1.
Vector2 PointAt(u32 i) {
    const u32 k = i * 104729u;
    return Vector2{static_cast<float>(k % 200) / 100.0f - 1.0f, static_cast<float>(k % 190) / 95.0f - 1.0f};
}

// The bounding box is tested first, edges included. For an ellipse the offset is then scaled by
// the half extents: a box corner becomes (1, 1), whose squared length 2 exceeds 1, so it misses.
bool Hit(const Rect& r, Vector2 p) {
    const float hw = r.w * 0.5f;
    const float hh = r.h * 0.5f;
    if (p.x < r.x - hw || p.x > r.x + hw || p.y < r.y - hh || p.y > r.y + hh) {
        return false;
    }
    if (!r.ellipse) {
        return true;
    }
    const float dx = (p.x - r.x) / hw;
    const float dy = (p.y - r.y) / hh;
    return dx * dx + dy * dy <= 1.0f;
}

}  // namespace

static void Ours_PickComponent(benchmark::State& state) {
    HUDTree tree;
    tree.SetSortingSuspended(true);
    for (u32 i = 0; i < RootCount(); ++i) {
        const Rect r = RectAt(i);
        HUDElement* root = tree.CreateComponent(HUDElement::kTypeContainer, nullptr);
        root->position[0] = r.x;
        root->position[1] = r.y;
        root->SetSize(r.w, r.h);
        // Root, inner container and button all get the same shape value, so an ellipse is an
        // ellipse at each level.
        root->shapeType = r.ellipse ? 2 : 0;
        HUDElement* inner = tree.CreateComponent(HUDElement::kTypeContainer, nullptr);
        inner->SetSize(2.0f, 2.0f);  // fills its parent
        inner->shapeType = root->shapeType;
        root->AddChild(inner);
        HUDElement* button = tree.CreateComponent(HUDElement::kTypeButton, nullptr);
        button->SetSize(2.0f, 2.0f);
        button->shapeType = r.ellipse ? 2 : 0;
        inner->AddChild(button);
    }
    for (auto _ : state) {
        u32 hits = 0;
        for (u32 i = 0; i < kPointCount; ++i) {
            // Both outputs are reset for each point and then ignored; only a non-null result
            // counts as a hit.
            i32 part = 0;
            i32 row = -1;
            hits += tree.PickComponent(PointAt(i), &part, &row) != nullptr ? 1u : 0u;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPointCount);
}
BENCHMARK(Ours_PickComponent);

static void Peer_PickComponent(benchmark::State& state) {
    std::vector<Rect> rects;
    for (u32 i = 0; i < RootCount(); ++i) {
        rects.push_back(RectAt(i));
    }
    for (auto _ : state) {
        u32 hits = 0;
        for (u32 i = 0; i < kPointCount; ++i) {
            const Vector2 p = PointAt(i);
            // The last one drawn is on top.
            auto found = std::find_if(rects.rbegin(), rects.rend(), [&](const Rect& r) { return Hit(r, p); });
            hits += found != rects.rend() ? 1u : 0u;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPointCount);
}
BENCHMARK(Peer_PickComponent);
