#pragma once

// GFXTextureClip: the texture clip resource (type 17), a sequence of frame
// textures played at a frame rate. This form holds frames given in memory;
// clip files are not read by it.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class GFXTexture;

class GFXTextureClip : public Resource {
public:
    static constexpr i32 kResourceType = 17;

    GFXTextureClip() : Resource(kResourceType) {}
    ~GFXTextureClip() override;

    void Release() override { DropReference(); }
    bool Load() override { return false; }
    bool Reload() override { return false; }
    bool Save() override { return false; }

    // Appends a frame and takes a reference on it; false when the list
    // cannot grow or the texture is null.
    bool AddFrame(GFXTexture* texture);
    u32 GetFrameCount() const { return mFrames.GetCount(); }
    GFXTexture* GetFrame(u32 index) const { return index < mFrames.GetCount() ? mFrames[index] : nullptr; }
    float GetFrameRate() const { return mFrameRate; }
    void SetFrameRate(float framesPerSecond) { mFrameRate = framesPerSecond; }

    // The frame shown at a time in seconds, looping; the first frame for
    // negative times or a rate of 0; null without frames.
    static GFXTexture* GetTextureAtTime(const GFXTextureClip* clip, float time);

private:
    Array<GFXTexture*, kMemoryTagTextures> mFrames;
    float mFrameRate = 0.0f;
};
