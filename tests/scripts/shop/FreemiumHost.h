#pragma once

// The economy manager and the items in play on the flow host, over the
// shop fixtures' FreemiumGameplayItems document. The economy model is not
// attached: its item counts are answered (3 consumables, 3 passives, as
// the complete document lists), the main model's next mission too.

#include <functional>
#include <string>
#include <vector>

#include "SDK/OVXXSDK.h"
#include "shop/FreemiumGameplayManagerAI.h"
#include "shop/UsableItemsManagerAI.h"
#include "support/FlowModelHost.h"
#include "support/LogRecorder.h"
#include "support/ShopFixtures.h"

namespace freemium_test {

using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;
using OVXX::N;
using OVXX::S;

inline constexpr const char* kManager = "FreemiumGameplayManagerAI";
inline constexpr const char* kItems = "UsableItemsManagerAI";

class FreemiumHost {
public:
    // The document installed and named, the economy's type and counts set.
    void Install(const std::string& document = shop_fixtures::FreemiumGameplayItems(),
                 const std::string& ecoType = shop_fixtures::kEcoModelType, float consumables = 3.0f,
                 float passives = 3.0f) {
        shop_fixtures::SetEcoModelType(flow, ecoType);
        shop_fixtures::InstallFreemiumItems(flow, document);
        flow.AnswerVariable(shop_fixtures::kModel, "nNumberOfConsumables", Arg::Number(consumables));
        flow.AnswerVariable(shop_fixtures::kModel, "nNumberOfPassives", Arg::Number(passives));
        flow.AnswerVariable("MainAI", "sNextMissionName", Arg::Text("Mission01"));
    }
    // The model attached and its onInit run; the log and trace start empty.
    void Attach(const char* model) {
        flow.Attach(model);
        flow.Tick();
        Clear();
    }
    void Clear() {
        flow.Host().GetLog().Clear();
        flow.ClearTrace();
    }

    // The log lines as "<level> text" ("E ", "W " or "M ") that start with
    // one of the prefixes.
    Texts Log(const Texts& prefixes) {
        Texts lines;
        for (const LogRecorder::Line& line : flow.Host().GetLog().Lines()) {
            for (const std::string& prefix : prefixes) {
                if (line.text.rfind(prefix, 0) == 0) {
                    const char* level = line.level == LogRecorder::kError     ? "E "
                                        : line.level == LogRecorder::kWarning ? "W "
                                                                              : "M ";
                    lines.push_back(level + line.text);
                    break;
                }
            }
        }
        return lines;
    }

    // A table variable's items, described.
    Texts Items(const char* model, const char* variable) {
        Texts items;
        flow.RunAs(model, [&] {
            OVXX::AIModel self;
            const OVXX::AIVariable list = self.GetVariable(S(variable));
            const float size = OVXX::table.getSize(list).ToNumber();
            for (float i = 0.0f; i < size; i += 1.0f) {
                items.push_back(shop_fixtures::Describe(OVXX::table.getAt(list, N(i))));
            }
        });
        return items;
    }
    std::string Var(const char* model, const char* variable) { return flow.Var(model, variable); }

    std::string Stored(const std::string& dictionary, const std::string& key) {
        return shop_fixtures::Stored(flow, dictionary, key);
    }
    void Store(const std::string& dictionary, const std::string& key, float value) {
        shop_fixtures::SetStoredNumber(flow, dictionary, key, value);
    }

    FlowModelHost flow;
};

}  // namespace freemium_test
