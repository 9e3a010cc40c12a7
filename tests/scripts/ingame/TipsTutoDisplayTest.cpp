// HUDTipsTutoManager: the tips HUD set-up, display and hide requests, game
// over and the fade-in, display and fade-out timing.

#include <gtest/gtest.h>

#include <string>

#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "TipsTutoHost.h"

namespace {

using namespace tips_test;

// Tips "Six" and "Other" (DisplayDuration 6), "NoDur" (none), "Check" (on
// user 1's "PlayerAI".bOk); nFadeDuration 1; tips game state 3.
class TipsTutoDisplay : public ::testing::Test {
protected:
    // The tips must be complete before Load, which takes the document's text and runs onInit on
    // it. "bOk" is answered with true before the start, so the checked tip passes until a test
    // changes the answer.
    void SetUp() override {
        TipsTutoWriter tips;
        auto& touch = tips.Input("Touch");
        touch.Tip("Six", "InGame", "TIP_SIX", "6", "1");
        touch.Tip("Other", "InGame", "TIP_OTHER", "6", "1");
        touch.Tip("NoDur", "InGame", "TIP_NODUR", "", "1");
        touch.Tip("Check", "Other", "TIP_CHECK", "6", "1").BooleanOnUser("1", "PlayerAI", "bOk");
        h.Load(tips);
        h.flow.AnswerVariable("PlayerAI", "bOk", Arg::Boolean(true), h.player);
        h.Send("onStart");
        h.flow.Tick(0.0f);
        // No polls: only requests show tips here.
        h.Send("onChangeGameState", {Arg::Number(3)});
    }
    // With the defaults the condition is not checked and the nil duration leaves the document's
    // own in force, 6 s for "Six".
    void Display(const std::string& name, Arg check = Arg::Boolean(false), Arg duration = Arg::Nil()) {
        h.Send("onDisplayTipsTuto", {Arg::Text(name), check, duration});
    }
    // The hashtable is keyed by the index as text, hence the Concat with an empty string. A lookup
    // that gives no string yields an empty name.
    std::string Shown() {
        std::string name;
        h.Run([&](HUDTipsTutoManager& model) {
            const Value index = model.GetVariable(OVXX::S("nCurrentDisplayedTipsIndex"));
            name = TextOf(OVXX::hashtable.get(model.GetVariable(OVXX::S("htTipsTutoNameByIndex")),
                                              Value::Concat(OVXX::S(""), index)));
        });
        return name;
    }
    // Ticks of 0.1 s; the state at each.
    std::vector<std::string> Run(int ticks) {
        std::vector<std::string> states;
        for (int i = 0; i < ticks; ++i) {
            h.flow.Tick(0.1f);
            // The state is read after the tick, so entry 0 is the state 0.1 s after the call and
            // the last entry is the state the test goes on from.
            states.push_back(h.State());
        }
        return states;
    }
    // The entries need not be consecutive. With ticks of 0.1 s, a count of 10 stands for one
    // second in that state.
    static int Count(const std::vector<std::string>& states, const std::string& state) {
        int count = 0;
        for (const std::string& s : states) {
            count += s == state ? 1 : 0;
        }
        return count;
    }

    TipsHost h;
};

}  // namespace

