// Bytes as the FreemiumGameplayItems document: the economy manager loads
// its faith settings for both game types and computes and credits a game's
// faith; the items model reads its items and uses every item it met, three
// times each, on saved levels and stocks of 2. Nothing may crash or hang;
// the balance and every faith value stay finite and not negative, the
// balance within 2^24, and no stock goes below 0. Then the unlock-all
// offers are loaded, shown and asked for each menu, the balance unchanged.
//
// Each input runs in a flow host of its own.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "SDK/OVXXSDK.h"
#include "shop/FreemiumGameplayManagerAI.h"
#include "support/FlowModelHost.h"
#include "support/FuzzKernel.h"
#include "support/ShopFixtures.h"

namespace {

using Arg = FlowModelHost::Arg;
using OVXX::AIVariable;

constexpr const char* kManager = "FreemiumGameplayManagerAI";
constexpr const char* kItems = "UsableItemsManagerAI";

std::vector<std::string> Names(FlowModelHost& flow, const char* variable) {
    std::vector<std::string> names;
    flow.RunAs(kItems, [&] {
        OVXX::AIModel self;
        const AIVariable list = self.GetVariable(OVXX::S(variable));
        const float size = OVXX::table.getSize(list).ToNumber();
        for (float i = 0.0f; i < size; i += 1.0f) {
            const char* name = OVXX::table.getAt(list, OVXX::N(i)).ToString();
            names.push_back(name != nullptr ? name : "");
        }
    });
    return names;
}

// The stored number, NaN when there is none.
float StoredNumber(FlowModelHost& flow, const std::string& key) {
    float value = NAN;
    flow.RunAs("FakePlatformAI", [&] {
        const AIVariable stored =
            peltoSave::getStoredNumber(peltoSave::getStoredDictionary(OVXX::S("InApp")), OVXX::S(key.c_str()));
        if (stored.type == AIVariable::kTypeNumber) {
            value = stored.GetNumber();
        }
    });
    return value;
}

bool IsFaith(float value) {
    return std::isfinite(value) && value >= 0.0f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string document(reinterpret_cast<const char*>(data), size);
    FlowModelHost flow;
    shop_fixtures::SetEcoModelType(flow, shop_fixtures::kEcoModelType);
    shop_fixtures::InstallFreemiumItems(flow, document);
    flow.AnswerVariable(shop_fixtures::kModel, "nNumberOfConsumables", Arg::Number(3));
    flow.AnswerVariable(shop_fixtures::kModel, "nNumberOfPassives", Arg::Number(3));
    flow.AnswerVariable("MainAI", "sNextMissionName", Arg::Text("Mission01"));
    flow.Attach(kItems);
    flow.Attach(kManager);
    flow.Tick();

    for (const char* gameType : {"Campaign", "Endless"}) {
        flow.Send(kManager, "onLoadFaithConfig", {Arg::Text(gameType), Arg::Text("DLC01/Mission01")});
        flow.Send(kManager, "onComputeFaithEarned",
                  {Arg::Number(150), Arg::Number(400), Arg::Boolean(true), Arg::Boolean(true)});
        flow.Flush();
        for (const char* name :
             {"nTimeFaith", "nScoreFaith", "nBonusFaith", "nFaithEarned", "nTimeFaithWithoutModifier",
              "nScoreFaithWithoutModifier", "nFaithEarnedWithoutModifier"}) {
            FuzzCheck(IsFaith(flow.Number(kManager, name)));
        }
        const float balance = StoredNumber(flow, "Korvas");
        FuzzCheck(IsFaith(balance) && balance <= FreemiumGameplayManagerAI::kMaxBalance);
    }

    std::vector<std::string> items = Names(flow, "tLevelableItemIndexPerName");
    for (const std::string& name : Names(flow, "tUsableItemIndexPerName")) {
        items.push_back(name);
    }
    for (const std::string& name : items) {
        shop_fixtures::SetStoredNumber(flow, "InApp", name, 2);
    }
    flow.Send(kItems, "onInitObjects",
              {Arg::ObjectRef(flow.AddSceneObject(0x51)), Arg::ObjectRef(flow.AddSceneObject(0x52)),
               Arg::ObjectRef(flow.AddSceneObject(0x53))});
    flow.Flush();
    for (int round = 0; round < 3; ++round) {
        for (const std::string& name : items) {
            flow.Send(kItems, "onUseItem", {Arg::Text(name)});
        }
        flow.Flush();
        flow.Tick();
    }
    for (const std::string& name : items) {
        const float stock = StoredNumber(flow, name);
        FuzzCheck(std::isfinite(stock) && stock >= 0.0f);
    }
    flow.Send(kItems, "onReset");
    flow.Send(kManager, "onReset");
    flow.Tick();

    // The unlock-all offers over the economy's catalogue: loaded, every bar
    // refreshed (every HUD component exists), each menu's request. None of
    // it writes the balance.
    shop_fixtures::InstallCatalogue(flow, shop_fixtures::UnlockAllCatalogue());
    shop_fixtures::InstallMarketDocuments(flow);
    flow.Attach(shop_fixtures::kModel);
    flow.Tick();
    shop_fixtures::SetStoredNumber(flow, "InApp", "Korvas", 300);
    flow.RecordLabels();
    flow.Send(kManager, "onLoadMenuUnlockBarConfig");
    flow.Send(kManager, "onInitUnlockAllBarForAllMenus");
    flow.Flush();
    for (const std::string& menu : flow.Keys(kManager, "htUnlockAllMenu")) {
        flow.Send(kManager, "onWantToPurchaseAllMenu",
                  {Arg::Text(menu), Arg::Text("MainMenuAI"), Arg::Text("onProductPurchased")});
    }
    flow.Flush();
    FuzzCheck(StoredNumber(flow, "Korvas") == 300.0f);
    return 0;
}
