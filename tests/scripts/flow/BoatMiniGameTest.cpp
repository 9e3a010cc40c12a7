// The boat mini-game on the flow host: BoatMiniGameAI on the level's scene
// manager (its settings, the offer, the intro, the counting of the boats,
// the result and the return with its penalty wave), the boat unit
// CharacterBoatAI (parts, fade-in, sinking and mooring ends) and the
// harbour stones. The receivers not landed are read in the trace.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "MainAIEndFixture.h"
#include "characters/CharacterBoatAI.h"
#include "support/ModelTables.h"
#include "support/PNGImage.h"
#include "support/SampleData.h"
#include "tower/BoatMiniGameAI.h"
#include "tower/BoatMiniGame_StonesFeedBack.h"

namespace {

using namespace main_ai_end;
using ScriptAPI::Slot;

constexpr const char* kBoatMiniGameAI = "BoatMiniGameAI";

// The thresholds are out of order on purpose, so a reader that trusts document order picks the
// wrong message. PosY="x" is not a number, one RewardMessage has no threshold and Other is not a
// RewardMessage at all; the last two must leave no entry.
constexpr const char* kSettings = R"(<BoatMiniGameSettings TimeToTrigger="7">
  <Camera>
    <CameraPosition PosX="1" PosY="2" PosZ="3"/>
    <TargetPosition PosX="4" PosY="x" PosZ="6"/>
  </Camera>
  <Message Default="MSG_BOAT" Type="Tips" Duration="4"/>
  <RewardMessage>
    <Duration BeforeCamMove="1" AfterCamMove="2"/>
    <RewardMessage MaximumPercentage="100" MessageID="C"/>
    <RewardMessage MaximumPercentage="25" MessageID="A"/>
    <RewardMessage MaximumPercentage="50" MessageID="B"/>
    <RewardMessage MessageID="NoThreshold"/>
    <Other MaximumPercentage="75" MessageID="D"/>
  </RewardMessage>
</BoatMiniGameSettings>)";

TEST(BoatMiniGameAITables, TheThreeModelsHaveWholeTables) {
    ExpectModelTables<BoatMiniGameAI>({6, 9, 17});
    ExpectModelTables<CharacterBoatAI>({5, 7, 12});
    ExpectModelTables<BoatMiniGame_StonesFeedBack>({0, 3, 1});
}

// The mini-game on scene 1's manager (o11) beside player 1 (o15), the
// camera answered as o13 and harbour stones o40 with five children.
class BoatMiniGame : public MainAIEndFixture {
protected:
    // The host's overrides are lambdas without captures, so they reach the running fixture through
    // sSelf. It is set first because the overrides below use it when they are called.
    BoatMiniGame() {
        sSelf = this;
        Players({1}, 1, single);
        manager = objects[11];
        stones = host.Tagged(40, 1, "MiniGameStones_Feedback");
        // The children are o41 to o45, and the stones model shows them in this order.
        for (u32 i = 0; i < 5; ++i) {
            Object* stone = host.flow.AddSceneObject(41 + i);
            stone->SetScene(host.HostScene(1));
            host.flow.AddChild(stones, stone);
        }
        host.flow.OverrideSlot(Slot::user_getActiveCamera, [](i32, const Value*, Value* results) {
            results[0] = sSelf->host.flow.Host().H(AIModelManager::kHandleObject, sSelf->objects[13]);
            return 1;
        });
        // The ratio is read at the time of the call, so a test can change it between two intros
        // without a new override.
        host.flow.OverrideSlot(Slot::application_getCurrentUserViewportAspectRatio,
                               [](i32, const Value*, Value* results) {
                                   results[0] = N(sSelf->ratio);
                                   return 1;
                               });
        host.flow.TracePackage("peltoEventManager");
        host.flow.TraceSlots({Slot::object_setAIVariable});
        // The gesture is ignored inside menus, so the default answer is "not in a menu"; the
        // gesture test replaces it with its own.
        host.flow.OverridePackage("korvaGame", "isInMenu", [](i32, const Value*, Value* results) {
            results[0] = OVXX::B(false);
            return 1;
        });
        host.flow.SetVar("MainMenuAI", "sChosenMission", Arg::Text("M01"));
        host.flow.AnswerVariable("MainMenuAI", "sChosenMission", Arg::Text("M01"));
    }
    // The pointer is cleared so that it does not outlive the fixture it names.
    ~BoatMiniGame() override { sSelf = nullptr; }
    // The settings document and the mission naming it, then the model on
    // a fresh object of scene 1 (the manager by default) and its onInit.
    void Init(const std::string& settings, const std::string& mission, Object* on = nullptr) {
        // The counter gives each call a resource name of its own. Mission() is evaluated as an
        // argument before this increment and therefore uses documents + 1: on the first call it
        // names BoatSettings1, and this line then registers BoatSettings1.
        host.flow.AddXMLResource("BoatSettings" + std::to_string(++documents), settings);
        if (mission.empty()) {
            host.AsMain([](MainAI& m) {
                // An empty mission text means a document without a root, which cannot be set as
                // XML text. The existing document is therefore emptied in place through the script
                // API.
                const Value document = m.GetVariable(S("xCurMissionConfig"));
                OVXX::CallScriptAPI(Slot::xml_empty, 1, &document, nullptr);
            });
        } else {
            host.flow.SetXMLVariable("MainAI", "xCurMissionConfig", mission);
        }
        // With popUp false the main user has no such pop-up model, and the mini-game then has
        // nobody to offer itself to.
        if (popUp) {
            // The main user answers for the offer's pop-up.
            host.flow.AnswerVariable("HUDInGameMiniGameBoat_PopUp", "nTimerTime", Arg::Number(0));
        }
        target = on != nullptr ? on : manager;
        host.flow.Attach(kBoatMiniGameAI, target);
        // The trace is cleared before the tick, so what a test reads after Init includes the
        // messages and warnings of onInit but not those of the setup.
        host.Clear();
        // The instance runs onInit when it first runs.
        host.flow.Tick();
    }
    void Init() { Init(kSettings, Mission()); }
    std::string Mission() const {
        return "<Mission><MiniGameBoat Path=\"BoatSettings" + std::to_string(documents + 1) + "\"/></Mission>";
    }
    void Send(const char* handler, const std::vector<Arg>& arguments = {}) {
        host.flow.SendTo(target, kBoatMiniGameAI, handler, arguments);
        // The flush delivers the message before Send returns, so a test can read the new state on
        // the next line.
        host.flow.Flush();
    }
    std::string BoatVar(const char* name) { return host.flow.VarOf(target, kBoatMiniGameAI, name); }
    std::string BoatState() { return host.flow.StateOf(target, kBoatMiniGameAI); }
    void Goto(const char* state) {
        // This goes to a state without the message that normally leads there. The leave and enter
        // steps still run, but counters and session flags that an earlier state would have set
        // have to be set by the test.
        host.flow.Host().PostStateChange(target, kBoatMiniGameAI, state);
        host.flow.Flush();
    }
    // Offer, accept, camera arrival: BoatPlaying with that many boats.
    void Play(int boats) {
        // The difficulty 5 given here is what a later penalty wave is scaled from.
        Send("onAskMiniGame", {Arg::Number(5)});
        Send("onStartMiniGame", {Arg::Boolean(true)});
        Send("onCameraTargetReached");
        // The number of boats is sent after the arrival because the count takes effect during
        // play. Zero would end play at once and fail the assertion below.
        Send("onSetMaxBoat", {Arg::Number(static_cast<float>(boats))});
        // A failed assertion returns from Play only; the calling test goes on.
        ASSERT_EQ(BoatState(), "BoatPlaying");
    }

