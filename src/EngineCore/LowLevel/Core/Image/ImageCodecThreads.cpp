/*
 * Holds one image job per worker thread: a source buffer, a destination buffer and a size in
 * pixels. SetWork hands over both buffers, the TGA and JPG workers decode one into the other in
 * Run, and TakeDestination passes the pixels on. No lock guards these fields, so SetWork and
 * TakeDestination belong outside a run.
 */
#include "EngineCore/LowLevel/Core/Image/ImageCodecThreads.h"

#include <unistd.h>

#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"

ImageCodecThread::ImageCodecThread(const char* name, i32 processorHint)
    : mSource(nullptr), mSourceSize(0), mDestination(nullptr), mDestinationSize(0), mWidth(0), mHeight(0), mResult(0) {
    SetName(name);
    SetProcessorHint(processorHint);
}

ImageCodecThread::~ImageCodecThread() {
    WaitUntilStopped();
    Memory::Free(mSource, mSourceSize);
    Memory::Free(mDestination, mDestinationSize);
}

// Polls about once per millisecond; returns at once when the thread is not running.
void ImageCodecThread::WaitUntilStopped() const {
    while (IsRunning()) {
        usleep(1000);
    }
}

void ImageCodecThread::SetWork(u8* source, u32 sourceSize, u8* destination, u32 destinationSize, u32 width,
                               u32 height) {
    // Frees what the previous job still owned, so this must not happen during Run, which uses
    // these buffers. The new pointers are later freed with the sizes given here.
    Memory::Free(mSource, mSourceSize);
    Memory::Free(mDestination, mDestinationSize);
    mSource = source;
    mSourceSize = sourceSize;
    mDestination = destination;
    mDestinationSize = destinationSize;
    mWidth = width;
    mHeight = height;
}

u8* ImageCodecThread::TakeDestination(u32* size) {
    u8* pixels = mDestination;
    if (size != nullptr) {
        *size = mDestinationSize;
    }
    // Forgetting the pointer makes the caller its owner; otherwise the destructor or the next
    // SetWork would free it.
    mDestination = nullptr;
    mDestinationSize = 0;
    return pixels;
}

// Each final class waits in its own destructor, before its part of the
// object is torn down under a body that may still run.

TGADecompressorThread::TGADecompressorThread() : ImageCodecThread("TGADecompressorThread", 4) {}

TGADecompressorThread::~TGADecompressorThread() {
    WaitUntilStopped();
}

i32 TGADecompressorThread::Run() {
    // 0 means decoded, 1 means ReadTGA failed.
    mResult = ImageUtils::ReadTGA(mSource, mSourceSize, mWidth, mHeight, mDestination) ? 0 : 1;
    return mResult;
}

JPGDecompressorThread::JPGDecompressorThread() : ImageCodecThread("JPGDecompressorThread", 4) {}

JPGDecompressorThread::~JPGDecompressorThread() {
    WaitUntilStopped();
}

i32 JPGDecompressorThread::Run() {
    mResult = ImageUtils::ReadJPG(mSource, mSourceSize, mWidth, mHeight, mDestination) ? 0 : 1;
    return mResult;
}

DXTCompressorThread::DXTCompressorThread() : ImageCodecThread("DXTCompressorThread", 0) {}

DXTCompressorThread::~DXTCompressorThread() {
    WaitUntilStopped();
}

i32 DXTCompressorThread::Run() {
    mResult = 0;
    return 0;
}
