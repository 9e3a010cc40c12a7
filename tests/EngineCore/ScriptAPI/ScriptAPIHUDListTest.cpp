// The hud list functions: rows, cells, columns, selection, scrolling and
// the list's look, on lists of the current user's tree.

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIKeys.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Threads/Timer.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "support/ScriptCallValues.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;
using Rows = std::vector<u32>;

namespace {

// A list of the current user's tree, in one scope.
class ScriptAPIHUDList : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptAPI::ClearBadArgumentReports();
        // The current user, with its tree.
        host.AnyOfKind(AIModelManager::kHandleUser);
        user = Game::GetCurrentPlayer(host.GetGame());
        ASSERT_TRUE(user != nullptr && user->hudTree != nullptr);
        tree = user->hudTree;
        list = NewList();
        h = C(list);
    }
    // Drops the resources NewTexture put into held, newest first, while host and kernel still
    // exist; members are destroyed only after this.
    void TearDown() override {
        for (auto it = held.rbegin(); it != held.rend(); ++it) {
            (*it)->Release();
        }
    }
    HUDElement* NewList() {
        HUDElement* made = tree->CreateComponent(HUDElement::kTypeList, nullptr);
        EXPECT_NE(made, nullptr);
        return made;
    }
    Value C(HUDElement* component) { return host.H(kComponent, component); }
    Value One(Slot slot, const std::vector<Value>& arguments) {
        const Host::CallResult r = host.Call(slot, arguments);
        EXPECT_EQ(r.count, 1) << ScriptAPI::kNames[static_cast<u32>(slot)];
        return r.results[0];
    }
    float Number(Slot slot, const std::vector<Value>& arguments) { return One(slot, arguments).GetNumber(); }
    std::string Text(Slot slot, const std::vector<Value>& arguments) { return One(slot, arguments).ToString(); }
    std::vector<float> Numbers(Slot slot) { return host.Call(slot, {h}).Numbers(); }
    void AddRows(u32 count) {
        for (u32 i = 0; i < count; ++i) {
            host.Call(Slot::hud_addListItem, {h, N(static_cast<float>(i))});
        }
    }
    // Reads the flags from the rows and not through the script's selection getters, so the
    // selection rules are judged independently of those functions.
    Rows Selected(const HUDElement* of) const {
        Rows rows;
        for (u32 i = 0; i < of->GetListRowCount(); ++i) {
            if ((of->GetListRowAt(i)->flags & HUDListRow::kFlagSelected) != 0) {
                rows.push_back(i);
            }
        }
        return rows;
    }
    Resource* NewTexture(const char* name) {
        Resource* texture = ResourceFactory::GetInstance()->NewResource(GFXTexture::kType, String(name));
        EXPECT_NE(texture, nullptr);
        held.push_back(texture);
        return texture;
    }
    bool Logged(const std::string& text) const {
        for (const std::string& line : host.LogTexts()) {
            if (line == text) {
                return true;
            }
        }
        return false;
    }

    KernelScope kernel;
    Host host;
    Host::Scope scope{host};
    GamePlayer* user = nullptr;
    HUDTree* tree = nullptr;
    HUDElement* list = nullptr;
    Value h;
    std::vector<Resource*> held;
};

// The time the list's scroll timer reads, in microseconds.
i64 gNow = 0;

// Splits gNow into whole seconds and the rest: 5050000 becomes 5 s and 50000 microseconds. The
// function gets no context argument, so the time has to sit in a global.
void SteppedClock(i64* seconds, i32* microseconds) {
    *seconds = gNow / 1000000;
    *microseconds = static_cast<i32>(gNow % 1000000);
}

}  // namespace

