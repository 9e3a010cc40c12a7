// TowerBlockAI's animation states on builder towers: the jumps with their
// sounds, effects and reports, the animated steps and their timing, the
// props' pop, and the reset.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "scripts/tower/TowerFixture.h"
#include "tower/TowerBlockAI.h"

using ScriptAPI::Slot;

namespace {

// Fixture for tests that watch one block, block 0 of a two-block stair, move between its states. A
// test calls MakeTower, asks for a state through Ask, lets the flow run, and then compares the
// block's variables, the visible objects and the recorded sends with what it expects.
class TowerBlockAnimationTest : public TowerFixture {
public:
    TowerBlockAnimationTest() {
        // The scene's first user is the main user.
        flow.OverrideSlot(Slot::scene_getUserAt, [this](i32, const Value*, Value* r) {
            // Sounds are sent to the main user, so the scene must hand out the same user whose ID
            // Sound() writes into the expected line.
            r[0] = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
            return 1;
        });
    }
    // One stair of two blocks; block 0 at (1, 2, 3) with its effect
    // positions 10 + 3n, 11 + 3n, 12 + 3n for state n.
    void MakeTower(bool tablet, bool props = false) {
        // Set before the tower is built and initialised, so that set-up already runs in the wanted
        // mode.
        Session("RunningVariables", "bTabletMode", tablet);
        Spec spec;
        spec.stairs = {2};
        Make(spec);
        // Initialize adds this tower's blocks behind those of towers made earlier in the same
        // test. Taking the count here, before that call, makes Block(0) the newest tower's block
        // even when a test calls MakeTower in a loop.
        first = Blocks().size();
        Initialize("RT_Test_Tower",
                   "<Deps><Stairs><Stair StairId=\"0\"><Block BlockId=\"0\"><FloorHeight Value=\"0\"/></Block>"
                   "</Stair></Stairs></Deps>");
        {
            ScriptTestHost::Scope scope(flow.Host());
            // The position has three different coordinates, and Sound() expects them as its last
            // arguments, so swapped axes would show in the trace.
            flow.Host().Call(Slot::object_setTranslation, {H(Block(0)), ScriptTestHost::N(1), ScriptTestHost::N(2),
                                                           ScriptTestHost::N(3), ScriptTestHost::N(0)});
            const Value t = Get(Block(0), "TowerBlockAI", "tConstructionFXPositions");
            // Fills the flat table with 10 to 21, three entries for each of four sets. Set n
            // starts at entry 3n, so set 2 reads 16, 17, 18, and the numbers in an effect's
            // message tell which set was used.
            for (int i = 0; i < 12; ++i) {
                const Value at[3] = {t, Value::MakeNumber(static_cast<float>(i)),
                                     Value::MakeNumber(static_cast<float>(10 + i))};
                Value none;
                AIAPI::table::setAt(3, at, &none);
            }
        }
        // Written only when a test asks for props; otherwise the value left by set-up stays. Tests
        // that need a step to end directly in Idle write true themselves.
        if (props) {
            SetVar(Block(0), "TowerBlockAI", "bDisableTowerProps", Value::MakeBoolean(false));
        }
        // Set-up sends and logs too, so both records are emptied to leave just what the test
        // causes.
        flow.ClearTrace();
        ClearLog();
    }
    Object* Block(size_t i) { return Blocks()[first + i]; }
    // The state must be 1 to 4, as the objects are stored from index 0: state 4 is
    // states[0][3][0]. State 0 has no object, and passing it would wrap the unsigned index.
    Object* StateObject(int state) { return tree.states[0][static_cast<size_t>(state - 1)][0]; }
    // Calls changeState directly as the block's own script instance, without a message. The call
    // only asks for the animation state, so a test has to flush before it looks at the result.
    void Ask(float state, bool forced = false) {
        flow.Host().RunAs(builder.InstanceOf(Block(0), "TowerBlockAI"), [&] {
            TowerBlockAI m;
            m.changeState(Value::MakeNumber(state), Value::MakeBoolean(forced));
        });
    }
    // Sets the shown and asked state without animating.
    void Place(float state) {
        // Both variables are written because an animation state compares them: equal values mean a
        // block at rest. The state objects' visibility is not touched here.
        SetVar(Block(0), "TowerBlockAI", "nCurrentState", Value::MakeNumber(state));
        SetVar(Block(0), "TowerBlockAI", "nDisplayedState", Value::MakeNumber(state));
    }
    float Displayed() { return Number(Block(0), "TowerBlockAI", "nDisplayedState"); }
    float Ratio() { return Number(Block(0), "TowerBlockAI", "nLocalTransitionRatio"); }
    std::string BlockState() { return State(Block(0), "TowerBlockAI"); }
    // Builds the complete trace line, so that a test checks the receiver, the block's ID and the
    // position along with the sound number.
    std::string Sound(int n) {
        return "send u" + std::to_string(flow.MainUser()->GetID()) +
               " SoundManagerAI.onPlaySound(s:" + TowerTreeBuilder::IDString(Block(0)) + ", n:" + std::to_string(n) +
               ", b:0, n:1, n:2, n:3)";
    }
    // Lists the effects first and the progress reports after them, whatever their order in the
    // trace. A comparison with this list therefore says nothing about the order between the two
    // kinds.
    Texts Effects() {
        Texts lines = Sends("TowerAI.onTriggerFX");
        for (const std::string& line : Sends("onBlockProgressUpdate")) {
            lines.push_back(line);
        }
        return lines;
    }
    // Frames until the block is back in Idle (at most the seconds).
    float TimeToIdle(float most = 3.0f) {
        const float start = flow.GetTotalTime();
        // The time limit keeps a block that never rests from hanging the test. The result is then
        // at least the limit, which fails the callers' duration checks; a block already in Idle
        // gives 0.
        while (BlockState() != "Idle" && flow.GetTotalTime() - start < most) {
            flow.Tick();
        }
        return flow.GetTotalTime() - start;
    }
    // Props lie two to a group, one for each block of the stair, so the even entries belong to
    // block 0: group 3 is props[6].
    Object* Prop(int group) { return tree.props[static_cast<size_t>(group) * 2]; }
    // The prop has to be a group whose first child is its light.
    Object* LightOf(Object* prop) { return prop->GetGroupAttributes()->GetChildAt(0); }
    void SetLight(Object* light, bool active) {
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(Slot::light_setActive, {H(light), ScriptTestHost::B(active)});
    }
    bool LightActive(Object* light) {
        ScriptTestHost::Scope scope(flow.Host());
        return flow.Host().Call(Slot::light_isActive, {H(light)}).results[0].IsTrue();
    }

