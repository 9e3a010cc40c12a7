// The game launch from the main menu and the second player: the Launch
// button's checks, the hand-over to the game flow, the second player's
// arrival, sign-in and lost devices, and saved or tampered choices.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "MainMenuHost.h"
#include "support/MenuSaves.h"

using namespace main_menu_test;

namespace {

// Fixture that drives one MainMenuAI through a MainMenuHost. A test sets the slots and the chosen
// mission, triggers an action with Launch(), Play() or a sent message, then reads the trace, the
// log, the slots or the session. Launch() and Play() clear the trace first, so the lines read
// afterwards belong to that action alone. The log is not cleared, so tests take a Mark() before
// the action and read from there.
class MainMenuLaunch : public ::testing::Test {
protected:
    // Builds the host on the first call and returns the same one afterwards, so answerResources
    // counts only in the first call of a test. The screen is added with EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    MainMenuHost& Host(bool answerResources = true) {
        if (!host) {
            host.emplace(answerResources);
            EXPECT_TRUE(host->AddConsoleScreen("HUDMenuArcanes"));
        }
        return *host;
    }
    // The trace from the first line that starts with the prefix.
    static Texts From(const Texts& trace, const std::string& prefix) {
        // rfind with position 0 can match only at the start of the line, which makes it a prefix
        // test.
        const auto it = std::find_if(trace.begin(), trace.end(),
                                     [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
        // Without a match the iterator is the end and the result is empty, so a caller must check
        // for that before it reads the first line.
        return Texts(it, trace.end());
    }
    // Compares whole lines, arguments included. A line that merely begins like the wanted one does
    // not count.
    static bool Has(const Texts& trace, const std::string& line) {
        return std::find(trace.begin(), trace.end(), line) != trace.end();
    }
    // Goes through the Launch button's entry point, so the checks on slots and devices run before
    // any game starts.
    void Launch() {
        Host().flow.ClearTrace();
        Host().Run([](MainMenuAI& m) { m.launchFromArcaneMenu(); });
    }
    // Calls playGame() directly and so skips launchFromArcaneMenu(). Tests of the hand-over use it
    // to avoid setting up devices.
    void Play() {
        Host().flow.ClearTrace();
        Host().Run([](MainMenuAI& m) { m.playGame(); });
    }

    // Empty until Host() is called. Each test gets a new fixture, so no slots, variables or saves
    // pass from one test to the next.
    std::optional<MainMenuHost> host;
    static float Pad() { return peltoInput::kInputPad.GetNumber(); }
    // Package constants, read once the host has bound the packages.
    static std::string Info() { return Number(korvaConstants::kPopupTypeInfo.GetNumber()); }
    static std::string Cancel() { return Number(korvaConstants::kMenuActionCancel.GetNumber()); }
};

}  // namespace

TEST_F(MainMenuLaunch, AnIncompleteChoiceIsRefused) {
    MainMenuHost& h = Host();
    // Slots 0 and 1 are the first player's pair. One case leaves the first empty and the other the
    // second, so a check of just one slot would fail here.
    for (const Texts& slots : {Texts{"", "Fire", "", "", "", ""}, Texts{"Fire", "", "", "", "", ""}}) {
        h.SetSlots(slots);
        const size_t mark = h.Mark();
        Launch();
        // The whole log since the mark is compared, spelling included, so the refusal must write
        // this line and nothing else.
        EXPECT_EQ(h.LogSince(mark), (Texts{"[Mission Selection] the launch button has been set selectible whereas 2 "
                                           "arcannes hasn't been chosen."}));
        // An empty trace shows that the refusal comes before any message is sent, and the slots
        // stay so that the player can complete the choice.
        EXPECT_EQ(h.flow.TraceTexts(), Texts{});
        EXPECT_EQ(h.Slots(), slots);
    }
}

TEST_F(MainMenuLaunch, LaunchPlaysReopensForPlayerTwoOrNeedsTwoDevices) {
    MainMenuHost& h = Host();
    // One player.
    h.SetText("sChosenMission", "Mission03");
    h.SetSlots({"Fire", "Water", "", "", "", ""});
    Launch();
    EXPECT_TRUE(Has(h.flow.TraceTexts(), "send u0 MainAI.onStartGame(n:1)"));

    // Two players, the second pair empty: player 2 chooses next.
    h.SetText("sChosenMission", "Versus02");
    // Slot 2 is filled and slot 3 is not. A pair with one entry missing counts as not chosen, so
    // the launch turns to the second player.
    h.SetSlots({"Fire", "Water", "Air", "", "", ""});
    Launch();
    EXPECT_EQ(h.Var("bSecondPlayerChoosing"), "b:1");
    EXPECT_TRUE(
        Has(h.flow.TraceTexts(), "send u0 InputManager.onRegisterNewPlayerListener(s:MainMenuAI, s:onNewPlayer)"));
    // The menu reopens for the second player without loading the mission again, and the three
    // entries already made stay in their slots.
    EXPECT_FALSE(Has(h.flow.TraceTexts(), "send u0 MainAI.onLoadMissionXML(s:Versus02)"));
    EXPECT_EQ(h.Slots(), (Texts{"Fire", "Water", "Air", "", "", ""}));

    // Both pairs and two devices: the game starts.
    h.SetSlots({"Fire", "Water", "Air", "Earth", "", ""});
    // Two entries with the pad's input number give the launch the two devices that a two-player
    // game needs.
    h.devices[0] = {Pad(), 0};
    h.devices[1] = {Pad(), 1};
    Launch();
    EXPECT_TRUE(Has(h.flow.TraceTexts(), "send u0 MainAI.onStartGame(n:2)"));

    // One device: the popup (the PS3 text on every platform), then back.
    h.SetSlots({"Fire", "Water", "Air", "Earth", "", ""});
    // The slots are the same as in the step that started the game. Emptying the second device
    // entry is the only difference, so the refusal must come from the device count.
    h.devices[1] = {};
    Launch();
    const Texts trace = h.flow.TraceTexts();
    EXPECT_FALSE(Has(trace, "send u0 MainAI.onStartGame(n:2)"));
    // The trace is cut at the popup, so the animation looked for below must come after it.
    // Searching the full trace would not prove that order.
    const Texts popup = From(trace, "send u0 GenericPopupAI.onCreatePopup");
    ASSERT_FALSE(popup.empty());
    EXPECT_EQ(popup[0],
              "send u0 GenericPopupAI.onCreatePopup(" + Info() + ", s:popup_input_2playerneeded_ps3, n:0.1, n:2)");
    EXPECT_TRUE(
        Has(popup, "send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuArcanes.Container, s:HUD.Container, n:1, n:0)"));
    // Unlike the refusal for an incomplete choice, going back for want of a device empties all six
    // slots.
    EXPECT_EQ(h.Slots(), (Texts{"", "", "", "", "", ""}));
}

TEST_F(MainMenuLaunch, PlayingHandsTheChoiceToTheGameFlow) {
    struct Case {
        const char* mission;
        Texts slots;
        const char* type;
        const char* freezer;  // "" when none is sent
    };
    // Slots 0 and 1 belong to player 1, slots 2 and 3 to player 2. The freezer number is the
    // player who holds Water: in slot 0 or 1 it is n:1, in slot 2 it is n:2. The Versus01 row has
    // Water in slot 3 and still expects no freezer message, so Water alone is not enough.
    const Case cases[] = {
        {"Mission03", {"Fire", "Earth", "", "", "", ""}, "n:1", ""},
        {"Versus01", {"Fire", "Earth", "Air", "Water", "", ""}, "n:2", ""},
        {"Coop01", {"Water", "Earth", "Air", "Fire", "", ""}, "n:3", "n:1"},
        {"Coop01", {"Fire", "Water", "Air", "Earth", "", ""}, "n:3", "n:1"},
        {"Coop01", {"Fire", "Earth", "Water", "Air", "", ""}, "n:3", "n:2"},
    };
    MainMenuHost& h = Host();
    for (const Case& c : cases) {
        // Clears what the previous row stored in the session. Otherwise a one-player row placed
        // after a two-player row could find old arcanes for Player2 instead of nil.
        h.flow.RunAs(kMainMenuAI, [] { OVXX::InvokePlugin<1>(peltoSave::resetSessionUserSettingsFn); });
        h.SetText("sChosenMission", c.mission);
        h.SetSlots(c.slots);
        // Adds the table writes to the trace, so that the emptying of the slots can be placed
        // among the messages.
        h.flow.TraceSlots({Slot::table_setAt});
        const size_t mark = h.Mark();
        Play();
        // The std::string on the right makes this a comparison of text. Two plain char pointers
        // would compare addresses.
        const bool two = c.type != std::string("n:1");
        const std::string type = c.type;
        Texts expected = {"now u0 HUDAnimationFactory.onStopAllHUDAnimationShopButton()"};
        if (two) {
            expected.push_back("send u0 MenuManagerAI.onAllowMenuAction(" + Cancel() + ", b:0)");
        }
        // The freezer message is expected before the slots are emptied, since it depends on which
        // slot holds Water.
        if (std::string(c.freezer) != "") {
            expected.push_back(std::string("send u0 AchievementsAI.onInitPlayerFreezer(") + c.freezer + ")");
        }
        // All six slots are written, in a one-player game too, and before onStartGame is sent. The
        // session still has to hold the choice afterwards, so playGame() must read the slots
        // before these writes.
        for (int i = 0; i < 6; ++i) {
            expected.push_back("slot " + std::to_string(i));
        }
        expected.insert(expected.end(), {
                                            "send u0 InputManager.onUnregisterDeviceDisconnectedListener(s:MainMenuAI, "
                                            "s:onDeviceDisconnected)",
                                            "send u0 MainAI.onStartGame(" + type + ")",
                                            "now u0 MenuManagerAI.onEnable(b:0)",
                                            "send u0 AchievementsAI.onChangeGameType(" + type + ")",
                                            "send u0 MenuManagerAI.onAllowInput(n:1)",
                                            "send u0 InputManager.onSetWaitingForPlayer(n:0)",
                                        });
        Texts trace;
        for (const std::string& line : h.flow.TraceTexts()) {
            // Reduces a table write to its index, the one character after the first ", n:". An
            // index of 3 gives "slot 3", and one digit is enough for 0 to 5.
            trace.push_back(line.rfind("call table.setAt", 0) == 0 ? "slot " + line.substr(line.find(", n:") + 4, 1)
                                                                   : line);
        }
        // The full list is compared, so an extra message, a missing one or a changed order fails
        // the row.
        EXPECT_EQ(trace, expected) << c.mission;
        const Texts lines = h.LogSince(mark);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "MainMenuAI.playGame()");
        EXPECT_EQ(h.SessionString("Player1", "nSelectedArcane1"), c.slots[0]) << c.mission;
        EXPECT_EQ(h.SessionString("Player1", "nSelectedArcane2"), c.slots[1]) << c.mission;
        // A one-player game must leave the second player's entries unset. They read as "nil", not
        // as empty text.
        EXPECT_EQ(h.SessionString("Player2", "nSelectedArcane1"), two ? c.slots[2] : "nil") << c.mission;
        EXPECT_EQ(h.SessionString("Player2", "nSelectedArcane2"), two ? c.slots[3] : "nil") << c.mission;
        EXPECT_EQ(h.Slots(), (Texts{"", "", "", "", "", ""}));
    }
}

