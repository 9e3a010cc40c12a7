// PeltoUtil_MergeChildrenAtLoad on builder objects: the merged object's
// place, mask and render passes, and the refused merges.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripts/tower/TowerFixture.h"
#include "support/ModelTables.h"
#include "tower/PeltoUtil_MergeChildrenAtLoad.h"

using ScriptAPI::Slot;

namespace {

// The fixture wraps the slot that duplicates objects, so a test can make the merge fail or get
// hold of its result. A test builds a tree with Group, runs the model on it with Start, then
// compares merged with the group.
class MergeChildrenAtLoadTest : public TowerFixture {
public:
    MergeChildrenAtLoadTest() {
        flow.OverrideSlot(Slot::scene_duplicateRuntimeObject, [this](i32 count, const Value* a, Value* r) {
            // A refused call hands back one nil and leaves merged alone, so it keeps the nullptr
            // that the test put there beforehand.
            if (refuse) {
                r[0] = Value::MakeNil();
                return 1;
            }
            // The call goes through with its own arguments and its result count is passed on, so
            // the model sees what it would see without the override; merged is just a copy of the
            // first result.
            const i32 n = AIAPI::scene::duplicateRuntimeObject(count, a, r);
            merged = ObjectOf(r[0]);
            return n;
        });
    }
    // A shown group at (1, 2, 3) of that many boxes, the first with the mask
    // bits 0 and 5, under a parent at (10, 0, 0) when asked.
    Object* Group(int boxes, bool withParent) {
        Object* group = builder.NewObject();
        if (withParent) {
            parent = builder.NewObject();
            Move(parent, 10, 0, 0);
            TowerTreeBuilder::AddChild(parent, group);
        }
        Move(group, 1, 2, 3);
        {
            ScriptTestHost::Scope scope(flow.Host());
            flow.Host().Call(Slot::object_setVisible, {H(group), Value::MakeBoolean(true)});
        }
        for (int i = 0; i < boxes; ++i) {
            Object* box = builder.NewObject(Object::kAttributeShape);
            builder.SetMesh(box, {TowerTreeBuilder::Subset{{0, 0, 0}, {1, 1, 1}, {0, 1, float(i)}}});
            TowerTreeBuilder::AddChild(group, box);
            ScriptTestHost::Scope scope(flow.Host());
            // All sixteen bits are written, so the mask doesn't depend on a box's default. The
            // first box gets bits 0 and 5, the later ones bit 9 alone, which makes a mask taken
            // from the wrong child stand out: 0x200 instead of 0x21.
            for (int bit = 0; bit < 16; ++bit) {
                flow.Host().Call(Slot::shape_setMeshFirstMaskBit,
                                 {H(box), Value::MakeNumber(static_cast<float>(bit)),
                                  Value::MakeBoolean(i == 0 ? bit == 0 || bit == 5 : bit == 9)});
            }
        }
        return group;
    }
    void Move(Object* o, float x, float y, float z) {
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(Slot::object_setTranslation, {H(o), Value::MakeNumber(x), Value::MakeNumber(y),
                                                       Value::MakeNumber(z), Value::MakeNumber(0)});
    }
    // The log is cleared between attaching and the tick, so Logged covers the tick and the flush.
    // ASSERT_NE needs a function that returns void, and when it fails it leaves Start but not the
    // calling test.
    void Start(Object* group) {
        ASSERT_NE(flow.Attach("PeltoUtil_MergeChildrenAtLoad", group), nullptr);
        ClearLog();
        flow.Tick();
        flow.Flush();
    }
    // Reads with the same last argument, 0, that Move writes with, so positions set and read here
    // can be compared directly.
    std::vector<float> Position(const Object* o) {
        ScriptTestHost::Scope scope(flow.Host());
        const auto r = flow.Host().Call(Slot::object_getTranslation, {H(o), Value::MakeNumber(0)});
        return {r.results[0].ToNumber(), r.results[1].ToNumber(), r.results[2].ToNumber()};
    }
    u32 FirstMask(const Object* o) {
        ScriptTestHost::Scope scope(flow.Host());
        u32 mask = 0;
        for (int bit = 0; bit < 16; ++bit) {
            const auto r =
                flow.Host().Call(Slot::shape_getMeshFirstMaskBit, {H(o), Value::MakeNumber(static_cast<float>(bit))});
            // Bit n of the result is bit n of the shape's mask: bits 0 and 5 give 1 + 32 = 33, or
            // 0x21.
            mask |= r.results[0].IsTrue() ? (1u << bit) : 0u;
        }
        return mask;
    }

