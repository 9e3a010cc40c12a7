// Terrain drawing: the chunk tree's draw list (each node's mesh, with the
// entry's textures) with the renderer's terrain material
// before the object passes, and the draw records of the terrain's vegetation
// layers (billboards and meshes) after the transparent pass.
//
//  [SECTION] Shared helpers
//  [SECTION] Chunks
//  [SECTION] Particle layers
//  [SECTION] Mesh layers
//  [SECTION] Layers

#include <cmath>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneSectorManager.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/LowLevel/Core/Math/Math.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

// [SECTION] Shared helpers

namespace {

// Either bit is enough: EnsureTangents tests the mask for non-zero, so a material with just one of
// them still gets tangents.
constexpr u32 kTangentFlags = 0x100004u;

// Gives null when there is no camera, and the callers then fall back to a level-of-detail scale of
// 1.
ObjectCameraAttributes* LensOf(Object* camera) {
    return camera != nullptr ? static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera))
                             : nullptr;
}

// Follows object, shape attributes and mesh instance, and stops with null at the first missing
// link, so a caller needs just one test.
GFXMeshInstance* MeshInstanceOf(Object* object) {
    const auto* shape = object != nullptr
                            ? static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape))
                            : nullptr;
    return shape != nullptr ? shape->GetMeshInstance() : nullptr;
}

// NaN fails both comparisons and comes out as 0, so a broken distance cannot reach the index
// buffer choice as NaN.
float Clamp01(float v) {
    return v > 1.0f ? 1.0f : (v > 0.0f ? v : 0.0f);
}

// One NaN or infinite element rejects the whole matrix; the layer code skips such records instead
// of sending them to the device.
bool IsFinite(const Matrix44& m) {
    for (float v : m.m) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

// Works on demand and changes the subset itself. A subset that already has kFlagTangents is left
// alone, and a failed computation is ignored, so the draw goes ahead either way.
void EnsureTangents(const GFXMaterial* material, GFXMeshSubset* subset) {
    if (material != nullptr && (material->GetMaterialFlags() & kTangentFlags) != 0 &&
        (subset->GetFlags() & GFXMeshSubset::kFlagTangents) == 0) {
        (void)subset->ComputeTangents();
    }
}

// Sets the state that all chunks share, once before the chunk loop. Textures and the coordinate
// modifier are filled in per chunk, and the per-pixel lighting set here is overwritten for each
// chunk that is drawn.
void SetTerrainMaterial(GFXMaterial* material, const Terrain& terrain) {
    material->SetPerPixelLighting(true);
    material->SetFlag0x800(true);
    material->SetFlag0x800000(true);
    material->SetFlag0x10000Mode(2);
    material->SetEmissiveColor(terrain.GetColour(0));
    material->SetAmbientColor(terrain.GetColour(1));
    material->SetDiffuseColor(terrain.GetColour(2));
    material->SetSpecularColor(terrain.GetColour(3));
    material->SetShininess(127);
    material->SetEffectMapMode(1);
    material->SetFlags2(1);
    material->SetTextureFilterMode(terrain.GetSecondaryLODThreshold());
}

// Kind 15 moves and scales effect map 0's coordinates; kind 0 leaves them.
void SetChunkModifier(TextureCoordinateModifier* modifier, const TerrainDrawEntry& record) {
    // The U scale alone makes the choice. Within 1e-6 of 1 the modifier is switched off and the
    // entry's offsets are not applied; a scale of 0.5 goes on to mode 15.
    if (std::fabs(record.uvScale[0] - 1.0f) < 1e-6f) {
        modifier->mode = 0;
        return;
    }
    *modifier = TextureCoordinateModifier();
    // The assignment of a default modifier comes first because the chunks share one material, and
    // values of the previous chunk would otherwise remain in fields not set below.
    modifier->mode = 15;
    modifier->uScale.wave.base = record.uvScale[0];
    modifier->vScale.wave.base = record.uvScale[1];
    modifier->uOffset.wave.base = record.uvOffset[0];
    modifier->vOffset.wave.base = record.uvOffset[1];
    modifier->fifth.wave.base = 0.0f;
}

}  // namespace

