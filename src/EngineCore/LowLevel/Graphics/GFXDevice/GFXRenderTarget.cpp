// GFXRenderTarget: lifecycle, viewport, read-back, frame copies and the
// effect objects' slots. The post chain is in GFXRenderTarget_PostChain.cpp.
//
//  [SECTION] Lifecycle and viewport
//  [SECTION] Read-back and copies
//  [SECTION] Effect objects

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"

#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GLApi.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

namespace {

// ReleaseEffectResources clears these bits together, so copies made before a release are never
// taken for current afterwards.
constexpr u32 kFlagsPerChain = GFXRenderTarget::kFlagFrameCopied | GFXRenderTarget::kFlagDepthCopied |
                               GFXRenderTarget::kFlagChainScratch;
// Set whenever the effect objects are released, because the history textures go with them and
// their old contents can no longer be blended in.
constexpr u32 kFlagHistoryInvalid = GFXRenderTarget::kFlagBlendHistoryInvalid |
                                    GFXRenderTarget::kFlagBloomHistoryInvalid |
                                    GFXRenderTarget::kFlagMotionHistoryInvalid;
// Both sides of the surface must reach this: 16x16 passes, 15x600 does not.
constexpr u16 kSmallestEffectSurface = 16;

// The depth formats form one closed range. CopyToTexture refuses them, since it copies colour
// only.
bool IsDepthFormat(u32 format) {
    return format >= 14 && format <= 17;
}

// A power of two has a single bit set, so clearing the lowest bit leaves nothing: 64 & 63 is 0,
// while 96 & 95 is 64. Zero needs its own test because it would pass the mask.
bool IsPowerOfTwo(u32 value) {
    return value != 0 && (value & (value - 1)) == 0;
}

// Texture formats copied with alpha.
bool CopiesAlpha(u32 format) {
    switch (format) {
        case 3: case 5: case 7: case 9: case 12: case 13: case 20: case 21: case 26: case 27: case 28:
            return true;
        // A format missing from the list is copied as GL_RGB by CopyToTexture and loses its alpha,
        // so a new format with alpha has to be added above.
        default:
            return false;
    }
}

// Red, green and blue bits of the bound framebuffer.
i32 SurfaceColorBits() {
    GLApi& gl = GLApi::Get();
    // The zeros stand if a query writes nothing. A 5-6-5 surface sums to 16, the value
    // EnsureColorSlot compares with.
    GLint bits[3] = {0, 0, 0};
    gl.GetIntegerv(GL_RED_BITS, &bits[0]);
    gl.GetIntegerv(GL_GREEN_BITS, &bits[1]);
    gl.GetIntegerv(GL_BLUE_BITS, &bits[2]);
    return bits[0] + bits[1] + bits[2];
}

// Makes a target current for a while and restores the previous one.
class CurrentTargetScope {
public:
    CurrentTargetScope(GFXDevice* device, GFXRenderTarget* target) : mDevice(device) {
        if (mDevice == nullptr) {
            return;
        }
        mPrevious = mDevice->CurrentRenderTarget;
        // The reference keeps the previous target alive while another one is current; the
        // destructor gives it back only after that target is current again.
        if (mPrevious != nullptr) {
            mPrevious->AddReference();
        }
        mDevice->SetCurrentRenderTarget(target);
    }
    ~CurrentTargetScope() {
        if (mDevice == nullptr) {
            return;
        }
        mDevice->SetCurrentRenderTarget(mPrevious);
        if (mPrevious != nullptr) {
            mPrevious->Release();
        }
    }
    // A copy would restore the target and release the reference a second time.
    CurrentTargetScope(const CurrentTargetScope&) = delete;
    CurrentTargetScope& operator=(const CurrentTargetScope&) = delete;

private:
    GFXDevice* mDevice;
    GFXRenderTarget* mPrevious = nullptr;
};

}  // namespace

// [SECTION] Lifecycle and viewport

GFXRenderTarget::GFXRenderTarget() {
    // ReleaseEffectResources leaves entries 1 and 2 alone, so what is set here survives every
    // release and rebuild.
    effectSupported[1] = true;
    effectSupported[2] = true;
}

