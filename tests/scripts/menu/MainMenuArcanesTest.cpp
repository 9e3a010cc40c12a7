// The console arcane screen of the main menu on the real HUD tree: opening
// for either player, the redraw by lock state and choice, the pad hints,
// the random draw, the switch, leaving with the devices put right, and
// choices that do not fit.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "MainMenuHost.h"
#include "MenuTags.h"

using namespace main_menu_test;

namespace {

// This order is the order of the four groups in the text returned by Arcanes, so expected texts
// such as 001- 000- 101s 101s read Fire, Water, Earth, Air.
const Texts kArcaneNames = {"Fire", "Water", "Earth", "Air"};

// Writes a number as it appears in the expected trace lines, so that a constant such as the cancel
// action can be put into them without repeating its value.
std::string NumberText(const Value& value) {
    char text[32];
    std::snprintf(text, sizeof text, "n:%g", value.GetNumber());
    return text;
}

// Draws the console arcane screen on a host and turns what is visible and selectable into short
// texts. A test sets slots, locks, mission and player, calls a menu method through Run, and
// compares Arcanes, Launch, PowerLabels or Powers with the expected digits.
class MainMenuArcanes : public ::testing::Test {
protected:
    // EXPECT is used because a fatal assertion returns from the function and cannot be used in a
    // constructor. If the screen fails to load, the failure is recorded here and the test body
    // still runs.
    MainMenuArcanes() { EXPECT_TRUE(host.AddConsoleScreen("HUDMenuArcanes")); }

    static std::string Tag(const std::string& name) { return "HUDMenuArcanes." + name; }
    static std::string Button(const std::string& arcane) { return Tag("MenuArcanes_Button_" + arcane + "_Idle"); }
    static std::string Frame(const std::string& arcane, const std::string& look) {
        return Tag("MenuArcanes_Container_" + arcane + look);
    }
    // Per arcane: button, chosen look, slot frame, then "s" when the
    // button is selectable and "-" when not; a blank between arcanes.
    std::string Arcanes() {
        std::string looks;
        for (const std::string& name : kArcaneNames) {
            looks += (looks.empty() ? "" : " ") +
                     host.Looks({Button(name), Frame(name, "_Validated"), Frame(name, "Locked")});
            looks += Selectable(Button(name));
        }
        return looks;
    }
    // The question mark means that nothing has set this tag's state since the map was last
    // cleared, which is kept apart from a tag set to not selectable.
    std::string Selectable(const std::string& tag) {
        const auto it = host.selectable.find(tag);
        return it == host.selectable.end() ? "?" : it->second ? "s" : "-";
    }
    // Launch idle button and label, inactive container and label, Switch
    // label and XBOX and PS3 hints.
    std::string Launch() {
        return host.Looks({Tag("Common_Button_Launch_Idle"), Tag("Common_Label_Launch_Idle"),
                           Tag("Common_Container_LaunchInactive"), Tag("Common_Label_Launch_Inactive"),
                           Tag("MenuArcanes_Label_SwitchArcanes_switch_arcanes"), Tag("Common_Container_XBOXSwitch"),
                           Tag("Common_Container_PS3Switch")}) +
               Selectable(Tag("Common_Button_Launch_Idle"));
    }
    // The four power labels A1P1, A1P2, A2P1, A2P2.
    std::string PowerLabels() {
        return host.Looks({Tag("MenuArcanes_Label_A1P1Text"), Tag("MenuArcanes_Label_A1P2Text"),
                           Tag("MenuArcanes_Label_A2P1Text"), Tag("MenuArcanes_Label_A2P2Text")});
    }
    // The first/second-arcane frames and icons of one arcane: ColorA1P1,
    // ColorA1P2, IconA1, ColorA2P1, ColorA2P2, IconA2.
    std::string Powers(const std::string& arcane) {
        return host.Looks({Frame(arcane, "ColorA1P1"), Frame(arcane, "ColorA1P2"), Frame(arcane, "IconA1"),
                           Frame(arcane, "ColorA2P1"), Frame(arcane, "ColorA2P2"), Frame(arcane, "IconA2")});
    }
    // Clears the recorded selectable states before drawing, so that a state left by an earlier
    // drawing cannot satisfy a test; a button which the redraw skips would show as a question
    // mark.
    void Refresh() {
        host.selectable.clear();
        host.Run([](MainMenuAI& m) { m.refreshArcaneMenu(); });
    }
    Texts Sends() {
        Texts sends;
        for (const std::string& line : host.flow.TraceTexts()) {
            if (line.rfind("send ", 0) == 0 || line.rfind("now ", 0) == 0 || line.rfind("call table.setAt", 0) == 0) {
                // A setAt line begins with a description of the table, which is of no interest
                // here. Cutting from the index on leaves n:0, s:) for clearing entry 0, and the
                // order relative to the messages around it is kept.
                sends.push_back(line.rfind("call table.setAt", 0) == 0 ? line.substr(line.find(", n:") + 2) : line);
            }
        }
        return sends;
    }

