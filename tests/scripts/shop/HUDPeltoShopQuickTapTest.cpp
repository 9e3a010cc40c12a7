// Quick taps on the shop's purchases, through its button handler on the
// host's game clock: the popup's Validate is held for half a second after
// the popup opens, the taps that open a popup for half a second after it
// closes; Back, Exit and the popup's other buttons never are.

#include <gtest/gtest.h>

#include <string>

#include "HUDPeltoShopPopupsHost.h"

namespace hud_pelto_shop_quick_tap_test {

using shop_popups_test::PopupsHost;
using Arg = FlowModelHost::Arg;

constexpr const char* kShieldRow = "ShieldListPack_Btn_Pack_Shield1";
constexpr const char* kValidate = "PopUpValidate";
constexpr const char* kShowMask = "call hud.callAction(u0, s:PopUpMask.SetVisible, b:1)";
constexpr const char* kPopupExit = "PopUpValidationLandscape.ExitShop_Btn_Idle_PopUpExit";

void Tap(PopupsHost& host, const std::string& tag) {
    host.flow.Send(shop_popups_test::kPopupsShop, "onClickOnButton", {Arg::Text(tag)});
    host.flow.Flush();
}

size_t Purchases(PopupsHost& host) {
    return host.Lines("InAppManagerAI.onBuyPack(").size();
}

// What a tap may change: the popup, its pack, the page, the purchases.
std::string Shop(PopupsHost& host) {
    return host.Var("sWantedPack") + " " + host.Var("bIsPopupVisible") + " " + host.Var("sCurrentHUD") + " " +
           std::to_string(Purchases(host));
}

TEST(HUDPeltoShopQuickTap, TapsOnBuyAndThePackBuyOnce) {
    PopupsHost host;
    // Buy in the frame the popup opens, at any moment of the clock.
    for (int frame = 0; frame < 120; ++frame) {
        Tap(host, kShieldRow);
        Tap(host, kValidate);
        host.flow.Tick();
    }
    EXPECT_EQ(Purchases(host), 0u);
    ASSERT_EQ(host.Var("bIsPopupVisible"), "b:1");
    // Buy 0.15 s after the popup opened: nothing at all, not even a line.
    host.flow.RunFor(0.15f);
    host.flow.Host().GetLog().Clear();
    Tap(host, kValidate);
    EXPECT_EQ(Purchases(host), 0u);
    EXPECT_EQ(host.Var("sWantedPack"), "s:Pack_Shield1");
    EXPECT_EQ(host.Var("bIsPopupVisible"), "b:1");
    EXPECT_TRUE(host.flow.Host().GetLog().Lines().empty());
    // Past the half second: bought, the popup closed.
    host.flow.RunFor(0.5f);
    Tap(host, kValidate);
    EXPECT_EQ(host.Lines("send u0 InAppManagerAI.onBuyPack(s:Pack_Shield1)").size(), 1u);
    EXPECT_EQ(host.Var("bIsPopupVisible"), "b:0");
    // The pack's row under the finger 0.15 s later opens no popup; one
    // purchase in all.
    host.flow.RunFor(0.15f);
    const size_t shown = host.Lines(kShowMask).size();
    Tap(host, kShieldRow);
    EXPECT_EQ(host.Var("bIsPopupVisible"), "b:0");
    EXPECT_EQ(host.Var("sWantedPack"), "s:");
    EXPECT_EQ(host.Lines(kShowMask).size(), shown);
    EXPECT_EQ(Purchases(host), 1u);
    // Half a second after the purchase the row opens its popup again.
    host.flow.RunFor(0.5f);
    Tap(host, kShieldRow);
    EXPECT_EQ(host.Var("bIsPopupVisible"), "b:1");
    EXPECT_EQ(host.Lines(kShowMask).size(), shown + 1);
}

// After a popup closes: the taps that open one are held (an offer or pack
// row, a money pack's row, a daily object, an item with a single pack);
// a category button leading to a page, Back and Exit are not. Each held
// tap works once the half second is over.
TEST(HUDPeltoShopQuickTap, TapsThatOpenAPopupHeldAfterItCloses) {
    const struct {
        const char* tag;
        bool held;
    } rows[] = {
        {kShieldRow, true},
        {"KorvasListPack_Btn_Korvas1000", true},
        {"HomeDailyObjectsBar.IconBackground_BtnPct_Idle_DailyObject_00", true},
        {"PowersItemList_Btn_FireRegen", true},
        {"PassivesCategoryList_Btn_Powers", false},
        {"NavigationBar.Back_Btn_Idle", false},
        {"NavigationBar.ExitShop_Btn_Idle", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tag);
        PopupsHost host;
        host.Run([&](HUDPeltoShopAI& shop) {
            const OVXX::AIVariable daily = shop.GetVariable(OVXX::S("tDailyObjects"));
            OVXX::table.empty(daily);
            OVXX::table.add(daily, OVXX::S("Pack_Shield1"));
        });
        host.flow.SetVar(shop_popups_test::kPopupsShop, "sCurrentHUD", Arg::Text("PassivesCategoryListContainer"));
        Tap(host, kShieldRow);
        // The popup's exit takes a tap at once.
        Tap(host, kPopupExit);
        ASSERT_EQ(host.Var("bIsPopupVisible"), "b:0");
        ASSERT_EQ(host.Lines("FreemiumGameplayManagerAI.onUserCancelPurchase").size(), 1u);
        host.flow.RunFor(0.15f);
        const std::string before = Shop(host);
        Tap(host, row.tag);
        EXPECT_EQ(Shop(host) == before, row.held) << Shop(host);
        if (row.held) {
            host.flow.RunFor(0.4f);
            Tap(host, row.tag);
            EXPECT_NE(Shop(host), before);
        }
    }
}

}  // namespace hud_pelto_shop_quick_tap_test