GFXRenderTarget::~GFXRenderTarget() {
    // Has to come before the teardown: framebuffers are destroyed through the device, which is
    // reached only through the driver record.
    ReleaseEffectResources(false);
    if (driver != nullptr) {
        GFXDeviceGLES2::Teardown(this);
    }
}

void GFXRenderTarget::Release() {
    // A new target starts with a count of 1 that belongs to its creator, so the matching Release
    // takes the path below. No member may be touched after the delete.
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
    // The new size is stored before the release because the rebuild tests it against the smallest
    // effect surface, and textures made later take their size from it. The old textures must go,
    // since the Ensure methods reuse a filled slot without comparing sizes.
    driver->SurfaceWidth = width;
    driver->SurfaceHeight = height;
    ReleaseEffectResources(false);
    ReleaseEffectResources(true);
    return true;
}

// [SECTION] Read-back and copies

// GL ES 2 only promises RGBA reads: formats 1 and 4 are read as RGBA and
// repacked in place of the buffer's own layout.
bool GFXRenderTarget::ReadPixels(GFXPixelBuffer* buffer, i32 x, i32 y, i32 width, i32 height) {
    if (buffer == nullptr || driver == nullptr || GFXDeviceGLES2::ActiveDriverId != GFXDevice::kDriverGLES2) {
        return false;
    }
    const i32 surfaceWidth = driver->SurfaceWidth;
    const i32 surfaceHeight = driver->SurfaceHeight;
    // A corner exactly on the right or top edge is accepted; it clips to an empty read, which
    // succeeds without touching the buffer.
    if (x < 0 || y < 0 || x > surfaceWidth || y > surfaceHeight) {
        Log::WarningF(2, "Read of pixels at %d, %d outside the %dx%d surface", x, y, surfaceWidth, surfaceHeight);
        return false;
    }
    // Clips to what lies between the corner and the edge: on an 800 wide surface, x 700 and width
    // 200 give 100. A negative width or height becomes 0 below, which keeps the unsigned product
    // from wrapping to a huge count.
    i32 readWidth = width < surfaceWidth - x ? width : surfaceWidth - x;
    i32 readHeight = height < surfaceHeight - y ? height : surfaceHeight - y;
    readWidth = readWidth > 0 ? readWidth : 0;
    readHeight = readHeight > 0 ? readHeight : 0;
    const u64 pixels = static_cast<u64>(readWidth) * static_cast<u64>(readHeight);
    // The buffer only has to hold the clipped rectangle, not the requested one.
    if (pixels > buffer->GetPixelCount()) {
        Log::WarningF(2, "Pixel buffer too small for a %dx%d read", readWidth, readHeight);
        return false;
    }
    const u32 format = buffer->GetPixelFormat();
    if (pixels == 0 || buffer->GetData() == nullptr ||
        (format != GFXPixelBuffer::kFormatRGB && format != GFXPixelBuffer::kFormatRGBA &&
         format != GFXPixelBuffer::kFormatBGRA)) {
        return true;
    }
    // Created after the argument checks, so a rejected call never switches targets; every return
    // from here on restores the previous one.
    CurrentTargetScope scope(driver->Device, this);
    GLApi& gl = GLApi::Get();
    // The rows are stored without gaps. With an alignment of 8, a row of 5 RGBA pixels would take
    // 24 bytes instead of 20, and the read would run past the end of the memory.
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    if (format == GFXPixelBuffer::kFormatRGBA) {
        gl.ReadPixels(x, y, readWidth, readHeight, GL_RGBA, GL_UNSIGNED_BYTE, buffer->GetData());
        return true;
    }
    // The scratch block holds four bytes per pixel even when the buffer stores three. The same
    // count must be passed to Memory::Free.
    const u64 bytes = pixels * 4;
    u8* rgba = static_cast<u8*>(MEM_ALLOC(bytes, kMemoryTagTextures));
    if (rgba == nullptr) {
        Log::Error(0, "Not enough memory to allocate pixel buffer data");
        return false;
    }
    gl.ReadPixels(x, y, readWidth, readHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    u8* out = buffer->GetData();
    for (u64 i = 0; i < pixels; ++i) {
        const u8* in = rgba + i * 4;
        if (format == GFXPixelBuffer::kFormatRGB) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out += 3;
        } else {
            // Swaps red and blue and keeps alpha: 10, 20, 30, 40 becomes 30, 20, 10, 40.
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = in[3];
            out += 4;
        }
    }
    Memory::Free(rgba, bytes);
    return true;
}

