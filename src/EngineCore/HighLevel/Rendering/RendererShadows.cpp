// RendererShadows: the object, its settings, the reconciliation of the
// requested settings with the device's limits, and the shadow buffers.
//
//  [SECTION] Construction and attachment
//  [SECTION] Settings
//  [SECTION] Modes
//  [SECTION] Shadow buffers

#include "EngineCore/HighLevel/Rendering/RendererShadows.h"

#include <algorithm>
#include <new>

#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

namespace {

// Setters store clamped requests, and UpdateModes later fits size, cascade count and PCF samples
// to the device and copies them into the values in force. A change of size or count throws away
// every shadow buffer and builds one per cascade from the new values. All device work goes through
// the owner given to SetRenderer, so until one with an initialised device is attached the modes
// stay as they are and no buffer is made.
constexpr u32 kLogRendering = 2;
constexpr i32 kMaterialResourceType = 3;
// Buffer edge limit while more than one cascade is requested.
constexpr u32 kMultiCascadeBufferLimit = 1024;

// Takes the pointer by reference and nulls it, so releasing the same slot again does nothing.
template <typename T>
void ReleaseResource(T*& resource) {
    if (resource != nullptr) {
        resource->Release();
        resource = nullptr;
    }
}

// Gives null when there is no factory, so callers test the result before use.
template <typename T>
T* MakeTemporary(i32 type) {
    ResourceFactory* factory = ResourceFactory::GetInstance();
    return factory != nullptr ? factory->CreateTemporaryResourceOf<T>(type) : nullptr;
}

GFXTexture* MakeTexture() {
    return MakeTemporary<GFXTexture>(GFXTexture::kType);
}

}  // namespace

// [SECTION] Construction and attachment

ShadowLightRecord::ShadowLightRecord() {
    // Placeholder plane through the origin; the real planes are written when the light is set up.
    const Plane up = {0.0f, 1.0f, 0.0f, 0.0f};
    for (u32 c = 0; c < kMaxCascades; ++c) {
        viewMatrices[c] = Matrix44::Identity();
        projectionMatrices[c] = Matrix44::Identity();
        textureMatrices[c] = Matrix44::Identity();
        sliceBounds[c] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        for (u32 p = 0; p < 6; ++p) {
            cascadePlanes[c][p] = up;
            slicePlanes[c][p] = up;
        }
        // The corners need a defined start, because ComputeCascadeCorners leaves a corner
        // untouched when its three planes have no clear meeting point.
        for (u32 k = 0; k < 8; ++k) {
            sliceCorners[c][k] = {0.0f, 0.0f, 0.0f};
        }
    }
    for (Plane& plane : rangePlanes) {
        plane = up;
    }
}

RendererShadows::RendererShadows() {
    for (Plane& plane : cameraPlanes) {
        plane = {0.0f, 1.0f, 0.0f, 0.0f};
    }
}

// The owner must still be alive here if one is set, since destroying the framebuffers reaches the
// device through it.
RendererShadows::~RendererShadows() {
    ReleaseResource(shadowMaterial);
    ReleaseShadowBuffers();
    // The records are heap objects owned by this class; the arrays of objects hold plain pointers
    // and only their storage is freed.
    for (u32 i = 0; i < records.GetCount(); ++i) {
        delete records[i];
    }
    records.Free();
    receiverTable.Clear(true);
    meshSerials.Clear(true);
    casterSortItems.Free();
    casters.Free();
    receivers.Free();
    lights.Free();
}

void RendererShadows::SetRenderer(Renderer* owner) {
    if (owner == renderer) {
        return;
    }
    renderer = owner;
    if (owner == nullptr) {
        return;
    }
    // The material outlives a change of owner, so it is made only while there is none; if that
    // fails, the next new owner tries again.
    if (shadowMaterial == nullptr) {
        CreateShadowMaterial();
    }
    // Clip space [-1, 1] to texture coordinates and depth [0, 1].
    biasMatrix = {{0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.5f, 0.5f, 0.5f, 1.0f}};
    // Overwrites a bias set earlier through SetDepthBias; setting the same owner again returns
    // above and keeps it.
    if (const GFXDevice* device = GetDevice()) {
        depthBias = device->Caps.DepthOffsetBias;
    }
}

