// The menu screens model: its tables, the start-up preload, the menu
// screens of onStart and of the downloadable content, as traces with their
// delivery kinds and delays.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuScreensHost.h"
#include "menu/KorvaMenuAI.h"
#include "menu/NotificationPopupAI.h"
#include "support/ModelTables.h"

using namespace menu_test;

namespace {

// onStart with its three flags.
void StartMenus(MenuScreensHost& host, bool startScreen = false, bool missionMenu = false, bool loadOnly = false) {
    // The flags are passed by position: start screen, mission menu, load only. With all three left
    // false this is the plain return to the main menu.
    host.Run("onStart", {Arg::Boolean(startScreen), Arg::Boolean(missionMenu), Arg::Boolean(loadOnly)});
}

// The screen requests in the order they were sent, as whole lines that still begin with kAdd.
Texts Requests(const MenuScreensHost& host) {
    return host.flow.TraceTexts(kAdd);
}

}  // namespace

TEST(KorvaMenuDeclaration, TablesAreComplete) {
    ExpectModelTables<KorvaMenuAI>({0, 12, 0});
    ExpectModelTables<NotificationPopupAI>({0, 8, 10});
}

TEST(KorvaMenuPreload, CommonResourcesFollowTheDeviceAndTabletMode) {
    struct Case {
        bool tablet;
        float os;
        Texts expected;
    };
    // In tablet mode the os value makes no difference: 1 and 13 both load the one tablet package.
    // Elsewhere HD_Common comes first and os picks the second package, 13 for PS3_Common and 1 for
    // XBOX_Common, which carries an additional true flag.
    const Case cases[] = {
        {true, 1, {"now u0 HUDManagerAI.onAddPreloadHUDObject(s:Tablet_Common)"}},
        {true, 13, {"now u0 HUDManagerAI.onAddPreloadHUDObject(s:Tablet_Common)"}},
        {false,
         1,
         {"now u0 HUDManagerAI.onAddPreloadHUDObject(s:HD_Common)",
          "now u0 HUDManagerAI.onAddPreloadHUDObject(s:XBOX_Common, b:1)"}},
        {false,
         13,
         {"now u0 HUDManagerAI.onAddPreloadHUDObject(s:HD_Common)",
          "now u0 HUDManagerAI.onAddPreloadHUDObject(s:PS3_Common, b:1)"}},
    };
    for (const Case& c : cases) {
        MenuScreensHost host;
        host.SetTablet(c.tablet);
        host.os = c.os;
        host.Start();
        host.Run("onFirstPreload");
        // The whole trace is compared, so any further message sent by the preload would fail the
        // case.
        EXPECT_EQ(host.flow.TraceTexts(), c.expected) << "tablet " << c.tablet << " os " << c.os;
    }
}

