// The help and options menu on the real HUD tree: the pack's tablet
// screens instantiated through HUDManagerAI, a button's click action run
// through MenuManagerAI, InputManager and the HUD manager to the menu, the
// screens sliding, and the sample credits scrolling to their end, drawn
// against a reference image. Also: a credits label's tag, whose prefix
// names no HUD instance, stays findable.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Graphics/GFXFont.h"
#include "HelpOptionHost.h"
#include "scripts/ModelNames.h"
#include "support/PNGImage.h"
#include "support/SampleData.h"
#include "support/SampleHUD.h"

using namespace main_menu_test;

namespace {

constexpr const char* kScreens[][2] = {
    {"HUDMenuHelpOptions", "HUDMenuHelpOptionsTablet"}, {"HUDMenuSettings", "HUDMenuSettingsTablet"},
    {"HUDMenuControls", "HUDMenuControlsTablet"},       {"HUDMenuHowToPlay", "HUDMenuHowToPlayTablet"},
    {"HUDMenuStatistics", "HUDMenuStatisticsTablet"},   {"HUDMenuCredits", "HUDMenuCreditsTablet"},
};

std::string SampleFile(const std::string& name) {
    return sample_data::Text(name);
}

// The sample font (DejaVu Sans) under the screens' and the credits' font
// names, in the kernel's root folder.
bool WriteFonts(std::string* error) {
    return sample_data::WriteFontAs({"Basic_Comical_NC", "TF2", "Dalek"}, error);
}

class HelpOptionScreens : public ::testing::Test {
protected:
    void SetUp() override {
        FlowModelHost& flow = h.host.flow;
        flow.OverridePackage("peltoTools", "getLocalizedText", [this](i32 count, const Value* a, Value* r) {
            const std::string key = count > 0 ? Text(a[0]) : "";
            const auto it = texts.find(key);
            r[0] = h.host.flow.Host().S(it != texts.end() ? it->second : key);
            return 1;
        });
        const float touch = peltoInput::kInputTouch.GetNumber();
        h.host.devices[0] = {touch, 0.0f};
        flow.OverridePackage("peltoInput", "getInput", [touch](i32, const Value*, Value* r) {
            r[0] = N(touch);
            return 1;
        });
        flow.OverridePackage("korvaGame", "isInMenu", [](i32, const Value*, Value* r) {
            r[0] = B(true);
            return 1;
        });
        ASSERT_TRUE(flow.SetViewport(1024, 600));
        std::string error;
        ASSERT_TRUE(WriteFonts(&error)) << error;
        ResourceFactory::RegisterClass(GFXFont::kType, &GFXFont::Create);
        for (const auto& [instance, name] : kScreens) {
            ASSERT_TRUE(flow.AddHUDTemplate(name, SampleFile(std::string(name) + ".txt"))) << name;
        }
        flow.AddXMLResource("Credits", SampleFile("Credits.xml"));
        h.host.SetTablet(true);
        flow.Attach(kHUDManagerAI);
        flow.Attach("MenuManagerAI");
        flow.Attach("InputManager");
        flow.Tick();
        flow.Send("InputManager", "onEnable", {Arg::Boolean(true)});
        // The screens are fitted to the 1024 x 600 viewport.
        flow.SetVar(kHUDManagerAI, "nViewportRatio", Arg::Number(1024.0f / 600.0f));
        for (const auto& [instance, name] : kScreens) {
            flow.Send(kHUDManagerAI, "onAddHUDInstance",
                      {Arg::Text(name), Arg::Text(kHelp), Arg::Nil(), Arg::Text(instance)});
        }
        // The menus' set-up reads the credits.
        flow.Send(kHelp, "onInitCredits");
        flow.Flush();
        h.host.SetVisible("HUDMenuHelpOptions.Container", true);
        flow.RunFor(0.2f);
    }
    void TearDown() override { ResourceFactory::RegisterClass(GFXFont::kType, nullptr); }

    // The button's click action, as a touch runs it, then the frames that
    // carry the click to its owner.
    void Click(const std::string& instance, const std::string& button) {
        h.host.flow.ClearTrace();
        {
            ScriptTestHost::Scope scope(h.host.flow.Host());
            const std::string action = instance + ".click_" + button;
            ASSERT_TRUE(h.host.flow.Host()
                            .Call(Slot::hud_callAction, {h.host.UserHandle(), S(action.c_str())})
                            .results[0]
                            .IsTrue())
                << action;
        }
        h.host.flow.RunFor(0.1f);
    }
    std::string Shown() {
        std::string shown;
        for (const auto& [instance, name] : kScreens) {
            if (h.host.Visible(std::string(instance) + ".Container") == "1") {
                shown += shown.empty() ? instance : std::string(" ") + instance;
            }
        }
        return shown;
    }
    // The owner's click, as the HUD manager delivered it.
    Texts Clicked() { return h.host.flow.TraceTexts("now u0 HelpOptionAI.onClickedButton"); }

