// The player's walk in the korvagame program, from one run of its touches
// (tools/packbuilder/data/PlayerWalkTouches.txt) on the fixed game clock:
// every menu screen it enters is left by its back key or back button, the
// main menu's back key asks the quit question, the shop opens twice on
// its home screen, the passive screen names and prices its item with
// Earth and Water chosen, and the mission draws no menu.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "SamplePack.h"
#include "support/PNGImage.h"
#include "support/ProgramRun.h"

namespace {

using program_run::CountOf;
using program_run::Places;

constexpr int kWalkFrames = 2160;
constexpr int kWalkShopHomeFrame = 1140;
constexpr int kWalkShopItemFrame = 1200;
constexpr int kWalkShopAgainFrame = 1320;
constexpr int kWalkShopListFrame = 1380;
constexpr int kWalkChapterFrame = 1500;
constexpr int kWalkArcanesFrame = 1560;
constexpr int kWalkArcanesLeftByButtonFrame = 1620;
constexpr int kWalkArcanesLeftByKeyFrame = 1740;
constexpr int kWalkPassiveFrame = 1920;
constexpr int kWalkPassiveLeftByKeyFrame = 1980;
constexpr int kWalkMissionFrame = 2160;

class ProgramPlayerWalkRun : public program_run::TouchRunTest<ProgramPlayerWalkRun> {
public:
    static void Start(program_run::TouchRun* run) {
        program_run::RunTouches(run, KORVAGAME_PATH, PACKBUILDER_PATH, KORVA_WALK_TOUCHES, kWalkFrames,
                                std::string("--date ") + sample_pack::kSampleDay);
    }
};

bool WalkNear(const u8* p, const u8* q, int tolerance) {
    return std::abs(p[0] - q[0]) <= tolerance && std::abs(p[1] - q[1]) <= tolerance &&
           std::abs(p[2] - q[2]) <= tolerance;
}

// The share of the rectangle's pixels alike in both frames.
double WalkAlike(const PNGImage& a, const PNGImage& b, u32 x0, u32 y0, u32 x1, u32 y1) {
    u32 alike = 0;
    for (u32 y = y0; y < y1; ++y) {
        for (u32 x = x0; x < x1; ++x) {
            alike += WalkNear(a.Pixel(x, y), b.Pixel(x, y), 12) ? 1 : 0;
        }
    }
    return static_cast<double>(alike) / ((x1 - x0) * (y1 - y0));
}

// Points of an item picture's pale rim in the rectangle.
u32 WalkRimPoints(const PNGImage& frame, u32 x0, u32 y0, u32 x1, u32 y1) {
    const u8 rim[3] = {235, 235, 220};
    u32 points = 0;
    for (u32 y = y0; y < y1; ++y) {
        for (u32 x = x0; x < x1; ++x) {
            points += WalkNear(frame.Pixel(x, y), rim, 22) ? 1 : 0;
        }
    }
    return points;
}

TEST_F(ProgramPlayerWalkRun, EveryScreenIsLeftByItsBackKeyOrBackButton) {
    const std::vector<std::string> texts = {
        "onClickedButton ( HUDMenuMain.CommonTablet_Button_Text_Idle_Endless, false)",
        "onClickedButton ( HUDMenuSurvivalRecapTablet.CommonTablet02_Button_ConsoBtn_Idle_ConsoChoice, false)",
        // the back keys of the consumable screen, the set-up screen and the main menu
        "onClickedButton ( HUDMenuConso.CommonTablet_Button_Back_Idle, false)",
        "onClickedButton ( HUDMenuSurvivalRecapTablet.CommonTablet_Button_Back_Idle, false)",
        "onClickedButton ( HUDMenuMain.CommonTablet_Button_Text_Idle_Quit, false)",
        "Confirm popup creation",
        "onClickedButton ( HUDPopupMenuTablet.Common_Button_Text_Idle_no, false)",
        // the settings screen's back key
        "onClickedButton ( HUDMenuSettings.CommonTablet_Button_Back_Idle, false)",
        // the arcane screen left by its back button, then by the back key
        "onClickedButton ( HUDMenuArcanes.CommonTablet_Button_Back_Idle, false)",
        "onClickedButton ( HUDMenuArcanes.CommonTablet_Button_Back_Idle, false)",
        "onClickedButton ( HUDMenuArcanes.CommonTablet_Button_Earth_Idle, false)",
        "onClickedButton ( HUDMenuArcanes.CommonTablet_Button_Water_Idle, false)",
        // the passive screen's back key
        "onClickedButton ( HUDMenuPassif.CommonTablet_Button_Back_Idle, false)",
        "onClickedButton ( HUDMenuPassif.CommonTablet_Button_EmptyBtn_Idle_Next, false)",
    };
    const std::vector<size_t> places = Places(sRun->log, texts);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_NE(places[i], std::string::npos) << "missing in order: " << texts[i];
    }
    // The main menu asked the question once and the game did not quit.
    EXPECT_EQ(CountOf(sRun->log, "Confirm popup creation"), 1);

