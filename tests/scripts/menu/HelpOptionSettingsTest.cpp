// The settings screen of the help and options menu: volumes, graphics
// quality, the on/off settings, the Move sensitivity, the languages, Back
// and the return once the save has finished.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "HelpOptionHost.h"
#include "MenuTags.h"
#include "flow/MainAI.h"

using namespace main_menu_test;

namespace {

// The progress bars run from 0 to 255. The tests convert by that range: a stored volume of 1 reads
// as 255, and one of 0.5 as 127.
constexpr const char* kMusicBar = "HUDMenuSettings.CommonTablet02_Container_BarFull_VolumeMusic";
constexpr const char* kQualityBar = "HUDMenuSettings.CommonTablet02_Container_BarFull_Quality";
constexpr const char* kQualityLabel = "HUDMenuSettings.CommonTablet_Label_Text_Idle_Quality";

// Fixture for the settings screen. It replaces the language and notification calls of the pelto
// packages with callbacks over its own members, so a test changes what the screen sees by
// assigning those members. Tests put stored numbers and flags in place, call Fill() to build the
// screen from them, then click buttons by tag and compare bars, labels, stored values and sent
// messages.
class HelpOptionSettings : public ::testing::Test {
protected:
    // The callbacks hold this and read the members when they are called, so a change made later in
    // a test still reaches them. Registering them here works because the members are already
    // initialised when the constructor body runs.
    HelpOptionSettings() {
        // A non-fatal check, since the fatal ASSERT macros cannot be used in a constructor.
        EXPECT_TRUE(h.AddScreen("HUDMenuSettings"));
        h.host.flow.OverridePackage("peltoTools", "getLanguageCount", [this](i32, const Value*, Value* r) {
            r[0] = N(static_cast<float>(languages.size()));
            return 1;
        });
        // A call without an argument is treated as index -1. That index, like one at or past the
        // end, gives nil instead of reading outside the vector.
        h.host.flow.OverridePackage("peltoTools", "getLanguageAt", [this](i32 count, const Value* a, Value* r) {
            const int i = count > 0 ? static_cast<int>(a[0].ToNumber()) : -1;
            r[0] = i >= 0 && i < static_cast<int>(languages.size()) ? h.host.flow.Host().S(languages[i]) : OVXX::kNil;
            return 1;
        });
        h.host.flow.OverridePackage("peltoTools", "getCurrentLanguage", [this](i32, const Value*, Value* r) {
            r[0] = h.host.flow.Host().S(current);
            return 1;
        });
        // Writes to the same member that getCurrentLanguage reads, so a language chosen by a click
        // is the current one at the next query.
        h.host.flow.OverridePackage("peltoTools", "setCurrentLanguage", [this](i32 count, const Value* a, Value* r) {
            current = count > 0 ? Text(a[0]) : "";
            r[0] = B(true);
            return 1;
        });
        h.host.flow.OverridePackage("peltoBusiness", "getNotificationEnabled", [this](i32, const Value*, Value* r) {
            r[0] = B(systemNotifications);
            return 1;
        });
    }
    // Builds the screen as the help AI. The model is a local that ends with the lambda, so what
    // the tests check afterwards is read from the host, the stored values and the AI variables.
    // Calling it again refreshes the screen after a setting has been changed.
    void Fill() {
        h.host.flow.RunAs(kHelp, [] {
            HelpOptionAI model;
            model.initSettingsMenu();
        });
    }
    // Sets a flag in the session dictionary "Version", which decides whether parts such as the
    // graphics options are shown. Set it before Fill(), which applies it to the screen.
    void SetVersionFlag(const char* flag, bool value) {
        h.host.flow.RunAs(kHelp, [&] {
            peltoSave::setSessionBool(peltoSave::getSessionDictionary(S("Version")), S(flag), B(value));
        });
    }
    // Unlike the version flags, this writes to the stored "Configuration" dictionary, where the
    // player's own settings are kept.
    void SetStoredBool(const char* key, bool value) {
        h.host.flow.RunAs(kHelp, [&] {
            peltoSave::setStoredBool(peltoSave::getStoredDictionary(S("Configuration")), S(key), B(value));
        });
    }
    // Returns the stored number as text, so that one comparison covers ordinary numbers, NaN and a
    // missing value. A value that is not a number gives "nil", while NaN is still of number type
    // and prints as "nan". The %g format keeps six significant digits, so the float 1.7 comes back
    // as "1.7".
    std::string Stored(const char* key) {
        std::string text;
        h.host.flow.RunAs(kHelp, [&] {
            const Value v = peltoSave::getStoredNumber(peltoSave::getStoredDictionary(S("Configuration")), S(key));
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%g", v.ToNumber());
            text = v.type == Value::kTypeNumber ? buffer : "nil";
        });
        return text;
    }
    float Progress(const std::string& tag) {
        ScriptTestHost::Scope scope(h.host.flow.Host());
        return h.host.flow.Host().Call(Slot::hud_getProgressValue, {h.host.Component(tag)}).results[0].ToNumber();
    }
    void SetProgress(const std::string& tag, float value) {
        ScriptTestHost::Scope scope(h.host.flow.Host());
        h.host.flow.Host().Call(Slot::hud_setProgressValue, {h.host.Component(tag), N(value)}, true);
    }
    // Makes MainAI's tGraphicConfigData appear to hold count configurations. The table is flat
    // with three entries for each: index, label id and a zero, so count 3 gives nine entries, with
    // "lbl_quality_1" as the fifth. A later call with another count takes the place of the earlier
    // one.
    void Configurations(int count) {
        std::vector<Arg> items;
        for (int i = 0; i < count; ++i) {
            items.push_back(Arg::Number(static_cast<float>(i)));
            items.push_back(Arg::Text("lbl_quality_" + std::to_string(i)));
            items.push_back(Arg::Number(0));
        }
        // The items are captured by value because the callback outlives this function's local
        // vector.
        h.host.flow.OverrideSlot(Slot::user_getAIVariable, [this, items](i32 n, const Value* a, Value* r) {
            if (n > 2 && Text(a[1]) == "MainAI" && Text(a[2]) == "tGraphicConfigData") {
                AIAPI::table::create(0, nullptr, r);
                for (const Arg& v : items) {
                    const Value add[2] = {r[0], v.kind == Arg::kText ? h.host.flow.Host().S(v.text) : N(v.number)};
                    AIAPI::table::add(2, add, nullptr);
                }
                return 1;
            }
            // Reads of other AI variables go on to the real function, so the screen's own
            // variables keep working.
            return AIAPI::user::getAIVariable(n, a, r);
        });
    }

