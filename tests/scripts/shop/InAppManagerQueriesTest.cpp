// The economy model's pack queries through its handlers and the PeltoShop
// package's getters: prices, buyability, contents, balances, the money
// pack that covers a sum, dependants and the packs a money buys; then every
// handler swept with hostile arguments.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "EconomyHost.h"

using namespace economy_test;
using shop_fixtures::EcoModelWith;
using shop_fixtures::PackDescriptionWith;
using shop_fixtures::ShopItem;

namespace {

// Checks what the economy model answers about a catalogue it has loaded, comparing each answer as
// text with a type prefix (n: number, s: text, b: boolean) or nil. CatalogueOf turns a list of
// Pack rows into the shop and description documents a host starts on. Tests then write stored
// money, history and items directly, ask through Ask (package getter) or Getter (model handler),
// and look into the model's tables with At and Keys. Some queries change state themselves, so the
// order of the lines inside a test matters.
struct Pack {
    std::string id;
    std::string money;
    std::string cost;
    // The Pack element's inside; no description when null.
    const char* inside;
};

// Shop ids run from 1 in list order, and a pack without a description still takes one. Such a pack
// therefore has a price but no content, the case Pack_NoContent stands for.
shop_fixtures::Catalogue CatalogueOf(const std::vector<Pack>& packs) {
    std::vector<std::string> items;
    std::vector<std::string> descriptions;
    int shopId = 1;
    for (const Pack& pack : packs) {
        items.push_back(ShopItem(std::to_string(shopId++), pack.id, pack.money, pack.cost));
        if (pack.inside != nullptr) {
            // The opening tag is left unclosed here, so inside has to bring the ">" itself, as
            // kAddOne does; an inside that starts with "<Content>" would give a broken document.
            descriptions.push_back("<Pack PackId=\"" + pack.id + "\"" + pack.inside + "</Pack>");
        }
    }
    return {EcoModelWith(items), PackDescriptionWith(descriptions)};
}

constexpr const char* kAddOne = "><Content><GameplayItem ItemId=\"X\" Qty=\"1\"/></Content>";

// The queries' catalogue.
const std::vector<Pack> kPacks = {
    {"Pack_250", "Korvas", "250", kAddOne},
    {"Pack_100", "Korvas", "100", kAddOne},
    {"Korvas1000", "RealMoney", "",
     "><VirtualMoneys><VirtualMoney Name=\"Korvas\" AddMoney=\"1000\"/></VirtualMoneys>"},
    {"Pack_NoContent", "Korvas", "5", nullptr},
    {"Pack_Bought", "Korvas", "1", "><Content><GameplayItem ItemId=\"B\"/></Content>"},
    {"Pack_Depends", "Korvas", "1",
     "><Content><GameplayItem ItemId=\"D\"/></Content>"
     "<Dependencies><UserSettings Name=\"S\"/><Pack PackId=\"A\"/></Dependencies>"},
    {"Pack_Set2", "Korvas", "1", "><Content><GameplayItem ItemId=\"Level\" Value=\"2\"/></Content>"},
    {"Pack_Add", "Korvas", "1", "><Content><GameplayItem ItemId=\"Level\" Qty=\"2\"/></Content>"},
    {"Pack_Sub", "Korvas", "1", "><Content><Pack PackId=\"A\"/></Content>"},
    // After Pack_NoContent in key order.
    {"Pack_Consumable_Z", "Korvas", "1", kAddOne},
};

// GoogleTest builds a new fixture for each test, so balances, history and removed index entries do
// not carry over from one test to the next.
class InAppManagerQueries : public ::testing::Test {
protected:
    // Stores no balance: the Balances test needs the entry to be missing at first, and the others
    // set their own.
    void SetUp() override { host.Start(CatalogueOf(kPacks)); }
    // Writes the stored entry directly instead of going through the model, which lets a test plant
    // values such as -5 or NaN.
    void SetBalance(float value) {
        shop_fixtures::SetStoredNumber(host.flow, shop_fixtures::kMoneyDictionary, shop_fixtures::kMoney, value);
    }
    // Reads the stored entry without asking the model, so it can tell nothing stored ("nil") from
    // a stored zero ("n:0"); asking the model would store the zero.
    std::string Balance() {
        return shop_fixtures::Stored(host.flow, shop_fixtures::kMoneyDictionary, shop_fixtures::kMoney);
    }
    // Answers (code, detail). The codes seen here: 0 buyable, 1 unknown or without content, 2 too
    // little money (detail: the money), 3 already bought, 4 pack dependency missing and 5 setting
    // missing (detail: its name), 6 nothing new to give.
    Texts Buyable(const char* pack) { return host.Ask<2>(PeltoShop::isPackBuyableFn, S(pack)); }

