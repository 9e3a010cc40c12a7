// Menu navigation and button feedback of the main menu: the special
// treatments of the navigation graph, focus entering and leaving buttons,
// the pad shortcut back to the start screen, the menu switch animations,
// the cycling challenge panels and the first-visit help popups.

#include <gtest/gtest.h>

#include <string>

#include "MainMenuHost.h"
#include "MainScreenHost.h"
#include "MenuTags.h"

using namespace main_menu_test;

namespace {

// Expected traces build the pad's number from the engine constant, so they stay correct if that
// constant changes.
std::string Pad() {
    return Number(peltoInput::kInputPad.GetNumber());
}

// Clearing the trace before the event means that whatever a test reads afterwards belongs to this
// one handler call. Tests with several steps rely on this: an empty trace after a second Send
// proves that the second call did nothing, whatever the first one left behind.
void Send(MainMenuHost& h, const char* handler, const std::vector<Arg>& arguments) {
    h.flow.ClearTrace();
    h.flow.Send(kMainMenuAI, handler, arguments);
    h.flow.Flush();
}

}  // namespace

TEST(MainMenuNavigation, SpecialTreatmentsFindTheirTargets) {
    struct Case {
        const char* button;
        const char* semantic;
        const char* treatment;
        // Written to nChosenTower before the event. The tower rows need it to pick their target: 4
        // leads to DLCCommon_Button_Tower4_Idle and 2 to Common_Button_Tower2_Idle. The other rows
        // leave it at 0.
        float tower;
        Texts hud;  // the events sent to HUDManagerAI
    };
    MainMenuHost h;
    // The arcane row gets its target from this graph entry, whose key is a button tag, a bar and a
    // semantic. The launch button's own tag is not the key: the lookup goes through the dummy
    // button, to the right, even though the player pressed up.
    h.graph["HUDMenuArcanes.DummyButtonForElementSelection|right"] = "HUDMenuArcanes.MenuArcanes_Button_Fire_Idle";
    // These two texts become part of the target tags. "Mission07" gives
    // MenuCampaign2_Button_Mission07_Idle and "Versus" gives MenuMulti_Button_Versus_Idle, so the
    // focus goes back to the entry the player had chosen.
    h.SetText("sChosenMission", "Mission07");
    h.SetText("sChosenMultiMode", "Versus");
    // Builds the pair of events for a target that is clicked and then entered. The lists are
    // compared in order, so a handler that entered first and clicked second would fail. The arcane
    // row does not use this helper because it expects the enter event alone.
    const auto both = [](const std::string& target) {
        return Texts{"send u0 HUDManagerAI.onReceiveClickButton(" + Pad() + ", s:" + target + ")",
                     "send u0 HUDManagerAI.onReceiveEnterButton(" + Pad() + ", s:" + target + ")"};
    };
    const Case cases[] = {
        {"HUDMenuArcanes.Common_Button_Launch_Idle",
         "up",
         "SpecificTreatmentArcaneUp",
         0,
         {"send u0 HUDManagerAI.onReceiveEnterButton(" + Pad() + ", s:HUDMenuArcanes.MenuArcanes_Button_Fire_Idle)"}},
        {"HUDMenuCampaign2.MenuCampaign2_Button_Launch_Idle", "up", "SpecificTreatmentLaunchMissionUp", 0,
         both("HUDMenuCampaign2.MenuCampaign2_Button_Mission07_Idle")},
        {"HUDMenuMulti.MenuMulti_Button_Launch_Idle", "up", "SpecificTreatmentMultiLaunchMultiUp", 0,
         both("HUDMenuMulti.MenuMulti_Button_Versus_Idle")},
        {"HUDMenuEndlessDLC.DLCCommon_Button_Launch_Idle_easy", "up", "SpecificTreatmentTowerMenu_LaunchUp", 4,
         both("HUDMenuEndlessDLC.DLCCommon_Button_Tower4_Idle")},
        {"HUDMenuEndless.Common_Button_Launch_Idle_easy", "up", "SpecificTreatmentTowerMenu_LaunchUp", 2,
         both("HUDMenuEndless.Common_Button_Tower2_Idle")},
        {"HUDMenuMain.MenuMain_Button_Campaign_Idle", "action3", "SpecificTreatmentMenuMain", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.treatment);
        h.flow.SetVar(kMainMenuAI, "nChosenTower", Arg::Number(c.tower));
        // The mark separates this row's log lines from those of earlier rows, as all rows share
        // one host.
        const size_t mark = h.Mark();
        Send(h, "onMenuAction", {Arg::Text(c.button), Arg::Text(c.semantic), Arg::Text(c.treatment)});
        EXPECT_EQ(h.flow.TraceTexts("send u0 HUDManagerAI"), c.hud);
        const Texts log = h.LogSince(mark);
        if (c.hud.empty()) {
            EXPECT_EQ(log, Texts{});
        } else {
            // The expected log line is derived from the last expected event. Cutting after "s:"
            // leaves the tag with the event's closing bracket, for example
            // "HUDMenuMulti.MenuMulti_Button_Versus_Idle)", and the size() - 1 below drops that
            // bracket. The semantic can be written as "up" because each row that expects events
            // uses it.
            const std::string target = c.hud.back().substr(c.hud.back().find("s:") + 2);
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0], std::string("[HUD] Going from button \"") + c.button + "\" to button \"" +
                                  target.substr(0, target.size() - 1) +
                                  "\" with semantic \"up\" and special treatment.");
        }
    }

    // A treatment name the handler does not know must send no event at all, to any receiver, which
    // is why the trace is read here without a prefix. The log line repeats the three arguments in
    // the order they were received.
    const size_t mark = h.Mark();
    Send(h, "onMenuAction", {Arg::Text("A"), Arg::Text("left"), Arg::Text("SpecificTreatmentUnknown")});
    EXPECT_EQ(h.flow.TraceTexts(), Texts{});
    EXPECT_EQ(h.LogSince(mark),
              Texts{"[HUD] MainMenuAI.onMenuAction() unknown specific treatment : A, left, SpecificTreatmentUnknown"});
}

