#pragma once

// A ready sound device that records its music-channel calls as text
// ("play a 0 0.25 -> 0", "stop 0", "volume 1 0.5", "pause 0 1") and keeps
// each channel's last volume. Channels count up from 0; playbackProgress
// answers GetChannelPlaybackProgress.

#include <map>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Sound/SNDDevice.h"
#include "EngineCore/Startup/KernelServiceMaker.h"

class MusicDevice : public SNDDevice {
public:
    bool Init() override { return true; }
    bool IsInitialized() const override { return true; }
    SNDCapabilities GetCapabilities() const override;
    // Handles 1, 2, ... whatever the bytes.
    bool CreateMusicStream(i32* handle, const u8* bytes, u32 size) override;
    i32 PlayMusic(SNDMusic* music, float volume, float startPosition) override;
    void SetMusicChannelVolume(i32 channel, float volume) override;
    void StopChannel(i32 channel) override;
    bool PauseChannel(i32 channel, bool pause) override;
    float GetChannelPlaybackProgress(i32 channel) const override;

    // The calls since the last Take, then none.
    std::vector<std::string> Take();

    i32 musicChannels = 2;
    bool refuse = false;  // PlayMusic answers -1
    i32 nextChannel = 0;
    i32 nextStream = 1;
    std::map<i32, float> volumes;
    std::map<i32, float> playbackProgress;
    std::vector<std::string> calls;
};

// Kernel service maker whose sound device is a MusicDevice.
class MusicDeviceMaker : public KernelServiceMaker {
public:
    SNDDevice* MakeSoundDevice() override;
};

// The kernel's sound device as a MusicDevice.
MusicDevice* KernelMusicDevice();
