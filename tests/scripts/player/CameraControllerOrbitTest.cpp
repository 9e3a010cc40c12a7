// The orbit placement, the move requests, the player-input state and the
// input control of the camera model.

#include <gtest/gtest.h>

#include "CameraTestHost.h"

using namespace camera_test;

namespace {

// Heights 10-30, target 5-15, distances 30-40 (the defaults), elongation
// 2 along the X axis; initialised, player 1.
void Configure(CameraTestHost& host, float factor = 2.0f) {
    // The factor goes in before Init because Init derives the squared excentricity from it: 1 -
    // 1/(2 * 2) = 0.75 for the default argument, the value the placement rows rest on. The player
    // id is what the mission events of these tests carry as n:1.
    host.Set("nCameraConfigEllipsoidalFactor", Arg::Number(factor));
    host.Init();
    host.Set("nPlayerId", Arg::Number(1));
}

// Calls the placement directly, without a frame, so no input, speed or damping takes part. The
// result depends on the ratio and on where the camera and the target stand at that moment, so
// callers place both first.
void PlaceAt(CameraTestHost& host, float ratio) {
    host.Set("nCurrentAltitudeRatio", Arg::Number(ratio));
    host.Run([](CameraController& m) { m.placeCameraAtCurrentAltitude(); });
}

// Tokens of the traced calls: restore, aim, save, update, effects.
Texts FrameCalls(CameraTestHost& host) {
    // A trace line begins with the five characters of "call ", so the name runs from there to the
    // bracket. A name equal to the previous one is dropped: a step that makes the same call twice
    // in a row counts once. The same name later in the frame is kept, which is how two separate
    // lookAt steps stay visible.
    Texts calls;
    for (const std::string& line : host.flow.TraceTexts("call ")) {
        std::string name = line.substr(5, line.find('(') - 5);
        if (calls.empty() || calls.back() != name) {
            calls.push_back(name);
        }
    }
    return calls;
}

}  // namespace

