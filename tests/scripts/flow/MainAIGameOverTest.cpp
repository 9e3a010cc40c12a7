// MainAI at the end of a level: the end reports, the destruction-scroll
// continue (offer, answer and rebuild), the game-over stops and sounds, the
// GameOver state's hand-over with its statistics, and the continue from
// the game-over menu. The receivers not landed are read in the trace.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "MainAIEndFixture.h"

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::N;
using OVXX::S;
using Texts = std::vector<std::string>;

namespace {

using namespace main_ai_end;

// Adds nothing to the fixture; it gives these tests their own suite name. The host, its trace and
// the helpers Players, Call, Lines and Var come from MainAIEndFixture.
class MainAIGameOver : public MainAIEndFixture {};

// Runs each kind of end report through onEndGame on one shared host. A report is stored for either
// player, but the level ends only when it comes from player 1, outside demo mode and with
// bDontDoGameOver false.
TEST_F(MainAIGameOver, EndReportsStoreTheResultAndOnlyPlayerOneDrives) {
    struct Case {
        bool demo;
        int player;
        bool defeat;
        bool dontDoGameOver;
        Texts expected;
    };
    const std::string d = Number(defeat);
    const std::string v = Number(victory);
    // In order: demo mode goes back to the menu and stores nothing; player 2's report is stored
    // and passed on but ends nothing; bDontDoGameOver reduces player 1's report to the same; the
    // last two rows drive the end. Only the driving defeat updates the architect challenge, and
    // both driving rows tell the power manager.
    const Case cases[] = {
        {true, 1, true, false, {"send u0 MainAI.onGoBackToMenuWithLoading(b:0)"}},
        {false, 2, true, false, {"send u0 GameOverAI.onInitResultsVariables(n:" + d + ", n:2)"}},
        {false, 1, false, true, {"send u0 GameOverAI.onInitResultsVariables(n:" + v + ", n:1)"}},
        {false,
         1,
         true,
         false,
         {"send u0 GameOverAI.onInitResultsVariables(n:" + d + ", n:1)",
          "send u0 ChallengeAI.onUpdateChallenge(s:architect, n:1)", "now o15 PowerManagerAI.onEndGame()"}},
        {false,
         1,
         false,
         false,
         {"send u0 GameOverAI.onInitResultsVariables(n:" + v + ", n:1)", "now o15 PowerManagerAI.onEndGame()"}},
    };
    // Co-op gives tPlayersResult two entries. It also keeps the continue out of the way, since
    // that is offered in a single game only, so a driving report leads straight to GameOver.
    Players({1, 1}, 1, coop);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.demo) + " " + std::to_string(c.player) + " " + std::to_string(c.defeat));
        host.SetSession("RunningVariables", "bDemoMode", Arg::Boolean(c.demo));
        host.flow.SetVar("MainAI", "bDontDoGameOver", Arg::Boolean(c.dontDoGameOver));
        // The row before may have left the machine in GameOver, so play is entered anew. The trace
        // is cleared after the entry, which leaves only what onEndGame itself causes.
        host.Enter("GameRunning");
        host.Clear();
        Call("onEndGame", {N(c.defeat ? defeat : victory), N(static_cast<float>(c.player))});
        EXPECT_EQ(Lines({"send u0 MainAI", "send u0 GameOverAI", "send u0 ChallengeAI", "now o15"}), c.expected);
        const std::string result = "n:" + Number(c.defeat ? defeat : victory);
        const Texts results = host.Described("tPlayersResult");
        if (c.demo) {
            EXPECT_EQ(results, (Texts{"n:-1", "n:-1"}));
        } else {
            // onEndGame takes player numbers from 1 while the table counts from 0, so the report
            // of player 2 is read at index 1.
            EXPECT_EQ(results[c.player - 1], result);
        }
        // Only a driving report ends the level (no continue offered here).
        host.flow.Tick();
        const bool drives = !c.demo && c.player == 1 && !c.dontDoGameOver;
        EXPECT_EQ(host.flow.State("MainAI"), drives ? "GameOver" : "GameRunning");
        // The host is shared by the rows, so both results go back to -1, the value the demo row
        // expects for no report. Otherwise a result kept from an earlier row could satisfy the
        // check in a later one.
        host.AsMain([](MainAI& m) {
            OVXX::table.setAt(m.GetVariable(S("tPlayersResult")), N(0), N(-1));
            OVXX::table.setAt(m.GetVariable(S("tPlayersResult")), N(1), N(-1));
        });
    }
}

