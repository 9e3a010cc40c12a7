// SceneEditTool picking: what lies under the pick ray, and the selection
// inside a screen rectangle.
//
// Sections: [SHOWN] [PICK VOLUMES] [HOVER] [PLANES] [RECTANGLE]

#include <cfloat>
#include <cmath>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectLightAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectProjectorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Rendering/SceneEditTool.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneNavigationMesh.h"
#include "EngineCore/LowLevel/Core/Math/Frustum.h"
#include "EngineCore/LowLevel/Core/Math/Matrix44.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"

namespace {

// Mask of the low ten attribute bits, the ones that take part in the shown test. IsShown treats an
// object whose attributes all lie above these bits like an object with no attributes.
constexpr u32 kShownKinds = 0x3FF;

// The unit direction of a ray; zero when it has no length.
Vector3 UnitDirection(const Segment& ray) {
    // The threshold is on the squared length, so rays shorter than about 0.00001 units give the
    // zero vector instead of a division by nearly zero. A hover point built from a zero direction
    // then falls on its starting point.
    const Vector3 d = ray.end - ray.start;
    const float lengthSquared = d.LengthSquared();
    return lengthSquared > 1e-10f ? d * (1.0f / std::sqrt(lengthSquared)) : Vector3{0.0f, 0.0f, 0.0f};
}

Vector3 GlobalPosition(const Object* object) {
    Vector3 position;
    object->GetTransform().GetGlobalTranslation(position);
    return position;
}

// Keeps a candidate farther than the minimum and nearer than the best.
void Offer(Object* object, float distance, Object*& best, float& bestDistance) {
    // Distances here are squared lengths along the pick ray, which is why UpdateHover takes a
    // square root before placing a point. Both comparisons are strict: on a tie the candidate
    // offered first stays, and hits at or below the minimum are dropped.
    if (distance > SceneEditTool::kMinimumPickDistanceSquared && distance < bestDistance) {
        best = object;
        bestDistance = distance;
    }
}

void OfferSphere(const Segment& ray, Object* object, const Sphere& sphere, Object*& best, float& bestDistance) {
    float distance = 0.0f;
    if (ray.IntersectSphere(sphere, distance)) {
        Offer(object, distance, best, bestDistance);
    }
}

void OfferCapsule(const Segment& ray, Object* object, const Cylinder& capsule, Object*& best, float& bestDistance) {
    float distance = 0.0f;
    if (ray.IntersectCapsule(capsule, distance)) {
        Offer(object, distance, best, bestDistance);
    }
}

// Mode 0 offers all kinds. Another mode narrows picking to the kinds that list it, so in mode 3 a
// light can be hit and a sensor cannot. Shapes answer to several modes, and projectors to all
// modes above 14.
bool OfferedInMode(u32 kind, u32 mode) {
    switch (kind) {
        case Object::kAttributeShape:
            return mode == 0 || mode == 5 || mode == 10 || mode == 12 || mode == 13 || mode == 14;
        case Object::kAttributeLight:
            return mode == 0 || mode == 3;
        case Object::kAttributeSensor:
            return mode == 0 || mode == 6;
        case Object::kAttributeGroup:
            return mode == 0 || mode == 2;
        case Object::kAttributeSfx:
            return mode == 0 || mode == 4;
        case Object::kAttributeCamera:
            return mode == 0 || mode == 1;
        case Object::kAttributeProjector:
            return mode == 0 || mode > 14;
        default:
            return mode == 0;  // objects without attributes
    }
}

}  // namespace

// ---- [SHOWN]

bool SceneEditTool::IsShown(const Object* object) const {
    // The null check must come first, since the state flags are read through the pointer. The
    // object's own visible bit is not enough: the hierarchy test must pass too.
    if (object == nullptr || (object->GetStateFlags() & Object::kStateVisible) == 0 ||
        !Object::IsVisibleInHierarchy(object)) {
        return false;
    }
    const u32 kinds = object->GetAttributeKinds() & kShownKinds;
    // Objects without a masked attribute have their own switch, flag bit 0, which is why the
    // attribute bits are shifted up by one below. For example, kinds 0x5 become 0xA, so the object
    // is shown if flag bit 1 or bit 3 is set; one match is enough.
    if (kinds == 0) {
        return (mFlags & 0x1) != 0;
    }
    // Attribute bit i is shown by flag bit i + 1.
    return ((kinds << 1) & mFlags) != 0;
}

