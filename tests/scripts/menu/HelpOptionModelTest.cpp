// The help and options model: its tables, the back navigation it is given,
// the pointer handlers, the click dispatch to the sub-screens, the help
// and options menu in both layouts and the help page's address.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "HelpOptionHost.h"
#include "MainMenuHost.h"
#include "MenuTags.h"
#include "menu/HelpOptionAI.h"
#include "support/ModelTables.h"

using namespace main_menu_test;

namespace {

// Checks HelpOptionAI from outside: its static tables, then what single events make it send, call,
// log or show. Most tests send one handler through HelpHost, which clears the trace first and
// flushes afterwards, and then compare the trace with the exact lines expected, in order. Few
// tests add a screen, since messages and component lookups are traced even when the component does
// not exist. The layout flag set by SetTablet and the container stored by onSetBackNavigation stay
// in the host between events, so tests that share one host rely on the order of their steps.
// Animate builds the line for a slide away from the help menu.
std::string Animate(const std::string& to, int way, int direction) {
    return "send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuHelpOptions.Container, s:" + to +
           ", n:" + std::to_string(way) + ", n:" + std::to_string(direction) + ")";
}

}  // namespace

// The tables are ordered by name length and then alphabetically: onCreditsEnd and onMenuAction
// have 12 letters, then come four names of 13, and onSetBackNavigation with 19 is last. A new
// entry has to go in at its place by this rule, and the counts 2, 9 and 14, the arrays here and
// the loop bounds change with it.
TEST(HelpOptionModel, TablesInTheirOrderWithTypeCodes) {
    ExpectModelTables<HelpOptionAI>({2, 9, 14});
    const OVXX::StateDescriptor* states = HelpOptionAI::GetStates();
    EXPECT_STREQ(states[0].name, "idle");
    EXPECT_STREQ(states[1].name, "ShowCredits");
    const char* handlers[] = {"onCreditsEnd",    "onMenuAction",     "onEnterButton",
                              "onInitCredits",   "onLeaveButton",    "onSaveSuccess",
                              "onClickedButton", "onCreditsReadCSV", "onSetBackNavigation"};
    for (int i = 0; i < 9; ++i) {
        EXPECT_STREQ(HelpOptionAI::GetHandlers()[i].name, handlers[i]);
    }
    // The type code follows the name's prefix in this table: n has 1, s has 2, b has 3, t has 4,
    // ht has 6 and x has 7.
    const std::pair<const char*, u32> variables[] = {{"bIsWriting", 3},
                                                     {"nPositionY", 1},
                                                     {"tCreditsText", 4},
                                                     {"tCreditsType", 4},
                                                     {"xCreditsFile", 7},
                                                     {"nCreditsSpeed", 1},
                                                     {"sContainerBack", 2},
                                                     {"sCurrentLanguage", 2},
                                                     {"tCreditsPoolLabel", 4},
                                                     {"bLanguageHasChanged", 3},
                                                     {"tChosenInstructions", 4},
                                                     {"nCreditsLetterSpacing", 1},
                                                     {"htCreditsLabelSettings", 6},
                                                     {"tCurrentTagCompControl", 4}};
    // The name is compared first, and the failure text of the type check names the expected
    // variable, so a shifted table is easy to tell from a wrong code.
    for (int i = 0; i < 14; ++i) {
        EXPECT_STREQ(HelpOptionAI::GetVariables()[i].name, variables[i].first);
        EXPECT_EQ(HelpOptionAI::GetVariables()[i].type, variables[i].second) << variables[i].first;
    }
}

