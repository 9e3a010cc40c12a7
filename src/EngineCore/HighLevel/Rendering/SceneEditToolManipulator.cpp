// SceneEditTool: the manipulator. Handles at the pivot (the last selected
// object, else the last selected curve point), the handle under the pick
// ray, the conversion of a drag between two pick rays into a move, a
// rotation or scale factors, and the bounds of everything selected. The
// tool only computes; the host applies the values.
//
// [SECTION] Pivot and axes    pivot, handle axes, sphere merging
// [SECTION] Size and hover     mode setters, handle size, hovered handle
// [SECTION] Move               move along a handle
// [SECTION] Ground move        move over the ground below
// [SECTION] Rotate and scale   rotation, scale factors
// [SECTION] Selection bounds   box and sphere of the selection

#include <cfloat>
#include <cmath>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectCameraAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Rendering/SceneEditTool.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneNavigationMesh.h"
#include "EngineCore/HighLevel/Scene/SceneSectorManager.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"

namespace {

// Handle length per unit of distance from the ray start to the pivot.
constexpr float kSizePerDistance = 0.125f;
// Multiplied with the active camera's double tangent, so a wider view gets larger handles.
constexpr float kSizePerViewHeight = 1.5f;
// Radii of the axis capsules and of the scale centre sphere, per size.
constexpr float kHandleRadius = 0.1f;
constexpr float kCentreRadius = 0.175f;
// Drags are measured between points this far along the two rays.
constexpr float kDragReach = 5.0f;
// Keeps the uniform factor, which is 1 plus the step, from falling below 0.1.
constexpr float kLeastUniformScaleStep = -0.9f;
// Ground probe outside every sector.
constexpr float kOutsideProbeTop = 250.0f;
// Together with the top of 250 the probe runs from y = 250 down to y = -50.
constexpr float kOutsideProbeHeight = 300.0f;
// GetSelectionBoundingBox starts from a box turned inside out at this size.
constexpr float kEmptyBound = 9999.0f;

const Vector3 kZero = {0.0f, 0.0f, 0.0f};

// [SECTION] Pivot and axes

struct Pivot {
    Vector3 position;
    // Null for a curve control point.
    Object* object;
};

bool FindPivot(const SceneEditTool& tool, Pivot& pivot) {
    // A selected object wins over any curve point, whichever was selected last. A caller may use
    // the pivot only when the answer is true.
    pivot.object = tool.LastSelected(SceneEditTool::kAllKinds, false);
    if (pivot.object != nullptr) {
        pivot.object->GetTransform().GetGlobalTranslation(pivot.position);
        return true;
    }
    const u32 count = tool.GetSelectedCurvePointCount();
    if (count == 0) {
        return false;
    }
    const u32 id = tool.GetSelectedCurvePoint(count - 1);
    // The last point may have no valid id or no position any more; then there is no pivot, and
    // earlier selected points are not tried.
    return id != SceneEditTool::kNoCurvePoint && tool.GetCurvePointPosition(id, pivot.position);
}

Vector3 WorldAxis(u8 axis) {
    switch (axis) {
        case SceneEditTool::kAxisX:
            return {1.0f, 0.0f, 0.0f};
        case SceneEditTool::kAxisY:
            return {0.0f, 1.0f, 0.0f};
        case SceneEditTool::kAxisZ:
            return {0.0f, 0.0f, 1.0f};
        default:
            return kZero;
    }
}

// The object's global unit axis; zero for any other axis value.
Vector3 ObjectAxis(const Object* object, u8 axis) {
    Vector3 out = kZero;
    const Transform& node = object->GetTransform();
    switch (axis) {
        case SceneEditTool::kAxisX:
            node.GetXAxis(out, Transform::kSpaceGlobal);
            break;
        case SceneEditTool::kAxisY:
            node.GetYAxis(out, Transform::kSpaceGlobal);
            break;
        case SceneEditTool::kAxisZ:
            node.GetZAxis(out, Transform::kSpaceGlobal);
            break;
        default:
            break;
    }
    return out;
}

// Direction over length; zero for a ray of squared length at most 1e-10.
Vector3 UnitOf(const Segment& ray) {
    return Vector3::Normalize(ray.end - ray.start);
}

// The distance between the points kDragReach along each ray.
float DragDistance(const Segment& fromRay, const Segment& toRay) {
    // Both rays are cut to the same reach, so their own lengths do not matter. Two rays from one
    // start that are 0.1 radians apart give a distance of about 0.5.
    const Vector3 a = fromRay.start + UnitOf(fromRay) * kDragReach;
    const Vector3 b = toRay.start + UnitOf(toRay) * kDragReach;
    return (a - b).Length();
}

bool IsZeroLength(const Segment& ray) {
    // Written as a negated "greater than" so that a length that is not a number also counts as
    // zero and is kept out of the divisions by ray length.
    return !((ray.start - ray.end).LengthSquared() > kZeroLengthSquared);
}

Object* ActiveCamera(const Scene* scene) {
    return scene != nullptr ? scene->GetActiveCamera() : nullptr;
}

// Object pivots carry their own axes except in ground mode and when
// moving without local move axes; curve points use the world's.
Vector3 HandleAxis(const Pivot& pivot, u8 axis, u32 mode, u32 groundMode, u32 localMoveAxes) {
    if (pivot.object == nullptr || groundMode == 1 ||
        (mode == SceneEditTool::kManipulatorMove && localMoveAxes == 0)) {
        return WorldAxis(axis);
    }
    return ObjectAxis(pivot.object, axis);
}

// The nearest shape or terrain hit along the probe, leaving out the moved
// object, the selection and the moved object's descendants.
bool FindGround(const Scene* scene, const SceneEditTool& tool, const Object* moved, const Segment& probe,
                       float& nearest) {
    // nearest is written only on a hit and read only once hit is true, so the caller's value does
    // not influence the search.
    bool hit = false;
    SceneObjectList shapes;
    scene->CollectObjects(Object::kAttributeShape, shapes);
    for (u32 i = 0; i < shapes.GetCount(); ++i) {
        const Object* object = shapes[i];
        // Without these exclusions the probe could hit the moved object, its children or the rest
        // of the selection, and the object would be set down on itself.
        if (object == moved || tool.IsObjectSelected(object) || moved->IsAncestorOf(object)) {
            continue;
        }
        const ObjectShapeAttributes* shape =
            static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape));
        u32 subset = 0;
        float distanceSquared = 0.0f;
        if (shape != nullptr && shape->IntersectSegmentNearest(probe, subset, &distanceSquared, nullptr)) {
            // Shapes and terrain both report squared distances; the root is taken so that the
            // caller gets a plain length along the probe.
            const float distance = std::sqrt(distanceSquared);
            if (!hit || distance < nearest) {
                nearest = distance;
                hit = true;
            }
        }
    }
    const Terrain* terrain = scene->GetTerrain();
    float distanceSquared = 0.0f;
    if (terrain != nullptr && terrain->IntersectRay(probe, distanceSquared)) {
        const float distance = std::sqrt(distanceSquared);
        if (!hit || distance < nearest) {
            nearest = distance;
            hit = true;
        }
    }
    return hit;
}

