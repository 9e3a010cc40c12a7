// The shop's scroll lists on a real HUD tree: one row per registered
// button from the screen's models, the row's prices, stock, icons and
// masks by the pack's state, the offer-wall row, and the bad cases (a
// pack that does not exist, too few buttons, a second fill).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "ShopButtonsHost.h"

namespace hud_pelto_shop_lists_test {

using namespace shop_buttons_test;
using Value = OVXX::AIVariable;
using Slot = ScriptAPI::Slot;

// Answers the tests store in host.buyable under a pack id before a fill. The literal 0 leaves a
// pack's button active, and 6 ends up the same as kBought: button off, overlay on, price hidden.
constexpr float kBought = 3.0f;
constexpr float kDependent = 4.0f;
constexpr float kNotExist = 1.0f;

// Adds to the buttons host what a list test needs: models placed under a screen name, the fill
// call, and a readout of the rows. The usual order is Screen, then Button for each slot, then
// Fill, because a fill takes its models and buttons from what already exists.
class ListsHost : public ShopButtonsHost {
public:
    // The screen instance of list L's models.
    void Screen(const std::string& screen, const std::string& list) {
        // The screen name becomes the tag prefix, so the models of "ShieldListPack" are found as
        // "ShieldListPack.MenuListPack...", while the components a fill makes start with
        // "ShieldListPack_".
        Instance("ListModels" + list, ListModels(list), screen);
    }
    bool Fill(const std::string& screen, float count, const std::string& list) {
        // Starts as false, so a callback that never ran would read as a failed fill.
        bool filled = false;
        Run([&](HUDPeltoShopAI& shop) { filled = shop.fillScrollList(T(screen), OVXX::N(count), T(list)); });
        return filled;
    }
    // The list's rows: column 0's text, then " in " and the element
    // container (of the screen's containerPrefix + "00" to "99") its cell
    // holds.
    Texts Rows(const std::string& listTag, const std::string& containerPrefix = "") {
        // A missing list and an empty one both give no rows. A test that expects rows therefore
        // has to check their number or content.
        Texts rows;
        HUDElement* list = flow.Component(listTag);
        if (list == nullptr) {
            return rows;
        }
        for (u32 r = 0; r < list->GetListRowCount(); ++r) {
            const HUDListRow* row = list->GetListRowAt(r);
            // A row with no text cell still adds an empty string, so the size of the result stays
            // equal to the list's row count.
            std::string text = row->cellTexts.GetCount() > 0 ? row->cellTexts[0].GetText() : "";
            const HUDElement* cell = row->cellComponents.GetCount() > 0 ? row->cellComponents[0] : nullptr;
            // The cell is recognised by pointer, by looking up each numbered tag: nn = 3 asks for
            // prefix + "03". An empty prefix skips the search and leaves the bare text.
            for (int nn = 0; cell != nullptr && !containerPrefix.empty() && nn < 100; ++nn) {
                const std::string tag = containerPrefix + (nn < 10 ? "0" : "") + std::to_string(nn);
                if (flow.Component(tag) == cell) {
                    text += " in " + tag;
                }
            }
            rows.push_back(text);
        }
        return rows;
    }
    float RowHeight(const std::string& listTag) {
        float h = 0;
        Run([&](HUDPeltoShopAI&) { h = OVXX::hud.getListItemsHeight(C(listTag)).ToNumber(); });
        return h;
    }
};

// The models a successful fill destroys and a stopped one leaves in place. Entry 1, the button
// model, is also used alone as a quick sign of which of the two happened, so keep its position
// when adding entries.
const char* const kListModels[] = {"ShieldListPack.MenuListPack_Element_Ctr_00",
                                   "ShieldListPack.ScrollListItemElement_Btn_Idle_MenuListPackElement00",
                                   "ShieldListPack.MenuListPackIcon_CtrPct_00",
                                   "ShieldListPack.MenuListPackName_Lbl_00",
                                   "ShieldListPack.MenuListPackPrice_Lbl_00",
                                   "ShieldListPack.MenuListPackStock_Lbl_00",
                                   "ShieldListPack.MenuListPackDescription_Lbl_00",
                                   "ShieldListPack.MenuListPackIconMoney_CtrPct_00",
                                   "ShieldListPack.MenuListPackIconPromo_CtrPct_00",
                                   "ShieldListPack.MenuListPackIconSales_CtrPct_00",
                                   "ShieldListPack.MenuListPackIconMoneyPromo_CtrPct_00",
                                   "ShieldListPack.MenuListPackPricePromo_Lbl_00",
                                   "ShieldListPack.MenuListPackIconStrikethrough_CtrPct_00"};

// Slot 02 is left empty on purpose: the count of 3 is a number of buttons, not a last slot, so the
// fill has to pass the gap to reach 03.
TEST(HUDPeltoShopListsFill, OneRowPerRegisteredSlotThenTheModelsGo) {
    ListsHost host;
    host.Screen("ShieldListPack", "MenuListPack");
    host.Button("ShieldListPack_Btn_00", "ShieldListPack_Btn_Pack_Shield1", "Icon_Shield1");
    host.Button("ShieldListPack_Btn_01", "ShieldListPack_Btn_Pack_Shield3", "Icon_Shield3");
    host.Button("ShieldListPack_Btn_03", "ShieldListPack_Btn_Pack_Cape", "Icon_Cape");

    ASSERT_TRUE(host.Fill("ShieldListPack", 3, "MenuListPack"));

    const std::string list = "ShieldListPack.MenuListPackScroll_Lst";
    // Containers take the number of the button's slot, not of its row: the third row sits in
    // container 03 and no container 02 is made.
    for (const char* nn : {"00", "01", "03"}) {
        EXPECT_TRUE(host.Exists(std::string("ShieldListPack_MenuListPackElement_Ctr_") + nn)) << nn;
    }
    EXPECT_FALSE(host.Exists("ShieldListPack_MenuListPackElement_Ctr_02"));
    EXPECT_EQ(host.Rows(list, "ShieldListPack_MenuListPackElement_Ctr_"), (Texts{"ShieldListPack_Btn_Pack_Shield1 in ShieldListPack_MenuListPackElement_Ctr_00",
                                      "ShieldListPack_Btn_Pack_Shield3 in ShieldListPack_MenuListPackElement_Ctr_01",
                                      "ShieldListPack_Btn_Pack_Cape in ShieldListPack_MenuListPackElement_Ctr_03"}));
    // The row height is worked out from the list's own height; ListWithoutHeightLeavesTheRowHeight
    // covers a list where that cannot be done.
    EXPECT_NEAR(host.RowHeight(list), 25.0f, 1e-3f);
    // Row / (nCount - 1).
    EXPECT_EQ(host.At("htIdOfPackInList", "Pack_Shield1"), "n:0");
    // Three packs in rows 0, 1 and 2 give 0/2, 1/2 and 2/2. Using the slot number instead would
    // put the cape at 3/2, past the end of the list.
    EXPECT_EQ(host.At("htIdOfPackInList", "Pack_Shield3"), "n:0.5");
    EXPECT_EQ(host.At("htIdOfPackInList", "Pack_Cape"), "n:1");

    // The parts of a row are tagged with the button's tag plus a suffix, so this one string
    // reaches its price, stock, icon and labels.
    const std::string b = "ShieldListPack_Btn_Pack_Shield1";
    const Look button = host.Read(b);
    EXPECT_TRUE(button.active);
    EXPECT_EQ(button.parent, "ShieldListPack_MenuListPackElement_Ctr_00");
    EXPECT_EQ(host.Read(b + "Price_Lbl").text, "100");
    EXPECT_FALSE(host.Read(b + "Stock_Lbl").visible);
    const Look icon = host.Read(b + "IconSprite_CtrPct");
    // Sprites are told apart by their horizontal texture offset; IconOffset gives the one expected
    // for an icon name.
    EXPECT_FLOAT_EQ(icon.uvx, ShopButtonsHost::IconOffset("Icon_Shield1"));
    EXPECT_TRUE(icon.ignored);
    EXPECT_FLOAT_EQ(host.Read(b + "IconMoney_Ctr").uvx, ShopButtonsHost::IconOffset("Korvas"));
    for (const char* hidden : {"IconPromo_CtrPct", "IconMoneyPromo_Ctr", "PricePromo_Lbl", "IconStrikethrough_Ctr"}) {
        EXPECT_FALSE(host.Read(b + hidden).visible) << hidden;
    }
    EXPECT_EQ(host.Read(b + "Tag_Lbl").text, "<lbl_" + b + ">");
    EXPECT_EQ(host.Read(b + "Desc_Lbl").text, "<Pack_Shield1_desc>");
    // A mask belongs to a pack that depends on another one; this pack can be bought, so none may
    // be made.
    EXPECT_FALSE(host.Exists(b + "_Mask"));
    // Landscape pack lists: 3 % right of the models.
    EXPECT_NEAR(host.Read(b + "Desc_Lbl").x, 43.0f, 1e-3f);
    // The models put the labels at 40, so 40 + 3 = 43. The portrait and item list tests expect the
    // plain 40.
    EXPECT_NEAR(host.Read(b + "Tag_Lbl").x, 43.0f, 1e-3f);

    for (const char* model : kListModels) {
        EXPECT_FALSE(host.Exists(model)) << model;
    }
    // Clearing the models must spare the list, which now holds the rows, and the dependency model,
    // which is not among the consumed ones.
    EXPECT_TRUE(host.Exists(list));
    EXPECT_TRUE(host.Exists("ShieldListPack.MenuListPackDependency_CtrPct_00"));

    // A selection on the list sends onClickOnList(list tag).
    HUDElement* listElement = host.flow.Component(list);
    // An assertion rather than an expectation, since the next lines dereference the pointer.
    ASSERT_NE(listElement, nullptr);
    const HUDAction* action = listElement->GetTree()->GetActionByTag(("ItemSelectionAction_" + list).c_str());
    EXPECT_NE(action, nullptr);
    // Finding the action by its tag proves only that it was made. Comparing the pointers proves
    // that this list is the one that triggers it.
    EXPECT_EQ(listElement->kindActionA, action);

    // The models are gone: a second fill changes nothing.
    EXPECT_FALSE(host.Fill("ShieldListPack", 3, "MenuListPack"));
    // Three rows, not six: the refused fill adds nothing to the list.
    EXPECT_EQ(host.Rows(list).size(), 3u);
}

// The offer-wall row needs both the money list and the flag. Each of the last two cases takes away
// one of the two conditions.
TEST(HUDPeltoShopListsFill, OfferWallRowOnlyOnTheMoneyListWhenShown) {
    struct Case {
        const char* screen;
        bool shown;
        bool wall;
    };
    for (const Case& c : {Case{"KorvasListPack", true, true}, Case{"KorvasListPack", false, false},
                          Case{"ShieldListPack", true, false}}) {
        ListsHost host;
        const std::string screen = c.screen;
        // Set before the fill, which decides on the extra row while it builds the list.
        host.flow.SetVar("HUDPeltoShopAI", "bShowOfferWall", FlowModelHost::Arg::Boolean(c.shown));
        host.Screen(screen, "MenuListPack");
        host.Button(screen + "_Btn_00", screen + "_Btn_Korvas1000", "Icon_Korvas");
        ASSERT_TRUE(host.Fill(screen, 1, "MenuListPack")) << screen;
        const Texts rows = host.Rows(screen + ".MenuListPackScroll_Lst", screen + "_MenuListPackElement_Ctr_");
        const std::string wall = screen + "_Btn_OfferWall";
        if (c.wall) {
            ASSERT_EQ(rows.size(), 2u);
            // The offer wall comes first although its container has the number 02 and the pack's
            // button is in slot 00, so row order must not be read from container numbers.
            EXPECT_EQ(rows[0], wall + " in " + screen + "_MenuListPackElement_Ctr_02");
            EXPECT_EQ(host.Read(wall + "Tag_Lbl").text, "<lbl_free_korvas>");
            EXPECT_EQ(host.Read(wall + "Desc_Lbl").text, "<lbl_free_korvas_description>");
            EXPECT_FLOAT_EQ(host.Read(wall + "IconSprite_CtrPct").uvx, ShopButtonsHost::IconOffset("Korvas"));
            // The offer wall costs nothing, so its price label is absent altogether and not merely
            // hidden.
            EXPECT_FALSE(host.Exists(wall + "Price_Lbl"));
        } else {
            EXPECT_EQ(rows.size(), 1u) << screen << c.shown;
            EXPECT_FALSE(host.Exists(wall));
        }
        // A list of one pack: 0, whatever its row.
        EXPECT_EQ(host.At("htIdOfPackInList", "Korvas1000"), "n:0");
    }
}

// A pack that cannot be bought is marked in one of two ways: a mask when it depends on another
// pack, an overlay on the icon when it is owned. No case shows both.
TEST(HUDPeltoShopListsFill, PackStateSetsButtonMaskAndOverlay) {
    struct Case {
        float code;
        bool active;
        bool mask;
        bool overlay;
    };
    for (const Case& c : {Case{0.0f, true, false, false}, Case{kDependent, false, true, false},
                          Case{kBought, false, false, true}, Case{6.0f, false, false, true}}) {
        ListsHost host;
        // The state is looked up during the fill, so it has to be in place first.
        host.buyable["Pack_Fire2"] = c.code;
        host.Screen("Passive_FireListPack", "MenuListPack");
        // The screen's name has an underscore of its own, so cutting this tag at the first
        // underscore would not give the screen.
        host.Button("Passive_FireListPack_Btn_00", "Passive_FireListPack_Btn_Pack_Fire2", "Icon_Fire2");
        ASSERT_TRUE(host.Fill("Passive_FireListPack", 1, "MenuListPack"));
        const std::string b = "Passive_FireListPack_Btn_Pack_Fire2";
        EXPECT_EQ(host.Read(b).active, c.active) << c.code;
        const Look mask = host.Read(b + "_Mask");
        // A mask that was never made and one that is hidden both count as no mask.
        EXPECT_EQ(mask.exists && mask.visible, c.mask) << c.code;
        if (c.mask) {
            // For a dependent pack the row's container is switched off along with the button.
            EXPECT_FALSE(host.Read("Passive_FireListPack_MenuListPackElement_Ctr_00").active);
            EXPECT_NEAR(mask.y, 100.0f, 1e-3f);
            EXPECT_NEAR(mask.w, 100.0f, 1e-3f);
        }
        const Look overlay = host.Read(b + "IconSprite_CtrPct_Owned_Overlay");
        EXPECT_EQ(overlay.exists, c.overlay) << c.code;
        // The price goes away exactly when the overlay appears, so a dependent pack still shows
        // what it will cost.
        EXPECT_EQ(host.Read(b + "Price_Lbl").visible, !c.overlay) << c.code;
        if (c.overlay) {
            EXPECT_FLOAT_EQ(overlay.uvx, ShopButtonsHost::IconOffset("Owned_Overlay"));
        }
    }
}

// Item rows name an item, not a pack, so the fill has to find the packs behind it and choose which
// price to show.
TEST(HUDPeltoShopListsFill, ItemRowsByTypeAndPacks) {
    struct Case {
        float fire1, fire2;
        const char* firePrice;  // "" when hidden
    };
    // The price is that of the first level not yet bought: both bought gives none, the first
    // bought gives 400 from Pack_Fire2, none bought gives 200 from Pack_Fire1.
    for (const Case& c : {Case{kBought, kBought, ""}, Case{kBought, 0.0f, "400"}, Case{0.0f, 0.0f, "200"}}) {
        ListsHost host;
        host.buyable["Pack_Fire1"] = c.fire1;
        host.buyable["Pack_Fire2"] = c.fire2;
        // Stock is stored under the item's name, not the pack's, and must be there before the fill
        // writes it into the label.
        shop_fixtures::SetStoredNumber(host.flow, "InApp", "Consumable_Shield", 4);
        shop_fixtures::SetStoredNumber(host.flow, "InApp", "Passive_Fire", 1);
        host.Screen("ShopItemList", "MenuListItem");
        host.Button("ShopItemList_Btn_00", "ShopItemList_Btn_Shield", "Icon_Shield");
        host.Button("ShopItemList_Btn_01", "ShopItemList_Btn_Passive_Fire", "Icon_Fire");
        host.Button("ShopItemList_Btn_02", "ShopItemList_Btn_Cape", "Icon_Cape");
        ASSERT_TRUE(host.Fill("ShopItemList", 3, "MenuListItem"));

        const std::string shield = "ShopItemList_Btn_Shield";
        const std::string fire = "ShopItemList_Btn_Passive_Fire";
        const std::string cape = "ShopItemList_Btn_Cape";
        // A consumable of several packs: its first pack's price, its stock.
        EXPECT_EQ(host.Read(shield + "Price_Lbl").text, "100");
        EXPECT_TRUE(host.Read(shield + "Stock_Lbl").visible);
        // The number follows the caption directly; the text in angle brackets stands for the
        // localised caption.
        EXPECT_EQ(host.Read(shield + "Stock_Lbl").text, "<lbl_peltoshop_current_stock>4");
        // A levelled item: the next level's price, none when all are bought.
        const std::string expected = c.firePrice;
        EXPECT_EQ(host.Read(fire + "Price_Lbl").visible, !expected.empty());
        EXPECT_EQ(host.Read(fire + "IconMoney_Ctr").visible, !expected.empty());
        if (!expected.empty()) {
            EXPECT_EQ(host.Read(fire + "Price_Lbl").text, expected);
        }
        // The stock label of a levelled item stays visible in all three cases, even when there is
        // no price left to show.
        EXPECT_TRUE(host.Read(fire + "Stock_Lbl").visible);
        // One pack: its price, no stock.
        EXPECT_EQ(host.Read(cape + "Price_Lbl").text, "300");
        EXPECT_FALSE(host.Read(cape + "Stock_Lbl").visible);

        // Each pack of a multi-pack item is mapped to the stock label of the item's row, so both
        // shield packs lead to the same label. The stored text closes the tag with a semicolon.
        EXPECT_EQ(host.At("htItemButtonsForUpgradablePack", "Pack_Shield1"), "s:" + shield + "Stock_Lbl;");
        EXPECT_EQ(host.At("htItemButtonsForUpgradablePack", "Pack_Shield3"), "s:" + shield + "Stock_Lbl;");
        EXPECT_EQ(host.At("htItemButtonsForUpgradablePack", "Pack_Fire2"), "s:" + fire + "Stock_Lbl;");
        // An item of one pack shows no stock, so its pack gets no entry.
        EXPECT_EQ(host.At("htItemButtonsForUpgradablePack", "Pack_Cape"), "nil");
        // Positions for scrolling to a pack are recorded by pack lists; an item list must leave
        // this table alone.
        EXPECT_EQ(host.At("htIdOfPackInList", "Pack_Cape"), "nil");
        EXPECT_EQ(host.Read(shield + "Desc_Lbl").text, "<lbl_Shield_desc>");
        // Item lists keep the models' label positions.
        EXPECT_NEAR(host.Read(shield + "Desc_Lbl").x, 40.0f, 1e-3f);
    }
}

TEST(HUDPeltoShopListsFill, PortraitPackListKeepsLabelPositions) {
    ListsHost host;
    // The flag has to be set before the fill, which places the labels. Apart from it the setup
    // matches the landscape test, where the same labels end at 43.
    host.flow.SetVar("HUDPeltoShopAI", "bIsPortrait", FlowModelHost::Arg::Boolean(true));
    host.Screen("ShieldListPack", "MenuListPack");
    host.Button("ShieldListPack_Btn_00", "ShieldListPack_Btn_Pack_Shield1", "Icon_Shield1");
    ASSERT_TRUE(host.Fill("ShieldListPack", 1, "MenuListPack"));
    EXPECT_NEAR(host.Read("ShieldListPack_Btn_Pack_Shield1Desc_Lbl").x, 40.0f, 1e-3f);
    EXPECT_NEAR(host.Read("ShieldListPack_Btn_Pack_Shield1Tag_Lbl").x, 40.0f, 1e-3f);
}

TEST(HUDPeltoShopListsBadInput, MissingPackStopsAndKeepsTheModels) {
    ListsHost host;
    // The second pack is the missing one, so the first row is already complete when the fill
    // stops.
    host.buyable["Pack_Shield3"] = kNotExist;
    host.Screen("ShieldListPack", "MenuListPack");
    host.Button("ShieldListPack_Btn_00", "ShieldListPack_Btn_Pack_Shield1", "Icon_Shield1");
    host.Button("ShieldListPack_Btn_01", "ShieldListPack_Btn_Pack_Shield3", "Icon_Shield3");
    EXPECT_FALSE(host.Fill("ShieldListPack", 2, "MenuListPack"));
    EXPECT_EQ(host.Logged("[HUD Shop] The pack Pack_Shield3 doesn't exist in the current configuration"), 1);
    // Stopping does not undo the work: the finished row and the row of the missing pack both
    // remain, although the fill reports false.
    EXPECT_EQ(host.Rows("ShieldListPack.MenuListPackScroll_Lst").size(), 2u);
    // The models are removed only at the end of a fill that succeeds, so they are all still here.
    for (const char* model : kListModels) {
        EXPECT_TRUE(host.Exists(model)) << model;
    }
}

TEST(HUDPeltoShopListsBadInput, FewerButtonsThanCountFillsWhatIsThere) {
    ListsHost host;
    host.Screen("ShieldListPack", "MenuListPack");
    host.Button("ShieldListPack_Btn_00", "ShieldListPack_Btn_Pack_Shield1", "Icon_Shield1");
    // Slot 07 lies beyond the requested count of 5 and after a gap, so the search must stop
    // neither at the count nor at the first empty slot.
    host.Button("ShieldListPack_Btn_07", "ShieldListPack_Btn_Pack_Shield3", "Icon_Shield3");
    // Slot 100 is past the probe.
    host.Button("ShieldListPack_Btn_100", "ShieldListPack_Btn_Pack_Cape", "Icon_Cape");
    // A short list still counts as success: the result is true, the shortage is logged once and
    // the models are removed.
    EXPECT_TRUE(host.Fill("ShieldListPack", 5, "MenuListPack"));
    EXPECT_EQ(host.Logged("[HUD-PELTOSHOP] fillScrollList: only 2 buttons for ShieldListPack.MenuListPack"), 1);
    EXPECT_EQ(host.Rows("ShieldListPack.MenuListPackScroll_Lst").size(), 2u);
    EXPECT_FALSE(host.Exists("ShieldListPack_Btn_Pack_Cape"));
    EXPECT_FALSE(host.Exists(kListModels[1]));
}

TEST(HUDPeltoShopListsBadInput, MissingModelChangesNothing) {
    ListsHost host;
    host.Screen("ShieldListPack", "MenuListPack");
    host.Button("ShieldListPack_Btn_00", "ShieldListPack_Btn_Pack_Shield1", "Icon_Shield1");
    host.Run([&](HUDPeltoShopAI&) {
        // One model of the set is enough to refuse the fill, here the stock label.
        OVXX::hud.destroyComponent(host.C("ShieldListPack.MenuListPackStock_Lbl_00"));
    });
    EXPECT_FALSE(host.Fill("ShieldListPack", 1, "MenuListPack"));
    // No button was made, so the models are checked before the first row is built. A missing pack,
    // in contrast, is noticed midway and leaves rows behind.
    EXPECT_FALSE(host.Exists("ShieldListPack_Btn_Pack_Shield1"));
    EXPECT_TRUE(host.Exists(kListModels[1]));
    // No list at all.
    EXPECT_FALSE(host.Fill("NoSuchListPack", 1, "MenuListPack"));
}

TEST(HUDPeltoShopListsBadInput, ListWithoutHeightLeavesTheRowHeight) {
    ListsHost host;
    host.Screen("ShieldListPack", "MenuListPack");
    host.Button("ShieldListPack_Btn_00", "ShieldListPack_Btn_Pack_Shield1", "Icon_Shield1");
    const std::string list = "ShieldListPack.MenuListPackScroll_Lst";
    float before = 0;
    host.Run([&](HUDPeltoShopAI&) {
        // Only the height is zero. The row height is derived from it, so the result is not finite
        // and must not reach the list.
        OVXX::hud.setComponentSize(host.C(list), OVXX::N(80), OVXX::N(0));
        // Read after the resize, so that the later comparison shows the effect of the fill alone.
        before = OVXX::hud.getListItemsHeight(host.C(list)).ToNumber();
    });
    // A bad row height is logged and skipped, but the rows are still added and the fill succeeds.
    EXPECT_TRUE(host.Fill("ShieldListPack", 1, "MenuListPack"));
    EXPECT_EQ(host.Logged("[HUD-PELTOSHOP] Not a finite row height for " + list), 1);
    EXPECT_FLOAT_EQ(host.RowHeight(list), before);
    EXPECT_EQ(host.Rows(list).size(), 1u);
}

}  // namespace hud_pelto_shop_lists_test
