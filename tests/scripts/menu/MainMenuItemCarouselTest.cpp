// The item carousel of the passive and consumable screens: the geometry
// measured on opening, the scale and move actions of a turn, the ring of
// indices and the chosen item, turns refused or cut short, the end of a
// turn, the rebuild with icons and level stars, and a turn on the pack's
// own passive screen run to its end.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "ItemMenusHost.h"
#include "MenuTags.h"

using namespace item_menus_test;

namespace {

constexpr const char* kRight = "HUDMenuPassif.CommonTablet_Button_RightArrow_Idle";
constexpr const char* kLeft = "HUDMenuPassif.CommonTablet_Button_LeftArrow_Idle";

// The order of the three passives fixes the indices used throughout: Fire_A is 0, Water_B is 1 and
// Fire_C is 2.
class MainMenuItemCarousel : public ::testing::Test, protected ItemScreens {
protected:
    MainMenuItemCarousel() {
        // EXPECT and not ASSERT, as a googletest ASSERT returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(ok);
        for (const char* name : {"Fire_A", "Water_B", "Fire_C"}) {
            shop.AddPassive(name);
        }
        host.SetStoredString("EndlessPreferences", "Arcane01", S("Fire"));
        host.SetStoredString("EndlessPreferences", "Arcane02", S("Water"));
    }
    void Open() {
        Step([](MainMenuAI& m) { m.openPassiveMenu(OVXX::kNil); });
    }
    // Keeps only the action calls of a trace, in order, so tests can compare a turn as a whole
    // list.
    Texts Actions(const Texts& trace) { return Lines(trace, "call hud.callAction("); }
};

}  // namespace

TEST_F(MainMenuItemCarousel, OpeningMeasuresTheElementsOnce) {
    Open();
    // These are the values the turns below work from; for instance 10 less 20 is the -10 of a
    // right turn's last move, and 10 plus 20 the 30 of a left one's.
    EXPECT_EQ(Items("tActionsParameters"), (Texts{"0.5", "0.5", "10", "50", "20", "0"}));
    // Measured again only once emptied: the elements' moves do not count.
    {
        ScriptTestHost::Scope scope(host.flow.Host());
        host.flow.Host().Call(
            Slot::hud_setComponentPosition,
            {host.Component("HUDMenuPassif.MenuPassifTablet_Container_CarouselElement_00"), N(5), N(5)}, true);
    }
    Open();
    EXPECT_EQ(Items("tActionsParameters"), (Texts{"0.5", "0.5", "10", "50", "20", "0"}));
}

TEST_F(MainMenuItemCarousel, ATurnScalesAndMovesTheElementsInOrder) {
    Open();
    // Lets the actions started by opening run out. With one still running, an arrow would only
    // finish it and not turn the carousel.
    host.flow.RunFor(1.0f);
    const Texts right = Actions(Click(kRight));
    // The list is compared whole, so order counts too. Only the last move names
    // onEndOfCarouselAnimation, which gives one report per turn.
    EXPECT_EQ(right, (Texts{
                         "call hud.callAction(u0, s:HUDMenuPassif.ScaleCarouselElement_00, n:40, n:40)",
                         "call hud.callAction(u0, s:HUDMenuPassif.ScaleCarouselElement_01, n:20, n:20)",
                         "call hud.callAction(u0, s:HUDMenuPassif.MoveCarouselElement_01, n:10, n:50)",
                         "call hud.callAction(u0, s:HUDMenuPassif.ScaleCarouselElement_02, n:40, n:40)",
                         "call hud.callAction(u0, s:HUDMenuPassif.ScaleCarouselElement_04, n:20, n:20)",
                         "call hud.callAction(u0, s:HUDMenuPassif.MoveCarouselElement_00, n:-10, n:50, "
                         "s:MainMenuAI, s:onEndOfCarouselAnimation)",
                     }));
    EXPECT_EQ(host.Var("bInCarouselAnimation"), "b:1");

    // The left turn mirrors it from element 04.
    Step([](MainMenuAI& m) { m.onEndOfCarouselAnimation(1, std::vector<Value>{S("HUDMenuPassif")}.data()); });
    // The turn's end was reported by hand, and the redraw it causes starts actions of its own;
    // they too must be over before the next arrow.
    host.flow.RunFor(1.0f);
    const Texts left = Actions(Click(kLeft));
    EXPECT_EQ(left, (Texts{
                        "call hud.callAction(u0, s:HUDMenuPassif.ScaleCarouselElement_00, n:40, n:40)",
                        "call hud.callAction(u0, s:HUDMenuPassif.ScaleCarouselElement_04, n:10, n:10)",
                        "call hud.callAction(u0, s:HUDMenuPassif.MoveCarouselElement_04, n:10, n:50)",
                        "call hud.callAction(u0, s:HUDMenuPassif.ScaleCarouselElement_03, n:20, n:20)",
                        "call hud.callAction(u0, s:HUDMenuPassif.ScaleCarouselElement_01, n:10, n:10)",
                        "call hud.callAction(u0, s:HUDMenuPassif.MoveCarouselElement_00, n:30, n:50, "
                        "s:MainMenuAI, s:onEndOfCarouselAnimation)",
                    }));
}

