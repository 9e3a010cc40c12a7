// A level restart in the boats' game on the flow host: MainAI's restart
// (the pause's and the results' Restart) reaches BoatMiniGameAI.onReset in
// each of the mini-game's states, with the in-game HUD manager holding
// "InGameSingle", the music model and the harbour stones real, and the
// ocean's requests read in the trace; then the return to the menus.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "MainAIEndFixture.h"
#include "support/InGameHudConfigWriter.h"

namespace {

using namespace main_ai_end;
using ScriptAPI::Slot;

constexpr const char* kRestartBoatModel = "BoatMiniGameAI";
constexpr const char* kRestartStonesModel = "BoatMiniGame_StonesFeedBack";
// The result stays up 5 s before the camera flies back.
constexpr const char* kRestartBoatSettings = R"(<BoatMiniGameSettings TimeToTrigger="7">
  <Camera>
    <CameraPosition PosX="1" PosY="2" PosZ="3"/>
    <TargetPosition PosX="4" PosY="5" PosZ="6"/>
  </Camera>
  <Message Default="MSG_BOAT" Type="PopUp" Duration="4"/>
  <RewardMessage>
    <Duration BeforeCamMove="5" AfterCamMove="2"/>
    <RewardMessage MaximumPercentage="100" MessageID="C"/>
  </RewardMessage>
</BoatMiniGameSettings>)";
constexpr const char* kRestartBoatMission =
    R"(<Mission><Tower ModelName="RT_L01_Tower"/><MiniGameBoat Path="RestartBoatSettings"/></Mission>)";
// The in-game template's HUDs and the mini-game's own.
const std::vector<std::string> kRestartInGameHUDs = {"Powers", "Hud"};

// The mini-game on scene 1's manager (o11) beside player 1 (o15), the
// camera answered as o13 (it never reports back), harbour stones o40 with
// three children; MainAI, HUDManagerInGameAI and MusicAI on the main user.
class BoatRestart : public MainAIEndFixture, public ::testing::WithParamInterface<const char*> {
protected:
    BoatRestart() {
        sSelf = this;
        AnswerResults(0, 0);
        Players({1}, 1, single);
        manager = objects[11];
        stones = host.Tagged(40, 1, "MiniGameStones_Feedback");
        for (u32 i = 0; i < 3; ++i) {
            Object* stone = host.flow.AddSceneObject(41 + i);
            stone->SetScene(host.HostScene(1));
            host.flow.AddChild(stones, stone);
            stoneObjects.push_back(stone);
        }
        host.flow.OverrideSlot(Slot::user_getActiveCamera, [](i32, const Value*, Value* results) {
            results[0] = sSelf->host.flow.Host().H(AIModelManager::kHandleObject, sSelf->objects[13]);
            return 1;
        });
        host.flow.OverridePackage("korvaGame", "isInMenu", [](i32, const Value*, Value* results) {
            results[0] = OVXX::B(false);
            return 1;
        });
        host.flow.AnswerVariable("HUDInGameMiniGameBoat_PopUp", "nTimerTime", Arg::Number(0));
        for (const std::string& hud : kRestartInGameHUDs) {
            EXPECT_TRUE(host.flow.AddHUDTemplate("HUDInGame" + hud, "component Container container\nsize 5 5\n"));
        }
        EXPECT_TRUE(host.flow.AddHUDTemplate("HUDInGameBoat", "component Container container\nsize 5 5\n"));
        InGameHudConfigWriter config;
        config.AddTemplate("InGameSingle", "1", "InGame").shared = kRestartInGameHUDs;
        config.AddTemplate("BoatMiniGame", "1", "InGame").shared = {"Boat"};
        host.flow.AddXMLResource("RestartInGameHUDConfig", config.Text());
        host.flow.Attach("HUDManagerInGameAI");
        host.flow.Attach("MusicAI");
        host.flow.Tick();
        for (const char* name : {"InGameSingle", "BoatMiniGame"}) {
            host.flow.Send("HUDManagerInGameAI", "onLoadTemplate",
                           {Arg::Text(name), Arg::Text("RestartInGameHUDConfig"), Arg::Boolean(false), Arg::Text("")});
            host.flow.Flush();
        }
        host.flow.AddXMLResource("RestartBoatSettings", kRestartBoatSettings);
        host.flow.SetXMLVariable("MainAI", "xCurMissionConfig", kRestartBoatMission);
        host.flow.Attach(kRestartBoatModel, manager);
        host.flow.Attach(kRestartStonesModel, stones);
        host.Enter("GameRunning");
        host.flow.Tick();
        host.Clear();
    }
    ~BoatRestart() override { sSelf = nullptr; }