    static inline BoatMiniGame* sSelf = nullptr;
    Object* manager = nullptr;
    Object* stones = nullptr;
    // The object that carries the model under test. Send, BoatVar, BoatState and Goto all work on
    // it, so after an Init on another object they follow to that one.
    Object* target = nullptr;
    // Counts the settings documents registered so far; the next one has the number documents + 1.
    int documents = 0;
    float ratio = 4.0f / 3.0f;
    bool popUp = true;
};

class BoatMiniGameAISettings : public BoatMiniGame {};

TEST_F(BoatMiniGameAISettings, EveryEntryIsReadOnlyWhenPresent) {
    // Tablet mode is set before Init because the model picks its HUD template when it starts.
    // Without it the name is plain BoatMiniGame.
    host.SetSession("RunningVariables", "bTabletMode", Arg::Boolean(true));
    Init();
    EXPECT_EQ(BoatVar("nTimeToTriggerMiniGame"), "n:7");
    EXPECT_EQ(host.flow.ItemsOf(target, kBoatMiniGameAI, "tPosCamera"), (Texts{"n:1", "n:2", "n:3"}));
    // A non-numeric attribute stores nil.
    EXPECT_EQ(host.flow.ItemsOf(target, kBoatMiniGameAI, "tLookAtCamera"), (Texts{"n:4", "nil", "n:6"}));
    EXPECT_EQ(BoatVar("sDefaultMessageID"), "s:MSG_BOAT");
    EXPECT_EQ(BoatVar("sDefautMessageType"), "s:Tips");
    EXPECT_EQ(BoatVar("nDefaultMessageDuration"), "n:4");
    Texts keys = host.flow.KeysOf(target, kBoatMiniGameAI, "htBoatMiniGameEndSettings");
    std::sort(keys.begin(), keys.end());
    // The numbers sort as text, so "100" comes before "25". Five keys remain: three thresholds and
    // two durations, and neither the entry without a threshold nor Other has left one.
    EXPECT_EQ(keys, (Texts{"100", "25", "50", "AfterCamMove", "BeforeCamMove"}));
    EXPECT_EQ(host.flow.AtOf(target, kBoatMiniGameAI, "htBoatMiniGameEndSettings", "25"), "s:A");
    // Durations share the table with the messages and are kept as text, "s:1" and not "n:1".
    EXPECT_EQ(host.flow.AtOf(target, kBoatMiniGameAI, "htBoatMiniGameEndSettings", "BeforeCamMove"), "s:1");
    EXPECT_EQ(BoatVar("sHUDMinigameTemplate"), "s:BoatMiniGameTablet");
    EXPECT_EQ(BoatVar("hStonesFeedback"), "o40");
    EXPECT_EQ(host.Count("[MINIGAME]"), 0);
}

