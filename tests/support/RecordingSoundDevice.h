#pragma once

// A sound device that hands out channels 16, 17 ... and writes down every
// call that changes a channel as text ("play a volume 0.5 loop 0 start 0
// flag 1 at none rolloff 0 distance 1", "pause 16", "pitch 16 1" ...).
// Tests end sounds with Finish; a channel's progress reads channel / 100.

#include <map>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Sound/SNDDevice.h"
#include "support/KernelDoubles.h"

class RecordingSoundDevice : public SNDDevice {
public:
    struct Channel {
        bool playing = true;
        bool paused = false;
    };

    bool IsSuspended() const override { return suspended; }
    i32 PlaySound(SNDSound* sound, float volume, bool loop, float priority, float startFraction, u8 flag,
                  const Vector3* position, float rolloffFactor, float referenceDistance) override;
    void StopChannel(i32 channel) override;
    bool PauseChannel(i32 channel, bool pause) override;
    bool IsChannelPlaying(i32 channel) const override;
    bool IsChannelPaused(i32 channel) const override;
    float GetChannelPlaybackProgress(i32 channel) const override { return static_cast<float>(channel) * 0.01f; }
    void SetChannelPlaybackProgress(i32 channel, float fraction) override;
    void SetChannelVolume(i32 channel, float volume) override;
    void SetChannelPitch(i32 channel, float pitch) override;
    void SetChannelLooping(i32 channel, bool loop) override;
    void SetChannelPosition(i32 channel, const Vector3& p) override;
    void SetChannelRolloffFactor(i32 channel, float factor) override;
    void SetChannelReferenceDistance(i32 channel, float distance) override;

    void Finish(i32 channel) { channels[channel].playing = false; }
    // The calls since the last Take, then none.
    std::vector<std::string> Take();

    std::vector<std::string> calls;
    std::map<i32, Channel> channels;
    i32 next = 16;
    // PlaySound answers -1 (no free channel).
    bool refuse = false;
    bool suspended = false;
    mutable int queries = 0;
};

// Kernel doubles whose sound device is a RecordingSoundDevice; with
// makeNothing set it is the only service.
class RecordingSoundDeviceMaker : public kernel_doubles::Maker {
public:
    SNDDevice* MakeSoundDevice() override;
};

// The kernel's sound device as a RecordingSoundDevice.
RecordingSoundDevice* KernelRecordingSoundDevice();