    void Send(const char* handler, const std::vector<Arg>& arguments = {}) {
        host.flow.SendTo(manager, kRestartBoatModel, handler, arguments);
        host.flow.Flush();
    }
    std::string BoatState() { return host.flow.StateOf(manager, kRestartBoatModel); }
    // The mini-game played to that state the way a player gets there: the
    // offer, its acceptance, the camera at the harbour with two boats, the
    // first through (a stone shows), the second sunk, the result's 5 s.
    void PlayTo(const std::string& state) {
        const std::vector<std::string> order = {"idle",        "WaitingStart", "BoatIntro",
                                                "BoatPlaying", "BoatResult",   "BoatFinishing"};
        const auto at = std::find(order.begin(), order.end(), state) - order.begin();
        if (at >= 1) {
            Send("onAskMiniGame", {Arg::Number(5)});
        }
        if (at >= 2) {
            Send("onStartMiniGame", {Arg::Boolean(true)});
            Run(1.0f);
        }
        if (at >= 3) {
            Send("onCameraTargetReached");
            Send("onSetMaxBoat", {Arg::Number(2)});
            Send("onBoatLess", {Arg::Boolean(false), Arg::Number(1)});
        }
        if (at >= 4) {
            Send("onBoatLess", {Arg::Boolean(true), Arg::Number(2)});
        }
        if (at >= 5) {
            Run(5.5f);
        }
        ASSERT_EQ(BoatState(), state);
    }
    // Runs the frames, keeping the lowest opacity any in-game HUD shows.
    void Run(float seconds) {
        const int frames = static_cast<int>(seconds * 60.0f);
        for (int i = 0; i < frames; ++i) {
            host.flow.Tick();
            Watch();
        }
    }
    void Watch() {
        for (const std::string& hud : kRestartInGameHUDs) {
            lowest = std::min(lowest, Opacity(hud));
        }
    }
    // The pause's Restart (MainAI's handler) and the new game's first seconds.
    void Restart() {
        Call("onGameOverRestartClicked", {});
        Run(2.0f);
    }

    Value User() { return host.flow.Host().H(AIModelManager::kHandleUser, host.flow.MainUser()); }
    Value Container(const std::string& hud) {
        const std::string tag = hud + ".Container";
        return host.flow.Host().Call(Slot::hud_getComponent, {User(), OVXX::S(tag.c_str())}).results[0];
    }
    float Opacity(const std::string& hud) {
        ScriptTestHost::Scope scope(host.flow.Host());
        return host.flow.Host().Call(Slot::hud_getComponentOpacity, {Container(hud)}).results[0].GetNumber();
    }
    bool Visible(const std::string& hud) {
        ScriptTestHost::Scope scope(host.flow.Host());
        return host.flow.Host().Call(Slot::hud_isComponentVisible, {Container(hud)}).results[0].IsTrue();
    }
    // The stones shown (their own flag: the group above them is the
    // scene's).
    int StonesShown() {
        int shown = 0;
        for (const Object* stone : stoneObjects) {
            shown += (stone->GetStateFlags() & Object::kStateVisible) != 0 ? 1 : 0;
        }
        return shown;
    }
    // The ocean's last request to the scene manager ("" when none).
    std::string LastOceanRequest() {
        const Texts requests = Lines({"send o11 SceneManagerAI.onStartOcean", "send o11 SceneManagerAI.onStopOcean"});
        return requests.empty() ? "" : requests.back();
    }

    static inline BoatRestart* sSelf = nullptr;
    Object* manager = nullptr;
    Object* stones = nullptr;
    std::vector<Object*> stoneObjects;
    float lowest = 255.0f;
};

// A restart in any state of the boats' game gives the next game the level
// of a first game: "InGameSingle" shown and opaque, the ocean calm, the
// in-game music's atmosphere free again, the harbour's stones hidden.
// Outside the harbour (no offer, or the offer up) the HUD never faded and
// no fade-in flashes it at the restart.
TEST_P(BoatRestart, RestartInTheHarbourBringsTheHUDBack) {
    const std::string state = GetParam();
    const bool harbour = state != "idle" && state != "WaitingStart";
    PlayTo(state);
    if (harbour) {
        EXPECT_EQ(host.flow.Var("MusicAI", "bIsHarbor"), state == "BoatFinishing" ? "b:0" : "b:1");
        EXPECT_EQ(LastOceanRequest(), "send o11 SceneManagerAI.onStartOcean(b:1)");
        EXPECT_EQ(Opacity("Hud"), 0.0f) << "the harbour faded the in-game HUD out";
    }
    EXPECT_EQ(StonesShown(), state == "BoatPlaying" || state == "BoatResult" || state == "BoatFinishing" ? 1 : 0);
    Restart();
    EXPECT_EQ(host.flow.State("MainAI"), "GameRunning");
    EXPECT_EQ(BoatState(), "idle");
    for (const std::string& hud : kRestartInGameHUDs) {
        EXPECT_TRUE(Visible(hud)) << hud;
        EXPECT_EQ(Opacity(hud), 255.0f) << hud;
    }
    if (!harbour) {
        EXPECT_EQ(lowest, 255.0f) << "the HUD flashed at the restart";
        EXPECT_EQ(Lines({"send u0 HUDManagerInGameAI.onFadeTemplate"}), Texts{});
    }
    EXPECT_EQ(LastOceanRequest(), harbour ? "send o11 SceneManagerAI.onStopOcean()" : "");
    EXPECT_EQ(host.flow.Var("MusicAI", "bIsHarbor"), "b:0");
    EXPECT_EQ(StonesShown(), 0);
}

INSTANTIATE_TEST_SUITE_P(EachState, BoatRestart,
                         ::testing::Values("idle", "WaitingStart", "BoatIntro", "BoatPlaying", "BoatResult",
                                           "BoatFinishing"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The pause's Main menu from the harbour clears the level with the scene,
// but the music model lives on the main user: the return to the menus
// (its statistics reset, which the restart passes too) frees its
// atmosphere.
TEST_F(BoatRestart, TheReturnToTheMenusFreesTheHarbourMusic) {
    PlayTo("BoatPlaying");
    ASSERT_EQ(host.flow.Var("MusicAI", "bIsHarbor"), "b:1");
    host.AsMain([](MainAI& m) {
        const Value toMainMenu[] = {OVXX::B(false)};
        m.onGoBackToMenu(1, toMainMenu);
    });
    host.flow.Flush();
    ASSERT_EQ(host.flow.State("MainAI"), "Menu");
    EXPECT_EQ(host.flow.Var("MusicAI", "bIsHarbor"), "b:0");
}

}  // namespace
