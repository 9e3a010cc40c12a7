// The passive item screen (the offered items, the drawing by bought level,
// what goes into the game), the clicks of both item screens, the redraw
// after a purchase and the endless set-up brought back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ItemMenusHost.h"

using namespace item_menus_test;

namespace {

// Shared base of the three suites below. gtest builds a new object for each test, so what one test
// writes into the inherited host, shop and images does not reach the next. Within a test that
// state does carry on, and later steps often rely on what earlier clicks left behind.
class ItemScreensTest : public ::testing::Test, protected ItemScreens {
protected:
    ItemScreensTest() {
        // A non-fatal check, because the ASSERT macros return from the function and so cannot
        // stand in a constructor. The test body still runs when ok is false, and its later
        // failures may then only follow from this one.
        EXPECT_TRUE(ok);
        // The saved pair for games outside a campaign. Tests that need other arcanes fill the
        // campaign slots instead or overwrite one of these two entries, so changing Fire or Water
        // here changes the expected lists and slides below.
        host.SetStoredString("EndlessPreferences", "Arcane01", S("Fire"));
        host.SetStoredString("EndlessPreferences", "Arcane02", S("Water"));
    }
    // The order of the names matters: the tests address items by their zero-based place in the
    // offered list.
    void Passives(const Texts& names) {
        for (const std::string& name : names) {
            shop.AddPassive(name);
        }
    }
    // The trace of the opening is dropped; tests of the opening read the variables and labels it
    // leaves. A nil origin is a case of its own, in which the screen takes HUDMenuArcanes as the
    // way back.
    void Open(const Value& from = OVXX::kNil) {
        Step([&](MainMenuAI& m) { m.openPassiveMenu(from); });
    }
    // Draws again without opening, so a test can change stored levels, slots or the choice in
    // between and see the effect of that change alone.
    Texts Redraw() {
        return Step([](MainMenuAI& m) { m.refreshPassiveMenu(B(true)); });
    }
    // A short prefix makes a wide check: "send u0" with an empty result says that no such message
    // went out to any receiver, while a full method name narrows it to one kind of message.
    Texts Sent(const Texts& trace, const std::string& prefix) { return Lines(trace, prefix); }
};

// The three empty classes only give TEST_F its suite names, so each group can be run by filter;
// fixture and set-up are the same.
class MainMenuPassive : public ItemScreensTest {};
class MainMenuConsumable : public ItemScreensTest {};
class MainMenuPurchase : public ItemScreensTest {};

}  // namespace

TEST_F(MainMenuPassive, TheArcanesNotChosenTakeTheirItemsOut) {
    Passives({"Fire_A", "Air_B", "Earth_C", "Water_D", "Air_E"});
    Open();
    // With Fire and Water saved, Air_B and Earth_C go, but Air_E stays although Air is not in the
    // pair. The removal is therefore not a plain filter by the part before the underscore, and the
    // remaining items keep their order.
    EXPECT_EQ(Items("tUsablePassives"), (Texts{"Fire_A", "Water_D", "Air_E"}));
    // With no earlier choice the first remaining item is chosen, hence index 0.
    EXPECT_EQ(host.Var("sChosenPassive"), "s:Fire_A");
    EXPECT_EQ(host.Var("nCurrentPassive"), "n:0");
    EXPECT_EQ(host.Var("sContainerToGetBackFromPassiveMenu"), "s:HUDMenuArcanes");

    // In a campaign the arcane slots count; a chosen item keeps its place.
    shop.campaign = true;
    // These slots differ from the saved pair on purpose: if the endless preferences were still
    // read, Fire_A and Water_D would remain.
    host.SetSlots({"Earth", "Air", "", "", "", ""});
    host.SetText("sChosenPassive", "Earth_C");
    Open(S("HUDMenuSurvivalRecap"));
    EXPECT_EQ(Items("tUsablePassives"), (Texts{"Air_B", "Earth_C", "Air_E"}));
    // The index counts in the reduced list, not in the shop's: Earth_C is third of the five items
    // but second of Air_B, Earth_C, Air_E, so 1.
    EXPECT_EQ(host.Var("nCurrentPassive"), "n:1");
    EXPECT_EQ(host.Var("sContainerToGetBackFromPassiveMenu"), "s:HUDMenuSurvivalRecap");
}

