// MainAI's restart: without reload through Reset (each scene's managers
// reset and tower replaced, the players and mission models reset) back
// into play; with reload by clearing the level (player users removed,
// tables emptied, power manager and paths cleared) and loading it again;
// and the reset of the level statistics.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "MainAIEndFixture.h"
#include "support/PNGImage.h"

namespace {

using namespace main_ai_end;

class MainAIRestart : public MainAIEndFixture {
protected:
    MainAIRestart() { AnswerResults(0, 0); }
    Texts States(int ticks) {
        Texts states;
        for (int i = 0; i < ticks; ++i) {
            host.flow.Tick();
            const std::string state = host.flow.State("MainAI");
            if (states.empty() || states.back() != state) {
                states.push_back(state);
            }
        }
        return states;
    }
    void ExpectReset(bool versusGame);
    // A combo (or the boat game's last window, with its boat score) with
    // that many seconds left, then the restart.
    void ExpectComboDropped(float left, bool boatWindow = false);
    float UserCount() {
        float count = 0;
        host.AsMain([&](MainAI&) { count = OVXX::application.getUserCount().ToNumber(); });
        return count;
    }
};

TEST_F(MainAIRestart, WithoutReloadGoesThroughResetBackIntoPlay) {
    Players({1}, 1, single);
    host.Enter("GameRunning");
    host.flow.SetVar("MainAI", "bLevelRunning", Arg::Boolean(true));
    host.flow.SetVar("MainAI", "nCurrentTime", Arg::Number(42));
    host.flow.SetVar("MainAI", "sPauseOldState", Arg::Text("GameRunning"));
    host.flow.SetVar("MainAI", "nNbUseOfContinue", Arg::Number(1));
    host.flow.SetVar("MainAI", "bArtificialPause", Arg::Boolean(true));
    host.flow.SetVar("MainAI", "bDontDoGameOver", Arg::Boolean(true));
    host.flow.TraceSlots({ScriptAPI::Slot::scene_setRenderSwitch});
    host.Clear();
    Call("onGameOverRestartClicked", {});
    EXPECT_EQ(host.flow.TraceTexts("pkg peltoBusiness.logEventForStat(s:AbortMission").size(), 1u);
    EXPECT_EQ(Lines({"call scene", "send u1", "now u0 LoadingAI", "send u0 PauseAI", "post"}),
              (Texts{"call scene.setRenderSwitch(h:4, b:0)", "send u1 VibrationAI.onReset()",
                     "now u0 LoadingAI.onStartLoading()", "send u0 PauseAI.onEndRestart()",
                     "post 0.1 u0 MainAI.onStartGame(n:" + Number(single) + ", b:1)"}));
    EXPECT_EQ(host.Count("MainAI.RestartLevel()"), 1);
    for (const auto& [name, value] : std::vector<std::pair<const char*, const char*>>{{"nCurrentTime", "n:0"},
                                                                                      {"bLevelRunning", "b:0"},
                                                                                      {"bLevelStarted", "b:0"},
                                                                                      {"sPauseOldState", "s:"},
                                                                                      {"nNbUseOfContinue", "n:0"},
                                                                                      {"bArtificialPause", "b:0"}}) {
        EXPECT_EQ(Var(name), value) << name;
    }
    // 0.1 s: onStartGame enters Reset; 0.1 s later onFinishReset; then
    // EndLoading hands over to GameRunning, which starts the level again.
    host.Clear();
    EXPECT_EQ(States(24), (Texts{"GameRunning", "Reset", "EndLoading", "GameRunning"}));
    EXPECT_EQ(host.Count("-- RESET"), 1);
    EXPECT_EQ(host.Count("-- Start all AIModels"), 1);
    EXPECT_EQ(Var("bReload"), "b:1");
    // The level's new start ends a game-over menu continue.
    EXPECT_EQ(Var("bDontDoGameOver"), "b:0");
    int towerStarts = 0;
    for (const std::string& line : host.flow.TraceTexts()) {
        towerStarts += line.find("TowerAI.onStart()") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(towerStarts, 1);
}

// Versus replaces both scenes' towers, each with its player; co-op gives
// the one tower both players. No tower is started here.
void MainAIRestart::ExpectReset(bool versusGame) {
    if (versusGame) {
        Players({1, 2}, 2, versus);
    } else {
        Players({1, 1}, 1, coop);
    }
    host.Clear();
    host.Enter("Reset");
    const Texts reset = {"-------------------------------------------------------", "-- RESET",
                         "-- Scene and player objects reset"};
    EXPECT_EQ(host.LogLines(reset), (Texts{reset[0], reset[1], reset[2], reset[0]}));
    EXPECT_EQ(Lines({"send o60 TowerAI.onAddPlayer", "send o61 TowerAI.onAddPlayer"}),
              versusGame ? (Texts{"send o60 TowerAI.onAddPlayer(n:1)", "send o61 TowerAI.onAddPlayer(n:2)"})
                         : (Texts{"send o60 TowerAI.onAddPlayer(n:1)", "send o60 TowerAI.onAddPlayer(n:2)"}));
    EXPECT_EQ(Lines({"send o60 TowerAI.onStart", "send o61 TowerAI.onStart", "post 0 o6"}), Texts{});
    EXPECT_EQ(Lines({"send o11"}), (Texts{"send o11 CharacterFactoryAI.onReset()", "send o11 LightManager.onReset()",
                                          "send o11 CharacterFxManager.onReset()", "send o11 BoatMiniGameAI.onReset()",
                                          "send o11 DecalManagerAI.onReset()"}));
    EXPECT_EQ(Lines({"now o12", "now o22"}),
              versusGame ? (Texts{"now o12 TowerAI.onResetTowerBlocks()", "now o22 TowerAI.onResetTowerBlocks()"})
                         : Texts{"now o12 TowerAI.onResetTowerBlocks()"});
    EXPECT_EQ(
        Lines({"send u1 PlayerAI", "send u2 PlayerAI", "send u0 MissionManagerAI"}),
        (Texts{"send u1 PlayerAI.onReset()", "send u2 PlayerAI.onReset()", "send u0 MissionManagerAI.onReset()"}));
    Texts paths(versusGame ? 2 : 1, "pkg korvaPath.setTowerInQueueManager()");
    paths.push_back("pkg korvaPath.resetPathSystem()");
    EXPECT_EQ(Lines({"pkg korvaPath"}), paths);
    EXPECT_EQ(Var("bReload"), "b:1");
    EXPECT_EQ(Var("bResetDone"), "b:0");
}

TEST_F(MainAIRestart, VersusResetReplacesBothTowers) {
    ExpectReset(true);
}

TEST_F(MainAIRestart, CoopResetGivesTheTowerBothPlayers) {
    ExpectReset(false);
}

TEST_F(MainAIRestart, TheSampleMissionsTowerIsMadeAgainFromItsTowerElement) {
    std::ifstream in(ReferencePath("../tools/packbuilder/data/Mission01.xml"), std::ios::binary);
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_TRUE(host.flow.SetXMLVariable("MainAI", "xCurMissionConfig", text.str()));
    Players({1}, 1, single);
    host.Clear();
    host.Enter("Reset");
    EXPECT_EQ(Lines({"send o60"}), (Texts{"send o60 TowerAI.onInitializeTower(n:1, n:1, s:(0;0;3),(0;1;2),(0;2;2), "
                                          "s:RT_L01_Tower)",
                                          "send o60 TowerAI.onAddPlayer(n:1)"}));
}

// From the pause menu: the pause screen's way out finds no level running
// and changes nothing; the restart's own start moves on to Reset.
TEST_F(MainAIRestart, FromThePauseMenuTheLeaveFindsNoLevelRunning) {
    Players({1}, 1, single);
    host.Enter("GameRunning");
    host.flow.SetVar("MainAI", "bLevelRunning", Arg::Boolean(true));
    host.Enter("Paused");
    host.flow.SetVar("MainAI", "sPauseOldState", Arg::Text("GameRunning"));
    host.Clear();
    Call("onGameOverRestartClicked", {});
    EXPECT_EQ(host.flow.TraceTexts("pkg peltoBusiness.logEventForStat(s:AbortMission").size(), 1u);
    host.flow.Send("MainAI", "onLeavePause");
    host.flow.Flush();
    EXPECT_EQ(host.flow.State("MainAI"), "Paused");
    EXPECT_EQ(host.Count("[GAME] leaving pause"), 0);
    host.flow.RunFor(0.12f);
    EXPECT_EQ(host.flow.State("MainAI"), "Reset");
}

void MainAIRestart::ExpectComboDropped(float left, bool boatWindow) {
    Players({1}, 1, single);
    GamePlayer* player = host.flow.Host().GetGame()->GetPlayer(1);
    ASSERT_NE(player, nullptr);
    Object* keeper = objects[15];
    ASSERT_NE(host.flow.Attach("ScoreManagerAI", keeper), nullptr);
    ASSERT_NE(host.flow.Attach("PlayerAI", player), nullptr);
    host.flow.SetVar("PlayerAI", "hTargetFinder", Arg::ObjectRef(keeper), player);
    host.Enter("GameRunning");
    host.flow.SetVar("MainAI", "bLevelRunning", Arg::Boolean(true));
    host.flow.SendTo(keeper, "ScoreManagerAI", "onInitializeScoreManager", {Arg::Number(1)});
    if (boatWindow) {
        host.flow.SetVarOf(keeper, "ScoreManagerAI", "nCurrentBoatScore", Arg::Number(110));
        host.flow.SendTo(keeper, "ScoreManagerAI", "onStartBoatEndTime");
    } else {
        host.flow.SendTo(keeper, "ScoreManagerAI", "onUpdateScore",
                         {Arg::Number(0), Arg::Number(0), Arg::Number(0), Arg::Text("CharacterPriestAI"),
                          Arg::Number(110), Arg::Number(6), Arg::Number(1)});
    }
    host.flow.Tick();
    host.flow.Tick();
    ASSERT_EQ(host.flow.StateOf(keeper, "ScoreManagerAI"), boatWindow ? "inEndBoat" : "inComboMode");
    ASSERT_EQ(host.flow.VarOf(keeper, "ScoreManagerAI", boatWindow ? "nCurrentBoatScore" : "nCurrentComboScore"),
              "n:110");
    host.flow.SetVarOf(keeper, "ScoreManagerAI", "nComboTime", Arg::Number(left));
    host.Clear();
    Call("onGameOverRestartClicked", {});
    host.flow.RunFor(1.5f);
    ASSERT_EQ(host.flow.State("MainAI"), "GameRunning");
    EXPECT_EQ(host.flow.StateOf(keeper, "ScoreManagerAI"), "idle");
    EXPECT_EQ(host.flow.VarOf(keeper, "ScoreManagerAI", "nCurrentScore"), "n:0");
    EXPECT_EQ(host.flow.VarOf(keeper, "ScoreManagerAI", "nCurrentComboScore"), "n:0");
    host.AsMain([](MainAI&) {
        const Value level = peltoSave::getSessionDictionary(S("LevelVariables"));
        EXPECT_EQ(peltoSave::getSessionNumber(peltoSave::getSessionDictionary(S("Player1"), level), S("nCurrentScore"))
                      .ToNumber(),
                  0.0f);
    });
    // Nothing for the score box or the combo's label, no challenge.
    EXPECT_EQ(Lines({"send u0 HUDInGame.onUpdateScore", "post 0.3 u0 HUDInGame.onUpdateScore",
                     "send u0 HUDInGame.onResetMultiplier", "send u0 ChallengeAI.onUpdateChallenge"}),
              Texts{});
    EXPECT_EQ(host.Count("StopComboMode"), 0);
}

// A restart made while a combo runs drops it: nothing of it is scored in
// the game left or the next one (the score, the score box, the challenges'
// "longCombo"). The scenes run again from the restart to the reset, so a
// combo paused just before its end would end meanwhile; one with time left
// would be ended by the player's reset. The score keeper is real, on
// player 1's "Player1" object, and its player model relays the reset.
TEST_F(MainAIRestart, RestartDropsTheRunningComboThatWouldEndMeanwhile) {
    ExpectComboDropped(0.05f);
}

TEST_F(MainAIRestart, RestartDropsTheRunningComboTheResetEnds) {
    ExpectComboDropped(2.0f);
}

// The boat game's last window, ending meanwhile, would bank its boat score.
TEST_F(MainAIRestart, RestartDropsTheRunningComboOfTheBoatWindow) {
    ExpectComboDropped(0.05f, true);
}

TEST_F(MainAIRestart, WithReloadClearsTheLevelThenLoadsItAgain) {
    Players({1, 1}, 1, coop);
    host.flow.SetVar("MainAI", "bReloadSceneAtRestart", Arg::Boolean(true));
    host.Enter("GameRunning");
    ASSERT_EQ(UserCount(), 3.0f);
    host.Clear();
    Call("onGameOverRestartClicked", {});
    EXPECT_EQ(UserCount(), 1.0f);
    EXPECT_EQ(host.Count("Destroyed player"), 2);
    EXPECT_EQ(host.Described("tPlayers"), Texts{});
    EXPECT_EQ(host.Described("tPlayersResult"), Texts{});
    EXPECT_EQ(Lines({"now u0 MissionManagerAI", "pkg korvaGame.clear", "pkg korvaPath", "now o12 TowerAI.onReset",
                     "now u1", "now u2", "post"}),
              (Texts{"now u0 MissionManagerAI.onClear()", "pkg korvaGame.clearPowerManager()",
                     "pkg korvaPath.clearPathSystem()", "now o12 TowerAI.onResetTowerBlocks()",
                     "now u1 InGameCursorAI.onDestroy()", "now u2 InGameCursorAI.onDestroy()",
                     "post 0 u0 MainAI.onStartGame(n:" + Number(coop) + ", b:0)"}));
    EXPECT_EQ(Lines({"now u0 LoadingAI", "send u0 PauseAI"}), Texts{});
}

TEST_F(MainAIRestart, ResetStatisticsZeroesBothPlayersAndTheRunningFlags) {
    const char* numbers[] = {"nCurrentScore",   "nTotalWorkerKilled",       "nTotalPriestKilled", "nBestCombo",
                             "nBestMultiplier", "nTotalWoodTowerDestroyed", "nTotalBoatKilled",   "nUrnDestroyed"};
    const auto players = [] {
        const Value level = peltoSave::getSessionDictionary(S("LevelVariables"));
        return std::vector<Value>{peltoSave::getSessionDictionary(S("Player1"), level),
                                  peltoSave::getSessionDictionary(S("Player2"), level)};
    };
    host.AsMain([&](MainAI&) {
        for (const Value& d : players()) {
            for (const char* n : numbers) {
                peltoSave::setSessionNumber(d, S(n), N(7));
            }
        }
    });
    host.SetSession("RunningVariables", "bBoatMiniGame", Arg::Boolean(true));
    host.SetSession("RunningVariables", "bCutsceneMode", Arg::Boolean(true));
    host.flow.SetVar("MainAI", "bArtificialPause", Arg::Boolean(true));
    host.flow.SetVar("MainAI", "bTimePaused", Arg::Boolean(true));
    host.flow.SetVar("MainAI", "bEventAlreadyLoggedForThisMission", Arg::Boolean(true));
    host.Clear();
    host.AsMain([](MainAI& m) { m.resetStatistics(); });
    host.AsMain([&](MainAI&) {
        for (const Value& d : players()) {
            for (const char* n : numbers) {
                EXPECT_EQ(peltoSave::getSessionNumber(d, S(n)).ToNumber(), 0.0f) << n;
            }
        }
    });
    EXPECT_EQ(host.Session("RunningVariables", "bBoatMiniGame", 'b'), "b:0");
    EXPECT_EQ(host.Session("RunningVariables", "bCutsceneMode", 'b'), "b:0");
    EXPECT_EQ(Var("bArtificialPause"), "b:0");
    EXPECT_EQ(Var("bTimePaused"), "b:0");
    EXPECT_EQ(Lines({"now u0 AchievementsAI"}), Texts{"now u0 AchievementsAI.onReset()"});
    // The mission's result was already sent: no abort.
    EXPECT_EQ(Lines({"pkg peltoBusiness"}), Texts{});
}

}  // namespace