TEST_F(ScriptAPIHUDList, ANewListAndTheFailureResults) {
    EXPECT_EQ(Number(Slot::hud_getListColumnCount, {h}), 1.0f);
    EXPECT_EQ(Number(Slot::hud_getListColumnWidthAt, {h, N(0)}), 100.0f);
    EXPECT_EQ(Number(Slot::hud_getListItemsHeight, {h}), 12.5f);
    EXPECT_EQ(Numbers(Slot::hud_getListItemsBackgroundColorOdd), (std::vector<float>{68, 68, 68, 204}));
    EXPECT_EQ(Numbers(Slot::hud_getListItemsBackgroundColorEven), (std::vector<float>{68, 68, 68, 204}));
    EXPECT_EQ(Numbers(Slot::hud_getListItemsBackgroundColorSelected), (std::vector<float>{68, 68, 68, 255}));
    EXPECT_EQ(Numbers(Slot::hud_getListItemsForegroundColorSelected), (std::vector<float>{255, 255, 0, 255}));
    EXPECT_EQ(Number(Slot::hud_getListTextLeftPadding, {h}), 0.0f);
    EXPECT_EQ(Number(Slot::hud_getListTextRightPadding, {h}), 0.0f);
    EXPECT_EQ(Number(Slot::hud_getListScrollInertia, {h}), 0.0f);
    EXPECT_EQ(list->kindFlags, 0u) << "multiple selection, empty selection allowed, no smooth, drag or wheel";
    // Column widths past the columns: 0, nothing read outside them.
    EXPECT_EQ(Number(Slot::hud_getListColumnWidthAt, {h, N(1)}), 0.0f);
    // 4294967296 is 2^32, one past the largest u32. Reduced to 32 bits it would be 0 and give
    // column 0's width of 100, so the index has to be rejected before it is narrowed.
    EXPECT_EQ(Number(Slot::hud_getListColumnWidthAt, {h, N(4294967296.0f)}), 0.0f);

    // An unresolved list.
    const Value none = Host::Nil();
    EXPECT_TRUE(One(Slot::hud_addListItem, {none, host.S("x")}).type == Value::kTypeNil);
    // The failure value is the largest u32 turned into a float, which cannot hold 4294967295 and
    // rounds it up to 2^32.
    EXPECT_EQ(Number(Slot::hud_addListColumn, {none}), 4294967296.0f);
    // An unresolved list answers 0 here, whereas a list that resolves answers -1 when it has no
    // such selected row.
    EXPECT_EQ(Number(Slot::hud_getListSelectedItemAt, {none, N(0)}), 0.0f);
    EXPECT_EQ(Numbers(Slot::hud_getListItemsBackgroundColorOdd).size(), 4u);
    EXPECT_FALSE(One(Slot::hud_setListItemChildAt, {none, N(0), N(0), C(NewList())}).GetBoolean());
}