// The first row meets every condition of the offer and each later row breaks exactly one, so the
// logged line tells which condition stopped it. Without an offer, the same defeat ends in
// GameOver.
TEST_F(MainAIGameOver, ContinueIsOfferedOnlyInTabletSingleEndlessWithUsesLeft) {
    struct Case {
        bool tablet;
        bool singleGame;
        const char* mission;
        float uses;
        const char* line;
    };
    // The co-op row on an endless mission still logs "Is Endless? false", so that answer depends
    // on the game type as well as on the mission name. In the last row 2 uses meet the maximum of
    // 2, which shows the limit is exclusive: 0 and 1 uses still allow a continue.
    const Case cases[] = {
        {true, true, "Mission_Endless1", 0, "Is freemium? true. Is Endless? true. Is not max number of use? true."},
        {false, true, "Mission_Endless1", 0, "Is freemium? false. Is Endless? true. Is not max number of use? true."},
        {true, false, "Mission_Endless1", 0, "Is freemium? true. Is Endless? false. Is not max number of use? true."},
        {true, true, "Mission_03", 0, "Is freemium? true. Is Endless? false. Is not max number of use? true."},
        {true, true, "Mission_Endless1", 2, "Is freemium? true. Is Endless? true. Is not max number of use? false."},
    };
    Players({1}, 1, single);
    host.flow.SetVar("MainAI", "nNBMaxUseOfContinuesInOneSession", Arg::Number(2));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        host.SetSession("RunningVariables", "bTabletMode", Arg::Boolean(c.tablet));
        host.flow.SetVar("MainAI", "nGameType", Arg::Number(c.singleGame ? single : coop));
        host.flow.SetVar("MainAI", "sNextMissionName", Arg::Text(c.mission));
        host.flow.SetVar("MainAI", "nNbUseOfContinue", Arg::Number(c.uses));
        host.Enter("GameRunning");
        host.Clear();
        Call("onEndGame", {N(defeat), N(1)});
        EXPECT_EQ(host.Count(std::string("[GAME] Can use destruction scroll? ") + c.line), 1);
        // The expectation is derived from the row's own log line: one "false" among the three
        // answers means no offer.
        const bool offered = std::string(c.line).find("false") == std::string::npos;
        EXPECT_EQ(host.Count("[CONSUMABLE] displaying destruction scroll popup."), offered ? 1 : 0);
        // While the offer is open the phase is already game over and the menu takes input, yet the
        // state stays GameRunning. The request names MainAI and onContinueCallback as the place
        // where the answer comes back.
        const Texts offer = {"pkg korvaGame.setGamePhase(n:" + Number(phaseGameOver) + ")",
                             "send u0 FreemiumGameplayManagerAI.onWantToUseItem(s:Consumable_Continue, s:MainAI, "
                             "s:onContinueCallback)",
                             "send u0 MenuManagerAI.onEnable(b:1)", "send u0 MenuManagerAI.onAllowInput(n:1)"};
        EXPECT_EQ(Lines({"pkg korvaGame.setGamePhase", "send u0 FreemiumGameplayManagerAI", "send u0 MenuManagerAI"}),
                  offered ? offer : Texts{});
        host.flow.Tick();
        EXPECT_EQ(host.flow.State("MainAI"), offered ? "GameRunning" : "GameOver");
    }
}

