/*
 * Checks the links that group attributes make between a parent and its children, and the walks
 * that follow those links. The fixture builds a small tree through AddChild with each object
 * visible; the tests then change one flag or link at a time and read the effect on relatives.
 * Invalidation can travel both up and down the tree, while visibility, reflection and refraction
 * are asked from an object up through its parents. The objects are plain members or locals, so
 * scopes decide when the destructors that undo the links run.
 */
#include "EngineCore/HighLevel/Object/Object.h"

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"

namespace {

// root > group > {leaf, inner > deep}; other stands alone.
class ObjectHierarchy : public ::testing::Test {
protected:
    void SetUp() override {
        for (Object* o : {&root, &group, &leaf, &inner, &deep, &other}) {
            o->SetStateFlag(Object::kStateVisible, true);
        }
        Attach(&root, &group);
        Attach(&group, &leaf);
        Attach(&group, &inner);
        Attach(&inner, &deep);
    }
    // Called twice for group, so CreateGroupAttributes must also succeed when the attributes exist
    // already. A failed ASSERT leaves only this helper, and SetUp carries on with the next link.
    static void Attach(Object* parent, Object* child) {
        ASSERT_TRUE(parent->CreateGroupAttributes());
        ASSERT_TRUE(parent->GetGroupAttributes()->AddChild(child, false, -1));
    }
    static bool Dirty(const Object& o) { return (o.GetUpdateFlags() & Object::kUpdateBoundsDirty) != 0; }

    // Members are destroyed in reverse order, so in this tree each child goes before its parent.
    Object root, group, leaf, inner, deep, other;
};

TEST_F(ObjectHierarchy, GroupLinksParents) {
    EXPECT_EQ(deep.GetParent(), &inner);
    EXPECT_NE(deep.GetStateFlags() & Object::kStateHasParent, 0u);
    EXPECT_EQ(group.GetGroupAttributes()->GetChildCount(), 2u);
    // root is already an ancestor of deep, so accepting it as a child would close a loop that an
    // upward walk could not leave.
    EXPECT_FALSE(deep.CreateGroupAttributes() && deep.GetGroupAttributes()->AddChild(&root, false, -1)) << "cycle";
    // Moving a child takes it out of its old group.
    ASSERT_TRUE(other.CreateGroupAttributes());
    EXPECT_TRUE(other.GetGroupAttributes()->AddChild(&leaf, false, 0));
    EXPECT_EQ(group.GetGroupAttributes()->GetChildCount(), 1u);
    EXPECT_EQ(leaf.GetParent(), &other);
}

TEST_F(ObjectHierarchy, InvalidateHierarchy) {
    // The first two flags are the arguments, the rest are the objects expected to be dirty. Upward
    // from group marks root and group but not the children; downward marks leaf, inner and deep
    // but not root. group itself is marked in all four rows.
    struct Case {
        bool upward;
        bool downward;
        bool root, group, leaf, inner, deep;
    } cases[] = {
        {false, false, false, true, false, false, false},
        {true, false, true, true, false, false, false},
        {false, true, false, true, true, true, true},
        {true, true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        // Clearing first means that a flag read below was set by this row's call, not by SetUp or
        // the row before.
        for (Object* o : {&root, &group, &leaf, &inner, &deep}) {
            o->SetUpdateFlag(Object::kUpdateBoundsDirty, false);
        }
        Object::InvalidateHierarchy(&group, c.upward, c.downward);
        EXPECT_EQ(Dirty(root), c.root);
        EXPECT_EQ(Dirty(group), c.group);
        EXPECT_EQ(Dirty(leaf), c.leaf);
        EXPECT_EQ(Dirty(inner), c.inner);
        EXPECT_EQ(Dirty(deep), c.deep) << "nested groups";
    }
}

TEST_F(ObjectHierarchy, ChainTests) {
    EXPECT_TRUE(Object::IsVisibleInHierarchy(&deep));
    group.SetStateFlag(Object::kStateVisible, false);
    EXPECT_FALSE(Object::IsVisibleInHierarchy(&deep)) << "hidden grandparent";
    EXPECT_TRUE(Object::IsVisibleInHierarchy(&root));
    // A chain broken by an object without the parent bit stops the walk.
    inner.SetStateFlag(Object::kStateHasParent, false);
    // The walk from deep reaches inner, finds no parent bit there and ends before the hidden
    // group, although the parent pointers are still in place.
    EXPECT_TRUE(Object::IsVisibleInHierarchy(&deep));
    // The bit goes back because the checks below need the walk from deep to reach root.
    inner.SetStateFlag(Object::kStateHasParent, true);

    EXPECT_TRUE(Object::CanBeReflected(&deep));
    root.SetStateFlag(Object::kStateNoReflection, true);
    EXPECT_FALSE(Object::CanBeReflected(&deep));
    EXPECT_TRUE(Object::CanBeRefracted(&deep));
    inner.SetStateFlag(Object::kStateNoRefraction, true);
    EXPECT_FALSE(Object::CanBeRefracted(&deep));
    // The walk from leaf passes group and root, not its sibling inner, so the flag on inner does
    // not count.
    EXPECT_TRUE(Object::CanBeRefracted(&leaf));
}

TEST(Object, DestroyingAParentUnlinksItsChildren) {
    Object child;
    {
        // The parent dies at the end of this block while the child lives on, so its destructor
        // must clear both the child's pointer and its parent bit.
        Object parent;
        ASSERT_TRUE(parent.CreateGroupAttributes());
        ASSERT_TRUE(parent.GetGroupAttributes()->AddChild(&child, false, -1));
    }
    EXPECT_EQ(child.GetParent(), nullptr);
    EXPECT_EQ(child.GetStateFlags() & Object::kStateHasParent, 0u);
    Object parent;
    {
        // The other way round: a child that dies first must take itself out of the group of the
        // surviving parent.
        Object leaving;
        ASSERT_TRUE(parent.CreateGroupAttributes());
        ASSERT_TRUE(parent.GetGroupAttributes()->AddChild(&leaving, false, -1));
    }
    EXPECT_EQ(parent.GetGroupAttributes()->GetChildCount(), 0u);
}

}  // namespace
