// The recommended pack: the set chosen from what the player can buy
// (promoted packs first, else the dearest affordable ones, completed with
// store packs), and the draw from it. Every random draw is scripted.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FreemiumFlowHost.h"

namespace {

using freemium_flow_test::Arg;
using freemium_flow_test::FreemiumFlowHost;
using freemium_flow_test::kManager;
using freemium_flow_test::ShelfPack;
using freemium_flow_test::Texts;

// 300 unlocks, 450 sets a level, 200 and 600 add stock; three store packs.
const std::vector<ShelfPack> kRecommendationShelf = {
    {"Pack_Unlock300", "Korvas", "300", "unlock"}, {"Pack_Set450", "Korvas", "450", "set"},
    {"Pack_Add200", "Korvas", "200", "add"},       {"Pack_Add600", "Korvas", "600", "add"},
    {"Korvas1000", "RealMoney", "", "money"},      {"Korvas6000", "RealMoney", "", "money"},
    {"Pack_Store", "RealMoney", "", "unlock"},
};

class FreemiumRecommendedPack : public ::testing::Test {
protected:
    void Compute(const std::vector<float>& random = {}) {
        host.flow.QueueRandom(random);
        host.Deliver("onComputeRecommandedPack", {Arg::Text("Pack_X"), Arg::Boolean(true)});
    }
    Texts Set() { return host.Items(kManager, "tRecommandedPackSet"); }
    std::string Draw(const std::vector<float>& random) {
        host.flow.QueueRandom(random);
        host.Deliver("onGetRecommandedPack");
        return host.Var(kManager, "sRecommandedPack");
    }
    Texts EconomyBuyable() { return host.flow.Keys(shop_fixtures::kModel, "htPackBuyableWithMoneyResult"); }

