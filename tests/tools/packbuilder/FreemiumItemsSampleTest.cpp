// The sample's FreemiumGameplayItems document read by the economy manager
// and the items model beside the sample economy, as the game attaches
// them: every item the shop sells has its strength, the faith settings of
// both game types load, and neither model warns.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "SDK/OVXXSDK.h"
#include "SampleEconomy.h"
#include "SampleMenus.h"
#include "SamplePackFiles.h"
#include "support/FlowModelHost.h"
#include "support/LogRecorder.h"
#include "support/ShopFixtures.h"

namespace {

using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;

constexpr const char* kManager = "FreemiumGameplayManagerAI";
constexpr const char* kItems = "UsableItemsManagerAI";

class FreemiumItemsSample : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(InstallSampleEconomy(flow));
        shop_fixtures::InstallFreemiumItems(flow, Document("FreemiumGameplayItems"));
        flow.AnswerVariable("MainAI", "sNextMissionName", Arg::Text("Mission01"));
        // The economy model first, as the game attaches them.
        flow.Attach(shop_fixtures::kModel);
        flow.Tick();
        flow.Host().GetLog().Clear();
        flow.Attach(kItems);
        flow.Attach(kManager);
        flow.Tick();
    }

    // This models' lines that are not plain messages.
    Texts Complaints() {
        Texts lines;
        for (const LogRecorder::Line& line : flow.Host().GetLog().Lines()) {
            if (line.level != LogRecorder::kMessage) {
                lines.push_back(line.text);
            }
        }
        return lines;
    }

    Texts Names(const char* variable) {
        Texts names;
        flow.RunAs(kItems, [&] {
            OVXX::AIModel self;
            const OVXX::AIVariable list = self.GetVariable(OVXX::S(variable));
            const float size = OVXX::table.getSize(list).ToNumber();
            for (float i = 0.0f; i < size; i += 1.0f) {
                names.push_back(OVXX::table.getAt(list, OVXX::N(i)).ToString());
            }
        });
        return names;
    }

    FlowModelHost flow;
};

TEST_F(FreemiumItemsSample, EveryItemOfTheShopHasItsStrength) {
    EXPECT_EQ(flow.Var(kItems, "bIntialized"), "b:1");
    // The carousels' lists.
    EXPECT_EQ(Names("tLevelableItemIndexPerName"),
              (Texts{"Passive_FireRegen", "Passive_WaterRegen", "Passive_EarthRegen", "Passive_AirRegen"}));
    EXPECT_EQ(Names("tUsableItemIndexPerName"), (Texts{"Consumable_BonusScore", "Consumable_Continue"}));
    EXPECT_EQ(Complaints(), Texts{});

    // A first use of each item counts: the default stored settings give
    // every item's counter at 0.
    const std::string stored = Document("DefaultStoredUserSettingsKVRX_Low");
    const size_t begin = stored.find("<Dictionary Name=\"GlobalStats\">");
    ASSERT_NE(begin, std::string::npos);
    const std::string stats = stored.substr(begin, stored.find("</Dictionary>", begin) - begin);
    Texts items = Names("tLevelableItemIndexPerName");
    for (const std::string& name : Names("tUsableItemIndexPerName")) {
        items.push_back(name);
    }
    for (const std::string& name : items) {
        EXPECT_NE(stats.find("<Entry Name=\"n" + name + "_Used\" Type=\"Float\">0</Entry>"), std::string::npos) << name;
    }

    // The passive's three levels, as the shop sells them, and both
    // consumables.
    for (const char* item : {"Passive_FireRegen", "Consumable_BonusScore", "Consumable_Continue"}) {
        shop_fixtures::SetStoredNumber(flow, "InApp", item, 3);
        flow.Send(kItems, "onUseItem", {Arg::Text(item)});
    }
    flow.Flush();
    flow.Flush();
    EXPECT_EQ(flow.Var(kItems, "tItemUsed"), "t:6");
    EXPECT_EQ(Complaints(), Texts{});
}

