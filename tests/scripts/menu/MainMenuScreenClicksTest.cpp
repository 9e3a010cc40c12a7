// Touches on the pack's tablet mission screen, endless set-up screen and
// confirmation popup, from the button's own click action through the menu
// input router, the input manager and the HUD manager to the main menu's
// treatment of that screen.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "EngineCore/HighLevel/HUD/HUDTree.h"
#include "MainMenuHost.h"
#include "MenuClickTags.h"
#include "scripts/GameEnums.h"

using namespace main_menu_test;

namespace {

bool HasPart(const Texts& trace, const std::string& part) {
    for (const std::string& line : trace) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The menu with its input chain on one touch player, and the pack's
// screens registered with the HUD manager as the menu registers them.
class TouchMenu {
public:
    TouchMenu() {
        h.SetTablet(true);
        h.devices[0] = {kTouch, 0.0f};
        h.flow.OverridePackage("korvaGame", "isInMenu", [](i32, const Value*, Value* r) {
            r[0] = B(true);
            return 1;
        });
        h.flow.OverridePackage("peltoInput", "getInput", [](i32, const Value*, Value* r) {
            r[0] = N(kTouch);
            r[1] = N(0.0f);
            return 2;
        });
        for (const char* model : {"HUDManagerAI", "MenuManagerAI", "InputManager", "GenericPopupAI"}) {
            EXPECT_NE(h.flow.Attach(model), nullptr) << model;
        }
        h.flow.Tick();
        h.flow.SetVar("MenuManagerAI", "bEnable", Arg::Boolean(true));
        h.flow.SetVar("MenuManagerAI", "nCurrentPlayer", Arg::Number(1.0f));
        h.flow.SetVar("InputManager", "bEnable", Arg::Boolean(true));
        h.flow.SetVar("GenericPopupAI", "bUseTabletHUD", Arg::Boolean(true));
    }

    void Register(const std::string& templateName, const std::string& owner, const std::string& prefix) {
        const std::string text = PackTemplate(templateName);
        ASSERT_FALSE(text.empty()) << templateName;
        ASSERT_TRUE(h.flow.AddHUDTemplate(templateName, text));
        h.flow.Send("HUDManagerAI", "onAddHUDInstance",
                    {Arg::Text(templateName), Arg::Text(owner), Arg::Nil(), Arg::Text(prefix)});
        h.flow.Flush();
        ASSERT_NE(h.Visible(prefix + ".Container"), "-") << prefix;
        clicks[prefix] = WiredClicks(text);
    }

    // Runs the button's click action and the frames that carry it on.
    Texts Touch(const std::string& prefix, const std::string& button) {
        std::string action;
        for (const WiredClick& click : clicks[prefix]) {
            action = click.button == button ? click.action : action;
        }
        EXPECT_FALSE(action.empty()) << button << " has no click";
        h.flow.SetVar("HUDManagerAI", "nNbFramesSinceLastReceivedAction", Arg::Number(10.0f));
        h.flow.ClearTrace();
        h.flow.RunAs("HUDManagerAI", [&] { OVXX::hud.callAction(h.UserHandle(), S((prefix + "." + action).c_str())); });
        for (int i = 0; i < 4; ++i) {
            h.flow.Tick();
        }
        // A slide holds the menu's input until it ends.
        h.flow.RunFor(2.0f);
        EXPECT_EQ(h.flow.State("HUDManagerAI"), "idle");
        return h.flow.TraceTexts();
    }

    MainMenuHost h;
    std::map<std::string, std::vector<WiredClick>> clicks;
};

}  // namespace

TEST(MainMenuMissionScreenTouches, TheSecondTowersButtonsReachTheMissionTreatment) {
    TouchMenu menu;
    MainMenuHost& h = menu.h;
    for (const char* name : {"HUDMenuMissionTablet1", "HUDMenuMissionTablet2", "HUDMenuMissionTablet3"}) {
        menu.Register(name, kMainMenuAI, std::string("HUDMenuMission") + name[20]);
    }
    menu.Register("HUDMenuMainTablet", kMainMenuAI, "HUDMenuMain");
    const std::string screen = "HUDMenuMission2.Container";

    Texts trace = menu.Touch("HUDMenuMission2", "CommonTablet_Button_Back_Idle");
    EXPECT_TRUE(HasPart(
        trace, "now u0 MainMenuAI.onClickedButton(n:5, s:HUDMenuMissionTablet2.CommonTablet_Button_Back_Idle)"));
    EXPECT_TRUE(HasPart(trace, Slide(screen, "HUDMenuMain.Container", "1", "0")));

    trace = menu.Touch("HUDMenuMission2", "MenuMissionTablet2_Button_LeftArrow_Idle");
    EXPECT_TRUE(HasPart(trace, Slide(screen, "HUDMenuMission1.Container", "1", "1")));
    trace = menu.Touch("HUDMenuMission2", "MenuMissionTablet2_Button_RightArrow_Idle");
    EXPECT_TRUE(HasPart(trace, Slide(screen, "HUDMenuMission3.Container", "-1", "1")));

    trace = menu.Touch("HUDMenuMission2", "CommonTablet_Button_Help_Idle");
    EXPECT_TRUE(HasPart(trace, "GenericPopupAI.onCreatePopup(n:4, s:T:lbl_mission_help"));

    // A mission touched once is chosen, touched again it opens the arcane
    // screen, which goes back to this tower's screen.
    h.SetText("sChosenMission", "Mission06");
    trace = menu.Touch("HUDMenuMission2", "CommonTablet02_Button_Mission07_Idle");
    EXPECT_FALSE(HasPart(trace, "MainAI.onLoadMissionXML"));
    EXPECT_EQ(h.Var("sChosenMission"), "s:Mission07");
    trace = menu.Touch("HUDMenuMission2", "CommonTablet02_Button_Mission07_Idle");
    EXPECT_TRUE(HasPart(trace, "now u0 MainAI.onLoadMissionXML(s:Mission07)"));
    EXPECT_EQ(h.Var("sContainerToGetBackFromArcaneMenu"), "s:" + screen);
}

// The first tower's screen opened with mission 2 open (its highest, so
// chosen), then box 1 tapped: a tap on the middle of box 2 lands on its
// button (not on the lock picture laid under it) and chooses mission 2; a
// second tap launches it.
TEST(MainMenuMissionScreenTouches, AnOpenMissionBoxTakesTheTapsOverItsLock) {
    TouchMenu menu;
    MainMenuHost& h = menu.h;
    // The HUD manager sizes the screen for a 1024 x 600 display.
    h.flow.SetVar("HUDManagerAI", "nViewportRatio", Arg::Number(1024.0f / 600.0f));
    h.flow.SetVar("HUDManagerAI", "nBaseViewportRatio", Arg::Number(1.6f));
    menu.Register("HUDMenuMissionTablet1", kMainMenuAI, "HUDMenuMission1");
    menu.Register("HUDMenuMainTablet", kMainMenuAI, "HUDMenuMain");
    h.SetStored("CampaignProgression", "bMission01Availabled", B(true));
    h.SetStored("CampaignProgression", "bMission02Availabled", B(true));
    h.Run([](MainMenuAI& m) {
        m.refreshChapterMissions(N(1));
        m.selectMission(m.GetVariable(S("nLastMissionAvailable")));
    });
    h.SetVisible("HUDMenuMission1.Container", true);
    ASSERT_EQ(h.Looks({"HUDMenuMission1.CommonTablet02_Button_Mission02_Idle",
                       "HUDMenuMission1.CommonTablet_Container_MissionLocked_02"}),
              "11");
    // A tap on the middle of the mission's box: the component it finds
    // must be the box's button, whose click then runs.
    const auto tap = [&](int mission) {
        const std::string button = "CommonTablet02_Button_Mission0" + std::to_string(mission) + "_Idle";
        HUDElement* box = h.flow.Component("HUDMenuMission1." + button);
        EXPECT_NE(box, nullptr);
        if (box == nullptr) {
            return Texts{};
        }
        HUDTree* tree = box->GetTree();
        const HUDElement* hit =
            tree->GetComponentAtPoint(box->GetScreenPosition(Vector2{0.0f, 0.0f}, tree->GetInverseAspectRatio()));
        const char* tag = hit != nullptr ? tree->GetComponentTag(hit) : nullptr;
        EXPECT_EQ(hit, box) << "the tap hits " << (tag != nullptr ? tag : "nothing");
        return hit == box ? menu.Touch("HUDMenuMission1", button) : Texts{};
    };
    tap(1);
    ASSERT_EQ(h.Var("sChosenMission"), "s:Mission01");
    const size_t mark = h.Log().size();
    Texts trace = tap(2);
    const Texts logged = h.LogSince(mark);
    EXPECT_TRUE(HasPart(logged, "[MissionSelection] validating mission 2")) << ::testing::PrintToString(logged);
    EXPECT_FALSE(HasPart(trace, "MainAI.onLoadMissionXML"));
    EXPECT_EQ(h.Var("sChosenMission"), "s:Mission02");
    trace = tap(2);
    EXPECT_TRUE(HasPart(trace, "now u0 MainAI.onLoadMissionXML(s:Mission02)")) << ::testing::PrintToString(trace);
}

TEST(MainMenuSurvivalTouches, TheSetUpScreensArcaneIconOpensTheArcaneScreen) {
    TouchMenu menu;
    MainMenuHost& h = menu.h;
    menu.Register("HUDMenuSurvivalRecapTablet", kMainMenuAI, "HUDMenuSurvivalRecap");
    menu.Register("HUDMenuArcanesTablet", kMainMenuAI, "HUDMenuArcanes");
    h.SetText("sChosenMission", "Endless01");
    const Texts trace = menu.Touch("HUDMenuSurvivalRecap", "MenuSurvivalRecapTablet_ButtonPct_ArcanesChoice02_Idle");
    EXPECT_TRUE(HasPart(trace, "now u0 MainAI.onLoadMissionXML(s:Endless01)"));
    EXPECT_TRUE(HasPart(trace, Slide("HUDMenuSurvivalRecap.Container", "HUDMenuArcanes.Container", "-1", "0")));
    EXPECT_EQ(h.Var("sContainerToGetBackFromArcaneMenu"), "s:HUDMenuSurvivalRecap.Container");
}

TEST(MainMenuHomeQuitTouches, TheConfirmationsAnswersComeBackToTheMainMenu) {
    for (const char* answer : {"no", "yes"}) {
        SCOPED_TRACE(answer);
        TouchMenu menu;
        MainMenuHost& h = menu.h;
        menu.Register("HUDPopupMenuTablet", "GenericPopupAI", "HUDPopupMenu");
        menu.Register("HUDMenuMainTablet", kMainMenuAI, "HUDMenuMain");
        h.flow.TraceSlots({Slot::application_quit});
        h.flow.Send(kMainMenuAI, "onClickedButton",
                    {Arg::Number(kTouch), Arg::Text("HUDMenuMain.CommonTablet_Button_Text_Idle_Quit")});
        h.flow.Flush();
        h.flow.Flush();
        ASSERT_EQ(h.flow.Var("GenericPopupAI", "sAIModel"), "s:MainMenuAI");

        const std::string tag = std::string("HUDPopupMenuTablet.Common_Button_Text_Idle_") + answer;
        const Texts trace = menu.Touch("HUDPopupMenu", std::string("Common_Button_Text_Idle_") + answer);
        EXPECT_TRUE(HasPart(trace, "now u0 GenericPopupAI.onClickedButton(n:5, s:" + tag + ")"));
        EXPECT_TRUE(HasPart(trace, "send u0 MainMenuAI.onClickedButton(n:5, s:" + tag + ")"));
        EXPECT_TRUE(HasPart(trace, "send u0 GenericPopupAI.onDestroyPopup(n:0, n:0)"));
        EXPECT_EQ(HasPart(trace, "call application.quit()"), std::string(answer) == "yes");
    }
}

// Each button the pack's tablet main screen shows leads somewhere: the
// play and campaign buttons to the first tower's mission screen, endless to
// its set-up screen, options to the help and options screen, quit to its
// confirmation and the shop button to the shop.
TEST(MainMenuHomeTouches, EveryShownButtonOfThePacksMainScreenLeadsSomewhere) {
    const struct {
        const char* button;
        std::string sent;
    } cases[] = {
        {"Common_Button_Idle_Play_PC", Slide("HUDMenuMain.Container", "HUDMenuMission1.Container", "-1", "0")},
        {"CommonTablet_Button_Text_Idle_Campaign",
         Slide("HUDMenuMain.Container", "HUDMenuMission1.Container", "-1", "0")},
        {"CommonTablet_Button_Text_Idle_Endless",
         Slide("HUDMenuMain.Container", "HUDMenuSurvivalRecap.Container", "-1", "0")},
        {"CommonTablet_Button_Text_Idle_options",
         Slide("HUDMenuMain.Container", "HUDMenuHelpOptions.Container", "1", "0")},
        {"CommonTablet_Button_Text_Idle_Quit", "send u0 GenericPopupAI.onCreatePopup("},
        {"CommonTablet_Button_Text_Idle_Shop", "send u0 FreemiumGameplayManagerAI.onOpenPeltoShop("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        TouchMenu menu;
        menu.Register("HUDMenuMainTablet", kMainMenuAI, "HUDMenuMain");
        for (const char* name : {"HUDMenuMissionTablet1", "HUDMenuMissionTablet2", "HUDMenuMissionTablet3"}) {
            menu.Register(name, kMainMenuAI, std::string("HUDMenuMission") + name[20]);
        }
        menu.Register("HUDMenuSurvivalRecapTablet", kMainMenuAI, "HUDMenuSurvivalRecap");
        menu.Register("HUDMenuHelpOptionsTablet", "HelpOptionAI", "HUDMenuHelpOptions");
        const Texts trace = menu.Touch("HUDMenuMain", c.button);
        EXPECT_TRUE(HasPart(trace, c.sent));
    }
}

// A new save has no endless tower chosen: the set-up screen loads no
// mission and its play button opens the tower list instead of starting a
// game without one.
TEST(MainMenuSurvivalTouches, WithoutAChosenTowerPlayOpensTheTowerList) {
    TouchMenu menu;
    menu.Register("HUDMenuMainTablet", kMainMenuAI, "HUDMenuMain");
    menu.Register("HUDMenuSurvivalRecapTablet", kMainMenuAI, "HUDMenuSurvivalRecap");
    menu.Register("HUDMenuEndlessTablet", kMainMenuAI, "HUDMenuEndless");
    Texts trace = menu.Touch("HUDMenuMain", "CommonTablet_Button_Text_Idle_Endless");
    EXPECT_FALSE(HasPart(trace, "MainAI.onLoadMissionXML"));
    trace = menu.Touch("HUDMenuSurvivalRecap", "CommonTablet_Button_EmptyBtn_Idle_Play");
    EXPECT_TRUE(HasPart(trace, Slide("HUDMenuSurvivalRecap.Container", "HUDMenuEndless.Container", "-1", "0")));
    EXPECT_FALSE(HasPart(trace, "MainAI.onStartGame"));
    // The tower list's back button goes back to the set-up screen.
    trace = menu.Touch("HUDMenuEndless", "CommonTablet_Button_Back_Idle");
    EXPECT_TRUE(HasPart(trace, Slide("HUDMenuEndless.Container", "HUDMenuSurvivalRecap.Container", "1", "0")));
}