// Follows the use counter over three defeats. The first two ends find 0 and 1 uses, are accepted
// and leave 1 and 2; the third finds 2, gets no offer and goes to GameOver.
TEST_F(MainAIGameOver, TwoContinuesThenTheThirdEndGoesToGameOver) {
    Players({1}, 1, single);
    Endless();
    host.Enter("GameRunning");
    for (int end = 1; end <= 3; ++end) {
        SCOPED_TRACE(end);
        host.Clear();
        Call("onEndGame", {N(defeat), N(1)});
        host.flow.Tick();
        if (end == 3) {
            EXPECT_EQ(host.Count("Is not max number of use? false."), 1);
            EXPECT_EQ(host.flow.State("MainAI"), "GameOver");
            break;
        }
        EXPECT_EQ(host.flow.State("MainAI"), "GameRunning");
        Call("onContinueCallback", {OVXX::B(true)});
        // 1.3 s takes in both posted steps of an accepted continue, the rebuild at 0.85 s and the
        // fade back at 1.2 s, so the next end starts with nothing of this one pending.
        host.flow.RunFor(1.3f);
        EXPECT_EQ(Var("nNbUseOfContinue"), "n:" + std::to_string(end));
    }
}

// An accepted continue works in two steps: the answer uses up the item, stops the music, fades the
// screen and posts the rest; the posted handler then rebuilds the tower and restarts the mission.
// MainAI stays in GameRunning throughout.
TEST_F(MainAIGameOver, AcceptedContinueFadesRebuildsTheTowerAndResumesPlay) {
    Players({1}, 1, single);
    Endless();
    host.Enter("GameRunning");
    // Puts MainAI in the condition in which an end has already played its stops. The continue has
    // to clear this flag, or the next onGameOver would be taken for a repeat and stay silent.
    host.flow.SetVar("MainAI", "bWarnGameOver", Arg::Boolean(true));
    host.flow.TraceSlots({ScriptAPI::Slot::scene_destroyRuntimeObject, ScriptAPI::Slot::scene_setObjectTagEx});
    host.Clear();
    Call("onContinueCallback", {OVXX::B(true)});
    EXPECT_EQ(host.Count("[CONSUMABLE] using destruction scroll"), 1);
    // The delays carry the order: the fade starts at once, the rebuild follows at 0.85 s and the
    // fade is undone at 1.2 s, so the tower is exchanged between the two fades.
    EXPECT_EQ(Lines({"send u", "post"}),
              (Texts{"send u0 UsableItemsManagerAI.onUseItem(s:Consumable_Continue)",
                     "send u0 MusicAI.onStopMusic(n:0)", "send u1 CutsceneManager.onScreenFade(b:1, n:125)",
                     "post 0.85 u0 MainAI.onContinueAfterDestructionScroll()",
                     "post 1.2 u1 CutsceneManager.onScreenFade(b:0, n:125)"}));

    // The posted continue at 0.85 s rebuilds the level.
    host.Clear();
    // 0.9 s passes the rebuild at 0.85 s but stops short of the fade back at 1.2 s.
    host.flow.RunFor(0.9f);
    EXPECT_EQ(Var("nNbUseOfContinue"), "n:1");
    EXPECT_EQ(Var("bWarnGameOver"), "b:0");
    // Here o12 is the old tower and o60 the one created in its place. The old blocks are reset
    // before the new tower is set up, the new tower receives its model and player before its
    // onStart is posted, and the phase returns to running last, when the managers have been told.
    EXPECT_EQ(
        Lines({"send u0 ChallengeAI", "now o12", "send o60", "post 0 o60", "pkg korvaPath", "send u1", "send o13",
               "send u0 HUDInGame.onContinue", "send u0 MissionManagerAI", "pkg korvaGame.setGamePhase"}),
        (Texts{"send u0 ChallengeAI.onUpdateChallenge(s:independanceDay, n:1)", "now o12 TowerAI.onResetTowerBlocks()",
               "send o60 TowerAI.onInitializeTower(nil, nil, nil, "
               "s:RT_L01_Tower)",
               "send o60 TowerAI.onAddPlayer(n:1)", "post 0 o60 TowerAI.onStart()",
               "pkg korvaPath.setTowerInQueueManager()", "send u1 CutsceneManager.onReset()",
               "send u1 SoundManagerAI.onStopAllSound()", "send o13 CameraController.onReset()",
               "send u0 HUDInGame.onContinueAfterDestructionScroll()", "send u0 MissionManagerAI.onStart()",
               "pkg korvaGame.setGamePhase(n:" + Number(phaseRunning) + ")"}));
    // The old tower is destroyed and the new one tagged.
    EXPECT_EQ(Lines({"call scene"}), (Texts{"call scene.destroyRuntimeObject(h:4, o12)",
                                            "call scene.setObjectTagEx(h:4, o60, s:TowerManager)"}));
    EXPECT_EQ(host.flow.State("MainAI"), "GameRunning");

    // After the continue the next end plays the stops again.
    host.Clear();
    Call("onGameOver", {N(defeat)});
    EXPECT_EQ(host.flow.TraceTexts("send u0 HUDTipsTutoManager.onGameOver").size(), 1u);
}

