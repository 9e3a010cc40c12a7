// The pause screen in the korvagame program, from one run of the pause
// touches (tools/packbuilder/data/PauseTouches.txt) on the fixed game
// clock: the back key pauses the sample mission and resumes it from the
// pause screen, the restart button asks to confirm and "no" leaves the
// pause screen as it was.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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

// The run's frames end after the last back key has resumed the mission.
constexpr int kFrames = 1590;

struct PauseRun {
    int status = -1;
    std::string errors;
    std::string folder;
    std::string log;
};

class ProgramPauseRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sDir = new TempDir;
        sRun = new PauseRun;
        sRun->folder = std::filesystem::canonical(sDir->Path()).string();
        if (!program_run::WritePack(PACKBUILDER_PATH, sRun->folder)) {
            return;
        }
        sRun->status = program_run::Run(KORVAGAME_PATH, sRun->folder,
                                        "--data '" + sRun->folder + "' --frames " + std::to_string(kFrames) +
                                            " --fixed-fps 60 --date " + sample_pack::kSampleDay +
                                            " --touches '" + KORVA_PAUSE_TOUCHES + "' --capture frames",
                                        &sRun->errors);
        sRun->log = TempDir::Read(sRun->folder + "/OVXClient.log");
    }

    static void TearDownTestSuite() {
        delete sRun;
        sRun = nullptr;
        delete sDir;
        sDir = nullptr;
    }

    void SetUp() override { ASSERT_EQ(sRun->status, 0) << sRun->errors; }

    static PNGImage Frame(int number) {
        char name[32];
        std::snprintf(name, sizeof name, "/frames/frame-%04d.png", number);
        PNGImage image;
        std::string error;
        EXPECT_TRUE(ReadPNGFile(sRun->folder + name, &image, &error)) << error;
        return image;
    }

    static TempDir* sDir;
    static PauseRun* sRun;
};

TempDir* ProgramPauseRun::sDir = nullptr;
PauseRun* ProgramPauseRun::sRun = nullptr;

TEST_F(ProgramPauseRun, TheBackKeyAndThePauseButtonsLeadWhereThePauseModelSays) {
    const std::vector<std::string> texts = {
        "Korva.SetGamePhase : Game Running",
        "[HUD] The user has pushed the return button, pausing the game",
        "Korva.SetGamePhase : Paused",
        // The back key on the pause screen is its resume button.
        "[HUD] The user has pushed the return button",
        "InputManager.onClickedButton ( HUDMenuPause.Common_Button_Launch_Idle, false)",
        "[GAME] leaving pause, going into GameRunning",
        "[HUD] The user has pushed the return button, pausing the game",
        "InputManager.onClickedButton ( HUDMenuPause.Common_Button_Text_Idle_restart, false)",
        "[POPUP] : popup has been created with text \"lbl_confirm_restart\"",
        "Common_Button_Text_Idle_no, false)",
        "[POPUP] : Input popup ( Confirm ) destruction, going back to \"HUDMenuPause.Common_Button_Launch_Idle\"",
        "InputManager.onClickedButton ( HUDMenuPause.Common_Button_Launch_Idle, false)",
        "Korva.SetGamePhase : Game Running"};
    const std::vector<size_t> places = Places(sRun->log, texts);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_NE(places[i], std::string::npos) << "missing in order: " << texts[i];
    }
    EXPECT_EQ(CountOf(sRun->log, "HUDManagerAI.onKeyboardKeyUp(34)"), 4);
    EXPECT_EQ(CountOf(sRun->log, "Korva.SetGamePhase : Paused"), 2);
    // "no" restarts nothing and leaves for no menu.
    EXPECT_EQ(CountOf(sRun->log, "onGameOverRestartClicked"), 0);
    EXPECT_EQ(CountOf(sRun->log, "hud.callAction : action 'HUDMenuPause."), 0) << sRun->log;
    // The campaign's screens on the way each open on their first button.
    EXPECT_EQ(CountOf(sRun->log, "HUD change without changing button"), 0);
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

}  // namespace
