#pragma once

// GFXPixelBuffer: a reference-counted block of pixels in main memory, the
// target of window read-backs.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class GFXPixelBuffer {
public:
    // Pixel formats: 1 RGB, 2 RGBA, 3 three bytes without a read-back
    // mapping, 4 BGRA.
    enum Format : u32 { kFormatRGB = 1, kFormatRGBA = 2, kFormatRGB3 = 3, kFormatBGRA = 4 };

    // Allocates the buffer and its pixels; false (logged) when memory runs
    // out. An empty buffer has no data.
    static bool Create(u32 pixelCount, u32 pixelFormat, GFXPixelBuffer** out);

    void AddReference() { ++mReferences; }
    // The last reference frees the pixels and the object.
    void Release();

    u32 GetPixelCount() const { return mPixelCount; }
    u32 GetBytesPerPixel() const { return mBytesPerPixel; }
    u32 GetPixelFormat() const { return mPixelFormat; }
    u8* GetData() { return mData; }
    const u8* GetData() const { return mData; }

    // Use Create and Release.
    GFXPixelBuffer() = default;
    ~GFXPixelBuffer();
    GFXPixelBuffer(const GFXPixelBuffer&) = delete;
    GFXPixelBuffer& operator=(const GFXPixelBuffer&) = delete;

private:
    u32 mReferences = 1;
    u32 mPixelCount = 0;
    u32 mBytesPerPixel = 0;
    u32 mPixelFormat = 0;
    u8* mData = nullptr;
};
