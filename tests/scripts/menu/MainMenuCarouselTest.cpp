// The consumable carousel of the main menu: the ring indices, the
// elements' icons and stocks, the opening, the choice of an item and what
// it selects for the game, the choice buttons of the other menus, and the
// shop's missing data.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MainMenuHost.h"
#include "MenuTags.h"
#include "support/AIProbeModel.h"
#include "support/MenuSaves.h"

using namespace main_menu_test;

namespace {

// The first three tags are read together by ChoiceButtons. The two summary tags, the choice and
// its empty button, are checked as a pair: "10" means an item is shown there and "01" means the
// empty button is.
constexpr const char* kChoice = "HUDMenuConso.MenuConsoTablet_ButtonPct_ConsoChoice_Idle";
constexpr const char* kPassifChoice = "HUDMenuPassif.MenuPassifTablet_ButtonPct_ConsoChoice_Idle";
constexpr const char* kArcanesChoice = "HUDMenuArcanes.MenuArcanesTablet_ButtonPct_ConsoChoice_Idle";
constexpr const char* kRecapChoice = "HUDMenuSurvivalRecap.MenuSurvivalRecapTablet_ButtonPct_ConsoChoice_Idle";
constexpr const char* kRecapScrollName = "HUDMenuSurvivalRecap.MenuSurvivalRecapTablet_Label_ScrollName";
constexpr const char* kRecapConsoEmpty = "HUDMenuSurvivalRecap.CommonTablet02_Button_ConsoBtn_Idle_ConsoChoice";

// The order matters to every expectation below: ring indices are positions in this list counted
// from 0, Choose counts the same positions from 1, and the fixture derives each price from the
// position.
const Texts kSix = {"Consumable_Bomb",     "Consumable_Heal", "Consumable_Freeze",
                    "Consumable_Continue", "Consumable_Rage", "Consumable_Shield"};

// Builds the tag of one carousel element with a two-digit suffix: Element("Label_Stock", 2) gives
// "HUDMenuConso.MenuConsoTablet_Label_Stock02".
std::string Element(const char* part, int k) {
    char tag[96];
    std::snprintf(tag, sizeof tag, "HUDMenuConso.MenuConsoTablet_%s%02d", part, k);
    return tag;
}

// Fixture that drives the menu model against a scripted shop and real screen templates. A test
// changes the shop, the stored stocks or the model's variables, calls one model method through
// Run, Ring or Choose, and then reads the outcome from four places: the model's variables, the
// labels and looks on the screens, the session and stored values, and the trace of calls and
// events. Screens, save preset, items and stocks are all in place before a test body starts.
class MainMenuCarousel : public ::testing::Test {
protected:
    MainMenuCarousel() : shop(host), images(host), watch(host) {
        // The first entry spells out std::pair so that the list has an element type; the other
        // braces then convert to it. Each pair is the screen's instance name in the tags and the
        // name of the template it is built from.
        for (const auto& [instance, name] : {std::pair{"HUDMenuConso", "HUDMenuConsoTablet"},
                                             {"HUDMenuPassif", "TabletPassif"},
                                             {"HUDMenuArcanes", "HUDMenuArcanesTablet"},
                                             {"HUDMenuSurvivalRecap", "HUDMenuSurvivalRecapTablet"}}) {
            EXPECT_TRUE(watch.Add(instance, name, ScreenTemplate(name))) << name;
        }
        menu_saves::Apply(host.flow, kMainMenuAI, menu_saves::Preset::kFresh);
        host.SetTablet(true);
        Items(kSix);
        // Stocks: 3, 7, 0, 5, 150 and none for the last.
        const float stocks[] = {3, 7, 0, 5, 150};
        // Five stocks for six items: Consumable_Shield gets no entry at all, which is a different
        // case from a stock of 0. StockLabels and WhatIsNeverSelected both depend on that gap.
        for (int i = 0; i < 5; ++i) {
            host.SetStored("InApp", kSix[i].c_str(), N(stocks[i]));
        }
        // With this slot traced, the element reset actions appear in the trace as "call
        // hud.callAction(" lines, which the tests count or require to be absent.
        host.flow.TraceSlots({Slot::hud_callAction});
    }
    // Makes the names usable and gives each one item data and a pack. The price grows by one per
    // position from 200, so with kSix the bomb costs 200, the heal 201 and the freeze 202, and a
    // price label tells which item it belongs to.
    void Items(const Texts& names) {
        shop.usable = names;
        float price = 200;
        for (const std::string& name : names) {
            shop.items[name] = MenuShopAnswers::Item("Tex_" + name, "lbl_" + name);
            shop.Sell(name, "Pack_" + name, price++);
        }
    }
    // The trace is cleared first, so the returned lines belong to this body alone and not to the
    // set-up or an earlier step.
    Texts Run(const std::function<void(MainMenuAI&)>& body) {
        host.flow.ClearTrace();
        host.Run(body);
        return host.flow.TraceTexts();
    }
    // Computes a ring without opening the menu. It refills the model's own tConsumables table with
    // the names and leaves them there, then copies the five results in the order l2, l1, c, r1,
    // r2.
    std::vector<float> Ring(const Texts& names, float index, float delta) {
        std::vector<float> ring;
        host.As([&](MainMenuAI& m) {
            const Value t = m.GetVariable(S("tConsumables"));
            OVXX::table.empty(t);
            for (const std::string& name : names) {
                OVXX::table.add(t, S(name.c_str()));
            }
            const OVXX::AIResults<5> r = m.getCarouselIndices(t, N(index), N(delta));
            for (int i = 0; i < 5; ++i) {
                ring.push_back(r[i].GetNumber());
            }
        });
        return ring;
    }
    // Copies a table variable of the model as numbers. For tConsumables, which holds item names,
    // only the size of the result is meaningful.
    std::vector<float> Numbers(const char* variable) {
        std::vector<float> numbers;
        host.As([&](MainMenuAI& m) {
            const Value t = m.GetVariable(S(variable));
            const int size = static_cast<int>(OVXX::table.getSize(t).ToNumber());
            for (int i = 0; i < size; ++i) {
                numbers.push_back(OVXX::table.getAt(t, N(static_cast<float>(i))).ToNumber());
            }
        });
        return numbers;
    }
    // The item each element's icon shows.
    Texts Shown() {
        Texts shown;
        for (int k = 0; k < 5; ++k) {
            // Items named each texture "Tex_" plus the item, so cutting four characters gives the
            // item back. Any other image name is kept whole, so an icon that was not filled shows
            // up in a failed comparison instead of passing for an item.
            const std::string name = images.Of(Element("ContainerPct_ItemIcon", k));
            shown.push_back(name.rfind("Tex_", 0) == 0 ? name.substr(4) : name);
        }
        return shown;
    }
    // Turns ring positions into item names, to compare with Shown. With a list of three, {1, 2, 0,
    // 1, 2} gives heal, freeze, bomb, heal, freeze. The positions are not checked, so they must
    // lie inside the list given.
    Texts Items(const std::vector<int>& indices, const Texts& names = kSix) {
        Texts items;
        for (int i : indices) {
            items.push_back(names[static_cast<size_t>(i)]);
        }
        return items;
    }
    // The index counts from 1, unlike the ring's: Choose(2) picks Consumable_Heal, at position 1
    // of kSix. The trace is cleared first, so a test can read the events of this choice
    // afterwards.
    bool Choose(int index) {
        bool result = false;
        host.flow.ClearTrace();
        host.Run([&](MainMenuAI& m) { result = m.chooseConsumableByIndex(N(static_cast<float>(index))).IsTrue(); });
        return result;
    }
    // Reads the stored endless preference as the menu script. A missing entry reads "nil" and a
    // cleared one reads "", so the tests can tell the two apart.
    std::string Preference() {
        std::string text;
        host.flow.RunAs(kMainMenuAI, [&] {
            const Value v =
                peltoSave::getStoredString(peltoSave::getStoredDictionary(S("EndlessPreferences")), S("Consumable"));
            text = v.type == Value::kTypeNil ? "nil" : Text(v);
        });
        return text;
    }
    // What the game session holds for the player, as opposed to sChosenConsumable, which is the
    // item displayed in the menu. The two differ for an item that may be looked at but not taken.
    std::string Selected() { return host.SessionString("Player1", "sSelectedConsumable"); }
    // One character for each button in the order consumable, passive, arcanes menu: "111" when all
    // three show the choice, "000" when none does.
    std::string ChoiceButtons() { return host.Looks({kChoice, kPassifChoice, kArcanesChoice}); }

