// RendererShadows: the work of one view. Light records, the casters and
// receiving subsets of each light, the shadow map of each cascade and the
// receiver pass that darkens the frame drawn so far.
//
//  [SECTION] Lists and measures
//  [SECTION] View
//  [SECTION] Light records
//  [SECTION] Casters
//  [SECTION] Receivers
//  [SECTION] Shadow maps
//  [SECTION] Receiver pass

#include <algorithm>
#include <cmath>
#include <new>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectLightAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererShadows.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Math/Frustum.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXRenderTarget.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

namespace {

// Draws the shadows of directional lights for one view. RenderShadows copies the camera's state
// into members, fills a record per light, lists the mesh subsets that receive shadows and then
// handles the records one after another. For a record, the cascade maps are drawn from the light
// first, and the receivers are then drawn over the frame with those maps bound. The steps share
// their results through members, so the camera fields must be set before records are built, and
// drawnMaps must be filled before the receiver pass reads it. The shadow passes replace the
// device's matrices and viewport, which are put back afterwards.
constexpr u32 kLogRendering = 2;
// Largest object or subset index that fits in one half of a 32-bit receiver key.
constexpr u32 kMaxKeyIndex = 0xFFFF;
// Distance a caster's sphere is swept along the light. A caster whose shadow would have to travel
// further than this to reach the view volume can be left out.
constexpr float kSweepLength = 1000.0f;
constexpr u32 kMaterialCastsShadows = 0x2000;
constexpr u32 kMaterialReceivesShadows = 0x4000;
// Instances with this flag are sorted into group 0, ahead of group 1.
constexpr u8 kInstanceDrawnFirst = 0x1;
constexpr u8 kAlphaFormats[] = {3, 5, 7, 9, 12, 13, 20, 21, 26, 27, 28};

// Returns null for an object without a shape attribute. The object itself must not be null.
GFXMeshInstance* InstanceOf(const Object* object) {
    const auto* shape = static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape));
    return shape != nullptr ? shape->GetMeshInstance() : nullptr;
}

ObjectCameraAttributes* CameraOf(const Object* camera) {
    return camera != nullptr ? static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera))
                             : nullptr;
}

// Serves cameras and lights alike: both point along their negative z axis, so for a light this is
// the direction in which its shadows are thrown.
Vector3 NegatedZAxis(const Object* object) {
    Vector3 z;
    object->GetTransform().GetGlobalZAxis(z);
    return z * -1.0f;
}

// The subset's opacity: the material's, moved toward an opacity override
// by its weight.
float SubsetOpacity(const GFXMeshInstance* instance, const GFXMaterial* material, u32 subset) {
    float opacity = static_cast<float>(material->GetOpacity()) / 255.0f;
    // The index test is needed because an instance may hold fewer overrides than its mesh has
    // subsets; a subset past the end keeps the material's opacity.
    if ((instance->GetFlags() & GFXMeshInstance::kFlagOverrides) != 0 && subset < instance->GetSubsetOverrideCount()) {
        const GFXMeshInstanceOverride* o = instance->GetSubsetOverride(subset);
        // Linear blend: material opacity 1.0 with an override of 0.2 at weight 0.5 gives 1.0 * 0.5
        // + 0.2 * 0.5 = 0.6. Weight 0 leaves the material's value, weight 1 replaces it.
        opacity = opacity * (1.0f - o->opacityWeight) + o->opacity * o->opacityWeight;
    }
    return opacity;
}

// Null counts as no alpha, so DrawCaster can pass a cut-out candidate without testing it first.
bool HasAlphaFormat(const GFXTexture* texture) {
    if (texture == nullptr) {
        return false;
    }
    for (u8 format : kAlphaFormats) {
        if (texture->GetPixelFormat() == format) {
            return true;
        }
    }
    return false;
}

// Sphere behind one of the planes, or box outside them.
bool IsCulled(const Plane* planes, const Object* object) {
    const Sphere& sphere = object->GetBoundingSphere();
    for (u32 p = 0; p < 6; ++p) {
        // Plane distances are positive on the inner side. With radius 2, a centre at distance -2
        // is culled at once, while one at -1.9 goes on to the box test, which is tighter for long
        // or flat objects.
        if (planes[p].Distance(sphere.center) <= -sphere.radius) {
            return true;
        }
    }
    Frustum frustum;
    for (u32 p = 0; p < 6; ++p) {
        frustum.planes[p] = planes[p];
    }
    return !frustum.IsBoxVisible(object->GetBoundingBox());
}

// The first box replaces the old content, so bounds from an earlier view never leak in. Adding the
// two extreme corners is enough to enclose an axis-aligned box.
void GrowBox(Box& box, const Box& other, bool first) {
    if (first) {
        box = other;
        return;
    }
    box.AddPoint(other.min);
    box.AddPoint(other.max);
}