TEST_F(MainMenuLaunch, TheTabletEndlessGameStartsWithTheSavedArcanes) {
    MainMenuHost& h = Host();
    h.SetTablet(true);
    // This save holds Fire and Water as the endless arcanes. The menu slots below get Air and
    // Earth, so the session shows which source was used.
    menu_saves::Apply(h.flow, kMainMenuAI, menu_saves::Preset::kEverythingOwned);
    h.SetText("sChosenMission", "Endless3");
    h.SetSlots({"Air", "Earth", "", "", "", ""});
    Play();
    EXPECT_EQ(h.SessionString("Player1", "nSelectedArcane1"), "Fire");
    EXPECT_EQ(h.SessionString("Player1", "nSelectedArcane2"), "Water");
    EXPECT_EQ(h.Slots(), (Texts{"", "", "", "", "", ""}));

    // A campaign mission keeps the menu's own choice.
    h.flow.AnswerVariable("MainAI", "bCampaignMission", Arg::Boolean(true));
    // The mission is still Endless3 and the tablet and the save are unchanged, so the campaign
    // flag alone makes the menu's choice win.
    h.SetSlots({"Air", "Earth", "", "", "", ""});
    Play();
    EXPECT_EQ(h.SessionString("Player1", "nSelectedArcane1"), "Air");
    EXPECT_EQ(h.SessionString("Player1", "nSelectedArcane2"), "Earth");
}

