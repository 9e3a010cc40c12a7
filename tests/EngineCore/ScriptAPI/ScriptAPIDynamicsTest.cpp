// The dynamics family against real controllers in a scene with a physics
// world: bodies, parameters, forces and contacts, joints, and two
// simulated cases.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../HighLevel/Dynamics/DynamicsFixture.h"
#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"
#include "support/ScriptAPICatalogue.h"
#include "support/ScriptCallValues.h"
#include "support/ScriptTestHost.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

// The step passed to each update. Expected velocities and times are written as multiples of it.
constexpr float kFrame = 1.0f / 60.0f;

Value Nil() {
    return Host::Nil();
}

// Controllers find their joints by the CRC32 of the name, started from 0. It must be the same hash
// that the script functions use, or FindJoint gives null here.
u32 Key(const char* name) {
    return CRC32::ComputeText(name, 0);
}

// A function call after the object handle, and what its first results
// must read as (catalogue texts).
struct Step {
    // The arguments leave out the object handle; On puts it in front when the step runs.
    Slot slot;
    std::vector<Value> args;
};

// Joins a real physics scene with a script host. Objects come from the base fixture, bodies and
// joints are made by script calls, and the tests then look at the controller or at the physics
// body itself.
class ScriptDynamics : public DynamicsFixture {
protected:
    void SetUp() override {
        DynamicsFixture::SetUp();
        // The reports live outside the fixture. Clearing them keeps a test that looks for a log
        // line from depending on which bad arguments earlier tests passed.
        ScriptAPI::ClearBadArgumentReports();
        scope = std::make_unique<Host::Scope>(host);
    }
    void TearDown() override {
        // The scope is closed while the scene and its objects still exist, because the base
        // teardown comes after it.
        scope.reset();
        DynamicsFixture::TearDown();
    }

    // An object in the scene (no controller) and its handle.
    Object* Thing(const Vector3& position, Value* handle) {
        // Make gives the object a controller, which is removed again so that a test can see
        // whether a script call creates one.
        Object* o = nullptr;
        Make(position, &o);
        o->DestroyDynamicsController();
        *handle = host.H(AIModelManager::kHandleObject, o);
        return o;
    }
    // An object with a sphere body made by the script.
    Object* Body(const Vector3& position, Value* handle, float radius = 0.5f) {
        // The body isn't simulated yet: a new body has both its switches off until Enable is
        // called.
        Object* o = Thing(position, handle);
        EXPECT_TRUE(Boolean(Call(Slot::dynamics_createSphereBody, {*handle, N(radius)})));
        return o;
    }
    Host::CallResult Call(Slot slot, std::vector<Value> args) { return host.Call(slot, args); }
    Host::CallResult On(const Value& handle, const Step& step) {
        std::vector<Value> args = {handle};
        args.insert(args.end(), step.args.begin(), step.args.end());
        return host.Call(step.slot, args);
    }
    // Anything but a boolean true reads as false, nil included, so an EXPECT_FALSE on it doesn't
    // tell false from nil. Within the fixture it hides the helper of the same name.
    static bool Boolean(const Host::CallResult& r) {
        EXPECT_EQ(r.count, 1);
        return r.results[0].type == Value::kTypeBoolean && r.results[0].GetBoolean();
    }
    static Vector3 Vector(const Host::CallResult& r) {
        EXPECT_EQ(r.count, 3);
        return {r.results[0].ToNumber(), r.results[1].ToNumber(), r.results[2].ToNumber()};
    }
    static void ExpectNear(const Vector3& a, const Vector3& b, float tolerance, const std::string& what) {
        EXPECT_NEAR(a.x, b.x, tolerance) << what;
        EXPECT_NEAR(a.y, b.y, tolerance) << what;
        EXPECT_NEAR(a.z, b.z, tolerance) << what;
    }
    // Null means that the handle doesn't resolve or that its entry has no object.
    void* Resolved(const Value& handle) {
        const HandleEntry* entry = host.GetManager()->ResolveHandle(handle);
        return entry != nullptr ? entry->object : nullptr;
    }
    // Takes part in the simulation.
    void Enable(const Value& handle) {
        // Both switches start off in a new body. They are recorded on the controller, and the
        // physics body appears at the next manager update.
        Call(Slot::dynamics_setEnabled, {handle, B(true)});
        Call(Slot::dynamics_setCollisionsEnabled, {handle, B(true)});
    }

    Host host;
    std::unique_ptr<Host::Scope> scope;
};

// [Bodies and shapes]

