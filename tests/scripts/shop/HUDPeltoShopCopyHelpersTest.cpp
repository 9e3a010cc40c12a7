// The shop's small HUD helpers on a real HUD tree: the empty container,
// children moved into another container, ";" lists in hashtables, label
// text fitting (fixed-advance font), the item stock label and a pack's
// availability.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShopHUDHost.h"
#include "shop/ShopHelpers.h"

namespace hud_pelto_shop_helpers_test {

using namespace shop_hud_test;
using Value = OVXX::AIVariable;
using Texts = std::vector<std::string>;
using OVXX::hud;
using OVXX::kNil;
using OVXX::N;

std::string Of(const Value& v) {
    return shop_fixtures::Describe(v);
}
template <int Count>
std::string Of(const OVXX::AIResults<Count>& values) {
    std::string text;
    for (int i = 0; i < Count; ++i) {
        text += (i != 0 ? " " : "") + Of(values[i]);
    }
    return text;
}

TEST(HUDPeltoShopCopyHelpers, EmptyContainer) {
    ShopHUDHost host;
    host.Instance("HUDSlot", "component Slot container\nsize 1 1\n", "P");
    host.Run([&](HUDPeltoShopAI& shop) {
        hud.setComponentIgnoredByPointer(host.C("P.Slot"), OVXX::B(true));
        const Value c = shop.createEmptyContainer(host.T("E"), host.T("P.Slot"));
        ASSERT_EQ(host.TagOf(c), "E");
        EXPECT_EQ(Of(hud.getComponentOrigin(c)), "n:0");
        EXPECT_EQ(Of(hud.getComponentPosition(c)), "n:50 n:50");
        EXPECT_EQ(Of(hud.getComponentSize(c)), "n:100 n:100");
        EXPECT_EQ(Of(hud.getComponentBackgroundColor(c)), "n:127 n:0 n:0 n:0");
        EXPECT_EQ(Of(hud.getComponentBorderColor(c)), "n:127 n:0 n:0 n:0");
        EXPECT_TRUE(hud.isComponentVisible(c).IsTrue());
        EXPECT_FALSE(OVXX::InvokeScriptAPI<1>(ScriptAPI::Slot::hud_isComponentIgnoredByPointer, c).IsTrue());
        EXPECT_FALSE(
            OVXX::InvokeScriptAPI<1>(ScriptAPI::Slot::hud_isComponentIgnoredByPointer, host.C("P.Slot")).IsTrue());
        EXPECT_EQ(host.TagOf(hud.getComponentContainer(c)), "P.Slot");
        // No such parent: the warning, the container made without one.
        const Value lone = shop.createEmptyContainer(host.T("Lone"), host.T("P.NoSlot"));
        ASSERT_NE(lone.type, Value::kTypeNil);
        EXPECT_EQ(hud.getComponentContainer(lone).type, Value::kTypeNil);
        // No tag: nothing to find it by.
        EXPECT_EQ(shop.createEmptyContainer(kNil, kNil).type, Value::kTypeNil);
        // A tag in use: the one found by the tag is answered.
        EXPECT_EQ(host.TagOf(shop.createEmptyContainer(host.T("E"), kNil)), "E");
    });
    EXPECT_EQ(
        host.Logged("[HUD-PELTOSHOP] Error when try to set an empty parent when create an empty containerP.NoSlot"), 1);
    EXPECT_EQ(host.Logged("[HUD-PELTOSHOP] Error when try to create an empty component with name"), 1);
}

// Instance "L": a page container of three children; instance "P": the
// slot they go to.
constexpr const char* kPage =
    "component Container container\nsize 1 1\n"
    "component A container\nparent Container\n"
    "component B label\nparent Container\nfont Fixed\n"
    "component C button\nparent Container\n";

TEST(HUDPeltoShopCopyHelpers, ChildrenMovedInOrder) {
    const struct {
        const char* name;
        bool newContainer;
        bool visible;
        bool keyPresent;
        const char* dest;  // where the children end up
    } rows[] = {
        {"new container, key present", true, false, true, "LContainer"},
        {"new container, no key", true, true, false, "LContainer"},
        {"existing container, key present", false, false, true, "P.Slot"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ShopHUDHost host;
        host.Instance("HUDPageL", kPage, "L");
        host.Instance("HUDSlot", "component Slot container\nsize 1 1\n", "P");
        host.Run([&](HUDPeltoShopAI& shop) {
            const Value visibility = shop.GetVariable(OVXX::S("htHUDVisibility"));
            if (row.keyPresent) {
                shop_helpers::Put(visibility, host.T(row.dest), OVXX::B(!row.visible));
            }
            shop.moveChildrenToContainer(host.T("L.Container"), host.T("P.Slot"), OVXX::B(row.visible),
                                         OVXX::B(row.newContainer));
            const Value dest = host.C(row.dest);
            ASSERT_NE(dest.type, Value::kTypeNil);
            EXPECT_EQ(Of(hud.getContainerChildCount(host.C("L.Container"))), "n:0");
            Texts children;
            for (float i = 0.0f; i < hud.getContainerChildCount(dest).ToNumber(); i += 1.0f) {
                children.push_back(Of(hud.getComponentTag(hud.getContainerChildAt(dest, N(i)))));
            }
            EXPECT_EQ(children, (Texts{"s:L.A", "s:L.B", "s:L.C"}));
            EXPECT_EQ(hud.isComponentVisible(dest).IsTrue(), row.visible);
            if (row.newContainer) {
                EXPECT_EQ(host.TagOf(hud.getComponentContainer(dest)), "P.Slot");
            }
            EXPECT_EQ(Of(OVXX::hashtable.get(visibility, host.T(row.dest))),
                      row.keyPresent ? Of(OVXX::B(row.visible)) : "nil");
            EXPECT_EQ(Of(OVXX::hashtable.getSize(visibility)), row.keyPresent ? "n:1" : "n:0");
        });
    }
    ShopHUDHost host;
    host.Instance("HUDPageL", kPage, "L");
    host.Run([&](HUDPeltoShopAI& shop) {
        shop.moveChildrenToContainer(host.T("X.Container"), host.T("Y.Slot"), OVXX::B(true), OVXX::B(false));
        // Into one of its own children: what cannot move stays, and the
        // move ends.
        shop.moveChildrenToContainer(host.T("L.Container"), host.T("L.A"), OVXX::B(true), OVXX::B(false));
        EXPECT_EQ(host.TagOf(hud.getComponentContainer(host.C("L.A"))), "L.Container");
    });
    EXPECT_EQ(host.Logged("[HUD-PELTOSHOP] Error, Can't find X.Container or Y.Slot"), 1);
}

TEST(HUDPeltoShopCopyHelpers, HashtableListsTheMostRecentFirst) {
    ShopHUDHost host;
    host.Run([&](HUDPeltoShopAI& shop) {
        const Value lists = OVXX::hashtable.create();
        shop.addToHashtableList(host.T("k"), host.T("a"), lists);
        EXPECT_EQ(Of(OVXX::hashtable.get(lists, host.T("k"))), "s:a;");
        shop.addToHashtableList(host.T("k"), host.T("b"), lists);
        shop.addToHashtableList(host.T("other"), host.T("c"), lists);
        EXPECT_EQ(Of(OVXX::hashtable.get(lists, host.T("k"))), "s:b;a;");
        EXPECT_EQ(Of(OVXX::hashtable.get(lists, host.T("other"))), "s:c;");
    });
}

// A label of the fixed font: its lines at a text height, set.
float LinesAt(const Value& label, float height) {
    hud.setLabelTextHeight(label, N(height));
    return hud.getLabelTextLineCount(label).ToNumber();
}

// Each step lowers the height by 1 and multiplies the new line count by
// the height before the step. With the fixed font, 70 glyphs make 4 lines
// at 30 and 29, 3 at 28; 50 glyphs 3 lines from 35 to 32, where 3 x 33 is
// the first product at most 100.
TEST(HUDPeltoShopCopyHelpers, LabelTextFitsItsLines) {
    const struct {
        const char* name;
        std::string text;
        float start;
        float expected;
    } rows[] = {
        {"4 lines at 30", std::string(70, 'x'), 30.0f, 28.0f},
        {"3 lines at 35: the height before the step counts", std::string(50, 'x'), 35.0f, 32.0f},
        {"fits at once", "xxxxx", 30.0f, 30.0f},
        // A line each whatever the height: the fit stops at 1.
        {"never fits",
         [] {
             std::string lines;
             for (int i = 0; i < 200; ++i) {
                 lines += "x\n";
             }
             return lines;
         }(),
         30.0f, 1.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ShopHUDHost host;
        host.Instance("HUDFit", "component Text label\nsize 0.5 0.5\nfont Fixed\n", "F");
        host.Run([&](HUDPeltoShopAI& shop) {
            const Value label = host.C("F.Text");
            hud.setLabelText(label, host.T(row.text));
            LinesAt(label, row.start);
            const float h = shop.fitLabelTextHeight(label);
            EXPECT_NEAR(h, row.expected, 1e-3f);
            EXPECT_NEAR(hud.getLabelTextHeight(label).ToNumber(), h, 1e-4f);
            // From 100, by the same rule: it stopped once the lines at the
            // height times the height before it fit, and not a step earlier.
            const float reset = shop.resetLabelTextHeight(label);
            EXPECT_NEAR(hud.getLabelTextHeight(label).ToNumber(), reset, 1e-4f);
            if (reset > 99.999f) {
                EXPECT_LE(LinesAt(label, 100.0f) * 100.0f, 100.0f);
            } else if (reset > 1.0f) {
                EXPECT_LE(LinesAt(label, reset) * (reset + 1.0f), 100.0f);
                EXPECT_GT(LinesAt(label, reset + 1.0f) * (reset + 2.0f), 100.0f);
            } else {
                EXPECT_EQ(reset, 1.0f);
            }
        });
    }
}

TEST(HUDPeltoShopCopyHelpers, ItemStockLabel) {
    const struct {
        const char* type;
        float stored;  // < 0: nothing stored
        const char* text;
        bool visible;
    } rows[] = {
        // The caption carries its separator: the count follows it directly.
        {"Consumable", 3.0f, "<lbl_peltoshop_current_stock>3", true},
        {"Consumable", -1.0f, "<lbl_peltoshop_current_stock>0", true},
        {"Levelable", 2.0f, "<lbl_peltoshop_current_level>2", true},
        {"Passive", 1.0f, "<lbl_peltoshop_current_level>1", true},
        {"Money", 5.0f, "before", false},
        {"Unlockable", 1.0f, "before", false},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        ShopHUDHost host;
        const std::string item = "Item_" + std::to_string(n++);
        if (row.stored >= 0.0f) {
            shop_fixtures::SetStoredNumber(host.flow, "InApp", item, row.stored);
        }
        host.Instance("HUDStock", "component Stock label\nsize 0.5 0.5\nfont Fixed\ntext before\n", "S");
        host.Run([&](HUDPeltoShopAI& shop) {
            const Value label = host.C("S.Stock");
            shop.setItemStockLabel(label, host.T(row.type), host.T(item));
            EXPECT_EQ(Of(hud.getLabelText(label)), std::string("s:") + row.text);
            EXPECT_EQ(hud.isComponentVisible(label).IsTrue(), row.visible);
        });
    }
}

TEST(HUDPeltoShopCopyHelpers, PackAvailabilityByTheEconomysAnswer) {
    const struct {
        float code;  // < 0: no answer (nil)
        const char* answer;
    } rows[] = {
        {0.0f, "b:1 b:0"},  {1.0f, "b:1 b:0"}, {2.0f, "b:1 b:0"}, {5.0f, "b:1 b:0"},  // available
        {3.0f, "b:0 b:1"},  {6.0f, "b:0 b:1"},                                        // owned
        {4.0f, "b:0 b:0"},                                                            // dependent
        {-1.0f, "b:1 b:0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        ShopHUDHost host;
        std::string asked;
        host.flow.OverridePackage("PeltoShop", "isPackBuyable", [&](i32, const Value* a, Value* r) {
            asked = Of(a[0]);
            r[0] = row.code >= 0.0f ? N(row.code) : kNil;
            r[1] = kNil;
            return 2;
        });
        host.Run([&](HUDPeltoShopAI& shop) { EXPECT_EQ(Of(shop.getPackAvailability(host.T("Pack_X"))), row.answer); });
        EXPECT_EQ(asked, "s:Pack_X");
    }
}

}  // namespace hud_pelto_shop_helpers_test