    HelpHost h;
    // The position is the index that the arrows step through: eng is 0, fre 1 and ger 2.
    std::vector<std::string> languages = {"eng", "fre", "ger"};
    std::string current = "eng";
    bool systemNotifications = true;
};

}  // namespace

// An arrow moves the bar by 15 and the result is held within 0 to 255. Right from 250 would give
// 265 and stops at 255, left from 255 gives 240, and left from 10 stops at 0. The stored volume is
// the bar divided by 255, so a full bar is stored as 1.
TEST_F(HelpOptionSettings, VolumeArrowsStepAndStopAtTheEnds) {
    h.host.SetTablet(true);
    SetProgress(kMusicBar, 250);
    h.Click("HUDMenuSettings.CommonTablet_Button_RightArrow_Idle_Music");
    EXPECT_EQ(Progress(kMusicBar), 255.0f);
    EXPECT_EQ(Stored("nVolumeMusic"), "1");
    EXPECT_EQ(h.Trace(), Texts{"send u0 MusicAI.onSetVolume()"});
    h.Click("HUDMenuSettings.CommonTablet_Button_RightArrow_Idle_Music");
    EXPECT_EQ(Progress(kMusicBar), 255.0f);
    h.Click("HUDMenuSettings.CommonTablet_Button_LeftArrow_Idle_Music");
    EXPECT_EQ(Progress(kMusicBar), 240.0f);
    // The effects send nothing.
    SetProgress("HUDMenuSettings.CommonTablet02_Container_BarFull_VolumeEffects", 10);
    h.Click("HUDMenuSettings.CommonTablet_Button_LeftArrow_Idle_Effects");
    EXPECT_EQ(Progress("HUDMenuSettings.CommonTablet02_Container_BarFull_VolumeEffects"), 0.0f);
    EXPECT_EQ(Stored("nVolumeSFX"), "0");
    EXPECT_EQ(h.Trace(), Texts{});
}

