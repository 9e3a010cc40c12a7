// The fifteen kinds of HUD animation, each on the box, the label or the bar
// of the test HUD: opacity and colour, size, rotation and position, then
// counters, sprites and clips.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "HUDAnimationHost.h"
#include "hud/HUDAnimation.h"

using namespace hud_animation_test;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;

namespace {

// Shared fixture for the kinds. A test starts a handler on the object, steps the flow with Ticks,
// then reads the HUD or the script variables back through host. HUDAnimationOpacity,
// HUDAnimationGeometry and HUDAnimationCounters are aliases of this class, so a change to its
// set-up reaches those suites, and HUDAnimationClip too, which derives from it. Results are read
// after a tick, because the change of state and the drawing happen there and not in Start.
class HUDAnimationKind : public ::testing::Test {
protected:
    void SetUp() override {
        // The first tick brings the new instance to idle. Clearing the trace after it makes Ends()
        // count only what the test itself causes.
        object = host.AddAnimationObject();
        host.flow.Tick();
        host.flow.ClearTrace();
    }
    void Start(const std::string& handler, const std::vector<Arg>& arguments) {
        host.Start(object, handler, arguments);
    }
    // The stop needs a tick before the state changes. Tests that start another kind afterwards
    // tick first, because a start on an instance still running loses its arguments when the old
    // state is left.
    void Stop() { host.Start(object, "onStopAnimation"); }
    std::string State() { return host.State(object); }
    // Counts the end reports since the last ClearTrace, so a test with several runs clears the
    // trace or allows for the earlier reports.
    size_t Ends() { return host.Ends().size(); }
    float Num(const char* variable) { return host.Num(object, variable); }
    // Item i of a table variable.
    float Item(const char* variable, int i) {
        // NaN equals nothing, so if the body did not run, an EXPECT_EQ on the result would fail
        // instead of matching a leftover 0.
        float value = NAN;
        host.RunAs(object, [&] {
            // The local model has no data of its own to set up: inside RunAs it reads the
            // variables of object. Indices are zero-based, so item 0 of a colour is red.
            HUDAnimation model;
            value = OVXX::table.getAt(model.GetVariable(S(variable)), N(static_cast<float>(i))).ToNumber();
        });
        return value;
    }
    void Ticks(int count, float dt = FlowModelHost::kFrame) {
        for (int i = 0; i < count; ++i) {
            host.flow.Tick(dt);
        }
    }
    void HideSecond() {
        ScriptTestHost::Scope scope(host.flow.Host());
        // Leaves the box as the one visible component of the pair, the state from which the sprite
        // test counts its flips.
        host.flow.Host().Call(Slot::hud_setComponentVisible, {host.Component(kSecond), OVXX::B(false)}, true);
    }
    std::vector<float> Rgb(const char* tag = kBox) {
        std::vector<float> c = host.Colour(tag);
        // Drops the fourth item, the opacity, so that colour checks do not depend on it.
        c.resize(3);
        return c;
    }