// Overwrites the pointer without releasing it, so call it only while shadowMaterial is null.
bool RendererShadows::CreateShadowMaterial() {
    shadowMaterial = MakeTemporary<GFXMaterial>(kMaterialResourceType);
    if (shadowMaterial == nullptr) {
        return false;
    }
    shadowMaterial->SetEmissiveColor(0x000000FF);
    shadowMaterial->SetAmbientColor(0x000000FF);
    shadowMaterial->SetDiffuseColor(0x000000FF);
    shadowMaterial->SetSpecularColor(0x000000FF);
    shadowMaterial->SetFlag0x20(true);
    shadowMaterial->SetFlag0x400(false);
    shadowMaterial->SetOpacity(255);
    return true;
}

GFXDevice* RendererShadows::GetDevice() const {
    return renderer != nullptr ? renderer->device : nullptr;
}

// [SECTION] Settings

void RendererShadows::SetEnabled(bool on) {
    enabled = on ? 1 : 0;
    if (!on) {
        casters.Clear(false);
        receivers.Clear(false);
        lights.Clear(false);
    }
}

// Yields 1 or 2: 0 becomes 1 and 5 becomes 2. The comparison comes before the narrowing, so 256
// gives 2 rather than wrapping to 0.
void RendererShadows::SetBufferCount(u16 count) {
    requestedCascadeCount = count == 0 ? 1 : (count > 2 ? 2 : static_cast<u8>(count));
}

// Only the lower bound is applied here; the upper one depends on the device and the cascade count
// and is left to UpdateModes.
void RendererShadows::SetBufferSize(u16 size) {
    requestedBufferSize = size < 128 ? 128 : size;
}

// Rounds down to a supported step: 3 gives 0, 7 gives 4, and 8 or more gives 8.
void RendererShadows::SetPCFSampleCount(u32 samples) {
    requestedPCFSamples = samples > 7 ? 8 : (samples > 3 ? 4 : 0);
}

// Limited before the cast, so 256 becomes 8 and not 0.
void RendererShadows::SetScreenSpaceBlurPassCount(u32 count) {
    blurPassCount = static_cast<u8>(std::min<u32>(count, 8));
}

void RendererShadows::SetScreenSpaceBlurBufferDownScaleU(u32 scale) {
    blurDownScaleU = static_cast<u8>(std::min<u32>(scale, 3));
}

void RendererShadows::SetScreenSpaceBlurBufferDownScaleV(u32 scale) {
    blurDownScaleV = static_cast<u8>(std::min<u32>(scale, 3));
}

// [SECTION] Modes

// This device: hard shadows only, one cascade, up to 8 PCF samples.
bool RendererShadows::UpdateCapabilities() {
    const GFXDevice* device = GetDevice();
    if (device == nullptr || !device->IsInitialized()) {
        return false;
    }
    maxPCFSamples = 8;
    // However many cascades are requested, UpdateModes brings the count in force down to this.
    maxCascades = 1;
    return true;
}

bool RendererShadows::UpdateModes() {
    if (!UpdateCapabilities()) {
        return false;
    }
    const GFXDevice* device = GetDevice();
    const bool softAllowed = false;
    // softActive starts at 1 and softAllowed is false, so the first call that gets here logs the
    // switch and later calls skip it.
    if (softActive != 0 && !(softAllowed && softRequested != 0)) {
        Log::Message(kLogRendering, "Switching to hard shadows");
        softActive = 0;
    }

    bool rebuild = false;
    // A clamped request differs from the size in force on every call, so the inner test is what
    // stops repeated logs and rebuilds. With 2 cascades requested, 2048 becomes 1024 once; the
    // next call computes 1024 again and changes nothing.
    if (bufferSize != requestedBufferSize) {
        // The limit follows the requested cascade count, not the one in force.
        const u32 limit = requestedCascadeCount > 1 ? kMultiCascadeBufferLimit : device->GetMaxTextureSize();
        const u32 size = requestedBufferSize < limit ? requestedBufferSize : limit;
        if (size != bufferSize) {
            Log::MessageF(kLogRendering, "Switching to %dx%d shadow buffers", static_cast<i32>(size),
                          static_cast<i32>(size));
            bufferSize = static_cast<u16>(size);
            rebuild = true;
        }
    }
    // cascadeCount starts at 0, so the first successful pass always differs and builds the
    // buffers, even at the default size.
    if (cascadeCount != requestedCascadeCount) {
        const u8 count = requestedCascadeCount < maxCascades ? requestedCascadeCount : maxCascades;
        if (count != cascadeCount) {
            Log::MessageF(kLogRendering, "Switching to %d shadow cascades", static_cast<i32>(count));
            cascadeCount = count;
            rebuild = true;
        }
    }
    // Sets no rebuild, since the buffers depend only on size and cascade count.
    if (pcfSamples != requestedPCFSamples) {
        const u8 samples = requestedPCFSamples < maxPCFSamples ? requestedPCFSamples : maxPCFSamples;
        if (samples != pcfSamples) {
            Log::MessageF(kLogRendering, "Switching to PCF%d shadows", static_cast<i32>(samples));
            pcfSamples = samples;
        }
    }
    if (rebuild && !RecreateShadowBuffers()) {
        return false;
    }
    return true;
}

