// The boat mini-game's HUDs: the score and reload sweep model, and the
// pop-up's stop and result text.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "SDK/OVXXSDK.h"
#include "ingame/HUDInGameMiniGameBoat_PopUp.h"
#include "ingame/HUDMinigameBoatAI.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"

namespace {

using Arg = ScriptTestHost::Arg;
using Texts = std::vector<std::string>;
using Value = OVXX::AIVariable;
using ScriptAPI::Slot;

// The tests attach the model, send to it and read its variables by this one string, so it has to
// match the name the host knows the model under.
constexpr const char* kHUDMinigameBoatAI = "HUDMinigameBoatAI";

// Both layouts' score labels and sweeps as HUD instances of user 0; the
// tablet mode is `tablet`.
class BoatHost {
public:
    // The stubs below capture this and read the tablet field when they are called, so a host has
    // to stay where it was built: a copy would still answer from the first object's field.
    explicit BoatHost(bool tablet_) : tablet(tablet_) {
        // Every session dictionary lookup gets the number 5, whatever name is asked for, and the
        // bool stub below ignores which dictionary it is given.
        flow.OverridePackage("peltoSave", "getSessionDictionary", [](i32, const Value*, Value* r) {
            r[0] = OVXX::N(5.0f);
            return 1;
        });
        flow.OverridePackage("peltoSave", "getSessionBool", [this](i32 count, const Value* a, Value* r) {
            // The count is checked before a[1] is read and the type before ToString, so a call
            // with one argument or a non-string key gets nil.
            const bool asked =
                count > 1 && a[1].type == Value::kTypeString && std::string(a[1].ToString()) == "bTabletMode";
            r[0] = asked ? OVXX::B(tablet) : OVXX::kNil;
            return 1;
        });
        // The first pass makes "MiniGameScore", the second "MiniGameScoreTablet". Both layouts
        // exist whatever the tablet flag says, so a model that picked the wrong layout would still
        // find a component; TheLayoutPicksTheTags therefore compares the tags themselves.
        for (const std::string suffix : {"", "Tablet"}) {
            const std::string score = "MiniGameScore" + suffix;
            const std::string power = "MiniGamePower" + suffix;
            EXPECT_TRUE(flow.AddHUDTemplate(score, "component " + score + "_Label_MiniGameScoreText label\n"));
            EXPECT_TRUE(
                flow.AddHUDTemplate(power, "component " + power + "_Container_MiniGameCoolDown container\nshape 2\n"));
            // The template has to be added before it can be instanced by name.
            Instance(score);
            Instance(power);
        }
        EXPECT_TRUE(flow.AddHUDTemplate("BoatPopUp", "component Result label\n"));
        Instance("BoatPopUp");
    }
    // One name serves as template and as prefix, which is why a component's tag repeats it:
    // "BoatPopUp.Result" for the pop-up, "MiniGameScore.MiniGameScore_Label_MiniGameScoreText" for
    // the score.
    void Instance(const std::string& name) {
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(Slot::hud_newTemplateInstance, {User(), OVXX::S(name.c_str()), OVXX::S(name.c_str())}, true);
    }
    Value User() { return flow.Host().H(AIModelManager::kHandleUser, flow.MainUser()); }
    // Opens no scope of its own: the helpers below, and a test that calls it directly, open one
    // first and keep it while they use the handle.
    Value Component(const std::string& tag) {
        return flow.Host().Call(Slot::hud_getComponent, {User(), flow.Host().S(tag)}).results[0];
    }
    std::string Text(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value t = flow.Host().Call(Slot::hud_getLabelText, {Component(tag)}).results[0];
        // A result that is not a string reads as "", so an expected "" does not tell an empty
        // label from one that gave no text.
        return t.type == Value::kTypeString ? t.ToString() : "";
    }
    void SetText(const std::string& tag, const std::string& text) {
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(Slot::hud_setLabelText, {Component(tag), OVXX::S(text.c_str())}, true);
    }
    // The start angle comes first, then the end angle, which is the order the expected pairs are
    // written in.
    std::vector<float> Angles(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value c = Component(tag);
        return {flow.Host().Call(Slot::hud_getComponentShapeEllipseStartAngle, {c}).results[0].GetNumber(),
                flow.Host().Call(Slot::hud_getComponentShapeEllipseEndAngle, {c}).results[0].GetNumber()};
    }
    bool Visible(const std::string& tag) {
        ScriptTestHost::Scope scope(flow.Host());
        return flow.Host().Call(Slot::hud_isComponentVisible, {Component(tag)}).results[0].IsTrue();
    }
    // The flush follows each send so that the expectations after it see what the handler did,
    // without a frame having to run.
    void Send(const char* model, const std::string& handler, const std::vector<Arg>& arguments = {}) {
        flow.Send(model, handler, arguments);
        flow.Flush();
    }

