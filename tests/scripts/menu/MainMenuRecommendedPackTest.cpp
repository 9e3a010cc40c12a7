// The recommended pack's box on the tablet main screen, the faith labels
// and the free-faith buttons: the fitting, the names, the prices, the sale
// and promotion icons, and shop tables that are missing or unusable.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "MainMenuHost.h"
#include "MainScreenHost.h"

using namespace main_menu_test;

namespace {

constexpr const char* kDailyObjectBox = "HUDMenuMain.MenuMainTablet_ContainerPct_DailyObject";
// The complete warning for unusable pack data; it does not name the pack. The warning for missing
// item data starts the same way but ends with the item's name.
constexpr const char* kPackWarning =
    "[PeltoShop] -> MainMenuAI : Fct initRecommandedPack, Error when try to get data of pack";

// Each test starts on the tablet with a base box of 30 by 20 and one pack on sale, the one that is
// used when no pack is recommended. A test that needs another pack has to recommend it and sell it
// first.
class RecommendedPack : public ::testing::Test {
protected:
    RecommendedPack() : screen(h) {
        h.SetTablet(true);
        h.flow.SetVar(kMainMenuAI, "nBaseSizeXOfRecommandedItem", Arg::Number(30));
        h.flow.SetVar(kMainMenuAI, "nBaseSizeYOfRecommandedItem", Arg::Number(20));
        screen.Sell("Pack_Consumable_BonusScore1", "BonusScore", 150);
    }
    // Rebuilds the box and returns only the log lines of that build, so a test can change the shop
    // tables and call it again without seeing older messages.
    Texts Build() {
        const size_t mark = h.Mark();
        h.flow.ClearTrace();
        h.Run([](MainMenuAI& m) { m.initRecommandedPack(OVXX::kNil); });
        return h.LogSince(mark);
    }

    // The host must stay declared before the other two members, which are built from it; members
    // are constructed in the order of declaration.
    MainMenuHost h;
    MainScreen screen;
    MenuImageNames images{h};
};

}  // namespace

// No pack is recommended, so the name is empty. The build logs this, asks the shop for the default
// pack instead and stores that name in sRecommandedPack, so the box is still shown.
TEST_F(RecommendedPack, AnEmptyNameBuildsTheDefaultPack) {
    const Texts log = Build();
    EXPECT_EQ(log, (Texts{"[HUD] Init Recommanded Pack", "[PeltoShop] Error with the name of Recommanded Pack"}));
    EXPECT_EQ(screen.asked["onGetPackData"], "Pack_Consumable_BonusScore1");
    EXPECT_EQ(h.Var("sRecommandedPack"), "s:Pack_Consumable_BonusScore1");
    EXPECT_EQ(h.Visible(kDailyObjectBox), "1");
    EXPECT_EQ(images.Of(kDailyObjectBox), "PackAtlas");
}

TEST_F(RecommendedPack, ThePictureFitsTheBaseBox) {
    Build();
    const auto size = screen.SizeOf(kDailyObjectBox);
    // Here the height is the limit: it fills the 20 of the base box and the width follows at 25,
    // below the allowed 30.
    EXPECT_NEAR(size.first, 25.0f, 1e-3f);
    EXPECT_NEAR(size.second, 20.0f, 1e-3f);
    // A wide picture fills the width instead: W 1.3333, H 0.2133, kx 22.5.
    screen.packData["Pack_Consumable_BonusScore1"] = MainScreen::Pack(1.0f, 0.1f);
    Build();
    const auto wide = screen.SizeOf(kDailyObjectBox);
    // The scale is 30 / 1.3333 = 22.5, which gives a height of 0.2133 * 22.5 = 4.8, well inside
    // the 20 allowed. Scaling to the height instead would make the picture far wider than the box.
    EXPECT_NEAR(wide.first, 30.0f, 1e-3f);
    EXPECT_NEAR(wide.second, 4.8f, 1e-3f);
}