// [SECTION] Chunks

void Renderer::DrawTerrainPass(Object* camera, bool mainView) {
    (void)DrawTerrain(camera, mainView);
}

// Returns true on every path, also when there is nothing to draw. Device state and material are
// set once; each draw entry then goes through the sector, view and mesh tests before its
// transform, fog, lights, textures and subsets are set up.
bool Renderer::DrawTerrain(Object* camera, bool mainView) {
    Terrain* terrain = scene != nullptr ? scene->GetTerrain() : nullptr;
    if (device == nullptr || terrain == nullptr || passMaterialD == nullptr) {
        return true;
    }
    device->SetColorWrite(true);
    device->SetDepthState(1, 1);
    // Chunk draws supply no bones, so a palette left on the device by an earlier skinned draw is
    // removed first.
    device->DrawBones = nullptr;
    device->DrawBoneCount = 0;

    GFXMaterial* material = passMaterialD;
    SetTerrainMaterial(material, *terrain);
    // The material is bound once. The loop changes the same material object between draws and does
    // not bind it again.
    device->SetMaterial(material);

    ObjectCameraAttributes* lens = LensOf(camera);
    const Vector3 eye =
        camera != nullptr ? camera->GetTransform().GetTranslation(Transform::kSpaceGlobal) : Vector3{0.0f, 0.0f, 0.0f};
    const float lodScale = lens != nullptr ? lens->GetLevelOfDetailScale() : 1.0f;
    SceneSectorManager* sectors = scene->GetSectorManager();
    // The -1 used without a sector manager never reaches a lookup, since the hidden test below
    // checks the manager first.
    const i32 cameraSector = sectors != nullptr ? sectors->FindSector(eye) : -1;
    const u32 flags = terrain->GetFlags();

    const TerrainChunkTree& tree = terrain->GetChunkTree();
    for (u32 r = 0; r < tree.GetDrawEntryCount(); ++r) {
        const TerrainDrawEntry& record = tree.GetDrawEntry(r);
        // A negative node index means the entry has no node. It must be caught before the cast,
        // which would turn -1 into 4294967295.
        const TerrainChunkNode* node = record.node >= 0 ? tree.GetNode(static_cast<u32>(record.node)) : nullptr;
        Object* chunk = node != nullptr ? node->object : nullptr;
        if (chunk == nullptr) {
            continue;
        }
        if (sectors != nullptr && sectors->IsObjectHiddenBySets(cameraSector, chunk->GetSector())) {
            continue;
        }
        if (!IsObjectInView(chunk)) {
            continue;
        }
        const Box& box = chunk->GetBoundingBox();
        // Box diagonal over eye distance, times the detail scale. A diagonal of 50 seen from 200
        // away at scale 1 gives 0.25; from 25 away it gives 2, clamped to 1. All subsets of the
        // chunk pick their index buffer with this one value.
        const float size =
            Clamp01((box.max - box.min).Length() * Math::SafeInverse((box.Center() - eye).Length()) * lodScale);
        GFXMeshInstance* instance = MeshInstanceOf(chunk);
        GFXMesh* mesh = instance != nullptr ? instance->GetMesh() : nullptr;
        if (mesh == nullptr) {
            continue;
        }
        // Reached only by chunks that passed the tests and have a mesh. The flag is raised only
        // while no results are pending, and later chunks simply set it again.
        if (lens != nullptr && lens->GetOcclusion().resultsPending == 0) {
            lens->GetOcclusion().candidatesReady = 1;
        }

        const Vector3 p = chunk->GetTransform().GetTranslation(Transform::kSpaceGlobal);
        // Chunks are placed by translation alone, so the inverse is the negated position and needs
        // no matrix inversion: (10, 0, -20) gives (-10, 0, 20). A rotation or scale on the chunk
        // object would not show.
        Matrix44 world = Matrix44::Identity();
        Matrix44 inverse = Matrix44::Identity();
        world.SetRow(3, p);
        inverse.SetRow(3, Vector3{-p.x, -p.y, -p.z});
        device->SetWorldMatrices(world, &inverse);

        // With only fogSwitchB on, fog is decided per chunk by the bottom of its box. With
        // fogValueA at 8, a box starting at 5 gets fog and one starting at 12 is drawn without it.
        if (fogSwitchB != 0 && fogSwitchA == 0) {
            const u8 below = box.min.y < fogValueA ? 1 : 0;
            device->FogEnabled = below;
            device->HeightFogEnabled = below;
            device->DistanceFogEnabled = 0;
            device->FogByMinimum = 0;
        } else {
            // In the other cases fog does not depend on the chunk: either switch turns it on, and
            // FogByMinimum needs all three switches.
            device->FogEnabled = fogSwitchB != 0 || fogSwitchA != 0 ? 1 : 0;
            device->HeightFogEnabled = fogSwitchB;
            device->DistanceFogEnabled = fogSwitchA;
            device->FogByMinimum = fogSwitchA != 0 && fogSwitchB != 0 && fogSwitchC != 0 ? 1 : 0;
        }

        // The lists are emptied for each chunk so that lights of the previous one do not carry
        // over. Without kFlagChunkLights they stay empty.
        device->ClearLightLists();
        if ((flags & Terrain::kFlagChunkLights) != 0) {
            (void)AddBoxLights(&box);
        }
        device->DeferredItems.Clear(false);
        device->ProjectorsEnabled = AddBoxProjectors(&box) ? 1 : 0;

        material->SetEffectMap0Texture(record.texture0);
        material->SetNormalMapTexture(record.texture1);
        const bool lightmapTransform = (flags & Terrain::kFlagLightmapTransform) != 0;
        if (material->EnsureEffectMap0Modifier()) {
            SetChunkModifier(material->GetEffectMap0Modifier(), record);
            // The mode is read back because SetChunkModifier may have switched it off; the
            // lightmap then keeps the default transform, as it does for an entry without texture2.
            if (material->GetEffectMap0Modifier()->mode == 15 && lightmapTransform && record.texture2 != nullptr) {
                device->SetLightmapUVTransform(record.uvOffset[0], record.uvOffset[1], record.uvScale[0],
                                               record.uvScale[1]);
            }
        }
        // Chunks are lit per pixel in the main view only, and there only when the terrain asks for
        // it.
        material->SetPerPixelLighting(mainView && (flags & Terrain::kFlagPerPixelLighting) != 0);

        for (u32 i = 0; i < mesh->GetSubsetCount(); ++i) {
            GFXMeshSubset* subset = mesh->GetSubset(i);
            if (subset == nullptr) {
                continue;
            }
            EnsureTangents(material, subset);
            device->PrimitiveType = subset->GetPrimitiveType();
            device->SetVertexBuffer(subset->GetVertexBuffer());
            device->SetIndexBuffer(subset->GetLODIndexBuffer(size));
            // When texture2 is present, the subset's own vertex buffer also serves as the third
            // stream; without it both arguments are null.
            device->SetDrawStreams(nullptr, subset->GetTangentBuffer(),
                                   record.texture2 != nullptr ? subset->GetVertexBuffer() : nullptr, record.texture2);
            (void)device->DrawBoundGeometry(0, 0, 15, 1.0f, 0.0f, 1.0f);
        }
        // Puts the lightmap transform back to no offset and a scale of 1, so that the next chunk
        // or a later pass does not inherit this chunk's values.
        if (lightmapTransform) {
            device->SetLightmapUVTransform(0.0f, 0.0f, 1.0f, 1.0f);
        }
    }
    // The textures belong to the last entry drawn; clearing them keeps the shared pass material
    // from taking them into its next use.
    material->SetEffectMap0Texture(nullptr);
    material->SetNormalMapTexture(nullptr);
    return true;
}

