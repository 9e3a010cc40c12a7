// The pause model on the flow host: its declaration, the pause transition,
// the button highlights, the confirmation popup and the confirmed exits.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "flow/PauseAI.h"
#include "scripts/ModelNames.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::B;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;

namespace {

// The part before the dot is the instance name that Instantiate passes, the part after it a
// component name from PauseTemplate. The Idle and Selected tags of one item differ in that word
// alone, so a tag with one half missing can still be paired by name.
constexpr const char* kPauseRestart = "HUDMenuPause.Common_Button_Text_Idle_restart";
constexpr const char* kRestartSelected = "HUDMenuPause.Common_Button_Text_Selected_restart";
constexpr const char* kRestartLabel = "HUDMenuPause.Common_Label_Text_Idle_restart";
constexpr const char* kRestartLabelSelected = "HUDMenuPause.Common_Label_Text_Selected_restart";
constexpr const char* kResume = "HUDMenuPause.Common_Button_Text_Idle_resume";
constexpr const char* kResumeSelected = "HUDMenuPause.Common_Button_Text_Selected_resume";

// The pause menu: its container, the restart button and label in both
// looks, and a resume button without a label.
std::string PauseTemplate(bool withRestartLabel = true) {
    std::string text = "component Container container\nsize 1 1\n";
    for (const char* name :
         {"Common_Button_Text_Idle_restart", "Common_Button_Text_Selected_restart", "Common_Button_Text_Idle_resume",
          "Common_Button_Text_Selected_resume", "Common_Label_Text_Selected_restart"}) {
        text += std::string("component ") + name + " button\nparent Container\nsize 0.2 0.1\n";
    }
    // Without this component the restart label keeps its Selected half, which the loop above has
    // added, and loses its Idle half. The tests of incomplete pairs depend on exactly that state.
    if (withRestartLabel) {
        text += "component Common_Label_Text_Idle_restart label\nparent Container\nsize 0.2 0.1\n";
    }
    return text;
}

// Builds eight arrow buttons, two sides by two looks by two rows, named like
// Common_Button_RightArrow_Idle_Music. The row comes last in the name, and that is how the
// highlight test tells the music arrows from the effects arrows.
std::string ArrowTemplate() {
    std::string text = "component Container container\nsize 1 1\n";
    for (const char* side : {"Right", "Left"}) {
        for (const char* look : {"Idle", "Selected"}) {
            for (const char* row : {"Music", "Effects"}) {
                text += std::string("component Common_Button_") + side + "Arrow_" + look + "_" + row +
                        " button\nparent Container\nsize 0.1 0.1\n";
            }
        }
    }
    return text;
}

// Hosts one attached PauseAI per test. Handlers are reached with flow.Send followed by flow.Flush,
// methods without a handler through As; the outcome is read back from the model's variables, the
// trace, the log and the visibility of HUD components. No HUD exists until a test calls
// Instantiate, so a test that skips it sees the model with its menu missing.
class PauseAIFlow : public ::testing::Test {
protected:
    PauseAIFlow() {
        flow.Attach(kPauseAI);
        flow.Tick();
        // Cleared after the first tick, so that Sends() in a test holds nothing the model sent
        // while it was starting.
        flow.ClearTrace();
    }