TEST_F(BoatMiniGameAISettings, BadDocumentsLeaveTheResourceValues) {
    struct Case {
        const char* name;
        std::string settings;
        std::string mission;  // "-" for the one naming the settings, "" for none
        const char* warning;
        const char* type;
        const char* trigger;
    };
    const Case cases[] = {
        {"wrong root", "<Settings TimeToTrigger=\"9\"/>", "-",
         "[MINIGAME] BoatMiniGameAI.loadXmlSettings: incorrect xml file.", "s:PopUp", "n:10"},
        {"no mission root", kSettings, "", "BoatMiniGameAI: cannot load mission settings", "s:PopUp", "n:10"},
        {"no MiniGameBoat", kSettings, "<Mission><Tower/></Mission>",
         "[MINIGAME] BoatMiniGameAI.loadXmlSettings: incorrect xml file.", "s:PopUp", "n:10"},
        {"banner", "<BoatMiniGameSettings><Message Type=\"Banner\"/></BoatMiniGameSettings>", "-",
         "[MINIGAME] BoatMiniGameAI.loadXmlSettings: unknown message type: Banner. Must choose PopUp or Tips.",
         "s:PopUp", "n:10"},
    };
    u32 next = 80;
    // Each case uses a fresh object, so values read by one document cannot hide that the next one
    // was refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object* o = host.Tagged(next++, 1, "Other");
        // The "-" is resolved here and not in the table, because Mission() depends on how many
        // documents were registered before.
        Init(c.settings, c.mission == "-" ? Mission() : c.mission, o);
        EXPECT_EQ(host.Count(c.warning), 1);
        EXPECT_EQ(BoatVar("sDefautMessageType"), c.type);
        // The first document asks for 9 and the next two cases use one that asks for 7; 10 is the
        // value the model starts with, so nothing was taken from a refused document.
        EXPECT_EQ(BoatVar("nTimeToTriggerMiniGame"), c.trigger);
        EXPECT_EQ(host.flow.ItemsOf(target, kBoatMiniGameAI, "tPosCamera"), (Texts{"n:0", "n:0", "n:0"}));
        EXPECT_EQ(BoatVar("sHUDMinigameTemplate"), "s:BoatMiniGame");
    }
}

TEST_F(BoatMiniGameAISettings, AMissingStonesObjectIsWarnedAbout) {
    // The tag is changed before Init because the stones are looked up when the model starts.
    host.flow.TagObject(stones, "NotTheStones");
    Init();
    EXPECT_EQ(host.Count("[MINIGAME] BoatMiniGameAI: no object found with tag MiniGameStones_Feedback. Tag the "
                         "object in the current scene."),
              1);
    EXPECT_EQ(BoatVar("hStonesFeedback"), "nil");
}

class BoatMiniGameAIFlow : public BoatMiniGame {};

TEST_F(BoatMiniGameAIFlow, TheOfferAndItsRefusal) {
    Init();
    host.flow.SetVar("MainMenuAI", "sChosenMission", Arg::Text("M01"));
    Send("onAskMiniGame", {Arg::Number(5)});
    EXPECT_EQ(BoatState(), "WaitingStart");
    // The offer passes the pop-up its own object, model and handler name, and the answer comes
    // back through them as onStartMiniGame. The 7 is TimeToTrigger from the settings.
    EXPECT_EQ(Lines({"send u0 MusicAI", "send u0 HUDInGameMiniGameBoat_PopUp"}),
              (Texts{"send u0 MusicAI.onPlaySound(s:MiniGameAlert)",
                     "send u0 HUDInGameMiniGameBoat_PopUp.onDisplayPopUp(s:MSG_BOAT, n:7, o11, s:BoatMiniGameAI, "
                     "s:onStartMiniGame)"}));
    EXPECT_EQ(host.Count("Start marel boatminigame, with objective 5"), 1);
    EXPECT_EQ(Lines({"pkg peltoBusiness"}),
              Texts{"pkg peltoBusiness.logEventForStat(s:BoatMiniGame, b:1, s:MissionName, s:M01, s:BoatObjective, "
                    "s:5)"});
    host.Clear();
    Send("onStartMiniGame", {Arg::Boolean(false)});
    EXPECT_EQ(BoatState(), "idle");
    // A refusal is also reported to the spawner by writing a variable on its model directly, so it
    // shows up as a slot call and not as a message.
    EXPECT_EQ(Lines({"call object.setAIVariable"}),
              Texts{"call object.setAIVariable(o11, s:CharacterFactoryAI, s:nLastMiniGameBoatResult, n:1)"});
    // Refusing costs the full difficulty: 5 was offered and a penalty wave of 5 is launched. The
    // logged event is closed as Aborted, with the result as text.
    EXPECT_EQ(
        Lines({"send o", "pkg peltoBusiness"}),
        (Texts{"send o11 CharacterFactoryAI.onLaunchNewMalusWave(n:5)", "send o15 PowerManagerAI.onStopMiniGame()",
               "pkg peltoBusiness.stopLogEventForStat(s:BoatMiniGame, s:BoatResult, s:0, s:EndState, "
               "s:Aborted)"}));
    // An answer outside WaitingStart, and the gesture, change nothing.
    host.Clear();
    Send("onStartMiniGame", {Arg::Boolean(true)});
    Send("onButtonPressed");
    EXPECT_EQ(BoatState(), "idle");
    EXPECT_EQ(host.flow.TraceTexts("send"), Texts{});
}

// Without the pop-up that answers the offer the boat wave is called off at
// once (the spawner's set goes on) and the player's powers are given back.
TEST_F(BoatMiniGameAIFlow, WithoutThePopUpTheBoatWaveIsCancelled) {
    popUp = false;
    Init();
    // Starting from BoatResult makes the check of idle meaningful: the cancelled offer itself must
    // lead there, whatever the state was.
    Goto("BoatResult");
    host.Clear();
    Send("onAskMiniGame", {Arg::Number(5)});
    EXPECT_EQ(BoatState(), "idle");
    EXPECT_EQ(host.Count("[MINIGAME] BoatMiniGameAI.onAskMiniGame: the main user has no HUDInGameMiniGameBoat_PopUp to "
                         "offer the mini-game; the boat wave is cancelled."),
              1);
    EXPECT_EQ(Lines({"send o", "send u0", "pkg peltoBusiness"}),
              (Texts{"send o11 CharacterFactoryAI.onCancelBoatWave()", "send o15 PowerManagerAI.onStopMiniGame()"}));
    // The event of a started mini-game is not logged either, so no log entry is left open.
    EXPECT_EQ(host.Count("Start marel boatminigame"), 0);
}

