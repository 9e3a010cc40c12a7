// Siege tower waves: a tower at its path's end becomes a spawn point of
// the linked path, with its own wave clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FactoryCalls.h"

using Arg = FlowModelHost::Arg;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;
using factory_calls::Value;

namespace {

// The unit names W1 and ST are what the UnitType attributes of the pool below refer to; the type
// around each name decides whether a worker or a siege tower is meant.
constexpr const char* kSiegeTowerTypes = R"(<WaveUnitTypes>
  <UnitTypes Type="Worker"><UnitType Name="W1" Speed="1"/></UnitTypes>
  <UnitTypes Type="SiegeTower"><UnitType Name="ST" Speed="1"/></UnitTypes>
</WaveUnitTypes>)";

// Counts {"1": 3, "2": 2}; each wave's duration names it, the first
// releases workers at 0, 4 and 12.
constexpr const char* kTowerPool = R"(<SiegeTowerPool>
  <Wave Difficulty="1" Duration="10"><UnitGroup Number="3" SpawnTime="0 4 12" UnitType="W1"/></Wave>
  <Wave Difficulty="1" Duration="12"/>
  <Wave Difficulty="1" Duration="13"/>
  <Wave Difficulty="2" Duration="21"><UnitGroup Number="1" TimeBetween="1" UnitType="ST"/></Wave>
  <Wave Difficulty="2" Duration="22"/>
</SiegeTowerPool>)";

// T1 and P2 share the model PathA, so the two path objects can be told apart only by the name the
// factory stored for them. The link's StartPercentage of 25 shows up in the tests as the start
// factor 0.25.
constexpr const char* kSiegeTowerLevel = R"(<Level>
  <Paths><PathModel Name="T1" ModelName="PathA"/><PathModel Name="P2" ModelName="PathA"/>
    <PathLink From="T1" To="P2" StartPercentage="25" Orientation="90"/></Paths>
  <Enemies><Worker><UnitModels><U Name="WorkerA"/></UnitModels></Worker></Enemies>
</Level>)";

// A loaded level with its clock stopped, a tower unit on T1 answering a
// final angle of 90, and the frame time the tests choose.
struct TowerLevel {
    // The aliases and the three documents have to be in place before Load, since the factory
    // builds its paths, pools and tables from them.
    TowerLevel() {
        world.level.DefinePath("PathA");
        world.level.DefineUnit("WorkerA", "Worker");
        world.level.SetWaves("Waves01",
                             std::string("<Waves>") + kSiegeTowerTypes + "<Pool/>" + kTowerPool + "</Waves>");
        world.level.SetMission(R"(<Mission><WavesSettings Path="Waves01"/><Level><Worker Pool="8"/></Level>)"
                               R"(<Waves><WavesSet Name="Main" Default="true"/></Waves></Mission>)");
        world.level.SetLevel(kSiegeTowerLevel);
        world.flow.Tick();
        world.level.Load();
        world.level.Set("bPauseCharacter", Arg::Boolean(true));
        world.level.Set("bDisplayWarning", Arg::Boolean(true));
        // This value becomes the duration of a tower whose difficulty has no waves, which the
        // retry test reads as n:5.
        world.level.Set("nTimeBeforeRetryWave", Arg::Number(5));
        // The override reads dt at each call, so a test changes the frame time by setting the
        // member. It holds a pointer to this object, which must therefore stay where it was built.
        world.flow.OverrideSlot(Slot::application_getLastFrameTime, [this](i32, const Value*, Value* results) {
            results[0] = Value::MakeNumber(dt);
            return 1;
        });
        tower = world.InitUnit("SiegeTower", "CharacterWoodTowerAI");
        world.Set(tower, "hCurrentPath", Arg::ObjectRef(Path("T1")));
        world.flow.AnswerVariable("CharacterWoodTowerAI", "nFinalAngle", Arg::Number(90), tower);
        // Both tables are needed for the factory to treat the tower as active; the first refusal
        // test takes the type entry away again.
        world.level.Put("htActiveEnemies", Id(), Arg::ObjectRef(tower));
        world.level.Put("htActiveEnemiesType", Id(), Arg::Text("SiegeTower"));
        // Loading leaves its own messages and log lines behind; clearing them lets the tests
        // compare whole logs.
        world.flow.ClearTrace();
        world.level.ClearLog();
    }
    Object* Path(const char* name) {
        for (Object* p : world.flow.Made("PathA")) {
            // Table texts are printed with a type prefix, so T1 is compared as s:T1. A name
            // without a path gives nullptr.
            if (world.level.At("htPathNameByHashCode", FlowModelHost::IDString(p->GetID())) ==
                std::string("s:") + name) {
                return p;
            }
        }
        return nullptr;
    }
    std::string Id() const { return FlowModelHost::IDString(tower->GetID()); }
    void Ask(float difficulty) {
        world.level.Send("onLaunchNewTowerWave", {Arg::ObjectRef(tower), Arg::Number(difficulty)});
        world.flow.Flush();
    }
    // One tower step with that frame time; the units started in it.
    Texts Frame(float seconds) {
        // The frame time is set before the step that reads it, and the trace is cleared so that
        // the returned lines belong to this step alone. UpdateTowerWaves is called directly,
        // without a flow tick.
        dt = seconds;
        world.flow.ClearTrace();
        factory_calls::RunAsFactory(world, [](CharacterFactoryAI& m) { m.UpdateTowerWaves(); });
        return world.flow.TraceTexts("send");
    }
    std::string Clock() { return world.level.At("htActiveTowerWavesTimes", Id()); }
    Texts Times() {
        const Texts items = world.level.Items("tUnitQueueFromTower");
        Texts times;
        // The queue is one flat list with four items per unit: the spawn time comes first and the
        // tower's id third. Twelve items therefore give three times.
        for (size_t i = 0; i < items.size(); i += 4) {
            times.push_back(items[i]);
        }
        return times;
    }
    // Starts of workers in a trace.
    static size_t Starts(const Texts& trace) {
        size_t n = 0;
        for (const std::string& line : trace) {
            n += line.find("CharacterWorkerAI.onStart") != std::string::npos;
        }
        return n;
    }

