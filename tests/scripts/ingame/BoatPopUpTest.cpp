// The boat mini-game's start pop-up: its components, the fade in, the
// flashing wait with its countdown ring, the answers (click, time out) and
// their callbacks, and the countdown's odd lengths.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "SDK/OVXXSDK.h"
#include "ingame/HUDInGame.h"
#include "ingame/HUDInGameMiniGameBoat_PopUp.h"
#include "ingame/HUDManagerInGameAI.h"
#include "scripts/GameEnums.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"

namespace {

using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;
using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

// A plain number stands for the running session's dictionary. The bool stub answers only when it
// gets this number back, so the model has to look up "RunningVariables" first and pass on what it
// got.
constexpr float kBoatRunning = 21.0f;
// An eighth of a second is exact in binary, so frame times add up without rounding and the tests
// can count frames: a fade of 0.5 s takes exactly four.
constexpr float kDt = 0.125f;
constexpr float kPSMove = 3.0f;

// The components of one pop-up HUD; "B" is the component base.
std::string PopUpHUD(bool withIdleRing = true) {
    // Container is declared first because the other components name it as their parent.
    std::string text = "component Container container\n";
    for (const char* c : {"Ship_Button_Ship_Idle", "Ship_Button_Ship_Selected", "Ship_Container_ShipTimer_Selected",
                          "Ship_Container_Ship_PS3L2", "Ship_Container_Ship_PS3L2Light", "Ship_Container_Ship_XBOXLB",
                          "Ship_Container_Ship_XBOXLBLight", "Ship_Label_ShipPopupMouse_Incoming",
                          "Ship_Label_ShipPopupPad_Incoming"}) {
        // Under the prefix "ShipStart" the first of these gets the tag
        // "ShipStart.Ship_Button_Ship_Idle".
        text += std::string("component ") + c + " container\nparent Container\n";
    }
    // The idle ring is optional so that a test can make the initialisation fail by leaving it out.
    if (withIdleRing) {
        text += "component Ship_Container_ShipTimer_Idle container\nparent Container\n";
    }
    return text;
}

// A test sets the input kind, OS type or tablet flag it needs, then calls Prepare, Initialize and
// Display in that order. The stubs read the fields at each call, so a pause or a new input kind
// can also be set halfway through.
class BoatPopUp : public ::testing::Test {
public:
    void SetUp() override {
        // User 1 is the player's cursor side: the hover messages to InGameCursorAI go there, while
        // the pop-up itself runs on the main user.
        flow.AddUser(1);
        // Object 40 receives the answers; Callbacks finds them in the trace by this number.
        boat = flow.AddSceneObject(40);
        flow.OverridePackage("peltoSave", "getSessionDictionary", [](i32 count, const Value* a, Value* r) {
            r[0] = count > 0 && a[0] == "RunningVariables" ? OVXX::N(kBoatRunning) : OVXX::kNil;
            return 1;
        });
        flow.OverridePackage("peltoSave", "getSessionBool", [this](i32 count, const Value* a, Value* r) {
            // Nil is the default, so a key other than bTabletMode or a dictionary other than the
            // running one never reads as a boolean.
            r[0] = OVXX::kNil;
            if (count > 1 && a[0] == kBoatRunning && a[1] == "bTabletMode") {
                r[0] = OVXX::B(tablet);
            }
            return 1;
        });
        flow.OverridePackage("peltoTools", "getLocalizedText", [](i32 count, const Value* a, Value* r) {
            // The "loc:" in front tells a localised text from the bare key, as in "loc:txt_boats".
            r[0] = Value::Concat(OVXX::S("loc:"), count > 0 ? a[0] : OVXX::kNil);
            return 1;
        });
        flow.OverridePackage("korvaGame", "getPlayerInput", [this](i32, const Value*, Value* r) {
            r[0] = OVXX::N(input);
            r[1] = OVXX::N(0.0f);
            return 2;
        });
        flow.OverridePackage("korvaGame", "getOSType", [this](i32, const Value*, Value* r) {
            r[0] = OVXX::N(os);
            return 1;
        });
        // Only the question for MainAI's state is answered here, and only while paused is set. Any
        // other model's state comes from the real call, which the pop-up's own states depend on.
        flow.OverrideSlot(Slot::user_getAIState, [this](i32 count, const Value* a, Value* r) {
            if (paused && count > 1 && a[1] == "MainAI") {
                r[0] = OVXX::S("Paused");
                return 1;
            }
            return flow.CallOriginal(Slot::user_getAIState, count, a, r);
        });
        // The ring is judged by the calls that set its angles, so these two slots are put in the
        // trace.
        flow.TraceSlots({Slot::hud_setComponentShapeEllipseEndAngle, Slot::hud_setComponentShapeEllipseStartAngle});
    }

