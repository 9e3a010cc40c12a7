// The player's cursor and 3D target: clamping, the ray through the cursor,
// the finder lock, pad moves; then the ultimate and trail feedback.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "PlayerTestHost.h"

using namespace player_test;

namespace {

// Builds the trace text a cursor move is expected to leave, so tests can compare whole event
// strings. %g keeps six significant digits, which makes 0.2f print as 0.2 and not as its longer
// exact value; the trace has to print numbers the same way for the strings to match.
std::string Cursor(float x, float y) {
    // The fixed text takes 52 characters and a float printed with %g at most 12, so two numbers
    // and the terminator fit in 96.
    char text[96];
    std::snprintf(text, sizeof text, "now u1 InGameCursorAI.onSetHUDCursorPosition(n:%g, n:%g)", static_cast<double>(x),
                  static_cast<double>(y));
    return text;
}

// Turns a vector into a list that gtest can compare and print element by element. The comparison
// is exact, so the tests using it pick coordinates that come out without rounding.
std::vector<float> Xyz(const PowerPlayfield::Vec& v) {
    return {v.x, v.y, v.z};
}

}  // namespace

TEST(PlayerAICursor, PointerOutsideTheViewportIsClamped) {
    // The viewport is x, y, width, height as fractions of the screen, while the pointer runs from
    // -1 to 1 over the whole screen. A viewport from 0 with width 0.5 therefore allows x from -1
    // to 0, and 0.6 ends at 0; one from 0.5 allows 0 to 1, so -0.25 ends at 0 and 1.25 at 1.
    const struct {
        std::array<float, 4> viewport;
        float x, y;
        float cx, cy;
    } rows[] = {
        {{0, 0, 1, 1}, 0.2f, 0.3f, 0.2f, 0.3f},     {{0, 0, 1, 1}, -2, 3, -1, 1},
        {{0, 0, 0.5f, 1}, 0.6f, -1.5f, 0, -1},      {{0.5f, 0, 0.5f, 1}, -0.25f, 0.5f, 0, 0.5f},
        {{0.5f, 0, 0.5f, 1}, 1.25f, 0.5f, 1, 0.5f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << "," << row.y);
        PlayerTestHost host;
        host.viewport = row.viewport;
        host.Start();
        host.Pointer(row.x, row.y);
        // Comparing the whole list also proves that one pointer gives one event. Each row has its
        // own host, so nothing is left over from the row before.
        EXPECT_EQ(host.Events("onSetHUDCursorPosition"), (Texts{Cursor(row.cx, row.cy)}));
        EXPECT_EQ(host.Items("vCursorScreenPosition"), (std::vector<float>{row.cx, row.cy}));
    }
}

TEST(PlayerAICursor, TheRayThroughTheCursorSetsTheTarget) {
    for (const bool tablet : {false, true}) {
        for (const float surface : {0.0f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << tablet << surface);
            PlayerTestHost host;
            host.SetSessionBool("RunningVariables", "bTabletMode", tablet);
            Object* ground = host.Make(0x600);
            // The prepared hit holds object, distance, surface, point and normal, in that order;
            // the checks below find each of them again in a script variable.
            host.hit = {ground, 50.0f, surface, {2, 0, -3}, {0, 1, 0}};
            // Parked away from the target, so that tablet play, which leaves the marker alone, can
            // be told apart from play that moves it.
            host.Place(host.marker, 7, 7, 7);
            host.Start();
            host.Pointer(0.2f, 0.3f);
            // The camera looks straight down: near (2, 50, -3), far (2, 0, -3).
            EXPECT_EQ(host.unprojected, (std::vector<float>{0.2f, 0.3f, 0, 0.2f, 0.3f, 1}));
            ASSERT_EQ(host.rays.size(), 1u);
            // Origin first, then direction: far minus near is (0, -50, 0), which becomes (0, -1,
            // 0) at unit length.
            EXPECT_EQ(host.rays[0], (std::vector<float>{2, 50, -3, 0, -1, 0, 300}));
            EXPECT_EQ(host.Items("vCurrentTarget"), (std::vector<float>{2, 0, -3}));
            EXPECT_EQ(host.Items("vObjectHitNormal"), (std::vector<float>{0, 1, 0}));
            EXPECT_EQ(host.Number("nObjectHitID"), surface);
            EXPECT_EQ(host.Number("nLastHitDistance"), 50.0f);
            EXPECT_EQ(host.Var("hLastHitObject"), host.O(ground));
            EXPECT_EQ(Xyz(host.Position(host.playerObject)), (std::vector<float>{2, 0, -3}));
            // One unit back along the ray, towards the camera.
            const std::vector<float> markerAt = tablet ? std::vector<float>{7, 7, 7} : std::vector<float>{2, 1, -3};
            EXPECT_EQ(Xyz(host.Position(host.marker)), markerAt);
        }
    }
}

