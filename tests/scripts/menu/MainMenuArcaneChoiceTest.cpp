// The arcane choice: the click sequences on both layouts, the focus and
// buy buttons, the tablet screen's drawing and the mission's offer.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MainMenuHost.h"
#include "MainScreenHost.h"

using namespace main_menu_test;

namespace {

// Six slots, as the screen's script holds them: entries 0 and 1 are the first player's pair, and
// entries 2 and 3 are the pair used while bSecondPlayerChoosing is set. An empty text marks a free
// place, so a table of this length differs from the one-entry table that is refused at the end of
// the first test.
const Texts kEmpty = {"", "", "", "", "", ""};

// Builds the tag of an arcane's button for one layout. Button(false, "Fire") gives
// HUDMenuArcanes.MenuArcanes_Button_Fire_Idle, and Button(true, "Fire", "Validated") gives
// HUDMenuArcanes.CommonTablet_Button_Fire_Validated. The look matters on the tablet, where the
// Idle tag selects an arcane and the Validated tag resets it.
std::string Button(bool tablet, const std::string& arcane, const char* look = "Idle") {
    return tablet ? "HUDMenuArcanes.CommonTablet_Button_" + arcane + "_" + look
                  : "HUDMenuArcanes.MenuArcanes_Button_" + arcane + "_" + look;
}

// Calls selectArcane directly, once per name and in the given order, without passing through the
// screen's click handlers. The flow is flushed once, after the last call, so callers read slots
// and selectable states only when the whole sequence has been handled.
void Select(MainMenuHost& h, bool tablet, const Texts& arcanes) {
    for (const std::string& arcane : arcanes) {
        h.As([&](MainMenuAI& m) { m.selectArcane(S(Button(tablet, arcane).c_str())); });
    }
    h.flow.Flush();
}

void Store(MainMenuHost& h, const char* dictionary, const char* entry, const Value& value) {
    h.SetStored(dictionary, entry, value);
}

}  // namespace

TEST(MainMenuArcaneChoice, ClickSequencesFillThePair) {
    struct Case {
        Texts clicks;
        Texts slots;
    };
    // The pair behaves as a window on the latest two different arcanes: the newest stands in entry
    // 1, the one before it in entry 0, and an arcane pushed out lands in entry 2. Fire, Water,
    // Earth, Air goes through {Water, Earth, Fire} and ends at {Earth, Air, Water}. Clicking an
    // arcane already in a full pair leaves entry 2 empty and puts the pair in the order Water,
    // Fire in both rows, while Fire twice on an empty table stays a single Fire.
    const Case cases[] = {
        {{"Fire", "Water"}, {"Fire", "Water", "", "", "", ""}},
        {{"Fire", "Water", "Earth"}, {"Water", "Earth", "Fire", "", "", ""}},
        {{"Fire", "Water", "Water"}, {"Water", "Fire", "", "", "", ""}},
        {{"Fire", "Water", "Fire"}, {"Water", "Fire", "", "", "", ""}},
        {{"Fire", "Fire"}, {"Fire", "", "", "", "", ""}},
        {{"Fire", "Water", "Earth", "Air"}, {"Earth", "Air", "Water", "", "", ""}},
    };
    for (bool tablet : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(tablet ? "tablet " : "classic ") + std::to_string(c.clicks.size()) + " clicks");
            // A new host per row keeps the slots and selectable states of one sequence out of the
            // next.
            MainMenuHost h;
            h.SetTablet(tablet);
            h.SetSlots(kEmpty);
            Select(h, tablet, c.clicks);
            EXPECT_EQ(h.Slots(), c.slots);
            // Only the classic layout is asked about its launch button, which must be selectable
            // exactly when the second place is filled: after Fire, Water it is, after Fire, Fire
            // it is not.
            if (!tablet) {
                EXPECT_EQ(h.selectable["HUDMenuArcanes.Common_Button_Launch_Idle"], c.slots[1] != "");
            }
        }
    }
    // The second player's pair, and a reset of only that pair.
    MainMenuHost h;
    h.SetTablet(false);
    h.SetSlots({"Fire", "Water", "", "", "", ""});
    // With this flag set, the same clicks write entries 2 and 3 and leave 0 and 1 alone. The reset
    // click that follows obeys the same flag, so Fire and Water survive it.
    h.flow.SetVar(kMainMenuAI, "bSecondPlayerChoosing", Arg::Boolean(true));
    Select(h, false, {"Air", "Earth"});
    EXPECT_EQ(h.Slots(), (Texts{"Fire", "Water", "Air", "Earth", "", ""}));
    h.As([](MainMenuAI& m) { m.clickOnArcanesMenu(S("HUDMenuArcanes.Common_Button_Reset_Idle"), B(false)); });
    EXPECT_EQ(h.Slots(), (Texts{"Fire", "Water", "", "", "", ""}));
    // A short table is refused with a warning.
    h.SetSlots({"Fire"});
    Select(h, false, {"Air"});
    EXPECT_EQ(h.Slots(), (Texts{"Fire"}));
}

