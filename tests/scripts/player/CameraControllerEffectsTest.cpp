// The camera's effect stack: field of view, shakes, oscillations, the
// curve registry and the guards, frame by frame in the player-input state.

#include <gtest/gtest.h>

#include "CameraTestHost.h"

using namespace camera_test;

namespace {

// Registers a curve by the event, as a script would: the camera gets an object, an AI name and a
// variable name, and reads the samples from there. The tests fill host.curves before Start, and a
// variable without an entry there is refused.
void Register(CameraTestHost& host, const char* name, const char* variable) {
    host.Send("onRegisterCurveFromObjectTable",
              {Arg::Text(name), Arg::ObjectRef(host.powerManager), Arg::Text("PowerManagerAI"), Arg::Text(variable)});
}

constexpr float kDistance = 30.0f;  // camera to target at ratio 0

// Started, still, at dt; the curve "Lin" = {0, 1} registered.
void Ready(CameraTestHost& host, float dt) {
    host.dt = dt;
    host.curves["tLin"] = {0.0f, 1.0f};
    host.Start();
    Register(host, "Lin", "tLin");
    host.Clear();
}

// The aimed angle is in degrees, the duration in the unit of host.dt. The default curve is the one
// Ready registers; a test that does not call Ready has to register "Lin" itself, or the camera
// falls back to a linear curve and logs a warning.
void Fov(CameraTestHost& host, const char* name, float aimed, float duration, const char* curve = "Lin") {
    host.Send("onAddFoVEffect", {Arg::Text(name), Arg::Number(aimed), Arg::Number(duration), Arg::Text(curve)});
}

// The camera's offset from its clean (saved) pose, along its right and up
// axes.
std::pair<float, float> Offset(CameraTestHost& host) {
    // Projects on the camera's present axes, so the result is plain right and up only while no
    // roll or pitch effect turns them.
    const Vec d = Minus(host.Camera(), host.Saved());
    return {Dot(d, host.Axis(&AIAPI::object::getXAxis)), Dot(d, host.Axis(&AIAPI::object::getYAxis))};
}

}  // namespace

TEST(CameraControllerEffects, FieldOfViewFadesAlongTheCurveAndDollies) {
    CameraTestHost host;
    host.curves["tLin"] = {0.0f, 1.0f};
    host.dt = 0.25f;
    host.Start();
    Register(host, "Lin", "tLin");
    Fov(host, "A", 60, 1);
    // From 40 degrees at rest to 60 in 1 at dt 0.25, each frame adds 20 x 0.25 = 5 degrees. The
    // second 60 shows that a finished fade-in holds its angle until it is stopped.
    for (const float expected : {45.0f, 50.0f, 55.0f, 60.0f, 60.0f}) {
        host.Frame();
        EXPECT_NEAR(host.FieldOfView(), expected, 1e-3f);
        const float tanBase = std::tan(40.0f * kPiF / 180.0f);
        // The camera moves in as the angle widens, so that distance times tangent stays constant:
        // at 60 degrees it is 30 x 0.839 / 1.732, about 14.5.
        EXPECT_NEAR(Length(Minus(host.Camera(), host.Target())),
                    kDistance * tanBase / std::tan(expected * kPiF / 180.0f), 1e-3f);
        EXPECT_EQ(host.Var("bHasARunningFx"), "b:1");
    }
    EXPECT_EQ(host.Keys("htCamFxFoVRatio"), (Texts{"A"}));
}

