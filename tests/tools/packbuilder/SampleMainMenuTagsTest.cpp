// The main menu's screens: every tag the mission selection and arcane
// functions look up exists in the pack's tablet mission screens or in the
// console screen descriptions of the menu tests.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "SamplePack.h"
#include "SamplePackFiles.h"
#include "scripts/menu/MainMenuHost.h"
#include "scripts/menu/MainScreenHost.h"

using namespace main_menu_test;

namespace {

// The tags looked up since the trace was cleared.
std::set<std::string> LookedUp(MainMenuHost& host) {
    std::set<std::string> tags;
    for (const std::string& line : host.flow.TraceTexts(kLookUp)) {
        tags.insert(line.substr(std::string(kLookUp).size(), line.size() - std::string(kLookUp).size() - 1));
    }
    return tags;
}

void ExpectAllExist(MainMenuHost& host, const std::set<std::string>& tags, const char* what) {
    EXPECT_GT(tags.size(), 20u) << what;
    for (const std::string& tag : tags) {
        EXPECT_NE(host.Visible(tag), "-") << what << ": " << tag;
    }
}

class SampleMainMenuTags : public ::testing::Test {
protected:
    SampleMainMenuTags() {
        for (const char* chapter : {"1", "2", "3"}) {
            std::string error;
            const std::string name = std::string("HUDMenuMissionTablet") + chapter;
            const std::string text = sample_pack::MenuHUDText(name, &error);
            EXPECT_FALSE(text.empty()) << error;
            EXPECT_TRUE(host.AddScreen(std::string("HUDMenuMission") + chapter, name, text)) << name;
            EXPECT_TRUE(host.AddConsoleScreen(std::string("HUDMenuCampaign") + chapter)) << chapter;
        }
        EXPECT_TRUE(host.AddConsoleScreen("HUDMenuArcanes"));
        host.flow.TraceSlots({Slot::hud_getComponent});
    }

    MainMenuHost host;
};

}  // namespace

TEST_F(SampleMainMenuTags, TheTabletMissionScreensHoldEveryTagOfTheMissionFunctions) {
    host.SetTablet(true);
    host.SetText("sChosenMission", "Mission01");
    host.flow.ClearTrace();
    for (int mission = 1; mission <= 15; ++mission) {
        host.Run([&](MainMenuAI& m) {
            m.resetButtonMissionTablet();
            m.hideChosenMissionBackground();
            m.selectMission(N(static_cast<float>(mission)));
            m.showMissionInformation(m.getMissionButtonName(N(static_cast<float>(mission))), B(true));
        });
    }
    std::set<std::string> tags = LookedUp(host);
    // The generic previous overlay ("...MenuMissionTablet2_Button_Mission07_Validated")
    // is not a tablet tag: the tablet screens reset the overlay first.
    for (auto it = tags.begin(); it != tags.end();) {
        it = it->find("MenuMissionTablet") != std::string::npos && it->find("_Button_Mission") != std::string::npos
                 ? tags.erase(it)
                 : std::next(it);
    }
    ExpectAllExist(host, tags, "tablet");
    EXPECT_EQ(host.Logged("Could not find component"), 0);
}

TEST_F(SampleMainMenuTags, TheConsoleDescriptionsHoldEveryTagOfTheMissionFunctions) {
    host.SetText("sChosenMission", "Mission01");
    host.flow.ClearTrace();
    for (int mission = 1; mission <= 15; ++mission) {
        host.Run([&](MainMenuAI& m) {
            m.hideChosenMissionBackground();
            m.selectMission(N(static_cast<float>(mission)));
            m.showMissionInformation(m.getMissionButtonName(N(static_cast<float>(mission))), B(true));
        });
    }
    for (const char* chapter : {"1", "2", "3"}) {
        const std::string back =
            std::string("HUDMenuCampaign") + chapter + ".MenuCampaign" + chapter + "_Button_Back_Idle";
        host.Run([&](MainMenuAI& m) { m.setButtonSelected(S(back.c_str()), B(true)); });
    }
    ExpectAllExist(host, LookedUp(host), "console");
}

TEST_F(SampleMainMenuTags, TheConsoleArcaneDescriptionHoldsEveryTagOfTheArcaneFunctions) {
    host.flow.ClearTrace();
    host.SetText("sChosenMission", "Coop01");
    host.Run([&](MainMenuAI& m) { m.openArcaneMenu(host.UserHandle(), S("HUDMenuMultiCoop"), B(false)); });
    const Texts names = {"Fire", "Water", "Earth", "Air"};
    for (const std::string& first : names) {
        for (const std::string& second : names) {
            host.SetSlots({first, second == first ? "" : second, "", "", "", ""});
            host.Run([](MainMenuAI& m) { m.refreshArcaneMenu(); });
        }
    }
    host.SetLocks({{"Fire", "locked"}, {"Water", "Hidden"}});
    host.flow.QueueRandom({0, 1});
    host.Run([&](MainMenuAI& m) {
        m.chooseRandomArcanes();
        m.openArcaneMenu(host.UserHandle(), S("HUDMenuArcanes"), B(true));
        m.chooseRandomArcanes();
        m.switchArcanes();
        m.refreshArcaneMenu();
        m.leaveArcaneMenu();
    });
    ExpectAllExist(host, LookedUp(host), "arcanes");
}