// With tower 3 chosen, entering the button of tower 2 previews mission 2 on the console, and
// leaving it brings back the description of mission 3. On the tablet the enter handler does not
// touch the name, but the leave handler still writes it.
TEST(MainMenuNavigation, EnterStopsAfterTheArrowsOnTheTabletLeaveRunsInBoth) {
    struct Case {
        bool tablet;
        const char* handler;
        const char* label;  // the tower name afterwards
    };
    const Case cases[] = {
        {false, "onEnterButton", "T:lbl_endless_mission2_description"},
        {true, "onEnterButton", ""},
        {false, "onLeaveButton", "T:lbl_endless_mission3_description"},
        {true, "onLeaveButton", "T:lbl_endless_mission3_description"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.handler) + (c.tablet ? " tablet" : " console"));
        MainMenuHost h;
        ASSERT_TRUE(h.AddConsoleScreen("HUDMenuEndless"));
        ASSERT_TRUE(h.AddConsoleScreen("HUDMenuMain"));
        // Watches the whole help options screen, so the test can count how many of its parts a
        // handler changes and not only look at the two it names.
        ScreenWatch arrows(h);
        ASSERT_TRUE(arrows.Add("HUDMenuHelpOptions", "HUDMenuHelpOptions", ConsoleTemplate("HUDMenuHelpOptions")));
        h.SetTablet(c.tablet);
        h.flow.SetVar(kMainMenuAI, "nChosenTower", Arg::Number(3));
        {
            // The label is blanked first, so an empty text in the tablet enter row shows that the
            // handler wrote nothing there, and a filled one shows that it did.
            ScriptTestHost::Scope scope(h.flow.Host());
            h.flow.Host().Call(Slot::hud_setLabelText, {h.Component("HUDMenuEndless.Common_Label_TowerName"), S("")},
                               true);
        }
        Send(h, c.handler, {Arg::Number(0), Arg::Text("HUDMenuEndless.Common_Button_Tower2_Idle")});
        EXPECT_EQ(h.LabelText("HUDMenuEndless.Common_Label_TowerName"), c.label);

        // The arrows of a selector switch in both layouts.
        const auto before = arrows.State();
        Send(h, c.handler, {Arg::Number(0), Arg::Text("HUDMenuHelpOptions.Common_Button_MiddleArrow_Idle")});
        const bool entering = std::string(c.handler) == "onEnterButton";
        EXPECT_EQ(h.Visible("HUDMenuHelpOptions.Common_Button_LeftArrow_Selected"), entering ? "1" : "0");
        EXPECT_EQ(h.Visible("HUDMenuHelpOptions.Common_Label_RightArrow_Selected"), entering ? "1" : "0");
        // Entering the middle arrow changes eight things on the watched screen, in both layouts.
        // Each row has its own host, so the leave handler meets arrows that were never entered and
        // has nothing to change.
        EXPECT_EQ(arrows.Changes(before).size(), entering ? 8u : 0u);
    }
}

