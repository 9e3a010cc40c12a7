// Ocean drawing: the scene's ocean grid with the renderer's ocean material,
// every ocean setting handed to the device once per subset.
//
//  [SECTION] Material and state
//  [SECTION] Textures
//  [SECTION] Draw

#include <cmath>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectRenderMapAttributes.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXRenderMap.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

namespace {

// [SECTION] Material and state

void SetOceanMaterial(GFXMaterial* material, bool receivesFog) {
    // These states are written again on each ocean draw, so a value set on the same material
    // between draws does not survive to the next one.
    material->SetEffectMapMode(0);
    material->SetEmissiveColor(0x000000FF);
    material->SetAmbientColor(0x000000FF);
    material->SetDiffuseColor(0x808080FF);
    material->SetSpecularColor(0x808080FF);
    material->SetFlag0x20(true);
    material->SetFlag0x800(true);
    material->SetFlag0x10000Mode(1);
    material->SetTextureAlphaMode(3);
    // This is stricter than the device's fog flag: the caller passes true just when the ocean has
    // its fog flag and the scene's fog density is above 1e-6.
    material->SetFlag0x400(receivesFog);
}

// [SECTION] Textures

GFXTexture* RenderMapTexture(Resource* map) {
    // The cast is unchecked, so the resource must be a render map or null. Null passes through as
    // no texture.
    return map != nullptr ? static_cast<GFXRenderMap*>(map)->GetTexture() : nullptr;
}

}  // namespace

// [SECTION] Draw