// The power manager's and the spawner's tables, stood in for by MainAI
// tables of the same kinds: "IronBall" at power index 0 (o16), and two
// active enemies (o17, o18).
TEST_F(MainAIGameOver, AcceptedContinueResetsTheIronBallAndDestroysTheActiveEnemies) {
    // The IronBall reset is posted when the answer arrives, while the enemies are destroyed later,
    // in the posted rebuild. The two halves of this test therefore look at different moments.
    Players({1}, 1, single);
    for (u32 id : {16u, 17u, 18u}) {
        objects[id] = host.Tagged(id, 1, "Other" + std::to_string(id));
    }
    // The power is found in two steps, from its name to an index and from the index to an object:
    // "IronBall" gives 0, and entry 0 is o16. The enemies are stored as object handles under their
    // tags, fetched from the scene of user 1.
    host.AsMain([&](MainAI& m) {
        const Value ids = m.GetVariable(S("htArcaneLocked"));
        OVXX::hashtable.add(ids, S("IronBall"), N(0));
        OVXX::table.add(
            m.GetVariable(S("tSceneManagers")),
            OVXX::scene.getTaggedObject(OVXX::user.getScene(OVXX::application.getUserAt(N(1))), S("Other16")));
        const Value enemies = m.GetVariable(S("htInputsNameById"));
        for (const char* tag : {"Other17", "Other18"}) {
            OVXX::hashtable.add(
                enemies, S(tag),
                OVXX::scene.getTaggedObject(OVXX::user.getScene(OVXX::application.getUserAt(N(1))), S(tag)));
        }
    });
    // Answers reads of another object's variables. The third argument is the variable name; the
    // three names the continue needs are redirected to the tables filled above, and everything
    // else, including a call with too few arguments, gets nil. The returned 1 is the number of
    // results.
    host.flow.OverrideSlot(
        ScriptAPI::Slot::object_getAIVariable, [](i32 count, const Value* arguments, Value* results) {
            const char* name = count > 2 ? arguments[2].ToString() : nullptr;
            const std::string variable = name != nullptr ? name : "";
            const char* standIn = variable == "htPowerIDByName"   ? "htArcaneLocked"
                                  : variable == "tPowers"         ? "tSceneManagers"
                                  : variable == "htActiveEnemies" ? "htInputsNameById"
                                                                  : nullptr;
            results[0] = standIn != nullptr ? OVXX::user.getAIVariable(OVXX::application.getUserAt(N(0)), S("MainAI"),
                                                                       Value::MakeString(standIn))
                                            : OVXX::kNil;
            return 1;
        });
    host.Enter("GameRunning");
    host.Clear();
    Call("onContinueCallback", {OVXX::B(true)});
    // The space after the 1 matters: without it the filter would also take in the fade posted at
    // 1.2 s.
    EXPECT_EQ(Lines({"post 1 "}), Texts{"post 1 o16 PowerRollingStoneAI.onReset()"});
    host.Clear();
    host.flow.RunFor(0.9f);
    EXPECT_EQ(Lines({"now o17", "now o18"}),
              (Texts{"now o17 CharacterAI.onDestroyAtRestart()", "now o18 CharacterAI.onDestroyAtRestart()"}));
}