TEST(MainMenuNavigation, TheMotionSensorLockFollowsTheMultiButtonOnTheConsole) {
    MainMenuHost h;
    ASSERT_TRUE(h.AddConsoleScreen("HUDMenuMain"));
    // Makes the first device a motion sensor, the condition under which this test expects the lock
    // to be shown.
    h.devices[0] = {peltoInput::kInputKinect.GetNumber(), 0};
    Send(h, "onEnterButton", {Arg::Number(0), Arg::Text("HUDMenuMain.MenuMain_Button_Multi_Idle")});
    EXPECT_EQ(h.Visible("HUDMenuMain.MenuMain_Container_MultiLock_Selected"), "1");
    // The leave step has to follow the enter step on the same host. On its own, a hidden lock
    // could simply be the state the screen started in.
    Send(h, "onLeaveButton", {Arg::Number(0), Arg::Text("HUDMenuMain.MenuMain_Button_Multi_Idle")});
    EXPECT_EQ(h.Visible("HUDMenuMain.MenuMain_Container_MultiLock_Selected"), "0");
}

// Three conditions must hold together: the button is 12 or 1, the focus is on a button of
// HUDMenuMain, and peltoKinect reports itself active. The last three rows each break exactly one
// of them and expect no event.
TEST(MainMenuNavigation, PadButtonsReturnToTheStartScreenOnlyFromTheMainScreen) {
    struct Case {
        float button;
        const char* focus;
        bool active;
        bool sent;
    };
    const Case cases[] = {
        {12, "HUDMenuMain.MenuMain_Button_Campaign_Idle", true, true},
        {1, "HUDMenuMain.MenuMain_Button_Campaign_Idle", true, true},
        {2, "HUDMenuMain.MenuMain_Button_Campaign_Idle", true, false},
        {12, "HUDMenuEndless.Common_Button_Tower1_Idle", true, false},
        {12, "HUDMenuMain.MenuMain_Button_Campaign_Idle", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.button) + c.focus);
        MainMenuHost h;
        // The handler is not told which button has the focus. It reads sButtonTag from
        // HUDManagerAI, so the test answers that variable.
        h.flow.AnswerVariable("HUDManagerAI", "sButtonTag", Arg::Text(c.focus));
        const bool active = c.active;
        h.flow.OverridePackage("peltoKinect", "isActive", [active](i32, const Value*, Value* r) {
            r[0] = B(active);
            return 1;
        });
        Send(h, "onJoypadButtonDown", {Arg::Number(0), Arg::Number(c.button)});
        // The click goes out with the fixed tag ReturnToStartMenu, not with the focused button's
        // tag, and with the pad's input number in front.
        EXPECT_EQ(
            h.flow.TraceTexts("send u0 HUDManagerAI"),
            c.sent ? Texts{"send u0 HUDManagerAI.onReceiveClickButton(" + Pad() + ", s:HUDMenuMain.ReturnToStartMenu)"}
                   : Texts{});
    }
}