    // Chapter 1 is back after each way out of the arcane screen, which is
    // not chapter 1.
    const PNGImage chapter = Frame(kWalkChapterFrame);
    ASSERT_EQ(chapter.width, 1024u);
    ASSERT_EQ(chapter.height, 600u);
    for (const int frame : {kWalkArcanesLeftByButtonFrame, kWalkArcanesLeftByKeyFrame}) {
        EXPECT_GT(WalkAlike(chapter, Frame(frame), 0, 0, 1024, 600), 0.9) << "frame " << frame;
    }
    EXPECT_LT(WalkAlike(chapter, Frame(kWalkArcanesFrame), 0, 0, 1024, 600), 0.7);
    // The passive screen's back key leads to the arcane screen.
    EXPECT_GT(WalkAlike(Frame(kWalkArcanesFrame), Frame(kWalkPassiveLeftByKeyFrame), 0, 480, 1024, 600), 0.8);
}

// The arcane screen's back and help buttons carry their words.
TEST_F(ProgramPlayerWalkRun, TheArcaneScreenShowsItsBackAndHelpButtons) {
    const PNGImage arcanes = Frame(kWalkArcanesFrame);
    ASSERT_EQ(arcanes.width, 1024u);
    EXPECT_GT(program_run::LitPoints(arcanes, 300, 515, 420, 565), 60u);  // back, at (-0.3, -0.8)
    EXPECT_GT(program_run::LitPoints(arcanes, 580, 515, 690, 565), 60u);  // help, at (0.25, -0.8)
}

// The shop opened a second time shows its home screen again, not the item
// page it was left on, and a category shows its own list.
TEST_F(ProgramPlayerWalkRun, TheShopOpensOnItsHomeEachTime) {
    const std::vector<size_t> places =
        Places(sRun->log, {"onClickedButton ( HUDMenuMain.CommonTablet_Button_Text_Idle_Shop, false)",
                           "onClickedButton ( HUDMenuMain.CommonTablet_Button_Text_Idle_Shop, false)"});
    EXPECT_NE(places[1], std::string::npos);
    const PNGImage home = Frame(kWalkShopHomeFrame);
    const PNGImage item = Frame(kWalkShopItemFrame);
    const PNGImage again = Frame(kWalkShopAgainFrame);
    const PNGImage list = Frame(kWalkShopListFrame);
    ASSERT_EQ(home.width, 1024u);
    // Below the navigation bar.
    EXPECT_LT(WalkAlike(home, item, 0, 90, 1024, 600), 0.9) << "no item page";
    EXPECT_GT(WalkAlike(home, again, 0, 90, 1024, 600), 0.95) << "the second opening is not the home screen";
    EXPECT_LT(WalkAlike(home, list, 0, 90, 1024, 600), 0.9) << "no category list";
    EXPECT_LT(WalkAlike(item, list, 0, 90, 1024, 600), 0.9) << "the list shows over the item page";
}

// With Earth and Water chosen the passive screen names its middle item and
// shows its price.
TEST_F(ProgramPlayerWalkRun, ThePassiveScreenNamesAndPricesItsItem) {
    const PNGImage passive = Frame(kWalkPassiveFrame);
    ASSERT_EQ(passive.width, 1024u);
    EXPECT_GT(program_run::LitPoints(passive, 380, 355, 650, 392), 150u) << "no name";
    EXPECT_GT(program_run::LitPoints(passive, 760, 415, 890, 455), 40u) << "no price";
}

// Play leaves the menus: their instances are destroyed and the mission's
// frame holds no menu part where the passive screen drew its chosen item.
TEST_F(ProgramPlayerWalkRun, TheMissionDrawsNoMenu) {
    const size_t play = sRun->log.find("onClickedButton ( HUDMenuPassif.CommonTablet_Button_EmptyBtn_Idle_Next");
    ASSERT_NE(play, std::string::npos);
    const std::string after = sRun->log.substr(play);
    for (const char* screen : {"HUDMenuPassif", "HUDMenuArcanes", "HUDMenuConso", "HUDMenuMain"}) {
        EXPECT_NE(after.find(std::string("destroyHUDInstance ( ") + screen + " ) destroying!"), std::string::npos)
            << screen;
    }
    const PNGImage passive = Frame(kWalkPassiveFrame);
    const PNGImage mission = Frame(kWalkMissionFrame);
    ASSERT_EQ(mission.width, 1024u);
    // The menu's blue ground is gone from the whole frame's top left.
    EXPECT_LT(WalkAlike(passive, mission, 0, 0, 300, 140), 0.5);
    EXPECT_LT(WalkRimPoints(mission, 40, 20, 160, 120), 20u);
}

TEST_F(ProgramPlayerWalkRun, TheWalkLogsNoUnexpectedLine) {
    EXPECT_EQ(CountOf(sRun->log, "not found"), 0);
    EXPECT_EQ(program_run::UnexpectedLogLines(sRun->log, {}), "");
}

}  // namespace