    Value User() { return flow.Host().H(AIModelManager::kHandleUser, flow.MainUser()); }
    void Instance(const std::string& name, const std::string& prefix, const std::string& text) {
        // A failed ASSERT leaves only this helper, not the test that called it: the test goes on
        // without the HUD, and later expectations fail as well.
        ASSERT_TRUE(flow.AddHUDTemplate(name, text));
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(Slot::hud_newTemplateInstance, {User(), OVXX::S(name.c_str()), OVXX::S(prefix.c_str())}, true);
    }
    // The pop-up HUD under prefix, registered with the HUD manager, and
    // the first player's input kind.
    void Prepare(const std::string& prefix = "ShipStart", bool withIdleRing = true) {
        Instance("HUDShipStart", prefix, PopUpHUD(withIdleRing));
        flow.Attach("HUDManagerInGameAI");
        flow.RunAs("HUDManagerInGameAI", [&] {
            HUDManagerInGameAI m;
            // The manager maps the HUD's prefix to its component base. With "ShipStart" mapped to
            // "Ship" the pop-up builds "ShipStart.Ship" and puts it in front of every component
            // name.
            OVXX::hashtable.add(m.GetVariable(OVXX::S("htHUDComponentPrefixByHUDPrefix")), OVXX::S(prefix.c_str()),
                                OVXX::S("Ship"));
        });
        flow.Attach("HUDInGame");
        flow.RunAs("HUDInGame", [&] {
            HUDInGame m;
            // The input kind is stored as it is now. A later change of the field reaches
            // getPlayerInput but not this table, so a test that wants the pad label has to set
            // input before Prepare.
            OVXX::table.add(m.GetVariable(OVXX::S("tPlayerInputType")), OVXX::N(input));
        });
        flow.Attach(kHUDInGameMiniGameBoatPopUp);
        flow.Tick();
        // With frames of 0.125 s a duration of 0.5 s moves a fade by a quarter per frame, which
        // the opacity and frame counts in the tests rely on.
        flow.SetVar(kHUDInGameMiniGameBoatPopUp, "nFadeInDuration", Arg::Number(0.5f));
        flow.SetVar(kHUDInGameMiniGameBoatPopUp, "nFadeOutDuration", Arg::Number(0.5f));
        flow.RunAs(kHUDInGameMiniGameBoatPopUp, [&] {
            HUDInGameMiniGameBoat_PopUp m;
            const Value t = m.GetVariable(OVXX::S("tLightDataFlash"));
            // The table is emptied first so that the flash uses these three values alone. The
            // first two, 0.25 and 0.75, show up in the launched animation as 64 and 192.
            OVXX::table.empty(t);
            for (float v : {0.25f, 0.75f, 0.5f}) {
                OVXX::table.add(t, OVXX::N(v));
            }
        });
    }
    // Needs Prepare before it: without the registered prefix and the HUD's components there is
    // nothing for the model to find.
    void Initialize() {
        flow.Send(kHUDInGameMiniGameBoatPopUp, "onInitialize");
        flow.Flush();
    }
    // The arguments are the text's key, the countdown in seconds, and where the answer goes: the
    // object, its model and the handler, called with true for in time and false for late.
    void Display(float countdown) {
        flow.Send(kHUDInGameMiniGameBoatPopUp, "onDisplayPopUp",
                  {Arg::Text("txt_boats"), Arg::Number(countdown), Arg::ObjectRef(boat), Arg::Text("BoatMiniGameAI"),
                   Arg::Text("onStartAnswer")});
        flow.Flush();
    }
    void Click() {
        flow.Send(kHUDInGameMiniGameBoatPopUp, "onButtonClicked");
        flow.Flush();
    }
    // Frames of kDt until the model is in the state (at most n frames);
    // the number of frames run.
    int RunUntil(const std::string& state, int n = 200) {
        // The state is checked before each frame, so a model already in the state gives 0. If the
        // state never comes the result is n and nothing fails here; callers that drop the result
        // rely on the expectations that follow.
        for (int i = 0; i < n; ++i) {
            if (flow.State(kHUDInGameMiniGameBoatPopUp) == state) {
                return i;
            }
            flow.Tick(kDt);
        }
        return n;
    }
    // Opens no scope, so callers hold one while they use the handle.
    Value Component(const std::string& tag) {
        return flow.Host().Call(Slot::hud_getComponent, {User(), OVXX::S(tag.c_str())}).results[0];
    }
    bool Visible(const std::string& suffix) {
        ScriptTestHost::Scope scope(flow.Host());
        // The prefix is fixed, so this and Opacity work only for a HUD prepared under the default
        // "ShipStart".
        return flow.Host()
            .Call(Slot::hud_isComponentVisible, {Component("ShipStart.Ship" + suffix)})
            .results[0]
            .IsTrue();
    }
    float Opacity(const std::string& suffix) {
        ScriptTestHost::Scope scope(flow.Host());
        return flow.Host()
            .Call(Slot::hud_getComponentOpacity, {Component("ShipStart.Ship" + suffix)})
            .results[0]
            .GetNumber();
    }
    std::string Label() {
        ScriptTestHost::Scope scope(flow.Host());
        const char* t = flow.Host()
                            .Call(Slot::hud_getLabelText, {Component("ShipStart.Ship_Label_ShipPopupMouse_Incoming")})
                            .results[0]
                            .ToString();
        return t != nullptr ? t : "";
    }
    // The trace with component handles shown as "h".
    Texts Calls(const std::string& prefix) {
        Texts out;
        for (const std::string& line : flow.TraceTexts(prefix)) {
            // Handle numbers are not something a test can know beforehand; with "h" in their place
            // the expected lines can be written out in full.
            out.push_back(std::regex_replace(line, std::regex("h:[0-9]+"), "h"));
        }
        return out;
    }
    Texts Items(const std::string& variable) {
        Texts items;
        // Table indices start at 0, and an empty table gives an empty list.
        flow.RunAs(kHUDInGameMiniGameBoatPopUp, [&] {
            HUDInGameMiniGameBoat_PopUp m;
            const Value t = m.GetVariable(OVXX::S(variable.c_str()));
            const int n = static_cast<int>(OVXX::table.getSize(t).ToNumber());
            for (int i = 0; i < n; ++i) {
                items.push_back(OVXX::table.getAt(t, OVXX::N(static_cast<float>(i))).ToString());
            }
        });
        return items;
    }
    bool Logged(const std::string& text) {
        for (const std::string& line : flow.Host().LogTexts()) {
            // The whole line has to match, not just a part of it.
            if (line == text) {
                return true;
            }
        }
        return false;
    }
    Texts Callbacks() { return flow.TraceTexts("send o40"); }
    Texts Challenges() { return flow.TraceTexts("send u0 ChallengeAI"); }

