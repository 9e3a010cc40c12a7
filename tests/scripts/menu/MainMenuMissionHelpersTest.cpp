// The mission selection helpers of the main menu on the real HUD tree: tag
// parsing, chapter arithmetic, the mission buttons of both layouts, the
// choice of a mission with its overlay, background and information panel,
// and the tags that name nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <string>

#include "MainMenuHost.h"
#include "MenuTags.h"

using namespace main_menu_test;

namespace {

// Drives the mission helpers of MainMenuAI through a MainMenuHost whose screens are built from
// templates, then reads back the HUD, the script variables and the log. The fixture remembers the
// tag of each component it loads; State takes a snapshot of them and Changes compares a later one
// with it, so a test can prove that nothing else on those screens moved. Screens must therefore be
// added before the first snapshot, and a log mark must be taken before the action it is meant to
// isolate. Printed keeps a value's type in its text, so the number 3 ("n:3") and the text 03
// ("s:03") never compare equal.
std::string Printed(const Value& value) {
    if (value.type == Value::kTypeString) {
        return "s:" + Text(value);
    }
    if (value.type == Value::kTypeNumber) {
        std::ostringstream out;
        out << "n:" << value.GetNumber();
        return out.str();
    }
    return value.type == Value::kTypeNil ? "nil" : "other";
}

// Every component tag of a description, prefixed by the instance name.
Texts TagsOf(const std::string& instance, const std::string& text) {
    Texts tags;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word;
        std::string tag;
        // A line counts when it has at least two words and the first is exactly "component". With
        // the instance HUDMenuX, "component Common_Button_Play_Idle button" gives
        // "HUDMenuX.Common_Button_Play_Idle", while "parent Container" and blank lines are passed
        // over.
        if (words >> word >> tag && word == "component") {
            tags.push_back(instance + "." + tag);
        }
    }
    return tags;
}

// googletest builds a new fixture object for each test, so no choice, screen or remembered tag
// carries over from one test to the next.
class MainMenuMissionHelpers : public ::testing::Test {
protected:
    // The three console chapters and the three tablet mission screens.
    void AddAllScreens() {
        // One chapter digit names both layouts: "2" loads the console instance HUDMenuCampaign2
        // and the tablet instance HUDMenuMission2. With both present, a test also notices when a
        // helper touches the wrong layout.
        for (const char* chapter : {"1", "2", "3"}) {
            AddConsole(std::string("HUDMenuCampaign") + chapter);
            AddTablet(chapter);
        }
    }
    // An ASSERT leaves this helper but not the test that called it. A screen that fails to load is
    // recorded as a failure and is not remembered, and the test body still runs on.
    void AddConsole(const std::string& name) {
        const std::string text = ConsoleTemplate(name);
        ASSERT_FALSE(text.empty()) << name;
        ASSERT_TRUE(host.AddScreen(name, name, text)) << name;
        Remember(name, text);
    }
    void AddTablet(const std::string& chapter) {
        // Template and instance names differ here: the template HUDMenuMissionTablet2 is added as
        // the instance HUDMenuMission2. The tags are remembered under the instance name, because
        // that is what the model builds its tablet button tags from.
        const std::string name = "HUDMenuMissionTablet" + chapter;
        const std::string text = PackTemplate(name);
        ASSERT_FALSE(text.empty()) << name;
        ASSERT_TRUE(host.AddScreen("HUDMenuMission" + chapter, name, text)) << name;
        Remember("HUDMenuMission" + chapter, text);
    }
    void Remember(const std::string& instance, const std::string& text) {
        for (const std::string& tag : TagsOf(instance, text)) {
            tags.push_back(tag);
        }
    }
    // Visibility, pointer flag and text of every component.
    std::map<std::string, std::string> State() {
        std::map<std::string, std::string> state;
        for (const std::string& tag : tags) {
            // The three parts are joined without separators: a visible overlay that the pointer
            // ignores reads "1i", the same overlay hidden reads "0i", and a visible label reads
            // "1" followed by its text.
            state[tag] = host.Visible(tag) + (host.IgnoredByPointer(tag) ? "i" : "") + host.LabelText(tag);
        }
        return state;
    }
    // The components whose state differs, with their state afterwards.
    std::map<std::string, std::string> Changes(const std::map<std::string, std::string>& before) {
        std::map<std::string, std::string> changed;
        // Walks the present state, so a tag that was remembered after the earlier snapshot counts
        // as changed even if nobody touched it.
        for (const auto& [tag, now] : State()) {
            const auto it = before.find(tag);
            if (it == before.end() || it->second != now) {
                changed[tag] = now;
            }
        }
        return changed;
    }
    Value Index(const std::string& tag) {
        Value result;
        host.As([&](MainMenuAI& m) { result = m.getIndexFromButtonName(S(tag.c_str())); });
        return result;
    }
    std::string Call(const std::function<Value(MainMenuAI&)>& body) {
        std::string text;
        // The value is turned into text inside the callback, so only a plain string leaves it.
        host.As([&](MainMenuAI& m) { text = Printed(body(m)); });
        return text;
    }
    // Takes a float rather than an int so that tests can also pass a fraction, a huge number or
    // NaN.
    void Select(float mission) {
        host.Run([&](MainMenuAI& m) { m.selectMission(N(mission)); });
    }