    UnitWorld world;
    Object* tower = nullptr;
    float dt = 1.0f;
};

}  // namespace

// Each block builds a fresh level, so the tables start empty and a warning can only come from its
// own request. The inactive tower is refused silently, the other two cases with a warning.
TEST(SiegeTowerWaveStart, InactiveTowersAndMissingLinksAreRefused) {
    {
        TowerLevel l;
        l.world.level.Remove("htActiveEnemiesType", l.Id());
        l.Ask(1);
        EXPECT_EQ(l.world.level.Var("htActiveTowersPaths"), "ht:0");
        EXPECT_EQ(l.world.level.Var("htActiveTowers"), "ht:0");
        EXPECT_EQ(l.world.level.Log(LogRecorder::kWarning), Texts{});
    }
    {
        TowerLevel l;
        // The only link starts at T1, so a tower standing on P2 has nowhere to send its units.
        l.world.Set(l.tower, "hCurrentPath", Arg::ObjectRef(l.Path("P2")));
        l.Ask(1);
        EXPECT_EQ(l.world.level.Var("htActiveTowersPaths"), "ht:0");
        EXPECT_EQ(l.world.level.Log(LogRecorder::kWarning),
                  Texts{"[WAVES] CharacterFactoryAI.onLaunchNewTowerWave: no path linked to the tower pathP2"});
    }
    {
        TowerLevel l;
        l.world.level.Put("htPathLinks", "T1", Arg::Text("Nowhere"));
        l.Ask(1);
        EXPECT_EQ(l.world.level.Var("htActiveTowersPaths"), "ht:0");
        EXPECT_EQ(l.world.level.Log(LogRecorder::kWarning),
                  Texts{"[WAVES] CharacterFactoryAI.onLaunchNewTowerWave: no path Nowhere found for the current tower "
                        "wave"});
    }
}

TEST(SiegeTowerWaveStart, TheFiveTablesAreFilled) {
    TowerLevel l;
    // A draw of 0 picks the first wave of difficulty 1, the one with duration 10 and spawn times
    // 0, 4 and 12.
    l.world.flow.QueueRandom({0.0f});
    l.Ask(1);
    const std::string id = l.Id();
    EXPECT_EQ(l.world.level.At("htActiveTowersPaths", id), l.world.O(l.Path("P2")));
    EXPECT_EQ(l.world.level.At("htActiveTowers", id), l.world.O(l.tower));
    EXPECT_EQ(l.world.level.At("htActiveTowerWavesTimes", id), "n:0");
    EXPECT_EQ(l.world.level.At("htActiveTowerWavesDuration", id), "n:10");
    EXPECT_EQ(l.world.level.At("htActiveTowerWaveDifficulty", id), "n:1");
    EXPECT_EQ(l.Times(), (Texts{"n:0", "n:4", "n:12"}));
    EXPECT_EQ(l.world.level.Items("tUnitQueueFromTower").at(2), "s:" + id);
}