// Volumes are clamped to 0 to 1 and scaled by 255: 0.5 gives 127.5, floored to 127, and 7 gives a
// full bar. The quality index is floored and divided by the last index, here 2, so 1.7 becomes 1
// and then 127. Index 3 is past the end and falls back to 0, not to the last configuration. NaN
// leaves both bars at 0.
TEST_F(HelpOptionSettings, StoredNumbersAreFlooredAndClamped) {
    h.host.SetTablet(true);
    Configurations(3);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float music;
        float config;
        float progress;
        float quality;
        // The stored quality after Fill(). The index past the end is written back as 0, while 1.7,
        // -4 and NaN stay as they were stored and are corrected just for display.
        const char* stored;
    };
    // The bars keep whole progress values.
    const Case cases[] = {
        {0.5f, 1.7f, 127, 127, "1.7"}, {7, 3, 255, 0, "0"}, {-2, -4, 0, 0, "-4"}, {nan, nan, 0, 0, "nan"}};
    // The cases share one fixture, so each sets both numbers again before Fill() and nothing
    // carries over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        h.SetStoredNumber("Configuration", "nVolumeMusic", c.music);
        h.SetStoredNumber("Configuration", "nGraphicConfig", c.config);
        Fill();
        EXPECT_EQ(Progress(kMusicBar), c.progress);
        EXPECT_EQ(Progress(kQualityBar), c.quality);
        EXPECT_EQ(Stored("nGraphicConfig"), c.stored);
    }
}

// With three configurations the valid indexes are 0 to 2, so the stored 3 is reset to 0. Three
// clicks to the right then go 1, 2, 2, and one to the left returns to 1, which is 127 on the bar.
TEST_F(HelpOptionSettings, GraphicsQuality) {
    h.host.SetTablet(true);
    SetVersionFlag("bShowGraphicOptions", true);
    Configurations(3);
    h.SetStoredNumber("Configuration", "nGraphicConfig", 3);
    Fill();
    EXPECT_EQ(Stored("nGraphicConfig"), "0");
    EXPECT_EQ(h.host.LabelText(kQualityLabel), "T:lbl_android_quality_title\nT:lbl_quality_0");
    h.Click("HUDMenuSettings.CommonTablet_Button_RightArrow_Idle_Quality");
    h.Click("HUDMenuSettings.CommonTablet_Button_RightArrow_Idle_Quality");
    h.Click("HUDMenuSettings.CommonTablet_Button_RightArrow_Idle_Quality");
    EXPECT_EQ(Stored("nGraphicConfig"), "2");
    EXPECT_EQ(Progress(kQualityBar), 255.0f);
    EXPECT_EQ(h.host.LabelText(kQualityLabel), "T:lbl_android_quality_title\nT:lbl_quality_2");
    h.Click("HUDMenuSettings.CommonTablet_Button_LeftArrow_Idle_Quality");
    EXPECT_EQ(Progress(kQualityBar), 127.0f);

    // One configuration: the arrows change nothing and the bar is full.
    Configurations(1);
    // With a single configuration the last index is 0, so index divided by last index would be
    // 0/0. The bar is expected to be full in that case.
    h.SetStoredNumber("Configuration", "nGraphicConfig", 0);
    Fill();
    EXPECT_EQ(Progress(kQualityBar), 255.0f);
    for (const char* arrow : {"RightArrow", "LeftArrow"}) {
        h.Click(std::string("HUDMenuSettings.CommonTablet_Button_") + arrow + "_Idle_Quality");
        EXPECT_EQ(Stored("nGraphicConfig"), "0");
    }
}

