// Score keeper: kill bookkeeping, objectives, tuning, listeners, the boat
// window, reset and refused input.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "SDK/OVXXSDK.h"
#include "ScoreKeeperField.h"
#include "powers/AngelPlaneAI.h"
#include "powers/ScoreManagerAI.h"

namespace {

using Arg = ScoreKeeperField::Arg;
using Field = ScoreKeeperField;
using ScriptAPI::Slot;

// Session path under which the running totals are kept, apart from the keeper's own counters.
constexpr const char* kPlayer = "LevelVariables/Player1";

// Each row kills two units of one kind with two different powers, then checks every place where
// such a kill is recorded. The worker appears twice, with and without solo mode, because its
// achievement message is sent in solo mode alone while its counter, total and event stay the same.
TEST(ScoreKeeperKills, EachKindKeepsItsCounterTotalEventAndAchievement) {
    struct Row {
        const char* model;
        const char* counter;
        const char* total;
        const char* word;
        bool solo;
        // Messages expected for one kill; empty when the kind sends none.
        std::vector<std::string> achievement;
    };
    const Row rows[] = {
        {"CharacterPriestAI", "nNbPriestKilled", "nTotalPriestKilled", "Priest", true, {}},
        {"CharacterWorkerAI", "nNbWorkerKilled", "nTotalWorkerKilled", "Worker", true, {"n:4, n:1, n:0, b:1, b:1"}},
        {"CharacterWorkerAI", "nNbWorkerKilled", "nTotalWorkerKilled", "Worker", false, {}},
        {"CharacterWoodTowerAI", "nNbWoodTowerDestroyed", "nTotalWoodTowerDestroyed", "SiegeTower", true, {}},
        {"CharacterUrn", "nNbUrnKilled", "nUrnDestroyed", "Urn", true, {"n:10, n:1, n:0, b:1, b:1"}},
        {"CharacterBoatAI", "nNbBoatDestroyed", "nTotalBoatKilled", "Boat", true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.model) + (row.solo ? " solo" : ""));
        Field k;
        k.Send("onStart", {Arg::Boolean(row.solo)});
        // The objective is set on priests in all rows, so the other kinds also prove that a kill
        // of the wrong type does not feed it.
        k.Send("onEnableKillerCounterObjective", {Arg::Boolean(true), Arg::Text("Priest")});
        // The total starts at 4 so that the two kills must add to it and give 6. A total
        // overwritten by the keeper's own counter would read 2.
        k.SetSessionNumber(kPlayer, row.total, 4);
        k.Kill(6, 1, 10, row.model);
        k.Kill(8, 1, 10, row.model);
        EXPECT_EQ(k.Number(row.counter), 2.0f);
        EXPECT_EQ(k.SessionNumber(kPlayer, row.total), "6");
        // Each kill reports an amount of 1 and not the running count, which is why the same event
        // is expected twice.
        const std::string event = std::string("onUnitKilled(n:1, s:") + row.word + ")";
        EXPECT_EQ(k.field.flow.MissionEvents(), (std::vector<std::string>{event, event}));
        const std::vector<std::string> objective =
            std::string(row.word) == "Priest" ? std::vector<std::string>{"n:1", "n:1"} : std::vector<std::string>{};
        EXPECT_EQ(k.Sent("MissionManagerAI", "onIncrementValueForObjective"), objective);
        std::vector<std::string> achievements = row.achievement;
        // Both kills send the same message, so the row's single entry is doubled. The check for an
        // empty list is needed because front() has no valid result on one.
        if (!achievements.empty()) {
            achievements.push_back(achievements.front());
        }
        EXPECT_EQ(k.Sent("AchievementsAI", "onUpdateSpecificValueForAchievement"), achievements);
    }
}

TEST(ScoreKeeperKills, AbsentTotalsStartAtZeroAndOtherKindsCountNothing) {
    // No total is written beforehand here: the first worker killed must turn an absent session
    // value into 1.
    Field k;
    k.Kill(6, 1, 10, "CharacterWorkerAI");
    EXPECT_EQ(k.SessionNumber(kPlayer, "nTotalWorkerKilled"), "1");
    // Clearing the trace leaves just what the second kill sends for the achievement check at the
    // end.
    k.field.flow.ClearTrace();
    k.Kill(8, 1, 15, "CharacterSuperWorkerAI");
    // A kind without bookkeeping still scores: 10 from the worker and 15 from the super worker
    // make 25, while the worker's counter and total stay at 1.
    EXPECT_EQ(k.Number("nCurrentComboScore"), 25.0f);
    EXPECT_EQ(k.Number("nNbWorkerKilled"), 1.0f);
    EXPECT_EQ(k.SessionNumber(kPlayer, "nTotalWorkerKilled"), "1");
    EXPECT_EQ(k.field.flow.MissionEvents().size(), 1u);
    EXPECT_TRUE(k.Sent("AchievementsAI", "onUpdateSpecificValueForAchievement").empty());
}

