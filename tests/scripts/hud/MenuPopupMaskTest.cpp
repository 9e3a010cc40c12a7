// The sample's menu popups over the tablet main menu and an offer of the
// day, on landscape and portrait displays: the menus and the popups'
// root are HUD manager instances laid out in the menus' band, the dimmed
// background a mask instance over the whole screen. While a question
// waits for its answer, every point outside its panel (the screen's
// corners, the strips beside the band, the main menu's buttons, the
// notification's buttons) lands on the popup's root or on the dimmed
// background: a tap there reaches nothing behind the popup. Drawn through
// the HUD's screen pass, an open popup and the offer of the day hide what
// lies under their panels; the background, made with the menus, and the
// in-game dark mask, made with the HUD of play, keep one order.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "EngineCore/HighLevel/Rendering/Renderer.h"
#include "EngineCore/HighLevel/Rendering/RendererHUD.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "HUDManagerAIHost.h"
#include "PopupTypes.h"
#include "support/HUDOverlayRecorder.h"
#include "support/HUDScreenPass.h"
#include "support/HUDTextFit.h"
#include "support/SampleHUD.h"

using namespace hud_test;
using OVXX::S;
using ScriptAPI::Slot;

namespace menu_popup_mask_test {

struct MenuMaskDisplay {
    u16 width, height;
};
constexpr MenuMaskDisplay kMenuMaskDisplays[] = {{1024, 600}, {1024, 768}, {600, 1024}, {1080, 1920}, {2560, 1080}};

using MenuMaskRect = hud_text_fit::Box;

MenuMaskRect ScreenRect(const HUDTree& tree, const HUDElement* c) {
    return hud_text_fit::ScreenBox(tree, c);
}

bool ShownOnScreen(const HUDElement* c) {
    for (; c != nullptr; c = c->GetParent()) {
        if ((c->flags & HUDElement::kFlagVisible) == 0 || c->GetOpacity() == 0) {
            return false;
        }
    }
    return true;
}

const HUDElement* RootOf(const HUDElement* c) {
    while (c != nullptr && c->GetParent() != nullptr) {
        c = c->GetParent();
    }
    return c;
}

// The menus on one display as KorvaMenuAI makes them: a screen and the
// popups' root in the menus' band, the dimmed background as a mask, and an
// offer of the day shown on the screen's top edge, its buttons taking the
// pointer, as the notifications lay it out.
void SetUpMenus(HUDHost& host, const MenuMaskDisplay& display, const char* screen, const char* prefix) {
    host.SetTablet(true);
    host.translations = {{"lbl_confirm_quit", "Quit?"}};
    ASSERT_TRUE(host.flow.SetViewport(display.width, display.height));
    HUDTree& tree = *host.flow.MainUser()->hudTree;
    tree.SetAspectRatio(static_cast<float>(display.width) / display.height);
    ASSERT_TRUE(host.flow.AddFixedFont("Dalek_Stroke", 0.1f));
    ASSERT_TRUE(host.flow.AddFixedFont("Basic_Comical_NC", 0.1f));
    for (const char* name :
         {screen, "HUDPopupMenuTablet", "HUDPopupInGameTablet", "HUDPopupBackground", "HUDNotificationTablet"}) {
        ASSERT_TRUE(host.flow.AddHUDTemplate(name, SampleTemplate(name))) << name;
    }
    host.flow.Attach(kHUDManagerAI);
    host.flow.Attach(kOwner);
    host.flow.Attach("GenericPopupAI");
    host.flow.Tick();
    host.Send("onInit");
    host.Send("onStart", {Arg::Boolean(false)});
    host.Send("onAddHUDInstance", {Arg::Text(screen), Arg::Text(kOwner), Arg::Nil(), Arg::Text(prefix)});
    host.Send("onAddHUDInstance",
              {Arg::Text("HUDPopupMenuTablet"), Arg::Text("GenericPopupAI"), Arg::Nil(), Arg::Text("HUDPopupMenu")});
    host.Send("onAddHUDInstance", {Arg::Text("HUDPopupInGameTablet"), Arg::Text("GenericPopupAI"), Arg::Nil(),
                                   Arg::Text("HUDPopupInGame")});
    host.Send("onAddMaskHUDInstance", {Arg::Text("HUDPopupBackground"), Arg::Text("HUDPopupBackground")});
    host.SetVisible(std::string(prefix) + ".Container", true);
    host.SetVisible("HUDPopupMenu.Container", true);
    host.SetVisible("HUDPopupInGame.Container", true);
    ScriptTestHost::Scope scope(host.flow.Host());
    ASSERT_TRUE(
        host.flow.Host()
            .Call(Slot::hud_newTemplateInstance, {host.UserHandle(), S("HUDNotificationTablet"), S("WaitPopup")})
            .results[0]
            .IsTrue());
    const Value notification = host.Component("WaitPopup.Container");
    host.flow.Host().Call(Slot::hud_setComponentSize, {notification, OVXX::N(100), OVXX::N(30)});
    host.flow.Host().Call(Slot::hud_setComponentPosition, {notification, OVXX::N(50), OVXX::N(85)});
    host.flow.Host().Call(Slot::hud_setComponentVisible, {notification, OVXX::B(true)});
    host.flow.Host().Call(Slot::hud_setComponentOpacity, {notification, OVXX::N(255)});
    // The offer's panel, its Shop and leave buttons.
    host.flow.Host().Call(Slot::hud_setComponentVisible, {host.Component("WaitPopup.Promos"), OVXX::B(true)});
}

TEST(MenuPopupMask, TapsOutsideAnOpenQuestionLandOnThePopupOrItsBackground) {
    for (const MenuMaskDisplay& display : kMenuMaskDisplays) {
        const std::string where = std::to_string(display.width) + "x" + std::to_string(display.height);
        SCOPED_TRACE(where);
        HUDHost host;
        ASSERT_NO_FATAL_FAILURE(SetUpMenus(host, display, "HUDMenuMainTablet", "HUDMenuMain"));
        HUDTree& tree = *host.flow.MainUser()->hudTree;
        host.flow.Send("GenericPopupAI", "onStart");
        host.flow.Send("GenericPopupAI", "onCreatePopup",
                       {Arg::Number(popup_types::kConfirm), Arg::Text("lbl_confirm_quit"), Arg::Number(0),
                        Arg::Number(0), Arg::Text(kOwner)});
        host.flow.Flush();
        host.flow.RunFor(0.6f);
        ASSERT_EQ(host.Visible("HUDPopupMenu.Confirm"), "1");
        ASSERT_EQ(host.Visible("HUDPopupBackground.Container"), "1");

        const HUDElement* panel = host.flow.Component("HUDPopupMenu.Confirm");
        const HUDElement* popupRoot = host.flow.Component("HUDPopupMenu.Container");
        const HUDElement* background = host.flow.Component("HUDPopupBackground.Container");
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(popupRoot, nullptr);
        ASSERT_NE(background, nullptr);
        const MenuMaskRect inside = ScreenRect(tree, panel);
        // The points: the corners, the middles of the screen's edges, and
        // the middle of every shown button and label of the main menu and
        // the notification outside the panel.
        std::vector<std::pair<std::string, Vector2>> points = {
            {"corner", {-0.98f, -0.98f}}, {"corner", {0.98f, -0.98f}}, {"corner", {-0.98f, 0.98f}},
            {"corner", {0.98f, 0.98f}},   {"edge", {0.0f, 0.98f}},     {"edge", {0.0f, -0.98f}},
            {"edge", {-0.98f, 0.0f}},     {"edge", {0.98f, 0.0f}}};
        u32 notificationPoints = 0;
        for (u32 i = 0; i < tree.GetComponentCount(); ++i) {
            const HUDElement* c = tree.GetComponentAt(i);
            const HUDElement* root = RootOf(c);
            const bool behind = root == host.flow.Component("HUDMenuMain.Container") ||
                                root == host.flow.Component("WaitPopup.Container");
            if (!behind || !ShownOnScreen(c) ||
                (c->GetType() != HUDElement::kTypeButton && c->GetType() != HUDElement::kTypeLabel)) {
                continue;
            }
            const MenuMaskRect r = ScreenRect(tree, c);
            const Vector2 middle = {(r.left + r.right) * 0.5f, (r.bottom + r.top) * 0.5f};
            if (middle.x < -1.0f || middle.x > 1.0f || middle.y < -1.0f || middle.y > 1.0f ||
                (middle.x >= inside.left && middle.x <= inside.right && middle.y >= inside.bottom &&
                 middle.y <= inside.top)) {
                continue;
            }
            const char* tag = tree.GetComponentTag(c);
            points.emplace_back(tag != nullptr ? tag : "?", middle);
            notificationPoints += root == host.flow.Component("WaitPopup.Container") ? 1 : 0;
        }
        EXPECT_GE(notificationPoints, 1u);
        EXPECT_GE(points.size(), 12u);
        for (const auto& [what, point] : points) {
            const HUDElement* under = tree.GetComponentAtPoint(point);
            const HUDElement* root = RootOf(under);
            EXPECT_TRUE(root == popupRoot || root == background)
                << what << " at " << point.x << ", " << point.y << " is under "
                << (under != nullptr && tree.GetComponentTag(under) != nullptr ? tree.GetComponentTag(under)
                                                                               : "nothing");
        }
    }
}

// What the HUD's screen pass draws of the tree on the display, in order.
std::vector<HUDOverlayRecorder::Call> DrawnCalls(HUDTree& tree, const MenuMaskDisplay& display) {
    return ScreenPassCalls(tree, display.width, display.height);
}

MenuMaskRect CallRect(const HUDOverlayRecorder::Call& call) {
    return {std::min(call.min[0], call.max[0]), std::min(call.min[1], call.max[1]), std::max(call.min[0], call.max[0]),
            std::max(call.min[1], call.max[1])};
}

// A popup or the offer of the day over a menu screen, as the player opens
// it, on every display: its panel is drawn opaque, and nothing of the
// screens under it is drawn over it afterwards (what is drawn after it
// within its rectangle lies inside it: its own contents); a popup's
// dimmed background covers the screen at half opacity at least, and only
// the popup is drawn after it. The quit question (the main menu's back
// key, over the offer of the day), the passive purchase pop-up (the
// passive screen's buy), the offer of the day alone over the main menu,
// whose band edge and title lie under it, and a mission's objective over
// the HUD of play (no dimmed background there).
TEST(MenuPopupMask, NothingUnderAnOpenPopupShowsThroughIt) {
    struct Case {
        const char* what;
        const char* screen;
        const char* prefix;
        const char* panel;
        std::function<void(HUDHost&)> open;
        bool dims = true;  // an opened popup dims the screen behind it
    };
    const Case cases[] = {
        {"the quit question", "HUDMenuMainTablet", "HUDMenuMain", "HUDPopupMenu.Confirm",
         [](HUDHost& host) {
             host.flow.Send("GenericPopupAI", "onCreatePopup",
                            {Arg::Number(popup_types::kConfirm), Arg::Text("lbl_confirm_quit"), Arg::Number(0.2f),
                             Arg::Nil(), Arg::Text(kOwner), Arg::Text("onClickedButton"), Arg::Nil(), Arg::Number(1)});
         }},
        {"the passive purchase pop-up", "HUDMenuPassifTablet", "HUDMenuPassif", "HUDPopupMenu.PurchaseConfirmed",
         [](HUDHost& host) {
             host.flow.Send(
                 "GenericPopupAI", "onCreateShopPopup",
                 {Arg::Number(popup_types::kPurchase), Arg::Number(0), Arg::Text("Pack_Passive_FireRegen_Level1")});
         }},
        {"the offer of the day", "HUDMenuMainTablet", "HUDMenuMain", "WaitPopup.Promos", nullptr},
        // a mission's objective in play, over the HUD of play (its score
        // box, its pause button), with no dimmed background
        {"the objective pop-up", "HUDInGameHud", "HUDInGame", "HUDPopupInGame.Text",
         [](HUDHost& host) {
             host.flow.Send(
                 "GenericPopupAI", "onCreatePopup",
                 {Arg::Number(popup_types::kText), Arg::Text("mission02_objective"), Arg::Number(0), Arg::Nil()});
         },
         false},
    };
    // The draws of the screens behind under each panel (in portrait the
    // offer of the day lies above the band, over nothing).
    std::map<std::string, size_t> drawnUnder;
    for (const MenuMaskDisplay& display : kMenuMaskDisplays) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(display.width) + "x" + std::to_string(display.height) + ", " + c.what);
            HUDHost host;
            ASSERT_NO_FATAL_FAILURE(SetUpMenus(host, display, c.screen, c.prefix));
            HUDTree& tree = *host.flow.MainUser()->hudTree;
            host.flow.Send("GenericPopupAI", "onStart");
            if (c.open) {
                c.open(host);
            }
            host.flow.Flush();
            host.flow.RunFor(0.6f);
            const HUDElement* panel = host.flow.Component(c.panel);
            ASSERT_NE(panel, nullptr);
            ASSERT_TRUE(ShownOnScreen(panel));
            ASSERT_EQ(host.Visible("HUDPopupBackground.Container"), c.open && c.dims ? "1" : "0");
            const MenuMaskRect box = ScreenRect(tree, panel);
            // A pixel and a half, for the panel's outline.
            const float px = 3.0f / std::min(display.width, display.height);
            const auto same = [&](const MenuMaskRect& r) {
                return std::fabs(r.left - box.left) < 1e-3f && std::fabs(r.right - box.right) < 1e-3f &&
                       std::fabs(r.bottom - box.bottom) < 1e-3f && std::fabs(r.top - box.top) < 1e-3f;
            };
            const auto overlaps = [&](const MenuMaskRect& r) {
                return std::min(r.right, box.right) - std::max(r.left, box.left) > px &&
                       std::min(r.top, box.top) - std::max(r.bottom, box.bottom) > px;
            };
            const auto inside = [&](const MenuMaskRect& r) {
                return r.left >= box.left - px && r.right <= box.right + px && r.bottom >= box.bottom - px &&
                       r.top <= box.top + px;
            };
            const std::vector<HUDOverlayRecorder::Call> calls = DrawnCalls(tree, display);
            size_t at = calls.size();
            for (size_t i = 0; i < calls.size() && at == calls.size(); ++i) {
                at = calls[i].kind == 'Q' && same(CallRect(calls[i])) ? i : at;
            }
            ASSERT_LT(at, calls.size()) << "the panel is drawn";
            EXPECT_EQ(calls[at].color & 0xFFu, 0xFFu) << "the panel is drawn opaque";
            for (size_t i = 0; i < at; ++i) {
                drawnUnder[c.what] += overlaps(CallRect(calls[i])) ? 1 : 0;
            }
            for (size_t i = at + 1; i < calls.size(); ++i) {
                const MenuMaskRect r = CallRect(calls[i]);
                EXPECT_TRUE(!overlaps(r) || inside(r))
                    << calls[i].kind << " '" << calls[i].text << "' from " << r.left << " " << r.bottom << " to "
                    << r.right << " " << r.top << ", drawn after the panel, reaches past it";
            }
            if (!c.open || !c.dims) {
                continue;
            }
            // The dimmed background: a black quad over the whole screen.
            size_t dim = calls.size();
            for (size_t i = 0; i < calls.size(); ++i) {
                const MenuMaskRect r = CallRect(calls[i]);
                if (calls[i].kind == 'Q' && (calls[i].color & 0xFFFFFF00u) == 0 && r.left <= -1.0f && r.right >= 1.0f &&
                    r.bottom <= -1.0f && r.top >= 1.0f) {
                    dim = i;
                }
            }
            ASSERT_LT(dim, at) << "the dimmed background is drawn under the panel";
            EXPECT_GE(calls[dim].color & 0xFFu, 127u) << "the screen behind is darkened by half";
            for (size_t i = dim + 1; i < at; ++i) {
                const MenuMaskRect r = CallRect(calls[i]);
                EXPECT_TRUE(inside(r)) << calls[i].kind << " '" << calls[i].text << "' from " << r.left << " "
                                       << r.bottom << " to " << r.right << " " << r.top
                                       << " is drawn over the dimmed background";
            }
        }
    }
    for (const Case& c : cases) {
        EXPECT_GE(drawnUnder[c.what], 3u) << c.what;
    }
}