// The pack's three configurations, read by MainAI as at a tablet start.
TEST_F(HelpOptionSettings, QualityArrowsOverThePacksConfigurations) {
    std::ifstream in(ReferencePath("../tools/packbuilder/data/GraphicConfigListTablet.xml"), std::ios::binary);
    std::ostringstream list;
    list << in.rdbuf();
    // A file that could not be opened leaves the text empty, so the test stops here instead of
    // failing later on labels.
    ASSERT_FALSE(list.str().empty());
    FlowModelHost& flow = h.host.flow;
    flow.AddXMLResource("GraphicConfigListTablet", list.str());
    flow.Attach("MainAI");
    // Runs as MainAI so that the loaded list ends up in MainAI's variables, where the settings
    // screen looks for it. The list name has to be in the session dictionary before the load.
    flow.RunAs("MainAI", [] {
        peltoSave::setSessionString(peltoSave::getSessionDictionary(S("Version")), S("sGraphicConfigList"),
                                    S("GraphicConfigListTablet"));
        MainAI model;
        model.loadGraphicConfigList();
    });
    // Nine entries are three configurations of three entries each, the same layout that
    // Configurations() builds. The steps below depend on it, hence the fatal check.
    ASSERT_EQ(flow.Var("MainAI", "tGraphicConfigData"), "t:9");

    h.host.SetTablet(true);
    SetVersionFlag("bShowGraphicOptions", true);
    h.SetStoredNumber("Configuration", "nGraphicConfig", 0);
    Fill();
    EXPECT_EQ(h.host.LabelText(kQualityLabel), "T:lbl_android_quality_title\nT:lbl_quality_low");
    EXPECT_EQ(Progress(kQualityBar), 0.0f);

    struct Step {
        const char* arrow;
        const char* stored;
        float progress;
        const char* name;
    };
    // Past either end the choice stays.
    const Step steps[] = {
        {"LeftArrow", "0", 0, "low"},     {"RightArrow", "1", 127, "medium"}, {"RightArrow", "2", 255, "high"},
        {"RightArrow", "2", 255, "high"}, {"LeftArrow", "1", 127, "medium"},  {"LeftArrow", "0", 0, "low"},
        {"LeftArrow", "0", 0, "low"},
    };
    // Numbers the steps in failure messages, since several steps have identical contents.
    int i = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(i++);
        h.Click(std::string("HUDMenuSettings.CommonTablet_Button_") + step.arrow + "_Idle_Quality");
        EXPECT_EQ(Stored("nGraphicConfig"), step.stored);
        EXPECT_EQ(Progress(kQualityBar), step.progress);
        EXPECT_EQ(h.host.LabelText(kQualityLabel),
                  std::string("T:lbl_android_quality_title\nT:lbl_quality_") + step.name);
    }
}

// Without the flag the quality parts are hidden and the log names the missing field once. Setting
// the flag and filling again must bring all six parts back, so hiding them is not permanent.
// Looks() gives one digit for each tag, 1 for shown and 0 for hidden.
TEST_F(HelpOptionSettings, AMissingGraphicsFlagHidesTheQualityParts) {
    h.host.SetTablet(true);
    const Texts parts = {kQualityBar,
                         kQualityLabel,
                         "HUDMenuSettings.CommonTablet02_Container_BarEmpty_Quality",
                         "HUDMenuSettings.CommonTablet02_Container_BarLines_Quality",
                         "HUDMenuSettings.CommonTablet_Button_LeftArrow_Idle_Quality",
                         "HUDMenuSettings.CommonTablet_Button_RightArrow_Idle_Quality"};
    Fill();
    EXPECT_EQ(h.host.Looks(parts), "000000");
    EXPECT_EQ(h.host.Logged("The field bShowGraphicOptions is missing in the XML of VersionSettings in this version"),
              1);
    SetVersionFlag("bShowGraphicOptions", true);
    Fill();
    EXPECT_EQ(h.host.Looks(parts), "111111");
}

// Outside the tablet, the help, vibration and 3D settings use two labels: the "Selected" one
// carries the text when the setting is on, the "Idle" one when it is off. A setting that was never
// stored counts as off, so the first click turns it on.
TEST_F(HelpOptionSettings, OnOffTexts) {
    SetStoredBool("bHelpInGame", true);
    SetVersionFlag("bNotificationsButtonEnabled", true);
    SetVersionFlag("bNotificationsSystemEnabled", true);
    Fill();
    const std::string p = "HUDMenuSettings.";
    EXPECT_EQ(h.host.LabelText(p + "Common_Label_Text_Selected_HelpOnOff"), "T:lbl_in_game_tips T:btn_on");
    EXPECT_EQ(h.host.LabelText(p + "Common_Label_Text_Idle_PCVibrationOnOff"), "T:lbl_vibrations T:btn_off");
    EXPECT_EQ(h.host.LabelText(p + "CommonTablet_Label_Text_Idle_NotificationOnOff"),
              "T:lbl_notifications_button T:btn_off");
    // The other layout's 3D text is set by clicks only.
    EXPECT_EQ(h.host.LabelText(p + "CommonTablet_Label_Text_Idle_3DOnOff"), "");
    h.Click(p + "CommonTablet_Button_Text_Idle_3DOnOff");
    EXPECT_EQ(h.host.LabelText(p + "CommonTablet_Label_Text_Selected_3DOnOff"), "T:lbl_3DOnOff T:btn_on");
    h.Click(p + "Common_Button_Text_Idle_PCVibrationOnOff");
    EXPECT_EQ(h.Trace(), Texts{"send u0 VibrationAI.onSetVibrationOptionOn(b:1)"});
    EXPECT_EQ(h.host.LabelText(p + "Common_Label_Text_Selected_PCVibrationOnOff"), "T:lbl_vibrations T:btn_on");
    h.Click(p + "Common_Button_Text_Idle_HelpOnOff");
    EXPECT_EQ(h.host.LabelText(p + "Common_Label_Text_Idle_HelpOnOff"), "T:lbl_in_game_tips T:btn_off");

    // Notifications not shown: their label keeps its text.
    h.host.SetTablet(true);
    systemNotifications = false;
    // The stored value is now on while the label still says off. If Fill() wrote to the hidden
    // label, the text would change and the check below would fail.
    SetStoredBool("bNotificationSystemEnabled", true);
    Fill();
    EXPECT_EQ(h.host.Looks({p + "CommonTablet_Label_Text_Idle_NotificationOnOff",
                            p + "CommonTablet_Button_Text_Idle_NotificationOnOff"}),
              "00");
    EXPECT_EQ(h.host.LabelText(p + "CommonTablet_Label_Text_Idle_NotificationOnOff"),
              "T:lbl_notifications_button T:btn_off");
    // On the tablet Fill() does write the 3D text, and the "Idle" label carries it even when the
    // setting is on. The value comes from the click made earlier in this test.
    EXPECT_EQ(h.host.LabelText(p + "CommonTablet_Label_Text_Idle_3DOnOff"), "T:lbl_3DOnOff T:btn_on");
}

