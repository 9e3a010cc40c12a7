// The ways out of a paused level that show the loading screen, on the flow
// host with the real HUD models and the sample's tablet screens: the pause
// menu's Restart and Main menu, each answered "yes", the OK of a warning
// over the pause menu, and the results' Restart. MainAI, the pause,
// loading and popup models and the HUD manager are the game's; the taps go
// through the HUD manager's click, as the menu input sends them.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/HUD/HUDElement.h"
#include "MainAIEndFixture.h"
#include "scripts/ModelNames.h"
#include "scripts/hud/PopupTypes.h"
#include "support/HUDTextFit.h"
#include "support/SampleData.h"

namespace {

using namespace main_ai_end;

constexpr const char* kExitPause = "HUDMenuPause.Container";
constexpr const char* kExitQuestion = "HUDPopupMenu.Confirm";
constexpr const char* kExitDimmed = "HUDPopupBackground.Container";
constexpr const char* kExitLoading = "HUDMenuLoading1.Container";
constexpr const char* kExitRestart = "HUDMenuPause.Common_Button_Text_Idle_restart";
constexpr const char* kExitMainMenu = "HUDMenuPause.Common_Button_Back_Idle";
constexpr const char* kExitYes = "HUDPopupMenu.Common_Button_Text_Idle_yes";

// Drawn: the component and every container above it visible, none with
// opacity 0.
bool DrawnOnScreen(const HUDElement* c) { return hud_text_fit::ShownOnScreen(c); }

// A one-player level in play on a tablet with the game's screens: the
// loading screen made in the menus, then the pause menu, the popups' root
// and their dimmed background, as the menus and the level's start make
// them.
class PauseExitLoading : public MainAIEndFixture {
protected:
    PauseExitLoading() {
        Players({1}, 1, single);
        host.SetSession("RunningVariables", "bTabletMode", Arg::Boolean(true));
        EXPECT_TRUE(host.flow.SetViewport(1024, 600));
        for (const char* font : {"Dalek_Stroke", "Basic_Comical_NC"}) {
            EXPECT_TRUE(host.flow.AddFixedFont(font, 0.1f));
        }
        for (const char* name :
             {"HUDMenuLoadingTablet1", "HUDMenuPauseTablet", "HUDPopupMenuTablet", "HUDPopupBackground"}) {
            EXPECT_TRUE(host.flow.AddHUDTemplate(name, SampleTemplate(name))) << name;
        }
        for (const char* model : {kHUDManagerAI, kGenericPopupAI, kPauseAI, kLoadingAI}) {
            host.flow.Attach(model);
        }
        host.flow.Tick();
        Manager("onInit");
        Manager("onStart", {Arg::Boolean(false)});
        Manager("onAddLoadingHUDInstance", {Arg::Text("HUDMenuLoadingTablet1"), Arg::Text("HUDMenuLoading1")});
        Manager("onAddHUDInstance",
                {Arg::Text("HUDMenuPauseTablet"), Arg::Text(kPauseAI), Arg::Nil(), Arg::Text("HUDMenuPause")});
        Manager("onAddHUDInstance",
                {Arg::Text("HUDPopupMenuTablet"), Arg::Text(kGenericPopupAI), Arg::Nil(), Arg::Text("HUDPopupMenu")});
        Manager("onAddMaskHUDInstance", {Arg::Text("HUDPopupBackground"), Arg::Text("HUDPopupBackground")});
        host.flow.Send(kHUDManagerAI, "onChangeVisibleStateForHUD",
                       {Arg::Text("HUDPopupMenu.Container"), Arg::Boolean(true)});
        host.flow.Send(kGenericPopupAI, "onStart");
        host.Enter("GameRunning");
        host.flow.SetVar("MainAI", "bLevelRunning", Arg::Boolean(true));
        host.flow.SetVar("MainAI", "bLevelStarted", Arg::Boolean(true));
        host.flow.RunFor(0.5f);
    }

