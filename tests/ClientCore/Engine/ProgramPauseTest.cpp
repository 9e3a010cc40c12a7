// The pause and results screens in the korvagame program, from one run of
// the pause touches (tools/packbuilder/data/PauseTouches.txt) on the fixed
// game clock: the back key pauses the sample mission and resumes it from
// the pause screen, the restart button asks to confirm and "no" leaves the
// pause screen as it was; the main-menu button asks too, and after two
// "no" the restart's "yes" starts the mission again. That mission runs to
// its results screen, whose restart button starts it once more; paused
// again, the main-menu button's "yes" leads back to the menus.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "SamplePack.h"
#include "support/PNGImage.h"
#include "support/ProgramRun.h"

namespace {

using program_run::CountOf;
using program_run::FlatShare;
using program_run::Places;

// The run's frames end on the menus, after the last "yes".
constexpr int kFrames = 5580;
// The results screen with its buttons faded in, the mission its restart
// button started again, and the menus the pause's main-menu button led to.
constexpr int kResultsFrame = 5100;
constexpr int kRestartedFrame = 5220;
constexpr int kMenusFrame = 5580;

class ProgramPauseRun : public program_run::TouchRunTest<ProgramPauseRun> {
public:
    static void Start(program_run::TouchRun* run) {
        program_run::RunTouches(run, KORVAGAME_PATH, PACKBUILDER_PATH, KORVA_PAUSE_TOUCHES, kFrames,
                                std::string("--date ") + sample_pack::kSampleDay);
    }
};

// The defeat's priest on the tower loses its protection; the restarts'
// resets of the powers stop no sound the restart has stopped already.
TEST_F(ProgramPauseRun, TheLogHasNoWarningOrErrorButTheDefeats) {
    EXPECT_EQ(program_run::UnexpectedLogLines(sRun->log, {"Disable priest protection"}), "");
}

TEST_F(ProgramPauseRun, TheBackKeyAndThePauseButtonsLeadWhereThePauseModelSays) {
    const std::vector<std::string> texts = {
        "Korva.SetGamePhase : Game Running", "[HUD] The user has pushed the return button, pausing the game",
        "Korva.SetGamePhase : Paused",
        // The back key on the pause screen is its resume button.
        "[HUD] The user has pushed the return button",
        "InputManager.onClickedButton ( HUDMenuPause.Common_Button_Launch_Idle, false)",
        "[GAME] leaving pause, going into GameRunning", "[HUD] The user has pushed the return button, pausing the game",
        "InputManager.onClickedButton ( HUDMenuPause.Common_Button_Text_Idle_restart, false)",
        "[POPUP] : popup has been created with text \"lbl_confirm_restart\"", "Common_Button_Text_Idle_no, false)",
        "[POPUP] : Input popup ( Confirm ) destruction, going back to \"HUDMenuPause.Common_Button_Launch_Idle\"",
        "InputManager.onClickedButton ( HUDMenuPause.Common_Button_Launch_Idle, false)",
        "Korva.SetGamePhase : Game Running"};
    const std::vector<size_t> places = Places(sRun->log, texts);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_NE(places[i], std::string::npos) << "missing in order: " << texts[i];
    }
    EXPECT_EQ(CountOf(sRun->log, "HUDManagerAI.onKeyboardKeyUp(34)"), 6);
    EXPECT_EQ(CountOf(sRun->log, "Korva.SetGamePhase : Paused"), 4);
    // Only the two "yes" leave: a restart and the way to the menus; the
    // results screen's restart is the other restart.
    EXPECT_EQ(CountOf(sRun->log, "MainAI.RestartLevel()"), 2);
    EXPECT_EQ(CountOf(sRun->log, "Common_Button_Text_Idle_yes, false)"), 2);
    EXPECT_EQ(CountOf(sRun->log, "hud.callAction : action 'HUDMenuPause."), 0) << sRun->log;
    // The campaign's screens on the way each open on their first button.
    EXPECT_EQ(CountOf(sRun->log, "HUD change without changing button"), 0);
}