TEST_F(MainMenuPassive, TheNextButtonSaysLaunchWhenNoConsumableScreenFollows) {
    struct Case {
        Value from;
        bool hideConsumables;
        const char* label;
    };
    // Either condition alone is enough for the launch label: coming from the recap, or consumables
    // hidden. The last two rows show that nil and HUDMenuArcanes as origin count alike.
    const Case cases[] = {
        {S("HUDMenuSurvivalRecap"), false, "T:btn_launch"},
        {OVXX::kNil, true, "T:btn_launch"},
        {OVXX::kNil, false, "T:btn_ok"},
        {S("HUDMenuArcanes"), false, "T:btn_ok"},
    };
    Passives({"Fire_A"});
    for (const Case& c : cases) {
        // Has to be set before Open, as the label is read right after it and nothing redraws the
        // screen in between.
        host.flow.SetVar(kMainMenuAI, "bHideConsumableMenu", Arg::Boolean(c.hideConsumables));
        Open(c.from);
        EXPECT_EQ(host.LabelText("HUDMenuPassif.CommonTablet_Label_EmptyBtn_Idle_Next"), c.label) << c.label;
    }
}

TEST_F(MainMenuPassive, TheDrawingFollowsTheBoughtLevel) {
    struct Case {
        Value stored;
        const char* selected;    // sSelectedPassivePower
        const char* priceAsked;  // "" when none
        const char* price;       // price label, then price and currency shown
        const char* choices;     // the three small choice icons
        const char* effect;      // effect label shown
        const char* preference;  // "Passive" of the endless set-up
        const char* icon;        // the pack level whose icon the choices show
    };
    // A price is asked for the level after the bought one: stored 1 asks Level2 and gives "200"
    // plus "11" for the two visible parts. A fraction is dropped, so 2.6 behaves as 2. Zero, an
    // empty string and -2 all count as not bought: Level1 is priced and nothing is selected. 12
    // acts like 3, the top level, where no price is asked and both parts are hidden, "00".
    const Case cases[] = {
        {N(3), "Fire_A", "", "00", "111", "1", "Fire_A", "3"},
        {N(2), "Fire_A", "Pack_Fire_A_Level3", "30011", "111", "1", "Fire_A", "2"},
        {N(2.6f), "Fire_A", "Pack_Fire_A_Level3", "30011", "111", "1", "Fire_A", "2"},
        {N(1), "Fire_A", "Pack_Fire_A_Level2", "20011", "111", "1", "Fire_A", "1"},
        {N(0), "", "Pack_Fire_A_Level1", "10011", "000", "0", "", "1"},
        {S(""), "", "Pack_Fire_A_Level1", "10011", "000", "0", "", "1"},
        {N(-2), "", "Pack_Fire_A_Level1", "10011", "000", "0", "", "1"},
        {N(12), "Fire_A", "", "00", "111", "1", "Fire_A", "3"},
    };
    Passives({"Fire_A"});
    // Opened once before the loop, which leaves Fire_A chosen for every row; from then on only the
    // stored level differs.
    Open();
    for (const Case& c : cases) {
        host.SetStored("InApp", "Fire_A", c.stored);
        // Without this the list would still hold what earlier draws asked, and the comparison with
        // a single pack name would fail.
        shop.asks.clear();
        const Texts trace = Redraw();
        // Used in failure messages only, so that the row with the empty string is still
        // recognisable.
        const std::string level = Text(c.stored).empty() ? "none" : Text(c.stored);
        EXPECT_EQ(Selected(), c.selected) << level;
        EXPECT_EQ(shop.asks, std::string(c.priceAsked).empty() ? Texts{} : Texts{c.priceAsked}) << level;
        const std::string looks = host.Looks({kPrice, kFaith});
        // The label's text is compared only while something is shown, since a hidden label may
        // still hold the price of an earlier row. Visible parts give, for example, "300" + "11" =
        // "30011".
        EXPECT_EQ((looks == "00" ? "" : host.LabelText(kPrice)) + looks, c.price) << level;
        EXPECT_EQ(ChoiceIcons(), c.choices) << level;
        EXPECT_EQ(host.Visible(kEffect), c.effect) << level;
        EXPECT_EQ(Stored("EndlessPreferences", "Passive"), c.preference) << level;
        const Texts animations = Sent(trace, "send u0 HUDAnimationFactory");
        ASSERT_FALSE(animations.empty()) << level;
        // The stop comes first in every row, also when the button is started again right after; in
        // the other order the animation just launched would be stopped.
        EXPECT_EQ(animations[0], "send u0 HUDAnimationFactory.onStopHUDAnimation(s:HUDMenuPassif.Socle)");
        // At the top level nothing is left to buy, so the stop stays the only animation message.
        if (std::string(c.priceAsked).empty()) {
            EXPECT_EQ(animations.size(), 1u) << level;
        } else {
            EXPECT_EQ(animations, (Texts{"send u0 HUDAnimationFactory.onStopHUDAnimation(s:HUDMenuPassif.Socle)",
                                         "send u0 HUDAnimationFactory.onLaunchHUDSpecificShopButton(s:HUDMenuPassif."
                                         "Socle, s:MainMenuAI)"}))
                << level;
        }
        // The item remains chosen in sChosenPassive in all rows, but the recap treats it as none
        // until level 1 is bought: empty button and help title instead of icon and name.
        if (std::string(c.selected).empty()) {
            EXPECT_EQ(host.Looks({kRecapIcon, kRecapEmpty}), "01") << level;
            EXPECT_EQ(host.LabelText(kRecapName), "T:lbl_passive_help_title") << level;
        } else {
            EXPECT_EQ(host.Looks({kRecapIcon, kRecapEmpty}), "10") << level;
            EXPECT_EQ(host.LabelText(kRecapName), "T:lbl_Fire_A") << level;
            // The icon shows the level owned, not the one for sale: stored 2 shows Level2 while
            // Level3 is priced. The table's icon value is not compared in rows without a
            // selection.
            EXPECT_EQ(images.Of(kRecapIcon), std::string("PackTex_Pack_Fire_A_Level") + c.icon) << level;
            EXPECT_EQ(images.Of(kConsoPassifChoice), std::string("PackTex_Pack_Fire_A_Level") + c.icon) << level;
        }
    }
    // The screen's texts and large icon, from the item's and the pack's data.
    EXPECT_EQ(host.LabelText("HUDMenuPassif.MenuPassifTablet_Label_ItemName"), "T:lbl_Fire_A");
    EXPECT_EQ(host.LabelText("HUDMenuPassif.MenuPassifTablet_Label_ItemDescription"), "T:lbl_Fire_A_desc");
    // These texts come from the last row drawn, stored level 12, which is why Level3 data is
    // expected. A row added at the end of the table with a lower level would change them.
    EXPECT_EQ(host.LabelText(kEffect), "T:lbl_effect_Pack_Fire_A_Level3");
    EXPECT_EQ(images.Of("HUDMenuPassif.MenuPassifTablet_ContainerPct_ItemIcon"), "PackTex_Pack_Fire_A_Level3");
}

