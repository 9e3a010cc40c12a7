#pragma once

// The economy model with the day's promotions: the date fixed, the
// promotions catalogue installed, texts localised as "L(id)".

#include <map>
#include <string>

#include "EconomyHost.h"

namespace promotions_test {

using economy_test::Arg;
using economy_test::Texts;
using Entries = std::map<std::string, std::string>;

class PromotionsHost : public economy_test::EconomyHost {
public:
    PromotionsHost() {
        shop_fixtures::SetDate(flow, 7, 3, 2013);
        flow.OverridePackage("peltoTools", "getLocalizedText",
                             [this](i32 count, const OVXX::AIVariable* arguments, OVXX::AIVariable* results) {
                                 const char* id = count > 0 && arguments[0].type == OVXX::AIVariable::kTypeString
                                                      ? arguments[0].ToString()
                                                      : nullptr;
                                 results[0] = flow.Host().S(id != nullptr ? "L(" + std::string(id) + ")" : "nil");
                                 return 1;
                             });
    }

    // The promotions catalogue with that document and HUD configuration,
    // the model started; its log kept.
    void StartWith(const std::string& promos, const std::string& hudConfig = shop_fixtures::kHUDConfig) {
        shop_fixtures::InstallCatalogue(flow, shop_fixtures::PromotionsCatalogue(promos, hudConfig));
        shop_fixtures::InstallMarketDocuments(flow);
        Attach();
    }

    // A hashtable variable of the model on user 0, "key" to its value
    // described.
    Entries EntriesOf(const std::string& model, const std::string& variable) {
        Entries entries;
        Run([&](InAppManagerAI&) {
            const OVXX::AIVariable map = OVXX::user.getAIVariable(OVXX::application.getUserAt(OVXX::N(0)),
                                                                  OVXX::S(model.c_str()), OVXX::S(variable.c_str()));
            const float size = OVXX::hashtable.getSize(map).ToNumber();
            for (float i = 0.0f; i < size; i += 1.0f) {
                const OVXX::AIVariable key = OVXX::hashtable.getKeyAt(map, OVXX::N(i));
                entries[key.ToString() != nullptr ? key.ToString() : ""] =
                    shop_fixtures::Describe(OVXX::hashtable.getAt(map, OVXX::N(i)));
            }
        });
        return entries;
    }
    Entries Own(const std::string& variable) { return EntriesOf(shop_fixtures::kModel, variable); }

    // The price items of the four packs bought with korvas.
    Texts Prices() {
        Texts prices;
        for (const char* pack : {"Pack_Fire1", "Pack_Fire2", "Pack_Ice1", "Pack_Bundle"}) {
            const Texts items = Items("tPackPriceData");
            const std::string at = At("htPackPriceIndexByPackId", pack);
            const size_t index = static_cast<size_t>(std::stoi(at.substr(2)));
            prices.push_back(items[index + 1]);
        }
        return prices;
    }
};

}  // namespace promotions_test