// After the first "no", each pause button a tap reaches still answers:
// the main-menu button's question, its "no", the restart button's
// question, whose "yes" starts the mission again (a new objective pop-up);
// then the results screen's restart, and the pause's way to the menus.
TEST_F(ProgramPauseRun, AfterANoThePauseButtonsAnswerAndBothYesLeave) {
    const std::vector<std::string> texts = {
        "Common_Button_Text_Idle_no, false)",
        "[GAME] leaving pause, going into GameRunning",
        "[HUD] The user has pushed the return button, pausing the game",
        "InputManager.onClickedButton ( HUDMenuPause.Common_Button_Text_Idle_restart, false)",
        "Common_Button_Text_Idle_no, false)",
        "InputManager.onClickedButton ( HUDMenuPause.Common_Button_Back_Idle, false)",
        "[POPUP] : popup has been created with text \"lbl_confirm_main_menu\"",
        "Common_Button_Text_Idle_no, false)",
        "InputManager.onClickedButton ( HUDMenuPause.Common_Button_Text_Idle_restart, false)",
        "[POPUP] : popup has been created with text \"lbl_confirm_restart\"",
        "Common_Button_Text_Idle_yes, false)",
        "MainAI.RestartLevel()",
        "Korva.SetGamePhase : Game Running",
        "[POPUP] : popup has been created with text \"mission01_objective\"",
        "Korva.SetGamePhase : Game Over",
        "InputManager.onClickedButton ( HUDMenuGOSingle.CommonTablet_Button_EmptyBtn_Idle_restart, false)",
        "MainAI.RestartLevel()",
        "Korva.SetGamePhase : Game Running",
        "Korva.SetGamePhase : Paused",
        "InputManager.onClickedButton ( HUDMenuPause.Common_Button_Back_Idle, false)",
        "[POPUP] : popup has been created with text \"lbl_confirm_main_menu\"",
        "Common_Button_Text_Idle_yes, false)",
        "Korva.SetGamePhase : Menu"};
    const std::vector<size_t> places = Places(sRun->log, texts);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_NE(places[i], std::string::npos) << "missing in order: " << texts[i];
    }
    // The version sells no korvas: the faith bar behind the korvas row lets
    // the tap through and opens no shop.
    EXPECT_EQ(CountOf(sRun->log, "PlayerFaithBar"), 0);
    EXPECT_EQ(CountOf(sRun->log, "onOpenPeltoShop"), 0);
    EXPECT_EQ(CountOf(sRun->log, "Error when try to change visible state"), 0);
}

// The results' restart starts its waves with the level, as the first
// start and the pause's restart do: none during the loading, the first
// once the game runs, and the second not before the camera intro's end,
// which the third game never reaches before its pause.
TEST_F(ProgramPauseRun, TheResultsRestartStartsItsWavesWithTheLevel) {
    const std::string& log = sRun->log;
    const size_t restart = log.find("HUDMenuGOSingle.CommonTablet_Button_EmptyBtn_Idle_restart, false)");
    ASSERT_NE(restart, std::string::npos);
    const size_t running = log.find("Korva.SetGamePhase : Game Running", restart);
    ASSERT_NE(running, std::string::npos);
    const size_t menus = log.find("Korva.SetGamePhase : Menu", running);
    ASSERT_NE(menus, std::string::npos);
    const std::string loading = log.substr(restart, running - restart);
    const std::string played = log.substr(running, menus - running);
    EXPECT_EQ(CountOf(loading, "is launching."), 0) << loading;
    EXPECT_EQ(CountOf(played, "1) Wave 1 for difficulty 1 is launching."), 1);
    EXPECT_EQ(CountOf(played, "is launching."), 1) << played;
    EXPECT_EQ(CountOf(log, "UnPopFx pool is empty"), 0);
}