TEST_F(ScriptDynamics, BodiesAreCreatedKeptReplacedAndDestroyed) {
    Value a;
    Value b;
    Object* objectA = Thing({0, 0, 0}, &a);
    Body({3, 0, 0}, &b);

    // No controller yet: nothing answers, composite parts make none.
    EXPECT_EQ(Call(Slot::dynamics_getBodyType, {a}).results[0].type, Value::kTypeNil);
    EXPECT_FALSE(Boolean(Call(Slot::dynamics_addCompositeBodySphereGeometry, {a, N(1), N(0), N(0), N(0)})));
    EXPECT_EQ(objectA->GetDynamicsController(), nullptr) << "adding a part makes no controller";
    // Made in C++ to reach the state between the two others: a controller that has no body yet,
    // for which the type is still nil.
    objectA->CreateDynamicsController();
    EXPECT_EQ(Call(Slot::dynamics_getBodyType, {a}).results[0].type, Value::kTypeNil) << "a controller without body";

    // A negative radius is stored as its absolute value.
    EXPECT_TRUE(Boolean(Call(Slot::dynamics_createSphereBody, {a, N(-2)})));
    DYNController* c = objectA->GetDynamicsController();
    EXPECT_EQ(c->GetShapeSize().x, 2.0f);
    EXPECT_EQ(Call(Slot::dynamics_getBodyType, {a}).results[0].ToNumber(), 1.0f);
    EXPECT_FALSE(c->HasState(DYNController::kStateEnabled)) << "a new body starts out of the simulation";
    EXPECT_FALSE(c->HasState(DYNController::kStateCollisions));

    // The same box keeps its joints; other sizes or another shape drop them.
    struct Reshape {
        const char* what;
        Step step;
        u32 jointsLeft;
    };
    // Each row starts from the shape the row before it left. Sizes are stored as absolute values
    // but compared as given: a box of -1, 2, 3 is stored as 1, 2, 3 and doesn't match itself when
    // repeated, so the joint goes, while 1, 2, 3 then matches and keeps it. The capsule axis 257
    // counts as the same code as 1.
    const Reshape reshapes[] = {
        {"first box", {Slot::dynamics_createBoxBody, {N(1), N(2), N(3)}}, 0},
        {"same box", {Slot::dynamics_createBoxBody, {N(1), N(2), N(3)}}, 1},
        {"other sizes", {Slot::dynamics_createBoxBody, {N(1), N(2), N(4)}}, 0},
        {"sphere on a box", {Slot::dynamics_createSphereBody, {N(1)}}, 0},
        {"capsule", {Slot::dynamics_createCapsuleBody, {N(1), N(2), N(1)}}, 0},
        {"same capsule", {Slot::dynamics_createCapsuleBody, {N(1), N(2), N(257)}}, 1},
        {"a negative size never matches", {Slot::dynamics_createCapsuleBody, {N(-1), N(2), N(1)}}, 0},
        {"box of negative sizes", {Slot::dynamics_createBoxBody, {N(-1), N(2), N(3)}}, 0},
        {"the same again", {Slot::dynamics_createBoxBody, {N(-1), N(2), N(3)}}, 0},
        {"the same given positive", {Slot::dynamics_createBoxBody, {N(1), N(2), N(3)}}, 1},
    };
    for (const Reshape& r : reshapes) {
        // A row that kept the joint leaves its name taken, and creating it again would be refused.
        // Removing it first gives each row exactly one joint to keep or lose.
        Call(Slot::dynamics_destroyJoint, {a, host.S("j")});
        EXPECT_TRUE(Boolean(Call(Slot::dynamics_createHingeJoint, {a, b, host.S("j")}))) << r.what;
        EXPECT_TRUE(Boolean(On(a, r.step))) << r.what;
        EXPECT_EQ(c->GetJointCount(), r.jointsLeft) << r.what;
    }

    // A body replaced by the same shape is built again.
    Enable(a);
    manager->Update(kFrame);
    ASSERT_NE(c->GetBody(), nullptr);
    // The size -1 doesn't match the stored 1, so this counts as a new shape. The physics body is
    // dropped at once and built again by the next update, which is why GetBody is null in between.
    Call(Slot::dynamics_createBoxBody, {a, N(-1), N(2), N(3)});
    EXPECT_EQ(c->GetBody(), nullptr);
    manager->Update(kFrame);
    EXPECT_NE(c->GetBody(), nullptr);
    EXPECT_EQ(c->GetShapeSize().x, 1.0f);

    // Composite: parts are kept by a second create; finalize needs a part.
    EXPECT_TRUE(Boolean(Call(Slot::dynamics_createCompositeBody, {a})));
    EXPECT_FALSE(Boolean(Call(Slot::dynamics_finalizeCompositeBody, {a}))) << "no parts";
    // The radius -1 is stored as 1, just as with a single body; the size check on part 0 below
    // reads it back.
    EXPECT_TRUE(Boolean(Call(Slot::dynamics_addCompositeBodySphereGeometry, {a, N(-1), N(0), N(1), N(0)})));
    EXPECT_TRUE(Boolean(
        Call(Slot::dynamics_addCompositeBodyCapsuleGeometry, {a, N(0.5f), N(1), N(9), N(0), N(-1), N(0)})));
    // Creating a composite on a composite must not empty it: both parts added above have to be
    // there still.
    EXPECT_TRUE(Boolean(Call(Slot::dynamics_createCompositeBody, {a})));
    ASSERT_EQ(c->GetCompositeGeometryCount(), 2u);
    EXPECT_EQ(c->GetCompositeGeometryAt(0).size.x, 1.0f);
    EXPECT_TRUE(Boolean(Call(Slot::dynamics_finalizeCompositeBody, {a})));
    EXPECT_FALSE(Boolean(Call(Slot::dynamics_addCompositeBodyBoxGeometry, {b, N(1), N(1), N(1), N(0), N(0), N(0)})))
        << "a sphere body takes no parts";

    // The composite with a capsule along code 9 (taken as Z) is built.
    Enable(a);
    manager->Update(kFrame);
    EXPECT_NE(c->GetBody(), nullptr);

    // After destroyBody, every function sees no controller.
    Call(Slot::dynamics_destroyBody, {a});
    EXPECT_EQ(objectA->GetDynamicsController(), nullptr);
    EXPECT_EQ(objectA->GetControllerFlags() & Object::kControllerDynamics, 0u);
    EXPECT_EQ(Call(Slot::dynamics_getBodyType, {a}).results[0].type, Value::kTypeNil);
    // Without a controller each function has its own fixed answer: nil for the type, 0 for the
    // mass, true for idle, and false for making a joint or finalizing.
    EXPECT_EQ(Call(Slot::dynamics_getMass, {a}).results[0].ToNumber(), 0.0f);
    EXPECT_TRUE(Boolean(Call(Slot::dynamics_isIdle, {a})));
    EXPECT_FALSE(Boolean(Call(Slot::dynamics_createBallJoint, {a, b, host.S("k")})));
    EXPECT_FALSE(Boolean(Call(Slot::dynamics_finalizeCompositeBody, {a})));
}

