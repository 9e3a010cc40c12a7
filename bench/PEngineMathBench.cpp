// The framework's Matrix3 x Vector3 against glm::mat3 x glm::vec3: a
// million products per iteration over the same rotation-and-scale
// matrices and vectors, as the bolt geometry turns its branches.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <glm/glm.hpp>
#include <random>
#include <vector>

#include "Common/pEngine/Core/Math.h"
#include "support/BenchSize.h"

namespace {

// Measures the framework's matrix-vector product beside glm's on shared input. GetInputs builds
// one random set on first use and holds it for the rest of the process, so both benchmarks walk
// the same 1,000 pairs. Before its timed loop, the framework's side compares all products with
// glm's and gives up if one differs. Each side then writes its products over one output array,
// round after round, and reports the number of products as items.
constexpr std::size_t kInputs = 1000;

struct Inputs {
    std::vector<pEngine::Matrix3> ours;
    std::vector<pEngine::Vector3> ourVectors;
    std::vector<glm::mat3> peer;
    std::vector<glm::vec3> peerVectors;

    Inputs() {
        std::mt19937 random(3);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        for (std::size_t i = 0; i < kInputs; ++i) {
            // The scale factor lies between 0.5 and 1.5, so no matrix collapses to zero.
            pEngine::Matrix3 m(false);
            m.InitRotationZ(value(random) * 3.14159265f);
            m.ScaleInPlace(1.0f + 0.5f * value(random));
            m.m[8] += value(random);
            glm::mat3 g;
            static_assert(sizeof(g) == sizeof(m.m));
            // The nine floats are copied unchanged, so both types must read them in the same
            // element order; SameResults would expose a mismatch.
            std::memcpy(&g, m.m, sizeof(m.m));
            // The order in which the three draws are evaluated is unspecified, so the peer copies
            // v below instead of drawing again.
            const pEngine::Vector3 v(value(random), value(random), value(random));
            ours.push_back(m);
            ourVectors.push_back(v);
            peer.push_back(g);
            peerVectors.push_back(glm::vec3(v.x, v.y, v.z));
        }
    }
};

const Inputs& GetInputs() {
    static const Inputs inputs;
    return inputs;
}

// A full run gives 1000000 / 1000 = 1,000 rounds, the small one 10.
std::size_t Rounds() { return BenchSize(1000000, 10000) / kInputs; }

// Both sides compute the same sums in the same order.
bool SameResults(const Inputs& in) {
    for (std::size_t i = 0; i < kInputs; ++i) {
        const pEngine::Vector3 a = pEngine::Matrix3::Transform(in.ours[i], in.ourVectors[i]);
        const glm::vec3 b = in.peer[i] * in.peerVectors[i];
        // The comparison is exact, with no tolerance, so a change in the order of the sums on one
        // side can fail it.
        if (a.x != b.x || a.y != b.y || a.z != b.z) {
            return false;
        }
    }
    return true;
}

void Ours_Matrix3Transform(benchmark::State& state) {
    const Inputs& in = GetInputs();
    if (!SameResults(in)) {
        state.SkipWithError("the products differ from glm's");
        return;
    }
    std::vector<pEngine::Vector3> out(kInputs);
    const std::size_t rounds = Rounds();
    for (auto _ : state) {
        for (std::size_t round = 0; round < rounds; ++round) {
            for (std::size_t i = 0; i < kInputs; ++i) {
                out[i] = pEngine::Matrix3::Transform(in.ours[i], in.ourVectors[i]);
            }
            // These two calls make the compiler treat the output as read, so it can't drop rounds
            // that overwrite the same array.
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rounds * kInputs));
}
BENCHMARK(Ours_Matrix3Transform);

void Peer_Matrix3Transform(benchmark::State& state) {
    const Inputs& in = GetInputs();
    std::vector<glm::vec3> out(kInputs);
    const std::size_t rounds = Rounds();
    for (auto _ : state) {
        for (std::size_t round = 0; round < rounds; ++round) {
            for (std::size_t i = 0; i < kInputs; ++i) {
                out[i] = in.peer[i] * in.peerVectors[i];
            }
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rounds * kInputs));
}
BENCHMARK(Peer_Matrix3Transform);

}  // namespace