TEST_F(TipsTutoDisplay, InitializeHUDLoadsTheTemplateAndSetsTheTextHeight) {
    struct Case {
        bool tablet;
        const char* language;
        const char* height;
    };
    h.flow.TraceSlots({Slot::hud_setComponentIgnoredByPointer, Slot::hud_setLabelTextHeight});
    // On a tablet the language changes the height, 9 for "rus" against 10 for "fra"; the same
    // "rus" without a tablet gives 25. The tablet flag also picks the template's name.
    for (const Case& c : {Case{true, "rus", "n:9"}, Case{true, "fra", "n:10"}, Case{false, "rus", "n:25"}}) {
        SCOPED_TRACE(std::string(c.language) + (c.tablet ? " tablet" : ""));
        h.session = {{"bTabletMode", c.tablet}};
        h.language = c.language;
        h.flow.ClearTrace();
        h.Send("onInitializeHUD");
        const std::string name = c.tablet ? "HUDInGameSingleTablet" : "HUDInGameSingle";
        // TraceTexts without a prefix compares sends and calls together, so their order counts:
        // the template and the player's configuration are loaded before Container and Label are
        // addressed. Hiding the components is posted and comes last.
        EXPECT_EQ(h.flow.TraceTexts(),
                  (Texts{"now u0 HUDManagerInGameAI.onLoadTemplate(s:TipsTuto, s:InGameHUDConfig, b:1, s:" + name + ")",
                         "now u0 HUDManagerInGameAI.onLoadPlayerConfig(n:1, s:TipsTuto, s:TipsTuto)",
                         "call hud.setComponentIgnoredByPointer(s:TipsTuto.Container, b:1)",
                         std::string("call hud.setLabelTextHeight(s:TipsTuto.Label, ") + c.height + ")",
                         "post 0 u0 HUDTipsTutoManager.onHideAllTipsComponents()"}));
    }
}

TEST_F(TipsTutoDisplay, HideAllComponentsShowsTheContainerAndHidesItsChildren) {
    ASSERT_TRUE(h.flow.AddHUDTemplate("TipsTest",
                                      "component Container container\n"
                                      "component Back container\nparent Container\n"
                                      "component Label label\nparent Container\n"
                                      "component Main container\nparent Container\n"));
    {
        ScriptTestHost::Scope scope(h.flow.Host());
        h.flow.Host().Call(
            Slot::hud_newTemplateInstance,
            {h.flow.Host().H(AIModelManager::kHandleUser, h.flow.MainUser()), OVXX::S("TipsTest"), OVXX::S("TipsTuto")},
            true);
    }
    HUDElement* container = h.flow.Component("TipsTuto.Container");
    ASSERT_NE(container, nullptr);
    // The container starts hidden, the opposite of the expected result, so the check below can
    // only pass if the handler shows it.
    container->SetVisible(false);
    // From here on the handler must get real components. With the tag as the answer its calls
    // would not reach the elements whose flags are read below.
    h.realHUD = true;
    h.Send("onHideAllTipsComponents");
    EXPECT_TRUE(container->flags & HUDElement::kFlagVisible);
    for (const char* child : {"TipsTuto.Back", "TipsTuto.Label", "TipsTuto.Main"}) {
        // The assertion ends the test on a missing child, before the next line dereferences the
        // pointer.
        ASSERT_NE(h.flow.Component(child), nullptr) << child;
        EXPECT_FALSE(h.flow.Component(child)->flags & HUDElement::kFlagVisible) << child;
    }
}

TEST_F(TipsTutoDisplay, ATipOfSixSecondsFadesInOneShowsFourAndFadesOutOne) {
    Display("Six");
    // 70 ticks are 7 s: 10 of fade-in, 40 of display and 10 of fade-out, then about 10 idle ones.
    // The tolerance of one tick covers the frame at which a state changes.
    const std::vector<std::string> states = Run(70);
    // Within a frame: a state change shows at the next frame.
    EXPECT_NEAR(Count(states, "tipsFadeIn"), 10, 1);
    EXPECT_NEAR(Count(states, "tipsDisplayed"), 40, 1);
    EXPECT_NEAR(Count(states, "tipsFadeOut"), 10, 1);
    EXPECT_NEAR(70 - Count(states, "idle"), 60, 1);
    EXPECT_EQ(states.back(), "idle");
    EXPECT_EQ(h.Var("nCurrentDisplayedTipsIndex"), "n:-1");
    EXPECT_EQ(h.Var("nCurrentFadeTime"), "n:0");
}

