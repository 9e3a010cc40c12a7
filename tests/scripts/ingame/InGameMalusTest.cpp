// The versus HUD's malus waves: the voyager made once from its model,
// pulsed and flown onto the opponent's send-malus icon, and the pending
// malus count.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "InGameHUDHost.h"

using namespace ingame_test;
using OVXX::N;
using ScriptAPI::Slot;

namespace {

constexpr const char* kVoyager1 = "HUDInGameMulti.MalusVoyager_P1";

// Rounded to 1/1000.
std::vector<float> Rounded(std::vector<float> values) {
    for (float& v : values) {
        // The positions come from float arithmetic, so a value such as 75.99998 has to become 76
        // before whole vectors can be compared for equality.
        v = std::round(v * 1000.0f) / 1000.0f;
    }
    return values;
}

// Player 1's malus container is right-anchored at (90, 80), player 2's
// left-anchored at (10, 80), both 20 x 10; each player's model (50 x 40 at
// 30, 60), send-malus icon (at 70, 50), wait icon and level label.
std::string MultiText() {
    std::string text =
        "component InGameMulti_ContainerPct_MultiMalusP1_TopRight_P1 container\n"
        "component InGameMulti_ContainerPct_MultiMalusP2_TopLeft_P2 container\n";
    for (const char* p : {"1", "2"}) {
        // The model's values all differ, so a voyager that took the border for the background, or
        // the offset for the scale, would fail the comparison.
        text += std::string("component Model") + p +
                " container\nbackground 10203040\nborder 50607080\nuvoffset 0.25 0.5\nuvscale 0.125 0.75\n";
        text += std::string("component Icon") + p + " container\nflags 2\n";
        text += std::string("component Wait") + p + " container\n";
        text += std::string("component Label") + p + " label\nflags 2\n";
    }
    return text;
}

}  // namespace

namespace {

class InGameMalus : public ::testing::Test {
protected:
    void SetUp() override {
        host.AddInstance("HUDInGameMulti", MultiText());
        std::vector<std::string> tags;
        // The table is flat, four tags per player in the order Model, Icon, Wait, Label, with
        // player 1's four first. The order matters, as the entries carry no key of their own.
        for (const char* p : {"1", "2"}) {
            for (const char* part : {"Model", "Icon", "Wait", "Label"}) {
                tags.push_back(std::string("HUDInGameMulti.") + part + p);
            }
        }
        host.TagTable("tMalusWaveComponents", tags);
        // Two empty entries, one per player; a nil found later shows that no difficulty was
        // stored.
        host.As([&](HUDInGame& m) { host.Table(m, "tMalusWaveDifficulty", {OVXX::kNil, OVXX::kNil}); });
        host.AnswerPlayer();
        // Model and icon positions and the model's size are percentages of the container. Width 20
        // and height 10 differ, so using the wrong one for an axis changes the result.
        Place("HUDInGameMulti.InGameMulti_ContainerPct_MultiMalusP1_TopRight_P1", 90, 80, 20, 10);
        Place("HUDInGameMulti.InGameMulti_ContainerPct_MultiMalusP2_TopLeft_P2", 10, 80, 20, 10);
        for (const char* p : {"1", "2"}) {
            Place(std::string("HUDInGameMulti.Model") + p, 30, 60, 50, 40);
            Place(std::string("HUDInGameMulti.Icon") + p, 70, 50, 5, 5);
        }
        host.flow.ClearTrace();
    }
    void Place(const std::string& tag, float x, float y, float w, float h) {
        host.SetPosition(tag, x, y);
        ScriptTestHost::Scope scope(host.flow.Host());
        host.flow.Host().Call(Slot::hud_setComponentSize, {host.Component(tag), N(w), N(h)}, true);
    }
    int Voyagers(const std::string& tag) {
        int count = 0;
        host.As([&](HUDInGame&) {
            // Only one component may carry the tag: a second would be made
            // beside the first.
            count = OVXX::hud.getComponent(host.User(), host.flow.Host().S(tag)).type != Value::kTypeNil ? 1 : 0;
        });
        return count;
    }

    InGameHost host;
};

}  // namespace