    FlowModelHost flow;
    bool tablet;
};

}  // namespace

TEST(BoatMiniGameHUDDeclaration, TablesHoldEveryNameOfBothHalves) {
    ExpectModelTables<HUDMinigameBoatAI>({0, 6, 4});
    ExpectModelTables<HUDInGameMiniGameBoat_PopUp>({3, 8, 27});
}

TEST(BoatMiniGameHUD, TheLayoutPicksTheTags) {
    struct Row {
        bool tablet;
        const char* score;
        const char* sweep;
    };
    // The layout is fixed when the host is built, so each row gets a host of its own.
    for (const Row& row : {Row{true, "MiniGameScoreTablet.MiniGameScoreTablet_Label_MiniGameScoreText",
                               "MiniGamePowerTablet.MiniGamePowerTablet_Container_MiniGameCoolDown"},
                           Row{false, "MiniGameScore.MiniGameScore_Label_MiniGameScoreText",
                               "MiniGamePower.MiniGamePower_Container_MiniGameCoolDown"}}) {
        BoatHost host(row.tablet);
        host.flow.Attach(kHUDMinigameBoatAI);
        host.flow.Tick();
        // Var puts a type letter in front of the value, so "s:" also checks that the variable
        // holds a string.
        EXPECT_EQ(host.flow.Var(kHUDMinigameBoatAI, "sLabelScore"), std::string("s:") + row.score);
        EXPECT_EQ(host.flow.Var(kHUDMinigameBoatAI, "sCooldownContainer"), std::string("s:") + row.sweep);
    }
}

TEST(BoatMiniGameHUD, ScoreAndSweepOnlyWhileRunning) {
    BoatHost host(true);
    const std::string score = "MiniGameScoreTablet.MiniGameScoreTablet_Label_MiniGameScoreText";
    const std::string sweep = "MiniGamePowerTablet.MiniGamePowerTablet_Container_MiniGameCoolDown";
    host.flow.Attach(kHUDMinigameBoatAI);
    host.flow.Tick();
    // "old" is a marker: were any of the three handlers below to write the label before the start,
    // it would be gone.
    host.SetText(score, "old");
    host.Send(kHUDMinigameBoatAI, "onSetMaxBoat", {Arg::Number(12)});
    host.Send(kHUDMinigameBoatAI, "onSetNumberOfKill", {Arg::Number(5)});
    host.Send(kHUDMinigameBoatAI, "onUpdatePowerReload", {Arg::Number(0.25f)});
    EXPECT_EQ(host.Text(score), "old");
    // These are the angles of an ellipse that nobody has set yet, a full turn from 0 to 360.
    EXPECT_EQ(host.Angles(sweep), (std::vector<float>{0.0f, 360.0f}));

    // The start empties the label, and the score appears only with the next maximum. It then reads
    // "0/12" and not "5/12", so the 5 kills sent before the start do not count.
    host.Send(kHUDMinigameBoatAI, "onStartMiniGame");
    EXPECT_EQ(host.Text(score), "");
    host.Send(kHUDMinigameBoatAI, "onSetMaxBoat", {Arg::Number(12)});
    EXPECT_EQ(host.Text(score), "0/12");
    host.Send(kHUDMinigameBoatAI, "onSetNumberOfKill", {Arg::Number(5)});
    EXPECT_EQ(host.Text(score), "5/12");
    host.Send(kHUDMinigameBoatAI, "onUpdatePowerReload", {Arg::Number(0.25f)});
    // The arc starts at 90 and grows with the ratio: 0.25 of 360 is 90, so it ends at 180.
    EXPECT_EQ(host.Angles(sweep), (std::vector<float>{90.0f, 180.0f}));
    // A ratio that is not a finite number reaches no setter.
    host.Send(kHUDMinigameBoatAI, "onUpdatePowerReload", {Arg::Number(std::numeric_limits<float>::quiet_NaN())});
    EXPECT_EQ(host.Angles(sweep), (std::vector<float>{90.0f, 180.0f}));

    // Stopping leaves the last score on screen. The 7 sent afterwards is ignored, so the label
    // keeps "5/12" and does not become "7/12".
    host.Send(kHUDMinigameBoatAI, "onStop");
    host.Send(kHUDMinigameBoatAI, "onSetNumberOfKill", {Arg::Number(7)});
    EXPECT_EQ(host.Text(score), "5/12");
}

