// Malus waves (one runs, one waits, a stronger request replaces the
// waiting one) and the boat mini-game hand-over and its boat wave.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "FactoryCalls.h"
#include "scripts/units/QueueWalk.h"
#include "support/TowerTreeBuilder.h"

using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;
using factory_calls::Value;

namespace {

constexpr const char* kMalusBoatTypes = R"(<WaveUnitTypes>
  <UnitTypes Type="Worker"><UnitType Name="W1" Speed="1"/></UnitTypes>
  <UnitTypes Type="Boat"><UnitType Name="B1" Speed="1"/></UnitTypes>
</WaveUnitTypes>)";

constexpr const char* kPools = R"(<Pool><Wave Difficulty="1" Duration="100"/></Pool>
<SiegeTowerPool/><SeaPortPool/>
<MalusPool>
  <Wave Difficulty="1" Duration="1"/><Wave Difficulty="2" Duration="1"/><Wave Difficulty="3" Duration="5"/>
  <Wave Difficulty="4" Duration="7"/><Wave Difficulty="24" Duration="2"/>
</MalusPool>
<BoatPool>
  <Wave Difficulty="1" Duration="30"><UnitGroup Number="2" TimeBetween="3" UnitType="B1" WayId="P1"/></Wave>
</BoatPool>)";

constexpr const char* kMalusBoatLevel = R"(<Level>
  <Paths><PathModel Name="P1" ModelName="PathA"/></Paths>
  <Enemies><Worker><UnitModels><U Name="WorkerA"/></UnitModels></Worker>
  <SuperWorker><UnitModels><U Name="SuperA"/></UnitModels></SuperWorker></Enemies>
</Level>)";

// A loaded level with players 1 and 2 (their power managers tagged
// "Player1" and "Player2"), its own clock stopped.
struct MalusLevel {
    // superWorkers: the size of a super worker pool beside the workers';
    // elements: the waves set's elements.
    explicit MalusLevel(bool versus = true, int superWorkers = 0,
                        const std::string& elements = R"(<E Difficulty="1"/>)") {
        world.level.DefinePath("PathA");
        world.level.DefineUnit("WorkerA", "Worker");
        world.level.DefineUnit("SuperA", "SuperWorker");
        world.level.SetWaves("Waves01", std::string("<Waves>") + kMalusBoatTypes + kPools + "</Waves>");
        const std::string supers =
            superWorkers > 0 ? "<SuperWorker Pool=\"" + std::to_string(superWorkers) + "\"/>" : std::string();
        world.level.SetMission(R"(<Mission><WavesSettings Path="Waves01"/><Level><Worker Pool="2"/>)" + supers +
                               R"(</Level><Waves><WavesSet Name="Main" Default="true">)" + elements +
                               R"(</WavesSet></Waves></Mission>)");
        world.level.SetLevel(kMalusBoatLevel);
        world.flow.Tick();
        world.level.Load();
        world.level.Set("bPauseCharacter", Arg::Boolean(true));
        world.level.Send("onAddPlayer", {Arg::Number(1)});
        world.level.Send("onAddPlayer", {Arg::Number(2)});
        world.flow.Flush();
        for (int id = 1; id <= 2; ++id) {
            managers.push_back(world.flow.AddSceneObject(0x700 + static_cast<u32>(id)));
            world.flow.TagObject(managers.back(), "Player" + std::to_string(id));
        }
        float type = 0;
        factory_calls::RunAsFactory(
            world, [&](CharacterFactoryAI&) { type = korvaConstants::kGameTypeMultiVersus.GetNumber(); });
        world.level.Set("nGameType", Arg::Number(versus ? type : type + 1));
        world.flow.ClearTrace();
        world.level.ClearLog();
    }
    void Send(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        world.level.Send(handler, arguments);
        world.flow.Flush();
    }
    void Malus(float difficulty) { Send("onLaunchNewMalusWave", {Arg::Number(difficulty)}); }
    Texts Pending() { return world.level.Items("tCurrentMalusWaveDifficulty"); }
    Texts Hud() { return Take("send u0 HUDInGame"); }
    Texts Trophies() { return Take("send u0 AchievementsAI"); }
    Texts Take(const std::string& prefix) {
        Texts lines;
        const auto& trace = world.flow.Trace();
        for (size_t i = mSeen.count(prefix) ? mSeen[prefix] : 0; i < trace.size(); ++i) {
            if (trace[i].text.rfind(prefix, 0) == 0) {
                lines.push_back(trace[i].text.substr(prefix.size()));
            }
        }
        mSeen[prefix] = trace.size();
        return lines;
    }
    void Frame() {
        factory_calls::RunAsFactory(world, [](CharacterFactoryAI& m) { m.UpdateWaves(); });
    }
    std::string Var(const char* name) { return world.level.Var(name); }
    std::string F() const { return world.level.O(world.level.factory); }

