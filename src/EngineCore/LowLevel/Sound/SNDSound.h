#pragma once

// SNDSound: resource type 12, a short sound held by the sound device as one
// buffer. Its file ("Sounds/", "snd") is a sound file image the device
// turns into a buffer; loading needs an initialised device. When the
// device takes no Ogg Vorbis files, an Ogg sound is decoded on a worker
// thread: the load is pending until FinishPendingLoad makes the buffer.

#include "EngineCore/Kernel/Resource.h"

class OGGDecompressorThread;
class SNDDevice;

class SNDSound : public Resource {
public:
    static constexpr i32 kType = 12;
    // Files above this size are loaded with a warning.
    static constexpr u32 kBigFileSize = 102400;
    // Sounds decoding to this many bytes or more are refused.
    static constexpr u32 kMaxDecodedBytes = 64u << 20;

    SNDSound();
    // Waits for a pending decode, then deletes the device buffer.
    ~SNDSound() override;

    // Factory entry for the type; null (and an error line) when out of memory.
    static Resource* Create();

    void Release() override { DropReference(); }
    bool Load() override;
    // Waits for a pending decode and loads again.
    bool Reload() override;
    // Writes nothing.
    bool Save() override { return true; }
    bool HasPendingLoad() const override { return mDecoder != nullptr; }
    // True when nothing is pending any more; false while the decode runs.
    bool FinishPendingLoad() override;

    // Replaces the buffer with 16-bit PCM (channels interleaved); false
    // without a working device.
    bool SetPCM(const i16* samples, u32 frames, u32 channels, u32 rate);

    // The device's buffer handle, 0 for none (or one made before the
    // device's last shutdown).
    u32 GetBufferHandle() const;
    float GetDuration() const { return mDuration; }

protected:
    // Starts the decoder's thread; false when it cannot start.
    virtual bool StartDecoder(OGGDecompressorThread* decoder);

private:
    void DeleteBuffer();
    // The handle was made by this device since its last shutdown.
    void NoteHandleDevice(const SNDDevice* device);
    // The pending load's end for this class alone (subclasses may wait
    // on other things).
    bool FinishDecode();
    void WaitForDecoder();
    // Starts the background decode of an Ogg file image.
    bool LoadOgg(const u8* bytes, u32 size, u32 channels, u32 rate, u32 decodedBytes);

    u32 mHandle = 0;
    // The device's shutdown count when the handle was made.
    u32 mHandleShutdowns = 0;
    float mDuration = 0.0f;
    OGGDecompressorThread* mDecoder = nullptr;
};
