#pragma once

// GFXTexture: the texture resource (type 1). This form holds what fonts
// need: a texture made from 32-bit RGBA pixels in memory and replaced
// whole. It keeps a system copy of its pixels and counts its uploads;
// texture files are not read by it.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class GFXTexture : public Resource {
public:
    static constexpr i32 kType = 1;
    // Pixel format of 32-bit RGBA images.
    static constexpr u32 kPixelFormatRGBA = 3;

    GFXTexture();
    ~GFXTexture() override;

    // Factory entry for the type; null (and an error line) when out of memory.
    static Resource* Create();

    void Release() override { DropReference(); }
    bool Load() override;
    bool Reload() override { return Load(); }
    bool Save() override { return false; }

    // Builds the texture from width x height RGBA pixels (null: all zero).
    // False when the graphics device is not ready, for an empty size, a
    // side above the device's largest texture, a depth other than 1 or a
    // pixel format other than RGBA.
    static bool CreateRGBA(GFXTexture* texture, u32 width, u32 height, u32 depth, u32 usage, const void* pixels,
                           u32 pixelFormat, u32 mipmapLevels);
    // Replaces every pixel of a texture made by CreateRGBA and uploads it.
    static void UpdateImage(GFXTexture* texture, const void* pixels, bool wholeImage);

    u32 GetWidth() const { return mWidth; }
    u32 GetHeight() const { return mHeight; }
    u32 GetDepth() const { return mDepth; }
    // The system copy: width x height RGBA pixels; null for none or for a
    // texture made without pixels (all zero) until its first image.
    const u32* GetPixels() const { return mPixels; }
    // Uploads so far: one when created, one per UpdateImage.
    u32 GetUploadCount() const { return mUploadCount; }

protected:
    // Volume textures come from their loaders.
    void SetDepth(u32 depth) { mDepth = depth; }

private:
    void FreePixels();

    u32 mWidth = 0;
    u32 mHeight = 0;
    u32 mDepth = 1;
    u32* mPixels = nullptr;
    u32 mUploadCount = 0;
};
