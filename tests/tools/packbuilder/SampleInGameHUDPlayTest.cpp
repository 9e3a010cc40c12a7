// The sample pack's single-player tablet HUD in play: HUDInGame set up by
// its own start on the templates the real in-game HUD manager loads, then
// the mission clock in the objective label, the score on its label and
// shadow, a mention, the item slots, the consumable's help and the pause
// button; and the HUD's actions the game's models call by name.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "SDK/OVXXSDK.h"
#include "SamplePack.h"
#include "SamplePackFiles.h"
#include "scripts/GameEnums.h"
#include "support/FlowModelHost.h"

namespace {

using Arg = ScriptTestHost::Arg;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

constexpr const char* kModel = "HUDInGame";
constexpr float kRunning = 11.0f;

class HUDInGameObjectivesSample : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(flow.SetViewport(1024, 600));
        for (const char* name : sample_pack::kInGameHUDs) {
            std::string error;
            const std::string text = sample_pack::MenuHUDText(name, &error);
            ASSERT_FALSE(text.empty()) << error;
            ASSERT_TRUE(flow.AddHUDTemplate(name, text)) << name;
        }
        std::string error;
        bool found = false;
        for (const auto& [path, bytes] : sample_pack::FlowDocumentFiles(&error)) {
            if (path == std::string("Resources/XML/") + kInGameHUDConfig + ".xml") {
                flow.AddXMLResource(kInGameHUDConfig, std::string(bytes.begin(), bytes.end()));
                found = true;
            }
        }
        ASSERT_TRUE(found) << error;
        flow.OverridePackage("peltoSave", "getSessionDictionary", [](i32 count, const Value* a, Value* r) {
            r[0] = count > 0 && a[0] == "RunningVariables" ? OVXX::N(kRunning) : OVXX::kNil;
            return 1;
        });
        flow.OverridePackage("peltoSave", "getSessionBool", [](i32 count, const Value* a, Value* r) {
            r[0] = OVXX::B(count > 1 && a[0] == kRunning && a[1] == "bTabletMode");
            return 1;
        });
        flow.OverridePackage("korvaGame", "getPlayerInput", [](i32, const Value*, Value* r) {
            r[0] = OVXX::N(kTouch);
            r[1] = OVXX::N(0.0f);
            return 2;
        });
        flow.OverridePackage("peltoTools", "getLocalizedText", [](i32 count, const Value* a, Value* r) {
            r[0] = Value::Concat(OVXX::S("loc:"), count > 0 ? a[0] : OVXX::kNil);
            return 1;
        });
        flow.Attach("HUDManagerInGameAI");
        flow.Attach(kModel);
        flow.Tick();
        flow.SetVar("HUDManagerInGameAI", "nBaseRatio", Arg::Number(4.0f / 3.0f));
        flow.SetVar("HUDManagerInGameAI", "nCurrentRatio", Arg::Number(1024.0f / 600.0f));
        flow.Send(kModel, "onInitializeHUD", {Arg::Number(1)});
        flow.Flush();
        flow.Send(kModel, "onInitForPlayer", {Arg::Number(1), Arg::Nil()});
        flow.RunFor(0.1f);
    }
    Value User() { return flow.Host().H(AIModelManager::kHandleUser, flow.MainUser()); }
    Value Component(const std::string& tag) {
        return flow.Host().Call(Slot::hud_getComponent, {User(), flow.Host().S(tag)}).results[0];
    }
    bool Visible(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        return flow.Host().Call(Slot::hud_isComponentVisible, {Component(tag)}).results[0].IsTrue();
    }
    float Opacity(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        return flow.Host().Call(Slot::hud_getComponentOpacity, {Component(tag)}).results[0].GetNumber();
    }
    std::string Text(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value t = flow.Host().Call(Slot::hud_getLabelText, {Component(tag)}).results[0];
        return t.type == Value::kTypeString ? t.ToString() : "<none>";
    }
    void Send(const std::string& handler, const std::vector<Arg>& arguments) {
        flow.Send(kModel, handler, arguments);
        flow.Flush();
    }

    FlowModelHost flow;
};

}  // namespace

TEST_F(HUDInGameObjectivesSample, TheMissionClockRunsInTheObjectiveLabel) {
    EXPECT_EQ(flow.Var(kModel, "sObjectiveLabelName"), "s:Hud.InGameHud_Label_Time");
    EXPECT_EQ(flow.Var(kModel, "sCurrentObjective"), "s:Time");
    EXPECT_TRUE(Visible("Hud.InGameHud_Container_Timer"));
    for (const auto& [seconds, text] : {std::pair{5.0f, "00:05"}, std::pair{125.0f, "02:05"}}) {
        Send("onUpdatePlayedTime", {Arg::Number(seconds)});
        EXPECT_EQ(Text("Hud.InGameHud_Label_Time"), text);
        EXPECT_EQ(Text("Hud.InGameHud_Label_TimeShadow"), text);
    }
}