    FlowModelHost flow;
    Object* boat = nullptr;
    bool tablet = false;
    bool paused = false;
    // Touch is the default, and it makes the pop-up use the Mouse label rather than the Pad one.
    float input = kTouch;
    float os = 0.0f;
};

}  // namespace

TEST_F(BoatPopUp, InitialiseFindsTheHUDFillsTheRingsAndShakesTheButton) {
    Prepare();
    flow.ClearTrace();
    Initialize();
    EXPECT_EQ(flow.Var(kHUDInGameMiniGameBoatPopUp, "bInitialized"), "b:1");
    EXPECT_EQ(flow.Var(kHUDInGameMiniGameBoatPopUp, "sCompleteComponentPrefix"), "s:ShipStart.Ship");
    EXPECT_EQ(flow.Var(kHUDInGameMiniGameBoatPopUp, "sLabelName"), "s:ShipStart.Ship_Label_ShipPopupMouse_Incoming");
    // The idle ring is in both lists: it is shown and hidden with the idle button and also drawn
    // as a timer.
    EXPECT_EQ(Items("tIdleComponents"),
              (Texts{"ShipStart.Ship_Button_Ship_Idle", "ShipStart.Ship_Container_ShipTimer_Idle"}));
    EXPECT_EQ(Items("tTimerComponents"),
              (Texts{"ShipStart.Ship_Container_ShipTimer_Selected", "ShipStart.Ship_Container_ShipTimer_Idle"}));
    // Each of the two rings is set from 90 to -270, a full turn of 360, start angle before end
    // angle.
    EXPECT_EQ(Calls("call hud.setComponentShapeEllipse"),
              (Texts{"call hud.setComponentShapeEllipseStartAngle(h, n:90)",
                     "call hud.setComponentShapeEllipseEndAngle(h, n:-270)",
                     "call hud.setComponentShapeEllipseStartAngle(h, n:90)",
                     "call hud.setComponentShapeEllipseEndAngle(h, n:-270)"}));
    // The old animations are stopped at once, while the shakes are only posted, so a shake left
    // over from before has ended when the new one starts.
    EXPECT_EQ(flow.TraceTexts("now u0 HUDAnimationFactory"),
              (Texts{"now u0 HUDAnimationFactory.onStopHUDAnimation(s:ShipStart.Ship_Container_ShipTimer_Idle)",
                     "now u0 HUDAnimationFactory.onStopHUDAnimation(s:ShipStart.Ship_Button_Ship_Idle)"}));
    EXPECT_EQ(flow.TraceTexts("post 0 u0 HUDAnimationFactory"),
              (Texts{"post 0 u0 HUDAnimationFactory.onLaunchHUDAnimationSinusoidalShake(s:ShipStart.Ship_Container_"
                     "ShipTimer_Idle, s:HUDInGameMiniGameBoat_PopUp, n:1.2, n:1.5, n:5, n:20, n:0.1, b:1, b:1)",
                     "post 0 u0 HUDAnimationFactory.onLaunchHUDAnimationSinusoidalShake(s:ShipStart.Ship_Button_Ship_"
                     "Idle, s:HUDInGameMiniGameBoat_PopUp, n:1.2, n:1.5, n:5, n:20, n:0.1, b:1, b:1)"}));

    // A second initialisation lists every tag twice (kept as it is).
    Initialize();
    EXPECT_EQ(Items("tIdleComponents").size(), 4u);
    EXPECT_EQ(Items("tTimerComponents").size(), 4u);
}

