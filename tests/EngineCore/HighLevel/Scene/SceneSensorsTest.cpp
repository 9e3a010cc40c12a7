/*
 * Exercises a scene's sensor step with real objects and checks the messages it posts, then checks
 * the shape tests and the contact table on their own. The fixture makes a Game current in the
 * kernel, borrows its AI queue, and gives objects sphere sensors and a controller on one shared
 * model. A test adds, changes or moves objects, runs Frame, and compares text decoded from the
 * queue's bytes. Contacts stay in the scene between frames, so how often Frame has run decides
 * whether Begin, Collision or End is due.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIMessageQueue.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIObjectTokens.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GameAILink.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneSectorManager.h"
#include "EngineCore/HighLevel/Scene/SceneSensors.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "SceneRecorders.h"
#include "support/AIMessageBytes.h"
#include "support/AIModelFixture.h"
#include "support/MemoryFile.h"
#include "support/SectorSectionWriter.h"

namespace {

using scene_recorders::ScopedSceneRecorders;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Keeps one reference of its own on the objects in made, so a test may remove an object or reset
// the scene and still use the pointer until TearDown.
class SceneSensorsFixture : public AIModelFixture {
protected:
    void SetUp() override {
        AIModelFixture::SetUp();
        AIGameLink::Set(&link);
        game = std::make_unique<Game>();
        Kernel::GetInstance()->SetCurrentGame(game.get());
        queue = game->GetAIMessageQueue();
        model = NewModel("Sensing");
        // Frame cuts the shared start off these names, which leaves "Begin", an empty string and
        // "End".
        for (const char* name : {"onSensorCollisionBegin", "onSensorCollision", "onSensorCollisionEnd"}) {
            model->AddHandler(String(name));
        }
        scene = MEM_NEW(kMemoryTagObjects, Scene);
    }
    void TearDown() override {
        // Users go before what they use: the scene, then the objects with their controllers, then
        // the model, and last the game that owns queue.
        queue->Clear();
        scene->Release();
        for (Object* o : made) {
            o->Release();
        }
        model->Release();
        Kernel::GetInstance()->SetCurrentGame(nullptr);
        game.reset();
        AIGameLink::Set(nullptr);
        AIModelFixture::TearDown();
    }

    // An object at a position with one sphere sensor (radius 1) per id,
    // listening through the model unless ai is false. The test keeps a
    // reference; id 0 takes a fresh id.
    Object* Add(const Vector3& at, std::vector<u8> sensorIds, bool ai = true, u32 id = 0) {
        // With id 0 AddObject numbers the objects itself, so the first two in an empty scene
        // become 1 and 2, the ids the expected events name.
        Object* o = factory.CreateObject(Object::kAttributeSensor, id);
        made.push_back(o);
        auto* sensors = Sensors(o);
        for (u8 sensorId : sensorIds) {
            // AddSensor writes the new sensor's index here. Index and sensor id are separate: the
            // first sensor is later addressed as 0 whatever its id.
            i32 index = -1;
            sensors->AddSensor(index);
            sensors->SetSensorID(static_cast<u32>(index), sensorId);
        }
        if (ai) {
            o->CreateAIController()->AddModel(model);
        }
        // EXPECT rather than ASSERT, because a gtest ASSERT can't be used in a function that
        // returns a value.
        EXPECT_TRUE(id != 0 ? scene->AddObjectKeepingID(o) : scene->AddObject(o));
        // Moved only after joining, since MoveTo refreshes transforms through the scene.
        MoveTo(o, at);
        return o;
    }
    // The cast holds only for objects made with kAttributeSensor, as Add makes them.
    static ObjectSensorAttributes* Sensors(Object* o) {
        return static_cast<ObjectSensorAttributes*>(o->GetAttributes(Object::kAttributeSensor));
    }
    void MoveTo(Object* o, const Vector3& at) {
        o->GetTransform().SetTranslation(at, Transform::kSpaceGlobal);
        scene->UpdateObjectTransforms();
    }
    static std::string Name(u32 id) { return id == 0 ? "nil" : std::to_string(id); }

    // One frame; its events as "<receiver> <Begin|Collision|End>(<own
    // sensor> <other object or nil> <other sensor>)", in posting order.
    std::vector<std::string> Frame() {
        // Without this, messages of the previous frame would be decoded a second time.
        queue->Clear();
        scene->Update(0.1f, -1);
        // Built after the update from the objects still in the scene, so a nonzero token that
        // matches none of them prints as "gone". Token 0 is handled before the lookup and prints
        // as "nil".
        std::map<u32, u32> idsByToken;
        for (u32 i = 0; i < scene->GetObjectCount(); ++i) {
            Object* o = scene->GetObjectAt(i);
            idsByToken[AIObjectTokens::Find(o)] = o->GetID();
        }
        std::vector<std::string> events;
        const Buffer& bytes = queue->GetMainQueue();
        u32 at = 0;
        // Messages lie back to back and differ in length, so the size Decode returns is what leads
        // to the next one.
        while (at < bytes.GetSize()) {
            const ai_messages::Decoded m = ai_messages::Decode(bytes.GetData() + at);
            at += m.size;
            EXPECT_EQ(m.kind, kAIMessageObjectEvent);
            EXPECT_EQ(m.model, "Sensing");
            // "onSensorCollisionEnd" gives "End" and "onSensorCollision" gives "", renamed below.
            // A name shorter than the prefix would make substr throw.
            std::string what = m.name.substr(std::string("onSensorCollision").size());
            if (what.empty()) {
                what = "Collision";
            }
            std::string other = "?";
            // An object argument reads "o:" and a token, so "o:12" gives 12. Calling rfind with
            // position 0 tests the start of the string only.
            if (m.arguments.size() == 3 && m.arguments[1].rfind("o:", 0) == 0) {
                const u32 token = static_cast<u32>(std::stoul(m.arguments[1].substr(2)));
                other = token == 0 ? "nil" : (idsByToken.count(token) ? Name(idsByToken[token]) : "gone");
            }
            // The receiver is id2. A message without exactly three arguments prints "?" in their
            // place, so it fails the comparison rather than reading past the vector.
            events.push_back(Name(m.id2) + " " + what + "(" + (m.arguments.size() == 3 ? m.arguments[0].substr(2) : "?") +
                             " " + other + " " + (m.arguments.size() == 3 ? m.arguments[2].substr(2) : "?") + ")");
        }
        return events;
    }

    // Registered by address in SetUp and taken out again in TearDown, before the member is
    // destroyed.
    GameAILink link;
    std::unique_ptr<Game> game;
    AIMessageQueue* queue = nullptr;
    AIModel* model = nullptr;
    ScopedSceneRecorders recorders;
    ObjectFactory factory;
    Scene* scene = nullptr;
    std::vector<Object*> made;
};

using Events = std::vector<std::string>;

TEST_F(SceneSensorsFixture, ContactBeginsContinuesAndEnds) {
    Object* a = Add({0.0f, 0.0f, 0.0f}, {3});
    Object* b = Add({1.5f, 0.0f, 0.0f}, {4});
    (void)a;
    // The higher id's side hears first.
    EXPECT_EQ(Frame(), (Events{"2 Begin(4 1 3)", "1 Begin(3 2 4)"})) << "a first frame gives only Begin";
    // From the second frame on the same contact is reported as Collision, with sides and order
    // unchanged.
    EXPECT_EQ(Frame(), (Events{"2 Collision(4 1 3)", "1 Collision(3 2 4)"}));
    EXPECT_EQ(Frame(), (Events{"2 Collision(4 1 3)", "1 Collision(3 2 4)"}));
    MoveTo(b, {10.0f, 0.0f, 0.0f});
    // At distance 10 the spheres (radii 1 + 1) are apart. End is posted in the first frame without
    // the contact, and after that the entry is gone, as the empty frame and the zero count show.
    EXPECT_EQ(Frame(), (Events{"2 End(4 1 3)", "1 End(3 2 4)"}));
    EXPECT_EQ(Frame(), Events{});
    EXPECT_EQ(scene->GetSensorContacts().GetCount(), 0u);
}

TEST_F(SceneSensorsFixture, DestroyedPartnerEndsWithNil) {
    Add({0.0f, 0.0f, 0.0f}, {3});
    Object* b = Add({1.5f, 0.0f, 0.0f}, {4});
    EXPECT_EQ(Frame().size(), 2u);
    // The object itself lives on through the test's reference; leaving the scene is enough for its
    // partner to be told nil.
    scene->RemoveObject(b, false);
    // Sensor id 4 is still reported although its object is gone, and only the object that stayed
    // is told.
    EXPECT_EQ(Frame(), (Events{"1 End(3 nil 4)"}));
    EXPECT_EQ(Frame(), Events{});
}

// Every row starts from a pair that would touch (1.5 apart, radii 1 + 1) and applies one change,
// so an empty result is due to that change alone.
TEST_F(SceneSensorsFixture, WhoTakesPartAndWhoHears) {
    struct Case {
        const char* name;
        std::function<void(Object* a, Object* b)> change;
        Events events;
    };
    // Index 0 is the one model that Add attached.
    const auto instanceOf = [](Object* o) { return o->GetAIController()->GetInstanceAt(0); };
    const Case cases[] = {
        {"both listen", [](Object*, Object*) {}, {"2 Begin(4 1 3)", "1 Begin(3 2 4)"}},
        {"category meets mask one way only",
         [](Object* a, Object*) { Sensors(a)->SetSensorMask(0, 0x2); },
         {}},
        {"category meets mask both ways",
         [](Object* a, Object* b) {
             // Both directions must share a bit: category 0x6 of a with mask 0x4 of b gives 0x4,
             // and category 0x8 of b with mask 0x8 of a gives 0x8.
             Sensors(a)->SetSensorCategory(0, 0x6);
             Sensors(a)->SetSensorMask(0, 0x8);
             Sensors(b)->SetSensorCategory(0, 0x8);
             Sensors(b)->SetSensorMask(0, 0x4);
         },
         {"2 Begin(4 1 3)", "1 Begin(3 2 4)"}},
        {"no AI controller on either",
         [](Object* a, Object* b) {
             a->DestroyAIController();
             b->DestroyAIController();
         },
         {}},
        {"one listener", [](Object* a, Object*) { a->DestroyAIController(); }, {"2 Begin(4 1 3)"}},
        {"disabled instance", [&](Object* a, Object*) { instanceOf(a)->SetEnabled(false); }, {"2 Begin(4 1 3)"}},
        {"inactive sensor", [](Object* a, Object*) { Sensors(a)->SetSensorActive(0, false); }, {}},
        {"sensor of another kind", [](Object* a, Object*) { Sensors(a)->SetSensorKind(0, 1); }, {}},
        {"sibling sectors",
         [&](Object* a, Object* b) {
             // A root split on x at 1: sector 1 above, sector 2 below.
             SectorSectionBytes section;
             SectorRecordBytes root;
             root.box = {{-10, -10, -10}, {10, 10, 10}};
             root.firstChild = 1;
             root.secondChild = 2;
             root.splitAxis = 1;
             root.splitCoordinate = 1;
             SectorRecordBytes above;
             above.parent = 0;
             above.box = {{1, -10, -10}, {10, 10, 10}};
             // The copy keeps parent 0, so both sectors are children of the root.
             SectorRecordBytes below = above;
             below.box = {{-10, -10, -10}, {1, 10, 10}};
             section.sectors = {root, above, below};
             File file;
             // A failing ASSERT leaves only this lambda; the loop goes on to Frame and reports the
             // row as well.
             ASSERT_TRUE(OpenMemoryFile(file, section.Write(42)));
             ASSERT_TRUE(scene->GetSectorManager()->Load(file, 42));
             // Assigned by hand, as Add placed the objects before these sectors were loaded. The
             // spheres still overlap (a reaches x = 1, b starts at 0.5), so the sectors alone keep
             // them apart.
             a->SetSector(2);
             b->SetSector(1);
         },
         {}},
        {"inactive object", [](Object* a, Object*) { a->SetStateFlag(Object::kStateSuspended, true); }, {}},
    };
    for (const Case& c : cases) {
        Object* a = Add({0.0f, 0.0f, 0.0f}, {3});
        Object* b = Add({1.5f, 0.0f, 0.0f}, {4});
        c.change(a, b);
        EXPECT_EQ(Frame(), c.events) << c.name;
        // Empties the scene and restarts its ids, so the next row's pair is 1 and 2 again with no
        // contact carried over.
        scene->Reset();
    }
}

TEST_F(SceneSensorsFixture, DisabledHandlerGetsNothing) {
    // A handler flagged 0x2 is not sent, as for application events.
    model->SetHandlerFlagsAt(static_cast<u32>(model->FindHandlerIndex(String("onSensorCollisionBegin"))), 0x2);
    Add({0.0f, 0.0f, 0.0f}, {3});
    Add({1.5f, 0.0f, 0.0f}, {4});
    EXPECT_EQ(Frame(), Events{});
    // The contact was recorded in the first frame although nobody was told, so the second frame
    // sends Collision and not a late Begin.
    EXPECT_EQ(Frame(), (Events{"2 Collision(4 1 3)", "1 Collision(3 2 4)"}));
}

TEST_F(SceneSensorsFixture, EachPairOfSensorIdsIsOneContact) {
    Add({0.0f, 0.0f, 0.0f}, {5, 7});
    Add({1.5f, 0.0f, 0.0f}, {2});
    // Both contacts have the same high side (object 2, sensor 2), so the low side decides: sensor
    // 5 before 7.
    EXPECT_EQ(Frame(), (Events{"2 Begin(2 1 5)", "1 Begin(5 2 2)", "2 Begin(2 1 7)", "1 Begin(7 2 2)"}));
    scene->Reset();

    // Contacts are keyed by sensor id, not index, so the two sensors numbered 5 fall on one entry.
    Add({0.0f, 0.0f, 0.0f}, {5, 5});
    Add({1.5f, 0.0f, 0.0f}, {2});
    EXPECT_EQ(Frame(), (Events{"2 Begin(2 1 5)", "1 Begin(5 2 2)"})) << "same sensor id: one contact";
}

TEST_F(SceneSensorsFixture, ContactsAreDispatchedInKeyOrder) {
    // High sides compare by sensor id before object id: (3, s1) comes
    // before (2, s5).
    Add({0.0f, 0.0f, 0.0f}, {9});
    Add({1.5f, 0.0f, 0.0f}, {5});
    // Objects 2 and 3 stand 3 apart, more than the radii's sum of 2, so both contacts involve
    // object 1.
    Add({-1.5f, 0.0f, 0.0f}, {1});
    EXPECT_EQ(Frame(), (Events{"3 Begin(1 1 9)", "1 Begin(9 3 1)", "2 Begin(5 1 9)", "1 Begin(9 2 5)"}));
}

TEST_F(SceneSensorsFixture, IdsDifferingInHighBitsKeepSeparateContacts) {
    // With the sensor id in bits 23-30 of the id, 1 and 0x00800001 (both
    // with sensor 3) would share one key.
    Add({0.0f, 0.0f, 0.0f}, {3}, true, 1);
    // The outer two are 3 apart and touch only object 5 between them. In the events this id reads
    // 8388609.
    Object* far = Add({0.0f, 3.0f, 0.0f}, {3}, true, 0x00800001u);
    Add({0.0f, 1.5f, 0.0f}, {4}, true, 5);
    // The high sides are (8388609, sensor 3) and (5, sensor 4); sensor 3 sorts first.
    EXPECT_EQ(Frame(), (Events{"8388609 Begin(3 5 4)", "5 Begin(4 8388609 3)", "5 Begin(4 1 3)",
                               "1 Begin(3 5 4)"}));
    // Only one of the two contacts may end here; the other has to carry on as Collision.
    MoveTo(far, {0.0f, 50.0f, 0.0f});
    EXPECT_EQ(Frame(), (Events{"8388609 End(3 5 4)", "5 End(4 8388609 3)", "5 Collision(4 1 3)",
                               "1 Collision(3 5 4)"}));
}

TEST_F(SceneSensorsFixture, BoxSensorUsesItsOwnersScale) {
    Object* box = Add({0.0f, 0.0f, 0.0f}, {1});
    Sensors(box)->SetSensorShapeType(0, SensorRecord::kShapeBox);
    Sensors(box)->SetSensorBox(0, {{-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}});
    Object* ball = Add({2.5f, 0.0f, 0.0f}, {2});
    // The ball spans x from 1.9 to 3.1: clear of the box while that reaches 1, inside it once a
    // scale of 2 takes it to 2.
    Sensors(ball)->SetSensorSphere(0, {{0.0f, 0.0f, 0.0f}, 0.6f});
    scene->UpdateObjectTransforms();
    EXPECT_EQ(Frame(), Events{}) << "unscaled box reaches 1";
    box->GetTransform().SetScale({2.0f, 2.0f, 2.0f});
    scene->UpdateObjectTransforms();
    EXPECT_EQ(Frame(), (Events{"2 Begin(2 1 1)", "1 Begin(1 2 2)"}));
}

TEST_F(SceneSensorsFixture, TurnedBoxesMeetAsOrientedBoxes) {
    // A unit box turned 45 degrees about z is a diamond |x| + |y| <= 1.41;
    // the other box's nearest corner lies inside its bounds either way.
    struct Case {
        Vector3 other;
        size_t events;
    };
    // The other box's nearest corner is its centre minus 1 on x and y: (1.2, 0.3) sums to 1.5,
    // outside the diamond's 1.41, while (1, 0) sums to 1 and lies inside. A test on plain bounds
    // would accept both.
    const Case cases[] = {{{2.2f, 1.3f, 0.0f}, 0u}, {{2.0f, 1.0f, 0.0f}, 2u}};
    for (const Case& c : cases) {
        Object* diamond = Add({0.0f, 0.0f, 0.0f}, {1});
        Object* box = Add(c.other, {2});
        for (Object* o : {diamond, box}) {
            Sensors(o)->SetSensorShapeType(0, SensorRecord::kShapeBox);
            Sensors(o)->SetSensorBox(0, {{-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}});
        }
        Quaternion eighth;
        Quaternion::SetFromAxisAngle(eighth, {0.0f, 0.0f, 1.0f}, 0.25f * 3.14159265f);
        diamond->GetTransform().SetRotation(eighth, Transform::kSpaceGlobal);
        scene->UpdateObjectTransforms();
        // One contact gives two events, a Begin for each side.
        EXPECT_EQ(Frame().size(), c.events) << c.other.x << ", " << c.other.y;
        scene->Reset();
    }
}

TEST_F(SceneSensorsFixture, EqualSweepKeysAndNaNPositions) {
    // Three spheres at distance 1 from the origin: the two neighbours of
    // (0, 1, 0) touch it; (1, 0, 0) and (-1, 0, 0) are exactly 2 apart.
    Add({1.0f, 0.0f, 0.0f}, {1});
    Add({0.0f, 1.0f, 0.0f}, {2});
    Add({-1.0f, 0.0f, 0.0f}, {3});
    // Comparisons with NaN are false, so this object has no place in an ordering by position; the
    // counts below need the other contacts to be found regardless.
    Add({kNaN, 0.0f, 0.0f}, {4});
    // Shares x = 0 with object 2, and is about 1.41 from objects 1, 2 and 3.
    Add({0.0f, 0.0f, 1.0f}, {5}, false);
    const Events events = Frame();
    // Object 5 (no AI) touches all three: it hears nothing, they do.
    EXPECT_EQ(events.size(), 2u * 2u + 3u);
    EXPECT_EQ(scene->GetSensorContacts().GetCount(), 5u);
    for (const std::string& e : events) {
        // Finds 4 as receiver, own sensor or other object. The last number is followed by a
        // bracket, so it can't match.
        EXPECT_EQ(e.find("4 "), std::string::npos) << e;
    }
}

TEST(SceneSensorShapes, Boundaries) {
    const Quaternion none = Quaternion::Identity();
    // Exactly the sum of the radii apart: apart.
    EXPECT_FALSE(SceneSensorShapes::SpheresTouch({{0.0f, 0.0f, 0.0f}, 1.0f}, {{2.0f, 0.0f, 0.0f}, 1.0f}));
    EXPECT_TRUE(SceneSensorShapes::SpheresTouch({{0.0f, 0.0f, 0.0f}, 1.0f}, {{1.99f, 0.0f, 0.0f}, 1.0f}));
    // Exactly the radius from the box: touching, also from a moved, turned box.
    const Box unit = {{-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}};
    EXPECT_TRUE(SceneSensorShapes::SphereTouchesBox({{1.5f, 0.0f, 0.0f}, 0.5f}, unit, {0.0f, 0.0f, 0.0f}, none));
    EXPECT_FALSE(SceneSensorShapes::SphereTouchesBox({{1.5f, 0.0f, 0.0f}, 0.49f}, unit, {0.0f, 0.0f, 0.0f}, none));
    Quaternion quarter;
    Quaternion::SetFromAxisAngle(quarter, {0.0f, 0.0f, 1.0f}, 0.5f * 3.14159265f);
    const Box thin = {{-3.0f, -0.5f, -0.5f}, {3.0f, 0.5f, 0.5f}};
    // Turned, the box reaches y = 3, which is 0.2 from the centre at 3.2. In the next check it
    // reaches only x = 10.5, 2.7 short of 13.2.
    EXPECT_TRUE(SceneSensorShapes::SphereTouchesBox({{10.0f, 3.2f, 0.0f}, 0.5f}, thin, {10.0f, 0.0f, 0.0f}, quarter))
        << "the long side turned onto y";
    EXPECT_FALSE(SceneSensorShapes::SphereTouchesBox({{13.2f, 0.0f, 0.0f}, 0.5f}, thin, {10.0f, 0.0f, 0.0f}, quarter));
    // A box turned 45 degrees reaches sqrt(2) along x.
    Quaternion eighth;
    Quaternion::SetFromAxisAngle(eighth, {0.0f, 0.0f, 1.0f}, 0.25f * 3.14159265f);
    // 2.3 - 1.41 = 0.89 lies within the first box's reach of 1; unturned, the second box starts at
    // 1.3.
    EXPECT_TRUE(SceneSensorShapes::BoxesTouch(unit, {0.0f, 0.0f, 0.0f}, none, unit, {2.3f, 0.0f, 0.0f}, eighth));
    EXPECT_FALSE(SceneSensorShapes::BoxesTouch(unit, {0.0f, 0.0f, 0.0f}, none, unit, {2.3f, 0.0f, 0.0f}, none));
}

TEST(SceneSensorContactTable, KeysOrderAndStates) {
    SceneSensorContacts table;
    const auto contact = [](u32 a, u8 sa, u32 b, u8 sb) { return SceneSensorContacts::MakeContact({a, sa}, {b, sb}); };
    const SceneSensorContact c = contact(9, 1, 4, 2);
    EXPECT_EQ(c.low.objectId, 4u) << "the lower id is the low side";
    EXPECT_EQ(c.high.objectId, 9u);
    // Top bit first, then the sensor id, then the rest of the id.
    EXPECT_LT(SceneSensorContacts::CompareSides({0x7FFFFFFFu, 255}, {0x80000000u, 0}), 0);
    // The smaller sensor id wins although the object id is larger; only with equal sensors, as in
    // the next check, do the remaining id bits decide.
    EXPECT_LT(SceneSensorContacts::CompareSides({0x00800001u, 1}, {1u, 2}), 0);
    EXPECT_LT(SceneSensorContacts::CompareSides({1u, 2}, {0x00800001u, 2}), 0);
    EXPECT_EQ(SceneSensorContacts::CompareSides({1u, 2}, {1u, 2}), 0);

    // Mark succeeds both for a new contact and for one already present, and the second call adds
    // no entry.
    ASSERT_TRUE(table.Mark(contact(1, 3, 2, 4)));
    ASSERT_TRUE(table.Mark(contact(1, 3, 2, 4)));
    EXPECT_EQ(table.GetCount(), 1u);
    EXPECT_EQ(table.GetAt(0).state, SceneSensorContact::kStateBegun) << "begun stays begun in its frame";
    // Set by hand so that the next Mark meets an ended entry, which it turns to Continued; an
    // entry still Begun was left as it was.
    table.GetAt(0).state = SceneSensorContact::kStateEnded;
    table.Mark(contact(2, 4, 1, 3));
    EXPECT_EQ(table.GetAt(0).state, SceneSensorContact::kStateContinued) << "either order finds it";
}

}  // namespace