TEST(MainMenuNavigation, EnteringTheMainScreenStartsItsAnimations) {
    MainMenuHost h;
    MainScreen screen(h);
    // The challenge panels take part only when this flag is set. The next test leaves it out and
    // finds bIsInMainMenu still false.
    screen.SetRunningFlag("bChallengeEnable", true);
    screen.AddScreen("HUDMenuChallenge", "MenuChallengeTablet_ButtonPct_Close_Idle");
    // Adds these two hud calls to the trace, so that they can be compared in order with the events
    // around them.
    h.flow.TraceSlots({Slot::hud_callAction, Slot::hud_stopAction});
    // Fixes the random choice of the first panel: 1.7 ends up as panel 1, the last line of the
    // trace below.
    h.flow.QueueRandom({1.7f});
    // The first argument is the menu being left and the second the one being opened. With no
    // previous menu the handler still asks for its shop buttons to be stopped, passing an empty
    // name.
    Send(h, "onAnimateMenuButton", {Arg::Nil(), Arg::Text("HUDMenuMain")});
    const std::string glowArguments = ", s:MainMenuAI, n:1.5, b:1, n:2, n:0.75, b:1, n:0, n:255)";
    // For the daily object the stop comes before the launch. Both are posted with the same delay
    // of 0.2, so their order in this list decides which is handled last; swapped, the stop would
    // end the new animation.
    EXPECT_EQ(
        h.flow.TraceTexts(),
        (Texts{"send u0 HUDAnimationFactory.onStopHUDAnimationShopButtonOfMenu(s:)",
               "post 0.2 u0 HUDAnimationFactory.onStopHUDAnimation(s:HUDMenuMain.DailyObject)",
               "post 0.2 u0 HUDAnimationFactory.onLaunchHUDSpecificShopButton(s:HUDMenuMain.DailyObject, s:MainMenuAI)",
               "post 0.2 u0 HUDAnimationFactory.onLaunchHUDAnimationSinusoidalFade(s:HUDMenuMain."
               "CommonTablet_Container_CampaignGlow" +
                   glowArguments,
               "post 0.2 u0 HUDAnimationFactory.onLaunchHUDAnimationSinusoidalFade(s:HUDMenuMain."
               "CommonTablet_Container_EndlessGlow" +
                   glowArguments,
               "call hud.callAction(u0, s:HUDMenuMain.FadeInInformationsChallenge1)"}));
    EXPECT_EQ(h.Var("bIsInMainMenu"), "b:1");

    // The end of a panel's fade starts the next one while the screen shows.
    Send(h, "onFadeOutChallenge", {Arg::Number(2)});
    // The argument is the panel that has just faded out. After panel 2, the last one, the cycle
    // wraps round to panel 0.
    EXPECT_EQ(h.flow.TraceTexts(), Texts{"call hud.callAction(u0, s:HUDMenuMain.FadeInInformationsChallenge0)"});

    // Leaving stops the glows and the panels; a late fade end starts nothing.
    Send(h, "onAnimateMenuButton", {Arg::Text("HUDMenuMain.Container"), Arg::Text("HUDMenuCampaign.Container")});
    // The stops are sent without the 0.2 delay used on arrival. All three panels are stopped,
    // although only panel 0 was started last, so the handler does not need to know which one is
    // showing.
    EXPECT_EQ(
        h.flow.TraceTexts(),
        (Texts{"send u0 HUDAnimationFactory.onStopHUDAnimationShopButtonOfMenu(s:HUDMenuMain.Container)",
               "send u0 HUDAnimationFactory.onStopHUDAnimation(s:HUDMenuMain.CommonTablet_Container_CampaignGlow)",
               "send u0 HUDAnimationFactory.onStopHUDAnimation(s:HUDMenuMain.CommonTablet_Container_EndlessGlow)",
               "call hud.stopAction(u0, s:HUDMenuMain.FadeInInformationsChallenge0)",
               "call hud.stopAction(u0, s:HUDMenuMain.FadeInInformationsChallenge1)",
               "call hud.stopAction(u0, s:HUDMenuMain.FadeInInformationsChallenge2)"}));
    EXPECT_EQ(h.Var("bIsInMainMenu"), "b:0");
    // While the screen was open, the end of panel 0 would have started the next one. With
    // bIsInMainMenu now false, the cycle ends here.
    Send(h, "onFadeOutChallenge", {Arg::Number(0)});
    EXPECT_EQ(h.flow.TraceTexts(), Texts{});
}

// The handler tests the menu being left and the menu being opened separately, so going from the
// main screen to itself runs the leaving part and then the arriving part. The glow stops at
// entries 1 and 2 therefore come before the delayed launches.
TEST(MainMenuNavigation, BothBranchesRunWhenBothMenusAreTheMainScreen) {
    MainMenuHost h;
    MainScreen screen(h);
    screen.SetVersionFlag("bShowBrennixButton", true);
    // The news marker needs both the version flag for the button and a positive answer here.
    h.flow.OverridePackage("peltoSocial", "doesBrennixhasNews", [](i32, const Value*, Value* r) {
        r[0] = B(true);
        return 1;
    });
    Send(h, "onAnimateMenuButton", {Arg::Text("HUDMenuMain.Container"), Arg::Text("HUDMenuMain.Container")});
    const Texts trace = h.flow.TraceTexts();
    // An assertion that ends the test on a wrong count, because the checks below read entries up
    // to index 10.
    ASSERT_EQ(trace.size(), 11u);
    EXPECT_EQ(trace[1],
              "send u0 HUDAnimationFactory.onStopHUDAnimation(s:HUDMenuMain.CommonTablet_Container_CampaignGlow)");
    EXPECT_EQ(trace[3], "post 0.2 u0 HUDAnimationFactory.onStopHUDAnimation(s:HUDMenuMain.DailyObject)");
    EXPECT_EQ(trace[7],
              "now u0 HUDAnimationFactory.onStopHUDAnimation(s:HUDMenuMain.MenuMainTablet_Button_Text_Idle_Brennix)");
    EXPECT_EQ(trace[10],
              "post 0.2 u0 HUDAnimationFactory.onLaunchHUDSpecificShopButton(s:HUDMenuMain."
              "MenuMainTablet_Container_Pastille_Brennix, s:MainMenuAI, n:0.5)");
    EXPECT_EQ(h.Visible("HUDMenuMain.MenuMainTablet_Container_Pastille_Brennix"), "1");
    // Challenges disabled: the panels are left alone.
    EXPECT_EQ(h.Var("bIsInMainMenu"), "b:0");
}

