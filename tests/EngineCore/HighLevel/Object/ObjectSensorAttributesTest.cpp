/*
 * Tests the sensor list an object carries: adding, removing and switching sensors, their
 * world-space shapes, and the saving, loading and copying of records. The fixture holds one object
 * with sensor attributes, and sensors are addressed by the index that AddSensor hands out.
 * Geometry tests set the owner's transform first and compare the results with hand-computed values
 * or with corners transformed one by one. Chunk tests build bytes with SensorBytes, Count and
 * ChunkBytes and load them from memory. Loading appends to the list, while CopyFrom replaces it.
 */
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"

#include <gtest/gtest.h>

#include <string>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/ByteHelpers.h"
#include "support/LogRecorder.h"
#include "support/MathExpect.h"
#include "support/MemoryFile.h"
#include "support/ObjectRecordBytes.h"

namespace {

// One saved record of a version.
std::string SensorBytes(u8 savedFlags, u8 id, u8 kind, u8 shape, Vector3 a, Vector3 b, float radius, u32 version,
                   u16 category = 0, u16 mask = 0) {
    // The fixed part is 4 single bytes and 7 floats, 32 bytes in all. Version 50 adds two 16-bit
    // values, low byte first, for 36 bytes; below that the category and mask arguments are not
    // written.
    std::string out;
    out.push_back(static_cast<char>(savedFlags));
    out.push_back(static_cast<char>(id));
    out.push_back(static_cast<char>(kind));
    out.push_back(static_cast<char>(shape));
    for (float f : {a.x, a.y, a.z, b.x, b.y, b.z, radius}) {
        AppendFloatLE(out, f);
    }
    // Version 12 has two strings, version 15 and the rest below it one, and 16 onwards none.
    // Versions 11, 12, 13 and 16 therefore give 1, 2, 1 and 0.
    const int strings = version == 12 ? 2 : version <= 15 ? 1 : 0;
    for (int i = 0; i < strings; ++i) {
        AppendLengthAndText(out, "old");
    }
    if (version >= 50) {
        out.push_back(static_cast<char>(category & 0xFF));
        out.push_back(static_cast<char>(category >> 8));
        out.push_back(static_cast<char>(mask & 0xFF));
        out.push_back(static_cast<char>(mask >> 8));
    }
    return out;
}

// The 32-bit record count that stands at the start of a chunk's body, before the records.
std::string Count(u32 count) {
    std::string out;
    AppendU32LE(out, count);
    return out;
}

class ObjectSensor : public ::testing::Test {
protected:
    void SetUp() override {
        object.CreateAttributes(Object::kAttributeSensor, false);
        sensors = Of(object);
        ASSERT_NE(sensors, nullptr);
    }
    // The cast is unchecked; an object without sensor attributes gives null.
    static ObjectSensorAttributes* Of(const Object& o) {
        return static_cast<ObjectSensorAttributes*>(o.GetAttributes(Object::kAttributeSensor));
    }
    // Loads into the fixture's own sensors, so records already there stay in front of the new
    // ones. The open is checked with EXPECT_TRUE because ASSERT_TRUE cannot be used in a function
    // that returns a value.
    bool LoadBytes(const std::string& bytes, u32 version) {
        File file;
        EXPECT_TRUE(OpenMemoryFile(file, bytes));
        return sensors->Load(file, version);
    }
    i32 Add() {
        // Starts at an invalid index so that a failed add does not pass for sensor 0.
        i32 index = -1;
        EXPECT_TRUE(sensors->AddSensor(index));
        return index;
    }

