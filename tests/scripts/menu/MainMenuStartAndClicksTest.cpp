// The main menu's start, its click dispatch, the main screen's buttons in
// both layouts and the campaign mission and survival set-up screens.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainMenuHost.h"

using namespace main_menu_test;

namespace {

// Whether the expected lines occur in the trace in this order.
::testing::AssertionResult InOrder(const Texts& trace, const Texts& expected) {
    // The position only moves forward, so each expected line is searched for after the one matched
    // before it, and other lines may lie between. With the trace a, b, c the list a, c passes and
    // c, a fails. An empty list passes on any trace.
    size_t at = 0;
    for (const std::string& line : expected) {
        while (at < trace.size() && trace[at] != line) {
            ++at;
        }
        if (at == trace.size()) {
            // The failure prints the whole trace, since a line that is present but too early looks
            // the same here as one that is absent.
            std::string all;
            for (const std::string& t : trace) {
                all += "\n  " + t;
            }
            return ::testing::AssertionFailure() << "missing or out of order: " << line << "\ntrace:" << all;
        }
        // Stepping past the match makes a line that is expected twice need two occurrences.
        ++at;
    }
    return ::testing::AssertionSuccess();
}

// The whole line has to be equal, arguments included; a prefix or a part of a line doesn't count.
bool Contains(const Texts& trace, const std::string& line) {
    for (const std::string& t : trace) {
        if (t == line) {
            return true;
        }
    }
    return false;
}

// Both ends are included, and a range whose end lies before its start stores nothing: Finish(h, 1,
// 0, true) leaves a campaign with no mission won.
void Finish(MainMenuHost& h, int from, int to, bool won) {
    for (int i = from; i <= to; ++i) {
        char key[40];
        // The number has two digits in the stored key, so mission 7 becomes bMission07Finished.
        std::snprintf(key, sizeof key, "bMission%02dFinished", i);
        h.SetStored("CampaignProgression", key, B(won));
    }
}

// The callers start at mission 2, because mission 1 is playable without a stored flag. With an end
// of 1 nothing is stored and mission 1 stays the only one open.
void Available(MainMenuHost& h, int from, int to, bool available) {
    for (int i = from; i <= to; ++i) {
        char key[40];
        std::snprintf(key, sizeof key, "bMission%02dAvailabled", i);
        h.SetStored("CampaignProgression", key, B(available));
    }
}

// A click as HUDManagerAI hands it over, delivered with what it queued.
Texts Click(MainMenuHost& h, const std::string& tag, float input = 0) {
    h.flow.ClearTrace();
    h.flow.Send(kMainMenuAI, "onClickedButton", {Arg::Number(input), Arg::Text(tag)});
    // The first flush delivers the click, the second the messages that its treatment put in the
    // queue.
    h.flow.Flush();
    h.flow.Flush();
    Texts trace;
    for (const std::string& line : h.flow.TraceTexts()) {
        // The click's own send line is left out, so an empty result means that the click led to no
        // traced message or call.
        if (line.rfind("send u0 MainMenuAI.onClickedButton(", 0) != 0) {
            trace.push_back(line);
        }
    }
    return trace;
}

const std::string kPopupDestroy = "send u0 GenericPopupAI.onDestroyPopup(n:0, n:0)";

}  // namespace

