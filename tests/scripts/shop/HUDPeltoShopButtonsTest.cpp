// The shop's category and item buttons on a real HUD tree: the category
// rows and big button laid out from the list's models, the single offer,
// icons of the icon texture, navigation edges, promotion and sale badges
// carried up and down the menus, and the buttons after a purchase.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShopButtonsHost.h"

namespace hud_pelto_shop_buttons_test {

using namespace shop_buttons_test;
using Value = OVXX::AIVariable;

// Pack states placed in the host's buyable map. A pack at 3 is treated as owned and gets the owned
// overlay on cape and level buttons; a pack at 4 stays masked until its state changes to 0. States
// have to be in the map before a screen is filled or refreshed.
constexpr float kBought = 3.0f;
constexpr float kDependent = 4.0f;

// In the order button, caption, icon, promotion badge, sale badge. MissingModelOrIconOrSlot picks
// entries by index, so reordering them changes which model it removes.
const char* const kCategoryModelTags[] = {"PowersCategoryList.IconBackground_Btn_Idle_MenuCategory00",
                                          "PowersCategoryList.MenuCategoryButtonTag_Lbl_00",
                                          "PowersCategoryList.MenuCategoryButtonIcon_CtrPct_00",
                                          "PowersCategoryList.MenuCategoryButtonIconPromo_CtrPct_00",
                                          "PowersCategoryList.MenuCategoryButtonIconSales_CtrPct_00"};
// Two sets of four: the models of the big button itself, then those with "02" for the second big
// button. Both sets must be gone after a layout, whichever of the two buttons was built.
const char* const kBigModelTags[] = {"PowersCategoryList.BigButton_Btn_Idle_MenuCategory",
                                     "PowersCategoryList.MenuCategoryBigButtonTag_Lbl",
                                     "PowersCategoryList.MenuCategoryBigButtonIconMoney01_CtrPct",
                                     "PowersCategoryList.MenuCategoryBigButtonIconMoney02_CtrPct",
                                     "PowersCategoryList.BigButton_Btn_Idle_MenuCategory02",
                                     "PowersCategoryList.MenuCategoryBigButton02Tag_Lbl",
                                     "PowersCategoryList.MenuCategoryBigButton02IconMoney01_CtrPct",
                                     "PowersCategoryList.MenuCategoryBigButton02IconMoney02_CtrPct"};

class ButtonsHost : public ShopButtonsHost {
public:
    // The category list "PowersCategoryList" with n buttons to A, B, ...
    void CategoryList(int n) {
        // The third argument is the instance name, which becomes the prefix of the model tags, as
        // in "PowersCategoryList.MenuCategoryButtonTag_Lbl_00". The layout finds its models by
        // that prefix, so it has to match the list name passed in Layout.
        Instance("CategoryModels", kCategoryModels, "PowersCategoryList");
        for (int k = 0; k < n; ++k) {
            // Slot k gets the k-th letter: slot 0 registers "PowersCategoryList_Btn_00" for
            // "PowersCategoryList_Btn_A", slot 1 for "..._B". The slot key is a fixed "0" plus the
            // index, so it has two digits only while n is at most 10.
            const std::string name(1, static_cast<char>('A' + k));
            Button("PowersCategoryList_Btn_0" + std::to_string(k), "PowersCategoryList_Btn_" + name, "Icon_Powers");
        }
    }
    // The two numbers are the button counts of the two rows, so slots 0 to a + b - 1 are looked
    // up. Asking for more slots than CategoryList registered is allowed and leaves the extra ones
    // empty.
    void Layout(float a, float b) {
        Run([&](HUDPeltoShopAI& shop) { shop.layoutCategoryButtons(T("PowersCategoryList"), OVXX::N(a), OVXX::N(b)); });
    }
};

// Uses EXPECT rather than ASSERT, so one wrong place is reported with its key and the remaining
// slots are still checked. The tolerance absorbs float rounding in the layout.
void ExpectAt(const Look& look, float x, float y, const std::string& what) {
    EXPECT_TRUE(look.exists) << what;
    EXPECT_NEAR(look.x, x, 1e-3f) << what;
    EXPECT_NEAR(look.y, y, 1e-3f) << what;
}

TEST(HUDPeltoShopButtonsCategory, RowsFromTheFormation) {
    struct Place {
        float x, y;
    };
    // One layout and its result. When one count is 0 there is a single row at y 50, whichever
    // count it was: {4, 0} and {0, 4} both give x = 17, 36, 55, 74. With {3, 2} slots 0 to 2 form
    // a row at y 60 and slots 3 and 4 one at y 10, where x starts again at 17.
    struct Case {
        float a, b;
        std::vector<Place> places;  // slot k's button position
    };
    // Button model 20 x 20: steps of 19; caption 10 below, icon (5, 5) off.
    const Case cases[] = {{4, 0, {{17, 50}, {36, 50}, {55, 50}, {74, 50}}},
                          {0, 4, {{17, 50}, {36, 50}, {55, 50}, {74, 50}}},
                          {3, 2, {{17, 60}, {36, 60}, {55, 60}, {17, 10}, {36, 10}}}};
    for (const Case& c : cases) {
        // A fresh host for each case, because a layout uses up its models and could not be
        // repeated on the same tree.
        ButtonsHost host;
        // The number of places equals a + b in each case (4, 4 and 5), so each slot the layout
        // asks for has a button.
        host.CategoryList(static_cast<int>(c.places.size()));
        host.Layout(c.a, c.b);
        for (size_t k = 0; k < c.places.size(); ++k) {
            const std::string key = std::string("PowersCategoryList_Btn_") + static_cast<char>('A' + k);
            const float x = c.places[k].x, y = c.places[k].y;
            const Look button = host.Read(key);
            ExpectAt(button, x, y, key);
            EXPECT_TRUE(button.visible) << key;
            EXPECT_FALSE(button.ignored) << key;
            // The caption shares the button's x and sits 10 lower in y. Its text is the label id
            // in angle brackets, which shows that the id went through localization instead of
            // being copied to the screen.
            ExpectAt(host.Read(key + "Tag_Lbl"), x, y - 10, key);
            EXPECT_EQ(host.Read(key + "Tag_Lbl").text, "<lbl_" + key + ">");
            const Look icon = host.Read(key + "Icon_Ctr");
            ExpectAt(icon, x + 5, y + 5, key);
            EXPECT_FLOAT_EQ(icon.uvx, ShopButtonsHost::IconOffset("Icon_Powers"));
            const Look promo = host.Read(key + "IconPromo_CtrPct");
            const Look sale = host.Read(key + "IconSales_CtrPct");
            // Badges are placed relative to the icon, not the button. For slot 0 of {4, 0}: button
            // (17, 50), icon (22, 55), promotion badge (22 - 12, 55 + 15) = (10, 70), sale badge
            // (22 + 8, 55 + 10) = (30, 65).
            ExpectAt(promo, x + 5 - 12, y + 5 + 15, key);
            ExpectAt(sale, x + 5 + 8, y + 5 + 10, key);
            // The promotion badge is created with its picture already set but hidden.
            // applyPromotionBadges later only has to make it visible, so a button without a
            // promoted pack below it needs no further work.
            EXPECT_FALSE(promo.visible);
            EXPECT_FLOAT_EQ(promo.uvx, ShopButtonsHost::IconOffset("Promo"));
            // Icon and badges are ignored while the button under them is not, so the button stays
            // the component that reacts.
            EXPECT_TRUE(icon.ignored && promo.ignored && sale.ignored) << key;
        }
        // The models are templates: once the buttons are built from them they are removed from the
        // tree, so none may remain beside the real buttons.
        for (const char* model : kCategoryModelTags) {
            EXPECT_FALSE(host.Exists(model)) << model;
        }
        // The variable is a table of two entries for all three cases, also when one of the rows is
        // empty.
        EXPECT_EQ(host.flow.Var("HUDPeltoShopAI", "tHomeCategoryConfig"), "t:2");
        // The models are gone: a second layout does nothing.
        host.flow.Host().GetLog().Clear();
        // The log was cleared just before, so the empty log that follows speaks for this second
        // call alone: missing models are an ordinary state here and must not be reported.
        host.Layout(c.a, c.b);
        EXPECT_TRUE(host.flow.Host().LogTexts().empty());
    }
}

TEST(HUDPeltoShopButtonsCategory, MissingModelOrIconOrSlot) {
    {
        ButtonsHost host;
        host.CategoryList(1);
        // Only the caption model is taken away. The layout must then build nothing at all, and the
        // models that are still there must survive: it needs the whole set before it creates or
        // destroys anything.
        host.Run([&](HUDPeltoShopAI&) { OVXX::hud.destroyComponent(host.C(kCategoryModelTags[1])); });
        host.Layout(1, 0);
        EXPECT_FALSE(host.Exists("PowersCategoryList_Btn_A"));
        EXPECT_TRUE(host.Exists(kCategoryModelTags[0]));
        EXPECT_TRUE(host.Exists(kCategoryModelTags[2]));
    }
    {
        // Slot 01 has no button; slot 00's icon is unknown.
        ButtonsHost host;
        host.CategoryList(1);
        // Replaces the icon that CategoryList registered for button A, so the order of these two
        // calls matters.
        host.Put("htCategoryButtonIcon", "PowersCategoryList_Btn_A", "Icon_Nowhere");
        // Two slots are asked for while only slot 00 is registered. The empty slot is skipped, and
        // the unknown icon costs slot 00 its picture but not its button. Two lines are logged for
        // it: one names the icon, the other the button.
        host.Layout(2, 0);
        EXPECT_TRUE(host.Exists("PowersCategoryList_Btn_A"));
        EXPECT_EQ(host.Logged("[HUD-PELTOSHOP] Button Icon : Can't find : Icon_Nowhere"), 1);
        EXPECT_EQ(host.Logged("[HUD-PELTOSHOP] Icon Sprite : Error when try to set an icon for the button : "
                              "PowersCategoryList_Btn_A"),
                  1);
        // Neither the empty slot nor the failed icon stops the layout early, as the models are
        // still cleaned up at the end.
        EXPECT_FALSE(host.Exists(kCategoryModelTags[0]));
    }
}

TEST(HUDPeltoShopButtonsCategory, BigButtonAndOfferWall) {
    struct Case {
        bool has;
        bool offerWall;
    };
    // The offer wall button depends on the big button: with has false nothing is built even though
    // the offer wall is switched on. The combination with both off is not listed.
    for (const Case& c : {Case{false, true}, Case{true, false}, Case{true, true}}) {
        ButtonsHost host;
        // Zero ordinary buttons, so the tree holds only the models. The big button has no slot
        // number; its key is composed from the list name and the target, here
        // "PowersCategoryList_Btn_" + "Fire".
        host.CategoryList(0);
        host.flow.SetVar("HUDPeltoShopAI", "bShowOfferWall", FlowModelHost::Arg::Boolean(c.offerWall));
        const std::string key = "PowersCategoryList_Btn_Fire";
        // No Button call registers this key, so its label and icon are put into the tables by
        // hand, and before the layout that reads them.
        host.Put("htCategoriesLocId", key, "lbl_fire");
        host.Put("htCategoryButtonIcon", key, "Icon_Fire");
        host.Run([&](HUDPeltoShopAI& shop) {
            shop.layoutBigCategoryButton(host.T("PowersCategoryList"), OVXX::B(c.has),
                                         c.has ? host.T("Fire") : host.T("None"));
        });
        // Checked before the early continue, so it covers the case without a big button too: the
        // models must go even when nothing is made from them.
        for (const char* model : kBigModelTags) {
            EXPECT_FALSE(host.Exists(model)) << model;
        }
        EXPECT_EQ(host.Exists(key), c.has);
        EXPECT_EQ(host.Exists(key + "OfferWall"), c.has && c.offerWall);
        if (!c.has) {
            EXPECT_FALSE(host.Exists("PowersCategoryList_Btn_NoneOfferWall"));
            continue;
        }
        EXPECT_TRUE(host.Read(key).visible);
        EXPECT_EQ(host.Read(key + "Tag_Lbl").text, "<lbl_fire>");
        // The big button carries its icon twice, and both copies must show the same region of the
        // icon texture.
        for (const char* icon : {"Icon01_Ctr", "Icon02_Ctr"}) {
            const Look look = host.Read(key + icon);
            EXPECT_FLOAT_EQ(look.uvx, ShopButtonsHost::IconOffset("Icon_Fire")) << icon;
            EXPECT_TRUE(look.ignored);
        }
        if (c.offerWall) {
            const Look caption = host.Read(key + "OfferWallTag_Lbl");
            // The offer wall's caption is a fixed label of its own, while its two icons below are
            // taken from the big button's target.
            EXPECT_EQ(caption.text, "<lbl_free_korvas>");
            // Both hang from the same parent, so the offer wall's parts are siblings of the big
            // button and not children of it.
            EXPECT_EQ(caption.parent, host.Read(key).parent);
            EXPECT_TRUE(host.Read(key + "OfferWall").visible);
            for (const char* icon : {"Icon01_Ctr", "Icon02_Ctr"}) {
                EXPECT_FLOAT_EQ(host.Read(key + "OfferWall" + icon).uvx, ShopButtonsHost::IconOffset("Icon_Fire"));
            }
        }
    }
}

TEST(HUDPeltoShopButtonsSoloOffer, FilledFromThePackAndItsState) {
    for (const bool owned : {false, true}) {
        ButtonsHost host;
        // The state must be set before fillSoloItemOffer runs, because the filling decides there
        // and then whether to add the overlay and hide the price.
        if (owned) {
            host.buyable["Pack_Cape"] = kBought;
        }
        host.Instance("SoloModels", kSoloModels, "CapeItemOffer");
        const std::string key = "CapeItemOffer_Btn_Pack_Cape";
        host.Button("CapeItemOffer_Btn_00", key, "Icon_Cape");
        host.Run([&](HUDPeltoShopAI& shop) { shop.fillSoloItemOffer(host.T("CapeItemOffer")); });

        EXPECT_EQ(host.Read(key + "Description_Lbl").text, "<Pack_Cape_desc>");
        EXPECT_EQ(host.Read(key + "_Lbl").text, "<lbl_peltoshop_purchase_validation_button>");
        EXPECT_EQ(host.Read(key + "Price_Lbl").text, "300");
        EXPECT_FLOAT_EQ(host.Read(key + "IconSprite_CtrPct").uvx, ShopButtonsHost::IconOffset("Icon_Cape"));
        EXPECT_FLOAT_EQ(host.Read(key + "IconMoney_Ctr").uvx, ShopButtonsHost::IconOffset("Korvas"));
        // The parts that show a promotional price are created but hidden, for the pack that is not
        // owned and the owned one alike.
        for (const char* hidden : {"IconPromo_CtrPct", "IconMoneyPromo_Ctr", "PricePromo_Lbl", "IconStrikethrough_Ctr"}) {
            EXPECT_FALSE(host.Read(key + hidden).visible) << hidden;
        }
        EXPECT_TRUE(host.Exists(key + "IconSales_CtrPct"));
        const Look overlay = host.Read(key + "IconSprite_CtrPct_Owned_Overlay");
        EXPECT_EQ(overlay.exists, owned);
        // Owning the pack reverses three things at once: an overlay appears, the button becomes
        // inactive and the price disappears. The button itself stays visible, so the player still
        // sees what the offer was.
        EXPECT_EQ(host.Read(key).active, !owned);
        EXPECT_EQ(host.Read(key + "Price_Lbl").visible, !owned);
        if (owned) {
            // Over the icon: its bottom-right corner on the icon's
            // (40 + 10 / 2, 60 - 10 / 2), the button still shown.
            EXPECT_NEAR(overlay.x, 45.0f, 1e-3f);
            EXPECT_NEAR(overlay.y, 55.0f, 1e-3f);
            EXPECT_TRUE(host.Read(key).visible);
            EXPECT_TRUE(host.Read(key).ignored);
        }
        // The lookup goes straight to hud.getComponent, where a nil result means that the
        // component is gone. Each model must be consumed, including those whose copies are hidden.
        host.Run([&](HUDPeltoShopAI&) {
            const Value u = host.User();
            for (const char* model : {".BigButton_Btn_Idle_MenuSoloItem", ".MenuSoloItemIconSprite_CtrPct",
                                      ".MenuSoloItemIconMoney_CtrPct", ".MenuSoloItemDescription_Lbl",
                                      ".MenuSoloItemPrice_Lbl", ".MenuSoloItemBuy_Lbl_buy",
                                      ".MenuSoloItemIconPromo_CtrPct", ".MenuSoloItemIconSales_CtrPct",
                                      ".MenuSoloItemIconStrikethrough_CtrPct", ".MenuSoloItemIconMoneyPromo_CtrPct",
                                      ".MenuSoloItemPricePromo_Lbl"}) {
                EXPECT_EQ(OVXX::hud.getComponent(u, host.T(std::string("CapeItemOffer") + model)).type,
                          Value::kTypeNil)
                    << model;
            }
        });
    }
}

TEST(HUDPeltoShopButtonsIcon, RegionOfTheIconTexture) {
    ButtonsHost host;
    host.Make("Box");
    // Tracing has to start before setButtonIcon is called, since the image name can only be
    // checked in the recorded call.
    host.flow.TraceSlots({ScriptAPI::Slot::hud_setComponentBackgroundImage});
    bool known = false;
    host.Run([&](HUDPeltoShopAI& shop) { known = shop.setButtonIcon(host.C("Box"), host.T("Icon_Fire")); });
    EXPECT_TRUE(known);
    const Look look = host.Read("Box");
    EXPECT_FLOAT_EQ(look.uvx, ShopButtonsHost::IconOffset("Icon_Fire"));
    // Together with the offset above, these select one cell of the icon texture: 0.0625 = 1/16 of
    // its width and half of its height, starting halfway along v. Only the u offset is looked up
    // by icon name in this test.
    EXPECT_FLOAT_EQ(look.uvy, 0.5f);
    EXPECT_FLOAT_EQ(look.uvsx, 0.0625f);
    EXPECT_FLOAT_EQ(look.uvsy, 0.5f);
    EXPECT_EQ((std::vector<float>{look.r, look.g, look.b, look.a}), (std::vector<float>{127, 127, 127, 255}));
    // No such texture here: the name asked for is in the trace.
    const Texts images = host.flow.TraceTexts("call hud.setComponentBackgroundImage(");
    // An ASSERT, because images[0] is read next and an empty trace would be indexed out of range.
    ASSERT_EQ(images.size(), 1u);
    EXPECT_NE(images[0].find("s:HUDPeltoShopIconGUI)"), std::string::npos) << images[0];

    // Drops the successful call from the trace, so the emptiness check further down covers only
    // the refused icons.
    host.flow.ClearTrace();
    host.Make("Other");
    const Look before = host.Read("Other");
    // Three refusals: an unknown icon name, a nil component and a nil name. Each returns false,
    // and just the unknown name is logged with "X".
    host.Run([&](HUDPeltoShopAI& shop) {
        known = shop.setButtonIcon(host.C("Other"), host.T("X"));
        EXPECT_FALSE(shop.setButtonIcon(OVXX::kNil, host.T("Icon_Fire")));
        EXPECT_FALSE(shop.setButtonIcon(host.C("Other"), OVXX::kNil));
    });
    EXPECT_FALSE(known);
    EXPECT_EQ(host.Logged("[HUD-PELTOSHOP] Button Icon : Can't find : X"), 1);
    const Look after = host.Read("Other");
    // A refused icon must leave the component as it was: no image is set, and region and colour
    // equal the values read before. A half-applied change would show a wrong piece of the texture.
    EXPECT_TRUE(host.flow.TraceTexts("call hud.setComponentBackgroundImage(").empty());
    EXPECT_EQ((std::vector<float>{after.uvx, after.uvy, after.uvsx, after.r, after.a}),
              (std::vector<float>{before.uvx, before.uvy, before.uvsx, before.r, before.a}));
}

TEST(HUDPeltoShopButtonsNavigation, EdgesAndNames) {
    ButtonsHost host;
    // Marks Passives as a built menu of type CategoryList. The back node is composed of name and
    // type, "Passives" + "CategoryList", so without this entry PassivesCategoryList could not be
    // formed.
    host.Put("htHUDType", "Passives", "CategoryList");
    // The first argument is the child menu, the second the list holding the button to it. A child
    // may be reached from several lists.
    host.Run([&](HUDPeltoShopAI& shop) {
        shop.registerNavigationEdge(host.T("Passive_FireListPack"), host.T("aItemList"));
        shop.registerNavigationEdge(host.T("Passive_FireListPack"), host.T("bItemList"));
        // No Backlink, and a Backlink to no menu.
        shop.registerNavigationEdge(host.T("ShieldListPack"), host.T("aItemList"));
        shop.registerNavigationEdge(host.T("ShieldItemList"), host.T("PowersCategoryList"));
    });
    // Each parent is kept, the latest one first: aItemList was registered before bItemList and
    // comes after it.
    EXPECT_EQ(host.At("htReverseNavigationGraph", "Passive_FireListPack"), "s:bItemList;aItemList;");
    // The back node is a single value, unlike the list of parents. Here it is the Backlink's menu
    // and neither of the two lists that were registered.
    EXPECT_EQ(host.At("htHistoricNode", "Passive_FireListPack"), "s:PassivesCategoryList");
    EXPECT_EQ(host.At("htHistoricNode", "ShieldListPack"), "s:aItemList");
    EXPECT_EQ(host.At("htHistoricNode", "ShieldItemList"), "s:PowersCategoryList");
    // A Backlink to no built menu: the list is the parent.
    host.Run([&](HUDPeltoShopAI& shop) {
        // With the type entry gone the Backlink no longer resolves. The new edge then overwrites
        // the earlier PassivesCategoryList with its own list, cItemList, so the node follows the
        // latest registration.
        OVXX::hashtable.remove(shop.GetVariable(OVXX::S("htHUDType")), host.T("Passives"));
        shop.registerNavigationEdge(host.T("Passive_FireListPack"), host.T("cItemList"));
    });
    EXPECT_EQ(host.At("htHistoricNode", "Passive_FireListPack"), "s:cItemList");

    struct Split {
        const char* key;
        const char* menu;
        const char* type;
        const char* target;
    };
    // A button key reads as menu, type, "_Btn_", target. The third key has a target that itself
    // ends like a list type, yet the type is still ItemList, taken from the part before "_Btn_". A
    // name without these parts gives nil for all three.
    for (const Split& s : {Split{"PowersCategoryList_Btn_Fire", "s:Powers", "s:CategoryList", "s:Fire"},
                           Split{"FireListPack_Btn_Pack_Fire1", "s:Fire", "s:ListPack", "s:Pack_Fire1"},
                           Split{"ShopItemList_Btn_ItemOffer", "s:Shop", "s:ItemList", "s:ItemOffer"},
                           Split{"Nothing", "nil", "nil", "nil"}}) {
        host.Run([&](HUDPeltoShopAI& shop) {
            const OVXX::AIResults<2> split = shop.splitMenuName(host.T(s.key));
            EXPECT_EQ(shop_fixtures::Describe(split[0]), s.menu) << s.key;
            EXPECT_EQ(shop_fixtures::Describe(split[1]), s.type) << s.key;
            EXPECT_EQ(shop_fixtures::Describe(HUDPeltoShopAI::getButtonTarget(host.T(s.key))), s.target) << s.key;
        });
    }
}

// Shop (category list) > Powers (category list) > Shield (pack list) >
// Pack_Shield1; Shop > Korvas (pack list) > Korvas1000. Every button has
// both badges, the promotion badge hidden.
class BadgesHost : public ButtonsHost {
public:
    // With false, the button to Shield gets no promotion badge, which leaves a gap halfway up the
    // path from Pack_Shield1 to Shop.
    explicit BadgesHost(bool shieldPromoBadge = true) {
        // The menu types go in before the Add calls, because registerNavigationEdge consults
        // htHUDType when it chooses a back node.
        for (const auto& [menu, type] : std::vector<std::pair<std::string, std::string>>{
                 {"Shop", "CategoryList"}, {"Powers", "CategoryList"}, {"Shield", "ListPack"}, {"Korvas", "ListPack"}}) {
            Put("htHUDType", menu, type);
        }
        Add("ShopCategoryList", 0, "Powers", "PowersCategoryList");
        Add("ShopCategoryList", 1, "Korvas", "KorvasListPack");
        Add("PowersCategoryList", 0, "Shield", "ShieldListPack");
        Add("ShieldListPack", 0, "Pack_Shield1", "");
        Add("KorvasListPack", 0, "Korvas1000", "");
        // Links each pack to the button that sells it, the place where a walk up the menus can
        // begin. The edges alone lead from menu to menu and know nothing of packs.
        List("htPackBtnUniqueId", "Pack_Shield1", "ShieldListPack_Btn_Pack_Shield1");
        List("htPackBtnUniqueId", "Korvas1000", "KorvasListPack_Btn_Korvas1000");
        for (const char* key : {"ShopCategoryList_Btn_Powers", "ShopCategoryList_Btn_Korvas",
                                "PowersCategoryList_Btn_Shield", "ShieldListPack_Btn_Pack_Shield1",
                                "KorvasListPack_Btn_Korvas1000"}) {
            const std::string k = key;
            if (shieldPromoBadge || k != "PowersCategoryList_Btn_Shield") {
                Make(k + "IconPromo_CtrPct");
                // The badge starts hidden, as the layout leaves it, so for these buttons a true
                // Promo comes from applyPromotionBadges.
                Run([&](HUDPeltoShopAI&) { OVXX::hud.setComponentVisible(C(k + "IconPromo_CtrPct"), OVXX::B(false)); });
            }
            Make(k + "IconSales_CtrPct");
        }
    }
    // A button of list L to target, in slot n, and the edge to the child
    // menu when there is one.
    void Add(const std::string& list, int n, const std::string& target, const std::string& child) {
        Button(list + "_Btn_0" + std::to_string(n), list + "_Btn_" + target);
        // An empty child marks a pack button: it is a leaf and gets no edge.
        if (!child.empty()) {
            Run([&](HUDPeltoShopAI& shop) { shop.registerNavigationEdge(T(child), T(list)); });
        }
    }
    bool Promo(const std::string& key) { return Read(key + "IconPromo_CtrPct").visible; }
    // Tells which picture the sale badge shows, not whether it is visible. Exact float comparison
    // is enough, as a region offset is expected to be set unchanged.
    bool Sale25(const std::string& key) {
        return Read(key + "IconSales_CtrPct").uvx == ShopButtonsHost::IconOffset("Sales25");
    }
    // Promotions first, then sales: where both meet, the result expected is a sale badge with the
    // promotion badge hidden.
    void Apply() {
        Run([](HUDPeltoShopAI& shop) {
            shop.applyPromotionBadges();
            shop.applySaleBadges();
        });
    }
};

TEST(HUDPeltoShopButtonsBadges, PromotionShownFromTheTopDown) {
    BadgesHost host;
    // Only the pack is marked. The menu buttons get their badge by following the parents:
    // Pack_Shield1 sits in ShieldListPack, which Powers leads to, which Shop leads to. The Korvas
    // branch shares only the root and stays dark.
    host.EconomyPut("htPackSoldedOrPromoted", "Pack_Shield1", 120);
    host.Apply();
    for (const char* key : {"ShieldListPack_Btn_Pack_Shield1", "PowersCategoryList_Btn_Shield",
                            "ShopCategoryList_Btn_Powers"}) {
        EXPECT_TRUE(host.Promo(key)) << key;
    }
    EXPECT_FALSE(host.Promo("ShopCategoryList_Btn_Korvas"));
    EXPECT_FALSE(host.Promo("KorvasListPack_Btn_Korvas1000"));
}

TEST(HUDPeltoShopButtonsBadges, MissingBadgeIsLoggedAndTheWalkGoesOn) {
    BadgesHost host(false);
    host.EconomyPut("htPackSoldedOrPromoted", "Pack_Shield1", 120);
    host.Apply();
    // The gap is reported once, and the walk continues to the parent menu instead of ending there.
    EXPECT_EQ(host.Logged("Cant display promo on button PowersCategoryList_Btn_Shield"), 1);
    EXPECT_TRUE(host.Promo("ShopCategoryList_Btn_Powers"));
}

TEST(HUDPeltoShopButtonsBadges, SaleOnAMenuAndBelowItPromotionHidden) {
    BadgesHost host;
    host.EconomyPut("htPackSoldedOrPromoted", "Pack_Shield1", 120);
    // Here a menu is on sale, not a pack. The button leading to Powers is marked, then the walk
    // goes down through Shield to Pack_Shield1. Korvas, a neighbour of Powers, is not below it and
    // is left alone.
    host.EconomyPut("htPageSolded", "Powers", 25);
    host.Apply();
    for (const char* key : {"ShopCategoryList_Btn_Powers", "PowersCategoryList_Btn_Shield",
                            "ShieldListPack_Btn_Pack_Shield1"}) {
        EXPECT_TRUE(host.Sale25(key)) << key;
        // Promoted and on sale: only the sale badge stays.
        EXPECT_FALSE(host.Promo(key)) << key;
    }
    EXPECT_FALSE(host.Sale25("ShopCategoryList_Btn_Korvas"));
}

TEST(HUDPeltoShopButtonsBadges, MoneyMenuOnSaleKeepsItsOwnButtons) {
    BadgesHost host;
    // Unlike Powers above, the sale stops at the button that opens Korvas: the buttons inside that
    // menu do not take the badge.
    host.EconomyPut("htPageSolded", "Korvas", 25);
    host.Apply();
    EXPECT_TRUE(host.Sale25("ShopCategoryList_Btn_Korvas"));
    EXPECT_FALSE(host.Sale25("KorvasListPack_Btn_Korvas1000"));
    EXPECT_FALSE(host.Sale25("ShopCategoryList_Btn_Powers"));
}

TEST(HUDPeltoShopButtonsBadges, LoopsStopAtTheFirstRepeat) {
    BadgesHost host;
    // Powers holds a button back to Shop: a loop both ways.
    host.Add("PowersCategoryList", 1, "Shop", "ShopCategoryList");
    // The constructor makes badges only for its own five buttons, so the extra one needs them made
    // here.
    host.Make("PowersCategoryList_Btn_ShopIconPromo_CtrPct");
    host.Make("PowersCategoryList_Btn_ShopIconSales_CtrPct");
    host.EconomyPut("htPackSoldedOrPromoted", "Pack_Shield1", 120);
    // The walk up goes from Shield's button to ShopCategoryList_Btn_Powers, then to
    // PowersCategoryList_Btn_Shop, whose parent is again reached through
    // ShopCategoryList_Btn_Powers. That repeat ends it with one warning, after both buttons in the
    // loop were marked.
    host.Run([](HUDPeltoShopAI& shop) { shop.applyPromotionBadges(); });
    EXPECT_TRUE(host.Promo("ShopCategoryList_Btn_Powers"));
    EXPECT_TRUE(host.Promo("PowersCategoryList_Btn_Shop"));
    EXPECT_EQ(host.Warnings("[HUD-PELTOSHOP] showPromoOnButton: ShopCategoryList_Btn_Powers met again").size(), 1u);
    host.EconomyPut("htPageSolded", "Shop", 25);
    // The walk down starts at Shop, enters Powers and finds the button back to Shop. It must stop
    // there without losing Powers' other branch, so Shield is still marked.
    host.Run([](HUDPeltoShopAI& shop) { shop.applySaleBadges(); });
    EXPECT_TRUE(host.Sale25("PowersCategoryList_Btn_Shield"));
    EXPECT_EQ(host.Warnings("[HUD-PELTOSHOP] showSaleOnMenuButtons: Shop met again").size(), 1u);
}

// The screens a purchase refreshes: the pack lists of Shield and
// Passive_Fire, the item list "ShopItemList" (Shield, Passive_Fire and
// Cape) and Cape's single offer; each pack's buttons registered as the
// screen construction registers them.
class PurchaseHost : public ButtonsHost {
public:
    // Counts and pack states come before the screens, because filling a screen reads them:
    // Pack_Fire2 gets its mask from the kDependent set here, and the stock texts come from the
    // stored numbers.
    PurchaseHost() {
        shop_fixtures::SetStoredNumber(flow, "InApp", "Consumable_Shield", 2);
        shop_fixtures::SetStoredNumber(flow, "InApp", "Passive_Fire", 0);
        buyable["Pack_Fire2"] = kDependent;
        PackList("Shield", {"Pack_Shield1", "Pack_Shield3"});
        PackList("Passive_Fire", {"Pack_Fire1", "Pack_Fire2"});
        Instance("ListModelsMenuListItem", ListModels("MenuListItem"), "ShopItemList");
        Button("ShopItemList_Btn_00", "ShopItemList_Btn_Shield", "Icon_Shield");
        Button("ShopItemList_Btn_01", "ShopItemList_Btn_Passive_Fire", "Icon_Fire");
        Button("ShopItemList_Btn_02", "ShopItemList_Btn_Cape", "Icon_Cape");
        // Pack_Cape is registered for two buttons, this one and the single offer's below. One
        // purchase therefore has to refresh both screens.
        List("htPackBtnUniqueId", "Pack_Cape", "ShopItemList_Btn_Cape");
        Run([&](HUDPeltoShopAI& shop) {
            EXPECT_TRUE(shop.fillScrollList(T("ShopItemList"), OVXX::N(3), T("MenuListItem")));
        });
        Instance("SoloModels", kSoloModels, "CapeItemOffer");
        Button("CapeItemOffer_Btn_00", "CapeItemOffer_Btn_Pack_Cape", "Icon_Cape");
        List("htPackBtnUniqueId", "Pack_Cape", "CapeItemOffer_Btn_Pack_Cape");
        Run([&](HUDPeltoShopAI& shop) { shop.fillSoloItemOffer(T("CapeItemOffer")); });
        flow.Host().GetLog().Clear();
    }
    // Builds the pack list of one item. The screen name is the item plus "ListPack", and the slot
    // order follows the order of packs.
    void PackList(const std::string& item, const std::vector<std::string>& packs) {
        const std::string screen = item + "ListPack";
        Instance("ListModelsMenuListPack", ListModels("MenuListPack"), screen);
        for (size_t k = 0; k < packs.size(); ++k) {
            Button(screen + "_Btn_0" + std::to_string(k), screen + "_Btn_" + packs[k], "Icon_Shield1");
            List("htPackBtnUniqueId", packs[k], screen + "_Btn_" + packs[k]);
        }
        Run([&](HUDPeltoShopAI& shop) {
            EXPECT_TRUE(shop.fillScrollList(T(screen), OVXX::N(static_cast<float>(packs.size())), T("MenuListPack")));
        });
    }
    // Runs only the refresh. The new pack state and stored count must be set by the test
    // beforehand, as they would be once a purchase has gone through.
    void Bought(const std::string& pack) {
        Run([&](HUDPeltoShopAI& shop) { shop.refreshButtonsAfterPurchase(T(pack)); });
    }
    bool Overlay(const std::string& key) { return Exists(key + "IconSprite_CtrPct_Owned_Overlay"); }
};

TEST(HUDPeltoShopButtonsPurchase, ByItemType) {
    // One case for each kind of item. Money changes no button; the cape is owned for good, on both
    // of its buttons; a consumable raises its stock and can be bought again; a level marks its own
    // pack, raises the level text and opens the next pack.
    struct Case {
        const char* pack;
        float stored;                 // the item's count after the purchase
        std::vector<std::string> overlays;
        std::vector<std::string> noOverlays;
        const char* stockLabel;       // "" when unchanged
        const char* stockText;
    };
    const Case cases[] = {
        {"Korvas1000", 0, {}, {"ShopItemList_Btn_Cape"}, "", ""},
        {"Pack_Cape", 0, {"ShopItemList_Btn_Cape", "CapeItemOffer_Btn_Pack_Cape"}, {}, "", ""},
        {"Pack_Shield1", 5, {}, {"ShieldListPack_Btn_Pack_Shield1"}, "ShopItemList_Btn_ShieldStock_Lbl",
         "<lbl_peltoshop_current_stock>5"},
        {"Pack_Fire1", 1, {"Passive_FireListPack_Btn_Pack_Fire1"}, {"Passive_FireListPack_Btn_Pack_Fire2"},
         "ShopItemList_Btn_Passive_FireStock_Lbl", "<lbl_peltoshop_current_level>1"},
    };
    for (const Case& c : cases) {
        PurchaseHost host;
        const std::string pack = c.pack;
        // Both texts are read before anything changes, so a case can also prove that the label of
        // the other item was left alone.
        const std::string shieldStock = host.Read("ShopItemList_Btn_ShieldStock_Lbl").text;
        const std::string fireStock = host.Read("ShopItemList_Btn_Passive_FireStock_Lbl").text;
        // Set for each pack, also for Pack_Shield1, which must still get no overlay. The item's
        // type has a say in the refresh, not the state alone.
        host.buyable[pack] = kBought;
        if (pack == "Pack_Shield1") {
            shop_fixtures::SetStoredNumber(host.flow, "InApp", "Consumable_Shield", c.stored);
        }
        if (pack == "Pack_Fire1") {
            shop_fixtures::SetStoredNumber(host.flow, "InApp", "Passive_Fire", c.stored);
            // Pack_Fire1 was what Pack_Fire2 waited for, so its state moves from kDependent to 0
            // and the refresh must lift the mask and make it active.
            host.buyable["Pack_Fire2"] = 0.0f;
        }
        host.Bought(pack);
        for (const std::string& key : c.overlays) {
            EXPECT_TRUE(host.Overlay(key)) << pack << " " << key;
            EXPECT_FALSE(host.Read(key).active) << pack << " " << key;
        }
        for (const std::string& key : c.noOverlays) {
            EXPECT_FALSE(host.Overlay(key)) << pack << " " << key;
        }
        const std::string label = c.stockLabel;
        EXPECT_EQ(host.Read("ShopItemList_Btn_ShieldStock_Lbl").text,
                  label == "ShopItemList_Btn_ShieldStock_Lbl" ? c.stockText : shieldStock)
            << pack;
        EXPECT_EQ(host.Read("ShopItemList_Btn_Passive_FireStock_Lbl").text,
                  label == "ShopItemList_Btn_Passive_FireStock_Lbl" ? c.stockText : fireStock)
            << pack;
        if (pack == "Pack_Shield1") {
            // The stock is shown in two places, in the item list and at the head of Shield's own
            // pack list, and both must read 5 afterwards.
            EXPECT_EQ(host.Read("ShieldListPack.MenuListPackParentStock_Lbl").text, c.stockText);
        }
        if (pack == "Pack_Fire1") {
            // The next level's price, and its pack no longer masked.
            EXPECT_EQ(host.Read("ShopItemList_Btn_Passive_FirePrice_Lbl").text, "400");
            EXPECT_TRUE(host.Read("ShopItemList_Btn_Passive_FirePrice_Lbl").visible);
            EXPECT_FALSE(host.Read("Passive_FireListPack_Btn_Pack_Fire2_Mask").visible);
            EXPECT_TRUE(host.Read("Passive_FireListPack_Btn_Pack_Fire2").active);
        }
    }
}

TEST(HUDPeltoShopButtonsPurchase, LastLevelHidesThePrice) {
    PurchaseHost host;
    // Confirms the starting point: Pack_Fire2 is masked while the level before it is not owned.
    EXPECT_TRUE(host.Read("Passive_FireListPack_Btn_Pack_Fire2_Mask").visible);
    host.buyable["Pack_Fire1"] = kBought;
    host.buyable["Pack_Fire2"] = kBought;
    // The stored count is the level reached, 2 with both packs owned, and it is the number the
    // label shows.
    shop_fixtures::SetStoredNumber(host.flow, "InApp", "Passive_Fire", 2);
    host.Bought("Pack_Fire2");
    EXPECT_EQ(host.Read("ShopItemList_Btn_Passive_FireStock_Lbl").text, "<lbl_peltoshop_current_level>2");
    // No level is left to sell, so the price and its money icon are hidden together, where the
    // purchase of level 1 showed the price of level 2.
    EXPECT_FALSE(host.Read("ShopItemList_Btn_Passive_FirePrice_Lbl").visible);
    EXPECT_FALSE(host.Read("ShopItemList_Btn_Passive_FireIconMoney_Ctr").visible);
    EXPECT_TRUE(host.Overlay("Passive_FireListPack_Btn_Pack_Fire2"));
    // Nothing for no pack.
    host.Bought("");
    host.Run([](HUDPeltoShopAI& shop) { shop.refreshButtonsAfterPurchase(OVXX::kNil); });
}

}  // namespace hud_pelto_shop_buttons_test