void ReleaseExtraStreams(GFXDevice* device) {
    device->ReleaseSecondVertexBuffer();
    device->SetColorStream(nullptr);
    device->SetTangentStream(nullptr);
    device->SetLightmapStream(nullptr);
}

}  // namespace

// [SECTION] Lists and measures

void RendererShadows::ClearLists() {
    // The record objects stay in their pool for reuse; only the count in use drops to zero. The
    // receiver table is emptied together with the object lists because its entries point at those
    // objects and their instances.
    receivers.Clear(false);
    casters.Clear(false);
    lights.Clear(false);
    receiverTable.Clear(false);
    recordsInUse = 0;
}

// Estimates the object's size in the view as box diagonal / distance * projection scale, clamped
// to 0..1. A diagonal of 2 at distance 10 with scale 0.5 gives 0.1. The result filters casters and
// picks the level of detail of casters and receivers.
float RendererShadows::ComputeScreenSize(const Object* object) const {
    const Box& box = object->GetBoundingBox();
    const float diagonal = (box.max - box.min).Length();
    const Vector3 eye = camera != nullptr ? camera->GetGlobalPosition() : cameraPosition;
    const float distance = (box.Center() - eye).Length();
    const float inverse = distance < 1e-6f ? 0.0f : 1.0f / distance;
    const float s = diagonal * inverse * cameraProjectionScale;
    // Written as a negation so that a NaN also ends up as 0.
    if (!(s > 0.0f)) {
        return 0.0f;
    }
    return s < 1.0f ? s : 1.0f;
}

// [SECTION] View

bool RendererShadows::RenderShadows(Object* viewCamera) {
    GFXDevice* device = GetDevice();
    Scene* scene = renderer != nullptr ? renderer->scene : nullptr;
    if (enabled == 0 || device == nullptr || scene == nullptr || casters.GetCount() == 0 ||
        receivers.GetCount() == 0 || lights.GetCount() == 0) {
        return false;
    }
    const SceneEnvironment& environment = scene->GetEnvironment();
    // Only the upper 24 bits count: 0xFFFFFF00 and 0xFFFFFFFF both return here, since a white
    // shadow would darken nothing.
    if ((environment.ShadowColor >> 8) == 0xFFFFFFu) {
        return false;
    }
    const ObjectCameraAttributes* lens = CameraOf(viewCamera);
    if (lens == nullptr) {
        return false;
    }
    // From here on, culling, screen size and light setup read these members rather than the
    // camera's attributes, so they are refreshed before any of that work starts.
    camera = viewCamera;
    for (u32 p = 0; p < 6; ++p) {
        cameraPlanes[p] = lens->GetFrustum().planes[p];
    }
    viewCamera->GetTransform().GetGlobalTranslation(cameraPosition);
    cameraDirection = NegatedZAxis(viewCamera);
    cameraNear = lens->GetNearClipDistance();
    cameraFar = lens->GetFarClipDistance();
    cameraProjectionScale = lens->GetInverseDoubleTangent();
    cameraView = lens->GetView();

    if (!UpdateModes()) {
        return false;
    }

    // Saved as copies, since drawing the maps overwrites the device's own matrices.
    const Matrix44 savedView = device->ViewMatrix;
    const Matrix44 savedView2 = device->ViewMatrix2;
    const Matrix44 savedProjection = device->ProjectionMatrix;
    GFXRenderTarget* target = device->GetRenderTarget();
    float savedViewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    if (target != nullptr) {
        target->GetViewport(savedViewport);
    }

    bool result = false;
    // Runs before the records are built, so that light setup meets the bounds of this view's
    // receivers and not those of the last view.
    ComputeReceiverBounds();
    if (BuildLightRecords()) {
        // The scene's density is used only with bit 0 of the flags set and a value above 0.001. A
        // density of 0.02 is kept; 0.0005, or a cleared bit, gives 0.001.
        const float density =
            (environment.FogFlags & 1) != 0 && environment.FogDensity > 0.001f ? environment.FogDensity : 0.001f;
        device->FogDensity = density;
        device->FogStart = cameraNear;
        device->FogEnd = cameraFar;
        device->FogColor = 0xFFFFFFFFu;
        // Stays off while maps are drawn. DrawReceivers turns it on for its pass, and
        // RenderShadowMap turns it off again for the next light.
        device->FogEnabled = 0;
        device->DistanceFogEnabled = 0;
        device->HeightFogEnabled = 1;
        device->ClearLightLists();
        device->ShadowColor = environment.ShadowColor;
        result = true;
        for (u32 i = 0; i < recordsInUse; ++i) {
            // The call stands left of the && so that a failed light does not keep the later ones
            // from being drawn.
            result = RenderDirectionalLight(i) && result;
        }
        // The environment's own density and colour go back to the device for whatever is drawn
        // after the shadows.
        device->FogDensity = environment.FogDensity;
        device->FogStart = cameraNear;
        device->FogEnd = cameraFar;
        device->FogColor = environment.FogColor;
    }

    // Also reached when no record could be built, so both outcomes leave through the same restore.
    if (target != nullptr) {
        target->SetViewport(savedViewport);
    }
    device->ApplyViewport(1.0f);
    device->SetViewProjection(savedView, &savedView2);
    device->ProjectionMatrix = savedProjection;
    return result;
}

