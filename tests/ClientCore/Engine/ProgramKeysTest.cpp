// Key lines of the touches file in the korvagame program: the back key
// pressed in the sample mission reaches the HUD manager, which pauses the
// game and shows the pause screen; a bad key line ends the program.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

int RunKorvagame(const std::string& folder, const std::string& arguments, std::string* errors) {
    return program_run::Run(KORVAGAME_PATH, folder, arguments, errors);
}

TEST(ProgramKeysTest, TheBackKeyPausesTheSampleMissionAndShowsThePauseScreen) {
    TempDir dir;
    const std::string folder = std::filesystem::canonical(dir.Path()).string();
    ASSERT_TRUE(program_run::WritePack(PACKBUILDER_PATH, folder));
    // The mission runs from frame 60 or so; back goes down at frame 180
    // and up six frames later.
    std::ofstream(folder + "/keys.txt") << "# the back key in the mission\n3.0 key down back\n3.1 key up back\n";
    std::string errors;
    const int status =
        RunKorvagame(folder,
                     "--data '" + folder + "' --frames 240 --fixed-fps 60 --date " + sample_pack::kSampleDay +
                         " --mission Mission01 --touches keys.txt --capture frames",
                     &errors);
    ASSERT_EQ(status, 0) << errors;
    const std::string log = TempDir::Read(folder + "/OVXClient.log");
    const std::vector<std::string> texts = {"Korva.SetGamePhase : Game Running", "HUDManagerAI.onKeyboardKeyUp(34)",
                                            "[HUD] The user has pushed the return button, pausing the game",
                                            "Korva.SetGamePhase : Paused"};
    const std::vector<size_t> places = Places(log, texts);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_NE(places[i], std::string::npos) << "missing in order: " << texts[i] << "\n" << log;
    }
    EXPECT_EQ(CountOf(log, "HUDManagerAI.onKeyboardKeyUp("), 1) << log;
    // The mission started at once, with no menu shown first, still warns of
    // the menus it skipped.
    EXPECT_EQ(program_run::UnexpectedLogLines(log, {"[LoadingAI] Could not find component HUDMenuLoading2.Container",
                                                    "nRandom is inferior to 1, it shouldn't",
                                                    "[HUD] : hud animation from  to HUDMenuArcanes.Container",
                                                    "[HUD] : HUD change without changing button"}),
              "");
    // The mission starts before the menus have made the loading screen: the
    // loading does not look for its light at every frame.
    EXPECT_EQ(CountOf(log, "[LOADING] could not find component"), 0) << log;

    // Frame 180 is the mission before the key; at 240 the pause screen's
    // resume button (on its top row; left of its centred label) covers the
    // sky and the hills with its flat fill.
    PNGImage before;
    PNGImage paused;
    std::string error;
    ASSERT_TRUE(ReadPNGFile(folder + "/frames/frame-0180.png", &before, &error)) << error;
    ASSERT_TRUE(ReadPNGFile(folder + "/frames/frame-0240.png", &paused, &error)) << error;
    ASSERT_EQ(before.width, 1024u);
    ASSERT_EQ(paused.width, 1024u);
    ASSERT_EQ(paused.height, 600u);
    EXPECT_GT(FlatShare(paused, 375, 100, 440, 140), 0.98);
    const u8* fill = paused.Pixel(400, 120);
    const u8* scene = before.Pixel(400, 120);
    EXPECT_GT(fill[2], fill[0] + 16) << "a blue-grey fill";
    EXPECT_GT(std::abs(fill[0] - scene[0]) + std::abs(fill[1] - scene[1]) + std::abs(fill[2] - scene[2]), 96)
        << "the fill covers the scene of frame 180";
}

TEST(ProgramKeysTest, ABadKeyLineEndsTheProgramWithStatus2NamingItsLine) {
    TempDir dir;
    const std::string folder = std::filesystem::canonical(dir.Path()).string();
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"0 0 down 0 0\n1 key down home\n", "line 2: unknown key NAME"},
        {"1 key up back\n", "line 1: up of a key that is not down"},
        {"# keys\n1 key down\n", "line 2: expected 4 fields: TIME key down|up NAME"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream(folder + "/keys.txt") << c.text;
        std::string errors;
        EXPECT_EQ(RunKorvagame(folder, "--data '" + folder + "' --frames 3 --touches keys.txt", &errors), 2);
        EXPECT_EQ(errors, "korvagame: touches file keys.txt " + std::string(c.line) + "\n");
    }
}

}  // namespace
