// HUDElement::GetScreenPosition of 1,000 components at the bottom of
// chains 6 deep, against the same scale-and-offset maps built as glm::mat3
// and composed up each chain.

#include <benchmark/benchmark.h>

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include <vector>

#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "support/BenchSize.h"

namespace {

// LevelAt gives every component its offset and size from its chain and depth, so both benchmarks
// work on equal geometry. One links real HUD components from root to leaf and asks each leaf for a
// screen position. The other stores six matrices per chain in one flat vector and multiplies them
// for each query. Both add up the resulting coordinates so that the work has a visible result.
constexpr u32 kDepth = 6;

u32 LeafCount() {
    return static_cast<u32>(BenchSize(1000, 50));
}

struct Level {
    float x, y, w, h;
};

// The same pseudo-random levels for both sides.
Level LevelAt(u32 chain, u32 depth) {
    // Chain 1 at depth 2 gives k = 33: x = 16/17 - 0.5, about 0.44, y = -0.5, w = 1.3 and h = 1.0.
    // Offsets stay within -0.5 to 0.5, and sizes are at least 1.
    const u32 k = chain * 7 + depth * 13;
    return Level{static_cast<float>(k % 17) / 17.0f - 0.5f, static_cast<float>(k % 11) / 11.0f - 0.5f,
                 1.0f + static_cast<float>(k % 5) * 0.1f, 1.0f + static_cast<float>(k % 3) * 0.1f};
}

}  // namespace

static void Ours_ScreenPosition(benchmark::State& state) {
    HUDTree tree;
    tree.SetSortingSuspended(true);
    std::vector<HUDElement*> leaves;
    for (u32 chain = 0; chain < LeafCount(); ++chain) {
        HUDElement* parent = nullptr;
        for (u32 d = 0; d < kDepth; ++d) {
            HUDElement* c = tree.CreateComponent(HUDElement::kTypeContainer, nullptr);
            if (parent != nullptr) {
                parent->AddChild(c);
            }
            const Level level = LevelAt(chain, d);
            c->position[0] = level.x;
            c->position[1] = level.y;
            c->SetSize(level.w, level.h);
            parent = c;
        }
        // After the inner loop parent is the deepest component, with five ancestors above it.
        leaves.push_back(parent);
    }
    for (auto _ : state) {
        float sum = 0.0f;
        for (const HUDElement* leaf : leaves) {
            const Vector2 p = leaf->GetScreenPosition(Vector2{0.5f, -0.5f}, 0.75f);
            sum += p.x + p.y;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * LeafCount());
}
BENCHMARK(Ours_ScreenPosition);

static void Peer_ScreenPosition(benchmark::State& state) {
    // One map per component, leaf first: parent = offset + size / 2 * local.
    std::vector<glm::mat3> maps;
    for (u32 chain = 0; chain < LeafCount(); ++chain) {
        // The test comes before the decrement, so the body sees 5 down to 0 and the unsigned
        // counter ends the loop correctly.
        for (u32 d = kDepth; d-- > 0;) {
            const Level level = LevelAt(chain, d);
            glm::mat3 m(1.0f);
            m[0][0] = level.w * 0.5f;
            m[1][1] = level.h * 0.5f;
            // glm stores columns first, so m[2] is the translation column.
            m[2][0] = level.x;
            m[2][1] = level.y;
            maps.push_back(m);
        }
    }
    for (auto _ : state) {
        float sum = 0.0f;
        for (u32 chain = 0; chain < LeafCount(); ++chain) {
            const glm::mat3* m = &maps[chain * kDepth];
            glm::mat3 composed = m[kDepth - 1];
            for (u32 d = kDepth - 1; d-- > 0;) {
                // Starting from the root and multiplying towards the leaf gives root * ... * leaf,
                // which applies the leaf's map to the point first. Swapping the operands would
                // change the result.
                composed = composed * m[d];
            }
            // The third component must be 1 for the offsets to take effect; with 0 only the scales
            // would apply.
            const glm::vec3 p = composed * glm::vec3(0.5f, -0.5f, 1.0f);
            sum += p.x + p.y;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * LeafCount());
}
BENCHMARK(Peer_ScreenPosition);
