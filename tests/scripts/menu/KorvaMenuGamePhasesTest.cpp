// The menu screens model during a game: the screens and models of each
// game phase, the command bars and the settings rows of each device.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "MenuScreensHost.h"
#include "menu/KorvaMenuAI.h"

using namespace menu_test;
using ScriptAPI::Slot;

namespace {

// Runs the handlers of the menu screens model on a fresh host for each case and compares the trace
// of messages, posts and calls they leave, mostly as exact ordered text. Most tests read package
// constants through a short-lived probe host, set the device, mode and player variables, call
// Start, run one handler and filter the trace by prefix. The command bar and settings tests go
// further: they build real HUD components and read back which ones are visible. Since whole lists
// are compared, a reordered, extra or lost message fails a test just as a wrong argument does.
Texts Attached(const MenuScreensHost& host) {
    const std::string prefix = "call user.addAIModel(u0, s:";
    Texts models;
    for (const std::string& line : host.flow.TraceTexts(prefix)) {
        models.push_back(line.substr(prefix.size(), line.size() - prefix.size() - 1));
    }
    return models;
}

// Reads the number when called, so the call belongs after a host has bound the package constants.
// The float it returns stays usable once that host is gone.
float Constant(const Value& value) {
    return value.GetNumber();
}

// Prints the way the trace does: %g drops trailing zeros, so 61.5 gives "61.5" and 2 gives "2",
// where std::to_string would give "2.000000" and match no trace line.
std::string NumberText(float number) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(number));
    return text;
}

}  // namespace