TEST(KorvaMenuStart, ModelsAreAttachedInOrderBehindTheFacebookGate) {
    struct Case {
        bool tablet;
        bool facebookEnabled;
        bool versionFacebook;
        Texts expected;
    };
    // The groups are listed in the order of attachment, which the test compares as well as the
    // names themselves.
    const Texts common = {"MainMenuAI", "GameOverAI", "PauseAI", "HelpOptionAI", "WatermarkDebugVersionAI"};
    const Texts tablet = {"RateApplicationAI", "ScrollItems", "ChallengeHUDManagerAI", "LumraAI",
                          "NotificationPopupAI"};
    const Texts social = {"FacebookAI", "OfferWallAI", "SponsorAI"};
    // Puts the groups one after another and closes with ScrollingLabelAI, which is attached last
    // in every case.
    auto join = [](std::vector<Texts> parts) {
        Texts all;
        for (const Texts& part : parts) {
            all.insert(all.end(), part.begin(), part.end());
        }
        all.push_back("ScrollingLabelAI");
        return all;
    };
    // The social models need three things at once: tablet mode and both Facebook flags. The first
    // row has both flags set without a tablet, and the next two turn off one flag each, so every
    // condition is seen to block them on its own.
    const Case cases[] = {
        {false, true, true, join({common})},
        {true, false, true, join({common, tablet})},
        {true, true, false, join({common, tablet})},
        {true, true, true, join({common, tablet, social})},
    };
    for (const Case& c : cases) {
        MenuScreensHost host;
        host.SetTablet(c.tablet);
        host.facebook = c.facebookEnabled;
        host.Set(MenuScreensHost::kVersion, "bEnableFacebook", Arg::Boolean(c.versionFacebook));
        host.Start();
        StartMenus(host);
        Texts attached;
        for (const std::string& line : host.flow.TraceTexts("call user.addAIModel(u0, s:")) {
            // Cuts the call's fixed start and its closing bracket, so "call user.addAIModel(u0,
            // s:PauseAI)" leaves "PauseAI". The start is spelled out three times and has to stay
            // the same text in each place.
            attached.push_back(line.substr(std::string("call user.addAIModel(u0, s:").size(),
                                           line.size() - std::string("call user.addAIModel(u0, s:").size() - 1));
        }
        EXPECT_EQ(attached, c.expected) << "tablet " << c.tablet << " facebook " << c.facebookEnabled << "/"
                                        << c.versionFacebook;
        // In tablet mode the popup is moved right after it is attached.
        const Texts moves = host.flow.TraceTexts("send u0 NotificationPopupAI.onChangePositionOfNotification");
        if (c.tablet) {
            EXPECT_EQ(moves, Texts{"send u0 NotificationPopupAI.onChangePositionOfNotification(n:50, n:100)"});
            // Comparing positions means something only when both lines exist, which the two checks
            // above have established.
            EXPECT_LT(host.IndexOf("call user.addAIModel(u0, s:NotificationPopupAI)"),
                      host.IndexOf("send u0 NotificationPopupAI.onChangePositionOfNotification"));
        } else {
            EXPECT_EQ(moves, Texts{});
        }
    }
}

TEST(KorvaMenuStart, ScreensOutsideTabletModeAreTwoArgumentRequests) {
    MenuScreensHost host;
    // The value 13 selects the PS3 names that appear below, both in the controls screen and in the
    // button for the way back from the high scores.
    host.os = 13;
    host.Start();
    StartMenus(host);
    // Twenty-three requests in sending order, compared as a whole, so an extra, missing or moved
    // one fails. HUDMenuHighScore belongs in the list twice: once among the menu screens and once
    // at the end of the help routine. The popups carry a nil third argument and a fourth, while
    // the downloadable screens use the third for their content name.
    const Texts expected = {
        "send u0 HUDManagerAI.onAddHUDInstance(s:HUDMenuStart, s:StartMenuAI)",
        "send u0 HUDManagerAI.onAddHUDInstance(s:HUDMenuHighScore, s:LeaderBoardsAI)",
        "send u0 HUDManagerAI.onAddHUDInstance(s:HUDMenuMain, s:MainMenuAI)",
        "send u0 HUDManagerAI.onAddHUDInstance(s:HUDMenuCampaign1, s:MainMenuAI)",
        "send u0 HUDManagerAI.onAddHUDInstance(s:HUDMenuCampaign2, s:MainMenuAI)",
        "send u0 HUDManagerAI.onAddHUDInstance(s:HUDMenuCampaign3, s:MainMenuAI)",
        "send u0 HUDManagerAI.onAddHUDInstance(s:HUDMenuEndless, s:MainMenuAI)",
        "send u0 HUDManagerAI.onAddHUDInstance(s:HUDMenuMulti, s:MainMenuAI)",
        "send u0 HUDManagerAI.onAddHUDInstance(s:HUDMenuMultiVersus, s:MainMenuAI)",
        "send u0 HUDManagerAI.onAddHUDInstance(s:HUDMenuMultiCoop, s:MainMenuAI)",
        "send u0 HUDManagerAI.onAddHUDInstance(s:HUDMenuArcanes, s:MainMenuAI)",
        // The help routine.
        "send u0 HUDManagerAI.onAddHUDInstance(s:HUDMenuHowToPlay, s:HelpOptionAI)",
        "send u0 HUDManagerAI.onAddHUDInstance(s:HUDMenuStatistics, s:HelpOptionAI)",
        "send u0 HUDManagerAI.onAddHUDInstance(s:HUDMenuCredits, s:HelpOptionAI)",
        "send u0 HUDManagerAI.onAddHUDInstance(s:HUDMenuHelpOptions, s:HelpOptionAI)",
        "send u0 HUDManagerAI.onAddHUDInstance(s:HUDMenuControlsPS3, s:HelpOptionAI)",
        "send u0 HUDManagerAI.onAddHUDInstance(s:HUDMenuSettings, s:HelpOptionAI)",
        "send u0 HUDManagerAI.onAddHUDInstance(s:HUDMenuHighScore, s:LeaderBoardsAI)",
        // The popups.
        "send u0 HUDManagerAI.onAddHUDInstance(s:HUDPopupMenu, s:GenericPopupAI, nil, s:HUDPopupMenu)",
        "send u0 HUDManagerAI.onAddHUDInstance(s:HUDPopupInGame, s:GenericPopupAI, nil, s:HUDPopupInGame)",
        // The downloadable content, sent to itself.
        "send u0 HUDManagerAI.onAddHUDInstance(s:HUDMenuEndlessDLC, s:MainMenuAI, s:DLC01)",
        "send u0 HUDManagerAI.onAddHUDInstance(s:HUDMenuMultiVersusDLC, s:MainMenuAI, s:DLC01)",
        "send u0 HUDManagerAI.onAddHUDInstance(s:HUDMenuMultiCoopDLC, s:MainMenuAI, s:DLC01)",
    };
    EXPECT_EQ(Requests(host), expected);
    EXPECT_EQ(host.flow.TraceTexts("send u0 HelpOptionAI"), Texts{"send u0 HelpOptionAI.onInitCredits()"});
    EXPECT_EQ(host.flow.TraceTexts("send u0 LeaderBoardsAI"),
              Texts{"send u0 LeaderBoardsAI.onSetBackNavigation(s:HUDMenuMain, "
                    "s:HUDMenuMain.Common_Button_Text_Idle_PS3high_scores_high_scores)"});
    // The shop reset and the watermark start belong to tablet mode, so neither may appear here.
    EXPECT_EQ(host.flow.TraceTexts("now u0 MainAI"), Texts{});
    EXPECT_EQ(host.flow.TraceTexts("send u0 WatermarkDebugVersionAI"), Texts{});
}