int Distance(const u8* a, const u8* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

TEST_F(ProgramPauseRun, ThePauseScreenShowsWhilePausedOnlyAndTheQuestionOverIt) {
    // The resume button's flat blue-grey fill, left of its label, covers
    // the sky while paused (frames 1260, 1380, 1500) and is gone once
    // resumed (1320, 1560).
    const PNGImage first = Frame(1260);
    ASSERT_EQ(first.width, 1024u);
    ASSERT_EQ(first.height, 600u);
    const u8* fill = first.Pixel(400, 120);
    EXPECT_GT(fill[2], fill[0] + 16) << "a blue-grey fill";
    for (const int paused : {1260, 1380, 1500}) {
        const PNGImage frame = Frame(paused);
        EXPECT_GT(FlatShare(frame, 375, 100, 440, 140), 0.98) << paused;
        EXPECT_LE(Distance(frame.Pixel(400, 120), fill), 6) << paused;
    }
    for (const int running : {1320, 1560}) {
        const PNGImage frame = Frame(running);
        EXPECT_GT(Distance(frame.Pixel(400, 120), fill), 96) << running;
    }
    // The question's panel (frame 1440) dims the main-menu button below
    // the restart one; with the question gone (1500) it is as before it.
    const PNGImage asking = Frame(1440);
    const PNGImage answered = Frame(1500);
    const PNGImage before = Frame(1380);
    EXPECT_GT(Distance(asking.Pixel(400, 340), answered.Pixel(400, 340)), 24);
    EXPECT_LE(Distance(answered.Pixel(400, 340), before.Pixel(400, 340)), 6);
}

// The results screen as the run shows it: within a tolerance of its
// reference frame (KORVA_UPDATE_REFERENCES=1 rewrites it), an opaque panel
// where the game's HUD (the arcane panels, the pop-up's OK) lay below it,
// every row of the table captioned, no orange selection over it, and the
// command bar's restart button. Its restart leaves the panel for the
// scene; the pause's main-menu answer leads to the menus' brown screen.
TEST_F(ProgramPauseRun, TheResultsScreenCoversTheGameAndCaptionsEveryRow) {
    const PNGImage results = Frame(kResultsFrame);
    ASSERT_EQ(results.width, 1024u);
    const std::string reference = "ClientCore/Engine/references/screen-results-run.png";
    std::string why;
    if (UpdatingReferences()) {
        EXPECT_TRUE(MatchReference(reference, results, &why)) << why;
    } else {
        PNGImage expected;
        ASSERT_TRUE(ReadPNGFile(ReferencePath(reference), &expected, &why)) << why;
        EXPECT_TRUE(CompareImages(expected, results, 24, 0.01, &why)) << why;
    }
    const u8 panel[3] = {30, 54, 86};
    // Where the arcane panels and the OK button of the game's HUD lie.
    for (const auto& [x0, y0, x1, y1] : {std::array<int, 4>{120, 445, 400, 500}, std::array<int, 4>{640, 445, 900, 580},
                                         std::array<int, 4>{460, 548, 560, 580}}) {
        EXPECT_GT(FlatShare(results, x0, y0, x1, y1), 0.99) << x0 << "," << y0;
        EXPECT_LE(Distance(results.Pixel(x0 + 5, y0 + 5), panel), 6) << x0 << "," << y0;
    }
    // Each caption of the left column (time, score, workers, priests, siege
    // towers, boats) leaves text in its row; none is a lone dash.
    for (int row = 0; row < 6; ++row) {
        const int y = 260 + 27 * row;
        EXPECT_LT(FlatShare(results, 70, y, 140, y + 14), 0.97) << "row " << row;
    }
    int orange = 0;
    for (u32 y = 130; y < 460; ++y) {
        for (u32 x = 40; x < 980; ++x) {
            const u8* p = results.Pixel(x, y);
            orange += p[0] > 180 && p[1] > 120 && p[2] < 90 ? 1 : 0;
        }
    }
    EXPECT_EQ(orange, 0) << "an orange selection over the table";
    const u8 blue[3] = {64, 96, 191};
    EXPECT_GT(FlatShare(results, 110, 514, 170, 518), 0.98);
    EXPECT_LE(Distance(results.Pixel(140, 516), blue), 6);

    const PNGImage restarted = Frame(kRestartedFrame);
    EXPECT_GT(Distance(restarted.Pixel(512, 300), panel), 60) << "the panel after the restart";
    const PNGImage menus = Frame(kMenusFrame);
    const u8 brown[3] = {87, 51, 35};
    EXPECT_GT(FlatShare(menus, 300, 300, 460, 380), 0.98);
    EXPECT_LE(Distance(menus.Pixel(400, 350), brown), 6);
}

}  // namespace