TEST(MainMenuStart, BackFromAMissionReopensItsTower) {
    // ret is the argument given to onStart, next the answer to the menu's question for MainAI's
    // next mission, and chosen the mission the menu still holds from before.
    struct Case {
        bool tablet;
        Arg ret;
        const char* next;
        const char* chosen;
        int finishedUpTo;  // missions 1..n won
        int availableUpTo;
        const char* container;  // "" when the campaign does not open
    };
    // The campaign opens only when onStart gets true and the next mission is a numbered campaign
    // one; nil, false, an empty name and the coop, versus, endless and tower names stay on the
    // main screen. The next mission doesn't decide the tower: on the tablet Mission06 opens tower
    // 2 with missions 1 to 5 won, but tower 1 with none won. The classic layout goes by the
    // highest available mission, so 7 opens tower 2 and 15 opens tower 3 even when Mission02 is
    // next.
    const Case cases[] = {
        {true, Arg::Nil(), "Mission06", "Mission05", 5, 6, ""},
        {false, Arg::Nil(), "Mission06", "Mission05", 5, 6, ""},
        {true, Arg::Boolean(true), "Mission06", "Mission05", 5, 6, "HUDMenuMission2.Container"},
        {true, Arg::Boolean(true), "Mission15", "Mission15", 15, 15, "HUDMenuMission3.Container"},
        {true, Arg::Boolean(true), "Mission06", "", 0, 1, "HUDMenuMission1.Container"},
        {true, Arg::Boolean(true), "Mission06", "Missionxx", 0, 1, "HUDMenuMission1.Container"},
        {true, Arg::Boolean(true), "Mission06", "Mission-9", 0, 1, "HUDMenuMission1.Container"},
        {true, Arg::Boolean(false), "Mission06", "Mission05", 5, 6, ""},
        {true, Arg::Boolean(true), "", "Mission05", 5, 6, ""},
        {true, Arg::Boolean(true), "MissionCoop01", "Mission05", 5, 6, ""},
        {true, Arg::Boolean(true), "MissionVersus01", "Mission05", 5, 6, ""},
        {true, Arg::Boolean(true), "EndlessMission1", "Mission05", 5, 6, ""},
        {true, Arg::Boolean(true), "Tower1", "Mission05", 5, 6, ""},
        {false, Arg::Boolean(true), "Mission06", "Mission05", 5, 7, "HUDMenuCampaign2.Container"},
        {false, Arg::Boolean(true), "Mission02", "Mission01", 1, 1, "HUDMenuCampaign1.Container"},
        {false, Arg::Boolean(true), "Mission02", "Mission01", 1, 15, "HUDMenuCampaign3.Container"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tablet ? "tablet " : "classic ") + c.next + " / " + c.chosen);
        MainMenuHost h;
        h.SetTablet(c.tablet);
        // Progress, the chosen mission and MainAI's answer have to be in place before onStart is
        // sent, since its treatment reads them.
        Finish(h, 1, c.finishedUpTo, true);
        Available(h, 2, c.availableUpTo, true);
        h.SetText("sChosenMission", c.chosen);
        h.flow.AnswerVariable("MainAI", "sNextMissionName", Arg::Text(c.next));
        // Clearing here keeps the messages of the set-up out of the order checked below.
        h.flow.ClearTrace();
        h.flow.Send(kMainMenuAI, "onStart", {c.ret});
        h.flow.Flush();
        const Texts trace = h.flow.TraceTexts();
        const std::string fade = "send u0 MusicAI.onFadeSound()";
        const std::string hideMain = "send u0 HUDManagerAI.onChangeVisibleStateForHUD(s:HUDMenuMain.Container, b:0)";
        // Only the start of this line is compared, because its second argument doesn't matter
        // here.
        const std::string backNavigation = "send u0 HelpOptionAI.onSetBackNavigation(s:HUDMenuMain, ";
        bool mainSetUp = false;
        for (const std::string& line : trace) {
            mainSetUp = mainSetUp || line.rfind(backNavigation, 0) == 0;
        }
        // The main screen is set up in each case, also when a tower screen then takes its place.
        EXPECT_TRUE(mainSetUp);
        if (std::string(c.container).empty()) {
            EXPECT_TRUE(InOrder(trace, {fade}));
            EXPECT_FALSE(Contains(trace, hideMain));
            // No tower screen is shown, started or entered.
            for (const std::string& line : trace) {
                // A line fails only when it both names a tower screen and opens one, so messages
                // that merely mention such a screen are let through.
                const bool towerScreen = line.find("HUDMenuMission") != std::string::npos ||
                                         line.find("HUDMenuCampaign") != std::string::npos;
                const bool opens = line.find("onStartHUD(") != std::string::npos ||
                                   line.find("onGoToMenu(") != std::string::npos ||
                                   line.find("onChangeVisibleStateForHUD(") != std::string::npos;
                EXPECT_FALSE(towerScreen && opens) << line;
            }
            continue;
        }
        const std::string container = c.container;
        const std::string show = "send u0 HUDManagerAI.onChangeVisibleStateForHUD(s:" + container + ", b:1)";
        if (c.tablet) {
            // The tablet hides the main screen before it shows the tower, and only then starts and
            // enters the tower's container.
            EXPECT_TRUE(InOrder(trace, {fade, hideMain, show, "now u0 HUDManagerAI.onStartHUD(s:" + container + ")",
                                        "now u0 HUDManagerAI.onGoToMenu(s:" + container + ")"}));
        } else {
            // HUDMenuCampaign has 15 characters, so the character at position 15 is the tower's
            // digit: 2 in HUDMenuCampaign2.Container.
            const std::string tower = container.substr(15, 1);
            char button[96];
            // The classic layout starts the screen on a button, not on its container: the one of
            // the highest available mission. With 7 available that is
            // HUDMenuCampaign2.MenuCampaign2_Button_Mission07_Idle.
            std::snprintf(button, sizeof button, "HUDMenuCampaign%s.MenuCampaign%s_Button_Mission%02d_Idle",
                          tower.c_str(), tower.c_str(), c.availableUpTo);
            EXPECT_TRUE(InOrder(
                trace, {fade, hideMain, std::string("send u0 HUDManagerAI.onStartHUD(s:") + button + ")", show}));
            EXPECT_EQ(h.Var("nLastMissionAvailable"), "n:" + std::to_string(c.availableUpTo));
        }
    }
}

