// An engine call from native code through the plug-in's published table
// against the same engine function called through a plain pointer.

#include <benchmark/benchmark.h>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/pEngine/Core/EngineCall.h"

namespace {

using OVXX::AIVariable;
using ScriptAPI::Slot;

// The engine fills the plug-in's table as when a game starts.
PluginAPITable& FilledTable() {
    static PluginAPITable& table = []() -> PluginAPITable& {
        auto& api = static_cast<PluginAPITable&>(*KorvaPlugin::GetInstance().GetEngineAPI());
        ScriptAPIRegistry::RegisterEngineFunctions(api);
        return api;
    }();
    return table;
}

void Ours_CallEngine(benchmark::State& state) {
    FilledTable();
    const AIVariable arguments[2] = {AIVariable::MakeNumber(3.0f), AIVariable::MakeNumber(-2.0f)};
    for (auto _ : state) {
        AIVariable result;
        benchmark::DoNotOptimize(pEngine::CallEngine(Slot::math_min, 2, arguments, &result));
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(Ours_CallEngine);

void Peer_CallEngine(benchmark::State& state) {
    ScriptAPIFunction function = FilledTable().GetFunction(Slot::math_min);
    const AIVariable arguments[2] = {AIVariable::MakeNumber(3.0f), AIVariable::MakeNumber(-2.0f)};
    for (auto _ : state) {
        benchmark::DoNotOptimize(function);
        AIVariable result;
        benchmark::DoNotOptimize(function(2, arguments, &result));
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(Peer_CallEngine);

}  // namespace