// Choosing an arcane moves the focus: the first choice goes to a neighbouring arcane, the second
// completes the pair and goes to the launch button. The clicks run on one host in this order
// because the second expectation needs the Fire chosen by the first.
TEST(MainMenuArcaneChoice, ClassicFocusAndHint) {
    MainMenuHost h;
    h.SetTablet(false);
    ASSERT_TRUE(h.AddConsoleScreen("HUDMenuArcanes"));
    h.SetSlots(kEmpty);
    const std::string fire = Button(false, "Fire");
    const std::string water = Button(false, "Water");
    // Tells the host which component lies to the right of Fire. The focus expected after the first
    // click is this neighbour, so a change to the link changes the expected tag too.
    h.graph[fire + "|right"] = water;
    h.flow.ClearTrace();
    h.Run([&](MainMenuAI& m) { m.clickOnArcanesMenu(S(fire.c_str()), B(false)); });
    EXPECT_EQ(h.flow.TraceTexts("send u0 HUDManagerAI.onStartHUD"),
              (Texts{"send u0 HUDManagerAI.onStartHUD(s:" + water + ")"}));
    // Without clearing here, the list read below would still hold the focus sent for Fire, and the
    // comparison with a single line would fail.
    h.flow.ClearTrace();
    h.Run([&](MainMenuAI& m) { m.clickOnArcanesMenu(S(water.c_str()), B(false)); });
    EXPECT_EQ(h.flow.TraceTexts("send u0 HUDManagerAI.onStartHUD"),
              (Texts{"send u0 HUDManagerAI.onStartHUD(s:HUDMenuArcanes.Common_Button_Launch_Idle)"}));
    h.Run([&](MainMenuAI& m) { m.clickOnArcanesMenu(S("HUDMenuArcanes.Nothing"), B(false)); });
    EXPECT_EQ(h.LabelText("HUDMenuArcanes.Common_Label_Indication"), "T:lbl_arcanes_not_chosen");
}