// A boat wave without boats ends play as soon as its count arrives, and
// the return to the tower follows without a penalty wave.
TEST_F(BoatMiniGameAIFlow, AWaveWithoutBoatsEndsPlayAtOnce) {
    Init();
    // Outside play a count of none changes no state.
    Send("onSetMaxBoat", {Arg::Number(0)});
    EXPECT_EQ(BoatState(), "idle");
    Send("onAskMiniGame", {Arg::Number(5)});
    Send("onStartMiniGame", {Arg::Boolean(true)});
    Send("onCameraTargetReached");
    ASSERT_EQ(BoatState(), "BoatPlaying");
    Send("onSetMaxBoat", {Arg::Number(0)});
    EXPECT_EQ(BoatState(), "BoatResult");
    // The text is matched as single bytes, with \xE9 for the accented letter. The space after it
    // ends the escape.
    EXPECT_EQ(host.Count("[MiniGame] fin mini jeu bateau avec 0 sur 0 tu\xE9 "), 1);
    // BeforeCamMove is 1 second, so 1.1 seconds is just enough to leave BoatResult.
    host.flow.RunFor(1.1f);
    ASSERT_EQ(BoatState(), "BoatFinishing");
    host.Clear();
    Send("onCameraTargetReached");
    EXPECT_EQ(BoatState(), "idle");
    EXPECT_EQ(host.Session("RunningVariables", "bBoatMiniGame", 'b'), "b:0");
    EXPECT_EQ(Lines({"send o11 CharacterFactoryAI"}), Texts{});
}

TEST_F(BoatMiniGameAIFlow, TheGestureActsOnlyWhileWaitingOutsideMenus) {
    Init();
    bool inMenu = false;
    // A lambda without captures can still use a static, so the answer follows the local inMenu
    // through this pointer.
    static bool* sInMenu = nullptr;
    sInMenu = &inMenu;
    host.flow.OverridePackage("korvaGame", "isInMenu", [](i32, const Value*, Value* results) {
        results[0] = OVXX::B(*sInMenu);
        return 1;
    });
    Send("onAskMiniGame", {Arg::Number(2)});
    for (bool menu : {true, false}) {
        inMenu = menu;
        host.Clear();
        Send("onButtonPressed");
        // The gesture is passed on as a click on the pop-up, so the acceptance still arrives
        // through the pop-up's answer and not from here.
        EXPECT_EQ(Lines({"send u0"}), menu ? Texts{} : Texts{"send u0 HUDInGameMiniGameBoat_PopUp.onButtonClicked()"});
    }
    // The pointer names a local of this test and must not remain set after it.
    sInMenu = nullptr;
}

TEST_F(BoatMiniGameAIFlow, TheIntroFliesToTheHarbourAndTheArrivalStartsPlay) {
    Init();
    struct Ratio {
        float ratio;
        const char* fov;
    };
    // The field of view is 29 at 4:3 and 22 at 16:9, with a straight line between them. A ratio of
    // 1.6 lies 0.6 of the way, so 29 - 7 x 0.6 = 24.8.
    for (const Ratio& r : {Ratio{4.0f / 3.0f, "n:29"}, Ratio{16.0f / 9.0f, "n:22"}, Ratio{1.6f, "n:24.8"}}) {
        SCOPED_TRACE(r.fov);
        ratio = r.ratio;
        // From the second round on the offer arrives while the model is still in BoatIntro, and it
        // is accepted there too.
        Send("onAskMiniGame", {Arg::Number(5)});
        host.Clear();
        Send("onStartMiniGame", {Arg::Boolean(true)});
        EXPECT_EQ(BoatState(), "BoatIntro");
        // The camera gets the model's object and name so that it can report its arrival. The nil
        // is the PosY that is not a number, passed on as it was read.
        EXPECT_EQ(
            Lines({"send o", "send u0", "pkg korvaGame.setGamePhase"}),
            (Texts{"send o15 PowerManagerAI.onStartMiniGame()", "pkg korvaGame.setGamePhase(n:2)",
                   "send u0 HUDManagerInGameAI.onFadeTemplate(s:InGameSingle, b:0, n:2)",
                   std::string("send o13 CameraController.onMoveToTarget(n:1, n:2, n:3, n:4, nil, n:6, n:0.03, "
                               "n:0.05, ") +
                       r.fov + ", o11, s:BoatMiniGameAI)",
                   "send o11 SceneManagerAI.onStartOcean(b:1)", "send u0 MusicAI.onLaunchBoatGame(b:1)",
                   "send u0 MusicAI.onPlayMusic(s:Harbor)", "send u0 HUDTipsTutoManager.onChangeGameState(n:3)"}));
        EXPECT_EQ(host.Session("RunningVariables", "bBoatMiniGame", 'b'), "b:1");
    }
    host.Clear();
    // Play starts on the camera's report and not on a timer, so the boat wave is launched only
    // once the harbour is in view.
    Send("onCameraTargetReached");
    EXPECT_EQ(BoatState(), "BoatPlaying");
    EXPECT_EQ(Lines({"send o", "send u0", "pkg peltoEventManager"}),
              (Texts{"send o15 PowerManagerAI.onEnableMiniGamePower(b:1)",
                     "send u0 HUDManagerInGameAI.onFadeTemplate(s:BoatMiniGame, b:1, n:2)",
                     "send u0 HUDMinigameBoatAI.onStartMiniGame()", "send o11 CharacterFactoryAI.onLaunchBoatWave()",
                     "pkg peltoEventManager.sendEventToEventManager(s:onBoatMiniGame, n:1)",
                     "send u0 HUDTipsTutoManager.onChangeGameState(n:1)"}));
}