TEST_F(FreemiumItemsSample, BothGameTypesEarnFaith) {
    for (const char* gameType : {"Campaign", "Endless"}) {
        SCOPED_TRACE(gameType);
        flow.Send(kManager, "onReset");
        flow.Send(kManager, "onLoadFaithConfig", {Arg::Text(gameType), Arg::Text("MissionIntro1")});
        flow.Send(kManager, "onComputeFaithEarned",
                  {Arg::Number(120), Arg::Number(400), Arg::Boolean(true), Arg::Boolean(true)});
        flow.Send(kManager, "onDisplayFaithEarned");
        flow.Flush();
        EXPECT_GT(flow.Number(kManager, "nTimeFaith"), 0.0f);
        EXPECT_GT(flow.Number(kManager, "nScoreFaith"), 0.0f);
        EXPECT_GT(flow.Number(kManager, "nFaithEarned"), 0.0f);
    }
    // The sample mission's first finish brings its bonus.
    flow.Send(kManager, "onLoadFaithConfig", {Arg::Text("Campaign"), Arg::Text("Mission01")});
    flow.Flush();
    EXPECT_GT(flow.Number(kManager, "nMissionBonus"), 0.0f);
    EXPECT_EQ(Complaints(), Texts{});
    char line[64];
    std::snprintf(line, sizeof line, "[FREEMIUM] Korvas Earned: %g",
                  static_cast<double>(flow.Number(kManager, "nFaithEarned")));
    EXPECT_TRUE(flow.Host().GetLog().Contains(line)) << line;
    // The balance holds both games' faith.
    const std::string balance = shop_fixtures::Stored(flow, "InApp", "Korvas");
    EXPECT_NE(balance, "n:0");
    EXPECT_NE(balance, "nil");
}

TEST_F(FreemiumItemsSample, UnlockAllOffersLoadOverTheSamplePacks) {
    flow.Send(kManager, "onLoadMenuUnlockBarConfig");
    flow.Flush();
    EXPECT_EQ(flow.Keys(kManager, "htUnlockAllMenu"), (Texts{"MenuConso", "MenuPassif", "MenuArcanes"}));
    Texts records;
    flow.RunAs(kManager, [&] {
        OVXX::AIModel self;
        const OVXX::AIVariable list = self.GetVariable(OVXX::S("tUnlockAllMenuData"));
        const float size = OVXX::table.getSize(list).ToNumber();
        for (float i = 0.0f; i < size; i += 1.0f) {
            records.push_back(shop_fixtures::Describe(OVXX::table.getAt(list, OVXX::N(i))));
        }
    });
    // Arcanes: one "Lock" level of two packs; the passive: three "Upgrade"
    // levels of one; consumables: one "Number" level of two. Every level
    // is priced.
    ASSERT_EQ(records.size(), 9u + 17u + 9u);
    EXPECT_EQ(Texts(records.begin(), records.begin() + 8),
              (Texts{"s:Single", "n:10", "b:0", "n:0", "n:0", "s:Lock", "n:0", "n:2"}));
    EXPECT_EQ(Texts(records.begin() + 9, records.begin() + 14), (Texts{"s:Dependency", "n:5", "b:0", "n:2", "n:0"}));
    EXPECT_EQ(records[9 + 5], "s:Upgrade");
    EXPECT_EQ(Texts(records.begin() + 26, records.begin() + 34),
              (Texts{"s:Single", "n:0", "b:0", "n:0", "n:0", "s:Number", "n:5", "n:2"}));
    for (size_t sum : {size_t{8}, size_t{9 + 8}, size_t{9 + 12}, size_t{9 + 16}, size_t{26 + 8}}) {
        EXPECT_NE(records[sum], "n:0") << sum;
    }
    EXPECT_EQ(Complaints(), Texts{});
}

}  // namespace
