// The wave sequencer: picking a wave of a difficulty, starting the set's
// elements in turn with their mission events, retries, boat elements and
// the debug labels.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FactoryCalls.h"
#include "scripts/ModelNames.h"

using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;
using factory_calls::Value;

namespace {

// The single unit type the pools refer to: each UnitGroup with UnitType="W1" resolves to this
// Worker entry, and its WayId="P1" to the path named in kSequenceLevel.
constexpr const char* kSequenceTypes = R"(<WaveUnitTypes>
  <UnitTypes Type="Worker"><UnitType Name="W1" Speed="1"/></UnitTypes>
</WaveUnitTypes>)";

// Counts {"1": 3, "2": 2, "10": 1}; each wave's duration names it.
constexpr const char* kPool = R"(<Pool>
  <Wave Difficulty="1" Duration="11"><UnitGroup Number="1" TimeBetween="1" UnitType="W1" WayId="P1"/></Wave>
  <Wave Difficulty="1" Duration="12"/>
  <Wave Difficulty="1" Duration="13"/>
  <Wave Difficulty="2" Duration="21"/>
  <Wave Difficulty="2" Duration="30"><UnitGroup Number="3" TimeBetween="40" UnitType="W1" WayId="P1"/></Wave>
  <Wave Difficulty="10" Duration="101"/>
</Pool>)";

// P1 is tied to the model PathA and the workers to WorkerA, the two names the WaveLevel
// constructor defines before loading. Renaming one side means renaming the other.
constexpr const char* kSequenceLevel = R"(<Level>
  <Paths><PathModel Name="P1" ModelName="PathA"/></Paths>
  <Enemies><Worker><UnitModels><U Name="WorkerA"/></UnitModels></Worker></Enemies>
</Level>)";

// A loaded level with players 1 and 2, its clock stopped: the tests run
// the wave steps themselves at the times they choose.
struct WaveLevel {
    // The documents and models are in place before the tick, and the players before Load.
    // Everything after Load puts the sequencer back to a known start, because loading runs frames
    // of its own. The set is given as its bare E elements, and the pool as a whole element, so a
    // test can pass one that is not a Pool.
    explicit WaveLevel(const std::string& set, bool loop = false, const std::string& pool = kPool) {
        world.level.DefinePath("PathA");
        world.level.DefineUnit("WorkerA", "Worker");
        world.level.SetWaves("Waves01", std::string("<Waves>") + kSequenceTypes + pool + "</Waves>");
        // The loop flag and the set's elements are spliced in between the raw strings. Main is the
        // default set; Other holds a single element and serves the test that changes sets by name.
        world.level.SetMission(std::string(R"(<Mission><WavesSettings Path="Waves01"/><Level><Worker Pool="8"/>)") +
                               R"(</Level><Waves><WavesSet Name="Main" Default="true" Loop=")" +
                               (loop ? "true" : "false") + "\">" + set + "</WavesSet>" +
                               R"(<WavesSet Name="Other"><E Difficulty="2"/></WavesSet></Waves></Mission>)");
        world.level.SetLevel(kSequenceLevel);
        world.flow.Tick();
        world.level.Append("tPlayersIdTab", Arg::Number(1));
        world.level.Append("tPlayersIdTab", Arg::Number(2));
        world.level.Load();
        // Stops the clock before the fields below are written, so that a later tick for delivering
        // messages does not move the time a test has chosen.
        Stop();
        world.level.Set("nCurrentWave", Arg::Number(0));
        world.level.Set("nCurrentWaveDuration", Arg::Number(0));
        world.level.Set("nCurrentStartWaveTime", Arg::Number(0));
        world.level.Set("bRetryWave", Arg::Boolean(false));
        // This delay shows up in the tests as the duration "n:5" of an element that could not
        // start, so changing it changes those expectations and the frame times that go with them.
        world.level.Set("nTimeBeforeRetryWave", Arg::Number(5));
        world.level.Set("nMinDelayBetweenTwoSpawnsOnSamePath", Arg::Number(1));
        world.level.Empty("tUnitQueue");
        world.flow.ClearTrace();
        world.level.ClearLog();
        // Marks the mission events sent so far, so the first call of Events() starts after the
        // load.
        mEvents = world.flow.MissionEvents().size();
    }
    // Sets the pause flag and the time, not the state: the factory can still be sent into its
    // running state, as the clock test does, while the time stays at 0.
    void Stop() {
        world.level.Set("bPauseCharacter", Arg::Boolean(true));
        world.level.Set("nCurrentTime", Arg::Number(0));
    }
    // As onStart does.
    void Start() {
        // Calls the handler directly on the factory instance instead of sending a message, so the
        // element has started when Start returns and no tick is needed.
        factory_calls::RunAsFactory(world, [](CharacterFactoryAI& m) { m.onLaunchNewWave(); });
    }
    // The time is absolute, in seconds, not a step. One call makes one UpdateWaves pass, so a test
    // that crosses several wave ends calls it once for each end, as with 11, 32 and 133.
    void Frame(float now) {
        world.level.Set("nCurrentTime", Arg::Number(now));
        factory_calls::RunAsFactory(world, [](CharacterFactoryAI& m) { m.UpdateWaves(); });
    }
    // Mission events since the last call.
    Texts Events() {
        // Copies what lies past the mark, then moves the mark to the end. A call whose result is
        // dropped therefore discards the events so far, which some tests use before the step they
        // check.
        const std::vector<std::string>& all = world.flow.MissionEvents();
        Texts events(all.begin() + static_cast<std::ptrdiff_t>(mEvents), all.end());
        mEvents = all.size();
        return events;
    }
    // Unlike Events() this keeps no mark: the trace is cleared in the constructor and not here, so
    // a count that stays at 1 after another element means that element sent nothing.
    Texts Increments() { return world.flow.TraceTexts("send u0 MissionManagerAI"); }
    std::string Var(const char* name) { return world.level.Var(name); }
    UnitWorld world;