TEST_F(BoatMiniGameAIFlow, EachBoatCountsOnceAndTheLastEndsPlay) {
    Init();
    host.flow.TraceSlots({Slot::object_setVisible});
    // The stones need their own model here. The tick runs its onInit, which hides the five
    // children, and the Clear after Play drops those calls from the trace.
    host.flow.Attach("BoatMiniGame_StonesFeedBack", stones);
    host.flow.Tick();
    Play(4);
    host.Clear();
    // Boat 2 reports twice, first as landed and then as sunk. The second report must be ignored,
    // or two boats would count as sunk and play would end before boat 4.
    const std::vector<std::pair<bool, int>> reports = {{true, 1}, {false, 2}, {true, 2}, {false, 3}, {false, 4}};
    for (const auto& [sunk, index] : reports) {
        Send("onBoatLess", {Arg::Boolean(sunk), Arg::Number(static_cast<float>(index))});
    }
    // The reports cause messages to the HUD and the stones; the flush delivers what is still
    // queued before the counts are read.
    host.flow.Flush();
    EXPECT_EQ(BoatVar("nKilledBoat"), "n:1");
    EXPECT_EQ(BoatVar("nRemainingBoat"), "n:0");
    // Three boats got through, so three stones appear. The HUD gets one kill count because just
    // one boat was sunk.
    EXPECT_EQ(Lines({"send u0 HUDMinigameBoatAI", "call object.setVisible"}),
              (Texts{"send u0 HUDMinigameBoatAI.onSetNumberOfKill(n:1)", "call object.setVisible(o41, b:1)",
                     "call object.setVisible(o42, b:1)", "call object.setVisible(o43, b:1)"}));
    EXPECT_EQ(host.Count("[MiniGame] fin mini jeu bateau avec 1 sur 4 tu\xE9 "), 1);
    EXPECT_EQ(BoatState(), "BoatResult");
    // 25 % sunk picks the first threshold's message.
    EXPECT_EQ(Lines({"send u0 GenericPopupAI"}),
              Texts{"send u0 GenericPopupAI.onCreatePopup(n:2, s:A, n:1, n:4, s:, s:, s:nPassedBoats, n:1)"});
    // A late report still counts, with the warning.
    host.Clear();
    // Index 9 has not been reported before, so it is no duplicate. The count rises from 1 to 2
    // although play is over.
    Send("onBoatLess", {Arg::Boolean(true), Arg::Number(9)});
    EXPECT_EQ(BoatVar("nKilledBoat"), "n:2");
    EXPECT_EQ(host.Count("probl\xE9me on a encore un bateau en cours alors qu'on a quitt\xE9 le jeu !"), 1);
}

TEST_F(BoatMiniGameAIFlow, TheResultMessageFollowsTheShareSunk) {
    struct Case {
        std::string rewards;
        float killed;
        float total;
        const char* id;
    };
    const std::string three = R"(<RewardMessage MaximumPercentage="25" MessageID="A"/>
        <RewardMessage MaximumPercentage="50" MessageID="B"/><RewardMessage MaximumPercentage="100" MessageID="C"/>)";
    // The share sunk picks the lowest threshold that is not below it: 1 of 4 is 25 and takes A, 2
    // of 4 is 50 and takes B, 3 of 4 is 75 and takes C. A share of 125 from 5 of 4 still gives C.
    // If the thresholds end at 25 and the share is 50, the message id is empty.
    const Case cases[] = {
        {three, 1, 4, "s:A"},
        {three, 3, 4, "s:C"},
        {three, 0, 4, "s:A"},
        {three, 2, 4, "s:B"},
        {three, 5, 4, "s:C"},
        {R"(<RewardMessage MaximumPercentage="25" MessageID="A"/>)", 2, 4, "s:"},
        // No duration keys: the choice stays by number.
        {three, 4, 4, "s:C"},
    };
    u32 next = 80;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.killed) + " of " + std::to_string(c.total) + " " + c.id);
        Object* o = host.Tagged(next++, 1, "Other");
        Init("<BoatMiniGameSettings><RewardMessage>" + c.rewards + "</RewardMessage></BoatMiniGameSettings>", Mission(),
             o);
        // The counts are written straight into the model and the state is entered directly, so
        // impossible pairs such as 5 of 4 can be tried without playing.
        host.flow.SetVarOf(target, kBoatMiniGameAI, "nKilledBoat", Arg::Number(c.killed));
        host.flow.SetVarOf(target, kBoatMiniGameAI, "nTotalBoat", Arg::Number(c.total));
        host.Clear();
        Goto("BoatResult");
        const Texts popups = host.flow.TraceTexts("send u0 GenericPopupAI.onCreatePopup");
        ASSERT_EQ(popups.size(), 1u);
        // Only the start of the call is compared, since the later arguments do not depend on the
        // choice of message.
        EXPECT_NE(popups[0].find(std::string("(n:2, ") + c.id + ", n:1"), std::string::npos) << popups[0];
    }
}

