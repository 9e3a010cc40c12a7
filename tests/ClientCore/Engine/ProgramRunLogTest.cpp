// The check of a program run's log: every line with a warning or error
// mark is reported, but for the lines every run logs and the run's own
// allowed ones.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ProgramRun.h"

namespace {

TEST(ProgramRunLogLines, EachMarkedLineIsReportedButTheAllowedOnes) {
    struct Case {
        const char* line;
        bool reported;
    };
    const Case cases[] = {
        {"[12/29 02:35:38] ... [HUD] clicking button HUDMenuMain.Play", false},
        {"[12/29 02:35:38] !!! [HUD] Could not find pause menu", true},
        {"[12/29 02:35:38] XXX nRandom is inferior to 1", true},
        {"[12/29 02:35:38] ... [HUD] Could not find Component Off and On : A, B", true},
        {"[12/29 02:35:38] ... resetButton: could not find component X", true},
        {"[12/29 02:35:38] ... table.getAt : invalid argument 1 (nil)", true},
        {"[12/29 02:35:38] ... hud.callAction : action 'X' not found", true},
        {"[12/29 02:35:38] ... Gesture 4 has not been registered", true},
        {"[12/29 02:35:38] ... [PeltoShop] Error with the name of Recommanded Pack", true},
        {"[12/29 02:35:38] ... sound.play : error", true},
        {"[12/29 02:35:38] ... Saving ends with a mark!!!", true},
        // Lines every run logs, and the run's own.
        {"[12/29 02:35:38] !!! warning: [INPUT] No input driver has been defined on this platform. Ignoring.", false},
        {"[12/29 02:35:38] ... [LOADING SAVED GAME] : Loading result = kResultErrorNotFound", false},
        {"[12/29 02:35:38] !!! Disable priest protection", false},
    };
    std::string log;
    std::string expected;
    for (const Case& c : cases) {
        log += std::string(c.line) + "\n";
        expected += c.reported ? std::string(c.line) + "\n" : "";
    }
    EXPECT_EQ(program_run::UnexpectedLogLines(log, {"Disable priest protection"}), expected);
    // A last line without its end of line is read too.
    EXPECT_EQ(program_run::UnexpectedLogLines("... a\n!!! b", {}), "!!! b\n");
    EXPECT_EQ(program_run::UnexpectedLogLines("", {}), "");
}

// The lines a --mission start logs while it removes the menus are allowed
// in that stretch only: the same line before the start or in play is
// reported, and so is any other marked line inside the stretch.
TEST(ProgramRunLogLines, TheMissionStartsLinesAreAllowedInTheMenusTeardownOnly) {
    const std::string teardown = program_run::kMissionStartLogLines.front();
    const std::string start = std::string("... Mission 'Mission02") + program_run::kMissionStartLine + " sent";
    const std::string loading = std::string("... ") + program_run::kSceneLoadingLine;
    struct Case {
        std::string line;
        bool reported;
    };
    const Case cases[] = {
        {"!!! " + teardown + " (before the start)", true},
        {start, false},
        {"!!! " + teardown, false},
        {"!!! Disable priest protection", false},
        // The menus' animations end before the menus go: their lines are
        // reported in the teardown too.
        {"!!! hud.setComponentPosition : invalid argument 1 (nil)", true},
        {"!!! HUDAnimation.SinusoidalFade_onLoop: could not find current component. Something really bad is "
         "happening here.HUDMenuMain.CommonTablet_Container_CampaignGlow",
         true},
        {"!!! [HUD] Could not find pause menu", true},
        {loading, false},
        {"!!! " + teardown + " (in play)", true},
        {"!!! hud.setComponentPosition : invalid argument 1 (nil)", true},
        {"!!! Disable priest protection", false},
        // A second loading does not open the stretch again.
        {start, false},
        {"!!! " + teardown + " (a second start)", true},
    };
    std::string log;
    std::string expected;
    for (const Case& c : cases) {
        log += c.line + "\n";
        expected += c.reported ? c.line + "\n" : "";
    }
    std::vector<std::string> allowed = program_run::kMissionStartLogLines;
    allowed.push_back("Disable priest protection");
    EXPECT_EQ(program_run::UnexpectedLogLines(log, allowed), expected);
}

}  // namespace