private:
    // Index in the host's mission events of the first one Events() has not yet returned.
    size_t mEvents = 0;
};

// The arguments are the player, then the wave's number. Both events go to player 1 before player 2
// gets its pair, and the comparisons depend on that order.
const Texts kEndOfWave1 = {"onEndWave(n:1, n:1)", "onEndCurrentWave(n:1)", "onEndWave(n:2, n:1)",
                           "onEndCurrentWave(n:2)"};

}  // namespace

TEST(WaveSequencePick, ADrawPicksAWaveOfItsDifficulty) {
    // The result holds two printed values: the wave's duration and the number of units it queues.
    // The wave of 30 s has a group of three, hence "n:30, n:3".
    struct Case {
        float difficulty;
        float draw;
        const char* result;
    };
    // The draw times the count, rounded down, is the wave's index. Difficulty 1 has three waves:
    // 0.5 gives 1.5, so index 1 and duration 12; 0.99 gives 2.97, so index 2 and duration 13.
    // Difficulty 7 is absent from the pool and gives zeros.
    const Case cases[] = {
        {1, 0.0f, "n:11, n:1"},  {1, 0.5f, "n:12, n:0"},   {1, 0.99f, "n:13, n:0"}, {2, 0.0f, "n:21, n:0"},
        {2, 0.99f, "n:30, n:3"}, {10, 0.5f, "n:101, n:0"}, {7, 0.5f, "n:0, n:0"},
    };
    for (const Case& c : cases) {
        // A new level for each case, so the units queued by one draw do not carry over to the
        // next.
        WaveLevel l("<E Difficulty=\"1\"/>");
        // The keys come in number order; sorted as text, "10" would stand before "2".
        EXPECT_EQ(l.world.level.Keys("htWaveDifficultyCount"), (Texts{"1", "2", "10"}));
        l.world.level.Set("bDisplayLog", Arg::Boolean(true));
        l.world.flow.QueueRandom({c.draw});
        std::string result;
        factory_calls::RunAsFactory(l.world, [&](CharacterFactoryAI& m) {
            const Value root = OVXX::xml.getRootElement(m.GetVariable(OVXX::S("xWavesSettings")));
            result = factory_calls::Print(m.LaunchWaveFromDifficulty(OVXX::N(c.difficulty),
                                                                     m.GetVariable(OVXX::S("htWaveDifficultyCount")),
                                                                     factory_calls::Child(root, "Pool"), OVXX::N(0)));
        });
        EXPECT_EQ(result, c.result) << c.difficulty << " " << c.draw;
    }
    // The same draw through the ordinary start. Index 1 is logged as "Wave 2", as the message
    // counts from one.
    WaveLevel l("<E Difficulty=\"1\"/>");
    l.world.level.Set("bDisplayLog", Arg::Boolean(true));
    l.world.flow.QueueRandom({0.5f});
    l.Start();
    EXPECT_TRUE(l.world.level.Logged(
        "[WAVES] CharacterFactoryAI.LaunchWaveFromDifficulty: 1) Wave 2 for difficulty 1 is launching."));
    EXPECT_EQ(l.Var("nCurrentWaveDuration"), "n:12");
}

