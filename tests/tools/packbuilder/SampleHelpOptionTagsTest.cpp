// The help and options menu's tablet screens: every tag the menu, settings,
// controls, how-to-play, statistics and credits functions look up exists in
// the pack's templates.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SamplePack.h"
#include "SamplePackFiles.h"
#include "scripts/menu/HelpOptionHost.h"

using namespace main_menu_test;

namespace {

// The tablet screens under their instance names.
constexpr const char* kScreens[][2] = {
    {"HUDMenuHelpOptions", "HUDMenuHelpOptionsTablet"}, {"HUDMenuSettings", "HUDMenuSettingsTablet"},
    {"HUDMenuControls", "HUDMenuControlsTablet"},       {"HUDMenuHowToPlay", "HUDMenuHowToPlayTablet"},
    {"HUDMenuStatistics", "HUDMenuStatisticsTablet"},   {"HUDMenuCredits", "HUDMenuCreditsTablet"},
};

// A file that cannot be opened gives an empty string, which the caller asserts against.
std::string SampleCredits() {
    std::ifstream in(ReferencePath("../tools/packbuilder/data/Credits.xml"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Plays the menu through its handlers while tracing every component look-up, then checks that each
// tag asked for exists. The tags come from what the scripts really ask, so only the pages and
// buttons visited here are covered.
TEST(SampleHelpOptionTags, TheTabletScreensHoldEveryTagTheScreensLookUp) {
    HelpHost h;
    for (const auto& [instance, name] : kScreens) {
        std::string error;
        const std::string text = sample_pack::MenuHUDText(name, &error);
        ASSERT_FALSE(text.empty()) << error;
        ASSERT_TRUE(h.host.AddScreen(instance, name, text)) << name;
    }
    const std::string credits = SampleCredits();
    ASSERT_FALSE(credits.empty());
    h.host.flow.AddXMLResource("Credits", credits);
    h.host.SetTablet(true);
    // Switches the quality row on, so that the quality buttons clicked below act on a shown row.
    h.host.flow.RunAs(kHelp, [] {
        peltoSave::setSessionBool(peltoSave::getSessionDictionary(S("Version")), S("bShowGraphicOptions"), B(true));
    });
    for (const char* stat :
         {"nBestScore", "nTotalWorkerKilled", "nTotalPriestKilled", "nTotalBoatKilled", "nTotalTowerKilled"}) {
        h.SetStoredNumber("GlobalStats", stat, 12);
    }
    // 95 seconds, which the statistics page must show as "01:35".
    h.SetStoredNumber("GlobalStats", "nLongestGame", 95);
    h.host.flow.TraceSlots({Slot::hud_getComponent});
    // Drops what the set-up looked up, so the trace starts with the first handler sent.
    h.host.flow.ClearTrace();

    // A set, since the screens ask for the same tag many times.
    std::set<std::string> tags;
    const auto run = [&](const char* handler, const std::vector<Arg>& arguments) {
        h.Send(handler, arguments);
        for (const std::string& line : h.host.flow.TraceTexts(kLookUp)) {
            // Cuts the look-up prefix off the front and one closing character off the end, leaving
            // the bare tag.
            tags.insert(line.substr(std::string(kLookUp).size(), line.size() - std::string(kLookUp).size() - 1));
        }
    };
    const auto click = [&](const std::string& button) { run("onClickedButton", {Arg::Number(0), Arg::Text(button)}); };
    run("onSetBackNavigation", {Arg::Text("HUDMenuMain"), Arg::Text("Common_Button_Text_Idle_PCoptions_options")});
    run("onInitCredits", {});
    for (const char* page : {"Settings", "Controls", "HowToPlay", "statistics", "credits"}) {
        click(std::string("HUDMenuHelpOptions.CommonTablet_Button_") + page + "_Idle");
    }
    for (const char* button :
         {"CommonTablet_Button_LeftArrow_Idle_Music", "CommonTablet_Button_RightArrow_Idle_Effects",
          "CommonTablet_Button_RightArrow_Idle_Quality", "CommonTablet_Button_LeftArrow_Idle_Quality",
          "CommonTablet_Button_Text_Idle_HelpOnOff", "CommonTablet_Button_Text_Idle_3DOnOff",
          "Common_Button_Text_Idle_PCVibrationOnOff", "CommonTablet_Button_Text_Idle_NotificationOnOff",
          "Common_Button_LeftArrow_Idle_Language_PC", "Common_Button_MiddleArrow_Idle_Language_PC",
          "CommonTablet_Button_Back_Idle"}) {
        click(std::string("HUDMenuSettings.") + button);
    }
    run("onSaveSuccess", {});
    // The last tab is clicked twice, so that choosing the tab already shown is covered too.
    for (const char* tab : {"02", "03", "03"}) {
        click(std::string("HUDMenuControls.CommonTablet02_Button_Tablet") + tab + "_Idle");
    }
    click("HUDMenuControls.CommonTablet_Button_Back_Idle");
    for (const char* topic : {"Fury", "Spells", "Objective"}) {
        // These clicks carry the template's name as their prefix, while the Back click below
        // carries the instance's. The tags checked later are all under the instance name.
        click(std::string("HUDMenuHowToPlayTablet.CommonTablet02_Button_") + topic + "_Idle");
    }
    click("HUDMenuHowToPlay.CommonTablet_Button_Back_Idle");
    click("HUDMenuStatistics.CommonTablet_Button_Back_Idle");
    for (int frame = 0; frame < 5; ++frame) {
        h.host.flow.Tick();
    }
    run("onCreditsEnd", {});
    click("HUDMenuCredits.Common_Button_Back_Idle_back");

    // The statistics and the credits labels were filled.
    EXPECT_EQ(h.host.LabelText("HUDMenuStatistics.MenuStatisticsTablet_Label_Time"), "01:35");
    EXPECT_EQ(h.host.LabelText("HUDCredits.Credits_Label_01").empty(), false);
    // Samples from the separate pages show that the clicks really opened them; a page never
    // reached would otherwise go unnoticed by the final loop.
    for (const char* tag : {"HUDMenuSettings.CommonTablet02_Container_BarFull_Quality",
                            "HUDMenuControls.Tablet_Controls03", "HUDMenuHowToPlay.MenuHowToPlayTablet_Label_Fury_03",
                            "HUDMenuHowToPlay.CommonTablet02_Container_BGTextSpells",
                            "HUDMenuStatistics.MenuStatisticsTablet_Label_Worker",
                            "HUDMenuCredits.Credits_LabelContainer", "HUDMenuCredits.Common_Container_Background1"}) {
        EXPECT_EQ(tags.count(tag), 1u) << tag;
    }
    // Looked up to be skipped when absent: the legal mentions' background,
    // and the chosen look of a topic's text background (never hidden).
    tags.erase("BG_MentionsLegales");
    for (const char* topic : {"Objective", "Fury", "Spells"}) {
        // erase returns the number removed, so this both proves that the look-up took place and
        // takes the tag out of the final check.
        EXPECT_EQ(tags.erase(std::string("HUDMenuHowToPlay.CommonTablet02_Button_CommonTablet02_Container_BGText") +
                             topic + "_Validated"),
                  1u)
            << topic;
    }
    // Keeps the loop below from passing on a nearly empty set.
    EXPECT_GT(tags.size(), 60u);
    for (const std::string& tag : tags) {
        // "-" is the answer for a tag that does not exist. A hidden component answers "0" and
        // passes, as only its existence matters here.
        EXPECT_NE(h.host.Visible(tag), "-") << tag;
    }
}

namespace {

// A component's edges in the units of its container, with x0 below x1 and y0 below y1.
struct SampleHelpOptionTagsBox {
    std::string tag;
    float x0, y0, x1, y1;
};

// The components of the screen's root container that carry a text, under
// their instance tags (their positions share the root's units).
std::vector<std::string> SampleHelpOptionTagsTexts(const std::string& text, const std::string& instance) {
    std::vector<std::string> tags;
    // A component is taken when its closing blank line is met, so blank lines are added to end the
    // last one, whatever the text ends with.
    std::istringstream lines(text + "\n\n");
    std::string line;
    std::string name;
    bool inRoot = false;
    bool hasText = false;
    while (std::getline(lines, line)) {
        if (line.rfind("component ", 0) == 0) {
            // The name runs from after the ten characters of "component " to the next space:
            // "component Foo Bar" gives "Foo". Without a second space the rest of the line is
            // taken.
            name = line.substr(10, line.find(' ', 10) - 10);
        } else if (line == "parent Container") {
            inRoot = true;
        } else if (line.rfind("text ", 0) == 0) {
            hasText = true;
        } else if (line.empty()) {
            // The lines of a block may come in any order, so the decision waits for its end.
            // Components with another parent are left out, as their positions would not compare.
            if (!name.empty() && inRoot && hasText) {
                tags.push_back(instance + "." + name);
            }
            name.clear();
            // Cleared for the next block, which would otherwise inherit this one's parent or text.
            inRoot = hasText = false;
        }
    }
    return tags;
}

}  // namespace

// With the graphics options switched off, the quality row hides as a whole:
// no text of the settings screen is left shown over a hidden arrow or bar.
TEST(SampleHelpOptionTags, TheHiddenQualityRowLeavesNoTextShownOverIt) {
    // Opens the settings with the graphics option off, collects the boxes of the hidden quality
    // parts, and checks that no shown text lies over one.
    HelpHost h;
    std::string error;
    const std::string settings = sample_pack::MenuHUDText("HUDMenuSettingsTablet", &error);
    ASSERT_FALSE(settings.empty()) << error;
    const std::string menu = sample_pack::MenuHUDText("HUDMenuHelpOptionsTablet", &error);
    ASSERT_FALSE(menu.empty()) << error;
    ASSERT_TRUE(h.host.AddScreen("HUDMenuSettings", "HUDMenuSettingsTablet", settings));
    ASSERT_TRUE(h.host.AddScreen("HUDMenuHelpOptions", "HUDMenuHelpOptionsTablet", menu));
    h.host.SetTablet(true);
    h.host.flow.RunAs(kHelp, [] {
        peltoSave::setSessionBool(peltoSave::getSessionDictionary(S("Version")), S("bShowGraphicOptions"), B(false));
    });
    h.Send("onSetBackNavigation", {Arg::Text("HUDMenuMain"), Arg::Text("Common_Button_Text_Idle_PCoptions_options")});
    h.Click("HUDMenuHelpOptions.CommonTablet_Button_Settings_Idle");

    const auto box = [&](const std::string& tag) {
        // The slot calls below work with script values, so a scope on the host is held while they
        // are in use.
        ScriptTestHost::Scope scope(h.host.flow.Host());
        const Value c = h.host.Component(tag);
        const auto p = h.host.flow.Host().Call(Slot::hud_getComponentPosition, {c});
        const auto s = h.host.flow.Host().Call(Slot::hud_getComponentSize, {c});
        const float x = p.results[0].ToNumber(), y = p.results[1].ToNumber();
        // The position is the component's centre, so half of each size goes to either side: x 50
        // with width 20 spans 40 to 60.
        const float w = s.results[0].ToNumber() / 2, hh = s.results[1].ToNumber() / 2;
        return SampleHelpOptionTagsBox{tag, x - w, y - hh, x + w, y + hh};
    };
    std::vector<SampleHelpOptionTagsBox> hidden;
    for (const char* part :
         {"CommonTablet_Button_LeftArrow_Idle_Quality", "CommonTablet_Button_RightArrow_Idle_Quality",
          "CommonTablet02_Container_BarEmpty_Quality"}) {
        const std::string tag = std::string("HUDMenuSettings.") + part;
        // Requires "0", so a part missing from the template, which answers "-", fails here too.
        ASSERT_EQ(h.host.Visible(tag), "0") << tag;
        hidden.push_back(box(tag));
    }
    const std::vector<std::string> texts = SampleHelpOptionTagsTexts(settings, "HUDMenuSettings");
    ASSERT_FALSE(texts.empty());
    for (const std::string& tag : texts) {
        // Hidden texts cannot be seen over anything, so only shown ones are compared.
        if (h.host.Visible(tag) != "1") {
            continue;
        }
        const SampleHelpOptionTagsBox b = box(tag);
        for (const SampleHelpOptionTagsBox& part : hidden) {
            // Strict comparisons, so boxes that only touch do not overlap: spans 10 to 20 and 20
            // to 30 fail the test 20 < 20.
            const bool overlaps = b.x0 < part.x1 && part.x0 < b.x1 && b.y0 < part.y1 && part.y0 < b.y1;
            EXPECT_FALSE(overlaps) << tag << " is shown over the hidden " << part.tag;
        }
    }
}