// Per axis the smallest span holding both spheres; the radius is the
// largest half span.
void MergeSphere(Sphere& sphere, const Sphere& other) {
    const float centre[3] = {sphere.center.x, sphere.center.y, sphere.center.z};
    const float otherCentre[3] = {other.center.x, other.center.y, other.center.z};
    float merged[3];
    float radius = 0.0f;
    for (u32 i = 0; i < 3; ++i) {
        // Example along x: centre 0 with radius 1 and centre 4 with radius 1 span -1 to 5, so the
        // merged centre is 2 and the half span 3. The sphere's radius is the largest of the three
        // half spans.
        const float low = std::fmin(centre[i] - sphere.radius, otherCentre[i] - other.radius);
        const float high = std::fmax(centre[i] + sphere.radius, otherCentre[i] + other.radius);
        merged[i] = (low + high) * 0.5f;
        radius = std::fmax(radius, std::fabs(merged[i] - low));
    }
    sphere.center = {merged[0], merged[1], merged[2]};
    sphere.radius = radius;
}

void TakePointIn(Sphere& sphere, const Vector3& point) {
    // Only the radius grows; the centre stays, unlike in MergeSphere.
    const float distance = (point - sphere.center).Length();
    if (distance > sphere.radius) {
        sphere.radius = distance;
    }
}

// One selected element the bounds are built from: a box (objects and
// terrain chunks) or a point (navigation nodes and curve points).
struct SelectedElement {
    // The kind tells which members count: box and sphere for objects and chunks, point for nodes
    // and curve points. The others may hold leftovers, as ForEachSelectedElement reuses one
    // element for all visits.
    enum Kind { kObject, kNode, kChunk, kCurvePoint } kind;
    Box box;
    Sphere sphere;
    Vector3 point;
};

