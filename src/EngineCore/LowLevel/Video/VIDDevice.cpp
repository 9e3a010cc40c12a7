/*
 * Runs one platform capture for two kinds of consumer: views, counted in mUsers, which pull frames
 * through GetFrameTexture, and a single bound target, which Update fills at the capture rate. The
 * first view or target opens the capture, and it closes once neither is left or on an explicit
 * stop. Each consumer has its own pixel buffer, so CopyFrame runs separately for each. The thread
 * object serves here as the record of whether the platform capture is open; the frame copies are
 * made by whoever calls Update or GetFrameTexture.
 */
#include "EngineCore/LowLevel/Video/VIDDevice.h"

#include <unistd.h>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "Platform/PlatformVideoCapture.h"

namespace {

constexpr u32 kLogDevice = 2;

// An opaque black block of 4-byte pixels; null when memory runs out.
u8* OpaqueBlack(u32 bytes) {
    u8* block = static_cast<u8*>(MEM_ALLOC(bytes, kMemoryTagVideo));
    // The null test sits in the loop condition, so a failed allocation skips the fill and is
    // returned as null.
    for (u32 i = 0; block != nullptr && i + 3 < bytes; i += 4) {
        block[i] = 0;
        block[i + 1] = 0;
        block[i + 2] = 0;
        block[i + 3] = 255;
    }
    return block;
}

// Memory::Free needs the block's size, so pointer and size travel together. Both are cleared,
// which makes a second call harmless.
void FreeBlock(u8** block, u32* bytes) {
    if (*block != nullptr) {
        Memory::Free(*block, *bytes);
    }
    *block = nullptr;
    *bytes = 0;
}

// The smallest power of two strictly greater than n, from 2.
u32 EdgeAbove(u32 n) {
    // 320 gives 512, 240 gives 256, and an exact 256 gives 512. The second loop test ends the
    // doubling at 8192, which prevents overflow for huge sizes and still exceeds the limit
    // GetFrameTexture checks against.
    u32 edge = 2;
    while (edge <= n && edge <= VIDDevice::kMaxTextureEdge) {
        edge *= 2;
    }
    return edge;
}

// The largest texture edge the frame texture may have.
u32 TextureEdgeLimit() {
    const Kernel* kernel = Kernel::GetInstance();
    const GFXDevice* device = kernel != nullptr ? kernel->GetGraphicsDevice() : nullptr;
    const i32 caps = device != nullptr ? device->Caps.MaxTextureSize : 0;
    // A missing kernel or device, or a cap of 0 or less, falls back to kMaxTextureEdge. A cap of
    // 2048 gives 2048, and one of 8192 gives 4096.
    return caps > 0 && static_cast<u32>(caps) < VIDDevice::kMaxTextureEdge ? static_cast<u32>(caps)
                                                                           : VIDDevice::kMaxTextureEdge;
}

}  // namespace

// [SECTION] thread

VIDDeviceThread::VIDDeviceThread() {
    SetName("VIDDeviceThread");
    mLock.Init();
}

VIDDeviceThread::~VIDDeviceThread() {
    mStop.store(1, std::memory_order_release);
    // Run polls the flag between sleeps of 100 ms, so this wait can last about that long. The
    // buffer and lock may go only after the thread has ended.
    while (IsRunning()) {
        usleep(1000);
    }
    FreeBlock(&mFrame, &mFrameBytes);
    mLock.Destroy();
}

i32 VIDDeviceThread::Run() {
    while (mStop.load(std::memory_order_acquire) == 0) {
        usleep(100000);
    }
    return 0;
}

// The stored answer lets Close reach the platform only after a successful open. A null capture
// counts as a failed one.
bool VIDDeviceThread::Open(Platform::VideoCapture* capture, u16 width, u16 height, u8 framesPerSecond, u8 device) {
    mOpened = capture != nullptr && capture->Open(width, height, framesPerSecond, device) ? 1 : 0;
    return mOpened != 0;
}

void VIDDeviceThread::Close(Platform::VideoCapture* capture) {
    if (mOpened != 0 && capture != nullptr) {
        capture->Close();
    }
    mOpened = 0;
}

// [SECTION] device

VIDDevice::VIDDevice(Platform::VideoCapture* capture)
    : mCapture(capture != nullptr ? capture : Platform::GetVideoCapture()) {}

