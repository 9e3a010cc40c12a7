// Scene queries: sensor casts, object, model and resource collection.

#include <cmath>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneMusicPlayer.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"

namespace {

constexpr u32 kSensorSet = 5;  // attribute bit 0x20
// Sky box faces are listed in this order by CollectResources: slot 3 first, slot 2 last.
constexpr u32 kSkyBoxCollectOrder[SceneEnvironment::kSkyBoxFaceCount] = {3, 1, 5, 4, 0, 2};

// Brings stale bounds up to date, children before their group. A clean object returns at once, and
// its children are then not visited.
void RefreshBounds(Object* object) {
    if ((object->GetUpdateFlags() & Object::kUpdateBoundsDirty) == 0) {
        return;
    }
    if (const ObjectGroupAttributes* group = object->GetGroupAttributes()) {
        for (u32 i = 0; i < group->GetChildCount(); ++i) {
            RefreshBounds(group->GetChildAt(i));
        }
    }
    // Tested again after the children, so a group whose flag was cleared in the meantime is not
    // computed twice.
    if ((object->GetUpdateFlags() & Object::kUpdateBoundsDirty) != 0) {
        object->UpdateBoundingBox();
    }
}

// Segment::IntersectSphere with the segment's direction and length
// normalised once: a cast tests one segment against two spheres per sensor
// object, and the per-call normalisation was most of its time. Same float
// operations in the same order, so the same answers.
class SegmentSphereTest {
public:
    explicit SegmentSphereTest(const Segment& segment) : mStart(segment.start) {
        const Vector3 d = segment.end - segment.start;
        mLengthSquared = d.LengthSquared();
        mDirection = Vector3::Normalize(d);
    }
    // Gives the squared distance from the start to where the segment enters the sphere. From the
    // origin along +x with length 10, a sphere of radius 1 at x = 5 gives qq = 25, a = 5, m = 1 -
    // 25 + 25 = 1 and distance 4, so 16, which is within 100.
    bool Intersect(const Sphere& sphere, float& distanceSquared) const {
        const Vector3 q = sphere.center - mStart;
        const float radiusSquared = sphere.radius * sphere.radius;
        const float qq = q.LengthSquared();
        // A start inside the sphere is a hit at distance zero, whatever the direction.
        if (qq < radiusSquared) {
            distanceSquared = 0.0f;
            return true;
        }
        const float a = Vector3::Dot(q, mDirection);
        // The centre lies behind the start. Written as a negated comparison so that a NaN also
        // ends as a miss; the test on m works the same way.
        if (!(a >= 0.0f)) {
            return false;
        }
        // The square of half the chord that the line cuts through the sphere. Zero means the line
        // only touches it, which counts as a miss.
        const float m = radiusSquared - qq + a * a;
        if (!(m > 0.0f)) {
            return false;
        }
        const float distance = a - std::sqrt(m);
        distanceSquared = distance * distance;
        return distanceSquared <= mLengthSquared;
    }

private:
    Vector3 mStart;
    Vector3 mDirection;
    float mLengthSquared = 0.0f;
};

// Entries are identified by type and name, so a resource without a name cannot be listed.
bool AddResource(ResourceReferenceList& list, i32 type, const Resource* resource, bool flaggedOnly) {
    if (resource == nullptr || resource->GetName().IsEmpty() || (flaggedOnly && !resource->TestFlag4())) {
        return false;
    }
    return AddResourceReference(list, type, resource->GetName());
}

}  // namespace

bool Scene::CastRaySensors(const Segment& segment, SensorHit& hit) {
    return CastSensors(segment, 0, 255, hit);
}

bool Scene::CastRaySensorsInRange(const Segment& segment, u8 lowest, u8 highest, SensorHit& hit) {
    return CastSensors(segment, lowest, highest, hit);
}

// A range with equal ends, as both limits in CastSensors are inclusive.
bool Scene::CastRaySensorsWithID(const Segment& segment, u8 id, SensorHit& hit) {
    return CastSensors(segment, id, id, hit);
}