    UnitWorld world;
    std::vector<Object*> managers;

private:
    std::map<std::string, size_t> mSeen;
};

}  // namespace

TEST(MalusBoatWaveMalus, OneRunsOneWaitsAStrongerOneReplacesIt) {
    MalusLevel l;
    l.Malus(3);
    EXPECT_EQ(l.Pending(), Texts{"n:3"});
    l.Malus(1);
    EXPECT_EQ(l.Pending(), (Texts{"n:3", "n:1"}));
    l.Malus(4);
    EXPECT_EQ(l.Pending(), (Texts{"n:3", "n:4"}));
    l.Malus(2);
    EXPECT_EQ(l.Pending(), (Texts{"n:3", "n:4"}));
    EXPECT_EQ(l.Hud(), (Texts{".onLaunchMalusWave(n:2, n:3, n:1)", ".onLaunchMalusWave(n:2, n:1, n:2)",
                              ".onLaunchMalusWave(n:2, n:4, n:2)"}));
    EXPECT_EQ(l.Take("post 5 " + l.F()), Texts{" CharacterFactoryAI.onEndMalusWave()"});
    EXPECT_TRUE(l.world.level.Logged("[WAVES] CharacterFactoryAI::onLaunchNewMalusWave: MalusWave: 3"));

    l.world.flow.RunFor(5.1f);
    EXPECT_EQ(l.Pending(), Texts{"n:4"});
    EXPECT_EQ(l.Hud(), Texts{".onExchangeHUDMalus(n:1, n:4)"});
    EXPECT_EQ(l.Take("post 7 " + l.F()), Texts{" CharacterFactoryAI.onEndMalusWave()"});
    l.world.flow.RunFor(7.1f);
    EXPECT_EQ(l.Pending(), Texts{});
    EXPECT_EQ(l.Hud(), Texts{".onExchangeHUDMalus(n:1, n:-1)"});
    EXPECT_EQ(l.Trophies(), Texts{});
}

// Difficulty 24 counts at each start, also when promoted; the HUD hears of
// malus waves only in versus games; a difficulty without waves ends at the
// next delivery.
TEST(MalusBoatWaveMalus, TheVersusTrophyAndTheHudNotices) {
    for (const bool versus : {true, false}) {
        MalusLevel l(versus);
        l.Malus(24);
        l.Malus(24);
        l.world.flow.RunFor(2.1f);
        const Texts trophies = l.Trophies();
        ASSERT_EQ(trophies.size(), 2u) << versus;
        EXPECT_NE(trophies[0].find(", n:1, n:1, b:0, b:1)"), std::string::npos) << trophies[0];
        EXPECT_NE(trophies[1].find(", n:2, n:1, b:0, b:1)"), std::string::npos) << trophies[1];
        EXPECT_EQ(l.Var("nNbMalusWaveByPlayer"), "n:2");
        EXPECT_EQ(l.Hud().empty(), !versus) << versus;
        l.world.flow.RunFor(2.1f);
        EXPECT_EQ(l.Pending(), Texts{});
    }
    MalusLevel l;
    l.Malus(9);
    EXPECT_EQ(l.Take("post 0 " + l.F()), Texts{" CharacterFactoryAI.onEndMalusWave()"});
    l.world.flow.Tick();
    EXPECT_EQ(l.Pending(), Texts{});
    EXPECT_EQ(l.Trophies(), Texts{});
}