    MainMenuHost host;
};

}  // namespace

TEST_F(MainMenuArcanes, OpeningRemembersTheButtonToReturnTo) {
    struct Case {
        const char* from;
        float tower;
        const char* mission;
        const char* button;
    };
    // The opener decides how the tag is built. Tower screens use nChosenTower, with DLCCommon in
    // the tag for the DLC screens and Common for the others, so tower 4 of HUDMenuEndlessDLC gives
    // DLCCommon_Button_Tower4_Idle. Campaign screens use sChosenMission and ignore the tower.
    // Opening from the arcane screen itself leaves the stored button as it was.
    const Case cases[] = {
        {"HUDMenuEndlessDLC", 4, "Endless", "HUDMenuEndlessDLC.DLCCommon_Button_Tower4_Idle"},
        {"HUDMenuEndless", 2, "Endless", "HUDMenuEndless.Common_Button_Tower2_Idle"},
        {"HUDMenuCampaign2", 0, "Mission07", "HUDMenuCampaign2.MenuCampaign2_Button_Mission07_Idle"},
        {"HUDMenuCampaign3", 5, "Mission12", "HUDMenuCampaign3.MenuCampaign3_Button_Mission12_Idle"},
        {"HUDMenuMultiCoop", 2, "Coop", "HUDMenuMultiCoop.Common_Button_Tower2_Idle"},
        {"HUDMenuMultiVersusDLC", 5, "Versus", "HUDMenuMultiVersusDLC.DLCCommon_Button_Tower5_Idle"},
        {"HUDMenuMain", 3, "Endless", "HUDMenuMain.MenuMain_Button_Endless_Idle"},
        {"HUDMenuArcanes", 3, "Endless", "kept"},
    };
    for (const Case& c : cases) {
        // Put back before each row, so a tag stored by the previous row cannot be taken for a
        // result of this one; the last row depends on it.
        host.SetText("sButtonToGetBackFromArcaneMenu", "kept");
        host.flow.SetVar(kMainMenuAI, "nChosenTower", Arg::Number(c.tower));
        host.SetText("sChosenMission", c.mission);
        host.Run([&](MainMenuAI& m) { m.openArcaneMenu(host.UserHandle(), S(c.from), B(false)); });
        EXPECT_EQ(host.Var("sButtonToGetBackFromArcaneMenu"), std::string("s:") + c.button) << c.from;
    }
}

