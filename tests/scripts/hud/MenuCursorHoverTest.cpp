// The menu cursor and the motion-sensor hover on its ring.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "hud/MenuManagerXBox.h"
#include "support/FlowModelHost.h"

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;

namespace {

// These tags join a template name and a component name with a dot, so "HUDCursor.Cursor" is the
// Cursor component of the template registered as "HUDCursor". kButton belongs to a menu that no
// test here registers: the hover tests work from its tag alone.
constexpr const char* kCursorModel = "HUDCursorAI";
constexpr const char* kHover = "MenuManagerXBox";
constexpr const char* kRing = "HUDCursor.Indication_Kinect_Common_Feedback";
constexpr const char* kCursor = "HUDCursor.Cursor";
constexpr const char* kButton = "HUDMenuMain.Common_Button_Idle_play";

const char* const kCursorTemplate =
    "component Cursor button\nsize 0.05 0.05\n"
    "component Indication_Kinect_Common_Feedback button\nsize 0.1 0.1\nshape 2\n";

// Hosts the models with the session reads of peltoSave replaced, so the constructor argument alone
// decides whether a test runs in tablet mode. The overrides go in before a test attaches its first
// model, and they capture this, so the object must stay where it was built.
class CursorHost {
public:
    explicit CursorHost(bool tablet) : mTablet(tablet) {
        // Each override writes its results into r and returns how many it wrote. The 5 is only
        // something to hand back as the dictionary; the getSessionBool override never looks at it.
        flow.OverridePackage("peltoSave", "getSessionDictionary", [](i32, const Value*, Value* r) {
            r[0] = N(5.0f);
            return 1;
        });
        // The count is tested before a[1] is read, so a call with one argument gets nil. So does
        // any key other than bTabletMode, which keeps a model from taking the tablet answer for
        // some other flag.
        flow.OverridePackage("peltoSave", "getSessionBool", [this](i32 count, const Value* a, Value* r) {
            const bool asked =
                count > 1 && a[1].type == Value::kTypeString && std::string(a[1].ToString()) == "bTabletMode";
            r[0] = asked ? OVXX::B(mTablet) : OVXX::kNil;
            return 1;
        });
    }
    Value UserHandle() { return flow.Host().H(AIModelManager::kHandleUser, flow.MainUser()); }
    // Visible and Numbers both open a Scope before calling this and hold it until they have
    // finished with the returned component.
    Value Component(const char* tag) {
        return flow.Host().Call(Slot::hud_getComponent, {UserHandle(), S(tag)}).results[0];
    }
    // Three answers, so that a component that was never created ("-") can't pass for one that
    // exists but is hidden ("0").
    std::string Visible(const char* tag) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value c = Component(tag);
        if (c.type == Value::kTypeNil) {
            return "-";
        }
        return flow.Host().Call(Slot::hud_isComponentVisible, {c}).results[0].IsTrue() ? "1" : "0";
    }
    // Angles takes the first number with at(0), so a call that yields no numbers throws instead of
    // reading past the end.
    std::vector<float> Numbers(Slot slot, const char* tag) {
        ScriptTestHost::Scope scope(flow.Host());
        return flow.Host().Call(slot, {Component(tag)}).Numbers();
    }
    // Start and end angle of the ring.
    std::vector<float> Angles() {
        return {Numbers(Slot::hud_getComponentShapeEllipseStartAngle, kRing).at(0),
                Numbers(Slot::hud_getComponentShapeEllipseEndAngle, kRing).at(0)};
    }
    // Counts matching lines, not matches: a line that holds the text twice still adds one.
    int Logged(const std::string& text) {
        int count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    FlowModelHost flow;

private:
    bool mTablet;
};

}  // namespace

TEST(MenuCursor, TabletModeLoadsNothingAndAnswersNothing) {
    CursorHost host(true);
    // The template is registered although nothing should load it. Without it, the missing cursor
    // could be put down to the missing template rather than to tablet mode.
    ASSERT_TRUE(host.flow.AddHUDTemplate("HUDCursor", kCursorTemplate));
    // Tracing has to start before Attach, or an instance created while the model starts up would
    // go unseen.
    host.flow.TraceSlots({Slot::hud_newTemplateInstance});
    host.flow.Attach(kCursorModel);
    host.flow.Tick();
    host.flow.Send(kCursorModel, "onSetMenuCursorVisible", {Arg::Boolean(true)});
    host.flow.Send(kCursorModel, "onSetMenuCursorPosition", {Arg::Number(0.0f), Arg::Number(0.0f)});
    host.flow.Tick();
    EXPECT_EQ(host.flow.TraceTexts("call "), Texts{});
    EXPECT_EQ(host.flow.Var(kCursorModel, "tHUDCursorName"), "t:0");
    EXPECT_EQ(host.Logged("[HUD] Cursor"), 0);
    // Neither log text may appear: in tablet mode a visibility request is dropped before the point
    // where a missing cursor would be reported.
    EXPECT_EQ(host.Logged("[HUD] Could not find cursor"), 0);
    EXPECT_EQ(host.Visible(kCursor), "-");
}