// [SECTION] Light records

bool RendererShadows::BuildLightRecords() {
    // Records are pooled across views and allocated only when the pool is too small. Growth adds
    // the full wanted number to what is there: 2 present and 3 wanted leaves 5.
    const u32 wanted = kRecordsPerLight * lights.GetCount();
    if (records.GetCount() < wanted) {
        for (u32 i = 0; i < wanted; ++i) {
            ShadowLightRecord* record = new (std::nothrow) ShadowLightRecord();
            if (record == nullptr || records.Add(record) < 0) {
                // The pool did not take the record, so it is still owned here. Deleting null is
                // harmless when the allocation itself failed. Records added before the failure
                // stay in the pool.
                delete record;
                return false;
            }
        }
    }
    recordsInUse = 0;
    for (u32 i = 0; i < lights.GetCount() && recordsInUse < records.GetCount(); ++i) {
        Object* light = lights[i];
        const auto* attributes = static_cast<ObjectLightAttributes*>(light->GetAttributes(Object::kAttributeLight));
        // Lights of other kinds take no record and cast no shadow here.
        if (attributes == nullptr || attributes->GetType() != ShadowLightRecord::kKindDirectional) {
            continue;
        }
        // The slot is filled before it is known whether the light can be used. The count advances
        // only after SetupDirectionalLight succeeds, so a rejected light's slot is overwritten by
        // the next one and the records below recordsInUse are the ones that were set up.
        ShadowLightRecord& record = *records[recordsInUse];
        record.kind = ShadowLightRecord::kKindDirectional;
        record.direction = NegatedZAxis(light);
        Vector3 turned;
        // The receiver pass wants the light's direction relative to the camera; DrawReceiver hands
        // this value to the device.
        Matrix44::RotateVector(turned, cameraView, record.direction);
        record.viewDirection = Vector3::Normalize(turned);
        light->GetTransform().GetGlobalRotation(record.rotation);
        record.cascadeCount = 1;
        if (SetupDirectionalLight(recordsInUse)) {
            ++recordsInUse;
        }
    }
    if (recordsInUse == 0) {
        return false;
    }
    // Must follow the setup of the records, because receivers are culled against each record's
    // range planes.
    return CollectReceivers();
}

// [SECTION] Casters

bool RendererShadows::IsCasterRelevant(const Object* object, const ShadowLightRecord& record) const {
    const Box& box = object->GetBoundingBox();
    const Vector3 centre = box.Center();
    bool inside = true;
    for (const Plane& plane : cameraPlanes) {
        if (!(plane.Distance(centre) >= 0.0f)) {
            inside = false;
            break;
        }
    }
    // The centre of a large object can lie outside the view while the camera stands inside its
    // box; the second test keeps such an object.
    if (inside || box.ContainsPoint(cameraPosition)) {
        return true;
    }
    if (record.kind != ShadowLightRecord::kKindDirectional) {
        return false;
    }
    const Sphere& sphere = object->GetBoundingSphere();
    Frustum frustum;
    for (u32 p = 0; p < 6; ++p) {
        frustum.planes[p] = cameraPlanes[p];
    }
    // The volume covered by the bounding sphere as it moves along the light. With the light
    // pointing straight down, a sphere centred at height 50 sweeps from 50 to -950; if that
    // cylinder touches the view volume, the shadow may be visible.
    const Cylinder swept = {sphere.center, sphere.center + record.direction * kSweepLength, sphere.radius};
    return frustum.IsCylinderVisible(swept);
}

// Orders by group, then by mesh serial, so that casters sharing a mesh follow one another. Items
// equal in both return 0, and std::sort leaves their relative order open.
int RendererShadows::CompareCasters(const void* a, const void* b) {
    const auto* x = static_cast<const ShadowCasterSortItem*>(a);
    const auto* y = static_cast<const ShadowCasterSortItem*>(b);
    if (x->group != y->group) {
        return x->group < y->group ? -1 : 1;
    }
    if (x->serial != y->serial) {
        return x->serial < y->serial ? -1 : 1;
    }
    return 0;
}