    bool refuse = false;
    Object* merged = nullptr;
    // Written by Group when a parent is asked for and not reset otherwise, so after a top-level
    // Group it still points to the parent of an earlier run.
    Object* parent = nullptr;
};

TEST_F(MergeChildrenAtLoadTest, TablesBindTheHandlerAndTheMask) {
    ExpectModelTables<PeltoUtil_MergeChildrenAtLoad>({0, 1, 1});
}

TEST_F(MergeChildrenAtLoadTest, TheMergedObjectTakesTheGroupsPlace) {
    for (const bool withParent : {true, false}) {
        SCOPED_TRACE(withParent ? "under a parent" : "top level");
        // Without this reset the second pass could check the first pass's object if its own merge
        // never happened.
        merged = nullptr;
        Object* group = Group(2, withParent);
        Start(group);
        ASSERT_NE(merged, nullptr);
        EXPECT_EQ(Logged(LogRecorder::kError), Texts{});
        EXPECT_TRUE(Visible(merged));
        EXPECT_FALSE(Visible(group));
        // The expected parent is chosen by withParent, because the field keeps the first pass's
        // object during the top-level pass.
        EXPECT_EQ(merged->GetParent(), withParent ? parent : nullptr);
        EXPECT_EQ(Position(merged), Position(group));
        EXPECT_EQ(FirstMask(merged), 0x21u) << "child 0's mask";
        EXPECT_EQ(Items(group, "PeltoUtil_MergeChildrenAtLoad", "tLightMask").size(), 16u);
        EXPECT_FALSE(Query(Slot::object_canBeReflected, merged));
        EXPECT_FALSE(Query(Slot::object_canBeRefracted, merged));
    }
}

TEST_F(MergeChildrenAtLoadTest, RefusedMergesLeaveTheGroupShown) {
    struct Row {
        const char* what;
        int boxes;
        bool refuse;
        const char* error;
    };
    // In the first row the slot would work but there is nothing to merge; in the second there are
    // two boxes and the slot returns nil. The two messages tell which of the checks stopped the
    // merge.
    const Row rows[] = {
        {"no children", 0, false, "[DEBUG] The object does not have any child. Merge aborted."},
        {"nil merge", 2, true, "[DEBUG] Failed to merge runtime objects."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        refuse = row.refuse;
        merged = nullptr;
        Object* group = Group(row.boxes, true);
        Start(group);
        // Compares the whole error log, so a second message fails the row as well as a wrong one.
        EXPECT_EQ(Logged(LogRecorder::kError), Texts{row.error});
        EXPECT_EQ(merged, nullptr);
        EXPECT_TRUE(Visible(group));
    }
}

TEST_F(MergeChildrenAtLoadTest, TheDebugSwitchHidesTheMergedObject) {
    // The switch has to be in the session before Start runs the model. One box is enough here: the
    // merge still takes place, and both the result and the group end up hidden.
    Session("DebugConfiguration", "bDebugHideScene", true);
    Object* group = Group(1, false);
    Start(group);
    ASSERT_NE(merged, nullptr);
    EXPECT_FALSE(Visible(merged));
    EXPECT_FALSE(Visible(group));
}

}  // namespace