TEST(KorvaMenuGamePhases, GameStartBuildsTheModelsAndScreensOfTheGameType) {
    // Filled inside the probe's block and used after it, so the probe is destroyed before the
    // cases create their own hosts.
    float single = 0, versus = 0, coop = 0;
    {
        MenuScreensHost probe;  // binds the package constants
        single = Constant(korvaConstants::kGameTypeSingle);
        versus = Constant(korvaConstants::kGameTypeMultiVersus);
        coop = Constant(korvaConstants::kGameTypeMultiCoop);
    }
    struct Case {
        float type;
        bool tablet;
        bool debug;
        Texts models;
        Texts screens;  // the requests before the help routine or tablet high scores
        bool debugScreens;
    };
    // Listed in the order of attachment, which the comparison checks too. HUDInGame comes after
    // the mini-game models and before the debug one.
    const Texts miniGames = {"HUDInGameMiniGameBoat_PopUp", "HUDMinigameBoatAI", "HUDTipsTutoManager",
                             "HUDKinectValidateButtonAI",   "HUDInGame",         "HUDObjectInfoDebug"};
    // Versus and coop games attach just these two, whatever the debug flag says.
    const Texts plain = {"HUDInGame", "HUDObjectInfoDebug"};
    // The debug screens need both a single game and the debug flag: versus with the flag set still
    // expects none. Coop shares the single game's game-over screen, and off the tablet only versus
    // asks for HUDMenuGOMulti. The tablet requests name a tablet screen first and the ordinary one
    // last.
    const Case cases[] = {
        {single, false, true, miniGames, {"s:HUDMenuPause, s:PauseAI)", "s:HUDMenuGOSingle, s:GameOverAI)"}, true},
        {single, false, false, miniGames, {"s:HUDMenuPause, s:PauseAI)", "s:HUDMenuGOSingle, s:GameOverAI)"}, false},
        {versus, false, true, plain, {"s:HUDMenuPause, s:PauseAI)", "s:HUDMenuGOMulti, s:GameOverAI)"}, false},
        {coop, false, false, plain, {"s:HUDMenuPause, s:PauseAI)", "s:HUDMenuGOSingle, s:GameOverAI)"}, false},
        {versus,
         true,
         false,
         plain,
         {"s:HUDMenuPauseTablet, s:PauseAI, nil, s:HUDMenuPause)",
          "s:HUDMenuGOSingleTablet, s:GameOverAI, nil, s:HUDMenuGOSingle)",
          "s:HUDMenuHighScoreTablet, s:LeaderBoardsAI, nil, s:HUDMenuHighScore)",
          "s:HUDMenuChallengeTablet, s:ChallengeHUDManagerAI, nil, s:HUDMenuChallenge)"},
         false},
    };
    for (const Case& c : cases) {
        MenuScreensHost host;
        // Device and debug flag are set before Start and the handler, so both run with the case's
        // values.
        host.SetTablet(c.tablet);
        host.Set(MenuScreensHost::kDebug, "bShowCharacterHUDInfo", Arg::Boolean(c.debug));
        host.Start();
        host.Run("onGameStart", {Arg::Number(c.type)});
        const std::string what = "type " + std::to_string(c.type) + " tablet " + std::to_string(c.tablet);
        EXPECT_EQ(Attached(host), c.models) << what;
        const Texts lines = host.flow.TraceTexts();
        // Guards the three indexed reads below. A failed ASSERT leaves the whole test, so later
        // cases would not run.
        ASSERT_GE(lines.size(), 3u);
        // The menus' animations are stopped before their screens are cleared.
        EXPECT_EQ(lines[0], "send u0 HUDAnimationFactory.onStopAllHUDAnimation()");
        EXPECT_EQ(lines[1], "send u0 HUDManagerAI.onClearHUD()");
        EXPECT_EQ(lines[2], "send u0 HUDPeltoShopAI.onDestroyPeltoShop()");
        // Compares the full list of immediate messages to HUDInGame, so a second initialisation
        // would fail as well as a wrong game type.
        EXPECT_EQ(host.flow.TraceTexts("now u0 HUDInGame"),
                  Texts{"now u0 HUDInGame.onInitializeHUD(n:" + NumberText(c.type) + ")"});
        // The model has to be attached before it is told to initialise, or the message would have
        // no receiver.
        EXPECT_LT(host.IndexOf("call user.addAIModel(u0, s:HUDInGame)"), host.IndexOf("now u0 HUDInGame"));

        Texts requests;
        for (const std::string& line : host.flow.TraceTexts(kAdd)) {
            // Cuts the common prefix and keeps the closing bracket, which is why each expected
            // text ends in ")".
            requests.push_back(line.substr(std::string(kAdd).size()));
        }
        Texts expected = c.screens;
        // On a tablet the case already lists its four requests in full. Otherwise it lists two,
        // and the seven inserted here make nine: pause, the seven, then game over.
        if (!c.tablet) {
            // The help screens come between the pause and game-over screens.
            expected.insert(expected.begin() + 1,
                            {"s:HUDMenuHowToPlay, s:HelpOptionAI)", "s:HUDMenuStatistics, s:HelpOptionAI)",
                             "s:HUDMenuCredits, s:HelpOptionAI)", "s:HUDMenuHelpOptions, s:HelpOptionAI)",
                             "s:HUDMenuControlsPC, s:HelpOptionAI)", "s:HUDMenuSettings, s:HelpOptionAI)",
                             "s:HUDMenuHighScore, s:LeaderBoardsAI)"});
        }
        // These follow the game-over screen and precede the popups, so a single game with the flag
        // set expects 9 + 2 + 2 = 13 requests.
        if (c.debugScreens) {
            expected.push_back("s:HUDEventDebug, s:)");
            expected.push_back("s:HUDCharacterDebug, s:)");
        }
        // With an empty suffix the popup requests carry the same screen name first and last, as in
        // "s:HUDPopupMenu, s:GenericPopupAI, nil, s:HUDPopupMenu)". The fourth argument is
        // therefore present on each device.
        const std::string suffix = c.tablet ? "Tablet" : "";
        expected.push_back("s:HUDPopupMenu" + suffix + ", s:GenericPopupAI, nil, s:HUDPopupMenu)");
        expected.push_back("s:HUDPopupInGame" + suffix + ", s:GenericPopupAI, nil, s:HUDPopupInGame)");
        EXPECT_EQ(requests, expected) << what;
        // Only the screen to go back to changes with the device. The button tag keeps the plain
        // HUDMenuPause name on a tablet too.
        EXPECT_EQ(host.flow.TraceTexts("send u0 LeaderBoardsAI"),
                  Texts{std::string("send u0 LeaderBoardsAI.onSetBackNavigation(s:") +
                        (c.tablet ? "HUDMenuPauseTablet" : "HUDMenuPause") +
                        ", s:HUDMenuPause.Common_Button_Text_Idle_high_scores)"})
            << what;
        // Exactly one line is expected, so clearing the HUD twice in one start would be noticed.
        EXPECT_EQ(host.Logged("[HUD] : onClearHUD from onGameStart"), 1);
    }
}