TEST_F(MainMenuLaunch, StoredArcanesThatAreNotArcanesAreIgnored) {
    MainMenuHost& h = Host();
    h.SetTablet(true);
    menu_saves::Apply(h.flow, kMainMenuAI, menu_saves::Preset::kTampered);
    // Fire and Air are valid entries in the slots. They must reach the session when the stored
    // values are refused.
    h.SetSlots({"Fire", "Air", "", "", "", ""});
    size_t mark = h.Mark();
    Play();
    EXPECT_EQ(h.SessionString("Player1", "nSelectedArcane1"), "Fire");
    EXPECT_EQ(h.SessionString("Player1", "nSelectedArcane2"), "Air");
    Texts lines = h.LogSince(mark);
    for (const char* key : {"Arcane01", "Arcane02"}) {
        // Each key must be reported exactly once. Counting the keys separately keeps two reports
        // of one from hiding a missing report of the other.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) {
                                    return l.find(std::string("ignoring the stored ") + key) != std::string::npos;
                                }),
                  1)
            << key;
    }

    // One stored arcane only: the other slot keeps its entry.
    h.SetStoredString("EndlessPreferences", "Arcane02", S("Water"));
    h.SetSlots({"Earth", "Air", "", "", "", ""});
    Play();
    // Arcane01 still holds the tampered value, so Earth stays in the first slot. Arcane02 is now
    // valid, so Water replaces Air. The two keys are judged independently.
    EXPECT_EQ(h.SessionString("Player1", "nSelectedArcane1"), "Earth");
    EXPECT_EQ(h.SessionString("Player1", "nSelectedArcane2"), "Water");

    // Never stored: both slots keep their entries.
    menu_saves::Apply(h.flow, kMainMenuAI, menu_saves::Preset::kFresh);
    h.SetSlots({"Earth", "Air", "", "", "", ""});
    mark = h.Mark();
    Play();
    EXPECT_EQ(h.SessionString("Player1", "nSelectedArcane1"), "Earth");
    EXPECT_EQ(h.SessionString("Player1", "nSelectedArcane2"), "Air");
    lines = h.LogSince(mark);
    // A missing value is reported like an invalid one, so a fresh save gives two lines, one for
    // each key.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("ignoring the stored") != std::string::npos; }),
              2);
}