// A pool not grouped by difficulty: the k-th wave of that difficulty.
TEST(WaveSequencePick, AnUnorderedPoolTakesTheKthWaveOfTheDifficulty) {
    // The two waves of difficulty 1 stand second and fourth here, so taking a run of neighbours
    // would hit a wave of difficulty 2. A draw of 0.9 gives 0.9 * 2 = 1.8, index 1, the wave of 12
    // s.
    WaveLevel l("<E Difficulty=\"1\"/>", false,
                R"(<Pool><Wave Difficulty="2" Duration="21"/><Wave Difficulty="1" Duration="11"/>)"
                R"(<Wave Difficulty="2" Duration="22"/><Wave Difficulty="1" Duration="12"/></Pool>)");
    size_t warnings = 0;
    // Reads the host's full list of lines, because the warning was logged while the constructor
    // ran, before its ClearLog.
    for (const LogRecorder::Line& line : l.world.flow.Host().GetLog().Lines()) {
        warnings += line.text ==
                    "[WAVES] CharacterFactoryAI.CountWaveDifficulties: the waves of the pool are not grouped by "
                    "difficulty in key order";
    }
    EXPECT_EQ(warnings, 1u);
    for (const auto& [draw, duration] : std::vector<std::pair<float, const char*>>{{0.0f, "n:11"}, {0.9f, "n:12"}}) {
        l.world.flow.QueueRandom({draw});
        // Goes back before the first element; the set has just one, and the second pass must start
        // it again.
        l.world.level.Set("nCurrentWave", Arg::Number(0));
        l.Start();
        EXPECT_EQ(l.Var("nCurrentWaveDuration"), duration) << draw;
    }
}

// With draws of 0 the waves last 11, 21 and 101 s, so they end at 11, 32 and 133.
TEST(WaveSequenceSet, ThreeElementsWithoutLoop) {
    WaveLevel l(R"(<E Difficulty="1"/><E Difficulty="2"/><E Difficulty="10"/>)");
    l.world.flow.QueueRandom({0.0f, 0.0f, 0.0f});
    l.Start();
    EXPECT_EQ(l.Var("nCurrentWave"), "n:1");
    EXPECT_TRUE(l.Events().empty());
    l.Frame(10.5f);
    EXPECT_TRUE(l.Events().empty());
    l.Frame(11);
    EXPECT_EQ(l.Events(), kEndOfWave1);
    EXPECT_EQ(l.Var("nCurrentWave"), "n:2");
    l.Frame(32);
    // The set's end is announced when its last element starts, not when that element is over: wave
    // 3 begins at 32 and runs until 133.
    EXPECT_EQ(l.Events(), (Texts{"onEndWave(n:1, n:2)", "onEndCurrentWave(n:1)", "onEndWave(n:2, n:2)",
                                 "onEndCurrentWave(n:2)", "onEndWavesSet(n:1, s:Main)", "onEndWavesSet(n:2, s:Main)"}));
    l.Frame(133);
    EXPECT_EQ(l.Events(),
              (Texts{"onEndWave(n:1, n:3)", "onEndCurrentWave(n:1)", "onEndWave(n:2, n:3)", "onEndCurrentWave(n:2)"}));
    // Once the last wave is over the set is unloaded, and later frames send nothing more.
    EXPECT_EQ(l.Var("bCurrentWavesSetLoaded"), "b:0");
    l.Frame(500);
    EXPECT_TRUE(l.Events().empty());
}

