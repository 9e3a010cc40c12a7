// The pack's tablet arcane screen holds every tag the arcane choice looks
// up: the arcane row, the next button and its label, the chosen places'
// icons and the item links.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "SamplePack.h"
#include "scripts/menu/MainMenuHost.h"

using namespace main_menu_test;

TEST(SampleArcaneChoiceTags, TheTabletArcaneScreenHoldsEveryTagOfTheChoice) {
    MainMenuHost host;
    host.SetTablet(true);
    std::string error;
    const std::string text = sample_pack::MenuHUDText("HUDMenuArcanesTablet", &error);
    ASSERT_FALSE(text.empty()) << error;
    ASSERT_TRUE(host.AddScreen("HUDMenuArcanes", "HUDMenuArcanesTablet", text));
    host.SetSlots({"Fire", "Water", "", "", "", ""});
    host.SetLocks({{"Fire", "Available"}, {"Water", "Available"}, {"Earth", "Available"}, {"Air", "Available"}});
    host.flow.TraceSlots({Slot::hud_getComponent});
    host.flow.ClearTrace();
    host.Run([](MainMenuAI& m) {
        m.showArcaneSelected();
        m.launchArcaneMenuWithMission(S("HUDMenuSurvivalRecap"));
        m.selectArcane(S("HUDMenuArcanes.CommonTablet_Button_Earth_Idle"));
    });
    const std::string lookUp = "call hud.getComponent(u0, s:HUDMenuArcanes.";
    std::set<std::string> tags;
    for (const std::string& line : host.flow.TraceTexts(lookUp)) {
        tags.insert("HUDMenuArcanes." + line.substr(lookUp.size(), line.size() - lookUp.size() - 1));
    }
    EXPECT_GT(tags.size(), 15u);
    // An empty place looks up "CommonTablet_Button__Validated", which no
    // screen has.
    tags.erase("HUDMenuArcanes.CommonTablet_Button__Validated");
    for (const std::string& tag : tags) {
        EXPECT_NE(host.Visible(tag), "-") << tag;
    }
}
