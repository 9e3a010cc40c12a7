// The camera's scripted moves: set-up handlers, cut-scene mode and the
// scripted states, stepped frame by frame through the real queue.

#include <gtest/gtest.h>

#include <limits>

#include "CameraTestHost.h"

using namespace camera_test;

namespace {

// The constructor starts the host, so a test can send handlers as soon as it declares one. The
// readers and writers below call the script API directly, so each opens a Scope on the flow's host
// first and passes a count that matches its argument array.
class MovesHost : public CameraTestHost {
public:
    MovesHost() { Start(); }

    float FarClip() {
        ScriptTestHost::Scope scope(flow.Host());
        const Value a[1] = {Handle(rig.camera)};
        Value r;
        AIAPI::camera::getFarClipDistance(1, a, &r);
        return r.ToNumber();
    }
    // Angles are in degrees. The trailing 0 picks global space, the same choice Rotation makes, so
    // a pose written here can be compared with what is read back.
    void Rotate(Object* object, float x, float y, float z) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value a[5] = {Handle(object), Value::MakeNumber(x), Value::MakeNumber(y), Value::MakeNumber(z),
                            Value::MakeNumber(0)};
        AIAPI::object::setRotation(5, a, nullptr);
    }
    Vec Rotation(Object* object) {
        ScriptTestHost::Scope scope(flow.Host());
        const Value a[2] = {Handle(object), Value::MakeNumber(0)};
        Value r[3];
        AIAPI::object::getRotation(2, a, r);
        return {r[0].ToNumber(), r[1].ToNumber(), r[2].ToNumber()};
    }
    // A running random shake, so clearCameraEffects shows.
    void AddShake() { Send("onRandomShake", {Arg::Text("S"), Arg::Number(1), Arg::Number(5), Arg::Number(10)}); }
    // A new object under the next free id, placed but given no model. The tests also use it
    // wherever a handler only needs some object reference, such as a callback or a path.
    Object* Character(float x, float y, float z) {
        Object* c = Make(NextId());
        Place(c, x, y, z);
        return c;
    }
};

// The size check comes first because the loop indexes both vectors by the same i. A failed ASSERT
// leaves only this helper, so the calling test goes on to its next line.
void ExpectNumbers(const std::vector<float>& values, const std::vector<float>& expected, float tolerance = 1e-3f) {
    ASSERT_EQ(values.size(), expected.size());
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_NEAR(values[i], expected[i], tolerance) << i;
    }
}

}  // namespace

// ---- set-up handlers ----

TEST(CameraMovesSetup, OrbitRequestsAimAtABearingAndRatio) {
    // A spin aims half a turn back from the camera's own bearing: at (0, 5, 1) the bearing is 90,
    // so the goal is 90 - 180 = -90. A rotate request scales its first number by 180 and maps its
    // second from [-1, 1] to [0, 1]: 0.5 gives 90 degrees, 0 gives a ratio of 0.5. The speed is
    // held to [0.01, 1].
    const struct {
        const char* handler;
        std::vector<float> arguments;
        Vec camera;
        float bearing, ratio, speed;
    } rows[] = {
        {"onSpinCamera", {0.2f}, {1, 5, 0}, -180.0f, 0.3f, 0.2f},
        {"onSpinCamera", {0.2f}, {-1, 5, 0}, 0.0f, 0.3f, 0.2f},
        {"onSpinCamera", {0.2f}, {0, 5, 1}, -90.0f, 0.3f, 0.2f},
        {"onRotateToTarget", {0, -1, 0.5f}, {1, 5, 0}, 0.0f, 0.0f, 0.5f},
        {"onRotateToTarget", {0.5f, 1, 0.3f}, {1, 5, 0}, 90.0f, 1.0f, 0.3f},
        // Outside [-1, 1] and (0, 1] the orbit would never converge.
        {"onRotateToTarget", {3, -7, 5}, {1, 5, 0}, 180.0f, 0.0f, 1.0f},
        {"onRotateToTarget", {-1, 0, 0}, {1, 5, 0}, -180.0f, 0.5f, 0.01f},
        {"onRotateToTarget", {0, 0, -2}, {1, 5, 0}, 0.0f, 0.5f, 0.01f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.handler) + " " + std::to_string(row.arguments[0]));
        MovesHost host;
        // A spin changes only the bearing and takes over the current altitude ratio, hence 0.3 in
        // its rows. The rotate rows bring their own ratio and must replace this one.
        host.Set("nCurrentAltitudeRatio", Arg::Number(0.3f));
        host.Place(host.rig.camera, row.camera.x, row.camera.y, row.camera.z);
        std::vector<Arg> arguments;
        for (const float a : row.arguments) {
            arguments.push_back(Arg::Number(a));
        }
        host.Send(row.handler, arguments);
        ExpectNumbers(host.Numbers("vRotatingToPosition"), {row.bearing, row.ratio});
        EXPECT_NEAR(host.Num("nRotationSpeed"), row.speed, 1e-6f);
        EXPECT_EQ(host.Var("bCutSceneConfigRotatingToTarget"), "b:1");
        EXPECT_NEAR(host.Num("nMovingToFoV"), 40.0f, 1e-3f);
        EXPECT_EQ(host.State(), "MovingToTarget");
    }
}

