// TowerBlockAI's building on builder towers: the workers that raise a
// block, its dependencies and final state, the characters it records, and
// changeState, which every change of block state goes through.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "scripts/tower/TowerFixture.h"
#include "tower/TowerBlockAI.h"

using ScriptAPI::Slot;

namespace {

// Fixture for tests that reach a block's building rules in two ways: by messages, as the tower and
// its characters send them, and by Run, which calls a method on the block's own script instance.
// The results are read from the block's variables and from the trace.
class TowerBlockBuildingTest : public TowerFixture {
public:
    // A tower of one stair of that many blocks, a step on each, set up with
    // two workers per state.
    void MakeTower(int blocks) {
        Spec spec;
        spec.stairs = {blocks};
        for (int b = 1; b <= blocks; ++b) {
            // Steps name their block counting from 1, while Block(i) counts from 0: the step of
            // Block(0) is the one with b = 1 and appears as S0 in the trace.
            spec.steps.push_back({0, static_cast<float>(b), false, false});
        }
        Make(spec);
        first = Blocks().size();
        // The document holds no dependencies, so a block has just those that a test adds by
        // message.
        Initialize("RT_Test_Tower", "<Deps/>");
        flow.ClearTrace();
    }
    Object* Block(size_t i) { return Blocks()[first + i]; }
    // Trace names count blocks across all towers made so far. With two earlier blocks, the new
    // tower's Block(1) is B3.
    std::string BlockName(size_t i) { return "B" + std::to_string(first + i); }
    // The character arrives at the block (as the tower forwards it) and
    // what it sent is delivered.
    void Arrive(Object* block, const Object* character, float index = 1.0f, bool enter = false) {
        Send(block, "TowerBlockAI", "onBuildSensorEnter",
             {Arg::Number(index), Arg::ObjectRef(character), Arg::ObjectRef(tree.stepsGroup), Arg::Boolean(enter)});
        // An arrival starts a chain: the block sends itself onBuild, may hand it on to a block it
        // depends on, and the worker is then told to start. The repeated flushes also deliver what
        // was sent in answer to the messages before.
        flow.Flush();
        flow.Flush();
        flow.Flush();
    }
    float Current(const Object* block) { return Number(block, "TowerBlockAI", "nCurrentState"); }
    // Runs the body as the block's instance, so a test can call changeState with arguments that no
    // message carries, such as the forced flag.
    void Run(Object* block, const std::function<void(TowerBlockAI&)>& body) {
        flow.Host().RunAs(builder.InstanceOf(block, "TowerBlockAI"), [&] {
            TowerBlockAI m;
            body(m);
        });
    }