// The draw picks the wave of 30 s whose three workers are due at 0, 40 and 80, so two of them are
// due after the wave, and the set with it, has ended.
TEST(WaveSequenceSet, QueuedUnitsLeaveAfterTheSetStops) {
    WaveLevel l(R"(<E Difficulty="2"/>)");
    l.world.flow.QueueRandom({0.99f});
    l.Start();
    // Each queued unit takes four items of the flat table: 3 units make 12, and every launch below
    // removes 4.
    EXPECT_EQ(l.world.level.Items("tUnitQueue").size(), 12u);
    l.Frame(30);
    EXPECT_EQ(l.Var("bCurrentWavesSetLoaded"), "b:0");
    EXPECT_EQ(l.world.level.Items("tUnitQueue").size(), 8u);
    for (const float now : {40.0f, 80.0f}) {
        l.Frame(now);
    }
    EXPECT_TRUE(l.world.level.Items("tUnitQueue").empty());
    EXPECT_EQ(l.world.level.Keys("htActiveEnemies").size(), 3u);
}

TEST(WaveSequenceSet, ALoopStartsAgainAndANewSetEndsWaveZero) {
    // The waves last 11 and 101 s, so the set comes round at 112. The three draws go to the first
    // element, the second, and the first again.
    WaveLevel l(R"(<E Difficulty="1"/><E Difficulty="10"/>)", true);
    l.world.flow.QueueRandom({0.0f, 0.0f, 0.0f});
    l.Start();
    l.Frame(11);
    l.Frame(112);
    l.Events();
    EXPECT_EQ(l.Var("nCurrentWave"), "n:1");
    EXPECT_EQ(l.Var("nCurrentStartWaveTime"), "n:112");
    EXPECT_EQ(l.Var("bCurrentWavesSetLoaded"), "b:1");

    // The message is handled in the tick. The frame then repeats the current time, so the new
    // set's start owes nothing to time passing. No wave of it has run yet, so the end events carry
    // wave 0, and its single element brings the set's end at once.
    l.world.level.Send("onChangeWavesSet", {Arg::Text("Other")});
    l.world.flow.Tick();
    l.Frame(l.world.level.Number("nCurrentTime"));
    EXPECT_EQ(l.Events(),
              (Texts{"onEndWave(n:1, n:0)", "onEndCurrentWave(n:1)", "onEndWave(n:2, n:0)", "onEndCurrentWave(n:2)",
                     "onEndWavesSet(n:1, s:Other)", "onEndWavesSet(n:2, s:Other)"}));
}

// A difficulty the pool lacks holds the set on the same element. The wave number stays 0, and
// after the 5 s delay the element is tried again and fails again, which moves the start time to 5.
// The element of difficulty 1 behind it is not reached.
TEST(WaveSequenceRetry, AnAbsentDifficultyRetriesWithoutEndEvents) {
    WaveLevel l(R"(<E Difficulty="7"/><E Difficulty="1"/>)");
    l.world.level.Set("bDisplayWarning", Arg::Boolean(true));
    l.Start();
    EXPECT_TRUE(l.world.level.Logged(
        "[WAVES] CharacterFactoryAI.LaunchWaveFromDifficulty: no waves found for this difficulty 7"));
    EXPECT_EQ(l.Var("bRetryWave"), "b:1");
    EXPECT_EQ(l.Var("nCurrentWave"), "n:0");
    EXPECT_EQ(l.Var("nCurrentWaveDuration"), "n:5");
    l.Frame(4.5f);
    l.Frame(5);
    EXPECT_TRUE(l.Events().empty());
    EXPECT_EQ(l.Var("nCurrentStartWaveTime"), "n:5");
    EXPECT_EQ(l.Var("nCurrentWave"), "n:0");
    EXPECT_TRUE(l.Increments().empty());
}