// Several effects give the mean of their own angles, not a sum. Frame 1 has A at 50 and B at 60,
// so 55; frame 2 has 60 and 80, so 70. Stopping A over 0.25 takes it to ratio 0 in one frame: (40
// + 80) / 2 = 60. It counts once more in the frame that removes it, and then B alone gives 80.
TEST(CameraControllerEffects, FieldOfViewMeanStopAndRestart) {
    CameraTestHost host;
    Ready(host, 0.25f);
    Fov(host, "A", 60, 0.5f);
    Fov(host, "B", 80, 0.5f);
    const struct {
        const char* step;
        float fov;
        size_t effects;
    } frames[] = {
        {"", 55.0f, 2}, {"", 70.0f, 2},          {"stop A", 60.0f, 2},  // A at ratio 0: 40, still counted
        {"", 60.0f, 1},                                                 // A ends this frame, still counted
        {"", 80.0f, 1}, {"restart B", 60.0f, 1},                        // back from ratio 0
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.step);
        if (std::string(f.step) == "stop A") {
            host.Send("onStopFoVEffect", {Arg::Text("A"), Arg::Number(0.25f), Arg::Text("Lin")});
        } else if (std::string(f.step) == "restart B") {
            Fov(host, "B", 80, 0.5f);
        }
        host.Frame();
        EXPECT_NEAR(host.FieldOfView(), f.fov, 1e-3f);
        // Counted after the frame, so the entry can already be gone while the angle of that same
        // frame still includes it.
        EXPECT_EQ(host.Keys("htCamFxFoVFxIn").size(), f.effects);
    }
}

TEST(CameraControllerEffects, StopDuringTheFadeInStartsFromTheRatioReached) {
    CameraTestHost host;
    Ready(host, 0.25f);
    Fov(host, "A", 60, 1);
    host.Frame();
    host.Frame();  // ratio 0.5, 50 degrees
    // The fade-out goes on from ratio 0.5, not from 1. One frame takes 0.25 / 2 = 0.125 off, which
    // leaves 0.375 and 40 + 20 x 0.375 = 47.5 degrees.
    host.Send("onStopFoVEffect", {Arg::Text("A"), Arg::Number(2), Arg::Text("Lin")});
    // Stopping a name that was never added must not create entries for it; the key check below
    // would show them.
    host.Send("onStopFoVEffect", {Arg::Text("unknown"), Arg::Number(2), Arg::Text("Lin")});
    host.Frame();
    EXPECT_NEAR(host.FieldOfView(), 47.5f, 1e-3f);
    EXPECT_EQ(host.Keys("htCamFxFoVDuration"), (Texts{"A"}));
}

