// The carousel drag: pointer events on the main menu's two item carousels
// become arrow clicks sent at once to MainMenuAI, one per move at most.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "shop/ScrollItems.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"

namespace scroll_items_test {

using Arg = FlowModelHost::Arg;
using Texts = std::vector<std::string>;

constexpr const char* kModel = "ScrollItems";
constexpr const char* kConsoTag = "HUDMenuConso.MenuConsoTablet_Container_CarouselElement_01";
const std::string kScrolling = "call user.setAIVariable(u0, s:MainMenuAI, s:bIsScrolling, b:1)";
const std::string kStopped = "call user.setAIVariable(u0, s:MainMenuAI, s:bIsScrolling, b:0)";

std::string Click(const std::string& button) {
    return "now u0 MainMenuAI.onClickedButton(nil, s:" + button + ")";
}

// The model on user 0 with nDelta 0.2, in the menus, the main menu's
// variables and the focused button answered.
struct ScrollHost {
    FlowModelHost flow;
    bool inMenu = true;

    ScrollHost() {
        flow.OverridePackage("korvaGame", "isInMenu", [this](i32, const OVXX::AIVariable*, OVXX::AIVariable* r) {
            r[0] = OVXX::B(inMenu);
            return 1;
        });
        flow.Attach(kModel);
        flow.SetVar(kModel, "nDelta", Arg::Number(0.2f));
        Focus(Arg::Text(kConsoTag));
        Animating(false);
        flow.Flush();
        flow.TraceSlots({ScriptAPI::Slot::user_setAIVariable});
        flow.ClearTrace();
    }
    void Focus(const Arg& tag) { flow.AnswerVariable("HUDManagerAI", "sButtonTag", tag); }
    void Animating(bool on) { flow.AnswerVariable("MainMenuAI", "bInCarouselAnimation", Arg::Boolean(on)); }
    // As the HUD posts them: (button, x, y, ray...) and (x, y, dx, dy, ray...).
    void Press(float x) { Deliver("onMouseButtonDown", {Arg::Number(0), Arg::Number(x), Arg::Number(0.1f)}); }
    void Move(float x) { Deliver("onMouseMove", {Arg::Number(x), Arg::Number(0.1f), Arg::Number(0), Arg::Number(0)}); }
    void Release(float x = 0.0f) { Deliver("onMouseButtonUp", {Arg::Number(0), Arg::Number(x), Arg::Number(0.1f)}); }
    void Deliver(const std::string& handler, const std::vector<Arg>& arguments) {
        flow.Send(kModel, handler, arguments);
        flow.Flush();
    }
    // What the model did since the last call: its variable writes on the
    // main menu and its immediate events.
    Texts Effects() {
        Texts effects;
        for (const std::string& line : flow.TraceTexts()) {
            if (line.starts_with("call ") || line.starts_with("now ")) {
                effects.push_back(line);
            }
        }
        flow.ClearTrace();
        return effects;
    }
    std::string Thresholds() {
        return flow.Var(kModel, "nNextActionLeftPosition") + " " + flow.Var(kModel, "nNextActionRightPosition");
    }
    int Logged(const std::string& text) { return flow.Host().GetLog().Count(text); }
};

TEST(ScrollItemsDeclaration, TablesAndDefaults) {
    ExpectModelTables<ScrollItems>({0, 4, 5});
    FlowModelHost flow;
    ASSERT_NE(flow.Attach(kModel), nullptr);
    flow.Tick();
    EXPECT_FLOAT_EQ(flow.Number(kModel, "nDelta"), 0.15f);
    EXPECT_EQ(flow.Var(kModel, "bMouseButtonDown"), "b:0");
    EXPECT_EQ(flow.Var(kModel, "sHUDName"), "s:");
}

// One drag in the consumable carousel, step by step.
TEST(ScrollItemsDrag, PointerTraces) {
    enum Action { kPress, kMove, kRelease, kWait, kAnimationStarts, kAnimationEnds };
    struct Step {
        const char* what;
        Action action;
        float value;
        Texts effects;
        const char* thresholds;  // left and right after the step
    };
    const float nan = std::nanf("");
    // clang-format off
    const Step steps[] = {
        {"press", kPress, 0.0f, {}, "n:-0.2 n:0.2"},
        {"short move", kMove, -0.1f, {}, "n:-0.2 n:0.2"},
        {"past the left", kMove, -0.25f, {kScrolling, Click("HUDMenuConso.RightArrow")}, "n:-0.45 n:-0.05"},
        {"back past the right", kMove, 0.0f, {kScrolling, Click("HUDMenuConso.LeftArrow")}, "n:-0.2 n:0.2"},
        {"fast drag: one step", kMove, -1.0f, {kScrolling, Click("HUDMenuConso.RightArrow")}, "n:-1.2 n:-0.8"},
        {"the next on the next move", kMove, -1.25f, {kScrolling, Click("HUDMenuConso.RightArrow")}, "n:-1.45 n:-1.05"},
        {"animation", kAnimationStarts, 0.0f, {}, "n:-1.45 n:-1.05"},
        {"move while animating", kMove, 0.5f, {}, "n:-1.45 n:-1.05"},
        {"animation over", kAnimationEnds, 0.0f, {}, "n:-1.45 n:-1.05"},
        {"first move after it", kMove, 0.5f, {kScrolling, Click("HUDMenuConso.LeftArrow")}, "n:0.3 n:0.7"},
        {"NaN move", kMove, nan, {}, "n:0.3 n:0.7"},
        {"release", kRelease, 0.5f, {}, "n:0.3 n:0.7"},
        {"before 0.2 s", kWait, 0.15f, {}, "n:0.3 n:0.7"},
        {"after 0.2 s", kWait, 0.1f, {kStopped}, "n:0.3 n:0.7"},
        {"move after the release", kMove, -3.0f, {}, "n:0.3 n:0.7"},
    };
    // clang-format on
    ScrollHost host;
    for (const Step& step : steps) {
        switch (step.action) {
            case kPress:
                host.Press(step.value);
                break;
            case kMove:
                host.Move(step.value);
                break;
            case kRelease:
                host.Release(step.value);
                break;
            case kWait:
                host.flow.RunFor(step.value);
                break;
            case kAnimationStarts:
                host.Animating(true);
                break;
            case kAnimationEnds:
                host.Animating(false);
                break;
        }
        EXPECT_EQ(host.Effects(), step.effects) << step.what;
        EXPECT_EQ(host.Thresholds(), step.thresholds) << step.what;
    }
    EXPECT_EQ(host.flow.Var(kModel, "sHUDName"), "s:HUDMenuConso.");
    EXPECT_EQ(host.flow.Var(kModel, "bMouseButtonDown"), "b:0");
    EXPECT_EQ(host.Logged("[ScrollItems] onMouseMove: pointer position ignored"), 1);
}

TEST(ScrollItemsDrag, ANewPressWithinTheDelayKeepsScrolling) {
    ScrollHost host;
    host.Press(0.0f);
    host.Move(-0.3f);
    host.Release();
    host.flow.RunFor(0.1f);
    host.Press(-0.3f);
    host.Effects();
    host.flow.RunFor(0.5f);
    EXPECT_EQ(host.Effects(), Texts{});
    EXPECT_EQ(host.flow.Var(kModel, "bMouseButtonDown"), "b:1");
    // The second drag goes on from the new press.
    host.Move(-0.55f);
    EXPECT_EQ(host.Effects(), (Texts{kScrolling, Click("HUDMenuConso.RightArrow")}));
}

// The carousel's name from the focused button's tag, "Tablet" removed.
TEST(ScrollItemsDrag, TheCarouselNamesItsArrows) {
    struct Row {
        const char* tag;
        const char* name;
    };
    const Row rows[] = {
        {kConsoTag, "HUDMenuConso."},
        {"HUDMenuPassifTablet.MenuPassifTablet_Button_Idle_Item_02", "HUDMenuPassif."},
        {"HUDMenuConso.Sub.Element", "HUDMenuConso."},
    };
    for (const Row& row : rows) {
        ScrollHost host;
        host.Focus(Arg::Text(row.tag));
        host.Press(0.0f);
        host.Move(0.3f);
        EXPECT_EQ(host.Effects(), (Texts{kScrolling, Click(std::string(row.name) + "LeftArrow")})) << row.tag;
        EXPECT_EQ(host.flow.Var(kModel, "sHUDName"), std::string("s:") + row.name) << row.tag;
    }
}

// A press on anything but a carousel, or a press the model cannot read,
// starts no drag; a tag without a HUD name and a bad position warn.
TEST(ScrollItemsDrag, OtherPressesStartNothing) {
    struct Row {
        const char* what;
        Arg tag;
        Arg x;
        const char* warning;
    };
    const Row rows[] = {
        {"another button", Arg::Text("HUDMenuMain.MainMenuTablet_Button_Idle_Play"), Arg::Number(0), nullptr},
        {"no focus", Arg::Nil(), Arg::Number(0), nullptr},
        {"a number tag", Arg::Number(3), Arg::Number(0), nullptr},
        {"no HUD name", Arg::Text("HUDMenuConsoTablet"), Arg::Number(0),
         "[ScrollItems] onMouseButtonDown: no HUD name in button tag HUDMenuConso"},
        {"NaN position", Arg::Text(kConsoTag), Arg::Number(std::nanf("")),
         "[ScrollItems] onMouseButtonDown: pointer position ignored"},
        {"no position", Arg::Text(kConsoTag), Arg::Nil(), "[ScrollItems] onMouseButtonDown: pointer position ignored"},
    };
    for (const Row& row : rows) {
        ScrollHost host;
        host.Focus(row.tag);
        host.Deliver("onMouseButtonDown", {Arg::Number(0), row.x});
        host.Move(-1.0f);
        host.Move(1.0f);
        host.Release();
        host.flow.RunFor(0.3f);
        EXPECT_EQ(host.Effects(), Texts{}) << row.what;
        EXPECT_EQ(host.flow.Var(kModel, "bMouseButtonDown"), "b:0") << row.what;
        if (row.warning != nullptr) {
            EXPECT_EQ(host.Logged(row.warning), 1) << row.what;
        }
    }
    // After a carousel drag, a press elsewhere keeps the last name: its
    // release still ends scrolling.
    ScrollHost host;
    host.Press(0.0f);
    host.Release();
    host.flow.RunFor(0.3f);
    host.Focus(Arg::Text("HUDMenuMain.MainMenuTablet_Button_Idle_Play"));
    host.Press(0.0f);
    host.Effects();
    host.Move(-1.0f);
    EXPECT_EQ(host.Effects(), Texts{});
    host.Release();
    host.flow.RunFor(0.3f);
    EXPECT_EQ(host.Effects(), Texts{kStopped});
}

TEST(ScrollItemsDrag, NothingOutsideTheMenus) {
    ScrollHost host;
    host.inMenu = false;
    host.Press(0.0f);
    host.Move(-1.0f);
    host.Release();
    host.flow.RunFor(0.3f);
    EXPECT_EQ(host.Effects(), Texts{});
    EXPECT_EQ(host.flow.Var(kModel, "bMouseButtonDown"), "b:0");

    // A drag that leaves the menus: no step, and the release is not seen.
    host.inMenu = true;
    host.Press(0.0f);
    host.inMenu = false;
    host.Move(-1.0f);
    host.Release();
    host.flow.RunFor(0.3f);
    EXPECT_EQ(host.Effects(), Texts{});
    EXPECT_EQ(host.flow.Var(kModel, "bMouseButtonDown"), "b:1");
    // The scrolling flag is still cleared by a stop that arrives outside.
    host.inMenu = true;
    host.Release();
    host.inMenu = false;
    host.flow.RunFor(0.3f);
    EXPECT_EQ(host.Effects(), Texts{kStopped});
}

}  // namespace scroll_items_test