void Renderer::DrawOcean(Object* camera, bool mainView) {
    (void)mainView;
    GFXMeshInstance* ocean = scene != nullptr ? scene->GetOceanMeshInstance() : nullptr;
    // The ocean samples the reflection and refraction maps, so it is left out while RunPass draws
    // into them. This return comes before the first device write, so a skipped ocean leaves the
    // device state as it was.
    if (device == nullptr || ocean == nullptr || reflectionPass != 0 || refractionPass != 0) {
        return;
    }
    const SceneOceanSettings& settings = scene->GetOceanSettings();
    // The time is read once, so both scroll layers move by the same clock.
    const float t = device->FrameTime;
    device->SetColorWrite(true);
    device->SetDepthState(1, 1);
    // Bones of an earlier draw are dropped here; PrepareSubsetSkinning runs later, once per
    // subset.
    device->DrawBones = nullptr;
    device->DrawBoneCount = 0;

    const bool fogged = (settings.Flags & SceneOceanSettings::kFlagFog) != 0;
    // Fog needs the ocean's own flag and at least one of the two renderer switches. The three
    // flags below follow the switches alone: with the ocean flag off, A = 0 and B = 1, FogEnabled
    // is 0 while HeightFogEnabled is still 1.
    device->FogEnabled = fogged && (fogSwitchB != 0 || fogSwitchA != 0) ? 1 : 0;
    device->HeightFogEnabled = fogSwitchB;
    device->DistanceFogEnabled = fogSwitchA;
    device->FogByMinimum = fogSwitchA != 0 && fogSwitchB != 0 && fogSwitchC != 0 ? 1 : 0;

    Matrix44 world = Matrix44::Identity();
    Matrix44 inverse = Matrix44::Identity();
    // The world matrix is a pure translation held in row 3, so its inverse is the same matrix with
    // the translation negated and no general inversion is needed. A center of (10, 2, -5) gives an
    // inverse row of (-10, -2, 5). Adding rotation or scale to the world matrix would break this
    // shortcut.
    world.SetRow(3, settings.Center);
    inverse.SetRow(3, Vector3{-settings.Center.x, -settings.Center.y, -settings.Center.z});
    device->SetWorldMatrices(world, &inverse);

    // The braces zero the whole struct, so a field not written below reaches the device as zero or
    // null.
    GFXDevice::OceanDraw draw = {};
    // Offsets are time multiplied by speed and are not wrapped here: at t = 2 a speed of 0.05
    // gives 0.1.
    draw.scrollA[0] = t * settings.NormalMapScrollSpeed[0];
    draw.scrollA[1] = t * settings.NormalMapScrollSpeed[1];
    draw.scrollB[0] = t * settings.FoamMapScrollSpeed[0];
    draw.scrollB[1] = t * settings.FoamMapScrollSpeed[1];

    // The ocean is drawn without light lists, deferred items or projectors. This method does not
    // put them back, so a later draw that needs them must set them up itself.
    device->ClearLightLists();
    device->DeferredItems.Clear(false);
    device->ProjectorsEnabled = 0;

    if (oceanMaterial != nullptr) {
        SetOceanMaterial(oceanMaterial, fogged && scene->GetEnvironment().FogDensity > 1e-6f);
    }
    device->SetMaterial(oceanMaterial);

    // The surface object's render maps.
    Object* surface = scene->GetOceanReflectionObject();
    // These are the maps that RendererRenderMapPasses fills for the same object. Without a surface
    // object, or without render map attributes on it, both textures stay null.
    const auto* maps =
        surface != nullptr
            ? static_cast<ObjectRenderMapAttributes*>(surface->GetAttributes(Object::kAttributeRenderMap))
            : nullptr;
    GFXTexture* reflectionMap = maps != nullptr ? RenderMapTexture(maps->GetReflectionMap()) : nullptr;
    GFXTexture* refractionMap = maps != nullptr ? RenderMapTexture(maps->GetRefractionMap()) : nullptr;

    // Screen reflection: a copy of the frame, and the frame as refraction.
    GFXTexture* frameCopy = nullptr;
    bool frameRefraction = false;
    const bool oceanSwitch = (settings.Flags & SceneOceanSettings::kFlagRefractionFromFrame) != 0;
    GFXRenderTarget* target = device->GetRenderTarget();
    // The frame copy serves two settings, the edge fade and refraction from the frame, so either
    // one is enough to fetch it. With a fade depth of 0 and the switch off, no copy is requested.
    if (device->ScreenReflection != 0 && target != nullptr && (settings.EdgeFadeDepth > 1e-6f || oceanSwitch)) {
        frameCopy = target->GetFrameTexture(false);
        // With just the edge fade on, the surface's own refraction map stays in use; the switch
        // replaces it with the frame.
        if (frameCopy != nullptr && oceanSwitch) {
            refractionMap = target->GetFrameTexture(false);
            frameRefraction = refractionMap != nullptr;
        }
    }

    const auto* lens = camera != nullptr
                           ? static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera))
                           : nullptr;
    draw.depthTexture = frameCopy;
    draw.depthFadeDistance = settings.EdgeFadeDepth;
    draw.nearDistance = lens != nullptr ? lens->GetNearClipDistance() : 0.0f;
    draw.farDistance = lens != nullptr ? lens->GetFarClipDistance() : 0.0f;
    // True just when the refraction texture came from the frame, so a refraction map of the
    // surface object is passed with this flag off.
    draw.refraction = frameRefraction;
    draw.refractionColor = settings.WaterColor;
    draw.refractionValue = settings.FogDensity;
    draw.surfaceColor = settings.Color;
    draw.reflectionTexture = reflectionMap;
    draw.refractionTexture = refractionMap;
    draw.detailTextureA = scene->GetOceanNormalMapTexture();
    draw.valueE = settings.NormalMapTiling;
    draw.detailTextureB = scene->GetOceanFoamTexture();
    draw.valueF = settings.FoamMapTiling;
    draw.waveScale = settings.WaveHeight;
    draw.valueI = settings.ReflectionDistortion;
    draw.valueJ = settings.RefractionDistortion;
    draw.valueG = settings.FresnelPower;
    draw.valueH = settings.FresnelBias;
    draw.valueK = settings.OpaqueDistance;
    draw.constantOption = false;

    GFXMesh* mesh = ocean->GetMesh();
    // A missing mesh counts as zero subsets: nothing is drawn, but the clock below is still reset.
    const u32 subsets = mesh != nullptr ? mesh->GetSubsetCount() : 0;
    for (u32 i = 0; i < subsets; ++i) {
        GFXMeshSubset* subset = mesh->GetSubset(i);
        if (subset == nullptr) {
            continue;
        }
        PrepareSubsetSkinning(mesh, ocean, subset);
        device->PrimitiveType = subset->GetPrimitiveType();
        GFXVertexBuffer* vertices = subset->GetVertexBuffer();
        device->SetVertexBuffer(vertices);
        device->SetIndexBuffer(subset->GetLODIndexBuffer(1.0f));
        const GFXVertexFormat* format =
            vertices != nullptr ? GFXVertexBuffer::GetFormat(vertices->GetFormatCode()) : nullptr;
        // The vertex buffer doubles as the first draw stream when its format has a color element;
        // a negative value means there is none. A subset without vertices has no format and so
        // gets a null stream.
        device->SetDrawStreams(format != nullptr && format->color >= 0 ? vertices : nullptr, nullptr, nullptr, nullptr);
        (void)device->DrawOcean(draw);
    }
    // The clock is reset once, after the last subset, so it stays untouched while the subsets are
    // being prepared and drawn.
    ocean->ResetClock();
}
