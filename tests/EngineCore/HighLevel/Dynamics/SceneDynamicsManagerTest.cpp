/*
 * Runs a scene's dynamics manager against real ODE worlds and compares three views of the result:
 * the ODE body, the position the object shows and the contacts kept by the controller. Time given
 * to Update gathers in an accumulator and is spent in fixed sub-steps, and the remainder blends
 * the object between two body positions. Changes to shapes, idle state and scene membership are
 * read back after an update, so the tests step before they look. The ODE library is shared by the
 * whole process, so the test that closes it must open it again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DynamicsFixture.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "support/LogRecorder.h"

namespace {

using Manager = DynamicsFixture;

TEST_F(Manager, BallDroppedOnStaticBoxTouchesAtFreeFallTimeThenRests) {
    // Box top at y = 0.5; the ball's bottom starts 10 m above it.
    Object* ballObject = nullptr;
    Object* boxObject = nullptr;
    DYNController* ball = Ball({0.0f, 11.0f, 0.0f}, 0.5f, 1.0f, &ballObject);
    StaticBox({0.0f, 0.0f, 0.0f}, {10.0f, 1.0f, 10.0f}, &boxObject);
    // Damping would slow the fall, and the free-fall formula used below would no longer apply.
    ball->SetLinearDamping({0.0f, 0.0f, 0.0f});

    const float frame = 1.0f / 60.0f;
    float t = 0.0f;
    float touched = -1.0f;
    // The loop stops at the first frame with a contact; 300 frames are 5 s, well beyond the
    // expected 1.43 s, and touched stays -1 if nothing is hit.
    for (int i = 0; i < 300 && touched < 0.0f; ++i) {
        manager->Update(frame);
        t += frame;
        if (ball->GetLastContactCount() != 0) {
            touched = t;
        }
    }
    const float expected = std::sqrt(2.0f * 10.0f / 9.81f);
    // sqrt(20 / 9.81) is about 1.428 s. Contact is only noticed at the end of a 1/60 s frame, so
    // the tolerance is a little over two frames.
    EXPECT_NEAR(touched, expected, 0.04f);
    EXPECT_EQ(ball->GetLastContactObject(0), boxObject);

    for (int i = 0; i < 240; ++i) {
        manager->Update(frame);
    }
    EXPECT_NEAR(Position(ballObject).y, 1.0f, 0.02f) << "rests on the box top";
    EXPECT_NEAR(BodyVelocity(ball).y, 0.0f, 0.05f);
    EXPECT_NEAR(Position(boxObject).y, 0.0f, 1e-6f) << "the static box stays";
}

TEST_F(Manager, TransformIsInterpolatedBetweenTheLastTwoSubSteps) {
    Object* object = nullptr;
    DYNController* ball = Ball({0.0f, 20.0f, 0.0f}, 0.5f, 1.0f, &object);
    // One and a half steps run a single sub-step and leave half a step in the accumulator, which
    // gives the blend factor 0.5.
    manager->Update(1.5f * kStep);
    ASSERT_EQ(manager->GetLastStepCount(), 1u);
    const float alpha = manager->GetTimeAccumulator() / kStep;
    EXPECT_NEAR(alpha, 0.5f, 1e-3f);
    const float bodyY = BodyPosition(ball).y;
    // The body must have moved, otherwise the blend below would equal 20 for every alpha and prove
    // nothing.
    ASSERT_LT(bodyY, 20.0f);
    EXPECT_NEAR(Position(object).y, 20.0f + alpha * (bodyY - 20.0f), 1e-5f);
}

TEST_F(Manager, SteppingCountsAndKeepsTheAccumulator) {
    Object* object = nullptr;
    DYNController* ball = Ball({0.0f, 0.0f, 0.0f}, 0.5f, 1.0f, &object);

    // A 5 s frame is simulated as 1 s.
    manager->Update(5.0f);
    // With a step of 1/120 s, the one second that is kept gives exactly 120 sub-steps.
    EXPECT_EQ(manager->GetLastStepCount(), 120u);
    EXPECT_NEAR(manager->GetTimeAccumulator(), 0.0f, 1e-4f);

    // Below one step: no sub-step, the counter grows, nothing moves.
    const Vector3 before = Position(object);
    const Vector3 bodyBefore = BodyPosition(ball);
    // Rounding may leave a tiny remainder after the long frame, so the later check is relative to
    // this value and not to zero.
    const float left = manager->GetTimeAccumulator();
    manager->Update(0.25f * kStep);
    manager->Update(0.25f * kStep);
    EXPECT_EQ(manager->GetLastStepCount(), 0u);
    EXPECT_EQ(ball->GetFramesWithoutStep(), 2u);
    EXPECT_EQ(Position(object).y, before.y);
    EXPECT_EQ(BodyPosition(ball).y, bodyBefore.y);
    const float accumulated = manager->GetTimeAccumulator();
    EXPECT_NEAR(accumulated, left + 0.5f * kStep, 1e-6f);

    // Frame or step time of 1e-5 or less: nothing at all.
    manager->Update(1e-5f);
    manager->Update(0.0f);
    manager->Update(-1.0f);
    EXPECT_EQ(manager->GetTimeAccumulator(), accumulated);
    manager->SetStepTime(1e-5f);
    manager->Update(0.1f);
    EXPECT_EQ(manager->GetTimeAccumulator(), accumulated);
    // Still 2 after four ignored updates: the early return comes before the counter of frames
    // without a step is touched.
    EXPECT_EQ(ball->GetFramesWithoutStep(), 2u);
}

TEST_F(Manager, NoActiveControllerResetsTheAccumulator) {
    DYNController* c = Make({0.0f, 0.0f, 0.0f});
    manager->Update(0.5f * kStep);  // the new controller's flags make it active
    EXPECT_EQ(manager->GetActiveControllerCount(), 1u);
    // Together with the half step already gathered this makes 1.5 steps: one is run and half a
    // step stays behind.
    manager->Update(kStep);  // steps: flags cleared
    ASSERT_EQ(c->GetChangeFlags(), 0u);
    manager->Update(0.5f * kStep);
    // The half step left over plus this half would be enough for a sub-step, but with no active
    // controller the gathered time is dropped instead.
    EXPECT_EQ(manager->GetActiveControllerCount(), 0u);
    EXPECT_EQ(manager->GetTimeAccumulator(), 0.0f);
}

TEST_F(Manager, SettingsAreClampedAndGravityPassesOnlyChanges) {
    manager->SetIterationsPerStep(0);
    EXPECT_EQ(manager->GetIterationsPerStep(), 1u);
    manager->SetIterationsPerStep(250);
    EXPECT_EQ(manager->GetIterationsPerStep(), 100u);
    Ball({0.0f, 0.0f, 0.0f}, 0.5f, 1.0f);
    manager->Update(kStep);
    // Read from the world after an update with a live body, which shows that the clamped 100
    // reaches ODE and not just the getter.
    EXPECT_EQ(dWorldGetQuickStepNumIterations(manager->GetWorld()), 100);

    dVector3 g;
    manager->SetGravity({0.0f, -5.0f, 0.0f});
    dWorldGetGravity(manager->GetWorld(), g);
    EXPECT_EQ(g[1], -5.0);
    // Something else changed the world: the same value is not passed again.
    dWorldSetGravity(manager->GetWorld(), 0, -1, 0);
    // The manager compares with its own stored -5 and not with the world, so the -1 written
    // directly into ODE survives this call.
    manager->SetGravity({0.0f, -5.0f, 0.0f});
    dWorldGetGravity(manager->GetWorld(), g);
    EXPECT_EQ(g[1], -1.0);

    LogRecorder log;
    manager->SetGravity({0.0f, NAN, 0.0f});
    manager->SetStepTime(NAN);
    // A refused value leaves the old one in place. The manager still reports -5 here while the
    // world holds -1.
    EXPECT_EQ(manager->GetGravity().y, -5.0f);
    EXPECT_EQ(manager->GetStepTime(), kStep);
    EXPECT_EQ(log.CountPrefix("Dynamics: "), 2);

    // Reset restores the settings and gives the world the default gravity.
    manager->SetStepTime(0.02f);
    manager->Reset();
    EXPECT_EQ(manager->GetStepTime(), kStep);
    EXPECT_EQ(manager->GetIterationsPerStep(), 10u);
    dWorldGetGravity(manager->GetWorld(), g);
    EXPECT_NEAR(g[1], -9.81, 1e-6);
}

// CombineSurfaces is static and works on bare controllers, so no fixture or world is needed. The
// pair gets the lower friction and bounce threshold but the higher bounce and softness.
TEST(ManagerSurfaces, TwoControllersCombine) {
    DYNController a;
    DYNController b;
    a.SetFriction(0.2f);
    b.SetFriction(0.8f);
    a.SetBounce(0.1f);
    b.SetBounce(0.5f);
    a.SetBounceThreshold(3.0f);
    b.SetBounceThreshold(1.0f);
    a.SetContactSoftness(0.01f);
    b.SetContactSoftness(0.001f);
    SceneDynamicsManager::ContactSurface s;
    ASSERT_TRUE(SceneDynamicsManager::CombineSurfaces(&a, &b, s));
    EXPECT_EQ(s.friction, 0.2f);
    EXPECT_EQ(s.bounce, 0.5f);
    EXPECT_EQ(s.bounceThreshold, 1.0f);
    EXPECT_EQ(s.softness, 0.01f);
    // With one side missing, the other controller's values are taken unchanged: friction goes from
    // the combined 0.2 to b's own 0.8.
    ASSERT_TRUE(SceneDynamicsManager::CombineSurfaces(nullptr, &b, s));
    EXPECT_EQ(s.friction, 0.8f);
    EXPECT_EQ(s.bounceThreshold, 1.0f);

    // Idle: no contact when every controller of the pair is idle.
    a.SetIdle(true);
    EXPECT_TRUE(SceneDynamicsManager::CombineSurfaces(&a, &b, s));
    // A missing controller does not count as awake, so one idle controller is enough here to
    // suppress the contact.
    EXPECT_FALSE(SceneDynamicsManager::CombineSurfaces(&a, nullptr, s));
    b.SetIdle(true);
    EXPECT_FALSE(SceneDynamicsManager::CombineSurfaces(&a, &b, s));
    EXPECT_FALSE(SceneDynamicsManager::CombineSurfaces(nullptr, nullptr, s));
}

TEST_F(Manager, IdleBodiesMakeNoContacts) {
    // Two overlapping balls and a body-less box under them.
    DYNController* a = Ball({0.0f, 0.0f, 0.0f}, 0.5f, 1.0f);
    DYNController* b = Ball({0.6f, 0.0f, 0.0f}, 0.5f, 1.0f);
    dGeomID ground = dCreateBox(manager->GetSpace(), 10, 1, 10);
    // The box top lies at -0.9 + 0.5 = -0.4 and the balls reach down to -0.5, so they overlap it
    // by 0.1. The balls are 0.6 apart with radii adding up to 1.0.
    dGeomSetPosition(ground, 0, -0.9, 0);
    for (DYNController* c : {a, b}) {
        // Without gravity the balls keep their overlapping places, so missing contacts can only
        // come from the idle state.
        c->SetGravityEnabled(false);
        c->SetIdle(true);
    }
    // The idle request shows up as a state after this update; the contact counts are then taken
    // from a second, fully idle step.
    manager->Update(kStep);
    ASSERT_TRUE(a->HasState(DYNController::kStateIdle));
    manager->Update(kStep);
    EXPECT_EQ(a->GetLastContactCount(), 0u);
    EXPECT_EQ(b->GetLastContactCount(), 0u);

    // Awake, both touch each other and the ground (which has no object).
    a->SetIdle(false);
    b->SetIdle(false);
    manager->Update(kStep);
    ASSERT_NE(a->GetLastContactCount(), 0u);
    bool ground_hit = false;
    bool ball_hit = false;
    for (u32 i = 0; i < a->GetLastContactCount(); ++i) {
        // A geom without an owning object is recorded with ID 0, which is how the ground is told
        // apart from the other ball.
        ground_hit |= a->GetLastContactAt(i).otherObjectID == 0;
        ball_hit |= a->GetLastContactObject(i) == b->GetOwner();
    }
    EXPECT_TRUE(ground_hit);
    EXPECT_TRUE(ball_hit);
    // The test created this geom directly and no controller owns it, so it is destroyed here while
    // its space still exists.
    dGeomDestroy(ground);
}

TEST_F(Manager, BothSidesRecordTheContact) {
    Object* ballObject = nullptr;
    Object* boxObject = nullptr;
    DYNController* ball = Ball({0.0f, 0.95f, 0.0f}, 0.5f, 1.0f, &ballObject);
    DYNController* box = StaticBox({0.0f, 0.0f, 0.0f}, {4.0f, 1.0f, 4.0f}, &boxObject);
    // The ball starts 0.05 inside the box top (0.95 - 0.5 = 0.45 against 0.5). A quarter second
    // lets it settle before the step that is inspected.
    manager->Update(0.25f);
    manager->Update(kStep);
    ASSERT_NE(ball->GetLastContactCount(), 0u);
    ASSERT_EQ(box->GetLastContactCount(), ball->GetLastContactCount());
    const DYNController::Contact& onBall = ball->GetLastContactAt(0);
    const DYNController::Contact& onBox = box->GetLastContactAt(0);
    EXPECT_EQ(onBall.otherObjectID, boxObject->GetID());
    EXPECT_EQ(onBox.otherObjectID, ballObject->GetID());
    EXPECT_EQ(onBall.position.y, onBox.position.y);
    // Both records carry the same normal, not mirrored for the other side, so a reader cannot
    // assume that it points away from its own object.
    EXPECT_EQ(onBall.normal.y, onBox.normal.y);
    EXPECT_NEAR(std::fabs(onBall.normal.y), 1.0f, 1e-4f);
    EXPECT_NEAR(onBall.position.y, 0.5f, 0.01f);
    EXPECT_EQ(ball->GetTimeSinceLastCollision(), 0.0f);
    EXPECT_EQ(box->GetTimeSinceLastCollision(), 0.0f);
}

TEST_F(Manager, DisabledBodyIsAnImmovableSideAndBounceCombines) {
    // A dynamic box whose controller is disabled holds the ball.
    Object* boxObject = nullptr;
    DYNController* box = Make({0.0f, 0.0f, 0.0f}, &boxObject);
    // The controller from Make is never enabled in this test, yet its shape still takes part in
    // collisions.
    box->CreateBoxBody({4.0f, 1.0f, 4.0f});
    box->SetCollisionsEnabled(true);
    box->SetBounce(0.1f);
    DYNController* ball = Ball({0.0f, 3.0f, 0.0f}, 0.5f, 1.0f);
    ball->SetBounce(0.5f);
    ball->SetLinearDamping({0.0f, 0.0f, 0.0f});

    float lowest = 3.0f;
    float highestAfter = 0.0f;
    for (int i = 0; i < 120; ++i) {
        manager->Update(1.0f / 60.0f);
        const float y = BodyPosition(ball).y;
        // Heights count towards the rebound only once the ball has been below 1.05, so the
        // starting height of 3 is never mistaken for it.
        if (y < lowest) {
            lowest = y;
        } else if (lowest < 1.05f && y > highestAfter) {
            highestAfter = y;
        }
    }
    EXPECT_NEAR(lowest, 1.0f, 0.1f) << "stopped by the disabled box";
    EXPECT_EQ(Position(boxObject).y, 0.0f);
    EXPECT_NEAR(BodyPosition(box).y, 0.0f, 1e-9f);
    // Bounce 0.5 from 2 m: back up about 0.5 m.
    EXPECT_GT(highestAfter, 1.3f);
    // The combined bounce is the larger 0.5. Half the impact speed gives a quarter of the 2 m
    // drop, so the centre peaks near 1.0 + 0.5 = 1.5.
    EXPECT_LT(highestAfter, 1.8f);
}

TEST_F(Manager, ResetWorldTakesTheBodiesFirst) {
    DYNController* c = Ball({0.0f, 0.0f, 0.0f}, 0.5f, 1.0f);
    manager->Update(kStep);
    ASSERT_NE(c->GetBody(), nullptr);
    manager->ResetWorld();
    EXPECT_EQ(c->GetBody(), nullptr);
    // The controller loses its manager along with its body, so no pointer into the destroyed world
    // is left behind.
    EXPECT_EQ(c->GetManager(), nullptr);
    // The next update after a shape change builds in the new world.
    c->CreateSphereBody(0.75f);
    manager->Update(kStep);
    ASSERT_NE(c->GetBody(), nullptr);
    EXPECT_EQ(dBodyGetWorld(c->GetBody()), manager->GetWorld());
}

// A scene that outlives the library (released after the kernel shut down)
// finds its world already gone: nothing of ODE runs after dCloseODE.
TEST_F(Manager, ClosingTheLibraryTakesTheWorldsOfLiveScenes) {
    DYNController* c = Ball({0.0f, 2.0f, 0.0f}, 0.5f, 1.0f);
    StaticBox({0.0f, 0.0f, 0.0f}, {4.0f, 1.0f, 4.0f});
    manager->Update(kStep);
    ASSERT_NE(c->GetBody(), nullptr);
    SceneDynamicsManager::ClosePhysicsLibrary();
    EXPECT_EQ(manager->GetWorld(), nullptr);
    EXPECT_EQ(c->GetBody(), nullptr);
    EXPECT_EQ(c->GetManager(), nullptr);
    scene->Release();
    // Cleared after the release, as is the list below, so that nothing later in the fixture uses
    // or releases these pointers again.
    scene = nullptr;
    for (Object* o : made) {
        o->Release();
    }
    made.clear();
    ASSERT_TRUE(SceneDynamicsManager::InitPhysicsLibrary()) << "as the fixture found it";
}

}  // namespace

namespace {

TEST_F(DynamicsFixture, BodyOfAnObjectThatLeftTheSceneGoesAndComesBack) {
    Object* object = nullptr;
    DYNController* c = Ball({0.0f, 0.0f, 0.0f}, 0.5f, 1.0f, &object);
    // This ball stays in the scene, so the update after the removal still has a controller to work
    // on. At 5 m it touches nothing.
    Ball({5.0f, 0.0f, 0.0f}, 0.5f, 1.0f);
    manager->Update(kStep);
    ASSERT_NE(c->GetBody(), nullptr);
    ASSERT_TRUE(scene->RemoveObject(object, false));
    manager->Update(kStep);
    EXPECT_EQ(c->GetBody(), nullptr) << "no longer falls in this world";
    ASSERT_TRUE(scene->AddObject(object));
    manager->Update(kStep);
    EXPECT_NE(c->GetBody(), nullptr);
}

}  // namespace

TEST_F(Manager, TinyStepsStopAtAThousandPerUpdateWithOneWarning) {
    Ball({0.0f, 50.0f, 0.0f}, 0.5f, 1.0f);
    LogRecorder log;
    // Just above the 1e-5 limit, so updates still run. One second would need 50000 sub-steps of
    // this size.
    manager->SetStepTime(2e-5f);
    manager->Update(1.0f);
    EXPECT_EQ(manager->GetLastStepCount(), 1000u);
    // Time beyond the cap is thrown away and not carried over; a backlog would otherwise grow with
    // each update.
    EXPECT_EQ(manager->GetTimeAccumulator(), 0.0f);
    manager->Update(1.0f);
    EXPECT_EQ(manager->GetLastStepCount(), 1000u);
    EXPECT_EQ(log.CountPrefix("Dynamics: more than 1000 steps"), 1);

    // 1 ms steps fill a whole second without the cap.
    manager->SetStepTime(1e-3f);
    manager->Update(1.0f);
    manager->Update(0.5f);
    // Half a second is 500 steps of 1 ms; one fewer is accepted because float rounding can leave
    // the last step just short.
    EXPECT_GE(manager->GetLastStepCount(), 499u);
    EXPECT_EQ(log.CountPrefix("Dynamics: more than 1000 steps"), 1);

    manager->SetStepTime(INFINITY);
    EXPECT_EQ(manager->GetStepTime(), 1e-3f);
}
