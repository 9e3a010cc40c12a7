/*
 * Holds a reference-counted block of pixels in main memory. Create sizes and allocates it, Lock
 * exposes a checked range through mLockPointer until Unlock, and the last Release deletes the
 * object with its data.
 */
#include "EngineCore/LowLevel/Graphics/GFXPixelBuffer.h"

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"

bool GFXPixelBuffer::Create(u32 pixelCount, u32 pixelFormat, GFXPixelBuffer** out) {
    *out = nullptr;
    GFXPixelBuffer* buffer = MEM_NEW(kMemoryTagTextures, GFXPixelBuffer);
    if (buffer == nullptr) {
        Log::Error(0, "Not enough memory to allocate pixel buffer");
        return false;
    }
    *out = buffer;
    // The caller's pointer is already set, so a false result from the data steps below still comes
    // with an object.
    buffer->mPixelCount = pixelCount;
    buffer->mPixelFormat = pixelFormat;
    if (pixelFormat == kFormatRGB || pixelFormat == kFormatRGB3) {
        buffer->mBytesPerPixel = 3;
    } else if (pixelFormat == kFormatRGBA || pixelFormat == kFormatBGRA) {
        buffer->mBytesPerPixel = 4;
    } else {
        Log::Error(0, "Unknown pixel buffer pixel format");
    }
    // Computed in 64 bits because the product can exceed 32: 0x60000000 pixels of 4 bytes need
    // 0x180000000.
    const u64 size = static_cast<u64>(pixelCount) * buffer->mBytesPerPixel;
    if (size == 0) {
        return true;
    }
    if (size > 0xFFFFFFF0ull) {
        Log::Error(0, "Not enough memory to allocate pixel buffer data");
        return false;
    }
    buffer->mData =
        static_cast<u8*>(MEM_ALLOC_WITH_HEADER(static_cast<u32>(size), static_cast<u32>(size), kMemoryTagTextures));
    if (buffer->mData == nullptr) {
        Log::Error(0, "Not enough memory to allocate pixel buffer data");
        return false;
    }
    return true;
}

bool GFXPixelBuffer::Lock(u32 mode, u32 first, u32 count) {
    if (mPixelCount == 0) {
        Log::Warning(1, "Locking an empty pixel buffer");
    }
    // Zero asks for the whole buffer, so it succeeds only with first at 0; any other start runs
    // past the end below.
    if (count == 0) {
        count = mPixelCount;
    }
    if (static_cast<u64>(count) * mBytesPerPixel == 0 || mData == nullptr ||
        static_cast<u64>(first) + count > mPixelCount) {
        mLockPointer = nullptr;
        return false;
    }
    mLockMode = mode;
    mLockPointer = mData + static_cast<u64>(first) * mBytesPerPixel;
    return true;
}

void GFXPixelBuffer::Unlock() {
    mLockPointer = nullptr;
    mLockMode = 0;
}

GFXPixelBuffer::~GFXPixelBuffer() {
    if (mData != nullptr) {
        // The header word is read from the block itself, so mData must come from the matching
        // header allocation.
        Memory::FreeWithHeader(mData, Memory::GetHeaderWord(mData));
    }
}

void GFXPixelBuffer::Release() {
    // The object may be gone after this call.
    if (--mReferences == 0) {
        GFXPixelBuffer* self = this;
        MEM_DELETE(self);
    }
}