    void Manager(const char* handler, const std::vector<Arg>& arguments = {}) {
        host.flow.Send(kHUDManagerAI, handler, arguments);
        host.flow.Flush();
    }
    // A tap on the button as the menu input reports it, then a second of
    // frames.
    void Tap(const char* button) {
        host.flow.Send(kHUDManagerAI, "onReceiveClickButton", {Arg::Number(0), Arg::Text(button)});
        host.flow.RunFor(1.0f);
    }
    // The back key's pause, the menu up a second later.
    void Pause() {
        host.flow.Send("MainAI", "onGamePause", {Arg::Number(1), Arg::Boolean(true)});
        host.flow.RunFor(1.0f);
        ASSERT_EQ(host.flow.State("MainAI"), "Paused");
        ASSERT_TRUE(DrawnOnScreen(host.flow.Component(kExitPause)));
    }
    // Frames until the loading screen has shown for a second: the names of
    // what else is drawn from its first frame on, one line each, and
    // "bare" for a frame before it without the pause menu (the game
    // showing between the menu and the loading screen).
    std::vector<std::string> OverTheLoadingScreen() {
        std::vector<std::string> over;
        bool loading = false;
        for (int frame = 1, after = 0; frame < 300 && after < 60; ++frame) {
            host.flow.Tick();
            loading = loading || DrawnOnScreen(host.flow.Component(kExitLoading));
            if (!loading) {
                if (!DrawnOnScreen(host.flow.Component(kExitPause))) {
                    over.push_back(std::to_string(frame) + ": bare");
                }
                continue;
            }
            ++after;
            for (const char* part : {kExitPause, kExitQuestion, kExitDimmed}) {
                if (DrawnOnScreen(host.flow.Component(part))) {
                    over.push_back(std::to_string(frame) + ": " + part);
                }
            }
        }
        EXPECT_TRUE(loading) << "no loading screen";
        return over;
    }
};

// The ways out: a pause menu's button whose question is answered "yes";
// the OK of a warning the pause model answers (an input device changed
// in play); and the results' Restart after a game paused and resumed.
struct ExitWay {
    const char* name;
    const char* button;
};
constexpr const char* kExitWarning = "warning";
constexpr ExitWay kExitWays[] = {{"PauseRestart", kExitRestart},
                                 {"PauseMainMenu", kExitMainMenu},
                                 {"DeviceWarningOk", kExitWarning},
                                 {"ResultsRestart", nullptr}};

void PrintTo(const ExitWay& way, std::ostream* out) {
    *out << way.name;
}

class PauseExitWay : public PauseExitLoading, public ::testing::WithParamInterface<ExitWay> {};

// Each way leads from the pause menu (or the results) to the loading
// screen with nothing between, and with nothing of the pause menu or its
// question drawn over the loading screen from its first frame on.
TEST_P(PauseExitWay, NoMenuOverTheLoadingScreen) {
    const ExitWay way = GetParam();
    Pause();
    if (way.button == nullptr) {
        Tap("HUDMenuPause.Common_Button_Launch_Idle");
        ASSERT_EQ(host.flow.State("MainAI"), "GameRunning");
        ASSERT_FALSE(DrawnOnScreen(host.flow.Component(kExitPause)));
        host.Enter("GameOver");
        Call("onGameOverRestartClicked", {});
    } else if (way.button == kExitWarning) {
        host.flow.Send(kGenericPopupAI, "onCreatePopup",
                       {Arg::Number(popup_types::kOk), Arg::Text("popup_warning_input_device_changed"), Arg::Number(0),
                        Arg::Number(0), Arg::Text(kPauseAI)});
        host.flow.RunFor(1.0f);
        ASSERT_TRUE(DrawnOnScreen(host.flow.Component("HUDPopupMenu.Ok")));
        host.flow.Send(kHUDManagerAI, "onReceiveClickButton",
                       {Arg::Number(0), Arg::Text("HUDPopupMenu.Common_Button_Text_Idle_ok")});
    } else {
        Tap(way.button);
        ASSERT_TRUE(DrawnOnScreen(host.flow.Component(kExitQuestion)));
        host.flow.Send(kHUDManagerAI, "onReceiveClickButton", {Arg::Number(0), Arg::Text(kExitYes)});
    }
    EXPECT_EQ(OverTheLoadingScreen(), Texts{});
}

INSTANTIATE_TEST_SUITE_P(EachWay, PauseExitWay, ::testing::ValuesIn(kExitWays),
                         [](const ::testing::TestParamInfo<ExitWay>& info) { return std::string(info.param.name); });

}  // namespace