TEST(MainMenuDispatch, TabletWordsReachTheirTreatment) {
    struct Case {
        const char* tag;
        std::string line;
    };
    // The shop's last argument is the screen the click came from, up to its dot and without the
    // word Tablet: HUDMenuArcanesTablet becomes HUDMenuArcanes., and a tag without a dot gives an
    // empty text. The first tag holds both BuyFull and PlayerFaithBar, and PlayerFaithBar wins.
    // The purchase of a whole menu also drops the leading HUD, so HUDMenuConsoTablet becomes
    // MenuConso, and the plain shop button names no product and sends nil.
    const Case cases[] = {
        {"HUDMenuMain.MenuMainTablet_Button_BuyFull_Idle_PlayerFaithBar",
         "send u0 FreemiumGameplayManagerAI.onOpenPeltoShop(s:Korvas1000, s:MainMenuAI, s:onProductPurchased, "
         "s:HUDMenuMain.)"},
        {"HUDMenuArcanesTablet.CommonTablet_Button_Idle_PlayerFaithBar",
         "send u0 FreemiumGameplayManagerAI.onOpenPeltoShop(s:Korvas1000, s:MainMenuAI, s:onProductPurchased, "
         "s:HUDMenuArcanes.)"},
        {"PlayerFaithBar",
         "send u0 FreemiumGameplayManagerAI.onOpenPeltoShop(s:Korvas1000, s:MainMenuAI, "
         "s:onProductPurchased, s:)"},
        {"HUDMenuConsoTablet.CommonTablet_Button_BuyFull_Idle",
         "send u0 FreemiumGameplayManagerAI.onWantToPurchaseAllMenu(s:MenuConso, s:MainMenuAI, s:onProductPurchased)"},
        {"HUDMenuMain.Button_GetFreeKorvas_Idle", "send u0 GiftManagerAI.onLaunchAdvertiserMenu()"},
        {"HUDPopupMenu.CommonTablet_Button_yes_Idle", kPopupDestroy},
        {"HUDMenuMain.MenuMainTablet_Button_Shop_Idle",
         "send u0 FreemiumGameplayManagerAI.onOpenPeltoShop(nil, s:MainMenuAI, s:onProductPurchased, s:HUDMenuMain.)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        MainMenuHost h;
        h.SetTablet(true);
        EXPECT_TRUE(Contains(Click(h, c.tag), c.line));
    }
    // The hosts of the loop are gone with their logs, so the log lines are counted on a host of
    // their own.
    MainMenuHost h;
    h.SetTablet(true);
    Click(h, "HUDMenuConsoTablet.CommonTablet_Button_BuyFull_Idle");
    EXPECT_EQ(h.Logged("[ArcaneMenu] user wants to purchase all in menu : [MenuConso]"), 1);
    Click(h, "HUDMenuMain.Button_GetFreeKorvas_Idle");
    EXPECT_EQ(h.Logged("[HUD] User has clicked on GetFreeKorvas button, showing TapJoy offer."), 1);
}

TEST(MainMenuDispatch, ClassicWordsAndUnmatchedTags) {
    MainMenuHost h;
    h.SetTablet(false);
    // The number in the message differs with the answer: yes closes with 0, the number the quit
    // question is created with, and ok closes with 4, the number of the help popup.
    EXPECT_TRUE(Contains(Click(h, "HUDPopupMenu.Common_Button_yes_Idle"), kPopupDestroy));
    EXPECT_TRUE(
        Contains(Click(h, "HUDPopupMenu.Common_Button_ok_Idle"), "send u0 GenericPopupAI.onDestroyPopup(n:4, n:0)"));
    // Buying words mean nothing to the classic layout.
    EXPECT_TRUE(Click(h, "HUDMenuConsoTablet.CommonTablet_Button_BuyFull_Idle").empty());
    for (bool tablet : {true, false}) {
        h.SetTablet(tablet);
        // The last tag names a screen but holds no word with a treatment, so it is reported just
        // like an empty tag or one without a dot.
        for (const char* tag : {"", "Nothing", "HUDMenuStart.Button"}) {
            SCOPED_TRACE(tag);
            // The mark limits the log to this click; the same host has already reported the
            // earlier tags.
            const size_t mark = h.Mark();
            EXPECT_TRUE(Click(h, tag).empty());
            EXPECT_TRUE(InOrder(h.LogSince(mark), {std::string("[HUD] : No treatment for button ") + tag}));
        }
    }
}

TEST(MainMenuDispatch, GarbageTagsNeverFault) {
    const std::string longTag(600, 'x');
    // The tags break the expected form in different ways: no dot, a screen name without a button,
    // a word whose number is absent or followed by more text, and names much longer than a real
    // tag.
    const Texts tags = {"",
                        "nodot",
                        "BuyFull",
                        "HUDMenuArcanes_Arc",
                        "HUDMenuArcanesTablet.Buy_Arc0",
                        "HUDMenuArcanesTablet.Buy_Arc9",
                        "HUDMenuArcanesTablet.Buy_Arc1Pow",
                        "HUDMenuMission.Button_Mission",
                        "HUDMenuMissionTablet.Arrow",
                        "HUDMenuSurvivalRecap",
                        "HUDMenuMain",
                        "HUDPopup",
                        longTag,
                        "HUDMenuMain." + longTag};
    for (bool tablet : {true, false}) {
        // One host takes all the tags of a layout, so a state spoiled by one tag would still be
        // there for the next and for the checks at the end.
        MainMenuHost h;
        h.SetTablet(tablet);
        for (const std::string& tag : tags) {
            SCOPED_TRACE(tag.substr(0, 40));
            Click(h, tag);
            // The treatments are also called directly, because the dispatch would pass most of
            // these tags to none of them. Both layouts' functions run on each host, whichever
            // layout is set.
            h.As([&](MainMenuAI& m) {
                m.clickOnMainMenuTablet(S(tag.c_str()), N(0));
                m.clickOnMainMenu(S(tag.c_str()), N(0));
                m.clickOnMissionMenuTablet(S(tag.c_str()), B(false));
                m.clickOnSurvivalRecapTablet(S(tag.c_str()), B(false));
            });
            // Messages queued by the direct calls are delivered before the next tag, so a fault in
            // handling them shows up under the tag that caused it.
            h.flow.Flush();
        }
        // The model still answers: an unknown button is still reported,
        // and no variable took another type.
        const size_t mark = h.Mark();
        EXPECT_TRUE(Click(h, "Nothing").empty());
        EXPECT_TRUE(InOrder(h.LogSince(mark), {"[HUD] : No treatment for button Nothing"}));
        h.flow.ExpectSoundAfterSweep(kMainMenuAI);
    }
}

TEST(MainMenuHome, TabletMainScreenButtons) {
    struct Case {
        const char* tag;
        Texts lines;
    };
    const std::string main = "HUDMenuMain.Container";
    // Some tags hold two known words and so fix which one is tested first: options_Facebook opens
    // the options and doesn't log in, and Achievement_Challenge opens the achievements and not the
    // challenge popup. Quit only asks its question; the application ends on the popup's yes, after
    // the popup has been destroyed.
    const Case cases[] = {
        {"HUDMenuMain.MenuMainTablet_Button_Endless_Idle", {Slide(main, "HUDMenuSurvivalRecap.Container", "-1", "0")}},
        {"HUDMenuMain.MenuMainTablet_Button_OxuNews_Idle",
         {"pkg peltoBusiness.logEventForStat(s:RavAdidOzursClicked, b:0)",
          "send u0 RavAdidOzur.onDisplayRavAdidOzur()"}},
        {"HUDMenuMain.MenuMainTablet_Button_Scoreloop_Idle", {Slide(main, "HUDMenuScoreloop.Container", "1", "0")}},
        {"HUDMenuMain.MenuMainTablet_Button_Idle_Brennix",
         {"pkg peltoSocial.openBrennixWebNews(b:1)",
          "send u0 HUDAnimationFactory.onStopHUDAnimation(s:HUDMenuMain.MenuMainTablet_Button_Text_Idle_Brennix)",
          "send u0 HUDAnimationFactory.onStopHUDAnimation(s:HUDMenuMain.MenuMainTablet_Container_Pastille_Brennix)"}},
        {"HUDMenuMain.MenuMainTablet_Button_Lumra_Idle", {"pkg peltoSocial.openLumra()"}},
        {"HUDMenuMain.MenuMainTablet_Button_options_Facebook", {Slide(main, "HUDMenuHelpOptions.Container", "1", "0")}},
        {"HUDMenuMain.MenuMainTablet_Button_Achievement_Challenge",
         {"pkg peltoSocial.HasSpecificUI(n:0)", "send u0 AchievementsAI.onClickedAchievementButton()"}},
        {"HUDMenuMain.MenuMainTablet_Button_Challenge_Idle",
         {"send u0 ChallengeHUDManagerAI.onWantToShowChallengePopup(s:HUDMenuMain.)"}},
        {"HUDMenuMain.MenuMainTablet_Button_leaderboards_Idle",
         {"send u0 LeaderBoardsAI.onWantToShowLeaderboards(s:HUDMenuMain)"}},
        {"HUDMenuMain.MenuMainTablet_Button_DailyObject_Idle",
         {"send u0 FreemiumGameplayManagerAI.onOpenPeltoShop(s:Pack_Daily, s:MainMenuAI, s:onProductPurchased, "
          "s:HUDMenuMain.)"}},
        {"HUDMenuMain.MenuMainTablet_Button_Quit_Idle",
         {"send u0 GenericPopupAI.onCreatePopup(n:0, s:T:lbl_confirm_quit_game, n:0.2, nil, s:MainMenuAI, "
          "s:onClickedButton, nil, n:1)"}},
        {"HUDPopupMenu.CommonTablet_Button_yes_Idle", {kPopupDestroy, "call application.quit()"}},
        {"HUDPopupMenu.CommonTablet_Button_no_Idle", {kPopupDestroy}},
        {"HUDMenuMain.MenuMainTablet_Button_Facebook_Idle", {"send u0 FacebookAI.onLogin()"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        MainMenuHost h;
        h.SetTablet(true);
        // The daily object button opens the shop on this pack, which is why its row expects
        // Pack_Daily.
        h.SetText("sRecommandedPack", "Pack_Daily");
        // Package calls and the quit call are not messages, so they are traced on request; the pkg
        // and call lines of the rows depend on these three lines.
        h.flow.TracePackage("peltoBusiness", "logEventForStat");
        h.flow.TracePackage("peltoSocial");
        h.flow.TraceSlots({Slot::application_quit});
        const Texts trace = Click(h, c.tag);
        EXPECT_TRUE(InOrder(trace, c.lines));
        // Each row is checked for quitting, and the popup's yes is the only tag that may do it.
        const bool quits = Contains(trace, "call application.quit()");
        EXPECT_EQ(quits, std::string(c.tag).find("yes") != std::string::npos);
    }
}

TEST(MainMenuHome, TabletCampaignOpensTheFirstTowerNotWon) {
    // The campaign opens at the first mission not yet won, with five missions to a tower. With
    // none won that is mission 1 in tower 1, with 7 won it is mission 8 in tower 2, and with all
    // 15 won the last tower stays.
    for (const auto& [won, tower] : {std::pair{0, "1"}, std::pair{7, "2"}, std::pair{15, "3"}}) {
        SCOPED_TRACE(won);
        MainMenuHost h;
        h.SetTablet(true);
        Finish(h, 1, won, true);
        const Texts trace = Click(h, "HUDMenuMain.MenuMainTablet_Button_Campaign_Idle");
        EXPECT_TRUE(InOrder(
            trace, {Slide("HUDMenuMain.Container", std::string("HUDMenuMission") + tower + ".Container", "-1", "0")}));
    }
}

TEST(MainMenuHome, TabletOptionsAndFacebookFlags) {
    const std::string button = "HUDMenuHelpOptions.CommonTablet_Button_Text_Idle_helpFacebook";
    const std::string label = "HUDMenuHelpOptions.CommonTablet_Label_Text_Idle_helpFacebook";
    // The look has one digit for each element, the button first and then its label; 1 is visible
    // and 0 hidden.
    struct Case {
        Arg flag;
        const char* look;
        const char* line;
    };
    const Case cases[] = {{Arg::Nil(), "00", "[HUD] Button Facebook won't be displayed"},
                          {Arg::Boolean(false), "00", "[HUD] Button Facebook won't be displayed"},
                          {Arg::Boolean(true), "11", "[HUD] Button Facebook will be displayed"}};
    for (const Case& c : cases) {
        MainMenuHost h;
        h.SetTablet(true);
        ASSERT_TRUE(h.AddScreen("HUDMenuHelpOptions", "HelpFacebookButton", ConsoleTemplate("HelpFacebookButton")));
        // The nil row starts visible and the true row hidden, the opposite of what each has to end
        // with, so a click that changed nothing would fail them.
        h.SetVisible(button, c.flag.kind != Arg::kBoolean);
        h.SetVisible(label, c.flag.kind != Arg::kBoolean);
        // For nil nothing is written, which leaves the flag absent from the session; an absent
        // flag hides the button just as false does.
        if (c.flag.kind == Arg::kBoolean) {
            h.flow.RunAs(kMainMenuAI, [&] {
                peltoSave::setSessionBool(peltoSave::getSessionDictionary(S("Version")), S("bShowFacebookHelpButton"),
                                          B(c.flag.boolean));
            });
        }
        // The click on the options button is what reads the flag and updates the two elements, so
        // the flag and the starting looks have to be set before it.
        const size_t mark = h.Mark();
        Click(h, "HUDMenuMain.MenuMainTablet_Button_options_Idle");
        EXPECT_EQ(h.Looks({button, label}), c.look);
        EXPECT_TRUE(InOrder(h.LogSince(mark), {c.line}));
    }
    // Facebook on: the offer wall.
    MainMenuHost h;
    h.SetTablet(true);
    // This answer alone changes the outcome: without it the same button sends FacebookAI.onLogin,
    // as the test of the main screen's buttons expects.
    h.flow.AnswerVariable("FacebookAI", "bEnabled", Arg::Boolean(true));
    const size_t mark = h.Mark();
    EXPECT_TRUE(InOrder(Click(h, "HUDMenuMain.MenuMainTablet_Button_Facebook_Idle"),
                        {"send u0 OfferWallAI.onShowOfferWall()"}));
    EXPECT_EQ(h.Logged("Should show offer wall here"), 1);
    EXPECT_GE(h.LogSince(mark).size(), 2u);
}

TEST(MainMenuHome, ClassicMainScreenButtons) {
    const std::string main = "HUDMenuMain.Container";
    float pad = 0;
    {
        // The table below needs the pad's number before its loop makes any host, so a probe host
        // supplies it and is gone again when this block ends.
        MainMenuHost probe;
        probe.As([&](MainMenuAI&) { pad = peltoInput::kInputPad.ToNumber(); });
    }
    char padText[16];
    // This is the form numbers take in the trace, so the text can be put straight into an expected
    // line.
    std::snprintf(padText, sizeof padText, "n:%g", pad);
    // pad selects the input device of the click, lines have to occur in their order, and absent
    // holds beginnings of lines that must not occur at all.
    struct Case {
        const char* tag;
        bool pad;
        Texts lines;
        Texts absent;
    };
    // Missions 2 to 7 are made available for each row, so the campaign opens on mission 7, which
    // belongs to tower 2.
    const std::string campaignButton = "HUDMenuCampaign2.MenuCampaign2_Button_Mission07_Idle";
    // The two campaign rows differ only in the device. A pad also enters the mission's button,
    // after the screen is started and before the slide, while another input must not send that
    // message. Going back to the start screen starts a dummy button, slides, and only then posts
    // the return to MainAI with a delay of 0.4.
    const Case cases[] = {
        {"HUDMenuMain.MenuMain_Button_Campaign_Idle",
         false,
         {"send u0 HUDManagerAI.onStartHUD(s:" + campaignButton + ")",
          Slide(main, "HUDMenuCampaign2.Container", "-1", "0")},
         {"send u0 HUDManagerAI.onReceiveEnterButton("}},
        {"HUDMenuMain.MenuMain_Button_Campaign_Idle",
         true,
         {"send u0 HUDManagerAI.onStartHUD(s:" + campaignButton + ")",
          "send u0 HUDManagerAI.onReceiveEnterButton(" + std::string(padText) + ", s:" + campaignButton + ")",
          Slide(main, "HUDMenuCampaign2.Container", "-1", "0")},
         {}},
        {"HUDMenuMain.MenuMain_Button_Endless_Idle",
         false,
         {"send u0 HUDManagerAI.onStartHUD(s:HUDMenuEndlessDLC.Common_Button_Tower1_Idle)",
          Slide(main, "HUDMenuEndlessDLC.Container", "-1", "0")},
         {}},
        {"HUDMenuMain.MenuMain_Button_Multi_Idle",
         false,
         {"send u0 HUDManagerAI.onStartHUD(s:HUDMenuMulti.MenuMulti_Button_Versus_Idle)",
          Slide(main, "HUDMenuMulti.Container", "-1", "0")},
         {}},
        {"HUDMenuMain.Common_Button_options_Idle", false, {Slide(main, "HUDMenuHelpOptions.Container", "1", "0")}, {}},
        {"HUDMenuMain.Common_Button_achievements_Idle",
         false,
         {"send u0 AchievementsAI.onClickedAchievementButton()"},
         {}},
        {"HUDMenuMain.Common_Button_high_scores_Idle",
         false,
         {"send u0 LeaderBoardsAI.onWantToShowLeaderboards(s:HUDMenuMain)"},
         {}},
        {"HUDMenuMain.Common_Button_ReturnToStartMenu_Idle",
         false,
         {"send u0 HUDManagerAI.onStartHUD(s:HUDMenuStart.DummyButtonToAvoidInputs)",
          Slide(main, "HUDMenuStart.Container", "1", "1"), "post 0.4 u0 MainAI.onGoBackToStartForInput()"},
         {}},
        {"HUDMenuMain.Common_Button_exit_Idle",
         false,
         {"send u0 GenericPopupAI.onCreatePopup(n:0, s:T:lbl_confirm_main_menu, n:0.2, nil, s:MainMenuAI, "
          "s:onClickedButton, nil, n:1)"},
         {}},
        // The tablet's capitalised word is not the classic one.
        {"HUDMenuMain.Common_Button_Achievement_Idle", false, {}, {"send u0 AchievementsAI."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.pad ? " pad" : ""));
        MainMenuHost h;
        h.SetTablet(false);
        Available(h, 2, 7, true);
        const Texts trace = Click(h, c.tag, c.pad ? pad : 0.0f);
        EXPECT_TRUE(InOrder(trace, c.lines));
        // These are prefixes, so one entry such as send u0 AchievementsAI. rules out each message
        // to that model, whatever its name and arguments.
        for (const std::string& prefix : c.absent) {
            for (const std::string& line : trace) {
                EXPECT_NE(line.rfind(prefix, 0), 0u) << line;
            }
        }
    }
}

TEST(MainMenuHome, ClassicMultiOnKinectOnlyWarns) {
    MainMenuHost h;
    h.SetTablet(false);
    // The device type is what stops the button: the same tag with the default device slides to the
    // multiplayer screen in the test of the classic buttons.
    h.devices[0].type = peltoInput::kInputKinect.ToNumber();
    const Texts trace = Click(h, "HUDMenuMain.MenuMain_Button_Multi_Idle");
    // The whole trace is compared, so besides the warning there may be no start of the multiplayer
    // screen and no slide to it.
    EXPECT_EQ(trace, (Texts{"send u0 GenericPopupAI.onCreatePopup(n:1, s:T:lbl_multikinect, n:0, n:3)"}));
}

TEST(MainMenuHome, ClassicReturnToStartSwapsTheCharacters) {
    MainMenuHost h;
    h.SetTablet(false);
    ASSERT_TRUE(h.AddScreen("HUDMenuStart", "StartScreenCharacters", ConsoleTemplate("StartScreenCharacters")));
    const std::string base = "HUDMenuStart.MenuStart_Container_";
    const Texts tags = {base + "LeftCharacter1", base + "RightCharacter1", base + "LeftCharacter2",
                        base + "RightCharacter2"};
    // The second pair of characters is shown and the first hidden, the reverse of what the click
    // has to leave.
    for (const std::string& tag : tags) {
        h.SetVisible(tag, tag.back() == '2');
    }
    Click(h, "HUDMenuMain.Common_Button_ReturnToStartMenu_Idle");
    // The digits follow the order of the tags, so 1100 means that both characters of the first
    // pair are visible and both of the second hidden.
    EXPECT_EQ(h.Looks(tags), "1100");
}

TEST(MainMenuMissionScreen, ProgressionShowsThePlayableMissions) {
    // available lists only the missions with a stored flag; a mission that isn't listed counts as
    // closed, except mission 1. last is the highest open mission.
    struct Case {
        std::vector<std::pair<int, bool>> available;
        int last;
        const char* arrow1;  // "1" open, "0" closed, "-" untouched
        const char* arrow2;
    };
    // A gap doesn't lower the last mission: 4 closed and 5 open gives 5. The first arrow opens
    // when the last mission lies beyond tower 1 and the second when it lies beyond tower 2, so 7
    // opens only the first and 11 opens both. While the first arrow is closed, the second one
    // isn't set at all.
    const Case cases[] = {
        {{{2, true}, {3, true}, {4, true}, {5, true}, {6, true}, {7, true}, {8, false}}, 7, "1", "0"},
        {{}, 1, "0", "-"},
        {{{4, false}, {5, true}}, 5, "0", "-"},
        {{{11, true}}, 11, "1", "1"},
        {{{15, true}}, 15, "1", "1"},
    };
    const std::string arrow = "SpecificTreatmentClickOnly;HUDMenuCampaign";
    // The second round runs with no screens loaded: the last mission and the selectable states
    // must still be right when there is no button to show or hide.
    for (bool screens : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.last) + (screens ? " with screens" : " without screens"));
            MainMenuHost h;
            h.SetTablet(false);
            if (screens) {
                for (const char* s : {"HUDMenuCampaign1", "HUDMenuCampaign2", "HUDMenuCampaign3"}) {
                    ASSERT_TRUE(h.AddConsoleScreen(s));
                }
            }
            for (const auto& [mission, on] : c.available) {
                char key[40];
                std::snprintf(key, sizeof key, "bMission%02dAvailabled", mission);
                h.SetStored("CampaignProgression", key, B(on));
            }
            h.As([](MainMenuAI& m) { m.refreshCampaignProgression(); });
            EXPECT_EQ(h.Var("nLastMissionAvailable"), "n:" + std::to_string(c.last));
            for (int i = 1; i <= 15; ++i) {
                // Integer division puts five missions in a tower: 1 to 5 give tower 1, 6 gives (6
                // - 1) / 5 + 1 = 2, and 15 gives tower 3.
                const int t = (i - 1) / 5 + 1;
                char tag[96];
                std::snprintf(tag, sizeof tag, "HUDMenuCampaign%d.MenuCampaign%d_Button_Mission%02d_Idle", t, t, i);
                // The host files each selectable state under the kind of treatment and the tag,
                // joined by a semicolon.
                const std::string key = std::string("SpecificTreatmentClickAndHighlight;") + tag;
                bool on = false;
                for (const auto& [mission, value] : c.available) {
                    on = on || (mission == i && value);
                }
                // Mission 1 is open from the start, so the refresh doesn't touch its state and no
                // entry may exist for it.
                if (i == 1) {
                    EXPECT_EQ(h.selectable.count(key), 0u);
                    continue;
                }
                // The entry has to be proved present first, because the [] below would add a
                // missing one as false and so pass for a closed mission.
                ASSERT_EQ(h.selectable.count(key), 1u) << tag;
                EXPECT_EQ(h.selectable[key], on) << tag;
                if (screens) {
                    EXPECT_EQ(h.Visible(tag), on ? "1" : "0") << tag;
                    std::string validated = tag;
                    // The same tag with Idle replaced by Validated names the button's other
                    // picture, which stays hidden for open and closed missions alike.
                    validated.replace(validated.find("Idle"), 4, "Validated");
                    EXPECT_EQ(h.Visible(validated), "0") << validated;
                }
            }
            // The dash tells an arrow that was never set from one that was closed; find is used
            // because [] would create the entry and lose that difference.
            auto state = [&](int k) -> std::string {
                const auto it = h.selectable.find(arrow + std::to_string(k) + ".Common_Button_RightArrow_Idle");
                return it == h.selectable.end() ? "-" : it->second ? "1" : "0";
            };
            EXPECT_EQ(state(1), c.arrow1);
            EXPECT_EQ(state(2), c.arrow2);
        }
    }
}