// Each scored kill writes the unit's kind model while the keeper logs,
// whether the kind has bookkeeping or not; nothing when it does not log.
TEST(ScoreKeeperKills, EachKillNamesItsKindInTheLogWhileTheKeeperLogs) {
    const std::vector<std::string> kinds = {"CharacterWorkerAI",    "CharacterSuperWorkerAI", "CharacterSupervisorAI",
                                            "CharacterPriestAI",    "CharacterSuperPriestAI", "CharacterUrn",
                                            "CharacterWoodTowerAI", "CharacterBoatAI"};
    for (const bool logging : {true, false}) {
        SCOPED_TRACE(logging);
        // The switch goes in through the settings, so it is already in place when the first kill
        // arrives.
        Field k(Field::With({{"bShowLog", Arg::Boolean(logging)}}));
        for (const std::string& kind : kinds) {
            k.Kill(6, 1, 10, kind);
        }
        std::vector<std::string> named;
        for (const std::string& line : k.field.Log(0)) {
            // Searching backwards from position 0 can match at the start of the line alone, which
            // makes this a prefix test. The prefix is 14 characters long, so the substr below
            // keeps just the model name.
            if (line.rfind("[COMBO] Kill: ", 0) == 0) {
                named.push_back(line.substr(14));
            }
        }
        // The comparison covers order and number as well: one line per kill, in the order of the
        // kills, or no line at all.
        EXPECT_EQ(named, logging ? kinds : std::vector<std::string>{});
    }
}

TEST(ScoreKeeperObjectives, TuningSettersAndSwitches) {
    struct Row {
        const char* handler;
        std::vector<Arg> arguments;
        const char* variable;
        std::string value;
    };
    // The order of the rows matters because they share one keeper. The killer counter objective is
    // first set to workers, then switched off, which must clear the type even though the message
    // still names one. The event switches count a missing argument as on, and an explicit false
    // turns them off again.
    const Row rows[] = {
        {"onSetBonusPointPerKill", {Arg::Number(5)}, "nBonusPointPerKill", "n:5"},
        {"onSetTotalEndScoreMultiplier", {Arg::Number(1.5f)}, "nTotalEndScoreMultiplier", "n:1.5"},
        {"onSetComboCounterIncrease", {Arg::Number(2)}, "nComboCounterModifier", "n:2"},
        {"onIncreaseComboTime", {Arg::Number(2)}, "nComboBonusDuration", "n:2"},
        {"onEnableScoreObjective", {Arg::Boolean(true)}, "bScoreObjective", "b:1"},
        {"onEnableUrnObjective", {Arg::Boolean(true)}, "bUrnSparedObjective", "b:1"},
        {"onEnableKillerCounterObjective",
         {Arg::Boolean(true), Arg::Text("Worker")},
         "sObjectiveCharacterType",
         "s:Worker"},
        {"onEnableKillerCounterObjective", {Arg::Boolean(false), Arg::Text("Worker")}, "sObjectiveCharacterType", "s:"},
        {"onEnableEventScore", {}, "bEventAtScore", "b:1"},
        {"onEnableEventScore", {Arg::Boolean(false)}, "bEventAtScore", "b:0"},
        {"onEnableEventMention", {}, "bEventAtMention", "b:1"},
        {"onEnableEventComboScore", {}, "bEventComboScore", "b:1"},
        {"onEnableEventComboMultiplier", {}, "bEventComboMultiplier", "b:1"},
    };
    // One keeper serves all rows, so a value set by an earlier row is still there when a later one
    // runs.
    Field k;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.handler) + " " + row.value);
        k.Send(row.handler, row.arguments);
        EXPECT_EQ(k.Var(row.variable), row.value);
    }
    // The bonus duration is replaced, not added to.
    k.Send("onIncreaseComboTime", {Arg::Number(2)});
    // The table already sent 2 once, so an added duration would read 4 here.
    EXPECT_EQ(k.Number("nComboBonusDuration"), 2.0f);
}