// Fills the record's caster list for one light, filtered by size and relevance and sorted for
// drawing. Returns false when no caster remains.
bool RendererShadows::CollectCasters(u32 recordIndex) {
    ShadowLightRecord& record = *records[recordIndex];
    record.casterObjects.Clear(false);
    meshSerials.Clear(false);
    casterSortItems.Clear(false);
    for (u32 i = 0; i < casters.GetCount(); ++i) {
        Object* object = casters[i];
        // A size exactly equal to the minimum is rejected too.
        if (!(ComputeScreenSize(object) > minScreenSize) || !IsCasterRelevant(object, record)) {
            continue;
        }
        const GFXMeshInstance* instance = InstanceOf(object);
        const GFXMesh* mesh = instance != nullptr ? instance->GetMesh() : nullptr;
        // Objects without a mesh share key 0 and stay in the list; DrawCaster passes over them
        // later.
        const uintptr_t meshKey = reinterpret_cast<uintptr_t>(mesh);
        u32 position = 0;
        // Meshes are numbered in the order they are first met: A, B, A, C get 0, 1, 0, 2 and sort
        // to A, A, B, C within a group. This keeps the order independent of pointer values. A
        // failed Add to the serial table affects the grouping only, not whether the object is
        // drawn.
        u32 serial = meshSerials.GetCount();
        if (meshSerials.Find(meshKey, &position)) {
            serial = meshSerials.GetValueAt(position);
        } else {
            (void)meshSerials.Add(meshKey, serial);
        }
        const u32 group = instance != nullptr && (instance->GetFlags() & kInstanceDrawnFirst) != 0 ? 0 : 1;
        (void)casterSortItems.Add(ShadowCasterSortItem{object, group, serial});
    }
    if (casterSortItems.GetCount() > 1) {
        ShadowCasterSortItem* items = casterSortItems.GetItems();
        std::sort(items, items + casterSortItems.GetCount(),
                  [](const ShadowCasterSortItem& a, const ShadowCasterSortItem& b) { return CompareCasters(&a, &b) < 0; });
    }
    for (u32 i = 0; i < casterSortItems.GetCount(); ++i) {
        (void)record.casterObjects.Add(casterSortItems[i].object);
    }
    return record.casterObjects.GetCount() != 0;
}

// With an empty caster list casterBounds keeps its previous content, so the bounds may be used
// only when this returns true.
bool RendererShadows::ComputeCasterBounds(u32 recordIndex) {
    const ShadowLightRecord& record = *records[recordIndex];
    for (u32 i = 0; i < record.casterObjects.GetCount(); ++i) {
        GrowBox(casterBounds, record.casterObjects[i]->GetBoundingBox(), i == 0);
    }
    return record.casterObjects.GetCount() != 0;
}

// [SECTION] Receivers

void RendererShadows::ComputeReceiverBounds() {
    for (u32 i = 0; i < receivers.GetCount(); ++i) {
        GrowBox(receiverBounds, receivers[i]->GetBoundingBox(), i == 0);
    }
}

// Lists the subsets that each light can darken. The table holds one entry per subset for the whole
// view, while each record keeps its own list of keys, so a subset reached by two lights is stored
// once and drawn once per light.
bool RendererShadows::CollectReceivers() {
    receiverTable.Clear(false);
    droppedReceivers = 0;
    // The mode of slot 0 stands for the whole view.
    const bool packedDepth = !HasDepthMap(0);
    for (u32 r = 0; r < recordsInUse; ++r) {
        ShadowLightRecord& record = *records[r];
        record.receiverKeys.Clear(false);
        for (u32 k = 0; k < receivers.GetCount(); ++k) {
            Object* object = receivers[k];
            const float measure = ComputeScreenSize(object);
            // Culled by the light's range here; the test against the camera's view follows for
            // each subset.
            if (IsCulled(record.rangePlanes, object)) {
                continue;
            }
            GFXMeshInstance* instance = InstanceOf(object);
            const GFXMesh* mesh = instance != nullptr ? instance->GetMesh() : nullptr;
            if (mesh == nullptr) {
                continue;
            }
            for (u32 i = 0; i < mesh->GetSubsetCount(); ++i) {
                const GFXMeshSubset* subset = mesh->GetSubset(i);
                if (subset == nullptr || renderer == nullptr ||
                    !renderer->IsSubsetInView(&subset->GetBoundingBox(), &object->GetTransform())) {
                    continue;
                }
                const GFXMaterial* material = instance->GetSubsetMaterial(i);
                if (material == nullptr || (material->GetMaterialFlags() & kMaterialReceivesShadows) == 0) {
                    continue;
                }
                // In practice this drops fully transparent subsets: without an override, the
                // smallest nonzero opacity byte gives 1 / 255, about 0.004, which passes.
                if (SubsetOpacity(instance, material, i) < 1e-6f) {
                    continue;
                }
                // When depth is kept in a colour map, a subset that casts is not also a receiver,
                // so it is never compared with its own depth.
                if (packedDepth && (material->GetMaterialFlags() & kMaterialCastsShadows) != 0) {
                    continue;
                }
                // A key holds 16 bits of each index.
                if (k > kMaxKeyIndex || i > kMaxKeyIndex) {
                    // Packing such an index would collide with another key: object 0, subset 65536
                    // would equal object 1, subset 0. The count rises once per light, so a subset
                    // skipped for two lights counts twice.
                    ++droppedReceivers;
                    continue;
                }
                // Object 2, subset 3 becomes (2 << 16) | 3 = 131075.
                const ShadowReceiverKey key = (k << 16) | i;
                // A key reaches the record only when the table holds its entry, which is what lets
                // DrawReceiver look it up later.
                if (!receiverTable.Find(key, nullptr) &&
                    !receiverTable.Add(key, ShadowReceiverEntry{object, instance, i, measure})) {
                    continue;
                }
                (void)record.receiverKeys.Add(key);
            }
        }
    }
    if (droppedReceivers != 0) {
        Log::WarningF(kLogRendering, "Shadows: %u receiver subsets beyond the key range dropped", droppedReceivers);
    }
    // True as soon as one light has a receiver. Other records may still have an empty key list,
    // which DrawReceivers accepts.
    return receiverTable.GetCount() != 0;
}

