// The console multiplayer set-up of the main menu: the mode screen's
// choice, focus texts and launch with its presence, and the versus and
// co-operative tower pages' towers, arrows, back and launches.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "MainMenuHost.h"
#include "MenuTags.h"
#include "support/MenuSaves.h"

using namespace main_menu_test;

namespace {

using Changes = std::map<std::string, std::string>;

// Plays the console multiplayer screens by handing button tags to the click handlers of MainMenuAI
// and comparing the messages they send with the resulting looks, labels and variables. The mode
// screen stores sChosenMultiMode; its launch opens a tower page, which sets nChosenTower, and the
// launch there combines both into the mission to load. Tests may enter this chain at any point by
// planting those variables. Each helper that calls the model clears the trace first, so the
// messages it returns belong to that one call.
constexpr const char* kMode = "HUDMenuMulti.";
// The launch button of the mode screen has a lower-case _launch after _Idle, whereas those of the
// tower pages end in _Idle, _easy or _difficult.
constexpr const char* kLaunch = "HUDMenuMulti.Common_Button_Launch_Idle_launch";

class MainMenuMultiplayer : public ::testing::Test {
protected:
    MainMenuMultiplayer() : watch(host) {
        for (const char* page : {"HUDMenuMulti", "HUDMenuMultiVersus", "HUDMenuMultiVersusDLC", "HUDMenuMultiCoop",
                                 "HUDMenuMultiCoopDLC"}) {
            // EXPECT is used because a constructor cannot return early, which the fatal ASSERT
            // macros of googletest rely on.
            EXPECT_TRUE(watch.AddConsole(page)) << page;
        }
        // Each test starts from the fresh preset, so no tower or mission is unlocked by an earlier
        // one.
        menu_saves::Apply(host.flow, kMainMenuAI, menu_saves::Preset::kFresh);
    }
    Texts Run(const std::function<void(MainMenuAI&)>& body) {
        // Drops what set-up and earlier calls recorded. The filter below then keeps messages only,
        // so slot calls never show up in the expected lists.
        host.flow.ClearTrace();
        host.Run(body);
        return host.flow.TraceTexts("send ");
    }
    Texts Mode(const std::string& tag, bool pad = false) {
        return Run([&](MainMenuAI& m) { m.handleMultiMenuClick(S(tag.c_str()), B(pad)); });
    }
    Texts Page(const std::string& tag) {
        return Run([&](MainMenuAI& m) {
            // The tag picks the handler. The base and the DLC page of the co-operative mode both
            // contain this text; everything else, garbage included, goes to the versus handler.
            if (tag.find("HUDMenuMultiCoop") != std::string::npos) {
                m.handleMultiCoopMenuClick(S(tag.c_str()), B(false));
            } else {
                m.handleMultiVersusMenuClick(S(tag.c_str()), B(false));
            }
        });
    }
    // Goes straight to the model's selection and skips the click handler, so a test can choose a
    // mode that has no button, such as "Duel".
    void Choose(const std::string& mode) {
        Run([&](MainMenuAI& m) { m.selectMultiMode(S(mode.c_str())); });
    }
    // True means that the button gains the focus, false that it loses it.
    void Focus(const std::string& mode, bool focus) {
        const std::string button = std::string(kMode) + "MenuMulti_Button_" + mode + "_Idle";
        Run([&](MainMenuAI& m) { m.updateMultiModeLabels(S(button.c_str()), B(focus)); });
    }
    // The mode pair's looks: Validated, Idle, then "i" when the look lets
    // the clicks through.
    std::string ModePair(const std::string& mode) {
        // A chosen mode reads "11i": its validated look lies over the idle button and lets clicks
        // through. A mode that is not chosen reads "01".
        const std::string base = std::string(kMode) + "MenuMulti_Button_" + mode;
        return host.Looks({base + "_Validated", base + "_Idle"}) +
               (host.IgnoredByPointer(base + "_Validated") ? "i" : "");
    }
    // Backgrounds (Versus, Coop), then the title and the description.
    std::string Description() {
        // Reads, for example, "10 T:lbl_multi_Versus T:lbl_multi_Versus_description". The
        // backgrounds are the first two characters, which is why some checks take just those.
        return host.Looks({std::string(kMode) + "MenuMulti_Container_BGTextVersus",
                           std::string(kMode) + "MenuMulti_Container_BGTextCoop"}) +
               " " + host.LabelText(std::string(kMode) + "MenuMulti_Label_TitleMode") + " " +
               host.LabelText(std::string(kMode) + "MenuMulti_Label_TextMode");
    }
    // In the expected lists way is -1 when going deeper (launch, right arrow) and 1 when going
    // back (back, left arrow). The direction is 1 between a base page and its DLC page and 0
    // otherwise.
    static std::string Animate(const std::string& from, const std::string& to, int way, int direction) {
        return "send u0 HUDManagerAI.onAnimateHUDMenu(s:" + from + ", s:" + to + ", n:" + std::to_string(way) +
               ", n:" + std::to_string(direction) + ")";
    }
    static std::string StartHUD(const std::string& tag) { return "send u0 HUDManagerAI.onStartHUD(s:" + tag + ")"; }