// The chapter refresh, the offer and the owned chapter on the pack's tablet
// mission menus; the console mission buttons' "_Validated" looks and the
// other layout's chapter labels are not tablet tags.
TEST_F(SampleMainMenuTags, TheTabletMissionScreensHoldEveryTagOfTheChapterFunctions) {
    host.SetTablet(true);
    host.flow.OverridePackage("PeltoShop", "getPackPrice", [](i32, const Value*, Value* r) {
        r[0] = N(300);
        r[1] = OVXX::kNil;
        return 2;
    });
    host.SetText("sChosenMission", "Mission01");
    host.flow.ClearTrace();
    for (int chapter = 1; chapter <= 3; ++chapter) {
        host.Run([&](MainMenuAI& m) {
            m.refreshChapterMissions(N(static_cast<float>(chapter)));
            m.showChapterOffer(N(static_cast<float>(chapter)));
            m.showOwnedChapter(N(static_cast<float>(chapter)));
        });
    }
    std::set<std::string> tags = LookedUp(host);
    for (auto it = tags.begin(); it != tags.end();) {
        it = it->find("MenuMissionTablet") != std::string::npos && it->find("_Button_Mission") != std::string::npos
                 ? tags.erase(it)
                 : std::next(it);
    }
    for (const char* tag : {"HUDMenuMission1.UnlockMission", "HUDMenuMission2.CommonTablet_Container_MissionLocked_07",
                            "HUDMenuMission3.CommonTablet02_Button_Mission15_Idle_BuyCampaign",
                            "HUDMenuMission2.MenuMissionTablet2_Label_CampaignPrice"}) {
        EXPECT_EQ(tags.count(tag), 1u) << tag;
    }
    ExpectAllExist(host, tags, "chapters");
    EXPECT_EQ(host.Logged("Could not find component"), 0);
}

// The main screen's set-up, recommended pack (with a pack on sale), faith
// display and social screens on the pack's tablet main, achievements,
// social service, challenge and help and options screens. The console
// player name is not a tablet tag.
TEST_F(SampleMainMenuTags, TheTabletMainScreensHoldEveryTagOfTheMainScreenFunctions) {
    MainScreen screen(host, "");
    for (const char* name :
         {"HUDMenuMainTablet", "HUDMenuAchievementTablet", "HUDMenuScoreloopTablet", "HUDMenuChallengeTablet"}) {
        std::string error;
        const std::string text = sample_pack::MenuHUDText(name, &error);
        ASSERT_FALSE(text.empty()) << error;
        const std::string instance = std::string(name).substr(0, std::string(name).size() - 6);
        ASSERT_TRUE(host.AddScreen(instance, name, text)) << name;
    }
    host.SetTablet(true);
    screen.SetPrefixes({"HUDMenuMain"});
    screen.SetRunningFlag("bChallengeEnable", true);
    screen.SetVersionFlag("bQuitButtonVisible", true);
    screen.Recommend("Pack_Faith");
    screen.Sell("Pack_Faith", "Faith", 95);
    screen.hashtables["InAppManagerAI.htPackSoldedOrPromoted"] = {{"Pack_Faith", Arg::Number(100)}};
    screen.hashtables["InAppManagerAI.htPackOnSale"] = {{"Pack_Faith", Arg::Number(5)}};
    screen.texts["HUDPeltoShopAI.sPromoIcon"] = "Promo";
    for (const char* icon : {"Sales05", "Strikethrough", "Promo"}) {
        screen.iconData[icon] = MainScreen::Icon("Atlas");
    }
    host.flow.Attach("FacebookAI");
    // Shown as the HUD manager shows a pointer platform's parts.
    const Texts hints = {"HUDMenuMain.Buttons_PC", "HUDMenuMain.Common_Label_Hint_PC",
                         "HUDMenuMain.Common_Label_Hint_PC_KinectOnly", "HUDMenuMain.Common_Label_Idle_Play_PC"};
    for (const std::string& tag : hints) {
        host.SetVisible(tag, true);
    }
    host.flow.ClearTrace();
    host.Run([](MainMenuAI& m) {
        m.initMainMenu(OVXX::kNil);
        m.showMainMenuLock();
        m.refreshScoreloopUserLabels();
        m.clickAchievementMenu(S("HUDMenuAchievement.CommonTablet_Button_Back_Idle"));
    });
    host.flow.Send(kMainMenuAI, "onAnimateMenuButton", {Arg::Text("HUDMenuMain.Container"), Arg::Text("HUDMenuMain")});
    host.flow.Send(kMainMenuAI, "onUpdateFacebookButton", {Arg::Boolean(true)});
    host.flow.Flush();
    std::set<std::string> tags = LookedUp(host);
    // The way out the leaderboard screen would need: the pack's stand-in
    // has none, so its button stays hidden.
    tags.erase("HUDMenuHighScore.CommonTablet_Button_Back_Idle");
    for (const char* tag :
         {"HUDMenuMain.MenuMainTablet_ContainerPct_SaleIcon_DailyObject", "HUDMenuMain.CommonTablet_Label_PlayerMoney",
          "HUDMenuScoreloop.CommonTablet_Label_Email"}) {
        EXPECT_EQ(tags.count(tag), 1u) << tag;
    }
    ExpectAllExist(host, tags, "main screen");
    // The touch screen keeps its play button but not the pointer's hints.
    EXPECT_EQ(host.Looks(hints), "1001");
}
