// Score keeper mentions: chains of recent kills, the per-launch share, the
// last level, the mention score and the HUD's bonus.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ScoreKeeperField.h"

namespace {

using Arg = ScoreKeeperField::Arg;
using Field = ScoreKeeperField;

struct Kill {
    float power;
    float launch;
    float after;  // seconds before the kill
};

// A combo started by power 8's launch 1, then the kills, then one frame.
void Play(Field& k, const std::vector<Kill>& kills) {
    k.Kill(8, 1);
    for (const Kill& kill : kills) {
        // The gap runs before the kill it belongs to, so the first entry's delay is counted from
        // the opening kill of power 8.
        k.field.flow.RunFor(kill.after);
        k.Kill(kill.power, kill.launch);
    }
    // The last frame lets the combo's state and any mention earned by the final kill take effect
    // before a test reads them.
    k.field.flow.Tick();
}

std::vector<Kill> Repeat(float power, float launch, int count, float after = 0.2f) {
    // The count is cast to an unsigned size, so it must not be negative.
    return std::vector<Kill>(static_cast<size_t>(count), Kill{power, launch, after});
}

std::vector<Kill> Join(std::vector<Kill> a, const std::vector<Kill>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(ScoreKeeperMentions, ChainsOfRecentKillsEarnMentions) {
    struct Row {
        const char* name;
        std::vector<Kill> kills;
        std::vector<std::string> levels;
        std::vector<std::pair<std::string, Arg>> settings;
    };
    // The opening kill is not part of a chain: with a threshold of 2.5 taken as 3, five rain kills
    // give one mention, while six counted kills would give two.
    const Row rows[] = {
        {"three kills within 2 s", {{6, 1, 0.2f}, {3, 1, 0.2f}, {5, 1, 0.2f}}, {"n:1"}, {}},
        {"three kills 2.5 s apart", {{6, 1, 2.5f}, {3, 1, 2.5f}, {5, 1, 2.5f}}, {}, {}},
        {"two powers count together", {{6, 1, 0.2f}, {6, 1, 0.2f}, {3, 1, 0.2f}}, {"n:1"}, {}},
        {"a launch gives one share", Repeat(6, 1, 5), {"n:1"}, {}},
        {"a newer launch of that power counts again", Join(Repeat(6, 1, 4), Repeat(6, 2, 3)), {"n:1", "n:2"}, {}},
        {"rain has no share", Repeat(12, 1, 6), {"n:1", "n:2"}, {}},
        {"a threshold below 1 counts as 1",
         Repeat(12, 1, 2),
         {"n:1", "n:2"},
         {{"nNbKillForNextMention", Arg::Number(0)}}},
        {"a threshold of 2.5 asks for 3", Repeat(12, 1, 5), {"n:1"}, {{"nNbKillForNextMention", Arg::Number(2.5f)}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Field::Settings settings = Field::With(row.settings);
        // The longest row lasts 7.5 s after the opening kill. A base duration of 20 s keeps the
        // combo alive throughout, so a missing mention comes from the chain rule and not from an
        // ended combo.
        settings.variables.push_back({"nComboDurationBase", Arg::Number(20)});
        Field k(settings);
        Play(k, row.kills);
        EXPECT_EQ(k.State(), "inComboMode");
        EXPECT_EQ(k.Challenges("worthyAndRewarded"), row.levels);
        // The three hit tables are parallel, one entry in each per remembered hit. Dropping old or
        // consumed hits must shorten them together, or an index would pair a time with another
        // hit's power.
        EXPECT_EQ(k.Items("tCharacterHitTime").size(), k.Items("tCharacterHitPowerId").size());
        EXPECT_EQ(k.Items("tCharacterHitTime").size(), k.Items("tCharacterHitPowerCount").size());
    }
}

TEST(ScoreKeeperMentions, AMentionShowsItsTitleAndScore) {
    Field k;
    Play(k, {{6, 1, 0.2f}, {3, 1, 0.2f}, {5, 1, 0.2f}});
    // The level variable counts from 0 and holds -1 before the first mention, while the challenge
    // message for this same mention carries 1.
    EXPECT_EQ(k.Number("nCurrentMention"), 0.0f);
    EXPECT_EQ(k.Number("nCurrentMentionScore"), 50.0f);
    EXPECT_EQ(k.Sent("HUDInGame", "onUpdateMention"), (std::vector<std::string>{"n:1, s:T:MENTION_0, n:50"}));
    EXPECT_EQ(k.Posted("HUDInGame", "onAnimateMentionScore"), (std::vector<std::string>{"1: n:1, n:50"}));
    const std::vector<std::string> log = k.field.Log(0);
    EXPECT_NE(std::find(log.begin(), log.end(), "[COMBO] T:MENTION_0"), log.end());
    // A mention consumes the hits that earned it, so they cannot count towards the next one.
    EXPECT_TRUE(k.Items("tCharacterHitTime").empty());
}

TEST(ScoreKeeperMentions, TwoMentionsAddTheirBonusesAndTheComboReportsTheLevel) {
    Field k;
    Play(k, Join({{6, 1, 0.2f}, {3, 1, 0.2f}, {5, 1, 0.2f}}, Repeat(12, 1, 3)));
    // The HUD is sent the running sum and not the single bonus: 50 for the first mention, then 50
    // + 100 = 150 for the second.
    EXPECT_EQ(k.Sent("HUDInGame", "onUpdateMention"),
              (std::vector<std::string>{"n:1, s:T:MENTION_0, n:50", "n:1, s:T:MENTION_1, n:150"}));
    k.ClearTrace();
    // The combo lasts 3 s without a new kill, so 3.5 s is enough to end it and send its report.
    k.field.flow.RunFor(3.5f);
    ASSERT_EQ(k.State(), "idle");
    EXPECT_EQ(k.Sent("AchievementsAI", "onUpdateRealValue"), (std::vector<std::string>{"n:5, n:1"}));
    EXPECT_EQ(k.Sent("HUDInGame", "onUpdateMention"), (std::vector<std::string>{"n:1, s:, s:"}));
    EXPECT_EQ(k.Number("nCurrentMention"), -1.0f);
    EXPECT_EQ(k.Number("nCurrentMentionScore"), 0.0f);
    const std::vector<std::string> stats = k.Lines("pkg peltoBusiness.logEventForStat(s:ValidateCombo");
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_NE(stats[0].find("s:Distinction, s:Glorious,"), std::string::npos);
}

TEST(ScoreKeeperMentions, AtTheLastLevelChainsAreConsumedWithoutATitle) {
    // With a single mention configured, level 0 is already the last one.
    Field k(Field::With({{"nNbMention", Arg::Number(1)}}));
    Play(k, Join({{6, 1, 0.2f}, {3, 1, 0.2f}, {5, 1, 0.2f}}, Repeat(12, 1, 3)));
    EXPECT_EQ(k.Challenges("worthyAndRewarded"), (std::vector<std::string>{"n:1"}));
    const std::vector<std::string> log = k.field.Log(0);
    // The second chain of three is consumed as one, so the message appears once and not once per
    // kill.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Already trigger the last mention"), 1);
    EXPECT_TRUE(k.Items("tCharacterHitTime").empty());
    EXPECT_EQ(k.Number("nCurrentMentionScore"), 50.0f);
}

TEST(ScoreKeeperMentions, AMissingBonusReadsZero) {
    Field k;
    // With no entry for level 0 the mention is still earned and shown with its title; just its
    // score falls back to 0.
    k.field.SetTable(k.keeper, Field::kKeeper, "tMentionBonus", {});
    Play(k, Repeat(12, 1, 3));
    EXPECT_EQ(k.Sent("HUDInGame", "onUpdateMention"), (std::vector<std::string>{"n:1, s:T:MENTION_0, n:0"}));
}

TEST(ScoreKeeperMentions, AComboWithoutMentionReportsLevelMinusOne) {
    Field k;
    k.Kill(6, 1);
    k.ClearTrace();
    k.field.flow.RunFor(3.5f);
    EXPECT_EQ(k.Sent("AchievementsAI", "onUpdateRealValue"), (std::vector<std::string>{"n:5, n:-1"}));
}

TEST(ScoreKeeperMentions, TheHUDsBonusJoinsTheComboScore) {
    Field k;
    k.Kill(6, 1, 10);
    k.ClearTrace();
    k.Send("onUpdateComboScore", {Arg::Number(50), Arg::Text("StopMe"), Arg::Text("CountMe")});
    // The kill's 10 and the bonus of 50 make 60, and the counting animation below receives this
    // new total, not the bonus alone.
    EXPECT_EQ(k.Number("nCurrentComboScore"), 60.0f);
    EXPECT_EQ(k.Sent("HUDInGame", "onUpdateMention"), (std::vector<std::string>{"n:1, s:, s:"}));
    EXPECT_EQ(k.Sent("HUDAnimationFactory", "onStopHUDAnimation"), (std::vector<std::string>{"s:StopMe"}));
    EXPECT_EQ(k.Sent("HUDAnimationFactory", "onLaunchHUDAnimationIncrementScore"),
              (std::vector<std::string>{"s:CountMe, nil, n:1, n:60"}));
}

TEST(ScoreKeeperMentions, ALateBonusWaitsUntilTheNextComboStartOverwritesIt) {
    Field k;
    k.Send("onUpdateComboScore", {Arg::Number(50), Arg::Text("a"), Arg::Text("b")});
    EXPECT_EQ(k.Number("nCurrentComboScore"), 50.0f);
    EXPECT_EQ(k.State(), "idle");
    k.Kill(6, 1, 10);
    // A combo start assigns the score: it reads 10, where adding to the waiting 50 would give 60.
    EXPECT_EQ(k.Number("nCurrentComboScore"), 10.0f);
}

}  // namespace
