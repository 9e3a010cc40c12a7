// The console endless pages of the main menu: the chosen tower's look and
// name, the tower numbers of button tags, the towers the progression
// unlocks, the hard difficulty's gating and the page's clicks.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "MainMenuHost.h"
#include "MenuTags.h"
#include "support/MenuSaves.h"

using namespace main_menu_test;
using menu_saves::Preset;

namespace {

using Changes = std::map<std::string, std::string>;

// Writes a value in the same form as host.Var, such as "n:4". Numbers are cut to whole ones, so a
// fraction would not show.
std::string Describe(const Value& value) {
    if (value.type == Value::kTypeNumber) {
        return "n:" + std::to_string(static_cast<int>(value.GetNumber()));
    }
    return value.type == Value::kTypeNil ? "nil" : "s:" + Text(value);
}

// Fixture for the endless pages. Unlock writes the progression, Select and Click drive the model
// and hand back the trace, and Pair reads how a tower's button looks afterwards. The chosen tower
// lives in the model's nChosenTower between calls, so the steps inside one test build on each
// other and their order matters. All four pages are registered up front, because choosing a tower
// on one page may have to clear the look on another.
class MainMenuEndless : public ::testing::Test {
protected:
    MainMenuEndless() : watch(host) {
        for (const char* page : {kBase, kDLC, "HUDMenuMultiCoop", "HUDMenuMultiCoopDLC"}) {
            EXPECT_TRUE(watch.AddConsole(page)) << page;
        }
        // Opacity is traced because Pair cannot see it: a nearly transparent Idle button still
        // counts as shown.
        host.flow.TraceSlots({Slot::hud_setComponentOpacity});
        menu_saves::Apply(host.flow, kMainMenuAI, Preset::kFresh);
    }
    // Writes the stored flags the model reads, for example "bEndlessTower02Available". The hard
    // difficulty has a flag of its own and is set here only along with the tower itself.
    void Unlock(int tower, bool hard = false) {
        char key[64];
        std::snprintf(key, sizeof key, "bEndlessTower%02dAvailable", tower);
        host.SetStored("CampaignProgression", key, B(true));
        if (hard) {
            std::snprintf(key, sizeof key, "bEndlessTower%02dHardDifficultyAvailable", tower);
            host.SetStored("CampaignProgression", key, B(true));
        }
    }
    Texts Run(const std::function<void(MainMenuAI&)>& body) {
        host.flow.ClearTrace();
        host.Run(body);
        return host.flow.TraceTexts();
    }
    // The previous page is needed only when the old tower was chosen on another page. With nil,
    // the old look is cleared on the page being selected.
    Texts Select(const Value& tower, const std::string& page, const Value& previous = OVXX::kNil) {
        return Run([&](MainMenuAI& m) { m.selectTower(tower, S(page.c_str()), previous); });
    }
    Texts Click(const std::string& tag) {
        return Run([&](MainMenuAI& m) { m.handleEndlessMenuClick(S(tag.c_str()), B(false)); });
    }
    // Returns the raw value, so that a test can tell nil, meaning no tower in the tag, from a
    // number.
    Value Tower(const std::string& tag) {
        Value result;
        host.As([&](MainMenuAI& m) { result = m.getTowerNumberFromButton(S(tag.c_str())); });
        return result;
    }
    // Validated look, Idle button and the look's pointer flag.
    std::string Pair(const std::string& page, int tower) {
        // Towers above 3 exist only with the DLC prefix, as in
        // "HUDMenuEndlessDLC.DLCCommon_Button_Tower4". A chosen tower reads "11i": look and Idle
        // button both shown, with the look ignored by the pointer. A tower that is available but
        // not chosen reads "01".
        const std::string base = page + "." + (tower > 3 ? "DLC" : "") + "Common_Button_Tower" + std::to_string(tower);
        return host.Looks({base + "_Validated", base + "_Idle"}) +
               (host.IgnoredByPointer(base + "_Validated") ? "i" : "");
    }
    static Texts Opacities(const Texts& trace) {
        Texts values;
        for (const std::string& line : trace) {
            if (line.rfind("call hud.setComponentOpacity(", 0) == 0) {
                // Cuts out the last argument: it starts two characters after the last ", " and
                // stops before the closing bracket, so a line ending in ", n:255)" yields "n:255".
                values.push_back(line.substr(line.rfind(", ") + 2, line.size() - line.rfind(", ") - 3));
            }
        }
        return values;
    }
    // Keeps the sent events in their order and drops the traced opacity calls, so a whole click
    // can be compared with an exact list.
    static Texts Sends(const Texts& trace) {
        Texts sends;
        std::copy_if(trace.begin(), trace.end(), std::back_inserter(sends),
                     [](const std::string& line) { return line.rfind("send ", 0) == 0; });
        return sends;
    }

