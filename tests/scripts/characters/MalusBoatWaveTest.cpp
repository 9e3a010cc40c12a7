// Malus waves (one runs, one waits, a stronger request replaces the
// waiting one) and the boat mini-game hand-over and its boat wave.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "FactoryCalls.h"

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
    // superWorkers: the size of a super worker pool beside the workers'.
    explicit MalusLevel(bool versus = true, int superWorkers = 0) {
        world.level.DefinePath("PathA");
        world.level.DefineUnit("WorkerA", "Worker");
        world.level.DefineUnit("SuperA", "SuperWorker");
        world.level.SetWaves("Waves01", std::string("<Waves>") + kMalusBoatTypes + kPools + "</Waves>");
        const std::string supers =
            superWorkers > 0 ? "<SuperWorker Pool=\"" + std::to_string(superWorkers) + "\"/>" : std::string();
        world.level.SetMission(R"(<Mission><WavesSettings Path="Waves01"/><Level><Worker Pool="2"/>)" + supers +
                               R"(</Level><Waves><WavesSet Name="Main" Default="true"><E Difficulty="1"/></WavesSet>)"
                               R"(</Waves></Mission>)");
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

// The boat element waits for the workers to come home, but not for ever:
// workers and super workers that are all out standing waiting in their
// queues (held behind a unit that never moves) count as home. While one of
// them walks or builds, the hand-over waits as before, also after the
// power managers were asked.
TEST(MalusBoatWaveBoat, BoatWaitNeverHangsOnWorkersThatCannotComeHome) {
    MalusLevel l(true, 1);
    ASSERT_EQ(l.world.level.At("htPoolSize", "SuperWorker"), "n:1");
    Object* worker = l.world.flow.Made("WorkerA")[0];
    Object* builder = l.world.flow.Made("SuperA")[0];
    l.world.level.Activate(worker, "Worker", "htWorkerPool");
    l.world.level.Activate(builder, "SuperWorker", "htSuperWorkerPool");
    l.world.level.Set("bWaitForMiniGameStart", Arg::Boolean(true));
    l.world.level.Set("nMiniGameMalusWaveDifficulty", Arg::Number(3));
    const auto wait = [&](Object* unit, bool waiting) {
        l.world.flow.AnswerVariable("CharacterAI", "bWaiting", Arg::Boolean(waiting), unit);
        l.Frame();
    };
    const Texts asked = {l.world.O(l.managers[0]).substr(1) + " PowerManagerAI.onAskMiniGameStart()",
                         l.world.O(l.managers[1]).substr(1) + " PowerManagerAI.onAskMiniGameStart()"};
    // One walking or building (the lone builder at its block) holds the
    // element.
    wait(worker, true);
    wait(builder, false);
    EXPECT_EQ(l.Take("send o"), Texts{});
    EXPECT_EQ(l.Var("bMiniGameWaitPower"), "b:0");
    // Both standing in their queues: the power managers are asked.
    wait(builder, true);
    EXPECT_EQ(l.Take("send o"), asked);
    EXPECT_EQ(l.Var("bMiniGameWaitPower"), "b:1");
    l.Send("onPowerReadyForMiniGame", {Arg::Number(1)});
    l.Send("onPowerReadyForMiniGame", {Arg::Number(2)});
    // The builder walks again before the frame: the mini-game waits.
    wait(builder, false);
    EXPECT_EQ(l.Take("send u0 MainAI"), Texts{});
    wait(builder, true);
    EXPECT_EQ(l.Take("send u0 MainAI"), Texts{".onSwitchtoBoatMiniGame(n:3)"});
    EXPECT_EQ(l.Var("bWaitForMiniGameStart"), "b:0");
    EXPECT_EQ(l.Var("bWaitForMiniGame"), "b:1");

    // The boat wave comes, and the waves set goes on after it.
    l.world.level.Set("nNextBoatDifficulty", Arg::Number(1));
    l.Send("onLaunchBoatWave");
    EXPECT_EQ(l.Take("send " + l.F()), Texts{" BoatMiniGameAI.onSetMaxBoat(n:2)"});
    EXPECT_EQ(l.Var("bWaitForMiniGame"), "b:0");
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
