// The wave spawner's lifecycle: onStart's first wave and ragdoll check,
// onReset's restart of the run, and onDestroy taking a unit back into its
// pool (mesh colours, labels, music, mission events, supervisors' and
// siege towers' paths, the flood trophy).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "SpawnerLevel.h"

using Arg = FlowModelHost::Arg;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;

namespace {

// %SETS% is replaced by Level() with a waves set or with nothing. The pool sizes come back in the
// expectations, such as 17 workers in "Workers: 0 / 17", so changing one means changing those
// texts.
constexpr const char* kLifecycleMission = R"(<M><Level>
    <Worker Pool="17"/><Priest Pool="1"/><Urn Pool="1"/><SiegeTower Pool="1"/><Supervisor Pool="1"/><Boat Pool="1"/>
  </Level>%SETS%</M>)";

// Both paths use the same model name, so Made("PathA") holds two objects. Each unit model is named
// after its type, which lets Unit() find the objects of a type by the type's own name.
constexpr const char* kLifecycleLevel = R"(<L>
  <Paths><PathModel Name="P1" ModelName="PathA"/><PathModel Name="P2" ModelName="PathA"/></Paths>
  <Enemies>
    <Worker><UnitModels><U Name="Worker"/></UnitModels></Worker>
    <Priest><UnitModels><U Name="Priest"/></UnitModels></Priest>
    <Urn><UnitModels><U Name="Urn"/></UnitModels></Urn>
    <SiegeTower><UnitModels><U Name="SiegeTower"/></UnitModels></SiegeTower>
    <Supervisor><UnitModels><U Name="Supervisor"/></UnitModels></Supervisor>
    <Boat><UnitModels><U Name="Boat"/></UnitModels></Boat>
  </Enemies></L>)";

// The pool variable cannot be built from the type name, since Urn has htCharUrnPool. Level() also
// walks this table to define the unit models, so a type added to the mission above needs a row
// here.
const char* const kPoolOf[][2] = {{"Worker", "htWorkerPool"},         {"Priest", "htPriestPool"},
                                  {"Urn", "htCharUrnPool"},           {"SiegeTower", "htSiegeTowerPool"},
                                  {"Supervisor", "htSupervisorPool"}, {"Boat", "htBoatPool"}};

std::string PoolOf(const std::string& type) {
    for (const auto& p : kPoolOf) {
        if (type == p[0]) {
            return p[1];
        }
    }
    return "";
}

// A loaded level with players 1 and 2 (in that table order: 2, 1), with
// or without a default waves set; the debug overlay on when asked.
std::unique_ptr<SpawnerLevel> Level(bool withSet = false, bool overlay = false) {
    auto level = std::make_unique<SpawnerLevel>();
    level->DefinePath("PathA");
    for (const auto& p : kPoolOf) {
        level->DefineUnit(p[0], p[0]);
    }
    std::string mission = kLifecycleMission;
    // 6 is the length of the text %SETS%.
    mission.replace(mission.find("%SETS%"), 6,
                    withSet ? R"(<Waves><WavesSet Name="Main" Default="true"/></Waves>)" : "");
    level->SetMission(mission);
    level->SetLevel(kLifecycleLevel);
    level->SetSessionBool("DebugConfiguration", "bShowCharacterHUDInfo", overlay);
    level->flow.Tick();
    // The table order shows in the mission events: with 2 appended first, onNoMoreUnit(n:2) is
    // expected before onNoMoreUnit(n:1).
    level->Append("tPlayersIdTab", Arg::Number(2));
    level->Append("tPlayersIdTab", Arg::Number(1));
    level->Load();
    return level;
}

// ASSERT macros return void and cannot be used in a function with a result, so an index out of
// range is recorded with EXPECT and answered with null.
Object* Unit(SpawnerLevel& level, const std::string& type, size_t i = 0) {
    const std::vector<Object*>& made = level.flow.Made(type);
    EXPECT_LT(i, made.size()) << type;
    return i < made.size() ? made[i] : nullptr;
}

// Takes the unit out of its pool and enters it as active, as a spawn would leave it. The later
// counts rest on this: 17 pooled workers, two activated and one handed back give 16.
Object* Activate(SpawnerLevel& level, const std::string& type, size_t i = 0) {
    Object* unit = Unit(level, type, i);
    level.Activate(unit, type, PoolOf(type));
    return unit;
}