    // The host must be declared before the watch, which is constructed from it.
    MainMenuHost host;
    ScreenWatch watch;
};

}  // namespace

TEST_F(MainMenuEndless, SelectingATowerMovesTheChosenLook) {
    // The Idle button under the chosen look is nearly transparent; the old
    // one is opaque again.
    EXPECT_EQ(Opacities(Select(N(1), kBase)), (Texts{"n:1"}));
    EXPECT_EQ(Pair(kBase, 1), "11i");
    // The order is part of the check: the old tower's button is restored to 255 before the new one
    // is set to 1.
    EXPECT_EQ(Opacities(Select(N(2), kBase)), (Texts{"n:255", "n:1"}));
    EXPECT_EQ(Pair(kBase, 1), "01");
    EXPECT_EQ(Pair(kBase, 2), "11i");
    // The same tower again stays chosen.
    Select(N(2), kBase);
    // The old and the new tower are the same button here, so clearing the old look must not wipe
    // out the new one.
    EXPECT_EQ(Pair(kBase, 2), "11i");
    EXPECT_EQ(host.Var("nChosenTower"), "n:2");
    // From the base page to tower 4 of the DLC page and back to tower 1.
    Select(N(4), kDLC, S(kBase));
    // This look could be cleared only because kBase was passed as the previous page; the selection
    // itself happens on the DLC page.
    EXPECT_EQ(Pair(kBase, 2), "01");
    EXPECT_EQ(Pair(kDLC, 4), "11i");
    Select(N(1), kDLC);
    EXPECT_EQ(Pair(kDLC, 4), "01");
    EXPECT_EQ(Pair(kDLC, 1), "11i");
    // Tower 1 is named with the DLC key because the page decides, even though the base page has a
    // tower 1 too.
    EXPECT_EQ(host.LabelText("HUDMenuEndlessDLC.Common_Label_TowerName"), "T:lbl_dlc1_mission1_description");
}

TEST_F(MainMenuEndless, HardDifficultyIsGatedOnEndlessPagesOnly) {
    // Tower 1 gets only its normal flag and tower 2 gets both, so the two selections below differ
    // in nothing but the hard flag.
    Unlock(1);
    Unlock(2, true);
    const std::string button = "HUDMenuEndless.Common_Button_Launch_Idle_difficult";
    const std::string label = "HUDMenuEndless.Common_Label_Launch_Idle_difficult";
    Select(N(1), kBase);
    EXPECT_EQ(host.Looks({button, label}), "00");
    // Hiding the button is not enough, since it must also leave the navigation. Using at() demands
    // that the model recorded a value for it at all.
    EXPECT_FALSE(host.selectable.at(button));
    Select(N(2), kBase);
    EXPECT_EQ(host.Looks({button, label}), "11");
    EXPECT_TRUE(host.selectable.at(button));

    // A multiplayer page never touches its difficulty components.
    host.selectable.clear();
    // The snapshot is taken after the selectable record was emptied, so both checks below see only
    // what the two multiplayer selections do.
    const auto before = watch.State();
    Select(N(1), "HUDMenuMultiCoop");
    Select(N(5), "HUDMenuMultiCoopDLC");
    const Changes changes = watch.Changes(before);
    // The chosen look may change on these pages; what must not appear among the changes is any tag
    // of a launch button or label.
    for (const auto& [tag, state] : changes) {
        EXPECT_EQ(tag.find("Launch"), std::string::npos) << tag;
    }
    EXPECT_TRUE(host.selectable.empty());
}

TEST_F(MainMenuEndless, TowerNumbersOfButtonTags) {
    struct Case {
        const char* tag;
        const char* tower;
    };
    // The digit counts only after a page name and a dot. A tag that ends right where the digit
    // should be must give nil rather than read beyond its end.
    const Case cases[] = {
        {"HUDMenuEndlessDLC.DLCCommon_Button_Tower4_Idle", "n:4"},
        {"HUDMenuEndlessDLC.Common_Button_Tower2_Idle", "n:2"},
        {"HUDMenuEndless.Common_Button_Tower2_Idle", "n:2"},
        {"HUDMenuMultiVersusDLC.DLCCommon_Button_Tower5_Validated", "n:5"},
        // No dot, no digit, too short, nothing.
        {"Common_Button_Tower2_Idle", "nil"},
        {"HUDMenuEndless.Common_Button_TowerX_Idle", "nil"},
        {"HUDMenuEndless.Common_Button_Tower", "nil"},
        {"HUDMenuEndless.", "nil"},
        {"", "nil"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Describe(Tower(c.tag)), c.tower) << c.tag;
    }
    for (const std::string& garbage : GarbageTags()) {
        // The message is cut to 60 characters so that a long tag does not flood the output.
        EXPECT_EQ(Describe(Tower(garbage)), "nil") << garbage.substr(0, 60);
    }
}

