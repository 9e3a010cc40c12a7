// Frame building against a plain copy of the payload, and host look-up
// against std::unordered_map keyed by the host name.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "ClientCore/Network/HostTable.h"
#include "ClientCore/Network/VDBIN/VDBINConnectionManager.h"
#include "support/BenchSize.h"

namespace {

// Measures two separate paths of the network code, each beside a plain standard-library
// counterpart. The message pair handles a payload of this size; its peer is a single copy with no
// framing, so it marks a floor and not an equivalent. The look-up pair fills both tables from one
// shared name list and then cycles through it.
constexpr u32 kPayloadSize = 64 * 1024;

void Ours_BuildStreamMessage(benchmark::State& state) {
    VDBINConnectionManager manager;
    Buffer payload;
    // Append is given no source bytes, so the memset that follows supplies the contents.
    payload.Append(kPayloadSize, nullptr);
    std::memset(payload.GetData(), 0x5A, kPayloadSize);
    Buffer output;
    for (auto _ : state) {
        manager.BuildStreamMessage(&payload, 7, 0, 0x00120034u, &output);
        benchmark::DoNotOptimize(output.GetData());
        benchmark::ClobberMemory();
    }
    // Counts payload bytes alone, which keeps the rate comparable with the bare copy.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPayloadSize);
}
BENCHMARK(Ours_BuildStreamMessage);

void Peer_BuildStreamMessage(benchmark::State& state) {
    std::vector<u8> payload(kPayloadSize, 0x5A);
    std::vector<u8> output(kPayloadSize);
    for (auto _ : state) {
        std::memcpy(output.data(), payload.data(), kPayloadSize);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPayloadSize);
}
BENCHMARK(Peer_BuildStreamMessage);

const std::vector<std::string>& HostNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        const size_t count = BenchSize(1000, 1000);
        for (size_t i = 0; i < count; ++i) {
            // The names are distinct, because 7919 shares no factor with 100000 and i stays below
            // that. For i = 13 the number is 102947 % 100000 = 2947.
            list.push_back("host" + std::to_string(i * 7919 % 100000) + ".example.com");
        }
        return list;
    }();
    return names;
}

void Ours_HostTableFind(benchmark::State& state) {
    HostTable table;
    std::vector<String> names;
    for (const std::string& name : HostNames()) {
        table.Add(name.c_str(), "a=1;");
        // Converted ahead of time so that building a String is not part of the timed look-up.
        names.emplace_back(name.c_str());
    }
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.Find(names[i]));
        // Wraps by comparison, which avoids a division inside the timed loop. The names searched
        // are those inserted.
        i = i + 1 == names.size() ? 0 : i + 1;
    }
}
BENCHMARK(Ours_HostTableFind);

void Peer_HostTableFind(benchmark::State& state) {
    std::unordered_map<std::string, NetworkRecord*> table;
    std::vector<std::string> names;
    for (const std::string& name : HostNames()) {
        table.emplace(name, nullptr);
        names.push_back(name);
    }
    size_t i = 0;
    for (auto _ : state) {
        // The mapped values are null and are not read; the look-up itself is what is timed.
        benchmark::DoNotOptimize(table.find(names[i]));
        i = i + 1 == names.size() ? 0 : i + 1;
    }
}
BENCHMARK(Peer_HostTableFind);

}  // namespace