    MainMenuHost host;
    // Grows only through Remember. Components of a screen added directly with host.AddScreen are
    // not part of State or Changes and have to be checked tag by tag.
    Texts tags;
};

}  // namespace

// The type of the result matters as much as its digits. Towers, tours, levels and the campaign
// tags of the tablet give a number, missions give text that keeps its leading zero, and a tag that
// fits no rule gives an empty text rather than nil. Tags that fit two rules pin down which one is
// tried first.
TEST_F(MainMenuMissionHelpers, IndexFromTagFollowsTheRulesInOrder) {
    struct Case {
        const char* tag;
        const char* result;
    };
    const Case cases[] = {
        // Tablet tower, chapter and mission tags.
        {"HUDMenuEndlessTablet.CommonTablet_Button_Tower4_Idle", "n:4"},
        {"HUDMenuCampaignTablet.CommonTablet_Button_Campaign02_Idle", "n:2"},
        {"HUDMenuMission1.CommonTablet02_Button_Mission03_Idle", "s:03"},
        {"HUDMenuMissionTablet.CommonTablet02_Button_Mission04_L02", "s:04"},  // Tablet before L0
        // Levels, tours and towers.
        {"HUDMenuEndless.Common_Button_Mission_L02_Idle", "n:2"},  // L0 before ission
        {"HUDMenuEndless.Common_Button_Tour5_Idle", "n:5"},
        {"HUDMenuMultiVersusDLC.Common_Button_Tower3_Idle", "n:3"},
        {"HUDMenuMission.Tower2_Mission05", "n:2"},  // Tower before ission
        // Missions, with and without the underscore.
        {"HUDMenuCampaign1.MenuCampaign1_Button_Mission03_Idle", "s:03"},
        {"Mission10", "s:10"},
        {"Mission_10", "s:10"},
        {"HUDMenuMultiMission07", "s:07"},  // ission before Multi
        // Multiplayer modes.
        {"HUDMenuMulti.MenuMulti_Button_Versus_Idle", "s:Versus"},
        // Anything else.
        {"HUDMenuMain.MenuMain_Button_Endless_Idle", "s:"},
        {"", "s:"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Printed(Index(c.tag)), c.result) << c.tag;
    }
}

TEST_F(MainMenuMissionHelpers, ChaptersAndButtonNamesFollowTheLayout) {
    struct Case {
        float mission;
        const char* console;
        const char* tablet;
    };
    // A chapter holds five missions, and the rows sit on its edges. Mission 5 is still in chapter
    // 1, since (5 - 1) / 5 + 1 = 1 in whole numbers, while a plain 5 / 5 + 1 would give 2. Mission
    // 7 gives 6 / 5 + 1 = 2, mission 10 gives 9 / 5 + 1 = 2 and mission 15 gives 14 / 5 + 1 = 3.
    // The mission number is padded to two digits, the chapter is not.
    const Case cases[] = {
        {5, "HUDMenuCampaign1.MenuCampaign1_Button_Mission05_Idle",
         "HUDMenuMission1.CommonTablet02_Button_Mission05_Idle"},
        {7, "HUDMenuCampaign2.MenuCampaign2_Button_Mission07_Idle",
         "HUDMenuMission2.CommonTablet02_Button_Mission07_Idle"},
        {10, "HUDMenuCampaign2.MenuCampaign2_Button_Mission10_Idle",
         "HUDMenuMission2.CommonTablet02_Button_Mission10_Idle"},
        {15, "HUDMenuCampaign3.MenuCampaign3_Button_Mission15_Idle",
         "HUDMenuMission3.CommonTablet02_Button_Mission15_Idle"},
    };
    // No flag set reads as the console.
    for (const Case& c : cases) {
        EXPECT_EQ(Call([&](MainMenuAI& m) { return m.getMissionButtonName(N(c.mission)); }),
                  std::string("s:") + c.console);
    }
    // A flag set to false must read the same as the unset flag above. Switching it on the same
    // host also shows that the name is built from the flag's present value at each call.
    for (const bool tablet : {false, true}) {
        host.SetTablet(tablet);
        for (const Case& c : cases) {
            EXPECT_EQ(Call([&](MainMenuAI& m) { return m.getMissionButtonName(N(c.mission)); }),
                      std::string("s:") + (tablet ? c.tablet : c.console))
                << c.mission;
        }
    }
}