TEST(MalusBoatWaveBoat, TheHandOverWaitsForWorkersAndEveryPowerManager) {
    MalusLevel l;
    ASSERT_EQ(l.world.flow.Made("WorkerA").size(), 2u);
    Object* worker = l.world.flow.Made("WorkerA")[0];
    l.world.level.Activate(worker, "Worker", "htWorkerPool");
    l.world.level.Set("bWaitForMiniGameStart", Arg::Boolean(true));
    l.world.level.Set("nMiniGameMalusWaveDifficulty", Arg::Number(3));
    l.world.level.Set("sMiniGameMessageID", Arg::Text("Msg"));
    l.world.level.Set("sMiniGameMessageType", Arg::Text("Type"));
    l.Send("onPowerReadyForMiniGame", {Arg::Number(1)});  // before the question: erased
    l.Send("onPowerReadyForMiniGame", {Arg::Number(5)});  // never registered: ignored
    EXPECT_EQ(l.world.level.Keys("htPowerManagerReadyForMinigame"), (Texts{"1", "2"}));
    l.Frame();
    EXPECT_EQ(l.Take("send o"), Texts{});
    EXPECT_EQ(l.Var("bMiniGameWaitPower"), "b:0");

    l.world.level.Remove("htActiveEnemies", FlowModelHost::IDString(worker->GetID()));
    l.world.level.Put("htWorkerPool", FlowModelHost::IDString(worker->GetID()), Arg::ObjectRef(worker));
    l.Frame();
    EXPECT_EQ(l.Take("send o"), (Texts{l.world.O(l.managers[0]).substr(1) + " PowerManagerAI.onAskMiniGameStart()",
                                       l.world.O(l.managers[1]).substr(1) + " PowerManagerAI.onAskMiniGameStart()"}));
    EXPECT_EQ(l.world.level.At("htPowerManagerReadyForMinigame", "1"), "b:0");
    EXPECT_EQ(l.Var("bMiniGameWaitPower"), "b:1");

    l.Send("onPowerReadyForMiniGame", {Arg::Number(1)});
    l.Frame();
    EXPECT_EQ(l.Take("send u0 MainAI"), Texts{});
    l.Send("onPowerReadyForMiniGame", {Arg::Number(2)});
    l.Frame();
    EXPECT_EQ(l.Take("send u0 MainAI"), Texts{".onSwitchtoBoatMiniGame(n:3)"});
    EXPECT_EQ(l.Var("sMiniGameMessageID"), "s:");
    EXPECT_EQ(l.Var("sMiniGameMessageType"), "s:");
    EXPECT_EQ(l.Var("bWaitForMiniGameStart"), "b:0");
    EXPECT_EQ(l.Var("bMiniGameWaitPower"), "b:0");
    EXPECT_EQ(l.Var("bWaitForMiniGame"), "b:1");
    l.Frame();
    EXPECT_EQ(l.Take("send u0 MainAI"), Texts{});
}

