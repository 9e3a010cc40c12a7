// The sample mission started as the main menu starts it: MainAI, past its
// splash, gets the menu's onLoadMissionXML("Mission01") and
// onStartGame(1), makes the player's user, loads and initialises the
// sample pack's documents on the flow host and runs through EndLoading
// into GameRunning, its tower standing as the mission says.

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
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
#include "support/TowerTreeBuilder.h"

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::N;
using OVXX::S;
using Texts = std::vector<std::string>;

namespace {

class MainAIRunningFromTheMenu : public ::testing::Test {
protected:
    MainAIRunningFromTheMenu() {
        sSelf = this;
        flow.SetOSType(99);
        std::string error;
        EXPECT_TRUE(sample_host::AddFlowDocuments(flow, &error)) << error;
        const sample_pack::PackFiles triggers = sample_pack::TriggerSettingsFiles();
        flow.AddXMLResource(sample_pack::kTriggerSettingsName,
                            std::string(triggers[0].second.begin(), triggers[0].second.end()));
        // A quiet start-up: a full splash that waits for its intro.
        flow.Attach(kMainAI);
        flow.SetVar(kMainAI, "bShowSplashScreen", Arg::Boolean(true));
        flow.Tick();
        flow.Tick();
        // The level's objects land in the player's scene; the scene manager
        // runs the models the sample model carries.
        flow.OverridePackage("peltoResource", "createObjectWithAlias", [](i32 count, const Value* a, Value* r) {
            const char* alias = count > 1 ? a[1].ToString() : nullptr;
            r[0] = sSelf->Create(alias != nullptr ? alias : "nil");
            return 1;
        });
        flow.OverridePackage("korvaGame", "getPlayerInput", [](i32, const Value*, Value* r) {
            r[0] = peltoInput::kInputTouch;
            r[1] = N(0);
            return 2;
        });
        flow.ServePlayerUsers(Level());
        // The mission's tower: the sample's layout with TowerAI, handed out
        // for its alias.
        TowerTreeBuilder::Spec spec;
        spec.stairs.assign(std::begin(sample_pack::kTowerStairBlocks), std::end(sample_pack::kTowerStairBlocks));
        spec.stateGroups = sample_pack::kTowerStateGroups;
        for (const sample_pack::TowerStep& step : sample_pack::kTowerSteps) {
            spec.steps.push_back({step.stair, step.block, step.enableOnInit, step.willEnter});
        }
        spec.finishTower = true;
        tower = builder.Build(spec);
        builder.AttachTower(tower);
        flow.AddXMLResource(sample_pack::kTowerModel, sample_pack::TowerDependenciesText());
        flow.Tick();
        // The mission's events run over the player's object.
        Object* player = flow.Host().AddObject(900, 1);
        player->SetScene(Level());
        flow.TagObject(player, "Player1");
        flow.Attach("MissionManagerAI");
        flow.TracePackage("peltoInput", "setGestureListener");
        flow.ClearTrace();
        flow.Host().GetLog().Clear();
    }
    ~MainAIRunningFromTheMenu() override { sSelf = nullptr; }

    // The host scene the player's user plays in.
    Scene* Level() { return sample_host::LevelScene(flow); }
    Value Create(const std::string& alias) {
        if (alias == sample_pack::kTowerModel) {
            return flow.Host().H(AIModelManager::kHandleObject, tower.tower);
        }
        return flow.Host().H(AIModelManager::kHandleObject, sample_host::CreateByAlias(flow, nextId, alias));
    }
    int LogCount(const std::string& text) {
        int count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    void AsMain(const std::function<void(MainAI&)>& body) {
        flow.RunAs(kMainAI, [&] {
            MainAI model;
            body(model);
        });
    }
    // The menu's two events, then frames until the game runs.
    void Run(bool demo, const std::string& listener);

    static inline MainAIRunningFromTheMenu* sSelf = nullptr;

    FlowModelHost flow;
    TowerTreeBuilder builder{flow};
    TowerTreeBuilder::Tree tower;
    u32 nextId = 2000;
};

}  // namespace

// Normal play listens to the player's gestures, the demo to its own.
void MainAIRunningFromTheMenu::Run(bool demo, const std::string& listener) {
    AsMain([&](MainAI&) {
        peltoSave::setSessionBool(peltoSave::getSessionDictionary(S("RunningVariables"), OVXX::kNil), S("bDemoMode"),
                                  OVXX::B(demo));
    });
    flow.Send(kMainAI, "onLoadMissionXML", {Arg::Text("Mission01")});
    flow.Flush();
    flow.Send(kMainAI, "onStartGame", {Arg::Number(1)});
    for (int i = 0; i < 240 && flow.State(kMainAI) != "GameRunning"; ++i) {
        flow.Tick();
    }
    ASSERT_EQ(flow.State(kMainAI), "GameRunning");
    EXPECT_EQ(LogCount("-- LOADING"), 1);
    EXPECT_EQ(LogCount("-- START"), 1);
    EXPECT_EQ(LogCount("[GAME] Error when trying to preload the scene."), 0);
    // The player's user, made by the loading, plays in the level's scene
    // with its models.
    ASSERT_EQ(flow.Var(kMainAI, "tPlayers"), "t:1");
    GamePlayer* player = flow.Host().GetGame()->GetUserAt(1);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetScene(), Level());
    for (const char* model : {"CutsceneManager", "PlayerAI", "SoundManagerAI", "InGameCursorAI"}) {
        EXPECT_NE(flow.Instance(model, player), nullptr) << model;
    }
    EXPECT_EQ(flow.TraceTexts("pkg peltoInput.setGestureListener("),
              Texts{"pkg peltoInput.setGestureListener(s:" + listener + ")"});
    // The mission opens on its objective: no countdown before its OK,
    // which the validate button sends to the event manager; then the
    // countdown counts with the played time.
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
    const Texts shown = flow.TraceTexts("send u0 HUDInGame.onSetTextForHUD(");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "send u0 HUDInGame.onSetTextForHUD(s:00:36)");
    // The tower stands as the mission's construction tag says: the first
    // stair's three blocks show their state objects, the top stair none.
    EXPECT_EQ(flow.VarOf(tower.tower, "TowerAI", "bLoaded"), "b:1");
    const auto visible = [](const Object* o) { return (o->GetStateFlags() & Object::kStateVisible) != 0; };
    EXPECT_TRUE(visible(tower.states[0][2][0]));
    EXPECT_TRUE(visible(tower.states[0][1][1]));
    EXPECT_TRUE(visible(tower.states[0][1][2]));
    EXPECT_FALSE(visible(tower.states[0][0][2]));
    EXPECT_FALSE(visible(tower.states[1][2][0]));
    EXPECT_FALSE(visible(tower.states[1][0][1]));
}

TEST_F(MainAIRunningFromTheMenu, TheMenusEventsRunTheSampleMissionInNormalPlay) {
    Run(false, "PlayerAI");
}

TEST_F(MainAIRunningFromTheMenu, TheMenusEventsRunTheSampleMissionInDemoMode) {
    Run(true, "AutoModeAI");
}