TEST(MenuCursor, TheCursorStartsHiddenAndFollowsThePointer) {
    CursorHost host(false);
    ASSERT_TRUE(host.flow.AddHUDTemplate("HUDCursor", kCursorTemplate));
    host.flow.Attach(kCursorModel);
    host.flow.Tick();
    host.flow.Tick();
    EXPECT_EQ(host.Visible(kCursor), "0");
    EXPECT_EQ(host.Angles(), (std::vector<float>{0.0f, 0.0f}));
    EXPECT_EQ(host.Logged("[HUD] Cursor visible: false"), 1);
    // The repeated true is deliberate. Two "visible: true" lines are expected below, so a request
    // for the state already set is still carried out and logged.
    for (const bool visible : {true, true, false}) {
        host.flow.Send(kCursorModel, "onSetMenuCursorVisible", {Arg::Boolean(visible)});
        host.flow.Flush();
        EXPECT_EQ(host.Visible(kCursor), visible ? "1" : "0");
    }
    EXPECT_EQ(host.Logged("[HUD] Cursor visible: true"), 2);
    struct Row {
        float x;
        float y;
        float px;
        float py;
    };
    // Pointer coordinates run from -1 to 1 and positions from 0 to 100, so each axis maps as (v +
    // 1) * 50: 0.5 gives 75 and -0.5 gives 25. All these values are exact in binary, which allows
    // the plain float comparison.
    for (const Row& row : {Row{-1, -1, 0, 0}, Row{0, 0, 50, 50}, Row{1, 1, 100, 100}, Row{0.5f, -0.5f, 75, 25}}) {
        host.flow.Send(kCursorModel, "onSetMenuCursorPosition", {Arg::Number(row.x), Arg::Number(row.y)});
        host.flow.Flush();
        EXPECT_EQ(host.Numbers(Slot::hud_getComponentPosition, kCursor), (std::vector<float>{row.px, row.py}))
            << row.x << " " << row.y;
    }
}

TEST(MenuCursor, AMissingCursorIsReportedOnVisibilityRequestsOnly) {
    CursorHost host(false);
    host.flow.Attach(kCursorModel);
    host.flow.Tick();
    host.flow.Send(kCursorModel, "onSetMenuCursorPosition", {Arg::Number(0.0f), Arg::Number(0.0f)});
    host.flow.Tick();
    // The test sends no visibility request itself. The one line comes from start-up, which asks
    // for a hidden cursor, and the position request must not add a second.
    EXPECT_EQ(host.Logged("[HUD] Could not find cursor 'HUDCursor'"), 1);
}

namespace {

// Runs the cursor and hover models together, outside tablet mode, with all hover switches on and
// short, round times.
class MenuHover : public ::testing::Test {
protected:
    MenuHover() : host(false) {}
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no hover test runs without
        // its cursor template.
        ASSERT_TRUE(host.flow.AddHUDTemplate("HUDCursor", kCursorTemplate));
        host.flow.Attach(kCursorModel);
        host.flow.Attach(kHover);
        host.flow.Tick();
        host.flow.SetVar(kHover, "bEnableKinect", Arg::Boolean(true));
        host.flow.SetVar(kHover, "bEnableMenuInteractions", Arg::Boolean(true));
        // Half a second of waiting plus one second of filling: a hold has to last 1.5 s in total
        // before it clicks.
        host.flow.SetVar(kHover, "nTimeBeforeHover", Arg::Number(0.5f));
        host.flow.SetVar(kHover, "nTimeBeforeValidationKinect", Arg::Number(1.0f));
        host.flow.AnswerVariable("InputManager", "bKinectEnabled", Arg::Boolean(true));
        kinect = peltoInput::kInputKinect.GetNumber();
        // Drops what start-up sent, so that each test sees only its own events.
        host.flow.ClearTrace();
    }
    // The zero-length tick lets the model handle the event without using up hover time, so the
    // ticks that follow measure the hold from zero.
    void Mouse(const char* tag, bool entering) {
        host.flow.Send(kHover, "onMouseOnButton", {Arg::Number(kinect), Arg::Text(tag), Arg::Boolean(entering)});
        host.flow.Tick(0.0f);
    }
    Texts Clicks() { return host.flow.TraceTexts("send u0 MenuManagerAI.onClickedButton"); }

    CursorHost host;
    float kinect = 0.0f;
};

}  // namespace

