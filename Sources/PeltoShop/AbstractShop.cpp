/*
 * Creates the one shop on demand as a FakeShop and hands it out as an AbstractShop, logging
 * through the script engine; Init then records who hears purchase results.
 */
#include "PeltoShop/AbstractShop.h"

#include "Common/pEngine/Core/EngineCall.h"
#include "PeltoShop/FakeShop.h"

using Value = OVXX::AIVariable;

namespace {

// Never deleted during a run: the package reaches it from any script call.
PeltoShopNP::FakeShop* gShop = nullptr;

// Needed because building a std::string from a null pointer is undefined.
const char* OrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

}  // namespace

AbstractShop* AbstractShop::GetInstance() {
    if (gShop == nullptr) {
        const Value message[] = {Value::MakeString("[SHOP] creating implementation class for abstract shop : "),
                                 Value::MakeString("PeltoShopNP::FakeShop")};
        pEngine::CallEngine(ScriptAPI::Slot::log_message, 2, message, nullptr);
        gShop = new PeltoShopNP::FakeShop;
    }
    return gShop;
}

void AbstractShop::ResetForTests() {
    // Deletes through the concrete type, since the base destructor is protected; null is harmless
    // here.
    delete gShop;
    gShop = nullptr;
}

void AbstractShop::Init(const char* model, const char* handler, const char*) {
    const Value message[] = {Value::MakeString("[SHOP] init shop with listener "), Value::MakeString(OrEmpty(model)),
                             Value::MakeString("/"), Value::MakeString(OrEmpty(handler))};
    pEngine::CallEngine(ScriptAPI::Slot::log_message, 4, message, nullptr);
    // Copies the text, so the caller's buffers need not outlive Init; a repeated call replaces the
    // listener.
    listenerModel = OrEmpty(model);
    listenerHandler = OrEmpty(handler);
}
