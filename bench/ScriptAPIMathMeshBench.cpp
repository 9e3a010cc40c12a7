// Random numbers drawn through the published script API table against
// std::minstd_rand0 with the same scaling, and a blend of two meshes'
// positions through the table against a glm::mix loop.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/AI/ScriptAPITable.h"
#include "EngineCore/LowLevel/Core/Math/Random.h"
#include "EngineCore/OVXX/AIVariable.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/ScriptTestHost.h"

namespace {

using OVXX::AIVariable;
using ScriptAPI::Slot;

constexpr int kDraws = 1000000;

void Ours_RandomDraws(benchmark::State& state) {
    ScriptAPITable table;
    ScriptAPIRegistry::RegisterEngineFunctions(table);
    ScriptAPITable* previous = ScriptAPITable::GetPublished();
    ScriptAPITable::Publish(&table);
    const AIVariable bounds[2] = {AIVariable::MakeNumber(-1.0f), AIVariable::MakeNumber(4.0f)};
    AIVariable results[1];
    // Seeded once before the loop, so the sequence runs on from one iteration to the next, as the
    // peer's generator does from the same seed.
    Random::SetSeed(7);
    for (auto _ : state) {
        float sum = 0.0f;
        for (int i = 0; i < kDraws; ++i) {
            // The published table and the slot are looked up for every draw, so that cost is
            // included a million times per iteration.
            ScriptAPITable::GetPublished()->GetFunction(Slot::math_random)(2, bounds, results);
            sum += results[0].GetNumber();
        }
        benchmark::DoNotOptimize(sum);
    }
    ScriptAPITable::Publish(previous);
}
BENCHMARK(Ours_RandomDraws)->Unit(benchmark::kMillisecond);

void Peer_RandomDraws(benchmark::State& state) {
    std::minstd_rand0 generator(7);
    float low = -1.0f;
    float high = 4.0f;
    // Keeps the bounds unknown to the compiler, so high - low cannot be folded into a constant.
    benchmark::DoNotOptimize(low);
    benchmark::DoNotOptimize(high);
    for (auto _ : state) {
        float sum = 0.0f;
        for (int i = 0; i < kDraws; ++i) {
            // The generator yields 1 to 2147483646, and the factor of 1 / 2^31 brings that to the
            // range from 0 to 1. A draw of 1073741824 gives 0.5 and so -1 + 5 * 0.5 = 1.5. The
            // cast to float rounds the largest draws up to 2^31, so the upper bound itself can
            // come out.
            sum += low + (high - low) * (static_cast<float>(generator()) * (1.0f / 2147483648.0f));
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(Peer_RandomDraws)->Unit(benchmark::kMillisecond);

constexpr u32 kVertices = 10000;

// A mesh of one subset of kVertices format 1 vertices at (i * scale, 1, 2).
GFXMesh* BlendMesh(float scale) {
    GFXMesh* mesh = nullptr;
    GFXVertexBuffer* vertices = nullptr;
    // The order counts: || stops at the first failure, so AddSubset is called only on a mesh that
    // was created, and the buffer is made only once there is a subset to take it.
    if (!GFXMesh::New(&mesh) || mesh->AddSubset() == nullptr ||
        !GFXVertexBuffer::Create(1, GFXVertexBuffer::kUsageStatic, 0, kVertices, &vertices)) {
        return mesh;
    }
    if (vertices->Lock(GFXVertexBuffer::kLockWrite, 0, 0)) {
        for (u32 i = 0; i < kVertices; ++i) {
            // Steps by the buffer's stride and not by three floats, so each position lands at the
            // start of its vertex even if the format holds more than a position. The index is
            // widened first, so the product is computed in size_t.
            float* p = reinterpret_cast<float*>(vertices->GetLockPointer() + static_cast<size_t>(i) * vertices->GetStride());
            p[0] = static_cast<float>(i) * scale;
            p[1] = 1.0f;
            p[2] = 2.0f;
        }
        vertices->Unlock();
    }
    mesh->GetSubset(0)->SetVertexBuffer(vertices);
    // Gives up the reference obtained from Create. The subset has to hold its own from
    // SetVertexBuffer on, since the buffer is reached through it later.
    vertices->Release();
    return mesh;
}

void Ours_InterpolatePositions(benchmark::State& state) {
    ScriptTestHost host;
    // The first mesh is the target that gets overwritten; the other two are the sources, with x at
    // i and 2 * i like a and b in the peer.
    GFXMesh* meshes[3] = {BlendMesh(0.0f), BlendMesh(1.0f), BlendMesh(2.0f)};
    {
        // Stays open around the whole loop because the handles in the arguments are made once and
        // used by every call.
        ScriptTestHost::Scope scope(host);
        const AIVariable zero = AIVariable::MakeNumber(0.0f);
        const AIVariable arguments[7] = {host.H(AIModelManager::kHandleMesh, meshes[0]), zero,
                                         host.H(AIModelManager::kHandleMesh, meshes[1]), zero,
                                         host.H(AIModelManager::kHandleMesh, meshes[2]), zero,
                                         AIVariable::MakeNumber(0.25f)};
        AIVariable results[32];
        for (auto _ : state) {
            host.CallInto(Slot::mesh_interpolateSubsetVertexPositions, 7, arguments, results);
            benchmark::DoNotOptimize(meshes[0]->GetSubset(0)->GetVertexBuffer()->GetData());
        }
    }
    // The meshes are released only after the scope in which their handles were made has closed.
    for (GFXMesh* mesh : meshes) {
        mesh->Release();
    }
}
BENCHMARK(Ours_InterpolatePositions)->Unit(benchmark::kMicrosecond);

void Peer_InterpolatePositions(benchmark::State& state) {
    std::vector<glm::vec3> target(kVertices);
    std::vector<glm::vec3> a(kVertices);
    std::vector<glm::vec3> b(kVertices);
    for (u32 i = 0; i < kVertices; ++i) {
        a[i] = glm::vec3(static_cast<float>(i), 1.0f, 2.0f);
        b[i] = glm::vec3(static_cast<float>(i) * 2.0f, 1.0f, 2.0f);
    }
    float factor = 0.25f;
    benchmark::DoNotOptimize(factor);
    for (auto _ : state) {
        for (u32 i = 0; i < kVertices; ++i) {
            // At 0.25 the result is three quarters of a and one quarter of b: vertex 4 blends x 4
            // and 8 into 5, while y and z stay 1 and 2, being equal in both.
            target[i] = glm::mix(a[i], b[i], factor);
        }
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(Peer_InterpolatePositions)->Unit(benchmark::kMicrosecond);

}  // namespace