    // The host has to stay the first member: members are built in declaration order, and the other
    // three are constructed from it.
    MainMenuHost host;
    MenuShopAnswers shop;
    MenuImageNames images;
    ScreenWatch watch;
};

}  // namespace

TEST_F(MainMenuCarousel, RingIndicesAroundTheMovedCentre) {
    struct Case {
        size_t items;
        float index;
        float delta;
        std::vector<float> ring;  // l2, l1, c, r1, r2
    };
    // The centre is index + delta wrapped into the list, and the neighbours wrap the same way. For
    // 6 items, 5 + 1 = 6 wraps to 0, with 4 and 5 on its left. An index of -7 becomes -7 + 12 = 5,
    // and -13 becomes -13 + 18 = 5, so one added turn is not enough. With one item every place is
    // 0, and an empty list also gives five zeros.
    const Case cases[] = {
        {6, 0, 0, {4, 5, 0, 1, 2}},
        {6, 0, 1, {5, 0, 1, 2, 3}},
        {6, 0, -1, {3, 4, 5, 0, 1}},
        {6, 5, 1, {4, 5, 0, 1, 2}},
        {3, 0, 0, {1, 2, 0, 1, 2}},
        {1, 0, 1, {0, 0, 0, 0, 0}},
        {0, 3, 1, {0, 0, 0, 0, 0}},
        // A tampered index below -n is brought back into the ring.
        {6, -7, 0, {3, 4, 5, 0, 1}},
        {6, -13, 0, {3, 4, 5, 0, 1}},
    };
    for (const Case& c : cases) {
        const Texts names(kSix.begin(), kSix.begin() + static_cast<long>(c.items));
        EXPECT_EQ(Ring(names, c.index, c.delta), c.ring) << c.items << " " << c.index << " " << c.delta;
    }
}

