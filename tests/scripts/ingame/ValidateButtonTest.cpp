// The validate button of the in-game text popup: the pointer mode's
// display and click traces, the refusals, and the hover mode's ring and
// timer.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "SDK/OVXXSDK.h"
#include "ingame/HUDInGame.h"
#include "ingame/HUDManagerInGameAI.h"
#include "scripts/GameEnums.h"
#include "support/FlowModelHost.h"

namespace {

using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

constexpr const char* kButton = "HUDKinectValidateButtonAI";
// An arbitrary number standing for the "RunningVariables" dictionary. The first stub in SetUp
// hands it out and the second accepts only this value, so a flag read from any other dictionary
// comes back nil.
constexpr float kButtonRunning = 21.0f;
// An eighth of a second is exact in binary floating point, so summed ticks carry no rounding
// error: 15 of them make exactly 1.875 and 16 exactly 2. The angle texts compared below rely on
// this.
constexpr float kDt = 0.125f;

// Fixture that runs the button model in a script host with its save and localisation packages
// stubbed. Tests first arrange the input kind, the HUD instances and the tablet flag, then call
// Start, drive the model with Send or ticks, and compare the recorded trace. Clearing the trace
// before each step keeps earlier calls out of the next comparison.
class ValidateButton : public ::testing::Test {
public:
    void SetUp() override {
        player = flow.AddUser(1);
        flow.OverridePackage("peltoSave", "getSessionDictionary", [](i32 count, const Value* a, Value* r) {
            r[0] = count > 0 && a[0] == "RunningVariables" ? OVXX::N(kButtonRunning) : OVXX::kNil;
            return 1;
        });
        // The lambda captures the fixture and reads the tablet member at each call, so a test can
        // change the flag after SetUp, provided it does so before the model asks for it.
        flow.OverridePackage("peltoSave", "getSessionBool", [this](i32 count, const Value* a, Value* r) {
            r[0] = OVXX::kNil;
            if (count > 1 && a[0] == kButtonRunning && a[1] == "bTabletMode") {
                r[0] = OVXX::B(tablet);
            }
            return 1;
        });
        // The "loc:" prefix proves that a label's text went through the localisation lookup: the
        // key btn_ok must show up as loc:btn_ok, not as the bare key.
        flow.OverridePackage("peltoTools", "getLocalizedText", [](i32 count, const Value* a, Value* r) {
            r[0] = Value::Concat(OVXX::S("loc:"), count > 0 ? a[0] : OVXX::kNil);
            return 1;
        });
        flow.TracePackage("peltoEventManager", "sendEventToEventManager");
        flow.TraceSlots({Slot::hud_callAction, Slot::hud_stopAction, Slot::hud_setComponentIgnoredByPointer,
                         Slot::hud_setLabelText});
    }