TEST_F(BoatPopUp, TabletModeUsesTheHudPrefix) {
    // The flag has to be set before Initialize, which is when the model chooses its HUD prefix:
    // "Hud" here, "ShipStart" otherwise.
    tablet = true;
    Prepare("Hud");
    Initialize();
    EXPECT_EQ(flow.Var(kHUDInGameMiniGameBoatPopUp, "sCompleteComponentPrefix"), "s:Hud.Ship");
    EXPECT_EQ(flow.Var(kHUDInGameMiniGameBoatPopUp, "bInitialized"), "b:1");
}

TEST_F(BoatPopUp, WithoutItsIdleRingOrItsHUDThePopUpStaysInert) {
    Prepare("ShipStart", false);
    Initialize();
    EXPECT_EQ(flow.Var(kHUDInGameMiniGameBoatPopUp, "bInitialized"), "b:0");
    flow.ClearTrace();
    Display(4.0f);
    // The handler logs its name even when it refuses to show anything, so this line proves only
    // that the message arrived. The empty list of sends and the idle state show the refusal.
    EXPECT_TRUE(Logged("onDisplayPopUp"));
    EXPECT_EQ(flow.TraceTexts("send"), (Texts{}));
    // One frame gives a state change that was asked for the chance to happen before the state is
    // read.
    flow.Tick(kDt);
    EXPECT_EQ(flow.State(kHUDInGameMiniGameBoatPopUp), "idle");
}

TEST_F(BoatPopUp, ThePadHintFollowsTheOSType) {
    const struct {
        float os;
        const char* hint;
    } cases[] = {{13, "PS3L2"}, {5, "XBOXLB"}, {1, "XBOXLB"}, {3, "XBOXLB"}, {7, nullptr}};
    // Set before Prepare, which copies the input kind into the player table.
    input = kPad;
    Prepare();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.os);
        os = c.os;
        flow.RunAs(kHUDInGameMiniGameBoatPopUp, [&] {
            HUDInGameMiniGameBoat_PopUp m;
            // Initialising appends to these lists, so without emptying them each case would also
            // hold the entries of the cases before it.
            for (const char* t : {"tIdleComponents", "tSelectedComponents", "tFlashComponents", "tTimerComponents"}) {
                OVXX::table.empty(m.GetVariable(OVXX::S(t)));
            }
        });
        Initialize();
        EXPECT_EQ(flow.Var(kHUDInGameMiniGameBoatPopUp, "sLabelName"), "s:ShipStart.Ship_Label_ShipPopupPad_Incoming");
        if (c.hint == nullptr) {
            // With no hint for this OS type only the button and the ring are left.
            EXPECT_EQ(Items("tIdleComponents").size(), 2u);
            EXPECT_EQ(Items("tFlashComponents"), (Texts{}));
            continue;
        }
        const std::string hint = std::string("ShipStart.Ship_Container_Ship_") + c.hint;
        // The hint is added after the button and the ring, so it is the last entry. Its "Light"
        // twin goes into the flash list alone.
        EXPECT_EQ(Items("tIdleComponents").back(), hint);
        EXPECT_EQ(Items("tSelectedComponents").back(), hint);
        EXPECT_EQ(Items("tFlashComponents"), (Texts{hint + "Light"}));
    }
}

