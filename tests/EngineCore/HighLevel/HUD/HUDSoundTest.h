/*
 * Lets HUD sound tests run without audio output. The kernel gets its sound device from the
 * installed ChannelMaker, and SoundFixture keeps a pointer to that device so that tests can read
 * the journal and change channels by hand. Nothing here moves with time: a sound ends, a play is
 * refused or the device is suspended only when a test sets the field. The maker has to be
 * installed before Init and the tree emptied before Shutdown.
 */
#pragma once

// A sound device that keeps its channels in memory and journals the calls
// a HUD tree makes, and a kernel started on it.

#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Sound/SoundBank.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"
#include "EngineCore/LowLevel/Sound/SNDSound.h"
#include "HUDTestSupport.h"

namespace hud_test {

class ChannelDevice : public SNDDevice {
public:
    struct Channel {
        bool playing = true;
        bool paused = false;
        bool loop = false;
        float volume = 0.0f;
    };

    // The call is recorded before the refusal check, so a refused play is journaled too. It
    // returns -1, opens no channel and uses up no id.
    i32 PlaySound(SNDSound* sound, float volume, bool loop, float priority, float startFraction, u8 flag,
                  const Vector3* position, float rolloffFactor, float referenceDistance) override {
        calls.push_back("play");
        lastPlay = {sound, volume, loop, priority, startFraction, flag, position, rolloffFactor, referenceDistance};
        if (refuse) {
            return -1;
        }
        const i32 id = nextChannel++;
        channels[id] = Channel{true, false, loop, volume};
        return id;
    }
    void StopChannel(i32 channel) override {
        calls.push_back("stop " + std::to_string(channel));
        channels.erase(channel);
    }
    // Pausing leaves the playing field alone, so a paused channel still counts as playing.
    bool PauseChannel(i32 channel, bool pause) override {
        calls.push_back((pause ? "pause " : "resume ") + std::to_string(channel));
        channels[channel].paused = pause;
        return true;
    }
    // Looks up with find, so asking about a stopped or unknown channel answers false and adds no
    // entry.
    bool IsChannelPlaying(i32 channel) const override {
        auto it = channels.find(channel);
        return it != channels.end() && it->second.playing;
    }
    bool IsChannelPaused(i32 channel) const override {
        auto it = channels.find(channel);
        return it != channels.end() && it->second.paused;
    }
    float GetChannelPlaybackProgress(i32 channel) const override { return IsChannelPlaying(channel) ? 0.25f : 0.0f; }
    void SetChannelVolume(i32 channel, float volume) override {
        calls.push_back("volume " + std::to_string(channel));
        channels[channel].volume = volume;
    }
    void SetChannelLooping(i32 channel, bool loop) override {
        calls.push_back("loop " + std::to_string(channel));
        channels[channel].loop = loop;
    }
    bool IsSuspended() const override { return suspended; }

    // The fields stand in the parameter order of PlaySound, because the brace list there fills
    // them by position.
    struct Play {
        SNDSound* sound = nullptr;
        float volume = 0.0f;
        bool loop = false;
        float priority = 0.0f;
        float startFraction = 0.0f;
        u8 flag = 0;
        const Vector3* position = nullptr;
        float rolloffFactor = 0.0f;
        float referenceDistance = 0.0f;
    } lastPlay;
    std::map<i32, Channel> channels;
    std::vector<std::string> calls;
    // Ids are not reused, and they start well above the sound indexes 0 and 2, so an index passed
    // in place of a channel shows up in the journal.
    i32 nextChannel = 16;
    bool refuse = false;
    bool suspended = false;
};

class ChannelMaker : public kernel_doubles::Maker {
public:
    SNDDevice* MakeSoundDevice() override { return MEM_NEW(kMemoryTagSounds, ChannelDevice); }
};

// The kernel on the channel device, and a bank holding sounds at 0 and 2
// (next index 3).
class SoundFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Kernel::GetInstance()->Init(1));
        mDevice = static_cast<ChannelDevice*>(Kernel::GetInstance()->GetSoundDevice());
        mBank = static_cast<SoundBank*>(SoundBank::Create());
        for (u32 index : {0u, 2u}) {
            SNDSound* sound = static_cast<SNDSound*>(SNDSound::Create());
            mBank->SetSound(index, sound);
            // Drops the creating reference; the bank keeps the sound from here on.
            sound->Release();
        }
    }
    void TearDown() override {
        // The tree goes first, while the bank and the device it works with still exist.
        mTree.Reset();
        mBank->Release();
        // The kernel is a single shared object, so a stop request left set could reach the next
        // test.
        Kernel::GetInstance()->CancelStopRequest();
        Kernel::GetInstance()->Shutdown();
    }

    // Declared before mInstalled, which holds its address: members are destroyed in reverse order,
    // so the maker outlives the installation.
    ChannelMaker mMaker;
    kernel_doubles::ScopedServiceMaker mInstalled{&mMaker};
    ChannelDevice* mDevice = nullptr;
    SoundBank* mBank = nullptr;
    // Built before SetUp starts the kernel and destroyed after TearDown has shut it down, hence
    // the Reset in TearDown.
    HUDTree mTree;
};

}  // namespace hud_test
