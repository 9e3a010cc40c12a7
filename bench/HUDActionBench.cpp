// 10,000 SetComponentPosition commands run from one HUD action program
// through HUDAction::Run, against std::visit over a std::vector of
// pre-decoded std::variant commands doing the same stores.

#include <benchmark/benchmark.h>

#include <variant>
#include <vector>

#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "support/BenchSize.h"

namespace {

// Each command's coordinates come from its index alone, so both benchmarks store the same values.
// One builds a HUD action program once, then resets and reruns it in the timed loop. The other
// fills a vector of variants that already hold the element pointer, leaving only the visit and the
// stores to time. Both write to a single label and count one item per command.
u32 CommandCount() {
    return static_cast<u32>(BenchSize(10000, 100));
}

// Copies the float's bytes because PushArgument takes a number as a u32 bit pattern: 1.0f becomes
// 0x3F800000, where a plain cast would give 1.
u32 Bits(float value) {
    u32 bits = 0;
    __builtin_memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Cycles through 0 to 100 inclusive: i = 100 gives 100 and i = 101 gives 0 again.
float Percent(u32 i) {
    return static_cast<float>(i % 101);
}

struct SetPosition {
    HUDElement* component;
    float x;
    float y;
};
// Gives std::visit a second case to tell apart; the peer's list itself is filled with SetPosition.
struct SetOpacity {
    HUDElement* component;
    u8 opacity;
};
using Decoded = std::variant<SetPosition, SetOpacity>;

}  // namespace

static void Ours_SetComponentPosition(benchmark::State& state) {
    HUDTree tree;
    HUDElement* label = tree.CreateComponent(HUDElement::kTypeLabel, nullptr);
    HUDAction* action = tree.CreateAction(nullptr);
    const u32 token = AIObjectTokens::Find(label);
    for (u32 i = 0; i < CommandCount(); ++i) {
        action->BeginCommand(HUDAction::kCommandSetComponentPosition);
        action->PushArgument(HUDAction::kValueObject, token, nullptr);
        action->PushArgument(HUDAction::kValueNumber, Bits(Percent(i)), nullptr);
        action->PushArgument(HUDAction::kValueNumber, Bits(100.0f - Percent(i)), nullptr);
        action->EndCommand();
    }
    for (auto _ : state) {
        bool done = false;
        action->Reset();
        action->Run(0.016f, done);
        benchmark::DoNotOptimize(label->position);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * CommandCount());
}
BENCHMARK(Ours_SetComponentPosition);

static void Peer_SetComponentPosition(benchmark::State& state) {
    HUDTree tree;
    HUDElement* label = tree.CreateComponent(HUDElement::kTypeLabel, nullptr);
    std::vector<Decoded> commands;
    for (u32 i = 0; i < CommandCount(); ++i) {
        commands.push_back(SetPosition{label, Percent(i), 100.0f - Percent(i)});
    }
    for (auto _ : state) {
        for (const Decoded& command : commands) {
            std::visit(
                [](const auto& c) {
                    using T = std::decay_t<decltype(c)>;
                    if constexpr (std::is_same_v<T, SetPosition>) {
                        // Maps a percentage to the -1 to 1 range: 0 gives -1, 50 gives 0 and 100
                        // gives 1. Command 25 has x = 25 and y = 75, so it stores -0.5 and 0.5.
                        c.component->position[0] = c.x * 0.02f - 1.0f;
                        c.component->position[1] = c.y * 0.02f - 1.0f;
                    } else {
                        c.component->SetOpacity(c.opacity);
                    }
                },
                command);
        }
        // Each command overwrites the one before, so only the last position is left here. With
        // 10,000 commands that is i = 9999, where 9999 % 101 is 0, giving -1 and 1.
        benchmark::DoNotOptimize(label->position);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * CommandCount());
}
BENCHMARK(Peer_SetComponentPosition);