// An index past the end of the layer table counts as unlocked, and the range check keeps the table
// from being read out of bounds.
bool SceneEditTool::IsCurrentLayerLocked() const {
    return mCurrentLayer < mLayers.GetCount() && (mLayers[mCurrentLayer].flags & EditToolLayer::kFlagLocked) != 0;
}

// ---- [PICK VOLUMES]

void SceneEditTool::TestPickVolumes(Object* object, Object* camera, float viewHeight, Object*& best,
                                    float& bestDistance) const {
    // The blocks below are independent tests, not alternatives: an object with several attributes
    // offers a volume for each kind the mode admits. All offers go through the same best and
    // bestDistance, which the caller carries from object to object, so the nearest hit over the
    // whole scene remains.
    const Segment& ray = mPickRay;
    const u32 kinds = object->GetAttributeKinds();
    const u32 mode = mEditMode;
    const Vector3 position = GlobalPosition(object);

    if ((kinds & Object::kAttributeShape) != 0 && OfferedInMode(Object::kAttributeShape, mode)) {
        const auto* shape = static_cast<const ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape));
        u32 subset = 0;
        float distance = 0.0f;
        if (shape != nullptr && shape->IntersectSegmentNearest(ray, subset, &distance, nullptr)) {
            Offer(object, distance, best, bestDistance);
        }
    }
    if ((kinds & Object::kAttributeLight) != 0 && OfferedInMode(Object::kAttributeLight, mode)) {
        const auto* light = static_cast<const ObjectLightAttributes*>(object->GetAttributes(Object::kAttributeLight));
        // Type 1 gets a sphere of radius 0.2 at the light, type 2 a capsule of the same radius
        // running from the light against its z axis. Lights of other types offer no volume.
        if (light != nullptr && light->GetType() == 1) {
            OfferSphere(ray, object, {position, 0.2f}, best, bestDistance);
        } else if (light != nullptr && light->GetType() == 2) {
            Vector3 z;
            object->GetTransform().GetZAxis(z, Transform::kSpaceGlobal);
            OfferCapsule(ray, object, {position, position - z, 0.2f}, best, bestDistance);
        }
    }
    if ((kinds & Object::kAttributeSensor) != 0 && OfferedInMode(Object::kAttributeSensor, mode)) {
        const auto* sensors =
            static_cast<const ObjectSensorAttributes*>(object->GetAttributes(Object::kAttributeSensor));
        // The null test sits in the loop condition, so an object without sensor data runs no
        // iteration. Each sensor is offered separately under the same object, so the nearest of
        // them decides.
        for (u32 i = 0; sensors != nullptr && i < sensors->GetSensorCount(); ++i) {
            switch (sensors->GetSensorAt(i)->shape) {
                case SensorRecord::kShapeSphere: {
                    Sphere sphere;
                    sensors->GetSensorWorldCenter(sphere, i);
                    OfferSphere(ray, object, sphere, best, bestDistance);
                    break;
                }
                case SensorRecord::kShapeBox: {
                    Box box;
                    sensors->GetSensorScaledBox(box, i);
                    Quaternion rotation;
                    object->GetTransform().GetGlobalRotation(rotation);
                    Segment local;
                    // The box is tested in a frame of its own, so both ray ends are first taken
                    // relative to the object position and then rotated. Translation and rotation
                    // keep lengths, so the resulting distance can be compared with those measured
                    // in world space.
                    rotation.RotateVector(local.start, ray.start - position);
                    rotation.RotateVector(local.end, ray.end - position);
                    float distance = 0.0f;
                    if (local.IntersectBox(box, distance)) {
                        Offer(object, distance, best, bestDistance);
                    }
                    break;
                }
                case SensorRecord::kShapeCapsule: {
                    Cylinder capsule;
                    sensors->GetSensorCapsule(capsule, i);
                    OfferCapsule(ray, object, capsule, best, bestDistance);
                    break;
                }
                default:
                    break;
            }
        }
    }
    if ((kinds & Object::kAttributeGroup) != 0 && OfferedInMode(Object::kAttributeGroup, mode)) {
        OfferSphere(ray, object, {position, 0.1f}, best, bestDistance);
    }
    // Without a camera the distance is 0, and the two scaled radii below fall back to their lower
    // bound of 0.001.
    const float cameraDistance =
        camera != nullptr ? (position - GlobalPosition(camera)).Length() : 0.0f;
    if (kinds == 0 && mode == 0) {
        // The radius grows with camera distance and view height, so the target keeps roughly the
        // same size on screen. At distance 10 and view height 1 it is 10 * 0.015 = 0.15.
        const float radius = std::fmax(0.001f, cameraDistance * 0.015f * viewHeight);
        OfferSphere(ray, object, {object->GetBoundingBox().Center(), radius}, best, bestDistance);
    }
    if ((kinds & Object::kAttributeSfx) != 0 && OfferedInMode(Object::kAttributeSfx, mode)) {
        // This radius follows distance alone, not view height: at distance 10 it is 0.25. The
        // sphere sits at the centre of the bounding box, not at the object position.
        const float radius = std::fmax(0.001f, cameraDistance * 0.025f);
        OfferSphere(ray, object, {object->GetBoundingBox().Center(), radius}, best, bestDistance);
    }
    if ((kinds & Object::kAttributeCamera) != 0 && OfferedInMode(Object::kAttributeCamera, mode)) {
        OfferSphere(ray, object, {position, 0.5f}, best, bestDistance);
    }
    if ((kinds & Object::kAttributeProjector) != 0 && OfferedInMode(Object::kAttributeProjector, mode)) {
        const auto* projector =
            static_cast<const ObjectProjectorAttributes*>(object->GetAttributes(Object::kAttributeProjector));
        if (projector == nullptr) {
            // The projector block is the last one, so leaving here skips no other kind, and
            // earlier offers stand. A block added after it would be skipped by this return and the
            // one in the corner loop.
            return;
        }
        // Corner c takes plane (c & 1) of the first pair, (c >> 1 & 1) of
        // the second and (c >> 2 & 1) of the third.
        const Plane* planes = projector->GetFrustum().planes;
        Vector3 corners[8];
        // The three bits of c choose one plane from each pair. For c = 5, binary 101, the corner
        // is where planes 1, 2 and 5 meet.
        for (u32 c = 0; c < 8; ++c) {
            if (!IntersectThreePlanes(planes[c & 1], planes[2 + ((c >> 1) & 1)], planes[4 + ((c >> 2) & 1)],
                                      corners[c])) {
                return;  // no defined frustum: left out of picking
            }
        }
        // Corners whose numbers differ in one bit share two planes and so bound one edge.
        // Requiring b != a takes an edge only from the end where that bit is clear, so the 12
        // edges are tested once each: corner 0 leads to 1, 2 and 4, corner 7 to none.
        for (u32 a = 0; a < 8; ++a) {
            for (u32 bit = 1; bit < 8; bit <<= 1) {
                const u32 b = a | bit;
                if (b != a) {
                    OfferCapsule(ray, object, {corners[a], corners[b], 0.1f}, best, bestDistance);
                }
            }
        }
    }
}