TEST_F(MainMenuLaunch, OnlyPlayerTwoArrivingStartsItsSignIn) {
    MainMenuHost& h = Host();
    h.SetSlots({"Fire", "Water", "", "", "", ""});
    h.flow.SetVar(kMainMenuAI, "bSecondPlayerChoosing", Arg::Boolean(true));
    const std::string fire = "HUDMenuArcanes.MenuArcanes_Button_Fire_Idle";
    // None of these is the number 2. The text "2" is among them because an argument of the wrong
    // type must not be taken for the second player.
    for (const Arg& player : {Arg::Number(1), Arg::Number(3), Arg::Text("2"), Arg::Nil()}) {
        // The button is hidden by hand before each message. If it is visible afterwards, the menu
        // has been redrawn.
        h.SetVisible(fire, false);
        h.flow.ClearTrace();
        h.flow.Send(kMainMenuAI, "onNewPlayer", {player, Arg::Number(Pad())});
        h.flow.Flush();
        EXPECT_EQ(h.flow.TraceTexts(), Texts{});
        EXPECT_EQ(h.Visible(fire), "0");  // no redraw
    }
    // The first player's sign-in state at this moment is stored in bPlayer1WasSignedIn.
    // onPlayer2HasSignedIn compares it with the state after the second player's login.
    h.player1SignedIn = true;
    h.flow.ClearTrace();
    h.flow.Send(kMainMenuAI, "onNewPlayer", {Arg::Number(2), Arg::Number(Pad())});
    h.flow.Flush();
    EXPECT_EQ(h.flow.TraceTexts(),
              Texts{"send u0 LoginAI.onCheckPlayerLogin(n:2, nil, s:MainMenuAI, s:onPlayer2HasSignedIn)"});
    EXPECT_EQ(h.Var("bPlayer1WasSignedIn"), "b:1");
    EXPECT_EQ(h.Visible(fire), "1");
}