// The boat element hands over once every worker is back in its pool, on
// the path's real queue: a worker that the queue stops this frame behind a
// walking supervisor is out, so no power manager is asked. The supervisor
// leaves the queue at its path's end, the worker walks on to its own end
// and back into its pool, and only then are the power managers asked; the
// mini-game starts once they have answered.
TEST(MalusBoatWaveBoatHandOver, WaitsForTheWorkerTheQueueStoppedUntilItIsInItsPool) {
    QueueWalk q({{"Supervisor", 1}, {"Worker", 1}});
    SpawnerLevel& level = q.world.level;
    FlowModelHost& flow = q.world.flow;
    // The walking transitions end at once.
    level.SetSessionBool("DebugConfiguration", "bAnimationDisable", true);
    level.Send("onAddPlayer", {Arg::Number(1)});
    level.Send("onStart");
    flow.Flush();
    Object* manager = flow.AddSceneObject(0x701);
    flow.TagObject(manager, "Player1");
    Object* supervisor = q.Launch("Supervisor");
    ASSERT_NE(supervisor, nullptr);
    ASSERT_TRUE(q.RunUntil(30, [&] { return q.Factor(supervisor) > 0.02f; }));
    Object* worker = q.Launch("Worker");
    ASSERT_NE(worker, nullptr);
    flow.Tick();
    ASSERT_EQ(level.State(), "running");
    // The worker walking well behind, then put 1 unit behind the supervisor.
    q.SetFactor(supervisor, 0.88f);
    q.SetFactor(worker, 0.5f);
    ASSERT_TRUE(q.RunUntil(60, [&] { return flow.VarOf(worker, "CharacterAI", "bWaiting") == "b:0"; }));
    q.SetFactor(worker, q.Factor(supervisor) - 0.05f);
    level.Set("bWaitForMiniGameStart", Arg::Boolean(true));
    level.Set("nMiniGameMalusWaveDifficulty", Arg::Number(3));
    const auto asked = [&] { return !flow.TraceTexts("send " + q.O(manager) + " PowerManagerAI.onAskMiniGame").empty(); };
    const auto home = [&] {
        const Texts pool = level.Keys("htWorkerPool");
        return std::find(pool.begin(), pool.end(), FlowModelHost::IDString(worker->GetID())) != pool.end();
    };
    // Stopped this frame behind the walking supervisor: the hand-over waits.
    const size_t stops = q.Stops(worker);
    flow.Tick();
    ASSERT_EQ(q.Stops(worker), stops + 1);
    EXPECT_EQ(flow.VarOf(worker, "CharacterAI", "bWaiting"), "b:1");
    EXPECT_FALSE(asked());
    EXPECT_EQ(level.Var("bMiniGameWaitPower"), "b:0");
    // Asked once the worker is home, not before.
    ASSERT_TRUE(q.RunUntil(900, asked));
    EXPECT_TRUE(home());
    EXPECT_TRUE(q.AtItsEnd(worker));
    EXPECT_EQ(level.Var("bMiniGameWaitPower"), "b:1");
    EXPECT_TRUE(flow.TraceTexts("send u0 MainAI.onSwitchtoBoatMiniGame").empty());
    level.Send("onPowerReadyForMiniGame", {Arg::Number(1)});
    flow.Tick();
    flow.Tick();
    EXPECT_EQ(flow.TraceTexts("send u0 MainAI.onSwitchtoBoatMiniGame"),
              Texts{"send u0 MainAI.onSwitchtoBoatMiniGame(n:3)"});
    EXPECT_EQ(level.Var("bWaitForMiniGameStart"), "b:0");
    EXPECT_EQ(level.Var("bWaitForMiniGame"), "b:1");
}

