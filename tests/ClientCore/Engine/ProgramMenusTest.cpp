// The menu walk of MenuTouches.txt in the korvagame program, run once on
// the fixed game clock and read by every test: each tap lands on the
// screen it should (the HUD manager logs the button each tap clicks and
// the button each slide starts the new screen on), each screen fills the
// part of its frame only it fills, and the walk leaves no warning or
// error line that comes from the sample data. The walk ends on the quit
// confirmation's yes, which ends the program before its last frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "SamplePack.h"
#include "support/PNGImage.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

using program_run::CountOf;
using program_run::FlatShare;
using program_run::Places;

// The walk's yes comes at 63.5 s: the program ends before this frame.
constexpr int kFrames = 4380;

class ProgramMenusRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sDir = std::make_unique<TempDir>();
        sFolder = std::filesystem::canonical(sDir->Path()).string();
        if (!program_run::WritePack(PACKBUILDER_PATH, sFolder)) {
            sErrors = "the pack builder failed";
            return;
        }
        sStatus = program_run::Run(KORVAGAME_PATH, sFolder,
                                   "--data '" + sFolder + "' --frames " + std::to_string(kFrames) +
                                       " --fixed-fps 60 --date " + sample_pack::kSampleDay + " --touches '" +
                                       KORVA_MENU_TOUCHES + "' --capture frames " + program_run::kRunOptions,
                                   &sErrors);
        sLog = TempDir::Read(sFolder + "/OVXClient.log");
    }
    static void TearDownTestSuite() { sDir.reset(); }

    static bool Frame(int number, PNGImage* image) {
        char name[32];
        std::snprintf(name, sizeof name, "/frames/frame-%04d.png", number);
        std::string error;
        const bool read = program_run::ReadRunFrame(sFolder + name, image, &error);
        EXPECT_TRUE(read) << error;
        return read && image->width == 1024u && image->height == 600u;
    }

    static std::unique_ptr<TempDir> sDir;
    static std::string sFolder;
    static std::string sLog;
    static std::string sErrors;
    static int sStatus;
};

std::unique_ptr<TempDir> ProgramMenusRun::sDir;
std::string ProgramMenusRun::sFolder;
std::string ProgramMenusRun::sLog;
std::string ProgramMenusRun::sErrors;
int ProgramMenusRun::sStatus = -1;

// One step of the walk: the button its tap (or the back key) clicks, the
// button the screen it opens starts on, and a rectangle of the frame
// captured 1.5 s later that only that screen fills, flat, in a colour near
// rgb (and not in that colour in the frame of the step before).
struct Step {
    const char* clicked;
    const char* started;
    int frame;
    u32 x0, y0, x1, y1;
    int rgb[3];
};

// The main menu's own rectangle: the left end of the quit button.
#define MAIN_MENU         \
    838, 546, 872, 564, { \
        96, 112, 128      \
    }
// The help and options screen's: the left end of the settings button.
#define HELP_OPTIONS      \
    135, 135, 205, 165, { \
        96, 112, 128      \
    }
// The endless set-up screen's: its empty tower button, left of its plus.
#define SET_UP            \
    150, 100, 240, 230, { \
        38, 90, 102       \
    }
// The challenge screen's: its fist icon.
#define CHALLENGE       \
    160, 60, 190, 90, { \
        255, 224, 64    \
    }
// The high-score screen's: its panel where the main menu has its play
// button.
#define HIGH_SCORES       \
    430, 300, 600, 318, { \
        29, 56, 93        \
    }
// The quit confirmation's: its no button, right of its label.
#define CONFIRM           \
    450, 358, 480, 386, { \
        38, 74, 118       \
    }