// A refusal calls onGameOverAfterDestructionScrollPopup at once, but the change of state is still
// pending then, so the queue is flushed before the state is read.
TEST_F(MainAIGameOver, RefusedContinueEntersGameOver) {
    Players({1}, 1, single);
    host.Enter("GameRunning");
    host.Clear();
    Call("onContinueCallback", {OVXX::B(false)});
    EXPECT_EQ(host.Count("[CONSUMABLE] not using destruction scroll"), 1);
    EXPECT_EQ(Lines({"now u0 MainAI"}), Texts{"now u0 MainAI.onGameOverAfterDestructionScrollPopup()"});
    host.flow.Flush();
    EXPECT_EQ(host.flow.State("MainAI"), "GameOver");
}

// Checks the whole sequence of stops and that bWarnGameOver lets it through once per end. The
// sound depends on the campaign flag first: outside a campaign it is EndlessFinish for either
// result, and within one MissionLoose needs a defeat that is not in a versus game.
TEST_F(MainAIGameOver, StopsOncePerEndAndTheSoundFollowsTheResult) {
    struct Case {
        bool campaign;
        bool lost;
        bool versusGame;
        const char* sound;
    };
    const Case cases[] = {{true, false, false, "MissionWin"},
                          {true, true, false, "MissionLoose"},
                          {true, true, true, "MissionWin"},
                          {false, false, false, "EndlessFinish"},
                          {false, true, false, "EndlessFinish"}};
    Players({1, 2}, 2, versus);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sound);
        host.flow.SetVar("MainAI", "bCampaignMission", Arg::Boolean(c.campaign));
        host.flow.SetVar("MainAI", "nGameType", Arg::Number(c.versusGame ? versus : single));
        // The call in the row before has used up the once-only pass, so without this every row
        // after the first would see no stops.
        host.flow.SetVar("MainAI", "bWarnGameOver", Arg::Boolean(false));
        host.Clear();
        Call("onGameOver", {N(c.lost ? defeat : victory)});
        // Both users get the vibration and sound stops, user 1 before user 2, while the shared
        // managers are told once. The music is stopped before the result sound starts, and the
        // GameOver music waits 4 s.
        EXPECT_EQ(Lines({"send u", "post"}),
                  (Texts{"send u0 HUDTipsTutoManager.onGameOver()", "send u1 VibrationAI.onGameOver()",
                         "send u1 SoundManagerAI.onStopAllSound()", "send u2 VibrationAI.onGameOver()",
                         "send u2 SoundManagerAI.onStopAllSound()", "send u0 MissionManagerAI.onStop()",
                         "send u0 MusicAI.onStopSound()", "post 4 u0 MusicAI.onPlayMusic(s:GameOver)",
                         std::string("send u0 MusicAI.onPlaySound(s:") + c.sound + ")"}));
        host.Clear();
        // The repeated end is compared with the entire trace, so a call of a kind not listed above
        // would fail here too.
        Call("onGameOver", {N(defeat)});
        EXPECT_EQ(host.flow.TraceTexts(), Texts{});
    }
}

