// The shop's navigation on the built screens: pages opened and answered,
// the button dispatch, Back and Exit through the history and the menu
// tree, the Back key, page visibility with its side effects, list taps,
// and bad tags.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ShopNavigationHost.h"

namespace hud_pelto_shop_navigation_test {

using namespace shop_navigation_test;
using shop_build_test::kBuildShop;

// Expected lines of the host's trace: the kind of send, its target, then the arguments with a type
// mark (b: boolean, n: number, s: text, h a handle). "now" is delivered at once and "send" goes
// through the queue. This one is the positive answer to a page request; a refused page gets b:0.
constexpr const char* kAnswer = "now u0 Requester.onPage(b:1)";
constexpr const char* kOpen = "call hud.callAction(u0, s:PeltoShop.Open, n:50, n:100)";
// The last argument is 200 while the shop is open. Leaving it makes the same call with 0, which
// the Exit test checks.
constexpr const char* kShadowOn = "call hud.setDefaultTextShadowColor(u0, n:0, n:0, n:0, n:200)";

// Compares whole lines, so an expected send has to be written out with all its arguments; part of
// a line does not match.
bool Contains(const Texts& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(HUDPeltoShopNavigationGoToPage, Traces) {
    // An empty page asks for the home page. A current value of "s:" is an empty text, meaning that
    // no page is shown.
    const struct {
        const char* page;
        const char* current;
        Texts sent;
    } rows[] = {
        {"", "s:HomeCategoryListContainer", {kAnswer, kOpen, kShadowOn}},
        {"Passives", "s:PassivesCategoryListContainer", {kAnswer, kOpen, kShadowOn}},
        // An item of one pack list: scrolled to its top.
        {"Shield", "s:ShieldListPackContainer",
         {"call hud.setListVerticalScrollPos(h, n:0)", kAnswer, kOpen, kShadowOn}},
        // A pack id: its item's list, scrolled to the pack.
        {"Korvas6000", "s:KorvasListPackContainer",
         {"call hud.setListVerticalScrollPos(h, n:100)", kAnswer, kOpen, kShadowOn}},
        {"Nowhere", "s:", {"now u0 Requester.onPage(b:0)"}},
    };
    // A fresh host for each row: a request leaves the shop loaded, and the next row would
    // otherwise start from that state.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.page);
        ShopNavigationHost host;
        host.GoTo(row.page);
        // The whole trace is compared, so the order counts too: the list is scrolled first, then
        // the requester is answered, then the opening action and the text shadow follow. An
        // unknown page gets its refusal and nothing else.
        EXPECT_EQ(host.Sent(), row.sent);
        EXPECT_EQ(host.Current(), row.current);
        // Checked for the unknown page as well: the shop is built before the page is looked up,
        // and the loading flag has to be released on that path too.
        EXPECT_EQ(host.flow.Var(kBuildShop, "bIsShopLoaded"), "b:1");
        EXPECT_EQ(host.flow.Var(kBuildShop, "bIsLoading"), "b:0");
        // The count is compared with a boolean, so the line must appear once for Nowhere and not
        // at all for the other pages. The page name follows the message without a space.
        EXPECT_EQ(host.Logged("[HUD - PELTOSHOP] Error page unknownNowhere"), std::string(row.page) == "Nowhere");
        // With no page there is nothing to look for. Otherwise substr(2) drops the type mark, so
        // "s:HomeCategoryListContainer" gives the container's tag.
        if (std::string(row.current) != "s:") {
            EXPECT_TRUE(host.Visible("PeltoShop.Container"));
            EXPECT_TRUE(host.Visible(std::string(row.current).substr(2)));
        }
    }
}

TEST(HUDPeltoShopNavigationGoToPage, PackScrollsToItsFraction) {
    ShopNavigationHost host;
    // The shop is built ahead of the request so that the pack's position can be read from the
    // table; Clear then drops what the build itself sent.
    host.Create();
    const std::string fraction = host.Table("htIdOfPackInList").at("Pack_Shield3");
    // Guards the conversion below: an entry that is missing or not a number has no digits to read
    // after the mark.
    ASSERT_EQ(fraction.rfind("n:", 0), 0u);
    // The table holds a fraction from 0 to 1 and the scroll call takes a percentage, so a pack
    // halfway down, at 0.5, is scrolled to 50.
    const float percent = 100.0f * std::stof(fraction.substr(2));
    host.Clear();
    host.GoTo("Pack_Shield3");
    char text[32];
    // %g leaves out trailing zeros, as the trace does: 50 is written "n:50", not "n:50.000000".
    std::snprintf(text, sizeof text, "n:%g", percent);
    EXPECT_EQ(host.Sent().at(0), "call hud.setListVerticalScrollPos(h, " + std::string(text) + ")");
    EXPECT_EQ(host.Current(), "s:ShieldListPackContainer");
    // The title: the caption of the first button leading to the list.
    EXPECT_EQ(host.LabelText("ShieldListPack.MenuListPackCategoryName_Lbl"), "<lbl_shield>");
}

TEST(HUDPeltoShopNavigationGoToPage, NoHomeMenuNestedRequestAndNilModel) {
    {
        SCOPED_TRACE("no home menu");
        // This configuration has a category but no home menu, so the request for the home page
        // finds nothing. It is refused and the opening action is not played.
        ShopNavigationHost host(shop_fixtures::BuildConfiguration(
            "<CategoryList Name=\"Top\" Formation=\"1 0\"><ItemOffer Name=\"FireRegen\"/></CategoryList>\n"));
        host.GoTo("");
        EXPECT_EQ(host.Sent(), (Texts{"now u0 Requester.onPage(b:0)"}));
        EXPECT_EQ(host.Current(), "s:");
    }
    {
        // The answer is onGoToPage itself: it runs inside the first and is
        // ignored, with no answer of its own.
        SCOPED_TRACE("nested");
        ShopNavigationHost host;
        // The shop is named as its own requester, so the answer calls onGoToPage again before the
        // first call has finished.
        host.GoTo("Passives", kBuildShop, "onGoToPage");
        EXPECT_EQ(host.Sent(), (Texts{"now u0 HUDPeltoShopAI.onGoToPage(b:1)", kOpen, kShadowOn}));
        EXPECT_EQ(host.Current(), "s:PassivesCategoryListContainer");
        // The nested call carries nothing but b:1, yet no parameter error is logged, so it is
        // turned away before its parameters are examined.
        EXPECT_EQ(host.Logged("[HUD PeltoShop] Error with nil parameters"), 0);
    }
    {
        SCOPED_TRACE("nil model");
        ShopNavigationHost host;
        host.GoTo("Passives", "");
        EXPECT_EQ(host.Logged("[HUD PeltoShop] Error with nil parameters"), 1);
        // With no requester the answer is missing from the trace, but the page opens all the same.
        EXPECT_EQ(host.Sent(), (Texts{kOpen, kShadowOn}));
        EXPECT_EQ(host.Current(), "s:PassivesCategoryListContainer");
    }
}

// The first row whose text the tag holds decides; the rows the home
// screen and the popups take are seen here by what does not happen.
TEST(HUDPeltoShopNavigationButtons, DispatchInOrder) {
    // Several tags hold the text of more than one row, which is how the order shows. The third has
    // both the Back button and the Powers button and goes Back to the home page; the second
    // contains "NavigationBar.Back", but its daily object part is met first, so no Back is logged.
    const struct {
        const char* tag;
        const char* current;  // after the tap, from the Passives page
        const char* sent;     // a send of the tap ("" for none)
        const char* logged;   // a line of the tap ("" for none)
    } rows[] = {
        {"NavigationBar.OfferWall_Btn", "s:PassivesCategoryListContainer", "send u0 Wall.onOfferWall()", ""},
        {"DailyObject_NavigationBar.Back", "s:PassivesCategoryListContainer", "", ""},
        {"NavigationBar.Back_Btn_Idle_PassivesCategoryList_Btn_Powers", "s:HomeCategoryListContainer", "",
         "[PELTOSHOP] BACK BUTTON PRESSED"},
        {"PassivesCategoryList_Btn_Powers", "s:PowersItemListContainer", "", ""},
        {"PassivesCategoryList_Btn_ItemOffer_PopUp", "s:PassivesCategoryListContainer", "", ""},
        {"ShieldListPack_Btn_Pack_Shield1", "s:PassivesCategoryListContainer", "", ""},
        {"PopUpValidationLandscape.Validate_Btn", "s:PassivesCategoryListContainer", "", ""},
        {"Nothing_Btn", "s:PassivesCategoryListContainer", "", "[HUD-PELTOSHOP] Unknown buttonNothing_Btn"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tag);
        ShopNavigationHost host;
        // The offer wall's receiver is defined for every row, so a tap that reached it by mistake
        // would show up as a send.
        host.flow.Send(kBuildShop, "onDefineOfferWall", {Arg::Boolean(true), Arg::Text("Wall"), Arg::Text("onOfferWall")});
        host.GoTo("Passives");
        // Clears the trace and the log, so what is checked below comes from the tap and not from
        // opening the page.
        host.Clear();
        host.Click(row.tag);
        EXPECT_EQ(host.Current(), row.current);
        const Texts sent = host.Sent();
        // Tests both directions: the row that expects the send must have it, and the others must
        // not.
        EXPECT_EQ(Contains(sent, "send u0 Wall.onOfferWall()"), std::string(row.sent) != "");
        EXPECT_EQ(host.Logged("[PELTOSHOP] BACK BUTTON PRESSED"),
                  std::string(row.logged) == "[PELTOSHOP] BACK BUTTON PRESSED");
        EXPECT_EQ(host.Logged("[HUD-PELTOSHOP] Unknown buttonNothing_Btn"), std::string(row.tag) == "Nothing_Btn");
    }
}

// Walks down three pages and back up. The first two steps back use the history; the third finds it
// empty and falls back on the menu tree.
TEST(HUDPeltoShopNavigationBack, ThroughTheHistoryThenTheMenuTree) {
    ShopNavigationHost host;
    host.GoTo("Passives");
    host.Click("PassivesCategoryList_Btn_Powers");
    host.Click("PowersItemList_Btn_Shield");
    EXPECT_EQ(host.Current(), "s:ShieldListPackContainer");
    // The history holds the pages that were left, oldest first, without the current one.
    EXPECT_EQ(host.History(), (Texts{"s:PassivesCategoryListContainer", "s:PowersItemListContainer"}));
    EXPECT_EQ(host.LabelText("ShieldListPack.MenuListPackCategoryName_Lbl"), "<lbl_shield>");
    EXPECT_FALSE(host.Visible("PowersItemListContainer"));

    // Back takes the newest entry, shows that page and hides the one being left.
    host.Click("NavigationBar.Back_Btn_Idle");
    EXPECT_EQ(host.Current(), "s:PowersItemListContainer");
    EXPECT_TRUE(host.Visible("PowersItemListContainer"));
    EXPECT_FALSE(host.Visible("ShieldListPackContainer"));
    host.Click("NavigationBar.Back_Btn_Idle");
    EXPECT_EQ(host.Current(), "s:PassivesCategoryListContainer");
    // Going back adds nothing to the history; otherwise two pages could send the user to and fro
    // without end.
    EXPECT_TRUE(host.History().empty());
    // Opened directly: its parent in the menu tree.
    host.Click("NavigationBar.Back_Btn_Idle");
    EXPECT_EQ(host.Current(), "s:HomeCategoryListContainer");
    EXPECT_TRUE(host.Visible("HomeCategoryListContainer"));
    EXPECT_FALSE(host.Visible("PassivesCategoryListContainer"));
    // On the home page Back only logs.
    host.Clear();
    // The home page is the top of the tree: no page is hidden, nothing is sent and the shop stays
    // open. Leaving it is the job of the Exit button.
    host.Click("NavigationBar.Back_Btn_Idle");
    EXPECT_EQ(host.Current(), "s:HomeCategoryListContainer");
    EXPECT_EQ(host.Logged("[PELTOSHOP] BACK BUTTON PRESSED"), 1);
    EXPECT_TRUE(host.Sent().empty());
}

TEST(HUDPeltoShopNavigationBack, ParentRewritesTheTitle) {
    ShopNavigationHost host;
    // Opened directly, so the history is empty and Back has to use the menu tree.
    host.GoTo("Shield");
    // The table is keyed by page name without "Container" and holds the parent in the same form.
    // With "s:GearItemList" the title's tag becomes "GearItemList.MenuListItemCategoryName_Lbl".
    const std::string parent = host.Table("htHistoricNode").at("ShieldListPack").substr(2);
    const std::string title = parent + ".MenuListItemCategoryName_Lbl";
    // Pins the parent, since the shield button is on the Powers list too: the history would lead
    // back there, while the tree knows a single parent.
    ASSERT_EQ(parent, "GearItemList");
    // Overwrites the title first, so the right caption afterwards can only come from Back writing
    // it again.
    host.Run([&](HUDPeltoShopAI&) { OVXX::hud.setLabelText(host.C(title), host.T("stale")); });
    host.Click("NavigationBar.Back_Btn_Idle");
    EXPECT_EQ(host.Current(), "s:" + parent + "Container");
    EXPECT_EQ(host.LabelText(title), "<lbl_gear>");
}

// A page with no history and no parent stays shown.
TEST(HUDPeltoShopNavigationBack, NoHistoryNoParentKeepsThePage) {
    ShopNavigationHost host;
    host.GoTo("Passives");
    host.Run([](HUDPeltoShopAI& shop) {
        // Removes the parent after the page was opened directly. With the history empty as well,
        // Back has nowhere to go.
        OVXX::hashtable.remove(shop.GetVariable(OVXX::S("htHistoricNode")), OVXX::S("PassivesCategoryList"));
    });
    host.Click("NavigationBar.Back_Btn_Idle");
    EXPECT_EQ(host.Current(), "s:PassivesCategoryListContainer");
    // The current page must not be hidden before a target is known, or the user would face an
    // empty shop.
    EXPECT_TRUE(host.Visible("PassivesCategoryListContainer"));
    EXPECT_EQ(host.Logged("[HUD-PELTOSHOP] Back: no page before PassivesCategoryListContainer"), 1);
}

TEST(HUDPeltoShopNavigationButtons, SinglePackItemLeavesThePage) {
    ShopNavigationHost host;
    host.GoTo("Passives");
    // This item has a single pack and no page of its own to open, unlike the Powers or Shield
    // buttons.
    host.Click("PassivesCategoryList_Btn_FireRegen");
    EXPECT_EQ(host.Current(), "s:PassivesCategoryListContainer");
    // An entry here would make the next Back return to the page that is already shown.
    EXPECT_TRUE(host.History().empty());
    EXPECT_TRUE(host.Visible("PassivesCategoryListContainer"));
    EXPECT_FALSE(host.Visible("FireRegenItemOfferContainer"));
}

TEST(HUDPeltoShopNavigationBack, LeavingAnItemPageSendsItsPurchases) {
    // Purchases are reported when an item page is left, by Back or by Exit. Category pages, the
    // home page among them, report none.
    const struct {
        const char* page;
        const char* tag;
        bool sends;
    } rows[] = {
        {"Shield", "NavigationBar.Back_Btn_Idle", true},
        {"Shield", "NavigationBar.ExitShop_Btn_Idle", true},
        {"Passives", "NavigationBar.Back_Btn_Idle", false},
        {"", "NavigationBar.ExitShop_Btn_Idle", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.page) + " " + row.tag);
        ShopNavigationHost host;
        host.GoTo(row.page);
        // Read before the tap, because the report names the page being left and the tap changes
        // the current one.
        const std::string page = host.Current().substr(2);
        // Sets the count directly instead of buying twice. It is set in every row, so the absence
        // of a report is due to the kind of page and not to a count of zero.
        host.flow.SetVar(kBuildShop, "nPurchasesOnPage", Arg::Number(2.0f));
        host.Clear();
        host.Click(row.tag);
        const std::string leave = "send u0 FreemiumGameplayManagerAI.onLeaveItemPage(s:" + page + ", n:2)";
        EXPECT_EQ(Contains(host.Sent(), leave), row.sends);
        // The count returns to zero once it has been reported, so the same purchases are not sent
        // twice. Without a report it stays at 2.
        EXPECT_EQ(host.flow.Var(kBuildShop, "nPurchasesOnPage"), row.sends ? "n:0" : "n:2");
    }
}