TEST_F(InGameMalus, AWaveMakesTheVoyagerOncePulsesItAndFliesItToTheOpponent) {
    host.Send("onLaunchMalusWave", {Arg::Number(1), Arg::Number(3), Arg::Number(0)});
    EXPECT_EQ(host.Logged("[HUD] Launch Malus Wave for player 1 with difficulty 3"), 1);
    // The stored difficulty is the display text, "X " and the number, and not the number itself.
    EXPECT_EQ(host.At("tMalusWaveDifficulty", 0), "s:X 3");
    EXPECT_EQ(Voyagers(kVoyager1), 1);
    EXPECT_TRUE(host.Visible(kVoyager1));
    EXPECT_EQ(host.Get(Slot::hud_getComponentZOrder, kVoyager1), (std::vector<float>{100}));
    EXPECT_EQ(host.Get(Slot::hud_getComponentOrigin, kVoyager1), (std::vector<float>{5}));
    // The model's 50 x 40 percent of the 20 x 10 container: 50 x 20 / 100 = 10 and 40 x 10 / 100 =
    // 4.
    EXPECT_EQ(Rounded(host.Get(Slot::hud_getComponentSize, kVoyager1)), (std::vector<float>{10, 4}));
    // x = 90 - (20 - 30 x 20 / 100), y = 80 - (10 - 60 x 10 / 100).
    EXPECT_EQ(Rounded(host.Get(Slot::hud_getComponentPosition, kVoyager1)), (std::vector<float>{76, 76}));
    // Comparing with the model, and not with literals, keeps this check independent of how the hex
    // colours are unpacked.
    EXPECT_EQ(host.Get(Slot::hud_getComponentBackgroundColor, kVoyager1),
              host.Get(Slot::hud_getComponentBackgroundColor, "HUDInGameMulti.Model1"));
    EXPECT_EQ(host.Get(Slot::hud_getComponentBorderColor, kVoyager1),
              host.Get(Slot::hud_getComponentBorderColor, "HUDInGameMulti.Model1"));
    EXPECT_EQ(host.Get(Slot::hud_getComponentBackgroundImageUVOffset, kVoyager1), (std::vector<float>{0.25f, 0.5f}));
    EXPECT_EQ(host.Get(Slot::hud_getComponentBackgroundImageUVScale, kVoyager1), (std::vector<float>{0.125f, 0.75f}));
    // The pulse starts at once. Its stop and the flight are both posted with delay 1, the stop
    // first, so the pulse has ended when the voyager sets off. Difficulty isn't part of these
    // events, so the second wave can be held against the same list.
    const Texts wave = {
        "send u0 HUDAnimationFactory.onStopHUDAnimation(s:HUDInGameMulti.MalusVoyager_P1)",
        "send u0 HUDAnimationFactory.onLaunchHUDAnimationSinusoidalScale(s:HUDInGameMulti.MalusVoyager_P1, nil, "
        "n:0.7, n:2, n:0, n:1, b:0, n:2, nil, b:1)",
        "post 1 u0 HUDAnimationFactory.onStopHUDAnimation(s:HUDInGameMulti.MalusVoyager_P1)",
        // Player 2's icon: x = 10 + 70 x 20 / 100, y = 80 - (10 - 50 x 10 / 100).
        "post 1 u0 HUDAnimationFactory.onLaunchHUDAnimationTranslate(s:HUDInGameMulti.MalusVoyager_P1, s:HUDInGame, "
        "n:2, b:0, n:24, n:75, b:0)"};
    EXPECT_EQ(host.Animations(), wave);

    // A second wave reuses the voyager where it is and restarts both.
    host.SetPosition(kVoyager1, 1, 2);
    host.flow.ClearTrace();
    host.Send("onLaunchMalusWave", {Arg::Number(1), Arg::Number(5), Arg::Number(0)});
    EXPECT_EQ(host.Animations(), wave);
    // Had the second wave placed the voyager again, it would be back at 76, 76.
    EXPECT_EQ(host.Get(Slot::hud_getComponentPosition, kVoyager1), (std::vector<float>{1, 2}));
    EXPECT_EQ(host.At("tMalusWaveDifficulty", 0), "s:X 5");
}

