// ResourceFactory::FindResource among 10,000 named resources against
// std::unordered_map<std::string, void*>::find.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "support/BenchSize.h"

namespace {

// Times lookups by name in a filled resource factory and in a hash map holding the same names.
// Both sides take their names from one generator and step through the same shuffled probe list,
// wrapping at its end, so each probe is for a name that was inserted. The factory side registers a
// creation function for type 1 before making resources, and sets it back to null once the factory
// is gone.
const u32 kNameCount = static_cast<u32>(BenchSize(10000, 1000));

class BenchResource : public Resource {
public:
    BenchResource() : Resource(1) {}
    static Resource* Create() { return MEM_NEW(kMemoryTagResources, BenchResource); }
    void Release() override { DropReference(); }
    bool Load() override { return false; }
    bool Reload() override { return false; }
    bool Save() override { return false; }
};

std::vector<std::string> MakeNames() {
    std::vector<std::string> names;
    for (u32 i = 0; i < kNameCount; ++i) {
        char text[64];
        // The multiplication wraps modulo 2^32 and only scatters the names; the trailing index is
        // what keeps them unique. For i = 1 the text is "Pack/texture_35761_1".
        std::snprintf(text, sizeof(text), "Pack/texture_%u_%u", (i * 2654435761u) % 100000, i);
        names.push_back(text);
    }
    return names;
}

}  // namespace

static void Ours_FindResource(benchmark::State& state) {
    const std::vector<std::string> names = MakeNames();
    ResourceFactory::RegisterClass(1, &BenchResource::Create);
    {
        ResourceFactory factory;
        std::vector<Resource*> made;
        std::vector<String> probes;
        for (u32 i = 0; i < kNameCount; ++i) {
            made.push_back(factory.NewResource(1, String(names[i].c_str())));
            // Stepping by 7919 breaks up insertion order: with 10,000 names the probes go 0, 7919,
            // 5838 and so on. It shares no factor with 10,000, so each name is probed once per
            // pass. Converting to String here keeps that cost out of the loop.
            probes.emplace_back(names[(i * 7919) % kNameCount].c_str());
        }
        u32 i = 0;
        for (auto _ : state) {
            benchmark::DoNotOptimize(factory.FindResource(1, probes[i]));
            i = i + 1 == kNameCount ? 0 : i + 1;
        }
        // The resources are released before the block ends and destroys the factory.
        for (Resource* r : made) {
            r->Release();
        }
    }
    ResourceFactory::RegisterClass(1, nullptr);
}
BENCHMARK(Ours_FindResource);

static void Peer_FindResource(benchmark::State& state) {
    const std::vector<std::string> names = MakeNames();
    std::unordered_map<std::string, void*> table;
    std::vector<std::string> probes;
    for (u32 i = 0; i < kNameCount; ++i) {
        // The mapped value is never read, so the table's own address serves for every entry.
        table.emplace(names[i], &table);
        probes.push_back(names[(i * 7919) % kNameCount]);
    }
    u32 i = 0;
    for (auto _ : state) {
        auto found = table.find(probes[i]);
        benchmark::DoNotOptimize(found);
        i = i + 1 == kNameCount ? 0 : i + 1;
    }
}
BENCHMARK(Peer_FindResource);
