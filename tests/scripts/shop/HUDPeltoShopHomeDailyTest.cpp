// The daily objects: the economy's packs for the shop's money split at the
// base price, the sold or promoted packs first, the rest drawn with a
// scripted math.random; and the draw itself.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HUDPeltoShopHomeHost.h"

namespace hud_pelto_shop_home_daily_test {

using shop_home_test::Prices;
using shop_home_test::ShopHomeHost;
using Texts = std::vector<std::string>;

constexpr const char* kTooFew =
    "[HUD-PELTOSHOP] An error occured with daily objects : there is not enough cheap or expensive packs.";

// Three cheap (C) and three expensive (E) packs at base price 100.
const Prices kSix = {{"C1", "10"}, {"C2", "20"}, {"C3", "30"}, {"E1", "200"}, {"E2", "300"}, {"E3", "400"}};

TEST(HUDPeltoShopHomeDaily, ChoiceTable) {
    const struct {
        const char* name;
        bool portrait;
        Prices prices;
        std::vector<std::pair<std::string, float>> offers;
        std::vector<float> random;
        Texts daily;
        bool warned;
    } rows[] = {
        // Cheap draws from [C1 C2 C3] then what is left, expensive the same.
        {"portrait, no offer", true, kSix, {}, {1.5f, 0.2f, 1.9f, 0.0f}, {"s:C2", "s:C1", "s:E2", "s:E1"}, false},
        {"landscape, no offer", false, kSix, {}, {1.5f, 0.5f, 1.2f}, {"s:C2", "s:C1", "s:E2"}, false},
        // The second cheap and the expensive drawn are dropped.
        {"landscape, two promoted",
         false,
         kSix,
         {{"E3", 400.0f}, {"C3", 30.0f}},
         {1.5f, 0.0f, 0.0f},
         {"s:C3", "s:E3", "s:C2"},
         false},
        // Key order: shorter keys first; no random pack remains.
        {"portrait, five promoted",
         true,
         kSix,
         {{"Long", 1.0f}, {"B", 1.0f}, {"C", 1.0f}, {"D", 1.0f}, {"E", 1.0f}},
         {},
         {"s:B", "s:C", "s:D", "s:E"},
         false},
        // 100 is expensive: two of each, no rebalance.
        {"price equal to the base",
         true,
         {{"C1", "10"}, {"C2", "20"}, {"E1", "100"}, {"E2", "200"}},
         {},
         {},
         {"s:C1", "s:C2", "s:E1", "s:E2"},
         false},
        // Two expensive packs move to the cheap list: [C1 E1 E2] and [E3];
        // the second expensive place is nil.
        {"one cheap, three expensive",
         true,
         {{"C1", "10"}, {"E1", "200"}, {"E2", "300"}, {"E3", "400"}},
         {},
         {},
         {"s:C1", "s:E1", "s:E3", "nil"},
         true},
        // No expensive pack: two cheap ones move over, [C3] and [C1 C2].
        {"landscape, no expensive",
         false,
         {{"C1", "10"}, {"C2", "20"}, {"C3", "30"}},
         {},
         {},
         {"s:C3", "nil", "s:C1"},
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ShopHomeHost host(row.prices);
        host.SetPortrait(row.portrait);
        host.SetNumber("nBasePrice", 100.0f);
        host.SetNumber("nCurrentDailyObjectIndex", 2.0f);
        for (const auto& [pack, price] : row.offers) {
            host.Offer(pack, price);
        }
        host.Run(
            [](HUDPeltoShopAI& shop) { OVXX::table.add(shop.GetVariable(OVXX::S("tDailyObjects")), OVXX::S("Old")); });
        host.flow.QueueRandom(row.random);
        bool answer = false;
        host.Run([&](HUDPeltoShopAI& shop) { answer = shop.chooseDailyObjects(); });
        EXPECT_TRUE(answer);
        EXPECT_EQ(host.Items("tDailyObjects"), row.daily);
        EXPECT_EQ(host.Index(), 0.0f);
        EXPECT_EQ(host.Logged(kTooFew), row.warned ? 1 : 0);
    }
}

// The economy is asked at once for the shop's money, emptied first and
// with the packs that only lack money.
TEST(HUDPeltoShopHomeDaily, AsksTheEconomyAtOnce) {
    ShopHomeHost host(kSix);
    host.Run([](HUDPeltoShopAI& shop) { shop.chooseDailyObjects(); });
    EXPECT_EQ(host.flow.TraceTexts("now"),
              (Texts{"now u0 InAppManagerAI.onComputePackBuyableWithMoney(s:Korvas, b:1, b:0)"}));
}

// The draw is floor(math.random(0, n - 1)): the table's last entry is never
// taken while two or more remain (500 draws with the engine's random).
TEST(HUDPeltoShopHomeDaily, DrawNeverTakesTheLastEntry) {
    ShopHomeHost host(kSix);
    std::vector<int> drawn(3, 0);
    host.Run([&](HUDPeltoShopAI& shop) {
        const OVXX::AIVariable list = shop.GetVariable(OVXX::S("tCheapPack"));
        for (int k = 0; k < 500; ++k) {
            OVXX::table.empty(list);
            for (const char* name : {"A", "B", "Z"}) {
                OVXX::table.add(list, OVXX::S(name));
            }
            const std::string entry = shop.pickRandomEntry(list).ToString();
            drawn[static_cast<size_t>(entry[0] == 'Z' ? 2 : entry[0] - 'A')] += 1;
            EXPECT_EQ(OVXX::table.getSize(list).ToNumber(), 2.0f);
        }
    });
    EXPECT_GT(drawn[0], 0);
    EXPECT_GT(drawn[1], 0);
    EXPECT_EQ(drawn[2], 0);
}

// One entry is taken whatever the bounds; an empty table answers nil.
TEST(HUDPeltoShopHomeDaily, DrawFromOneOrNone) {
    ShopHomeHost host(kSix);
    host.Run([&](HUDPeltoShopAI& shop) {
        const OVXX::AIVariable list = shop.GetVariable(OVXX::S("tCheapPack"));
        OVXX::table.empty(list);
        OVXX::table.add(list, OVXX::S("Only"));
        EXPECT_EQ(shop_fixtures::Describe(shop.pickRandomEntry(list)), "s:Only");
        EXPECT_EQ(OVXX::table.getSize(list).ToNumber(), 0.0f);
        EXPECT_EQ(shop_fixtures::Describe(shop.pickRandomEntry(list)), "nil");
    });
}

}  // namespace hud_pelto_shop_home_daily_test