TEST_F(MainMenuMissionHelpers, ChapterIsTheCharacterAfterThePrefix) {
    // With nil as the prefix the tag is read as a console campaign tag: HUDMenuCampaign is 15
    // characters long, so the character at index 15 is the chapter, here "2".
    EXPECT_EQ(Call([](MainMenuAI& m) {
                  return m.getChapterFromButtonName(S("HUDMenuCampaign2.MenuCampaign2_Button_Mission07_Idle"),
                                                    OVXX::kNil);
              }),
              "s:2");
    // An explicit prefix moves the position: HUDMenuMissionTablet is 20 characters long, and index
    // 20 of the tag holds "3".
    EXPECT_EQ(Call([](MainMenuAI& m) {
                  return m.getChapterFromButtonName(S("HUDMenuMissionTablet3.BuyCampaign"), S("HUDMenuMissionTablet"));
              }),
              "s:3");
    // A tag too short to hold a chapter, together with a prefix that is no text, gives an empty
    // text.
    EXPECT_EQ(Call([](MainMenuAI& m) { return m.getChapterFromButtonName(S("HUD"), B(false)); }), "s:");
}

TEST_F(MainMenuMissionHelpers, SelectingFromAnEmptyChoiceValidatesTheMission) {
    AddAllScreens();
    // The keys of the panel's three labels derive from this resource: its value in lower case
    // followed by _name, _objective or _description. It has to be in place before the mission is
    // selected, because the selection fills the panel.
    host.resources["Mission03"] = "Mission_Chapter1_03";
    const auto before = State();
    // Taken after the screens are loaded, so that the first two lines read below belong to the
    // selection itself.
    const size_t mark = host.Mark();
    Select(3);
    EXPECT_EQ(host.Var("sChosenMission"), "s:Mission03");
    const Texts lines = host.LogSince(mark);
    // Stops the test before the lines are indexed, since reading past the end of a short list is
    // undefined.
    ASSERT_GE(lines.size(), 2u);
    // The line ends in a blank because the previous choice, which it names, was empty.
    EXPECT_EQ(lines[0], "[MissionSelection] unvalidating mission ");
    EXPECT_EQ(lines[1], "[MissionSelection] validating mission 3");
    // The overlay shows above the button and lets clicks through; the
    // mission's background shows.
    EXPECT_EQ(Changes(before),
              (std::map<std::string, std::string>{
                  {"HUDMenuCampaign1.Common_Container_BGTextMission03", "1"},
                  {"HUDMenuCampaign1.MenuCampaign1_Button_Mission03_Validated", "1i"},
                  {"HUDMenuCampaign1.MenuCampaign1_Label_ObjectiveMission", "1T:mission_chapter1_03_objective"},
                  {"HUDMenuCampaign1.MenuCampaign1_Label_TextMission", "1T:mission_chapter1_03_description"},
                  {"HUDMenuCampaign1.MenuCampaign1_Label_TitleMission", "1T:mission_chapter1_03_name"},
              }));
}

