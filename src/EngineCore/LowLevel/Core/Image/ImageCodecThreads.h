#pragma once

// Worker threads around the image codecs. A thread owns the blocks handed
// to it (allocated through Memory with the sizes given) until the owner
// takes the result; its destructor waits for the body to finish, then
// frees what it still holds. Read the result only once IsRunning is false.

#include "EngineCore/LowLevel/Core/Threads/Thread.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"

class ImageCodecThread : public Thread {
public:
    ~ImageCodecThread() override;

    // Takes ownership of both blocks.
    void SetWork(u8* source, u32 sourceSize, u8* destination, u32 destinationSize, u32 width, u32 height);
    // Hands over the destination block (freed by the caller with *size);
    // null when none is held.
    u8* TakeDestination(u32* size);
    // The body's return value: 0 success.
    i32 GetResult() const { return mResult; }
    // The size of the work given.
    u32 GetWidth() const { return mWidth; }
    u32 GetHeight() const { return mHeight; }

protected:
    ImageCodecThread(const char* name, i32 processorHint);
    // Polls every millisecond until the body has returned.
    void WaitUntilStopped() const;

    u8* mSource;
    u32 mSourceSize;
    u8* mDestination;
    u32 mDestinationSize;
    u32 mWidth;
    u32 mHeight;
    i32 mResult;
};

// Decodes a TGA file image into bottom-up RGB(A).
class TGADecompressorThread final : public ImageCodecThread {
public:
    TGADecompressorThread();
    ~TGADecompressorThread() override;
    i32 Run() override;
};

// Decodes a JPEG into bottom-up RGB: 0 on success, 1 on failure.
class JPGDecompressorThread final : public ImageCodecThread {
public:
    JPGDecompressorThread();
    ~JPGDecompressorThread() override;
    i32 Run() override;
};

// Holds DXT compression work; no compressor runs, so the body does nothing.
class DXTCompressorThread final : public ImageCodecThread {
public:
    DXTCompressorThread();
    ~DXTCompressorThread() override;
    i32 Run() override;
};