TEST(ScoreKeeperObjectives, AScoreObjectiveCountsEachBankedCombo) {
    Field k;
    k.Send("onEnableScoreObjective", {Arg::Boolean(true)});
    k.Kill(6, 1, 60);
    // This kill brings no points but is made with a second power, which raises the counter from 1
    // to 2. The combo is therefore banked as 60 x 2 = 120.
    k.Kill(8, 1, 0);
    k.field.flow.RunFor(3.5f);
    // The objective is fed once, when the combo is banked, with the multiplied score. The two
    // kills send nothing to it themselves.
    EXPECT_EQ(k.Sent("MissionManagerAI", "onIncrementValueForObjective"), (std::vector<std::string>{"n:120"}));
}

TEST(ScoreKeeperObjectives, SparedUrnsCountAndFeedTheirObjectiveWhenAsked) {
    for (const bool objective : {false, true}) {
        SCOPED_TRACE(objective);
        Field k;
        k.Send("onEnableUrnObjective", {Arg::Boolean(objective)});
        k.Send("onUrnSpared");
        // The counter and the mission event do not depend on the objective; just the message to
        // the mission manager does.
        EXPECT_EQ(k.Number("nNbUrnsSpared"), 1.0f);
        EXPECT_EQ(k.field.flow.MissionEvents(), (std::vector<std::string>{"onUrnSpared(n:1)"}));
        EXPECT_EQ(k.Sent("MissionManagerAI", "onIncrementValueForObjective").size(), objective ? 1u : 0u);
    }
}

TEST(ScoreKeeperListeners, PairsArePostedInRegistrationOrderAfterEveryKill) {
    Field k;
    // Each registration appends two items to one flat table, the receiver and then its handler, so
    // the items must be read in steps of two.
    k.Send("onRegisterUpdateScoreListener", {Arg::Text("FeedbackAI"), Arg::Text("onScoreA")});
    k.Send("onRegisterUpdateScoreListener", {Arg::Text("OtherAI"), Arg::Text("onScoreB")});
    k.Send("onRegisterIncreaseComboListener", {Arg::Text("FeedbackAI"), Arg::Text("onComboUp")});
    k.Kill(6, 1);
    k.Kill(8, 1);
    // Both kills raise the combo, the first by starting it and the second by using another power.
    // The combo listener is posted ahead of the score listeners each time, although it was
    // registered last.
    EXPECT_EQ(k.Lines("post 0 u0 "),
              (std::vector<std::string>{"post 0 u0 FeedbackAI.onComboUp()", "post 0 u0 FeedbackAI.onScoreA()",
                                        "post 0 u0 OtherAI.onScoreB()", "post 0 u0 FeedbackAI.onComboUp()",
                                        "post 0 u0 FeedbackAI.onScoreA()", "post 0 u0 OtherAI.onScoreB()"}));
}

TEST(ScoreKeeperListeners, AnOddLastItemIsLeftOut) {
    Field k;
    k.Send("onRegisterUpdateScoreListener", {Arg::Text("FeedbackAI"), Arg::Text("onScoreA")});
    // The table belongs to the keeper's own variables, so the script calls are made in the
    // keeper's name.
    k.field.RunAs(k.keeper, Field::kKeeper, [&] {
        const OVXX::AIVariable t = OVXX::object.getAIVariable(k.field.Handle(k.keeper), OVXX::S(Field::kKeeper),
                                                              OVXX::S("tUpdateScoreListener"));
        // A third item is a receiver without a handler. Walking the table must stop after the last
        // full pair, or it would read past the end.
        OVXX::table.add(t, OVXX::S("Lonely"));
    });
    ASSERT_EQ(k.Items("tUpdateScoreListener").size(), 3u);
    k.Kill(6, 1);
    EXPECT_EQ(k.Lines("post 0 u0 "), (std::vector<std::string>{"post 0 u0 FeedbackAI.onScoreA()"}));
}