TEST_F(MainMenuMissionHelpers, ConsoleSelectionLooksUpTheChapterTags) {
    AddAllScreens();
    // Recording has to be on before the selection, or its lookups would leave no trace.
    host.flow.TraceSlots({Slot::hud_getComponent});
    // Mission 6 is the first of chapter 2, as (6 - 1) / 5 + 1 = 2, so a chapter that is off by one
    // shows up in the tags at once.
    Select(6);
    const Texts calls = host.flow.TraceTexts("call hud.getComponent");
    for (const char* tag : {"HUDMenuCampaign2.MenuCampaign2_Button_Mission06_Validated",
                            "HUDMenuCampaign2.MenuCampaign2_Button_Mission06_Idle",
                            "HUDMenuCampaign2.Common_Container_BGTextMission06"}) {
        // The whole trace line has to match, but its place in the list is free, so the order of
        // the lookups is not fixed by this test.
        EXPECT_NE(std::find(calls.begin(), calls.end(), std::string("call hud.getComponent(u0, s:") + tag + ")"),
                  calls.end())
            << tag;
    }
    EXPECT_EQ(host.Logged("Could not find component: "), 0);
}

TEST_F(MainMenuMissionHelpers, ThePreviousOverlayIsHiddenOnlyWhenItsPairExists) {
    AddAllScreens();
    // Choosing 3 first leaves its overlay visible and ignored by the pointer, which gives the
    // second choice something to undo.
    Select(3);
    Select(4);
    EXPECT_EQ(host.Visible("HUDMenuCampaign1.MenuCampaign1_Button_Mission03_Validated"), "0");
    // On the console the selection clears the pointer flag together with the visibility. The
    // tablet reset tested further down leaves the flag alone.
    EXPECT_FALSE(host.IgnoredByPointer("HUDMenuCampaign1.MenuCampaign1_Button_Mission03_Validated"));
    EXPECT_EQ(host.Visible("HUDMenuCampaign1.MenuCampaign1_Button_Mission04_Validated"), "1");
}

TEST_F(MainMenuMissionHelpers, AnOverlayWithoutItsBackgroundStaysWhenAnotherMissionIsChosen) {
    MainMenuHost& other = host;
    // This screen has the overlay and the idle button of mission 8 but no
    // Common_Container_BGTextMission08, so the lookup for the previous mission comes back
    // incomplete.
    ASSERT_TRUE(other.AddScreen("HUDMenuCampaign2", "HUDMenuCampaign2",
                                "component Container container\n"
                                "component MenuCampaign2_Button_Mission08_Validated container\nparent Container\n"
                                "component MenuCampaign2_Button_Mission08_Idle button\nparent Container\n"));
    // Choice and pointer flag are planted by hand, so the test starts from an overlay that looks
    // chosen without running a selection on this partial screen.
    other.SetText("sChosenMission", "Mission08");
    other.SetIgnoredByPointer("HUDMenuCampaign2.MenuCampaign2_Button_Mission08_Validated", true);
    other.Run([](MainMenuAI& m) { m.selectMission(N(9)); });
    EXPECT_EQ(other.Visible("HUDMenuCampaign2.MenuCampaign2_Button_Mission08_Validated"), "1");
    EXPECT_TRUE(other.IgnoredByPointer("HUDMenuCampaign2.MenuCampaign2_Button_Mission08_Validated"));
    // The incomplete pair holds back the hiding only; the new choice is still stored.
    EXPECT_EQ(other.Var("sChosenMission"), "s:Mission09");
}

TEST_F(MainMenuMissionHelpers, TabletSelectionReportsAMissingOverlayOrButton) {
    AddTablet("2");
    host.SetTablet(true);
    // Mission 7 lies in chapter 2, the one screen that is loaded, so each lookup succeeds and the
    // log stays quiet.
    Select(7);
    EXPECT_EQ(host.Logged("Could not find component: "), 0);
    Select(3);  // chapter 1 is not on the HUD
    // Each missing component is reported once under its full tag. Mission 3 gives chapter (3 - 1)
    // / 5 + 1 = 1, hence HUDMenuMission1.
    EXPECT_EQ(host.Logged("Could not find component: HUDMenuMission1.CommonTablet02_Button_Mission03_Validated"), 1);
    EXPECT_EQ(host.Logged("Could not find component: HUDMenuMission1.CommonTablet02_Button_Mission03_Idle"), 1);
    // The choice is stored even when neither its overlay nor its button could be found.
    EXPECT_EQ(host.Var("sChosenMission"), "s:Mission03");
}

