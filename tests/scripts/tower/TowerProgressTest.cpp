// TowerAI's construction progress on builder towers: routing the steps'
// workers to their blocks, the characters' walking blocks, the finished
// blocks' reports and merged mesh, the alternative finish, the reset, the
// advancement and the workers needed per state.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "scripts/tower/TowerFixture.h"

using ScriptAPI::Slot;

namespace {

// The helpers that drive the tower flush before they return, so expectations can follow directly.
class TowerProgressTest : public TowerFixture {
public:
    // A tower of the stairs, set up, with players 1 and 2.
    void MakeTower(const std::vector<int>& stairs, bool merge = false, bool finish = false, bool shapes = true) {
        Spec spec;
        spec.stairs = stairs;
        spec.finishTower = finish;
        spec.shapes = shapes;
        Make(spec);
        // The document holds no stairs, so no start blocks or dependencies come into play in these
        // tests.
        Initialize("RT_Test_Tower", "<Deps/>");
        // Written straight into the model once the set-up is through and before the first block is
        // reported.
        SetVar(tree.tower, "TowerAI", "bHasToMergeTower", Value::MakeBoolean(merge));
        // Two players make it visible that reports go out once per player: one finished block
        // gives two events.
        Send(tree.tower, "TowerAI", "onAddPlayer", {Arg::Number(1)});
        Send(tree.tower, "TowerAI", "onAddPlayer", {Arg::Number(2)});
        flow.Flush();
        // Set-up events and messages are dropped here, so the tests can compare complete lists.
        flow.ClearTrace();
        ClearLog();
    }
    // Block index's finished-state object reported done.
    void Done(float index, const Object* object, float progress = 1.0f) {
        // The index runs through all stairs: on stairs {2, 3} the last block is 4. The object is
        // the one that shows the block's finished state, which is what gets merged.
        Send(tree.tower, "TowerAI", "onBlockProgressUpdate",
             {Arg::Number(index), Arg::Number(progress), Arg::ObjectRef(object)});
        flow.Flush();
    }
    Texts Events() {
        Texts lines;
        for (const std::string& line : flow.TraceTexts("pkg peltoEventManager.")) {
            // Cuts off the leading "pkg ", leaving the package, the function and its arguments.
            lines.push_back(line.substr(4));
        }
        return lines;
    }
    // A character with CharacterAI's index (and walking block) answered.
    Object* Walker(float index, const Object* walkingOn = nullptr) {
        Object* c = Character(20, "CharacterWorkerAI");
        // The host answers these two variables for this object alone, so several walkers can carry
        // different indexes in one test.
        flow.AnswerVariable("CharacterAI", "nCharacterIndex", Arg::Number(index), c);
        flow.AnswerVariable("CharacterAI", "hWalkingOnBlock",
                            walkingOn != nullptr ? Arg::ObjectRef(walkingOn) : Arg::Nil(), c);
        return c;
    }
    // Inside this class the name hides the fixture's Step type. Stairs count from 0 but blocks
    // from 1. The character's text is returned so that a test can put it into the expected line.
    std::string Step(const Object* character, float stair, float block, bool enter) {
        Send(tree.tower, "TowerAI", "onBuildSensorEnter",
             {Arg::ObjectRef(character), Arg::ObjectRef(tree.stepsGroup), Arg::Number(stair), Arg::Number(block),
              Arg::Boolean(enter)});
        flow.Flush();
        return O(character);
    }
    u32 MeshMask(const Object* o, bool second) {
        ScriptTestHost::Scope scope(flow.Host());
        u32 mask = 0;
        for (int bit = 0; bit < 16; ++bit) {
            // Asks for the 16 bits one at a time and puts them together: bits 0 and 15 alone give
            // 0x8001.
            const auto r = flow.Host().Call(second ? Slot::shape_getMeshSecondMaskBit : Slot::shape_getMeshFirstMaskBit,
                                            {H(o), Value::MakeNumber(static_cast<float>(bit))});
            mask |= r.results[0].IsTrue() ? (1u << bit) : 0u;
        }
        return mask;
    }
};

TEST_F(TowerProgressTest, StepsRouteWorkersToTheirBlocksAndRecordTheirWalkingBlock) {
    MakeTower({2, 3});
    flow.TraceSlots({Slot::object_setAIVariable});
    // Step (1, 2) is block 1 of stair 1: index 3.
    const std::string c = Step(Walker(7), 1, 2, false);
    EXPECT_EQ(Sends("onBuildSensorEnter"),
              (Texts{"send B3 TowerBlockAI.onBuildSensorEnter(n:7, " + c + ", " + O(tree.stepsGroup) + ", b:0)"}));
    // The event had enter set to false. It still reaches the block, but hWalkingOnBlock is not
    // written.
    EXPECT_TRUE(flow.TraceTexts("call object.setAIVariable").empty());

    struct Row {
        const char* what;
        int walkingOn;  // block index, -1 none
        Texts exits;
    };
    // An exit goes to the block walked on before, and only when it differs from the one entered.
    // The new block here is B3, so coming from B0 gives an exit and coming from B3 gives none.
    const Row rows[] = {{"on no block", -1, {}},
                        {"on another block", 0, {"send B0 TowerBlockAI.onExitBlock(n:8)"}},
                        {"on the same block", 3, {}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        flow.ClearTrace();
        Object* walker = Walker(8, row.walkingOn >= 0 ? Blocks()[static_cast<size_t>(row.walkingOn)] : nullptr);
        Step(walker, 1, 2, true);
        EXPECT_EQ(Sends("onExitBlock"), row.exits);
        // The variable is written in all three rows, even when it already names the same block.
        EXPECT_EQ(flow.TraceTexts("call object.setAIVariable"),
                  (Texts{"call object.setAIVariable(" + O(walker) + ", s:CharacterAI, s:hWalkingOnBlock, " +
                         O(Blocks()[3]) + ")"}));
        EXPECT_EQ(Sends("onBuildSensorEnter").size(), 1u);
    }

    // Unregistering sends the exit and leaves the variable.
    flow.ClearTrace();
    Object* leaving = Walker(9, Blocks()[1]);
    Send(tree.tower, "TowerAI", "onUnregisterInTower", {Arg::Number(9), Arg::ObjectRef(leaving)});
    // Character 10 walks on no block, so only character 9 causes an exit below.
    Send(tree.tower, "TowerAI", "onUnregisterInTower", {Arg::Number(10), Arg::ObjectRef(Walker(10))});
    flow.Flush();
    EXPECT_EQ(Sends("onExitBlock"), (Texts{"send B1 TowerBlockAI.onExitBlock(n:9)"}));
    EXPECT_TRUE(flow.TraceTexts("call object.setAIVariable").empty());

    // Steps that name no block send nothing.
    flow.ClearTrace();
    // Stair 1 has three blocks, numbered 1 to 3. So 0 lies below the range, 4 above it, and 1.5 is
    // not a whole number.
    for (const float block : {0.0f, 4.0f, 1.5f}) {
        Step(Walker(11), 1, block, true);
    }
    Step(Walker(11), -1, 1, true);
    EXPECT_TRUE(Sends("TowerBlockAI.").empty());
}

TEST_F(TowerProgressTest, FinishedBlocksAreReportedPerPlayerAndTheLastBuildsTheTower) {
    MakeTower({2, 2});
    // Stairs {2, 2} give indexes 0 to 3. The states are addressed by stair, state and block within
    // the stair.
    Done(1, tree.states[0][3][1]);
    // The same block once more: the tower does not filter repeats, so it reports and counts the
    // block again.
    Done(1, tree.states[0][3][1]);
    // A progress below 1 is not a finished block; it causes no event and adds nothing to the
    // count.
    Done(0, tree.states[0][3][0], 0.5f);
    EXPECT_EQ(Events(), (Texts{"peltoEventManager.sendEventToEventManager(s:OnBlockDone, n:1, n:1)",
                               "peltoEventManager.sendEventToEventManager(s:OnBlockDone, n:2, n:1)",
                               "peltoEventManager.sendEventToEventManager(s:OnBlockDone, n:1, n:1)",
                               "peltoEventManager.sendEventToEventManager(s:OnBlockDone, n:2, n:1)"}));
    EXPECT_EQ(Var(tree.tower, "TowerAI", "nBlockBuilt"), "n:2");
    // Two counted reports over four blocks give 0.5, although both came from block 1.
    EXPECT_EQ(Var(tree.tower, "TowerAI", "nConstructionRatio"), "n:0.5");
    flow.ClearTrace();
    // The last index builds the tower whatever the others.
    Done(3, tree.states[1][3][1]);
    // Blocks 0 and 2 never finished, yet TowerBuilt follows the block events, again once per
    // player.
    EXPECT_EQ(Events(), (Texts{"peltoEventManager.sendEventToEventManager(s:OnBlockDone, n:1, n:3)",
                               "peltoEventManager.sendEventToEventManager(s:OnBlockDone, n:2, n:3)",
                               "peltoEventManager.sendEventToEventManager(s:TowerBuilt, n:1)",
                               "peltoEventManager.sendEventToEventManager(s:TowerBuilt, n:2)"}));
    EXPECT_EQ(Var(tree.tower, "TowerAI", "hMergedBlocks"), "nil") << "no merge asked";
}

// Merged meshes are temporary mesh resources.
struct MeshClass {
    MeshClass() { ResourceFactory::RegisterClass(GFXMesh::kResourceType, &GFXMesh::New); }
    // Registers null in place of the factory, so meshes cannot be created this way after the test.
    // As a local of the test body, the object goes before the fixture is destroyed.
    ~MeshClass() { ResourceFactory::RegisterClass(GFXMesh::kResourceType, nullptr); }
};

TEST_F(TowerProgressTest, FinishedBlocksMergeIntoOneObject) {
    MeshClass meshes;
    // Four blocks, so that index 2 is not the last one and the tower isn't finished while merging
    // is checked.
    MakeTower({4}, true);
    flow.TraceSlots({Slot::scene_destroyRuntimeObject});
    const Object* first = tree.states[0][3][0];
    const Object* second = tree.states[0][3][1];
    const Object* third = tree.states[0][3][2];

    Done(0, first);
    // With nothing to combine yet, the first block's own object serves as the merge, so nothing is
    // destroyed.
    EXPECT_EQ(Var(tree.tower, "TowerAI", "hMergedBlocks"), O(first));
    EXPECT_EQ(first->GetParent(), tree.tower);
    EXPECT_TRUE(Visible(first));
    EXPECT_TRUE(flow.TraceTexts("call scene.destroyRuntimeObject").empty());

    Done(1, second);
    Object* merged = nullptr;
    {
        // Get needs an open Scope, and so does resolving its handle; the object pointer itself is
        // used afterwards.
        ScriptTestHost::Scope scope(flow.Host());
        merged = ObjectOf(Get(tree.tower, "TowerAI", "hMergedBlocks"));
    }
    ASSERT_NE(merged, nullptr);
    EXPECT_NE(merged, first);
    EXPECT_EQ(merged->GetParent(), tree.tower);
    EXPECT_TRUE(Visible(merged));
    // 0x8001 means that only bits 0 and 15 are set in the first mask; in the second all 16 are.
    EXPECT_EQ(MeshMask(merged, false), 0x8001u);
    EXPECT_EQ(MeshMask(merged, true), 0xFFFFu);
    // The first block's object is back under the tower, hidden and kept;
    // the second's hidden and destroyed after the temporary parent.
    EXPECT_EQ(first->GetParent(), tree.tower);
    EXPECT_FALSE(Visible(first));
    EXPECT_FALSE(Visible(second));
    const Texts destroyed = flow.TraceTexts("call scene.destroyRuntimeObject");
    ASSERT_EQ(destroyed.size(), 2u);
    // The closing bracket ends the object's number, so "o12" cannot be found inside "o123".
    EXPECT_NE(destroyed[1].find(O(second) + ")"), std::string::npos) << destroyed[1];

    flow.ClearTrace();
    Done(2, third);
    const Texts third_destroyed = flow.TraceTexts("call scene.destroyRuntimeObject");
    // One more than before: the earlier merge is now a runtime object to remove, then come the
    // temporary parent and the third block's object. The first time, the block's own object was
    // kept instead.
    ASSERT_EQ(third_destroyed.size(), 3u);
    EXPECT_NE(third_destroyed[0].find(O(merged) + ")"), std::string::npos) << "the previous merge goes";
    EXPECT_NE(third_destroyed[2].find(O(third) + ")"), std::string::npos);
}

TEST_F(TowerProgressTest, AFailedMergeIsLogged) {
    MeshClass meshes;
    // Built without shapes, so there are no meshes to combine.
    MakeTower({3}, true, false, false);
    Done(0, tree.states[0][3][0]);
    Done(1, tree.states[0][3][1]);
    // Two blocks finish but one error appears: the first block only becomes the merge, and
    // combining starts with the second.
    EXPECT_EQ(Logged(LogRecorder::kError), (Texts{"TowerAI: Could not combine meshes."}));
    EXPECT_EQ(Var(tree.tower, "TowerAI", "hMergedBlocks"), "nil");
    // The failed merge does not stop the counting; both blocks are in.
    EXPECT_EQ(Var(tree.tower, "TowerAI", "nBlockBuilt"), "n:2");
}

TEST_F(TowerProgressTest, TheLastBlockSwapsInTheAlternativeFinishedTower) {
    for (const bool night : {false, true}) {
        SCOPED_TRACE(night ? "night" : "day");
        Session("RunningVariables", "bLevelNight", night);
        // Both passes share one builder. The count is 0 in the first pass and 5 in the second, and
        // name() adds it to reach the current tower's blocks.
        const size_t first = Blocks().size();
        MakeTower({2, 3}, false, true);
        const float y = Y(tree.finish);
        // Index 4 is the last of 2 + 3 blocks, so this one report is enough to finish the tower.
        Done(4, tree.states[1][3][2]);
        EXPECT_EQ(Var(tree.tower, "TowerAI", "bFinishedandUseSpecialFinish"), "b:1");
        EXPECT_TRUE(Visible(tree.finish));
        // The finished tower is moved down by 5000 from where it stood before the report.
        EXPECT_FLOAT_EQ(Y(tree.finish), y - 5000.0f);
        // The light follows bLevelNight: on in the night pass, off in the day pass.
        EXPECT_EQ(Query(Slot::light_isActive, tree.finishLight), night);
        EXPECT_FALSE(Visible(tree.stairsGroup));
        EXPECT_FALSE(Visible(tree.dummyGroup));
        EXPECT_EQ(tree.finish->GetStateFlags() & Object::kStateSuspended, 0u);
        EXPECT_EQ(tree.finishLight->GetStateFlags() & Object::kStateSuspended, 0u);
        const auto name = [&](size_t i) { return "B" + std::to_string(first + i); };
        // The effect goes to every second block, here 0, 2 and 4, while all five lose their
        // collision.
        EXPECT_EQ(Sends("onTriggerFxDestruction"),
                  (Texts{"send " + name(0) + " TowerBlockAI.onTriggerFxDestruction()",
                         "send " + name(2) + " TowerBlockAI.onTriggerFxDestruction()",
                         "send " + name(4) + " TowerBlockAI.onTriggerFxDestruction()"}));
        Texts collisions;
        for (size_t i = 0; i < 5; ++i) {
            collisions.push_back("send " + name(i) + " TowerBlockAI.onEnableCollision(b:0)");
        }
        EXPECT_EQ(Sends("onEnableCollision"), collisions);
    }
}

TEST_F(TowerProgressTest, ResetDestroysTheMergeAndResetsEveryBlockAtOnce) {
    MeshClass meshes;
    MakeTower({3}, true);
    flow.TraceSlots({Slot::scene_destroyRuntimeObject});
    // After one block the merge is that block's own object, so the reset has a single object to
    // destroy.
    Done(0, tree.states[0][3][0]);
    flow.ClearTrace();
    Send(tree.tower, "TowerAI", "onResetTowerBlocks");
    flow.Flush();
    EXPECT_EQ(CountLogged("[Tower] onResetTowerBlocks ( )"), 1);
    EXPECT_EQ(flow.TraceTexts("call scene.destroyRuntimeObject").size(), 1u);
    EXPECT_EQ(Var(tree.tower, "TowerAI", "hMergedBlocks"), "nil");
    // The verb "now" marks immediate sends, unlike the "send" of the other block events.
    EXPECT_EQ(Sends("onReset"), (Texts{"now B0 TowerBlockAI.onReset()", "now B1 TowerBlockAI.onReset()",
                                       "now B2 TowerBlockAI.onReset()"}));
    // The reset clears the merge but leaves the count of built blocks as it was.
    EXPECT_EQ(Var(tree.tower, "TowerAI", "nBlockBuilt"), "n:1");
}

TEST_F(TowerProgressTest, AdvancementAndWorkersNeededPerState) {
    MakeTower({4, 6});
    // The states add up to 4 + 4 + 2 = 10. Ten blocks with 4 states each could reach 40, which
    // gives the expected 0.25.
    const float states[10] = {4, 4, 2, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(
            SetVar(Blocks()[static_cast<size_t>(i)], "TowerBlockAI", "nCurrentState", Value::MakeNumber(states[i])));
    }
    Send(tree.tower, "TowerAI", "onComputeTowerAdvancement");
    flow.Flush();
    EXPECT_EQ(Var(tree.tower, "TowerAI", "nTowerAdvancement"), "n:0.25");

    struct Row {
        const char* handler;
        std::vector<Arg> arguments;
        Texts perBlock;  // the events each block gets
    };
    // A range includes both ends: 2 to 4 becomes the states 2, 3 and 4. A range from 4 down to 2
    // sends nothing.
    const Row rows[] = {
        {"onAddChraracterNeededForState", {Arg::Number(1), Arg::Number(3)}, {"(n:1, n:3)"}},
        {"onAddChraracterNeededForRangeState",
         {Arg::Number(1), Arg::Number(2), Arg::Number(4)},
         {"(n:1, n:2)", "(n:1, n:3)", "(n:1, n:4)"}},
        {"onAddChraracterNeededForRangeState", {Arg::Number(1), Arg::Number(4), Arg::Number(2)}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.handler);
        flow.ClearTrace();
        Send(tree.tower, "TowerAI", row.handler, row.arguments);
        flow.Flush();
        Texts expected;
        // The order matters in the comparison: all ten blocks get the first state before any gets
        // the next.
        for (const std::string& args : row.perBlock) {
            for (int i = 0; i < 10; ++i) {
                expected.push_back("send B" + std::to_string(i) + " TowerBlockAI.onAddCharacterNeededForState" + args);
            }
        }
        EXPECT_EQ(Sends("onAddCharacterNeededForState"), expected);
    }
}

}  // namespace