    // The PauseAI object lives for one call, so nothing kept in the object itself reaches the next
    // one. What has to last is read through flow.Var and flow.State instead.
    void As(const std::function<void(PauseAI&)>& body) {
        flow.RunAs(kPauseAI, [&] {
            PauseAI model;
            body(model);
        });
    }
    // The state change is requested inside the model and has taken effect once Flush returns. A
    // failed assertion here ends this helper but not the calling test, which then goes on in the
    // wrong state.
    void Enter(const char* state) {
        As([&](PauseAI& m) { m.SendStateChange(S(state)); });
        flow.Flush();
        ASSERT_EQ(flow.State(kPauseAI), state);
    }
    // The name serves both as the template's name and as the prefix of the instance's tags:
    // "HUDMenuPause" makes its container reachable as HUDMenuPause.Container.
    void Instantiate(const std::string& name, const std::string& text) {
        ASSERT_TRUE(flow.AddHUDTemplate(name, text));
        ScriptTestHost::Scope scope(flow.Host());
        const Value user = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
        flow.Host().Call(Slot::hud_newTemplateInstance, {user, S(name.c_str()), S(name.c_str())}, true);
    }
    // Opens no scope of its own. Visible and SetVisible each open one before calling it, and use
    // the returned component while that scope is still open.
    Value Component(const char* tag) {
        const Value user = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
        return flow.Host().Call(Slot::hud_getComponent, {user, S(tag)}).results[0];
    }
    // "1" shown, "0" hidden, "-" missing.
    std::string Visible(const char* tag) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value c = Component(tag);
        // A tag without a component comes back as nil and is answered here, before the visibility
        // slot would be called with it.
        if (c.type == Value::kTypeNil) {
            return "-";
        }
        return flow.Host().Call(Slot::hud_isComponentVisible, {c}).results[0].IsTrue() ? "1" : "0";
    }
    // Unlike Visible, this has no check for nil, so the tag must name a component of a template
    // that is already instantiated.
    void SetVisible(const char* tag, bool visible) {
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(Slot::hud_setComponentVisible, {Component(tag), B(visible)}, true);
    }
    // Gives one character per tag in the order of the list, so "01-1" reads: first hidden, second
    // shown, third missing, fourth shown.
    std::string Looks(const std::vector<const char*>& tags) {
        std::string looks;
        for (const char* tag : tags) {
            looks += Visible(tag);
        }
        return looks;
    }
    // Counts matching lines, not matches: a line that holds the text twice still adds one.
    int Logged(const std::string& text) {
        int count = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    Texts Sends() { return flow.TraceTexts("send "); }

    FlowModelHost flow;
};

}  // namespace

TEST(PauseAIDeclaration, TablesPassTheCheck) {
    ExpectModelTables<PauseAI>({2, 9, 10});
}

TEST_F(PauseAIFlow, SmallHandlersStoreTheirValuesAndResetGoesIdle) {
    EXPECT_EQ(flow.State(kPauseAI), "idle");
    flow.Send(kPauseAI, "onEnable", {Arg::Boolean(true)});
    flow.Send(kPauseAI, "onChangeCurrentButtonTag", {Arg::Text("HUDMenuPause.X")});
    flow.Flush();
    EXPECT_EQ(flow.Var(kPauseAI, "bEnable"), "b:1");
    EXPECT_EQ(flow.Var(kPauseAI, "sButtonTag"), "s:HUDMenuPause.X");
    // The model is moved out of idle first; it starts there, so a reset that did nothing would
    // otherwise pass.
    Enter("Transition");
    flow.Send(kPauseAI, "onReset");
    flow.Flush();
    EXPECT_EQ(flow.State(kPauseAI), "idle");
}

TEST_F(PauseAIFlow, EndRestartUnpausesAndReportsTheEndOfThePauseTwice) {
    Instantiate("HUDMenuPause", PauseTemplate());
    flow.Send(kPauseAI, "onEndRestart");
    flow.Flush();
    EXPECT_EQ(flow.State(kPauseAI), "Transition");
    EXPECT_EQ(flow.Var(kPauseAI, "bIsPaused"), "b:0");
    EXPECT_EQ(Sends(), (Texts{"send u0 MainAI.onLeavePause()"}));

    // The first report has arrived by the time Transition is entered, the second comes when it is
    // left. Clearing the trace in between lets each be checked separately.
    flow.ClearTrace();
    // The container starts shown, so it is hidden by hand to prove that leaving an unpausing
    // transition does not bring it back.
    SetVisible("HUDMenuPause.Container", false);
    Enter("idle");
    EXPECT_EQ(Sends(), (Texts{"send u0 MainAI.onLeavePause()", "send u0 MusicAI.onPlaySound(s:StartButton)"}));
    EXPECT_EQ(Visible("HUDMenuPause.Container"), "0");
}

