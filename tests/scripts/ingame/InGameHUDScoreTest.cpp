// The in-game HUD's score group: the multiplier text, colour and ring, the
// combo score, the reset that flies the combo into the score, and mentions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InGameHUDHost.h"

using namespace ingame_test;
using OVXX::B;
using OVXX::N;
using OVXX::S;

namespace {

// Expected trace lines for player 1's labels, compared as whole strings: a changed argument,
// argument order or number format breaks them. Arguments carry their type, as in s:, n: and b:.
constexpr const char* kSound = "send u0 MusicAI.onPlaySound(s:Multiplier)";
constexpr const char* kStopM1 = "send u0 HUDAnimationFactory.onStopHUDAnimation(s:Hud.Mult1)";
constexpr const char* kScaleM1 =
    "send u0 HUDAnimationFactory.onLaunchHUDAnimationSinusoidalScale(s:Hud.Mult1, nil, n:0.7, n:2, n:0, n:1, b:0, "
    "n:2, nil, b:1)";
constexpr const char* kStopM2 = "send u0 HUDAnimationFactory.onStopHUDAnimation(s:Hud.Combo1)";
constexpr const char* kScaleM2 =
    "send u0 HUDAnimationFactory.onLaunchHUDAnimationScale(s:Hud.Combo1, nil, n:0.2, n:1.1, n:5, nil, b:1, n:1, b:1)";

class InGameHUDScore : public ::testing::Test {
protected:
    void SetUp() override {
        host.Fill();
        host.flow.SetVar(kHUDInGame, "nGameType", Arg::Number(1));
        host.flow.OverridePackage("peltoTools", "getPlayer", [this](i32, const Value*, Value* r) {
            r[0] = host.User();
            return 1;
        });
        // This override answers with the key behind "T:", so a label reading "T:txt_great" shows
        // that the text went through localisation and isn't the raw key. A first argument that is
        // no string gives "T:?".
        host.flow.OverridePackage("peltoTools", "getLocalizedText", [this](i32, const Value* a, Value* r) {
            r[0] = host.flow.Host().S(std::string("T:") + (a[0].type == Value::kTypeString ? a[0].ToString() : "?"));
            return 1;
        });
        // The three places differ in both coordinates, so the target in a translate event tells
        // which label was chosen: 10, 90 is the player's own score, 40, 70 the combo and 50, 95
        // the common score.
        host.SetPosition("Hud.Score1", 10, 90);
        host.SetPosition("Hud.Combo1", 40, 70);
        host.SetPosition("Hud.ScoreCommon", 50, 95);
        host.flow.ClearTrace();
    }
    // The events of one handler: animations and sounds.
    Texts Events(const std::string& handler, const std::vector<Arg>& arguments) {
        host.flow.ClearTrace();
        host.Send(handler, arguments);
        Texts lines;
        for (const std::string& line : host.flow.TraceTexts()) {
            // rfind with position 0 can match only at the start of the line, so this drops the
            // sends addressed to the HUD itself and keeps posts and sends to others.
            if (line.rfind("send u0 " + std::string(kHUDInGame), 0) != 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    InGameHost host;
};

}  // namespace

TEST_F(InGameHUDScore, TheMultiplierIsColouredByItsSize) {
    struct Row {
        float multiplier;
        const char* text;  // "" : not written
        std::vector<float> colour;
    };
    // The rows probe the colour bands. 1 writes no text and leaves the colour set beforehand; 9.5
    // already has the colour of 10, not that of 5, and keeps its decimal in the text.
    const Row rows[] = {
        {1, "", {10, 20, 30, 40}},        {4, "x4", {255, 255, 255, 255}},     {5, "x5", {110, 230, 70, 255}},
        {10, "x10", {255, 225, 40, 255}}, {20, "x20", {255, 150, 30, 255}},    {30, "x30", {240, 50, 40, 255}},
        {50, "x50", {190, 70, 250, 255}}, {9.5f, "x9.5", {255, 225, 40, 255}},
    };
    for (const Row& row : rows) {
        host.SetText("Hud.Mult1", "");
        {
            ScriptTestHost::Scope scope(host.flow.Host());
            // A colour that no band uses: if it is still there after the call, the handler left
            // the colour alone.
            host.flow.Host().Call(ScriptAPI::Slot::hud_setComponentForegroundColor,
                                  {host.Component("Hud.Mult1"), N(10), N(20), N(30), N(40)}, true);
        }
        const Texts events =
            Events("onUpdateMultiplierText", {Arg::Number(1), Arg::Number(row.multiplier), Arg::Number(7)});
        EXPECT_EQ(host.Text("Hud.Mult1"), row.text) << row.multiplier;
        EXPECT_EQ(host.Colour("Hud.Mult1"), row.colour) << row.multiplier;
        const bool sound = row.text[0] != '\0';
        // Five events are the sound, stop and scale for the multiplier, then stop and scale for
        // the combo. Without a new multiplier text just the combo's pair is left, so its stop
        // comes first.
        EXPECT_EQ(events.size(), sound ? 5u : 2u) << row.multiplier;
        EXPECT_EQ(events.empty() ? "" : events.front(), sound ? kSound : kStopM2) << row.multiplier;
        EXPECT_EQ(host.Text("Hud.Combo1"), "7") << row.multiplier;
    }
}

TEST_F(InGameHUDScore, ANewTextPlaysTheSoundAndPulsesTheComboEveryTime) {
    // 1250.7 must read 1250: the combo is cut to a whole number, as rounding would give 1251.
    EXPECT_EQ(Events("onUpdateMultiplierText", {Arg::Number(1), Arg::Number(5), Arg::Number(1250.7f)}),
              (Texts{kSound, kStopM1, kScaleM1, kStopM2, kScaleM2}));
    EXPECT_EQ(host.Text("Hud.Mult1"), "x5");
    EXPECT_EQ(host.Text("Hud.Combo1"), "1250");
    // The same text again: only the combo.
    EXPECT_EQ(Events("onUpdateMultiplierText", {Arg::Number(1), Arg::Number(5), Arg::Number(1300)}),
              (Texts{kStopM2, kScaleM2}));
    EXPECT_EQ(host.Text("Hud.Combo1"), "1300");
    // A multiplier of 0 is present: the combo is written.
    EXPECT_EQ(Events("onUpdateMultiplierText", {Arg::Number(1), Arg::Number(0), Arg::Number(3)}),
              (Texts{kStopM2, kScaleM2}));
    EXPECT_EQ(host.Text("Hud.Combo1"), "3");
    // No multiplier, or no label: nothing.
    EXPECT_EQ(Events("onUpdateMultiplierText", {Arg::Number(1), Arg::Nil(), Arg::Number(4)}), Texts{});
    // "Hud.NoSuch" names no component, and player 2's update then stops before the combo too: the
    // empty trace shows that no pulse was launched for it.
    host.SetAt("tScoreComponents", 6, S("Hud.NoSuch"));
    EXPECT_EQ(Events("onUpdateMultiplierText", {Arg::Number(2), Arg::Number(5), Arg::Number(4)}), Texts{});
}

TEST_F(InGameHUDScore, TheRingRunsDownFrom83AndIsShownWhenHidden) {
    ASSERT_FALSE(host.Visible("Hud.Ring1"));
    host.Send("onUpdateMultiplier", {Arg::Number(1), Arg::Number(0.5f)});
    EXPECT_TRUE(host.Visible("Hud.Ring1"));
    // The end angle stays at 83 and the start is 83 - 360 x value: 0.5 gives 83 - 180 = -97, and 0
    // gives 83, an empty ring.
    EXPECT_EQ(host.Angles("Hud.Ring1"), (std::vector<float>{-97.0f, 83.0f}));
    host.Send("onUpdateMultiplier", {Arg::Number(2), Arg::Number(0.0f)});
    EXPECT_EQ(host.Angles("Hud.Ring2"), (std::vector<float>{83.0f, 83.0f}));
}

TEST_F(InGameHUDScore, ResetClearsOrFliesTheComboToTheScoreLabel) {
    struct Row {
        const char* what;
        float gameType;
        bool clear;
        const char* combo;
        Texts events;
    };
    // With the clear flag the combo is emptied and nothing moves. Without it the text stays, since
    // the label itself is what flies: to 10, 90 for game types 1 and 2, to the common score at 50,
    // 95 for type 3.
    const Row rows[] = {
        {"clear", 1, true, "", {}},
        {"single",
         1,
         false,
         "77",
         {"send u0 HUDAnimationFactory.onLaunchHUDAnimationTranslate(s:Hud.Combo1, s:HUDInGame, n:0.2, b:0, n:10, "
          "n:90, b:0)"}},
        {"versus",
         2,
         false,
         "77",
         {"send u0 HUDAnimationFactory.onLaunchHUDAnimationTranslate(s:Hud.Combo1, s:HUDInGame, n:0.2, b:0, n:10, "
          "n:90, b:0)"}},
        {"co-operative",
         3,
         false,
         "77",
         {"send u0 HUDAnimationFactory.onLaunchHUDAnimationTranslate(s:Hud.Combo1, s:HUDInGame, n:0.2, b:0, n:50, "
          "n:95, b:0)"}},
    };
    for (const Row& row : rows) {
        // Set before the reset, because the flight's target depends on the game type. Both texts
        // are refilled too, since the previous row emptied at least the multiplier.
        host.flow.SetVar(kHUDInGame, "nGameType", Arg::Number(row.gameType));
        host.SetText("Hud.Mult1", "x5");
        host.SetText("Hud.Combo1", "77");
        EXPECT_EQ(Events("onResetMultiplier", {Arg::Number(1), Arg::Number(9), Arg::Boolean(row.clear)}), row.events)
            << row.what;
        EXPECT_EQ(host.Text("Hud.Mult1"), "") << row.what;
        EXPECT_EQ(host.Text("Hud.Combo1"), row.combo) << row.what;
    }
}

TEST_F(InGameHUDScore, AMentionFliesToTheComboAndTellsTheScoreManagerLater) {
    Object* manager = host.flow.AddSceneObject(0x40000300u);
    host.As([&](HUDInGame& m) {
        host.Table(m, "tPowerManagers", {host.flow.Host().H(AIModelManager::kHandleObject, manager)});
    });
    const std::string id = "o" + std::to_string(0x40000300u);
    // The flight goes to 40, 70, where SetUp put Hud.Combo1. The amount travels to the manager in
    // a delayed post, together with both label names.
    EXPECT_EQ(Events("onAnimateMentionScore", {Arg::Number(1), Arg::Number(500)}),
              (Texts{"send u0 HUDAnimationFactory.onStopHUDAnimation(s:Hud.Mention1)",
                     "send u0 HUDAnimationFactory.onLaunchHUDAnimationTranslate(s:Hud.Mention1, s:HUDInGame, n:0.4, "
                     "b:0, n:40, n:70, b:0)",
                     "post 0.3 " + id + " ScoreManagerAI.onUpdateComboScore(n:500, s:Hud.Mention1, s:Hud.Combo1)"}));
}

TEST_F(InGameHUDScore, MentionsShowWithTheirTextOrShrinkAndFade) {
    host.flow.ClearTrace();
    // The last argument picks the direction: false shows the mention, true shrinks and fades it.
    // Both begin with a stop, so an animation still running on the label can't compete with the
    // new pair.
    host.As([](HUDInGame& m) { m.animateMention(S("Hud.Mention1"), S("txt_great"), B(false)); });
    EXPECT_EQ(host.Animations(),
              (Texts{"send u0 HUDAnimationFactory.onStopHUDAnimation(s:Hud.Mention1)",
                     "send u0 HUDAnimationFactory.onLaunchHUDAnimationScale(s:Hud.Mention1, nil, n:0.225, n:1, n:0, "
                     "n:20, b:0, n:0, b:1)",
                     "send u0 HUDAnimationFactory.onLaunchHUDAnimationFade(s:Hud.Mention1, nil, n:0.225, b:0, b:1)"}));
    EXPECT_EQ(host.Text("Hud.Mention1"), "T:txt_great");
    EXPECT_EQ(host.Get(ScriptAPI::Slot::hud_getComponentOpacity, "Hud.Mention1")[0], 255.0f);

    host.flow.ClearTrace();
    host.As([](HUDInGame& m) { m.animateMention(S("Hud.Mention1"), S("txt_great"), B(true)); });
    EXPECT_EQ(host.Animations(),
              (Texts{"send u0 HUDAnimationFactory.onStopHUDAnimation(s:Hud.Mention1)",
                     "send u0 HUDAnimationFactory.onLaunchHUDAnimationScale(s:Hud.Mention1, nil, n:0.15, n:0.1, n:0, "
                     "n:1, b:0, n:0, b:1)",
                     "send u0 HUDAnimationFactory.onLaunchHUDAnimationFade(s:Hud.Mention1, s:HUDInGame, n:0.15, b:0, "
                     "b:0)"}));
}

TEST_F(InGameHUDScore, LabelNamesFollowTheGameType) {
    host.flow.SetVar(kHUDInGame, "nGameType", Arg::Number(2));
    host.As([](HUDInGame& m) {
        // The comparison is done inside the expression, so EXPECT_EQ sees just a bool; a failure
        // reports true against false and not the label that came back.
        EXPECT_EQ(m.getScoreLabel(N(2.0f)) == "Hud.Score2", true);
        EXPECT_EQ(m.getScoreMultiplierLabel(N(2.0f)) == "Hud.Combo2", true);
        const HUDInGame::MultiplierComponents c = m.getMultiplierComponents(N(2.0f));
        EXPECT_EQ(c.m1 == "Hud.Mult2" && c.m2 == "Hud.Combo2" && c.m3 == "Hud.Ring2", true);
    });
    host.flow.SetVar(kHUDInGame, "nGameType", Arg::Number(3));
    host.As([](HUDInGame& m) { EXPECT_EQ(m.getScoreLabel(N(2.0f)) == "Hud.ScoreCommon", true); });
}
