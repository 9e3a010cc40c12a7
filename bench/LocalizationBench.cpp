// LocalizationTable::GetString among 2,000 keys against
// std::unordered_map<std::string, std::string>::find.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "EngineCore/HighLevel/Game/LocalizationTable.h"
#include "support/BenchSize.h"

namespace {

// Times string lookups by category and key in a LocalizationTable and by key alone in a hash map
// that holds the same texts. Both benchmarks build their keys, table and probe list before the
// timed loop, then look up one probe per iteration and wrap round at the end of the list.
const u32 kKeyCount = static_cast<u32>(BenchSize(2000, 200));

std::vector<std::string> MakeKeys() {
    std::vector<std::string> keys;
    for (u32 i = 0; i < kKeyCount; ++i) {
        char text[64];
        // The product wraps in 32 bits, so the first number jumps about: i = 1 gives
        // Menu_Item_5761_Label_1 and i = 2 gives Menu_Item_4226_Label_2. The trailing i keeps the
        // keys distinct.
        std::snprintf(text, sizeof(text), "Menu_Item_%u_Label_%u", (i * 2654435761u) % 10000, i);
        keys.push_back(text);
    }
    return keys;
}

}  // namespace

static void Ours_GetString(benchmark::State& state) {
    const std::vector<std::string> keys = MakeKeys();
    LocalizationTable table;
    table.AddString(0, "_Localization", "Long_Language_Description_1", "English");
    table.AddString(0, "_Localization", "Short_Language_Description_1", "US");
    const String category("Menu");
    std::vector<String> probes;
    for (u32 i = 0; i < kKeyCount; ++i) {
        table.AddString(1, category, String(keys[i].c_str()), String(("Text of " + keys[i]).c_str()));
        // 7919 is prime, so with 2000 keys the probes reach each key once, out of insertion order:
        // 0, 1919, 1838 and so on.
        probes.emplace_back(keys[(i * 7919) % kKeyCount].c_str());
    }
    u32 i = 0;
    for (auto _ : state) {
        const String& text = table.GetString(1, category, probes[i]);
        benchmark::DoNotOptimize(&text);
        i = i + 1 == kKeyCount ? 0 : i + 1;
    }
}
BENCHMARK(Ours_GetString);

static void Peer_GetString(benchmark::State& state) {
    const std::vector<std::string> keys = MakeKeys();
    std::unordered_map<std::string, std::string> table;
    std::vector<std::string> probes;
    for (u32 i = 0; i < kKeyCount; ++i) {
        table.emplace(keys[i], "Text of " + keys[i]);
        probes.push_back(keys[(i * 7919) % kKeyCount]);
    }
    u32 i = 0;
    for (auto _ : state) {
        auto it = table.find(probes[i]);
        benchmark::DoNotOptimize(it);
        i = i + 1 == kKeyCount ? 0 : i + 1;
    }
}
BENCHMARK(Peer_GetString);