class ScoreKeeperEndBoat : public ::testing::Test {
protected:
    // A boat score of 40 left by the mini-game, a last combo at counter 3.
    ScoreKeeperEndBoat() {
        k.SetVar("nCurrentBoatScore", Arg::Number(40));
        k.SetVar("nComboCounter", Arg::Number(3));
        // Label writes are recorded from the start. Without this, the test that expects no write
        // would pass whatever the keeper did.
        k.field.flow.TraceSlots({Slot::hud_setLabelText});
    }

    Field k;
};

TEST_F(ScoreKeeperEndBoat, TheWindowOpensWithTheBoatTimeAndMovesTheMultiplierLabel) {
    k.field.flow.RecordLabels();
    // An overridden slot writes its answers into the results and returns how many it wrote. Here
    // the label read always yields "+40".
    k.field.flow.OverrideSlot(Slot::hud_getLabelText, [](i32, const OVXX::AIVariable*, OVXX::AIVariable* results) {
        results[0] = OVXX::AIVariable::MakeString("+40");
        return 1;
    });
    k.Send("onStartBoatEndTime");
    EXPECT_EQ(k.State(), "inEndBoat");
    // The window takes over the combo's timer: the current duration and the time left both become
    // 5 s instead of the base 3 s.
    EXPECT_EQ(k.Number("nComboDurationCurrent"), 5.0f);
    EXPECT_EQ(k.Number("nComboTime"), 5.0f);
    // The text that was read goes to the bonus label first; the multiplier label is written after
    // it.
    EXPECT_EQ(k.field.flow.Labels(), (std::vector<std::string>{"InGameSingle.Current_BonusLabel_1=+40",
                                                               "InGameSingle_Label.ScoreMultiplier_NoText="}));
    EXPECT_EQ(k.Sent("HUDInGame", "onUpdateMultiplierText"), (std::vector<std::string>{"n:1"}));
    // The keeper posts the reset to itself with a delay equal to the window's 5 s, so the two run
    // out at about the same time. The tests below depend on which of them acts first.
    EXPECT_EQ(k.Lines("post 5 o"),
              (std::vector<std::string>{"post 5 " + k.field.O(k.keeper) + " ScoreManagerAI.onResetBoatScore()"}));
}

TEST_F(ScoreKeeperEndBoat, WithoutTheLabelsNothingIsWritten) {
    // The label read is not overridden here, so no text is found. The window must open all the
    // same and leave both labels alone.
    k.Send("onStartBoatEndTime");
    EXPECT_EQ(k.State(), "inEndBoat");
    EXPECT_TRUE(k.Lines("call hud.setLabelText").empty());
}

TEST_F(ScoreKeeperEndBoat, TheBoatScoreIsBankedOnceAtMultiplierOne) {
    k.Send("onStartBoatEndTime");
    // Half a second more than the window, so both the delayed reset and the window's end have run.
    k.field.flow.RunFor(5.5f);
    EXPECT_EQ(k.State(), "idle");
    // The last combo's counter of 3 is still stored but must not be applied: 40 is banked, not
    // 120.
    EXPECT_EQ(k.Number("nCurrentScore"), 40.0f);
    EXPECT_EQ(k.Number("nCurrentBoatScore"), 0.0f);
    // Leaving the window gives the base duration back; otherwise the next combo would last 5 s.
    EXPECT_EQ(k.Number("nComboDurationCurrent"), 3.0f);
    EXPECT_EQ(k.Number("nComboCounter"), 3.0f);
    // The delayed reset comes first: it banks the boat score for player 1
    // and the window's end banks nothing more.
    EXPECT_EQ(k.Sent("HUDInGame", "onUpdateBoatScore"), (std::vector<std::string>{""}));
    EXPECT_EQ(k.Sent("HUDInGame", "onResetMultiplier"), (std::vector<std::string>{"n:1, n:40, b:0", "n:1, n:0, b:0"}));
    // Both bankings report the total score, and as the second adds 0, the value 40 is seen twice.
    EXPECT_EQ(k.Challenges("gg"), (std::vector<std::string>{"n:40", "n:40"}));
    EXPECT_TRUE(k.Sent("HUDInGame", "onUpdateScore").empty());
}