// Right from ger, index 2 of 3, wraps to eng at 0, and left from eng wraps back to ger. The middle
// button moves forward like the right arrow. The back navigation is set before Fill() because
// coming from the main menu is what allows a language change.
TEST_F(HelpOptionSettings, LanguagesWrapBothWays) {
    h.Send("onSetBackNavigation", {Arg::Text("HUDMenuMain"), Arg::Text("Common_Button_Text_Idle_PCoptions_options")});
    current = "ger";
    Fill();
    const std::string p = "HUDMenuSettings.";
    const Texts flags = {p + "MenuSettings_Container_Languages_Flag_eng",
                         p + "MenuSettings_Container_Languages_Flag_fre",
                         p + "MenuSettings_Container_Languages_Flag_ger"};
    EXPECT_EQ(h.host.Looks(flags), "001");
    // Limits the log comparison to the lines written by the next click.
    const size_t mark = h.host.Mark();
    h.Click(p + "Common_Button_RightArrow_Idle_Language_PC");
    EXPECT_EQ(h.host.flow.Var(kHelp, "sCurrentLanguage"), "s:eng");
    EXPECT_EQ(h.host.Looks(flags), "100");
    EXPECT_EQ(h.host.LogSince(mark), (Texts{"[GAME] Previous language : eng", "[GAME] New language : eng"}));
    h.Click(p + "Common_Button_LeftArrow_Idle_Language_PC");
    EXPECT_EQ(h.host.flow.Var(kHelp, "sCurrentLanguage"), "s:ger");
    h.Click(p + "Common_Button_MiddleArrow_Idle_Language_PC");
    EXPECT_EQ(h.host.flow.Var(kHelp, "sCurrentLanguage"), "s:eng");
    EXPECT_EQ(h.host.flow.Var(kHelp, "bLanguageHasChanged"), "b:1");
    // An unknown current language counts as index 0.
    h.host.flow.SetVar(kHelp, "sCurrentLanguage", Arg::Text("xxx"));
    h.Click(p + "Common_Button_RightArrow_Idle_Language_PC");
    EXPECT_EQ(h.host.flow.Var(kHelp, "sCurrentLanguage"), "s:fre");
    EXPECT_EQ(h.host.Looks({p + "Languages", p + "Common_Button_LeftArrow_Idle_Language_PC"}), "11");
    EXPECT_EQ(h.host.selectable[p + "Common_Button_MiddleArrow_Idle_Language_PC"], true);
}

// Same screen, but entered from the pause menu: the flags and both arrows are hidden, and the
// middle button is also made unselectable.
TEST_F(HelpOptionSettings, FromThePauseMenuTheLanguageCannotChange) {
    h.Send("onSetBackNavigation", {Arg::Text("HUDMenuPause"), Arg::Text("Common_Button_Launch_Idle")});
    Fill();
    const std::string p = "HUDMenuSettings.";
    EXPECT_EQ(h.host.Looks({p + "Languages", p + "Common_Button_LeftArrow_Idle_Language_PC",
                            p + "Common_Button_RightArrow_Idle_Language_PC"}),
              "000");
    EXPECT_EQ(h.host.selectable[p + "Common_Button_MiddleArrow_Idle_Language_PC"], false);
    EXPECT_EQ(h.host.flow.Var(kHelp, "bLanguageHasChanged"), "b:0");
}

