// Instances with real particles: reset fill, emission over updates, start
// and stop, capacity changes, attractors while a step is pending.

#include <gtest/gtest.h>

#include <vector>

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleAttractor.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstance.h"

namespace {

struct FixedDraws {
    float value = 0.5f;
    static float Next(void* self) { return static_cast<FixedDraws*>(self)->value; }
};

class InstanceParticles : public ::testing::Test {
protected:
    void SetUp() override {
        system = MEM_NEW(kMemoryTagResources, GFXParticleSystem);
        system->SetSynchronousUpdate(true);
        instance.SetRandom({&FixedDraws::Next, &draws});
    }
    void TearDown() override {
        GFXParticleSystemInstance::SetUpdaterRunning(false);
        while (GFXParticleSystemInstance::RunUpdaterStep()) {
        }
        instance.SetParticleSystem(nullptr);
        EXPECT_EQ(system->GetRefCount(), 1);
        system->Release();
    }
    // Updates for `seconds` at 60 a second.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) {
            instance.Update(1.0f / 60.0f, nullptr);
        }
    }

    FixedDraws draws;
    GFXParticleSystem* system = nullptr;
    GFXParticleSystemInstance instance;
};

TEST_F(InstanceParticles, ResetFillsThenEmitsAboutSixtyFourASecond) {
    instance.SetParticleSystem(system);
    EXPECT_TRUE(instance.Update(1.0f / 60.0f, nullptr));
    EXPECT_EQ(instance.GetCapacity(), 128);
    // trunc(128 x 128 / 255) at once.
    EXPECT_EQ(instance.GetParticleCount(), 64);
    EXPECT_EQ(instance.GetLiveParticleCount(), 64);
    Run(1.0f);
    EXPECT_GE(instance.GetParticleCount(), 127);
    EXPECT_LE(instance.GetParticleCount(), 128);
    // The box holds the particles, padded.
    const Box& box = instance.GetParticleBox();
    for (u32 i = 0; i < instance.GetParticleCount(); ++i) {
        const Vector3& p = instance.GetParticles()[i].position;
        ASSERT_TRUE(p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y);
    }
}

TEST_F(InstanceParticles, NoInitialFillStartsAfterTheDelay) {
    system->SetInitialFill(0.0f);
    instance.SetParticleSystem(system);
    // Delay rand(0, 1) = 0.5, then one interval of 255 / (128 x 128) s.
    const float interval = 255.0f / (128.0f * 128.0f);
    float clock = 0.0f;
    int frames = 0;
    instance.Update(1.0f / 60.0f, nullptr);
    EXPECT_EQ(instance.GetParticleCount(), 0);
    while (instance.GetParticleCount() == 0 && frames < 600) {
        instance.Update(1.0f / 60.0f, nullptr);
        clock += 1.0f / 60.0f;
        ++frames;
    }
    EXPECT_GT(clock, 0.5f + interval - 1.0f / 60.0f);
    EXPECT_LT(clock, 0.5f + interval + 2.0f / 60.0f);
}

TEST_F(InstanceParticles, RateBurstAndCapacityChange) {
    instance.SetParticleSystem(system);
    instance.SetRateFactor(0.0f);
    Run(10.0f);
    EXPECT_EQ(instance.GetParticleCount(), 64);
    instance.SetRateFactor(1.0f);
    instance.Update(1.0f / 60.0f, nullptr);
    EXPECT_EQ(instance.GetParticleCount(), 128);

    system->SetMaxParticles(64);
    instance.Update(1.0f / 60.0f, nullptr);
    EXPECT_EQ(instance.GetCapacity(), 64);
    EXPECT_EQ(instance.GetParticleCount(), 32) << "restarted with the new fill";
}

TEST_F(InstanceParticles, WithoutAutoStartWaitsForStart) {
    system->SetAutoStart(false);
    instance.SetParticleSystem(system);
    EXPECT_TRUE(instance.IsEmissionOff());
    Run(1.0f);
    EXPECT_EQ(instance.GetParticleCount(), 0);
    instance.Start();
    Run(1.0f);
    EXPECT_GT(instance.GetParticleCount(), 50);
    instance.Pause();
    const u16 paused = instance.GetParticleCount();
    instance.Update(0.1f, nullptr);
    EXPECT_LE(instance.GetParticleCount(), paused) << "no emission while paused";
    instance.Stop();
    EXPECT_EQ(instance.GetParticleCount(), 0);
    EXPECT_FALSE(instance.Update(0.1f, nullptr));
    EXPECT_EQ(instance.GetParticleCount(), 0);
}

