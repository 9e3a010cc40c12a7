// Unit groups into the launch queues, and the queue's launches frame by
// frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FactoryCalls.h"

using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;
using factory_calls::Value;

namespace {

// Checks how unit groups become launch queue entries, and how those entries leave the queue as
// frames pass. Each test builds a fresh QueueLevel, and Queue parses group XML and passes each
// group to LaunchUnitGroup on the factory script. The group tests then read the queue back through
// Column and Names. The frame tests go on to call Frame, which sets the wave clock and runs
// UpdateWaves once, and compare what is left in the queue with the launch stamp of each path. The
// level's variables and tables are the shared state, so within a test the order of groups and
// frames decides the result.
constexpr const char* kQueueTypes = R"(<WaveUnitTypes>
  <UnitTypes Type="Worker"><UnitType Name="W1" Speed="1"/><UnitType Name="W2" Speed="2"/></UnitTypes>
  <UnitTypes Type="Priest"><UnitType Name="PR" Speed="1"/></UnitTypes>
  <UnitTypes Type="Worker"><UnitType Name="Late" Speed="1"/></UnitTypes>
  <UnitTypes Type="SuperPriest"><UnitType Name="SP" Speed="1"/></UnitTypes>
  <UnitTypes Type="Urn"><UnitType Name="U" Speed="1"/></UnitTypes>
</WaveUnitTypes>)";

// A level with two paths (P1, P2), a worker pool and the unit names
// mapped to their types; the wave clock at 10.
struct QueueLevel {
    explicit QueueLevel(int workers = 3) {
        world.LoadLevel({{"Worker", workers}, {"Priest", 1}}, 2);
        // "Late" and "A" count as workers here although the first Worker list in kQueueTypes has
        // neither, so a group naming them gets past the type lookup and tests the later search by
        // name.
        for (const char* name : {"W1", "W2", "Late", "A"}) {
            world.level.Put("htTypeMap", name, Arg::Text("Worker"));
        }
        world.level.Put("htTypeMap", "PR", Arg::Text("Priest"));
        world.level.Set("nCurrentTime", Arg::Number(10));
        world.level.Set("nMinDelayBetweenTwoSpawnsOnSamePath", Arg::Number(1));
        // Drops what loading logged, so that tests comparing the whole error log see their own
        // messages only.
        world.level.ClearLog();
    }

    // Queues each group in turn; their results.
    Texts Queue(const std::string& groups, Object* tower = nullptr, const char* queue = "tUnitQueue") {
        // Wraps the groups and the unit types in one document, since LaunchUnitGroup takes the
        // type list beside the group. Without a tower the handle is nil, which selects path
        // groups. The queue name has to suit that choice: the tower tests pass both a tower and
        // "tUnitQueueFromTower". Results are printed inside the callback, so only strings leave
        // it.
        Texts results;
        factory_calls::RunAsFactory(world, [&](CharacterFactoryAI& m) {
            const Value root =
                factory_calls::ParseSettings(m, std::string("<Waves>") + kQueueTypes + "<G>" + groups + "</G></Waves>");
            const Value types = factory_calls::Child(root, "WaveUnitTypes");
            const Value g = factory_calls::Child(root, "G");
            const Value hTower = tower != nullptr ? factory_calls::Handle(world, tower) : OVXX::kNil;
            const i32 count = OVXX::ToCount(OVXX::xml.getElementChildCount(g));
            for (i32 i = 0; i < count; ++i) {
                const Value group = OVXX::xml.getElementChildAt(g, OVXX::N(static_cast<float>(i)));
                results.push_back(
                    factory_calls::Print(m.LaunchUnitGroup(group, types, m.GetVariable(OVXX::S(queue)), hTower)));
            }
        });
        return results;
    }
    // Item k of every entry.
    Texts Column(int k, const char* queue = "tUnitQueue") {
        // The queue is one flat list with four items to an entry: launch time, unit type, path or
        // tower, and the unit's XML description. Column 0 therefore reads items 0, 4, 8 and so on,
        // and an empty queue gives an empty column.
        const Texts items = world.level.Items(queue);
        Texts column;
        for (size_t i = static_cast<size_t>(k); i < items.size(); i += 4) {
            column.push_back(items[i]);
        }
        return column;
    }
    // The unit names of the entries' descriptions.
    Texts Names(const char* queue = "tUnitQueue") {
        Texts names;
        for (const std::string& x : Column(3, queue)) {
            const size_t at = x.find("Name=\"");
            // The 6 is the length of Name=" including its quote. A description without a name is
            // kept whole, so a failed comparison shows it.
            names.push_back(at == std::string::npos ? x : x.substr(at + 6, x.find('"', at + 6) - at - 6));
        }
        return names;
    }
    // The clock must be set before UpdateWaves, which compares it with the entry times and the
    // path stamps. One call is one frame, so it launches one unit at most.
    void Frame(float now) {
        world.level.Set("nCurrentTime", Arg::Number(now));
        factory_calls::RunAsFactory(world, [](CharacterFactoryAI& m) { m.UpdateWaves(); });
    }
    // The time of the last launch on a path, with index 0 for P1 and 1 for P2. It reads "n:-1"
    // until something stamps the path.
    std::string Stamp(int path) {
        return world.level.At("htWayLastTimeLaunched", FlowModelHost::IDString(world.Path(path)->GetID()));
    }
    UnitWorld world;
};

}  // namespace

