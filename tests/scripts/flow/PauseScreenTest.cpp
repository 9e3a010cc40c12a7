// PauseAI's menu on the flow host: the opening's layout by platform and
// mode, the button and popup answers, and the transition's scene tint.
// Every HUD component exists (the label recorder); the receivers are read
// in the trace.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Game/Game.h"
#include "EngineCore/HighLevel/Game/GamePlayer.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "flow/PauseAI.h"
#include "scripts/ModelNames.h"
#include "support/AIProbeModel.h"
#include "support/FlowModelHost.h"
#include "support/SampleData.h"

using Value = OVXX::AIVariable;
using Arg = ScriptTestHost::Arg;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;
using Texts = std::vector<std::string>;

namespace {

// Calls PauseAI's handlers directly through Start and Click and reads the outcome from the
// recorded labels, the trace, the log and the model's variables. Player inputs are faked by
// `inputs`, which the getInput override reads through sSelf; the game type is answered by a test
// that needs it. Clear empties the recordings but leaves session values and model variables alone,
// so later steps of a test build on the earlier ones.
class PauseScreen : public ::testing::Test {
protected:
    PauseScreen() {
        // Set before the override below is installed, since that lambda captures nothing and
        // reaches the fixture through this pointer. One pointer is enough because GoogleTest
        // destroys a fixture before it builds the next in the same process.
        sSelf = this;
        flow.Attach(kPauseAI);
        flow.RecordLabels();
        // The constants are read while running as the model and kept as plain numbers and text, so
        // tests can use them outside RunAs.
        flow.RunAs(kPauseAI, [&] {
            coop = korvaConstants::kGameTypeMultiCoop.ToNumber();
            none = peltoInput::kInputNone.ToNumber();
            touch = peltoInput::kInputTouch.ToNumber();
            okPopup = ai_probe::Describe(korvaConstants::kPopupTypeOk);
        });
        // Both players have an input by default, so the two-player check passes unless a test
        // takes one away.
        inputs = {touch, touch};
        flow.OverridePackage("peltoInput", "getInput", [](i32 count, const Value* arguments, Value* results) {
            const int i = count > 0 ? static_cast<int>(arguments[0].ToNumber()) : -1;
            // The first argument is the player index. 0 and 1 read `inputs`; a missing argument
            // becomes -1 and, like any index from 2 up, yields `none` instead of reading outside
            // the vector. A test must therefore keep two entries in `inputs`.
            results[0] = N(i >= 0 && i < 2 ? sSelf->inputs[static_cast<size_t>(i)] : sSelf->none);
            results[1] = N(0);
            return 2;
        });
        flow.TracePackage("peltoHud");
        // Just these two slots are traced, so "call hud." lines in the layout test mean that a
        // component was moved and nothing else.
        flow.TraceSlots({Slot::hud_setComponentOrigin, Slot::hud_setComponentPosition});
        // Comes last so that nothing recorded during the set-up is left for the first check.
        Clear();
    }
    ~PauseScreen() override {
        // Runs while the host and sSelf are still usable: the member `flow` is destroyed after
        // this body ends, and the reset needs it to run as the model.
        ResetSession();
        sSelf = nullptr;
    }
    // Also empties the log, so Logged counts from the last Clear and not from the start of the
    // test.
    void Clear() {
        flow.ClearTrace();
        flow.ClearLabels();
        flow.Host().GetLog().Clear();
    }
    void SetBool(const char* dictionary, const char* entry, bool value) {
        flow.RunAs(kPauseAI, [&] {
            peltoSave::setSessionBool(peltoSave::getSessionDictionary(S(dictionary)), S(entry), OVXX::B(value));
        });
    }
    // With inLevelVariables the named dictionary is looked up inside LevelVariables instead of at
    // the top level, so "Player1" there and a top-level "Player1" are different places.
    void SetString(const char* dictionary, const char* entry, const char* value, bool inLevelVariables = false) {
        flow.RunAs(kPauseAI, [&] {
            Value d = peltoSave::getSessionDictionary(S(dictionary));
            if (inLevelVariables) {
                d = peltoSave::getSessionDictionary(S(dictionary),
                                                    peltoSave::getSessionDictionary(S("LevelVariables")));
            }
            peltoSave::setSessionString(d, S(entry), S(value));
        });
    }
    void ResetSession() {
        flow.RunAs(kPauseAI, [] { OVXX::InvokePlugin<1>(peltoSave::resetSessionUserSettingsFn); });
        flow.RunAs(kPauseAI, [] { OVXX::InvokePlugin<1>(peltoSave::resetStoredUserSettingsFn); });
    }
    // The vector's size becomes the argument count, so Start({}) calls onStart with no arguments
    // at all, which differs from passing nil or false.
    void Start(std::vector<Value> arguments) {
        flow.RunAs(kPauseAI, [&] {
            PauseAI m;
            m.onStart(static_cast<int>(arguments.size()), arguments.data());
        });
    }
    // Calls the handler directly instead of queueing a message, so what it sends is in the trace
    // as soon as this returns, without a Flush.
    void Click(const char* button) {
        flow.RunAs(kPauseAI, [&] {
            PauseAI m;
            const Value a[] = {N(0), S(button)};
            m.onClickedButton(2, a);
        });
    }
    int Logged(const std::string& text) {
        int n = 0;
        for (const std::string& line : flow.Host().LogTexts()) {
            n += line.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }
    // Compares whole lines, so the text must include the value at the end, as in
    // "HUDMenuPause.Container:b:1".
    bool Has(const Texts& lines, const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }

    static inline PauseScreen* sSelf = nullptr;
    FlowModelHost flow;
    std::vector<float> inputs;
    float coop = 0, none = 0, touch = 0;
    std::string okPopup;
};

TEST_F(PauseScreen, RestartPairFollowsTheArgument) {
    struct Case {
        std::vector<Value> arguments;
        bool shown;
    };
    // The boolean false alone hides the pair. No argument counts as true, and so does the number
    // 0, because it is not a boolean.
    const std::vector<Case> cases = {{{OVXX::B(false)}, false}, {{}, true}, {{OVXX::B(true)}, true}, {{N(0)}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Clear();
        Start(c.arguments);
        const std::string b = c.shown ? "b:1" : "b:0";
        EXPECT_TRUE(Has(flow.Labels(), "HUDMenuPause.Common_Button_Text_Idle_restart:" + b));
        EXPECT_TRUE(Has(flow.Labels(), "HUDMenuPause.Common_Label_Text_Idle_restart:" + b));
        // The button must follow in the navigation graph as well; hiding it alone would leave a
        // hidden button selectable.
        EXPECT_TRUE(Has(flow.TraceTexts("pkg peltoHud.graphNavigationSetButtonSelectable"),
                        "pkg peltoHud.graphNavigationSetButtonSelectable(s:HUDMenuPause.Common_Button_Text_Idle_"
                        "restart, " +
                            b + ")"));
        EXPECT_EQ(flow.Var(kPauseAI, "bIsPaused"), "b:1");
    }
    // The loop clears the recordings on each pass, so these three checks see the last Start alone,
    // which is why exactly one message per receiver is expected.
    EXPECT_TRUE(Has(flow.Labels(), "HUDMenuPause.Container:b:1"));
    EXPECT_EQ(flow.TraceTexts("send u0 HUDManagerAI"), Texts{"send u0 HUDManagerAI.onGoToMenu(s:HUDMenuPause)"});
    EXPECT_EQ(flow.TraceTexts("send u0 MusicAI"), Texts{"send u0 MusicAI.onPlaySound(s:StartButton)"});
}

TEST_F(PauseScreen, LayoutOffAndOnTablet) {
    Start({});
    // Off the tablet three links are set: launch goes right to options and down to restart, and
    // restart goes up to launch.
    EXPECT_EQ(flow.TraceTexts("pkg peltoHud.graphNavigationSetNextButton"),
              (Texts{"pkg peltoHud.graphNavigationSetNextButton(s:HUDMenuPause.Common_Button_Launch_Idle, s:right, "
                     "s:HUDMenuPause.Common_Button_Text_Idle_options)",
                     "pkg peltoHud.graphNavigationSetNextButton(s:HUDMenuPause.Common_Button_Launch_Idle, s:down, "
                     "s:HUDMenuPause.Common_Button_Text_Idle_restart)",
                     "pkg peltoHud.graphNavigationSetNextButton(s:HUDMenuPause.Common_Button_Text_Idle_restart, s:up, "
                     "s:HUDMenuPause.Common_Button_Launch_Idle)"}));
    EXPECT_TRUE(Has(flow.Labels(), "HUDMenuPause.Common_Button_Text_Idle_high_scores:b:0"));
    // Nothing is moved in this layout; the two traced slots are first used by the tablet layout
    // below.
    EXPECT_EQ(flow.TraceTexts("call hud."), Texts{});

    SetBool("RunningVariables", "bTabletMode", true);
    SetBool("Version", "bShowFacebookHelpButton", true);
    Clear();
    Start({});
    // The tablet layout sets none of the three links.
    EXPECT_EQ(flow.TraceTexts("pkg peltoHud.graphNavigationSetNextButton"), Texts{});
    const Texts calls = flow.TraceTexts("call hud.");
    // The origin is set before the position, with 0 as its last argument, and the position ends in
    // 80, 50. Both happen while the challenge is off and the help address is not set.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[0].find("setComponentOrigin("), std::string::npos);
    EXPECT_NE(calls[0].find(", n:0)"), std::string::npos);
    EXPECT_NE(calls[1].find(", n:80, n:50)"), std::string::npos);
    EXPECT_TRUE(Has(flow.Labels(), "HUDMenuPause.CommonTablet_Button_Text_Idle_leaderboards:b:0"));
    EXPECT_TRUE(Has(flow.Labels(), "HUDMenuPause.Challenge2:b:0"));
    // The help pair needs its address too.
    EXPECT_TRUE(Has(flow.Labels(), "HUDMenuPause.CommonTablet_Button_Text_Idle_help:b:0"));
    SetString("SocialURL", "sHelpFacebook", "https://example.invalid/help");
    SetBool("RunningVariables", "bChallengeEnable", true);
    Clear();
    Start({});
    // With the help address and the challenge both set, the tablet layout leaves every component
    // where it is.
    EXPECT_EQ(flow.TraceTexts("call hud."), Texts{});
    EXPECT_TRUE(Has(flow.Labels(), "HUDMenuPause.Challenge2:b:1"));
    EXPECT_TRUE(Has(flow.Labels(), "HUDMenuPause.CommonTablet_Label_Text_Idle_help:b:1"));
}

TEST_F(PauseScreen, ButtonsAnswerByTheFirstMatchingRule) {
    struct Case {
        const char* button;
        Texts sends;  // "send u0 ..." lines
    };
    // The order of the sends matters, as the lists are compared whole: resuming tells MainAI
    // before the menu is changed, and the popup is destroyed before the return to the menu starts.
    const Case cases[] = {
        {"HUDMenuPause.Common_Button_Launch_Idle",
         {"send u0 MainAI.onLeavePause()", "send u0 HUDManagerAI.onGoToMenu(s:None)"}},
        {"HUDMenuPause.Common_Button_Text_Idle_achievements", {"send u0 AchievementsAI.onClickedAchievementButton()"}},
        {"HUDMenuPause.Common_Button_Text_Idle_high_scores",
         {"send u0 LeaderBoardsAI.onWantToShowLeaderboards(s:HUDMenuPause)"}},
        {"HUDMenuPause.CommonTablet_Button_Text_Idle_leaderboards",
         {"send u0 LeaderBoardsAI.onWantToShowLeaderboards(s:HUDMenuPause)"}},
        {"HUDMenuPause.Common_Button_Text_Idle_options",
         {"send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuPause.Container, s:HUDMenuHelpOptions.Container, n:1, "
          "nil)"}},
        {"HUDPopupMenu.Common_Button_Text_Idle_ok",
         {"send u0 GenericPopupAI.onDestroyPopup(" + okPopup + ")", "send u0 MainAI.onGoBackToMenuWithLoading(b:0)"}},
        {"HUDMenuPause.CommonTablet_Button_Text_Idle_help", {}},
        {"Mystery_Btn", {}},
    };
    // The cases share one model, so variables changed by one click are still changed for the next;
    // Clear resets the recordings alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Clear();
        Click(c.button);
        EXPECT_EQ(flow.TraceTexts("send u0 "), c.sends);
    }
    // The literal is split because a hex escape takes every hex digit that follows, and the "f" of
    // "fini" would be read as part of it. The log is cleared for each case, so this count of 1
    // depends on Mystery_Btn being the last one.
    EXPECT_EQ(Logged(std::string("bouton nom d\xE9"
                                 "fini Mystery_Btn")),
              1);
    EXPECT_EQ(flow.Var(kPauseAI, "bIsPaused"), "b:0");

    // The main-menu button asks first; its "yes" skips the input check.
    flow.AnswerVariable("MainAI", "nGameType", Arg::Number(coop));
    // The second player has no input in a two-player game, the state in which a resume or restart
    // is refused. Both the question and its "yes" have to work all the same.
    inputs = {touch, none};
    Clear();
    Click("HUDMenuPause.Common_Button_Back_Idle");
    // The click stores the pending choice, and the popup's "yes" acts on it later: 1 leads to the
    // main menu, 2 to a restart.
    EXPECT_EQ(flow.Var(kPauseAI, "nIndexMenuPause"), "n:1");
    const Texts ask = flow.TraceTexts("send u0 GenericPopupAI.onCreatePopup");
    ASSERT_EQ(ask.size(), 1u);
    EXPECT_NE(ask[0].find("s:lbl_confirm_main_menu"), std::string::npos);
    Clear();
    Click("HUDPopupMenu.Common_Button_Text_Idle_yes");
    EXPECT_EQ(flow.TraceTexts("send u0 MainAI"), Texts{"send u0 MainAI.onGoBackToMenuWithLoading(b:0)"});
}

TEST_F(PauseScreen, TwoPlayerInputsGuardResumeAndRestart) {
    flow.AnswerVariable("MainAI", "nGameType", Arg::Number(coop));
    // Turned on beforehand so that the refused resume can be seen to leave it on.
    flow.SetVar(kPauseAI, "bIsPaused", Arg::Boolean(true));
    inputs = {none, touch};
    Click("HUDMenuPause.Common_Button_Launch_Idle");
    // The whole list is compared, so the info popup must be the sole message: no onLeavePause and
    // no menu change. The lambda is called in place to describe the popup type while running as
    // the model, as the constructor does for okPopup.
    EXPECT_EQ(flow.TraceTexts("send u0 "), Texts{"send u0 GenericPopupAI.onCreatePopup(" + [&] {
                  std::string t;
                  flow.RunAs(kPauseAI, [&] { t = ai_probe::Describe(korvaConstants::kPopupTypeInfo); });
                  return t;
              }() + ", s:popup_input_2playerneeded_ps3, n:0.1, n:5)"});
    EXPECT_EQ(flow.Var(kPauseAI, "bIsPaused"), "b:1");
    // A restart's "yes" checks again and stops.
    flow.SetVar(kPauseAI, "nIndexMenuPause", Arg::Number(2));
    Clear();
    Click("HUDPopupMenu.Common_Button_Text_Idle_yes");
    EXPECT_EQ(flow.TraceTexts("send u0 MainAI"), Texts{});
    // Both inputs present: the restart asks for confirmation.
    inputs = {touch, touch};
    Clear();
    Click("HUDMenuPause.Common_Button_Text_Idle_restart");
    EXPECT_EQ(flow.Var(kPauseAI, "nIndexMenuPause"), "n:2");
    const Texts ask = flow.TraceTexts("send u0 GenericPopupAI.onCreatePopup");
    ASSERT_EQ(ask.size(), 1u);
    EXPECT_NE(ask[0].find("s:lbl_confirm_restart"), std::string::npos);
}

TEST_F(PauseScreen, TabletRestartOffersAnEmptyConsumableInTheShop) {
    SetBool("RunningVariables", "bTabletMode", true);
    // The selected consumable is a session value inside LevelVariables, while the owned amount is
    // a stored number in InApp under the same name, "Shield".
    SetString("Player1", "sSelectedConsumable", "Shield", true);
    flow.RunAs(kPauseAI,
               [] { peltoSave::setStoredNumber(peltoSave::getStoredDictionary(S("InApp")), S("Shield"), N(0)); });
    Click("HUDMenuPause.Common_Button_Text_Idle_restart");
    const Texts shop = flow.TraceTexts("send u0 FreemiumGameplayManagerAI");
    ASSERT_EQ(shop.size(), 1u);
    // Matches the start of the line alone; the arguments after "HUDMenuPause." are left open. The
    // consumable "Shield" becomes the product Pack_Shield1, and onProductPurchased is the handler
    // named for the answer.
    EXPECT_EQ(shop[0].rfind("send u0 FreemiumGameplayManagerAI.onWantToPurchaseInShop(s:Pack_Shield1, s:PauseAI, "
                            "s:onProductPurchased, s:HUDMenuPause., ",
                            0),
              0u);
    // The shop takes the place of the question: with 0 owned, no confirmation popup is sent.
    EXPECT_EQ(flow.TraceTexts("send u0 GenericPopupAI"), Texts{});
    // One owned: confirmation instead.
    flow.RunAs(kPauseAI,
               [] { peltoSave::setStoredNumber(peltoSave::getStoredDictionary(S("InApp")), S("Shield"), N(1)); });
    Clear();
    Click("HUDMenuPause.Common_Button_Text_Idle_restart");
    EXPECT_EQ(flow.TraceTexts("send u0 FreemiumGameplayManagerAI"), Texts{});
    EXPECT_EQ(flow.TraceTexts("send u0 GenericPopupAI.onCreatePopup").size(), 1u);
}

TEST_F(PauseScreen, ClicksAreIgnoredWithTheConsoleOrAVideo) {
    SetBool("DebugConfiguration", "bConsoleActivated", true);
    Click("HUDMenuPause.Common_Button_Launch_Idle");
    // An unknown button would normally be logged. Its absence from the log shows that the console
    // check comes before the button name is looked at.
    Click("Unknown");
    // Switched off again so that the video alone has to block the next click.
    SetBool("DebugConfiguration", "bConsoleActivated", false);
    flow.AnswerVariable("VideoManagerAI", "bIsVideoLaunched", Arg::Boolean(true));
    Click("HUDMenuPause.Common_Button_Launch_Idle");
    // The trace is not cleared between the clicks, so this covers all three at once.
    EXPECT_EQ(flow.TraceTexts("send"), Texts{});
    EXPECT_EQ(Logged("bouton nom"), 0);
}

TEST_F(PauseScreen, TransitionFadesTheTintOverOneAndTwoScenes) {
    // Kept outside the loop because the host keeps its users: the second pass adds one more and
    // gives the first a new scene, so two users then have a scene each.
    std::vector<GamePlayer*> users;
    for (int scenes : {1, 2}) {
        SCOPED_TRACE(scenes);
        users.push_back(flow.AddUser(static_cast<u32>(scenes)));
        std::vector<Scene*> list;
        for (int i = 1; i <= scenes; ++i) {
            // The names differ between passes: Fade11 in the first, then Fade21 and Fade22.
            Scene* s = flow.Host().AddScene("Fade" + std::to_string(scenes) + std::to_string(i), true);
            users[static_cast<size_t>(i - 1)]->SetScene(s);
            list.push_back(s);
        }
        // Entering flips the flag: paused, the tint grows.
        flow.SetVar(kPauseAI, "bIsPaused", Arg::Boolean(false));
        flow.RunAs(kPauseAI, [] {
            PauseAI m;
            m.SendStateChange(S("Transition"));
        });
        flow.Flush();
        ASSERT_EQ(flow.State(kPauseAI), "Transition");
        // Half the tint after 0.05 s means the full fade takes 0.1 s. With two scenes, both must
        // show 0.5, so the step is applied once per scene and not shared between them.
        flow.Tick(0.05f);
        for (Scene* s : list) {
            EXPECT_NEAR(s->GetEnvironment().PostEffect4Intensity, 0.5f, 1e-4f);
            EXPECT_NEAR(s->GetEnvironment().PostEffect4Color[0], 228.0f / 255.0f, 1e-6f);
        }
        // The second tick reaches 0.1 s and the third goes past it, to 0.15 s. Unlimited growth
        // would give 1.5 there; the exact 1.0 below shows that the value stops at its end.
        flow.Tick(0.05f);
        flow.Tick(0.05f);
        flow.Flush();
        EXPECT_EQ(flow.State(kPauseAI), "idle");
        for (Scene* s : list) {
            EXPECT_EQ(s->GetEnvironment().PostEffect4Intensity, 1.0f);
        }
        // Un-pausing fades it out.
        flow.RunAs(kPauseAI, [] {
            PauseAI m;
            m.SendStateChange(S("Transition"));
        });
        flow.Flush();
        // 0.2 s is twice the length of the fade, enough for the tint to reach exactly 0 and the
        // state to return to idle.
        flow.RunFor(0.2f);
        EXPECT_EQ(flow.State(kPauseAI), "idle");
        for (Scene* s : list) {
            EXPECT_EQ(s->GetEnvironment().PostEffect4Intensity, 0.0f);
        }
        // The fade asks for no user the game does not have.
        EXPECT_EQ(Logged("invalid argument"), 0);
    }
}

}  // namespace

namespace {

TEST_F(PauseScreen, HostileArgumentsNeitherCrashNorHang) {
    // The two-player type is answered so that the handlers also go through the input checks.
    flow.AnswerVariable("MainAI", "nGameType", Arg::Number(coop));
    flow.SweepHandlers(kPauseAI, PauseAI::GetHandlers());
    // The second sweep repeats the handlers in tablet mode, which has its own layout and its own
    // restart rule. There is no expectation to fail: the test passes by coming back from both
    // sweeps.
    SetBool("RunningVariables", "bTabletMode", true);
    flow.SweepHandlers(kPauseAI, PauseAI::GetHandlers());
}

}  // namespace

// The sample's tablet pause menu opened over the in-game text popup while
// its OK button is offered (the popup's full-screen root then takes the
// pointer): a tap on each pause button lands on that button, whichever of
// the two screens was instantiated first.
TEST(PauseScreenOverPopup, TapsReachThePauseButtonsWithThePopupUp) {
    const Texts buttons = {"HUDMenuPause.Common_Button_Launch_Idle", "HUDMenuPause.Common_Button_Text_Idle_restart"};
    for (const bool pauseFirst : {true, false}) {
        SCOPED_TRACE(pauseFirst ? "pause instantiated first" : "popup instantiated first");
        // A new host for each order, so that the order in which the screens are instantiated is
        // what differs between the two passes.
        FlowModelHost flow;
        ASSERT_NE(flow.Attach("HUDKinectValidateButtonAI"), nullptr);
        ASSERT_NE(flow.Attach(kPauseAI), nullptr);
        // Tablet mode has to be on before onStart runs further down, because the layout is chosen
        // there.
        flow.RunAs(kPauseAI, [] {
            peltoSave::setSessionBool(peltoSave::getSessionDictionary(S("RunningVariables")), S("bTabletMode"),
                                      OVXX::B(true));
        });
        const std::vector<std::pair<std::string, std::string>> screens =
            pauseFirst ? std::vector<std::pair<std::string, std::string>>{{"HUDMenuPauseTablet", "HUDMenuPause"},
                                                                          {"HUDPopupInGameTablet", "HUDPopupInGame"}}
                       : std::vector<std::pair<std::string, std::string>>{{"HUDPopupInGameTablet", "HUDPopupInGame"},
                                                                          {"HUDMenuPauseTablet", "HUDMenuPause"}};
        // The template's name and the tag prefix differ here: HUDMenuPauseTablet is instantiated
        // as HUDMenuPause, so its buttons have the tags listed in `buttons`.
        for (const auto& [name, prefix] : screens) {
            ASSERT_TRUE(flow.AddHUDTemplate(name, SampleTemplate(name))) << name;
            ScriptTestHost::Scope scope(flow.Host());
            const Value me = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
            const Value created =
                flow.Host().Call(Slot::hud_newTemplateInstance, {me, S(name.c_str()), S(prefix.c_str())}).results[0];
            ASSERT_TRUE(created.IsTrue()) << name;
        }
        // The popup's model must report itself initialized before it is asked to display its
        // button, hence the tick and the check in between.
        flow.Send("HUDKinectValidateButtonAI", "onInitialize");
        flow.Tick();
        ASSERT_EQ(flow.Var("HUDKinectValidateButtonAI", "bInitialized"), "b:1");
        flow.Send("HUDKinectValidateButtonAI", "onDisplayButton");
        flow.RunFor(0.5f);
        // The pause menu is opened after the popup's button is up, so the opening itself has to
        // bring the menu in front.
        flow.RunAs(kPauseAI, [] {
            PauseAI m;
            const Value a[] = {OVXX::B(true)};
            m.onStart(1, a);
        });
        flow.Tick();
        ScriptTestHost::Scope scope(flow.Host());
        const Value me = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
        const Value popupRoot =
            flow.Host().Call(Slot::hud_getComponent, {me, S("HUDPopupInGame.Container")}).results[0];
        // The popup's root does take the pointer: only the pause's order lets the tap through.
        ASSERT_FALSE(flow.Host().Call(Slot::hud_isComponentIgnoredByPointer, {popupRoot}).results[0].IsTrue());
        for (const std::string& button : buttons) {
            const Value c = flow.Host().Call(Slot::hud_getComponent, {me, S(button.c_str())}).results[0];
            // Checked before the centre is asked for, so a missing button fails under its own name
            // and not as a missed tap.
            ASSERT_NE(c.type, Value::kTypeNil) << button;
            const auto centre = flow.Host().Call(Slot::hud_getComponentScreenSpaceCenter, {c}).results;
            // Asks which component takes a tap at the button's own centre. If the popup's
            // full-screen root were in front, its tag would come back and the comparison below
            // would fail.
            const Value hit = flow.Host().Call(Slot::hud_getComponentAtPoint, {me, centre[0], centre[1]}).results[0];
            ASSERT_NE(hit.type, Value::kTypeNil) << button;
            const Value tag = flow.Host().Call(Slot::hud_getComponentTag, {hit}).results[0];
            EXPECT_EQ(std::string(tag.ToString()), button);
        }
    }
}