TEST_F(HUDInGameObjectivesSample, ScoreMentionAndItemsFindTheirComponents) {
    Send("onUpdateScore", {Arg::Number(1), Arg::Number(1500), Arg::Boolean(false), Arg::Boolean(true)});
    EXPECT_EQ(Text("Hud.InGameHud_Label_Score"), "1500");
    EXPECT_EQ(Text("Hud.InGameHud_Label_ScoreShadow"), "1500");

    Send("onUpdateMention", {Arg::Number(1), Arg::Text("lbl_combo"), Arg::Text("+50")});
    EXPECT_EQ(Text("TabletCenter.InGameTabletCenter_Label_Mention"), "loc:lbl_combo");
    EXPECT_EQ(Text("Hud.InGameHud_Label_ScoreMention"), "+50");

    // No shop model here: the item's data reads nil, the slots still show.
    Send("onSelectPassiveOrConsumable", {Arg::Text("ItemHorn"), Arg::Boolean(true)});
    Send("onSelectPassiveOrConsumable", {Arg::Text("ItemScroll"), Arg::Boolean(false)});
    EXPECT_TRUE(Visible("PassifConso.InGamePassifConso_ContainerPct_Passive"));
    EXPECT_TRUE(Visible("PassifConso.InGamePassifConso_ContainerPct_Scroll"));
    EXPECT_TRUE(Visible("Hud.InGameHud_ContainerPct_Consumable"));
    EXPECT_EQ(Text("Hud.InGameHud_Label_Consumable"), "loc:lbl_scroll_activated\nloc:");
}

// The consumable's help: prepared unseen when the consumable is selected,
// it fades in once the HUD manager's next fade has ended, stays, fades out
// and is hidden; a later fade does not bring it back.
TEST_F(HUDInGameObjectivesSample, TheConsumablesHelpPlaysOnceAfterTheNextFade) {
    constexpr const char* kHelp = "Hud.InGameHud_ContainerPct_Consumable";
    const size_t before = flow.Host().LogTexts().size();
    Send("onSelectPassiveOrConsumable", {Arg::Text("ItemScroll"), Arg::Boolean(false)});
    flow.RunFor(0.5f);
    EXPECT_TRUE(Visible(kHelp));
    EXPECT_EQ(Opacity(kHelp), 0.0f);

    const auto fade = [this] {
        flow.Send("HUDManagerInGameAI", "onFadeHUD", {Arg::Text("Hud"), Arg::Boolean(true), Arg::Number(4.0f)});
        flow.RunFor(0.3f);
        EXPECT_EQ(flow.State("HUDManagerInGameAI"), "idle");
    };
    fade();
    flow.RunFor(1.0f);
    EXPECT_TRUE(Visible(kHelp));
    EXPECT_EQ(Opacity(kHelp), 255.0f);
    flow.RunFor(3.5f);
    EXPECT_FALSE(Visible(kHelp));
    fade();
    flow.RunFor(1.0f);
    EXPECT_FALSE(Visible(kHelp));
    const std::vector<std::string> lines = flow.Host().LogTexts();
    for (size_t i = before; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].find("not found"), std::string::npos) << lines[i];
    }
}

