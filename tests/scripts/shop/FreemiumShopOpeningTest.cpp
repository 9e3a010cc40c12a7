// Opening and closing the shop, the continue offer after a defeat and the
// item pages' statistics.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "UnlockAllHost.h"

namespace {

using freemium_test::Arg;
using freemium_test::kManager;
using freemium_test::Texts;
using unlock_all_test::UnlockAllHost;

// The scripted sCurrentMenu answer is what VisitShop later reports as its MenuPage, and
// stopLogEventForStat is traced so that the closing statistics appear as "pkg" lines in the
// compared traces.
void StartShop(UnlockAllHost& host) {
    host.Start(500);
    host.flow.AnswerVariable("HUDManagerAI", "sCurrentMenu", Arg::Text("MenuMain"));
    host.flow.TracePackage("peltoBusiness", "stopLogEventForStat");
}

// The trace without the economy model's own answers.
Texts ShopTrace(UnlockAllHost& host) {
    Texts lines;
    for (const std::string& line : host.flow.TraceTexts()) {
        // rfind with position 0 is a prefix test, so a line is dropped only when it begins with
        // one of the three queries. A "send" or "post" to the same receivers stays and still has
        // to match.
        if (line.rfind("now u0 InAppManagerAI.onGet", 0) != 0 && line.rfind("now u0 InAppManagerAI.onIs", 0) != 0 &&
            line.rfind("now u0 HUDPeltoShopAI.onGetAllPackOfItem", 0) != 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The page goes on to onGoToPage and the statistic. The other three texts end up in tCallerMenu in
// this order: receiver, callback, and the HUD to start again on closing. The trace is cleared
// first, so a comparison afterwards covers this opening alone.
void OpenShop(UnlockAllHost& host, const Arg& page) {
    host.Clear();
    host.flow.Send(kManager, "onOpenPeltoShop",
                   {page, Arg::Text("MainMenuAI"), Arg::Text("onProductPurchased"), Arg::Text("HUDMenuMain.")});
    host.flow.Flush();
}

// The state text comes back as the EndState of the VisitShop statistic.
void CloseShop(UnlockAllHost& host, const char* state) {
    host.Clear();
    host.flow.Send(kManager, "onClosePeltoShop", {Arg::Text(state)});
    host.flow.Flush();
}

// A missing component and a component without text both give "-". The buffer is checked because
// building a std::string from a null pointer is undefined.
std::string MaskLabel(UnlockAllHost& host, const std::string& tag) {
    HUDElement* e = host.flow.Component(tag);
    return e != nullptr && e->GetText().GetBuffer() != nullptr ? e->GetText().GetBuffer() : "-";
}

// A missing component counts as hidden, so a true result also proves that the mask was
// instantiated.
bool MaskVisible(UnlockAllHost& host, const std::string& tag) {
    HUDElement* e = host.flow.Component(tag);
    return e != nullptr && e->HasFlags(HUDElement::kFlagVisible);
}

// The container is hidden right after it is created, so finding it visible later shows that the
// opening revealed it. ASSERT_TRUE needs a void function and returns from this helper only, not
// from the calling test.
void ShowMask(UnlockAllHost& host) {
    ASSERT_TRUE(
        host.flow.AddHUDTemplate("HUDDarkMask", "component GreyContainer container\ncomponent Loading_Lbl label\n"));
    host.Run([](FreemiumGameplayManagerAI& model) {
        OVXX::hud.newTemplateInstance(model.GetLinkedUser(), OVXX::S("HUDDarkMask"), OVXX::S("HUDDarkMask"));
        OVXX::hud.setComponentVisible(
            OVXX::hud.getComponent(model.GetLinkedUser(), OVXX::S("HUDDarkMask.GreyContainer")), OVXX::B(false));
    });
}

TEST(FreemiumShopOpening, OpenTraceMaskAndButton) {
    UnlockAllHost host;
    StartShop(host);
    ShowMask(host);
    OpenShop(host, Arg::Text("Korvas1000"));
    // Input is switched off before the loading screen starts, and the page change is posted 0.3
    // later with onFinishLoading as its callback. The button is reported as "Player Korvas Button"
    // while no sButtonTag answer is scripted.
    EXPECT_EQ(ShopTrace(host),
              (Texts{"now u0 InputManager.onEnable(b:0)", "now u0 LoadingAI.onStartTinyLoading()",
                     "post 0.3 u0 HUDPeltoShopAI.onGoToPage(s:Korvas1000, s:FreemiumGameplayManagerAI, "
                     "s:onFinishLoading)",
                     "pkg peltoBusiness.logEventForStat(s:VisitShop, b:1, s:MenuPage, s:MenuMain, s:PackName, "
                     "s:Korvas1000, s:Button, s:Player Korvas Button)"}));
    EXPECT_TRUE(MaskVisible(host, "HUDDarkMask.GreyContainer"));
    EXPECT_EQ(MaskLabel(host, "HUDDarkMask.Loading_Lbl"), "lbl_peltoshop_loading");
    EXPECT_EQ(host.Var(kManager, "bIsShopOpen"), "b:1");
    EXPECT_EQ(host.Items(kManager, "tCallerMenu"), (Texts{"s:MainMenuAI", "s:onProductPurchased", "s:HUDMenuMain."}));

    // Without a page; and from a popup's button.
    OpenShop(host, Arg::Nil());
    // A nil page is logged as "No pack", and the Button pair is left out altogether.
    EXPECT_EQ(host.flow.TraceTexts("pkg peltoBusiness.logEventForStat").back(),
              "pkg peltoBusiness.logEventForStat(s:VisitShop, b:1, s:MenuPage, s:MenuMain, s:PackName, s:No pack)");
    // Only the scripted tag changes here; with a tag under HUDPopupMenu the same page is reported
    // with "Popup Button".
    host.flow.AnswerVariable("HUDManagerAI", "sButtonTag", Arg::Text("HUDPopupMenu.Buttons.shop"));
    OpenShop(host, Arg::Text("Korvas1000"));
    EXPECT_EQ(host.flow.TraceTexts("pkg peltoBusiness.logEventForStat").back(),
              "pkg peltoBusiness.logEventForStat(s:VisitShop, b:1, s:MenuPage, s:MenuMain, s:PackName, s:Korvas1000, "
              "s:Button, s:Popup Button)");
}

TEST(FreemiumShopOpening, FinishLoadingGivesInputBack) {
    UnlockAllHost host;
    StartShop(host);
    ShowMask(host);
    OpenShop(host, Arg::Text("Korvas1000"));
    host.Clear();
    // The test sends the callback named in the posted onGoToPage itself, since the trace of the
    // opening is not the subject here.
    host.flow.Send(kManager, "onFinishLoading");
    host.flow.Flush();
    // The mask stays under the shop while it slides in, and goes with the
    // input's return.
    EXPECT_TRUE(MaskVisible(host, "HUDDarkMask.GreyContainer"));
    // Hiding the mask, enabling input and starting the navigation bar share the delay 0.5, so they
    // are due together. After the flush they are only posted, which is why the mask is still
    // visible above.
    EXPECT_EQ(ShopTrace(host),
              (Texts{"send u0 LoadingAI.onFinishLoading()",
                     "post 0.5 u0 HUDManagerAI.onChangeVisibleStateForHUD(s:HUDDarkMask.GreyContainer, b:0)",
                     "post 0.5 u0 InputManager.onEnable(b:1)", "post 0.5 u0 HUDManagerAI.onStartHUD(s:NavigationBar.)"}));
}

TEST(FreemiumShopOpening, CloseTellsTheCallerEachTime) {
    UnlockAllHost host;
    StartShop(host);
    OpenShop(host, Arg::Text("Korvas1000"));
    // The flag is set by hand. It makes the first close end the FollowSuggestion statistic as
    // well, and that close resets it.
    host.flow.SetVar(kManager, "bIsFollowingSuggestion", Arg::Boolean(true));
    const Texts once = {"send u0 HUDManagerAI.onStartHUD(s:HUDMenuMain.)",
                        "send u0 MainMenuAI.onProductPurchased(s:HUDMenuMain.)",
                        "pkg peltoBusiness.stopLogEventForStat(s:VisitShop, s:EndState, s:Done)"};
    CloseShop(host, "Done");
    Texts first = once;
    first.push_back("pkg peltoBusiness.stopLogEventForStat(s:FollowSuggestion, s:EndState, s:Purchased Aborted)");
    EXPECT_EQ(ShopTrace(host), first);
    EXPECT_EQ(host.Var(kManager, "bIsShopOpen"), "b:0");
    EXPECT_EQ(host.Var(kManager, "bIsFollowingSuggestion"), "b:0");
    // The second close repeats the caller's messages because tCallerMenu is kept, but the
    // suggestion's line is gone with its flag.
    CloseShop(host, "Done");
    EXPECT_EQ(ShopTrace(host), once);
}

TEST(FreemiumShopOpening, ContinueOfferByStockAndAgainAfterTheShop) {
    UnlockAllHost host;
    StartShop(host);
    // The request is the same each time, so the popup number depends on the stored
    // Consumable_Continue count, although the item sent is Consumable_Shield: 2 in stock gives
    // popup 9, and 0 gives popup 10.
    const auto offer = [&] {
        host.Clear();
        host.flow.Send(kManager, "onWantToUseItem",
                       {Arg::Text("Consumable_Shield"), Arg::Text("MainAI"), Arg::Text("onContinueCallback")});
        host.flow.Flush();
        return host.flow.TraceTexts("send u0 GenericPopupAI.");
    };
    // The item's packs come from the shop screens' model, absent here.
    host.Store("InApp", "Consumable_Continue", 2);
    EXPECT_EQ(offer(), (Texts{"send u0 GenericPopupAI.onCreateShopPopup(n:9, n:0, nil)"}));
    EXPECT_EQ(host.Items(kManager, "tCallerMenu"), (Texts{"s:MainAI", "s:onContinueCallback", "s:"}));

    host.Store("InApp", "Consumable_Continue", 0);
    EXPECT_EQ(offer(), (Texts{"send u0 GenericPopupAI.onCreateShopPopup(n:10, n:0, nil)"}));
    // Without stock the caller is not left in tCallerMenu. The next close therefore starts a HUD
    // with an empty name and calls no callback.
    EXPECT_EQ(host.Items(kManager, "tCallerMenu"), (Texts{"s:", "s:", "s:"}));

    // Buy a scroll in the shop: its close offers the continue again, once.
    host.flow.Send(kManager, "onClickedButton", {Arg::Nil(), Arg::Text("HUDPopupMenu.EndlessDefeatshop")});
    host.flow.Flush();
    CloseShop(host, "Done");
    // The "now" line is the repeated offer, which still knows MainAI and onContinueCallback
    // although tCallerMenu is blank. Nothing was added to the stock, so popup 10 comes up again.
    EXPECT_EQ(ShopTrace(host),
              (Texts{"send u0 HUDManagerAI.onStartHUD(s:)",
                     "pkg peltoBusiness.stopLogEventForStat(s:VisitShop, s:EndState, s:Done)",
                     "now u0 FreemiumGameplayManagerAI.onWantToUseItem(s:Consumable_Continue, s:MainAI, "
                     "s:onContinueCallback)",
                     "send u0 GenericPopupAI.onCreateShopPopup(n:10, n:0, nil)"}));
    // All five entries are blank after the repeat, and the next close offers nothing.
    EXPECT_EQ(host.Items(kManager, "tCallBackForSkipScroll"), (Texts{"s:", "s:", "s:", "s:", "s:"}));
    CloseShop(host, "Done");
    EXPECT_EQ(host.flow.TraceTexts("now u0 FreemiumGameplayManagerAI."), Texts{});
}

TEST(FreemiumShopOpening, LeaveItemPageStatistics) {
    UnlockAllHost host;
    StartShop(host);
    host.Clear();
    // The number decides the event: 2 purchases log the page with the count as "P:2", while 0 logs
    // the other event without a count.
    host.flow.Send(kManager, "onLeaveItemPage", {Arg::Text("P"), Arg::Number(2)});
    host.flow.Send(kManager, "onLeaveItemPage", {Arg::Text("P"), Arg::Number(0)});
    host.flow.Flush();
    EXPECT_EQ(host.flow.TraceTexts("pkg peltoBusiness"),
              (Texts{"pkg peltoBusiness.logEventForStat(s:LeaveItemPageWithPurchase, b:0, s:Page, s:P, "
                     "s:NumberOfPurchases, s:P:2)",
                     "pkg peltoBusiness.logEventForStat(s:LeaveItemPageWithoutPurchase, b:0, s:Page, s:P)"}));
    EXPECT_EQ(host.Log({"[FLURRY]"}),
              (Texts{"M [FLURRY] : LeaveItemPageWithPurchase, P:2", "M [FLURRY] : LeaveItemPageWithoutPurchase"}));
}

}  // namespace