const Step kWalk[] = {
    {"HUDMenuMain.CommonTablet_Button_Text_Idle_Endless", "HUDMenuSurvivalRecap.CommonTablet_Button_EmptyBtn_Idle_Play",
     300, SET_UP},
    // No tower chosen: play opens the tower list, which says the sample has
    // none, on its panel (here the panel below the note's two lines).
    {"HUDMenuSurvivalRecapTablet.CommonTablet_Button_EmptyBtn_Idle_Play",
     "HUDMenuEndlessDLC.CommonTablet_Button_Tower1_Idle_Easy",
     420,
     190,
     330,
     830,
     342,
     {128, 96, 84}},
    // The back key.
    {"HUDMenuEndlessDLC.CommonTablet_Button_Back_Idle",
     "HUDMenuSurvivalRecap.MenuSurvivalRecapTablet_Button_Tower_Idle", 540, SET_UP},
    {"HUDMenuSurvivalRecapTablet.CommonTablet_Button_Back_Idle", "HUDMenuMain.CommonTablet_Button_Text_Idle_Endless",
     660, MAIN_MENU},
    // Play: chapter 1's mission screen, mission 1's button left of its
    // number.
    {"HUDMenuMain.Common_Button_Idle_Play_PC",
     "HUDMenuMission1.CommonTablet_Button_EmptyBtn_Idle_Play",
     1260,
     70,
     447,
     110,
     513,
     {125, 128, 91}},
    // Its right arrow: chapter 2's screen, its left arrow.
    {"HUDMenuMissionTablet1.MenuMissionTablet1_Button_RightArrow_Idle",
     "HUDMenuMission2.MenuMissionTablet2_Button_LeftArrow_Idle",
     1380,
     36,
     230,
     70,
     250,
     {92, 130, 159}},
    {"HUDMenuMissionTablet2.CommonTablet_Button_Back_Idle", "HUDMenuMain.CommonTablet_Button_Text_Idle_Campaign", 1500,
     MAIN_MENU},
    // Quit: the confirmation's no button.
    {"HUDMenuMain.CommonTablet_Button_Text_Idle_Quit", "HUDPopupMenu.Common_Button_Text_Idle_no", 1620, CONFIRM},
    {"HUDPopupMenuTablet.Common_Button_Text_Idle_no", "HUDMenuMain.CommonTablet_Button_Text_Idle_Campaign", 1740,
     MAIN_MENU},
    {"HUDMenuMain.CommonTablet_Button_Text_Idle_options", "HUDMenuHelpOptions.CommonTablet_Button_Settings_Idle", 1860,
     HELP_OPTIONS},
    // Statistics: the panel behind the records, below the title.
    {"HUDMenuHelpOptions.CommonTablet_Button_statistics_Idle",
     "HUDMenuStatistics.CommonTablet_Button_Back_Idle",
     1980,
     140,
     90,
     420,
     112,
     {76, 104, 148}},
    // The back key.
    {"HUDMenuStatistics.CommonTablet_Button_Back_Idle", "HUDMenuHelpOptions.CommonTablet_Button_statistics_Idle", 2100,
     HELP_OPTIONS},
    // Credits: the left edge of the panel the credits scroll over.
    {"HUDMenuHelpOptions.CommonTablet_Button_credits_Idle",
     "HUDMenuCredits.Common_Button_Back_Idle_back",
     2220,
     180,
     100,
     230,
     530,
     {44, 61, 85}},
    {"HUDMenuCredits.Common_Button_Back_Idle_back", "HUDMenuHelpOptions.CommonTablet_Button_credits_Idle", 2340,
     HELP_OPTIONS},
    // How to play: its first topic's button, chosen.
    {"HUDMenuHelpOptions.CommonTablet_Button_HowToPlay_Idle",
     "HUDMenuHowToPlay.CommonTablet_Button_Back_Idle",
     2460,
     65,
     130,
     100,
     168,
     {224, 160, 48}},
    {"HUDMenuHowToPlay.CommonTablet_Button_Back_Idle", "HUDMenuHelpOptions.CommonTablet_Button_HowToPlay_Idle", 2580,
     HELP_OPTIONS},
    // Controls: its second tab.
    {"HUDMenuHelpOptions.CommonTablet_Button_Controls_Idle",
     "HUDMenuControls.CommonTablet_Button_Back_Idle",
     2700,
     400,
     104,
     460,
     136,
     {96, 112, 128}},
    {"HUDMenuControls.CommonTablet_Button_Back_Idle", "HUDMenuHelpOptions.CommonTablet_Button_Controls_Idle", 2820,
     HELP_OPTIONS},
    // Settings: the tips switch.
    {"HUDMenuHelpOptions.CommonTablet_Button_Settings_Idle",
     "HUDMenuSettings.CommonTablet_Button_Back_Idle",
     2940,
     85,
     284,
     200,
     316,
     {96, 112, 128}},
    {"HUDMenuSettings.CommonTablet_Button_Back_Idle", "HUDMenuHelpOptions.CommonTablet_Button_Settings_Idle", 3060,
     HELP_OPTIONS},
    {"HUDMenuHelpOptions.CommonTablet_Button_Back_Idle", "HUDMenuMain.CommonTablet_Button_Text_Idle_options", 3180,
     MAIN_MENU},
    // The challenge screen, left with the back key, then with its button.
    {"HUDMenuMain.MenuMainTablet_ButtonPct_Challenge_Idle", "HUDMenuChallenge.MenuChallengeTablet_ButtonPct_Close_Idle",
     3300, CHALLENGE},
    {"HUDMenuChallengeTablet.MenuChallengeTablet_ButtonPct_Close_Idle",
     "HUDMenuMain.MenuMainTablet_ButtonPct_Challenge_Idle", 3420, MAIN_MENU},
    {"HUDMenuMain.MenuMainTablet_ButtonPct_Challenge_Idle", "HUDMenuChallenge.MenuChallengeTablet_ButtonPct_Close_Idle",
     3540, CHALLENGE},
    {"HUDMenuChallengeTablet.MenuChallengeTablet_ButtonPct_Close_Idle",
     "HUDMenuMain.MenuMainTablet_ButtonPct_Challenge_Idle", 3660, MAIN_MENU},
    // The high-score screen, left with the back key, then with its button.
    {"HUDMenuMain.CommonTablet_Button_leaderboards_Idle", "HUDMenuHighScore.CommonTablet_Button_Back_Idle", 3780,
     HIGH_SCORES},
    {"HUDMenuHighScore.CommonTablet_Button_Back_Idle", "HUDMenuMain.CommonTablet_Button_leaderboards_Idle", 3900,
     MAIN_MENU},
    {"HUDMenuMain.CommonTablet_Button_leaderboards_Idle", "HUDMenuHighScore.CommonTablet_Button_Back_Idle", 4020,
     HIGH_SCORES},
    {"HUDMenuHighScore.CommonTablet_Button_Back_Idle", "HUDMenuMain.CommonTablet_Button_leaderboards_Idle", 4140,
     MAIN_MENU},
    {"HUDMenuMain.CommonTablet_Button_Text_Idle_Quit", "HUDPopupMenu.Common_Button_Text_Idle_no", 4260, CONFIRM},
};