TEST_F(MainMenuLaunch, PlayerTwoSignedInGetsTheChoiceUnlessPlayerOneChanged) {
    MainMenuHost& h = Host();
    // Names the Fire button as the right-hand neighbour of the dummy button. The unchanged case
    // expects onStartHUD to put the focus on that button.
    h.graph["HUDMenuArcanes.DummyButtonForElementSelection|right"] = "HUDMenuArcanes.MenuArcanes_Button_Fire_Idle";
    const std::string fire = "HUDMenuArcanes.MenuArcanes_Button_Fire_Idle";
    for (const bool changed : {false, true}) {
        h.flow.SetVar(kMainMenuAI, "bPlayer1WasSignedIn", Arg::Boolean(true));
        // The remembered state is true in both rounds. With changed set, the host now answers
        // false, so the two states differ and the second player does not get the choice.
        h.player1SignedIn = !changed;
        h.SetVisible(fire, false);
        h.flow.ClearTrace();
        h.flow.Send(kMainMenuAI, "onPlayer2HasSignedIn");
        h.flow.Flush();
        const Texts expected =
            changed ? Texts{}
                    : Texts{
                          "send u0 HUDManagerAI.onSetSpecialCharacterInText(s:HUDMenuArcanes.Common_Label_PlayerName, "
                          "s:T:lbl_arcane_select)",
                          "send u0 HUDManagerAI.onStartHUD(s:HUDMenuArcanes.MenuArcanes_Button_Fire_Idle)"};
        EXPECT_EQ(h.flow.TraceTexts(), expected) << changed;
        EXPECT_EQ(h.Visible(fire), "1") << changed;  // redrawn in both cases
    }
}

TEST_F(MainMenuLaunch, LosingPlayerOnesDeviceWhilePlayerTwoChoosesGoesBack) {
    struct Case {
        float os;
        const char* text;
    };
    // The operating system's number picks the text: 13 gives the ps3 key, 5 the xbox key and 23
    // the key without a suffix. The launch with one device uses the ps3 key whatever the platform.
    const Case cases[] = {{13, "popup_input_2playerneeded_ps3"},
                          {5, "popup_input_2playerneeded_xbox"},
                          {23, "popup_input_2playerneeded"}};
    MainMenuHost& h = Host();
    for (const Case& c : cases) {
        h.SetOS(c.os);
        // Going back empties the slots, so each row fills them again and can show that it was this
        // loss that emptied them.
        h.SetSlots({"Fire", "Water", "Air", "", "", ""});
        h.flow.SetVar(kMainMenuAI, "bSecondPlayerChoosing", Arg::Boolean(true));
        h.flow.ClearTrace();
        const size_t mark = h.Mark();
        h.flow.Send(kMainMenuAI, "onDeviceDisconnected", {Arg::Number(1), Arg::Number(5)});
        h.flow.Flush();
        const Texts trace = h.flow.TraceTexts();
        // The next checks read the first two lines by index, so a shorter trace must end the test
        // here.
        ASSERT_GE(trace.size(), 3u);
        // The login is stopped before the popup is created, as a sign-in of the second player may
        // still be running.
        EXPECT_EQ(trace[0], "send u0 LoginAI.onStopLogin()");
        EXPECT_EQ(trace[1], "send u0 GenericPopupAI.onCreatePopup(" + Info() + ", s:" + c.text + ", n:0.1, n:2)");
        // Both listeners are removed on the way back, so later arrivals or losses are no longer
        // reported to this menu.
        EXPECT_TRUE(Has(trace, "send u0 InputManager.onUnregisterNewPlayerListener(s:MainMenuAI, s:onNewPlayer)"));
        EXPECT_TRUE(Has(trace,
                        "send u0 InputManager.onUnregisterDeviceDisconnectedListener(s:MainMenuAI, "
                        "s:onDeviceDisconnected)"));
        EXPECT_EQ(h.Slots(), (Texts{"", "", "", "", "", ""}));
        EXPECT_EQ(h.LogSince(mark)[0], "[GAME] Player 1 disconnection with input 5");
    }
}

