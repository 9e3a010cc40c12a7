// The renderer object: construction of its working resources and member
// objects, destruction in the reverse steps, and the option setters.

#include "EngineCore/HighLevel/Rendering/Renderer.h"

#include <bit>

#include "EngineCore/HighLevel/Rendering/RendererDebugDraw.h"
#include "EngineCore/HighLevel/Rendering/RendererHUD.h"
#include "EngineCore/HighLevel/Rendering/RendererOcclusion.h"
#include "EngineCore/HighLevel/Rendering/RendererRenderMapPasses.h"
#include "EngineCore/HighLevel/Rendering/RendererScreenOverlay.h"
#include "EngineCore/HighLevel/Rendering/RendererShadows.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshGenerator.h"

namespace {

// A member allocation that fails leaves its field null, unattached.
template <typename T>
T* MakeMember(Renderer* owner) {
    T* member = MEM_NEW(kMemoryTagNone, T);
    if (member != nullptr) {
        // T is default-constructed, so the owner reaches the member only here, after its
        // constructor has run.
        member->SetRenderer(owner);
    }
    return member;
}

// Takes the pointer by reference so that the renderer's own field is cleared and does not keep the
// address of a deleted object.
template <typename T>
void DestroyMember(T*& member) {
    MEM_DELETE(member);
    member = nullptr;
}

// Null without a factory, so every caller has to test the result before using it. The type
// constant of T picks the kind of resource asked for.
template <typename T>
T* MakeTemporary(ResourceFactory* factory) {
    if (factory == nullptr) {
        return nullptr;
    }
    return factory->CreateTemporaryResourceOf<T>(T::kResourceType);
}

// Gives back the renderer's one reference instead of deleting. Clearing the field makes a second
// call on it do nothing.
template <typename T>
void ReleaseResource(T*& resource) {
    if (resource != nullptr) {
        resource->Release();
        resource = nullptr;
    }
}

}  // namespace

// Works without a kernel, leaving device null. Each member is handed this renderer while it is
// still being built: when the screen overlay gets it, the shadows, hud, occlusion and
// renderMapPasses fields are still null.
Renderer::Renderer() {
    Kernel* kernel = Kernel::GetInstance();
    device = kernel != nullptr ? kernel->GetGraphicsDevice() : nullptr;
    CreateResources();
    // In any other start mode debugDraw stays null, so code that uses it must check.
    if (kernel != nullptr && kernel->GetStartMode() == 0) {
        debugDraw = MakeMember<RendererDebugDraw>(this);
    }
    screenOverlay = MakeMember<RendererScreenOverlay>(this);
    shadows = MakeMember<RendererShadows>(this);
    hud = MakeMember<RendererHUD>(this);
    occlusion = MakeMember<RendererOcclusion>(this);
    renderMapPasses = MakeMember<RendererRenderMapPasses>(this);
}

Renderer::~Renderer() {
    // This already frees the six draw item lists, which are freed again below, so Free has to
    // accept a list that is already empty.
    ReleaseResources();
    DestroyMember(debugDraw);
    DestroyMember(screenOverlay);
    DestroyMember(shadows);
    DestroyMember(hud);
    DestroyMember(occlusion);
    DestroyMember(renderMapPasses);
    curveItems.Free();
    terrainParticles.Free();
    opaqueItems.Free();
    transparentItems.Free();
    farParticleItems.Free();
    nearParticleItems.Free();
    farTrailItems.Free();
    nearTrailItems.Free();
    projectorOpacities.Free();
    visibleProjectors.Free();
    lightRecords.Free();
    visibleLights.Free();
    visibleEffects.Free();
    visibleShapes.Free();
    skinningMatrices.Free();
}

// The frame uses every member but the debug drawing without a check, so a
// renderer missing one of them is not used.
bool Renderer::IsComplete() const {
    // Covers the member objects only. The device, the materials and the sky box mesh are not
    // looked at, so they can be null in a renderer that counts as complete.
    return screenOverlay != nullptr && shadows != nullptr && hud != nullptr && occlusion != nullptr &&
           renderMapPasses != nullptr;
}

