// Key lines of the touches file in the korvagame program: the back key
// pressed in the sample mission (started by --mission, under the menus'
// loading screen) reaches the HUD manager, which pauses the game and shows
// the pause screen; a bad key line ends the program.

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

// The arcane panels of the HUD of play (left, right) at 1024 x 600.
constexpr u32 kKeysArcanePanels[2][4] = {{130, 455, 398, 578}, {626, 455, 894, 578}};

// Lit (near-white) points of the rectangle [x0, x1) x [y0, y1).
u32 KeysLitPoints(const PNGImage& image, u32 x0, u32 y0, u32 x1, u32 y1) {
    return program_run::LitPoints(image, x0, y0, x1, y1);
}

// The run starts the mission itself (--mission) once the menus take input,
// as a tap would: under the menus' loading screen, with no component
// missing. At 50 frames a second the mission is sent at frame 104 and
// loads until frame 155, so frame 120 is its loading.
TEST(ProgramKeysTest, TheBackKeyPausesTheSampleMissionAndShowsThePauseScreen) {
    TempDir dir;
    const std::string folder = std::filesystem::canonical(dir.Path()).string();
    ASSERT_TRUE(program_run::WritePack(PACKBUILDER_PATH, folder));
    // The mission runs from frame 155; back goes down at frame 200 and up
    // five frames later.
    std::ofstream(folder + "/keys.txt") << "# the back key in the mission\n4.0 key down back\n4.1 key up back\n";
    std::string errors;
    const int status =
        RunKorvagame(folder,
                     "--data '" + folder + "' --frames 240 --fixed-fps 50 --date " + sample_pack::kSampleDay +
                         " --mission Mission01 --touches keys.txt --capture frames --captured-only",
                     &errors);
    ASSERT_EQ(status, 0) << errors;
    const std::string log = TempDir::Read(folder + "/OVXClient.log");
    const std::vector<std::string> texts = {
        "[INPUTS] InputManager.onEnable(true)", "Mission 'Mission01' started",
        "[LOADING] Displaying loading HUD",     "Korva.SetGamePhase : Game Running",
        "HUDManagerAI.onKeyboardKeyUp(34)",     "[HUD] The user has pushed the return button, pausing the game",
        "Korva.SetGamePhase : Paused"};
    const std::vector<size_t> places = Places(log, texts);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_NE(places[i], std::string::npos) << "missing in order: " << texts[i] << "\n" << log;
    }
    EXPECT_EQ(CountOf(log, "HUDManagerAI.onKeyboardKeyUp("), 1) << log;
    // The loading screen exists when the mission starts: the loading finds
    // its container and its light, and no component is missing.
    EXPECT_EQ(CountOf(log, "Could not find"), 0) << log;
    // Warnings of the menus the mission start skips, and no other: the
    // main menu's glows and its offer's shop shake still loop when the start
    // (not the menu's own exit, which stops them) removes the menus.
    EXPECT_EQ(program_run::UnexpectedLogLines(log, program_run::kMissionStartLogLines), "");
    EXPECT_EQ(CountOf(log, "[LOADING] could not find component"), 0) << log;
    // One loading screen, not hidden by the menus' own end of loading
    // before the mission's.
    EXPECT_EQ(CountOf(log, "[LOADING] Displaying loading HUD"), 1) << log;
    EXPECT_EQ(CountOf(log, "Loading HUD is already enabled"), 0) << log;
    const size_t running = log.find("Korva.SetGamePhase : Game Running");
    ASSERT_NE(running, std::string::npos);
    EXPECT_EQ(CountOf(log.substr(places[2], running - places[2]), "[LOADING] Hiding loading HUD"), 0) << log;

    // Frame 120 is the loading, 180 the mission before the key; at 240 the
    // pause screen's resume button (on its top row; left of its centred
    // label) covers the sky and the hills with its flat fill.
    PNGImage loading;
    PNGImage before;
    PNGImage paused;
    std::string error;
    ASSERT_TRUE(ReadPNGFile(folder + "/frames/frame-0120.png", &loading, &error)) << error;
    ASSERT_TRUE(ReadPNGFile(folder + "/frames/frame-0180.png", &before, &error)) << error;
    ASSERT_TRUE(ReadPNGFile(folder + "/frames/frame-0240.png", &paused, &error)) << error;
    ASSERT_EQ(loading.width, 1024u);
    ASSERT_EQ(loading.height, 600u);
    ASSERT_EQ(before.width, 1024u);
    ASSERT_EQ(paused.width, 1024u);
    ASSERT_EQ(paused.height, 600u);
    // The loading screen covers the HUD of play: black where the arcane
    // panels are drawn in play, and its tip's light letters on the black.
    for (const auto& panel : kKeysArcanePanels) {
        EXPECT_GT(FlatShare(loading, panel[0], panel[1], panel[2], panel[3]), 0.99) << panel[0];
        const u8* p = loading.Pixel((panel[0] + panel[2]) / 2, (panel[1] + panel[3]) / 2);
        EXPECT_TRUE(p[0] < 24 && p[1] < 24 && p[2] < 24) << panel[0];
        EXPECT_LT(FlatShare(before, panel[0], panel[1], panel[2], panel[3]), 0.5) << panel[0];
    }
    EXPECT_GT(KeysLitPoints(loading, 100, 405, 920, 450), 500u);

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
