// The HUD animation model: its tables, the life cycle every kind shares,
// the shared functions and the sinusoid.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "HUDAnimationHost.h"
#include "hud/HUDAnimation.h"
#include "support/ModelTables.h"

using namespace hud_animation_test;
using OVXX::N;
using OVXX::S;
using ScriptAPI::Slot;

namespace {

// Fixture for what the kinds share. As opens the object's instance, so a test can call model
// functions such as saveComponentValue directly, without a running animation. Its set-up leaves
// the trace as it is, so tests that compare Ends() after an earlier run clear it first.
class HUDAnimationLife : public ::testing::Test {
protected:
    void SetUp() override {
        object = host.AddAnimationObject();
        // The tick lets the new instance enter idle, the state the tests start from.
        host.flow.Tick();
    }
    // Runs body as the object's running instance.
    void As(const std::function<void(HUDAnimation&)>& body) {
        host.RunAs(object, [&] {
            HUDAnimation model;
            body(model);
        });
    }
    void SetText(const char* variable, const char* value) {
        // Writes the variable without a start handler, which lets a test point sCurrentComponent
        // at a component that does not exist.
        As([&](HUDAnimation& m) { m.SetVariable(S(variable), S(value)); });
    }

    AnimationHost host;
    Object* object = nullptr;
};

TEST(HUDAnimationDeclaration, TablesAndDefaults) {
    ExpectModelTables<HUDAnimation>({16, 16, 53});
    AnimationHost host;
    Object* o = host.AddAnimationObject();
    // The defaults are read after the first tick, once the instance has entered idle.
    host.flow.Tick();
    EXPECT_EQ(host.State(o), "idle");
    EXPECT_EQ(host.Num(o, "nLoopFactor"), 1.0f);
    // The anchors default to -1 and not 0, because 0 is a real origin, the centre.
    EXPECT_EQ(host.Num(o, "kScaleAnchorValue"), -1.0f);
    EXPECT_EQ(host.Num(o, "kOriginAnchorValue"), -1.0f);
    EXPECT_EQ(host.Num(o, "nShakeAmplitude"), 0.0f);
}

// One row of the life cycle test: the state the handler must lead to, its arguments, and whether
// leaving that state clears the instance's variables.
struct Kind {
    const char* state;
    const char* handler;
    std::vector<Arg> arguments;
    bool resets;
};

// Each kind, started so that it runs for a while, then stopped.
const std::vector<Kind>& Kinds() {
    // Most rows give 10 as the second argument, far more than the three frames the test runs, so
    // the stop is what ends them. A row that does not reset must have its tag first and a duration
    // of 10 second, because the test expects to find both again afterwards.
    static const std::vector<Kind> kinds = {
        {"Fade", "onStartFade", {T(kBox), F(10), Y(false), Y(true)}, true},
        {"SinusoidalFade", "onStartSinusoidalFade", {T(kBox), F(10), Y(true)}, true},
        {"KorvaAnimationMana", "onStartKorvaMana", {T(kBox), F(10)}, true},
        {"BlinkWithColor", "onStartBlinkWithColor", {T(kBox), F(10), F(255), F(0), F(0), F(0.1f)}, true},
        {"InterpolateColor", "onStartInterpolateColor", {T(kBox), F(10), F(255), F(0), F(0)}, false},
        {"SinusoidalChangeColor",
         "onStartSinusoidalColorChange",
         {T(kBox), F(10), Y(false), kNilArg, kNilArg, Y(false), kNilArg, kNilArg, F(255), F(0), F(0)},
         true},
        {"Scale", "onStartScale", {T(kBox), F(10), F(2)}, true},
        {"SinusoidalScale", "onStartSinusoidalScale", {T(kBox), F(10), F(2), kNilArg, kNilArg, Y(true), F(1)}, true},
        {"Rotate", "onStartRotate", {T(kBox), F(10), F(90)}, true},
        {"Translate", "onStartTranslation", {T(kBox), F(10), F(10), F(0), Y(true)}, true},
        {"SinusoidalShake", "onStartSinusoidalShake", {T(kBox), F(10), F(0.2f), F(10), F(20), F(0.1f), Y(true)}, true},
        {"IncrementScore", "onStartIncrementScore", {T(kLabel), F(10), F(200)}, false},
        {"UpdateProgressBar", "onStartProgressBarUpdate", {T(kBar), F(10), F(255)}, true},
        {"SpriteAnimated", "onStartAnimatedSprite", {T(kBox), F(10), T(kSecond), Y(true), F(4)}, true},
        {"AnimationClip", "onStartAnimationWithAnimClip", {T(kBox), F(0), T(""), F(30), F(2)}, true},
    };
    return kinds;
}

TEST_F(HUDAnimationLife, LeavingAnyKindReportsOnceAndResets) {
    // The clip's last keyframe is one the playback never reads.
    host.flow.OverrideSlot(Slot::animation_getClipKeyFrameRangeMax, [](i32, const Value*, Value* r) {
        r[0] = N(10);
        return 1;
    });
    // All kinds run one after another on the same object, so a value left behind by one of them
    // can show up in the next.
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.state);
        host.flow.ClearTrace();
        host.Start(object, kind.handler, kind.arguments);
        for (int i = 0; i < 3; ++i) {
            host.flow.Tick();
        }
        // An assertion, since the checks on leaving say nothing if the state was not entered.
        ASSERT_EQ(host.State(object), kind.state);
        EXPECT_TRUE(host.Ends().empty());
        host.Start(object, "onStopAnimation");
        host.flow.Tick();
        host.flow.Tick();
        EXPECT_EQ(host.State(object), "idle");
        // Compares the whole list: exactly one report, and from this object.
        EXPECT_EQ(host.Ends(), Texts{AnimationHost::EndOf(object)});
        // The type is checked before the text is read. "?" equals neither the empty string nor a
        // tag, so a variable that has become nil fails in both branches.
        const std::string tag = host.Var(object, "sCurrentComponent").type == Value::kTypeString
                                    ? host.Var(object, "sCurrentComponent").ToString()
                                    : "?";
        // Interpolating a colour and counting a score keep their variables, so a later start that
        // leaves out its duration inherits theirs.
        if (kind.resets) {
            EXPECT_EQ(tag, "");
            EXPECT_EQ(host.Num(object, "nLoopFactor"), 1.0f);
            EXPECT_EQ(host.Num(object, "kScaleAnchorValue"), -1.0f);
            EXPECT_EQ(host.Num(object, "kOriginAnchorValue"), -1.0f);
            EXPECT_EQ(host.Num(object, "nTimeDuration"), 0.0f);
        } else {
            EXPECT_EQ(tag, kind.arguments[0].text);
            EXPECT_EQ(host.Num(object, "nTimeDuration"), 10.0f);
        }
        // The colour tables keep their three items.
        EXPECT_EQ(host.Var(object, "tBlinkColor").type, Value::kTypeHandle);
        host.ResetBox();
    }
}