TEST_F(MainMenuItemCarousel, TheMiddleAndTheChoiceMoveWhenTheTurnStarts) {
    // ring is the expected item per slot after the turn, slot 02 being the middle. Slot k holds
    // the item k - 2 places from the middle, wrapped: with three items and middle 2, a right turn
    // gives middle 0 and the ring 1, 2, 0, 1, 2. A left turn from 0 wraps to 2, and a single item
    // fills all five slots.
    struct Case {
        int items;
        float middle;
        const char* arrow;
        const char* middleAfter;
        Texts ring;
    };
    const Case cases[] = {
        {1, 0, kRight, "n:0", {"0", "0", "0", "0", "0"}},
        {3, 2, kRight, "n:0", {"1", "2", "0", "1", "2"}},
        {3, 0, kLeft, "n:2", {"0", "1", "2", "0", "1"}},
        {3, 0, kRight, "n:1", {"2", "0", "1", "2", "0"}},
    };
    const Texts names = {"Fire_A", "Water_B", "Fire_C"};
    for (const Case& c : cases) {
        // Only the first c.items names are offered, so the first case has Fire_A alone.
        shop.levelable.assign(names.begin(), names.begin() + c.items);
        host.SetText("sChosenPassive", "");
        Open();
        // Set after Open, since opening with no chosen passive begins at item 0 and would override
        // the case's start.
        host.flow.SetVar(kMainMenuAI, "nCurrentPassive", Arg::Number(c.middle));
        // The previous case's turn may have left this set, and an arrow does nothing while it is.
        host.flow.SetVar(kMainMenuAI, "bInCarouselAnimation", Arg::Boolean(false));
        host.flow.RunFor(1.0f);
        const std::string before = images.Of("HUDMenuPassif.MenuPassifTablet_ContainerPct_ItemIcon02");
        Click(c.arrow);
        EXPECT_EQ(host.Var("nCurrentPassive"), c.middleAfter) << c.items << " " << c.middle;
        EXPECT_EQ(Items("tCurrentCarouselIndex"), c.ring) << c.items << " " << c.middle;
        // Cuts the "n:" off the expected value: "n:2" becomes 2, so the chosen item must be
        // Fire_C. Index and choice are thereby checked against each other.
        const int middle = std::stoi(std::string(c.middleAfter).substr(2));
        EXPECT_EQ(host.Var("sChosenPassive"), "s:" + names[static_cast<size_t>(middle)]);
        // The icons wait for the end of the turn.
        EXPECT_EQ(images.Of("HUDMenuPassif.MenuPassifTablet_ContainerPct_ItemIcon02"), before);
    }
    // Open fills the ring in slot order: three items, middle 0.
    host.SetText("sChosenPassive", "");
    Open();
    EXPECT_EQ(Items("tCurrentCarouselIndex"), (Texts{"1", "2", "0", "1", "2"}));
}

TEST_F(MainMenuItemCarousel, ArrowsDuringOrAfterATurn) {
    Open();
    host.flow.RunFor(1.0f);
    Click(kRight);
    // During the turn an arrow turns nothing.
    const Texts during = Click(kRight);
    // The first click already moved the middle from 0 to 1; the second must neither start actions
    // nor move it to 2.
    EXPECT_TRUE(Actions(during).empty());
    EXPECT_EQ(host.Var("nCurrentPassive"), "n:1");

    // After it, a carousel action still running is only finished.
    Step([](MainMenuAI& m) {
        m.onEndOfCarouselAnimation(1, std::vector<Value>{S("HUDMenuPassif.MoveCarouselElement_00")}.data());
    });
    // The flag is clear here, but the redraw's own actions have had no time to run. That is the
    // state the next click meets: free to turn by the flag, yet with an action still going.
    EXPECT_EQ(host.Var("bInCarouselAnimation"), "b:0");
    const size_t mark = host.Mark();
    const Texts after = Click(kLeft);
    EXPECT_TRUE(Actions(after).empty());
    // ASSERT, because the next line reads entry 0 and must not run on an empty list.
    ASSERT_EQ(Lines(after, "call hud.finishAction(").size(), 1u);
    EXPECT_NE(Lines(after, "call hud.finishAction(")[0].find("Carousel"), std::string::npos);
    EXPECT_EQ(host.Var("nCurrentPassive"), "n:1");
    const Texts logged = host.LogSince(mark);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("Stop : HUDMenuPassif."), std::string::npos) << logged[0];
}

