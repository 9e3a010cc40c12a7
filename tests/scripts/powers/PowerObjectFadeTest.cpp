// Object fade: reset, show, linear fade and its restarts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/AI/ScriptAPISlots.h"
#include "support/PowerPlayfield.h"

namespace {

using Arg = PowerPlayfield::Arg;
using ScriptAPI::Slot;

// Sends show, start and reset messages to an object carrying the fade model, moves time forward in
// chosen steps, and compares the model's factor and state, the object's opacity and the traced
// visibility calls. The fixture's tests share a duration of 2, so the factor falls by 0.5 a second
// and a half-second step costs 0.25. A message is followed by a Flush or a frame before its effect
// is read. The two plain TESTs build their own playfield because they need values in place before
// the first frame.
constexpr const char* kFade = "ObjectFadeAI";

class PowerObjectFade : public ::testing::Test {
protected:
    PowerObjectFade() {
        crater = field.MakeWithModel(field.NextId(), kFade);
        // The duration is written before the first frame. Tracing starts only after it, so the
        // hide done by the model's set-up never shows up in Visible().
        field.SetVar(crater, kFade, "nFadeDuration", Arg::Number(2));
        field.flow.Tick();
        field.flow.TraceSlots({Slot::object_setVisible, Slot::shape_setMeshOpacity});
        field.flow.ClearTrace();
    }

    float Factor() { return field.Number(crater, kFade, "nFadeFactor"); }
    std::vector<std::string> Visible() { return field.Lines({"call object.setVisible"}); }
    std::string Shown(bool shown) const {
        return "call object.setVisible(" + field.O(crater) + (shown ? ", b:1)" : ", b:0)");
    }

