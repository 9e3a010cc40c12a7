// HUDTipsTutoManager: its tables, the start of a tip's display, its
// opacity and light pulse, the play time conditions read, and the reset,
// hide, pause, stop and destroy handlers.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Math/Vector.h"
#include "SDK/OVXXSDK.h"
#include "ingame/HUDTipsTutoManager.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"

namespace {

using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

// The manager on user 0 with the HUD "Tips" (components "Back" and
// "Label"); hud.getComponent answers the tag itself, so the HUD calls show
// which component they reach. One record at base index 0: text key
// "TIP_1", images "Main" and "Light".
class TipsDisplay : public ::testing::Test {
protected:
    // The manager is attached and ticked before its variables are set, so the test's HUD names are
    // what later calls read. Overrides and slot traces follow, and the trace is cleared last so
    // that a test's first Calls() holds no set-up call.
    void SetUp() override {
        flow.Attach(kHUDTipsTutoManager);
        flow.Tick();
        flow.SetVar(kHUDTipsTutoManager, "sHUDName", Arg::Text("Tips"));
        flow.SetVar(kHUDTipsTutoManager, "sTipsBackGroundName", Arg::Text("Back"));
        flow.SetVar(kHUDTipsTutoManager, "sTipsLabelName", Arg::Text("Label"));
        // Emptying the table first puts the new record at base index 0. A record takes eight items
        // here, which is why a later test expects the table to read "t:8", and why an index such
        // as 8 lies past the data.
        flow.RunAs(kHUDTipsTutoManager, [] {
            HUDTipsTutoManager model;
            const Value records = model.GetVariable(OVXX::S("tTipsTutoData"));
            OVXX::table.empty(records);
            for (const Value& item : {OVXX::N(8), OVXX::S("TIP_1"), OVXX::N(4), OVXX::N(1), OVXX::S("Main"),
                                      OVXX::S("Light"), OVXX::N(0), OVXX::N(0)}) {
                OVXX::table.add(records, item);
            }
        });
        // Handing back a[1], the tag, makes the traces readable as "s:Tips.Back". With fewer than
        // two arguments the answer is nil.
        flow.OverrideSlot(Slot::hud_getComponent, [](i32 count, const Value* a, Value* r) {
            r[0] = count > 1 ? a[1] : OVXX::kNil;
            return 1;
        });
        // The "loc:" prefix proves that a label's text went through the lookup: "TIP_1" must
        // arrive as "loc:TIP_1". A key that is not a string shows up as "loc:?".
        flow.OverridePackage("peltoTools", "getLocalizedText", [](i32 count, const Value* a, Value* r) {
            r[0] =
                count > 0 && a[0].type == Value::kTypeString ? Value::Concat(OVXX::S("loc:"), a[0]) : OVXX::S("loc:?");
            return 1;
        });
        // The lambda reads hideHUD at the time of the call, so a test can change the flag between
        // two displays. Any name other than "bHideInGameHUD" gets nil, so asking for the wrong
        // flag does not hide the HUD.
        flow.OverridePackage("peltoSave", "getSessionBool", [this](i32 count, const Value* a, Value* r) {
            const bool asked =
                count > 1 && a[1].type == Value::kTypeString && std::string(a[1].ToString()) == "bHideInGameHUD";
            r[0] = asked ? OVXX::B(hideHUD) : OVXX::kNil;
            return 1;
        });
        flow.TraceSlots({Slot::hud_setComponentVisible, Slot::hud_setComponentOpacity, Slot::hud_setLabelText});
        flow.ClearTrace();
    }
    // A state change requested by the handler still needs a tick: tests that read the state after
    // Send call flow.Tick(0.0f) first.
    void Send(const std::string& handler, const std::vector<Arg>& arguments = {}) {
        flow.Send(kHUDTipsTutoManager, handler, arguments);
        flow.Flush();
    }
    // The model object lives for one call, while its variables stay with the attached model. A
    // test can therefore set them through flow, run a method here, and read the result afterwards
    // with Var.
    template <class Body>
    void Run(const Body& body) {
        flow.RunAs(kHUDTipsTutoManager, [&] {
            HUDTipsTutoManager model;
            body(model);
        });
    }
    // The request alone does not run the new state. The tick of 0 s enters it and plays its first
    // frame without adding time, so times can be compared exactly.
    void Enter(const char* state) {
        Run([&](HUDTipsTutoManager& model) { model.SendStateChange(OVXX::S(state)); });
        flow.Tick(0.0f);
    }
    // The prefix keeps the traced slot calls and leaves out the "send " lines, which the destroy
    // test reads separately.
    Texts Calls() { return flow.TraceTexts("call "); }
    // Values come back as text with a type mark: "n:0" is a number, "b:1" a boolean, while "ht:1"
    // and "t:8" give the number of entries in a hashtable or table.
    std::string Var(const std::string& variable) { return flow.Var(kHUDTipsTutoManager, variable); }