TEST_F(MainMenuItemCarousel, TheEndOfATurnRedrawsItsScreen) {
    // The argument may be a screen's name alone or that of an action on it; both redraw the
    // screen. Any other text still ends the turn but redraws nothing, while nil and a number leave
    // the flag set.
    struct Case {
        Value what;
        bool ends;
        const char* rebuilt;  // the screen whose elements are reset
    };
    const Case cases[] = {
        {S("HUDMenuPassif"), true, "HUDMenuPassif.InitCarouselElement_00"},
        {S("HUDMenuConso.MoveCarouselElement_00"), true, "HUDMenuConso.InitCarouselElement_00"},
        {S("Elsewhere"), true, nullptr},
        {OVXX::kNil, false, nullptr},
        {N(3), false, nullptr},
    };
    shop.usable = {"Consumable_Bomb"};
    shop.AddItem("Consumable_Bomb");
    Open();
    Step([](MainMenuAI& m) { m.openConsumableMenu(OVXX::kNil); });
    for (const Case& c : cases) {
        // Raised by hand for each case, so a cleared flag can only come from the call under test.
        host.flow.SetVar(kMainMenuAI, "bInCarouselAnimation", Arg::Boolean(true));
        const Texts trace = Step([&](MainMenuAI& m) { m.onEndOfCarouselAnimation(1, &c.what); });
        EXPECT_EQ(host.Var("bInCarouselAnimation"), c.ends ? "b:0" : "b:1") << c.ends;
        int inits = 0;
        for (const std::string& line : Actions(trace)) {
            // Looks for element 00 only, so one complete redraw counts as 1 and a repeated one as
            // 2. The null check has to come first, since find cannot take a null pointer.
            inits += c.rebuilt != nullptr && line.find(c.rebuilt) != std::string::npos;
        }
        EXPECT_EQ(inits, c.rebuilt != nullptr ? 1 : 0) << (c.rebuilt != nullptr ? c.rebuilt : "none");
        if (c.rebuilt == nullptr) {
            EXPECT_TRUE(Actions(trace).empty());
        }
    }
    // onRefreshPassiveLabel redraws the passive screen.
    const Texts label = Step([](MainMenuAI& m) { m.onRefreshPassiveLabel(0, nullptr); });
    // One reset for each of the five carousel elements.
    EXPECT_EQ(Actions(label).size(), 5u);
}

TEST_F(MainMenuItemCarousel, TheRebuildSetsIconsStarsAndResets) {
    // Two stars for Fire_A and three for Water_B; Fire_C has no stored level and must show none.
    host.SetStored("InApp", "Fire_A", N(2));
    host.SetStored("InApp", "Water_B", N(3));
    Open();
    const Texts trace = Step([](MainMenuAI& m) { m.refreshPassiveMenu(OVXX::kNil); });
    // Each reset comes after the running actions were finished.
    Texts order;
    for (const std::string& line : trace) {
        if (line.rfind("call hud.finishAllActions(", 0) == 0) {
            order.push_back("finish");
        } else if (line.rfind("call hud.callAction(", 0) == 0) {
            // Shortens a call to what follows its screen name, closing bracket included, such as
            // "InitCarouselElement_00)"; hence the ")" in the expected list. An action without
            // "Init" in it would make substr throw and so fail the test.
            order.push_back(line.substr(line.find("Init")));
        }
    }
    Texts expected;
    for (int k = 0; k < 5; ++k) {
        expected.push_back("finish");
        expected.push_back("InitCarouselElement_0" + std::to_string(k) + ")");
    }
    EXPECT_EQ(order, expected);
    // Slots 00 to 04 show items 1, 2, 0, 1, 2.
    const Texts shown = {"Water_B", "Fire_C", "Fire_A", "Water_B", "Fire_C"};
    // Follows the items shown: Water_B three stars, Fire_C none, Fire_A two, then Water_B and
    // Fire_C again, since three items repeat over five slots.
    const char* stars[] = {"111", "000", "110", "111", "000"};
    for (int k = 0; k < 5; ++k) {
        char nn[8];
        std::snprintf(nn, sizeof nn, "%02d", k);
        EXPECT_EQ(images.Of(std::string("HUDMenuPassif.MenuPassifTablet_ContainerPct_ItemIcon") + nn),
                  "Tex_" + shown[static_cast<size_t>(k)]);
        const std::string prefix = std::string("HUDMenuPassif.CommonTablet_Container_StarFull_ItemIcon") + nn + "_";
        EXPECT_EQ(host.Looks({prefix + "00", prefix + "01", prefix + "02"}), stars[k]) << nn;
    }
}