// [SECTION] Particle layers

namespace {

// The last n finite records as device records, in order.
void CollectParticleRecords(const TerrainVegetationLayer& layer, u32 n, Array<GFXParticleLayerRecord>& out) {
    out.Clear(false);
    const u32 count = layer.drawRecords.GetCount();
    // Needs n no larger than count, since the unsigned subtraction would wrap; DrawnRecords
    // guarantees it. With 10 records and n = 4 this reads indices 6 to 9. Non-finite records in
    // that range are dropped without replacement, so fewer than n may come out.
    for (u32 i = count - n; i < count; ++i) {
        const VegetationDrawRecord& record = layer.drawRecords[i];
        if (IsFinite(record.matrix)) {
            (void)out.Add(GFXParticleLayerRecord{record.matrix, record.colour});
        }
    }
}

// The records a layer draws: the last min(count, parameterA).
u32 DrawnRecords(const TerrainVegetationLayer& layer) {
    // With parameterA at 30, a layer of 100 records draws 30 and a layer of 20 draws all 20.
    // Billboard and mesh layers share this limit.
    const u32 count = layer.drawRecords.GetCount();
    return count < layer.parameterA ? count : layer.parameterA;
}

}  // namespace

// [SECTION] Mesh layers

namespace {

// Draws the layer's model once per record. Subsets form the outer loop so that material, vertex
// buffer and streams are bound once per subset, while transform, lights, projectors and index
// buffer change with each record.
void DrawMeshLayer(Renderer& renderer, const TerrainVegetationLayer& layer, const Vector3& eye, float lodScale) {
    GFXDevice* device = renderer.device;
    GFXMeshInstance* instance = MeshInstanceOf(layer.model != nullptr ? layer.model->GetDefaultObject() : nullptr);
    GFXMesh* mesh = instance != nullptr ? instance->GetMesh() : nullptr;
    if (mesh == nullptr) {
        return;
    }
    const u32 count = layer.drawRecords.GetCount();
    const u32 n = DrawnRecords(layer);
    const Sphere& sphere = mesh->GetBoundingSphere();
    for (u32 s = 0; s < mesh->GetSubsetCount(); ++s) {
        GFXMeshSubset* subset = mesh->GetSubset(s);
        if (subset == nullptr) {
            continue;
        }
        GFXMaterial* material = instance->GetSubsetMaterial(s);
        if (material == nullptr) {
            material = renderer.missingMaterial;
        }
        renderer.PrepareSubsetSkinning(mesh, instance, subset);
        EnsureTangents(material, subset);
        device->SetMaterial(material);
        device->SetVertexBuffer(subset->GetVertexBuffer());
        device->PrimitiveType = subset->GetPrimitiveType();
        device->SetDrawStreams(nullptr, nullptr, nullptr, nullptr);
        // The replacement material can itself be null, hence the test here; such a subset is drawn
        // without gathering lights.
        const bool lit = material != nullptr && (material->GetMaterialFlags() & GFXMaterial::kFlagLit) != 0;
        for (u32 k = 0; k < n; ++k) {
            // Walks the same last n records as the billboards, but from the end: with 10 records
            // and n = 4 it visits 9, 8, 7, 6.
            const Matrix44& m = layer.drawRecords[count - 1 - k].matrix;
            if (!IsFinite(m)) {
                continue;
            }
            const float w = Math::SafeInverse(m.m[15]);
            const Vector3 p = sphere.center + Vector3{m.m[12] * w, m.m[13] * w, m.m[14] * w};
            Vector3 v;
            Matrix44::RotateVector(v, m, Vector3{0.0f, 0.0f, sphere.radius});
            const float r = v.Length();
            device->SetWorldMatrices(m, &m);
            const Box box = {p - v * 0.5f, p + v * 0.5f};
            device->ClearLightLists();
            if (lit) {
                (void)renderer.AddBoxLights(&box);
            }
            device->DeferredItems.Clear(false);
            device->ProjectorsEnabled = renderer.AddBoxProjectors(&box) ? 1 : 0;
            // Uses the sphere's diameter over the eye distance where chunks use the box diagonal:
            // r = 2 at a distance of 40 with scale 1 gives 0.1.
            const float size = Clamp01(2.0f * r * Math::SafeInverse((eye - p).Length()) * lodScale);
            device->SetIndexBuffer(subset->GetLODIndexBuffer(size));
            (void)device->DrawBoundGeometry(0, 0, 15, static_cast<float>(instance->GetOpacity()) / 255.0f, 0.0f, 1.0f);
        }
    }
}

}  // namespace