TEST_F(RecommendedPack, NamesUseTheFirstAndSecondTranslations) {
    struct Case {
        float n;
        bool translated;
        const char* item;
        const char* pack;
    };
    // The split names are used only for a count of 1 whose "_first" and "_second" texts exist. A
    // count of 2, or a missing translation, falls back to the item's and the pack's own labels.
    const Case cases[] = {
        {2, true, "T:lbl_BonusScore", "T:lbl_pack"},
        {1, false, "T:lbl_BonusScore", "T:lbl_pack"},
        {1, true, "F:lbl_BonusScore_first", "F:lbl_BonusScore_second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + (c.translated ? " translated" : ""));
        screen.itemData["BonusScore"] = MainScreen::Item("lbl_BonusScore", c.n);
        const bool translated = c.translated;
        h.flow.OverridePackage("peltoTools", "getLocalizedText", [&, translated](i32 count, const Value* a, Value* r) {
            const std::string key = count > 0 ? Text(a[0]) : "";
            // Stands in for the translation table. A missing split text comes back as its own key,
            // which is how the build can tell that there is no translation. The prefixes "F:" and
            // "T:" show in the labels which path was taken.
            const bool split = key.find("_first") != std::string::npos || key.find("_second") != std::string::npos;
            r[0] = h.flow.Host().S(split ? (translated ? "F:" + key : key) : "T:" + key);
            return 1;
        });
        Build();
        EXPECT_EQ(h.LabelText("HUDMenuMain.MenuMainTablet_Label_ItemName"), c.item);
        EXPECT_EQ(h.LabelText("HUDMenuMain.MenuMainTablet_Label_PackName"), c.pack);
    }
}

TEST_F(RecommendedPack, PricesInFaithOrRealMoney) {
    const Texts tags = {"HUDMenuMain.MenuMainTablet_Label_Price", "HUDMenuMain.MenuMainTablet_Label_NoMoney",
                        "HUDMenuMain.CommonTablet_Container_Faith_Price"};
    screen.Recommend("Pack_Faith");
    screen.Sell("Pack_Faith", "Faith", 150);
    Build();
    // Looks gives one digit per tag, in the order of the list. "101" means that the faith price
    // and the faith icon are shown and the real-money label is hidden.
    EXPECT_EQ(h.Looks(tags), "101");
    EXPECT_EQ(h.LabelText(tags[0]), "150");

    // A price of -1 means there is no faith price, so the shop's price text goes to the other
    // label and the faith icon disappears.
    screen.prices["Pack_Faith"] = {-1, "1,99 EUR"};
    Build();
    EXPECT_EQ(h.Looks(tags), "010");
    EXPECT_EQ(h.LabelText(tags[1]), "1,99 EUR");

    // "NotFound" in place of a price text counts as no price at all, and it must not reach the
    // player as a label.
    screen.prices["Pack_Faith"] = {-1, "NotFound"};
    Build();
    EXPECT_EQ(h.Looks(tags), "000");
}

TEST_F(RecommendedPack, SaleAndPromotionIcons) {
    const Texts icons = {"HUDMenuMain.MenuMainTablet_ContainerPct_SaleIcon_DailyObject",
                         "HUDMenuMain.MenuMainTablet_ContainerPct_PromoIcon_DailyObject",
                         "HUDMenuMain.MenuMainTablet_ContainerPct_OldPriceLine_DailyObject",
                         "HUDMenuMain.MenuMainTablet_Label_SalePrice",
                         "HUDMenuMain.CommonTablet_Container_Faith_SalePrice"};
    screen.Recommend("Pack_Faith");
    screen.Sell("Pack_Faith", "Faith", 95);
    // The pack's entry of 100 is the price before the sale. Five percent off gives the 95 it is
    // sold for, so the old price label shows 100 and the sale price label 95. The 5 also selects
    // the icon: it is padded to two digits to make "Sales05".
    screen.hashtables["InAppManagerAI.htPackSoldedOrPromoted"] = {{"Pack_Faith", Arg::Number(100)}};
    screen.hashtables["InAppManagerAI.htPackOnSale"] = {{"Pack_Faith", Arg::Number(5)}};
    screen.iconData["Sales05"] = MainScreen::Icon("SaleAtlas");
    screen.iconData["Strikethrough"] = MainScreen::Icon("LineAtlas");
    Build();
    EXPECT_EQ(h.Looks(icons), "10111");
    EXPECT_EQ(images.Of(icons[0]), "SaleAtlas");
    EXPECT_EQ(images.Of(icons[2]), "LineAtlas");
    EXPECT_EQ(h.LabelText("HUDMenuMain.MenuMainTablet_Label_Price"), "100");
    EXPECT_EQ(h.LabelText(icons[3]), "95");

    // No icon data for the sale: logged, the icon is left as it was.
    screen.iconData.erase("Sales05");
    // The previous build left this icon visible. Hiding it first means that a "0" afterwards
    // proves the build did not show it again without a picture.
    h.SetVisible(icons[0], false);
    const Texts log = Build();
    EXPECT_NE(std::find(log.begin(), log.end(), "[HUD] Icon data is empty. Can't show percentage Icon on MainMenu."),
              log.end());
    EXPECT_EQ(h.Visible(icons[0]), "0");

    // Promoted, not on sale: the promotion icon.
    screen.hashtables["InAppManagerAI.htPackOnSale"] = {};
    screen.texts["HUDPeltoShopAI.sPromoIcon"] = "Promo";
    screen.iconData["Promo"] = MainScreen::Icon("PromoAtlas");
    Build();
    // Only the first two digits swap compared with the sale: the promotion icon replaces the sale
    // icon, while the line through the old price and the sale price stay.
    EXPECT_EQ(h.Looks(icons), "01111");
    EXPECT_EQ(images.Of(icons[1]), "PromoAtlas");

    // Neither: every icon hidden.
    screen.hashtables.erase("InAppManagerAI.htPackSoldedOrPromoted");
    Build();
    EXPECT_EQ(h.Looks(icons), "00000");
}

TEST_F(RecommendedPack, UnusablePackDataHidesTheBox) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Holds seven fields, with usable values in those it has, so it is the length of the record
    // that makes the build refuse it.
    const MainScreen::Record shortRecord = {Arg::Text("PackAtlas"), Arg::Number(0), Arg::Number(0),
                                            Arg::Number(1),         Arg::Number(1), Arg::Text("lbl_pack"),
                                            Arg::Number(0.5f)};
    const MainScreen::Record cases[] = {
        {},
        shortRecord,
        MainScreen::Pack(0, 0.25f),
        MainScreen::Pack(0.5f, 0),
        MainScreen::Pack(inf, 0.25f),
        MainScreen::Pack(0.5f, nan),
    };
    for (const MainScreen::Record& record : cases) {
        SCOPED_TRACE(record.size());
        screen.packData["Pack_Consumable_BonusScore1"] = record;
        // Shown again before every build, because the row before has hidden it and the check below
        // would otherwise pass without the build doing anything.
        h.SetVisible(kDailyObjectBox, true);
        const Texts log = Build();
        EXPECT_EQ(log.back(), kPackWarning);
        EXPECT_EQ(h.Visible(kDailyObjectBox), "0");
        // The name is cleared along with the box, so no pack stays selected that the player cannot
        // see.
        EXPECT_EQ(h.Var("sRecommandedPack"), "s:");
        // A zero, infinite or NaN dimension has to be caught before the scale is worked out, or
        // the division would carry it into the size of the box.
        const auto size = screen.SizeOf(kDailyObjectBox);
        EXPECT_TRUE(std::isfinite(size.first) && std::isfinite(size.second));
    }
    // No pack data at all, then no item data.
    screen.packData.clear();
    EXPECT_EQ(Build().back(), kPackWarning);
    // Puts the pack data back, so the next build gets past the pack and fails at the item, with
    // the other warning.
    screen.Sell("Pack_Consumable_BonusScore1", "BonusScore", 150);
    screen.itemData.clear();
    EXPECT_EQ(Build().back(),
              "[PeltoShop] -> MainMenuAI : Fct initRecommandedPack, Error when try to get data of "
              "itemBonusScore");
    EXPECT_EQ(h.Visible(kDailyObjectBox), "0");
}

