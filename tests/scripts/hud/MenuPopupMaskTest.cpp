// The sample's menu popups over the tablet main menu and an offer of the
// day, on landscape and portrait displays: the menus and the popups'
// root are HUD manager instances laid out in the menus' band, the dimmed
// background a mask instance over the whole screen. While a question
// waits for its answer, every point outside its panel (the screen's
// corners, the strips beside the band, the main menu's buttons, the
// notification's buttons) lands on the popup's root or on the dimmed
// background: a tap there reaches nothing behind the popup.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "HUDManagerAIHost.h"
#include "PopupTypes.h"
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

TEST(MenuPopupMask, TapsOutsideAnOpenQuestionLandOnThePopupOrItsBackground) {
    for (const MenuMaskDisplay& display : kMenuMaskDisplays) {
        const std::string where = std::to_string(display.width) + "x" + std::to_string(display.height);
        SCOPED_TRACE(where);
        HUDHost host;
        host.SetTablet(true);
        host.translations = {{"lbl_confirm_quit", "Quit?"}};
        ASSERT_TRUE(host.flow.SetViewport(display.width, display.height));
        HUDTree& tree = *host.flow.MainUser()->hudTree;
        tree.SetAspectRatio(static_cast<float>(display.width) / display.height);
        ASSERT_TRUE(host.flow.AddFixedFont("Dalek_Stroke", 0.1f));
        ASSERT_TRUE(host.flow.AddFixedFont("Basic_Comical_NC", 0.1f));
        for (const char* name :
             {"HUDMenuMainTablet", "HUDPopupMenuTablet", "HUDPopupBackground", "HUDNotificationTablet"}) {
            ASSERT_TRUE(host.flow.AddHUDTemplate(name, SampleTemplate(name))) << name;
        }
        host.flow.Attach(kHUDManagerAI);
        host.flow.Attach(kOwner);
        host.flow.Attach("GenericPopupAI");
        host.flow.Tick();
        host.Send("onInit");
        host.Send("onStart", {Arg::Boolean(false)});
        // As the menus make them: the main menu and the popups' root in the
        // band, the dimmed background as a mask.
        host.Send("onAddHUDInstance",
                  {Arg::Text("HUDMenuMainTablet"), Arg::Text(kOwner), Arg::Nil(), Arg::Text("HUDMenuMain")});
        host.Send("onAddHUDInstance", {Arg::Text("HUDPopupMenuTablet"), Arg::Text("GenericPopupAI"), Arg::Nil(),
                                       Arg::Text("HUDPopupMenu")});
        host.Send("onAddMaskHUDInstance", {Arg::Text("HUDPopupBackground"), Arg::Text("HUDPopupBackground")});
        host.SetVisible("HUDMenuMain.Container", true);
        host.SetVisible("HUDPopupMenu.Container", true);
        // An offer of the day shown on the screen's top edge, its buttons
        // taking the pointer, as the notifications lay it out.
        {
            ScriptTestHost::Scope scope(host.flow.Host());
            ASSERT_TRUE(host.flow.Host()
                            .Call(Slot::hud_newTemplateInstance,
                                  {host.UserHandle(), S("HUDNotificationTablet"), S("WaitPopup")})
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

}  // namespace menu_popup_mask_test
