// The sample mission's siege tower: at the end of T1 it turns to the
// link's orientation, and once its gate has opened its tower wave releases
// workers onto P2 a quarter of the way along.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIModelInstance.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "SpawnerLevel.h"
#include "UnitWorld.h"
#include "support/PNGImage.h"
#include "support/SampleData.h"

using Arg = FlowModelHost::Arg;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;

namespace {

using sample_data::Document;

}  // namespace

TEST(SiegeTowerWaveSamplePack, TheSampleTowerTurnsAndReleasesWorkersOntoP2) {
    SpawnerLevel level;
    FlowModelHost& flow = level.flow;
    for (const char* path : {"RT_Path_P1", "RT_Path_P2", "RT_Path_T1"}) {
        level.DefinePath(path, 5);
    }
    level.DefineSampleUnits();
    const std::string waves = Document("WavesIntro1");
    level.SetWaves("WavesIntro1", waves);
    level.SetMission(Document("Mission01"));
    level.SetLevel(Document("LevelIntro1"));
    flow.Tick();
    level.Append("tPlayersIdTab", Arg::Number(1));
    level.Load();
    EXPECT_EQ(level.Keys("htTowerWaveDifficultyCount"), Texts{"1"});
    EXPECT_EQ(level.At("htEndPathTowerAngle", "T1"), "n:90");
    EXPECT_EQ(level.At("htLinkedPathsStartFactor", FlowModelHost::IDString(flow.Made("RT_Path_P2").at(0)->GetID())),
              "n:0.25");
    // The second wave of difficulty 1 brings the tower up T1.
    EXPECT_NE(waves.find(R"(UnitType="SiegeTower" WayId="T1")"), std::string::npos);

    // The tower as the launcher leaves it at the end of T1, started as the
    // launcher starts it (final angle, factory, difficulty).
    // Either look may have been drawn for the pool's one tower.
    std::vector<Object*> towers = flow.Made("RT_SiegeTower_A");
    for (Object* made : flow.Made("RT_SiegeTower_B")) {
        towers.push_back(made);
    }
    ASSERT_EQ(towers.size(), 1u);
    Object* tower = towers[0];
    Object* t1 = flow.Made("RT_Path_T1").at(0);
    Object* p2 = flow.Made("RT_Path_P2").at(0);
    level.Activate(tower, "SiegeTower", "htSiegeTowerPool");
    flow.AnswerVariable("CharacterAI", "hCurrentPath", Arg::ObjectRef(t1), tower);
    ASSERT_NE(flow.Attach("CharacterWoodTowerAI", tower), nullptr);
    flow.SendTo(tower, "CharacterWoodTowerAI", "onStart",
                {Arg::Number(2), Arg::Number(1), Arg::Number(90), Arg::ObjectRef(level.factory)});
    level.Set("bPauseCharacter", Arg::Boolean(false));
    level.Send("onStart");
    flow.Tick();
    EXPECT_EQ(level.State(), "running");

    flow.SendTo(tower, "CharacterWoodTowerAI", "onEndPath");
    flow.RunFor(1.0f);
    EXPECT_EQ(flow.StateOf(tower, "CharacterWoodTowerAI"), "toRotate");
    // The turn, then the gate clip played to its last key frame: the
    // release starts.
    flow.ClearTrace();
    for (int i = 0; i < 1200 && flow.StateOf(tower, "CharacterWoodTowerAI") != "popCharacter"; ++i) {
        flow.Tick();
    }
    EXPECT_EQ(flow.StateOf(tower, "CharacterWoodTowerAI"), "popCharacter");
    {
        ScriptTestHost::Scope scope(flow.Host());
        const Value o = flow.Host().H(AIModelManager::kHandleObject, tower);
        EXPECT_NEAR(flow.Host().Call(Slot::object_getRotation, {o, Value::MakeNumber(0)}).Numbers().at(1), 90.0f, 1.0f);
    }
    flow.RunFor(5.5f);
    EXPECT_EQ(flow.StateOf(tower, "CharacterWoodTowerAI"), "popCharacter");
    EXPECT_EQ(level.At("htActiveTowersPaths", FlowModelHost::IDString(tower->GetID())), level.O(p2));
    size_t released = 0;
    for (const std::string& line : flow.TraceTexts("send o")) {
        if (line.find("CharacterAI.onStart(" + level.O(p2)) != std::string::npos &&
            line.find("n:0.25") != std::string::npos) {
            ++released;
        }
    }
    EXPECT_EQ(released, 3u);
    EXPECT_EQ(flow.TraceTexts("send o").empty(), false);
    size_t facing = 0;
    for (const std::string& line : flow.TraceTexts("send o")) {
        facing += line.find("CharacterWorkerAI.onStart(b:1, n:90)") != std::string::npos;
    }
    EXPECT_EQ(facing, 3u);
}
