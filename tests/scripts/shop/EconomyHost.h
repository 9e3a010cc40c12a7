#pragma once

// The economy model on the flow host, over the shop fixtures: its
// documents installed, its variables and answers read as text.

#include <functional>
#include <string>
#include <vector>

#include "SDK/OVXXSDK.h"
#include "shop/InAppManagerAI.h"
#include "support/FlowModelHost.h"
#include "support/ShopFixtures.h"

namespace economy_test {

using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;
using OVXX::N;
using OVXX::S;
using shop_fixtures::kModel;

class EconomyHost {
public:
    // The catalogue and the market documents installed, the model attached
    // and its onInit run; the log and trace start empty after it.
    void Start(const shop_fixtures::Catalogue& catalogue = shop_fixtures::Catalogue{}) {
        shop_fixtures::InstallCatalogue(flow, catalogue);
        shop_fixtures::InstallMarketDocuments(flow);
        Attach();
        Clear();
    }
    void Attach() {
        flow.Attach(kModel);
        flow.Tick();
    }
    void Clear() {
        flow.Host().GetLog().Clear();
        flow.ClearTrace();
    }

    // The log lines that start with one of the economy's tags.
    Texts EconomyLog() {
        Texts lines;
        for (const std::string& line : flow.Host().LogTexts()) {
            if (line.rfind("[SHOP RESET]", 0) == 0 || line.rfind("[PeltoShop]", 0) == 0 ||
                line.rfind("[InAppManagerAI]", 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    int Logged(const std::string& line) { return flow.Host().GetLog().Count(line); }

    // body(model) with the economy running; model's members act on it.
    void Run(const std::function<void(InAppManagerAI&)>& body) {
        flow.RunAs(kModel, [&] {
            InAppManagerAI model;
            body(model);
        });
    }
    // A table variable's items, described.
    Texts Items(const char* variable) {
        Texts items;
        Run([&](InAppManagerAI& model) {
            const OVXX::AIVariable list = model.GetVariable(S(variable));
            const float size = OVXX::table.getSize(list).ToNumber();
            for (float i = 0.0f; i < size; i += 1.0f) {
                items.push_back(shop_fixtures::Describe(OVXX::table.getAt(list, N(i))));
            }
        });
        return items;
    }
    // A hashtable variable's value at the key, described.
    std::string At(const char* variable, const std::string& key) {
        std::string text;
        Run([&](InAppManagerAI& model) {
            text = shop_fixtures::Describe(OVXX::hashtable.get(model.GetVariable(S(variable)), S(key.c_str())));
        });
        return text;
    }
    Texts Keys(const char* variable) { return flow.Keys(kModel, variable); }
    std::string Var(const char* variable) { return flow.Var(kModel, variable); }

    // A package function's results, described, called from the model.
    template <int Count, class... Arguments>
    Texts Ask(OVXX::PluginFunction function, const Arguments&... arguments) {
        Texts answer;
        Run([&](InAppManagerAI&) {
            if constexpr (Count == 1) {
                answer.push_back(shop_fixtures::Describe(OVXX::InvokePlugin<1>(function, arguments...)));
            } else {
                const auto results = OVXX::InvokePlugin<Count>(function, arguments...);
                for (int i = 0; i < Count; ++i) {
                    answer.push_back(shop_fixtures::Describe(results[i]));
                }
            }
        });
        return answer;
    }
    // The handler sent at once; then tLastGetterResult's items.
    Texts Getter(const char* handler, const std::vector<Arg>& arguments) {
        flow.Send(kModel, handler, arguments);
        flow.Flush();
        return Items("tLastGetterResult");
    }

    FlowModelHost flow;
};

}  // namespace economy_test