TEST_F(PauseAIFlow, PausingTransitionShowsTheMenuOnLeave) {
    Instantiate("HUDMenuPause", PauseTemplate());
    SetVisible("HUDMenuPause.Container", false);
    Enter("Transition");
    // Entering Transition already turns the flag on, while the container stays hidden until the
    // state is left.
    EXPECT_EQ(flow.Var(kPauseAI, "bIsPaused"), "b:1");
    EXPECT_EQ(Visible("HUDMenuPause.Container"), "0");
    Enter("idle");
    EXPECT_EQ(Visible("HUDMenuPause.Container"), "1");
    // No onLeavePause here: with bIsPaused on, leaving Transition sends just the sound, in
    // contrast to the unpausing case above.
    EXPECT_EQ(Sends(), (Texts{"send u0 MusicAI.onPlaySound(s:StartButton)"}));
    EXPECT_EQ(Logged("[HUD] Could not find pause menu"), 0);
}

TEST_F(PauseAIFlow, MissingPauseMenuIsLoggedAndTheSoundStillPlays) {
    // Nothing was instantiated, so the lookup of the pause menu fails when Transition is left.
    Enter("Transition");
    Enter("idle");
    EXPECT_EQ(Logged("[HUD] Could not find pause menu"), 1);
    EXPECT_EQ(Sends(), (Texts{"send u0 MusicAI.onPlaySound(s:StartButton)"}));
}

TEST_F(PauseAIFlow, MouseOnButtonMovesTheHighlight) {
    Instantiate("HUDMenuPause", PauseTemplate());
    const std::vector<const char*> looks = {kPauseRestart,         kRestartSelected, kRestartLabel,
                                            kRestartLabelSelected, kResume,          kResumeSelected};
    // Every look starts shown; the first highlight settles both pairs.
    flow.Send(kPauseAI, "onMouseOnButton", {Arg::Text(kPauseRestart), Arg::Boolean(true)});
    flow.Flush();
    EXPECT_EQ(flow.Var(kPauseAI, "sButtonTag"), std::string("s:") + kPauseRestart);
    // Read in the order of looks: the restart button and its label have both swapped to Selected
    // (01, 01), while the resume pair is still 11 because nothing has touched it yet.
    EXPECT_EQ(Looks(looks), "010111");
    EXPECT_EQ(Logged(std::string("[HUD] Going to Button \"") + kPauseRestart + "\""), 1);

    // Moving on deselects the previous button.
    flow.Send(kPauseAI, "onMouseOnButton", {Arg::Text(kResume), Arg::Boolean(true)});
    flow.Flush();
    // The restart button and label are back to Idle (10, 10) and resume is Selected (01). The
    // previous button is known from sButtonTag, which the first message stored.
    EXPECT_EQ(Looks(looks), "101001");

    // The selected tag again: it is not deselected first.
    flow.TraceSlots({Slot::hud_setComponentVisible});
    flow.ClearTrace();
    flow.Send(kPauseAI, "onMouseOnButton", {Arg::Text(kResume), Arg::Boolean(true)});
    flow.Flush();
    // Two calls are the hiding of resume's Idle half and the showing of its Selected half; resume
    // has no label pair to add more. Deselecting first would raise the count.
    EXPECT_EQ(flow.TraceTexts("call hud.setComponentVisible").size(), 2u);
    EXPECT_EQ(Looks(looks), "101001");

    // Leaving deselects and keeps the tag.
    flow.Send(kPauseAI, "onMouseOnButton", {Arg::Text(kResume), Arg::Boolean(false)});
    flow.Flush();
    EXPECT_EQ(flow.Var(kPauseAI, "sButtonTag"), std::string("s:") + kResume);
    EXPECT_EQ(Looks(looks), "101010");
}

