// Script API registration: the fixed key lookup of ScriptAPITable against
// inserting the same (key, function) pairs into std::unordered_map.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <unordered_map>

#include "EngineCore/HighLevel/AI/ScriptAPITable.h"

namespace {

// Gives RegisterEngineFunctions a second target: it takes any ScriptAPIRegistry and reaches the
// store through the virtual RegisterFunction, so both benchmarks run the same registration and
// differ in how a pair is kept.
struct MapRegistry : ScriptAPIRegistry {
    std::unordered_map<uint32_t, ScriptAPIFunction> map;
    // operator[] inserts a missing key and overwrites a known one, so of duplicate keys the last
    // function stays.
    void RegisterFunction(u32 key, ScriptAPIFunction function) override { map[key] = function; }
};

void Ours_RegisterEngineFunctions(benchmark::State& state) {
    for (auto _ : state) {
        // Built inside the loop, so its construction and destruction are timed as well, like those
        // of the map in the peer.
        ScriptAPITable table;
        benchmark::DoNotOptimize(ScriptAPIRegistry::RegisterEngineFunctions(table));
        benchmark::DoNotOptimize(table.GetSlots().data());
    }
}
BENCHMARK(Ours_RegisterEngineFunctions);

void Peer_RegisterEngineFunctions(benchmark::State& state) {
    for (auto _ : state) {
        MapRegistry registry;
        benchmark::DoNotOptimize(ScriptAPIRegistry::RegisterEngineFunctions(registry));
        benchmark::DoNotOptimize(registry.map.size());
    }
}
BENCHMARK(Peer_RegisterEngineFunctions);

}  // namespace
