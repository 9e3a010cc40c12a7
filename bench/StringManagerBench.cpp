// StringManager::Alloc + Free of 16-256 bytes on the owner thread against
// malloc/free.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <utility>

#include "EngineCore/LowLevel/Core/Text/StringManager.h"

// DoNotOptimize takes its values as const: GCC 12 can drop the write-back
// of the read-write form when the address is used afterwards.

// A spread of request sizes from 16 to 256 bytes.
static constexpr u32 kSizes[] = {16, 24, 32, 48, 64, 100, 128, 200, 256, 17};
static constexpr u32 kSizeCount = sizeof(kSizes) / sizeof(kSizes[0]);

static void Ours_AllocFree(benchmark::State& state) {
    StringManager& manager = StringManager::GetInstance();
    u32 i = 0;
    for (auto _ : state) {
        const u32 size = kSizes[i];
        i = i + 1 == kSizeCount ? 0 : i + 1;
        void* buffer = manager.Alloc(size);
        benchmark::DoNotOptimize(std::as_const(buffer));
        manager.Free(size, &buffer);
    }
}
BENCHMARK(Ours_AllocFree);

static void Peer_AllocFree(benchmark::State& state) {
    u32 i = 0;
    for (auto _ : state) {
        const u32 size = kSizes[i];
        i = i + 1 == kSizeCount ? 0 : i + 1;
        void* buffer = std::malloc(size);
        benchmark::DoNotOptimize(std::as_const(buffer));
        std::free(buffer);
    }
}
BENCHMARK(Peer_AllocFree);

// Many live buffers at once, released in allocation order.
static constexpr u32 kBatch = 512;

static void Ours_AllocFreeBatch(benchmark::State& state) {
    StringManager& manager = StringManager::GetInstance();
    void* buffers[kBatch];
    for (auto _ : state) {
        for (u32 i = 0; i < kBatch; ++i) {
            buffers[i] = manager.Alloc(kSizes[i % kSizeCount]);
        }
        benchmark::DoNotOptimize(std::as_const(buffers));
        for (u32 i = 0; i < kBatch; ++i) {
            manager.Free(kSizes[i % kSizeCount], &buffers[i]);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(Ours_AllocFreeBatch);

static void Peer_AllocFreeBatch(benchmark::State& state) {
    void* buffers[kBatch];
    for (auto _ : state) {
        for (u32 i = 0; i < kBatch; ++i) {
            buffers[i] = std::malloc(kSizes[i % kSizeCount]);
        }
        benchmark::DoNotOptimize(std::as_const(buffers));
        for (u32 i = 0; i < kBatch; ++i) {
            std::free(buffers[i]);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(Peer_AllocFreeBatch);
