// The units' path queues on the real engine: spacing, states, life cycle,
// refreshes, the queue log, the order of the queues and calls made by event
// handlers while a queue is walked.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Common/KVRX/KorvaPlugin.h"
#include "Common/KVRX/QueueManager.h"
#include "Common/pEngine/Game/GameEngine.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "Sources/support/PathQueueWorld.h"
#include "support/FloatValues.h"
#include "support/LogRecorder.h"

namespace {

using Events = std::vector<std::string>;

// Texts of the engine log lines of that level, in order.
std::vector<std::string> LinesOf(PathQueueWorld& world, LogRecorder::Level level) {
    // The lines are read from the log as it stands at the call and returned as a copy, so an
    // earlier result does not grow with later lines. A test that wants just the new lines clears
    // the log before the step it checks.
    std::vector<std::string> lines;
    for (const LogRecorder::Line& line : world.Host().GetLog().Lines()) {
        if (line.level == level) {
            lines.push_back(line.text);
        }
    }
    return lines;
}

// Shared base of the suites named below. googletest builds a new fixture object for each test, so
// each one starts from its own world. TEST_F takes the suite name from the alias it is given, so
// the groups show up and can be filtered apart although they share this one class.
class PathQueueFixture : public ::testing::Test {
protected:
    // Error lines of the engine log, in order.
    std::vector<std::string> Errors() { return LinesOf(world, LogRecorder::kError); }