TEST(BoatMiniGameHUD, ThePopUpShowsTheResultThenFadesIt) {
    BoatHost host(false);
    // The "T:" in front shows that a label's text went through the localisation call; a key that
    // is not a string would come out as "T:?".
    host.flow.OverridePackage("peltoTools", "getLocalizedText", [&host](i32, const Value* a, Value* r) {
        r[0] = host.flow.Host().S(std::string("T:") + (a[0].type == Value::kTypeString ? a[0].ToString() : "?"));
        return 1;
    });
    host.flow.Attach(kHUDInGameMiniGameBoatPopUp);
    host.flow.Tick();
    EXPECT_EQ(host.flow.State(kHUDInGameMiniGameBoatPopUp), "idle");
    EXPECT_EQ(host.flow.Number(kHUDInGameMiniGameBoatPopUp, "nTimeShowResult"), 2.0f);
    // onInitialize is never sent in this test, so the label's tag and the initialised flag are
    // written by hand.
    host.flow.SetVar(kHUDInGameMiniGameBoatPopUp, "sLabelName", Arg::Text("BoatPopUp.Result"));
    // A declared boolean never holds nil: the pop-up shows results once
    // initialised.
    host.flow.SetVar(kHUDInGameMiniGameBoatPopUp, "bInitialized", Arg::Boolean(true));
    // Clearing here leaves only the posts made by onResult to be compared.
    host.flow.ClearTrace();
    host.Send(kHUDInGameMiniGameBoatPopUp, "onResult", {Arg::Text("Win")});
    EXPECT_EQ(host.Text("BoatPopUp.Result"), "T:Win");
    EXPECT_TRUE(host.Visible("BoatPopUp.Result"));
    // The delay of 2 in the post is nTimeShowResult, checked above: the label stays up that long
    // before its fade is launched.
    const std::string fade =
        "post 2 u0 HUDAnimationFactory.onLaunchHUDAnimationFade(s:BoatPopUp.Result, nil, n:1, b:0, n:255, n:0)";
    EXPECT_EQ(host.flow.TraceTexts("post "), (Texts{fade}));

    // Without a label the fade is still posted.
    host.flow.SetVar(kHUDInGameMiniGameBoatPopUp, "sLabelName", Arg::Text("BoatPopUp.None"));
    host.flow.ClearTrace();
    host.Send(kHUDInGameMiniGameBoatPopUp, "onResult", {Arg::Text("Win")});
    EXPECT_EQ(host.flow.TraceTexts("post ").size(), 1u);

    // The fade state's entry shows the label.
    host.flow.SetVar(kHUDInGameMiniGameBoatPopUp, "sLabelName", Arg::Text("BoatPopUp.Result"));
    {
        // The label is hidden first. onResult has already made it visible, so without this the
        // check below would pass even if the state's entry did nothing.
        ScriptTestHost::Scope scope(host.flow.Host());
        host.flow.Host().Call(Slot::hud_setComponentVisible, {host.Component("BoatPopUp.Result"), OVXX::B(false)},
                              true);
    }
    // The entry method is called directly, with no state change. The model object is built inside
    // RunAs so that it works on the attached model's variables.
    host.flow.RunAs(kHUDInGameMiniGameBoatPopUp, [] {
        HUDInGameMiniGameBoat_PopUp model;
        model.fade_onEnter();
    });
    EXPECT_TRUE(host.Visible("BoatPopUp.Result"));

    // After onStop: idle, nothing shown, nothing posted.
    host.flow.SetVar(kHUDInGameMiniGameBoatPopUp, "sLabelName", Arg::Text("BoatPopUp.Result"));
    // The label still holds "T:Win" from the first result, so it is emptied to make a new write
    // visible.
    host.SetText("BoatPopUp.Result", "");
    host.Send(kHUDInGameMiniGameBoatPopUp, "onStop");
    EXPECT_EQ(host.flow.Var(kHUDInGameMiniGameBoatPopUp, "bInitialized"), "b:0");
    host.flow.ClearTrace();
    host.Send(kHUDInGameMiniGameBoatPopUp, "onResult", {Arg::Text("Win")});
    EXPECT_EQ(host.Text("BoatPopUp.Result"), "");
    EXPECT_EQ(host.flow.TraceTexts("post "), Texts{});
}