TEST_F(MainMenuLaunch, OtherDeviceLossesOnlyLog) {
    MainMenuHost& h = Host();
    h.SetSlots({"Fire", "Water", "", "", "", ""});
    // Going back needs player 1 and a second player who is choosing. The rows break one condition
    // at a time: player 2 while choosing, player 1 while nobody chooses, and player 0 while
    // choosing.
    for (const auto& [player, second] : std::vector<std::pair<float, bool>>{{2, true}, {1, false}, {0, true}}) {
        h.flow.SetVar(kMainMenuAI, "bSecondPlayerChoosing", Arg::Boolean(second));
        h.flow.ClearTrace();
        const size_t mark = h.Mark();
        h.flow.Send(kMainMenuAI, "onDeviceDisconnected", {Arg::Number(player), Arg::Number(5)});
        h.flow.Flush();
        EXPECT_EQ(h.flow.TraceTexts(), Texts{});
        char line[64];
        // %g prints a whole float without decimals, so 2 becomes "2" as in the logged line.
        std::snprintf(line, sizeof line, "[GAME] Player %g disconnection with input 5", player);
        EXPECT_EQ(h.LogSince(mark), Texts{line});
        EXPECT_EQ(h.Slots(), (Texts{"Fire", "Water", "", "", "", ""}));
    }
}

TEST_F(MainMenuLaunch, TamperedMissionNamesAreRefusedByTheMissionLoad) {
    // The false has to be in this first call, because Host() ignores its argument once the host
    // exists.
    MainMenuHost& h = Host(false);
    ASSERT_NE(h.flow.Attach("MainAI"), nullptr);
    // The saved endless tower, as the tablet endless screens take it.
    menu_saves::Apply(h.flow, kMainMenuAI, menu_saves::Preset::kTampered);
    std::string saved;
    h.As([&](MainMenuAI&) {
        saved = Text(peltoSave::getStoredString(peltoSave::getStoredDictionary(S("EndlessPreferences")), S("Tower")));
    });
    // Checks that the save really holds the tampered tower. With another value the first round of
    // the loop would test a different name.
    ASSERT_EQ(saved, menu_saves::kTamperedTower);
    // Beside the saved name, these are an absolute path and a name that starts like a real mission
    // but climbs out of its folder.
    for (const std::string& mission : {saved, std::string("/etc/passwd"), std::string("Mission03/../../x")}) {
        h.SetText("sChosenMission", mission);
        // Set to true beforehand, so the false expected at the end must come from the failed load
        // and not from a starting value.
        h.flow.SetVar("MainAI", "bXMLsLoaded", Arg::Boolean(true));
        const size_t mark = h.Mark();
        h.Run([&](MainMenuAI& m) { m.openArcaneMenu(h.UserHandle(), S("HUDMenuCampaign1"), B(false)); });
        h.flow.Flush();
        const Texts lines = h.LogSince(mark);
        EXPECT_TRUE(Has(lines, "Problem loading mission " + mission)) << mission;
        EXPECT_FALSE(Has(lines, "[LOADING] xml mission file " + mission + " loaded.")) << mission;
        EXPECT_EQ(h.flow.Var("MainAI", "bXMLsLoaded"), "b:0") << mission;
    }
}

TEST_F(MainMenuLaunch, AfterPlayingNothingIsLeftChosen) {
    MainMenuHost& h = Host();
    ASSERT_NE(h.flow.Attach("AchievementsAI"), nullptr);
    h.SetText("sChosenMission", "Coop04");
    // All six slots are filled, so the check below also covers slots 4 and 5.
    h.SetSlots({"Fire", "Water", "Air", "Earth", "Fire", "Water"});
    h.flow.SetVar(kMainMenuAI, "bSecondPlayerChoosing", Arg::Boolean(true));
    Play();
    EXPECT_EQ(h.Slots(), (Texts{"", "", "", "", "", ""}));
    // The achievements stand-in logs both calls.
    h.flow.Tick();
    // Water is in slot 1, so the freezer is player 1. It is in slot 5 as well, yet there is just
    // one call. The game type is 3, as for the other Coop missions.
    EXPECT_EQ(h.Logged("[ACHIEVEMENTS] AchievementsAI.onInitPlayerFreezer 1"), 1);
    EXPECT_EQ(h.Logged("[ACHIEVEMENTS] AchievementsAI.onChangeGameType 3"), 1);
    // The new-player listener stays until the screen is left.
    EXPECT_FALSE(
        Has(h.flow.TraceTexts(), "send u0 InputManager.onUnregisterNewPlayerListener(s:MainMenuAI, s:onNewPlayer)"));
}
