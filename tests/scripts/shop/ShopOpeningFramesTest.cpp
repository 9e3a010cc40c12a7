// Every frame of the shop's opening through the small loading screen, on
// the real models (the economy manager, the loading screen, the HUD
// manager, the popups and the shop's screens) with the sample's tablet
// templates at 1024 x 600: from the continue offer's Shop over the game's
// HUD, and from the main menu's offer of the day. What the HUD's screen
// pass draws is read at points of the screen's upper half, which the
// shop, sliding up from the bottom edge, reaches last: once the screen
// behind is darkened there, no frame shows it undimmed again before the
// shop covers that point.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererHUD.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "HUDPeltoShopBuildHost.h"
#include "scripts/ModelNames.h"
#include "support/HUDOverlayRecorder.h"
#include "support/HUDScreenPass.h"
#include "support/HUDTextFit.h"
#include "support/SampleData.h"

namespace shop_opening_frames_test {

using namespace shop_build_test;
using Arg = FlowModelHost::Arg;

constexpr u16 kWidth = 1024;
constexpr u16 kHeight = 600;
constexpr const char* kEconomy = "FreemiumGameplayManagerAI";
constexpr const char* kShopRoot = "PeltoShop.Container";
constexpr const char* kOfferShop = "HUDPopupMenu.CommonTablet_Button_Text_Idle_EndlessDefeatshop";

struct Point {
    float x, y;
};
// Darkened: as the popups' dimmed background darkens a screen (by half).
constexpr float kDimmed = 0.45f;
// Lighter again: by more than a tenth of black.
constexpr float kLightening = 0.1f;
// The upper half of the screen, away from the HUD's buttons.
constexpr Point kProbes[] = {{-0.7f, 0.55f}, {0.0f, 0.7f}, {0.7f, 0.55f}, {-0.3f, 0.25f}, {0.3f, 0.25f}};

bool Shown(const HUDElement* c) { return hud_text_fit::ShownOnScreen(c); }

// The shop's opening with the screens it is opened from: the loading
// screens and the masks as the menus make them, the popups' root, and the
// game's HUD or the main menu behind.
class ShopOpeningFrames : public ShopBuildHost {
public:
    ShopOpeningFrames()
        : ShopBuildHost(sample_data::Text("Business/HUDConfig.xml"), {}, sample_data::Text("PeltoShopIcon.xml"),
                        Display{kWidth, kHeight}) {
        missing.clear();
        for (const char* name : {"HUDMenuLoadingTablet1", "HUDDarkMask", "HUDPopupMenuTablet", "HUDPopupBackground",
                                 "HUDInGameSingleTablet", "HUDMenuMainTablet"}) {
            EXPECT_TRUE(flow.AddHUDTemplate(name, SampleTemplate(name))) << name;
        }
        for (const char* model : {kHUDManagerAI, kGenericPopupAI, kLoadingAI, kEconomy}) {
            EXPECT_NE(flow.Attach(model), nullptr) << model;
        }
        flow.RunAs(kLoadingAI, [] {
            peltoSave::setSessionBool(peltoSave::getSessionDictionary(OVXX::S("RunningVariables")),
                                      OVXX::S("bTabletMode"), OVXX::B(true));
        });
        flow.Tick();
        Manager("onInit");
        Manager("onStart", {Arg::Boolean(false)});
        Manager("onAddLoadingHUDInstance", {Arg::Text("HUDMenuLoadingTablet1"), Arg::Text("HUDMenuLoading1")});
        Manager("onAddHUDInstance",
                {Arg::Text("HUDPopupMenuTablet"), Arg::Text(kGenericPopupAI), Arg::Nil(), Arg::Text("HUDPopupMenu")});
        Manager("onAddMaskHUDInstance", {Arg::Text("HUDPopupBackground"), Arg::Text("HUDPopupBackground")});
        flow.Send(kHUDManagerAI, "onChangeVisibleStateForHUD",
                  {Arg::Text("HUDPopupMenu.Container"), Arg::Boolean(true)});
        flow.Send(kGenericPopupAI, "onStart");
        flow.Flush();
    }

    void Manager(const char* handler, const std::vector<Arg>& arguments = {}) {
        flow.Send(kHUDManagerAI, handler, arguments);
        flow.Flush();
    }
    // A screen made and shown, and the dark masks made after it, as the
    // menus make them.
    void ShowScreen(const char* name, const char* prefix) {
        Manager("onAddHUDInstance", {Arg::Text(name), Arg::Text("ScreenOwner"), Arg::Nil(), Arg::Text(prefix)});
        Manager("onChangeVisibleStateForHUD", {Arg::Text(std::string(prefix) + ".Container"), Arg::Boolean(true)});
        Manager("onAddMaskHUDInstance", {Arg::Text("HUDDarkMask"), Arg::Text("HUDDarkMask")});
        flow.RunFor(0.5f);
    }

