// The camera model's declaration, set-up, start and requests.

#include <gtest/gtest.h>

#include "CameraTestHost.h"
#include "player/CameraKinectController.h"
#include "player/CameraMouseController.h"
#include "player/CameraPadController.h"
#include "support/ModelTables.h"

using namespace camera_test;

TEST(CameraControllerDeclaration, TablesPassTheCheck) {
    ExpectModelTables<CameraController>({5, 33, 76});
    ExpectModelTables<CameraPadController>({0, 0, 14});
    ExpectModelTables<CameraMouseController>({0, 0, 14});
    ExpectModelTables<CameraKinectController>({0, 0, 10});
}

// The camera is placed before Init because Init records that position as the initial one, which
// onStart later returns to. The target's height of 5 is the lower end of its range, matching ratio
// 0.
TEST(CameraControllerSetup, InitBuildsTheTargetAndReadsTheCamera) {
    CameraTestHost host;
    host.Place(host.rig.camera, 3, 12, 25);
    host.Init();
    EXPECT_EQ(host.Var("hLookAtTarget"), "o:1026");
    const Vec t = host.Target();
    EXPECT_FLOAT_EQ(t.x, 0.0f);
    EXPECT_FLOAT_EQ(t.y, 5.0f);
    EXPECT_FLOAT_EQ(t.z, 0.0f);
    EXPECT_NEAR(host.Num("nCameraFoVBase"), 40.0f, 1e-3f);
    EXPECT_NEAR(host.Num("nDefaultMaxViewDist"), 1000.0f, 1e-3f);
    EXPECT_EQ(host.Numbers("tInitialCameraPosition"), (std::vector<float>{3, 12, 25}));
    EXPECT_EQ(host.Numbers("vMovingToPosition"), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(host.Numbers("tSavedCameraPosition").size(), 6u);
    EXPECT_EQ(host.Numbers("tSavedTargetPosition").size(), 6u);
    EXPECT_EQ(host.Items(host.rig.camera, kCamera, "vRotatingToPosition"), (Texts{"nil", "nil"}));
    EXPECT_EQ(host.State(), "PlayerInput");
}

// Init repairs what it derives, not the factor itself. A factor of 0.5 is warned about and stays
// readable, but the excentricity becomes 0, a plain circle. The axis is scaled to unit length, (3,
// 4) to (0.6, 0.8), and a null axis falls back to X. A near clip distance of 2 still passes, while
// 2.01 logs the error.
TEST(CameraControllerSetup, InitPatchesABadOrbitConfiguration) {
    const struct {
        float factor, x, z, near;
        float excentricity, axisX, axisZ;
        int factorWarnings, axisWarnings, nearErrors;
    } rows[] = {
        {0.5f, 1, 0, 1, 0.0f, 1, 0, 1, 0, 0},
        {2.0f, 0, 0, 2, 0.75f, 1, 0, 0, 1, 0},
        {1.0f, 0, 2, 2.01f, 0.0f, 0, 1, 0, 0, 1},
        {1.0f, 3, 4, 0.5f, 0.0f, 0.6f, 0.8f, 0, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.factor);
        CameraTestHost host;
        host.Set("nCameraConfigEllipsoidalFactor", Arg::Number(row.factor));
        host.Set("nCameraConfigXEllipse", Arg::Number(row.x));
        host.Set("nCameraConfigZEllipse", Arg::Number(row.z));
        {
            ScriptTestHost::Scope scope(host.flow.Host());
            const Value a[2] = {host.Handle(host.rig.camera), Value::MakeNumber(row.near)};
            AIAPI::camera::setNearClipDistance(2, a, nullptr);
        }
        // The log is emptied after the configuration is written, so the counts below cover Init
        // alone.
        host.ClearLog();
        host.Init(false);
        EXPECT_NEAR(host.Num("nCameraConfigSquaredEllipseExcentricity"), row.excentricity, 1e-6f);
        EXPECT_FLOAT_EQ(host.Num("nCameraConfigEllipsoidalFactor"), row.factor);
        EXPECT_NEAR(host.Num("nCameraConfigXEllipse"), row.axisX, 1e-6f);
        EXPECT_NEAR(host.Num("nCameraConfigZEllipse"), row.axisZ, 1e-6f);
        EXPECT_EQ(host.Logged("[Camera] Wrong configuration!!!! nCameraConfigEllipsoidalFactor MUST be >= 1!!!!"),
                  row.factorWarnings);
        EXPECT_EQ(host.Logged("[Camera] Wrong configuration!!!! nEllipseX = 0 and nEllipseY = 0 : vector cant be "
                              "null!!!!"),
                  row.axisWarnings);
        EXPECT_EQ(host.Logged("[CAMERA] Near clip distance is too big. You should tweak that for the game to work "
                              "correctly with a sky box."),
                  row.nearErrors);
    }
}

// Initialising sends the player id on to the target, and the camera's own input type arrives as a
// queued message. Without the flush nInputType would not be set yet when it is read. The later
// change from 5 to 4 logs both the old and the new type.
TEST(CameraControllerSetup, InitializeSendsToTheTargetAndItselfThenTheInputTypeLogs) {
    CameraTestHost host;
    host.Init();
    host.PowerPlayfield::Send(host.rig.camera, kCamera, "onInitializeCameraController", {Arg::Number(1)});
    host.flow.Flush();
    EXPECT_EQ(host.Events(), (Texts{"send " + host.O(host.rig.target) + " CameraTargetAI.onInitCameraTarget(n:1)"}));
    // The input type went through the camera's own queue.
    EXPECT_EQ(host.Var("nPlayerId"), "n:1");
    EXPECT_EQ(host.Var("nInputType"), "n:5");
    host.ClearLog();
    host.Send("onSetInputController", {Arg::Number(4)});
    EXPECT_EQ(host.Logged("[Camera] Input controller has changed from 5 to 4"), 1);
    EXPECT_EQ(host.Var("nInputType"), "n:4");
}

TEST(CameraControllerSetup, StartActivatesPlacesAimsAndSaves) {
    CameraTestHost host;
    // This spot is recorded by Init as the start position. The camera is then moved to (5, 50, 5)
    // and the ratio set to 0.7, so that onStart has something to undo: an orbit placed from the
    // moved spot would not have x = 0.
    host.Place(host.rig.camera, 0, 10, 30);
    host.Init(false);
    host.Send("onInitializeCameraController", {Arg::Number(1)});
    host.Set("nCurrentAltitudeRatio", Arg::Number(0.7f));
    host.Place(host.rig.camera, 5, 50, 5);
    host.flow.TraceSlots({Slot::user_setActiveCamera});
    host.Send("onStart");
    EXPECT_EQ(host.Lines({"call user.setActiveCamera"}),
              (Texts{"call user.setActiveCamera(u1, " + host.O(host.rig.camera) + ")"}));
    // Back to the start position, then on the orbit at ratio 0.
    const Vec c = host.Camera();
    EXPECT_NEAR(c.x, 0.0f, 1e-4f);
    EXPECT_NEAR(c.y, 10.0f, 1e-4f);
    // From (0, 10, 30) the camera lies across the X axis, where elongation has no effect, so the
    // radius is the plain sqrt(30 * 30 - 5 * 5) = sqrt(875).
    EXPECT_NEAR(c.z, std::sqrt(875.0f), 1e-3f);
    EXPECT_FLOAT_EQ(host.Target().y, 5.0f);
    EXPECT_EQ(host.Var("nCurrentAltitudeRatio"), "n:0");
    // The save has to follow the placement: index 2 is the camera's z and already holds the orbit
    // radius, not the 30 of the start position. A frame restores from these tables, so an older
    // value here would pull the camera off the orbit.
    const std::vector<float> saved = host.Numbers("tSavedCameraPosition");
    EXPECT_NEAR(saved[2], std::sqrt(875.0f), 1e-3f);
    EXPECT_NEAR(host.Numbers("tSavedTargetPosition")[1], 5.0f, 1e-6f);
    EXPECT_EQ(host.Var("nLastCameraMove"), "n:7");
    EXPECT_EQ(host.Var("hPowerManager"), "o:2304");
    EXPECT_NE(host.Var("nRunningVariablesDict"), "nil");
}
