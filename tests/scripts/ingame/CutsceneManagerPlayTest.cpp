// CutsceneManager in play on the player's user: cutscene mode and its
// states, camera animations and paths, gestures and the skip timeline, the
// end-of-game sequences, and the pop-up and HUD relays.

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "SDK/OVXXSDK.h"
#include "ingame/CutsceneManager.h"
#include "ingame/HUDInGame.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"

namespace {

using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

constexpr float kPause = 24.0f;
constexpr float kSkip = 27.0f;
constexpr float kPower = 1.0f;

// Session dictionaries by number.
const std::map<std::string, float> kDictionaries = {
    {"RunningVariables", 30}, {"OptionVariables", 31}, {"DebugConfiguration", 32}};

// CutsceneManager on user 1 (player 1), whose active camera is o50; the
// character factory is o60 and the clips "Victory" 4 and "Defeat" 5.
class CutsceneManagerPlay : public ::testing::Test {
protected:
    void SetUp() override {
        player = flow.AddUser(1);
        camera = flow.AddSceneObject(50);
        factory = flow.AddSceneObject(60);
        flow.OverridePackage("peltoSave", "getSessionDictionary", [](i32 count, const Value* a, Value* r) {
            r[0] = OVXX::kNil;
            if (count > 0 && a[0].type == Value::kTypeString) {
                const auto found = kDictionaries.find(a[0].ToString());
                if (found != kDictionaries.end()) {
                    r[0] = OVXX::N(found->second);
                }
            }
            return 1;
        });
        flow.OverridePackage("peltoSave", "getSessionBool", [this](i32 count, const Value* a, Value* r) {
            r[0] = OVXX::kNil;
            if (count > 1 && a[0].type == Value::kTypeNumber && a[1].type == Value::kTypeString) {
                const auto found = session.find(Key(a[0].GetNumber(), a[1].ToString()));
                if (found != session.end()) {
                    r[0] = OVXX::B(found->second);
                }
            }
            return 1;
        });
        flow.OverridePackage("peltoSave", "setSessionBool", [this](i32 count, const Value* a, Value* r) {
            if (count > 2 && a[0].type == Value::kTypeNumber && a[1].type == Value::kTypeString) {
                session[Key(a[0].GetNumber(), a[1].ToString())] = a[2].IsTrue();
            }
            r[0] = OVXX::B(true);
            return 1;
        });
        flow.OverridePackage("korvaGame", "getOSType", [this](i32, const Value*, Value* r) {
            r[0] = OVXX::N(os);
            return 1;
        });
        flow.OverrideSlot(Slot::user_getActiveCamera, [this](i32, const Value*, Value* r) {
            r[0] = flow.Host().H(AIModelManager::kHandleObject, camera);
            return 1;
        });
        flow.TracePackage("peltoEventManager", "sendEventToEventManager");
        flow.AnswerVariable("MainAI", "nGameType", Arg::Number(1));
        flow.Attach(kCutsceneManager, player);
        flow.Tick();
        Set("nPlayerID", Arg::Number(1));
        Set("hCharacterFactory", Arg::ObjectRef(factory));
        Set("nTimeBeforeEnableEndCutsceneSkip", Arg::Number(2));
        Set("sCameraAnimNameVictory", Arg::Text("Victory"));
        Set("sCameraAnimNameDefeat", Arg::Text("Defeat"));
        flow.RunAs(
            kCutsceneManager,
            [&] {
                CutsceneManager m;
                const Value clips = m.GetVariable(OVXX::S("htCameraAnimClipIndexByName"));
                OVXX::hashtable.add(clips, OVXX::S("Victory"), OVXX::N(4.0f));
                OVXX::hashtable.add(clips, OVXX::S("Defeat"), OVXX::N(5.0f));
                OVXX::hashtable.add(clips, OVXX::S("Intro"), OVXX::N(1.0f));
                OVXX::hashtable.add(m.GetVariable(OVXX::S("htCutScenePathsByName")), OVXX::S("Coast"),
                                    flow.Host().H(AIModelManager::kHandleObject, factory));
            },
            player);
        flow.ClearTrace();
        mLogFrom = flow.Host().LogTexts().size();
    }
    static std::string Key(float dictionary, const std::string& entry) {
        return std::to_string(static_cast<int>(dictionary)) + "/" + entry;
    }
    void Flag(const char* dictionary, const char* entry, bool value) {
        session[Key(kDictionaries.at(dictionary), entry)] = value;
    }
    void Send(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        flow.Send(kCutsceneManager, handler, arguments, player);
        flow.Flush();
    }
    void Gesture(float index, float gesture) { Send("onGestureDetected", {Arg::Number(index), Arg::Number(gesture)}); }
    std::string Var(const std::string& variable) { return flow.Var(kCutsceneManager, variable, player); }
    std::string State() { return flow.State(kCutsceneManager, player); }
    void Set(const std::string& variable, const Arg& value) {
        ASSERT_TRUE(flow.SetVar(kCutsceneManager, variable, value, player));
    }
    // Every event sent, posted or called out, in order.
    Texts Events() {
        Texts out;
        for (const std::string& line : flow.TraceTexts()) {
            if (line.rfind("send ", 0) == 0 || line.rfind("post ", 0) == 0 || line.rfind("now ", 0) == 0 ||
                line.rfind("pkg peltoEventManager", 0) == 0) {
                out.push_back(line);
            }
        }
        return out;
    }
    Texts Logs() {
        const Texts lines = flow.Host().LogTexts();
        return Texts(lines.begin() + static_cast<long>(mLogFrom), lines.end());
    }
    int Logged(const std::string& text) {
        int n = 0;
        for (const std::string& line : Logs()) {
            n += line == text ? 1 : 0;
        }
        return n;
    }
    void Reset() {
        flow.ClearTrace();
        mLogFrom = flow.Host().LogTexts().size();
    }
    void EnterMode() {
        Send("onEnableCutSceneMode", {Arg::Boolean(true)});
        flow.Flush();
        ASSERT_EQ(State(), "cutSceneMode");
        Reset();
    }
    void Input(float kind) {
        flow.Attach("HUDInGame");
        flow.RunAs("HUDInGame", [&] {
            HUDInGame m;
            OVXX::table.add(m.GetVariable(OVXX::S("tPlayerInputType")), OVXX::N(kind));
        });
    }

