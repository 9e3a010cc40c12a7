// AIModel handler lookup in a 110-handler table against
// std::unordered_map<std::string, int>::find and std::map::find; the
// rotation walk of Transform::GlobalToLocalRotation over a 4-deep dirty chain
// against the same quaternion products computed with glm.

#include <benchmark/benchmark.h>

#include <glm/gtc/quaternion.hpp>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "support/AIHandlerNames.h"

namespace {

using bench_ai::kHandlerCount;
using bench_ai::MakeHandlerNames;
using bench_ai::MakeProbeOrder;

}  // namespace

static void Ours_HandlerFind(benchmark::State& state) {
    const std::vector<std::string> names = MakeHandlerNames();
    const std::vector<u32> order = MakeProbeOrder();
    AIModel* model = static_cast<AIModel*>(AIModel::Create());
    std::vector<String> probes;
    for (u32 i = 0; i < kHandlerCount; ++i) {
        // Names are added in their own order but probed in that of MakeProbeOrder(). The peer does
        // the same, so both sides look up the same sequence. The String objects are built here to
        // keep their construction out of the timing.
        model->AddHandler(String(names[i].c_str()));
        probes.emplace_back(names[order[i]].c_str());
    }
    u32 i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(model->FindHandler(probes[i]));
        i = i + 1 == kHandlerCount ? 0 : i + 1;
    }
    model->Release();
}
// One function under two names, so that each of the two peers has a row with a matching suffix to
// be compared with.
BENCHMARK(Ours_HandlerFind)->Name("Ours_HandlerFindVsUnorderedMap");
BENCHMARK(Ours_HandlerFind)->Name("Ours_HandlerFindVsMap");

// Works for any table that takes a name and an int through emplace and finds by std::string, which
// lets both standard maps share one body.
template <class Table>
static void PeerHandlerFind(benchmark::State& state) {
    const std::vector<std::string> names = MakeHandlerNames();
    const std::vector<u32> order = MakeProbeOrder();
    Table table;
    std::vector<std::string> probes;
    for (u32 i = 0; i < kHandlerCount; ++i) {
        table.emplace(names[i], static_cast<int>(i));
        probes.push_back(names[order[i]]);
    }
    u32 i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.find(probes[i]));
        i = i + 1 == kHandlerCount ? 0 : i + 1;
    }
}
BENCHMARK(PeerHandlerFind<std::unordered_map<std::string, int>>)->Name("Peer_HandlerFindVsUnorderedMap");
BENCHMARK(PeerHandlerFind<std::map<std::string, int>>)->Name("Peer_HandlerFindVsMap");

namespace {

// Each has unit length, for instance 0.38268343² + 0.92387953² = 1, so the products are rotations
// without scale.
const Quaternion kRotations[4] = {
    {0.0f, 0.0f, 0.38268343f, 0.92387953f},
    {0.25881905f, 0.0f, 0.0f, 0.96592583f},
    {0.0f, 0.5f, 0.0f, 0.8660254f},
    {0.1f, 0.2f, 0.3f, 0.9273618f},
};

}  // namespace

static void Ours_GlobalToLocalRotation(benchmark::State& state) {
    Transform nodes[4];
    for (u32 i = 0; i < 4; ++i) {
        if (i > 0) {
            // Each node hangs below the previous one, which makes nodes[0] the root and nodes[3]
            // the deepest. The parent is set before the rotation, which is given relative to it.
            nodes[i].SetParent(&nodes[i - 1], false);
        }
        nodes[i].SetRotation(kRotations[i], Transform::kSpaceParent);
    }
    for (auto _ : state) {
        Quaternion p = Quaternion::Identity();
        // Hides the identity value from the compiler, which could otherwise simplify the first
        // product away. The second call keeps the result alive.
        benchmark::DoNotOptimize(p);
        nodes[3].GlobalToLocalRotation(p);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(Ours_GlobalToLocalRotation);

static void Peer_GlobalToLocalRotation(benchmark::State& state) {
    glm::quat chain[4];
    for (u32 i = 0; i < 4; ++i) {
        // Reversed, so that chain[0] is the deepest node's rotation, kRotations[3], and the loop
        // ends with the root's.
        const Quaternion& q = kRotations[3 - i];
        // This constructor of glm::quat takes w first.
        chain[i] = glm::quat(q.w, q.x, q.y, q.z);
    }
    for (auto _ : state) {
        glm::quat p(1.0f, 0.0f, 0.0f, 0.0f);
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(chain);
        for (const glm::quat& q : chain) {
            p = p * q;
        }
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(Peer_GlobalToLocalRotation);
