// The in-game HUD's per-frame power refresh queue for two players (12
// powers, every mana flag up, 4 refreshes a frame) through the compiled
// HUDInGame model on the flow host, against the same scan over
// std::vector<bool> flags and a std::deque<int> queue making the same
// number of refresh calls that do nothing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "SDK/OVXXSDK.h"
#include "ingame/HUDInGame.h"
#include "support/FlowModelHost.h"

namespace {

using Arg = FlowModelHost::Arg;
using Value = OVXX::AIVariable;

constexpr const char* kModel = "HUDInGame";
constexpr int kPowers = 12;
constexpr int kBudget = 4;

// Two players' tables as the set-up leaves them; the power managers stand
// in as numbers whose mana flags (all up) the host answers from a spare
// table of the model, and whose mana reads nil, so a refresh finds nothing
// to draw.
struct Play {
    Play() {
        flow.OverridePackage("korvaGame", "getElapsedInGameTime", [](i32, const Value*, Value* r) {
            r[0] = OVXX::N(0.0f);
            return 1;
        });
        flow.Attach(kModel);
        flow.Tick();
        flow.SetVar(kModel, "nGameType", Arg::Number(2));
        flow.SetVar(kModel, "nMaxPowerUpdatePerFrame", Arg::Number(kBudget));
        flow.RunAs(kModel, [] {
            HUDInGame m;
            m.initPlayerTables(OVXX::N(2.0f));
            const Value managers = m.GetVariable(OVXX::S("tPowerManagers"));
            OVXX::table.setAt(managers, OVXX::N(0.0f), OVXX::N(100.0f));
            OVXX::table.setAt(managers, OVXX::N(1.0f), OVXX::N(101.0f));
            const Value flags = m.GetVariable(OVXX::S("tColorWhite"));
            OVXX::table.empty(flags);
            for (int n = 0; n < 6; ++n) {
                OVXX::table.add(flags, OVXX::B(true));
            }
        });
        flow.OverrideSlot(ScriptAPI::Slot::object_getAIVariable, [this](i32 count, const Value* a, Value* r) {
            r[0] = count == 3 && a[2] == "tPowersManaHasUpdated"
                       ? OVXX::user.getAIVariable(User(), OVXX::S(kModel), OVXX::S("tColorWhite"))
                       : OVXX::kNil;
            return 1;
        });
    }
    Value User() { return flow.Host().H(AIModelManager::kHandleUser, flow.MainUser()); }

    FlowModelHost flow;
};

}  // namespace

// One model call per frame, as the running state's loop makes it.
static void Ours_RefreshQueue(benchmark::State& state) {
    Play play;
    AIModelInstance* instance = play.flow.Instance(kModel);
    HUDInGame m;
    const std::function<void()> frame = [&m] { m.updatePowerRefreshQueue(); };
    for (auto _ : state) {
        play.flow.Host().RunAs(instance, frame);
    }
}
BENCHMARK(Ours_RefreshQueue);

namespace {

int gRefreshes = 0;

void NoOpRefresh(int k) {
    benchmark::DoNotOptimize(k);
    ++gRefreshes;
}

}  // namespace

static void Peer_RefreshQueue(benchmark::State& state) {
    std::vector<bool> flags[2] = {std::vector<bool>(6, true), std::vector<bool>(6, true)};
    const std::vector<bool> arcanes(4, true);
    const std::vector<bool> powers(kPowers, true);
    std::deque<int> queue;
    for (auto _ : state) {
        for (int k = 0; k < kPowers; ++k) {
            const std::vector<bool>& f = flags[k / 6];
            const bool ultimate = k % 3 == 2;
            if ((ultimate || f[static_cast<size_t>(k % 6)]) && arcanes[static_cast<size_t>(k / 3)] &&
                powers[static_cast<size_t>(k)] && std::find(queue.begin(), queue.end(), k) == queue.end()) {
                queue.push_back(k);
            }
        }
        for (int count = 0; count < kBudget && !queue.empty(); ++count) {
            const int item = queue.front();
            queue.pop_front();
            NoOpRefresh(item);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Peer_RefreshQueue);