    EconomyHost host;
};

}  // namespace

// A pack paid with real money has no amount in the catalogue, so its price is -1 and only its text
// is useful; an unknown pack gives nil for both. For virtual money the text is the amount followed
// by the money's name: 250 and Korvas give 250Korvas.
TEST_F(InAppManagerQueries, PackPrice) {
    const struct {
        const char* pack;
        Texts answer;  // (price, text) as the package answers
    } rows[] = {
        {"Pack_250", {"n:250", "s:250Korvas"}}, {"Korvas1000", {"n:-1", "s:$1337"}}, {"Unknown", {"nil", "nil"}}};
    for (const auto& row : rows) {
        EXPECT_EQ(host.Ask<2>(PeltoShop::getPackPriceFn, S(row.pack)), row.answer) << row.pack;
    }
    // The handler's own order: text, then price.
    EXPECT_EQ(host.Getter("onGetPackPrice", {Arg::Text("Pack_250")}), (Texts{"s:250Korvas", "n:250"}));
}

// The steps build on each other: each stored entry removes one reason for refusal, so the next one
// shows. The balance of 1000 is above every price asked here, which keeps code 2 out of the way.
TEST_F(InAppManagerQueries, BuyableCodes) {
    SetBalance(1000);
    shop_fixtures::SetStoredBool(host.flow, shop_fixtures::kHistoryDictionary, "Pack_Bought", true);
    EXPECT_EQ(Buyable("Unknown"), (Texts{"n:1", "nil"}));
    // A price without content: not there, and gone from the price index.
    EXPECT_EQ(host.At("htPackPriceIndexByPackId", "Pack_NoContent"), "n:6");
    EXPECT_EQ(Buyable("Pack_NoContent"), (Texts{"n:1", "nil"}));
    EXPECT_EQ(host.At("htPackPriceIndexByPackId", "Pack_NoContent"), "nil");
    EXPECT_EQ(Buyable("Pack_Bought"), (Texts{"n:3", "nil"}));
    // Pack dependencies come first, whatever the document's order.
    EXPECT_EQ(Buyable("Pack_Depends"), (Texts{"n:4", "s:A"}));
    // A pack dependency is met by the history, a setting dependency by the items dictionary. This
    // entry also matters further down, where it leaves Pack_Sub with nothing new to give.
    shop_fixtures::SetStoredBool(host.flow, shop_fixtures::kHistoryDictionary, "A", true);
    EXPECT_EQ(Buyable("Pack_Depends"), (Texts{"n:5", "s:S"}));
    shop_fixtures::SetStoredBool(host.flow, shop_fixtures::kItemsDictionary, "S", true);
    EXPECT_EQ(Buyable("Pack_Depends"), (Texts{"n:0", "nil"}));
    // "set" 2: nothing stored, or 3 stored, gives nothing new; 1 stored does.
    EXPECT_EQ(Buyable("Pack_Set2"), (Texts{"n:6", "nil"}));
    shop_fixtures::SetStoredNumber(host.flow, shop_fixtures::kItemsDictionary, "Level", 3);
    EXPECT_EQ(Buyable("Pack_Set2"), (Texts{"n:6", "nil"}));
    // With Level still at 3, the pack that adds 2 is buyable while the one that sets 2 is not: an
    // addition always changes the stored number.
    EXPECT_EQ(Buyable("Pack_Add"), (Texts{"n:0", "nil"}));
    shop_fixtures::SetStoredNumber(host.flow, shop_fixtures::kItemsDictionary, "Level", 1);
    EXPECT_EQ(Buyable("Pack_Set2"), (Texts{"n:0", "nil"}));
    // The sub-pack A is in the history now.
    EXPECT_EQ(Buyable("Pack_Sub"), (Texts{"n:6", "nil"}));
    // Real money is not held in a stored balance, so there is nothing to compare the price with.
    EXPECT_EQ(Buyable("Korvas1000"), (Texts{"n:0", "nil"}));
}

