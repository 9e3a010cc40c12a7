// The sample mission's waves set played for 30 s on the real clock: the
// units each wave launches and the end-of-wave events of the first wave.

#include <gtest/gtest.h>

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
        for (const char* path : {"RT_Path_P1", "RT_Path_P2", "RT_Path_T1"}) {
            level.DefinePath(path, 5);
        }
        for (const char* type :
             {"Worker", "SuperWorker", "Supervisor", "Priest", "SuperPriest", "Urn", "SiegeTower", "Boat"}) {
            for (const char* look : {"_A", "_B"}) {
                level.DefineUnit(std::string("RT_") + type + look, type);
            }
        }
        level.SetWaves("WavesIntro1", waves);
        level.SetMission(Document("MissionIntro1"));
        level.SetLevel(Document("LevelIntro1"));
        level.flow.Tick();
        level.Append("tPlayersIdTab", Arg::Number(1));
        level.Append("tPlayersIdTab", Arg::Number(2));
        level.Load();
        for (const char* path : {"RT_Path_P1", "RT_Path_P2", "RT_Path_T1"}) {
            for (Object* object : level.flow.Made(path)) {
                EXPECT_TRUE(level.flow.SetVarOf(object, "PathQueueManagerAI", "nCurrentMaxPriestOnPath",
                                                Arg::Number(static_cast<float>(stands))));
            }
        }
        level.ClearLog();
        events = level.flow.MissionEvents().size();
        level.flow.QueueRandom({0.0f, 0.0f});
        level.Send("onStart");
        const std::string prefix = "[WAVES]CharacterFactoryAI.LaunchUnit: new ";
        const float end = level.flow.GetTotalTime() + 30.0f;
        size_t seen = 0;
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
};

const Texts kEndOfFirstWave = {"onEndWave(n:1, n:1)", "onEndCurrentWave(n:1)", "onEndWave(n:2, n:1)",
                               "onEndCurrentWave(n:2)"};

}  // namespace

// The sample documents as they stand: the first wave (difficulty 1, 20 s)
// ends once for each player, the second (difficulty 2, 30 s) is running.
TEST(WaveSequenceSample, TheSampleSetEndsItsFirstWaveAfterTwentySeconds) {
    SampleRun run(Document("WavesIntro1"));
    EXPECT_TRUE(run.level.Log(LogRecorder::kError).empty()) << run.level.Log(LogRecorder::kError)[0];
    EXPECT_EQ(run.WaveEvents(), kEndOfFirstWave);
    EXPECT_EQ(run.level.Var("nCurrentWave"), "n:2");
    EXPECT_EQ(run.level.Var("nCurrentWaveDuration"), "n:30");
    EXPECT_NEAR(run.level.Number("nCurrentStartWaveTime"), 20.0f, 0.1f);
}

// The sample pool's groups: workers every 2 s on P1 and P2 in the first
// wave, then a supervisor with four workers behind it on P2 in the second;
// each launch at its time.
TEST(WaveSequenceSample, TheSampleSetLaunchesItsGroupsOnTime) {
    const std::string waves = Document("WavesIntro1");
    SampleRun run(waves, 1);
    EXPECT_TRUE(run.level.Log(LogRecorder::kError).empty()) << run.level.Log(LogRecorder::kError)[0];

    const std::vector<Launch> expected = {{"Worker", 0},  {"Worker", 1},      {"Worker", 2},  {"Worker", 3},
                                          {"Worker", 4},  {"Supervisor", 20}, {"Worker", 21}, {"Worker", 23},
                                          {"Worker", 25}, {"Worker", 27}};
    ASSERT_EQ(run.launches.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(run.launches[i].type, expected[i].type) << i;
        EXPECT_NEAR(run.launches[i].time, expected[i].time, 0.1f) << i << " " << run.launches[i].type;
    }
    EXPECT_EQ(run.WaveEvents(), kEndOfFirstWave);
    EXPECT_EQ(run.level.Var("tUnitQueue"), "t:0");
}

// The sample set's boat element when the mini-game cannot be offered (no
// pop-up on the main user): the mini-game calls the boat wave off and the
// looping set starts its first element again.
TEST(WaveSequenceSample, TheLoopGoesOnPastABoatElementWithoutItsMiniGame) {
    SpawnerLevel level;
    for (const char* path : {"RT_Path_P1", "RT_Path_P2", "RT_Path_T1"}) {
        level.DefinePath(path, 5);
    }
    for (const char* type :
         {"Worker", "SuperWorker", "Supervisor", "Priest", "SuperPriest", "Urn", "SiegeTower", "Boat"}) {
        for (const char* look : {"_A", "_B"}) {
            level.DefineUnit(std::string("RT_") + type + look, type);
        }
    }
    level.SetWaves("WavesIntro1", Document("WavesIntro1"));
    level.SetMission(Document("MissionIntro1"));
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
    // The first element again: difficulty 1, 20 s.
    EXPECT_EQ(level.Var("nCurrentWave"), "n:1");
    EXPECT_EQ(level.Var("nCurrentWaveDuration"), "n:20");
}
