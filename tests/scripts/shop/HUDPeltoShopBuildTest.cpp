// The shop's screens built from the structure of its configuration, on the
// real HUD tree with the sample pack's templates: the templates of each
// orientation, the menus and their buttons, the navigation graph, the
// failures that give a menu up, the texts, and the shop torn down and
// built again.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HUDPeltoShopBuildHost.h"

namespace hud_pelto_shop_build_test {

using namespace shop_build_test;

bool Has(const Texts& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(HUDPeltoShopBuildScreens, TemplatesOfEachOrientation) {
    const struct {
        bool portrait;
        const char* format;
        const char* main;
        const char* models;
        const char* bar;
    } rows[] = {
        {false, "Landscape", "PeltoShopLandscape", "HUDPeltoShopModelsLandscape", "NavigationBarLandscape"},
        {true, "Portrait", "PeltoShopPortrait", "HUDPeltoShopModels", "NavigationBar"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.format);
        ShopBuildHost host;
        host.SetPortrait(row.portrait);
        host.Create();
        EXPECT_EQ(host.flow.Var(kBuildShop, "sScreenFormat"), std::string("s:") + row.format);
        EXPECT_EQ(host.flow.Var(kBuildShop, "bIsShopLoaded"), "b:1");
        const Map loaded = host.Table("htHUDLoaded");
        EXPECT_EQ(loaded.at("PeltoShop"), std::string("s:") + row.main);
        EXPECT_EQ(loaded.at("NavigationBar"), std::string("s:") + row.bar);
        EXPECT_EQ(loaded.at("ValidationPopup"), std::string("s:PopUpValidation") + row.format);
        EXPECT_EQ(loaded.at("PopUpMask"), "s:PopUpMask");
        // The models are copied, then destroyed.
        EXPECT_EQ(loaded.count("HUDModels"), 0u);
        EXPECT_FALSE(host.Exists("HUDModels.Container"));
        const Texts log = host.ShopLog();
        EXPECT_TRUE(Has(log, std::string("HUDPeltoShop]") + row.models + " Loaded with prefix HUDModels"));
        EXPECT_TRUE(Has(log, "[HUD-PELTOSHOP] Destroy menu : HUDModels"));
        EXPECT_EQ(host.ZOrder("ValidationPopup.Container"), 240.0f);
        EXPECT_EQ(host.ZOrder("PopUpMask.Container"), 235.0f);
        // The navigation bar's components sit in the main screen's place.
        EXPECT_EQ(host.ParentOf("NavigationBar.Money_Lbl_money"), "PeltoShop.NavigationBar_CtrPct");
        EXPECT_EQ(host.ParentOf("NavigationBar.Buttons"), "PeltoShop.NavigationBar_CtrPct");
        const Map fonts = host.Table("htFontSizePerLabel");
        const Map sizes = {{"ListName", "n:7"},
                           {"Price", "n:7.5"},
                           {"ListDescription", "n:5"},
                           {"ListStock", "n:5"},
                           {"ListHeaderDescription", "n:5.5"},
                           {"ListHeaderName", "n:7.5"},
                           {"ListHeaderStock", "n:5"},
                           {"DailyObjectName", "n:3"},
                           {"DailyObjectTitle", "n:5"},
                           {"SoloItemDescription", "n:5"}};
        EXPECT_EQ(fonts, sizes);
        // Labels localised through nested containers, once.
        EXPECT_EQ(host.LabelText("NavigationBar.Back_Lbl_back"), "<btn_peltoshop_back>");
        EXPECT_EQ(host.LabelText("ValidationPopup.Title_Lbl_Validation"), "<lbl_peltoshop_purchase_validation_title>");
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), "[HUD-PELTOSHOP] End Of creation");
    }
}