TEST_F(ScriptDynamics, RefusedSizesAndOffsetsChangeNothing) {
    Value a;
    Object* objectA = Thing({0, 0, 0}, &a);
    const float nan = std::nanf("");
    EXPECT_FALSE(Boolean(Call(Slot::dynamics_createSphereBody, {a, N(nan)})));
    // A size of zero is refused as well as one that isn't finite, so the absolute value alone
    // doesn't make a size valid.
    EXPECT_FALSE(Boolean(Call(Slot::dynamics_createBoxBody, {a, N(1), N(0), N(1)})));
    EXPECT_FALSE(Boolean(Call(Slot::dynamics_createCapsuleBody, {a, N(1), N(INFINITY), N(0)})));
    EXPECT_EQ(objectA->GetDynamicsController(), nullptr) << "a refused size makes no controller";
    // The log counts arguments from 1 and includes the handle, so the radius is argument 2.
    EXPECT_TRUE(host.GetLog().Contains("dynamics.createSphereBody : invalid argument 2 (not finite)"));

    Body({0, 0, 0}, &a);
    Call(Slot::dynamics_setOffset, {a, N(1), N(2), N(3)});
    // One bad component refuses the whole call: x and z are finite here, yet the offset stays at
    // 1, 2, 3 with no tolerance. The y component is argument 3, after the handle and x.
    Call(Slot::dynamics_setOffset, {a, N(1), N(nan), N(3)});
    ExpectNear(Vector(Call(Slot::dynamics_getOffset, {a})), {1, 2, 3}, 0, "offset kept");
    EXPECT_TRUE(host.GetLog().Contains("dynamics.setOffset : invalid argument 3 (not finite)"));
}

// [Parameters and switches]

TEST_F(ScriptDynamics, ParametersHaveTheirDefaultsClampsAndFlags) {
    // The largest float is a marker and not a weight: setMass with it makes the body static and
    // leaves the stored mass as it was.
    const float maxFloat = DYNController::kStaticMass;
    // The steps run on a new body, then one read is compared with texts written as in the
    // catalogue, one text per result.
    struct Case {
        const char* what;
        std::vector<Step> steps;
        Step read;
        std::vector<std::string> expected;
    };
    // Negative values are raised to 0, and -1, 2, -3 becomes 0, 2, 0 because the axes are treated
    // apart. Filter bits run from 0 to 15, so setting bit 16 or clearing bit 40 leaves bit 0
    // alone. A switch follows script truth: the number 0 turns it on and nil turns it off. Values
    // that aren't finite leave the default in place.
    const Case cases[] = {
        {"default mass", {}, {Slot::dynamics_getMass, {}}, {"75"}},
        {"default friction", {}, {Slot::dynamics_getFriction, {}}, {"1"}},
        {"default bounce", {}, {Slot::dynamics_getBounce, {}}, {"0"}},
        {"default damping", {}, {Slot::dynamics_getLinearDamping, {}}, {"0.01", "0.01", "0.01"}},
        {"default mask bit 0", {}, {Slot::dynamics_getCollisionMaskBit, {N(0)}}, {"true"}},
        {"default mask bit 1", {}, {Slot::dynamics_getCollisionMaskBit, {N(1)}}, {"false"}},
        {"default category bit 0", {}, {Slot::dynamics_getCollisionCategoryBit, {N(0)}}, {"true"}},
        {"default not idle", {}, {Slot::dynamics_isIdle, {}}, {"false"}},
        {"mass -5", {{Slot::dynamics_setMass, {N(-5)}}}, {Slot::dynamics_getMass, {}}, {"0"}},
        {"mass -5 not static", {{Slot::dynamics_setMass, {N(-5)}}}, {Slot::dynamics_isStatic, {}}, {"false"}},
        {"largest float: static", {{Slot::dynamics_setMass, {N(maxFloat)}}}, {Slot::dynamics_isStatic, {}}, {"true"}},
        {"largest float: mass kept", {{Slot::dynamics_setMass, {N(maxFloat)}}}, {Slot::dynamics_getMass, {}}, {"75"}},
        {"then 20: dynamic",
         {{Slot::dynamics_setMass, {N(maxFloat)}}, {Slot::dynamics_setMass, {N(20)}}},
         {Slot::dynamics_isStatic, {}},
         {"false"}},
        {"setStatic keeps the mass",
         {{Slot::dynamics_setMass, {N(30)}}, {Slot::dynamics_setStatic, {B(true)}}},
         {Slot::dynamics_getMass, {}},
         {"30"}},
        {"friction -1", {{Slot::dynamics_setFriction, {N(-1)}}}, {Slot::dynamics_getFriction, {}}, {"0"}},
        {"bounce threshold -1",
         {{Slot::dynamics_setBounceThreshold, {N(-1)}}},
         {Slot::dynamics_getBounceThreshold, {}},
         {"0"}},
        {"linear damping -1", {{Slot::dynamics_setLinearDamping, {N(-1)}}}, {Slot::dynamics_getLinearDamping, {}},
         {"0", "0", "0"}},
        {"angular damping each",
         {{Slot::dynamics_setAngularDampingEx, {N(-1), N(2), N(-3)}}},
         {Slot::dynamics_getAngularDamping, {}},
         {"0", "2", "0"}},
        {"category bit 16 ignored",
         {{Slot::dynamics_setCollisionCategoryBit, {N(16), B(true)}},
          {Slot::dynamics_setCollisionCategoryBit, {N(40), B(false)}}},
         {Slot::dynamics_getCollisionCategoryBit, {N(0)}},
         {"true"}},
        {"bit 3 set by 0",
         {{Slot::dynamics_setCollisionCategoryBit, {N(3), N(0)}}},
         {Slot::dynamics_getCollisionCategoryBit, {N(3)}},
         {"true"}},
        {"bit 3 cleared by nil",
         {{Slot::dynamics_setCollisionCategoryBit, {N(3), N(0)}},
          {Slot::dynamics_setCollisionCategoryBit, {N(3), Nil()}}},
         {Slot::dynamics_getCollisionCategoryBit, {N(3)}},
         {"false"}},
        {"mask bit 20 reads false",
         {{Slot::dynamics_setCollisionMaskBit, {N(20), B(true)}}},
         {Slot::dynamics_getCollisionMaskBit, {N(20)}},
         {"false"}},
        {"NaN mass ignored", {{Slot::dynamics_setMass, {N(std::nanf(""))}}}, {Slot::dynamics_getMass, {}}, {"75"}},
        {"infinite friction ignored",
         {{Slot::dynamics_setFriction, {N(INFINITY)}}},
         {Slot::dynamics_getFriction, {}},
         {"1"}},
    };
    // Each case gets a body of its own, so the defaults hold and no setting leaks into the next
    // case.
    for (const Case& k : cases) {
        Value h;
        Body({0, 0, 0}, &h);
        for (const Step& s : k.steps) {
            On(h, s);
        }
        const Host::CallResult r = On(h, k.read);
        // Asserted because the loop below indexes the results by the number of expected texts.
        ASSERT_EQ(r.count, static_cast<i32>(k.expected.size())) << k.what;
        for (size_t i = 0; i < k.expected.size(); ++i) {
            EXPECT_TRUE(MatchesCatalogueValue(k.expected[i], r.results[i]))
                << k.what << ": result " << i << " is " << r.results[i].ToNumber() << ", not " << k.expected[i];
        }
    }

    // Without dynamics: idle, not static.
    Value plain;
    // An object that has no controller gives the same kind of fixed answers: it counts as idle and
    // as not static.
    Thing({0, 0, 0}, &plain);
    EXPECT_TRUE(Boolean(Call(Slot::dynamics_isIdle, {plain})));
    EXPECT_FALSE(Boolean(Call(Slot::dynamics_isStatic, {plain})));
}

