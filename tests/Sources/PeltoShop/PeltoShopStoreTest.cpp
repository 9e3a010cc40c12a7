// The shop and its store stub: made once on first use, one placeholder
// price, faked purchases answered 0.2 s later on the host's clock, the
// listener and the market settings maps.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Sources/PeltoShop/ShopBed.h"
#include "Sources/support/ShopStandIns.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

namespace {

// Logged when the shop makes its implementation, so counting this line counts the creations.
constexpr const char* kCreated = "[SHOP] creating implementation class for abstract shop : PeltoShopNP::FakeShop";
// The bracket closes the handler name, so a handler whose name merely begins the same way does not
// match.
constexpr const char* kBought = "InAppManagerAI.onProductBought(";

// Keeps the listener the same in each test, so that only the settings variable differs between
// calls.
void InitShop(ShopBed& bed, const char* variable) {
    ScriptTestHost& host = bed.Host();
    bed.Call("InitShop", {host.S("InAppManagerAI"), host.S("onProductBought"), host.S(variable)});
}

// Picks the purchase answers out of the calls the shop scripts received, in the order they
// arrived. Nothing is cleared, so a later call in the same test returns the earlier purchases
// again.
std::vector<std::string> Bought() {
    std::vector<std::string> bought;
    for (const std::string& call : shop_stand_in::Calls()) {
        if (call.rfind(kBought, 0) == 0) {
            bought.push_back(call);
        }
    }
    return bought;
}

// xml.getRootElement of a document without a root.
i32 NoRoot(i32, const Value*, Value* results) {
    // The caller may pass no room for results. The count of one is answered in that case too.
    if (results != nullptr) {
        results[0] = Value::MakeNil();
    }
    return 1;
}

}  // namespace

TEST(PeltoShopStore, FirstCallCreatesTheStubOnceAndEveryPriceIsThePlaceholder) {
    ShopBed bed;
    ScriptTestHost& host = bed.Host();
    // Cleared before the first package call and not after it, because the creation line logged by
    // that call is counted below.
    bed.ClearLog();
    // A small number, a large one, a text and nil: the price must not depend on how the id is
    // given.
    const Value ids[] = {host.N(3), host.N(424242), host.S("17"), host.Nil()};
    for (const Value& id : ids) {
        const package_calls::Answer price = bed.Call("getItemPriceWithRealMoney", {id});
        ASSERT_EQ(price.count, 2);
        // The type is asserted first, as the text is read only from a value known to be a string.
        ASSERT_EQ(price.results[0].type, Value::kTypeString);
        EXPECT_STREQ(price.results[0].text, "$1337");
        EXPECT_EQ(price.results[1].type, Value::kTypeNumber);
        EXPECT_EQ(price.results[1].GetNumber(), 1337.0f);
    }
    EXPECT_EQ(bed.Call("OnEnterFrame", {}).count, 0);
    EXPECT_EQ(bed.LinesWith(kCreated), 1);
    EXPECT_EQ(bed.Log().size(), 1u) << "the prices and the update log nothing";
    // Listed or not in the market settings, the price is the same.
    EXPECT_EQ(bed.Shop().GetPrice(0).text, "$1337");
    // Together with 0 above, this covers both ends of the unsigned id range. The shop is asked
    // directly, without the conversion that script arguments go through.
    EXPECT_EQ(bed.Shop().GetPrice(0xFFFFFFFFu).amount, 1337.0f);
}

// Two purchases are started before a single frame runs, so both fall due together and only the
// order of posting can decide which one the listener hears of first.
TEST(PeltoShopStore, BuysReachTheListenerInOrderAfterTheDelay) {
    ShopBed bed;
    ScriptTestHost& host = bed.Host();
    InitShop(bed, shop_stand_in::kMarketSettings);
    // Removes the lines of InitShop, as the log is compared as a whole below.
    bed.ClearLog();
    for (const float id : {7.0f, 9.0f}) {
        const package_calls::Answer answer = bed.Call("LaunchBuyItemRequest", {host.N(id)});
        EXPECT_EQ(answer.count, 1);
        // The call itself answers nil. The outcome comes later, through the listener's handler.
        EXPECT_EQ(answer.results[0].type, Value::kTypeNil);
    }
    EXPECT_EQ(bed.Log(), (std::vector<std::string>{"[SHOP] Buy request, faking a purchase for id : 7.",
                                                   "[SHOP] Buy request, faking a purchase for id : 9."}));
    // 15 frames of 0.01 s make 0.15 s, short of the 0.2 s delay, and ten more make 0.25 s, past
    // it. The 0.05 s left on both sides keeps the rounding of summed frame times from deciding the
    // result.
    host.RunFrames(15, 0.01f);
    EXPECT_TRUE(Bought().empty()) << "0.15 s: not yet";
    host.RunFrames(10, 0.01f);
    EXPECT_EQ(Bought(), (std::vector<std::string>{"InAppManagerAI.onProductBought(n:7,b:1)",
                                                  "InAppManagerAI.onProductBought(n:9,b:1)"}));
}