TEST_F(InGameMalus, PlayerTwoFliesToTheRightAnchoredIcon) {
    host.Send("onLaunchMalusWave", {Arg::Number(2), Arg::Number(1), Arg::Number(0)});
    EXPECT_EQ(host.At("tMalusWaveDifficulty", 1), "s:X 1");
    // x = 10 + 6, y = 76.
    EXPECT_EQ(Rounded(host.Get(Slot::hud_getComponentPosition, "HUDInGameMulti.MalusVoyager_P2")),
              (std::vector<float>{16, 76}));
    // Player 1's icon, measured from the container's right edge: x = 90 - (20 - 70 x 20 / 100) =
    // 84 and y = 80 - (10 - 5) = 75.
    EXPECT_EQ(host.Animations().back(),
              "post 1 u0 HUDAnimationFactory.onLaunchHUDAnimationTranslate(s:HUDInGameMulti.MalusVoyager_P2, "
              "s:HUDInGame, n:2, b:0, n:84, n:75, b:0)");
    // Another player value takes player 1's container, unanchored.
    float x = 0.0f;
    // Without an anchor only the share of the width is left: 70 x 20 / 100 = 14, with the
    // container's own 90 not added.
    host.As([&](HUDInGame& m) { x = m.getMalusVoyagerPosition(N(3), OVXX::S("HUDInGameMulti.Icon1")).x.GetNumber(); });
    EXPECT_NEAR(x, 14.0f, 1e-4f);
}

TEST_F(InGameMalus, ThePendingCountIsShownOrCleared) {
    host.SetVisible("HUDInGameMulti.Wait2", true);
    host.Send("onExchangeHUDMalus", {Arg::Number(2), Arg::Number(3)});
    EXPECT_TRUE(host.Visible("HUDInGameMulti.Icon2"));
    EXPECT_FALSE(host.Visible("HUDInGameMulti.Wait2"));
    EXPECT_EQ(host.Text("HUDInGameMulti.Label2"), "X 3");

    // The icon is still shown from the first send; with these two, all three parts are visible
    // before -1 has to hide them.
    host.SetVisible("HUDInGameMulti.Label2", true);
    host.SetVisible("HUDInGameMulti.Wait2", true);
    host.Send("onExchangeHUDMalus", {Arg::Number(2), Arg::Number(-1)});
    for (const char* tag : {"HUDInGameMulti.Icon2", "HUDInGameMulti.Wait2", "HUDInGameMulti.Label2"}) {
        EXPECT_FALSE(host.Visible(tag)) << tag;
    }
    EXPECT_EQ(host.Text("HUDInGameMulti.Label2"), "");
}

TEST_F(InGameMalus, AMissingPartOrPlayerChangesNothing) {
    // Index 6 is one of player 2's four tags. The icon starts hidden, so finding it hidden and the
    // label empty shows that the handler gave up before changing either.
    host.SetAt("tMalusWaveComponents", 6, host.flow.Host().S("HUDInGameMulti.NoSuch"));
    host.Send("onExchangeHUDMalus", {Arg::Number(2), Arg::Number(3)});
    EXPECT_EQ(host.Logged("Not Component find with name :HUDInGameMulti.Icon2"), 1);
    EXPECT_FALSE(host.Visible("HUDInGameMulti.Icon2"));
    EXPECT_EQ(host.Text("HUDInGameMulti.Label2"), "");

    // A NaN player writes nothing and makes no voyager.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN equals no number, itself included. It isn't treated like player value 3 in the test
    // before last, which falls back to player 1's container: here nothing may be made or launched.
    host.flow.ClearTrace();
    host.Send("onLaunchMalusWave", {Arg::Number(nan), Arg::Number(3), Arg::Number(0)});
    host.Send("onExchangeHUDMalus", {Arg::Number(nan), Arg::Number(3)});
    EXPECT_EQ(host.Animations(), Texts{});
    EXPECT_EQ(host.At("tMalusWaveDifficulty", 0), "nil");
    EXPECT_EQ(host.At("tMalusWaveDifficulty", 1), "nil");
}
