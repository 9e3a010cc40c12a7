// The sound device's main-thread work beside its other threads: Ogg sounds
// decoding on their worker threads while sounds play, update and are
// released, and a producer thread opening, feeding and closing stream
// channels while Update walks the slots. Run under ThreadSanitizer (label
// "tsan").

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Threads/LockGuard.h"
#include "EngineCore/LowLevel/Sound/SNDDeviceOpenAL.h"
#include "EngineCore/LowLevel/Sound/SNDPCMBlock.h"
#include "EngineCore/LowLevel/Sound/SNDSound.h"
#include "support/KernelDoubles.h"
#include "support/MemoryFile.h"
#include "support/OggFixtures.h"

namespace {

constexpr u32 kRate = 22050;
constexpr u32 kFrame = kRate / 60;

class OpenALMaker : public kernel_doubles::Maker {
public:
    SNDDevice* MakeSoundDevice() override { return MEM_NEW(kMemoryTagSounds, SNDDeviceOpenAL); }
};

// Starts a kernel with a real OpenAL device on loopback for each test. Sound is rendered only when
// Frame asks for it, so the tests set the pace and need no audio hardware.
class SoundDeviceStress : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Kernel::GetInstance()->Init(1));
        mDevice = static_cast<SNDDeviceOpenAL*>(Kernel::GetInstance()->GetSoundDevice());
        ASSERT_TRUE(mDevice->InitLoopback(kRate));
    }
    void TearDown() override { Kernel::GetInstance()->Shutdown(); }
    // One main-thread frame: the device updates first, then 367 samples are rendered into mOut,
    // which is sized for exactly that many.
    void Frame() {
        const float position[3] = {0.0f, 0.0f, 0.0f};
        const float forward[3] = {0.0f, 0.0f, -1.0f};
        const float up[3] = {0.0f, 1.0f, 0.0f};
        mDevice->Update(position, forward, up);
        mDevice->RenderSamples(mOut.data(), kFrame);
    }

    // Declared before mInstalled, which takes its address: members are built in this order and
    // destroyed in reverse, so the maker outlives its installation. Both exist before SetUp
    // initializes the kernel.
    OpenALMaker mMaker;
    kernel_doubles::ScopedServiceMaker mInstalled{&mMaker};
    SNDDeviceOpenAL* mDevice = nullptr;
    std::vector<i16> mOut = std::vector<i16>(kFrame);
};

TEST_F(SoundDeviceStress, OggSoundsDecodeWhileTheMainThreadPlays) {
    const std::vector<uint8_t> ogg = OggFixtures::MakeOggTone(kRate, 2, kRate * 2, 500.0f);
    // Made once and kept outside the loop, so the same bytes serve all 16 loads and outlive each
    // sound.
    const std::string bytes(ogg.begin(), ogg.end());
    for (int round = 0; round < 8; ++round) {
        SNDSound* sounds[2] = {};
        for (SNDSound*& sound : sounds) {
            sound = static_cast<SNDSound*>(SNDSound::Create());
            sound->SetName(String("stress"));
            MemoryOpenScope scope(bytes);
            ASSERT_TRUE(sound->Load());
        }
        for (int frame = 0; frame < 10; ++frame) {
            Frame();
            // Playing starts right after Load, when a sound may still be decoding. The two sounds
            // take turns, and a negative result means that there is no channel to stop.
            const i32 channel = mDevice->PlaySound(sounds[frame % 2], 0.5f, false, 0.0f, 0.0f, 1, nullptr, 0.0f, 1.0f);
            if (channel >= 0 && frame % 3 == 0) {
                mDevice->StopChannel(channel);
            }
        }
        // One released while it may still decode: the destructor waits.
        for (SNDSound* sound : sounds) {
            sound->Release();
        }
        // The factory's own drive, past the kernel double's stand-in.
        while (Kernel::GetInstance()->GetResourceFactory()->ResourceFactory::ProcessPendingResources()) {
        }
    }
}

// The producer opens, fills and closes three channels over and over while the main thread runs
// 1500 frames, so Update meets slots in every stage of that cycle.
TEST_F(SoundDeviceStress, StreamChannelsOpenAndCloseWhileUpdateRuns) {
    std::atomic<bool> stop{false};
    std::atomic<u32> opened{0};
    std::thread producer([&] {
        // The blocks live on the producer's stack while the device holds pointers to them. Each
        // pass closes all three before stop is looked at again, so no channel is left open on them
        // when the thread ends.
        SNDPCMBlock blocks[3];
        while (!stop.load()) {
            for (SNDPCMBlock& block : blocks) {
                if (mDevice->OpenStreamChannel(&block)) {
                    opened.fetch_add(1);
                }
                // Taken after OpenStreamChannel has returned and released at the end of each
                // iteration, so the producer holds no block's mutex while it sleeps or closes
                // channels.
                LockGuard guard(block.mutex);
                if (block.data.SetCapacity(kFrame * 2)) {
                    block.data.SetSize(kFrame * 2);
                    // 734 bytes are marked as pending, one frame of 367 mono samples of 16 bits.
                    // If the capacity cannot be had, the block keeps its former state.
                    block.pending = kFrame * 2;
                    block.rate = kRate;
                    block.channels = 1;
                }
            }
            // Leaves the channels open for a short while, so that Update has a chance to find them
            // filled.
            usleep(200);
            for (SNDPCMBlock& block : blocks) {
                mDevice->CloseStreamChannel(&block);
            }
        }
    });
    for (int frame = 0; frame < 1500; ++frame) {
        Frame();
    }
    stop.store(true);
    // The producer uses mDevice, so it has to end before TearDown shuts the kernel down.
    producer.join();
    EXPECT_GT(opened.load(), 0u);
}

}  // namespace