TEST_F(MainMenuItemCarousel, StarsFollowTheStoredLevel) {
    struct Case {
        Value level;
        const char* stars;
    };
    // Fractions are cut, 2.7 giving two stars, and the count stays within 0 to 3: 9 lights all
    // three, -4 none.
    const Case cases[] = {
        {N(0), "000"},    {N(1), "100"}, {N(2), "110"},  {N(3), "111"},
        {N(2.7f), "110"}, {N(9), "111"}, {N(-4), "000"}, {OVXX::kNil, "000"},
    };
    const std::string prefix = "HUDMenuPassif.CommonTablet_Container_StarFull_ItemIcon02_";
    for (const Case& c : cases) {
        if (c.level.type == Value::kTypeNil) {
            host.SetStored("InApp", "Water_B", S(""));
        } else {
            host.SetStored("InApp", "Water_B", c.level);
        }
        // Called directly with the item's name, so the result does not depend on which item the
        // carousel has in slot 02.
        Step([&](MainMenuAI& m) { m.showItemLevelStars(S(prefix.c_str()), S("Water_B")); });
        EXPECT_EQ(host.Looks({prefix + "00", prefix + "01", prefix + "02"}), c.stars) << Text(c.level);
    }
    // Missing stars are skipped.
    Step([](MainMenuAI& m) { m.showItemLevelStars(S("HUDMenuPassif.Nothing_"), S("Water_B")); });
}