// Plays the message a unit sends when it leaves the field. The index is passed on to the tower, as
// in onUnregisterInTower(n:5, ...); the default of 7 is for tests that do not look at it. The
// flush delivers onDestroy before the caller checks anything.
void Destroy(SpawnerLevel& level, Object* unit, float index = 7.0f) {
    level.Send("onDestroy", {Arg::ObjectRef(unit), Arg::Number(index)});
    level.flow.Flush();
}

// The factory's tables are keyed by this text form of the object id, not by the object itself.
std::string Id(const Object* object) {
    return FlowModelHost::IDString(object->GetID());
}

}  // namespace

// Without a waves set the start leaves the factory idle. The ragdoll check is posted by the first
// start only: after a reset, a second onStart posts nothing.
TEST(CharacterFactoryLifecycle, StartWithoutASetPostsOneRagdollCheck) {
    const auto level = Level();
    level->ClearLog();
    // Loading has traced calls of its own; from here on the trace holds only what onStart causes.
    level->flow.ClearTrace();
    level->Send("onStart");
    level->flow.Tick();
    EXPECT_EQ(level->State(), "idle");
    EXPECT_EQ(level->Trace("post"),
              (Texts{"post 1 " + level->O(level->factory) + " CharacterFactoryAI.onCheckRagdollCharacter()"}));
    EXPECT_EQ(level->Var("bInitialized"), "b:1");

    // The reset must not bring the check back, or each new game would add one more posted check to
    // the one from the first start.
    level->Send("onReset");
    level->flow.Tick();
    level->flow.ClearTrace();
    level->Send("onStart");
    level->flow.Tick();
    EXPECT_TRUE(level->Trace("post").empty());
}

TEST(CharacterFactoryLifecycle, StartWithASetRunsIt) {
    // Loading a default set is not enough to run it: the factory stays idle until onStart.
    const auto level = Level(true);
    EXPECT_EQ(level->State(), "idle");
    level->Send("onStart");
    level->flow.Tick();
    EXPECT_EQ(level->State(), "running");
}

// Fills the run's variables by hand, resets, and checks three different treatments: counters and
// queues are cleared, two tables keep their keys with a neutral value, and the pools, the tower
// and the loaded waves set stay.
TEST(CharacterFactoryLifecycle, ResetRestartsTheRunAndKeepsTheKeys) {
    const auto level = Level(true);
    Object* units[] = {Activate(*level, "Worker", 0), Activate(*level, "Worker", 1), Activate(*level, "Priest")};
    level->Send("onStart");
    level->flow.Tick();
    level->Set("nCurrentWave", Arg::Number(4));
    level->Set("nCurrentTime", Arg::Number(30));
    level->Set("bWaveObjectiveWaitLastCharacter", Arg::Boolean(true));
    level->Put("htFrozenBuildingsByBuilding", "b1", Arg::Boolean(true));
    level->Put("htRIPList", "x", Arg::Number(1));
    level->Put("htTakenTowerPathsByPath", "p", Arg::Text("t"));
    level->Append("tUnitQueue", Arg::Number(1));
    const std::vector<Object*>& paths = level->flow.Made("PathA");
    ASSERT_EQ(paths.size(), 2u);
    // Only the first path gets a launch time, yet both are expected at -1 after the reset.
    level->Put("htWayLastTimeLaunched", Id(paths[0]), Arg::Number(12));
    level->flow.ClearTrace();

    level->Send("onReset");
    level->flow.Flush();
    Texts sent;
    // The active units are told in the order they were activated. Comparing the full list of sends
    // to objects also shows that nothing else is sent at this point, not even to the tower.
    for (Object* unit : units) {
        sent.push_back("send " + level->O(unit) + " CharacterAI.onDestroyAtRestart()");
    }
    EXPECT_EQ(level->Trace("send o"), sent);
    // The messages went out at the flush; the state is read after a further frame.
    level->flow.Tick();
    EXPECT_EQ(level->State(), "idle");
    EXPECT_EQ(level->Var("nCurrentWave"), "n:0");
    EXPECT_EQ(level->Var("nCurrentTime"), "n:0");
    EXPECT_EQ(level->Var("bWaveObjectiveWaitLastCharacter"), "b:0");
    // These tables lose their entries, while htFrozenBuildingsByBuilding below keeps its key and
    // only has the value turned to false.
    for (const char* table : {"htRIPList", "htTakenTowerPathsByPath"}) {
        EXPECT_EQ(level->Var(table), "ht:0") << table;
    }
    EXPECT_EQ(level->Var("tUnitQueue"), "t:0");
    EXPECT_EQ(level->At("htFrozenBuildingsByBuilding", "b1"), "b:0");
    EXPECT_EQ(level->At("htWayLastTimeLaunched", Id(paths[0])), "n:-1");
    EXPECT_EQ(level->At("htWayLastTimeLaunched", Id(paths[1])), "n:-1");
    EXPECT_EQ(level->Var("bCurrentWavesSetLoaded"), "b:1");
    EXPECT_EQ(level->Var("hTower"), level->O(level->tower));
    // The pools survive the reset; the active units answer later.
    EXPECT_EQ(level->Var("htActiveEnemies"), "ht:3");

    // The units' answers come at later flushes; the last one ends the wave.
    for (Object* unit : units) {
        // Checked before each unit is handed back, so the events may come only with the third and
        // last one, even though the reset has already ended the run.
        EXPECT_TRUE(level->flow.MissionEvents().empty());
        Destroy(*level, unit);
    }
    EXPECT_EQ(level->flow.MissionEvents(), (Texts{"onNoMoreUnit(n:2)", "onNoMoreUnit(n:1)"}));
    // All workers are back: 15 left in the pool after two activations, plus the two just
    // destroyed.
    EXPECT_EQ(level->Var("htWorkerPool"), "ht:17");
}