TEST(CameraControllerOrbit, PlacementOnTheEllipse) {
    // The radius is the horizontal leg of the camera distance. At ratio 0 the distance is 30 and
    // the heights are 10 and 5, so it is sqrt(30 * 30 - 5 * 5) = sqrt(875), about 29.58. At ratio
    // 1 the distance is 40 and the heights are 30 and 15, which gives sqrt(1600 - 225) =
    // sqrt(1375).
    const float r0 = std::sqrt(875.0f);
    // Along the long axis the radius grows by 1 / sqrt(1 - 0.75 * c * c), where c is the X part of
    // the unit direction from target to camera. That direction includes the height: from (30, 10,
    // 0), c * c is 900 / 1000 = 0.9 and the radius 29.58 / sqrt(0.325) = 51.887. With both objects
    // at the same height c is 1 and the radius doubles. On the target's vertical line there is no
    // horizontal direction, so x and z stay and just the heights change.
    const struct {
        const char* name;
        float ratio;
        Vec camera;
        Vec target;
        Vec placed;
        float targetHeight;
    } rows[] = {
        {"across the axis", 0.0f, {0, 10, 30}, {0, 0, 0}, {0, 10, r0}, 5.0f},
        {"toward the axis, camera above", 0.0f, {30, 10, 0}, {0, 0, 0}, {51.887f, 10, 0}, 5.0f},
        {"on the axis at the target's height", 0.0f, {30, 0, 0}, {0, 0, 0}, {2.0f * r0, 10, 0}, 5.0f},
        {"top of the range", 1.0f, {0, 10, 30}, {0, 0, 0}, {0, 30, std::sqrt(1375.0f)}, 15.0f},
        {"on the target's vertical line", 0.5f, {2, 50, 3}, {2, 7, 3}, {2, 20, 3}, 10.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CameraTestHost host;
        Configure(host);
        host.Place(host.rig.camera, row.camera.x, row.camera.y, row.camera.z);
        host.Place(host.rig.target, row.target.x, row.target.y, row.target.z);
        PlaceAt(host, row.ratio);
        const Vec c = host.Camera();
        EXPECT_NEAR(c.x, row.placed.x, 2e-3f);
        EXPECT_NEAR(c.y, row.placed.y, 1e-4f);
        EXPECT_NEAR(c.z, row.placed.z, 2e-3f);
        const Vec t = host.Target();
        EXPECT_NEAR(t.x, row.target.x, 1e-5f);
        EXPECT_NEAR(t.y, row.targetHeight, 1e-5f);
        EXPECT_NEAR(t.z, row.target.z, 1e-5f);
    }
}

// A distance of 3 cannot span the height difference of 10 - 5 = 5: 9 - 25 is negative and its root
// would be NaN. The radius becomes 0 instead, which puts the camera straight above the target. The
// placement runs twice from the same spot to show that the message is logged once, not per
// placement.
TEST(CameraControllerOrbit, DistanceBelowTheHeightDifferenceClampsTheRadius) {
    CameraTestHost host;
    host.Set("nCameraConfigCameraToTargetDistanceAtMinHeight", Arg::Number(3));
    Configure(host);
    for (int i = 0; i < 2; ++i) {
        host.Place(host.rig.camera, 0, 10, 30);
        PlaceAt(host, 0.0f);
    }
    const Vec c = host.Camera();
    EXPECT_FLOAT_EQ(c.x, 0.0f);
    EXPECT_FLOAT_EQ(c.y, 10.0f);
    EXPECT_FLOAT_EQ(c.z, 0.0f);
    EXPECT_EQ(host.Logged("[CAMERA] camera to target distance below height difference"), 1);
}

// A pending request is not replaced: the 7 is ignored while the 5 waits, and -1 marks a free slot.
// Placement counts the height change down across calls. Going from 12 to 10 leaves 5 - 2 = 3, and
// going from 14 to 10 covers 4, which uses up the 3, reports to the mission and frees the slot.
TEST(CameraControllerRequests, VerticalAndHorizontalRequests) {
    CameraTestHost host;
    Configure(host);
    host.Send("onAskVerticalMove", {Arg::Number(5)});
    host.Send("onAskVerticalMove", {Arg::Number(7)});
    EXPECT_EQ(host.Var("nDistanceToTriggerVerticalMove"), "n:5");
    host.Place(host.rig.camera, 0, 12, 30);
    PlaceAt(host, 0.0f);
    EXPECT_EQ(host.Var("nDistanceToTriggerVerticalMove"), "n:3");
    EXPECT_TRUE(host.Missions().empty());
    host.Place(host.rig.camera, 0, 14, 30);
    PlaceAt(host, 0.0f);
    EXPECT_EQ(host.Missions(), (Texts{"onCameraVerticalMove(n:1)"}));
    EXPECT_EQ(host.Var("nDistanceToTriggerVerticalMove"), "n:-1");

    host.Set("nAngleToTriggerHorizontalMove", Arg::Number(3));
    host.Send("onAskHorizontalMove", {Arg::Number(10)});
    EXPECT_EQ(host.Var("nAngleToTriggerHorizontalMove"), "n:3");
    host.Set("nAngleToTriggerHorizontalMove", Arg::Number(-1));
    host.Send("onAskHorizontalMove", {Arg::Number(10)});
    EXPECT_EQ(host.Var("nAngleToTriggerHorizontalMove"), "n:10");
}

// The clock reads 7 at start, so a stamp still at 7 after 20 is set shows that a zero input does
// not count as a camera move. A nonzero input is stamped, and the second trail state decides
// whether it also launches: 1 sends the gesture, 0 does not.
TEST(CameraControllerPlayerInput, InputIsStoredStampedAndTurnedIntoTrailLaunches) {
    CameraTestHost host;
    host.trailStates = {0.0f, 1.0f};
    host.arcane = 1.0f;
    host.Start();
    host.elapsed = 20.0f;
    host.Send("onPlayerInput", {Arg::Number(0), Arg::Number(0)});
    EXPECT_EQ(host.Var("nLastCameraMove"), "n:7");
    EXPECT_TRUE(host.Events("onGestureDetected").empty());
    host.Send("onPlayerInput", {Arg::Number(0.5f), Arg::Number(0)});
    EXPECT_EQ(host.Var("nLastCameraMove"), "n:20");
    EXPECT_EQ(host.Events("onGestureDetected"), (Texts{"send u1 PlayerAI.onGestureDetected(n:1, n:8)"}));
    EXPECT_EQ(host.Var("nInputX"), "n:0.5");

    // Not locked: stamped, no launch.
    host.trailStates = {0.0f, 0.0f};
    host.Clear();
    host.Send("onPlayerInput", {Arg::Number(0.25f), Arg::Number(0)});
    EXPECT_TRUE(host.Events("onGestureDetected").empty());

    // While either flag is set the input is dropped, not queued: 0.25 from the step before
    // survives the 0.9. The flag is cleared at the end of the pass so that the second one is
    // tested alone.
    for (const char* flag : {"bCutsceneMode", "bBoatMiniGame"}) {
        SCOPED_TRACE(flag);
        host.SetSessionBool("RunningVariables", flag, true);
        host.Send("onPlayerInput", {Arg::Number(0.9f), Arg::Number(0.9f)});
        EXPECT_EQ(host.Var("nInputX"), "n:0.25");
        host.SetSessionBool("RunningVariables", flag, false);
    }
}

TEST(CameraControllerPlayerInput, TheSecondInputOfAFrameWinsAndTheFrameConsumesIt) {
    CameraTestHost host;
    host.Start();
    const float before = host.Bearing();
    // Opposite values tell the possible rules apart: a sum would leave the bearing unchanged and
    // keeping the first would turn it by -2. With 0.5 the speed reaches 400 * 0.5 * 0.1 = 20
    // degrees a second, hence 20 * 0.1 = 2 degrees in the frame.
    host.Send("onPlayerInput", {Arg::Number(-0.5f), Arg::Number(0)});
    host.Send("onPlayerInput", {Arg::Number(0.5f), Arg::Number(0)});
    host.Frame();
    // Tuning (100, 400, 5), dt 0.1: 2 degrees.
    EXPECT_NEAR(host.Bearing() - before, 2.0f, 1e-3f);
    EXPECT_EQ(host.Var("nInputX"), "n:0");
    EXPECT_EQ(host.Var("nInputY"), "n:0");
}

// The order matters because a frame starts from the saved positions and ends by saving them. The
// effect step, seen as getXAxis, comes after the save, so what it does to the camera does not
// enter the saved positions that the next frame restores.
TEST(CameraControllerPlayerInput, FrameOrderAndFrozenFrames) {
    CameraTestHost host;
    host.Start();
    host.flow.TraceSlots({Slot::table_getRangeAt, Slot::object_lookAt, Slot::object_rotateAround,
                          Slot::table_setRangeAt, Slot::object_getXAxis});
    host.Send("onPlayerInput", {Arg::Number(0.5f), Arg::Number(0)});
    host.Clear();
    host.Frame();
    EXPECT_EQ(FrameCalls(host),
              (Texts{"table.getRangeAt", "object.lookAt", "object.rotateAround", "object.lookAt", "table.setRangeAt"}));
    host.Set("bHasARunningFx", Arg::Boolean(true));
    host.Clear();
    host.Frame();
    EXPECT_EQ(FrameCalls(host), (Texts{"table.getRangeAt", "object.lookAt", "object.rotateAround", "object.lookAt",
                                       "table.setRangeAt", "object.getXAxis"}));

    // Frozen: restore, aim, save, effects; the input waits.
    host.SetSessionBool("RunningVariables", "bCutsceneMode", false);
    // The input has to be sent while the cutscene flag is off, since it would be dropped
    // otherwise. Raising the flag afterwards leaves a stored input in front of a frozen frame,
    // which must neither turn the camera nor clear the value. The first frame after the flag is
    // lowered uses it up.
    host.Send("onPlayerInput", {Arg::Number(0.5f), Arg::Number(0)});
    host.SetSessionBool("RunningVariables", "bCutsceneMode", true);
    host.Set("bHasARunningFx", Arg::Boolean(true));
    const float before = host.Bearing();
    host.Clear();
    host.Frame();
    EXPECT_EQ(FrameCalls(host), (Texts{"table.getRangeAt", "object.lookAt", "table.setRangeAt", "object.getXAxis"}));
    EXPECT_EQ(host.Var("nInputX"), "n:0.5");
    EXPECT_NEAR(host.Bearing(), before, 1e-4f);
    host.SetSessionBool("RunningVariables", "bCutsceneMode", false);
    host.Frame();
    EXPECT_GT(host.Bearing() - before, 0.1f);
    EXPECT_EQ(host.Var("nInputX"), "n:0");
}

TEST(CameraControllerPlayerInput, InputTypeChoosesTheVariant) {
    const struct {
        float type;  // -1: none (nil, which the number variable reads as 0)
        const char* model;
    } rows[] = {{4, "CameraMouseController"}, {5, "CameraMouseController"}, {3, "CameraMouseController"},
                {1, "CameraPadController"},   {2, "CameraPadController"},   {-1, "CameraPadController"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.model);
        CameraTestHost host;
        host.inputType = row.type;
        host.Start();
        EXPECT_EQ(host.Var("nInputType"), row.type < 0 ? "n:0" : "n:" + std::to_string(static_cast<int>(row.type)));
        // Tracing starts after Start, so the reads counted are those of one frame. Six matches the
        // tuning names used in these tests: aimed speed, acceleration and damping, for rotation
        // and for altitude. The count is asserted first because the loop below would pass on an
        // empty list.
        host.flow.TraceSlots({Slot::object_getAIVariable});
        host.Clear();
        host.Frame();
        const Texts reads = host.Lines({"call object.getAIVariable"});
        ASSERT_EQ(reads.size(), 6u);
        for (const std::string& line : reads) {
            EXPECT_NE(line.find(row.model), std::string::npos) << line;
        }
    }
}

// Per update the limit moves toward input * 100 by the share damping * dt, and the speed gains
// input * 400 * dt but stops at the limit. Mouse row: the limit goes 0, 25, 37.5, then halves to
// 18.75 without input; the speed goes 20, then 37.5 instead of 40, then 18.75. The pad squares its
// input and keeps the sign, so 0.5 acts like a mouse input of 0.25.
TEST(CameraControllerInputControl, SpeedsLimitsAndAngles) {
    const struct {
        const char* name;
        bool pad;
        std::vector<float> inputs;
        float rotationDamping;
        std::vector<float> limits, speeds, angles;
    } rows[] = {
        {"mouse", false, {0.5f, 0.5f, 0.0f}, 5, {25, 37.5f, 18.75f}, {20, 37.5f, 18.75f}, {2, 3.75f, 1.875f}},
        {"pad squares", false, {0.25f}, 5, {12.5f}, {10}, {1}},
        {"pad", true, {0.5f}, 5, {12.5f}, {10}, {1}},
        {"pad mirrored", true, {-0.5f}, 5, {-12.5f}, {-10}, {-1}},
        {"overshoot", false, {1.0f, 0.0f}, 15, {150, -75}, {40, 40}, {4, 4}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CameraTestHost host;
        host.Start();
        // Both models get the same numbers, so a difference between the pad and mouse rows can
        // come just from how the input is treated. In the overshoot row the share is 15 * 0.1 =
        // 1.5 and is not capped at 1: the limit jumps to 150, then to 150 - 225 = -75, while the
        // speed stays at 40.
        for (const char* model : {"CameraMouseController", "CameraPadController"}) {
            host.SetTuning(model, "nConfigMaxAimedRotationSpeed", 100);
            host.SetTuning(model, "nConfigMaxRotationAcceleration", 400);
            host.SetTuning(model, "nConfigRotationDamping", row.rotationDamping);
        }
        for (size_t i = 0; i < row.inputs.size(); ++i) {
            const float before = host.Bearing();
            const float x = row.inputs[i];
            host.Run([&](CameraController& m) {
                const Value cam = m.GetLinkedObject();
                const Value target = m.GetVariable(OVXX::S("hLookAtTarget"));
                if (row.pad) {
                    m.updateCameraWithPad(cam, target, 0.1f, OVXX::N(x), OVXX::N(0.0f), OVXX::N(1.0f));
                } else {
                    m.updateCameraWithMouse(cam, target, 0.1f, OVXX::N(x), OVXX::N(0.0f), OVXX::N(1.0f));
                }
            });
            EXPECT_NEAR(host.Num("nCurrentMaxRotationSpeed"), row.limits[i], 1e-3f) << i;
            EXPECT_NEAR(host.Num("nCurrentRotationSpeed"), row.speeds[i], 1e-3f) << i;
            EXPECT_NEAR(host.Bearing() - before, row.angles[i], 1e-3f) << i;
        }
    }
}

// The ratio moves by speed * dt: 0.5 + 0.2 * 0.1 = 0.52, then 0.375 * 0.1 more gives 0.5575. From
// 0.99 a full input would reach 0.99 + 0.4 * 0.1 = 1.03. The ratio is cut to 1, and both limit and
// speed drop to 0, so no leftover speed pushes against the end.
TEST(CameraControllerInputControl, AltitudeFollowsTheSameSchemeAndStopsAtTheEnds) {
    const struct {
        const char* name;
        float ratio;
        std::vector<float> inputs;
        std::vector<float> limits, speeds, ratios;
    } rows[] = {
        {"climb and coast",
         0.5f,
         {0.5f, 0.5f, 0.0f},
         {0.25f, 0.375f, 0.1875f},
         {0.2f, 0.375f, 0.1875f},
         {0.52f, 0.5575f, 0.57625f}},
        {"clamped at the top", 0.99f, {1.0f}, {0}, {0}, {1}},
        {"clamped at the bottom", 0.01f, {-1.0f}, {0}, {0}, {0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CameraTestHost host;
        host.Start();
        host.SetTuning("CameraMouseController", "nConfigMaxAimedAltitudeSpeed", 1);
        host.SetTuning("CameraMouseController", "nConfigMaxAltitudeAcceleration", 4);
        host.SetTuning("CameraMouseController", "nConfigAltitudeDamping", 5);
        host.Set("nCurrentAltitudeRatio", Arg::Number(row.ratio));
        for (size_t i = 0; i < row.inputs.size(); ++i) {
            const float y = row.inputs[i];
            host.Run([&](CameraController& m) {
                m.updateCameraWithMouse(m.GetLinkedObject(), m.GetVariable(OVXX::S("hLookAtTarget")), 0.1f,
                                        OVXX::N(0.0f), OVXX::N(y), OVXX::N(1.0f));
            });
            EXPECT_NEAR(host.Num("nCurrentMaxAltitudeSpeed"), row.limits[i], 1e-5f) << i;
            EXPECT_NEAR(host.Num("nCurrentAltitudeSpeed"), row.speeds[i], 1e-5f) << i;
            EXPECT_NEAR(host.Num("nCurrentAltitudeRatio"), row.ratios[i], 1e-5f) << i;
            EXPECT_NEAR(host.Camera().y, 10.0f + 20.0f * row.ratios[i], 1e-3f) << i;
        }
    }
}

TEST(CameraControllerInputControl, PointerUpdatesMissingTuningAndBadValues) {
    CameraTestHost host;
    host.Start();
    // Passing the target in place of the camera leaves the tuning lookup without a model, while
    // the rest of the call stays the same.
    const auto mouse = [&](const Value& x, bool onTarget = false) {
        host.Run([&](CameraController& m) {
            const Value target = m.GetVariable(OVXX::S("hLookAtTarget"));
            m.updateCameraWithMouse(onTarget ? target : m.GetLinkedObject(), target, 0.1f, x, OVXX::N(0.0f),
                                    OVXX::N(1.0f));
        });
    };
    mouse(OVXX::N(0.0f));
    EXPECT_TRUE(host.Events("onPointerForceUpdate").empty());
    mouse(OVXX::N(0.5f));
    EXPECT_EQ(host.Events("onPointerForceUpdate"), (Texts{"send u1 PlayerAI.onPointerForceUpdate()"}));

    // The look-at target carries no tuning model: nothing turns.
    host.Clear();
    // The 0.5 input above left the camera turning, so the speed and its limit are cleared first.
    // Otherwise the zero expected below could not be told from a leftover speed.
    host.Set("nCurrentRotationSpeed", Arg::Number(0));
    host.Set("nCurrentMaxRotationSpeed", Arg::Number(0));
    mouse(OVXX::N(1.0f), true);
    EXPECT_EQ(host.Var("nCurrentRotationSpeed"), "n:0");
    EXPECT_TRUE(host.Events("onPointerForceUpdate").empty());

    // A non-finite input counts as 0, with one warning.
    const float nan = std::nanf("");
    mouse(OVXX::N(nan));
    mouse(OVXX::N(INFINITY));
    EXPECT_EQ(host.Var("nCurrentRotationSpeed"), "n:0");
    EXPECT_EQ(host.Logged("non-finite input counts as 0"), 1);
    // A NaN damping taken as 0 gives the limit no share of the way toward 100, so it stays at 0
    // even with full input.
    host.SetTuning("CameraMouseController", "nConfigRotationDamping", nan);
    mouse(OVXX::N(1.0f));
    EXPECT_EQ(host.Var("nCurrentMaxRotationSpeed"), "n:0");
    EXPECT_EQ(host.Logged("non-finite tuning value counts as 0"), 1);
}

TEST(CameraControllerInputControl, MoveRequestsAreComparedWithEachFrame) {
    CameraTestHost host;
    host.Start();
    // Zero damping freezes the limits, so speeds set by hand last from frame to frame without any
    // input.
    for (const char* name : {"nConfigRotationDamping", "nConfigAltitudeDamping"}) {
        host.SetTuning("CameraMouseController", name, 0);
    }
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            host.Run([&](CameraController& m) {
                m.updateCameraWithMouse(m.GetLinkedObject(), m.GetVariable(OVXX::S("hLookAtTarget")), 0.1f,
                                        OVXX::N(0.0f), OVXX::N(0.0f), OVXX::N(1.0f));
            });
        }
    };
    // 3 degrees a frame against a request of 10: never reported.
    host.Set("nAngleToTriggerHorizontalMove", Arg::Number(10));
    host.Set("nCurrentMaxRotationSpeed", Arg::Number(30));
    host.Set("nCurrentRotationSpeed", Arg::Number(30));
    frames(5);
    EXPECT_TRUE(host.Missions().empty());
    EXPECT_EQ(host.Var("nAngleToTriggerHorizontalMove"), "n:10");
    // One 12-degree frame: reported once, the request cleared.
    host.Set("nCurrentMaxRotationSpeed", Arg::Number(120));
    host.Set("nCurrentRotationSpeed", Arg::Number(120));
    frames(2);
    EXPECT_EQ(host.Missions(), (Texts{"onCameraHorizontalMove(n:1)"}));
    EXPECT_EQ(host.Var("nAngleToTriggerHorizontalMove"), "n:-1");

    // 0.6 units a frame against 0.5: every frame, the request kept.
    host.Clear();
    host.Set("nCurrentMaxRotationSpeed", Arg::Number(0));
    host.Set("nCurrentRotationSpeed", Arg::Number(0));
    // The ratio step is 0.3 * 0.1 = 0.03, and the height range of 20 units makes that 0.6. Unlike
    // the horizontal request, this one is not cleared when it is reported, so two frames give two
    // events.
    host.Set("nDistanceToTriggerVerticalMove", Arg::Number(0.5f));
    host.Set("nCurrentMaxAltitudeSpeed", Arg::Number(0.3f));
    host.Set("nCurrentAltitudeSpeed", Arg::Number(0.3f));
    frames(2);
    EXPECT_EQ(host.Missions(), (Texts{"onCameraVerticalMove(n:1)", "onCameraVerticalMove(n:1)"}));
    EXPECT_EQ(host.Var("nDistanceToTriggerVerticalMove"), "n:0.5");
}

TEST(CameraControllerInputControl, ResetAndStartResetOnlyTheRatioAndLeavingKeepsTheSpeeds) {
    CameraTestHost host;
    host.Start();
    const auto setSpeeds = [&] {
        host.Set("nCurrentAltitudeRatio", Arg::Number(0.5f));
        for (const char* name : {"nCurrentRotationSpeed", "nCurrentMaxRotationSpeed", "nCurrentAltitudeSpeed",
                                 "nCurrentMaxAltitudeSpeed"}) {
            host.Set(name, Arg::Number(3));
        }
    };
    const auto expectSpeeds = [&] {
        for (const char* name : {"nCurrentRotationSpeed", "nCurrentMaxRotationSpeed", "nCurrentAltitudeSpeed",
                                 "nCurrentMaxAltitudeSpeed"}) {
            EXPECT_EQ(host.Var(name), "n:3") << name;
        }
    };
    setSpeeds();
    host.Send("onReset");
    EXPECT_EQ(host.Var("nCurrentAltitudeRatio"), "n:0");
    expectSpeeds();
    setSpeeds();
    host.Send("onStart");
    EXPECT_EQ(host.Var("nCurrentAltitudeRatio"), "n:0");
    expectSpeeds();
    // Out of PlayerInput and back: the speeds wait.
    host.Run([](CameraController& m) { m.SendStateChange(OVXX::S("idle")); });
    host.flow.Flush();
    host.Frame();
    expectSpeeds();
    host.Send("onReset");
    EXPECT_EQ(host.State(), "PlayerInput");
    expectSpeeds();
}
