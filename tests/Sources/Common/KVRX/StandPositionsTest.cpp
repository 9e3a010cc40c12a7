// Priest and urn stand positions along a path: which stands the built tower
// makes usable, the stop and restart of priests and urn carriers, the urns'
// reservations, hostile stand tables and the tower block under the path.

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "Common/KVRX/QueueManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "Sources/support/PathQueueWorld.h"
#include "support/FloatValues.h"

namespace {

using Events = std::vector<std::string>;
using OVXX::AIVariable;
using ScriptAPI::Slot;

// Tests seed this number with -1 before a frame. A count is never negative, so a -1 left after the
// frame means that the queue did not write it.
constexpr const char* kMaxPriests = "nCurrentMaxPriestOnPath";

// Tower blocks 0 to count - 1, built (state 3) but for those listed
// (state 2, the last unbuilt one).
std::vector<Object*> BuildTower(PathQueueWorld& world, int count, const std::set<int>& unbuilt = {}) {
    // The vector index matches the tower block number only when this runs once on a world without
    // blocks, as each test does. Numbers in unbuilt beyond count - 1 change nothing.
    std::vector<Object*> blocks;
    for (int i = 0; i < count; ++i) {
        blocks.push_back(world.AddBlock(unbuilt.count(i) != 0 ? 2.0f : 3.0f));
    }
    return blocks;
}

// Script tables hold floats. The small block numbers used here convert exactly.
std::vector<float> Numbers(const std::vector<int>& values) {
    return std::vector<float>(values.begin(), values.end());
}

// GoogleTest builds a new fixture for each test, so no block, unit or event carries over. Tests
// that need other tables skip ThreeStands and call BuildTower and SetStandData themselves. The
// aliases below only give the tests separate suite names.
class StandFixture : public ::testing::Test {
protected:
    // Three stands at 0.6, 0.7 and 0.8 on blocks 1 to 3 of a path over
    // blocks 1 to 4: all usable once the tower is built.
    void ThreeStands(const std::set<int>& unbuilt = {}) {
        blocks = BuildTower(world, 6, unbuilt);
        // The path runs one block further than the last stand on purpose. A stand on the last path
        // block does not count, so with a path of 1 to 3 the stand on block 3 would be lost. The
        // tables are set before Create because the stands can be read as soon as it returns.
        world.SetStandData({0.6f, 0.7f, 0.8f}, {1, 2, 3}, {1, 2, 3, 4});
        world.Create();
    }
    float MaxPriests() { return world.GetNumber(world.Path(), kPathModel, kMaxPriests); }

