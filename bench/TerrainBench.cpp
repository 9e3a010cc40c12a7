// SortVegetation: one chunk's list of 1,000 vegetation instances ordered
// back to front from a camera circling inside the chunk, moving enough
// that every call sorts; against computing the same keys and std::sort on
// (key, index) pairs, the index order kept from call to call as the list
// keeps its order.
//
// HeightAndNormalQueries: 1M terrain height and normal queries over 8 x 8
// chunks of 32 units (resolution 33) against a direct chunk lookup and
// bilinear arithmetic with glm::mix over std::vector<float> grids.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/HighLevel/Terrain/TerrainChunk.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "support/BenchSize.h"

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

// [SECTION] HeightAndNormalQueries

namespace {

constexpr u32 kChunks = 8;
constexpr u32 kResolution = 33;
constexpr float kChunkSize = 32.0f;

u32 QueryCount() {
    return static_cast<u32>(BenchSize(1000000, 1000));
}

float HeightAt(u32 chunk, u32 xi, u32 zi) {
    const float x = static_cast<float>(chunk % kChunks) * kChunkSize + static_cast<float>(xi);
    const float z = static_cast<float>(chunk / kChunks) * kChunkSize + static_cast<float>(zi);
    return 3.0f * std::sin(x * 0.05f) + 2.0f * std::cos(z * 0.07f);
}

std::vector<glm::vec2> Points() {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(0.0f, kChunkSize * kChunks);
    std::vector<glm::vec2> points(QueryCount());
    for (glm::vec2& p : points) {
        p = {coordinate(random), coordinate(random)};
    }
    return points;
}

void Ours_HeightAndNormalQueries(benchmark::State& state) {
    ObjectFactory objects;
    auto terrain = std::make_unique<Terrain>();
    for (u32 c = 0; c < kChunks * kChunks; ++c) {
        u32 index = 0;
        terrain->AddChunk(index);
        TerrainChunk& chunk = terrain->GetChunkAt(index);
        const float x0 = static_cast<float>(c % kChunks) * kChunkSize;
        const float z0 = static_cast<float>(c / kChunks) * kChunkSize;
        chunk.SetBox({{x0, -5.0f, z0}, {x0 + kChunkSize, 5.0f, z0 + kChunkSize}});
        chunk.heightGrid.Resize(kResolution);
        for (u32 xi = 0; xi < kResolution; ++xi) {
            for (u32 zi = 0; zi < kResolution; ++zi) {
                chunk.heightGrid.SetHeight(zi, xi, HeightAt(c, xi, zi));
            }
        }
        chunk.heightGrid.ComputeNormals(false);
    }
    terrain->BuildChunkTree();
    const std::vector<glm::vec2> points = Points();
    for (auto _ : state) {
        float sum = 0.0f;
        for (const glm::vec2& p : points) {
            float height = 0.0f;
            Vector3 normal = {0.0f, 0.0f, 0.0f};
            terrain->GetHeightAndNormalAt(p.x, p.y, height, normal);
            sum += height + normal.y;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(Ours_HeightAndNormalQueries)->Unit(benchmark::kMillisecond);

struct PeerChunk {
    std::vector<float> heights;  // x * n + z
    std::vector<float> normals;  // three floats a sample
};

void Peer_HeightAndNormalQueries(benchmark::State& state) {
    std::vector<PeerChunk> chunks(kChunks * kChunks);
    for (u32 c = 0; c < chunks.size(); ++c) {
        PeerChunk& chunk = chunks[c];
        chunk.heights.resize(kResolution * kResolution);
        chunk.normals.resize(kResolution * kResolution * 3);
        for (u32 xi = 0; xi < kResolution; ++xi) {
            for (u32 zi = 0; zi < kResolution; ++zi) {
                const u32 at = xi * kResolution + zi;
                chunk.heights[at] = HeightAt(c, xi, zi);
                const float dx = HeightAt(c, xi + 1, zi) - HeightAt(c, xi, zi);
                const float dz = HeightAt(c, xi, zi + 1) - HeightAt(c, xi, zi);
                const glm::vec3 n = glm::normalize(glm::vec3(-dx, 1.0f, -dz));
                chunk.normals[at * 3] = n.x;
                chunk.normals[at * 3 + 1] = n.y;
                chunk.normals[at * 3 + 2] = n.z;
            }
        }
    }
    const std::vector<glm::vec2> points = Points();
    const float extent = kChunkSize * kChunks;
    for (auto _ : state) {
        float sum = 0.0f;
        for (const glm::vec2& p : points) {
            if (!(p.x >= 0.0f && p.x <= extent && p.y >= 0.0f && p.y <= extent)) {
                continue;
            }
            const u32 cx = std::min(static_cast<u32>(p.x / kChunkSize), kChunks - 1);
            const u32 cz = std::min(static_cast<u32>(p.y / kChunkSize), kChunks - 1);
            const PeerChunk& chunk = chunks[cx + cz * kChunks];
            const float fx = (p.x - static_cast<float>(cx) * kChunkSize) / kChunkSize * (kResolution - 1);
            const float fz = (p.y - static_cast<float>(cz) * kChunkSize) / kChunkSize * (kResolution - 1);
            const u32 x0 = std::min(static_cast<u32>(fx), kResolution - 2);
            const u32 z0 = std::min(static_cast<u32>(fz), kResolution - 2);
            const float tx = fx - static_cast<float>(x0);
            const float tz = fz - static_cast<float>(z0);
            const u32 a = x0 * kResolution + z0;
            const u32 b = a + kResolution;
            const float height = glm::mix(glm::mix(chunk.heights[a], chunk.heights[a + 1], tz),
                                          glm::mix(chunk.heights[b], chunk.heights[b + 1], tz), tx);
            auto normalAt = [&](u32 i) {
                return glm::vec3(chunk.normals[i * 3], chunk.normals[i * 3 + 1], chunk.normals[i * 3 + 2]);
            };
            const glm::vec3 normal = glm::normalize(
                glm::mix(glm::mix(normalAt(a), normalAt(a + 1), tz), glm::mix(normalAt(b), normalAt(b + 1), tz), tx));
            sum += height + normal.y;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(Peer_HeightAndNormalQueries)->Unit(benchmark::kMillisecond);

}  // namespace
