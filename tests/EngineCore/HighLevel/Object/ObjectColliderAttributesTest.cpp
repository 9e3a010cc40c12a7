/*
 * Checks that an object's collider builds, moves, switches and drops its geometries in step with
 * the object's scene, and that its settings survive saving and loading. The fixture tests put one
 * object into scenes whose dynamics managers are fakes: these log calls as strings and keep an
 * enabled flag per geometry, so expectations compare either the log or the flags. Logs accumulate
 * until a test clears them, which makes the place of each clear part of the expectation. The last
 * test stands apart from the fixture and sends a whole object with four attribute kinds through
 * memory files.
 */
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectColliderAttributes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSfxAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/ByteHelpers.h"
#include "support/FakeDynamicsManager.h"
#include "support/MemoryFile.h"

namespace {

using Calls = std::vector<std::string>;

// Members are destroyed in reverse order, so both scenes go before the managers they point to, and
// the factory outlives them all.
class ObjectCollider : public ::testing::Test {
protected:
    void SetUp() override {
        scene.SetDynamicsManager(&manager);
        other.SetDynamicsManager(&otherManager);
        // The 5 is the number that later shows up in "add:5" and "remove:5". The object starts
        // without a collider, so each test decides whether to attach it before or after entering a
        // scene.
        object = factory.CreateObject(Object::kAttributeShape, 5);
    }
    void TearDown() override {
        // Some tests end with the object already outside a scene, hence the check. Leaving first
        // lets the manager remove the geometries while the object still exists.
        if (object->GetScene() != nullptr) {
            object->SetScene(nullptr);
        }
        object->Release();
        // Fails if a test keeps an object it created, so extra objects such as the copy in
        // FollowingActivation must be released by the test itself.
        EXPECT_EQ(factory.GetPooledCount(), 0u);
    }
    ObjectColliderAttributes* Collider() const {
        return static_cast<ObjectColliderAttributes*>(object->GetAttributes(Object::kAttributeCollider));
    }
    // Whether every geometry of the collider is enabled (or disabled).
    bool AllEnabled(bool wanted) const {
        for (u32 i = 0; i < Collider()->GetRecordCount(); ++i) {
            // Looks only in the first manager, so it suits colliders in `scene`. A handle that
            // manager doesn't know makes at() throw instead of passing unnoticed.
            if (manager.enabled.at(FakeDynamicsManager::Number(Collider()->GetRecordAt(i))) != wanted) {
                return false;
            }
        }
        // An empty collider yields false for either wanted value, so a check can't pass merely
        // because no geometry was built.
        return Collider()->GetRecordCount() > 0;
    }

