// CRC32::Compute against zlib's crc32 over 1 MiB.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <vector>

#include "EngineCore/LowLevel/Core/Files/CRC32.h"

namespace {

// Times two checksum routines over one shared 1 MiB buffer and reports bytes per second for each.
// The buffer is a function-local static filled on the first call, and both benchmarks fetch it
// before their timed loop, so filling it is not measured.
const std::vector<u8>& Input() {
    static const std::vector<u8> bytes = [] {
        std::vector<u8> b(1 << 20);
        u32 state = 1;
        for (u8& x : b) {
            state = state * 1103515245u + 12345u;
            // The top byte is taken because the low bits of this kind of generator repeat after
            // short periods. The first state, 1103527590, gives 65.
            x = static_cast<u8>(state >> 24);
        }
        return b;
    }();
    return bytes;
}

void Ours_CRC32(benchmark::State& state) {
    const std::vector<u8>& bytes = Input();
    for (auto _ : state) {
        benchmark::DoNotOptimize(CRC32::Compute(static_cast<u32>(bytes.size()), bytes.data(), 0));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(Ours_CRC32);

void Peer_CRC32(benchmark::State& state) {
    const std::vector<u8>& bytes = Input();
    for (auto _ : state) {
        benchmark::DoNotOptimize(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(Peer_CRC32);

}  // namespace
