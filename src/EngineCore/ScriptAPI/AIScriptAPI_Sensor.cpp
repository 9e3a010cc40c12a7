// The sensor family: an object's detection spheres and boxes, their
// shape, place, ID, activity and the category and mask bits the scene's
// sensor pass matches.

#include <cmath>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "EngineCore/ScriptAPI/ScriptAPIPoints.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// Turns argument 0 into the object pointer that the functions below work on, either directly or
// through Find. The result can be null, and callers handle that by changing nothing or by
// answering 0, false or nil.
Object* ObjectOf(const ScriptAPIArguments& args) {
    return args.ObjectOf<Object>(0, AIModelManager::kHandleObject);
}

// Accepts a null object so that callers can chain it onto ObjectOf and test a single pointer. Null
// therefore means either no object or an object without sensor attributes. The cast relies on the
// kAttributeSensor slot holding an ObjectSensorAttributes.
ObjectSensorAttributes* SensorsOf(const Object* object) {
    return object != nullptr ? static_cast<ObjectSensorAttributes*>(object->GetAttributes(Object::kAttributeSensor))
                             : nullptr;
}

// The sensors of argument 0 and the record of argument 1, or nulls.
struct Target {
    // A non-null record implies that object and sensors are non-null too, because Find fills them
    // in that order. That is why callers test only record before they use the other two.
    Object* object = nullptr;
    ObjectSensorAttributes* sensors = nullptr;
    // Read-only view of the sensor. Reads go straight through it, while changes go through the
    // setters of sensors together with index.
    const SensorRecord* record = nullptr;
    // Stays 0 when no sensors were found, and 0 is also a valid position, so it means something
    // only while record is non-null.
    u32 index = 0;
};

// Common first step of the functions that take a sensor index. It resolves the object, then its
// sensor attributes, then the record, and leaves the remaining fields null from the first step
// that fails.
Target Find(const ScriptAPIArguments& args) {
    Target t;
    t.object = ObjectOf(args);
    t.sensors = SensorsOf(t.object);
    if (t.sensors != nullptr) {
        // Argument 1 is read only once there are sensors to index.
        t.index = args.Unsigned(1);
        t.record = t.sensors->GetSensorAt(t.index);
    }
    return t;
}

// Midpoint of the two box corners, in the object's local space. The order of the corners does not
// matter: (0, 0, 0) and (2, 4, 6) give (1, 2, 3) either way round.
Vector3 BoxCenter(const SensorRecord& r) {
    return (r.first + r.second) * 0.5f;
}

// Fills the result slots a successful call would have used, so a script unpacking three values
// still receives three when the sensor is missing.
void PutNils(ScriptAPIResults& out, u32 count) {
    for (u32 i = 0; i < count; ++i) {
        out.Nil();
    }
}

// A point goes back to the script as three separate numbers in x, y, z order, not as one value.
void PutPoint(ScriptAPIResults& out, const Vector3& p) {
    out.Number(p.x);
    out.Number(p.y);
    out.Number(p.z);
}

// Bits 0-15 of the category (mask false) or mask word.
void SetBit(const ScriptAPIArguments& args, bool mask) {
    const Target t = Find(args);
    // Argument 2 is the bit number and argument 3, read further down, is the new state of that
    // bit.
    const u32 bit = args.Unsigned(2);
    // Both words are 16 bits wide, so a bit number of 16 or more is ignored; without the test the
    // narrowing below would silently drop a set bit.
    if (t.record == nullptr || bit >= 16) {
        return;
    }
    const u16 word = mask ? t.record->mask : t.record->category;
    // The arithmetic happens in 32 bits and is narrowed back to 16. With word 0x0005, setting bit
    // 1 gives 0x0007 and clearing bit 0 gives 0x0004. The other bits keep their values, which is
    // why the current word is read first.
    const u16 value = static_cast<u16>(args.Boolean(3) ? (word | (1u << bit)) : (word & ~(1u << bit)));
    if (mask) {
        t.sensors->SetSensorMask(t.index, value);
    } else {
        t.sensors->SetSensorCategory(t.index, value);
    }
}

// Counterpart of SetBit with the same argument layout. A missing sensor or a bit number past 15
// answers false, which a script cannot tell apart from a clear bit.
bool GetBit(const ScriptAPIArguments& args, bool mask) {
    const Target t = Find(args);
    const u32 bit = args.Unsigned(2);
    if (t.record == nullptr || bit >= 16) {
        return false;
    }
    return (((mask ? t.record->mask : t.record->category) >> bit) & 1u) != 0;
}

}  // namespace

i32 AIAPI::sensor::getCount(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::sensor_getCount, argc, arguments);
    ScriptAPIResults out(results);
    const ObjectSensorAttributes* sensors = SensorsOf(ObjectOf(args));
    // No object, no sensor attributes and an empty list all answer 0, so a script can use the
    // count as a loop bound without checking first.
    out.Unsigned(sensors != nullptr ? sensors->GetSensorCount() : 0);
    return out.Done();
}

