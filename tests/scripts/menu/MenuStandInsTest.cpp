// The data-only menu models: GiftManagerAI keeps whether the menus listen
// for gains, SponsorAI logs its call.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "menu/GiftManagerAI.h"
#include "menu/SponsorAI.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"

namespace {

int LogCount(FlowModelHost& flow, const std::string& text) {
    const auto lines = flow.Host().LogTexts();
    return static_cast<int>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

}  // namespace

TEST(MenuStandIns, TablesAreComplete) {
    ExpectModelTables<GiftManagerAI>({2, 2, 0});
    ExpectModelTables<SponsorAI>({0, 1, 0});
}

TEST(MenuStandIns, GiftManagerListensForGainsUntilToldToStop) {
    FlowModelHost flow;
    ASSERT_NE(flow.Attach("GiftManagerAI"), nullptr);
    flow.Tick();
    EXPECT_EQ(flow.State("GiftManagerAI"), "idle");
    flow.Send("GiftManagerAI", "onListenForGains");
    flow.Tick();
    EXPECT_EQ(flow.State("GiftManagerAI"), "AdvertiserListener");
    flow.Send("GiftManagerAI", "onStopListeningForGains");
    flow.Tick();
    EXPECT_EQ(flow.State("GiftManagerAI"), "idle");
    EXPECT_EQ(LogCount(flow, "[GIFT] GiftManagerAI.onListenForGains"), 1);
    EXPECT_EQ(LogCount(flow, "[GIFT] GiftManagerAI.onStopListeningForGains"), 1);
}

TEST(MenuStandIns, SponsorLogsTheMainMenuEntry) {
    FlowModelHost flow;
    ASSERT_NE(flow.Attach("SponsorAI"), nullptr);
    flow.Send("SponsorAI", "onMainMenuEnter");
    flow.Tick();
    EXPECT_EQ(LogCount(flow, "[SPONSOR] SponsorAI.onMainMenuEnter"), 1);
}