TEST_F(ScriptDynamics, SwitchesRaiseTheirChangeFlags) {
    Value h;
    Object* o = Body({0, 5, 0}, &h);
    DYNController* c = o->GetDynamicsController();
    Enable(h);
    Call(Slot::dynamics_setStatic, {h, B(true)});
    // The update builds the body and uses up the change flags raised so far. The assertion after
    // it sets the zero from which the later flag checks start.
    manager->Update(kFrame);
    ASSERT_NE(c->GetBody(), nullptr);
    ASSERT_EQ(c->GetChangeFlags() & (DYNController::kChangeStatic | DYNController::kChangeEnabled), 0u);

    // A second setStatic(true) changes nothing; setEnabled(true) on an
    // enabled body still raises its flag; a filter bit out of range too.
    Call(Slot::dynamics_setStatic, {h, B(true)});
    EXPECT_EQ(c->GetChangeFlags() & DYNController::kChangeStatic, 0u);
    Call(Slot::dynamics_setEnabled, {h, B(true)});
    EXPECT_NE(c->GetChangeFlags() & DYNController::kChangeEnabled, 0u);
    // Bit 16 is outside the filter, so the mask keeps its default value 1, but the change flag
    // goes up all the same. The flag tells that a call was made, not that a value differs.
    Call(Slot::dynamics_setCollisionMaskBit, {h, N(16), B(true)});
    EXPECT_NE(c->GetChangeFlags() & DYNController::kChangeCategory, 0u);
    EXPECT_EQ(c->GetCollideBits(), 1u);

    // An idle body is woken by setEnabled(true) at the next update.
    Call(Slot::dynamics_setStatic, {h, B(false)});
    Call(Slot::dynamics_setGravityEnabled, {h, B(false)});
    Call(Slot::dynamics_setIdle, {h, B(true)});
    // Idle is handed to the physics body by the update, so dBodyIsEnabled is read after it and not
    // straight after the script call.
    manager->Update(kFrame);
    ASSERT_TRUE(Boolean(Call(Slot::dynamics_isIdle, {h})));
    ASSERT_FALSE(dBodyIsEnabled(c->GetBody()));
    // The body is enabled already, and the repeated call still raises its flag. The next update
    // acts on that flag and wakes the body, which clears the idle answer too.
    Call(Slot::dynamics_setEnabled, {h, B(true)});
    manager->Update(kFrame);
    EXPECT_TRUE(dBodyIsEnabled(c->GetBody()));
    EXPECT_FALSE(Boolean(Call(Slot::dynamics_isIdle, {h})));
}

// [Forces, velocities and contacts]

