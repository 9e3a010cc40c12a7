// Score keeper: set-up, combo rules, the combo loop, banking and planes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "ScoreKeeperField.h"

namespace {

using Arg = ScoreKeeperField::Arg;
using Field = ScoreKeeperField;

// Tracing starts before the keeper's onInit, so the order of the adds is checked as well as the
// tables they leave.
TEST(ScoreKeeperSetUp, InitLaysDownThePowerKeysAndThePlanes) {
    Field::Settings settings;
    settings.traceInit = {ScriptAPI::Slot::hashtable_add};
    Field k(settings);
    // The keys and values as they are added: the counts by power, then the
    // two mention tables.
    std::vector<std::string> added;
    for (const std::string& line : k.Lines("call hashtable.add(")) {
        added.push_back(line.substr(line.find(", s:") + 4));
    }
    const std::vector<std::string> keys = {"6", "8", "3", "12", "9", "13", "5", "1", "10", "4", "2", "11", "7"};
    std::vector<std::string> expected;
    for (const std::string& key : keys) {
        expected.push_back(key + ", n:0)");
    }
    // Power 12 is counted but is in neither mention table, so the trace holds 13 + 12 + 12 = 37
    // adds. Kills per mention start at 0, counts per mention at -1.
    for (const char* value : {"n:0)", "n:-1)"}) {
        for (const std::string& key : keys) {
            if (key != "12") {
                expected.push_back(key + ", " + value);
            }
        }
    }
    EXPECT_EQ(added, expected);
    EXPECT_EQ(k.Keys("htPowerCountByID").size(), 13u);
    EXPECT_EQ(k.Keys("htNbKillPerPowerForMention").size(), 12u);
    EXPECT_EQ(k.Keys("htPowerCountForMention").size(), 12u);
    EXPECT_EQ(k.At("htPowerCountForMention", "12"), "");
    for (const char* key : {"6", "13", "7"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(k.At("htPowerCountByID", key), "n:0");
        EXPECT_EQ(k.At("htNbKillPerPowerForMention", key), "n:0");
        EXPECT_EQ(k.At("htPowerCountForMention", key), "n:-1");
    }
    ASSERT_EQ(k.Planes().size(), 3u);
    std::vector<std::string> pool;
    for (Object* plane : k.Planes()) {
        EXPECT_EQ(k.field.Var(plane, Field::kPlane, "hScoreManager"), "o:" + k.field.O(k.keeper).substr(1));
        EXPECT_EQ(k.field.State(plane, Field::kPlane), "idle");
        pool.push_back(k.field.O(plane));
    }
    EXPECT_EQ(k.Items("tAngelPlanePool"), pool);
    EXPECT_TRUE(k.Items("tAngelColor").empty());
    EXPECT_EQ(k.State(), "idle");
    EXPECT_EQ(k.Number("nPlayerId"), 1.0f);
    EXPECT_EQ(k.Var("bSoloMode"), "b:1");
}

// A kill raises the counter when its power differs from the last one and its launch is newer than
// the one recorded for that power. Its points, 10 here, are added either way. No time passes
// between the hits of a row, so the window cannot run out.
TEST(ScoreKeeperCombos, HitsRaiseTheCounterOnlyForNewerLaunchesOfOtherPowers) {
    struct Hit {
        float power;
        float launch;
        bool kill;
    };
    struct Row {
        const char* name;
        std::vector<Hit> hits;
        float comboMax;
        float counter;
        float score;
        std::vector<std::string> largeMultiplier;
    };
    // With a maximum of 3 the counter goes 1, 2, 3, 3, and the fourth kill still sends
    // largeMultiplier with 3. Power 99 has no entry in the count table, so its launch 1 raises a
    // second time once power 6 has come between.
    const Row rows[] = {
        {"the first kill starts a combo at the modifier", {{6, 1, true}}, 10, 1, 10, {}},
        {"another power's newer launch raises", {{6, 1, true}, {8, 1, true}}, 10, 2, 20, {"n:2"}},
        {"the same launch again does not", {{6, 1, true}, {6, 1, true}}, 10, 1, 20, {}},
        {"a newer launch of the last power does not", {{6, 1, true}, {6, 2, true}}, 10, 1, 20, {}},
        {"one raise per launch", {{6, 1, true}, {8, 1, true}, {8, 1, true}}, 10, 2, 30, {"n:2"}},
        {"alternating powers up to the max",
         {{6, 1, true}, {8, 1, true}, {6, 2, true}, {8, 2, true}},
         3,
         3,
         40,
         {"n:2", "n:3", "n:3"}},
        {"a hit uses up its launch", {{6, 1, true}, {8, 1, false}, {8, 1, true}}, 10, 1, 20, {}},
        {"a hit starts a combo worth 0", {{6, 1, false}, {6, 1, true}}, 10, 1, 10, {}},
        {"an unknown power raises whenever it differs",
         {{6, 1, true}, {99, 1, true}, {6, 2, true}, {99, 1, true}},
         10,
         4,
         40,
         {"n:2", "n:3", "n:4"}},
        {"an unknown power's launch 0 does not", {{6, 1, true}, {99, 0, true}}, 10, 1, 20, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Field k(Field::With({{"nComboMax", Arg::Number(row.comboMax)}}));
        for (const Hit& hit : row.hits) {
            if (hit.kill) {
                k.Kill(hit.power, hit.launch);
            } else {
                k.Hit(hit.power, hit.launch);
            }
        }
        EXPECT_EQ(k.State(), "inComboMode");
        EXPECT_EQ(k.Var("bInComboMode"), "b:1");
        EXPECT_EQ(k.Number("nComboCounter"), row.counter);
        EXPECT_EQ(k.Number("nCurrentComboScore"), row.score);
        EXPECT_EQ(k.Challenges("largeMultiplier"), row.largeMultiplier);
        // The kill that starts a combo is no recent kill.
        int recent = -1;
        for (const Hit& hit : row.hits) {
            recent += hit.kill ? 1 : 0;
        }
        EXPECT_EQ(k.Items("tCharacterHitTime").size(),
                  static_cast<size_t>(row.hits.front().kill ? recent : recent + 1));
    }
}

// The opening score is 10 points + 5 bonus + 7 boat score = 22, and the window is 3 s + 2 s = 5 s.
// The listener is told of the start too, without delay or arguments; the HUD gets player, counter
// and score.
TEST(ScoreKeeperCombos, ACombosStartTakesThePointsBonusAndBoatScoreAndTellsListeners) {
    Field k;
    k.Send("onSetBonusPointPerKill", {Arg::Number(5)});
    k.Send("onIncreaseComboTime", {Arg::Number(2)});
    k.Send("onRegisterIncreaseComboListener", {Arg::Text("ItemFeedbackAI"), Arg::Text("onComboUp")});
    k.SetVar("nCurrentBoatScore", Arg::Number(7));
    k.Kill(6, 1, 10);
    EXPECT_EQ(k.Number("nCurrentComboScore"), 22.0f);
    EXPECT_EQ(k.Number("nComboTime"), 5.0f);
    EXPECT_EQ(k.Number("nLastPowerID"), 6.0f);
    EXPECT_EQ(k.At("htPowerCountByID", "6"), "n:1");
    EXPECT_EQ(k.State(), "inComboMode");
    EXPECT_EQ(k.Posted("ItemFeedbackAI", "onComboUp"), (std::vector<std::string>{"0: "}));
    EXPECT_EQ(k.Sent("HUDInGame", "onUpdateMultiplierText"), (std::vector<std::string>{"n:1, n:1, n:22"}));
}

// With the session flag set a kill starts no combo: the HUD shows counter 0 and the running boat
// score, 10 and then 10 + 15 = 25.
TEST(ScoreKeeperCombos, DuringTheBoatMiniGameKillsFeedTheBoatScore) {
    Field k;
    k.SetSessionBool("RunningVariables", "bBoatMiniGame", true);
    k.Kill(6, 1, 10);
    k.Kill(8, 1, 15);
    k.field.flow.Tick();
    EXPECT_EQ(k.Number("nCurrentBoatScore"), 25.0f);
    EXPECT_EQ(k.Sent("HUDInGame", "onUpdateMultiplierText"),
              (std::vector<std::string>{"n:1, n:0, n:10", "n:1, n:0, n:25"}));
    EXPECT_EQ(k.State(), "idle");
    EXPECT_EQ(k.Var("bInComboMode"), "b:0");
    EXPECT_EQ(k.Number("nCurrentComboScore"), 0.0f);
}

TEST(ScoreKeeperComboLoop, TheWindowBarIsFullWhileTheTimeExceedsTheDurationAndNeverBelowZero) {
    Field k;
    k.Send("onIncreaseComboTime", {Arg::Number(1)});
    k.Kill(6, 1);
    k.ClearTrace();
    // Each tick sends the time left over the duration, held between 0 and 1: 3.5 / 3 reads 1, 2.5
    // / 3 reads 0.833333, and the eighth tick reaches 0. The ninth is below zero and still sends
    // 0.
    std::vector<std::string> bar;
    for (int i = 0; i < 10 && k.State() == "inComboMode"; ++i) {
        k.field.flow.Tick(0.5f);
        for (const std::string& sent : k.Sent("HUDInGame", "onUpdateMultiplier")) {
            bar.push_back(sent);
        }
        k.ClearTrace();
    }
    // 4 s of window for a duration of 3.
    EXPECT_EQ(bar, (std::vector<std::string>{"n:1, n:1", "n:1, n:1", "n:1, n:0.833333", "n:1, n:0.666667", "n:1, n:0.5",
                                             "n:1, n:0.333333", "n:1, n:0.166667", "n:1, n:0", "n:1, n:0"}));
    EXPECT_EQ(k.State(), "idle");
    EXPECT_EQ(k.Var("bInComboMode"), "b:0");
}

// A kill each second renews the 3 s window, although the same power and launch raise nothing, so
// the combo outlives 10 s.
TEST(ScoreKeeperComboLoop, ALongComboTicksEveryFiveSeconds) {
    Field k;
    k.Kill(6, 1);
    for (int i = 0; i < 11; ++i) {
        k.field.flow.RunFor(1.0f);
        k.Kill(6, 1);
    }
    const std::vector<std::string> ticks = k.Challenges("longCombo");
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_NEAR(std::stof(ticks[0].substr(2)), 5.0f, 0.05f);
    EXPECT_NEAR(std::stof(ticks[1].substr(2)), 10.0f, 0.05f);
    // The last kill fell at 11 s, so the window closes at about 14 s, before a tick at 15 s is
    // due: the third value comes from the end of the combo.
    k.field.flow.RunFor(4.0f);
    EXPECT_EQ(k.State(), "idle");
    EXPECT_EQ(k.Challenges("longCombo").size(), 3u);
}

// A combo of 100 points at counter 3.
void PlayCombo(Field& k) {
    k.Kill(6, 1, 40);
    k.Kill(8, 1, 30);
    k.Kill(3, 1, 30);
    // A failed ASSERT leaves this helper but not the test that called it, whose own checks still
    // run.
    ASSERT_EQ(k.Number("nComboCounter"), 3.0f);
    ASSERT_EQ(k.Number("nCurrentComboScore"), 100.0f);
    // Drops the lines of the kills, so the caller's trace starts with the countdown.
    k.ClearTrace();
    k.field.flow.RunFor(3.5f);
    ASSERT_EQ(k.State(), "idle");
}

// Banking adds 100 x 3 = 300 to the totals and clears the combo's score and last power. The
// counter still reads 3 afterwards, so it does not tell whether a combo is running. The session's
// best combo is the bare 100, not the product.
TEST(ScoreKeeperBanking, ACombosEndBanksItsScoreTimesTheCounter) {
    Field k;
    PlayCombo(k);
    EXPECT_EQ(k.Number("nCurrentScore"), 300.0f);
    EXPECT_EQ(k.Number("nCurrentScoreWithoutModifier"), 300.0f);
    EXPECT_EQ(k.Number("nCurrentScoreWithModifier"), 300.0f);
    EXPECT_EQ(k.Number("nLastComboScore"), 300.0f);
    EXPECT_EQ(k.Number("nCurrentComboScore"), 0.0f);
    EXPECT_EQ(k.Number("nLastPowerID"), -1.0f);
    EXPECT_EQ(k.Number("nComboCounter"), 3.0f);
    EXPECT_EQ(k.SessionNumber("LevelVariables/Player1", "nBestCombo"), "100");
    EXPECT_EQ(k.SessionNumber("LevelVariables/Player1", "nBestMultiplier"), "3");
    EXPECT_EQ(k.SessionNumber("LevelVariables/Player1", "nCurrentScore"), "300");
    EXPECT_EQ(k.Challenges("comboEfficiency"), (std::vector<std::string>{"n:300"}));

    // The reports after the banking, in order.
    std::vector<std::string> reports;
    // The trace also holds the bar updates of the countdown, so the banking reports are picked
    // out, in order. The HUD score is posted with a delay of 0.3, while ValidateCombo carries the
    // unmultiplied 100 beside the total.
    for (const std::string& line : k.field.flow.TraceTexts()) {
        if (line.find("ValidateCombo") != std::string::npos || line.find("onEndComboScore") != std::string::npos ||
            line.find("HUDInGame.onUpdateScore") != std::string::npos ||
            line.find("HUDInGame.onResetMultiplier") != std::string::npos || line.find("s:gg") != std::string::npos ||
            line.find("AchievementsAI.onUpdateRealValue") != std::string::npos) {
            reports.push_back(line);
        }
    }
    EXPECT_EQ(reports,
              (std::vector<std::string>{
                  "pkg peltoBusiness.logEventForStat(s:ValidateCombo, b:0, s:MissionName, s:Mission_1, s:Multiplier, "
                  "s:3, s:ComboScore, n:100, s:Distinction, s:None, s:TotalScore, s:300)",
                  "send u0 AchievementsAI.onUpdateRealValue(n:5, n:-1)",
                  "pkg peltoEventManager.sendEventToEventManager(s:onEndComboScore, n:1)",
                  "post 0.3 u0 HUDInGame.onUpdateScore(n:1, n:300, b:1, b:0)",
                  "send u0 HUDInGame.onResetMultiplier(n:1, n:300, b:0)",
                  "send u0 ChallengeAI.onUpdateChallenge(s:gg, n:300)",
              }));
}

TEST(ScoreKeeperBanking, TheBestComboIsWrittenOnlyWhenBeaten) {
    struct Row {
        float best;
        float multiplier;
        std::string after;
    };
    // Score times multiplier is what counts against the 100 x 3 = 300 played: 140 x 2 = 280 is
    // beaten, 150 x 2 = 300 is a tie and stays, 200 x 2 = 400 stays. The score is written without
    // its multiplier, so 100 can replace 140.
    const Row rows[] = {{0, 0, "100"}, {140, 2, "100"}, {150, 2, "150"}, {200, 2, "200"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.best);
        Field k;
        if (row.best > 0) {
            k.SetSessionNumber("LevelVariables/Player1", "nBestCombo", row.best);
            k.SetSessionNumber("LevelVariables/Player1", "nBestMultiplier", row.multiplier);
        }
        PlayCombo(k);
        EXPECT_EQ(k.SessionNumber("LevelVariables/Player1", "nBestCombo"), row.after);
    }
}

// One power with one launch keeps the counter at 1, so 40 + 30 = 70 is banked as it is. The gg
// challenge is sent all the same.
TEST(ScoreKeeperBanking, ACombosAtCounterOneSendsNoEfficiencyAndNoStatistics) {
    Field k;
    k.Kill(6, 1, 40);
    k.Kill(6, 1, 30);
    k.field.flow.RunFor(3.5f);
    EXPECT_EQ(k.Number("nCurrentScore"), 70.0f);
    EXPECT_TRUE(k.Challenges("comboEfficiency").empty());
    EXPECT_TRUE(k.Lines("pkg peltoBusiness.logEventForStat(s:ValidateCombo").empty());
    EXPECT_EQ(k.Challenges("gg"), (std::vector<std::string>{"n:70"}));
}

// 301 x 1.5 = 451.5 is cut to 451 for the score, the session and the challenges. The total without
// modifier and the HUD post keep 301, and the post's two flags are the reverse of those for a
// banked combo.
TEST(ScoreKeeperBanking, TheEndOfTheGameAppliesTheEndMultiplier) {
    Field k;
    k.Send("onSetTotalEndScoreMultiplier", {Arg::Number(1.5f)});
    k.SetVar("nCurrentScore", Arg::Number(301));
    k.Send("onEndGame");
    k.field.flow.Tick();
    EXPECT_EQ(k.Number("nCurrentScore"), 451.0f);
    EXPECT_EQ(k.Number("nCurrentScoreWithModifier"), 451.0f);
    EXPECT_EQ(k.Number("nCurrentScoreWithoutModifier"), 301.0f);
    EXPECT_EQ(k.Challenges("scoreAccu"), (std::vector<std::string>{"n:451"}));
    EXPECT_EQ(k.Challenges("gg"), (std::vector<std::string>{"n:451"}));
    EXPECT_EQ(k.Posted("HUDInGame", "onUpdateScore"), (std::vector<std::string>{"0.3: n:1, n:301, b:0, b:1"}));
    EXPECT_EQ(k.SessionNumber("LevelVariables/Player1", "nCurrentScore"), "451");
    EXPECT_EQ(k.State(), "idle");
}

// The handler itself banks (40 + 10) x 2 = 100 and clears bInComboMode. The state is unchanged at
// that point, as no tick has run, so the flag and the state can disagree.
TEST(ScoreKeeperBanking, TheEndOfTheGameBanksARunningComboAndLeavesTheState) {
    Field k;
    k.Kill(6, 1, 40);
    k.Kill(8, 1, 10);
    k.Send("onEndGame");
    EXPECT_EQ(k.Number("nCurrentScore"), 100.0f);
    EXPECT_EQ(k.Var("bInComboMode"), "b:0");
    EXPECT_EQ(k.State(), "inComboMode");
}

// Four kills on three planes use the indices 0, 1, 2 and 0 again, leaving 1 for the next. The
// launch point is the unit's with 1 added to y, so (1, 2, 3) becomes (1, 3, 3); the colour is nil
// until an item sets one.
TEST(ScoreKeeperPlanes, KillsLaunchThePlanesInTurnAboveTheDeadUnit) {
    Field k;
    for (int i = 0; i < 4; ++i) {
        k.Send("onUpdateScore", {Arg::Number(1), Arg::Number(2), Arg::Number(3), Arg::Text("CharacterWorkerAI"),
                                 Arg::Number(10), Arg::Number(6), Arg::Number(1)});
    }
    std::vector<std::string> launches;
    for (const std::string& line : k.Lines("send o")) {
        if (line.find(" AngelPlaneAI.onLaunch(") != std::string::npos) {
            launches.push_back(line);
        }
    }
    const auto& planes = k.Planes();
    ASSERT_EQ(planes.size(), 3u);
    const std::string tail = " AngelPlaneAI.onLaunch(n:1, n:3, n:3, nil, nil, nil)";
    EXPECT_EQ(launches,
              (std::vector<std::string>{"send " + k.field.O(planes[0]) + tail, "send " + k.field.O(planes[1]) + tail,
                                        "send " + k.field.O(planes[2]) + tail, "send " + k.field.O(planes[0]) + tail}));
    EXPECT_EQ(k.Number("nCurrentAngelPlaneIndex"), 1.0f);
    k.field.flow.Tick();
    EXPECT_EQ(k.field.State(planes[1], Field::kPlane), "goingToHeaven");
}

// Channels are divided by 256, not 255: 255 gives 0.996094 and 128 gives 0.5, so a full channel
// stays just below 1.
TEST(ScoreKeeperPlanes, AnItemColourGoesToThePlanesLaunchedAfterIt) {
    Field k;
    k.Send("onChangeAngelColor", {Arg::Number(255), Arg::Number(128), Arg::Number(0)});
    ASSERT_EQ(k.Items("tAngelColor"), (std::vector<std::string>{"n:0.996094", "n:0.5", "n:0"}));
    k.Kill(6, 1);
    EXPECT_EQ(k.Lines("send " + k.field.O(k.Planes()[0]) + " AngelPlaneAI.onLaunch("),
              (std::vector<std::string>{"send " + k.field.O(k.Planes()[0]) +
                                        " AngelPlaneAI.onLaunch(n:0, n:1, n:0, n:0.996094, n:0.5, n:0)"}));
}

}  // namespace

namespace {

// Both models are attached before the first kill, so their own log lines show what arrives, not
// just what was sent. Two kills bank 20 x 2 = 40. onUpdateRealValue is sent with two arguments,
// and the log shows nil for the rest.
TEST(ScoreKeeperReceivers, TheChallengeAndAchievementModelsTakeTheKeepersEvents) {
    Field k;
    ASSERT_NE(k.field.flow.Attach("ChallengeAI"), nullptr);
    ASSERT_NE(k.field.flow.Attach("AchievementsAI"), nullptr);
    k.Kill(6, 1, 10);
    k.Kill(8, 1, 10);
    k.field.flow.RunFor(3.5f);
    const std::vector<std::string> log = k.field.Log(0);
    for (const char* line : {"[CHALLENGE] ChallengeAI.onUpdateChallenge largeMultiplier 2",
                             "[CHALLENGE] ChallengeAI.onUpdateChallenge comboEfficiency 40",
                             "[CHALLENGE] ChallengeAI.onUpdateChallenge gg 40",
                             "[ACHIEVEMENTS] AchievementsAI.onUpdateSpecificValueForAchievement 4 1 0 true true",
                             "[ACHIEVEMENTS] AchievementsAI.onUpdateRealValue 5 -1 nil nil"}) {
        EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;
    }
}

}  // namespace