// An empty text and nil both count as nothing selected, and each of the two selections is handled
// apart from the other: the last case has no passive power but still reports its consumable.
TEST(KorvaMenuGamePhases, LevelStartEndsTheLoadingAndUpdatesTheChallenges) {
    struct Case {
        Arg passive;
        Arg consumable;
        bool tablet;
        bool demo;
        Texts challenges;
        Texts moves;
    };
    // The notification moves on a tablet only, to height 15 in demo mode and 80 otherwise. The
    // consumable's name becomes part of the challenge name, so "Scroll" gives "equipScroll".
    const Case cases[] = {
        {Arg::Text("Frost"),
         Arg::Text("Scroll"),
         false,
         false,
         {"post 1.5 u0 ChallengeAI.onUpdateChallenge(s:passivation, n:4)",
          "post 1.5 u0 ChallengeAI.onUpdateChallenge(s:equipScroll, n:1)"},
         {}},
        {Arg::Text(""),
         Arg::Text(""),
         true,
         true,
         {},
         {"send u0 NotificationPopupAI.onChangePositionOfNotification(n:50, n:15)"}},
        {Arg::Nil(),
         Arg::Text("Scroll"),
         true,
         false,
         {"post 1.5 u0 ChallengeAI.onUpdateChallenge(s:equipScroll, n:1)"},
         {"send u0 NotificationPopupAI.onChangePositionOfNotification(n:50, n:80)"}},
    };
    for (const Case& c : cases) {
        MenuScreensHost host;
        host.SetTablet(c.tablet);
        host.Set(MenuScreensHost::kRunning, "bDemoMode", Arg::Boolean(c.demo));
        host.Set(MenuScreensHost::kPlayer1, "sSelectedPassivePower", c.passive);
        host.Set(MenuScreensHost::kPlayer1, "sSelectedConsumable", c.consumable);
        // The passive power is looked up by name here, and the stored 4 comes back as the number
        // in the "passivation" challenge of the first case.
        host.Set(MenuScreensHost::kInApp, "Frost", Arg::Number(4));
        host.Start();
        host.Run("onGameLevelStart");
        const Texts lines = host.flow.TraceTexts();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], "send u0 LoadingAI.onFinishLoading()");
        EXPECT_EQ(lines[1], "send u0 HUDManagerAI.onSetBands43Visible(b:0)");
        // The prefix holds the delay as well, so a challenge update posted with another delay
        // would be missing from the list.
        EXPECT_EQ(host.flow.TraceTexts("post 1.5 u0 ChallengeAI"), c.challenges);
        EXPECT_EQ(host.flow.TraceTexts("send u0 NotificationPopupAI"), c.moves);
    }
}