TEST(CameraMovesSetup, OrbitRequestsWaitForCutScenesAndTheBoatGameAndRefuseNonFinite) {
    // Either session flag alone must be enough to turn both requests away.
    for (const char* flag : {"bCutsceneMode", "bBoatMiniGame"}) {
        SCOPED_TRACE(flag);
        MovesHost flagged;
        MovesHost& host = flagged;
        host.SetSessionBool("RunningVariables", flag, true);
        host.Send("onSpinCamera", {Arg::Number(0.2f)});
        host.Send("onRotateToTarget", {Arg::Number(0), Arg::Number(0), Arg::Number(0.2f)});
        EXPECT_EQ(host.State(), "PlayerInput");
        // Read as text items rather than numbers, since the refusal has to come before the goal is
        // first written and both entries are still nil.
        EXPECT_EQ(host.Items(host.rig.camera, kCamera, "vRotatingToPosition"), (Texts{"nil", "nil"}));
    }
    // A new host with neither flag set, so that only the check for finite numbers can be what
    // refuses these calls.
    MovesHost host;
    host.Send("onRotateToTarget", {Arg::Number(kNaN), Arg::Number(0), Arg::Number(0.2f)});
    host.Send("onRotateToTarget", {Arg::Number(0), Arg::Number(0), Arg::Number(kNaN)});
    host.Send("onSpinCamera", {Arg::Number(kNaN)});
    EXPECT_EQ(host.State(), "PlayerInput");
    // Two calls to this handler were refused but one line is expected: the message is counted once
    // for the handler, not once for each call.
    EXPECT_EQ(host.Logged("CameraController.onRotateToTarget: non-finite argument refused"), 1);
    EXPECT_EQ(host.Logged("CameraController.onSpinCamera: non-finite argument refused"), 1);
}

TEST(CameraMovesSetup, CharacterMovesFlyAroundTheCharacter) {
    MovesHost host;
    Object* character = host.Character(10, 2, 5);
    host.Send("onFaceCharacter",
              {Arg::ObjectRef(character), Arg::Number(4), Arg::Number(30), Arg::Number(0.1f), Arg::Number(0.2f)});
    // With the character unturned, the distance comes off its Z: 5 - 4 = 1. X and the height of 2
    // are the character's own.
    ExpectNumbers(host.Numbers("vMovingToPosition"), {10, 2, 1});
    // The look-at target is already on the character before a frame has run, while the camera's
    // own position is still only a goal to fly to.
    ExpectNear(host.Target(), {10, 2, 5});
    EXPECT_NEAR(host.Num("nMovingToTranslationSpeed"), 0.1f, 1e-6f);
    EXPECT_NEAR(host.Num("nMovingToLookAtSpeed"), 0.2f, 1e-6f);
    // The third argument, 30, does not end up here: the move aims for 40, the same value the orbit
    // requests set.
    EXPECT_NEAR(host.Num("nMovingToFoV"), 40.0f, 1e-3f);
    EXPECT_EQ(host.Var("bCutSceneConfigTryToReachCharacter"), "b:1");
    // The flags choose how MovingToTarget behaves, so a character move has to leave the orbit flag
    // off.
    EXPECT_EQ(host.Var("bCutSceneConfigRotatingToTarget"), "b:0");
    EXPECT_EQ(host.State(), "MovingToTarget");
}

TEST(CameraMovesSetup, TargetCharacterFliesAlongTheCharactersFront) {
    {
        MovesHost plain;
        Object* ahead = plain.Character(10, 2, 5);
        plain.Send("onTargetCharacter", {Arg::ObjectRef(ahead), Arg::Number(6), Arg::Number(0), Arg::Number(30),
                                         Arg::Number(0.1f), Arg::Number(0.2f)});
        // d in front along -Z, at world height d/2.
        ExpectNumbers(plain.Numbers("vMovingToPosition"), {10, 3, -1});
        // Only the camera's goal uses the height d/2 = 3; the look-at target stays at the
        // character's own height, 2.
        ExpectNear(plain.Target(), {10, 2, 5});
    }
    // Turned a quarter round: its front points along X.
    MovesHost turned;
    Object* other = turned.Character(0, 0, 0);
    turned.Rotate(other, 0, 90, 0);
    // The front is read back from the engine instead of being written down, so the test does not
    // depend on which way a positive turn about Y goes.
    const Vec z = [&] {
        ScriptTestHost::Scope scope(turned.flow.Host());
        const Value a[2] = {turned.Handle(other), Value::MakeNumber(0)};
        Value r[3];
        AIAPI::object::getZAxis(2, a, r);
        return Vec{r[0].ToNumber(), r[1].ToNumber(), r[2].ToNumber()};
    }();
    // Proves that the quarter turn took effect. Without it, an unturned character would give (0,
    // 3, -6) from the formula below and the test would pass without trying a turn.
    ASSERT_NEAR(std::fabs(z.x), 1.0f, 1e-4f);
    turned.Send("onTargetCharacter", {Arg::ObjectRef(other), Arg::Number(6), Arg::Number(0), Arg::Number(30),
                                      Arg::Number(0.1f), Arg::Number(0.2f)});
    // The front is the negative Z axis, so with z = (1, 0, 0) the goal is (-6, 3, 0). The height
    // is again 6 / 2, here for a character standing at 0.
    ExpectNumbers(turned.Numbers("vMovingToPosition"), {-6 * z.x, 3, -6 * z.z});
    EXPECT_EQ(turned.Var("bCutSceneConfigTryToReachCharacter"), "b:1");
}

