/*
 * Drives the sensor script functions through a test host and checks them from two sides: what
 * other script calls read back, and what the object's sensor attribute stores. A test makes a Host
 * and its objects, opens a Host::Scope, and only then makes handles and calls. The attribute comes
 * with the first sensor and goes with the last, so pointers into it are fetched after sensors have
 * been added. The last test puts two objects in a real Scene and closes its scopes before it
 * updates the scene.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "support/AIProbeModel.h"
#include "support/ScriptCallValues.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

// Null when the object has no sensor attribute, which the tests use to see that it was destroyed.
// The cast is unchecked and relies on the kind constant matching the class.
ObjectSensorAttributes* SensorsOf(const Object* object) {
    return static_cast<ObjectSensorAttributes*>(object->GetAttributes(Object::kAttributeSensor));
}

// The count is asserted before the three results are read. A failed assertion leaves only this
// helper, so the calling test goes on. The tolerance covers float rounding in the space
// conversions.
void ExpectPoint(const Host::CallResult& r, float x, float y, float z) {
    ASSERT_EQ(r.count, 3);
    EXPECT_NEAR(Num(r, 0), x, 1e-4f);
    EXPECT_NEAR(Num(r, 1), y, 1e-4f);
    EXPECT_NEAR(Num(r, 2), z, 1e-4f);
}

}  // namespace

TEST(ScriptAPISensor, AddAndRemoveManageTheAttribute) {
    Host host;
    Object* object = host.AddObject(5);
    Host::Scope scope(host);
    const Value h = host.H(kObject, object);
    // Counting works on an object that has no sensor attribute yet and gives 0, not nil.
    EXPECT_EQ(Num(host.Call(Slot::sensor_getCount, {h})), 0.0f);
    EXPECT_TRUE(Bool(host.Call(Slot::sensor_add, {h, Host::N(2)})));
    ASSERT_NE(SensorsOf(object), nullptr);
    EXPECT_EQ(Num(host.Call(Slot::sensor_getCount, {h})), 1.0f);
    EXPECT_EQ(Num(host.Call(Slot::sensor_getShapeTypeAt, {h, Host::N(0)})), 2.0f);
    EXPECT_EQ(Num(host.Call(Slot::sensor_getShapeTypeAt, {h, Host::N(-1)})), 2.0f) << "-1 addresses sensor 0";
    EXPECT_TRUE(SensorsOf(object)->HasActiveSensor());

    // An index past the count removes nothing; the attribute stays.
    host.Call(Slot::sensor_removeAt, {h, Host::N(3)});
    EXPECT_EQ(Num(host.Call(Slot::sensor_getCount, {h})), 1.0f);

    // Removing the last sensor takes the whole attribute with it: the pointer becomes null and the
    // kind bit is cleared, yet the count can still be asked for.
    host.Call(Slot::sensor_removeAt, {h, Host::N(0)});
    EXPECT_EQ(SensorsOf(object), nullptr);
    EXPECT_EQ(object->GetAttributeKinds() & Object::kAttributeSensor, 0u);
    EXPECT_EQ(Num(host.Call(Slot::sensor_getCount, {h})), 0.0f);

    EXPECT_TRUE(Bool(host.Call(Slot::sensor_add, {h, Host::N(1)})));
    // The shape type is kept in 8 bits: 257 is 256 + 1, so it reads back as 1.
    EXPECT_TRUE(Bool(host.Call(Slot::sensor_add, {h, Host::N(257)})));
    EXPECT_EQ(Num(host.Call(Slot::sensor_getShapeTypeAt, {h, Host::N(1)})), 1.0f) << "low 8 bits";
    host.Call(Slot::sensor_removeAll, {h});
    EXPECT_EQ(SensorsOf(object), nullptr);
    // Now there is no attribute left to clear, and the call must cope with that.
    host.Call(Slot::sensor_removeAll, {h});

    // Handles of other kinds are invalid.
    EXPECT_FALSE(Bool(host.Call(Slot::sensor_add, {host.AnyOfKind(AIModelManager::kHandleUser), Host::N(1)})));
}

TEST(ScriptAPISensor, NewSensorsReadTheirDefaults) {
    Host host;
    Object* object = host.AddObject(5);
    Host::Scope scope(host);
    const Value h = host.H(kObject, object);
    host.Call(Slot::sensor_add, {h, Host::N(1)});
    host.Call(Slot::sensor_add, {h, Host::N(2)});
    // The sphere's centre is the box's first corner.
    ExpectPoint(host.Call(Slot::sensor_getBoxSizeAt, {h, Host::N(0)}), 0, 0, 0);
    ExpectPoint(host.Call(Slot::sensor_getBoxCenterAt, {h, Host::N(0), Host::N(2)}), 0, 0, 0);
    // Sensor 1 was added with shape type 2, sensor 0 with type 1.
    EXPECT_EQ(Num(host.Call(Slot::sensor_getSphereRadiusAt, {h, Host::N(1)})), 1.0f);
    EXPECT_EQ(Num(host.Call(Slot::sensor_getIDAt, {h, Host::N(1)})), 0.0f);
    EXPECT_TRUE(Bool(host.Call(Slot::sensor_isActiveAt, {h, Host::N(1)})));
    // A new sensor has category bit 0 set and mask bit 1 clear. BitsAndActivity starts from the
    // same state, with 0x0001 in both words.
    EXPECT_TRUE(Bool(host.Call(Slot::sensor_getCategoryBitAt, {h, Host::N(1), Host::N(0)})));
    EXPECT_FALSE(Bool(host.Call(Slot::sensor_getMaskBitAt, {h, Host::N(1), Host::N(1)})));
    // The ID is cut to 8 bits as well: 300 - 256 = 44.
    host.Call(Slot::sensor_setIDAt, {h, Host::N(1), Host::N(300)});
    EXPECT_EQ(Num(host.Call(Slot::sensor_getIDAt, {h, Host::N(1)})), 44.0f);

    // Invalid index: nils, false.
    const auto ids = host.Call(Slot::sensor_getIDAt, {h, Host::N(2)});
    EXPECT_EQ(ids.count, 1);
    EXPECT_EQ(ids.results[0].type, Value::kTypeNil);
    const auto box = host.Call(Slot::sensor_getBoxCenterAt, {h, Host::N(2), Host::N(0)});
    // A failed read keeps its number of results, so a script that unpacks three values gets three
    // nils instead of a shorter list.
    ASSERT_EQ(box.count, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(box.results[i].type, Value::kTypeNil);
    }
    EXPECT_FALSE(Bool(host.Call(Slot::sensor_isActiveAt, {h, Host::N(2)})));
}

// setBoxCenterAt then getBoxCenterAt in the same space gives the point back
// and keeps the size, under a moved, turned and scaled parent.
TEST(ScriptAPISensor, BoxCentreRoundTripsInEverySpace) {
    Host host;
    Object* parent = host.AddObject(4);
    Object* object = host.AddObject(5);
    parent->GetTransform().SetTranslation({3.0f, -2.0f, 1.0f}, Transform::kSpaceParent);
    Quaternion turn;
    // The parent's turn and offset make global and parent space differ; the object's own offset
    // and scale below make parent and local space differ. A mix-up of two spaces therefore shows
    // in the numbers.
    Quaternion::SetFromAxisAngle(turn, {0.0f, 1.0f, 0.0f}, 0.7f);
    parent->GetTransform().SetRotation(turn, Transform::kSpaceParent);
    Host::Scope scope(host);
    const Value h = host.H(kObject, object);
    host.Call(Slot::object_setParent, {h, host.H(kObject, parent), Host::B(false)});
    ASSERT_EQ(object->GetParent(), parent);
    object->GetTransform().SetTranslation({1.0f, 2.0f, 0.5f}, Transform::kSpaceParent);
    object->GetTransform().SetScale({2.0f, 2.0f, 2.0f});
    host.Call(Slot::sensor_add, {h, Host::N(2)});
    // The sign of a size is dropped: -2 reads back as 2.
    host.Call(Slot::sensor_setBoxSizeAt, {h, Host::N(0), Host::N(1), Host::N(-2), Host::N(3)});
    ExpectPoint(host.Call(Slot::sensor_getBoxSizeAt, {h, Host::N(0)}), 1, 2, 3);
    // 0 is global, 1 parent and 2 local space. 7 is none of these, and the setter and getter must
    // still treat it alike.
    for (float space : {0.0f, 1.0f, 2.0f, 7.0f}) {
        SCOPED_TRACE(space);
        host.Call(Slot::sensor_setBoxCenterAt, {h, Host::N(0), Host::N(4), Host::N(-1), Host::N(6), Host::N(space)});
        ExpectPoint(host.Call(Slot::sensor_getBoxCenterAt, {h, Host::N(0), Host::N(space)}), 4, -1, 6);
        ExpectPoint(host.Call(Slot::sensor_getBoxSizeAt, {h, Host::N(0)}), 1, 2, 3);
    }
    // In local space the stored centre is the point; in parent space it is
    // divided by the scale.
    host.Call(Slot::sensor_setSphereCenterAt, {h, Host::N(0), Host::N(5), Host::N(2), Host::N(0.5f), Host::N(1)});
    ExpectPoint(host.Call(Slot::sensor_getSphereCenterAt, {h, Host::N(0), Host::N(2)}), 2, 0, 0);

    // Non-finite coordinates, radii and sizes change nothing and warn.
    const SensorRecord before = *SensorsOf(object)->GetSensorAt(0);
    const auto refused =
        host.Call(Slot::sensor_setBoxCenterAt, {h, Host::N(0), Host::N(kNaN), Host::N(0), Host::N(0), Host::N(2)});
    ASSERT_EQ(refused.log.size(), 1u);
    // Arguments are counted from one with the handle included, so the NaN x after handle and index
    // is number 3.
    EXPECT_NE(refused.log[0].find("sensor.setBoxCenterAt : invalid argument 3"), std::string::npos) << refused.log[0];
    host.Call(Slot::sensor_setSphereRadiusAt, {h, Host::N(0), Host::N(kNaN)});
    // One infinite component is enough to refuse the call; second.y, compared below, is where an
    // infinite height would show.
    host.Call(Slot::sensor_setBoxSizeAt, {h, Host::N(0), Host::N(1), Host::N(INFINITY), Host::N(1)});
    const SensorRecord& after = *SensorsOf(object)->GetSensorAt(0);
    EXPECT_EQ(after.first.x, before.first.x);
    EXPECT_EQ(after.second.y, before.second.y);
    EXPECT_EQ(after.radius, before.radius);
    // Unlike a box size, a radius keeps its sign.
    host.Call(Slot::sensor_setSphereRadiusAt, {h, Host::N(0), Host::N(-3)});
    EXPECT_EQ(Num(host.Call(Slot::sensor_getSphereRadiusAt, {h, Host::N(0)})), -3.0f) << "unclamped";
}

TEST(ScriptAPISensor, BitsAndActivity) {
    Host host;
    Object* object = host.AddObject(5);
    Host::Scope scope(host);
    const Value h = host.H(kObject, object);
    for (int i = 0; i < 3; ++i) {
        host.Call(Slot::sensor_add, {h, Host::N(1)});
    }
    // Refers into the attribute's own storage, so the loop below sees the setters' effect
    // directly. No sensor is added or removed once it is taken.
    const SensorRecord& record = *SensorsOf(object)->GetSensorAt(1);
    // category and mask are the whole words expected after the set call; reads is what the getter
    // then answers for the same bit.
    struct Case {
        Slot set;
        Slot get;
        float bit;
        bool on;
        u16 category;
        u16 mask;
        bool reads;
    };
    // The rows build on one another, so their order matters. From 0x0001, setting category bit 3
    // gives 0x0009; bits 16 and 40 lie outside the 16-bit word and change nothing; clearing bit 0
    // leaves 0x0008. For the mask, bit 15 gives 0x8001, and clearing bit -1 acts on bit 0 and
    // leaves 0x8000.
    const Case cases[] = {
        {Slot::sensor_setCategoryBitAt, Slot::sensor_getCategoryBitAt, 3, true, 0x0009, 0x0001, true},
        {Slot::sensor_setCategoryBitAt, Slot::sensor_getCategoryBitAt, 16, true, 0x0009, 0x0001, false},
        {Slot::sensor_setCategoryBitAt, Slot::sensor_getCategoryBitAt, 40, true, 0x0009, 0x0001, false},
        {Slot::sensor_setCategoryBitAt, Slot::sensor_getCategoryBitAt, 0, false, 0x0008, 0x0001, false},
        {Slot::sensor_setMaskBitAt, Slot::sensor_getMaskBitAt, 15, true, 0x0008, 0x8001, true},
        {Slot::sensor_setMaskBitAt, Slot::sensor_getMaskBitAt, 16, true, 0x0008, 0x8001, false},
        {Slot::sensor_setMaskBitAt, Slot::sensor_getMaskBitAt, -1, false, 0x0008, 0x8000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bit);
        host.Call(c.set, {h, Host::N(1), Host::N(c.bit), Host::B(c.on)});
        EXPECT_EQ(record.category, c.category);
        EXPECT_EQ(record.mask, c.mask);
        EXPECT_EQ(Bool(host.Call(c.get, {h, Host::N(1), Host::N(c.bit)})), c.reads);
    }

    ObjectSensorAttributes* sensors = SensorsOf(object);
    host.Call(Slot::sensor_setAllActive, {h, Host::B(false)});
    EXPECT_FALSE(sensors->HasActiveSensor());
    host.Call(Slot::sensor_setActiveAt, {h, Host::N(2), Host::B(true)});
    EXPECT_TRUE(sensors->HasActiveSensor());
    EXPECT_TRUE(Bool(host.Call(Slot::sensor_isActiveAt, {h, Host::N(2)})));
    // Sensors 0 and 1 are still off from setAllActive, so switching off sensor 2 must turn the
    // answer for the whole attribute to false.
    host.Call(Slot::sensor_setActiveAt, {h, Host::N(2), Host::B(false)});
    EXPECT_FALSE(sensors->HasActiveSensor()) << "the only active one of several";
    host.Call(Slot::sensor_setActiveAt, {h, Host::N(2), Host::B(true)});
    EXPECT_TRUE(sensors->HasActiveSensor());
}

// Two new sensors on objects of one scene meet until one clears its only
// mask bit.
TEST(ScriptAPISensor, NewSensorsDetectEachOtherUntilAMaskBitIsCleared) {
    Host host;
    ObjectFactory factory;
    Scene* scene = MEM_NEW(kMemoryTagObjects, Scene);
    Object* a = factory.CreateObject(0, 0);
    Object* b = factory.CreateObject(0, 0);
    ASSERT_TRUE(scene->AddObject(a));
    ASSERT_TRUE(scene->AddObject(b));
    ai_probe::Reset();
    ASSERT_NE(host.Attach(a, ai_probe::kName), nullptr) << "contacts need a listener";
    // Half a unit apart, which is less than the default radius of 1, so the new shapes overlap
    // without any further setup.
    b->GetTransform().SetTranslation({0.5f, 0.0f, 0.0f}, Transform::kSpaceGlobal);
    scene->UpdateObjectTransforms();
    {
        Host::Scope scope(host);
        EXPECT_TRUE(Bool(host.Call(Slot::sensor_add, {host.H(kObject, a), Host::N(1)})));
        EXPECT_TRUE(Bool(host.Call(Slot::sensor_add, {host.H(kObject, b), Host::N(2)})));
    }
    // The pair counts as one contact, not as one for each side.
    scene->Update(0.1f, -1);
    EXPECT_EQ(scene->GetSensorContacts().GetCount(), 1u);
    {
        Host::Scope scope(host);
        // This leaves b with mask 0 and, after the next call, category 0x0021. The mask of a still
        // matches bit 0 of b's category, so the contact ends although only one direction fails:
        // both sides have to accept each other.
        host.Call(Slot::sensor_setMaskBitAt, {host.H(kObject, b), Host::N(0), Host::N(0), Host::B(false)});
        host.Call(Slot::sensor_setCategoryBitAt, {host.H(kObject, b), Host::N(0), Host::N(5), Host::B(true)});
    }
    scene->Update(0.1f, -1);
    // The count is read after two updates, so the test does not fix which of them drops the
    // contact.
    scene->Update(0.1f, -1);
    EXPECT_EQ(scene->GetSensorContacts().GetCount(), 0u);
    // The test keeps its own references to a and b until the scene has let go of them.
    scene->Release();
    a->Release();
    b->Release();
}