// The fixture's menus, the same in both orientations: each menu once, its
// buttons in registered slots, children built before their lists.
TEST(HUDPeltoShopBuildScreens, MenusButtonsAndGraph) {
    for (const bool portrait : {false, true}) {
        SCOPED_TRACE(portrait ? "portrait" : "landscape");
        ShopBuildHost host;
        host.SetPortrait(portrait);
        host.Create();
        const Map types = {{"Home", "s:CategoryList"},   {"Passives", "s:CategoryList"}, {"Powers", "s:ItemList"},
                           {"FireRegen", "s:ItemOffer"}, {"Shield", "s:ListPack"},       {"Gear", "s:ItemList"},
                           {"Korvas", "s:ListPack"}};
        EXPECT_EQ(host.Table("htHUDType"), types);
        const Map buttons = {
            {"PowersItemList_Btn_00", "s:PowersItemList_Btn_FireRegen"},
            {"PowersItemList_Btn_01", "s:PowersItemList_Btn_Shield"},
            {"FireRegenItemOffer_Btn_00", "s:FireRegenItemOffer_Btn_Pack_FireRegen1"},
            {"ShieldListPack_Btn_00", "s:ShieldListPack_Btn_Pack_Shield1"},
            {"ShieldListPack_Btn_01", "s:ShieldListPack_Btn_Pack_Shield3"},
            // Ghost and Odd fail: the slots count the registered buttons.
            {"PassivesCategoryList_Btn_00", "s:PassivesCategoryList_Btn_Powers"},
            {"PassivesCategoryList_Btn_01", "s:PassivesCategoryList_Btn_FireRegen"},
            {"PassivesCategoryList_Btn_02", "s:PassivesCategoryList_Btn_Shield"},
            {"GearItemList_Btn_00", "s:GearItemList_Btn_Shield"},
            {"KorvasListPack_Btn_00", "s:KorvasListPack_Btn_Korvas1000"},
            {"KorvasListPack_Btn_01", "s:KorvasListPack_Btn_Korvas6000"},
            {"HomeCategoryList_Btn_00", "s:HomeCategoryList_Btn_Passives"},
            {"HomeCategoryList_Btn_01", "s:HomeCategoryList_Btn_Gear"},
            {"HomeCategoryList_Btn_02", "s:HomeCategoryList_Btn_Korvas"},
        };
        EXPECT_EQ(host.Table("htButtonId"), buttons);
        const Map graph = {
            {"PowersItemList_Btn_FireRegen", "s:FireRegenItemOffer"},
            {"PowersItemList_Btn_Shield", "s:ShieldListPack"},
            {"PassivesCategoryList_Btn_Powers", "s:PowersItemList"},
            {"PassivesCategoryList_Btn_FireRegen", "s:FireRegenItemOffer"},
            {"PassivesCategoryList_Btn_Shield", "s:ShieldListPack"},
            {"GearItemList_Btn_Shield", "s:ShieldListPack"},
            {"HomeCategoryList_Btn_Passives", "s:PassivesCategoryList"},
            {"HomeCategoryList_Btn_Gear", "s:GearItemList"},
            {"HomeCategoryList_Btn_Korvas", "s:KorvasListPack"},
        };
        EXPECT_EQ(host.Table("htNavigationGraph"), graph);
        const Map packButtons = {
            {"Pack_FireRegen1", "s:PowersItemList_Btn_FireRegen;FireRegenItemOffer_Btn_Pack_FireRegen1;"},
            {"Pack_Shield1", "s:ShieldListPack_Btn_Pack_Shield1;"},
            {"Pack_Shield3", "s:ShieldListPack_Btn_Pack_Shield3;"},
            {"Korvas1000", "s:KorvasListPack_Btn_Korvas1000;"},
            {"Korvas6000", "s:KorvasListPack_Btn_Korvas6000;"},
        };
        EXPECT_EQ(host.Table("htPackBtnUniqueId"), packButtons);
        // Captions and icons: a list's from its attributes, an item offer's
        // from its item, a pack's from its pack.
        const Map captions = host.Table("htCategoriesLocId");
        EXPECT_EQ(captions.at("PassivesCategoryList_Btn_Powers"), "s:lbl_powers");
        EXPECT_EQ(captions.at("HomeCategoryList_Btn_Passives"), "s:lbl_passives");
        EXPECT_EQ(captions.at("PassivesCategoryList_Btn_Shield"), "s:lbl_shield");
        EXPECT_EQ(captions.at("ShieldListPack_Btn_Pack_Shield3"), "s:Pack_Shield3_name");
        const Map icons = host.Table("htCategoryButtonIcon");
        EXPECT_EQ(icons.at("HomeCategoryList_Btn_Passives"), "s:Icon_FireRegen");
        EXPECT_EQ(icons.at("HomeCategoryList_Btn_Korvas"), "s:Icon_Korvas");
        EXPECT_EQ(icons.at("ShieldListPack_Btn_Pack_Shield3"), "s:Icon_Shield3");
        EXPECT_EQ(host.flow.Var(kBuildShop, "sHomeScreenName"), "s:Home");

        const Map loaded = host.Table("htHUDLoaded");
        for (const char* menu : {"HomeCategoryList", "PassivesCategoryList", "PowersItemList", "FireRegenItemOffer",
                                 "ShieldListPack", "GearItemList", "KorvasListPack"}) {
            EXPECT_EQ(loaded.at(menu), "s:Dummy") << menu;
        }
        EXPECT_EQ(loaded.count("GhostItemOffer"), 0u);
        // Pages in their placeholders (the home beside its daily bar), all
        // hidden.
        EXPECT_EQ(host.ParentOf("HomeCategoryListContainer"), "PeltoShop.CategoryScreen_CtrPct");
        EXPECT_EQ(loaded.at("HomeDailyObjectsBar"), "s:Dummy");
        EXPECT_EQ(host.ParentOf("PassivesCategoryListContainer"), "PeltoShop.CentralCategoryScreen_CtrPct");
        EXPECT_EQ(host.ParentOf("PowersItemListContainer"), "PeltoShop.AllListScreen_CtrPct");
        EXPECT_EQ(host.ParentOf("FireRegenItemOfferContainer"), "PeltoShop.AllListScreen_CtrPct");
        EXPECT_EQ(host.ParentOf("ShieldListPackContainer"), "PeltoShop.AllListScreen_CtrPct");
        const Map visibility = host.Table("htHUDVisibility");
        EXPECT_EQ(visibility.size(), 8u);
        for (const auto& [page, shown] : visibility) {
            EXPECT_EQ(shown, "b:0") << page;
        }
        EXPECT_TRUE(host.VisibleTags().empty());

        const Texts log = host.ShopLog();
        for (const char* line :
             {"[HUD-PELTOSHOP] No menu style", "[HUD-PELTOSHOP] Error can't find parameters of Item Nobody",
              "[HUD - PeltoShop] No pack for this menu",
              "[HUD-PELTOSHOP] FireRegenItemOffer is even created, skip new creation ! ",
              "[HUD-PELTOSHOP] ShieldListPack is even created, skip new creation ! ",
              // "3 12": A 3, B the one character after the blank.
              "[HUD-PELTOSHOP] The number of category is different of the number of case in the formation : 5 For "
              "4 Case "}) {
            EXPECT_TRUE(Has(log, line)) << line;
        }
        // The home's first child is the bar's place, not a menu: one style
        // warning only (Odd), and the home's formation matches.
        EXPECT_EQ(std::count(log.begin(), log.end(), "[HUD-PELTOSHOP] No menu style"), 1);
        EXPECT_EQ(host.Logged("[HUD-PELTOSHOP] The number of category is different of the number of case in the "
                              "formation : 3 For 2 Case "),
                  0);
    }
}