TEST_F(MainMenuMissionHelpers, ResettingTheTabletOverlayAlwaysBuildsTheTabletTag) {
    AddAllScreens();
    // No mission chosen yet: nothing to hide, nothing said.
    size_t mark = host.Mark();
    host.Run([](MainMenuAI& m) { m.resetButtonMissionTablet(); });
    EXPECT_EQ(host.LogSince(mark), Texts{});

    // A chosen mission whose overlay is missing (no chapter 4 on the HUD).
    host.SetText("sChosenMission", "Mission16");
    mark = host.Mark();
    host.Run([](MainMenuAI& m) { m.resetButtonMissionTablet(); });
    const Texts lines = host.LogSince(mark);
    // The reset first logs the index it read from the choice and then the component it could not
    // find, so both lines have to exist before they are read.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[1].find("MainMenuAI.resetButtonMissionTablet: could not find component"), std::string::npos);
    EXPECT_EQ(lines[0], "16");
    EXPECT_NE(lines[1].find("HUDMenuMission4.CommonTablet02_Button_Mission16_Validated"), std::string::npos);

    // The console layout hides the tablet overlay too; its pointer flag
    // stays as it was.
    const std::string overlay = "HUDMenuMission2.CommonTablet02_Button_Mission07_Validated";
    // Shown and flagged by hand, because without this starting state a hidden overlay afterwards
    // would prove nothing.
    host.SetVisible(overlay, true);
    host.SetIgnoredByPointer(overlay, true);
    host.SetText("sChosenMission", "Mission07");
    // The layout flag says console, yet the tag the reset builds is still the tablet one. A caller
    // on the console therefore changes tablet components as well if that screen is loaded.
    host.SetTablet(false);
    host.Run([](MainMenuAI& m) { m.resetButtonMissionTablet(); });
    EXPECT_EQ(host.Visible(overlay), "0");
    EXPECT_TRUE(host.IgnoredByPointer(overlay));
}

TEST_F(MainMenuMissionHelpers, HoverMovesTheHighlightAndThePanelDescribesTheChosenMission) {
    AddAllScreens();
    host.resources["Mission07"] = "Mission_Chapter2_07";
    Select(7);
    const std::string bg6 = "HUDMenuCampaign2.Common_Container_BGTextMission06";
    const std::string bg7 = "HUDMenuCampaign2.Common_Container_BGTextMission07";
    const std::string button6 = "HUDMenuCampaign2.MenuCampaign2_Button_Mission06_Idle";
    const std::string button7 = "HUDMenuCampaign2.MenuCampaign2_Button_Mission07_Idle";
    // Looks gives one digit for each tag in the order passed: "01" means that the background of
    // mission 6 is hidden and that of mission 7 shows.
    EXPECT_EQ(host.Looks({bg6, bg7}), "01");
    EXPECT_EQ(host.LabelText("HUDMenuCampaign2.MenuCampaign2_Label_TitleMission"), "T:mission_chapter2_07_name");
    EXPECT_EQ(host.LabelText("HUDMenuCampaign2.MenuCampaign2_Label_ObjectiveMission"),
              "T:mission_chapter2_07_objective");
    EXPECT_EQ(host.LabelText("HUDMenuCampaign2.MenuCampaign2_Label_TextMission"), "T:mission_chapter2_07_description");

    // Hovering mission 6 swaps the two backgrounds, but the panel keeps the texts of mission 7:
    // the highlight follows the pointer while the labels follow the choice.
    host.Run([&](MainMenuAI& m) { m.showMissionInformation(S(button6.c_str()), B(true)); });
    EXPECT_EQ(host.Looks({bg6, bg7}), "10");
    EXPECT_EQ(host.LabelText("HUDMenuCampaign2.MenuCampaign2_Label_TitleMission"), "T:mission_chapter2_07_name");
    host.Run([&](MainMenuAI& m) { m.showMissionInformation(S(button6.c_str()), B(false)); });
    EXPECT_EQ(host.Looks({bg6, bg7}), "01");

    // Hovering the chosen mission changes nothing; leaving shows it again.
    host.Run([&](MainMenuAI& m) { m.showMissionInformation(S(button7.c_str()), B(true)); });
    EXPECT_EQ(host.Looks({bg6, bg7}), "01");
    // Hidden by hand so that leaving the button has something to restore. Without this the "01"
    // below would hold even if leaving did nothing.
    host.SetVisible(bg7, false);
    host.Run([&](MainMenuAI& m) { m.showMissionInformation(S(button7.c_str()), B(false)); });
    EXPECT_EQ(host.Looks({bg6, bg7}), "01");
}

