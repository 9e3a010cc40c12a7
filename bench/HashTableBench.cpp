// SortedHashTable<String, u32>::Find among 10,000 keys against
// std::map<std::string, uint32_t>::find.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "support/BenchSize.h"

namespace {

// Measures successful string lookups in the engine's sorted table and in std::map. Both sides
// insert the same keys from MakeKeys with their index as value, and prepare their probes
// beforehand so that no string is built inside the loop. Each iteration does one lookup and moves
// on to the next probe.
const u32 kKeyCount = static_cast<u32>(BenchSize(10000, 1000));

std::vector<std::string> MakeKeys() {
    std::vector<std::string> keys;
    for (u32 i = 0; i < kKeyCount; ++i) {
        char text[64];
        // The product wraps at 32 bits, which scatters the first number: i = 1 gives 35761, i = 2
        // gives 4226. The trailing i keeps keys distinct even where the first numbers agree.
        std::snprintf(text, sizeof(text), "Resources/Textures/texture_%u_%u", (i * 2654435761u) % 100000, i);
        keys.push_back(text);
    }
    return keys;
}

}  // namespace

static void Ours_Find(benchmark::State& state) {
    const std::vector<std::string> keys = MakeKeys();
    SortedHashTable<String, u32> table;
    std::vector<String> probes;
    for (u32 i = 0; i < kKeyCount; ++i) {
        table.Add(String(keys[i].c_str()), i);
        // 7919 shares no factor with 10000 or 1000, so the probes visit each key once in a jumping
        // order: with 10000 keys, probe 2 is key 5838.
        probes.emplace_back(keys[(i * 7919) % kKeyCount].c_str());
    }
    u32 i = 0;
    for (auto _ : state) {
        u32 index = 0;
        const bool found = table.Find(probes[i], &index);
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(std::as_const(index));
        // Wraps by comparison, which keeps a division out of the timed loop.
        i = i + 1 == kKeyCount ? 0 : i + 1;
    }
}
BENCHMARK(Ours_Find);

static void Peer_Find(benchmark::State& state) {
    const std::vector<std::string> keys = MakeKeys();
    std::map<std::string, uint32_t> table;
    std::vector<std::string> probes;
    for (u32 i = 0; i < kKeyCount; ++i) {
        table.emplace(keys[i], i);
        // Must use the same stride as the other side, so both look up the same keys in the same
        // order.
        probes.push_back(keys[(i * 7919) % kKeyCount]);
    }
    u32 i = 0;
    for (auto _ : state) {
        auto it = table.find(probes[i]);
        benchmark::DoNotOptimize(it);
        i = i + 1 == kKeyCount ? 0 : i + 1;
    }
}
BENCHMARK(Peer_Find);