// The last tap: the confirmation's yes, after the walk's last frame.
constexpr const char kMenusQuitYes[] = "[HUD] clicking button HUDPopupMenuTablet.Common_Button_Text_Idle_yes";
constexpr int kMenusLastFrame = 4260;

#undef MAIN_MENU
#undef HELP_OPTIONS
#undef SET_UP
#undef CHALLENGE
#undef HIGH_SCORES
#undef CONFIRM

std::string Clicking(const Step& step) {
    return std::string("[HUD] clicking button ") + step.clicked;
}

std::string Starting(const Step& step) {
    return std::string("[HUD] Starting HUD on button ") + step.started + ",";
}

TEST_F(ProgramMenusRun, EachTapClicksItsButtonAndOpensItsScreenInTurn) {
    ASSERT_EQ(sStatus, 0) << sErrors;
    std::vector<std::string> texts;
    for (const Step& step : kWalk) {
        texts.push_back(Clicking(step));
        texts.push_back(Starting(step));
    }
    const std::vector<size_t> places = Places(sLog, texts);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_NE(places[i], std::string::npos) << "missing in order: " << texts[i];
    }
    EXPECT_NE(Places(sLog, {texts.back(), kMenusQuitYes})[1], std::string::npos) << "the yes after the walk";
    // One click a tap or back key (the walk's, then the yes), none on a
    // button the walk did not aim at (a tap between two buttons, or on a
    // dead one, clicks nothing).
    EXPECT_EQ(CountOf(sLog, "[HUD] clicking button "), static_cast<int>(std::size(kWalk)) + 1) << sLog;
    EXPECT_EQ(CountOf(sLog, "HUDManagerAI.onKeyboardKeyUp(34)"), 4);
    EXPECT_EQ(CountOf(sLog, "[HUD] The user has pushed the return button"), 4);
}