    FlowModelHost flow;
    bool hideHUD = false;
};

}  // namespace

// The numbers follow the order in the test's name: states, handlers, variables. The four states
// are idle, tipsFadeIn, tipsDisplayed and tipsFadeOut. Adding a variable to the manager means
// raising the 34.
TEST(TipsDisplayDeclaration, TablesHoldEveryStateHandlerAndVariable) {
    // nPollRound, the polls' round, beside the 33 variables of the tips.
    ExpectModelTables<HUDTipsTutoManager>({4, 21, 34});
}

TEST_F(TipsDisplay, FadeInShowsTheQueuedTipAtOpacityZero) {
    // Hiding the HUD changes the visibility argument and nothing else: the text, the order of the
    // calls and the opacities are expected to be the same in both rounds.
    for (const bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "bHideInGameHUD" : "shown");
        hideHUD = hide;
        // Index 0 is the fixture's record. Entering the fade-in moves it from the queue to the
        // displayed index and leaves -1, the mark for an empty queue.
        flow.SetVar(kHUDTipsTutoManager, "nNextTipsIndexToDisplay", Arg::Number(0));
        // A leftover time of 3 s shows that entering the state starts the fade again at 0; carried
        // over, it would give the new tip a wrong opacity at once.
        flow.SetVar(kHUDTipsTutoManager, "nCurrentFadeTime", Arg::Number(3));
        flow.ClearTrace();
        Enter("tipsFadeIn");
        const std::string shown = hide ? "b:0" : "b:1";
        EXPECT_EQ(
            Calls(),
            (Texts{"call hud.setComponentVisible(s:Tips.Back, " + shown + ")",
                   "call hud.setComponentVisible(s:Tips.Label, " + shown + ")",
                   "call hud.setLabelText(s:Tips.Label, s:loc:TIP_1)",
                   "call hud.setComponentVisible(s:Tips.Main, " + shown + ")",
                   "call hud.setComponentVisible(s:Tips.Light, " + shown + ")",
                   "call hud.setComponentOpacity(s:Tips.Back, n:0)", "call hud.setComponentOpacity(s:Tips.Label, n:0)",
                   "call hud.setComponentOpacity(s:Tips.Main, n:0)", "call hud.setComponentOpacity(s:Tips.Light, n:0)",
                   // The first frame of the fade-in, 0 s long.
                   "call hud.setComponentOpacity(s:Tips.Back, n:0)", "call hud.setComponentOpacity(s:Tips.Label, n:0)",
                   "call hud.setComponentOpacity(s:Tips.Main, n:0)",
                   "call hud.setComponentOpacity(s:Tips.Light, n:0)"}));
        EXPECT_EQ(Var("nCurrentDisplayedTipsIndex"), "n:0");
        EXPECT_EQ(Var("nNextTipsIndexToDisplay"), "n:-1");
        EXPECT_EQ(Var("nCurrentFadeTime"), "n:0");
        // Going back to idle lets the second round enter the fade-in anew instead of asking for
        // the state it is already in.
        Enter("idle");
    }
}

// The display time begins at 1.5 rather than 0, so the fade-in counts towards a tip's duration. A
// tip of 6 s with a fade of 1 s thus starts its display at 1 and has faded out completely at 6.
TEST_F(TipsDisplay, DisplayedStartsItsTimeAtTheFadeDuration) {
    flow.SetVar(kHUDTipsTutoManager, "nFadeDuration", Arg::Number(1.5f));
    Enter("tipsDisplayed");
    EXPECT_EQ(Var("nDisplayTime"), "n:1.5");
}

TEST_F(TipsDisplay, OpacityIsRoundedDownOnTheFourPartsInOrder) {
    flow.SetVar(kHUDTipsTutoManager, "nCurrentDisplayedTipsIndex", Arg::Number(0));
    // Half of 255 is 127.5, so the expected 127 tells rounding down apart from rounding to the
    // nearest, which would give 128.
    Run([](HUDTipsTutoManager& model) { model.setTipsOpacity(OVXX::N(0.5f)); });
    EXPECT_EQ(Calls(), (Texts{"call hud.setComponentOpacity(s:Tips.Back, n:127)",
                              "call hud.setComponentOpacity(s:Tips.Label, n:127)",
                              "call hud.setComponentOpacity(s:Tips.Main, n:127)",
                              "call hud.setComponentOpacity(s:Tips.Light, n:127)"}));
}