// The tower is told before the factory looks the unit up, so its message goes out even for a
// stranger. The trace is compared as a whole with setSuspended traced, which proves that the unit
// itself is left alone.
TEST(CharacterFactoryLifecycle, DestroyOfAnUnknownUnitOnlyWarns) {
    const auto level = Level();
    Object* stranger = level->flow.AddUnit(0x9000, "Worker");
    level->flow.TraceSlots({Slot::object_setSuspended});
    level->flow.ClearTrace();
    level->ClearLog();
    Destroy(*level, stranger, 4);
    EXPECT_EQ(level->flow.TraceTexts(), (Texts{"send " + level->O(level->tower) + " TowerAI.onUnregisterInTower(n:4, " +
                                               level->O(stranger) + ")"}));
    EXPECT_TRUE(level->Logged("[WAVES] CharacterFactoryAI.onKilled: Enemy not created from the CharacterFactory, " +
                              Id(stranger)));
}

// Follows one worker through the whole hand-back, with the debug overlay on so that the labels are
// written, then repeats the call, and last destroys an urn carrier and a priest during a flood.
TEST(CharacterFactoryLifecycle, DestroyPutsTheUnitBackAndTellsEveryone) {
    const auto level = Level(false, true);
    level->Send("onStart");
    level->flow.Tick();
    EXPECT_EQ(level->flow.Labels()[0], "HUDCharacterDebug.Container:b:0");
    // The 20 is not the sum of the mission's pools, which is 22. The start writes "Workers: 0 /
    // 17" and a destroy writes "Worker: 1/16"; both spellings are asserted as they are.
    EXPECT_EQ(level->flow.Labels()[1], "HUDCharacterDebug.Label_CharacterActive=CharActive: 0 / 20");
    EXPECT_EQ(level->flow.Labels()[2], "HUDCharacterDebug.Label_Worker=Workers: 0 / 17");

    // Four active units, two of them workers. After the first hand-back three are left, one of
    // them a worker, which gives the 3/20 and 1/16 below.
    Object* units[] = {Activate(*level, "Worker", 0), Activate(*level, "Worker", 1), Activate(*level, "Priest"),
                       Activate(*level, "Urn")};
    level->flow.ClearLabels();
    level->flow.TraceSlots(
        {Slot::object_setSuspended, Slot::shape_overrideMeshMaterialEmissive, Slot::shape_overrideMeshMaterialAmbient});
    // The unit has no CharacterAI of its own here, so the host answers for it. The index matches
    // the entry placed in htActiveEnemiesByIndex on the next line, which the hand-back has to
    // remove.
    level->flow.AnswerVariable("CharacterAI", "nCharacterIndex", Arg::Number(5), units[0]);
    level->Put("htActiveEnemiesByIndex", "5", Arg::ObjectRef(units[0]));
    level->flow.ClearTrace();
    Destroy(*level, units[0], 5);

    const std::string u = level->O(units[0]);
    const Texts trace = level->flow.TraceTexts();
    ASSERT_FALSE(trace.empty());
    // The tower has to hear first, before the unit is suspended and returned to its pool.
    EXPECT_EQ(trace[0], "send " + level->O(level->tower) + " TowerAI.onUnregisterInTower(n:5, " + u + ")");
    EXPECT_EQ(level->Trace("call object.setSuspended"), (Texts{"call object.setSuspended(" + u + ", b:1, b:1)"}));
    EXPECT_EQ(level->Trace("send u0 MusicAI"), (Texts{"send u0 MusicAI.onUpdateAtmosphere(n:3)"}));
    EXPECT_EQ(level->At("htWorkerPool", Id(units[0])), u);
    EXPECT_EQ(level->At("htActiveEnemies", Id(units[0])), "");
    EXPECT_EQ(level->At("htActiveEnemiesType", Id(units[0])), "");
    EXPECT_EQ(level->Var("htActiveEnemiesByIndex"), "ht:0");
    EXPECT_EQ(level->At("htActiveEnemiesCountByType", "Worker"), "n:1");
    EXPECT_EQ(level->flow.Labels(), (Texts{"HUDCharacterDebug.Label_CharacterActive=CharActive: 3/20",
                                           "HUDCharacterDebug.Label_Worker=Worker: 1/16"}));
    // A worker's mesh children: 0 and 1 of its child 0, back to no colour.
    const std::string m0 = "o" + std::to_string(units[0]->GetID() + 2);
    // Ids are given out in a row: the unit, its child 0, then that child's two meshes, so the
    // meshes are at +2 and +3. Changing how the test level builds a worker moves these numbers.
    const std::string m1 = "o" + std::to_string(units[0]->GetID() + 3);
    EXPECT_EQ(level->Trace("call shape.override"),
              (Texts{"call shape.overrideMeshMaterialEmissive(" + m0 + ", n:0, n:0, n:0, n:0)",
                     "call shape.overrideMeshMaterialAmbient(" + m0 + ", n:0, n:0, n:0, n:0)",
                     "call shape.overrideMeshMaterialEmissive(" + m1 + ", n:0, n:0, n:0, n:0)",
                     "call shape.overrideMeshMaterialAmbient(" + m1 + ", n:0, n:0, n:0, n:0)"}));

    // Handed back twice: the second call stops at the warning.
    level->ClearLog();
    level->flow.ClearTrace();
    // The first call has removed the unit from the active table, so this one finds nothing to hand
    // back. The pool must stay at 16: a unit counted in twice would make 17 with one worker still
    // active.
    Destroy(*level, units[0], 5);
    EXPECT_TRUE(level->Logged("[WAVES] CharacterFactoryAI.onKilled: Enemy not created from the CharacterFactory, " +
                              Id(units[0])));
    EXPECT_TRUE(level->Trace("call object.setSuspended").empty());
    EXPECT_EQ(level->Var("htWorkerPool"), "ht:16");

    // An urn carrier during a flood counts for the trophy; the siege tower
    // label has its own name.
    level->Set("bInTsunami", Arg::Boolean(true));
    level->flow.ClearTrace();
    // The flood flag alone is not enough: the priest destroyed below, with the flag still set,
    // must not send the trophy update.
    Destroy(*level, units[3]);
    EXPECT_EQ(level->Trace("send u0 AchievementsAI"),
              (Texts{"send u0 AchievementsAI.onUpdateSpecificValueForAchievement(n:2, n:1, n:1, b:1)"}));
    level->flow.ClearTrace();
    Destroy(*level, units[2]);
    EXPECT_TRUE(level->Trace("send u0 AchievementsAI").empty());
}