TEST_F(MainMenuPassive, NothingChosenOrALeftoverOfAnotherArcane) {
    Passives({"Fire_A", "Air_B"});
    host.SetStored("InApp", "Air_B", N(2));
    host.SetStored("InApp", "Fire_A", N(1));
    Open();
    // A campaign keeps the endless set-up; the consumable link follows the
    // mission.
    host.SetText("sChosenPassive", "");
    // Stored by hand so that a campaign redraw writing its empty choice into the endless set-up
    // would be noticed.
    host.SetStoredString("EndlessPreferences", "Passive", S("Fire_A"));
    shop.campaign = true;
    host.SetSlots({"Fire", "Water", "", "", "", ""});
    Redraw();
    EXPECT_EQ(Selected(), "");
    EXPECT_EQ(ChoiceIcons(), "000");
    EXPECT_EQ(Stored("EndlessPreferences", "Passive"), "Fire_A");
    EXPECT_EQ(host.Visible("HUDMenuPassif.CommonTablet_Button_EmptyConsoChoice_Idle"), "1");

    // "Air_B" chosen in an earlier game with Air: dropped now.
    host.SetText("sChosenPassive", "Air_B");
    Redraw();
    EXPECT_EQ(host.Var("sChosenPassive"), "s:");
    EXPECT_EQ(Selected(), "");
    // Only the slots change here, with no new Open: the redraw judges the choice by the arcanes as
    // they are now.
    host.SetSlots({"Air", "Water", "", "", "", ""});
    host.SetText("sChosenPassive", "Air_B");
    Redraw();
    EXPECT_EQ(Selected(), "Air_B");

    // Outside campaigns the summary shows its empty button.
    shop.campaign = false;
    host.SetText("sChosenPassive", "");
    Redraw();
    // The counterpart of the campaign check above: outside a campaign the empty choice is written
    // through and replaces the stored Fire_A.
    EXPECT_EQ(Stored("EndlessPreferences", "Passive"), "");
    EXPECT_EQ(host.Looks({kRecapIcon, kRecapEmpty}), "01");
}