TEST(CameraMovesSetup, CharacterMovesRefuseANilCharacterAndNonFiniteValues) {
    MovesHost host;
    // Kept so that the last check can show that no refused call moved the target.
    const Vec target = host.Target();
    host.Send("onFaceCharacter", {Arg::Nil(), Arg::Number(4), Arg::Number(30)});
    host.Send("onTargetCharacter", {Arg::Nil(), Arg::Number(4), Arg::Number(0), Arg::Number(30)});
    EXPECT_EQ(host.Logged("[CAMERA] CameraController.onFaceCharacter: try to face a nil character."), 1);
    EXPECT_EQ(host.Logged("[CAMERA] CameraController.onTargetCharacter: try to face a nil character."), 1);
    Object* character = host.Character(1, 2, 3);
    // The character is valid this time, so the NaN alone must cause the refusal: the distance in
    // this call, the last number in the next.
    host.Send("onFaceCharacter", {Arg::ObjectRef(character), Arg::Number(kNaN), Arg::Number(30)});
    host.Send("onTargetCharacter", {Arg::ObjectRef(character), Arg::Number(4), Arg::Number(0), Arg::Number(kNaN)});
    // The search text leaves out the handler's name, so it matches one line from each of the two
    // handlers.
    EXPECT_EQ(host.Logged("non-finite argument refused"), 2);
    EXPECT_EQ(host.State(), "PlayerInput");
    EXPECT_EQ(host.Var("bCutSceneConfigTryToReachCharacter"), "b:0");
    // Both handlers put the target on the character when they accept a call, so the arguments must
    // be checked before that happens.
    ExpectNear(host.Target(), target);
}

TEST(CameraMovesSetup, MoveToTargetEntersCutSceneClearsEffectsAndKeepsTheFoV) {
    MovesHost host;
    Object* callback = host.Character(0, 0, 0);
    host.AddShake();
    // Makes sure a shake is running; otherwise the later count of 0 would say nothing about the
    // clearing.
    ASSERT_EQ(host.HashSize(host.rig.camera, kCamera, "htCamFxRandomShakeAmplitude"), 1);
    // The arguments in order: camera goal, look-at target, translation and look-at speeds, field
    // of view, then the callback's object and model.
    host.Send("onMoveToTarget", {Arg::Number(1), Arg::Number(2), Arg::Number(3), Arg::Number(4), Arg::Number(5),
                                 Arg::Number(6), Arg::Number(0.1f), Arg::Number(0.2f), Arg::Number(25),
                                 Arg::ObjectRef(callback), Arg::Text("CutsceneManager")});
    EXPECT_EQ(host.Logged("[CAMERA] onMoveToTarget!"), 1);
    EXPECT_EQ(host.Var("bInCutscene"), "b:1");
    EXPECT_NEAR(host.FarClip(), 2000.0f, 1e-3f);
    EXPECT_EQ(host.HashSize(host.rig.camera, kCamera, "htCamFxRandomShakeAmplitude"), 0);
    ExpectNumbers(host.Numbers("vMovingToPosition"), {1, 2, 3});
    ExpectNear(host.Target(), {4, 5, 6});
    // Unlike an orbit or a character move, which aim for 40, this move takes the field of view
    // from its caller.
    EXPECT_NEAR(host.Num("nMovingToFoV"), 25.0f, 1e-6f);
    EXPECT_NE(host.Var("hCutSceneCallbackObject"), "nil");
    EXPECT_EQ(host.Var("sCutSceneCallbackAIModel"), "s:CutsceneManager");
    EXPECT_EQ(host.State(), "MovingToTarget");
}

// A restart during a scripted flight (the harbour's, an intro's): the
// reset puts the camera's own field of view and far clip back and leaves
// the cut-scene mode, so the next intro saves its own view.
TEST(CameraMovesSetup, AResetEndsAScriptedFlightsFieldOfViewAndCutSceneMode) {
    MovesHost host;
    // Both values must be read before the flight, because entering cut-scene mode changes the far
    // clip and the flight eases the field of view.
    const float base = host.FieldOfView();
    const float farClip = host.FarClip();
    Object* callback = host.Character(0, 0, 0);
    host.Send("onMoveToTarget", {Arg::Number(1), Arg::Number(2), Arg::Number(3), Arg::Number(4), Arg::Number(5),
                                 Arg::Number(6), Arg::Number(0.1f), Arg::Number(0.2f), Arg::Number(base + 10),
                                 Arg::ObjectRef(callback), Arg::Text("CutsceneManager")});
    // The field of view eases a little each frame, so a few frames must pass before there is a
    // change for the reset to undo.
    for (int frame = 0; frame < 10; ++frame) {
        host.Frame();
    }
    ASSERT_GT(host.FieldOfView(), base + 0.5f);
    ASSERT_EQ(host.Var("bInCutscene"), "b:1");
    host.Send("onReset");
    EXPECT_NEAR(host.FieldOfView(), base, 1e-4f);
    EXPECT_NEAR(host.FarClip(), farClip, 1e-3f);
    EXPECT_EQ(host.Var("bInCutscene"), "b:0");
    EXPECT_EQ(host.State(), "PlayerInput");
    // The next intro's cut-scene saves the view the level's start gave, not
    // the one the flight saved.
    const std::vector<float> flight = host.Numbers("tSavedCameraPosition");
    // The camera is moved first so that a new save must differ from the flight's. Had the reset
    // left cut-scene mode on, the request below would count as a repeat, keep the old save and
    // fail the last check.
    host.Place(host.rig.camera, 7, 8, 9);
    host.Send("onEnableCutScene", {Arg::Boolean(true)});
    EXPECT_EQ(host.Var("bInCutscene"), "b:1");
    EXPECT_NE(host.Numbers("tSavedCameraPosition"), flight);
}

TEST(CameraMovesSetup, MoveToTowerFliesToTheTowerSlot) {
    MovesHost host;
    const Vec tower = host.Camera();
    // Saves the view while the camera still stands at the tower. The camera and target are
    // displaced only afterwards, so a goal equal to the tower position can come only from the
    // saved slot.
    host.Send("onEnableCutScene", {Arg::Boolean(true)});
    host.Place(host.rig.camera, 50, 60, 70);
    host.Place(host.rig.target, 1, 1, 1);
    host.AddShake();
    // The callback object may be nil: the model name is stored all the same.
    host.Send("onMoveToTower", {Arg::Number(0.1f), Arg::Number(0.2f), Arg::Nil(), Arg::Text("M")});
    ExpectNumbers(host.Numbers("vMovingToPosition"), {tower.x, tower.y, tower.z});
    ExpectNear(host.Target(), {0, 5, 0});
    EXPECT_EQ(host.HashSize(host.rig.camera, kCamera, "htCamFxRandomShakeAmplitude"), 0);
    EXPECT_EQ(host.Var("sCutSceneCallbackAIModel"), "s:M");
    EXPECT_EQ(host.State(), "MovingToTarget");
}