// The events need two things at once: no unit active and none queued. Each run breaks one
// condition after the other before meeting both, with and without a waiting objective.
TEST(CharacterFactoryLifecycle, LastUnitRaisesTheMissionEvents) {
    for (const bool objective : {false, true}) {
        const auto level = Level();
        Object* a = Activate(*level, "Worker", 0);
        Object* b = Activate(*level, "Worker", 1);
        level->Set("bWaveObjectiveWaitLastCharacter", Arg::Boolean(objective));
        Destroy(*level, a);
        EXPECT_TRUE(level->flow.MissionEvents().empty());
        // A queued unit still has to appear, so destroying b, the last active one, must raise
        // nothing.
        level->Append("tUnitQueue", Arg::Number(1));
        Destroy(*level, b);
        EXPECT_TRUE(level->flow.MissionEvents().empty()) << "units still queued";

        // The check is made when a unit is destroyed, so a third one is needed after the queue has
        // been emptied.
        Object* c = Activate(*level, "Worker", 2);
        level->Empty("tUnitQueue");
        Destroy(*level, c);
        Texts expected = {"onNoMoreUnit(n:2)", "onNoMoreUnit(n:1)"};
        // The objective comes after the players' events, and only when the factory was waiting for
        // the last character; the flag is then cleared so that it is reached once.
        if (objective) {
            expected.push_back("onObjectiveReached(n:0)");
        }
        EXPECT_EQ(level->flow.MissionEvents(), expected) << objective;
        EXPECT_EQ(level->Var("bWaveObjectiveWaitLastCharacter"), "b:0");
    }
}