TEST_F(MainMenuPassive, MissingDisplayDataChangesNothing) {
    Passives({"Fire_A"});
    host.SetStored("InApp", "Fire_A", N(1));
    Open();
    // Price text, selection and choice icons joined into one string, taken at level 1 with
    // complete data. Each case must leave exactly this, which shows that the redraw gives up
    // before drawing anything rather than halfway.
    const std::string before = host.LabelText(kPrice) + Selected() + ChoiceIcons();
    struct Case {
        const char* what;
        std::function<void()> spoil;
    };
    const Case cases[] = {
        {"no item data", [&] { shop.items.erase("Fire_A"); }},
        {"short item data",
         [&] {
             shop.items["Fire_A"] = {Arg::Text("a"), Arg::Text("b"), Arg::Text("c")};
         }},
        {"no pack data", [&] { shop.packs.erase("Pack_Fire_A_Level1"); }},
        {"short pack data",
         [&] {
             shop.packs["Pack_Fire_A_Level1"] = {Arg::Text("a"), Arg::Number(1), Arg::Number(1)};
         }},
    };
    for (const Case& c : cases) {
        // Undoes the damage of the previous case, so that each case lacks one thing only. The list
        // of levelable items is then set to a single entry, and spoiling comes last so that it is
        // not overwritten.
        shop.AddPassive("Fire_A");
        shop.levelable = {"Fire_A"};
        c.spoil();
        host.SetStored("InApp", "Fire_A", N(1));
        const size_t mark = host.Mark();
        shop.asks.clear();
        const Texts trace = Redraw();
        // All four cases give the same single line, and it names the item, even where the pack's
        // data is what is missing or too short.
        EXPECT_EQ(host.LogSince(mark), (Texts{"No data for the pack named : Fire_A"})) << c.what;
        EXPECT_TRUE(shop.asks.empty()) << c.what;
        // Not even the stop of the shop button's animation goes out, though a normal redraw begins
        // with it.
        EXPECT_TRUE(Sent(trace, "send u0").empty()) << c.what;
        EXPECT_EQ(host.LabelText(kPrice) + Selected() + ChoiceIcons(), before) << c.what;
    }
}

TEST_F(MainMenuPassive, ClicksOfThePassiveScreen) {
    Passives({"Fire_A", "Water_B", "Fire_C"});
    host.SetStored("InApp", "Water_B", N(1));
    Open();
    // The middle item is the one at nCurrentPassive; 1 makes it Water_B, the only item bought
    // here. Open has chosen Fire_A, so the first click below has a choice to clear.
    host.flow.SetVar(kMainMenuAI, "nCurrentPassive", Arg::Number(1));

    // Choice twice: the middle item, then none.
    Click("HUDMenuPassif.MenuPassifTablet_ButtonPct_PassifChoice_Idle");
    EXPECT_EQ(host.Var("sChosenPassive"), "s:");
    Click("HUDMenuPassif.MenuPassifTablet_ButtonPct_PassifChoice_Idle");
    EXPECT_EQ(host.Var("sChosenPassive"), "s:Water_B");
    EXPECT_EQ(Selected(), "Water_B");

    // ItemIcon03 toggles item 2 of the levelable items; a tag without
    // digits is ignored.
    Click("HUDMenuPassif.MenuPassifTablet_ButtonPct_ItemIcon03_Idle");
    EXPECT_EQ(host.Var("sChosenPassive"), "s:Fire_C");
    EXPECT_EQ(Selected(), "");
    Click("HUDMenuPassif.MenuPassifTablet_ButtonPct_ItemIcon03_Idle");
    EXPECT_EQ(host.Var("sChosenPassive"), "s:");
    // The choice is already empty at this point, so this shows that a tag without digits chooses
    // nothing.
    Click("HUDMenuPassif.MenuPassifTablet_ButtonPct_ItemIcon_Idle");
    EXPECT_EQ(host.Var("sChosenPassive"), "s:");

    // Upgrade with none chosen only chooses the middle item; then it asks
    // for the next level's pack.
    Texts trace = Click("HUDMenuPassif.CommonTablet_Button_Upgrade_Idle");
    // Water_B again, so the icon clicks above changed the choice without moving nCurrentPassive.
    EXPECT_EQ(host.Var("sChosenPassive"), "s:Water_B");
    EXPECT_TRUE(Sent(trace, "send u0 FreemiumGameplayManagerAI").empty());
    trace = Click("HUDMenuPassif.CommonTablet_Button_Upgrade_Idle");
    // Level 1 is stored, so Level2 is requested. The last argument, MenuPassif, is one of the menu
    // names onProductPurchased takes to decide what to redraw.
    EXPECT_EQ(Sent(trace, "send u0 FreemiumGameplayManagerAI"),
              (Texts{"send u0 FreemiumGameplayManagerAI.onWantToPurchasePack(s:Pack_Water_B_Level2, s:MainMenuAI, "
                     "s:onProductPurchased, s:MenuPassif)"}));

    // Back, Help.
    trace = Click("HUDMenuPassif.CommonTablet_Button_Back_Idle");
    // Goes to HUDMenuArcanes because Open was given no origin. Going back sends 1 as the third
    // argument, whereas the links and Next send -1.
    EXPECT_EQ(Sent(trace, "send u0 HUDManagerAI"),
              (Texts{"send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuPassif.Container, s:HUDMenuArcanes.Container, "
                     "n:1, n:1)"}));
    trace = Click("HUDMenuPassif.CommonTablet_Button_Help_Idle");
    EXPECT_EQ(Sent(trace, "send u0 GenericPopupAI"),
              (Texts{"send u0 GenericPopupAI.onCreatePopup(n:4, s:T:lbl_passive_help, n:0, nil, nil, nil, "
                     "s:T:lbl_passive_help_title)"}));

    // While scrolling only the arrows are handled.
    host.flow.SetVar(kMainMenuAI, "bIsScrolling", Arg::Boolean(true));
    trace = Click("HUDMenuPassif.CommonTablet_Button_Back_Idle");
    EXPECT_TRUE(Sent(trace, "send u0").empty());
}