TEST_F(BoatPopUp, DisplayFadesInFlashesAndTimesOutWithALateAnswer) {
    input = kPad;
    os = 13.0f;
    Prepare();
    Initialize();
    flow.ClearTrace();
    Display(2.0f);
    EXPECT_TRUE(Logged("onDisplayPopUp"));
    // The fade starts as soon as the message is handled; no frame has run yet.
    EXPECT_EQ(flow.State(kHUDInGameMiniGameBoatPopUp), "fade");
    EXPECT_EQ(flow.TraceTexts("send u0 HUDTipsTutoManager"),
              (Texts{"send u0 HUDTipsTutoManager.onChangeGameState(n:3)"}));
    EXPECT_EQ(flow.Var(kHUDInGameMiniGameBoatPopUp, "sLabelName"), "s:ShipStart.Ship_Label_ShipPopupPad_Incoming");
    {
        ScriptTestHost::Scope scope(flow.Host());
        EXPECT_STREQ(flow.Host()
                         .Call(Slot::hud_getLabelText, {Component("ShipStart.Ship_Label_ShipPopupPad_Incoming")})
                         .results[0]
                         .ToString(),
                     "loc:txt_boats");
    }
    // 0.25 per frame: flashing is asked for on the fifth frame.
    flow.Tick(kDt);
    // One frame is 0.125 of 0.5 s, a ratio of 0.25. 255 times 0.25 is 63.75, and the fraction is
    // dropped.
    EXPECT_EQ(Opacity("_Button_Ship_Idle"), 63.0f);
    flow.ClearTrace();
    // One frame has already run, so five more make six from the display to the flashing state, the
    // same count the zero and pause tests expect.
    EXPECT_EQ(RunUntil("flashing"), 5);
    EXPECT_EQ(Opacity("_Button_Ship_Idle"), 255.0f);
    EXPECT_EQ(Opacity("_Label_ShipPopupPad_Incoming"), 255.0f);
    EXPECT_TRUE(Visible("_Container_Ship_PS3L2Light"));
    EXPECT_EQ(flow.TraceTexts("send u0 HUDAnimationFactory.onLaunchHUDAnimationSinusoidalFade"),
              (Texts{"send u0 HUDAnimationFactory.onLaunchHUDAnimationSinusoidalFade(s:ShipStart.Ship_Container_"
                     "Ship_PS3L2Light, nil, n:0, b:1, n:0, n:2, b:1, n:64, n:192)"}));
    // The ring: math.interpolate(-270, 90, time / countdown).
    flow.ClearTrace();
    flow.Tick(kDt);
    // The time is read back from the model, so the test need not know how many frames it has
    // counted. At 0.5 s of 2 the ratio is 0.25 and the ring ends at -270 + 90 = -180.
    const float ratio = flow.Number(kHUDInGameMiniGameBoatPopUp, "nTimerTime") / 2.0f;
    const Texts rings = Calls("call hud.setComponentShapeEllipseEndAngle");
    // Both rings are drawn each frame. The ASSERT stops the test before rings[0] is read from an
    // empty list.
    ASSERT_EQ(rings.size(), 2u);
    char expected[96];
    std::snprintf(expected, sizeof expected, "call hud.setComponentShapeEllipseEndAngle(h, n:%g)",
                  -270.0f + 360.0f * ratio);
    EXPECT_EQ(rings[0], expected);

    flow.ClearTrace();
    RunUntil("fade");
    // Nobody clicked, so the answer is false, and only this late answer counts towards the
    // ignoreBoats challenge.
    EXPECT_EQ(Callbacks(), (Texts{"send o40 BoatMiniGameAI.onStartAnswer(b:0)"}));
    EXPECT_EQ(Challenges(), (Texts{"send u0 ChallengeAI.onUpdateChallenge(s:ignoreBoats, n:1)"}));
    EXPECT_FALSE(Visible("_Container_ShipTimer_Idle"));
    EXPECT_EQ(flow.TraceTexts("send u0 HUDAnimationFactory.onStopHUDAnimation"),
              (Texts{"send u0 HUDAnimationFactory.onStopHUDAnimation(s:ShipStart.Ship_Container_Ship_PS3L2Light)"}));
    EXPECT_EQ(RunUntil("idle"), 5);
    EXPECT_FALSE(Visible("_Button_Ship_Idle"));
    EXPECT_FALSE(Visible("_Button_Ship_Selected"));
    // Fading out hides the buttons but not the label component.
    EXPECT_TRUE(Visible("_Label_ShipPopupPad_Incoming"));
    // The fade out adds no second answer: the count is still the one from the time out.
    EXPECT_EQ(Callbacks().size(), 1u);
}

