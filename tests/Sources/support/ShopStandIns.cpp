/*
 * Registers two script models that record their handler calls and answer their getters from lists
 * a test sets beforehand. A test calls Reset, attaches the models, scripts answers with SetAnswer
 * and then runs the code it checks; each getter call is noted in gCalls and refills that model's
 * own answer table through the published script API. The call list and both answer lists are
 * globals, so they carry over from one test to the next until Reset empties them. Both models
 * write to the one call list, which therefore keeps the order of calls between them.
 */
#include "Sources/support/ShopStandIns.h"

#include <cstring>

#include "EngineCore/HighLevel/AI/ScriptAPITable.h"
#include "Sources/support/StandInModels.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;

namespace shop_stand_in {

// Only the field that matches kind is set; the others keep their defaults, and Answer reads just
// the matching one.
Item Number(float number) {
    Item item;
    item.kind = Item::kNumber;
    item.number = number;
    return item;
}

Item Text(const std::string& text) {
    Item item;
    item.kind = Item::kText;
    item.text = text;
    return item;
}

Item Boolean(bool value) {
    Item item;
    item.kind = Item::kBoolean;
    item.boolean = value;
    return item;
}

namespace {

std::vector<std::string> gCalls;
std::vector<Item> gInAppAnswer;
std::vector<Item> gShopHudAnswer;

// Calls a script API function through the published table. With no table published, or no function
// in the slot, it does nothing. The results pointer is null, so use it only for slots whose
// results are not needed.
void CallSlot(ScriptAPI::Slot slot, std::initializer_list<Value> arguments) {
    const ScriptAPITable* table = ScriptAPITable::GetPublished();
    ScriptAPIFunction function = table != nullptr ? table->GetFunction(slot) : nullptr;
    if (function != nullptr) {
        function(static_cast<i32>(arguments.size()), arguments.begin(), nullptr);
    }
}

// Empties the model's answer table and adds the scripted items.
void Answer(OVXX::AIModel& model, const char* tableName, const std::vector<Item>& items) {
    const Value table = model.GetVariable(Value::MakeString(tableName));
    // Emptying first keeps repeated getter calls from piling up: with the answer {Number(3)}, two
    // calls leave one item in the table, not two.
    CallSlot(ScriptAPI::Slot::table_empty, {table});
    for (const Item& item : items) {
        switch (item.kind) {
            case Item::kNumber:
                CallSlot(ScriptAPI::Slot::table_add, {table, Value::MakeNumber(item.number)});
                break;
            case Item::kText:
                CallSlot(ScriptAPI::Slot::table_add, {table, Value::MakeString(item.text.c_str())});
                break;
            case Item::kBoolean:
                CallSlot(ScriptAPI::Slot::table_add, {table, Value::MakeBoolean(item.boolean)});
                break;
        }
    }
}

class InAppManagerAI : public OVXX::AIModel {
public:
    // One body serves every getter. The name is a template argument, so each instantiation keeps
    // the plain (count, arguments) signature that Thunk wraps and still records its own handler
    // name.
    template <const char* kName>
    int Getter(int n, const Value* a) {
        gCalls.push_back(stand_in::DescribeCall(kInAppManager, kName, n, a));
        // The caller finds the answer in this variable after the call; the return value carries
        // none of it.
        Answer(*this, "tLastGetterResult", gInAppAnswer);
        return 0;
    }
    int onProductBought(int n, const Value* a) {
        gCalls.push_back(stand_in::DescribeCall(kInAppManager, "onProductBought", n, a));
        return 0;
    }
};

class HUDPeltoShopAI : public OVXX::AIModel {
public:
    template <const char* kName>
    int Getter(int n, const Value* a) {
        gCalls.push_back(stand_in::DescribeCall(kShopHud, kName, n, a));
        Answer(*this, "tLastGetterValue", gShopHudAnswer);
        return 0;
    }
};

// Named arrays rather than literals in place, because a string literal cannot be a template
// argument while an array with static storage can.
constexpr char kOnGetPackPrice[] = "onGetPackPrice";
constexpr char kOnIsPackBuyable[] = "onIsPackBuyable";
constexpr char kOnGetPackItemInfo[] = "onGetPackItemInfo";
constexpr char kOnGetPackItemCount[] = "onGetPackItemCount";
constexpr char kOnGetRemainingMoney[] = "onGetRemainingMoney";
constexpr char kOnGetSufficientMoneyPack[] = "onGetSufficientMoneyPack";
constexpr char kOnGetAllPackOfItem[] = "onGetAllPackOfItem";
constexpr char kOnGetItemNameOfPack[] = "onGetItemNameOfPack";

const OVXX::HandlerDescriptor* InAppHandlers() {
    using M = InAppManagerAI;
    // Static, so the returned pointer stays valid after the function ends. The entry with the
    // empty name closes the list, so new handlers go before it.
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {kOnGetPackPrice, &OVXX::Thunk<M, &M::Getter<kOnGetPackPrice>>},
        {kOnIsPackBuyable, &OVXX::Thunk<M, &M::Getter<kOnIsPackBuyable>>},
        {kOnGetPackItemInfo, &OVXX::Thunk<M, &M::Getter<kOnGetPackItemInfo>>},
        {kOnGetPackItemCount, &OVXX::Thunk<M, &M::Getter<kOnGetPackItemCount>>},
        {kOnGetRemainingMoney, &OVXX::Thunk<M, &M::Getter<kOnGetRemainingMoney>>},
        {kOnGetSufficientMoneyPack, &OVXX::Thunk<M, &M::Getter<kOnGetSufficientMoneyPack>>},
        {"onProductBought", &OVXX::Thunk<M, &M::onProductBought>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* InAppVariables() {
    // The codes are variable types: 4 is a table, 7 an XML document and 1 a number.
    static constexpr OVXX::VariableDescriptor kVariables[] = {
        {"tLastGetterResult", 4}, {kMarketSettings, 7}, {kNumberVariable, 1}, {"", 0}};
    return kVariables;
}

const OVXX::HandlerDescriptor* ShopHudHandlers() {
    using M = HUDPeltoShopAI;
    static constexpr OVXX::HandlerDescriptor kHandlers[] = {
        {kOnGetAllPackOfItem, &OVXX::Thunk<M, &M::Getter<kOnGetAllPackOfItem>>},
        {kOnGetItemNameOfPack, &OVXX::Thunk<M, &M::Getter<kOnGetItemNameOfPack>>},
        {"", nullptr}};
    return kHandlers;
}

const OVXX::VariableDescriptor* ShopHudVariables() {
    static constexpr OVXX::VariableDescriptor kVariables[] = {{"tLastGetterValue", 4}, {"", 0}};
    return kVariables;
}

}  // namespace

void Reset() {
    ScriptTestHost::RegisterCompiledModel<InAppManagerAI>(kInAppManager, &stand_in::NoStates, &InAppHandlers,
                                                          &InAppVariables);
    ScriptTestHost::RegisterCompiledModel<HUDPeltoShopAI>(kShopHud, &stand_in::NoStates, &ShopHudHandlers,
                                                          &ShopHudVariables);
    // Without these three lines a test would see the calls of the one before it and be served its
    // answers.
    gCalls.clear();
    gInAppAnswer.clear();
    gShopHudAnswer.clear();
}

// The reference is to the live list: it grows with later handler calls and is emptied by Reset and
// ClearCalls, so copy it to keep a snapshot.
const std::vector<std::string>& Calls() {
    return gCalls;
}

// Leaves the scripted answers in place, so a test can drop the calls of its setup and go on with
// the same answers.
void ClearCalls() {
    gCalls.clear();
}

// The comparison picks the list to assign to: kShopHud gets its own, and any other name goes to
// the InAppManagerAI list. The items are copied and replace the earlier answer; an empty vector
// makes the getters leave an empty table.
void SetAnswer(const char* model, const std::vector<Item>& items) {
    (std::strcmp(model, kShopHud) == 0 ? gShopHudAnswer : gInAppAnswer) = items;
}

}  // namespace shop_stand_in