VIDDevice::~VIDDevice() {
    if (mInitialized != 0) {
        // Virtual dispatch no longer reaches a derived class from here, and the qualified call
        // makes that visible. It must run in the body, while mThread still exists to close the
        // capture.
        VIDDevice::StopCapture();
    }
    DropTarget();
    DropFrameTexture();
}

void VIDDevice::Stop() {
    if (mInitialized != 0) {
        StopCapture();
    }
}

void VIDDevice::Reset() {
    // The capture stops here only if a target was bound and no view is left. With views remaining
    // it runs on with its old settings, and the defaults apply from the next open.
    ReleaseTargetTexture();
    mWidth = kDefaultWidth;
    mHeight = kDefaultHeight;
    mRate = kDefaultRate;
    mActiveDevice = 0;
}

bool VIDDevice::StartCapture() {
    if (mInitialized == 0) {
        return false;
    }
    // A running capture is not reopened, so a changed size or rate waits for the next start.
    if (mCapturing == 0) {
        mCapturing = mThread.Open(mCapture, mWidth, mHeight, mRate, mActiveDevice) ? 1 : 0;
    }
    return mCapturing != 0;
}

void VIDDevice::StopCapture() {
    // The flag falls first, so anything that asks for a frame during the teardown finds no
    // capture. The platform is closed last, after the consumers are gone.
    mCapturing = 0;
    DropFrameTexture();
    DropTarget();
    mUsers = 0;
    mThread.Close(mCapture);
}

bool VIDDevice::AddUser() {
    if (mInitialized == 0 || (mCapturing == 0 && !StartCapture())) {
        return false;
    }
    // StartCapture is virtual; setting the flag here keeps it right for an override that only
    // returns true.
    mCapturing = 1;
    ++mUsers;
    return true;
}

void VIDDevice::Release() {
    if (mUsers > 1) {
        --mUsers;
        return;
    }
    mUsers = 0;
    // A bound target keeps the capture alive without views; ReleaseTargetTexture then does the
    // stopping.
    if (mTarget == nullptr) {
        StopCapture();
    }
}

const char* VIDDevice::GetDeviceName(u32 index) const {
    // The second bound protects the name array should the count ever exceed its eight entries.
    return index < mDeviceCount && index < kMaxDevices ? mDeviceNames[index] : "";
}

void VIDDevice::SetActiveCaptureDevice(u8 index) {
    if (mCapturing == 0) {
        mActiveDevice = index;
    }
}

void VIDDevice::SetCaptureOption(bool on) {
    mOption = on ? 1 : 0;
    mThread.SetOption(mOption);
}

bool VIDDevice::GetCaptureSize(u32* width, u32* height) const {
    *width = 0;
    *height = 0;
    if (mInitialized == 0 || mCapturing == 0 || mCapture == nullptr) {
        return false;
    }
    if (!mCapture->GetFrameSize(width, height)) {
        *width = 0;
        *height = 0;
        return false;
    }
    return true;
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
    // Any resource can be bound, but only a GFXPixelMap with a nonzero area gets a buffer. Without
    // one, Update leaves the target alone.
    const GFXPixelMap* map =
        pixelMap->GetType() == GFXPixelMap::kResourceType ? static_cast<const GFXPixelMap*>(pixelMap) : nullptr;
    const u32 bytes = map != nullptr ? static_cast<u32>(map->GetWidth()) * map->GetHeight() * 4u : 0u;
    DropTarget();
    pixelMap->AddRef();
    mTarget = pixelMap;
    if (bytes == 0) {
        return true;
    }
    mTargetPixels = OpaqueBlack(bytes);
    if (mTargetPixels == nullptr) {
        Log::WarningF(kLogDevice, "VIDDevice: no memory for a %u-byte capture frame", bytes);
        DropTarget();
        return false;
    }
    mTargetBytes = bytes;
    return true;
}

void VIDDevice::DropTarget() {
    FreeBlock(&mTargetPixels, &mTargetBytes);
    if (mTarget != nullptr) {
        Resource* target = mTarget;
        // The member is cleared before the release, so code run by that release sees no target.
        mTarget = nullptr;
        target->Release();
    }
}

void VIDDevice::DropFrameTexture() {
    if (mFrameTexture != nullptr) {
        GFXTexture* texture = mFrameTexture;
        mFrameTexture = nullptr;
        texture->Release();
    }
    FreeBlock(&mFramePixels, &mFrameBytes);
}