// Runs a table of actions on a five-row list. A case fixes the modes, writes the starting flags
// straight into the rows, acts through one script call and compares the rows left selected.
TEST_F(ScriptAPIHUDList, SelectionRules) {
    struct Case {
        const char* what;
        bool single;
        bool emptyForbidden;
        Rows disabled;
        Rows selected;  // before, set directly
        std::function<void()> act;
        Rows expected;
    };
    auto select = [this](float row, bool on) { host.Call(Slot::hud_selectListItemAt, {h, N(row), B(on)}); };
    auto enable = [this](float row, bool on) { host.Call(Slot::hud_setListItemEnabledAt, {h, N(row), B(on)}); };
    // Single mode clears the other rows even when the target is disabled: selecting disabled row 3
    // with row 1 selected leaves nothing. In multiple mode the same call leaves row 1 alone.
    // Fractions are cut towards zero, so -0.5 is row 0 while -1 is no row.
    const Case cases[] = {
        {"single selection leaves only the row selected", true, false, {}, {0, 1}, [&] { select(2, true); }, {2}},
        {"single selection may empty", true, false, {}, {2}, [&] { select(2, false); }, {}},
        {"single without empty selection keeps its row", true, true, {}, {2}, [&] { select(2, false); }, {2}},
        {"a disabled row selected in single mode unselects all", true, false, {3}, {1}, [&] { select(3, true); }, {}},
        {"a disabled row is not selected in multiple mode", false, false, {3}, {1}, [&] { select(3, true); }, {1}},
        {"select all in single mode leaves the last row", true, false, {}, {1}, [&] {
             // The result is as if the rows were selected in order, each replacing the one before,
             // so only row 4 of 0 to 4 remains.
             host.Call(Slot::hud_selectListAllItems, {h, B(true)});
         }, {4}},
        {"select all in single mode, the last row disabled", true, false, {4}, {}, [&] {
             // Row 3 is cleared when the turn comes to row 4, and a disabled row 4 is not selected
             // itself, so nothing remains.
             host.Call(Slot::hud_selectListAllItems, {h, B(true)});
         }, {}},
        {"select all in multiple mode skips disabled rows", false, false, {2}, {}, [&] {
             host.Call(Slot::hud_selectListAllItems, {h, B(true)});
         }, {0, 1, 3, 4}},
        {"disabling the only selected row keeps it selected", true, true, {}, {1}, [&] { enable(1, false); }, {1}},
        {"disabling a selected row unselects it", false, false, {}, {1, 2}, [&] { enable(1, false); }, {2}},
        {"-0.5 selects row 0", false, false, {}, {}, [&] { select(-0.5f, true); }, {0}},
        {"-1 selects nothing", false, false, {}, {}, [&] { select(-1, true); }, {}},
        {"rows past the end are ignored", false, false, {}, {}, [&] { select(5, true); }, {}},
        {"turning selection off unselects", false, false, {}, {0, 3}, [&] {
             host.Call(Slot::hud_setListSelectionEnabled, {h, B(false)});
         }, {}},
        {"turning selection off keeps a row that cannot go", true, true, {}, {3}, [&] {
             // Turning selection off unselects under the same rules: in single mode with empty
             // selection forbidden, the only selected row stays.
             host.Call(Slot::hud_setListSelectionEnabled, {h, B(false)});
         }, {3}},
    };
    for (const Case& c : cases) {
        host.Call(Slot::hud_removeListAllItems, {h});
        AddRows(5);
        host.Call(Slot::hud_setListSelectionEnabled, {h, B(true)});
        host.Call(Slot::hud_setListSingleSelection, {h, B(c.single)});
        host.Call(Slot::hud_setListEmptySelectionAllowed, {h, B(!c.emptyForbidden)});
        // Written past the script functions, because some cases start from states the rules would
        // not produce, such as rows 0 and 1 both selected in single mode.
        for (u32 row : c.selected) {
            list->GetListRowAt(row)->flags |= HUDListRow::kFlagSelected;
        }
        for (u32 row : c.disabled) {
            list->GetListRowAt(row)->flags |= HUDListRow::kFlagDisabled;
        }
        c.act();
        EXPECT_EQ(Selected(list), c.expected) << c.what;
    }
    // Rows 1 and 3 selected: the n-th selected row, then -1.
    host.Call(Slot::hud_setListSingleSelection, {h, B(false)});
    // The last case left selection turned off and empty selection forbidden. Rows 1 and 3 are
    // still expected to become selected, so the switch does not block these script calls, and it
    // makes no difference whether row 3 survives the unselecting.
    host.Call(Slot::hud_selectListAllItems, {h, B(false)});
    select(1, true);
    select(3, true);
    EXPECT_EQ(Number(Slot::hud_getListSelectedItemCount, {h}), 2.0f);
    // Selected rows are counted in row order, so 0 gives row 1 and 1 gives row 3. Index 2 is past
    // the two selected rows, and 2^32 must not wrap to 0, which would answer 1.
    const float at[][2] = {{0, 1}, {1, 3}, {2, -1}, {4294967296.0f, -1}};
    for (const auto& c : at) {
        EXPECT_EQ(Number(Slot::hud_getListSelectedItemAt, {h, N(c[0])}), c[1]) << c[0];
    }
}

TEST_F(ScriptAPIHUDList, SelectAllInSingleSelectionGivesTheRowByRowResult) {
    // Row by row, as each row's selection would go on its own.
    auto literal = [](HUDElement* of) {
        for (u32 i = 0; i < of->GetListRowCount(); ++i) {
            of->SelectListRow(i, true);
        }
    };
    HUDElement* reference = NewList();
    std::mt19937 random(7);
    for (u32 round = 0; round < 300; ++round) {
        // Rounds 0 to 298 use 1 to 6 rows to meet many mixes of flags; round 299 uses 10000. The
        // fixed seed lets a failing round be repeated.
        const u32 rows = round < 299 ? 1 + random() % 6 : 10000;
        host.Call(Slot::hud_removeListAllItems, {h});
        reference->RemoveAllListRows();
        for (HUDElement* l : {list, reference}) {
            l->SetListSingleSelection(true);
            l->SetListEmptySelectionAllowed(random() % 2 == 0);
        }
        // The loop above draws a separate random value for each list, so the reference takes over
        // the list's flags. Otherwise the two could differ on empty selection and the comparison
        // would mean nothing.
        reference->kindFlags = list->kindFlags;
        for (u32 i = 0; i < rows; ++i) {
            list->AddListRow(String(""), nullptr);
            reference->AddListRow(String(""), nullptr);
            // Drawn once and written to both rows. The order in which the two operands draw is up
            // to the compiler, so the mix may differ between builds, but both lists get the same
            // one.
            const u32 flags = (random() % 3 == 0 ? HUDListRow::kFlagSelected : 0u) |
                              (random() % 3 == 0 ? HUDListRow::kFlagDisabled : 0u);
            list->GetListRowAt(i)->flags = flags;
            reference->GetListRowAt(i)->flags = flags;
        }
        host.Call(Slot::hud_selectListAllItems, {h, B(true)});
        literal(reference);
        ASSERT_EQ(Selected(list), Selected(reference)) << "round " << round << ", " << rows << " rows";
    }
}