TEST_F(MainMenuCarousel, OpeningTakesTheFirstItemFillsTheRingAndMeasuresOnce) {
    // No container is passed, so the menu falls back to HUDMenuPassif as the place to return to.
    // Nothing is chosen yet either, which is why the first item becomes the choice.
    const Texts trace = Run([](MainMenuAI& m) { EXPECT_TRUE(m.openConsumableMenu(OVXX::kNil).IsTrue()); });
    EXPECT_EQ(host.Var("sContainerToGetBackFromConsoMenu"), "s:HUDMenuPassif");
    EXPECT_EQ(host.Var("sChosenConsumable"), "s:Consumable_Bomb");
    EXPECT_EQ(host.Var("nCurrentConsumable"), "n:0");
    EXPECT_EQ(Numbers("tConsumables").size(), 6u);
    EXPECT_EQ(Numbers("tCurrentCarouselIndex"), (std::vector<float>{4, 5, 0, 1, 2}));
    EXPECT_EQ(Shown(), Items({4, 5, 0, 1, 2}));
    // Each element shows its own item's stock, the middle one in 02.
    EXPECT_EQ(host.LabelText(Element("Label_Stock", 0)), "x99+");
    // The centre element holds item 0, the bomb, with its stock of 3. Element 00 holds item 4,
    // Consumable_Rage, whose 150 is above the highest number the label writes out.
    EXPECT_EQ(host.LabelText(Element("Label_Stock", 2)), "x3");
    // Counts the reset actions over all elements: the tag prefix matches 00 to 04 alike, so five
    // is a total, one for each place in the ring on this first opening.
    int inits = 0;
    for (const std::string& line : trace) {
        inits += line.find("call hud.callAction(") == 0 &&
                 line.find("HUDMenuConso.InitCarouselElement_0") != std::string::npos;
    }
    EXPECT_EQ(inits, 5);
    // Element 00, at the ring's end, is two thirds of element 01's size.
    const std::vector<float> geometry = Numbers("tConsuActionsParameters");
    // An assertion that ends the test, because the lines after it index into the vector.
    ASSERT_EQ(geometry.size(), 6u);
    EXPECT_NEAR(geometry[0], 2.0f / 3.0f, 1e-4f);
    EXPECT_NEAR(geometry[1], 2.0f / 3.0f, 1e-4f);

    // Opened again from the summary on the chosen item: measured once only.
    host.SetText("sChosenConsumable", "Consumable_Rage");
    Run([](MainMenuAI& m) { m.openConsumableMenu(S("HUDMenuSurvivalRecap")); });
    EXPECT_EQ(host.Var("sContainerToGetBackFromConsoMenu"), "s:HUDMenuSurvivalRecap");
    EXPECT_EQ(host.Var("nCurrentConsumable"), "n:4");
    // Still six values after the second opening: measuring again and appending would have left
    // twelve.
    EXPECT_EQ(Numbers("tConsuActionsParameters").size(), 6u);
    EXPECT_EQ(Shown(), Items({2, 3, 4, 5, 0}));
}