TEST_F(MainMenuItemCarousel, TurnsThatCannotRun) {
    // No items: nothing turns and nothing is said.
    shop.levelable.clear();
    Open();
    size_t mark = host.Mark();
    EXPECT_TRUE(Actions(Click(kRight)).empty());
    EXPECT_EQ(host.Var("bInCarouselAnimation"), "b:0");
    EXPECT_TRUE(host.LogSince(mark).empty());

    // A geometry with a zero or non-finite ratio: one warning, no turn.
    shop.levelable = {"Fire_A", "Water_B"};
    Open();
    host.flow.RunFor(1.0f);
    // Each of these replaces the first of the six measured values; the other five are those of the
    // first test, so the refusal can only come from that ratio.
    const float bad[] = {0.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    for (float ratio : bad) {
        // Emptied before each round, or the six new values would land behind the old ones and the
        // bad ratio would not be first.
        List("tActionsParameters", {});
        host.As([&](MainMenuAI& m) {
            const Value t = m.GetVariable(S("tActionsParameters"));
            for (float v : {ratio, 0.5f, 10.0f, 50.0f, 20.0f, 0.0f}) {
                OVXX::table.add(t, N(v));
            }
        });
        mark = host.Mark();
        EXPECT_TRUE(Actions(Click(kRight)).empty()) << ratio;
        EXPECT_EQ(host.LogSince(mark).size(), 1u) << ratio;
        // A refused turn must leave no half-done state: neither the middle nor the flag may have
        // changed.
        EXPECT_EQ(host.Var("nCurrentPassive"), "n:0");
        EXPECT_EQ(host.Var("bInCarouselAnimation"), "b:0");
    }
    // Garbage tags on both screens fault nothing.
    for (const std::string& tag : GarbageTags()) {
        Step([&](MainMenuAI& m) {
            m.clickOnPassifMenuTablet(S(tag.c_str()), OVXX::kNil);
            m.clickOnConsoMenuTablet(S(tag.c_str()), OVXX::kNil);
        });
    }
}

TEST_F(MainMenuItemCarousel, TheConsumableScreenTurnsWithItsOwnNames) {
    shop.usable = {"Consumable_Bomb", "Consumable_Heal", "Consumable_Rage"};
    for (const std::string& name : shop.usable) {
        shop.AddItem(name);
    }
    Step([](MainMenuAI& m) { m.openConsumableMenu(OVXX::kNil); });
    host.flow.RunFor(1.0f);
    const Texts trace = Actions(Click("HUDMenuConso.CommonTablet_Button_LeftArrow_Idle"));
    // Without this the loop below would pass on an empty list.
    ASSERT_EQ(trace.size(), 6u);
    for (const std::string& line : trace) {
        EXPECT_NE(line.find("s:HUDMenuConso."), std::string::npos) << line;
    }
    // Left from item 0 of three wraps to 2, which is Consumable_Rage. The passive screen's middle
    // stays 0: each screen has its own middle and choice, while the ring and the animation flag
    // are shared.
    EXPECT_EQ(host.Var("nCurrentConsumable"), "n:2");
    EXPECT_EQ(host.Var("sChosenConsumable"), "s:Consumable_Rage");
    EXPECT_EQ(host.Var("nCurrentPassive"), "n:0");
    // The turn and the redraw at its end lay the ring out alike, the
    // middle item in slot 02.
    const Texts turned = {"0", "1", "2", "0", "1"};
    EXPECT_EQ(Items("tCurrentCarouselIndex"), turned);
    const Value what = S("HUDMenuConso");
    Step([&](MainMenuAI& m) { m.onEndOfCarouselAnimation(1, &what); });
    EXPECT_EQ(host.Var("bInCarouselAnimation"), "b:0");
    EXPECT_EQ(Items("tCurrentCarouselIndex"), turned);
}

// The pack's passive screen: a right turn runs its actions to the end,
// whose move of element 00 tells the model; the redraw then puts every
// element back.
TEST(MainMenuItemCarouselPack, ATurnRunsToItsEnd) {
    // Uses a host of its own and not the fixture, as the pack's screen has to supply the real
    // actions; here nobody calls onEndOfCarouselAnimation by hand.
    MainMenuHost pack;
    pack.SetTablet(true);
    pack.SetStoredString("EndlessPreferences", "Arcane01", S("Fire"));
    pack.SetStoredString("EndlessPreferences", "Arcane02", S("Water"));
    ItemShop answers(pack);
    for (const char* name : {"Fire_A", "Water_B", "Fire_C"}) {
        answers.AddPassive(name);
    }
    const std::string text = PackTemplate("HUDMenuPassifTablet");
    ASSERT_FALSE(text.empty());
    ASSERT_TRUE(pack.AddScreen("HUDMenuPassif", "HUDMenuPassifTablet", text));
    pack.Run([](MainMenuAI& m) { m.openPassiveMenu(OVXX::kNil); });
    // The opening actions must be over, or the position taken below would not be the one at rest.
    pack.flow.RunFor(1.0f);
    const std::string element = "HUDMenuPassif.MenuPassifTablet_Container_CarouselElement_01";
    // Reads the position anew at each call. It opens a Scope because Component needs one from its
    // caller, and gives "-" when the answer is not two numbers.
    auto place = [&] {
        ScriptTestHost::Scope scope(pack.flow.Host());
        const std::vector<float> at =
            pack.flow.Host().Call(Slot::hud_getComponentPosition, {pack.Component(element)}).Numbers();
        return at.size() == 2 ? Decimal(at[0]) + " " + Decimal(at[1]) : std::string("-");
    };
    const std::string rest = place();
    EXPECT_EQ(pack.Var("nCurrentPassive"), "n:0");
    EXPECT_EQ(pack.Var("sChosenPassive"), "s:Fire_A");
    pack.Run([](MainMenuAI& m) { m.clickOnPassifMenuTablet(S(kRight), OVXX::kNil); });
    EXPECT_EQ(pack.Var("bInCarouselAnimation"), "b:1");
    // The choice changes with the click itself, before any time has passed for the actions.
    EXPECT_EQ(pack.Var("sChosenPassive"), "s:Water_B");
    pack.flow.RunFor(0.1f);
    // A tenth of a second in, the element must be on its way; this shows that the return to rest
    // checked below follows a real move.
    EXPECT_NE(place(), rest);
    pack.flow.RunFor(1.0f);
    // Cleared by the callback at the end of element 00's move, and the redraw that follows puts
    // element 01 back. If that action did not finish, the flag would stay set and later arrows
    // would do nothing.
    EXPECT_EQ(pack.Var("bInCarouselAnimation"), "b:0");
    EXPECT_EQ(place(), rest);
}
