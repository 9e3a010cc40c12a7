// MainAI's pause: the request and its postponement while the flow is busy,
// the Paused state's entry and leave, the return to the paused state, the
// artificial pause and the application going to the background.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "MainAIPlayHost.h"

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using Texts = std::vector<std::string>;

namespace {

// Fixture for the pause tests, which share one pattern: put MainAI's variables and session flags
// in place by hand, clear the trace and the log, call a handler or state function, then compare
// the recorded lines. Expected values carry a type prefix, so a true boolean reads "b:1", the
// number 1 "n:1" and a text starts with "s:".
class MainAIPause : public ::testing::Test {
protected:
    // The game type constants are read inside AsMain, as are the direct calls of MainAI's
    // functions. A running level is the baseline, so a test about a cleared level has to switch
    // bLevelRunning off itself. The closing Clear keeps this setup out of the first test's counts.
    MainAIPause() {
        host.AsMain([&](MainAI&) {
            single = korvaConstants::kGameTypeSingle;
            coop = korvaConstants::kGameTypeMultiCoop;
            versus = korvaConstants::kGameTypeMultiVersus;
        });
        host.flow.SetVar("MainAI", "bLevelRunning", Arg::Boolean(true));
        host.Clear();
    }
    // Calls the handler directly with a count and a pointer, as the script side passes arguments.
    // The vector is taken by value so that data() gives a writable pointer that stays valid for
    // the whole call.
    void Pause(std::vector<Value> arguments) {
        host.AsMain([&](MainAI& m) { m.onGamePause(static_cast<int>(arguments.size()), arguments.data()); });
    }
    std::string Var(const char* name) { return host.flow.Var("MainAI", name); }