TEST_F(HUDAnimationLife, StopOnAnIdleInstanceIsSilent) {
    host.flow.ClearTrace();
    host.Start(object, "onStopAnimation");
    // Two ticks, the same as after stopping a running kind, so a late report would be seen as
    // well.
    host.flow.Tick();
    host.flow.Tick();
    EXPECT_EQ(host.State(object), "idle");
    EXPECT_TRUE(host.Ends().empty());
}

// A start on a running instance stores its arguments at once; the change of
// state then reports the old end and resets what the new start stored.
TEST_F(HUDAnimationLife, AStartOnARunningInstanceReportsTheOldEndAndLosesItsArguments) {
    // A long looping fade, sure to be running when the second start arrives. To get the
    // translation instead, a script has to stop the fade and let a tick pass before starting.
    host.Start(object, "onStartFade", {T(kBox), F(10), Y(true), Y(true)});
    host.flow.Tick();
    ASSERT_EQ(host.State(object), "Fade");
    host.flow.ClearTrace();
    host.Start(object, "onStartTranslation", {T(kBox), F(2), F(10), F(0), Y(true)});
    // The first tick leaves the fade and enters the translation, and by the second the translation
    // is over too, which makes two reports.
    host.flow.Tick();
    host.flow.Tick();
    // The translation ran with a duration of 0 on no component, and ended too.
    EXPECT_EQ(host.Ends(), (Texts{AnimationHost::EndOf(object), AnimationHost::EndOf(object)}));
    EXPECT_EQ(host.State(object), "idle");
    EXPECT_EQ(Rounded(host.Position()), (std::vector<float>{10, 90}));
}

TEST_F(HUDAnimationLife, SaveWithoutComponentWarnsAndARestoreThenSetsTheTopLeftOrigin) {
    SetText("sCurrentComponent", kNoSuch);
    host.flow.Host().GetLog().Clear();
    As([&](HUDAnimation& m) { EXPECT_EQ(m.saveComponentValue().type, Value::kTypeNil); });
    EXPECT_EQ(host.LogCount("HUDAnimation.saveComponentValue: could not find current component. Something really "
                            "bad is happening here."),
              1u);
    // Origin 0 beforehand makes the change visible: with nothing saved, the restore still writes
    // 5, the top left.
    host.Set(Slot::hud_setComponentOrigin, kBox, {0});
    SetText("sCurrentComponent", kBox);
    As([&](HUDAnimation& m) { m.restoreComponentValue(); });
    EXPECT_EQ(host.Origin(), 5.0f);

    // With a component: position, size, origin and opacity come back.
    host.ResetBox();
    // 200 instead of the full 255, so the check proves that the saved opacity comes back and not a
    // default.
    host.Set(Slot::hud_setComponentOpacity, kBox, {200});
    As([&](HUDAnimation& m) { EXPECT_NE(m.saveComponentValue().type, Value::kTypeNil); });
    // Every saved property is changed before the restore, so one that is forgotten keeps its wrong
    // value and fails.
    host.Set(Slot::hud_setComponentPosition, kBox, {1, 2});
    host.Set(Slot::hud_setComponentSize, kBox, {3, 4});
    host.Set(Slot::hud_setComponentOpacity, kBox, {5});
    host.Set(Slot::hud_setComponentOrigin, kBox, {0});
    As([&](HUDAnimation& m) { m.restoreComponentValue(); });
    EXPECT_EQ(Rounded(host.Position()), (std::vector<float>{10, 90}));
    EXPECT_EQ(Rounded(host.Size()), (std::vector<float>{20, 10}));
    EXPECT_EQ(host.Opacity(), 200.0f);
    EXPECT_EQ(host.Origin(), 5.0f);
}