TEST_F(BoatPopUp, ClicksAnswerInTimeAndAreAcceptedAgainWhileFadingOut) {
    Prepare();
    Initialize();
    Click();  // idle: refused
    Display(10.0f);
    RunUntil("flashing");
    flow.ClearTrace();
    Click();
    EXPECT_EQ(Callbacks(), (Texts{"send o40 BoatMiniGameAI.onStartAnswer(b:1)"}));
    EXPECT_EQ(Challenges(), (Texts{}));
    // The answer is sent while the click is handled, but the state changes only with the next
    // frame.
    flow.Tick(kDt);
    EXPECT_EQ(flow.State(kHUDInGameMiniGameBoatPopUp), "fade");
    // While fading out the click handler still answers, so the receiver gets onStartAnswer twice
    // for one pop-up.
    Click();
    EXPECT_EQ(Callbacks().size(), 2u);
    RunUntil("idle");
    // Back in idle a click is refused and the count stays at 2.
    Click();
    EXPECT_EQ(Callbacks().size(), 2u);
}

TEST_F(BoatPopUp, CountdownsBelowZeroNeverEndZeroEndsAtOnceAndNaNIsLate) {
    Prepare();
    Initialize();
    // Below 0: the rings hide, the countdown never ends, a click is in time.
    Display(-1.0f);
    RunUntil("flashing");
    flow.ClearTrace();
    // 40 frames are 5 s.
    for (int i = 0; i < 40; ++i) {
        flow.Tick(kDt);
    }
    EXPECT_EQ(flow.State(kHUDInGameMiniGameBoatPopUp), "flashing");
    EXPECT_FALSE(Visible("_Container_ShipTimer_Idle"));
    EXPECT_EQ(Calls("call hud.setComponentShapeEllipseEndAngle"), (Texts{}));
    Click();
    EXPECT_EQ(Callbacks(), (Texts{"send o40 BoatMiniGameAI.onStartAnswer(b:1)"}));
    RunUntil("idle");

    // 0: over from the first frame, reported in time once faded in.
    flow.ClearTrace();
    Display(0.0f);
    // The fade in takes its six frames even though the countdown is already over, so no answer
    // comes before the flashing state.
    EXPECT_EQ(RunUntil("flashing"), 6);
    EXPECT_FALSE(Visible("_Container_ShipTimer_Idle"));
    // The first flashing frame finds the time over, and the flush delivers what it sent.
    flow.Tick(kDt);
    flow.Flush();
    EXPECT_EQ(flow.State(kHUDInGameMiniGameBoatPopUp), "fade");
    // Exactly 0 counts as in time, unlike a countdown that ran out, which answers false.
    EXPECT_EQ(Callbacks(), (Texts{"send o40 BoatMiniGameAI.onStartAnswer(b:1)"}));
    RunUntil("idle");

    // NaN compares false both ways: over at once and late; no angle drawn.
    flow.ClearTrace();
    Display(std::numeric_limits<float>::quiet_NaN());
    RunUntil("flashing");
    flow.Tick(kDt);
    flow.Flush();
    EXPECT_EQ(Callbacks(), (Texts{"send o40 BoatMiniGameAI.onStartAnswer(b:0)"}));
    EXPECT_EQ(Challenges().size(), 1u);
    EXPECT_EQ(Calls("call hud.setComponentShapeEllipseEndAngle"), (Texts{}));
}

