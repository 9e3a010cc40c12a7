// The game camera end to end: a one-finger drag through the input manager
// and the real gesture layer reaches PlayerAI, which turns the rig's camera
// around the tower; and the hostile-argument sweep of the camera models.

#include <gtest/gtest.h>

#include <cmath>

#include "CameraTestHost.h"
#include "PlayerTestHost.h"
#include "player/CameraKinectController.h"
#include "player/CameraMouseController.h"
#include "player/CameraPadController.h"
#include "scripts/ModelNames.h"

namespace {

float BearingOf(player_test::PlayerTestHost& host, Object* object) {
    const PowerPlayfield::Vec p = host.Position(object);
    return std::atan2(p.z, p.x) * 180.0f / 3.14159265f;
}

// The bearing change of a drag of dx per frame (HUD rows, one a frame).
float DragTurn(float dx) {
    player_test::PlayerTestHost host(false);
    FlowModelHost& flow = host.flow;
    const FlowModelHost::CameraRig rig = flow.AddCameraRig(0x400);
    host.Place(rig.camera, 0, 10, 30);
    host.Tag("Camera_Player1", rig.camera);
    host.cameraObject = rig.camera;
    EXPECT_NE(flow.Attach(kInputManager), nullptr);
    flow.Tick();
    flow.RunAs(kInputManager, [] {
        korvaGame::setCurrentPlayerCount(OVXX::N(1.0f));
        korvaGame::setGamePhase(korvaGame::kGamePhaseRunning);
        peltoInput::setGestureListener(OVXX::S("PlayerAI"));
    });
    flow.Send(kInputManager, "onEnable", {FlowModelHost::Arg::Boolean(true)});
    host.Start();
    flow.SendTo(rig.camera, "CameraController", "onInitializeCameraController", {FlowModelHost::Arg::Number(1)});
    flow.SendTo(rig.camera, "CameraController", "onStart");
    flow.Tick();
    flow.Tick();
    const float before = BearingOf(host, rig.camera);

    const auto change = [&](float taps, float x, float y) {
        std::vector<FlowModelHost::Arg> a = {FlowModelHost::Arg::Number(taps), FlowModelHost::Arg::Number(x),
                                             FlowModelHost::Arg::Number(y)};
        for (int i = 0; i < 12; ++i) {
            a.push_back(FlowModelHost::Arg::Number(0));
        }
        flow.Send(kInputManager, "onTouchSequenceChange", a);
        flow.Tick();
    };
    flow.Send(kInputManager, "onTouchSequenceBegin");
    float x = 0.0f;
    for (int i = 0; i < 8; ++i) {
        change(1, x, 0.0f);
        x += dx;
    }
    change(0, x, 0.0f);
    flow.Send(kInputManager, "onTouchSequenceEnd");
    for (int i = 0; i < 4; ++i) {
        flow.Tick();
    }
    EXPECT_FALSE(host.Events("CameraController.onPlayerInput").empty());
    return BearingOf(host, rig.camera) - before;
}

}  // namespace

TEST(CameraControllerEndToEnd, AOneFingerDragTurnsTheCameraAroundTheTower) {
    // The gesture's value is minus the drag; PlayerAI negates it again, so
    // a drag to the right turns the camera toward larger bearings.
    EXPECT_GT(DragTurn(0.02f), 0.5f);
    EXPECT_LT(DragTurn(-0.02f), -0.5f);
}

TEST(CameraControllerSweep, HostileArgumentsCrashNothing) {
    camera_test::CameraTestHost host;
    host.Start();
    host.flow.SweepHandlers("CameraController", CameraController::GetHandlers(), host.rig.camera);
    host.flow.SweepHandlers("CameraMouseController", CameraMouseController::GetHandlers(), host.rig.camera);
    host.flow.SweepHandlers("CameraPadController", CameraPadController::GetHandlers(), host.rig.camera);
    host.flow.SweepHandlers("CameraKinectController", CameraKinectController::GetHandlers(), host.rig.camera);
    for (int i = 0; i < 5; ++i) {
        host.Frame();
    }
    const PowerPlayfield::Vec c = host.Camera();
    EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z));
}