TEST(KorvaMenuStart, TabletScreensCarryPrefixesAndThePuzzlesOfTheVersion) {
    struct Case {
        // Held as an Arg instead of a number so that a case can also store nil.
        Arg puzzles;
        Texts expected;
    };
    // Puzzle screens are numbered from 01 with two digits, so 3 gives 01, 02 and 03. Zero, nil and
    // a negative count give none. Each request names the tablet screen to load and, after a nil,
    // the name without "Tablet" under which the menus refer to it.
    const Case cases[] = {
        {Arg::Number(3),
         {"s:HUDMenuPuzzleTablet01, s:ChallengeHUDManagerAI, nil, s:HUDMenuPuzzle01)",
          "s:HUDMenuPuzzleTablet02, s:ChallengeHUDManagerAI, nil, s:HUDMenuPuzzle02)",
          "s:HUDMenuPuzzleTablet03, s:ChallengeHUDManagerAI, nil, s:HUDMenuPuzzle03)"}},
        {Arg::Number(0), {}},
        {Arg::Nil(), {}},
        {Arg::Number(-4), {}},
    };
    for (const Case& c : cases) {
        MenuScreensHost host;
        host.SetTablet(true);
        host.Set(MenuScreensHost::kVersion, "nNumberOfPuzzleAvailable", c.puzzles);
        host.Start();
        StartMenus(host);
        Texts puzzles;
        for (const std::string& line : host.flow.TraceTexts(std::string(kAdd) + "s:HUDMenuPuzzle")) {
            // Removes the shared start of the request, leaving the arguments and the closing
            // bracket as the cases spell them.
            puzzles.push_back(line.substr(std::string(kAdd).size()));
        }
        EXPECT_EQ(puzzles, c.expected);
        const Texts requests = Requests(host);
        // Fourteen screens come before the puzzles and eight requests after them, which makes 25
        // for three puzzles. Stopping here on a shorter list keeps the fixed indexes below inside
        // it.
        ASSERT_GE(requests.size(), 14u + c.expected.size() + 8u);
        EXPECT_EQ(requests[0], std::string(kAdd) + "s:HUDMenuMainTablet, s:MainMenuAI, nil, s:HUDMenuMain)");
        EXPECT_EQ(requests[4], std::string(kAdd) + "s:HUDMenuMissionTablet1, s:MainMenuAI, nil, s:HUDMenuMission1)");
        EXPECT_EQ(requests[12],
                  std::string(kAdd) + "s:HUDMenuHighScoreTablet, s:LeaderBoardsAI, nil, s:HUDMenuHighScore)");
        EXPECT_EQ(requests[13],
                  std::string(kAdd) + "s:HUDMenuChallengeTablet, s:ChallengeHUDManagerAI, nil, s:HUDMenuChallenge)");
        // The help screens start right behind the puzzles, so their position moves with the count:
        // 17 for three puzzles, 14 for none. They take six places, help to help + 5, and the two
        // popups follow.
        const size_t help = 14 + c.expected.size();
        EXPECT_EQ(requests[help],
                  std::string(kAdd) + "s:HUDMenuSettingsTablet, s:HelpOptionAI, nil, s:HUDMenuSettings)");
        EXPECT_EQ(requests[help + 5],
                  std::string(kAdd) + "s:HUDMenuControlsTablet, s:HelpOptionAI, nil, s:HUDMenuControls)");
        EXPECT_EQ(requests[help + 6],
                  std::string(kAdd) + "s:HUDPopupMenuTablet, s:GenericPopupAI, nil, s:HUDPopupMenu)");
        EXPECT_EQ(requests.size(), help + 8) << "no downloadable content requests in tablet mode";
        // After the screens: the shop reset at once and the watermark.
        EXPECT_EQ(host.flow.TraceTexts("now u0 MainAI"), Texts{"now u0 MainAI.onResetPeltoShop()"});
        // The shop reset has to come after the last of the fixed menu screens and before the
        // watermark starts.
        EXPECT_LT(host.IndexOf(std::string(kAdd) + "s:HUDMenuChallengeTablet"),
                  host.IndexOf("now u0 MainAI.onResetPeltoShop()"));
        EXPECT_LT(host.IndexOf("now u0 MainAI.onResetPeltoShop()"),
                  host.IndexOf("send u0 WatermarkDebugVersionAI.onStart()"));
        // The way back names the main menu without "Tablet", the same name the first request
        // registered it under.
        EXPECT_EQ(host.flow.TraceTexts("send u0 LeaderBoardsAI"),
                  Texts{"send u0 LeaderBoardsAI.onSetBackNavigation(s:HUDMenuMain, "
                        "s:HUDMenuMain.Common_Button_Text_Idle_PChigh_scores_high_scores)"});
    }
}

