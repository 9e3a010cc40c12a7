// The challenge and achievement notices the powers send to user 0 are
// accepted and logged with all their values.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/FlowModelHost.h"

namespace {

using Arg = FlowModelHost::Arg;

// Sends notices to two attached models and checks the lines they log. LineLogCount compares whole
// lines, so a missing or differently written value gives 0 and a notice logged twice gives 2.
int LineLogCount(FlowModelHost& flow, const std::string& text) {
    const auto lines = flow.Host().LogTexts();
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line == text; }));
}

TEST(ChallengeNotices, PowerNoticesAreLoggedWithTheirValues) {
    FlowModelHost flow;
    // Both models must be attached before anything is sent, since they are the ones that log the
    // notices.
    ASSERT_NE(flow.Attach("ChallengeAI"), nullptr);
    ASSERT_NE(flow.Attach("AchievementsAI"), nullptr);
    flow.Send("ChallengeAI", "onUpdateChallenge", {Arg::Text("destroyJarsWithCrush"), Arg::Number(1)});
    flow.Send("ChallengeAI", "onUpdateChallenge", {Arg::Text("nightBringer"), Arg::Number(1)});
    // Mixes whole and fractional numbers to fix the format: 7 is logged as "7" and 1.5f as "1.5",
    // in argument order.
    flow.Send("AchievementsAI", "onUpdateRealValue",
              {Arg::Number(7), Arg::Number(1.5f), Arg::Number(2), Arg::Number(3)});
    flow.Send("AchievementsAI", "onResetAchievementValue", {Arg::Number(7)});
    // One frame is enough for all four messages.
    flow.Tick();
    EXPECT_EQ(LineLogCount(flow, "[CHALLENGE] ChallengeAI.onUpdateChallenge destroyJarsWithCrush 1"), 1);
    EXPECT_EQ(LineLogCount(flow, "[CHALLENGE] ChallengeAI.onUpdateChallenge nightBringer 1"), 1);
    EXPECT_EQ(LineLogCount(flow, "[ACHIEVEMENTS] AchievementsAI.onUpdateRealValue 7 1.5 2 3"), 1);
    EXPECT_EQ(LineLogCount(flow, "[ACHIEVEMENTS] AchievementsAI.onResetAchievementValue 7"), 1);
}

}  // namespace
