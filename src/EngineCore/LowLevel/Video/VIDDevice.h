#pragma once

// VIDDevice: the video capture device. It opens the platform's camera
// layer at a requested size and rate and offers the newest frame as a
// texture for video capture views and, at the capture rate, copied into a
// target pixel map. This host's layer has no camera, so no capture starts
// there; the logic is whole for a layer that has one.

#include <atomic>

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Threads/Mutex.h"
#include "EngineCore/LowLevel/Core/Threads/Thread.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"

namespace Platform {
class VideoCapture;
}
class GFXPixelMap;
class GFXTexture;
class Resource;

// Holds the platform capture state; never started here (its body only
// sleeps until asked to stop).
class VIDDeviceThread : public Thread {
public:
    static constexpr float kDefaultInterval = 0.2f;

    VIDDeviceThread();
    ~VIDDeviceThread() override;

    i32 Run() override;

    // Opens the platform capture once and remembers the answer.
    bool Open(Platform::VideoCapture* capture, u16 width, u16 height, u8 framesPerSecond, u8 device);
    // Closes the platform capture when it is open.
    void Close(Platform::VideoCapture* capture);
    bool IsOpened() const { return mOpened != 0; }
    void SetOption(u8 option) { mOption = option; }
    u8 GetOption() const { return mOption; }

private:
    std::atomic<u8> mStop{0};
    u8 mOpened = 0;
    u8 mOption = 1;
    float mInterval = kDefaultInterval;
    Timer mTimer;
    Mutex mLock;
    u8* mFrame = nullptr;
    u32 mFrameBytes = 0;
};

class VIDDevice {
public:
    static constexpr u32 kMaxDevices = 8;
    static constexpr u32 kDeviceNameSize = 8;
    static constexpr u16 kMaxCaptureSize = 1024;
    static constexpr u8 kMaxCaptureRate = 60;
    static constexpr u16 kDefaultWidth = 320;
    static constexpr u16 kDefaultHeight = 240;
    static constexpr u8 kDefaultRate = 15;
    // Largest frame texture edge, whatever the device allows.
    static constexpr u32 kMaxTextureEdge = 4096;

    // Null: the platform's camera layer.
    explicit VIDDevice(Platform::VideoCapture* capture = nullptr);
    virtual ~VIDDevice();
    VIDDevice(const VIDDevice&) = delete;
    VIDDevice& operator=(const VIDDevice&) = delete;

    // Kernel shutdown: stops the capture.
    virtual void Stop();
    // Every game frame: copies the newest frame into the target pixel map
    // at the capture rate. False only when the device is unusable.
    virtual bool Update();
    // Game reset: drops the target and restores the default capture size,
    // rate and device.
    virtual void Reset();
    // A new video capture view; false unless a capture runs or starts.
    virtual bool AddUser();
    // Drops one view; the last one stops the capture unless a target is bound.
    virtual void Release();
    u32 GetUserCount() const { return mUsers; }

    // ---- devices
    u32 GetDeviceCount() const { return mDeviceCount; }
    // The entry's name; "" at or past the count.
    const char* GetDeviceName(u32 index) const;
    u8 GetActiveCaptureDevice() const { return mActiveDevice; }
    // Ignored while a capture runs.
    void SetActiveCaptureDevice(u8 index);

    // ---- requested settings for the next capture
    void SetCaptureWidth(u16 width) { mWidth = width; }
    void SetCaptureHeight(u16 height) { mHeight = height; }
    // 0 is stored as 1.
    void SetCaptureRate(u8 framesPerSecond) { mRate = framesPerSecond != 0 ? framesPerSecond : 1; }
    u16 GetRequestedWidth() const { return mWidth; }
    u16 GetRequestedHeight() const { return mHeight; }
    u8 GetCaptureRate() const { return mRate; }
    void SetCaptureOption(bool on);
    bool IsCaptureOptionEnabled() const { return mOption != 0; }

    // ---- capture
    bool IsInitialized() const { return mInitialized != 0; }
    bool IsCapturing() const { return mCapturing != 0; }
    // The newest frame's size while a capture runs; 0, 0 and false otherwise.
    virtual bool GetCaptureSize(u32* width, u32* height) const;
    // The texture holding the newest frame for the capture views (made or
    // grown to the frame's size); none without a capture, a view or a frame.
    virtual GFXTexture* GetFrameTexture();
    // Binds the pixel map (a reference is kept) with an opaque black RGBA
    // buffer of its size; false when no capture runs or can start.
    bool SetTargetTexture(Resource* pixelMap);
    // Drops the target and its buffer; stops the capture with no view left.
    void ReleaseTargetTexture();
    Resource* GetTargetTexture() const { return mTarget; }
    const u8* GetFrameBuffer() const { return mTargetPixels; }
    u32 GetFrameBufferSize() const { return mTargetBytes; }

protected:
    // Opens the capture through the thread; true when it runs.
    virtual bool StartCapture();
    // Stops capturing: releases the texture and the target, forgets the
    // views, frees the buffers and closes the platform capture.
    virtual void StopCapture();

    u8 mDeviceCount = 0;
    char mDeviceNames[kMaxDevices][kDeviceNameSize] = {};
    u8 mActiveDevice = 0;
    u16 mWidth = kDefaultWidth;
    u16 mHeight = kDefaultHeight;
    u8 mRate = kDefaultRate;
    u8 mInitialized = 1;
    u8 mCapturing = 0;
    u8 mOption = 1;
    u32 mUsers = 0;

private:
    void DropTarget();
    void DropFrameTexture();

    Platform::VideoCapture* mCapture;
    VIDDeviceThread mThread;
    GFXTexture* mFrameTexture = nullptr;
    u8* mFramePixels = nullptr;
    u32 mFrameBytes = 0;
    Resource* mTarget = nullptr;
    u8* mTargetPixels = nullptr;
    u32 mTargetBytes = 0;
    Timer mFrameTimer;
};
