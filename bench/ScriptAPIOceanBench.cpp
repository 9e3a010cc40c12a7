// scene.getOceanHeightAt through the published table at 10,000 points
// inside a 128 x 128 ocean grid, against the same bilinear lookup over a
// std::vector<float> of heights.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "support/KernelDoubles.h"
#include "support/ScriptTestHost.h"

namespace {

using OVXX::AIVariable;
using ScriptAPI::Slot;

// Samples along each side of the grid. With a cell size of 1 it also serves as the width of the
// square in world units, which is how Points and the peer use it.
constexpr u32 kGrid = 128;
constexpr int kPoints = 10000;

// Reports itself as initialized, so code that asks for a ready device goes ahead without a real
// one being set up.
class ReadyDevice : public GFXDevice {
public:
    bool IsInitialized() const override { return true; }
};

class DeviceMaker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, ReadyDevice); }
    // Yields null in place of an updater, so this maker brings no updater thread into the
    // benchmark.
    SceneOceanUpdaterThread* MakeOceanUpdater() override { return nullptr; }
};

// Points strictly inside the grid square centred on the origin (cell 1).
std::vector<float> Points() {
    std::mt19937 random(11);
    // 0.49 * 128 is 62.72, which stays clear of the edge at 64, so every point falls on the grid
    // and takes the interpolating path.
    std::uniform_real_distribution<float> inside(-0.49f * kGrid, 0.49f * kGrid);
    std::vector<float> points;
    for (int i = 0; i < 2 * kPoints; ++i) {
        points.push_back(inside(random));
    }
    return points;
}

void Ours_OceanHeightAt(benchmark::State& state) {
    DeviceMaker maker;
    // Has to be in place before Init, so that the kernel finds this maker when it sets up its
    // services. The maker is declared first because its address is kept here and must outlive this
    // object.
    kernel_doubles::ScopedServiceMaker installed{&maker};
    Kernel::GetInstance()->Init(0);
    {
        // The inner block makes the host and then the factory go away before the kernel shuts
        // down.
        ObjectFactory objects;
        ScriptTestHost host;
        Scene* scene = MEM_NEW(kMemoryTagObjects, Scene);
        {
            ScriptTestHost::Scope scope(host);
            const AIVariable handle = host.H(AIModelManager::kHandleScene, scene);
            host.Call(Slot::scene_createOcean,
                      {handle, ScriptTestHost::N(kGrid), ScriptTestHost::N(1.0f), ScriptTestHost::N(4.0f)});
            if (!scene->HasOcean()) {
                // There is no return here on purpose of cleanup: after SkipWithError the loop
                // below runs no iterations, and control still reaches the release of the scene and
                // the kernel's shutdown.
                state.SkipWithError("no ocean");
            }
            const std::vector<float> points = Points();
            AIVariable arguments[3] = {handle, AIVariable::MakeNumber(0.0f), AIVariable::MakeNumber(0.0f)};
            AIVariable results[32];
            for (auto _ : state) {
                float sum = 0.0f;
                for (int i = 0; i < kPoints; ++i) {
                    arguments[1] = AIVariable::MakeNumber(points[2 * i]);
                    arguments[2] = AIVariable::MakeNumber(points[2 * i + 1]);
                    host.CallInto(Slot::scene_getOceanHeightAt, 3, arguments, results);
                    sum += results[0].GetNumber();
                }
                benchmark::DoNotOptimize(sum);
            }
        }
        // Released after the scope with its handle has closed, but while the factory and the host
        // still exist.
        scene->Release();
    }
    Kernel::GetInstance()->Shutdown();
}
BENCHMARK(Ours_OceanHeightAt);

void Peer_OceanHeightAt(benchmark::State& state) {
    std::vector<float> heights(kGrid * kGrid);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> wave(-1.0f, 1.0f);
    for (float& h : heights) {
        h = wave(random);
    }
    const std::vector<float> points = Points();
    const float half = 0.5f * static_cast<float>(kGrid);
    const float level = 3.0f;
    for (auto _ : state) {
        float sum = 0.0f;
        for (int i = 0; i < kPoints; ++i) {
            const float x = points[2 * i];
            const float z = points[2 * i + 1];
            float h = level;
            if (std::fabs(x) < half && std::fabs(z) < half) {
                const float gx = x + half;
                const float gz = z + half;
                // The cap leaves room for the neighbour at ix + 1. The largest gx drawn here is
                // about 126.72, which gives 126 and reads 127 as its neighbour, the last sample of
                // a row.
                const u32 ix = std::min(static_cast<u32>(gx), kGrid - 2);
                const u32 iz = std::min(static_cast<u32>(gz), kGrid - 2);
                const float fx = gx - static_cast<float>(ix);
                const float fz = gz - static_cast<float>(iz);
                // Points at the sample on the lower corner of the cell: row[1] is the next one
                // along x and row[kGrid] the next along z.
                const float* row = heights.data() + iz * kGrid + ix;
                const float a = row[0] + (row[1] - row[0]) * fx;
                const float b = row[kGrid] + (row[kGrid + 1] - row[kGrid]) * fx;
                // The two blends along x are blended along z and added to the level. Samples 0 and
                // 0.4 with fx 0.25 give a = 0.1; with b = 0.5 and fz 0.5 that makes 0.3, so h is
                // 3.3.
                h += a + (b - a) * fz;
            }
            sum += h;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(Peer_OceanHeightAt);

}  // namespace
