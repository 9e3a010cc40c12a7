// The host's --hud setting: parsing, and korvagame instantiating the
// sample pack's HUD template once the game has started.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ClientCore/Engine/Program.h"
#include "ProgramArgs.h"
#include "support/GameFixtures.h"
#include "support/SampleHUD.h"
#include "support/TempDir.h"

namespace {

// One settings object goes through all the calls, so each successful Parse must also replace what
// the previous one left in hud. KORVA_HUD belongs to the whole process: it is cleared first so an
// inherited value cannot upset the empty default, and again at the end so later tests start
// without it.
TEST(ProgramHUDTest, HUDTemplateIsAnOptionOrAVariable) {
    unsetenv("KORVA_HUD");
    ProgramSettings settings;
    ASSERT_TRUE(Parse({}, &settings));
    EXPECT_STREQ(settings.hud, "");
    ASSERT_TRUE(Parse({"--hud", "SampleHUD"}, &settings));
    EXPECT_STREQ(settings.hud, "SampleHUD");
    setenv("KORVA_HUD", "Menu", 1);
    ASSERT_TRUE(Parse({}, &settings));
    EXPECT_STREQ(settings.hud, "Menu");
    ASSERT_TRUE(Parse({"--hud", "Other"}, &settings));
    EXPECT_STREQ(settings.hud, "Other");
    ::testing::internal::CaptureStderr();
    // KORVA_HUD still holds "Menu" here, so an option without a value has to fail and not fall
    // back to the variable.
    EXPECT_FALSE(Parse({"--hud"}, &settings));
    EXPECT_FALSE(Parse({"--hud", ""}, &settings));
    EXPECT_FALSE(Parse({"--hud", std::string(2000, 'h')}, &settings));
    // Set but empty is refused, while the unset variable of the first call gives an empty hud.
    setenv("KORVA_HUD", "", 1);
    EXPECT_FALSE(Parse({}, &settings));
    ::testing::internal::GetCapturedStderr();
    unsetenv("KORVA_HUD");
}

// A file that cannot be opened gives "", so a missing log shows up as a failed search in the
// caller.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ProgramHUDTest, KorvagameInstantiatesTheSampleHUD) {
    TempDir dir;
    const std::string folder = dir.Path().string();
    std::string error;
    const sample_hud::PackFiles files = sample_hud::Files(&error);
    ASSERT_FALSE(files.empty()) << error;
    ASSERT_FALSE(game_fixtures::WriteApplicationPack(folder, 6699, 0, "Main", files).empty());
    struct Case {
        const char* hud;
        bool found;
    };
    for (const Case& c : {Case{"SampleHUD", true}, Case{"Nope", false}}) {
        SCOPED_TRACE(c.hud);
        const std::string command = std::string("'") + KORVAGAME_PATH + "' --app '" + folder + "' --data '" + folder +
                                    "' --frames 5 --fps 0 --hud " + c.hud + " 2>/dev/null";
        // A missing template ends the program with status 1.
        const int status = std::system(command.c_str());
        // std::system returns a wait status, and WEXITSTATUS has a meaning only once WIFEXITED
        // holds.
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), c.found ? 0 : 1);
        // Both runs share the folder, so the "Nope" case passes only if the log no longer holds
        // the first run's font line.
        const std::string log = ReadText(folder + "/OVXClient.log");
        const std::string warning = std::string("Could not instantiate HUD template '") + c.hud + "'";
        EXPECT_EQ(log.find(warning) != std::string::npos, !c.found) << log;
        // The label's font is the dynamic DejaVu Sans of the pack.
        EXPECT_EQ(log.find("Created dynamic font page") != std::string::npos, c.found) << log;
    }
}

}  // namespace
