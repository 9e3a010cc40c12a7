/*
 * Lets a test play sound through the kernel's device and get the mix back as samples to examine.
 * The installed maker has the kernel build an OpenAL device, and a test must call Open() before it
 * updates or renders, since both go through mDevice. Frames() joins its rendered pieces into one
 * signal. Music from LoadMusic() belongs to the fixture, which releases it before the kernel shuts
 * down.
 */
#pragma once

// The kernel's sound device on OpenAL Soft's loopback output, driven the
// way a game drives it: Update, then render one 1/60 s frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Sound/SNDDeviceOpenAL.h"
#include "EngineCore/LowLevel/Sound/SNDMusic.h"
#include "support/AudioProbe.h"
#include "support/KernelDoubles.h"
#include "support/MemoryFile.h"

class OpenALLoopbackMaker : public kernel_doubles::Maker {
public:
    SNDDevice* MakeSoundDevice() override { return MEM_NEW(kMemoryTagSounds, SNDDeviceOpenAL); }
};

class LoopbackTest : public ::testing::Test {
protected:
    static constexpr u32 kRate = 44100;
    // 44100 / 60 is exactly 735, so sixty frames make one second without rounding.
    static constexpr u32 kFrame = kRate / 60;

    void SetUp() override { ASSERT_TRUE(Kernel::GetInstance()->Init(1)); }
    void TearDown() override {
        for (SNDMusic* music : mMusics) {
            music->Release();
        }
        Kernel::GetInstance()->Shutdown();
    }
    // Opens the loopback output; the device is then mDevice.
    void Open(u32 channels) {
        // The unchecked cast holds because OpenALLoopbackMaker builds this very type.
        mDevice = static_cast<SNDDeviceOpenAL*>(Kernel::GetInstance()->GetSoundDevice());
        ASSERT_TRUE(mDevice->InitLoopback(kRate, channels));
        mDevice->SetMasterVolume(1.0f);
    }
    audio_probe::Signal Render(u32 frames) {
        audio_probe::Signal signal;
        signal.channels = mDevice->GetLoopbackChannels();
        signal.rate = kRate;
        // One sample for each channel in each frame: 735 stereo frames need 1470 values.
        signal.samples.resize(static_cast<size_t>(frames) * signal.channels);
        EXPECT_TRUE(mDevice->RenderSamples(signal.samples.data(), frames));
        return signal;
    }
    // count frames of "Update, render 1/60 s".
    audio_probe::Signal Frames(int count) {
        audio_probe::Signal all;
        all.channels = mDevice->GetLoopbackChannels();
        all.rate = kRate;
        for (int i = 0; i < count; ++i) {
            Update();
            const audio_probe::Signal one = Render(kFrame);
            all.samples.insert(all.samples.end(), one.samples.begin(), one.samples.end());
        }
        return all;
    }
    void Update() {
        // The listener sits at the origin and looks along negative z with y up, which is OpenAL's
        // default orientation.
        const float position[3] = {0.0f, 0.0f, 0.0f};
        const float forward[3] = {0.0f, 0.0f, -1.0f};
        const float up[3] = {0.0f, 1.0f, 0.0f};
        mDevice->Update(position, forward, up);
    }
    // A music resource loaded from the bytes; null when its load fails.
    SNDMusic* LoadMusic(const std::vector<uint8_t>& bytes, const char* name = "music") {
        SNDMusic* music = static_cast<SNDMusic*>(SNDMusic::Create());
        music->SetName(String(name));
        MemoryOpenScope scope(std::string(bytes.begin(), bytes.end()));
        if (!music->Load()) {
            // A music that failed to load is released here and never listed, so TearDown() can't
            // release it twice.
            music->Release();
            return nullptr;
        }
        mMusics.push_back(music);
        return music;
    }

    OpenALLoopbackMaker mMaker;
    kernel_doubles::ScopedServiceMaker mInstalled{&mMaker};
    SNDDeviceOpenAL* mDevice = nullptr;
    std::vector<SNDMusic*> mMusics;
};