TEST_F(BoatMiniGameAIFlow, TheResultWaitsBeforeCamMoveThenTheCameraFliesBack) {
    Init();
    Play(1);
    Send("onBoatLess", {Arg::Boolean(true), Arg::Number(1)});
    host.flow.Flush();
    ASSERT_EQ(BoatState(), "BoatResult");
    // The two runs surround the 1 second of BeforeCamMove: 0.9 is still short of it, and 0.2 more
    // makes 1.1.
    host.flow.RunFor(0.9f);
    EXPECT_EQ(BoatState(), "BoatResult");
    host.Clear();
    host.flow.RunFor(0.2f);
    EXPECT_EQ(BoatState(), "BoatFinishing");
    // The timer goes back to zero on leaving, so the next result waits its full time again.
    EXPECT_EQ(BoatVar("nCurrentTimeResult"), "n:0");
    // The way back asks the camera for a report as well, and that report is what ends
    // BoatFinishing.
    EXPECT_EQ(Lines({"send u0", "send o13"}),
              (Texts{"send u0 HUDInGame.onDisplayHUDInGame(b:0)",
                     "send o13 CameraController.onMoveToTower(n:0.03, n:0.05, o11, s:BoatMiniGameAI)",
                     "send u0 HUDManagerInGameAI.onFadeTemplate(s:BoatMiniGame, b:0, n:2)",
                     "send u0 MusicAI.onLaunchBoatGame(b:0)", "send u0 MusicAI.onPlayMusic(s:InGame)"}));
    // Without a BeforeCamMove setting the first frame ends the result.
    Object* o = host.Tagged(81, 1, "Other");
    Init("<BoatMiniGameSettings/>", Mission(), o);
    Goto("BoatResult");
    host.flow.Tick();
    host.flow.Tick();
    EXPECT_EQ(BoatState(), "BoatFinishing");
}

TEST_F(BoatMiniGameAIFlow, TheArrivalEndsTheGameWithAPenaltyForTheBoatsThrough) {
    Init();
    host.flow.Attach("BoatMiniGame_StonesFeedBack", stones);
    host.flow.Tick();
    struct Case {
        float killed;
        float total;
        const char* penalty;  // "" for none
    };
    // The penalty grows with the share of boats that got through: floor(1 + (5 - 1) x share). With
    // 1 of 4 sunk the share is 0.75 and the wave has difficulty 4; with 3 of 4 it is 0.25 and the
    // wave has 2. With all sunk there is no wave, not one of difficulty 1.
    const Case cases[] = {{1, 4, "n:4"}, {3, 4, "n:2"}, {4, 4, ""}, {0, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.killed);
        host.flow.SetVarOf(target, kBoatMiniGameAI, "nMalusWaveDifficulty", Arg::Number(5));
        Goto("BoatFinishing");
        // The counts are written after the state change, so nothing done on entering BoatFinishing
        // can alter them before the arrival.
        host.flow.SetVarOf(target, kBoatMiniGameAI, "nKilledBoat", Arg::Number(c.killed));
        host.flow.SetVarOf(target, kBoatMiniGameAI, "nTotalBoat", Arg::Number(c.total));
        // Going straight to BoatFinishing skips the intro that sets this flag, so it is set by
        // hand to prove that the arrival clears it.
        host.SetSession("RunningVariables", "bBoatMiniGame", Arg::Boolean(true));
        host.Clear();
        Send("onCameraTargetReached");
        EXPECT_EQ(BoatState(), "idle");
        EXPECT_EQ(host.Session("RunningVariables", "bBoatMiniGame", 'b'), "b:0");
        Texts expected = {"pkg korvaGame.setGamePhase(n:1)", "send o15 ScoreManagerAI.onStartBoatEndTime()",
                          "send o15 PowerManagerAI.onStopMiniGame()"};
        // The penalty wave has a fixed place in the order, after the powers are given back and
        // before the ocean stops, so it is inserted between the two parts of the list.
        if (std::string(c.penalty) != "") {
            expected.push_back(std::string("send o11 CharacterFactoryAI.onLaunchNewMalusWave(") + c.penalty + ")");
        }
        expected.insert(expected.end(), {"send o11 SceneManagerAI.onStopOcean()",
                                         "send u0 HUDManagerInGameAI.onFadeTemplate(s:InGameSingle, b:1, n:2)",
                                         "send o40 BoatMiniGame_StonesFeedBack.onReset()",
                                         "send u0 HUDTipsTutoManager.onChangeGameState(n:0)"});
        EXPECT_EQ(Lines({"pkg korvaGame.setGamePhase", "send o", "send u0"}), expected);
        EXPECT_EQ(host.Count("finish marel boatminigame, destroyed : " + Number(c.killed)), 1);
        // A total of zero would make the share a division by zero. It is treated as all sunk
        // instead, with a warning in that case alone.
        EXPECT_EQ(host.Count("[MINIGAME] BoatMiniGameAI: a wave without boats counts as all sunk."),
                  c.total == 0 ? 1 : 0);
        EXPECT_EQ(Lines({"pkg peltoBusiness"}),
                  Texts{"pkg peltoBusiness.stopLogEventForStat(s:BoatMiniGame, s:BoatResult, n:" + Number(c.killed) +
                        ", s:EndState, s:Completed)"});
    }
}