TEST_F(ScriptDynamics, ForcesActInTheirSpace) {
    // Mass 1, no gravity or damping: one 1/60 s update of force F gives F/60.
    struct Case {
        const char* what;
        float turnZ;  // degrees about Z
        float scale;
        std::vector<Step> pushes;
        Vector3 velocity;  // x along the object's own X axis when local
        bool local;
    };
    // Two forces of 10 add up to 20, which gives 20/60 or about 0.33 in one update. In space 2 a
    // force of 6 gives 0.1 along the object's own X axis, and the scale of 3 must not turn that
    // into 0.3. An impulse of 2 on mass 1 is a velocity of 2, with no frame time in it. With NaN
    // in x the finite 10 in y is dropped as well.
    const Case cases[] = {
        {"two forces add up",
         0, 1,
         {{Slot::dynamics_addForce, {N(0), N(10), N(0), N(0)}}, {Slot::dynamics_addForce, {N(0), N(10), N(0), N(0)}}},
         {0, 20 * kFrame, 0},
         false},
        {"space 2: the object's own X axis, scale aside",
         90, 3,
         {{Slot::dynamics_addForce, {N(6), N(0), N(0), N(2)}}},
         {6 * kFrame, 0, 0},
         true},
        {"space 1 without a parent is world space",
         90, 1,
         {{Slot::dynamics_addForce, {N(6), N(0), N(0), N(1)}}},
         {6 * kFrame, 0, 0},
         false},
        {"other space codes are world space",
         90, 1,
         {{Slot::dynamics_addForce, {N(6), N(0), N(0), N(7)}}},
         {6 * kFrame, 0, 0},
         false},
        {"impulse once", 0, 1, {{Slot::dynamics_addLinearImpulse, {N(0), N(0), N(2), N(0)}}}, {0, 0, 2}, false},
        {"NaN force ignored",
         0, 1,
         {{Slot::dynamics_addForce, {N(std::nanf("")), N(10), N(0), N(0)}}},
         {0, 0, 0},
         false},
    };
    for (const Case& k : cases) {
        Value h;
        Object* o = Body({0, 0, 0}, &h);
        Quaternion q;
        // The table holds degrees, while the axis-angle call takes radians.
        Quaternion::SetFromAxisAngle(q, {0, 0, 1}, k.turnZ * kPi / 180.0f);
        o->GetTransform().SetRotation(q, Transform::kSpaceGlobal);
        o->GetTransform().SetScale({k.scale, k.scale, k.scale});
        Enable(h);
        // With mass 1, no gravity and no damping, the velocity comes from the pushes alone. The
        // default mass of 75 would divide the expected values by 75.
        Call(Slot::dynamics_setMass, {h, N(1)});
        Call(Slot::dynamics_setGravityEnabled, {h, B(false)});
        Call(Slot::dynamics_setLinearDamping, {h, N(0)});
        // This update builds the body with its settings; the pushes come after it and take effect
        // in the next update.
        manager->Update(kFrame);
        for (const Step& s : k.pushes) {
            On(h, s);
        }
        manager->Update(kFrame);
        Vector3 expected = k.velocity;
        // The local result is compared along the axis the object really has, so the test doesn't
        // depend on which way a positive turn goes. The assertion makes sure that the turn took
        // place, as otherwise local and world space would agree.
        if (k.local) {
            Vector3 x;
            o->GetTransform().GetGlobalXAxis(x);
            ASSERT_NEAR(std::fabs(x.y), 1.0f, 1e-5f) << "turned a quarter";
            expected = x * k.velocity.x;
        }
        ExpectNear(Vector(Call(Slot::dynamics_getLinearVelocity, {h, N(0)})), expected, 2e-3f, k.what);
        // The cases share one position, so a body left behind would touch the next one and spoil
        // its velocity.
        Call(Slot::dynamics_destroyBody, {h});
    }
    EXPECT_TRUE(host.GetLog().Contains("dynamics.addForce : invalid argument 2 (not finite)"));
}

TEST_F(ScriptDynamics, PushesOfTheLargestFloatLeaveTheBodyFinite) {
    // Each is finite, but their sums overflow a float.
    const float most = DYNController::kStaticMass;
    // Twice this value is infinity in a float, so two accepted forces can add up to something that
    // isn't finite. Checking single arguments is therefore not enough.
    Value h;
    Object* o = Body({0, 1, 0}, &h);
    Enable(h);
    manager->Update(kFrame);
    Call(Slot::dynamics_addForce, {h, N(most), N(0), N(0), N(0)});
    Call(Slot::dynamics_addForce, {h, N(most), N(0), N(0), N(0)});
    Call(Slot::dynamics_addAngularImpulse, {h, N(0), N(most), N(most), N(0)});
    Call(Slot::dynamics_addLinearImpulse, {h, N(0), N(-most), N(0), N(2)});
    // Several updates are run, as a value that isn't finite in the velocity would reach the
    // position and stay there.
    for (int i = 0; i < 4; ++i) {
        manager->Update(kFrame);
    }
    const Vector3 at = o->GetTransform().GetTranslation();
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
    // The refusal is logged by the dynamics and not under a script function's name, because each
    // argument was acceptable by itself.
    EXPECT_TRUE(host.GetLog().Contains("Dynamics: forces out of range refused"));
}

TEST_F(ScriptDynamics, VelocitiesReadBackInTheAskedSpace) {
    Value h;
    Object* o = Body({0, 0, 0}, &h);
    Quaternion q;
    // A quarter turn puts the object's X axis along world Y, so a result given in the wrong space
    // lands in another component.
    Quaternion::SetFromAxisAngle(q, {0, 0, 1}, kPi / 2);
    o->GetTransform().SetRotation(q, Transform::kSpaceGlobal);

    Vector3 x;
    o->GetTransform().GetGlobalXAxis(x);
    ASSERT_NEAR(std::fabs(x.y), 1.0f, 1e-5f) << "the object's X axis lies along world Y";

    // The body isn't enabled and no update runs in this test, so what is read back comes from the
    // controller's stored velocity.
    Call(Slot::dynamics_setLinearVelocity, {h, N(0), N(3), N(0), N(0)});
    ExpectNear(Vector(Call(Slot::dynamics_getLinearVelocity, {h, N(0)})), {0, 3, 0}, 1e-6f, "before any update");
    // The world velocity 0, 3, 0 lies along the object's X axis, so in its own frame only x is
    // left: 3 or -3, depending on the sign of x.y.
    ExpectNear(Vector(Call(Slot::dynamics_getLinearVelocity, {h, N(2)})), {3 * x.y, 0, 0}, 1e-5f,
               "in the object's frame");
    EXPECT_FLOAT_EQ(Call(Slot::dynamics_getLinearSpeed, {h}).results[0].ToNumber(), 3.0f);
    // A unit of spin about the object's own X axis reads back in world space as that axis itself.
    Call(Slot::dynamics_setAngularVelocity, {h, N(1), N(0), N(0), N(2)});
    ExpectNear(Vector(Call(Slot::dynamics_getAngularVelocity, {h, N(0)})), x, 1e-5f, "local X in world space");

    Value plain;
    Thing({0, 0, 0}, &plain);
    ExpectNear(Vector(Call(Slot::dynamics_getLinearVelocity, {plain, N(0)})), {0, 0, 0}, 0, "no dynamics");
}