TEST(HelpOptionModel, BackNavigationTargetsTheCallingButton) {
    HelpHost h;
    EXPECT_EQ(h.host.flow.State(kHelp), "idle");
    // The two arguments are a screen's instance and a button's name without its prefix. The model
    // joins them with a dot for the target, and stores the instance with ".Container" added as the
    // place Back slides to.
    h.Send("onSetBackNavigation", {Arg::Text("HUDMenuMain"), Arg::Text("Common_Button_Text_Idle_PCoptions_options")});
    EXPECT_EQ(h.host.flow.Var(kHelp, "sContainerBack"), "s:HUDMenuMain.Container");
    // The three parts separated by semicolons are the treatment, the help menu's Back button and
    // the calling button. The closing bracket belongs to the trace line, so each expected line can
    // simply end with this string.
    const std::string target =
        "s:SpecificTreatmentClickAndHighlight;HUDMenuHelpOptions.Common_Button_Back_Idle_back;"
        "HUDMenuMain.Common_Button_Text_Idle_PCoptions_options)";
    const std::string p = "HUDMenuHelpOptions.";
    // The Back button is set twice: here for validate, and as the last of the seven buttons below
    // for back. That gives eight lines, compared in this order.
    Texts expected = {"pkg peltoHud.graphNavigationSetNextButton(s:" + p +
                      "Common_Button_Back_Idle_back, s:validate, " + target};
    for (const char* b :
         {"MenuHelpOptions_Button_Settings_Idle_settings", "MenuHelpOptions_Button_HowToPlay_Idle_how_to_play",
          "MenuHelpOptions_Button_Controls_Idle_controls", "Common_Button_Text_Idle_XBOXchange_profile_change_profile",
          "Common_Button_Text_Idle_XBOXstatistics_statistics", "Common_Button_Text_Idle_XBOXcredits_credits",
          "Common_Button_Back_Idle_back"}) {
        expected.push_back("pkg peltoHud.graphNavigationSetNextButton(s:" + p + b + ", s:back, " + target);
    }
    EXPECT_EQ(h.Trace(), expected);
    EXPECT_EQ(h.host.flow.State(kHelp), "idle");
}

// One host serves all the cases, so each sets the layout it needs before its click. The expected
// line is something only the intended screen leaves, such as its own lookup or slide, which shows
// where the dispatch ended without adding the screens.
TEST(HelpOptionModel, ClicksGoToTheFirstMatchingScreen) {
    struct Case {
        bool tablet;
        const char* button;
        const char* seen;  // a trace line or a log line the screen reached leaves
    };
    // The order of the dispatch matters where two screens could take the same prefix: a
    // how-to-play topic and a tablet controls tab must be matched before the general handling of
    // their screens. The tablet topic arrives under the template's name, HUDMenuHowToPlayTablet,
    // but its title is looked up under the instance HUDMenuHowToPlay.
    const Case cases[] = {
        {false, "HUDMenuSettings.Common_Button_Back_Idle",
         "send u0 SaveAI.onSaveEnvironement(s:HelpOptionAI, s:onSaveSuccess)"},
        // A topic before the how-to-play screen's other buttons.
        {false, "HUDMenuHowToPlay.MenuHowToPlay_Button_Objective_Idle",
         "call hud.getComponent(u0, s:HUDMenuHowToPlay.MenuHowToPlay_Label_Title)"},
        {true, "HUDMenuHowToPlayTablet.CommonTablet02_Button_Fury_Idle",
         "call hud.getComponent(u0, s:HUDMenuHowToPlay.MenuHowToPlayTablet_Label_Title)"},
        // A tablet tab before the controls screen's other buttons.
        {true, "HUDMenuControls.CommonTablet02_Button_Tablet02_Idle",
         "call hud.getComponent(u0, s:HUDMenuControls.Tablet_Controls02)"},
        {false, "HUDMenuControls.Common_Button_Back_Idle",
         "send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuControlsPC.Container, s:HUDMenuHelpOptions.Container, n:1, "
         "n:1)"},
        {false, "HUDMenuHowToPlay.Common_Button_Back_Idle",
         "send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuHowToPlay.Container, s:HUDMenuHelpOptions.Container, n:1, "
         "n:1)"},
        {false, "HUDMenuStatistics.Common_Button_Back_Idle",
         "send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuStatistics.Container, s:HUDMenuHelpOptions.Container, n:1, "
         "n:1)"},
        {false, "HUDMenuCredits.Common_Button_Back_Idle",
         "send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuCredits.Container, s:HUDMenuHelpOptions.Container, n:1, "
         "n:1)"},
        {false, "HUDMenuNowhere.Button", "[HUD] : No treatment for button HUDMenuNowhere.Button"},
    };
    HelpHost h;
    // Lookups are traced because the topic and tab cases send no message that would identify the
    // screen.
    h.host.flow.TraceSlots({Slot::hud_getComponent});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        h.host.SetTablet(c.tablet);
        // The log runs on across the cases, so a mark limits the search to this click's lines. The
        // trace needs none, as Click clears it.
        const size_t mark = h.host.Mark();
        h.Click(c.button);
        const Texts log = h.host.LogSince(mark);
        const Texts trace = h.Trace();
        // A whole line has to match, in either the log or the trace; the button without a
        // treatment shows up only in the log.
        const bool seen = std::find(log.begin(), log.end(), c.seen) != log.end() ||
                          std::find(trace.begin(), trace.end(), c.seen) != trace.end();
        EXPECT_TRUE(seen) << c.seen;
        // Only the screen reached acts.
        EXPECT_LE(h.host.flow.TraceTexts("send u0 HUDManagerAI").size(), 1u);
    }
}

