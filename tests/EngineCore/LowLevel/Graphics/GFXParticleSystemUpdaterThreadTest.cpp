// The particle updater worker: idle answers, steps handed over and run,
// steps given back when it stops.

#include "EngineCore/LowLevel/Graphics/GFXParticleSystemUpdaterThread.h"

#include <gtest/gtest.h>

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstance.h"

namespace {

class ParticleUpdater : public ::testing::Test {
protected:
    void SetUp() override { system = MEM_NEW(kMemoryTagResources, GFXParticleSystem); }
    void TearDown() override {
        EXPECT_EQ(system->GetRefCount(), 1);
        system->Release();
    }
    GFXParticleSystem* system = nullptr;
};

TEST_F(ParticleUpdater, IdleBeforeAnyStep) {
    GFXParticleSystemUpdaterThread updater;
    updater.Install();
    EXPECT_TRUE(updater.IsIdle());
    EXPECT_FALSE(updater.WaitIdle()) << "not started";
    EXPECT_FALSE(updater.IsRunning());
}

TEST_F(ParticleUpdater, RunsHandedStepsOneUpdateBehind) {
    auto* updater = MEM_NEW(kMemoryTagParticles, GFXParticleSystemUpdaterThread);
    updater->Install();
    GFXParticleSystemInstance a;
    GFXParticleSystemInstance b;
    a.SetParticleSystem(system);
    b.SetParticleSystem(system);
    for (int frame = 0; frame < 120; ++frame) {
        a.Update(1.0f / 60.0f, nullptr);
        b.Update(1.0f / 60.0f, nullptr);
        if (frame % 10 == 0) {
            a.Reset();
        }
    }
    EXPECT_TRUE(updater->IsRunning());
    // Each step emits from the time gathered before it: two more rounds
    // publish the worker's emission.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(updater->WaitIdle());
        a.Update(0.0f, nullptr);
        b.Update(0.0f, nullptr);
    }
    EXPECT_GT(b.GetParticleCount(), 64 + 50);
    EXPECT_GT(a.GetParticleCount(), 0);

    // Steps queued when the worker stops come back to the main thread.
    b.Update(0.5f, nullptr);
    MEM_DELETE(updater);
    EXPECT_FALSE(GFXParticleSystemInstance::IsUpdaterRunning());
    const float before = b.GetParticles()[0].age;
    b.Update(0.5f, nullptr);
    EXPECT_GT(b.GetParticles()[0].age, before) << "simulated on the main thread";
    EXPECT_TRUE(GFXParticleSystemInstance::IsUpdaterIdle());
}

}  // namespace
