#include "EngineCore/LowLevel/Video/VIDDevice.h"

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"

VIDDevice::~VIDDevice() {
    ReleaseTargetTexture();
}

void VIDDevice::Stop() {
    ReleaseTargetTexture();
    mUsers = 0;
    StopCapture();
}

void VIDDevice::Reset() {
    ReleaseTargetTexture();
    mWidth = kDefaultWidth;
    mHeight = kDefaultHeight;
    mRate = kDefaultRate;
}

bool VIDDevice::AddUser() {
    if (mInitialized == 0 || (mCapturing == 0 && !StartCapture())) {
        return false;
    }
    mCapturing = 1;
    ++mUsers;
    return true;
}

void VIDDevice::Release() {
    if (mUsers > 0) {
        --mUsers;
    }
    if (mUsers == 0 && mTarget == nullptr && mCapturing != 0) {
        StopCapture();
    }
}

const char* VIDDevice::GetDeviceName(u32 index) const {
    return index < mDeviceCount && index < kMaxDevices ? mDeviceNames[index] : "";
}

void VIDDevice::SetActiveCaptureDevice(u8 index) {
    if (mCapturing == 0) {
        mActiveDevice = index;
    }
}

void VIDDevice::SetCaptureOption(bool on) {
    mOption = on ? 1 : 0;
    mThreadOption = mOption;
}

bool VIDDevice::GetCaptureSize(u32* width, u32* height) const {
    const bool running = mInitialized != 0 && mCapturing != 0;
    *width = running ? mWidth : 0;
    *height = running ? mHeight : 0;
    return running;
}

bool VIDDevice::SetTargetTexture(Resource* pixelMap) {
    if (pixelMap == nullptr || mInitialized == 0) {
        return false;
    }
    if (mCapturing == 0) {
        if (!StartCapture()) {
            return false;
        }
        mCapturing = 1;
    }
    const u32 pixels = static_cast<u32>(mWidth) * mHeight;
    u8* frame = nullptr;
    if (pixels > 0) {
        frame = static_cast<u8*>(MEM_ALLOC(pixels * 4u, kMemoryTagVideo));
        if (frame == nullptr) {
            return false;
        }
        for (u32 i = 0; i < pixels; ++i) {
            frame[4 * i] = 0;
            frame[4 * i + 1] = 0;
            frame[4 * i + 2] = 0;
            frame[4 * i + 3] = 255;
        }
    }
    pixelMap->AddRef();
    DropTarget();
    mTarget = pixelMap;
    mFrame = frame;
    mFrameBytes = pixels * 4u;
    return true;
}

void VIDDevice::DropTarget() {
    if (mFrame != nullptr) {
        Memory::Free(mFrame, mFrameBytes);
        mFrame = nullptr;
        mFrameBytes = 0;
    }
    if (mTarget != nullptr) {
        Resource* target = mTarget;
        mTarget = nullptr;
        target->Release();
    }
}

void VIDDevice::ReleaseTargetTexture() {
    DropTarget();
    if (mUsers == 0 && mCapturing != 0) {
        StopCapture();
    }
}
