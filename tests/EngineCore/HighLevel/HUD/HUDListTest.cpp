// Lists: selection, scrolling on an injected clock, visible rows, the
// parts' corners and the cells' resources and components.

#include <cmath>
#include <string>
#include <vector>

#include "HUDTestSupport.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"
#include "support/LogRecorder.h"

using hud_test::CountedResource;

namespace {

// Exercises list components of a HUD tree through their own calls: selection, scroll targets and
// motion, row geometry, and the ownership of icons and components held in cells. Time is the
// shared gMicroseconds, which FakeClock hands to the Timer; a test moves it with Advance and then
// calls UpdateListScroll, so the step length is exact. The fixture installs that clock before a
// test body and takes it out afterwards. MakeList builds the lists in the fixture's tree, whose
// component counts, integrity check and listCellsSearched counter show what a call did beyond the
// list itself.
i64 gMicroseconds = 0;

// Splits the time into whole seconds and the microseconds left over: 1050000 becomes 1 s and 50000
// us. The remainder is below 1000000, so the narrowing cast cannot overflow.
void FakeClock(i64* seconds, i32* microseconds) {
    *seconds = gMicroseconds / 1000000;
    *microseconds = static_cast<i32>(gMicroseconds % 1000000);
}

// Rounds to the nearest microsecond, because a float such as 0.05f is not exact and truncating
// could lose one.
void Advance(float seconds) {
    gMicroseconds += static_cast<i64>(std::llround(seconds * 1e6));
}

class HUDListTest : public hud_test::KernelFixture {
protected:
    void SetUp() override {
        hud_test::KernelFixture::SetUp();
        // Set before the clock is installed, so every test starts at 1 s whatever the previous
        // test left in the shared counter.
        gMicroseconds = 1000000;
        Timer::SetClock(&FakeClock);
    }
    void TearDown() override {
        // Taken out before the base fixture is torn down, so nothing that runs later reads the
        // test's time.
        Timer::SetClock(nullptr);
        hud_test::KernelFixture::TearDown();
    }
    // The row height is a share of the list's own height, so eight rows of 0.125 fill it exactly.
    // Zero, negative and non-exact heights are passed on as they are. The rows get no icon, which
    // keeps the reference counts in the icon test free of them.
    HUDElement* MakeList(u32 rows, float rowHeight) {
        HUDElement* list = mTree.CreateComponent(HUDElement::kTypeList, nullptr);
        list->listRowHeight = rowHeight;
        for (u32 i = 0; i < rows; ++i) {
            list->AddListRow(String("row"), nullptr);
        }
        return list;
    }
    // Copies the selected rows in the order the list reports them; comparisons with the result
    // therefore depend on that order too.
    static std::vector<i32> Selected(const HUDElement* list) {
        std::vector<i32> rows;
        for (u32 i = 0; i < list->GetListSelectedRowCount(); ++i) {
            rows.push_back(list->GetListSelectedRowAt(i));
        }
        return rows;
    }
    HUDTree mTree;
};

// Runs each case on a new list of four rows, so rows 0 to 3 exist and 4 and 9 are out of range.
// The steps check what each call returns, and the end of the case checks which rows remain
// selected.
TEST_F(HUDListTest, SelectionRules) {
    enum Op { kSelect, kUnselect, kToggle, kDisable, kSelectionOff };
    // One call on the list. The result is 1 when the named row changed its state and 0 when it did
    // not, as when row 3 is selected a second time.
    struct Step {
        Op op;
        u32 row;
        u32 result;  // for select, unselect and toggle
    };
    // The two flags are applied before the first step. Note that forbidEmpty is the opposite of
    // what SetListEmptySelectionAllowed takes.
    struct Case {
        const char* name;
        bool single;
        bool forbidEmpty;
        std::vector<Step> steps;
        std::vector<i32> selected;
    };
    // In "single disabled row", row 1 is selected and row 2 disabled; selecting row 2 then returns
    // 0, yet row 1 is dropped and nothing stays selected. In "toggle", row 1 goes on, row 2 goes
    // on, row 1 goes off and row 9 is refused, which leaves row 2. Where empty selections are
    // forbidden, the last selected row survives unselecting, disabling and switching selection
    // off.
    const Case cases[] = {
        {"multiple", false, false, {{kSelect, 1, 1}, {kSelect, 3, 1}, {kSelect, 3, 0}}, {1, 3}},
        {"single replaces", true, false, {{kSelect, 1, 1}, {kSelect, 2, 1}}, {2}},
        {"single may empty", true, false, {{kSelect, 2, 1}, {kUnselect, 2, 1}}, {}},
        {"empty forbidden", true, true, {{kSelect, 2, 1}, {kUnselect, 2, 0}}, {2}},
        {"single disabled row", true, false, {{kSelect, 1, 1}, {kDisable, 2, 0}, {kSelect, 2, 0}}, {}},
        {"multiple disabled row", false, false, {{kDisable, 2, 0}, {kSelect, 2, 0}, {kSelect, 0, 1}}, {0}},
        {"disabling unselects", false, false, {{kSelect, 1, 1}, {kSelect, 2, 1}, {kDisable, 1, 0}}, {2}},
        {"disabling under the rule keeps it", true, true, {{kSelect, 1, 1}, {kDisable, 1, 0}}, {1}},
        {"selection off", false, false, {{kSelect, 0, 1}, {kSelect, 3, 1}, {kSelectionOff, 0, 0}}, {}},
        {"selection off under the rule", true, true, {{kSelect, 3, 1}, {kSelectionOff, 0, 0}}, {3}},
        {"toggle", false, false, {{kToggle, 1, 1}, {kToggle, 2, 1}, {kToggle, 1, 1}, {kToggle, 9, 0}}, {2}},
        {"out of range", false, false, {{kSelect, 4, 0}, {kUnselect, 4, 0}, {kDisable, 4, 0}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HUDElement* list = MakeList(4, 0.125f);
        list->SetListSingleSelection(c.single);
        list->SetListEmptySelectionAllowed(!c.forbidEmpty);
        for (const Step& s : c.steps) {
            switch (s.op) {
                case kSelect:
                    EXPECT_EQ(list->SelectListRow(s.row, true), s.result) << "select " << s.row;
                    break;
                case kUnselect:
                    EXPECT_EQ(list->SelectListRow(s.row, false), s.result) << "unselect " << s.row;
                    break;
                case kToggle:
                    EXPECT_EQ(list->ToggleListRowSelection(s.row), s.result) << "toggle " << s.row;
                    break;
                case kDisable:
                    // Nothing is compared here, so the 0 in the table for this step is a filler.
                    list->SetListRowDisabled(s.row, true);
                    break;
                case kSelectionOff:
                    list->SetListSelectionEnabled(false);
                    // The flag is set even when the empty-selection rule keeps a row selected, as
                    // in the case that ends with row 3.
                    EXPECT_NE(list->kindFlags & HUDElement::kKindFlagListSelectionDisabled, 0);
                    break;
            }
        }
        EXPECT_EQ(Selected(list), c.selected);
        // Four rows can fill at most positions 0 to 3, so position 4 is past the end in every case
        // and must give -1.
        EXPECT_EQ(list->GetListSelectedRowAt(4), -1);
    }
}

// Scroll positions are shares of the total row height T, and the largest is M = 1 - 1/T. Nine rows
// of 0.125 give T = 1.125 and M = 0.111. When the rows fit, or there are none, or their height is
// zero or negative, M is 0.
TEST_F(HUDListTest, MaximumScrollAndTargets) {
    EXPECT_EQ(MakeList(8, 0.125f)->GetListMaxScroll(), 0.0f);
    EXPECT_NEAR(MakeList(9, 0.125f)->GetListMaxScroll(), 1.0f - 1.0f / 1.125f, 1e-6f);
    EXPECT_EQ(MakeList(0, 0.125f)->GetListMaxScroll(), 0.0f);
    EXPECT_EQ(MakeList(9, 0.0f)->GetListMaxScroll(), 0.0f);
    EXPECT_EQ(MakeList(9, -0.5f)->GetListMaxScroll(), 0.0f);

    // Ten rows of 1/9: M = 0.1.
    HUDElement* list = MakeList(10, 1.0f / 9.0f);
    // Read from the list, because 1/9 is not exact in a float; the clamped targets below can then
    // be compared for equality.
    const float most = list->GetListMaxScroll();
    ASSERT_NEAR(most, 0.1f, 1e-6f);
    struct Case {
        float target;
        float stored;
    };
    // Finite targets are clamped to 0 and M, but non-finite ones become 0. Positive infinity thus
    // goes to the top and not to M.
    const Case cases[] = {{0.05f, 0.05f}, {-1.0f, 0.0f}, {2.0f, most}, {NAN, 0.0f}, {INFINITY, 0.0f}, {-INFINITY, 0.0f}};
    for (const Case& c : cases) {
        // Given a value before each target, so that the zero at the end of the loop shows that
        // setting a scroll position stops any motion.
        list->SetListScrollVelocity(0.3f);
        // The return value is the maximum, not the stored target. Smooth scrolling is off here, so
        // the position follows the target at once.
        EXPECT_EQ(list->SetListScroll(c.target), most);
        EXPECT_EQ(list->GetListScrollTarget(), c.stored) << c.target;
        EXPECT_EQ(list->GetListScroll(), c.stored) << c.target;
        EXPECT_EQ(list->GetListScrollVelocity(), 0.0f);
    }
    // One row down and up again.
    list->SetListScroll(0.0f);
    // One row is a tenth of the total height, 0.1, which here is also the whole of M. A single
    // step reaches the end, and the step up is back at 0.
    list->ScrollListDown();
    EXPECT_NEAR(list->GetListScrollTarget(), 0.1f, 1e-6f);
    list->ScrollListUp();
    EXPECT_EQ(list->GetListScrollTarget(), 0.0f);
    HUDElement* shortList = MakeList(8, 0.125f);
    shortList->ScrollListDown();
    EXPECT_EQ(shortList->GetListScrollTarget(), 0.0f);
}

// An update moves the position by gap * dt * 5. With a gap of 0.05 and dt of 0.05 s the first step
// is 0.0125. The 2 s frame is cut to 0.1 s, so it covers half of the remaining 0.0375 and ends at
// 0.03125; uncut, the factor would be 10 and the list would overshoot.
TEST_F(HUDListTest, SmoothScrollingEasesWithCappedSteps) {
    HUDElement* list = MakeList(10, 1.0f / 9.0f);
    list->SetListSmoothScrolling(true);
    list->SetListScroll(0.05f);
    // With smoothing on, setting a target leaves the position where it was until an update runs.
    EXPECT_EQ(list->GetListScroll(), 0.0f);
    Advance(0.05f);
    list->UpdateListScroll();
    EXPECT_NEAR(list->GetListScroll(), 0.05f * 0.05f * 5.0f, 1e-6f);
    // A long frame counts as 0.1 s.
    const float before = list->GetListScroll();
    Advance(2.0f);
    list->UpdateListScroll();
    EXPECT_NEAR(list->GetListScroll(), before + (0.05f - before) * 0.5f, 1e-6f);
    // Settled: the step does nothing.
    list->listScroll = list->listScrollTarget;
    Advance(0.05f);
    list->UpdateListScroll();
    EXPECT_EQ(list->GetListScroll(), list->GetListScrollTarget());
}

// At each of these frames the target gains the velocity, which then shrinks by the factor 1 - dt /
// inertia = 1 - 0.05 / 0.5 = 0.9. After five frames the target is about 0.04095 and the velocity
// about 0.0059. M is 0.6, so clamping plays no part.
TEST_F(HUDListTest, VelocityDiesOutOverTheInertia) {
    HUDElement* list = MakeList(20, 0.125f);  // M = 0.6
    list->SetListScrollInertia(0.5f);
    list->SetListScrollVelocity(0.01f);
    float target = 0.0f;
    float velocity = 0.01f;
    for (int frame = 0; frame < 5; ++frame) {
        Advance(0.05f);
        list->UpdateListScroll();
        // The velocity is added before it shrinks. In the other order the first frame would give
        // 0.009 instead of 0.01.
        target += velocity;
        velocity *= 0.9f;
        EXPECT_NEAR(list->GetListScrollTarget(), target, 1e-6f) << frame;
        EXPECT_NEAR(list->GetListScrollVelocity(), velocity, 1e-7f) << frame;
    }
    // Without inertia the velocity makes one step.
    HUDElement* still = MakeList(20, 0.125f);
    // Zero inertia must not end up as a divisor: the velocity is applied once and then becomes 0,
    // and the second update below leaves the target alone.
    still->SetListScrollInertia(0.0f);
    still->SetListScrollVelocity(0.01f);
    Advance(0.05f);
    still->UpdateListScroll();
    EXPECT_NEAR(still->GetListScrollTarget(), 0.01f, 1e-7f);
    EXPECT_EQ(still->GetListScrollVelocity(), 0.0f);
    Advance(0.05f);
    still->UpdateListScroll();
    EXPECT_NEAR(still->GetListScrollTarget(), 0.01f, 1e-7f);
    // Inertia bounds and non-finite values.
    struct Case {
        float in;
        float stored;
    };
    // Finite inertia is clamped to 0 and 9999, and non-finite values are stored as 0.
    for (const Case& c : {Case{-1.0f, 0.0f}, Case{1e6f, 9999.0f}, Case{NAN, 0.0f}, Case{INFINITY, 0.0f}}) {
        still->SetListScrollInertia(c.in);
        EXPECT_EQ(still->listScrollInertia, c.stored) << c.in;
    }
    still->SetListScrollVelocity(NAN);
    EXPECT_EQ(still->GetListScrollVelocity(), 0.0f);
    // A NaN written straight into the fields settles.
    still->listScrollTarget = NAN;
    // The assignment went round the setters and their checks, so the update itself has to bring
    // both the target and the position back to finite values.
    Advance(0.05f);
    still->UpdateListScroll();
    EXPECT_TRUE(std::isfinite(still->GetListScrollTarget()));
    EXPECT_TRUE(std::isfinite(still->GetListScroll()));
}

// Visible rows follow from the offset scroll * T, with a view one unit high. The value written
// through the pointer is the hidden share of the row: 0 means fully shown, 1 fully hidden.
TEST_F(HUDListTest, VisibleRowsAndParts) {
    HUDElement* list = MakeList(10, 0.125f);  // T = 1.25, M = 0.2
    // Outside the range 0 to 1, so an output that was not written cannot pass for a hidden share.
    float above = -1.0f;
    float below = -1.0f;
    EXPECT_EQ(list->GetListFirstVisibleRow(&above), 0);
    // The bottom edge falls exactly on row 8's top: all of it is hidden.
    EXPECT_EQ(list->GetListLastVisibleRow(&below), 8);
    EXPECT_NEAR(below, 1.0f, 1e-5f);
    // Half a row down: rows 0 and 8 show half each.
    list->SetListScroll(0.05f);
    EXPECT_EQ(list->GetListFirstVisibleRow(&above), 0);
    EXPECT_NEAR(above, 0.5f, 1e-5f);
    EXPECT_EQ(list->GetListLastVisibleRow(&below), 8);
    EXPECT_NEAR(below, 0.5f, 1e-5f);
    // The offset is 0.15 * 1.25 = 0.1875, one and a half rows: row 0 is gone and half of row 1 is
    // hidden.
    list->SetListScroll(0.15f);
    EXPECT_EQ(list->GetListFirstVisibleRow(&above), 1);
    EXPECT_NEAR(above, 0.5f, 1e-5f);
    // Clamped to M = 0.2, an offset of 0.25. The view then ends at 1.25, exactly at the bottom of
    // row 9.
    list->SetListScroll(1.0f);
    EXPECT_EQ(list->GetListLastVisibleRow(&below), 9);
    EXPECT_EQ(below, 0.0f);
    // No rows, and rows that do not fill the list.
    EXPECT_EQ(MakeList(0, 0.125f)->GetListFirstVisibleRow(nullptr), -1);
    // The output pointer may be null. Without rows there is no last row, hence -1; with rows that
    // end early, or have zero height, it is the last one present.
    EXPECT_EQ(MakeList(0, 0.125f)->GetListLastVisibleRow(nullptr), -1);
    EXPECT_EQ(MakeList(3, 0.125f)->GetListLastVisibleRow(nullptr), 2);
    EXPECT_EQ(MakeList(3, 0.0f)->GetListLastVisibleRow(nullptr), 2);

    // The corners are computed while the array below is built, so the scroll position must be set
    // first.
    list->SetListScroll(0.05f);
    struct Corner {
        const char* name;
        Vector2 got;
        Vector2 expected;
    };
    // Here y runs upwards from 0 at the bottom. The scroll bar is a strip 0.05 wide on the right,
    // with an arrow 0.05 high at each end and a track of 0.9 between them. The thumb's top lies
    // 0.9 * 0.05 below the track's top, at 0.905. Its length is 0.9 times the visible share 1 /
    // 1.25 = 0.8, so its bottom is at 0.185.
    const Corner corners[] = {
        {"row area min", list->GetListRowAreaMin(), {0.0f, 0.0f}},
        {"row area max", list->GetListRowAreaMax(), {0.95f, 1.0f}},
        {"track min", list->GetListScrollTrackMin(), {0.95f, 0.05f}},
        {"track max", list->GetListScrollTrackMax(), {1.0f, 0.95f}},
        {"thumb min", list->GetListScrollThumbMin(), {0.95f, 0.95f - 0.9f * (0.05f + 0.8f)}},
        {"thumb max", list->GetListScrollThumbMax(), {1.0f, 0.95f - 0.9f * 0.05f}},
        {"up arrow min", list->GetListUpArrowMin(), {0.95f, 0.95f}},
        {"up arrow max", list->GetListUpArrowMax(), {1.0f, 1.0f}},
        {"down arrow min", list->GetListDownArrowMin(), {0.95f, 0.0f}},
        {"down arrow max", list->GetListDownArrowMax(), {1.0f, 0.05f}},
    };
    for (const Corner& c : corners) {
        EXPECT_NEAR(c.got.x, c.expected.x, 1e-6f) << c.name;
        EXPECT_NEAR(c.got.y, c.expected.y, 1e-6f) << c.name;
    }
    // Without scrolling the thumb fills the track.
    HUDElement* full = MakeList(3, 0.125f);
    EXPECT_NEAR(full->GetListScrollThumbMin().y, 0.05f, 1e-6f);
    EXPECT_NEAR(full->GetListScrollThumbMax().y, 0.95f, 1e-6f);
}

// Each cell that holds an icon owns one reference, on top of the one the test holds. The resources
// are locals and the tree outlives them, so the list has to be destroyed before the test body
// ends.
TEST_F(HUDListTest, CellIconsAreCounted) {
    CountedResource first, second;
    HUDElement* list = MakeList(0, 0.125f);
    ASSERT_EQ(list->AddListRow(String("a"), &first), 0);
    ASSERT_EQ(list->AddListRow(String("b"), nullptr), 1);
    EXPECT_EQ(first.GetRefCount(), 2);
    // Setting column 2 in a row with one icon lengthens the row's icons to three and leaves the
    // gap at column 1 null. Repeating the call must not add a reference, so two cells bring the
    // count to 3.
    list->SetListCellIcon(0, 2, &second);
    list->SetListCellIcon(0, 2, &second);
    list->SetListCellIcon(1, 0, &second);
    EXPECT_EQ(second.GetRefCount(), 3);
    EXPECT_EQ(list->GetListRowAt(0)->cellIcons.GetCount(), 3u);
    EXPECT_EQ(list->GetListRowAt(0)->cellIcons[1], nullptr);
    list->SetListCellIcon(0, 0, nullptr);
    EXPECT_EQ(first.GetRefCount(), 1);
    // Drops the reference held by the removed row's cell; row "b" moves to index 0 and keeps its
    // own until the list is destroyed.
    list->RemoveListRow(0);
    EXPECT_EQ(second.GetRefCount(), 2);
    EXPECT_STREQ(list->GetListRowAt(0)->cellTexts[0].GetText(), "b");
    mTree.DestroyComponent(list);
    EXPECT_EQ(second.GetRefCount(), 1);
}

// Putting a component in a cell makes it a child of the list. It is then destroyed with its row,
// while one replaced in its cell is given back to the tree as a root.
TEST_F(HUDListTest, CellComponentsLiveWithTheirRows) {
    HUDElement* list = MakeList(3, 0.125f);
    HUDElement* a = mTree.CreateComponent(HUDElement::kTypeLabel, nullptr);
    HUDElement* b = mTree.CreateComponent(HUDElement::kTypeLabel, nullptr);
    HUDElement* c = mTree.CreateComponent(HUDElement::kTypeLabel, nullptr);
    list->SetListCellChild(0, 0, a);
    EXPECT_EQ(a->GetParent(), list);
    EXPECT_EQ(mTree.GetRootComponentCount(), 3u);  // a left the roots
    // Replaced: the old one becomes a root and lives.
    list->SetListCellChild(0, 0, b);
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_TRUE(mTree.IsComponentRegistered(a));
    EXPECT_EQ(list->GetListRowAt(0)->cellComponents[0], b);
    // Removing a row destroys its cell components; later rows move up.
    list->SetListCellChild(2, 1, c);
    list->RemoveListRow(0);
    EXPECT_FALSE(mTree.IsComponentRegistered(b));
    EXPECT_EQ(list->GetListRowCount(), 2u);
    EXPECT_EQ(list->GetListRowAt(1)->cellComponents[1], c);
    EXPECT_EQ(list->GetChildCount(), 1u);
    // Destroying a cell component empties its cells.
    list->SetListCellChild(0, 0, c);
    // The component sits in (0, 0) and (1, 1) at this point; a pointer left in either cell would
    // dangle.
    mTree.DestroyComponent(c);
    EXPECT_EQ(list->GetListRowAt(0)->cellComponents[0], nullptr);
    EXPECT_EQ(list->GetListRowAt(1)->cellComponents[1], nullptr);
    EXPECT_EQ(list->GetChildCount(), 0u);
    EXPECT_TRUE(mTree.CheckIntegrity());
}

TEST_F(HUDListTest, CellsHoldOnlyChildrenOfTheirList) {
    HUDElement* list = MakeList(2, 0.125f);
    HUDElement* box = mTree.CreateComponent(HUDElement::kTypeContainer, nullptr);
    HUDElement* a = mTree.CreateComponent(HUDElement::kTypeLabel, nullptr);
    // Taken into another container: its cells empty, so removing the row
    // leaves it alone.
    list->SetListCellChild(0, 0, a);
    // Removing a row destroys the components in its cells, so a cell that still named this label
    // would take it away from its new parent.
    box->AddChild(a);
    EXPECT_EQ(list->GetListRowAt(0)->cellComponents[0], nullptr);
    list->RemoveListRow(0);
    EXPECT_TRUE(mTree.IsComponentRegistered(a));
    // In two cells, replaced in one: it stays a child in the other.
    list->SetListCellChild(0, 0, a);
    list->SetListCellChild(0, 1, a);
    // Emptying one cell gives up the child only when no other cell of the list holds it.
    list->SetListCellChild(0, 0, nullptr);
    EXPECT_EQ(a->GetParent(), list);
    EXPECT_EQ(list->GetListRowAt(0)->cellComponents[1], a);
    // A list's own ancestor is refused.
    box->AddChild(list);
    // Accepting the box would make it a child of its own descendant, a cycle in the tree. The cell
    // stays empty and the parents stay as they were.
    list->SetListCellChild(0, 0, box);
    EXPECT_EQ(list->GetListRowAt(0)->cellComponents[0], nullptr);
    EXPECT_EQ(list->GetParent(), box);
    // Destruction runs down through the box, the list in it and the label in the list's cell,
    // which leaves the tree empty.
    mTree.DestroyComponent(box);
    EXPECT_EQ(mTree.GetComponentCount(), 0u);
}

// The count of cells holding a component follows every way a cell gains
// or loses it, so emptying its cells stops at the last one.
TEST_F(HUDListTest, CellHoldCountsFollowEveryPath) {
    HUDElement* list = MakeList(3, 0.125f);
    HUDElement* other = MakeList(1, 0.125f);
    HUDElement* box = mTree.CreateComponent(HUDElement::kTypeContainer, nullptr);
    HUDElement* a = mTree.CreateComponent(HUDElement::kTypeLabel, nullptr);
    HUDElement* b = mTree.CreateComponent(HUDElement::kTypeLabel, nullptr);
    // Looks the row up at every call, because removing a row shifts the later ones.
    auto cell = [&](u32 row, u32 column) { return list->GetListRowAt(row)->cellComponents[column]; };
    list->SetListCellChild(0, 0, a);
    list->SetListCellChild(1, 1, a);
    list->SetListCellChild(1, 1, a);  // already there
    EXPECT_EQ(a->GetListCellHoldCount(), 2u);
    list->SetListCellChild(0, 0, b);
    EXPECT_EQ(a->GetListCellHoldCount(), 1u);
    EXPECT_EQ(b->GetListCellHoldCount(), 1u);
    EXPECT_EQ(a->GetParent(), list);  // still in (1, 1)
    // Taken by another list's cell: it leaves every cell here.
    list->SetListCellChild(2, 0, a);
    // One component has one parent, so moving to the other list empties (1, 1) and (2, 0) here,
    // and the count falls to the single new cell.
    other->SetListCellChild(0, 0, a);
    EXPECT_EQ(a->GetListCellHoldCount(), 1u);
    EXPECT_EQ(cell(1, 1), nullptr);
    EXPECT_EQ(cell(2, 0), nullptr);
    // Into a container, and out of a list by RemoveChild.
    box->AddChild(a);
    EXPECT_EQ(a->GetListCellHoldCount(), 0u);
    EXPECT_EQ(other->GetListRowAt(0)->cellComponents[0], nullptr);
    list->RemoveChild(b);
    EXPECT_EQ(b->GetListCellHoldCount(), 0u);
    EXPECT_EQ(cell(0, 0), nullptr);
    // A row removed holding one component in three cells, one of them in
    // a later row: all three empty and the component goes.
    list->SetListCellChild(0, 0, b);
    list->SetListCellChild(0, 3, b);
    list->SetListCellChild(2, 1, b);
    EXPECT_EQ(b->GetListCellHoldCount(), 3u);
    list->RemoveListRow(0);
    EXPECT_FALSE(mTree.IsComponentRegistered(b));
    // The old row 2 is now row 1, so this is the cell that was (2, 1).
    EXPECT_EQ(cell(1, 1), nullptr);
    // Emptying cells of a component the list does not hold reads nothing.
    list->SetListCellChild(0, 0, a);
    // The tree counts the cells it reads during searches. An unchanged counter shows that the two
    // calls below return without looking at any cell.
    const u64 before = mTree.listCellsSearched;
    other->ClearListCellsHolding(a);
    list->ClearListCellsHolding(nullptr);
    EXPECT_EQ(mTree.listCellsSearched, before);
    EXPECT_EQ(cell(0, 0), a);
    list->ClearListCellsHolding(a);
    EXPECT_EQ(cell(0, 0), nullptr);
    EXPECT_EQ(a->GetListCellHoldCount(), 0u);
    EXPECT_TRUE(mTree.CheckIntegrity());
}

// Destroying a list of many cells reads each cell a bounded number of
// times, whichever end its rows are removed from; a component in a first
// and a last row is still taken out of both.
TEST_F(HUDListTest, ListTeardownReadsEachCellOnce) {
    constexpr u32 kRows = 1000;
    // The first pass destroys the whole list in one call; the second removes row 0 until no rows
    // are left and then destroys the empty list.
    for (const bool lastFirst : {true, false}) {
        HUDElement* list = MakeList(kRows, 0.125f);
        HUDElement* shared = mTree.CreateComponent(HUDElement::kTypeLabel, nullptr);
        // Sorting is held back while 2000 labels and buttons are added, and is on again before the
        // measured part.
        mTree.SetSortingSuspended(true);
        for (u32 r = 0; r < kRows; ++r) {
            list->SetListCellChild(r, 0, mTree.CreateComponent(HUDElement::kTypeLabel, nullptr));
            list->SetListCellChild(r, 1, mTree.CreateComponent(HUDElement::kTypeButton, nullptr));
        }
        mTree.SetSortingSuspended(false);
        list->SetListCellChild(0, 2, shared);
        list->SetListCellChild(kRows - 1, 2, shared);
        ASSERT_EQ(list->GetChildCount(), 2 * kRows + 1);
        // Taken after the list is filled, so the cells read while building it do not count.
        const u64 before = mTree.listCellsSearched;
        if (lastFirst) {
            mTree.DestroyComponent(list);
        } else {
            while (list->GetListRowCount() != 0) {
                list->RemoveListRow(0);
            }
            EXPECT_EQ(list->GetChildCount(), 0u);
            mTree.DestroyComponent(list);
        }
        const u64 read = mTree.listCellsSearched - before;
        EXPECT_EQ(mTree.GetComponentCount(), 0u) << lastFirst;
        // Two reads a row, and one pass over the rows for the shared one.
        EXPECT_LE(read, 6u * kRows) << lastFirst;
        // For 1000 rows the reads must lie between 2000 and 6000. Searching the remaining rows for
        // each removed component would take about a million. The lower bound shows that the
        // counter really runs during teardown.
        EXPECT_GE(read, 2u * kRows) << lastFirst;
    }
}

// A cell's column must be below 64 or below the list's column count, whichever is larger. With one
// column, 63 is accepted and 64 refused; with 70 columns, 69 is accepted and 70 refused.
TEST_F(HUDListTest, CellColumnsAreCapped) {
    LogRecorder log;
    HUDElement* list = MakeList(1, 0.125f);
    struct Case {
        u32 columns;
        u32 column;
        bool kept;
    };
    // The cases share one list whose columns are added and not removed, so their order matters:
    // the last one still runs with 70 columns. Its huge index must be refused before the row is
    // lengthened to reach it.
    const Case cases[] = {{1, 63, true}, {1, 64, false}, {70, 69, true}, {70, 70, false}, {1, 4000000000u, false}};
    for (const Case& c : cases) {
        while (list->GetListColumnCount() < c.columns) {
            list->AddListColumn();
        }
        // Cleared after the columns are added, so a message found below comes from this case's
        // call.
        log.Clear();
        list->SetListCellText(0, c.column, String("x"));
        const HUDListRow* row = list->GetListRowAt(0);
        const bool kept = row->cellTexts.GetCount() > c.column;
        EXPECT_EQ(kept, c.kept) << c.column;
        EXPECT_EQ(log.Contains("HUD : list column index out of range"), !c.kept) << c.column;
    }
    // Components and icons obey the same limit as texts: column 500 must not lengthen either
    // array.
    list->SetListCellChild(0, 500, mTree.CreateComponent(HUDElement::kTypeLabel, nullptr));
    list->SetListCellIcon(0, 500, nullptr);
    EXPECT_LE(list->GetListRowAt(0)->cellComponents.GetCount(), 70u);
    EXPECT_LE(list->GetListRowAt(0)->cellIcons.GetCount(), 70u);
    // Columns out of range are ignored.
    list->SetListColumnWidth(70, 3.0f);
    list->SetListColumnTextAlignment(70, 1, 1);
    list->SetListColumnWidth(0, 0.25f);
    EXPECT_EQ(list->GetListColumnAt(0)->width, 0.25f);
    // The return value is the new column's index, 70 when there were 70 columns.
    EXPECT_EQ(list->AddListColumn(), 70);
}

}  // namespace