TEST_F(MainMenuCarousel, TheRingFollowsTheItemCount) {
    // A turn by +1: the centre and the ring move on.
    Run([](MainMenuAI& m) { m.openConsumableMenu(OVXX::kNil); });
    // Moves the centre directly, as a turn of the carousel would leave it. The refresh with nil
    // then redraws the elements, whereas the later tests pass true to keep them as they are.
    host.flow.SetVar(kMainMenuAI, "nCurrentConsumable", FlowModelHost::Arg::Number(1));
    Run([](MainMenuAI& m) { m.refreshConsumableMenu(OVXX::kNil); });
    EXPECT_EQ(Numbers("tCurrentCarouselIndex"), (std::vector<float>{5, 0, 1, 2, 3}));
    EXPECT_EQ(Shown(), Items({5, 0, 1, 2, 3}));
    // The pack's screen has the reset actions the redraw runs.
    EXPECT_EQ(host.Logged("InitCarouselElement"), 0);

    // Three items repeat in the ring.
    const Texts three = {"Consumable_Bomb", "Consumable_Heal", "Consumable_Freeze"};
    // Only the usable list is replaced; item data, packs and prices from the fixture remain. The
    // next opening has to read this list again for the ring to shrink to three.
    shop.usable = three;
    host.flow.SetVar(kMainMenuAI, "nCurrentConsumable", FlowModelHost::Arg::Number(0));
    Run([](MainMenuAI& m) { m.openConsumableMenu(OVXX::kNil); });
    EXPECT_EQ(Shown(), Items({1, 2, 0, 1, 2}, three));

    // A tampered current index still shows items of the list.
    host.flow.SetVar(kMainMenuAI, "nCurrentConsumable", FlowModelHost::Arg::Number(-7));
    shop.usable = kSix;
    // This name is not in the list, so the opening finds no position for it and works on from the
    // current index. That is how -7 reaches the ring code: -7 + 12 = 5 becomes the centre, with 3
    // and 4 before it and 0 and 1 after.
    host.SetText("sChosenConsumable", "Consumable_None");
    Run([](MainMenuAI& m) { m.openConsumableMenu(OVXX::kNil); });
    EXPECT_EQ(Numbers("tCurrentCarouselIndex"), (std::vector<float>{3, 4, 5, 0, 1}));

    // No items: nothing to show, nothing chosen.
    shop.usable.clear();
    host.SetText("sChosenConsumable", "");
    // With an empty list the opening still leaves a ring of five zeros, but those zeros point at
    // no item, so no element may be reset or drawn.
    const Texts empty = Run([](MainMenuAI& m) { m.openConsumableMenu(OVXX::kNil); });
    EXPECT_EQ(host.Var("sChosenConsumable"), "s:");
    EXPECT_EQ(Numbers("tCurrentCarouselIndex"), (std::vector<float>{0, 0, 0, 0, 0}));
    for (const std::string& line : empty) {
        EXPECT_EQ(line.find("InitCarouselElement"), std::string::npos) << line;
    }
}

