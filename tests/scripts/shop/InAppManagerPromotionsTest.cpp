// The day's promotions of the economy model: promos, sales and 2-for-1
// offers read at start-up, the notification queue, its display on the main
// menu and the popup's buttons.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "InAppManagerPromotionsHost.h"
#include "shop/ShopHelpers.h"

namespace promotions_test {
namespace {

using shop_fixtures::OfferSection;
using shop_fixtures::PromoOffer;
using shop_fixtures::PromosWith;
using shop_fixtures::SaleOffer;
using shop_fixtures::SaleTemplate;
using shop_fixtures::TwoForOneOffer;

// Each test hands a promotions document to a fresh host, lets the model read it at start-up, and
// then checks one stage of the path. Offers first change prices and their records; those with a
// known template also queue notification texts. Each visit to the main menu takes the next text
// off the queue, puts it into the popup's parameter table and sends the popup its message. The
// popup's buttons come back through onNotificationCallback. Offers are picked by an element name
// equal to the day, written as day:month:year without leading zeros.
const std::string kTag = "7:3:2013";
// In the order of PromotionsHost::Prices: Pack_Fire1, Pack_Fire2, Pack_Ice1, Pack_Bundle. These
// are the prices when no offer applies.
const Texts kCataloguePrices = {"n:10", "n:20", "n:40", "n:100"};
// Quantities in Pack_Bundle before any 2-for-1 offer. The first is Consumable_Fire and the last is
// Korvas.
const Texts kBundleValues = {"n:5", "n:3", "n:50"};

std::string Promos(const std::vector<std::string>& offers) {
    return OfferSection("Promos", offers);
}
std::string Soldes(const std::vector<std::string>& offers) {
    return OfferSection("Soldes", offers);
}
std::string TwoForOnes(const std::vector<std::string>& offers) {
    return OfferSection("TwoForOnes", offers);
}

// The values of Pack_Bundle's three content items.
Texts BundleValues(PromotionsHost& host) {
    const Texts items = host.Items("tPacksContent");
    const std::string at = host.At("htPackContentIndexByPackId", "Pack_Bundle");
    // The index comes described, as in "n:12", so the first two characters are cut. A pack missing
    // from the index table gives "nil", and stoi then throws, which fails the test.
    const size_t b = static_cast<size_t>(std::stoi(at.substr(2)));
    // The content items lie three entries apart, so their values are at 7, 10 and 13 after the
    // pack's index. A change in the layout of tPacksContent has to be followed here.
    return {items[b + 7], items[b + 10], items[b + 13]};
}

// Replaces the first match only. If the text is not found the test fails and the configuration is
// returned as it was, so a row cannot pass quietly on the default one.
std::string HUDConfigReplacing(const std::string& from, const std::string& to) {
    std::string text = shop_fixtures::kHUDConfig;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

}  // namespace

// ---- the parser: elements named by a date ----

TEST(InAppManagerPromotionsParser, ElementsNamedByADate) {
    PromotionsHost host;
    // An XML name may not start with a digit, so a strict parser would reject this document. The B
    // element stands between A and C, so the search for the next sibling has to skip a different
    // name.
    host.flow.AddXMLResource("PromosProbe",
                             "<Root><Promos><7:3:2013 PackId=\"A\"/><17:12:2013 PackId=\"B\"/>"
                             "<7:3:2013 PackId=\"C\"/></Promos></Root>");
    host.flow.Attach(shop_fixtures::kModel);
    Texts found;
    host.Run([&](InAppManagerAI& model) {
        const OVXX::AIVariable document = model.GetVariable(OVXX::S("xPromos"));
        // ASSERT_TRUE returns from the lambda only. The comparison after Run still takes place,
        // with an empty list.
        ASSERT_TRUE(OVXX::xml.createFromResource(document, OVXX::S("PromosProbe")).IsTrue());
        const OVXX::AIVariable promos =
            OVXX::xml.getElementFirstChildWithName(OVXX::xml.getRootElement(document), OVXX::S("Promos"));
        for (const char* name : {"7:3:2013", "17:12:2013"}) {
            for (OVXX::AIVariable offer = OVXX::xml.getElementFirstChildWithName(promos, OVXX::S(name));
                 offer.type != OVXX::AIVariable::kTypeNil;
                 offer = OVXX::xml.getElementNextSiblingWithName(offer, OVXX::S(name))) {
                found.push_back(std::string(name) + "=" +
                                shop_fixtures::Describe(shop_helpers::Attribute(offer, "PackId")));
            }
        }
    });
    // Grouped by the name searched, not in document order: C comes before B.
    EXPECT_EQ(found, (Texts{"7:3:2013=s:A", "7:3:2013=s:C", "17:12:2013=s:B"}));
}

// ---- offers of the day: prices, records and their warnings ----

namespace {

// The defaults describe a model no offer has touched. OneTable compares every field, so a row that
// leaves one out asserts that it did not change.
struct OfferCase {
    const char* name;
    std::string promos;
    std::string hudConfig = shop_fixtures::kHUDConfig;
    Texts prices = kCataloguePrices;
    // The catalogue price of each pack whose price was replaced, not the new price: Pack_Fire1
    // sold at 5 is recorded here with 10.
    Entries changed = {};
    // Packs with a promo, in the order they were accepted. Packs reduced by a sale are not in it.
    Texts promoted = {};
    Entries onSale = {};
    // Keyed by the name of the last node in the page: CategoryList:Powers/ItemList:Fire is
    // recorded as Fire.
    Entries pageSolded = {};
    Texts bundle = kBundleValues;
    // Lines and how many times each is logged.
    std::vector<std::pair<std::string, int>> log = {};
};

const std::string kAlreadyPromoted = "[PeltoShop] the pack Pack_Fire1 already have a promotion... aborting this one.";
const std::string kBadPrice = "[PeltoShop] the promo offer has a not well formatted price";
const std::string kBadPercent = "[PeltoShop] the solde offer has a not well formatted percentage";

// The rows use designated initialisers, which C++ requires in the order the fields are declared,
// so a new field must be placed in OfferCase with that in mind.
std::vector<OfferCase> OfferCases() {
    std::vector<OfferCase> cases;
    // The second offer on Pack_Fire1 is refused, so its price stays 5 and does not become 2. A
    // price of 0 is valid, as Pack_Ice1 shows. Korvas1000 and Pack_Nowhere leave no record, and
    // neither stops the reading.
    cases.push_back(
        {.name = "promos replace prices, first one wins",
         .promos = PromosWith(
             {Promos({PromoOffer("Pack_Fire1", "5"), PromoOffer("Pack_Ice1", "0"), PromoOffer("Korvas1000", "3"),
                      PromoOffer("Pack_Fire1", "2"), PromoOffer("Pack_Nowhere", "1")})}),
         .prices = {"n:5", "n:20", "n:0", "n:100"},
         .changed = {{"Pack_Fire1", "n:10"}, {"Pack_Ice1", "n:40"}},
         .promoted = {"s:Pack_Fire1", "s:Pack_Ice1"},
         .log = {{"[PeltoShop] (promos) sDateTag is 7:3:2013", 1},
                 {"[PeltoShop] found a promo offer for the date 7:3:2013 and PackId Pack_Fire1 at price 5", 1},
                 {"[PeltoShop] found a promo offer for the date 7:3:2013 and PackId Korvas1000 at price 3", 1},
                 {kAlreadyPromoted, 1}}});
    // All five offers name the same pack, and the warning must come five times. A refused price
    // does not mark the pack as promoted, otherwise the later offers would be turned away for
    // another reason. The texts nan and inf are accepted by C's number parsing, so a successful
    // parse is not enough.
    cases.push_back({.name = "promo prices below 0 or not numbers",
                     .promos = PromosWith({Promos({PromoOffer("Pack_Fire1", "-1"), PromoOffer("Pack_Fire1", "nan"),
                                                   PromoOffer("Pack_Fire1", "inf"), PromoOffer("Pack_Fire1", "cheap"),
                                                   PromoOffer("Pack_Fire1", "")})}),
                     .log = {{kBadPrice, 5}}});
    // Reduced prices are rounded down: 10 less 25 percent is 7.5 and becomes 7, while 20 becomes
    // exactly 15. The document has no Promos section, which is logged but does not hold up the
    // sale.
    cases.push_back({.name = "a sale on an item list",
                     .promos = PromosWith({Soldes({SaleOffer("CategoryList:Powers/ItemList:Fire", "25")})}),
                     .prices = {"n:7", "n:15", "n:40", "n:100"},
                     .changed = {{"Pack_Fire1", "n:10"}, {"Pack_Fire2", "n:20"}},
                     .onSale = {{"Pack_Fire1", "n:25"}, {"Pack_Fire2", "n:25"}},
                     .pageSolded = {{"Fire", "n:25"}},
                     .log = {{"[PeltoShop] (soldes) sDateTag is 7:3:2013", 1},
                             {"[PeltoShop] found a solde offer for the date 7:3:2013 and Page "
                              "CategoryList:Powers/ItemList:Fire at percentage 25",
                              1},
                             {"[PeltoShop] solde on pack with id : Pack_Fire1", 1},
                             {"[PeltoShop] no <Promos> tag found for the current date!", 1}}});
    // A sale of 100 percent is still in range and brings the price to 0. The percentage is
    // recorded for Powers alone, not for the lists below it. An item offer without a reference and
    // a pack that cannot be bought are logged and skipped, and the remaining packs are still
    // reduced.
    cases.push_back(
        {.name = "a whole category at 100 percent, lists only",
         .promos = PromosWith({Soldes({SaleOffer("CategoryList:Powers", "100")})}),
         .prices = {"n:0", "n:0", "n:0", "n:100"},
         .changed = {{"Pack_Fire1", "n:10"}, {"Pack_Fire2", "n:20"}, {"Pack_Ice1", "n:40"}},
         .onSale = {{"Pack_Fire1", "n:100"}, {"Pack_Fire2", "n:100"}, {"Pack_Ice1", "n:100"}},
         .pageSolded = {{"Powers", "n:100"}},
         .log = {{"[PeltoShop] adjustPriceOfAllSubHUDNodes(), found an unreferenced itemOffer : Ghost", 1},
                 {"[PeltoShop] the pack Pack_Unknown is not buyable, aborting solde (case nil index).", 1}}});
    // The page is recorded even though its pack has no price to reduce, so htPageSolded can hold
    // an entry while htPackOnSale stays empty.
    cases.push_back({.name = "a sale on the store's packs",
                     .promos = PromosWith({Soldes({SaleOffer("CategoryList:Store", "30")})}),
                     .pageSolded = {{"Store", "n:30"}},
                     .log = {{"[PeltoShop] the pack Korvas1000 is not buyable, aborting solde (case nil price).", 1}}});
    // The document lists the sale first, yet Pack_Fire1 ends at 8 and not at 5. It also stays out
    // of the packs on sale, while Pack_Fire2 gets its 50 percent and goes from 20 to 10.
    cases.push_back({.name = "the promo wins over a sale listed first",
                     .promos = PromosWith({Soldes({SaleOffer("CategoryList:Powers/ItemList:Fire", "50")}),
                                           Promos({PromoOffer("Pack_Fire1", "8")})}),
                     .prices = {"n:8", "n:10", "n:40", "n:100"},
                     .changed = {{"Pack_Fire1", "n:10"}, {"Pack_Fire2", "n:20"}},
                     .promoted = {"s:Pack_Fire1"},
                     .onSale = {{"Pack_Fire2", "n:50"}},
                     .pageSolded = {{"Fire", "n:50"}},
                     .log = {{"[PeltoShop] the pack Pack_Fire1 already have a promotion... aborting this one "
                              "(adjustPriceOfAllSubHUDNodes).",
                              1}}});
    // Both limits belong to the valid range, so -5 and 101 are the nearest kind of failure on each
    // side. No price, pack or page record may be left behind by a refused percentage.
    cases.push_back({.name = "percentages outside 0-100 or not numbers",
                     .promos = PromosWith(
                         {Soldes({SaleOffer("CategoryList:Powers", "-5"), SaleOffer("CategoryList:Powers", "101"),
                                  SaleOffer("CategoryList:Powers", "nan"), SaleOffer("CategoryList:Powers", "-inf"),
                                  SaleOffer("CategoryList:Powers", "half")})}),
                     .log = {{kBadPercent, 5}}});
    // A page is a path of Type:Name parts starting at a category. The rows break it in turn: no
    // type, empty, wrong letter case, a list without its category, an unknown list, and a second
    // part without a type. None of them may fall back to the part that did match.
    cases.push_back(
        {.name = "pages that name nothing",
         .promos =
             PromosWith({Soldes({SaleOffer("Powers", "10"), SaleOffer("", "10"), SaleOffer("CategoryList:powers", "10"),
                                 SaleOffer("ItemList:Fire", "10"), SaleOffer("CategoryList:Powers/ItemList:Nope", "10"),
                                 SaleOffer("CategoryList:Powers/Fire", "10")})}),
         .log = {{"[PeltoShop] solde on pack with id : Pack_Fire1", 0}}});
    // The node found is not reduced itself, only what its lists hold.
    cases.push_back(
        {.name = "an item offer as the page",
         .promos = PromosWith({Soldes({SaleOffer("CategoryList:Powers/ItemList:Fire/ItemOffer:Fire", "10")})}),
         .pageSolded = {{"Fire", "n:10"}}});
    // The promo and the doubling work on different values of the same pack: the price goes from
    // 100 to 80 and Consumable_Fire from 5 to 10. The 50 Korvas stay, and so does the middle item
    // with 3. The offer on Korvas1000 is found and logged but doubles nothing here.
    cases.push_back({.name = "2-for-1 doubles add items only, beside a promo",
                     .promos = PromosWith({Promos({PromoOffer("Pack_Bundle", "80")}),
                                           TwoForOnes({TwoForOneOffer("Pack_Bundle"), TwoForOneOffer("Korvas1000"),
                                                       TwoForOneOffer("Pack_Nowhere")})}),
                     .prices = {"n:10", "n:20", "n:40", "n:80"},
                     .changed = {{"Pack_Bundle", "n:100"}},
                     .promoted = {"s:Pack_Bundle"},
                     .bundle = {"n:10", "n:3", "n:50"},
                     .log = {{"[PeltoShop] sDateTag is 7:3:2013", 1},
                             {"[PeltoShop] found a 2 for 1 offer for the date 7:3:2013 and PackId Korvas1000", 1},
                             {"[PeltoShop] doubling qtty of gameplay item Consumable_Fire up to 10", 1},
                             {"[PeltoShop] doubling qtty of gameplay item Korvas up to 100", 0}}});
    // The day is compared as text, so 07:03:2013 and 7:3:13 do not match 7:3:2013, and 3:7:2013 is
    // another day. The sections themselves exist, which is why the lines about a missing section
    // must not appear.
    cases.push_back({.name = "offers of other days",
                     .promos = PromosWith({Promos({PromoOffer("Pack_Fire1", "1", "", "8:3:2013"),
                                                   PromoOffer("Pack_Fire1", "1", "", "07:03:2013")}),
                                           Soldes({SaleOffer("CategoryList:Powers", "50", "", "7:3:13")}),
                                           TwoForOnes({TwoForOneOffer("Pack_Bundle", "3:7:2013")})}),
                     .log = {{"[PeltoShop] no <Promos> tag found for the current date!", 0},
                             {"[PeltoShop] no <TwoForOnes> tag found for the current date!", 0}}});
    // Without a Soldes section the sale step does not even log its date, while the two other
    // sections are each reported as missing.
    cases.push_back({.name = "no sections at all",
                     .promos = PromosWith({}),
                     .log = {{"[PeltoShop] no <Promos> tag found for the current date!", 1},
                             {"[PeltoShop] no <TwoForOnes> tag found for the current date!", 1},
                             {"[PeltoShop] (soldes) sDateTag is 7:3:2013", 0}}});
    // Doubled 125 times the quantity is about 2e38; once more would not be
    // a number any more.
    std::vector<std::string> doublings(128, TwoForOneOffer("Pack_Bundle"));
    // 5 doubled 125 times is 2.12676e38, and a float ends near 3.4e38. Offers 126, 127 and 128 are
    // therefore refused, which gives the three log lines.
    cases.push_back({.name = "2-for-1 offers repeated past the largest quantity",
                     .promos = PromosWith({TwoForOnes(doublings)}),
                     .bundle = {"n:2.12676e+38", "n:3", "n:50"},
                     .log = {{"[PeltoShop] the 2 for 1 offer on pack Pack_Bundle would make the quantity of "
                              "Consumable_Fire too large: left as it is.",
                              3}}});
    return cases;
}

}  // namespace

TEST(InAppManagerPromotionsOffers, OneTable) {
    for (const OfferCase& row : OfferCases()) {
        SCOPED_TRACE(row.name);
        // Offers are read once, at start-up, and change the model's tables, so every row needs a
        // host of its own.
        PromotionsHost host;
        host.StartWith(row.promos, row.hudConfig);
        // Start-up has to finish whatever the offers hold, including the rows in which all of them
        // are refused.
        EXPECT_EQ(host.Var("bInitialized"), "b:1");
        EXPECT_EQ(host.Prices(), row.prices);
        EXPECT_EQ(host.Own("htPackSoldedOrPromoted"), row.changed);
        EXPECT_EQ(host.Items("tPromoPack"), row.promoted);
        EXPECT_EQ(host.Own("htPackOnSale"), row.onSale);
        EXPECT_EQ(host.Own("htPageSolded"), row.pageSolded);
        EXPECT_EQ(BundleValues(host), row.bundle);
        for (const auto& [line, times] : row.log) {
            EXPECT_EQ(host.Logged(line), times) << line;
        }
        // No price ever below 0.
        for (const std::string& price : host.Prices()) {
            // The comparison is also false for a price that is not a number, so such a price fails
            // here too.
            EXPECT_GE(std::stof(price.substr(2)), 0.0f) << price;
        }
    }
}

// The HUD configuration's pack lists, read with the promotions.
TEST(InAppManagerPromotionsOffers, PackListsByItem) {
    PromotionsHost host;
    host.StartWith(PromosWith({}));
    // Pack ids are joined with "/" and the list ends with one as well. Pack_Unknown is listed
    // although it cannot be bought, since the lists follow the configuration and not the
    // catalogue. Ghost has no entry.
    EXPECT_EQ(host.Own("htHUDConfigPackIdsByItemName"), (Entries{{"Fire", "s:Pack_Fire1/Pack_Fire2/"},
                                                                 {"Ice", "s:Pack_Ice1/Pack_Unknown/"},
                                                                 {"Bundle", "s:Pack_Bundle/"},
                                                                 {"Money", "s:Korvas1000/"}}));
}

// Without the promotions document or the HUD configuration the counters
// keep the values they had.
TEST(InAppManagerPromotionsOffers, MissingDocumentsKeepTheCounters) {
    const struct {
        const char* name;
        bool promos;
        bool hudConfig;
        std::string warning;
        // Expected for both counters, consumables and passives.
        std::string consumables;
    } rows[] = {
        {"both", true, true, "", "n:0.333333"},
        {"no promotions", false, true,
         "[PeltoShop] loadEcoModelSettings: Could not load Pack promos ( Price reduction ).", "n:9"},
        {"no HUD configuration", true, false, "[PeltoShop] loadEcoModelSettings: Could not load HUD config xml.",
         "n:9"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PromotionsHost host;
        shop_fixtures::Catalogue catalogue;
        catalogue.promos = row.promos ? PromosWith({Promos({PromoOffer("Pack_Consumable_Shield1", "1")})}) : "";
        catalogue.hudConfig = row.hudConfig ? shop_fixtures::kHUDConfig : "";
        shop_fixtures::InstallCatalogue(host.flow, catalogue);
        shop_fixtures::InstallMarketDocuments(host.flow);
        // StartWith is not used because the counters have to be set after the model is attached
        // but before the first tick, which runs the start-up. The value 9 differs from what
        // loading gives, so a counter that was kept can be told from one that was computed.
        host.flow.Attach(shop_fixtures::kModel);
        host.flow.SetVar(shop_fixtures::kModel, "nNumberOfConsumables", Arg::Number(9));
        host.flow.SetVar(shop_fixtures::kModel, "nNumberOfPassives", Arg::Number(9));
        host.flow.Tick();
        EXPECT_EQ(host.Var("bInitialized"), "b:1");
        EXPECT_EQ(host.Var("nNumberOfConsumables"), row.consumables);
        EXPECT_EQ(host.Var("nNumberOfPassives"), row.consumables);
        if (!row.warning.empty()) {
            EXPECT_EQ(host.Logged(row.warning), 1);
            EXPECT_EQ(host.Var("tNotificationStack"), "t:0");
        }
        // The promo needs the HUD configuration too.
        EXPECT_EQ(host.Items("tPromoPack").size(), row.promos && row.hudConfig ? 1u : 0u);
        // The 2-for-1 step reports the missing promotions document with a line of its own. A
        // missing HUD configuration does not cause it.
        EXPECT_EQ(host.Logged("[PeltoShop] loadPackDescription: Could not load Pack promos ( 2 for 1 offers )."),
                  row.promos ? 0 : 1);
    }
}

// ---- the notification queue ----

namespace {

// Builds the text of a queued promo as the model writes it. The comparison is on the whole string,
// so the keys must stand in the model's order: shorter names first, and names of equal length
// alphabetically, such as Button before PackId.
std::string PromoText(const std::string& id, const std::string& pack, const std::string& label, const std::string& icon,
                      int displays, int order) {
    return "Title=" + id + "_title;Button=" + id + "_button;PackId=" + pack + ";ItemIcon=" + icon +
           ";ItemLabel=" + label + ";Description=" + id + "_description;MaxDisplays=" + std::to_string(displays) +
           ";DisplayOrder=" + std::to_string(order) + ";";
}

// The label joins the item's and the pack's with "|". For Pack_Fire1 they differ, and the popup
// later shows them as name and stock.
std::string FireText(int displays, int order) {
    return PromoText("A", "Pack_Fire1", "lbl_fire|lbl_fire1", "IconFire1", displays, order);
}
// Both halves of the label are equal here, the case in which the popup leaves the stock empty.
std::string IceText(int displays, int order) {
    return PromoText("B", "Pack_Ice1", "lbl_ice|lbl_ice", "IconIce1", displays, order);
}

// Items returns its entries described, with "s:" in front of a text, so the expected texts need
// the same prefix.
Texts Described(const Texts& texts) {
    Texts described;
    for (const std::string& text : texts) {
        described.push_back("s:" + text);
    }
    return described;
}

}  // namespace

// The queue holds one text per display, and MaxDisplays counts down in them: template A with 3
// gives 3, 2, 1. An empty count or order is read as 1. With equal orders each notification gets
// one place per round, so B comes after A's first text; with orders 2 and 1, B comes before all of
// A's.
TEST(InAppManagerPromotionsQueue, DisplaysAndOrders) {
    const struct {
        const char* name;
        std::string orderA;
        std::string orderB;
        Texts stack;
    } rows[] = {
        {"equal orders interleave", "", "", {FireText(3, 1), IceText(1, 1), FireText(2, 1), FireText(1, 1)}},
        {"the lower order first", "2", "1", {IceText(1, 1), FireText(3, 2), FireText(2, 2), FireText(1, 2)}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PromotionsHost host;
        host.StartWith(PromosWith({SaleTemplate("A", "3", row.orderA), SaleTemplate("B", "", row.orderB),
                                   Promos({PromoOffer("Pack_Fire1", "5", "A"), PromoOffer("Pack_Ice1", "9", "B")})}));
        EXPECT_EQ(host.Items("tNotificationStack"), Described(row.stack));
    }
}

TEST(InAppManagerPromotionsQueue, SalesAfterPromosAndWhatStaysOut) {
    PromotionsHost host;
    host.StartWith(PromosWith({SaleTemplate("A"), SaleTemplate("Many", "1e9"),
                               Promos({PromoOffer("Pack_Fire1", "5", "A"), PromoOffer("Pack_Fire2", "5", "Unknown")}),
                               Soldes({SaleOffer("CategoryList:Powers/ItemList:Ice", "5", "A"),
                                       SaleOffer("CategoryList:Store", "5", "Many")})}));
    const Texts stack = host.Items("tNotificationStack");
    // One promo, one sale on Ice and 100 displays of Many make 102. The promo with the unknown
    // template adds none. It is an ASSERT because the checks below index up to 101.
    ASSERT_EQ(stack.size(), 102u);
    EXPECT_EQ(stack[0], "s:" + FireText(1, 1));
    // A sale's notification: the node's label, the item's icon, the node's name.
    EXPECT_EQ(stack[1],
              "s:Title=A_title;Button=A_button;PackId=Ice;ItemIcon=IconIce;ItemLabel=lbl_icelist;"
              "Description=A_description;MaxDisplays=1;DisplayOrder=1;");
    EXPECT_EQ(stack[2],
              "s:Title=Many_title;Button=Many_button;PackId=Store;ItemIcon=;ItemLabel=;"
              "Description=Many_description;MaxDisplays=100;DisplayOrder=1;");
    EXPECT_EQ(stack[101],
              "s:Title=Many_title;Button=Many_button;PackId=Store;ItemIcon=;ItemLabel=;"
              "Description=Many_description;MaxDisplays=1;DisplayOrder=1;");
    EXPECT_EQ(host.Logged("[PeltoShop] the template Many has MaxDisplays 1e+09, capped at 100."), 1);
    EXPECT_EQ(host.Logged("[PeltoShop] Unknown Template ID"), 1);
    // The unknown template does not stop the price change.
    EXPECT_EQ(host.Prices(), (Texts{"n:5", "n:5", "n:38", "n:100"}));
}

// A value holding ";" or "=" would cut the text or add keys: the
// notification stays out, the price change applies.
TEST(InAppManagerPromotionsQueue, SeparatorsKeepTheNotificationOut) {
    const struct {
        const char* name;
        std::string hudConfig;
        // Empty for a promo on Pack_Fire1, otherwise the page of a sale. It also decides which
        // name the warning must carry and which record shows that the offer was applied.
        std::string page;
        std::string key;
    } rows[] = {
        {"a pack label with ;", HUDConfigReplacing("LocId=\"lbl_fire1\"", "LocId=\"lbl;fire1\""), "", "ItemLabel"},
        {"an icon with =", HUDConfigReplacing("Icon=\"IconFire1\"", "Icon=\"Icon=Fire1\""), "", "ItemIcon"},
        {"a sale node's name with ;",
         HUDConfigReplacing("<CategoryList Name=\"Store\">", "<CategoryList Name=\"St;ore\">"), "CategoryList:St;ore",
         "PackId"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PromotionsHost host;
        const std::string offers =
            row.page.empty() ? Promos({PromoOffer("Pack_Fire1", "5", "A")}) : Soldes({SaleOffer(row.page, "10", "A")});
        host.StartWith(PromosWith({SaleTemplate("A"), offers}), row.hudConfig);
        EXPECT_EQ(host.Var("tNotificationStack"), "t:0");
        // The first count allows one such warning in all, and the second requires it to name the
        // right pack or node and the key at fault. Together they rule out a further warning about
        // another key.
        EXPECT_EQ(host.flow.Host().GetLog().CountPrefix("[PeltoShop] the notification of "), 1);
        EXPECT_EQ(host.flow.Host().GetLog().CountPrefix(std::string("[PeltoShop] the notification of ") +
                                                        (row.page.empty() ? "Pack_Fire1" : "St;ore") + " has a " +
                                                        row.key + " holding"),
                  1);
        if (row.page.empty()) {
            EXPECT_EQ(host.Prices()[0], "n:5");
        } else {
            // The store's pack has no price to reduce, so the proof that the sale was applied is
            // the page record.
            EXPECT_EQ(host.Own("htPageSolded"), (Entries{{"St;ore", "n:10"}}));
        }
    }
}

TEST(InAppManagerPromotionsQueue, SerializeAndParse) {
    PromotionsHost host;
    host.StartWith(PromosWith({}));
    std::string text;
    Entries parsed;
    host.Run([&](InAppManagerAI& model) {
        // The keys go in unsorted, with lengths from 1 to 3, so the order in the text is the
        // serializer's own work.
        const OVXX::AIVariable map = OVXX::hashtable.create();
        shop_helpers::Put(map, OVXX::S("bb"), OVXX::B(true));
        shop_helpers::Put(map, OVXX::S("n"), OVXX::N(2.5f));
        shop_helpers::Put(map, OVXX::S("a"), OVXX::S("x|y"));
        shop_helpers::Put(map, OVXX::S("nil"), OVXX::kNil);
        shop_helpers::Put(map, OVXX::S("c"), OVXX::B(false));
        text = shop_fixtures::Describe(model.serializeHashtable(map));
        // Covers the odd pieces: an empty value, a piece without "=", an empty key, and a second
        // "=", where "k2=a=b" keeps only "a". This is why notifications holding a separator are
        // kept out of the queue.
        const OVXX::AIVariable back = model.parseNotificationText(OVXX::S("k=v;empty=;alone;=x;k2=a=b;"));
        const float size = OVXX::hashtable.getSize(back).ToNumber();
        for (float i = 0.0f; i < size; i += 1.0f) {
            parsed[OVXX::hashtable.getKeyAt(back, OVXX::N(i)).ToString()] =
                shop_fixtures::Describe(OVXX::hashtable.getAt(back, OVXX::N(i)));
        }
    });
    // Shorter keys first; booleans and nil empty.
    EXPECT_EQ(text, "s:a=x|y;c=;n=2.5;bb=;nil=;");
    // Every value a text; a piece without "=" is a key of its own.
    EXPECT_EQ(parsed, (Entries{{"k", "s:v"}, {"empty", "s:"}, {"alone", "s:"}, {"", "s:x"}, {"k2", "s:a"}}));
}

// ---- shown on the main menu ----

namespace {

// The message is the same for promos and sales. What the popup has to display travels in
// htParameters, not in these arguments.
const std::string kShow = "now u0 NotificationPopupAI.onShowNotification(s:promo, s:Notification Test, n:7, n:1, b:1)";

// The economy and the popup (which knows no "promo" type here, so it keeps
// the parameters and shows nothing).
void StartWithPopup(PromotionsHost& host, const std::string& promos,
                    const std::string& hudConfig = shop_fixtures::kHUDConfig) {
    // The popup is attached first, so that its htParameters can be read from user 0 by EntriesOf.
    host.flow.Attach("NotificationPopupAI");
    host.StartWith(promos, hudConfig);
    host.Clear();
    // Switched on after start-up, so that only variables set from here on are traced.
    host.flow.TraceSlots({ScriptAPI::Slot::user_setAIVariable});
}

// Stands for one visit to the main menu. It returns only the lines that name the popup, in order,
// so an empty result means the popup was neither given parameters nor told to show.
Texts Show(PromotionsHost& host) {
    host.flow.ClearTrace();
    host.flow.Send(shop_fixtures::kModel, "onShowPromoNotifications");
    host.flow.Flush();
    Texts lines;
    for (const std::string& line : host.flow.TraceTexts()) {
        if (line.find("NotificationPopupAI") != std::string::npos) {
            // The handle's number is the run's own.
            const size_t handle = line.rfind(", h:");
            lines.push_back(handle == std::string::npos ? line : line.substr(0, handle) + ", h)");
        }
    }
    return lines;
}

// The order counts: the parameters must be in place before the popup is told to show them.
const Texts kShown = {"call user.setAIVariable(u0, s:NotificationPopupAI, s:htParameters, h)", kShow};

// The parameters that promos and sales share. The Parameter entry is the pack id for a promo and
// the node's name for a sale, and the callback entries lead to the handler tested by
// ButtonsByName.
Entries Common(const std::string& templateId, const std::string& pack, const std::string& icon) {
    return {{"CallbackAI", "s:InAppManagerAI"},
            {"CallbackHandler", "s:onNotificationCallback"},
            {"Parameter", "s:" + pack},
            {"IconShop.IconItem", "s:" + icon},
            {"Label.Text_Idle_Shop", "s:L(" + templateId + "_button)"},
            {"Label.Title", "s:L(" + templateId + "_title)"},
            {"Label.Description", "s:L(" + templateId + "_description)"}};
}

// Mind the two prices: Label.PricePromo takes the catalogue price and Label.Price the reduced one.
// For Pack_Fire1 with a promo at 5 they are 10 and 5.
Entries PromoParameters(const std::string& pack, const std::string& icon, const std::string& name,
                        const std::string& stock, const std::string& catalogue, const std::string& price) {
    Entries entries = Common("A", pack, icon);
    entries.insert({{"Type", "s:Promos"},
                    {"Label.Name", "s:" + name},
                    {"Label.PricePromo", "s:" + catalogue},
                    {"Label.Price", "s:" + price},
                    {"IconShop.Strikethrough", "s:Strikethrough"},
                    {"IconShop.IconMoney", "s:Korvas"},
                    {"IconShop.IconMoneyPromo", "s:Korvas"},
                    {"Label.Stock", "s:" + stock}});
    return entries;
}

}  // namespace

TEST(InAppManagerPromotionsShow, EmptyStackSetsAndSendsNothing) {
    PromotionsHost host;
    // The offer names no template, so it changes the price but queues nothing.
    StartWithPopup(host, PromosWith({Promos({PromoOffer("Pack_Fire1", "5")})}));
    EXPECT_EQ(Show(host), Texts{});
    EXPECT_TRUE(host.EntriesOf("NotificationPopupAI", "htParameters").empty());
}

TEST(InAppManagerPromotionsShow, PromoParameters) {
    const struct {
        const char* name;
        std::string offer;
        std::string hudConfig;
        Entries parameters;
    } rows[] = {
        {"two labels", PromoOffer("Pack_Fire1", "5", "A"), shop_fixtures::kHUDConfig,
         PromoParameters("Pack_Fire1", "IconFire1", "L(lbl_fire)", "L(lbl_fire1)", "10", "5")},
        {"the same label on both sides", PromoOffer("Pack_Ice1", "12.7", "A"), shop_fixtures::kHUDConfig,
         PromoParameters("Pack_Ice1", "IconIce1", "L(lbl_ice)", "", "40", "12")},
        // No label at all: the localisation is asked for "".
        {"a pack the HUD configuration lacks", PromoOffer("Pack_Bundle", "60", "A"),
         HUDConfigReplacing("      <Pack PackId=\"Pack_Bundle\" LocId=\"lbl_bundle1\" Icon=\"IconBundle1\"/>\n", ""),
         PromoParameters("Pack_Bundle", "", "L()", "", "100", "60")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PromotionsHost host;
        StartWithPopup(host, PromosWith({SaleTemplate("A"), Promos({row.offer})}), row.hudConfig);
        EXPECT_EQ(Show(host), kShown);
        // The whole table is compared, so a missing parameter fails as much as a wrong one. In the
        // rows above, the price 12.7 is shown as 12, and a pack unknown to the HUD configuration
        // gets an empty icon and stock.
        EXPECT_EQ(host.EntriesOf("NotificationPopupAI", "htParameters"), row.parameters);
        // The text left the queue when it was shown, and the template allows a single display.
        EXPECT_EQ(host.Var("tNotificationStack"), "t:0");
    }
}

TEST(InAppManagerPromotionsShow, SaleParametersAndTheQueueInOrder) {
    PromotionsHost host;
    StartWithPopup(host,
                   PromosWith({SaleTemplate("A"), Soldes({SaleOffer("CategoryList:Powers/ItemList:Ice", "5", "A"),
                                                          SaleOffer("CategoryList:Powers/ItemList:Fire", "30", "A"),
                                                          SaleOffer("CategoryList:Store", "100", "A")})}));
    // Three visits follow, each taking one text, so a different count would make every later
    // comparison misleading.
    ASSERT_EQ(host.Var("tNotificationStack"), "t:3");
    const struct {
        std::string node;
        std::string icon;
        std::string label;
        std::string percent;
    } visits[] = {{"Ice", "IconIce", "L(lbl_icelist)", "Sales05"},
                  {"Fire", "IconFire", "L(lbl_fire)", "Sales30"},
                  {"Store", "", "L()", "Sales100"}};
    for (const auto& visit : visits) {
        SCOPED_TRACE(visit.node);
        EXPECT_EQ(Show(host), kShown);
        Entries expected = Common("A", visit.node, visit.icon);
        expected.insert({{"Type", "s:Soldes"},
                         {"Label.Name", "s:" + visit.label},
                         {"IconShop.IconItemPercent", "s:" + visit.percent}});
        EXPECT_EQ(host.EntriesOf("NotificationPopupAI", "htParameters"), expected);
    }
    // The fourth visit: nothing left.
    EXPECT_EQ(Show(host), Texts{});
    EXPECT_EQ(host.Var("tNotificationStack"), "t:0");
}

// ---- the popup's buttons ----

TEST(InAppManagerPromotionsCallback, ButtonsByName) {
    // The pack id in the callback's second argument is passed on to the shop as its first
    // argument.
    const std::string shop =
        "send u0 FreemiumGameplayManagerAI.onOpenPeltoShop(s:Pack_Fire1, s:MainMenuAI, s:onProductPurchased, "
        "s:HUDMenuMain.)";
    const std::string hide = "send u0 NotificationPopupAI.onInstantHide()";
    const struct {
        const char* name;
        Arg button;
        Texts sent;
    } rows[] = {
        {"shop", Arg::Text("Notification_Btn_Shop"), {shop, hide}},
        {"shop before leave", Arg::Text("ShopLeave"), {shop, hide}},
        {"leave", Arg::Text("Notification_Btn_Leave"), {hide}},
        {"another button", Arg::Text("Notification_Btn_Close"), {}},
        {"lower case", Arg::Text("shop"), {}},
        {"nil", Arg::Nil(), {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PromotionsHost host;
        host.StartWith(PromosWith({}));
        host.flow.ClearTrace();
        host.flow.Send(shop_fixtures::kModel, "onNotificationCallback", {row.button, Arg::Text("Pack_Fire1")});
        host.flow.Flush();
        Texts sent;
        for (const std::string& line : host.flow.TraceTexts("send u0 ")) {
            // Lines addressed to the economy model are left out, so that the comparison covers
            // what it sends to others.
            if (line.find("InAppManagerAI.") == std::string::npos) {
                sent.push_back(line);
            }
        }
        EXPECT_EQ(sent, row.sent);
    }
}

}  // namespace promotions_test