TEST_F(ProgramMenusRun, EachScreenFillsItsOwnPartOfTheFrame) {
    ASSERT_EQ(sStatus, 0) << sErrors;
    PNGImage before;
    ASSERT_TRUE(Frame(180, &before));
    for (const Step& step : kWalk) {
        SCOPED_TRACE(step.started);
        PNGImage image;
        ASSERT_TRUE(Frame(step.frame, &image));
        EXPECT_GT(FlatShare(image, step.x0, step.y0, step.x1, step.y1), 0.98);
        const u32 x = (step.x0 + step.x1) / 2;
        const u32 y = (step.y0 + step.y1) / 2;
        const u8* fill = image.Pixel(x, y);
        const u8* old = before.Pixel(x, y);
        int near = 0;
        int change = 0;
        for (int c = 0; c < 3; ++c) {
            near = std::max(near, std::abs(fill[c] - step.rgb[c]));
            change += std::abs(fill[c] - old[c]);
        }
        EXPECT_LE(near, 12) << "frame " << step.frame;
        EXPECT_GT(change, 40) << "frame " << step.frame << ": the same fill as the frame before";
        before = image;
    }
}

// The chapter screens show the sample's own texts: chapter 1 its mission,
// chapter 2, whose missions are all locked, that it is locked.
TEST_F(ProgramMenusRun, TheChapterScreensShowTheirMissionOrTheirLock) {
    ASSERT_EQ(sStatus, 0) << sErrors;
    EXPECT_EQ(CountOf(sLog, "[MissionSelection] validating mission 1"), 2) << sLog;
    PNGImage first;
    PNGImage second;
    ASSERT_TRUE(Frame(1260, &first));
    ASSERT_TRUE(Frame(1380, &second));
    // The title line of the information panel: light text in both, not the
    // same text.
    int light[2] = {0, 0};
    int differing = 0;
    for (u32 x = 488; x < 700; ++x) {
        for (u32 y = 64; y < 90; ++y) {
            const u8* a = first.Pixel(x, y);
            const u8* b = second.Pixel(x, y);
            light[0] += a[0] > 180 && a[1] > 180 && a[2] > 180 ? 1 : 0;
            light[1] += b[0] > 180 && b[1] > 180 && b[2] > 180 ? 1 : 0;
            differing += std::abs(a[0] - b[0]) > 64 ? 1 : 0;
        }
    }
    EXPECT_GT(light[0], 150);
    EXPECT_GT(light[1], 150);
    EXPECT_GT(differing, 150);
    // Chapter 2 has nothing to play: no play button where chapter 1 has it.
    EXPECT_GT(FlatShare(first, 160, 551, 290, 556), 0.98);
    EXPECT_NE(first.Pixel(170, 553)[2], second.Pixel(170, 553)[2]);
}