TEST(HUDPeltoShopNavigationExit, LeavesTheShop) {
    ShopNavigationHost host;
    host.GoTo("Passives");
    host.Click("PassivesCategoryList_Btn_Powers");
    // Puts a daily object in place before the home page is shown, as the visibility test does
    // before it expects the HomeScreen state.
    host.Run([](HUDPeltoShopAI& shop) {
        OVXX::table.add(shop.GetVariable(OVXX::S("tDailyObjects")), OVXX::S("Pack_Shield1"));
    });
    // The first Back returns to Passives through the history, the second to the home page through
    // the menu tree.
    host.Click("NavigationBar.Back_Btn_Idle");
    host.Click("NavigationBar.Back_Btn_Idle");
    // State changes take effect when the queue is flushed, not during the tap.
    host.flow.Flush();
    // Makes sure that the shop is in its home state, so that finding it idle later is a real
    // change.
    ASSERT_EQ(host.flow.State(kBuildShop), "HomeScreen");
    host.Clear();
    host.Click("NavigationBar.ExitShop_Btn_Idle");
    host.flow.Flush();
    EXPECT_EQ(host.Logged("[PELTOSHOP] EXIT BUTTON PRESSED"), 1);
    EXPECT_EQ(host.Logged("[HUD-PELTOSHOP] Send an event to FreemiumGameplayManagerAI when leave peltoShop"), 1);
    EXPECT_EQ(host.flow.State(kBuildShop), "idle");
    EXPECT_EQ(host.Current(), "s:");
    EXPECT_TRUE(host.History().empty());
    // The order matters: the close event goes out first and names the page that was open, then the
    // closing action starts and the text shadow is turned off. The action carries onHideAll, to be
    // called when it ends.
    EXPECT_EQ(host.Sent(),
              (Texts{"send u0 FreemiumGameplayManagerAI.onClosePeltoShop(s:HomeCategoryListContainer)",
                     "call hud.callAction(u0, s:PeltoShop.Close, n:-50, n:100, s:HUDPeltoShopAI, s:onHideAll)",
                     "call hud.setDefaultTextShadowColor(u0, n:0, n:0, n:0, n:0)"}));
    // A second tap once left: the flow manager is not told again.
    host.Clear();
    // The current page is empty by now, which is how the second tap is recognised as coming after
    // the exit. It is logged and nothing is sent.
    host.Click("NavigationBar.ExitShop_Btn_Idle");
    EXPECT_TRUE(host.Sent().empty());
    EXPECT_EQ(host.Logged("[HUD-PELTOSHOP] The shop is not open: NavigationBar.ExitShop_Btn_Idle"), 1);
}