// The popups' dimmed background (made with the menus) and the in-game dark
// mask (made with the HUD of play) each have a z-order of their own: the
// mask, which fades the whole screen, is drawn over the background and
// under the popups, whichever of the two was made first.
TEST(MenuPopupMask, TheDarkMaskAndThePopupsBackgroundKeepTheirOrderWhicheverIsMadeFirst) {
    const char* const kMask = "HUDInGameSingleTablet.InGameSingleTablet_Container_DarkMask";
    for (const bool maskFirst : {false, true}) {
        SCOPED_TRACE(maskFirst ? "the mask made first" : "the background made first");
        HUDHost host;
        ASSERT_TRUE(host.flow.SetViewport(1024, 600));
        for (const char* name : {"HUDPopupBackground", "HUDInGameSingleTablet", "HUDPopupMenuTablet"}) {
            ASSERT_TRUE(host.flow.AddHUDTemplate(name, SampleTemplate(name))) << name;
        }
        host.flow.Attach(kHUDManagerAI);
        host.flow.Tick();
        const char* const order[][2] = {{"HUDInGameSingleTablet", "HUDInGameSingleTablet"},
                                        {"HUDPopupBackground", "HUDPopupBackground"},
                                        {"HUDPopupMenuTablet", "HUDPopupMenu"}};
        ScriptTestHost::Scope scope(host.flow.Host());
        for (const size_t i : maskFirst ? std::vector<size_t>{0, 1, 2} : std::vector<size_t>{1, 0, 2}) {
            ASSERT_TRUE(host.flow.Host()
                            .Call(Slot::hud_newTemplateInstance, {host.UserHandle(), S(order[i][0]), S(order[i][1])})
                            .results[0]
                            .IsTrue())
                << order[i][0];
        }
        const HUDTree& tree = *host.flow.MainUser()->hudTree;
        const auto drawnAt = [&](const char* tag) {
            const HUDElement* c = host.flow.Component(tag);
            for (u32 i = 0; c != nullptr && i < tree.GetRootComponentCount(); ++i) {
                if (tree.GetRootComponentAt(i) == c) {
                    return static_cast<int>(i);
                }
            }
            return -1;
        };
        const int background = drawnAt("HUDPopupBackground.Container");
        const int mask = drawnAt(kMask);
        const int popups = drawnAt("HUDPopupMenu.Container");
        ASSERT_GE(background, 0);
        ASSERT_GE(mask, 0);
        EXPECT_GT(mask, background);
        EXPECT_GT(popups, mask);
    }
}

}  // namespace menu_popup_mask_test
