// A script API stub call against the same function called through
// std::function with the same argument and result arrays.

#include <benchmark/benchmark.h>

#include <functional>

#include "EngineCore/HighLevel/AI/ScriptAPIKeys.h"
#include "SDK/OVXXFamilies.h"

namespace {

using OVXX::AIVariable;

// Times one script call of getAt made two ways: through the script table, once GetAt is registered
// and published there, and through a std::function that holds the same GetAt. GetAt only copies
// its second argument to the result, so what is measured is almost wholly the cost of the call
// path.
i32 GetAt(i32, const AIVariable* arguments, AIVariable* results) {
    results[0] = arguments[1];
    return 1;
}

void Ours_StubCall(benchmark::State& state) {
    ScriptAPITable table;
    table.RegisterFunction(ScriptAPI::KeyOf(ScriptAPI::Slot::table_getAt), GetAt);
    ScriptAPITable::Publish(&table);
    const AIVariable handle = AIVariable::MakeHandle(1);
    const AIVariable index = AIVariable::MakeNumber(2.f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(OVXX::table.getAt(handle, index));
    }
    // The table is a local, so it is unpublished before it goes out of scope.
    ScriptAPITable::Publish(nullptr);
}
BENCHMARK(Ours_StubCall);

void Peer_StubCall(benchmark::State& state) {
    const std::function<i32(i32, const AIVariable*, AIVariable*)> function = GetAt;
    const AIVariable handle = AIVariable::MakeHandle(1);
    const AIVariable index = AIVariable::MakeNumber(2.f);
    for (auto _ : state) {
        AIVariable result{};
        // Built inside the loop, so that filling the arguments counts as part of the call.
        const AIVariable arguments[2] = {handle, index};
        function(2, arguments, &result);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(Peer_StubCall);

}  // namespace