TEST(KorvaMenuGamePhases, PauseRefreshesTheBarsAndGivesTheMenusToThePausingPlayer) {
    struct Case {
        Arg player;
        bool tablet;
        Texts allow;
    };
    // Player 0 is turned into player 1, player 2 is passed on unchanged, and nil sends no message
    // at all.
    const Case cases[] = {
        {Arg::Number(0), false, {"send u0 MenuManagerAI.onAllowInput(n:1)"}},
        {Arg::Number(2), true, {"send u0 MenuManagerAI.onAllowInput(n:2)"}},
        {Arg::Nil(), false, {}},
    };
    for (const Case& c : cases) {
        MenuScreensHost host;
        host.SetTablet(c.tablet);
        host.Start();
        // Variable reads are recorded only for traced slots. They are the evidence used below that
        // the input-change handlers ran, since no HUD manager is attached whose bars could change.
        host.flow.TraceSlots({Slot::user_getAIVariable});
        host.Run("onGamePause", {c.player});
        // The focused button is named by the plain screen name in the tablet case as well.
        EXPECT_EQ(host.flow.TraceTexts("send u0 HUDManagerAI"),
                  Texts{"send u0 HUDManagerAI.onStartHUD(s:HUDMenuPause.Common_Button_Launch_Idle)"});
        EXPECT_EQ(host.flow.TraceTexts("send u0 MenuManagerAI"), c.allow);
        EXPECT_EQ(
            host.flow.TraceTexts("send u0 ChallengeHUDManagerAI"),
            c.tablet ? Texts{"send u0 ChallengeHUDManagerAI.onWantToShowChallengeInfo(s:HUDMenuPause)"} : Texts{});
        // The three input-change handlers it sends itself, in order.
        EXPECT_EQ(host.flow.TraceTexts("call user.getAIVariable"),
                  (Texts{"call user.getAIVariable(u0, s:HUDManagerAI, s:htHUDInstance)",
                         "call user.getAIVariable(u0, s:HUDManagerAI, s:sButtonTag)",
                         "call user.getAIVariable(u0, s:HUDManagerAI, s:htHUDInstance)"}));
    }
}

TEST(KorvaMenuGamePhases, GameOverFocusesTheButtonOfTheResult) {
    float victory = 0, defeat = 0, draw = 0, single = 0, versus = 0;
    {
        MenuScreensHost probe;  // binds the package constants
        victory = Constant(korvaConstants::kGameResultVictory);
        defeat = Constant(korvaConstants::kGameResultDefeat);
        draw = Constant(korvaConstants::kGameResultDraw);
        single = Constant(korvaConstants::kGameTypeSingle);
        versus = Constant(korvaConstants::kGameTypeMultiVersus);
    }
    struct Case {
        float type;
        Arg result;
        bool tablet;
        const char* start;
    };
    // Only a victory focuses the button back to the menu. Defeat, draw and a nil result all focus
    // restart. The game type alone picks the screen, so the tablet cases keep the plain names.
    const Case cases[] = {
        {single, Arg::Number(victory), false, "HUDMenuGOSingle.Common_Button_BackToMenu_Idle_back_to_menu"},
        {single, Arg::Number(defeat), true, "HUDMenuGOSingle.Common_Button_Text_Idle_restart"},
        {versus, Arg::Number(draw), false, "HUDMenuGOMulti.Common_Button_Text_Idle_restart"},
        {versus, Arg::Nil(), false, "HUDMenuGOMulti.Common_Button_Text_Idle_restart"},
        {versus, Arg::Number(victory), true, "HUDMenuGOMulti.Common_Button_BackToMenu_Idle_back_to_menu"},
    };
    for (const Case& c : cases) {
        MenuScreensHost host;
        host.SetTablet(c.tablet);
        host.Start();
        host.flow.TraceSlots({Slot::user_getAIVariable});
        // The 61.5 must reach GameOverAI unchanged. It is exact in a float, so its text has no
        // rounding tail.
        host.Run("onGameOver", {Arg::Number(61.5f), Arg::Number(c.type), c.result});
        // Takes the part before the first dot: "HUDMenuGOMulti.Common_Button_Text_Idle_restart"
        // gives "HUDMenuGOMulti", whose ".Container" is then made visible.
        const std::string screen = std::string(c.start).substr(0, std::string(c.start).find('.'));
        Texts expected = {"send u0 HUDManagerAI.onStartHUD(s:" + std::string(c.start) + ")",
                          "send u0 HUDManagerAI.onChangeVisibleStateForHUD(s:" + screen + ".Container, b:1)",
                          "send u0 GameOverAI.onStart(n:61.5, n:" + NumberText(c.type) + ")",
                          "send u0 HUDManagerAI.onSetBands43Visible(b:1)"};
        if (c.tablet) {
            // The position message comes after the bands are shown and before the variable read,
            // so the place of this push matters.
            expected.push_back("send u0 NotificationPopupAI.onChangePositionOfNotification(n:50, n:100)");
        }
        expected.push_back("call user.getAIVariable(u0, s:HUDManagerAI, s:htHUDInstance)");
        // No prefix is given, so the entire trace is compared and any further message fails the
        // case.
        EXPECT_EQ(host.flow.TraceTexts(), expected);
    }
}