TEST(PlayerAICursor, AMissKeepsTheTargetButForgetsTheObject) {
    PlayerTestHost host;
    Object* ground = host.Make(0x600);
    host.hit = {ground, 50.0f, 0.0f, {2, 0, -3}, {0, 1, 0}};
    host.Start();
    host.Pointer(0.2f, 0.3f);
    // An empty hit has no object, so the next pointer counts as a miss: the cursor moves on to
    // (0.5, 0.5) while target and player object stay at the first hit.
    host.hit = {};
    host.Pointer(0.5f, 0.5f);
    EXPECT_EQ(host.Var("hLastHitObject"), "nil");
    EXPECT_EQ(host.Items("vCurrentTarget"), (std::vector<float>{2, 0, -3}));
    EXPECT_EQ(host.Items("vCursorScreenPosition"), (std::vector<float>{0.5f, 0.5f}));
    EXPECT_EQ(Xyz(host.Position(host.playerObject)), (std::vector<float>{2, 0, -3}));
}

// The restart puts the player object and its 3D target back where the
// mission placed them: the new game's first frames (the objective pop-up's
// camera sits at the tower) must not show the target where the last game's
// last touch left it. Two games in a row, so the second reset does not
// take the first game's end as its start.
TEST(PlayerAICursor, RestartPutsTheTargetBackWhereTheMissionPlacedIt) {
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet);
        PlayerTestHost host;
        host.SetSessionBool("RunningVariables", "bTabletMode", tablet);
        Object* ground = host.Make(0x600);
        // Both are placed before the start, and these are the positions a reset must bring back.
        // The heights differ, 0 and 0.5, so swapping the two would show.
        host.Place(host.playerObject, 0, 0, 4);
        host.Place(host.marker, 0, 0.5f, 4);
        host.Start();
        // The two games aim at different points, x 2 and then x -4, so a second reset that
        // returned to the first game's target would fail.
        for (const float x : {0.2f, -0.4f}) {
            host.hit = {ground, 50.0f, 0.0f, {10 * x, 0, -3}, {0, 1, 0}};
            host.Pointer(x, 0.3f);
            // Without proof that the object really left its place, the check after the reset could
            // pass with nothing restored.
            ASSERT_EQ(Xyz(host.Position(host.playerObject)), (std::vector<float>{10 * x, 0, -3}));
            host.Send("onReset");
            EXPECT_EQ(Xyz(host.Position(host.playerObject)), (std::vector<float>{0, 0, 4}));
            EXPECT_EQ(Xyz(host.Position(host.marker)), (std::vector<float>{0, 0.5f, 4}));
            // Start and enable follow the reset to open the second game; the next pointer has to
            // move the target again.
            host.Send("onStart");
            host.Send("onEnable", {Arg::Boolean(true)});
        }
    }
}

TEST(PlayerAICursor, WithoutSceneOrCameraTheCursorStillMoves) {
    for (const bool scene : {false, true}) {
        SCOPED_TRACE(scene);
        PlayerTestHost host;
        // A hit is ready, so a ray cast by mistake would move the target away from (0, 0, 0).
        host.hit = {host.Make(0x600), 50.0f, 0.0f, {2, 0, -3}, {0, 1, 0}};
        host.Start();
        // Taken away only after the start, and the camera is missing in both rounds: once together
        // with the scene, once with the scene still there.
        host.hasScene = scene;
        host.hasCamera = false;
        host.Pointer(0.5f, -0.5f);
        EXPECT_EQ(host.Events("onSetHUDCursorPosition"), (Texts{Cursor(0.5f, -0.5f)}));
        EXPECT_EQ(host.Items("vCursorScreenPosition"), (std::vector<float>{0.5f, -0.5f}));
        EXPECT_TRUE(host.rays.empty());
        EXPECT_EQ(host.Items("vCurrentTarget"), (std::vector<float>{0, 0, 0}));
    }
}