    ObjectFactory factory;
    FakeDynamicsManager manager;
    FakeDynamicsManager otherManager;
    Scene scene;
    Scene other;
    Object* object = nullptr;
};

TEST_F(ObjectCollider, GeometriesFollowTheScene) {
    // Attached outside a scene: nothing is built.
    object->CreateAttributes(Object::kAttributeCollider, false);
    EXPECT_TRUE(manager.calls.empty());
    EXPECT_EQ(Collider()->GetRecordCount(), 0u);

    object->SetScene(&scene);
    // One add call per object yields two geometries. Add and remove entries carry the object's
    // number, while move entries carry each geometry's own number.
    EXPECT_EQ(manager.calls, (Calls{"add:5"}));
    EXPECT_EQ(Collider()->GetRecordCount(), 2u);

    // Moving notifies each geometry.
    manager.calls.clear();
    object->GetTransform().SetTranslation({1.0f, 0.0f, 0.0f}, Transform::kSpaceParent);
    object->UpdateTransformHierarchy(false);
    EXPECT_EQ(manager.calls, (Calls{"move:1", "move:2"}));

    // A scene change removes them, then the new scene builds its own.
    manager.calls.clear();
    object->SetScene(nullptr);
    object->SetScene(&other);
    EXPECT_EQ(manager.calls, (Calls{"remove:5"}));
    EXPECT_TRUE(manager.enabled.empty());
    EXPECT_EQ(otherManager.calls, (Calls{"add:5"}));
    EXPECT_EQ(Collider()->GetRecordCount(), 2u);

    // Destruction has the manager remove them.
    object->DestroyAttributes(Object::kAttributeCollider, false);
    // This log was not cleared since the object entered the second scene, so the earlier add is
    // still in front.
    EXPECT_EQ(otherManager.calls, (Calls{"add:5", "remove:5"}));
    EXPECT_TRUE(otherManager.enabled.empty());

    // Attached inside a scene: built at once.
    object->CreateAttributes(Object::kAttributeCollider, false);
    EXPECT_EQ(otherManager.calls.back(), "add:5");
    EXPECT_EQ(Collider()->GetRecordCount(), 2u);
    object->SetScene(nullptr);
    EXPECT_EQ(otherManager.calls.back(), "remove:5");
    EXPECT_EQ(Collider()->GetRecordCount(), 0u);
}

TEST_F(ObjectCollider, EnableRules) {
    // The rows follow enabled = !disabled && (!follow || active). For example, follow with an
    // inactive object gives false even when disabled is clear, while without follow the active
    // flag has no effect.
    const struct {
        bool follow;
        bool disabled;
        bool active;
        bool enabled;
    } cases[] = {
        {false, true, true, false}, {true, true, true, false},  {true, true, false, false},
        {true, false, true, true},  {true, false, false, false}, {false, false, true, true},
        {false, false, false, true},
    };
    for (const auto& c : cases) {
        // A new collider for each row keeps settings from leaking into the next. In the first row
        // there is none to destroy, so the call has to tolerate a missing kind.
        object->DestroyAttributes(Object::kAttributeCollider, false);
        object->SetScene(&scene);
        // Set before the collider exists, so the collider has to look up the object's state itself
        // when follow is switched on.
        object->SetUpdateFlag(Object::kUpdateActive, c.active);
        object->CreateAttributes(Object::kAttributeCollider, false);
        Collider()->SetFollowObjectActivation(c.follow);
        Collider()->SetDisabled(c.disabled);
        EXPECT_EQ(AllEnabled(c.enabled), true) << c.follow << c.disabled << c.active;
        EXPECT_EQ(Collider()->GetEnabledState(), c.enabled ? 1u : 0u);
        // Clearing the disabled bit follows the rest of the table.
        Collider()->SetDisabled(false);
        EXPECT_TRUE(AllEnabled(!c.follow || c.active)) << c.follow << c.disabled << c.active;
        object->SetScene(nullptr);
    }
}

TEST_F(ObjectCollider, OutsideAScene) {
    object->CreateAttributes(Object::kAttributeCollider, false);
    Collider()->SetDisabled(true);
    EXPECT_EQ(Collider()->GetSettings(), 0x2u);
    // The disabled bit is stored, yet the state stays 1 because it reflects geometries, not
    // settings.
    EXPECT_EQ(Collider()->GetEnabledState(), 1u) << "no geometry to disable";
    EXPECT_TRUE(manager.calls.empty());
    Collider()->SetDisabled(true);
    Collider()->SetFollowObjectActivation(true);
    // Follow is bit 0x1 and disabled is bit 0x2, so both give 0x3. Setting disabled twice leaves
    // the bit set rather than toggling it.
    EXPECT_EQ(Collider()->GetSettings(), 0x3u);
    EXPECT_EQ(Collider()->GetEnabledState(), 1u);
    // Filled with ones so that a call leaving the box untouched would fail the check for zero
    // below.
    Box box = {{1, 1, 1}, {1, 1, 1}};
    EXPECT_TRUE(Collider()->GetBoundingBox(box));
    EXPECT_EQ(box.max.x, 0.0f);
}

TEST_F(ObjectCollider, FollowingActivation) {
    object->SetScene(&scene);
    object->SetUpdateFlag(Object::kUpdateActive, false);
    object->CreateAttributes(Object::kAttributeCollider, false);
    // Without follow, a collider created on an inactive object still starts enabled.
    ASSERT_TRUE(AllEnabled(true));
    Collider()->SetFollowObjectActivation(true);
    EXPECT_TRUE(AllEnabled(false));
    object->Activate();
    EXPECT_TRUE(AllEnabled(true));
    object->Deactivate();
    EXPECT_TRUE(AllEnabled(false));
    // Not following: activation changes nothing.
    Collider()->SetFollowObjectActivation(false);
    // The object is still inactive here, so it is dropping the follow bit that enables the
    // geometries again.
    EXPECT_TRUE(AllEnabled(true));
    manager.calls.clear();
    object->Deactivate();
    EXPECT_TRUE(manager.calls.empty());

    // A copy follows the other collider's settings.
    Object* copy = factory.CreateObject(Object::kAttributeShape | Object::kAttributeCollider, 6);
    // The copy needs geometries of its own before copying, since without them its enabled state
    // would remain 1 instead of 0.
    copy->SetScene(&scene);
    Collider()->SetDisabled(true);
    Collider()->SetFollowObjectActivation(true);
    copy->CopyFrom(*object, false);
    auto* copied = static_cast<ObjectColliderAttributes*>(copy->GetAttributes(Object::kAttributeCollider));
    EXPECT_EQ(copied->GetSettings(), 0x3u);
    EXPECT_EQ(copied->GetEnabledState(), 0u);
    copy->SetScene(nullptr);
    copy->Release();
}

TEST_F(ObjectCollider, ChunkAndGeometryList) {
    object->SetScene(&scene);
    object->CreateAttributes(Object::kAttributeCollider, false);
    ObjectColliderAttributes* collider = Collider();
    // A handle already listed is not added twice; removal takes the first.
    const DYNColliderHandle first = collider->GetRecordAt(0);
    collider->AddRecord(first);
    EXPECT_EQ(collider->GetRecordCount(), 2u);
    collider->RemoveRecord(first);
    EXPECT_EQ(collider->GetRecordCount(), 1u);
    collider->AddRecord(first);
    // The list was [first, second], became [second] on removal, and the handle returns at the end,
    // so positions are not stable across removal and adding.
    EXPECT_EQ(collider->GetRecordAt(1), first);

    collider->SetFollowObjectActivation(true);
    File out;
    ASSERT_TRUE(OpenMemoryFile(out, ""));
    ASSERT_TRUE(collider->Save(out));
    // A little-endian size of 4, which doesn't count its own four bytes, then the settings 0x1.
    EXPECT_EQ(UpperHex(MemoryFileBytes(out)), "0400000001000000");

    // Settings 0x3 from version 42 are ignored, from 43 stored without
    // touching the geometries.
    const std::string bytes("\x04\x00\x00\x00\x03\x00\x00\x00", 8);
    // The explicit length of 8 is needed because the text contains zero bytes, which would
    // otherwise end the string after the first byte.
    manager.calls.clear();
    File v42;
    ASSERT_TRUE(OpenMemoryFile(v42, bytes));
    ASSERT_TRUE(collider->Load(v42, 42));
    // An ignored chunk is still read past in full, 4 bytes of size plus 4 of payload, so whatever
    // follows it would load from the right place.
    EXPECT_EQ(v42.GetPosition(), 8u);
    EXPECT_EQ(collider->GetSettings(), 0x1u);
    File v43;
    ASSERT_TRUE(OpenMemoryFile(v43, bytes));
    ASSERT_TRUE(collider->Load(v43, 43));
    EXPECT_EQ(collider->GetSettings(), 0x3u);
    EXPECT_TRUE(manager.calls.empty());
    // The stored disabled bit has no effect on the geometries yet: they remain enabled although
    // settings now read 0x3.
    EXPECT_TRUE(AllEnabled(true));
    // Too short or past the end.
    File shortChunk;
    // The size of 2 matches the bytes present but can't hold the four-byte settings.
    ASSERT_TRUE(OpenMemoryFile(shortChunk, std::string("\x02\x00\x00\x00\x01\x00", 6)));
    EXPECT_FALSE(collider->Load(shortChunk, 50));
    File pastEnd;
    // Here the size claims 8 bytes and only 4 follow. Those hold 0x1, so a load that stored them
    // before failing would show up in the settings check below.
    ASSERT_TRUE(OpenMemoryFile(pastEnd, std::string("\x08\x00\x00\x00\x01\x00\x00\x00", 8)));
    EXPECT_FALSE(collider->Load(pastEnd, 50));
    EXPECT_EQ(collider->GetSettings(), 0x3u);
}

}  // namespace

