// Effects attributes on the main thread while a fake particle updater
// thread simulates their emitters: emitters are made, updated, reset and
// destroyed, and attractors added and removed, as the updater works. Run
// under ThreadSanitizer (label "tsan").

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSfxAttractor.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSfxAttributes.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemUpdaterThread.h"
#include "EngineCore/LowLevel/Core/Math/Random.h"

namespace {

// Live while it has pulled enough; reads what the updater may read.
class PulledEmitter : public GFXParticleSystemInstance {
public:
    static GFXParticleSystemInstance* Make() { return MEM_NEW(kMemoryTagParticles, PulledEmitter); }

protected:
    bool Simulate(float dt) override {
        for (u32 i = 0; i < GetAttractorPulls().GetCount(); ++i) {
            mPulled += dt * GetAttractorPulls()[i].strength;
        }
        const bool live = mPulled > 0.5f;
        SetLiveParticles(live ? 1 : 0, {GetOffsetPosition(), GetOffsetPosition()});
        return live;
    }

private:
    float mPulled = 0.0f;
};

TEST(ParticleUpdaterStress, MainThreadChangesWhileTheUpdaterWorks) {
    GFXParticleSystem* system = MEM_NEW(kMemoryTagResources, GFXParticleSystem);
    system->SetUsesUpdaterThread(true);
    const ObjectSfxAttributes::EmitterMaker previous = ObjectSfxAttributes::SetEmitterMaker(&PulledEmitter::Make);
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

    u32 content = 0;
    for (u32 round = 0; round < 300; ++round) {
        Object object;
        object.CreateAttributes(Object::kAttributeSfx, false);
        auto* sfx = static_cast<ObjectSfxAttributes*>(object.GetAttributes(Object::kAttributeSfx));
        ASSERT_NE(sfx, nullptr);
        for (u32 i = 0; i < 4; ++i) {
            sfx->AddParticleSystem(system);
        }
        for (u32 frame = 0; frame < 20; ++frame) {
            if (frame % 3 == 0) {
                const i32 index = sfx->AddAttractor(0);
                sfx->SetAttractorStrength(static_cast<u32>(index), 2.0f);
            }
            if (frame % 5 == 4) {
                sfx->RemoveAttractorAt(0);
            }
            if (frame % 7 == 6) {
                sfx->RemoveParticleSystemAt(0);
                sfx->AddParticleSystem(system);
            }
            if (frame % 11 == 10) {
                sfx->Reset();
            }
            // Now and then let the updater take one of the emitters this
            // update leaves queued, so the two threads interleave whatever
            // the machine's load.
            const u32 seen = steps.load();
            sfx->Update(0.1f);
            content += sfx->HasContent();
            if (frame % 5 == 0) {
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (steps.load() == seen && std::chrono::steady_clock::now() < deadline) {
                    std::this_thread::yield();
                }
                ASSERT_NE(steps.load(), seen) << "the updater made no progress";
            }
        }
        // The attribute goes with its object, emitters possibly queued.
    }
    // Every queued emitter is gone: the updater finds nothing more.
    stop.store(true);
    updater.join();
    EXPECT_FALSE(GFXParticleSystemInstance::RunUpdaterStep());
    EXPECT_GT(steps.load(), 0u);
    EXPECT_GT(content, 0u);

    GFXParticleSystemInstance::SetUpdaterRunning(false);
    ObjectSfxAttributes::SetEmitterMaker(previous);
    EXPECT_EQ(system->GetRefCount(), 1);
    system->Release();
}

// The real worker under a soak: 1,000 instances over 600 frames, with
// resets, pauses, script changes and destruction as it simulates.
TEST(ParticleUpdaterStress, SoakWithTheWorker) {
    GFXParticleSystem* system = MEM_NEW(kMemoryTagResources, GFXParticleSystem);
    system->SetMaxParticles(8);
    auto* worker = MEM_NEW(kMemoryTagParticles, GFXParticleSystemUpdaterThread);
    worker->Install();
    constexpr u32 kCount = 1000;
    GFXParticleSystemInstance* instances[kCount] = {};
    Random::SetSeed(99);
    for (u32 frame = 0; frame < 600; ++frame) {
        for (u32 i = 0; i < kCount; ++i) {
            GFXParticleSystemInstance*& instance = instances[i];
            if (instance == nullptr) {
                instance = MEM_NEW(kMemoryTagParticles, GFXParticleSystemInstance);
                instance->SetParticleSystem(system);
            }
            const i32 roll = Random::Next() % 200;
            if (roll == 0) {
                GFXParticleSystemInstance::Destroy(instance);
                instance = nullptr;
                continue;
            }
            if (roll == 1) {
                instance->Reset();
            } else if (roll == 2) {
                instance->Pause();
            } else if (roll == 3) {
                instance->Start();
            } else if (roll == 4) {
                instance->SetForceEnabled(true);
                instance->SetForce({0.0f, 1.0f, 0.0f});
                instance->SetRateFactor(2.0f);
            }
            instance->Update(1.0f / 60.0f, nullptr);
        }
    }
    EXPECT_TRUE(worker->WaitIdle());
    for (GFXParticleSystemInstance* instance : instances) {
        GFXParticleSystemInstance::Destroy(instance);
    }
    MEM_DELETE(worker);
    EXPECT_TRUE(GFXParticleSystemInstance::IsUpdaterIdle());
    EXPECT_EQ(system->GetRefCount(), 1);
    system->Release();
}

}  // namespace