TEST_F(MainMenuMissionHelpers, ThePanelIsFilledOnlyWhenAllThreeLabelsExist) {
    // Title and text labels exist, the objective label does not. Their starting texts "a" and "c"
    // make a partial fill visible.
    ASSERT_TRUE(host.AddScreen("HUDMenuCampaign1", "HUDMenuCampaign1",
                               "component Container container\n"
                               "component MenuCampaign1_Label_TitleMission label\nparent Container\ntext a\n"
                               "component MenuCampaign1_Label_TextMission label\nparent Container\ntext c\n"));
    // The mission has its resource, so the missing label is what holds the panel back.
    host.resources["Mission02"] = "M2";
    Select(2);
    EXPECT_EQ(host.LabelText("HUDMenuCampaign1.MenuCampaign1_Label_TitleMission"), "a");
    EXPECT_EQ(host.LabelText("HUDMenuCampaign1.MenuCampaign1_Label_TextMission"), "c");
}

TEST_F(MainMenuMissionHelpers, ButtonSelectionSwitchesOnlyCompletePairs) {
    AddConsole("HUDMenuCampaign1");
    // The order fixes how the digits below are read: idle button, selected button, idle label,
    // selected label. "0101" thus means that both selected parts show and both idle ones are
    // hidden.
    const Texts back = {
        "HUDMenuCampaign1.MenuCampaign1_Button_Back_Idle", "HUDMenuCampaign1.MenuCampaign1_Button_Back_Selected",
        "HUDMenuCampaign1.MenuCampaign1_Label_Back_Idle", "HUDMenuCampaign1.MenuCampaign1_Label_Back_Selected"};
    // Only the tag of the idle button is passed; the names of the other three components are
    // derived from it.
    host.Run([&](MainMenuAI& m) { m.setButtonSelected(S(back[0].c_str()), B(true)); });
    EXPECT_EQ(host.Looks(back), "0101");
    host.Run([&](MainMenuAI& m) { m.setButtonSelected(S(back[0].c_str()), B(false)); });
    EXPECT_EQ(host.Looks(back), "1010");

    // A button pair without its selected label: only the buttons switch.
    ASSERT_TRUE(host.AddScreen("HUDMenuX", "HUDMenuX",
                               "component Container container\n"
                               "component Common_Button_Play_Idle button\nparent Container\n"
                               "component Common_Button_Play_Selected button\nparent Container\nflags 2\n"
                               "component Common_Label_Play_Idle label\nparent Container\n"));
    const Texts play = {"HUDMenuX.Common_Button_Play_Idle", "HUDMenuX.Common_Button_Play_Selected",
                        "HUDMenuX.Common_Label_Play_Idle"};
    host.Run([&](MainMenuAI& m) { m.setButtonSelected(S(play[0].c_str()), B(true)); });
    // The buttons have switched, which gives "01", and the last digit shows that the idle label
    // stayed visible because it has no selected partner to take its place.
    EXPECT_EQ(host.Looks(play), "011");
}

TEST_F(MainMenuMissionHelpers, TagsThatNameNothingChangeNothing) {
    AddAllScreens();
    // Puts an overlay, a background and a filled panel on the console screens, so that a helper
    // which wrongly hides or clears something has something to spoil.
    Select(7);
    for (const bool tablet : {false, true}) {
        host.SetTablet(tablet);
        for (const std::string& garbage : GarbageTags()) {
            // Restores a valid choice in each round, since the round before left garbage in it.
            // The first group of calls then meets a garbage tag with a sound choice.
            host.SetText("sChosenMission", "Mission07");
            const auto before = State();
            const Value tag = S(garbage.c_str());
            host.Run([&](MainMenuAI& m) {
                m.getIndexFromButtonName(tag);
                m.getChapterFromButtonName(tag, tag);
                m.setButtonSelected(tag, B(true));
                m.showMissionInformation(tag, B(true));
            });
            // Now the choice itself is garbage as well, which reaches the helpers that build their
            // tags from sChosenMission and take no tag of their own.
            host.SetText("sChosenMission", garbage);
            host.Run([&](MainMenuAI& m) {
                m.showMissionInformation(tag, B(false));
                m.hideChosenMissionBackground();
                m.resetButtonMissionTablet();
            });
            // One comparison covers both groups of calls. The message is cut to 60 characters to
            // keep long garbage readable, and substr from 0 is valid even for an empty string.
            EXPECT_EQ(Changes(before), (std::map<std::string, std::string>{})) << garbage.substr(0, 60);
        }
    }
}