TEST_F(ScriptDynamics, ContactsAreKeptAfterTheLastCollision) {
    // A ball resting on a box of its own and on ground geometry of no object.
    Value ball;
    Value box;
    // The ball's lowest point is at 0.98 - 0.5 = 0.48 and the box's top at 0.5. They overlap by
    // 0.02 from the start, so no fall is needed to get contacts.
    Body({0, 0.98f, 0}, &ball);
    Object* boxObject = Thing({0, 0, 0}, &box);
    Call(Slot::dynamics_createBoxBody, {box, N(1), N(1), N(1)});
    Call(Slot::dynamics_setMass, {box, N(DYNController::kStaticMass)});
    // Made directly in the physics space, without an object behind it, so a contact with it has no
    // object to report.
    dGeomID ground = dCreateBox(manager->GetSpace(), 2, 1, 2);
    dGeomSetPosition(ground, 10, 0, 0);
    Value wide;
    Body({10, 0.98f, 0}, &wide);
    for (const Value& h : {ball, box, wide}) {
        Enable(h);
    }
    manager->Update(kFrame);
    manager->Update(kFrame);

    const u32 count = static_cast<u32>(Call(Slot::dynamics_getLastCollisionContactCount, {ball}).results[0].ToNumber());
    // The checks below read contact 0, so they need at least one.
    ASSERT_GT(count, 0u);
    const Host::CallResult other = Call(Slot::dynamics_getLastCollisionContactObjectAt, {ball, N(0)});
    EXPECT_EQ(Resolved(other.results[0]), boxObject);
    const Vector3 at = Vector(Call(Slot::dynamics_getLastCollisionContactPositionAt, {ball, N(0)}));
    EXPECT_NEAR(at.y, 0.5f, 0.02f);
    // The sign is left open: the test requires a vertical normal, not one that points up or down.
    EXPECT_NEAR(std::fabs(Vector(Call(Slot::dynamics_getLastCollisionContactNormalAt, {ball, N(0)})).y), 1.0f, 1e-3f);
    EXPECT_EQ(Call(Slot::dynamics_getLastCollisionContactObjectAt, {wide, N(0)}).results[0].type, Value::kTypeNil)
        << "ground of no object";

    // Past the count: the no-dynamics answers.
    const Host::CallResult past = Call(Slot::dynamics_getLastCollisionContactPositionAt, {ball, N(count)});
    ASSERT_EQ(past.count, 3);
    EXPECT_EQ(past.results[0].type, Value::kTypeNil);
    EXPECT_EQ(Call(Slot::dynamics_getLastCollisionContactObjectAt, {ball, N(count)}).results[0].type,
              Value::kTypeNil);

    // Out of contact: the count stays while the time grows.
    Call(Slot::dynamics_setCollisionsEnabled, {ball, B(false)});
    Call(Slot::dynamics_setGravityEnabled, {ball, B(false)});
    Call(Slot::dynamics_setLinearVelocity, {ball, N(0), N(0), N(0), N(0)});
    for (int i = 0; i < 10; ++i) {
        manager->Update(kFrame);
    }
    EXPECT_EQ(Call(Slot::dynamics_getLastCollisionContactCount, {ball}).results[0].ToNumber(),
              static_cast<float>(count));
    // Ten updates of 1/60 s make about 0.167 s since the last contact.
    EXPECT_NEAR(Call(Slot::dynamics_getTimeSinceLastCollision, {ball}).results[0].ToNumber(), 10 * kFrame, 1e-4f);
    // The test made this geometry itself, so it also destroys it, before the fixture is torn down.
    dGeomDestroy(ground);
}

// [Joints]

