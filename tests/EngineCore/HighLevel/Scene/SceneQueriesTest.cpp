/*
 * Tests a scene's read-only questions: which sensor a ray meets first, which objects lie on a
 * segment, and which resources the scene refers to. The fixture places objects with a sphere
 * sensor and brings their transforms and bounds up to date, and the tests cast rays parallel to
 * the z axis, so expected distances can be worked out by hand. The resource test fills the scene
 * with named stubs and compares the collected list with an exact sequence.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"
#include "EngineCore/LowLevel/Graphics/GFXPixelMap.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "SceneRecorders.h"

namespace {

class Queries : public ::testing::Test {
protected:
    void SetUp() override { scene = MEM_NEW(kMemoryTagObjects, Scene); }
    void TearDown() override {
        // The scene is released first, while the fixture's own references still keep the objects
        // alive.
        scene->Release();
        for (Object* o : made) {
            o->Release();
        }
    }
    // A sensor object in the scene at position, with one default sphere
    // sensor (radius 1, id 0, kind 2).
    Object* SensorAt(const Vector3& position, u32 id = 0) {
        Object* o = factory.CreateObject(Object::kAttributeSensor, id);
        made.push_back(o);
        o->GetTransform().SetTranslation(position, Transform::kSpaceGlobal);
        i32 index = -1;
        Sensors(o)->AddSensor(index);
        // A nonzero id must survive the insertion, because the tie test depends on id order;
        // objects without one take the ordinary path.
        EXPECT_TRUE(id != 0 ? scene->AddObjectKeepingID(o) : scene->AddObject(o));
        Settle(o);
        return o;
    }
    static ObjectSensorAttributes* Sensors(Object* o) {
        return static_cast<ObjectSensorAttributes*>(o->GetAttributes(Object::kAttributeSensor));
    }
    static void Settle(Object* o) {
        // The transform comes first, since bounds computed from the old one would leave the object
        // where it was.
        o->UpdateTransformHierarchy(true);
        o->UpdateBoundingBox();
    }
    // Runs 100 units from z -50 to z 50. A radius 1 sphere at the origin is entered at z -1, 49
    // units from the start.
    static Segment Along(float x, float y) { return Segment{{x, y, -50.0f}, {x, y, 50.0f}}; }

    scene_recorders::ScopedSceneRecorders recorders;
    ObjectFactory factory;
    Scene* scene = nullptr;
    std::vector<Object*> made;
};

TEST_F(Queries, AMissGivesTheEmptyResult) {
    SensorAt({0, 0, 0});
    Scene::SensorHit hit;
    // A leftover value, to show that a miss overwrites the result instead of leaving it alone.
    hit.sensorID = 9;
    EXPECT_FALSE(scene->CastRaySensors(Along(5, 0), hit));
    EXPECT_EQ(hit.object, nullptr);
    // The largest finite float, so a comparison for the nearest hit can start from it.
    EXPECT_EQ(hit.distanceSquared, 3.4028235e38f);
    EXPECT_EQ(hit.sensorID, 0);
}

// The twins share a position but are added with id 5 before id 3, so insertion order and id order
// disagree and the result shows which one decides.
TEST_F(Queries, TheNearestHitWinsAndTiesKeepTheFirst) {
    Object* far = SensorAt({0, 0, 10}, 1);
    Object* twinA = SensorAt({0, 0, -10}, 5);
    Object* twinB = SensorAt({0, 0, -10}, 3);
    (void)far;
    Scene::SensorHit hit;
    ASSERT_TRUE(scene->CastRaySensors(Along(0, 0), hit));
    EXPECT_EQ(hit.object, twinB) << "equal distance: the first of the set (id order)";
    // The sphere at z -10 is entered at z -11, which is 39 from the start at -50. The far one is
    // entered at z 9, a distance of 59.
    EXPECT_FLOAT_EQ(hit.distanceSquared, 39.0f * 39.0f);
    (void)twinA;
}

// Each case takes a sensor that the ray would hit and changes one property, so a miss can be put
// down to that property.
TEST_F(Queries, SensorsThatCannotBeHit) {
    struct Case {
        const char* name;
        std::function<void(Object*)> spoil;
    };
    const Case cases[] = {
        {"kind 1", [](Object* o) { Sensors(o)->SetSensorKind(0, 1); }},
        {"inactive sensor", [](Object* o) { Sensors(o)->SetSensorActive(0, false); }},
        {"inactive object", [](Object* o) { o->SetUpdateFlag(Object::kUpdateActive, false); }},
    };
    for (const Case& c : cases) {
        Object* o = SensorAt({0, 0, 0});
        c.spoil(o);
        Scene::SensorHit hit;
        EXPECT_FALSE(scene->CastRaySensors(Along(0, 0), hit)) << c.name;
        // Takes the object out again, so that the next case has a single object under the ray.
        scene->RemoveObject(o, false);
    }
}

TEST_F(Queries, ABoxSensorOnATurnedObjectIsHit) {
    Object* o = SensorAt({10, 0, 0});
    Sensors(o)->SetSensorShapeType(0, SensorRecord::kShapeBox);
    // The box is off centre in the object's space, so its world position depends on the rotation
    // as well as the translation.
    Sensors(o)->SetSensorBox(0, Box{{2, -0.5f, -0.5f}, {4, 0.5f, 0.5f}});
    Settle(o);
    Scene::SensorHit hit;
    EXPECT_FALSE(scene->CastRaySensors(Along(10, 0), hit)) << "unturned, the box lies at x 12-14";

    Quaternion quarter;
    Quaternion::SetFromAxisAngle(quarter, {0, 1, 0}, 1.5707964f);
    o->GetTransform().SetRotation(quarter, Transform::kSpaceGlobal);
    Settle(o);
    ASSERT_TRUE(scene->CastRaySensors(Along(10, 0), hit));
    EXPECT_EQ(hit.object, o);
    // The quarter turn swings the box from the x axis onto the z axis, to z -4..-2 or 2..4
    // depending on the direction of rotation. The ray enters at 46 or 52 from its start, and
    // either is accepted.
    EXPECT_TRUE(std::fabs(hit.distanceSquared - 46.0f * 46.0f) < 1.0f ||
                std::fabs(hit.distanceSquared - 52.0f * 52.0f) < 1.0f)
        << hit.distanceSquared;
}

// Two sensors on one object lie along the same ray: id 3 at z -5 is nearer, id 7 at z 5 is behind
// it.
TEST_F(Queries, RangeAndIdFilters) {
    Object* o = SensorAt({0, 0, 0});
    i32 index = -1;
    Sensors(o)->AddSensor(index);
    Sensors(o)->SetSensorSphere(0, Sphere{{0, 0, -5}, 1});
    Sensors(o)->SetSensorID(0, 3);
    Sensors(o)->SetSensorSphere(1, Sphere{{0, 0, 5}, 1});
    Sensors(o)->SetSensorID(1, 7);
    Settle(o);
    struct Case {
        const char* name;
        std::function<bool(Scene::SensorHit&)> cast;
        bool hits;
        u8 id;
    };
    const Segment s = Along(0, 0);
    // A filter must skip the nearer sensor, not merely reject it as the answer: 4-10 still finds 7
    // behind 3. The range 0-3 finds 3, so the upper bound is inclusive, and a miss reports id 0.
    const Case cases[] = {
        {"any", [&](Scene::SensorHit& h) { return scene->CastRaySensors(s, h); }, true, 3},
        {"with 7", [&](Scene::SensorHit& h) { return scene->CastRaySensorsWithID(s, 7, h); }, true, 7},
        {"with 4", [&](Scene::SensorHit& h) { return scene->CastRaySensorsWithID(s, 4, h); }, false, 0},
        {"4-10", [&](Scene::SensorHit& h) { return scene->CastRaySensorsInRange(s, 4, 10, h); }, true, 7},
        {"0-3", [&](Scene::SensorHit& h) { return scene->CastRaySensorsInRange(s, 0, 3, h); }, true, 3},
        {"8-255", [&](Scene::SensorHit& h) { return scene->CastRaySensorsInRange(s, 8, 255, h); }, false, 0},
    };
    for (const Case& c : cases) {
        Scene::SensorHit hit;
        EXPECT_EQ(c.cast(hit), c.hits) << c.name;
        EXPECT_EQ(hit.sensorID, c.id) << c.name;
    }
}

TEST_F(Queries, StaleBoundsAreUpdatedFirst) {
    Object* o = SensorAt({0, 0, 0});
    // Moved without its bounds following: the sphere still sits at 0.
    o->GetTransform().SetTranslation({30, 0, 0}, Transform::kSpaceGlobal);
    o->UpdateTransformHierarchy(true);
    // Set by hand in place of a call to UpdateBoundingBox. The cast has to refresh the bounds
    // itself, and the cleared flag below shows that it did.
    o->SetUpdateFlag(Object::kUpdateBoundsDirty, true);
    Scene::SensorHit hit;
    EXPECT_TRUE(scene->CastRaySensors(Along(30, 0), hit));
    EXPECT_EQ(o->GetUpdateFlags() & Object::kUpdateBoundsDirty, 0u);
}

TEST_F(Queries, ObjectsOnASegment) {
    Object* hitOne = SensorAt({0, 0, 0});
    // Stands 20 units off the ray, so collecting every object in the scene would fail the count.
    SensorAt({20, 0, 0});
    SceneObjectList found;
    EXPECT_TRUE(scene->CollectObjectsOnSegment(Object::kAttributeAll, Along(0, 0), found));
    ASSERT_EQ(found.GetCount(), 1u);
    EXPECT_EQ(found[0], hitOne);
    // The answer concerns this call's segment, even though the list was already used by the call
    // before.
    EXPECT_FALSE(scene->CollectObjectsOnSegment(Object::kAttributeAll, Along(50, 0), found));
}

class Named : public GFXTexture {
public:
    explicit Named(const char* name) { SetName(String(name)); }
};

class Pixels : public GFXPixelMap {
public:
    explicit Pixels(const char* name) { SetName(String(name)); }
    void Release() override { DropReference(); }
    bool Load() override { return false; }
    bool Reload() override { return false; }
    bool Save() override { return false; }
    i32 Lock() override { return 0; }
    void Unlock(bool) override {}
    void SetPixel(u16, u16, u32) override {}
    void SetPixels(const void*) override {}
};

// Turns each entry into its type and name, such as "24 pixels", and keeps the order, so one
// comparison covers content, order and duplicates.
std::vector<std::string> Describe(const ResourceReferenceList& list) {
    std::vector<std::string> out;
    for (u32 i = 0; i < list.GetCount(); ++i) {
        out.push_back(std::to_string(list[i].type) + " " + list[i].name.GetText());
    }
    return out;
}

TEST_F(Queries, ResourcesInTheirOrderOnce) {
    Named back("back");
    Named faces[6] = {Named("face0"), Named("face1"), Named("face2"), Named("face3"), Named("face4"), Named("face5")};
    Pixels pixels("pixels");
    scene->SetBackgroundTexture(&back);
    scene->SetBackgroundPixelMap(&pixels);
    for (u32 i = 0; i < 6; ++i) {
        scene->SetSkyBoxTexture(i, &faces[i]);
    }
    ASSERT_TRUE(scene->CreateTerrain());

    ResourceReferenceList list;
    EXPECT_TRUE(scene->CollectResources(Object::kAttributeAll, Resource::kAllTypes, list, false, false, false));
    // The sky box faces come in the order 3, 1, 5, 4, 0, 2, not by index, so the faces need
    // distinct names for this check.
    EXPECT_EQ(Describe(list), (std::vector<std::string>{"13 tune", "24 pixels", "1 back", "1 face3", "1 face1",
                                                        "1 face5", "1 face4", "1 face0", "1 face2", "1 ground"}));
    // The same list is passed again: everything is already in it, so nothing is added and the
    // answer is false.
    EXPECT_FALSE(scene->CollectResources(Object::kAttributeAll, Resource::kAllTypes, list, false, false, false));
    EXPECT_EQ(list.GetCount(), 10u) << "nothing twice";

    ResourceReferenceList some;
    scene->CollectResources(Object::kAttributeAll, 24, some, false, false, true);
    EXPECT_EQ(Describe(some), (std::vector<std::string>{"24 pixels"}));

    ResourceReferenceList flagged;
    // Of the eight type 1 entries in the full list, this leaves one that carries the flag.
    faces[4].SetFlag(Resource::kFlagSelected);
    scene->CollectResources(Object::kAttributeAll, 1, flagged, true, false, true);
    EXPECT_EQ(Describe(flagged), (std::vector<std::string>{"1 face4"})) << "flagged only, terrain skipped";
    // The textures and the pixel map are locals and end with this body, before TearDown releases
    // the scene, so the scene is reset while they still exist.
    scene->Reset();
}

}  // namespace
