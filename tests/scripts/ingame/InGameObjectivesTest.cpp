// The small handlers of the in-game HUD: objective text, count-down,
// the change-arcane buttons and their press feedback, the prefix switch and
// the score background toggle.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "InGameHUDHost.h"

using namespace ingame_test;

namespace {

// Sends HUDInGame its events by name through a scripted host and checks what the model leaves
// behind: label texts, component visibility, its own variables and the messages it sends. The
// fixture builds small HUD instances with the tags the handlers look up, points the model's
// variables at them and then clears the trace, so a test sees its own messages. Handlers find
// components through those variables, chiefly the label name and the current prefix, so a test
// redirects them by changing a variable rather than the HUD.
constexpr const char* kButtonSelected = "ChangeArcane.InGameChangeArcane_Button_Ok_Selected";
constexpr const char* kButtonIdle = "ChangeArcane.InGameChangeArcane_Button_Ok_Idle";
constexpr const char* kLabelSelected = "ChangeArcane.InGameChangeArcane_Label_Ok_Selected";
constexpr const char* kLabelIdle = "ChangeArcane.InGameChangeArcane_Label_Ok_Idle";

class InGameObjectives : public ::testing::Test {
protected:
    void SetUp() override {
        host.AddInstance("InGameSingle",
                         "component InGameSingle_Label_Objective label\n"
                         "component InGameSingle_Label_ObjectiveShadow label\n"
                         "component InGameSingle_Label_Time label\nflags 2\n"
                         "component InGameSingle_Container_ScoreBG container\n"
                         "component InGameSingle_Container_ScoreBG_WithoutStone container\n");
        // Its label is reached once the prefix InGameSingle has had 43 appended twice.
        host.AddInstance("InGameSingle4343", "component InGameSingle4343_Label_Time label\nflags 2\n");
        host.AddInstance("ChangeArcane",
                         "component InGameChangeArcane_Button_Ok_Selected button\n"
                         "component InGameChangeArcane_Button_Ok_Idle button\nflags 2\n"
                         "component InGameChangeArcane_Label_Ok_Selected label\n"
                         "component InGameChangeArcane_Label_Ok_Idle label\nflags 2\n");
        host.flow.SetVar(kHUDInGame, "sObjectiveLabelName", Arg::Text("InGameSingle.InGameSingle_Label_Objective"));
        host.flow.SetVar(kHUDInGame, "sCurrentHUDComponentPrefix", Arg::Text("InGameSingle"));
        // The id 7 is what the expected trace lines show as o7.
        manager = host.flow.AddSceneObject(7);
        host.As([&](HUDInGame& m) {
            // The arcane messages reach object 7 through this one-entry table.
            host.Table(m, "tPowerManagers", {host.flow.Host().H(AIModelManager::kHandleObject, manager)});
        });
        host.flow.ClearTrace();
    }
    // Keeps the lines that name PowerManagerAI or begin with "post ", so other traffic, such as
    // animation messages, can't upset an exact comparison.
    Texts Sent() {
        Texts lines;
        for (const std::string& line : host.flow.TraceTexts()) {
            if (line.find("PowerManagerAI.") != std::string::npos || line.rfind("post ", 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    InGameHost host;
    Object* manager = nullptr;
};

}  // namespace

TEST_F(InGameObjectives, TheObjectiveGoesOnTheLabelAndItsShadow) {
    host.Send("onSetTextForHUD", {Arg::Text("Defend the tower")});
    EXPECT_EQ(host.Text("InGameSingle.InGameSingle_Label_Objective"), "Defend the tower");
    // The model is given the label's name alone; the shadow's tag is that name with Shadow added.
    EXPECT_EQ(host.Text("InGameSingle.InGameSingle_Label_ObjectiveShadow"), "Defend the tower");
    // No label: nothing, and no failure.
    host.flow.SetVar(kHUDInGame, "sObjectiveLabelName", Arg::Text("InGameSingle.None"));
    host.Send("onSetTextForHUD", {Arg::Text("Other")});
    EXPECT_EQ(host.Text("InGameSingle.InGameSingle_Label_Objective"), "Defend the tower");
}

TEST_F(InGameObjectives, TheCountDownShowsMinutesAndSeconds) {
    // A played time other than zero, so the start time stored by the handler can be told from a
    // default.
    host.flow.SetVar(kHUDInGame, "nTotalTimePlayed", Arg::Number(12.5f));
    struct Row {
        float seconds;
        const char* text;
    };
    // Seconds are cut, not rounded (59.7 gives 00:59), and minutes don't roll over into hours
    // (3600 / 60 gives 60:00).
    for (const Row& row : {Row{150, "02:30"}, Row{59.7f, "00:59"}, Row{3600, "60:00"}, Row{0, "00:00"}}) {
        host.Send("onInitTimeCountDown", {Arg::Number(row.seconds)});
        EXPECT_EQ(host.Text("InGameSingle.InGameSingle_Label_Time"), row.text) << row.seconds;
        // The variable keeps the fraction that the text drops, as with 59.7.
        EXPECT_FLOAT_EQ(host.flow.Number(kHUDInGame, "nTimerCountDown"), row.seconds);
    }
    EXPECT_TRUE(host.Visible("InGameSingle.InGameSingle_Label_Time"));
    EXPECT_EQ(host.flow.Var(kHUDInGame, "bIsTimerCountDown"), "b:1");
    EXPECT_FLOAT_EQ(host.flow.Number(kHUDInGame, "nTimeAtCountDownInitialisation"), 12.5f);
}

TEST_F(InGameObjectives, TheSpecificTreatmentAppends43ToThePrefix) {
    // Each call appends one 43, so it takes two to reach the instance InGameSingle4343.
    host.Send("onDoSpecificTreatment");
    host.Send("onDoSpecificTreatment");
    EXPECT_EQ(host.flow.Var(kHUDInGame, "sCurrentHUDComponentPrefix"), "s:InGameSingle4343");
    // 61 s is 1 minute and 1 second. The tag is built from the prefix at the time of the call, so
    // the label under the old prefix stays empty.
    host.Send("onInitTimeCountDown", {Arg::Number(61)});
    EXPECT_EQ(host.Text("InGameSingle4343.InGameSingle4343_Label_Time"), "01:01");
    EXPECT_EQ(host.Text("InGameSingle.InGameSingle_Label_Time"), "");
    EXPECT_TRUE(host.Visible("InGameSingle4343.InGameSingle4343_Label_Time"));

    host.Send("onDisplayHUDInGame", {Arg::Boolean(true)});
    EXPECT_EQ(host.flow.Var(kHUDInGame, "bEnterMiniGame"), "b:1");
}

TEST_F(InGameObjectives, TheArcaneButtonAsksTheManagerAndPlaysItsFeedback) {
    host.Send("onChangeArcaneButtonDown");
    EXPECT_EQ(Sent(), (Texts{"send o7 PowerManagerAI.onChangeArcane(b:1)"}));
    // The press hides the selected button and label at once and shows the idle pair as the pressed
    // look.
    EXPECT_FALSE(host.Visible(kButtonSelected));
    EXPECT_FALSE(host.Visible(kLabelSelected));
    EXPECT_TRUE(host.Visible(kButtonIdle));
    EXPECT_TRUE(host.Visible(kLabelIdle));
    // The model's own delayed event brings the selected look back 0.1 s
    // later.
    host.flow.RunFor(0.05f);
    EXPECT_TRUE(host.Visible(kButtonIdle));
    // The total is now 0.15 s, past the delay of 0.1 s; the check at 0.05 s showed that the swap
    // back isn't immediate.
    host.flow.RunFor(0.1f);
    EXPECT_TRUE(host.Visible(kButtonSelected));
    EXPECT_TRUE(host.Visible(kLabelSelected));
    EXPECT_FALSE(host.Visible(kButtonIdle));
    EXPECT_FALSE(host.Visible(kLabelIdle));
}

TEST_F(InGameObjectives, AButtonAnimationEndSwitchesOnlyCompletePairs) {
    struct Row {
        // Two pairs of tags, each giving first the component to show and then the one to hide.
        std::vector<Arg> arguments;
        bool firstSwitched;
        bool secondSwitched;
    };
    // Rows after the first spoil a pair with nils, a false or a tag that has no component. The
    // spoilt pair must stay as it was while the other one still switches.
    const Row rows[] = {
        {{Arg::Text(kButtonIdle), Arg::Text(kButtonSelected), Arg::Text(kLabelIdle), Arg::Text(kLabelSelected)},
         true,
         true},
        {{Arg::Text(kButtonIdle), Arg::Text(kButtonSelected), Arg::Nil(), Arg::Nil()}, true, false},
        {{Arg::Text(kButtonIdle), Arg::Boolean(false), Arg::Text(kLabelIdle), Arg::Text(kLabelSelected)}, false, true},
        {{Arg::Text(kButtonIdle), Arg::Text("ChangeArcane.None"), Arg::Text(kLabelIdle), Arg::Text(kLabelSelected)},
         false,
         true},
    };
    for (const Row& row : rows) {
        // The rows share one host, so the look from before the animation is put back each time.
        for (const char* tag : {kButtonSelected, kLabelSelected}) {
            host.SetVisible(tag, true);
        }
        for (const char* tag : {kButtonIdle, kLabelIdle}) {
            host.SetVisible(tag, false);
        }
        host.Send("onEndButtonAnim", row.arguments);
        EXPECT_EQ(host.Visible(kButtonIdle), row.firstSwitched);
        EXPECT_EQ(host.Visible(kButtonSelected), !row.firstSwitched);
        EXPECT_EQ(host.Visible(kLabelIdle), row.secondSwitched);
        EXPECT_EQ(host.Visible(kLabelSelected), !row.secondSwitched);
    }
}

TEST_F(InGameObjectives, TheArcaneLayerSendsItsNumber) {
    host.Send("onChangeArcaneLayerClicked", {Arg::Text("2")});
    // Text that is no number still sends the message, with nil as its argument.
    host.Send("onChangeArcaneLayerClicked", {Arg::Text("x")});
    EXPECT_EQ(Sent(), (Texts{"send o7 PowerManagerAI.onChangeArcaneByNumber(n:2)",
                             "send o7 PowerManagerAI.onChangeArcaneByNumber(nil)"}));
}

TEST_F(InGameObjectives, TheDebugToggleSwapsTheScoreBackgrounds) {
    const char* stone = "InGameSingle.InGameSingle_Container_ScoreBG";
    const char* plain = "InGameSingle.InGameSingle_Container_ScoreBG_WithoutStone";
    // Nothing sets the flag beforehand: the first toggle turns it on and shows the stone
    // container, and the second reverses both.
    host.Send("onDebugDisplayScoreStone");
    EXPECT_EQ(host.flow.Var(kHUDInGame, "bDebugStoneDisplayed"), "b:1");
    EXPECT_TRUE(host.Visible(stone));
    EXPECT_FALSE(host.Visible(plain));
    host.Send("onDebugDisplayScoreStone");
    EXPECT_EQ(host.flow.Var(kHUDInGame, "bDebugStoneDisplayed"), "b:0");
    EXPECT_FALSE(host.Visible(stone));
    EXPECT_TRUE(host.Visible(plain));
}