TEST_F(ScriptDynamics, JointNamesKindsAndValues) {
    Value a;
    Value b;
    Value c;
    Value bare;
    Value plain;
    Object* objectA = Body({10, 0, 0}, &a);
    Body({12, 0, 0}, &b);
    Body({14, 0, 0}, &c);
    // A controller without a body and, on the next line, an object without a controller: the joint
    // functions treat the two differently.
    Thing({0, 0, 0}, &bare)->CreateDynamicsController();
    Thing({1, 0, 0}, &plain);
    DYNController* ca = objectA->GetDynamicsController();

    struct Create {
        const char* what;
        Slot slot;
        Value self;
        Value other;
        Value name;
        bool ok;
    };
    // The rows build on one another. Names belong to one object, so j is refused a second time on
    // a but allowed on c, and the number 1 and the text 1 are the same name. A refused row leaves
    // its name free: w fails first and succeeds in the next row. Of the joints to a plain object,
    // hinge-2 is refused, while ball and universal are made.
    const Create creates[] = {
        {"ball", Slot::dynamics_createBallJoint, a, b, host.S("j"), true},
        {"same name on the object", Slot::dynamics_createHingeJoint, a, c, host.S("j"), false},
        {"same name on another object", Slot::dynamics_createBallJoint, c, b, host.S("j"), true},
        {"number 1", Slot::dynamics_createHingeJoint, a, Nil(), N(1), true},
        {"text 1", Slot::dynamics_createHingeJoint, a, Nil(), host.S("1"), false},
        {"nil name", Slot::dynamics_createSliderJoint, a, b, Nil(), true},
        {"empty name", Slot::dynamics_createSliderJoint, a, b, host.S(""), false},
        {"hinge on a controller without body", Slot::dynamics_createHingeJoint, bare, Nil(), host.S("h"), false},
        {"hinge-2 to an object without dynamics", Slot::dynamics_createHinge2Joint, a, plain, host.S("w"), false},
        {"hinge-2", Slot::dynamics_createHinge2Joint, a, b, host.S("w"), true},
        {"universal to a plain object", Slot::dynamics_createUniversalJoint, a, plain, host.S("u"), true},
        {"slider", Slot::dynamics_createSliderJoint, a, Nil(), host.S("s"), true},
        {"hinge", Slot::dynamics_createHingeJoint, a, Nil(), host.S("h"), true},
        {"ball to a plain object: the world", Slot::dynamics_createBallJoint, a, plain, host.S("p"), true},
        {"to itself", Slot::dynamics_createBallJoint, a, a, host.S("self"), false},
    };
    for (const Create& k : creates) {
        EXPECT_EQ(Boolean(Call(k.slot, {k.self, k.other, k.name})), k.ok) << k.what;
    }
    // An ID of 0 ties the joint to the world. The ball joint falls back to that for an object
    // without dynamics, while the universal joint keeps the object it was given.
    EXPECT_EQ(ca->FindJoint(Key("p"))->otherObjectID, 0u);
    EXPECT_NE(ca->FindJoint(Key("u"))->otherObjectID, 0u);

    struct Set {
        const char* what;
        Slot slot;
        const char* name;
        float value;
        // Position in the joint's value array. The layout depends on the kind of joint: the lower
        // limit is value 6 of a hinge but value 3 of a slider.
        u32 index;
        float stored;
    };
    // Angles are given in degrees, held within 180 either way and stored in radians: -270 becomes
    // -kPi and 200 becomes kPi. Bounce and CFM stop at 1, and a motor force of -1 becomes 0. A
    // hinge setter used on the slider s leaves its value 5 at 0.5. The NaN row relies on the row
    // before it having stored kPi.
    const Set sets[] = {
        {"hinge low -270", Slot::dynamics_setHingeJointAxisAngleLimitMin, "h", -270, 6, -kPi},
        {"hinge high 45", Slot::dynamics_setHingeJointAxisAngleLimitMax, "h", 45, 7, kPi / 4},
        {"hinge ERP on a slider", Slot::dynamics_setHingeJointAxisAngleLimitERP, "s", 0.9f, 5, 0.5f},
        {"slider low -3", Slot::dynamics_setSliderJointAxisPositionLimitMin, "s", -3, 3, -3},
        {"slider bounce 2", Slot::dynamics_setSliderJointAxisPositionLimitBounce, "s", 2, 7, 1},
        {"motor force 30", Slot::dynamics_setHinge2JointAxis2MotorMaxForce, "w", 30, 16, 30},
        {"motor force -1", Slot::dynamics_setHinge2JointAxis2MotorMaxForce, "w", -1, 16, 0},
        {"motor speed 90", Slot::dynamics_setHinge2JointAxis2MotorSpeed, "w", 90, 15, kPi / 2},
        {"suspension CFM 3", Slot::dynamics_setHinge2JointAxis1SuspensionCFM, "w", 3, 10, 1},
        {"universal axis-2 high 200", Slot::dynamics_setUniversalJointAxis2AngleLimitMax, "u", 200, 14, kPi},
        {"NaN keeps the value", Slot::dynamics_setUniversalJointAxis2AngleLimitMax, "u", std::nanf(""), 14, kPi},
        {"unknown name", Slot::dynamics_setHingeJointAxisAngleLimitCFM, "nobody", 1, 9, 0.01f},
    };
    for (const Set& k : sets) {
        Call(k.slot, {a, host.S(k.name), N(k.value)});
        // No joint is called nobody, so FindJoint would give null. The hinge is looked at instead,
        // to show that its CFM kept the value 0.01.
        const char* name = std::string(k.name) == "nobody" ? "h" : k.name;
        EXPECT_NEAR(ca->FindJoint(Key(name))->values[k.index], k.stored, 1e-6f) << k.what;
    }
    EXPECT_TRUE(host.GetLog().Contains("dynamics.setUniversalJointAxis2AngleLimitMax : invalid argument 3 (not finite)"));

    // Anchors: space 2 as given, space 0 into the object's frame (it sits
    // at x = 10), axes as directions.
    Call(Slot::dynamics_setHingeJointAnchor, {a, host.S("h"), N(12), N(1), N(0), N(2)});
    ExpectNear(Vector3{ca->FindJoint(Key("h"))->values[0], ca->FindJoint(Key("h"))->values[1],
                       ca->FindJoint(Key("h"))->values[2]},
               {12, 1, 0}, 0, "space 2");
    // A world anchor at x = 12 on an object at x = 10 is stored as 2 in the object's frame.
    Call(Slot::dynamics_setHingeJointAnchor, {a, host.S("h"), N(12), N(1), N(0), N(0)});
    ExpectNear(Vector3{ca->FindJoint(Key("h"))->values[0], ca->FindJoint(Key("h"))->values[1],
                       ca->FindJoint(Key("h"))->values[2]},
               {2, 1, 0}, 1e-5f, "space 0");
    Call(Slot::dynamics_setHingeJointAxis, {a, host.S("h"), N(0), N(0), N(1), N(0)});
    ExpectNear(Vector3{ca->FindJoint(Key("h"))->values[3], ca->FindJoint(Key("h"))->values[4],
                       ca->FindJoint(Key("h"))->values[5]},
               {0, 0, 1}, 1e-6f, "an axis is not moved");

    // destroyJoint frees the name; a new shape drops every joint, and the
    // names can be used again.
    Call(Slot::dynamics_destroyJoint, {a, host.S("h")});
    EXPECT_EQ(ca->FindJoint(Key("h")), nullptr);
    EXPECT_TRUE(Boolean(Call(Slot::dynamics_createHingeJoint, {a, Nil(), host.S("h")})));
    // Body a was a sphere until here, so the box is a new shape and takes the joints with it.
    Call(Slot::dynamics_createBoxBody, {a, N(1), N(1), N(1)});
    EXPECT_EQ(ca->GetJointCount(), 0u);
    EXPECT_TRUE(Boolean(Call(Slot::dynamics_createHingeJoint, {a, Nil(), host.S("h")})));
    EXPECT_TRUE(Boolean(Call(Slot::dynamics_createBallJoint, {a, b, host.S("j")})));
}

