#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelBuffer.h"

namespace {

constexpr u32 kFlagFrameCopied = 0x4;
constexpr u32 kFlagDepthCopied = 0x8;
constexpr u32 kFlagSceneInEffect = 0x10;
constexpr u32 kFlagHistoryInvalid = 0x1 | 0x2 | 0x40;
constexpr u16 kSmallestEffectSurface = 16;

}  // namespace

GFXRenderTarget::GFXRenderTarget() {
    effectSupported[1] = true;
    effectSupported[2] = true;
}

GFXRenderTarget::~GFXRenderTarget() {
    ReleaseEffectResources(false);
    if (driver != nullptr) {
        GFXDeviceGLES2::Teardown(this);
    }
}

void GFXRenderTarget::Release() {
    if (referenceCount > 1) {
        --referenceCount;
        return;
    }
    referenceCount = 0;
    GFXRenderTarget* self = this;
    MEM_DELETE(self);
}

void GFXRenderTarget::GetViewport(float* viewport) const {
    for (u32 i = 0; i < 4; ++i) {
        viewport[i] = viewportRect[i];
    }
}

void GFXRenderTarget::SetViewport(const float* viewport) {
    for (u32 i = 0; i < 4; ++i) {
        viewportRect[i] = viewport[i];
    }
}

bool GFXRenderTarget::SetViewportPosition(u16 x, u16 y) {
    if (window != 0 && driver != nullptr && (x != viewportX || y != viewportY)) {
        viewportX = x;
        viewportY = y;
    }
    return true;
}

bool GFXRenderTarget::SetViewportSize(u16 width, u16 height) {
    if (driver == nullptr || (width == driver->SurfaceWidth && height == driver->SurfaceHeight)) {
        return false;
    }
    driver->SurfaceWidth = width;
    driver->SurfaceHeight = height;
    ReleaseEffectResources(false);
    ReleaseEffectResources(true);
    return true;
}

bool GFXRenderTarget::ReadPixels(GFXPixelBuffer* buffer, i32 x, i32 y, i32 width, i32 height) {
    if (buffer == nullptr || driver == nullptr || GFXDeviceGLES2::ActiveDriverId != GFXDevice::kDriverGLES2) {
        return false;
    }
    GFXDevice* device = driver->Device;
    GFXRenderTarget* previous = device != nullptr ? device->CurrentRenderTarget : nullptr;
    if (previous != nullptr) {
        previous->AddReference();
    }
    if (device != nullptr) {
        device->SetCurrentRenderTarget(this);
    }
    GLenum format = 0;
    switch (buffer->GetPixelFormat()) {
        case GFXPixelBuffer::kFormatRGB:
            format = GL_RGB;
            break;
        case GFXPixelBuffer::kFormatRGBA:
            format = GL_RGBA;
            break;
        case GFXPixelBuffer::kFormatBGRA:
            format = GL_BGRA_EXT;
            break;
        default:
            break;
    }
    i32 readWidth = width < driver->SurfaceWidth - x ? width : driver->SurfaceWidth - x;
    i32 readHeight = height < driver->SurfaceHeight - y ? height : driver->SurfaceHeight - y;
    readWidth = readWidth > 0 ? readWidth : 0;
    readHeight = readHeight > 0 ? readHeight : 0;
    // GL writes whole rows of the clipped rectangle: never more than the
    // buffer holds.
    const u64 bytes = static_cast<u64>(readWidth) * static_cast<u64>(readHeight) * buffer->GetBytesPerPixel();
    const u64 capacity = static_cast<u64>(buffer->GetPixelCount()) * buffer->GetBytesPerPixel();
    if (bytes > capacity) {
        Log::WarningF(2, "Pixel buffer too small for a %dx%d read", readWidth, readHeight);
    } else if (bytes > 0 && buffer->GetData() != nullptr) {
        GLApi& gl = GLApi::Get();
        gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl.ReadPixels(x, y, readWidth, readHeight, format, GL_UNSIGNED_BYTE, buffer->GetData());
    }
    if (device != nullptr) {
        device->SetCurrentRenderTarget(previous);
    }
    if (previous != nullptr) {
        previous->Release();
    }
    return true;
}

bool GFXRenderTarget::ReleaseEffectResources(bool rebuild) {
    effectFlags = (effectFlags & ~(kFlagFrameCopied | kFlagDepthCopied | kFlagSceneInEffect)) | kFlagHistoryInvalid;
    for (u32 i = 0; i < kEffectCount; ++i) {
        if (i != 1 && i != 2) {
            effectSupported[i] = false;
        }
    }
    const GFXDevice* device = driver != nullptr ? driver->Device : nullptr;
    if (device == nullptr || device->Caps.Multitexture == 0 ||
        (device->Caps.NonPowerOfTwoLimited == 0 && device->Caps.NonPowerOfTwo == 0) || device->Caps.Framebuffers == 0) {
        return false;
    }
    // No effect object exists before the post chain does.
    if (driver->SurfaceWidth < kSmallestEffectSurface || driver->SurfaceHeight < kSmallestEffectSurface) {
        return false;
    }
    if (!rebuild) {
        return true;
    }
    static constexpr u32 kAlwaysSupported[] = {0, 3, 4, 7, 9, 10, 11, 12, 13, 14, 15};
    for (u32 effect : kAlwaysSupported) {
        effectSupported[effect] = true;
    }
    if (device->Caps.DepthTexture != 0 && device->Caps.DepthPostEffects != 0 && device->PostEffectsSuspended == 0) {
        effectSupported[5] = true;
        effectSupported[8] = true;
        effectSupported[6] = device->Caps.NormalBuffer != 0;
    }
    return true;
}