TEST(CameraMovesSetup, FollowPathNeedsAPathWithAPositiveLength) {
    {
        MovesHost host;
        // A nil path is found out late. By then the handler has entered cut-scene mode and stored
        // the look-at flag and the callback, and only the change of state is left out.
        host.Send("onFollowPath", {Arg::Nil(), Arg::Boolean(true), Arg::Number(10), Arg::Nil(), Arg::Text("M")});
        EXPECT_EQ(host.Var("bInCutscene"), "b:1");
        EXPECT_EQ(host.Var("bCutSceneConfigLookAtTarget"), "b:1");
        EXPECT_EQ(host.Var("sCutSceneCallbackAIModel"), "s:M");
        EXPECT_EQ(host.State(), "PlayerInput");
    }

    // The stored speed is a fraction of the path per second: 10 units a second over a length of 20
    // gives 0.5. A length of zero, below zero or NaN has no usable quotient, so the ride does not
    // start and the speed stays 0.
    const struct {
        float length;
        const char* state;
        float speed;
    } rows[] = {{20, "followPath", 0.5f}, {0, "PlayerInput", 0}, {-4, "PlayerInput", 0}, {kNaN, "PlayerInput", 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.length);
        MovesHost ride;
        Object* path = ride.Character(0, 0, 0);
        // Answers only for this path's PathAI.nLength. Returning false says that the variable
        // asked for is not one this test supplies.
        ride.answerVariable = [&](Object* object, const std::string& model, const std::string& variable,
                                  Value* result) {
            if (object != path || model != "PathAI" || variable != "nLength") {
                return false;
            }
            *result = Value::MakeNumber(row.length);
            return true;
        };
        // The look-at argument is nil here, which counts as false.
        ride.Send("onFollowPath", {Arg::ObjectRef(path), Arg::Nil(), Arg::Number(10)});
        EXPECT_EQ(ride.Var("bCutSceneConfigLookAtTarget"), "b:0");
        EXPECT_EQ(ride.State(), row.state);
        EXPECT_NEAR(ride.Num("nPathSpeed"), row.speed, 1e-6f);
        EXPECT_EQ(ride.Logged("path length must be positive"), row.speed > 0 ? 0 : 1);
    }
}

TEST(CameraMovesSetup, InstantMovesPlaceTheCameraAndTarget) {
    MovesHost host;
    const Vec target = host.Target();
    host.AddShake();
    // Only one of the target's three numbers is given, so the target must stay where it was while
    // the camera still moves.
    host.Send("onInstantMove", {Arg::Number(1), Arg::Number(20), Arg::Number(3), Arg::Number(4), Arg::Nil()});
    ExpectNear(host.Camera(), {1, 20, 3});
    ExpectNear(host.Target(), target);
    EXPECT_EQ(host.HashSize(host.rig.camera, kCamera, "htCamFxRandomShakeAmplitude"), 0);
    EXPECT_EQ(host.Var("bInCutscene"), "b:1");
    EXPECT_EQ(host.State(), "PlayerInput");
    host.Send("onInstantMove",
              {Arg::Number(1), Arg::Number(20), Arg::Number(3), Arg::Number(4), Arg::Number(6), Arg::Number(8)});
    ExpectNear(host.Target(), {4, 6, 8});
    // Aimed at the target: the camera's -Z axis points at it.
    const Vec z = host.Axis(AIAPI::object::getZAxis);
    // The vector from camera to target is (3, -14, 5). Divided by its length, its dot product with
    // a unit Z axis is the cosine between them, and -1 means that the axis points straight away
    // from the target.
    const Vec to = Minus({4, 6, 8}, {1, 20, 3});
    EXPECT_NEAR(Dot(z, to) / Length(to), -1.0f, 1e-3f);

    host.Send("onInstantMove", {Arg::Number(kNaN), Arg::Number(20), Arg::Number(3)});
    // The good numbers beside the NaN must not be applied either: the camera keeps the whole
    // earlier position.
    ExpectNear(host.Camera(), {1, 20, 3});
    EXPECT_EQ(host.Logged("CameraController.onInstantMove: non-finite argument refused"), 1);

    host.Send("onSetTargetPosition", {Arg::Number(-2), Arg::Number(7), Arg::Number(1)});
    ExpectNear(host.Target(), {-2, 7, 1});
}

TEST(CameraMovesSetup, InstantMoveToTowerReleasesTheRigAndReturnsToPlayerInput) {
    MovesHost host;
    std::vector<std::string> channels;
    // Notes the channel name and then calls the real function, so the rig really is bound and
    // released while the test watches.
    host.flow.OverrideSlot(Slot::animation_setObjectChannel, [&](i32 count, const Value* a, Value* r) {
        channels.push_back(count > 1 && a[1].ToString() != nullptr ? a[1].ToString() : "?");
        return AIAPI::animation::setObjectChannel(count, a, r);
    });
    // This has to come before the poses below, because starting an animation puts the rig back at
    // the origin with no rotation.
    host.Send("onStartAnimation", {Arg::Number(0)});
    host.Clear();
    // The rig's last animated pose.
    host.Place(host.rig.rig, 3, 4, 5);
    host.Rotate(host.rig.rig, 0, 90, 0);
    host.Place(host.rig.camera, 3, 4, 5);
    host.AddShake();
    host.Send("onInstantMoveToTower");
    // Binding the channel "None" is how the rig is let go; the clip no longer drives it from then
    // on.
    EXPECT_EQ(channels.back(), "None");
    ExpectNear(host.Position(host.rig.rig), {0, 0, 0});
    ExpectNear(host.Rotation(host.rig.rig), {0, 0, 0});
    EXPECT_EQ(host.HashSize(host.rig.camera, kCamera, "htCamFxRandomShakeAmplitude"), 0);
    ExpectNear(host.Target(), {0, 5, 0});
    EXPECT_EQ(host.State(), "PlayerInput");
    // No tower view saved: the camera keeps the rig's pose.
    ExpectNear(host.Camera(), {3, 4, 5});
}