// Back only sends the save request, naming the AI and the event to answer with. The screen closes
// when that event arrives, so the test sends onSaveSuccess itself in place of SaveAI.
TEST_F(HelpOptionSettings, BackSavesAndTheSaveClosesTheScreen) {
    h.Click("HUDMenuSettings.Common_Button_Back_Idle");
    EXPECT_EQ(h.Trace(), Texts{"send u0 SaveAI.onSaveEnvironement(s:HelpOptionAI, s:onSaveSuccess)"});
    h.Send("onSaveSuccess", {});
    EXPECT_EQ(h.Trace(), Texts{"send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuSettings.Container, "
                               "s:HUDMenuHelpOptions.Container, n:-1, n:1)"});

    // After a language change outside the tablet: back to the start screen.
    ASSERT_TRUE(h.host.AddScreen("HUDMenuStart", "StartScreenCharacters", ConsoleTemplate("StartScreenCharacters")));
    h.host.flow.SetVar(kHelp, "bLanguageHasChanged", Arg::Boolean(true));
    h.Send("onSaveSuccess", {});
    EXPECT_EQ(
        h.host.Looks(
            {"HUDMenuStart.MenuStart_Container_LeftCharacter1", "HUDMenuStart.MenuStart_Container_LeftCharacter2",
             "HUDMenuStart.MenuStart_Container_RightCharacter1", "HUDMenuStart.MenuStart_Container_RightCharacter2"}),
        "1010");
    // The order of the messages is part of the check: start the new HUD, animate to it, then a
    // delayed post to MainAI. The first number of the animation is 1 here and -1 on the way to the
    // help menu.
    EXPECT_EQ(h.Trace(), (Texts{"send u0 HUDManagerAI.onStartHUD(s:HUDMenuStart.DummyButtonToAvoidInputs)",
                                "send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuSettings.Container, "
                                "s:HUDMenuStart.Container, n:1, n:1)",
                                "post 0.4 u0 MainAI.onGoBackToStartForInput()"}));
    // The tablet always returns to the help menu.
    h.host.SetTablet(true);
    h.Send("onSaveSuccess", {});
    // The count is enough to tell the two ways apart: the start screen takes three messages, the
    // help menu one.
    EXPECT_EQ(h.Trace().size(), 1u);
}

// The stored 500 is beyond the bar's range and shows as a full bar. At the low end the bar stays
// at 0 on a left click and the stored value is 1, while the input package is given 0.
TEST_F(HelpOptionSettings, MoveSensitivityOnThePS3) {
    h.SetStoredNumber("Configuration", "nPSMoveSensibility", 500);
    h.host.SetOS(13);
    // Tracing must be switched on before the click, or the package call would not appear in the
    // trace.
    h.host.flow.TracePackage("peltoInput", "setPSMoveParameters");
    Fill();
    const std::string bar = "HUDMenuSettings.MenuSettings_Container_MoveSensitive_Selected";
    EXPECT_EQ(Progress(bar), 255.0f);
    SetProgress(bar, 0);
    h.Click("HUDMenuSettings.Common_Button_LeftArrow_Idle_MoveSensitive_PS3");
    EXPECT_EQ(Stored("nPSMoveSensibility"), "1");
    EXPECT_EQ(h.Trace(), Texts{"pkg peltoInput.setPSMoveParameters(n:0, b:0)"});
}

// The loop has no expectations of its own: it passes if each odd tag gets through both functions
// in both layouts. A new model is made for each call, so no member state carries over.
TEST_F(HelpOptionSettings, GarbageTagsAreHarmless) {
    for (const std::string& tag : GarbageTags()) {
        for (const bool tablet : {false, true}) {
            h.host.SetTablet(tablet);
            h.host.flow.RunAs(kHelp, [&] {
                HelpOptionAI model;
                model.clickSettingsMenu(S(tag.c_str()));
                model.showLanguageFlag(S(tag.c_str()));
            });
        }
    }
    // With no languages the count is 0 and lookups give nil, so wrapping has no valid index to
    // land on. The click must still leave the help AI in its idle state.
    languages.clear();
    h.Click("HUDMenuSettings.Common_Button_RightArrow_Idle_Language_PC");
    EXPECT_EQ(h.host.flow.State(kHelp), "idle");
}