TEST(PlayerAICursor, OutsideThePlayPhasesNothingMoves) {
    PlayerTestHost host;
    host.Start();
    // The same pointer is sent in both phases. The single event at the end belongs to the mini
    // game, since the list was still empty after the paused one.
    host.phase = korvaGame::kGamePhasePaused.GetNumber();
    host.Pointer(0.5f, 0.5f);
    EXPECT_TRUE(host.Events().empty());
    host.phase = korvaGame::kGamePhaseMiniGame.GetNumber();
    host.Pointer(0.5f, 0.5f);
    EXPECT_EQ(host.Events(), (Texts{Cursor(0.5f, 0.5f)}));
}

TEST(PlayerAICursor, LockFinderFreezesCursorAndTargetButStampsTheInput) {
    PlayerTestHost host;
    host.hit = {host.Make(0x600), 50.0f, 0.0f, {2, 0, -3}, {0, 1, 0}};
    host.Start();
    host.Send("onLockFinder", {Arg::Boolean(true)});
    // The lock is tried by three routes: a pointer, a forced update and a pad move. All arrive at
    // time 40, so the stamp shows that input was noticed, though not by which route.
    host.elapsed = 40.0f;
    host.Pointer(0.5f, 0.5f);
    host.Send("onPointerForceUpdate");
    host.Gesture(korvaConstants::kGestureMoveTarget, 1, 1);
    EXPECT_TRUE(host.Events("onSetHUDCursorPosition").empty());
    EXPECT_TRUE(host.rays.empty());
    EXPECT_EQ(host.Number("nLastInputReceivedTime"), 40.0f);
    EXPECT_EQ(host.Items("vCursorScreenPosition"), (std::vector<float>{0, 0}));

    host.Send("onLockFinder", {Arg::Boolean(false)});
    host.Pointer(0.5f, 0.5f);
    // One ray in total: the unlocked pointer casts, and the locked inputs before it added none.
    EXPECT_EQ(host.rays.size(), 1u);
}

TEST(PlayerAICursor, LockFinderIsIgnoredInTabletPlay) {
    PlayerTestHost host;
    host.SetSessionBool("RunningVariables", "bTabletMode", true);
    host.Start();
    host.Send("onLockFinder", {Arg::Boolean(true)});
    // The trace form of false: the request leaves the flag unset instead of being held back for
    // later.
    EXPECT_EQ(host.Var("bLockFinder"), "b:0");
}

TEST(PlayerAICursor, PadMovesStepBySensitivityAndFrameTime) {
    // In the second row 0.99 + 0.025 gives 1.015, which is held at 1, and y likewise at -1. A zero
    // move must leave the cursor where it is.
    const struct {
        std::vector<float> from;
        float dx, dy;
        std::vector<float> to;
    } rows[] = {
        // 1.5 per second for 1/60 s: 0.025 a step.
        {{0, 0}, 1, -1, {0.025f, -0.025f}},
        {{0.99f, -0.99f}, 1, -1, {1, -1}},
        {{0.5f, 0.5f}, 0, 0, {0.5f, 0.5f}},
    };
    for (const auto& row : rows) {
        PlayerTestHost host;
        host.Start();
        host.flow.Tick();
        // Written straight into the script's variable, so the row starts at its own position
        // without a pointer event.
        host.SetItems("vCursorScreenPosition", row.from);
        host.Gesture(korvaConstants::kGestureMoveTarget, row.dx, row.dy);
        const std::vector<float> at = host.Items("vCursorScreenPosition");
        ASSERT_EQ(at.size(), 2u);
        // Compared with a tolerance, because 1/60 has no exact float value and the step carries a
        // rounding error.
        EXPECT_NEAR(at[0], row.to[0], 1e-5f);
        EXPECT_NEAR(at[1], row.to[1], 1e-5f);
    }
}

TEST(PlayerAICursor, ForceUpdateCastsAgainAtTheSameCursor) {
    PlayerTestHost host;
    host.Start();
    host.Pointer(0.25f, -0.5f);
    // Only the unprojected points are cleared, so they show the second cast alone, while the ray
    // count still includes the first and must reach 2.
    host.unprojected.clear();
    host.Send("onPointerForceUpdate");
    EXPECT_EQ(host.rays.size(), 2u);
    EXPECT_EQ(host.unprojected, (std::vector<float>{0.25f, -0.5f, 0, 0.25f, -0.5f, 1}));
}

