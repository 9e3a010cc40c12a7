// The sample mission's waves set played for 30 s on the real clock: the
// units each wave launches and the end-of-wave events of its waves.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "SpawnerLevel.h"
#include "support/PNGImage.h"
#include "support/SampleData.h"

using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;

namespace {

using sample_data::Document;

struct Launch {
    std::string type;
    float time;
};

// The sample level with players 1 and 2, started and run for 30 s; the
// pool's draws answer 0, so each difficulty plays its first wave. Priests
// and urn carriers need free stands on their path: stands gives each path
// that many (the test paths have none).
struct SampleRun {
    explicit SampleRun(const std::string& waves, int stands = 0) {
        for (const char* path : {"RT_Path_P1", "RT_Path_P2", "RT_Path_T1", "RT_Path_B1"}) {
            level.DefinePath(path, 5);
        }
        level.DefineSampleUnits();
        level.SetWaves("WavesIntro1", waves);
        level.SetMission(Document("Mission01"));
        level.SetLevel(Document("LevelIntro1"));
        level.flow.Tick();
        level.Append("tPlayersIdTab", Arg::Number(1));
        level.Append("tPlayersIdTab", Arg::Number(2));
        level.Load();
        for (const char* path : {"RT_Path_P1", "RT_Path_P2", "RT_Path_T1", "RT_Path_B1"}) {
            for (Object* object : level.flow.Made(path)) {
                EXPECT_TRUE(level.flow.SetVarOf(object, "PathQueueManagerAI", "nCurrentMaxPriestOnPath",
                                                Arg::Number(static_cast<float>(stands))));
            }
        }
        level.ClearLog();
        events = level.flow.MissionEvents().size();
        level.flow.QueueRandom({0.0f, 0.0f});
        level.Send("onStart");
        Run(30.0f);
    }
    // Ticks for that many seconds, noting each launch.
    void Run(float seconds) {
        const std::string prefix = "[WAVES]CharacterFactoryAI.LaunchUnit: new ";
        const float end = level.flow.GetTotalTime() + seconds;
        while (level.flow.GetTotalTime() < end) {
            level.flow.Tick();
            const Texts lines = level.Log(LogRecorder::kMessage);
            for (; seen < lines.size(); ++seen) {
                if (lines[seen].rfind(prefix, 0) == 0) {
                    const std::string rest = lines[seen].substr(prefix.size());
                    launches.push_back({rest.substr(0, rest.find(' ')), level.Number("nCurrentTime")});
                }
            }
        }
    }
    Texts WaveEvents() const {
        Texts out;
        const Texts& all = level.flow.MissionEvents();
        for (size_t i = events; i < all.size(); ++i) {
            if (all[i].rfind("onEndWave", 0) == 0 || all[i].rfind("onEndCurrentWave", 0) == 0) {
                out.push_back(all[i]);
            }
        }
        return out;
    }
    SpawnerLevel level;
    std::vector<Launch> launches;
    size_t events = 0;
    size_t seen = 0;
};

}  // namespace

// The sample documents as they stand: the waves of difficulty 1, 2 and 1
// each last 8 s and end once for each player; then the boat element waits
// for its mini-game.
TEST(WaveSequenceSample, TheSampleSetEndsAWaveEveryEightSecondsThenWaitsForTheBoats) {
    SampleRun run(Document("WavesIntro1"));
    EXPECT_TRUE(run.level.Log(LogRecorder::kError).empty()) << run.level.Log(LogRecorder::kError)[0];
    Texts ends;
    for (const char* wave : {"1", "2", "3"}) {
        for (const char* player : {"1", "2"}) {
            ends.push_back(std::string("onEndWave(n:") + player + ", n:" + wave + ")");
            ends.push_back(std::string("onEndCurrentWave(n:") + player + ")");
        }
    }
    EXPECT_EQ(run.WaveEvents(), ends);
    EXPECT_EQ(run.level.Var("nCurrentWave"), "n:4");
    EXPECT_EQ(run.level.Var("bWaitForMiniGameStart"), "b:1");
    EXPECT_EQ(run.level.Var("nCurrentWaveDuration"), "n:8");
    EXPECT_NEAR(run.level.Number("nCurrentStartWaveTime"), 16.0f, 0.1f);
}