    PathQueueWorld world;
    // Stays empty in tests that call BuildTower without keeping its result.
    std::vector<Object*> blocks;
};

using KorvaStandPositionsCount = StandFixture;
using KorvaStandPositions = StandFixture;
using KorvaStandPositionsBlockAt = StandFixture;

// ---- usable stands --------------------------------------------------------------

TEST(KorvaStandPositionsUsable, StandsCountUpToTheFirstUnbuiltPathBlock) {
    // A stand counts while the path up to its block is built and at least one path block follows
    // it. With path 1, 2, 3, 5, 7, 9 and block 5 unbuilt, the run ends at 5: the stand on 3 counts
    // and the one on 7 does not. A number outside the tower, such as 30 or -1, ends the run like
    // an unbuilt block.
    struct Case {
        const char* name;
        std::vector<int> pathBlocks;
        std::vector<int> standBlocks;
        std::set<int> unbuilt;
        float usable;
    };
    const Case cases[] = {
        {"all built", {1, 2, 3, 5, 7, 9}, {3, 7}, {}, 2},
        {"block 5 unbuilt", {1, 2, 3, 5, 7, 9}, {3, 7}, {5}, 1},
        {"stands on or past the last path block", {1, 2, 3}, {3, 7}, {}, 0},
        {"state 2 is not built yet", {1, 2, 3}, {1, 2}, {2}, 1},
        {"a block outside the tower", {1, 2, 30, 40}, {1, 30}, {}, 1},
        {"a negative block", {1, 2, -1, 40}, {1, 3}, {}, 1},
        {"unsorted stands", {1, 2, 3, 4}, {3, 1, 2}, {}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathQueueWorld world;
        BuildTower(world, 10, c.unbuilt);
        // Every stand gets the same factor, so the expected counts can depend only on blocks. One
        // factor is given per stand block because the number of stands follows the factor table.
        world.SetStandData(std::vector<float>(c.standBlocks.size(), 0.5f), Numbers(c.standBlocks),
                           Numbers(c.pathBlocks));
        world.Create();
        world.SetNumber(world.Path(), kPathModel, kMaxPriests, -1.0f);
        world.Frame();
        EXPECT_EQ(world.GetNumber(world.Path(), kPathModel, kMaxPriests), c.usable);
        // Without units no stand is reserved, so the free count must equal the number written to
        // the path model.
        EXPECT_EQ(world.Queue()->GetFreeStandCount(), static_cast<u32>(c.usable));
    }
}

TEST_F(KorvaStandPositionsCount, TheCountIsWrittenEveryUpdateOnlyOnPathsWithStands) {
    ThreeStands();
    Object* bare = world.AddPath(0x30);
    // This path gets a queue of its own but no stands. Its -1 has to survive all three frames
    // below.
    world.InCall([&] { QueueManager::GetInstance()->CreatePathQueue(world.Handle(bare), 0.1f, 0.2f); });
    world.SetNumber(bare, kPathModel, kMaxPriests, -1.0f);

    world.Frame();
    EXPECT_EQ(MaxPriests(), 3.0f);
    // Overwrites the right value while nothing in the tower changes, which shows that the write
    // does not wait for a changed count.
    world.SetNumber(world.Path(), kPathModel, kMaxPriests, -1.0f);
    world.Frame();
    EXPECT_EQ(MaxPriests(), 3.0f);
    // Block 2 now ends the run along 1, 2, 3, 4, leaving only the stand on block 1. The next frame
    // sees the new state without a RefreshTower call.
    world.SetNumber(blocks[2], "TowerBlockAI", "nCurrentState", 0.0f);
    world.Frame();
    EXPECT_EQ(MaxPriests(), 1.0f);
    EXPECT_EQ(world.GetNumber(bare, kPathModel, kMaxPriests), -1.0f);
}

TEST_F(KorvaStandPositionsCount, WithoutATowerNoStandCountsAndWalkingPriestsStopWhereTheyAre) {
    ThreeStands();
    Object* priest = world.AddUnit(7, 0.1f);
    world.Register(priest, CharacterType::Priest);
    // The tag has to go before RefreshTower, so that the refresh no longer finds a tower.
    world.Untag("TowerManager");
    world.InCall([] { QueueManager::GetInstance()->RefreshTower(); });
    world.Frame();
    EXPECT_EQ(MaxPriests(), 0.0f);
    // With no stands at all, one walking priest is already one too many. It stops at 0.1, far
    // short of the first stand at 0.6.
    EXPECT_EQ(world.TakeEvents(), (Events{"7 CharacterAI.onWait(b:0)", "7 UnitKindAI.onProtectAnim()"}));
    EXPECT_EQ(world.State(priest), "PriestWaiting");
}

// ---- priests and urns ---------------------------------------------------------

TEST_F(KorvaStandPositions, APriestWalksPastTheNearerStandsAndStopsAtTheLastFreeOne) {
    ThreeStands();
    // The worker stays well ahead, so the priest stops for its stand and not for the unit in
    // front. It is also past all three stands itself and must keep walking, since only priests and
    // urns use them.
    Object* worker = world.AddUnit(6, 0.99f);
    Object* priest = world.AddUnit(7, 0.5f);
    world.Register(worker, CharacterType::Worker);
    world.Register(priest, CharacterType::Priest);
    const std::vector<u32> both = {6, 7};
    struct Frame {
        float factor;
        Events events;
        const char* state;
        std::vector<u32> walking;
    };
    // One priest and three usable stands give it the last one, at 0.8. It passes 0.6 and 0.7
    // without an event, is still walking at 0.79 and stops on reaching 0.8. The 0.9 row shows that
    // a waiting priest is not told to stop again.
    const Frame frames[] = {
        {0.5f, {}, "Walking", both},
        {0.6f, {}, "Walking", both},
        {0.7f, {}, "Walking", both},
        {0.79f, {}, "Walking", both},
        // The stand event goes to the unit's kind model, its first.
        {0.8f, {"7 CharacterAI.onWait(b:0)", "7 UnitKindAI.onProtectAnim()"}, "PriestWaiting", {6}},
        {0.9f, {}, "PriestWaiting", {6}},
    };
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.factor);
        world.SetFactor(priest, frame.factor);
        world.Frame();
        EXPECT_EQ(world.TakeEvents(), frame.events);
        EXPECT_EQ(world.State(priest), frame.state);
        EXPECT_EQ(world.WalkingIds(), frame.walking);
    }
    // Stopping takes the priest out of the walking order but leaves it in the standing order, from
    // which stands are handed out.
    EXPECT_EQ(world.StandingIds(), std::vector<u32>{7});
    EXPECT_EQ(world.State(worker), "Walking");
    // Priests reserve nothing. Only an urn that has been put down enters the used set.
    EXPECT_TRUE(world.Queue()->GetUsedStands().empty());
}

