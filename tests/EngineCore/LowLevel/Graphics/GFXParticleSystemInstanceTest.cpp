/*
 * Checks how an emitter shares its work with the updater: when a step runs inside Update and when
 * it waits in the queue, which calls wait for a step in progress, who holds references and what a
 * saved chunk carries. The running state and the queue are static, so emitters share them and they
 * outlast a test. The tests play the updater by calling RunUpdaterStep themselves, on a second
 * thread where blocking is examined.
 */
#include "EngineCore/LowLevel/Graphics/GFXParticleSystemInstance.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleAttractor.h"
#include "EngineCore/LowLevel/Graphics/GFXParticleSystem.h"
#include "support/ByteHelpers.h"
#include "support/GraphicsDoubles.h"
#include "support/LogRecorder.h"
#include "support/MathExpect.h"
#include "support/MemoryFile.h"

using namespace graphics_doubles;

namespace {

// Holds the updater inside its step until let go; the flags live outside
// the emitter so that they outlast it.
struct StepFlags {
    std::atomic<bool> inside{false};
    std::atomic<bool> release{false};
    // Set just before the step returns; seeing it after a blocking call proves that the call
    // waited.
    std::atomic<bool> finished{false};
};

class SlowEmitter : public GFXParticleSystemInstance {
public:
    explicit SlowEmitter(StepFlags* flags) : mFlags(flags) {}

protected:
    bool Simulate(float dt) override {
        (void)dt;
        mFlags->inside.store(true);
        while (!mFlags->release.load()) {
            std::this_thread::yield();
        }
        mFlags->finished.store(true);
        return false;
    }

private:
    StepFlags* mFlags;
};

// Runs one updater step on a thread of its own, and lets it finish a
// little later from another.
class SlowStep {
public:
    // Returns only when the step is inside Simulate, so the caller's next call meets a busy
    // updater. An emitter using these flags must already be queued and be the next one taken, or
    // the wait never ends.
    explicit SlowStep(StepFlags& flags)
        : mUpdater([] { GFXParticleSystemInstance::RunUpdaterStep(); }) {
        while (!flags.inside.load()) {
            std::this_thread::yield();
        }
        // A second thread lets go because the caller is about to block in Reset or Destroy. The 20
        // ms give that call time to start waiting. The flags are captured by reference and have to
        // outlive this object.
        mLetGo = std::thread([&flags] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            flags.release.store(true);
        });
    }
    ~SlowStep() {
        // Destroying a std::thread that is still joinable ends the program, and both threads may
        // use the flags until they are joined.
        mLetGo.join();
        mUpdater.join();
    }

private:
    std::thread mUpdater;
    std::thread mLetGo;
};

class ParticleInstance : public ::testing::Test {
protected:
    void SetUp() override {
        system = MEM_NEW(kMemoryTagResources, GFXParticleSystem);
        system->SetName(String("fire"));
        system->SetUsesUpdaterThread(true);
    }
    // Emitters are locals of the test bodies and are gone by now, so a queue entry or a second
    // reference would be one they left behind. The running state is reset for the next test.
    void TearDown() override {
        GFXParticleSystemInstance::SetUpdaterRunning(false);
        EXPECT_FALSE(GFXParticleSystemInstance::RunUpdaterStep()) << "nothing left queued";
        EXPECT_EQ(system->GetRefCount(), 1);
        system->Release();
    }

    GFXParticleSystem* system = nullptr;
};

TEST_F(ParticleInstance, HandedToTheUpdaterWhenBothAllow) {
    LiveEmitter emitter;
    emitter.SetParticleSystem(system);
    emitter.SetLive(3, {{1, 1, 1}, {2, 2, 2}});

    // Without a running updater: simulated at once.
    EXPECT_TRUE(emitter.Update(0.1f, nullptr));
    EXPECT_EQ(emitter.steps, 1u);
    EXPECT_EQ(emitter.GetLiveParticleCount(), 3);

    // With one: queued once however many updates come, results a step late.
    GFXParticleSystemInstance::SetUpdaterRunning(true);
    emitter.SetLive(0, {});
    EXPECT_TRUE(emitter.Update(0.1f, nullptr)) << "the last known state";
    EXPECT_TRUE(emitter.Update(0.1f, nullptr));
    EXPECT_EQ(emitter.steps, 1u);
    EXPECT_TRUE(GFXParticleSystemInstance::RunUpdaterStep());
    EXPECT_FALSE(GFXParticleSystemInstance::RunUpdaterStep());
    EXPECT_EQ(emitter.steps, 2u);
    // Publishes the step's result and queues the emitter again; the next part relies on that
    // entry.
    EXPECT_FALSE(emitter.Update(0.1f, nullptr));
    EXPECT_EQ(emitter.GetLiveParticleCount(), 0);

    // A system that stays on the main thread, and a destroyed emitter that
    // was queued.
    system->SetUsesUpdaterThread(false);
    EXPECT_FALSE(emitter.Update(0.1f, nullptr));
    EXPECT_EQ(emitter.steps, 2u) << "still queued from before: not simulated twice";
    {
        LiveEmitter queued;
        system->SetUsesUpdaterThread(true);
        queued.SetParticleSystem(system);
        queued.Update(0.1f, nullptr);
    }
    EXPECT_TRUE(GFXParticleSystemInstance::RunUpdaterStep()) << "the first emitter";
    EXPECT_FALSE(GFXParticleSystemInstance::RunUpdaterStep()) << "the destroyed one left the queue";
}