// Animations stop first, while the models are still there. HUDInGame and HUDObjectInfoDebug each
// get an immediate onDestroy before their removal; the four mini-game models are removed without
// one. No game start runs before, so the removals do not depend on which game type attached the
// models.
TEST(KorvaMenuGamePhases, GameEndDestroysEachModelBeforeItsRemoval) {
    MenuScreensHost host;
    host.Start();
    host.Run("onGameEnd");
    EXPECT_EQ(host.flow.TraceTexts(),
              (Texts{"send u0 HUDAnimationFactory.onStopAllHUDAnimation()", "now u0 HUDInGame.onDestroy()",
                     "call user.removeAIModel(u0, s:HUDInGameMiniGameBoat_PopUp)",
                     "call user.removeAIModel(u0, s:HUDKinectValidateButtonAI)",
                     "call user.removeAIModel(u0, s:HUDMinigameBoatAI)",
                     "call user.removeAIModel(u0, s:HUDTipsTutoManager)", "call user.removeAIModel(u0, s:HUDInGame)",
                     "now u0 HUDObjectInfoDebug.onDestroy()", "call user.removeAIModel(u0, s:HUDObjectInfoDebug)"}));
}

// ---- command bars and settings rows ----

namespace {

// The order fixes the meaning of each digit in the strings of Looks, so moving an entry changes
// every expected string. The leading dot lets an instance name and an entry join into a component
// tag.
constexpr const char* kBars[] = {
    ".Pad_CommandBar",        ".PS3_CommandBar",     ".PS3Pad_CommandBar", ".XBOX_CommandBar",
    ".XBOXKinect_CommandBar", ".PS3Move_CommandBar", ".CommandBar",        ".Common_Container_CommandBar"};

// Writes a template with one root container and each bar as its child. Without the command bar,
// only the entry named exactly "CommandBar" is left out; "PS3_CommandBar" and the others stay.
std::string BarTemplate(bool withCommandBar) {
    std::string text = "component Container container\n";
    for (const char* bar : kBars) {
        // Skips the leading dot, which belongs to the tag and not to the component's name.
        const std::string name = bar + 1;
        if (name == "CommandBar" && !withCommandBar) {
            continue;
        }
        text += "component " + name + " container\nparent Container\n";
    }
    return text;
}

// Adds real bar components to the menu host, with helpers to set and read their visibility.
// Callers set os and input before Register, because Register calls Start.
class BarsHost : public MenuScreensHost {
public:
    // Instances "BarScreen" (every bar) and "NoBarScreen" (no ".CommandBar")
    // registered with the real HUD manager.
    void Register() {
        // Both templates are added before the manager is asked for instances of them.
        EXPECT_TRUE(flow.AddHUDTemplate("BarScreen", BarTemplate(true)));
        EXPECT_TRUE(flow.AddHUDTemplate("NoBarScreen", BarTemplate(false)));
        flow.Attach("HUDManagerAI");
        Start();
        for (const char* name : {"BarScreen", "NoBarScreen"}) {
            flow.Send("HUDManagerAI", "onAddHUDInstance", {Arg::Text(name), Arg::Text(kKorvaMenuAI)});
        }
        // The two registrations must be carried out before the loops below look up the components
        // of the new instances.
        flow.Flush();
        for (const char* name : {"BarScreen", "NoBarScreen"}) {
            for (const char* bar : kBars) {
                // Showing every bar first means that a "0" read later was caused by the handler.
                SetVisible(std::string(name) + bar, true);
            }
        }
        // Hidden beforehand so that a handler wrongly showing it is noticed: on os 13 the
        // container bar of BarScreen is shown, while this one has to stay "0".
        SetVisible("NoBarScreen.Common_Container_CommandBar", false);
        flow.ClearTrace();
    }
    // Gives nil for a tag without a component. Each caller opens a Scope first and uses the result
    // within it.
    Value Component(const std::string& tag) {
        return flow.Host().Call(Slot::hud_getComponent, {UserHandle(), OVXX::S(tag.c_str())}).results[0];
    }
    void SetVisible(const std::string& tag, bool visible) {
        ScriptTestHost::Scope scope(flow.Host());
        flow.Host().Call(Slot::hud_setComponentVisible, {Component(tag), OVXX::B(visible)}, true);
    }
    // "1" shown, "0" hidden, "-" missing.
    std::string Looks(const std::string& instance) {
        std::string looks;
        for (const char* bar : kBars) {
            ScriptTestHost::Scope scope(flow.Host());
            const Value c = Component(instance + bar);
            // The nil test comes first, so visibility is asked only of a component that exists.
            looks += c.type == Value::kTypeNil                                                 ? "-"
                     : flow.Host().Call(Slot::hud_isComponentVisible, {c}).results[0].IsTrue() ? "1"
                                                                                               : "0";
        }
        return looks;
    }
};

}  // namespace