    PowerPlayfield field;
    Object* crater = nullptr;
};

TEST(PowerObjectFadeInit, InitHidesTheObjectOpaqueAndIdle) {
    PowerPlayfield local;
    Object* object = local.MakeWithModel(local.NextId(), kFade);
    // Starting from 0.25 proves that the 1.0 read below was written by the set-up and is not just
    // a default.
    local.SetOpacity(object, 0.25f);
    local.flow.TraceSlots({Slot::object_setVisible});
    local.flow.Tick();
    EXPECT_EQ(local.Lines({"call object.setVisible"}),
              (std::vector<std::string>{"call object.setVisible(" + local.O(object) + ", b:0)"}));
    EXPECT_FLOAT_EQ(local.Opacity(object), 1.0f);
    EXPECT_FLOAT_EQ(local.Number(object, kFade, "nFadeFactor"), 1.0f);
    EXPECT_EQ(local.State(object, kFade), "idle");
}

TEST_F(PowerObjectFade, FadeFallsLinearlyOverTheDurationThenStaysAtZero) {
    field.Send(crater, kFade, "onSetVisible", {Arg::Boolean(true)});
    field.flow.Tick();
    EXPECT_EQ(Visible(), (std::vector<std::string>{Shown(true)}));
    EXPECT_FLOAT_EQ(field.Opacity(crater), 1.0f);

    field.ClearLog();
    field.Send(crater, kFade, "onStartFading");
    field.flow.Flush();
    EXPECT_EQ(field.State(crater, kFade), "fading");
    // Read after the Flush instead of assumed to be 1, so the differences below measure only the
    // two timed steps.
    const float start = Factor();
    field.flow.Tick(0.5f);
    EXPECT_NEAR(Factor(), start - 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(field.Opacity(crater), Factor());
    field.flow.Tick(1.0f);
    EXPECT_NEAR(Factor(), start - 0.75f, 1e-5f);
    EXPECT_EQ(field.State(crater, kFade), "fading");
    // After 1.5 seconds a quarter of the factor is left, which needs 0.5 seconds more. Running a
    // full second overshoots and shows that the factor stops at exactly 0 instead of going
    // negative.
    field.flow.RunFor(1.0f);
    EXPECT_EQ(field.State(crater, kFade), "idle");
    EXPECT_FLOAT_EQ(Factor(), 0.0f);
    EXPECT_FLOAT_EQ(field.Opacity(crater), 0.0f);
    // Still shown at opacity 0: nothing hid it.
    EXPECT_EQ(Visible().back(), Shown(true));
}

TEST_F(PowerObjectFade, ASecondStartOnlyLogsAndShowsAndTheFadeGoesOn) {
    field.Send(crater, kFade, "onStartFading");
    field.flow.Tick(0.5f);
    const float before = Factor();
    // With a factor still at 1, a restart and an undisturbed fade would look the same, so the test
    // stops here in that case.
    ASSERT_LT(before, 1.0f);
    field.ClearLog();
    field.flow.ClearTrace();
    field.Send(crater, kFade, "onStartFading");
    field.flow.Flush();
    EXPECT_FLOAT_EQ(Factor(), before);
    EXPECT_EQ(Visible(), (std::vector<std::string>{Shown(true)}));
    EXPECT_EQ(field.Log(0), (std::vector<std::string>{"Fade!!!"}));
    field.flow.Tick(0.5f);
    EXPECT_NEAR(Factor(), before - 0.25f, 1e-5f);
}

TEST_F(PowerObjectFade, StartAfterAFinishedFadeEndsOnTheNextFrame) {
    field.Send(crater, kFade, "onStartFading");
    field.flow.RunFor(2.5f);
    ASSERT_EQ(field.State(crater, kFade), "idle");
    // Starting does not refill the factor: it is still 0, so the state turns to fading but has
    // nothing left to fade and ends with one frame.
    field.Send(crater, kFade, "onStartFading");
    field.flow.Flush();
    EXPECT_EQ(field.State(crater, kFade), "fading");
    field.flow.Tick();
    field.flow.Flush();
    EXPECT_EQ(field.State(crater, kFade), "idle");
    EXPECT_FLOAT_EQ(Factor(), 0.0f);
    EXPECT_FLOAT_EQ(field.Opacity(crater), 0.0f);
}

TEST_F(PowerObjectFade, HidingDuringAFadeKeepsTheFactorFalling) {
    field.Send(crater, kFade, "onStartFading");
    field.flow.Tick(0.5f);
    field.flow.ClearTrace();
    field.Send(crater, kFade, "onSetVisible", {Arg::Boolean(false)});
    field.flow.Flush();
    EXPECT_EQ(Visible(), (std::vector<std::string>{Shown(false)}));
    const float before = Factor();
    // Hiding leaves the opacity where the fade had brought it; only a show or a reset makes the
    // object opaque.
    EXPECT_LT(field.Opacity(crater), 1.0f);
    field.flow.Tick(0.5f);
    EXPECT_NEAR(Factor(), before - 0.25f, 1e-5f);
    EXPECT_EQ(field.State(crater, kFade), "fading");
}

TEST_F(PowerObjectFade, ShowingWithAnyValueButNilOrFalseMakesItOpaque) {
    struct Row {
        const char* name;
        Arg value;
        bool opaque;
    };
    const Row rows[] = {
        {"true", Arg::Boolean(true), true},
        {"a number", Arg::Number(0), true},
        {"false", Arg::Boolean(false), false},
        {"nil", Arg::Nil(), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both values are put back to 0.5 for each row, since an earlier row may have made the
        // object opaque. The factor must stay at 0.5 even when the opacity jumps to 1.
        field.SetOpacity(crater, 0.5f);
        field.SetVar(crater, kFade, "nFadeFactor", Arg::Number(0.5f));
        field.Send(crater, kFade, "onSetVisible", {row.value});
        field.flow.Flush();
        EXPECT_FLOAT_EQ(field.Opacity(crater), row.opaque ? 1.0f : 0.5f);
        EXPECT_FLOAT_EQ(Factor(), 0.5f);
    }
}

TEST_F(PowerObjectFade, ResetDuringAFadeHidesAndMakesItOpaqueAgain) {
    field.Send(crater, kFade, "onStartFading");
    field.flow.Tick(0.5f);
    field.flow.ClearTrace();
    field.Send(crater, kFade, "onReset");
    field.flow.Flush();
    EXPECT_EQ(Visible(), (std::vector<std::string>{Shown(false)}));
    EXPECT_FLOAT_EQ(Factor(), 1.0f);
    EXPECT_FLOAT_EQ(field.Opacity(crater), 1.0f);
}

TEST(PowerObjectFadeDuration, AZeroDurationEndsTheFadeAtOnceAtOpacityZero) {
    // Dividing the frame time by a zero duration would give infinity for a normal frame and NaN
    // for a frame of 0, so both are tried; each must end at exactly 0.
    for (const float dt : {FlowModelHost::kFrame, 0.0f}) {
        SCOPED_TRACE(dt);
        PowerPlayfield field;
        Object* object = field.MakeWithModel(field.NextId(), kFade);
        field.SetVar(object, kFade, "nFadeDuration", Arg::Number(0));
        field.flow.Tick();
        field.Send(object, kFade, "onStartFading");
        field.flow.Flush();
        field.flow.Tick(dt);
        field.flow.Flush();
        EXPECT_EQ(field.State(object, kFade), "idle");
        EXPECT_FLOAT_EQ(field.Number(object, kFade, "nFadeFactor"), 0.0f);
        EXPECT_FLOAT_EQ(field.Opacity(object), 0.0f);
    }
}

}  // namespace