TEST_F(ScriptAPIHUDList, ScrollPositionsInPercentOfTheMaximum) {
    AddRows(10);
    // 10 rows of 12.5 percent: H = 1.25, M = 0.2.
    host.Call(Slot::hud_setListVerticalScrollPos, {h, N(50)});
    // M is the hidden part over the full height, (1.25 - 1) / 1.25 = 0.2, and a script position is
    // a percentage of M: 50 gives 0.1.
    EXPECT_NEAR(list->GetListScrollTarget(), 0.1f, 1e-6f);
    EXPECT_NEAR(Number(Slot::hud_getListVerticalScrollPos, {h}), 50.0f, 1e-4f);
    host.Call(Slot::hud_setListVerticalScrollPos, {h, N(400)});
    EXPECT_NEAR(Number(Slot::hud_getListVerticalScrollPos, {h}), 100.0f, 1e-4f);
    host.Call(Slot::hud_setListVerticalScrollPos, {h, N(std::nanf(""))});
    EXPECT_EQ(Number(Slot::hud_getListVerticalScrollPos, {h}), 0.0f);

    // Removing rows keeps the scroll until the next scroll call.
    host.Call(Slot::hud_setListVerticalScrollPos, {h, N(100)});
    for (int i = 0; i < 5; ++i) {
        host.Call(Slot::hud_removeListItemAt, {h, N(0)});
    }
    EXPECT_NEAR(list->GetListScroll(), 0.2f, 1e-6f);
    // Five rows make 0.625 of the list's height, so nothing can scroll, and the getter must answer
    // 0 instead of dividing by M.
    EXPECT_EQ(Number(Slot::hud_getListVerticalScrollPos, {h}), 0.0f) << "M is 0 with 5 rows";
    host.Call(Slot::hud_setListVerticalScrollPos, {h, N(50)});
    EXPECT_EQ(list->GetListScroll(), 0.0f);

    // A NaN position reads as 0.
    AddRows(5);
    // The field is written directly because the setter turns NaN into 0. The five new rows bring M
    // back to 0.2, so the 0 read next is due to the NaN and not to an unscrollable list.
    list->listScroll = std::nanf("");
    EXPECT_EQ(Number(Slot::hud_getListVerticalScrollPos, {h}), 0.0f);

    // Inertia is held between 0 and 9999, and NaN becomes 0.
    const float inertia[][2] = {{-3, 0}, {20000, 9999}, {2.5f, 2.5f}, {std::nanf(""), 0}};
    for (const auto& c : inertia) {
        host.Call(Slot::hud_setListScrollInertia, {h, N(c[0])});
        EXPECT_EQ(Number(Slot::hud_getListScrollInertia, {h}), c[1]) << c[0];
    }
}

TEST_F(ScriptAPIHUDList, SmoothScrollingEasesOnTheFrameClock) {
    gNow = 0;
    Timer::SetClock(&SteppedClock);
    AddRows(10);
    host.Call(Slot::hud_setListSmoothScrolling, {h, B(true)});
    // The list was made before the stepped clock was installed, so its timer is reset to count
    // from gNow = 0; without that the first step could mix two clocks.
    list->listScrollTimer.Reset();
    host.Call(Slot::hud_setListVerticalScrollPos, {h, N(100)});
    EXPECT_EQ(list->GetListScroll(), 0.0f) << "the position follows over frames";
    EXPECT_NEAR(list->GetListScrollTarget(), 0.2f, 1e-6f);
    gNow += 50000;  // 0.05 s: a quarter of the way
    list->UpdateListScroll();
    // The share covered is five times the elapsed seconds: 0.05 s gives 0.25, and 0.25 of the 0.2
    // to go is 0.05.
    EXPECT_NEAR(list->GetListScroll(), 0.05f, 1e-6f);
    gNow += 5000000;  // 5 s count as 0.1 s
    list->UpdateListScroll();
    // A step counts for at most 0.1 s, which covers half of the way left: from 0.05, half of 0.15
    // leads to 0.125. A long frame therefore cannot overshoot the target.
    EXPECT_NEAR(list->GetListScroll(), 0.05f + 0.15f * 0.5f, 1e-6f);
    // The clock is global to Timer and outlives this test. The checks above are EXPECTs, so this
    // line is reached even when one fails; an ASSERT could leave the stepped clock in place for
    // later tests.
    Timer::SetClock(nullptr);
}

