// The tablet arcane screen's panel of one place: an empty place, an owned
// arcane's powers with their levels, gauges, stars, prices and shop
// animations, an arcane not owned with its offer, and the arcane names of
// words and button tags.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MainMenuHost.h"
#include "MenuTags.h"
#include "support/AIProbeModel.h"
#include "support/MenuSaves.h"

using namespace main_menu_test;

namespace {

constexpr const char* kPrefix = "HUDMenuArcanes.";

std::string Tag(const std::string& rest) {
    return kPrefix + rest;
}

// Builds the tail shared by the tags of one power: place 1, power 2 gives 1Pow2, which callers put
// after Arc or PriceArc.
std::string PlacePower(int p, int k) {
    return std::to_string(p) + "Pow" + std::to_string(k);
}

// Holds one tablet arcane screen on a fresh save. Tests store what the player owns, call Show for
// one place, and then compare what is drawn, which prices were asked for and which animation
// messages were sent.
class MainMenuArcanePanel : public ::testing::Test {
protected:
    MainMenuArcanePanel() : shop(host), images(host), watch(host) {
        EXPECT_TRUE(watch.Add("HUDMenuArcanes", "HUDMenuArcanesTablet", ScreenTemplate("HUDMenuArcanesTablet")));
        // The preset goes in before any test stores an entry, so levels and purchases written by a
        // test are put on top of it.
        menu_saves::Apply(host.flow, kMainMenuAI, menu_saves::Preset::kFresh);
        host.SetTablet(true);
        images.names[Tag("CommonTablet_Button_Water_Validated")] = "ArcaneWater";
        for (const char* power : {"Fireball", "Firewall", "MeteorShower", "Rain", "Blizzard", "Flood"}) {
            for (int level = 1; level <= 3; ++level) {
                // The price is ten times the level, so a price label shows which level is on
                // offer: 10 means level 1 and 20 means level 2. Only the Fire and Water powers are
                // priced here, which are the two arcanes the tests show.
                shop.prices["Pack_" + std::string(power) + std::to_string(level)] = 10.0f * level;
            }
        }
        shop.prices["Pack_ArcaneWater"] = 500;
    }
    // Draws one place and returns the messages of that drawing alone. Both the trace and the list
    // of price requests are cleared first, so shop.asks afterwards also belongs to this call only;
    // a test that shows two places must read the first result before the second call.
    Texts Show(const std::string& arcane, int place) {
        host.flow.ClearTrace();
        shop.asks.clear();
        host.As([&](MainMenuAI& m) { m.showArcaneSpecifications(S(arcane.c_str()), N(static_cast<float>(place))); });
        return host.flow.TraceTexts();
    }
    std::vector<float> Numbers(ScriptAPI::Slot slot, const std::string& tag) {
        // The engine function is called directly here and not through a script method, so the host
        // scope has to be open for the duration of the call.
        ScriptTestHost::Scope scope(host.flow.Host());
        return host.flow.Host().Call(slot, {host.Component(tag)}).Numbers();
    }
    // Gives a power's gauge as start and end angle in whole degrees, or a dash if either angle has
    // no number. The angles in these tests follow 90 + 120 × level for the end: level 0 is 90-90,
    // level 1 is 90-210, level 2 is 90-330 and level 3 is the full turn 90-450.
    std::string Gauge(const std::string& arcane, int p, int k) {
        const std::string tag = Tag("MenuArcanesTablet_Container_" + arcane + "Light_Arc" + PlacePower(p, k));
        const std::vector<float> start = Numbers(Slot::hud_getComponentShapeEllipseStartAngle, tag);
        const std::vector<float> end = Numbers(Slot::hud_getComponentShapeEllipseEndAngle, tag);
        return start.empty() || end.empty()
                   ? "-"
                   : std::to_string(static_cast<int>(start[0])) + "-" + std::to_string(static_cast<int>(end[0]));
    }
    std::string Stars(int p, int k) {
        return host.Looks({Tag("CommonTablet_Container_StarFull_Arc" + PlacePower(p, k) + "Star1"),
                           Tag("CommonTablet_Container_StarFull_Arc" + PlacePower(p, k) + "Star2"),
                           Tag("CommonTablet_Container_StarFull_Arc" + PlacePower(p, k) + "Star3")});
    }
    // Asks whether a component is active, which is separate from being visible: the button of a
    // power at level 3 is still drawn but is not active.
    bool Active(const std::string& tag) {
        ScriptTestHost::Scope scope(host.flow.Host());
        return host.flow.Host().Call(Slot::hud_isComponentActive, {host.Component(tag)}).results[0].IsTrue();
    }
    std::string PowerButton(int p, int k) {
        return Tag("MenuArcanesTablet_ButtonPct_BackgroundPower_Idle_Arc" + PlacePower(p, k));
    }
    // Price label and currency sign of a power.
    std::string Offer(int p, int k) {
        return host.Looks({Tag("MenuArcanesTablet_Label_PriceArc" + PlacePower(p, k)),
                           Tag("CommonTablet_Container_Faith_PriceArc" + PlacePower(p, k))});
    }
    static Texts Stops(const std::vector<std::string>& tags) {
        Texts lines;
        for (const std::string& tag : tags) {
            lines.push_back("now u0 HUDAnimationFactory.onStopHUDAnimation(s:" + Tag(tag) + ")");
        }
        return lines;
    }
    // The four delayed messages of one shop animation, in order: both targets are stopped before
    // either is launched, under the same delay. Tests compare the sequence, so swapping the stops
    // and launches here would make them fail.
    static Texts Posts(const std::string& delay, const std::string& a, const std::string& b) {
        return {
            "post " + delay + " u0 HUDAnimationFactory.onStopHUDAnimation(s:" + Tag(a) + ")",
            "post " + delay + " u0 HUDAnimationFactory.onStopHUDAnimation(s:" + Tag(b) + ")",
            "post " + delay + " u0 HUDAnimationFactory.onLaunchHUDSpecificShopButton(s:" + Tag(a) + ", s:MainMenuAI)",
            "post " + delay + " u0 HUDAnimationFactory.onLaunchHUDSpecificShopButton(s:" + Tag(b) + ", s:MainMenuAI)"};
    }
    // Chains the parts in the order given. The result is compared with a complete trace, so the
    // order of the arguments is the order in which the messages must be sent.
    static Texts Join(std::initializer_list<Texts> parts) {
        Texts all;
        for (const Texts& part : parts) {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }

    // The host must stay the first member. Members are constructed in the order of declaration,
    // and the shop, the image names and the watch are given the host in the constructor's
    // initialiser list.
    MainMenuHost host;
    MenuShopAnswers shop;
    MenuImageNames images;
    ScreenWatch watch;
};

}  // namespace

TEST_F(MainMenuArcanePanel, AnEmptyPlaceHidesEverythingAndStopsTheArcaneAnimations) {
    const Texts trace = Show("", 1);
    EXPECT_EQ(host.Visible(Tag("MenuArcanesTablet_Label_NameArcane1")), "0");
    EXPECT_EQ(host.Looks({PowerButton(1, 1), PowerButton(1, 2), PowerButton(1, 3)}), "000");
    EXPECT_EQ(host.Looks({Tag("Arc1"), Tag("LockedArc1"), Tag("MenuArcanesTablet_ButtonPct_Buy_Idle_Arc1")}), "000");
    EXPECT_EQ(host.Looks({Tag("Arc1Fire"), Tag("Arc1Water"), Tag("Arc1Earth"), Tag("Arc1Air")}), "0000");
    // The whole trace is compared: an empty place sends two stops at once and posts no launch. It
    // also asks the catalogue for no price.
    EXPECT_EQ(trace, Stops({"ArcaneTitle1", "LockedArc1"}));
    EXPECT_TRUE(shop.asks.empty());
    // Place 2 stays as it was.
    EXPECT_EQ(host.Looks({Tag("Arc2"), Tag("Arc2Fire")}), "11");
}

TEST_F(MainMenuArcanePanel, AnOwnedArcaneShowsItsPowersLevelsAndOffers) {
    host.SetStored("InApp", "ArcaneFire", B(true));
    host.SetStored("InApp", "PowerFireball", B(true));
    host.SetStored("InApp", "PowerFireballLevel", N(3));
    host.SetStored("InApp", "PowerMeteorShower", B(true));
    host.SetStored("InApp", "PowerMeteorShowerLevel", N(1));
    const size_t mark = host.Mark();
    const Texts trace = Show("Fire", 1);
    EXPECT_EQ(host.LogSince(mark),
              Texts{"[ArcaneMenu] Show Arcane specifications for arcane name : [Fire]; and has place number 1"});
    EXPECT_EQ(host.LabelText(Tag("MenuArcanesTablet_Label_NameArcane1")), "T:btn_Fire");
    EXPECT_EQ(host.LabelText(Tag("MenuArcanesTablet_Label_NameArc1Pow2")), "T:lbl_Fire_pwr2");
    EXPECT_EQ(host.Looks({PowerButton(1, 1), PowerButton(1, 2), PowerButton(1, 3)}), "111");

    // Level 3: three stars, a full turn, nothing to buy.
    EXPECT_EQ(Stars(1, 1), "111");
    EXPECT_EQ(Gauge("Fire", 1, 1), "90-450");
    EXPECT_FALSE(Active(PowerButton(1, 1)));
    EXPECT_EQ(Offer(1, 1), "00");
    // Not bought: no star, an empty gauge, level 1 for sale.
    EXPECT_EQ(Stars(1, 2), "000");
    EXPECT_EQ(Gauge("Fire", 1, 2), "90-90");
    EXPECT_TRUE(Active(PowerButton(1, 2)));
    EXPECT_EQ(Offer(1, 2), "11");
    EXPECT_EQ(host.LabelText(Tag("MenuArcanesTablet_Label_PriceArc1Pow2")), "10");
    // Bought at level 1: one star, level 2 for sale.
    EXPECT_EQ(Stars(1, 3), "100");
    EXPECT_EQ(host.LabelText(Tag("MenuArcanesTablet_Label_PriceArc1Pow3")), "20");
    // Only the next level of a power that can still grow is priced. Fireball is at level 3 and is
    // not asked for; Firewall is not bought, so level 1 is asked for; MeteorShower is at level 1,
    // so level 2 is.
    EXPECT_EQ(shop.asks, (Texts{"Pack_Firewall1", "Pack_MeteorShower2"}));

    EXPECT_EQ(host.Looks({Tag("Arc1"), Tag("LockedArc1"), Tag("MenuArcanesTablet_ButtonPct_Buy_Idle_Arc1")}), "100");
    EXPECT_FALSE(Active(Tag("MenuArcanesTablet_ButtonPct_Buy_Idle_Arc1")));
    EXPECT_EQ(host.Visible(Tag("Arc1Fire")), "1");
    // Power 1 has nothing to sell, so its animations are only stopped. Powers 2 and 3 are posted
    // with growing delays, and the stops for the title and the locked panel come last because the
    // arcane is owned. The delays seen here fit 0.15 × (place + power - 1): 0.3 for place 1, power
    // 2, and 0.6 for place 2, power 3.
    EXPECT_EQ(trace, Join({Stops({"Arc1Pow1", "Arc1Pow1Fire"}), Posts("0.3", "Arc1Pow2", "Arc1Pow2Fire"),
                           Posts("0.45", "Arc1Pow3", "Arc1Pow3Fire"), Stops({"ArcaneTitle1", "LockedArc1"})}));

    // Place 2, power 3 starts after 0.6 s.
    const Texts second = Show("Fire", 2);
    const Texts last = Posts("0.6", "Arc2Pow3", "Arc2Pow3Fire");
    // Searches for the four posts as one unbroken run, since the trace of place 2 also holds the
    // messages of its other powers.
    EXPECT_NE(std::search(second.begin(), second.end(), last.begin(), last.end()), second.end());
}

TEST_F(MainMenuArcanePanel, StoredLevelsAreFlooredAndClamped) {
    host.SetStored("InApp", "ArcaneWater", B(true));
    host.SetStored("InApp", "PowerRain", B(true));
    host.SetStored("InApp", "PowerBlizzard", B(true));
    host.SetStored("InApp", "PowerFlood", B(true));
    struct Case {
        float level;
        const char* gauge;
        const char* stars;
        const char* pack;  // "" for none asked
    };
    // A stored level is brought to a whole number from 0 to 3 before use: 7 counts as 3 and has
    // nothing left to buy, -1 counts as 0 and offers level 1, and 1.7 counts as 1 and offers level
    // 2. Gauge, stars and pack must agree on that number.
    const Case cases[] = {
        {7, "90-450", "111", ""},
        {-1, "90-90", "000", "Pack_Rain1"},
        {1.7f, "90-210", "100", "Pack_Rain2"},
        {2, "90-330", "110", "Pack_Rain3"},
    };
    for (const Case& c : cases) {
        host.SetStored("InApp", "PowerRainLevel", N(c.level));
        Show("Water", 1);
        EXPECT_EQ(Gauge("Water", 1, 1), c.gauge) << c.level;
        EXPECT_EQ(Stars(1, 1), c.stars) << c.level;
        std::string rain;
        for (const std::string& pack : shop.asks) {
            // Water's other two powers ask for prices as well, so only the Rain packs are kept.
            // They are joined into one text, so that a second Rain request would also make the
            // comparison fail.
            rain += pack.rfind("Pack_Rain", 0) == 0 ? pack : "";
        }
        EXPECT_EQ(rain, c.pack) << c.level;
    }
}

TEST_F(MainMenuArcanePanel, AnArcaneNotOwnedShowsItsOffer) {
    // For an arcane not owned the delay depends on the place alone: 0.15 for place 1 and 0.3 for
    // place 2, so the second offer starts later.
    for (const auto& [place, delay] : {std::pair{1, "0.15"}, {2, "0.3"}}) {
        const std::string p = std::to_string(place);
        const Texts trace = Show("Water", place);
        EXPECT_EQ(
            host.Looks({Tag("Arc" + p), Tag("LockedArc" + p), Tag("MenuArcanesTablet_ButtonPct_Buy_Idle_Arc" + p)}),
            "011")
            << place;
        EXPECT_TRUE(Active(Tag("MenuArcanesTablet_ButtonPct_Buy_Idle_Arc" + p)));
        EXPECT_EQ(host.Looks({PowerButton(place, 1), PowerButton(place, 2), PowerButton(place, 3)}), "000");
        const std::string picture = Tag("MenuArcanesTablet_ContainerPct_Arc" + p);
        EXPECT_EQ(host.Visible(picture), "1");
        // The picture shown on the offer is the one named for Water's Validated button in the
        // constructor, reused with its own offset and scale.
        EXPECT_EQ(images.Of(picture), "ArcaneWater");
        EXPECT_EQ(Numbers(Slot::hud_getComponentBackgroundImageUVOffset, picture), (std::vector<float>{0.25f, 0.5f}));
        EXPECT_EQ(Numbers(Slot::hud_getComponentBackgroundImageUVScale, picture), (std::vector<float>{0.5f, 0.25f}));
        EXPECT_EQ(host.LabelText(Tag("MenuArcanesTablet_Label_DescriptionArc" + p)), "T:lbl_shop_water_desc");
        EXPECT_EQ(host.LabelText(Tag("MenuArcanesTablet_Label_PriceArc" + p)), "500");
        EXPECT_EQ(shop.asks, (Texts{"Pack_ArcaneWater"}));
        EXPECT_EQ(trace, Posts(delay, "ArcaneTitle" + p, "LockedArc" + p)) << place;
        EXPECT_EQ(host.Looks({Tag("Arc" + p + "Fire"), Tag("Arc" + p + "Water")}), "00");
    }
    // No price from the catalogue: the description and price stay.
    shop.prices.erase("Pack_ArcaneWater");
    host.SetStored("InApp", "ArcaneWater", B(false));
    // The state is saved after the price has been removed and before the redraw. A count of zero
    // for the label in the changes means that the 500 left by the loop above was not touched.
    const auto before = watch.State();
    Show("Water", 1);
    EXPECT_EQ(watch.Changes(before).count(Tag("MenuArcanesTablet_Label_PriceArc1")), 0u);
}

TEST_F(MainMenuArcanePanel, ArcaneNamesOfWordsAndButtonTags) {
    struct Case {
        const char* word;
        const char* index;
    };
    // The index counts from 0 and the whole word must match, capitals included. The word fire, the
    // empty word and FireX, which only begins with an arcane's name, give -1.
    const Case words[] = {{"Fire", "n:0"},  {"Water", "n:1"}, {"Earth", "n:2"}, {"Air", "n:3"},
                          {"fire", "n:-1"}, {"", "n:-1"},     {"FireX", "n:-1"}};
    for (const Case& c : words) {
        std::string index;
        host.As([&](MainMenuAI& m) { index = ai_probe::Describe(m.getArcaneIndex(S(c.word))); });
        EXPECT_EQ(index, c.index) << c.word;
    }
    struct Button {
        std::string tag;
        bool arcane;
    };
    // The arcane's name decides, not the look: Water_Validated and Air_Idle both count, while
    // Back_Idle has the same shape but no arcane in it, and a small first letter is refused as it
    // is for single words.
    std::vector<Button> buttons = {
        {"HUDMenuArcanes.CommonTablet_Button_Water_Validated", true},
        {"HUDMenuArcanes.CommonTablet_Button_Air_Idle", true},
        {"HUDMenuArcanes.CommonTablet_Button_Back_Idle", false},
        {"HUDMenuArcanes.CommonTablet_Button_water_Validated", false},
    };
    for (const std::string& garbage : GarbageTags()) {
        buttons.push_back({garbage, false});
    }
    for (const Button& b : buttons) {
        // Starts with the wrong answer, so a call that never reaches the assignment fails the
        // comparison instead of passing by chance.
        bool arcane = !b.arcane;
        host.As([&](MainMenuAI& m) { arcane = m.isArcaneButton(S(b.tag.c_str())).IsTrue(); });
        // Only the first 60 characters go into the message, which keeps a very long garbage tag
        // from flooding the output.
        EXPECT_EQ(arcane, b.arcane) << b.tag.substr(0, 60);
    }
}