TEST_F(MainMenuCarousel, StockLabels) {
    struct Case {
        const char* item;
        const char* text;
        std::vector<float> colour;
    };
    // The limit includes 99: a stock of 99 is written out, and 150 becomes "x99+". Zero has its
    // own colour. An item with no stock entry gets a bare "x" in the ordinary colour, not the
    // colour of zero.
    const Case cases[] = {
        {"Consumable_Rage", "x99+", {10, 65, 75, 255}},
        {"Consumable_Freeze", "x0", {26, 13, 10, 255}},
        {"Consumable_Heal", "x99", {10, 65, 75, 255}},
        {"Consumable_Shield", "x", {10, 65, 75, 255}},
    };
    host.SetStored("InApp", "Consumable_Heal", N(99));
    const std::string label = Element("Label_Stock", 2);
    for (const Case& c : cases) {
        Run([&](MainMenuAI& m) { m.showItemStock(S(c.item), S(label.c_str())); });
        ScriptTestHost::Scope scope(host.flow.Host());
        const std::vector<float> colour =
            host.flow.Host().Call(Slot::hud_getComponentForegroundColor, {host.Component(label)}).Numbers();
        // Text and component count are compared as one string, such as "x99+ 4", and the check
        // does not end the test. The condition below therefore guards the indexing.
        EXPECT_EQ(host.LabelText(label) + " " + std::to_string(colour.size()), std::string(c.text) + " 4") << c.item;
        if (colour.size() == 4) {
            for (size_t i = 0; i < 4; ++i) {
                // Accepts colours on either scale: a component above 1 is taken as 0 to 255, and
                // one up to 1 is multiplied by 255. This is unambiguous here because every
                // expected component is at least 10.
                EXPECT_NEAR(colour[i] > 1.0f ? colour[i] : colour[i] * 255.0f, c.colour[i], 0.5f) << c.item;
            }
        }
    }
    // A missing label: nothing.
    Run([](MainMenuAI& m) { m.showItemStock(S("Consumable_Rage"), S("HUDMenuConso.Nothing")); });
}