TEST(KorvaMenuStart, AHugePuzzleCountIsCappedWithAWarning) {
    MenuScreensHost host;
    host.SetTablet(true);
    // A count this large would flood the trace with requests if it were followed. The cap of 99 is
    // also the highest number that fits the two-digit screen names.
    host.Set(MenuScreensHost::kVersion, "nNumberOfPuzzleAvailable", Arg::Number(1e9f));
    host.Start();
    StartMenus(host);
    const Texts puzzles = host.flow.TraceTexts(std::string(kAdd) + "s:HUDMenuPuzzleTablet");
    // Ends the test on a wrong count, since back() on an empty list is undefined.
    ASSERT_EQ(puzzles.size(), 99u);
    EXPECT_EQ(puzzles.back(), std::string(kAdd) +
                                  "s:HUDMenuPuzzleTablet99, s:ChallengeHUDManagerAI, nil, "
                                  "s:HUDMenuPuzzle99)");
    // The warning is given once for the start, not once for each screen left out.
    EXPECT_EQ(host.Logged("nNumberOfPuzzleAvailable is above"), 1);
}

TEST(KorvaMenuStart, TheLoadingScreenIsDrawnAndPostedAtHalfASecond) {
    struct Case {
        bool tablet;
        float random;
        std::string expected;
    };
    // The whole part of the random number picks the screen: 2.999999 gives 2, 3.5 gives 3 and
    // 5.999999 gives 5. A tablet chooses between two screens and the other mode among five.
    // Outside tablet mode both arguments of the request are the same name.
    const Case cases[] = {
        {true, 1.0f, "post 0.5 u0 HUDManagerAI.onAddLoadingHUDInstance(s:HUDMenuLoadingTablet1, s:HUDMenuLoading1)"},
        {true, 2.999999f,
         "post 0.5 u0 HUDManagerAI.onAddLoadingHUDInstance(s:HUDMenuLoadingTablet2, s:HUDMenuLoading2)"},
        {false, 1.0f, "post 0.5 u0 HUDManagerAI.onAddLoadingHUDInstance(s:HUDMenuLoading1, s:HUDMenuLoading1)"},
        {false, 3.5f, "post 0.5 u0 HUDManagerAI.onAddLoadingHUDInstance(s:HUDMenuLoading3, s:HUDMenuLoading3)"},
        {false, 5.999999f, "post 0.5 u0 HUDManagerAI.onAddLoadingHUDInstance(s:HUDMenuLoading5, s:HUDMenuLoading5)"},
    };
    for (const Case& c : cases) {
        MenuScreensHost host;
        host.SetTablet(c.tablet);
        host.random = c.random;
        host.Start();
        StartMenus(host);
        EXPECT_EQ(host.flow.TraceTexts("post 0.5 u0 HUDManagerAI.onAddLoadingHUDInstance"), Texts{c.expected});
        // One start makes exactly one draw. The assertion also protects the two reads of the first
        // entry below.
        ASSERT_EQ(host.randomBounds.size(), 1u);
        EXPECT_FLOAT_EQ(host.randomBounds[0].first, 1.0f);
        // The upper bound lies just under the first number without a screen, 3 on a tablet and 6
        // elsewhere. A draw at the very top, such as 5.999999, therefore still cuts down to an
        // existing screen.
        EXPECT_FLOAT_EQ(host.randomBounds[0].second, (c.tablet ? 3.0f : 6.0f) - 0.000001f);
    }
}