i32 AIAPI::sensor::setActiveAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sensor_setActiveAt, argc, arguments);
    const Target t = Find(args);
    if (t.record != nullptr) {
        // Argument 2 is the new state, and it is read only when the sensor exists.
        t.sensors->SetSensorActive(t.index, args.Boolean(2));
    }
    return 0;
}

i32 AIAPI::sensor::isActiveAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::sensor_isActiveAt, argc, arguments);
    ScriptAPIResults out(results);
    const Target t = Find(args);
    // The null test comes first so the flags are read only from a real record. A missing sensor
    // reports as inactive.
    out.Boolean(t.record != nullptr && (t.record->flags & SensorRecord::kFlagActive) != 0);
    return out.Done();
}

i32 AIAPI::sensor::setAllActive(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sensor_setAllActive, argc, arguments);
    if (ObjectSensorAttributes* sensors = SensorsOf(ObjectOf(args))) {
        // Read once before the loop, so the same state goes to the whole list.
        const bool active = args.Boolean(1);
        for (u32 i = 0; i < sensors->GetSensorCount(); ++i) {
            sensors->SetSensorActive(i, active);
        }
    }
    return 0;
}

i32 AIAPI::sensor::removeAll(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sensor_removeAll, argc, arguments);
    Object* object = ObjectOf(args);
    if (ObjectSensorAttributes* sensors = SensorsOf(object)) {
        // The sensors are removed while their container still exists, and only then is the
        // attribute block destroyed. The sensors pointer must not be used after DestroyAttributes.
        sensors->RemoveAllSensors();
        object->DestroyAttributes(Object::kAttributeSensor, true);
    }
    return 0;
}

i32 AIAPI::sensor::removeAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sensor_removeAt, argc, arguments);
    Object* object = ObjectOf(args);
    if (ObjectSensorAttributes* sensors = SensorsOf(object)) {
        // An index past the count removes nothing but still invalidates.
        sensors->RemoveSensorAt(args.Unsigned(1));
        // The attribute block goes away with its last sensor, the reverse of add, which creates it
        // for the first one. The count is read before the block is destroyed, since sensors is no
        // longer usable afterwards.
        if (sensors->GetSensorCount() == 0) {
            object->DestroyAttributes(Object::kAttributeSensor, true);
        }
    }
    return 0;
}

// Appends a sensor whose shape type is argument 1. Place and size are not taken here; a script
// sets them afterwards with the sphere or box functions.
i32 AIAPI::sensor::add(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::sensor_add, argc, arguments);
    ScriptAPIResults out(results);
    Object* object = ObjectOf(args);
    bool added = false;
    if (object != nullptr) {
        // The attribute block is created on demand for the object's first sensor, and later calls
        // reuse it.
        if (SensorsOf(object) == nullptr) {
            object->CreateAttributes(Object::kAttributeSensor, true);
        }
        // Looked up again because the block may have just been created. A null here means the
        // creation gave nothing, and the call answers false.
        ObjectSensorAttributes* sensors = SensorsOf(object);
        // AddSensor reports the new position through this variable, so it is converted to unsigned
        // only after the call has succeeded.
        i32 index = -1;
        if (sensors != nullptr && sensors->AddSensor(index)) {
            sensors->SetSensorShapeType(static_cast<u32>(index), args.Byte(1));
            added = true;
        }
    }
    // The script receives a success flag, not the position of the new sensor.
    out.Boolean(added);
    return out.Done();
}

i32 AIAPI::sensor::getIDAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::sensor_getIDAt, argc, arguments);
    ScriptAPIResults out(results);
    const Target t = Find(args);
    if (t.record != nullptr) {
        out.Unsigned(t.record->id);
    } else {
        // Nil, unlike a number, lets the script tell a missing sensor from one whose ID is 0.
        out.Nil();
    }
    return out.Done();
}

i32 AIAPI::sensor::setIDAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sensor_setIDAt, argc, arguments);
    const Target t = Find(args);
    if (t.record != nullptr) {
        // The ID is read as a byte, so a sensor's ID is limited to 0 to 255 on this path.
        t.sensors->SetSensorID(t.index, args.Byte(2));
    }
    return 0;
}

i32 AIAPI::sensor::getShapeTypeAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::sensor_getShapeTypeAt, argc, arguments);
    ScriptAPIResults out(results);
    const Target t = Find(args);
    if (t.record != nullptr) {
        out.Unsigned(t.record->shape);
    } else {
        // Nil marks a missing sensor, since 0 could be read as a shape type.
        out.Nil();
    }
    return out.Done();
}

i32 AIAPI::sensor::setSphereCenterAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sensor_setSphereCenterAt, argc, arguments);
    const Target t = Find(args);
    Vector3 p;
    // Arguments 2 to 4 are the new centre. If FinitePoint rejects them, the sphere stays as it
    // was.
    if (t.record != nullptr && ScriptAPI::FinitePoint(args, 2, p)) {
        // Sensors are stored in the object's local space, so the point is converted from the space
        // that argument 5 selects. The setter takes a whole sphere, so the current radius is
        // passed back to keep it unchanged.
        const Sphere sphere = {ScriptAPI::PointToLocal(t.object->GetTransform(), p, args.Unsigned(5)),
                               t.record->radius};
        t.sensors->SetSensorSphere(t.index, sphere);
    }
    return 0;
}