// [SECTION] Shadow maps

bool RendererShadows::RenderDirectionalLight(u32 recordIndex) {
    ShadowLightRecord& record = *records[recordIndex];
    GFXDevice* device = GetDevice();
    GFXRenderTarget* target = device->GetRenderTarget();
    // With post-effect passes the frame drawn so far is kept in the effect
    // texture and drawn back once the maps are made.
    const bool keepFrame = device->PostEffectPasses != 0 && target != nullptr;
    const Matrix44 savedView = device->ViewMatrix;
    const Matrix44 savedView2 = device->ViewMatrix2;
    const Matrix44 savedProjection = device->ProjectionMatrix;
    float savedViewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    bool frameKept = false;
    if (keepFrame) {
        target->GetViewport(savedViewport);
        const float whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        // The viewport is widened to the full target so that the kept copy covers the whole frame
        // and not just the current view's part.
        target->SetViewport(whole);
        device->ApplyViewport(1.0f);
        frameKept = target->GetFrameTexture(true) != nullptr;
    }
    bool result = true;
    // Reset for each light; a bit left from the previous light would make the receiver pass use a
    // map that was not drawn for this one.
    drawnMaps = 0;
    for (u32 c = 0; c < record.cascadeCount && c < kSlotCount; ++c) {
        // A cascade without a buffer (after a failed rebuild) draws no map.
        if (framebuffers[c] != 0) {
            result = RenderShadowMap(recordIndex, c) && result;
        }
    }
    if (keepFrame) {
        if (frameKept) {
            (void)target->DrawEffectTexture();
        }
        target->SetViewport(savedViewport);
        device->ApplyViewport(1.0f);
        device->SetViewProjection(savedView, &savedView2);
        device->ProjectionMatrix = savedProjection;
    }
    // Receivers are drawn even after a cascade failed, using the maps up to the first missing one.
    return DrawReceivers(recordIndex) && result;
}