TEST_F(ScoreKeeperEndBoat, AKillOnceTheFlagIsOffStartsAComboWithTheBoatScore) {
    k.Send("onStartBoatEndTime");
    // One second into the window, with the boat flag never set in this test, a kill counts as an
    // ordinary one again.
    k.field.flow.RunFor(1.0f);
    k.Kill(6, 1, 10);
    // The combo takes over the waiting boat score: 40 + 10 = 50.
    EXPECT_EQ(k.Number("nCurrentComboScore"), 50.0f);
    k.field.flow.Tick();
    EXPECT_EQ(k.State(), "inComboMode");
    // The 40 points now belong to the combo. Left here as well, they could be banked a second
    // time.
    EXPECT_EQ(k.Number("nCurrentBoatScore"), 0.0f);
    EXPECT_EQ(k.Number("nComboDurationCurrent"), 3.0f);
    // The window's leaving ran after the combo start and set the base time.
    EXPECT_NEAR(k.Number("nComboTime"), 3.0f, 0.05f);
    // The delayed reset finds no boat score and a running combo.
    k.field.flow.RunFor(2.5f);
    EXPECT_TRUE(k.Sent("HUDInGame", "onUpdateBoatScore").empty());
    k.field.flow.RunFor(1.0f);
    EXPECT_EQ(k.State(), "idle");
    // The combo starts its own counter at 1 and does not go on from the 3 left before, so 50 is
    // banked and not 150.
    EXPECT_EQ(k.Number("nCurrentScore"), 50.0f);
}

TEST_F(ScoreKeeperEndBoat, WhileTheFlagIsOnKillsStillFeedTheBoatScore) {
    k.SetSessionBool("RunningVariables", "bBoatMiniGame", true);
    k.Send("onStartBoatEndTime");
    k.Kill(6, 1, 10);
    k.field.flow.Tick();
    EXPECT_EQ(k.State(), "inEndBoat");
    // With the flag on, the kill adds its 10 to the boat score's 40 and starts no combo, so the
    // window stays open.
    EXPECT_EQ(k.Number("nCurrentBoatScore"), 50.0f);
}

TEST(ScoreKeeperReset, ResetDuringAComboBanksNothingAndRestoresTheGameValues) {
    Field k;
    // Each of these values differs from its default, so the table further down can tell a restored
    // variable from one that was never changed.
    k.Send("onSetBonusPointPerKill", {Arg::Number(5)});
    k.Send("onSetTotalEndScoreMultiplier", {Arg::Number(2)});
    k.Send("onSetComboCounterIncrease", {Arg::Number(2)});
    k.Send("onIncreaseComboTime", {Arg::Number(1)});
    k.Send("onEnableScoreObjective", {Arg::Boolean(true)});
    k.Send("onEnableKillerCounterObjective", {Arg::Boolean(true), Arg::Text("Worker")});
    k.Send("onRegisterUpdateScoreListener", {Arg::Text("FeedbackAI"), Arg::Text("onScoreA")});
    k.Send("onChangeAngelColor", {Arg::Number(255), Arg::Number(0), Arg::Number(0)});
    // Written directly, as this counter is one of those the reset must leave alone; it is expected
    // to read 2 again at the end.
    k.SetVar("nNbBoatDestroyed", Arg::Number(2));
    k.Kill(6, 1, 40);
    k.Kill(8, 1, 10);
    // Counter 2 at the start, 4 after the second power.
    ASSERT_EQ(k.Number("nComboCounter"), 4.0f);
    k.ClearTrace();

    // The handler restores the values, and the frame after it lets the state change to idle take
    // place. Both are needed because leaving the combo state is the step that could still bank the
    // score.
    k.Send("onReset");
    k.field.flow.Tick();
    EXPECT_EQ(k.State(), "idle");
    // The combo is dropped, not banked: leaving its state after the reset
    // tells neither the HUD nor the challenges of it.
    EXPECT_EQ(k.Sent("HUDInGame", "onResetMultiplier"), std::vector<std::string>{});
    EXPECT_EQ(k.Posted("HUDInGame", "onUpdateScore"), std::vector<std::string>{});
    EXPECT_EQ(k.Challenges("longCombo"), std::vector<std::string>{});
    EXPECT_EQ(k.Number("nCurrentScore"), 0.0f);
    std::vector<std::string> resets;
    // The expected lines follow the pool's order, so the comparison below asks for one reset per
    // plane, in that order.
    for (Object* plane : k.Planes()) {
        resets.push_back("send " + k.field.O(plane) + " AngelPlaneAI.onReset()");
    }
    std::vector<std::string> told;
    // Other objects may be sent messages too, so just the planes' resets are picked out.
    for (const std::string& line : k.Lines("send o")) {
        if (line.find("AngelPlaneAI.onReset()") != std::string::npos) {
            told.push_back(line);
        }
    }
    EXPECT_EQ(told, resets);
    // Powers 6 and 8 have made kills in this test and power 3 has not; all three must read 0.
    for (const char* key : {"6", "8", "3"}) {
        EXPECT_EQ(k.At("htPowerCountByID", key), "n:0") << key;
    }
    // Most rows are back at their defaults. The boats destroyed, the combo counter, the player's
    // number and the solo mode keep what they had before the reset, so the counter still reads 4
    // although the combo is gone.
    const std::vector<std::pair<const char*, std::string>> values = {
        {"nBonusPointPerKill", "n:0"},
        {"nTotalEndScoreMultiplier", "n:1"},
        {"nComboCounterModifier", "n:1"},
        {"nComboBonusDuration", "n:0"},
        {"nComboDurationCurrent", "n:3"},
        {"bScoreObjective", "b:0"},
        {"sObjectiveCharacterType", "s:"},
        {"nNbWorkerKilled", "n:0"},
        {"nLastPowerID", "n:-1"},
        {"nCurrentMention", "n:-1"},
        {"bInComboMode", "b:0"},
        {"nCurrentAngelPlaneIndex", "n:0"},
        {"nNbBoatDestroyed", "n:2"},
        {"nComboCounter", "n:4"},
        {"nPlayerId", "n:1"},
        {"bSoloMode", "b:1"},
    };
    for (const auto& [variable, value] : values) {
        EXPECT_EQ(k.Var(variable), value) << variable;
    }
    EXPECT_TRUE(k.Items("tUpdateScoreListener").empty());
    EXPECT_TRUE(k.Items("tAngelColor").empty());
    // The colours waiting for a plane are dropped, but the pool keeps its three planes, so the
    // next combo can launch them again.
    EXPECT_EQ(k.Items("tAngelPlanePool").size(), 3u);
}

