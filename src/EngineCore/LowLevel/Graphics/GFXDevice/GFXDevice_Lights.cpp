// GFXDevice's light sets, projector items, material overrides and the
// stock resources of the projector passes.
//
//  [SECTION] Lights
//  [SECTION] Projector items
//  [SECTION] Material overrides
//  [SECTION] Projector resources

#include <cstring>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

// [SECTION] Lights

void GFXDevice::AddLight(const GFXLightRecord* light) {
    // Color below 256 means that the upper three bytes are all 0, so the light is skipped:
    // 0x000000FF goes no further, 0x00000100 does. A null light is skipped too.
    if (light == nullptr || light->Color < 256) {
        return;
    }
    const u32 set = (light->Flags & GFXLightRecord::kFlagSecondSet) != 0 ? 1 : 0;
    // Directional lights take only the set from their flags; the third-list and front flags count
    // for the other types alone.
    if (light->Type == GFXLightRecord::kTypeDirectional) {
        LightSets[set][kLightListDirectional].Add(light);
        return;
    }
    auto& list = LightSets[set][(light->Flags & GFXLightRecord::kFlagThirdList) != 0 ? kLightListFlaggedPoint
                                                                                     : kLightListPoint];
    // A front light goes ahead of those already in its list. With an empty list there is nothing
    // to insert before, so it is added the plain way.
    if ((light->Flags & GFXLightRecord::kFlagFront) != 0 && list.GetCount() > 0) {
        list.InsertAt(0, light);
        return;
    }
    list.Add(light);
}

// Empties LightLists as well as the LightSets that AddLight fills, so lights have to be added
// again afterwards.
void GFXDevice::ClearLightLists() {
    for (auto& set : LightSets) {
        for (auto& list : set) {
            list.Clear(false);
        }
    }
    for (auto& list : LightLists) {
        list.Clear(false);
    }
}

// [SECTION] Projector items

void GFXDevice::AddProjector(const float box[6], const Matrix44& view, const Matrix44& projection,
                             float nearDistance, float farDistance, u8 mapKind, Resource* map, u32 color, u8 kind) {
    // AddDefault gives a new item to fill in place; when it gives none the projector is dropped
    // without a report.
    GFXProjectorItem* item = DeferredItems.AddDefault();
    if (item == nullptr) {
        return;
    }
    // box is a pointer here despite the [6], so the size is taken from the item's array and the
    // caller must supply that many bytes.
    std::memcpy(item->Box, box, sizeof(item->Box));
    item->View = view;
    item->Projection = projection;
    item->Near = nearDistance;
    item->Far = farDistance;
    item->Color = color;
    item->Kind = kind;
    item->MapKind = mapKind;
    item->Map = map;
}

// [SECTION] Material overrides

bool GFXDevice::SetBoundMaterial(GFXMaterial* material) {
    return SetMaterial(material);
}

void GFXDevice::SetLayerTexture(u32 layer, Resource* object, u8 kind) {
    if (layer >= 4) {
        return;
    }
    // The new object gets its reference before the old one is released. Setting the same object
    // again could otherwise drop its last reference and leave a dead pointer in the slot.
    if (object != nullptr) {
        object->AddRef();
    }
    if (LayerTextures[layer] != nullptr) {
        LayerTextures[layer]->Release();
    }
    LayerTextures[layer] = object;
    LayerTextureFlags[layer] = object != nullptr ? kind : 0;
}

void GFXDevice::ResetInstanceOverrides() {
    EmissiveOverride = 0;
    AmbientOverride = 0;
    DiffuseOverride = 0;
    SpecularOverride = 0;
    SpecularFactors[0] = 0.0f;
    SpecularFactors[1] = 0.0f;
    for (u32 i = 0; i < 4; ++i) {
        // Goes through SetLayerTexture so that the references held by the slots are released, not
        // just overwritten.
        SetLayerTexture(i, nullptr, 0);
        TexCoordModifiers[i] = {0.0f, 0.0f, 1.0f, 1.0f, 0.0f};
    }
    OpacityOverrideValue = 0.0f;
    OpacityOverrideAmount = 0.0f;
    AlphaReferenceOverrideValue = 0.0f;
    AlphaReferenceOverrideAmount = 0.0f;
    BlendFactorOverrideValue = 0.0f;
    BlendFactorOverrideAmount = 0.0f;
    NormalMapFade = 0.0f;
    NormalMapFadeCompanion = 0.0f;
    for (UVTransform& uv : EffectMapUV) {
        uv = {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, 0, 0, 0};
    }
}

// [SECTION] Projector resources

namespace {

constexpr u32 kFalloffSize = 32;

// Rows 0 and 31 all zero, the others the given texel.
GFXTexture* MakeFalloffTexture(ResourceFactory* factory, const u8 texel[4]) {
    Resource* made = factory->CreateTemporaryResource(GFXTexture::kType);
    if (made == nullptr) {
        return nullptr;
    }
    auto* texture = static_cast<GFXTexture*>(made);
    u8 texels[kFalloffSize * kFalloffSize * 4] = {};
    for (u32 y = 1; y + 1 < kFalloffSize; ++y) {
        for (u32 x = 0; x < kFalloffSize; ++x) {
            std::memcpy(texels + (y * kFalloffSize + x) * 4, texel, 4);
        }
    }
    texture->CreateRGBA(kFalloffSize, kFalloffSize, 1, 0, 0, 0, texels, 3, 1);
    return texture;
}

}  // namespace

// Builds the textures and material on first use. ProjectorMaterial marks the work as done, so once
// it is set nothing is looked at again. Every path returns true, also when there is no kernel,
// factory or material, so a caller learns from ProjectorMaterial whether it can be used.
bool GFXDevice::EnsureProjectorResources() {
    if (ProjectorMaterial != nullptr) {
        return true;
    }
    Kernel* kernel = Kernel::GetInstance();
    ResourceFactory* factory = kernel != nullptr ? kernel->GetResourceFactory() : nullptr;
    if (factory == nullptr) {
        return true;
    }
    static const u8 kWhite[4] = {255, 255, 255, 255};
    static const u8 kGrey[4] = {127, 127, 127, 255};
    if (ProjectorFalloffTexture == nullptr) {
        ProjectorFalloffTexture = MakeFalloffTexture(factory, kWhite);
    }
    if (ProjectorFalloffTexture2 == nullptr) {
        ProjectorFalloffTexture2 = MakeFalloffTexture(factory, kGrey);
    }
    Resource* made = factory->CreateTemporaryResource(GFXMaterial::kResourceType);
    if (made == nullptr) {
        return true;
    }
    auto* material = static_cast<GFXMaterial*>(made);
    material->SetEmissiveColor(0x7F7F7FFF);
    material->SetAmbientColor(0);
    material->SetDiffuseColor(0);
    material->SetSpecularColor(0);
    material->SetFlag0x20(false);
    material->SetShadingMode(2);
    material->SetFlags2(1);
    material->SetProgramOption(4);
    // The modifier is fetched only after the Ensure call reports success.
    if (material->EnsureEffectMap0Modifier()) {
        material->GetEffectMap0Modifier()->mode = 5;
    }
    if (material->EnsureEffectMap1Modifier()) {
        material->GetEffectMap1Modifier()->mode = 4;
    }
    // Stored last, so the member never shows a half-configured material.
    ProjectorMaterial = material;
    return true;
}