TEST(HelpOptionModel, TheHelpPageOpensOnlyAWebAddress) {
    struct Case {
        const char* url;  // "" leaves the entry unset
        bool opened;
    };
    const Case cases[] = {
        {"", false},
        {"https://example.org/help", true},
        {"http://example.org/help", true},
        {"HTTPS://example.org/help", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"example.org", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // A new host per case keeps a stored address and the count of warnings from reaching the
        // next one.
        HelpHost h;
        if (c.url[0] != '\0') {
            h.SetHelpPage(c.url);
        }
        h.Click("HUDMenuHelpOptions.CommonTablet_Button_helpFacebook_Idle");
        EXPECT_EQ(h.Trace(), c.opened ? Texts{"call system.openURL(s:" + std::string(c.url) + ", s:)"} : Texts{});
        const int warned = h.host.Logged("[HUD] HelpOptionAI: the help page address is not a web address, ignored: ");
        EXPECT_EQ(warned, !c.opened && c.url[0] != '\0' ? 1 : 0);
    }
}

// Each case names a button of one layout and the full list of messages its click must give. An
// empty list means that the click does nothing here, as for the change-profile button and the
// label.
TEST(HelpOptionModel, TheHelpMenuPerLayout) {
    struct Case {
        bool tablet;
        const char* button;
        Texts trace;
    };
    // The last two numbers of Animate are the slide's two direction arguments, and they differ
    // from screen to screen. On the tablet, Back goes to HUDMenuMain and first asks MainMenuAI to
    // update its pack; on the console it goes to the container stored by onSetBackNavigation.
    const Case cases[] = {
        {true, "HUDMenuHelpOptions.CommonTablet_Button_Settings_Idle", {Animate("HUDMenuSettings.Container", 1, 1)}},
        {true, "HUDMenuHelpOptions.CommonTablet_Button_Controls_Idle", {Animate("HUDMenuControls.Container", -1, 1)}},
        {true, "HUDMenuHelpOptions.CommonTablet_Button_HowToPlay_Idle", {Animate("HUDMenuHowToPlay.Container", -1, 0)}},
        {true,
         "HUDMenuHelpOptions.CommonTablet_Button_statistics_Idle",
         {Animate("HUDMenuStatistics.Container", 1, 0)}},
        {true,
         "HUDMenuHelpOptions.CommonTablet_Button_credits_Idle",
         {"send u0 MusicAI.onPlayMusic(s:GameOver)", "post 0.3 u0 HUDManagerAI.onSetBands43Visible(b:0)",
          Animate("HUDMenuCredits.Container", -1, 1)}},
        {true,
         "HUDMenuHelpOptions.CommonTablet_Button_Back_Idle",
         {"send u0 MainMenuAI.onUpdateRecommandedPack()", Animate("HUDMenuMain.Container", -1, 0)}},
        {false,
         "HUDMenuHelpOptions.MenuHelpOptions_Button_Settings_Idle_settings",
         {Animate("HUDMenuSettings.Container", 1, 1)}},
        {false,
         "HUDMenuHelpOptions.MenuHelpOptions_Button_Controls_Idle_controls",
         {Animate("HUDMenuControlsXBOX.Container", -1, 1)}},
        {false,
         "HUDMenuHelpOptions.MenuHelpOptions_Button_HowToPlay_Idle_how_to_play",
         {Animate("HUDMenuHowToPlay.Container", -1, 0)}},
        {false,
         "HUDMenuHelpOptions.Common_Button_Text_Idle_XBOXstatistics_statistics",
         {Animate("HUDMenuStatistics.Container", 1, 0)}},
        {false,
         "HUDMenuHelpOptions.Common_Button_Text_Idle_XBOXcredits_credits",
         {"send u0 MusicAI.onPlayMusic(s:GameOver)", "post 0.3 u0 HUDManagerAI.onSetBands43Visible(b:0)",
          Animate("HUDMenuCredits.Container", -1, 1)}},
        {false, "HUDMenuHelpOptions.Common_Button_Text_Idle_XBOXchange_profile_change_profile", {}},
        {false, "HUDMenuHelpOptions.Common_Button_Back_Idle_back", {Animate("HUDMenuPause.Container", -1, 0)}},
        {false, "HUDMenuHelpOptions.Common_Label_Nothing", {}},
    };
    HelpHost h;
    // HUDMenuPause is chosen because it differs from the tablet's fixed HUDMenuMain, so the two
    // Back cases show which layout uses the stored container.
    h.Send("onSetBackNavigation", {Arg::Text("HUDMenuPause"), Arg::Text("Common_Button_Launch_Idle")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        h.host.SetTablet(c.tablet);
        h.Click(c.button);
        // Without the model's "now" calls: MainMenuAI rebuilds its pack.
        Texts trace;
        for (const std::string& line : h.Trace()) {
            // rfind with position 0 can match only at the start of the line, so this tests for the
            // prefix "now ".
            if (line.rfind("now ", 0) != 0) {
                trace.push_back(line);
            }
        }
        EXPECT_EQ(trace, c.trace);
    }
    // None of the clicks may change the stored container, not even the tablet's Back, which
    // ignores it.
    EXPECT_EQ(h.host.flow.Var(kHelp, "sContainerBack"), "s:HUDMenuPause.Container");
    // The state is still idle after two credits clicks because this host has no credits screen:
    // without its label container the scroll does not start.
    EXPECT_EQ(h.host.flow.State(kHelp), "idle");
}

TEST(HelpOptionModel, MiddleArrowsSelectTheSideArrowsOutsideTheTablet) {
    // Looks gives one digit per tag in this order, the four selected parts first and the four idle
    // ones after them. So "11110000" means that both side arrows look selected, and "00001111"
    // that both are idle.
    const Texts selected = {
        "HUDMenuHelpOptions.Common_Button_LeftArrow_Selected",  "HUDMenuHelpOptions.Common_Label_LeftArrow_Selected",
        "HUDMenuHelpOptions.Common_Button_RightArrow_Selected", "HUDMenuHelpOptions.Common_Label_RightArrow_Selected",
        "HUDMenuHelpOptions.Common_Button_LeftArrow_Idle",      "HUDMenuHelpOptions.Common_Label_LeftArrow_Idle",
        "HUDMenuHelpOptions.Common_Button_RightArrow_Idle",     "HUDMenuHelpOptions.Common_Label_RightArrow_Idle"};
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "tablet" : "console");
        HelpHost h;
        ASSERT_TRUE(
            h.host.AddScreen("HUDMenuHelpOptions", "HUDMenuHelpOptions", ConsoleTemplate("HUDMenuHelpOptions")));
        h.host.SetTablet(tablet);
        const std::string middle = "HUDMenuHelpOptions.Common_Button_MiddleArrow_Idle";
        // Entering the middle arrow selects both side arrows on the console. On the tablet it must
        // change nothing, so the idle look stays.
        h.Send("onEnterButton", {Arg::Number(0), Arg::Text(middle)});
        EXPECT_EQ(h.host.Looks(selected), tablet ? "00001111" : "11110000");
        h.Send("onLeaveButton", {Arg::Number(0), Arg::Text(middle)});
        EXPECT_EQ(h.host.Looks(selected), "00001111");
        // Once selected, leaving returns to idle in either layout.
        h.host.SetTablet(false);
        // Selects the arrows in the console layout and then switches to the one under test before
        // leaving. Leaving must therefore not check the layout, or arrows selected before a switch
        // would stay selected.
        h.Send("onEnterButton", {Arg::Number(0), Arg::Text(middle)});
        h.host.SetTablet(tablet);
        h.Send("onLeaveButton", {Arg::Number(0), Arg::Text(middle)});
        EXPECT_EQ(h.host.Looks(selected), "00001111");
        // Covers only the last event, since each Send clears the trace: leaving changes looks and
        // sends no message.
        EXPECT_EQ(h.Trace(), Texts{});
    }
}

// Goes through the pointer handlers and onMenuAction with tags that name nothing useful, in both
// layouts on one host. There is no check per tag: the handlers have to return, and the model has
// to be idle at the end.
TEST(HelpOptionModel, GarbageTagsAndMissingArgumentsAreIgnored) {
    HelpHost h;
    for (const std::string& tag : GarbageTags()) {
        for (const bool tablet : {false, true}) {
            h.host.SetTablet(tablet);
            h.Click(tag);
            h.Send("onEnterButton", {Arg::Number(0), Arg::Text(tag)});
            h.Send("onLeaveButton", {Arg::Number(0), Arg::Text(tag)});
            h.Send("onMenuAction", {Arg::Text(tag)});
        }
    }
    // These handlers read one or two arguments in normal use, and an empty list must not stop them
    // or move the model out of idle.
    for (const char* handler : {"onClickedButton", "onEnterButton", "onLeaveButton", "onSetBackNavigation"}) {
        h.Send(handler, {});
    }
    EXPECT_EQ(h.host.flow.State(kHelp), "idle");
}
