// The AI message queue against standard peers:
//  - ForgetObject over a 64 KiB queue vs memchr over the same bytes (the
//    floor of any walk over them).

#include <benchmark/benchmark.h>

#include <cstring>

#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIObjectTokens.h"

namespace {

// Fills the queue with three-argument events up to 64 KiB.
void FillQueue(AIMessageQueue* queue) {
    while (queue->GetMainQueue().GetSize() < (64u << 10) - 64u) {
        queue->PushStringArgument("onHit");
        queue->PushNumberArgument(2.5f);
        queue->PushStringArgument("arrow");
        queue->PushBooleanArgument(1);
        queue->PostMessageToIds(kAIMessageObjectEvent, 1, 42, "CharacterAI");
    }
}

}  // namespace

static void Ours_ForgetObject(benchmark::State& state) {
    AIMessageQueue queue;
    FillQueue(&queue);
    // A registered object no message names: every argument is walked.
    Object* stranger = reinterpret_cast<Object*>(&queue);
    AIObjectTokens::Register(stranger);
    for (auto _ : state) {
        queue.ForgetObject(stranger);
        benchmark::ClobberMemory();
    }
    AIObjectTokens::Unregister(stranger);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * queue.GetMainQueue().GetSize());
}
BENCHMARK(Ours_ForgetObject);

static void Peer_ForgetObject(benchmark::State& state) {
    AIMessageQueue queue;
    FillQueue(&queue);
    const u8* bytes = queue.GetMainQueue().GetData();
    const u32 size = queue.GetMainQueue().GetSize();
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::memchr(bytes, 0xEE, size));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}
BENCHMARK(Peer_ForgetObject);