TEST_F(MainMenuArcanes, OpeningForPlayerOneEmptiesTheSlotsAndLoadsTheMission) {
    host.SetSlots({"Fire", "Air", "Water", "Earth", "Fire", "Air"});
    host.SetText("sChosenMission", "Mission07");
    // Starts from the opposite value, so the check that it is false afterwards proves that opening
    // for player one resets it.
    host.flow.SetVar(kMainMenuAI, "bSecondPlayerChoosing", Arg::Boolean(true));
    // Calls to setAt enter the trace only after this request. With them, the expected list can
    // show that the slots are emptied after the listener is registered and before the mission is
    // loaded.
    host.flow.TraceSlots({Slot::table_setAt});
    const size_t mark = host.Mark();
    host.Run([&](MainMenuAI& m) { m.openArcaneMenu(host.UserHandle(), S("HUDMenuCampaign2"), B(false)); });
    // The exact order is tested. The six slots are cleared, including the ones of the second
    // player, before the mission's data is requested, and the focus comes last, on a dummy button.
    EXPECT_EQ(Sends(), (Texts{
                           "send u0 InputManager.onRegisterDeviceDisconnectedListener(s:MainMenuAI, "
                           "s:onDeviceDisconnected)",
                           "n:0, s:)",
                           "n:1, s:)",
                           "n:2, s:)",
                           "n:3, s:)",
                           "n:4, s:)",
                           "n:5, s:)",
                           "send u0 MainAI.onLoadMissionXML(s:Mission07)",
                           "send u0 HUDManagerAI.onSetSpecialCharacterInText(s:HUDMenuArcanes.Common_Label_PlayerName, "
                           "s:T:lbl_arcane_select)",
                           "send u0 HUDManagerAI.onStartHUD(s:HUDMenuArcanes.DummyButtonAllInactive)",
                       }));
    EXPECT_EQ(host.LogSince(mark), (Texts{"[Mission Selection] launching Arcannes menu with mission Mission07"}));
    EXPECT_EQ(host.Var("bSecondPlayerChoosing"), "b:0");
    EXPECT_EQ(host.Slots(), (Texts{"", "", "", "", "", ""}));
    // The screen is drawn for an empty choice.
    EXPECT_EQ(Arcanes(), "101s 101s 101s 101s");
    EXPECT_EQ(Launch(), "0011000-");
}

TEST_F(MainMenuArcanes, OpeningForPlayerTwoKeepsPlayerOnesArcanes) {
    // The two values pick the wording of the player name: 13 gives the text ending in _ps3 and 23
    // the one ending in _xbox. The rest of the sequence is the same.
    for (const float os : {23.0f, 13.0f}) {
        host.SetOS(os);
        host.SetSlots({"Fire", "Water", "", "", "", ""});
        host.SetText("sChosenMission", "Versus01");
        // The launch components are made visible first, because the check for 000 below would mean
        // nothing if they were hidden from the start.
        host.SetVisible(Tag("Common_Button_Launch_Selected"), true);
        host.SetVisible(Tag("Common_Button_Launch_Idle"), true);
        host.SetVisible(Tag("Common_Label_Launch_Selected"), true);
        host.flow.ClearTrace();
        // The last argument opens the screen for the second player. Unlike the opening for player
        // one, this unlocks the cancel action and both looks of the back button, waits for player
        // 2 and listens for a new player.
        host.Run([&](MainMenuAI& m) { m.openArcaneMenu(host.UserHandle(), S("HUDMenuArcanes"), B(true)); });
        const std::string cancel = NumberText(korvaConstants::kMenuActionCancel);
        EXPECT_EQ(Sends(), (Texts{
                               "send u0 HUDManagerAI.onSetSpecialCharacterInText(s:HUDMenuArcanes.Common_Label_"
                               "PlayerName, s:T:lbl_second_player" +
                                   std::string(os == 13 ? "_ps3" : "_xbox") + ")",
                               "now u0 MenuManagerAI.onAllowInput(n:2)",
                               "send u0 MenuManagerAI.onAllowMenuAction(" + cancel + ", b:1)",
                               "send u0 MenuManagerAI.onAllowMenuButton(s:HUDMenuArcanes.Common_Button_Back_Idle, b:1)",
                               "send u0 MenuManagerAI.onAllowMenuButton(s:HUDMenuArcanes.Common_Button_Back_Selected, "
                               "b:1)",
                               "now u0 InputManager.onSetWaitingForPlayer(n:2)",
                               "now u0 HUDManagerAI.onStartHUD(s:HUDMenuArcanes.DummyButton)",
                               "send u0 InputManager.onRegisterNewPlayerListener(s:MainMenuAI, s:onNewPlayer)",
                           }))
            << os;
        EXPECT_EQ(host.Looks({Tag("Common_Button_Launch_Selected"), Tag("Common_Button_Launch_Idle"),
                              Tag("Common_Label_Launch_Selected")}),
                  "000");
        // This is the check that nothing was emptied: setAt calls are not traced in this test, so
        // Sends would not show them.
        EXPECT_EQ(host.Slots(), (Texts{"Fire", "Water", "", "", "", ""}));
        EXPECT_EQ(host.Var("bSecondPlayerChoosing"), "b:1");
        EXPECT_EQ(host.Var("bWaitForSecondPlayer"), "b:1");
        // Versus: player 2 may take player 1's arcanes.
        EXPECT_EQ(Arcanes(), "101s 101s 101s 101s");
    }
}