TEST_F(MainMenuPassive, LinksAndNextByKindOfGame) {
    struct Case {
        bool campaign;
        bool hideConsumables;
        const char* button;
        const char* to;    // the screen slid to; "" for none
        const char* back;  // sContainerToGetBackFromConsoMenu afterwards, "" when untouched
    };
    // The consumable link opens the same screen in both kinds of game, but its way back differs:
    // the passive screen in a campaign, the recap otherwise. Next goes on to the consumables only
    // in a campaign that does not hide them; the last two rows launch the game instead of sliding.
    const Case cases[] = {
        {true, false, "HUDMenuPassif.CommonTablet_Button_EmptyConsoChoice_Idle", "HUDMenuConso.Container",
         "s:HUDMenuPassif"},
        {false, false, "HUDMenuPassif.CommonTablet_Button_EmptyConsoChoice_Idle", "HUDMenuConso.Container",
         "s:HUDMenuSurvivalRecap"},
        {true, false, "HUDMenuPassif.CommonTablet_Button_ArcaneChoice_Idle", "HUDMenuArcanes.Container", ""},
        {false, false, "HUDMenuPassif.CommonTablet_Button_ArcaneChoice_Idle", "HUDMenuArcanes.Container", ""},
        {true, false, "HUDMenuPassif.CommonTablet_Button_Next_Idle", "HUDMenuConso.Container", "s:HUDMenuPassif"},
        {true, true, "HUDMenuPassif.CommonTablet_Button_Next_Idle", "", ""},
        {false, false, "HUDMenuPassif.CommonTablet_Button_Next_Idle", "", ""},
    };
    Passives({"Fire_A"});
    // An endless set-up with its tower and saved arcanes: Next starts it.
    host.SetText("sChosenMission", "MissionEndless_L00_Easy");
    for (const Case& c : cases) {
        shop.campaign = c.campaign;
        host.flow.SetVar(kMainMenuAI, "bHideConsumableMenu", Arg::Boolean(c.hideConsumables));
        // A marker no screen is called, written anew for each row, so a value left by the previous
        // click cannot pass for one set by this click.
        host.SetText("sContainerToGetBackFromConsoMenu", "unset");
        host.SetText("sContainerToGetBackFromArcaneMenu", "unset");
        const size_t mark = host.Mark();
        const Texts trace = Click(c.button);
        const Texts slides = Sent(trace, "send u0 HUDManagerAI.onAnimateHUDMenu");
        const std::string what = std::string(c.button) + (c.campaign ? " campaign" : " endless");
        if (std::string(c.to).empty()) {
            // playGame: the launch, not a slide.
            EXPECT_TRUE(slides.empty()) << what;
            // A weak check: the click must leave some line in the log or the trace. The count of
            // playGame calls is tested with the Play buttons further down.
            EXPECT_GT(host.LogSince(mark).size() + trace.size(), 0u) << what;
        } else {
            ASSERT_EQ(slides.size(), 1u) << what;
            EXPECT_EQ(slides[0], "send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuPassif.Container, s:" +
                                     std::string(c.to) + ", n:-1, n:1)")
                << what;
        }
        // Rows with an empty value skip this check, so they do not prove that the variable was
        // left alone.
        if (!std::string(c.back).empty()) {
            EXPECT_EQ(host.Var("sContainerToGetBackFromConsoMenu"), c.back) << what;
        }
        // Picks the two arcane link rows by the button's name. In a campaign the marker survives;
        // outside it the recap's container, with its ".Container" ending, becomes the way back.
        if (std::string(c.button).find("Arcane") != std::string::npos) {
            EXPECT_EQ(host.Var("sContainerToGetBackFromArcaneMenu"),
                      c.campaign ? "s:unset" : "s:HUDMenuSurvivalRecap.Container")
                << what;
        }
    }
}