    MainAIPlayHost host;
    Value single, coop, versus;
};

// Walks one request through four outcomes: ignored in demo mode, postponed while the flow is busy,
// taken, or refused with a log line. Every check runs for every case with an expected count of 0
// or 1, so an outcome that also does part of another one's work fails too.
TEST_F(MainAIPause, RequestByStateAndFlags) {
    struct Case {
        const char* state;
        const char* flag;  // set true for the request
        const char* outcome;
    };
    const Case cases[] = {
        {"GameRunning", "bDemoMode", "demo"}, {"Loading", nullptr, "delay"},         {"Reset", nullptr, "delay"},
        {"Initialization", nullptr, "delay"}, {"Menu", "bReturningToMenu", "delay"}, {"Menu", "bWillLoad", "delay"},
        {"GameRunning", nullptr, "pause"},    {"Cutscene", nullptr, "pause"},        {"EndLoading", nullptr, "pause"},
        {"GameOver", nullptr, "refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " " + (c.flag != nullptr ? c.flag : ""));
        // Undoes what the case before left behind. After a "delay" case bDelayingPause is still
        // true, and the next request would then be dropped as a second one instead of being judged
        // by its own state.
        host.flow.SetVar("MainAI", "bDelayingPause", Arg::Boolean(false));
        host.flow.SetVar("MainAI", "sPauseOldState", Arg::Text(""));
        // Starts as true so that a change can be seen: a pause taken in EndLoading turns it to
        // "b:0", and the other cases must leave "b:1".
        host.flow.SetVar("MainAI", "bClearEndLoadingListeners", Arg::Boolean(true));
        // Replaces the answer of user.getAIState and does not move MainAI into the state, so no
        // entry code of Loading, Reset or the others runs here.
        host.AnswerState(c.state);
        const bool demo = c.flag != nullptr && std::string(c.flag) == "bDemoMode";
        // Demo mode lives in the session's RunningVariables, while the other two flags are
        // MainAI's own variables. Writing it in each pass, true or false, also switches it off
        // again after the demo case.
        host.SetSession("RunningVariables", "bDemoMode", Arg::Boolean(demo));
        if (c.flag != nullptr && !demo) {
            host.flow.SetVar("MainAI", c.flag, Arg::Boolean(true));
        }
        host.Clear();
        Pause({N(1)});
        const std::string outcome = c.outcome;
        EXPECT_EQ(host.Count("[GAME] MainAI.onGamePause. Demo mode is enabled, ignoring pause request!"),
                  outcome == "demo" ? 1 : 0);
        EXPECT_EQ(host.Count("[GAME] Delaying pause processing."), outcome == "delay" ? 1 : 0);
        EXPECT_EQ(Var("sPauseOldState"), outcome == "pause" ? std::string("s:") + c.state : "s:");
        // The menu is told which player asked: the 1 given to Pause comes back as "n:1".
        EXPECT_EQ(host.flow.TraceTexts("send u0 KorvaMenuAI.onGamePause"),
                  outcome == "pause" ? Texts{"send u0 KorvaMenuAI.onGamePause(n:1)"} : Texts{});
        EXPECT_EQ(host.flow.TraceTexts("send u0 HUDManagerAI.onSetBands43Visible"),
                  outcome == "pause" ? Texts{"send u0 HUDManagerAI.onSetBands43Visible(b:1)"} : Texts{});
        EXPECT_EQ(host.Count("[GAME] Trying to display pause menu when in state GameOver"),
                  outcome == "refused" ? 1 : 0);
        const bool fromEndLoading = outcome == "pause" && std::string(c.state) == "EndLoading";
        // A pause taken while the loading ends first has to finish the loading screen and enable
        // the menus and the input, in this order. LeavingGoesBackToThePausedState covers the way
        // back, where the loading screen is started again.
        EXPECT_EQ(host.Lines({"send u0 LoadingAI", "now u0 MenuManagerAI", "now u0 InputManager"}),
                  fromEndLoading ? (Texts{"send u0 LoadingAI.onFinishLoading()", "now u0 MenuManagerAI.onEnable(b:1)",
                                          "now u0 InputManager.onEnable(b:1)"})
                                 : Texts{});
        EXPECT_EQ(Var("bClearEndLoadingListeners"), fromEndLoading ? "b:0" : "b:1");
        if (outcome == "delay") {
            // A second request meanwhile is dropped with its warning.
            host.Clear();
            Pause({N(1)});
            // The escapes are the single Latin-1 bytes of the accented letters, and the log is
            // matched byte by byte; the same text typed in a UTF-8 source would not match. The "j"
            // and the space after them are not hex digits, so they end the escapes.
            EXPECT_EQ(host.Count("[GAME] Attention on a d\xE9j\xE0 un delay pause !!"), 1);
            EXPECT_EQ(Var("bDelayingPause"), "b:1");
        }
        // The flag has to go before the next case. The "GameRunning" case expects a pause, and a
        // leftover bReturningToMenu or bWillLoad is a reason to postpone.
        if (c.flag != nullptr && !demo) {
            host.flow.SetVar("MainAI", c.flag, Arg::Boolean(false));
        }
    }
}

TEST_F(MainAIPause, PostponedRequestRetriesUntilTheFlowIsFree) {
    host.AnswerState("Loading");
    // Sent as a message rather than called, since the postponement runs over several frames. The
    // second argument, false, must survive the wait: it shows up at the end as bShowPauseScreen
    // "b:0".
    host.flow.Send("MainAI", "onGamePause", {Arg::Number(1), Arg::Boolean(false)});
    host.flow.Flush();
    EXPECT_EQ(Var("bDelayingPause"), "b:1");
    host.flow.RunFor(1.05f);
    // Two tries are logged in the first 1.05 s, and the one that succeeds falls within the next
    // 0.6 s. This fits a retry about every half second, so a change of that delay means changing
    // both RunFor lengths.
    EXPECT_EQ(host.Count("[GAME] Delaying game pause changement processing. sMainAIState=Loading"), 2);
    host.AnswerState("GameRunning");
    host.flow.RunFor(0.6f);
    EXPECT_EQ(host.Count("[GAME] fin du delayinggamepause"), 1);
    // One more tick lets the request made again by the last retry be handled before the variables
    // are read.
    host.flow.Tick();
    EXPECT_EQ(Var("bDelayingPause"), "b:0");
    EXPECT_EQ(Var("sPauseOldState"), "s:GameRunning");
    EXPECT_EQ(Var("bShowPauseScreen"), "b:0");
    EXPECT_EQ(host.flow.TraceTexts("send u0 KorvaMenuAI.onGamePause"), Texts{"send u0 KorvaMenuAI.onGamePause(n:1)"});
}

TEST_F(MainAIPause, TwoPlayerGamesGiveBothPlayersTheMenusPresence) {
    host.flow.TracePackage("peltoUser", "isUserSignedIn");
    // The answer stays GameRunning for the whole loop, so the pause taken in one pass does not
    // change what the next request sees.
    host.AnswerState("GameRunning");
    // Loops over pointers so that the expectation can be chosen by address, type == &single,
    // without comparing script values. Player 2 asks in each pass: the query for 1 comes first,
    // and the two-player types add one for 0.
    for (const Value* type : {&single, &coop, &versus}) {
        host.flow.SetVar("MainAI", "nGameType", Arg::Number(type->ToNumber()));
        host.Clear();
        Pause({N(2)});
        EXPECT_EQ(host.flow.TraceTexts("pkg peltoUser"),
                  type == &single ? Texts{"pkg peltoUser.isUserSignedIn(n:1)"}
                                  : (Texts{"pkg peltoUser.isUserSignedIn(n:1)", "pkg peltoUser.isUserSignedIn(n:0)"}));
    }
}

TEST_F(MainAIPause, PausedEntryAndLeaveOverOneAndTwoScenes) {
    host.flow.TracePackage("korvaGame", "setGamePhase");
    // Player 1 is on scene 1 and player 2 on scene 2. By the numbering in Players, the scene
    // managers are o11 and o21, and the power managers 10*1+4+1 = o15 and 10*2+4+2 = o26.
    host.Players({1, 2}, 2, versus);
    host.flow.SetVar("MainAI", "sPauseOldState", Arg::Text("GameRunning"));
    host.flow.SetVar("MainAI", "bShowPauseScreen", Arg::Boolean(true));
    host.Clear();
    host.AsMain([](MainAI& m) { m.Paused_onEnter(); });
    // The order matters as well as the content: the shared models on u0 come first, then scene by
    // scene the characters, the sound and the power manager, then both vibrations and last the
    // mission manager. The prefix "send o" lets through messages to any object, so an extra one
    // fails the comparison.
    EXPECT_EQ(host.Lines({"send u0 PauseAI", "send u0 MusicAI", "send u0 AchievementsAI", "send u0 HUDTips", "send o",
                          "send u1 Sound", "send u2 Sound", "send u1 Vib", "send u2 Vib", "now u0 MissionManagerAI"}),
              (Texts{"send u0 PauseAI.onStart(b:1)", "send u0 MusicAI.onGameIsPaused()",
                     "send u0 AchievementsAI.onGamePause()", "send u0 HUDTipsTutoManager.onSetPause(b:1)",
                     "send o11 CharacterFactoryAI.onGamePause()", "send u1 SoundManagerAI.onGamePause()",
                     "send o15 PowerManagerAI.onPause()", "send o21 CharacterFactoryAI.onGamePause()",
                     "send u2 SoundManagerAI.onGamePause()", "send o26 PowerManagerAI.onPause()",
                     "send u1 VibrationAI.onSetPause(b:1)", "send u2 VibrationAI.onSetPause(b:1)",
                     "now u0 MissionManagerAI.onPause(b:1)"}));
    EXPECT_EQ(host.Count("sPauseOldState: GameRunning"), 1);
    EXPECT_EQ(host.Count("bDisplayRestartButton: true"), 1);

    host.Clear();
    host.AsMain([](MainAI& m) { m.Paused_onLeave(); });
    // Not a plain mirror of the entry: the power managers o15 and o26 get no message on leaving,
    // and the "send o" prefix would show one.
    EXPECT_EQ(
        host.Lines({"send u0 MenuManagerAI", "send u0 MusicAI", "send u0 AchievementsAI", "send u0 HUDTips", "send o",
                    "send u1 Sound", "send u2 Sound", "send u1 Vib", "send u2 Vib", "now u0 MissionManagerAI"}),
        (Texts{"send u0 MenuManagerAI.onEnable(b:0)", "send u0 MusicAI.onLeavePause()",
               "send u0 AchievementsAI.onLeavePause()", "send u0 HUDTipsTutoManager.onSetPause(b:0)",
               "send o11 CharacterFactoryAI.onGameResume()", "send u1 SoundManagerAI.onLeavePause()",
               "send o21 CharacterFactoryAI.onGameResume()", "send u2 SoundManagerAI.onLeavePause()",
               "send u1 VibrationAI.onSetPause(b:0)", "send u2 VibrationAI.onSetPause(b:0)",
               "now u0 MissionManagerAI.onPause(b:0)"}));
}

// The pause left for the menus after the level was cleared: its scene
// count still says one, but no player's user is left to ask for.
TEST_F(MainAIPause, LeavingAfterTheLevelWasClearedAsksForNoUser) {
    // No Players call here, so no user 1 exists although the scene count says one. This also
    // overrides the fixture's running level.
    host.flow.SetVar("MainAI", "nNbScenes", Arg::Number(1));
    host.flow.SetVar("MainAI", "bLevelRunning", Arg::Boolean(false));
    host.Clear();
    host.AsMain([](MainAI& m) { m.Paused_onLeave(); });
    EXPECT_EQ(host.Count("invalid argument"), 0);
    EXPECT_EQ(host.Lines({"send u1"}), Texts{});
}

TEST_F(MainAIPause, RestartButtonAndArtificialPauseOnEntry) {
    host.Players({1}, 1, single);
    struct Case {
        bool levelRunning;
        const char* oldState;
        bool artificial;
        const char* restart;
        bool perScene;
    };
    // The restart button needs a running level and GameRunning as the old state, so rows two and
    // three expect "b:0". The last row keeps the button but skips the per-scene pause, because the
    // artificial pause already holds the scenes.
    const Case cases[] = {{true, "GameRunning", false, "b:1", true},
                          {true, "Cutscene", false, "b:0", true},
                          {false, "GameRunning", false, "b:0", true},
                          {true, "GameRunning", true, "b:1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.oldState) + std::to_string(c.levelRunning) + std::to_string(c.artificial));
        host.flow.SetVar("MainAI", "bLevelRunning", Arg::Boolean(c.levelRunning));
        host.flow.SetVar("MainAI", "sPauseOldState", Arg::Text(c.oldState));
        host.flow.SetVar("MainAI", "bShowPauseScreen", Arg::Boolean(true));
        host.flow.SetVar("MainAI", "bArtificialPause", Arg::Boolean(c.artificial));
        host.Clear();
        host.AsMain([](MainAI& m) { m.Paused_onEnter(); });
        EXPECT_EQ(host.flow.TraceTexts("send u0 PauseAI"),
                  Texts{std::string("send u0 PauseAI.onStart(") + c.restart + ")"});
        EXPECT_EQ(host.flow.TraceTexts("send o11").size(), c.perScene ? 1u : 0u);
        EXPECT_EQ(host.flow.TraceTexts("now u0 MissionManagerAI").size(), c.perScene && c.levelRunning ? 1u : 0u);
        host.Clear();
        host.AsMain([](MainAI& m) { m.Paused_onLeave(); });
        // Without a running level the scenes are paused on entry but not resumed on leaving; all
        // sound is stopped instead. In the third row o11 therefore gets one message on entry and
        // none here.
        EXPECT_EQ(host.flow.TraceTexts("send o11").size(), c.perScene && c.levelRunning ? 1u : 0u);
        EXPECT_EQ(host.flow.TraceTexts("now u0 MissionManagerAI").size(), c.perScene && c.levelRunning ? 1u : 0u);
        EXPECT_EQ(host.flow.TraceTexts("send u1 SoundManagerAI.onStopAllSound").size(), c.levelRunning ? 0u : 1u);
    }
}

TEST_F(MainAIPause, LeavingGoesBackToThePausedState) {
    struct Case {
        const char* state;  // MainAI's current state
        const char* oldState;
        bool levelRunning;
        const char* next;  // "" when it stays
    };
    // Play and cutscene are gone back to while the level runs, EndLoading even without it.
    // GameOver is not gone back to, and a call outside Paused changes nothing.
    const Case cases[] = {{"Paused", "GameRunning", true, "GameRunning"},
                          {"Paused", "Cutscene", true, "Cutscene"},
                          {"Paused", "EndLoading", true, "EndLoading"},
                          {"Paused", "EndLoading", false, "EndLoading"},
                          {"Paused", "GameOver", true, ""},
                          {"Paused", "GameRunning", false, ""},
                          {"GameRunning", "GameRunning", true, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " " + c.oldState + std::to_string(c.levelRunning));
        // Passing through Menu makes the next Enter a real change of state, also after a case that
        // stayed in Paused. The variables are set after both entries so that the entry code cannot
        // overwrite them.
        host.Enter("Menu");
        host.Enter(c.state);
        host.flow.SetVar("MainAI", "sPauseOldState", Arg::Text(c.oldState));
        host.flow.SetVar("MainAI", "bLevelRunning", Arg::Boolean(c.levelRunning));
        host.Clear();
        host.AsMain([](MainAI& m) { m.onLeavePause(0, nullptr); });
        host.flow.Flush();
        const std::string next = c.next;
        EXPECT_EQ(host.flow.State("MainAI"), next.empty() ? c.state : next);
        Texts expected;
        if (next == "GameRunning" || next == "Cutscene") {
            expected = {"now u0 HUDManagerAI.onSetBands43Visible(b:0)"};
        } else if (next == "EndLoading") {
            expected = {"now u0 HUDManagerAI.onSetBands43Visible(b:1)", "now u0 LoadingAI.onStartLoading()"};
        }
        EXPECT_EQ(host.Lines({"now u0 HUDManagerAI", "now u0 LoadingAI"}), expected);
        // The log line is wider than the change of state: with GameOver as the old state and a
        // running level it is written, yet MainAI stays in Paused.
        const bool logged =
            std::string(c.state) == "Paused" && (c.levelRunning || std::string(c.oldState) == "EndLoading");
        EXPECT_EQ(host.Count(std::string("[GAME] leaving pause, going into ") + c.oldState), logged ? 1 : 0);
    }
}

TEST_F(MainAIPause, ArtificialPauseFreezesWithoutChangingTheState) {
    host.Players({1}, 1, single);
    host.flow.TraceSlots({ScriptAPI::Slot::scene_setRenderSwitch, ScriptAPI::Slot::scene_setPostEffect4Parameters});
    // Each pass ends with the resume, so the tablet pass starts from an unpaused game again.
    for (bool tablet : {false, true}) {
        SCOPED_TRACE(tablet);
        host.SetSession("RunningVariables", "bTabletMode", Arg::Boolean(tablet));
        host.Clear();
        host.AsMain([](MainAI& m) {
            const Value a[] = {B(true)};
            m.onActionPauseGame(1, a);
        });
        EXPECT_EQ(Var("bArtificialPause"), "b:1");
        EXPECT_EQ(host.flow.State("MainAI"), "Menu");
        Texts pause = host.Lines({"now o", "send u1", "now u1", "now u0", "call scene."});
        // An assertion that ends the test, because the lines below index into the list.
        ASSERT_EQ(pause.size(), 7u);
        EXPECT_EQ(pause[0], "now o11 CharacterFactoryAI.onGamePause()");
        EXPECT_EQ(pause[1], "send u1 SoundManagerAI.onGamePause()");
        // In tablet mode the player is disabled by an immediate call, otherwise by a sent message;
        // its place in the order is the same.
        EXPECT_EQ(pause[2], tablet ? "now u1 PlayerAI.onEnable(b:0)" : "send u1 PlayerAI.onEnable(b:0)");
        EXPECT_EQ(pause[3], "send u1 VibrationAI.onSetPause(b:1)");
        EXPECT_EQ(pause[4], "now u0 MissionManagerAI.onPause(b:1)");
        // rfind with position 0 is a starts-with test. Start and end of the line are checked
        // separately, which leaves the scene handle between them free to differ.
        EXPECT_EQ(pause[5].rfind("call scene.setRenderSwitch(", 0), 0u);
        EXPECT_NE(pause[5].find("b:1)"), std::string::npos);
        EXPECT_EQ(pause[6].rfind("call scene.setPostEffect4Parameters(", 0), 0u);
        EXPECT_NE(pause[6].find("n:0.894118, n:0.576471, n:0.454902, n:1)"), std::string::npos);

        host.Clear();
        host.AsMain([](MainAI& m) {
            const Value a[] = {B(false)};
            m.onActionPauseGame(1, a);
        });
        Texts resume = host.Lines({"now o", "send u1", "now u1", "now u0", "call scene."});
        // The tablet pass is one line shorter because the resume does not enable the player there.
        // The later lines shift by one, which is why the post effect is read with back() and not
        // by index.
        ASSERT_EQ(resume.size(), tablet ? 6u : 7u);
        EXPECT_EQ(resume[0].rfind("call scene.setRenderSwitch(", 0), 0u);
        EXPECT_NE(resume[0].find("b:0)"), std::string::npos);
        EXPECT_EQ(resume[1], "now o11 CharacterFactoryAI.onGameResume()");
        EXPECT_EQ(resume[2], "send u1 SoundManagerAI.onLeavePause()");
        if (!tablet) {
            EXPECT_EQ(resume[3], "send u1 PlayerAI.onEnable(b:1)");
        }
        EXPECT_NE(resume.back().find("n:1, n:1, n:1, n:0)"), std::string::npos);
    }
    // A pause during the artificial pause keeps its freeze: no per-scene
    // pause and no thaw on leaving.
    host.AsMain([](MainAI& m) {
        const Value a[] = {B(true)};
        m.onActionPauseGame(1, a);
    });
    host.flow.SetVar("MainAI", "bShowPauseScreen", Arg::Boolean(false));
    // Drops the lines of the artificial pause itself, whose own setRenderSwitch call would
    // otherwise break the checks for no freeze and no thaw.
    host.Clear();
    host.AsMain([](MainAI& m) {
        m.Paused_onEnter();
        m.Paused_onLeave();
    });
    EXPECT_EQ(host.flow.TraceTexts("call scene.setRenderSwitch"), Texts{});
    EXPECT_EQ(host.flow.TraceTexts("send o"), Texts{});
}

TEST_F(MainAIPause, BackgroundingTheApplicationStopsRenderingWhenAsked) {
    host.flow.TraceSlots({ScriptAPI::Slot::application_setOption});
    for (bool disable : {true, false}) {
        SCOPED_TRACE(disable);
        // The option decides only about the way into the background. Coming back sets the
        // application option to 1 in both passes, even when it was not set to 0 before.
        host.SetSession("Version", "bDisableRenderingOnPause", Arg::Boolean(disable));
        host.Clear();
        // What Game::Pause sends once frames have run (the host runs none
        // through Game::Update).
        host.flow.Host().GetGame()->OnApplicationWillPause();
        host.flow.Flush();
        EXPECT_EQ(host.flow.TraceTexts("call application.setOption"),
                  disable ? Texts{"call application.setOption(n:25, n:0)"} : Texts{});
        host.Clear();
        host.flow.Host().GetGame()->OnApplicationHasResumed();
        host.flow.Flush();
        EXPECT_EQ(host.flow.TraceTexts("call application.setOption"), Texts{"call application.setOption(n:25, n:1)"});
    }
}

}  // namespace

namespace {

// The end-of-loading, play and pause handlers, in play with two players.
TEST_F(MainAIPause, HostileArgumentsNeitherCrashNorHang) {
    // Two players on two scenes give the handlers' per-scene and per-player loops something to
    // work on.
    host.Players({1, 2}, 2, versus);
    host.flow.SetVar("MainAI", "bLevelRunning", Arg::Boolean(true));
    const std::string names[] = {"onRegisterEndLoadingListener",
                                 "onEndReturnToMenuLoading",
                                 "onSwitchtoBoatMiniGame",
                                 "onGamePause",
                                 "onDelayGamePauseProcessing",
                                 "onLeavePause",
                                 "onActionPauseGame",
                                 "onApplicationWillPause"};
    std::vector<OVXX::HandlerDescriptor> handlers;
    // The handler table carries no size; a null or an empty name ends it. The order of the table
    // is kept, not that of names.
    for (const OVXX::HandlerDescriptor* h = MainAI::GetHandlers(); h->name != nullptr && h->name[0] != '\0'; ++h) {
        if (std::find(std::begin(names), std::end(names), h->name) != std::end(names)) {
            handlers.push_back(*h);
        }
    }
    // Guards the list above: a handler renamed or removed in MainAI would otherwise just drop out
    // of the sweep unnoticed.
    ASSERT_EQ(handlers.size(), std::size(names));
    // SweepHandlers receives a bare pointer, so the copy needs its own end entry. It is added
    // after the size check, which would otherwise count 9 against 8 names.
    handlers.push_back({"", nullptr});
    for (const char* state : {"EndLoading", "GameRunning", "Paused"}) {
        // Really enters the state, unlike AnswerState, so the sweep meets the variables that the
        // entry code sets up.
        host.Enter(state);
        host.flow.SweepHandlers("MainAI", handlers.data());
    }
}

}  // namespace
