#pragma once

// MOVMovie: the movie resource (type 16). This is the least a game needs
// to play, stop and follow a full-screen movie, and a material to show its
// current frame; the decoder derives from it.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class GFXTexture;

class MOVMovie : public Resource {
public:
    static constexpr i32 kType = 16;

    MOVMovie() : Resource(kType) {}

    void Release() override { DropReference(); }
    bool Load() override { return false; }
    bool Reload() override { return false; }
    bool Save() override { return false; }

    // Clears the paused and finished flags; true when it plays.
    virtual bool Play() {
        mPaused = 0;
        mFinished = 0;
        return true;
    }
    // Pauses where it stands.
    virtual void Pause() {
        mPaused = 1;
        mFinished = 0;
    }
    // Pauses and asks for a rewind.
    virtual void Stop() {
        mPaused = 1;
        mRewindRequested = 1;
        mFinished = 0;
    }
    // Played fraction in [0, 1]: 1 once the last frame of a movie that
    // does not loop is decoded.
    virtual float GetPlaybackProgress() const { return 0.0f; }
    // Loaded fraction of the movie's source in [0, 1].
    virtual float GetBufferingProgress() const { return 0.0f; }
    // Time of the current frame in seconds.
    virtual float GetPlaybackCursor() const { return 0.0f; }
    // Colour key R << 24 | G << 16 | B << 8 | tolerance: the pixels of each
    // decoded frame within the tolerance of the key become transparent.
    virtual void SetTransparentColor(u32 key) {
        mTransparentColor = key;
        mKeyed = 1;
    }
    // No colour key: every pixel of the frame opaque again.
    virtual void ClearTransparency() { mKeyed = 0; }
    // Decodes the frames that are due, then answers the texture holding
    // the current frame (null when there is none).
    virtual GFXTexture* GetFrameTexture() { return nullptr; }
    // Size of a decoded frame in pixels (its texture may be larger); 0
    // until the decoder knows it.
    virtual u16 GetFrameWidth() const { return mFrameWidth; }
    virtual u16 GetFrameHeight() const { return mFrameHeight; }

    // Decoded sound for the sound device's stream channel, read between
    // LockAudio and UnlockAudio: 16-bit samples, channels interleaved.
    // This class has no sound.
    virtual bool HasVorbisStream() const { return false; }
    virtual bool IsAudioReady() const { return false; }
    virtual void LockAudio() {}
    virtual void UnlockAudio() {}
    // The samples waiting and their count (all channels); null for none.
    virtual const i16* GetAudioSamples(u32* count) const {
        if (count != nullptr) {
            *count = 0;
        }
        return nullptr;
    }
    virtual u32 GetAudioChannelCount() const { return 0; }
    virtual u32 GetAudioSampleRate() const { return 0; }
    // Drops the samples taken.
    virtual void ClearAudio() {}

    bool IsPaused() const { return mPaused != 0; }
    bool IsFinished() const { return mFinished != 0; }
    bool IsRewindRequested() const { return mRewindRequested != 0; }
    bool HasTransparentColor() const { return mKeyed != 0; }
    u32 GetTransparentColor() const { return mTransparentColor; }
    void SetFrameSize(u16 width, u16 height) {
        mFrameWidth = width;
        mFrameHeight = height;
    }

protected:
    u8 mPaused = 0;
    u8 mFinished = 0;
    u8 mRewindRequested = 0;
    u8 mKeyed = 0;
    u32 mTransparentColor = 0;
    u16 mFrameWidth = 0;
    u16 mFrameHeight = 0;
};
