#pragma once

// SNDDeviceOpenAL: the sound device on OpenAL Soft. Channels are OpenAL
// sources, at most 32; sounds play on channels 16 and above, the next free
// one taken in rotation (free: stopped or not started, and not looping).
// Channels 0 to 15 are kept for streams: 16 streaming slots of 64 queued
// buffers, slot i playing on channel i. A slot streams an Ogg Vorbis
// music from memory or takes the PCM of a hand-over block; Update refills
// at most two buffers per slot and restarts a stream that ran dry.
//
// The type chooses the back-end: 1 OpenAL; 2 and 13 open with no
// back-end (13 accepts buffers and streams without making any); the other
// codes never open.
//
// Init opens the default output; when that fails (no sound card, no driver
// chosen) it logs one warning and the device stays uninitialised: every
// operation then does nothing and the game runs silent. InitLoopback opens
// OpenAL Soft's loopback output instead, mixed on demand by RenderSamples.
//
// Sections: [STATE] [BUFFERS] [STREAMS] [CHANNELS] [LOOPBACK]

#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Threads/Mutex.h"
#include "EngineCore/LowLevel/Sound/SNDDevice.h"

class MOVMovie;
struct SNDPCMBlock;
struct SNDStreamSlot;

class SNDDeviceOpenAL : public SNDDevice {
public:
    static constexpr u32 kMaxChannels = 32;
    static constexpr u32 kFirstSoundChannel = 16;
    static constexpr u32 kTypeOpenAL = 1;
    static constexpr u32 kTypePlaceholder = 2;
    static constexpr u32 kTypeSilent = 13;
    static constexpr u32 kSlotCount = 16;
    static constexpr u32 kSlotBuffers = 64;
    static constexpr u32 kStreamBufferBytes = 16384;
    // Streams and sounds decoding to this many bytes or more are refused.
    static constexpr u32 kMaxDecodedBytes = 64u << 20;

    SNDDeviceOpenAL();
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
    u32 GetType() const { return mType; }
    SNDCapabilities GetCapabilities() const override { return mCaps; }
    // Under the device mutex: listener, refills, then the capture pump.
    void Update(const float* position, const float* forward, const float* up) override;
    void StopAll() override;
    // Made on first use, with OpenAL's capture.
    SNDCapture* GetCapture() override;
    void SetPositionalEnabled(bool on) override { mPositional = on; }
    bool IsPositionalEnabled() const { return mPositional; }
    u32 GetChannelCount() const { return mSourceCount; }

    // [BUFFERS]
    bool CreateSoundBuffer(u32* handle, const u8* bytes, u32 size, bool raw, u32 channels, u32 rate) override;
    // While suspended the delete waits for the resume (or the shutdown,
    // whichever comes first).
    void DeleteSoundBuffer(u32 handle) override;
    float GetSoundBufferDuration(u32 handle) const override;
    // The warning logged for a failed buffer: "SND Driver Error : " and
    // the text of an ALUT or AL code, or the code as a number.
    static void FormatDriverError(i32 code, char* out, u32 capacity);

    // [STREAMS]
    bool CreateMusicStream(i32* handle, const u8* bytes, u32 size) override;
    void ReleaseMusicStream(i32 handle) override;
    float GetMusicStreamDuration(i32 handle) const override;
    float GetMusicStreamTime(i32 handle) const override;
    // Loops without end at pitch 1 on channel handle - 1.
    i32 PlayMusic(SNDMusic* music, float volume, float startPosition) override;
    void SetMusicChannelVolume(i32 channel, float volume) override;
    // A stream channel fed by the block: its pending bytes at its rate and
    // channel count (more than 2 channels are not played).
    bool OpenStreamChannel(SNDPCMBlock* block) override;
    void CloseStreamChannel(SNDPCMBlock* block) override;
    // A stream channel playing the movie's decoded sound; false for a movie
    // without a Vorbis stream.
    bool AddMovie(MOVMovie* movie);
    void RemoveMovie(MOVMovie* movie);
    // Seconds of the movie's sound queued on its channel (16384-byte
    // buffers); 0 without a channel.
    float GetMovieAudioBufferedTime(MOVMovie* movie) const;