    Value User() { return flow.Host().H(AIModelManager::kHandleUser, flow.MainUser()); }
    // Component tags are the instance prefix, a dot and the component name, as in
    // KinectValidate.KV_Label_Ok_Idle. The ASSERT leaves only this helper when the template is
    // rejected, so the calling test still carries on and may fail again later.
    void Instance(const std::string& name, const std::string& prefix, const std::string& text) {
        ASSERT_TRUE(flow.AddHUDTemplate(name, text));
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(Slot::hud_newTemplateInstance, {User(), OVXX::S(name.c_str()), OVXX::S(prefix.c_str())}, true);
    }
    // The first player's input kind, as HUDInGame keeps it.
    void UseInput(float kind) {
        // The model has to be attached before its table can be reached. The kind is added to the
        // table rather than replacing an entry, so call this once per test, before Start.
        flow.Attach("HUDInGame");
        flow.RunAs("HUDInGame", [&] {
            HUDInGame m;
            OVXX::table.add(m.GetVariable(OVXX::S("tPlayerInputType")), OVXX::N(kind));
        });
    }
    // Everything that onInitialize depends on must be in place before this call: the tablet flag,
    // the input kind, the HUD instances and the registered prefix. The tests for the two refusals
    // leave one of these out and expect bInitialized to stay false.
    void Start() {
        flow.Attach(kButton);
        flow.Tick();
        flow.Send(kButton, "onInitialize");
        flow.Flush();
    }
    // The flush delivers the queued message, so its effects can be checked on return. A state
    // change requested by the handler may need one more Flush or Tick before State shows it, as
    // the hover test does.
    void Send(const std::string& handler) {
        flow.Send(kButton, handler);
        flow.Flush();
    }
    bool Visible(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value c = flow.Host().Call(Slot::hud_getComponent, {User(), OVXX::S(tag.c_str())}).results[0];
        return flow.Host().Call(Slot::hud_isComponentVisible, {c}).results[0].IsTrue();
    }
    // The hover mode's HUDs: the button, its prefix registered with the HUD
    // manager, and the cursor with its ring.
    void SetUpHover() {
        Instance("KinectValidateHUD", "KinectValidate",
                 "component Container container\n"
                 "component KV_Label_Ok_Idle label\nparent Container\n"
                 "component KV_Button_Ok_Idle container\nparent Container\n"
                 "component KV_Label_Ok_Selected label\nparent Container\n"
                 "component KV_Button_Ok_Selected container\nparent Container\n");
        // The cursor gets a position of its own and the ring gets none, so the equal positions
        // checked at the end of the hover test show that the model moved the ring.
        Instance("HUDCursorPlayer1", "HUDCursorPlayer1",
                 "component Cursor container\nposition 10 20\n"
                 "component Indication_Kinect_Common_Feedback container\nshape 1\n");
        flow.Attach("HUDManagerInGameAI");
        flow.RunAs("HUDManagerInGameAI", [&] {
            HUDManagerInGameAI m;
            // Links the HUD prefix to the one used inside component names, giving tags such as
            // KinectValidate.KV_Button_Ok_Idle. Without this entry the hover mode does not
            // initialise.
            OVXX::hashtable.add(m.GetVariable(OVXX::S("htHUDComponentPrefixByHUDPrefix")), OVXX::S("KinectValidate"),
                                OVXX::S("KV"));
        });
        UseInput(kKinect);
        // Set before Start attaches the model. The hover test's numbers follow from it: the ring
        // closes at 2 s and validation comes only past 2.1 s.
        flow.SetVar(kButton, "nTimeBeforeValidationKinect", Arg::Number(2.0f));
    }
    Texts Sends(const std::string& prefix) { return flow.TraceTexts(prefix); }
    // The trace with component handles shown as "h".
    Texts Calls(const std::string& prefix = "") {
        Texts out;
        for (const std::string& line : flow.TraceTexts(prefix)) {
            // Handle numbers are not predictable, so "h:12" becomes "h" and whole lines can be
            // compared. Text arguments such as s:loc:btn_ok are left as they are.
            out.push_back(std::regex_replace(line, std::regex("h:[0-9]+"), "h"));
        }
        return out;
    }
    std::string LabelText(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value c = flow.Host().Call(Slot::hud_getComponent, {User(), OVXX::S(tag.c_str())}).results[0];
        const char* text = flow.Host().Call(Slot::hud_getLabelText, {c}).results[0].ToString();
        // Building a std::string from a null pointer is undefined, so a label without text reads
        // as empty.
        return text != nullptr ? text : "";
    }

    FlowModelHost flow;
    GamePlayer* player = nullptr;
    bool tablet = true;
};

}  // namespace

TEST_F(ValidateButton, PointerModeDisplaysPausesAndClicksInTheirOrder) {
    Instance("HUDPopupInGame", "HUDPopupInGame",
             "component Container container\ncomponent PopupInGameTablet_Label_ValidateText label\n"
             "parent Container\n");
    UseInput(kTouch);
    flow.ClearTrace();
    Start();
    EXPECT_EQ(flow.Var(kButton, "bInitialized"), "b:1");
    EXPECT_EQ(flow.Var(kButton, "bKinectMode"), "b:0");
    EXPECT_EQ(flow.Var(kButton, "sHUDPrefix"), "s:HUDPopupInGame.");
    EXPECT_EQ(Calls("call hud.setLabelText"), (Texts{"call hud.setLabelText(h, s:loc:btn_ok)"}));
    EXPECT_EQ(LabelText("HUDPopupInGame.PopupInGameTablet_Label_ValidateText"), "loc:btn_ok");

    // Clicks before any display do nothing.
    flow.ClearTrace();
    // bStarted is set by onDisplayButton, so a click before it must leave no trace, not even after
    // a further tick.
    Send("onButtonClicked");
    flow.Tick();
    EXPECT_EQ(flow.TraceTexts(), (Texts{}));

    flow.ClearTrace();
    Send("onDisplayButton");
    // The whole trace is compared, so an extra, missing or reordered call fails. Each HUD action
    // is stopped before it is called again.
    EXPECT_EQ(Calls(),
              (Texts{"send u0 MainAI.onActionPauseGame(b:1)", "post 0 u0 GenericPopupAI.onDisableCurrentPopUpTime(n:2)",
                     "call hud.setComponentIgnoredByPointer(h, b:0)",
                     "call hud.stopAction(u0, s:HUDPopupInGame.SetVisible_ValidateButton)",
                     "call hud.callAction(u0, s:HUDPopupInGame.SetVisible_ValidateButton, b:1)",
                     "call hud.stopAction(u0, s:HUDPopupInGame.Fade_ValidateButton)",
                     "call hud.callAction(u0, s:HUDPopupInGame.Fade_ValidateButton, n:255, n:0.1)"}));
    EXPECT_EQ(flow.Var(kButton, "bStarted"), "b:1");

    // Hovering is for the motion camera only.
    flow.ClearTrace();
    Send("onMouseEnter");
    Send("onMouseExit");
    EXPECT_EQ(flow.TraceTexts(), (Texts{}));
    EXPECT_EQ(flow.State(kButton), "idle");

    flow.ClearTrace();
    Send("onButtonClicked");
    // The click resumes the game, announces the event, then destroys and fades the popup. The
    // player is disabled at once ("now") and enabled again by a message posted 0.2 s later, so the
    // two must stay paired.
    EXPECT_EQ(flow.TraceTexts(), (Texts{"send u0 MainAI.onActionPauseGame(b:0)",
                                        "pkg peltoEventManager.sendEventToEventManager(s:onKinectValidateClicked, n:0)",
                                        "send u0 GenericPopupAI.onDestroyPopup(n:2, n:1, nil)",
                                        "call hud.stopAction(u0, s:HUDPopupInGame.Fade_ValidateButton)",
                                        "call hud.callAction(u0, s:HUDPopupInGame.Fade_ValidateButton, n:0, n:500)",
                                        "now u1 PlayerAI.onEnable(b:0)", "post 0.2 u1 PlayerAI.onEnable(b:1)"}));

    // Still started: a later click with no popup up is accepted again.
    flow.ClearTrace();
    Send("onButtonClicked");
    // The first click does not clear the started flag. Only the resume message is counted here, as
    // proof that the click was accepted.
    EXPECT_EQ(Sends("send u0 MainAI").size(), 1u);

    flow.ClearTrace();
    Send("onReset");
    EXPECT_EQ(flow.TraceTexts(), (Texts{"call hud.stopAction(u0, s:HUDPopupInGame.SetVisible_ValidateButton)",
                                        "call hud.callAction(u0, s:HUDPopupInGame.SetVisible_ValidateButton, b:0)"}));
}

