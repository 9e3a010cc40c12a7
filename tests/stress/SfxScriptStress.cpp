// The sfx script functions on the main thread while a particle updater
// thread simulates the emitters they change: every setter and getter is
// called between frames as the updater works. Run under ThreadSanitizer
// (label "tsan").

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSfxAttributes.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstance.h"
#include "support/ScriptTestHost.h"

using ScriptAPI::Slot;
using Host = ScriptTestHost;

// The test's own thread plays the updater by calling RunUpdaterStep in a loop, while the main
// thread changes three emitters through script calls and then queues their next step with Update.
// No wait separates the two, so a setter can meet an emitter that is being simulated.
TEST(SfxScriptStress, SettersWhileTheUpdaterSimulates) {
    GFXParticleSystem* system = MEM_NEW(kMemoryTagResources, GFXParticleSystem);
    system->SetUsesUpdaterThread(true);
    system->SetAutoStart(true);
    GFXParticleSystemInstance::SetUpdaterRunning(true);

    std::atomic<bool> stop{false};
    std::atomic<u32> steps{0};
    std::thread updater([&] {
        while (!stop.load()) {
            if (GFXParticleSystemInstance::RunUpdaterStep()) {
                steps.fetch_add(1);
            } else {
                std::this_thread::yield();
            }
        }
    });

    {
        // This block ends before the updater is told to stop, so the attribute and the script host
        // are torn down while the other thread is still looking for work.
        Host host;
        Object* object = host.AddObject(5);
        object->CreateAttributes(Object::kAttributeSfx, false);
        auto* sfx = static_cast<ObjectSfxAttributes*>(object->GetAttributes(Object::kAttributeSfx));
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(sfx->AddParticleSystem(system), nullptr);
        }
        u32 live = 0;
        for (u32 frame = 0; frame < 1500; ++frame) {
            {
                // The handle is made anew in each frame's scope and is not used after it. The
                // scope closes before Update runs.
                Host::Scope scope(host);
                const auto h = host.H(AIModelManager::kHandleObject, object);
                // With three emitters, indices 0 to 2 are valid. Every fourth frame passes 3, so
                // each function below is also called with an index that is out of range.
                const auto e = Host::N(static_cast<float>(frame % 4));  // 3: past the count
                // Runs from -0.5 to 1.9 in steps of 0.4, so two frames in seven (-0.5 and -0.1)
                // hand negative factors to the setters that take it unchanged.
                const float f = static_cast<float>(frame % 7) * 0.4f - 0.5f;
                host.Call(Slot::sfx_setParticleEmitterRateFactorAt, {h, e, Host::N(f)});
                host.Call(Slot::sfx_setParticleEmitterSizeFactorAt, {h, e, Host::N(f + 1)});
                host.Call(Slot::sfx_setParticleEmitterLifeTimeFactorAt, {h, e, Host::N(f)});
                host.Call(Slot::sfx_setParticleEmitterSpeedFactorAt, {h, e, Host::N(f * 3)});
                host.Call(Slot::sfx_setParticleEmitterTranslationAt,
                          {h, e, Host::N(f), Host::N(1), Host::N(0), Host::N(frame % 3)});
                host.Call(Slot::sfx_setParticleEmitterRotationAt,
                          {h, e, Host::N(f * 90), Host::N(10), Host::N(0), Host::N(frame % 3)});
                host.Call(Slot::sfx_setParticleEmitterBoundingBoxAt,
                          {h, e, Host::N(-5), Host::N(-5), Host::N(-5), Host::N(5), Host::N(5), Host::N(5)});
                host.Call(Slot::sfx_setParticleEmitterBoundingBoxEnabledAt, {h, e, Host::B(frame % 2 == 0)});
                // 11 and 4 share no factor, so each case meets each index: case 0 comes on frames
                // 0, 11, 22 and 33 with indices 0, 3, 2 and 1. Eight frames in eleven take the
                // default and start an emitter again, which undoes the stops and pauses.
                switch (frame % 11) {
                    case 0:
                        host.Call(Slot::sfx_stopParticleEmitterAt, {h, e});
                        break;
                    case 3:
                        host.Call(Slot::sfx_pauseAllParticleEmitters, {h});
                        break;
                    case 5:
                        // Stop and start follow each other with no Update between them, so the
                        // emitters are restarted before the main thread queues another step.
                        host.Call(Slot::sfx_stopAllParticleEmitters, {h});
                        host.Call(Slot::sfx_startAllParticleEmitters, {h});
                        break;
                    default:
                        host.Call(Slot::sfx_startParticleEmitterAt, {h, e});
                        break;
                }
                // The first result is read for index 3 too, so the getter has to return a value
                // even when there is no such emitter. The sum only has to show that particles were
                // alive at some time.
                live += static_cast<u32>(
                    host.Call(Slot::sfx_getParticleEmitterAliveParticleCountAt, {h, e}).results[0].ToNumber());
                host.Call(Slot::sfx_getParticlePositionAt, {h, e, Host::N(0)});
                host.Call(Slot::sfx_getParticleSizeAt, {h, e, Host::N(1)});
                host.Call(Slot::sfx_getParticleEmitterBoundingBoxAt, {h, e});
                host.Call(Slot::sfx_getParticleEmitterSpeedFactorAt, {h, e});
            }
            sfx->Update(1.0f / 60.0f);
        }
        EXPECT_GT(live, 0u);
        // Destroys the emitters while the updater may still hold one of them or have one queued.
        object->DestroyAttributes(Object::kAttributeSfx, false);
    }
    // The thread is joined before the running flag is cleared, so the flag does not change under a
    // step in progress.
    stop.store(true);
    updater.join();
    EXPECT_GT(steps.load(), 0u);
    GFXParticleSystemInstance::SetUpdaterRunning(false);
    // One reference is the test's own from MEM_NEW. A higher count would mean that a destroyed
    // emitter had kept its hold on the system.
    EXPECT_EQ(system->GetRefCount(), 1);
    system->Release();
}
