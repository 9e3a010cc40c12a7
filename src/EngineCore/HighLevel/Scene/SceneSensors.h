#pragma once

// Sensor contacts of a scene: the table of touching sensor pairs kept from
// one frame to the next, and the shape tests that find them.
//
// A contact is keyed by its two sides, {object id, sensor id} each. The
// side of the lower object id is the low side. Sides compare by the top
// bit of the id, then the sensor id, then the rest of the id; the table is
// ordered by high side, then low side.

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Math/BoundingVolume.h"
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"

struct SceneSensorSide {
    u32 objectId = 0;
    u8 sensorId = 0;
};

struct SceneSensorContact {
    enum : u8 { kStateEnded = 1, kStateContinued = 2, kStateBegun = 3 };

    SceneSensorSide high;
    SceneSensorSide low;
    u8 state = kStateBegun;
};

class SceneSensorContacts {
public:
    // Orders the two sides of a pair of different objects.
    static SceneSensorContact MakeContact(const SceneSensorSide& a, const SceneSensorSide& b);
    // <0, 0, >0 as a is before, equal to or after b.
    static i32 CompareSides(const SceneSensorSide& a, const SceneSensorSide& b);

    // A contact found this frame: a new one is inserted as begun, a known
    // one becomes continued unless it began this frame. False when the
    // table cannot grow.
    bool Mark(const SceneSensorContact& contact);
    u32 GetCount() const { return mContacts.GetCount(); }
    SceneSensorContact& GetAt(u32 index) { return mContacts[index]; }
    const SceneSensorContact& GetAt(u32 index) const { return mContacts[index]; }
    void RemoveAt(u32 index) { mContacts.RemoveAt(index); }
    void Clear() { mContacts.Clear(false); }

private:
    // Position of the contact's key, or where it would go.
    u32 Find(const SceneSensorContact& contact, bool& found) const;

    Array<SceneSensorContact, kMemoryTagObjects> mContacts;
};

// Shape tests of two sensors in world space.
struct SceneSensorShapes {
    // Strictly closer than the sum of the radii.
    static bool SpheresTouch(const Sphere& a, const Sphere& b);
    // The sphere's centre taken into the box object's frame (its global
    // position and rotation); touching at exactly the radius counts.
    static bool SphereTouchesBox(const Sphere& sphere, const Box& scaledBox, const Vector3& boxPosition,
                                 const Quaternion& boxRotation);
    // Two scaled boxes, each placed by its object's global position and
    // rotation; separating-axis test.
    static bool BoxesTouch(const Box& a, const Vector3& positionA, const Quaternion& rotationA, const Box& b,
                           const Vector3& positionB, const Quaternion& rotationB);
};
