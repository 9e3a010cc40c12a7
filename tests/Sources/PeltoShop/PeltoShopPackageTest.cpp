// The PeltoShop package: its descriptors, the getters that ask the shop
// scripts at once and answer from their tables, the shop ids of prices and
// purchases, InitShop's texts and the remote catalogue still to come.

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "Sources/PeltoShop/ShopBed.h"
#include "Sources/support/ShopStandIns.h"
#include "support/AIProbeModel.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using shop_stand_in::Item;

namespace {

// Calls made straight through package_calls need this name. Those made through bed.Call give only
// the function.
constexpr const char* kPeltoShop = "PeltoShop";

// Turns an answer into texts such as "n:500" or "s:Korvas", so that a whole answer compares as one
// vector and a failure prints readable values. Reading stops at count; nothing beyond it is looked
// at here.
std::vector<std::string> Described(const package_calls::Answer& answer) {
    std::vector<std::string> described;
    for (i32 i = 0; i < answer.count; ++i) {
        described.push_back(ai_probe::Describe(answer.results[i]));
    }
    return described;
}

// The items of a table handle, described.
std::vector<std::string> TableItems(ScriptTestHost& host, const Value& table) {
    std::vector<std::string> items;
    const ScriptTestHost::CallResult size = host.Call(Slot::table_getSize, {table});
    // A size call that does not answer exactly one value is taken as an empty table, so the loop
    // below reads nothing.
    const int count = size.count == 1 ? static_cast<int>(size.results[0].GetNumber()) : 0;
    for (int i = 0; i < count; ++i) {
        // The first result is read without checking its count, which holds only because the index
        // stays between 0 and count - 1.
        items.push_back(
            ai_probe::Describe(host.Call(Slot::table_getAt, {table, host.N(static_cast<float>(i))}).results[0]));
    }
    return items;
}

}  // namespace

// Compares the published descriptors with two lists written out in full. The comparison goes by
// index, so moving a function or a constant breaks the test even when its texts are still right.
TEST(PeltoShopPackage, DescribesSixteenFunctionsAndSeventeenConstants) {
    const ScriptPackage* package = package_calls::FindPackage(kPeltoShop);
    // Stops on null, since everything below dereferences the package.
    ASSERT_NE(package, nullptr);
    struct Function {
        const char* name;
        const char* results;
        const char* arguments;
        const char* description;
    };
    // The order is the package's own. Several results or arguments share one string, separated by
    // commas, and a function without any has an empty string, as OnEnterFrame has for both.
    const Function functions[] = {
        {"getAllPackOfItem", "tAllPack", "sItemName, tPacks",
         "Return a table that contain every pack name of current item."},
        {"getItemNameOfPack", "sItemName", "sPackName", "Return item name of the current pack"},
        {"getSufficientMoneyPack", "sMoneyPackName", "nPrice, sMoneyName",
         "get the sufficient money pack that contains enough money for buying the pack sPackName"},
        {"getItemPriceWithRealMoney", "sMoneyName, nPrice", "nPeltoShopId",
         "get the price and the money used (which real money) for an item of the pelto shop."},
        {"getRemainingMoney", "nRemainingMoney", "sMoneyName",
         "Get the remaining money with the money name. If the money doesn't exist, create the save with 0 money."},
        {"getPackItemInfoAt", "sItemName, sActionType, nValue", "sPackName, nItemIndex",
         "Return info about the item.\nInfo are: name (save entry), action (type), value"},
        {"getPackItemCount", "nGameplayItems", "sPackName", "Get the number of gameplay items in the pack."},
        {"isPackBuyable", "nResult, sInfo", "sPackName",
         "Check if the player can buy a pack, if not return the reason."},
        {"getPackPrice", "nPrice, sMoney", "sPackName",
         "Get the pack price. If the pack can be bought by real money, return -1."},
        {"InitShop", "", "sListenerAIModelName, sHandlerName, sXMLVarName", ""},
        {"OnEnterFrame", "", "", ""},
        {"LaunchBuyItemRequest", "resok", "id", "Fonction de tentative d'achat"},
        {"onSaveHasBeenInitialized", "", "", "Download the xml. Since it need to save some info, call it after."},
        {"onRefresh", "", "",
         "Tell the plugin all the xmls retrieved from GetDownloadedXml() will be reloaded, allowing it to refresh."},
        {"GetDownloadedXml", "bOk", "sAIModelName, sXmlVariable, kXml, sGameVersion",
         "Retrieve an xml from the distant server..."},
        {"shouldRefresh", "bShouldRefresh", "", "Ask if a refresh is necessary."},
    };
    // This has to stop the test on a mismatch: the loop runs to the package's count, and a longer
    // package would read past the end of the array.
    ASSERT_EQ(package->GetFunctionCount(), std::size(functions));
    for (u32 i = 0; i < package->GetFunctionCount(); ++i) {
        const ScriptPackageFunction* d = package->GetFunctionAt(i);
        // EXPECT_STREQ compares characters and tells null from "", so a function without results
        // must publish an empty text and not a null pointer.
        EXPECT_STREQ(d->name, functions[i].name) << i;
        EXPECT_STREQ(d->results, functions[i].results) << i;
        EXPECT_STREQ(d->arguments, functions[i].arguments) << i;
        EXPECT_STREQ(d->description, functions[i].description) << i;
    }
    // Numbering starts again at 0 in each of the four groups, so a value has a meaning only within
    // its group: 2 is kBuyableResult_Not_Enough_Money, kMenuState_Not_Exist, kPopUp_Type_Error or
    // kXmlHUDConfig. The kXml numbers are the document kinds GetDownloadedXml takes.
    const std::pair<const char*, float> constants[] = {
        {"kBuyableResult_OK", 0},
        {"kBuyableResult_Not_Exist", 1},
        {"kBuyableResult_Not_Enough_Money", 2},
        {"kBuyableResult_Already_Bought", 3},
        {"kBuyableResult_Pack_Dependent", 4},
        {"kBuyableResult_Gameplay_Locked", 5},
        {"kBuyableResult_All_Item_Possessed", 6},
        {"kMenuState_OK", 0},
        {"kMenuState_Already_Created", 1},
        {"kMenuState_Not_Exist", 2},
        {"kPopUp_Type_Validation", 0},
        {"kPopUp_Type_Not_Enough_Money", 1},
        {"kPopUp_Type_Error", 2},
        {"kXmlEcoModel", 0},
        {"kXmlPackDescription", 1},
        {"kXmlHUDConfig", 2},
        {"kXmlPromos", 3},
    };
    ASSERT_EQ(package->GetConstantCount(), std::size(constants));
    for (u32 i = 0; i < package->GetConstantCount(); ++i) {
        const ScriptPackageConstant* c = package->GetConstantAt(i);
        EXPECT_STREQ(c->name, constants[i].first) << i;
        EXPECT_EQ(c->value.type, Value::kTypeNumber) << i;
        // Comparing floats exactly is fine here, as small whole numbers have no rounding.
        EXPECT_EQ(c->value.GetNumber(), constants[i].second) << i;
        EXPECT_STREQ(c->description, "") << i;
    }
    // The two sizes are typed by hand and not taken from the lists above, so a new function or
    // constant has to be counted here as well.
    package_calls::ExpectBoundSlots(kPeltoShop, 16, 17);
}