TEST_F(ScriptAPIHUDList, CellsTextsAndColours) {
    EXPECT_EQ(Number(Slot::hud_addListItem, {h, N(7)}), 0.0f);
    EXPECT_EQ(Text(Slot::hud_getListItemTextAt, {h, N(0), N(0)}), "7");
    EXPECT_EQ(Number(Slot::hud_addListItem, {h, Host::Nil()}), 1.0f);
    EXPECT_EQ(Text(Slot::hud_getListItemTextAt, {h, N(1), N(0)}), "");

    host.Call(Slot::hud_setListItemTextAt, {h, N(0), N(3), host.S("d")});
    // Setting column 3 grows the row to 4 cells although the list itself has one column: a row's
    // cells are not tied to the list's columns.
    EXPECT_EQ(list->GetListRowAt(0)->cellTexts.GetCount(), 4u);
    EXPECT_EQ(Text(Slot::hud_getListItemTextAt, {h, N(0), N(2)}), "");
    EXPECT_EQ(Text(Slot::hud_getListItemTextAt, {h, N(0), N(3)}), "d");
    EXPECT_EQ(Text(Slot::hud_getListItemTextAt, {h, N(0), N(4)}), "");
    EXPECT_EQ(Text(Slot::hud_getListItemTextAt, {h, N(2), N(0)}), "");

    // Columns up to the larger of the column count and 64.
    host.Call(Slot::hud_setListItemTextAt, {h, N(0), N(64), host.S("x")});
    // With one column the cap is 64, so 63 is the last usable index: 64 is refused with a log line
    // and the row keeps its 4 cells, while 63 below grows it to 64.
    EXPECT_EQ(list->GetListRowAt(0)->cellTexts.GetCount(), 4u);
    EXPECT_TRUE(Logged("HUD : list column index out of range"));
    host.Call(Slot::hud_setListItemTextAt, {h, N(0), N(4294967296.0f), host.S("x")});
    EXPECT_EQ(list->GetListRowAt(0)->cellTexts.GetCount(), 4u);
    host.Call(Slot::hud_setListItemTextAt, {h, N(0), N(63), host.S("x")});
    EXPECT_EQ(list->GetListRowAt(0)->cellTexts.GetCount(), 64u);

    host.Call(Slot::hud_setListItemsBackgroundColor, {h, N(300), N(10.7f), N(-4), N(255)});
    // Channels keep the low byte of the truncated number, 300 to 44 and 10.7 to 10, but a negative
    // one becomes 0 and does not wrap to 252. One call sets odd and even rows alike.
    EXPECT_EQ(Numbers(Slot::hud_getListItemsBackgroundColorOdd), (std::vector<float>{44, 10, 0, 255}));
    EXPECT_EQ(Numbers(Slot::hud_getListItemsBackgroundColorEven), (std::vector<float>{44, 10, 0, 255}));

    // Columns.
    EXPECT_EQ(Number(Slot::hud_addListColumn, {h}), 1.0f);
    // Column 1 is the one just added. Index 2 does not exist, and setting its width creates
    // nothing, as the final count of 2 shows.
    host.Call(Slot::hud_setListColumnWidthAt, {h, N(1), N(25)});
    host.Call(Slot::hud_setListColumnWidthAt, {h, N(2), N(25)});
    host.Call(Slot::hud_setListColumnTextAlignmentAt, {h, N(1), N(258), N(1)});
    EXPECT_EQ(Number(Slot::hud_getListColumnWidthAt, {h, N(1)}), 25.0f);
    EXPECT_EQ(list->GetListColumnAt(1)->textAlignmentH, 2u);
    EXPECT_EQ(list->GetListColumnAt(1)->textAlignmentV, 1u);
    EXPECT_EQ(list->GetListColumnCount(), 2u);
}

