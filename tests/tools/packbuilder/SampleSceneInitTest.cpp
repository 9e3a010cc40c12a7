// MainAI's scene and player initialisation over the sample pack's
// documents (the mission, its level, the input settings and the level's
// light settings) on the flow host: the scene manager object runs the
// scene set-up, wave spawner and lighting models, the paths run their
// models, and the flow reaches EndLoading once the factory reports, then
// GameRunning.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Common/pEngine/Game/EventManager.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "SamplePack.h"
#include "SamplePackHost.h"
#include "flow/MainAI.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::N;
using OVXX::S;
using Texts = std::vector<std::string>;

namespace {

class MainAISceneInitSample : public ::testing::Test {
protected:
    MainAISceneInitSample() {
        sSelf = this;
        // A quiet start: no tablet mode and a full splash that waits for its
        // intro, so the start-up posts nothing.
        flow.SetOSType(99);
        flow.Attach(kMainAI);
        flow.SetVar(kMainAI, "bShowSplashScreen", Arg::Boolean(true));
        flow.Tick();
        flow.Tick();
        std::string error;
        EXPECT_TRUE(sample_host::AddFlowDocuments(flow, &error)) << error;
        // Objects made by alias land in the host scene; the scene manager
        // runs the models the sample model carries.
        flow.OverridePackage("peltoResource", "createObjectWithAlias",
                             [](i32 count, const Value* arguments, Value* results) {
                                 const char* alias = count > 1 ? arguments[1].ToString() : nullptr;
                                 results[0] = sSelf->Create(alias != nullptr ? alias : "nil");
                                 return 1;
                             });
        flow.OverridePackage("korvaGame", "getPlayerInput", [](i32, const Value*, Value* results) {
            results[0] = peltoInput::kInputTouch;
            results[1] = N(0);
            return 2;
        });
        AsMain([](MainAI& m) { m.loadInputSettings(); });
        Load("xCurMissionConfig", "Mission01");
        Load("xCurLevelConfig", LevelPath());
        GamePlayer* player = flow.AddUser(1);
        player->SetScene(LevelScene());
        AsMain([](MainAI& m) { OVXX::table.add(m.GetVariable(S("tPlayers")), N(1)); });
        EXPECT_TRUE(flow.SetVar(kMainAI, "nNbScenes", Arg::Number(1)));
        EXPECT_TRUE(flow.SetVar(kMainAI, "nGameType", Arg::Number(korvaConstants::kGameTypeSingle.ToNumber())));
        flow.ClearTrace();
        flow.Host().GetLog().Clear();
    }
    ~MainAISceneInitSample() override { sSelf = nullptr; }

    void RunIntoGameRunning(bool demo, const std::string& listener);

