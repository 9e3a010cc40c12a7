#pragma once

// The economy manager beside the real economy model, over the unlock-all
// catalogue and offers of the shop fixtures: the pack queries answer from
// that catalogue, the HUD is the host's real tree.

#include <functional>
#include <string>
#include <vector>

#include "FreemiumHost.h"
#include "shop/FreemiumGameplayManagerAI.h"
#include "support/FlowModelHost.h"
#include "support/ShopFixtures.h"

namespace unlock_all_test {

class UnlockAllHost : public freemium_test::FreemiumHost {
public:
    // Documents installed, both models attached; prepare runs before the
    // offers are loaded (balance, history, stored progression).
    void Start(float balance, const std::function<void()>& prepare = {},
               const std::string& section = shop_fixtures::kFreemiumUnlockAll) {
        shop_fixtures::InstallCatalogue(flow, shop_fixtures::UnlockAllCatalogue());
        shop_fixtures::InstallMarketDocuments(flow);
        Install(shop_fixtures::FreemiumItemsWith({section}));
        flow.Attach(shop_fixtures::kModel);
        flow.Tick();
        flow.Attach(freemium_test::kManager);
        flow.Tick();
        flow.TracePackage("peltoBusiness", "logEventForStat");
        SetBalance(balance);
        if (prepare) {
            prepare();
        }
        Clear();
        Load();
    }
    void Load() {
        flow.Send(freemium_test::kManager, "onLoadMenuUnlockBarConfig");
        flow.Flush();
    }
    void SetBalance(float value) { Store(shop_fixtures::kMoneyDictionary, shop_fixtures::kMoney, value); }
    std::string Balance() { return Stored(shop_fixtures::kMoneyDictionary, shop_fixtures::kMoney); }
    void Bought(const std::string& pack) {
        shop_fixtures::SetStoredBool(flow, shop_fixtures::kHistoryDictionary, pack, true);
    }
    // body(model) as the running manager.
    void Run(const std::function<void(FreemiumGameplayManagerAI&)>& body) {
        flow.RunAs(freemium_test::kManager, [&] {
            FreemiumGameplayManagerAI model;
            body(model);
        });
    }
    // The manager's hashtable value at the key, described.
    std::string At(const char* variable, const std::string& key) {
        std::string text;
        Run([&](FreemiumGameplayManagerAI& model) {
            text = shop_fixtures::Describe(
                OVXX::hashtable.get(model.GetVariable(OVXX::S(variable)), OVXX::S(key.c_str())));
        });
        return text;
    }
    freemium_test::Texts Records() { return Items(freemium_test::kManager, "tUnlockAllMenuData"); }
    freemium_test::Texts Packs() { return Items(freemium_test::kManager, "tUnlockAllPackData"); }
    // The sends of the trace that start with that text.
    freemium_test::Texts Sent(const std::string& prefix) { return flow.TraceTexts(prefix); }
};

}  // namespace unlock_all_test