// [SECTION] Shadow buffers

bool RendererShadows::HasDepthMap(u32 slot) const {
    // The usage test tells the two buffer kinds apart: in the packed path the depth map exists
    // too, but with depth-buffer usage.
    return slot < kSlotCount && depthMaps[slot] != nullptr && depthMaps[slot]->GetUsage() == GFXTexture::kUsageRenderTarget;
}

// The slot must be empty, because its pointers are overwritten without a release.
bool RendererShadows::CreateShadowBuffer(u32 slot) {
    GFXDevice* device = GetDevice();
    if (slot >= kSlotCount || device == nullptr || device->Caps.Framebuffers == 0) {
        return false;
    }
    const u16 n = bufferSize;
    bool made = false;
    if (device->Caps.DepthTexture != 0) {
        depthMaps[slot] = MakeTexture();
        made = depthMaps[slot] != nullptr &&
               depthMaps[slot]->CreateDepth16(n, n, 1, GFXTexture::kUsageRenderTarget, 0, 0);
        // Some GPUs need a colour attachment beside the depth map.
        if (made && device->Caps.NotNvidia == 0) {
            colorMaps[slot] = MakeTexture();
            made = colorMaps[slot] != nullptr &&
                   colorMaps[slot]->CreateRGBA(n, n, 1, GFXTexture::kUsageRenderTarget, 0, 0, nullptr, 0, 1);
        }
        // The colour map is still null here unless the branch above made one. An earlier failure
        // skips the framebuffer.
        made = made && device->CreateFramebuffer(colorMaps[slot], depthMaps[slot], 0, &framebuffers[slot]);
        if (made) {
            Log::MessageF(kLogRendering, "Created depth shadow texture : %dx%d", static_cast<i32>(n),
                          static_cast<i32>(n));
        }
    } else {
        // Depth packed into the colour map; a depth buffer for the draws.
        colorMaps[slot] = MakeTexture();
        depthMaps[slot] = MakeTexture();
        made = colorMaps[slot] != nullptr && depthMaps[slot] != nullptr &&
               colorMaps[slot]->CreateRGBA(n, n, 1, GFXTexture::kUsageRenderTarget, 0, 0, nullptr, 0, 1) &&
               depthMaps[slot]->CreateDepth16(n, n, 1, GFXTexture::kUsageDepthBuffer, 0, 0) &&
               device->CreateFramebuffer(colorMaps[slot], depthMaps[slot], 0, &framebuffers[slot]);
        if (made) {
            Log::MessageF(kLogRendering, "Created packed depth shadow texture : %dx%d", static_cast<i32>(n),
                          static_cast<i32>(n));
        }
    }
    // Whichever step failed, everything the slot already received is dropped, so a slot is either
    // complete or empty.
    if (!made) {
        ReleaseShadowBuffer(slot);
    }
    return made;
}

// All or nothing: one failed slot releases the others as well. A cascade count of 0 succeeds
// without buffers.
bool RendererShadows::CreateShadowBuffers() {
    for (u32 slot = 0; slot < cascadeCount && slot < kSlotCount; ++slot) {
        if (!CreateShadowBuffer(slot)) {
            ReleaseShadowBuffers();
            return false;
        }
    }
    return true;
}

void RendererShadows::ReleaseShadowBuffer(u32 slot) {
    if (slot >= kSlotCount) {
        return;
    }
    // The framebuffer goes before the textures attached to it.
    if (framebuffers[slot] != 0) {
        if (GFXDevice* device = GetDevice()) {
            device->DestroyFramebuffer(&framebuffers[slot]);
        }
        framebuffers[slot] = 0;
    }
    ReleaseResource(colorMaps[slot]);
    ReleaseResource(depthMaps[slot]);
}

// Covers all slots, not just cascadeCount, so slots left from a higher count are released too.
void RendererShadows::ReleaseShadowBuffers() {
    for (u32 slot = 0; slot < kSlotCount; ++slot) {
        ReleaseShadowBuffer(slot);
    }
}

// The old buffers are gone even when creating the new ones fails.
bool RendererShadows::RecreateShadowBuffers() {
    ReleaseShadowBuffers();
    return CreateShadowBuffers();
}