// ---- [HOVER]

void SceneEditTool::UpdateHover() {
    // Hovering is settled in stages: the nearest object first, then the terrain against that
    // distance, then a grid or free point if neither was hit, and last the mesh subset of the
    // winning object. Each stage reads what the one before it left, so the order matters. mPickRay
    // must be set beforehand.
    Object* best = nullptr;
    float bestDistance = FLT_MAX;
    Object* camera = mScene != nullptr ? mScene->GetActiveCamera() : nullptr;
    float viewHeight = 0.0f;
    if (camera != nullptr) {
        if (const auto* attributes =
                static_cast<const ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera))) {
            viewHeight = attributes->GetDoubleTangent();
        }
    }

    // A locked layer takes objects out of hovering, but the terrain and grid stages still run.
    if (mScene != nullptr && !IsCurrentLayerLocked()) {
        SceneObjectList candidates;
        if (mScene->CollectObjectsOnSegment(kAllKinds, mPickRay, candidates)) {
            for (u32 i = 0; i < candidates.GetCount(); ++i) {
                Object* object = candidates[i];
                // The active camera is left out, as its own pick volume surrounds the point the
                // view is taken from.
                if (object == camera || !IsShown(object)) {
                    continue;
                }
                TestPickVolumes(object, camera, viewHeight, best, bestDistance);
            }
        }
    }

    const Vector3 direction = UnitDirection(mPickRay);
    // Cleared on each update so that a chunk from an earlier call does not linger when the terrain
    // is missed or an object is nearer.
    mHoveredTerrainChunk = -1;
    const Terrain* terrain = mScene != nullptr ? mScene->GetTerrain() : nullptr;
    float terrainDistance = 0.0f;
    // Terrain wins only when strictly nearer than the best object. With no object hit,
    // bestDistance is still FLT_MAX, so a terrain hit beyond the minimum wins.
    if (terrain != nullptr && terrain->IntersectRay(mPickRay, terrainDistance) &&
        terrainDistance > kMinimumPickDistanceSquared && terrainDistance < bestDistance) {
        mHoverPoint = mPickRay.start + direction * std::sqrt(terrainDistance);
        i32 chunk = -1;
        if (terrain->FindNearestChunk(chunk, mHoverPoint)) {
            mHoveredTerrainChunk = chunk;
        }
        mHoveredObject = nullptr;
    } else {
        mHoveredObject = best;
        if (best != nullptr) {
            // The stored distance is squared, so its root times the unit direction gives the
            // offset from the ray start: a value of 25 puts the point 5 units along.
            mHoverPoint = mPickRay.start + direction * std::sqrt(bestDistance);
        } else if (camera != nullptr) {
            const Vector3 eye = GlobalPosition(camera);
            // Half extent of the grid on x and z: 10 cells of size 2 accept hits from -20 to 20 on
            // both axes.
            const float limit = static_cast<float>(mGridCellCount) * mGridCellSize;
            float distance = 0.0f;
            bool onGrid = false;
            if (mPickRay.IntersectPlane({0.0f, 1.0f, 0.0f, 0.0f}, distance, false)) {
                Vector3 hit = eye + direction * std::sqrt(distance);
                // Removes the rounding left by the square root, so the point lies exactly on the
                // ground plane.
                hit.y = 0.0f;
                onGrid = std::fabs(hit.x) <= limit && std::fabs(hit.z) <= limit;
                if (onGrid) {
                    mHoverPoint = hit;
                }
            }
            if (!onGrid) {
                // With no surface or grid under the ray, the point floats 20 units ahead of the
                // camera. If there is no active camera either, mHoverPoint keeps its previous
                // value.
                mHoverPoint = eye + direction * 20.0f;
            }
        }
    }

    // Reset before the shape test, so a miss leaves no subset or material behind. mHoveredTriangle
    // is not reset here; it belongs to the current hover only when mHoveredSubset is not -1.
    mHoveredSubsetMaterial = nullptr;
    mHoveredSubset = -1;
    if (mHoveredObject != nullptr && (mHoveredObject->GetAttributeKinds() & Object::kAttributeShape) != 0) {
        const auto* shape =
            static_cast<const ObjectShapeAttributes*>(mHoveredObject->GetAttributes(Object::kAttributeShape));
        u32 subset = 0;
        u32 triangle = 0;
        // The object may have won through another volume, such as its light sphere, so this query
        // can miss the mesh. The subset then stays -1 although an object is hovered.
        if (shape != nullptr && shape->IntersectSegmentNearest(mPickRay, subset, nullptr, &triangle)) {
            mHoveredSubset = static_cast<i32>(subset);
            mHoveredTriangle = static_cast<i32>(triangle);
            const GFXMeshInstance* instance = shape->GetMeshInstance();
            if (instance != nullptr && subset < instance->GetSubsetMaterialCount()) {
                if (GFXMaterial* material = instance->GetSubsetMaterial(subset)) {
                    mHoveredSubsetMaterial = material;
                }
            }
        }
    }
}

