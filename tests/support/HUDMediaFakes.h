#pragma once

// Stand-ins for what the HUD's movie and video capture views show: a
// device that makes textures of any size and format without a GPU (install
// it as the kernel's graphics device), a movie and a capture device whose
// frame texture and frame size a test sets; the movie also queues the
// sound samples a test gives it.

#include <mutex>
#include <vector>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Movie/MOVMovie.h"
#include "EngineCore/LowLevel/Video/VIDDevice.h"

class TextureMakingDevice : public GFXDevice {
public:
    bool IsInitialized() const override { return true; }
    bool CreateTexture(u32* handle, u32 format, u32 width, u32 height, u32 levels, u32 usage, u32 createOptions,
                       const void* pixels, u32 pixelsFormat, u32* driverWord0, u32* driverWord1) override;
    void DestroyTexture(u32* handle, u32* driverWord0, u32* driverWord1) override;
};

// A texture of the size made through the kernel's graphics device (one
// reference), or null.
GFXTexture* MakeSizedTexture(u16 width, u16 height, u32 format = 3);

class FakeMovie : public MOVMovie {
public:
    // Plays from the start, as if its first frame had been asked for.
    FakeMovie() { Play(); }
    GFXTexture* GetFrameTexture() override {
        ++frameRequests;
        return frame;
    }
    u16 GetFrameWidth() const override { return frameWidth; }
    u16 GetFrameHeight() const override { return frameHeight; }

    // Its sound: the queued samples, under audioLock.
    bool HasVorbisStream() const override { return vorbis; }
    bool IsAudioReady() const override { return audioReady; }
    void LockAudio() override { audioLock.lock(); }
    void UnlockAudio() override { audioLock.unlock(); }
    const i16* GetAudioSamples(u32* count) const override {
        *count = static_cast<u32>(samples.size());
        return samples.empty() ? nullptr : samples.data();
    }
    u32 GetAudioChannelCount() const override { return audioChannels; }
    u32 GetAudioSampleRate() const override { return audioRate; }
    void ClearAudio() override { samples.clear(); }
    // Appends samples under the lock, as a decoder thread would.
    void QueueAudio(const std::vector<i16>& more) {
        std::lock_guard<std::mutex> guard(audioLock);
        samples.insert(samples.end(), more.begin(), more.end());
    }

    GFXTexture* frame = nullptr;  // not owned
    bool vorbis = true;
    bool audioReady = true;
    u32 audioChannels = 1;
    u32 audioRate = 22050;
    std::vector<i16> samples;
    std::mutex audioLock;
    u16 frameWidth = 0;
    u16 frameHeight = 0;
    int frameRequests = 0;
};

class FakeCapture : public VIDDevice {
public:
    bool GetCaptureSize(u32* width, u32* height) const override {
        *width = capturing ? captureWidth : 0;
        *height = capturing ? captureHeight : 0;
        return capturing;
    }
    GFXTexture* GetFrameTexture() override { return frame; }

    GFXTexture* frame = nullptr;  // not owned
    bool capturing = false;
    u32 captureWidth = 0;
    u32 captureHeight = 0;
};
