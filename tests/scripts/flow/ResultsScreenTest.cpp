// The results screen's start-up over game type, mission and layout, its
// time text, and the player blocks.

#include <fstream>
#include <sstream>

#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "ResultsFixture.h"
#include "ingame/HUDInGame.h"
#include "scripts/ModelNames.h"
#include "support/PNGImage.h"

namespace results {
namespace {

// Runs the whole start-up of the results screen through the fixture's Start and checks it as text.
// Events are lines such as "send u0 ..." or "post 1 u0 ...". HUD writes are a tag followed by
// "=text", "#colour" or ":shown".
class ResultsScreen : public ResultsFixture {
protected:
    // Events, then HUD writes.
    Texts All() {
        // Joining both lists lets one table row name messages and HUD writes side by side. The
        // order between an event and a write is lost, so only presence or absence can be checked
        // on the result.
        Texts lines = Events();
        lines.insert(lines.end(), writes.begin(), writes.end());
        return lines;
    }
};

// Each row is one start of the screen. The strings in present are complete lines, while those in
// absent are fragments that no line may contain, so "_P1" rules out every label with that suffix.
// Co-op fills the HUDMenuGOSingle labels with both names, yet its onGoToMenu message carries
// HUDMenuGOMulti; versus fills HUDMenuGOMulti with one block per player and sends no HUDManagerAI
// message.
TEST_F(ResultsScreen, StartUpOverGameTypeMissionAndLayout) {
    enum Game { kSingle, kCoop, kVersus, kNone };
    const struct {
        const char* name;
        Game game;
        bool tablet;
        const char* mission;
        bool campaign;
        float result;
        Texts present;
        Texts absent;
    } rows[] = {
        {"tablet single endless defeat",
         kSingle,
         true,
         "Mission_Endless1",
         false,
         1,
         {"HUDMenuGOSingle.EndlessGameOver:shown",
          "HUDMenuGOSingle.MenuGOSingleTablet_Label_VictoryDefeat=[lbl_tower_built]",
          "HUDMenuGOSingle.MenuGOSingleTablet_Label_VictoryDefeat#n:220,n:50,n:40,n:255",
          "HUDMenuGOSingle.MenuGOSingleTablet_Label_Summary=[lbl_endless_lost]",
          "HUDMenuGOSingle.CommonTablet_Label_EmptyBtn_Idle_mainmenu=[btn_main_menu]",
          "send u0 LeaderBoardsAI.onAddHighScore(s:alias:Mission_Endless1, n:1200, n:125.7)",
          "send u0 HUDManagerAI.onGoToMenu(s:HUDMenuGOSingle)", "send u0 AchievementsAI.onStopTimer()"},
         {"CampaignGameOver", "HUDMenuGOMulti"}},
        {"tablet campaign victory",
         kSingle,
         true,
         "Mission05",
         true,
         0,
         {"HUDMenuGOSingle.CampaignGameOver:shown", "HUDMenuGOSingle.CommonTablet_Container_BGTextMission05:shown",
          "HUDMenuGOSingle.MenuGOSingleTablet_Label_MissionTitle=[mission05_name]",
          "HUDMenuGOSingle.MenuGOSingleTablet_Label_Summary=[mission05_victory]",
          "HUDMenuGOSingle.CommonTablet_Label_EmptyBtn_Idle_mainmenu=[lbl_continue]",
          "HUDMenuGOSingle.MenuGOSingleTablet_Label_VictoryDefeat=[lbl_victory]"},
         {"EndlessGameOver", "lbl_tower_built"}},
        {"single campaign defeat off tablet",
         kSingle,
         false,
         "Mission04",
         true,
         1,
         {"HUDMenuGOSingle.MenuGOSingle_Label_VictoryDefeat=[lbl_defeat]",
          "HUDMenuGOSingle.MenuGOSingle_Label_Summary=[lbl_campaign_lost]",
          "HUDMenuGOSingle.Common_Label_BackToMenu_Idle_back_to_menu=[lbl_continue]",
          "HUDMenuGOSingle.Common_Label_BackToMenu_Selected_back_to_menu=[lbl_continue]"},
         {"EndlessGameOver", "CampaignGameOver"}},
        {"co-op",
         kCoop,
         false,
         "Mission_Endless2",
         false,
         1,
         {"HUDMenuGOSingle.MenuGOSingle_Label_Summary=[lbl_coop_lost]",
          "HUDMenuGOSingle.Common_Label_PlayerName=[lbl_player1] & [lbl_player2]",
          "send u0 HUDManagerAI.onGoToMenu(s:HUDMenuGOMulti)"},
         {"LeaderBoardsAI", "onStopTimer", "_P1", "_P2"}},
        {"versus draw",
         kVersus,
         false,
         "Mission03",
         true,
         2,
         {"HUDMenuGOMulti.MenuGOSingle_Label_VictoryDefeat_P1=[lbl_draw]",
          "HUDMenuGOMulti.MenuGOSingle_Label_VictoryDefeat_P2=[lbl_draw]",
          "HUDMenuGOMulti.MenuGOSingle_Label_Score_P1=[lbl_score] 1200",
          "HUDMenuGOMulti.MenuGOSingle_Label_Score_P2=[lbl_score] 300",
          "HUDMenuGOMulti.Common_Label_PlayerName_P2=[lbl_player2]"},
         {"LeaderBoardsAI", "AchievementsAI", "HUDManagerAI", "Summary"}},
        {"versus victory",
         kVersus,
         false,
         "Mission03",
         true,
         0,
         {"HUDMenuGOMulti.MenuGOSingle_Label_VictoryDefeat_P1=[lbl_victory]",
          "HUDMenuGOMulti.MenuGOSingle_Label_VictoryDefeat_P2=[lbl_defeat]"},
         {}},
        {"no game type", kNone, false, "Mission03", true, 0, {}, {"LeaderBoardsAI", "AchievementsAI", "_Label_Score"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows must not see each other's state, so this runs before the row's own session,
        // answers and result are put in place.
        Reset();
        Clear();
        Tablet(row.tablet);
        Session("RunningVariables", "MissionName", Arg::Text(row.mission));
        Session("Player1", "nCurrentScore", Arg::Number(1200));
        Session("Player2", "nCurrentScore", Arg::Number(300));
        // The mission is given twice, in the session and as MainAI's answer, and both have to name
        // the same one.
        answers["MainAI.sNextMissionName"] = Arg::Text(row.mission);
        answers["MainAI.bCampaignMission"] = Arg::Boolean(row.campaign);
        // The result has to be in the variable before Start. By the labels expected above, 0 is
        // victory, 1 defeat and 2 a draw, seen from player 1; in versus, player 2 gets the
        // opposite text, or the same one for a draw.
        flow.SetVar("GameOverAI", "nGameResultPlayer1", Arg::Number(row.result));
        // Indexed by row.game, so the order must follow the enum Game; a new game type has to be
        // added at the same position in both.
        const float types[] = {single, coop, versus, none};
        // The time goes to the leaderboard with its fraction, as n:125.7 in the first row, while
        // the text on screen is cut to whole seconds.
        Start(125.7f, types[row.game]);
        const Texts events = Events();
        const Texts all = All();
        // Guards the front() below, which is undefined on an empty list.
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front(), "send u0 MenuManagerAI.onAllowInput(n:1)");
        // One start saves exactly once, whatever the game type, and that holds for the row with no
        // game type too.
        EXPECT_EQ(With(events, "SaveAI.onSaveEnvironement").size(), 1u);
        for (const std::string& line : row.present) {
            EXPECT_TRUE(Has(all, line)) << line;
        }
        for (const std::string& part : row.absent) {
            EXPECT_TRUE(With(all, part).empty()) << part;
        }
        EXPECT_EQ(flow.Var("GameOverAI", "nIndexButton"), "n:0");
        EXPECT_EQ(flow.Var("GameOverAI", "bHasAlreadyStartStart"), "b:1");
        // The restart button is the one shown as selected at the start, in line with nIndexButton
        // being 0.
        EXPECT_FALSE(With(writes, "Selected_restart:shown").empty());
        const bool single = row.game == kSingle;
        // Describe puts a two-character type tag before the value; substr(2) drops it because "n:"
        // is already part of the text being built. The comparison with single checks both ways:
        // the message must be there in a single game and must not be there in the others.
        EXPECT_EQ(Has(events, "send u0 AchievementsAI.onResetAchievementValue(n:" +
                                  ai_probe::Describe(korvaConstants::kTrophyCursedJars).substr(2) + ")"),
                  single);
    }
}

// Both starts run on the same save with no Reset between them, so the counter goes from 1 to 2 and
// shows that single and co-op games add to the same number.
TEST_F(ResultsScreen, EndlessGamesAreCountedAndCoopResetsItsTrophy) {
    answers["MainAI.sNextMissionName"] = Arg::Text("Mission_Endless1");
    Start(10, single);
    EXPECT_EQ(StoredValue("GlobalStats", "nNumberOfEndlessGames", false), "n:1");
    Start(10, coop);
    EXPECT_EQ(StoredValue("GlobalStats", "nNumberOfEndlessGames", false), "n:2");
    EXPECT_FALSE(With(Events(), "AchievementsAI.onResetAchievementValue(n:" +
                                    ai_probe::Describe(korvaConstants::kTrophyCoop).substr(2) + ")")
                     .empty());
}

// The results compare the score with the mission's best and keep a new
// best where they read it, on the save the games share: after a game that
// scored 50, a 0 is no new best, an equal score neither, a higher one is;
// each mission keeps its own best, and a game with no score stores none.
TEST_F(ResultsScreen, ANewBestIsKeptSoALowerScoreOnTheSameSaveIsNone) {
    // The rows depend on their order, as each one builds on the bests stored before it.
    // Mission_Endless1 goes 50, then 0 and 50 without a change, then 80, and the closing 70 loses
    // to 80. Mission02 first runs with no score: the sound plays but nothing is stored, so its
    // later 0 is still a first best and only the second 0 is refused.
    const struct {
        const char* mission;
        bool hasScore;
        float score;
        bool newBest;
        const char* best;  // the mission's stored best afterwards
    } games[] = {
        {"Mission02", false, 0, true, "nil"},         {"Mission_Endless1", true, 50, true, "n:50"},
        {"Mission_Endless1", true, 0, false, "n:50"}, {"Mission_Endless1", true, 50, false, "n:50"},
        {"Mission_Endless1", true, 80, true, "n:80"}, {"Mission02", true, 0, true, "n:0"},
        {"Mission02", true, 0, false, "n:0"},         {"Mission_Endless1", true, 70, false, "n:80"},
    };
    // Called once, outside the loop, because the stored bests have to last from game to game;
    // Clear alone runs between them.
    Reset();
    int game = 0;
    for (const auto& g : games) {
        SCOPED_TRACE(std::to_string(++game) + " " + g.mission);
        Clear();
        Session("RunningVariables", "MissionName", Arg::Text(g.mission));
        answers["MainAI.sNextMissionName"] = Arg::Text(g.mission);
        // The row without a score comes first, when no earlier game of this test has set
        // nCurrentScore.
        if (g.hasScore) {
            Session("Player1", "nCurrentScore", Arg::Number(g.score));
        }
        Start(30, single);
        EXPECT_EQ(Has(Events(), "send u0 MusicAI.onPlaySound(s:NewHighScore)"), g.newBest);
        // The key is "n", the mission's alias and "Score", so Mission02 is kept under
        // nalias:Mission02Score.
        EXPECT_EQ(StoredValue("GlobalStats", std::string("nalias:") + g.mission + "Score", false), g.best);
    }
}

// The HUD of play shows the best the results kept, under the same key: the
// fixture's aliases ("alias:" + name) are not the missions' names, and an
// additional content's mission keeps its own best beside the campaign's.
TEST_F(ResultsScreen, TheHUDOfPlayShowsTheBestTheResultsKept) {
    // Attaches a second model beside GameOverAI, so that both work on the same save within one
    // test.
    flow.Attach(kHUDInGame);
    flow.Tick();
    const struct {
        const char* mission;
        int score;
    } games[] = {{"Mission07", 420}, {"DLC01_Mission07", 35}, {"Mission07", 510}};
    // The scores are picked so that every game is a new best. The 35 counts as one although
    // Mission07 already holds 420, which would fail if the two missions shared a key; the 510 then
    // has to replace the 420.
    Reset();
    for (const auto& g : games) {
        SCOPED_TRACE(std::string(g.mission) + " " + std::to_string(g.score));
        Clear();
        Tablet(true);
        Session("RunningVariables", "MissionName", Arg::Text(g.mission));
        answers["MainAI.sNextMissionName"] = Arg::Text(g.mission);
        Session("Player1", "nCurrentScore", Arg::Number(static_cast<float>(g.score)));
        Start(30, single);
        // If the results kept no new best, the HUD check below would have nothing to show, so the
        // test stops here.
        ASSERT_TRUE(Has(Events(), "send u0 MusicAI.onPlaySound(s:NewHighScore)"));
        // Drops what the results screen wrote, leaving only the writes of the HUD of play for the
        // comparison.
        writes.clear();
        // initScoreAndObjectiveLabels is called directly, without a start of this HUD, so the game
        // type and tablet mode are set by hand first.
        flow.SetVar(kHUDInGame, "nGameType", Arg::Number(single));
        flow.SetVar(kHUDInGame, "bTabletMode", Arg::Boolean(true));
        flow.RunAs(kHUDInGame, [] {
            HUDInGame m;
            m.initScoreAndObjectiveLabels();
        });
        // Comparing the whole list also requires that the best score is written exactly once.
        EXPECT_EQ(With(writes, "_Label_BestScore="), Texts{"Hud._Label_BestScore=" + std::to_string(g.score)});
    }
}

// The counter holds text where a number belongs. The start must still reach its end: the save is
// sent once and the started flag is set. What becomes of the counter itself is left open.
TEST_F(ResultsScreen, CorruptEndlessCounterDoesNotStopTheScreen) {
    answers["MainAI.sNextMissionName"] = Arg::Text("Mission_Endless1");
    Stored("GlobalStats", "nNumberOfEndlessGames", Arg::Text("corrupt"));
    Start(10, single);
    EXPECT_EQ(With(Events(), "SaveAI.onSaveEnvironement").size(), 1u);
    EXPECT_EQ(flow.Var("GameOverAI", "bHasAlreadyStartStart"), "b:1");
}

// Two faults in one start. The absent background container is logged with its full tag, and a
// result of -1, which is neither victory, defeat nor draw, writes no victory or defeat text. The
// summary is still filled, with the text for a lost campaign.
TEST_F(ResultsScreen, MissingBackgroundIsLoggedAndBadResultLeavesTheLabel) {
    answers["MainAI.sNextMissionName"] = Arg::Text("Mission07");
    missing.insert("HUDMenuGOSingle.Common_Container_BGTextMission07");
    flow.SetVar("GameOverAI", "nGameResultPlayer1", Arg::Number(-1));
    Start(10, single);
    EXPECT_TRUE(
        Logged("[HUD] GameOverAI: no background mission found. (HUDMenuGOSingle.Common_Container_BGTextMission07)"));
    EXPECT_TRUE(With(writes, "_Label_VictoryDefeat=").empty());
    EXPECT_TRUE(Has(writes, "HUDMenuGOSingle.MenuGOSingle_Label_Summary=[lbl_campaign_lost]"));
}

// The second argument of onInitResultsVariables is the player number. Player 2's defeat arrives
// last, so the stored victory shows that it did not overwrite player 1's result.
TEST_F(ResultsScreen, OnlyPlayerOnesResultIsKeptAndAMissingLabelIsSkipped) {
    flow.Send("GameOverAI", "onInitResultsVariables", {Arg::Number(victory), Arg::Number(1)});
    flow.Send("GameOverAI", "onInitResultsVariables", {Arg::Number(defeat), Arg::Number(2)});
    // The messages have to be delivered before the variable is read.
    flow.Flush();
    EXPECT_EQ(flow.Var("GameOverAI", "nGameResultPlayer1"), "n:" + ai_probe::Describe(N(victory)).substr(2));
    missing.insert("HUDMenuGOMulti.MenuGOSingle_Label_VictoryDefeat_P1");
    Start(10, versus);
    EXPECT_TRUE(With(writes, "VictoryDefeat_P1").empty());
    // Player 2's defeat is derived from player 1's stored victory, and it is written even though
    // player 1's own label is missing.
    EXPECT_TRUE(Has(writes, "HUDMenuGOMulti.MenuGOSingle_Label_VictoryDefeat_P2=[lbl_defeat]"));
}

// Seconds are cut, not rounded: 125.7 is two minutes and 5.7 seconds, giving 02:05, and 59.9 stays
// at 00:59. There is no hours part, so 3600 reads 60:00.
TEST_F(ResultsScreen, TimeText) {
    const struct {
        float seconds;
        const char* text;
    } rows[] = {{125.7f, "02:05"}, {59.9f, "00:59"}, {3599, "59:59"}, {3600, "60:00"}, {0, "00:00"}};
    As([&](GameOverAI& m) {
        for (const auto& row : rows) {
            EXPECT_EQ(Text(m.timeText(N(row.seconds))), row.text) << row.seconds;
        }
    });
}

// Calls fillPlayerResults directly, without onStart, so variables that start-up would set have to
// be put in place by the test when they matter.
class ResultsPlayerBlock : public ResultsFixture {
protected:
    // Fills one block. The prefix is the HUD and label stem, the suffix picks a versus side such
    // as "_P2", and other hands over Player2's dictionary as well, which is how co-op gets its
    // sums. Without it the second dictionary is nil.
    void Fill(float gameType, const std::string& prefix, const std::string& suffix, bool other) {
        As([&](GameOverAI& m) {
            const Value p1 = Dictionary(false, "Player1");
            const Value p2 = other ? Dictionary(false, "Player2") : OVXX::kNil;
            // Taken from the prefix so that the two cannot disagree:
            // "HUDMenuGOSingle.MenuGOSingleTablet" gives "Tablet", and
            // "HUDMenuGOSingle.MenuGOSingle" gives an empty text.
            const std::string platform = prefix.find("Tablet") != std::string::npos ? "Tablet" : "";
            m.fillPlayerResults(N(gameType), S("01:00"), S(prefix.c_str()), S(suffix.c_str()), p1, p2,
                                S(platform.c_str()));
        });
    }
    // Leaves out nTotalBoatKilled, so a test that wants a ship label sets that count itself.
    void Player(const char* player, float score, float workers, float priests, float towers) {
        Session(player, "nCurrentScore", Arg::Number(score));
        Session(player, "nTotalWorkerKilled", Arg::Number(workers));
        Session(player, "nTotalPriestKilled", Arg::Number(priests));
        Session(player, "nTotalWoodTowerDestroyed", Arg::Number(towers));
    }
};

// The lists are compared whole, which fixes the order of the writes as well as their number. Co-op
// adds the two players: 1200 + 100 = 1300 points, 7 + 3 = 10 workers, 2 + 1 = 3 priests and 1 + 4
// = 5 towers. Both players have boats, yet the co-op list has no ship line, while the single game
// shows its 5.
TEST_F(ResultsPlayerBlock, OffTabletTextsAndCoopSums) {
    const std::string p = "HUDMenuGOSingle.MenuGOSingle";
    Player("Player1", 1200, 7, 2, 1);
    Player("Player2", 100, 3, 1, 4);
    Session("Player1", "nTotalBoatKilled", Arg::Number(5));
    Session("Player2", "nTotalBoatKilled", Arg::Number(9));
    names[0] = Arg::Text("Ann");
    Fill(single, p, "", false);
    EXPECT_EQ(writes, (Texts{"HUDMenuGOSingle.Common_Label_PlayerName=Ann", p + "_Label_Time=[lbl_time] 01:00",
                             p + "_Label_Score=[lbl_score] 1200", p + "_Label_Worker=[lbl_workers_killed] 7",
                             p + "_Label_Priest=[lbl_priests_killed] 2", p + "_Label_Tower=[lbl_siegetowers_killed] 1",
                             p + "_Label_Ship=[lbl_boats_killed] 5"}));
    writes.clear();
    names[1] = Arg::Text("Bob");
    Fill(coop, p, "", true);
    EXPECT_EQ(writes,
              (Texts{"HUDMenuGOSingle.Common_Label_PlayerName=Ann & Bob", p + "_Label_Time=[lbl_time] 01:00",
                     p + "_Label_Score=[lbl_score] 1300", p + "_Label_Worker=[lbl_workers_killed] 10",
                     p + "_Label_Priest=[lbl_priests_killed] 3", p + "_Label_Tower=[lbl_siegetowers_killed] 5"}));
}

// Nil, false and an empty text all count as having no name.
TEST_F(ResultsPlayerBlock, NamesFallBackToThePlayerNumber) {
    const Arg rows[] = {Arg::Nil(), Arg::Boolean(false), Arg::Text("")};
    // Start-up does not run here, so the HUD name is set by hand to match the HUDMenuGOMulti
    // labels expected below.
    flow.SetVar("GameOverAI", "sHUDName", Arg::Text("MenuGOMulti"));
    for (const Arg& name : rows) {
        writes.clear();
        names[0] = name;
        names[1] = name;
        // The dictionary passed is still Player1's, so the "_P2" suffix alone is what leads to
        // player 2's name.
        Fill(versus, "HUDMenuGOMulti.MenuGOSingle", "_P2", false);
        EXPECT_TRUE(Has(writes, "HUDMenuGOMulti.Common_Label_PlayerName_P2=[lbl_player2]"));
        writes.clear();
        Fill(coop, "HUDMenuGOMulti.MenuGOSingle", "", true);
        EXPECT_TRUE(Has(writes, "HUDMenuGOMulti.Common_Label_PlayerName=[lbl_player1] & [lbl_player2]"));
    }
    writes.clear();
    names[1] = Arg::Text("Bob");
    Fill(versus, "HUDMenuGOMulti.MenuGOSingle", "_P2", false);
    EXPECT_TRUE(Has(writes, "HUDMenuGOMulti.Common_Label_PlayerName_P2=Bob"));
}

// The score label's own colour is read on the first fill and kept for later ones. A score
// animation can leave the label in another colour, so a restarted screen needs the kept value to
// begin from.
TEST_F(ResultsPlayerBlock, BaseColourIsCapturedOnceAndResetsTheTabletScore) {
    const std::string p = "HUDMenuGOSingle.MenuGOSingleTablet";
    Tablet(true);
    Feedback({1, 2, 3});
    Player("Player1", 1200, 7, 2, 1);
    Fill(single, p, "", false);
    EXPECT_TRUE(Has(writes, p + "_Label_GameScore#n:10,n:20,n:30,n:40"));
    // Marks the screen as started before, so the next fill has to use the colour it already holds.
    flow.SetVar("GameOverAI", "bHasAlreadyStartStart", Arg::Boolean(true));
    // Changes what the label now reports: a second capture would write 99 in place of the 10
    // expected below.
    labelColour[0] = 99;
    writes.clear();
    Fill(single, p, "", false);
    EXPECT_TRUE(Has(writes, p + "_Label_GameScore#n:10,n:20,n:30,n:40"));
    // On tablet the value and its caption are separate labels, so the score is the bare number,
    // where off tablet it reads "[lbl_score] 1200" in one.
    EXPECT_TRUE(Has(writes, p + "_Label_GameScore=1200"));
    EXPECT_TRUE(Has(writes, p + "_Label_GameTime=01:00"));
    EXPECT_TRUE(Has(writes, p + "_Label_Worker=7"));
    EXPECT_TRUE(Has(writes, p + "_Label_WorkerKilled=[lbl_workers_killed]"));
    // These are the off-tablet label names. No boat count was set either, so no ship label may be
    // written.
    EXPECT_TRUE(With(writes, "_Label_Time=").empty());
    EXPECT_TRUE(With(writes, "_Label_Score=").empty());
    EXPECT_TRUE(With(writes, "_Label_Ship").empty());
    EXPECT_FALSE(With(Events(), "send u0 InputManager.onEnable(b:0)").empty());
}

// With a bonus consumable the label starts at 1000, the score without the modifier, and an
// animation counts it up to the full 1500.
TEST_F(ResultsPlayerBlock, BonusScoreCountsFromTheScoreWithoutModifier) {
    const std::string p = "HUDMenuGOSingle.MenuGOSingleTablet";
    Tablet(true);
    Feedback({1, 2, 3});
    Player("Player1", 1500, 0, 0, 0);
    Session("Player1", "sSelectedConsumable", Arg::Text("Consumable_BonusScore2"));
    Session("Player1", "nTotalBoatKilled", Arg::Number(2));
    answers["ScoreManagerAI.nCurrentScoreWithoutModifier"] = Arg::Number(1000);
    Fill(single, p, "", false);
    EXPECT_TRUE(Has(writes, p + "_Label_GameScore=1000"));
    EXPECT_TRUE(Has(writes, p + "_Label_Ship=2"));
    const std::string tag = "s:" + p + "_Label_GameScore";
    // The count and the change to 255, 220, 80 are both posted at 1; the change at 1.5 ends on 1,
    // 2, 3, the values given to Feedback. The list is compared whole, so their order matters.
    EXPECT_EQ(With(Events(), tag),
              (Texts{"post 1 u0 HUDAnimationFactory.onLaunchHUDAnimationIncrementScore(" + tag + ", nil, n:1, n:1500)",
                     "post 1 u0 HUDAnimationFactory.onLaunchHUDAnimationSinusoidalColorChange(" + tag +
                         ", nil, n:0.5, b:0, n:1, n:0.5, b:1, n:0, n:1, n:255, n:220, n:80)",
                     "post 1.5 u0 HUDAnimationFactory.onLaunchHUDAnimationSinusoidalColorChange(" + tag +
                         ", nil, n:0.5, b:0, n:1, n:0.5, b:1, n:0, n:1, n:1, n:2, n:3)"}));
}

// The versus results over the sample template, on the host's own HUD.
TEST(ResultsScreenSample, VersusFillsBothBlocksOfTheSampleTemplate) {
    // Uses a bare host in place of the fixture, so the labels are read back from real HUD elements
    // and not from recorded writes.
    FlowModelHost flow;
    flow.Attach("GameOverAI");
    // Returns each key in brackets, so the expected texts do not depend on the localisation data.
    flow.OverridePackage("peltoTools", "getLocalizedText", [&flow](i32 count, const Value* a, Value* r) {
        r[0] = flow.Host().S("[" + (count > 0 ? Text(a[0]) : std::string()) + "]");
        return 1;
    });
    // Binary mode hands the template over byte for byte, with no line-end conversion.
    std::ifstream in(ReferencePath("../tools/packbuilder/data/HUDMenuGOMulti.txt"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ASSERT_TRUE(flow.AddHUDTemplate("HUDMenuGOMulti", text.str()));
    flow.Tick();
    float versus = 0;
    flow.RunAs("GameOverAI", [&] {
        GameOverAI m;
        versus = korvaConstants::kGameTypeMultiVersus.ToNumber();
        const Value u = m.GetLinkedUser();
        // The instance must exist before onStart, which looks up its labels by tag and writes into
        // them.
        OVXX::hud.newTemplateInstance(u, S("HUDMenuGOMulti"), S("HUDMenuGOMulti"));
        m.SetVariable(S("nGameResultPlayer1"), korvaConstants::kGameResultVictory);
        // The order is time first, then game type; 61 seconds gives the 01:01 checked below.
        const Value arguments[2] = {N(61), N(versus)};
        m.onStart(2, arguments);
    });
    // Gives "-" for a missing element or one without text, so a wrong tag fails its comparison
    // instead of dereferencing null.
    const auto label = [&](const std::string& tag) {
        HUDElement* e = flow.Component("HUDMenuGOMulti." + tag);
        return e != nullptr && e->GetText().GetBuffer() != nullptr ? std::string(e->GetText().GetBuffer())
                                                                   : std::string("-");
    };
    EXPECT_EQ(label("MenuGOSingle_Label_VictoryDefeat_P1"), "[lbl_victory]");
    EXPECT_EQ(label("MenuGOSingle_Label_VictoryDefeat_P2"), "[lbl_defeat]");
    EXPECT_EQ(label("MenuGOSingle_Label_Time_P1"), "[lbl_time] 01:01");
    // No session score is set in this test, and the block shows 0 for it rather than staying
    // empty.
    EXPECT_EQ(label("MenuGOSingle_Label_Score_P2"), "[lbl_score] 0");
    EXPECT_EQ(label("Common_Label_PlayerName_P2"), "[lbl_player2]");
    EXPECT_EQ(flow.Var("GameOverAI", "sHUDName"), "s:MenuGOMulti");
}

}  // namespace
}  // namespace results