// Settings that cannot be read must not cost the shop its listener. The order of the two log lines
// shows which step comes first, and the purchase at the end shows that the stored names work.
TEST(PeltoShopStore, InitStoresTheListenerBeforeItReadsTheSettings) {
    ShopBed bed;
    ScriptTestHost& host = bed.Host();
    // Creates the shop beforehand, so that the log compared below holds exactly the two lines of
    // InitShop.
    bed.Call("getItemPriceWithRealMoney", {host.N(1)});
    bed.ClearLog();
    InitShop(bed, shop_stand_in::kNumberVariable);
    EXPECT_EQ(bed.Log(), (std::vector<std::string>{"[SHOP] init shop with listener InAppManagerAI/onProductBought",
                                                   "[PeltoShop] invalid xml ressource nMarketNumber"}));
    EXPECT_EQ(bed.Shop().GetListenerModel(), "InAppManagerAI");
    EXPECT_EQ(bed.Shop().GetListenerHandler(), "onProductBought");
    bed.Call("LaunchBuyItemRequest", {host.N(5)});
    // 30 frames make 0.3 s, enough for the delayed answer to arrive.
    host.RunFrames(30, 0.01f);
    EXPECT_EQ(Bought(), std::vector<std::string>{"InAppManagerAI.onProductBought(n:5,b:1)"});
}

// Covers a purchase without a listener, then two calls of InitShop with different documents.
TEST(PeltoShopStore, BuyBeforeInitPostsToEmptyNamesAndLaterInitsOnlyAdd) {
    ShopBed bed;
    ScriptTestHost& host = bed.Host();
    bed.Engine().Record(Slot::user_postEvent);
    bed.Call("LaunchBuyItemRequest", {host.N(4)});
    ASSERT_EQ(bed.Engine().Calls().size(), 1u);
    // From left to right: the delay of 0.2 s, an empty model name, an empty handler name, the id 4
    // and the flag. The event is posted even though no listener has been named.
    EXPECT_NE(bed.Engine().Calls()[0].find(",n:0.2,s:,s:,n:4,b:1)"), std::string::npos) << bed.Engine().Calls()[0];
    host.RunFrames(30, 0.01f);
    EXPECT_TRUE(Bought().empty());

    // The second document no longer lists "a", yet "a" stays in both maps next to "b". InitShop
    // adds to what earlier calls have read and does not clear it.
    bed.SetMarketSettings(R"(<M><Products><Product ProductId="a" PeltoShopId="1"/></Products></M>)");
    InitShop(bed, shop_stand_in::kMarketSettings);
    bed.SetMarketSettings(R"(<M><Products><Product ProductId="b" PeltoShopId="2"/></Products></M>)");
    InitShop(bed, shop_stand_in::kMarketSettings);
    EXPECT_EQ(bed.Shop().GetProductIdToShopId(), (std::map<std::string, float>{{"a", 1.0f}, {"b", 2.0f}}));
    EXPECT_EQ(bed.Shop().GetShopIdToProductId(), (std::map<float, std::string>{{1.0f, "a"}, {2.0f, "b"}}));
}