TEST(CameraMovesSetup, CameraFollowTargetIgnoresItsFirstArgument) {
    MovesHost host;
    // Turns the orbit flag on first, so the check below shows that the follow request clears it.
    host.Send("onSpinCamera", {Arg::Number(0.5f)});
    host.Send("onCameraFollowTarget", {Arg::Number(99), Arg::Number(0.1f), Arg::Number(0.2f)});
    EXPECT_EQ(host.Var("bCutSceneConfigFollowTarget"), "b:1");
    EXPECT_EQ(host.Var("bCutSceneConfigRotatingToTarget"), "b:0");
    EXPECT_NEAR(host.Num("nMovingToTranslationSpeed"), 0.1f, 1e-6f);
    EXPECT_NEAR(host.Num("nMovingToLookAtSpeed"), 0.2f, 1e-6f);
    // The distance is 10 even though 99 was passed.
    EXPECT_NEAR(host.Num("nFollowTargetDistance"), 10.0f, 1e-6f);
    EXPECT_EQ(host.Var("bInCutscene"), "b:1");
    EXPECT_EQ(host.State(), "MovingToTarget");

    // The camera hands this request on to the target's own model, and does so even when the path
    // is nil.
    host.Send("onCameraTargetFollowPath", {Arg::Nil(), Arg::Number(3)});
    EXPECT_EQ(host.Events("CameraTargetAI.onFollowPath").size(), 1u);
}

// ---- cut-scene mode ----

TEST(CameraMovesCutScene, EnteringSavesTheTowerViewOnceAndLeavingRestoresIt) {
    MovesHost host;
    const Vec tower = host.Camera();
    const Vec towerTarget = host.Target();
    host.Send("onEnableCutScene", {Arg::Boolean(true)});
    EXPECT_EQ(host.Var("bInCutscene"), "b:1");
    EXPECT_NEAR(host.FarClip(), 2000.0f, 1e-3f);
    const std::vector<float> saved = host.Numbers("tSavedCameraPosition");
    // Entries 3 to 5 of the saved slot hold the position, which is why the comparisons pick them
    // out by index.
    ExpectNumbers({saved[3], saved[4], saved[5]}, {tower.x, tower.y, tower.z});

    host.Place(host.rig.camera, 40, 50, 60);
    host.Place(host.rig.target, 1, 2, 3);
    // A second request while the mode is on must not save again, or the displaced camera would
    // replace the tower view and leaving would return to (40, 50, 60).
    host.Send("onEnableCutScene", {Arg::Boolean(true)});
    const std::vector<float> again = host.Numbers("tSavedCameraPosition");
    ExpectNumbers({again[3], again[4], again[5]}, {tower.x, tower.y, tower.z});

    // Moves the camera once more within the mode, so the return to the tower below cannot be
    // mistaken for a camera that never moved.
    host.Send("onInstantMove", {Arg::Number(7), Arg::Number(8), Arg::Number(9)});
    host.Send("onEnableCutScene", {Arg::Boolean(false)});
    EXPECT_EQ(host.Var("bInCutscene"), "b:0");
    EXPECT_NEAR(host.FarClip(), 1000.0f, 1e-3f);
    ExpectNear(host.Camera(), tower);
    ExpectNear(host.Target(), towerTarget);
    EXPECT_EQ(host.State(), "PlayerInput");
}

TEST(CameraMovesCutScene, LeavingWithoutASavedViewKeepsThePose) {
    MovesHost host;
    // A spin starts a scripted state without saving a view, so leaving the mode has no position to
    // restore and must not try.
    host.Send("onSpinCamera", {Arg::Number(0.5f)});
    ASSERT_EQ(host.State(), "MovingToTarget");
    host.Place(host.rig.camera, 4, 12, 20);
    host.Send("onEnableCutScene", {Arg::Boolean(false)});
    ExpectNear(host.Camera(), {4, 12, 20});
    EXPECT_NEAR(host.FarClip(), 1000.0f, 1e-3f);
    EXPECT_EQ(host.Var("bInCutscene"), "b:0");
    // Leaving also ends the scripted move that was under way, not just the cut-scene flag.
    EXPECT_EQ(host.State(), "PlayerInput");
}

// ---- scripted states ----