    FlowModelHost flow;
    GamePlayer* player = nullptr;
    Object* camera = nullptr;
    Object* factory = nullptr;
    std::map<std::string, bool> session;
    float os = 0.0f;
    size_t mLogFrom = 0;
};

}  // namespace

TEST_F(CutsceneManagerPlay, ModeOnWritesTheFlagAndTellsCameraMainPlayerAndFactoryOnce) {
    Send("onEnableCutSceneMode", {Arg::Boolean(true)});
    flow.Flush();
    EXPECT_EQ(State(), "cutSceneMode");
    EXPECT_TRUE(session.at(Key(30, "bCutsceneMode")));
    EXPECT_EQ(Logged("[CUTSCENE] Cutscene mode on"), 1);
    EXPECT_EQ(Events(),
              (Texts{"send o50 CameraController.onEnableCutScene(b:1)", "send u0 MainAI.onModeCutScene(b:1)",
                     "send u1 PlayerAI.onEnableCutSceneMode(b:1)", "send o60 CharacterFactoryAI.onCutScene(b:1)"}));
    EXPECT_EQ(Var("bEnableCutsceneSkip"), "b:1");
    // Single player without "bDisplayTips": the tips are not told.
    EXPECT_EQ(flow.TraceTexts("send u0 HUDTipsTutoManager"), (Texts{}));

    // Already on: a focus request records its target and sends nothing.
    Reset();
    Send("onFocusCamera", {Arg::ObjectRef(factory), Arg::Number(12)});
    EXPECT_EQ(Events(), (Texts{}));
    EXPECT_EQ(Logs(), (Texts{}));
    EXPECT_EQ(Var("hfocusobject"), "o60");

    // Leaving an ordinary cutscene sends the camera back to the tower.
    Reset();
    Send("onEnableCutSceneMode", {Arg::Boolean(false)});
    flow.Flush();
    EXPECT_EQ(Logged("[CUTSCENE] Cutscene mode off"), 1);
    const Texts out = Events();
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(Texts(out.end() - 2, out.end()),
              (Texts{"send o50 CameraController.onMoveToTower(n:0.1, n:0.1)",
                     "pkg peltoEventManager.sendEventToEventManager(s:ExitCutScene, n:1)"}));
}

