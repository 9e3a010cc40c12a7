// What the draw passes set up per object: world matrices (plain or
// billboard), the skinning matrices of a subset, and the visible lights and
// projectors that reach an object or a box. The lists read are the ones the
// visible set built for this view.
//
//  [SECTION] World matrices
//  [SECTION] Skinning
//  [SECTION] Lights
//  [SECTION] Projectors

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectLightAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectProjectorAttributes.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneSectorManager.h"
#include "EngineCore/LowLevel/Core/Math/Frustum.h"
#include "EngineCore/LowLevel/Core/Math/Math.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeletonPose.h"

namespace {

// Option bits read from the mesh instance. When an instance has both, the facing billboard wins,
// because SetObjectWorldMatrices tests that bit first.
constexpr u32 kOptionFacingBillboard = 0x2;
constexpr u32 kOptionAxisBillboard = 0x10;

// Light attribute flags.
constexpr u32 kLightParentOnly = 0x8;
// Looked at only when the parent-only bit is clear, so a light carrying both bits follows the
// parent-only rule.
constexpr u32 kLightBelowParentOnly = 0x10;
constexpr u32 kLightNotOnObjects = 0x40;
constexpr u32 kLightNotOnBoxes = 0x80;

// Projector attribute flag not named by the attribute.
constexpr u32 kProjectorNotOnBoxes = 0x10;

// Both the state flag and the pointer must agree. Callers rely on a true result to dereference
// GetParent() without another null test.
bool IsParented(const Object* object) {
    return (object->GetStateFlags() & Object::kStateHasParent) != 0 && object->GetParent() != nullptr;
}

// [SECTION] World matrices

void SetRows(Matrix44& out, const Vector3& x, const Vector3& y, const Vector3& z, const Vector3& scale,
             const Vector3& position) {
    // Each axis fills one row and is multiplied by its own scale component; the translation sits
    // in the last row. With x = (1, 0, 0), scale.x = 2 and position (5, 0, 0), the first row is 2
    // 0 0 0 and the last is 5 0 0 1.
    out = {{x.x * scale.x, x.y * scale.x, x.z * scale.x, 0.0f, y.x * scale.y, y.y * scale.y, y.z * scale.y, 0.0f,
            z.x * scale.z, z.y * scale.z, z.z * scale.z, 0.0f, position.x, position.y, position.z, 1.0f}};
}

// Z from the camera to p, X = unit(up x Z), Y = Z x X.
void MakeBillboard(Matrix44& out, const Vector3& p, const Vector3& c, const Vector3& up, const Vector3& scale) {
    Vector3 z = p - c;
    // When the object and the camera nearly coincide there is no direction to normalise, so the
    // short vector is kept as it is.
    if (z.LengthSquared() > kZeroLengthSquared) {
        z = Vector3::Normalize(z);
    }
    // The operand order fixes the handedness; swapping it would mirror the object. With up = (0,
    // 1, 0) and z = (0, 0, 1), x becomes (1, 0, 0) and y becomes (0, 1, 0). Y is recomputed from z
    // and x rather than taken from up, because up need not be perpendicular to the view direction.
    const Vector3 x = Vector3::Normalize(Vector3::Cross(up, z));
    const Vector3 y = Vector3::Cross(z, x);
    SetRows(out, x, y, z, scale, p);
}

// Y the axis, X = unit(axis x (p - c)), Z = X x Y.
void MakeAxisBillboard(Matrix44& out, const Vector3& p, const Vector3& c, const Vector3& axis, const Vector3& scale) {
    // The axis is kept exactly and only the turn around it follows the camera, so z is the part of
    // the view direction perpendicular to the axis. With axis (0, 1, 0) and p - c = (0, 3, 4), the
    // cross product is (4, 0, 0), x is (1, 0, 0) and z is (0, 0, 1): the height difference has no
    // effect.
    const Vector3 x = Vector3::Normalize(Vector3::Cross(axis, p - c));
    const Vector3 z = Vector3::Cross(x, axis);
    SetRows(out, x, axis, z, scale, p);
}

}  // namespace