    HelpHost h;
    std::map<std::string, std::string> texts = {{"lbl_credits", "Credits"},
                                                {"btn_back", "Back"},
                                                {"lbl_statistics", "Statistics"},
                                                {"lbl_stats_best_score", "Best score"}};
};

}  // namespace

TEST_F(HelpOptionScreens, AClickReachesItsScreenAndTheScreenSlidesIn) {
    ASSERT_EQ(Shown(), "HUDMenuHelpOptions");
    h.SetStoredNumber("GlobalStats", "nBestScore", 4321);
    for (const char* stat : {"nTotalPriestKilled", "nTotalBoatKilled", "nTotalTowerKilled", "nTotalWorkerKilled"}) {
        h.SetStoredNumber("GlobalStats", stat, 7);
    }
    h.SetStoredNumber("GlobalStats", "nLongestGame", 125);
    Click("HUDMenuHelpOptions", "CommonTablet_Button_statistics_Idle");
    EXPECT_EQ(Clicked(), (Texts{"now u0 HelpOptionAI.onClickedButton(n:" +
                                std::to_string(static_cast<int>(peltoInput::kInputTouch.GetNumber())) +
                                ", s:HUDMenuHelpOptions.CommonTablet_Button_statistics_Idle)"}));
    EXPECT_EQ(h.host.LabelText("HUDMenuStatistics.MenuStatisticsTablet_Label_Score"), "4321");
    EXPECT_EQ(h.host.LabelText("HUDMenuStatistics.MenuStatisticsTablet_Label_Time"), "02:05");
    h.host.flow.RunFor(1.5f);
    EXPECT_EQ(Shown(), "HUDMenuStatistics");

    // Back on the statistics screen slides the menu in again.
    Click("HUDMenuStatistics", "CommonTablet_Button_Back_Idle");
    EXPECT_EQ(Clicked().size(), 1u);
    h.host.flow.RunFor(1.5f);
    EXPECT_EQ(Shown(), "HUDMenuHelpOptions");

    // A tablet how-to-play topic's click names the template's own prefix and
    // is read as a topic choice.
    Click("HUDMenuHelpOptions", "CommonTablet_Button_HowToPlay_Idle");
    h.host.flow.RunFor(1.5f);
    ASSERT_EQ(Shown(), "HUDMenuHowToPlay");
    Click("HUDMenuHowToPlay", "CommonTablet02_Button_Fury_Idle");
    EXPECT_EQ(Clicked().size(), 1u);
    EXPECT_EQ(h.host.Looks({"HUDMenuHowToPlay.Objective", "HUDMenuHowToPlay.Fury",
                            "HUDMenuHowToPlay.CommonTablet02_Button_Fury_Validated",
                            "HUDMenuHowToPlay.CommonTablet02_Container_BGTextFury"}),
              "0111");
    EXPECT_EQ(h.host.LabelText("HUDMenuHowToPlay.MenuHowToPlayTablet_Label_Title"), "lbl_fury");
}