TEST_F(TipsTutoDisplay, ARequestDuringAHalfFadeInFadesOutInHalfTheTimeThenShowsTheNewTip) {
    Display("Six");
    // Five ticks bring the fade-in of 1 s to its half, so the fade-out has 0.5 s to undo instead
    // of a whole second.
    Run(5);
    EXPECT_EQ(h.State(), "tipsFadeIn");
    Display("Other");
    const std::vector<std::string> states = Run(8);
    EXPECT_EQ(Count(states, "idle"), 0);
    // Five ticks of fading and one more for the change of state make six, where a full fade-out
    // would take about ten. The new tip then fades in directly, without an idle frame between.
    EXPECT_EQ(Count(states, "tipsFadeOut"), 6);
    EXPECT_EQ(states.back(), "tipsFadeIn");
    EXPECT_EQ(Shown(), "Other");
}

TEST_F(TipsTutoDisplay, AHideBeforeTheDisplayDropsItOnce) {
    h.Send("onHideTipsTuto", {Arg::Text("Six")});
    EXPECT_EQ(h.Var("sNextTipsTutoToHide"), "s:Six");
    // Only the last unmatched hide is remembered.
    h.Send("onHideTipsTuto", {Arg::Text("Other")});
    // This replaces "Other" as the remembered name. The next display of "Six" matches it, is
    // dropped and clears the name, so the display after that works as usual.
    h.Send("onHideTipsTuto", {Arg::Text("Six")});
    Display("Six");
    h.flow.Tick(0.0f);
    EXPECT_EQ(h.State(), "idle");
    EXPECT_EQ(h.Var("sNextTipsTutoToHide"), "s:");
    Display("Six");
    h.flow.Tick(0.0f);
    EXPECT_EQ(h.State(), "tipsFadeIn");
    EXPECT_EQ(Shown(), "Six");

    // Unknown names are ignored; a hide of the queued tip drops it.
    Display("Nothing");
    EXPECT_EQ(h.Var("nNextTipsIndexToDisplay"), "n:-1");
    Display("Other");
    // "Other" is still waiting behind "Six", so this hide empties the queue and counts as matched.
    // It is not remembered, and a later display of "Other" would not be dropped by it.
    h.Send("onHideTipsTuto", {Arg::Text("Other")});
    EXPECT_EQ(h.Var("nNextTipsIndexToDisplay"), "n:-1");
    EXPECT_EQ(h.Var("sNextTipsTutoToHide"), "s:");
}

TEST_F(TipsTutoDisplay, MinusTwoHoldsUntilHidden) {
    Display("Six", Arg::Boolean(false), Arg::Number(-2));
    // 200 ticks are 20 s, well past the 6 s in the document, so the requested -2 overrides that
    // duration and no time limit applies.
    Run(200);
    EXPECT_EQ(h.State(), "tipsDisplayed");
    h.Send("onHideTipsTuto", {Arg::Text("Six")});
    const std::vector<std::string> states = Run(12);
    EXPECT_EQ(Count(states, "tipsFadeOut"), 10);
    EXPECT_EQ(states.back(), "idle");
}

TEST_F(TipsTutoDisplay, GameOverDuringAFadeInEndsIdleAndPaused) {
    Display("Six");
    Run(5);
    h.flow.SetVar(kHUDTipsTutoManager, "nNextTipsIndexToDisplay", Arg::Number(8));
    h.Send("onGameOver");
    EXPECT_EQ(h.Var("nNextTipsIndexToDisplay"), "n:-1");
    // The queue is filled a second time after the game over, to show that the fade-out's end does
    // not start a tip queued later either.
    h.flow.SetVar(kHUDTipsTutoManager, "nNextTipsIndexToDisplay", Arg::Number(8));
    const std::vector<std::string> states = Run(10);
    EXPECT_EQ(Count(states, "tipsFadeIn"), 0);
    // Reaching idle means the pause did not take hold before the fade-out was over, since a pause
    // freezes the fade where it stands.
    EXPECT_EQ(states.back(), "idle");
    EXPECT_EQ(h.Var("bInPause"), "b:1");
    EXPECT_EQ(h.Var("bInGameOver"), "b:1");
}

