// The sample pack's menu screens and notification popup: one file per
// screen, every tablet screen the menus request has its container and
// command bar, and the popup's ending actions move its queue on.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "SamplePack.h"

TEST(SampleMenuScreens, EveryTabletScreenOfTheMenusHasAFile) {
    std::string error;
    const sample_pack::PackFiles files = sample_pack::MenuScreenHUDFiles(&error);
    ASSERT_FALSE(files.empty()) << error;
    std::set<std::string> names;
    for (const auto& file : files) {
        EXPECT_TRUE(names.insert(file.first).second) << file.first;
        EXPECT_FALSE(file.second.empty()) << file.first;
    }
    EXPECT_EQ(files.size(), std::size(sample_pack::kMenuScreenHUDs) + std::size(sample_pack::kLeastTabletHUDs));
    for (const char* name :
         {"HUDNotificationTablet", "HUDMenuLoadingTablet1", "HUDMenuLoadingTablet2", "HUDMenuPuzzleTablet03",
          "HUDMenuChallengeTablet", "HUDMenuControlsTablet", "HUDMenuSettingsTablet", "HUDDarkMask"}) {
        EXPECT_EQ(names.count(std::string("Resources/HUD/") + name + ".hud"), 1u) << name;
    }
}

TEST(SampleMenuScreens, TheNotificationPopupsEndingActionsSendTheDisappearance) {
    std::string error;
    const std::string text = sample_pack::MenuHUDText("HUDNotificationTablet", &error);
    ASSERT_FALSE(text.empty()) << error;
    for (const char* action : {"action Hide\n", "action InstantHide\n"}) {
        const size_t at = text.find(action);
        ASSERT_NE(at, std::string::npos) << action;
        const size_t next = text.find("\naction ", at + 1);
        const std::string body = text.substr(at, next == std::string::npos ? std::string::npos : next - at);
        const size_t last = body.rfind("command ");
        ASSERT_NE(last, std::string::npos);
        EXPECT_EQ(body.substr(last, body.find('\n', last) - last), sample_pack::kNotificationEndCommand) << action;
    }
}