bool GFXRenderTarget::CopyToTexture(GFXTexture* texture) {
    if (texture == nullptr || IsDepthFormat(texture->GetPixelFormat()) || driver == nullptr ||
        GFXDeviceGLES2::ActiveDriverId != GFXDevice::kDriverGLES2) {
        return false;
    }
    GFXDevice* device = driver->Device;
    CurrentTargetScope scope(device, this);
    const u32 width = texture->GetWidth();
    const u32 height = texture->GetHeight();
    const bool fullNonPowerOfTwo = device != nullptr && device->Caps.NonPowerOfTwo != 0;
    if (!fullNonPowerOfTwo && (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))) {
        return true;
    }
    GLApi& gl = GLApi::Get();
    // The texture stays bound to unit 0 afterwards; this method does not restore the earlier
    // binding.
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, texture->GetDeviceHandle());
    const u32 surfaceWidth = driver->SurfaceWidth;
    const u32 surfaceHeight = driver->SurfaceHeight;
    if (width == surfaceWidth && height == surfaceHeight) {
        const u32 format = texture->GetPixelFormat();
        if (format != 0) {
            // Respecifies level 0 at the same size, so the internal format now follows the alpha
            // choice rather than the format the texture was created with.
            gl.CopyTexImage2D(GL_TEXTURE_2D, 0, CopiesAlpha(format) ? GL_RGBA : GL_RGB, 0, 0,
                              static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0);
        }
    } else {
        // Keeps the texture's storage and fills only the shared area. A 1024x512 texture on an
        // 800x600 surface receives 800x512 texels, and the columns from 800 on keep their old
        // contents.
        gl.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0,
                             static_cast<GLsizei>(width < surfaceWidth ? width : surfaceWidth),
                             static_cast<GLsizei>(height < surfaceHeight ? height : surfaceHeight));
    }
    return true;
}

GFXTexture* GFXRenderTarget::GetFrameTexture(bool force) {
    // Here the copy goes into the ping-pong texture not in use: index 0 picks texture 1. It is
    // made on every call, whatever force says, and nothing is allocated; an empty slot makes
    // CopyToTexture fail and yields null.
    if (renderToTexture != 0) {
        GFXTexture* other = effectTextures[pingPongIndex == 0 ? kEffectTexture1 : kEffectTexture0];
        return CopyToTexture(other) ? other : nullptr;
    }
    if (!EnsureFrameTexture(0)) {
        return nullptr;
    }
    GFXTexture* frame = effectTextures[kEffectTexture0];
    if (!force && (effectFlags & kFlagFrameCopied) != 0) {
        // The slot keeps ownership: no reference is added for the caller, and the pointer is good
        // only until the effect resources are released.
        return frame;
    }
    if (!CopyToTexture(frame)) {
        return nullptr;
    }
    // Set only after a successful copy, so a failed one is tried again on the next call.
    effectFlags |= kFlagFrameCopied;
    return frame;
}

GFXTexture* GFXRenderTarget::GetFrameDepthTexture(bool force) {
    if (renderToTexture != 0) {
        GFXTexture* other = effectTextures[pingPongIndex == 0 ? kEffectDepth1 : kEffectDepth0];
        return CopyToTexture(other) ? other : nullptr;
    }
    if (!EnsureDepthTexture(0)) {
        return nullptr;
    }
    GFXTexture* depth = effectTextures[kEffectDepth0];
    if (!force && (effectFlags & kFlagDepthCopied) != 0) {
        return depth;
    }
    if (!CopyToTexture(depth)) {
        return nullptr;
    }
    effectFlags |= kFlagDepthCopied;
    return depth;
}

