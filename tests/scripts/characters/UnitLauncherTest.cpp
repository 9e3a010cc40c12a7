// The launcher: a unit out of its pool onto a path with its start events,
// the launch conditions per type, and the bookkeeping of a launch.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "UnitWorld.h"

using Arg = FlowModelHost::Arg;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;

namespace {

// UnitLauncherBookkeeping and the refusal tests count on this list: the empty-pool test expects
// htActiveEnemiesCountByType to hold 8 entries, one per name here. A type added or removed has to
// be followed up in that number.
constexpr const char* kLauncherTypes[] = {"Worker", "SuperWorker", "Supervisor", "Urn",
                                          "Priest", "SuperPriest", "SiegeTower", "Boat"};

// Gives each type the same capacity, in the order of kLauncherTypes. A count of 0 still names the
// type, so the level knows it but has no unit to hand out.
std::vector<std::pair<std::string, int>> Pools(int count) {
    std::vector<std::pair<std::string, int>> pools;
    for (const char* type : kLauncherTypes) {
        pools.push_back({type, count});
    }
    return pools;
}

// Every attribute any reader reads.
constexpr const char* kDescription =
    R"(<UnitType Speed="2" ResistFire="0.1" ResistWater="0.2" ResistEarth="0.3" ResistAir="0.4" NbPoints="10"
    BuildCooldown="4" Cooldown="5" SpeedIncrease="6" ActiveTimeOnGround="7" BonusRFire="1.1" BonusRWater="1.2"
    BonusREarth="1.3" BonusRAir="1.4" ShieldRadius="8" ShieldChangeTime="9" WaveDifficulty="2" NbState="3"/>)";

