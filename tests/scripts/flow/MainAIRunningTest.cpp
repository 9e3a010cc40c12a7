// MainAI at the start of play and while the level runs: the scene and
// player starts, GameRunning's entry (once per level for the models),
// leave and play clock with its challenge ticks, and the boat mini-game
// switch. The receivers not landed are read in the trace.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainAIPlayHost.h"

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::N;
using OVXX::S;
using Texts = std::vector<std::string>;

namespace {

// The %g format drops trailing zeros, so 2.0 becomes "2" and 0.5 stays "0.5", the form in which
// the expected trace lines write numbers.
std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Each test gets a new host with the game constants already read. The two phases are kept as
// floats because they go into expected trace text, the game types as script values because Players
// takes them.
class MainAIRunning : public ::testing::Test {
protected:
    MainAIRunning() {
        // The constants are read inside AsMain, in MainAI's script context, and copied into the
        // fixture for use outside it.
        host.AsMain([&](MainAI&) {
            single = korvaConstants::kGameTypeSingle;
            coop = korvaConstants::kGameTypeMultiCoop;
            running = korvaGame::kGamePhaseRunning.ToNumber();
            miniGame = korvaGame::kGamePhaseMiniGame.ToNumber();
        });
        host.flow.TracePackage("peltoInput", "setGestureListener");
        // The whole korvaGame package is traced here, so tests narrow it down by prefix, for
        // instance to its setters.
        host.flow.TracePackage("korvaGame");
        host.Clear();
    }
    Texts Lines(const Texts& prefixes) { return host.Lines(prefixes); }

    MainAIPlayHost host;
    Value single, coop;
    float running = 0, miniGame = 0;
};

TEST_F(MainAIRunning, StartSceneAndStartPlayer) {
    host.Players({1}, 1, single);
    host.Clear();
    // User 1 is the first player, since index 0 is the main user. The scene's own models appear in
    // the trace as objects o11 and o12.
    host.AsMain([](MainAI& m) { m.startScene(OVXX::user.getScene(OVXX::application.getUserAt(N(1)))); });
    EXPECT_EQ(Lines({"send"}), (Texts{"send o12 TowerAI.onStart()", "send o11 CharacterFactoryAI.onStart()",
                                      "send u0 MusicAI.onPlayMusic(s:InGame)"}));
    // The first three fields are the settings and the last is the expected outcome. An available
    // auto mode is its own outcome, as it adds the start of AutoModeAI.
    struct Case {
        bool single;
        bool campaign;
        bool autoMode;
        bool leaderboard;
    };
    // A leaderboard session needs a single-player game outside the campaign: the first row has
    // one, the campaign row and the coop row do not. The last row shows that auto mode does not
    // affect it.
    const Case cases[] = {{true, false, false, true},
                          {true, true, false, false},
                          {false, false, false, false},
                          {true, false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.single) + std::to_string(c.campaign) + std::to_string(c.autoMode));
        // All three settings are written for each case because the cases share one host and would
        // otherwise inherit the previous values.
        host.flow.SetVar("MainAI", "nGameType", Arg::Number(c.single ? single.ToNumber() : coop.ToNumber()));
        host.flow.SetVar("MainAI", "bCampaignMission", Arg::Boolean(c.campaign));
        host.flow.SetVar("MainAI", "bAutoModeAvailable", Arg::Boolean(c.autoMode));
        host.Clear();
        host.AsMain([](MainAI& m) { m.startPlayer(N(1), OVXX::application.getUserAt(N(1))); });
        // These four starts are sent in each case. The optional ones follow, the leaderboard
        // session before auto mode.
        Texts expected = {"send u1 PlayerAI.onStart()", "send u1 SoundManagerAI.onStart()",
                          "send o13 CameraController.onStart()", "send u1 VibrationAI.onStart()"};
        if (c.leaderboard) {
            expected.push_back("send u0 LeaderBoardsAI.onCreateSession()");
        }
        if (c.autoMode) {
            expected.push_back("send u1 AutoModeAI.onStart()");
        }
        EXPECT_EQ(Lines({"send"}), expected);
    }
}

