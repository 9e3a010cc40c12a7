// The main menu's offer of the day as a player first sees it: the sample
// economy on the sample day, InAppManagerAI's promotion shown through the
// notification popup from the pack's template, with the pack's font and
// the texts of each language, on landscape and portrait displays.
// Measured on the lines the prices draw: each price takes one line and
// keeps a space of its font clear of both coins and of the other price,
// and the red line striking the catalogue price out lies on the number
// drawn. With the sample's prices and with four-digit ones.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "../shop/HUDPeltoShopBuildHost.h"
#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "shop/InAppManagerAI.h"
#include "support/HUDTextFit.h"
#include "support/SampleData.h"

namespace offer_of_the_day_layout_test {

using namespace shop_build_test;

constexpr const char* kPopup = "NotificationPopupAI";
constexpr const char* kLayout = "WaitPopup.Promos";
constexpr const char* kOldPrice = "WaitPopup.NotificationTablet_Label_PricePromo_Promos";
constexpr const char* kPrice = "WaitPopup.NotificationTablet_Label_Price_Promos";
constexpr const char* kStrike = "WaitPopup.NotificationTablet_ContainerPct_Strikethrough_Promos";

class OfferOfTheDay : public SampleDayShop {
public:
    OfferOfTheDay(const std::string& language, Display display, bool widest)
        : SampleDayShop(language, display, widest) {
        EXPECT_TRUE(flow.AddHUDTemplate("HUDNotificationTablet", SampleTemplateText("HUDNotificationTablet")));
        // The notification types the sample's version settings enable.
        const std::string settings = sample_data::Text("VersionUserSettingsDovovoviruPremium.xml");
        std::smatch types;
        EXPECT_TRUE(std::regex_search(settings, types, std::regex("\"sNotificationTypeAvailable\"[^>]*>([^<]*)<")));
        flow.RunAs("InAppManagerAI", [&] {
            InAppManagerAI model;
            peltoSave::setSessionString(peltoSave::getSessionDictionary(OVXX::S("Version")),
                                        OVXX::S("sNotificationTypeAvailable"), flow.Host().S(types[1]));
            if (widest) {
                // The promotion's own price of four digits too.
                const Value at = OVXX::hashtable.get(model.GetVariable(OVXX::S("htPackPriceIndexByPackId")),
                                                     OVXX::S("Pack_Consumable_BonusScore1"));
                OVXX::table.setAt(model.GetVariable(OVXX::S("tPackPriceData")), OVXX::N(at.ToNumber() + 1.0f),
                                  OVXX::N(kWidestPrice));
            }
        });
        EXPECT_NE(flow.Attach(kPopup), nullptr);
        flow.Tick();
    }
    // The main menu asks for the day's first notification, the promotion,
    // and its popup fades in.
    void ShowOffer() {
        flow.Send("InAppManagerAI", "onShowPromoNotifications");
        flow.Flush();
        flow.RunFor(0.6f);
    }
};

// The faults of the offer's prices, with how many prices, coins and lines
// were measured.
std::vector<std::string> OfferPriceFaults(OfferOfTheDay& offer, hud_text_fit::ShownPrices* shown) {
    const HUDTree& tree = offer.Tree();
    const HUDElement* layout = offer.flow.Component(kLayout);
    const HUDElement* old = offer.flow.Component(kOldPrice);
    if (layout == nullptr || !SampleDayShop::Shown(layout)) {
        return {"the offer is not shown"};
    }
    for (u32 i = 0; i < tree.GetComponentCount(); ++i) {
        const HUDElement* c = tree.GetComponentAt(i);
        const std::string tag = offer.TagOf(c);
        if (c->GetParent() != layout || !SampleDayShop::Shown(c)) {
            continue;
        }
        if (tag == kOldPrice || tag == kPrice) {
            shown->prices.push_back(c);
        } else if (tag.find("IconMoney") != std::string::npos && hud_text_fit::Draws(c)) {
            shown->coins.push_back(c);
        } else if (tag == kStrike && hud_text_fit::Draws(c)) {
            shown->strikes.emplace_back(c, old != nullptr && SampleDayShop::Shown(old) ? old : nullptr);
        }
    }
    std::vector<std::string> faults;
    hud_text_fit::PriceFaults(tree, *shown, &faults);
    return faults;
}

constexpr Display kOfferDisplays[] = {{1024, 600}, {1024, 768}, {2560, 1080}, {600, 1024}, {1080, 1920}};
constexpr const char* kOfferLanguages[] = {"eng", "fre", "ger", "rus", "spa", "ita", "bre"};

void ExpectOfferPricesClear(bool widest) {
    for (const Display& display : kOfferDisplays) {
        for (const char* language : kOfferLanguages) {
            const std::string where = std::string(language) + " " + std::to_string(display.width) + "x" +
                                      std::to_string(display.height) + (widest ? " four digits" : "");
            OfferOfTheDay offer(language, display, widest);
            offer.ShowOffer();
            hud_text_fit::ShownPrices shown;
            EXPECT_EQ(OfferPriceFaults(offer, &shown), std::vector<std::string>{}) << where;
            EXPECT_EQ(shown.prices.size(), 2u) << where;
            EXPECT_EQ(shown.coins.size(), 2u) << where;
            EXPECT_EQ(shown.strikes.size(), 1u) << where;
            EXPECT_EQ(offer.LabelText(kOldPrice), widest ? "8888" : "50") << where;
            EXPECT_EQ(offer.LabelText(kPrice), widest ? "1888" : "30") << where;
        }
    }
}

// The sample's promotion: a score bonus at 30 instead of 50.
TEST(OfferOfTheDayLayout, PricesKeepClearOfTheirCoins) {
    ExpectOfferPricesClear(false);
}

// The same offer at four digits, a sale's longest prices.
TEST(OfferOfTheDayLayout, PricesKeepClearOfTheirCoinsAtFourDigits) {
    ExpectOfferPricesClear(true);
}

// The main menu's notices of the sample day as a player meets them: the
// offer at the menu's first coming up, the sale at its next, then none
// (each is filed to show once). The notice takes the taps over its box for
// its seven seconds, so each has a close box: a tap on its middle reaches
// it, over the panel, and its click hides the notice at once, after which
// nothing of the notice lies under the pointer, neither its panel nor its
// Shop button. On a landscape, a portrait and a wide display.
TEST(OfferOfTheDayLayout, TheDaysNoticesCloseByTheirLeaveBoxes) {
    for (const Display display : {Display{1024, 600}, Display{600, 1024}, Display{2560, 1080}}) {
        const std::string where = std::to_string(display.width) + "x" + std::to_string(display.height);
        OfferOfTheDay offer("eng", display, false);
        HUDTree& tree = *offer.flow.MainUser()->hudTree;
        // Where the menus put it: on the screen's top edge.
        offer.flow.Send(kPopup, "onChangePositionOfNotification",
                        {FlowModelHost::Arg::Number(50), FlowModelHost::Arg::Number(100)});
        offer.flow.Flush();
        const HUDElement* box = offer.flow.Component("WaitPopup.Container");
        ASSERT_NE(box, nullptr) << where;
        const auto ofTheNotice = [&](const HUDElement* c) {
            while (c != nullptr && c != box) {
                c = c->GetParent();
            }
            return c != nullptr;
        };
        const auto centre = [&](const HUDElement* c) {
            return c->GetScreenPosition(Vector2{0.0f, 0.0f}, tree.GetInverseAspectRatio());
        };
        for (const char* layoutTag : {"WaitPopup.Promos", "WaitPopup.Soldes"}) {
            SCOPED_TRACE(where + " " + layoutTag);
            offer.ShowOffer();
            const HUDElement* layout = offer.flow.Component(layoutTag);
            ASSERT_TRUE(layout != nullptr && SampleDayShop::Shown(layout)) << "the notice is not shown";
            HUDElement* leave = nullptr;
            const HUDElement* shop = nullptr;
            for (u32 i = 0; i < layout->GetChildCount(); ++i) {
                HUDElement* c = layout->GetChildAt(i);
                const std::string tag = offer.TagOf(c);
                if (c->GetType() == HUDElement::kTypeButton && SampleDayShop::Shown(c)) {
                    leave = tag.find("Leave") != std::string::npos ? c : leave;
                    shop = tag.find("Shop") != std::string::npos ? c : shop;
                }
            }
            ASSERT_NE(leave, nullptr) << "no close box";
            ASSERT_NE(shop, nullptr);
            EXPECT_EQ(tree.GetComponentAtPoint(centre(leave)), leave) << "a tap on the close box misses it";
            EXPECT_TRUE(ofTheNotice(tree.GetComponentAtPoint(centre(layout)))) << "the notice takes no taps";
            offer.flow.Host().GetLog().Clear();
            ASSERT_TRUE(tree.StartAction(leave->kindActionB));
            for (int frame = 0; frame < 3; ++frame) {
                offer.flow.Tick();
                offer.flow.Flush();
            }
            EXPECT_EQ(offer.flow.Host().GetLog().CountPrefix("[HUD] Notification is now hidden, calling next popup"),
                      1);
            EXPECT_EQ(box->GetOpacity(), 0) << "the notice stays drawn";
            for (const HUDElement* c : {layout, shop, static_cast<const HUDElement*>(leave)}) {
                EXPECT_FALSE(ofTheNotice(tree.GetComponentAtPoint(centre(c))))
                    << offer.TagOf(c) << " still takes the taps";
            }
        }
        // The menu's third coming up: no notice is left.
        offer.ShowOffer();
        EXPECT_EQ(box->GetOpacity(), 0) << where << ": a third notice";
    }
}

}  // namespace offer_of_the_day_layout_test
