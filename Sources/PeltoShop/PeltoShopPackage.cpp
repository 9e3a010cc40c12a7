/*
 * Exposes native functions to scripts under the package name PeltoShop and forwards each call to
 * one of three places. The catalogue getters send an event to a script model, then read the answer
 * table its handler left in a variable. The shop functions go to the AbstractShop instance, and
 * the rest go to RemoteCatalogue. The getters depend on the event being handled before the send
 * returns, and InitShop has to come before a purchase so that the outcome finds its listener.
 */
#include "PeltoShop/PeltoShopPackage.h"

#include <initializer_list>
#include <string>

#include "Common/pEngine/Core/EngineCall.h"
#include "Common/pEngine/Core/ScriptArgs.h"
#include "Common/pEngine/Core/ScriptResults.h"
#include "PeltoShop/AbstractShop.h"
#include "PeltoShop/RemoteCatalogue.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

// [SECTION] the catalogue getters
// [SECTION] the shop
// [SECTION] the remote catalogue
// [SECTION] descriptors

namespace {

// Two script models answer the getters. Each has one answer variable for all its questions, so an
// answer has to be read before the same model is asked again.
constexpr const char* kInAppManager = "InAppManagerAI";
constexpr const char* kInAppAnswer = "tLastGetterResult";
constexpr const char* kShopHud = "HUDPeltoShopAI";
constexpr const char* kShopHudAnswer = "tLastGetterValue";

// A failed lookup gives nil, which Ask then passes on in the user's place.
Value UserZero() {
    const Value index = Value::MakeNumber(0.0f);
    Value user = Value::MakeNil();
    if (pEngine::CallEngine(Slot::application_getUserAt, 1, &index, &user) < 1) {
        user = Value::MakeNil();
    }
    return user;
}

// ---- the catalogue getters ----

// Sends handler(the first argumentCount arguments, missing ones nil) to the
// model on user 0 at once, then returns its answer table (nil when the model
// has no instance there). The user is looked up again after the handler.
Value Ask(const char* model, const char* handler, const char* answer, const pEngine::ScriptArgs& in,
          i32 argumentCount) {
    // Room for the three leading values and two arguments, the largest argumentCount passed here.
    // A getter that hands on three arguments needs a bigger array.
    Value event[5] = {UserZero(), Value::MakeString(model), Value::MakeString(handler)};
    for (i32 i = 0; i < argumentCount; ++i) {
        event[3 + i] = in.At(i);
    }
    pEngine::CallEngine(Slot::user_sendEventImmediate, 3 + argumentCount, event, nullptr);
    // The handler can't return a value through the event, so its answer is fetched from the
    // model's variable in a second step.
    const Value variable[] = {UserZero(), Value::MakeString(model), Value::MakeString(answer)};
    Value table = Value::MakeNil();
    if (pEngine::CallEngine(Slot::user_getAIVariable, 3, variable, &table) < 1) {
        table = Value::MakeNil();
    }
    return table;
}

// Item index of the table (counted from 0), as the handler stored it; nil
// when the table or the item is missing.
Value ItemAt(const Value& table, float index) {
    const Value arguments[] = {table, Value::MakeNumber(index)};
    Value item = Value::MakeNil();
    // The type test comes first, so the engine is not asked to index an answer that is no table.
    if (table.type != Value::kTypeHandle || pEngine::CallEngine(Slot::table_getAt, 2, arguments, &item) < 1) {
        item = Value::MakeNil();
    }
    return item;
}

// A getter that answers items of the answer table, in the order given.
i32 Answer(Value* results, const Value& table, std::initializer_list<float> items) {
    pEngine::ScriptResults out(results);
    // Each index gives one result even when its item is missing, so a script can rely on the
    // number of values: {0, 1, 2} on a table of two items gives the two items and a nil.
    for (const float index : items) {
        out.Put(ItemAt(table, index));
    }
    return out.Done();
}

// The caller's table (argument 1) ends up holding the whole answer.
i32 GetAllPackOfItem(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    // Only argument 0, the item name, goes to the handler; argument 1 is the table to fill and
    // stays on this side.
    const Value table = Ask(kShopHud, "onGetAllPackOfItem", kShopHudAnswer, in, 1);
    // When the model gives no table, the caller's table is left as it was.
    if (table.type == Value::kTypeHandle) {
        const Value copy[] = {in.At(1), table};
        pEngine::CallEngine(Slot::table_copy, 2, copy, nullptr);
    }
    return 0;
}

i32 GetItemNameOfPack(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    // The name comes back as item 0 of the answer table; without a table the script gets nil.
    return Answer(results, Ask(kShopHud, "onGetItemNameOfPack", kShopHudAnswer, in, 1), {0});
}

i32 GetSufficientMoneyPack(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    // Both arguments, the price and the money name, are handed on in the order the script gave
    // them.
    return Answer(results, Ask(kInAppManager, "onGetSufficientMoneyPack", kInAppAnswer, in, 2), {0});
}

i32 GetRemainingMoney(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    return Answer(results, Ask(kInAppManager, "onGetRemainingMoney", kInAppAnswer, in, 1), {0});
}

i32 GetPackItemInfoAt(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    // One question brings three results, in the order the descriptor names them: item name, action
    // type and value.
    return Answer(results, Ask(kInAppManager, "onGetPackItemInfo", kInAppAnswer, in, 2), {0, 1, 2});
}

i32 GetPackItemCount(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    return Answer(results, Ask(kInAppManager, "onGetPackItemCount", kInAppAnswer, in, 1), {0});
}

i32 IsPackBuyable(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    // Item 0 is the result number and item 1 the text that goes with it, so a script can show the
    // reason without asking again.
    return Answer(results, Ask(kInAppManager, "onIsPackBuyable", kInAppAnswer, in, 1), {0, 1});
}

// The handler stores the money name, then the price: answered as (price, money).
i32 GetPackPrice(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    // The indexes are swapped on purpose: a stored table of "gold", 50 comes back as 50, "gold".
    return Answer(results, Ask(kInAppManager, "onGetPackPrice", kInAppAnswer, in, 1), {1, 0});
}

// ---- the shop ----

// A number, or a text read whole as one, truncated towards zero and
// saturated (negative and NaN give 0); anything else 0.
u32 ShopId(const pEngine::ScriptArgs& in) {
    return in.UInt(0);
}

// Turns a missing text into an empty one, since building a std::string from a null pointer is
// undefined behaviour.
const char* TextOf(const pEngine::ScriptArgs& in, i32 i) {
    const char* text = in.Text(i);
    return text != nullptr ? text : "";
}

i32 GetItemPriceWithRealMoney(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    const ShopPrice price = AbstractShop::GetInstance()->GetPrice(ShopId(in));
    // price is destroyed when this function returns, while the script reads the result later. The
    // text is therefore copied to the string pool instead of being answered from price.
    const char* text = Value::StringPoolCopy(price.text.c_str());
    pEngine::ScriptResults out(results);
    out.String(text != nullptr ? text : "");
    out.Number(price.amount);
    return out.Done();
}

i32 InitShop(i32 argc, const Value* args, Value*) {
    const pEngine::ScriptArgs in(argc, args);
    AbstractShop* shop = AbstractShop::GetInstance();
    // The texts are copied before Init makes engine calls of its own.
    const std::string model = TextOf(in, 0);
    const std::string handler = TextOf(in, 1);
    const std::string variable = TextOf(in, 2);
    // Arguments the script left out arrive here as empty texts, not as null.
    shop->Init(model.c_str(), handler.c_str(), variable.c_str());
    return 0;
}

i32 OnEnterFrame(i32, const Value*, Value*) {
    // The shop gets its turn for periodic work when a script calls this function; what happens in
    // that turn is up to the concrete shop.
    AbstractShop::GetInstance()->Update();
    return 0;
}

// The outcome reaches the listener given to InitShop.
i32 LaunchBuyItemRequest(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    // What Buy returns is not passed on: the script gets nil either way and has to wait for the
    // event to its handler.
    AbstractShop::GetInstance()->Buy(ShopId(in));
    pEngine::ScriptResults out(results);
    out.Nil();
    return out.Done();
}

// ---- the remote catalogue ----

i32 OnSaveHasBeenInitialized(i32, const Value*, Value*) {
    // Until this has been called, RemoteCatalogue turns download attempts away.
    RemoteCatalogue::onSaveHasBeenInitialized();
    return 0;
}

i32 OnRefresh(i32, const Value*, Value*) {
    // Lets the next GetDownloadedXml install a newly fetched pack; otherwise later requests keep
    // reading the one already in use.
    RemoteCatalogue::onRefresh();
    return 0;
}

i32 GetDownloadedXml(i32 argc, const Value* args, Value* results) {
    const pEngine::ScriptArgs in(argc, args);
    // Copied for the same reason as in InitShop: RemoteCatalogue makes many engine calls while it
    // still needs these texts.
    const std::string model = TextOf(in, 0);
    const std::string variable = TextOf(in, 1);
    const std::string version = TextOf(in, 3);
    // The kind goes on as the raw script value, because RemoteCatalogue converts it and deals with
    // unknown kinds itself.
    const bool ok = RemoteCatalogue::GetDownloadedXml(model.c_str(), variable.c_str(), in.At(2), version.c_str());
    pEngine::ScriptResults out(results);
    out.Boolean(ok);
    return out.Done();
}

i32 ShouldRefresh(i32, const Value*, Value* results) {
    // More than a question: it may start a download before it answers.
    const bool refresh = RemoteCatalogue::shouldRefresh();
    pEngine::ScriptResults out(results);
    out.Boolean(refresh);
    return out.Done();
}

// ---- descriptors ----

constexpr ScriptPackageFunction kFunctions[] = {
    {"getAllPackOfItem", &GetAllPackOfItem, "tAllPack", "sItemName, tPacks",
     "Return a table that contain every pack name of current item.", 0},
    {"getItemNameOfPack", &GetItemNameOfPack, "sItemName", "sPackName", "Return item name of the current pack", 0},
    {"getSufficientMoneyPack", &GetSufficientMoneyPack, "sMoneyPackName", "nPrice, sMoneyName",
     "get the sufficient money pack that contains enough money for buying the pack sPackName", 0},
    {"getItemPriceWithRealMoney", &GetItemPriceWithRealMoney, "sMoneyName, nPrice", "nPeltoShopId",
     "get the price and the money used (which real money) for an item of the pelto shop.", 0},
    {"getRemainingMoney", &GetRemainingMoney, "nRemainingMoney", "sMoneyName",
     "Get the remaining money with the money name. If the money doesn't exist, create the save with 0 money.", 0},
    {"getPackItemInfoAt", &GetPackItemInfoAt, "sItemName, sActionType, nValue", "sPackName, nItemIndex",
     "Return info about the item.\nInfo are: name (save entry), action (type), value", 0},
    {"getPackItemCount", &GetPackItemCount, "nGameplayItems", "sPackName",
     "Get the number of gameplay items in the pack.", 0},
    {"isPackBuyable", &IsPackBuyable, "nResult, sInfo", "sPackName",
     "Check if the player can buy a pack, if not return the reason.", 0},
    {"getPackPrice", &GetPackPrice, "nPrice, sMoney", "sPackName",
     "Get the pack price. If the pack can be bought by real money, return -1.", 0},
    {"InitShop", &InitShop, "", "sListenerAIModelName, sHandlerName, sXMLVarName", "", 0},
    {"OnEnterFrame", &OnEnterFrame, "", "", "", 0},
    {"LaunchBuyItemRequest", &LaunchBuyItemRequest, "resok", "id", "Fonction de tentative d'achat", 0},
    {"onSaveHasBeenInitialized", &OnSaveHasBeenInitialized, "", "",
     "Download the xml. Since it need to save some info, call it after.", 0},
    {"onRefresh", &OnRefresh, "", "",
     "Tell the plugin all the xmls retrieved from GetDownloadedXml() will be reloaded, allowing it to refresh.", 0},
    {"GetDownloadedXml", &GetDownloadedXml, "bOk", "sAIModelName, sXmlVariable, kXml, sGameVersion",
     "Retrieve an xml from the distant server...", 0},
    {"shouldRefresh", &ShouldRefresh, "bShouldRefresh", "", "Ask if a refresh is necessary.", 0},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0}};

