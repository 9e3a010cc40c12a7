// The sample shop built by its model from the pack's templates, business
// documents, icons and texts, with the pack's font, on landscape and
// portrait displays: its home page (the daily objects' bar, filled from
// the economy of the sample day), each list page and each single offer,
// shown as the navigation shows them. Measured on the lines each price
// draws (not on its label's box): every price takes one line and keeps at
// least one space of its font clear of every coin and every other price
// beside it, and the line that strikes an old price out lies on the
// number it draws. With the sample's own prices, with every pack on sale
// at four digits, and on the home page drawn again after a purchase.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "HUDPeltoShopBuildHost.h"
#include "shop/InAppManagerAI.h"
#include "shop/ShopHelpers.h"
#include "support/HUDTextFit.h"
#include "support/SampleData.h"

namespace hud_pelto_shop_prices_layout_test {

using namespace shop_build_test;

// How many prices, coins and strike-through lines were measured.
struct PricesCount {
    u32 prices = 0, coins = 0, strikes = 0;
};

// The faults of the prices shown now, one line each, each price measured
// against what its container (the daily bar, a list's row, an offer) shows
// beside it.
std::vector<std::string> PriceFaults(SampleDayShop& shop, PricesCount* count) {
    std::vector<std::string> faults;
    const HUDTree& tree = shop.Tree();
    // The shown prices, coins and strike-through lines, by container.
    std::map<const HUDElement*, hud_text_fit::ShownPrices> groups;
    std::map<const HUDElement*, std::vector<const HUDElement*>> strikes;
    const std::regex price(".*Price(Promo)?[0-9]*_Lbl(_[0-9]+)?");
    for (u32 i = 0; i < tree.GetComponentCount(); ++i) {
        const HUDElement* c = tree.GetComponentAt(i);
        const std::string tag = shop.TagOf(c);
        if (!SampleDayShop::Shown(c) || c->GetParent() == nullptr) {
            continue;
        }
        hud_text_fit::ShownPrices& group = groups[c->GetParent()];
        if (std::regex_match(tag, price) && hud_text_fit::ShowsText(c)) {
            group.prices.push_back(c);
        } else if (tag.find("IconMoney") != std::string::npos && hud_text_fit::Draws(c)) {
            group.coins.push_back(c);
        } else if (tag.find("IconStrikethrough") != std::string::npos && hud_text_fit::Draws(c)) {
            strikes[c->GetParent()].push_back(c);
        }
    }
    for (auto& [container, group] : groups) {
        // Each line strikes the price of its tag with "IconStrikethrough"
        // made "PricePromo" and its "_Ctr..." made "_Lbl".
        for (const HUDElement* strike : strikes[container]) {
            std::string old = std::regex_replace(shop.TagOf(strike), std::regex("IconStrikethrough"), "PricePromo");
            old = std::regex_replace(old, std::regex("_CtrPct$|_Ctr$"), "_Lbl");
            const auto found = std::find_if(group.prices.begin(), group.prices.end(),
                                            [&](const HUDElement* p) { return shop.TagOf(p) == old; });
            group.strikes.emplace_back(strike, found != group.prices.end() ? *found : nullptr);
        }
        count->prices += static_cast<u32>(group.prices.size());
        count->coins += static_cast<u32>(group.coins.size());
        count->strikes += static_cast<u32>(group.strikes.size());
        hud_text_fit::PriceFaults(tree, group, &faults);
    }
    return faults;
}

// The pages the test shows: the home page with its daily bar, then each
// page holding a list or a single offer.
std::vector<std::string> PricedPages(SampleDayShop& shop) {
    std::vector<std::string> pages = {shop.flow.Var(kBuildShop, "sHomeScreenName").substr(2) + "CategoryListContainer"};
    for (const auto& [page, shown] : shop.Table("htHUDVisibility")) {
        for (const char* kind : {"ItemList", "ListPack", "ItemOffer"}) {
            if (page.find(kind) != std::string::npos) {
                pages.push_back(page);
                break;
            }
        }
    }
    return pages;
}

// Each fault once, prefixed by where it is.
void AddFaults(const std::vector<std::string>& faults, const std::string& where, std::set<std::string>* seen,
               std::string* all) {
    for (const std::string& fault : faults) {
        if (seen->insert(fault).second) {
            *all += where + ": " + fault + "\n";
        }
    }
}

std::string Where(const std::string& language, Display display, bool widest) {
    return language + " " + std::to_string(display.width) + "x" + std::to_string(display.height) +
           (widest ? " four digits" : "");
}

// The shop built for one language on one display, its pages shown in turn
// as the navigation shows them: the faults of their prices.
std::string PagesPriceFaults(const std::string& language, Display display, bool widest, PricesCount* count) {
    const std::string where = Where(language, display, widest);
    SampleDayShop shop(language, display, widest);
    shop.Create();
    if (shop.flow.Var(kBuildShop, "bIsShopLoaded") != "b:1") {
        return where + ": the shop is not built\n";
    }
    std::string all;
    std::set<std::string> seen;
    for (const std::string& page : PricedPages(shop)) {
        shop.Run([&](HUDPeltoShopAI& model) {
            OVXX::hud.setComponentVisible(shop.C("PeltoShop.Container"), OVXX::B(true));
            model.setMenuVisible(shop.T(page), OVXX::B(true));
        });
        AddFaults(PriceFaults(shop, count), where + " " + page, &seen, &all);
        shop.Run([&](HUDPeltoShopAI& model) { model.setMenuVisible(shop.T(page), OVXX::B(false)); });
    }
    return all;
}

constexpr Display kPricesDisplays[] = {{1024, 600}, {1024, 768}, {2560, 1080}, {600, 1024}, {1080, 1920}};
constexpr const char* kPricesLanguages[] = {"eng", "fre", "ger", "rus", "spa", "ita", "bre"};

void ExpectPricesClear(bool widest) {
    for (const Display& display : kPricesDisplays) {
        for (const char* language : kPricesLanguages) {
            PricesCount count;
            EXPECT_EQ(PagesPriceFaults(language, display, widest, &count), "");
            // The bar's places, the lists' rows and the offers are
            // measured, with the old prices the day's offers strike out.
            const std::string where = Where(language, display, widest);
            EXPECT_GE(count.prices, 30u) << where;
            EXPECT_GE(count.coins, 25u) << where;
            EXPECT_GE(count.strikes, widest ? 20u : 4u) << where;
        }
    }
}

// The sample's prices on the sample day: its promotion and its sale.
TEST(HUDPeltoShopPricesLayout, PricesKeepClearOfTheirCoins) {
    ExpectPricesClear(false);
}

// Every pack on sale, each price and old price of four digits.
TEST(HUDPeltoShopPricesLayout, PricesKeepClearOfTheirCoinsAtFourDigits) {
    ExpectPricesClear(true);
}

// After a store purchase the shop draws its daily objects again on the
// home page shown, whose labels keep their heights: the old prices, now of
// four digits, are still struck out where they are drawn.
TEST(HUDPeltoShopPricesLayout, PricesKeepClearOfTheirCoinsAfterAPurchase) {
    for (const Display& display : {Display{1024, 600}, Display{2560, 1080}}) {
        const std::string where = Where("eng", display, false) + " after a purchase";
        SampleDayShop shop("eng", display, false);
        shop.Create();
        ASSERT_EQ(shop.flow.Var(kBuildShop, "bIsShopLoaded"), "b:1");
        const std::string home = PricedPages(shop).front();
        shop.Run([&](HUDPeltoShopAI& model) {
            OVXX::hud.setComponentVisible(shop.C("PeltoShop.Container"), OVXX::B(true));
            model.setMenuVisible(shop.T(home), OVXX::B(true));
        });
        PricesCount before;
        EXPECT_EQ(PriceFaults(shop, &before), std::vector<std::string>{}) << where;
        shop.flow.RunAs("InAppManagerAI", [&] {
            InAppManagerAI model;
            const Value changed = model.GetVariable(OVXX::S("htPackSoldedOrPromoted"));
            const float size = OVXX::hashtable.getSize(changed).ToNumber();
            for (float i = 0.0f; i < size; i += 1.0f) {
                OVXX::hashtable.set(changed, OVXX::hashtable.getKeyAt(changed, OVXX::N(i)), OVXX::N(kWidestOldPrice));
            }
        });
        shop.flow.Send(kBuildShop, "onProductPurchased",
                       {FlowModelHost::Arg::Text("Pack_Consumable_BonusScore3"), FlowModelHost::Arg::Boolean(true)});
        shop.flow.Flush();
        PricesCount after;
        std::string all;
        std::set<std::string> seen;
        AddFaults(PriceFaults(shop, &after), where, &seen, &all);
        EXPECT_EQ(all, "");
        EXPECT_GE(after.strikes, 2u) << where;
        EXPECT_EQ(shop.LabelText("ShopDailyObjectsBar.DailyObjectPricePromo00_Lbl"), "8888") << where;
    }
}

}  // namespace hud_pelto_shop_prices_layout_test