// The boat element comes while a worker is out and the lone super worker
// builds at its block: the hand-over waits for both to be home, so no
// power manager is asked, and the lone builder's strokes raise both blocks
// of the tower until it is built, as any builder's do. It pins the wait
// for a building unit only: a hand-over that let stopped walkers by would
// pass it too, so the test before it (a worker the queue stopped keeps the
// hand-over waiting) carries the rule.
TEST(MalusBoatWaveBoatHandOver, WaitsWhileTheLoneBuilderEndsTheTower) {
    MalusLevel l(true, 1, R"(<E Difficulty="1" Kind="Boat" MalusDifficulty="3"/><E Difficulty="1"/>)");
    FlowModelHost& flow = l.world.flow;
    // One stair of two blocks, a step for each; the second block needs
    // the first one raised. The tree's first object takes the factory's
    // id, so an event posted to the factory would not reach it: its
    // handlers are run on it directly.
    TowerTreeBuilder builder(flow);
    TowerTreeBuilder::Spec layout;
    layout.stairs = {2};
    layout.steps = {{0, 1, true, false}, {0, 2, true, false}};
    const TowerTreeBuilder::Tree tree = builder.Build(layout);
    builder.AttachTower(tree);
    flow.Tick();
    flow.AddXMLResource(
        "RT_Test_Tower",
        "<Tower><Stairs><Stair StairId=\"0\">"
        "<Block BlockId=\"0\" StartBlock=\"true\"><FinalStateChanceToBuild Value=\"1\"/>"
        "<NextBlock StairId=\"0\" BlockId=\"1\"/></Block>"
        "<Block BlockId=\"1\"><ConstructionDependancy StairId=\"0\" BlockId=\"0\" MinStateToBuild=\"1\"/>"
        "<FinalStateChanceToBuild Value=\"1\"/></Block>"
        "</Stair></Stairs></Tower>");
    flow.Host().PostEvent(tree.tower, "TowerAI", "onInitializeTower",
                          {Arg::Number(1), Arg::Number(2), Arg::Text(""), Arg::Text("RT_Test_Tower")});
    flow.Flush();
    flow.Flush();
    flow.Host().PostEvent(tree.tower, "TowerAI", "onAddPlayer", {Arg::Number(1)});
    flow.Host().PostEvent(tree.tower, "TowerAI", "onStart");
    flow.Flush();
    flow.Flush();
    ASSERT_EQ(builder.Blocks().size(), 2u);

    Object* worker = flow.Made("WorkerA")[0];
    Object* lone = flow.Made("SuperA")[0];
    l.world.level.Activate(worker, "Worker", "htWorkerPool");
    l.world.level.Activate(lone, "SuperWorker", "htSuperWorkerPool");
    {
        // The builder's sensor, as the blocks know a worker's.
        ScriptTestHost::Scope scope(flow.Host());
        const Value h = flow.Host().H(AIModelManager::kHandleObject, lone);
        flow.Host().Call(ScriptAPI::Slot::sensor_add, {h, Value::MakeNumber(1)});
        flow.Host().Call(ScriptAPI::Slot::sensor_setIDAt, {h, Value::MakeNumber(0), Value::MakeNumber(20)});
    }
    flow.ClearTrace();
    const size_t eventsBefore = flow.MissionEvents().size();

    // The boat element starts; with both units out nobody is asked.
    l.Frame();
    EXPECT_EQ(l.Var("bWaitForMiniGameStart"), "b:1");
    EXPECT_EQ(l.Var("nCurrentWave"), "n:1");
    l.Frame();
    EXPECT_EQ(l.Var("bMiniGameWaitPower"), "b:0");

    // The lone builder builds alone, a stroke a frame: two strokes a state,
    // four states a block; the boat element waits all along.
    for (size_t b = 0; b < tree.steps.size(); ++b) {
        Texts states;
        for (int i = 0; i < 8; ++i) {
            flow.Host().PostEvent(tree.steps[b], "BuildingStepAI", "onCharacterEnter", {Arg::ObjectRef(lone)});
            flow.RunFor(0.2f);
            states.push_back(flow.VarOf(builder.Blocks()[b], "TowerBlockAI", "nCurrentState"));
        }
        EXPECT_EQ(states, (Texts{"n:1", "n:1", "n:2", "n:2", "n:3", "n:3", "n:4", "n:4"})) << b;
    }
    for (Object* block : builder.Blocks()) {
        EXPECT_EQ(flow.VarOf(block, "TowerBlockAI", "bFinished"), "b:1");
    }
    const Texts events(flow.MissionEvents().begin() + static_cast<std::ptrdiff_t>(eventsBefore),
                       flow.MissionEvents().end());
    Texts tower;
    for (const std::string& e : events) {
        if (e.rfind("OnBlockDone", 0) == 0 || e.rfind("TowerBuilt", 0) == 0) {
            tower.push_back(e);
        }
    }
    EXPECT_EQ(tower, (Texts{"OnBlockDone(n:1, n:0)", "OnBlockDone(n:1, n:1)", "TowerBuilt(n:1)"}));
    EXPECT_TRUE(l.world.level.Logged("[TOWER] TowerBuilt"));
    l.Frame();
    for (const std::string& line : flow.TraceTexts()) {
        EXPECT_EQ(line.find("PowerManagerAI.onAskMiniGameStart"), std::string::npos) << line;
    }
    EXPECT_EQ(l.Take("send u0 MainAI"), Texts{});
    EXPECT_EQ(l.Var("bMiniGameWaitPower"), "b:0");
    EXPECT_EQ(l.Var("bWaitForMiniGameStart"), "b:1");
}