TEST_F(InstanceParticles, UpdaterStepsArePublishedAtTheNextUpdate) {
    system->SetSynchronousUpdate(false);
    GFXParticleSystemInstance::SetUpdaterRunning(true);
    instance.SetParticleSystem(system);
    instance.Update(1.0f / 60.0f, nullptr);
    EXPECT_EQ(instance.GetParticleCount(), 64);
    // The updater is late: the last particles stay and the time gathers.
    instance.Update(0.5f, nullptr);
    instance.Update(0.5f, nullptr);
    EXPECT_EQ(instance.GetParticleCount(), 64);
    EXPECT_TRUE(GFXParticleSystemInstance::RunUpdaterStep());
    EXPECT_EQ(instance.GetParticleCount(), 64) << "not published yet";
    instance.Update(0.0f, nullptr);
    // A step emits from the time gathered before it: the second one
    // brings about a second of emission at once.
    EXPECT_EQ(instance.GetParticleCount(), 64);
    EXPECT_TRUE(GFXParticleSystemInstance::RunUpdaterStep());
    instance.Update(0.0f, nullptr);
    EXPECT_GE(instance.GetParticleCount(), 64 + 60);

    // An attractor added and removed while a step is pending never acts
    // and keeps no reference.
    struct Attractor : GFXParticleAttractor {
        Attractor() : GFXParticleAttractor(0) {}
        void Release() override { DropReference(); }
    } attractor;
    attractor.strength = 1000.0f;
    attractor.worldPoints[0] = {100.0f, 0.0f, 0.0f};
    std::vector<Vector3> before;
    instance.AddAttractor(&attractor);
    instance.RemoveAttractor(&attractor);
    EXPECT_EQ(attractor.GetRefCount(), 1);
    EXPECT_TRUE(GFXParticleSystemInstance::RunUpdaterStep());
    instance.Update(0.0f, nullptr);
    for (u32 i = 0; i < instance.GetParticleCount(); ++i) {
        ASSERT_LT(instance.GetParticles()[i].velocity.Length(), 8.0f);
    }
}

TEST_F(InstanceParticles, BirthSpaceFollowsTheOwner) {
    Transform owner;
    owner.SetTranslation({10.0f, 0.0f, 0.0f}, Transform::kSpaceParent);
    owner.Update();
    instance.SetTransform(&owner);
    // World space: the reset fill and later births start at the owner.
    instance.SetParticleSystem(system);
    Run(0.5f);
    ASSERT_GT(instance.GetParticleCount(), 64);
    EXPECT_NEAR(instance.GetParticles()[0].position.x, 10.0f, 1.0f);
    EXPECT_GE(instance.GetParticleBox().max.x, 10.0f);
    // Local space: they stay around the local origin.
    system->SetLocalSpace(true);
    instance.Reset();
    EXPECT_NEAR(instance.GetParticles()[0].position.x, 0.0f, 0.01f);
}

TEST_F(InstanceParticles, TheOffsetPlacesAndTurnsTheEmitter) {
    // A line emitter along x, half a turn about z: births spread along x
    // around the offset, mirrored, in the owner's space.
    Transform owner;
    owner.SetTranslation({10.0f, 0.0f, 0.0f}, Transform::kSpaceParent);
    owner.Update();
    instance.SetTransform(&owner);
    system->SetEmitterShape(5);
    system->SetShapeParameter(1, 2.0f);
    system->SetSpeed(0.0f);
    system->SetGravity(0.0f);
    instance.SetOffsetPosition({0.0f, 0.0f, 3.0f});
    instance.SetOffsetRotation({0.0f, 0.0f, 1.0f, 0.0f});
    draws.value = 0.75f;
    instance.SetParticleSystem(system);
    instance.Update(1.0f / 60.0f, nullptr);
    ASSERT_GT(instance.GetParticleCount(), 0);
    const Vector3& p = instance.GetParticles()[0].position;
    EXPECT_NEAR(p.x, 9.0f, 1e-4f) << "rand(-2, 2) at 0.75, turned to -1";
    EXPECT_NEAR(p.y, 0.0f, 1e-4f);
    EXPECT_NEAR(p.z, 3.0f, 1e-4f);
}

}  // namespace