TEST_F(PauseAIFlow, SetButtonSelectedSkipsAPairWithAMissingHalf) {
    Instantiate("HUDMenuPause", PauseTemplate(false));
    As([](PauseAI& m) { m.setButtonSelected(S(kPauseRestart), B(true)); });
    // The button pair is complete and swaps to 01. The label has no Idle half, so its Selected
    // half stays shown as it was created instead of being set alone.
    EXPECT_EQ(Looks({kPauseRestart, kRestartSelected, kRestartLabel, kRestartLabelSelected}), "01-1");
    // An unknown tag and a tag that is not a text change nothing.
    As([](PauseAI& m) {
        m.setButtonSelected(S("HUDMenuPause.Nothing_Idle"), B(true));
        m.setButtonSelected(OVXX::kNil, B(false));
    });
    EXPECT_EQ(Looks({kPauseRestart, kRestartSelected, kRestartLabel, kRestartLabelSelected}), "01-1");
}

TEST_F(PauseAIFlow, MiddleArrowHighlightsItsRowsArrowsMusicFirst) {
    Instantiate("HUDMenuSettings", ArrowTemplate());
    const std::vector<const char*> music = {"HUDMenuSettings.Common_Button_RightArrow_Selected_Music",
                                            "HUDMenuSettings.Common_Button_LeftArrow_Selected_Music"};
    const std::vector<const char*> effects = {"HUDMenuSettings.Common_Button_RightArrow_Selected_Effects",
                                              "HUDMenuSettings.Common_Button_LeftArrow_Selected_Effects"};
    // Components start shown, so the Selected arrows are hidden first; otherwise "11" below would
    // prove nothing.
    for (const char* tag : {music[0], music[1], effects[0], effects[1]}) {
        SetVisible(tag, false);
    }
    // This tag names both rows on purpose. The music row is matched first and ends the search, so
    // the effects arrows stay hidden.
    const std::string both = "HUDMenuSettings.Row_MiddleArrow_Idle_Music_MiddleArrow_Idle_Effects";
    flow.Send(kPauseAI, "onEnterButton", {Arg::Nil(), Arg::Text(both)});
    flow.Flush();
    // onEnterButton also passes the tag on to the model's own onMouseOnButton, with true for
    // entering; onLeaveButton does the same with false.
    EXPECT_EQ(Sends(), (Texts{"send u0 PauseAI.onMouseOnButton(s:" + both + ", b:1)"}));
    EXPECT_EQ(Looks(music), "11");
    EXPECT_EQ(Looks(effects), "00");

    flow.Send(kPauseAI, "onEnterButton", {Arg::Nil(), Arg::Text("HUDMenuSettings.MiddleArrow_Idle_Effects")});
    flow.Flush();
    EXPECT_EQ(Looks(effects), "11");

    flow.ClearTrace();
    flow.Send(kPauseAI, "onLeaveButton", {Arg::Nil(), Arg::Text(both)});
    flow.Flush();
    EXPECT_EQ(Sends().front(), "send u0 PauseAI.onMouseOnButton(s:" + both + ", b:0)");
    EXPECT_EQ(Looks(music), "00");
    // Still lit from the effects tag entered before: leaving with the double tag clears the music
    // row alone.
    EXPECT_EQ(Looks(effects), "11");
}

TEST_F(PauseAIFlow, RestartButtonIsShownOnlyWhenBothPartsExist) {
    Instantiate("HUDMenuPause", PauseTemplate());
    // Hidden first, because both parts start shown and a call with true would change nothing that
    // could be seen.
    As([](PauseAI& m) { m.showRestartButton(B(false)); });
    EXPECT_EQ(Looks({kPauseRestart, kRestartLabel}), "00");
    As([](PauseAI& m) { m.showRestartButton(B(true)); });
    EXPECT_EQ(Looks({kPauseRestart, kRestartLabel}), "11");
}

