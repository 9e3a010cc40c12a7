#pragma once

// VIDDevice: the video capture device. This host has no camera: the device
// list is empty and a capture never starts, but the requested settings are
// kept and read back.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class GFXTexture;
class Resource;

class VIDDevice {
public:
    static constexpr u32 kMaxDevices = 8;
    static constexpr u32 kDeviceNameSize = 8;
    static constexpr u16 kMaxCaptureSize = 1024;
    static constexpr u8 kMaxCaptureRate = 60;
    static constexpr u16 kDefaultWidth = 320;
    static constexpr u16 kDefaultHeight = 240;
    static constexpr u8 kDefaultRate = 15;

    VIDDevice() = default;
    virtual ~VIDDevice();
    VIDDevice(const VIDDevice&) = delete;
    VIDDevice& operator=(const VIDDevice&) = delete;

    virtual void Stop();
    // Copies the newest captured frame into the target texture.
    virtual void Update() {}
    // Releases the texture and restores the default capture size and rate.
    virtual void Reset();
    // A new user of the capture (a video capture view); false when the
    // device is not ready.
    virtual bool AddUser();
    // Drops one user; the last one stops the capture unless a target is bound.
    virtual void Release();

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
    // The running capture's size; 0, 0 and false when not capturing.
    virtual bool GetCaptureSize(u32* width, u32* height) const;
    // Starts capturing when needed and answers the texture holding the
    // newest camera frame; none on this host.
    virtual GFXTexture* GetFrameTexture() { return nullptr; }
    // Captures into the pixel map (a reference is kept) through an opaque
    // black RGBA frame buffer of the requested size; false when no capture
    // runs or can start.
    bool SetTargetTexture(Resource* pixelMap);
    // Drops the target and its buffer; stops the capture with no user left.
    void ReleaseTargetTexture();
    Resource* GetTargetTexture() const { return mTarget; }
    const u8* GetFrameBuffer() const { return mFrame; }

protected:
    // Starts capturing with the active device, width and height; no
    // back-end here, so false.
    virtual bool StartCapture() { return false; }
    virtual void StopCapture() { mCapturing = 0; }
    // Frees the frame buffer and the target reference, nothing else.
    void DropTarget();

    u8 mDeviceCount = 0;
    char mDeviceNames[kMaxDevices][kDeviceNameSize] = {};
    u8 mActiveDevice = 0;
    u16 mWidth = kDefaultWidth;
    u16 mHeight = kDefaultHeight;
    u8 mRate = kDefaultRate;
    u8 mInitialized = 1;
    u8 mCapturing = 0;
    u8 mOption = 1;
    u8 mThreadOption = 1;
    u32 mUsers = 0;
    Resource* mTarget = nullptr;
    u8* mFrame = nullptr;
    u32 mFrameBytes = 0;
};
