/*
 * Checks a group's child list together with the references, scenes and bounding boxes that depend
 * on it, and the link that reports an object's data to the game AI. The group fixture starts from
 * one owner with three children held only by their parent links, so removing a child or releasing
 * the owner destroys them. Each fixture test has to give back what it made and leave the owner
 * with its creator's reference alone, because teardown releases the owner once and then expects an
 * empty pool.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/Game/GameAILink.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"

namespace {

// Holds an owner with id 100 and children 101, 102 and 103, so an expected order can be written as
// a list of ids.
class ObjectGroup : public ::testing::Test {
protected:
    void SetUp() override {
        owner = factory.CreateObject(Object::kAttributeGroup, 100);
        group = owner->GetGroupAttributes();
        ASSERT_NE(group, nullptr);
        for (u32 i = 0; i < 3; ++i) {
            Object* child = factory.CreateObject(0, 101 + i);
            ASSERT_TRUE(group->AddChild(child, false, -1));
            child->Release();  // held by its parent link alone
            children.push_back(child);
        }
    }
    // Releasing the owner takes its remaining children with it. The count is read here because the
    // factory is still alive at this point.
    void TearDown() override {
        owner->Release();
        EXPECT_EQ(factory.GetPooledCount(), 0u) << "everything given back";
    }
    // Reads the children in list order, so one comparison covers both membership and position.
    std::vector<u32> Ids(const ObjectGroupAttributes* g) const {
        std::vector<u32> ids;
        for (u32 i = 0; i < g->GetChildCount(); ++i) {
            ids.push_back(g->GetChildAt(i)->GetID());
        }
        return ids;
    }

    ObjectFactory factory;
    Object* owner = nullptr;
    ObjectGroupAttributes* group = nullptr;
    // Borrowed pointers: an entry is valid only while some group or scene still holds that child.
    std::vector<Object*> children;
};

TEST_F(ObjectGroup, InsertPositions) {
    // Index 0 puts the child first, 1 puts it after the first, and 3, the current count, puts it
    // last. Both -1 and the too large 9 append as well.
    const struct {
        i32 index;
        std::vector<u32> ids;
    } cases[] = {
        {0, {1, 101, 102, 103}},
        {3, {101, 102, 103, 1}},
        {-1, {101, 102, 103, 1}},
        {9, {101, 102, 103, 1}},
        {1, {101, 1, 102, 103}},
    };
    for (const auto& c : cases) {
        Object* c1 = factory.CreateObject(0, 1);
        ASSERT_TRUE(group->AddChild(c1, false, c.index));
        EXPECT_EQ(Ids(group), c.ids) << c.index;
        // The creator's reference plus the parent link's.
        EXPECT_EQ(c1->GetReferenceCount(), 2);
        ASSERT_TRUE(group->RemoveChild(c1, true));
        EXPECT_EQ(c1->GetReferenceCount(), 1);
        c1->Release();
    }
    // A child already there keeps its place.
    EXPECT_TRUE(group->AddChild(children[0], false, -1));
    // Adding a present child again succeeds, but neither moves it to the end nor lists it twice.
    EXPECT_EQ(Ids(group), (std::vector<u32>{101, 102, 103}));
}

TEST_F(ObjectGroup, RefusedChildren) {
    Object* top = factory.CreateObject(Object::kAttributeGroup, 1);
    // With top above owner, adding top below owner would close a loop.
    ASSERT_TRUE(top->GetGroupAttributes()->AddChild(owner, false, -1));
    EXPECT_FALSE(group->AddChild(top, false, -1)) << "the owner's parent";
    EXPECT_FALSE(group->AddChild(owner, false, -1)) << "the owner itself";
    EXPECT_FALSE(group->AddChild(nullptr, false, -1));
    EXPECT_FALSE(group->RemoveChild(top, false)) << "not listed: nothing released";
    // The refused calls neither took nor dropped a reference.
    EXPECT_EQ(top->GetReferenceCount(), 1);
    // Taking the owner out leaves it to its creator's reference.
    ASSERT_TRUE(top->GetGroupAttributes()->RemoveChild(owner, false));
    EXPECT_EQ(owner->GetReferenceCount(), 1);
    top->Release();
}

TEST_F(ObjectGroup, MovingBetweenGroupsAndScenes) {
    Scene x;
    Scene y;
    Object* other = factory.CreateObject(Object::kAttributeGroup, 200);
    other->SetScene(&y);
    Object* moving = children[1];
    // The child now has two holders, its parent link and scene x.
    moving->SetScene(&x);
    // One call replaces both holders: the old group's link gives way to the new one, and scene x
    // to scene y.
    ASSERT_TRUE(other->GetGroupAttributes()->AddChild(moving, false, -1));
    EXPECT_EQ(moving->GetScene(), &y) << "into the owner's scene";
    EXPECT_EQ(moving->GetParent(), other);
    EXPECT_EQ(Ids(group), (std::vector<u32>{101, 103})) << "listed in the new group only";
    EXPECT_EQ(moving->GetReferenceCount(), 2) << "parent link and scene";

    // The old group still copies and detaches its other children.
    Object* copy = factory.CreateObjectCopy(owner, 0);
    EXPECT_EQ(Ids(copy->GetGroupAttributes()), (std::vector<u32>{0, 0}));
    copy->Release();
    // Children 101 and 103 had no other holder, so they are destroyed and their slots come back.
    group->RemoveAllChildren(true);
    EXPECT_EQ(group->GetChildCount(), 0u);
    EXPECT_EQ(factory.GetPooledCount(), 3u) << "owner, other and the moved child";

    // Leaving scene y for an owner in no scene removes it from y.
    ASSERT_TRUE(group->AddChild(moving, false, -1));
    EXPECT_EQ(moving->GetScene(), nullptr);
    // Only the new parent link is left, so teardown will free this child with the owner.
    EXPECT_EQ(moving->GetReferenceCount(), 1);
    // The scene holds a reference of its own; without this step the Release below would not
    // destroy other.
    other->SetScene(nullptr);
    other->Release();
}

TEST_F(ObjectGroup, CopyAndBoxes) {
    // An empty group answers false and leaves the box alone.
    Object* empty = factory.CreateObject(Object::kAttributeGroup, 0);
    // Recognisable values, so a write by the empty group would show.
    Box box = {{7.0f, 7.0f, 7.0f}, {8.0f, 8.0f, 8.0f}};
    EXPECT_FALSE(empty->GetGroupAttributes()->GetBoundingBox(box));
    EXPECT_FLOAT_EQ(box.min.x, 7.0f);

    // A plain child's box reaches 0.5 to each side of its position: x -3 gives a minimum of -3.5,
    // and y 6 gives a maximum of 6.5.
    children[0]->GetTransform().SetTranslation({-3.0f, 0.0f, 0.0f}, Transform::kSpaceParent);
    children[2]->GetTransform().SetTranslation({0.0f, 6.0f, 0.0f}, Transform::kSpaceParent);
    // Carries the new positions into the children's boxes, from which the group's box is built.
    owner->UpdateTransformHierarchy(false);
    ASSERT_TRUE(group->GetBoundingBox(box));
    EXPECT_FLOAT_EQ(box.min.x, -3.5f);
    EXPECT_FLOAT_EQ(box.max.y, 6.5f);
    EXPECT_FLOAT_EQ(owner->GetBoundingBox().min.x, -3.5f);

    // A copy holds unnumbered copies of the children: the id is given
    // before they are copied in.
    Object* copy = factory.CreateObjectCopy(owner, 50);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetID(), 50u);
    EXPECT_EQ(Ids(copy->GetGroupAttributes()), (std::vector<u32>{0, 0, 0}));
    EXPECT_FLOAT_EQ(copy->GetGroupAttributes()->GetChildAt(2)->GetTransform().GetTranslation().y, 6.0f);
    // Owner and three children make 4, empty makes 5, and the copy with its three children brings
    // it to 9.
    EXPECT_EQ(factory.GetPooledCount(), 9u);
    copy->Release();
    empty->Release();
    EXPECT_EQ(factory.GetPooledCount(), 4u);
}

TEST(ObjectLink, EntriesComeFromTheObject) {
    ObjectFactory factory;
    GameAILink link;
    Scene scene;
    scene.SetID(5);
    Object* o = factory.CreateObject(0, 42);
    // An object in no scene answers 0.
    EXPECT_EQ(link.GetObjectSceneID(o), 0u);
    o->SetScene(&scene);
    AIController* ai = o->CreateAIController();
    // Only sets the bit; the object stays fully usable and is released normally below.
    o->SetUpdateFlag(Object::kUpdateBeingDestroyed, true);
    EXPECT_EQ(link.GetObjectID(o), 42u);
    EXPECT_EQ(link.GetObjectSceneID(o), 5u);
    // The 0x1 that a new object starts with, plus the bit set above.
    EXPECT_EQ(link.GetObjectUpdateFlags(o), 0x3u);
    EXPECT_EQ(link.GetObjectControllerFlags(o), static_cast<u32>(Object::kControllerAI));
    EXPECT_EQ(link.GetObjectAIController(o), ai);
    EXPECT_TRUE(link.IsObjectBeingDestroyed(o));
    // The scene's reference has to go first, so that the Release after it is the last one.
    o->SetScene(nullptr);
    o->Release();
}

}  // namespace