// Elements that cannot start: an error each, an empty wave of the retry
// delay, then the set moves on.
TEST(WaveSequenceRetry, BadKindsAndDurations) {
    struct Case {
        const char* element;
        const char* error;
        const char* wave;   // nCurrentWave after the start
        const char* retry;  // bRetryWave
        const char* duration;
    };
    // None and SeaPort are known kinds that cannot be launched here: the number moves on to 1 with
    // an empty wave of 5 s. Foo is not a known kind; it logs its error and then plays as an
    // ordinary wave of 11 s.
    const Case cases[] = {
        {R"(<E Difficulty="1" Kind="None"/>)",
         "[WAVES] CharacterFactoryAI.LaunchWaveFromDifficulty: incorrect wave kind: 0", "n:1", "b:0", "n:5"},
        {R"(<E Difficulty="1" Kind="SeaPort"/>)",
         "[WAVES] CharacterFactoryAI.LaunchWaveFromDifficulty: incorrect wave kind: 3", "n:1", "b:0", "n:5"},
        {R"(<E Difficulty="1" Kind="Foo"/>)", "[WAVES] Invalid wave kind: Foo", "n:1", "b:0", "n:11"},
    };
    for (const Case& c : cases) {
        WaveLevel l(std::string(c.element) + R"(<E Difficulty="10"/>)");
        // Switched on so that a started wave reports to the mission manager and the count below
        // can tell a played wave from an empty one.
        l.world.level.Set("bObjectiveWaveEnable", Arg::Boolean(true));
        l.world.flow.QueueRandom({0.0f});
        l.Start();
        EXPECT_EQ(l.world.level.Log(LogRecorder::kError), Texts{c.error}) << c.element;
        EXPECT_EQ(l.Var("nCurrentWave"), c.wave) << c.element;
        EXPECT_EQ(l.Var("bRetryWave"), c.retry) << c.element;
        EXPECT_EQ(l.Var("nCurrentWaveDuration"), c.duration) << c.element;
        // An empty wave of the retry delay does not count towards the objective; the wave of 11 s
        // does.
        const size_t increments = std::string(c.duration) == "n:5" ? 0u : 1u;
        EXPECT_EQ(l.Increments().size(), increments) << c.element;
    }
    // A missing pool counts the same; NaN and negative durations retry.
    {
        // The element counts as started although nothing can be launched. Being the last one, it
        // announces the set's end at the start, and at 5 s it ends like any other wave.
        WaveLevel l(R"(<E Difficulty="1"/>)", false, "<NoPool/>");
        l.Start();
        EXPECT_EQ(l.world.level.Log(LogRecorder::kError),
                  Texts{"[WAVES] CharacterFactoryAI.LaunchWaveFromDifficulty: incorrect wave config xml file. "
                        "Could not find pool"});
        EXPECT_EQ(l.Var("nCurrentWave"), "n:1");
        EXPECT_EQ(l.Events(), (Texts{"onEndWavesSet(n:1, s:Main)", "onEndWavesSet(n:2, s:Main)"}));
        l.Frame(5);
        EXPECT_EQ(l.Events(), kEndOfWave1);
    }
    // Here the wave is found but its duration cannot be used, so the element is kept for another
    // try and the number stays at 0.
    for (const char* duration : {"nan", "-3"}) {
        WaveLevel l(R"(<E Difficulty="1"/>)", false,
                    std::string(R"(<Pool><Wave Difficulty="1" Duration=")") + duration + "\"/></Pool>");
        l.Start();
        EXPECT_EQ(l.Var("bRetryWave"), "b:1") << duration;
        EXPECT_EQ(l.Var("nCurrentWave"), "n:0") << duration;
    }
}

