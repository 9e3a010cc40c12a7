// One frame of a tower block's construction step: applyTransition at ratio
// 0.6 on a two-subset state mesh of 2,000 vertices through the compiled
// model on the flow host, against a plain C++ loop moving the same
// positions toward their ends over std::vector<float>.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "support/FlowModelHost.h"
#include "support/TowerTreeBuilder.h"
#include "tower/TowerBlockAI.h"

namespace {

using Value = OVXX::AIVariable;
using OVXX::N;
using OVXX::S;

constexpr int kVerticesPerSubset = 1000;

// Vertex k of a subset: on a ring, rising with k.
TowerTreeBuilder::Vertex At(int subset, int k) {
    const float a = static_cast<float>(k) * 0.01f;
    return {std::cos(a) * (1.0f + static_cast<float>(subset)), static_cast<float>(k % 50) * 0.1f,
            std::sin(a) * (1.0f + static_cast<float>(subset))};
}

// A one-block tower whose state meshes have two subsets, set up with its
// construction meshes, the step to state 1 shown.
struct Block {
    Block() {
        TowerTreeBuilder::Spec spec;
        spec.stairs = {1};
        tree = builder.Build(spec);
        std::vector<TowerTreeBuilder::Subset> subsets(2);
        for (int j = 0; j < 2; ++j) {
            for (int k = 0; k < kVerticesPerSubset; ++k) {
                subsets[static_cast<size_t>(j)].push_back(At(j, k));
            }
        }
        for (int s = 0; s < 4; ++s) {
            builder.SetMesh(tree.states[0][static_cast<size_t>(s)][0], subsets);
        }
        builder.AttachTower(tree);
        flow.Tick();
        flow.AddXMLResource("RT_Bench_Tower",
                            "<Deps><Stairs><Stair StairId=\"0\"><Block BlockId=\"0\"><FloorHeight Value=\"0\"/>"
                            "</Block></Stair></Stairs></Deps>");
        flow.Host().PostEvent(tree.tower, "TowerAI", "onInitializeTower",
                              {FlowModelHost::Arg::Number(1), FlowModelHost::Arg::Number(2),
                               FlowModelHost::Arg::Text(""), FlowModelHost::Arg::Text("RT_Bench_Tower")});
        flow.Flush();
        flow.Flush();
        instance = builder.InstanceOf(builder.Blocks().front(), "TowerBlockAI");
        flow.Host().RunAs(instance, [&] {
            TowerBlockAI m;
            m.SetVariable(S("hBlockOn"), flow.Host().H(AIModelManager::kHandleObject, tree.states[0][0][0]));
            m.SetVariable(S("nTargetedState"), N(1.0f));
        });
    }

    // The construction meshes' objects are runtime objects.
    ObjectFactory objects;
    FlowModelHost flow;
    TowerTreeBuilder builder{flow};
    TowerTreeBuilder::Tree tree;
    AIModelInstance* instance = nullptr;
};

// Moves each point of from toward to by at most distance into out.
void MoveToward(const std::vector<float>& from, const std::vector<float>& to, float distance, std::vector<float>& out) {
    for (size_t i = 0; i + 2 < from.size(); i += 3) {
        const float dx = to[i] - from[i];
        const float dy = to[i + 1] - from[i + 1];
        const float dz = to[i + 2] - from[i + 2];
        const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
        const float f = length > distance && length > 0.0f ? distance / length : 1.0f;
        out[i] = from[i] + dx * f;
        out[i + 1] = from[i + 1] + dy * f;
        out[i + 2] = from[i + 2] + dz * f;
    }
}

}  // namespace

static void Ours_ApplyTransition(benchmark::State& state) {
    Block block;
    block.flow.Host().RunAs(block.instance, [&] {
        TowerBlockAI m;
        const Value ratio = N(0.6f);
        for (auto _ : state) {
            m.applyTransition(ratio);
        }
    });
}
BENCHMARK(Ours_ApplyTransition);

static void Peer_ApplyTransition(benchmark::State& state) {
    std::vector<float> start[2];
    std::vector<float> end[2];
    std::vector<float> shown[2];
    float dMax = 0.0f;
    for (int j = 0; j < 2; ++j) {
        for (int k = 0; k < kVerticesPerSubset; ++k) {
            const TowerTreeBuilder::Vertex v = At(j, k);
            start[j].insert(start[j].end(), {v.x, 0.0f, v.z});
            end[j].insert(end[j].end(), {v.x, v.y, v.z});
            dMax = std::max(dMax, v.y);
        }
        shown[j].resize(start[j].size());
    }
    const float ratio = 0.6f;
    for (auto _ : state) {
        MoveToward(start[0], end[0], std::min(1.0f, 2.0f * ratio) * dMax, shown[0]);
        MoveToward(start[1], end[1], std::max(0.0f, (ratio - 0.5f) * 2.0f) * dMax, shown[1]);
        benchmark::DoNotOptimize(shown[0].data());
        benchmark::DoNotOptimize(shown[1].data());
    }
}
BENCHMARK(Peer_ApplyTransition);