namespace {

// The rig's animation layer 0 played by a script: the keyframe the test
// sets, clip range [10, 100].
struct ScriptedClip {
    // The handlers capture this, so the object must stay at one address and outlive the last frame
    // that calls them. The channel handler passes its call on to the engine; the clip and key
    // frame handlers only record or answer, so playback moves on only when a test sets keyFrame.
    explicit ScriptedClip(MovesHost& host) {
        host.flow.OverrideSlot(Slot::animation_setObjectChannel, [this](i32 count, const Value* a, Value* r) {
            channels.push_back(count > 1 && a[1].ToString() != nullptr ? a[1].ToString() : "?");
            return AIAPI::animation::setObjectChannel(count, a, r);
        });
        // Stores -1 when the clip number is missing, which no check mistakes for clip 0.
        host.flow.OverrideSlot(Slot::animation_setCurrentClip, [this](i32 count, const Value* a, Value*) {
            clip = count > 2 ? a[2].ToNumber() : -1.0f;
            return 0;
        });
        host.flow.OverrideSlot(Slot::animation_setPlaybackKeyFrame, [this](i32 count, const Value* a, Value*) {
            keyFrame = count > 2 ? a[2].ToNumber() : -1.0f;
            return 0;
        });
        host.flow.OverrideSlot(Slot::animation_getPlaybackKeyFrame, [this](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(keyFrame);
            return 1;
        });
        // The range starts at 10 rather than 0, so a start that ignores the clip's own range would
        // show up in the key frame.
        host.flow.OverrideSlot(Slot::animation_getClipKeyFrameRangeMin, [](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(10);
            return 1;
        });
        host.flow.OverrideSlot(Slot::animation_getClipKeyFrameRangeMax, [](i32, const Value*, Value* r) {
            r[0] = Value::MakeNumber(100);
            return 1;
        });
    }
    std::vector<std::string> channels;
    float clip = -1.0f;
    float keyFrame = -1.0f;
};

// A straight path from (0, 10, 30) to (20, 10, 30), its parameter clamped,
// with PathAI.nLength 20.
Object* AddPath(MovesHost& host) {
    Object* path = host.Character(0, 0, 0);
    // The path is captured by value because this handler is called long after the function has
    // returned.
    host.answerVariable = [path](Object* object, const std::string& model, const std::string& variable, Value* result) {
        if (object != path || model != "PathAI" || variable != "nLength") {
            return false;
        }
        *result = Value::MakeNumber(20);
        return true;
    };
    host.flow.OverrideSlot(Slot::shape_evaluateCurve, [](i32 count, const Value* a, Value* r) {
        float t = count > 2 ? a[2].ToNumber() : 0.0f;
        // Clamping keeps the last step on the curve: a parameter of 1.05 gives x = 20, not 21.
        t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
        r[0] = Value::MakeNumber(20 * t);
        r[1] = Value::MakeNumber(10);
        r[2] = Value::MakeNumber(30);
        return 3;
    });
    return path;
}

// Frames while the state holds, at most limit; the count. The state
// changes at the start of the frame after the one that asked for it.
int FramesIn(MovesHost& host, const std::string& state, int limit) {
    // A result equal to limit can mean that the state never ended, so callers that need an end
    // must check for fewer.
    int frames = 0;
    while (frames < limit && host.State() == state) {
        host.Frame();
        ++frames;
    }
    return frames;
}

// Frames until a mission event is sent (the move's last frame), at most
// limit; the count.
int FramesUntilReport(MovesHost& host, int limit) {
    // Counts from an empty mission record; if an event is already there, it returns 0 without
    // running a frame.
    int frames = 0;
    while (frames < limit && host.Missions().empty()) {
        host.Frame();
        ++frames;
    }
    return frames;
}

}  // namespace

TEST(CameraMovesAnimation, PlaysTheIntroClipAndCallsBackAtItsEnd) {
    MovesHost host;
    ScriptedClip clip(host);
    // The rig starts away from the origin and turned, so the zero pose checked below must come
    // from the start of the animation.
    host.Place(host.rig.rig, 5, 6, 7);
    host.Rotate(host.rig.rig, 0, 45, 0);
    host.Send("onStartAnimation", {Arg::Number(0), Arg::Number(1), Arg::Text("PlayerAI")});
    EXPECT_EQ(host.State(), "Animation");
    ASSERT_FALSE(clip.channels.empty());
    EXPECT_EQ(clip.channels.back(), "Cam01_Intro");
    ExpectNear(host.Position(host.rig.rig), {0, 0, 0});
    ExpectNear(host.Rotation(host.rig.rig), {0, 0, 0});
    ExpectNear(host.Camera(), {0, 0, 0});
    // The camera looks along its own -Z, so with this axis at (0, 0, -1) its view runs along the
    // rig's +Z.
    ExpectNear(host.Axis(AIAPI::object::getZAxis), {0, 0, -1});
    EXPECT_FLOAT_EQ(clip.clip, 0.0f);
    // Starting sets the playback to the first key frame of the clip's range, and the last one is
    // kept to detect the end.
    EXPECT_FLOAT_EQ(clip.keyFrame, 10.0f);
    EXPECT_FLOAT_EQ(host.Num("nCurrentAnimClipLastFrame"), 100.0f);

    // Half a key frame short of the end, which must not yet count as finished.
    clip.keyFrame = 99.5f;
    host.Frame();
    EXPECT_TRUE(host.Missions().empty());
    EXPECT_EQ(host.State(), "Animation");
    // Exactly the last key frame is enough, so the comparison includes equality.
    clip.keyFrame = 100.0f;
    host.Frame();
    host.flow.Flush();
    EXPECT_EQ(host.Missions(), (Texts{"CameraEndAnimation(n:1)"}));
    EXPECT_EQ(host.Events("onCameraEndAnimation"), (Texts{"send u1 PlayerAI.onCameraEndAnimation()"}));
    // Cleared: no user (-1), no object, no model.
    EXPECT_EQ(host.Var("nCutsceneCallbackUserId"), "n:-1");
    EXPECT_EQ(host.Var("hCutSceneCallbackObject"), "nil");
    EXPECT_EQ(host.Var("sCutSceneCallbackAIModel"), "s:");
    EXPECT_EQ(host.State(), "idle");
    // The rig's last pose stays until a move takes the camera.
    host.Frame();
    EXPECT_EQ(clip.channels.back(), "Cam01_Intro");
}