TEST_F(TipsDisplay, LightPulsesWithTheDisplayTime) {
    flow.SetVar(kHUDTipsTutoManager, "nCurrentDisplayedTipsIndex", Arg::Number(0));
    // The frequency is an angle per second. At kPi a full turn of 2 * kPi takes 2 s, so whole
    // seconds fall on the extremes of the pulse, where the expected opacity is exactly 255 or 0.
    flow.SetVar(kHUDTipsTutoManager, "nLightFrequency", Arg::Number(kPi));
    struct Case {
        float time;
        const char* opacity;
    };
    // A pulse every 2 s: full at even seconds, out at odd ones.
    for (const Case& c : {Case{0, "n:255"}, Case{2, "n:255"}, Case{1, "n:0"}, Case{3, "n:0"}}) {
        SCOPED_TRACE(c.time);
        flow.SetVar(kHUDTipsTutoManager, "nDisplayTime", Arg::Number(c.time));
        flow.ClearTrace();
        Run([](HUDTipsTutoManager& model) { model.updateLightPulse(); });
        // The list holds the light alone: the pulse must leave the opacity of Back, Label and Main
        // untouched.
        EXPECT_EQ(Calls(), Texts{std::string("call hud.setComponentOpacity(s:Tips.Light, ") + c.opacity + ")"});
    }
    // A non-finite pulse leaves the light as it is.
    flow.SetVar(kHUDTipsTutoManager, "nDisplayTime", Arg::Number(INFINITY));
    flow.ClearTrace();
    Run([](HUDTipsTutoManager& model) { model.updateLightPulse(); });
    // An infinite time gives no usable angle. The expected trace is empty, which differs from a
    // call with opacity 0: the light keeps the last value it was given.
    EXPECT_EQ(Calls(), Texts{});
}