TEST(PeltoShopStore, MarketSettingsFillBothMapsOrLogTheirError) {
    using ToShop = std::map<std::string, float>;
    using ToProduct = std::map<float, std::string>;
    // The two maps are listed separately because one is not always the reverse of the other.
    struct Row {
        const char* name;
        const char* variable;
        const char* document;  // null: the document stays empty
        bool noRoot;
        ToShop toShop;
        ToProduct toProduct;
        std::vector<std::string> errors;
    };
    // The two errors about the document's structure begin with this text and differ only in their
    // ending.
    const std::string settings = "[PeltoShop] loadMarketSpecSettings: Market Specialized Settings xMarketSpecSettings";
    // When a key repeats, the later product wins, in each map on its own. "p" with 3 and then 4
    // ends as p to 4, while 3 and 4 both still lead to "p". "abc" and a missing id both read as 0,
    // so 0 leads to "none", the later one. 1e30 and 0xFFFFFFFFFF both end at 4294967296, the float
    // nearest to the largest unsigned 32-bit number. Only the first Products element is read, so
    // "second" appears in neither map.
    const Row rows[] = {
        {"a product id twice: the last shop id wins",
         shop_stand_in::kMarketSettings,
         R"(<Root><Products><Product ProductId="p" PeltoShopId="3"/><Product ProductId="p" PeltoShopId="4"/></Products></Root>)",
         false,
         {{"p", 4.0f}},
         {{3.0f, "p"}, {4.0f, "p"}},
         {}},
        {"hexadecimal, unreadable and missing shop ids",
         shop_stand_in::kMarketSettings,
         R"(<R><Products><Product ProductId="hex" PeltoShopId="0x10"/><Product ProductId="abc" PeltoShopId="abc"/>)"
         R"(<Product ProductId="none"/></Products></R>)",
         false,
         {{"hex", 16.0f}, {"abc", 0.0f}, {"none", 0.0f}},
         {{16.0f, "hex"}, {0.0f, "none"}},
         {}},
        {"NaN gives 0, 2^32 and above saturate",
         shop_stand_in::kMarketSettings,
         R"(<R><Products><Product ProductId="nan" PeltoShopId="nan"/><Product ProductId="big" PeltoShopId="1e30"/>)"
         R"(<Product ProductId="top" PeltoShopId="0xFFFFFFFFFF"/><Product ProductId="one" PeltoShopId="1"/></Products></R>)",
         false,
         {{"nan", 0.0f}, {"big", 4294967296.0f}, {"top", 4294967296.0f}, {"one", 1.0f}},
         {{0.0f, "nan"}, {1.0f, "one"}, {4294967296.0f, "top"}},
         {}},
        {"other children and a product without a store id are skipped",
         shop_stand_in::kMarketSettings,
         R"(<R><Products><Other ProductId="o" PeltoShopId="8"/><Product PeltoShopId="9"/>)"
         R"(<Product ProductId="k" PeltoShopId="2"/></Products><Products><Product ProductId="second" PeltoShopId="5"/></Products></R>)",
         false,
         {{"k", 2.0f}},
         {{2.0f, "k"}},
         {}},
        {"products without a product",
         shop_stand_in::kMarketSettings,
         R"(<R><Products><Thing/></Products></R>)",
         false,
         {},
         {},
         {}},
        {"a number variable",
         shop_stand_in::kNumberVariable,
         nullptr,
         false,
         {},
         {},
         {"[PeltoShop] invalid xml ressource nMarketNumber"}},
        {"a variable the model lacks",
         "xMissing",
         nullptr,
         false,
         {},
         {},
         {"[PeltoShop] invalid xml ressource xMissing"}},
        {"no root", shop_stand_in::kMarketSettings, "<R/>", true, {}, {}, {settings + ": root element nil."}},
        {"no products",
         shop_stand_in::kMarketSettings,
         R"(<R><Product ProductId="p" PeltoShopId="1"/></R>)",
         false,
         {},
         {},
         {settings + ": no products defined (<Products>)."}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new bed for each row, since products stay in the maps from one InitShop to the next.
        ShopBed bed;
        if (row.document != nullptr) {
            bed.SetMarketSettings(row.document);
        }
        if (row.noRoot) {
            // Has to be in place before InitShop, which is where the root is asked for.
            bed.Engine().Override(Slot::xml_getRootElement, &NoRoot);
        }
        bed.Call("OnEnterFrame", {});
        bed.ClearLog();
        InitShop(bed, row.variable);
        std::vector<std::string> errors;
        // Only lines of the error level are collected. InitShop also logs its listener, and that
        // line must not count as an error.
        for (const LogRecorder::Line& line : bed.Host().GetLog().Lines()) {
            if (line.level == LogRecorder::kError) {
                errors.push_back(line.text);
            }
        }
        EXPECT_EQ(errors, row.errors);
        EXPECT_EQ(bed.Shop().GetProductIdToShopId(), row.toShop);
        EXPECT_EQ(bed.Shop().GetShopIdToProductId(), row.toProduct);
        // Checked in each row, so also in those whose settings fail.
        EXPECT_EQ(bed.Shop().GetListenerModel(), "InAppManagerAI");
    }
}
