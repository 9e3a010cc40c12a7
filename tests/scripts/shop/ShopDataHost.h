#pragma once

// The shop model over the shop fixtures' configuration and icon documents:
// attached on the flow host, its data loaded by onStart, its tables and
// getter answers read as text.

#include <functional>
#include <string>
#include <vector>

#include "SDK/OVXXSDK.h"
#include "shop/HUDPeltoShopAI.h"
#include "support/FlowModelHost.h"
#include "support/ShopFixtures.h"

namespace shop_data_test {

using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;

inline constexpr const char* kShop = "HUDPeltoShopAI";

// On another test host's flow: the fixtures' documents installed, the
// shop attached and its data loaded.
inline void LoadShop(FlowModelHost& flow) {
    shop_fixtures::InstallShopConfiguration(flow);
    flow.Attach(kShop);
    flow.Send(kShop, "onStart");
    flow.Flush();
}

class ShopDataHost {
public:
    // The documents installed (an empty icon text installs none) and the
    // shop attached; nothing loaded yet.
    explicit ShopDataHost(const std::string& configuration = shop_fixtures::ShopConfiguration(),
                          const std::string& icons = shop_fixtures::kShopIcons) {
        shop_fixtures::InstallShopConfiguration(flow, configuration, icons);
        flow.Attach(kShop);
        flow.Tick();
        Clear();
    }
    // onStart at once: the data reloaded.
    void Start() {
        flow.Send(kShop, "onStart");
        flow.Flush();
    }
    void Clear() {
        flow.Host().GetLog().Clear();
        flow.ClearTrace();
    }
    int Logged(const std::string& line) { return flow.Host().GetLog().Count(line); }
    // The log lines that hold one of the shop's tags.
    Texts ShopLog() {
        Texts lines;
        for (const std::string& line : flow.Host().LogTexts()) {
            for (const char* tag : {"[HUD-PELTOSHOP]", "[XML-PELTOSHOP]", "[HUD-PELTOSHOP :", "[HUD PeltoS", "[HUD]",
                                    "[PELTOSHOP]", "[XML PELTOSHOP]"}) {
                if (line.rfind(tag, 0) == 0) {
                    lines.push_back(line);
                    break;
                }
            }
        }
        return lines;
    }

    // body(shop) with the shop running; shop's members act on it.
    void Run(const std::function<void(HUDPeltoShopAI&)>& body) {
        flow.RunAs(kShop, [&] {
            HUDPeltoShopAI shop;
            body(shop);
        });
    }
    // A table variable's items, described.
    Texts Items(const char* variable) {
        Texts items;
        Run([&](HUDPeltoShopAI& shop) {
            const OVXX::AIVariable list = shop.GetVariable(OVXX::S(variable));
            const float size = OVXX::table.getSize(list).ToNumber();
            for (float i = 0.0f; i < size; i += 1.0f) {
                items.push_back(shop_fixtures::Describe(OVXX::table.getAt(list, OVXX::N(i))));
            }
        });
        return items;
    }
    // A hashtable variable's value at the key, described.
    std::string At(const char* variable, const std::string& key) {
        std::string text;
        Run([&](HUDPeltoShopAI& shop) {
            text = shop_fixtures::Describe(
                OVXX::hashtable.get(shop.GetVariable(OVXX::S(variable)), flow.Host().S(key)));
        });
        return text;
    }
    std::string Var(const char* variable) { return flow.Var(kShop, variable); }
    // The handler sent at once with one argument, then the answer table's
    // items.
    Texts Ask(const char* handler, const Arg& argument, const char* answer) {
        flow.Send(kShop, handler, {argument});
        flow.Flush();
        return Items(answer);
    }

    FlowModelHost flow;
};

}  // namespace shop_data_test
