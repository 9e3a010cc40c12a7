// The tower models together on a builder tower of two stairs: workers
// reported by the building steps raise the blocks in the order the
// dependencies allow, every finished block and the finished tower reach
// the mission event manager and the log, and a hit landing in the frame
// the last block is built.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripts/tower/TowerFixture.h"

namespace {

// Each block's final step always allowed; the top stair's blocks need the
// block under them finished; the first stair's next blocks open in turn.
constexpr const char* kDependencies =
    "<Tower><Stairs>"
    "<Stair StairId=\"0\">"
    "<Block BlockId=\"0\" StartBlock=\"true\"><FinalStateChanceToBuild Value=\"1\"/>"
    "<NextBlock StairId=\"0\" BlockId=\"1\"/></Block>"
    "<Block BlockId=\"1\"><ConstructionDependancy StairId=\"0\" BlockId=\"0\" MinStateToBuild=\"1\"/>"
    "<FinalStateChanceToBuild Value=\"1\"/><NextBlock StairId=\"1\" BlockId=\"0\"/></Block>"
    "</Stair>"
    "<Stair StairId=\"1\">"
    "<Block BlockId=\"0\"><ConstructionDependancy StairId=\"0\" BlockId=\"0\" MinStateToBuild=\"4\"/>"
    "<FinalStateChanceToBuild Value=\"1\"/><NextBlock StairId=\"1\" BlockId=\"1\"/></Block>"
    "<Block BlockId=\"1\"><ConstructionDependancy StairId=\"1\" BlockId=\"0\" MinStateToBuild=\"1\"/>"
    "<ConstructionDependancy StairId=\"0\" BlockId=\"1\" MinStateToBuild=\"4\"/>"
    "<FinalStateChanceToBuild Value=\"1\"/></Block>"
    "</Stair>"
    "</Stairs></Tower>";

class TowerConstructionTest : public TowerFixture {
public:
    // Two stairs of two blocks, a step per block (the start block's on),
    // the alternative finished tower; one worker per state; player 1;
    // started.
    void MakeTower() {
        Session("RunningVariables", "bTabletMode", true);
        Spec layout;
        layout.stairs = {2, 2};
        layout.finishTower = true;
        for (int s = 0; s < 2; ++s) {
            for (int b = 1; b <= 2; ++b) {
                layout.steps.push_back({static_cast<float>(s), static_cast<float>(b), s == 0 && b == 1, true});
            }
        }
        Make(layout);
        first = Blocks().size();
        Initialize("RT_Test_Tower", kDependencies, 1.0f);
        Send(tree.tower, "TowerAI", "onAddPlayer", {Arg::Number(1)});
        Send(tree.tower, "TowerAI", "onStart");
        flow.Flush();
        flow.Flush();
        flow.ClearTrace();
        ClearLog();
    }
    Object* Block(size_t i) { return Blocks()[first + i]; }
    float Current(size_t i) { return Number(Block(i), "TowerBlockAI", "nCurrentState"); }
    // A worker reaches step i, as its sensor reports it, and the reports
    // that follow are delivered, with the finished blocks' reports.
    void Arrive(size_t step) {
        Object* worker = Character(20, "CharacterWorkerAI");
        flow.AnswerVariable("CharacterAI", "nCharacterIndex", Arg::Number(static_cast<float>(++workers)), worker);
        flow.AnswerVariable("CharacterAI", "hWalkingOnBlock", Arg::Nil(), worker);
        Send(tree.steps[step], "BuildingStepAI", "onCharacterEnter", {Arg::ObjectRef(worker)});
        flow.RunFor(0.2f);
    }
    // Blocks 0 to 2 finished and the last in state 3; then a worker's
    // build and a fireball's hit reach the last block in one frame.
    void BuildTheLastBlockUnderAHit(bool buildFirst) {
        for (size_t i = 0; i < 3; ++i) {
            Send(Block(i), "TowerBlockAI", "onForceBuild", {Arg::Number(4)});
        }
        Send(Block(3), "TowerBlockAI", "onForceBuild", {Arg::Number(3)});
        flow.RunFor(0.5f);
        flow.ClearTrace();
        const Arg worker = Arg::ObjectRef(Character(20, "CharacterWorkerAI"));
        const std::vector<Arg> hit = {Arg::Number(1), Arg::Number(6), Arg::Number(1), Arg::Nil(), Arg::Number(0),
                                      Arg::Number(0), Arg::Number(0), Arg::Number(0), Arg::Number(0), Arg::Number(0)};
        if (buildFirst) {
            Send(Block(3), "TowerBlockAI", "onBuild", {worker});
        }
        Send(Block(3), "TowerBlockAI", "onDamageBlock", hit);
        if (!buildFirst) {
            Send(Block(3), "TowerBlockAI", "onBuild", {worker});
        }
        flow.RunFor(0.5f);
    }
    Texts Events() {
        Texts lines;
        for (const std::string& line : flow.TraceTexts("pkg peltoEventManager.sendEventToEventManager(")) {
            lines.push_back(line.substr(std::string("pkg peltoEventManager.sendEventToEventManager").size()));
        }
        return lines;
    }