// The price of 100 is tested on both sides of the limit: 99 is too little, exactly 100 is enough.
TEST_F(InAppManagerQueries, BuyableAgainstTheBalance) {
    const struct {
        float balance;
        Texts answer;
    } rows[] = {{99, {"n:2", "s:Korvas"}}, {100, {"n:0", "nil"}}, {0, {"n:2", "s:Korvas"}}};
    for (const auto& row : rows) {
        SetBalance(row.balance);
        EXPECT_EQ(Buyable("Pack_100"), row.answer) << row.balance;
    }
    SetBalance(0);
    EXPECT_EQ(Buyable("Korvas1000"), (Texts{"n:0", "nil"}));
}

TEST_F(InAppManagerQueries, ContentsAndCounts) {
    // Each entry is answered as (name, action, amount), with indices counted from 0. Korvas1000
    // has one entry, so index 1 is already past the end.
    const auto info = [&](const char* pack, float index) {
        return host.Ask<3>(PeltoShop::getPackItemInfoAtFn, S(pack), N(index));
    };
    EXPECT_EQ(info("Korvas1000", 0), (Texts{"s:Korvas", "s:moneyadd", "n:1000"}));
    EXPECT_EQ(info("Korvas1000", 1), (Texts{"nil", "nil", "nil"}));
    // For an entry that does not exist the handler returns a single nil, while the package getter
    // above fills all three of its results with nil.
    EXPECT_EQ(host.Getter("onGetPackItemInfo", {Arg::Text("Korvas1000"), Arg::Number(1)}), (Texts{"nil"}));
    EXPECT_EQ(host.Getter("onGetPackItemInfo", {Arg::Text("Korvas1000"), Arg::Number(-1)}), (Texts{"nil"}));
    EXPECT_EQ(host.Getter("onGetPackItemInfo", {Arg::Text("Unknown"), Arg::Number(0)}), (Texts{"nil"}));
    // The one gameplay item counts; the two dependencies of the pack do not.
    EXPECT_EQ(host.Ask<1>(PeltoShop::getPackItemCountFn, S("Pack_Depends")), (Texts{"n:1"}));
    // Sub-packs are not counted.
    EXPECT_EQ(host.Ask<1>(PeltoShop::getPackItemCountFn, S("Pack_Sub")), (Texts{"n:0"}));
    // An unknown pack has no count at all, which keeps it apart from a known pack that counts 0.
    EXPECT_EQ(host.Getter("onGetPackItemCount", {Arg::Text("Unknown")}), (Texts{"nil"}));
}

