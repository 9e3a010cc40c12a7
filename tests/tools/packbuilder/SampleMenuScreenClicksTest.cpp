// The pack's tablet mission screens, endless set-up screen and
// confirmation popup: every button the main menu treats carries a click
// whose tag lands on the row its name asks for, and every tag the
// treatment then looks up on the screen, or slides between, is shipped.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "SamplePack.h"
#include "scripts/GameEnums.h"
#include "scripts/menu/MainMenuHost.h"
#include "scripts/menu/MenuClickTags.h"

using namespace main_menu_test;

namespace {

// Both prefixes repeat the trace's own wording, including the user "u0" and the "s:" before a text
// argument. If that wording changed, the helpers below would find nothing, and loops over their
// results would check nothing.
const std::string kLookUpPrefix = "call hud.getComponent(u0, s:";
const std::string kSlide = "send u0 HUDManagerAI.onAnimateHUDMenu(s:";

// The check is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
// value. On failure the empty text is returned and the caller goes on.
std::string PackText(const std::string& name) {
    std::string error;
    const std::string text = sample_pack::MenuHUDText(name, &error);
    EXPECT_FALSE(text.empty()) << name << ": " << error;
    return text;
}

// The tags looked up under the prefix, and the two containers of each slide.
std::set<std::string> LookedUp(const Texts& trace, const std::string& prefix) {
    std::set<std::string> tags;
    for (const std::string& line : trace) {
        // rfind with position 0 tests whether the line starts with the text. The prefix only
        // filters and stays part of the result: "call hud.getComponent(u0,
        // s:HUDMenuMain.Container)" gives "HUDMenuMain.Container". Being a set, the result holds a
        // tag once however often it was looked up.
        if (line.rfind(kLookUpPrefix + prefix, 0) == 0) {
            tags.insert(line.substr(kLookUpPrefix.size(),
                                    line.find_first_of(",)", kLookUpPrefix.size()) - kLookUpPrefix.size()));
        }
    }
    return tags;
}
// A vector keeps the order and any repeats, so its size is the number of slides a click caused,
// which the tests below rely on.
std::vector<std::pair<std::string, std::string>> Slides(const Texts& trace) {
    std::vector<std::pair<std::string, std::string>> slides;
    for (const std::string& line : trace) {
        if (line.rfind(kSlide, 0) == 0) {
            // The 4 skips ", s:" to reach the second container. Its end is the next comma, so a
            // further argument has to follow it. A line that goes on "A.Container, s:B.Container,
            // ..." after the prefix gives the pair A.Container and B.Container.
            const size_t comma = line.find(", s:", kSlide.size());
            const size_t end = line.find(',', comma + 4);
            slides.emplace_back(line.substr(kSlide.size(), comma - kSlide.size()),
                                line.substr(comma + 4, end - comma - 4));
        }
    }
    return slides;
}
bool Has(const Texts& trace, const std::string& part) {
    for (const std::string& line : trace) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(SampleMissionScreenClicks, EveryTowerButtonLandsOnItsRowFromItsOwnScreen) {
    for (int t = 1; t <= 3; ++t) {
        SCOPED_TRACE("tower " + std::to_string(t));
        const std::string n = std::to_string(t);
        const std::string screen = "HUDMenuMission" + n;
        // Each tower gets its own host, so missions chosen and screens slid on one tower do not
        // affect the next.
        MainMenuHost h;
        h.SetTablet(true);
        std::string text;
        // All three mission screens are added, since the arrows slide to the neighbouring towers
        // and the target must exist. Only the text of tower t is kept, for its clicks.
        for (int c = 1; c <= 3; ++c) {
            const std::string tc = PackText("HUDMenuMissionTablet" + std::to_string(c));
            ASSERT_TRUE(
                h.AddScreen("HUDMenuMission" + std::to_string(c), "HUDMenuMissionTablet" + std::to_string(c), tc));
            text = c == t ? tc : text;
        }
        ASSERT_TRUE(h.AddScreen("HUDMenuMain", "HUDMenuMainTablet", PackText("HUDMenuMainTablet")));
        // All fifteen missions are stored as available, under keys such as "bMission07Availabled".
        // The spelling is part of the key and has to stay as it is.
        for (int m = 1; m <= 15; ++m) {
            char key[40];
            std::snprintf(key, sizeof key, "bMission%02dAvailabled", m);
            h.SetStored("CampaignProgression", key, B(true));
        }
        h.flow.TraceSlots({Slot::hud_getComponent});
        char first[16];
        // Each tower holds five missions, so its first is 5 * t - 4: Mission01, Mission06 and
        // Mission11.
        std::snprintf(first, sizeof first, "Mission%02d", 5 * t - 4);

        std::map<std::string, int> rows;
        for (const WiredClick& click : WiredClicks(text)) {
            SCOPED_TRACE(click.button);
            if (click.button.find("BuyCampaign") != std::string::npos) {
                continue;
            }
            // The tag names the screen's template, then the button.
            EXPECT_EQ(click.tag, "HUDMenuMissionTablet" + n + "." + click.button);
            // Both texts are put back before each click. A select click changes the chosen
            // mission, which would turn the next expected launch into a select, and clearing the
            // container shows that a launch wrote it anew.
            h.SetText("sChosenMission", first);
            h.SetText("sContainerToGetBackFromArcaneMenu", "");
            const Texts trace = h.TouchClick(click.tag);
            // The prefix has no tower number, so look-ups on the neighbouring mission screens are
            // checked as well as those on this one.
            for (const std::string& tag : LookedUp(trace, "HUDMenuMission")) {
                // The choice's generic look-up of the previous mission's
                // overlay, which the tablet screens do not have.
                if (tag.find("_Button_Mission") != std::string::npos &&
                    tag.find("MenuMissionTablet") != std::string::npos) {
                    continue;
                }
                EXPECT_NE(h.Visible(tag), "-") << tag;
            }
            const auto slides = Slides(trace);
            // The click's tag names the template ("HUDMenuMissionTablet2"), whereas slides name
            // the instance ("HUDMenuMission2"). A slide must start from this tower's container and
            // end at one that exists.
            for (const auto& [from, to] : slides) {
                EXPECT_EQ(from, screen + ".Container");
                EXPECT_NE(h.Visible(to), "-") << to;
            }
            // The row is worked out from the effects in the trace, not from the button's name. The
            // first match decides, and a click without any known effect stays "none", which equals
            // no intended row and so fails.
            std::string row = "none";
            if (Has(trace, "MainAI.onLoadMissionXML")) {
                row = "launch";
                EXPECT_EQ(h.Var("sContainerToGetBackFromArcaneMenu"), "s:" + screen + ".Container");
            } else if (Has(trace, "lbl_mission_help")) {
                row = "help";
            } else if (slides.size() == 1 && slides[0].second == "HUDMenuMain.Container") {
                row = "back";
            } else if (slides.size() == 1) {
                // "HUDMenuMission" has 14 characters, so index 14 is the tower's digit:
                // "HUDMenuMission3.Container" gives 3, which is "right" from tower 2. The length
                // is checked before the character is read.
                const int to = slides[0].second.size() > 14 ? slides[0].second[14] - '0' : 0;
                row = to == t - 1 ? "left" : to == t + 1 ? "right" : "wrong tower";
            } else if (h.Var("sChosenMission") != std::string("s:") + first) {
                row = "select";
            }
            const std::string& b = click.button;
            // This is the expectation taken from the button's name, again with the first match
            // winning. The button of the mission already chosen counts as a launch, like the play
            // button; the other four mission buttons select.
            const std::string intended = b.find("Back") != std::string::npos         ? "back"
                                         : b.find("Help") != std::string::npos       ? "help"
                                         : b.find("LeftArrow") != std::string::npos  ? "left"
                                         : b.find("RightArrow") != std::string::npos ? "right"
                                         : b.find("Play") != std::string::npos || b.find(first) != std::string::npos
                                             ? "launch"
                                             : "select";
            EXPECT_EQ(row, intended);
            ++rows[row];
        }
        // These totals catch a button missing from the screen, which the loop alone would pass
        // over: operator[] gives 0 for a row that was never reached. Tower 1 has no left arrow and
        // tower 3 no right arrow.
        EXPECT_EQ(rows["back"], 1);
        EXPECT_EQ(rows["help"], 1);
        EXPECT_EQ(rows["launch"], 2);  // the play button and the chosen mission
        EXPECT_EQ(rows["select"], 4);
        EXPECT_EQ(rows["left"], t > 1 ? 1 : 0);
        EXPECT_EQ(rows["right"], t < 3 ? 1 : 0);
    }
}

TEST(SampleSurvivalRecapClicks, EveryButtonLandsOnItsRowWithShippedTags) {
    MainMenuHost h;
    h.SetTablet(true);
    const std::string text = PackText("HUDMenuSurvivalRecapTablet");
    ASSERT_TRUE(h.AddScreen("HUDMenuSurvivalRecap", "HUDMenuSurvivalRecapTablet", text));
    // The screens that the buttons slide to are added too, so that each slide's target can be
    // looked up as a real container.
    for (const char* screen :
         {"HUDMenuMain", "HUDMenuEndless", "HUDMenuEndlessDLC", "HUDMenuArcanes", "HUDMenuConso", "HUDMenuPassif"}) {
        ASSERT_TRUE(h.AddScreen(screen, std::string(screen) + "Tablet", PackText(std::string(screen) + "Tablet")));
    }
    h.SetText("sChosenMission", "Endless01");
    // A saved pair of arcanes: play starts the game.
    h.SetStoredString("EndlessPreferences", "Arcane01", S("Fire"));
    h.SetStoredString("EndlessPreferences", "Arcane02", S("Water"));
    h.flow.TraceSlots({Slot::hud_getComponent});
    struct Row {
        const char* word;  // in the button's name
        const char* to;    // the screen slid to, "" for none
        const char* mark;  // a trace part the row leaves
    };
    // The order matters, as the first word found in the button's name decides its row.
    // "EmptyArcane" lacks the final s of "Arcanes", so the earlier row does not match on that
    // word.
    const Row table[] = {
        {"Tower", "HUDMenuEndless.Container", "HUDMenuEndless.Container"},
        {"Back", "HUDMenuMain.Container", "HUDMenuMain.Container"},
        {"Help", "", "lbl_survival_help"},
        {"Play", "", "HUDAnimationFactory.onStopAllHUDAnimationShopButton"},
        {"Arcanes", "HUDMenuArcanes.Container", "MainAI.onLoadMissionXML(s:Endless01)"},
        // an empty arcane place opens the arcane screen as its icon does
        {"EmptyArcane", "HUDMenuArcanes.Container", "MainAI.onLoadMissionXML(s:Endless01)"},
        {"Passive", "HUDMenuPassif.Container", "HUDMenuPassif.Container"},
        {"Conso", "HUDMenuConso.Container", "HUDMenuConso.Container"},
    };
    std::map<std::string, int> reached;
    for (const WiredClick& click : WiredClicks(text)) {
        SCOPED_TRACE(click.button);
        EXPECT_EQ(click.tag, "HUDMenuSurvivalRecapTablet." + click.button);
        const Row* intended = nullptr;
        for (const Row& row : table) {
            // Once a row has been found it is kept, so later matches do not replace it.
            intended = intended == nullptr && click.button.find(row.word) != std::string::npos ? &row : intended;
        }
        // A button that fits no row stops the test, so adding a button to the screen means adding
        // a row here.
        ASSERT_NE(intended, nullptr);
        // The same host serves all the clicks and nothing is reset between them, so each click has
        // to work whatever the earlier ones left behind.
        const Texts trace = h.TouchClick(click.tag);
        EXPECT_TRUE(Has(trace, intended->mark));
        const auto slides = Slides(trace);
        // Exactly one slide is asked for, or none where the row has no target; a second slide from
        // the same click fails too.
        ASSERT_EQ(slides.size(), intended->to[0] == '\0' ? 0u : 1u);
        if (!slides.empty()) {
            EXPECT_EQ(slides[0],
                      std::make_pair(std::string("HUDMenuSurvivalRecap.Container"), std::string(intended->to)));
            EXPECT_NE(h.Visible(slides[0].second), "-");
        }
        for (const std::string& tag : LookedUp(trace, "HUDMenuSurvivalRecap.")) {
            EXPECT_NE(h.Visible(tag), "-") << tag;
        }
        ++reached[intended->word];
    }
    // "0" means that the container exists and has been hidden by the slides; a missing one would
    // give "-".
    EXPECT_EQ(h.Visible("HUDMenuSurvivalRecap.Container"), "0");
    // This covers the other direction: every row of the table must have been reached by at least
    // one button of the screen.
    for (const Row& row : table) {
        EXPECT_GE(reached[row.word], 1) << row.word;
    }
    EXPECT_EQ(reached["Arcanes"], 2);
    EXPECT_EQ(reached["EmptyArcane"], 2);
}

TEST(SampleConfirmPopupClicks, TheQuitConfirmationShowsShippedPartsAndItsAnswersReachTheMenu) {
    MainMenuHost h;
    h.SetTablet(true);
    const std::string text = PackText("HUDPopupMenuTablet");
    ASSERT_TRUE(h.AddScreen("HUDPopupMenu", "HUDPopupMenuTablet", text));
    ASSERT_TRUE(h.AddScreen("HUDMenuMain", "HUDMenuMainTablet", PackText("HUDMenuMainTablet")));
    ASSERT_NE(h.flow.Attach("GenericPopupAI"), nullptr);
    h.flow.SetVar("GenericPopupAI", "bUseTabletHUD", Arg::Boolean(true));
    h.flow.Tick();
    // The popup's action and the application's quit are traced besides the look-ups, because the
    // checks below search for both calls.
    h.flow.TraceSlots({Slot::hud_getComponent, Slot::hud_callAction, Slot::application_quit});

    // The popup is opened through the main menu's quit button, not directly, so the menu is the
    // owner that its answers go back to.
    const Texts opened = h.TouchClick("HUDMenuMain.CommonTablet_Button_Text_Idle_Quit");
    ASSERT_TRUE(Has(opened, "GenericPopupAI.onCreatePopup(n:0, s:T:lbl_confirm_quit_game"));
    const std::set<std::string> parts = LookedUp(opened, "HUDPopupMenu.");
    EXPECT_TRUE(parts.count("HUDPopupMenu.Confirm"));
    for (const std::string& tag : parts) {
        EXPECT_NE(h.Visible(tag), "-") << tag;
    }
    // The trace shows that the action was called; whether the part is visible is read after a
    // further tick.
    EXPECT_TRUE(Has(opened, "call hud.callAction(u0, s:HUDPopupMenu.SetVisible_Confirm, b:1)"));
    h.flow.Tick();
    EXPECT_EQ(h.Visible("HUDPopupMenu.Confirm"), "1");
    EXPECT_TRUE(Has(opened, "HUDManagerAI.onSetSpecialCharacterInText(s:HUDPopupMenu.CommonTablet_Label_Text_Confirm"));
    EXPECT_NE(h.Visible("HUDPopupMenu.CommonTablet_Label_Text_Confirm"), "-");
    EXPECT_TRUE(Has(opened, "HUDManagerAI.onStartHUD(s:HUDPopupMenu.Common_Button_Text_Idle_no)"));

    // Each answer's click, as the popup hands it to its owner.
    std::map<std::string, std::string> tags;
    // The tags are gathered by button name so that the answers use what the screen ships. A button
    // without a click gives an empty string from the map and fails the asserts below.
    for (const WiredClick& click : WiredClicks(text)) {
        tags[click.button] = click.tag;
    }
    ASSERT_EQ(tags["Common_Button_Text_Idle_yes"], "HUDPopupMenuTablet.Common_Button_Text_Idle_yes");
    ASSERT_EQ(tags["Common_Button_Text_Idle_no"], "HUDPopupMenuTablet.Common_Button_Text_Idle_no");
    // Both answers go to the popup opened above, which is not opened again in between. "no" comes
    // first, so its check that nothing quits runs before "yes" asks for the quit.
    for (const char* answer : {"no", "yes"}) {
        SCOPED_TRACE(answer);
        h.flow.ClearTrace();
        h.flow.Send("GenericPopupAI", "onClickedButton",
                    {Arg::Number(kTouch), Arg::Text(tags[std::string("Common_Button_Text_Idle_") + answer])});
        // Both flushes come before the trace is read: the click goes to the popup, and the check
        // below waits for an onDestroyPopup sent back to it.
        h.flow.Flush();
        h.flow.Flush();
        const Texts trace = h.flow.TraceTexts();
        EXPECT_TRUE(Has(trace, "send u0 GenericPopupAI.onDestroyPopup(n:0, n:0)"));
        // The comparison works both ways: "yes" must quit the application and "no" must not.
        EXPECT_EQ(Has(trace, "application.quit"), std::string(answer) == "yes");
    }
}

// The item screens: each button carries a click whose tag names it on its
// own screen, each screen's buttons are its arrow, back, next and shop
// buttons (and the consumable's choice), the back buttons alone slide, to
// the screen the item screen was opened from, and every tag a click looks
// up is shipped.
TEST(SampleItemScreenClicks, EveryButtonNamesItselfAndTheBackButtonsLeadBack) {
    MainMenuHost h;
    h.SetTablet(true);
    for (const char* screen : {"HUDMenuConso", "HUDMenuPassif", "HUDMenuSurvivalRecap", "HUDMenuArcanes"}) {
        ASSERT_TRUE(h.AddScreen(screen, std::string(screen) + "Tablet", PackText(std::string(screen) + "Tablet")));
    }
    // The return screens are stored without ".Container", while the slides in the table below are
    // expected with it. Each item screen has its own text, so both are set.
    h.SetText("sContainerToGetBackFromConsoMenu", "HUDMenuSurvivalRecap");
    h.SetText("sContainerToGetBackFromPassiveMenu", "HUDMenuSurvivalRecap");
    // A set-up with its tower and saved arcanes, whose next buttons start
    // the game.
    h.SetText("sChosenMission", "MissionEndless_L00_Easy");
    h.SetStoredString("EndlessPreferences", "Arcane01", S("Fire"));
    h.SetStoredString("EndlessPreferences", "Arcane02", S("Water"));
    h.flow.TraceSlots({Slot::hud_getComponent});
    struct Row {
        const char* screen;
        const char* word;  // in the button's name
        const char* to;    // the screen slid to, "" for none
    };
    // A row needs both its screen and its word to match, because "Back", "RightArrow" and "Next"
    // occur on both screens.
    const Row table[] = {
        {"HUDMenuConso", "Back", "HUDMenuSurvivalRecap.Container"},
        {"HUDMenuConso", "RightArrow", ""},
        {"HUDMenuConso", "Buy", ""},
        {"HUDMenuConso", "ConsoChoice", ""},
        {"HUDMenuConso", "Next", ""},
        {"HUDMenuPassif", "Back", "HUDMenuSurvivalRecap.Container"},
        {"HUDMenuPassif", "RightArrow", ""},
        {"HUDMenuPassif", "Upgrade", ""},
        {"HUDMenuPassif", "Next", ""},
    };
    std::map<std::string, int> reached;
    for (const char* screen : {"HUDMenuConso", "HUDMenuPassif"}) {
        for (const WiredClick& click : WiredClicks(PackText(std::string(screen) + "Tablet"))) {
            SCOPED_TRACE(click.button);
            // Here the tag begins with the instance's name, such as "HUDMenuConso.", and not with
            // the template's name as on the mission and survival screens.
            EXPECT_EQ(click.tag, std::string(screen) + "." + click.button);
            const Row* intended = nullptr;
            for (const Row& row : table) {
                const bool fits = std::string(row.screen) == screen && click.button.find(row.word) != std::string::npos;
                intended = intended == nullptr && fits ? &row : intended;
            }
            ASSERT_NE(intended, nullptr);
            const Texts trace = h.TouchClick(click.tag);
            const auto slides = Slides(trace);
            ASSERT_EQ(slides.size(), intended->to[0] == '\0' ? 0u : 1u);
            if (!slides.empty()) {
                EXPECT_EQ(slides[0], std::make_pair(std::string(screen) + ".Container", std::string(intended->to)));
                EXPECT_NE(h.Visible(slides[0].second), "-");
            }
            for (const std::string& tag : LookedUp(trace, std::string(screen) + ".")) {
                EXPECT_NE(h.Visible(tag), "-") << tag;
            }
            // The key joins screen and word, for example "HUDMenuConsoBack", so the same word on
            // the two screens is counted apart.
            ++reached[std::string(screen) + intended->word];
        }
    }
    for (const Row& row : table) {
        // Exactly one button per row is required, so both a missing button and a doubled one fail.
        EXPECT_EQ(reached[std::string(row.screen) + row.word], 1) << row.screen << " " << row.word;
    }
}