// One table: the model and handler asked, the arguments passed unchanged,
// the items answered in the function's order.
TEST(PeltoShopPackage, GettersAskTheScriptsAtOnceAndAnswerTheirTable) {
    ShopBed bed;
    ScriptTestHost& host = bed.Host();
    // For each row, answer is what the shop script is told to return, call is the only request it
    // may receive, and results is what the getter must hand back.
    struct Row {
        const char* function;
        std::vector<Value> arguments;
        const char* model;
        std::vector<Item> answer;
        std::string call;
        std::vector<std::string> results;
    };
    // getPackPrice swaps what it gets: the script answers "Korvas", 500 and the caller receives
    // 500, "Korvas". The other getters keep the script's order. A short answer is filled up with
    // nil, as in the second getPackItemInfoAt row, and a surplus item is dropped, as "extra" is. A
    // missing argument reaches the script as nil. Types are not converted either way:
    // isPackBuyable passes on the number 7 and returns the boolean true.
    const Row rows[] = {
        {"getPackPrice",
         {host.S("Pack_Fire_Level2")},
         "InAppManagerAI",
         {shop_stand_in::Text("Korvas"), shop_stand_in::Number(500)},
         "InAppManagerAI.onGetPackPrice(s:Pack_Fire_Level2)",
         {"n:500", "s:Korvas"}},
        {"getPackPrice",
         {host.S("Pack_Real")},
         "InAppManagerAI",
         {shop_stand_in::Text("Dollars"), shop_stand_in::Number(-1)},
         "InAppManagerAI.onGetPackPrice(s:Pack_Real)",
         {"n:-1", "s:Dollars"}},
        {"getPackItemInfoAt",
         {host.S("Pack_A"), host.N(2)},
         "InAppManagerAI",
         {shop_stand_in::Text("Fire"), shop_stand_in::Text("Add"), shop_stand_in::Number(3)},
         "InAppManagerAI.onGetPackItemInfo(s:Pack_A,n:2)",
         {"s:Fire", "s:Add", "n:3"}},
        {"getPackItemInfoAt",
         {host.S("Pack_A")},
         "InAppManagerAI",
         {shop_stand_in::Text("Fire")},
         "InAppManagerAI.onGetPackItemInfo(s:Pack_A,nil)",
         {"s:Fire", "nil", "nil"}},
        {"isPackBuyable",
         {host.S("Pack_A")},
         "InAppManagerAI",
         {shop_stand_in::Number(3), shop_stand_in::Text("owned")},
         "InAppManagerAI.onIsPackBuyable(s:Pack_A)",
         {"n:3", "s:owned"}},
        {"isPackBuyable",
         {host.N(7)},
         "InAppManagerAI",
         {shop_stand_in::Boolean(true)},
         "InAppManagerAI.onIsPackBuyable(n:7)",
         {"b:1", "nil"}},
        {"getSufficientMoneyPack",
         {host.N(250), host.S("Korvas")},
         "InAppManagerAI",
         {shop_stand_in::Text("Pack_Money1"), shop_stand_in::Text("extra")},
         "InAppManagerAI.onGetSufficientMoneyPack(n:250,s:Korvas)",
         {"s:Pack_Money1"}},
        {"getRemainingMoney",
         {host.S("Korvas")},
         "InAppManagerAI",
         {shop_stand_in::Number(120)},
         "InAppManagerAI.onGetRemainingMoney(s:Korvas)",
         {"n:120"}},
        {"getPackItemCount",
         {host.S("Pack_A")},
         "InAppManagerAI",
         {shop_stand_in::Number(4)},
         "InAppManagerAI.onGetPackItemCount(s:Pack_A)",
         {"n:4"}},
        {"getItemNameOfPack",
         {host.S("Pack_A")},
         "HUDPeltoShopAI",
         {shop_stand_in::Text("Water")},
         "HUDPeltoShopAI.onGetItemNameOfPack(s:Pack_A)",
         {"s:Water"}},
        {"getItemNameOfPack", {}, "HUDPeltoShopAI", {}, "HUDPeltoShopAI.onGetItemNameOfPack(nil)", {"nil"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.function) + " " + row.call);
        // The answer must be in place before the call, because the getter asks the script and
        // reads its table within that same call.
        shop_stand_in::SetAnswer(row.model, row.answer);
        // Requests pile up from row to row, and the exact comparison below may see only this
        // row's.
        shop_stand_in::ClearCalls();
        bed.ClearLog();
        const package_calls::Answer answer = bed.Call(row.function, row.arguments);
        // Comparing the whole list also rules out a second request and a request to the other
        // model.
        EXPECT_EQ(shop_stand_in::Calls(), std::vector<std::string>{row.call});
        EXPECT_EQ(Described(answer), row.results);
        EXPECT_TRUE(answer.RestUntouched());
        // Searching with rfind from position 0 can match only at the start, so this is a prefix
        // test. Lines about a registered AIModel are let through and any other line fails the row.
        for (const std::string& line : bed.Log()) {
            EXPECT_EQ(line.rfind("Registered AIModel", 0), 0u) << "getters log nothing: " << line;
        }
    }
}

