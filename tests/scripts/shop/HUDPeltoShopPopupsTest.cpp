// The shop's purchase popups on the built shop: texts by the economy's
// answer, the placeholder, offer taps, the popup's buttons, showing and
// hiding, and the end of a purchase.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HUDPeltoShopPopupsHost.h"

namespace hud_pelto_shop_popups_test {

using shop_popups_test::PopupsHost;
using shop_popups_test::Texts;

// Written as the trace writes a call, each value behind its type: s: for a text, b: for a boolean,
// n: for a number. Tests compare these lines whole, so a changed argument fails them.
constexpr const char* kShowMask = "call hud.callAction(u0, s:PopUpMask.SetVisible, b:1)";
constexpr const char* kHideMask = "call hud.callAction(u0, s:PopUpMask.SetVisible, b:0)";
constexpr const char* kBuyShield = "send u0 InAppManagerAI.onBuyPack(s:Pack_Shield1)";
// The label stands in angle brackets because the host's getLocalizedText wraps the id it is given.
constexpr const char* kInProgress =
    "send u0 NotificationPopupAI.onShowNotification(s:shop, s:<lbl_app_store_purchase_in_progress>, nil, n:1)";

// The code picks the popup's type: 0 gives type 0 with the confirm button, 2 gives type 1, and 3
// and 4 both give type 2. For code 2 bIsMoneyBuyable picks the description: true names the missing
// sum, false gives the premium text.
TEST(HUDPeltoShopPopupsTexts, OneRowPerBuyableAnswer) {
    const struct {
        const char* name;
        float code;
        bool moneyBuyable;
        float type;
        const char* title;
        const char* description;
        bool confirm;
    } rows[] = {
        {"buyable", 0.0f, true, 0.0f, "<lbl_peltoshop_purchase_validation_title>",
         "<lbl_peltoshop_purchase_validation_desc>\n<Pack_Shield1_name>", true},
        // 120 - 45.
        {"missing money", 2.0f, true, 1.0f, "<lbl_peltoshop_missing_money_title>", "Missing 75 korvas", false},
        {"missing money, premium", 2.0f, false, 1.0f, "<lbl_peltoshop_missing_money_title>",
         "<lbl_peltoshop_missing_money_premium_desc>", false},
        {"already bought", 3.0f, true, 2.0f, "<lbl_peltoshop_undefined_error_title>",
         "<lbl_peltoshop_undefined_error_desc>", false},
        {"dependent", 4.0f, true, 2.0f, "<lbl_peltoshop_undefined_error_title>", "<lbl_peltoshop_undefined_error_desc>",
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PopupsHost host;
        host.codes["Pack_Shield1"] = row.code;
        // Set after the build and before Open, since the description is chosen while the popup
        // opens.
        host.flow.SetVar("HUDPeltoShopAI", "bIsMoneyBuyable", FlowModelHost::Arg::Boolean(row.moneyBuyable));
        host.Open("Pack_Shield1");
        EXPECT_EQ(host.Var("sWantedPack"), "s:Pack_Shield1");
        EXPECT_EQ(host.flow.Number("HUDPeltoShopAI", "kPopupType"), row.type);
        EXPECT_EQ(host.LabelText("ValidationPopup.Title_Lbl_Validation"), row.title);
        EXPECT_EQ(host.LabelText("ValidationPopup.ValidationText_Lbl"), row.description);
        // Both button labels are filled in each row; what tells the popups apart is visibility,
        // where the confirm pair and the error pair exclude each other.
        EXPECT_EQ(host.LabelText("ValidationPopup.Validation_Lbl"), "<lbl_peltoshop_purchase_validation_button>");
        EXPECT_EQ(host.LabelText("ValidationPopup.Error_Lbl"), "<btn_peltoshop_ok>");
        EXPECT_EQ(host.Visible("ValidationPopup.BigButton_Btn_Idle_Validate"), row.confirm);
        EXPECT_EQ(host.Visible("ValidationPopup.Validation_Lbl"), row.confirm);
        EXPECT_EQ(host.Visible("ValidationPopup.BigButton_Btn_Idle_Error"), !row.confirm);
        EXPECT_EQ(host.Visible("ValidationPopup.Error_Lbl"), !row.confirm);
        EXPECT_EQ(host.Var("bIsPopupVisible"), "b:1");
    }
}

TEST(HUDPeltoShopPopupsTexts, UnknownPackGetsNoPopup) {
    PopupsHost host;
    host.Open("X");
    EXPECT_EQ(host.Logged("[HUD-PELTOSHOP :GetPackData] No Pack for popup With name :X"), 1);
    // The wanted pack is stored although the lookup fails, so sWantedPack alone does not mean that
    // a popup is open; bIsPopupVisible does.
    EXPECT_EQ(host.Var("sWantedPack"), "s:X");
    EXPECT_EQ(host.Var("bIsPopupVisible"), "b:0");
    // The host traces hud.callAction and hud.stopAction, so empty lists mean that no action of the
    // mask or the panel was started or stopped.
    EXPECT_TRUE(host.Lines("PopUpMask").empty());
    EXPECT_TRUE(host.Lines("ValidationPopup").empty());
}

// The variable's name is passed without its dollar signs. Each $Money_Needed$ is replaced, a
// different name between dollar signs stays as written with a warning, and a lone $ returns the
// whole text unchanged with the other warning. One unknown name does not stop the rest: "$Other$
// then $Money_Needed$" with 9 gives "$Other$ then 9".
TEST(HUDPeltoShopPopupsReplace, PlaceholdersAndMistakes) {
    const struct {
        const char* text;
        const char* value;
        const char* expected;
        const char* warning;
    } rows[] = {
        {"No placeholder", "75", "No placeholder", nullptr},
        {"Need $Money_Needed$, $Money_Needed$!", "75", "Need 75, 75!", nullptr},
        {"A $Other$ text", "75", "A $Other$ text", "[HUD] unable to replace Other in text A $Other$ text"},
        {"$Other$ then $Money_Needed$", "9", "$Other$ then 9",
         "[HUD] unable to replace Other in text $Other$ then $Money_Needed$"},
        {"One $ only", "75", "One $ only", "[HUD] GD made a mistake with $variables$ in One $ only"},
        // A value holding the placeholder is written once, not read again.
        {"$Money_Needed$", "$Money_Needed$", "$Money_Needed$", nullptr},
        {"", "75", "", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // The replacement works on its three arguments, so the shop is not built here.
        PopupsHost host(false);
        std::string result;
        host.Run([&](HUDPeltoShopAI& shop) {
            const OVXX::AIVariable text =
                shop.replaceTextVariable(host.T(row.text), host.T("Money_Needed"), host.T(row.value));
            // The marker keeps a nil result apart from an empty text, which the last row expects
            // as a real text.
            result = text.type == OVXX::AIVariable::kTypeString ? text.ToString() : "<not a text>";
        });
        EXPECT_EQ(result, row.expected);
        if (row.warning != nullptr) {
            EXPECT_EQ(host.Logged(row.warning), 1);
        } else {
            // Both messages are put together from this row's own text and must be absent, so a
            // needless warning fails the row even when the result is right.
            EXPECT_EQ(host.Logged(std::string("[HUD] unable to replace Other in text ") + row.text), 0);
            EXPECT_EQ(host.Logged(std::string("[HUD] GD made a mistake with $variables$ in ") + row.text), 0);
        }
    }
}

TEST(HUDPeltoShopPopupsShow, ShownAndHidden) {
    PopupsHost host;
    // The closed state before any popup: the container ignores the pointer and neither panel nor
    // mask is drawn. Hiding has to bring back the same state, checked again at the end.
    EXPECT_TRUE(host.IgnoresPointer("ValidationPopup.Container"));
    Texts shown = host.VisibleTags();
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "ValidationPopup.Validation"), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "PopUpMask.Container"), shown.end());
    host.Open("Pack_Shield1");
    // The order counts: the panel's running actions are stopped before SetVisible_Validation is
    // called, as a stop after the call would end the action just started.
    EXPECT_EQ(host.Lines("call hud."),
              (Texts{kShowMask, "call hud.stopAction(u0, s:ValidationPopup.Fade_Validation)",
                     "call hud.stopAction(u0, s:ValidationPopup.SetVisible_Validation)",
                     "call hud.callAction(u0, s:ValidationPopup.SetVisible_Validation, b:1)"}));
    EXPECT_FALSE(host.IgnoresPointer("ValidationPopup.Container"));
    // Full opacity is set at once, without waiting for an action; a fade stopped halfway could
    // otherwise leave the panel or its buttons translucent.
    EXPECT_EQ(host.Opacity("ValidationPopup.Validation"), 255.0f);
    EXPECT_EQ(host.Opacity("ValidationPopup.ButtonsValidation"), 255.0f);
    // The templates' actions draw the mask and the panel.
    host.flow.RunFor(0.1f);
    shown = host.VisibleTags();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "ValidationPopup.Validation"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "PopUpMask.Container"), shown.end());

    // Cleared so that the list below holds the calls of hiding alone.
    host.flow.ClearTrace();
    host.Run([&](HUDPeltoShopAI& shop) { shop.hidePurchasePopup(); });
    EXPECT_EQ(host.Var("bIsPopupVisible"), "b:0");
    // Hiding stops SetVisible_Validation before calling it with false, but unlike showing it does
    // not stop the fade.
    EXPECT_EQ(host.Lines("call hud."),
              (Texts{kHideMask, "call hud.stopAction(u0, s:ValidationPopup.SetVisible_Validation)",
                     "call hud.callAction(u0, s:ValidationPopup.SetVisible_Validation, b:0)"}));
    EXPECT_TRUE(host.IgnoresPointer("ValidationPopup.Container"));
    // The pointer flag and bIsPopupVisible change at once, while the drawn tags are read after the
    // actions have had time to run.
    host.flow.RunFor(0.1f);
    shown = host.VisibleTags();
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "ValidationPopup.Validation"), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "PopUpMask.Container"), shown.end());
}

