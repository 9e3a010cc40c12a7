// hud.callAction through the published table with three call arguments
// (tag lookup among 64 actions, copy into the slots, start), against a
// std::unordered_map of std::function looked up and called with the same
// values.

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "support/HUDUser.h"
#include "support/ScriptTestHost.h"

namespace {

using OVXX::AIVariable;
using ScriptAPI::Slot;

constexpr int kActions = 64;
// Each action once per iteration: a second call to a running action only
// logs that it runs already, which the peer has no counterpart for.
constexpr int kCalls = kActions;

std::string Tag(int i) {
    return "menu.action" + std::to_string(i);
}

void Ours_CallAction(benchmark::State& state) {
    ScriptTestHost host;
    GamePlayer* user = bench_hud::CurrentUserWithTree(host);
    if (user == nullptr) {
        state.SkipWithError("no tree");
        return;
    }
    HUDTree* tree = user->hudTree;
    std::vector<std::string> tags;
    for (int i = 0; i < kActions; ++i) {
        tags.push_back(Tag(i));
        tree->CreateAction(tags.back().c_str());
    }
    AIVariable results[32];
    for (auto _ : state) {
        ScriptTestHost::Scope scope(host);
        AIVariable arguments[5] = {host.H(AIModelManager::kHandleUser, user), AIVariable::MakeNil(),
                                   AIVariable::MakeString("label"), AIVariable::MakeNumber(2.5f),
                                   AIVariable::MakeBoolean(true)};
        u32 started = 0;
        for (int i = 0; i < kCalls; ++i) {
            arguments[1] = AIVariable::MakeString(tags[i % kActions].c_str());
            host.CallInto(Slot::hud_callAction, 5, arguments, results);
            started += results[0].GetBoolean() ? 1 : 0;
        }
        // The empty programs end on the next update; stop them here instead.
        tree->StopAllActions(false);
        benchmark::DoNotOptimize(started);
    }
}
BENCHMARK(Ours_CallAction);

using CallValue = std::variant<float, std::string, bool>;
using Handler = std::function<void(const std::vector<CallValue>&)>;

void Peer_CallAction(benchmark::State& state) {
    std::unordered_map<std::string, Handler> handlers;
    std::vector<CallValue> last;
    for (int i = 0; i < kActions; ++i) {
        handlers.emplace(Tag(i), [&last](const std::vector<CallValue>& values) { last = values; });
    }
    std::vector<std::string> tags;
    for (int i = 0; i < kActions; ++i) {
        tags.push_back(Tag(i));
    }
    for (auto _ : state) {
        u32 started = 0;
        for (int i = 0; i < kCalls; ++i) {
            const std::vector<CallValue> values = {std::string("label"), 2.5f, true};
            const auto found = handlers.find(tags[i % kActions]);
            if (found != handlers.end()) {
                found->second(values);
                ++started;
            }
        }
        benchmark::DoNotOptimize(started);
        benchmark::DoNotOptimize(last);
    }
}
BENCHMARK(Peer_CallAction);

}  // namespace
