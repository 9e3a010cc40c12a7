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
    // Locks pixels first .. first + count (count 0: all) for reading (1),
    // writing (2) or both (3); false for an empty range or one past the
    // buffer's end.
    bool Lock(u32 mode, u32 first, u32 count);
    void Unlock();
    u32 GetLockMode() const { return mLockMode; }
    u8* GetLockPointer() const { return mLockPointer; }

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
    u32 mLockMode = 0;
    u8* mData = nullptr;
    u8* mLockPointer = nullptr;
};
