/*
 * Follows single objects and small trees through creation, scene membership, copying, fading,
 * bounds and release. Recorded attributes and controllers append strings such as "2:nav update",
 * the object's id and then the event, to one shared list, and the tests compare that list to prove
 * order as well as occurrence. A test therefore clears the list right before the step it examines.
 * Reference counts and the factory's pooled count show who still holds an object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "ObjectRecording.h"

namespace {

using Events = std::vector<std::string>;

// Supplies a factory and the event recording. The recording is declared second, so it is set up
// after the factory and torn down before it.
class ObjectLifecycle : public ::testing::Test {
protected:
    // Returns a value, so it can only use EXPECT; a null result is reported but still handed to
    // the caller.
    Object* Make(u32 kinds, u32 id) {
        Object* o = factory.CreateObject(kinds, id);
        EXPECT_NE(o, nullptr);
        return o;
    }
    static const Events& Seen() { return ObjectRecording::events; }
    // The list is static and keeps growing, so events from earlier steps stay in it until this is
    // called.
    static void Forget() { ObjectRecording::events.clear(); }

    ObjectFactory factory;
    ObjectRecording recording;
};

TEST_F(ObjectLifecycle, AttributesAreCreatedOnceInBitOrder) {
    Object* o = Make(Object::kAttributeShape, 1);
    EXPECT_EQ(Seen(), (Events{"0:shape attach"})) << "attached before the id is given";
    Forget();
    // Shape is already there and is not attached again. Only polygon reports, now with the prefix
    // 1, since the id has been given by this time.
    o->CreateAttributes(Object::kAttributeShape | Object::kAttributePolygon, false);
    EXPECT_EQ(Seen(), (Events{"1:polygon attach"}));
    EXPECT_EQ(o->GetAttributeKinds(), 0x50u);

    // A kind without a maker stays absent, as after an allocation failure.
    const Object::AttributeMaker previous = Object::SetAttributeMaker(Object::kAttributeLight, nullptr);
    o->CreateAttributes(Object::kAttributeLight, false);
    EXPECT_EQ(o->GetAttributeKinds() & Object::kAttributeLight, 0u);
    // The maker was changed through a static call and outlasts this object; left null, lights
    // could not be made afterwards.
    Object::SetAttributeMaker(Object::kAttributeLight, previous);

    Forget();
    // Asks for all kinds, but only the two present ones report.
    o->DestroyAttributes(Object::kAttributeAll, false);
    EXPECT_EQ(Seen(), (Events{"1:shape destroy", "1:polygon destroy"}));
    EXPECT_EQ(o->GetAttributeKinds(), 0u);
    o->Release();
}

TEST_F(ObjectLifecycle, SceneHoldsOneReference) {
    Scene scene;
    Object* o = Make(0, 0);
    Scene other;
    o->SetScene(&scene);
    // Setting the same scene again must not add a reference: creator and scene make 2.
    o->SetScene(&scene);
    EXPECT_EQ(o->GetReferenceCount(), 2);
    o->SetScene(&other);
    EXPECT_EQ(o->GetReferenceCount(), 2) << "a move between scenes keeps the one reference";
    EXPECT_EQ(o->GetScene(), &other);
    // The creator's reference goes and the scene's remains, so the slot stays in use.
    o->Release();
    EXPECT_EQ(factory.GetPooledCount(), 1u) << "the scene keeps it";
    // Drops the last reference, so o must not be used after this line.
    o->SetScene(nullptr);
    EXPECT_EQ(factory.GetPooledCount(), 0u) << "destroyed with its last reference";
}

TEST_F(ObjectLifecycle, ControllerOrders) {
    Object* o = Make(Object::kAttributeSfx | Object::kAttributeCollider | Object::kAttributeLight, 2);
    // The controllers are created in an order unlike the expected ones below, so a run that simply
    // followed creation order would fail.
    ASSERT_NE(o->CreateAIController(), nullptr);
    ASSERT_NE(o->CreateSoundController(), nullptr);
    ASSERT_NE(o->CreateDynamicsController(), nullptr);
    ASSERT_NE(o->CreateNavigationController(), nullptr);
    ASSERT_NE(o->CreateAnimController(), nullptr);
    // Five bits from 0x40 to 0x400, one for each controller created above.
    EXPECT_EQ(o->GetControllerFlags(), 0x7C0u);

    // Each row runs one call and lists its events in order. Updating and resetting reach the
    // controllers before the attributes, while a transform change reaches the attributes first.
    // Parts that take no part in a call, such as dynamics in an update, are simply absent from the
    // list.
    struct Case {
        const char* name;
        void (*run)(Object*);
        Events expected;
    } cases[] = {
        {"UpdateControllers", [](Object* x) { x->UpdateControllers(0.1f, nullptr); },
         {"2:nav update", "2:sound update", "2:anim update", "2:sfx update"}},
        {"Reset", [](Object* x) { x->Reset(); },
         {"2:nav reset", "2:dyn reset", "2:sound stop", "2:anim reset", "2:light reset", "2:sfx reset",
          "2:collider reset"}},
        {"NotifyTransformChanged", [](Object* x) { x->NotifyTransformChanged(); },
         {"2:light moved", "2:sfx moved", "2:collider moved", "2:sound moved", "2:dyn moved"}},
        {"Activate", [](Object* x) { x->Activate(); }, {"2:collider activate"}},
        {"Deactivate", [](Object* x) { x->Deactivate(); }, {"2:collider deactivate"}},
    };
    for (const Case& c : cases) {
        // Clears the events of creation and of the previous row.
        Forget();
        c.run(o);
        EXPECT_EQ(Seen(), c.expected) << c.name;
    }

    // A copy gets the same controllers; destruction goes AI, animation,
    // navigation, dynamics, sound (AI is not recorded).
    Object* copy = factory.CreateObjectCopy(o, 3);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetControllerFlags(), 0x7C0u);
    // The AI controller records no events, so its presence on the copy is checked directly.
    EXPECT_NE(copy->GetAIController(), nullptr);
    // Attributes go first, so the events recorded after Forget come from the controllers alone.
    copy->DestroyAttributes(Object::kAttributeAll, false);
    Forget();
    copy->Release();
    EXPECT_EQ(Seen(), (Events{"3:anim destroy", "3:nav destroy", "3:dyn destroy", "3:sound destroy"}));
    o->Release();
}

// A copy takes over the content of its source but not its ties: parent, scene, joint and id all
// start afresh.
TEST_F(ObjectLifecycle, CopyOfParentedObject) {
    Scene scene;
    Object* parent = Make(Object::kAttributeGroup, 10);
    Object* child = Make(Object::kAttributeShape, 11);
    ASSERT_TRUE(parent->GetGroupAttributes()->AddChild(child, false, -1));
    // The child now has three holders: its creator, the parent link and the scene.
    child->SetScene(&scene);
    child->SetParentJoint(1234);
    // Sets nearly all state bits, so the check below shows exactly which ones are copied. The
    // controller bits 0x7C0 are left out because this child has no controllers, and the parent bit
    // because AddChild looks after it.
    child->SetStateFlag(0xFFFFFFFFu & ~static_cast<u32>(0x7C0 | Object::kStateHasParent), true);
    child->GetTransform().SetTranslation({1.0f, 2.0f, 3.0f}, Transform::kSpaceParent);
    child->GetTransform().Update();

    Object* copy = factory.CreateObjectCopy(child, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_EQ(copy->GetTransform().GetParent(), nullptr);
    // The copy has lost the parent its source was placed under, so its global placement has to be
    // worked out again.
    EXPECT_NE(copy->GetTransform().GetFlags() & Transform::kDirty, 0u);
    EXPECT_EQ(copy->GetTransform().GetFlags() & Transform::kHasParent, 0u);
    EXPECT_FLOAT_EQ(copy->GetTransform().GetTranslation().y, 2.0f);
    EXPECT_EQ(copy->GetID(), 0u);
    EXPECT_EQ(copy->GetScene(), nullptr);
    EXPECT_EQ(copy->GetParentJoint(), -1);
    // Of the many bits set on the source, only the ones meant for copying arrive.
    EXPECT_EQ(copy->GetStateFlags(), static_cast<u32>(Object::kStateCopiedBits));
    EXPECT_EQ(copy->GetAttributeKinds(), static_cast<u32>(Object::kAttributeShape));
    copy->Release();
    // The three holders let go in turn, taking the child from 3 references to 0. Skipping one
    // would leave a slot in use below.
    child->SetScene(nullptr);
    parent->Release();
    child->Release();
    EXPECT_EQ(factory.GetPooledCount(), 0u);
}

TEST_F(ObjectLifecycle, ParentJointWithoutSkeleton) {
    Object* o = Make(0, 0);
    // No skeleton is there to look the joint up in; the state bit follows from the index not being
    // -1.
    o->SetParentJoint(77);
    EXPECT_NE(o->GetStateFlags() & Object::kStateOnParentJoint, 0u) << "unknown joint still counts";
    o->SetParentJoint(-1);
    EXPECT_EQ(o->GetStateFlags() & Object::kStateOnParentJoint, 0u);
    EXPECT_EQ(o->GetParentJoint(), -1);
    o->Release();
}

TEST_F(ObjectLifecycle, BoundingBoxes) {
    // Camera only at (1, 2, 3): a unit cube around the position.
    Object* camera = Make(Object::kAttributeCamera, 0);
    camera->GetTransform().SetTranslation({1.0f, 2.0f, 3.0f}, Transform::kSpaceParent);
    camera->UpdateBoundingBox();
    const Box& box = camera->GetBoundingBox();
    EXPECT_FLOAT_EQ(box.min.x, 0.5f);
    EXPECT_FLOAT_EQ(box.max.x, 1.5f);
    EXPECT_FLOAT_EQ(box.min.y, 1.5f);
    EXPECT_FLOAT_EQ(box.max.z, 3.5f);
    // Half the diagonal of a unit cube: the square root of 3 * 0.25, about 0.866.
    EXPECT_NEAR(camera->GetBoundingSphere().radius, 0.8660254f, 1e-6f);
    // Updating the box also clears the request for it.
    EXPECT_EQ(camera->GetUpdateFlags() & Object::kUpdateBoundsDirty, 0u);

    // The first true answer is taken as given, later six-zero boxes skipped.
    ObjectRecording::boxes[Object::kAttributeShape] = {true, {}};
    // The shape's all-zero box is expected to come first and be kept, giving a minimum of 0 and,
    // joined with this one, a maximum of 5. Were the light asked first, the zero box would be
    // skipped and the minimum would be 4.
    ObjectRecording::boxes[Object::kAttributeLight] = {true, {{4.0f, 4.0f, 4.0f}, {5.0f, 5.0f, 5.0f}}};
    ObjectRecording::boxes[Object::kAttributeSfx] = {true, {}};
    Object* o = Make(Object::kAttributeShape | Object::kAttributeLight | Object::kAttributeSfx, 0);
    // A position far from the boxes: once an attribute answers, the object's own position must not
    // enter the result.
    o->GetTransform().SetTranslation({9.0f, 9.0f, 9.0f}, Transform::kSpaceParent);
    o->UpdateBoundingBox();
    EXPECT_FLOAT_EQ(o->GetBoundingBox().min.x, 0.0f);
    EXPECT_FLOAT_EQ(o->GetBoundingBox().min.z, 0.0f);
    EXPECT_FLOAT_EQ(o->GetBoundingBox().max.y, 5.0f);
    // The box runs from 0 to 5, so its centre lies at 2.5 on each axis: the square root of 18.75,
    // about 4.33.
    EXPECT_FLOAT_EQ(o->GetCenterDistance(), std::sqrt(3.0f * 2.5f * 2.5f));
    camera->Release();
    o->Release();
}

TEST_F(ObjectLifecycle, DistanceFade) {
    Object* o = Make(0, 0);
    o->SetStateFlag(Object::kStateDistanceFade, true);
    // Near 10, far 20, fade time 2. A step of 0.5 therefore changes the factor by 0.5 / 2 = 0.25.
    o->SetDistanceFade(10.0f, 20.0f, 2.0f);
    std::vector<float> factors;
    for (int i = 0; i < 5; ++i) {
        o->UpdateDistanceFade(5.0f, 0.5f);
        factors.push_back(o->GetFadeFactor());
    }
    // The fourth step reaches 1 and the fifth stays there. Quarters are exact in binary, so the
    // floats can be compared for equality.
    EXPECT_EQ(factors, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f}));
    // Fading out after a finished fade-in starts from 1.
    o->UpdateDistanceFade(30.0f, 0.5f);
    EXPECT_FLOAT_EQ(o->GetFadeFactor(), 0.75f);
    // Between near and far the fade in progress goes on.
    o->UpdateDistanceFade(15.0f, 0.5f);
    EXPECT_FLOAT_EQ(o->GetFadeFactor(), 0.5f);
    // Turning back midway goes on from the current factor.
    o->UpdateDistanceFade(5.0f, 0.5f);
    EXPECT_FLOAT_EQ(o->GetFadeFactor(), 0.75f);
    o->UpdateDistanceFade(30.0f, 0.5f);
    EXPECT_FLOAT_EQ(o->GetFadeFactor(), 0.5f);
    // From 0.5 two steps reach 0; the third shows that the factor does not go below it.
    for (int i = 0; i < 3; ++i) {
        o->UpdateDistanceFade(30.0f, 0.5f);
    }
    EXPECT_FLOAT_EQ(o->GetFadeFactor(), 0.0f);
    // A fade-in after a finished fade-out starts from 0.
    o->UpdateDistanceFade(5.0f, 0.5f);
    EXPECT_FLOAT_EQ(o->GetFadeFactor(), 0.25f);

    // Fade time 0 switches at near and far and holds between.
    o->SetDistanceFade(10.0f, 20.0f, 0.0f);
    // Both limits are inclusive: 10 switches to 1 and 20 switches to 0. At 15 the factor keeps its
    // last value, first the 0.25 left by the fade above, then 1, then 0.
    const struct {
        float distance;
        float factor;
    } steps[] = {{15.0f, 0.25f}, {10.0f, 1.0f}, {15.0f, 1.0f}, {20.0f, 0.0f}, {15.0f, 0.0f}};
    for (const auto& step : steps) {
        o->UpdateDistanceFade(step.distance, 0.5f);
        EXPECT_FLOAT_EQ(o->GetFadeFactor(), step.factor) << step.distance;
    }
    // Without state bit 0x8 nothing moves.
    o->SetStateFlag(Object::kStateDistanceFade, false);
    // At distance 5 the factor would switch to 1 if the bit were still set.
    o->UpdateDistanceFade(5.0f, 0.5f);
    EXPECT_FLOAT_EQ(o->GetFadeFactor(), 0.0f);
    o->Release();
}

// root > mid > leaf, each with a recording light.
class ObjectTree : public ObjectLifecycle {
protected:
    // Hands the tree over to root: once mid and leaf are released, only their parent links hold
    // them. The update and Forget at the end leave a clean tree and an empty list, so the tests
    // see only their own changes.
    void SetUp() override {
        root = Make(Object::kAttributeGroup | Object::kAttributeLight, 1);
        mid = Make(Object::kAttributeGroup | Object::kAttributeLight, 2);
        leaf = Make(Object::kAttributeLight, 3);
        ASSERT_TRUE(root->GetGroupAttributes()->AddChild(mid, false, -1));
        ASSERT_TRUE(mid->GetGroupAttributes()->AddChild(leaf, false, -1));
        mid->Release();
        leaf->Release();
        root->UpdateTransformHierarchy(true);
        Forget();
    }
    // Releases the whole tree through root, while the fixture's factory still exists.
    void TearDown() override { root->Release(); }
    Object* root = nullptr;
    Object* mid = nullptr;
    Object* leaf = nullptr;
};

TEST_F(ObjectTree, HierarchyNotifiesWhatMoved) {
    // With nothing changed, the walk answers false and notifies nobody.
    EXPECT_FALSE(root->UpdateTransformHierarchy(false)) << "clean tree";
    EXPECT_TRUE(Seen().empty());

    root->GetTransform().SetTranslation({0.0f, 4.0f, 0.0f}, Transform::kSpaceParent);
    EXPECT_TRUE(root->UpdateTransformHierarchy(false));
    EXPECT_EQ(Seen(), (Events{"3:light moved", "2:light moved", "1:light moved"})) << "deepest first";
    Vector3 p;
    leaf->GetTransform().GetGlobalTranslation(p);
    EXPECT_FLOAT_EQ(p.y, 4.0f);
    // The leaf's unit cube around y 4 starts at 3.5, so its bounds were refreshed in the same
    // pass.
    EXPECT_FLOAT_EQ(leaf->GetBoundingBox().min.y, 3.5f);

    Forget();
    leaf->GetTransform().SetTranslation({1.0f, 0.0f, 0.0f}, Transform::kSpaceParent);
    EXPECT_TRUE(root->UpdateTransformHierarchy(false));
    // Only the leaf was moved, yet the ancestors are notified as well, up to the root.
    EXPECT_EQ(Seen(), (Events{"3:light moved", "2:light moved", "1:light moved"}));
}

TEST_F(ObjectTree, GroupBoxCoversMovedChild) {
    // The child is updated before its parent's bounds.
    leaf->GetTransform().SetTranslation({10.0f, 0.0f, 0.0f}, Transform::kSpaceParent);
    root->UpdateTransformHierarchy(false);
    // The leaf at x 10 reaches 10.5, and that passes through mid to root in a single update.
    // Updating a parent before its child would leave the old box here.
    EXPECT_FLOAT_EQ(mid->GetBoundingBox().max.x, 10.5f);
    EXPECT_FLOAT_EQ(root->GetBoundingBox().max.x, 10.5f);
    EXPECT_FLOAT_EQ(root->GetBoundingBox().min.x, 9.5f) << "the children's union alone";
}

TEST_F(ObjectTree, SuspendAndAncestry) {
    // The second argument carries the change down the tree, past the direct children.
    root->SetSuspended(true, true);
    EXPECT_NE(leaf->GetStateFlags() & Object::kStateSuspended, 0u) << "grandchild";
    // Without it only mid itself changes, so the leaf stays suspended.
    mid->SetSuspended(false, false);
    EXPECT_NE(leaf->GetStateFlags() & Object::kStateSuspended, 0u);
    EXPECT_TRUE(root->IsAncestorOf(leaf));
    EXPECT_FALSE(leaf->IsAncestorOf(root));
    // An object does not count as its own ancestor.
    EXPECT_FALSE(root->IsAncestorOf(root));
}

}  // namespace

namespace {

TEST_F(ObjectLifecycle, ModelReferences) {
    ObjectModel* model = MEM_NEW(kMemoryTagObjects, ObjectModel);
    ASSERT_NE(model, nullptr);
    Object* defaults = Make(Object::kAttributeShape, 0);
    defaults->SetStateFlag(Object::kStateVisible, true);
    // The model takes over the creator's reference, which is why defaults is never released in
    // this test.
    model->SetDefaultObject(defaults);
    defaults->SetModel(model);
    EXPECT_EQ(model->GetReferenceCount(), 1) << "the default object takes no reference";

    // The instance is a copy of the default object, with its attributes and visible state, and it
    // holds a reference on the model.
    Object* instance = factory.CreateObjectFromModel(model, 9);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetModel(), model);
    EXPECT_EQ(instance->GetID(), 9u);
    EXPECT_EQ(instance->GetAttributeKinds(), static_cast<u32>(Object::kAttributeShape));
    EXPECT_NE(instance->GetStateFlags() & Object::kStateVisible, 0u);
    // Setting the model it already has adds nothing: creator and instance make 2.
    instance->SetModel(model);
    EXPECT_EQ(model->GetReferenceCount(), 2) << "one reference per instance";
    instance->Release();
    EXPECT_EQ(model->GetReferenceCount(), 1);

    // Without a model the result is a plain object rather than null, and the other model's count
    // is untouched.
    Object* bare = factory.CreateObjectFromModel(nullptr, 0);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetModel(), nullptr);
    bare->Release();
    EXPECT_EQ(model->GetReferenceCount(), 1);
    model->Release();  // releases its default object too
}

}  // namespace