void VIDDevice::ReleaseTargetTexture() {
    if (mTarget == nullptr) {
        return;
    }
    DropTarget();
    if (mUsers == 0) {
        StopCapture();
    }
}

bool VIDDevice::Update() {
    if (mInitialized == 0) {
        return false;
    }
    // A buffer exists only for a target that passed the type check in SetTargetTexture, which is
    // what allows the static_cast below.
    if (mCapturing == 0 || mTargetPixels == nullptr || mTarget == nullptr) {
        return true;
    }
    const float period = mRate != 0 ? 1.0f / static_cast<float>(mRate) : 0.0f;
    mFrameTimer.Update();
    if (mFrameTimer.GetElapsed() < period) {
        return true;
    }
    // The timer restarts before the copy is tried, so a failed or oversized frame also waits a
    // full period, about 0.067 s at a rate of 15. Lost time is not made up.
    mFrameTimer.Reset();
    u32 width = 0;
    u32 height = 0;
    GFXPixelMap* map = static_cast<GFXPixelMap*>(mTarget);
    // A frame larger than the map is skipped, not cropped.
    if (!GetCaptureSize(&width, &height) || width > map->GetWidth() || height > map->GetHeight()) {
        return true;
    }
    // The order matters: the map is locked only once a frame has arrived, and unlocked only if the
    // lock succeeded.
    if (mCapture->CopyFrame(mTargetPixels, mTargetBytes) && map->Lock() != 0) {
        map->CopyPixels(mTargetPixels, static_cast<u16>(width), static_cast<u16>(height));
        map->Unlock(true);
    }
    return true;
}

GFXTexture* VIDDevice::GetFrameTexture() {
    u32 width = 0;
    u32 height = 0;
    // A capture that serves only the target keeps no frame texture.
    if (mCapturing == 0 || mUsers == 0 || !GetCaptureSize(&width, &height)) {
        DropFrameTexture();
        return nullptr;
    }
    // A texture that is big enough is reused, even for a smaller frame, so it never shrinks while
    // the capture delivers sizes that fit.
    const bool fits =
        mFrameTexture != nullptr && mFrameTexture->GetWidth() >= width && mFrameTexture->GetHeight() >= height;
    if (!fits) {
        DropFrameTexture();
        const u32 edgeX = EdgeAbove(width);
        const u32 edgeY = EdgeAbove(height);
        const u32 limit = TextureEdgeLimit();
        // This test comes before the byte count and the u16 casts, keeping both in range. A
        // 320x240 frame needs 512x256, or 524288 bytes.
        if (edgeX > limit || edgeY > limit) {
            Log::WarningF(kLogDevice, "VIDDevice: a %ux%u capture frame is larger than the largest texture", width,
                          height);
            return nullptr;
        }
        ResourceFactory* factory = ResourceFactory::GetInstance();
        Resource* made = factory != nullptr ? factory->CreateTemporaryResource(GFXTexture::kType) : nullptr;
        GFXTexture* texture = dynamic_cast<GFXTexture*>(made);
        if (texture == nullptr) {
            if (made != nullptr) {
                made->Release();
            }
            return nullptr;
        }
        const u32 bytes = edgeX * edgeY * 4u;
        mFramePixels = OpaqueBlack(bytes);
        if (mFramePixels == nullptr ||
            !texture->CreateRGBA(static_cast<u16>(edgeX), static_cast<u16>(edgeY), 1, GFXTexture::kUsageUpdatable, 0, 0,
                                 mFramePixels, GFXTexture::kPixelFormatRGBA, 1)) {
            texture->Release();
            // mFrameBytes is still 0 at this point, and FreeBlock needs the real size to give the
            // buffer back.
            mFrameBytes = bytes;
            FreeBlock(&mFramePixels, &mFrameBytes);
            return nullptr;
        }
        mFrameBytes = bytes;
        mFrameTexture = texture;
    }
    // When no frame can be copied, the texture is still returned with its previous content, black
    // if new. The update covers only width x height from 0, 0, so callers must allow for the
    // unused border.
    if (mCapture->CopyFrame(mFramePixels, mFrameBytes)) {
        mFrameTexture->UpdateImage(mFramePixels, 0, 0, static_cast<u16>(width), static_cast<u16>(height), 1);
    }
    return mFrameTexture;
}