TEST_F(MainMenuArcanes, TheRedrawFollowsLocksChoiceAndPlayer) {
    struct Case {
        const char* what;
        Texts slots;
        std::vector<std::pair<std::string, std::string>> locks;
        const char* mission;
        bool second;
        const char* arcanes;
        const char* launch;
        const char* labels;
    };
    const std::vector<std::pair<std::string, std::string>> open = {
        {"Fire", "Available"}, {"Water", "Available"}, {"Earth", "Available"}, {"Air", "Available"}};
    // Locks decide while the choice is open: locked leaves only the frame, Hidden removes that
    // too, and forced1, forced2, an unknown word or a missing entry count as available. Once the
    // pair is complete, the arcanes left over drop to 001- and launch opens. For the second player
    // the pair in entries 2 and 3 counts; in a co-operative mission player one's arcanes are also
    // blocked, in a versus mission they are not.
    const Case cases[] = {
        {"nothing chosen",
         {"", "", "", "", "", ""},
         open,
         "Mission03",
         false,
         "101s 101s 101s 101s",
         "0011000-",
         "0000"},
        {"locks",
         {"", "", "", "", "", ""},
         {{"Fire", "locked"}, {"Water", "Hidden"}, {"Earth", "forced1"}, {"Air", "whatever"}},
         "Mission03",
         false,
         "001- 000- 101s 101s",
         "0011000-",
         "0000"},
        {"forced2 and no entry count as available",
         {"", "", "", "", "", ""},
         {{"Fire", "forced2"}},
         "Mission03",
         false,
         "101s 101s 101s 101s",
         "0011000-",
         "0000"},
        {"first arcane",
         {"Earth", "", "", "", "", ""},
         open,
         "Mission03",
         false,
         "101s 101s 111- 101s",
         "0011000-",
         "1100"},
        {"complete choice",
         {"Earth", "Air", "", "", "", ""},
         open,
         "Mission03",
         false,
         "001- 001- 111- 111-",
         "1100110s",
         "1111"},
        {"a locked arcane stays locked when complete",
         {"Earth", "Air", "", "", "", ""},
         {{"Fire", "locked"}},
         "Mission03",
         false,
         "001- 001- 111- 111-",
         "1100110s",
         "1111"},
        {"co-operative second player",
         {"Fire", "Water", "", "", "", ""},
         open,
         "Coop01",
         true,
         "001- 001- 101s 101s",
         "0011000-",
         "0000"},
        {"versus second player",
         {"Fire", "Water", "", "", "", ""},
         open,
         "Versus01",
         true,
         "101s 101s 101s 101s",
         "0011000-",
         "0000"},
        {"co-operative second player complete",
         {"Fire", "Water", "Air", "Earth", "", ""},
         open,
         "Coop01",
         true,
         "001- 001- 111- 111-",
         "1100110s",
         "1111"},
    };
    for (const Case& c : cases) {
        // The rows share one host, so each row sets slots, locks, mission and player before the
        // redraw; leaving one out would carry over the value of the previous row.
        host.SetSlots(c.slots);
        host.SetLocks(c.locks);
        host.SetText("sChosenMission", c.mission);
        host.flow.SetVar(kMainMenuAI, "bSecondPlayerChoosing", Arg::Boolean(c.second));
        Refresh();
        EXPECT_EQ(Arcanes(), c.arcanes) << c.what;
        EXPECT_EQ(Launch(), c.launch) << c.what;
        EXPECT_EQ(PowerLabels(), c.labels) << c.what;
    }
}

