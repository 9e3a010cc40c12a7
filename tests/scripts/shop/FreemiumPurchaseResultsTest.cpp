// Purchase results: the caller told, the share of korvas bought with real
// money, the statistics with the player's progress, the challenge, and the
// packs of a basket.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "FreemiumFlowHost.h"

namespace {

using freemium_flow_test::Arg;
using freemium_flow_test::FreemiumFlowHost;
using freemium_flow_test::kManager;
using freemium_flow_test::SetCaller;
using freemium_flow_test::ShelfPack;
using freemium_flow_test::Texts;

// The price of 0 covers the share that cannot be had by dividing, and the store pack has no korva
// price: its 6000 comes from the digits in its name.
const std::vector<ShelfPack> kPurchaseResultPacks = {
    {"Pack_500", "Korvas", "500", "unlock"},
    {"Pack_Zero", "Korvas", "0", "unlock"},
    {"Korvas6000", "RealMoney", "", "money"},
};

std::string ResultStat(const std::string& arguments) {
    return "pkg peltoBusiness.logEventForStat(" + arguments + ")";
}

// The progress part of the statistics: workers and last mission.
std::string ResultProgress(const char* workers = "n:0", const char* mission = "s:Mission00") {
    // The defaults are what gets reported when neither a worker count nor a mission flag is
    // stored.
    return std::string("s:TotalWorkersKilled, ") + workers + ", s:LastMissionAccomplished, " + mission;
}

// Expected when korvas bought with real money covered some of the price. The percentage is the
// covered share, capped at 100: 200 of 500 gives 40, and 800 of 500 gives 100.
std::string SpentWithBoughtKorvas(const char* pack, const char* percent, const char* page = "s:MenuArcanes") {
    return ResultStat(std::string("s:UnlockPackWithPurchasedKorvas, b:0, s:MenuPage, ") + page +
                      ", s:PackName, s:" + pack + ", s:PercentageOfRealMoney, " + percent + ", " + ResultProgress());
}

// Expected when no bought korvas took part, because the count is 0, negative or not stored. There
// is no percentage in this event.
std::string UnlockedWithEarnedKorvas(const char* pack) {
    return ResultStat(std::string("s:UnlockPack, b:0, s:MenuPage, s:MenuArcanes, s:PackName, s:") + pack + ", " +
                      ResultProgress());
}

constexpr const char* kResultCallerTold = "send u0 MainMenuAI.onProductPurchased(s:MenuArcanes)";

// The challenge gets the full price, however much of it bought korvas covered. A store pack sends
// no such line.
std::string SerialSpender(const char* price) {
    return std::string("send u0 ChallengeAI.onUpdateChallenge(s:serialSpender, ") + price + ")";
}

// The caller, challenge and statistics lines of the trace.
Texts PurchaseResultTrace(FreemiumFlowHost& host) {
    // Trace order is kept, so the rows also fix the sequence: the caller, the purchase statistic,
    // the challenge, then the discount or suggestion event. No line can match two of the prefixes,
    // so none is taken twice.
    Texts lines;
    for (const std::string& line : host.flow.TraceTexts()) {
        for (const char* prefix : {"send u0 MainMenuAI.", "send u0 ChallengeAI.", "pkg peltoBusiness."}) {
            if (line.rfind(prefix, 0) == 0) {
                lines.push_back(line);
            }
        }
    }
    return lines;
}

// Entry 0 is mission 1. The fixed "0" in the key makes the names fit for up to nine entries.
// Missions beyond the list get no flag.
void SetMissionFlags(FreemiumFlowHost& host, const std::vector<bool>& flags) {
    for (size_t i = 0; i < flags.size(); ++i) {
        shop_fixtures::SetStoredBool(host.flow, "CampaignProgression", "bMission0" + std::to_string(i + 1) + "Finished",
                                     flags[i]);
    }
}

// Bought korvas count as spent first: 200 against a price of 500 leaves 0, 800 leaves 300, and a
// price of 0 leaves the 50 untouched. A store pack adds its amount, 1000 + 6000 = 7000, and starts
// from 0 when the count is NaN. A negative count is treated as 0 in the statistics but stays
// stored as -50, and a missing one is not created.
TEST(FreemiumPurchaseResults, OneTableOfPurchases) {
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    // Picked out below by exact comparison. NaN and -50 both differ from it, so those rows do
    // store their value.
    const float kAbsent = -1e30f;  // no "KorvasBought" stored
    struct Row {
        const char* name;
        const char* pack;
        float korvasBought;
        // Extra setup for the row. It may be empty, and calling an empty std::function throws,
        // hence the test before the call.
        std::function<void(FreemiumFlowHost&)> prepare;
        Texts trace;
        std::string boughtAfter;
    };
    // In the sale and promotion rows 800 is the catalogue price put in the economy model's
    // records, while the pack still costs 500: the ratio stays 200 / 500 = 40 and the challenge
    // still gets 500. A pack also listed in htPackOnSale is reported as Sale, one listed only in
    // htPackSoldedOrPromoted as Discount.
    const Row rows[] = {
        {"a 500 pack with 200 bought",
         "Pack_500",
         200,
         {},
         {kResultCallerTold, SpentWithBoughtKorvas("Pack_500", "n:40"), SerialSpender("n:500")},
         "n:0"},
        {"with 800 bought",
         "Pack_500",
         800,
         {},
         {kResultCallerTold, SpentWithBoughtKorvas("Pack_500", "n:100"), SerialSpender("n:500")},
         "n:300"},
        {"with 0 bought",
         "Pack_500",
         0,
         {},
         {kResultCallerTold, UnlockedWithEarnedKorvas("Pack_500"), SerialSpender("n:500")},
         "n:0"},
        {"nothing stored",
         "Pack_500",
         kAbsent,
         {},
         {kResultCallerTold, UnlockedWithEarnedKorvas("Pack_500"), SerialSpender("n:500")},
         "nil"},
        {"a negative count reads 0",
         "Pack_500",
         -50,
         {},
         {kResultCallerTold, UnlockedWithEarnedKorvas("Pack_500"), SerialSpender("n:500")},
         "n:-50"},
        {"price 0 with 50 bought",
         "Pack_Zero",
         50,
         {},
         {kResultCallerTold, SpentWithBoughtKorvas("Pack_Zero", "n:100"), SerialSpender("n:0")},
         "n:50"},
        {"a money pack",
         "Korvas6000",
         1000,
         {},
         {kResultCallerTold,
          ResultStat("s:UnlockKorvas, b:0, s:MenuPage, s:MenuArcanes, s:PackName, s:Korvas6000, " + ResultProgress()),
          ResultStat("s:KorvasEarned, b:0, s:Amount, s:7000, s:Source, s:Purchase, s:MissionName, s:None")},
         "n:7000"},
        {"a money pack over a count not finite",
         "Korvas6000",
         kNaN,
         {},
         {kResultCallerTold,
          ResultStat("s:UnlockKorvas, b:0, s:MenuPage, s:MenuArcanes, s:PackName, s:Korvas6000, " + ResultProgress()),
          ResultStat("s:KorvasEarned, b:0, s:Amount, s:6000, s:Source, s:Purchase, s:MissionName, s:None")},
         "n:6000"},
        {"missions 1-5 finished, workers rounded down",
         "Pack_500",
         0,
         [](FreemiumFlowHost& host) {
             SetMissionFlags(host, {true, true, true, true, true});
             // Reported as 120000, so the statistic carries a coarse figure and not the exact
             // count.
             host.Store("GlobalStats", "nTotalWorkerKilled", 123456);
         },
         {kResultCallerTold,
          ResultStat("s:UnlockPack, b:0, s:MenuPage, s:MenuArcanes, s:PackName, s:Pack_500, " +
                     ResultProgress("n:120000", "s:Mission05")),
          SerialSpender("n:500")},
         "n:0"},
        {"missions 1-2 finished, 3 not",
         "Pack_500",
         0,
         [](FreemiumFlowHost& host) {
             // The third flag is stored as false, unlike the row above where the sixth is absent;
             // both end the progress at the last finished mission.
             SetMissionFlags(host, {true, true, false});
         },
         {kResultCallerTold,
          ResultStat("s:UnlockPack, b:0, s:MenuPage, s:MenuArcanes, s:PackName, s:Pack_500, " +
                     ResultProgress("n:0", "s:Mission02")),
          SerialSpender("n:500")},
         "n:0"},
        {"in the shop: its page",
         "Pack_500",
         200,
         [](FreemiumFlowHost& host) {
             // With the shop open the page is taken from the shop's own HUD, its "Container"
             // ending removed, instead of MenuArcanes.
             host.flow.SetVar(kManager, "bIsShopOpen", Arg::Boolean(true));
             host.flow.AnswerVariable("HUDPeltoShopAI", "sCurrentHUD", Arg::Text("ShopItemListContainer"));
         },
         {kResultCallerTold, SpentWithBoughtKorvas("Pack_500", "n:40", "s:ShopItemList"), SerialSpender("n:500")},
         "n:0"},
        {"on sale",
         "Pack_500",
         200,
         [](FreemiumFlowHost& host) { host.Promote("Pack_500", 800, true); },
         {kResultCallerTold, SpentWithBoughtKorvas("Pack_500", "n:40"), SerialSpender("n:500"),
          ResultStat("s:UnlockDiscountedPack, b:0, s:PackName, s:Pack_500, s:PromoType, s:Sale, "
                     "s:PurchasedKorvasUsedRatio, n:40, s:MenuName, s:MenuArcanes")},
         "n:0"},
        {"promoted",
         "Pack_500",
         0,
         [](FreemiumFlowHost& host) { host.Promote("Pack_500", 800, false); },
         {kResultCallerTold, UnlockedWithEarnedKorvas("Pack_500"), SerialSpender("n:500"),
          ResultStat("s:UnlockDiscountedPack, b:0, s:PackName, s:Pack_500, s:PromoType, s:Discount, "
                     "s:PurchasedKorvasUsedRatio, n:0, s:MenuName, s:MenuArcanes")},
         "n:0"},
        {"following a suggestion",
         "Pack_500",
         0,
         [](FreemiumFlowHost& host) { host.flow.SetVar(kManager, "bIsFollowingSuggestion", Arg::Boolean(true)); },
         {kResultCallerTold, UnlockedWithEarnedKorvas("Pack_500"), SerialSpender("n:500"),
          "pkg peltoBusiness.stopLogEventForStat(s:FollowSuggestion, s:EndState, s:Purchase Complete)"},
         "n:0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FreemiumFlowHost host;
        host.StartWith(kPurchaseResultPacks, 1000);
        // Must follow StartWith, because the caller is written into a variable of the attached
        // manager.
        SetCaller(host, "MainMenuAI", "onProductPurchased", "MenuArcanes");
        if (row.korvasBought != kAbsent) {
            host.Store("InApp", "KorvasBought", row.korvasBought);
        }
        if (row.prepare) {
            row.prepare(host);
        }
        // Empties the log and trace only; the stored values and variables prepared above stay for
        // the purchase.
        host.Clear();
        host.Deliver("onProductPurchased", {Arg::Text(row.pack), Arg::Boolean(true)});
        EXPECT_EQ(PurchaseResultTrace(host), row.trace);
        EXPECT_EQ(host.Stored("InApp", "KorvasBought"), row.boughtAfter);
        // In the last row the flag was set beforehand, so there the purchase itself has to clear
        // it.
        EXPECT_EQ(host.Var(kManager, "bIsFollowingSuggestion"), "b:0");
        // Statistics only: the balance is the economy model's.
        EXPECT_EQ(host.Balance(), "n:1000");
    }
}

// The suggestion flag and a count of 200 are set first, so that a purchase wrongly taken as
// complete would show in both.
TEST(FreemiumPurchaseResults, AFailedOrNamelessPurchaseChangesNothing) {
    FreemiumFlowHost host;
    host.StartWith(kPurchaseResultPacks, 1000);
    SetCaller(host, "MainMenuAI", "onProductPurchased", "MenuArcanes");
    host.Store("InApp", "KorvasBought", 200);
    host.flow.SetVar(kManager, "bIsFollowingSuggestion", Arg::Boolean(true));
    host.Clear();
    host.Deliver("onProductPurchased", {Arg::Text("Pack_500"), Arg::Boolean(false)});
    EXPECT_EQ(host.Log({"[FreemiumGameplayManagerAI"}),
              (Texts{"M [FreemiumGameplayManagerAI : onProductPurchased] Pack_500 hasn't been bought "}));
    // These two report success but name no pack. They are dropped without a log line, which is why
    // the log below still holds the single line of the failed purchase.
    for (const Arg& pack : {Arg::Text(""), Arg::Nil()}) {
        host.Deliver("onProductPurchased", {pack, Arg::Boolean(true)});
    }
    // The caller is not told either, since its line would be part of this trace.
    EXPECT_EQ(PurchaseResultTrace(host), Texts{});
    EXPECT_EQ(host.Log({"[FreemiumGameplayManagerAI"}).size(), 1u);
    EXPECT_EQ(host.Stored("InApp", "KorvasBought"), "n:200");
    EXPECT_EQ(host.Var(kManager, "bIsFollowingSuggestion"), "b:1");
}

// The caller's parameter names the unlock-all menu; the bar and offers of
// that menu follow the bought pack.
TEST(FreemiumPurchaseResults, APackOfAnUnlockAllLevelMovesItsRecord) {
    unlock_all_test::UnlockAllHost host;
    host.Start(5000);
    // MenuLock in place of MenuArcanes is what ties this single purchase to the unlock-all menu.
    SetCaller(host, "MainMenuAI", "onProductPurchased", "MenuLock");
    host.flow.Send(kManager, "onProductPurchased", {Arg::Text("Pack_L300"), Arg::Boolean(true)});
    host.flow.Flush();
    EXPECT_EQ(host.Packs()[1], "s:None");
    EXPECT_EQ(host.Records()[7], "n:2");
    EXPECT_EQ(host.Sent("send u0 MainMenuAI."), (Texts{"send u0 MainMenuAI.onProductPurchased(s:MenuLock)"}));
}

// Each pack is reported to the challenge as it arrives, while the caller and the UnlockAll
// statistic wait for the call that ends the basket. No UnlockPack event is logged for the single
// packs.
TEST(FreemiumPurchaseResults, ABasketTellsTheCallerOnceOnTheFinishedCall) {
    unlock_all_test::UnlockAllHost host;
    host.Start(5000);
    SetCaller(host, "MainMenuAI", "onProductPurchased", "MenuLock");
    host.flow.SetVar(kManager, "sCurrentBasketName", Arg::Text("MenuLock"));
    host.Clear();
    const char* packs[] = {"Pack_L600", "Pack_L300", "Pack_L100"};
    for (int i = 0; i < 3; ++i) {
        std::vector<Arg> arguments = {Arg::Text(packs[i]), Arg::Boolean(true)};
        // The third argument marks the end of the basket. The first call leaves it out and the
        // second passes false, and both must count as unfinished; the last passes true.
        if (i == 1) {
            arguments.push_back(Arg::Boolean(false));
        } else if (i == 2) {
            arguments.push_back(Arg::Boolean(true));
        }
        host.flow.Send(kManager, "onBasketPurchased", arguments);
        host.flow.Flush();
        if (i < 2) {
            EXPECT_EQ(host.Sent("send u0 MainMenuAI."), Texts{}) << i;
        }
    }
    Texts lines;
    for (const std::string& line : host.flow.TraceTexts()) {
        for (const char* prefix :
             {"send u0 MainMenuAI.", "send u0 ChallengeAI.", "pkg peltoBusiness.logEventForStat"}) {
            if (line.rfind(prefix, 0) == 0) {
                // Cuts a statistic down to its name and first flag. Lines without ", s:MenuPage"
                // stay whole, because find then returns npos and substr takes everything.
                lines.push_back(line.substr(0, line.find(", s:MenuPage")));
            }
        }
    }
    EXPECT_EQ(lines, (Texts{SerialSpender("n:600"), SerialSpender("n:300"), SerialSpender("n:100"),
                            "send u0 MainMenuAI.onProductPurchased(s:MenuLock)",
                            "pkg peltoBusiness.logEventForStat(s:UnlockAll, b:0"}));
    // The level is bought whole: the menu is complete.
    EXPECT_EQ(host.Records()[2], "b:1");
    const std::string tag = "M [FreemiumGameplayManagerAI : onBasketPurchased] ";
    EXPECT_EQ(
        host.Log({"[FreemiumGameplayManagerAI : onBasketPurchased]"}),
        (Texts{tag + "bought one item of the basket : Pack_L600", tag + "bought one item of the basket : Pack_L300",
               tag + "bought one item of the basket : Pack_L100", tag + "has finish buy basket!"}));
    // The korvas bought are not counted for basket packs.
    EXPECT_EQ(host.Stored("InApp", "KorvasBought"), "nil");
}

// Not bought, yet finished: the caller still has to hear back, or it would go on waiting for the
// basket's end. Nothing is credited to the challenge.
TEST(FreemiumPurchaseResults, ABasketNotBoughtStillEndsWithTheCaller) {
    unlock_all_test::UnlockAllHost host;
    host.Start(5000);
    host.flow.SetVar(kManager, "sCurrentBasketName", Arg::Text("MenuLock"));
    SetCaller(host, "MainMenuAI", "onProductPurchased", "MenuLock");
    // Taken before the call, so the comparison below proves that a failed basket leaves the
    // unlock-all records as they were.
    const Texts before = host.Records();
    host.Clear();
    host.flow.Send(kManager, "onBasketPurchased", {Arg::Text("Pack_L600"), Arg::Boolean(false), Arg::Boolean(true)});
    host.flow.Flush();
    EXPECT_EQ(host.Sent("send u0 ChallengeAI."), Texts{});
    EXPECT_EQ(host.Sent("send u0 MainMenuAI."), (Texts{"send u0 MainMenuAI.onProductPurchased(s:MenuLock)"}));
    EXPECT_EQ(host.Records(), before);
    // The prefix includes "all" so that just the closing message is compared, not other lines the
    // same handler may log.
    EXPECT_EQ(
        host.Log({"[FreemiumGameplayManagerAI : onBasketPurchased] all"}),
        (Texts{"M [FreemiumGameplayManagerAI : onBasketPurchased] all pack of the basket have not been bought "}));
}

}  // namespace