// ---- [PLANES]

bool SceneEditTool::IntersectThreePlanes(const Plane& p, const Plane& q, const Plane& r, Vector3& point) {
    // Solves the three equations normal . x + d = 0 with cross products. For the planes x = 1, y =
    // 2 and z = 3 the d values are -1, -2 and -3, det is 1, sum is (-1, -2, -3) and the point
    // comes out as (1, 2, 3).
    const Vector3 np = p.Normal();
    const Vector3 nq = q.Normal();
    const Vector3 nr = r.Normal();
    const Vector3 qr = Vector3::Cross(nq, nr);
    const float det = Vector3::Dot(np, qr);
    // A determinant near zero means that at least two planes are almost parallel or that all three
    // run along a common direction, so no single point exists. Written as a negated comparison,
    // the test also rejects NaN. On false, point is left unwritten.
    if (!(std::fabs(det) >= 1e-6f)) {
        return false;
    }
    const Vector3 sum = qr * p.d + Vector3::Cross(nr, np) * q.d + Vector3::Cross(np, nq) * r.d;
    point = sum * (-1.0f / det);
    return true;
}

// ---- [RECTANGLE]

namespace {

// What a rectangle pass reads of the camera once.
struct RectangleTest {
    // Both pointers are borrowed from the camera attributes, so a RectangleTest must not outlive
    // the pass that fills it.
    const Frustum* frustum;
    const Matrix44* viewProjection;
    float xMin, xMax, yMin, yMax;