// Draws one cascade's map from the light's matrices. It goes straight into the texture's
// framebuffer if that can be bound, and otherwise into a corner of the frame, from where it is
// copied to the texture. Success is recorded as a bit in drawnMaps.
bool RendererShadows::RenderShadowMap(u32 recordIndex, u32 cascade) {
    GFXDevice* device = GetDevice();
    ShadowLightRecord& record = *records[recordIndex];
    const Matrix44 savedView = device->ViewMatrix;
    const Matrix44 savedView2 = device->ViewMatrix2;
    const Matrix44 savedProjection = device->ProjectionMatrix;
    GFXRenderTarget* target = device->GetRenderTarget();
    float savedViewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    if (target != nullptr) {
        target->GetViewport(savedViewport);
    }

    const bool depthMode = HasDepthMap(cascade);
    GFXTexture* map = depthMode ? depthMaps[cascade] : colorMaps[cascade];
    // The framebuffer is found by its colour texture when it has one.
    GFXTexture* bound = colorMaps[cascade] != nullptr ? colorMaps[cascade] : depthMaps[cascade];
    renderToTextureOk =
        device->Caps.Framebuffers != 0 && bound != nullptr && device->SetTextureRenderTarget(bound) ? 1 : 0;
    // Should the size query leave these at zero, any positive buffer size counts as larger than
    // the frame and the corner copy is refused.
    u16 width = 0;
    u16 height = 0;
    (void)device->GetScreenSize(&width, &height);
    if (renderToTextureOk != 0) {
        // A working framebuffer rearms the error message, so it is logged once per run of failures
        // and not in each view.
        fallbackRefused = 0;
    } else if (depthMode || bufferSize > width || bufferSize > height) {
        // The corner copy cannot fill a depth texture, nor a map larger
        // than the frame: no map this view.
        if (fallbackRefused == 0) {
            Log::Error(kLogRendering, depthMode ? "Shadows: the depth shadow map cannot be drawn without its framebuffer"
                                                : "Shadows: the shadow map is larger than the frame it would be drawn in");
            fallbackRefused = 1;
        }
        device->ApplyViewport(1.0f);
        // Matrices, colour mask and caster switch have not been changed yet, so there is nothing
        // to restore. The cascade's bit stays clear and the receiver pass stops before it.
        return false;
    }
    if (target != nullptr) {
        float viewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        if (renderToTextureOk == 0) {
            // Drawn into the lower left corner of the current target.
            const float fx = width != 0 ? static_cast<float>(bufferSize) / static_cast<float>(width) : 1.0f;
            const float fy = height != 0 ? static_cast<float>(bufferSize) / static_cast<float>(height) : 1.0f;
            // A 512 map in a 1024 by 768 frame takes 0.5 of the width and about 0.667 of the
            // height, which is 512 by 512 pixels.
            viewport[2] = fx < 0.0f ? 0.0f : (fx > 1.0f ? 1.0f : fx);
            viewport[3] = fy < 0.0f ? 0.0f : (fy > 1.0f ? 1.0f : fy);
        }
        target->SetViewport(viewport);
    }
    device->ApplyViewport(1.0f);

    if (depthMode) {
        device->Clear(false, true, true, true, 0xFFFFFFFFu, true, true, true, true);
        // Only depth is wanted in this mode. Colour writes are switched on again after the
        // casters.
        device->SetColorMask(0, 0, 0, 0);
    } else {
        device->Clear(true, true, true, true, 0xFFFFFFFFu, true, true, true, true);
        device->SetColorMask(1, 1, 1, 1);
        // Makes the casters write their depth as colour. It has to be cleared after the loop, or
        // later draws would write depth in place of their own colour.
        device->DepthPackingOutput = 1;
    }
    device->SetDepthState(1, 1);

    device->SetViewProjection(record.viewMatrices[cascade], nullptr);
    device->ProjectionMatrix = record.projectionMatrices[cascade];
    device->SetMaterial(shadowMaterial);
    for (u32 layer = 0; layer < 4; ++layer) {
        device->SetLayerTexture(layer, nullptr, 0);
    }
    device->ResetInstanceOverrides();
    device->FogEnabled = 0;
    const u8 savedCasterSwitch = device->CasterPassSwitch;
    device->CasterPassSwitch = 1;

    bool result = true;
    for (u32 i = 0; i < record.casterObjects.GetCount(); ++i) {
        result = DrawCaster(record, cascade, record.casterObjects[i]) && result;
    }

    device->CasterPassSwitch = savedCasterSwitch;
    device->DepthPackingOutput = 0;
    device->SetColorMask(1, 1, 1, 1);
    // With a framebuffer the texture already holds the map; otherwise it counts as drawn only once
    // the copy has succeeded.
    bool drawn = renderToTextureOk != 0;
    if (drawn) {
        device->SetDefaultRenderTarget();
    } else if (target != nullptr && map != nullptr) {
        // Has to come before the clear below, which wipes the corner. The map is a colour texture
        // here, as depth mode without a framebuffer returned earlier.
        drawn = target->CopyToTexture(map);
    }
    if (drawn) {
        // Cascade 2 sets bit value 4, for example.
        drawnMaps = static_cast<u8>(drawnMaps | (1u << cascade));
    }
    if (target != nullptr) {
        target->SetViewport(savedViewport);
    }
    device->ApplyViewport(1.0f);
    if (renderToTextureOk == 0) {
        // Removes the map picture from the frame. If RenderDirectionalLight kept the earlier
        // frame, it draws it back afterwards.
        device->Clear(true, true, true, true, device->ClearColor, true, true, true, true);
    }
    device->SetViewProjection(savedView, &savedView2);
    device->ProjectionMatrix = savedProjection;
    return result && drawn;
}