TEST_F(TipsTutoDisplay, GameOverDuringAFadeOutPausesAtOnce) {
    Display("Six");
    // 15 ticks cover the fade-in of 1 s and half a second of display, so the hide starts a full
    // fade-out and four more ticks leave it unfinished.
    Run(15);
    h.Send("onHideTipsTuto", {Arg::Text("Six")});
    Run(4);
    EXPECT_EQ(h.State(), "tipsFadeOut");
    h.Send("onGameOver");
    EXPECT_EQ(h.Var("bInPause"), "b:1");
    const std::string fade = h.Var("nCurrentFadeTime");
    Run(20);
    // The pause is immediate here, so the tip stays partly faded: after 2 s more neither the state
    // nor the fade time has moved.
    EXPECT_EQ(h.State(), "tipsFadeOut");
    EXPECT_EQ(h.Var("nCurrentFadeTime"), fade);
}

TEST_F(TipsTutoDisplay, PauseFreezesEveryDisplayState) {
    Display("Six");
    // The unpaused ticks add up to 3, 23 and 56, that is 0.3 s, 2.3 s and 5.6 s into a tip of 6 s.
    // They fall in the fade-in, the display and the fade-out; the 30 paused ticks must not count.
    for (const int ticks : {3, 20, 33}) {
        Run(ticks);
        const std::string state = h.State();
        SCOPED_TRACE(state);
        h.Send("onSetPause", {Arg::Boolean(true)});
        const std::string fade = h.Var("nCurrentFadeTime");
        const std::string time = h.Var("nDisplayTime");
        Run(30);
        EXPECT_EQ(h.State(), state);
        EXPECT_EQ(h.Var("nCurrentFadeTime"), fade);
        EXPECT_EQ(h.Var("nDisplayTime"), time);
        h.Send("onSetPause", {Arg::Boolean(false)});
    }
    EXPECT_EQ(h.State(), "tipsFadeOut");
}

TEST_F(TipsTutoDisplay, ACheckedTipFadesOutOnTheFirstFailedCheckAndClearsItsFlag) {
    Display("Check", Arg::Boolean(true));
    Run(15);
    EXPECT_EQ(h.State(), "tipsDisplayed");
    // The condition fails from here on. Tracing starts at the same point, so the calls made while
    // the tip was being shown stay out of the comparison below.
    h.flow.AnswerVariable("PlayerAI", "bOk", Arg::Boolean(false), h.player);
    h.flow.TraceSlots({Slot::hud_setComponentVisible, Slot::user_setAIVariable});
    h.flow.ClearTrace();
    // One tick finds the failed condition and asks for the fade-out, and the state is read after
    // one more.
    Run(1);
    Run(1);
    EXPECT_EQ(h.State(), "tipsFadeOut");
    Run(12);
    EXPECT_EQ(h.State(), "idle");
    // The fade-out's end hides the tip and clears the watched flag.
    EXPECT_EQ(h.flow.TraceTexts("call "), (Texts{"call hud.setComponentVisible(s:TipsTuto.Back, b:0)",
                                                 "call hud.setComponentVisible(s:TipsTuto.Label, b:0)",
                                                 "call hud.setComponentVisible(s:TipsTuto.Main, b:0)",
                                                 "call hud.setComponentVisible(s:TipsTuto.Light, b:0)",
                                                 "call user.setAIVariable(u1, s:PlayerAI, s:bOk, b:0)"}));
    EXPECT_EQ(h.Var("nCurrentDisplayedTipsIndex"), "n:-1");
}

TEST_F(TipsTutoDisplay, ATipWithoutDurationFadesOutRightAfterItsFadeIn) {
    Display("NoDur");
    const std::vector<std::string> states = Run(25);
    EXPECT_EQ(Count(states, "tipsFadeIn"), 10);
    // The display time starts at the fade duration, so with no duration of its own the tip has
    // nothing left to wait for. One sample of tipsDisplayed is allowed for the frame of the
    // change.
    EXPECT_LE(Count(states, "tipsDisplayed"), 1);
    EXPECT_EQ(states.back(), "idle");
}