// Billboards rebuild the matrix from position, scale and camera, which drops the node's own
// rotation except for the Y axis of the axis billboard. Objects without a billboard option,
// without an instance, or drawn without a camera use the node's matrix as it stands.
void Renderer::SetObjectWorldMatrices(Object* camera, Object* object, GFXMeshInstance* instance) {
    const Transform& node = object->GetTransform();
    const u32 options = instance != nullptr ? instance->GetOptions() : 0;
    if ((options & (kOptionFacingBillboard | kOptionAxisBillboard)) == 0 || camera == nullptr) {
        device->SetWorldMatrices(node.GetGlobalMatrix(), &node.GetInverseGlobalMatrix());
        return;
    }
    const Vector3 p = node.GetTranslation(Transform::kSpaceGlobal);
    const Vector3 c = camera->GetTransform().GetTranslation(Transform::kSpaceGlobal);
    Vector3 scale = node.GetScale();
    // The billboard matrix is not multiplied by the parent's matrix, so the parent's scale has to
    // be folded in here. The mean scale is used because the billboard axes no longer line up with
    // the parent's. A node scale of 2 under a parent mean scale of 3 draws at 6.
    if (IsParented(object) && (node.GetFlags() & Transform::kFollowMatrix) != 0) {
        scale = scale * object->GetParent()->GetTransform().GetGlobalMeanScale();
    }
    Matrix44 world;
    Vector3 axis;
    // The facing billboard takes its up direction from the camera, so it rolls with the view; the
    // axis billboard takes the object's own Y axis.
    if ((options & kOptionFacingBillboard) != 0) {
        camera->GetTransform().GetGlobalYAxis(axis);
        MakeBillboard(world, p, c, axis, scale);
    } else {
        node.GetGlobalYAxis(axis);
        MakeAxisBillboard(world, p, c, axis, scale);
    }
    // The node's stored inverse belongs to the node's matrix, not to the one just built, so none
    // is passed on.
    device->SetWorldMatrices(world, nullptr);
}

// [SECTION] Skinning

void Renderer::PrepareSubsetSkinning(GFXMesh* mesh, GFXMeshInstance* instance, GFXMeshSubset* subset) {
    // The reset comes before the tests, so each early return leaves the device with no bones and
    // the subset cannot be drawn with the matrices of the one before it.
    skinningMatrices.Clear(false);
    device->DrawBones = nullptr;
    device->DrawBoneCount = 0;
    // Mesh, instance and subset must all be marked as skinned; one of them missing the mark is
    // enough to draw the subset rigid.
    if (mesh == nullptr || instance == nullptr || subset == nullptr || !mesh->IsSkinned() ||
        (instance->GetFlags() & GFXMeshInstance::kFlagSkinned) == 0 ||
        (subset->GetFlags() & GFXMeshSubset::kFlagSkinned) == 0) {
        return;
    }
    GFXSkeletonPose* pose = instance->GetSkeletonPose();
    if (pose == nullptr || !pose->SetSource(1)) {
        return;
    }
    // The pose is brought up to date before its joint count and skin matrices are read below.
    pose->Update();
    // A joint the pose does not have (255 included) skins with the identity.
    const u32 joints = pose->GetJointCount();
    for (u32 i = 0; i < subset->GetJointCount(); ++i) {
        // The matrix position is the subset's own joint slot, not the skeleton's joint index. A
        // missing joint therefore gets an identity entry instead of being skipped, which would
        // shift the later slots. For subset joints 4, 255, 9 the list holds joint 4, identity,
        // joint 9.
        const u32 joint = subset->GetJoint(i).index;
        (void)skinningMatrices.Add(joint < joints ? pose->GetJointState(joint).skinMatrix : Matrix44::Identity());
    }
    if (skinningMatrices.GetCount() > 0) {
        // The pointer is taken after the last Add, since growing the list may move its items. It
        // refers to the renderer's own list, so it holds only until skinningMatrices is next
        // changed, which the next call does.
        device->DrawBones = skinningMatrices.GetItems();
        device->DrawBoneCount = skinningMatrices.GetCount();
    }
}

// [SECTION] Lights

