/*
 * Reads a product list out of an XML document held by an engine script object, and answers buy
 * requests with a delayed event. Init walks from the root over Products to its Product children
 * through engine calls and fills both id maps; a level that is missing is logged and ends the
 * walk. Buy and GetPrice don't consult these maps, so they answer even when Init found no
 * document. Init has to run before Buy, because it sets the model and handler that the event goes
 * to.
 */
#include "PeltoShop/FakeShop.h"

#include <cmath>
#include <initializer_list>

#include "Common/pEngine/Core/EngineCall.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

namespace PeltoShopNP {

namespace {

constexpr float kTopShopId = 4294967296.0f;  // 2^32: larger ids saturate here

// Callers get nil whenever the engine reports fewer than one result, so a type test on the answer
// also covers a failed call.
Value Call1(Slot slot, std::initializer_list<Value> arguments) {
    Value result = Value::MakeNil();
    if (pEngine::CallEngine(slot, static_cast<i32>(arguments.size()), arguments.begin(), &result) < 1) {
        result = Value::MakeNil();
    }
    return result;
}

Value UserZero() {
    return Call1(Slot::application_getUserAt, {Value::MakeNumber(0.0f)});
}

bool IsHandle(const Value& value) {
    return value.type == Value::kTypeHandle;
}

// The attribute's value as text; false when the element has no such
// attribute or its value is not a text.
bool ReadAttribute(const Value& element, const char* name, std::string* text) {
    const Value attribute = Call1(Slot::xml_getElementAttributeWithName, {element, Value::MakeString(name)});
    if (!IsHandle(attribute)) {
        return false;
    }
    const Value value = Call1(Slot::xml_getAttributeValue, {attribute});
    if (value.type != Value::kTypeString) {
        return false;
    }
    *text = value.ToString();
    return true;
}

// The shop id as string.toNumber reads it; missing or unreadable gives 0,
// NaN gives 0 and ids of 2^32 and above saturate.
float ReadShopId(const Value& element) {
    const Value attribute = Call1(Slot::xml_getElementAttributeWithName, {element, Value::MakeString("PeltoShopId")});
    if (!IsHandle(attribute)) {
        return 0.0f;
    }
    const Value text = Call1(Slot::xml_getAttributeValue, {attribute});
    const Value number = Call1(Slot::string_toNumber, {text});
    if (number.type != Value::kTypeNumber) {
        return 0.0f;
    }
    const float id = number.GetNumber();
    if (std::isnan(id)) {
        return 0.0f;
    }
    // Only the top is limited: 5000000000 becomes 4294967296, while -3 stays -3.
    return id >= kTopShopId ? kTopShopId : id;
}

void LogSettingsError(const char* variable, const char* what) {
    const Value message[] = {Value::MakeString("[PeltoShop] loadMarketSpecSettings: Market Specialized Settings "),
                             Value::MakeString(variable), Value::MakeString(what)};
    pEngine::CallEngine(Slot::log_error, 3, message, nullptr);
}

}  // namespace

void FakeShop::Init(const char* model, const char* handler, const char* xmlVariable) {
    AbstractShop::Init(model, handler, xmlVariable);
    const char* variable = xmlVariable != nullptr ? xmlVariable : "";
    // The base Init has to come first: listenerModel is the member it sets, and the variable is
    // looked up on that model for user 0.
    const Value document = Call1(Slot::user_getAIVariable,
                                 {UserZero(), Value::MakeString(listenerModel.c_str()), Value::MakeString(variable)});
    if (!IsHandle(document)) {
        const Value message[] = {Value::MakeString("[PeltoShop] invalid xml ressource "), Value::MakeString(variable)};
        pEngine::CallEngine(Slot::log_error, 2, message, nullptr);
        return;
    }
    const Value root = Call1(Slot::xml_getRootElement, {document});
    if (!IsHandle(root)) {
        LogSettingsError(variable, ": root element nil.");
        return;
    }
    const Value products = Call1(Slot::xml_getElementFirstChildWithName, {root, Value::MakeString("Products")});
    if (!IsHandle(products)) {
        LogSettingsError(variable, ": no products defined (<Products>).");
        return;
    }
    Value product = Call1(Slot::xml_getElementFirstChildWithName, {products, Value::MakeString("Product")});
    while (IsHandle(product)) {
        // A product without a store id has nothing to map.
        std::string productId;
        if (ReadAttribute(product, "ProductId", &productId)) {
            const float shopId = ReadShopId(product);
            // Assignment overwrites: a product id listed twice keeps its last shop id, and
            // products without a readable shop id share key 0, where the last one read wins.
            productIdToShopId[productId] = shopId;
            shopIdToProductId[shopId] = productId;
        }
        // Stepping on outside the if lets the walk get past a product that has no id.
        product = Call1(Slot::xml_getElementNextSiblingWithName, {product, Value::MakeString("Product")});
    }
}

// There is nothing to poll, since the answer to a purchase travels as an engine event.
void FakeShop::Update() {}

ShopPrice FakeShop::GetPrice(u32) {
    return ShopPrice{"$1337", 1337.0f};
}

bool FakeShop::Buy(u32 shopId) {
    // Script numbers are floats, so ids above 2^24 are rounded: 16777217 goes out as 16777216.
    const Value id = Value::MakeNumber(static_cast<float>(shopId));
    const Value message[] = {Value::MakeString("[SHOP] Buy request, faking a purchase for id : "), id,
                             Value::MakeString(".")};
    pEngine::CallEngine(Slot::log_message, 3, message, nullptr);
    // User, delay, model and handler address the event; the handler itself receives the last two
    // values, the id and true for success.
    const Value event[] = {UserZero(),
                           Value::MakeNumber(kAnswerDelay),
                           Value::MakeString(listenerModel.c_str()),
                           Value::MakeString(listenerHandler.c_str()),
                           id,
                           Value::MakeBoolean(true)};
    pEngine::CallEngine(Slot::user_postEvent, 6, event, nullptr);
    return true;
}

}  // namespace PeltoShopNP