TEST_F(KorvaStandPositions, TooFewFreeStandsStopEveryWalkingPriestAtOnce) {
    BuildTower(world, 4);
    world.SetStandData({0.6f}, {1}, {1, 2});
    world.Create();
    Object* first = world.AddUnit(7, 0.2f);
    Object* second = world.AddUnit(8, 0.1f);
    world.Register(first, CharacterType::Priest);
    world.Register(second, CharacterType::Priest);
    world.Frame();
    // Two priests and one stand: both stop where they are, at 0.2 and 0.1, though neither has
    // reached 0.6. The one further along is stopped first.
    EXPECT_EQ(world.TakeEvents(), (Events{"7 CharacterAI.onWait(b:0)", "7 UnitKindAI.onProtectAnim()",
                                          "8 CharacterAI.onWait(b:0)", "8 UnitKindAI.onProtectAnim()"}));
    EXPECT_EQ(world.State(first), "PriestWaiting");
    EXPECT_EQ(world.State(second), "PriestWaiting");
    EXPECT_TRUE(world.Queue()->GetUsedStands().empty());
    EXPECT_EQ(world.Queue()->GetFreeStandCount(), 1u);
    // Both are already waiting, so the shortage that still exists sends nothing more.
    world.Frame();
    EXPECT_EQ(world.TakeEvents(), Events{});
}

// The manager defers registrations made during a walk; a caller that
// reaches the queue itself can still grow the standing order mid-walk.
TEST_F(KorvaStandPositions, AUnitJoiningTheStandingOrderMidWalkFindsNoStandLeft) {
    BuildTower(world, 4);
    world.SetStandData({0.6f, 0.7f}, {1, 2}, {1, 2, 3});
    world.Create();
    Object* first = world.AddUnit(7, 0.85f);
    Object* second = world.AddUnit(9, 0.2f);
    Object* late = world.AddUnit(8, 0.1f);
    world.Register(first, CharacterType::Priest);
    world.Register(second, CharacterType::Priest);
    // Unit 7 is past both stands, so it stops in the first frame, and its stand event registers
    // the third unit while stands are still being handed out. The frame began with two units for
    // two stands and therefore passed the check for too few.
    world.SetHook([&](const AIVariable&, const std::string& call) {
        if (call == "7 UnitKindAI.onProtectAnim()") {
            world.Queue()->RegisterCharacter(world.Handle(late), CharacterType::Priest);
        }
    });
    world.Frame();
    // Cleared before the second frame, which must run without further registrations.
    world.SetHook(nullptr);
    EXPECT_EQ(world.TakeEvents(), (Events{"7 CharacterAI.onWait(b:0)", "7 UnitKindAI.onProtectAnim()"}));
    std::vector<std::string> errors;
    // Keeps only error lines, so other log output cannot break the comparison.
    for (const LogRecorder::Line& line : world.Host().GetLog().Lines()) {
        if (line.level == LogRecorder::kError) {
            errors.push_back(line.text);
        }
    }
    EXPECT_EQ(errors, std::vector<std::string>{"Too many priest/urn for the number of position available"});
    // The late unit joins at the end. Units 7 and 9 have used up the two stands by then, so it
    // gets none, and the error is logged instead of an event.
    EXPECT_EQ(world.StandingIds(), (std::vector<u32>{7, 9, 8}));
    EXPECT_EQ(world.State(second), "Walking");
    EXPECT_EQ(world.State(late), "Walking");

    // The next frame has two stands for three units: the walking ones stop.
    world.Frame();
    // Unit 7 is already waiting and hears nothing. Three units for two stands stop the other two
    // on the spot.
    EXPECT_EQ(world.TakeEvents(), (Events{"9 CharacterAI.onWait(b:0)", "9 UnitKindAI.onProtectAnim()",
                                          "8 CharacterAI.onWait(b:0)", "8 UnitKindAI.onProtectAnim()"}));
}

