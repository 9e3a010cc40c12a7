// Random::Next against std::minstd_rand0 (the same generator).

#include <benchmark/benchmark.h>

#include <random>

#include "EngineCore/LowLevel/Core/Math/Random.h"

static void Ours_RandomNext(benchmark::State& state) {
    // Both sides start from seed 1, so each run covers the same stretch of the sequence.
    Random::SetSeed(1);
    for (auto _ : state) {
        // A batch of 1024 makes the cost of the outer loop small; the item count turns the time
        // into a rate per number.
        for (int i = 0; i < 1024; ++i) {
            benchmark::DoNotOptimize(Random::Next());
        }
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(Ours_RandomNext);

static void Peer_RandomNext(benchmark::State& state) {
    std::minstd_rand0 generator(1);
    for (auto _ : state) {
        for (int i = 0; i < 1024; ++i) {
            benchmark::DoNotOptimize(generator());
        }
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(Peer_RandomNext);