// Visits the selected objects, nodes, chunks and curve points in that
// order; elements the scene no longer has are left out. Answers the
// number visited.
template <typename Visit>
u32 ForEachSelectedElement(const SceneEditTool& tool, Visit&& visit) {
    u32 visited = 0;
    SelectedElement element = {};
    for (u32 i = 0; i < tool.GetSelectedObjectCount(); ++i) {
        const Object* object = tool.GetSelectedObject(i);
        element.kind = SelectedElement::kObject;
        element.box = object->GetBoundingBox();
        element.sphere = object->GetBoundingSphere();
        visit(element);
        ++visited;
    }
    // Without a scene, nodes and chunks are skipped, while objects and curve points, which come
    // from the tool, are still visited.
    const Scene* scene = tool.GetSceneForHost();
    const SceneNavigationMesh* navigation = scene != nullptr ? scene->GetNavigationMesh() : nullptr;
    for (u32 i = 0; navigation != nullptr && i < tool.GetSelectedNavigationNodeCount(); ++i) {
        const i32 node = tool.GetSelectedNavigationNode(i);
        // The sign is tested before the cast; a negative index would otherwise turn into a huge
        // unsigned one. The range test drops selected nodes that the mesh no longer holds.
        if (node >= 0 && static_cast<u32>(node) < navigation->GetNodeCount()) {
            element.kind = SelectedElement::kNode;
            element.point = navigation->GetNode(node).position;
            visit(element);
            ++visited;
        }
    }
    const Terrain* terrain = scene != nullptr ? scene->GetTerrain() : nullptr;
    for (u32 i = 0; terrain != nullptr && i < tool.GetSelectedTerrainChunkCount(); ++i) {
        const i32 chunk = tool.GetSelectedTerrainChunk(i);
        if (chunk >= 0 && static_cast<u32>(chunk) < terrain->GetChunkCount()) {
            element.kind = SelectedElement::kChunk;
            element.box = terrain->GetChunkAt(static_cast<u32>(chunk)).GetBox();
            // The chunk's sphere is built around its box: half the diagonal reaches exactly to the
            // corners.
            element.sphere = {element.box.Center(), (element.box.max - element.box.min).Length() * 0.5f};
            visit(element);
            ++visited;
        }
    }
    for (u32 i = 0; i < tool.GetSelectedCurvePointCount(); ++i) {
        if (tool.GetCurvePointPosition(tool.GetSelectedCurvePoint(i), element.point)) {
            element.kind = SelectedElement::kCurvePoint;
            visit(element);
            ++visited;
        }
    }
    return visited;
}

}  // namespace

// [SECTION] Size and hover

void SceneEditTool::SetManipulatorMode(u32 mode) {
    // The mode has to be stored first, since the hover test reads it to choose the axes and the
    // enabled handles. The hovered handle is found again at once, because one that fitted the old
    // mode may not exist in the new one.
    mManipulatorMode = mode;
    RefreshAxes();
    UpdateHandleHover();
}

void SceneEditTool::SetGroundMode(u32 value) {
    mGroundMode = value;
    RefreshAxes();
    UpdateHandleHover();
}

void SceneEditTool::UpdateManipulatorSize() {
    mManipulatorSize = 1.0f;
    Pivot pivot;
    if (mManipulatorMode != kManipulatorNone && FindPivot(*this, pivot)) {
        // The size grows with the distance from the ray start, so the handles keep about the same
        // size on screen. A pivot 16 units away gives 2 before the camera factor.
        mManipulatorSize = (mPickRay.start - pivot.position).Length() * kSizePerDistance;
    }
    const Object* camera = ActiveCamera(mScene);
    const ObjectCameraAttributes* attributes =
        camera != nullptr ? static_cast<ObjectCameraAttributes*>(camera->GetAttributes(Object::kAttributeCamera))
                          : nullptr;
    // Without an active camera the size stays as computed so far, which is 1 when there is no
    // pivot.
    if (attributes != nullptr) {
        mManipulatorSize *= attributes->GetDoubleTangent() * kSizePerViewHeight;
    }
}