bool Scene::CastSensors(const Segment& segment, u32 lowest, u32 highest, SensorHit& hit) {
    // Clears what the caller passed in; the fresh hit also supplies the first distance limit for
    // the comparisons below.
    hit = SensorHit();
    const SegmentSphereTest spheres(segment);
    const SceneObjectList& sensors = mKindSets[kSensorSet];
    for (u32 i = 0; i < sensors.GetCount(); ++i) {
        Object* object = sensors[i];
        if ((object->GetUpdateFlags() & Object::kUpdateActive) == 0) {
            continue;
        }
        // Must come before the sphere test, which would otherwise use the bounds from before the
        // last change.
        RefreshBounds(object);
        float distance = 0.0f;
        // Skips the object when its bounding sphere is missed or entered no nearer than the best
        // hit so far, which saves going through its sensors.
        if (!spheres.Intersect(object->GetBoundingSphere(), distance) || !(distance < hit.distanceSquared)) {
            continue;
        }
        const auto* attributes =
            static_cast<const ObjectSensorAttributes*>(object->GetAttributes(Object::kAttributeSensor));
        if (attributes == nullptr) {
            continue;
        }
        // The segment in the object's frame, for box sensors; made once.
        bool haveLocal = false;
        Segment local = {};
        for (u32 s = 0; s < attributes->GetSensorCount(); ++s) {
            const SensorRecord* sensor = attributes->GetSensorAt(s);
            if ((sensor->flags & SensorRecord::kFlagActive) == 0 || sensor->kind != 2 || sensor->id < lowest ||
                sensor->id > highest) {
                continue;
            }
            float at = 0.0f;
            bool touched = false;
            if (sensor->shape == SensorRecord::kShapeSphere) {
                Sphere sphere;
                attributes->GetSensorWorldCenter(sphere, s);
                touched = spheres.Intersect(sphere, at);
            } else if (sensor->shape == SensorRecord::kShapeBox) {
                // Moves the segment instead of the box. The position is subtracted before the
                // inverse rotation, and the conjugate is the inverse because a rotation quaternion
                // has unit length. Scale is not removed here, which is why the scaled box is used.
                // Lengths are unchanged, so distances still compare with those from sphere
                // sensors.
                if (!haveLocal) {
                    const Vector3 position = object->GetGlobalPosition();
                    Quaternion rotation;
                    object->GetTransform().GetGlobalRotation(rotation);
                    const Quaternion inverse = rotation.Conjugate();
                    inverse.RotateVector(local.start, segment.start - position);
                    inverse.RotateVector(local.end, segment.end - position);
                    haveLocal = true;
                }
                Box box;
                attributes->GetSensorScaledBox(box, s);
                touched = local.IntersectBox(box, at);
            }
            // The strict comparison keeps the sensor found first when two lie at the same
            // distance.
            if (touched && at < hit.distanceSquared) {
                hit.object = object;
                hit.distanceSquared = at;
                hit.sensorID = sensor->id;
            }
        }
    }
    return hit.object != nullptr;
}

bool Scene::CollectObjects(u32 kindMask, SceneObjectList& objects) const {
    bool any = false;
    SceneObjectIterator it(this);
    for (Object* o = it.First(kindMask); o != nullptr; o = it.Next()) {
        // The call stands before "|| any" so that it runs for each object; the other way round,
        // the first success would skip the rest.
        any = objects.Add(o) >= 0 || any;
    }
    return any;
}

bool Scene::CollectObjectsOnSegment(u32 kindMask, const Segment& segment, SceneObjectList& objects) const {
    bool any = false;
    SceneObjectIterator it(this);
    for (Object* o = it.First(kindMask); o != nullptr; o = it.Next()) {
        // Only the bounding sphere is tested, so an object can be collected although the segment
        // misses its actual shape.
        if (segment.IntersectsSphere(o->GetBoundingSphere())) {
            any = objects.Add(o) >= 0 || any;
        }
    }
    return any;
}

// With skipObjects set, only the terrain contributes models. The kind mask is handed on to the
// objects and the terrain as well as to the iterator.
bool Scene::CollectObjectModels(u32 kindMask, ObjectModelList& models, bool skipObjects) const {
    bool any = false;
    if (!skipObjects) {
        SceneObjectIterator it(this);
        for (Object* o = it.First(kindMask); o != nullptr; o = it.Next()) {
            any = o->CollectModels(kindMask, models) || any;
        }
    }
    if (mTerrain != nullptr) {
        any = mTerrain->CollectModels(kindMask, models) || any;
    }
    return any;
}

// Gathers from the objects, the music player, the environment and the terrain, in that order. The
// kind mask narrows only the objects; the type filter applies to all four sources.
bool Scene::CollectResources(u32 kindMask, i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly,
                             bool skipModels, bool skipTerrain) const {
    bool any = false;
    SceneObjectIterator it(this);
    for (Object* o = it.First(kindMask); o != nullptr; o = it.Next()) {
        any = o->CollectResources(typeFilter, list, flaggedOnly, skipModels) || any;
    }
    if (mMusicPlayer != nullptr) {
        any = mMusicPlayer->CollectResources(typeFilter, list, flaggedOnly) || any;
    }
    // The environment's own textures have no collector to apply the filter, so it is checked here
    // for each type.
    const bool all = typeFilter == Resource::kAllTypes;
    if (all || typeFilter == GFXPixelMap::kResourceType) {
        any = AddResource(list, GFXPixelMap::kResourceType, mEnvironment.BackgroundPixelMap, flaggedOnly) || any;
    }
    if (all || typeFilter == GFXTexture::kType) {
        any = AddResource(list, GFXTexture::kType, mEnvironment.BackgroundTexture, flaggedOnly) || any;
        for (const u32 slot : kSkyBoxCollectOrder) {
            any = AddResource(list, GFXTexture::kType, mEnvironment.SkyBoxTextures[slot], flaggedOnly) || any;
        }
    }
    if (!skipTerrain && mTerrain != nullptr) {
        any = mTerrain->CollectDependencies(typeFilter, list, flaggedOnly, skipModels) || any;
    }
    return any;
}
