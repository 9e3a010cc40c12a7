// The sample pack's economy read by the economy model: the catalogue of the
// version file's type, the store's settings by platform and their products.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SampleEconomy.h"
#include "SampleMenus.h"
#include "SampleMissions.h"
#include "SamplePackFiles.h"
#include "support/FlowModelHost.h"
#include "support/LogRecorder.h"
#include "support/ShopFixtures.h"

namespace {

using Texts = std::vector<std::string>;

TEST(InAppManagerCatalogueSample, EveryPackIsPricedAndDescribedWithoutAWarning) {
    FlowModelHost flow;
    ASSERT_TRUE(InstallSampleEconomy(flow));
    flow.Host().GetLog().Clear();
    flow.Attach(shop_fixtures::kModel);
    flow.Tick();

    EXPECT_EQ(flow.Var(shop_fixtures::kModel, "bInitialized"), "b:1");
    EXPECT_EQ(flow.Var(shop_fixtures::kModel, "bUseRealMoney"), "b:1");
    EXPECT_EQ(flow.Var(shop_fixtures::kModel, "bHistoryEnable"), "b:1");
    // Three packs per consumable item, three levels of each arcane's
    // passive item.
    EXPECT_EQ(flow.Var(shop_fixtures::kModel, "nNumberOfConsumables"), "n:2");
    EXPECT_EQ(flow.Var(shop_fixtures::kModel, "nNumberOfPassives"), "n:4");

    // Every pack the economic model sells has its price pair and its
    // content entry.
    const Texts priced = flow.Keys(shop_fixtures::kModel, "htPackPriceIndexByPackId");
    const Texts described = flow.Keys(shop_fixtures::kModel, "htPackContentIndexByPackId");
    // Three korvas packs, the two arcanes, three levels of four passives,
    // three packs of each of the two consumables.
    EXPECT_EQ(priced.size(), 23u);
    EXPECT_EQ(described, priced);
    for (const char* pack : {"Korvas1000", "Korvas1200", "Korvas6000", "Pack_ArcaneAir",
                             "Pack_Passive_FireRegen_Level1", "Pack_Passive_WaterRegen_Level2",
                             "Pack_Passive_EarthRegen_Level3", "Pack_Passive_AirRegen_Level1",
                             "Pack_Consumable_Continue5"}) {
        EXPECT_NE(std::find(priced.begin(), priced.end(), pack), priced.end()) << pack;
    }
    EXPECT_EQ(flow.Keys(shop_fixtures::kModel, "htVirtualMoneyByName"), (Texts{"Korvas"}));

    // The economy's and the store's lines are all plain messages.
    int economyLines = 0;
    for (const LogRecorder::Line& line : flow.Host().GetLog().Lines()) {
        if (line.text.rfind("[SHOP", 0) == 0 || line.text.rfind("[PeltoShop]", 0) == 0 ||
            line.text.rfind("[InAppManagerAI]", 0) == 0 || line.text.rfind("[XML DISTANT]", 0) == 0) {
            ++economyLines;
            EXPECT_EQ(line.level, LogRecorder::kMessage) << line.text;
        }
    }
    EXPECT_GT(economyLines, 0);
    EXPECT_TRUE(flow.Host().GetLog().Contains("[SHOP] init shop with listener InAppManagerAI/onProductBought"));
}

}  // namespace