    Object object;
    ObjectSensorAttributes* sensors = nullptr;
};

TEST_F(ObjectSensor, NewSensorsAndActivity) {
    EXPECT_FALSE(sensors->HasActiveSensor());
    EXPECT_EQ(Add(), 0);
    const SensorRecord* s = sensors->GetSensorAt(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->flags, SensorRecord::kFlagActive);
    EXPECT_EQ(s->id, 0);
    EXPECT_EQ(s->kind, 2);
    EXPECT_EQ(s->shape, SensorRecord::kShapeSphere);
    EXPECT_EQ(s->category, 0x0001);
    EXPECT_EQ(s->mask, 0x0001);
    EXPECT_TRUE(Vector3Near(s->first, {0, 0, 0}, 0.0f));
    EXPECT_EQ(s->radius, 1.0f);
    EXPECT_TRUE(sensors->HasActiveSensor());

    EXPECT_EQ(Add(), 1);
    sensors->SetSensorActive(0, false);
    EXPECT_TRUE(sensors->HasActiveSensor()) << "the second is still active";
    sensors->SetSensorActive(1, false);
    EXPECT_FALSE(sensors->HasActiveSensor());
    sensors->SetSensorActive(1, true);
    EXPECT_TRUE(sensors->HasActiveSensor());

    // Removing keeps the attribute; out-of-range removal only marks bounds.
    object.SetUpdateFlag(Object::kUpdateBoundsDirty, false);
    sensors->RemoveSensorAt(9);
    EXPECT_EQ(sensors->GetSensorCount(), 2u);
    EXPECT_NE(object.GetUpdateFlags() & Object::kUpdateBoundsDirty, 0u);
    sensors->RemoveAllSensors();
    EXPECT_EQ(sensors->GetSensorCount(), 0u);
    // The same pointer shows that the emptied attribute was neither destroyed nor made anew.
    EXPECT_EQ(Of(object), sensors);
}

TEST_F(ObjectSensor, WorldSphereAndBoxes) {
    object.GetTransform().SetScale({2.0f, 2.0f, 2.0f});
    object.GetTransform().Update();
    const i32 sphere = Add();
    sensors->SetSensorSphere(sphere, {{1.0f, 0.0f, 0.0f}, 1.0f});
    Sphere world = {};
    sensors->GetSensorWorldCenter(world, sphere);
    // The uniform scale of 2 moves the center from x = 1 to 2 and doubles the radius to 2, so the
    // box below spans 2 - 2 = 0 to 2 + 2 = 4 on X and -2 to 2 on the other axes.
    EXPECT_TRUE(Vector3Near(world.center, {2.0f, 0.0f, 0.0f}, 1e-6f));
    EXPECT_FLOAT_EQ(world.radius, 2.0f);
    Box box = {};
    ASSERT_TRUE(sensors->GetBoundingBox(box));
    EXPECT_TRUE(Vector3Near(box.min, {0.0f, -2.0f, -2.0f}, 1e-6f));
    EXPECT_TRUE(Vector3Near(box.max, {4.0f, 2.0f, 2.0f}, 1e-6f));

    // A box sensor turned a quarter about Z, the owner at (5, 0, 0).
    Quaternion quarter;
    Quaternion::SetFromAxisAngle(quarter, {0.0f, 0.0f, 1.0f}, kPi / 2.0f);
    object.GetTransform().SetScale({1.0f, 1.0f, 1.0f});
    object.GetTransform().SetRotation(quarter, Transform::kSpaceParent);
    object.GetTransform().SetTranslation({5.0f, 0.0f, 0.0f}, Transform::kSpaceParent);
    object.GetTransform().Update();
    // The same sensor changes its shape from here on, so the index named sphere now refers to a
    // box and later to a capsule.
    sensors->SetSensorShapeType(sphere, SensorRecord::kShapeBox);
    sensors->SetSensorBox(sphere, {{0.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 3.0f}});
    ASSERT_TRUE(sensors->GetBoundingBox(box));
    // Starting at the owner's position does not widen the result, because the box's own corner (0,
    // 0, 0) lands exactly there.
    Box expected = {{5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}};
    for (u32 corner = 0; corner < 8; ++corner) {
        // Bits 0, 1 and 2 of the counter choose the far end on X, Y and Z. Corner 5, for example,
        // is (1, 0, 3).
        Vector3 p = {(corner & 1) ? 1.0f : 0.0f, (corner & 2) ? 2.0f : 0.0f, (corner & 4) ? 3.0f : 0.0f};
        object.GetTransform().LocalToGlobal(p, true, true, true, true);
        expected.AddPoint(p);
    }
    EXPECT_TRUE(Vector3Near(box.min, expected.min, 1e-5f));
    EXPECT_TRUE(Vector3Near(box.max, expected.max, 1e-5f));
    EXPECT_NEAR(box.max.x - box.min.x, 2.0f, 1e-5f) << "the Y extent turned onto X";

    // Capsules give no box.
    sensors->SetSensorShapeType(sphere, SensorRecord::kShapeCapsule);
    box = {{9, 9, 9}, {9, 9, 9}};
    EXPECT_FALSE(sensors->GetBoundingBox(box));
    EXPECT_EQ(box.min.x, 9.0f) << "left alone";

    // The capsule follows the owner's own local transform.
    Object plain;
    plain.CreateAttributes(Object::kAttributeSensor, false);
    plain.GetTransform().SetTranslation({1.0f, 2.0f, 3.0f}, Transform::kSpaceParent);
    plain.GetTransform().SetScale({2.0f, 3.0f, 4.0f});
    Cylinder capsule = {};
    // No sensor was added to this object, so index 0 names none and the capsule comes from the
    // transform alone. Its ends lie half the Z scale of 4 to either side of the position: 3 - 2 =
    // 1 and 3 + 2 = 5.
    Of(plain)->GetSensorCapsule(capsule, 0);
    EXPECT_TRUE(Vector3Near(capsule.start, {1.0f, 2.0f, 1.0f}, 1e-6f));
    EXPECT_TRUE(Vector3Near(capsule.end, {1.0f, 2.0f, 5.0f}, 1e-6f));
    EXPECT_EQ(capsule.radius, 2.0f);
}

TEST_F(ObjectSensor, ScaledBoxUsesTheOwnersOwnScale) {
    Object parent;
    ASSERT_TRUE(parent.CreateGroupAttributes());
    parent.GetTransform().SetScale({3.0f, 3.0f, 3.0f});
    ASSERT_TRUE(parent.GetGroupAttributes()->AddChild(&object, false, -1));
    object.GetTransform().SetScale({2.0f, 1.0f, 0.5f});
    parent.UpdateTransformHierarchy(true);
    const i32 index = Add();
    sensors->SetSensorBox(index, {{-1.0f, -1.0f, -1.0f}, {1.0f, 2.0f, 4.0f}});
    Box scaled = {};
    sensors->GetSensorScaledBox(scaled, index);
    // Each corner is multiplied by (2, 1, 0.5) alone: -1 becomes -2, -1 and -0.5, and the far Z of
    // 4 becomes 2. With the parent's 3 included, the near X would be -6.
    EXPECT_TRUE(Vector3Near(scaled.min, {-2.0f, -1.0f, -0.5f}, 0.0f));
    EXPECT_TRUE(Vector3Near(scaled.max, {2.0f, 2.0f, 2.0f}, 0.0f));
    // The world sphere places by the parent, but scales by the own scale.
    sensors->SetSensorSphere(index, {{1.0f, 0.0f, 0.0f}, 3.0f});
    Sphere world = {};
    sensors->GetSensorWorldCenter(world, index);
    EXPECT_TRUE(Vector3Near(world.center, {2.0f, 0.0f, 0.0f}, 1e-5f));
    // The radius is scaled by the mean of the three own scales: (2 + 1 + 0.5) / 3 * 3 = 3.5.
    EXPECT_FLOAT_EQ(world.radius, 3.5f);

    // Under a turned parent with shear, a box sensor's world box bounds its
    // scaled corners turned without scale and placed at the origin.
    Quaternion turn;
    Quaternion::SetFromAxisAngle(turn, Vector3::Normalize({1.0f, 1.0f, 0.0f}), 0.6f);
    parent.GetTransform().SetRotation(turn, Transform::kSpaceParent);
    parent.GetTransform().SetTranslation({3.0f, 0.0f, -1.0f}, Transform::kSpaceParent);
    Quaternion::SetFromAxisAngle(turn, {0.0f, 0.0f, 1.0f}, 1.1f);
    object.GetTransform().SetRotation(turn, Transform::kSpaceParent);
    object.GetTransform().SetShear({0.2f, 0.0f, 0.1f});
    parent.UpdateTransformHierarchy(true);
    sensors->SetSensorShapeType(index, SensorRecord::kShapeBox);
    sensors->SetSensorBox(index, {{-1.0f, 0.0f, 0.5f}, {2.0f, 1.0f, 1.5f}});
    Box box = {};
    ASSERT_TRUE(sensors->GetBoundingBox(box));
    // These corners already contain the owner's scale, so the transform in the loop must not apply
    // it again. The translation is added separately from the transformed origin.
    sensors->GetSensorScaledBox(scaled, index);
    Vector3 origin = {0.0f, 0.0f, 0.0f};
    object.GetTransform().LocalToGlobal(origin, true, true, true, true);
    Box expected = {};
    for (u32 corner = 0; corner < 8; ++corner) {
        Vector3 p = {(corner & 1) ? scaled.max.x : scaled.min.x, (corner & 2) ? scaled.max.y : scaled.min.y,
                     (corner & 4) ? scaled.max.z : scaled.min.z};
        object.GetTransform().LocalToGlobal(p, false, true, false, true);
        p = p + origin;
        // The first corner seeds the box. Growing from the zero-initialized one would draw the
        // world origin into the bounds.
        if (corner == 0) {
            expected = {p, p};
        }
        expected.AddPoint(p);
    }
    EXPECT_TRUE(Vector3Near(box.min, expected.min, 1e-5f));
    EXPECT_TRUE(Vector3Near(box.max, expected.max, 1e-5f));
    // The parent is local and is destroyed at the end of this test, while the child belongs to the
    // fixture and lives longer, so the link is cut while both still exist.
    parent.GetGroupAttributes()->RemoveChild(&object, false);
}

TEST_F(ObjectSensor, SavedRecords) {
    const i32 index = Add();
    sensors->SetSensorID(index, 0x11);
    sensors->SetSensorKind(index, 0x22);
    sensors->SetSensorShapeType(index, SensorRecord::kShapeBox);
    sensors->SetSensorBox(index, {{1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}});
    // The sphere's center and the box's first corner share one field, so both calls use (1, 2, 3).
    // This way the second call adds the radius without disturbing the box.
    sensors->SetSensorSphere(index, {{1.0f, 2.0f, 3.0f}, 0.5f});
    sensors->SetSensorCategory(index, 0x8001);
    sensors->SetSensorMask(index, 0x00F0);
    sensors->SetSensorActive(index, false);
    File out;
    ASSERT_TRUE(OpenMemoryFile(out, ""));
    ASSERT_TRUE(sensors->Save(out));
    const std::string saved = MemoryFileBytes(out);
    // Chunk size, count, then the 36-byte record with a zero flags byte.
    EXPECT_EQ(UpperHex(saved),
              "28000000" "01000000" "00112202"
              "0000803F" "00000040" "00004040" "00008040" "0000A040" "0000C040" "0000003F"
              "0180" "F000");

    // Loaded back after a sensor already there: appended, and active.
    Object other;
    other.CreateAttributes(Object::kAttributeSensor, false);
    ObjectSensorAttributes* loaded = Of(other);
    i32 first = -1;
    ASSERT_TRUE(loaded->AddSensor(first));
    File in;
    ASSERT_TRUE(OpenMemoryFile(in, saved));
    ASSERT_TRUE(loaded->Load(in, 50));
    ASSERT_EQ(loaded->GetSensorCount(), 2u);
    const SensorRecord* r = loaded->GetSensorAt(1);
    EXPECT_EQ(r->flags, SensorRecord::kFlagActive) << "saved inactive, loaded active";
    EXPECT_EQ(r->id, 0x11);
    EXPECT_EQ(r->kind, 0x22);
    EXPECT_EQ(r->category, 0x8001);
    EXPECT_EQ(r->mask, 0x00F0);
    EXPECT_TRUE(Vector3Near(r->second, {4.0f, 5.0f, 6.0f}, 0.0f));
    EXPECT_EQ(r->radius, 0.5f);
}

TEST_F(ObjectSensor, LoadByVersion) {
    // The versions stand on both sides of each format change: 49 and 50 for category and mask, 15
    // and 16 for the strings, and 11 to 13 around the one version with two strings. Below 50 both
    // category and mask fall back to 1.
    const struct {
        u32 version;
        u16 category;
        u16 mask;
    } cases[] = {{50, 0x0300, 0x0400}, {49, 1, 1}, {16, 1, 1}, {15, 1, 1}, {13, 1, 1}, {12, 1, 1}, {11, 1, 1}};
    for (const auto& c : cases) {
        // Loading appends, so without this the second round would find four sensors.
        sensors->RemoveAllSensors();
        std::string body = Count(2);
        body += SensorBytes(0x00, 1, 2, 1, {1, 2, 3}, {4, 5, 6}, 7.0f, c.version, 0x0300, 0x0400);
        // The second record is the one checked closely: if the strings of the first were skipped
        // wrongly, its id and position would be read from the wrong bytes.
        body += SensorBytes(0xFF, 9, 2, 2, {-1, -2, -3}, {1, 2, 3}, 1.0f, c.version, 0x0300, 0x0400);
        File file;
        ASSERT_TRUE(OpenMemoryFile(file, ChunkBytes(body) + "tail"));
        ASSERT_TRUE(sensors->Load(file, c.version)) << c.version;
        // The position is just past the 4 size bytes and the body, so "tail" has not been touched.
        EXPECT_EQ(file.GetPosition(), 4 + body.size()) << c.version;
        ASSERT_EQ(sensors->GetSensorCount(), 2u) << c.version;
        const SensorRecord* second = sensors->GetSensorAt(1);
        EXPECT_EQ(second->id, 9) << c.version;
        EXPECT_TRUE(Vector3Near(second->first, {-1, -2, -3}, 0.0f)) << c.version;
        EXPECT_EQ(second->category, c.category) << c.version;
        EXPECT_EQ(second->mask, c.mask) << c.version;
        // The first record was saved with a zero flags byte and is active all the same, as the
        // stored byte does not decide the state.
        EXPECT_EQ(sensors->GetSensorAt(0)->flags, SensorRecord::kFlagActive);
        EXPECT_TRUE(sensors->HasActiveSensor());
    }
}

TEST_F(ObjectSensor, BadChunks) {
    LogRecorder log;
    // A count far beyond the bytes: capped, one record read.
    EXPECT_TRUE(LoadBytes(ChunkBytes(Count(0x40000000) + SensorBytes(0, 3, 2, 1, {}, {}, 1.0f, 50)), 50));
    EXPECT_EQ(sensors->GetSensorCount(), 1u);
    // An old string longer than the chunk.
    std::string bad = Count(1) + SensorBytes(0, 3, 2, 1, {}, {}, 1.0f, 16);
    AppendU32LE(bad, 1000);
    bad += "abcd";
    EXPECT_FALSE(LoadBytes(ChunkBytes(bad), 15));
    // The one sensor is from the first load; the record in front of the bad string has not been
    // added.
    EXPECT_EQ(sensors->GetSensorCount(), 1u);
    // Chunks past the end, or too short for a count.
    EXPECT_FALSE(LoadBytes(LiteralBytes("\x50\x00\x00\x00\x01\x00\x00\x00"), 50));
    EXPECT_FALSE(LoadBytes(ChunkBytes("\x01"), 50));
    EXPECT_FALSE(LoadBytes("", 50));
    EXPECT_EQ(sensors->GetSensorCount(), 1u);
    // Four of the loads above fail. The lower bound leaves room for a message about the capped
    // count as well.
    EXPECT_GE(log.CountPrefix("Malformed sensor chunk"), 4);
}

TEST_F(ObjectSensor, Copies) {
    const i32 a = Add();
    sensors->SetSensorSphere(a, {{1.0f, 0.0f, 0.0f}, 2.5f});
    const i32 b = Add();
    sensors->SetSensorShapeType(b, SensorRecord::kShapeBox);
    sensors->SetSensorBox(b, {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}});
    sensors->SetSensorActive(b, false);