void SceneEditTool::UpdateHandleHover() {
    // Cleared first, so each early return below leaves no handle active.
    mActiveAxis = kAxisNone;
    const u32 mode = mManipulatorMode;
    Pivot pivot;
    if (mode < kManipulatorMove || mode > kManipulatorScale || !FindPivot(*this, pivot)) {
        return;
    }
    // A curve point has a position only; it can be moved but not rotated or scaled.
    if (pivot.object == nullptr && mode != kManipulatorMove) {
        return;
    }
    // A quick way out: a ray that misses the sphere of one handle length around the pivot is not
    // tested against the handles. The size is the one last stored by UpdateManipulatorSize.
    if (!mPickRay.IntersectsSphere({pivot.position, mManipulatorSize})) {
        return;
    }
    // The centre sphere is tested before the axes. All three handles start at the pivot, so near
    // it an axis would otherwise always be picked and uniform scaling could not be reached.
    if (pivot.object != nullptr && mode == kManipulatorScale &&
        mPickRay.IntersectsSphere({pivot.position, mManipulatorSize * kCentreRadius})) {
        mActiveAxis = kAxisAll;
    } else {
        for (u8 axis = kAxisX; axis <= kAxisZ; ++axis) {
            const Vector3 direction = HandleAxis(pivot, axis, mode, mGroundMode, mLocalMoveAxes);
            const Cylinder handle = {pivot.position, pivot.position + direction * mManipulatorSize,
                                    mManipulatorSize * kHandleRadius};
            // The first hit in the order X, Y, Z wins, not the one nearest to the ray start.
            if (mPickRay.IntersectsCapsule(handle)) {
                mActiveAxis = axis;
                break;
            }
        }
    }
    // Keep only a handle its mode enables.
    const u8* enabled = &mAxisEnabled[(mode - 1) * 3];
    // mAxisEnabled holds three entries per mode, in the order X, Y, Z; mode 3 starts at entry 6.
    // The centre handle changes all axes, so it needs all three enabled.
    if (mActiveAxis == kAxisAll) {
        if (enabled[0] == 0 || enabled[1] == 0 || enabled[2] == 0) {
            mActiveAxis = kAxisNone;
        }
    } else if (mActiveAxis != kAxisNone) {
        // In ground mode the height follows from the ground below the object, so the Y handle is
        // not available for moving.
        const bool groundY = mode == kManipulatorMove && mActiveAxis == kAxisY && mGroundMode == 1;
        if (enabled[mActiveAxis - 1] == 0 || groundY) {
            mActiveAxis = kAxisNone;
        }
    }
}

bool SceneEditTool::IsHandleOffered(u32 axis) const {
    const u32 mode = mManipulatorMode;
    if (mManipulatorLocked != 0 || axis < kAxisX || axis > kAxisZ || mode < kManipulatorMove ||
        mode > kManipulatorScale) {
        return false;
    }
    // The same table as in UpdateHandleHover: mode 2 with axis 3 reads entry 5.
    if (mAxisEnabled[(mode - 1) * 3 + axis - 1] == 0) {
        return false;
    }
    if (mDragging != 0) {
        // During a drag only the handle in use remains, except that uniform scaling keeps all
        // three, as it acts on each axis.
        return mActiveAxis == axis || (mode == kManipulatorScale && mActiveAxis == kAxisAll);
    }
    return true;
}

// [SECTION] Move

Vector3 SceneEditTool::GetMoveDelta(const Segment& fromRay, const Segment& toRay) const {
    Pivot pivot;
    // A move needs one single axis, so the centre handle gives no movement. The zero length test
    // guards the division by the ray length below.
    if (mActiveAxis == kAxisNone || mActiveAxis == kAxisAll || IsZeroLength(fromRay) ||
        !FindPivot(*this, pivot)) {
        return kZero;
    }
    Vector3 axis = HandleAxis(pivot, mActiveAxis, mManipulatorMode, mGroundMode, mLocalMoveAxes);
    // With local move axes the object's own axis is used even in ground mode, where HandleAxis
    // answers with a world axis.
    if (pivot.object != nullptr && mLocalMoveAxes == 1) {
        axis = ObjectAxis(pivot.object, mActiveAxis);
    }
    if (!(axis.LengthSquared() > kZeroLengthSquared)) {
        return kZero;
    }
    const Vector3 moved = toRay.end - fromRay.end;
    // Similar triangles bring the movement of the ray ends back to the depth of the pivot: ends
    // that moved 10 on a ray of length 100, with the pivot 20 away, give 10 / 100 * 20 = 2.
    float length = moved.Length() / (fromRay.start - fromRay.end).Length() * (fromRay.start - pivot.position).Length();
    // The full length of the movement counts, not its share along the axis; the dot product
    // supplies only the direction.
    if (Vector3::Dot(moved, axis) < 0.0f) {
        length = -length;
    }
    return axis * length;
}

