// Random numbers drawn through the published script API table against
// std::minstd_rand0 with the same scaling.

#include <benchmark/benchmark.h>

#include <random>

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/AI/ScriptAPITable.h"
#include "EngineCore/LowLevel/Core/Math/Random.h"
#include "EngineCore/OVXX/AIVariable.h"

namespace {

using OVXX::AIVariable;
using ScriptAPI::Slot;

constexpr int kDraws = 1000000;

void Ours_RandomDraws(benchmark::State& state) {
    ScriptAPITable table;
    ScriptAPIRegistry::RegisterEngineFunctions(table);
    ScriptAPITable* previous = ScriptAPITable::GetPublished();
    ScriptAPITable::Publish(&table);
    const AIVariable bounds[2] = {AIVariable::MakeNumber(-1.0f), AIVariable::MakeNumber(4.0f)};
    AIVariable results[1];
    Random::SetSeed(7);
    for (auto _ : state) {
        float sum = 0.0f;
        for (int i = 0; i < kDraws; ++i) {
            ScriptAPITable::GetPublished()->GetFunction(Slot::math_random)(2, bounds, results);
            sum += results[0].GetNumber();
        }
        benchmark::DoNotOptimize(sum);
    }
    ScriptAPITable::Publish(previous);
}
BENCHMARK(Ours_RandomDraws)->Unit(benchmark::kMillisecond);

void Peer_RandomDraws(benchmark::State& state) {
    std::minstd_rand0 generator(7);
    float low = -1.0f;
    float high = 4.0f;
    benchmark::DoNotOptimize(low);
    benchmark::DoNotOptimize(high);
    for (auto _ : state) {
        float sum = 0.0f;
        for (int i = 0; i < kDraws; ++i) {
            sum += low + (high - low) * (static_cast<float>(generator()) * (1.0f / 2147483648.0f));
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(Peer_RandomDraws)->Unit(benchmark::kMillisecond);

}  // namespace