namespace {

// The point light reaches the subset box unless it lies beyond one of the
// box's six faces (in world space) by more than its range.
bool ReachesSubsetBox(const Object* object, const GFXMeshSubset* subset, const Vector3& light, float range) {
    // With no subset there is no tighter box to test, so the bounding sphere test already made by
    // the caller decides.
    if (subset == nullptr) {
        return true;
    }
    const Transform& node = object->GetTransform();
    Vector3 low = subset->GetBoundingBox().min;
    Vector3 high = subset->GetBoundingBox().max;
    node.LocalToGlobal(low, true, true, true, true);
    node.LocalToGlobal(high, true, true, true, true);
    Vector3 axes[3];
    node.GetGlobalXAxis(axes[0]);
    node.GetGlobalYAxis(axes[1]);
    node.GetGlobalZAxis(axes[2]);
    for (const Vector3& axis : axes) {
        // Each pass tests the two opposite faces of one axis, the high corner lying on one and the
        // low corner on the other. For an unrotated box from -1 to 1, a light at x = 4 is 3 beyond
        // the high face and is rejected at range 2. The test is generous near edges: a light at
        // (2.9, 2.9, 0) passes at range 2, although the edge is about 2.7 away.
        if (Plane::FromNormalAndPoint(axis, high).Distance(light) > range ||
            Plane::FromNormalAndPoint(-axis, low).Distance(light) > range) {
            return false;
        }
    }
    return true;
}

// Unknown counts as related: a negative sector, a missing scene or a missing sector manager must
// not remove a light.
bool SectorsAreRelated(const Scene* scene, i32 a, i32 b) {
    if (a == b || a < 0 || b < 0) {
        return true;
    }
    const SceneSectorManager* sectors = scene != nullptr ? scene->GetSectorManager() : nullptr;
    return sectors == nullptr || sectors->AreSectorsRelated(a, b);
}

// Squared distance from p to the box, 0 inside.
float BoxDistanceSquared(const Box& box, const Vector3& p) {
    const float lo[3] = {box.min.x, box.min.y, box.min.z};
    const float hi[3] = {box.max.x, box.max.y, box.max.z};
    const float v[3] = {p.x, p.y, p.z};
    float sum = 0.0f;
    for (u32 i = 0; i < 3; ++i) {
        // Only the axes on which the point is outside add to the sum. For a box from 0 to 2 and p
        // = (5, 1, -1) the terms are 9, 0 and 1, giving 10.
        const float d = v[i] < lo[i] ? lo[i] - v[i] : (v[i] > hi[i] ? v[i] - hi[i] : 0.0f);
        sum += d * d;
    }
    return sum;
}

}  // namespace

// Runs the cheap tests first (colour, flags, layers, parent), then sector, sphere and subset box.
// The result is true even when no light was added, so it says nothing about the count.
bool Renderer::AddObjectLights(Object* object, GFXMeshSubset* subset, u16 lightMask) {
    const u32 count =
        visibleLights.GetCount() < lightRecords.GetCount() ? visibleLights.GetCount() : lightRecords.GetCount();
    const Sphere& sphere = object->GetBoundingSphere();
    for (u32 i = 0; i < count; ++i) {
        // visibleLights and lightRecords are parallel: index i names the same light in both. The
        // shorter count bounds the loop so that neither list is read past its end.
        const LightRecord& record = lightRecords[i];
        const Object* lightObject = visibleLights[i];
        const auto* light = static_cast<ObjectLightAttributes*>(lightObject->GetAttributes(Object::kAttributeLight));
        // Below 256 the upper three bytes of the colour are all zero, whatever the lowest byte
        // holds: 0x000000FF is skipped and 0x00000100 is kept.
        if (record.Color < 256 || light == nullptr) {
            continue;
        }
        const u32 flags = light->GetFlags();
        if ((flags & kLightNotOnObjects) != 0 || (light->GetLayerMask() & lightMask) == 0) {
            continue;
        }
        if ((flags & kLightParentOnly) != 0) {
            if (!IsParented(lightObject) || lightObject->GetParent() != object) {
                continue;
            }
        } else if ((flags & kLightBelowParentOnly) != 0) {
            if (!IsParented(lightObject) || !lightObject->GetParent()->IsAncestorOf(object)) {
                continue;
            }
        }
        // Directional lights have no position or range, so they skip the sector and distance
        // tests, but the flag, layer and parent tests above still apply.
        if (record.Type == LightRecord::kTypeDirectional) {
            device->AddLight(&record);
            continue;
        }
        if (record.Type != LightRecord::kTypePoint ||
            !SectorsAreRelated(scene, object->GetSector(), lightObject->GetSector())) {
            continue;
        }
        const Vector3 position = {record.Position[0], record.Position[1], record.Position[2]};
        const float range = Math::SafeInverse(record.InverseRange);
        const float d2 = (position - sphere.center).LengthSquared();
        const float reach = range + sphere.radius;
        // Squared values are compared to avoid a square root. With range 3 and radius 2 the limit
        // is 25, so a light 4 away (16) stays in and one 6 away (36) is dropped.
        if (d2 > reach * reach) {
            continue;
        }
        // A light whose range covers the sphere's centre is accepted at once; the costlier box
        // test runs only for those that merely touch the sphere.
        if ((range >= 0.0f && range * range >= d2) || ReachesSubsetBox(object, subset, position, range)) {
            device->AddLight(&record);
        }
    }
    return true;
}

