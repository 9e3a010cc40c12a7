// The event manager's per-frame pass over the current events as a mission
// runs it every frame: 1,000 current events whose conditions are false
// (five comparisons each), against a std::vector<std::function<bool()>>
// loop making the same evaluations with the same type rules.

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "Common/pEngine/Game/Event.h"
#include "Common/pEngine/Game/EventManager.h"

namespace {

using Value = OVXX::AIVariable;

constexpr int kEvents = 1000;
// Five comparisons, all false.
constexpr const char* kText = "a > b | c > d | e > f | g > h | i > j";
// Each left value is one below its right value (1 > 2, 2 > 3 and so on), so no comparison holds
// and no | can be settled early by a true operand.
constexpr float kLeft[5] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
constexpr float kRight[5] = {2.0f, 3.0f, 4.0f, 5.0f, 6.0f};

ConditionValueTable Table() {
    ConditionValueTable table;
    for (int i = 0; i < 5; ++i) {
        // Pair i takes the letters at 2i and 2i + 1: i = 0 fills a and b, i = 4 fills i and j,
        // matching the names in kText.
        table[std::string(1, static_cast<char>('a' + 2 * i))] =
            std::make_unique<EventConditionConstant>(Value::MakeNumber(kLeft[i]));
        table[std::string(1, static_cast<char>('b' + 2 * i))] =
            std::make_unique<EventConditionConstant>(Value::MakeNumber(kRight[i]));
    }
    return table;
}

void Ours_Update(benchmark::State& state) {
    // The library may call this function several times while it looks for an iteration count.
    // Dropping the instance first keeps the events of an earlier call from adding to these.
    EventManager::DestroyInstance();
    EventManager* manager = EventManager::GetInstance();
    for (int i = 0; i < kEvents; ++i) {
        // Each event owns its condition, and each condition its own table, so nothing is shared
        // between the 1,000 evaluations.
        auto condition = std::make_unique<EventCondition>(manager, Table(), ConditionWaitValues(), EventActions(),
                                                          kText, "C", 0);
        if (!condition->IsValid()) {
            state.SkipWithError("the condition does not parse");
            return;
        }
        manager->AddEvent(std::make_unique<Event>(manager, "E" + std::to_string(i), true, 1, std::move(condition),
                                                  EventActions()));
    }
    manager->SetGameStep(1);
    if (manager->GetCurrentEvents().size() != static_cast<size_t>(kEvents)) {
        state.SkipWithError("the events are not current");
        return;
    }
    for (auto _ : state) {
        manager->Update();
    }
    // False conditions must leave every event current. Had one finished, later updates would have
    // covered fewer events than the item count claims.
    if (manager->GetCurrentEvents().size() != static_cast<size_t>(kEvents)) {
        state.SkipWithError("an event finished");
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
    EventManager::DestroyInstance();
}
BENCHMARK(Ours_Update)->Unit(benchmark::kMicrosecond);

void Peer_Update(benchmark::State& state) {
    const auto greater = [](Value a, Value b) {
        if (a.type != Value::kTypeNumber || b.type != Value::kTypeNumber) {
            return Value::MakeNil();
        }
        return Value::MakeBoolean(a.GetNumber() > b.GetNumber());
    };
    // Takes values that are already computed, so all five comparisons run even where a plain ||
    // would stop.
    const auto either = [](Value a, Value b) {
        if (a.type != Value::kTypeBoolean || b.type != Value::kTypeBoolean) {
            return Value::MakeNil();
        }
        return Value::MakeBoolean(a.GetBoolean() || b.GetBoolean());
    };
    std::vector<std::function<bool()>> conditions;
    for (int i = 0; i < kEvents; ++i) {
        Value left[5];
        Value right[5];
        for (int k = 0; k < 5; ++k) {
            left[k] = Value::MakeNumber(kLeft[k]);
            right[k] = Value::MakeNumber(kRight[k]);
        }
        // Copies both arrays into the closure, since left and right end with this pass of the
        // loop.
        conditions.emplace_back([=] {
            // Folds from the last pair to the first, giving a > b | (c > d | (e > f | (g > h | i >
            // j))). All five are false, so the condition is false and holds stays 0.
            Value result = greater(left[4], right[4]);
            for (int k = 3; k >= 0; --k) {
                result = either(greater(left[k], right[k]), result);
            }
            return result.type == Value::kTypeBoolean && result.GetBoolean();
        });
    }
    for (auto _ : state) {
        int holds = 0;
        for (const auto& condition : conditions) {
            holds += condition() ? 1 : 0;
        }
        benchmark::DoNotOptimize(holds);
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(Peer_Update)->Unit(benchmark::kMicrosecond);

}  // namespace
