// The second campaign mission in the korvagame program, from one run of its
// touches (tools/packbuilder/data/Mission2Touches.txt) on the fixed game
// clock, started by --mission Mission02: its own document and waves, its
// objective in the text pop-up, Fire's and Water's powers, then its 30 s
// countdown's victory and the results screen that names it; and from a
// short run of it left idle (Mission2IdleTouches.txt), its defeat.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SamplePack.h"
#include "support/PNGImage.h"
#include "support/ProgramRun.h"

namespace {

using program_run::CountOf;
using program_run::ExpectInOrder;

// The run's frames end on the results screen, its title rows shown (its
// faith rows still counting up, its buttons not yet faded in).
constexpr int kMission2Frames = 2340;
// The text pop-up, which pauses the game until its OK is tapped.
constexpr int kMission2PopUpFrame = 240;
constexpr int kMission2ResultsFrame = 2340;

class ProgramMission2Run : public program_run::TouchRunTest<ProgramMission2Run> {
public:
    static void Start(program_run::TouchRun* run) {
        program_run::RunTouches(run, KORVAGAME_PATH, PACKBUILDER_PATH, KORVA_MISSION2_TOUCHES, kMission2Frames,
                                std::string("--date ") + sample_pack::kSampleDay + " --mission Mission02");
    }
};

// The rectangle [x0, x1) x [y0, y1) of a frame as an image of its own.
PNGImage Mission2Crop(const PNGImage& frame, u32 x0, u32 y0, u32 x1, u32 y1) {
    PNGImage out;
    out.width = x1 - x0;
    out.height = y1 - y0;
    out.rgba.reserve(size_t{out.width} * out.height * 4);
    for (u32 y = y0; y < y1; ++y) {
        const u8* row = frame.Pixel(x0, y);
        out.rgba.insert(out.rgba.end(), row, row + size_t{out.width} * 4);
    }
    return out;
}

TEST_F(ProgramMission2Run, TheSecondAliasLoadsItsOwnMissionAndShowsItsObjective) {
    const std::vector<std::string> texts = {
        "Mission 'Mission02' started : MainAI.onLoadMissionXML and MainAI.onStartGame(1) sent",
        "[LOADING] xml mission file Mission02 loaded.", "Korva.SetGamePhase : Game Running",
        "[POPUP] : popup has been created with text \"mission02_objective\"",
        "[EVENT] EventManager: new game step -> 2."};
    ExpectInOrder(sRun->log, texts);
    EXPECT_EQ(CountOf(sRun->log, "xml mission file Mission01"), 0) << sRun->log;
    EXPECT_EQ(CountOf(sRun->log, "mission01_"), 0) << sRun->log;
    // Neither its document, its waves nor its results lack anything.
    for (const char* failure : {"could not open xml", "LoadWavesSettings:", "no background mission found",
                                "pool is empty", "[RESOURCE]", "onSetObjectiveType: unknown objective"}) {
        EXPECT_EQ(CountOf(sRun->log, failure), 0) << failure << "\n" << sRun->log;
    }
    // The pop-up's panel shows the mission's own objective, in two lines.
    const PNGImage popUp = Frame(kMission2PopUpFrame);
    ASSERT_EQ(popUp.width, 1024u);
    ASSERT_EQ(popUp.height, 600u);
    std::string why;
    EXPECT_TRUE(MatchReference("ClientCore/Engine/references/mission2-objective.png",
                               Mission2Crop(popUp, 140, 70, 880, 170), &why))
        << why;
}

// Its waves: the first (difficulty 2) brings the super worker, the urn
// carrier and workers, the second (difficulty 1) workers, the supervisor
// and the priests, then the first comes round again; none of the kinds
// the first mission's waves bring and this one's leave out comes.
TEST_F(ProgramMission2Run, ItsWavesBringTheirOwnUnitsInTheirOrder) {
    const std::string unit = "[WAVES]CharacterFactoryAI.LaunchUnit: new ";
    const std::vector<std::string> texts = {
        "[WAVES] CharacterFactoryAI.LaunchWaveFromDifficulty: 1) Wave 1 for difficulty 2 is launching.",
        unit + "SuperWorker ",
        unit + "Urn ",
        unit + "Worker ",
        "[WAVES] CharacterFactoryAI.LaunchWaveFromDifficulty: 2) Wave 1 for difficulty 1 is launching.",
        unit + "Worker ",
        unit + "Supervisor ",
        unit + "Priest ",
        unit + "Priest ",
        "[WAVES] CharacterFactoryAI.LaunchWaveFromDifficulty: 1) Wave 1 for difficulty 2 is launching.",
        unit + "SuperWorker "};
    ExpectInOrder(sRun->log, texts);
    for (const char* kind : {"SuperPriest", "SiegeTower", "Boat"}) {
        EXPECT_EQ(CountOf(sRun->log, unit + kind), 0) << kind << "\n" << sRun->log;
    }
    EXPECT_EQ(CountOf(sRun->log, unit + "Supervisor "), 1) << sRun->log;
    // One super worker a difficulty-2 wave: the first and the third.
    EXPECT_EQ(CountOf(sRun->log, unit + "SuperWorker "), 2) << sRun->log;
}

// Fire's fireball and firewall, then Water's rain, blizzard and flood, then
// Fire again bring down the supervisor, both super workers and a worker;
// the countdown's end, not the tower, ends the mission: its victory, and a
// results screen that names the mission and its own victory text.
TEST_F(ProgramMission2Run, ThePowersAreCastAndTheCountdownEndsInItsVictory) {
    const std::string launch = "[POWERS] PowerManagerAI: launching power  ";
    const std::vector<std::string> texts = {"[POPUP] : popup has been created with text \"mission02_objective\"",
                                            launch + "Fireball level 3, current arcane : Fire",
                                            launch + "Firewall level 3, current arcane : Fire",
                                            launch + "Rain level 3, current arcane : Water",
                                            "[COMBO] Kill: CharacterSupervisorAI",
                                            launch + "Blizzard level 3, current arcane : Water",
                                            launch + "Flood level 3, current arcane : Water",
                                            "[COMBO] Kill: CharacterSuperWorkerAI",
                                            launch + "Fireball level 3, current arcane : Fire",
                                            "[COMBO] Kill: CharacterWorkerAI",
                                            "[COMBO] Kill: CharacterSuperWorkerAI",
                                            "[EVENT] Event: event EndCountDown: condition reached",
                                            "[EVENT] EventManager::do_action: CutsceneManager/onEndGame",
                                            "\tdo_action(Argument): true",
                                            "Korva.SetGamePhase : Game Over",
                                            "[SAVING SAVED GAME] : Saved data successfully saved."};
    ExpectInOrder(sRun->log, texts);
    EXPECT_EQ(CountOf(sRun->log, "event EndTowerBuilt: condition reached"), 0) << sRun->log;
    EXPECT_EQ(CountOf(sRun->log, "Korva.SetGamePhase : Game Over"), 1) << sRun->log;
    // "Victory!", the mission's name and its victory text above the table.
    const PNGImage results = Frame(kMission2ResultsFrame);
    ASSERT_EQ(results.width, 1024u);
    ASSERT_EQ(results.height, 600u);
    std::string why;
    EXPECT_TRUE(MatchReference("ClientCore/Engine/references/mission2-results.png",
                               Mission2Crop(results, 140, 175, 500, 250), &why))
        << why;
}

// No line of the run warns but those of the menus the mission start skips
// (as in the keys run) and the flood's end at the game's end, which stops
// its loop on an object already gone.
TEST_F(ProgramMission2Run, TheLogHasNoWarningOrErrorOfItsOwn) {
    std::vector<std::string> allowed = program_run::kMissionStartLogLines;
    allowed.push_back("No object found when try to stop sound with nSoundIndex= ");
    EXPECT_EQ(program_run::UnexpectedLogLines(sRun->log, allowed), "");
}

// The second mission left idle: the offer closed, the objective's OK, then
// no touch. The run ends three quarters into the 30 s countdown the OK
// starts, and by then the workers have finished the tower: its defeat has
// begun and nothing was cast.
constexpr double kMission2IdleOKSeconds = 4.10;
constexpr int kMission2IdleFrames = static_cast<int>(kMission2IdleOKSeconds * 60) + 30 * 60 * 3 / 4;

class ProgramMission2IdleRun : public program_run::TouchRunTest<ProgramMission2IdleRun> {
public:
    static void Start(program_run::TouchRun* run) {
        program_run::RunTouches(run, KORVAGAME_PATH, PACKBUILDER_PATH, KORVA_MISSION2_IDLE_TOUCHES, kMission2IdleFrames,
                                std::string("--date ") + sample_pack::kSampleDay + " --mission Mission02");
    }
};

TEST_F(ProgramMission2IdleRun, MissionTwoIdleIsLostBeforeThreeQuartersOfItsCountdown) {
    const std::vector<std::string> texts = {"[POPUP] : popup has been created with text \"mission02_objective\"",
                                            "[EVENT] Event: event CountDown: condition reached",
                                            "[TOWER] TowerBuilt",
                                            "[EVENT] Event: event EndTowerBuilt: condition reached",
                                            "[EVENT] EventManager::do_action: CutsceneManager/onEndGame",
                                            "[CUTSCENE] Cutscene mode on"};
    ExpectInOrder(sRun->log, texts);
    EXPECT_EQ(CountOf(sRun->log, "launching power"), 0) << sRun->log;
}

// Its log warns of nothing but what the played run's does.
TEST_F(ProgramMission2IdleRun, TheLogHasNoWarningOrErrorOfItsOwn) {
    EXPECT_EQ(program_run::UnexpectedLogLines(sRun->log, program_run::kMissionStartLogLines), "");
}

}  // namespace