TEST(KorvaMenuStart, LoadOnlyStopsAfterTheLoadingRequest) {
    for (const bool tablet : {false, true}) {
        MenuScreensHost host;
        host.SetTablet(tablet);
        host.Start();
        // Loading only still has to request the loading screen, the navigation graph, the popup
        // model's start and the popup background, in either mode.
        StartMenus(host, false, false, true);
        EXPECT_EQ(host.flow.TraceTexts("post 0.5 u0 HUDManagerAI.onAddLoadingHUDInstance").size(), 1u);
        EXPECT_EQ(host.flow.TraceTexts("send u0 MainAI"), Texts{"send u0 MainAI.onLoadNavigationGraph()"});
        EXPECT_EQ(host.flow.TraceTexts("send u0 GenericPopupAI"), Texts{"send u0 GenericPopupAI.onStart()"});
        EXPECT_EQ(host.flow.TraceTexts("send u0 HUDManagerAI.onAddMaskHUDInstance"),
                  Texts{"send u0 HUDManagerAI.onAddMaskHUDInstance(s:HUDPopupBackground, s:HUDPopupBackground)"});
        // From here on the checks are for absence. With finds its text anywhere in a line, so a
        // message counts whether it was sent at once or posted with a delay.
        EXPECT_EQ(host.With("MainMenuAI.onStart"), Texts{});
        EXPECT_EQ(host.With("MusicAI"), Texts{});
        EXPECT_EQ(host.With("onStartHUD"), Texts{});
        EXPECT_EQ(host.With("HUDMenuMain.Container"), Texts{});
        EXPECT_EQ(host.With("LoadingAI"), Texts{});
        EXPECT_EQ(host.With("HUDDarkMask"), Texts{});
    }
}