// A difficulty without tower waves keeps the path and the tower, warns
// once and asks again every nTimeBeforeRetryWave.
TEST(SiegeTowerWaveStart, ADifficultyWithoutWavesIsRetried) {
    TowerLevel l;
    l.Ask(7);
    const std::string id = l.Id();
    EXPECT_EQ(l.world.level.At("htActiveTowersPaths", id), l.world.O(l.Path("P2")));
    EXPECT_EQ(l.world.level.At("htActiveTowers", id), l.world.O(l.tower));
    EXPECT_EQ(l.world.level.At("htActiveTowerWavesDuration", id), "n:5");
    // The clock restarts when it passes the duration, not when it reaches it: after five frames it
    // stands at 5, the sixth would make it 6 and sets it to 1 instead. The eleventh does the same,
    // and the twelfth leaves 2. The two retries add no second warning.
    for (int i = 0; i < 12; ++i) {
        l.Frame(1);
    }
    EXPECT_EQ(l.world.level.Log(LogRecorder::kWarning),
              Texts{"[WAVES] CharacterFactoryAI.launchTowerWaveFromDifficulty: no tower waves found for this "
                    "difficulty"});
    EXPECT_EQ(l.world.level.At("htActiveTowerWavesDuration", id), "n:5");
    EXPECT_EQ(l.Clock(), "n:2");  // restarted at the 6th and 11th frames
}

TEST(SiegeTowerWavePick, ADrawPicksAWaveOfTheTowersDifficulty) {
    struct Case {
        float difficulty;
        float draw;
        float index;
        const char* duration;
    };
    // Indices count through the whole pool, so difficulty 1 owns 0 to 2 and difficulty 2 owns 3
    // and 4. The expected values fit the draw times the difficulty's wave count, rounded down,
    // plus the waves before it: 0.99 * 2 is 1.98, which gives 1, and 3 + 1 is 4.
    const Case cases[] = {
        {2, 0.0f, 3, "n:21"}, {2, 0.99f, 4, "n:22"}, {1, 0.0f, 0, "n:10"}, {1, 0.5f, 1, "n:12"}, {1, 0.99f, 2, "n:13"}};
    for (const Case& c : cases) {
        TowerLevel l;
        EXPECT_EQ(l.world.level.Keys("htTowerWaveDifficultyCount"), (Texts{"1", "2"}));
        // The same draw is queued twice, once for the direct index call and once for the launch,
        // so both choose the same wave.
        l.world.flow.QueueRandom({c.draw, c.draw});
        std::string index;
        std::string duration;
        factory_calls::RunAsFactory(l.world, [&](CharacterFactoryAI& m) {
            index = factory_calls::Print(m.SelectTowerWaveIndex(OVXX::S(std::to_string(int(c.difficulty)).c_str())));
            duration = factory_calls::Print(
                m.launchTowerWaveFromDifficulty(factory_calls::Handle(l.world, l.tower), OVXX::N(c.difficulty)));
        });
        // The %g format drops trailing zeros, so 3.0 becomes n:3 as in the printed script value.
        char expected[16];
        std::snprintf(expected, sizeof expected, "n:%g", static_cast<double>(c.index));
        EXPECT_EQ(index, expected) << c.difficulty << " " << c.draw;
        EXPECT_EQ(duration, c.duration) << c.difficulty << " " << c.draw;
    }
}

TEST(SiegeTowerWavePick, WavesByIndexStopAtTheEndOfThePool) {
    TowerLevel l;
    factory_calls::RunAsFactory(l.world, [&](CharacterFactoryAI& m) {
        // The attribute comes straight from the document and prints as text, s:10, whereas the
        // duration tables hold numbers, n:10.
        const auto duration = [&](float i) {
            return factory_calls::Print(OVXX::xml.getAttributeValue(
                OVXX::xml.getElementAttributeWithName(m.SelectWaveFromIndex(OVXX::N(i)), OVXX::S("Duration"))));
        };
        EXPECT_EQ(duration(0), "s:10");
        EXPECT_EQ(duration(4), "s:22");
        // The pool has five waves, so 4 is the last index and 5 gives nil.
        EXPECT_EQ(factory_calls::Print(m.SelectWaveFromIndex(OVXX::N(5))), "nil");
    });
}

