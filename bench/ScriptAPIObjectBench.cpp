// object.sendEvent with three tail values (a number, a text and an object)
// through the published table, against the same values captured into a
// std::deque of std::function with std::string copies. Both queues are
// emptied outside the timing every kBatch events.

#include <benchmark/benchmark.h>

#include <deque>
#include <functional>
#include <string>

#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "support/ScriptTestHost.h"

namespace {

using OVXX::AIVariable;
using ScriptAPI::Slot;

// Large enough that pausing the timer weighs little on either side.
constexpr int kBatch = 4096;

void Ours_SendEvent(benchmark::State& state) {
    ScriptTestHost host;
    Object* target = host.AddObject(1);
    Object* other = host.AddObject(2);
    AIMessageQueue* queue = host.GetQueue();
    ScriptTestHost::Scope scope(host);
    const AIVariable arguments[] = {
        host.H(AIModelManager::kHandleObject, target),
        AIVariable::MakeString("Units/Worker"),
        AIVariable::MakeString("onHit"),
        AIVariable::MakeNumber(12.5f),
        AIVariable::MakeString("fire"),
        host.H(AIModelManager::kHandleObject, other),
    };
    int sent = 0;
    for (auto _ : state) {
        host.CallInto(Slot::object_sendEvent, 6, arguments, nullptr);
        if (++sent == kBatch) {
            state.PauseTiming();
            queue->Clear();
            sent = 0;
            state.ResumeTiming();
        }
    }
    queue->Clear();
}
BENCHMARK(Ours_SendEvent);

void Peer_SendEvent(benchmark::State& state) {
    Object target;
    Object other;
    std::deque<std::function<void()>> queue;
    const char* model = "Units/Worker";
    const char* event = "onHit";
    const char* text = "fire";
    float number = 12.5f;
    benchmark::DoNotOptimize(model);
    benchmark::DoNotOptimize(number);
    int sent = 0;
    for (auto _ : state) {
        Object* to = &target;
        Object* with = &other;
        queue.emplace_back([to, name = std::string(model), handler = std::string(event), number,
                            value = std::string(text), with] {
            benchmark::DoNotOptimize(to);
            benchmark::DoNotOptimize(name);
            benchmark::DoNotOptimize(handler);
            benchmark::DoNotOptimize(number);
            benchmark::DoNotOptimize(value);
            benchmark::DoNotOptimize(with);
        });
        if (++sent == kBatch) {
            state.PauseTiming();
            queue.clear();
            sent = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(Peer_SendEvent);

}  // namespace
