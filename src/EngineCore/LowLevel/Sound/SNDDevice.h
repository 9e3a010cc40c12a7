#pragma once

// SNDDevice: the sound device as the kernel starts and stops it, the
// back-end choice the client may make before it starts, and the volumes
// the client applies from its options. The base is silent: every channel
// operation does nothing and answers false, 0 or -1. SNDDeviceOpenAL is
// the working back-end.
//
// Channels are numbers handed out by PlaySound; -1 means none.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"

class Buffer;
class SNDAudioBackend;
class SNDCapture;
class SNDConverterThread;
class SNDMusic;
class SNDSound;
class SNDStream;
struct SNDPCMBlock;

// What a back-end offers; all 0 until one opens.
struct SNDCapabilities {
    // Music tracks that can play at once.
    i32 musicChannelCount = 0;
    u8 captureSupported = 0;
    u8 canSuspend = 0;
    // Set: a music resource hands its file bytes to CreateMusicStream;
    // not set: its name.
    u8 streamsMusic = 0;
    // Set: Ogg Vorbis files make sound buffers as they are; not set: the
    // sound resource decodes them to PCM first.
    u8 decodesOggSounds = 0;
    u8 efxSupported = 0;
    u8 eax20Supported = 0;
    u8 eax30Supported = 0;
    u8 eax40Supported = 0;
    u8 eax50Supported = 0;
    u8 asaSupported = 0;
};

class SNDDevice {
public:
    SNDDevice() = default;
    // Stops the converter thread first.
    virtual ~SNDDevice();
    SNDDevice(const SNDDevice&) = delete;
    SNDDevice& operator=(const SNDDevice&) = delete;
    // Opens the back-end of its type.
    virtual bool Init() { return false; }
    virtual bool IsInitialized() const { return false; }
    // The back-end Init opens (0: none); refused once initialised.
    virtual bool SetType(u32 type) {
        (void)type;
        return !IsInitialized();
    }
    // Volumes in [0, 1].
    virtual void SetMasterVolume(float volume) { (void)volume; }
    virtual void SetSoundVolume(float volume) { (void)volume; }
    virtual void SetMusicVolume(float volume) { (void)volume; }
    virtual void Shutdown() {}

    // What a game asks of the sound device; a silent device ignores it.
    // Muted: listener gain 0; suspended: the audio context is paused.
    virtual void SetMuted(bool on) { (void)on; }
    virtual void SetSuspended(bool on) { (void)on; }
    // Once a frame: the listener (position, forward and up, three floats
    // each), the streams' refills, then the capture pump. The base only
    // pumps the capture.
    virtual void Update(const float* position, const float* forward, const float* up);
    // Stops recording, every channel and the capture.
    virtual void StopAll() {}
    virtual void SetPositionalEnabled(bool on) { (void)on; }
    // The handle given to native plug-ins; 0 here.
    virtual u32 GetNativeHandle() const { return 0; }

    // ---- named audio back-ends of native plug-ins (at most 8)
    static constexpr u32 kAudioBackendSlots = 8;
    // Takes the first empty entry and selects it when none is; false (one
    // warning) when all are taken.
    bool RegisterAudioBackend(SNDAudioBackend* backend);
    // Closes the current one and opens the first entry of that name that
    // opens; null or "" only closes. False when none opened.
    bool SelectAudioBackend(const char* name);
    // Deselects, then clears every entry.
    void UnregisterAudioBackends();
    // Deselects the back-end when current and clears its entries.
    void UnregisterAudioBackendOf(SNDAudioBackend* backend);
    u32 GetAudioBackendCount() const;
    // "" for an empty entry or an index past the last.
    const char* GetAudioBackendName(u32 index) const;
    SNDAudioBackend* GetCurrentAudioBackend() const { return mCurrentBackend; }

    virtual bool IsSuspended() const { return false; }

    // ---- Ogg Vorbis in memory, for back-ends that take only PCM
    // Channels and rate of the first stream, length in seconds and the
    // decoded size in bytes; false (nothing left open) when the bytes are
    // no Ogg Vorbis file.
    static bool GetOggInfo(const u8* bytes, u32 size, u32* channels, u32* rate, float* duration, u32* decodedBytes);
    // Decodes the whole file into output as 16-bit PCM, 32768 bytes at a
    // time; a chunk that does not fit within capacity is dropped and sets
    // overflow. False on overflow or when the bytes are no Ogg Vorbis file.
    static bool DecodeOggToPCM(const u8* bytes, u32 size, u32 capacity, u8* output, u32* length, bool* overflow);
    virtual SNDCapabilities GetCapabilities() const { return {}; }

    // ---- sound buffers
    // From a sound file image, or with raw from 16-bit PCM of channels at
    // rate; handle 0 and false on failure.
    virtual bool CreateSoundBuffer(u32* handle, const u8* bytes, u32 size, bool raw, u32 channels, u32 rate) {
        (void)bytes;
        (void)size;
        (void)raw;
        (void)channels;
        (void)rate;
        *handle = 0;
        return false;
    }
    // Stops the channels playing it first.
    virtual void DeleteSoundBuffer(u32 handle) { (void)handle; }
    virtual float GetSoundBufferDuration(u32 handle) const {
        (void)handle;
        return 0.0f;
    }