TEST_F(ScriptAPIHUDList, CellChildren) {
    AddRows(2);
    HUDElement* child = tree->CreateComponent(HUDElement::kTypeLabel, nullptr);
    HUDElement* holder = tree->CreateComponent(HUDElement::kTypeContainer, nullptr);
    // Puts the list under holder, so that placing holder in one of the list's cells would close a
    // cycle.
    holder->AddChild(list);
    GamePlayer* other = host.AddUser(host.GetGame()->GetCurrentUserId() + 1);
    ASSERT_TRUE(other->CreateHUDTree());
    HUDElement* foreign = other->hudTree->CreateComponent(HUDElement::kTypeLabel, nullptr);

    auto set = [this](float row, float column, const Value& value) {
        return One(Slot::hud_setListItemChildAt, {h, N(row), N(column), value}).GetBoolean();
    };
    // Column 1 lies past the list's only column but below the cap of 64, so it is accepted, and
    // the component becomes a child of the list.
    EXPECT_TRUE(set(0, 1, C(child)));
    EXPECT_EQ(child->GetParent(), list);
    EXPECT_EQ(list->GetListRowAt(0)->cellComponents[1], child);

    // Refused, the cell unchanged.
    const struct {
        const char* what;
        float row;
        float column;
        Value value;
    } refused[] = {
        {"the list itself", 0, 1, C(list)},
        {"an ancestor", 0, 1, C(holder)},
        {"another tree's component", 0, 1, C(foreign)},
        {"a dead handle", 0, 1, Value::MakeHandle(100000)},
        {"a row past the end", 2, 0, C(child)},
        {"a column past the cap", 0, 64, C(child)},
        {"a column near 2^32", 0, 4294967296.0f, Host::Nil()},
    };
    for (const auto& c : refused) {
        // A handle that does not resolve is refused and not treated as nil, which would empty the
        // cell. The 2^32 column is tried with nil because a wrap to column 0 could then be
        // accepted.
        EXPECT_FALSE(set(c.row, c.column, c.value)) << c.what;
        EXPECT_EQ(list->GetListRowAt(0)->cellComponents[1], child) << c.what;
        EXPECT_EQ(child->GetParent(), list) << c.what;
    }
    EXPECT_EQ(foreign->GetParent(), nullptr);
    EXPECT_EQ(holder->GetParent(), nullptr);

    // A component already in a cell, given to another: removing the first
    // row destroys it and empties the other cell too.
    EXPECT_TRUE(set(1, 0, C(child)));
    // child now sits in cell 1 of row 0 and cell 0 of row 1. After this call the old row 1 is row
    // 0 and child points to a destroyed object, so it may be looked up by address but not
    // dereferenced.
    host.Call(Slot::hud_removeListItemAt, {h, N(0)});
    EXPECT_FALSE(tree->IsComponentRegistered(child));
    EXPECT_EQ(list->GetListRowAt(0)->cellComponents[0], nullptr);
    EXPECT_TRUE(tree->CheckIntegrity());

    // Nil empties the cell; the component stays, at the root.
    HUDElement* second = tree->CreateComponent(HUDElement::kTypeLabel, nullptr);
    EXPECT_TRUE(set(0, 2, C(second)));
    EXPECT_TRUE(set(0, 2, Host::Nil()));
    EXPECT_TRUE(tree->IsComponentRegistered(second));
    EXPECT_EQ(second->GetParent(), nullptr);
}