// Play on an item screen of the endless set-up leads where the set-up's own
// Play does: the tower list with no tower chosen, the arcane screen without
// a saved pair, else the game. In a campaign mission the consumable
// screen's Play starts from the arcanes the mission's screen chose.
TEST_F(MainMenuConsumable, PlayOnTheEndlessItemScreensLeadsWhereTheSetUpsPlayDoes) {
    struct Case {
        const char* button;
        const char* tower;
        bool savedArcanes;
        const char* slide;  // the screen slid to from the item screen; "" for none
        bool plays;
    };
    // The tower is looked at before the arcanes: a row without tower slides to the tower list even
    // with a full pair saved. Both item screens must give the same three results.
    const Case cases[] = {
        {"HUDMenuConso.CommonTablet_Button_EmptyBtn_Idle_Next", "", true, "HUDMenuEndless.Container", false},
        {"HUDMenuConso.CommonTablet_Button_EmptyBtn_Idle_Next", "MissionEndless_L00_Easy", false,
         "HUDMenuArcanes.Container", false},
        {"HUDMenuConso.CommonTablet_Button_EmptyBtn_Idle_Next", "MissionEndless_L00_Easy", true, "", true},
        {"HUDMenuPassif.CommonTablet_Button_EmptyBtn_Idle_Next", "", true, "HUDMenuEndless.Container", false},
        {"HUDMenuPassif.CommonTablet_Button_EmptyBtn_Idle_Next", "MissionEndless_L00_Easy", false,
         "HUDMenuArcanes.Container", false},
        {"HUDMenuPassif.CommonTablet_Button_EmptyBtn_Idle_Next", "MissionEndless_L00_Easy", true, "", true},
    };
    for (const Case& c : cases) {
        // The part before the first dot, for instance HUDMenuConso, which is also the screen the
        // slide has to start from.
        const std::string screen = std::string(c.button).substr(0, std::string(c.button).find('.'));
        SCOPED_TRACE(screen + " tower '" + c.tower + (c.savedArcanes ? "' saved arcanes" : "' no saved arcanes"));
        host.SetText("sChosenMission", c.tower);
        // Emptying one entry is enough to break the pair; Arcane01 keeps Fire from the fixture. It
        // is written in every row, so the order of rows does not matter.
        host.SetStoredString("EndlessPreferences", "Arcane02", S(c.savedArcanes ? "Water" : ""));
        // The log grows over the whole test, so the calls of one click are the difference between
        // the counts after and before it.
        const int played = host.Logged("MainMenuAI.playGame()");
        const Texts slides = Sent(Click(c.button), "send u0 HUDManagerAI.onAnimateHUDMenu");
        if (std::string(c.slide).empty()) {
            EXPECT_TRUE(slides.empty());
        } else {
            EXPECT_EQ(slides, (Texts{"send u0 HUDManagerAI.onAnimateHUDMenu(s:" + screen + ".Container, s:" + c.slide +
                                     ", n:-1, n:0)"}));
        }
        EXPECT_EQ(host.Logged("MainMenuAI.playGame()") - played, c.plays ? 1 : 0);
    }
    // A zero count would also come from a mistyped message. The same text is expected exactly once
    // at the end of the test, which proves that it matches what the program logs.
    EXPECT_EQ(host.Logged("[Mission Selection] the launch button has been set selectible whereas 2 arcannes hasn't "
                          "been chosen."),
              0);
    // A campaign mission: the arcanes of its own screen, none here.
    shop.campaign = true;
    host.SetText("sChosenMission", "Mission01");
    // The saved Fire and Water do not help here: a campaign mission looks at its own slots, which
    // this test never fills, so Play warns and no menu slides.
    EXPECT_TRUE(Sent(Click("HUDMenuConso.CommonTablet_Button_EmptyBtn_Idle_Next"), "send u0 HUDManagerAI").empty());
    EXPECT_EQ(host.Logged("[Mission Selection] the launch button has been set selectible whereas 2 arcannes hasn't "
                          "been chosen."),
              1);
}