TEST_F(MainMenuEndless, TowerNamesUseTheDLCKeyForEveryDLCTagOrPage) {
    struct Case {
        const char* page;
        const char* button;
        bool fromButton;
        const char* label;
        const char* text;
    };
    // The flag decides where the number comes from: true reads it from the button tag, false takes
    // nChosenTower, set to 3 below. In the last case the button names the DLC page while the flag
    // is false, so the label and the key are the DLC ones but the number stays 3, not the 1 in the
    // tag.
    const Case cases[] = {
        {"", "HUDMenuEndless.Common_Button_Tower2_Idle", true, kBase, "T:lbl_endless_mission2_description"},
        {"", "HUDMenuEndlessDLC.DLCCommon_Button_Tower5_Idle", true, kDLC, "T:lbl_dlc1_mission5_description"},
        {"", "HUDMenuEndlessDLC.Common_Button_Tower1_Idle", true, kDLC, "T:lbl_dlc1_mission1_description"},
        // The chosen tower (3), named by the page.
        {kBase, "", false, kBase, "T:lbl_endless_mission3_description"},
        {kDLC, "", false, kDLC, "T:lbl_dlc1_mission3_description"},
        // The label of the button's page, the key from either name.
        {kBase, "HUDMenuEndlessDLC.Common_Button_Tower1_Idle", false, kDLC, "T:lbl_dlc1_mission3_description"},
    };
    host.flow.SetVar(kMainMenuAI, "nChosenTower", FlowModelHost::Arg::Number(3));
    for (const Case& c : cases) {
        const std::string label = std::string(c.label) + ".Common_Label_TowerName";
        // Hidden before each case, so the "1" expected below proves that the update itself shows
        // the label.
        host.SetVisible(label, false);
        Run([&](MainMenuAI& m) { m.updateTowerNameLabel(S(c.page), S(c.button), B(c.fromButton)); });
        EXPECT_EQ(host.Visible(label) + host.LabelText(label), std::string("1") + c.text) << c.button << c.page;
    }
}

TEST_F(MainMenuEndless, UnlockedTowersAreShownAndTheHighestReturned) {
    // Refreshes the buttons and returns the highest unlocked tower. The page name is the same in
    // both modes; only the flag widens the range from the base towers to all five.
    auto refresh = [&](bool dlc) {
        Value result;
        Run([&](MainMenuAI& m) { result = m.refreshEndlessTowerButtons(S(kBase), B(dlc)); });
        return Describe(result);
    };
    EXPECT_EQ(refresh(false), "n:0");
    EXPECT_EQ(refresh(true), "n:0");
    for (int i = 1; i <= 5; ++i) {
        // The second character of Pair is the Idle button, the part that unlocking controls.
        EXPECT_EQ(Pair(kDLC, i).substr(1, 1), "0") << i;
        if (i <= 3) {
            EXPECT_EQ(Pair(kBase, i).substr(1, 1), "0") << i;
        }
    }
    // Selectability is recorded under the treatment name and the tag joined by a semicolon, so the
    // key has to be written in full.
    EXPECT_FALSE(
        host.selectable.at("SpecificTreatmentClickAndHighlight;HUDMenuEndlessDLC.DLCCommon_Button_Tower5_Idle"));

    Unlock(1);
    Unlock(2);
    Unlock(4);
    // Tampered entries are no unlock.
    host.SetStored("CampaignProgression", "bEndlessTower03Available", N(1));
    // A number 1 or the text "true" is not the boolean true. If either counted, the results below
    // would be 3 and 5 instead of 2 and 4.
    host.SetStored("CampaignProgression", "bEndlessTower05Available", S("true"));
    EXPECT_EQ(refresh(false), "n:2");
    // Tower 3 is locked between 2 and 4, so the search for the highest must not stop at the first
    // gap.
    EXPECT_EQ(refresh(true), "n:4");
    // One character for each tower from 1 to 5: 1, 2 and 4 are shown, 3 and 5 hidden.
    EXPECT_EQ(
        host.Looks({"HUDMenuEndlessDLC.Common_Button_Tower1_Idle", "HUDMenuEndlessDLC.Common_Button_Tower2_Idle",
                    "HUDMenuEndlessDLC.Common_Button_Tower3_Idle", "HUDMenuEndlessDLC.DLCCommon_Button_Tower4_Idle",
                    "HUDMenuEndlessDLC.DLCCommon_Button_Tower5_Idle"}),
        "11010");
    EXPECT_TRUE(
        host.selectable.at("SpecificTreatmentClickAndHighlight;HUDMenuEndlessDLC.DLCCommon_Button_Tower4_Idle"));

    // Preparing the screen shows the arrow and makes it reachable.
    Value first;
    Run([&](MainMenuAI& m) { first = m.prepareEndlessMenu(); });
    // The screen starts on tower 1, although higher ones are unlocked.
    EXPECT_EQ(Describe(first), "n:1");
    EXPECT_EQ(host.Visible("HUDMenuEndless.Common_Button_RightArrow_Idle_DLC"), "1");
    EXPECT_TRUE(host.selectable.at("SpecificTreatmentClickOnly;HUDMenuEndless.Common_Button_RightArrow_Idle_DLC"));
}