    size_t first = 0;
    int workers = 0;
};

}  // namespace

// A worker at a top-stair step builds the block under it until that one
// is finished; then the top block rises; the last block of the last stair
// builds the tower and the alternative finished tower takes its place.
TEST_F(TowerConstructionTest, WorkersRaiseTheTowerBlockByBlockAndStairByStair) {
    MakeTower();
    // Step 2 leads to stair 1's first block, which needs block 0 finished.
    for (int i = 0; i < 4; ++i) {
        Arrive(2);
        EXPECT_EQ(Current(0), static_cast<float>(i + 1)) << i;
        EXPECT_EQ(Current(2), 0.0f) << i;
    }
    EXPECT_EQ(Events(), Texts{"(s:OnBlockDone, n:1, n:0)"});
    for (int i = 0; i < 4; ++i) {
        Arrive(2);
    }
    EXPECT_EQ(Current(2), 4.0f);
    // Step 3 forwards to block 1 first, then raises block 3.
    for (int i = 0; i < 4; ++i) {
        Arrive(3);
        EXPECT_EQ(Current(1), static_cast<float>(i + 1)) << i;
        EXPECT_EQ(Current(3), 0.0f) << i;
    }
    EXPECT_FALSE(Visible(tree.finish));
    for (int i = 0; i < 4; ++i) {
        Arrive(3);
    }
    EXPECT_EQ(Current(3), 4.0f);
    EXPECT_EQ(Events(), (Texts{"(s:OnBlockDone, n:1, n:0)", "(s:OnBlockDone, n:1, n:2)", "(s:OnBlockDone, n:1, n:1)",
                               "(s:OnBlockDone, n:1, n:3)", "(s:TowerBuilt, n:1)"}));
    EXPECT_TRUE(Visible(tree.finish));
    EXPECT_FALSE(Visible(tree.stairsGroup));
    EXPECT_EQ(Logged(LogRecorder::kMessage), (Texts{"[TOWER] OnBlockDone 0", "[TOWER] OnBlockDone 2",
                                                     "[TOWER] OnBlockDone 1", "[TOWER] OnBlockDone 3",
                                                     "[TOWER] TowerBuilt"}));
}

// The last block, one step from finished, gets its worker's build and a
// hit in one frame: a build handled first finishes it and the hit finds a
// finished block; a hit handled first lowers it and the build only brings
// it back.
TEST_F(TowerConstructionTest, TheLastBlockBuiltInTheFrameAHitComesIsDoneWhenTheBuildLandsFirst) {
    MakeTower();
    BuildTheLastBlockUnderAHit(true);
    EXPECT_EQ(Current(3), 4.0f);
    EXPECT_EQ(Number(Block(3), "TowerBlockAI", "nDisplayedState"), 4.0f);
    EXPECT_EQ(Events(), (Texts{"(s:OnBlockDone, n:1, n:3)", "(s:TowerBuilt, n:1)"}));
    EXPECT_TRUE(Visible(tree.finish));
    EXPECT_EQ(flow.TraceTexts("send u0 AchievementsAI.onUpdateRealValue(").size(), 0u) << "a hit on a finished block";
}

TEST_F(TowerConstructionTest, TheLastBlockBuiltInTheFrameAHitComesStaysUnfinishedWhenTheHitLandsFirst) {
    MakeTower();
    BuildTheLastBlockUnderAHit(false);
    EXPECT_EQ(Current(3), 3.0f);
    EXPECT_EQ(Number(Block(3), "TowerBlockAI", "nDisplayedState"), 3.0f);
    EXPECT_EQ(Var(Block(3), "TowerBlockAI", "bFinished"), "b:0");
    EXPECT_EQ(Events(), Texts{});
    EXPECT_FALSE(Visible(tree.finish));
    EXPECT_EQ(flow.TraceTexts("send u0 AchievementsAI.onUpdateRealValue(").size(), 1u);
}