TEST_F(MainMenuConsumable, ClicksOfTheConsumableScreen) {
    shop.usable = {"Consumable_Bomb", "Consumable_Heal"};
    for (const std::string& name : shop.usable) {
        shop.AddItem(name);
    }
    // Only Heal gets packs. Bomb is left without any for the warning tested further down.
    shop.packsOfItem["Consumable_Heal"] = {"Pack_Heal_5", "Pack_Heal_10"};
    host.SetStored("InApp", "Consumable_Heal", N(3));
    host.SetStored("InApp", "Consumable_Bomb", N(2));
    Step([](MainMenuAI& m) { m.openConsumableMenu(OVXX::kNil); });
    // Index 1 is Consumable_Heal, the middle item for Buy and Choice.
    host.flow.SetVar(kMainMenuAI, "nCurrentConsumable", Arg::Number(1));

    // Buy with nothing chosen chooses the middle item.
    host.SetText("sChosenConsumable", "");
    Texts trace = Click("HUDMenuConso.CommonTablet_Button_Buy_Idle");
    EXPECT_EQ(host.Var("sChosenConsumable"), "s:Consumable_Heal");
    EXPECT_TRUE(Sent(trace, "send u0 FreemiumGameplayManagerAI").empty());
    // Then it buys the item's first pack.
    trace = Click("HUDMenuConso.CommonTablet_Button_Buy_Idle");
    // The first entry of the item's pack list is taken, Pack_Heal_5. Unlike the passive's upgrade,
    // the pack does not depend on the stored count of 3. The menu name handed over is Conso, which
    // brings the purchase back to this screen.
    EXPECT_EQ(Sent(trace, "send u0 FreemiumGameplayManagerAI"),
              (Texts{"send u0 FreemiumGameplayManagerAI.onWantToPurchasePack(s:Pack_Heal_5, s:MainMenuAI, "
                     "s:onProductPurchased, s:Conso)"}));
    // An item without packs: a warning, nothing bought.
    host.SetText("sChosenConsumable", "Consumable_Bomb");
    size_t mark = host.Mark();
    trace = Click("HUDMenuConso.CommonTablet_Button_Buy_Idle");
    EXPECT_EQ(host.LogSince(mark), (Texts{"No pack for item named : Consumable_Bomb"}));
    EXPECT_TRUE(Sent(trace, "send u0 FreemiumGameplayManagerAI").empty());

    // Choice twice: none, then the middle item.
    Click("HUDMenuConso.MenuConsoTablet_ButtonPct_ConsoChoice_Idle");
    EXPECT_EQ(host.Var("sChosenConsumable"), "s:");
    Click("HUDMenuConso.MenuConsoTablet_ButtonPct_ConsoChoice_Idle");
    EXPECT_EQ(host.Var("sChosenConsumable"), "s:Consumable_Heal");

    // An item icon chooses by its number.
    Click("HUDMenuConso.MenuConsoTablet_ContainerPct_ItemIcon01");
    EXPECT_EQ(host.Var("sChosenConsumable"), "s:Consumable_Bomb");

    // Back, Help, the passive link.
    trace = Click("HUDMenuConso.CommonTablet_Button_Back_Idle");
    EXPECT_EQ(Sent(trace, "send u0 HUDManagerAI"),
              (Texts{"send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuConso.Container, s:HUDMenuPassif.Container, "
                     "n:1, n:1)"}));
    trace = Click("HUDMenuConso.CommonTablet_Button_Help_Idle");
    EXPECT_EQ(Sent(trace, "send u0 GenericPopupAI"),
              (Texts{"send u0 GenericPopupAI.onCreatePopup(n:4, s:T:lbl_consumable_help, n:0, nil, nil, nil, "
                     "s:T:lbl_consumable_help_title)"}));
    shop.AddPassive("Fire_A");
    trace = Click("HUDMenuConso.MenuConsoTablet_ButtonPct_PassifChoice_Idle");
    EXPECT_EQ(Sent(trace, "send u0 HUDManagerAI.onAnimateHUDMenu"),
              (Texts{"send u0 HUDManagerAI.onAnimateHUDMenu(s:HUDMenuConso.Container, s:HUDMenuPassif.Container, "
                     "n:-1, n:1)"}));
    // Where the passive screen later goes back to depends on the kind of game: the recap here, the
    // arcane screen once campaign is set below.
    EXPECT_EQ(host.Var("sContainerToGetBackFromPassiveMenu"), "s:HUDMenuSurvivalRecap");
    shop.campaign = true;
    Click("HUDMenuConso.MenuConsoTablet_ButtonPct_PassifChoice_Idle");
    EXPECT_EQ(host.Var("sContainerToGetBackFromPassiveMenu"), "s:HUDMenuArcanes");

    // While scrolling nothing but the arrows.
    host.flow.SetVar(kMainMenuAI, "bIsScrolling", Arg::Boolean(true));
    trace = Click("HUDMenuConso.CommonTablet_Button_Back_Idle");
    EXPECT_TRUE(Sent(trace, "send u0").empty());
}

