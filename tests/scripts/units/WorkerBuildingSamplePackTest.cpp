// The sample mission's first wave with workers carrying their kind model:
// each worker walks its path to the end, is handed back to its pool, and a
// later launch takes a worker from the pool again.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "KindWorld.h"
#include "support/PNGImage.h"
#include "support/SampleData.h"

using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;

namespace {

using sample_data::Document;

}  // namespace

TEST(WorkerBuildingSamplePack, WorkersReachTheirPathEndsAndGoBackToTheirPool) {
    KindWorld w;
    SpawnerLevel& level = w.level;
    for (const char* path : {"RT_Path_P1", "RT_Path_P2", "RT_Path_T1", "RT_Path_B1"}) {
        level.DefinePath(path, 3);
    }
    std::set<const Object*> workers;
    for (const char* type :
         {"Worker", "SuperWorker", "Supervisor", "Priest", "SuperPriest", "Urn", "SiegeTower", "Boat"}) {
        for (const char* look : {"_A", "_B"}) {
            const std::string kind = KindWorld::KindOf(type);
            const bool worker = std::string(type) == "Worker";
            w.flow.DefineAlias(std::string("RT_") + type + look, [&w, &level, &workers, type, kind, worker] {
                if (!worker) {
                    return w.flow.AddUnit(level.NextId(), type);
                }
                Object* unit = w.flow.AddKindUnit(level.NextId(), type);
                w.flow.Attach(kind, unit);
                w.flow.Attach("CharacterAI", unit);
                workers.insert(unit);
                return unit;
            });
        }
    }
    level.SetWaves("WavesIntro1", Document("WavesIntro1"));
    level.SetMission(Document("Mission01"));
    level.SetLevel(Document("LevelIntro1"));
    level.flow.Tick();
    level.Append("tPlayersIdTab", Arg::Number(1));
    level.Load();
    ASSERT_EQ(workers.size(), 12u);
    level.ClearLog();
    level.flow.QueueRandom({0.0f, 0.0f});
    level.flow.ClearTrace();
    level.Send("onStart");
    const std::string back = "[WAVES] CharacterFactoryAI.onDestroy: remaining humans: ";
    const std::string launched = "[WAVES]CharacterFactoryAI.LaunchUnit: new Worker";
    const auto count = [&level](const std::string& prefix) {
        size_t n = 0;
        for (const std::string& line : level.Log(LogRecorder::kMessage)) {
            n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return n;
    };
    // Two workers in each of the first three waves: run until every
    // launched worker is back in its pool.
    const float end = level.flow.GetTotalTime() + 90.0f;
    while (level.flow.GetTotalTime() < end && (count(launched) < 6 || count(back) < count(launched))) {
        level.flow.Tick();
    }
    EXPECT_GE(count(launched), 6u);
    EXPECT_EQ(count(back), count(launched));
    // Each hand-back left its queue at its path's end, and once more (with
    // no entry left) on its way back to its pool; some workers walked twice.
    size_t twice = 0;
    for (const Object* unit : workers) {
        const std::string o = level.O(unit);
        const size_t starts = level.flow.TraceTexts("send " + o + " CharacterAI.onStart(").size();
        EXPECT_EQ(level.flow.TraceTexts("send " + o + " CharacterWorkerAI.onEndPath()").size(), starts) << o;
        EXPECT_EQ(level.flow.TraceTexts("send " + o + " CharacterAI.onDestroy()").size(), starts) << o;
        size_t left = 0;
        for (const std::string& line : level.flow.TraceTexts()) {
            left += line.find("PathQueueManagerAI.onUnregisterCharacter(" + o + ")") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(left, 2 * starts) << o;
        twice += starts >= 2 ? 1 : 0;
        EXPECT_EQ(w.flow.StateOf(const_cast<Object*>(unit), "CharacterWorkerAI"), "Idle") << o;
    }
    EXPECT_GE(twice, 1u);
    EXPECT_TRUE(level.Log(LogRecorder::kError).empty()) << level.Log(LogRecorder::kError)[0];
}