TEST_F(MainMenuArcanes, ChosenArcanesShowTheirPowersAsFirstOrSecond) {
    // The position in the slots decides the look, not the order of the arcanes on the screen:
    // Water stands first here, so it gets the A1 frames and icon (111000) and Fire the A2 ones
    // (000111).
    host.SetSlots({"Water", "Fire", "", "", "", ""});
    Refresh();
    EXPECT_EQ(Powers("Water"), "111000");
    EXPECT_EQ(Powers("Fire"), "000111");
    EXPECT_EQ(Powers("Earth"), "000000");
    EXPECT_EQ(host.LabelText(Tag("MenuArcanes_Label_A1P1Text")), "T:lbl_Water_pwr1");
    EXPECT_EQ(host.LabelText(Tag("MenuArcanes_Label_A1P2Text")), "T:lbl_Water_pwr2");
    EXPECT_EQ(host.LabelText(Tag("MenuArcanes_Label_A2P1Text")), "T:lbl_Fire_pwr1");
    EXPECT_EQ(host.LabelText(Tag("MenuArcanes_Label_A2P2Text")), "T:lbl_Fire_pwr2");

    // Switch exchanges the slots; the redraw moves the frames and labels.
    host.Run([](MainMenuAI& m) { m.switchArcanes(); });
    EXPECT_EQ(host.Slots(), (Texts{"Fire", "Water", "", "", "", ""}));
    Refresh();
    EXPECT_EQ(Powers("Fire"), "111000");
    EXPECT_EQ(Powers("Water"), "000111");
    EXPECT_EQ(host.LabelText(Tag("MenuArcanes_Label_A1P1Text")), "T:lbl_Fire_pwr1");
    EXPECT_EQ(host.LabelText(Tag("MenuArcanes_Label_A2P2Text")), "T:lbl_Water_pwr2");
}

TEST_F(MainMenuArcanes, SwitchWithAnEmptySlotChangesNothing) {
    for (const Texts& slots : {Texts{"Fire", "", "", "", "", ""}, Texts{"", "Air", "", "", "", ""},
                               Texts{"Fire", "Water", "Air", "", "", ""}}) {
        host.SetSlots(slots);
        // Only the third row has Air in entry 2, so it is the one tested as player 2, with entry 3
        // empty. The flag remains set after the loop, and the last check of this test relies on
        // that: it switches entries 2 and 3 without setting the flag again.
        host.flow.SetVar(kMainMenuAI, "bSecondPlayerChoosing", Arg::Boolean(slots[2] == "Air"));
        host.Run([](MainMenuAI& m) { m.switchArcanes(); });
        EXPECT_EQ(host.Slots(), slots);
    }
    // Player 2 switches its own pair.
    host.SetSlots({"Fire", "Water", "Air", "Earth", "", ""});
    host.Run([](MainMenuAI& m) { m.switchArcanes(); });
    EXPECT_EQ(host.Slots(), (Texts{"Fire", "Water", "Earth", "Air", "", ""}));
}

TEST_F(MainMenuArcanes, PadHintsFollowTheConsole) {
    struct Case {
        float os;
        float input;
        const char* hints;  // XBOX, PS3 power hints
        const char* switchHint;
    };
    const float pad = peltoInput::kInputPad.GetNumber();
    // The power hints need a pad and one of two consoles: 13 shows the PS3 set and 5 the XBOX set,
    // while 23 and 1 show neither. The Switch hint does not depend on the input device: 13 uses
    // PS3 and the other values here use XBOX.
    const Case cases[] = {
        {13, pad, "01", "PS3"}, {5, pad, "10", "XBOX"}, {23, pad, "00", "XBOX"},
        {1, pad, "00", "XBOX"}, {13, 0, "00", "PS3"},   {5, 0, "00", "XBOX"},
    };
    host.SetSlots({"Fire", "Air", "", "", "", ""});
    for (const Case& c : cases) {
        host.SetOS(c.os);
        host.devices[0].type = c.input;
        Refresh();
        EXPECT_EQ(host.Looks({Tag("MenuArcanes_Container_PowersXBOX"), Tag("MenuArcanes_Container_PowersPS3")}),
                  c.hints)
            << c.os << " " << c.input;
        // Only the console's own Switch hint is drawn; the other keeps its look.
        EXPECT_EQ(host.Visible(Tag("Common_Container_" + std::string(c.switchHint) + "Switch")), "1") << c.os;
    }
    // Player 2's device decides while player 2 chooses.
    host.SetOS(13);
    // Player 1 is left without a pad and player 2 gets one, so the PS3 hint can only come from the
    // second device.
    host.devices[0].type = 0;
    host.devices[1].type = pad;
    host.flow.SetVar(kMainMenuAI, "bSecondPlayerChoosing", Arg::Boolean(true));
    Refresh();
    EXPECT_EQ(host.Looks({Tag("MenuArcanes_Container_PowersXBOX"), Tag("MenuArcanes_Container_PowersPS3")}), "01");
}