TEST_F(MainAIRunning, FirstEntryStartsTheLevelOnceAndEveryEntryCleansUp) {
    host.Players({1}, 1, single);
    // Tips are switched on so that the onChangeGameState line of HUDTipsTutoManager belongs to the
    // expected list.
    host.SetSession("OptionVariables", "bDisplayTips", Arg::Boolean(true));
    host.Clear();
    host.Enter("GameRunning");
    EXPECT_EQ(host.LogLines({"-- START", "-- Start all AIModels"}), (Texts{"-- START", "-- Start all AIModels"}));
    EXPECT_EQ(host.flow.Var("MainAI", "bLevelStarted"), "b:1");
    // The order is part of the check: listener and phase first, then scene, player, mission and
    // tips starts, which happen once per level. From onCloseInterface on come the steps that clear
    // the menus away.
    Texts expected = {"pkg peltoInput.setGestureListener(s:PlayerAI)",
                      "pkg korvaGame.setGamePhase(n:" + Number(running) + ")",
                      "send o12 TowerAI.onStart()",
                      "send o11 CharacterFactoryAI.onStart()",
                      "send u0 MusicAI.onPlayMusic(s:InGame)",
                      "send u1 PlayerAI.onStart()",
                      "send u1 SoundManagerAI.onStart()",
                      "send o13 CameraController.onStart()",
                      "send u1 VibrationAI.onStart()",
                      "send u0 LeaderBoardsAI.onCreateSession()",
                      "send u0 MissionManagerAI.onStart()",
                      "send u0 HUDTipsTutoManager.onStart()",
                      "send u0 MainMenuAI.onCloseInterface(n:0)",
                      "now u0 InputManager.onEnable(b:1)"};
    // One destroy message is expected for each of these 13 menu names, in this order. A change to
    // the list also changes the count checked at the second entry.
    for (const char* name : {"HUDMenuStart", "HUDMenuMain", "HUDMenuCampaign1", "HUDMenuCampaign2", "HUDMenuCampaign3",
                             "HUDMenuArcanes", "HUDMenuEndless", "HUDMenuHelpOptions", "HUDMenuMulti", "HUDMenuVersus",
                             "HUDMenuCoop", "HUDMenuConso", "HUDMenuPassif"}) {
        expected.push_back(std::string("send u0 HUDManagerAI.onDestroyHUDInstance(s:") + name + ")");
    }
    expected.insert(expected.end(),
                    {"pkg korvaGame.setCurrentPlayerCount(n:1)", "send u0 HUDTipsTutoManager.onChangeGameState(n:0)",
                     "send u1 PlayerAI.onDisplayCursorInGame(b:1)", "post 0 u0 CrashPreventionAI.onEndCheckpoint()"});
    // "send o" and "send u" take in the sends to scene objects and to users, so an unexpected one
    // fails the comparison. For korvaGame only the setters are compared.
    const Texts prefixes = {"pkg peltoInput", "pkg korvaGame.set",   "send o",
                            "send u",         "now u0 InputManager", "post 0 u0 Crash"};
    EXPECT_EQ(Lines(prefixes), expected);

    // Leaving: no players counted, cursors hidden.
    host.Clear();
    // Entering Paused is what makes GameRunning run its leave step.
    host.Enter("Paused");
    EXPECT_EQ(Lines({"pkg korvaGame.setCurrentPlayerCount", "send u1 PlayerAI.onDisplayCursor"}),
              (Texts{"pkg korvaGame.setCurrentPlayerCount(n:0)", "send u1 PlayerAI.onDisplayCursorInGame(b:0)"}));

    // A second entry restarts no tower, characters, music or mission.
    host.Clear();
    // The level was only paused in between, so this entry must find it already started and still
    // clear the menus and show the cursor again.
    host.Enter("GameRunning");
    EXPECT_EQ(host.Count("-- START"), 0);
    EXPECT_EQ(Lines({"send o", "send u0 MusicAI", "send u0 MissionManagerAI", "send u1 PlayerAI.onStart"}), Texts{});
    EXPECT_EQ(host.flow.TraceTexts("send u0 HUDManagerAI.onDestroyHUDInstance").size(), 13u);
    EXPECT_EQ(Lines({"send u1 PlayerAI.onDisplayCursor"}), Texts{"send u1 PlayerAI.onDisplayCursorInGame(b:1)"});
}

