// The data-only menu models: GiftManagerAI keeps whether the menus listen
// for gains, SponsorAI logs its call and closes referral notifications,
// LeaderBoardsAI keeps its back navigation, FacebookAI its icon, the
// challenge and high-score screens open over a menu and close back to it,
// and the challenge information, watermark and debug overlay log or reset.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "flow/HUDObjectInfoDebug.h"
#include "flow/WatermarkDebugVersionAI.h"
#include "menu/ChallengeHUDManagerAI.h"
#include "menu/FacebookAI.h"
#include "menu/GiftManagerAI.h"
#include "menu/LeaderBoardsAI.h"
#include "menu/SponsorAI.h"
#include "support/FlowModelHost.h"
#include "support/ModelTables.h"

namespace {

// Each test builds its own FlowModelHost, attaches the models it needs by name and sends them
// handlers as a menu would. Tick or Flush then lets the queued sends run, and the test reads back
// a state, a variable, the log or the trace. Tests that compare traced sends call ClearTrace
// first, so that start-up traffic stays out of the expected list. The log is not cleared, so
// LogCount, which counts lines containing a text, covers everything since the host was made. The
// two screen tests share one pattern: a click before any opening, then open, stray click and
// close, run for two menus in turn.
int LogCount(FlowModelHost& flow, const std::string& text) {
    const auto lines = flow.Host().LogTexts();
    return static_cast<int>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

}  // namespace

TEST(MenuStandIns, TablesAreComplete) {
    ExpectModelTables<GiftManagerAI>({2, 4, 4});
    ExpectModelTables<SponsorAI>({0, 4, 0});
    ExpectModelTables<ChallengeHUDManagerAI>({0, 3, 1});
    ExpectModelTables<WatermarkDebugVersionAI>({0, 1, 1});
    ExpectModelTables<HUDObjectInfoDebug>({1, 2, 0});
    ExpectModelTables<LeaderBoardsAI>({0, 5, 2});
    ExpectModelTables<FacebookAI>({0, 5, 2});
}

// The state is read after a Tick each time, once the sent handler has had its turn. It goes from
// idle to AdvertiserListener and back to idle, so a stop has to undo the listen.
TEST(MenuStandIns, GiftManagerListensForGainsUntilToldToStop) {
    FlowModelHost flow;
    ASSERT_NE(flow.Attach("GiftManagerAI"), nullptr);
    flow.Tick();
    EXPECT_EQ(flow.State("GiftManagerAI"), "idle");
    flow.Send("GiftManagerAI", "onListenForGains");
    flow.Tick();
    EXPECT_EQ(flow.State("GiftManagerAI"), "AdvertiserListener");
    flow.Send("GiftManagerAI", "onStopListeningForGains");
    flow.Tick();
    EXPECT_EQ(flow.State("GiftManagerAI"), "idle");
    // An exact 1, not "at least 1", also catches a handler that runs or logs twice.
    EXPECT_EQ(LogCount(flow, "[GIFT] GiftManagerAI.onListenForGains"), 1);
    EXPECT_EQ(LogCount(flow, "[GIFT] GiftManagerAI.onStopListeningForGains"), 1);
}

TEST(MenuStandIns, SponsorLogsTheMainMenuEntry) {
    FlowModelHost flow;
    ASSERT_NE(flow.Attach("SponsorAI"), nullptr);
    flow.Send("SponsorAI", "onMainMenuEnter");
    flow.Tick();
    EXPECT_EQ(LogCount(flow, "[SPONSOR] SponsorAI.onMainMenuEnter"), 1);
}

TEST(MenuStandIns, SponsorReferralCallbacksCloseTheNotification) {
    FlowModelHost flow;
    ASSERT_NE(flow.Attach("SponsorAI"), nullptr);
    // Start-up runs first and its trace is dropped, so the list below holds what the three
    // callbacks sent.
    flow.Tick();
    flow.ClearTrace();
    for (const char* handler : {"onConfirmReferralCallback", "onReviewReferralCallback", "onLatestReferralCallback"}) {
        flow.Send("SponsorAI", handler, {ScriptTestHost::Arg::Text("Button"), ScriptTestHost::Arg::Text("p")});
    }
    flow.Flush();
    // No NotificationPopupAI is attached here: the trace records the send itself, not its effect.
    // Three callbacks must give three hides, so a callback that sends nothing shows up as a
    // shorter list.
    EXPECT_EQ(flow.TraceTexts("send u0 NotificationPopupAI"),
              (std::vector<std::string>{"send u0 NotificationPopupAI.onInstantHide()",
                                        "send u0 NotificationPopupAI.onInstantHide()",
                                        "send u0 NotificationPopupAI.onInstantHide()"}));
}

TEST(MenuStandIns, LeaderBoardsKeepTheBackNavigation) {
    FlowModelHost flow;
    ASSERT_NE(flow.Attach("LeaderBoardsAI"), nullptr);
    flow.Send("LeaderBoardsAI", "onSetBackNavigation",
              {ScriptTestHost::Arg::Text("HUDMenuMain"), ScriptTestHost::Arg::Text("HUDMenuMain.Button")});
    flow.Flush();
    // Var puts the value's type before it, so "s:" means a string was stored and the rest is its
    // text.
    EXPECT_EQ(flow.Var("LeaderBoardsAI", "sHUDToGoBack"), "s:HUDMenuMain");
    EXPECT_EQ(flow.Var("LeaderBoardsAI", "sButtonToGoBack"), "s:HUDMenuMain.Button");
}

TEST(MenuStandIns, FacebookKeepsTheLastIconData) {
    using Arg = ScriptTestHost::Arg;
    FlowModelHost flow;
    ASSERT_NE(flow.Attach("FacebookAI"), nullptr);
    flow.Send("FacebookAI", "onSetFacebookIconData",
              {Arg::Number(0.5f), Arg::Number(0.25f), Arg::Number(0.1f), Arg::Number(0.2f), Arg::Text("Atlas")});
    // The second call brings five new values for a table that already holds five. The check for
    // "t:5" below would read ten items if the handler appended without emptying the table first.
    flow.Send("FacebookAI", "onSetFacebookIconData",
              {Arg::Number(1), Arg::Number(2), Arg::Number(3), Arg::Number(4), Arg::Text("Icons")});
    flow.Flush();
    EXPECT_EQ(flow.Var("FacebookAI", "tFacebookIconData"), "t:5");
}

TEST(MenuStandIns, DebugModelsLogAndReset) {
    FlowModelHost flow;
    ASSERT_NE(flow.Attach("HUDObjectInfoDebug"), nullptr);
    ASSERT_NE(flow.Attach("WatermarkDebugVersionAI"), nullptr);
    ASSERT_NE(flow.Attach("ChallengeHUDManagerAI"), nullptr);
    flow.Tick();
    EXPECT_EQ(flow.State("HUDObjectInfoDebug"), "idle");
    // After onDestroy and a tick the model must be in idle again, which the second state check
    // confirms.
    flow.Send("HUDObjectInfoDebug", "onDestroy");
    flow.Send("WatermarkDebugVersionAI", "onStart");
    flow.Send("ChallengeHUDManagerAI", "onWantToShowChallengeInfo", {ScriptTestHost::Arg::Text("HUDMenuPause")});
    flow.Tick();
    EXPECT_EQ(flow.State("HUDObjectInfoDebug"), "idle");
    EXPECT_EQ(LogCount(flow, "[DEBUG] WatermarkDebugVersionAI.onStart: no watermark"), 1);
    EXPECT_EQ(LogCount(flow, "[CHALLENGE] ChallengeHUDManagerAI.onWantToShowChallengeInfo HUDMenuPause"), 1);
    flow.Send("ChallengeHUDManagerAI", "onWantToShowChallengePopup", {ScriptTestHost::Arg::Text("HUDMenuMain.")});
    flow.Flush();
    EXPECT_EQ(LogCount(flow, "[CHALLENGE] ChallengeHUDManagerAI.onWantToShowChallengePopup HUDMenuMain."), 1);
    // The first onStart ran with the variable untouched and logged "no watermark". With bWatermark
    // set, the same handler must take its other branch, so both branches are covered on one model.
    flow.SetVar("WatermarkDebugVersionAI", "bWatermark", ScriptTestHost::Arg::Boolean(true));
    flow.Send("WatermarkDebugVersionAI", "onStart");
    flow.Flush();
    EXPECT_EQ(LogCount(flow, "[DEBUG] WatermarkDebugVersionAI.onStart: debug version watermark on"), 1);
}

// The challenge screen slides in over the menu that opened it and, from
// its close button (which the back key clicks too), back to that menu;
// other buttons, or a close before any opening, slide nothing.
TEST(MenuStandIns, TheChallengeScreenClosesBackToTheMenuThatOpenedIt) {
    using Arg = ScriptTestHost::Arg;
    FlowModelHost flow;
    ASSERT_NE(flow.Attach("ChallengeHUDManagerAI"), nullptr);
    flow.Tick();
    const std::string close = "HUDMenuChallengeTablet.MenuChallengeTablet_ButtonPct_Close_Idle";
    flow.ClearTrace();
    // No menu has asked for the screen yet, so the model has no menu to return to and must send
    // nothing.
    flow.Send("ChallengeHUDManagerAI", "onClickedButton", {Arg::Number(0), Arg::Text(close)});
    flow.Flush();
    EXPECT_EQ(flow.TraceTexts("send u0 HUDManagerAI"), std::vector<std::string>{}) << "nothing to go back to";
    struct Case {
        const char* menu;
        const char* container;
    };
    // One menu name ends in a dot and the other does not, yet both must lead to a single dot
    // before "Container": "HUDMenuMain." gives "HUDMenuMain.Container" and "HUDMenuPause" gives
    // "HUDMenuPause.Container". Running both on one host also shows that the second opening
    // replaces the remembered menu.
    for (const Case& c : {Case{"HUDMenuMain.", "HUDMenuMain.Container"}, Case{"HUDMenuPause", "HUDMenuPause.Container"}}) {
        SCOPED_TRACE(c.menu);
        flow.ClearTrace();
        flow.Send("ChallengeHUDManagerAI", "onWantToShowChallengePopup", {Arg::Text(c.menu)});
        // This click falls between opening and closing and must add no line. Three sends therefore
        // leave two animations in the trace.
        flow.Send("ChallengeHUDManagerAI", "onClickedButton",
                  {Arg::Number(0), Arg::Text("HUDMenuChallengeTablet.CommandBar")});
        flow.Send("ChallengeHUDManagerAI", "onClickedButton", {Arg::Number(0), Arg::Text(close)});
        flow.Flush();
        const std::string container = c.container;
        // The first container leaves and the second arrives. Opening passes -1 and closing passes
        // 1, with the containers swapped, so the close mirrors the open.
        EXPECT_EQ(flow.TraceTexts("send u0 HUDManagerAI"),
                  (std::vector<std::string>{
                      "send u0 HUDManagerAI.onAnimateHUDMenu(s:" + container +
                          ", s:HUDMenuChallenge.Container, n:-1, n:0)",
                      "send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuChallenge.Container, s:" + container +
                          ", n:1, n:0)"}));
    }
}

namespace {

// A screen of one container, instantiated under its prefix for user 0.
bool MenuStandInsAddScreen(FlowModelHost& flow, const std::string& prefix) {
    // The template gets a name of its own, while the prefix names the instance. For "HUDMenuPause"
    // the template is "StandInHUDMenuPause" and its component is reached as
    // "HUDMenuPause.Container".
    const std::string name = "StandIn" + prefix;
    if (!flow.AddHUDTemplate(name, "component Container container\nposition 0 0\nsize 2 2\n")) {
        return false;
    }
    // The scope is opened before the user handle is made and lasts until the result has been read
    // in the return statement.
    ScriptTestHost::Scope scope(flow.Host());
    const OVXX::AIVariable handle = flow.Host().H(AIModelManager::kHandleUser, flow.MainUser());
    return flow.Host()
        .Call(ScriptAPI::Slot::hud_newTemplateInstance, {handle, OVXX::S(name.c_str()), OVXX::S(prefix.c_str())})
        .results[0]
        .IsTrue();
}

}  // namespace

// The high-score screen slides in over the menu whose leaderboards button
// asked for it and, from its back button (which the back key clicks too),
// back to that menu; without the screen, or the asking menu, nothing opens
// (and so no back is needed); other buttons, or a back before any
// opening, slide nothing.
TEST(MenuStandIns, TheHighScoreScreenClosesBackToTheMenuThatOpenedIt) {
    using Arg = ScriptTestHost::Arg;
    FlowModelHost flow;
    ASSERT_NE(flow.Attach("LeaderBoardsAI"), nullptr);
    flow.Tick();
    const std::string back = "HUDMenuHighScore.CommonTablet_Button_Back_Idle";
    // Just the asking menu exists at this point, so the refusal below can come from the absent
    // high-score screen alone.
    ASSERT_TRUE(MenuStandInsAddScreen(flow, "HUDMenuMain"));
    flow.ClearTrace();
    // Two sends that must both stay without effect: a back click with nothing opened, then a
    // request for a screen that is not there. The log line checked below belongs to the second.
    flow.Send("LeaderBoardsAI", "onClickedButton", {Arg::Number(0), Arg::Text(back)});
    flow.Send("LeaderBoardsAI", "onWantToShowLeaderboards", {Arg::Text("HUDMenuMain")});
    flow.Flush();
    EXPECT_EQ(flow.TraceTexts("send u0 HUDManagerAI"), std::vector<std::string>{}) << "no high-score screen";
    EXPECT_EQ(LogCount(flow, "[LEADERBOARDS] no high-score screen to open from HUDMenuMain"), 1);

    ASSERT_TRUE(MenuStandInsAddScreen(flow, "HUDMenuHighScore"));
    ASSERT_TRUE(MenuStandInsAddScreen(flow, "HUDMenuPause"));
    flow.ClearTrace();
    // The high-score screen exists now, but no screen was added under HUDMenuOptions, so this
    // covers the other refusal.
    flow.Send("LeaderBoardsAI", "onWantToShowLeaderboards", {Arg::Text("HUDMenuOptions")});
    flow.Flush();
    EXPECT_EQ(flow.TraceTexts("send u0 HUDManagerAI"), std::vector<std::string>{}) << "no such menu";
    for (const char* menu : {"HUDMenuMain", "HUDMenuPause"}) {
        SCOPED_TRACE(menu);
        flow.ClearTrace();
        flow.Send("LeaderBoardsAI", "onWantToShowLeaderboards", {Arg::Text(menu)});
        flow.Send("LeaderBoardsAI", "onClickedButton", {Arg::Number(0), Arg::Text("HUDMenuHighScore.CommandBar")});
        // This tag ends in the same button name as the real back button but has another menu's
        // prefix. It must not close the screen, so matching the button name alone would be too
        // loose.
        flow.Send("LeaderBoardsAI", "onClickedButton",
                  {Arg::Number(0), Arg::Text("HUDMenuMain.CommonTablet_Button_Back_Idle")});
        flow.Send("LeaderBoardsAI", "onClickedButton", {Arg::Number(0), Arg::Text(back)});
        flow.Flush();
        const std::string container = std::string(menu) + ".Container";
        EXPECT_EQ(
            flow.TraceTexts("send u0 HUDManagerAI"),
            (std::vector<std::string>{
                "send u0 HUDManagerAI.onAnimateHUDMenu(s:" + container + ", s:HUDMenuHighScore.Container, n:-1, n:0)",
                "send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuHighScore.Container, s:" + container + ", n:1, n:0)"}));
        // The remembered menu is still stored after the close, and on the second pass it has
        // changed from HUDMenuMain to HUDMenuPause.
        EXPECT_EQ(flow.Var("LeaderBoardsAI", "sHUDToGoBack"), "s:" + std::string(menu));
    }
}