TEST(CameraControllerEffects, FieldOfViewGuards) {
    // A duration of zero or less must not be divided by: the ratio goes straight to its end. The
    // clamp rows use zero duration too, so that the first frame already shows the limits 179 and
    // 1.
    const struct {
        const char* name;
        float aimed, duration;
        float fov;
    } rows[] = {
        {"zero duration completes at once", 60, 0, 60},
        {"negative duration completes at once", 60, -1, 60},
        {"clamped high", 500, 0, 179},
        {"clamped low", -50, 0, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CameraTestHost host;
        Ready(host, 0.1f);
        Fov(host, "A", row.aimed, row.duration);
        host.Frame();
        EXPECT_NEAR(host.FieldOfView(), row.fov, 1e-3f);
        // The same duration on the way out: a fade-out of zero or less ends and removes its entry
        // within one frame.
        host.Send("onStopFoVEffect", {Arg::Text("A"), Arg::Number(row.duration), Arg::Text("Lin")});
        host.Frame();
        EXPECT_TRUE(host.Keys("htCamFxFoVRatio").empty());
    }
}

TEST(CameraControllerEffects, CurvesRegisterOnceAndRefuseBadData) {
    CameraTestHost host;
    host.curves["tLin"] = {0.0f, 1.0f};
    host.curves["tSlow"] = {0.0f, 0.1f, 1.0f};
    host.curves["tOne"] = {1.0f};
    host.dt = 0.25f;
    host.Start();
    Register(host, "Lin", "tLin");
    // A name already taken keeps its first curve, so the samples of tSlow must not show up in the
    // data.
    Register(host, "Lin", "tSlow");
    // Curves lie one after another in a flat table, each as its sample count followed by its
    // samples. {2, 0, 1} is "Lin"; "Slow" later adds 3, 0, 0.1, 1 behind it.
    EXPECT_EQ(host.Numbers("tCurveData"), (std::vector<float>{2, 0, 1}));
    Register(host, "One", "tOne");
    Register(host, "None", "tMissing");
    EXPECT_EQ(host.Logged("curve One refused: it needs at least 2 samples"), 1);
    EXPECT_EQ(host.Logged("curve None refused"), 1);
    // A refused curve must leave neither a name here nor samples in tCurveData, or the positions
    // of later curves would be off.
    EXPECT_EQ(host.Keys("htCurveDataIndexByName"), (Texts{"Lin"}));
    Register(host, "Slow", "tSlow");
    EXPECT_EQ(host.Numbers("tCurveData"), (std::vector<float>{2, 0, 1, 3, 0, 0.1f, 1}));

    host.Run([](CameraController& m) {
        // Three samples make two segments, so 0.5 falls on the middle sample, 0.1. At 1.0 the last
        // sample is the answer, with no next one to blend with.
        EXPECT_NEAR(m.evaluateRegisteredCurve(0.5f, OVXX::S("Slow")), 0.1f, 1e-6f);
        EXPECT_NEAR(m.evaluateRegisteredCurve(1.0f, OVXX::S("Slow")), 1.0f, 1e-6f);
        EXPECT_NEAR(m.evaluateRegisteredCurve(0.25f, OVXX::S("Lin")), 0.25f, 1e-6f);
        // Unregistered: linear, one warning per name.
        EXPECT_FLOAT_EQ(m.evaluateRegisteredCurve(0.3f, OVXX::S("Nope")), 0.3f);
        EXPECT_FLOAT_EQ(m.evaluateRegisteredCurve(0.6f, OVXX::S("Nope")), 0.6f);
    });
    EXPECT_EQ(host.Logged("curve Nope is not registered"), 1);
}

TEST(CameraControllerEffects, ShakeWalksThePointPairs) {
    CameraTestHost host;
    host.Start();
    host.SetNumbers("tCamFxRandomShakeNormalizedPoints", {1, 0, 0, 1});
    host.Send("onRandomShake", {Arg::Text("S"), Arg::Number(1), Arg::Number(2)});
    // Each frame adds 0.2 to the progress, and a pair takes 2: out for 1, back for 1. Frame 1 is
    // at 0.2 on the pair (1, 0); frame 6 at 1.2, on the way back, so 0.8; frame 11 at 2.2, which
    // is 0.2 on (0, 1); frame 21 at 4.2, past both pairs and on the first again.
    const struct {
        int frame;
        float right, up;
    } rows[] = {{1, 0.2f, 0}, {6, 0.8f, 0}, {11, 0, 0.2f}, {21, 0.2f, 0}};
    int frame = 0;
    for (const auto& row : rows) {
        while (frame < row.frame) {
            host.Frame();
            ++frame;
        }
        SCOPED_TRACE(frame);
        const auto [right, up] = Offset(host);
        EXPECT_NEAR(right, row.right, 2e-3f);
        EXPECT_NEAR(up, row.up, 2e-3f);
    }
}

TEST(CameraControllerEffects, SelfFadingShakeWalksOutAndBackOnce) {
    CameraTestHost host;
    host.dt = 0.25f;
    host.Start();
    host.SetNumbers("tCamFxRandomShakeNormalizedPoints", {1, 0, 0, 1});
    host.Send("onAddAmortizedRandomShake", {Arg::Number(1), Arg::Number(2), Arg::Number(1), Arg::Number(1)});
    // The record holds amplitude, frequency, progress, the progress at which it ends (frequency 2
    // for a duration of 1) and the exponent of the fade.
    EXPECT_EQ(host.Numbers("tCamFxAmortizedRandomShakes"), (std::vector<float>{1, 2, 0, 2, 1}));
    // p 0.5: 0.75 x 0.5 out; p 1: the pair; p 1.5: 0.25 x 0.5 back; p 2: gone.
    for (const float right : {0.375f, 0.5f, 0.125f, 0.0f}) {
        host.Frame();
        EXPECT_NEAR(Offset(host).first, right, 1e-4f);
    }
    EXPECT_TRUE(host.Numbers("tCamFxAmortizedRandomShakes").empty());
    // The flag is read one frame after the record has gone, when nothing is left to run.
    host.Frame();
    EXPECT_EQ(host.Var("bHasARunningFx"), "b:0");
}

TEST(CameraControllerEffects, OscillationsFollowTheirEnvelopes) {
    // The sine and cosine of 45 degrees. The wave turns 180 degrees over the effect, so frames at
    // dt 0.25 fall on 45, 90, 135 and 180.
    const float s45 = std::sqrt(0.5f);
    const struct {
        const char* handler;
        std::vector<Arg> arguments;
        const char* table;
        // Values are amplitude x envelope x wave. The envelope is the remaining share, 0.75, 0.5,
        // 0.25, raised to the last argument: 2 in the pitch row, hence 0.5625 = 0.75 x 0.75. The
        // movement wave is (1 - cos) / 2, the roll and pitch wave sin / 2. First roll frame: 10 x
        // 0.75 x 0.707 / 2, about 2.65 degrees. The fourth frame is the end, so 0.
        std::vector<float> values;  // per frame: y offset, or degrees
    } rows[] = {
        {"onAddAmortizedCameraMovement",
         {Arg::Number(0), Arg::Number(2), Arg::Number(0), Arg::Number(1), Arg::Number(1), Arg::Number(1)},
         "tCamFxAmortizedCameraMovements",
         {2 * 0.75f * (1 - s45) / 2, 2 * 0.5f * 0.5f, 2 * 0.25f * (1 + s45) / 2, 0}},
        {"onAddAmortizedRollMovement",
         {Arg::Number(10), Arg::Number(1), Arg::Number(1), Arg::Number(1)},
         "tCamFxAmortizedRollMovements",
         {10 * 0.75f * s45 / 2, 10 * 0.5f / 2, 10 * 0.25f * s45 / 2, 0}},
        {"onAddAmortizedPitchMovement",
         {Arg::Number(10), Arg::Number(1), Arg::Number(1), Arg::Number(2)},
         "tCamFxAmortizedPitchMovements",
         {10 * 0.5625f * s45 / 2, 10 * 0.25f / 2, 10 * 0.0625f * s45 / 2, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.handler);
        CameraTestHost host;
        host.dt = 0.25f;
        host.Start();
        // One frame before the effect is sent, so the clean axes come from a camera already
        // placed.
        host.Frame();
        const Vec cleanX = host.Axis(&AIAPI::object::getXAxis);
        const Vec cleanY = host.Axis(&AIAPI::object::getYAxis);
        host.Send(row.handler, row.arguments);
        for (size_t i = 0; i < row.values.size(); ++i) {
            host.Frame();
            const std::string name = row.handler;
            float value = 0.0f;
            if (name == "onAddAmortizedCameraMovement") {
                value = Minus(host.Camera(), host.Saved()).y;
            } else if (name == "onAddAmortizedRollMovement") {
                // A roll turns the right axis and a pitch the up axis; the axis an effect turns
                // around would show no angle.
                value = AngleBetween(host.Axis(&AIAPI::object::getXAxis), cleanX);
            } else {
                value = AngleBetween(host.Axis(&AIAPI::object::getYAxis), cleanY);
            }
            EXPECT_NEAR(value, row.values[i], 2e-3f) << i;
        }
        EXPECT_TRUE(host.Numbers(row.table).empty());
    }
}

TEST(CameraControllerEffects, NamedShakesFadeRestartAndFinish) {
    CameraTestHost host;
    host.dt = 0.25f;
    host.Start();
    // There is no shake "S" yet, so the request is only logged and must leave no record behind.
    host.Send("onRandomShakeAmortized", {Arg::Text("S"), Arg::Number(1), Arg::Number(1)});
    EXPECT_EQ(host.Logged("[CameraController] trying to amortize an unexisting or already finished shake."), 1);
    EXPECT_TRUE(host.Numbers("tCamFxRandomShakesToAmortize").empty());

    host.Send("onRandomShake", {Arg::Text("S"), Arg::Number(1), Arg::Number(2)});
    host.Send("onRandomShakeAmortized", {Arg::Text("S"), Arg::Number(1), Arg::Number(1)});
    host.Frame();
    // After one frame of 0.25 with exponent 1 the factor is 1 - 0.25 = 0.75.
    EXPECT_EQ(host.flow.AtOf(host.rig.camera, kCamera, "htCamFxRandomShakeAmortizement", "S"), "n:0.75");
    // Twice: the old record goes, the fade starts again.
    host.Send("onRandomShakeAmortized", {Arg::Text("S"), Arg::Number(1), Arg::Number(2)});
    EXPECT_EQ(host.Logged("trying to amortize a random shake effect twice, removing the old one"), 1);
    // Four items are a single fade; eight would mean that the old one was kept beside the new.
    EXPECT_EQ(host.Items(host.rig.camera, kCamera, "tCamFxRandomShakesToAmortize").size(), 4u);
    // A restart by name changes amplitude and frequency; the fade goes on.
    host.Send("onRandomShake", {Arg::Text("S"), Arg::Number(3), Arg::Number(4)});
    host.Frame();
    EXPECT_EQ(host.flow.AtOf(host.rig.camera, kCamera, "htCamFxRandomShakeAmplitude", "S"), "n:3");
    EXPECT_EQ(host.flow.AtOf(host.rig.camera, kCamera, "htCamFxRandomShakeFrequency", "S"), "n:4");
    // The new fade has run one frame with exponent 2, so 0.75 x 0.75 = 0.5625. A restart that also
    // reset the fade would give another number.
    EXPECT_EQ(host.flow.AtOf(host.rig.camera, kCamera, "htCamFxRandomShakeAmortizement", "S"), "n:0.5625");
    // With the frame above these make four of 0.25, the whole duration of 1. The end of the fade
    // also ends the shake, so its name must leave all four tables.
    for (int i = 0; i < 3; ++i) {
        host.Frame();
    }
    for (const char* ht : {"htCamFxRandomShakeAmplitude", "htCamFxRandomShakeFrequency", "htCamFxRandomShakeRatio",
                           "htCamFxRandomShakeAmortizement"}) {
        EXPECT_TRUE(host.Keys(ht).empty()) << ht;
    }
    EXPECT_TRUE(host.Numbers("tCamFxRandomShakesToAmortize").empty());

    host.Send("onRandomShake", {Arg::Text("T"), Arg::Number(1), Arg::Number(2)});
    host.Send("onRandomShakeFinish", {Arg::Text("T")});
    host.Send("onRandomShakeFinish", {Arg::Text("unknown")});
    // Finishing acts at once, without a frame in between, and an unknown name changes nothing.
    EXPECT_TRUE(host.Keys("htCamFxRandomShakeRatio").empty());
}

TEST(CameraControllerEffects, StillFramesClearingAndTheCleanPose) {
    CameraTestHost host;
    Ready(host, 0.1f);
    host.Frame();
    const Vec clean = host.Camera();
    // Raises the flag with no effect behind it: the next frame must lower it again and leave the
    // camera where it was.
    host.Set("bHasARunningFx", Arg::Boolean(true));
    host.Frame();
    EXPECT_EQ(host.Var("bHasARunningFx"), "b:0");
    EXPECT_NEAR(Length(Minus(host.Camera(), clean)), 0.0f, 1e-5f);

    Fov(host, "Z", 50, 10);
    host.Send("onRandomShake", {Arg::Text("S"), Arg::Number(1), Arg::Number(3)});
    // Durations of 9 outlast the ten frames of 0.1, so every effect is still running when the pose
    // is compared.
    host.Send("onAddAmortizedRandomShake", {Arg::Number(1), Arg::Number(2), Arg::Number(9), Arg::Number(1)});
    host.Send("onAddAmortizedRollMovement", {Arg::Number(5), Arg::Number(1), Arg::Number(9), Arg::Number(1)});
    for (int i = 0; i < 10; ++i) {
        host.Frame();
        // Effects are laid over the saved pose. If a frame saved the shaken pose instead, the
        // offsets would add up and the camera would drift.
        EXPECT_NEAR(Length(Minus(host.Saved(), clean)), 0.0f, 1e-4f) << i;
    }
    EXPECT_GT(Length(Minus(host.Camera(), clean)), 0.01f);
    host.Run([](CameraController& m) { m.clearCameraEffects(); });
    EXPECT_TRUE(host.Keys("htCamFxRandomShakeAmplitude").empty());
    EXPECT_TRUE(host.Numbers("tCamFxAmortizedRandomShakes").empty());
    EXPECT_TRUE(host.Numbers("tCamFxAmortizedRollMovements").empty());
    // clearCameraEffects drops shakes and rolls but keeps the field of view, which has to be
    // stopped by its own event.
    EXPECT_EQ(host.Keys("htCamFxFoVFxIn"), (Texts{"Z"}));
    // Only the field of view remains: stop it at once, and the pose is the
    // unshaken one.
    host.Send("onStopFoVEffect", {Arg::Text("Z"), Arg::Number(0), Arg::Text("Lin")});
    // The first frame removes the stopped effect, the second shows the camera with nothing
    // running.
    host.Frame();
    host.Frame();
    EXPECT_NEAR(Length(Minus(host.Camera(), clean)), 0.0f, 1e-4f);
    EXPECT_NEAR(host.FieldOfView(), 40.0f, 1e-3f);
}

TEST(CameraControllerEffects, RecordTablesAndPointTablesAreBounded) {
    {
        CameraTestHost host;
        Ready(host, 0.1f);
        // No frame runs in this loop, so no record can end and make room. 320 numbers are 64
        // records of 5; the last two sends are both dropped, but logged once.
        for (int i = 0; i < 66; ++i) {
            host.Send("onAddAmortizedRandomShake", {Arg::Number(1), Arg::Number(1), Arg::Number(50), Arg::Number(1)});
        }
        EXPECT_EQ(host.Numbers("tCamFxAmortizedRandomShakes").size(), 320u);
        EXPECT_EQ(host.Logged("tCamFxAmortizedRandomShakes is full, effect dropped"), 1);
    }

    // A table with an odd count cannot be read as pairs. The shake then moves nothing, and two
    // frames give one message, not one each.
    for (const std::vector<float>& points : {std::vector<float>{1, 0, 1}, std::vector<float>{1}}) {
        CameraTestHost other;
        Ready(other, 0.1f);
        other.SetNumbers("tCamFxRandomShakeNormalizedPoints", points);
        other.Send("onRandomShake", {Arg::Text("S"), Arg::Number(1), Arg::Number(2)});
        other.Frame();
        other.Frame();
        EXPECT_NEAR(Length(Minus(other.Camera(), other.Saved())), 0.0f, 1e-5f);
        EXPECT_EQ(other.Logged("must hold an even number of items"), 1);
    }
}

TEST(CameraControllerEffects, EffectsWaitOutsideThePlayerInputState) {
    CameraTestHost host;
    Ready(host, 0.1f);
    host.Send("onAddAmortizedRandomShake", {Arg::Number(1), Arg::Number(2), Arg::Number(1), Arg::Number(1)});
    host.flow.SendTo(host.rig.camera, kCamera, "onTargetObject");
    // A state without effects: idle (entered by the engine's state change).
    host.Run([](CameraController& m) { m.SendStateChange(OVXX::S("idle")); });
    host.flow.Flush();
    host.Frame();
    host.Frame();
    EXPECT_EQ(host.State(), "idle");
    // Item 2 is the progress. It stays 0 through the frames in idle, so the effect is held,
    // neither advanced nor dropped.
    EXPECT_EQ(host.Numbers("tCamFxAmortizedRandomShakes")[2], 0.0f);
    host.Send("onReset");
    host.Frame();
    EXPECT_EQ(host.State(), "PlayerInput");
    // onReset keeps the waiting record, and the first frame back advances it by 0.1 x frequency 2
    // = 0.2, with no catching up for the time in idle.
    EXPECT_NEAR(host.Numbers("tCamFxAmortizedRandomShakes")[2], 0.2f, 1e-5f);
}