    Object target;
    target.CreateAttributes(Object::kAttributeSensor, false);
    ObjectSensorAttributes* copies = Of(target);
    Matrix44 placement;
    Quaternion quarter;
    Quaternion::SetFromAxisAngle(quarter, {0.0f, 0.0f, 1.0f}, kPi / 2.0f);
    Matrix44::SetTranslationRotation(placement, {5.0f, 0.0f, 0.0f}, quarter);
    i32 index = -1;
    ASSERT_TRUE(copies->AddSensorCopy(index, object, 0, &placement));
    EXPECT_EQ(index, 0);
    Vector3 moved;
    // The placement carries (1, 0, 0) to (5, -1, 0), the expected center of the copied sphere.
    Matrix44::TransformPoint(moved, placement, {1.0f, 0.0f, 0.0f});
    EXPECT_TRUE(Vector3Near(copies->GetSensorAt(0)->first, moved, 1e-6f));
    EXPECT_EQ(copies->GetSensorAt(0)->radius, 2.5f) << "a sphere keeps its radius";
    ASSERT_TRUE(copies->AddSensorCopy(index, object, 1, &placement));
    // The two stored corners would go to (5, 0, 0) and (6, -1, 1), which puts Y in the wrong
    // order. The copy has to sort them again per axis, giving (5, -1, 0) and (6, 0, 1).
    EXPECT_TRUE(Vector3Near(copies->GetSensorAt(1)->first, {5.0f, -1.0f, 0.0f}, 1e-6f));
    EXPECT_TRUE(Vector3Near(copies->GetSensorAt(1)->second, {6.0f, 0.0f, 1.0f}, 1e-6f));
    EXPECT_EQ(copies->GetSensorAt(1)->flags, 0) << "every field copied";
    // Without a placement the box arrives unchanged, in the source's own local coordinates.
    ASSERT_TRUE(copies->AddSensorCopy(index, object, 1, nullptr));
    EXPECT_TRUE(Vector3Near(copies->GetSensorAt(2)->second, {1.0f, 1.0f, 1.0f}, 0.0f));

    // Refused: an index past the source's count, a source without sensors.
    Object bare;
    EXPECT_FALSE(copies->AddSensorCopy(index, object, 2, nullptr));
    // A refused copy resets the index that the last successful call had set to 2, so a stale value
    // cannot be taken for a new sensor.
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(copies->AddSensorCopy(index, bare, 0, nullptr));
    EXPECT_EQ(copies->GetSensorCount(), 3u);

    // CopyFrom replaces; from an object without sensors it leaves none.
    EXPECT_TRUE(copies->CopyFrom(object));
    ASSERT_EQ(copies->GetSensorCount(), 2u);
    // The second sensor stays inactive, as CopyFrom takes over the flags, whereas loading a chunk
    // makes its sensors active.
    EXPECT_EQ(copies->GetSensorAt(1)->flags, 0);
    // A source without sensor attributes counts as success and empties the list. Render map
    // attributes behave differently and keep their values in this case.
    EXPECT_TRUE(copies->CopyFrom(bare));
    EXPECT_EQ(copies->GetSensorCount(), 0u);
}

}  // namespace