TEST_F(KorvaStandPositions, AnUrnDownHoldsItsStandUntilItsCarrierLeaves) {
    ThreeStands();
    Object* urn = world.AddUnit(7, 0.85f);
    world.Register(urn, CharacterType::Urn);
    world.Frame();
    EXPECT_EQ(world.TakeEvents(), (Events{"7 CharacterAI.onWait(b:0)", "7 UnitKindAI.onPutUrn()"}));
    EXPECT_EQ(world.State(urn), "UrnDown");
    EXPECT_EQ(world.WalkingIds(), std::vector<u32>{});
    EXPECT_EQ(world.StandingIds(), std::vector<u32>{});
    // The set holds stand indices, not block numbers: index 2 is the stand at 0.8, on block 3. The
    // urn itself has left both orders, so from now on this entry alone keeps the stand taken.
    EXPECT_EQ(world.Queue()->GetUsedStands(), std::set<u32>{2});
    // Counted before the assignment; the next frame sees the stand taken.
    EXPECT_EQ(world.Queue()->GetFreeStandCount(), 3u);

    // A priest past every stand now takes the highest one still free.
    Object* priest = world.AddUnit(8, 0.85f);
    world.Register(priest, CharacterType::Priest);
    world.Frame();
    EXPECT_EQ(world.TakeEvents(), (Events{"8 CharacterAI.onWait(b:0)", "8 UnitKindAI.onProtectAnim()"}));
    // Three usable stands less the one under the urn. The priest standing at its own stand lowers
    // nothing.
    EXPECT_EQ(world.Queue()->GetFreeStandCount(), 2u);

    // Unregistering frees the stand at once, but the free count is only worked out again during a
    // frame, so it reads 2 until then.
    world.Unregister(urn);
    EXPECT_TRUE(world.Queue()->GetUsedStands().empty());
    EXPECT_EQ(world.Queue()->GetFreeStandCount(), 2u);
    world.Frame();
    EXPECT_EQ(world.Queue()->GetFreeStandCount(), 3u);
    // The freed stand at 0.8 lies behind the priest at 0.85, so it is not asked to move.
    EXPECT_EQ(world.TakeEvents(), Events{});
}

TEST_F(KorvaStandPositions, AStandingPriestIsSentOnOnceWhenAStandAheadFrees) {
    // Block 2 unbuilt: only the stand at 0.6 counts.
    ThreeStands({2});
    Object* priest = world.AddUnit(7, 0.65f);
    world.Register(priest, CharacterType::Priest);
    world.Frame();
    EXPECT_EQ(world.TakeEvents(), (Events{"7 CharacterAI.onWait(b:0)", "7 UnitKindAI.onProtectAnim()"}));

    // All three stands count now, and the last one, at 0.8, is ahead of the priest at 0.65. The
    // test below this one relies on the same rule.
    world.SetNumber(blocks[2], "TowerBlockAI", "nCurrentState", 3.0f);
    world.Frame();
    EXPECT_EQ(world.TakeEvents(), Events{"7 CharacterAI.onAskToRestart()"});
    EXPECT_EQ(world.State(priest), "WillRestart");
    // A unit in WillRestart is not asked a second time, even though its new stand is still ahead.
    world.Frame();
    EXPECT_EQ(world.TakeEvents(), Events{});

    // Walking again, it stops at its new stand.
    world.Restart(priest);
    world.SetFactor(priest, 0.8f);
    world.Frame();
    EXPECT_EQ(world.TakeEvents(), (Events{"7 CharacterAI.onWait(b:0)", "7 UnitKindAI.onProtectAnim()"}));
    EXPECT_EQ(world.State(priest), "PriestWaiting");
}