TEST(KorvaMenuCommandBars, VariantsFollowThePlatformAndTheInputDevice) {
    float pad = 0, kinect = 0, move = 0, touch = 0;
    {
        MenuScreensHost probe;  // binds the package constants
        pad = Constant(peltoInput::kInputPad);
        kinect = Constant(peltoInput::kInputKinect);
        move = Constant(peltoInput::kInputPSMove);
        touch = Constant(peltoInput::kInputTouch);
    }
    struct Case {
        float os;
        float input;
        const char* looks;  // kBars in order
    };
    // The seventh digit, ".CommandBar", is 1 throughout. The fifth, the Kinect bar, is 1 exactly
    // for Kinect input, on each os tried. The last, the container bar, is 1 on os 13, 5 and 23 and
    // 0 on 1, 2 and 3. On os 13 move input swaps the third digit for the sixth.
    const Case cases[] = {
        {13, pad, "11100011"}, {13, kinect, "11101011"}, {13, move, "11000111"},  {13, touch, "11100011"},
        {5, pad, "10010011"},  {5, kinect, "00001011"},  {5, move, "00000011"},   {5, touch, "00000011"},
        {1, pad, "00000010"},  {1, kinect, "00001010"},  {1, move, "00000010"},   {1, touch, "00000010"},
        {3, pad, "00000010"},  {3, touch, "00000010"},   {2, kinect, "00001010"}, {2, touch, "00000010"},
        {23, pad, "00000011"}, {23, kinect, "00001011"}, {23, move, "00000011"},  {23, touch, "00000011"},
    };
    for (const Case& c : cases) {
        BarsHost host;
        host.os = c.os;
        host.input = c.input;
        host.Register();
        host.Run("onInputChangeForMenuMain");
        EXPECT_EQ(host.Looks("BarScreen"), c.looks) << "os " << c.os << " input " << c.input;
        // Without ".CommandBar" the container bar is never touched.
        const std::string noBar = std::string(c.looks).substr(0, 6) + "-0";
        // The first six bars must match BarScreen: for os 13 with a pad, "11100011" becomes
        // "111000-0", with "-" for the missing bar.
        EXPECT_EQ(host.Looks("NoBarScreen"), noBar) << "os " << c.os << " input " << c.input;
    }
}

