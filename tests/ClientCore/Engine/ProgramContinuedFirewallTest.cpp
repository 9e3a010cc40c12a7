// A continued endless game with firewalls in the korvagame program, from
// one run of the continued firewall touches
// (tools/packbuilder/data/ContinuedFirewallTouches.txt) on the fixed game
// clock: the workers finish the endless tower, a continue is bought in the
// in-game shop and used, a firewall burns across the field 12 s after the
// use, and then nothing is touched: the boat offer runs out, the workers
// raise the tower again and the game ends once more. Units the first
// game's end took down and the firewall killed all go back to their pools, and no path queue keeps an entry of one of
// them to hold the units that walk after it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgramQueueChecks.h"
#include "SamplePack.h"
#include "support/ProgramRun.h"

namespace {

using program_run::CountOf;

constexpr int kContinuedFirewallFrames = 6120;

class ProgramContinuedFirewallRun : public program_run::TouchRunTest<ProgramContinuedFirewallRun> {
public:
    static void Start(program_run::TouchRun* run) {
        program_run::RunTouches(
            run, KORVAGAME_PATH, PACKBUILDER_PATH, KORVA_CONTINUED_FIREWALL_TOUCHES, kContinuedFirewallFrames,
            std::string("--date ") + sample_pack::kSampleDay + " --mission MissionEndless_L00_Easy");
    }
};

// The continue is used, the firewalls are cast in the continued game, and
// the workers build the tower to its top again: no unit stood for good in
// its queue on the way.
TEST_F(ProgramContinuedFirewallRun, ContinuedGameWithAFirewallEnds) {
    const std::string& log = sRun->log;
    program_run::ExpectInOrder(
        log, {"[TOWER] TowerBuilt", "[CONSUMABLE] using destruction scroll", "[Tower] onResetTowerBlocks ( )",
              "launching power  Firewall", "[TOWER] OnBlockDone 5", "[TOWER] TowerBuilt"});
    EXPECT_EQ(CountOf(log, "[TOWER] TowerBuilt"), 2);
    EXPECT_EQ(program_queue::UnitsHeldForGood(log), std::vector<std::string>{});
}

// Right after the continue's clear-out every path queue is empty, and at
// the boat hand-overs (the offer that runs out is made again) no worker or
// super worker, all in their pools, holds an entry.
TEST_F(ProgramContinuedFirewallRun, NoQueueHoldsAPooledUnit) {
    program_queue::ExpectNoQueueHoldsAPooledUnit(sRun->log, 2);
}

// No line of the run warns but those of the menus the mission start skips
// and the priests' protection at the game's end.
TEST_F(ProgramContinuedFirewallRun, TheRunLogsNoUnexpectedWarning) {
    std::vector<std::string> allowed = program_run::kMissionStartLogLines;
    allowed.push_back("Disable priest protection");
    EXPECT_EQ(program_run::UnexpectedLogLines(sRun->log, allowed), "");
}

}  // namespace