// A declared boolean starts false and stays a boolean (a nil written to it
// reads false), so a result that comes before onInitialize is not shown.
TEST(BoatMiniGameHUD, AResultBeforeTheInitialisationIsNotShown) {
    BoatHost host(false);
    host.flow.OverridePackage("peltoTools", "getLocalizedText", [&host](i32, const Value* a, Value* r) {
        r[0] = host.flow.Host().S(std::string("T:") + (a[0].type == Value::kTypeString ? a[0].ToString() : "?"));
        return 1;
    });
    host.flow.Attach(kHUDInGameMiniGameBoatPopUp);
    host.flow.Tick();
    host.flow.SetVar(kHUDInGameMiniGameBoatPopUp, "sLabelName", Arg::Text("BoatPopUp.Result"));
    host.SetText("BoatPopUp.Result", "");
    // The order matters: the fresh value has to be checked before the second pass writes to the
    // variable.
    for (const bool writeNil : {false, true}) {
        SCOPED_TRACE(writeNil ? "nil written" : "fresh");
        if (writeNil) {
            host.flow.SetVar(kHUDInGameMiniGameBoatPopUp, "bInitialized", Arg::Nil());
        }
        // Both passes have to read the boolean false, not nil, before the result is sent.
        EXPECT_EQ(host.flow.Var(kHUDInGameMiniGameBoatPopUp, "bInitialized"), "b:0");
        host.flow.ClearTrace();
        host.Send(kHUDInGameMiniGameBoatPopUp, "onResult", {Arg::Text("Win")});
        EXPECT_EQ(host.Text("BoatPopUp.Result"), "");
        EXPECT_EQ(host.flow.TraceTexts("post "), Texts{});
    }
}

TEST(BoatMiniGameHUD, HostileArgumentsNeverCrashAHandler) {
    BoatHost host(true);
    host.flow.Attach(kHUDMinigameBoatAI);
    host.flow.Attach(kHUDInGameMiniGameBoatPopUp);
    host.flow.Tick();
    // Score and sweep handlers do nothing until the mini-game runs, so without the start the sweep
    // would not get past that check.
    host.Send(kHUDMinigameBoatAI, "onStartMiniGame");
    host.flow.SweepHandlers(kHUDMinigameBoatAI, HUDMinigameBoatAI::GetHandlers());
    host.flow.SweepHandlers(kHUDInGameMiniGameBoatPopUp, HUDInGameMiniGameBoat_PopUp::GetHandlers());
}
