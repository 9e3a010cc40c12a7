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

Texts Of(UnlockAllHost& host) {
    Texts lines;
    for (const std::string& line : host.flow.TraceTexts()) {
        if (line.rfind("send u0 GenericPopupAI.", 0) == 0 || line.rfind("pkg peltoBusiness", 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

void Start(UnlockAllHost& host, float balance) {
    host.Start(balance, [&] { host.Bought("Pack_L300"); });
    host.flow.AnswerVariable("HUDManagerAI", "sCurrentMenu", Arg::Text("MenuArcanes"));
    host.flow.TracePackage("peltoBusiness", "stopLogEventForStat");
}

TEST(FreemiumPurchaseRequests, PopupByResult) {
    struct Row {
        const char* pack;
        Arg kind;
        Texts trace;
        std::string wanted;
        bool following;
        Texts log;
    };
    const std::string tag = "M [FreemiumGameplayManagerAI] -> ";
    const Row rows[] = {
        {"Pack_L100", Arg::Boolean(false), {"send u0 GenericPopupAI.onCreateShopPopup(n:8, n:0, s:Pack_L100)"},
         "s:Pack_L100", false, {tag + "Result OK, Pack_L100 is buyable"}},
        {"Pack_L100", Arg::Number(7), {"send u0 GenericPopupAI.onCreateShopPopup(n:7, n:0, s:Pack_L100)"},
         "s:Pack_L100", false, {tag + "Result OK, Pack_L100 is buyable but we want to go to shop"}},
        {"Pack_Nothing", Arg::Number(14), {"send u0 GenericPopupAI.onCreateShopPopup(n:14, n:0, s:Pack_Nothing)"},
         "s:Pack_Nothing", false, {}},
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
    for (const Row& row : rows) {
        UnlockAllHost host;
        Start(host, 420);
        host.flow.Send(kManager, "onWantToPurchaseInShop",
                       {Arg::Text(row.pack), Arg::Text("MainMenuAI"), Arg::Text("onProductPurchased"),
                        Arg::Text("MenuArcanes"), row.kind});
        host.flow.Flush();
        EXPECT_EQ(Of(host), row.trace) << row.pack;
        EXPECT_EQ(host.Var(kManager, "sWantedPack"), row.wanted) << row.pack;
        EXPECT_EQ(host.Var(kManager, "bIsFollowingSuggestion"), row.following ? "b:1" : "b:0") << row.pack;
        EXPECT_EQ(host.Log({"[FreemiumGameplayManagerAI]"}), row.log) << row.pack;
        EXPECT_EQ(host.Items(kManager, "tCallerMenu"),
                  (Texts{"s:MainMenuAI", "s:onProductPurchased", "s:MenuArcanes"}));
    }
}

TEST(FreemiumPurchaseRequests, PremiumSuggestsTheLargestPackWithoutAnEvent) {
    UnlockAllHost host;
    Start(host, 420);
    shop_fixtures::SetEcoModelType(host.flow, "Premium");
    host.flow.Send(kManager, "onWantToPurchasePack",
                   {Arg::Text("Pack_L600"), Arg::Text("MainMenuAI"), Arg::Text("onProductPurchased"),
                    Arg::Text("MenuArcanes")});
    host.flow.Flush();
    EXPECT_EQ(Of(host), (Texts{"send u0 GenericPopupAI.onCreateShopPopup(n:7, n:0, s:Korvas6000, s:180)"}));
    EXPECT_EQ(host.Var(kManager, "bIsFollowingSuggestion"), "b:1");
}

}  // namespace
