// Bytes as the market settings document the shop reads: the input is
// parsed into the listener model's XML variable (InAppManagerAI's
// stand-in), then PeltoShop.InitShop reads it and two purchases follow.
// Nothing may crash or hang; no shop id key is NaN or above 2^32, and both
// purchases reach the listener after the delay.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "Common/KVRX/KorvaPlugin.h"
#include "PeltoShop/FakeShop.h"
#include "Sources/support/ShopStandIns.h"
#include "support/FuzzKernel.h"
#include "support/PluginEngineFixture.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

namespace {

// Carries raw bytes through XML parsing, shop setup and two purchases, then checks what the shop
// and its listener hold. A single static World keeps the engine, plugin and listener model alive
// across inputs, so each run starts by resetting the shop and the recorded calls. Function finds
// the plugin entry points, which are called directly while a host scope is open. The listener's
// calls are counted only after the frames have run.
struct World {
    World() {
        FuzzCheck(engine.Install(KorvaPlugin::GetInstance()));
        shop_stand_in::Reset();
        ScriptTestHost& host = engine.Host();
        FuzzCheck(host.Attach(host.AddUser(0), shop_stand_in::kInAppManager) != nullptr);
    }
    PluginEngineFixture engine;
};

const ScriptPackageFunction& Function(const char* name) {
    const KorvaPlugin& plugin = KorvaPlugin::GetInstance();
    for (u32 p = 0; p < plugin.GetPackageCount(); ++p) {
        const ScriptPackage* package = plugin.GetPackageAt(p);
        // The package test sits in the loop condition, so a null or differently named package ends
        // the loop at f = 0 and the search moves on.
        for (u32 f = 0;
             package != nullptr && std::strcmp(package->GetName(), "PeltoShop") == 0 && f < package->GetFunctionCount();
             ++f) {
            if (std::strcmp(package->GetFunctionAt(f)->name, name) == 0) {
                return *package->GetFunctionAt(f);
            }
        }
    }
    FuzzCheck(false);
    return *plugin.GetPackageAt(0)->GetFunctionAt(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    ScriptTestHost& host = world.engine.Host();
    AbstractShop::ResetForTests();
    shop_stand_in::ClearCalls();
    {
        ScriptTestHost::Scope scope(host);
        const Value user = host.Call(Slot::application_getUserAt, {host.N(0)}).results[0];
        const Value document = host.Call(Slot::user_getAIVariable, {user, host.S(shop_stand_in::kInAppManager),
                                                                    host.S(shop_stand_in::kMarketSettings)})
                                   .results[0];
        FuzzCheck(document.type == Value::kTypeHandle);
        // The document outlives the run, so it is emptied first; otherwise text that fails to
        // parse could leave the previous input's settings in place.
        host.Call(Slot::xml_empty, {document});
        const std::string text(reinterpret_cast<const char*>(data), size);
        host.Call(Slot::xml_createFromString, {document, host.S(text)});

        const Value init[] = {host.S(shop_stand_in::kInAppManager), host.S("onProductBought"),
                              host.S(shop_stand_in::kMarketSettings)};
        FuzzCheck(Function("InitShop").function(3, init, nullptr) == 0);
        for (const float id : {7.0f, 9.0f}) {
            const Value buy = Value::MakeNumber(id);
            Value result[1];
            // The return value is the number of results: one here, which must be nil, against zero
            // for InitShop.
            FuzzCheck(Function("LaunchBuyItemRequest").function(1, &buy, result) == 1);
            FuzzCheck(result[0].type == Value::kTypeNil);
        }
    }
    const auto* shop = static_cast<const PeltoShopNP::FakeShop*>(AbstractShop::GetInstance());
    for (const auto& entry : shop->GetShopIdToProductId()) {
        FuzzCheck(!std::isnan(entry.first) && entry.first <= 4294967296.0f);
    }
    // Checked in one direction only: a shop id stored for a product must also be a key of the
    // other map.
    for (const auto& entry : shop->GetProductIdToShopId()) {
        FuzzCheck(shop->GetShopIdToProductId().count(entry.second) == 1);
    }
    // 25 frames of 0.01 s give the delayed purchases 0.25 s to arrive.
    host.RunFrames(25, 0.01f);
    int bought = 0;
    for (const std::string& call : shop_stand_in::Calls()) {
        // rfind at position 0 is a prefix test, and the opening parenthesis keeps longer method
        // names from matching.
        bought += call.rfind("InAppManagerAI.onProductBought(", 0) == 0 ? 1 : 0;
    }
    FuzzCheck(bought == 2);
    host.GetLog().Clear();
    return 0;
}