TEST(KorvaMenuStart, TheFirstScreenFollowsTheFlagsAndTabletMode) {
    {
        MenuScreensHost host;
        host.Start();
        // The mission menu flag reaches the main menu model as b:1. Outside tablet mode the menu
        // opens through onStartHUD, which names the button to begin on, and only then is the
        // container made visible.
        StartMenus(host, false, true);
        EXPECT_EQ(host.flow.TraceTexts("send u0 HUDManagerAI.onStartHUD"),
                  Texts{"send u0 HUDManagerAI.onStartHUD(s:HUDMenuMain.MenuMain_Button_Campaign_Idle)"});
        EXPECT_LT(host.IndexOf("send u0 HUDManagerAI.onStartHUD"),
                  host.IndexOf("send u0 HUDManagerAI.onChangeVisibleStateForHUD(s:HUDMenuMain.Container, b:1)"));
        EXPECT_EQ(host.With("onLoadFinished"), Texts{});
        EXPECT_EQ(host.flow.TraceTexts("send u0 MainMenuAI"), Texts{"send u0 MainMenuAI.onStart(b:1)"});
    }
    {
        MenuScreensHost host;
        host.Start();
        // With the start screen flag its own container is shown instead of the main menu's, and
        // the end of loading is posted with a delay of 0. The menu music plays here too.
        StartMenus(host, true);
        EXPECT_EQ(host.With("HUDMenuStart.Container"),
                  Texts{"send u0 HUDManagerAI.onChangeVisibleStateForHUD(s:HUDMenuStart.Container, b:1)"});
        EXPECT_EQ(host.With("onLoadFinished"), Texts{"post 0 u0 MainAI.onLoadFinished()"});
        EXPECT_EQ(host.With("onStartHUD"), Texts{});
        // The start screen leaves the main menu model alone.
        EXPECT_EQ(host.flow.TraceTexts("send u0 MainMenuAI"), Texts{});
        EXPECT_EQ(host.With("MusicAI.onPlayMusic(s:Menu)").size(), 1u);
    }
    {
        MenuScreensHost host;
        host.SetTablet(true);
        host.Start();
        StartMenus(host);
        // Positions in the trace follow the order in which messages were issued, not the order of
        // delivery: the end of loading, posted for 0.3 seconds, stands before the gift posted for
        // 0.1.
        const int finished = host.IndexOf("post 0.3 u0 MainAI.onLoadFinished()");
        const int shown = host.IndexOf("send u0 HUDManagerAI.onChangeVisibleStateForHUD(s:HUDMenuMain.Container");
        const int menu = host.IndexOf("send u0 HUDManagerAI.onGoToMenu(s:HUDMenuMain.Container)");
        const int gift = host.IndexOf("post 0.1 u0 FreemiumGameplayManagerAI.onComputeRecommandedPack(s:Daily Gift)");
        // Anchors the comparisons that follow. With the first position at 0 or above and each next
        // one greater, all four lines are known to be present.
        EXPECT_GE(finished, 0);
        EXPECT_LT(finished, shown);
        EXPECT_LT(shown, menu);
        EXPECT_LT(menu, gift);
        // A tablet opens the menu through onGoToMenu, so the onStartHUD message of the other mode
        // must be absent.
        EXPECT_EQ(host.With("onStartHUD"), Texts{});
        EXPECT_EQ(host.flow.TraceTexts("send u0 MainMenuAI"), Texts{"send u0 MainMenuAI.onStart(b:0)"});
    }
}

TEST(KorvaMenuStart, AfterADemoTheMissionMenuOpensOnce) {
    MenuScreensHost host;
    host.SetTablet(true);
    // All three flags of onStart stay false in this test, so the b:1 the main menu model receives
    // can come only from this stored value.
    host.Set(MenuScreensHost::kRunning, "bReturnToMissionMenuAfterDemo", Arg::Boolean(true));
    host.Start();
    StartMenus(host);
    EXPECT_EQ(host.Logged("Going to Mission Menu after demo"), 1);
    EXPECT_EQ(host.flow.TraceTexts("send u0 MainMenuAI"), Texts{"send u0 MainMenuAI.onStart(b:1)"});
    // The first start uses the request up by clearing it, which is why the second start on the
    // same host sends b:0.
    EXPECT_FALSE(host.SessionBool(MenuScreensHost::kRunning, "bReturnToMissionMenuAfterDemo"));
    // Without this the second comparison would also find the first start's message.
    host.flow.ClearTrace();
    StartMenus(host);
    EXPECT_EQ(host.flow.TraceTexts("send u0 MainMenuAI"), Texts{"send u0 MainMenuAI.onStart(b:0)"});
}