TEST_F(InAppManagerQueries, Balances) {
    // Never stored: 0, and 0 is stored.
    EXPECT_EQ(Balance(), "nil");
    EXPECT_EQ(host.Ask<1>(PeltoShop::getRemainingMoneyFn, S("Korvas")), (Texts{"n:0"}));
    EXPECT_EQ(Balance(), "n:0");
    SetBalance(42);
    EXPECT_EQ(host.Ask<1>(PeltoShop::getRemainingMoneyFn, S("Korvas")), (Texts{"n:42"}));
    // Unsound balances read as 0, with one warning, and are stored back as 0.
    for (const float tampered :
         {-5.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SetBalance(tampered);
        // Empties the log, so that the single warning expected below belongs to this value and not
        // to the one before it.
        host.Clear();
        EXPECT_EQ(host.Ask<1>(PeltoShop::getRemainingMoneyFn, S("Korvas")), (Texts{"n:0"})) << tampered;
        EXPECT_EQ(host.flow.Host().GetLog().CountPrefix("[PeltoShop] Virtual money Korvas: invalid stored balance"), 1)
            << tampered;
        EXPECT_EQ(Balance(), "n:0") << tampered;
    }
    // A money without a dictionary reads 0 and writes nowhere.
    EXPECT_EQ(host.Ask<1>(PeltoShop::getRemainingMoneyFn, S("Gold")), (Texts{"n:0"}));
    EXPECT_EQ(shop_fixtures::Stored(host.flow, shop_fixtures::kMoneyDictionary, "Gold"), "nil");
    SetBalance(12);
    host.Clear();
    host.flow.Send(kModel, "onLogRemainingMoney", {Arg::Text("Korvas")});
    host.flow.Flush();
    EXPECT_EQ(host.EconomyLog(), (Texts{"[PeltoShop] Virtual money Korvas remaining: 12"}));
}

TEST_F(InAppManagerQueries, ASavedFlagInPlaceOfTheBalanceReadsZeroWithAWarning) {
    // A saved entry keeps its type, so no number can replace the flag.
    shop_fixtures::SetStoredBool(host.flow, shop_fixtures::kMoneyDictionary, "Korvas", true);
    host.Clear();
    EXPECT_EQ(host.Ask<1>(PeltoShop::getRemainingMoneyFn, S("Korvas")), (Texts{"n:0"}));
    EXPECT_EQ(host.flow.Host().GetLog().CountPrefix(
                  "[PeltoShop] Virtual money Korvas: the saved entry is no number; the balance cannot be stored."),
              1);
    // Balance asks for a number, which a flag is not, hence nil. Had the query managed to store
    // its 0, as it does for unsound numbers, this would read n:0.
    EXPECT_EQ(Balance(), "nil");
}

// A refused amount must leave the 100 untouched. Subtracting -5 would raise the balance to 105,
// and NaN compares false with everything, so a plain "more than the balance" check would let it
// pass. Spending exactly 100 is allowed and leaves 0.
TEST_F(InAppManagerQueries, SpendVirtualMoney) {
    const struct {
        Arg amount;
        const char* after;
        bool refused;
    } rows[] = {{Arg::Number(30), "n:70", false},
                {Arg::Number(130), "n:100", true},
                {Arg::Number(-5), "n:100", true},
                {Arg::Number(std::numeric_limits<float>::quiet_NaN()), "n:100", true},
                {Arg::Number(std::numeric_limits<float>::infinity()), "n:100", true},
                {Arg::Nil(), "n:100", true},
                {Arg::Number(100), "n:0", false}};
    for (const auto& row : rows) {
        SetBalance(100);
        host.Clear();
        host.flow.Send(kModel, "onSpendVirtualMoney", {Arg::Text("Korvas"), row.amount});
        host.flow.Flush();
        EXPECT_EQ(Balance(), row.after) << row.after;
        EXPECT_EQ(host.flow.Host().GetLog().CountPrefix("[PeltoShop] onSpendVirtualMoney: cannot spend"),
                  row.refused ? 1 : 0);
    }
}

// The sum asked for is 300 and 100 is in stock, so a pack has to cover the missing 200. K250 is
// the smallest that does; measured against the full 300 it would be K500. When none reaches 200
// the largest, K150, is offered. Of two equal amounts the first key wins.
TEST(InAppManagerQueriesMoneyPack, SmallestCoveringElseLargest) {
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> packs;  // id, amount
        Texts answer;
    } rows[] = {
        {"one covers", {{"K500", "500"}, {"K150", "150"}, {"K250", "250"}, {"K250b", "250"}}, {"s:K250"}},
        {"none covers", {{"K50", "50"}, {"K150", "150"}, {"K150b", "150"}}, {"s:K150"}},
        {"no money pack", {}, {"nil"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A pack bought with Korvas is in every row's catalogue, so the last row has packs to look
        // at but none that gives money.
        std::vector<Pack> packs = {{"Pack_1", "Korvas", "1", kAddOne}};
        std::vector<std::string> insides;
        insides.reserve(row.packs.size());
        for (const auto& [id, amount] : row.packs) {
            insides.push_back(std::string("><VirtualMoneys><VirtualMoney Name=\"Korvas\" AddMoney=\"") + amount +
                              "\"/></VirtualMoneys>");
        }
        // Pack keeps a bare pointer into these strings. The pointers are taken once insides is
        // complete, since a growing vector may move its strings, and insides has to live until
        // CatalogueOf has copied the text.
        for (size_t i = 0; i < row.packs.size(); ++i) {
            packs.push_back({row.packs[i].first, "RealMoney", "", insides[i].c_str()});
        }
        EconomyHost host;
        host.Start(CatalogueOf(packs));
        shop_fixtures::SetStoredNumber(host.flow, shop_fixtures::kMoneyDictionary, shop_fixtures::kMoney, 100);
        EXPECT_EQ(host.Ask<1>(PeltoShop::getSufficientMoneyPackFn, N(300), S("Korvas")), row.answer);
        EXPECT_EQ(host.Logged("[InAppManagerAI] No money pack found"), row.packs.empty() ? 1 : 0);
    }
}

// Zed names A twice but is listed once. Be names A as a setting and as a pack and counts through
// the pack; Cee names it only as a setting and is left out.
TEST(InAppManagerQueriesDependants, EachDependantOnceInKeyOrder) {
    EconomyHost other;
    other.Start(CatalogueOf({
        {"A", "Korvas", "1", kAddOne},
        {"Zed", "Korvas", "1", "><Dependencies><Pack PackId=\"A\"/><Pack PackId=\"A\"/></Dependencies>"},
        {"Be", "Korvas", "1", "><Dependencies><UserSettings Name=\"A\"/><Pack PackId=\"A\"/></Dependencies>"},
        {"Cee", "Korvas", "1", "><Dependencies><UserSettings Name=\"A\"/></Dependencies>"},
    }));
    EXPECT_EQ(other.Getter("onGetPacksDependantOn", {Arg::Text("A")}), (Texts{"s:Be", "s:Zed"}));
    EXPECT_EQ(other.Getter("onGetPacksDependantOn", {Arg::Text("Nobody")}), (Texts{}));
}

TEST_F(InAppManagerQueries, PacksBuyableWithAMoney) {
    SetBalance(150);
    // The flag clear empties the result table before the search, and exclude leaves out packs the
    // balance cannot pay. Packs refused for other reasons stay out with either value of exclude.
    const auto compute = [&](bool clear, bool exclude) {
        host.flow.Send(kModel, "onComputePackBuyableWithMoney",
                       {Arg::Text("Korvas"), Arg::Boolean(clear), Arg::Boolean(exclude)});
        host.flow.Flush();
        return host.Keys("htPackBuyableWithMoneyResult");
    };
    // Pack_250 is short of money, Pack_Set2 has nothing new, Pack_Depends a
    // missing dependency; Pack_NoContent leaves the index on the way.
    EXPECT_EQ(compute(true, true), (Texts{"Pack_100", "Pack_Add", "Pack_Sub", "Pack_Bought", "Pack_Consumable_Z"}));
    // Keys come shorter first here, then by character, so Pack_Consumable_Z follows
    // Pack_NoContent. Its place in the result above shows that dropping an entry on the way does
    // not skip the next one.
    EXPECT_EQ(host.At("htPackPriceIndexByPackId", "Pack_NoContent"), "nil");
    // Without exclude, Pack_250 joins at a balance of 150, while Pack_Set2 and Pack_Depends are
    // still missing.
    EXPECT_EQ(compute(false, false),
              (Texts{"Pack_100", "Pack_250", "Pack_Add", "Pack_Sub", "Pack_Bought", "Pack_Consumable_Z"}));
    EXPECT_EQ(host.At("htPackBuyableWithMoneyResult", "Pack_250"), "n:250");
    // A key already there keeps its first value.
    host.Run([](InAppManagerAI& model) {
        OVXX::hashtable.set(model.GetVariable(S("htPackBuyableWithMoneyResult")), S("Pack_100"), N(7));
    });
    // Pack_250 stays although exclude is on again: the flag keeps packs from being added and does
    // not remove those already in the table.
    EXPECT_EQ(compute(false, true),
              (Texts{"Pack_100", "Pack_250", "Pack_Add", "Pack_Sub", "Pack_Bought", "Pack_Consumable_Z"}));
    EXPECT_EQ(host.At("htPackBuyableWithMoneyResult", "Pack_100"), "n:7");
    EXPECT_EQ(compute(true, true), (Texts{"Pack_100", "Pack_Add", "Pack_Sub", "Pack_Bought", "Pack_Consumable_Z"}));
    EXPECT_EQ(host.At("htPackBuyableWithMoneyResult", "Pack_100"), "n:100");
}

// The balance and the history entry are stored first so that a handler changing either under odd
// arguments would show at the end.
TEST_F(InAppManagerQueries, HandlersSweptWithHostileArguments) {
    SetBalance(100);
    shop_fixtures::SetStoredBool(host.flow, shop_fixtures::kHistoryDictionary, "A", true);
    host.flow.SweepHandlers(kModel, InAppManagerAI::GetHandlers());
    host.flow.Flush();
    // The swept restore waits for its save; once answered the model rests.
    EXPECT_EQ(host.flow.State(kModel), "restoreContent");
    host.flow.Send(kModel, "onEndSaveRestoreContent", {Arg::Number(1)});
    host.flow.Tick();
    host.flow.Flush();
    EXPECT_EQ(host.flow.State(kModel), "idle");
    EXPECT_EQ(Balance(), "n:100");
    EXPECT_EQ(shop_fixtures::Stored(host.flow, shop_fixtures::kHistoryDictionary, "A", true), "b:1");
    // X is the item that kAddOne gives, so nil means that no pack with this content was granted
    // during the sweep.
    EXPECT_EQ(shop_fixtures::Stored(host.flow, shop_fixtures::kItemsDictionary, "X"), "nil");
}