TEST_F(CutsceneManagerPlay, TipsHearOfTheModeOnlyInSinglePlayerWithTipsShown) {
    const struct {
        float type;
        bool tips;
        size_t told;
    } cases[] = {{1, true, 1}, {1, false, 0}, {2, true, 0}, {3, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        flow.AnswerVariable("MainAI", "nGameType", Arg::Number(c.type));
        Flag("OptionVariables", "bDisplayTips", c.tips);
        Send("onEnableCutSceneMode", {Arg::Boolean(false)});
        flow.Flush();
        Reset();
        Send("onEnableCutSceneMode", {Arg::Boolean(true)});
        flow.Flush();
        EXPECT_EQ(flow.TraceTexts("send u0 HUDTipsTutoManager.onChangeGameState(n:3)").size(), c.told);
    }
}

TEST_F(CutsceneManagerPlay, AnEndOfGameModeDisablesSkippingForItsDelayAndLeavingResetsTheState) {
    Send("onEndGame", {Arg::Boolean(true)});
    flow.Flush();
    EXPECT_EQ(State(), "cutSceneMode");
    EXPECT_EQ(Var("bEnableCutsceneSkip"), "b:0");
    EXPECT_EQ(flow.TraceTexts("send o60 CharacterFactoryAI.onCutScene"), (Texts{}));
    flow.RunFor(1.9f);
    EXPECT_EQ(Var("bEnableCutsceneSkip"), "b:0");
    flow.RunFor(0.2f);
    EXPECT_EQ(Var("bEnableCutsceneSkip"), "b:1");
    Reset();
    Send("onEnableCutSceneMode", {Arg::Boolean(false)});
    flow.Flush();
    EXPECT_EQ(Var("nEndGameState"), "n:0");
    EXPECT_EQ(flow.TraceTexts("send o50 CameraController.onMoveToTower"), (Texts{}));
    EXPECT_EQ(flow.TraceTexts("pkg "), (Texts{"pkg peltoEventManager.sendEventToEventManager(s:ExitCutScene, n:1)"}));
    EXPECT_EQ(Var("bSkippingCutScene"), "b:0");
}

TEST_F(CutsceneManagerPlay, UnknownAnimationsStayAndUnknownPathsEnterTheModeWithTheirWarnings) {
    Send("onPlayCameraAnim", {Arg::Text("Nope")});
    flow.Flush();
    EXPECT_EQ(State(), "idle");
    EXPECT_EQ(Logged("[CUTSCENE] CutsceneManager: no camera anim found with the name Nope"), 1);
    EXPECT_EQ(flow.TraceTexts("send o50"), (Texts{}));

    Send("onPlayCameraAnim", {Arg::Text("Intro")});
    flow.Flush();
    EXPECT_EQ(State(), "cutSceneMode");
    EXPECT_EQ(flow.TraceTexts("send o50 CameraController.onStartAnimation"),
              (Texts{"send o50 CameraController.onStartAnimation(n:1, nil, nil)"}));

    Send("onEnableCutSceneMode", {Arg::Boolean(false)});
    flow.Flush();
    Reset();
    Send("onMakeCameraFollowPath", {Arg::Text("Inland"), Arg::Number(3)});
    flow.Flush();
    EXPECT_EQ(State(), "cutSceneMode");
    EXPECT_EQ(Logged("[CUTSCENE] CutsceneManager: No path found with the name Inland."), 1);
    EXPECT_EQ(flow.TraceTexts("send o50 CameraController.onFollowPath"), (Texts{}));

    Send("onMakeCameraFollowPath", {Arg::Text("Coast"), Arg::Number(3)});
    Send("onMakeTargetCameraFollowPath", {Arg::Text("Coast"), Arg::Number(4)});
    EXPECT_EQ(flow.TraceTexts("send o50 CameraController.onFollowPath"),
              (Texts{"send o50 CameraController.onFollowPath(o60, b:1, n:3)"}));
    EXPECT_EQ(flow.TraceTexts("send o50 CameraController.onCameraTargetFollowPath"),
              (Texts{"send o50 CameraController.onCameraTargetFollowPath(o60, n:4)"}));
}

TEST_F(CutsceneManagerPlay, GesturesAreBlockedPausedIgnoredOrEndTheSequence) {
    struct Case {
        const char* what;
        bool delaying;
        bool interlude;
        bool skip;
        float endState;
        float gesture;
        Texts sent;  // to MainAI
        const char* warning;
    };
    const std::vector<Case> cases = {
        {"delayed pause", true, false, true, 0, kPause, {}, "[GAME] not skipping cutscene because waiting for pause."},
        {"pause from index 1", false, false, true, 0, kPause, {"send u0 MainAI.onGamePause(n:2)"}, nullptr},
        {"pause in an interlude", false, true, true, 1, kPause, {"send u0 MainAI.onGamePause(n:2)"}, nullptr},
        {"interlude", false, true, true, 0, kSkip, {}, nullptr},
        {"skipping off", false, false, false, 1, kPower, {}, nullptr},
        {"end of game, power gesture",
         false,
         false,
         true,
         2,
         kPower,
         {"send u0 MainAI.onEndGame(n:1, n:1)"},
         "[GAME] CutsceneManager.onGestureDetected ( ), with gesture kGestureSkipCutscene. For end Game cutscene."},
        {"ordinary, power gesture", false, false, true, 0, kPower, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        flow.AnswerVariable("MainAI", "bDelayingPause", Arg::Boolean(c.delaying));
        Set("bInInterlude", Arg::Boolean(c.interlude));
        Set("bEnableCutsceneSkip", Arg::Boolean(c.skip));
        Set("nEndGameState", Arg::Number(c.endState));
        Set("bSkippingCutScene", Arg::Boolean(false));
        Reset();
        Gesture(1, c.gesture);
        EXPECT_EQ(flow.TraceTexts("send u0 MainAI"), c.sent);
        EXPECT_EQ(flow.TraceTexts("pkg "), (Texts{}));
        if (c.warning != nullptr) {
            EXPECT_EQ(Logged(c.warning), 1);
        }
    }
    // The sequence ends once: a second gesture and the camera's end send
    // nothing more.
    Reset();
    Gesture(0, kPower);
    Send("onCameraEndAnimation");
    EXPECT_EQ(flow.TraceTexts("send u0 MainAI"), (Texts{}));
}

TEST_F(CutsceneManagerPlay, ASkipDarkensSnapsBackBrightensAndGoesIdleOnItsTimeline) {
    EnterMode();
    Gesture(0, kSkip);
    EXPECT_EQ(Logged("[GAME] CutsceneManager.onGestureDetected ( ), with gesture kGestureSkipCutscene."), 1);
    EXPECT_EQ(flow.TraceTexts("pkg "),
              (Texts{"pkg peltoEventManager.sendEventToEventManager(s:onSkippingCutscene, n:1)"}));
    flow.Flush();
    EXPECT_EQ(flow.TraceTexts("send u0 HUDManagerAI"),
              (Texts{"send u0 HUDManagerAI.onFadeDarkMask(s:InGameSingle, n:1.25, b:1)"}));
    EXPECT_EQ(flow.TraceTexts("post 0.85 o50 CameraController.onInstantMoveToTower"),
              (Texts{"post 0.85 o50 CameraController.onInstantMoveToTower()"}));
    // A second skip is ignored.
    Gesture(0, kSkip);
    EXPECT_EQ(flow.TraceTexts("pkg ").size(), 1u);

    flow.RunFor(1.15f);
    EXPECT_EQ(flow.TraceTexts("send u0 HUDManagerAI").size(), 1u);
    flow.RunFor(0.1f);
    EXPECT_EQ(flow.TraceTexts("send u0 HUDManagerAI").back(),
              "send u0 HUDManagerAI.onFadeDarkMask(s:InGameSingle, n:1.25, b:0)");
    flow.RunFor(1.5f);
    EXPECT_EQ(State(), "cutSceneMode");
    flow.RunFor(0.1f);
    EXPECT_EQ(State(), "idle");
    EXPECT_EQ(Var("bSkippingCutScene"), "b:0");
}

TEST_F(CutsceneManagerPlay, EndOfGameSequencesTitleReportAndAnimate) {
    struct Case {
        const char* what;
        bool victory;
        bool draw;
        bool tablet;
        bool campaign;
        Texts sent;
    };
    const std::vector<Case> cases = {
        {"victory",
         true,
         false,
         false,
         false,
         {"send u0 HUDInGame.onEndGame(s:title_won, n:1, n:0)", "send u0 MainAI.onGameOver(n:0)",
          "send o60 CharacterFactoryAI.onPlayEndGameAnim(b:1)",
          "send o50 CameraController.onStartAnimation(n:4, n:1, s:CutsceneManager)"}},
        {"defeat",
         false,
         false,
         false,
         false,
         {"send u0 HUDInGame.onEndGame(s:title_lost, n:1, n:1)", "send u0 MainAI.onGameOver(n:1)",
          "send o60 CharacterFactoryAI.onPlayEndGameAnim(b:0)",
          "send o50 CameraController.onStartAnimation(n:5, n:1, s:CutsceneManager)"}},
        {"defeat, tablet, campaign",
         false,
         false,
         true,
         true,
         {"send u0 HUDInGame.onEndGame(s:title_lost, n:1, n:1)", "send u0 MainAI.onGameOver(n:1)",
          "send o60 CharacterFactoryAI.onPlayEndGameAnim(b:0)",
          "send o50 CameraController.onStartAnimation(n:5, n:1, s:CutsceneManager)"}},
        {"defeat, tablet",
         false,
         false,
         true,
         false,
         {"send u0 HUDInGame.onEndGame(s:lbl_tower_built, n:1, n:1)", "send u0 MainAI.onGameOver(n:1)",
          "send o60 CharacterFactoryAI.onPlayEndGameAnim(b:0)",
          "send o50 CameraController.onStartAnimation(n:5, n:1, s:CutsceneManager)"}},
        {"draw",
         false,
         true,
         false,
         false,
         {"send u0 MainAI.onGameOver(n:2)", "send u0 HUDInGame.onEndGame(s:title_draw, n:1, n:42)",
          "send o60 CharacterFactoryAI.onPlayEndGameAnim(b:1)",
          "send o50 CameraController.onStartAnimation(n:4, n:1, s:CutsceneManager)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Send("onReset");
        flow.Flush();
        Flag("RunningVariables", "bTabletMode", c.tablet);
        flow.AnswerVariable("MainAI", "bCampaignMission", Arg::Boolean(c.campaign));
        Reset();
        if (c.draw) {
            Send("onDraw");
        } else {
            Send("onEndGame", {Arg::Boolean(c.victory)});
        }
        // The handler's events, then the mode's entry.
        const Texts sent = Events();
        ASSERT_GE(sent.size(), c.sent.size());
        EXPECT_EQ(Texts(sent.begin(), sent.begin() + static_cast<long>(c.sent.size())), c.sent);
        EXPECT_EQ(sent[c.sent.size()], "send o50 CameraController.onEnableCutScene(b:1)");
        EXPECT_EQ(Var("nEndGameState"), c.draw ? "n:3" : c.victory ? "n:1" : "n:2");
        flow.Flush();
        EXPECT_EQ(State(), "cutSceneMode");
        // The camera's end hands the result over once.
        Reset();
        Send("onCameraEndAnimation");
        Send("onCameraEndAnimation");
        EXPECT_EQ(flow.TraceTexts("send u0 MainAI"), (Texts{std::string("send u0 MainAI.onEndGame(n:") +
                                                            (c.draw      ? "2"
                                                             : c.victory ? "0"
                                                                         : "1") +
                                                            ", n:1)"}));
    }
}

// Two ends in one frame (the mission's countdown running out as the tower
// is finished, say): the first is staged, the second changes nothing, so
// one title, one game over and one result; a reset lets the next game end.
TEST_F(CutsceneManagerPlay, ASecondEndWhileOneIsStagedIsRefused) {
    struct Case {
        const char* what;
        bool firstVictory;
        const char* second;  // "victory", "defeat" or "draw"
        const char* result;  // MainAI.onEndGame's first argument
    };
    const Case cases[] = {
        {"defeat then victory", false, "victory", "n:1"},
        {"victory then defeat", true, "defeat", "n:0"},
        {"defeat then defeat", false, "defeat", "n:1"},
        {"victory then draw", true, "draw", "n:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Send("onReset");
        flow.Flush();
        Reset();
        flow.Send(kCutsceneManager, "onEndGame", {Arg::Boolean(c.firstVictory)}, player);
        if (std::string(c.second) == "draw") {
            flow.Send(kCutsceneManager, "onDraw", {}, player);
        } else {
            flow.Send(kCutsceneManager, "onEndGame", {Arg::Boolean(std::string(c.second) == "victory")}, player);
        }
        flow.Flush();
        flow.Flush();
        EXPECT_EQ(flow.TraceTexts("send u0 HUDInGame.onEndGame").size(), 1u);
        EXPECT_EQ(flow.TraceTexts("send u0 MainAI.onGameOver").size(), 1u);
        EXPECT_EQ(flow.TraceTexts("send o50 CameraController.onStartAnimation").size(), 1u);
        EXPECT_EQ(Var("nEndGameState"), c.firstVictory ? "n:1" : "n:2");
        EXPECT_EQ(Logged(std::string("[CUTSCENE] CutsceneManager: the game has already ended (") +
                         (c.firstVictory ? "1" : "2") + "), end ignored"),
                  1);
        Send("onCameraEndAnimation");
        EXPECT_EQ(flow.TraceTexts("send u0 MainAI.onEndGame"),
                  (Texts{std::string("send u0 MainAI.onEndGame(") + c.result + ", n:1)"}));
    }
    // After a reset the next end is staged again.
    Send("onReset");
    flow.Flush();
    Reset();
    Send("onEndGame", {Arg::Boolean(true)});
    EXPECT_EQ(flow.TraceTexts("send u0 HUDInGame.onEndGame"),
              (Texts{"send u0 HUDInGame.onEndGame(s:title_won, n:1, n:0)"}));
}

TEST_F(CutsceneManagerPlay, AMissingClipWarnsAfterTheAnimationIsAskedFor) {
    Set("sCameraAnimNameDefeat", Arg::Text("Gone"));
    Send("onEndGame", {Arg::Boolean(false)});
    EXPECT_EQ(flow.TraceTexts("send o50 CameraController.onStartAnimation"),
              (Texts{"send o50 CameraController.onStartAnimation(nil, n:1, s:CutsceneManager)"}));
    EXPECT_EQ(Logged("[CUTSCENE] CutsceneManager: camera anim not found"), 1);
}

TEST_F(CutsceneManagerPlay, DisabledEndSequencesReportAtOnce) {
    Flag("DebugConfiguration", "bDisableCutsceneEndGame", true);
    Send("onEndGame", {Arg::Boolean(false)});
    const Texts sent = Events();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0], "send u0 MainAI.onEndGame(n:1, n:1)");
    EXPECT_EQ(flow.TraceTexts("send u0 HUDInGame"), (Texts{}));
    EXPECT_EQ(flow.TraceTexts("send u0 MainAI.onGameOver"), (Texts{}));
    EXPECT_EQ(flow.TraceTexts("send o50 CameraController.onStartAnimation"), (Texts{}));
    EXPECT_EQ(Var("nEndGameState"), "n:2");
    Send("onReset");
    flow.Flush();
    Reset();
    Send("onDraw");
    EXPECT_EQ(flow.TraceTexts("send u0 MainAI.onEndGame"), (Texts{"send u0 MainAI.onEndGame(n:2, n:1)"}));
    EXPECT_EQ(flow.TraceTexts("send u0 MainAI.onGameOver"), (Texts{}));
    EXPECT_EQ(Var("nEndGameState"), "n:3");
}

TEST_F(CutsceneManagerPlay, AnEndOfGameDuringACutsceneKeepsSkippingOnSoAGestureEndsItAtOnce) {
    EnterMode();
    Send("onEndGame", {Arg::Boolean(true)});
    flow.Flush();
    EXPECT_EQ(Var("bEnableCutsceneSkip"), "b:1");
    EXPECT_EQ(Var("nEndGameState"), "n:1");
    Reset();
    Gesture(0, kPower);
    EXPECT_EQ(flow.TraceTexts("send u0 MainAI"), (Texts{"send u0 MainAI.onEndGame(n:0, n:1)"}));
}

TEST_F(CutsceneManagerPlay, InputPopUpsTakeTheSuffixOfThePlayersInput) {
    const struct {
        float kind;
        float os;
        const char* key;
    } cases[] = {
        {2, 0, "K_xboxkinect"}, {1, 13, "K_ps3controller"}, {1, 5, "K_xboxcontroller"}, {1, 7, "K_xboxcontroller"},
        {3, 0, "K_ps3move"},    {4, 0, "K_mouse"},          {5, 0, "K_touch"},          {6, 0, "K"}};
    Input(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        flow.RunAs("HUDInGame", [&] {
            HUDInGame m;
            OVXX::table.setAt(m.GetVariable(OVXX::S("tPlayerInputType")), OVXX::N(0.0f), OVXX::N(c.kind));
        });
        os = c.os;
        Reset();
        Send("onDisplayInputSpecPopUp", {Arg::Text("K"), Arg::Nil(), Arg::Number(3)});
        EXPECT_EQ(flow.TraceTexts("send u0 GenericPopupAI"),
                  (Texts{std::string("send u0 GenericPopupAI.onCreatePopup(n:2, s:") + c.key + ", n:0, n:3)"}));
        EXPECT_EQ(Logged("[Cutscene] Using tips for mouse. Fix that."), c.kind == 5 ? 1 : 0);
    }
    // A player number that is not an index reads no kind.
    for (float id : {std::numeric_limits<float>::quiet_NaN(), 9.0f, 0.0f}) {
        Set("nPlayerID", Arg::Number(id));
        Reset();
        Send("onDisplayInputSpecPopUp", {Arg::Text("K"), Arg::Nil(), Arg::Number(3)});
        EXPECT_EQ(flow.TraceTexts("send u0 GenericPopupAI"),
                  (Texts{"send u0 GenericPopupAI.onCreatePopup(n:2, s:K, n:0, n:3)"}));
    }
}

TEST_F(CutsceneManagerPlay, RelaysSendTheirFixedEvents) {
    struct Case {
        const char* handler;
        std::vector<Arg> arguments;
        Texts sent;
    };
    const std::vector<Case> cases = {
        {"onSetHUDInGameVisibility",
         {Arg::Boolean(false)},
         {"send u0 HUDManagerInGameAI.onSetTemplateVisible(s:InGameSingle, b:0)"}},
        {"onFadeHUDInGame",
         {Arg::Boolean(true)},
         {"send u0 HUDManagerInGameAI.onFadeTemplate(s:InGameSingle, b:1, n:1)"}},
        {"onDisplayInterlude",
         {Arg::Text("I"), Arg::Number(7)},
         {"send u0 GenericPopupAI.onCreatePopup(n:3, s:I, n:0, n:0, s:GenericPopupAI, s:onClickedButton, n:7)"}},
        {"onDisplayPopUp",
         {Arg::Text("P"), Arg::Number(99), Arg::Number(5)},
         {"send u0 GenericPopupAI.onCreatePopup(n:2, s:P, n:0, n:5)"}},
        {"onDisplayTips",
         {Arg::Text("T"), Arg::Number(6)},
         {"send u0 GenericPopupAI.onCreatePopup(n:1, s:T, n:0, n:6)"}},
        {"onHidePopUp", {}, {"send u0 GenericPopupAI.onDestroyPopup(n:2, n:1)"}},
        {"onHideTips", {}, {"send u0 GenericPopupAI.onDestroyPopup(n:1, n:1)"}},
        {"onScreenFade",
         {Arg::Boolean(false), Arg::Number(50)},
         {"send u0 HUDManagerAI.onFadeDarkMask(s:InGameSingle, n:0.5, b:0)"}},
        {"onPointerMove",
         {Arg::Nil(), Arg::Number(0.25f), Arg::Number(0.75f)},
         {"now u1 InGameCursorAI.onSetHUDCursorPosition(n:0.25, n:0.75)"}},
    };
    Set("bPopUpDisplayed", Arg::Boolean(true));
    Set("bTipsDisplayed", Arg::Boolean(true));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        Reset();
        Send(c.handler, c.arguments);
        EXPECT_EQ(Events(), c.sent);
    }
    EXPECT_EQ(Var("bPopUpDisplayed"), "b:0");
    EXPECT_EQ(Var("bTipsDisplayed"), "b:0");

    // Tablet mode fades its own template's dark mask.
    Flag("RunningVariables", "bTabletMode", true);
    Reset();
    Send("onScreenFade", {Arg::Boolean(true), Arg::Number(125)});
    EXPECT_EQ(flow.TraceTexts("send u0 HUDManagerAI"),
              (Texts{"send u0 HUDManagerAI.onFadeDarkMask(s:InGameSingleTablet, n:1.25, b:1)"}));
}