    MainMenuHost host;
    // Is constructed with host, so it has to stay declared after it: members are initialised in
    // the order of their declaration.
    ScreenWatch watch;
};

}  // namespace

TEST_F(MainMenuMultiplayer, PresenceFollowsTheModeAndTheMission) {
    struct Case {
        const char* mode;
        const char* mission;
        const char* presence;
    };
    // The result 5 needs both parts: Versus5 with MissionVersus_L01 gives it, while Versus with
    // the same mission and Versus5 with MissionVersus_L02 both give 6. The co-operative rows give
    // 7 whatever the mission.
    const Case cases[] = {
        {"Versus", "MissionVersus_L01", "6"},
        {"Versus5", "MissionVersus_L01", "5"},
        {"Versus5", "MissionVersus_L02", "6"},
        {"Coop", "MissionCoop_L01_Easy", "7"},
        {"Coop5", "Mission1", "7"},
    };
    for (const Case& c : cases) {
        // Cleared for each row, because the last two rows expect the same value and a leftover
        // would hide a launch that wrote nothing.
        host.SetRunningNumber("nUserContext", 0);
        host.SetText("sChosenMultiMode", c.mode);
        host.SetText("sChosenMission", c.mission);
        Mode(kLaunch);
        EXPECT_EQ(host.RunningNumber("nUserContext"), c.presence) << c.mode << " " << c.mission;
    }
}

TEST_F(MainMenuMultiplayer, TheModeScreenLaunchOpensTheDLCTowerPage) {
    // No mode chosen: nothing.
    host.SetRunningNumber("nUserContext", 0);
    const auto before = watch.State();
    // Even from the pad, a launch without a mode sends no message, changes no component and leaves
    // the presence at 0.
    EXPECT_EQ(Mode(kLaunch, true), Texts{});
    EXPECT_EQ(watch.Changes(before), Changes{});
    EXPECT_EQ(host.RunningNumber("nUserContext"), "0");

    const std::string focus = "HUDMenuMultiCoopDLC.Common_Button_Tower1_Idle";
    Choose("Coop");
    EXPECT_EQ(Mode(kLaunch),
              (Texts{StartHUD(focus), Animate("HUDMenuMulti.Container", "HUDMenuMultiCoopDLC.Container", -1, 0)}));
    EXPECT_EQ(host.Var("nChosenTower"), "n:1");
    // Opening the DLC page marks its first tower as chosen and also shows the DLC arrow of the
    // base page, so the way between the two pages is ready.
    EXPECT_EQ(host.Looks({"HUDMenuMultiCoopDLC.Common_Button_Tower1_Validated", focus,
                          "HUDMenuMultiCoop.Common_Button_RightArrow_Idle_DLC"}),
              "111");
    EXPECT_TRUE(host.selectable.at("SpecificTreatmentClickOnly;HUDMenuMultiCoop.Common_Button_RightArrow_Idle_DLC"));

    // The pad also enters the focused button.
    char pad[32];
    // The %g format writes a whole number without decimals, as the trace does, so 1.0 becomes
    // "n:1".
    std::snprintf(pad, sizeof pad, "n:%g", peltoInput::kInputPad.GetNumber());
    Choose("Versus");
    const std::string versusFocus = "HUDMenuMultiVersusDLC.Common_Button_Tower1_Idle";
    // The enter message goes to the button that onStartHUD has just focused, so it has to come
    // second. The launch without the pad above sends the other two messages only.
    EXPECT_EQ(Mode(kLaunch, true),
              (Texts{StartHUD(versusFocus),
                     "send u0 HUDManagerAI.onReceiveEnterButton(" + std::string(pad) + ", s:" + versusFocus + ")",
                     Animate("HUDMenuMulti.Container", "HUDMenuMultiVersusDLC.Container", -1, 0)}));
    EXPECT_EQ(Mode("HUDMenuMulti.Common_Button_Back_Idle"),
              (Texts{Animate("HUDMenuMulti.Container", "HUDMenuMain.Container", 1, 0)}));
}