TEST(PlayerAICursor, NonFinitePointersAreDroppedWithOneWarning) {
    // NaN compares false with every bound, so clamping alone cannot be relied on to stop it. Both
    // infinities are dropped too, not pulled to the edge.
    for (const float bad : {NAN, INFINITY, -INFINITY}) {
        PlayerTestHost host;
        host.Start();
        host.Pointer(bad, 0.5f);
        host.Pointer(0.5f, bad);
        EXPECT_TRUE(host.Events().empty());
        EXPECT_TRUE(host.unprojected.empty());
        // Two bad pointers, one with a bad x and one with a bad y, give two entries, one each. The
        // levels are added up, so either of them may carry the message.
        EXPECT_EQ(host.Log(1).size() + host.Log(2).size(), 2u);
        EXPECT_EQ(host.Items("vCursorScreenPosition"), (std::vector<float>{0, 0}));
    }
}

TEST(PlayerAICursor, SplitScreenCastsThroughTheViewportsOwnRange) {
    // ux is the pointer's place within its own viewport, again from -1 to 1. For x 0.75 in the
    // right half: (0.75 + 1) / 2 = 0.875 of the screen, less 0.5 and divided by 0.5 gives 0.75 of
    // the viewport, which is 0.5 on the -1 to 1 scale.
    const struct {
        std::array<float, 4> viewport;
        float x;
        float ux;
    } rows[] = {
        {{0, 0, 0.5f, 1}, -1, -1},
        {{0, 0, 0.5f, 1}, -0.5f, 0},
        {{0, 0, 0.5f, 1}, 0, 1},
        {{0.5f, 0, 0.5f, 1}, 0.5f, 0},
        {{0.5f, 0, 0.5f, 1}, 0.75f, 0.5f},
        {{0, 0, 1, 1}, 0.25f, 0.25f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.x);
        PlayerTestHost host;
        host.viewport = row.viewport;
        host.Start();
        host.Pointer(row.x, 0);
        // Two points of three numbers each, near and far; the check also guards the index below.
        ASSERT_EQ(host.unprojected.size(), 6u);
        EXPECT_FLOAT_EQ(host.unprojected[0], row.ux);
    }
}

// [SECTION] Ultimate and trail feedback

TEST(PlayerAIFeedback, LockingTimesItselfAndEndsLocked) {
    PlayerTestHost host;
    host.Start();
    // The position at the moment of locking is the one that must be remembered.
    host.Place(host.playerObject, 4, 5, 6);
    host.Send("onSetUltiFeedback", {Arg::Number(korvaGame::kPowerDirStateLocking.GetNumber()), Arg::Number(2)});
    EXPECT_EQ(host.State(), "ultiLocking");
    EXPECT_EQ(host.Events(), (Texts{"send u1 InGameCursorAI.onStartLockingAnim(n:20, n:202.5)"}));
    EXPECT_EQ(host.Items("vLastUltiLockPosition"), (std::vector<float>{4, 5, 6}));
    // A locked report does not shorten the locking.
    host.Send("onSetUltiFeedback", {Arg::Number(korvaGame::kPowerDirStateLocked.GetNumber()), Arg::Number(0)});
    // Locking was asked for 2 seconds: at 1.9 it must still run, although the locked report came
    // with time 0, and after 2.1 it has ended by itself.
    host.flow.RunFor(1.9f);
    EXPECT_EQ(host.State(), "ultiLocking");
    EXPECT_TRUE(host.Events("onStartLockedAnim").empty());
    host.flow.RunFor(0.2f);
    host.flow.Tick();
    EXPECT_EQ(host.State(), "idle");
    // Exactly one locked animation, so the early report did not add a second.
    EXPECT_EQ(host.Events("onStartLockedAnim"), (Texts{"send u1 InGameCursorAI.onStartLockedAnim()"}));
}

TEST(PlayerAIFeedback, CancelDuringOrAfterLocking) {
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked);
        PlayerTestHost host;
        host.Start();
        host.elapsed = 33.0f;
        host.Send("onSetUltiFeedback", {Arg::Number(korvaGame::kPowerDirStateLocking.GetNumber()), Arg::Number(1)});
        if (locked) {
            // Past the 1 second of locking, so the cancel meets a finished lock; in the other
            // round it interrupts the state ultiLocking.
            host.flow.RunFor(1.1f);
            host.flow.Tick();
            ASSERT_EQ(host.State(), "idle");
        }
        // Drops the events of the locking itself, leaving only the cancel's. Which stop is sent
        // depends on how far the lock got.
        host.flow.ClearTrace();
        host.Send("onSetUltiFeedback", {Arg::Number(korvaGame::kPowerDirStateDefault.GetNumber()), Arg::Number(0)});
        host.flow.Tick();
        EXPECT_EQ(host.State(), "idle");
        EXPECT_EQ(host.Events(), (Texts{locked ? "send u1 InGameCursorAI.onStopLockedAnim()"
                                               : "send u1 InGameCursorAI.onStopLockingAnim()"}));
        EXPECT_EQ(host.Number("nUltiLockesApTime"), 33.0f);
    }
}