TEST(LaunchQueueGroups, TimesFromTheSpacingTheListOrATower) {
    {
        QueueLevel l;
        EXPECT_EQ(l.Queue(R"(<UnitGroup Number="3" TimeBetween="2" Delay="5" UnitType="W1" WayId="P1"/>)"),
                  Texts{"n:3, s:Worker"});
        // Entry time is clock + Delay + index * TimeBetween: 10 + 5 = 15, then 17 and 19.
        EXPECT_EQ(l.Column(0), (Texts{"n:15", "n:17", "n:19"}));
        EXPECT_EQ(l.Column(1), (Texts{"s:Worker", "s:Worker", "s:Worker"}));
        EXPECT_EQ(l.Column(2), Texts(3, l.world.O(l.world.Path(0))));
        EXPECT_EQ(l.Names(), (Texts{"W1", "W1", "W1"}));
    }
    {
        QueueLevel l;
        l.Queue(R"(<UnitGroup Number="3" SpawnTime="0 1 10" Delay="5" UnitType="W1" WayId="P2"/>)");
        // SpawnTime offsets take the place of the even spacing and still add to clock and Delay:
        // 15 + 0, 15 + 1, 15 + 10.
        EXPECT_EQ(l.Column(0), (Texts{"n:15", "n:16", "n:25"}));
        EXPECT_EQ(l.Column(2), Texts(3, l.world.O(l.world.Path(1))));
        EXPECT_TRUE(l.world.level.Log(LogRecorder::kError).empty());
    }
    {
        // A list of one offset has no separator.
        QueueLevel l;
        l.Queue(R"(<UnitGroup Number="1" SpawnTime="4" Delay="5" UnitType="W1" WayId="P1"/>)");
        EXPECT_EQ(l.Column(0), (Texts{"n:19"}));
        EXPECT_TRUE(l.world.level.Log(LogRecorder::kError).empty());
    }
    {
        // Tower groups keep the order of queuing, on their own clock.
        QueueLevel l;
        Object* tower = l.world.level.tower;
        const std::string id = "s:" + FlowModelHost::IDString(tower->GetID());
        // Tower times leave out the wave clock of 10, so Delay 20 gives 20, and Delay 5 gives 5, 7
        // and 9 behind it, unsorted. The third item holds the tower's id instead of a path, which
        // is why a missing WayId and the unknown P9 are both accepted.
        l.Queue(R"(<UnitGroup Number="1" Delay="20" TimeBetween="0" UnitType="W2"/>)"
                R"(<UnitGroup Number="3" TimeBetween="2" Delay="5" UnitType="W1" WayId="P9"/>)",
                tower, "tUnitQueueFromTower");
        EXPECT_EQ(l.Column(0, "tUnitQueueFromTower"), (Texts{"n:20", "n:5", "n:7", "n:9"}));
        EXPECT_EQ(l.Column(2, "tUnitQueueFromTower"), Texts(4, id));
        EXPECT_EQ(l.Names("tUnitQueueFromTower"), (Texts{"W2", "W1", "W1", "W1"}));
    }
}

