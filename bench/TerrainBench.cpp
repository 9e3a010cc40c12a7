// SortVegetation: one chunk's list of 1,000 vegetation instances ordered
// back to front from a camera circling inside the chunk, moving enough
// that every call sorts; against computing the same keys and std::sort on
// (key, index) pairs, the index order kept from call to call as the list
// keeps its order.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Terrain/TerrainChunk.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"

namespace {

constexpr u32 kInstances = 1000;

std::vector<Vector3> Offsets() {
    std::vector<Vector3> offsets;
    u32 seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 32.0f - 16.0f;
    };
    for (u32 i = 0; i < kInstances; ++i) {
        const float x = next();
        const float z = next();
        offsets.push_back({x, 0.0f, z});
    }
    return offsets;
}

// Camera step i: a circle of radius 5 around the chunk's centre, 0.05
// units a step.
Vector3 Camera(u64 step) {
    const float t = static_cast<float>(step % 12566) * 0.01f;
    return {5.0f * std::cos(t), 1.5f, 5.0f * std::sin(t)};
}

}  // namespace

static void Ours_SortVegetation(benchmark::State& state) {
    ObjectFactory objects;
    TerrainChunk chunk;
    chunk.SetBox({{-16, -4, -16}, {16, 4, 16}});
    Object* object = objects.CreateObject(0, 0);
    object->GetTransform().SetTranslation({100, 0, 200}, Transform::kSpaceGlobal);
    chunk.SetObject(object);
    object->Release();
    VegetationInstanceList list;
    for (const Vector3& offset : Offsets()) {
        list.instances.Add({offset, {127, 0, 0, 0, 127, 0, 0, 0, 127}, 0xFFFFFFFFu, 0.0f});
    }
    chunk.vegetation.Add(0, list);
    const Vector3 centre = {100, 0, 200};
    u64 step = 0;
    for (auto _ : state) {
        chunk.SortVegetation(centre + Camera(step++), 0);
        benchmark::DoNotOptimize(chunk.vegetation.GetValueAt(0).instances.GetItems());
    }
    if (chunk.vegetation.GetValueAt(0).lastSortPoint.x != (centre + Camera(step - 1)).x) {
        state.SkipWithError("the last call did not sort");
    }
    chunk.SetObject(nullptr);
}
BENCHMARK(Ours_SortVegetation);

static void Peer_SortVegetation(benchmark::State& state) {
    const std::vector<Vector3> offsets = Offsets();
    const Vector3 centre = {100, 0, 200};
    std::vector<u32> order(kInstances);
    for (u32 i = 0; i < kInstances; ++i) {
        order[i] = i;
    }
    std::vector<std::pair<float, u32>> pairs(kInstances);
    u64 step = 0;
    for (auto _ : state) {
        const Vector3 p = centre + Camera(step++);
        for (u32 i = 0; i < kInstances; ++i) {
            pairs[i] = {(p - (centre + offsets[order[i]])).LengthSquared(), order[i]};
        }
        std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (u32 i = 0; i < kInstances; ++i) {
            order[i] = pairs[i].second;
        }
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(Peer_SortVegetation);