TEST(CharacterFactoryLifecycle, SupervisorsAndSiegeTowersFreeTheirPaths) {
    const auto level = Level();
    const std::vector<Object*>& paths = level->flow.Made("PathA");
    ASSERT_EQ(paths.size(), 2u);
    Object* supervisor = Activate(*level, "Supervisor");
    Object* tower = Activate(*level, "SiegeTower");
    Activate(*level, "Worker");  // keeps the wave going
    // The factory learns from this answer which path the supervisor held. The entry of the other
    // path stays, which shows that the release goes by path and does not empty the table.
    level->flow.AnswerVariable("CharacterAI", "hCurrentPath", Arg::ObjectRef(paths[0]), supervisor);
    level->Put("htSupervisorOnPathByPath", Id(paths[0]), Arg::ObjectRef(supervisor));
    level->Put("htSupervisorOnPathByPath", Id(paths[1]), Arg::Text("other"));
    level->flow.TraceSlots({Slot::shape_overrideMeshMaterialEmissive});
    Destroy(*level, supervisor);
    EXPECT_EQ(level->Keys("htSupervisorOnPathByPath"), (Texts{Id(paths[1])}));

    const std::string t = Id(tower);
    // These five are keyed by the tower's id and must all lose their entry; the values do not
    // matter here.
    for (const char* table : {"htActiveTowers", "htActiveTowersPaths", "htActiveTowerWavesTimes",
                              "htActiveTowerWavesDuration", "htActiveTowerWaveDifficulty"}) {
        level->Put(table, t, Arg::Number(1));
    }
    // The two tables mirror each other. The tower's entry names P2, so P2 is the key to drop from
    // the by-path table, while P1 belongs to another tower and has to stay.
    level->Put("htTakenTowerPathsByTower", t, Arg::Text("P2"));
    level->Put("htTakenTowerPathsByPath", "P2", Arg::Text(t));
    level->Put("htTakenTowerPathsByPath", "P1", Arg::Text("another"));
    level->flow.ClearTrace();
    Destroy(*level, tower);
    for (const char* table :
         {"htActiveTowers", "htActiveTowersPaths", "htActiveTowerWavesTimes", "htActiveTowerWavesDuration",
          "htActiveTowerWaveDifficulty", "htTakenTowerPathsByTower"}) {
        EXPECT_EQ(level->Var(table), "ht:0") << table;
    }
    EXPECT_EQ(level->Keys("htTakenTowerPathsByPath"), (Texts{"P1"}));
    // A siege tower's meshes: every child of child 0 of its child 0.
    Texts colored;
    // One level deeper than a worker: the tower, its child 0, that one's child 0, then three
    // meshes, so their ids start at +3. Only the emissive call is traced in this test, hence one
    // line per mesh.
    for (u32 i = 0; i < 3; ++i) {
        colored.push_back("call shape.overrideMeshMaterialEmissive(o" + std::to_string(tower->GetID() + 3 + i) +
                          ", n:0, n:0, n:0, n:0)");
    }
    EXPECT_EQ(level->Trace("call shape.override"), colored);
}

// Shows how far the hand-back gets when the type is unknown. The unit has already left
// htActiveEnemies, but the count by type is not lowered and the music is not updated, as both come
// after the pool lookup.
TEST(CharacterFactoryLifecycle, TypeWithoutAPoolStopsBeforeTheCount) {
    const auto level = Level();
    Object* unit = Activate(*level, "Worker");
    // Replaces the type stored at activation; the count gets its own entry so that an unwanted
    // decrement would show as 0.
    level->Put("htActiveEnemiesType", Id(unit), Arg::Text("Bogus"));
    level->Put("htActiveEnemiesCountByType", "Bogus", Arg::Number(1));
    level->ClearLog();
    level->flow.ClearTrace();
    Destroy(*level, unit);
    EXPECT_TRUE(level->Logged("CharacterFactoryAI.getRightPool: Unknown unit Bogus"));
    EXPECT_EQ(level->At("htActiveEnemiesCountByType", "Bogus"), "n:1");
    EXPECT_TRUE(level->Trace("send u0 MusicAI").empty());
    EXPECT_EQ(level->At("htActiveEnemies", Id(unit)), "");
}
