// Bytes as calls of the bolt renderer registry: creations with up to 33
// arguments of any type (the line renderer, 31 settings and more), starts,
// updates and new targets with hostile arguments and renderer indices,
// and clears, at frame times of 0, 1/60 and 5 seconds, on a line renderer
// object (the LineRenderer stand-in), a camera and a bare object. No call
// may crash or hang; every renderer keeps its counts within their caps.
//
// Input, until it is used up (at most 24 calls): an operation byte (low
// three bits modulo 5: create, start, update, add a target, clear; bits 3
// and 4 modulo 3: the frame time), an argument count byte (modulo 34),
// then the arguments as ScriptAPICallDecoder decodes them; within a call
// the live objects selected are the line renderer, the camera, the bare
// object, in turn.

#include <cstdint>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/KVRX/PowerManager.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "Sources/support/StandInModels.h"
#include "support/PluginEngineFixture.h"
#include "support/ScriptAPICallDecoder.h"

namespace {

constexpr int kMaxCalls = 24;
constexpr float kFrameTimes[3] = {0.0f, 1.0f / 60.0f, 5.0f};

struct World {
    World() {
        stand_in::Reset();
        FuzzCheck(engine.Install(KorvaPlugin::GetInstance()));
        ScriptTestHost& host = engine.Host();
        lineRenderer = host.AddObject(7);
        camera = host.AddObject(8);
        bare = host.AddObject(9);
        FuzzCheck(host.Attach(lineRenderer, stand_in::kLineRenderer) != nullptr);
    }

    FuzzKernel<KernelServiceMaker> kernel;
    PluginEngineFixture engine;
    Object* lineRenderer = nullptr;
    Object* camera = nullptr;
    Object* bare = nullptr;
};

void CheckCaps(const PowerManager& manager) {
    for (u32 i = 0; i < manager.GetRendererCount(); ++i) {
        const PowerBolt& bolt = *manager.GetRenderer(i);
        const PowerBolt::Settings& s = bolt.GetSettings();
        FuzzCheck(s.nMaxBolts >= 1 && s.nMaxBolts <= PowerBolt::kMaxBoltRecords);
        FuzzCheck(s.nMaxBranchings <= PowerBolt::kMaxBranchingSlots && s.nMinBranchings <= s.nMaxBranchings);
        FuzzCheck(s.nMaxSegments >= 0 && s.nMaxSegments <= PowerBolt::kMaxSegmentsCap);
        FuzzCheck(bolt.GetBolts().size() == static_cast<size_t>(s.nMaxBolts));
        for (const PowerBolt::Bolt& b : bolt.GetBolts()) {
            FuzzCheck(b.points.size() <= static_cast<size_t>(s.nMaxSegments) + 2);
        }
        FuzzCheck(bolt.GetUsedBranchingIndices().size() <= s.nMaxBranchings);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Destroyed at exit before the engine's string manager, which the
    // kernel's shutdown still uses.
    static World world;
    ScriptTestHost& host = world.engine.Host();
    PowerManager manager;
    {
        ScriptTestHost::Scope scope(host);
        ScriptAPICallDecoder decoder(data, size);
        decoder.SetObjects({host.H(AIModelManager::kHandleObject, world.lineRenderer),
                            host.H(AIModelManager::kHandleObject, world.camera),
                            host.H(AIModelManager::kHandleObject, world.bare)});
        for (int call = 0; call < kMaxCalls && !decoder.AtEnd(); ++call) {
            const uint8_t operation = decoder.Byte();
            world.engine.SetFrameClock(0.0f, kFrameTimes[(operation >> 3) % 3]);
            const int argc = decoder.Byte() % 34;
            decoder.RestartObjects();
            std::vector<OVXX::AIVariable> arguments;
            for (int i = 0; i < argc; ++i) {
                arguments.push_back(decoder.Argument(host));
            }
            const i32 count = static_cast<i32>(arguments.size());
            const OVXX::AIVariable* values = arguments.empty() ? nullptr : arguments.data();
            switch ((operation & 7) % 5) {
                case 0: {
                    OVXX::AIVariable result;
                    FuzzCheck(manager.CreateBoltRenderer(count, values, &result) == 1);
                    FuzzCheck(result.GetNumber() == static_cast<float>(manager.GetRendererCount() - 1));
                    break;
                }
                case 1:
                    manager.StartBoltRenderer(count, values);
                    break;
                case 2:
                    manager.UpdateBoltRenderer(count, values);
                    break;
                case 3:
                    manager.AddNewBoltTarget(count, values);
                    break;
                default:
                    manager.Clear();
                    break;
            }
            CheckCaps(manager);
        }
    }
    host.GetLog().Clear();
    return 0;
}