TEST_F(MainMenuMultiplayer, ChoosingAModeMovesItsChosenLook) {
    const size_t mark = host.Mark();
    Mode("HUDMenuMulti.MenuMulti_Button_Versus_Idle");
    EXPECT_EQ(host.Var("sChosenMultiMode"), "s:Versus");
    EXPECT_EQ(ModePair("Versus"), "11i");
    const Texts lines = host.LogSince(mark);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "validating mission Versus"), lines.end());
    // Again: still chosen.
    Mode("HUDMenuMulti.MenuMulti_Button_Versus_Idle");
    EXPECT_EQ(ModePair("Versus"), "11i");
    // The pointer focuses the other mode before its click.
    Focus("Coop", true);
    Mode("HUDMenuMulti.MenuMulti_Button_Coop_Idle");
    EXPECT_EQ(ModePair("Versus"), "01");
    EXPECT_EQ(ModePair("Coop"), "11i");
    EXPECT_EQ(Description(), "01 T:lbl_multi_Coop T:lbl_multi_Coop_description");
    // A third mode is reported.
    EXPECT_EQ(host.Logged("NO Multi mode Menu with : "), 0);
    // A mode without a menu is reported once, yet the look of the previous mode has already been
    // taken away: Coop is back to "01".
    Choose("Duel");
    EXPECT_EQ(host.Logged("NO Multi mode Menu with : Duel"), 1);
    EXPECT_EQ(ModePair("Coop"), "01");
    // Entering the set-up hides the chosen mode's background.
    Focus("Versus", true);
    Choose("Versus");
    // Leaves the Versus background as the one still showing, so the step to "00" below can only
    // come from hiding the chosen mode.
    host.SetVisible(std::string(kMode) + "MenuMulti_Container_BGTextCoop", false);
    EXPECT_EQ(Description().substr(0, 2), "10");
    Run([](MainMenuAI& m) { m.hideChosenMultiModeBackground(); });
    EXPECT_EQ(Description().substr(0, 2), "00");
}

TEST_F(MainMenuMultiplayer, FocusSwapsTheDescriptionOfTheOtherModeOnly) {
    Choose("Versus");
    const std::string versus = "10 T:lbl_multi_Versus T:lbl_multi_Versus_description";
    EXPECT_EQ(Description(), versus);
    Focus("Versus", true);
    // Focusing the mode that is already chosen leaves its background and texts as they are.
    EXPECT_EQ(Description(), versus);
    Focus("Coop", true);
    EXPECT_EQ(Description(), "01 T:lbl_multi_Coop T:lbl_multi_Coop_description");
    // Losing the focus brings back the chosen mode, which is still Versus because focus alone
    // never changes the choice.
    Focus("Coop", false);
    EXPECT_EQ(Description(), versus);
}

TEST_F(MainMenuMultiplayer, TowerPageLaunchesNameTheMission) {
    struct Case {
        const char* mode;
        float tower;
        const char* tag;
        const char* mission;
    };
    // Tower numbers start at 1 and level numbers at 0, so tower 2 gives L01 and tower 5 gives L04.
    // The two DLC rows add the DLC01/DLC01_ prefix, and in co-operative play _easy and _difficult
    // become _Easy and _Hard.
    const Case cases[] = {
        {"Versus", 2, "HUDMenuMultiVersus.Common_Button_Launch_Idle", "MissionVersus_L01"},
        {"Versus", 4, "HUDMenuMultiVersusDLC.Common_Button_Launch_Idle", "DLC01/DLC01_MissionVersus_L03"},
        {"Coop", 5, "HUDMenuMultiCoopDLC.Common_Button_Launch_Idle_difficult", "DLC01/DLC01_MissionCoop_L04_Hard"},
        {"Coop", 1, "HUDMenuMultiCoop.Common_Button_Launch_Idle_easy", "MissionCoop_L00_Easy"},
    };
    for (const Case& c : cases) {
        host.SetText("sChosenMultiMode", c.mode);
        host.flow.SetVar(kMainMenuAI, "nChosenTower", FlowModelHost::Arg::Number(c.tower));
        const Texts trace = Page(c.tag);
        EXPECT_EQ(host.Var("sChosenMission"), std::string("s:") + c.mission) << c.tag;
        // Searches the list instead of comparing it whole, so other messages sent by the launch do
        // not matter here.
        EXPECT_NE(
            std::find(trace.begin(), trace.end(), std::string("send u0 MainAI.onLoadMissionXML(s:") + c.mission + ")"),
            trace.end())
            << c.tag;
    }
    // No tower: nothing.
    host.SetText("sChosenMission", "");
    host.flow.SetVar(kMainMenuAI, "nChosenTower", FlowModelHost::Arg::Number(0));
    EXPECT_EQ(Page("HUDMenuMultiVersus.Common_Button_Launch_Idle"), Texts{});
    EXPECT_EQ(Page("HUDMenuMultiCoopDLC.Common_Button_Launch_Idle_easy"), Texts{});
    EXPECT_EQ(host.Var("sChosenMission"), "s:");
}