// The daily packs' settings are read from the bar's element; a value that
// is no finite number is not set.
TEST(HUDPeltoShopBuildScreens, DailyPacksSettings) {
    const std::string structure =
        "<CategoryList Name=\"Home\" PromotionalBar=\"true\" Formation=\"1 0\">"
        "<DailyPacks BasePrice=\"150\" ShowTime=\"nan\" DelayOnClick=\"2.5\"/>"
        "<ItemOffer Name=\"FireRegen\"/></CategoryList>\n";
    ShopBuildHost host(shop_fixtures::BuildConfiguration(structure));
    host.flow.SetVar(kBuildShop, "nShowTime", FlowModelHost::Arg::Number(4.0f));
    host.Create();
    EXPECT_EQ(host.flow.Var(kBuildShop, "nBasePrice"), "n:150");
    EXPECT_EQ(host.flow.Var(kBuildShop, "nShowTime"), "n:4");
    EXPECT_EQ(host.flow.Var(kBuildShop, "nDelayOnClick"), "n:2.5");
    EXPECT_EQ(host.Logged("[HUD-PELTOSHOP] The daily packs' ShowTime is no finite number: it is not set"), 1);
    EXPECT_EQ(host.Table("htButtonId"),
              (Map{{"HomeCategoryList_Btn_00", "s:HomeCategoryList_Btn_FireRegen"},
                   {"FireRegenItemOffer_Btn_00", "s:FireRegenItemOffer_Btn_Pack_FireRegen1"}}));
}

