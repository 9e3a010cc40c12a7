// Purchase requests: the popup chosen for a pack, and the clicks on the
// shop popups turned into actions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UnlockAllHost.h"

namespace {

using freemium_test::Arg;
using freemium_test::kManager;
using freemium_test::Texts;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using unlock_all_test::UnlockAllHost;

// Reduces the host's trace to popup requests and statistics, in the order they happened, so an
// expected list checks order as well as content and other traffic cannot break it. A refused
// request gives an empty list.
Texts RequestTrace(UnlockAllHost& host) {
    Texts lines;
    for (const std::string& line : host.flow.TraceTexts()) {
        if (line.rfind("send u0 GenericPopupAI.", 0) == 0 || line.rfind("pkg peltoBusiness", 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Pack_L300 is bought before the test acts, which sets up the "already Bought" row and keeps that
// pack out of the unlock-all basket. The answered sCurrentMenu is what the statistics report as
// MenuPage, even when the request itself names another menu.
void StartRequests(UnlockAllHost& host, float balance) {
    host.Start(balance, [&] { host.Bought("Pack_L300"); });
    host.flow.AnswerVariable("HUDManagerAI", "sCurrentMenu", Arg::Text("MenuArcanes"));
    host.flow.TracePackage("peltoBusiness", "stopLogEventForStat");
}

// The balance is 420 in each row. Pack_L600 is 600 - 420 = 180 short, so Korvas500 is suggested
// and the 180 goes along to the popup. Pack_D1 costs 10 and is affordable, yet it depends on
// Pack_D2; the suggestion is Pack_D3, further along the chain than the pack the log names.
// Pack_C1's chain comes back to itself, so the walk has to stop with a warning and suggests
// Pack_C1 again.
TEST(FreemiumPurchaseRequests, PopupByResult) {
    struct Row {
        const char* pack;
        // False leaves the popup kind to the manager: 8 for a buyable pack, 7 for a suggestion. A
        // number becomes the popup's first argument unchanged; with 14 even a pack that doesn't
        // exist gets a popup, where false gives just a log line.
        Arg kind;
        Texts trace;
        // The suggested pack when a suggestion is made, else the pack asked for, even if that one
        // is unknown or already bought.
        std::string wanted;
        bool following;
        Texts log;
    };
    const std::string tag = "M [FreemiumGameplayManagerAI] -> ";
    const Row rows[] = {
        {"Pack_L100",
         Arg::Boolean(false),
         {"send u0 GenericPopupAI.onCreateShopPopup(n:8, n:0, s:Pack_L100)"},
         "s:Pack_L100",
         false,
         {tag + "Result OK, Pack_L100 is buyable"}},
        {"Pack_L100",
         Arg::Number(7),
         {"send u0 GenericPopupAI.onCreateShopPopup(n:7, n:0, s:Pack_L100)"},
         "s:Pack_L100",
         false,
         {tag + "Result OK, Pack_L100 is buyable but we want to go to shop"}},
        {"Pack_Nothing",
         Arg::Number(14),
         {"send u0 GenericPopupAI.onCreateShopPopup(n:14, n:0, s:Pack_Nothing)"},
         "s:Pack_Nothing",
         false,
         {}},
        {"Pack_L600",
         Arg::Boolean(false),
         {"send u0 GenericPopupAI.onCreateShopPopup(n:7, n:0, s:Korvas500, s:180)",
          "pkg peltoBusiness.logEventForStat(s:FollowSuggestion, b:1, s:MenuPage, s:MenuArcanes, s:PackName, "
          "s:Pack_L600, s:Suggestion, s:Korvas500)"},
         "s:Korvas500",
         true,
         {tag + "Pack_L600 is too expansive for you, man !"}},
        {"Pack_D1",
         Arg::Boolean(false),
         {"send u0 GenericPopupAI.onCreateShopPopup(n:7, n:0, s:Pack_D3, s:Pack_D1, s:lbl_unlock_before)",
          "pkg peltoBusiness.logEventForStat(s:FollowSuggestion, b:1, s:MenuPage, s:MenuArcanes, s:PackName, "
          "s:Pack_D1, s:Suggestion, s:Pack_D3)"},
         "s:Pack_D3",
         true,
         {tag + "Pack_D1 has pack dependencies Pack_D2, not purchased ( Pack Price = 10 MyKorva = 420"}},
        {"Pack_C1",
         Arg::Boolean(false),
         {"send u0 GenericPopupAI.onCreateShopPopup(n:7, n:0, s:Pack_C1, s:Pack_C1, s:lbl_unlock_before)",
          "pkg peltoBusiness.logEventForStat(s:FollowSuggestion, b:1, s:MenuPage, s:MenuArcanes, s:PackName, "
          "s:Pack_C1, s:Suggestion, s:Pack_C1)"},
         "s:Pack_C1",
         true,
         {tag + "Pack_C1 has pack dependencies Pack_C2, not purchased ( Pack Price = 10 MyKorva = 420",
          "W [FreemiumGameplayManagerAI] dependency cycle at Pack_C2"}},
        {"Pack_Nothing", Arg::Boolean(false), {}, "s:Pack_Nothing", false, {tag + "Pack_Nothing doesn't exist."}},
        {"Pack_L300", Arg::Boolean(false), {}, "s:Pack_L300", false, {tag + "Pack_L300 is already Bought"}},
    };
    // A new host per row keeps the wanted pack and suggestion flag of one request from reaching
    // the next.
    for (const Row& row : rows) {
        UnlockAllHost host;
        StartRequests(host, 420);
        host.flow.Send(kManager, "onWantToPurchaseInShop",
                       {Arg::Text(row.pack), Arg::Text("MainMenuAI"), Arg::Text("onProductPurchased"),
                        Arg::Text("MenuArcanes"), row.kind});
        host.flow.Flush();
        EXPECT_EQ(RequestTrace(host), row.trace) << row.pack;
        EXPECT_EQ(host.Var(kManager, "sWantedPack"), row.wanted) << row.pack;
        EXPECT_EQ(host.Var(kManager, "bIsFollowingSuggestion"), row.following ? "b:1" : "b:0") << row.pack;
        EXPECT_EQ(host.Log({"[FreemiumGameplayManagerAI]"}), row.log) << row.pack;
        // The caller is recorded even when the request ends without a popup, as with Pack_L300.
        EXPECT_EQ(host.Items(kManager, "tCallerMenu"),
                  (Texts{"s:MainMenuAI", "s:onProductPurchased", "s:MenuArcanes"}));
    }
}

// The shortfall is 180 as in the table, but the Premium type is offered Korvas6000 instead of
// Korvas500 and no FollowSuggestion event is logged. The flag is still set, so it cannot be taken
// as proof that an event was started.
TEST(FreemiumPurchaseRequests, PremiumSuggestsTheLargestPackWithoutAnEvent) {
    UnlockAllHost host;
    StartRequests(host, 420);
    // Changed after the start, so the type has to be read when the request comes in.
    shop_fixtures::SetEcoModelType(host.flow, "Premium");
    host.flow.Send(
        kManager, "onWantToPurchasePack",
        {Arg::Text("Pack_L600"), Arg::Text("MainMenuAI"), Arg::Text("onProductPurchased"), Arg::Text("MenuArcanes")});
    host.flow.Flush();
    EXPECT_EQ(RequestTrace(host), (Texts{"send u0 GenericPopupAI.onCreateShopPopup(n:7, n:0, s:Korvas6000, s:180)"}));
    EXPECT_EQ(host.Var(kManager, "bIsFollowingSuggestion"), "b:1");
}

}  // namespace

namespace {

// The sends and statistics of one click, the popup's removal first.
Texts ClickTrace(UnlockAllHost& host, const std::string& tag) {
    // Drops the lines of an earlier request so that the trace holds the click alone. Setting
    // sWantedPack by hand lets a click be tested without a request before it.
    host.Clear();
    host.flow.SetVar(kManager, "sWantedPack", Arg::Text("Pack_L100"));
    host.flow.Send(kManager, "onClickedButton", {Arg::Nil(), Arg::Text(tag)});
    host.flow.Flush();
    Texts lines;
    for (const std::string& line : host.flow.TraceTexts()) {
        // Tested first because the "now u0 " prefix below would take these lines in.
        if (line.rfind("now u0 InAppManagerAI.onGet", 0) == 0) {
            continue;
        }
        if (line.rfind("send u0 ", 0) == 0 || line.rfind("post u0 ", 0) == 0 ||
            line.rfind("pkg peltoBusiness", 0) == 0 || line.rfind("now u0 ", 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Tags that look alike must part ways. One underscore separates EndlessDefeat_shop, which answers
// MainAI with false, from EndlessDefeatshop, which visits the shop. UnlockAll fills a basket,
// UnlockAll_skip just closes the popup, and unlock buys the single pack. The basket holds
// Pack_L600 and Pack_L100, since Pack_L300 is already owned.
TEST(FreemiumPurchaseRequestsClick, ActionByTagInOrder) {
    const std::string destroy = "send u0 GenericPopupAI.onDestroyShopPopup(nil)";
    struct Row {
        std::string tag;
        Texts trace;
    };
    const Row rows[] = {
        {"HUDPopupMenu.RestartContinue",
         {destroy, "now u0 MusicAI.onStopMusic(n:0)", "send u0 MainAI.onGameOverRestartClicked()"}},
        {"HUDPopupMenu.use", {destroy, "send u0 MainMenuAI.onProductPurchased(b:1)"}},
        {"X.EndlessDefeat_shop", {destroy, "send u0 MainAI.onContinueCallback(b:0)"}},
        {"X.EndlessDefeatshop",
         {destroy, "now u0 InputManager.onEnable(b:0)", "now u0 LoadingAI.onStartTinyLoading()",
          "pkg peltoBusiness.logEventForStat(s:VisitShop, b:1, s:MenuPage, s:MenuArcanes, s:PackName, s:Pack_L100)"}},
        {"X.UnlockAll",
         {destroy, "send u0 InAppManagerAI.onAddPackInBasket(s:Pack_L600)",
          "send u0 InAppManagerAI.onAddPackInBasket(s:Pack_L100)", "send u0 InAppManagerAI.onBuyBasket()"}},
        {"X.UnlockAll_skip", {destroy}},
        {"X.shop",
         {destroy, "now u0 InputManager.onEnable(b:0)", "now u0 LoadingAI.onStartTinyLoading()",
          "pkg peltoBusiness.logEventForStat(s:VisitShop, b:1, s:MenuPage, s:MenuArcanes, s:PackName, s:Pack_L100)"}},
        {"X.BuyImmediatly",
         {destroy, "send u0 InAppManagerAI.onBuyPack(s:Pack_L100)",
          "send u0 HUDPeltoShopAI.onShowMoneyPurchasingPopup()"}},
        {"X.unlock", {destroy, "send u0 InAppManagerAI.onBuyPack(s:Pack_L100)"}},
        {"X.Leave", {destroy, "pkg peltoBusiness.logEventForStat(s:CancelPurchase, b:0, s:MenuPage, s:MenuArcanes)"}},
        {"X.Other", {destroy}},
    };
    for (const Row& row : rows) {
        UnlockAllHost host;
        StartRequests(host, 5000);
        host.flow.Send(
            kManager, "onWantToPurchasePack",
            {Arg::Text("Pack_L100"), Arg::Text("MainMenuAI"), Arg::Text("onProductPurchased"), Arg::Text("MenuLock")});
        host.flow.Flush();
        EXPECT_EQ(ClickTrace(host, row.tag), row.trace) << row.tag;
        // Cleared by each tag in the table, including those that buy nothing.
        EXPECT_EQ(host.Var(kManager, "sWantedPack"), "s:") << row.tag;
        // This visit drops the caller: its three entries remain but are empty. The continue
        // request is kept in tCallBackForSkipScroll instead, as model, handler and then the values
        // that go with it.
        if (row.tag == "X.EndlessDefeatshop") {
            EXPECT_EQ(host.Items(kManager, "tCallerMenu"), (Texts{"s:", "s:", "s:"}));
            EXPECT_EQ(host.Items(kManager, "tCallBackForSkipScroll"),
                      (Texts{"s:FreemiumGameplayManagerAI", "s:onWantToUseItem", "s:Consumable_Continue", "s:MainAI",
                             "s:onContinueCallback"}));
        } else if (row.tag == "X.shop") {
            // Here the caller survives, with its parameter rewritten from MenuLock to
            // "HUDMenuLock.", dot included.
            EXPECT_EQ(host.Items(kManager, "tCallerMenu"),
                      (Texts{"s:MainMenuAI", "s:onProductPurchased", "s:HUDMenuLock."}));
        } else if (row.tag == "X.UnlockAll") {
            EXPECT_EQ(host.Var(kManager, "sCurrentBasketName"), "s:MenuLock");
        }
    }
}

TEST(FreemiumPurchaseRequestsClick, GarbageTagsAskForNothing) {
    UnlockAllHost host;
    StartRequests(host, 5000);
    const std::string longTag(600, 'q');
    // An empty tag, one without a dot, 600 characters without a dot, and a dot with nothing before
    // it. The popup still closes and the wanted pack is still cleared. The host is shared, so a
    // tag that left something behind would show in the next round.
    for (const std::string& tag : {std::string(""), std::string("nodot"), longTag, "." + longTag}) {
        const Texts trace = ClickTrace(host, tag);
        EXPECT_EQ(trace, (Texts{"send u0 GenericPopupAI.onDestroyShopPopup(nil)"})) << tag.size();
        EXPECT_EQ(host.Balance(), "n:5000");
        EXPECT_EQ(host.Var(kManager, "bIsShopOpen"), "b:0");
        EXPECT_EQ(host.Var(kManager, "sWantedPack"), "s:");
    }
}

}  // namespace