// The game's end banks the running combo and leaves its state; the
// results' restart then resets the keeper: the combo is not banked again.
TEST(ScoreKeeperReset, AComboTheGameEndBankedIsNotBankedAgainByTheReset) {
    Field k;
    k.Kill(6, 1, 40);
    k.field.flow.Tick();
    k.Send("onEndGame");
    // The state change waits for the next frame, so the combo state is still current here although
    // its score has been banked. The reset arrives in just this gap.
    ASSERT_EQ(k.State(), "inComboMode");
    ASSERT_EQ(k.Number("nCurrentScore"), 40.0f);
    // What the game's end itself sent is removed, so anything found below was sent by the reset or
    // by leaving the state.
    k.ClearTrace();
    k.Send("onReset");
    k.field.flow.Tick();
    EXPECT_EQ(k.State(), "idle");
    EXPECT_EQ(k.Sent("HUDInGame", "onResetMultiplier"), std::vector<std::string>{});
    EXPECT_EQ(k.Posted("HUDInGame", "onUpdateScore"), std::vector<std::string>{});
    EXPECT_EQ(k.Sent("ChallengeAI", "onUpdateChallenge"), std::vector<std::string>{});
    EXPECT_EQ(k.Number("nCurrentScore"), 0.0f);
}

TEST(ScoreKeeperReset, LaunchNumbersStartingAgainCountForMentions) {
    Field k;
    k.Kill(8, 1);
    for (int i = 0; i < 3; ++i) {
        k.field.flow.RunFor(0.2f);
        // Three kills by launch 5 earn a mention and leave 5 as the last launch number known for
        // power 6.
        k.Kill(6, 5);
    }
    k.field.flow.Tick();
    ASSERT_EQ(k.Challenges("worthyAndRewarded").size(), 1u);
    k.Send("onReset");
    k.field.flow.RunFor(3.0f);
    // Back at -1, the last launch number lies below any real one. If 5 were kept, a launch
    // numbered 1 would not count as newer and the chain below would earn nothing.
    EXPECT_EQ(k.At("htPowerCountForMention", "6"), "n:-1");
    EXPECT_EQ(k.At("htNbKillPerPowerForMention", "6"), "n:0");
    k.ClearTrace();
    k.Kill(8, 1);
    for (int i = 0; i < 3; ++i) {
        k.field.flow.RunFor(0.2f);
        k.Kill(6, 1);
    }
    k.field.flow.Tick();
    EXPECT_EQ(k.Challenges("worthyAndRewarded"), (std::vector<std::string>{"n:1"}));
}