TEST(MainMenuMissionScreen, TabletMissionButtons) {
    const std::string screen2 = "HUDMenuMission2.Container";
    const std::string load = "now u0 MainAI.onLoadMissionXML(s:Mission07)";
    struct Case {
        const char* tag;
        Texts lines;
        bool launches;
    };
    // Tags carry the word Tablet, as in HUDMenuMissionTablet2, while the containers in the slides
    // don't. Mission07 is already chosen in each row, so its own button launches it just like
    // Play. The left arrow and Back slide with 1 and the right arrow with -1; between towers the
    // last number is 1, and towards the main screen it is 0.
    const Case cases[] = {
        {"HUDMenuMissionTablet2.CommonTablet_Button_Back_Idle",
         {Slide(screen2, "HUDMenuMain.Container", "1", "0")},
         false},
        {"HUDMenuMissionTablet2.CommonTablet_Button_EmptyBtn_Idle_Play", {load}, true},
        {"HUDMenuMissionTablet2.CommonTablet02_Button_Mission07_Idle", {load}, true},
        {"HUDMenuMissionTablet2.CommonTablet_Button_Help_Idle",
         {"send u0 GenericPopupAI.onCreatePopup(n:4, s:T:lbl_mission_help, n:0, nil, nil, nil, "
          "s:T:lbl_mission_help_title)"},
         false},
        {"HUDMenuMissionTablet2.CommonTablet_Button_LeftArrow_Idle",
         {Slide(screen2, "HUDMenuMission1.Container", "1", "1")},
         false},
        {"HUDMenuMissionTablet1.CommonTablet_Button_RightArrow_Idle",
         {Slide("HUDMenuMission1.Container", screen2, "-1", "1")},
         false},
        {"HUDMenuMissionTablet2.CommonTablet_Button_RightArrow_Idle",
         {Slide(screen2, "HUDMenuMission3.Container", "-1", "1")},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        MainMenuHost h;
        h.SetTablet(true);
        h.SetText("sChosenMission", "Mission07");
        // The passive, the slots and the two session texts start filled, so that a launch can be
        // seen to empty them.
        h.SetText("sChosenPassive", "Passive1");
        h.SetSlots({"Fire", "Water", "Air", "Earth", "", ""});
        h.flow.RunAs(kMainMenuAI, [&] {
            const Value level = peltoSave::getSessionDictionary(S("LevelVariables"));
            // The player's dictionary lies inside the one for the level variables, so the outer
            // one has to be fetched first and passed as its parent.
            const Value d = peltoSave::getSessionDictionary(S("Player1"), level);
            peltoSave::setSessionString(d, S("sSelectedPassivePower"), S("Power"));
            peltoSave::setSessionString(d, S("sSelectedConsumable"), S("Item"));
        });
        const Texts trace = Click(h, c.tag);
        EXPECT_TRUE(InOrder(trace, c.lines));
        // The check works both ways: Back, Help and the arrows must not load the mission, even
        // though one is chosen.
        EXPECT_EQ(Contains(trace, load), c.launches);
        if (c.launches) {
            // A launch clears what was picked for the previous game before the arcane screen
            // opens, and it remembers this tower's container as the one to go back to.
            EXPECT_EQ(h.SessionString("Player1", "sSelectedPassivePower"), "");
            EXPECT_EQ(h.SessionString("Player1", "sSelectedConsumable"), "");
            EXPECT_EQ(h.Var("sChosenPassive"), "s:");
            EXPECT_EQ(h.Var("sContainerToGetBackFromArcaneMenu"), "s:HUDMenuMission2.Container");
            EXPECT_EQ(h.Slots(), (Texts{"", "", "", "", "", ""}));
        } else {
            // Moving between screens or asking for help keeps the earlier choice.
            EXPECT_EQ(h.Var("sChosenPassive"), "s:Passive1");
        }
    }
    // Another mission is selected, not launched; an empty choice opens the
    // arcane screen without loading a mission.
    MainMenuHost h;
    h.SetTablet(true);
    h.SetText("sChosenMission", "Mission07");
    EXPECT_FALSE(Contains(Click(h, "HUDMenuMissionTablet2.CommonTablet02_Button_Mission08_Idle"), load));
    // The touch on a different mission replaces the choice, so Mission08 takes the place of
    // Mission07 and would launch only on a further touch.
    EXPECT_EQ(h.Var("sChosenMission"), "s:Mission08");
    h.SetText("sChosenMission", "");
    const Texts empty = Click(h, "HUDMenuMissionTablet2.CommonTablet02_Button_Mission09_Idle");
    EXPECT_FALSE(Contains(empty, "MainAI.onLoadMissionXML"));
    EXPECT_EQ(h.Var("sContainerToGetBackFromArcaneMenu"), "s:HUDMenuMission2.Container");
}

TEST(MainMenuSurvival, SetUpScreenButtons) {
    const std::string recap = "HUDMenuSurvivalRecap.Container";
    struct Case {
        const char* tag;
        bool dlc;
        Texts lines;
    };
    // The Tower button appears twice because the session flag bDLCUnits decides the list: with it
    // HUDMenuEndlessDLC opens, without it HUDMenuEndless. Among the choice buttons, only the
    // arcane one loads the mission first; the passive and consumable screens open with the slide
    // alone.
    const Case cases[] = {
        {"HUDMenuSurvivalRecap.CommonTablet_Button_Tower_Idle",
         true,
         {Slide(recap, "HUDMenuEndlessDLC.Container", "-1", "0")}},
        {"HUDMenuSurvivalRecap.CommonTablet_Button_Tower_Idle",
         false,
         {Slide(recap, "HUDMenuEndless.Container", "-1", "0")}},
        {"HUDMenuSurvivalRecap.CommonTablet_Button_Back_Idle",
         false,
         {Slide(recap, "HUDMenuMain.Container", "1", "0")}},
        {"HUDMenuSurvivalRecap.CommonTablet_Button_Help_Idle",
         false,
         {"send u0 GenericPopupAI.onCreatePopup(n:4, s:T:lbl_survival_help, n:0, nil, nil, nil, "
          "s:T:lbl_survival_help_title)"}},
        {"HUDMenuSurvivalRecap.CommonTablet_Button_Arcane_Idle",
         false,
         {"now u0 MainAI.onLoadMissionXML(s:Endless01)", Slide(recap, "HUDMenuArcanes.Container", "-1", "0")}},
        {"HUDMenuSurvivalRecap.CommonTablet_Button_Passive_Idle",
         false,
         {Slide(recap, "HUDMenuPassif.Container", "-1", "1")}},
        {"HUDMenuSurvivalRecap.CommonTablet_Button_Conso_Idle",
         false,
         {Slide(recap, "HUDMenuConso.Container", "-1", "1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.dlc ? " DLC" : ""));
        MainMenuHost h;
        h.SetTablet(true);
        h.SetText("sChosenMission", "Endless01");
        if (c.dlc) {
            // The flag is written only for the DLC row, so the other rows also cover a session in
            // which it is absent.
            h.flow.RunAs(kMainMenuAI, [&] {
                peltoSave::setSessionBool(peltoSave::getSessionDictionary(S("Version")), S("bDLCUnits"), B(true));
            });
        }
        EXPECT_TRUE(InOrder(Click(h, c.tag), c.lines));
    }
    // Play starts the game of the chosen tower with the saved arcanes;
    // without a saved pair it opens the arcane screen, with no tower the
    // tower list.
    MainMenuHost h;
    h.SetTablet(true);
    h.SetText("sChosenMission", "Endless01");
    const std::string play = "HUDMenuSurvivalRecap.CommonTablet_Button_Play_Idle";
    const Texts arcanes = {"now u0 MainAI.onLoadMissionXML(s:Endless01)",
                           Slide(recap, "HUDMenuArcanes.Container", "-1", "0")};
    EXPECT_TRUE(InOrder(Click(h, play), arcanes));
    h.SetStoredString("EndlessPreferences", "Arcane01", S("Fire"));
    // Tower is not accepted as an arcane, so the pair Fire and Tower is treated like no pair and
    // leads to the arcane screen again.
    h.SetStoredString("EndlessPreferences", "Arcane02", S("Tower"));
    EXPECT_TRUE(InOrder(Click(h, play), arcanes));
    EXPECT_EQ(h.Logged("MainMenuAI.playGame()"), 0);
    // Fire and Water form a usable pair; this time Play starts the game and doesn't open the
    // arcane screen.
    h.SetStoredString("EndlessPreferences", "Arcane02", S("Water"));
    Click(h, play);
    EXPECT_EQ(h.Logged("MainMenuAI.playGame()"), 1);
    // The stored pair is copied into the player's session, where the names of the two arcanes have
    // to be for the game.
    EXPECT_EQ(h.SessionString("Player1", "nSelectedArcane1"), "Fire");
    EXPECT_EQ(h.SessionString("Player1", "nSelectedArcane2"), "Water");
    // The pair stays stored, so the missing tower alone now decides: Play opens the tower list,
    // and the count below stays at 1.
    h.SetText("sChosenMission", "");
    EXPECT_TRUE(InOrder(Click(h, "HUDMenuSurvivalRecap.CommonTablet_Button_Play_Idle"),
                        {Slide(recap, "HUDMenuEndless.Container", "-1", "0")}));
    EXPECT_EQ(h.Logged("MainMenuAI.playGame()"), 1);
}

TEST(MainMenuSurvival, ArcaneScreenPreparedForTheMission) {
    struct Case {
        const char* from;
        bool hidePassive;
        const char* label;
    };
    // The label tells whether another step follows. It says launch when the player comes from the
    // endless set-up screen or when the passive screen is hidden, and OK when a campaign mission
    // still has passives to choose. The consumable screen is hidden in all three rows.
    const Case cases[] = {{"HUDMenuSurvivalRecap", false, "T:btn_launch"},
                          {"HUDMenuMission1", true, "T:btn_launch"},
                          {"HUDMenuMission1", false, "T:btn_ok"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + (c.hidePassive ? " hiding the passives" : ""));
        MainMenuHost h;
        h.SetTablet(true);
        ASSERT_TRUE(h.AddScreen("HUDMenuArcanes", "ArcaneLaunchLabel", ConsoleTemplate("ArcaneLaunchLabel")));
        h.SetText("sChosenMission", "Mission03");
        // All six slots start filled, so the empty slots expected below show that opening the
        // screen resets them.
        h.SetSlots({"Fire", "Water", "Air", "Earth", "Fire", "Air"});
        // The two answers stand for MainAI's variables; the menu copies them into its own
        // variables of the same names, which are read back below.
        h.flow.AnswerVariable("MainAI", "bHidePassiveMenu", Arg::Boolean(c.hidePassive));
        h.flow.AnswerVariable("MainAI", "bHideConsumableMenu", Arg::Boolean(true));
        h.flow.ClearTrace();
        const size_t mark = h.Mark();
        h.Run([&](MainMenuAI& m) { m.launchArcaneMenuWithMission(S(c.from)); });
        // The filter keeps only immediate calls to MainAI, and comparing the full list proves that
        // the mission is loaded exactly once.
        EXPECT_EQ(h.flow.TraceTexts("now u0 MainAI"), (Texts{"now u0 MainAI.onLoadMissionXML(s:Mission03)"}));
        // Playing and going back remove the listener: it is added here.
        EXPECT_EQ(h.flow.TraceTexts("send u0 InputManager"),
                  (Texts{"send u0 InputManager.onRegisterDeviceDisconnectedListener(s:MainMenuAI, "
                         "s:onDeviceDisconnected)"}));
        EXPECT_EQ(h.Slots(), (Texts{"", "", "", "", "", ""}));
        EXPECT_EQ(h.Var("bHidePassiveMenu"), c.hidePassive ? "b:1" : "b:0");
        EXPECT_EQ(h.Var("bHideConsumableMenu"), "b:1");
        EXPECT_EQ(h.LabelText("HUDMenuArcanes.CommonTablet_Label_EmptyBtn_Idle"), c.label);
        EXPECT_TRUE(InOrder(h.LogSince(mark), {"[Mission Selection] launching Arcannes menu with mission Mission03"}));
    }
}

TEST(MainMenuHome, TabletSocialDriverAndNewsBadge) {
    // A social driver with its own achievements screen shows it instead.
    {
        MainMenuHost h;
        h.SetTablet(true);
        // When the driver answers true, its own screen is asked for and AchievementsAI gets no
        // message. Without this override the tablet test above expects the opposite.
        h.flow.OverridePackage("peltoSocial", "HasSpecificUI", [](i32, const Value*, Value* r) {
            r[0] = B(true);
            return 1;
        });
        h.flow.TracePackage("peltoSocial", "showAchievementsUI");
        const Texts trace = Click(h, "HUDMenuMain.MenuMainTablet_Button_Achievement_Idle");
        EXPECT_TRUE(InOrder(trace, {"pkg peltoSocial.showAchievementsUI(n:0)"}));
        EXPECT_FALSE(Contains(trace, "send u0 AchievementsAI.onClickedAchievementButton()"));
    }

    // The news badge is hidden when the screen has it.
    MainMenuHost b;
    b.SetTablet(true);
    ASSERT_TRUE(b.AddScreen("HUDMenuMain", "MainScreenTablet", ConsoleTemplate("MainScreenTablet")));
    const std::string badge = "HUDMenuMain.MenuMainTablet_Container_Pastille_Brennix";
    // The badge is made visible first, so that the 0 at the end can only come from the click.
    b.SetVisible(badge, true);
    Click(b, "HUDMenuMain.MenuMainTablet_Button_Idle_Brennix");
    EXPECT_EQ(b.Visible(badge), "0");
}

TEST(MainMenuDispatch, LongerScreenNamesWinOverTheirPrefix) {
    struct Case {
        bool tablet;
        const char* tag;
        std::string line;
    };
    // HUDMenuEndless is the beginning of HUDMenuEndlessDLC, and HUDMenuMulti the beginning of both
    // HUDMenuMultiCoop and HUDMenuMultiVersus. A dispatch that tried the short name first would
    // take the wrong screen's treatment.
    const Case cases[] = {
        {true, "HUDMenuEndlessDLC.CommonTablet_Button_Back_Idle",
         Slide("HUDMenuEndlessDLC.Container", "HUDMenuSurvivalRecap.Container", "1", "0")},
        {true, "HUDMenuEndless.CommonTablet_Button_Back_Idle",
         Slide("HUDMenuEndless.Container", "HUDMenuSurvivalRecap.Container", "1", "0")},
        {false, "HUDMenuMultiCoop.Common_Button_Back_Idle",
         Slide("HUDMenuMultiCoop.Container", "HUDMenuMulti.Container", "1", "0")},
        {false, "HUDMenuMultiVersus.Common_Button_Back_Idle",
         Slide("HUDMenuMultiVersus.Container", "HUDMenuMulti.Container", "1", "0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        MainMenuHost h;
        h.SetTablet(c.tablet);
        const Texts trace = Click(h, c.tag);
        // The slide names the container it starts from, so Back handled for the wrong screen gives
        // a different line even where the destination is the same, as in the two endless rows.
        EXPECT_TRUE(Contains(trace, c.line));
    }
}
