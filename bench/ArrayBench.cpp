// Array::Add against std::vector::push_back, 1M u32 into an empty container.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "support/BenchSize.h"

// 1M items; fewer in the smoke run, as growth past 1,024 is linear.
static const u32 kItemCount = static_cast<u32>(BenchSize(1000000, 20000));

static void Ours_Add(benchmark::State& state) {
    for (auto _ : state) {
        Array<u32> array;
        for (u32 i = 0; i < kItemCount; ++i) {
            array.Add(i);
        }
        benchmark::DoNotOptimize(array.GetItems());
    }
    state.SetItemsProcessed(state.iterations() * kItemCount);
}
BENCHMARK(Ours_Add);

static void Peer_Add(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<uint32_t> vector;
        for (uint32_t i = 0; i < kItemCount; ++i) {
            vector.push_back(i);
        }
        benchmark::DoNotOptimize(vector.data());
    }
    state.SetItemsProcessed(state.iterations() * kItemCount);
}
BENCHMARK(Peer_Add);