    // Protected, because TEST_F makes the test body a member of a class derived from the fixture,
    // and the body uses this world directly.
    PathQueueWorld world;
};

using KorvaPathQueueSpacing = PathQueueFixture;
using KorvaPathQueueStates = PathQueueFixture;
using KorvaPathQueueLifecycle = PathQueueFixture;
using KorvaPathQueueRefresh = PathQueueFixture;
using KorvaPathQueueLog = PathQueueFixture;
using KorvaPathQueueOrder = PathQueueFixture;

// ---- spacing ----------------------------------------------------------------

TEST_F(KorvaPathQueueSpacing, FramesStopAndRestartTheFollowerAtTheDistances) {
    // The leader starts 0.2 ahead, which is more than the stop distance of 0.1 passed to Create,
    // so the first frame changes nothing.
    Object* leader = world.AddUnit(42, 0.5f);
    Object* follower = world.AddUnit(43, 0.3f);
    world.Create(0.1f, 0.2f);
    world.Register(leader, CharacterType::Worker);
    world.Register(follower, CharacterType::Worker);
    // The walking order runs from the front of the path to the back: 0.5 stands before 0.3.
    // Spacing compares a unit with the one listed just before it, so the checks below depend on 42
    // being the leader.
    ASSERT_EQ(world.WalkingIds(), (std::vector<u32>{42, 43}));

    // What happens to a unit before the frame, standing in for a call that comes from outside the
    // queue: the follower reporting that it walks again, or a power stopping the leader.
    enum Before { kNothing, kRestartFollower, kStopLeaderByPower };
    // One row is one frame on the same world, and each row starts from the states the row before
    // it left. Rows therefore cannot be reordered or removed on their own: the row that expects
    // onAskToRestart works only because an earlier one put the follower in NormalWaiting.
    struct Frame {
        float leaderFactor;
        float followerFactor;
        float leaderSpeed;
        float followerSpeed;
        Before before;
        Events events;
        const char* leaderState;
        const char* followerState;
    };
    // Factors put the follower at 0 so that each gap is the distance exactly.
    const Frame frames[] = {
        {0.5f, 0.3f, 1, 1, kNothing, {}, "Walking", "Walking"},
        {0.1f, 0.0f, 1, 1, kNothing, {}, "Walking", "Walking"},
        {0.05f,
         0.0f,
         1,
         2,
         kNothing,
         {"43 CharacterAI.onWait(b:1)", "42 CharacterAI.onSpeedFactorChange(n:2)"},
         "Walking",
         "NormalWaiting"},
        // Waiting already: no new event, the speed is not sent again.
        {0.05f, 0.0f, 1, 3, kNothing, {}, "Walking", "NormalWaiting"},
        {0.2f, 0.0f, 1, 1, kNothing, {}, "Walking", "NormalWaiting"},
        {kNaN, 0.0f, 1, 1, kNothing, {}, "Walking", "NormalWaiting"},
        {0.25f, 0.0f, 1, 1, kNothing, {"43 CharacterAI.onAskToRestart()"}, "Walking", "WillRestart"},
        // Told to walk on: not stopped until its script reports it walking.
        {0.05f, 0.0f, 1, 1, kNothing, {}, "Walking", "WillRestart"},
        // Equal speeds: the leader is not told.
        {0.05f, 0.0f, 2, 2, kRestartFollower, {"43 CharacterAI.onWait(b:1)"}, "Walking", "NormalWaiting"},
        {0.5f, 0.0f, 1, 1, kStopLeaderByPower, {"43 CharacterAI.onAskToRestart()"}, "StoppedByPower", "WillRestart"},
        {0.5f, kNaN, 1, 1, kRestartFollower, {}, "StoppedByPower", "Walking"},
    };
    int n = 0;
    for (const Frame& frame : frames) {
        SCOPED_TRACE("frame " + std::to_string(n++));
        if (frame.before == kRestartFollower) {
            world.Restart(follower);
        } else if (frame.before == kStopLeaderByPower) {
            world.StoppedByPower(leader);
        }
        // Factors and speeds are set after the state change and before the frame, so the frame
        // sees all the inputs of its row together.
        world.SetFactor(leader, frame.leaderFactor);
        world.SetFactor(follower, frame.followerFactor);
        world.SetSpeed(leader, frame.leaderSpeed);
        world.SetSpeed(follower, frame.followerSpeed);
        world.Frame();
        // Taking the events also empties the recorder, so a row sees just what its own frame sent.
        EXPECT_EQ(world.TakeEvents(), frame.events);
        EXPECT_EQ(world.State(leader), frame.leaderState);
        EXPECT_EQ(world.State(follower), frame.followerState);
    }
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(KorvaPathQueueSpacing, OrderIsSetAtInsertionWithNewcomersAheadOfEquals) {
    Object* a = world.AddUnit(1, 0.5f);
    world.Create();
    world.Register(a, CharacterType::Worker);
    // One unit: nothing to space, whatever its factor.
    for (const float factor : {0.5f, 0.0f, 1.0f}) {
        world.SetFactor(a, factor);
        world.Frame();
    }
    EXPECT_EQ(world.TakeEvents(), Events{});
    // The loop above left the factor at 1.0. It goes back to 0.5, with a frame run on it, so that
    // the newcomers at 0.5 really meet an equal; at 1.0 unit 1 would be ahead of them and of the
    // one at 0.9.
    world.SetFactor(a, 0.5f);
    world.Frame();

    Object* b = world.AddUnit(2, 0.5f);
    Object* c = world.AddUnit(3, 0.5f);
    Object* d = world.AddUnit(4, 0.9f);
    Object* e = world.AddUnit(5, 0.1f);
    Object* f = world.AddUnit(6, kNaN);
    // Registered one by one, so the result shows each insertion: 2 goes ahead of its equal 1, 3
    // ahead of 2, 4 at 0.9 to the front, 5 at 0.1 behind the equals, and 6 with a NaN factor to
    // the very end.
    for (Object* unit : {b, c, d, e, f}) {
        world.Register(unit, CharacterType::Worker);
    }
    EXPECT_EQ(world.WalkingIds(), (std::vector<u32>{4, 3, 2, 1, 5, 6}));

    // Factors change, places do not.
    world.SetFactor(e, 2.0f);
    // Unit 5 is now at 2.0, further on than any other, and unit 4 has dropped from first to 0.0.
    // Sorting again by factor would change both places, so the unchanged list proves that a frame
    // does not reorder.
    world.SetFactor(d, 0.0f);
    world.Frame();
    EXPECT_EQ(world.WalkingIds(), (std::vector<u32>{4, 3, 2, 1, 5, 6}));
}

// Also when it is left alone in the queue: nobody ahead of it, and no
// newcomer will come to free it.
TEST(KorvaPathQueueFirst, AWaitingUnitThatBecomesFirstIsAskedToRestart) {
    // Runs the same story with and without a third unit behind, since a queue holding a single
    // unit has no pair to space and could skip the restart.
    for (const bool alone : {false, true}) {
        PathQueueWorld line;
        Object* a = line.AddUnit(1, 0.5f);
        Object* b = line.AddUnit(2, 0.45f);
        line.Create();
        line.Register(a, CharacterType::Worker);
        line.Register(b, CharacterType::Worker);
        if (!alone) {
            // At 0.0 it is 0.45 behind unit 2, too far back to be stopped, so it adds no event of
            // its own.
            line.Register(line.AddUnit(3, 0.0f), CharacterType::Worker);
        }
        line.Frame();
        EXPECT_EQ(line.TakeEvents(), Events{"2 CharacterAI.onWait(b:1)"}) << alone;

        // Unregistering sends no event by itself. Unit 2 learns that it is first during the next
        // frame, hence the empty check before that frame.
        line.Unregister(a);
        EXPECT_EQ(line.TakeEvents(), Events{}) << alone;
        line.Frame();
        EXPECT_EQ(line.TakeEvents(), Events{"2 CharacterAI.onAskToRestart()"}) << alone;
        EXPECT_EQ(line.State(b), "WillRestart") << alone;
        // A unit alone that walks is left alone.
        line.Restart(b);
        line.Frame();
        EXPECT_EQ(line.TakeEvents(), Events{}) << alone;
    }
}

// A unit the spacing holds for longer than the queue's patience is
// reported once per stop, whether it waits or was asked to walk on and
// never did; the time counted is the frames', and walking again starts
// the count anew. A second line names the entry right ahead of it, the one
// that holds it.
TEST_F(KorvaPathQueueSpacing, AUnitHeldTooLongIsReportedOncePerStop) {
    // The last argument is the number the report prints as the character, 3 and 7 here. It differs
    // from the object ids 1 and 2 on purpose, so that the expected text shows which of the two is
    // used where.
    Object* leader = world.AddUnit(1, 0.5f, 1.0f, 3.0f);
    Object* follower = world.AddUnit(2, 0.45f, 1.0f, 7.0f);
    world.Create();
    world.Register(leader, CharacterType::Worker);
    world.Register(follower, CharacterType::Worker);
    const std::string held = "[QUEUE] Path Path_A: character 7 has been held by its queue for ";
    // Builds the second warning line; the factor is a parameter because the leader is moved
    // between the reports and the line quotes its factor at the time of the report.
    const auto ahead = [](const char* factor) {
        return std::string(
                   "[QUEUE] Path Path_A: ahead of character 7 is character 3 (object 00000001, kind Worker, "
                   "state Walking, path factor ") +
               factor + ")";
    };
    // Reads the log again at each call, so the same lambda serves before and after new warnings
    // are written.
    auto warnings = [&] { return LinesOf(world, LogRecorder::kWarning); };
    // 40 frames of half a second: exactly the patience, not past it.
    world.Engine().SetFrameClock(0.0f, 0.5f);
    for (int frame = 0; frame < 40; ++frame) {
        world.Frame();
    }
    EXPECT_EQ(world.State(follower), "NormalWaiting");
    EXPECT_EQ(warnings(), std::vector<std::string>{});
    // The 41st frame brings the time to 41 x 0.5 = 20.5 s, past the patience of 20 s, and writes
    // the report. The 42nd is there to show that the same stop is not reported twice.
    world.Frame();
    world.Frame();
    EXPECT_EQ(warnings(), (std::vector<std::string>{held + "20.5 s (state NormalWaiting)", ahead("0.5")}));

    // Asked to walk on, it never walks: the same stop goes on, no new line.
    world.ClearLog();
    // The gap grows from 0.05 to 0.45, so the follower is asked to restart. Without the Restart
    // call that reports it walking, it stays in WillRestart and still counts as held.
    world.SetFactor(leader, 0.9f);
    world.Frame();
    EXPECT_EQ(world.State(follower), "WillRestart");
    EXPECT_EQ(warnings(), std::vector<std::string>{});

    // It walks, then is held again: a new stop, counted from nothing.
    world.Restart(follower);
    // This frame sees the follower walking, which ends the first stop. Then 0.85 behind 0.9 leaves
    // a gap of 0.05 and opens the second one.
    world.Frame();
    world.SetFactor(follower, 0.85f);
    world.Frame();
    ASSERT_EQ(world.State(follower), "NormalWaiting");
    // The frame that stopped the follower counts too: 1 + 39 frames make exactly 20.0 s, which is
    // not reported, and the next one makes 20.5 s.
    for (int frame = 0; frame < 39; ++frame) {
        world.Frame();
    }
    EXPECT_EQ(warnings(), std::vector<std::string>{});
    world.Frame();
    EXPECT_EQ(warnings(), (std::vector<std::string>{held + "20.5 s (state NormalWaiting)", ahead("0.9")}));

    // Stopped for a frame, then asked to walk on, it never walks: reported
    // the same way.
    world.ClearLog();
    // At 2.0 against 0.85 the follower is asked to walk and does so. It is then stopped at 1.95, a
    // gap of 0.05, and asked to restart one frame later by moving the leader to 3.0.
    world.SetFactor(leader, 2.0f);
    world.Frame();
    world.Restart(follower);
    world.SetFactor(follower, 1.95f);
    world.Frame();
    ASSERT_EQ(world.State(follower), "NormalWaiting");
    world.SetFactor(leader, 3.0f);
    world.Frame();
    ASSERT_EQ(world.State(follower), "WillRestart");
    // The stopping frame and the restarting frame are already counted, so 2 + 38 reach 20.0 s. The
    // change from NormalWaiting to WillRestart does not start the count again; if it did, the
    // report would come a frame later than expected here.
    for (int frame = 0; frame < 38; ++frame) {
        world.Frame();
    }
    EXPECT_EQ(warnings(), std::vector<std::string>{});
    world.Frame();
    EXPECT_EQ(warnings(), (std::vector<std::string>{held + "20.5 s (state WillRestart)", ahead("3")}));
}

// A priest a stand took out of the walking order, then asked to walk on
// when a stand ahead of it opens, is held like any unit: its report says
// it is out of the walking order, not that it leads the walk.
TEST_F(KorvaPathQueueSpacing, AHeldUnitOutOfTheWalkingOrderIsReportedSo) {
    // Blocks are numbered from 0 in the order they are added. The stand at 0.1 belongs to block 1,
    // which is usable with state 3 from the start; the one at 0.95 belongs to block 2, which is
    // not yet.
    Object* built0 = world.AddBlock(3.0f);
    Object* built1 = world.AddBlock(3.0f);
    Object* later = world.AddBlock(0.0f);
    world.AddBlock(0.0f);
    (void)built0;
    (void)built1;
    world.SetStandData({0.1f, 0.95f}, {1.0f, 2.0f}, {1.0f, 2.0f, 3.0f});
    Object* leader = world.AddUnit(1, 1.5f);
    Object* priest = world.AddUnit(2, 0.9f, 1.0f, 7.0f);
    world.Create();
    world.Register(leader, CharacterType::Worker);
    world.Register(priest, CharacterType::Priest);
    // The priest at 0.9 has passed the usable stand at 0.1 and waits there. The leader at 1.5 is
    // far ahead, so spacing plays no part in this stop.
    world.Frame();
    ASSERT_EQ(world.State(priest), "PriestWaiting");
    world.ClearLog();
    world.Engine().SetFrameClock(0.0f, 0.5f);
    // State 3 makes block 2 usable, which opens the stand at 0.95 ahead of the priest, so the next
    // frame asks it to walk on.
    world.SetNumber(later, "TowerBlockAI", "nCurrentState", 3.0f);
    world.Frame();
    ASSERT_EQ(world.State(priest), "WillRestart");
    // No Restart follows, so the priest stays held. The frame that asked it to walk and these 40
    // make 41 x 0.5 = 20.5 s, the time in the expected line.
    for (int frame = 0; frame < 40; ++frame) {
        world.Frame();
    }
    EXPECT_EQ(LinesOf(world, LogRecorder::kWarning),
              (std::vector<std::string>{
                  "[QUEUE] Path Path_A: character 7 has been held by its queue for 20.5 s (state WillRestart)",
                  "[QUEUE] Path Path_A: character 7 is out of the walking order"}));
}

// A unit stopped by a power keeps its place in the walking order and is still what the next unit
// is spaced against; the queue itself does not free it, however large the gap ahead of it grows.
TEST_F(KorvaPathQueueSpacing, AUnitHeldByAPowerKeepsTheUnitsBehindItWaiting) {
    Object* a = world.AddUnit(1, 0.9f);
    Object* b = world.AddUnit(2, 0.5f);
    Object* c = world.AddUnit(3, 0.2f);
    world.Create();
    for (Object* unit : {a, b, c}) {
        world.Register(unit, CharacterType::Worker);
    }
    world.StoppedByPower(b);
    // 0.45 against 0.5 is a gap of 0.05, which stops unit 3. Unit 2 is 0.4 behind unit 1, so its
    // own stop comes from the power and not from spacing.
    world.SetFactor(c, 0.45f);
    world.Frame();
    EXPECT_EQ(world.TakeEvents(), Events{"3 CharacterAI.onWait(b:1)"});

    // The leader walks away: the held unit does not move and holds c.
    world.SetFactor(a, 1.0f);
    // Two frames, so that a restart passed down the line over more than one update would show as
    // well.
    world.Frame();
    world.Frame();
    EXPECT_EQ(world.TakeEvents(), Events{});
    EXPECT_EQ(world.State(b), "StoppedByPower");
    EXPECT_EQ(world.State(c), "NormalWaiting");
}

// ---- states -----------------------------------------------------------------

// A unit at 0.9 in the given state on a path whose one stand (factor 0.1,
// block 1) is usable, behind a worker far ahead.
Object* Reach(PathQueueWorld& world, QueueState state) {
    // Each state is reached by the calls that lead to it in play, not written into the entry, so
    // the entry is consistent when the caller goes on from there.
    for (int i = 0; i < 3; ++i) {
        world.AddBlock(3.0f);
    }
    world.SetStandData({0.1f}, {1.0f}, {1.0f, 2.0f});
    Object* leader = world.AddUnit(1, 1.5f);
    Object* unit = world.AddUnit(2, 0.9f);
    world.Create();
    world.Register(leader, CharacterType::Worker);
    switch (state) {
        // Reached by priests alone: at 0.9 the unit has passed the usable stand at 0.1, and the
        // frame makes it wait there.
        case QueueState::PriestWaiting:
            world.Register(unit, CharacterType::Priest);
            world.Frame();
            break;
        // The same position as for the priest, but an urn puts itself down at the stand, which is
        // a different state.
        case QueueState::UrnDown:
            world.Register(unit, CharacterType::Urn);
            world.Frame();
            break;
        case QueueState::NormalWaiting:
        // WillRestart can be reached only through NormalWaiting: 0.95 against 0.9 is a gap of 0.05
        // and stops the unit, then 2.0 opens it to 1.1 and the second frame asks it to restart.
        case QueueState::WillRestart:
            world.Register(unit, CharacterType::Worker);
            world.SetFactor(leader, 0.95f);
            world.Frame();
            if (state == QueueState::WillRestart) {
                world.SetFactor(leader, 2.0f);
                world.Frame();
            }
            break;
        // Set by the call alone, without a frame; it changes a walking unit at once.
        case QueueState::StoppedByPower:
            world.Register(unit, CharacterType::Worker);
            world.StoppedByPower(unit);
            break;
        case QueueState::Walking:
            world.Register(unit, CharacterType::Worker);
            break;
    }
    EXPECT_EQ(world.State(unit), GetQueueStateName(state));
    // Drops the events of the setup, so that a caller sees just those caused by its own operation.
    world.TakeEvents();
    return unit;
}

TEST(KorvaPathQueueStateChanges, PowerAndRestartChangeOnlyTheStatesTheyApplyTo) {
    enum Operation { kStoppedByPower, kRestart };
    struct Case {
        QueueState from;
        Operation operation;
        const char* to;
    };
    // A power stop takes effect on walking units and on those held by spacing, but leaves units at
    // a stand as they are. A restart report is accepted only from WillRestart and StoppedByPower:
    // a unit in NormalWaiting stays held even if its script claims to walk, because the queue has
    // not asked it to.
    const Case cases[] = {
        {QueueState::Walking, kStoppedByPower, "StoppedByPower"},
        {QueueState::NormalWaiting, kStoppedByPower, "StoppedByPower"},
        {QueueState::WillRestart, kStoppedByPower, "StoppedByPower"},
        {QueueState::PriestWaiting, kStoppedByPower, "PriestWaiting"},
        {QueueState::UrnDown, kStoppedByPower, "UrnDown"},
        {QueueState::WillRestart, kRestart, "Walking"},
        {QueueState::StoppedByPower, kRestart, "Walking"},
        {QueueState::NormalWaiting, kRestart, "NormalWaiting"},
        {QueueState::PriestWaiting, kRestart, "PriestWaiting"},
        {QueueState::UrnDown, kRestart, "UrnDown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(GetQueueStateName(c.from)) + (c.operation == kRestart ? " restart" : " power"));
        // A world per case, since Reach adds units 1 and 2 and creates the queue itself.
        PathQueueWorld world;
        Object* unit = Reach(world, c.from);
        if (c.operation == kRestart) {
            world.Restart(unit);
        } else {
            world.StoppedByPower(unit);
        }
        EXPECT_EQ(world.State(unit), c.to);
        // Both operations change the entry silently; events to the scripts come from the frame's
        // update.
        EXPECT_EQ(world.TakeEvents(), Events{});
    }
}

TEST_F(KorvaPathQueueStates, RegisteringTwiceKeepsOneEntryOneRetainAndOneNodePerList) {
    // A gap of 0.05 stops the priest, so that registering it again has a state to reset: it goes
    // from NormalWaiting back to Walking.
    Object* leader = world.AddUnit(1, 0.55f);
    Object* priest = world.AddUnit(2, 0.5f);
    world.Create();
    world.Register(leader, CharacterType::Worker);
    world.Register(priest, CharacterType::Priest);
    world.Frame();
    ASSERT_EQ(world.State(priest), "NormalWaiting");

    world.Register(priest, CharacterType::Priest);
    EXPECT_EQ(world.State(priest), "Walking");
    // The second registration replaces the data of the existing entry. A second entry or retain
    // would leave the object retained after a single Unregister, and a second list node would make
    // it follow itself.
    EXPECT_EQ(world.Queue()->GetEntryCount(), 2u);
    EXPECT_EQ(priest->GetNativeRetainCount(), 1u);
    EXPECT_EQ(world.WalkingIds(), (std::vector<u32>{1, 2}));
    EXPECT_EQ(world.StandingIds(), (std::vector<u32>{2}));

    // Registered again as a worker: out of the standing order.
    world.Register(priest, CharacterType::Worker);
    EXPECT_EQ(world.StandingIds(), (std::vector<u32>{}));
    EXPECT_EQ(world.WalkingIds(), (std::vector<u32>{1, 2}));
    EXPECT_EQ(priest->GetNativeRetainCount(), 1u);
}

// These kinds are turned away at registration, before a retain is taken, so there is nothing to
// release for them later.
TEST_F(KorvaPathQueueStates, SiegeTowersAndBoatsAreNotQueued) {
    Object* tower = world.AddUnit(1, 0.5f);
    Object* boat = world.AddUnit(2, 0.5f);
    world.Create();
    world.Register(tower, CharacterType::WoodTower);
    world.Register(boat, CharacterType::Boat);
    EXPECT_EQ(world.Queue()->GetEntryCount(), 0u);
    EXPECT_EQ(tower->GetNativeRetainCount(), 0u);
    EXPECT_EQ(boat->GetNativeRetainCount(), 0u);
}

// ---- life cycle -------------------------------------------------------------

TEST_F(KorvaPathQueueLifecycle, ResetReleasesTheUnitsAndKeepsTheQueues) {
    Object* a = world.AddUnit(1, 0.5f);
    Object* b = world.AddUnit(2, 0.45f);
    world.Create();
    world.Register(a, CharacterType::Priest);
    world.Register(b, CharacterType::Urn);
    // Reset empties the queues but keeps them, together with their path and tower retains. Clear
    // drops the queues and those retains too.
    world.InCall([] { QueueManager::GetInstance()->Reset(); });
    EXPECT_EQ(a->GetNativeRetainCount(), 0u);
    EXPECT_EQ(b->GetNativeRetainCount(), 0u);
    ASSERT_NE(world.Queue(), nullptr);
    EXPECT_EQ(world.Queue()->GetEntryCount(), 0u);
    EXPECT_TRUE(world.Queue()->GetWalkingOrder().empty());
    EXPECT_TRUE(world.Queue()->GetStandingOrder().empty());
    EXPECT_EQ(world.Path()->GetNativeRetainCount(), 1u);
    EXPECT_EQ(world.Tower()->GetNativeRetainCount(), 1u);

    // The emptied queue takes units again without a new Create, and the wait event shows that its
    // distances survived the reset.
    world.Register(a, CharacterType::Worker);
    world.Register(b, CharacterType::Worker);
    world.Frame();
    EXPECT_EQ(world.TakeEvents(), Events{"2 CharacterAI.onWait(b:1)"});
}

TEST_F(KorvaPathQueueLifecycle, AfterClearOnlyCreatingAQueueActs) {
    Object* a = world.AddUnit(1, 0.5f);
    Object* b = world.AddUnit(2, 0.45f);
    world.Create(0.1f, 0.2f);
    // From here there is a manager without queues. The calls that follow must find no queue and do
    // nothing: no retain, no event and no log line, not even from RefreshTower or LogPathQueue.
    world.InCall([] { QueueManager::GetInstance()->Clear(); });
    EXPECT_EQ(world.Path()->GetNativeRetainCount(), 0u);

    world.Register(a, CharacterType::Worker);
    world.Register(b, CharacterType::Worker);
    world.StoppedByPower(a);
    world.Restart(a);
    world.Unregister(b);
    world.Frame();
    world.InCall([&] {
        QueueManager::GetInstance()->RefreshTower();
        QueueManager::GetInstance()->Reset();
        QueueManager::GetInstance()->LogPathQueue(world.PathHandle());
    });
    EXPECT_EQ(QueueManager::GetInstance()->GetQueueCount(), 0u);
    EXPECT_EQ(a->GetNativeRetainCount(), 0u);
    EXPECT_EQ(world.TakeEvents(), Events{});
    EXPECT_EQ(world.LogTexts(), std::vector<std::string>{});

    // A second creation keeps the first queue.
    world.Create(0.3f, 0.4f);
    // The queue for this path exists already, so this call changes nothing: the distances stay 0.3
    // and 0.4, and the path is retained once, not twice.
    world.Create(0.5f, 0.6f);
    ASSERT_NE(world.Queue(), nullptr);
    EXPECT_FLOAT_EQ(world.Queue()->GetDistanceToStop(), 0.3f);
    EXPECT_FLOAT_EQ(world.Queue()->GetDistanceToRestart(), 0.4f);
    EXPECT_EQ(world.Path()->GetNativeRetainCount(), 1u);
    EXPECT_EQ(world.Queue()->GetPathName(), "Path_A");
}

// The game's engine destroys the queues when the game stops.
TEST(KorvaPathQueueRetains, EveryRetainIsReleasedByClearResetAndTheGameStop) {
    // Steps that can end or rebuild the queues. Reset is the one that keeps the path and tower
    // retained, which is why cases ending with it expect 1 and the others 0.
    enum Step { kClear, kReset, kDestroy, kGameStop, kCreateAndRegister };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        u32 pathAndTowerRetains;  // after the last step
    };
    const Case cases[] = {
        {"clear", {kClear}, 0},
        {"reset", {kReset}, 1},
        {"destroy", {kDestroy}, 0},
        {"game stop", {kGameStop}, 0},
        {"reset then clear", {kReset, kClear}, 0},
        {"reset then game stop", {kReset, kGameStop}, 0},
        {"clear, register again, reset", {kClear, kCreateAndRegister, kReset}, 1},
        {"clear, register again, game stop", {kClear, kCreateAndRegister, kGameStop}, 0},
        {"game stop, register again, clear", {kGameStop, kCreateAndRegister, kClear}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathQueueWorld world;
        // Puts the plugin in the running state first, so that the later stop event is a real end
        // of game.
        KorvaPlugin::GetInstance().OnEngineEvent(Game::kEventGameStarted, 0, 0);

        for (int i = 0; i < 4; ++i) {
            world.AddBlock(3.0f);
        }
        // Two usable stands, at 0.5 on block 1 and at 0.6 on block 2. All four units start beyond
        // them, at 0.9, 0.85, 0.8 and 0.75.
        world.SetStandData({0.5f, 0.6f}, {1.0f, 2.0f}, {1.0f, 2.0f, 3.0f});
        std::vector<Object*> units;
        for (u32 i = 0; i < 4; ++i) {
            units.push_back(world.AddUnit(50 + i, 0.9f - 0.05f * static_cast<float>(i)));
        }
        // Shared by the setup and by the kCreateAndRegister step, so the same objects are
        // registered a second time. A retain left over from the first round would show as a count
        // that is too high at the end.
        const auto createAndRegister = [&] {
            world.Create();
            world.Register(units[0], CharacterType::Urn);
            world.Register(units[1], CharacterType::Priest);
            world.Register(units[2], CharacterType::Worker);
            world.Register(units[3], CharacterType::Worker);
        };
        createAndRegister();
        // Two frames bring the urn to UrnDown, where it also occupies a stand. The steps then have
        // to give up that as well as the plain entries.
        world.Frame();
        world.Frame();
        // The urn holds a stand; the path and the tower are retained.
        ASSERT_EQ(world.State(units[0]), "UrnDown");
        ASSERT_EQ(world.Path()->GetNativeRetainCount(), 1u);
        ASSERT_EQ(world.Tower()->GetNativeRetainCount(), 1u);

        for (const Step step : c.steps) {
            switch (step) {
                case kClear:
                    world.InCall([] { QueueManager::GetInstance()->Clear(); });
                    break;
                case kReset:
                    world.InCall([] { QueueManager::GetInstance()->Reset(); });
                    break;
                case kDestroy:
                    QueueManager::DestroyInstance();
                    break;
                case kGameStop:
                    KorvaPlugin::GetInstance().OnEngineEvent(Game::kEventGameStopping, 0, 0);
                    EXPECT_EQ(QueueManager::PeekInstance(), nullptr);
                    // The game is started again so that a following step can create queues; the
                    // manager is made anew on its next use.
                    KorvaPlugin::GetInstance().OnEngineEvent(Game::kEventGameStarted, 0, 0);
                    break;
                case kCreateAndRegister:
                    createAndRegister();
                    world.Frame();
                    break;
            }
        }
        // Units must be released in every case, Reset included, since no step sequence ends with
        // units still registered.
        for (Object* unit : units) {
            EXPECT_EQ(unit->GetNativeRetainCount(), 0u) << unit->GetID();
        }
        EXPECT_EQ(world.Path()->GetNativeRetainCount(), c.pathAndTowerRetains);
        EXPECT_EQ(world.Tower()->GetNativeRetainCount(), c.pathAndTowerRetains);
        // Covers what the two checks above do not, such as the blocks of the tower.
        for (Object* object : world.Objects()) {
            if (object != world.Path() && object != world.Tower()) {
                EXPECT_EQ(object->GetNativeRetainCount(), 0u) << object->GetID();
            }
        }
        // After a Reset the path is still retained; the final stop must release it, and must also
        // cope with the cases where no queue is left.
        KorvaPlugin::GetInstance().OnEngineEvent(Game::kEventGameStopping, 0, 0);
        EXPECT_EQ(world.Path()->GetNativeRetainCount(), 0u);
    }
}

// DestroyInstance releases units, path and tower, and GetInstance then returns a manager with no
// memory of the old queues. The queue has to be created again before a unit can be registered.
TEST_F(KorvaPathQueueLifecycle, TheNextUseAfterDestructionMakesAFreshManager) {
    Object* a = world.AddUnit(1, 0.5f);
    world.Create();
    world.Register(a, CharacterType::Worker);
    QueueManager::DestroyInstance();
    EXPECT_EQ(QueueManager::PeekInstance(), nullptr);
    EXPECT_EQ(a->GetNativeRetainCount(), 0u);
    EXPECT_EQ(world.Path()->GetNativeRetainCount(), 0u);
    // Twice is harmless.
    QueueManager::DestroyInstance();

    QueueManager* fresh = QueueManager::GetInstance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetQueueCount(), 0u);
    EXPECT_EQ(world.Queue(), nullptr);
    world.Create();
    world.Register(a, CharacterType::Worker);
    EXPECT_EQ(a->GetNativeRetainCount(), 1u);
}

// ---- refreshes --------------------------------------------------------------

TEST_F(KorvaPathQueueRefresh, LostPathsAndTowersAreReportedAndTheUpdateGoesOn) {
    Object* a = world.AddUnit(1, 0.5f);
    Object* b = world.AddUnit(2, 0.45f);
    world.Create();
    world.Register(a, CharacterType::Worker);
    world.Register(b, CharacterType::Worker);
    world.Frame();
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    world.TakeEvents();

    // The manager holds a handle to an object that no longer exists. The frame reports it and
    // still does the spacing: with the leader at 0.9 the gap is 0.45, so the restart event proves
    // that the update went past the error.
    world.Destroy(world.Tower());
    world.SetFactor(a, 0.9f);
    world.Frame();
    EXPECT_EQ(Errors(), std::vector<std::string>{"Problem with Tower handle "});
    EXPECT_EQ(world.TakeEvents(), Events{"2 CharacterAI.onAskToRestart()"});

    // The log is cleared because the tower, still lost, is reported again in each frame. The
    // expected list also fixes the order: path first, then tower.
    world.ClearLog();
    world.Destroy(world.Path());
    world.Frame();
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Problem with Path handle ", "Problem with Tower handle "}));
}

TEST_F(KorvaPathQueueRefresh, RefreshTowerRetainsTheTaggedTowerOrReportsItsAbsence) {
    world.Create();
    ASSERT_EQ(world.Tower()->GetNativeRetainCount(), 1u);
    // A refresh that finds the same tower must leave one retain, so the old one has to be given up
    // for the one newly taken.
    world.InCall([] { QueueManager::GetInstance()->RefreshTower(); });
    EXPECT_EQ(world.Tower()->GetNativeRetainCount(), 1u);
    EXPECT_EQ(Errors(), std::vector<std::string>{});

    // The object still exists but the tag no longer leads to it. The refresh reports that and lets
    // go of the old tower instead of keeping it, so the next frame has no tower and logs the
    // handle error.
    world.Untag("TowerManager");
    world.InCall([] { QueueManager::GetInstance()->RefreshTower(); });
    EXPECT_EQ(Errors(), std::vector<std::string>{"Tower could not be retrieved from tag."});
    EXPECT_EQ(world.Tower()->GetNativeRetainCount(), 0u);
    world.ClearLog();
    world.Frame();
    EXPECT_EQ(Errors(), std::vector<std::string>{"Problem with Tower handle "});

    // A new tower object under the tag.
    Object* tower = world.Host().AddObject(0x12, 1);
    world.Host().Attach(tower, "TowerAI");
    // The tag now names a different object, 0x12. Changing the tag is not enough: the manager
    // takes the new tower at the next RefreshTower.
    ASSERT_TRUE(world.Host()
                    .GetGame()
                    ->FindReferencedScene(Game::GetSceneKey(String("HostScene1")))
                    ->SetObjectTag(String("TowerManager"), 0x12));
    world.ClearLog();
    world.InCall([] { QueueManager::GetInstance()->RefreshTower(); });
    world.Frame();
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    EXPECT_EQ(tower->GetNativeRetainCount(), 1u);
    world.InCall([] { QueueManager::GetInstance()->Clear(); });
    EXPECT_EQ(tower->GetNativeRetainCount(), 0u);
}

// ---- log --------------------------------------------------------------------

TEST_F(KorvaPathQueueLog, OneLinePerCallInWalkingOrder) {
    // Clears the log before each call, so the returned texts are those of one LogPathQueue call.
    const auto logQueue = [&] {
        world.ClearLog();
        world.InCall([&] { QueueManager::GetInstance()->LogPathQueue(world.PathHandle()); });
        return world.LogTexts();
    };
    world.Create();
    EXPECT_EQ(logQueue(), std::vector<std::string>{"Path Path_A: "});

    Object* priest = world.AddUnit(42, 0.5f);
    Object* odd = world.AddUnit(0xab, 0.25f);
    world.Register(priest, CharacterType::Priest);
    // A value outside the named kinds. It is queued like other units, and the log falls back to
    // UnknownType instead of failing.
    world.Register(odd, static_cast<CharacterType>(7));
    // No frame runs between this and the log call, yet the expected text has 0.125 and not the
    // 0.25 of registration: the factor is read when the queue is logged.
    world.SetFactor(odd, 0.125f);
    // A line for the path, then four lines per unit: place in the walking order from 0, id as
    // eight hex digits (42 gives 0000002a), kind, state and factor. The factors 0.5 and 0.125 are
    // exact in binary, so they print without rounding.
    const std::vector<std::string> expected = {
        "Path Path_A: ",         "\tCharacter 0(0000002a) : ", "\t\tType: Priest",
        "\t\tAction: Walking",   "\t\tPathFactor: 0.5",        "\tCharacter 1(000000ab) : ",
        "\t\tType: UnknownType", "\t\tAction: Walking",        "\t\tPathFactor: 0.125",
    };
    EXPECT_EQ(logQueue(), expected);
    for (const LogRecorder::Line& line : world.Host().GetLog().Lines()) {
        EXPECT_EQ(line.level, LogRecorder::kMessage) << line.text;
    }
    // Both ends outside the enumeration, above and below, must give a text and not read past a
    // table.
    EXPECT_STREQ(GetQueueStateName(static_cast<QueueState>(6)), "UnknownType");
    EXPECT_STREQ(GetQueueStateName(static_cast<QueueState>(-1)), "UnknownType");
    EXPECT_STREQ(GetCharacterTypeName(CharacterType::Urn), "Urn");
}

// ---- order of the queues ------------------------------------------------------

TEST_F(KorvaPathQueueOrder, QueuesAreUpdatedInByteOrderOfTheirPathIds) {
    // "000000a0" > "00000020" > "0000001f" as bytes.
    Object* late = world.AddPath(0xa0);
    Object* early = world.AddPath(0x1f);
    // Created from the highest id to the lowest, the reverse of the expected update order, so that
    // order of creation cannot pass for order by id.
    std::vector<Object*> paths = {late, world.Path(), early};
    u32 id = 60;
    world.InCall([&] {
        for (Object* path : paths) {
            Object* leader = world.AddUnit(id++, 0.5f);
            Object* follower = world.AddUnit(id++, 0.45f);
            // The manager is called directly because the world's Register takes no path, and three
            // paths are filled here.
            QueueManager::GetInstance()->CreatePathQueue(world.Handle(path), 0.1f, 0.2f);
            QueueManager::GetInstance()->RegisterCharacter(world.Handle(path), world.Handle(leader),
                                                           CharacterType::Worker);
            QueueManager::GetInstance()->RegisterCharacter(world.Handle(path), world.Handle(follower),
                                                           CharacterType::Worker);
        }
    });
    world.Frame();
    // Followers: 61 on path 0xa0, 63 on 0x20, 65 on 0x1f.
    EXPECT_EQ(world.TakeEvents(),
              (Events{"65 CharacterAI.onWait(b:1)", "63 CharacterAI.onWait(b:1)", "61 CharacterAI.onWait(b:1)"}));
}

// ---- calls from event handlers --------------------------------------------------

TEST(KorvaPathQueueReentry, HandlerCallsAreDeferredToTheEndOfTheQueuesUpdate) {
    using Call = std::function<void(PathQueueWorld&, const OVXX::AIVariable& unit)>;
    using Check = std::function<void(PathQueueWorld&)>;
    // One manager call made from inside a handler. The call runs while the queue is being walked
    // and checks that nothing has changed yet; check runs after the frame, when the call must have
    // taken effect.
    struct Case {
        const char* name;
        const char* trigger;  // the handler call that makes the call
        Call call;
        const char* warning;
        // False for calls that empty or remove the queues. They are applied at the end of the
        // first queue's update, before the later queue gets its turn, so its unit 21 is not told
        // to wait.
        bool laterQueueUpdated;
        Check check;
    };
    const std::string deferred = " called while a path queue is updated: applied at the end of its update";
    // Finds any object of the world by id, paths included: the case that creates a queue uses it
    // to get path 0x40. Returns null if there is none.
    const auto unit = [](PathQueueWorld& w, u32 id) {
        for (Object* object : w.Objects()) {
            if (object->GetID() == id) {
                return object;
            }
        }
        return static_cast<Object*>(nullptr);
    };
    // The triggers are spread over the spacing and the stands, for a worker, a priest and an urn,
    // so the deferral is tried at different points of the walk. Removing an entry at once would
    // pull it from under the loop that sent the event.
    const Case cases[] = {
        {"unregister itself while spaced", "2 CharacterAI.onWait(b:1)",
         [](PathQueueWorld& w, const OVXX::AIVariable& self) {
             QueueManager::GetInstance()->UnregisterCharacter(w.PathHandle(), self);
             EXPECT_NE(w.Queue()->FindEntry("00000002"), nullptr);
         },
         "UnregisterCharacter", true,
         [&](PathQueueWorld& w) {
             EXPECT_EQ(w.Entry(unit(w, 2)), nullptr);
             EXPECT_EQ(unit(w, 2)->GetNativeRetainCount(), 0u);
             EXPECT_EQ(w.WalkingIds(), std::vector<u32>{1});
         }},
        {"unregister itself while putting its urn down", "4 UnitKindAI.onPutUrn()",
         [](PathQueueWorld& w, const OVXX::AIVariable& self) {
             QueueManager::GetInstance()->UnregisterCharacter(w.PathHandle(), self);
         },
         "UnregisterCharacter", true,
         [&](PathQueueWorld& w) {
             EXPECT_EQ(w.Entry(unit(w, 4)), nullptr);
             EXPECT_TRUE(w.Queue()->GetUsedStands().empty());
         }},
        {"register another", "3 UnitKindAI.onProtectAnim()",
         [&](PathQueueWorld& w, const OVXX::AIVariable&) {
             QueueManager::GetInstance()->RegisterCharacter(w.PathHandle(), w.Handle(unit(w, 9)),
                                                            CharacterType::Priest);
             EXPECT_EQ(w.Entry(unit(w, 9)), nullptr);
         },
         "RegisterCharacter", true,
         [&](PathQueueWorld& w) {
             EXPECT_EQ(w.State(unit(w, 9)), "Walking");
             EXPECT_EQ(w.StandingIds(), (std::vector<u32>{3, 9}));
         }},
        // Every queue is emptied before the later one is walked.
        {"reset", "4 UnitKindAI.onPutUrn()",
         [](PathQueueWorld&, const OVXX::AIVariable&) { QueueManager::GetInstance()->Reset(); }, "Reset", false,
         [&](PathQueueWorld& w) {
             EXPECT_EQ(w.Queue()->GetEntryCount(), 0u);
             for (u32 id : {1u, 2u, 3u, 4u, 20u, 21u}) {
                 EXPECT_EQ(unit(w, id)->GetNativeRetainCount(), 0u) << id;
             }
         }},
        {"clear", "2 CharacterAI.onWait(b:1)",
         [](PathQueueWorld&, const OVXX::AIVariable&) { QueueManager::GetInstance()->Clear(); }, "Clear", false,
         [](PathQueueWorld& w) {
             EXPECT_EQ(QueueManager::GetInstance()->GetQueueCount(), 0u);
             EXPECT_EQ(w.Path()->GetNativeRetainCount(), 0u);
         }},
        {"destroy the manager", "3 CharacterAI.onWait(b:0)",
         [](PathQueueWorld&, const OVXX::AIVariable&) { QueueManager::DestroyInstance(); }, "DestroyInstance", false,
         [](PathQueueWorld& w) {
             EXPECT_EQ(QueueManager::PeekInstance(), nullptr);
             EXPECT_EQ(w.Path()->GetNativeRetainCount(), 0u);
         }},
        {"create a queue", "2 CharacterAI.onWait(b:1)",
         [&](PathQueueWorld& w, const OVXX::AIVariable&) {
             QueueManager::GetInstance()->CreatePathQueue(w.Handle(unit(w, 0x40)), 0.1f, 0.2f);
         },
         "CreatePathQueue", true, [](PathQueueWorld&) { EXPECT_EQ(QueueManager::GetInstance()->GetQueueCount(), 3u); }},
    };
    // The full walk of the first queue, expected in every case: spacing stops 2 behind 1 (0.85
    // against 0.9), the priest 3 waits and protects, the urn 4 is put down. A deferred call must
    // not cut this short, even when it clears the queues or unregisters the unit being handled.
    const Events frame = {"2 CharacterAI.onWait(b:1)", "3 CharacterAI.onWait(b:0)", "3 UnitKindAI.onProtectAnim()",
                          "4 CharacterAI.onWait(b:0)", "4 UnitKindAI.onPutUrn()"};
    const std::string laterQueue = "21 CharacterAI.onWait(b:1)";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathQueueWorld w;
        for (int i = 0; i < 4; ++i) {
            w.AddBlock(3.0f);
        }
        // Two usable stands, at 0.5 and 0.6.
        w.SetStandData({0.5f, 0.6f}, {1.0f, 2.0f}, {1.0f, 2.0f, 3.0f});
        w.Create();
        const std::pair<u32, CharacterType> units[] = {{1, CharacterType::Worker},
                                                       {2, CharacterType::Worker},
                                                       {3, CharacterType::Priest},
                                                       {4, CharacterType::Urn}};
        // The gap between 1 and 2 is 0.05 and the other two are 0.15, so spacing stops unit 2
        // alone. Unit 3 at 0.7 has passed both stands, unit 4 at 0.55 just the one at 0.5.
        const float factors[] = {0.9f, 0.85f, 0.7f, 0.55f};
        for (int i = 0; i < 4; ++i) {
            w.Register(w.AddUnit(units[i].first, factors[i]), units[i].second);
        }
        // Unit 9 and path 0x40 exist but are not registered; handlers of two cases bring them in
        // during the walk.
        w.AddUnit(9, 0.0f);
        w.AddPath(0x40);
        // A later queue, so that the update goes on past the walked one.
        Object* laterPath = w.AddPath(0x30);
        Object* a = w.AddUnit(20, 0.5f);
        Object* b = w.AddUnit(21, 0.45f);
        w.InCall([&] {
            QueueManager* queues = QueueManager::GetInstance();
            queues->CreatePathQueue(w.Handle(laterPath), 0.1f, 0.2f);
            queues->RegisterCharacter(w.Handle(laterPath), w.Handle(a), CharacterType::Worker);
            queues->RegisterCharacter(w.Handle(laterPath), w.Handle(b), CharacterType::Worker);
        });
        w.ClearLog();
        bool called = false;
        w.SetHook([&](const OVXX::AIVariable& self, const std::string& call) {
            if (call == c.trigger && !called) {
                // Set before the call, so that the action runs once even if it leads to the same
                // event again.
                called = true;
                c.call(w, self);
            }
        });
        w.Frame();
        // The hook refers to locals of this loop that are destroyed before the world, so it is
        // removed once the frame is over.
        w.SetHook(nullptr);
        EXPECT_TRUE(called);
        // Exactly one warning, naming the deferred call; the same call applied later must not warn
        // again.
        EXPECT_EQ(LinesOf(w, LogRecorder::kWarning),
                  std::vector<std::string>{std::string("[QUEUE] ") + c.warning + deferred});
        EXPECT_EQ(LinesOf(w, LogRecorder::kError), std::vector<std::string>{});
        Events expected = frame;
        if (c.laterQueueUpdated) {
            expected.push_back(laterQueue);
        }
        EXPECT_EQ(w.TakeEvents(), expected);
        c.check(w);
        // One more frame on whatever the call left, which may be three queues or none at all. It
        // has no expectation of its own beyond running to its end.
        w.Frame();
    }
}

// The same deferral for the restart event, with a unit still to be handled behind the one whose
// handler clears the queues.
TEST(KorvaPathQueueReentry, ARestartHandlerMayClearTheQueuesOfTheWalk) {
    PathQueueWorld world;
    Object* a = world.AddUnit(1, 0.5f);
    Object* b = world.AddUnit(2, 0.45f);
    Object* c = world.AddUnit(3, 0.4f);
    world.Create();
    for (Object* unit : {a, b, c}) {
        world.Register(unit, CharacterType::Worker);
    }
    world.Frame();
    ASSERT_EQ(world.TakeEvents(), (Events{"2 CharacterAI.onWait(b:1)", "3 CharacterAI.onWait(b:1)"}));
    world.ClearLog();
    world.SetHook([](const OVXX::AIVariable&, const std::string& call) {
        if (call == "2 CharacterAI.onAskToRestart()") {
            QueueManager::GetInstance()->Clear();
        }
    });
    // Opens both gaps in one frame: 2.0 - 0.45 for unit 2 and 0.45 - 0.0 for unit 3. If Clear took
    // effect inside the handler of unit 2, unit 3 would not get its event.
    world.SetFactor(a, 2.0f);
    world.SetFactor(c, 0.0f);
    world.Frame();
    // The walk goes on to its end; the queues go after it.
    EXPECT_EQ(world.TakeEvents(), (Events{"2 CharacterAI.onAskToRestart()", "3 CharacterAI.onAskToRestart()"}));
    EXPECT_EQ(LinesOf(world, LogRecorder::kWarning),
              std::vector<std::string>{
                  "[QUEUE] Clear called while a path queue is updated: applied at the end of its update"});
    EXPECT_EQ(QueueManager::GetInstance()->GetQueueCount(), 0u);
    // The deferred Clear has the full effect of a direct one, down to the retains of the path and
    // the tower.
    for (Object* unit : {a, b, c, world.Path(), world.Tower()}) {
        EXPECT_EQ(unit->GetNativeRetainCount(), 0u) << unit->GetID();
    }
}

// Unlike the calls above, a nested Update is dropped and not deferred, since the running update
// already does its work.
TEST(KorvaPathQueueReentry, AnUpdateFromAHandlerIsIgnored) {
    PathQueueWorld world;
    Object* a = world.AddUnit(1, 0.5f);
    Object* b = world.AddUnit(2, 0.45f);
    Object* c = world.AddUnit(3, 0.4f);
    world.Create();
    for (Object* unit : {a, b, c}) {
        world.Register(unit, CharacterType::Worker);
    }
    // The call comes while unit 3 has yet to be spaced. A nested walk would stop unit 3 itself;
    // the single event for it and the single warning show that just the outer walk ran.
    world.SetHook([](const OVXX::AIVariable&, const std::string& call) {
        if (call == "2 CharacterAI.onWait(b:1)") {
            QueueManager::GetInstance()->Update();
        }
    });
    world.Frame();
    EXPECT_EQ(LinesOf(world, LogRecorder::kWarning),
              std::vector<std::string>{"[QUEUE] Update called while a path queue is updated: ignored"});
    EXPECT_EQ(world.TakeEvents(), (Events{"2 CharacterAI.onWait(b:1)", "3 CharacterAI.onWait(b:1)"}));
}

}  // namespace