TEST_F(ScriptAPIHUDList, IconsAndImagesByName) {
    Resource* tex = NewTexture("tex");
    AddRows(1);
    auto icon = [this](float row, float column, const Value& name) {
        return One(Slot::hud_setListItemIconAt, {h, N(row), N(column), name}).GetBoolean();
    };
    EXPECT_TRUE(icon(0, 2, host.S("tex")));
    EXPECT_EQ(list->GetListRowAt(0)->cellIcons[2], tex);
    EXPECT_FALSE(icon(0, 2, host.S("missing")));
    EXPECT_EQ(list->GetListRowAt(0)->cellIcons[2], tex) << "kept";
    // Row 1 is past the only row and column 64 past the cap; both are refused even though the
    // texture exists.
    EXPECT_FALSE(icon(1, 0, host.S("tex")));
    EXPECT_FALSE(icon(0, 64, host.S("tex")));
    EXPECT_FALSE(icon(0, 2, host.S(""))) << "removing answers false";
    EXPECT_EQ(list->GetListRowAt(0)->cellIcons[2], nullptr);

    host.Call(Slot::hud_setListItemsBackgroundImage, {h, host.S("tex")});
    host.Call(Slot::hud_setListItemsBackgroundImageSelected, {h, host.S("tex")});
    host.Call(Slot::hud_setListItemsBackgroundImageSelected, {h, host.S("missing")});
    EXPECT_EQ(Text(Slot::hud_getListItemsBackgroundImageName, {h}), "tex");
    EXPECT_EQ(Text(Slot::hud_getListItemsBackgroundImageSelectedName, {h}), "tex");

    // The cases run on one list and build on each other, so their order matters. A name that finds
    // no texture leaves its image alone, nil removes it, and the call answers true once at least
    // one image was set or removed: two missing names give false and keep the first arrow, nil
    // with a missing name gives true.
    const struct {
        Slot slot;
        std::vector<Value> names;
        bool result;
        std::vector<Resource*> images;  // from the first image the call sets
        u32 first;
    } sets[] = {
        {Slot::hud_setListVerticalScrollBarArrowImages, {host.S("tex"), host.S("missing")}, true, {tex, nullptr}, 0},
        {Slot::hud_setListVerticalScrollBarArrowImages, {host.S("missing"), host.S("missing")}, false, {tex, nullptr}, 0},
        {Slot::hud_setListVerticalScrollBarArrowImages, {Host::Nil(), host.S("missing")}, true, {nullptr, nullptr}, 0},
        {Slot::hud_setListVerticalScrollBarBackgroundImages,
         {host.S("tex"), host.S("tex"), host.S("tex")}, true, {tex, tex, tex}, 2},
        {Slot::hud_setListVerticalScrollBarBackgroundImages,
         {host.S("missing"), host.S(""), host.S("missing")}, true, {tex, nullptr, tex}, 2},
    };
    for (const auto& c : sets) {
        std::vector<Value> arguments = {h};
        arguments.insert(arguments.end(), c.names.begin(), c.names.end());
        EXPECT_EQ(One(c.slot, arguments).GetBoolean(), c.result);
        for (u32 i = 0; i < c.images.size(); ++i) {
            EXPECT_EQ(list->GetListScrollBarImage(c.first + i), c.images[i]) << i;
        }
    }
    // Arrows use images 0 and 1 and backgrounds 2 to 4, so 5 is the first index neither call may
    // reach.
    EXPECT_EQ(list->GetListScrollBarImage(5), nullptr) << "the slider's images are not touched";
}

TEST_F(ScriptAPIHUDList, SelectionActionAndTheRowUnderThePointer) {
    HUDAction* action = tree->CreateAction(nullptr);
    host.Call(Slot::hud_setListOnSelectionChangeAction, {h, host.H(AIModelManager::kHandleHUDAction, action)});
    EXPECT_EQ(list->kindActionA, action);
    host.Call(Slot::hud_setListOnSelectionChangeAction, {h, Host::Nil()});
    EXPECT_EQ(list->kindActionA, nullptr);

    AddRows(3);
    const Value u = host.H(AIModelManager::kHandleUser, user);
    HUDElement* label = tree->CreateComponent(HUDElement::kTypeLabel, nullptr);
    const struct {
        HUDElement* under;
        i32 part;
        i32 row;
        float expected;  // -1: nil
    } cases[] = {{list, 1, 2, 2}, {list, 1, -1, -1}, {list, 0, 2, -1}, {label, 1, 2, -1}, {nullptr, 1, 2, -1}};
    // The input state is written by hand in place of pointer events. A row is answered only for
    // the list with part 1 and a row that is not negative; a label or null with the same part and
    // row gives nil.
    for (const auto& c : cases) {
        tree->input.underPointer = c.under;
        tree->input.partUnderPointer = c.part;
        tree->input.rowUnderPointer = c.row;
        const Value result = One(Slot::hud_getUnderCursorListItem, {u});
        if (c.expected < 0) {
            EXPECT_TRUE(result.type == Value::kTypeNil) << c.part << " " << c.row;
        } else {
            EXPECT_EQ(result.GetNumber(), c.expected);
        }
    }
    // Keeps a hand-set component from staying behind as the one under the pointer, whatever the
    // last case is.
    tree->input.underPointer = nullptr;
}
