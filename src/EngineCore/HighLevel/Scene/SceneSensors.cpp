// Sensor contacts: the contact table, the shape tests, and the scene's
// per-frame detection and dispatch of contact events.
//
// Sections: [CONTACT TABLE] [SHAPES] [DETECTION] [DISPATCH]

#include "EngineCore/HighLevel/Scene/SceneSensors.h"

#include <algorithm>
#include <cmath>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneSectorManager.h"
#include "EngineCore/LowLevel/Core/Math/Math.h"

// [CONTACT TABLE]

i32 SceneSensorContacts::CompareSides(const SceneSensorSide& a, const SceneSensorSide& b) {
    // Sensor ids weigh more than the remaining id bits, so {5, sensor 2} sorts after {9, sensor
    // 1}. Find relies on this order while searching, and Mark inserts by it, so a change here must
    // hold for the whole table at once.
    const u32 topA = a.objectId >> 31;
    const u32 topB = b.objectId >> 31;
    if (topA != topB) {
        return topA < topB ? -1 : 1;
    }
    if (a.sensorId != b.sensorId) {
        return a.sensorId < b.sensorId ? -1 : 1;
    }
    if (a.objectId != b.objectId) {
        return a.objectId < b.objectId ? -1 : 1;
    }
    return 0;
}

// Gives a pair one key whichever way round it was found: {7, sensor 1} and {3, sensor 4} make low
// {3, 4} and high {7, 1} in either argument order. The choice compares whole object ids, not
// CompareSides, so sensor ids have no say in which side is low.
SceneSensorContact SceneSensorContacts::MakeContact(const SceneSensorSide& a, const SceneSensorSide& b) {
    SceneSensorContact contact;
    const bool aIsLow = a.objectId < b.objectId;
    contact.low = aIsLow ? a : b;
    contact.high = aIsLow ? b : a;
    return contact;
}