TEST_F(MainMenuArcanes, RandomGivesTwoDifferentArcanesWithoutConsultingLocks) {
    // floor(3.999) = 3 is Air; round(2.6) = 3 collides and becomes 0, Fire.
    host.SetLocks({{"Air", "locked"}});
    // The two queued numbers stand for the two draws and are turned into an index differently: the
    // first is rounded down, the second to the nearest whole number. With 1.2 and 1.6 further down
    // this gives 1 and 2, Water and Earth.
    host.flow.QueueRandom({3.999f, 2.6f});
    host.Run([](MainMenuAI& m) { m.chooseRandomArcanes(); });
    EXPECT_EQ(host.Slots(), (Texts{"Air", "Fire", "", "", "", ""}));
    // No Refresh is called before this, so the drawing of the complete pair comes from
    // chooseRandomArcanes itself.
    EXPECT_EQ(Launch(), "1100110s");

    // No collision: 1.2 and 1.6 give Water and Earth.
    host.flow.QueueRandom({1.2f, 1.6f});
    host.Run([](MainMenuAI& m) { m.chooseRandomArcanes(); });
    EXPECT_EQ(host.Slots(), (Texts{"Water", "Earth", "", "", "", ""}));

    // Player 2 of a co-operative game may draw player 1's arcanes.
    host.SetSlots({"Air", "Fire", "", "", "", ""});
    host.SetText("sChosenMission", "Coop02");
    host.flow.SetVar(kMainMenuAI, "bSecondPlayerChoosing", Arg::Boolean(true));
    // The same numbers as in the first draw give Air and Fire again, this time in entries 2 and 3.
    // Player one holds the same two arcanes, and its entries stay as they were.
    host.flow.QueueRandom({3.999f, 2.6f});
    host.Run([](MainMenuAI& m) { m.chooseRandomArcanes(); });
    EXPECT_EQ(host.Slots(), (Texts{"Air", "Fire", "Air", "Fire", "", ""}));
}