TEST(MainMenuNavigation, HelpPopupsShowOncePerMenu) {
    struct Case {
        const char* menu;
        const char* key;
        const char* lower;
    };
    // The stored key and the label stem are spelled out since they cannot be derived from the
    // menu's name: HUDMenuPassif uses "passive" and HUDMenuConso uses "consumable".
    const Case cases[] = {
        {"HUDMenuArcanes.Container", "bShowArcaneHelpPopup", "arcane"},
        {"HUDMenuSurvivalRecap.Container", "bShowSurvivalHelpPopup", "survival"},
        {"HUDMenuPassif.Container", "bShowPassiveHelpPopup", "passive"},
        {"HUDMenuConso.Container", "bShowConsumableHelpPopup", "consumable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        MainMenuHost h;
        h.SetStored("CampaignProgression", c.key, B(true));
        Send(h, "onShowHelpPopupOfMenu", {Arg::Text(c.menu)});
        const std::string l = c.lower;
        EXPECT_EQ(h.flow.TraceTexts(), Texts{"send u0 GenericPopupAI.onCreatePopup(" +
                                             Number(korvaConstants::kPopupTypeOk.GetNumber()) + ", s:T:lbl_" + l +
                                             "_help, n:0, nil, nil, "
                                             "nil, s:T:lbl_" +
                                             l + "_help_title)"});
        // The test does not touch the stored value between the two calls, so the silence of the
        // second one shows that the first used up the flag.
        Send(h, "onShowHelpPopupOfMenu", {Arg::Text(c.menu)});
        EXPECT_EQ(h.flow.TraceTexts(), Texts{});
    }
    // Never set: nothing.
    MainMenuHost h;
    Send(h, "onShowHelpPopupOfMenu", {Arg::Text("HUDMenuMission1.Container")});
    EXPECT_EQ(h.flow.TraceTexts(), Texts{});
}

// Runs the handlers with unusable tags in both layouts. No result is expected for a single tag;
// the test passes if every call returns and the model's variables are still sound at the end.
TEST(MainMenuNavigation, GarbageTagsReachEveryPointerHandlerSafely) {
    MainMenuHost h;
    ASSERT_TRUE(h.AddConsoleScreen("HUDMenuMain"));
    for (const std::string& tag : GarbageTags()) {
        for (const bool tablet : {false, true}) {
            h.SetTablet(tablet);
            for (const char* handler : {"onEnterButton", "onLeaveButton"}) {
                Send(h, handler, {Arg::Number(0), Arg::Text(tag)});
            }
            Send(h, "onJoypadButtonDown", {Arg::Number(0), Arg::Number(12)});
            Send(h, "onMenuAction", {Arg::Text(tag), Arg::Text(tag), Arg::Text(tag)});
            // Real treatment names are paired with a broken button tag here. With a garbage
            // treatment, as in the call above, the handler would stop at the unknown name and
            // never reach the code that builds a target.
            Send(h, "onMenuAction",
                 {Arg::Text(tag), Arg::Text("up"), Arg::Text("SpecificTreatmentTowerMenu_LaunchUp")});
            Send(h, "onMenuAction", {Arg::Text(tag), Arg::Text("up"), Arg::Text("SpecificTreatmentLaunchMissionUp")});
            Send(h, "onShowHelpPopupOfMenu", {Arg::Text(tag)});
        }
    }
    // The handlers must also cope with an empty argument list, where even the first argument is
    // absent.
    h.flow.Send(kMainMenuAI, "onMenuAction", {});
    h.flow.Send(kMainMenuAI, "onEnterButton", {});
    h.flow.Send(kMainMenuAI, "onAnimateMenuButton", {});
    h.flow.Flush();
    // Afterwards every variable of the menu model keeps its declared type.
    h.flow.ExpectSoundAfterSweep(kMainMenuAI);
}