    size_t first = 0;
};

// In tablet mode a change of state is a jump: the block is back in Idle after one flush, with no
// frame run. The three parts go up by one, up by two and down by two on the same block.
TEST_F(TowerBlockAnimationTest, TabletJumpsPlayTheirSoundsEffectsAndReport) {
    MakeTower(true);
    Ask(1);
    flow.Flush();
    EXPECT_EQ(BlockState(), "Idle");
    EXPECT_EQ(Displayed(), 1.0f);
    EXPECT_EQ(Sends("SoundManagerAI"), Texts{Sound(27)});
    EXPECT_EQ(Effects(), Texts{"send T TowerAI.onTriggerFXConstruction(n:10, n:11, n:12)"});
    EXPECT_TRUE(Visible(StateObject(1)));

    // 2 -> 4 in one jump: one sound, chosen by state 3, then the report.
    Place(2);
    flow.ClearTrace();
    Ask(4);
    flow.Flush();
    EXPECT_EQ(Displayed(), 4.0f);
    EXPECT_EQ(Sends("SoundManagerAI"), Texts{Sound(27)});
    // The jump leaves state 2, so the effect uses set 2: 10 + 3 * 2 = 16. The report is posted
    // with a delay of 0.1 and names the object of the state reached. substr(2) strips the "n:"
    // type mark from the variable's text before the ID is put into the expected line.
    EXPECT_EQ(Effects(),
              (Texts{"send T TowerAI.onTriggerFXConstruction(n:16, n:17, n:18)",
                     "post 0.1 T TowerAI.onBlockProgressUpdate(n:" +
                         Var(Block(0), "TowerBlockAI", "nBlockId").substr(2) + ", n:1, " + O(StateObject(4)) + ")"}));
    EXPECT_TRUE(Visible(StateObject(4)));
    EXPECT_FALSE(Visible(StateObject(2)));
    for (const Object* prop : tree.props) {
        EXPECT_FALSE(Visible(prop)) << "tablet mode shows no props";
    }

    // A fall: the destruction effect at the position below the shown state.
    flow.ClearTrace();
    // Falling from 4 uses set 3, 10 + 3 * 3 = 19, although the block lands on 2. A fall plays no
    // sound and sends no progress report, which the empty list and the single effect line show.
    Ask(2);
    flow.Flush();
    EXPECT_EQ(Displayed(), 2.0f);
    EXPECT_EQ(Sends("SoundManagerAI"), Texts{});
    EXPECT_EQ(Effects(), Texts{"send T TowerAI.onTriggerFXDestruction(n:19, n:20, n:21)"});
    EXPECT_TRUE(Visible(StateObject(2)));
    EXPECT_FALSE(Visible(StateObject(4)));
}

// A forced change goes straight to the final look. It drops the sound and the effect but still
// sends one progress report.
TEST_F(TowerBlockAnimationTest, ForcedJumpsAreSilentAndShowTheFinalPropsLitAtNight) {
    for (const bool night : {false, true}) {
        SCOPED_TRACE(night ? "night" : "day");
        // Set ahead of MakeTower, so that each pass builds its tower under its own time of day.
        Session("RunningVariables", "bLevelNight", night);
        MakeTower(false, true);
        // Lit in advance, so the day pass proves that the light is switched off and does not
        // merely find it dark.
        SetLight(LightOf(Prop(3)), true);
        Ask(4, true);
        flow.Flush();
        EXPECT_EQ(Displayed(), 4.0f);
        EXPECT_EQ(Sends("SoundManagerAI"), Texts{});
        EXPECT_EQ(Sends("TowerAI.onTriggerFX"), Texts{});
        EXPECT_EQ(Sends("onBlockProgressUpdate").size(), 1u);
        // The props of state group 3 (nCurrentState - 1) only.
        for (int group = 0; group < 5; ++group) {
            // State 4 shows group 3 and nothing of the lower groups the jump skipped, nor group 4.
            EXPECT_EQ(Visible(Prop(group)), group == 3) << group;
        }
        EXPECT_EQ(LightActive(LightOf(Prop(3))), night);
    }
}

// Each row measures one step from 0 to 1 and expects its length in seconds to depend on the two
// flags alone.
TEST_F(TowerBlockAnimationTest, AnimatedStepsLastByTheirKind) {
    struct Row {
        const char* what;
        bool radial;
        bool pop;
        float seconds;
    };
    const Row rows[] = {
        {"straight", false, false, 0.5f},
        {"radial", true, false, 1.0f},
        {"popping", false, true, 0.01f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MakeTower(false);
        // With props enabled the step would go on to PopProps, and that time would be added to the
        // one measured.
        SetVar(Block(0), "TowerBlockAI", "bDisableTowerProps", Value::MakeBoolean(true));
        SetVar(Block(0), "TowerBlockAI", "bHasRadialTransformation", Value::MakeBoolean(row.radial));
        SetVar(Block(0), "TowerBlockAI", "bPop", Value::MakeBoolean(row.pop));
        Ask(1);
        flow.Flush();
        EXPECT_EQ(BlockState(), "Animate");
        EXPECT_TRUE(Visible(StateObject(1))) << "shown from the step's first frame";
        const float took = TimeToIdle();
        // Time moves in whole frames, so the end of a step can be seen late; two frames of slack
        // cover that.
        EXPECT_NEAR(took, row.seconds, 2.0f * FlowModelHost::kFrame);
        EXPECT_EQ(Displayed(), 1.0f);
    }
}

TEST_F(TowerBlockAnimationTest, AnimatedBuildsMoveOneStatePerPass) {
    MakeTower(false);
    SetVar(Block(0), "TowerBlockAI", "bDisableTowerProps", Value::MakeBoolean(true));
    Ask(2);
    flow.Flush();
    // The request was for 2, but the running step aims at 1: an animated build raises its target
    // by one state per pass through Animate.
    EXPECT_EQ(Number(Block(0), "TowerBlockAI", "nTargetedState"), 1.0f);
    // 0.6 s is past the first step of 0.5 s and about 0.1 s into the second, so the block has left
    // Animate and entered it again.
    flow.RunFor(0.6f);
    EXPECT_EQ(Displayed(), 1.0f);
    EXPECT_EQ(BlockState(), "Animate") << "Idle took up the second state";
    // Two steps of 0.5 s make 1.0 s in all, so about 0.4 s should be left after the 0.6 s already
    // run.
    EXPECT_NEAR(TimeToIdle() + 0.6f, 1.0f, 2.0f * FlowModelHost::kFrame);
    EXPECT_EQ(Displayed(), 2.0f);
    // There is one sound and one effect for each step, unlike the jump from 2 to 4, which has a
    // single sound for both states. The effects use sets 0 and 1, the states the two steps leave.
    EXPECT_EQ(Sends("SoundManagerAI"), (Texts{Sound(27), Sound(27)}));
    EXPECT_EQ(Sends("TowerAI.onTriggerFXConstruction"),
              (Texts{"send T TowerAI.onTriggerFXConstruction(n:10, n:11, n:12)",
                     "send T TowerAI.onTriggerFXConstruction(n:13, n:14, n:15)"}));
}

TEST_F(TowerBlockAnimationTest, AFallDuringAStepCompletesItThenJumpsDown) {
    MakeTower(false);
    Place(2);
    Ask(3);
    flow.Flush();
    // 0.2 s into a step of 0.5 s, so the fall is asked for while the mesh is still rising.
    flow.RunFor(0.2f);
    ASSERT_EQ(BlockState(), "Animate");
    // Drops the rising step's own effect, leaving the fall's. That one must read 16, 17, 18, set
    // 2, one below state 3; a fall straight from 2 would read 13, 14, 15.
    flow.ClearTrace();
    Ask(1);
    // The step had about 0.3 s left, yet one frame and two flushes bring the block to rest at 1.
    // The step is therefore completed at once and not played out.
    flow.Tick();
    flow.Flush();
    flow.Flush();
    EXPECT_EQ(BlockState(), "Idle");
    EXPECT_EQ(Displayed(), 1.0f);
    // Completed to 3 first, then down from 3.
    EXPECT_EQ(Sends("TowerAI.onTriggerFX"), Texts{"send T TowerAI.onTriggerFXDestruction(n:16, n:17, n:18)"});
    EXPECT_TRUE(Visible(StateObject(1)));
    EXPECT_FALSE(Visible(StateObject(3)));
}

TEST_F(TowerBlockAnimationTest, PropsPopInHalfASecondOvershooting) {
    EXPECT_FLOAT_EQ(TowerBlockAI::popScale(0.0f), 0.0f);
    EXPECT_NEAR(TowerBlockAI::popScale(1.0f), 1.0f, 1e-6f);
    float highest = 0.0f;
    // Samples only the inside of the range, 0.01 to 0.99, as the two ends are checked above. At
    // least one sample must exceed the final scale of 1.
    for (int i = 1; i < 100; ++i) {
        highest = std::max(highest, TowerBlockAI::popScale(static_cast<float>(i) / 100.0f));
    }
    EXPECT_GT(highest, 1.0f);

    MakeTower(false, true);
    ScriptTestHost::Scope scope(flow.Host());
    // A scale other than 1 lets the last check tell a prop that gets its own scale back from one
    // that is simply left at 1.
    flow.Host().Call(Slot::object_setUniformScale, {H(Prop(0)), ScriptTestHost::N(2.0f)});
    SetLight(LightOf(Prop(0)), true);
    Ask(1);
    flow.Flush();
    const float start = flow.GetTotalTime();
    // The block first spends its step in Animate and then enters PopProps. The limit of 2 s stops
    // the wait if it never does, and the assertion below reports it.
    while (BlockState() != "PopProps" && flow.GetTotalTime() - start < 2.0f) {
        flow.Tick();
    }
    ASSERT_EQ(BlockState(), "PopProps");
    EXPECT_TRUE(Visible(Prop(0)));
    EXPECT_FALSE(LightActive(LightOf(Prop(0)))) << "lights off by day";
    // Measured from the first frame in PopProps, so this is the length of the pop alone.
    EXPECT_NEAR(TimeToIdle(), 0.5f, 2.0f * FlowModelHost::kFrame);
    EXPECT_FLOAT_EQ(flow.Host().Call(Slot::object_getScale, {H(Prop(0))}).results[0].ToNumber(), 2.0f);
}

// Animate is meant for a step upwards. Entered with nothing to raise, it must log the warning for
// its case and go back to Idle.
TEST_F(TowerBlockAnimationTest, AnimateWithoutAStepUpWarnsAndReturns) {
    const std::string same =
        "[TOWER] Well... we are entering Animation though visual and logical state are in adequation.... this is "
        "kind of suspicious.";
    const std::string down = "[TOWER] Destroying via Animate state, should be handled via AnimateInstant state!!";
    struct Row {
        float current;
        std::string warning;
    };
    for (const Row& row : {Row{2, same}, Row{1, down}}) {
        SCOPED_TRACE(row.current);
        // A new tower for each row also empties the log, so a row sees just its own warning.
        MakeTower(false);
        Place(2);
        // Moves the logical state away from the shown 2: a value of 2 is the case of equal states,
        // 1 the case of a fall.
        SetVar(Block(0), "TowerBlockAI", "nCurrentState", Value::MakeNumber(row.current));
        // Posted directly, because changeState would pick AnimateInstant for a fall and the
        // warning branch would not be reached.
        flow.Host().PostStateChange(Block(0), "TowerBlockAI", "Animate");
        flow.Flush();
        flow.Flush();
        EXPECT_EQ(Logged(LogRecorder::kWarning), Texts{row.warning});
        EXPECT_EQ(BlockState(), "Idle");
    }
}

TEST_F(TowerBlockAnimationTest, ResetCompletesARunningStepOnly) {
    MakeTower(false);
    Ask(1);
    flow.Flush();
    // About a fifth of the 0.5 s step, which leaves the mesh clearly unfinished when the reset
    // comes.
    flow.RunFor(0.1f);
    ASSERT_EQ(BlockState(), "Animate");
    const float ratio = Ratio();
    ASSERT_EQ(builder.Vertices(StateObject(1), 0).size(), 8u);
    // Vertex 7 ends at y = 2, so a value under 1 means it has covered less than half of its
    // height.
    EXPECT_LT(builder.Vertices(StateObject(1), 0)[7].y, 1.0f) << "rising";
    Send(Block(0), "TowerBlockAI", "onReset");
    flow.Flush();
    // The reset finishes the mesh alone. State and ratio stay as they were, so the step still runs
    // out its remaining time.
    EXPECT_EQ(BlockState(), "Animate");
    EXPECT_FLOAT_EQ(Ratio(), ratio);
    const TowerTreeBuilder::Subset now = builder.Vertices(StateObject(1), 0);
    ASSERT_EQ(now.size(), 8u);
    EXPECT_FLOAT_EQ(now[7].y, 2.0f) << "the mesh complete";

    // In PopProps nothing changes.
    flow.RunFor(0.5f);
    // The step had about 0.4 s left, so after 0.5 s the block is about 0.1 s into the pop. That it
    // gets here shows the step went on after the reset.
    ASSERT_EQ(BlockState(), "PopProps");
    const float pop = Ratio();
    Send(Block(0), "TowerBlockAI", "onReset");
    flow.Flush();
    EXPECT_EQ(BlockState(), "PopProps");
    EXPECT_FLOAT_EQ(Ratio(), pop);
}

}  // namespace
