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
using PricesBox = hud_text_fit::Box;

// The widest prices a pack shows: its price and its catalogue price, each
// of four digits.
constexpr float kWidestPrice = 1888.0f;
constexpr float kWidestOldPrice = 8888.0f;

class PricesShop : public SampleTextsShop {
public:
    PricesShop(const std::string& language, Display display, bool widest) : SampleTextsShop(language, display) {
        // The sample economy on the sample day, its offers of that day.
        shop_fixtures::SetDate(flow, 7, 3, 2013);
        const std::string eco = sample_data::Text("Business/EcoModel.xml");
        shop_fixtures::Catalogue catalogue{eco, sample_data::Text("Business/PackDescription.xml")};
        catalogue.hudConfig = sample_data::Text("Business/HUDConfig.xml");
        catalogue.promos = sample_data::Text("Business/Promos.xml");
        shop_fixtures::InstallCatalogue(flow, catalogue);
        shop_fixtures::InstallMarketDocuments(flow);
        std::vector<std::string> korvasPacks;
        const std::regex sold("PackId=\"([A-Za-z0-9_]+)\" MoneyUsed=\"Korvas\"");
        for (std::sregex_iterator it(eco.begin(), eco.end(), sold), end; it != end; ++it) {
            korvasPacks.push_back((*it)[1]);
        }
        EXPECT_GE(korvasPacks.size(), 10u);
        if (widest) {
            // Every pack bought with korvas costs four digits.
            flow.OverridePackage("PeltoShop", "getPackPrice", [this](i32 count, const Value* a, Value* r) {
                const char* id = count > 0 ? a[0].ToString() : nullptr;
                const bool store = id != nullptr && std::string(id).rfind("Korvas", 0) == 0;
                r[0] = OVXX::N(store ? -1.0f : kWidestPrice);
                r[1] = flow.Host().S(store ? "$1337" : "Korvas");
                return 2;
            });
        }
        EXPECT_NE(flow.Attach("InAppManagerAI"), nullptr);
        flow.Tick();
        if (widest) {
            // ... and is on sale, from a catalogue price of four digits.
            flow.RunAs("InAppManagerAI", [&] {
                InAppManagerAI model;
                const Value changed = model.GetVariable(OVXX::S("htPackSoldedOrPromoted"));
                for (const std::string& pack : korvasPacks) {
                    shop_helpers::Put(changed, flow.Host().S(pack), OVXX::N(kWidestOldPrice));
                }
            });
        }
        flow.Host().GetLog().Clear();
    }
};

// How many prices, coins and strike-through lines were measured.
struct PricesCount {
    u32 prices = 0, coins = 0, strikes = 0;
};