TEST(KorvaMenuCommandBars, NothingIsTouchedWithoutRegisteredInstances) {
    {
        MenuScreensHost host;  // no HUD manager: no instance table
        host.Start();
        // Lookups are traced as well as changes, so even searching for a bar without an instance
        // table would fail.
        host.flow.TraceSlots({Slot::hud_setComponentVisible, Slot::hud_getComponent});
        host.Run("onInputChange");
        host.Run("onInputChangeForPause");
        EXPECT_EQ(host.flow.TraceTexts("call hud."), Texts{});
    }
    {
        MenuScreensHost host;  // a manager with an empty table
        host.flow.Attach("HUDManagerAI");
        host.Start();
        host.flow.TraceSlots({Slot::hud_setComponentVisible, Slot::hud_getComponent});
        host.Run("onInputChange");
        EXPECT_EQ(host.flow.TraceTexts("call hud."), Texts{});
    }
}

TEST(KorvaMenuCommandBars, SettingsRowsFitTheDeviceAndPairsStayWhole) {
    float pad = 0, kinect = 0, touch = 0;
    {
        MenuScreensHost probe;  // binds the package constants
        pad = Constant(peltoInput::kInputPad);
        kinect = Constant(peltoInput::kInputKinect);
        touch = Constant(peltoInput::kInputTouch);
    }
    struct Case {
        float os;
        float input;
        const char* rows;  // handedness button, label; vibration button; lone label "Other"
    };
    // The handedness pair shows only on os 5 with Kinect input. The third digit is overwritten
    // before the comparison, so these rows do not check it as written.
    const Case cases[] = {
        {5, kinect, "1101"}, {5, pad, "0011"}, {13, touch, "0011"},  {1, pad, "0011"},
        {1, touch, "0001"},  {3, pad, "0001"}, {23, kinect, "0001"},
    };
    const std::string settings =
        "component Container container\n"
        "component Common_Button_Text_Idle_XBOXHandedness button\nparent Container\n"
        "component Common_Label_Text_Idle_XBOXHandedness label\nparent Container\n"
        "component Common_Button_Text_Idle_VibrationOnOff button\nparent Container\n"
        "component Common_Label_Text_Idle_VibrationOnOff label\nparent Container\n";
    const char* tags[] = {"HUDMenuSettings.Common_Button_Text_Idle_XBOXHandedness",
                          "HUDMenuSettings.Common_Label_Text_Idle_XBOXHandedness",
                          "HUDMenuSettings.Common_Button_Text_Idle_VibrationOnOff",
                          "HUDMenuSettings.Common_Label_Text_Idle_VibrationOnOff"};
    for (const Case& c : cases) {
        // Register is not called: the settings rows are found by their tags alone, with no HUD
        // manager and no instance table.
        BarsHost host;
        host.os = c.os;
        host.input = c.input;
        // The vibration pair lacks its label here ("Other" stands in).
        std::string text = settings;
        // The last occurrence is the label's, and 14 is the length of "VibrationOnOff". The button
        // above it keeps its name, which leaves it without a partner.
        text.replace(text.rfind("VibrationOnOff"), 14, "Other");
        EXPECT_TRUE(host.flow.AddHUDTemplate("HUDMenuSettings", text));
        host.Start();
        {
            ScriptTestHost::Scope scope(host.flow.Host());
            // Creates the instance straight from the template under the same name, since the tags
            // begin with "HUDMenuSettings".
            host.flow.Host().Call(Slot::hud_newTemplateInstance,
                                  {host.UserHandle(), OVXX::S("HUDMenuSettings"), OVXX::S("HUDMenuSettings")}, true);
        }
        for (const char* tag : tags) {
            host.SetVisible(tag, true);
        }
        // The renamed label is not among the tags above, so it is shown separately. It belongs to
        // no pair and must stay visible in each case.
        host.SetVisible("HUDMenuSettings.Common_Label_Text_Idle_Other", true);
        host.Run("onInputChangeForSettings");
        std::string rows;
        for (const std::string& tag : {std::string(tags[0]), std::string(tags[1]), std::string(tags[2]),
                                       std::string("HUDMenuSettings.Common_Label_Text_Idle_Other")}) {
            ScriptTestHost::Scope scope(host.flow.Host());
            rows += host.flow.Host().Call(Slot::hud_isComponentVisible, {host.Component(tag)}).results[0].IsTrue()
                        ? "1"
                        : "0";
        }
        // The vibration button keeps its look: its pair is incomplete.
        std::string expected = c.rows;
        // For os 23 with Kinect input, "0001" becomes "0011": the handedness pair is hidden, while
        // the lone button stays shown as it was set.
        expected[2] = '1';
        EXPECT_EQ(rows, expected) << "os " << c.os << " input " << c.input;
    }
}