// A level with one path (queue of up to three priests) and two units of
// every type; speed ratios 1.5 (input) and 2 (increase).
struct LaunchLevel {
    // Loading comes first because the path and the level variables exist only afterwards. Clearing
    // the trace and the log comes last, so a test sees what its own launches cause and nothing
    // from loading. With the default pool of 2, one launch leaves one unit, which lets a test tell
    // a refused second launch from a missing unit.
    LaunchLevel(int pool = 2) {
        world.LoadLevel(Pools(pool));
        path = world.Path(0);
        // Room for three priests keeps the queue from refusing Priest, SuperPriest and Urn; the
        // refusal test sets the same variable to 0 to get the opposite.
        world.flow.SetVarOf(path, "PathQueueManagerAI", "nCurrentMaxPriestOnPath", Arg::Number(3));
        // With Speed="2" the start speed becomes 2 * 1.5 * 2 = 6. The boat's expected 3 is 2 *
        // 1.5, without the increase ratio.
        world.level.Set("nInputSpeedRatio", Arg::Number(1.5f));
        world.level.Set("nIncreaseSpeedRatio", Arg::Number(2));
        // A time other than 0 makes the stamp in htWayLastTimeLaunched recognisable: the tests
        // look for n:7.
        world.level.Set("nCurrentTime", Arg::Number(7));
        // Slot calls show up in the trace once asked for, and UnitLines needs setSuspended to
        // prove that waking comes before the start events.
        world.flow.TraceSlots({Slot::object_setSuspended});
        world.flow.ClearTrace();
        world.level.ClearLog();
    }
    // Keeps the unit's own events and its suspend calls in trace order and drops the rest, such as
    // the music event. The space after the name in the first pattern and the comma in the second
    // stop o1 from matching o12.
    Texts UnitLines(Object* unit) {
        Texts lines;
        const std::string u = world.O(unit);
        for (const std::string& line : world.flow.TraceTexts()) {
            if (line.find("send " + u + " ") == 0 || line.find("call object.setSuspended(" + u + ",") == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    UnitWorld world;
    Object* path = nullptr;
};

}  // namespace

// Each type: taken from its pool, woken, then CharacterAI.onStart and its
// kind's onStart with the values of its description.
TEST(UnitLauncherTypes, EachTypeStartsWithItsValues) {
    // The start text holds just the middle arguments of CharacterAI.onStart; the path, the n:1
    // before it and the closing factor are added where the expected line is built.
    struct Case {
        const char* type;
        const char* pool;
        const char* start;  // speed, four resistances, points
        const char* kind;
    };
    // The kind's numbers can be traced to kDescription: 4 is BuildCooldown, 5 and 6 are Cooldown
    // and SpeedIncrease, 7 is ActiveTimeOnGround, 1.1 to 1.4 are the Bonus values, 8 and 9 are
    // ShieldRadius and ShieldChangeTime. SuperPriest expects resistances of 0 and Boat of 1
    // although the description gives 0.1 to 0.4. SiegeTower leaves its kind empty because that
    // line contains the factory object, known only once a level exists.
    const Case cases[] = {
        {"Worker", "htWorkerPool", "n:6, n:0.1, n:0.2, n:0.3, n:0.4, n:10", "CharacterWorkerAI.onStart(b:0, nil)"},
        {"SuperWorker", "htSuperWorkerPool", "n:6, n:0.1, n:0.2, n:0.3, n:0.4, n:10",
         "CharacterSuperWorkerAI.onStart(b:0, nil, n:4)"},
        {"Supervisor", "htSupervisorPool", "n:6, n:0.1, n:0.2, n:0.3, n:0.4, n:10",
         "CharacterSupervisorAI.onStart(n:5, n:6)"},
        {"Urn", "htCharUrnPool", "n:6, n:0.1, n:0.2, n:0.3, n:0.4, n:10", "CharacterUrn.onStart(n:7)"},
        {"Priest", "htPriestPool", "n:6, n:0.1, n:0.2, n:0.3, n:0.4, n:10",
         "CharacterPriestAI.onStart(n:1.1, n:1.2, n:1.3, n:1.4, n:8, nil)"},
        {"SuperPriest", "htSuperPriestPool", "n:6, n:0, n:0, n:0, n:0, n:10",
         "CharacterSuperPriestAI.onStart(n:22, n:23, n:8, n:9)"},
        {"SiegeTower", "htSiegeTowerPool", "n:6, n:0.1, n:0.2, n:0.3, n:0.4, n:10", ""},
        {"Boat", "htBoatPool", "n:3, n:1, n:1, n:1, n:1, n:10", "CharacterBoatAI.onStart()"},
    };
    for (const Case& c : cases) {
        // A fresh level for each type keeps the index and both counts at 1 and leaves no path held
        // by an earlier supervisor or tower.
        LaunchLevel l;
        // Players 1 and 2 with their arcanes; index 3 is player 2's.
        l.world.level.Append("tPlayersIdTab", Arg::Number(1));
        l.world.level.Append("tPlayersIdTab", Arg::Number(2));
        // Counted from 1, positions 3 and 4 hold 22 and 23, the two values the SuperPriest row
        // expects at the head of its onStart.
        for (const float arcane : {20.0f, 21.0f, 22.0f, 23.0f}) {
            l.world.level.Append("tPlayersArcanes", Arg::Number(arcane));
        }
        l.world.level.Set("nSuperPriestPlayerIndex", Arg::Number(3));
        // The unit has to be looked up before the launch, which takes it out of the pool. The test
        // relies on the launcher picking the pool's first unit.
        Object* unit = l.world.PoolUnit(c.pool, 0);
        ASSERT_NE(unit, nullptr) << c.type;
        // Two spellings of one unit: the id is the key in the level's tables, while u is how the
        // object is printed in the trace and as a table value.
        const std::string id = FlowModelHost::IDString(unit->GetID());
        const std::string u = l.world.O(unit);
        const std::string p = l.world.O(l.path);
        l.world.Launch(c.type, l.path, kDescription);

        // Active and awake before its events arrive.
        EXPECT_EQ(l.world.level.Keys("htActiveEnemies"), Texts{id}) << c.type;
        EXPECT_EQ(l.world.level.At("htActiveEnemiesType", id), std::string("s:") + c.type);
        EXPECT_EQ(l.world.level.At("htActiveEnemiesByIndex", "1"), u);
        // An empty answer means the pool has no entry under this id any more; the unit has moved
        // from the pool to the active tables.
        EXPECT_EQ(l.world.level.At(c.pool, id), "");
        EXPECT_EQ(l.world.level.At("htActiveEnemiesCountByType", c.type), "n:1");
        EXPECT_FALSE(l.world.Suspended(unit)) << c.type;
        // The tower's 3 and 2 come from NbState and WaveDifficulty, and its last argument is the
        // factory itself.
        const std::string kind = std::string(c.type) == "SiegeTower" ? "CharacterWoodTowerAI.onStart(n:3, n:2, nil, " +
                                                                           l.world.O(l.world.level.factory) + ")"
                                                                     : c.kind;
        // The comparison is on the whole list, so an extra event, a missing one or a changed order
        // fails. The unit is woken first, then the common model starts, then the kind. The closing
        // n:0 is the start factor of a launch that passes none.
        EXPECT_EQ(l.UnitLines(unit), (Texts{"call object.setSuspended(" + u + ", b:0, b:1)",
                                            "send " + u + " CharacterAI.onStart(" + p + ", n:1, " + c.start + ", n:0)",
                                            "send " + u + " " + kind}))
            << c.type;
        EXPECT_EQ(l.world.level.At("htWayLastTimeLaunched", FlowModelHost::IDString(l.path->GetID())), "n:7");
        // The music is told the number of active units, here 1, through user 0.
        EXPECT_EQ(l.world.flow.TraceTexts("send u0 MusicAI"), Texts{"send u0 MusicAI.onUpdateAtmosphere(n:1)"});
    }
}

// A factor of 0.4 (out of a siege tower) and the angle reach the kinds.
TEST(UnitLauncherTypes, StartFactorAndAngleFromASiegeTower) {
    LaunchLevel l;
    Object* unit = l.world.PoolUnit("htWorkerPool", 0);
    ASSERT_NE(unit, nullptr);
    // The two extra arguments replace the defaults seen in the type table: the worker's b:0 and
    // nil become b:1 and 90, and the common start event ends in 0.4 in place of 0.
    l.world.Launch("Worker", l.path, kDescription, Arg::Number(0.4f), Arg::Number(90));
    const std::string u = l.world.O(unit);
    EXPECT_EQ(l.world.flow.TraceTexts("send " + u + " CharacterWorkerAI"),
              Texts{"send " + u + " CharacterWorkerAI.onStart(b:1, n:90)"});
    // Cuts the event from its last comma, so just the final argument is compared. Using at(0)
    // makes a missing event throw and fail the test, where an index operator would read past the
    // end.
    EXPECT_EQ(l.world.flow.TraceTexts("send " + u + " CharacterAI.onStart")
                  .at(0)
                  .substr(l.world.flow.TraceTexts("send " + u + " CharacterAI.onStart").at(0).rfind(", ")),
              ", n:0.4)");
}

// Supervisors and siege towers hold their path; the queued events reach
// the unit in order at the next flush.
TEST(UnitLauncherTypes, PathsHeldBySupervisorsAndTowers) {
    LaunchLevel l;
    const std::string pathID = FlowModelHost::IDString(l.path->GetID());
    // Fetched before any launch, because the test needs the id of the tower that the first
    // SiegeTower launch will take.
    Object* tower = l.world.PoolUnit("htSiegeTowerPool", 0);
    ASSERT_NE(tower, nullptr);
    l.world.Launch("Supervisor", l.path, kDescription);
    EXPECT_EQ(l.world.level.At("htSupervisorOnPathByPath", pathID), "b:1");
    // The pool began with 2 and the first launch took one. Finding one left afterwards shows that
    // the refused launch consumed no unit.
    l.world.Launch("Supervisor", l.path, kDescription);
    EXPECT_TRUE(l.world.level.Logged("There is already a supervisor on the path"));
    EXPECT_EQ(l.world.level.Keys("htSupervisorPool").size(), 1u);

    l.world.Launch("SiegeTower", l.path, kDescription);
    const std::string towerID = FlowModelHost::IDString(tower->GetID());
    // The hold is stored twice, path to tower and tower to path, with ids as text. Both entries
    // have to appear and disappear together, or one lookup would still report a tower that has
    // left.
    EXPECT_EQ(l.world.level.At("htTakenTowerPathsByPath", pathID), "s:" + towerID);
    EXPECT_EQ(l.world.level.At("htTakenTowerPathsByTower", towerID), "s:" + pathID);
    l.world.Launch("SiegeTower", l.path, kDescription);
    EXPECT_TRUE(
        l.world.level.Logged("[WAVES] CharacterFactoryAI.checkSiegeTowerOnPath: another tower in on the way, "
                             "wave aborted, will choose another wave "));
    EXPECT_EQ(l.world.level.Keys("htSiegeTowerPool").size(), 1u);

    // The event is only queued by Send, so the tables are read after the flush. The tower's id
    // leads to its path, and both tables end up empty since this was the single hold.
    l.world.level.Send("onRemoveCharactersInSiegeTower", {Arg::ObjectRef(tower)});
    l.world.flow.Flush();
    EXPECT_EQ(l.world.level.Var("htTakenTowerPathsByPath"), "ht:0");
    EXPECT_EQ(l.world.level.Var("htTakenTowerPathsByTower"), "ht:0");
}

// Refused launches: the path is stamped, nothing else changes.
TEST(UnitLauncherRefusals, ConditionsUnknownTypesAndPathsWithoutLength) {
    struct Case {
        const char* type;
        float maxPriests;
        float length;
        const char* logged;  // "" for none
        LogRecorder::Level level;
    };
    // Each row has one reason to be refused. The first three have length 20 but no room for
    // priests; Archer has room and length but no known type; Worker has room and a known type but
    // length 0. Among the rows without room, SuperPriest alone expects a message.
    const Case cases[] = {
        {"SuperPriest", 0, 20, "[QUEUE] The path is already full of priest!", LogRecorder::kMessage},
        {"Priest", 0, 20, "", LogRecorder::kMessage},
        {"Urn", 0, 20, "", LogRecorder::kMessage},
        {"Archer", 3, 20, "[WAVES] Unknown unit type: Archer. Ignoring this unit.", LogRecorder::kError},
        {"Worker", 3, 0, "", LogRecorder::kMessage},
    };
    for (const Case& c : cases) {
        LaunchLevel l;
        // Overrides the limit of 3 set by LaunchLevel, then the length; the log is cleared
        // afterwards so it holds the launch alone.
        l.world.flow.SetVarOf(l.path, "PathQueueManagerAI", "nCurrentMaxPriestOnPath", Arg::Number(c.maxPriests));
        l.world.flow.SetVarOf(l.path, "PathAI", "nLength", Arg::Number(c.length));
        l.world.level.ClearLog();
        l.world.Launch(c.type, l.path, kDescription);
        EXPECT_EQ(l.world.level.At("htWayLastTimeLaunched", FlowModelHost::IDString(l.path->GetID())), "n:7") << c.type;
        EXPECT_EQ(l.world.level.Var("htActiveEnemies"), "ht:0") << c.type;
        // The prefix "send o" covers events to any object, not just to one unit, since a refused
        // launch has no unit to name.
        EXPECT_EQ(l.world.flow.TraceTexts("send o").size(), 0u) << c.type;
        if (c.logged[0] != '\0') {
            // Compares the complete log of that level, so a second line beside the expected one
            // also fails.
            EXPECT_EQ(l.world.level.Log(c.level), Texts{c.logged}) << c.type;
        } else if (c.length > 0) {
            // Reached by the Priest and Urn rows, which are refused silently. The Worker row, with
            // length 0, makes no claim about the log.
            EXPECT_EQ(l.world.level.Log(LogRecorder::kMessage), Texts{}) << c.type;
        }
    }
}

// An empty worker pool pauses the factory and warns once per instance.
TEST(UnitLauncherRefusals, EmptyPoolsPauseForWorkersAndWarnOnce) {
    LaunchLevel l(0);
    // Checked up front so that the pause found later can be put down to the launch.
    EXPECT_NE(l.world.level.State(), "pause");
    l.world.Launch("Worker", l.path, kDescription);
    l.world.flow.Tick();
    EXPECT_EQ(l.world.level.State(), "pause");
    EXPECT_EQ(l.world.level.Log(LogRecorder::kWarning),
              Texts{"[WAVES]CharacterFactoryAI.LaunchUnit:Could not launch the unit, no moreWorker available."});
    // Without this the worker's warning would still be in the log and the check for the priest
    // would fail.
    l.world.level.ClearLog();
    l.world.Launch("Priest", l.path, kDescription);
    // The priest's pool is empty too, but the one warning has been used up: it counts per factory,
    // not per type.
    EXPECT_EQ(l.world.level.Log(LogRecorder::kWarning), Texts{});
    // The counters exist for all eight types even with empty pools, and the failed launch left the
    // worker's at 0.
    EXPECT_EQ(l.world.level.Var("htActiveEnemiesCountByType"), "ht:8");
    EXPECT_EQ(l.world.level.At("htActiveEnemiesCountByType", "Worker"), "n:0");
}

// Indexes, counts, the debug labels, the music and the progress line.
TEST(UnitLauncherBookkeeping, IndexesCountsLabelsAndLog) {
    // A pool of 12 gives the 11 remaining that the label and the log line show after one launch.
    LaunchLevel l(12);
    l.world.level.Set("bUpdateHUDDebug", Arg::Boolean(true));
    l.world.level.Set("bDisplayLog", Arg::Boolean(true));
    l.world.level.Set("nNbCharacterMax", Arg::Number(18));
    l.world.flow.ClearLabels();
    // Both units are fetched before the first launch, while their positions in the pool are still
    // 0 and 1.
    Object* first = l.world.PoolUnit("htWorkerPool", 0);
    Object* second = l.world.PoolUnit("htWorkerPool", 1);
    l.world.Launch("Worker", l.path, kDescription);
    // The first label reads active units over nNbCharacterMax, 1/18; the second reads active
    // workers over those left in the pool, 1/11.
    EXPECT_EQ(l.world.flow.Labels(), (Texts{"HUDCharacterDebug.Label_CharacterActive=CharActive: 1/18",
                                            "HUDCharacterDebug.Label_Worker=Worker: 1/11"}));
    EXPECT_TRUE(l.world.level.Logged("[WAVES]CharacterFactoryAI.LaunchUnit: new Worker 1(11 remaining in the pool)"));
    l.world.Launch("Worker", l.path, kDescription);
    EXPECT_EQ(l.world.level.Keys("htActiveEnemiesByIndex"), (Texts{"1", "2"}));
    EXPECT_EQ(l.world.level.At("htActiveEnemiesByIndex", "1"), l.world.O(first));
    EXPECT_EQ(l.world.level.At("htActiveEnemiesByIndex", "2"), l.world.O(second));
    EXPECT_EQ(l.world.level.At("htActiveEnemiesCountByType", "Worker"), "n:2");
    // The trace was not cleared between the launches, so both updates are listed with the running
    // count, 1 then 2.
    EXPECT_EQ(l.world.flow.TraceTexts("send u0 MusicAI"),
              (Texts{"send u0 MusicAI.onUpdateAtmosphere(n:1)", "send u0 MusicAI.onUpdateAtmosphere(n:2)"}));

    // Types without a label change none.
    l.world.flow.ClearLabels();
    l.world.Launch("Boat", l.path, kDescription);
    // The debug switch is still on, yet not even the label for the active total is written for a
    // boat.
    EXPECT_EQ(l.world.flow.Labels(), Texts{});

    // The index wraps after 999,999.
    l.world.level.Set("nLastCharacterIndex", Arg::Number(999999));
    Object* next = l.world.PoolUnit("htWorkerPool", 0);
    l.world.Launch("Worker", l.path, kDescription);
    // The next index after 999999 is 1, not 0 or 1000000.
    EXPECT_EQ(l.world.level.Number("nLastCharacterIndex"), 1.0f);
    // Index 1 is still taken by the first worker, and its entry stays with that unit when the
    // counter comes round again.
    EXPECT_EQ(l.world.level.At("htActiveEnemiesByIndex", "1"), l.world.O(first));
    (void)next;
}

// A tutorial waiting for priests: each player told once, then the wait ends.
TEST(UnitLauncherBookkeeping, WaitForSpawnTellsEachPlayer) {
    LaunchLevel l;
    // The players are needed twice: as users that can receive events and in tPlayersIdTab, from
    // which the launcher takes whom to tell.
    l.world.flow.AddUser(1);
    l.world.flow.AddUser(2);
    l.world.level.Append("tPlayersIdTab", Arg::Number(1));
    l.world.level.Append("tPlayersIdTab", Arg::Number(2));
    l.world.level.Send("onAskWaitForSpawn", {Arg::Text("Priest")});
    // The request has to arrive before the first launch, otherwise the worker would not be tested
    // against a waiting tutorial.
    l.world.flow.Flush();
    l.world.Launch("Worker", l.path, kDescription);
    // A worker does not match the awaited type, so the wait goes on and no mission event is sent.
    EXPECT_EQ(l.world.level.Var("sUnitWaitForSpawn"), "s:Priest");
    EXPECT_TRUE(l.world.flow.MissionEvents().empty());
    Object* priest = l.world.PoolUnit("htPriestPool", 0);
    l.world.Launch("Priest", l.path, kDescription);
    EXPECT_EQ(l.world.flow.MissionEvents(), (Texts{"onSpawnUnit(n:1, s:Priest)", "onSpawnUnit(n:2, s:Priest)"}));
    // User 0 hears of the music for both launches; users 1 and 2 get the cut-scene registration
    // for the priest alone.
    EXPECT_EQ(l.world.flow.TraceTexts("send u"),
              (Texts{"send u0 MusicAI.onUpdateAtmosphere(n:1)", "send u0 MusicAI.onUpdateAtmosphere(n:2)",
                     "send u1 CutsceneManager.onRegisterCharacter(" + l.world.O(priest) + ")",
                     "send u2 CutsceneManager.onRegisterCharacter(" + l.world.O(priest) + ")"}));
    EXPECT_EQ(l.world.level.Var("sUnitWaitForSpawn"), "s:");
}

// A tower path whose link needs block 3 in state 2: the tower's blocks and
// their states are answered for the factory.
TEST(UnitLauncherRefusals, SiegeTowerWaitsForItsBlock) {
    struct Case {
        int blocks;
        float state;
        bool launched;
        const char* warning;
    };
    // Block ids count from 0: id 3 is the fourth block, so four blocks are enough and three give
    // the warning. The required state is a minimum: 0 and 1 are refused, 2 and 3 launch.
    const Case cases[] = {
        {4, 0, false, ""},
        {4, 1, false, ""},
        {4, 2, true, ""},
        {4, 3, true, ""},
        {3, 2, false, "[WAVE] CharacterFactory: linked path with a condition block ID not valid"},
    };
    for (const Case& c : cases) {
        LaunchLevel l;
        l.world.level.Set("bDisplayLog", Arg::Boolean(true));
        ScriptTestHost& host = l.world.flow.Host();
        std::vector<Object*> blocks;
        for (int i = 0; i < c.blocks; ++i) {
            blocks.push_back(l.world.flow.AddSceneObject(l.world.level.NextId()));
        }
        const Object* tower = l.world.level.tower;
        const float state = c.state;
        // Answers two reads in place of the real slot: the tower's tBlocks and the last block's
        // nCurrentState. Everything else is passed on, because the launch reads other variables
        // through the same slot. The host and the blocks are captured by reference and must stay
        // alive while the slot can be called.
        l.world.flow.OverrideSlot(
            Slot::object_getAIVariable,
            [&host, &blocks, tower, state](i32 count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
                const HandleEntry* entry = count >= 3 ? host.GetManager()->ResolveHandle(arguments[0]) : nullptr;
                const Object* object = entry != nullptr ? static_cast<const Object*>(entry->object) : nullptr;
                // A missing or null name becomes an empty text, since building a std::string from
                // a null pointer is undefined; such a call then falls through to the real slot.
                const char* name = count >= 3 ? arguments[2].ToString() : nullptr;
                const std::string variable = name != nullptr ? name : "";
                if (object == tower && variable == "tBlocks") {
                    AIAPI::table::create(0, nullptr, results);
                    // The order of adding matters, as the condition finds its block by position.
                    for (Object* block : blocks) {
                        const OVXX::AIVariable add[2] = {results[0], host.H(AIModelManager::kHandleObject, block)};
                        AIAPI::table::add(2, add, nullptr);
                    }
                    return 1;
                }
                // In the four-block rows the last block is the one with id 3. The check for an
                // empty list protects back().
                if (variable == "nCurrentState" && !blocks.empty() && object == blocks.back()) {
                    results[0] = OVXX::AIVariable::MakeNumber(state);
                    return 1;
                }
                return AIAPI::object::getAIVariable(count, arguments, results);
            });
        l.world.level.Set("hTower", Arg::ObjectRef(l.world.level.tower));
        // The two entries share one key: the first names the block, 3, and the second the state it
        // must have reached, 2.
        l.world.level.Put("htPathsLinksBlocks", "P1", Arg::Number(3));
        l.world.level.Put("htPathLinksBlocksState", "P1", Arg::Number(2));
        l.world.level.ClearLog();
        l.world.Launch("SiegeTower", l.path, kDescription);
        EXPECT_EQ(l.world.level.Var("htActiveEnemies"), c.launched ? "ht:1" : "ht:0") << c.blocks << " " << c.state;
        EXPECT_EQ(l.world.level.Log(LogRecorder::kWarning), c.warning[0] != '\0' ? Texts{c.warning} : Texts{});
        // The message belongs to refusals by state. A launch must not log it, and the row with the
        // invalid block id gets its warning in its place.
        EXPECT_EQ(l.world.level.Logged("[WAVE] CharacterFactory: Tower not built enough to launch the siege tower"),
                  !c.launched && c.warning[0] == '\0');
    }
}