TEST(HUDPeltoShopPopupsShow, MissingPanel) {
    PopupsHost host;
    // The panel is removed after the build, so the shop meets a component that existed when it was
    // created and is gone when the popup opens.
    host.Run([&](HUDPeltoShopAI&) { OVXX::hud.destroyComponent(host.C("ValidationPopup.Validation")); });
    host.Open("Pack_Shield1");
    EXPECT_EQ(host.Logged("[POPUP] : Unable to show popup, Component ValidationPopup.Validation not found"), 1);
    // The popup counts as open although its panel is missing, and the mask is already up. That is
    // why a button must still be able to close it, or the mask would stay over the shop.
    EXPECT_EQ(host.Var("bIsPopupVisible"), "b:1");
    EXPECT_EQ(host.Lines("call hud."), Texts{kShowMask});
    // A popup button still closes it: the mask goes, nothing else is asked.
    host.flow.ClearTrace();
    host.Click("PopUpValidationLandscape.ExitShop_Btn_Idle_PopUpExit");
    EXPECT_EQ(host.Var("bIsPopupVisible"), "b:0");
    EXPECT_EQ(host.Lines("call hud."), Texts{kHideMask});
}

// In a list tag the pack id is what follows "_Btn_", taken whole:
// "ShieldListPack_Btn_Pack_Shield1" gives Pack_Shield1 although the id has an underscore of its
// own. A tag with "ItemOffer" names an item instead, here FireRegen, whose first pack is
// Pack_FireRegen1.
TEST(HUDPeltoShopPopupsOffers, Taps) {
    const struct {
        const char* tag;
        float code;
        const char* buy;
        bool inProgress;
        const char* popup;
    } rows[] = {
        // A buyable money pack is asked for at once, without a popup.
        {"KorvasListPack_Btn_Korvas1000", 0.0f, "send u0 InAppManagerAI.onBuyPack(s:Korvas1000)", true, nullptr},
        {"KorvasListPack_Btn_Korvas1000", 2.0f, nullptr, false, "s:Korvas1000"},
        {"ShieldListPack_Btn_Pack_Shield1", 0.0f, nullptr, false, "s:Pack_Shield1"},
        // The single offer's button: its item's first pack.
        {"FireRegenItemOffer.BigButton_Btn_Idle_MenuSoloItem", 0.0f, nullptr, false, "s:Pack_FireRegen1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tag);
        PopupsHost host;
        // Set in each row but of use only to the two Korvas1000 rows; the other packs have no
        // entry and so are buyable.
        host.codes["Korvas1000"] = row.code;
        host.Tap(row.tag);
        const Texts buys = host.Lines("onBuyPack");
        // Whole lists are compared, so a second purchase message fails the row just as an
        // unexpected one does.
        EXPECT_EQ(buys, row.buy != nullptr ? Texts{row.buy} : Texts{});
        EXPECT_EQ(host.Lines("onShowNotification"), row.inProgress ? Texts{kInProgress} : Texts{});
        if (row.popup != nullptr) {
            EXPECT_EQ(host.Var("sWantedPack"), row.popup);
            EXPECT_EQ(host.Var("bIsPopupVisible"), "b:1");
            EXPECT_EQ(host.Lines(kShowMask).size(), 1u);
        } else {
            // A direct purchase leaves no wanted pack behind, "s:" being the empty text, yet it
            // counts on the page like a confirmed popup.
            EXPECT_EQ(host.Var("sWantedPack"), "s:");
            EXPECT_EQ(host.Var("bIsPopupVisible"), "b:0");
            EXPECT_TRUE(host.Lines(kShowMask).empty());
            EXPECT_EQ(host.flow.Number("HUDPeltoShopAI", "nPurchasesOnPage"), 1.0f);
        }
    }
}

// Only an id starting with "Korvas" skips the popup; odd tags are logged.
TEST(HUDPeltoShopPopupsOffers, OtherTagsGetNoPurchase) {
    // The first three rows get as far as the pack lookup, with an empty id when the tag has no
    // text to take one from. The last two stop earlier, because no item is found for the tag.
    // Pack_XKorvas holds "Korvas" but does not start with it, so it takes the popup's way and
    // fails there as an unknown pack.
    const struct {
        const char* tag;
        const char* warning;
    } rows[] = {
        {"XListPack_Btn_Pack_XKorvas", "[HUD-PELTOSHOP :GetPackData] No Pack for popup With name :Pack_XKorvas"},
        {"ListPack_Btn", "[HUD-PELTOSHOP :GetPackData] No Pack for popup With name :"},
        {"ItemOffer", "[HUD-PELTOSHOP :GetPackData] No Pack for popup With name :"},
        {"NobodyItemOffer.Big_Btn_Idle", "[HUD-PELTOSHOP] No item for the offer button NobodyItemOffer.Big_Btn_Idle"},
        {"Odd.ListPack", "[HUD-PELTOSHOP] No item for the offer button Odd.ListPack"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tag);
        PopupsHost host;
        host.Tap(row.tag);
        EXPECT_EQ(host.Logged(row.warning), 1);
        EXPECT_TRUE(host.Lines("InAppManagerAI").empty());
        EXPECT_EQ(host.Var("bIsPopupVisible"), "b:0");
    }
}

// What PopUpError does depends on the popup that is open: with missing money it leads to the money
// pack's page, in the premium case it just closes, and in the error popup it reports a cancelled
// purchase, as the exit button does.
TEST(HUDPeltoShopPopupsButtons, ConfirmErrorAndCancel) {
    const struct {
        const char* name;
        float code;
        bool moneyBuyable;
        const char* button;
        Texts sent;
        Texts history;
    } rows[] = {
        {"confirm", 0.0f, true, "PopUpValidate", {kBuyShield}, {}},
        // Missing money: to the money pack's page, the page pushed.
        {"missing money", 2.0f, true, "PopUpError", {}, {"s:ShieldListPackContainer"}},
        {"missing money, premium", 2.0f, false, "PopUpError", {}, {}},
        {"error popup",
         3.0f,
         true,
         "PopUpError",
         {"send u0 FreemiumGameplayManagerAI.onUserCancelPurchase(s:ShieldListPack)"},
         {}},
        {"exit",
         0.0f,
         true,
         "PopUpValidationLandscape.ExitShop_Btn_Idle_PopUpExit",
         {"send u0 FreemiumGameplayManagerAI.onUserCancelPurchase(s:ShieldListPack)"},
         {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PopupsHost host;
        host.codes["Pack_Shield1"] = row.code;
        host.flow.SetVar("HUDPeltoShopAI", "bIsMoneyBuyable", FlowModelHost::Arg::Boolean(row.moneyBuyable));
        // The missing-money row finds this name pushed to tHistoricGraph, and the cancel messages
        // carry it without "Container".
        host.flow.SetVar("HUDPeltoShopAI", "sCurrentHUD", FlowModelHost::Arg::Text("ShieldListPackContainer"));
        host.flow.TracePackage("PeltoShop", "getSufficientMoneyPack");
        host.Open("Pack_Shield1");
        // Drops the lines of opening, so the messages and the getSufficientMoneyPack call found
        // below belong to the click.
        host.flow.ClearTrace();
        host.Click(row.button);
        EXPECT_EQ(host.flow.TraceTexts("send "), row.sent);
        Texts history;
        // The history is a table of the model, so it is read inside Run and copied out as
        // described texts such as "s:ShieldListPackContainer".
        host.Run([&](HUDPeltoShopAI& shop) {
            const OVXX::AIVariable graph = shop.GetVariable(OVXX::S("tHistoricGraph"));
            for (float i = 0.0f; i < shop_helpers::Size(graph); i += 1.0f) {
                history.push_back(shop_fixtures::Describe(shop_helpers::At(graph, i)));
            }
        });
        EXPECT_EQ(history, row.history);
        if (!row.history.empty()) {
            // The money pack is chosen by the full price of 120, not by the 75 that are missing.
            EXPECT_EQ(host.Lines("getSufficientMoneyPack"),
                      Texts{"pkg PeltoShop.getSufficientMoneyPack(n:120, s:Korvas)"});
        }
        // Only the confirm row sends kBuyShield, so only there does the counter move.
        EXPECT_EQ(host.flow.Number("HUDPeltoShopAI", "nPurchasesOnPage"), row.sent == Texts{kBuyShield} ? 1 : 0);
        // Closed in every case, before any purchase ends.
        EXPECT_EQ(host.Var("sWantedPack"), "s:");
        EXPECT_EQ(host.Var("bIsPopupVisible"), "b:0");
        EXPECT_EQ(host.Lines(kHideMask).size(), 1u);
    }
}

// Confirmations are counted, not purchases; the shop never writes the
// economy's state: its one way in is onBuyPack.
TEST(HUDPeltoShopPopupsButtons, ConfirmationsCountedAndOnlyOnBuyPack) {
    PopupsHost host;
    // Traced from the start, because the empty list checked at the end would prove nothing if this
    // slot were not recorded.
    host.flow.TraceSlots({ScriptAPI::Slot::user_setAIVariable});
    host.Open("Pack_Shield1");
    host.Click("PopUpValidate");
    // The first purchase has not ended yet; the same pack can still be opened and confirmed again,
    // and is counted again.
    host.Open("Pack_Shield1");
    host.Click("PopUpValidate");
    host.Tap("KorvasListPack_Btn_Korvas1000");
    // Two confirmed popups and one money pack bought directly: 2 + 1 = 3.
    EXPECT_EQ(host.flow.Number("HUDPeltoShopAI", "nPurchasesOnPage"), 3.0f);
    // One purchase ends well and one badly, so the lines checked below cover both outcomes.
    host.Purchased("Pack_Shield1", true);
    host.Purchased("Korvas1000", false);
    // rfind with position 0 matches only at the start of the line. Each line to the economy must
    // be the purchase message or an immediate query whose name starts with onGet or onCompute;
    // anything else fails and is printed.
    for (const std::string& line : host.Lines("InAppManagerAI")) {
        const bool buy = line.rfind("send u0 InAppManagerAI.onBuyPack(", 0) == 0;
        const bool query = line.rfind("now u0 InAppManagerAI.onGet", 0) == 0 ||
                           line.rfind("now u0 InAppManagerAI.onCompute", 0) == 0;
        EXPECT_TRUE(buy || query) << line;
    }
    EXPECT_EQ(host.Lines("onBuyPack").size(), 3u);
    EXPECT_TRUE(host.Lines("call user.setAIVariable").empty());
}

TEST(HUDPeltoShopPopupsButtons, StrayTagWithoutPopup) {
    PopupsHost host;
    // Without an open popup the tag makes no difference: two known buttons and an unknown one get
    // the same warning, and after all three nothing has been sent or counted.
    for (const char* tag : {"PopUpValidate", "PopUpError", "PopUpAnything"}) {
        host.Click(tag);
        EXPECT_EQ(host.Logged(std::string("[HUD-PELTOSHOP] Popup button without a popup : ") + tag), 1);
    }
    EXPECT_TRUE(host.Lines("send ").empty());
    EXPECT_EQ(host.flow.Number("HUDPeltoShopAI", "nPurchasesOnPage"), 0.0f);
}

TEST(HUDPeltoShopPopupsPurchased, EndOfAPurchase) {
    // Latin-1: the é is the one byte 0xE9, then a blank.
    const std::string bought = "[HUD-PELTOSHOP] Pack_Shield1 Achet\xE9 ";
    // Guards the literal's bytes. The escape \xE9 takes in each hex digit that follows, so it ends
    // here only because a blank comes next; a source file saved in another encoding must not
    // change the byte either.
    ASSERT_EQ(bought.substr(bought.size() - 3), std::string("t") + static_cast<char>(0xE9) + " ");
    const std::string failed = "[HUD-PELTOSHOP] Pack_Shield1Achat Impossible";
    // The notification is hidden with the matching text whether the shop is built or not, while
    // the log line is expected only from a built shop.
    const struct {
        const char* name;
        bool built;
        bool success;
        const char* notification;
        std::string line;
    } rows[] = {
        {"closed, failed", false, false, "<lbl_app_store_purchase_error>", ""},
        {"open, failed", true, false, "<lbl_app_store_purchase_error>", failed},
        {"open, bought", true, true, "<lbl_app_store_purchase_completed>", bought},
        {"closed, bought", false, true, "<lbl_app_store_purchase_completed>", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PopupsHost host(row.built);
        const std::string before = host.LabelText("NavigationBar.Money_Lbl_money");
        // Changed after the build, so the money label shows whether it was refreshed: 345 after a
        // success, the earlier text after a failure, although the balance has changed in both
        // cases.
        host.balance = 345.0f;
        host.Purchased("Pack_Shield1", row.success);
        EXPECT_EQ(
            host.Lines("Notification"),
            Texts{std::string("send u0 NotificationPopupAI.onHideNotification(s:shop, s:") + row.notification + ")"});
        Texts log;
        for (const std::string& line : host.ShopLog()) {
            // Both spellings are collected, so a failure line next to the expected success line,
            // or the reverse, also fails the row.
            if (line.find("Achat") != std::string::npos || line.find("Achet") != std::string::npos) {
                log.push_back(line);
            }
        }
        EXPECT_EQ(log, row.line.empty() ? Texts{} : Texts{row.line});
        if (row.built) {
            EXPECT_EQ(host.LabelText("NavigationBar.Money_Lbl_money"), row.success ? "345" : before);
            // The bought pack's buttons are refreshed.
            EXPECT_EQ(host.Lines("onGetPacksDependantOn").size(), row.success ? 1u : 0u);
        }
    }
}

// Sent by the economy rules once they asked the store themselves.
TEST(HUDPeltoShopPopupsPurchased, MoneyPurchaseInProgress) {
    PopupsHost host;
    // Despite the message's name the shop's own popup stays closed; the result is the same
    // notification that a direct money purchase shows.
    host.flow.Send("HUDPeltoShopAI", "onShowMoneyPurchasingPopup");
    host.flow.Flush();
    EXPECT_EQ(host.Lines("Notification"), Texts{kInProgress});
    EXPECT_EQ(host.Var("bIsPopupVisible"), "b:0");
}

}  // namespace hud_pelto_shop_popups_test