// The faults of the prices shown now, one line each, each price measured
// against what its container (the daily bar, a list's row, an offer) shows
// beside it.
std::vector<std::string> PriceFaults(PricesShop& shop, PricesCount* count) {
    std::vector<std::string> faults;
    const HUDTree& tree = shop.Tree();
    // The shown prices, coins and strike-through lines, by container.
    struct Group {
        std::vector<const HUDElement*> prices, coins, strikes;
    };
    std::map<const HUDElement*, Group> groups;
    const std::regex price(".*Price(Promo)?[0-9]*_Lbl(_[0-9]+)?");
    for (u32 i = 0; i < tree.GetComponentCount(); ++i) {
        const HUDElement* c = tree.GetComponentAt(i);
        const std::string tag = shop.TagOf(c);
        if (!PricesShop::Shown(c) || c->GetParent() == nullptr) {
            continue;
        }
        Group& group = groups[c->GetParent()];
        if (std::regex_match(tag, price) && hud_text_fit::ShowsText(c)) {
            group.prices.push_back(c);
        } else if (tag.find("IconMoney") != std::string::npos && hud_text_fit::Draws(c)) {
            group.coins.push_back(c);
        } else if (tag.find("IconStrikethrough") != std::string::npos && hud_text_fit::Draws(c)) {
            group.strikes.push_back(c);
        }
    }
    const auto text = [&](const HUDElement* c) { return shop.TagOf(c) + " ('" + c->GetText().GetText() + "')"; };
    // Apart by at least `space` across where their heights meet.
    const auto apart = [](const PricesBox& a, const PricesBox& b, float space, float* gap) {
        constexpr float kSliver = 2e-3f;
        if (std::min(a.top, b.top) - std::max(a.bottom, b.bottom) <= kSliver) {
            return true;
        }
        *gap = std::max(b.left - a.right, a.left - b.right);
        return *gap >= space;
    };
    for (const auto& [container, group] : groups) {
        count->coins += static_cast<u32>(group.coins.size());
        for (size_t i = 0; i < group.prices.size(); ++i) {
            ++count->prices;
            const hud_text_fit::DrawnText mine = hud_text_fit::DrawnTextOf(tree, group.prices[i]);
            const hud_text_fit::WrappedText wrapped =
                hud_text_fit::WrapText(group.prices[i], hud_text_fit::BoxAspect(tree, group.prices[i]));
            if (wrapped.lines != 1 || wrapped.drawnLines != 1) {
                faults.push_back(text(group.prices[i]) + " takes " + std::to_string(wrapped.lines) + " lines");
            }
            const PricesBox drawn = {mine.lines.left, mine.inkBottom, mine.lines.right, mine.inkTop};
            float gap = 0.0f;
            for (const HUDElement* coin : group.coins) {
                if (!apart(drawn, hud_text_fit::ScreenBox(tree, coin), mine.space, &gap)) {
                    faults.push_back(text(group.prices[i]) + " is " + std::to_string(gap) + " from the coin " +
                                     shop.TagOf(coin) + ", less than a space (" + std::to_string(mine.space) + ")");
                }
            }
            for (size_t j = i + 1; j < group.prices.size(); ++j) {
                const hud_text_fit::DrawnText other = hud_text_fit::DrawnTextOf(tree, group.prices[j]);
                const PricesBox drawnOther = {other.lines.left, other.inkBottom, other.lines.right, other.inkTop};
                if (!apart(drawn, drawnOther, std::max(mine.space, other.space), &gap)) {
                    faults.push_back(text(group.prices[i]) + " and " + text(group.prices[j]) + " are " +
                                     std::to_string(gap) + " apart, less than a space");
                }
            }
        }
        // A strike-through line lies across its old price's number: its ends
        // within half a space of the number's, its middle on the digits.
        for (const HUDElement* strike : group.strikes) {
            ++count->strikes;
            std::string old = std::regex_replace(shop.TagOf(strike), std::regex("IconStrikethrough"), "PricePromo");
            old = std::regex_replace(old, std::regex("_CtrPct$|_Ctr$"), "_Lbl");
            const auto found = std::find_if(group.prices.begin(), group.prices.end(),
                                            [&](const HUDElement* p) { return shop.TagOf(p) == old; });
            if (found == group.prices.end()) {
                faults.push_back(shop.TagOf(strike) + " is shown without its old price " + old);
                continue;
            }
            const hud_text_fit::DrawnText number = hud_text_fit::DrawnTextOf(tree, *found);
            const PricesBox line = hud_text_fit::ScreenBox(tree, strike);
            const float middle = 0.5f * (line.bottom + line.top);
            const float tolerance = 0.5f * number.space;
            if (std::abs(line.left - number.lines.left) > tolerance ||
                std::abs(line.right - number.lines.right) > tolerance || middle < number.inkBottom ||
                middle > number.inkTop) {
                faults.push_back(shop.TagOf(strike) + " (" + std::to_string(line.left) + ".." +
                                 std::to_string(line.right) + " at " + std::to_string(middle) + ") is not on " +
                                 text(*found) + " (" + std::to_string(number.lines.left) + ".." +
                                 std::to_string(number.lines.right) + ", " + std::to_string(number.inkBottom) + ".." +
                                 std::to_string(number.inkTop) + ")");
            }
        }
    }
    return faults;
}

// The pages the test shows: the home page with its daily bar, then each
// page holding a list or a single offer.
std::vector<std::string> PricedPages(PricesShop& shop) {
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
    PricesShop shop(language, display, widest);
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
        PricesShop shop("eng", display, false);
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