// The sample pool's groups, one stand per path: workers, a super worker, a
// priest, an urn carrier and a super priest in the first wave; a
// supervisor, a siege tower and workers in the second; the first again in
// the third. Each launch at its time; the siege tower waits for a tower
// block this level has not, says why, and the queue moves on; the pools
// hold two waves' units, so the third wave's super priest comes too.
TEST(WaveSequenceSample, TheSampleSetLaunchesItsGroupsOnTime) {
    const std::string waves = Document("WavesIntro1");
    SampleRun run(waves, 1);
    EXPECT_TRUE(run.level.Log(LogRecorder::kError).empty()) << run.level.Log(LogRecorder::kError)[0];

    const std::vector<Launch> expected = {{"Worker", 0},  {"SuperWorker", 1}, {"Worker", 2},       {"Priest", 2},
                                          {"Urn", 3},     {"SuperPriest", 5}, {"Supervisor", 8},   {"Worker", 10},
                                          {"Worker", 12}, {"Worker", 16},     {"SuperWorker", 17}, {"Worker", 18},
                                          {"Priest", 18}, {"Urn", 19},        {"SuperPriest", 21}};
    std::string launched;
    for (const Launch& launch : run.launches) {
        launched += launch.type + "@" + std::to_string(launch.time) + " ";
    }
    ASSERT_EQ(run.launches.size(), expected.size()) << launched;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(run.launches[i].type, expected[i].type) << i;
        EXPECT_NEAR(run.launches[i].time, expected[i].time, 0.1f) << i << " " << run.launches[i].type;
    }
    EXPECT_EQ(run.level.Var("tUnitQueue"), "t:0");
    const Texts warnings = run.level.Log(LogRecorder::kWarning);
    EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                        "[WAVE] CharacterFactory: linked path with a condition block ID not valid"),
              warnings.end());
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [](const std::string& line) { return line.find("Could not launch the unit") != line.npos; }),
              0);
}

// The boat element's wave: when the mini-game asks for its boats, the two
// boats of the boat pool's wave of difficulty 1 sail, 3 s apart, and the
// mini-game is told how many come.
TEST(WaveSequenceSample, TheBoatElementsWaveSailsTwoBoats) {
    SampleRun run(Document("WavesIntro1"));
    ASSERT_EQ(run.level.Var("bWaitForMiniGameStart"), "b:1");
    const size_t before = run.launches.size();
    const float asked = run.level.Number("nCurrentTime");
    run.level.flow.ClearTrace();
    run.level.Send("onLaunchBoatWave");
    run.Run(8.0f);
    ASSERT_EQ(run.launches.size(), before + 2);
    for (size_t i = before; i < run.launches.size(); ++i) {
        EXPECT_EQ(run.launches[i].type, "Boat");
        EXPECT_NEAR(run.launches[i].time - asked, 3.0f * static_cast<float>(i - before), 0.1f) << i;
    }
    EXPECT_EQ(run.level.Var("nCurrentWaveDuration"), "n:15");
    size_t told = 0;
    for (const std::string& line : run.level.flow.TraceTexts()) {
        told += line.find("BoatMiniGameAI.onSetMaxBoat(n:2)") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(told, 1u);
}

// The sample set's boat element when the mini-game cannot be offered (no
// pop-up on the main user): the mini-game calls the boat wave off and the
// looping set starts its first element again.
TEST(WaveSequenceSample, TheLoopGoesOnPastABoatElementWithoutItsMiniGame) {
    SpawnerLevel level;
    for (const char* path : {"RT_Path_P1", "RT_Path_P2", "RT_Path_T1"}) {
        level.DefinePath(path, 5);
    }
    level.DefineSampleUnits();
    level.SetWaves("WavesIntro1", Document("WavesIntro1"));
    level.SetMission(Document("Mission01"));
    level.SetLevel(Document("LevelIntro1"));
    // Player 1 on the level's scene, whose scene manager runs the mini-game.
    level.flow.AddUser(1)->SetScene(level.factory->GetScene());
    level.flow.Attach("BoatMiniGameAI", level.factory);
    level.flow.Tick();
    level.Append("tPlayersIdTab", Arg::Number(1));
    level.Load();
    level.ClearLog();
    const size_t events = level.flow.MissionEvents().size();
    // The boat element (the fourth) starts first.
    ASSERT_TRUE(level.Set("nCurrentWave", Arg::Number(3)));
    level.flow.QueueRandom({0.0f});
    level.Send("onStart");
    level.flow.RunFor(1.0f);

    EXPECT_EQ(level.Trace("send u0 MainAI.onSwitchtoBoatMiniGame"),
              Texts{"send u0 MainAI.onSwitchtoBoatMiniGame(n:1)"});
    EXPECT_TRUE(
        level.Logged("[MINIGAME] BoatMiniGameAI.onAskMiniGame: the main user has no "
                     "HUDInGameMiniGameBoat_PopUp to offer the mini-game; the boat wave is cancelled."));
    Texts ends;
    const Texts& all = level.flow.MissionEvents();
    for (size_t i = events; i < all.size(); ++i) {
        if (all[i].rfind("onEndWave", 0) == 0) {
            ends.push_back(all[i]);
        }
    }
    EXPECT_EQ(ends, Texts{"onEndWave(n:1, n:4)"});
    EXPECT_EQ(level.Var("bWaitForMiniGame"), "b:0");
    EXPECT_EQ(level.Var("bWaitForMiniGameStart"), "b:0");
    // The first element again: difficulty 1, 8 s.
    EXPECT_EQ(level.Var("nCurrentWave"), "n:1");
    EXPECT_EQ(level.Var("nCurrentWaveDuration"), "n:8");
}
