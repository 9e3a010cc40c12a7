/*
 * Owns a square colour texture and, where the device supports framebuffers, a depth texture and
 * the framebuffer that joins the two. Allocate makes only the colour texture resource and Load
 * only reads the desired size, so Resize has to run before there is something to render into. The
 * map holds a reference on each texture, and a framebuffer of 0 means there is none.
 */
#include "EngineCore/LowLevel/Graphics/GFXRenderMap.h"

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

namespace {

// A new temporary texture resource; null when the factory has none or
// makes something else for type 1.
GFXTexture* NewTexture() {
    ResourceFactory* factory = ResourceFactory::GetInstance();
    Resource* made = factory != nullptr ? factory->CreateTemporaryResource(GFXTexture::kType) : nullptr;
    GFXTexture* texture = dynamic_cast<GFXTexture*>(made);
    // An object of another class still carries a reference, which is given back here.
    if (texture == nullptr && made != nullptr) {
        made->Release();
    }
    return texture;
}

// 0 -> 1, otherwise the largest power of two not above the value.
u16 FloorPowerOfTwo(u16 value) {
    if (value == 0) {
        return 1;
    }
    u16 power = 1;
    // Comparing with half the value keeps the doubling inside u16: 300 stops at 256, and 65535 at
    // 32768.
    while (power <= value / 2) {
        power = static_cast<u16>(power * 2);
    }
    return power;
}

GFXDevice* Device() {
    Kernel* kernel = Kernel::GetInstance();
    return kernel != nullptr ? kernel->GetGraphicsDevice() : nullptr;
}

}  // namespace

Resource* GFXRenderMap::Allocate() {
    GFXRenderMap* map = MEM_NEW(kMemoryTagTextures, GFXRenderMap);
    if (map == nullptr) {
        Log::Error(0, "Not enough memory to allocate render map.");
        return nullptr;
    }
    // A null texture is accepted here, since Resize makes a new one anyway.
    map->mColorTexture = NewTexture();
    return map;
}

GFXRenderMap::GFXRenderMap() : Resource(kResourceType) {
    SetFlag(kFlagSavable);
}

GFXRenderMap::~GFXRenderMap() {
    SetLoading(true);
    DestroyDeviceObjects();
    if (mColorTexture != nullptr) {
        mColorTexture->Release();
        mColorTexture = nullptr;
    }
    SetLoading(false);
}

// The framebuffer goes before the depth texture it refers to. Without a device the handle is only
// forgotten.
void GFXRenderMap::DestroyDeviceObjects() {
    if (mFramebuffer != 0) {
        if (GFXDevice* device = Device()) {
            device->DestroyFramebuffer(&mFramebuffer);
        }
        mFramebuffer = 0;
    }
    if (mDepthTexture != nullptr) {
        mDepthTexture->Release();
        mDepthTexture = nullptr;
    }
}

bool GFXRenderMap::Resize(u16 width, u16 height) {
    width = FloorPowerOfTwo(width);
    height = FloorPowerOfTwo(height);
    // The desired size is a plain limit and is not rounded: a request of 1024 with 300 desired
    // gives 300.
    width = width < mDesiredWidth ? width : mDesiredWidth;
    height = height < mDesiredHeight ? height : mDesiredHeight;
    // A request of 800x600 with 1024x256 desired is rounded to 512x512, limited to 512x256 and
    // ends as side 256.
    const u16 side = width < height ? width : height;
    // The colour texture's size stands for all the objects, so a repeated call with the same
    // result returns here and does not retry a missing depth texture or framebuffer.
    if (mColorTexture != nullptr && mColorTexture->GetWidth() == side && mColorTexture->GetHeight() == side) {
        return true;
    }
    GFXDevice* device = Device();
    if (mFramebuffer != 0 && device != nullptr) {
        device->DestroyFramebuffer(&mFramebuffer);
    }
    mFramebuffer = 0;
    if (mColorTexture != nullptr) {
        mColorTexture->Release();
    }
    // A new resource takes the place of the old one, so a pointer taken from GetTexture before a
    // resize is no longer the map's texture.
    mColorTexture = NewTexture();
    if (mColorTexture == nullptr ||
        !mColorTexture->CreateRGBA(side, side, 1, GFXTexture::kUsageRenderTarget, 0, 0, nullptr, 0, 1)) {
        return false;
    }
    Log::MessageF(2, "Resized RenderMap : %dx%d (desired : %dx%d)", side, side, mDesiredWidth, mDesiredHeight);
    // Without framebuffer support the colour texture alone counts as success.
    if (device == nullptr || device->Caps.Framebuffers == 0) {
        return true;
    }
    if (mDepthTexture != nullptr) {
        mDepthTexture->Release();
    }
    mDepthTexture = NewTexture();
    // The depth texture is made as a render target where the device has depth textures, and as a
    // plain depth buffer otherwise.
    const u32 depthUsage =
        device->Caps.DepthTexture != 0 ? GFXTexture::kUsageRenderTarget : GFXTexture::kUsageDepthBuffer;
    if (mDepthTexture == nullptr || !mDepthTexture->CreateDepth(side, side, 1, depthUsage, 0, 0)) {
        if (mDepthTexture != nullptr) {
            // Released and cleared, so GetDepthTexture answers null and the destructor does not
            // release it again.
            mDepthTexture->Release();
            mDepthTexture = nullptr;
        }
        Log::Warning(2, "Could not create RenderMap depth texture");
        return true;
    }
    if (!device->CreateFramebuffer(mColorTexture, mDepthTexture, 0, &mFramebuffer)) {
        // The depth texture serves only the framebuffer, so it goes when that cannot be made. The
        // colour texture stays and the call still succeeds.
        mDepthTexture->Release();
        mDepthTexture = nullptr;
        mFramebuffer = 0;
        Log::Warning(2, "Could not create RenderMap RTT object");
    }
    return true;
}

bool GFXRenderMap::Load() {
    SetLoading(true);
    File file;
    u8 version = 0;
    if (!BeginLoad(file, &version, kVersion)) {
        SetLoading(false);
        return false;
    }
    // Read into locals first, so a truncated file leaves the value and the desired size as they
    // were.
    const u32 value = file.ReadUInt32();
    const u16 width = file.ReadUInt16();
    const u16 height = file.ReadUInt16();
    const bool complete = !file.HasOverrun();
    file.Close();
    SetLoading(false);
    if (!complete) {
        Log::WarningF(3, "Render map file '%s' is truncated", GetName().GetText());
        return false;
    }
    mValue = value;
    mDesiredWidth = width;
    mDesiredHeight = height;
    SetModified(false);
    return true;
}

bool GFXRenderMap::Save() {
    File file;
    if (!BeginSave(file, kVersion)) {
        return false;
    }
    // The order must match Load. Only the settings are stored, not the textures or the size last
    // made by Resize.
    file.WriteUInt32(mValue);
    file.WriteUInt16(mDesiredWidth);
    file.WriteUInt16(mDesiredHeight);
    file.Close();
    SetModified(false);
    return true;
}