TEST(KorvaMenuStart, TheTailEndsTheReturnToTheMenus) {
    MenuScreensHost host;
    host.Start();
    StartMenus(host);
    const Texts lines = host.flow.TraceTexts();
    // The delays do not follow the order checked below: the loading end is posted for 0.4 seconds
    // and the dark mask for 0.6, yet both are issued before the music and the final message, which
    // are sent directly.
    const int loading = host.IndexOf("post 0.4 u0 LoadingAI.onFinishLoading()");
    const int mask = host.IndexOf("post 0.6 u0 HUDManagerAI.onAddMaskHUDInstance(s:HUDDarkMask, s:HUDDarkMask)");
    const int music = host.IndexOf("send u0 MusicAI.onPlayMusic(s:Menu)");
    const int end = host.IndexOf("send u0 MainAI.onEndReturnToMenuLoading()");
    const int menu = host.IndexOf("send u0 MainMenuAI.onStart");
    EXPECT_LT(menu, loading);
    EXPECT_LT(loading, mask);
    EXPECT_LT(mask, music);
    // Together the four comparisons fix one chain: main menu model, end of loading, dark mask,
    // music, end of the return.
    EXPECT_LT(music, end);
    // The first line is the clear, after its log line.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "send u0 HUDManagerAI.onClearHUD()");
    EXPECT_EQ(host.Logged("[HUD] : onClearHUD from onStart"), 1);
}

TEST(KorvaMenuDLC, ContentScreensOnlyOutsideTabletMode) {
    for (const bool tablet : {false, true}) {
        MenuScreensHost host;
        host.SetTablet(tablet);
        host.Start();
        // Runs the content handler on its own, without onStart. The whole trace is compared, so a
        // tablet must send nothing at all, and the other mode the same three requests that close
        // the full list of onStart.
        host.Run("onStartDLCMenu");
        const Texts expected =
            tablet ? Texts{}
                   : Texts{"send u0 HUDManagerAI.onAddHUDInstance(s:HUDMenuEndlessDLC, s:MainMenuAI, s:DLC01)",
                           "send u0 HUDManagerAI.onAddHUDInstance(s:HUDMenuMultiVersusDLC, s:MainMenuAI, s:DLC01)",
                           "send u0 HUDManagerAI.onAddHUDInstance(s:HUDMenuMultiCoopDLC, s:MainMenuAI, s:DLC01)"};
        EXPECT_EQ(host.flow.TraceTexts(), expected);
    }
}

TEST(KorvaMenuDLC, HelpRoutineNamesThePlatformControls) {
    struct Case {
        float os;
        const char* controls;
    };
    // Both 1 and 23 belong to the PC controls, while 13 and 5 have screens of their own.
    for (const Case& c : {Case{13, "HUDMenuControlsPS3"}, Case{5, "HUDMenuControlsXBOX"}, Case{1, "HUDMenuControlsPC"},
                          Case{23, "HUDMenuControlsPC"}}) {
        MenuScreensHost host;
        host.os = c.os;
        host.Start();
        host.flow.RunAs(kKorvaMenuAI, [&] {
            KorvaMenuAI model;
            // The routine takes the platform's name as text. "HUDMenuControls" has 15 characters,
            // so skipping them in "HUDMenuControlsPS3" passes "PS3". Every name in the cases must
            // therefore begin with that same prefix.
            model.addHelpAndOptionHUDs(OVXX::S(c.controls + 15), OVXX::kNil);
        });
        const Texts lines = host.flow.TraceTexts();
        // Seven screen requests and one message for the credits. The controls screen is the fifth
        // request, index 4, and the credits message must come after all the screens, at index 7.
        ASSERT_EQ(lines.size(), 8u);
        EXPECT_EQ(lines[4], std::string(kAdd) + "s:" + c.controls + ", s:HelpOptionAI)");
        EXPECT_EQ(lines[7], "send u0 HelpOptionAI.onInitCredits()");
    }
}