TEST(WaveSequenceObjective, IncrementsAfterOrdinaryStartsAndBoatElementsWait) {
    WaveLevel l(R"(<E Difficulty="1"/><E Difficulty="3" Kind="Boat" MessageID="M7" Type="Info" Duration="4"/>)"
                R"(<E Difficulty="5" Kind="Boat"/>)");
    l.world.level.Send("onEnableWaveObjective", {Arg::Boolean(true)});
    l.world.flow.Tick();
    l.Start();
    EXPECT_EQ(l.Increments(), Texts{"send u0 MissionManagerAI.onIncrementValueForObjective(n:1)"});
    // No draw is queued, so the first wave may last 11, 12 or 13 s; a frame at 13 is past the end
    // of each of them.
    l.Frame(13);
    // Still the one report from the first wave: starting the boat element adds none, though it
    // does raise the wave number to 2.
    EXPECT_EQ(l.Increments().size(), 1u);
    EXPECT_EQ(l.Var("sMiniGameMessageID"), "s:M7");
    EXPECT_EQ(l.Var("sMiniGameMessageType"), "s:Info");
    EXPECT_EQ(l.Var("nMiniGameMessageDuration"), "n:4");
    EXPECT_EQ(l.Var("nMiniGameMalusWaveDifficulty"), "n:2");
    EXPECT_EQ(l.Var("nNextBoatDifficulty"), "n:3");
    EXPECT_EQ(l.Var("bWaitForMiniGameStart"), "b:1");
    EXPECT_EQ(l.Var("nCurrentWave"), "n:2");
    // The pending boat holds the set.
    l.Events();
    // Far past any duration in play, yet the set stays on element 2 because bWaitForMiniGameStart
    // is still set. The third element is not started.
    l.Frame(100);
    EXPECT_TRUE(l.Events().empty());
    EXPECT_EQ(l.Var("nCurrentWave"), "n:2");
}

TEST(WaveSequenceDebug, LabelsAndTheQueueCheck) {
    {
        WaveLevel l(R"(<E Difficulty="1"/><E Difficulty="2"/>)");
        l.world.level.Set("bUpdateHUDDebug", Arg::Boolean(true));
        // Makes Start take the second element, of difficulty 2. The draw gives 0.9 * 2 = 1.8,
        // index 1; the label shows this index counted from zero, then the duration 30, and the
        // content line shows the group's three workers.
        l.world.level.Set("nCurrentWave", Arg::Number(1));
        l.world.flow.RecordLabels();
        l.world.flow.QueueRandom({0.9f});
        l.Start();
        EXPECT_EQ(l.world.flow.Labels(),
                  (Texts{"HUDCharacterDebug.Label_WaveInfo=Wave 1(Diff/Num/Dur): 2|1|30 . 4",
                         "HUDCharacterDebug.Label_WaveContent=WaveContent (W/P/U/T/SP): 3/0/0/0/0"}));
    }

    WaveLevel w(R"(<E Difficulty="10"/>)");
    w.world.level.Set("bDisplayWarning", Arg::Boolean(true));
    // Two entries of four items, each led by its time. The first is due at 5 and the one behind it
    // at 1, so the times run backwards. The wave of difficulty 10 has no units and adds nothing to
    // the queue.
    w.world.level.Append("tUnitQueue", Arg::Number(5));
    for (const char* item : {"Worker", "x", "y"}) {
        w.world.level.Append("tUnitQueue", Arg::Text(item));
    }
    w.world.level.Append("tUnitQueue", Arg::Number(1));
    for (const char* item : {"Worker", "x", "y"}) {
        w.world.level.Append("tUnitQueue", Arg::Text(item));
    }
    w.Start();
    EXPECT_EQ(w.world.level.Log(LogRecorder::kError), Texts{"Table tUnitQueue seems corrupted."});
}