// A looping sinusoidal fade or colour change whose component is gone (its
// HUD destroyed) warns once and ends, instead of warning every frame.
TEST_F(HUDAnimationLife, ALoopOnAVanishedComponentWarnsOnceAndEnds) {
    const struct {
        const char* state;
        const char* handler;
        std::vector<Arg> arguments;
        const char* warning;
    } rows[] = {
        {"SinusoidalFade",
         "onStartSinusoidalFade",
         {T(kNoSuch), F(10), Y(true)},
         "HUDAnimation.SinusoidalFade_onLoop: could not find current component."},
        {"SinusoidalChangeColor",
         "onStartSinusoidalColorChange",
         {T(kNoSuch), F(10), Y(false), kNilArg, kNilArg, Y(false), kNilArg, kNilArg, F(255), F(0), F(0)},
         "HUDAnimation.SinusoidalChangeColor_onLoop: could not find current component."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.state);
        host.flow.Host().GetLog().Clear();
        host.Start(object, row.handler, row.arguments);
        // Ten frames are far less than the duration of 10 s, so idle can only come from the
        // missing component, and a warning per frame would count up to ten.
        for (int frame = 0; frame < 10; ++frame) {
            host.flow.Tick();
        }
        EXPECT_EQ(host.State(object), "idle");
        size_t warnings = 0;
        for (const auto& line : host.flow.Host().GetLog().Lines()) {
            // Searches within the line, so text around the warning does not matter.
            warnings += line.text.find(row.warning) != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(warnings, 1u);
    }
}

TEST_F(HUDAnimationLife, ChangeComponentOriginMovesOnlyToTheCentre) {
    struct Row {
        float origin;
        std::vector<float> position;
        float after;
    };
    // From the top left (10, 90) to the centre of a box of 20 by 10 gives (20, 85), and the box
    // stays where it is on screen. Origin 3 is not handled: neither the position nor the origin
    // changes.
    for (const Row& row : {Row{0, {20, 85}, 0}, Row{3, {10, 90}, 5}}) {
        SCOPED_TRACE(row.origin);
        host.Set(Slot::hud_setComponentPosition, kBox, {10, 90});
        host.Set(Slot::hud_setComponentOrigin, kBox, {5});
        As([&](HUDAnimation& m) {
            m.changeComponentOrigin(OVXX::hud.getComponent(OVXX::application.getUserAt(N(0)), S(kBox)), N(5),
                                    N(row.origin));
        });
        EXPECT_EQ(Rounded(host.Position()), row.position);
        EXPECT_EQ(host.Origin(), row.after);
    }
    host.flow.Host().GetLog().Clear();
    // A nil component must be logged and left alone.
    As([&](HUDAnimation& m) { m.changeComponentOrigin(OVXX::kNil, N(5), N(0)); });
    EXPECT_EQ(host.LogCount("[HUD] Error with the component : HUDAnimation.changeComponentOrigin"), 1u);
}

// The cosine factor, read through a scale from the size before to 0: the
// width is 20 k.
TEST_F(HUDAnimationLife, TheSinusoidStartsNearOneAndHasAPeriodOfTwoHalfPeriods) {
    // A half period of 1 s and a target factor of 0, so the width shows the factor directly, while
    // the duration of 100 s keeps the end out of the way.
    host.Start(object, "onStartSinusoidalScale", {T(kBox), F(100), F(0), kNilArg, kNilArg, Y(true), kNilArg, F(1.0f)});
    host.flow.Tick(1e-6f);
    // The curve starts a little after its peak: 20 x 0.99925 = 19.985, which the tolerance of
    // 0.001 tells apart from 20.
    EXPECT_NEAR(host.Size()[0], 20.0f * 0.99925f, 1e-3f);
    // Brings the total to 0.98255 s. The low point comes 0.01745 s before the full half period,
    // the same advance as at the start. From there each second leads to the opposite end, so the
    // whole period is 2 s.
    host.flow.Tick(0.98255f - 1e-6f);
    EXPECT_NEAR(host.Size()[0], 0.0f, 1e-3f);
    host.flow.Tick(1.0f);
    EXPECT_NEAR(host.Size()[0], 20.0f, 1e-3f);
    host.flow.Tick(1.0f);
    EXPECT_NEAR(host.Size()[0], 0.0f, 1e-3f);
}

}  // namespace
