#include "Sources/PeltoShop/ShopBed.h"

#include <gtest/gtest.h>

#include "Common/KVRX/KorvaPlugin.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

ShopBed::ShopBed(bool withModels) {
    AbstractShop::ResetForTests();
    EXPECT_TRUE(mEngine.Install(KorvaPlugin::GetInstance()));
    shop_stand_in::Reset();
    ScriptTestHost& host = mEngine.Host();
    GamePlayer* user = host.AddUser(0);
    if (!withModels) {
        return;
    }
    mInApp = host.Attach(user, shop_stand_in::kInAppManager);
    EXPECT_NE(mInApp, nullptr);
    EXPECT_NE(host.Attach(user, shop_stand_in::kShopHud), nullptr);
}

ShopBed::~ShopBed() {
    AbstractShop::ResetForTests();
}

package_calls::Answer ShopBed::Call(const char* function, const std::vector<Value>& arguments) {
    ScriptTestHost::Scope scope(Host());
    return package_calls::Call("PeltoShop", function, arguments);
}

void ShopBed::SetMarketSettings(const std::string& text) {
    ScriptTestHost& host = Host();
    ScriptTestHost::Scope scope(host);
    const ScriptTestHost::CallResult user = host.Call(Slot::application_getUserAt, {host.N(0)});
    const ScriptTestHost::CallResult document =
        host.Call(Slot::user_getAIVariable,
                  {user.results[0], host.S(shop_stand_in::kInAppManager), host.S(shop_stand_in::kMarketSettings)});
    // A fatal check in a void function returns at once, so the text is not parsed into a value
    // that is no document handle.
    ASSERT_EQ(document.results[0].type, Value::kTypeHandle);
    host.Call(Slot::xml_createFromString, {document.results[0], host.S(text)});
}

PeltoShopNP::FakeShop& ShopBed::Shop() {
    return *static_cast<PeltoShopNP::FakeShop*>(AbstractShop::GetInstance());
}

int ShopBed::LinesWith(const std::string& part) {
    int count = 0;
    for (const std::string& line : Log()) {
        // Counts lines, not occurrences: a line holding the part twice adds 1.
        count += line.find(part) != std::string::npos ? 1 : 0;
    }
    return count;
}
