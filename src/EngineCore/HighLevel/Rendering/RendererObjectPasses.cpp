// The opaque and transparent object passes: one device draw per sorted
// entry (or per batched run), with the instance's overrides, fog flags and
// size-dependent fades.
//
//  [SECTION] Entry state
//  [SECTION] Drawing an entry
//  [SECTION] Passes

#include <cmath>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererOcclusion.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Math/Math.h"
#include "EngineCore/LowLevel/Core/Math/Matrix44.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

namespace {

using Override = GFXMeshInstanceOverride;

// [SECTION] Entry state

// What one entry draws with, worked out before the batching decision.
struct EntryState {
    GFXMeshInstance* instance;
    GFXMaterial* material;
    GFXMeshSubset* subset;
    // Null when the instance has no overrides for this subset; the readers then fall back to
    // neutral values.
    const Override* record;
    u32 subsetIndex;
    // With prebuilt instance buffers the colour, tangent and lightmap streams below point at this
    // same buffer; a null one means the entry has no such stream.
    GFXVertexBuffer* vertices;
    GFXVertexBuffer* colors;
    GFXVertexBuffer* tangents;
    GFXVertexBuffer* lightmapUVs;
    GFXTexture* lightmap;
    GFXIndexBuffer* indices;
    float uvOffset[2];
    float uvScale[2];
    // The record's specular colour after the size fade, with the weight of the override in its low
    // byte.
    u32 specular;
    float normalMapFade;
    float opacity;
    float depthOffset;
    u8 perPixel;
    u8 fog[4];  // on, distance, height, combined by minimum
    // An entry that projectors fall on does not leave a run open behind it, see CanContinueRun.
    bool projectors;
};

// The static defaults give a renderer without a scene the same settings to read and let a
// reference be returned in both cases. A scene's reference is good only as long as the scene.
const SceneEnvironment& Settings(const Renderer& renderer) {
    static const SceneEnvironment defaults;
    return renderer.scene != nullptr ? renderer.scene->GetEnvironment() : defaults;
}

// 1 below lower, 0 above upper, linear between.
float NormalMapFade(float s, float lower, float upper) {
    if (s < lower) {
        return 1.0f;
    }
    if (s > upper) {
        return 0.0f;
    }
    // With lower 0.2 and upper 0.6, a size of 0.3 gives 1 - 0.1 / 0.4 = 0.75. The two tests above
    // keep the result between 0 and 1.
    return 1.0f - (s - lower) * Math::SafeInverse(upper - lower);
}

// The specular override drawn towards black on small objects.
u32 FadedSpecular(u32 material, u32 record, float s, float lower, float upper) {
    // Above upper the object is large enough to keep its override, whose low byte is its weight,
    // unchanged.
    if (s > upper) {
        return record;
    }
    const float t = s < lower ? 0.0f : (s - lower) * Math::SafeInverse(upper - lower);
    if (t >= 0.999999f) {
        return record;
    }
    const float k = 1.0f - t;
    // There is no override to start from, so black is returned with the fade as its weight: at k =
    // 1 that is 0x000000FF, black at full weight.
    if ((record & 0xFFu) == 0) {
        return SaturateCast<u32>(k * 255.0f) > 255u ? 255u : SaturateCast<u32>(k * 255.0f);
    }
    // First comes the colour the override would give over the material, then that colour is drawn
    // towards black by k. The weight is set to full because the material's share is already mixed
    // in.
    u32 c = Math::LerpColor(material, record, static_cast<float>(record & 0xFFu) / 255.0f);
    c = Math::LerpColor(c, 0x000000FFu, k);
    return c | 0xFFu;
}

void SetFogFlags(const Renderer& renderer, const GFXMaterial* material, const GFXMeshSubset* subset, u8 fog[4]) {
    const bool receives = (material->GetMaterialFlags() & GFXMaterial::kFlag0x400) != 0;
    // With height fog on and distance fog off, a subset is fogged only if its material receives
    // fog and its box starts below fogValueA: at a fogValueA of 10, a box whose lowest y is 12
    // gets none.
    if (renderer.fogSwitchB != 0 && renderer.fogSwitchA == 0) {
        const u8 on = receives && subset->GetBoundingBox().min.y < renderer.fogValueA ? 1 : 0;
        fog[0] = on;
        fog[1] = 0;
        fog[2] = on;
        fog[3] = 0;
        return;
    }
    if (!receives) {
        fog[0] = fog[1] = fog[2] = fog[3] = 0;
        return;
    }
    // Once fogSwitchA is on, the box is no longer tested. Combining by minimum needs two fogs to
    // compare, so fogSwitchC counts only while both are on.
    fog[0] = renderer.fogSwitchB != 0 || renderer.fogSwitchA != 0 ? 1 : 0;
    fog[1] = renderer.fogSwitchA;
    fog[2] = renderer.fogSwitchB;
    fog[3] = renderer.fogSwitchC != 0 && renderer.fogSwitchB != 0 && renderer.fogSwitchA != 0 ? 1 : 0;
}

// Steps up to the index buffer and the fades; false for an entry without
// an instance, material or subset, which draws nothing.
bool PrepareEntry(Renderer& renderer, Object* camera, const DrawItem& item, bool transparent, EntryState* e) {
    // On success the device holds this entry's matrices, lights and projectors, and DrawEntry
    // relies on them. Whatever changes them between the two calls has to put them back, as the
    // pass does when it draws an open run first.
    GFXDevice* device = renderer.device;
    e->instance = static_cast<GFXMeshInstance*>(item.instance);
    e->material = item.material;
    GFXMesh* mesh = e->instance != nullptr ? e->instance->GetMesh() : nullptr;
    e->subset = mesh != nullptr ? mesh->GetSubset(item.subset) : nullptr;
    // Tested before the device is touched, so a skipped entry leaves its state alone. e is then
    // only partly filled and must not be drawn.
    if (e->instance == nullptr || e->material == nullptr || e->subset == nullptr) {
        return false;
    }
    GFXMeshInstance* instance = e->instance;
    const u8 flags = instance->GetFlags();
    e->subsetIndex = item.subset;
    e->record = (flags & GFXMeshInstance::kFlagOverrides) != 0 ? instance->GetSubsetOverride(item.subset) : nullptr;
    const Override* record = e->record;
    e->uvOffset[0] = record != nullptr ? record->effectMap0UVOffset[0] : 0.0f;
    e->uvOffset[1] = record != nullptr ? record->effectMap0UVOffset[1] : 0.0f;
    e->uvScale[0] = record != nullptr ? record->effectMap0UVScale[0] : 1.0f;
    e->uvScale[1] = record != nullptr ? record->effectMap0UVScale[1] : 1.0f;

    instance->ResetClock();
    renderer.SetObjectWorldMatrices(camera, item.object, instance);
    renderer.PrepareSubsetSkinning(mesh, instance, e->subset);

    const u32 materialFlags = e->material->GetMaterialFlags();
    // Emptied for lit and unlit entries alike, so that an unlit one does not keep the lights of
    // the entry before it.
    device->ClearLightLists();
    if ((materialFlags & GFXMaterial::kFlagLit) != 0) {
        renderer.AddObjectLights(item.object, e->subset, instance->GetLightLayerMask());
    }
    device->DeferredItems.Clear(false);
    e->projectors = renderer.AddObjectProjectors(item.object, instance->GetProjectorLayerMask());
    device->ProjectorsEnabled = e->projectors ? 1 : 0;

    SetFogFlags(renderer, e->material, e->subset, e->fog);

    const bool tangentsNeeded = (materialFlags & 0x100004u) != 0 || e->material->GetEffectMapMode() == 10 ||
                                (record != nullptr && record->map[Override::kSlotNormalMap] != nullptr);
    // Tangents are worked out here only for a subset that needs them and does not have them yet. A
    // normal map in the record is enough to need them, even if the material asks for none.
    if (tangentsNeeded && (e->subset->GetFlags() & GFXMeshSubset::kFlagTangents) == 0) {
        e->subset->ComputeTangents();
    }

    const bool instanceBuffers = device->PrebuildInstanceVertexBuffers != 0;
    e->vertices = instanceBuffers ? instance->GetSubsetVertexBuffer(item.subset) : e->subset->GetVertexBuffer();
    e->colors =
        (flags & GFXMeshInstance::kFlagVertexColors) != 0 ? instance->GetSubsetVertexColors(item.subset) : nullptr;
    e->tangents = tangentsNeeded ? e->subset->GetTangentBuffer() : nullptr;
    e->lightmapUVs =
        (flags & GFXMeshInstance::kFlagLightmapUVs) != 0 ? instance->GetSubsetLightmapUVs(item.subset) : nullptr;
    e->lightmap = (flags & GFXMeshInstance::kFlagLightmap) != 0 ? instance->GetLightmapTexture() : nullptr;
    // One prebuilt buffer carries the streams, so each stream found above is pointed at it. Null
    // stays null to keep an absent stream absent, which is why this comes after the choice by
    // flags.
    if (instanceBuffers) {
        e->colors = e->colors != nullptr ? e->vertices : nullptr;
        e->tangents = e->tangents != nullptr ? e->vertices : nullptr;
        e->lightmapUVs = e->lightmapUVs != nullptr ? e->vertices : nullptr;
    }

    const float s = item.sizeFactor;
    GFXIndexBuffer* culled = (flags & GFXMeshInstance::kFlagCullingBuffers) != 0
                                 ? instance->GetSubsetCullingIndexBuffer(item.subset)
                                 : nullptr;
    // The instance's culling indices serve only at a size factor of 1 or more. At 0.7 the subset's
    // level of detail for 0.7 is used, even if culling indices exist.
    e->indices = s >= 1.0f && culled != nullptr ? culled : e->subset->GetLODIndexBuffer(s);

    const SceneEnvironment& settings = Settings(renderer);
    e->normalMapFade = e->tangents != nullptr ? NormalMapFade(s, settings.ParameterE, settings.ParameterD) : 0.0f;
    // A missing record passes 0, which has no weight, so small objects lose their specular even
    // without an override.
    e->specular = FadedSpecular(e->material->GetSpecularColor(), record != nullptr ? record->specularColor : 0u, s,
                                settings.ParameterC, settings.ParameterB);
    e->perPixel = s > settings.ParameterA && device->PerPixelLightingSupported != 0 ? 1 : 0;

    const float instanceOpacity = static_cast<float>(instance->GetOpacity()) / 255.0f;
    // The item's own opacity counts only in the transparent pass: 0.5 with an instance byte of 51
    // gives 0.5 * 0.2 = 0.1, where the opaque pass uses 0.2.
    e->opacity = transparent ? item.opacity * instanceOpacity : instanceOpacity;
    e->depthOffset = static_cast<float>(e->material->GetParameterB());
    return true;
}

// [SECTION] Drawing an entry

// Material layer kinds of the record's map kinds.
u8 LayerKind(u8 kind) {
    // Records and materials have their own constants for map kinds, so they are matched one by
    // one. A new kind needs a case here, or its layer is set with kKindNone.
    switch (kind) {
        case Override::kKindTexture:
            return GFXMaterial::kKindTexture;
        case Override::kKindTextureClip:
            return GFXMaterial::kKindTextureClip;
        case Override::kKindRenderMap:
            return GFXMaterial::kKindRenderMap;
        case Override::kKindMovie:
            return GFXMaterial::kKindMovie;
        case Override::kKindPixelMap:
            return GFXMaterial::kKindPixelMap;
        default:
            return GFXMaterial::kKindNone;
    }
}

void SetUVTransform(GFXDevice::UVTransform& out, const float offset[2], const float scale[2], const float rotation[3]) {
    out.Offset[0] = offset[0];
    out.Offset[1] = offset[1];
    out.Scale[0] = scale[0];
    out.Scale[1] = scale[1];
    out.Rotation[0] = rotation[0];
    out.Rotation[1] = rotation[1];
    out.Rotation[2] = rotation[2];
    // The flags say whether a transform differs from identity. The offset is compared with exactly
    // 0, the scale with 1 to within 1e-6, and the rotation by its third angle.
    out.OffsetActive = offset[0] != 0.0f || offset[1] != 0.0f ? 1 : 0;
    out.ScaleActive = std::fabs(scale[0] - 1.0f) >= 1e-6f || std::fabs(scale[1] - 1.0f) >= 1e-6f ? 1 : 0;
    out.RotationActive = std::fabs(rotation[2]) >= 1e-6f ? 1 : 0;
}

void SetInstanceOverrides(GFXDevice* device, const EntryState& e) {
    // Each value is written for each entry, neutral when there is no record, because the device
    // would otherwise keep what the entry before it set.
    const Override* record = e.record;
    device->EmissiveOverride = record != nullptr ? record->emissiveColor : 0u;
    device->AmbientOverride = record != nullptr ? record->ambientColor : 0u;
    device->DiffuseOverride = record != nullptr ? record->diffuseColor : 0u;
    // Taken from the entry and not from the record, since the size fade can darken specular where
    // there is no record at all.
    device->SpecularOverride = e.specular;
    device->SpecularFactors[0] = record != nullptr ? static_cast<float>(record->specularFactors[0]) / 255.0f : 0.0f;
    device->SpecularFactors[1] = record != nullptr ? static_cast<float>(record->specularFactors[1]) / 255.0f : 0.0f;
    // The override textures are asked for at the device's time, the same for the four lookups
    // below.
    const float time = device->DeviceTime;
    const u32 subset = e.subsetIndex;
    for (u32 slot = 0; slot < Override::kSlotCount; ++slot) {
        GFXTexture* texture = nullptr;
        if (record != nullptr) {
            switch (slot) {
                case Override::kSlotEffectMap0:
                    texture = e.instance->GetSubsetEffectMap0OverrideTexture(subset, time);
                    break;
                case Override::kSlotEffectMap1:
                    texture = e.instance->GetSubsetEffectMap1OverrideTexture(subset, time);
                    break;
                case Override::kSlotNormalMap:
                    texture = e.instance->GetSubsetNormalMapOverrideTexture(subset, time);
                    break;
                default:
                    texture = e.instance->GetSubsetSpecularMapOverrideTexture(subset, time);
                    break;
            }
        }
        // A texture is found only when there is a record, so record is not null where its mapKind
        // is read.
        device->SetLayerTexture(slot, texture, texture != nullptr ? LayerKind(record->mapKind[slot]) : 0);
    }
    // Values and amounts go in pairs. Without a record the three amounts are 0, whatever the value
    // beside them.
    device->BlendFactorOverrideValue = record != nullptr ? record->blendFactor : 1.0f;
    device->BlendFactorOverrideAmount = record != nullptr ? record->blendFactorWeight : 0.0f;
    device->OpacityOverrideValue = record != nullptr ? record->opacity : 1.0f;
    device->OpacityOverrideAmount = record != nullptr ? record->opacityWeight : 0.0f;
    device->AlphaReferenceOverrideValue = record != nullptr ? record->alphaReference : 0.0f;
    device->AlphaReferenceOverrideAmount = record != nullptr ? record->alphaReferenceWeight : 0.0f;
    device->NormalMapFade = e.normalMapFade;
    device->NormalMapFadeCompanion = 0.0f;
    static const float kNoRotation[3] = {0.0f, 0.0f, 0.0f};
    static const float kNoOffset[2] = {0.0f, 0.0f};
    static const float kUnitScale[2] = {1.0f, 1.0f};
    SetUVTransform(device->EffectMapUV[0], e.uvOffset, e.uvScale,
                   record != nullptr ? record->effectMap0UVRotation : kNoRotation);
    SetUVTransform(device->EffectMapUV[1], record != nullptr ? record->effectMap1UVOffset : kNoOffset,
                   record != nullptr ? record->effectMap1UVScale : kUnitScale,
                   record != nullptr ? record->effectMap1UVRotation : kNoRotation);
}

// Binds the entry (or, for a run, the batch buffers in place of its
// streams), sets its overrides and draws it and its outline.
void DrawEntry(Renderer& renderer, const EntryState& e, bool transparent, bool prePassAllowed, bool run,
               bool resetOverrides) {
    GFXDevice* device = renderer.device;
    GFXVertexBuffer* vertices = e.vertices;
    GFXVertexBuffer* colors = e.colors;
    GFXIndexBuffer* indices = e.indices;
    // A run holds the geometry of several instances, which no single world matrix could place, so
    // the matrices are identity and the batch vertices are drawn where they stand. Colours, if the
    // entry has them, come from the same buffer. Material, fog and lightmap still come from e.
    if (run) {
        const Matrix44 identity = Matrix44::Identity();
        device->SetWorldMatrices(identity, &identity);
        vertices = renderer.currentBatchVertexBuffer;
        colors = e.colors != nullptr ? renderer.currentBatchVertexBuffer : nullptr;
        indices = renderer.currentBatchIndexBuffer;
    }
    device->FogEnabled = e.fog[0];
    device->DistanceFogEnabled = e.fog[1];
    device->HeightFogEnabled = e.fog[2];
    device->FogByMinimum = e.fog[3];
    device->PerPixelLightingAllowed = e.perPixel;
    device->PrimitiveType = e.subset->GetPrimitiveType();
    device->SetVertexBuffer(vertices);
    device->SetIndexBuffer(indices);
    device->SetColorStream(colors);
    device->SetTangentStream(e.tangents);
    device->SetLightmapStream(e.lightmapUVs);
    device->SetLightmapTexture(e.lightmap);
    device->SetMaterial(e.material);
    // The pass asks for this when earlier entries share the draw: one set of overrides cannot
    // serve instances with different records.
    if (resetOverrides) {
        device->ResetInstanceOverrides();
    } else {
        SetInstanceOverrides(device, e);
    }

    const u32 flags = e.material->GetMaterialFlags();
    const bool writesDepth = (flags & GFXMaterial::kFlag0x20) != 0;
    if (!transparent) {
        device->DrawBoundGeometry(0, 0, 15, e.opacity, e.depthOffset, 1.0f);
    } else {
        bool prePass = false;
        // Lays down the mesh's depth with colour writes off, so that the colour draw after it can
        // be tested against the nearest surfaces. Meshes of fewer than 8 vertices go without.
        // Projectors are switched off for the depth draw alone and restored, since the colour draw
        // needs them.
        if (writesDepth && prePassAllowed && vertices != nullptr && vertices->GetCountInUse() >= 8 &&
            (e.material->GetMaterialFlags2() & GFXMaterial::kFlag2_0x1) != 0) {
            device->SetColorWrite(false);
            device->SetDepthState(1, 1);
            const u8 projectors = device->ProjectorsEnabled;
            device->ProjectorsEnabled = 0;
            device->DrawBoundGeometry(0, 0, 1, e.opacity, e.depthOffset, 1.0f);
            device->ProjectorsEnabled = projectors;
            prePass = true;
        }
        device->SetColorWrite(true);
        // Depth is written here only if the material writes it and the draw above has not already
        // done so.
        device->SetDepthState(1, writesDepth && !prePass ? 1 : 0);
        device->DrawBoundGeometry(0, 0, 15, e.opacity, e.depthOffset, 1.0f);
    }

    // The outline is a second draw of the geometry still bound, with another material. The entry's
    // colours and layer textures are cleared first so that they do not tint it, and its depth
    // offset is one less than the entry's. The next entry sets its own material and overrides, so
    // nothing is put back here.
    if ((flags & GFXMaterial::kFlag0x400000) != 0) {
        device->SetMaterial(renderer.passMaterialB);
        device->EmissiveOverride = 0;
        device->AmbientOverride = 0;
        device->DiffuseOverride = 0;
        device->SpecularOverride = 0;
        device->SpecularFactors[0] = 0.0f;
        device->SpecularFactors[1] = 0.0f;
        for (u32 slot = 0; slot < 4; ++slot) {
            device->SetLayerTexture(slot, nullptr, 0);
        }
        if (transparent) {
            device->OpacityOverrideValue = 0.0f;
            device->OpacityOverrideAmount = 0.0f;
            device->AlphaReferenceOverrideValue = 0.0f;
            device->AlphaReferenceOverrideAmount = 0.0f;
        }
        device->DrawBoundGeometry(1, 1, 15, e.opacity, e.depthOffset - 1.0f, 4.0f);
    }
}

// [SECTION] Passes

// The occlusion queries of the main view, once per opaque pass, after the
// occluders; the pass's colour and depth writes are restored after them.
void RunOcclusionStep(Renderer& renderer, Object* camera) {
    RendererOcclusion* occlusion = renderer.occlusion;
    if (occlusion == nullptr) {
        return;
    }
    GFXDevice* device = renderer.device;
    // With the boxes hidden, colour and depth writes are both off, so the queries leave nothing in
    // the target; showing them turns both on.
    const bool show = occlusion->showBoxes != 0;
    device->SetColorWrite(show);
    device->SetDepthState(1, show ? 1 : 0);
    // Without a scene the limit is 9999, and without a camera the queries are issued with null
    // attributes.
    occlusion->SetSizeLimit(renderer.scene != nullptr ? renderer.scene->GetEnvironment().ParameterH : 9999.0f);
    occlusion->IssueQueries(camera != nullptr ? static_cast<ObjectCameraAttributes*>(
                                                    camera->GetAttributes(Object::kAttributeCamera))
                                              : nullptr);
    device->SetColorWrite(true);
    device->SetDepthState(1, 1);
}

bool SameOpacityByte(const DrawItem& a, const DrawItem& b) {
    const auto* x = static_cast<const GFXMeshInstance*>(a.instance);
    const auto* y = static_cast<const GFXMeshInstance*>(b.instance);
    if (x == nullptr || y == nullptr) {
        return false;
    }
    // Neighbouring bytes differ by 1 / 255, about 0.0039, far above 1e-6, so only equal bytes
    // pass.
    return std::fabs(static_cast<float>(x->GetOpacity()) / 255.0f - static_cast<float>(y->GetOpacity()) / 255.0f) <
           1e-6f;
}

bool CanContinueRun(const DrawItem& e, const DrawItem* next, bool projectors, bool transparent) {
    // A run is drawn with one material, one vertex format and either with colours or without, so
    // both items have to agree on them. Opacity is compared only in the transparent pass. At the
    // end of the list next is null, which closes the run.
    return !projectors && next != nullptr && (e.kind & DrawItem::kKindBatchable) != 0 &&
           (next->kind & DrawItem::kKindBatchable) != 0 && e.material == next->material &&
           e.vertexFormat == next->vertexFormat &&
           (e.kind & DrawItem::kKindColorStream) == (next->kind & DrawItem::kKindColorStream) &&
           (!transparent || SameOpacityByte(e, *next));
}

// Lets go of the pass's buffers, textures and material, so that the device does not keep them
// bound after the last draw.
void ReleaseBindings(GFXDevice* device) {
    device->SetVertexBuffer(nullptr);
    device->SetIndexBuffer(nullptr);
    device->ReleaseSecondVertexBuffer();
    device->SetTangentStream(nullptr);
    device->SetLightmapStream(nullptr);
    device->SetLightmapTexture(nullptr);
    device->SetMaterial(nullptr);
}

// Entries are prepared one by one and either drawn alone or gathered into a run. For A, B and C
// that batch together and D with another material, A and B are appended without a draw, C is
// appended and draws all three, and D is drawn by itself. This works only on neighbours, so it
// depends on the order of the list.
bool DrawObjectPass(Renderer& renderer, Object* camera, bool mainView, bool transparent) {
    GFXDevice* device = renderer.device;
    if (device == nullptr) {
        // Having no device counts as success: there is nothing to draw on.
        return true;
    }
    const Array<DrawItem>& items = transparent ? renderer.transparentItems : renderer.opaqueItems;
    device->SetColorWrite(true);
    device->SetDepthState(1, transparent ? 0 : 1);
    const bool prePassAllowed = transparent && device->DepthPrePassAllowed != 0 && device->Caps.NotNvidia != 0;
    const bool occlusionWanted = !transparent && mainView;
    bool occlusionDone = false;

    const u32 count = items.GetCount();
    for (u32 i = 0; i < count; ++i) {
        const DrawItem& item = items[i];
        const auto* instance = static_cast<const GFXMeshInstance*>(item.instance);
        // Entries whose lowest option bit is set are drawn ahead of the queries and serve as
        // occluders; the first without it starts the step, once. The list has to hold the
        // occluders first for them to count.
        if (occlusionWanted && !occlusionDone && instance != nullptr && (instance->GetOptions() & 0x1u) == 0) {
            RunOcclusionStep(renderer, camera);
            occlusionDone = true;
        }
        EntryState e;
        if (!PrepareEntry(renderer, camera, item, transparent, &e)) {
            // An open run stays open past a skipped entry, and the next one that can be prepared
            // may still join or close it.
            continue;
        }

        bool run = false;
        // Read before the code below changes batchOpen. It later tells DrawEntry whether earlier
        // entries share the draw.
        bool wasOpen = renderer.batchOpen != 0;
        if (renderer.batchingEnabled != 0) {
            if (wasOpen && !renderer.BatchCanTake(e.vertices, e.indices, e.colors)) {
                // The open run cannot take this entry: it is drawn first,
                // then the entry goes on as if no run had been open.
                const Matrix44 world = device->WorldMatrix;
                const Matrix44 world2 = device->WorldMatrix2;
                DrawEntry(renderer, e, transparent, prePassAllowed, true, true);
                renderer.CloseBatch();
                // PrepareEntry had already set this entry's matrices and drawing the run replaced
                // them with identity, so they are put back for the entry's own draw.
                device->SetWorldMatrices(world, &world2);
                wasOpen = false;
            }
            const DrawItem* next = i + 1 < count ? &items[i + 1] : nullptr;
            // The entry joins and leaves the run open only if the next item can follow it and the
            // batch has room for its buffers.
            if (CanContinueRun(item, next, e.projectors, transparent) &&
                renderer.BatchCanTake(e.vertices, e.indices, e.colors)) {
                renderer.batchOpen =
                    static_cast<u8>(renderer.AppendToBatch(e.vertices, e.indices, e.colors, e.uvOffset, e.uvScale));
                if (renderer.batchOpen != 0) {
                    // Nothing is drawn yet; the entry that ends the run draws this one too.
                    continue;
                }
                // AppendToBatch did not keep the run open, so it is drawn now, even if the next
                // item would have matched.
                run = true;
            } else if (wasOpen) {
                // The last entry of a run: the next item does not match, so this one is added and
                // the whole run is drawn below.
                renderer.AppendToBatch(e.vertices, e.indices, e.colors, e.uvOffset, e.uvScale);
                renderer.batchOpen = 0;
                run = true;
            }
        }
        DrawEntry(renderer, e, transparent, prePassAllowed, run, wasOpen);
        if (run) {
            // Only after the draw, which binds the batch's vertex and index buffers.
            renderer.CloseBatch();
        }
    }

    // Reached when the list is empty or holds nothing but occluders, so the main view still gets
    // its queries.
    if (occlusionWanted && !occlusionDone) {
        RunOcclusionStep(renderer, camera);
    }
    // Only a run whose last entry could not be drawn is still open here.
    if (renderer.currentBatchVertexBuffer != nullptr) {
        renderer.CloseBatch();
    }
    // From here on the device is cleared of what the last entry set, so that later passes start
    // without its lights, overrides and buffers.
    device->ClearLightLists();
    device->DeferredItems.Clear(false);
    device->ResetInstanceOverrides();
    // Entries lower this by their size factor, so it goes back to what the device supports.
    device->PerPixelLightingAllowed = device->PerPixelLightingSupported;
    ReleaseBindings(device);
    return true;
}

}  // namespace

bool Renderer::ResetWorldAndFogState(Object* camera, bool mainView) {
    (void)camera;
    (void)mainView;
    if (device == nullptr) {
        return true;
    }
    // Object passes leave the last entry's matrices on the device; identity keeps them from moving
    // what is drawn next.
    const Matrix44 identity = Matrix44::Identity();
    device->SetWorldMatrices(identity, &identity);
    device->SetColorWrite(true);
    device->FogEnabled = fogSwitchB == 0 ? 1 : 0;
    device->HeightFogEnabled = fogSwitchB;
    return true;
}

// mainView decides whether this pass also issues the occlusion queries.
bool Renderer::DrawOpaqueObjects(Object* camera, bool mainView) {
    return DrawObjectPass(*this, camera, mainView, false);
}

bool Renderer::DrawTransparentObjects(Object* camera, bool mainView) {
    (void)mainView;
    // Passes false for the main view, as the queries belong to the opaque pass and must not be
    // issued twice.
    return DrawObjectPass(*this, camera, false, true);
}