TEST(LaunchQueueGroups, ResultsErrorsAndRefusals) {
    struct Case {
        const char* group;
        const char* result;
        const char* error;  // "" for none
        size_t queued;
    };
    // A refused group returns -1 and nil and queues nothing, whereas Number 0 is a valid group
    // that returns its type with a count of 0. A mismatch with SpawnTime or a count over the cap
    // is logged, yet the group is still queued, with Number or the cap deciding the size. The
    // offset 1e39 is beyond the range of a float (about 3.4e38), so it is refused like nan.
    const Case cases[] = {
        {R"(Number="3" SpawnTime="0 1" UnitType="W1" WayId="P1")", "n:3, s:Worker",
         "[WAVES] Property 'Number' does not match property 'SpawnTime'. nNumber = 3, expected 2", 3},
        {R"(Number="2" TimeBetween="1" UnitType="Mage" WayId="P1")", "n:-1, nil",
         "CharacterFactoryAI.LaunchUnitGroup: Unit Mage not found in XML", 0},
        {R"(Number="2" TimeBetween="1" UnitType="W1" WayId="P9")", "n:-1, nil",
         "CharacterFactoryAI.onLaunchWorker: path not valid P9", 0},
        // Only the first UnitTypes of a type is searched.
        {R"(Number="2" TimeBetween="1" UnitType="Late" WayId="P1")", "n:-1, nil",
         "CharacterFactoryAI.LaunchUnitGroup: Unit Late not found in XML", 0},
        {R"(Number="0" TimeBetween="1.5" UnitType="W1" WayId="P1")", "n:0, s:Worker", "", 0},
        {R"(Number="1e9" TimeBetween="0" UnitType="W1" WayId="P1")", "n:256, s:Worker",
         "[WAVES] CharacterFactoryAI.LaunchUnitGroup: Number 1e+09 capped at 256", 256},
        {R"(Number="2" TimeBetween="nan" UnitType="W1" WayId="P1")", "n:-1, nil",
         "[WAVES] CharacterFactoryAI.LaunchUnitGroup: group refused, a time is not a finite number", 0},
        {R"(Number="2" SpawnTime="0 1e39" UnitType="W1" WayId="P1")", "n:-1, nil",
         "[WAVES] CharacterFactoryAI.LaunchUnitGroup: group refused, a time is not a finite number", 0},
        {R"(Number="2" TimeBetween="1" Delay="nan" UnitType="W1" WayId="P1")", "n:-1, nil",
         "[WAVES] CharacterFactoryAI.LaunchUnitGroup: group refused, a time is not a finite number", 0},
    };
    for (const Case& c : cases) {
        QueueLevel l;
        EXPECT_EQ(l.Queue(std::string("<UnitGroup ") + c.group + "/>"), Texts{c.result}) << c.group;
        const Texts errors = l.world.level.Log(LogRecorder::kError);
        // Compares the whole error log, so a second message, or one from a case that expects none,
        // fails too.
        EXPECT_EQ(errors, std::string(c.error).empty() ? Texts{} : Texts{c.error}) << c.group;
        EXPECT_EQ(l.Column(0).size(), c.queued) << c.group;
    }
    // The missing offset counts as 0.
    QueueLevel l;
    l.Queue(R"(<UnitGroup Number="3" SpawnTime="4 1" UnitType="W1" WayId="P1"/>)");
    // Offsets 4, 1 and the missing 0 give 14, 11 and 10, and the path queue sorts them by time.
    EXPECT_EQ(l.Column(0), (Texts{"n:10", "n:11", "n:14"}));
}

TEST(LaunchQueueGroups, AQueueHoldsAtMost4096Entries) {
    QueueLevel l;
    std::string groups;
    // 17 groups of 256 make 4352 units. Sixteen of them fill the queue exactly (16 * 256 = 4096),
    // so the last group loses all its 256 units and logs one error. Each group stays at the limit
    // of 256 per group, so that cap logs nothing.
    for (int i = 0; i < 17; ++i) {
        groups += R"(<UnitGroup Number="256" TimeBetween="1" UnitType="W1"/>)";
    }
    l.Queue(groups, l.world.level.tower, "tUnitQueueFromTower");
    EXPECT_EQ(l.Column(0, "tUnitQueueFromTower").size(), 4096u);
    EXPECT_EQ(l.world.level.Log(LogRecorder::kError),
              Texts{"[WAVES] CharacterFactoryAI.LaunchUnitGroup: queue full, 256 units not queued"});
}