TEST_F(MainMenuCarousel, ChoosingAnItemSelectsItForTheGameAndTheEndlessSetUp) {
    EXPECT_TRUE(Choose(2));
    EXPECT_EQ(host.Var("sChosenConsumable"), "s:Consumable_Heal");
    EXPECT_EQ(Selected(), "Consumable_Heal");
    EXPECT_EQ(ChoiceButtons(), "111");
    EXPECT_EQ(images.Of(kChoice), "Tex_Consumable_Heal");
    EXPECT_EQ(images.Of(kPassifChoice), "Tex_Consumable_Heal");
    EXPECT_EQ(images.Of(kRecapChoice), "Tex_Consumable_Heal");
    EXPECT_EQ(Preference(), "Consumable_Heal");
    EXPECT_EQ(host.Looks({kRecapChoice, kRecapConsoEmpty}), "10");
    EXPECT_EQ(host.LabelText(kRecapScrollName), "T:lbl_Consumable_Heal");
    EXPECT_EQ(host.LabelText("HUDMenuConso.MenuConsoTablet_Label_ItemName"), "T:lbl_Consumable_Heal");
    EXPECT_EQ(host.LabelText("HUDMenuConso.MenuConsoTablet_Label_ItemDescription"), "T:lbl_Consumable_Heal_desc");
    // Three results in one string: the price "201", then "11" for the visible price label and its
    // container.
    EXPECT_EQ(host.LabelText("HUDMenuConso.MenuConsoTablet_Label_Price") +
                  host.Looks({"HUDMenuConso.MenuConsoTablet_Label_Price",
                              "HUDMenuConso.CommonTablet_Container_Faith_ItemPrice"}),
              "20111");
    // The stop and the launch are traced under different prefixes, "now" and "send", so they are
    // filtered separately. Their order relative to each other is not checked.
    EXPECT_EQ(host.flow.TraceTexts("now u0 HUDAnimationFactory"),
              (Texts{"now u0 HUDAnimationFactory.onStopHUDAnimation(s:HUDMenuConso.Socle)"}));
    EXPECT_EQ(host.flow.TraceTexts("send u0 HUDAnimationFactory"),
              (Texts{"send u0 HUDAnimationFactory.onLaunchHUDSpecificShopButton(s:HUDMenuConso.Socle, "
                     "s:MainMenuAI)"}));

    // Picking it again clears the choice; outside a campaign the summary
    // shows its empty button.
    EXPECT_TRUE(Choose(2));
    EXPECT_EQ(host.Var("sChosenConsumable"), "s:");
    EXPECT_EQ(Selected(), "");
    EXPECT_EQ(ChoiceButtons(), "000");
    EXPECT_EQ(host.Looks({kRecapChoice, kRecapConsoEmpty}), "01");
    EXPECT_EQ(host.LabelText(kRecapScrollName), "T:lbl_consumable_help_title");
    // The entry is overwritten with an empty text, not removed; a removed one would read "nil".
    EXPECT_EQ(Preference(), "");

    // In a campaign game the endless preference stays as it was.
    shop.campaign = true;
    // Seeds a value to detect a write. Choosing the bomb next would store the same name, so it is
    // the step to the heal, followed by clearing it, that shows the preference is left alone.
    host.SetStoredString("EndlessPreferences", "Consumable", S("Consumable_Bomb"));
    EXPECT_TRUE(Choose(1));
    EXPECT_EQ(Selected(), "Consumable_Bomb");
    EXPECT_TRUE(Choose(2));
    EXPECT_EQ(Selected(), "Consumable_Heal");
    EXPECT_TRUE(Choose(2));
    EXPECT_EQ(Preference(), "Consumable_Bomb");
    EXPECT_EQ(host.Looks({kRecapChoice, kRecapConsoEmpty}), "01");
}

TEST_F(MainMenuCarousel, WhatIsNeverSelected) {
    // Stock 0: shown with its price, not selected.
    EXPECT_TRUE(Choose(3));
    // The item becomes the displayed choice even though the session stays empty, so the player can
    // read its name and price.
    EXPECT_EQ(host.Var("sChosenConsumable"), "s:Consumable_Freeze");
    EXPECT_EQ(Selected(), "");
    EXPECT_EQ(ChoiceButtons(), "000");
    // The freeze is at position 2, so its price is 200 + 2.
    EXPECT_EQ(host.LabelText("HUDMenuConso.MenuConsoTablet_Label_Price"), "202");
    EXPECT_EQ(images.Of("HUDMenuConso.MenuConsoTablet_ContainerPct_ItemIcon_SelectedConsumable"),
              "Tex_Consumable_Freeze");
    // The continue item, in stock.
    EXPECT_TRUE(Choose(4));
    // A stock of 5 does not help here: this item is kept out of the selection whatever its stock.
    EXPECT_EQ(Selected(), "");
    EXPECT_EQ(ChoiceButtons(), "000");
    // No stock entry: a warning and nothing changes.
    EXPECT_FALSE(Choose(6));
    // The refused choice returns before touching the menu's state, so the item chosen one step
    // earlier is still there.
    EXPECT_EQ(host.Var("sChosenConsumable"), "s:Consumable_Continue");
    EXPECT_EQ(host.Logged("Problem with nNumberOfConsumable, nil or negative value"), 1);
    // Past the list's end.
    EXPECT_FALSE(Choose(40));
    // The count runs over the whole test, since Choose clears only the trace: 2 means this call
    // added one warning through the same check as a missing stock.
    EXPECT_EQ(host.Logged("Problem with nNumberOfConsumable, nil or negative value"), 2);
    EXPECT_EQ(host.Var("sChosenConsumable"), "s:Consumable_Continue");
}

