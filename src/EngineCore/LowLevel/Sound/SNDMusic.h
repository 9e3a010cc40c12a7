#pragma once

// SNDMusic: resource type 13, a streamed music ("Musics/", "mus"). With a
// device that streams music, Load keeps the whole file and the device
// decodes from those bytes for the resource's life; otherwise the device
// gets the name.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"

class SNDMusic : public Resource {
public:
    static constexpr i32 kType = 13;

    SNDMusic();
    // Releases the stream and frees the data.
    ~SNDMusic() override;

    // Factory entry for the type; null (and an error line) when out of memory.
    static Resource* Create();

    void Release() override { DropReference(); }
    // The base size plus the file bytes kept.
    u32 GetObjectMemorySize() const override;
    // False without an initialised device, a file or a stream.
    bool Load() override;
    // Releases the stream and loads again.
    bool Reload() override;
    // Writes nothing.
    bool Save() override { return true; }

    // The device's stream handle, 0 for none (and once the device that
    // made it has shut down).
    i32 GetStreamHandle() const;
    float GetDuration() const { return mDuration; }
    // Seconds decoded so far; 0 without a stream.
    float GetStreamTime() const;

private:
    void ReleaseStream();

    Buffer mData;
    i32 mStreamHandle = 0;
    // The device's shutdown count when the stream was made.
    u32 mStreamShutdowns = 0;
    float mDuration = 0.0f;
};