// The amount is written once for each registered menu prefix. With none registered the first
// refresh changes no label; afterwards the event reaches the main screen's label although another
// prefix comes first in the list.
TEST_F(RecommendedPack, FaithGoesOnEveryRegisteredPrefix) {
    screen.faith = 1234;
    h.Run([](MainMenuAI& m) { m.refreshPlayerFaith(); });
    EXPECT_EQ(h.LabelText("HUDMenuMain.CommonTablet_Label_PlayerMoney"), "");
    screen.SetPrefixes({"HUDMenuShop", "HUDMenuMain"});
    h.flow.Send(kMainMenuAI, "onRefreshPlayerFaith");
    h.flow.Flush();
    EXPECT_EQ(h.LabelText("HUDMenuMain.CommonTablet_Label_PlayerMoney"), "1234");
}

// Without an OfferWallAI the button is tied to the GiftManagerAI and its advertiser menu, with two
// advertisers available. Once an OfferWallAI is attached it is used instead.
TEST_F(RecommendedPack, FreeFaithGoesToTheOfferWallWhenThereIsOne) {
    screen.SetVersionFlag("bShowFreeKorvasButton", true);
    screen.SetPrefixes({"HUDMenuMain"});
    h.flow.OverridePackage("peltoBusiness", "getNbAvailableAdvertiser", [](i32, const Value*, Value* r) {
        r[0] = N(2);
        return 1;
    });
    h.flow.ClearTrace();
    h.Run([](MainMenuAI& m) { m.initFreeFaithButtons(); });
    EXPECT_EQ(h.flow.TraceTexts("send u0 HUDPeltoShopAI"),
              Texts{"send u0 HUDPeltoShopAI.onDefineOfferWall(b:1, s:GiftManagerAI, s:onLaunchAdvertiserMenu)"});
    EXPECT_EQ(h.Visible("HUDMenuMain.CommonTablet_Button_GetFreeKorvas_Idle"), "1");

    ASSERT_NE(h.flow.Attach("OfferWallAI"), nullptr);
    // The flag decides whether the button is shown. The event is still sent when it is off, now
    // with b:0, so the shop learns of the change.
    screen.SetVersionFlag("bShowFreeKorvasButton", false);
    h.flow.ClearTrace();
    h.Run([](MainMenuAI& m) { m.initFreeFaithButtons(); });
    EXPECT_EQ(h.flow.TraceTexts("send u0 HUDPeltoShopAI"),
              Texts{"send u0 HUDPeltoShopAI.onDefineOfferWall(b:0, s:OfferWallAI, s:onShowOfferWall)"});
    EXPECT_EQ(h.Visible("HUDMenuMain.CommonTablet_Button_GetFreeKorvas_Idle"), "0");
}