// Back and Label are named by the manager's own variables and still get their opacity. The image
// tags come from the record, and index 40 lies beyond the eight items, so neither image is
// reached.
TEST_F(TipsDisplay, ARecordIndexOutsideTheDataSkipsItsImagesAndLogsOnce) {
    flow.SetVar(kHUDTipsTutoManager, "nCurrentDisplayedTipsIndex", Arg::Number(40));
    Run([](HUDTipsTutoManager& model) { model.setTipsOpacity(OVXX::N(1.0f)); });
    EXPECT_EQ(Calls(), (Texts{"call hud.setComponentOpacity(s:Tips.Back, n:255)",
                              "call hud.setComponentOpacity(s:Tips.Label, n:255)"}));
    // Two images are missing but one line is expected, so the message is logged per failed record
    // and not per image.
    int logged = 0;
    for (const std::string& line : flow.Host().LogTexts()) {
        logged += line.find("has no image tag") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(logged, 1);
}

TEST_F(TipsDisplay, ElapsedTimeFollowsTheGameState) {
    flow.OverridePackage("korvaGame", "getElapsedMiniGameTime", [](i32, const Value*, Value* r) {
        r[0] = OVXX::N(7);
        return 1;
    });
    std::string asked;
    // The override notes how it was asked: the number of arguments and whether both are untrue.
    // Each call overwrites the note, so after the loop it describes the last of the three cases
    // that read the in-game time.
    flow.OverridePackage("korvaGame", "getElapsedInGameTime", [&asked](i32 count, const Value* a, Value* r) {
        asked = std::to_string(count) + (count > 1 && !a[0].IsTrue() && !a[1].IsTrue() ? " false false" : " ?");
        r[0] = OVXX::N(42);
        return 1;
    });
    struct Case {
        Arg state;
        float seconds;
    };
    // Only the number 1 selects the mini game's clock. The text "1" must get 42 like the other
    // states, which shows that a string is not converted for the comparison.
    for (const Case& c :
         {Case{Arg::Number(1), 7}, Case{Arg::Number(0), 42}, Case{Arg::Number(2), 42}, Case{Arg::Text("1"), 42}}) {
        // No override answers -1, so a call that yields nothing cannot pass as a time.
        float seconds = -1;
        flow.RunAs(kHUDTipsTutoManager, [&] {
            HUDTipsTutoManager model;
            const Value state = c.state.kind == Arg::kNumber ? OVXX::N(c.state.number) : OVXX::S(c.state.text.c_str());
            seconds = model.getElapsedTime(state).ToNumber();
        });
        EXPECT_EQ(seconds, c.seconds);
    }
    EXPECT_EQ(asked, "2 false false");
}

TEST_F(TipsDisplay, ResetHidesTheShownTipDropsTheQueueAndKeepsDisabledSetAndRecords) {
    flow.SetVar(kHUDTipsTutoManager, "nCurrentDisplayedTipsIndex", Arg::Number(0));
    // The queued index 8 points past the single record. That does no harm here, because the reset
    // must drop the queue without displaying from it.
    flow.SetVar(kHUDTipsTutoManager, "nNextTipsIndexToDisplay", Arg::Number(8));
    Run([](HUDTipsTutoManager& model) {
        // One entry in each hashtable makes the two outcomes visible: "ht:0" means emptied by the
        // reset, "ht:1" means kept.
        for (const char* table : {"htObjectsByName", "htUsersByNumber", "htTipsTutoDisabled"}) {
            OVXX::hashtable.add(model.GetVariable(OVXX::S(table)), OVXX::S("k"), OVXX::N(1));
        }
    });
    Enter("tipsDisplayed");
    flow.ClearTrace();
    Send("onReset");
    flow.Tick(0.0f);
    // Hiding makes the same visibility and text calls as showing, with b:0 throughout, and sets no
    // opacity. The label's text is still written although the label is hidden.
    EXPECT_EQ(
        Calls(),
        (Texts{"call hud.setComponentVisible(s:Tips.Back, b:0)", "call hud.setComponentVisible(s:Tips.Label, b:0)",
               "call hud.setLabelText(s:Tips.Label, s:loc:TIP_1)", "call hud.setComponentVisible(s:Tips.Main, b:0)",
               "call hud.setComponentVisible(s:Tips.Light, b:0)"}));
    EXPECT_EQ(Var("nCurrentDisplayedTipsIndex"), "n:-1");
    EXPECT_EQ(Var("htObjectsByName"), "ht:0");
    EXPECT_EQ(Var("htUsersByNumber"), "ht:0");
    EXPECT_EQ(Var("htTipsTutoDisabled"), "ht:1");
    // The old game's queued tip goes with it.
    EXPECT_EQ(Var("nNextTipsIndexToDisplay"), "n:-1");
    EXPECT_EQ(Var("tTipsTutoData"), "t:8");
    EXPECT_EQ(flow.State(kHUDTipsTutoManager), "idle");

    // Nothing shown: nothing to hide.
    flow.ClearTrace();
    // The first reset left the displayed index at -1, so a second one has no record to hide and
    // must not touch the HUD.
    Send("onReset");
    EXPECT_EQ(Calls(), Texts{});
}

TEST_F(TipsDisplay, HideTipsActsOnlyOnAShownTip) {
    // With -1 as the displayed index the request does nothing at all: the queued 8 survives and
    // the state stays idle.
    flow.SetVar(kHUDTipsTutoManager, "nCurrentDisplayedTipsIndex", Arg::Number(-1));
    flow.SetVar(kHUDTipsTutoManager, "nNextTipsIndexToDisplay", Arg::Number(8));
    Send("onHideTips");
    flow.Tick(0.0f);
    EXPECT_EQ(flow.State(kHUDTipsTutoManager), "idle");
    EXPECT_EQ(Var("nNextTipsIndexToDisplay"), "n:8");

    // The state is still idle here and only the index is set, yet the handler starts the fade-out.
    // It goes by the displayed index, not by the state.
    flow.SetVar(kHUDTipsTutoManager, "nCurrentDisplayedTipsIndex", Arg::Number(0));
    Send("onHideTips");
    flow.Tick(0.0f);
    EXPECT_EQ(flow.State(kHUDTipsTutoManager), "tipsFadeOut");
    EXPECT_EQ(Var("nNextTipsIndexToDisplay"), "n:-1");
}

TEST_F(TipsDisplay, PauseStopAndDestroy) {
    Send("onSetPause", {Arg::Boolean(true)});
    EXPECT_EQ(Var("bInPause"), "b:1");
    Send("onSetPause", {Arg::Boolean(false)});
    EXPECT_EQ(Var("bInPause"), "b:0");

    // Stop leaves a shown tip on screen.
    flow.SetVar(kHUDTipsTutoManager, "nCurrentDisplayedTipsIndex", Arg::Number(0));
    Enter("tipsDisplayed");
    flow.ClearTrace();
    // Unlike onReset, onStop goes back to idle without hiding the components or clearing the
    // displayed index.
    Send("onStop");
    flow.Tick(0.0f);
    EXPECT_EQ(flow.State(kHUDTipsTutoManager), "idle");
    EXPECT_EQ(Calls(), Texts{});
    EXPECT_EQ(Var("nCurrentDisplayedTipsIndex"), "n:0");

    Send("onDestroyTipsTuto");
    // The trace was last cleared before onStop, so the single entry also shows that stopping sent
    // nothing. The destroy request carries the HUD's name to the main user's HUDManagerAI.
    EXPECT_EQ(flow.TraceTexts("send "), Texts{"send u0 HUDManagerAI.onDestroyHUDInstance(s:Tips)"});
}