    void AsMain(const std::function<void(MainAI&)>& body) {
        flow.RunAs(kMainAI, [&] {
            MainAI model;
            body(model);
        });
    }
    void Load(const char* variable, const std::string& name) {
        AsMain([&](MainAI& m) {
            ASSERT_TRUE(OVXX::xml.createFromResource(m.GetVariable(S(variable)), S(name.c_str())).IsTrue()) << name;
        });
    }
    // The level the sample mission names.
    std::string LevelPath() {
        std::string path;
        AsMain([&](MainAI& m) {
            const Value root = OVXX::xml.getRootElement(m.GetVariable(S("xCurMissionConfig")));
            const Value level = OVXX::xml.getElementFirstChildWithName(root, S("Level"));
            const Value attribute = OVXX::xml.getElementAttributeWithName(level, S("Path"));
            const char* text = OVXX::xml.getAttributeValue(attribute).ToString();
            path = text != nullptr ? text : "";
        });
        return path;
    }
    // The host scene the player plays in, made with a first object.
    Scene* LevelScene() { return sample_host::LevelScene(flow); }
    Value Create(const std::string& alias) {
        Object* object = sample_host::CreateByAlias(flow, nextId, alias, [this](const char* model) {
            return withFactory || std::string(model) != "CharacterFactoryAI";
        });
        created.push_back("o" + std::to_string(object->GetID()) + " " + alias);
        if (alias == sample_pack::kSceneManagerModel) {
            manager = object;
        }
        return flow.Host().H(AIModelManager::kHandleObject, object);
    }
    // The size of a table or hashtable variable of a model on the scene
    // manager.
    float ManagerSize(const char* model, const char* variable, bool hashtable) {
        float size = -1.0f;
        AsMain([&](MainAI&) {
            const Value object = flow.Host().H(AIModelManager::kHandleObject, manager);
            const Value value = OVXX::object.getAIVariable(object, S(model), S(variable));
            size = (hashtable ? OVXX::hashtable.getSize(value) : OVXX::table.getSize(value)).ToNumber();
        });
        return size;
    }
    int LogCount(const std::string& text) {
        int count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    static inline MainAISceneInitSample* sSelf = nullptr;

    FlowModelHost flow;
    u32 nextId = 30;
    Texts created;
    Object* manager = nullptr;
    bool withFactory = true;
};

}  // namespace

TEST_F(MainAISceneInitSample, InitializationOverTheSampleDocumentsReachesEndLoading) {
    AsMain([](MainAI& m) { m.SendStateChange(S("Initialization")); });
    flow.Tick();
    ASSERT_EQ(flow.State(kMainAI), "Initialization");
    ASSERT_NE(manager, nullptr);
    // The mission's tower, the tiles manager, the base the scene manager
    // puts under the tower when it starts, the factory's paths and pooled
    // units, the player's camera group, and the decal manager's pools (4
    // impacts, 6 burns).
    Texts made;
    int units = 0;
    for (const std::string& line : created) {
        const std::string alias = line.substr(line.find(' ') + 1);
        if (alias.rfind("RT_Path_", 0) != 0 && (alias.ends_with("_A") || alias.ends_with("_B"))) {
            ++units;
        } else {
            made.push_back(alias);
        }
    }
    EXPECT_EQ(made, (Texts{"RT_Fwk_SceneManager", "RT_L01_Tower", "RT_Fwk_TilesManager", "RT_L01_Tower_Base",
                           "RT_Path_P1", "RT_Path_P2", "RT_Path_T1", "RT_Path_B1", "RT_L01_CameraMain",
                           // The units' effect pools, made hidden at load.
                           "RT_Depop_Charac", "RT_Depop_Charac", "RT_Depop_Charac", "RT_Char_BerserkerFX",
                           "RT_Char_BerserkerFX", "RT_Char_BerserkerFX", "RT_Char_BerserkerFX", "DecalImpact",
                           "DecalImpact", "DecalImpact", "DecalImpact", "DecalBurning", "DecalBurning", "DecalBurning",
                           "DecalBurning", "DecalBurning", "DecalBurning"}));
    EXPECT_EQ(units, 12 + 3 + 2 + 3 + 3 + 3 + 1 + 2);
    EXPECT_EQ(flow.Var(kMainAI, "sCurrentCameraModelName"), "s:RT_L01_CameraMain");
    const Texts sends = flow.TraceTexts("send ");
    for (const char* line :
         {"send u0 MusicAI.onLaunchInGame(b:0)", "send o30 SceneManagerAI.onInitializeScene(b:1)",
          "send o31 TowerAI.onInitializeTower(n:1, n:1, s:(0;0;3),(0;1;2),(0;2;2), s:RT_L01_Tower)",
          "send o30 LightManager.onLoad()", "send o30 CharacterFactoryAI.onSetInputSpeedRatio(n:1)"}) {
        EXPECT_NE(std::find(sends.begin(), sends.end(), line), sends.end()) << line;
    }
    // Each path's queue reports to the factory, which then reports itself:
    // MainAI waits for nothing more.
    EXPECT_EQ(flow.TraceTexts("send o30 CharacterFactoryAI.onPathInitialized(").size(),
              std::size(sample_pack::kSamplePaths));
    EXPECT_EQ(flow.TraceTexts("send u0 MainAI.onObjectInitialized("),
              Texts{"send u0 MainAI.onObjectInitialized(o30, s:CharacterFactoryAI)"});
    EXPECT_EQ(flow.Keys(kMainAI, "htWaitingObjectAIModel"), Texts{});
    for (int i = 0; i < 60 && flow.State(kMainAI) == "Initialization"; ++i) {
        flow.Tick();
    }
    EXPECT_EQ(flow.State(kMainAI), "EndLoading");
    EXPECT_EQ(flow.Var(kMainAI, "sNextStateAfterEndLoading"), "s:GameRunning");
    // The light settings are the manager's: three settings and "InGame",
    // the five linear effects and the saw-tooth.
    EXPECT_EQ(ManagerSize("LightManager", "tConfigTable", false), 64.0f);
    EXPECT_EQ(ManagerSize("LightManager", "htConfigIndexByName", true), 4.0f);
    EXPECT_EQ(ManagerSize("LightManager", "htLinearEffectsIndexByName", true), 5.0f);
    EXPECT_EQ(ManagerSize("LightManager", "htSawEffectsIndexByName", true), 1.0f);
    EXPECT_EQ(flow.Host().GetLog().CountPrefix("LightManager"), 0);
    EXPECT_EQ(LogCount("cannot load"), 0);
}

// Without the factory's report the flow waits, and names the key after
// 10 s.
TEST_F(MainAISceneInitSample, WithoutTheFactorysReportTheFlowWaitsAndSaysForWhat) {
    withFactory = false;
    AsMain([](MainAI& m) { m.SendStateChange(S("Initialization")); });
    flow.Tick();
    ASSERT_NE(manager, nullptr);
    flow.RunFor(10.5f);
    EXPECT_EQ(flow.State(kMainAI), "Initialization");
    char line[64];
    std::snprintf(line, sizeof line, "[LOADING] still waiting for: %08x_CharacterFactoryAI", manager->GetID());
    EXPECT_EQ(LogCount(line), 1);
}

// Once the factory has reported, EndLoading goes on into GameRunning: the
// level starts once, the played time and the mission's countdown count;
// normal play listens to the player's gestures, the demo to its own.
void MainAISceneInitSample::RunIntoGameRunning(bool demo, const std::string& listener) {
    AsMain([&](MainAI&) {
        peltoSave::setSessionBool(peltoSave::getSessionDictionary(S("RunningVariables"), OVXX::kNil), S("bDemoMode"),
                                  OVXX::B(demo));
    });
    flow.TracePackage("peltoInput", "setGestureListener");
    // The mission's events run on the main user, over the sample's events
    // document and the player's object.
    const sample_pack::PackFiles triggers = sample_pack::TriggerSettingsFiles();
    flow.AddXMLResource(sample_pack::kTriggerSettingsName,
                        std::string(triggers[0].second.begin(), triggers[0].second.end()));
    flow.Attach("MissionManagerAI");
    Object* player = flow.Host().AddObject(nextId++, 1);
    player->SetScene(LevelScene());
    flow.TagObject(player, "Player1");
    AsMain([](MainAI& m) { m.SendStateChange(S("Initialization")); });
    for (int i = 0; i < 120 && flow.State(kMainAI) != "GameRunning"; ++i) {
        flow.Tick();
    }
    ASSERT_EQ(flow.State(kMainAI), "GameRunning");
    EXPECT_EQ(LogCount("-- START"), 1);
    EXPECT_EQ(flow.TraceTexts("pkg peltoInput.setGestureListener("),
              Texts{"pkg peltoInput.setGestureListener(s:" + listener + ")"});
    // The mission's first events show its objective; the 40 s countdown
    // waits for the objective's OK, which the validate button sends to the
    // event manager, then counts down with the played time.
    flow.RunFor(1.0f);
    EXPECT_EQ(flow.TraceTexts("send u0 MissionManagerAI.onCountDownObjective("), Texts{});
    {
        ScriptTestHost::Scope scope(flow.Host());
        EventManager::GetInstance()->SendEvent("onKinectValidateClicked", 0, {});
    }
    const float start = std::stof(flow.Var(kMainAI, "nCurrentTime").substr(2));
    flow.RunFor(2.5f);
    EXPECT_EQ(flow.State(kMainAI), "GameRunning");
    EXPECT_GT(std::stof(flow.Var(kMainAI, "nCurrentTime").substr(2)), start);
    EXPECT_EQ(flow.TraceTexts("send u0 MissionManagerAI.onCountDownObjective("),
              Texts{"send u0 MissionManagerAI.onCountDownObjective(n:40)"});
    EXPECT_EQ(flow.TraceTexts("send u0 HUDInGame.onSetObjectiveType("),
              Texts{"send u0 HUDInGame.onSetObjectiveType(s:Countdown, s:00:39)"});
    const Texts shown = flow.TraceTexts("send u0 HUDInGame.onSetTextForHUD(");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "send u0 HUDInGame.onSetTextForHUD(s:00:39)");
    EXPECT_EQ(shown.back(), "send u0 HUDInGame.onSetTextForHUD(s:00:36)");
}

TEST_F(MainAISceneInitSample, TheLoadedSampleMissionRunsInNormalPlay) {
    RunIntoGameRunning(false, "PlayerAI");
}

TEST_F(MainAISceneInitSample, TheLoadedSampleMissionRunsInDemoMode) {
    RunIntoGameRunning(true, "AutoModeAI");
}