// Each case builds its own host, because a level started in one case would change what the next
// entry does. The constants are read again with each host.
TEST(MainAIRunningSettings, ListenerPhaseAndTipsFollowTheSettings) {
    Value single, coop;
    float running = 0, miniGame = 0;
    // The first four fields are the settings; listener, miniGame and tipsSent are what the entry
    // should make of them.
    struct Case {
        bool demo;
        bool boat;
        int players;
        bool tips;
        const char* listener;
        bool miniGame;
        bool tipsSent;
    };
    // Each row isolates one rule: the demo hands gestures to AutoModeAI, the boat setting selects
    // the mini-game phase, and with two players no tips message goes out even though tips are on.
    const Case cases[] = {{false, false, 1, true, "PlayerAI", false, true},
                          {true, false, 1, false, "AutoModeAI", false, false},
                          {false, true, 1, false, "PlayerAI", true, false},
                          {false, false, 2, true, "PlayerAI", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listener + std::to_string(c.players) + std::to_string(c.boat));
        MainAIPlayHost h;
        h.AsMain([&](MainAI&) {
            single = korvaConstants::kGameTypeSingle;
            coop = korvaConstants::kGameTypeMultiCoop;
            running = korvaGame::kGamePhaseRunning.ToNumber();
            miniGame = korvaGame::kGamePhaseMiniGame.ToNumber();
        });
        h.flow.TracePackage("peltoInput", "setGestureListener");
        h.flow.TracePackage("korvaGame", "setGamePhase");
        h.flow.TracePackage("korvaGame", "setCurrentPlayerCount");
        // The list has one entry per player, and a second player also switches the game type to
        // coop.
        h.Players(c.players == 1 ? std::vector<u32>{1} : std::vector<u32>{1, 1}, 1, c.players == 1 ? single : coop);
        h.SetSession("RunningVariables", "bDemoMode", Arg::Boolean(c.demo));
        h.SetSession("RunningVariables", "bBoatMiniGame", Arg::Boolean(c.boat));
        h.SetSession("OptionVariables", "bDisplayTips", Arg::Boolean(c.tips));
        h.Clear();
        // The entry method is called directly, so no state change and no other state's code adds
        // to the trace.
        h.AsMain([](MainAI& m) { m.GameRunning_onEnter(); });
        EXPECT_EQ(h.flow.TraceTexts("pkg peltoInput"),
                  Texts{std::string("pkg peltoInput.setGestureListener(s:") + c.listener + ")"});
        EXPECT_EQ(h.flow.TraceTexts("pkg korvaGame.setGamePhase"),
                  Texts{"pkg korvaGame.setGamePhase(n:" + Number(c.miniGame ? miniGame : running) + ")"});
        EXPECT_EQ(h.flow.TraceTexts("pkg korvaGame.setCurrentPlayerCount"),
                  Texts{"pkg korvaGame.setCurrentPlayerCount(n:" + std::to_string(c.players) + ")"});
        EXPECT_EQ(h.flow.TraceTexts("send u0 HUDTipsTutoManager.onChangeGameState").size(), c.tipsSent ? 1u : 0u);
        // The second player's cursor message goes to u2 and exists only in the two-player case.
        EXPECT_EQ(h.flow.TraceTexts("send u2 PlayerAI.onDisplayCursorInGame").size(), c.players == 2 ? 1u : 0u);
    }
}

TEST_F(MainAIRunning, PlayClockAndChallengeTicks) {
    host.Players({1}, 1, single);
    host.Enter("GameRunning");
    host.Clear();
    // A challenge tick is 20 seconds long. One step of 25 gives a single update of 20 to each
    // challenge and leaves 5 in nCurrentTimeWithinTick, while the HUD receives the full 25.
    host.flow.Tick(25.0f);
    EXPECT_EQ(host.flow.TraceTexts("send u0 ChallengeAI"),
              (Texts{"send u0 ChallengeAI.onUpdateChallenge(s:addict, n:20)",
                     "send u0 ChallengeAI.onUpdateChallenge(s:clockMaster, n:20)"}));
    EXPECT_EQ(host.flow.Var("MainAI", "nCurrentTimeWithinTick"), "n:5");
    EXPECT_EQ(host.flow.TraceTexts("send u0 HUDInGame"), Texts{"send u0 HUDInGame.onUpdatePlayedTime(n:25)"});
    host.Clear();
    // The remainder counts on: 5 + 14.5 is 19.5, just short of a tick, and the next 0.5 reaches 20
    // and sends both updates. The total is then 25 + 14.5 + 0.5 = 40.
    host.flow.Tick(14.5f);
    EXPECT_EQ(host.flow.TraceTexts("send u0 ChallengeAI"), Texts{});
    host.flow.Tick(0.5f);
    EXPECT_EQ(host.flow.TraceTexts("send u0 ChallengeAI").size(), 2u);
    EXPECT_EQ(host.flow.Var("MainAI", "nCurrentTime"), "n:40");

    // Either pause flag stops the clock, the ticks and the HUD's time.
    for (const char* flag : {"bArtificialPause", "bTimePaused"}) {
        SCOPED_TRACE(flag);
        host.flow.SetVar("MainAI", flag, Arg::Boolean(true));
        host.Clear();
        // Thirty seconds is longer than a whole challenge tick, so a running clock could not stay
        // silent here.
        host.flow.Tick(30.0f);
        EXPECT_EQ(host.flow.TraceTexts("send u0 ChallengeAI"), Texts{});
        EXPECT_EQ(host.flow.TraceTexts("send u0 HUDInGame"), Texts{});
        EXPECT_EQ(host.flow.Var("MainAI", "nCurrentTime"), "n:40");
        // The flag is lowered again so that the next pass tests the other one alone.
        host.flow.SetVar("MainAI", flag, Arg::Boolean(false));
    }
}