TEST(LaunchQueueGroups, CoopGroupsTakeThePlayersAliasesInTurn) {
    struct Case {
        float gameType;
        Texts names;
    };
    // With game type 3 the alias "A" resolves through player 1, player 2, then player 1 again, so
    // the turn carries over from one group to the next. With type 1 player 1's alias serves each
    // group.
    const Case cases[] = {{3, {"W1", "W2", "W1"}}, {1, {"W1", "W1", "W1"}}};
    for (const Case& c : cases) {
        QueueLevel l;
        l.world.level.Set("nGameType", Arg::Number(c.gameType));
        l.world.level.Put("htAliasSubTypePlayer1", "A", Arg::Text("W1"));
        l.world.level.Put("htAliasSubTypePlayer2", "A", Arg::Text("W2"));
        const std::string group = R"(<UnitGroup Number="1" TimeBetween="1" UnitType="A" WayId="P1"/>)";
        l.Queue(group + group + group);
        EXPECT_EQ(l.Names(), c.names) << c.gameType;
    }
}

TEST(LaunchQueueOrder, EarliestFirstAndEqualTimesInQueuingOrder) {
    QueueLevel l;
    l.world.level.Set("nCurrentTime", Arg::Number(0));
    l.Queue(R"(<UnitGroup Number="3" SpawnTime="0 2 4" UnitType="W1" WayId="P1"/>)"
            R"(<UnitGroup Number="2" SpawnTime="1 3" UnitType="W2" WayId="P1"/>)"
            R"(<UnitGroup Number="1" TimeBetween="1" Delay="2" UnitType="PR" WayId="P2"/>)");
    // The groups give W1 at 0, 2, 4, then W2 at 1, 3, then PR at 2. PR ties with the second W1 and
    // goes behind it because it was queued later, even though it is for another path.
    EXPECT_EQ(l.Column(0), (Texts{"n:0", "n:1", "n:2", "n:2", "n:3", "n:4"}));
    EXPECT_EQ(l.Names(), (Texts{"W1", "W2", "W1", "PR", "W2", "W1"}));
}

// Three units due on P1, one on P2 behind them, one later on P1; a
// minimum delay of 1 between two launches on a path.
TEST(LaunchQueueFrames, OneLaunchPerFrameSpacedPerPath) {
    // Five workers are launched in all and none returns to the pool, so the default of three would
    // run out.
    QueueLevel l(5);
    l.world.level.Set("nCurrentTime", Arg::Number(0));
    l.Queue(R"(<UnitGroup Number="3" SpawnTime="0 0 0" UnitType="W1" WayId="P1"/>)"
            R"(<UnitGroup Number="1" TimeBetween="1" Delay="0.5" UnitType="W2" WayId="P2"/>)"
            R"(<UnitGroup Number="1" TimeBetween="1" Delay="5" UnitType="W1" WayId="P1"/>)");
    struct Step {
        float now;
        Texts left;
        const char* p1;
        const char* p2;
    };
    // The rows build on each other, each starting from the queue and stamps the row before left.
    // P1 launches at 0.25, so at 1.25 the gap is exactly 1 and the unit stays, while at 1.5 the
    // gap is 1.25 and it leaves. The times are multiples of 0.25, which floats hold exactly, so
    // the equal case is a true equality. At 4.0 P1 is free but its last unit is due at 5.
    const Step steps[] = {
        // A fresh path (stamp -1) is busy until now + 1 exceeds the delay;
        // the P2 entry is not due yet.
        {0.0f, {"W1", "W1", "W1", "W2", "W1"}, "n:-1", "n:-1"},
        {0.25f, {"W1", "W1", "W2", "W1"}, "n:0.25", "n:-1"},
        // P1 busy; the due unit of P2 behind it leaves.
        {0.5f, {"W1", "W1", "W1"}, "n:0.25", "n:0.5"},
        // Exactly the delay is still too soon.
        {1.25f, {"W1", "W1", "W1"}, "n:0.25", "n:0.5"},
        {1.5f, {"W1", "W1"}, "n:1.5", "n:0.5"},
        {2.0f, {"W1", "W1"}, "n:1.5", "n:0.5"},
        {2.75f, {"W1"}, "n:2.75", "n:0.5"},
        {4.0f, {"W1"}, "n:2.75", "n:0.5"},
        {5.0f, {}, "n:5", "n:0.5"},
    };
    for (const Step& s : steps) {
        l.Frame(s.now);
        EXPECT_EQ(l.Names(), s.left) << s.now;
        EXPECT_EQ(l.Stamp(0), s.p1) << s.now;
        EXPECT_EQ(l.Stamp(1), s.p2) << s.now;
    }
    EXPECT_EQ(l.world.level.Keys("htActiveEnemies").size(), 5u);
}