// Failures give a menu up and the construction goes on.
TEST(HUDPeltoShopBuildScreens, FailuresAreLoggedAndSkipped) {
    // Every pack of an item missing: no menu and no button anywhere.
    {
        ShopBuildHost host;
        host.missing = {"Pack_Shield1", "Pack_Shield3", "Pack_Ghost"};
        host.Create();
        const Map buttons = host.Table("htButtonId");
        for (const auto& [slot, key] : buttons) {
            EXPECT_EQ(key.find("Shield"), std::string::npos) << slot;
        }
        EXPECT_EQ(host.Table("htHUDType").count("Shield"), 0u);
        EXPECT_FALSE(host.Exists("ShieldListPack.Container"));
    }
    // An unknown top element; a template that cannot be made.
    {
        ShopBuildHost host(shop_fixtures::BuildConfiguration("<Carousel Name=\"Top\"/>\n"), {"PopUpMask"});
        host.Create();
        const Texts log = host.ShopLog();
        EXPECT_TRUE(Has(log, "[HUD-PELTOSHOP] No menu style"));
        EXPECT_TRUE(Has(log, "[HUD-PELTOSHOP] The HUD : PopUpMask with prefix PopUpMask can't be create"));
        EXPECT_EQ(host.Table("htHUDLoaded").count("PopUpMask"), 0u);
        EXPECT_TRUE(host.Table("htHUDType").empty());
        EXPECT_EQ(log.back(), "[HUD-PELTOSHOP] End Of creation");
    }
    // No configuration document: the tree cannot be read.
    {
        ShopBuildHost host;
        host.Run([](HUDPeltoShopAI& shop) {
            OVXX::xml.empty(shop.GetVariable(OVXX::S("xShopConfiguration")));
            EXPECT_EQ(shop.buildMenuNode(OVXX::kNil).ToNumber(), 2.0f);
        });
        EXPECT_EQ(host.Logged("[HUD-PELTOSHOP] Error when try to initialize HUD with XML."), 1);
    }
}

// Menus nested deeper than 32 stop there: the 33rd counts as missing.
TEST(HUDPeltoShopBuildScreens, NestingStopsAtDepth32) {
    ShopBuildHost host(shop_fixtures::BuildConfiguration(shop_fixtures::NestedCategoryLists(40)));
    host.Create();
    const Map types = host.Table("htHUDType");
    EXPECT_EQ(types.size(), 32u);
    EXPECT_EQ(types.count("L31"), 1u);
    EXPECT_EQ(types.count("L32"), 0u);
    EXPECT_EQ(host.Logged("[HUD-PELTOSHOP] Menus nested deeper than 32: not built : L32"), 1);
    // L31 has no button for its child.
    EXPECT_EQ(host.Table("htButtonId").count("L31CategoryList_Btn_00"), 0u);
    EXPECT_EQ(host.Table("htButtonId").count("L30CategoryList_Btn_00"), 1u);
    EXPECT_EQ(host.ShopLog().back(), "[HUD-PELTOSHOP] End Of creation");
}