    bool Qualifies(const Vector3& point) const {
        for (const Plane& plane : frustum->planes) {
            // The frustum side of each plane is where the distance is zero or more, and the
            // negated form drops NaN as well. Points outside are rejected here, before they are
            // projected.
            if (!(plane.Distance(point) >= 0.0f)) {
                return false;
            }
        }
        Vector3 projected;
        Matrix44::TransformCoord(projected, *viewProjection, point);
        // All bounds are strict, so a rectangle with no width or height contains nothing. The
        // rectangle must be in the same coordinates as the projected point.
        return xMin < projected.x && projected.x < xMax && yMin < projected.y && projected.y < yMax &&
               0.0f < projected.z && projected.z < 1.0f;
    }
};

enum : u32 { kSelect = 0, kDeselect = 1, kToggle = 2 };

}  // namespace

// Passing false deselects what lies inside the rectangle. In both cases elements outside it keep
// their state, so successive rectangles add up.
void SceneEditTool::SelectInRectangle(bool select) { ApplyRectangle(select ? kSelect : kDeselect); }

void SceneEditTool::ToggleInRectangle() { ApplyRectangle(kToggle); }

void SceneEditTool::ApplyRectangle(u32 action) {
    Object* camera = mScene != nullptr ? mScene->GetActiveCamera() : nullptr;
    const auto* attributes =
        camera != nullptr ? static_cast<const ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera))
                          : nullptr;
    // Non-null attributes imply a camera and therefore a scene, which is why the code below uses
    // mScene without checking it again.
    if (attributes == nullptr) {
        return;
    }
    RectangleTest test;
    test.frustum = &attributes->GetFrustum();
    test.viewProjection = &attributes->GetViewProjection();
    // The rectangle is stored as two opposite corners in either order; sorting them lets it be
    // drawn in any direction. Corners at x = 0.5 and x = -0.2 give the range -0.2 to 0.5.
    test.xMin = std::fmin(mRectangle[0], mRectangle[2]);
    test.xMax = std::fmax(mRectangle[0], mRectangle[2]);
    test.yMin = std::fmin(mRectangle[1], mRectangle[3]);
    test.yMax = std::fmax(mRectangle[1], mRectangle[3]);

    if (mEditMode == kEditModeNavigation) {
        SceneNavigationMesh* mesh = mScene->GetNavigationMesh();
        for (u32 i = 0; mesh != nullptr && i < mesh->GetNodeCount(); ++i) {
            const SceneNavigationMesh::NavigationNode& node = mesh->GetNavigationNode(i);
            if (!test.Qualifies(node.position)) {
                continue;
            }
            const i32 index = static_cast<i32>(i);
            // A node's selection is held twice, in the list and in editor flag 0x1 on the node,
            // and the two must change together. Toggling reads the flag to decide which way to go.
            const bool wasSelected = (node.editorFlags & 0x1) != 0;
            if (action == kSelect || (action == kToggle && !wasSelected)) {
                // The flag is set only if Add reports a non-negative result, so a node the list
                // did not take is not marked.
                if (mSelectedNavigationNodes.Add(index) >= 0) {
                    mesh->SetNodeEditorFlag(i, 0x1, true);
                }
            } else {
                RemoveFirst(mSelectedNavigationNodes, index);
                mesh->SetNodeEditorFlag(i, 0x1, false);
            }
        }
        return;
    }
    if (mEditMode == kEditModeCurvePoints) {
        const Terrain* terrain = mScene->GetTerrain();
        for (u32 l = 0; terrain != nullptr && l < terrain->GetCurveLayerCount(); ++l) {
            const TerrainCurveLayer* layer = terrain->GetCurveLayer(l);
            for (u32 c = 0; c < layer->curves.GetCount(); ++c) {
                const Curve* curve = layer->curves[c];
                for (u32 p = 0; p < curve->GetPointCount(); ++p) {
                    // The id packs layer, curve and point index into one value, so it refers to a
                    // position in these tables rather than to the point itself. A combination that
                    // yields kNoCurvePoint is skipped, since that value stands for no point.
                    const u32 id = PackCurvePoint(l, c, p);
                    if (id == kNoCurvePoint || !test.Qualifies(curve->GetPoint(p).position)) {
                        continue;
                    }
                    if (action == kSelect) {
                        mSelectedCurvePoints.Add(id);
                    } else if (action == kDeselect) {
                        RemoveFirst(mSelectedCurvePoints, id);
                    } else {
                        ToggleCurvePoint(id);
                    }
                }
            }
        }
        return;
    }
    if (mEditMode == kEditModeTerrainChunks) {
        const Terrain* terrain = mScene->GetTerrain();
        for (u32 i = 0; terrain != nullptr && i < terrain->GetChunkCount(); ++i) {
            // The box centre alone decides: a chunk that merely overlaps the rectangle is left as
            // it is.
            if (!test.Qualifies(terrain->GetChunkAt(i).GetBox().Center())) {
                continue;
            }
            const i32 index = static_cast<i32>(i);
            if (action == kSelect) {
                AddOrRemoveTerrainChunk(index, true, true);
            } else if (action == kDeselect) {
                AddOrRemoveTerrainChunk(index, false, false);
            } else {
                ToggleTerrainChunk(index);
            }
        }
        return;
    }
    // The layer lock guards objects only; the navigation, curve point and chunk modes have
    // returned before this check. Modes above 7 that were not handled above have nothing to
    // select.
    if (mEditMode > 7 || IsCurrentLayerLocked()) {
        return;
    }
    // Mode 0 walks the objects table, modes 1-7 the list of their kind.
    const SceneObjectList* set = mEditMode == 0 ? nullptr : mScene->FindAttributeKindSet(1u << (mEditMode - 1));
    const u32 count = set != nullptr ? set->GetCount() : mScene->GetObjectCount();
    // A null set means the whole table in mode 0 but no such list in modes 1 to 7. Without this
    // return, a missing list would make the rectangle act on objects of every kind.
    if (mEditMode != 0 && set == nullptr) {
        return;
    }
    // Selecting may change the lists: walk a copy.
    SceneObjectList objects;
    for (u32 i = 0; i < count; ++i) {
        Object* object = set != nullptr ? (*set)[i] : mScene->GetObjectAt(i);
        if (object != nullptr) {
            objects.Add(object);
        }
    }
    for (u32 i = 0; i < objects.GetCount(); ++i) {
        Object* object = objects[i];
        if (object == camera || !IsShown(object)) {
            continue;
        }
        // Either point is enough, because the box centre can lie well away from the object's
        // origin. An object that shows in the rectangle with neither point inside is not affected.
        if (!test.Qualifies(object->GetBoundingBox().Center()) && !test.Qualifies(GlobalPosition(object))) {
            continue;
        }
        if (action == kToggle) {
            ToggleObject(object);
        } else {
            SetObjectSelected(object, action == kSelect);
        }
    }
}