TEST(LaunchQueueFrames, AFrozenBuildingDropsItsUnit) {
    QueueLevel l;
    l.Queue(R"(<UnitGroup Number="1" TimeBetween="1" UnitType="W1" WayId="P1"/>)");
    const std::string path = FlowModelHost::IDString(l.world.Path(0)->GetID());
    // Freezing takes two tables: the path leads to building B1, and B1 is marked as frozen.
    l.world.level.Put("htFrozenBuildingByPath", path, Arg::Text("B1"));
    l.world.level.Put("htFrozenBuildingsByBuilding", "B1", Arg::Boolean(true));
    l.Frame(10);
    EXPECT_TRUE(l.Names().empty());
    EXPECT_TRUE(l.world.level.Keys("htActiveEnemies").empty());
    // The dropped unit leaves the stamp alone, so it does not use up the path's launch delay.
    EXPECT_EQ(l.Stamp(0), "n:-1");
}

TEST(LaunchQueueFrames, AFailedLaunchIsNotRetried) {
    QueueLevel l(1);
    // The units are due at 10 and 12, and the first one takes the only worker in the pool.
    l.Queue(R"(<UnitGroup Number="2" TimeBetween="2" UnitType="W1" WayId="P1"/>)");
    l.Frame(10);
    l.Frame(12);
    // The pool was empty: the entry is gone all the same.
    EXPECT_TRUE(l.Names().empty());
    EXPECT_EQ(l.world.level.Keys("htActiveEnemies").size(), 1u);
    // The failed launch stamps the path all the same, here with 12 and not the 10 of the unit that
    // left.
    EXPECT_EQ(l.Stamp(0), "n:12");
    // A later frame, well past the path's delay, shows that nothing was kept for another try.
    l.Frame(20);
    EXPECT_EQ(l.world.level.Keys("htActiveEnemies").size(), 1u);
}

// A priest, super priest or urn carrier due on a path with no free stand
// is dropped (the super priest says so), and the worker queued behind it
// on another path leaves at its time.
TEST(LaunchQueueFrames, AUnitWithoutAFreeStandIsDroppedAndTheNextLeaves) {
    struct Case {
        const char* name;
        const char* type;
        Texts logged;
    };
    const Case cases[] = {
        {"PR", "Priest", {}},
        {"SP", "SuperPriest", {"[QUEUE] The path is already full of priest!"}},
        {"U", "Urn", {}},
    };
    for (const Case& c : cases) {
        QueueLevel l;
        // The constructor maps only PR, so the other two names need their type here before they
        // are queued.
        l.world.level.Put("htTypeMap", c.name, Arg::Text(c.type));
        // With room for zero priests on P1 no stand can be free, whichever of the three carriers
        // comes.
        l.world.flow.SetVarOf(l.world.Path(0), "PathQueueManagerAI", "nCurrentMaxPriestOnPath", Arg::Number(0));
        l.Queue(std::string(R"(<UnitGroup Number="1" TimeBetween="1" UnitType=")") + c.name +
                R"(" WayId="P1"/><UnitGroup Number="1" TimeBetween="1" Delay="0.5" UnitType="W1" WayId="P2"/>)");
        // Clears what queuing logged, so the messages compared below come from the frame at 10
        // alone.
        l.world.level.ClearLog();
        l.Frame(10);
        EXPECT_EQ(l.Names(), Texts{"W1"}) << c.name;
        // Unlike a unit dropped for a frozen building, this one stamps its path.
        EXPECT_EQ(l.Stamp(0), "n:10") << c.name;
        EXPECT_EQ(l.world.level.Log(LogRecorder::kMessage), c.logged) << c.name;
        // W1 is due at 10 + 0.5 on P2, which has had no launch, so the drop on P1 does not hold it
        // back.
        l.Frame(10.5f);
        EXPECT_TRUE(l.Names().empty()) << c.name;
        EXPECT_EQ(l.world.level.Keys("htActiveEnemies").size(), 1u) << c.name;
        EXPECT_EQ(l.world.level.At("htActiveEnemiesType", l.world.level.Keys("htActiveEnemies")[0]), "s:Worker")
            << c.name;
    }
}