TEST(MainMenuArcaneChoice, TabletBuyButtonsAreCheckedFirst) {
    // Serves twice: as the filter that picks purchase requests out of the trace and as the start
    // of the full line expected below.
    const std::string buy = "send u0 FreemiumGameplayManagerAI.onWantToPurchasePack(s:";
    struct Case {
        const char* tag;
        const char* pack;  // "" when nothing is bought
    };
    // The tag's tail names a place and, optionally, a power. Arc1 is the first slot, Fire, so its
    // arcane pack is requested. Arc2Pow3 is Water's third power, W3, whose stored level is 1, so
    // level 2 is requested: Pack_W32. Arc2Pow1 has no level stored by the test and gives level 1:
    // Pack_W11. Missing, zero, too large or non-numeric places and powers request nothing.
    const Case cases[] = {
        {"HUDMenuArcanes.MenuArcanesTablet_Button_Buy_Arc1", "Pack_ArcaneFire"},
        {"HUDMenuArcanes.MenuArcanesTablet_Button_Buy_Arc2Pow3", "Pack_W32"},
        {"HUDMenuArcanes.MenuArcanesTablet_Button_Buy_Arc2Pow1", "Pack_W11"},
        {"HUDMenuArcanes.MenuArcanesTablet_Button_Buy_Arc", ""},
        {"HUDMenuArcanes.MenuArcanesTablet_Button_Buy_Arc0", ""},
        {"HUDMenuArcanes.MenuArcanesTablet_Button_Buy_Arc9", ""},
        {"HUDMenuArcanes.MenuArcanesTablet_Button_Buy_Arc1Pow", ""},
        {"HUDMenuArcanes.MenuArcanesTablet_Button_Buy_Arc1Pow7", ""},
        {"HUDMenuArcanes.MenuArcanesTablet_Button_Buy_Arc1Powx", ""},
        {"HUDMenuArcanes.MenuArcanesTablet_Button_Buy", ""},
        {"HUDMenuArcanes.MenuArcanesTablet_Button_Buy_Arc3", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        MainMenuHost h;
        h.SetTablet(true);
        h.SetSlots({"Fire", "Water", "", "", "", ""});
        h.As([](MainMenuAI& m) {
            const Value t = m.GetVariable(S("tPowerName"));
            // Emptying comes first because add appends. The names go in by arcane, three powers
            // each, in the order Fire, Water, Earth, Air, and that order decides which power a
            // button means. W3 is the third name of the second group, hence Water's Pow3.
            OVXX::table.empty(t);
            for (const char* name : {"F1", "F2", "F3", "W1", "W2", "W3", "E1", "E2", "E3", "A1", "A2", "A3"}) {
                OVXX::table.add(t, S(name));
            }
        });
        Store(h, "InApp", "PowerW3Level", N(1));
        h.flow.ClearTrace();
        // Taken just before the click, so the count below covers only warnings logged by that
        // click and not those of the set-up.
        const size_t mark = h.Mark();
        h.Run([&](MainMenuAI& m) { m.clickOnArcanesMenuTablet(S(c.tag), B(false)); });
        const Texts sent = h.flow.TraceTexts(buy);
        if (std::string(c.pack).empty()) {
            EXPECT_EQ(sent, Texts{});
            int warnings = 0;
            for (const std::string& line : h.LogSince(mark)) {
                warnings += line.find("to buy for component") != std::string::npos ? 1 : 0;
            }
            // A refused tag must be reported once: neither silently dropped nor warned about again
            // by a later check of the same click.
            EXPECT_EQ(warnings, 1);
        } else {
            EXPECT_EQ(sent, (Texts{buy + c.pack + ", s:MainMenuAI, s:onProductPurchased, s:MenuArcanes)"}));
        }
    }
    // An empty second place buys nothing either.
    MainMenuHost h;
    h.SetTablet(true);
    h.SetSlots({"Fire", "", "", "", "", ""});
    h.flow.ClearTrace();
    h.Run([](MainMenuAI& m) { m.clickOnArcanesMenuTablet(S("HUDMenuArcanes.Buy_Arc2"), B(false)); });
    EXPECT_EQ(h.flow.TraceTexts(buy), Texts{});
}

TEST(MainMenuArcaneChoice, TabletButtonsAndLinks) {
    struct Case {
        const char* tag;
        bool campaign;
        bool hidePassive;
        Texts lines;
    };
    const std::string arcanes = "HUDMenuArcanes.Container";
    // Writes the trace line of a slide between two screens. The last two arguments are the numbers
    // passed with it: moving on uses -1 and 1 in this table, while going back uses 1 and 0.
    auto slide = [](const std::string& from, const std::string& to, const char* way, const char* dir) {
        return "send u0 HUDManagerAI.onAnimateHUDMenu(s:" + from + ", s:" + to + ", n:" + way + ", n:" + dir + ")";
    };
    // In a campaign the consumables button leads to the passive screen, just as the passive button
    // and the next button do; outside a campaign it leads to the consumables screen. Back has no
    // fixed target: it uses the container stored in sContainerToGetBackFromArcaneMenu, which the
    // loop sets to the first mission screen.
    const Case cases[] = {
        {"HUDMenuArcanes.MenuArcanesTablet_ButtonPct_ConsoChoice_Idle",
         true,
         false,
         {slide(arcanes, "HUDMenuPassif.Container", "-1", "1")}},
        {"HUDMenuArcanes.MenuArcanesTablet_ButtonPct_PassifChoice_Idle",
         true,
         false,
         {slide(arcanes, "HUDMenuPassif.Container", "-1", "1")}},
        {"HUDMenuArcanes.MenuArcanesTablet_ButtonPct_ConsoChoice_Idle",
         false,
         false,
         {slide(arcanes, "HUDMenuConso.Container", "-1", "1")}},
        {"HUDMenuArcanes.CommonTablet_Button_EmptyBtn_Idle",
         true,
         false,
         {slide(arcanes, "HUDMenuPassif.Container", "-1", "1")}},
        {"HUDMenuArcanes.CommonTablet_Button_Back_Idle",
         false,
         false,
         {slide(arcanes, "HUDMenuMission1.Container", "1", "0")}},
        {"HUDMenuArcanes.CommonTablet_Button_Help_Idle",
         false,
         false,
         {"send u0 GenericPopupAI.onCreatePopup(n:4, s:T:lbl_arcane_help, n:0, nil, nil, nil, "
          "s:T:lbl_arcane_help_title)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        MainMenuHost h;
        h.SetTablet(true);
        MenuShopAnswers shop(h);
        shop.campaign = c.campaign;
        h.SetSlots({"Fire", "Water", "", "", "", ""});
        h.SetText("sContainerToGetBackFromArcaneMenu", "HUDMenuMission1.Container");
        h.flow.ClearTrace();
        h.Run([&](MainMenuAI& m) { m.clickOnArcanesMenuTablet(S(c.tag), B(false)); });
        const Texts trace = h.flow.TraceTexts();
        // The expected line is searched for anywhere in the trace, so other messages sent by the
        // same click do not matter.
        for (const std::string& line : c.lines) {
            EXPECT_NE(std::find(trace.begin(), trace.end(), line), trace.end()) << line;
        }
    }
    // Outside a campaign the next button plays; the arcane rows select and reset.
    MainMenuHost h;
    h.SetTablet(true);
    h.SetSlots({"Fire", "", "", "", "", ""});
    h.As([](MainMenuAI& m) {
        const Value t = m.GetVariable(S("tArcanes"));
        OVXX::table.empty(t);
        for (const char* name : {"Fire", "Water", "Earth", "Air"}) {
            OVXX::table.add(t, S(name));
        }
    });
    h.Run([&](MainMenuAI& m) { m.clickOnArcanesMenuTablet(S(Button(true, "Water").c_str()), B(false)); });
    EXPECT_EQ(h.Slots(), (Texts{"Fire", "Water", "", "", "", ""}));
    // The Validated look of a chosen arcane takes it out again. Fire's place becomes empty and
    // Water stays in the second place; the pair is not moved up.
    h.Run([&](MainMenuAI& m) { m.clickOnArcanesMenuTablet(S(Button(true, "Fire", "Validated").c_str()), B(false)); });
    EXPECT_EQ(h.Slots(), (Texts{"", "Water", "", "", "", ""}));
    h.Run([&](MainMenuAI& m) {
        m.clickOnArcanesMenuTablet(S("HUDMenuArcanes.CommonTablet_Button_EmptyBtn_Idle"), B(false));
    });
    EXPECT_EQ(h.Logged("MainMenuAI.playGame()"), 1);
}

TEST(MainMenuArcaneChoice, MissionOfferAndForcedChoice) {
    struct Case {
        const char* mission;
        std::vector<std::pair<std::string, Arg>> theirs;
        bool plays;
        Texts keys;
    };
    // Co-operative and endless missions offer the four arcanes whatever MainAI answers, even with
    // Fire hidden. Mission03 takes over exactly the keys of the answer, hidden ones included. Only
    // when both forced1 and forced2 occur is the choice already made and the game started; the
    // last row has forced1 alone and therefore still opens the screen. The word may be part of a
    // longer state, as in Available_forced1.
    const Case cases[] = {
        {"MissionCoop01", {{"Fire", Arg::Text("Hidden")}}, false, {"Air", "Earth", "Fire", "Water"}},
        {"Endless01", {}, false, {"Air", "Earth", "Fire", "Water"}},
        {"Mission03", {{"Fire", Arg::Text("Available")}, {"Water", Arg::Text("Hidden")}}, false, {"Fire", "Water"}},
        {"Mission03",
         {{"Fire", Arg::Text("Available_forced1")}, {"Air", Arg::Text("forced2")}, {"Water", Arg::Text("Hidden")}},
         true,
         {"Fire", "Air", "Water"}},
        {"Mission03", {{"Fire", Arg::Text("forced1")}, {"Air", Arg::Text("Available")}}, false, {"Fire", "Air"}},
    };
    for (bool tablet : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(tablet ? "tablet " : "classic ") + c.mission + " " +
                         std::to_string(c.keys.size()));
            MainMenuHost h;
            MainScreen answers(h, "");
            answers.hashtables["MainAI.htArcaneLocked"] = c.theirs;
            h.SetTablet(tablet);
            h.SetSlots(kEmpty);
            h.SetText("sChosenMission", c.mission);
            h.SetText("sContainerToGetBackFromArcaneMenu", "HUDMenuMission1.Container");
            // Both return texts are set on both layouts but name different screens, so the slide's
            // starting point shows which one was used. The tablet takes the container text as it
            // stands; the classic layout takes the part of the button tag before the dot, giving
            // HUDMenuCampaign1.Container.
            h.SetText("sButtonToGetBackFromArcaneMenu", "HUDMenuCampaign1.MenuCampaign1_Button_Mission03_Idle");
            h.flow.ClearTrace();
            h.flow.Send(kMainMenuAI, "onUpdateArcaneLocked");
            h.flow.Flush();
            Texts keys = h.flow.Keys(kMainMenuAI, "htArcaneLocked");
            Texts expected = c.keys;
            // Both lists are sorted because the test checks which keys are present, not the order
            // in which the table returns them.
            std::sort(keys.begin(), keys.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(keys, expected);
            EXPECT_EQ(h.Logged("MainMenuAI.playGame()"), c.plays ? 1 : 0);
            const Texts slides = h.flow.TraceTexts("send u0 HUDManagerAI.onAnimateHUDMenu");
            if (c.plays) {
                // The forced number fixes the position: forced1 puts Fire first and forced2 puts
                // Air second.
                if (!tablet) {
                    EXPECT_EQ(h.SessionString("Player1", "nSelectedArcane1"), "Fire");
                    EXPECT_EQ(h.SessionString("Player1", "nSelectedArcane2"), "Air");
                }
                EXPECT_EQ(slides, Texts{});
            } else {
                const std::string from = tablet ? "HUDMenuMission1.Container" : "HUDMenuCampaign1.Container";
                EXPECT_EQ(slides, (Texts{"send u0 HUDManagerAI.onAnimateHUDMenu(s:" + from +
                                         ", s:HUDMenuArcanes.Container, n:-1, n:0)"}));
            }
        }
    }
    // From the survival screen the last pair comes back, with no slide.
    MainMenuHost h;
    h.SetTablet(true);
    h.SetSlots(kEmpty);
    h.SetText("sChosenMission", "Endless01");
    h.SetText("sContainerToGetBackFromArcaneMenu", "HUDMenuSurvivalRecap.Container");
    Store(h, "EndlessPreferences", "Arcane01", S("Earth"));
    Store(h, "EndlessPreferences", "Arcane02", S("Water"));
    h.flow.ClearTrace();
    h.flow.Send(kMainMenuAI, "onUpdateArcaneLocked");
    h.flow.Flush();
    EXPECT_EQ(h.Slots(), (Texts{"Earth", "Water", "", "", "", ""}));
    EXPECT_EQ(h.flow.TraceTexts("send u0 HUDManagerAI.onAnimateHUDMenu"), Texts{});
}

TEST(MainMenuArcaneChoice, TabletScreenShowsTheChoice) {
    MainMenuHost h;
    h.SetTablet(true);
    ASSERT_TRUE(h.AddScreen("HUDMenuArcanes", "TabletArcaneRow", ConsoleTemplate("TabletArcaneRow")));
    h.SetSlots({"Fire", "Water", "", "", "", ""});
    h.SetLocks({{"Fire", "Available"}, {"Water", "Available"}, {"Earth", "Available"}, {"Air", "Available"}});
    // Both chosen arcanes are stored as owned before the drawing call.
    Store(h, "InApp", "ArcaneFire", B(true));
    Store(h, "InApp", "ArcaneWater", B(true));
    h.As([](MainMenuAI& m) { m.showArcaneSelected(); });
    const std::string air = Button(true, "Air");
    const std::string earth = Button(true, "Earth");
    const std::string next = "HUDMenuArcanes.CommonTablet_Button_EmptyBtn_Idle";
    // With the pair complete, the idle buttons of the two arcanes left over are hidden, while the
    // chosen look of Fire and the next button show. Resetting Water below reverses this: Air and
    // Earth return and next disappears, because one place is free again.
    EXPECT_EQ(h.Looks({air, earth, Button(true, "Fire", "Validated"), next}), "0011");
    h.As([&](MainMenuAI& m) { m.resetCurrentArcane(S(Button(true, "Water", "Validated").c_str())); });
    EXPECT_EQ(h.Looks({air, earth, next}), "110");
    EXPECT_EQ(h.Slots(), (Texts{"Fire", "", "", "", "", ""}));
}

// The endless set-up screen, as the pack lays it out: a chosen arcane's
// icon (its chosen look's picture) and name are shown over its empty
// place; an empty place stays alone with no name.
TEST(MainMenuArcaneChoice, TheEndlessSetUpShowsTheChosenArcaneOverItsEmptyPlace) {
    MainMenuHost h;
    h.SetTablet(true);
    MenuImageNames images(h);
    // Two screens are needed: the arcane screen owns the button whose picture is looked up, and
    // the set-up screen is where that picture must appear.
    ASSERT_TRUE(h.AddScreen("HUDMenuArcanes", "HUDMenuArcanesTablet", PackTemplate("HUDMenuArcanesTablet")));
    ASSERT_TRUE(
        h.AddScreen("HUDMenuSurvivalRecap", "HUDMenuSurvivalRecapTablet", PackTemplate("HUDMenuSurvivalRecapTablet")));
    images.names["HUDMenuArcanes.CommonTablet_Button_Fire_Validated"] = "ArcaneFire";
    const std::string recap = "HUDMenuSurvivalRecap.MenuSurvivalRecapTablet_";
    const Texts places = {recap + "ButtonPct_ArcanesChoice01_Idle", recap + "ButtonPct_ArcanesChoice02_Idle",
                          recap + "Container_EmptyArcane01", recap + "Container_EmptyArcane02"};
    // Read before any drawing call, so this is the layout's own starting state: both pictures
    // hidden, both empty places visible. The later 1011 changes only the first picture, and the
    // empty place behind it stays visible.
    EXPECT_EQ(h.Looks(places), "0011");
    h.SetSlots({"Fire", "", "", "", "", ""});
    h.SetLocks({{"Fire", "Available"}, {"Water", "Available"}, {"Earth", "Available"}, {"Air", "Available"}});
    h.As([](MainMenuAI& m) { m.showArcaneSelected(); });
    EXPECT_EQ(h.Looks(places), "1011");
    EXPECT_EQ(images.Of(places[0]), "ArcaneFire");
    EXPECT_EQ(h.LabelText(recap + "Label_ArcaneName01"), "T:btn_Fire");
    EXPECT_EQ(h.LabelText(recap + "Label_ArcaneName02"), "");
}