TEST_F(MenuHover, ThreeSwitchesMustAllBeOn) {
    struct Row {
        const char* variable;
        bool model;  // a variable of the hover model, else the input model's
    };
    // One switch at a time goes off and is put back before the next row, so every row shows that
    // this switch alone is enough to block the hover.
    for (const Row& row :
         {Row{"bEnableKinect", true}, Row{"bEnableMenuInteractions", true}, Row{"bKinectEnabled", false}}) {
        if (row.model) {
            host.flow.SetVar(kHover, row.variable, Arg::Boolean(false));
        } else {
            host.flow.AnswerVariable("InputManager", row.variable, Arg::Boolean(false));
        }
        Mouse(kButton, true);
        EXPECT_EQ(host.flow.State(kHover), "idle") << row.variable;
        if (row.model) {
            host.flow.SetVar(kHover, row.variable, Arg::Boolean(true));
        } else {
            host.flow.AnswerVariable("InputManager", row.variable, Arg::Boolean(true));
        }
    }
    // With everything on again the same event starts a hover, which proves that the idle results
    // above came from the switches.
    Mouse(kButton, true);
    EXPECT_EQ(host.flow.State(kHover), "HoverKinect");
}

TEST_F(MenuHover, AFullHoldClicksOnceAndTheRingFillsAfterTheWait) {
    host.flow.Send(kCursorModel, "onSetMenuCursorPosition", {Arg::Number(0.5f), Arg::Number(0.5f)});
    Mouse(kButton, true);
    EXPECT_EQ(host.Visible(kRing), "1");
    EXPECT_EQ(host.Angles(), (std::vector<float>{0.0f, 0.0f}));
    host.flow.Tick(0.25f);
    host.flow.Tick(0.25f);
    // Exactly the wait: no ring yet.
    EXPECT_EQ(host.Angles(), (std::vector<float>{0.0f, 0.0f}));
    // At 0.75 s the wait is over by 0.25 s, a quarter of the one-second fill. The start angle is
    // 90 and the end angle 90 - 360 * 0.25 = 0.
    host.flow.Tick(0.25f);
    EXPECT_EQ(host.Angles(), (std::vector<float>{90.0f, 90.0f - 360.0f * 0.25f}));
    // The ring appears at the cursor: pointer 0.5 maps to 75 on both axes.
    EXPECT_EQ(host.Numbers(Slot::hud_getComponentPosition, kRing), (std::vector<float>{75.0f, 75.0f}));
    EXPECT_EQ(Clicks(), Texts{});
    // Two more seconds bring the hold to 2.75 s, well past the 1.5 s needed, so a click that
    // repeated under a held pointer would show up here.
    for (int i = 0; i < 8; ++i) {
        host.flow.Tick(0.25f);
    }
    EXPECT_EQ(Clicks(), (Texts{std::string("send u0 MenuManagerAI.onClickedButton(s:") + kButton + ", b:0)"}));
    EXPECT_EQ(host.flow.State(kHover), "idle");
    EXPECT_EQ(host.Visible(kRing), "0");
    EXPECT_EQ(host.Angles(), (std::vector<float>{0.0f, 0.0f}));
}

TEST_F(MenuHover, LeavingHalfWayDoesNotClickAndDisabledButtonsClickOnEntry) {
    Mouse(kButton, true);
    // The pointer leaves after 0.75 s, half of the full hold. The two seconds that follow would be
    // enough for a click if the timer kept running.
    host.flow.Tick(0.25f);
    host.flow.Tick(0.5f);
    Mouse(kButton, false);
    host.flow.Tick(1.0f);
    host.flow.Tick(1.0f);
    EXPECT_EQ(Clicks(), Texts{});
    EXPECT_EQ(host.flow.State(kHover), "idle");
    EXPECT_EQ(host.Visible(kRing), "0");

    // The table is a variable of the attached model, so it is reached through a model object built
    // inside RunAs. It is keyed by the full button tag.
    host.flow.RunAs(kHover, [] {
        MenuManagerXBox model;
        OVXX::hashtable.add(model.GetVariable(S("htHoverButtonDisabled")), S(kButton), OVXX::B(true));
    });
    host.flow.ClearTrace();
    // Entering and leaving together must give exactly one click, sent straight to the HUD manager
    // without passing through HoverKinect.
    Mouse(kButton, true);
    Mouse(kButton, false);
    EXPECT_EQ(host.flow.TraceTexts("send u0 HUDManagerAI"),
              (Texts{"send u0 HUDManagerAI.onReceiveClickButton(" + std::string("n:") +
                     std::to_string(static_cast<int>(kinect)) + ", s:" + kButton + ")"}));
    EXPECT_EQ(host.flow.State(kHover), "idle");

    // A stop request ends a running hover.
    Mouse("HUDMenuMain.Other", true);
    EXPECT_EQ(host.flow.State(kHover), "HoverKinect");
    host.flow.Send(kHover, "onStopHover");
    host.flow.Tick(0.0f);
    EXPECT_EQ(host.flow.State(kHover), "idle");
}
