#pragma once

// SNDDeviceOpenAL: the sound device on OpenAL Soft. Channels are OpenAL
// sources, at most 32; sounds play on channels 16 and above, the next free
// one taken in rotation (free: stopped or not started, and not looping).
// Channels 0 to 15 are kept for streams.
//
// Init opens the default output; when that fails (no sound card, no driver
// chosen) it logs one warning and the device stays uninitialised: every
// operation then does nothing and the game runs silent. InitLoopback opens
// OpenAL Soft's loopback output instead, mixed on demand by RenderSamples.
//
// Sections: [STATE] [BUFFERS] [CHANNELS] [LOOPBACK]

#include "EngineCore/LowLevel/Sound/SNDDevice.h"

class SNDDeviceOpenAL : public SNDDevice {
public:
    static constexpr u32 kMaxChannels = 32;
    static constexpr u32 kFirstSoundChannel = 16;
    static constexpr u32 kTypeOpenAL = 1;

    SNDDeviceOpenAL() = default;
    ~SNDDeviceOpenAL() override;
    SNDDeviceOpenAL(const SNDDeviceOpenAL&) = delete;
    SNDDeviceOpenAL& operator=(const SNDDeviceOpenAL&) = delete;

    // [STATE]
    bool Init() override;
    bool IsInitialized() const override { return mInitialized; }
    bool SetType(u32 type) override;
    void Shutdown() override;
    // Clamped to [0, 1] and applied as the listener gain.
    void SetMasterVolume(float volume) override;
    float GetMasterVolume() const { return mMasterVolume; }
    void SetSoundVolume(float volume) override;
    void SetMusicVolume(float volume) override;
    float GetSoundVolume() const { return mSoundVolume; }
    void SetMuted(bool on) override;
    void SetSuspended(bool on) override;
    bool IsSuspended() const override { return mSuspended; }
    // Two music channels once open; music streaming is not built yet, so
    // PlayMusic still answers -1.
    SNDCapabilities GetCapabilities() const override {
        SNDCapabilities caps;
        caps.musicChannelCount = mInitialized ? 2 : 0;
        return caps;
    }
    void SetListener(const float* position, const float* forward, const float* up) override;
    void StopAll() override;
    // Made on first use, with OpenAL's capture.
    SNDCapture* GetCapture() override;
    void SetPositionalEnabled(bool on) override { mPositional = on; }
    bool IsPositionalEnabled() const { return mPositional; }
    u32 GetChannelCount() const { return mSourceCount; }

    // [BUFFERS]
    bool CreateSoundBuffer(u32* handle, const u8* bytes, u32 size, bool raw, u32 channels, u32 rate) override;
    void DeleteSoundBuffer(u32 handle) override;
    float GetSoundBufferDuration(u32 handle) const override;

    // [CHANNELS]
    i32 PlaySound(SNDSound* sound, float volume, bool loop, float priority, float startFraction, u8 flag,
                  const Vector3* position, float rolloffFactor, float referenceDistance) override;
    void StopChannel(i32 channel) override;
    void StopAllChannels() override;
    bool PauseChannel(i32 channel, bool pause) override;
    bool IsChannelPlaying(i32 channel) const override;
    bool IsChannelPaused(i32 channel) const override;
    float GetChannelPlaybackProgress(i32 channel) const override;
    void SetChannelPlaybackProgress(i32 channel, float fraction) override;
    void SetChannelVolume(i32 channel, float volume) override;
    void SetChannelPitch(i32 channel, float pitch) override;
    void SetChannelLooping(i32 channel, bool loop) override;
    void SetChannelPosition(i32 channel, const Vector3& position) override;
    void SetChannelRolloffFactor(i32 channel, float factor) override;
    void SetChannelReferenceDistance(i32 channel, float distance) override;

    // [LOOPBACK]
    // Opens the loopback output: mono 16-bit at rate. False (logged) when
    // the library lacks it.
    bool InitLoopback(u32 rate);
    // Mixes frames of the loopback output into out.
    bool RenderSamples(i16* out, u32 frames);

private:
    // Sources, listener and freealut once a context is current.
    bool StartContext();
    // The channel's source when the device is usable and the channel valid.
    bool Source(i32 channel, u32* source) const;
    bool IsFree(u32 source) const;

    void* mDevice = nullptr;   // ALCdevice
    void* mContext = nullptr;  // ALCcontext
    void (*mRender)() = nullptr;  // alcRenderSamplesSOFT of a loopback device
    u32 mSources[kMaxChannels] = {};
    u32 mSourceCount = 0;
    u32 mNextSoundChannel = kFirstSoundChannel;
    u32 mType = kTypeOpenAL;
    float mMasterVolume = 0.5f;
    float mSoundVolume = 1.0f;
    float mMusicVolume = 1.0f;
    bool mInitialized = false;
    bool mSuspended = false;
    bool mPositional = true;
    bool mAlut = false;
    SNDCapture* mCapture = nullptr;
};