    FreemiumFlowHost host;
};

TEST_F(FreemiumRecommendedPack, DearestAffordableUnlocksThenAdds) {
    host.StartWith(kRecommendationShelf, 500);
    Compute();
    EXPECT_EQ(Set(), (Texts{"s:Pack_Set450", "s:Pack_Unlock300", "s:Pack_Add200"}));
    // The chosen packs left the economy model's own result: 600 was never
    // affordable.
    EXPECT_EQ(EconomyBuyable(), (Texts{"Pack_Add600"}));
    // Each read draws anew.
    EXPECT_EQ(Draw({2.9f}), "s:Pack_Add200");
    EXPECT_EQ(Draw({0.0f}), "s:Pack_Set450");
    EXPECT_EQ(Draw({1.5f}), "s:Pack_Unlock300");
    // A draw the random source answers out of bounds stays in the set.
    EXPECT_EQ(Draw({7.0f}), "s:Pack_Add200");
    EXPECT_EQ(Draw({-3.0f}), "s:Pack_Set450");
}

TEST_F(FreemiumRecommendedPack, CompletedWithStorePacksInRandomOrder) {
    host.StartWith(kRecommendationShelf, 250);
    // Store packs in key order: Korvas1000, Korvas6000, Pack_Store.
    Compute({2.5f, 0.7f});
    EXPECT_EQ(Set(), (Texts{"s:Pack_Add200", "s:Pack_Store", "s:Korvas1000"}));
    EXPECT_EQ(EconomyBuyable(), (Texts{"Korvas6000"}));

    // Nothing affordable at all: three store packs.
    host.SetBalance(0);
    Compute({1.0f, 1.0f, 0.0f});
    EXPECT_EQ(Set(), (Texts{"s:Korvas6000", "s:Pack_Store", "s:Korvas1000"}));
    EXPECT_EQ(EconomyBuyable(), Texts{});
}

TEST_F(FreemiumRecommendedPack, PromotedPacksOnlyAtMostThree) {
    host.StartWith(kRecommendationShelf, 500);
    for (const char* pack : {"Korvas1000", "Pack_Add200", "Pack_Add600", "Pack_Set450", "Pack_Unlock300"}) {
        host.Promote(pack, 100, false);
    }
    // Keys in order: Korvas1000 (a store pack, left out), Pack_Add200,
    // Pack_Add600, Pack_Set450, Pack_Unlock300.
    Compute({0.0f, 3.5f, 0.0f, 1.2f});
    EXPECT_EQ(Set(), (Texts{"s:Pack_Unlock300", "s:Pack_Add200", "s:Pack_Set450"}));
    // The economy model's copy of its promotions is left whole.
    EXPECT_EQ(host.flow.Keys(shop_fixtures::kModel, "htPackSoldedOrPromoted").size(), 5u);
}

TEST_F(FreemiumRecommendedPack, APromotedPackNotBuyableLeavesTheSetEmpty) {
    host.StartWith(kRecommendationShelf, 500);
    Compute();
    ASSERT_EQ(Set().size(), 3u);
    host.Promote("Korvas1000", 0, true);
    Compute();
    EXPECT_EQ(Set(), Texts{});
    EXPECT_EQ(Draw({}), "s:");
}

TEST_F(FreemiumRecommendedPack, EqualPricesFollowTheCoinFlip) {
    const std::vector<ShelfPack> twins = {{"Pack_TwinA", "Korvas", "300", "unlock"},
                                          {"Pack_TwinB", "Korvas", "300", "unlock"}};
    host.StartWith(twins, 500);
    Compute({80.0f});
    EXPECT_EQ(Set(), (Texts{"s:Pack_TwinB", "s:Pack_TwinA"}));
    Compute({20.0f});
    EXPECT_EQ(Set(), (Texts{"s:Pack_TwinA", "s:Pack_TwinB"}));
}

TEST_F(FreemiumRecommendedPack, PickReadsTheFirstItemsAction) {
    host.StartWith(kRecommendationShelf, 500);
    host.Clear();
    OVXX::AIResults<2> unlock{};
    OVXX::AIResults<2> add{};
    OVXX::AIResults<2> poor{};
    host.Run([&](FreemiumGameplayManagerAI& manager) {
        const OVXX::AIVariable buyable = OVXX::user.getAIVariable(
            manager.GetLinkedUser(), OVXX::S(shop_fixtures::kModel), OVXX::S("htPackBuyableWithMoneyResult"));
        OVXX::user.sendEventImmediate(manager.GetLinkedUser(), OVXX::S(shop_fixtures::kModel),
                                      OVXX::S("onComputePackBuyableWithMoney"), OVXX::S("Korvas"), OVXX::B(true));
        unlock = manager.pickRecommandedPack(buyable, false, OVXX::N(500.0f));
        add = manager.pickRecommandedPack(buyable, true, OVXX::N(1000.0f));
        poor = manager.pickRecommandedPack(buyable, true, OVXX::kNil);
    });
    EXPECT_EQ(shop_fixtures::Describe(unlock[0]) + " " + shop_fixtures::Describe(unlock[1]), "s:Pack_Set450 n:450");
    EXPECT_EQ(shop_fixtures::Describe(add[0]) + " " + shop_fixtures::Describe(add[1]), "s:Pack_Add600 n:600");
    // No balance: nothing is affordable.
    EXPECT_EQ(shop_fixtures::Describe(poor[0]) + " " + shop_fixtures::Describe(poor[1]), "s: n:0");
    // Picking removes nothing.
    EXPECT_EQ(EconomyBuyable().size(), 4u);
}

TEST_F(FreemiumRecommendedPack, EveryTriggerRecomputes) {
    host.StartWith(kRecommendationShelf, 500);
    Compute();
    EXPECT_EQ(host.Log({"Recompute"}), (Texts{"M Recompute Recommanded Pack Set after bought pack Pack_X: true"}));

    // The menus' post with one value.
    host.Clear();
    host.SetBalance(250);
    host.flow.QueueRandom({});
    host.Deliver("onComputeRecommandedPack", {Arg::Text("Daily Gift")});
    EXPECT_EQ(host.Log({"Recompute"}), (Texts{"M Recompute Recommanded Pack Set after bought pack Daily Gift: nil"}));
    EXPECT_EQ(Set(), (Texts{"s:Pack_Add200", "s:Korvas1000", "s:Korvas6000"}));

    // The saved data ready.
    host.SetBalance(500);
    host.Deliver("onSaveHasBeenInit");
    EXPECT_EQ(Set(), (Texts{"s:Pack_Set450", "s:Pack_Unlock300", "s:Pack_Add200"}));

    // The faith of a game credited.
    host.SetBalance(0);
    host.flow.SetVar(kManager, "nFaithEarned", Arg::Number(250));
    host.Run([](FreemiumGameplayManagerAI& manager) { manager.creditFaithEarned(); });
    EXPECT_EQ(host.Balance(), "n:250");
    EXPECT_EQ(Set(), (Texts{"s:Pack_Add200", "s:Korvas1000", "s:Korvas6000"}));
}

// Without the economy model there is nothing to recommend.
TEST(FreemiumRecommendedPackAlone, NoEconomyModelGivesAnEmptySet) {
    freemium_test::FreemiumHost host;
    host.Install();
    host.Attach(kManager);
    host.flow.SetVar(kManager, "sRecommandedPack", Arg::Text("Old"));
    host.flow.Send(kManager, "onSaveHasBeenInit");
    host.flow.Send(kManager, "onGetRecommandedPack");
    host.flow.Flush();
    EXPECT_EQ(host.Items(kManager, "tRecommandedPackSet"), Texts{});
    EXPECT_EQ(host.Var(kManager, "sRecommandedPack"), "s:");
}

}  // namespace

namespace {

// Hostile arguments to every handler with the economy model attached and
// packs promoted: the draws and removals stay inside their tables.
TEST(FreemiumRecommendedPackSweep, EveryHandlerBesideTheEconomyModel) {
    FreemiumFlowHost host;
    host.StartWith(kRecommendationShelf, 500);
    host.Promote("Pack_Add200", 200, true);
    host.Promote("Korvas1000", 0, false);
    host.flow.QueueRandom({});
    host.flow.SweepHandlers(kManager, FreemiumGameplayManagerAI::GetHandlers());
    host.flow.ExpectSoundAfterSweep(kManager);
    host.Deliver("onComputeRecommandedPack", {Arg::Text("Pack_X"), Arg::Boolean(true)});
    EXPECT_EQ(host.Items(kManager, "tRecommandedPackSet"), (Texts{"s:Pack_Add200"}));
}

}  // namespace