TEST(WaveSequenceHandlers, PlayersTimeAndObjectiveSwitches) {
    WaveLevel l(R"(<E Difficulty="1"/>)");
    l.world.level.Empty("tPlayersIdTab");
    // Player 3 is announced twice and must be listed once. Each new player also gets a false entry
    // in the ready table.
    for (const float id : {3.0f, 3.0f, 4.0f}) {
        l.world.level.Send("onAddPlayer", {Arg::Number(id)});
    }
    l.world.level.Send("onUpdateCurrentTime", {Arg::Number(42)});
    l.world.level.Send("onWaveObjectiveLastWave");
    l.world.flow.Tick();
    EXPECT_EQ(l.world.level.Items("tPlayersIdTab"), (Texts{"n:3", "n:4"}));
    EXPECT_EQ(l.world.level.Keys("htPowerManagerReadyForMinigame"), (Texts{"3", "4"}));
    EXPECT_EQ(l.world.level.At("htPowerManagerReadyForMinigame", "3"), "b:0");
    EXPECT_EQ(l.Var("nCurrentTime"), "n:42");
    EXPECT_EQ(l.Var("bWaveObjectiveWaitLastCharacter"), "b:1");
    l.world.level.Send("onNextWave");
    l.world.flow.Tick();
    EXPECT_EQ(l.Var("nCurrentWave"), "n:1");
}

// running.onLoop moves the clock unless paused; pause waits for a worker.
TEST(WaveSequenceStates, RunningClockAndPause) {
    WaveLevel l(R"(<E Difficulty="1"/>)");
    // The pool is emptied so that the first unit due finds no worker. The keys are kept, since one
    // is put back later to end the pause.
    const Texts workers = l.world.level.Keys("htWorkerPool");
    ASSERT_FALSE(workers.empty());
    for (const std::string& key : workers) {
        l.world.level.Remove("htWorkerPool", key);
    }
    l.world.flow.QueueRandom({0.0f});
    l.world.level.Send("onStart");
    // The pause flag set by the constructor is still on: the state becomes running, but the clock
    // stays at 0 and the queued unit's four items stay in the table.
    l.world.flow.Tick(0.5f);
    l.world.flow.Tick(0.5f);
    EXPECT_EQ(l.Var("nCurrentTime"), "n:0");
    EXPECT_EQ(l.world.level.State(), "running");
    EXPECT_EQ(l.world.level.Items("tUnitQueue").size(), 4u);

    // The unit due at 0 finds no worker: the factory pauses (state
    // changes apply at the next flush).
    l.world.level.Set("bPauseCharacter", Arg::Boolean(false));
    l.world.flow.Tick(0.5f);
    EXPECT_EQ(l.Var("nCurrentTime"), "n:0.5");
    l.world.flow.Tick(0.5f);
    EXPECT_EQ(l.world.level.State(), "pause");
    // Whatever the clock reads once the factory has paused; the ticks that follow must not move
    // it.
    const std::string clock = l.Var("nCurrentTime");
    l.world.flow.Tick(0.5f);
    l.world.flow.Tick(0.5f);
    EXPECT_EQ(l.Var("nCurrentTime"), clock);
    EXPECT_EQ(l.world.level.State(), "pause");
    // A text stands in for the unit: an entry in the pool is enough to end the pause.
    l.world.level.Put("htWorkerPool", workers[0], Arg::Text("back"));
    l.world.flow.Tick(0.5f);
    l.world.flow.Tick(0.5f);
    EXPECT_EQ(l.world.level.State(), "running");
    EXPECT_NE(l.Var("nCurrentTime"), clock);
}

