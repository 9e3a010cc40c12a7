#pragma once

// GFXTextureClip: the texture clip resource (type 17, "txc"), an ordered
// list of frame textures played over a duration. GFXTextureCube (type 21,
// "tcm") carries only the resource header.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"

class GFXTexture;

class GFXTextureClip : public Resource {
public:
    static constexpr i32 kResourceType = 17;
    static constexpr u8 kVersion = 2;

    GFXTextureClip();
    ~GFXTextureClip() override;

    // Factory entry; null (and an error line) when out of memory.
    static Resource* Allocate();

    void Release() override { DropReference(); }
    bool Load() override;
    bool Reload() override;
    bool Save() override;
    bool CollectDependencies(i32 typeFilter, ResourceReferenceList& list, bool selectedOnly, u8 passThrough) override;

    // Appends a frame and takes a reference on it; false when the list
    // cannot grow or the texture is null.
    bool AddFrame(GFXTexture* texture);
    // Releases every frame.
    void ClearFrames();
    u32 GetFrameCount() const { return mFrames.GetCount(); }
    GFXTexture* GetFrame(u32 index) const { return index < mFrames.GetCount() ? mFrames[index] : nullptr; }
    // Seconds for one pass over all frames.
    float GetDuration() const { return mDuration; }
    void SetDuration(float seconds) { mDuration = seconds; }

    // The frame shown at a time in seconds, wrapping both ways; frame 0 for
    // a duration of 0 or a time that is not finite; null without frames.
    static GFXTexture* GetTextureAtTime(const GFXTextureClip* clip, float time);

private:
    Array<GFXTexture*, kMemoryTagTextures> mFrames;
    float mDuration = 1.0f;
};

class GFXTextureCube : public Resource {
public:
    static constexpr i32 kResourceType = 21;
    static constexpr u8 kVersion = 1;

    GFXTextureCube();
    static Resource* Allocate();

    void Release() override { DropReference(); }
    bool Load() override;
    bool Reload() override { return Load(); }
    bool Save() override;
    bool CollectDependencies(i32 typeFilter, ResourceReferenceList& list, bool selectedOnly, u8 passThrough) override;
};
