// The shop model's data as its callers read it, the real model attached:
// the game flow's shop reset (onStart, the economy rebuilt and its
// listeners registered again), the main menu's recommended pack and offer
// wall, the in-game HUD's item icons, and the shop package's pack and item
// lookups.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShopDataHost.h"
#include "flow/MainAI.h"
#include "scripts/ingame/InGameHUDHost.h"
#include "scripts/menu/MainMenuHost.h"

namespace shop_data_callers_test {
namespace {

using OVXX::AIVariable;
using shop_data_test::Arg;
using shop_data_test::kShop;
using shop_data_test::Texts;

// The economy's product listeners, read through the shop's user.
Texts ProductListeners(FlowModelHost& flow) {
    // The list is flat: an AI name is followed by its handler name, so one listener gives two
    // texts. HUDPeltoShopAI is built here only for its linked user, which is why the whole read
    // runs in the shop's own context.
    Texts items;
    flow.RunAs(kShop, [&] {
        HUDPeltoShopAI shop;
        const AIVariable list = OVXX::user.getAIVariable(shop.GetLinkedUser(), OVXX::S(shop_fixtures::kModel),
                                                         OVXX::S("tProductBoughtListeners"));
        for (float i = 0.0f; i < OVXX::table.getSize(list).ToNumber(); i += 1.0f) {
            items.push_back(shop_fixtures::Describe(OVXX::table.getAt(list, OVXX::N(i))));
        }
    });
    return items;
}

}  // namespace

TEST(HUDPeltoShopDataCallers, TheShopResetReloadsTheDataAndKeepsOneListener) {
    FlowModelHost flow;
    shop_fixtures::InstallShopConfiguration(flow);
    shop_fixtures::InstallMarketDocuments(flow);
    flow.Attach(shop_fixtures::kModel);
    flow.Attach(kShop);
    flow.Attach("MainAI");
    flow.Tick();
    // MainAI's start reads the session settings afresh.
    shop_fixtures::SetEcoModelType(flow, shop_fixtures::kEcoModelType);
    bool refresh = false;
    // The lambda holds refresh by reference, so setting the variable further down changes the
    // answer without a second override.
    flow.OverridePackage("PeltoShop", "shouldRefresh", [&refresh](i32, const AIVariable*, AIVariable* r) {
        r[0] = OVXX::B(refresh);
        return 1;
    });
    // The handler is called directly in MainAI's context with no arguments; the tick afterwards
    // lets queued messages run before anything is read.
    const auto reset = [&flow] {
        flow.RunAs("MainAI", [] {
            MainAI main;
            main.onResetPeltoShop(0, nullptr);
        });
        flow.Tick();
    };
    // One registered pair, in the order ProductListeners reads it. A second registration of the
    // shop would make four texts.
    const Texts one = {"s:HUDPeltoShopAI", "s:onProductPurchased"};

    // The menus' first reset: no rebuild, the shop loads and registers.
    reset();
    EXPECT_EQ(flow.Var(kShop, "bIsDataLoaded"), "b:1");
    // The keys come in the hashtable's own order, which differs from the item order: in tItemData
    // Shield stands first, then FireRegen, then Korvas.
    EXPECT_EQ(flow.Keys(kShop, "htItemsId"), (Texts{"Korvas", "Shield", "FireRegen"}));
    EXPECT_EQ(ProductListeners(flow), one);

    // A later reset rebuilds the economy, which hears the saved pairs again
    // before the shop reloads: the shop adds none.
    refresh = true;
    // The version is set between the two resets to show that onStart leaves it alone. The flush
    // delivers it before the trace is cleared, so the trace holds only what the reset does.
    flow.Send(kShop, "onSetGameVersion", {Arg::Text("9.9.9")});
    flow.Flush();
    flow.ClearTrace();
    reset();
    // Exactly one onStart reaches the shop. The load it causes finds the shop's pair already in
    // the rebuilt economy, so no registration is sent.
    EXPECT_EQ(flow.TraceTexts("now u0 HUDPeltoShopAI"), (Texts{"now u0 HUDPeltoShopAI.onStart()"}));
    EXPECT_TRUE(flow.TraceTexts("send u0 InAppManagerAI.onRegisterProductBoughtListener").empty());
    EXPECT_EQ(ProductListeners(flow), one);
    EXPECT_EQ(flow.Var(kShop, "sGameVersion"), "s:9.9.9");
    EXPECT_EQ(flow.Keys(kShop, "htItemsId").size(), 3u);
}

TEST(HUDPeltoShopDataCallers, TheMainMenuShowsTheRecommendedPackAndOfferWallFromTheShop) {
    using main_menu_test::MainMenuHost;
    MainMenuHost h;
    main_menu_test::MenuImageNames images{h};
    h.SetTablet(true);
    ASSERT_TRUE(h.AddScreen("HUDMenuMain", "MainScreenTablet", main_menu_test::ConsoleTemplate("MainScreenTablet")));
    h.flow.SetVar(kMainMenuAI, "nBaseSizeXOfRecommandedItem", Arg::Number(30));
    h.flow.SetVar(kMainMenuAI, "nBaseSizeYOfRecommandedItem", Arg::Number(20));
    shop_data_test::LoadShop(h.flow);
    h.flow.AnswerVariable("FreemiumGameplayManagerAI", "sRecommandedPack", Arg::Text("Pack_Consumable_Shield1"));
    // Cleared after the shop's load, so that the count at the end of this block covers only
    // initRecommandedPack.
    h.flow.Host().GetLog().Clear();
    h.Run([](MainMenuAI& m) { m.initRecommandedPack(OVXX::kNil); });

    constexpr const char* kBox = "HUDMenuMain.MenuMainTablet_ContainerPct_DailyObject";
    EXPECT_EQ(h.Visible(kBox), "1");
    // The box takes the shop's icon texture. The two labels have different sources: lbl_shield
    // belongs to Shield, the item that holds the pack, while the other text is the pack's own
    // name.
    EXPECT_EQ(images.Of(kBox), "HUDPeltoShopIconGUI");
    EXPECT_EQ(h.LabelText("HUDMenuMain.MenuMainTablet_Label_ItemName"), "T:lbl_shield");
    EXPECT_EQ(h.LabelText("HUDMenuMain.MenuMainTablet_Label_PackName"), "T:Pack_Consumable_Shield1_name");
    EXPECT_EQ(h.flow.Host().GetLog().Count("[PeltoShop] -> MainMenuAI : Fct initRecommandedPack"), 0);

    // The free-faith button's offer wall, through the advertiser menu.
    h.flow.RunAs(kMainMenuAI, [] {
        peltoSave::setSessionBool(peltoSave::getSessionDictionary(OVXX::S("Version")),
                                  OVXX::S("bShowFreeKorvasButton"), OVXX::B(true));
    });
    h.flow.OverridePackage("peltoBusiness", "getNbAvailableAdvertiser", [](i32, const AIVariable*, AIVariable* r) {
        r[0] = OVXX::N(2);
        return 1;
    });
    // The shop's variables are read only after the flush has delivered the messages. They end as
    // an onDefineOfferWall with true, GiftManagerAI and onLaunchAdvertiserMenu leaves them.
    h.Run([](MainMenuAI& m) { m.initFreeFaithButtons(); });
    h.flow.Flush();
    EXPECT_EQ(h.flow.Var(kShop, "bShowOfferWall"), "b:1");
    EXPECT_EQ(h.flow.Var(kShop, "sOfferWallCallbackAI"), "s:GiftManagerAI");
    EXPECT_EQ(h.flow.Var(kShop, "sOfferWallCallbackHandler"), "s:onLaunchAdvertiserMenu");
}

TEST(HUDPeltoShopDataCallers, TheInGameHUDShowsTheItemIconOfTheShop) {
    ingame_test::BoundHUDHost h;
    // This host answers the session dictionaries itself: the catalogue goes
    // under the name an unset economic model type gives.
    shop_fixtures::Catalogue catalogue;
    catalogue.hudConfig = shop_fixtures::ShopConfiguration();
    shop_fixtures::InstallCatalogue(h.flow, catalogue, "");
    h.flow.AddXMLResource(shop_fixtures::kShopIconsName, shop_fixtures::kShopIcons);
    h.flow.Attach(kShop);
    h.flow.Send(kShop, "onStart");
    h.flow.Flush();
    const std::string passive = "PassifConso.InGamePassifConso_ContainerPct_Passive";
    // Hidden first, so the visibility checked below has to come from onSelectPassiveOrConsumable.
    h.SetVisible(passive, false);
    h.Send("onSelectPassiveOrConsumable", {Arg::Text("Shield"), Arg::Boolean(true)});
    EXPECT_TRUE(h.Visible(passive));
    ScriptTestHost::Scope scope(h.flow.Host());
    const AIVariable c = h.Component(passive);
    // These are the last four fields of Icon_Shield's stored placement, 64;32;0.25;0.5;0;0.5; with
    // the offset (0, 0.5) after the scale (0.25, 0.5).
    EXPECT_EQ(h.flow.Host().Call(ScriptAPI::Slot::hud_getComponentBackgroundImageUVOffset, {c}).Numbers(),
              (std::vector<float>{0.0f, 0.5f}));
    EXPECT_EQ(h.flow.Host().Call(ScriptAPI::Slot::hud_getComponentBackgroundImageUVScale, {c}).Numbers(),
              (std::vector<float>{0.25f, 0.5f}));
}

TEST(HUDPeltoShopDataCallers, TheShopPackageAsksTheShop) {
    FlowModelHost flow;
    shop_data_test::LoadShop(flow);
    flow.Host().GetLog().Clear();
    Texts packs;
    Texts items;
    flow.RunAs("FakePlatformAI", [&] {
        // The lookups run as another AI, so the answers have to come across from the shop. Each
        // item gets a fresh table that the package fills; the one for Nope stays empty, which
        // leaves just Shield's two packs in the collected texts.
        for (const char* item : {"Shield", "Nope"}) {
            const AIVariable list = OVXX::table.create();
            PeltoShop::getAllPackOfItem(OVXX::S(item), list);
            for (float i = 0.0f; i < OVXX::table.getSize(list).ToNumber(); i += 1.0f) {
                packs.push_back(shop_fixtures::Describe(OVXX::table.getAt(list, OVXX::N(i))));
            }
        }
        for (const char* pack : {"Pack_Consumable_Shield3", "Pack_Passive_FireRegen_Level1", "Nope"}) {
            items.push_back(shop_fixtures::Describe(PeltoShop::getItemNameOfPack(OVXX::S(pack))));
        }
    });
    EXPECT_EQ(packs, (Texts{"s:Pack_Consumable_Shield1", "s:Pack_Consumable_Shield3"}));
    // An unknown pack answers an empty string, neither nil nor a missing value, so a caller has to
    // compare with the empty text. Each failed lookup also logs one line.
    EXPECT_EQ(items, (Texts{"s:Shield", "s:FireRegen", "s:"}));
    EXPECT_EQ(flow.Host().GetLog().Count("[HUD PeltoSHop] onGetAllPackOfItem, no Item with name Nope"), 1);
    EXPECT_EQ(flow.Host().GetLog().Count("[HUD PeltoShop]->onGetItemNameOfPack no pack with name Nope"), 1);
}

}  // namespace shop_data_callers_test
