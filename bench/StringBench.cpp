// Name handling (set, append, compare of 8-64-byte names) against std::string.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Text/String.h"

namespace {

std::vector<std::string> MakeNames() {
    std::vector<std::string> names;
    for (u32 i = 0; i < 64; ++i) {
        std::string name = "Resources/Models/";
        // Lengths run from 8 to 64 in scattered order. For i = 0 the length is 8, so the
        // 17-character prefix is cut to "Resource"; for i = 8 it is 8 + 56 = 64, the prefix
        // followed by 47 letters 'i'.
        name.resize(8 + (i * 7) % 57, static_cast<char>('a' + i % 26));
        names.push_back(name);
    }
    return names;
}

const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = MakeNames();
    return names;
}

}  // namespace

static void Ours_Names(benchmark::State& state) {
    const std::vector<std::string>& names = Names();
    u32 i = 0;
    for (auto _ : state) {
        const std::string& a = names[i];
        // The mask wraps the index correctly only because MakeNames builds exactly 64 names, a
        // power of two; another count needs another wrap, here and in Peer_Names.
        const std::string& b = names[(i + 1) & 63];
        i = (i + 1) & 63;
        String name;
        name.SetText(a.c_str());
        String suffix(b.c_str());
        name.Append(suffix);
        const i32 order = name.Compare(suffix, true);
        benchmark::DoNotOptimize(order);
    }
}
BENCHMARK(Ours_Names);

static void Peer_Names(benchmark::State& state) {
    const std::vector<std::string>& names = Names();
    u32 i = 0;
    for (auto _ : state) {
        const std::string& a = names[i];
        const std::string& b = names[(i + 1) & 63];
        i = (i + 1) & 63;
        // Constructed inside the loop, as in Ours_Names, so setup and destruction count on both
        // sides.
        std::string name;
        name.assign(a.c_str());
        std::string suffix(b.c_str());
        name.append(suffix);
        const int order = name.compare(suffix);
        benchmark::DoNotOptimize(order);
    }
}
BENCHMARK(Peer_Names);
