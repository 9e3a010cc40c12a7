// The pack's tablet passive and consumable screens hold every component
// the item screens look up and every action the carousel starts: the
// passive screen opened, drawn for an owned item and turned both ways, the
// consumable screen turned.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "SamplePack.h"
#include "scripts/menu/ItemMenusHost.h"

using namespace item_menus_test;

namespace {

std::set<std::string> ActionsOf(const std::string& instance, const std::string& text) {
    std::set<std::string> actions;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word;
        std::string tag;
        if (words >> word >> tag && word == "action") {
            actions.insert(instance + "." + tag);
        }
    }
    return actions;
}

// The tags after the prefix in the trace lines that start with it.
std::set<std::string> Named(const Texts& trace, const std::string& call, const std::string& instance) {
    std::set<std::string> tags;
    const std::string start = call + "(u0, s:" + instance + ".";
    for (const std::string& line : trace) {
        if (line.rfind(start, 0) == 0) {
            const size_t end = line.find_first_of(",)", start.size());
            tags.insert(instance + "." + line.substr(start.size(), end - start.size()));
        }
    }
    return tags;
}

}  // namespace

TEST(SampleItemCarouselTags, ThePassiveAndConsumableScreensHoldEverythingTheCarouselNames) {
    MainMenuHost host;
    host.SetTablet(true);
    ItemShop shop(host);
    for (const char* name : {"Fire_A", "Water_B", "Fire_C"}) {
        shop.AddPassive(name);
    }
    shop.usable = {"Consumable_Bomb", "Consumable_Heal"};
    for (const std::string& name : shop.usable) {
        shop.AddItem(name);
    }
    host.SetStored("InApp", "Water_B", N(2));
    host.SetStoredString("EndlessPreferences", "Arcane01", S("Fire"));
    host.SetStoredString("EndlessPreferences", "Arcane02", S("Water"));
    std::string error;
    const std::string passive = sample_pack::MenuHUDText("HUDMenuPassifTablet", &error);
    ASSERT_FALSE(passive.empty()) << error;
    const std::string conso = sample_pack::MenuHUDText("HUDMenuConsoTablet", &error);
    ASSERT_FALSE(conso.empty()) << error;
    ASSERT_TRUE(host.AddScreen("HUDMenuPassif", "HUDMenuPassifTablet", passive));
    ASSERT_TRUE(host.AddScreen("HUDMenuConso", "HUDMenuConsoTablet", conso));

    host.flow.TraceSlots({Slot::hud_getComponent, Slot::hud_callAction});
    host.flow.ClearTrace();
    auto click = [&](const char* button) {
        host.flow.RunFor(1.0f);
        host.Run([&](MainMenuAI& m) {
            if (std::string(button).find("HUDMenuPassif") == 0) {
                m.clickOnPassifMenuTablet(S(button), OVXX::kNil);
            } else {
                m.clickOnConsoMenuTablet(S(button), OVXX::kNil);
            }
        });
    };
    host.Run([](MainMenuAI& m) { m.openPassiveMenu(OVXX::kNil); });
    click("HUDMenuPassif.CommonTablet_Button_RightArrow_Idle");
    click("HUDMenuPassif.CommonTablet_Button_LeftArrow_Idle");
    host.flow.RunFor(1.0f);
    host.Run([](MainMenuAI& m) { m.openConsumableMenu(OVXX::kNil); });
    click("HUDMenuConso.CommonTablet_Button_RightArrow_Idle");
    click("HUDMenuConso.CommonTablet_Button_LeftArrow_Idle");
    host.flow.RunFor(1.0f);
    const Texts trace = host.flow.TraceTexts();

    // Looked up: the passive screen's own components (the other screens'
    // choice icons are not in this pack screen).
    const std::set<std::string> tags = Named(trace, "call hud.getComponent", "HUDMenuPassif");
    EXPECT_GT(tags.size(), 30u);
    for (const std::string& tag : tags) {
        EXPECT_NE(host.Visible(tag), "-") << tag;
    }
    // Started: every reset, scale and move action of both screens.
    for (const auto& [instance, text] :
         {std::pair{std::string("HUDMenuPassif"), passive}, std::pair{std::string("HUDMenuConso"), conso}}) {
        const std::set<std::string> actions = ActionsOf(instance, text);
        const std::set<std::string> started = Named(trace, "call hud.callAction", instance);
        // Moves of 02 and 03 are never asked for.
        EXPECT_EQ(started.size(), 13u) << instance;
        for (const std::string& action : started) {
            EXPECT_EQ(actions.count(action), 1u) << action;
        }
    }
    // Both turns ended through the move of element 00.
    EXPECT_EQ(host.Var("bInCarouselAnimation"), "b:0");
}