// The box stands for no object, so there is no layer, parent or sector test here; flags, colour
// and distance decide. The result is true even when no light was added.
bool Renderer::AddBoxLights(const Box* worldBox) {
    const u32 count =
        visibleLights.GetCount() < lightRecords.GetCount() ? visibleLights.GetCount() : lightRecords.GetCount();
    for (u32 i = 0; i < count; ++i) {
        const LightRecord& record = lightRecords[i];
        const auto* light =
            static_cast<ObjectLightAttributes*>(visibleLights[i]->GetAttributes(Object::kAttributeLight));
        if (record.Color < 256 || light == nullptr || (light->GetFlags() & kLightNotOnBoxes) != 0) {
            continue;
        }
        if (record.Type == LightRecord::kTypeDirectional) {
            device->AddLight(&record);
        } else if (record.Type == LightRecord::kTypePoint) {
            const float range = Math::SafeInverse(record.InverseRange);
            const Vector3 position = {record.Position[0], record.Position[1], record.Position[2]};
            // A light inside the box has distance 0 and passes. At a squared distance of 10, a
            // range of 3 (9) falls short and a range of 4 (16) reaches.
            if (BoxDistanceSquared(*worldBox, position) <= range * range) {
                device->AddLight(&record);
            }
        }
    }
    return true;
}

// [SECTION] Projectors

namespace {

// Boxes that only touch count as overlapping, because the comparisons include equality.
bool BoxesOverlap(const Box& a, const Box& b) {
    return a.min.x <= b.max.x && a.max.x >= b.min.x && a.min.y <= b.max.y && a.max.y >= b.min.y && a.min.z <= b.max.z &&
           a.max.z >= b.min.z;
}

// The device names map kinds as material layers do.
u8 LayerKindOfMap(u8 mapKind) {
    switch (mapKind) {
        case ObjectProjectorAttributes::kMapTexture:
            return GFXMaterial::kKindTexture;
        case ObjectProjectorAttributes::kMapTextureClip:
            return GFXMaterial::kKindTextureClip;
        case ObjectProjectorAttributes::kMapRenderMap:
            return GFXMaterial::kKindRenderMap;
        case ObjectProjectorAttributes::kMapMovie:
            return GFXMaterial::kKindMovie;
        case ObjectProjectorAttributes::kMapPixelMap:
            return GFXMaterial::kKindPixelMap;
        default:
            return GFXMaterial::kKindNone;
    }
}

// The colour's alpha times the fade factor (whole bytes, 0 to 255).
u32 FadedProjectorColor(u32 color, float fade) {
    // The alpha is the lowest byte. The range is checked before the cast because converting an
    // out-of-range float to an integer is undefined. The cast cuts off the fraction: alpha 255 at
    // fade 0.5 is 127.5 and becomes 127.
    const float alpha = static_cast<float>(color & 0xFFu) * fade;
    u32 byte = 0;
    if (alpha > 255.0f) {
        byte = 255;
    } else if (alpha > 0.0f) {
        byte = static_cast<u32>(alpha);
    }
    return (color & 0xFFFFFF00u) | byte;
}

void AddProjectorToDevice(GFXDevice* device, Object* projectorObject, const ObjectProjectorAttributes* projector,
                          float fade) {
    const Box& box = projectorObject->GetBoundingBox();
    // The order is the three minimum values, then the three maximum values.
    const float bounds[6] = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
    device->AddProjector(bounds, projectorObject->GetTransform().GetInverseGlobalMatrix(), projector->GetProjection(),
                         projector->GetNearDistance(), projector->GetFarDistance(),
                         LayerKindOfMap(projector->GetMapKind()), projector->GetMap(),
                         FadedProjectorColor(projector->GetColor(), fade), projector->GetProjectionOption());
}

}  // namespace