TEST_F(MainMenuPurchase, APurchaseRedrawsTheMenuItCameFrom) {
    // What only some redraws leave in the trace or the log.
    const char* signs[] = {
        "now u0 HUDAnimationFactory.onStopHUDAnimationShopButtonOfMenu(s:HUDMenuEndlessDLC.Container)",
        "now u0 HUDAnimationFactory.onStopHUDAnimationShopButtonOfMenu(s:HUDMenuEndless.Container)",
        "now u0 HUDAnimationFactory.onStopHUDAnimation(s:HUDMenuConso.Socle)",
        "call hud.callAction(u0, s:HUDMenuPassif.InitCarouselElement_00)",
        "[ArcaneMenu] Refresh menu arcanes because a product has been purchased.",
    };
    struct Case {
        Value menu;
        const char* shows;  // which signs, in order
    };
    // "00100" means that only the third sign, the consumable screen's, is found. MenuArcanes gives
    // "00011": a purchase made there redraws the passive screen as well as the arcanes. MenuMain
    // shows no sign and is recognised by the recommended pack instead.
    const Case cases[] = {
        {S("MenuMain"), "00000"}, {S("HUDMenuEndlessDLC."), "10000"}, {S("HUDMenuEndless."), "01000"},
        {S("Conso"), "00100"},    {S("MenuPassif"), "00010"},         {S("MenuArcanes"), "00011"},
    };
    shop.usable = {"Consumable_Bomb"};
    shop.AddItem("Consumable_Bomb");
    shop.packsOfItem["Consumable_Bomb"] = {"Pack_Bomb"};
    Passives({"Fire_A"});
    Open();
    host.SetText("sChosenConsumable", "Consumable_Bomb");
    for (const Case& c : cases) {
        // A stale value put in before each purchase; only the main menu's redraw is expected to
        // replace it.
        host.SetText("sRecommandedPack", "Pack_Old");
        const size_t mark = host.Mark();
        const Texts trace = Step([&](MainMenuAI& m) { m.onProductPurchased(1, &c.menu); });
        const std::string menu = Text(c.menu);
        // The faith labels first.
        ASSERT_FALSE(trace.empty()) << menu;
        EXPECT_EQ(trace[0], "pkg PeltoShop.getRemainingMoney(s:Korvas)") << menu;
        // Compares two truth values: the old pack must survive for every menu except MenuMain, and
        // must be gone for that one.
        EXPECT_EQ(host.Var("sRecommandedPack") == "s:Pack_Old", menu != "MenuMain") << menu;
        // Trace and log are joined into one text, so a sign is found whichever of the two it was
        // written to.
        std::string all;
        for (const std::string& line : trace) {
            all += line + "\n";
        }
        for (const std::string& line : host.LogSince(mark)) {
            all += line + "\n";
        }
        std::string shows;
        for (const char* sign : signs) {
            shows += all.find(sign) != std::string::npos ? "1" : "0";
        }
        EXPECT_EQ(shows, c.shows) << menu;
    }
    // Nothing to read: nothing happens.
    for (const Value& bad : {OVXX::kNil, N(4), B(true)}) {
        const Texts trace = Step([&](MainMenuAI& m) { m.onProductPurchased(1, &bad); });
        EXPECT_TRUE(trace.empty());
    }
    // No argument at all, with a null pointer: the count has to be checked before the first
    // argument is read.
    const Texts none = Step([](MainMenuAI& m) { m.onProductPurchased(0, nullptr); });
    EXPECT_TRUE(none.empty());
}

TEST_F(MainMenuPurchase, TheEndlessSetUpComesBack) {
    // This test adds no passive to the shop; the stored name alone is enough to bring the choice
    // back.
    host.SetStoredString("EndlessPreferences", "Passive", S("Fire_A"));
    host.SetStoredString("EndlessPreferences", "Consumable", S("Consumable_Bomb"));
    host.SetStoredString("EndlessPreferences", "Tower", S("Endless_L02_Easy"));
    shop.usable = {"Consumable_Bomb"};
    shop.AddItem("Consumable_Bomb");
    const Texts trace = Step([](MainMenuAI& m) { m.restoreEndlessPreferences(); });
    EXPECT_EQ(host.Var("sChosenPassive"), "s:Fire_A");
    EXPECT_EQ(host.Var("sChosenConsumable"), "s:Consumable_Bomb");
    // The tower's name is taken over unchanged as the chosen mission.
    EXPECT_EQ(host.Var("sChosenMission"), "s:Endless_L02_Easy");
    EXPECT_EQ(host.Var("sContainerToGetBackFromArcaneMenu"), "s:HUDMenuSurvivalRecap.Container");
    // The consumable screen was redrawn last: its price asked.
    EXPECT_FALSE(Lines(trace, "pkg PeltoShop.getAllPackOfItem(").empty());
}
