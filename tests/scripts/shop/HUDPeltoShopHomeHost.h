#pragma once

// The shop's screens built by the build host, with the economy model
// attached over a catalogue of packs sold for "Korvas" at given prices, so
// the daily objects are drawn from its answer. Pack contents add one "X";
// the player's balance is 0 (every pack lacks money, and still counts).

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "HUDPeltoShopBuildHost.h"
#include "shop/InAppManagerAI.h"
#include "shop/ShopHelpers.h"

namespace shop_home_test {

using Prices = std::vector<std::pair<std::string, std::string>>;

// The build fixture's packs: two cheap and two expensive at base price 150.
inline const Prices kBuildPrices = {
    {"Pack_Shield1", "50"}, {"Pack_Shield3", "120"}, {"Pack_FireRegen1", "200"}, {"Pack_Ghost", "300"}};

// The build fixture's icons and the bar's money, badge and strike-through.
inline const std::vector<std::string> kHomeIcons = {"Icon_Shield", "Icon_Shield1", "Icon_Shield3", "Icon_FireRegen",
                                                    "Icon_Korvas", "Korvas",       "Promo",        "Strikethrough"};

class ShopHomeHost : public shop_build_test::ShopBuildHost {
public:
    explicit ShopHomeHost(const Prices& prices = kBuildPrices,
                          const std::string& configuration = shop_fixtures::BuildConfiguration())
        : ShopBuildHost(configuration, {}, shop_fixtures::ShopIconsWith(kHomeIcons)) {
        std::vector<std::string> items;
        std::vector<std::string> packs;
        int id = 1;
        for (const auto& [pack, cost] : prices) {
            items.push_back(shop_fixtures::ShopItem(std::to_string(id++), pack, "Korvas", cost));
            packs.push_back("<Pack PackId=\"" + pack +
                            "\"><Content><GameplayItem ItemId=\"X\" Qty=\"1\"/></Content></Pack>");
        }
        shop_fixtures::Catalogue catalogue{shop_fixtures::EcoModelWith(items),
                                           shop_fixtures::PackDescriptionWith(packs)};
        catalogue.hudConfig = configuration;
        shop_fixtures::InstallCatalogue(flow, catalogue);
        shop_fixtures::InstallMarketDocuments(flow);
        // Text ids "lbl_..." read "<id>"; any other text (the screens
        // localise every label once built, the bar's prices and names
        // too) stays as it is.
        flow.OverridePackage("peltoTools", "getLocalizedText", [this](i32 count, const Value* a, Value* r) {
            const char* id = count > 0 ? a[0].ToString() : nullptr;
            const bool known = id != nullptr && std::string(id).rfind("lbl_", 0) == 0;
            r[0] = known ? flow.Host().S("<" + std::string(id) + ">") : (count > 0 ? a[0] : OVXX::kNil);
            return 1;
        });
        EXPECT_NE(flow.Attach("InAppManagerAI"), nullptr);
        flow.Tick();
        flow.Host().GetLog().Clear();
        flow.ClearTrace();
    }

    void SetNumber(const char* variable, float value) {
        flow.SetVar(shop_build_test::kBuildShop, variable, FlowModelHost::Arg::Number(value));
    }
    // The economy model's sold or promoted packs (value: the catalogue
    // price).
    void Offer(const std::string& pack, float price) {
        flow.RunAs("InAppManagerAI", [&] {
            InAppManagerAI model;
            shop_helpers::Put(model.GetVariable(OVXX::S("htPackSoldedOrPromoted")), T(pack), OVXX::N(price));
        });
    }
    // A table variable of the shop, its items described.
    std::vector<std::string> Items(const char* variable) {
        std::vector<std::string> items;
        Run([&](HUDPeltoShopAI& shop) {
            const Value list = shop.GetVariable(OVXX::S(variable));
            const float size = OVXX::table.getSize(list).ToNumber();
            for (float i = 0.0f; i < size; i += 1.0f) {
                items.push_back(shop_fixtures::Describe(OVXX::table.getAt(list, OVXX::N(i))));
            }
        });
        return items;
    }
    float Index() { return flow.Number(shop_build_test::kBuildShop, "nCurrentDailyObjectIndex"); }
    void EnterHomeScreen() {
        Run([](HUDPeltoShopAI& shop) { shop.SendStateChange(OVXX::S("HomeScreen")); });
        flow.Flush();
    }
    void Click(const std::string& tag) {
        Run([&](HUDPeltoShopAI& shop) { shop.clickDailyObject(T(tag)); });
    }
    float X(const std::string& tag) {
        float x = 0.0f;
        Run([&](HUDPeltoShopAI&) { x = OVXX::hud.getComponentPosition(C(tag))[0].ToNumber(); });
        return x;
    }
};

inline std::string Bar(const std::string& tail) {
    return "HomeDailyObjectsBar." + tail;
}

}  // namespace shop_home_test