TEST_F(MainMenuEndless, LaunchesNameTheMissionAndWriteThePresence) {
    struct Case {
        float tower;
        const char* tag;
        const char* mission;
        const char* currentTower;
    };
    // Mission names count from 0 with two digits, so tower 3 becomes L02. The button's ending
    // selects Easy or Hard, and the page selects the DLC path: tower 2 launched from the DLC page
    // gives "DLC01/DLC01_MissionEndless_L01_Easy".
    const Case cases[] = {
        {1, "HUDMenuEndless.Common_Button_Launch_Idle_easy", "MissionEndless_L00_Easy", "0"},
        {3, "HUDMenuEndless.Common_Button_Launch_Idle_difficult", "MissionEndless_L02_Hard", "2"},
        {5, "HUDMenuEndlessDLC.Common_Button_Launch_Idle_difficult", "DLC01/DLC01_MissionEndless_L04_Hard", "4"},
        {2, "HUDMenuEndlessDLC.Common_Button_Launch_Idle_easy", "DLC01/DLC01_MissionEndless_L01_Easy", "1"},
    };
    for (const Case& c : cases) {
        // Reset for each case, so that the 4 read afterwards was written by this click and is not
        // left over from the one before.
        host.SetRunningNumber("nUserContext", 0);
        host.flow.SetVar(kMainMenuAI, "nChosenTower", FlowModelHost::Arg::Number(c.tower));
        const Texts trace = Sends(Click(c.tag));
        EXPECT_EQ(host.Var("sChosenMission"), std::string("s:") + c.mission) << c.tag;
        EXPECT_NE(
            std::find(trace.begin(), trace.end(), std::string("send u0 MainAI.onLoadMissionXML(s:") + c.mission + ")"),
            trace.end())
            << c.tag;
        EXPECT_EQ(host.RunningNumber("nUserContext"), "4");
        // The presence uses the same count from 0 as the mission name: tower 5 is written as 4.
        EXPECT_EQ(host.RunningNumber("nCurrentTower"), c.currentTower);
    }
    // No tower chosen, or none at all: nothing is launched.
    host.SetText("sChosenMission", "");
    host.SetRunningNumber("nUserContext", 0);
    host.flow.SetVar(kMainMenuAI, "nChosenTower", FlowModelHost::Arg::Number(0));
    // The complete trace is compared here, not just the sent events: the click must do nothing
    // observable.
    EXPECT_EQ(Click("HUDMenuEndless.Common_Button_Launch_Idle_easy"), Texts{});
    // Selecting nil leaves no tower number at all, a second kind of "none" beside the 0 above, and
    // the launch has to refuse both.
    Select(OVXX::kNil, kBase);
    for (const char* tag :
         {"HUDMenuEndless.Common_Button_Launch_Idle_easy", "HUDMenuEndlessDLC.Common_Button_Launch_Idle_difficult"}) {
        EXPECT_EQ(Click(tag), Texts{}) << tag;
    }
    // The mission and the user context still hold the values reset above, so the refusal comes
    // before anything is written.
    EXPECT_EQ(host.Var("sChosenMission"), "s:");
    EXPECT_EQ(host.RunningNumber("nUserContext"), "0");
}