namespace {

// The four kinds through a whole object record: what each saves comes back.
TEST(ObjectRecordKinds, ShapeSensorColliderAndEffectsRoundTrip) {
    ObjectFactory factory;
    const u32 kinds = Object::kAttributeSfx | Object::kAttributeShape | Object::kAttributeSensor |
                      Object::kAttributeCollider;
    Object* original = factory.CreateObject(kinds, 31);
    static_cast<ObjectShapeAttributes*>(original->GetAttributes(Object::kAttributeShape))->SetMesh(nullptr);
    auto* sensors = static_cast<ObjectSensorAttributes*>(original->GetAttributes(Object::kAttributeSensor));
    i32 index = -1;
    sensors->AddSensor(index);
    sensors->SetSensorID(index, 7);
    // This second sensor keeps its initial ID, and the count of 2 after loading shows that it is
    // saved as well.
    sensors->AddSensor(index);
    static_cast<ObjectColliderAttributes*>(original->GetAttributes(Object::kAttributeCollider))->SetDisabled(true);
    File out;
    ASSERT_TRUE(OpenMemoryFile(out, ""));
    ASSERT_TRUE(original->Save(out));
    const std::string saved = MemoryFileBytes(out);

    // Created with no kinds at all, so every attribute found later was attached by Load from the
    // record.
    Object* loaded = factory.CreateObject(0, 0);
    File in;
    ASSERT_TRUE(OpenMemoryFile(in, saved));
    ASSERT_TRUE(loaded->Load(in));
    EXPECT_EQ(in.GetPosition(), saved.size());
    EXPECT_EQ(loaded->GetAttributeKinds(), kinds);
    auto* shape = static_cast<ObjectShapeAttributes*>(loaded->GetAttributes(Object::kAttributeShape));
    // Even though the shape was given a null mesh before saving, the loaded one must have a mesh
    // instance.
    EXPECT_NE(shape->GetMeshInstance(), nullptr);
    auto* loadedSensors = static_cast<ObjectSensorAttributes*>(loaded->GetAttributes(Object::kAttributeSensor));
    ASSERT_EQ(loadedSensors->GetSensorCount(), 2u);
    EXPECT_EQ(loadedSensors->GetSensorAt(0)->id, 7);
    EXPECT_EQ(static_cast<ObjectColliderAttributes*>(loaded->GetAttributes(Object::kAttributeCollider))->GetSettings(),
              0x2u);
    EXPECT_EQ(static_cast<ObjectSfxAttributes*>(loaded->GetAttributes(Object::kAttributeSfx))->GetParticleSystemCount(),
              0u);
    // The attribute chunks come back byte for byte (the transform's derived
    // flags in the body are the object's business).
    File again;
    ASSERT_TRUE(OpenMemoryFile(again, ""));
    ASSERT_TRUE(loaded->Save(again));
    const std::string resaved = MemoryFileBytes(again);
    // Must hold before the tails are compared, as equal sizes make both start at the same offset.
    // The subtraction is unsigned, so a record under 120 bytes would wrap and make substr throw.
    ASSERT_EQ(resaved.size(), saved.size());
    EXPECT_EQ(UpperHex(resaved.substr(resaved.size() - 120)), UpperHex(saved.substr(saved.size() - 120)));
    // Both objects go back before the local factory is destroyed at the end of the test.
    loaded->Release();
    original->Release();
}

}  // namespace