TEST(PlayerAIFeedback, TabletPlayOnlyAnimates) {
    PlayerTestHost host;
    host.SetSessionBool("RunningVariables", "bTabletMode", true);
    host.Start();
    host.Send("onSetUltiFeedback", {Arg::Number(korvaGame::kPowerDirStateLocking.GetNumber()), Arg::Number(2)});
    EXPECT_EQ(host.State(), "idle");
    host.Send("onSetUltiFeedback", {Arg::Number(korvaGame::kPowerDirStateRunningQTE.GetNumber()), Arg::Number(2)});
    host.Send("onSetUltiFeedback", {Arg::Number(korvaGame::kPowerDirStateRunning.GetNumber()), Arg::Number(2)});
    EXPECT_EQ(host.State(), "idle");
    // Three reports leave two events. Locking goes straight to the locked animation without
    // entering ultiLocking, and the stop is posted with 0.1 instead of sent at once.
    EXPECT_EQ(host.Events(),
              (Texts{"send u1 InGameCursorAI.onStartLockedAnim()", "post 0.1 u1 InGameCursorAI.onStopLockedAnim()"}));
}

TEST(PlayerAIFeedback, LockingTimeThatIsNotPositiveLocksAtOnce) {
    // Infinity is positive but would never run out, so it is treated like zero, negative and NaN
    // times: no locking animation, the locked one at once, and one log entry.
    for (const float t : {0.0f, -1.0f, NAN, INFINITY}) {
        SCOPED_TRACE(t);
        PlayerTestHost host;
        host.Start();
        host.Send("onSetUltiFeedback", {Arg::Number(korvaGame::kPowerDirStateLocking.GetNumber()), Arg::Number(t)});
        host.flow.Tick();
        EXPECT_EQ(host.State(), "idle");
        EXPECT_EQ(host.Events(), (Texts{"send u1 InGameCursorAI.onStartLockedAnim()"}));
        EXPECT_EQ(host.Log(1).size() + host.Log(2).size(), 1u);
    }
}

TEST(PlayerAIFeedback, GameOverIgnoresFeedbackAndTrailFeedbackAnimates) {
    PlayerTestHost host;
    host.Start();
    host.Send("onSetTrailFeedback", {Arg::Boolean(true)});
    host.Send("onSetTrailFeedback", {Arg::Boolean(false)});
    EXPECT_EQ(host.Events(),
              (Texts{"send u1 InGameCursorAI.onStartTrail(n:150)", "send u1 InGameCursorAI.onStopTrail()"}));
    host.Send("onGameOver");
    // Cleared after the game over, so events from that message itself do not count against the
    // empty list below.
    host.flow.ClearTrace();
    host.Send("onSetTrailFeedback", {Arg::Boolean(true)});
    host.Send("onSetUltiFeedback", {Arg::Number(korvaGame::kPowerDirStateLocking.GetNumber()), Arg::Number(2)});
    // Gives a wrongly requested state change a frame to show itself before the state is checked.
    host.flow.Tick();
    EXPECT_TRUE(host.Events().empty());
    EXPECT_EQ(host.State(), "idle");
}

TEST(PlayerAIFeedback, CameraLockIsForMotionSensorPlayersAndReleasesItself) {
    for (const bool kinect : {true, false}) {
        SCOPED_TRACE(kinect);
        PlayerTestHost host;
        host.inputType = (kinect ? peltoInput::kInputKinect : peltoInput::kInputTouch).GetNumber();
        host.Start();
        host.Send("onUltiQTELockCamera", {Arg::Boolean(true)});
        EXPECT_EQ(host.Var("bCameraLock"), kinect ? "b:1" : "b:0");
        host.Gesture(korvaConstants::kGestureSpinCamera);
        // A held lock swallows the spin gesture; a touch player never gets the lock, so the
        // gesture reaches the camera as one event.
        EXPECT_EQ(host.Events("CameraController").size(), kinect ? 0u : 1u);
        // No unlock message is sent: the lock has to be gone by itself within 2.1 seconds. For
        // touch the flag was already false.
        host.flow.RunFor(2.1f);
        EXPECT_EQ(host.Var("bCameraLock"), "b:0");
    }
}