// Draws the casting subsets of one object with the shared shadow material. Having nothing to draw
// is not a failure, so the result is true on each path.
bool RendererShadows::DrawCaster(ShadowLightRecord& record, u32 cascade, Object* object) {
    // The caster list is made per light, so each cascade still drops the objects outside its own
    // planes.
    if (IsCulled(record.cascadePlanes[cascade], object)) {
        return true;
    }
    GFXDevice* device = GetDevice();
    GFXMeshInstance* instance = InstanceOf(object);
    GFXMesh* mesh = instance != nullptr ? instance->GetMesh() : nullptr;
    if (mesh == nullptr || shadowMaterial == nullptr) {
        return true;
    }
    renderer->SetObjectWorldMatrices(camera, object, instance);
    const float measure = ComputeScreenSize(object);
    for (u32 i = 0; i < mesh->GetSubsetCount(); ++i) {
        GFXMeshSubset* subset = mesh->GetSubset(i);
        const GFXMaterial* material = instance->GetSubsetMaterial(i);
        if (subset == nullptr || material == nullptr || (material->GetMaterialFlags() & kMaterialCastsShadows) == 0 ||
            !(SubsetOpacity(instance, material, i) > 1e-6f)) {
            continue;
        }
        // Alpha test through a cut-out texture.
        const u32 flags = material->GetMaterialFlags();
        const u32 flags2 = material->GetMaterialFlags2();
        GFXTexture* cutout = nullptr;
        if (material->GetEffectMapMode() != 0) {
            // An instance's override texture wins. The material's own texture is used only when
            // its flags show that the layer is in use.
            cutout = instance->GetSubsetEffectMap0OverrideTexture(i, device->DeviceTime);
            const bool usesLayer = (flags & (0x1u | 0x20000u | 0x2000000u | 0x8000000u)) != 0 || (flags2 & 0x12u) != 0;
            if (cutout == nullptr && usesLayer) {
                cutout = material->GetEffectMap0Texture(device->DeviceTime);
            }
            // Bits 28 and 29 hold a value from 0 to 3. With 2 or 3, or a texture without an alpha
            // format, the subset is drawn as a solid caster.
            const u32 blending = (flags >> 28) & 3u;
            if (!HasAlphaFormat(cutout) || blending > 1) {
                cutout = nullptr;
            }
        }
        float reference = static_cast<float>(material->GetAlphaReference()) / 255.0f;
        const GFXMeshInstanceOverride* override = (instance->GetFlags() & GFXMeshInstance::kFlagOverrides) != 0
                                                      ? instance->GetSubsetOverride(i)
                                                      : nullptr;
        if (cutout != nullptr && override != nullptr && override->alphaReferenceWeight > 0.0f) {
            const float w = override->alphaReferenceWeight;
            // An override of 0.8 at weight 0.25 over a material value of 0.4 gives 0.2 + 0.3 =
            // 0.5.
            reference = w * override->alphaReference + (1.0f - w) * reference;
        }
        const float byte = reference * 255.0f;
        // Clamped first because converting an out-of-range float to u8 is undefined. The cast
        // truncates, so 0.5 becomes 127.5 and then 127.
        shadowMaterial->SetAlphaReference(static_cast<u8>(byte < 0.0f ? 0.0f : (byte > 255.0f ? 255.0f : byte)));
        // One material serves the whole caster pass, so these settings are written for each
        // subset; otherwise those of the previous subset would carry over.
        shadowMaterial->SetFlag0x80((flags & 0x80u) != 0);
        shadowMaterial->SetTextureFilterMode(material->GetTextureFilterMode());
        if (cutout != nullptr) {
            shadowMaterial->SetEffectMap0Texture(cutout);
            shadowMaterial->SetEffectMapMode(1);
            const TextureCoordinateModifier* modifier = material->GetEffectMap0Modifier();
            if ((flags & GFXMaterial::kFlagEffectMap0Modifier) != 0 && modifier != nullptr &&
                shadowMaterial->EnsureEffectMap0Modifier()) {
                *shadowMaterial->GetEffectMap0Modifier() = *modifier;
            }
        } else {
            shadowMaterial->SetEffectMap0Texture(nullptr);
            shadowMaterial->SetEffectMapMode(0);
            shadowMaterial->FreeEffectMap0Modifier();
        }
        renderer->PrepareSubsetSkinning(mesh, instance, subset);
        device->PrimitiveType = subset->GetPrimitiveType();
        device->SetVertexBuffer(subset->GetVertexBuffer());
        // The level of detail follows the size in the camera's view, not in the light's, so an
        // object's shadow and its receiver draw choose by the same measure.
        device->SetIndexBuffer(subset->GetLODIndexBuffer(measure));
        ReleaseExtraStreams(device);
        device->DrawBoundGeometry(0, 0, 15, static_cast<float>(instance->GetOpacity()) / 255.0f, -2.0f, 1.0f);
        // Taken off right after the draw so that the shared material does not keep pointing at
        // another material's texture.
        shadowMaterial->SetEffectMap0Texture(nullptr);
    }
    return true;
}

// [SECTION] Receiver pass