TEST_F(ScriptDynamics, SliderBetweenObjectsAtOnePlaceTakesTheOwnersYAxis) {
    Value a;
    Value b;
    Object* objectA = Body({1, 1, 1}, &a);
    Body({1, 1, 1}, &b);
    // Both objects are at 1, 1, 1, so the line between them has no direction to slide along. The
    // axis must then be 0, 1, 0 and not a zero or undefined vector.
    ASSERT_TRUE(Boolean(Call(Slot::dynamics_createSliderJoint, {a, b, host.S("s")})));
    const DYNController::Joint* joint = objectA->GetDynamicsController()->FindJoint(Key("s"));
    ExpectNear({joint->values[0], joint->values[1], joint->values[2]}, {0, 1, 0}, 0, "axis");
    Enable(a);
    Enable(b);
    manager->Update(kFrame);
    // The joint is recorded by the script call, but its physics counterpart is checked after an
    // update with both bodies enabled.
    EXPECT_NE(joint->joint, nullptr) << "built";
}

// [Simulated]

TEST_F(ScriptDynamics, SphereDroppedOnStaticBoxRestsOnItsTop) {
    Value ball;
    Value box;
    Object* ballObject = Body({0, 3, 0}, &ball);
    Thing({0, 0, 0}, &box);
    // The box is 1 high and centred on 0, so its top is at 0.5. A ball of radius 0.5 resting on it
    // has its centre at 1.0.
    ASSERT_TRUE(Boolean(Call(Slot::dynamics_createBoxBody, {box, N(10), N(1), N(10)})));
    // Made static, so the box neither falls nor gives way when the ball lands.
    Call(Slot::dynamics_setMass, {box, N(DYNController::kStaticMass)});
    Enable(ball);
    Enable(box);
    // 300 updates are 5 simulated seconds, in which the ball has to fall 2 units and settle to
    // within 0.01.
    for (int i = 0; i < 300; ++i) {
        manager->Update(kFrame);
    }
    EXPECT_NEAR(ballObject->GetTransform().GetTranslation().y, 1.0f, 0.01f) << "radius 0.5 on a top at 0.5";
}

TEST_F(ScriptDynamics, HingeLimitedTo45DegreesHoldsUnderTorque) {
    Value door;
    Object* doorObject = Thing({0, 2, 0}, &door);
    ASSERT_TRUE(Boolean(Call(Slot::dynamics_createBoxBody, {door, N(2), N(0.2f), N(0.2f)})));
    Call(Slot::dynamics_setMass, {door, N(5)});
    // Without gravity the torque below is what turns the door, so a stop reached can be put down
    // to it.
    Call(Slot::dynamics_setGravityEnabled, {door, B(false)});
    Enable(door);
    // Nil as the other object hangs the door on the world.
    ASSERT_TRUE(Boolean(Call(Slot::dynamics_createHingeJoint, {door, Nil(), host.S("hinge")})));
    Call(Slot::dynamics_setHingeJointAxis, {door, host.S("hinge"), N(0), N(0), N(1), N(0)});
    Call(Slot::dynamics_setHingeJointAxisAngleLimitMin, {door, host.S("hinge"), N(-45)});
    Call(Slot::dynamics_setHingeJointAxisAngleLimitMax, {door, host.S("hinge"), N(45)});
    // Starts at 0, so a turn the wrong way leaves it there and fails the check for more than 40
    // degrees.
    float largest = 0.0f;
    for (int i = 0; i < 300; ++i) {
        // A torque lasts for one update, so it is added again before each one to keep pressing the
        // door against its stop.
        Call(Slot::dynamics_addTorque, {door, N(0), N(0), N(0.5f), N(0)});
        manager->Update(kFrame);
        Vector3 x;
        doorObject->GetTransform().GetGlobalXAxis(x);
        // The direction of the door's X axis in the XY plane is its hinge angle, 0 at the start
        // and growing with a positive turn about Z.
        largest = std::max(largest, std::atan2(x.y, x.x) * 180.0f / kPi);
    }
    EXPECT_GT(largest, 40.0f) << "the torque turned it to the stop";
    // The limit is 45 degrees; the extra degree allows for the stop giving way a little under the
    // steady torque.
    EXPECT_LE(largest, 46.0f);
}

}  // namespace