bool GFXRenderTarget::DrawEffectTexture() {
    GFXDevice* device = Device();
    // Draws whatever the slot holds and copies nothing itself, so the frame texture must have been
    // filled beforehand.
    GFXTexture* frame = effectTextures[kEffectTexture0];
    if (device == nullptr || device->FragmentProgramsEnabled == 0 || frame == nullptr) {
        return false;
    }
    device->EffectPassFlag = device->Caps.EffectPassDefault;
    if (device->BeginEffectPass()) {
        device->DrawTextureQuad(frame, false);
        device->EndEffectPass();
    }
    // Reset even when the pass did not begin, so the flag does not leak into later drawing.
    device->EffectPassFlag = 0;
    return true;
}

// [SECTION] Effect objects

GFXDevice* GFXRenderTarget::Device() const {
    return driver != nullptr ? driver->Device : nullptr;
}

bool GFXRenderTarget::IsRenderToTextureAvailable() const {
    const GFXDevice* device = Device();
    // Either non-power-of-two capability is enough. ReleaseEffectResources repeats this condition,
    // so change both together.
    return device != nullptr && device->Caps.Multitexture != 0 &&
           (device->Caps.NonPowerOfTwoLimited != 0 || device->Caps.NonPowerOfTwo != 0) &&
           device->Caps.Framebuffers != 0;
}

void GFXRenderTarget::FullSize(u16* width, u16* height) const {
    // A zero in either effect dimension falls back to the surface size. Without a driver the
    // result is 0x0, which the slot methods refuse.
    if (renderToTexture != 0 && effectWidth != 0 && effectHeight != 0) {
        *width = effectWidth;
        *height = effectHeight;
        return;
    }
    *width = driver != nullptr ? driver->SurfaceWidth : 0;
    *height = driver != nullptr ? driver->SurfaceHeight : 0;
}

// The caller owns the returned texture and must either store it in a slot or release it.
GFXTexture* GFXRenderTarget::NewTexture() {
    ResourceFactory* factory = ResourceFactory::GetInstance();
    return factory != nullptr ? static_cast<GFXTexture*>(factory->CreateTemporaryResource(GFXTexture::kType))
                              : nullptr;
}

bool GFXRenderTarget::EnsureColorSlot(u32 slot, u16 width, u16 height, bool allow16) {
    // A filled slot is kept whatever its size or format. The slot number is not checked here, so
    // callers must pass a valid one.
    if (effectTextures[slot] != nullptr) {
        return true;
    }
    if (width == 0 || height == 0) {
        return false;
    }
    GFXTexture* texture = NewTexture();
    if (texture == nullptr) {
        return false;
    }
    bool made = false;
    // The query describes the framebuffer bound at this moment, so the choice depends on what is
    // current when the slot is first filled.
    if (allow16 && driver != nullptr && SurfaceColorBits() == 16) {
        made = texture->CreateRGB16(width, height, 1, GFXTexture::kUsageRenderTarget, 0, 0, nullptr, 0, 1);
    } else {
        made = texture->CreateRGBA(width, height, 1, GFXTexture::kUsageRenderTarget, 0, 0, nullptr, 0, 1);
    }
    if (!made) {
        texture->Release();
        return false;
    }
    // Stored only once creation has succeeded; after a failure the slot stays null and the next
    // call starts over.
    effectTextures[slot] = texture;
    return true;
}

bool GFXRenderTarget::EnsureDepthSlot(u32 slot, u16 width, u16 height, bool renderBuffer) {
    if (effectTextures[slot] != nullptr) {
        return true;
    }
    const GFXDevice* device = Device();
    // The device is required here because its capabilities decide which kind of depth storage is
    // made.
    if (device == nullptr || width == 0 || height == 0) {
        return false;
    }
    GFXTexture* texture = NewTexture();
    if (texture == nullptr) {
        return false;
    }
    const bool depthTexture = !renderBuffer && device->Caps.DepthTexture != 0;
    if (!texture->CreateDepth(width, height, 1,
                              depthTexture ? GFXTexture::kUsageRenderTarget : GFXTexture::kUsageDepthBuffer, 0, 0)) {
        texture->Release();
        return false;
    }
    effectTextures[slot] = texture;
    return true;
}