// Back from the mission screens, the play button shows its idle look, not
// the look of the tap that left the main menu.
TEST_F(ProgramMenusRun, ThePlayButtonComesBackIdle) {
    ASSERT_EQ(sStatus, 0) << sErrors;
    PNGImage back;
    ASSERT_TRUE(Frame(1500, &back));
    EXPECT_GT(FlatShare(back, 425, 285, 470, 315), 0.98);
    const u8* fill = back.Pixel(447, 300);
    EXPECT_LE(std::abs(fill[0] - 96) + std::abs(fill[1] - 112) + std::abs(fill[2] - 128), 24)
        << int(fill[0]) << " " << int(fill[1]) << " " << int(fill[2]);
}

// The confirmation's yes ends the program: it quits cleanly, after the
// tap and before the frames it was asked for.
TEST_F(ProgramMenusRun, TheConfirmationsYesEndsTheProgram) {
    ASSERT_EQ(sStatus, 0) << sErrors;
    const std::vector<size_t> places =
        Places(sLog, {kMenusQuitYes, "Sent application message: onApplicationWillQuit", "----- Log ended"});
    for (size_t place : places) {
        EXPECT_NE(place, std::string::npos);
    }
    char name[32];
    std::snprintf(name, sizeof name, "/frames/frame-%04d.png", kMenusLastFrame);
    EXPECT_TRUE(std::filesystem::exists(sFolder + name));
    std::snprintf(name, sizeof name, "/frames/frame-%04d.png", kMenusLastFrame + 60);
    EXPECT_FALSE(std::filesystem::exists(sFolder + name)) << "the program ran on after the yes";
}

// How many pixels of a rectangle pass a colour test.
template <typename Test>
int MenusCountIn(const PNGImage& image, u32 x0, u32 y0, u32 x1, u32 y1, Test test) {
    int count = 0;
    for (u32 y = y0; y < y1; ++y) {
        for (u32 x = x0; x < x1; ++x) {
            count += test(image.Pixel(x, y)) ? 1 : 0;
        }
    }
    return count;
}

bool MenusLight(const u8* p) {
    return p[0] > 180 && p[1] > 180 && p[2] > 180;
}

bool MenusRed(const u8* p) {
    return p[0] > 200 && p[1] < 90 && p[2] < 90;
}

bool MenusGold(const u8* p) {
    return p[0] > 180 && p[1] > 140 && p[2] < 100;
}

// The main menu's parts each where they belong, with their label or icon:
// the faith with its coin, the promotion badge on the shop button's corner
// (none on the title), the offer of the day's names and prices with their
// coins, the challenge button's label and its panel's text; no pointer
// hint on the touch screen.
TEST_F(ProgramMenusRun, TheMainMenuShowsEachPartLabelledInItsPlace) {
    ASSERT_EQ(sStatus, 0) << sErrors;
    PNGImage main;
    ASSERT_TRUE(Frame(180, &main));
    struct Part {
        const char* what;
        u32 x0, y0, x1, y1;
        bool (*test)(const u8*);
        int least;
        int most;
    };
    const Part parts[] = {
        {"the faith's coin", 68, 32, 88, 52, MenusGold, 120, 400},
        {"the faith's amount", 120, 32, 170, 50, MenusLight, 20, 400},
        {"no badge on the title", 120, 60, 420, 135, MenusRed, 0, 0},
        {"the badge on the shop button's corner", 948, 177, 972, 201, MenusRed, 120, 600},
        {"the offer's item name", 70, 436, 200, 452, MenusLight, 20, 1000},
        {"the old price's coin", 340, 502, 356, 518, MenusGold, 60, 300},
        {"the sale price's coin", 340, 538, 356, 554, MenusGold, 60, 300},
        {"the challenge button's label", 720, 410, 835, 428, MenusLight, 20, 1000},
        {"the challenge panel's text beside its icon", 748, 438, 846, 490, MenusLight, 150, 3000},
        {"no pointer hint under the play button", 300, 365, 470, 395, MenusLight, 0, 0},
    };
    for (const Part& part : parts) {
        const int count = MenusCountIn(main, part.x0, part.y0, part.x1, part.y1, part.test);
        EXPECT_GE(count, part.least) << part.what;
        EXPECT_LE(count, part.most) << part.what;
    }
}