// A restart: the factory's reset leaves it idle until the level starts it
// again, whatever the other resets report meanwhile. The results' restart
// finds the end-game cut-scene on, and the cut-scene manager's reset ends
// it as a cut-scene ends (the factory is told the cut-scene is over); a
// restart during a flood hears the flood's end from the flood's reset. In
// both the next game's waves start when a first game's do, counted from
// the level's start (onStart).
TEST(WaveSequenceRestart, ResultsRestartStartsTheWavesOnTime) {
    enum class Road { kResults, kFlood };
    for (const Road road : {Road::kResults, Road::kFlood}) {
        SCOPED_TRACE(road == Road::kResults ? "the results' restart" : "a restart during a flood");
        // One wave for each difficulty, so the draw does not matter. Durations of 2, 2 and 3 s put
        // the launches at 0, 2 and 4.
        WaveLevel l(R"(<E Difficulty="1"/><E Difficulty="1"/><E Difficulty="2"/>)", false,
                    R"(<Pool><Wave Difficulty="1" Duration="2"/><Wave Difficulty="2" Duration="3"/></Pool>)");
        GamePlayer* player = l.world.flow.AddUser(1);
        ASSERT_NE(l.world.flow.Attach(kCutsceneManager, player), nullptr);
        // Gives the cut-scene manager its way to reach the factory; without it the end of the
        // cut-scene would not be reported there and the results' road would test nothing.
        l.world.flow.SetVar(kCutsceneManager, "hCharacterFactory", Arg::ObjectRef(l.world.level.factory), player);
        // Needed for the "is launching." lines from which the launch times are taken.
        l.world.level.Set("bDisplayLog", Arg::Boolean(true));
        l.world.level.Set("bPauseCharacter", Arg::Boolean(false));
        l.world.flow.Tick();
        // The launch times of the waves, in seconds from the level's
        // start; those before it are negative.
        float start = 0.0f;
        size_t seen = l.world.flow.Host().GetLog().Lines().size();
        std::vector<float> launches;
        // Ticks frame by frame and scans just the new log lines, since seen is kept between calls.
        // Times are rounded to a tenth so that they can be compared exactly: a launch noticed at
        // 2.03 s counts as 2.0.
        const auto run = [&](float seconds) {
            for (float t = 0.0f; t < seconds; t += FlowModelHost::kFrame) {
                l.world.flow.Tick();
                const std::vector<LogRecorder::Line>& lines = l.world.flow.Host().GetLog().Lines();
                for (; seen < lines.size(); ++seen) {
                    if (lines[seen].text.find("is launching.") != std::string::npos) {
                        launches.push_back(std::round((l.world.flow.GetTotalTime() - start) * 10.0f) / 10.0f);
                    }
                }
            }
        };
        const auto levelStart = [&] {
            start = l.world.flow.GetTotalTime();
            l.world.level.Send("onStart");
            // Long enough for the third launch at 4 s, and short of the third wave's end at 7 s.
            run(4.5f);
        };
        levelStart();
        const std::vector<float> first = launches;
        ASSERT_EQ(first, (std::vector<float>{0.0f, 2.0f, 4.0f}));

        if (road == Road::kResults) {
            // The defeat's sequence, then the results for a second.
            l.world.flow.Send(kCutsceneManager, "onEndGame", {Arg::Boolean(false)}, player);
            run(1.0f);
            // Both checks stop the test if the cut-scene is not on or the factory not idle, as the
            // restart below would then not be the case under test.
            ASSERT_EQ(l.world.flow.State(kCutsceneManager, player), "cutSceneMode");
            ASSERT_EQ(l.world.level.State(), "idle");
        } else {
            l.world.level.Send("onFloodLaunched", {Arg::Boolean(true)});
            run(0.5f);
            ASSERT_EQ(l.world.level.State(), "inTsunami");
        }
        // The restart's reset, in MainAI's order: the scene's managers, then
        // the players' models; the level starts again a little later.
        launches.clear();
        // The factory is reset first, so the news that the cut-scene or the flood is over reaches
        // a factory already reset. That news must not set it running.
        l.world.level.Send("onReset");
        if (road == Road::kResults) {
            l.world.flow.Send(kCutsceneManager, "onReset", {}, player);
        } else {
            l.world.level.Send("onFloodLaunched", {Arg::Boolean(false)});
        }
        // Set half a second ahead, to the moment the level is to start. A wave launched too early,
        // say 0.3 s before it, is noted as -0.3 and makes the final comparison fail.
        start = l.world.flow.GetTotalTime() + 0.5f;
        run(0.5f);
        EXPECT_EQ(l.world.level.State(), "idle");
        EXPECT_EQ(l.Var("nCurrentTime"), "n:0");
        levelStart();
        EXPECT_EQ(launches, first);
    }
}
