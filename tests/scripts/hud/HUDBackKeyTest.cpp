// The HUD manager's back key, the tablet click feedback and the menu
// sounds played once a frame.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "HUDManagerAIHost.h"

using namespace hud_test;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;

namespace {

// The faked session dictionary answers "Version" with this number, and ArmBackKey files
// bCanQuitWithBack under the same number. If the two differed, the quit setting would not be
// found.
constexpr float kVersion = 13.0f;

// "%g" drops trailing zeros, so 34.0f becomes "34" and not "34.000000". The expected log lines and
// traced arguments are spelled that way.
std::string FormatNumber(float value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

// The lines a back key can lead to.
Texts Effects(const FlowModelHost& flow) {
    Texts effects;
    // Trace order is kept and lines with other beginnings are dropped, so unrelated traffic cannot
    // fail a row. An effect sent to a destination outside this list would go unseen until its
    // prefix is added.
    for (const std::string& line : flow.TraceTexts()) {
        for (const char* prefix : {"call hud.callAction", "send u0 HUDInGame", "send u1 CutsceneManager",
                                   "send u0 FreemiumGameplayManagerAI", "send u0 GenericPopupAI"}) {
            // Searching backwards from position 0 can only match at the start, which makes this a
            // prefix test. No prefix begins another one, so a line is added at most once.
            if (line.rfind(prefix, 0) == 0) {
                effects.push_back(line);
            }
        }
    }
    return effects;
}

// The device, the input, the phase and the quit setting the back key
// reads.
struct BackKeyDevice {
    float os;
    float client;
    // Becomes the InputManager's bEnable; with it false the key is expected to do nothing, even in
    // a menu.
    bool enabled;
    bool inMenu;
    const Value* phase;  // nullptr: the menus' phase, 0
    bool canQuit;
};

// Both tests call this on a fresh host before Start, so the answers are in place when the scripts
// first run. It only prepares what will be read and sends no key.
void ArmBackKey(HUDHost* host, const BackKeyDevice& device) {
    host->flow.AddUser(1);
    host->flow.SetOSType(device.os);
    // Copied to a local so that the lambda holds the number itself. The callers pass a temporary
    // device, which is gone by the time a script asks for the client type.
    const float client = device.client;
    host->flow.OverrideSlot(Slot::system_getClientType, [client](i32, const Value*, Value* r) {
        r[0] = N(client);
        return 1;
    });
    host->flow.OverridePackage("peltoSave", "getSessionDictionary", [](i32 count, const Value* a, Value* r) {
        // A call without arguments gives an empty name and so nil, without touching a[0]. Names
        // other than the two listed also answer nil.
        const std::string name = count > 0 ? Text(a[0]) : "";
        r[0] = name == "Version" ? N(kVersion) : name == "RunningVariables" ? N(HUDHost::kRunning) : OVXX::kNil;
        return 1;
    });
    // The pair of version and setting name is the key of the stored value, so this line depends on
    // the "Version" answer above.
    host->session[{kVersion, "bCanQuitWithBack"}] = device.canQuit;
    const bool inMenu = device.inMenu;
    // The constant is read here, with a host already built, and only its number is captured. A
    // null pointer gives 0.
    const float phase = device.phase != nullptr ? device.phase->GetNumber() : 0.0f;
    host->flow.OverridePackage("korvaGame", "isInMenu", [inMenu](i32, const Value*, Value* r) {
        r[0] = OVXX::B(inMenu);
        return 1;
    });
    host->flow.OverridePackage("korvaGame", "getGamePhase", [phase](i32, const Value*, Value* r) {
        r[0] = N(phase);
        return 1;
    });
    host->flow.AnswerVariable("InputManager", "bEnable", Arg::Boolean(device.enabled));
}

}  // namespace

TEST(HUDBackKey, TheKeyPausesSkipsOrPressesTheScreensBackButton) {
    // Package constants are read once the host has bound the packages.
    const Value* running = &korvaGame::kGamePhaseRunning;
    const Value* cutscene = &korvaGame::kGamePhaseCutscene;
    // Rows append the pressed tag and the closing bracket, which gives the whole traced call, for
    // instance one ending in "HUDMenuPause.ClickOnCommonTablet_Button.Launch_Idle_resume)".
    const std::string action = "call hud.callAction(u0, s:";
    struct Row {
        const char* what;
        float os;
        float client;
        // Which key counts depends on os and client: 34 acts on os 10 and 20 but not on os 7 with
        // client 0, while 115 acts on os 7 with client 2.
        float key;
        bool enabled;
        bool inMenu;
        const Value* phase;
        // The focused tag decides what is pressed. Its screen part is looked at without "Tablet",
        // so "HUDMenuMainTablet.Common_Button_Idle_Play" leads to an action on "HUDMenuMain". Rows
        // played outside the menus leave it empty.
        std::string button;
        bool offerWall;
        // Matters for the main menu: with the same focused button, true presses the quit button
        // and false presses nothing.
        bool canQuit;
        Texts effects;
        // A null pointer means that the log is not checked, not that nothing is logged.
        const char* log;
    };
    // Shared by the rows that ask whether the key is accepted at all. When it is, the expected
    // press is this screen's Back_Idle, so an empty effect list shows a refusal and not a screen
    // without a back button.
    const std::string options = "HUDMenuOptions.Common_Button_Idle_x";
    // clang-format off
    const Row rows[] = {
        {"another key", 10, 0, 35, true, true, nullptr, options, false, false, {}, nullptr},
        {"no back key", 7, 0, 34, true, true, nullptr, options, false, false, {}, nullptr},
        {"input off", 20, 0, 34, false, true, nullptr, options, false, false, {}, nullptr},
        {"client 2", 7, 2, 115, true, true, nullptr, options, false, false,
         {action + "HUDMenuOptions.ClickOnCommonTablet_Button.Back_Idle)"},
         "[HUD] The user has pushed the return button"},
        {"playing", 10, 0, 34, true, false, running, "", false, false,
         {"send u0 HUDInGame.onClickedButton(s:Pause)"},
         "[HUD] The user has pushed the return button, pausing the game"},
        {"mini-game", 10, 0, 34, true, false, &korvaGame::kGamePhaseMiniGame, "", false, false,
         {"send u0 HUDInGame.onClickedButton(s:Pause)"}, nullptr},
        {"cutscene", 10, 0, 34, true, false, cutscene, "", false, false,
         {"send u1 CutsceneManager.onGestureDetected(n:0, n:SKIP)"},
         "[HUD] The user has pushed the return button, skipping the cutscene"},
        {"game over", 10, 0, 34, true, false, &korvaGame::kGamePhaseGameOver, "", false, false, {}, nullptr},
        {"offer wall", 10, 0, 34, true, true, nullptr, options, true, false, {},
         "[HUD] Player has pushed the back button but is in OfferWall. HUDManagerAI will do nothing."},
        {"main quits", 10, 0, 34, true, true, nullptr, "HUDMenuMainTablet.Common_Button_Idle_Play", false, true,
         {action + "HUDMenuMain.ClickOnCommonTablet_Button.Text_Idle_Quit)"}, nullptr},
        {"main stays", 10, 0, 34, true, true, nullptr, "HUDMenuMainTablet.Common_Button_Idle_Play", false, false,
         {}, nullptr},
        {"challenge", 10, 0, 34, true, true, nullptr, "HUDMenuChallenge.Button_Idle_a", false, false,
         {action + "HUDMenuChallenge.ClickOnMenuChallengeTablet_ButtonPct.Close_Idle)"}, nullptr},
        {"game over screen", 10, 0, 34, true, true, nullptr, "HUDGOSingleTablet.Button_Idle_a", false, false,
         {action + "HUDGOSingle.ClickOnCommonTablet_Button.EmptyBtn_Idle_mainmenu)"}, nullptr},
        {"endless defeat", 10, 0, 34, true, true, nullptr, "HUDPopupMenu.EndlessDefeat_Button_Idle", false, false,
         {"send u0 FreemiumGameplayManagerAI.onClickedButton(nil, "
          "s:HUDPopupMenu.CommonTablet_Button_Leave_Idle_skipEndlessDefeat_TXLeave)"}, nullptr},
        {"popup", 10, 0, 34, true, true, nullptr, "HUDPopupMenu.Common_Button_Text_Idle_ok", false, false,
         {"send u0 GenericPopupAI.onEscapeKeyPopup()"}, nullptr},
        {"shop", 10, 0, 34, true, true, nullptr, "NavigationBar.Button_Idle", false, false, {},
         "[HUD] Player has pushed the back button but is in PeltoShop. HUDManagerAI will do nothing."},
        {"pause", 20, 0, 34, true, true, nullptr, "HUDMenuPause.Button_Idle", false, false,
         {action + "HUDMenuPause.ClickOnCommonTablet_Button.Launch_Idle_resume)"}, nullptr},
    };
    // clang-format on
    for (const Row& row : rows) {
        // Each row gets its own host, because the checks below expect a log count of exactly 1 and
        // must not see lines or state from the row before.
        HUDHost host;
        ArmBackKey(&host, {row.os, row.client, row.enabled, row.inMenu, row.phase, row.canQuit});
        host.Start();
        if (row.offerWall) {
            host.flow.Attach("OfferWallAI");
            // The state change is sent while running as OfferWallAI, so it is that model's state
            // that changes, although the object used to send it is a HUDManagerAI.
            host.flow.RunAs("OfferWallAI", [] {
                HUDManagerAI running;
                running.SendStateChange(S("displayed"));
            });
            // The state has to be reached before the key is sent. The check that follows stops the
            // test if it was not, since the row would then prove nothing about the offer wall.
            host.flow.Flush();
            ASSERT_EQ(host.flow.State("OfferWallAI"), "displayed");
        }
        // The focus is set and the trace cleared as the last steps before the key, so that Effects
        // holds what the key caused and nothing from start-up.
        host.flow.SetVar(kHUDManagerAI, "sButtonTag", Arg::Text(row.button));
        // hud.callAction is an engine call and not a message between models; naming its slot here
        // puts it into the trace as a "call" line.
        host.flow.TraceSlots({Slot::hud_callAction});
        host.flow.ClearTrace();
        host.Send("onKeyboardKeyUp", {Arg::Number(row.key)});
        // The event is logged in every row, including those where the key is then ignored, so a
        // missing line means that the key never arrived.
        EXPECT_EQ(host.Logged("HUDManagerAI.onKeyboardKeyUp(" + FormatNumber(row.key) + ")"), 1) << row.what;
        Texts effects = row.effects;
        for (std::string& line : effects) {
            // The cutscene row writes SKIP where the gesture number belongs. The number is filled
            // in from the constant at run time, so the table does not repeat its value. The search
            // is case-sensitive, so "skipEndlessDefeat" in another row stays as it is.
            const size_t at = line.find("SKIP");
            if (at != std::string::npos) {
                line.replace(at, 4, FormatNumber(korvaConstants::kGestureSkipCutscene.GetNumber()));
            }
        }
        EXPECT_EQ(Effects(host.flow), effects) << row.what;
        if (row.log != nullptr) {
            EXPECT_EQ(host.Logged(row.log), 1) << row.what;
        }
    }
}

// At the end of a game the menus stay behind the continue offer, hidden,
// and the offer gives the focus back to the menu button it took it from:
// the back key then presses nothing. The offer, the results and the pop-ups
// are shown and answer as in any menu; in the menus' own phase a hidden
// screen's button is pressed as ever.
TEST(HUDBackKey, AtTheGameOverAHiddenScreensButtonIsNotPressed) {
    const Value* gameOver = &korvaGame::kGamePhaseGameOver;
    const Value* menu = &korvaGame::kGamePhaseMenu;
    const std::string action = "call hud.callAction(u0, s:";
    // Stops right after the opening quote, so it matches the message for whichever screen is
    // named. The rows add the screen and the rest of the sentence.
    const std::string hidden = "[HUD] Player has pushed the back button but the screen \"";
    struct Row {
        const char* what;
        const Value* phase;
        std::string button;
        const char* prefix;  // the instance made for the screen; nullptr: none
        // Applied to the instance's container after it is created. It has no effect in the row
        // without an instance, where the screen counts as not shown anyway.
        bool shown;
        Texts effects;
        std::string log;  // "": the hidden screen's line is not logged
    };
    // clang-format off
    const Row rows[] = {
        {"the menu behind the used offer", gameOver, "HUDMenuMain.", "HUDMenuMain", false, {},
         hidden + "HUDMenuMain.\" is not shown. HUDManagerAI will do nothing."},
        {"a menu button of a hidden screen", gameOver, "HUDMenuArcanesTablet.CommonTablet_Button_Back_Idle",
         "HUDMenuArcanes", false, {}, hidden + "HUDMenuArcanes.\" is not shown. HUDManagerAI will do nothing."},
        {"a destroyed screen", gameOver, "HUDMenuEndless.CommonTablet_Button_Back_Idle", nullptr, false, {},
         hidden + "HUDMenuEndless.\" is not shown. HUDManagerAI will do nothing."},
        {"the offer", gameOver, "HUDPopupMenu.EndlessDefeat_Button_Idle", "HUDPopupMenu", true,
         {"send u0 FreemiumGameplayManagerAI.onClickedButton(nil, "
          "s:HUDPopupMenu.CommonTablet_Button_Leave_Idle_skipEndlessDefeat_TXLeave)"}, ""},
        {"a pop-up", gameOver, "HUDPopupMenu.Common_Button_Text_Idle_ok", "HUDPopupMenu", true,
         {"send u0 GenericPopupAI.onEscapeKeyPopup()"}, ""},
        {"the results", gameOver, "HUDMenuGOSingleTablet.Button_Idle_a", "HUDMenuGOSingle", true,
         {action + "HUDMenuGOSingle.ClickOnCommonTablet_Button.EmptyBtn_Idle_mainmenu)"}, ""},
        {"the menus' phase", menu, "HUDMenuArcanesTablet.CommonTablet_Button_Back_Idle", "HUDMenuArcanes", false,
         {action + "HUDMenuArcanes.ClickOnCommonTablet_Button.Back_Idle)"}, ""},
    };
    // clang-format on
    for (const Row& row : rows) {
        HUDHost host;
        // Quitting is allowed on purpose. The first row focuses the main menu, where a false
        // setting would also press nothing; with true, the empty result can only come from the
        // hidden screen.
        ArmBackKey(&host, {10, 0, true, true, row.phase, true});
        if (row.prefix != nullptr) {
            const std::string name = std::string(row.prefix) + "Tablet";
            // The template is registered before Start and instantiated after it. A container with
            // one button is enough, because the test shows or hides the container and never needs
            // the focused button to exist.
            ASSERT_TRUE(host.flow.AddHUDTemplate(
                name, "component Container container\ncomponent Button_Idle_a button\nparent Container\n"))
                << row.what;
        }
        host.Start();
        if (row.prefix != nullptr) {
            const std::string name = std::string(row.prefix) + "Tablet";
            // The instance is named without "Tablet": template "HUDMenuArcanesTablet" becomes
            // instance "HUDMenuArcanes". A focused tag beginning with "HUDMenuArcanesTablet." must
            // still be matched to that instance.
            host.Send("onAddHUDInstance", {Arg::Text(name), Arg::Text(kOwner), Arg::Nil(), Arg::Text(row.prefix)});
            host.Send("onChangeVisibleStateForHUD",
                      {Arg::Text(std::string(row.prefix) + ".Container"), Arg::Boolean(row.shown)});
        }
        host.flow.SetVar(kHUDManagerAI, "sButtonTag", Arg::Text(row.button));
        host.flow.TraceSlots({Slot::hud_callAction});
        host.flow.ClearTrace();
        host.Send("onKeyboardKeyUp", {Arg::Number(34)});
        EXPECT_EQ(Effects(host.flow), row.effects) << row.what;
        // Counting by the common beginning also catches a message that names the wrong screen. A
        // row that expects no message needs 0 here; the others need exactly one, whose full text
        // is compared next.
        EXPECT_EQ(host.Logged(hidden), row.log.empty() ? 0 : 1) << row.what;
        if (!row.log.empty()) {
            EXPECT_EQ(host.Logged(row.log), 1) << row.what;
        }
    }
}

// ---- click feedback ----

namespace {

constexpr const char* kPlay = "HUDMenuMain.Common_Button_Idle_Play";
constexpr const char* kQuit = "HUDMenuMain.Common_Button_Idle_Quit";

// Tablet mode with one main menu on screen. Play has an idle and a validated look but Quit only an
// idle one, so the tests can tell a click that darkens two components from one that darkens a
// single component.
class HUDBackKeyClickFeedback : public ::testing::Test {
protected:
    void SetUp() override {
        host.SetTablet(true);
        ASSERT_TRUE(host.flow.AddHUDTemplate(
            "HUDMenuMainTablet",
            "component Container container\n"
            "component Common_Button_Idle_Play button\nparent Container\nbackground 804020FF\n"
            "component Common_Button_Validated_Play button\nparent Container\nbackground 60A0C080\n"
            "component Common_Button_Idle_Quit button\nparent Container\nbackground 2040A0C0\n"));
        host.Start();
        host.Send("onAddHUDInstance",
                  {Arg::Text("HUDMenuMainTablet"), Arg::Text(kOwner), Arg::Nil(), Arg::Text("HUDMenuMain")});
    }
    // Reads the colour back from the engine component inside a script scope, so the tests compare
    // what is really displayed and not what the manager has remembered.
    std::vector<float> Colour(const std::string& tag) {
        ScriptTestHost::Scope scope(host.flow.Host());
        return host.flow.Host().Call(Slot::hud_getComponentBackgroundColor, {host.Component(tag)}).Numbers();
    }
    // The optional third argument is left out, so the check for clicks that follow too soon after
    // the last action does not apply and clicks one frame apart both count.
    void Click(const std::string& tag) { host.Send("onReceiveClickButton", {Arg::Number(4.0f), Arg::Text(tag)}); }