TEST_F(MainMenuArcanes, LeavingReturnsToTheScreenAndPutsTheDevicesRight) {
    // One row is a console, the devices of both players and what leaving must do with them. An
    // empty takeOver means that player 1 is given no new device.
    struct Case {
        float os;
        Device in0;
        Device in1;
        Texts waits;  // the input manager's sends
        std::string takeOver;
    };
    const float pad = peltoInput::kInputPad.GetNumber();
    const Texts released = {"send u0 InputManager.onSetWaitingForPlayer(n:0)",
                            "send u0 InputManager.onHidePopupInput()"};
    // If player 1 has no pad and player 2 has one, the consoles 13 and 1 hand device 4 to player
    // 1; on 5 the wait is ended without handing it over. If neither has a pad, the input manager
    // is told to wait for player 1, and the popup is not hidden. If player 1 already has a pad,
    // nothing is handed over and the wait ends.
    const Case cases[] = {
        {13, {0, -1}, {pad, 4}, released, "pkg peltoInput.setInput(n:0, n:4, n:" + std::to_string(int(pad)) + ")"},
        {1, {0, -1}, {pad, 4}, released, "pkg peltoInput.setInput(n:0, n:4, n:" + std::to_string(int(pad)) + ")"},
        {13, {0, -1}, {0, -1}, {"send u0 InputManager.onSetWaitingForPlayer(n:1)"}, ""},
        {5, {0, -1}, {pad, 4}, released, ""},
        {13, {pad, 2}, {0, -1}, released, ""},
    };
    // Calls to setInput are recorded only after this request; without it both the take-over and
    // the clearing of player 2's device would be missing from the trace.
    host.flow.TracePackage("peltoInput", "setInput");
    for (const Case& c : cases) {
        host.SetOS(c.os);
        host.devices[0] = c.in0;
        host.devices[1] = c.in1;
        host.SetSlots({"Fire", "Water", "Air", "", "", ""});
        host.SetText("sButtonToGetBackFromArcaneMenu", "HUDMenuCampaign1.MenuCampaign1_Button_Mission03_Idle");
        host.flow.ClearTrace();
        host.Run([](MainMenuAI& m) { m.leaveArcaneMenu(); });
        const Texts trace = host.flow.TraceTexts();
        Texts waits;
        std::string takeOver;
        for (const std::string& line : trace) {
            if (line.find("onSetWaitingForPlayer") != std::string::npos ||
                line.find("onHidePopupInput") != std::string::npos) {
                waits.push_back(line);
            }
            // Only calls for player 1, whose index is 0, are kept. Leaving also calls setInput
            // with index 1 to clear the second player's device, and that call is checked in the
            // list below.
            if (line.rfind("pkg peltoInput.setInput(n:0", 0) == 0) {
                takeOver = line;
            }
        }
        EXPECT_EQ(waits, c.waits) << c.os;
        EXPECT_EQ(takeOver, c.takeOver) << c.os;
        const std::string cancel = NumberText(korvaConstants::kMenuActionCancel);
        // These messages are expected in every row, whatever the devices are, and their order is
        // not tested. They undo the opening for the second player: the listeners are removed,
        // input goes back to one player, and the cancel action and back buttons are locked again.
        for (const std::string& line : {
                 std::string("send u0 InputManager.onUnregisterDeviceDisconnectedListener(s:MainMenuAI, "
                             "s:onDeviceDisconnected)"),
                 std::string("send u0 HUDManagerAI.onStartHUD(s:HUDMenuCampaign1.MenuCampaign1_Button_Mission03_Idle)"),
                 std::string("send u0 MenuManagerAI.onAllowInput(n:1)"),
                 std::string("send u0 InputManager.onUnregisterNewPlayerListener(s:MainMenuAI, s:onNewPlayer)"),
                 "pkg peltoInput.setInput(n:1, n:-1, n:" + std::to_string(int(peltoInput::kInputNone.GetNumber())) +
                     ")",
                 "send u0 MenuManagerAI.onAllowMenuAction(" + cancel + ", b:0)",
                 std::string("send u0 MenuManagerAI.onAllowMenuButton(s:HUDMenuArcanes.Common_Button_Back_Idle, b:0)"),
                 std::string(
                     "send u0 MenuManagerAI.onAllowMenuButton(s:HUDMenuArcanes.Common_Button_Back_Selected, b:0)"),
             }) {
            EXPECT_NE(std::find(trace.begin(), trace.end(), line), trace.end()) << line;
        }
        // Stops the test on an empty trace, because calling back on an empty vector is undefined.
        ASSERT_FALSE(trace.empty());
        // The slide must be the last message, after the devices and listeners have been put right.
        // Its target is made from the stored button: the part before the dot, HUDMenuCampaign1,
        // followed by .Container.
        EXPECT_EQ(trace.back(),
                  "send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuArcanes.Container, s:HUDMenuCampaign1.Container, "
                  "n:1, n:0)");
        EXPECT_EQ(host.Slots(), (Texts{"", "", "", "", "", ""}));
    }
}

TEST_F(MainMenuArcanes, BackFromTheMainMenuAndTheDLCTowers) {
    // The target container comes from the part of the stored tag before its first dot. A text with
    // no dot has no screen to return to: both the empty text and HUD lead to HUD.Container.
    for (const auto& [back, container] : std::vector<std::pair<std::string, std::string>>{
             {"HUDMenuEndlessDLC.DLCCommon_Button_Tower5_Idle", "HUDMenuEndlessDLC.Container"},
             {"HUDMenuMain.MenuMain_Button_Endless_Idle", "HUDMenuMain.Container"},
             {"", "HUD.Container"},
             {"HUD", "HUD.Container"},
         }) {
        host.SetText("sButtonToGetBackFromArcaneMenu", back);
        host.flow.ClearTrace();
        host.Run([](MainMenuAI& m) { m.leaveArcaneMenu(); });
        const Texts animations = host.flow.TraceTexts("send u0 HUDManagerAI.onAnimateHUDMenu");
        EXPECT_EQ(animations, Texts{"send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuArcanes.Container, s:" + container +
                                    ", n:1, n:0)"})
            << back;
    }
}

