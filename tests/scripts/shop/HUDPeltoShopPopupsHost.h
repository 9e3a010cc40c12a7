/*
 * Puts a shop under test with the economy's package calls replaced by lambdas that read this
 * object's fields at each call, so a test may change a code, the price or the balance after
 * construction and the next call sees it. Open, Tap and Click enter the shop's methods directly
 * inside Run, while Purchased sends a message and flushes it. Results are read back from the
 * components, the model's variables and the trace. The lambdas hold this, so a host has to stay
 * where it was constructed.
 */
#pragma once

// The built shop (sample templates, the build fixtures' four items) with
// the economy's answers under the test's control: isPackBuyable's code per
// pack (0 for any other, Pack_Ghost 1), one price per pack, the balance,
// the money pack getSufficientMoneyPack names; the missing-money text
// holds the "$Money_Needed$" placeholder.

#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "HUDPeltoShopBuildHost.h"
#include "shop/ShopHelpers.h"

namespace shop_popups_test {

using Texts = std::vector<std::string>;

inline constexpr const char* kPopupsShop = "HUDPeltoShopAI";
inline constexpr const char* kMissingMoneyText = "Missing $Money_Needed$ korvas";

class PopupsHost : public shop_build_test::ShopBuildHost {
public:
    using Value = OVXX::AIVariable;

    explicit PopupsHost(bool build = true) {
        // The number returned is the count of results written to r. A null id is kept away from
        // the map's find, which would build a std::string from it, and is answered 0 like a pack
        // without an entry.
        flow.OverridePackage("PeltoShop", "isPackBuyable", [this](i32 count, const Value* a, Value* r) {
            const char* id = count > 0 ? a[0].ToString() : nullptr;
            const auto found = id != nullptr ? codes.find(id) : codes.end();
            r[0] = OVXX::N(found != codes.end() ? found->second : 0.0f);
            r[1] = OVXX::kNil;
            return 2;
        });
        // The arguments are ignored: each pack costs the same, money packs included, and the
        // currency is Korvas.
        flow.OverridePackage("PeltoShop", "getPackPrice", [this](i32, const Value*, Value* r) {
            r[0] = OVXX::N(price);
            r[1] = flow.Host().S("Korvas");
            return 2;
        });
        flow.OverridePackage("PeltoShop", "getRemainingMoney", [this](i32, const Value*, Value* r) {
            r[0] = OVXX::N(balance);
            return 1;
        });
        flow.OverridePackage("PeltoShop", "getSufficientMoneyPack", [this](i32, const Value*, Value* r) {
            r[0] = flow.Host().S(moneyPack);
            return 1;
        });
        // Other ids come back in angle brackets, lbl_x as <lbl_x>, so the text on a component
        // tells which label was asked for.
        flow.OverridePackage("peltoTools", "getLocalizedText", [this](i32 count, const Value* a, Value* r) {
            const char* id = count > 0 ? a[0].ToString() : nullptr;
            if (id == nullptr) {
                r[0] = OVXX::kNil;
            } else if (std::string(id) == "lbl_peltoshop_missing_money_desc") {
                r[0] = flow.Host().S(kMissingMoneyText);
            } else {
                r[0] = flow.Host().S("<" + std::string(id) + ">");
            }
            return 1;
        });
        // Runs after the overrides, so that building already gets their answers; the clearing
        // below then keeps the build's own lines out of the tests' counts.
        if (build) {
            Create();
        }
        flow.Host().GetLog().Clear();
        flow.ClearTrace();
        flow.TraceSlots({ScriptAPI::Slot::hud_callAction, ScriptAPI::Slot::hud_stopAction});
    }

    // Goes straight to the popup, past the tag reading and the direct money purchase that Tap runs
    // through.
    void Open(const std::string& pack) {
        Run([&](HUDPeltoShopAI& shop) { shop.openPurchasePopup(T(pack)); });
    }
    void Tap(const std::string& tag) {
        Run([&](HUDPeltoShopAI& shop) { shop.clickOfferButton(T(tag)); });
    }
    void Click(const std::string& tag) {
        Run([&](HUDPeltoShopAI& shop) { shop.clickPopupButton(T(tag)); });
    }
    // The shop's handler, delivered at once.
    void Purchased(const std::string& pack, bool success) {
        flow.Send(kPopupsShop, "onProductPurchased",
                  {FlowModelHost::Arg::Text(pack), FlowModelHost::Arg::Boolean(success)});
        flow.Flush();
    }
    bool Visible(const std::string& tag) {
        bool shown = false;
        Run([&](HUDPeltoShopAI&) { shown = OVXX::hud.isComponentVisible(C(tag)).IsTrue(); });
        return shown;
    }
    bool IgnoresPointer(const std::string& tag) {
        bool ignored = false;
        Run([&](HUDPeltoShopAI&) {
            ignored = OVXX::InvokeScriptAPI<1>(ScriptAPI::Slot::hud_isComponentIgnoredByPointer, C(tag)).IsTrue();
        });
        return ignored;
    }
    float Opacity(const std::string& tag) {
        // Stays -1 if the body never runs, which cannot be taken for a real opacity such as 255.
        float opacity = -1.0f;
        Run([&](HUDPeltoShopAI&) { opacity = OVXX::hud.getComponentOpacity(C(tag)).ToNumber(); });
        return opacity;
    }
    std::string Var(const char* variable) { return flow.Var(kPopupsShop, variable); }
    // The trace lines holding the text.
    Texts Lines(const std::string& part) {
        Texts lines;
        for (const std::string& line : flow.TraceTexts()) {
            if (line.find(part) != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    std::map<std::string, float> codes = {{"Pack_Ghost", 1.0f}};
    float price = 120.0f;
    float balance = 45.0f;
    std::string moneyPack = "Korvas1000";
};

}  // namespace shop_popups_test