TEST_F(KorvaStandPositions, OnlyWalkingUnitsAreStoppedForAStand) {
    ThreeStands();
    Object* worker = world.AddUnit(6, 0.95f);
    Object* priest = world.AddUnit(7, 0.9f);
    Object* urn = world.AddUnit(8, 0.2f);
    world.Register(worker, CharacterType::Worker);
    world.Register(priest, CharacterType::Priest);
    world.Register(urn, CharacterType::Urn);
    // Stopped before it is moved to 0.75, so it never walks past a stand in this test before its
    // restart.
    world.StoppedByPower(urn);
    world.SetFactor(urn, 0.75f);
    world.SetFactor(priest, 0.9f);
    world.Frame();
    // The priest waits behind the worker, the urn is held by a power.
    EXPECT_EQ(world.TakeEvents(), Events{"7 CharacterAI.onWait(b:1)"});
    world.Frame();
    EXPECT_EQ(world.TakeEvents(), Events{});
    EXPECT_EQ(world.State(priest), "NormalWaiting");
    EXPECT_EQ(world.State(urn), "StoppedByPower");

    // The priest ahead is given 0.8, which leaves 0.7 for the urn. At 0.75 the urn is past that,
    // so it is put down in the first frame after walking again.
    world.Restart(urn);
    world.Frame();
    EXPECT_EQ(world.TakeEvents(), (Events{"8 CharacterAI.onWait(b:0)", "8 UnitKindAI.onPutUrn()"}));
}

TEST_F(KorvaStandPositions, APriestRegisteredAgainStaysOutOfTheWalkingOrder) {
    ThreeStands();
    Object* priest = world.AddUnit(7, 0.85f);
    world.Register(priest, CharacterType::Priest);
    world.Frame();
    // Empties the event list, so the last check sees only what the second registration causes.
    world.TakeEvents();
    ASSERT_EQ(world.WalkingIds(), std::vector<u32>{});

    world.Register(priest, CharacterType::Priest);
    EXPECT_EQ(world.State(priest), "Walking");
    EXPECT_EQ(world.WalkingIds(), std::vector<u32>{});
    EXPECT_EQ(world.StandingIds(), std::vector<u32>{7});
    // Registering again must neither retain the object twice nor list it twice. Only its state
    // goes back to Walking, which is why the next frame stops it once more.
    EXPECT_EQ(priest->GetNativeRetainCount(), 1u);
    world.Frame();
    EXPECT_EQ(world.TakeEvents(), (Events{"7 CharacterAI.onWait(b:0)", "7 UnitKindAI.onProtectAnim()"}));
}

// ---- hostile stand tables -----------------------------------------------------