TEST_F(MainMenuCarousel, MissingShopDataStopsTheRedraw) {
    host.SetText("sChosenConsumable", "Consumable_Heal");
    shop.items.erase("Consumable_Heal");
    // True keeps the carousel elements, so the redraw concerns only the chosen item and its data.
    Run([](MainMenuAI& m) { m.refreshConsumableMenu(B(true)); });
    EXPECT_EQ(host.Logged("No data for the pack named : Consumable_Heal"), 1);

    shop.items["Consumable_Heal"] = MenuShopAnswers::Item("Tex_Heal", "lbl_heal");
    // The item data is back, so the redraw passes the first check and reaches the second one, the
    // pack lookup.
    shop.packsOfItem.erase("Consumable_Heal");
    const Texts trace = Run([](MainMenuAI& m) { m.refreshConsumableMenu(B(true)); });
    EXPECT_EQ(host.Logged("No pack for item named : Consumable_Heal"), 1);
    EXPECT_EQ(ChoiceButtons(), "000");
    // The button animation is launched near the end of a full redraw; its absence shows that the
    // redraw stopped at the missing pack.
    EXPECT_TRUE(host.flow.TraceTexts("send u0 HUDAnimationFactory").empty());
    // Kept carousel: no element was redrawn.
    for (const std::string& line : trace) {
        EXPECT_EQ(line.find("InitCarouselElement"), std::string::npos) << line;
    }

    // Item data shorter than the entries used: empty texts.
    shop.Sell("Consumable_Heal", "Pack_Heal", 9);
    // The icon is present, but the list ends before the entries the name and description are read
    // from. Both labels then show the translation of an empty key, "T:", and the redraw still goes
    // through to selecting the item.
    shop.items["Consumable_Heal"] = {FlowModelHost::Arg::Text("Tex_Short"), FlowModelHost::Arg::Number(0.5f),
                                     FlowModelHost::Arg::Number(0.5f),      FlowModelHost::Arg::Number(1),
                                     FlowModelHost::Arg::Number(1),         FlowModelHost::Arg::Text("lbl_short")};
    Run([](MainMenuAI& m) { m.refreshConsumableMenu(B(true)); });
    EXPECT_EQ(host.LabelText("HUDMenuConso.MenuConsoTablet_Label_ItemName"), "T:");
    EXPECT_EQ(host.LabelText("HUDMenuConso.MenuConsoTablet_Label_ItemDescription"), "T:");
    EXPECT_EQ(Selected(), "Consumable_Heal");

    // An icon without data keeps its look.
    const std::string icon = Element("ContainerPct_ItemIcon", 1);
    // Starts as true so that the check below fails if the call never runs or wrongly reports
    // success.
    bool shown = true;
    host.Run([&](MainMenuAI& m) { shown = m.showPackIcon(S(icon.c_str()), S("Consumable_Unknown")).IsTrue(); });
    EXPECT_FALSE(shown);
    // No image was ever set on this element, because every redraw in this test kept the carousel.
    EXPECT_EQ(images.Of(icon), "-");
    EXPECT_EQ(host.Logged("No data for the pack named : Consumable_Unknown"), 1);
}

TEST_F(MainMenuCarousel, IconIndexOfATag) {
    struct Case {
        const char* tag;
        const char* index;
    };
    const Case cases[] = {
        {"HUDMenuConso.MenuConsoTablet_ContainerPct_ItemIcon03", "n:3"},
        {"HUDMenuPassif.MenuPassifTablet_ButtonPct_ItemIcon12_Idle", "n:12"},
    };
    // The number may end the tag or be followed by a suffix, and both digits count: "03" gives 3
    // and "12_Idle" gives 12.
    for (const Case& c : cases) {
        std::string index;
        host.As([&](MainMenuAI& m) { index = ai_probe::Describe(m.getItemIconIndex(S(c.tag))); });
        EXPECT_EQ(index, c.index) << c.tag;
    }
    // Only survival is tested for these tags; the returned index is deliberately not compared.
    for (const std::string& garbage : GarbageTags()) {
        host.As([&](MainMenuAI& m) { m.getItemIconIndex(S(garbage.c_str())); });
    }
}
