#pragma once

// ObjectSensorAttributes (kind 0x20): a list of sensors, small spheres or
// boxes in the object's own space, each with an ID, a kind, an active bit
// and 16-bit category and mask words. The scene tests them; this keeps,
// saves and places them.

#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectAttributes.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Math/Matrix44.h"

// One sensor. Held inline; saved field by field (36 bytes per record).
struct SensorRecord {
    enum : u8 { kFlagActive = 0x1 };
    enum : u8 { kShapeSphere = 1, kShapeBox = 2, kShapeCapsule = 3 };

    u8 flags = kFlagActive;
    u8 id = 0;
    u8 kind = 2;
    u8 shape = kShapeSphere;
    u16 category = 0x0001;
    u16 mask = 0x0001;
    // Sphere centre or box minimum, object space.
    Vector3 first = {0.0f, 0.0f, 0.0f};
    // Box maximum.
    Vector3 second = {0.0f, 0.0f, 0.0f};
    float radius = 1.0f;
};

class ObjectSensorAttributes : public ObjectAttributes {
public:
    enum : u32 { kFlagHasActiveSensor = 0x1 };

    ObjectSensorAttributes() = default;
    ~ObjectSensorAttributes() override = default;

    u32 GetFlags() const { return mFlags; }
    bool HasActiveSensor() const { return (mFlags & kFlagHasActiveSensor) != 0; }
    u32 GetSensorCount() const { return mSensors.GetCount(); }
    // Null past the count.
    const SensorRecord* GetSensorAt(u32 index) const { return index < mSensors.GetCount() ? &mSensors[index] : nullptr; }

    // Appends a default sensor (an active sphere of radius 1 at the
    // origin); false and index -1 when the list cannot grow.
    bool AddSensor(i32& index);
    // Appends a copy of source's sensor; with a matrix, the sphere centre,
    // or the box's bounds after moving its eight corners, go through it.
    // False when the source has no such sensor or the list cannot grow.
    bool AddSensorCopy(i32& index, const Object& source, u32 sourceIndex, const Matrix44* matrix);
    // Out-of-range indexes change no sensor; the bounds are marked out of
    // date in every case.
    void RemoveSensorAt(u32 index);
    void RemoveAllSensors();

    // Setters ignore an index past the count.
    void SetSensorActive(u32 index, bool active);
    void SetSensorID(u32 index, u8 id);
    void SetSensorKind(u32 index, u8 kind);
    void SetSensorShapeType(u32 index, u8 shape);
    void SetSensorSphere(u32 index, const Sphere& sphere);
    void SetSensorBox(u32 index, const Box& box);
    void SetSensorCategory(u32 index, u16 category);
    void SetSensorMask(u32 index, u16 mask);

    // The stored sphere, object space.
    void GetSensorInfo(Sphere& out, u32 index) const;
    // Both box points times the owner's own local scale.
    void GetSensorScaledBox(Box& out, u32 index) const;
    // The sensor's sphere in world space.
    void GetSensorWorldCenter(Sphere& out, u32 index) const;
    // The capsule along the owner's local Z axis (parent space), as long
    // as its Z scale and as wide as its X scale.
    void GetSensorCapsule(Cylinder& out, u32 index) const;

    // One chunk: a count, then per sensor a placeholder byte, ID, kind,
    // shape, two points and radius, then (records from version 50)
    // category and mask. Loaded sensors are active and appended.
    bool Load(File& file, u32 version) override;
    bool Save(File& file) override;
    // Replaces the sensors by copies of other's (none when it has none).
    bool CopyFrom(const Object& other) override;
    // The world box of the sphere and box sensors; false, box untouched,
    // when there is none.
    bool GetBoundingBox(Box& out) override;

private:
    bool Append(const SensorRecord& record, i32& index);
    void InvalidateOwner();

    u32 mFlags = 0;
    Array<SensorRecord, kMemoryTagObjects> mSensors;
};