    // ---- music streams
    // An Ogg Vorbis stream over bytes the caller keeps alive until the
    // release; handles start at 1. False when refused.
    virtual bool CreateMusicStream(i32* handle, const u8* bytes, u32 size) {
        (void)handle;
        (void)bytes;
        (void)size;
        return false;
    }
    // Stops its channel and frees the stream.
    virtual void ReleaseMusicStream(i32 handle) { (void)handle; }
    // Seconds: total length, and the decoding position.
    virtual float GetMusicStreamDuration(i32 handle) const {
        (void)handle;
        return 0.0f;
    }
    virtual float GetMusicStreamTime(i32 handle) const {
        (void)handle;
        return 0.0f;
    }

    // ---- channels
    // Gain = volume x sound volume (0 for a negative or NaN volume);
    // position null plays at the origin; a rolloff factor at most 1e-6
    // plays relative to the listener. A sound still loading is waited for
    // at most 2 s, then not played (-1, one warning). Priority and flag are
    // not used. The channel, or -1.
    virtual i32 PlaySound(SNDSound* sound, float volume, bool loop, float priority, float startFraction, u8 flag,
                          const Vector3* position, float rolloffFactor, float referenceDistance) {
        (void)sound;
        (void)volume;
        (void)loop;
        (void)priority;
        (void)startFraction;
        (void)flag;
        (void)position;
        (void)rolloffFactor;
        (void)referenceDistance;
        return -1;
    }
    // Streams a music on a music channel at volume x music volume; a start
    // position above 1e-6 seeks to that fraction of its length. The
    // channel, or -1.
    virtual i32 PlayMusic(SNDMusic* music, float volume, float startPosition) {
        (void)music;
        (void)volume;
        (void)startPosition;
        return -1;
    }
    // Gain of a music channel: volume x music volume.
    virtual void SetMusicChannelVolume(i32 channel, float volume) {
        (void)channel;
        (void)volume;
    }
    // Stops and rewinds.
    virtual void StopChannel(i32 channel) { (void)channel; }
    virtual void StopAllChannels() {}
    // Pauses (true) or plays again (false).
    virtual bool PauseChannel(i32 channel, bool pause) {
        (void)channel;
        (void)pause;
        return false;
    }
    // Looping, playing or paused.
    virtual bool IsChannelPlaying(i32 channel) const {
        (void)channel;
        return false;
    }
    virtual bool IsChannelPaused(i32 channel) const {
        (void)channel;
        return false;
    }
    // Played fraction in [0, 1]; 0 when not playing.
    virtual float GetChannelPlaybackProgress(i32 channel) const {
        (void)channel;
        return 0.0f;
    }
    // Seeks a playing channel.
    virtual void SetChannelPlaybackProgress(i32 channel, float fraction) {
        (void)channel;
        (void)fraction;
    }
    virtual void SetChannelVolume(i32 channel, float volume) {
        (void)channel;
        (void)volume;
    }
    // At least 1/32.
    virtual void SetChannelPitch(i32 channel, float pitch) {
        (void)channel;
        (void)pitch;
    }
    virtual void SetChannelLooping(i32 channel, bool loop) {
        (void)channel;
        (void)loop;
    }
    // Positions and distances only while the positional mode is on.
    virtual void SetChannelPosition(i32 channel, const Vector3& position) {
        (void)channel;
        (void)position;
    }
    virtual void SetChannelRolloffFactor(i32 channel, float factor) {
        (void)channel;
        (void)factor;
    }
    virtual void SetChannelReferenceDistance(i32 channel, float distance) {
        (void)channel;
        (void)distance;
    }

    // Microphone capture, handed on as the capture has it: the encoded
    // output of its stream while there is one, else the recorded samples.
    // Readers lock, copy, clear and unlock. Null buffer: no capture.
    virtual bool IsCapturing() const { return false; }
    virtual void LockCaptureBuffer();
    virtual void UnlockCaptureBuffer();
    virtual Buffer* GetCaptureBuffer();
    virtual void ClearCaptureBuffer();
    // Channel count of captured sound.
    virtual u8 GetCaptureFormat() const { return 1; }
    virtual u16 GetCaptureRate() const;
    // The microphone's capture, level, spectrum and recording; null when
    // the back-end has none.
    virtual SNDCapture* GetCapture() { return nullptr; }
    // The capture feeds an encoding stream.
    virtual bool IsStreamingCapture() const;

    // ---- sound streams, converted on the converter thread (made on first
    // use). AddStream opens the stream's codec; false when it does not open
    // or the converter is full.
    bool AddStream(SNDStream* stream);
    // Unlists and resets it; nothing when not listed.
    void RemoveStream(SNDStream* stream);
    SNDConverterThread* GetConverter() { return mConverter; }
    // Ends the converter thread; the streams stay their owners'. A derived
    // device calls it in its own destructor, since the thread calls the
    // device's stream channel operations until it has ended.
    void DestroyConverter();
    // A stream channel fed by the block; the base has none.
    virtual bool OpenStreamChannel(SNDPCMBlock* block) {
        (void)block;
        return false;
    }
    virtual void CloseStreamChannel(SNDPCMBlock* block) { (void)block; }

    // Counts the shutdowns of an open back-end: stream handles made before
    // the last one name slots that are gone (and may be another's now).
    u32 GetShutdownCount() const { return mShutdownCount; }

protected:
    void CountShutdown() { ++mShutdownCount; }

private:
    u32 mShutdownCount = 0;
    SNDAudioBackend* mBackends[kAudioBackendSlots] = {};
    SNDAudioBackend* mCurrentBackend = nullptr;
    SNDConverterThread* mConverter = nullptr;
};