// Every "Hud." action a game model starts by a literal name
// (hud.callAction) is an action of the sample's HUD of play, the template
// instanced as "Hud".
TEST(SampleInGameHUDActions, EveryHudActionTheModelsCallIsInTheHUDOfPlay) {
    std::set<std::string> called;
    const std::filesystem::path scripts = std::filesystem::path(sample_pack::DataPath("")) / "../../../scripts";
    ASSERT_TRUE(std::filesystem::is_directory(scripts)) << scripts;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scripts)) {
        if (entry.path().extension() != ".cpp") {
            continue;
        }
        std::ifstream in(entry.path());
        const std::string code((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (size_t at = code.find("hud.callAction("); at != std::string::npos;
             at = code.find("hud.callAction(", at + 1)) {
            const std::string call = code.substr(at, code.find(';', at) - at);
            const size_t name = call.find("\"Hud.");
            if (name != std::string::npos) {
                called.insert(call.substr(name + 5, call.find('"', name + 1) - name - 5));
            }
        }
    }
    // The two the in-game HUD models start: the consumable's help.
    EXPECT_EQ(called.count("InitializeConsumableHelp"), 1u);
    EXPECT_EQ(called.count("ConsumableHelpAnimation"), 1u);
    std::string error;
    const std::string hud = sample_pack::MenuHUDText("HUDInGameHud", &error);
    ASSERT_FALSE(hud.empty()) << error;
    for (const std::string& action : called) {
        EXPECT_NE(hud.find("\naction " + action + "\n"), std::string::npos) << "Hud." << action << " is missing";
    }
}

// The boat offer on the sample's tablet HUD: both looks of the ship button
// carry the click action, and that action answers the pop-up showing the
// offer, which then fades out (a tap accepts the offer).
TEST_F(HUDInGameObjectivesSample, TheShipButtonsClickAcceptsTheBoatOffer) {
    std::string error;
    const std::string hud = sample_pack::MenuHUDText("HUDInGameHud", &error);
    for (const char* look : {"Idle", "Selected"}) {
        const std::string component = std::string("component InGameHud_Button_Ship_") + look + " button";
        const size_t at = hud.find(component);
        ASSERT_NE(at, std::string::npos) << look;
        const size_t end = hud.find("\n\n", at);
        EXPECT_NE(hud.substr(at, end - at).find("\nonclicked click_ship"), std::string::npos) << look;
    }
    constexpr const char* kPopUp = "HUDInGameMiniGameBoat_PopUp";
    flow.Attach(kPopUp);
    flow.Tick();
    flow.SetVar(kPopUp, "nFadeInDuration", Arg::Number(0.5f));
    flow.Send(kPopUp, "onInitialize");
    flow.Flush();
    ASSERT_EQ(flow.Var(kPopUp, "bInitialized"), "b:1");
    flow.Send(kPopUp, "onDisplayPopUp",
              {Arg::Text("MINIGAME_BOAT_OFFER"), Arg::Number(10.0f), Arg::Nil(), Arg::Nil(), Arg::Nil()});
    flow.RunFor(0.1f);
    ASSERT_EQ(flow.Var(kPopUp, "bFadeIn"), "b:1");
    {
        ScriptTestHost::Scope scope(flow.Host());
        EXPECT_TRUE(
            flow.Host().Call(Slot::hud_callAction, {User(), flow.Host().S("Hud.click_ship")}).results[0].IsTrue());
    }
    flow.RunFor(0.05f);
    EXPECT_EQ(flow.Var(kPopUp, "bFadeIn"), "b:0");
    EXPECT_EQ(flow.State(kPopUp), "fade");
}

// The sample's pause button in play: a tap on its middle lands on the
// button (no other HUD of play over it), whose press asks the main model
// to pause the game for the first player.
TEST_F(HUDInGameObjectivesSample, SampleInGamePauseButtonPausesTheGame) {
    flow.OverridePackage("korvaGame", "getGamePhase", [](i32, const Value*, Value* r) {
        r[0] = korvaGame::kGamePhaseRunning;
        return 1;
    });
    EXPECT_TRUE(Visible("Hud.InGameHud_Container_Pause"));
    HUDElement* button = flow.Component("Hud.InGameHud_Button_Pause");
    ASSERT_NE(button, nullptr);
    HUDTree* tree = button->GetTree();
    const HUDElement* hit =
        tree->GetComponentAtPoint(button->GetScreenPosition(Vector2{0.0f, 0.0f}, tree->GetInverseAspectRatio()));
    ASSERT_EQ(hit, button) << (hit != nullptr && tree->GetComponentTag(hit) != nullptr ? tree->GetComponentTag(hit)
                                                                                       : "nothing");
    // The action its press starts, from the template.
    std::string error;
    const std::string hud = sample_pack::MenuHUDText("HUDInGameHud", &error);
    const size_t at = hud.find("component InGameHud_Button_Pause button");
    ASSERT_NE(at, std::string::npos) << error;
    const std::string block = hud.substr(at, hud.find("\n\n", at) - at);
    const size_t pressed = block.find("\nonpressed ");
    ASSERT_NE(pressed, std::string::npos) << block;
    const size_t name = pressed + std::string("\nonpressed ").size();
    const std::string action = block.substr(name, block.find('\n', name) - name);
    flow.ClearTrace();
    {
        ScriptTestHost::Scope scope(flow.Host());
        EXPECT_TRUE(flow.Host()
                        .Call(Slot::hud_callAction, {User(), flow.Host().S(("Hud." + action).c_str())})
                        .results[0]
                        .IsTrue());
    }
    flow.RunFor(0.05f);
    const std::vector<std::string> trace = flow.TraceTexts();
    EXPECT_NE(std::find(trace.begin(), trace.end(), "send u0 MainAI.onGamePause(n:1)"), trace.end())
        << ::testing::PrintToString(trace);
}