TEST(MalusBoatWaveBoat, BoatsAreQueuedAndTimed) {
    MalusLevel l;
    l.world.level.Set("bWaitForMiniGame", Arg::Boolean(true));
    l.world.level.Set("nNextBoatDifficulty", Arg::Number(1));
    l.world.level.Set("nCurrentTime", Arg::Number(40));
    l.world.level.Empty("tUnitQueue");
    l.Send("onLaunchBoatWave");
    EXPECT_EQ(l.Take("send " + l.F()), Texts{" BoatMiniGameAI.onSetMaxBoat(n:2)"});
    EXPECT_EQ(l.world.level.Items("tUnitQueue").size(), 8u);
    EXPECT_EQ(l.Var("nCurrentWaveDuration"), "n:30");
    EXPECT_EQ(l.Var("nCurrentStartWaveTime"), "n:40");
    EXPECT_EQ(l.Var("bWaitForMiniGame"), "b:0");

    // A difficulty without boat waves gives the mini-game no boats.
    l.world.level.Set("nNextBoatDifficulty", Arg::Number(6));
    l.world.level.Set("bWaitForMiniGame", Arg::Boolean(true));
    l.Send("onCancelBoatWave");
    EXPECT_EQ(l.Var("bWaitForMiniGame"), "b:0");
    l.Send("onLaunchBoatWave");
    EXPECT_EQ(l.Take("send " + l.F()), Texts{" BoatMiniGameAI.onSetMaxBoat(n:0)"});
    EXPECT_EQ(l.Var("nCurrentWaveDuration"), "n:0");
}

// While a flag of the hand-over or the mini-game's session flag holds, no
// element of the set ends.
TEST(MalusBoatWaveBoat, NoElementEndsDuringTheMiniGame) {
    for (const char* flag : {"bWaitForMiniGameStart", "bWaitForMiniGame", "bBoatMiniGame", ""}) {
        MalusLevel l;
        l.world.level.Set("nCurrentWave", Arg::Number(0));
        l.world.level.Set("nCurrentStartWaveTime", Arg::Number(0));
        l.world.level.Set("nCurrentWaveDuration", Arg::Number(10));
        l.world.level.Set("nCurrentTime", Arg::Number(20));
        if (std::string(flag) == "bBoatMiniGame") {
            l.world.level.SetSessionBool("RunningVariables", flag, true);
        } else if (flag[0] != '\0') {
            l.world.level.Set(flag, Arg::Boolean(true));
        }
        // Workers out, so the hand-over itself asks nothing.
        l.world.level.Put("htPoolSize", "Worker", Arg::Number(9));
        l.Frame();
        EXPECT_EQ(l.Var("nCurrentWave"), flag[0] != '\0' ? "n:0" : "n:1") << flag;
    }
}