TEST_F(MainMenuMissionHelpers, MissionsOutsideTheCampaignOnlyChangeTheChoice) {
    AddAllScreens();
    for (const bool tablet : {false, true}) {
        host.SetTablet(tablet);
        // The neighbours of the valid range 1 to 15: 0 lies just below it, and 16 would need a
        // fourth chapter.
        for (const float mission : {0.0f, 16.0f}) {
            // With an empty choice there is no previous overlay or background to hide, so any
            // change seen below would come from the new mission.
            host.SetText("sChosenMission", "");
            const auto before = State();
            Select(mission);
            EXPECT_EQ(Changes(before), (std::map<std::string, std::string>{})) << mission;
        }
    }
    EXPECT_EQ(host.Var("sChosenMission"), "s:Mission16");
    // A fraction is written as its whole part.
    Select(2.5f);
    EXPECT_EQ(host.Var("sChosenMission"), "s:Mission02");
    // Numbers no mission has, and no number at all.
    for (const float mission : {-3.0f, 1e30f, std::numeric_limits<float>::quiet_NaN()}) {
        Select(mission);
    }
    host.Run([](MainMenuAI& m) { m.selectMission(S("../x")); });
}

TEST_F(MainMenuMissionHelpers, ThePackTabletScreenShowsWhatTheChoiceMakesVisible) {
    AddTablet("2");
    host.SetTablet(true);
    host.resources["Mission07"] = "Mission_Chapter2_07";
    host.resources["Mission09"] = "Mission_Chapter2_09";
    const auto before = State();
    // With nothing chosen both calls must leave the screens alone. The snapshot was taken before
    // them, so the comparison after the selection would show any trace they left.
    host.Run([](MainMenuAI& m) {
        m.resetButtonMissionTablet();
        m.hideChosenMissionBackground();
    });
    Select(7);
    EXPECT_EQ(Changes(before),
              (std::map<std::string, std::string>{
                  {"HUDMenuMission2.CommonTablet02_Button_Mission07_Validated", "1i"},
                  {"HUDMenuMission2.CommonTablet_Container_BGTextMission07", "1"},
                  {"HUDMenuMission2.MenuMissionTablet2_Label_ObjectiveMission", "1T:mission_chapter2_07_objective"},
                  {"HUDMenuMission2.MenuMissionTablet2_Label_TextMission", "1T:mission_chapter2_07_description"},
                  {"HUDMenuMission2.MenuMissionTablet2_Label_TitleMission", "1T:mission_chapter2_07_name"},
              }));
    EXPECT_EQ(host.Logged("Could not find component: "), 0);

    // The next choice on the tablet: the screens hide the old overlay and
    // background first.
    const auto chosen = State();
    // The order matters: the reset and the hiding work from sChosenMission, and selectMission
    // overwrites it. Called after it, they would act on mission 9 and leave the marks of mission 7
    // on the screen.
    host.Run([](MainMenuAI& m) {
        m.resetButtonMissionTablet();
        m.hideChosenMissionBackground();
        m.selectMission(N(9));
    });
    // The old overlay reads "0i": it is hidden but keeps its pointer flag, because the tablet
    // reset changes the visibility alone. The new overlay reads "1i", and all three labels move on
    // to mission 9.
    EXPECT_EQ(Changes(chosen),
              (std::map<std::string, std::string>{
                  {"HUDMenuMission2.CommonTablet02_Button_Mission07_Validated", "0i"},
                  {"HUDMenuMission2.CommonTablet_Container_BGTextMission07", "0"},
                  {"HUDMenuMission2.CommonTablet02_Button_Mission09_Validated", "1i"},
                  {"HUDMenuMission2.CommonTablet_Container_BGTextMission09", "1"},
                  {"HUDMenuMission2.MenuMissionTablet2_Label_ObjectiveMission", "1T:mission_chapter2_09_objective"},
                  {"HUDMenuMission2.MenuMissionTablet2_Label_TextMission", "1T:mission_chapter2_09_description"},
                  {"HUDMenuMission2.MenuMissionTablet2_Label_TitleMission", "1T:mission_chapter2_09_name"},
              }));
}