TEST(CameraMovesAnimation, EndsPastTheLastKeyFrameAndNeedsAModelToCallBack) {
    MovesHost host;
    ScriptedClip clip(host);
    host.Send("onStartAnimation", {Arg::Number(0), Arg::Number(1), Arg::Nil()});
    // Playback can step over the last key frame, so 130 must end a clip whose range stops at 100.
    clip.keyFrame = 130.0f;
    host.Frame();
    host.flow.Flush();
    EXPECT_EQ(host.Missions(), (Texts{"CameraEndAnimation(n:1)"}));
    EXPECT_TRUE(host.Events("onCameraEndAnimation").empty());
    // With no model there is nothing to call, so the user id is not cleared as it is after a real
    // callback.
    EXPECT_EQ(host.Var("nCutsceneCallbackUserId"), "n:1");
    EXPECT_EQ(host.State(), "idle");
}

TEST(CameraMovesAnimation, ACameraWithoutParentLogsAndStays) {
    MovesHost host;
    ScriptedClip clip(host);
    // Hides the rig, which the camera reaches as its parent.
    host.flow.OverrideSlot(Slot::object_getParent, [](i32, const Value*, Value* r) {
        r[0] = Value::MakeNil();
        return 1;
    });
    host.Send("onStartAnimation", {Arg::Number(0), Arg::Number(1), Arg::Text("PlayerAI")});
    EXPECT_EQ(host.Logged("Error in CameraController, no parent find"), 1);
    EXPECT_TRUE(clip.channels.empty());
    // The key frame is at the clip's end, yet with no rig nothing is reported and the state does
    // not move on by itself.
    clip.keyFrame = 100.0f;
    host.Frame();
    EXPECT_TRUE(host.Missions().empty());
    EXPECT_EQ(host.State(), "Animation");
}

TEST(CameraMovesFollowPath, RidesToThePathsEndAndReports) {
    MovesHost host;
    Object* path = AddPath(host);
    Object* callback = host.Character(1, 1, 1);
    host.Send("onFollowPath",
              {Arg::ObjectRef(path), Arg::Nil(), Arg::Number(10), Arg::ObjectRef(callback), Arg::Text("M")});
    ASSERT_EQ(host.State(), "followPath");
    // One frame of 0.1 s at half the path per second moves the parameter to 0.05, and 20 * 0.05 =
    // 1 on X.
    host.Frame();
    ExpectNear(host.Camera(), {1, 10, 30});
    // The 1 is the frame already run above.
    const int frames = 1 + FramesUntilReport(host, 40);
    // 0.5 of the path per second: just over 2 s at 0.1 s a frame, the
    // last frame at the path's end.
    EXPECT_GE(frames, 20);
    EXPECT_LE(frames, 22);
    ExpectNear(host.Camera(), {20, 10, 30});
    // The last frame reports the mission and asks for a change of state, but the state is left
    // only as the next frame starts. The model's callback goes out on leaving, so it is still
    // absent here.
    EXPECT_EQ(host.State(), "followPath");
    EXPECT_TRUE(host.Events("onCameraEndPath").empty());
    host.Frame();
    EXPECT_EQ(host.Missions(), (Texts{"CameraEndPath(n:1)"}));
    EXPECT_EQ(host.Events("onCameraEndPath").size(), 1u);
    // Unlike the end of the intro clip, the end of a ride keeps the callback's model.
    EXPECT_EQ(host.Var("sCutSceneCallbackAIModel"), "s:M");
    EXPECT_EQ(host.State(), "PlayerInput");
}

TEST(CameraMovesFollowPath, AnInterruptedRideStillCallsBack) {
    MovesHost host;
    Object* path = AddPath(host);
    Object* callback = host.Character(1, 1, 1);
    host.Send("onFollowPath",
              {Arg::ObjectRef(path), Arg::Boolean(true), Arg::Number(10), Arg::ObjectRef(callback), Arg::Text("M")});
    host.Frame();
    host.Frame();
    EXPECT_TRUE(host.Events("onCameraEndPath").empty());
    // Two of some twenty frames have run, so this cuts the ride short. The callback belongs to
    // leaving the state and is still sent; the mission event belongs to reaching the path's end
    // and is not.
    host.Send("onSpinCamera", {Arg::Number(0.5f)});
    EXPECT_EQ(host.Events("onCameraEndPath").size(), 1u);
    EXPECT_TRUE(host.Missions().empty());
    EXPECT_EQ(host.Var("sCutSceneCallbackAIModel"), "s:M");
    EXPECT_EQ(host.State(), "MovingToTarget");
}

// Each frame adds speed times what is left: from 90 to -80 at 0.1 that is 90 - 17 = 73, and from
// -179 to 179 it is -179 + 35.8 = -143.2.
TEST(CameraMovesOrbit, TurnsAFractionOfTheRemainingBearingEachFrame) {
    const struct {
        float from, to;
        float afterFirst;
    } rows[] = {
        {90, -80, 73},
        // The difference is not wrapped: from -179 to 179 it turns the long way.
        {-179, 179, -143.2f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.from);
        MovesHost host;
        const float a = row.from * kPiF / 180.0f;
        // Places the camera at the starting bearing on a circle of radius 30 about the tower axis.
        host.Place(host.rig.camera, 30 * std::cos(a), 10, 30 * std::sin(a));
        // The handler multiplies the bearing by 180, so it is divided here. The -1 asks for an
        // altitude ratio of 0.
        host.Send("onRotateToTarget", {Arg::Number(row.to / 180.0f), Arg::Number(-1), Arg::Number(0.1f)});
        // Empties the record so that the pointer updates counted below come from the frames alone.
        host.Clear();
        host.Frame();
        EXPECT_NEAR(host.Bearing(), row.afterFirst, 0.05f);
        const int frames = 1 + FramesIn(host, "MovingToTarget", 200);
        EXPECT_LT(frames, 200);
        // A step that is a fraction of the remainder never quite arrives, so the orbit stops once
        // it is within a few degrees.
        EXPECT_LE(std::fabs(host.Bearing() - row.to), 5.0f);
        EXPECT_NEAR(host.Num("nCurrentAltitudeRatio"), 0.0f, 0.01f);
        // Every orbit frame but the player-input one that follows.
        EXPECT_EQ(host.Events("PlayerAI.onPointerForceUpdate").size(), static_cast<size_t>(frames - 1));
        EXPECT_EQ(host.State(), "PlayerInput");
    }
}