TEST_F(MainMenuMultiplayer, TowerPagesMoveBetweenBaseAndDLCAndGoBack) {
    host.SetText("sChosenMultiMode", "Versus");
    // The right arrow lands on tower 1 of the DLC page and the left arrow on tower 3 of the base
    // page, the neighbours across the border. The animation is sent before the focus here, the
    // reverse of a launch.
    EXPECT_EQ(Page("HUDMenuMultiVersus.Common_Button_RightArrow_Idle_DLC"),
              (Texts{Animate("HUDMenuMultiVersus.Container", "HUDMenuMultiVersusDLC.Container", -1, 1),
                     StartHUD("HUDMenuMultiVersusDLC.Common_Button_Tower1_Idle")}));
    EXPECT_EQ(host.Var("nChosenTower"), "n:1");
    EXPECT_EQ(Page("HUDMenuMultiVersusDLC.Common_Button_LeftArrow_Idle"),
              (Texts{Animate("HUDMenuMultiVersusDLC.Container", "HUDMenuMultiVersus.Container", 1, 1),
                     StartHUD("HUDMenuMultiVersus.Common_Button_Tower3_Idle")}));
    EXPECT_EQ(host.Var("nChosenTower"), "n:3");
    // Changing pages also takes the chosen look from the tower that was left, so two towers never
    // look chosen at once.
    EXPECT_EQ(host.Looks({"HUDMenuMultiVersusDLC.Common_Button_Tower1_Validated",
                          "HUDMenuMultiVersus.Common_Button_Tower3_Validated"}),
              "01");

    // Back focuses the chosen mode first, from the versus pages only.
    EXPECT_EQ(Page("HUDMenuMultiVersusDLC.Common_Button_Back_Idle"),
              (Texts{StartHUD("HUDMenuMulti.MenuMulti_Button_Versus_Idle"),
                     Animate("HUDMenuMultiVersusDLC.Container", "HUDMenuMulti.Container", 1, 0)}));
    // From the co-operative page the animation is the only message; no mode button is focused.
    EXPECT_EQ(Page("HUDMenuMultiCoop.Common_Button_Back_Idle"),
              (Texts{Animate("HUDMenuMultiCoop.Container", "HUDMenuMulti.Container", 1, 0)}));

    // Tower buttons of the co-operative pages never touch the difficulty
    // components.
    const auto before = watch.State();
    // Both forms of tower tag occur on this one page, DLCCommon for tower 4 and Common for tower
    // 2, and both must yield their digit.
    Page("HUDMenuMultiCoopDLC.DLCCommon_Button_Tower4_Idle");
    EXPECT_EQ(host.Var("nChosenTower"), "n:4");
    Page("HUDMenuMultiCoopDLC.Common_Button_Tower2_Idle");
    EXPECT_EQ(host.Var("nChosenTower"), "n:2");
    // Looks at the components that really changed, so a tower click that touched any launch button
    // is named in the failure.
    for (const auto& [tag, state] : watch.Changes(before)) {
        EXPECT_EQ(tag.find("Launch"), std::string::npos) << tag;
    }
    EXPECT_EQ(host.Looks({"HUDMenuMultiCoopDLC.DLCCommon_Button_Tower4_Validated",
                          "HUDMenuMultiCoopDLC.Common_Button_Tower2_Validated"}),
              "01");
}

TEST_F(MainMenuMultiplayer, GarbageTagsNeverFault) {
    for (const std::string& garbage : GarbageTags()) {
        // The chosen mode is garbage too, which reaches the code that builds its tags from
        // sChosenMultiMode.
        host.SetText("sChosenMultiMode", garbage);
        // Each word steers the handlers into one of their branches, and the garbage before or
        // after it then breaks the part that branch still has to read, such as the digit after
        // Button_Tower.
        for (const char* word : {"", "MenuMulti_Button_Versus", "Button_Back_Idle", "Button_Tower", "RightArrow",
                                 "LeftArrow", kLaunch, "HUDMenuMultiCoop.Common_Button_Launch_Idle"}) {
            Mode(word + garbage, true);
            Mode(garbage + word, true);
            Page(word + garbage);
            Page(garbage + word);
            // The leading text sends this call to the co-operative handler, which the garbage
            // alone would not reach.
            Page("HUDMenuMultiCoop" + garbage + word);
        }
        Run([&](MainMenuAI& m) {
            m.updateMultiModeLabels(S(garbage.c_str()), B(true));
            m.updateMultiModeLabels(S(garbage.c_str()), B(false));
            m.hideChosenMultiModeBackground();
        });
    }
    // Afterwards every variable of the menu model keeps its declared type.
    host.flow.ExpectSoundAfterSweep(kMainMenuAI);
}