TEST_F(MainMenuArcanes, AShortChoiceTableWarnsOncePerCallAndNothingFaults) {
    host.SetSlots({"Fire", "Water"});
    size_t mark = host.Mark();
    host.Run([](MainMenuAI& m) { m.resetChosenArcanes(); });
    Texts lines = host.LogSince(mark);
    EXPECT_EQ(std::count_if(
                  lines.begin(), lines.end(),
                  [](const std::string& l) { return l.find("tChosenArcanes holds 2 entries") != std::string::npos; }),
              1);
    mark = host.Mark();
    // chooseRandomArcanes draws two numbers, and it runs here although the table is too short to
    // hold six entries.
    host.flow.QueueRandom({0, 1});
    host.Run([](MainMenuAI& m) {
        m.chooseRandomArcanes();
        m.switchArcanes();
        m.refreshArcaneMenu();
        m.leaveArcaneMenu();
        m.launchFromArcaneMenu();
    });
    lines = host.LogSince(mark);
    // Several methods run under one mark, so this is a lower limit and not an exact count; the
    // single call above is where one warning per call is tested.
    EXPECT_GE(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("tChosenArcanes holds") != std::string::npos; }),
              2);
    // An empty table: every slot reads empty.
    host.SetSlots({});
    host.Run([](MainMenuAI& m) {
        m.refreshArcaneMenu();
        m.launchFromArcaneMenu();
    });
    EXPECT_EQ(Launch(), "0011000-");
}

TEST_F(MainMenuArcanes, GarbageScreensAndChoicesNeitherFaultNorShowAnything) {
    for (const std::string& garbage : GarbageTags()) {
        // The same text is put into both places of player one and the first of player two, so the
        // screen is drawn with chosen names that match none of its arcanes.
        host.SetSlots({garbage, garbage, garbage, "", "", ""});
        host.SetLocks({{garbage, "locked"}});
        host.Run([&](MainMenuAI& m) {
            m.refreshArcaneMenu();
            m.openArcaneMenu(OVXX::kNil, S(garbage.c_str()), B(false));
        });
        // The lock was stored under the garbage name and therefore touches none of the four
        // arcanes, and opening for player one emptied the slots. What remains is the plain drawing
        // of an empty choice.
        EXPECT_EQ(Arcanes(), "101s 101s 101s 101s");
        host.SetText("sButtonToGetBackFromArcaneMenu", garbage);
        host.Run([](MainMenuAI& m) { m.leaveArcaneMenu(); });
    }
    // Hostile openers: numbers, nil and booleans.
    host.Run([](MainMenuAI& m) {
        // Arguments of the wrong kind: a huge number as the user, not-a-number as the screen, and
        // a number where a boolean belongs. Nothing is compared afterwards; the test only requires
        // that the calls come back.
        m.openArcaneMenu(N(1e30f), N(std::numeric_limits<float>::quiet_NaN()), N(-1));
        m.openArcaneMenu(B(true), OVXX::kNil, S("x"));
    });
}

TEST_F(MainMenuArcanes, ResettingRedrawsOnlyTheConsoleScreen) {
    for (const bool tablet : {true, false}) {
        host.SetTablet(tablet);
        host.SetSlots({"Fire", "Air", "Water", "Earth", "Fire", "Air"});
        Refresh();
        // Makes sure that the complete pair is on the screen before the reset. The tablet row
        // expects this same text afterwards, so it would prove nothing without a known starting
        // state.
        ASSERT_EQ(Launch(), "1100110s");
        host.Run([](MainMenuAI& m) { m.resetChosenArcanes(); });
        EXPECT_EQ(host.Slots(), (Texts{"", "", "", "", "", ""}));
        // The slots are emptied on both layouts. With the tablet set, the drawing keeps its old
        // complete state because no console redraw follows; otherwise the reset draws the empty
        // choice itself.
        EXPECT_EQ(Launch(), tablet ? "1100110s" : "0011000-") << tablet;
    }
}