    AnimationHost host;
    Object* object = nullptr;
};

// ---- opacity and colour ----

using HUDAnimationOpacity = HUDAnimationKind;

// 255 over 0.5 s is 510 a second, or 8.5 a frame. The step is added to the rounded value, so the
// second frame gives ceil(9 + 8.5) = 18 and not 17.
TEST_F(HUDAnimationOpacity, FadeRisesByRoundedUpStepsAndEndsPastItsDuration) {
    Start("onStartFade", {T(kBox), F(0.5f), Y(false), Y(true)});
    Ticks(1);
    EXPECT_EQ(host.Opacity(), 9.0f);  // ceil(0 + 510 / 60)
    Ticks(1);
    EXPECT_EQ(host.Opacity(), 18.0f);
    // At nine a frame the opacity is full by now (29 x 9 = 261, cut to 255), yet the state lasts:
    // time ends it, not the opacity.
    Ticks(27);  // 29 frames: 0.483 s
    EXPECT_EQ(State(), "Fade");
    // 31 frames are 0.517 s, the first frame past the 0.5 s.
    Ticks(2);
    EXPECT_EQ(State(), "idle");
    EXPECT_EQ(Ends(), 1u);
    EXPECT_EQ(host.Opacity(), 255.0f);
}

TEST_F(HUDAnimationOpacity, FadeStopsAtItsUpperBoundAndItsEndSets255) {
    Start("onStartFade", {T(kBox), F(0.5f), Y(false), Y(true), F(128)});
    // The bound is reached at frame 15 (15 x 9 = 135, cut to 128) and held until 0.5 s. The end
    // then writes 255 whatever the bound was.
    Ticks(30);
    EXPECT_EQ(host.Opacity(), 128.0f);
    Ticks(1);
    EXPECT_EQ(Ends(), 1u);
    EXPECT_EQ(host.Opacity(), 255.0f);
}

TEST_F(HUDAnimationOpacity, ALoopingFadeReversesFromWhereItStandsAndAStopSetsByTheDirection) {
    Start("onStartFade", {T(kBox), F(0.5f), Y(true), Y(true)});
    Ticks(30);
    EXPECT_EQ(host.Opacity(), 255.0f);
    EXPECT_FALSE(host.Var(object, "bFade").IsTrue());
    // Rounding follows the direction: up while rising, down while falling, so both ways move nine
    // a frame.
    Ticks(1);
    EXPECT_EQ(host.Opacity(), 246.0f);  // floor(255 - 8.5)
    // 91 frames in all. With a reversal about every 30, the fade has fallen, risen and just begun
    // to fall again, which decides what the stop below writes.
    Ticks(60);
    EXPECT_EQ(State(), "Fade");
    EXPECT_EQ(Ends(), 0u);
    // Falling now: the stop sets 0.
    Stop();
    Ticks(1);
    EXPECT_EQ(host.Opacity(), 0.0f);
    EXPECT_EQ(Ends(), 1u);
}

TEST_F(HUDAnimationOpacity, SinusoidalFadeDefaultsAndEndsExactlyAtItsDuration) {
    Start("onStartSinusoidalFade", {T(kBox), F(0.1f)});
    Ticks(1, 0.03f);
    // With no count or frequency passed, the loop time comes out equal to the duration, and the
    // bounds default to the full range 0 to 255.
    EXPECT_FLOAT_EQ(Num("nFrequencyOfLoop"), 0.1f);
    EXPECT_EQ(Num("nFadeMax"), 255.0f);
    EXPECT_EQ(Num("nFadeMin"), 0.0f);
    // Cutting the last step matters because the curve is a function of time: an overshoot to 0.12
    // s would leave the component beyond the intended end point.
    Ticks(3, 0.03f);  // 0.12 s: the last step is cut to 0.01 s
    EXPECT_EQ(Num("nCurrentTimeAnimation"), 0.1f);
    EXPECT_NEAR(Num("nCurrentTimeOfFrequency"), 0.1f, 1e-6f);
    Ticks(1, 0.03f);
    EXPECT_EQ(Ends(), 1u);

    // bFade swaps the bounds.
    struct Row {
        bool fade;
        float max;
        float min;
    };
    // The last two arguments are the lower and the upper bound, 10 and 200. With bFade true they
    // arrive exchanged, so nFadeMax can be the smaller number.
    for (const Row& row : {Row{true, 10, 200}, Row{false, 200, 10}}) {
        Start("onStartSinusoidalFade", {T(kBox), F(1), Y(true), kNilArg, kNilArg, Y(row.fade), F(10), F(200)});
        Ticks(1);
        EXPECT_EQ(Num("nFadeMax"), row.max);
        EXPECT_EQ(Num("nFadeMin"), row.min);
        Stop();
        Ticks(1);
    }
}

TEST_F(HUDAnimationOpacity, ManaPulsesAndEndsAtZero) {
    Start("onStartKorvaMana", {T(kBox), F(1)});
    // A tiny first step samples the very start of the pulse. The next steps bring the total to
    // 0.47368 s and 0.94737 s, one trough and the following crest.
    Ticks(1, 1e-4f);
    EXPECT_NEAR(host.Opacity(), 254.0f, 1.0f);
    Ticks(1, 0.47368f - 1e-4f);
    EXPECT_NEAR(host.Opacity(), 0.0f, 1.0f);
    Ticks(1, 0.47369f);
    EXPECT_NEAR(host.Opacity(), 254.0f, 1.0f);
    // The total is now about 1.047 s, past the duration of 1 s, so the next tick leaves the state
    // and writes 0.
    Ticks(1, 0.1f);
    Ticks(1);
    EXPECT_EQ(Ends(), 1u);
    EXPECT_EQ(host.Opacity(), 0.0f);
}

TEST_F(HUDAnimationOpacity, BlinkShowsTheBlinkColourFirstThenTheComponentsOwn) {
    Start("onStartBlinkWithColor", {T(kBox), F(1), F(255), F(0), F(0), F(0.25f)});
    Ticks(1, 0.1f);
    // Before the first interval of 0.25 s is over, the box still has its own colour, which is also
    // what tCurrentLabelColor has stored for the way back.
    EXPECT_EQ(Rgb(), (std::vector<float>{16, 32, 48}));
    EXPECT_EQ(Item("tCurrentLabelColor", 0), 16.0f);
    // 0.1 + 0.15 makes exactly one interval: the first flip goes to the blink colour. Flips at 0.5
    // s and 0.75 s then alternate.
    Ticks(1, 0.15f);
    EXPECT_EQ(Rgb(), (std::vector<float>{255, 0, 0}));
    Ticks(1, 0.25f);
    EXPECT_EQ(Rgb(), (std::vector<float>{16, 32, 48}));
    Ticks(1, 0.25f);
    EXPECT_EQ(Rgb(), (std::vector<float>{255, 0, 0}));
    Ticks(1, 0.25f);
    Ticks(1);
    EXPECT_EQ(Ends(), 1u);
    EXPECT_EQ(Rgb(), (std::vector<float>{16, 32, 48}));
}

TEST_F(HUDAnimationOpacity, BlinkWithoutComponentWarnsAndStillFlips) {
    Start("onStartBlinkWithColor", {T(kNoSuch), F(1), F(255), F(0), F(0), F(0.1f)});
    // One step as long as the interval forces a flip. The flag changes although there is nothing
    // to colour, so the timing does not depend on the component.
    Ticks(1, 0.1f);
    EXPECT_EQ(host.LogCount("[HUDAnimation] HUDAnimation.BlinkWithColor_onLoop: could not find component A.NoSuch"),
              1u);
    EXPECT_TRUE(host.Var(object, "bBlinked").IsTrue());
}

TEST_F(HUDAnimationOpacity, InterpolateColourIsLinearEndsOnTheTargetAndKeepsItsDuration) {
    // The target colour comes first, then the start colour: from black to red in 1 s, so red
    // stands at 255 x 0.5 = 127.5 halfway, kept unrounded in the table.
    Start("onStartInterpolateColor", {T(kBox), F(1), F(255), F(0), F(0), F(0), F(0), F(0)});
    Ticks(1, 0.5f);
    EXPECT_EQ(Item("tCurrentLabelColor", 0), 127.5f);
    EXPECT_EQ(Item("tCurrentLabelColor", 1), 0.0f);
    EXPECT_EQ(Item("tCurrentLabelColor", 2), 0.0f);
    Ticks(1, 0.5f);
    Ticks(1);
    EXPECT_EQ(Ends(), 1u);
    EXPECT_EQ(Rgb(), (std::vector<float>{255, 0, 0}));
    EXPECT_EQ(Item("tInterpolateSpeed", 0), 0.0f);  // emptied: nil reads 0

    // Nothing was reset: a fade started without a duration runs 1 s.
    Start("onStartFade", {T(kBox), kNilArg, Y(false), Y(true)});
    // Half a second in, a duration of 0 would already have ended the fade. It still runs because
    // the 1 s left by the colour change was used.
    Ticks(1, 0.5f);
    EXPECT_EQ(State(), "Fade");
    EXPECT_EQ(Num("nTimeDuration"), 1.0f);
}

TEST_F(HUDAnimationOpacity, SinusoidalColourStartsOnTheTargetEndsAfterItsDurationAndResets) {
    Start("onStartSinusoidalColorChange",
          {T(kBox), F(0.5f), Y(true), kNilArg, kNilArg, Y(false), kNilArg, kNilArg, F(255), F(0), F(0), Y(true)});
    // The curve begins at the target, red, and not at the box's own colour, so a nearly zero step
    // must already show it.
    Ticks(1, 1e-4f);
    const std::vector<float> first = Rgb();
    EXPECT_NEAR(first[0], 255.0f, 1.0f);
    EXPECT_NEAR(first[1], 0.0f, 1.0f);
    Ticks(1, 0.5f);
    Ticks(1);
    EXPECT_EQ(State(), "idle");
    EXPECT_EQ(Ends(), 1u);
    // Reads all four items, so the reset is checked for the opacity as well as for the colour.
    EXPECT_EQ(host.Colour(), (std::vector<float>{16, 32, 48, 255}));
}

// ---- size, rotation and position ----

using HUDAnimationGeometry = HUDAnimationKind;

TEST_F(HUDAnimationGeometry, ScaleGrowsLinearlyOrBackAndForth) {
    host.Set(Slot::hud_setComponentSize, kBox, {10, 10});
    Start("onStartScale", {T(kBox), F(1), F(2)});
    Ticks(60);
    // Factor 2 takes the side from 10 to 20 in 1 s. The tolerance covers the rounding of sixty
    // summed frame times.
    EXPECT_NEAR(host.Size()[0], 20.0f, 0.2f);
    EXPECT_NEAR(host.Size()[1], 20.0f, 0.2f);
    Ticks(2);
    EXPECT_EQ(Ends(), 1u);
    EXPECT_NEAR(host.Size()[0], 20.0f, 0.2f);  // no reset: it stays

    host.Set(Slot::hud_setComponentSize, kBox, {10, 10});
    host.flow.ClearTrace();
    // Looping, two rounds in 1 s. The samples fit the same speed of 10 units a second turned round
    // every 0.25 s: 10 + 2.5 = 12.5, then back to 10. The size therefore does not reach 20.
    Start("onStartScale", {T(kBox), F(1), F(2), kNilArg, kNilArg, Y(true), F(2)});
    for (float expected : {12.5f, 10.0f, 12.5f}) {
        Ticks(15);
        EXPECT_NEAR(host.Size()[0], expected, 0.4f);
    }
    Ticks(15);
    EXPECT_NEAR(host.Size()[0], 10.0f, 0.4f);
    Ticks(2);
    EXPECT_EQ(Ends(), 1u);
}

TEST_F(HUDAnimationGeometry, ScaleAboutTheCentreAndItsReset) {
    Start("onStartScale", {T(kBox), F(1), F(2), F(0), kNilArg, Y(false), F(1), Y(true)});
    Ticks(1);
    EXPECT_EQ(host.Origin(), 0.0f);
    // Origin 5 is the top left corner and 0 the centre. For a box of 20 by 10 at (10, 90) the
    // centre is (10 + 20 / 2, 90 - 10 / 2) = (20, 85), y pointing up, so the box does not jump.
    EXPECT_EQ(Rounded(host.Position()), (std::vector<float>{20, 85}));
    Ticks(62);
    EXPECT_EQ(Ends(), 1u);
    // The reset has to bring back position, size and origin together, since a position only has a
    // meaning with its origin.
    EXPECT_EQ(Rounded(host.Position()), (std::vector<float>{10, 90}));
    EXPECT_EQ(Rounded(host.Size()), (std::vector<float>{20, 10}));
    EXPECT_EQ(host.Origin(), 5.0f);
}

TEST_F(HUDAnimationGeometry, ScaleOfAMissingComponentLogsAndReportsAtOnce) {
    // The end is reported even though nothing was animated, so a script waiting for it is not left
    // hanging.
    Start("onStartScale", {T(kNoSuch), F(1), F(2)});
    Ticks(2);
    EXPECT_EQ(host.LogCount("Error when try to get component : onStartScale, A.NoSuch"), 1u);
    EXPECT_EQ(State(), "idle");
    EXPECT_EQ(Ends(), 1u);
}

TEST_F(HUDAnimationGeometry, SinusoidalScaleReachesItsTargetAfterAHalfPeriod) {
    Start("onStartSinusoidalScale", {T(kBox), F(2), F(2), kNilArg, kNilArg, Y(false), kNilArg, F(0.5f)});
    Ticks(1, 1e-4f);
    EXPECT_NEAR(host.Size()[0], 20.0f, 0.05f);
    // The curve starts slightly advanced, by about 0.0175 of a half period, so with 0.5 s it turns
    // at about 0.491 s. The total of 0.4901 s is close enough to read 20 x 2 = 40.
    Ticks(1, 0.49f);
    EXPECT_NEAR(host.Size()[0], 40.0f, 0.05f);

    // Neither count nor frequency: an infinite half period, the size stays.
    Stop();
    Ticks(1);
    // Puts the width back to 20, so the check below does not depend on where the first run
    // stopped.
    host.ResetBox();
    Start("onStartSinusoidalScale", {T(kBox), F(2), F(2), kNilArg, kNilArg, Y(false)});
    Ticks(30);
    EXPECT_NEAR(host.Size()[0], 20.0f, 0.05f);
}

TEST_F(HUDAnimationGeometry, RotationFollowsPlayTime) {
    // A rotation without a duration is refused unless it has a limit: it logs, goes back to idle
    // and still reports its end.
    Start("onStartRotate", {T(kBox), kNilArg, F(90), Y(false)});
    Ticks(2);
    EXPECT_EQ(host.LogCount("[HUD] HUDAnimation::onStartRotate looping without time limit!!!"), 1u);
    EXPECT_EQ(State(), "idle");
    EXPECT_EQ(Ends(), 1u);

    host.playTime = 10.0f;
    // The angle is play time multiplied by speed, not a sum of frame steps: 10 s x 90 = 900
    // degrees, which is 180 after two full turns.
    Start("onStartRotate", {T(kBox), F(1), F(90)});
    Ticks(1);
    const float shown = host.Rotation();
    EXPECT_NEAR(std::fmod(shown, 360.0f), std::fmod(900.0f, 360.0f), 1e-2f);
    // In menus the play time stands still, and so does the angle.
    Ticks(10);
    EXPECT_EQ(host.Rotation(), shown);
}

TEST_F(HUDAnimationGeometry, TranslateMovesThenJumpsBack) {
    Start("onStartTranslation", {T(kBox), F(2), F(10), F(0), Y(true)});
    // The offset of 10 is spread over 2 s, so one second moves the box by 5, from 10 to 15.
    Ticks(60);
    EXPECT_NEAR(host.Position()[0], 15.0f, 0.01f);
    Ticks(60);
    EXPECT_NEAR(host.Position()[0], 20.0f, 0.1f);
    Ticks(2);
    EXPECT_EQ(Ends(), 1u);
    EXPECT_EQ(Rounded(host.Position()), (std::vector<float>{10, 90}));

    host.flow.ClearTrace();
    // With a duration of 0 the box must not jump to the offset of 50, nor take a value from a
    // division by 0. The end follows on the second tick.
    Start("onStartTranslation", {T(kBox), F(0), F(50), F(50)});
    Ticks(1);
    EXPECT_EQ(Rounded(host.Position()), (std::vector<float>{10, 90}));
    Ticks(1);
    EXPECT_EQ(Ends(), 1u);
}

TEST_F(HUDAnimationGeometry, TheShopShakeAndItsLastFrame) {
    Start("onStartSinusoidalShake", {T(kBox), F(4), F(0.2f), F(10), F(20), F(0.1f), Y(true), Y(true)});
    Ticks(1, 0.05f);
    EXPECT_NEAR(host.Position()[1] - 90.0f, 0.6603f, 1e-3f);
    // The shake is vertical: x keeps its place while y swings.
    EXPECT_NEAR(host.Position()[0], 10.0f, 1e-4f);
    Stop();
    Ticks(1);
    EXPECT_EQ(Rounded(host.Position()), (std::vector<float>{10, 90}));

    // Past its duration the damping is 0: the box is back in place.
    Start("onStartSinusoidalShake", {T(kBox), F(0.1f), F(0.2f), F(2.5f), kNilArg, F(0.1f), Y(false)});
    // Two steps of 0.06 s make 0.12 s, beyond the duration of 0.1 s, so this frame is drawn with
    // the time already overrun.
    Ticks(2, 0.06f);
    EXPECT_TRUE(std::isfinite(host.Position()[1]));
    EXPECT_NEAR(host.Position()[1], 90.0f, 1e-4f);
}

// ---- counters, sprites and clips ----

using HUDAnimationCounters = HUDAnimationKind;

TEST_F(HUDAnimationCounters, ScoreCountsBetweenPrefixAndSuffix) {
    Start("onStartIncrementScore", {T(kLabel), F(2), F(200), T("Gold "), T(" pts")});
    Ticks(2, 0.5f);
    // After half of the 2 s the score is halfway to 200. 160 fits a start of 120: 120 + 80 / 2.
    EXPECT_EQ(host.Text(), "Gold 160 pts");
    Ticks(1, 1.0f);
    EXPECT_EQ(host.Text(), "Gold 200 pts");
    Ticks(1);
    EXPECT_EQ(Ends(), 1u);

    struct Row {
        const char* prefix;
        const char* suffix;
        float old;
    };
    // The old score is read back from the label's text. A wrong prefix of the same length as "Gold
    // " still gives 200, so the prefix counts by its length, while a suffix other than " pts"
    // makes the number unreadable and the count starts from 0.
    for (const Row& row : {Row{"XYZAB", " pts", 200}, Row{"Gold ", " xp", 0}}) {
        SCOPED_TRACE(row.prefix);
        Start("onStartIncrementScore", {T(kLabel), F(2), F(200), T(row.prefix), T(row.suffix)});
        Ticks(1);
        EXPECT_EQ(Num("nOldScore"), row.old);
        Stop();
        Ticks(1);
    }
}

TEST_F(HUDAnimationCounters, ScoreCountsDown) {
    {
        ScriptTestHost::Scope scope(host.flow.Host());
        host.flow.Host().Call(Slot::hud_setLabelText, {host.Component(kLabel), S("10")}, true);
    }
    Start("onStartIncrementScore", {T(kLabel), F(1), F(0)});
    // 10 - 0.1 = 9.9 shows as 9: the shown number is cut down, not rounded.
    Ticks(1, 0.01f);
    EXPECT_EQ(host.Text(), "9");
    Ticks(1, 0.49f);
    EXPECT_EQ(host.Text(), "5");
    Ticks(1, 0.5f);
    EXPECT_EQ(host.Text(), "0");
}

TEST_F(HUDAnimationCounters, ProgressBarMovesAtItsSpeed) {
    Start("onStartProgressBarUpdate", {T(kBar), F(255), F(255)});
    Ticks(1, 0.5f);
    // 127.5 shows as 127. The next half second must still reach 255, which adding 127.5 to the
    // shown 127 would miss (254.5).
    EXPECT_EQ(host.Progress(), 127.0f);
    Ticks(1, 0.5f);
    EXPECT_EQ(host.Progress(), 255.0f);
    Ticks(1);
    EXPECT_EQ(Ends(), 1u);

    // The same value: done on the first frame.
    host.flow.ClearTrace();
    Start("onStartProgressBarUpdate", {T(kBar), F(255), F(255)});
    Ticks(2);
    EXPECT_EQ(Ends(), 1u);
    EXPECT_EQ(host.Progress(), 255.0f);

    // Speed 0: never ends.
    host.flow.ClearTrace();
    Start("onStartProgressBarUpdate", {T(kBar), F(0), F(0)});
    // Two seconds at speed 0 with a target of 0: the bar neither moves nor jumps, because its end
    // depends on reaching the target and not on a time.
    Ticks(120);
    EXPECT_EQ(State(), "UpdateProgressBar");
    EXPECT_EQ(Ends(), 0u);
    EXPECT_EQ(host.Progress(), 255.0f);
}

TEST_F(HUDAnimationCounters, SpriteSwitchesBothComponents) {
    HideSecond();
    Start("onStartAnimatedSprite", {T(kBox), F(1), T(kSecond), Y(false), F(4)});
    // Four flips a second, one every 0.25 s: each shows one component and hides the other.
    Ticks(1, 0.25f);
    EXPECT_FALSE(host.Visible(kBox));
    EXPECT_TRUE(host.Visible(kSecond));
    Ticks(1, 0.25f);
    EXPECT_TRUE(host.Visible(kBox));
    EXPECT_FALSE(host.Visible(kSecond));
    // The fourth flip would show the box again, but it falls on the duration of 1 s, where both
    // are hidden instead.
    Ticks(2, 0.25f);
    EXPECT_FALSE(host.Visible(kBox));
    EXPECT_FALSE(host.Visible(kSecond));
    Ticks(1);
    EXPECT_EQ(Ends(), 1u);

    // Looping: a stop keeps what is shown.
    HideSecond();
    Start("onStartAnimatedSprite", {T(kBox), F(1), T(kSecond), Y(true), F(4)});
    // Five flips take 1.25 s, past the duration, and the loop goes on. An odd number leaves the
    // second component shown.
    Ticks(5, 0.25f);
    EXPECT_EQ(State(), "SpriteAnimated");
    Stop();
    Ticks(1);
    EXPECT_FALSE(host.Visible(kBox));
    EXPECT_TRUE(host.Visible(kSecond));
}

// The clip bank answered by the test: keyframes 0 to 10, the playback
// keyframe and the object's translation set by the test.
class HUDAnimationClip : public HUDAnimationKind {
protected:
    void SetUp() override {
        HUDAnimationKind::SetUp();
        // Each override keeps a pointer to a field and reads it at every call, so a test changes
        // the clip's answers in mid-run by assigning to key, width and the others. A slot writes
        // its results to r and returns how many there are.
        auto number = [](float* value) {
            return [value](i32, const Value*, Value* r) {
                r[0] = N(*value);
                return 1;
            };
        };
        host.flow.OverrideSlot(Slot::animation_getClipKeyFrameRangeMin, number(&first));
        host.flow.OverrideSlot(Slot::animation_getClipKeyFrameRangeMax, number(&last));
        host.flow.OverrideSlot(Slot::animation_getPlaybackKeyFrame, number(&key));
        host.flow.OverrideSlot(Slot::application_getCurrentUserViewportWidth, number(&width));
        host.flow.OverrideSlot(Slot::application_getCurrentUserViewportHeight, number(&height));
        host.flow.OverrideSlot(Slot::animation_setPlaybackKeyFrame, [this](i32 count, const Value* a, Value*) {
            // The keyframe is the third argument. NaN makes a call with fewer arguments fail the
            // comparison.
            startKey = count > 2 ? a[2].ToNumber() : NAN;
            return 0;
        });
        host.flow.OverrideSlot(Slot::object_getTranslation, [this](i32, const Value*, Value* r) {
            r[0] = N(x);
            r[1] = N(0);
            r[2] = N(z);
            return 3;
        });
    }
    float first = 0.0f;
    float last = 10.0f;
    float key = 0.0f;
    float startKey = NAN;
    float width = 1024.0f;
    float height = 600.0f;
    float x = 0.0f;
    float z = 0.0f;
};

TEST_F(HUDAnimationClip, TheModeChoosesTheStartAndTheEndKeyframe) {
    struct Row {
        float mode;
        float start;
        float end;
    };
    for (const Row& row : {Row{1, 10, 0}, Row{0, 0, 10}, Row{3, 10, 0}, Row{4, 0, 10}}) {
        SCOPED_TRACE(row.mode);
        host.flow.ClearTrace();
        // The playback must stand on the start keyframe before the first tick. On the end
        // keyframe, the clip would count as finished at once.
        key = row.start;
        Start("onStartAnimationWithAnimClip", {T(kBox), F(0), T("Root"), F(30), F(row.mode)});
        Ticks(2);
        EXPECT_EQ(startKey, row.start);
        EXPECT_EQ(Num("nClipLastFrame"), row.end);
        EXPECT_EQ(State(), "AnimationClip");
        // Reaching nClipLastFrame is what ends the clip. For modes 1 and 3 that is 0, the lower
        // keyframe.
        key = row.end;
        Ticks(2);
        EXPECT_EQ(State(), "idle");
        EXPECT_EQ(Ends(), 1u);
    }
}

TEST_F(HUDAnimationClip, TheObjectMovesTheComponentOnePixelAUnit) {
    Start("onStartAnimationWithAnimClip", {T(kBox), F(0), T("Root"), F(30), F(0)});
    x = 102.4f;
    z = 60.0f;
    Ticks(1);
    // x to the right, z up: 10 % of 1024 and of 600.
    EXPECT_EQ(Rounded(host.Position()), (std::vector<float>{20, 100}));
    // The offset counts from the place before the clip: 20 % gives 10 + 20 = 30, not 20 more on
    // top of the 20 already reached.
    x = 204.8f;
    Ticks(1);
    EXPECT_EQ(Rounded(host.Position()), (std::vector<float>{30, 100}));
    key = last;
    Ticks(2);
    EXPECT_EQ(Ends(), 1u);
    EXPECT_EQ(Rounded(host.Position()), (std::vector<float>{10, 90}));
    EXPECT_EQ(Item("tLastVectorValue", 0), 0.0f);
    EXPECT_EQ(Item("tLastVectorValue", 1), 0.0f);

    // A zero viewport skips the move.
    width = 0.0f;
    Start("onStartAnimationWithAnimClip", {T(kBox), F(0), T("Root"), F(30), F(0)});
    // key was left on the last keyframe, where mode 0 ends. Back at 0 the clip really runs, so the
    // skipped move is tested.
    key = 0.0f;
    Ticks(2);
    EXPECT_EQ(Rounded(host.Position()), (std::vector<float>{10, 90}));
}

// ---- bad arguments ----

// Every start handler fed nil, NaN, infinities and strings: nothing
// non-finite reaches the HUD and nothing crashes.
TEST_F(HUDAnimationKind, HostileArgumentsNeverReachTheHUD) {
    const std::vector<std::string> handlers = {"onStartFade",
                                               "onStartScale",
                                               "onStartRotate",
                                               "onStartKorvaMana",
                                               "onStartTranslation",
                                               "onStartAnimatedSprite",
                                               "onStartBlinkWithColor",
                                               "onStartIncrementScore",
                                               "onStartSinusoidalFade",
                                               "onStartSinusoidalScale",
                                               "onStartSinusoidalShake",
                                               "onStartInterpolateColor",
                                               "onStartProgressBarUpdate",
                                               "onStartAnimationWithAnimClip",
                                               "onStartSinusoidalColorChange"};
    const std::vector<Arg> values = {kNilArg, F(NAN), F(INFINITY), F(-INFINITY), T("x"), F(0)};
    for (const std::string& handler : handlers) {
        for (const Arg& value : values) {
            SCOPED_TRACE(handler + " " + (value.kind == Arg::kText ? "text" : std::to_string(value.number)));
            std::vector<Arg> arguments = {T(kBox)};
            // Twelve values after the tag cover the longest argument list used in these tests,
            // which has eleven after it.
            for (int i = 0; i < 12; ++i) {
                arguments.push_back(value);
            }
            Start(handler, arguments);
            // Some frames of running, then a stop: bad values could reach the HUD from the loop or
            // from the restore on leaving.
            Ticks(3);
            Stop();
            Ticks(2);
            for (const std::vector<float>& read :
                 {host.Position(), host.Size(), host.Colour(), host.Position(kLabel)}) {
                for (float v : read) {
                    EXPECT_TRUE(std::isfinite(v));
                }
            }
            EXPECT_TRUE(std::isfinite(host.Rotation()));
            EXPECT_TRUE(std::isfinite(host.Opacity()));
            EXPECT_TRUE(std::isfinite(host.Progress()));
            // Each run begins with the same box, so a failure belongs to the handler and value
            // named in the trace.
            host.ResetBox();
        }
    }
    // Shows that the bad values did arrive and were filtered. Without it the test would also pass
    // if the handlers ignored their arguments.
    EXPECT_GT(host.LogCount("[HUD] HUDAnimation.onStartFade: a non-finite nTimeDuration is taken as 0"), 0u);
}

}  // namespace