// Built once; torn down with its bookkeeping; built again on request.
TEST(HUDPeltoShopBuildScreens, CreateDestroyCreate) {
    ShopBuildHost host;
    // Without data nothing is built.
    host.flow.SetVar(kBuildShop, "bIsDataLoaded", FlowModelHost::Arg::Boolean(false));
    host.Create();
    EXPECT_TRUE(host.Tags().empty());
    host.flow.SetVar(kBuildShop, "bIsDataLoaded", FlowModelHost::Arg::Boolean(true));

    host.Create();
    const Texts built = host.Tags();
    ASSERT_FALSE(built.empty());
    // While built a request changes nothing.
    host.flow.Host().GetLog().Clear();
    host.Create();
    EXPECT_EQ(host.Tags(), built);
    EXPECT_EQ(host.Logged("[HUD-PELTOSHOP] End Of creation"), 0);

    host.Destroy();
    EXPECT_TRUE(host.Tags().empty());
    EXPECT_EQ(host.flow.Var(kBuildShop, "bIsShopLoaded"), "b:0");
    for (const char* table :
         {"htHUDLoaded", "htHUDType", "htHUDZorder", "htHistoricNode", "htNavigationGraph", "htPackBtnUniqueId",
          "htIdOfPackInList", "htItemElementByIndex", "htReverseNavigationGraph"}) {
        EXPECT_EQ(host.flow.Var(kBuildShop, table), "ht:0") << table;
    }
    EXPECT_EQ(host.flow.Var(kBuildShop, "tDailyObjects"), "t:0");

    host.Create();
    EXPECT_EQ(host.Tags(), built);
    EXPECT_EQ(host.Logged("[HUD-PELTOSHOP] End Of creation"), 1);
}

// A prefix never loaded is still destroyed, with a warning.
TEST(HUDPeltoShopBuildScreens, DestroyingAnUnknownPrefix) {
    ShopBuildHost host;
    host.Run([&](HUDPeltoShopAI&) { OVXX::hud.newTemplateInstance(host.User(), host.T("Dummy"), host.T("Stray")); });
    ASSERT_TRUE(host.Exists("Stray.Container"));
    host.Run([&](HUDPeltoShopAI& shop) { shop.destroyHUD(host.T("Stray")); });
    EXPECT_FALSE(host.Exists("Stray.Container"));
    EXPECT_EQ(host.Logged("[HUD-PELTOSHOP] Trying to delete a HUD even deleted -> Maybe something wrong with Stray"),
              1);
}

// The tags of tUnusedLink are destroyed once the screens exist; a missing
// one is warned of.
TEST(HUDPeltoShopBuildScreens, UnusedComponentsAreDestroyed) {
    ShopBuildHost host;
    host.Run([&](HUDPeltoShopAI& shop) {
        const Value unused = shop.GetVariable(OVXX::S("tUnusedLink"));
        OVXX::table.add(unused, host.T("NavigationBar.ExitShop_Lbl_exit"));
        OVXX::table.add(unused, host.T("Nowhere"));
    });
    host.Create();
    EXPECT_FALSE(host.Exists("NavigationBar.ExitShop_Lbl_exit"));
    EXPECT_TRUE(host.Exists("NavigationBar.Back_Lbl_back"));
    EXPECT_EQ(host.Logged("[HUD PeltoShop] Error when try to destroy component Nowhere"), 1);
}

// The sample's navigation bar and popup buttons report their clicks to the
// shop's button handler, the popup's with texts holding "PopUp".
TEST(HUDPeltoShopBuildScreens, BarAndPopupButtonsReachTheShop) {
    ShopBuildHost host;
    host.Create();
    shop_hud_test::DeliveredUserEvents events(host.flow);
    host.Run([&](HUDPeltoShopAI&) {
        for (const char* action :
             {"NavigationBar.click_back", "NavigationBar.click_exit", "ValidationPopup.click_validate",
              "ValidationPopup.click_error", "ValidationPopup.click_exit"}) {
            OVXX::hud.callAction(host.User(), host.T(action));
        }
    });
    host.flow.Tick();
    host.flow.Tick();
    const Texts expected = {
        "u0 HUDPeltoShopAI.onClickOnButton(s:NavigationBar.Back_Btn_Idle)",
        "u0 HUDPeltoShopAI.onClickOnButton(s:NavigationBar.ExitShop_Btn_Idle)",
        "u0 HUDPeltoShopAI.onClickOnButton(s:PopUpValidate)",
        "u0 HUDPeltoShopAI.onClickOnButton(s:PopUpError)",
        "u0 HUDPeltoShopAI.onClickOnButton(s:PopUpValidationLandscape.ExitShop_Btn_Idle_PopUpExit)",
    };
    EXPECT_EQ(events.Seen(), expected);
}

}  // namespace hud_pelto_shop_build_test