TEST_F(MainAIRunning, BoatMiniGameSwitchGoesToPlayerOnesSceneManager) {
    host.Players({1}, 1, single);
    host.Clear();
    // The handler is called directly with one number, which must reach BoatMiniGameAI unchanged.
    // The receiver o11 is the scene object that also carries CharacterFactoryAI.
    host.AsMain([](MainAI& m) {
        const Value a[] = {N(5)};
        m.onSwitchtoBoatMiniGame(1, a);
    });
    // The bare "send" prefix matches every queued send, so this message must also be the only one.
    EXPECT_EQ(host.flow.TraceTexts("send"), Texts{"send o11 BoatMiniGameAI.onAskMiniGame(n:5)"});
}

}  // namespace

namespace {

// From a reset through EndLoading, held by a listener until it
// unregisters, into GameRunning: normal play and the demo.
TEST(MainAIRunningFlow, EndLoadingWaitsForItsListenerThenPlayStarts) {
    // The host is built inside the loop, so the demo pass starts from a fresh MainAI.
    for (bool demo : {false, true}) {
        SCOPED_TRACE(demo);
        MainAIPlayHost host;
        host.flow.TracePackage("peltoInput", "setGestureListener");
        Value single;
        host.AsMain([&](MainAI&) { single = korvaConstants::kGameTypeSingle; });
        host.Players({1}, 1, single);
        host.SetSession("RunningVariables", "bDemoMode", Arg::Boolean(demo));
        host.Enter("Reset");
        // The 7 is the listener's own argument, which MainAI hands back when it calls
        // onEndLoading. The flush gets the registration handled before the reset is declared done.
        host.flow.Send("MainAI", "onRegisterEndLoadingListener",
                       {Arg::Text("InputManager"), Arg::Text("onEndLoading"), Arg::Number(7)});
        host.flow.Flush();
        host.Clear();
        // Setting bResetDone by hand stands for the end of the reset, and MainAI needs the
        // following ticks to move on to EndLoading.
        host.flow.SetVar("MainAI", "bResetDone", Arg::Boolean(true));
        host.flow.Tick();
        host.flow.Tick();
        EXPECT_EQ(host.flow.State("MainAI"), "EndLoading");
        // The callback takes five arguments: the registered 7 comes first and the four that were
        // not given arrive as nil.
        EXPECT_EQ(host.flow.TraceTexts("send u0 InputManager.onEndLoading"),
                  Texts{"send u0 InputManager.onEndLoading(n:7, nil, nil, nil, nil)"});
        // Half a second passes with the listener still registered, which shows that MainAI waits
        // for it rather than for a short delay.
        host.flow.RunFor(0.5f);
        EXPECT_EQ(host.flow.State("MainAI"), "EndLoading");
        // Model and handler name are enough to find the registration; the 7 is not needed.
        host.flow.Send("MainAI", "onUnRegisterEndLoadingListener",
                       {Arg::Text("InputManager"), Arg::Text("onEndLoading")});
        host.flow.Tick();
        host.flow.Tick();
        host.flow.Tick();
        EXPECT_EQ(host.flow.State("MainAI"), "GameRunning");
        // The level start is logged once, so passing through EndLoading does not start it a second
        // time.
        EXPECT_EQ(host.Count("-- START"), 1);
        EXPECT_EQ(host.flow.TraceTexts("pkg peltoInput"), Texts{std::string("pkg peltoInput.setGestureListener(s:") +
                                                                (demo ? "AutoModeAI" : "PlayerAI") + ")"});
        EXPECT_EQ(host.flow.TraceTexts("send o12 TowerAI.onStart").size(), 1u);
        // The demo ignores pause requests.
        host.flow.SetVar("MainAI", "bLevelRunning", Arg::Boolean(true));
        // The same request goes out in both passes with bLevelRunning forced on, so the demo flag
        // alone decides between staying in GameRunning and reaching Paused.
        host.flow.Send("MainAI", "onGamePause", {Arg::Number(1)});
        host.flow.Tick();
        host.flow.Tick();
        EXPECT_EQ(host.flow.State("MainAI"), demo ? "GameRunning" : "Paused");
    }
}

}  // namespace