TEST_F(BoatMiniGameAIFlow, ResetReturnsToIdleRunningEachStatesLeave) {
    Init();
    Send("onAskMiniGame", {Arg::Number(5)});
    Send("onStartMiniGame", {Arg::Boolean(true)});
    host.Clear();
    Send("onReset");
    EXPECT_EQ(BoatState(), "idle");
    EXPECT_EQ(BoatVar("bIsRestart"), "b:1");
    // The level is not reloaded at a restart: from the intro to the result
    // the reset gives back what the harbour changed, as leaving
    // BoatFinishing does (the in-game HUD, the ocean, the harbour music,
    // the stones); during the intro the power and the mini-game's own
    // template are left alone.
    const Texts restored = {"send u0 HUDManagerInGameAI.onSetTemplateVisible(s:BoatMiniGame, b:0)",
                            "send o11 SceneManagerAI.onStopOcean()",
                            "send u0 HUDManagerInGameAI.onFadeTemplate(s:InGameSingle, b:1, n:2)",
                            "send u0 MusicAI.onLaunchBoatGame(b:0)", "send o40 BoatMiniGame_StonesFeedBack.onReset()"};
    // These prefixes leave out the camera, the spawner and the log package, so the lists hold just
    // what is sent to the player, the HUD and music models, the scene manager and the stones.
    const Texts watched = {"send o15", "send u0", "send o11 SceneManagerAI", "send o40"};
    EXPECT_EQ(Lines(watched), restored);
    Play(2);
    host.Clear();
    Send("onReset");
    EXPECT_EQ(BoatState(), "idle");
    Texts playing = restored;
    // Playing had enabled the mini-game power and changed the state of the tips. Leaving
    // BoatPlaying undoes both, on top of the common list.
    playing.push_back("send o15 PowerManagerAI.onEnableMiniGamePower(b:0)");
    playing.push_back("send u0 HUDTipsTutoManager.onChangeGameState(n:3)");
    EXPECT_EQ(Lines(watched), playing);
    Goto("BoatResult");
    host.Clear();
    Send("onReset");
    EXPECT_EQ(Lines(watched), restored);
    // Leaving BoatFinishing this way restores the level, once.
    Goto("BoatFinishing");
    host.Clear();
    Send("onReset");
    // The switch of the music back is absent here because entering BoatFinishing had already sent
    // it. The rest comes once, from the leave step, and is not repeated by the reset.
    EXPECT_EQ(Lines(watched), (Texts{"send u0 HUDManagerInGameAI.onSetTemplateVisible(s:BoatMiniGame, b:0)",
                                     "send o11 SceneManagerAI.onStopOcean()",
                                     "send u0 HUDManagerInGameAI.onFadeTemplate(s:InGameSingle, b:1, n:2)",
                                     "send o40 BoatMiniGame_StonesFeedBack.onReset()",
                                     "send u0 HUDTipsTutoManager.onChangeGameState(n:0)"}));
    // Leaving BoatFinishing closes the logged event even on a reset, with 0 as the number sunk
    // since no boat was reported.
    EXPECT_EQ(Lines({"pkg peltoBusiness"}),
              Texts{"pkg peltoBusiness.stopLogEventForStat(s:BoatMiniGame, s:BoatResult, n:0, s:EndState, "
                    "s:Completed)"});
    // Outside the harbour nothing is given back: the offer had changed none
    // of it, and a fade-in there would flash the HUD.
    for (const char* state : {"idle", "WaitingStart"}) {
        Goto(state);
        host.Clear();
        // Hiding the mini-game's template is the one thing a reset does from any state; it does no
        // harm where the template is not shown.
        Send("onReset");
        EXPECT_EQ(Lines(watched), Texts{"send u0 HUDManagerInGameAI.onSetTemplateVisible(s:BoatMiniGame, b:0)"})
            << state;
    }
    // A new offer from any state.
    Goto("BoatResult");
    // The offer does not need idle, so a result still on display cannot block the next boat wave.
    Send("onAskMiniGame", {Arg::Number(3)});
    EXPECT_EQ(BoatState(), "WaitingStart");
}

// A document of the sample pack, as checked in.
std::string SampleDocument(const std::string& name) {
    std::string text = sample_data::Text(name + ".xml");
    // An empty text fails the test here with the document's name and is still returned, so the
    // cause is visible before the errors that follow from it.
    EXPECT_FALSE(text.empty()) << name;
    return text;
}

TEST_F(BoatMiniGameAIFlow, TheSampleMissionsSettingsPlayAWholeMiniGame) {
    // The sample mission names its settings by this resource name. Init registers kSettings as
    // well, but under a numbered name this mission does not use: the trigger time read is 8 and
    // not 7.
    host.flow.AddXMLResource("BoatMiniGameSettings", SampleDocument("BoatMiniGameSettings"));
    Init(kSettings, SampleDocument("Mission01"));
    EXPECT_EQ(BoatVar("nTimeToTriggerMiniGame"), "n:8");
    EXPECT_EQ(host.flow.ItemsOf(target, kBoatMiniGameAI, "tPosCamera"), (Texts{"n:0", "n:6", "n:-14"}));
    EXPECT_EQ(host.flow.AtOf(target, kBoatMiniGameAI, "htBoatMiniGameEndSettings", "50"), "s:MINIGAME_BOAT_RESULT_B");
    Play(4);
    for (int i = 1; i <= 4; ++i) {
        // Boats 1 and 2 are sunk and 3 and 4 get through, a share of 50 that takes the message
        // stored under "50".
        Send("onBoatLess", {Arg::Boolean(i <= 2), Arg::Number(static_cast<float>(i))});
    }
    host.flow.Flush();
    EXPECT_EQ(BoatState(), "BoatResult");
    // The last call is compared because the trace has not been cleared since Init.
    EXPECT_EQ(host.flow.TraceTexts("send u0 GenericPopupAI.onCreatePopup").back(),
              "send u0 GenericPopupAI.onCreatePopup(n:2, s:MINIGAME_BOAT_RESULT_B, n:1, n:3, s:, s:, s:nPassedBoats, "
              "n:2)");
    host.flow.RunFor(2.1f);
    EXPECT_EQ(BoatState(), "BoatFinishing");
    host.Clear();
    Send("onCameraTargetReached");
    EXPECT_EQ(BoatState(), "idle");
    // Half the boats through at difficulty 5: floor(1 + 4 x 0.5).
    EXPECT_EQ(Lines({"send o11 CharacterFactoryAI"}), Texts{"send o11 CharacterFactoryAI.onLaunchNewMalusWave(n:3)"});
}