TEST_F(ValidateButton, PointerModeOutsideTabletModeIsInert) {
    // Must come before Start, because the flag decides whether the pointer mode initialises at
    // all.
    tablet = false;
    UseInput(kTouch);
    flow.ClearTrace();
    Start();
    EXPECT_EQ(flow.Var(kButton, "bInitialized"), "b:0");
    flow.ClearTrace();
    for (const char* h : {"onDisplayButton", "onButtonClicked", "onReset"}) {
        Send(h);
    }
    // The tick catches work that a handler might have put off to the next frame.
    flow.Tick();
    EXPECT_EQ(flow.TraceTexts(), (Texts{}));
    EXPECT_EQ(flow.Var(kButton, "bStarted"), "b:0");
}

TEST_F(ValidateButton, HoverModeWithoutItsPrefixStaysUninitialised) {
    UseInput(kKinect);
    flow.ClearTrace();
    Start();
    EXPECT_EQ(flow.Var(kButton, "bInitialized"), "b:0");
    // The mode is chosen from the input kind even though the set-up then fails for want of a
    // registered prefix. The hide message is still sent, but later display and hover messages are
    // ignored.
    EXPECT_EQ(flow.Var(kButton, "bKinectMode"), "b:1");
    EXPECT_EQ(Sends("send u0 HUDManagerInGameAI"), (Texts{"send u0 HUDManagerInGameAI.onSetHUDVisible(s:, b:0)"}));
    flow.ClearTrace();
    Send("onDisplayButton");
    Send("onMouseEnter");
    EXPECT_EQ(flow.TraceTexts(), (Texts{}));
}