TEST_F(BoatPopUp, APauseFreezesTheCountdownButNotTheFades) {
    Prepare();
    Initialize();
    paused = true;
    Display(1.0f);
    // Six frames, as without a pause: the fade in does not look at MainAI's state.
    EXPECT_EQ(RunUntil("flashing"), 6);
    // 20 frames are 2.5 s, well past the countdown of 1 s, so a timer that ran on would have left
    // the flashing state.
    for (int i = 0; i < 20; ++i) {
        flow.Tick(kDt);
    }
    EXPECT_EQ(flow.Number(kHUDInGameMiniGameBoatPopUp, "nTimerTime"), 0.0f);
    EXPECT_EQ(flow.State(kHUDInGameMiniGameBoatPopUp), "flashing");
    paused = false;
    // Eight frames of 0.125 s use up the 1 s, and the ninth shows the new state. The full second
    // is still there after the pause.
    EXPECT_EQ(RunUntil("fade"), 9);
    EXPECT_EQ(Callbacks(), (Texts{"send o40 BoatMiniGameAI.onStartAnswer(b:0)"}));
}

TEST_F(BoatPopUp, APSMoveClickCountsOnlyOverTheButton) {
    input = kPSMove;
    Prepare();
    Initialize();
    Display(10.0f);
    RunUntil("flashing");
    flow.ClearTrace();
    // The cursor is not over the button yet, so the click gives no answer at all, not even a late
    // one.
    Click();
    EXPECT_EQ(Callbacks(), (Texts{}));
    flow.Send(kHUDInGameMiniGameBoatPopUp, "onMouseEnter");
    flow.Flush();
    EXPECT_TRUE(Logged("[HUD] : Kinect mini game Boat : false"));
    // Entering swaps the idle button for the selected one, and from then on a click counts.
    EXPECT_TRUE(Visible("_Button_Ship_Selected"));
    EXPECT_FALSE(Visible("_Button_Ship_Idle"));
    Click();
    EXPECT_EQ(Callbacks(), (Texts{"send o40 BoatMiniGameAI.onStartAnswer(b:1)"}));
}

TEST_F(BoatPopUp, AHandHeldOnTheButtonFreezesTheCountdownAndClicksPastTheTime) {
    Prepare();
    // The hand cursor's feedback needs a HUD of its own, so one is made for the player before the
    // pop-up is initialised.
    Instance("HUDCursorPlayer1", "HUDCursorPlayer1",
             "component Cursor container\nposition 10 20\n"
             "component Indication_Kinect_Common_Feedback container\nshape 1\n");
    flow.SetVar(kHUDInGameMiniGameBoatPopUp, "nTimeBeforeValidationKinect", Arg::Number(1.0f));
    Initialize();
    Display(10.0f);
    RunUntil("flashing");
    // Changed only now, so the pop-up was set up for touch and the hand is seen through
    // getPlayerInput when the cursor enters.
    input = 2.0f;  // the hand cursor
    flow.ClearTrace();
    flow.Send(kHUDInGameMiniGameBoatPopUp, "onMouseEnter");
    flow.Flush();
    EXPECT_TRUE(Logged("[HUD] : Kinect mini game Boat : true"));
    EXPECT_EQ(flow.TraceTexts("send u1"), (Texts{"send u1 InGameCursorAI.onDisplayHover(b:1)"}));
    // Read after the cursor has entered, to be compared once the hover has lasted a while.
    const float frozen = flow.Number(kHUDInGameMiniGameBoatPopUp, "nTimerTime");
    // 1.1 s of hover: the ninth frame of 0.125 s clicks.
    for (int i = 0; i < 8; ++i) {
        flow.Tick(kDt);
    }
    EXPECT_EQ(flow.Number(kHUDInGameMiniGameBoatPopUp, "nTimerTime"), frozen);
    EXPECT_EQ(Callbacks(), (Texts{}));
    flow.Tick(kDt);
    flow.Flush();
    EXPECT_EQ(Callbacks(), (Texts{"send o40 BoatMiniGameAI.onStartAnswer(b:1)"}));
    // The hover display is switched off again by the click, as the last message to the cursor.
    EXPECT_EQ(flow.TraceTexts("send u1").back(), "send u1 InGameCursorAI.onDisplayHover(b:0)");
    EXPECT_EQ(flow.State(kHUDInGameMiniGameBoatPopUp), "fade");
}
