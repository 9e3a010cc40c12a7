#pragma once

// SNDSound: resource type 12, a short sound held by the sound device as one
// buffer. Its file ("Sounds/", "snd") is a sound file image the device
// turns into a buffer; loading needs an initialised device.

#include "EngineCore/Kernel/Resource.h"

class SNDSound : public Resource {
public:
    static constexpr i32 kType = 12;
    // Files above this size are loaded with a warning.
    static constexpr u32 kBigFileSize = 102400;

    SNDSound();
    // Deletes the device buffer.
    ~SNDSound() override;

    // Factory entry for the type; null (and an error line) when out of memory.
    static Resource* Create();

    void Release() override { DropReference(); }
    bool Load() override;
    bool Reload() override;
    // Writes nothing.
    bool Save() override { return true; }

    // Replaces the buffer with 16-bit PCM (channels interleaved); false
    // without a working device.
    bool SetPCM(const i16* samples, u32 frames, u32 channels, u32 rate);

    // The device's buffer handle, 0 for none.
    u32 GetBufferHandle() const { return mHandle; }
    float GetDuration() const { return mDuration; }

private:
    void DeleteBuffer();

    u32 mHandle = 0;
    float mDuration = 0.0f;
};