// Counterpart of the test above with both labels present, which checks that the vibration pair is
// then really set.
TEST(KorvaMenuCommandBars, SettingsRowsOfACompletePair) {
    float pad = 0;
    {
        MenuScreensHost probe;  // binds the package constants
        pad = Constant(peltoInput::kInputPad);
    }
    MenuScreensHost host;
    host.os = 5;
    host.input = pad;
    EXPECT_TRUE(host.flow.AddHUDTemplate("HUDMenuSettings",
                                         "component Container container\n"
                                         "component Common_Button_Text_Idle_XBOXHandedness button\nparent Container\n"
                                         "component Common_Label_Text_Idle_XBOXHandedness label\nparent Container\n"
                                         "component Common_Button_Text_Idle_VibrationOnOff button\nparent Container\n"
                                         "component Common_Label_Text_Idle_VibrationOnOff label\nparent Container\n"));
    host.Start();
    host.flow.TraceSlots({Slot::hud_setComponentVisible});
    {
        ScriptTestHost::Scope scope(host.flow.Host());
        host.flow.Host().Call(Slot::hud_newTemplateInstance,
                              {host.UserHandle(), OVXX::S("HUDMenuSettings"), OVXX::S("HUDMenuSettings")}, true);
    }
    // Drops whatever creating the instance traced, so that the count below covers the handler
    // alone.
    host.flow.ClearTrace();
    host.Run("onInputChangeForSettings");
    const Texts calls = host.flow.TraceTexts("call hud.setComponentVisible");
    // Two calls for each pair, handedness first. On os 5 with a pad that pair is hidden and the
    // vibration pair shown.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_NE(calls[0].find("b:0"), std::string::npos);
    EXPECT_NE(calls[1].find("b:0"), std::string::npos);
    EXPECT_NE(calls[2].find("b:1"), std::string::npos);
    EXPECT_NE(calls[3].find("b:1"), std::string::npos);
}

TEST(KorvaMenuCommandBars, FocusLeavesTheHandednessButton) {
    struct Case {
        Arg focused;
        Texts expected;
    };
    // Only the handedness button's own tag moves the focus, to the HelpOnOff button. Another
    // button, a number, a boolean and nil must all pass without a message or an error.
    const Case cases[] = {
        {Arg::Text("HUDMenuSettings.Common_Button_Text_Idle_XBOXHandedness"),
         {"send u0 HUDManagerAI.onStartHUD(s:HUDMenuSettings.Common_Button_Text_Idle_HelpOnOff)"}},
        {Arg::Text("HUDMenuSettings.Common_Button_Text_Idle_VibrationOnOff"), {}},
        {Arg::Number(3), {}},
        {Arg::Boolean(true), {}},
        {Arg::Nil(), {}},
    };
    for (const Case& c : cases) {
        MenuScreensHost host;
        host.os = 5;
        // Supplies the focused tag without a real HUD manager, so the message the model sends is
        // simply left in the trace.
        host.flow.AnswerVariable("HUDManagerAI", "sButtonTag", c.focused);
        host.Start();
        host.Run("onInputChangeForSettings");
        EXPECT_EQ(host.flow.TraceTexts("send u0 HUDManagerAI"), c.expected);
    }
}

TEST(KorvaMenuCommandBars, HostileArgumentsLeaveNoTrace) {
    MenuScreensHost host;
    host.Start();
    // The list comes from the model's own handler table, so a handler added there is swept without
    // a change here. The checks are made inside the sweep.
    host.flow.SweepHandlers(kKorvaMenuAI, KorvaMenuAI::GetHandlers());
}