// The quit confirmation's buttons carry their labels, drawn over them.
TEST_F(ProgramMenusRun, TheQuitConfirmationsButtonsAreLabelled) {
    ASSERT_EQ(sStatus, 0) << sErrors;
    PNGImage confirm;
    ASSERT_TRUE(Frame(1620, &confirm));
    EXPECT_GT(MenusCountIn(confirm, 252, 354, 483, 390, MenusLight), 30) << "no";
    EXPECT_GT(MenusCountIn(confirm, 541, 354, 772, 390, MenusLight), 30) << "yes";
    // Each label in the middle of its button, the button's fill around it.
    EXPECT_GT(FlatShare(confirm, 260, 358, 330, 386), 0.98);
    EXPECT_GT(FlatShare(confirm, 690, 358, 765, 386), 0.98);
}

// The quit confirmation's question is written at the size of its buttons'
// labels, in the middle of the panel above them.
TEST_F(ProgramMenusRun, TheQuitConfirmationsQuestionReadsLikeItsButtons) {
    ASSERT_EQ(sStatus, 0) << sErrors;
    PNGImage confirm;
    ASSERT_TRUE(Frame(1620, &confirm));
    u32 top = 600;
    u32 bottom = 0;
    u32 left = 1024;
    u32 right = 0;
    for (u32 y = 190; y < 345; ++y) {
        for (u32 x = 240; x < 790; ++x) {
            if (MenusLight(confirm.Pixel(x, y))) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_LT(top, bottom) << "no question";
    EXPECT_GE(bottom - top, 17u) << "the question's letters are small";
    EXPECT_LT(std::abs(static_cast<int>(left + right) - 1024), 24) << "the question is not centred";
}

// The tower list shows its title and the note that the sample has none of
// its towers; its back button (on a command bar), like those of the
// high-score screen and the option screens, is as tall as the help and
// options screen's.
TEST_F(ProgramMenusRun, TheTowerListShowsItsTitleAndNoteAndAFullBackButton) {
    ASSERT_EQ(sStatus, 0) << sErrors;
    PNGImage list;
    ASSERT_TRUE(Frame(420, &list));
    EXPECT_GT(MenusCountIn(list, 100, 50, 300, 100, MenusLight), 300) << "the title";
    EXPECT_GT(MenusCountIn(list, 180, 262, 845, 330, MenusLight), 1500) << "the note";
    const auto backRows = [](const PNGImage& image) {
        int rows = 0;
        for (u32 y = 530; y < 600; ++y) {
            const u8* p = image.Pixel(60, y);
            rows += std::abs(p[0] - 96) + std::abs(p[1] - 112) + std::abs(p[2] - 128) <= 24 ? 1 : 0;
        }
        return rows;
    };
    PNGImage options;
    ASSERT_TRUE(Frame(1860, &options));
    const int tall = backRows(options);
    EXPECT_GE(tall, 26);
    EXPECT_EQ(backRows(list), tall) << "the tower list's back button";
    const struct {
        int frame;
        const char* screen;
    } kCommandBars[] = {{1980, "statistics"}, {2220, "credits"},  {2460, "how to play"},
                        {2700, "controls"},   {2940, "settings"}, {3780, "high scores"}};
    for (const auto& bar : kCommandBars) {
        PNGImage screen;
        ASSERT_TRUE(Frame(bar.frame, &screen)) << bar.screen;
        EXPECT_EQ(backRows(screen), tall) << "the " << bar.screen << " screen's back button";
    }
}

// The credits scroll up from their panel's bottom edge and show only
// inside it: 1.5 s into the scroll the first title has come up over the
// panel's lower edge, the panel above it is still empty, and no label
// shows under the panel, where the screen's background is, or above it.
TEST_F(ProgramMenusRun, TheCreditsShowOnlyInsideTheirPanel) {
    ASSERT_EQ(sStatus, 0) << sErrors;
    PNGImage credits;
    ASSERT_TRUE(Frame(2220, &credits));
    const u8* ground = credits.Pixel(100, 300);
    const auto offGround = [&](const u8* p) {
        return std::abs(p[0] - ground[0]) + std::abs(p[1] - ground[1]) + std::abs(p[2] - ground[2]) > 24;
    };
    // Between the panel and the screen's bottom edge, right of Back.
    EXPECT_EQ(MenusCountIn(credits, 180, 542, 980, 600, offGround), 0) << "a label below the panel";
    // Between the title and the panel's top edge.
    EXPECT_EQ(MenusCountIn(credits, 180, 70, 980, 88, offGround), 0) << "a label above the panel";
    // The first title, in its orange, at the panel's lower edge.
    const auto orange = [](const u8* p) { return p[0] > 150 && p[2] < 80; };
    EXPECT_GT(MenusCountIn(credits, 400, 500, 624, 540, orange), 100) << "the first title";
    // The panel above it, as the run shows it.
    EXPECT_GT(FlatShare(credits, 200, 120, 820, 480), 0.98);
}

// With no arcane chosen, the endless set-up screen shows its two empty
// arcane places, each a flat fill with a plus sign in its middle, with no
// text under them (no key shown raw).
TEST_F(ProgramMenusRun, TheEndlessSetUpShowsItsEmptyArcanePlaces) {
    ASSERT_EQ(sStatus, 0) << sErrors;
    PNGImage setUp;
    ASSERT_TRUE(Frame(300, &setUp));
    for (const u32 x : {560u, 753u}) {
        SCOPED_TRACE(x);
        EXPECT_GT(FlatShare(setUp, x, 125, x + 95, 140), 0.98);
        EXPECT_GT(FlatShare(setUp, x, 185, x + 95, 205), 0.98);
        EXPECT_GT(MenusCountIn(setUp, x + 30, 145, x + 65, 180, MenusLight), 40) << "the plus sign";
        EXPECT_EQ(MenusCountIn(setUp, x, 145, x + 25, 180, MenusLight), 0) << "a mark beside the plus sign";
        const u8* fill = setUp.Pixel(x + 10, 165);
        EXPECT_LE(std::abs(fill[0] - 48) + std::abs(fill[1] - 80) + std::abs(fill[2] - 120), 24);
        EXPECT_EQ(MenusCountIn(setUp, x - 20, 220, x + 120, 244, MenusLight), 0) << "a text under the place";
    }
}

// No warning or error line once the walk has begun: every line the sample
// data could cause in these screens (a missing component, text, action or
// navigation entry) would show here.
TEST_F(ProgramMenusRun, TheWalkLogsNoWarningOrError) {
    ASSERT_EQ(sStatus, 0) << sErrors;
    const size_t first = sLog.find("[HUD] clicking button ");
    ASSERT_NE(first, std::string::npos);
    std::istringstream lines(sLog.substr(first));
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.find("] !!! "), std::string::npos) << line;
        for (const char* part : {"Could not", "invalid argument", "not found", "not been registered"}) {
            EXPECT_EQ(line.find(part), std::string::npos) << line;
        }
    }
}

// Nor before it, from the start on.
TEST_F(ProgramMenusRun, TheWholeRunLogsNoWarningOrErrorOfItsOwn) {
    ASSERT_EQ(sStatus, 0) << sErrors;
    EXPECT_EQ(program_run::UnexpectedLogLines(sLog, {}), "");
}

}  // namespace
