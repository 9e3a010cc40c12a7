/*
 * Checks how a dynamics controller stores its settings and carries them to an ODE body. The plain
 * tests work on a controller alone: setters validate a value, store it and raise change flags. The
 * fixture tests create controllers with Make or Ball and drive them through the shared manager. A
 * call to manager->Update builds a missing body, hands over the flagged values and steps the
 * simulation, so changes are made before an Update and read back from ODE after it. Body pointers
 * are fetched again after a shape change or Reset, because both drop the old body.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "DynamicsFixture.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "support/LogRecorder.h"

namespace {

using Controller = DynamicsFixture;

TEST(ControllerDefaults, DescriptionAsDocumented) {
    DYNController c;
    // A new controller starts with nearly all change bits raised, so its first body receives the
    // stored settings. 0xF9FFFFFF leaves just bits 25 and 26 clear.
    EXPECT_EQ(c.GetChangeFlags(), 0xF9FFFFFFu);
    EXPECT_EQ(c.GetStateFlags(), 0x0028u);
    EXPECT_EQ(c.GetBodyType(), 0u);
    EXPECT_EQ(c.GetMass(), 75.0f);
    EXPECT_EQ(c.GetMaxLinearSpeed(), 9999.0f);
    EXPECT_EQ(c.GetMaxAngularSpeed(), 999.0f);
    EXPECT_EQ(c.GetFriction(), 1.0f);
    EXPECT_EQ(c.GetContactSoftness(), 1e-5f);
    EXPECT_EQ(c.GetIdleTime(), 0.1f);
    EXPECT_EQ(c.GetCategoryBits(), 1u);
    EXPECT_EQ(c.GetCollideBits(), 1u);
    EXPECT_EQ(c.GetLinearDamping().y, 0.01f);
    EXPECT_EQ(c.GetPositionLimitMax().z, 9999.0f);
    EXPECT_EQ(c.GetShapeSize().x, 1.0f);
}

TEST(ControllerInput, RefusedValuesKeepTheStoredOnes) {
    DYNController c;
    // The recorder has to exist before the refused calls, since their messages are counted further
    // down.
    LogRecorder log;
    // NaN compares false with everything, so a check such as v < 0 would let it through; the
    // infinities cover both open ends of the range.
    const float bad[] = {NAN, INFINITY, -INFINITY};
    for (float v : bad) {
        EXPECT_FALSE(c.SetMass(v));
        EXPECT_FALSE(c.SetFriction(v));
        EXPECT_FALSE(c.SetIdleTime(v));
        EXPECT_FALSE(c.SetLinearDamping({0.0f, v, 0.0f}));
        // One bad component is enough to refuse the whole call, even when the other five are
        // valid.
        EXPECT_FALSE(c.SetPositionLimits({v, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}));
        EXPECT_FALSE(c.AddForce({v, 0.0f, 0.0f}));
        EXPECT_FALSE(c.CreateSphereBody(v));
        EXPECT_FALSE(c.CreateCapsuleBody(1.0f, v, 1));
    }
    EXPECT_FALSE(c.SetMass(-2.0f));
    EXPECT_FALSE(c.CreateSphereBody(0.0f));
    // A box needs extent on all three axes. A single zero side refuses it, whereas negative sides
    // are accepted below.
    EXPECT_FALSE(c.CreateBoxBody({1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(c.GetMass(), 75.0f);
    EXPECT_EQ(c.GetFriction(), 1.0f);
    EXPECT_EQ(c.GetLinearDamping().y, 0.01f);
    EXPECT_EQ(c.GetBodyType(), 0u);
    EXPECT_EQ(c.GetChangeFlags(), 0xF9FFFFFFu) << "nothing raised";
    EXPECT_GT(log.CountPrefix("Dynamics: "), 0);

    // A mass of 0 is stored (the body keeps the mass it has).
    EXPECT_TRUE(c.SetMass(0.0f));
    EXPECT_EQ(c.GetMass(), 0.0f);

    // Negative sizes are taken as their absolute values.
    EXPECT_TRUE(c.CreateBoxBody({-1.0f, 2.0f, -3.0f}));
    EXPECT_EQ(c.GetShapeSize().x, 1.0f);
    EXPECT_EQ(c.GetShapeSize().z, 3.0f);
}

TEST(ControllerInput, MassKeepsTheStaticFlagInStep) {
    DYNController c;
    // kStaticMass acts as a marker, not as a mass: it raises the static state and leaves the
    // stored 75 alone. The next ordinary mass clears that state again.
    c.SetMass(DYNController::kStaticMass);
    EXPECT_TRUE(c.HasState(DYNController::kStateStatic));
    EXPECT_EQ(c.GetMass(), 75.0f) << "the largest float is not stored";
    c.SetMass(5.0f);
    EXPECT_FALSE(c.HasState(DYNController::kStateStatic));
    EXPECT_EQ(c.GetMass(), 5.0f);
    // The mask joins two bits, so this holds as soon as either of them is set.
    EXPECT_NE(c.GetChangeFlags() & (DYNController::kChangeStatic | DYNController::kChangeMass), 0u);
}

TEST(ControllerShape, CompositeOperationsNeedACompositeBody) {
    DYNController c;
    EXPECT_FALSE(c.AddCompositeSphere(1.0f, {0.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(c.FinalizeCompositeBody());
    // The order is create, add geometry, finalize. Adding before the create call fails, and
    // finalizing fails while the list is empty.
    c.CreateCompositeBody();
    EXPECT_FALSE(c.FinalizeCompositeBody()) << "no geometry yet";
    EXPECT_TRUE(c.AddCompositeCapsule(1.0f, -2.0f, 1, {0.0f, 1.0f, 0.0f}));
    // The length of -2 is stored as its absolute value, 2, in size.y.
    EXPECT_EQ(c.GetCompositeGeometryAt(0).size.y, 2.0f);
    EXPECT_EQ(c.GetCompositeGeometryAt(0).size.z, 1.0f);
    EXPECT_TRUE(c.FinalizeCompositeBody());
    EXPECT_NE(c.GetChangeFlags() & DYNController::kChangeShape, 0u);
}

TEST_F(Controller, BodyIsBuiltOnlyAfterAShapeOperation) {
    DYNController* c = Make({0.0f, 0.0f, 0.0f});
    c->SetEnabled(true);
    // Enabling the controller is not enough: without a shape, Update leaves the body null, so
    // callers must be ready for a null GetBody.
    manager->Update(kStep);
    EXPECT_EQ(c->GetBody(), nullptr);
    c->CreateSphereBody(1.0f);
    manager->Update(kStep);
    EXPECT_NE(c->GetBody(), nullptr);
    // The update that builds the body also spends the change flags. Later tests rely on this when
    // they run one Update before making the change they want to look at.
    EXPECT_EQ(c->GetChangeFlags(), 0u);
    // The same shape again changes nothing; another one rebuilds.
    dBodyID first = c->GetBody();
    c->CreateSphereBody(1.0f);
    EXPECT_EQ(c->GetBody(), first);
    c->CreateSphereBody(2.0f);
    // A different radius drops the body at once, not at the next Update. A dBodyID kept from
    // before the call is therefore stale, and GetBody stays null until an Update rebuilds it.
    EXPECT_EQ(c->GetBody(), nullptr);
}

// One stepped update after a change, then the body through ODE's getters.
struct FlagCase {
    const char* name;
    // Runs on a controller whose body already exists and whose creation flags are spent.
    std::function<void(DYNController&)> change;
    // Receives the body as it is after the update that follows the change.
    std::function<void(dBodyID, DYNController&)> check;
};

TEST_F(Controller, EachChangeReachesTheBody) {
    const FlagCase cases[] = {
        {"static", [](DYNController& c) { c.SetMass(DYNController::kStaticMass); },
         [](dBodyID b, DYNController&) { EXPECT_TRUE(dBodyIsKinematic(b)); }},
        {"dynamic again",
         [](DYNController& c) {
             c.SetMass(DYNController::kStaticMass);
             // Both masses are set within one update, and the later one decides: the body ends up
             // dynamic with mass 3.
             c.SetMass(3.0f);
         },
         [](dBodyID b, DYNController&) {
             EXPECT_FALSE(dBodyIsKinematic(b));
             dMass m;
             dBodyGetMass(b, &m);
             EXPECT_NEAR(m.mass, 3.0, 1e-6);
         }},
        {"auto idle", [](DYNController& c) { c.SetAutoIdleEnabled(true); },
         [](dBodyID b, DYNController&) { EXPECT_EQ(dBodyGetAutoDisableFlag(b), 1); }},
        {"idle thresholds",
         [](DYNController& c) {
             c.SetIdleLinearThreshold(0.5f);
             c.SetIdleAngularThreshold(0.25f);
             c.SetIdleTime(2.0f);
         },
         [](dBodyID b, DYNController&) {
             EXPECT_NEAR(dBodyGetAutoDisableLinearThreshold(b), 0.5, 1e-6);
             EXPECT_NEAR(dBodyGetAutoDisableAngularThreshold(b), 0.25, 1e-6);
             EXPECT_NEAR(dBodyGetAutoDisableTime(b), 2.0, 1e-6);
         }},
        {"geometries disabled", [](DYNController& c) { c.SetCollisionsEnabled(false); },
         [](dBodyID b, DYNController&) { EXPECT_EQ(dGeomIsEnabled(dBodyGetFirstGeom(b)), 0); }},
        {"category and collide bits",
         [](DYNController& c) {
             // 0x6 and 0x9 share no bit, so swapped category and collide masks would show up in
             // both checks.
             c.SetCategoryBits(0x6);
             c.SetCollideBits(0x9);
         },
         [](dBodyID b, DYNController&) {
             EXPECT_EQ(dGeomGetCategoryBits(dBodyGetFirstGeom(b)), 0x6u);
             EXPECT_EQ(dGeomGetCollideBits(dBodyGetFirstGeom(b)), 0x9u);
         }},
        {"gravity off", [](DYNController& c) { c.SetGravityEnabled(false); },
         [](dBodyID b, DYNController&) { EXPECT_EQ(dBodyGetGravityMode(b), 0); }},
        {"rotation off", [](DYNController& c) { c.SetRotationEnabled(false); },
         [](dBodyID b, DYNController&) {
             EXPECT_EQ(dBodyGetGyroscopicMode(b), 0);
             // Turning rotation off is done through a maximum angular speed of 0, the same ODE
             // value that SetMaxAngularSpeed feeds in the next case.
             EXPECT_EQ(dBodyGetMaxAngularSpeed(b), 0.0);
         }},
        {"angular speed limit", [](DYNController& c) { c.SetMaxAngularSpeed(5.0f); },
         [](dBodyID b, DYNController&) { EXPECT_EQ(dBodyGetMaxAngularSpeed(b), 5.0); }},
        {"velocities",
         [](DYNController& c) {
             c.SetLinearVelocity({2.0f, 0.0f, 0.0f});
             c.SetAngularVelocity({0.0f, 0.0f, 1.0f});
         },
         [](dBodyID b, DYNController& c) {
             // The tolerance leaves room for damping within the step: a factor of 0.01 would take
             // about 2 * 0.01 / 120 = 0.00017 from the speed.
             EXPECT_NEAR(dBodyGetLinearVel(b)[0], 2.0, 1e-3);
             EXPECT_NEAR(dBodyGetAngularVel(b)[2], 1.0, 1e-3);
             EXPECT_NEAR(c.GetLinearVelocity().x, 2.0f, 1e-3f);
         }},
        {"disabled", [](DYNController& c) { c.SetEnabled(false); },
         [](dBodyID b, DYNController&) {
             // Disabling makes the body kinematic as well as disabled. The idle case below checks
             // the disabled body together with the controller's idle state.
             EXPECT_EQ(dBodyIsEnabled(b), 0);
             EXPECT_TRUE(dBodyIsKinematic(b));
         }},
        {"idle", [](DYNController& c) { c.SetIdle(true); },
         [](dBodyID b, DYNController& c) {
             EXPECT_EQ(dBodyIsEnabled(b), 0);
             EXPECT_TRUE(c.HasState(DYNController::kStateIdle));
         }},
    };
    for (const FlagCase& test : cases) {
        SCOPED_TRACE(test.name);
        DYNController* c = Ball({0.0f, 0.0f, 0.0f}, 0.5f, 1.0f);
        // This update builds the body and uses up the creation flags, so the next one shows the
        // effect of the change alone.
        manager->Update(kStep);
        ASSERT_NE(c->GetBody(), nullptr);
        test.change(*c);
        manager->Update(kStep);
        test.check(c->GetBody(), *c);
        // Each case places its ball at the origin, so the previous one must be gone before the
        // next is made.
        c->GetOwner()->DestroyDynamicsController();
    }
}

TEST_F(Controller, ShapeChangeRebuildsWithOnlyPoseBitsAndStatic) {
    Object* object = nullptr;
    DYNController* c = Ball({1.0f, 2.0f, 3.0f}, 0.5f, 1.0f, &object);
    c->SetGravityEnabled(false);
    c->SetCategoryBits(0x4);
    c->SetMass(DYNController::kStaticMass);
    manager->Update(kStep);
    // Proves that the gravity switch reached the first body; otherwise the last check of this test
    // would say nothing about the rebuild.
    ASSERT_EQ(dBodyGetGravityMode(c->GetBody()), 0);

    c->CreateBoxBody({1.0f, 1.0f, 1.0f});
    manager->Update(kStep);
    dBodyID b = c->GetBody();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(dBodyIsKinematic(b));
    EXPECT_EQ(dGeomGetCategoryBits(dBodyGetFirstGeom(b)), 0x4u);
    EXPECT_NEAR(dBodyGetPosition(b)[2], 3.0, 1e-6);
    // A new ODE body has gravity on by default. The switch's flag was spent on the old body, so
    // the rebuilt one keeps that default, while category bits, pose and the static state are
    // carried over.
    EXPECT_EQ(dBodyGetGravityMode(b), 1) << "switches pass only when raised again";
}

TEST_F(Controller, ResetRebuildsTheBodyAndCopyRaisesEveryFlag) {
    DYNController* c = Ball({0.0f, 5.0f, 0.0f}, 0.5f, 2.0f);
    c->SetFriction(0.3f);
    manager->Update(kStep);
    c->Reset();
    EXPECT_EQ(c->GetBody(), nullptr);
    // Reset raises all 32 bits, including the two that a new controller leaves clear, and keeps
    // the shape type and mass from which the next Update rebuilds the body.
    EXPECT_EQ(c->GetChangeFlags(), 0xFFFFFFFFu);
    EXPECT_EQ(c->GetBodyType(), DYNController::kBodySphere);
    manager->Update(kStep);
    ASSERT_NE(c->GetBody(), nullptr);
    dMass m;
    dBodyGetMass(c->GetBody(), &m);
    EXPECT_NEAR(m.mass, 2.0, 1e-6);

    DYNController copy;
    EXPECT_FALSE(copy.CopyFrom(nullptr));
    ASSERT_TRUE(copy.CopyFrom(c));
    EXPECT_EQ(copy.GetChangeFlags(), 0xFFFFFFFFu);
    EXPECT_EQ(copy.GetFriction(), 0.3f);
    EXPECT_EQ(copy.GetMass(), 2.0f);
    EXPECT_EQ(copy.GetBodyType(), DYNController::kBodySphere);
    // A copy takes the settings but not the body; the source still has one here.
    EXPECT_EQ(copy.GetBody(), nullptr);
}

TEST_F(Controller, ImpulseActsOnceForcesEverySubStep) {
    DYNController* pushed = Ball({0.0f, 0.0f, 0.0f}, 0.5f, 4.0f);
    DYNController* forced = Ball({10.0f, 0.0f, 0.0f}, 0.5f, 4.0f);
    for (DYNController* c : {pushed, forced}) {
        c->SetGravityEnabled(false);
        c->SetLinearDamping({0.0f, 0.0f, 0.0f});
    }
    // Builds both bodies first, so that the pushes below act on existing bodies at rest.
    manager->Update(kStep);
    pushed->AddLinearImpulse({2.0f, 0.0f, 0.0f});
    forced->AddForce({4.0f, 0.0f, 0.0f});
    // The extra microsecond keeps float rounding from leaving the time just short of three whole
    // sub-steps.
    manager->Update(3.0f * kStep + 1e-6f);
    ASSERT_EQ(manager->GetLastStepCount(), 3u);
    // The impulse gives 2 / 4 = 0.5 however many sub-steps run. The force gives 4 / 4 = 1 unit of
    // acceleration over 3 / 120 s, which is 0.025.
    EXPECT_NEAR(pushed->GetLinearVelocity().x, 0.5f, 1e-4f) << "J / m, once";
    EXPECT_NEAR(forced->GetLinearVelocity().x, 3.0f * kStep, 1e-5f) << "F / m for three sub-steps";
    // Sums are spent: the next update adds nothing.
    manager->Update(kStep);
    EXPECT_NEAR(pushed->GetLinearVelocity().x, 0.5f, 1e-4f);
    EXPECT_NEAR(forced->GetLinearVelocity().x, 3.0f * kStep, 1e-5f);
}

TEST_F(Controller, DampingSpeedAndPositionLimits) {
    struct Case {
        const char* name;
        std::function<void(DYNController&)> setup;
        Vector3 velocity;
        Vector3 expected;
    };
    // Damping removes velocity * damping * step on each axis. With a step of 1/120, a factor of
    // 120 gives exactly 1 and stops x, while z keeps its -2.
    const Case cases[] = {
        {"no damping", [](DYNController& c) { c.SetLinearDamping({0.0f, 0.0f, 0.0f}); }, {3.0f, 0.0f, -2.0f},
         {3.0f, 0.0f, -2.0f}},
        {"damping x step of 1 stops the axis", [](DYNController& c) { c.SetLinearDamping({120.0f, 0.0f, 0.0f}); },
         {3.0f, 0.0f, -2.0f}, {0.0f, 0.0f, -2.0f}},
        {"limit 9999 is none",
         [](DYNController& c) {
             c.SetLinearDamping({0.0f, 0.0f, 0.0f});
             // 9999 is also the default and means no limit, so a speed of 20000 passes unchanged.
             c.SetMaxLinearSpeed(9999.0f);
         },
         {20000.0f, 0.0f, 0.0f}, {20000.0f, 0.0f, 0.0f}},
        {"speed limit scales",
         [](DYNController& c) {
             c.SetLinearDamping({0.0f, 0.0f, 0.0f});
             // The limit applies to the length of the vector and keeps its direction: (3, 4, 0)
             // has length 5, so it is scaled by 2 / 5 to (1.2, 1.6, 0).
             c.SetMaxLinearSpeed(2.0f);
         },
         {3.0f, 4.0f, 0.0f}, {1.2f, 1.6f, 0.0f}},
        {"position limits zero the clamped axes",
         [](DYNController& c) {
             c.SetLinearDamping({0.0f, 0.0f, 0.0f});
             c.SetPositionLimitsEnabled(true);
             // In one step x would move 6 / 120 = 0.05, past its limit of 0.01, so it is clamped
             // and its speed zeroed. z moves 1.2 / 120 = 0.01, well inside 1, and keeps its speed.
             c.SetPositionLimits({-1.0f, -1.0f, -1.0f}, {0.01f, 1.0f, 1.0f});
         },
         {6.0f, 0.0f, 1.2f}, {0.0f, 0.0f, 1.2f}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        DYNController* c = Ball({0.0f, 0.0f, 0.0f}, 0.5f, 1.0f);
        c->SetGravityEnabled(false);
        test.setup(*c);
        // No Update has run yet, so the body is built, given this velocity and stepped within the
        // single Update below.
        c->SetLinearVelocity(test.velocity);
        manager->Update(kStep);
        const Vector3 v = c->GetLinearVelocity();
        EXPECT_NEAR(v.x, test.expected.x, 1e-3f);
        EXPECT_NEAR(v.y, test.expected.y, 1e-3f);
        EXPECT_NEAR(v.z, test.expected.z, 1e-3f);
        // The controller's stored velocity and the body's own must agree after limiting, so x is
        // also read from ODE.
        const Vector3 body = BodyVelocity(c);
        EXPECT_NEAR(body.x, test.expected.x, 1e-3f);
        c->GetOwner()->DestroyDynamicsController();
    }
}

TEST_F(Controller, PositionLimitsHoldTheBody) {
    Object* object = nullptr;
    DYNController* c = Ball({0.0f, 0.0f, 0.0f}, 0.5f, 1.0f, &object);
    c->SetPositionLimitsEnabled(true);
    c->SetPositionLimits({-1.0f, -0.5f, -1.0f}, {1.0f, 1.0f, 1.0f});
    // One second of falling is long enough to reach the lower limit of -0.5, where the body must
    // then stay, with the object following it.
    for (int i = 0; i < 60; ++i) {
        manager->Update(1.0f / 60.0f);
    }
    EXPECT_NEAR(BodyPosition(c).y, -0.5f, 1e-6f);
    EXPECT_NEAR(Position(object).y, -0.5f, 1e-5f);
}

TEST_F(Controller, CapsuleAxisCodes) {
    struct Case {
        u8 code;
        int axis;
    };
    // Codes 0, 1 and 2 choose x, y and z; a code outside that range, such as 7, falls back to z.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {7, 2}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.code);
        DYNController* c = Make({0.0f, 0.0f, 0.0f});
        c->CreateCapsuleBody(0.5f, 3.0f, test.code);
        manager->Update(kStep);
        ASSERT_NE(c->GetBody(), nullptr);
        // The capsule's own Z axis in the world, and the mass's long axis
        // (the smallest moment of inertia).
        const dReal* r = dGeomGetRotation(dBodyGetFirstGeom(c->GetBody()));
        // ODE stores rotations as three rows of four values, so the third column, the geometry's
        // local Z, sits at 2, 6 and 10. ODE capsules lie along that local axis.
        const dReal along[3] = {r[2], r[6], r[10]};
        // Either direction along the axis is right for a capsule, hence the absolute value.
        EXPECT_NEAR(std::fabs(along[test.axis]), 1.0, 1e-6);
        dMass m;
        dBodyGetMass(c->GetBody(), &m);
        // The inertia matrix has the same padded rows, which puts its diagonal at 0, 5 and 10.
        // Geometry and mass must be turned together, or the capsule would tumble about the wrong
        // axis.
        const dReal inertia[3] = {m.I[0], m.I[5], m.I[10]};
        for (int i = 0; i < 3; ++i) {
            if (i != test.axis) {
                EXPECT_LT(inertia[test.axis], inertia[i]);
            }
        }
        c->GetOwner()->DestroyDynamicsController();
    }
}

TEST_F(Controller, CompositeMassMovesTheCentreOfMass) {
    Object* object = nullptr;
    DYNController* c = Make({5.0f, 0.0f, 0.0f}, &object);
    c->SetGravityEnabled(false);
    c->CreateCompositeBody();
    c->AddCompositeSphere(1.0f, {0.0f, 0.0f, 0.0f});
    c->AddCompositeSphere(1.0f, {2.0f, 0.0f, 0.0f});
    c->AddCompositeBox({9.0f, 9.0f, 9.0f}, {0.0f, 0.0f, 0.0f});
    // The mass is the total for the whole body. It scales the parts together and does not shift
    // the centre of mass.
    c->SetMass(10.0f);
    ASSERT_TRUE(c->FinalizeCompositeBody());
    manager->Update(kStep);
    ASSERT_NE(c->GetBody(), nullptr);
    // The heavy box pulls the centre back towards 0.
    const float com = c->GetCenterOfMass().x;
    const float sphere = 4.0f / 3.0f * static_cast<float>(M_PI);
    // Parts weigh by volume: each sphere has about 4.19 and the box 9 * 9 * 9 = 729. Only the
    // sphere at x = 2 contributes a moment, so the centre is 8.38 / 737.38, about 0.0114.
    EXPECT_NEAR(com, 2.0f * sphere / (2.0f * sphere + 729.0f), 1e-5f);
    // ODE needs a body's origin at its centre of mass, so the body sits at about 5.0114 while the
    // object stays at 5. The difference must be taken off again when the pose goes back to the
    // object.
    EXPECT_NEAR(BodyPosition(c).x, 5.0f + com, 1e-5f);
    dGeomID g = dBodyGetFirstGeom(c->GetBody());
    int count = 0;
    for (; g != nullptr; g = dBodyGetNextGeom(g)) {
        ++count;
    }
    EXPECT_EQ(count, 3);
    dMass m;
    dBodyGetMass(c->GetBody(), &m);
    EXPECT_NEAR(m.mass, 10.0, 1e-5);
    EXPECT_NEAR(m.c[0], 0.0, 1e-9) << "the body's centre is the centre of mass";
    // The object stays where it was.
    manager->Update(kStep);
    EXPECT_NEAR(Position(object).x, 5.0f, 1e-5f);
}

TEST_F(Controller, RotationsCrossTheBridgeBothWays) {
    Object* object = nullptr;
    DYNController* c = Ball({0.0f, 0.0f, 0.0f}, 0.5f, 1.0f, &object);
    c->SetGravityEnabled(false);
    manager->Update(kStep);
    // ODE turns the body 90 degrees about y: the object turns the same way.
    dQuaternion q;
    dQFromAxisAndAngle(q, 0, 1, 0, M_PI * 0.5);
    // Writes to the ODE body directly, bypassing the controller, so this turn can reach the object
    // only through the update's read-back.
    dBodySetQuaternion(c->GetBody(), q);
    // The object follows one sub-step behind (alpha 0 here).
    manager->Update(kStep);
    manager->Update(kStep);
    Vector3 x;
    object->GetTransform().GetGlobalXAxis(x);
    dVector3 odeX;
    dBodyVectorToWorld(c->GetBody(), 1, 0, 0, odeX);
    EXPECT_NEAR(x.x, odeX[0], 1e-5);
    EXPECT_NEAR(x.z, odeX[2], 1e-5);
    // The quarter turn about y sends the x axis along z. This rules out a pass in which neither
    // side turned; the sign is settled by the comparison with ODE above.
    EXPECT_NEAR(std::fabs(x.z), 1.0f, 1e-5f);

    // The object turned about x by a script: the body follows.
    Quaternion turn;
    Quaternion::SetFromAxisAngle(turn, {1.0f, 0.0f, 0.0f}, static_cast<float>(M_PI) * 0.5f);
    // Sets the global rotation outright, replacing the turn about y that came from the body.
    object->GetTransform().SetRotation(turn, Transform::kSpaceGlobal);
    manager->Update(kStep);
    Vector3 y;
    object->GetTransform().GetGlobalYAxis(y);
    dVector3 odeY;
    dBodyVectorToWorld(c->GetBody(), 0, 1, 0, odeY);
    EXPECT_NEAR(y.y, odeY[1], 1e-5);
    EXPECT_NEAR(y.z, odeY[2], 1e-5);
    EXPECT_NEAR(std::fabs(y.z), 1.0f, 1e-5f);
}

TEST_F(Controller, MovedObjectTakesTheBodyAlongWithItsOffset) {
    Object* object = nullptr;
    DYNController* c = Ball({0.0f, 0.0f, 0.0f}, 0.5f, 1.0f, &object);
    c->SetGravityEnabled(false);
    c->SetBodyOffset({0.0f, 1.0f, 0.0f});
    manager->Update(kStep);
    EXPECT_NEAR(BodyPosition(c).y, 1.0f, 1e-6f) << "a new body takes the offset";
    object->GetTransform().SetTranslation({4.0f, 0.0f, 0.0f}, Transform::kSpaceGlobal);
    manager->Update(kStep);
    // The body lands at the object's new place plus the offset, (4, 1, 0). The object must stay at
    // y = 0: if the offset were not removed on the way back, it would climb by 1.
    EXPECT_NEAR(BodyPosition(c).x, 4.0f, 1e-5f);
    EXPECT_NEAR(BodyPosition(c).y, 1.0f, 1e-5f);
    EXPECT_NEAR(Position(object).x, 4.0f, 1e-5f);
    EXPECT_NEAR(Position(object).y, 0.0f, 1e-5f);
}

}  // namespace

namespace {

// ODE stops the process on geometries far from the origin, on non-finite
// rotations and on nearly singular masses: none of these may reach it.
TEST_F(Controller, OutOfRangeValuesNeverReachODE) {
    LogRecorder log;
    Object* farObject = nullptr;
    DYNController* far = Ball({1e9f, 0.0f, 0.0f}, 0.5f, 1.0f, &farObject);
    DYNController* fast = Ball({0.0f, 50.0f, 0.0f}, 0.5f, 1.0f);
    fast->SetLinearDamping({0.0f, 0.0f, 0.0f});
    // 3e38 is finite and still fits a float, but its square overflows to infinity, and a single
    // step would carry the body far beyond any usable position.
    fast->SetLinearVelocity({3e38f, 0.0f, 0.0f});
    // Radius and mass are so small that their products underflow in float arithmetic, giving an
    // inertia that cannot be inverted; the torque below would act on it.
    DYNController* tiny = Ball({0.0f, 100.0f, 0.0f}, 1e-29f, 1e-45f);
    tiny->AddTorque({1.0f, 2.0f, 3.0f});
    Object* flatObject = nullptr;
    DYNController* flat = Ball({0.0f, 150.0f, 0.0f}, 0.5f, 1.0f, &flatObject);
    // A quaternion of zero length describes no rotation, and normalizing it would divide by zero.
    flatObject->GetTransform().SetRotation({0.0f, 0.0f, 0.0f, 0.0f}, Transform::kSpaceGlobal);
    // The offset is finite but too large, and is refused at the setter.
    EXPECT_FALSE(far->SetBodyOffset({0.0f, 2e6f, 0.0f}));

    for (int i = 0; i < 10; ++i) {
        manager->Update(1.0f / 30.0f);
    }
    for (DYNController* c : {far, fast, tiny, flat}) {
        // Bad values do not cost a controller its body: all four must have one, at a finite
        // position.
        ASSERT_NE(c->GetBody(), nullptr);
        const Vector3 at = BodyPosition(c);
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
        EXPECT_LE(std::fabs(at.x), 1e7f);
    }
    // The start at 1e9 is clamped to 1e7, which a float holds exactly, so the comparison can be
    // exact.
    EXPECT_EQ(BodyPosition(far).x, 1e7f);
    EXPECT_TRUE(log.Contains("Dynamics: mass set-up refused"));
}

}  // namespace