// The numbers start at 0 again in each group, so a value means something only within its group: 1
// is kBuyableResult_Not_Exist, kMenuState_Already_Created and kXmlPackDescription alike. The kXml
// values index the name list in RemoteCatalogue's ElementName, so the two lists have to change
// together. The last row, without a name, ends the table.
constexpr ScriptPackageConstant kConstants[] = {{"kBuyableResult_OK", Value::MakeNumber(0.0f), "", 0},
                                                {"kBuyableResult_Not_Exist", Value::MakeNumber(1.0f), "", 0},
                                                {"kBuyableResult_Not_Enough_Money", Value::MakeNumber(2.0f), "", 0},
                                                {"kBuyableResult_Already_Bought", Value::MakeNumber(3.0f), "", 0},
                                                {"kBuyableResult_Pack_Dependent", Value::MakeNumber(4.0f), "", 0},
                                                {"kBuyableResult_Gameplay_Locked", Value::MakeNumber(5.0f), "", 0},
                                                {"kBuyableResult_All_Item_Possessed", Value::MakeNumber(6.0f), "", 0},
                                                {"kMenuState_OK", Value::MakeNumber(0.0f), "", 0},
                                                {"kMenuState_Already_Created", Value::MakeNumber(1.0f), "", 0},
                                                {"kMenuState_Not_Exist", Value::MakeNumber(2.0f), "", 0},
                                                {"kPopUp_Type_Validation", Value::MakeNumber(0.0f), "", 0},
                                                {"kPopUp_Type_Not_Enough_Money", Value::MakeNumber(1.0f), "", 0},
                                                {"kPopUp_Type_Error", Value::MakeNumber(2.0f), "", 0},
                                                {"kXmlEcoModel", Value::MakeNumber(0.0f), "", 0},
                                                {"kXmlPackDescription", Value::MakeNumber(1.0f), "", 0},
                                                {"kXmlHUDConfig", Value::MakeNumber(2.0f), "", 0},
                                                {"kXmlPromos", Value::MakeNumber(3.0f), "", 0},
                                                {nullptr, Value::MakeNumber(0.0f), nullptr, 0}};

}  // namespace

// Both tables have static storage, so they outlive the package that is given them.
PeltoShopPackage::PeltoShopPackage() : PluginPackage("PeltoShop", kFunctions, kConstants) {}