// [SECTION] Ground move

Vector3 SceneEditTool::GetGroundMoveDelta(const Segment& fromRay, const Segment& toRay) const {
    // Curve points are not handled here: the ground move needs an object, both for its bounds and
    // to leave it out of the ground search.
    Object* object = LastSelected(kAllKinds, false);
    if (object == nullptr || mActiveAxis == kAxisNone || IsZeroLength(fromRay)) {
        return kZero;
    }
    Vector3 position;
    object->GetTransform().GetGlobalTranslation(position);
    // The same scaling to the pivot's depth as in GetMoveDelta, but applied to the world x and z
    // components separately.
    const float k = (fromRay.start - position).Length() / (fromRay.start - fromRay.end).Length();
    Vector3 delta = kZero;
    if (mActiveAxis == kAxisX || mActiveAxis == kAxisAll) {
        delta.x = (toRay.end.x - fromRay.end.x) * k;
    }
    if (mActiveAxis == kAxisZ || mActiveAxis == kAxisAll) {
        delta.z = (toRay.end.z - fromRay.end.z) * k;
    }
    // Without a scene there is no ground to look for, so the height stays unchanged.
    if (mScene == nullptr) {
        return delta;
    }

    float top = kOutsideProbeTop;
    float height = kOutsideProbeHeight;
    const SceneSectorManager* sectors = mScene->GetSectorManager();
    // The sector is looked up at the object's present position, not at the place it is moving to.
    const i32 sector = sectors != nullptr ? sectors->FindSector(position) : -1;
    if (sector >= 0 && static_cast<u32>(sector) < sectors->GetSectorCount()) {
        const Box& box = sectors->GetSectorAt(static_cast<u32>(sector)).box;
        // Inside a sector the probe covers exactly the sector's height, so ground above its top or
        // below its floor is not found.
        top = box.max.y;
        height = std::fabs(box.max.y - box.min.y);
    }
    const Segment probe = {{position.x + delta.x, top, position.z + delta.z},
                           {position.x + delta.x, top - height, position.z + delta.z}};
    float distance = 0.0f;
    // With no ground below, the sideways move still holds and y stays 0.
    if (!FindGround(mScene, *this, object, probe, distance)) {
        return delta;
    }
    // The probe is vertical, so the distance along it is a height: top 250 and distance 240 put
    // the ground at 10.
    const float ground = top - distance;
    const ObjectShapeAttributes* shape =
        static_cast<ObjectShapeAttributes*>(object->GetAttributes(Object::kAttributeShape));
    const GFXMeshInstance* instance = shape != nullptr ? shape->GetMeshInstance() : nullptr;
    const GFXMesh* mesh = instance != nullptr ? instance->GetMesh() : nullptr;
    if (mesh != nullptr) {
        // Copies, because LocalToGlobal changes the vector it is given.
        Vector3 low = mesh->GetBoundingBox().min;
        Vector3 high = mesh->GetBoundingBox().max;
        object->GetTransform().LocalToGlobal(low, true, true, true, true);
        object->GetTransform().LocalToGlobal(high, true, true, true, true);
        const Box& bounds = object->GetBoundingBox();
        // Puts the middle of the object half its height above the ground. With ground 2, a height
        // of 4 and the bounds now centred at 7, the change is 2 + 2 - 7 = -3. The absolute value
        // is needed since a turned object can have its transformed corners the other way up.
        delta.y = ground + std::fabs(high.y - low.y) * 0.5f - (bounds.max.y + bounds.min.y) * 0.5f;
    } else {
        // Without a mesh there is no height to allow for, so the object's origin itself is set on
        // the ground.
        delta.y = ground - position.y;
    }
    return delta;
}

// [SECTION] Rotate and scale