i32 AIAPI::sensor::setSphereRadiusAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sensor_setSphereRadiusAt, argc, arguments);
    const Target t = Find(args);
    float radius = 0.0f;
    if (t.record != nullptr && ScriptAPI::FiniteArguments(args, 2, 1, &radius)) {
        // For a sphere, first holds the centre; it is handed back as stored, so only the radius
        // changes. The radius is not converted between spaces.
        t.sensors->SetSensorSphere(t.index, {t.record->first, radius});
    }
    return 0;
}

i32 AIAPI::sensor::getSphereCenterAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::sensor_getSphereCenterAt, argc, arguments);
    ScriptAPIResults out(results);
    const Target t = Find(args);
    if (t.record != nullptr) {
        // Reverse of setSphereCenterAt: the stored local centre is converted to the space that
        // argument 2 selects.
        PutPoint(out, ScriptAPI::PointFromLocal(t.object->GetTransform(), t.record->first, args.Unsigned(2)));
    } else {
        PutNils(out, 3);
    }
    return out.Done();
}

i32 AIAPI::sensor::getSphereRadiusAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::sensor_getSphereRadiusAt, argc, arguments);
    ScriptAPIResults out(results);
    const Target t = Find(args);
    if (t.record != nullptr) {
        out.Number(t.record->radius);
    } else {
        out.Nil();
    }
    return out.Done();
}

i32 AIAPI::sensor::setBoxCenterAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sensor_setBoxCenterAt, argc, arguments);
    const Target t = Find(args);
    Vector3 p;
    if (t.record != nullptr && ScriptAPI::FinitePoint(args, 2, p)) {
        // Offset from the old centre to the new one, both in local space. Adding it to both
        // corners moves the box without resizing it. Corners (0, 0, 0) and (2, 2, 2) sent to
        // centre (5, 1, 1) give a move of (4, 0, 0) and new corners (4, 0, 0) and (6, 2, 2).
        const Vector3 move =
            ScriptAPI::PointToLocal(t.object->GetTransform(), p, args.Unsigned(5)) - BoxCenter(*t.record);
        t.sensors->SetSensorBox(t.index, {t.record->first + move, t.record->second + move});
    }
    return 0;
}

i32 AIAPI::sensor::setBoxSizeAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sensor_setBoxSizeAt, argc, arguments);
    const Target t = Find(args);
    Vector3 size;
    // FinitePoint serves here as a reader of three finite numbers. They are full edge lengths
    // along the local axes, and no space argument applies to them.
    if (t.record != nullptr && ScriptAPI::FinitePoint(args, 2, size)) {
        const Vector3 c = BoxCenter(*t.record);
        const Vector3 half = size * 0.5f;
        // The box grows or shrinks around its centre. Centre (1, 1, 1) with size (4, 2, 2) gives
        // corners (-1, 0, 0) and (3, 2, 2).
        t.sensors->SetSensorBox(t.index, {c - half, c + half});
    }
    return 0;
}

i32 AIAPI::sensor::getBoxCenterAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::sensor_getBoxCenterAt, argc, arguments);
    ScriptAPIResults out(results);
    const Target t = Find(args);
    if (t.record != nullptr) {
        // The centre is not stored; it is worked out from the corners in local space and then
        // converted to the space that argument 2 selects.
        PutPoint(out, ScriptAPI::PointFromLocal(t.object->GetTransform(), BoxCenter(*t.record), args.Unsigned(2)));
    } else {
        PutNils(out, 3);
    }
    return out.Done();
}

i32 AIAPI::sensor::getBoxSizeAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::sensor_getBoxSizeAt, argc, arguments);
    ScriptAPIResults out(results);
    const Target t = Find(args);
    if (t.record != nullptr) {
        const Vector3 d = t.record->second - t.record->first;
        // The absolute values make the size independent of corner order. If x runs from 3 to -1,
        // d.x is -4 and the script receives 4.
        PutPoint(out, {std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)});
    } else {
        PutNils(out, 3);
    }
    return out.Done();
}

i32 AIAPI::sensor::setCategoryBitAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sensor_setCategoryBitAt, argc, arguments);
    // False selects the category word; the mask functions below pass true to the same helpers.
    SetBit(args, false);
    return 0;
}

i32 AIAPI::sensor::getCategoryBitAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::sensor_getCategoryBitAt, argc, arguments);
    ScriptAPIResults out(results);
    out.Boolean(GetBit(args, false));
    return out.Done();
}

i32 AIAPI::sensor::setMaskBitAt(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::sensor_setMaskBitAt, argc, arguments);
    SetBit(args, true);
    return 0;
}

i32 AIAPI::sensor::getMaskBitAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::sensor_getMaskBitAt, argc, arguments);
    ScriptAPIResults out(results);
    out.Boolean(GetBit(args, true));
    return out.Done();
}