// Returns whether at least one projector was added, unlike AddObjectLights. visibleProjectors and
// projectorOpacities are parallel lists, so the same index supplies the projector and its fade.
bool Renderer::AddObjectProjectors(Object* object, u16 projectorMask) {
    bool added = false;
    const u32 count = visibleProjectors.GetCount() < projectorOpacities.GetCount() ? visibleProjectors.GetCount()
                                                                                   : projectorOpacities.GetCount();
    for (u32 i = 0; i < count; ++i) {
        Object* projectorObject = visibleProjectors[i];
        const auto* projector =
            static_cast<ObjectProjectorAttributes*>(projectorObject->GetAttributes(Object::kAttributeProjector));
        if (projector == nullptr) {
            continue;
        }
        const u32 flags = projector->GetFlags();
        if ((flags & ObjectProjectorAttributes::kFlagOff) != 0 || (projector->GetLayerMask() & projectorMask) == 0) {
            continue;
        }
        // Parent-only accepts just the parent object itself and takes precedence; the other flag
        // accepts objects for which the parent is an ancestor.
        if ((flags & ObjectProjectorAttributes::kFlagParentOnly) != 0) {
            if (!IsParented(projectorObject) || projectorObject->GetParent() != object) {
                continue;
            }
        } else if ((flags & ObjectProjectorAttributes::kFlagBelowParentOnly) != 0) {
            if (!IsParented(projectorObject) || !projectorObject->GetParent()->IsAncestorOf(object)) {
                continue;
            }
        }
        // The box overlap is a cheap first pass. The frustum test follows because a projector's
        // bounding box also covers space its frustum does not.
        if (!BoxesOverlap(projectorObject->GetBoundingBox(), object->GetBoundingBox()) ||
            !projector->GetFrustum().IsBoxVisible(object->GetBoundingBox())) {
            continue;
        }
        AddProjectorToDevice(device, projectorObject, projector, projectorOpacities[i]);
        added = true;
    }
    return added;
}

// Works on a world box instead of an object, so there is no layer or parent to compare; the
// overlap and frustum tests match those of AddObjectProjectors.
bool Renderer::AddBoxProjectors(const Box* worldBox) {
    bool added = false;
    const u32 count = visibleProjectors.GetCount() < projectorOpacities.GetCount() ? visibleProjectors.GetCount()
                                                                                   : projectorOpacities.GetCount();
    for (u32 i = 0; i < count; ++i) {
        Object* projectorObject = visibleProjectors[i];
        const auto* projector =
            static_cast<ObjectProjectorAttributes*>(projectorObject->GetAttributes(Object::kAttributeProjector));
        if (projector == nullptr || (projector->GetFlags() & kProjectorNotOnBoxes) != 0) {
            continue;
        }
        if (!BoxesOverlap(projectorObject->GetBoundingBox(), *worldBox) ||
            !projector->GetFrustum().IsBoxVisible(*worldBox)) {
            continue;
        }
        AddProjectorToDevice(device, projectorObject, projector, projectorOpacities[i]);
        added = true;
    }
    return added;
}