bool RendererShadows::DrawReceivers(u32 recordIndex) {
    const ShadowLightRecord& record = *records[recordIndex];
    if (record.receiverKeys.GetCount() == 0) {
        return true;
    }
    GFXDevice* device = GetDevice();
    // Counts the maps handed over and also keeps them contiguous from slot 0: a slot is filled
    // only when its index equals this count. If cascades 0 and 2 were drawn but 1 was not, only
    // slot 0 is used.
    u32 maps = 0;
    for (u32 c = 0; c < kSlotCount; ++c) {
        GFXTexture* depth = nullptr;
        GFXTexture* color = nullptr;
        // A cascade without a buffer or a map drawn ends the maps handed over.
        if (c < record.cascadeCount && c == maps && framebuffers[c] != 0 && (drawnMaps & (1u << c)) != 0) {
            if (HasDepthMap(c)) {
                depth = depthMaps[c];
            } else {
                color = colorMaps[c];
            }
        }
        if (depth != nullptr) {
            // The device fields hold a reference of their own for the length of the pass; the loop
            // at the end releases it.
            depth->AddRef();
        }
        if (color != nullptr) {
            color->AddRef();
        }
        // Unused slots are written as null too, so nothing from an earlier light stays bound.
        device->ShadowMaps[c] = depth;
        device->ShadowColorMaps[c] = color;
        if (depth != nullptr || color != nullptr) {
            device->ShadowSplitDepths[c] = record.splitDistances[c];
            ++maps;
        }
    }
    bool result = true;
    if (maps != 0) {
        device->ShadowFar = maxDistance;
        device->ShadowNear = fadeStart;
        device->ShadowFilterKind = pcfSamples;
        device->ShadowFilterSize = pcfSamples != 0 ? 0.5f : 0.0f;
        device->ShadowDistanceMaps = receiverVariant;
        device->SetMaterial(nullptr);
        ReleaseExtraStreams(device);
        device->FogEnabled = 1;
        // The draws and the matching End call happen only when the pass could be started.
        if (device->BeginShadowReceivers(false)) {
            device->SetColorMask(1, 1, 1, 1);
            device->SetDepthState(1, 0);
            for (u32 i = 0; i < record.receiverKeys.GetCount(); ++i) {
                result = DrawReceiver(record, record.receiverKeys[i]) && result;
            }
            device->EndShadowReceivers();
        }
    }
    // Runs whether or not anything was drawn, so the references taken above are given back in
    // either case.
    for (u32 c = 0; c < kSlotCount; ++c) {
        if (device->ShadowMaps[c] != nullptr) {
            device->ShadowMaps[c]->Release();
            device->ShadowMaps[c] = nullptr;
        }
        if (device->ShadowColorMaps[c] != nullptr) {
            device->ShadowColorMaps[c]->Release();
            device->ShadowColorMaps[c] = nullptr;
        }
    }
    return result;
}

// Draws one receiving subset with the light's maps. Returns false when the key has no entry or the
// subset no longer exists.
bool RendererShadows::DrawReceiver(const ShadowLightRecord& record, ShadowReceiverKey key) {
    u32 position = 0;
    if (!receiverTable.Find(key, &position)) {
        return false;
    }
    // A reference into the table, so the table must not change while receivers are being drawn.
    const ShadowReceiverEntry& entry = receiverTable.GetValueAt(position);
    GFXDevice* device = GetDevice();
    GFXMesh* mesh = entry.instance != nullptr ? entry.instance->GetMesh() : nullptr;
    GFXMeshSubset* subset = mesh != nullptr ? mesh->GetSubset(entry.subset) : nullptr;
    if (subset == nullptr) {
        return false;
    }
    renderer->SetObjectWorldMatrices(camera, entry.object, entry.instance);
    const Matrix44& world = entry.object->GetTransform().GetGlobalMatrix();
    for (u32 c = 0; c < record.cascadeCount && c < kSlotCount; ++c) {
        Matrix44 objectToMap;
        // Takes a vertex from object space through world space into the map's texture space in one
        // matrix per cascade.
        Matrix44::Multiply(objectToMap, record.textureMatrices[c], world);
        Matrix44& out = device->TextureMatrices[c];
        for (u32 row = 0; row < 4; ++row) {
            for (u32 column = 0; column < 4; ++column) {
                // Stored transposed for the device: row 1, column 2 is read from m[6] and written
                // to m[9].
                out.m[4 * column + row] = objectToMap.m[4 * row + column];
            }
        }
    }
    renderer->PrepareSubsetSkinning(mesh, entry.instance, subset);
    device->PrimitiveType = subset->GetPrimitiveType();
    device->SetVertexBuffer(subset->GetVertexBuffer());
    // Uses the size stored by CollectReceivers; it depends on the camera and not on the light, so
    // it holds for each record sharing the entry.
    device->SetIndexBuffer(subset->GetLODIndexBuffer(entry.screenSize));
    return device->DrawShadowReceiver(&record.viewDirection, nullptr, -1.0f, depthBias);
}
