#pragma once

// The economy manager beside the real economy model over a catalogue the
// test lists: each pack unlocks, sets (from level 1 to 2) or adds one item
// of its own, or adds korvas (the number in its name), paid in korvas or
// through the store.

#include <string>
#include <vector>

#include "SDK/OVXXSDK.h"
#include "UnlockAllHost.h"
#include "shop/ShopHelpers.h"
#include "support/FlowModelHost.h"
#include "support/ShopFixtures.h"

namespace freemium_flow_test {

using freemium_test::Arg;
using freemium_test::kManager;
using freemium_test::Texts;

struct ShelfPack {
    std::string id;
    std::string money;  // "Korvas" or "RealMoney"
    std::string cost;   // "" for the store
    std::string kind;   // "unlock", "set", "add" or "money"
};

// Shop ids from 60 in the order given.
inline shop_fixtures::Catalogue CatalogueOf(const std::vector<ShelfPack>& packs) {
    std::vector<std::string> items;
    std::vector<std::string> descriptions;
    int shopId = 60;
    for (const ShelfPack& pack : packs) {
        items.push_back(shop_fixtures::ShopItem(std::to_string(shopId++), pack.id, pack.money, pack.cost));
        std::string content;
        if (pack.kind == "unlock") {
            content = "<Content><GameplayItem ItemId=\"Item_" + pack.id + "\"/></Content>";
        } else if (pack.kind == "set") {
            content = "<Content><GameplayItem ItemId=\"Level_" + pack.id + "\" Value=\"2\"/></Content>";
        } else if (pack.kind == "add") {
            content = "<Content><GameplayItem ItemId=\"Stock_" + pack.id + "\" Qty=\"5\"/></Content>";
        } else {
            const std::string amount = pack.id.substr(pack.id.find_first_of("0123456789"));
            content = "<VirtualMoneys><VirtualMoney Name=\"Korvas\" AddMoney=\"" + amount + "\"/></VirtualMoneys>";
        }
        const bool history = pack.kind == "unlock" || pack.kind == "set";
        descriptions.push_back("<Pack PackId=\"" + pack.id + "\"" + (history ? "" : " StoreHistory=\"false\"") + ">" +
                               content + "</Pack>");
    }
    return {shop_fixtures::EcoModelWith(items), shop_fixtures::PackDescriptionWith(descriptions)};
}

// tCallerMenu: the menu to tell after a purchase.
inline void SetCaller(unlock_all_test::UnlockAllHost& host, const char* model, const char* handler, const char* param) {
    host.Run([&](FreemiumGameplayManagerAI& manager) {
        const OVXX::AIVariable caller = manager.GetVariable(OVXX::S("tCallerMenu"));
        OVXX::table.empty(caller);
        OVXX::table.add(caller, OVXX::S(model));
        OVXX::table.add(caller, OVXX::S(handler));
        OVXX::table.add(caller, OVXX::S(param));
    });
}

class FreemiumFlowHost : public unlock_all_test::UnlockAllHost {
public:
    // Both models attached over the catalogue, the statistics traced, the
    // balance set; the log and trace start empty.
    void StartWith(const std::vector<ShelfPack>& packs, float balance) {
        shop_fixtures::InstallCatalogue(flow, CatalogueOf(packs));
        shop_fixtures::InstallMarketDocuments(flow);
        Install();
        flow.Attach(shop_fixtures::kModel);
        flow.Tick();
        flow.Attach(kManager);
        flow.Tick();
        flow.Flush();
        flow.TracePackage("peltoBusiness");
        // A level is set only above the one owned.
        for (const ShelfPack& pack : packs) {
            if (pack.kind == "set") {
                Store(shop_fixtures::kItemsDictionary, "Level_" + pack.id, 1);
            }
        }
        SetBalance(balance);
        Clear();
    }
    // The pack promoted, or on sale, in the economy model's records.
    void Promote(const std::string& pack, float catalogPrice, bool sale) {
        flow.RunAs(shop_fixtures::kModel, [&] {
            OVXX::AIModel economy;
            const OVXX::AIVariable id = OVXX::S(pack.c_str());
            shop_helpers::Put(economy.GetVariable(OVXX::S("htPackSoldedOrPromoted")), id, OVXX::N(catalogPrice));
            if (sale) {
                shop_helpers::Put(economy.GetVariable(OVXX::S("htPackOnSale")), id, OVXX::N(catalogPrice));
            }
        });
    }
    void Deliver(const char* handler, const std::vector<Arg>& arguments = {}) {
        flow.Send(kManager, handler, arguments);
        flow.Flush();
    }
    Texts Stats() { return flow.TraceTexts("pkg peltoBusiness."); }
};

}  // namespace freemium_flow_test
