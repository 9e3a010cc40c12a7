// string.format("%s=%d") through the published script API table against
// std::snprintf of the same format into a stack buffer.

#include <benchmark/benchmark.h>

#include <cstdio>

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/AI/ScriptAPITable.h"
#include "EngineCore/OVXX/AIVariable.h"

namespace {

using OVXX::AIVariable;
using ScriptAPI::Slot;

void Ours_FormatKeyValue(benchmark::State& state) {
    ScriptAPITable table;
    ScriptAPIRegistry::RegisterEngineFunctions(table);
    ScriptAPITable* previous = ScriptAPITable::GetPublished();
    ScriptAPITable::Publish(&table);
    AIVariable::ResetStringPool(65536);
    const AIVariable arguments[3] = {AIVariable::MakeString("%s=%d"), AIVariable::MakeString("health"),
                                     AIVariable::MakeNumber(125.0f)};
    AIVariable results[1];
    for (auto _ : state) {
        AIVariable::ResetStringPool(65536);
        benchmark::DoNotOptimize(
            ScriptAPITable::GetPublished()->GetFunction(Slot::string_format)(3, arguments, results));
        benchmark::DoNotOptimize(results[0]);
    }
    ScriptAPITable::Publish(previous);
}
BENCHMARK(Ours_FormatKeyValue);

void Peer_FormatKeyValue(benchmark::State& state) {
    const char* format = "%s=%d";
    const char* key = "health";
    float value = 125.0f;
    benchmark::DoNotOptimize(format);
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        char buffer[64];
        benchmark::DoNotOptimize(std::snprintf(buffer, sizeof(buffer), format, key, static_cast<int>(value)));
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(Peer_FormatKeyValue);

}  // namespace