// Enters GameOver directly, without onEndGame, so everything the entry reads is prepared by hand.
// Figures are rounded down to coarse steps before they are sent: a score of 123456 becomes 120000,
// 57 kills become 40 and a tower at 0.437 becomes 40 percent.
TEST_F(MainAIGameOver, GameOverEntryRoundsTheStatisticsAndSendsThemOnce) {
    Players({1}, 1, single);
    AnswerResults(123456, 0.437f);
    host.SetSession("Player1", "nTotalWorkerKilled", Arg::Number(57));
    host.SetSession("Player1", "sSelectedPassivePower", Arg::Text("Faith"));
    host.SetSession("Player1", "sSelectedConsumable", Arg::Text(""));
    host.flow.SetVar("MainAI", "sNextMissionName", Arg::Text("M02"));
    host.flow.SetVar("MainAI", "sArcanesUsed", Arg::Text("Fire"));
    host.Enter("GameRunning");
    // Set after the entry to GameRunning, so that nothing done by that entry can replace the
    // values read at the game over.
    host.flow.SetVar("MainAI", "nCurrentTime", Arg::Number(90));
    host.flow.SetVar("MainAI", "nNbUseOfContinue", Arg::Number(1));
    host.flow.OverridePackage("peltoResource", "getResourceAlias", [](i32, const Value*, Value* results) {
        results[0] = S("Alias2");
        return 1;
    });
    // The entry takes the result from this table; the stored victory is what selects the
    // WinMission events.
    host.AsMain([&](MainAI& m) { OVXX::table.setAt(m.GetVariable(S("tPlayersResult")), N(0), N(victory)); });
    host.Clear();
    host.Enter("GameOver");
    EXPECT_EQ(Var("nNbUseOfContinue"), "n:0");
    const std::string common =
        "s:Arcanes, s:Fire, s:Passive, s:Faith, s:Consumable, s:None, s:Score, n:120000, s:Time, n:90, "
        "s:WorkerKills, n:40, s:TowerPercentage, n:40, s:NumberOfFail, n:0)";
    // A win is sent twice: once under a general name with the mission as a parameter, and once
    // with the mission's alias built into the event name. Both use the alias Alias2, not the
    // mission name M02.
    EXPECT_EQ(Lines({"pkg peltoBusiness"}),
              (Texts{"pkg peltoBusiness.logEventForStat(s:WinMission, b:0, s:MissionName, s:Alias2, " + common,
                     "pkg peltoBusiness.logEventForStat(s:WinMissionAlias2, b:0, " + common}));
    EXPECT_EQ(
        Lines({"send u0 KorvaMenuAI", "now o15", "now o12", "pkg korvaGame.setGamePhase", "send u0 MenuManagerAI"}),
        (Texts{"send u0 KorvaMenuAI.onGameOver(n:90, n:" + Number(single) + ", n:" + Number(victory) + ")",
               "now o15 ScoreManagerAI.onEndGame()", "now o12 TowerAI.onComputeTowerAdvancement()",
               "pkg korvaGame.setGamePhase(n:" + Number(phaseGameOver) + ")", "send u0 MenuManagerAI.onEnable(b:1)"}));
    // A second entry for the same mission, and a restart, send nothing.
    host.Clear();
    host.Enter("GameRunning");
    host.Enter("GameOver");
    // With the result already sent for this mission, resetting the statistics must not add another
    // event.
    host.AsMain([](MainAI& m) { m.resetStatistics(); });
    EXPECT_EQ(Lines({"pkg peltoBusiness"}), Texts{});
}