TEST(ScoreKeeperBadInput, NonFiniteValuesAreRefusedWithAWarning) {
    const float inf = INFINITY;
    struct Row {
        const char* handler;
        std::vector<Arg> arguments;
        const char* variable;
        std::string value;
    };
    // The two score rows look at different variables to show that a bad value stops the whole
    // message: no combo starts and the worker is not counted either. In the colour row a single
    // bad component is enough to refuse the colour.
    const Row rows[] = {
        {"onUpdateScore",
         {Arg::Number(0), Arg::Number(0), Arg::Number(0), Arg::Text("CharacterWorkerAI"), Arg::Number(NAN),
          Arg::Number(6), Arg::Number(1)},
         "bInComboMode",
         "b:0"},
        {"onUpdateScore",
         {Arg::Number(0), Arg::Number(0), Arg::Number(0), Arg::Text("CharacterWorkerAI"), Arg::Number(inf),
          Arg::Number(6), Arg::Number(1)},
         "nNbWorkerKilled",
         "n:0"},
        {"onUpdateComboScore", {Arg::Number(NAN), Arg::Text("a"), Arg::Text("b")}, "nCurrentComboScore", "n:0"},
        {"onSetBonusPointPerKill", {Arg::Number(NAN)}, "nBonusPointPerKill", "n:0"},
        {"onSetTotalEndScoreMultiplier", {Arg::Number(inf)}, "nTotalEndScoreMultiplier", "n:1"},
        {"onSetComboCounterIncrease", {Arg::Number(-inf)}, "nComboCounterModifier", "n:1"},
        {"onIncreaseComboTime", {Arg::Number(inf)}, "nComboBonusDuration", "n:0"},
        {"onChangeAngelColor", {Arg::Number(255), Arg::Number(NAN), Arg::Number(0)}, "nCurrentAngelPlaneIndex", "n:0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.handler);
        // A new keeper for each row keeps the warning count below at exactly one per refused
        // message.
        Field k;
        k.Send(row.handler, row.arguments);
        k.field.flow.Tick();
        // The expected value is the one the variable had before the message.
        EXPECT_EQ(k.Var(row.variable), row.value);
        EXPECT_EQ(k.field.Log(1).size(), 1u);
        EXPECT_EQ(k.State(), "idle");
        EXPECT_TRUE(k.Items("tAngelColor").empty());
        EXPECT_TRUE(k.Lines("send o").empty());
    }
}

TEST(ScoreKeeperBadInput, APoolOfNoPlanesLaunchesNone) {
    for (const float planes : {0.0f, -2.0f}) {
        SCOPED_TRACE(planes);
        Field::Settings settings;
        // The pool is filled when the keeper starts, so its size has to be set before the field is
        // built. Zero and a negative size must both give an empty pool.
        settings.planes = planes;
        Field k(settings);
        EXPECT_TRUE(k.Planes().empty());
        k.Kill(6, 1);
        EXPECT_TRUE(k.Lines("send o").empty());
        // With no plane to choose, the kill still scores. Picking the next plane must not divide
        // by or index into an empty pool.
        EXPECT_EQ(k.Number("nCurrentComboScore"), 10.0f);
    }
}

TEST(ScoreKeeperBadInput, HostileArgumentsToEveryHandler) {
    Field k;
    // A combo is running when the sweep begins, so the handlers also meet hit tables that are in
    // use.
    k.Kill(6, 1);
    k.field.flow.SweepHandlers(Field::kKeeper, ScoreManagerAI::GetHandlers(), k.keeper);
    // Six seconds outlast the 3 s combo and the 5 s boat window, so delayed messages and state
    // changes set off by the sweep run as well.
    k.field.flow.RunFor(6.0f);
    // Whatever arguments arrived, the parallel hit tables must still have equal lengths.
    EXPECT_EQ(k.Items("tCharacterHitTime").size(), k.Items("tCharacterHitPowerId").size());
    EXPECT_EQ(k.Items("tCharacterHitTime").size(), k.Items("tCharacterHitPowerCount").size());
    k.field.flow.SweepHandlers(Field::kPlane, AngelPlaneAI::GetHandlers(), k.Planes().front());
    k.field.flow.RunFor(1.0f);
}

}  // namespace
