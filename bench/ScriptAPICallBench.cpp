// A script API call through the published table against the same function
// called through std::function, and reading a numeric string argument
// against std::from_chars.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstring>
#include <functional>

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/AI/ScriptAPITable.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"

namespace {

using OVXX::AIVariable;
using ScriptAPI::Slot;

// A current game whose frame time the functions read.
struct CurrentGame {
    CurrentGame() {
        game = MEM_NEW(kMemoryTagObjects, Game);
        Kernel::GetInstance()->SetCurrentGame(game);
    }
    ~CurrentGame() {
        // The kernel's pointer is cleared before the release, so it never refers to a game that
        // this reference has stopped keeping alive.
        Kernel::GetInstance()->SetCurrentGame(nullptr);
        game->Release();
    }
    Game* game;
};

void Ours_TableCall(benchmark::State& state) {
    // Declared first and therefore destroyed last, so the game stays current through every call
    // below.
    CurrentGame current;
    ScriptAPITable table;
    ScriptAPIRegistry::RegisterEngineFunctions(table);
    // The table lives in this stack frame, so whatever was published before is remembered and put
    // back at the end; otherwise the published pointer would dangle once the function returns.
    ScriptAPITable* previous = ScriptAPITable::GetPublished();
    ScriptAPITable::Publish(&table);
    AIVariable results[1];
    for (auto _ : state) {
        results[0] = AIVariable::MakeNil();
        // Fetching the published table and the slot's function is part of each timed call, since a
        // call through the table pays for both.
        benchmark::DoNotOptimize(
            ScriptAPITable::GetPublished()->GetFunction(Slot::application_getLastFrameTime)(0, nullptr, results));
        benchmark::DoNotOptimize(results[0]);
    }
    ScriptAPITable::Publish(previous);
}
BENCHMARK(Ours_TableCall);

void Peer_TableCall(benchmark::State& state) {
    CurrentGame current;
    // Built once, outside the loop, so the peer times the indirect call and not the wrapping of
    // the function.
    const std::function<i32(i32, const AIVariable*, AIVariable*)> function = &AIAPI::application::getLastFrameTime;
    AIVariable results[1];
    for (auto _ : state) {
        results[0] = AIVariable::MakeNil();
        benchmark::DoNotOptimize(function(0, nullptr, results));
        benchmark::DoNotOptimize(results[0]);
    }
}
BENCHMARK(Peer_TableCall);

void Ours_ReadNumberText(benchmark::State& state) {
    const AIVariable argument = AIVariable::MakeString("123.5");
    for (auto _ : state) {
        // The argument reader is made anew for each read, so its construction counts toward the
        // time.
        const ScriptAPIArguments args(Slot::application_setMinFrameTime, 1, &argument);
        benchmark::DoNotOptimize(args.Number(0));
    }
}
BENCHMARK(Ours_ReadNumberText);

void Peer_ReadNumberText(benchmark::State& state) {
    const char* text = "123.5";
    // Hides where the pointer leads from the optimizer, which could otherwise work out the length
    // of the literal at compile time.
    benchmark::DoNotOptimize(text);
    for (auto _ : state) {
        float value = 0.0f;
        // from_chars takes a range and not a terminated string, so finding the end belongs to the
        // cost of reading the text.
        const size_t length = std::strlen(text);
        std::from_chars(text, text + length, value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(Peer_ReadNumberText);

}  // namespace