// Calls logMissionResultEvents directly: false means a loss, nil an aborted mission. A score of
// 5000 is sent as 0, which shows that rounding goes down and not to the nearest step.
TEST_F(MainAIGameOver, LossesAndAbortsSendTheirEventsAndCountCampaignFailures) {
    Players({1}, 1, single);
    AnswerResults(5000, 1.0f);
    host.flow.SetVar("MainAI", "sNextMissionName", Arg::Text("M01"));
    host.flow.SetVar("MainAI", "bCampaignMission", Arg::Boolean(true));
    host.flow.OverridePackage("peltoResource", "getResourceAlias", [](i32, const Value*, Value* results) {
        results[0] = S("A1");
        return 1;
    });
    const std::string pairs =
        "s:Arcanes, s:, s:Passive, s:None, s:Consumable, s:None, s:Score, n:0, s:Time, n:0, s:WorkerKills, n:0, "
        "s:TowerPercentage, n:100";
    for (int loss = 1; loss <= 2; ++loss) {
        SCOPED_TRACE(loss);
        // The flag blocks a second report for the same mission, so it is cleared to let each loss
        // count as a new one.
        host.flow.SetVar("MainAI", "bEventAlreadyLoggedForThisMission", Arg::Boolean(false));
        host.Clear();
        host.AsMain([](MainAI& m) { m.logMissionResultEvents(OVXX::B(false)); });
        EXPECT_EQ(Lines({"pkg peltoBusiness"}),
                  (Texts{"pkg peltoBusiness.logEventForStat(s:LoseMission, b:0, s:MissionName, s:A1, " + pairs + ")",
                         "pkg peltoBusiness.logEventForStat(s:LoseMissionA1, b:0, " + pairs + ")"}));
        float stored = 0;
        // The failure count is kept in the stored CampaignProgression dictionary under a key built
        // from the alias, here nA1Failed, and reads 1 and then 2.
        host.AsMain([&](MainAI&) {
            stored =
                peltoSave::getStoredNumber(peltoSave::getStoredDictionary(S("CampaignProgression")), S("nA1Failed"))
                    .ToNumber();
        });
        EXPECT_EQ(stored, static_cast<float>(loss));
    }
    // An aborted mission: once, without the failure count.
    host.flow.SetVar("MainAI", "bEventAlreadyLoggedForThisMission", Arg::Boolean(false));
    host.Clear();
    // The second call must add nothing. An abort sends the general event only, with no counterpart
    // to LoseMissionA1.
    host.AsMain([](MainAI& m) {
        m.logMissionResultEvents(OVXX::kNil);
        m.logMissionResultEvents(OVXX::kNil);
    });
    EXPECT_EQ(Lines({"pkg peltoBusiness"}),
              Texts{"pkg peltoBusiness.logEventForStat(s:AbortMission, b:0, s:MissionName, s:A1, " + pairs + ")"});
}

// Continuing from the menu sets bDontDoGameOver, and that flag makes the later defeat of player 1
// harmless: the state stays GameRunning and the power manager is not told of an end.
TEST_F(MainAIGameOver, GameOverMenuContinueResumesWithoutFurtherGameOver) {
    Players({1}, 1, single);
    host.Enter("GameRunning");
    host.Enter("GameOver");
    host.flow.SetVar("MainAI", "bArtificialPause", Arg::Boolean(true));
    host.Clear();
    Call("onGameOverMenuContinue", {});
    EXPECT_EQ(Var("bDontDoGameOver"), "b:1");
    EXPECT_EQ(Var("bArtificialPause"), "b:0");
    EXPECT_EQ(Lines({"send u1"}), Texts{"send u1 CutsceneManager.onContinue()"});
    host.flow.Flush();
    EXPECT_EQ(host.flow.State("MainAI"), "GameRunning");
    host.Clear();
    Call("onEndGame", {N(defeat), N(1)});
    host.flow.Tick();
    EXPECT_EQ(host.flow.State("MainAI"), "GameRunning");
    EXPECT_EQ(Lines({"now o15"}), Texts{});
}

// The end and restart handlers take hostile arguments in the states they
// meet without a crash.
TEST_F(MainAIGameOver, EndAndRestartHandlersSurviveHostileArguments) {
    Players({1, 2}, 2, versus);
    const char* names[] = {"onEndGame", "onGameOver", "onContinueCallback", "onContinueAfterDestructionScroll",
                           "onGameOverMenuContinue"};
    std::vector<OVXX::HandlerDescriptor> handlers;
    // The handler table ends at a null or empty name, so both are tested before the name is
    // compared.
    for (const OVXX::HandlerDescriptor* h = MainAI::GetHandlers(); h->name != nullptr && h->name[0] != '\0'; ++h) {
        if (std::find(std::begin(names), std::end(names), std::string(h->name)) != std::end(names)) {
            handlers.push_back(*h);
        }
    }
    // A handler that was renamed or removed fails here; otherwise it would drop out of the sweep
    // unnoticed.
    ASSERT_EQ(handlers.size(), std::size(names));
    // The copied list lacks the end marker of the original table, and the sweep receives only a
    // pointer, so one is added.
    handlers.push_back({"", nullptr});
    for (const char* state : {"GameRunning", "GameOver"}) {
        host.Enter(state);
        host.flow.SweepHandlers("MainAI", handlers.data());
    }
}

}  // namespace