TEST(HUDPeltoShopNavigationKeys, BackKey) {
    // The key does what fits the moment: it clicks a visible popup's exit button, leaves the shop
    // from the home page and goes back from other pages. With the offer wall displayed, or the
    // shop closed, it does nothing. Code 34 is the one acted on; its neighbour 35 is ignored, and
    // "34x" is refused rather than read as 34.
    const struct {
        const char* what;
        const char* page;  // "-": the shop closed
        bool popup;
        const char* offerWall;
        Arg code;
        const char* current;
        const char* line;  // logged, or the popup's click sent
    } rows[] = {
        {"popup", "Shield", true, "idle", Arg::Number(34.0f), "s:ShieldListPackContainer",
         "send u0 HUDPeltoShopAI.onClickOnButton(s:PopUpValidationLandscape.ExitShop_Btn_Idle_PopUpExit)"},
        {"home page", "", false, "idle", Arg::Number(34.0f), "s:", "[PELTOSHOP] EXIT BUTTON PRESSED"},
        {"other page", "Passives", false, "idle", Arg::Number(34.0f), "s:HomeCategoryListContainer",
         "[PELTOSHOP] BACK BUTTON PRESSED"},
        {"offer wall shown", "Passives", false, "displayed", Arg::Number(34.0f), "s:PassivesCategoryListContainer",
         ""},
        {"shop closed", "-", false, "idle", Arg::Number(34.0f), "s:", ""},
        {"other key", "Passives", false, "idle", Arg::Number(35.0f), "s:PassivesCategoryListContainer", ""},
        {"NaN", "Passives", false, "idle", Arg::Number(std::numeric_limits<float>::quiet_NaN()),
         "s:PassivesCategoryListContainer", "[HUD-PELTOSHOP] onKeyboardKeyUp: no key code nan"},
        {"text", "Passives", false, "idle", Arg::Text("34x"), "s:PassivesCategoryListContainer",
         "[HUD-PELTOSHOP] onKeyboardKeyUp: no key code 34x"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ShopNavigationHost host;
        if (std::string(row.page) != "-") {
            host.GoTo(row.page);
        }
        // Sets the flag without opening a popup; the flag alone decides where the key goes.
        host.flow.SetVar(kBuildShop, "bIsPopupVisible", Arg::Boolean(row.popup));
        host.offerWallState = row.offerWall;
        host.Clear();
        // Delivers the key with the row's own argument, which may be a number, NaN or text.
        host.Key(row.code);
        EXPECT_EQ(host.Current(), row.current);
        const std::string line = row.line;
        // The line column has two uses: text that begins with "send " is looked up in the trace,
        // other text in the log. An empty one means that the key must have no effect.
        if (line.rfind("send ", 0) == 0) {
            EXPECT_TRUE(Contains(host.Sent(), line));
        } else if (!line.empty()) {
            EXPECT_EQ(host.Logged(line), 1);
        } else {
            EXPECT_TRUE(host.Sent().empty());
            EXPECT_EQ(host.Logged("[PELTOSHOP] BACK BUTTON PRESSED"), 0);
        }
    }
}

TEST(HUDPeltoShopNavigationVisibility, StateBackButtonAndDailyBar) {
    ShopNavigationHost host;
    host.Create();
    // The home's daily bar, made when the build gave it none.
    const std::string bar = "HomeDailyObjectsBarContainer";
    host.Run([&](HUDPeltoShopAI& shop) {
        // The build may already have made the bar, so it is created only when the visibility table
        // has no entry for it.
        if (!OVXX::hashtable.contains(shop.GetVariable(OVXX::S("htHUDVisibility")), host.T(bar)).IsTrue()) {
            shop.createEmptyContainer(host.T(bar), host.T("PeltoShop.DailyPromotionBar_CtrPct"));
            // Registered as hidden, so the b:1 expected below has to come from showing the home
            // page.
            shop_helpers::Put(shop.GetVariable(OVXX::S("htHUDVisibility")), host.T(bar), OVXX::B(false));
        }
        // Gives the bar something to show; it is expected to be visible on the home page once this
        // object is in the table.
        OVXX::table.add(shop.GetVariable(OVXX::S("tDailyObjects")), OVXX::S("Pack_Shield1"));
    });
    host.GoTo("");
    EXPECT_TRUE(host.Visible(bar));
    EXPECT_EQ(host.Table("htHUDVisibility").at(bar), "b:1");
    EXPECT_EQ(host.Table("htHUDVisibility").at("HomeCategoryListContainer"), "b:1");
    EXPECT_EQ(host.Current(), "s:HomeCategoryListContainer");
    // The flag changes together with the page, while the state itself follows at the flush.
    EXPECT_EQ(host.flow.Var(kBuildShop, "bIsHomeScreenState"), "b:1");
    EXPECT_FALSE(host.Visible("NavigationBar.Back_Btn_Idle"));
    host.flow.Flush();
    EXPECT_EQ(host.flow.State(kBuildShop), "HomeScreen");

    // Leaving the home page has to undo each of its side effects: the bar is hidden, both in the
    // tree and in the table, and Back appears with its caption.
    host.Click("HomeCategoryList_Btn_Passives");
    EXPECT_FALSE(host.Visible(bar));
    EXPECT_EQ(host.Table("htHUDVisibility").at(bar), "b:0");
    EXPECT_TRUE(host.Visible("NavigationBar.Back_Btn_Idle"));
    EXPECT_TRUE(host.Visible("NavigationBar.Back_Lbl_back"));
    EXPECT_EQ(host.LabelText("NavigationBar.Back_Lbl_back"), "<btn_peltoshop_back>");
    host.flow.Flush();
    EXPECT_EQ(host.flow.State(kBuildShop), "idle");

    // Disabled, Back stays hidden on any page.
    host.flow.SetVar(kBuildShop, "bEnableBackButton", Arg::Boolean(false));
    // The flag takes effect at the next page change, so another page is opened after clearing it.
    // Button and caption disappear together.
    host.Click("PassivesCategoryList_Btn_Powers");
    EXPECT_FALSE(host.Visible("NavigationBar.Back_Btn_Idle"));
    EXPECT_FALSE(host.Visible("NavigationBar.Back_Lbl_back"));
}

TEST(HUDPeltoShopNavigationVisibility, MissingPageIsLogged) {
    ShopNavigationHost host;
    host.GoTo("Passives");
    // Calls the method directly with a tag that no component has.
    host.Run([&](HUDPeltoShopAI& shop) { shop.setMenuVisible(host.T("NoPageContainer"), OVXX::B(true)); });
    EXPECT_EQ(host.Logged("[HUD-PELTOSHOP] Error when try to change visibility of NoPageContainer"), 1);
    // The current page is not replaced by the missing one, so a later Back still starts from a
    // page that exists.
    EXPECT_EQ(host.Current(), "s:PassivesCategoryListContainer");
}

// A category page's labels of one container share the smallest fitted
// height; an item page's labels keep their own.
TEST(HUDPeltoShopNavigationVisibility, CategoryLabelsShareAHeight) {
    ShopNavigationHost host;
    host.Create();
    // Two labels of the same size, font and starting height that differ only in their text. The
    // long one has to wrap and so ends up with a smaller fitted height.
    const char* kLabels =
        "component Box container\nsize 1 1\n"
        "component Short label\nparent Box\nsize 0.2 0.2\nfont Fixed\ntext ab\ntextheight 1\n"
        "component Long label\nparent Box\nsize 0.2 0.2\nfont Fixed\ntext a long text of many words to wrap\n"
        "textheight 1\n";
    for (const char* page : {"PassivesCategoryListContainer", "PowersItemListContainer"}) {
        SCOPED_TRACE(page);
        const std::string prefix = std::string(page) == "PowersItemListContainer" ? "I" : "C";
        host.Instance("NavLabels", kLabels, prefix);
        host.Run([&](HUDPeltoShopAI&) {
            const OVXX::AIVariable box = host.C(prefix + ".Box");
            // Moves the box into the page's container, so that the labels belong to the page when
            // it is shown.
            OVXX::hud.setComponentContainer(box, host.C(page));
        });
    }
    // Visits both pages in turn, because the heights are fitted when a page is shown.
    host.GoTo("Passives");
    host.Click("PassivesCategoryList_Btn_Powers");
    // The first index is the page (0 category, 1 item), the second the label (0 short, 1 long).
    float heights[2][2] = {};
    host.Run([&](HUDPeltoShopAI&) {
        for (int p = 0; p < 2; ++p) {
            const std::string prefix = p == 0 ? "C" : "I";
            heights[p][0] = OVXX::hud.getLabelTextHeight(host.C(prefix + ".Short")).ToNumber();
            heights[p][1] = OVXX::hud.getLabelTextHeight(host.C(prefix + ".Long")).ToNumber();
        }
    });
    EXPECT_EQ(heights[0][0], heights[0][1]);
    // On the item page each label keeps its own fit, so the wrapped text stays smaller than the
    // short one.
    EXPECT_LT(heights[1][1], heights[1][0]);
    // Equal heights would also be found if neither label had been fitted, so the shared height
    // must have shrunk as well.
    EXPECT_LT(heights[0][0], 100.0f);
}

TEST(HUDPeltoShopNavigationHideAll, LoadStateDecidesTheUnload) {
    // Unset and "Never" unload the shop when it is hidden; "Always" and "Once" keep it loaded.
    const struct {
        const char* state;  // "" leaves it unset
        bool kept;
    } rows[] = {{"", false}, {"Never", false}, {"Always", true}, {"Once", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.state);
        ShopNavigationHost host;
        if (std::string(row.state) != "") {
            // Written to the session before the shop is opened; the row without a state skips this
            // and shows the default.
            host.Run([&](HUDPeltoShopAI&) {
                peltoSave::setSessionString(peltoSave::getSessionDictionary(OVXX::S("RunningVariables")),
                                            OVXX::S("sPeltoShopLoadState"), host.T(row.state));
            });
        }
        host.GoTo("Passives");
        // Sends the event that normally comes at the end of the closing action, which leaves
        // animation and clock out of this test.
        host.flow.Send(kBuildShop, "onHideAll");
        host.flow.Flush();
        EXPECT_EQ(host.flow.Var(kBuildShop, "bIsShopLoaded"), row.kept ? "b:1" : "b:0");
        EXPECT_EQ(host.Exists("PassivesCategoryListContainer"), row.kept);
        if (row.kept) {
            // A kept shop still has its pages in the tree, so they must be hidden in the
            // components and in the table alike. An unloaded shop has no pages left to check.
            EXPECT_TRUE(host.VisibleTags().empty());
            EXPECT_EQ(host.Table("htHUDVisibility").at("PassivesCategoryListContainer"), "b:0");
        }
    }
}

// Exit from an item page opened directly, played through the main
// screen's own close action on the game clock: the action's end reaches
// onHideAll, so every page is hidden (or the shop unloaded), and the next
// opening shows the home page alone, then a category alone.
TEST(HUDPeltoShopNavigationExit, TheCloseActionHidesThePageLeft) {
    // Portrait and landscape are each run with the shop unloaded and kept, since the closing
    // action belongs to the screen and the next opening starts from different leftovers.
    const struct {
        bool portrait;
        const char* state;  // "" leaves it unset: the shop is unloaded
    } rows[] = {{false, ""}, {false, "Always"}, {true, ""}, {true, "Always"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.portrait ? "portrait " : "landscape ") + row.state);
        ShopNavigationHost host;
        // Comes before the first request, because that request builds the shop for the
        // orientation.
        host.SetPortrait(row.portrait);
        if (std::string(row.state) != "") {
            host.Run([&](HUDPeltoShopAI&) {
                peltoSave::setSessionString(peltoSave::getSessionDictionary(OVXX::S("RunningVariables")),
                                            OVXX::S("sPeltoShopLoadState"), host.T(row.state));
            });
        }
        host.GoTo("Shield");
        ASSERT_TRUE(host.Visible("ShieldListPackContainer"));
        host.Click("NavigationBar.ExitShop_Btn_Idle");
        // Half a second of game time lets the closing action run to its end. Until then onHideAll
        // has not been called and the page is still there.
        host.flow.RunFor(0.5f);
        const bool kept = std::string(row.state) == "Always";
        EXPECT_EQ(host.flow.Var(kBuildShop, "bIsShopLoaded"), kept ? "b:1" : "b:0");
        EXPECT_TRUE(host.VisibleTags().empty());
        if (kept) {
            // A page left visible here would appear together with the home page at the next
            // opening.
            EXPECT_FALSE(host.Visible("ShieldListPackContainer"));
            EXPECT_EQ(host.Table("htHUDVisibility").at("ShieldListPackContainer"), "b:0");
        }

        // Opens the shop a second time, from the kept pages or from a new build depending on the
        // row; the result has to be the same.
        host.GoTo("");
        const Texts shown = host.VisibleTags();
        EXPECT_TRUE(Contains(shown, "HomeCategoryListContainer"));
        EXPECT_FALSE(Contains(shown, "ShieldListPackContainer"));
        // A normal page change after the reopening must again leave a single page visible, so the
        // exit may not leave an old current page behind.
        host.Click("HomeCategoryList_Btn_Passives");
        const Texts pages = host.VisibleTags();
        EXPECT_TRUE(Contains(pages, "PassivesCategoryListContainer"));
        EXPECT_FALSE(Contains(pages, "HomeCategoryListContainer"));
        EXPECT_FALSE(Contains(pages, "ShieldListPackContainer"));
    }
}