// Duration 10, units at 0, 4 and 12: the third waits for 12 on the clock
// of the next wave, which restarts at the frame's time step.
TEST(SiegeTowerWaveClock, UnitsLeaveOnTheTowersClock) {
    TowerLevel l;
    // The second draw, 0.5, picks the wave of duration 12. It has no units of its own, so what
    // remains in the queue comes from the first wave.
    l.world.flow.QueueRandom({0.0f, 0.5f});
    l.Ask(1);
    struct Step {
        float dt;
        const char* clock;
        size_t starts;
        const char* duration;
    };
    // In the fourth step 9 + 2 is 11, past the duration of 10, so the clock restarts at 2 with the
    // new duration. In the last step it reaches 12: the waiting unit is due, but the wave does not
    // end yet because 12 is not past 12.
    const Step steps[] = {{1, "n:1", 1, "n:10"}, {3, "n:4", 1, "n:10"},  {5, "n:9", 0, "n:10"},
                          {2, "n:2", 0, "n:12"}, {9, "n:11", 0, "n:12"}, {1, "n:12", 1, "n:12"}};
    int frame = 0;
    for (const Step& s : steps) {
        // The step runs inside this check, so it has to stay ahead of the clock and duration
        // checks, which read its outcome.
        EXPECT_EQ(TowerLevel::Starts(l.Frame(s.dt)), s.starts) << "frame " << frame;
        EXPECT_EQ(l.Clock(), s.clock) << "frame " << frame;
        EXPECT_EQ(l.world.level.At("htActiveTowerWavesDuration", l.Id()), s.duration) << "frame " << frame;
        ++frame;
    }
    EXPECT_EQ(l.Times(), Texts{});
}

// Every due unit leaves in the same frame, on the linked path at its start
// factor and facing the tower's final angle.
TEST(SiegeTowerWaveClock, DueUnitsLeaveTogetherOnTheLinkedPath) {
    TowerLevel l;
    l.world.flow.QueueRandom({0.0f});
    l.Ask(1);
    // A single frame of 5 seconds passes both 0 and 4, while the unit at 12 stays queued.
    const Texts trace = l.Frame(5);
    EXPECT_EQ(TowerLevel::Starts(trace), 2u);
    const std::string p2 = l.world.O(l.Path("P2"));
    size_t onP2 = 0;
    for (const std::string& line : trace) {
        // A started worker gets two messages: CharacterAI.onStart carries the path and start
        // factor, CharacterWorkerAI.onStart the facing angle.
        if (line.find("CharacterAI.onStart(" + p2) != std::string::npos) {
            EXPECT_NE(line.find("n:0.25"), std::string::npos) << line;
            ++onP2;
        }
        if (line.find("CharacterWorkerAI.onStart") != std::string::npos) {
            EXPECT_NE(line.find("CharacterWorkerAI.onStart(b:1, n:90)"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(onP2, 2u);
    EXPECT_EQ(l.Times(), Texts{"n:12"});
}

TEST(SiegeTowerWaveClock, TowerEntriesAndEntriesOfGoneTowersAreDropped) {
    {
        TowerLevel l;
        // For difficulty 2 a draw of 0 picks the wave whose single unit is ST.
        l.world.flow.QueueRandom({0.0f});
        l.Ask(2);  // a wave of one siege tower
        EXPECT_EQ(l.Times(), Texts{"n:0"});
        l.Frame(1);
        EXPECT_EQ(l.Times(), Texts{});
        EXPECT_EQ(l.world.level.Log(LogRecorder::kWarning),
                  Texts{"[WAVES] CharacterFactoryAI: try to launch wood tower from another wood tower."});
    }
    TowerLevel l;
    l.world.flow.QueueRandom({0.0f});
    l.Ask(1);
    // Without its path entry the tower counts as gone. One frame then empties the queue, including
    // the units at 4 and 12 that were not yet due.
    l.world.level.Remove("htActiveTowersPaths", l.Id());
    EXPECT_EQ(TowerLevel::Starts(l.Frame(1)), 0u);
    EXPECT_EQ(l.Times(), Texts{});
}

TEST(SiegeTowerWaveClock, NothingMovesDuringTheBoatMiniGame) {
    for (const char* flag : {"bWaitForMiniGameStart", "bWaitForMiniGame", "bBoatMiniGame"}) {
        TowerLevel l;
        l.world.flow.QueueRandom({0.0f});
        l.Ask(1);
        // This flag is read from the session settings; the other two are variables of the factory
        // itself.
        if (std::string(flag) == "bBoatMiniGame") {
            l.world.level.SetSessionBool("RunningVariables", flag, true);
        } else {
            l.world.level.Set(flag, Arg::Boolean(true));
        }
        // Five seconds would otherwise start two workers, so zero starts and an unmoved clock show
        // that the whole update is held back.
        EXPECT_EQ(TowerLevel::Starts(l.Frame(5)), 0u) << flag;
        EXPECT_EQ(l.Clock(), "n:0") << flag;
        EXPECT_EQ(l.Times().size(), 3u) << flag;
    }
}