TEST_F(MainMenuEndless, BackAndArrowsMoveBetweenThePages) {
    Unlock(1);
    Unlock(2);
    Select(N(2), kBase);
    // Exactly one event is expected: going back to the main menu sends no onStartHUD, unlike the
    // two arrows.
    EXPECT_EQ(Sends(Click("HUDMenuEndless.Common_Button_Back_Idle")),
              (Texts{"send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuEndless.Container, s:HUDMenuMain.Container, n:1, "
                     "n:0)"}));
    // The next visit starts on tower 1 of the DLC page.
    EXPECT_EQ(host.Var("nChosenTower"), "n:1");
    // The chosen look has already moved to the other page, although the click only left the
    // screen.
    EXPECT_EQ(Pair(kBase, 2), "01");
    EXPECT_EQ(Pair(kDLC, 1), "11i");

    // Going left lands on tower 2, the higher of the two unlocked here, and the focus is sent to
    // that same button. The number, the look and the focus have to agree.
    EXPECT_EQ(Sends(Click("HUDMenuEndlessDLC.Common_Button_LeftArrow_Idle")),
              (Texts{"send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuEndlessDLC.Container, s:HUDMenuEndless.Container, "
                     "n:1, n:1)",
                     "send u0 HUDManagerAI.onStartHUD(s:HUDMenuEndless.Common_Button_Tower2_Idle)"}));
    EXPECT_EQ(host.Var("nChosenTower"), "n:2");
    EXPECT_EQ(Pair(kDLC, 1), "01");
    EXPECT_EQ(Pair(kBase, 2), "11i");

    // Going right always lands on tower 1. The exact list also fixes the order, which is the
    // reverse of the left arrow's: the focus is sent first and the animation after it.
    EXPECT_EQ(Sends(Click("HUDMenuEndless.Common_Button_RightArrow_Idle_DLC")),
              (Texts{"send u0 HUDManagerAI.onStartHUD(s:HUDMenuEndlessDLC.Common_Button_Tower1_Idle)",
                     "send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuEndless.Container, s:HUDMenuEndlessDLC.Container, "
                     "n:-1, n:1)"}));
    EXPECT_EQ(host.Var("nChosenTower"), "n:1");
    EXPECT_EQ(Pair(kBase, 2), "01");
    EXPECT_EQ(Pair(kDLC, 1), "11i");

    // A tower button of the DLC page.
    Click("HUDMenuEndlessDLC.DLCCommon_Button_Tower4_Idle");
    // The number comes from the clicked tag, and the look moves within the page.
    EXPECT_EQ(host.Var("nChosenTower"), "n:4");
    EXPECT_EQ(Pair(kDLC, 4), "11i");
}

TEST_F(MainMenuEndless, ArcanePackPurchaseNamesTheArcaneMenu) {
    // The request carries what the answer needs: the script and handler to call back, and the menu
    // name that tells an arcane purchase from others.
    EXPECT_EQ(Sends(Run([](MainMenuAI& m) { m.requestArcanePackPurchase(S("Pack_ArcaneFire")); })),
              (Texts{"send u0 FreemiumGameplayManagerAI.onWantToPurchasePack(s:Pack_ArcaneFire, s:MainMenuAI, "
                     "s:onProductPurchased, s:MenuArcanes)"}));
}

TEST_F(MainMenuEndless, GarbageTagsNeverFault) {
    // With everything owned, the branches behind the unlock checks are open to the sweep as well.
    menu_saves::Apply(host.flow, kMainMenuAI, Preset::kEverythingOwned);
    for (const std::string& garbage : GarbageTags()) {
        // Each word is a piece of a real tag that steers the click handler into one of its
        // branches; the empty one leaves the garbage on its own. Joining the word before and after
        // the garbage moves the broken part to either end.
        for (const char* word : {"", "Button_Tower", "Button_Back_Idle", "RightArrow", "LeftArrow",
                                 "HUDMenuEndless.Common_Button_Launch_Idle_easy"}) {
            Click(word + garbage);
            Click(garbage + word);
        }
        // These methods are called directly, since a click on a garbage tag may never get as far
        // as them.
        Run([&](MainMenuAI& m) {
            m.updateTowerNameLabel(S(garbage.c_str()), S(garbage.c_str()), B(true));
            // The tower number comes from the same garbage tag and is normally nil, so this also
            // covers selecting no tower on a page that does not exist, with a previous page that
            // does not exist either.
            m.selectTower(m.getTowerNumberFromButton(S(garbage.c_str())), S(garbage.c_str()), S(garbage.c_str()));
            m.refreshEndlessTowerButtons(S(garbage.c_str()), B(true));
        });
    }
    // Afterwards every variable of the menu model keeps its declared type.
    host.flow.ExpectSoundAfterSweep(kMainMenuAI);
}
