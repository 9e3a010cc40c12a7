/*
 * Runs image decoding on worker threads, with a shared base that holds the buffers, the image size
 * and the result. SetWork hands over the buffers, the body then reads the source and fills the
 * destination, and TakeDestination passes the pixels on. None of these calls locks or waits, so
 * use SetWork and TakeDestination only while the thread is stopped.
 */
#include "EngineCore/LowLevel/Core/ImageCodecThreads.h"

#include <unistd.h>

#include "EngineCore/LowLevel/Core/ImageUtils.h"
#include "EngineCore/LowLevel/Core/Memory.h"

ImageCodecThread::ImageCodecThread(const char* name, i32 processorHint)
    : source_(nullptr), sourceSize_(0), destination_(nullptr), destinationSize_(0), width_(0), height_(0), result_(0) {
    SetName(name);
    SetProcessorHint(processorHint);
}

ImageCodecThread::~ImageCodecThread() {
    WaitUntilStopped();
    Memory::Free(source_, sourceSize_);
    Memory::Free(destination_, destinationSize_);
}

// Polls about once a millisecond, and blocks the caller until the body has returned.
void ImageCodecThread::WaitUntilStopped() const {
    while (IsRunning()) {
        usleep(1000);
    }
}

// Takes ownership of both buffers and frees the ones still held, so do not pass in a buffer that
// this object already owns.
void ImageCodecThread::SetWork(u8* source, u32 sourceSize, u8* destination, u32 destinationSize, u32 width,
                               u32 height) {
    Memory::Free(source_, sourceSize_);
    Memory::Free(destination_, destinationSize_);
    source_ = source;
    sourceSize_ = sourceSize;
    destination_ = destination;
    destinationSize_ = destinationSize;
    width_ = width;
    height_ = height;
}

u8* ImageCodecThread::TakeDestination(u32* size) {
    u8* pixels = destination_;
    if (size != nullptr) {
        *size = destinationSize_;
    }
    // Ownership moves to the caller; forgetting the pointer keeps the destructor and the next
    // SetWork from freeing it. The size is needed for the caller's own Memory::Free.
    destination_ = nullptr;
    destinationSize_ = 0;
    return pixels;
}

// Each final class waits in its own destructor, before its part of the
// object is torn down under a body that may still run.

TGADecompressorThread::TGADecompressorThread() : ImageCodecThread("TGADecompressorThread", 4) {}

TGADecompressorThread::~TGADecompressorThread() {
    WaitUntilStopped();
}

i32 TGADecompressorThread::Run() {
    // The result is 0 for success and 1 for failure. ReadTGA fails unless the given width and
    // height match the file's header.
    result_ = ImageUtils::ReadTGA(source_, sourceSize_, width_, height_, destination_) ? 0 : 1;
    return result_;
}

JPGDecompressorThread::JPGDecompressorThread() : ImageCodecThread("JPGDecompressorThread", 4) {}

JPGDecompressorThread::~JPGDecompressorThread() {
    WaitUntilStopped();
}

i32 JPGDecompressorThread::Run() {
    result_ = ImageUtils::ReadJPG(source_, sourceSize_, width_, height_, destination_) ? 0 : 1;
    return result_;
}

DXTCompressorThread::DXTCompressorThread() : ImageCodecThread("DXTCompressorThread", 0) {}

DXTCompressorThread::~DXTCompressorThread() {
    WaitUntilStopped();
}

i32 DXTCompressorThread::Run() {
    result_ = 0;
    return 0;
}