    // How dark the screen behind is drawn at the point: the share of black
    // laid over it by the draws above the last opaque one there.
    float Darkness(const std::vector<HUDOverlayRecorder::Call>& calls, Point p) {
        float dark = 0.0f;
        for (const HUDOverlayRecorder::Call& call : calls) {
            if (call.kind != 'Q' && call.kind != 'R') {
                continue;
            }
            if (p.x < std::min(call.min[0], call.max[0]) || p.x > std::max(call.min[0], call.max[0]) ||
                p.y < std::min(call.min[1], call.max[1]) || p.y > std::max(call.min[1], call.max[1])) {
                continue;
            }
            const float alpha = static_cast<float>(call.color & 0xFFu) / 255.0f;
            if ((call.color & 0xFFFFFF00u) == 0) {
                dark = dark + alpha * (1.0f - dark);
            } else if (alpha >= 1.0f) {
                dark = 0.0f;
            } else {
                dark *= 1.0f - alpha;
            }
        }
        return dark;
    }
    std::vector<HUDOverlayRecorder::Call> Draws() {
        return ScreenPassCalls(*flow.MainUser()->hudTree, kWidth, kHeight);
    }
    HUDTree& Tree() { return *flow.MainUser()->hudTree; }
    // The shop drawn over the point.
    bool ShopOver(Point p) {
        const HUDElement* shop = flow.Component(kShopRoot);
        if (!Shown(shop)) {
            return false;
        }
        const hud_text_fit::Box box = hud_text_fit::ScreenBox(Tree(), shop);
        return p.x >= box.left && p.x <= box.right && p.y >= box.bottom && p.y <= box.top;
    }

    // Frames from the tap until the shop covers the screen (two seconds at
    // most): for each point, the first frame if it does not show the screen
    // behind darkened (as the continue offer's background left it), and
    // the frames where it is lighter than it has been. Each point is darkened
    // on the way, the small loading screen is over once the shop is in
    // place, and the loading mask goes with the input's return.
    std::vector<std::string> LitAgain() {
        std::vector<std::string> faults;
        float darkest[std::size(kProbes)] = {};
        bool covered[std::size(kProbes)] = {};
        bool all = false;
        for (int frame = 1; frame <= 120 && !all; ++frame) {
            flow.Tick();
            const std::vector<HUDOverlayRecorder::Call> calls = Draws();
            all = true;
            for (size_t i = 0; i < std::size(kProbes); ++i) {
                covered[i] = covered[i] || ShopOver(kProbes[i]);
                all = all && covered[i];
                if (covered[i]) {
                    continue;
                }
                const float dark = Darkness(calls, kProbes[i]);
                if (frame == 1 && dark < kDimmed) {
                    faults.push_back("frame 1: (" + std::to_string(kProbes[i].x) + ", " +
                                     std::to_string(kProbes[i].y) + ") not darkened at the tap");
                }
                if (darkest[i] >= kDimmed && dark < darkest[i] - kLightening) {
                    faults.push_back("frame " + std::to_string(frame) + ": (" + std::to_string(kProbes[i].x) + ", " +
                                     std::to_string(kProbes[i].y) + ") lighter, " + std::to_string(dark) +
                                     " after " + std::to_string(darkest[i]));
                }
                darkest[i] = std::max(darkest[i], dark);
            }
        }
        EXPECT_TRUE(all) << "the shop covers the screen within two seconds";
        for (size_t i = 0; i < std::size(kProbes); ++i) {
            EXPECT_GE(darkest[i], kDimmed) << "the screen behind is darkened at (" << kProbes[i].x << ", "
                                        << kProbes[i].y << ") while the shop loads";
        }

        EXPECT_EQ(flow.State(kLoadingAI), "idle");
        flow.RunFor(0.5f);
        EXPECT_FALSE(Shown(flow.Component("HUDDarkMask.GreyContainer"))) << "the mask goes once the shop is in";
        return faults;
    }
};

TEST(ShopOpeningThroughTheSmallLoadingScreen, TheScreenBehindIsNeverLitAgainOnceDimmed) {
    {
        SCOPED_TRACE("the continue offer's Shop over the game");
        ShopOpeningFrames host;
        host.ShowScreen("HUDInGameSingleTablet", "HUDInGameSingleTablet");
        shop_fixtures::SetStoredNumber(host.flow, "InApp", "Consumable_Continue", 0);
        host.flow.Send(kEconomy, "onWantToUseItem",
                       {Arg::Text("Consumable_Continue"), Arg::Text("MainAI"), Arg::Text("onContinueCallback")});
        host.flow.RunFor(1.0f);
        ASSERT_TRUE(Shown(host.flow.Component(kOfferShop)));
        ASSERT_TRUE(Shown(host.flow.Component("HUDPopupBackground.Container")));
        host.flow.Send(kHUDManagerAI, "onReceiveClickButton", {Arg::Number(0), Arg::Text(kOfferShop)});
        EXPECT_EQ(host.LitAgain(), Texts{});
        EXPECT_FALSE(Shown(host.flow.Component(kOfferShop)));
    }
    {
        SCOPED_TRACE("the main menu's offer of the day");
        ShopOpeningFrames host;
        host.ShowScreen("HUDMenuMainTablet", "HUDMenuMain");
        host.flow.Send(kEconomy, "onOpenPeltoShop",
                       {Arg::Text("Pack_Consumable_BonusScore1"), Arg::Text("MainMenuAI"),
                        Arg::Text("onProductPurchased"), Arg::Text("HUDMenuMain.")});
        EXPECT_EQ(host.LitAgain(), Texts{});
    }
}

}  // namespace shop_opening_frames_test