// This getter answers through the table it is given and returns no results. Three old entries meet
// two new ones on purpose: overwriting from the front would leave "Old_3" behind, so the expected
// two items show that the table is emptied first.
TEST(PeltoShopPackage, GetAllPackOfItemLeavesExactlyTheAnswerInTheCallersTable) {
    ShopBed bed;
    ScriptTestHost& host = bed.Host();
    shop_stand_in::SetAnswer("HUDPeltoShopAI",
                             {shop_stand_in::Text("Pack_Fire_Level1"), shop_stand_in::Text("Pack_Fire_Level2")});
    ScriptTestHost::Scope scope(host);
    // Called from a running script, whose handles outlive the answer.
    host.RunAs(bed.InApp(), [&] {
        const Value packs = host.AnyOfKind(AIModelManager::kHandleTable);
        for (const char* old : {"Old_1", "Old_2", "Old_3"}) {
            host.Call(Slot::table_add, {packs, host.S(old)});
        }
        const package_calls::Answer answer =
            package_calls::Call(kPeltoShop, "getAllPackOfItem", {host.S("Fire"), packs});
        EXPECT_EQ(answer.count, 0);
        EXPECT_TRUE(answer.RestUntouched());
        // The script is sent only the item name; the caller's table is not passed on to it.
        EXPECT_EQ(shop_stand_in::Calls(), std::vector<std::string>{"HUDPeltoShopAI.onGetAllPackOfItem(s:Fire)"});
        EXPECT_EQ(TableItems(host, packs), (std::vector<std::string>{"s:Pack_Fire_Level1", "s:Pack_Fire_Level2"}));
    });
}

