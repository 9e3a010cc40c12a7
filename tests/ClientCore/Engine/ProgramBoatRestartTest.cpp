// The pause menu's Restart in the boats' game in the korvagame program, from
// one run of the boat restart touches
// (tools/packbuilder/data/BoatRestartTouches.txt) on the fixed game clock:
// the continue and boat run's way to the harbour (the endless tower
// finished, a continue bought and used, the boat offer's ship button), the
// back key while the boats sail, the pause menu's restart and its "yes".
// The restarted game shows the HUD of play the harbour had faded out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SamplePack.h"
#include "support/PNGImage.h"
#include "support/ProgramRun.h"

namespace {

using program_run::CountOf;
using program_run::LitPoints;

// The run ends five seconds into the restarted game (the restart's "yes"
// at 55 s), on the frame its HUD is checked in.
constexpr int kBoatRestartFrames = 3600;
// The boats sailing in the harbour's view, a second before the back key.
constexpr int kBoatRestartHarbourFrame = 3120;
// The pause button's white ring (top left of the HUD of play) and the
// clock (top right), in the tablet's coordinates.
struct BoatRestartBox {
    u32 x0, y0, x1, y1;
};
constexpr BoatRestartBox kBoatRestartPauseButton = {130, 10, 190, 70};
constexpr BoatRestartBox kBoatRestartClock = {740, 10, 830, 40};

class ProgramBoatRestartRun : public program_run::TouchRunTest<ProgramBoatRestartRun> {
public:
    static void Start(program_run::TouchRun* run) {
        program_run::RunTouches(
            run, KORVAGAME_PATH, PACKBUILDER_PATH, KORVA_BOAT_RESTART_TOUCHES, kBoatRestartFrames,
            std::string("--date ") + sample_pack::kSampleDay + " --mission MissionEndless_L00_Easy");
    }
};

u32 BoatRestartLit(const PNGImage& image, const BoatRestartBox& box) {
    return LitPoints(image, box.x0, box.y0, box.x1, box.y1);
}

// The pause comes in the boats' game, once the boats sail, and its restart
// resets the level without reloading it and starts the game again.
TEST_F(ProgramBoatRestartRun, ThePauseInTheHarbourRestartsTheGame) {
    program_run::ExpectInOrder(
        sRun->log,
        {"[CONSUMABLE] using destruction scroll", "Start marel boatminigame, with objective 1",
         "[CAMERA] onMoveToTarget!", "[WAVES]CharacterFactoryAI.LaunchUnit: new Boat 1", "Korva.SetGamePhase : Paused",
         "MainAI.RestartLevel()", "-- RESET", "Korva.SetGamePhase : Game Running"});
    EXPECT_EQ(CountOf(sRun->log, "MainAI.RestartLevel()"), 1);
    // The boats' game did not end before the pause.
    EXPECT_EQ(CountOf(sRun->log, "finish marel boatminigame"), 0);
}

// The harbour fades the HUD of play out; after the restart the new game
// draws it again: its pause button and its clock, where the harbour's view
// shows neither.
TEST_F(ProgramBoatRestartRun, TheRestartedGameDrawsItsHUD) {
    const PNGImage harbour = Frame(kBoatRestartHarbourFrame);
    const PNGImage restarted = Frame(kBoatRestartFrames);
    ASSERT_EQ(restarted.width, 1024u);
    ASSERT_EQ(restarted.height, 600u);
    EXPECT_LT(BoatRestartLit(harbour, kBoatRestartPauseButton), 20u);
    EXPECT_LT(BoatRestartLit(harbour, kBoatRestartClock), 20u);
    EXPECT_GT(BoatRestartLit(restarted, kBoatRestartPauseButton), 300u);
    EXPECT_GT(BoatRestartLit(restarted, kBoatRestartClock), 100u);
}

// No line of the run warns but those of the menus the mission start skips
// and the priests' protection, as in the continue and boat run.
TEST_F(ProgramBoatRestartRun, TheRunLogsNoUnexpectedWarning) {
    std::vector<std::string> allowed = program_run::kMissionStartLogLines;
    allowed.push_back("Disable priest protection");
    EXPECT_EQ(program_run::UnexpectedLogLines(sRun->log, allowed), "");
}

}  // namespace
