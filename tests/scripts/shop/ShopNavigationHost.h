#pragma once

// The shop built from the build fixture's structure (Home > Passives >
// Powers > Shield, FireRegen; Gear; Korvas) on the real HUD tree, with the
// Back button enabled, the navigation's sends, actions and scrolls traced,
// and OfferWallAI's state answered by the test.

#include <regex>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "HUDPeltoShopBuildHost.h"
#include "shop/ShopHelpers.h"

namespace shop_navigation_test {

using Texts = std::vector<std::string>;
using Arg = FlowModelHost::Arg;

class ShopNavigationHost : public shop_build_test::ShopBuildHost {
public:
    explicit ShopNavigationHost(const std::string& configuration = shop_fixtures::BuildConfiguration())
        : ShopBuildHost(configuration) {
        flow.SetVar(shop_build_test::kBuildShop, "bEnableBackButton", Arg::Boolean(true));
        flow.OverrideSlot(ScriptAPI::Slot::user_getAIState,
                          [this](i32 count, const OVXX::AIVariable* a, OVXX::AIVariable* r) {
                              const char* model = count > 1 ? a[1].ToString() : nullptr;
                              if (model != nullptr && std::string(model) == "OfferWallAI") {
                                  r[0] = flow.Host().S(offerWallState);
                                  return 1;
                              }
                              return flow.CallOriginal(ScriptAPI::Slot::user_getAIState, count, a, r);
                          });
        flow.TraceSlots({ScriptAPI::Slot::hud_callAction, ScriptAPI::Slot::hud_setDefaultTextShadowColor,
                         ScriptAPI::Slot::hud_setListVerticalScrollPos});
    }

    // onGoToPage(page, model, handler) delivered; "" sends nil.
    void GoTo(const std::string& page, const std::string& model = "Requester", const std::string& handler = "onPage") {
        flow.Send(shop_build_test::kBuildShop, "onGoToPage",
                  {page.empty() ? Arg::Nil() : Arg::Text(page), model.empty() ? Arg::Nil() : Arg::Text(model),
                   Arg::Text(handler)});
        flow.Flush();
    }
    void Click(const Arg& tag) {
        flow.Send(shop_build_test::kBuildShop, "onClickOnButton", {tag});
        flow.Flush();
    }
    void Click(const std::string& tag) { Click(Arg::Text(tag)); }
    void Key(const Arg& code) {
        flow.Send(shop_build_test::kBuildShop, "onKeyboardKeyUp", {code});
        flow.Flush();
    }
    std::string Current() { return flow.Var(shop_build_test::kBuildShop, "sCurrentHUD"); }
    // The history stack's pages, oldest first.
    Texts History() {
        Texts pages;
        Run([&](HUDPeltoShopAI& shop) {
            const OVXX::AIVariable history = shop.GetVariable(OVXX::S("tHistoricGraph"));
            for (float i = 0.0f; i < shop_helpers::Size(history); i += 1.0f) {
                pages.push_back(shop_fixtures::Describe(shop_helpers::At(history, i)));
            }
        });
        return pages;
    }
    bool Visible(const std::string& tag) {
        bool shown = false;
        Run([&](HUDPeltoShopAI&) { shown = OVXX::hud.isComponentVisible(C(tag)).IsTrue(); });
        return shown;
    }
    // The trace lines of the sends, immediate sends and traced calls, but
    // the economy's (the build's price queries); handles read "h".
    Texts Sent() {
        Texts lines;
        for (const std::string& line : flow.TraceTexts()) {
            if ((line.rfind("send ", 0) == 0 || line.rfind("now ", 0) == 0 || line.rfind("call ", 0) == 0) &&
                line.find(" InAppManagerAI.") == std::string::npos) {
                lines.push_back(std::regex_replace(line, std::regex("h:[0-9]+"), "h"));
            }
        }
        return lines;
    }
    void Clear() {
        flow.ClearTrace();
        flow.Host().GetLog().Clear();
    }

    std::string offerWallState = "idle";
};

}  // namespace shop_navigation_test
