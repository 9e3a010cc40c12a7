// HUDTree::Update over 500 running waits and 100 running timers, against a
// std::vector of 600 std::function countdowns doing the same bookkeeping:
// each wait adds the frame time to its own clock, each timer adds it and
// wraps at its tick.

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "support/BenchSize.h"

namespace {

// One side fills a HUD tree with started wait actions and with timers that point at those same
// actions, then times the tree's update. The other keeps one float clock per wait or timer in a
// vector and advances each through its own closure. The waits are long enough to keep running,
// which the first side confirms after its loop.
constexpr float kFrame = 0.016f;

u32 WaitCount() {
    return static_cast<u32>(BenchSize(500, 50));
}
u32 TimerCount() {
    return static_cast<u32>(BenchSize(100, 10));
}

}  // namespace

static void Ours_TreeUpdate(benchmark::State& state) {
    HUDTree tree;
    for (u32 i = 0; i < WaitCount(); ++i) {
        HUDAction* action = tree.CreateAction(nullptr);
        // 1.0e9 milliseconds are the 1.0e6 seconds the peer counts towards, or 62.5 million
        // frames' worth of 0.016 s.
        const float milliseconds = 1.0e9f;
        u32 bits = 0;
        __builtin_memcpy(&bits, &milliseconds, sizeof(bits));
        action->BeginCommand(HUDAction::kCommandWait);
        action->PushArgument(HUDAction::kValueNumber, bits, nullptr);
        action->EndCommand();
        tree.StartAction(action);
    }
    for (u32 i = 0; i < TimerCount(); ++i) {
        HUDTimer* timer = tree.CreateTimer(nullptr);
        timer->tickTime = 1.0f;
        // Timer i takes action i, so there must be at least as many waits as timers; 500 to 100
        // and 50 to 10 both satisfy this.
        timer->action = tree.GetActionAt(i);  // running: a tick changes nothing
        timer->Start();
    }
    for (auto _ : state) {
        tree.Update(kFrame);
    }
    // A wait that ended early would leave less work per update, so the result is rejected.
    if (tree.GetRunningActionCount() != WaitCount()) {
        state.SkipWithError("an action stopped");
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * (WaitCount() + TimerCount()));
}
BENCHMARK(Ours_TreeUpdate);

static void Peer_TreeUpdate(benchmark::State& state) {
    // Sized in full before any closure is made: they hold raw pointers into this vector, and
    // growing it later could leave them dangling. The timers' clocks follow the waits' clocks.
    std::vector<float> clocks(WaitCount() + TimerCount(), 0.0f);
    std::vector<std::function<void(float)>> countdowns;
    for (u32 i = 0; i < WaitCount(); ++i) {
        float* clock = &clocks[i];
        countdowns.push_back([clock](float dt) {
            if (*clock + 0.000001f < 1.0e6f) {
                *clock = *clock + dt < 1.0e6f ? *clock + dt : 1.0e6f;
            }
        });
    }
    for (u32 i = 0; i < TimerCount(); ++i) {
        float* clock = &clocks[WaitCount() + i];
        countdowns.push_back([clock](float dt) {
            *clock += dt;
            // 62 frames of 0.016 reach 0.992 and the 63rd passes 1.0. The clock then restarts from
            // zero, dropping the excess of about 0.008.
            if (*clock >= 1.0f) {
                *clock = 0.0f;
            }
        });
    }
    for (auto _ : state) {
        for (const std::function<void(float)>& countdown : countdowns) {
            countdown(kFrame);
        }
        benchmark::DoNotOptimize(clocks.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * (WaitCount() + TimerCount()));
}
BENCHMARK(Peer_TreeUpdate);