TEST(HUDPeltoShopNavigationList, RowTapClicksItsActiveButton) {
    const struct {
        const char* what;
        bool active;
        bool sent;
    } rows[] = {{"active", true, true}, {"inactive", false, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ShopNavigationHost host;
        host.GoTo("Korvas");
        const std::string list = "KorvasListPack.MenuListPackScroll_Lst";
        const std::string button = "KorvasListPack_Btn_Korvas6000";
        // Replaces the cursor lookup, as no real pointer is over the list: it writes row 1 as its
        // result and returns 1, the number of results.
        host.flow.OverrideSlot(ScriptAPI::Slot::hud_getUnderCursorListItem,
                               [](i32, const OVXX::AIVariable*, OVXX::AIVariable* r) {
                                   r[0] = OVXX::N(1.0f);
                                   return 1;
                               });
        std::string text;
        host.Run([&](HUDPeltoShopAI&) {
            // The text in column 0 of a row is its button's tag; the tap uses it to get from the
            // row to the button.
            const OVXX::AIVariable cell =
                OVXX::InvokeScriptAPI<1>(ScriptAPI::Slot::hud_getListItemTextAt, host.C(list), OVXX::N(1), OVXX::N(0));
            text = cell.type == OVXX::AIVariable::kTypeString ? cell.ToString() : "";
            OVXX::hud.setComponentActive(host.C(button), OVXX::B(row.active));
        });
        // Without this check the inactive case could pass merely because row 1 belonged to another
        // button.
        ASSERT_EQ(text, button);
        // Starts recording after the setup, so the events of opening the page are not among those
        // seen.
        const shop_hud_test::DeliveredUserEvents delivered(host.flow);
        host.flow.Send(kBuildShop, "onClickOnList", {Arg::Text(list)});
        // Two flushes are needed: the first delivers the tap on the list, which queues a click on
        // the button, and the second delivers that click.
        host.flow.Flush();
        host.flow.Flush();
        EXPECT_EQ(Contains(delivered.Seen(), "u0 HUDPeltoShopAI.onClickOnButton(s:" + button + ")"), row.sent);
    }
}

// Tags from the queue and the data: logged at most, the page, history and
// balance as they were.
TEST(HUDPeltoShopNavigationBadInput, GarbageTags) {
    // One host serves all the tags, so damage done by one of them would still show while the next
    // are checked.
    ShopNavigationHost host;
    host.GoTo("Passives");
    host.Click("PassivesCategoryList_Btn_Powers");
    // Reports row 7 for any list, so the one real list tag at the end of the table is tapped there
    // and must not lead to another page.
    host.flow.OverrideSlot(ScriptAPI::Slot::hud_getUnderCursorListItem,
                           [](i32, const OVXX::AIVariable*, OVXX::AIVariable* r) {
                               r[0] = OVXX::N(7.0f);
                               return 1;
                           });
    const std::string balance = host.LabelText("NavigationBar.Money_Lbl_money");
    // Covers wrong types, bare fragments that match a dispatch text without naming a real button,
    // an unknown target, a very long tag and bytes that are not valid UTF-8. That literal is split
    // in two because the C and the a of "Category" are hexadecimal digits and would be read as
    // part of the \xfe escape.
    const std::vector<Arg> tags = {
        Arg::Nil(),
        Arg::Text(""),
        Arg::Number(std::numeric_limits<float>::quiet_NaN()),
        Arg::Boolean(true),
        Arg::Text("NavigationBar"),
        Arg::Text("Category"),
        Arg::Text("ItemList_Btn"),
        Arg::Text("XCategoryList_Btn_Nowhere"),
        Arg::Text("_Btn_PowersItemList"),
        Arg::Text("OfferWall"),
        Arg::Text(std::string(5000, 'A') + "Category"),
        Arg::Text("\xff\xfe" "Category\n"),
        Arg::Text("PowersItemList.MenuListItemScroll_Lst"),
    };
    for (const Arg& tag : tags) {
        host.Click(tag);
        // The same tag goes to the list handler too, and two flushes let any click it queues
        // arrive before the checks.
        host.flow.Send(kBuildShop, "onClickOnList", {tag});
        host.flow.Flush();
        host.flow.Flush();
        // The starting point is a page with one history entry, so a page change, a wrong Back and
        // a lost history would each be noticed.
        EXPECT_EQ(host.Current(), "s:PowersItemListContainer");
        EXPECT_EQ(host.History(), (Texts{"s:PassivesCategoryListContainer"}));
        EXPECT_EQ(host.LabelText("NavigationBar.Money_Lbl_money"), balance);
        EXPECT_TRUE(host.Visible("PowersItemListContainer"));
    }
    // Refused list tags have to leave a trace in the log; the number is left open, as it depends
    // on how many of the tags get that far.
    EXPECT_GT(host.Logged("[HUD-PELTOSHOP] onClickOnList: no list "), 0);
}

}  // namespace hud_pelto_shop_navigation_test