    // [CHANNELS]
    i32 PlaySound(SNDSound* sound, float volume, bool loop, float priority, float startFraction, u8 flag,
                  const Vector3* position, float rolloffFactor, float referenceDistance) override;
    void StopChannel(i32 channel) override;
    void StopAllChannels() override;
    bool PauseChannel(i32 channel, bool pause) override;
    bool IsChannelPlaying(i32 channel) const override;
    bool IsChannelPaused(i32 channel) const override;
    void PauseAllChannels(bool pause);
    // The gain as it is, on every channel.
    void SetAllChannelsGain(float gain);
    // Kept only; nothing reads it.
    void SetMusicParameter(float value);
    float GetMusicParameter() const { return 0.0f; }
    float GetChannelPlaybackProgress(i32 channel) const override;
    void SetChannelPlaybackProgress(i32 channel, float fraction) override;
    void SetChannelVolume(i32 channel, float volume) override;
    void SetChannelPitch(i32 channel, float pitch) override;
    void SetChannelLooping(i32 channel, bool loop) override;
    void SetChannelPosition(i32 channel, const Vector3& position) override;
    void SetChannelRolloffFactor(i32 channel, float factor) override;
    void SetChannelReferenceDistance(i32 channel, float distance) override;

    // [LOOPBACK]
    // Opens the loopback output: 16-bit at rate, mono (1) or stereo (2).
    // False (logged) when the library lacks it.
    bool InitLoopback(u32 rate, u32 channels = 1);
    // Mixes frames of the loopback output into out (channels interleaved).
    bool RenderSamples(i16* out, u32 frames);
    u32 GetLoopbackChannels() const { return mLoopbackChannels; }

private:
    // Sources, listener and freealut once a context is current.
    bool StartContext();
    // The channel's source when the device is usable and the channel valid.
    bool Source(i32 channel, u32* source) const;
    bool IsFree(u32 source) const;
    // OpenAL is open and the device not suspended.
    bool Live() const { return mInitialized && !mSuspended && mType == kTypeOpenAL; }
    // Stops the channels playing the buffer and deletes it. Live only.
    void DeleteBufferNow(u32 handle);
    // Runs the deletes queued while suspended, then forgets them.
    void DeleteQueuedBuffers();
    // Opens a type with no back-end.
    bool InitWithoutBackend();
    // The first empty slot index, or -1.
    i32 FreeSlot() const;
    // A slot with a source of its own for a block or a movie.
    bool OpenFedSlot(SNDPCMBlock* block, MOVMovie* movie);
    // Frees the slot at index, stopping its channel. Under the mutex.
    void FreeSlotAt(u32 index);
    // Fills one buffer of the slot; false when there is nothing to give.
    bool Fill(SNDStreamSlot& slot, u32 buffer);
    void FreeAllSlots();

    void* mDevice = nullptr;            // ALCdevice
    void* mContext = nullptr;           // ALCcontext
    void (*mRender)() = nullptr;        // alcRenderSamplesSOFT of a loopback device
    void (*mPauseDevice)() = nullptr;   // alcDevicePauseSOFT, when offered
    void (*mResumeDevice)() = nullptr;  // alcDeviceResumeSOFT
    u32 mLoopbackChannels = 0;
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
    SNDCapabilities mCaps;
    // Buffers freed while suspended, deleted on resume; they belong to
    // this open device only.
    Array<u32, kMemoryTagSounds> mQueuedDeletes;
    SNDStreamSlot* mSlots[kSlotCount] = {};
    SNDStreamSlot* mChannelSlot[kMaxChannels] = {};
    float mLastMusicParameter = 0.0f;
    // Held by Update and by everything that adds or removes slots.
    Mutex mDeviceMutex;
};
