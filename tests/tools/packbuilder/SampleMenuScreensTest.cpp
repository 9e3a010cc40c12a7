// The sample pack's menu screens and notification popup: one file per
// screen, every tablet screen the menus request has its container and
// command bar, the popup's ending actions move its queue on, and a menu
// popup's question comes in front of the notifications.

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

namespace {

// The z-order of a template's root container ("component Container"), the
// template's default (127) when it sets none; -1 when there is none.
int SampleMenuScreensRootZOrder(const std::string& text) {
    const size_t at = text.find("\ncomponent Container container\n");
    if (at == std::string::npos) {
        return -1;
    }
    const size_t end = text.find("\n\n", at + 1);
    const std::string block = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    const size_t z = block.find("\nzorder ");
    return z == std::string::npos ? 127 : std::stoi(block.substr(z + 8));
}

}  // namespace

// Both are root instances of the user's HUD, drawn by z-order: the popups
// (a quit question over a sale notice) above the notifications.
TEST(SampleMenuScreens, TheMenuPopupsComeInFrontOfTheNotifications) {
    std::string error;
    const std::string popups = sample_pack::MenuHUDText("HUDPopupMenuTablet", &error);
    ASSERT_FALSE(popups.empty()) << error;
    const std::string notifications = sample_pack::MenuHUDText("HUDNotificationTablet", &error);
    ASSERT_FALSE(notifications.empty()) << error;
    const int popup = SampleMenuScreensRootZOrder(popups);
    const int notification = SampleMenuScreensRootZOrder(notifications);
    ASSERT_GE(notification, 0);
    EXPECT_GT(popup, notification);
}
