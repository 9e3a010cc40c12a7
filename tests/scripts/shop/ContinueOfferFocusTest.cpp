// The menu focus around the continue offer, with the real HUD manager,
// popup manager and economy manager: each offer takes the focus from the
// button that held it and gives it back when it closes, also when the
// player went to the shop for a scroll in between, so that the next offer
// finds no popup button focused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../hud/HUDManagerAIHost.h"
#include "scripts/ModelNames.h"
#include "support/ShopFixtures.h"

namespace continue_focus_test {

using hud_test::Arg;
using hud_test::HUDHost;
using ScriptAPI::Slot;

constexpr const char* kEconomy = "FreemiumGameplayManagerAI";
constexpr const char* kMenuButton = "HUDMenuMain.Common_Button_Idle_Play";
constexpr const char* kUse = "HUDPopupMenu.CommonTablet_Button_Text_Idle_use";
constexpr const char* kBuy = "HUDPopupMenu.CommonTablet_Button_Text_Idle_EndlessDefeatshop";

// The offer's popup: its container and its buttons' group.
std::string OfferTemplate() {
    std::string text =
        "component Container container\n"
        "component EndlessDefeat container\nparent Container\n"
        "component ButtonsEndlessDefeat container\nparent EndlessDefeat\n";
    for (const char* button : {"use", "EndlessDefeatshop", "EndlessDefeat"}) {
        text +=
            std::string("component CommonTablet_Button_Text_Idle_") + button + " button\nparent ButtonsEndlessDefeat\n";
    }
    return text;
}

class ContinueOfferFocus : public ::testing::Test, public HUDHost {
protected:
    void SetUp() override {
        ASSERT_TRUE(flow.AddHUDTemplate("HUDPopupMenu", OfferTemplate()));
        ASSERT_TRUE(flow.AddHUDTemplate("HUDPopupBackground", "component Container container\n"));
        SetTablet(true);
        Start();
        flow.Attach(kGenericPopupAI);
        flow.Attach(kEconomy);
        flow.Tick();
        for (const char* name : {"HUDPopupMenu", "HUDPopupBackground"}) {
            ScriptTestHost::Scope scope(flow.Host());
            flow.Host().Call(Slot::hud_newTemplateInstance, {UserHandle(), OVXX::S(name), OVXX::S(name)}, true);
        }
        flow.Send(kHUDManagerAI, "onAddAlreadyCreatedHUDInstance",
                  {Arg::Text("HUDPopupMenu"), Arg::Text(kGenericPopupAI)});
        flow.Send(kGenericPopupAI, "onStart");
        flow.Flush();
        flow.SetVar(kHUDManagerAI, "sButtonTag", Arg::Text(kMenuButton));
    }
    // The defeat's offer with that many scrolls in stock.
    void Offer(float stock) {
        shop_fixtures::SetStoredNumber(flow, "InApp", "Consumable_Continue", stock);
        flow.Send(kEconomy, "onWantToUseItem",
                  {Arg::Text("Consumable_Continue"), Arg::Text("MainAI"), Arg::Text("onContinueCallback")});
        flow.Flush();
    }
    void Click(const char* button) {
        flow.Send(kEconomy, "onClickedButton", {Arg::Nil(), Arg::Text(button)});
        flow.Flush();
    }
    std::string Focus() { return flow.Var(kHUDManagerAI, "sButtonTag"); }
};

TEST_F(ContinueOfferFocus, AScrollBoughtInTheShopAndUsedGivesTheFocusBackForTheNextOffer) {
    const std::string back =
        std::string("[POPUP] : Input popup ( EndlessDefeat ) destruction, going back to \"") + kMenuButton + "\"";
    // No scroll: the offer sends to the shop, which takes the focus.
    Offer(0);
    EXPECT_EQ(Focus(), std::string("s:") + kBuy);
    Click(kBuy);
    EXPECT_EQ(Logged(back), 1);
    flow.Send(kHUDManagerAI, "onStartHUD", {Arg::Text("NavigationBar.")});
    flow.Flush();

    // One bought: the shop's close brings the offer back, whose use
    // closes it onto the button the first offer took the focus from.
    shop_fixtures::SetStoredNumber(flow, "InApp", "Consumable_Continue", 1);
    flow.Send(kEconomy, "onClosePeltoShop", {Arg::Text("Done")});
    flow.Flush();
    ASSERT_EQ(Focus(), std::string("s:") + kUse);
    Click(kUse);
    EXPECT_EQ(Logged(back), 2);
    EXPECT_EQ(Focus(), std::string("s:") + kMenuButton);

    // The next defeat's offer takes the focus as the first did.
    Offer(0);
    EXPECT_EQ(Logged("It probably means a popup superposition!"), 0);
    EXPECT_EQ(Focus(), std::string("s:") + kBuy);
    EXPECT_EQ(flow.Var(kGenericPopupAI, "sOldButton"), std::string("s:") + kMenuButton);
}

}  // namespace continue_focus_test