TEST_F(HelpOptionScreens, TheSettingsBarsAndSwitchesAnswerTheirClicks) {
    h.SetStoredNumber("Configuration", "nVolumeMusic", 0.5f);
    Click("HUDMenuHelpOptions", "CommonTablet_Button_Settings_Idle");
    h.host.flow.RunFor(1.5f);
    ASSERT_EQ(Shown(), "HUDMenuSettings");
    const auto progress = [this] {
        ScriptTestHost::Scope scope(h.host.flow.Host());
        const Value bar = h.host.Component("HUDMenuSettings.CommonTablet02_Container_BarFull_VolumeMusic");
        return h.host.flow.Host().Call(Slot::hud_getProgressValue, {bar}).results[0].ToNumber();
    };
    EXPECT_EQ(progress(), 127.0f);
    Click("HUDMenuSettings", "CommonTablet_Button_RightArrow_Idle_Music");
    EXPECT_EQ(progress(), 142.0f);
    EXPECT_EQ(h.host.flow.TraceTexts("send u0 MusicAI.onSetVolume"), (Texts{"send u0 MusicAI.onSetVolume()"}));
    texts = {{"lbl_in_game_tips", "Tips"}, {"btn_on", "on"}, {"btn_off", "off"}};
    Click("HUDMenuSettings", "CommonTablet_Button_Text_Idle_HelpOnOff");
    // Tips were off (never stored).
    EXPECT_EQ(h.host.LabelText("HUDMenuSettings.CommonTablet_Label_Text_Idle_HelpOnOff"), "Tips on");
    // Back asks for the save; the screen stays until the save answers.
    Click("HUDMenuSettings", "CommonTablet_Button_Back_Idle");
    EXPECT_EQ(h.host.flow.TraceTexts("send u0 SaveAI.onSaveEnvironement"),
              (Texts{"send u0 SaveAI.onSaveEnvironement(s:HelpOptionAI, s:onSaveSuccess)"}));
    h.host.flow.RunFor(1.5f);
    EXPECT_EQ(Shown(), "HUDMenuSettings");
    h.host.flow.Send(kHelp, "onSaveSuccess");
    h.host.flow.RunFor(1.5f);
    EXPECT_EQ(Shown(), "HUDMenuHelpOptions");
}

TEST_F(HelpOptionScreens, TheSampleCreditsScrollToTheirEnd) {
    const Texts labels = h.Items("tCreditsPoolLabel");
    ASSERT_GE(labels.size(), 30u);
    EXPECT_EQ(h.host.Logged("[HUD] Load Credits file failed."), 0);
    Click("HUDMenuHelpOptions", "CommonTablet_Button_credits_Idle");
    EXPECT_EQ(h.host.flow.State(kHelp), "ShowCredits");
    h.host.flow.RunFor(1.5f);
    EXPECT_EQ(Shown(), "HUDMenuCredits");

    // A few seconds in: the first labels have scrolled up into view.
    h.host.flow.RunFor(2.0f);
    PNGImage image;
    ASSERT_TRUE(h.host.flow.DrawHUD(&image));
    std::string why;
    EXPECT_TRUE(MatchReference("scripts/menu/references/help-credits-tablet.png", image, &why)) << why;

    // Faster, to the end: the menu slides in again and the credits rest.
    h.host.flow.SetVar(kHelp, "nCreditsSpeed", Arg::Number(400.0f));
    h.host.flow.ClearTrace();
    for (int i = 0; i < 40 && h.host.flow.State(kHelp) == "ShowCredits"; ++i) {
        h.host.flow.RunFor(0.1f);
    }
    EXPECT_EQ(h.host.flow.State(kHelp), "idle");
    EXPECT_EQ(h.host.flow.TraceTexts("send u0 MusicAI.onPlayMusic"), (Texts{"send u0 MusicAI.onPlayMusic(s:Menu)"}));
    h.host.flow.RunFor(1.5f);
    EXPECT_EQ(Shown(), "HUDMenuHelpOptions");
}

// The credits' labels are made under "HUDCredits.", which names no HUD
// instance: the tree still finds each by its whole tag, and destroys it.
TEST(HelpOptionCreditsTags, ANewLabelUnderAPrefixOfNoInstanceIsFoundByItsTag) {
    HelpHost h;
    ScriptTestHost& host = h.host.flow.Host();
    ScriptTestHost::Scope scope(host);
    const Value user = h.host.UserHandle();
    const Value made = host.Call(Slot::hud_newComponent, {user, N(4), S("HUDCredits.Credits_Label_01")}).results[0];
    ASSERT_NE(made.type, Value::kTypeNil);
    const Value found = host.Call(Slot::hud_getComponent, {user, S("HUDCredits.Credits_Label_01")}).results[0];
    ASSERT_NE(found.type, Value::kTypeNil);
    host.Call(Slot::hud_setLabelText, {found, S("Korva")}, true);
    EXPECT_EQ(Text(host.Call(Slot::hud_getLabelText, {made}).results[0]), "Korva");
    EXPECT_EQ(host.Call(Slot::hud_getComponent, {user, S("HUDCredits.Credits_Label_02")}).results[0].type,
              Value::kTypeNil);
    host.Call(Slot::hud_destroyComponent, {found}, true);
    EXPECT_EQ(host.Call(Slot::hud_getComponent, {user, S("HUDCredits.Credits_Label_01")}).results[0].type,
              Value::kTypeNil);
}