Quaternion SceneEditTool::GetRotation(const Segment& fromRay, const Segment& toRay) const {
    Quaternion rotation = Quaternion::Identity();
    const Object* object = LastSelected(kAllKinds, false);
    // Rotation works on one axis only; with the centre handle or none the identity is returned.
    if (object == nullptr || mActiveAxis < kAxisX || mActiveAxis > kAxisZ) {
        return rotation;
    }
    const Vector3 global = ObjectAxis(object, mActiveAxis);
    // The drag distance is used directly as the angle, so equal ray movements turn by the same
    // amount at any distance from the object.
    float angle = DragDistance(fromRay, toRay);
    // The cross product points sideways to both the view ray and the axis. Which way the ray ends
    // moved along it decides the sense of the turn.
    if (Vector3::Dot(Vector3::Cross(UnitOf(fromRay), global), toRay.end - fromRay.end) > 0.0f) {
        angle = -angle;
    }
    // The rotation is about the plain unit axis; the object's global axis has served only to find
    // the sign.
    Quaternion::SetFromAxisAngle(rotation, WorldAxis(mActiveAxis), angle);
    return rotation;
}

Vector3 SceneEditTool::GetScaleFactors(const Segment& fromRay, const Segment& toRay,
                                       const Vector3& uniformAxis) const {
    Vector3 factors = {1.0f, 1.0f, 1.0f};
    const Object* object = LastSelected(kAllKinds, false);
    // Factors of 1 mean no change, so the host can apply the result even when nothing can be
    // scaled.
    if (object == nullptr || mActiveAxis == kAxisNone || mActiveAxis > kAxisAll) {
        return factors;
    }
    // The axis decides only whether the drag enlarges or shrinks. The centre handle has no axis of
    // its own, so the caller passes the direction that counts as growing.
    const Vector3 axis = mActiveAxis == kAxisAll ? uniformAxis : ObjectAxis(object, mActiveAxis);
    float step = DragDistance(fromRay, toRay);
    if (Vector3::Dot(toRay.end - fromRay.end, axis) < 0.0f) {
        step = -step;
    }
    switch (mActiveAxis) {
        case kAxisX:
            factors.x += step;
            break;
        case kAxisY:
            factors.y += step;
            break;
        case kAxisZ:
            factors.z += step;
            break;
        default:
            // A step of -3 is raised to -0.9, giving 0.1 on all three axes, so the factors never
            // reach zero or turn negative.
            step = std::fmax(step, kLeastUniformScaleStep);
            factors = factors + Vector3{step, step, step};
            break;
    }
    return factors;
}

// [SECTION] Selection bounds

bool SceneEditTool::GetSelectionBoundingBox(Box& box) const {
    // Starting with min above max lets the first point added set both corners, with no special
    // case for it.
    box = {{kEmptyBound, kEmptyBound, kEmptyBound}, {-kEmptyBound, -kEmptyBound, -kEmptyBound}};
    ForEachSelectedElement(*this, [&box](const SelectedElement& element) {
        if (element.kind == SelectedElement::kObject || element.kind == SelectedElement::kChunk) {
            box.AddPoint(element.box.min);
            box.AddPoint(element.box.max);
        } else {
            box.AddPoint(element.point);
        }
    });
    // True only if the box has some width along x. With nothing selected it is still inside out,
    // and a single point leaves max equal to min, so both answer false.
    return box.max.x > box.min.x;
}

bool SceneEditTool::GetSelectionBoundingSphere(Sphere& sphere) const {
    // Two passes are needed: the centre must be known before a radius can be measured. The first
    // adds up the box centres and points, the second grows the sphere from their mean.
    Vector3 sum = kZero;
    const u32 count = ForEachSelectedElement(*this, [&sum](const SelectedElement& element) {
        const bool boxed = element.kind == SelectedElement::kObject || element.kind == SelectedElement::kChunk;
        sum += boxed ? element.box.Center() : element.point;
    });
    // Leaves the caller's sphere untouched and prevents the division by zero below.
    if (count == 0) {
        return false;
    }
    // The radius starts at 0. Two nodes at x = 0 and x = 4 give centre 2, and the second pass
    // raises the radius to 2.
    sphere = {sum * (1.0f / static_cast<float>(count)), 0.0f};
    ForEachSelectedElement(*this, [&sphere](const SelectedElement& element) {
        if (element.kind == SelectedElement::kObject || element.kind == SelectedElement::kChunk) {
            // Merging can shift the centre as well, so later elements are measured against the
            // shifted sphere and the result depends on the visiting order.
            MergeSphere(sphere, element.sphere);
        } else {
            TakePointIn(sphere, element.point);
        }
    });
    return true;
}