    size_t first = 0;
};

// Arrivals of workers 1, 2, 3... and the state after each; every worker
// that builds gets onStartBuilding on its first model.
TEST_F(TowerBlockBuildingTest, WorkersRaiseTheBlockOneGroupAtATime) {
    struct Row {
        const char* what;
        // Takes the fixture as an argument because the rows' lambdas capture nothing; it runs
        // after the row's tower exists.
        std::function<void(TowerBlockBuildingTest&)> arrange;
        std::vector<float> states;  // after each arrival
        Texts extra;                // onStartBuilding's argument per arrival ("" none)
    };
    // The first worker of a group raises the state and the others join without raising it: with
    // two per state, arrival 3 moves 1 to 2 and arrival 4 leaves it at 2. Arrival 7 reaches 4 and
    // finishes the block, so arrival 8 finds nothing to build and gets no onStartBuilding.
    const Row rows[] = {
        {"two per state",
         [](TowerBlockBuildingTest&) {},
         {1, 1, 2, 2, 3, 3, 4, 4},
         {"b:0", "b:0", "b:0", "b:0", "b:0", "b:0", "b:0", ""}},
        {"one extra for state 1",
         [](TowerBlockBuildingTest& t) {
             // State 1 now takes three workers instead of two, which delays each later state by
             // one arrival: state 2 comes with arrival 4 and state 4 with arrival 8. The workers
             // of the enlarged group are started with true instead of false.
             t.Send(t.Block(0), "TowerBlockAI", "onAddCharacterNeededForState", {Arg::Number(1), Arg::Number(2)});
         },
         {1, 1, 1, 2, 2, 3, 3, 4},
         {"b:1", "b:1", "b:1", "b:0", "b:0", "b:0", "b:0", "b:0"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MakeTower(2);
        row.arrange(*this);
        flow.Flush();
        for (size_t i = 0; i < row.states.size(); ++i) {
            SCOPED_TRACE(i + 1);
            // Emptied before each arrival, so that the start message found below belongs to this
            // worker.
            flow.ClearTrace();
            const Object* worker = Character(20, "CharacterWorkerAI");
            Arrive(Block(0), worker);
            EXPECT_EQ(Current(Block(0)), row.states[i]);
            const Texts started = Sends("CharacterWorkerAI.onStartBuilding");
            EXPECT_EQ(started,
                      row.extra[i].empty()
                          ? Texts{}
                          : Texts{"send " + O(worker) + " CharacterWorkerAI.onStartBuilding(" + row.extra[i] + ")"});
        }
    }
}

// A worker sent to a block with an unmet dependency builds the block it depends on instead. An
// unmet dependency of the final state has no such detour: the worker is turned away.
TEST_F(TowerBlockBuildingTest, DependenciesAndTheFinalStateDecideWhoBuilds) {
    MakeTower(3);
    // Block 1 needs block 0 at 2 first.
    Send(Block(1), "TowerBlockAI", "onAddBlockDeps", {Arg::ObjectRef(Block(2)), Arg::Number(0)});
    // The entry for block 2 asks for state 0, which that block has from the start. So block 0, at
    // 0 but wanted at 2, is the one that holds block 1 back.
    Send(Block(1), "TowerBlockAI", "onAddBlockDeps", {Arg::ObjectRef(Block(0)), Arg::Number(2)});
    flow.Flush();
    const Object* worker = Character(20, "CharacterWorkerAI");
    Arrive(Block(1), worker);
    // Both sends carry the same worker: block 1 takes the order first and passes it on to block 0,
    // which is why block 0 rises to 1 and block 1 stays at 0.
    EXPECT_EQ(Sends("onBuild("), (Texts{"send " + BlockName(1) + " TowerBlockAI.onBuild(" + O(worker) + ")",
                                        "send " + BlockName(0) + " TowerBlockAI.onBuild(" + O(worker) + ")"}));
    EXPECT_EQ(Current(Block(0)), 1.0f);
    EXPECT_EQ(Current(Block(1)), 0.0f);

    // State 3 with an unmet final dependency: every worker is refused, a
    // super worker cancels.
    Send(Block(2), "TowerBlockAI", "onAddFinalStateBlockDeps", {Arg::ObjectRef(Block(0)), Arg::Number(3)});
    // Brings the block to 3, so that its next step is the final one, for which the extra
    // dependency counts. The forced build itself is not held up by it.
    Send(Block(2), "TowerBlockAI", "onForceBuild", {Arg::Number(3)});
    flow.Flush();
    flow.ClearTrace();
    const Object* super = Character(20, "CharacterSuperWorkerAI");
    Arrive(Block(2), Character(20, "CharacterWorkerAI"));
    Arrive(Block(2), super);
    EXPECT_EQ(Current(Block(2)), 3.0f);
    EXPECT_EQ(Sends("onBuild("), Texts{});
    // Only the super worker is told that it was refused. The ordinary worker gets no message at
    // all, neither a start nor a cancel.
    EXPECT_EQ(Sends("Character"), (Texts{"send " + O(super) + " CharacterSuperWorkerAI.onCancelBuilding()"}));
    // Met, the draw decides.
    ASSERT_TRUE(SetVar(Block(0), "TowerBlockAI", "nCurrentState", Value::MakeNumber(3)));
    // Block 0 was set to 3 by writing its variable. The dependency is checked again on this
    // arrival, so no message is needed to release block 2.
    Arrive(Block(2), Character(20, "CharacterWorkerAI"));
    EXPECT_EQ(Current(Block(2)), 4.0f);
}

TEST_F(TowerBlockBuildingTest, TheFinalStepDrawsAgainstTheChance) {
    MakeTower(1);
    // A chance of 0 is the limiting case, in which a draw lets the block finish only if it is not
    // above 0.
    Send(Block(0), "TowerBlockAI", "onAddChanceToBuildFinalState", {Arg::Number(0)});
    Send(Block(0), "TowerBlockAI", "onForceBuild", {Arg::Number(3)});
    flow.Flush();
    // Each arrival at state 3 takes one draw. 0.25 and 0.01 are both above the chance of 0, so the
    // first two workers leave the block at 3. The queue is then used up for the third.
    flow.QueueRandom({0.25f, 0.01f});
    Arrive(Block(0), Character(20, "CharacterWorkerAI"));
    Arrive(Block(0), Character(20, "CharacterWorkerAI"));
    EXPECT_EQ(Current(Block(0)), 3.0f);
    // The draw's low end, 0, lets it build.
    Arrive(Block(0), Character(20, "CharacterWorkerAI"));
    EXPECT_EQ(Current(Block(0)), 4.0f);
}

TEST_F(TowerBlockBuildingTest, AFinishedBlockClosesItsStepsAtEveryArrival) {
    MakeTower(2);
    Send(Block(0), "TowerBlockAI", "onForceBuild", {Arg::Number(4)});
    flow.Flush();
    const std::string close = "send S0 BuildingStepAI.onDisableSensor()";
    // Reaching 4 closes the block's own step at once; the neighbour's step, S1, stays out of it.
    EXPECT_EQ(Sends("onDisableSensor"), Texts{close});
    EXPECT_EQ(Var(Block(0), "TowerBlockAI", "bFinished"), "b:1");
    flow.ClearTrace();
    Arrive(Block(0), Character(20, "CharacterWorkerAI"));
    Arrive(Block(0), Character(20, "CharacterWorkerAI"));
    // The closing message is sent again for each arrival and not just once on finishing, so two
    // workers give two sends.
    EXPECT_EQ(Sends("onDisableSensor"), (Texts{close, close}));
    EXPECT_EQ(Sends("onStartBuilding"), Texts{});
    // And ignores forced builds.
    Send(Block(0), "TowerBlockAI", "onForceBuild", {Arg::Number(1)});
    // The request for 1 is dropped as a whole: a finished block is not even lowered to the state
    // asked for.
    flow.Flush();
    EXPECT_EQ(Current(Block(0)), 4.0f);
}

TEST_F(TowerBlockBuildingTest, OtherCharactersAreOnlyRecordedTheFirstRecordKept) {
    MakeTower(1);
    // Characters with plain CharacterAI are not workers: they raise nothing and cause no onBuild.
    const Object* visitor = Character(5, "CharacterAI");
    const Object* other = Character(5, "CharacterAI");
    Arrive(Block(0), visitor, 3, true);
    // Index 3 is already taken by the first visitor and is not overwritten. The next arrival uses
    // the free index 4 but has the enter flag off, so it is not recorded either.
    Arrive(Block(0), other, 3, true);
    Arrive(Block(0), other, 4, false);
    EXPECT_EQ(Entries(Block(0), "TowerBlockAI", "htCharacterWalkingBlock"), (Texts{"3=" + O(visitor)}));
    EXPECT_EQ(Current(Block(0)), 0.0f);
    EXPECT_EQ(Sends("onBuild("), Texts{});
    // Index 9 has no record, so this exit finds nothing to remove; the following one clears index
    // 3 and leaves the table empty.
    Send(Block(0), "TowerBlockAI", "onExitBlock", {Arg::Number(9)});
    Send(Block(0), "TowerBlockAI", "onExitBlock", {Arg::Number(3)});
    flow.Flush();
    EXPECT_EQ(Entries(Block(0), "TowerBlockAI", "htCharacterWalkingBlock"), Texts{});
}

// changeState from a resting block: the state it asks for, the clamped
// state, the finish and the collision block.
TEST_F(TowerBlockBuildingTest, ChangeStateClampsFinishesMovesTheCollisionAndAsksForAnAnimation) {
    // The first fields set the block up: its logical state, its shown state, whether it may
    // animate and whether its collision is on. Next come the two arguments of changeState, and the
    // last four fields are what must result.
    struct Row {
        const char* what;
        float from;
        float displayed;
        bool animate;
        bool collisionBefore;
        float state;
        bool forced;
        float current;
        const char* finished;
        const char* collision;
        const char* asked;
    };
    // A forced change asks for AnimateForced. Otherwise Animate is chosen only if animation is on
    // and the new state is above the shown one: from a shown 1 to 2 it animates, while 3 with 3
    // already shown has nothing to raise and jumps. The rows for -1 and 0 both end at 0, but only
    // an asked 0 takes the collision off; -1 puts it on.
    const Row rows[] = {
        {"7 clamps to 4 and finishes", 1, 1, true, true, 7, false, 4, "b:1", "b:1", "Animate"},
        {"-1 gives 0 with the collision on", 2, 2, true, false, -1, false, 0, "b:0", "b:1", "AnimateInstant"},
        {"0 takes the collision off", 2, 2, true, true, 0, false, 0, "b:0", "b:0", "AnimateInstant"},
        {"up, animated", 1, 1, true, false, 2, false, 2, "b:0", "b:1", "Animate"},
        {"up, not animated", 1, 1, false, false, 2, false, 2, "b:0", "b:1", "AnimateInstant"},
        {"up to what is shown", 1, 3, true, false, 3, false, 3, "b:0", "b:1", "AnimateInstant"},
        {"forced", 1, 1, true, false, 2, true, 2, "b:0", "b:1", "AnimateForced"},
    };
    // One block for each row, so no row inherits the state, finish or collision of another.
    MakeTower(static_cast<int>(std::size(rows)));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.what);
        Object* block = Block(i);
        // Index 4 follows the four groups of state objects and holds the collision objects, one
        // for each block of the stair.
        const Object* collision = tree.states[0][4][i];
        SetVar(block, "TowerBlockAI", "nCurrentState", Value::MakeNumber(row.from));
        SetVar(block, "TowerBlockAI", "nDisplayedState", Value::MakeNumber(row.displayed));
        SetVar(block, "TowerBlockAI", "bAnimateConstruction", Value::MakeBoolean(row.animate));
        if (row.collisionBefore) {
            // Switched on by message and not by writing the variable, because the object has to be
            // moved along with the flag.
            Send(block, "TowerBlockAI", "onEnableCollision", {Arg::Boolean(true)});
            flow.Flush();
        }
        // Read after the collision was set up, so the difference below is due to changeState
        // alone.
        const float y = Y(collision);
        Run(block,
            [&](TowerBlockAI& m) { m.changeState(Value::MakeNumber(row.state), Value::MakeBoolean(row.forced)); });
        // changeState has already done its work on the variables, but the new animation state is
        // entered when the flow is flushed.
        EXPECT_EQ(State(block, "TowerBlockAI"), "Idle") << "asked for, not yet entered";
        flow.Flush();
        EXPECT_EQ(Current(block), row.current);
        EXPECT_EQ(Var(block, "TowerBlockAI", "bFinished"), row.finished);
        EXPECT_EQ(Var(block, "TowerBlockAI", "bcollisionenabled"), row.collision);
        // The collision object lies 100 lower while it is off. Off to on is +100, as in the row
        // for -1; on to off is -100, as in the row for 0; an unchanged flag must not move it, or
        // repeated calls would add up.
        const float moved = std::string(row.collision) == (row.collisionBefore ? "b:1" : "b:0")
                                ? 0.0f
                                : (row.collisionBefore ? -100.0f : 100.0f);
        EXPECT_FLOAT_EQ(Y(collision), y + moved);
        if (std::string(row.asked) == "Animate") {
            // An animated step needs frames to finish, and none has run, so the block is still in
            // it.
            EXPECT_EQ(State(block, "TowerBlockAI"), "Animate");
        } else {
            // The jumps end in their own onEnter, the shown state reached.
            EXPECT_EQ(State(block, "TowerBlockAI"), "Idle");
            EXPECT_EQ(Number(block, "TowerBlockAI", "nDisplayedState"), row.current);
        }
    }
}

TEST_F(TowerBlockBuildingTest, LeavingStateZeroOpensTheNextBlocksSteps) {
    MakeTower(3);
    Send(Block(0), "TowerBlockAI", "onAddNextBlock", {Arg::ObjectRef(Block(1))});
    Send(Block(0), "TowerBlockAI", "onAddNextBlock", {Arg::ObjectRef(Block(2))});
    flow.Flush();
    Arrive(Block(0), Character(20, "CharacterWorkerAI"));
    // The opening goes out in the order in which the next blocks were added, one message for the
    // step of each.
    EXPECT_EQ(Sends("onEnableSensor"),
              (Texts{"send S1 BuildingStepAI.onEnableSensor()", "send S2 BuildingStepAI.onEnableSensor()"}));
    flow.ClearTrace();
    Send(Block(0), "TowerBlockAI", "onForceBuild", {Arg::Number(2)});
    flow.Flush();
    // Going from 1 to 2 opens nothing: the message belongs to leaving 0, not to each rise.
    EXPECT_EQ(Sends("onEnableSensor"), Texts{});
    // Knocked back to 0 and started again: the steps open again.
    Run(Block(0), [](TowerBlockAI& m) { m.changeState(Value::MakeNumber(0), Value::MakeBoolean(false)); });
    Send(Block(0), "TowerBlockAI", "onForceBuild", {Arg::Number(1)});
    flow.Flush();
    // The trace was last emptied before the rise to 2, which sent none. Both messages therefore
    // come from this second start, and the block keeps no memory of having opened the steps
    // before.
    EXPECT_EQ(Sends("onEnableSensor").size(), 2u);
}

// The timer goes out when the last block of the tower is started by a step from 0 to 1.
TEST_F(TowerBlockBuildingTest, TheLastBlockStartedSendsTheSurvivorTimerOnce) {
    struct Row {
        const char* what;
        bool byWorker;
        float state;
        size_t timers;
    };
    // Whether a worker or a forced build makes the step is no matter, but the block has to arrive
    // at 1: a forced build to 2 passes over it and sends no timer.
    const Row rows[] = {{"a worker, 0 to 1", true, 1, 1}, {"forced to 1", false, 1, 1}, {"forced to 2", false, 2, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MakeTower(2);
        // The start is made twice. The second worker joins state 1 and the second forced build
        // asks for a state already reached, so neither may send another timer.
        for (int i = 0; i < 2; ++i) {
            if (row.byWorker) {
                Arrive(Block(1), Character(20, "CharacterWorkerAI"));
            } else {
                Send(Block(1), "TowerBlockAI", "onForceBuild", {Arg::Number(row.state)});
                flow.Flush();
            }
        }
        // The first block started sends nothing.
        Send(Block(0), "TowerBlockAI", "onForceBuild", {Arg::Number(1)});
        flow.Flush();
        // The trace has not been emptied since MakeTower, so this covers both starts of the last
        // block and the start of the first one.
        EXPECT_EQ(Sends("AchievementsAI"),
                  row.timers == 0 ? Texts{} : Texts{"send u0 AchievementsAI.onStartTimerForAchievement(n:11)"});
    }
}

}  // namespace