TEST(KorvaStandPositionsData, OddTablesAreReadWithinTheirBoundsAndSaturated) {
    constexpr i32 kMax = std::numeric_limits<i32>::max();
    struct Case {
        const char* name;
        std::vector<float> factors;
        std::vector<float> standBlocks;
        std::vector<float> pathBlocks;
        std::vector<i32> readStandBlocks;
        std::vector<i32> readPathBlocks;
        float usable;  // -1: never written
    };
    // The factor table sets the number of stands: five factors with three blocks give five stands,
    // the missing blocks read as 0, and one factor with four blocks gives one stand. Numbers
    // become integers by truncation (2.5 gives 2), NaN gives 0, and 1e30 or -1e30 gives the
    // largest or smallest i32.
    const Case cases[] = {
        {"short block table, odd numbers",
         {0.5f, kNaN, 1e30f, -3.0f, 0.7f},
         {1.0f, -5.0f, 1e30f},
         {1.0f, kNaN, 1e30f, -2.0f, 3.0f},
         {1, -5, kMax, 0, 0},
         {1, 0, kMax, -2, 3},
         2},
        {"long block table",
         {0.5f},
         {1.0f, 2.0f, 3.0f, 4.0f},
         {-1e30f, 2.5f},
         {1},
         {std::numeric_limits<i32>::min(), 2},
         0},
        {"no stands", {}, {1.0f, 2.0f}, {1.0f, 2.0f}, {}, {1, 2}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathQueueWorld world;
        BuildTower(world, 10);
        world.SetStandData(c.factors, c.standBlocks, c.pathBlocks);
        world.Create();
        world.SetNumber(world.Path(), kPathModel, kMaxPriests, -1.0f);
        const PathQueue* queue = world.Queue();
        std::vector<i32> standBlocks;
        for (const StandPosition& stand : queue->GetStands()) {
            standBlocks.push_back(stand.blockIndex);
        }
        EXPECT_EQ(standBlocks, c.readStandBlocks);
        EXPECT_EQ(queue->GetPathBlocks(), c.readPathBlocks);

        std::vector<Object*> units;
        for (u32 i = 0; i < 4; ++i) {
            units.push_back(world.AddUnit(40 + i, static_cast<float>(i) * 0.3f));
            world.Register(units.back(), i % 2 == 0 ? CharacterType::Priest : CharacterType::Urn);
        }
        // All four units are moved together through the start, a point between stands, NaN and a
        // factor beyond the end, so comparisons with odd values run for priests and urns alike.
        for (const float factor : {0.0f, 0.65f, kNaN, 2.0f}) {
            for (Object* unit : units) {
                world.SetFactor(unit, factor);
            }
            world.Frame();
        }
        EXPECT_EQ(world.GetNumber(world.Path(), kPathModel, kMaxPriests), c.usable);
        // Two urns are registered in every case, even with one stand or none, so reservations must
        // stay within the table.
        EXPECT_LE(queue->GetUsedStands().size(), queue->GetStands().size());
    }
}

// ---- the block under the path ---------------------------------------------------

struct RayAnswer {
    PathQueueWorld* world = nullptr;
    Object* hit = nullptr;
    float surface = 1.0f;
};
// The overrides are plain function pointers and cannot capture anything, so the test passes each
// case to FakeCastRay through this global.
RayAnswer gRay;

i32 FakeEvaluateCurve(i32, const AIVariable*, AIVariable* results) {
    // The first three numbers come back in the recorded ray call as 1, 3, 3: the point 1, 2, 3
    // with its second coordinate raised by 1. The ray then points down, 0, -1, 0, over a length of
    // 5.
    const float values[] = {1.0f, 2.0f, 3.0f, 0.5f, 0.5f, 0.5f, 1.0f};
    for (int i = 0; i < 7; ++i) {
        results[i] = AIVariable::MakeNumber(values[i]);
    }
    return 7;
}

i32 FakeCastRay(i32, const AIVariable*, AIVariable* results) {
    results[0] = gRay.hit != nullptr ? gRay.world->Handle(gRay.hit) : AIVariable::MakeNil();
    results[1] = AIVariable::MakeNumber(0.75f);
    results[2] = AIVariable::MakeNumber(gRay.surface);
    return 3;
}

TEST_F(KorvaStandPositionsBlockAt, TheHitBlockIsLookedUpByItsId) {
    blocks = BuildTower(world, 3);
    // The keys are object ids as eight digit text. They belong to blocks 1 and 2 of the tower, yet
    // the mapped values are 7 and 2.9, so a result taken from the tower index would fail. Block 0
    // is left unmapped.
    world.MapCollisionBlock("00000101", 7.0f);
    world.MapCollisionBlock("00000102", 2.9f);
    world.Create();
    world.Engine().Override(Slot::shape_evaluateCurve, &FakeEvaluateCurve);
    world.Engine().Override(Slot::scene_castRayColliders, &FakeCastRay);
    world.Engine().Record(Slot::shape_evaluateCurve);
    world.Engine().Record(Slot::scene_castRayColliders);
    gRay = RayAnswer{&world, nullptr, 1.0f};

    struct Case {
        const char* name;
        Object* hit;
        float surface;
        i32 block;
    };
    // Only a hit object with a nonzero, ordinary surface and a mapped id gives a block. Everything
    // else gives -1, and 2.9 is cut to 2, not rounded.
    const Case cases[] = {
        {"hit", blocks[1], 1.0f, 7},          {"hit, value truncated", blocks[2], 1.0f, 2},
        {"no hit", nullptr, 1.0f, -1},        {"surface 0", blocks[1], 0.0f, -1},
        {"surface NaN", blocks[1], kNaN, -1}, {"unmapped object", blocks[0], 1.0f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gRay.hit = c.hit;
        gRay.surface = c.surface;
        world.Engine().ClearCalls();
        // Starts at 0, which no case expects, so a result that is never assigned fails.
        i32 block = 0;
        world.InCall([&] { block = world.Queue()->GetBlockIndexAt(0.25f); });
        EXPECT_EQ(block, c.block);
        // Both engine calls are made in every case, including those that end in -1. The log is
        // cleared per case so that each comparison holds one pair.
        EXPECT_EQ(world.Engine().Calls(),
                  (std::vector<std::string>{"shape.evaluateCurve(o:32,n:0,n:0.25)",
                                            "scene.castRayColliders(h:4,n:1,n:3,n:3,n:0,n:-1,n:0,n:5)"}));
    }
    // Drops the pointers to this test's world and block before the fixture is destroyed.
    gRay = RayAnswer{};
}

}  // namespace