// With the shop scripts not running there is nobody to answer. A getter still returns its usual
// number of results, each nil: two for getPackPrice and one for getItemNameOfPack.
TEST(PeltoShopPackage, GettersAnswerNilWhenTheShopScriptsDoNotRun) {
    ShopBed bed(false);
    ScriptTestHost& host = bed.Host();
    EXPECT_EQ(Described(bed.Call("getPackPrice", {host.S("Pack_A")})), (std::vector<std::string>{"nil", "nil"}));
    EXPECT_EQ(Described(bed.Call("getItemNameOfPack", {host.S("Pack_A")})), std::vector<std::string>{"nil"});
    ScriptTestHost::Scope scope(host);
    const Value packs = host.AnyOfKind(AIModelManager::kHandleTable);
    host.Call(Slot::table_add, {packs, host.S("Old")});
    EXPECT_EQ(package_calls::Call(kPeltoShop, "getAllPackOfItem", {host.S("Fire"), packs}).count, 0);
    // Without an answer the caller's table keeps what it held. Emptying it before asking would
    // lose "Old".
    EXPECT_EQ(TableItems(host, packs), std::vector<std::string>{"s:Old"});
}

// The converted id is not returned to the caller, so the test reads it from the event that a
// purchase posts.
TEST(PeltoShopPackage, PurchasesAndPricesTakeTheShopIdAsAnUnsignedNumber) {
    ShopBed bed;
    ScriptTestHost& host = bed.Host();
    // From here on the engine keeps the posted events as texts, which Calls() returns.
    bed.Engine().Record(Slot::user_postEvent);
    struct Row {
        const char* name;
        Value id;
        const char* posted;
    };
    // Text counts only if it is a number as a whole, apart from blanks around it: " 12 " gives 12
    // and "12abc" gives 0. A boolean, nil, NaN and a negative number give 0 too, and a fraction is
    // cut off, so 7.9 gives 7. 2^33 lies above the unsigned 32-bit range and stops at its top,
    // about 4.29497e+09, where wrapping around would give 0.
    const Row rows[] = {
        {"the text 12", host.S("12"), "n:12"},
        {"blanks around", host.S(" 12 "), "n:12"},
        {"the text 12abc", host.S("12abc"), "n:0"},
        {"true", host.B(true), "n:0"},
        {"-3", host.N(-3), "n:0"},
        {"7.9", host.N(7.9f), "n:7"},
        {"NaN", host.N(std::numeric_limits<float>::quiet_NaN()), "n:0"},
        {"2^33", host.N(8589934592.0f), "n:4.29497e+09"},
        {"nil", host.Nil(), "n:0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Leaves only this row's event for the count of one below.
        bed.Engine().ClearCalls();
        const package_calls::Answer answer = bed.Call("LaunchBuyItemRequest", {row.id});
        EXPECT_EQ(Described(answer), std::vector<std::string>{"nil"});
        ASSERT_EQ(bed.Engine().Calls().size(), 1u);
        const std::string& posted = bed.Engine().Calls()[0];
        // The comma in front and the flag and bracket behind tie the match to the last two
        // arguments. Looking for "n:7" alone would also accept n:70.
        EXPECT_NE(posted.find(std::string(",") + row.posted + ",b:1)"), std::string::npos) << posted;
        // The price is the same whatever the id becomes, so this shows only that each form of id
        // is accepted, not how it is converted.
        EXPECT_EQ(Described(bed.Call("getItemPriceWithRealMoney", {row.id})),
                  (std::vector<std::string>{"s:$1337", "n:1337"}));
    }
}

// Listener names may arrive as numbers and are kept as text, 5 as "5" and 2.5 as "2.5".
TEST(PeltoShopPackage, InitShopPassesNumbersAsTheirText) {
    ShopBed bed;
    ScriptTestHost& host = bed.Host();
    // The first package call creates the shop and logs it. Making that call here and clearing the
    // log keeps that line away from the ones under test.
    bed.Call("OnEnterFrame", {});
    bed.ClearLog();
    bed.Call("InitShop", {host.S("InAppManagerAI"), host.N(5), host.S(shop_stand_in::kMarketSettings)});
    EXPECT_EQ(bed.LinesWith("[SHOP] init shop with listener InAppManagerAI/5"), 1);
    EXPECT_EQ(bed.Shop().GetListenerHandler(), "5");
    // The third argument is left out. The new listener model is stored all the same, although the
    // settings cannot be read.
    bed.Call("InitShop", {host.N(2.5f), host.S("onProductBought")});
    EXPECT_EQ(bed.Shop().GetListenerModel(), "2.5");
    EXPECT_EQ(bed.LinesWith("[PeltoShop] invalid xml ressource "), 1) << "a missing variable name reads no document";
}