// Binary search for the first entry not before the key. When the key is absent, the returned index
// is where an insertion keeps the table sorted, which may be one past the last entry.
u32 SceneSensorContacts::Find(const SceneSensorContact& contact, bool& found) const {
    u32 lo = 0;
    u32 hi = mContacts.GetCount();
    found = false;
    while (lo < hi) {
        const u32 mid = lo + (hi - lo) / 2;
        const SceneSensorContact& at = mContacts[mid];
        i32 order = CompareSides(at.high, contact.high);
        if (order == 0) {
            order = CompareSides(at.low, contact.low);
        }
        if (order == 0) {
            found = true;
            return mid;
        }
        if (order < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

// The state carries a contact through its life. It is inserted as 3, and dispatch stores it back
// as 1. A mark in the next frame raises it to 2, while a frame without a mark leaves it at 1,
// which dispatch reports as ended.
bool SceneSensorContacts::Mark(const SceneSensorContact& contact) {
    bool found = false;
    const u32 at = Find(contact, found);
    if (found) {
        SceneSensorContact& known = mContacts[at];
        // A pair marked twice in its first frame stays begun, so its begin event is not turned
        // into a continued one.
        if (known.state != SceneSensorContact::kStateBegun) {
            known.state = SceneSensorContact::kStateContinued;
        }
        return true;
    }
    SceneSensorContact added = contact;
    added.state = SceneSensorContact::kStateBegun;
    return mContacts.InsertAt(at, added);
}

// [SHAPES]

bool SceneSensorShapes::SpheresTouch(const Sphere& a, const Sphere& b) {
    // Comparing squares avoids a square root. Radii 1 and 2 at distance 3 give 9 < 9, so spheres
    // that just meet do not touch.
    const float reach = a.radius + b.radius;
    return (a.center - b.center).LengthSquared() < reach * reach;
}

namespace {

// How far x lies outside [low, high], squared.
float OutsideSquared(float x, float low, float high) {
    // For the range [1, 3], x = 5 gives 2 * 2 = 4, and x = 2 gives 0 because it lies inside.
    const float d = x < low ? low - x : (x > high ? x - high : 0.0f);
    return d * d;
}

Vector3 CenterOf(const Box& box) {
    return {(box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f, (box.min.z + box.max.z) * 0.5f};
}

}  // namespace

bool SceneSensorShapes::SphereTouchesBox(const Sphere& sphere, const Box& scaledBox, const Vector3& boxPosition,
                                         const Quaternion& boxRotation) {
    // The conjugate of a unit quaternion is its inverse, so the sphere's centre is turned into the
    // frame where the box is axis-aligned. The box itself then needs no rotation.
    Vector3 local;
    boxRotation.Conjugate().RotateVector(local, sphere.center - boxPosition);
    // Sum of the squared gaps per axis, which is the squared distance to the nearest point of the
    // box. With x bounds -1 to 1 and a local centre at (3, 0, 0) inside the other bounds, it is 4,
    // so radius 2 touches. A centre inside the box gives 0 and touches at any radius.
    const float distanceSquared = OutsideSquared(local.x, scaledBox.min.x, scaledBox.max.x) +
                                  OutsideSquared(local.y, scaledBox.min.y, scaledBox.max.y) +
                                  OutsideSquared(local.z, scaledBox.min.z, scaledBox.max.z);
    return distanceSquared <= sphere.radius * sphere.radius;
}

bool SceneSensorShapes::BoxesTouch(const Box& a, const Vector3& positionA, const Quaternion& rotationA, const Box& b,
                                   const Vector3& positionB, const Quaternion& rotationB) {
    // Axes are the rows of each rotation: the images of x, y and z.
    float axesA[9];
    float axesB[9];
    float centreA[3];
    float centreB[3];
    float halfA[3];
    float halfB[3];
    const auto place = [](const Box& box, const Vector3& position, const Quaternion& rotation, float* axes,
                          float* centre, float* half) {
        Vector3 x, y, z;
        rotation.GetAxes(x, y, z);
        const Vector3 rows[3] = {x, y, z};
        for (int i = 0; i < 3; ++i) {
            axes[3 * i] = rows[i].x;
            axes[3 * i + 1] = rows[i].y;
            axes[3 * i + 2] = rows[i].z;
        }
        // A box need not be centred on its object. With x from 0 to 4, the local centre is at 2
        // and the half size is 2, so the centre has to be rotated along with the object before the
        // position is added.
        Vector3 turned;
        rotation.RotateVector(turned, CenterOf(box));
        const Vector3 world = position + turned;
        centre[0] = world.x;
        centre[1] = world.y;
        centre[2] = world.z;
        half[0] = (box.max.x - box.min.x) * 0.5f;
        half[1] = (box.max.y - box.min.y) * 0.5f;
        half[2] = (box.max.z - box.min.z) * 0.5f;
    };
    place(a, positionA, rotationA, axesA, centreA, halfA);
    place(b, positionB, rotationB, axesB, centreB, halfB);
    return Math::OrientedBoxesIntersect(halfA, centreA, axesA, halfB, centreB, axesB);
}

// [DETECTION]

namespace {

// The flag and the pointer must both hold. Detection uses this to drop pairs that nobody would
// hear about, and SendSensorEvent relies on it before using the controller.
bool HasAI(const Object* object) {
    return (object->GetControllerFlags() & Object::kControllerAI) != 0 && object->GetAIController() != nullptr;
}

// Bounds included. Evaluated whole, without a branch per axis: in the
// sweep most pairs fail on an unpredictable axis, and the mispredicted
// branches cost more than the six compares.
bool BoxesOverlap(const Box& a, const Box& b) {
    // A comparison with NaN is false, so a box with a NaN bound overlaps nothing.
    return static_cast<bool>((a.min.x <= b.max.x) & (b.min.x <= a.max.x) & (a.min.y <= b.max.y) &
                             (b.min.y <= a.max.y) & (a.min.z <= b.max.z) & (b.min.z <= a.max.z));
}

const ObjectSensorAttributes* SensorsOf(const Object* object) {
    return static_cast<const ObjectSensorAttributes*>(object->GetAttributes(Object::kAttributeSensor));
}

// Lets only spheres and boxes through. SensorsTouch depends on that, since it treats whatever is
// not a matching pair as one sphere and one box.
bool TakesPart(const SensorRecord& sensor) {
    return (sensor.flags & SensorRecord::kFlagActive) != 0 && sensor.kind == 2 &&
           (sensor.shape == SensorRecord::kShapeSphere || sensor.shape == SensorRecord::kShapeBox);
}

Quaternion GlobalRotation(const Object* object) {
    Quaternion rotation;
    object->GetTransform().GetGlobalRotation(rotation);
    return rotation;
}

// Both sensors must have passed TakesPart. The attributes supply the shapes, while the objects
// supply the position and rotation that place a box.
bool SensorsTouch(const Object* a, const ObjectSensorAttributes* sensorsA, u32 indexA, const Object* b,
                  const ObjectSensorAttributes* sensorsB, u32 indexB) {
    const u8 shapeA = sensorsA->GetSensorAt(indexA)->shape;
    const u8 shapeB = sensorsB->GetSensorAt(indexB)->shape;
    if (shapeA == SensorRecord::kShapeSphere && shapeB == SensorRecord::kShapeSphere) {
        Sphere sa = {};
        Sphere sb = {};
        sensorsA->GetSensorWorldCenter(sa, indexA);
        sensorsB->GetSensorWorldCenter(sb, indexB);
        return SceneSensorShapes::SpheresTouch(sa, sb);
    }
    if (shapeA == SensorRecord::kShapeBox && shapeB == SensorRecord::kShapeBox) {
        Box ba = {};
        Box bb = {};
        sensorsA->GetSensorScaledBox(ba, indexA);
        sensorsB->GetSensorScaledBox(bb, indexB);
        return SceneSensorShapes::BoxesTouch(ba, a->GetGlobalPosition(), GlobalRotation(a), bb,
                                             b->GetGlobalPosition(), GlobalRotation(b));
    }
    // One sphere, one box.
    const bool aIsSphere = shapeA == SensorRecord::kShapeSphere;
    // The box may belong to either object, and its owner's transform is the one that has to reach
    // the test.
    const Object* boxObject = aIsSphere ? b : a;
    Sphere sphere = {};
    Box box = {};
    if (aIsSphere) {
        sensorsA->GetSensorWorldCenter(sphere, indexA);
        sensorsB->GetSensorScaledBox(box, indexB);
    } else {
        sensorsB->GetSensorWorldCenter(sphere, indexB);
        sensorsA->GetSensorScaledBox(box, indexA);
    }
    return SceneSensorShapes::SphereTouchesBox(sphere, box, boxObject->GetGlobalPosition(), GlobalRotation(boxObject));
}

}  // namespace

// Works on mSensorObjects, which the object loop refills each unsuspended frame before this runs.
// Touching pairs are marked in the table and nothing is removed here: a contact that is not marked
// keeps its ended state for the dispatch.
void Scene::DetectSensorContacts() {
    // Sweep keys: the bounding sphere's nearest and farthest distance from
    // the origin. A NaN key sorts last and meets nothing.
    mSensorSweep.Clear(false);
    if (!mSensorSweep.Reserve(mSensorObjects.GetCount())) {
        return;
    }
    for (u32 i = 0; i < mSensorObjects.GetCount(); ++i) {
        Object* object = mSensorObjects[i];
        const float d = object->GetCenterDistance();
        const float r = object->GetBoundingSphere().radius;
        mSensorSweep.Add({d - r, d + r, object->GetBoundingBox(), object->GetSector(), HasAI(object), object});
    }
    // One object has no partner. It also keeps the address of element 0 below from being taken on
    // an empty array.
    if (mSensorSweep.GetCount() < 2) {
        return;
    }
    SensorSweepEntry* begin = &mSensorSweep[0];
    SensorSweepEntry* end = begin + mSensorSweep.GetCount();
    // Both NaN tests are needed for a valid ordering: a plain < with NaN keys would break what
    // std::sort requires of its comparison.
    std::sort(begin, end, [](const SensorSweepEntry& a, const SensorSweepEntry& b) {
        if (std::isnan(a.nearest)) {
            return false;
        }
        return std::isnan(b.nearest) || a.nearest < b.nearest;
    });

    const u32 count = mSensorSweep.GetCount();
    for (u32 i = 0; i < count; ++i) {
        const SensorSweepEntry& first = mSensorSweep[i];
        if (!(first.nearest <= first.farthest)) {
            continue;  // NaN
        }
        // Two spheres can meet only if their distance ranges from the origin overlap. Entries are
        // sorted by nearest, so the first one that starts too far ends the search: for a range of
        // 4 to 6, an entry starting at 5.5 is tested, and one starting at 6.5 stops the loop with
        // all after it.
        for (u32 j = i + 1; j < count; ++j) {
            const SensorSweepEntry& second = mSensorSweep[j];
            if (!(second.nearest <= first.farthest)) {
                break;  // beyond reach, or NaN
            }
            // Events go only to objects with AI, so a pair needs at least one. The single & keeps
            // this free of a branch between the two conditions.
            if (!((first.hasAI | second.hasAI) & BoxesOverlap(first.box, second.box))) {
                continue;
            }
            // The sector relation is asked only for different sectors and only when a manager
            // exists. Without one, sectors exclude nothing.
            if (first.sector != second.sector && mSectorManager != nullptr &&
                !mSectorManager->AreSectorsRelated(first.sector, second.sector)) {
                continue;
            }
            Object* a = first.object;
            Object* b = second.object;
            TestSensorPair(a, b);
        }
    }
}

void Scene::TestSensorPair(Object* a, Object* b) {
    const ObjectSensorAttributes* sensorsA = SensorsOf(a);
    const ObjectSensorAttributes* sensorsB = SensorsOf(b);
    if (sensorsA == nullptr || sensorsB == nullptr) {
        return;
    }
    for (u32 ia = 0; ia < sensorsA->GetSensorCount(); ++ia) {
        const SensorRecord& sa = *sensorsA->GetSensorAt(ia);
        if (!TakesPart(sa)) {
            continue;
        }
        for (u32 ib = 0; ib < sensorsB->GetSensorCount(); ++ib) {
            const SensorRecord& sb = *sensorsB->GetSensorAt(ib);
            // Acceptance has to be mutual. Category 1 with mask 2 meets category 2 with mask 1,
            // but if either mask lacked the other's category bit, the pair would be skipped.
            if (!TakesPart(sb) || (sa.category & sb.mask) == 0 || (sb.category & sa.mask) == 0) {
                continue;
            }
            if (SensorsTouch(a, sensorsA, ia, b, sensorsB, ib)) {
                mSensorContacts.Mark(
                    SceneSensorContacts::MakeContact({a->GetID(), sa.id}, {b->GetID(), sb.id}));
            }
        }
    }
}

// [DISPATCH]

namespace {

// One kind-1 message per enabled instance whose model has the handler and
// does not flag it off (bit 0x2, as for application events).
void SendSensorEvent(AIMessageQueue* queue, Object* receiver, const String& handler, u8 ownSensor,
                     const Object* other, u8 otherSensor) {
    // A side whose object lookup gave null is skipped here, so the caller can send to both sides
    // without checking them.
    if (receiver == nullptr || !HasAI(receiver)) {
        return;
    }
    const AIController* controller = receiver->GetAIController();
    for (u32 i = 0; i < controller->GetInstanceCount(); ++i) {
        const AIModelInstance* instance = controller->GetInstanceAt(i);
        if (instance == nullptr || !instance->IsEnabled() || instance->GetModel() == nullptr) {
            continue;
        }
        const AIModel* model = instance->GetModel();
        const AIModelHandler* entry = model->FindHandler(handler);
        if (entry == nullptr || (entry->flags & AIModelHandler::kUserHandler) != 0) {
            continue;
        }
        // The arguments are pushed afresh for each instance, ahead of its message: handler name,
        // own sensor id, the other object, then the other sensor id.
        queue->PushStringArgument(handler.GetText());
        queue->PushNumberArgument(static_cast<float>(ownSensor));
        queue->PushObjectArgument(other);
        queue->PushNumberArgument(static_cast<float>(otherSensor));
        queue->PostMessage(receiver, model->GetName().GetText(), kAIMessageObjectEvent);
    }
}

}  // namespace

void Scene::UpdateSensorCollisions() {
    // Without a queue, detection is skipped too. The table then stays as it was, so no contact
    // ends merely because its event could not be sent.
    AIMessageQueue* queue = CurrentMessageQueue();
    if (queue == nullptr) {
        return;
    }
    // Must come before the dispatch: the marks made here are what tell a lasting contact from an
    // ended one.
    DetectSensorContacts();
    if (mSensorContacts.GetCount() == 0) {
        return;
    }
    // By state: 1 (and 0) ended, 2 continued, 3 begun.
    const String names[3] = {String("onSensorCollisionEnd"), String("onSensorCollision"),
                              String("onSensorCollisionBegin")};
    // Ended contacts leave the table; the others wait for the next frame.
    u32 kept = 0;
    for (u32 i = 0; i < mSensorContacts.GetCount(); ++i) {
        // Taken by value, because the kept entries are written back into the same table during the
        // loop.
        SceneSensorContact contact = mSensorContacts.GetAt(i);
        const u8 state = contact.state;
        // State 3 picks index 2, state 2 picks index 1, and states 1 and 0 pick index 0.
        const String& handler = names[state >= SceneSensorContact::kStateContinued ? state - 1 : 0];
        Object* high = GetObjectByID(contact.high.objectId);
        Object* low = GetObjectByID(contact.low.objectId);
        // Both objects get the same event, each with its own sensor id first and the other side
        // second.
        SendSensorEvent(queue, high, handler, contact.high.sensorId, low, contact.low.sensorId);
        SendSensorEvent(queue, low, handler, contact.low.sensorId, high, contact.high.sensorId);
        if (state == SceneSensorContact::kStateBegun || state == SceneSensorContact::kStateContinued) {
            // Ended is the default for the next frame unless Mark raises it again. Since kept
            // never passes i, no unread entry is overwritten, and the survivors stay in the order
            // Find needs.
            contact.state = SceneSensorContact::kStateEnded;
            mSensorContacts.GetAt(kept++) = contact;
        }
    }
    // With five contacts and three kept, this drops index 4 and then 3. Going from the back means
    // no survivor moves.
    while (mSensorContacts.GetCount() > kept) {
        mSensorContacts.RemoveAt(mSensorContacts.GetCount() - 1);
    }
}
