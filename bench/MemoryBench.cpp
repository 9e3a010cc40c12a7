// Memory::Alloc/Free against plain malloc/free.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "EngineCore/LowLevel/Core/Base/Memory.h"

// Times allocating and releasing a single block per iteration at 16, 256 and 4096 bytes.
// Memory::Free is handed the block's size again, while free needs only the pointer. DoNotOptimize
// keeps the unused block from being optimized away.
static void Ours_AllocFree(benchmark::State& state) {
    const u32 size = static_cast<u32>(state.range(0));
    for (auto _ : state) {
        void* block = MEM_ALLOC(size, kMemoryTagMisc);
        benchmark::DoNotOptimize(block);
        Memory::Free(block, size);
    }
}
BENCHMARK(Ours_AllocFree)->Arg(16)->Arg(256)->Arg(4096);

static void Peer_AllocFree(benchmark::State& state) {
    const size_t size = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        void* block = std::malloc(size);
        benchmark::DoNotOptimize(block);
        std::free(block);
    }
}
BENCHMARK(Peer_AllocFree)->Arg(16)->Arg(256)->Arg(4096);