// The sample's results by share sunk: a wave with no boat sunk has its own
// message, not the one for a few; the first threshold at or above the
// share wins from there up.
TEST_F(BoatMiniGameAIFlow, NoBoatSunkHasItsOwnMessageInTheSampleSettings) {
    const struct {
        int sunk;
        // Two sunk boats of four are covered by the whole mini-game above. Three and four share a
        // message because 75 lies above the 50 threshold and falls to the next one.
        const char* message;
    } rows[] = {{0, "MINIGAME_BOAT_RESULT_NONE"},
                {1, "MINIGAME_BOAT_RESULT_A"},
                {3, "MINIGAME_BOAT_RESULT_C"},
                {4, "MINIGAME_BOAT_RESULT_C"}};
    host.flow.AddXMLResource("BoatMiniGameSettings", SampleDocument("BoatMiniGameSettings"));
    Init(kSettings, SampleDocument("Mission01"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sunk);
        Play(4);
        for (int i = 1; i <= 4; ++i) {
            Send("onBoatLess", {Arg::Boolean(i <= row.sunk), Arg::Number(static_cast<float>(i))});
        }
        ASSERT_EQ(BoatState(), "BoatResult");
        // The rows add to one trace, so the newest pop-up is the one that belongs to this row.
        EXPECT_EQ(host.flow.TraceTexts("send u0 GenericPopupAI.onCreatePopup").back(),
                  std::string("send u0 GenericPopupAI.onCreatePopup(n:2, s:") + row.message +
                      ", n:1, n:3, s:, s:, s:nPassedBoats, n:" + std::to_string(row.sunk) + ")");
        // The reset takes the model from BoatResult to idle before the next row plays again.
        Send("onReset");
    }
}

class HarbourStones : public BoatMiniGame {};

TEST_F(HarbourStones, ArrivalsShowTheStonesInOrderUntilTheReset) {
    host.flow.TraceSlots({Slot::object_setVisible});
    host.flow.Attach("BoatMiniGame_StonesFeedBack", stones);
    // Cleared before the first tick, so that the hiding done by onInit is in the trace.
    host.Clear();
    // onInit, when the instance first runs, hides them all.
    host.flow.Tick();
    // A lambda, so that the trace is read again at each use and not once here.
    const auto shown = [&] { return Lines({"call object.setVisible"}); };
    EXPECT_EQ(shown(), (Texts{"call object.setVisible(o41, b:0)", "call object.setVisible(o42, b:0)",
                              "call object.setVisible(o43, b:0)", "call object.setVisible(o44, b:0)",
                              "call object.setVisible(o45, b:0)"}));
    host.Clear();
    for (int i = 0; i < 3; ++i) {
        host.flow.SendTo(stones, "BoatMiniGame_StonesFeedBack", "onBoatArrived");
    }
    host.flow.Flush();
    EXPECT_EQ(shown(), (Texts{"call object.setVisible(o41, b:1)", "call object.setVisible(o42, b:1)",
                              "call object.setVisible(o43, b:1)"}));
    host.flow.SendTo(stones, "BoatMiniGame_StonesFeedBack", "onReset");
    host.flow.Flush();
    // The reset sets the index back, so the next arrival begins with the first stone again.
    EXPECT_EQ(host.flow.VarOf(stones, "BoatMiniGame_StonesFeedBack", "nNextStoneIndex"), "n:0");
    host.Clear();
    // Seven arrivals for five stones: five calls are made, starting at o41, while the index runs
    // on to 7. The index is therefore a count of arrivals and may exceed the number of children.
    for (int i = 0; i < 7; ++i) {
        host.flow.SendTo(stones, "BoatMiniGame_StonesFeedBack", "onBoatArrived");
    }
    host.flow.Flush();
    EXPECT_EQ(shown().size(), 5u);
    EXPECT_EQ(shown()[0], "call object.setVisible(o41, b:1)");
    EXPECT_EQ(host.flow.VarOf(stones, "BoatMiniGame_StonesFeedBack", "nNextStoneIndex"), "n:7");
    // Without children only the index moves.
    Object* bare = host.Tagged(50, 1, "Bare");
    host.flow.Attach("BoatMiniGame_StonesFeedBack", bare);
    host.flow.Tick();
    host.Clear();
    host.flow.SendTo(bare, "BoatMiniGame_StonesFeedBack", "onBoatArrived");
    host.flow.SendTo(bare, "BoatMiniGame_StonesFeedBack", "onReset");
    host.flow.SendTo(bare, "BoatMiniGame_StonesFeedBack", "onBoatArrived");
    host.flow.Flush();
    EXPECT_EQ(shown(), Texts{});
    // One arrival makes the index 1, the reset 0 and the second arrival 1 again. A reset that did
    // nothing would leave 2.
    EXPECT_EQ(host.flow.VarOf(bare, "BoatMiniGame_StonesFeedBack", "nNextStoneIndex"), "n:1");
}

TEST_F(BoatMiniGameAIFlow, EveryHandlerSurvivesHostileArgumentsInEveryState) {
    Init();
    host.flow.Attach("BoatMiniGame_StonesFeedBack", stones);
    // The state is entered again before each sweep, since the handlers called in the one before
    // may have changed it.
    for (const char* state : {"idle", "WaitingStart", "BoatIntro", "BoatPlaying", "BoatResult", "BoatFinishing"}) {
        SCOPED_TRACE(state);
        Goto(state);
        // There is no expectation on the results: the test passes when each handler returns from
        // arguments it does not expect.
        host.flow.SweepHandlers(kBoatMiniGameAI, BoatMiniGameAI::GetHandlers(), manager);
    }
    host.flow.SweepHandlers("BoatMiniGame_StonesFeedBack", BoatMiniGame_StonesFeedBack::GetHandlers(), stones);
}

}  // namespace
