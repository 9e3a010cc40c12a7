// The pack's shop buttons: the main menu's shop button and the passive
// screen's upgrade button click with their own tags, and the main menu
// turns those clicks into the economy manager's requests.

#include <gtest/gtest.h>

#include <string>

#include "SamplePack.h"
#include "scripts/GameEnums.h"
#include "scripts/menu/MainMenuHost.h"

namespace {

std::string ShopHUDText(const std::string& name) {
    std::string error;
    const std::string text = sample_pack::MenuHUDText(name, &error);
    EXPECT_FALSE(text.empty()) << name << ": " << error;
    return text;
}

// The action's command sends the tag to the menu input router.
bool ClicksWithTag(const std::string& text, const std::string& action, const std::string& tag) {
    const std::string command = "action " + action +
                                "\ncommand <23><8,2>13<2,13>MenuManagerAI<2,15>onClickedButton<2," +
                                std::to_string(tag.size()) + ">" + tag + "<3,1>0";
    return text.find(command) != std::string::npos;
}

TEST(SampleShopButtons, MainMenuShopButtonOpensTheShop) {
    const std::string text = ShopHUDText("HUDMenuMainTablet");
    EXPECT_NE(text.find("component CommonTablet_Button_Text_Idle_Shop button"), std::string::npos);
    EXPECT_NE(text.find("onclicked click_shop"), std::string::npos);
    EXPECT_TRUE(ClicksWithTag(text, "click_shop", "HUDMenuMain.CommonTablet_Button_Text_Idle_Shop"));

    main_menu_test::MainMenuHost h;
    h.SetTablet(true);
    ASSERT_TRUE(h.AddScreen("HUDMenuMain", "HUDMenuMainTablet", text));
    h.flow.ClearTrace();
    h.flow.Send(kMainMenuAI, "onClickedButton",
                {main_menu_test::Arg::Number(kTouch),
                 main_menu_test::Arg::Text("HUDMenuMain.CommonTablet_Button_Text_Idle_Shop")});
    h.flow.Flush();
    EXPECT_EQ(h.flow.TraceTexts("send u0 FreemiumGameplayManagerAI."),
              (main_menu_test::Texts{"send u0 FreemiumGameplayManagerAI.onOpenPeltoShop(nil, s:MainMenuAI, "
                                     "s:onProductPurchased, s:HUDMenuMain.)"}));
}

TEST(SampleShopButtons, PassiveScreenUpgradeButtonClicksWithItsTag) {
    const std::string text = ShopHUDText("HUDMenuPassifTablet");
    EXPECT_NE(text.find("component MenuPassifTablet_Button_Upgrade_Idle button"), std::string::npos);
    EXPECT_NE(text.find("onclicked click_Upgrade"), std::string::npos);
    EXPECT_TRUE(ClicksWithTag(text, "click_Upgrade", "HUDMenuPassif.MenuPassifTablet_Button_Upgrade_Idle"));
}

// The shop's screens slide in and out with their call arguments (the x to
// reach, the time), and the close ends by sending the handler named by its
// last two arguments (the shop's onHideAll) to their model, once hidden.
TEST(SampleShopButtons, TheShopScreensCloseEndsWithTheHandlerItIsGiven) {
    for (const char* name : {"PeltoShopLandscape", "PeltoShopPortrait"}) {
        const std::string text = ShopHUDText(name);
        const std::string slide = "command <10><4,9>Container<8,1>7<1,2>50<1,1>1<8,1>8\n";
        EXPECT_NE(text.find("action Open\ncommand <4><4,9>Container<3,1>1\n" + slide), std::string::npos) << name;
        const std::string close = "action Close\n" + slide + "command <4><4,9>Container<3,1>0\n" +
                                  "command <23><8,2>13<8,1>9<8,2>10\n";
        const size_t at = text.find(close);
        ASSERT_NE(at, std::string::npos) << name;
        // Nothing follows the event in the action.
        const size_t next = text.find("\ncommand", at + close.size() - 1);
        const size_t nextAction = text.find("\naction", at + close.size() - 1);
        EXPECT_TRUE(next == std::string::npos || (nextAction != std::string::npos && nextAction < next)) << name;
    }
}

}  // namespace
