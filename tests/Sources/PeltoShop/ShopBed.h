#pragma once

// ShopBed: the PeltoShop package and the shop in a game run: the plug-in
// installed on a host whose user 0 runs the shop scripts' stand-ins
// (InAppManagerAI, HUDPeltoShopAI). The shop is made anew for each bed and
// forgotten when it ends.

#include <string>
#include <vector>

#include "PeltoShop/FakeShop.h"
#include "Sources/support/PackageCalls.h"
#include "Sources/support/ShopStandIns.h"
#include "support/PluginEngineFixture.h"

class ShopBed {
public:
    // withModels false: user 0 runs no shop model.
    explicit ShopBed(bool withModels = true);
    ~ShopBed();
    ShopBed(const ShopBed&) = delete;
    ShopBed& operator=(const ShopBed&) = delete;

    PluginEngineFixture& Engine() { return mEngine; }
    ScriptTestHost& Host() { return mEngine.Host(); }
    // InAppManagerAI on user 0 (null without the models): a script caller,
    // inside whose handler call handles outlive the shop scripts' answers.
    AIModelInstance* InApp() { return mInApp; }

    // One outermost call of the package function.
    package_calls::Answer Call(const char* function, const std::vector<OVXX::AIVariable>& arguments);
    // Parses the text into InAppManagerAI's market settings document.
    void SetMarketSettings(const std::string& text);
    // The shop, made by now (GetInstance would log otherwise).
    PeltoShopNP::FakeShop& Shop();

    // Recorded engine log texts, and how many hold the part.
    std::vector<std::string> Log() { return mEngine.Host().LogTexts(); }
    int LinesWith(const std::string& part);
    void ClearLog() { mEngine.Host().GetLog().Clear(); }

private:
    PluginEngineFixture mEngine;
    AIModelInstance* mInApp = nullptr;
};