// Each resource is made on its own: one that fails leaves its field null and skips its set-up,
// while the rest go on. The result is true in every case, so a failure shows only in the fields.
bool Renderer::CreateResources() {
    // The factory resources unregister from when they go.
    ResourceFactory* factory = ResourceFactory::GetInstance();
    missingMaterial = MakeTemporary<GFXMaterial>(factory);
    passMaterialB = MakeTemporary<GFXMaterial>(factory);
    passMaterialC = MakeTemporary<GFXMaterial>(factory);
    passMaterialD = MakeTemporary<GFXMaterial>(factory);
    skyMaterial = MakeTemporary<GFXMaterial>(factory);
    oceanMaterial = MakeTemporary<GFXMaterial>(factory);
    skyBoxMesh = MakeTemporary<GFXMesh>(factory);

    if (missingMaterial != nullptr) {
        missingMaterial->SetEmissiveColor(0xFF00FFFF);
    }
    if (passMaterialB != nullptr) {
        passMaterialB->SetAmbientColor(0x000000FF);
        passMaterialB->SetDiffuseColor(0x000000FF);
    }
    if (skyMaterial != nullptr) {
        skyMaterial->SetEmissiveColor(0x7F7F7FFF);
        skyMaterial->SetAmbientColor(0x000000FF);
        skyMaterial->SetDiffuseColor(0x000000FF);
        skyMaterial->SetSpecularColor(0x000000FF);
        skyMaterial->SetFlags2(1);
        skyMaterial->SetTextureFilterMode(4);
        skyMaterial->SetEffectMapMode(1);
        skyMaterial->SetFlag0x20(false);
        skyMaterial->SetFlag0x400(false);
        skyMaterial->SetFlag0x80(true);
    }
    if (skyBoxMesh != nullptr) {
        GFXMeshGenerator::Get().BuildSkyBox(skyBoxMesh, Vector3{2.0f, 2.0f, 2.0f});
    }
    CreateBatchBuffers();
    // Gives the draw item lists room up front, so that the first items added need no growth. A new
    // list with count 0 and capacity 0 has 0 + 128 > 0 and reserves 128; one that already has room
    // for 128 more is left alone. A failed reserve is ignored and does not stop construction.
    for (Array<DrawItem>* list :
         {&opaqueItems, &transparentItems, &farParticleItems, &nearParticleItems, &farTrailItems, &nearTrailItems}) {
        if (list->GetCount() + 128 > list->GetCapacity()) {
            (void)list->Reserve(list->GetCount() + 128);
        }
    }
    return true;
}

// Undoes CreateResources. The visible-object, light, projector, curve and skinning arrays are not
// touched here; the destructor frees those itself.
void Renderer::ReleaseResources() {
    ReleaseResource(missingMaterial);
    ReleaseResource(passMaterialB);
    ReleaseResource(passMaterialC);
    ReleaseResource(passMaterialD);
    ReleaseResource(skyMaterial);
    ReleaseResource(oceanMaterial);
    ReleaseResource(skyBoxMesh);
    ReleaseBatchBuffers();
    opaqueItems.Free();
    transparentItems.Free();
    farParticleItems.Free();
    nearParticleItems.Free();
    farTrailItems.Free();
    nearTrailItems.Free();
}

void Renderer::SetParticlesUseFrameTexture(bool on) {
    particlesUseFrameTexture = on ? 1 : 0;
}

void Renderer::SetParticleDistortion(bool on) {
    particleDistortion = on ? 1 : 0;
}

void Renderer::SetBatchingEnabled(bool on) {
    batchingEnabled = on ? 1 : 0;
}

// Like the other shadow setters below, this keeps no copy in the renderer: without a shadow
// manager the value is dropped.
void Renderer::SetShadowsEnabled(bool on) {
    if (shadows != nullptr) {
        shadows->SetEnabled(on);
    }
}

void Renderer::SetShadowBufferCount(u32 count) {
    if (shadows != nullptr) {
        // Clamped before narrowing, because a bare cast keeps only the low 16 bits: 70000 would
        // become 4464, and 65536 would become 0. Here both become 65535.
        shadows->SetBufferCount(static_cast<u16>(count > 0xFFFF ? 0xFFFF : count));
    }
}

void Renderer::SetShadowBufferSize(u32 size) {
    if (shadows != nullptr) {
        // The same clamp as for the buffer count, so an oversized request gives the largest 16-bit
        // value and not a small wrapped one.
        shadows->SetBufferSize(static_cast<u16>(size > 0xFFFF ? 0xFFFF : size));
    }
}

void Renderer::SetShadowScreenSpaceBlur(bool on) {
    if (shadows != nullptr) {
        shadows->SetScreenSpaceBlur(on);
    }
}

void Renderer::SetShadowFilterSamples(u32 samples) {
    if (shadows != nullptr) {
        // Passed on unchanged, as are the blur pass count and both downscale factors; no range is
        // enforced at this level.
        shadows->SetPCFSampleCount(samples);
    }
}

void Renderer::SetShadowBlurPassCount(u32 count) {
    if (shadows != nullptr) {
        shadows->SetScreenSpaceBlurPassCount(count);
    }
}

void Renderer::SetShadowBlurDownscaleU(u32 scale) {
    if (shadows != nullptr) {
        shadows->SetScreenSpaceBlurBufferDownScaleU(scale);
    }
}

void Renderer::SetShadowBlurDownscaleV(u32 scale) {
    if (shadows != nullptr) {
        shadows->SetScreenSpaceBlurBufferDownScaleV(scale);
    }
}

void Renderer::SetShadowFlag20(bool flag) {
    if (shadows != nullptr) {
        shadows->SetStableProjection(flag);
    }
}

void Renderer::SetShadowValue36(u32 value) {
    if (shadows != nullptr) {
        // Reinterprets the bits and does not convert the number: 0x3F000000 arrives as 0.5, where
        // a numeric cast would give 1056964608. Callers must pass the bit pattern of a float, not
        // an integer amount.
        shadows->SetDepthBias(std::bit_cast<float>(value));
    }
}