TEST(PauseAIFlowRestart, RestartButtonWithoutItsLabelStaysAsItIs) {
    FlowModelHost flow;
    flow.Attach(kPauseAI);
    flow.Tick();
    ASSERT_TRUE(flow.AddHUDTemplate("HUDMenuPause", PauseTemplate(false)));
    ScriptTestHost::Scope scope(flow.Host());
    const Value user = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
    flow.Host().Call(Slot::hud_newTemplateInstance, {user, S("HUDMenuPause"), S("HUDMenuPause")}, true);
    flow.RunAs(kPauseAI, [] {
        PauseAI model;
        model.showRestartButton(B(false));
    });
    const Value button = flow.Host().Call(Slot::hud_getComponent, {user, S(kPauseRestart)}).results[0];
    // Still shown although false was passed: with the label missing, the button is not hidden on
    // its own.
    EXPECT_TRUE(flow.Host().Call(Slot::hud_isComponentVisible, {button}).results[0].IsTrue());
}

TEST_F(PauseAIFlow, ConfirmationPopupIsOpenedAndClosedForPauseAI) {
    As([](PauseAI& m) { m.askConfirmation(m.GetLinkedUser(), S("restart")); });
    // Set to a value other than 0, so that the reset done by cancelConfirmation can be seen.
    flow.SetVar(kPauseAI, "nIndexMenuPause", Arg::Number(2));
    As([](PauseAI& m) { m.cancelConfirmation(m.GetLinkedUser()); });
    // The word given to askConfirmation ends the label key: "restart" becomes lbl_confirm_restart.
    // The last two arguments name the model and the handler that receive the answer.
    EXPECT_EQ(Sends(), (Texts{"send u0 GenericPopupAI.onCreatePopup(n:0, s:lbl_confirm_restart, n:0, n:0, s:PauseAI, "
                              "s:onClickedButton)",
                              "send u0 GenericPopupAI.onDestroyPopup(n:0, n:0, s:PauseAI)"}));
    EXPECT_EQ(flow.Var(kPauseAI, "nIndexMenuPause"), "n:0");
}

TEST_F(PauseAIFlow, ConfirmedExitStopsTheMusicThenTakesTheChosenRoute) {
    // These steps are expected for every choice and in this order, with the route, if there is
    // one, after them.
    const Texts common = {"now u0 MusicAI.onStopMusic(n:0)", "now u0 MusicAI.onStopSound()",
                          "send u0 GenericPopupAI.onDestroyPopup(n:0, n:0, s:PauseAI)",
                          "send u0 LeaderBoardsAI.onDeleteSession()", "pkg peltoSocial.closeBrennixBadgeNews()"};
    // Choices 0 and 5 have no route, yet the shared steps still run and both variables are still
    // reset.
    const struct {
        float choice;
        const char* route;
    } cases[] = {{0, nullptr},
                 {1, "send u0 MainAI.onGoBackToMenuWithLoading(b:0)"},
                 {2, "send u0 MainAI.onGameOverRestartClicked()"},
                 {5, nullptr}};
    flow.TracePackage("peltoSocial", "closeBrennixBadgeNews");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        // Set again on each pass, because confirmPauseExit clears both variables and the checks at
        // the end of the loop would otherwise pass on old values.
        flow.SetVar(kPauseAI, "bIsPaused", Arg::Boolean(true));
        flow.SetVar(kPauseAI, "nIndexMenuPause", Arg::Number(c.choice));
        flow.ClearTrace();
        As([](PauseAI& m) { m.confirmPauseExit(m.GetLinkedUser()); });
        Texts expected = common;
        if (c.route != nullptr) {
            expected.push_back(c.route);
        }
        Texts lines;
        // The trace is read whole and filtered here, not fetched by kind, so that the order
        // between "now", "send" and "pkg" lines is compared too. rfind with position 0 tests for a
        // prefix.
        for (const std::string& line : flow.TraceTexts()) {
            if (line.rfind("send ", 0) == 0 || line.rfind("now ", 0) == 0 || line.rfind("pkg ", 0) == 0) {
                lines.push_back(line);
            }
        }
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(flow.Var(kPauseAI, "nIndexMenuPause"), "n:0");
        EXPECT_EQ(flow.Var(kPauseAI, "bIsPaused"), "b:0");
    }
}