// [SECTION] Layers

void Renderer::DrawTerrainLayers(Object* camera, bool mainView) {
    (void)mainView;
    if (device == nullptr) {
        return;
    }
    // This state is set before the terrain test, so the device is left with identity transforms
    // and this fog setting even when there are no layers to draw.
    const Matrix44 identity = Matrix44::Identity();
    device->SetWorldMatrices(identity, &identity);
    device->SetColorWrite(true);
    device->FogEnabled = fogSwitchB == 0 ? 1 : 0;
    device->HeightFogEnabled = fogSwitchB;
    Terrain* terrain = scene != nullptr ? scene->GetTerrain() : nullptr;
    if (terrain == nullptr || terrain->GetVegetationLayerCount() == 0) {
        return;
    }
    device->AmbientColor = scene->GetEnvironment().AmbientColor;
    ObjectCameraAttributes* lens = LensOf(camera);
    const Vector3 eye =
        camera != nullptr ? camera->GetTransform().GetTranslation(Transform::kSpaceGlobal) : Vector3{0.0f, 0.0f, 0.0f};
    const float lodScale = lens != nullptr ? lens->GetLevelOfDetailScale() : 1.0f;
    // The array is a renderer member refilled for every billboard layer, so its contents hold only
    // until the next CollectParticleRecords call.
    Array<GFXParticleLayerRecord>& particles = terrainParticles;
    for (u32 i = 0; i < terrain->GetVegetationLayerCount(); ++i) {
        const TerrainVegetationLayer* layer = terrain->GetVegetationLayer(i);
        // Hidden layers are skipped in every pass. In a reflection or refraction pass a layer must
        // also carry the matching flag, so layers stay out of those passes unless marked.
        if (layer == nullptr || (layer->flags & TerrainVegetationLayer::kFlagHidden) != 0 ||
            (reflectionPass != 0 && (layer->flags & TerrainVegetationLayer::kFlagInReflections) == 0) ||
            (refractionPass != 0 && (layer->flags & TerrainVegetationLayer::kFlagInRefractions) == 0)) {
            continue;
        }
        device->SetDepthState(1, 1);
        if (layer->kind == TerrainVegetationLayer::kKindBillboard) {
            // A mesh layer leaves its last record's matrix on the device. Billboard records carry
            // their own matrices, so the device goes back to identity first.
            device->SetWorldMatrices(identity, &identity);
            // EndParticleLayer is paired with a successful begin, also when the layer has no
            // records to draw.
            if (device->BeginParticleLayer()) {
                const u32 n = DrawnRecords(*layer);
                if (n > 0) {
                    CollectParticleRecords(*layer, n, particles);
                    // The filter may have removed every record, so the call below passes null
                    // rather than take the address of element 0 of an empty array.
                    const float values[3] = {layer->billboardParam0, layer->billboardParam1, layer->billboardParam2};
                    (void)device->DrawParticleLayer(particles.GetCount() != 0 ? &particles[0] : nullptr,
                                                    particles.GetCount(), layer->texture, values, layer->parameterB);
                }
                (void)device->EndParticleLayer();
            }
        } else if (layer->kind == TerrainVegetationLayer::kKindModel) {
            DrawMeshLayer(*this, *layer, eye, lodScale);
        }
    }
}