    HUDHost host;
};

}  // namespace

TEST_F(HUDBackKeyClickFeedback, AClickHalvesTheButtonAndItsClickedLookUntil300ms) {
    // Both colours are taken before the click, because they serve twice: halved as the dark look
    // and unchanged as the restored one.
    const std::vector<float> play = Colour(kPlay);
    const std::vector<float> validated = Colour("HUDMenuMain.Common_Button_Validated_Play");
    ASSERT_EQ(play.size(), 4u);
    ASSERT_EQ(validated.size(), 4u);
    // The tablet screen's tag: "Tablet" goes from its instance part.
    Click("HUDMenuMainTablet.Common_Button_Idle_Play");
    EXPECT_EQ(host.flow.TraceTexts("post 0.3 u0 HUDManagerAI"),
              (Texts{std::string("post 0.3 u0 HUDManagerAI.onReturnToNormalBackgroundColor(s:") + kPlay + ")"}));
    const std::vector<float> dark = Colour(kPlay);
    const std::vector<float> darkValidated = Colour("HUDMenuMain.Common_Button_Validated_Play");
    for (int i = 0; i < 3; ++i) {
        // The tolerance of 1 allows for rounding when a channel is halved. The fourth channel is
        // compared exactly further down, as the feedback must not touch it.
        EXPECT_NEAR(dark[i], play[i] / 2.0f, 1.0f) << i;
        EXPECT_NEAR(darkValidated[i], validated[i] / 2.0f, 1.0f) << i;
    }
    EXPECT_EQ(dark[3], play[3]);
    EXPECT_EQ(darkValidated[3], validated[3]);
    // Five entries are kept per darkened component: 2 components, idle and validated, make 10.
    EXPECT_EQ(host.Items("tFeedbackClickButton").size(), 10u);
    // Runs a little past the 0.3 seconds of the posted event, so the restore has been delivered
    // when the colours are read.
    host.flow.RunFor(0.35f);
    // Equality is exact here, unlike for the dark look: the colour must come back as it was before
    // the click, and doubling a rounded half could miss it by one.
    EXPECT_EQ(Colour(kPlay), play);
    EXPECT_EQ(Colour("HUDMenuMain.Common_Button_Validated_Play"), validated);
    EXPECT_TRUE(host.Items("tFeedbackClickButton").empty());
}

TEST_F(HUDBackKeyClickFeedback, ASecondClickRestoresTheFirstAtOnce) {
    const std::vector<float> play = Colour(kPlay);
    const std::vector<float> quit = Colour(kQuit);
    Click(kPlay);
    // A frame between the clicks makes the second restore fall due later than the first, which
    // lets the test tell the two timers apart.
    host.flow.Tick();
    Click(kQuit);
    EXPECT_EQ(Colour(kPlay), play);
    EXPECT_NEAR(Colour(kQuit)[2], quit[2] / 2.0f, 1.0f);
    const Texts saved = host.Items("tFeedbackClickButton");
    // Quit has no validated look, so one component is saved: 5 entries, its tag first. Had Play's
    // entries been kept as well, there would be 15.
    ASSERT_EQ(saved.size(), 5u);
    EXPECT_EQ(saved[0], kQuit);
    // The first click's timer finds another button and leaves it dark.
    host.flow.RunFor(0.25f);
    EXPECT_NEAR(Colour(kQuit)[2], quit[2] / 2.0f, 1.0f);
    // Now 0.35 seconds have been run since the second click, which is past its own 0.3, so Quit's
    // restore has happened.
    host.flow.RunFor(0.1f);
    EXPECT_EQ(Colour(kQuit), quit);
}

TEST_F(HUDBackKeyClickFeedback, AVanishedButtonStillEndsItsFeedback) {
    Click(kPlay);
    // The screen is removed while the restore is still pending. The event then finds no button to
    // recolour, yet it must empty the saved list.
    host.Send("onDestroyHUDInstance", {Arg::Text("HUDMenuMainTablet")});
    host.flow.RunFor(0.35f);
    EXPECT_TRUE(host.Items("tFeedbackClickButton").empty());
    // Outside tablet mode no feedback.
    host.SetTablet(false);
    ASSERT_TRUE(host.flow.AddHUDTemplate("HUDMenuOther", "component Common_Button_Idle_Go button\n"));
    host.Send("onAddHUDInstance", {Arg::Text("HUDMenuOther"), Arg::Text(kOwner)});
    Click("HUDMenuOther.Common_Button_Idle_Go");
    // Read straight after the click, with no time run, so an empty list means that nothing was
    // saved and not that a timer has cleared it.
    EXPECT_TRUE(host.Items("tFeedbackClickButton").empty());
}

// ---- menu sounds ----

TEST(MenuSounds, OneSoundAFrameBackBeforeSelectBeforeMove) {
    struct Row {
        bool back, select, move;
        const char* sound;  // nullptr: none
        // One digit per flag after the frame. With all three set, "010" means that the back sound
        // used up its own flag and the move flag but kept select, which can still sound in the
        // next frame. Select in turn clears move.
        const char* after;  // back, select, move
    };
    const Row rows[] = {
        {true, true, true, "Menu_Back", "010"},   {false, true, true, "Menu_Select", "000"},
        {false, false, true, "Menu_Move", "000"}, {true, false, false, "Menu_Back", "000"},
        {false, false, false, nullptr, "000"},
    };
    // The host is shared by the rows. That works because each row sets all three flags,
    // overwriting the select flag that the first row leaves behind.
    HUDHost host;
    host.Start();
    for (const Row& row : rows) {
        host.flow.SetVar(kHUDManagerAI, "bPlaySoundBack", Arg::Boolean(row.back));
        host.flow.SetVar(kHUDManagerAI, "bPlaySoundSelect", Arg::Boolean(row.select));
        host.flow.SetVar(kHUDManagerAI, "bPlaySoundMove", Arg::Boolean(row.move));
        host.flow.ClearTrace();
        // Exactly one frame: a second one would play the select sound kept by the first row and
        // clear the flag that is checked below.
        host.flow.Tick();
        const Texts expected =
            row.sound != nullptr ? Texts{std::string("send u0 MusicAI.onPlaySound(s:") + row.sound + ")"} : Texts{};
        EXPECT_EQ(host.flow.TraceTexts("send u0 MusicAI"), expected) << row.back << row.select << row.move;
        std::string after;
        for (const char* flag : {"bPlaySoundBack", "bPlaySoundSelect", "bPlaySoundMove"}) {
            // Only "b:1" counts as set; a false or nil flag is written as 0.
            after += host.flow.Var(kHUDManagerAI, flag) == "b:1" ? "1" : "0";
        }
        EXPECT_EQ(after, row.after) << row.back << row.select << row.move;
    }
}

TEST(MenuSounds, AClickAndAMoveInOneFramePlayOnlyTheSelectSound) {
    HUDHost host;
    ASSERT_TRUE(host.flow.AddHUDTemplate("HUDMenuA", "component Common_Button_Idle_a button\n"));
    host.Start();
    host.Send("onAddHUDInstance", {Arg::Text("HUDMenuA"), Arg::Text(kOwner)});
    // Lets the new screen settle for a frame, so that clearing the trace removes whatever adding
    // it has caused.
    host.flow.Tick();
    host.flow.ClearTrace();
    // Sent through the flow and not through host.Send, whose effects other tests read right after
    // the call. Both events have to fall into the same frame for their flags to compete.
    host.flow.Send(kHUDManagerAI, "onReceiveEnterButton",
                   {Arg::Number(0.0f), Arg::Text("HUDMenuA.Common_Button_Idle_a")});
    host.flow.Send(kHUDManagerAI, "onReceiveClickButton",
                   {Arg::Number(0.0f), Arg::Text("HUDMenuA.Common_Button_Idle_a")});
    host.flow.Tick();
    // The second frame shows that the move sound was dropped and not merely put off.
    host.flow.Tick();
    EXPECT_EQ(host.flow.TraceTexts("send u0 MusicAI"), (Texts{"send u0 MusicAI.onPlaySound(s:Menu_Select)"}));
}