TEST_F(ParticleInstance, ResetAndDestructionWaitForTheUpdater) {
    GFXParticleSystemInstance::SetUpdaterRunning(true);
    StepFlags resetFlags;
    SlowEmitter emitter(&resetFlags);
    emitter.SetParticleSystem(system);
    emitter.Update(0.1f, nullptr);
    {
        SlowStep step(resetFlags);
        emitter.Reset();
        EXPECT_TRUE(resetFlags.finished.load()) << "Reset returned only after the step";
    }

    StepFlags deleteFlags;
    auto* doomed = MEM_NEW(kMemoryTagParticles, SlowEmitter, &deleteFlags);
    doomed->SetParticleSystem(system);
    // The first emitter hasn't been updated since its reset, so this is the entry the next updater
    // step takes.
    doomed->Update(0.1f, nullptr);
    {
        SlowStep step(deleteFlags);
        GFXParticleSystemInstance::Destroy(doomed);
        EXPECT_TRUE(deleteFlags.finished.load()) << "destroyed only after the step";
    }
}

TEST_F(ParticleInstance, AttractorsAndSystems) {
    LiveEmitter emitter;
    emitter.SetParticleSystem(system);
    GFXParticleSystem* keeper = MEM_NEW(kMemoryTagResources, GFXParticleSystem);
    keeper->SetSystemFlags(GFXParticleSystem::kFlagAutoStart);
    emitter.SetLive(2, {});
    emitter.Update(0.1f, nullptr);
    EXPECT_EQ(emitter.GetLiveParticleCount(), 2);
    emitter.SetParticleSystem(keeper);
    emitter.SetLive(0, {});
    emitter.Update(0.1f, nullptr);
    EXPECT_EQ(emitter.steps, 2u);
    EXPECT_EQ(system->GetRefCount(), 1);
    EXPECT_EQ(keeper->GetRefCount(), 2);
    emitter.SetParticleSystem(system);
    keeper->Release();

    // World-space systems pull towards the first world point.
    struct Attractor : GFXParticleAttractor {
        Attractor() : GFXParticleAttractor(0) {}
        // The attractor lives on the stack, so the last release is only recorded and nothing is
        // freed.
        void Release() override {
            if (DropReference()) {
                released = true;
            }
        }
        bool released = false;
    } attractor;
    attractor.strength = 4.0f;
    emitter.AddAttractor(&attractor);
    EXPECT_EQ(attractor.GetRefCount(), 2);
    emitter.Update(0.5f, nullptr);
    // Strength 4 over 0.5 s gives 2.
    EXPECT_FLOAT_EQ(emitter.pulled, 2.0f);
    attractor.flags = 0;
    emitter.Update(0.5f, nullptr);
    EXPECT_FLOAT_EQ(emitter.pulled, 2.0f) << "disabled";
    emitter.RemoveAttractor(&attractor);
    // A second removal must change nothing; another drop would leave the count at 0 instead of 1.
    emitter.RemoveAttractor(&attractor);
    EXPECT_EQ(attractor.GetRefCount(), 1);
    attractor.Release();
    EXPECT_TRUE(attractor.released);
}

TEST_F(ParticleInstance, SavedChunk) {
    GFXParticleSystemInstance emitter;
    emitter.SetParticleSystem(system);
    emitter.SetOffsetPosition({1.0f, 2.0f, 3.0f});
    emitter.SetOffsetRotation({0.0f, 0.0f, 0.6f, 0.8f});
    File out;
    ASSERT_TRUE(OpenMemoryFile(out, ""));
    ASSERT_TRUE(emitter.Save(out));
    const std::string saved = MemoryFileBytes(out);
    // The chunk carries the system's name, not its contents, so loading depends on finding that
    // resource again. The offset position and rotation follow it.
    EXPECT_EQ(UpperHex(saved), "25000000" "01" "04000000" "66697265"
                               "0000803F" "00000040" "00004040" "00000000" "00000000" "9A99193F" "CDCC4C3F");

    // Without the resource: false, the placement read anyway.
    GFXParticleSystemInstance loaded;
    File in;
    ASSERT_TRUE(OpenMemoryFile(in, saved));
    EXPECT_FALSE(loaded.Load(in));
    // A failed lookup still consumes the whole chunk, so whatever follows it can be read.
    EXPECT_EQ(in.GetPosition(), saved.size());
    EXPECT_TRUE(Vector3Near(loaded.GetOffsetPosition(), {1.0f, 2.0f, 3.0f}, 0.0f));
    EXPECT_EQ(loaded.GetParticleSystem(), nullptr);

    // Malformed chunks: a name past the chunk, floats missing, a chunk
    // past the file. Each is refused with the position at a chunk end.
    LogRecorder log;
    // Lengths are given because the bytes hold zeros, where a plain C string would end: 4 + 1 + 4
    // + 4 = 13. The literals are split since a hex escape would take in the a of abcd or the f of
    // fire as further digits.
    const std::string cases[] = {
        std::string("\x09\x00\x00\x00\x01\xFF\x00\x00\x00" "abcd", 13),
        std::string("\x09\x00\x00\x00\x01\x04\x00\x00\x00" "fire", 13),
        std::string("\x40\x00\x00\x00\x01", 5),
    };
    for (const std::string& bytes : cases) {
        File bad;
        ASSERT_TRUE(OpenMemoryFile(bad, bytes));
        EXPECT_FALSE(loaded.Load(bad));
    }
    EXPECT_EQ(log.CountPrefix("Malformed effect instance chunk"), 3);
}

}  // namespace
