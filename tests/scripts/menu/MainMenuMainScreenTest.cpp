// The main screen's set-up: the change log of a new version, the console
// centring without multiplayer, the leaderboard and Facebook buttons, the
// help and options back navigation and the input hand-over, and the least
// start of the menu.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "MainMenuHost.h"
#include "MainScreenHost.h"

using namespace main_menu_test;

namespace {

// Matches whole lines only, so the arguments of a message count as well as its name.
bool Has(const Texts& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Runs the set-up of the main screen once. It clears the trace but not the log, so a test that
// calls it again sees only the new messages and needs a fresh Mark() for the log lines.
void Init(MainMenuHost& h) {
    h.flow.ClearTrace();
    h.Run([](MainMenuAI& m) { m.initMainMenu(OVXX::kNil); });
}

// The message that opens the set-up. The tests use it to find where initMainMenu() begins in the
// trace.
const char* kBackNavigation =
    "send u0 HelpOptionAI.onSetBackNavigation(s:HUDMenuMain, s:Common_Button_Text_Idle_PCoptions_options)";

}  // namespace

TEST(MainMenuMainScreen, TheChangeLogShowsOncePerVersion) {
    MainMenuHost h;
    MainScreen screen(h);
    h.SetTablet(true);
    screen.SetVersionText("sVersionTextTitle", "lbl_changelog_title");
    screen.SetVersionText("sVersionText", "lbl_changelog");
    size_t mark = h.Mark();
    Init(h);
    // The popup needs both texts: the change log is the second argument and the title the last
    // one.
    const std::string popup = "send u0 GenericPopupAI.onCreatePopup(" +
                              Number(korvaConstants::kPopupTypeOk.GetNumber()) +
                              ", s:T:lbl_changelog, n:0, nil, nil, nil, s:T:lbl_changelog_title)";
    EXPECT_TRUE(Has(h.flow.TraceTexts(), popup));
    EXPECT_TRUE(Has(h.LogSince(mark), "[VERSION] There isn't any version number yet"));
    EXPECT_TRUE(Has(h.LogSince(mark), "[VERSION] Showing the change log of the new version"));
    // The version is stored in the same run that shows the popup. Without that, the change log
    // would come back at each start.
    EXPECT_EQ(screen.StoredVersion(), "1.2.0");

    // A new mark is needed because the log still holds the lines of the first run. Nothing else
    // changes, so the stored 1.2.0 equals the current version.
    mark = h.Mark();
    Init(h);
    EXPECT_FALSE(Has(h.flow.TraceTexts(), popup));
    EXPECT_TRUE(Has(h.LogSince(mark), "[VERSION] The version hasn't changed from the last time"));

    // A new version whose title is empty: no popup, the version is stored.
    screen.version = "1.3.0";
    // Only the title is emptied and the change log text stays set. One missing text is enough to
    // drop the popup.
    screen.SetVersionText("sVersionTextTitle", "");
    mark = h.Mark();
    Init(h);
    // Filtering by prefix catches a popup with any arguments, where the exact line used above
    // would miss a different one.
    EXPECT_EQ(h.flow.TraceTexts("send u0 GenericPopupAI"), Texts{});
    EXPECT_TRUE(
        Has(h.LogSince(mark), "[VERSION] The saved version number is different from the actual version number"));
    EXPECT_TRUE(Has(h.LogSince(mark), "[VERSION] There isn't any changelog for the new version"));
    // The version is stored even when there is nothing to show, so the next start no longer treats
    // it as new.
    EXPECT_EQ(screen.StoredVersion(), "1.3.0");
}

TEST(MainMenuMainScreen, NoVersionTextsMeansNoChangeLog) {
    MainMenuHost h;
    MainScreen screen(h);
    h.SetTablet(true);
    const size_t mark = h.Mark();
    Init(h);
    EXPECT_TRUE(Has(h.LogSince(mark), "[VERSION] There isn't any changelog for the new version"));
    EXPECT_EQ(h.flow.TraceTexts("send u0 GenericPopupAI"), Texts{});
    // Without any texts the outcome is the same as with an empty title: no popup, but the version
    // is stored.
    EXPECT_EQ(screen.StoredVersion(), "1.2.0");
    // Nil flags count as false: the optional buttons stay hidden.
    EXPECT_EQ(h.Looks({"HUDMenuMain.CommonTablet_Button_Text_Idle_Quit",
                       "HUDMenuMain.CommonTablet_Button_Scoreloop_Idle", "HUDMenuMain.CommonTablet_Button_Lumra_Idle",
                       "HUDMenuMain.CommonTablet_Button_Brennix_Idle", "HUDMenuMain.InformationsChallenge0"}),
              "00000");
    // One flag controls both the quit button and its label, so the two must appear together.
    screen.SetVersionFlag("bQuitButtonVisible", true);
    Init(h);
    EXPECT_EQ(
        h.Looks({"HUDMenuMain.CommonTablet_Button_Text_Idle_Quit", "HUDMenuMain.CommonTablet_Label_Text_Idle_Quit"}),
        "11");
}

TEST(MainMenuMainScreen, WithoutMultiplayerTheConsoleEntriesAreCentred) {
    MainMenuHost h;
    MainScreen screen(h, "HUDMenuMain");
    screen.SetVersionFlag("bDisableMulti", true);
    // Each entry has a button and a label, both with an idle and a selected look. All of them get
    // a position, because a part left behind would separate the text from its button or make the
    // entry jump when selected.
    for (const char* kind : {"Button", "Label"}) {
        for (const char* look : {"Idle", "Selected"}) {
            screen.Place(std::string("HUDMenuMain.MenuMain_") + kind + "_Endless_" + look, 30, 40, 20, 10);
            screen.Place(std::string("HUDMenuMain.MenuMain_") + kind + "_Campaign_" + look, 70, 40, 20, 10);
        }
    }
    Init(h);
    // Hiding the multiplayer entry is not enough. It must also stop being selectable, or the focus
    // could land on something invisible.
    EXPECT_EQ(h.selectable["HUDMenuMain.MenuMain_Button_Multi_Idle"], false);
    EXPECT_EQ(h.Looks({"HUDMenuMain.MenuMain_Button_Multi_Idle", "HUDMenuMain.MenuMain_Label_Multi_Idle"}), "00");
    for (const char* kind : {"Button", "Label"}) {
        for (const char* look : {"Idle", "Selected"}) {
            const auto endless = screen.PositionOf(std::string("HUDMenuMain.MenuMain_") + kind + "_Endless_" + look);
            const auto campaign = screen.PositionOf(std::string("HUDMenuMain.MenuMain_") + kind + "_Campaign_" + look);
            // Endless goes from 30 to 20 and Campaign from 70 to 60. Both move by 10, so the
            // distance of 40 between them stays. Taken as left edges with a width of 20, the pair
            // then covers 20 to 80, with its middle at 50.
            EXPECT_FLOAT_EQ(endless.first, 20.0f) << kind << look;
            EXPECT_FLOAT_EQ(campaign.first, 60.0f) << kind << look;
            EXPECT_FLOAT_EQ(endless.second, 40.0f);
        }
    }
}

TEST(MainMenuMainScreen, LeaderboardsNeedTheSocialDriver) {
    for (const bool tablet : {true, false}) {
        SCOPED_TRACE(tablet ? "tablet" : "console");
        MainMenuHost h;
        MainScreen screen(h, tablet ? "MainScreenTablet" : "HUDMenuMain");
        h.SetTablet(tablet);
        screen.leaderboardSupport = false;
        // This flag stays on in all the steps, so the changes of the Papaya icon below come from
        // leaderboard support and not from the flag.
        screen.SetVersionFlag("bShowPapayaButtons", true);
        Init(h);
        if (tablet) {
            EXPECT_EQ(h.Visible("HUDMenuMain.CommonTablet_Button_leaderboards_Idle"), "0");
            EXPECT_EQ(h.selectable["HUDMenuMain.CommonTablet_Button_Text_Idle_leaderboards"], false);
            EXPECT_EQ(h.Visible("HUDMenuMain.CommonTablet_Container_PapayaIcon"), "0");
            // On the tablet the achievement button shows while achievements are supported, even
            // though the leaderboards are hidden.
            EXPECT_EQ(h.Visible("HUDMenuMain.CommonTablet_Button_Achievement_Idle"), "1");
        } else {
            EXPECT_EQ(h.Visible("HUDMenuMain.Common_Button_Text_Idle_PChigh_scores_high_scores"), "0");
            EXPECT_EQ(h.selectable["HUDMenuMain.Common_Button_Text_Idle_PChigh_scores_high_scores"], false);
        }
        screen.leaderboardSupport = true;
        // Achievements are switched off as leaderboards come on, so each button has to follow its
        // own kind of support.
        screen.achievementSupport = false;
        if (tablet) {
            // The driver alone: no leaderboard screen to open, no button.
            Init(h);
            EXPECT_EQ(h.Visible("HUDMenuMain.CommonTablet_Button_leaderboards_Idle"), "0");
            EXPECT_EQ(h.selectable["HUDMenuMain.CommonTablet_Button_Text_Idle_leaderboards"], false);
            // The tablet button needs this screen as well as the driver. The console branch adds
            // no screen and expects its button from the driver alone.
            screen.AddScreen("HUDMenuHighScore", "CommonTablet_Button_Back_Idle");
        }
        Init(h);
        if (tablet) {
            EXPECT_EQ(h.Visible("HUDMenuMain.CommonTablet_Button_leaderboards_Idle"), "1");
            EXPECT_EQ(h.Visible("HUDMenuMain.CommonTablet_Container_PapayaIcon"), "1");
            EXPECT_EQ(h.Visible("HUDMenuMain.CommonTablet_Button_Achievement_Idle"), "0");
        } else {
            EXPECT_EQ(h.Visible("HUDMenuMain.Common_Button_Text_Idle_PChigh_scores_high_scores"), "1");
        }
    }
}

TEST(MainMenuMainScreen, FacebookButtonsFollowTheModel) {
    const char* tags[] = {"HUDMenuMain.CommonTablet_Container_Facebook",
                          "HUDMenuMain.CommonTablet_Label_Text_Idle_Facebook",
                          "HUDMenuMain.CommonTablet_Button_Text_Idle_Facebook"};
    {
        // The first host has its own block and is destroyed before the second is made. It has no
        // FacebookAI, so the buttons stay hidden and no message is sent to that model.
        MainMenuHost h;
        MainScreen screen(h);
        h.SetTablet(true);
        Init(h);
        EXPECT_EQ(h.Looks({tags[0], tags[1], tags[2]}), "000");
        EXPECT_EQ(h.flow.TraceTexts("send u0 FacebookAI"), Texts{});
    }
    MainMenuHost h;
    MainScreen screen(h);
    // The model must be attached before Init(), since the set-up decides from its presence whether
    // to show the buttons.
    ASSERT_NE(h.flow.Attach("FacebookAI"), nullptr);
    h.SetTablet(true);
    Init(h);
    EXPECT_EQ(h.Looks({tags[0], tags[1], tags[2]}), "111");
    const Texts facebook = h.flow.TraceTexts("send u0 FacebookAI");
    // Exactly three messages are expected, and the count is asserted because they are then read by
    // index. The session is restored before the callback is registered.
    ASSERT_EQ(facebook.size(), 3u);
    EXPECT_EQ(facebook[0], "send u0 FacebookAI.onRestoreSession()");
    EXPECT_EQ(facebook[1], "send u0 FacebookAI.onRegisterLoginCallback(s:MainMenuAI, s:onUpdateFacebookButton)");
    // Only the start of the icon message is compared, so its arguments are left open.
    EXPECT_EQ(facebook[2].rfind("send u0 FacebookAI.onSetFacebookIconData(", 0), 0u);
    // The stand-in answers the callback once: not connected.
    EXPECT_TRUE(Has(h.flow.TraceTexts(), "send u0 MainMenuAI.onUpdateFacebookButton(b:0)"));
    // The answer b:0 means not connected, so the label offers to connect.
    EXPECT_EQ(h.LabelText(tags[1]), "T:lbl_facebook_connect_button");
}

TEST(MainMenuMainScreen, EveryLayoutEndsByGivingTheInputToTheFirstPlayer) {
    for (const bool tablet : {true, false}) {
        SCOPED_TRACE(tablet ? "tablet" : "console");
        MainMenuHost h;
        MainScreen screen(h, tablet ? "MainScreenTablet" : "HUDMenuMain");
        h.SetTablet(tablet);
        Init(h);
        const Texts trace = h.flow.TraceTexts();
        ASSERT_GE(trace.size(), 3u);
        EXPECT_EQ(trace.front(), kBackNavigation);
        // Input is allowed again just before the final call, so the player cannot act on a
        // half-built screen.
        EXPECT_EQ(trace[trace.size() - 2], "send u0 MenuManagerAI.onAllowInput(n:1)");
        // The last step sets the input of player 1 to the "none" kind with -1. Nothing may follow
        // it, whichever layout is used.
        EXPECT_EQ(trace.back(),
                  "pkg peltoInput.setInput(n:1, n:-1, " + Number(peltoInput::kInputNone.GetNumber()) + ")");
        // The tablet layout hides the lock explicitly. The console gives "-", which is not the "0"
        // of a hidden element.
        EXPECT_EQ(h.Visible("HUDMenuMain.Locked"), tablet ? "0" : "-");
    }
    // The motion sensor shows the lock.
    MainMenuHost h;
    MainScreen screen(h);
    h.SetTablet(true);
    // The device has to be in place before Init(), because the set-up decides then whether the
    // lock is shown.
    h.devices[0] = {peltoInput::kInputKinect.GetNumber(), 0};
    Init(h);
    EXPECT_EQ(h.Visible("HUDMenuMain.Locked"), "1");
}

TEST(MainMenuMainScreen, TheTabletTraceInOrder) {
    MainMenuHost h;
    MainScreen screen(h);
    h.SetTablet(true);
    screen.SetRunningFlag("bChallengeEnable", true);
    screen.AddScreen("HUDMenuChallenge", "MenuChallengeTablet_ButtonPct_Close_Idle");
    screen.texts["HUDManagerAI.sCurrentMenu"] = "HUDMenuMain.Container";
    Init(h);
    const Texts trace = h.flow.TraceTexts();
    // Gives the position of the first matching line, or the size of the trace when there is none.
    const auto at = [&](const std::string& line) {
        return std::find(trace.begin(), trace.end(), line) - trace.begin();
    };
    // Only the relative order is fixed. Other messages may stand between these lines without
    // failing the test.
    const Texts order = {kBackNavigation,
                         "now u0 GiftManagerAI.onComputeDailyGift()",
                         "send u0 LumraAI.onOfferReward()",
                         "now u0 FreemiumGameplayManagerAI.onGetRecommandedPack()",
                         "send u0 HUDManagerAI.onStartHUD(s:HUDMenuMain.)",
                         "send u0 MainMenuAI.onAnimateMenuButton(nil, s:HUDMenuMain)",
                         "send u0 ChallengeHUDManagerAI.onWantToShowChallengeInfo(s:HUDMenuMain)",
                         "send u0 MenuManagerAI.onAllowInput(n:1)"};
    for (size_t i = 0; i < order.size(); ++i) {
        // A missing line gets the size of the trace as its position, which would pass the order
        // check against the line before it. Its presence is therefore asserted first.
        ASSERT_LT(at(order[i]), static_cast<long>(trace.size())) << order[i];
        if (i > 0) {
            EXPECT_LT(at(order[i - 1]), at(order[i])) << order[i];
        }
    }
    EXPECT_EQ(h.Looks({"HUDMenuMain.InformationsChallenge0", "HUDMenuMain.FistIcon"}), "11");
}

TEST(MainMenuMainScreen, StartFadesTheMusicThenSetsUpTheScreen) {
    MainMenuHost h;
    MainScreen screen(h);
    h.SetTablet(true);
    h.flow.ClearTrace();
    // The menu is started by its message instead of Init(), so the test covers what onStart does
    // before the set-up. Flush() delivers the message before the trace is read.
    h.flow.Send(kMainMenuAI, "onStart");
    h.flow.Flush();
    const Texts trace = h.flow.TraceTexts();
    ASSERT_GE(trace.size(), 2u);
    EXPECT_EQ(trace[0], "send u0 MusicAI.onFadeSound()");
    EXPECT_EQ(trace[1], kBackNavigation);
    // The input hand-over near the end of the set-up shows that onStart ran it through, not just
    // its first step.
    EXPECT_TRUE(Has(trace, "send u0 MenuManagerAI.onAllowInput(n:1)"));
}

// The challenge information is asked for even while the pack's stand-in
// challenge screen has no close button: the mission's challenges start
// from it.
TEST(MainMenuMainScreen, TheChallengeInformationIsAskedForWhateverTheChallengeScreen) {
    MainMenuHost h;
    MainScreen screen(h);
    h.SetTablet(true);
    screen.SetRunningFlag("bChallengeEnable", true);
    // This screen has a command bar instead of the close button that the ordered tablet trace
    // adds. The message must be sent all the same.
    screen.AddScreen("HUDMenuChallenge", "CommandBar");
    Init(h);
    // Comparing the filtered list with a single entry also catches a request that is sent twice.
    EXPECT_EQ(h.flow.TraceTexts("send u0 ChallengeHUDManagerAI"),
              Texts{"send u0 ChallengeHUDManagerAI.onWantToShowChallengeInfo(s:HUDMenuMain)"});
}