TEST(CameraMovesFly, FliesWithinReachThenSetsTheFoVAndReports) {
    MovesHost host;
    Object* callback = host.Character(1, 1, 1);
    host.Send("onMoveToTarget",
              {Arg::Number(0), Arg::Number(20), Arg::Number(60), Arg::Number(0), Arg::Number(5), Arg::Number(0),
               Arg::Number(0.2f), Arg::Number(1), Arg::Number(25), Arg::ObjectRef(callback), Arg::Text("M")});
    host.Clear();
    host.Frame();
    // After one frame the field of view lies strictly between the start, 40, and the goal, 25: it
    // eases and does not jump.
    EXPECT_LT(host.FieldOfView(), 40.0f);
    EXPECT_GT(host.FieldOfView(), 25.0f);
    FramesUntilReport(host, 200);
    const Vec gap = Minus(host.Camera(), {0, 20, 60});
    EXPECT_LE(Dot(gap, gap), 2.0f);
    // The flight ends on a squared distance of at most 2. The lower bound shows that the camera
    // stops there and is not snapped onto the goal.
    EXPECT_GT(Dot(gap, gap), 0.5f);
    // The field of view, by contrast, is set to its goal exactly on arrival, whatever the easing
    // had left over.
    EXPECT_NEAR(host.FieldOfView(), 25.0f, 1e-3f);
    EXPECT_EQ(host.Missions(), (Texts{"onTargetReached(n:1)"}));
    EXPECT_EQ(host.Events("M.onCameraTargetReached").size(), 1u);
    host.Frame();
    EXPECT_EQ(host.State(), "PlayerInput");
}

TEST(CameraMovesFly, ACharacterMoveReportsTheCharacterOnce) {
    MovesHost host;
    Object* character = host.Character(10, 2, 5);
    host.Send("onFaceCharacter",
              {Arg::ObjectRef(character), Arg::Number(4), Arg::Number(30), Arg::Number(0.3f), Arg::Number(1)});
    host.Clear();
    FramesIn(host, "MovingToTarget", 200);
    // Reaching a character replaces the ordinary arrival report, so this is the only mission
    // event. Its flag is cleared with it.
    EXPECT_EQ(host.Missions(), (Texts{"onCharacterReached(n:1)"}));
    EXPECT_EQ(host.Var("bCutSceneConfigTryToReachCharacter"), "b:0");
    EXPECT_TRUE(host.Events("onCameraTargetReached").empty());
}

TEST(CameraMovesFly, AFollowKeepsItsDistanceAndNeverEnds) {
    MovesHost host;
    host.Send("onCameraFollowTarget", {Arg::Nil(), Arg::Number(0.3f), Arg::Number(1)});
    host.Place(host.rig.target, 0, 10, 0);
    // Placed after the request so that the geometry is known: the camera is 30 out along X from
    // the target, and a distance of 10 puts its resting place at (10, 10, 0).
    host.Place(host.rig.camera, 30, 10, 0);
    host.Clear();
    for (int i = 0; i < 100; ++i) {
        host.Frame();
    }
    const Vec gap = Minus(host.Camera(), {10, 10, 0});
    EXPECT_LE(Dot(gap, gap), 2.0f);
    // Being within reach does not end a follow, so it neither reports nor leaves the state until
    // another request, such as the one below, takes the camera.
    EXPECT_EQ(host.State(), "MovingToTarget");
    EXPECT_TRUE(host.Missions().empty());
    host.Send("onInstantMoveToTower");
    EXPECT_EQ(host.Var("bCutSceneConfigFollowTarget"), "b:0");
    EXPECT_EQ(host.State(), "PlayerInput");
}

// ---- pose helpers ----

TEST(CameraMovesHelpers, ReleasingTheRigHandsItsPoseToTheCamera) {
    MovesHost host;
    ScriptedClip clip(host);
    host.Place(host.rig.rig, 3, 4, 5);
    host.Rotate(host.rig.rig, 0, 90, 0);
    // Calls the helper directly on the controller, without a handler, so no other step of a move
    // can change the poses.
    host.Run([](CameraController& m) { m.releaseCameraAnimation(); });
    EXPECT_EQ(clip.channels, (Texts{"None"}));
    ExpectNear(host.Position(host.rig.rig), {0, 0, 0});
    ExpectNear(host.Rotation(host.rig.rig), {0, 0, 0});
    // The camera takes over the rig's position and turn before the rig goes back to zero, so the
    // picture does not jump on release.
    ExpectNear(host.Camera(), {3, 4, 5});
    ExpectNear(host.Rotation(host.rig.camera), {0, 90, 0});

    // The tower slot back, the target at the foot of the tower axis.
    host.SetNumbers("tSavedCameraPosition", {0, 0, 0, 7, 12, 9});
    // Differs from the foot of the tower axis on purpose, so that the restored target and the
    // reset one below can be told apart.
    host.SetNumbers("tSavedTargetPosition", {0, 0, 0, 1, 6, 1});
    host.Run([](CameraController& m) { m.restoreCameraPosition(OVXX::N(3.0f)); });
    ExpectNear(host.Camera(), {7, 12, 9});
    ExpectNear(host.Target(), {1, 6, 1});
    // Ignores the saved slot: the target goes to (0, 5, 0), not back to (1, 6, 1).
    host.Run([](CameraController& m) { m.resetLookAtTargetPosition(); });
    ExpectNear(host.Target(), {0, 5, 0});
}