void GFXRenderTarget::ReleaseTextureSlot(u32 slot) {
    if (effectTextures[slot] != nullptr) {
        effectTextures[slot]->Release();
        effectTextures[slot] = nullptr;
    }
}

bool GFXRenderTarget::EnsureFrameTexture(u32 index) {
    u16 width = 0;
    u16 height = 0;
    FullSize(&width, &height);
    // The index is tested first, since 2 would land on kEffectDepth0 and put a colour texture in a
    // depth slot.
    return index < 2 && EnsureColorSlot(kEffectTexture0 + index, width, height, true);
}

bool GFXRenderTarget::EnsureDepthTexture(u32 index) {
    u16 width = 0;
    u16 height = 0;
    FullSize(&width, &height);
    // Index 2 would reach kPackColor, hence the same guard.
    return index < 2 && EnsureDepthSlot(kEffectDepth0 + index, width, height, false);
}

bool GFXRenderTarget::ReleaseEffectResources(bool rebuild) {
    // Bits in neither mask, such as kFlagSceneInEffect, are kept. Flags of 0x27 lose 0x4 and gain
    // 0x43, giving 0x63.
    effectFlags = (effectFlags & ~kFlagsPerChain) | kFlagHistoryInvalid;
    for (u32 i = 0; i < kEffectCount; ++i) {
        if (i != 1 && i != 2) {
            effectSupported[i] = false;
        }
    }
    // Objects are released whatever the device: a frame texture can exist
    // without framebuffers, and the destructor must not leak it.
    GFXDevice* device = Device();
    for (u32 slot = 0; slot < kFramebufferSlotCount; ++slot) {
        // Without a device the handle can only be forgotten.
        if (effectFramebuffers[slot] == 0 || device == nullptr) {
            effectFramebuffers[slot] = 0;
            continue;
        }
        // Each framebuffer must be destroyed by the call for its kind, so a new effect framebuffer
        // slot has to be added to this test.
        if (slot == kPingPong0 || slot == kPingPong1 || slot == kSceneFramebuffer) {
            device->DestroyEffectFramebuffer(&effectFramebuffers[slot]);
        } else {
            device->DestroyFramebuffer(&effectFramebuffers[slot]);
        }
        effectFramebuffers[slot] = 0;
    }
    for (u32 slot = 0; slot < kTextureSlotCount; ++slot) {
        ReleaseTextureSlot(slot);
    }
    // Lent resources are dropped too, so after a resize they must be set again before an effect
    // can use them.
    for (Resource*& reference : effectReferences) {
        if (reference != nullptr) {
            reference->Release();
            reference = nullptr;
        }
    }
    // Tested only after everything is released. On a false return from here on, all effects but 1
    // and 2 remain unsupported.
    if (device == nullptr || device->Caps.Multitexture == 0 ||
        (device->Caps.NonPowerOfTwoLimited == 0 && device->Caps.NonPowerOfTwo == 0) || device->Caps.Framebuffers == 0) {
        return false;
    }
    // A non-null device implies a driver, so the record can be read without another test.
    if (driver->SurfaceWidth < kSmallestEffectSurface || driver->SurfaceHeight < kSmallestEffectSurface) {
        return false;
    }
    if (!rebuild) {
        // True here means only that the device could run effects; the support table stays cleared
        // until a call with rebuild.
        return true;
    }
    // Together with 1 and 2 from the constructor and the depth effects 5, 6 and 8 below, this
    // accounts for all 16 entries.
    static constexpr u32 kAlwaysSupported[] = {0, 3, 4, 7, 9, 10, 11, 12, 13, 14, 15};
    for (u32 effect : kAlwaysSupported) {
        effectSupported[effect] = true;
    }
    if (device->Caps.DepthTexture != 0 && device->Caps.DepthPostEffects != 0 && device->PostEffectsSuspended == 0) {
        effectSupported[5] = true;
        effectSupported[8] = true;
        // Effect 6 needs the normal buffer on top of the depth conditions.
        effectSupported[6] = device->Caps.NormalBuffer != 0;
    }
    return true;
}