TEST_F(ValidateButton, HoverModeHidesItsSixTagsAndValidatesPastTheTimeByATenth) {
    SetUpHover();
    flow.ClearTrace();
    Start();
    EXPECT_EQ(flow.Var(kButton, "bInitialized"), "b:1");
    EXPECT_EQ(flow.Var(kButton, "sHUDPrefix"), "s:KinectValidate");
    EXPECT_EQ(flow.Var(kButton, "tLabels"), "t:2");
    for (const char* tag : {"KinectValidate.KV_Label_Ok_Idle", "KinectValidate.KV_Button_Ok_Idle",
                            "KinectValidate.KV_Label_Ok_Selected", "KinectValidate.KV_Button_Ok_Selected"}) {
        EXPECT_FALSE(Visible(tag)) << tag;
    }
    EXPECT_EQ(Sends("send u0 HUDManagerInGameAI"),
              (Texts{"send u0 HUDManagerInGameAI.onSetHUDVisible(s:KinectValidate, b:0)"}));
    // One call for each of the two entries in tLabels, the idle and the selected label.
    EXPECT_EQ(flow.TraceTexts("call hud.setLabelText").size(), 2u);

    flow.ClearTrace();
    Send("onDisplayButton");
    EXPECT_EQ(Sends("send u0 HUDManagerInGameAI"),
              (Texts{"send u0 HUDManagerInGameAI.onFadeHUD(s:KinectValidate, b:1, n:2)"}));
    EXPECT_TRUE(Visible("KinectValidate.KV_Button_Ok_Idle"));
    EXPECT_FALSE(Visible("KinectValidate.KV_Button_Ok_Selected"));

    flow.TraceSlots({Slot::hud_setComponentShapeEllipseEndAngle});
    flow.ClearTrace();
    Send("onMouseEnter");
    // Entering swaps the idle components for the selected ones straight away, while the hovering
    // state is checked only after another flush.
    EXPECT_EQ(Sends("send u1"), (Texts{"send u1 InGameCursorAI.onDisplayHover(b:1)"}));
    EXPECT_TRUE(Visible("KinectValidate.KV_Button_Ok_Selected"));
    EXPECT_FALSE(Visible("KinectValidate.KV_Label_Ok_Idle"));
    flow.Flush();
    ASSERT_EQ(flow.State(kButton), "hovering");

    // Leaving at 1.875 s resets the timer; entering again starts from 0.
    for (int i = 0; i < 15; ++i) {
        // 15 ticks of 0.125 s stop one tick short of the 2 s wait, so the reset is tested on an
        // almost full timer.
        flow.Tick(kDt);
    }
    EXPECT_FLOAT_EQ(flow.Number(kButton, "nCurrentTimeKinect"), 1.875f);
    Send("onMouseExit");
    // The timer is already zero before the flush that brings the state back to idle, so a quick
    // re-entry cannot inherit the old time.
    EXPECT_EQ(flow.Number(kButton, "nCurrentTimeKinect"), 0.0f);
    EXPECT_TRUE(Visible("KinectValidate.KV_Button_Ok_Idle"));
    flow.Flush();
    EXPECT_EQ(flow.State(kButton), "idle");
    Send("onMouseEnter");
    flow.Flush();

    flow.ClearTrace();
    for (int i = 0; i < 16; ++i) {
        flow.Tick(kDt);
    }
    // At 2 s the ring is whole but nothing validates.
    Texts angles = Calls("call hud.setComponentShapeEllipseEndAngle");
    // One draw per tick. The end angle is 90 - 360 * time / 2: the first tick gives 90 - 22.5 =
    // 67.5 and the sixteenth 90 - 360 = -270, a full turn.
    ASSERT_EQ(angles.size(), 16u);
    EXPECT_EQ(angles[0], "call hud.setComponentShapeEllipseEndAngle(h, n:67.5)");
    EXPECT_EQ(angles[15], "call hud.setComponentShapeEllipseEndAngle(h, n:-270)");
    EXPECT_EQ(Sends("send u0 MainAI"), (Texts{}));
    // 2.125 s: past 2.1, drawn past whole, then clicked and idle.
    flow.ClearTrace();
    // The first tick reaches 2.125 s, past the limit of 2 + 0.1, and draws 90 - 382.5 = -292.5.
    // The second must draw nothing more, hence the single angle expected.
    flow.Tick(kDt);
    flow.Tick(kDt);
    angles = flow.TraceTexts("call hud.setComponentShapeEllipseEndAngle");
    ASSERT_EQ(angles.size(), 1u);
    EXPECT_NE(angles[0].find("n:-292.5)"), std::string::npos) << angles[0];
    EXPECT_EQ(Sends("send u0 MainAI"), (Texts{"send u0 MainAI.onActionPauseGame(b:0)"}));
    EXPECT_EQ(Sends("send u0 HUDManagerInGameAI"),
              (Texts{"send u0 HUDManagerInGameAI.onFadeHUD(s:KinectValidate, b:0, n:2)"}));
    // Unlike a pointer click, a hover validation does not disable the player for a moment.
    EXPECT_EQ(Sends("now u1"), (Texts{}));
    EXPECT_EQ(flow.State(kButton), "idle");
    // The ring follows the cursor.
    ScriptTestHost::Scope scope(flow.Host());
    const Value ring =
        flow.Host()
            .Call(Slot::hud_getComponent, {User(), OVXX::S("HUDCursorPlayer1.Indication_Kinect_Common_Feedback")})
            .results[0];
    const Value cursor =
        flow.Host().Call(Slot::hud_getComponent, {User(), OVXX::S("HUDCursorPlayer1.Cursor")}).results[0];
    EXPECT_EQ(flow.Host().Call(Slot::hud_getComponentPosition, {ring}).Numbers(),
              flow.Host().Call(Slot::hud_getComponentPosition, {cursor}).Numbers());
}
