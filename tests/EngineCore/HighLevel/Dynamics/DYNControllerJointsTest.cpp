/*
 * Follows joint records from creation through the setters to the ODE joints built from them. A
 * controller keeps records by key, each with its values in the owner's local space, a dirty mark
 * and a joint pointer that is null until the manager's update builds it. Creating a joint asks for
 * that build, and a record whose other body isn't there yet waits for a later one. After building,
 * limits and motor values are still passed on by an update, while anchors and axes are not. The
 * later tests step the simulation to see the joints hold, swing and drive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "DynamicsFixture.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "support/LogRecorder.h"

namespace {

using Kind = bool (DYNController::*)(u32, Object*);

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kJointNaN = std::numeric_limits<float>::quiet_NaN();
// The float nearest to pi, the same value that the angle limits are clamped to, so the setter
// table can compare exactly.
constexpr float kHalfTurn = 3.1415927f;

// In this engine the turn takes local X to world -Y and local Y to world X. The hinge anchor test
// shows it: local (1, 0, 0) on an owner at (1, 2, 3) lands at (1, 1, 3).
Quaternion QuarterTurnAboutZ() {
    Quaternion q;
    Quaternion::SetFromAxisAngle(q, {0.0f, 0.0f, 1.0f}, kHalfTurn * 0.5f);
    return q;
}

// Checks only as many leading values as the caller lists, so a short list leaves the rest of the
// record untested. Infinite values need an exact comparison, because the difference of two
// infinities is NaN and would fail any tolerance.
void ExpectValues(const DYNController::Joint& joint, const std::vector<float>& expected, const std::string& what) {
    for (size_t i = 0; i < expected.size(); ++i) {
        if (std::isinf(expected[i])) {
            EXPECT_EQ(joint.values[i], expected[i]) << what << " value " << i;
        } else {
            EXPECT_NEAR(joint.values[i], expected[i], 1e-5f) << what << " value " << i;
        }
    }
}

// ODE can be built with dReal as float or double, hence the casts.
Vector3 FromODE(const dReal* v) {
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

class Joints : public DynamicsFixture {
protected:
    // A static box: it takes part in every update and never moves.
    DYNController* Still(const Vector3& at, Object** object = nullptr) {
        // The static mass is what keeps the box in place. Since neither end of a joint moves, its
        // anchors and axes can be compared with fixed numbers after an update.
        DYNController* c = Make(at, object);
        c->CreateBoxBody({0.5f, 0.5f, 0.5f});
        c->SetMass(DYNController::kStaticMass);
        c->SetEnabled(true);
        return c;
    }
};

TEST_F(Joints, CreationDefaultsOverTheFiveKinds) {
    // The owner turned a quarter about Z: world X is local Y, world Y
    // local -X. The other lies 4 m along world X.
    Object* owner = nullptr;
    Object* other = nullptr;
    DYNController* c = Make({1.0f, 2.0f, 3.0f}, &owner);
    owner->GetTransform().SetRotation(QuarterTurnAboutZ(), Transform::kSpaceGlobal);
    Make({5.0f, 2.0f, 3.0f}, &other);
    c->CreateBoxBody({1.0f, 1.0f, 1.0f});

    // The default limit block: no low stop, no high stop, ERP 0.5, CFM 0.01. Hinge, hinge-2 and
    // slider hold it once and the universal joint twice, once for each axis.
    const std::vector<float> stops = {-kInf, kInf, 0.5f, 0.01f};
    struct Case {
        const char* name;
        Kind create;
        std::vector<float> values;
    };
    auto with = [](std::vector<float> head, const std::vector<float>& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // With the owner's turn, an axis along world Y is stored as (-1, 0, 0) and the direction to
    // the other object as (0, 1, 0). The two-axis kinds put their anchor halfway, 2 m along that
    // direction, while ball and hinge start at the owner's position. Hinge-2 and universal fill
    // all 17 values.
    const Case cases[] = {
        {"ball", &DYNController::CreateBallJoint, {0, 0, 0}},
        {"hinge", &DYNController::CreateHingeJoint, with({0, 0, 0, -1, 0, 0}, stops)},
        {"hinge-2", &DYNController::CreateHinge2Joint,
         with(with({0, 2, 0, -1, 0, 0, 0, 1, 0, 0.5f, 0.0f}, stops), {0.0f, 0.0f})},
        {"slider", &DYNController::CreateSliderJoint, with(with({0, 1, 0}, stops), {0.0f})},
        {"universal", &DYNController::CreateUniversalJoint, with(with({0, 2, 0, -1, 0, 0, 0, 1, 0}, stops), stops)},
    };
    u32 key = 100;
    for (const Case& k : cases) {
        ++key;
        c->EndUpdate(0.0f);  // clears every change flag
        ASSERT_TRUE((c->*k.create)(key, other)) << k.name;
        EXPECT_NE(c->GetChangeFlags() & DYNController::kChangeJoints, 0u) << k.name;
        const DYNController::Joint* joint = c->FindJoint(key);
        ASSERT_NE(joint, nullptr) << k.name;
        // A new record starts dirty and without an ODE joint: creation only writes it down, and
        // the next update does the building.
        EXPECT_EQ(joint->dirty, 1) << k.name;
        EXPECT_EQ(joint->joint, nullptr) << k.name;
        EXPECT_EQ(joint->otherObjectID, other->GetID()) << k.name;
        ExpectValues(*joint, k.values, k.name);

        // A key in use fails, whatever the kind, and changes nothing.
        c->EndUpdate(0.0f);
        for (const Case& again : cases) {
            // Keys are shared by all five kinds, so each kind is tried against the taken key. The
            // flags were cleared just before, so a refused creation that still asked for a build
            // would show below.
            EXPECT_FALSE((c->*again.create)(key, nullptr)) << k.name << " then " << again.name;
        }
        EXPECT_EQ(c->GetChangeFlags(), 0u) << k.name;
        EXPECT_EQ(c->FindJoint(key)->kind, joint->kind);

        // No body type: no joint.
        DYNController* bare = Make({0.0f, 0.0f, 0.0f});
        EXPECT_FALSE((bare->*k.create)(1, other)) << k.name;
        EXPECT_EQ(bare->GetJointCount(), 0u);
    }
    EXPECT_EQ(c->GetJointCount(), 5u);

    // Without another object: the owner's position; the slider's axis is
    // (0, 1, 0) in local space.
    ASSERT_TRUE(c->CreateHinge2Joint(1, nullptr));
    ExpectValues(*c->FindJoint(1), {0, 0, 0}, "hinge-2 to the world");
    // An object ID of 0 in the record stands for a joint to the world.
    EXPECT_EQ(c->FindJoint(1)->otherObjectID, 0u);
    ASSERT_TRUE(c->CreateSliderJoint(2, nullptr));
    ExpectValues(*c->FindJoint(2), {0, 1, 0}, "slider to the world");

    // Coincident objects, or nearly: the owner's own Y axis.
    Object* near = nullptr;
    // One micrometre apart gives no usable direction to normalise, so the slider takes the same
    // axis as it does without another object.
    Make({1.0f, 2.0f, 3.0f + 1e-6f}, &near);
    ASSERT_TRUE(c->CreateSliderJoint(3, near));
    ExpectValues(*c->FindJoint(3), {0, 1, 0}, "slider between coincident objects");

    // A joint to itself is refused.
    EXPECT_FALSE(c->CreateBallJoint(4, owner));
}

TEST_F(Joints, SettersStoreByRule) {
    DYNController* c = Make({0.0f, 0.0f, 0.0f});
    c->CreateBoxBody({1.0f, 1.0f, 1.0f});
    // The five joints get the keys 1 to 5, one for each kind, so a key also tells which kind a row
    // is about.
    enum : u32 { kBall = 1, kHinge, kHinge2, kSlider, kUniversal };
    ASSERT_TRUE(c->CreateBallJoint(kBall, nullptr));
    ASSERT_TRUE(c->CreateHingeJoint(kHinge, nullptr));
    ASSERT_TRUE(c->CreateHinge2Joint(kHinge2, nullptr));
    ASSERT_TRUE(c->CreateSliderJoint(kSlider, nullptr));
    ASSERT_TRUE(c->CreateUniversalJoint(kUniversal, nullptr));

    using D = DYNController;
    using Scalar = bool (D::*)(u32, float);
    struct Case {
        const char* name;
        Scalar set;
        u32 key;
        u32 index;
        float given;
        float stored;  // NaN: refused
    };
    // 200 degrees is about 3.49 radians, past the half turn that an angle limit may reach, so it
    // has to come back clamped.
    const float deg200 = 200.0f * kHalfTurn / 180.0f;
    // Angle limits are clamped to plus or minus a half turn, even from infinity; ERP, CFM and
    // bounce to 0 to 1; the motor force only from below. Slider positions and motor speed are
    // stored as given. NaN is refused in each row that tries it, and so is an infinite ERP or
    // motor speed. The index is the value's slot in the record, which differs by kind: the low
    // stop is 6 for a hinge, 11 for a hinge-2 and 3 for a slider.
    const Case cases[] = {
        {"hinge min -200 deg", &D::SetHingeJointAxisAngleLimitMin, kHinge, 6, -deg200, -3.1415927f},
        {"hinge max 200 deg", &D::SetHingeJointAxisAngleLimitMax, kHinge, 7, deg200, 3.1415927f},
        {"hinge max +inf", &D::SetHingeJointAxisAngleLimitMax, kHinge, 7, kInf, 3.1415927f},
        {"hinge min NaN", &D::SetHingeJointAxisAngleLimitMin, kHinge, 6, kJointNaN, kJointNaN},
        {"hinge ERP 1.5", &D::SetHingeJointAxisAngleLimitERP, kHinge, 8, 1.5f, 1.0f},
        {"hinge CFM -1", &D::SetHingeJointAxisAngleLimitCFM, kHinge, 9, -1.0f, 0.0f},
        {"hinge ERP inf", &D::SetHingeJointAxisAngleLimitERP, kHinge, 8, kInf, kJointNaN},
        {"hinge-2 min", &D::SetHinge2JointAxis1AngleLimitMin, kHinge2, 11, -0.25f, -0.25f},
        {"hinge-2 max", &D::SetHinge2JointAxis1AngleLimitMax, kHinge2, 12, 4.0f, 3.1415927f},
        {"hinge-2 ERP", &D::SetHinge2JointAxis1AngleLimitERP, kHinge2, 13, 0.25f, 0.25f},
        {"hinge-2 CFM", &D::SetHinge2JointAxis1AngleLimitCFM, kHinge2, 14, 2.0f, 1.0f},
        {"suspension ERP", &D::SetHinge2JointAxis1SuspensionERP, kHinge2, 9, 0.75f, 0.75f},
        {"suspension CFM", &D::SetHinge2JointAxis1SuspensionCFM, kHinge2, 10, -0.5f, 0.0f},
        {"motor speed", &D::SetHinge2JointAxis2MotorSpeed, kHinge2, 15, -12.5f, -12.5f},
        {"motor speed inf", &D::SetHinge2JointAxis2MotorSpeed, kHinge2, 15, -kInf, kJointNaN},
        {"motor force -3", &D::SetHinge2JointAxis2MotorMaxForce, kHinge2, 16, -3.0f, 0.0f},
        {"motor force 40", &D::SetHinge2JointAxis2MotorMaxForce, kHinge2, 16, 40.0f, 40.0f},
        {"motor force NaN", &D::SetHinge2JointAxis2MotorMaxForce, kHinge2, 16, kJointNaN, kJointNaN},
        {"slider min -5", &D::SetSliderJointAxisPositionLimitMin, kSlider, 3, -5.0f, -5.0f},
        {"slider max 5", &D::SetSliderJointAxisPositionLimitMax, kSlider, 4, 5.0f, 5.0f},
        {"slider max NaN", &D::SetSliderJointAxisPositionLimitMax, kSlider, 4, kJointNaN, kJointNaN},
        {"slider ERP", &D::SetSliderJointAxisPositionLimitERP, kSlider, 5, 1.5f, 1.0f},
        {"slider CFM", &D::SetSliderJointAxisPositionLimitCFM, kSlider, 6, 0.125f, 0.125f},
        {"slider bounce", &D::SetSliderJointAxisPositionLimitBounce, kSlider, 7, 3.0f, 1.0f},
        {"universal min 1", &D::SetUniversalJointAxis1AngleLimitMin, kUniversal, 9, -4.0f, -3.1415927f},
        {"universal max 1", &D::SetUniversalJointAxis1AngleLimitMax, kUniversal, 10, 0.5f, 0.5f},
        {"universal ERP 1", &D::SetUniversalJointAxis1AngleLimitERP, kUniversal, 11, 0.3f, 0.3f},
        {"universal CFM 1", &D::SetUniversalJointAxis1AngleLimitCFM, kUniversal, 12, kJointNaN, kJointNaN},
        {"universal min 2", &D::SetUniversalJointAxis2AngleLimitMin, kUniversal, 13, -0.5f, -0.5f},
        {"universal max 2", &D::SetUniversalJointAxis2AngleLimitMax, kUniversal, 14, 9.0f, 3.1415927f},
        {"universal ERP 2", &D::SetUniversalJointAxis2AngleLimitERP, kUniversal, 15, 1.5f, 1.0f},
        {"universal CFM 2", &D::SetUniversalJointAxis2AngleLimitCFM, kUniversal, 16, 0.2f, 0.2f},
    };
    const u32 kinds[] = {kBall, kHinge, kHinge2, kSlider, kUniversal};
    for (const Case& k : cases) {
        // A copy of all 17 values, taken before any call of this row, so that a refused call can
        // be shown to leave the whole record alone and not just its own slot.
        std::vector<float> before(c->FindJoint(k.key)->values, c->FindJoint(k.key)->values + 17);
        // An unknown key and every record of another kind: false, nothing
        // changes.
        EXPECT_FALSE((c->*k.set)(99, 0.5f)) << k.name;
        for (u32 other : kinds) {
            if (other != k.key) {
                std::vector<float> theirs(c->FindJoint(other)->values, c->FindJoint(other)->values + 17);
                EXPECT_FALSE((c->*k.set)(other, 0.5f)) << k.name << " on kind " << other;
                EXPECT_EQ(0, std::memcmp(theirs.data(), c->FindJoint(other)->values, sizeof(float) * 17)) << k.name;
            }
        }
        // NaN can mark a refusal in the table because it is never a value that a row expects to
        // find stored.
        if (std::isnan(k.stored)) {
            EXPECT_FALSE((c->*k.set)(k.key, k.given)) << k.name;
            EXPECT_EQ(0, std::memcmp(before.data(), c->FindJoint(k.key)->values, sizeof(float) * 17)) << k.name;
        } else {
            EXPECT_TRUE((c->*k.set)(k.key, k.given)) << k.name;
            EXPECT_EQ(c->FindJoint(k.key)->values[k.index], k.stored) << k.name;
        }
    }

    // Anchors and axes are stored as given; non-finite ones are refused.
    using Vector = bool (D::*)(u32, const Vector3&);
    struct VectorCase {
        Vector set;
        u32 key;
        u32 index;
    };
    const VectorCase vectors[] = {
        {&D::SetBallJointAnchor, kBall, 0},          {&D::SetHingeJointAnchor, kHinge, 0},
        {&D::SetHingeJointAxis, kHinge, 3},          {&D::SetHinge2JointAnchor, kHinge2, 0},
        {&D::SetHinge2JointAxis1, kHinge2, 3},       {&D::SetHinge2JointAxis2, kHinge2, 6},
        {&D::SetSliderJointAxis, kSlider, 0},        {&D::SetUniversalJointAnchor, kUniversal, 0},
        {&D::SetUniversalJointAxis1, kUniversal, 3}, {&D::SetUniversalJointAxis2, kUniversal, 6},
    };
    LogRecorder log;
    for (const VectorCase& v : vectors) {
        EXPECT_TRUE((c->*v.set)(v.key, {0.25f, -2.0f, 7.0f}));
        EXPECT_EQ(c->FindJoint(v.key)->values[v.index + 1], -2.0f);
        // The refused vectors are bad in one component only, and the checks on the second and
        // third values show that a refusal leaves no part of the vector behind.
        EXPECT_FALSE((c->*v.set)(v.key, {kJointNaN, 0.0f, 0.0f}));
        EXPECT_FALSE((c->*v.set)(v.key, {0.0f, kInf, 0.0f}));
        EXPECT_EQ(c->FindJoint(v.key)->values[v.index + 2], 7.0f);
        EXPECT_FALSE((c->*v.set)(v.key == kBall ? kHinge : kBall, {1.0f, 0.0f, 0.0f}));
        EXPECT_FALSE((c->*v.set)(99, {1.0f, 0.0f, 0.0f}));
    }
    // Ten setters make four refused calls each; at least 20 of those 40 must have logged under
    // this prefix.
    EXPECT_GE(log.CountPrefix("Dynamics: joint"), 20);
}

TEST_F(Joints, JointToAnObjectWithoutBodyWaitsForTheNextBuild) {
    Object* otherObject = nullptr;
    DYNController* c = Still({0.0f, 0.0f, 0.0f});
    DYNController* other = Make({2.0f, 0.0f, 0.0f}, &otherObject);
    ASSERT_TRUE(c->CreateHingeJoint(1, otherObject));
    manager->Update(kStep);
    EXPECT_NE(c->GetBody(), nullptr);
    EXPECT_EQ(c->FindJoint(1)->joint, nullptr);
    // The build request is used up although the joint could not be made. Otherwise the record
    // would be tried again on each update.
    EXPECT_EQ(c->GetChangeFlags() & DYNController::kChangeJoints, 0u);

    // The other body is there now, but nothing asks for a build.
    other->CreateBoxBody({0.5f, 0.5f, 0.5f});
    manager->Update(kStep);
    ASSERT_NE(other->GetBody(), nullptr);
    EXPECT_EQ(c->FindJoint(1)->joint, nullptr);

    // Another creation does.
    ASSERT_TRUE(c->CreateBallJoint(2, nullptr));
    manager->Update(kStep);
    dJointID hinge = c->FindJoint(1)->joint;
    ASSERT_NE(hinge, nullptr);
    EXPECT_EQ(dJointGetBody(hinge, 0), c->GetBody());
    EXPECT_EQ(dJointGetBody(hinge, 1), other->GetBody());
    EXPECT_EQ(c->GetChangeFlags() & DYNController::kChangeJoints, 0u);

    // To the world: the owner's body and none.
    dJointID ball = c->FindJoint(2)->joint;
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(dJointGetBody(ball, 0), c->GetBody());
    // ODE stands for the static world with a null body, here in the second place.
    EXPECT_EQ(dJointGetBody(ball, 1), nullptr);
    EXPECT_EQ(dJointGetType(ball), dJointTypeBall);
    EXPECT_EQ(dJointGetType(hinge), dJointTypeHinge);
}

// Keys are created as 30, 10, 20 but kept and built in rising order, so the result doesn't depend
// on the order of the calls. ODE's reversed list then has key 30 at index 0 and key 10 at index 2.
TEST_F(Joints, RecordsAreKeptAndBuiltInKeyOrder) {
    DYNController* c = Still({0.0f, 0.0f, 0.0f});
    for (u32 key : {30u, 10u, 20u}) {
        ASSERT_TRUE(c->CreateBallJoint(key, nullptr));
    }
    ASSERT_EQ(c->GetJointCount(), 3u);
    EXPECT_EQ(c->GetJointKeyAt(0), 10u);
    EXPECT_EQ(c->GetJointKeyAt(1), 20u);
    EXPECT_EQ(c->GetJointKeyAt(2), 30u);
    manager->Update(kStep);
    // ODE lists a body's joints last attached first.
    ASSERT_EQ(dBodyGetNumJoints(c->GetBody()), 3);
    EXPECT_EQ(dBodyGetJoint(c->GetBody(), 0), c->FindJoint(30)->joint);
    EXPECT_EQ(dBodyGetJoint(c->GetBody(), 2), c->FindJoint(10)->joint);
}

// Both boxes are static and 4 m apart along world Y, so the midpoint anchors come out at (1, 4,
// 3). Had the owner's scale of 3 been applied, the hinge anchor would lie at (1, -1, 3) and not at
// (1, 1, 3).
TEST_F(Joints, AnchorsAndAxesReachODEInWorldSpaceOnlyWhenBuilt) {
    Object* owner = nullptr;
    Object* otherObject = nullptr;
    DYNController* c = Still({1.0f, 2.0f, 3.0f}, &owner);
    owner->GetTransform().SetRotation(QuarterTurnAboutZ(), Transform::kSpaceGlobal);
    owner->GetTransform().SetScale({3.0f, 3.0f, 3.0f});  // no effect on anchors
    DYNController* other = Still({1.0f, 6.0f, 3.0f}, &otherObject);
    ASSERT_TRUE(c->CreateHingeJoint(1, otherObject));
    ASSERT_TRUE(c->SetHingeJointAnchor(1, {1.0f, 0.0f, 0.0f}));
    // An axis needn't have unit length: it is stored as given, and ODE's hinge reports it as (0,
    // 0, 1).
    ASSERT_TRUE(c->SetHingeJointAxis(1, {0.0f, 0.0f, 2.0f}));
    ASSERT_TRUE(c->CreateUniversalJoint(2, otherObject));
    ASSERT_TRUE(c->CreateSliderJoint(3, otherObject));
    ASSERT_TRUE(c->CreateHinge2Joint(4, otherObject));
    manager->Update(kStep);

    dJointID hinge = c->FindJoint(1)->joint;
    ASSERT_NE(hinge, nullptr);
    dVector3 v;
    dJointGetHingeAnchor(hinge, v);
    ExpectNear(FromODE(v), {1.0f, 1.0f, 3.0f}, 1e-5f, "hinge anchor");
    dJointGetHingeAnchor2(hinge, v);
    ExpectNear(FromODE(v), {1.0f, 1.0f, 3.0f}, 1e-5f, "hinge anchor on the other body");
    dJointGetHingeAxis(hinge, v);
    ExpectNear(FromODE(v), {0.0f, 0.0f, 1.0f}, 1e-5f, "hinge axis");

    dJointID universal = c->FindJoint(2)->joint;
    ASSERT_NE(universal, nullptr);
    dJointGetUniversalAnchor(universal, v);
    ExpectNear(FromODE(v), {1.0f, 4.0f, 3.0f}, 1e-5f, "universal anchor at the midpoint");
    dJointGetUniversalAxis1(universal, v);
    ExpectNear(FromODE(v), {0.0f, 1.0f, 0.0f}, 1e-5f, "universal axis 1");
    dJointGetUniversalAxis2(universal, v);
    ExpectNear(FromODE(v), {1.0f, 0.0f, 0.0f}, 1e-5f, "universal axis 2");

    dJointID slider = c->FindJoint(3)->joint;
    ASSERT_NE(slider, nullptr);
    dJointGetSliderAxis(slider, v);
    ExpectNear(FromODE(v), {0.0f, 1.0f, 0.0f}, 1e-5f, "slider axis towards the other");

    dJointID hinge2 = c->FindJoint(4)->joint;
    ASSERT_NE(hinge2, nullptr);
    dJointGetHinge2Anchor(hinge2, v);
    ExpectNear(FromODE(v), {1.0f, 4.0f, 3.0f}, 1e-5f, "hinge-2 anchor");
    dJointGetHinge2Axis1(hinge2, v);
    ExpectNear(FromODE(v), {0.0f, 1.0f, 0.0f}, 1e-5f, "hinge-2 axis 1");
    dJointGetHinge2Axis2(hinge2, v);
    ExpectNear(FromODE(v), {1.0f, 0.0f, 0.0f}, 1e-5f, "hinge-2 axis 2");
    // The second body of a hinge-2 is the wheel, and only that one gets ODE's finite rotation
    // mode, which integrates fast spin about a given axis more exactly.
    EXPECT_EQ(dBodyGetFiniteRotationMode(other->GetBody()), 1);
    EXPECT_EQ(dBodyGetFiniteRotationMode(c->GetBody()), 0);

    // A later anchor or axis change is stored, not passed.
    ASSERT_TRUE(c->SetHingeJointAnchor(1, {0.0f, 0.0f, 0.0f}));
    ASSERT_TRUE(c->SetHingeJointAxis(1, {1.0f, 0.0f, 0.0f}));
    manager->Update(kStep);
    // The same joint pointer shows that the changes did not cause a rebuild. The new anchor and
    // axis stay in the record until something else has the joint built again.
    EXPECT_EQ(c->FindJoint(1)->joint, hinge);
    dJointGetHingeAnchor(hinge, v);
    ExpectNear(FromODE(v), {1.0f, 1.0f, 3.0f}, 1e-5f, "hinge anchor after a change");
    dJointGetHingeAxis(hinge, v);
    ExpectNear(FromODE(v), {0.0f, 0.0f, 1.0f}, 1e-5f, "hinge axis after a change");
}

// Each row reads back through ODE what a setter stored, so a value sent to the wrong parameter or
// the wrong axis is caught. That is why the numbers within a joint differ from one another, apart
// from sign.
TEST_F(Joints, ValuesReachODEAfterOneSteppedUpdate) {
    Object* otherObject = nullptr;
    DYNController* c = Still({0.0f, 0.0f, 0.0f});
    Still({0.0f, 2.0f, 0.0f}, &otherObject);
    ASSERT_TRUE(c->CreateHingeJoint(1, otherObject));
    ASSERT_TRUE(c->CreateHinge2Joint(2, otherObject));
    ASSERT_TRUE(c->CreateSliderJoint(3, otherObject));
    ASSERT_TRUE(c->CreateUniversalJoint(4, otherObject));
    ASSERT_TRUE(c->CreateHingeJoint(5, otherObject));

    c->SetHingeJointAxisAngleLimitMin(1, -0.5f);
    c->SetHingeJointAxisAngleLimitMax(1, 0.75f);
    c->SetHingeJointAxisAngleLimitERP(1, 0.25f);
    c->SetHingeJointAxisAngleLimitCFM(1, 0.125f);
    c->SetHinge2JointAxis1AngleLimitMin(2, -0.25f);
    c->SetHinge2JointAxis1AngleLimitMax(2, 0.25f);
    c->SetHinge2JointAxis1AngleLimitERP(2, 0.3f);
    c->SetHinge2JointAxis1AngleLimitCFM(2, 0.04f);
    c->SetHinge2JointAxis1SuspensionERP(2, 0.6f);
    c->SetHinge2JointAxis1SuspensionCFM(2, 0.02f);
    c->SetHinge2JointAxis2MotorSpeed(2, 3.0f);
    c->SetHinge2JointAxis2MotorMaxForce(2, 20.0f);
    c->SetSliderJointAxisPositionLimitMin(3, -5.0f);
    c->SetSliderJointAxisPositionLimitMax(3, 5.0f);
    c->SetSliderJointAxisPositionLimitERP(3, 0.7f);
    c->SetSliderJointAxisPositionLimitCFM(3, 0.05f);
    c->SetSliderJointAxisPositionLimitBounce(3, 0.4f);
    c->SetUniversalJointAxis1AngleLimitMin(4, -1.0f);
    c->SetUniversalJointAxis1AngleLimitMax(4, 1.0f);
    c->SetUniversalJointAxis1AngleLimitERP(4, 0.8f);
    c->SetUniversalJointAxis1AngleLimitCFM(4, 0.06f);
    c->SetUniversalJointAxis2AngleLimitMin(4, -0.2f);
    c->SetUniversalJointAxis2AngleLimitMax(4, 0.3f);
    c->SetUniversalJointAxis2AngleLimitERP(4, 0.9f);
    c->SetUniversalJointAxis2AngleLimitCFM(4, 0.07f);
    // The low stop given above the high one.
    c->SetHingeJointAxisAngleLimitMin(5, 1.0f);
    // A low stop of 1.0 above a high stop of 0.5 can't be met, so the pair reaches ODE as minus
    // and plus infinity, which means no stops. Key 5 is a hinge of its own so that key 1 keeps its
    // valid pair.
    c->SetHingeJointAxisAngleLimitMax(5, 0.5f);
    manager->Update(kStep);

    using Getter = dReal (*)(dJointID, int);
    struct Case {
        const char* name;
        u32 key;
        Getter get;
        int parameter;
        float expected;
    };
    const Case cases[] = {
        {"hinge low", 1, dJointGetHingeParam, dParamLoStop, -0.5f},
        {"hinge high", 1, dJointGetHingeParam, dParamHiStop, 0.75f},
        {"hinge ERP", 1, dJointGetHingeParam, dParamStopERP, 0.25f},
        {"hinge CFM", 1, dJointGetHingeParam, dParamStopCFM, 0.125f},
        {"hinge-2 low", 2, dJointGetHinge2Param, dParamLoStop, -0.25f},
        {"hinge-2 high", 2, dJointGetHinge2Param, dParamHiStop, 0.25f},
        {"hinge-2 ERP", 2, dJointGetHinge2Param, dParamStopERP, 0.3f},
        {"hinge-2 CFM", 2, dJointGetHinge2Param, dParamStopCFM, 0.04f},
        {"suspension ERP", 2, dJointGetHinge2Param, dParamSuspensionERP, 0.6f},
        {"suspension CFM", 2, dJointGetHinge2Param, dParamSuspensionCFM, 0.02f},
        {"motor speed", 2, dJointGetHinge2Param, dParamVel2, 3.0f},
        {"motor force", 2, dJointGetHinge2Param, dParamFMax2, 20.0f},
        {"slider low", 3, dJointGetSliderParam, dParamLoStop, -5.0f},
        {"slider high", 3, dJointGetSliderParam, dParamHiStop, 5.0f},
        {"slider ERP", 3, dJointGetSliderParam, dParamStopERP, 0.7f},
        {"slider CFM", 3, dJointGetSliderParam, dParamStopCFM, 0.05f},
        {"slider bounce", 3, dJointGetSliderParam, dParamBounce, 0.4f},
        {"universal low 1", 4, dJointGetUniversalParam, dParamLoStop, -1.0f},
        {"universal high 1", 4, dJointGetUniversalParam, dParamHiStop, 1.0f},
        {"universal ERP 1", 4, dJointGetUniversalParam, dParamStopERP, 0.8f},
        {"universal CFM 1", 4, dJointGetUniversalParam, dParamStopCFM, 0.06f},
        {"universal low 2", 4, dJointGetUniversalParam, dParamLoStop2, -0.2f},
        {"universal high 2", 4, dJointGetUniversalParam, dParamHiStop2, 0.3f},
        {"universal ERP 2", 4, dJointGetUniversalParam, dParamStopERP2, 0.9f},
        {"universal CFM 2", 4, dJointGetUniversalParam, dParamStopCFM2, 0.07f},
        {"crossed stops, low", 5, dJointGetHingeParam, dParamLoStop, -kInf},
        {"crossed stops, high", 5, dJointGetHingeParam, dParamHiStop, kInf},
    };
    for (const Case& k : cases) {
        const DYNController::Joint* joint = c->FindJoint(k.key);
        ASSERT_NE(joint->joint, nullptr) << k.name;
        // A cleared mark means that the stored values have been passed on; it is raised again when
        // they are due for passing.
        EXPECT_EQ(joint->dirty, 0) << k.name;
        if (std::isinf(k.expected)) {
            EXPECT_EQ(k.get(joint->joint, k.parameter), k.expected) << k.name;
        } else {
            EXPECT_NEAR(k.get(joint->joint, k.parameter), k.expected, 1e-6f) << k.name;
        }
    }
}

TEST_F(Joints, HingedBoxesStayJoinedWithinTheStopsAndNeverCollide) {
    // A static box and a hanging one beside it, overlapping by 0.1 m,
    // hinged about Z at the edge between them; 2 s under gravity. Crossed
    // stops hold nothing.
    const float stop = 30.0f * kHalfTurn / 180.0f;
    struct Case {
        float low;
        float high;
        bool held;
    };
    const Case cases[] = {{-stop, stop, true}, {stop, -stop, false}};
    float x = 0.0f;
    for (const Case& k : cases) {
        // The second pair is set up 10 m from the first, which is still in the scene, so the two
        // can't touch.
        x += 10.0f;
        Object* fixedObject = nullptr;
        Object* swingObject = nullptr;
        StaticBox({x, 5.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, &fixedObject);
        DYNController* swing = Make({x + 0.9f, 5.0f, 0.0f}, &swingObject);
        swing->CreateBoxBody({1.0f, 1.0f, 1.0f});
        swing->SetMass(1.0f);
        swing->SetEnabled(true);
        // Collisions are on and the boxes overlap from the start, so a contact count of 0 in each
        // frame shows that it is the joint that keeps the pair from colliding.
        swing->SetCollisionsEnabled(true);
        // With automatic idling on, a slowly swinging box could be put to rest before the test has
        // seen how far it goes.
        swing->SetAutoIdleEnabled(false);
        ASSERT_TRUE(swing->CreateHingeJoint(1, fixedObject));
        // The swinging box sits 0.9 m to the side, so -0.45 in its own space is the point halfway
        // between the two centres.
        ASSERT_TRUE(swing->SetHingeJointAnchor(1, {-0.45f, 0.0f, 0.0f}));
        ASSERT_TRUE(swing->SetHingeJointAxis(1, {0.0f, 0.0f, 1.0f}));
        ASSERT_TRUE(swing->SetHingeJointAxisAngleLimitMin(1, k.low));
        ASSERT_TRUE(swing->SetHingeJointAxisAngleLimitMax(1, k.high));

        const float frame = 1.0f / 60.0f;
        float lowest = 0.0f;
        float highest = 0.0f;
        for (int i = 0; i < 120; ++i) {
            manager->Update(frame);
            dJointID hinge = swing->FindJoint(1)->joint;
            ASSERT_NE(hinge, nullptr);
            const float angle = static_cast<float>(dJointGetHingeAngle(hinge));
            lowest = std::min(lowest, angle);
            highest = std::max(highest, angle);
            dVector3 a;
            dVector3 b;
            dJointGetHingeAnchor(hinge, a);
            dJointGetHingeAnchor2(hinge, b);
            // ODE works out the anchor once from each body. The two points drift apart as soon as
            // the joint gives way, so their distance measures how well it holds.
            ExpectNear(FromODE(a), FromODE(b), 0.02f, "joined");
            EXPECT_EQ(swing->GetLastContactCount(), 0u) << "frame " << i;
        }
        if (k.held) {
            EXPECT_NEAR(lowest, -stop, 0.05f) << "swung down onto the low stop";
            EXPECT_LE(highest, stop + 0.05f);
            // At 30 degrees the centre has dropped by 0.45 * sin 30 = 0.225 m, to about 4.78, so
            // 4.9 leaves room for the softness of the stop.
            EXPECT_LT(Position(swingObject).y, 4.9f);
        } else {
            // Twice the stop is 60 degrees, a depth that a box resting softly on a 30 degree stop
            // would not reach.
            EXPECT_LT(lowest, -2.0f * stop) << "no stop held it";
        }
    }
}

TEST_F(Joints, WheelTurnsAboutItsCurrentAxle) {
    // A chassis that leans a quarter turn about Z; a wheel on a hinge-2:
    // axis 1 world X (the chassis' local -Y), axis 2 world Z. The motor
    // turns the chassis at +speed relative to the wheel.
    Object* chassisObject = nullptr;
    Object* wheelObject = nullptr;
    DYNController* chassis = Still({0.0f, 0.0f, 0.0f}, &chassisObject);
    chassisObject->GetTransform().SetRotation(QuarterTurnAboutZ(), Transform::kSpaceGlobal);
    DYNController* wheel = Ball({0.0f, 0.0f, 1.0f}, 0.4f, 1.0f, &wheelObject);
    // Without gravity, idling or damping, the motor is the only thing that changes the spin, so
    // the final speed can be compared with the motor's.
    wheel->SetGravityEnabled(false);
    wheel->SetAutoIdleEnabled(false);
    wheel->SetAngularDamping({0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(chassis->CreateHinge2Joint(1, wheelObject));
    // The wheel's centre in the chassis' space. The chassis is turned about Z, which leaves this
    // point and the axle along Z where they are.
    ASSERT_TRUE(chassis->SetHinge2JointAnchor(1, {0.0f, 0.0f, 1.0f}));
    ASSERT_TRUE(chassis->SetHinge2JointAxis1(1, {0.0f, -1.0f, 0.0f}));
    ASSERT_TRUE(chassis->SetHinge2JointAxis2(1, {0.0f, 0.0f, 1.0f}));
    ASSERT_TRUE(chassis->SetHinge2JointAxis2MotorSpeed(1, 4.0f));
    ASSERT_TRUE(chassis->SetHinge2JointAxis2MotorMaxForce(1, 100.0f));
    for (int i = 0; i < 30; ++i) {
        manager->Update(1.0f / 60.0f);
    }
    dJointID joint = chassis->FindJoint(1)->joint;
    ASSERT_NE(joint, nullptr);
    dVector3 axle;
    dJointGetHinge2Axis2(joint, axle);
    dVector3 finite;
    dBodyGetFiniteRotationAxis(wheel->GetBody(), finite);
    // The finite rotation axis has to match the axle as it is now. A stale axis would make ODE
    // integrate the spin about the wrong line.
    ExpectNear(FromODE(finite), FromODE(axle), 1e-5f, "finite rotation axis");
    ExpectNear(FromODE(axle), {0.0f, 0.0f, 1.0f}, 1e-3f, "axle");
    const Vector3 spin = FromODE(dBodyGetAngularVel(wheel->GetBody()));
    // The chassis is static and can't turn, so the relative speed of 4 shows up wholly in the
    // wheel, with the opposite sign.
    EXPECT_NEAR(spin.z, -4.0f, 0.05f);
    EXPECT_NEAR(spin.x, 0.0f, 0.05f);
    EXPECT_NEAR(spin.y, 0.0f, 0.05f);
}

// Follows what outlives what. Losing the body at either end takes the ODE joint but keeps the
// record and its values; destroying a joint or changing the owner's own shape takes the record as
// well.
TEST_F(Joints, DestructionResetAndShapeChange) {
    Object* otherObject = nullptr;
    DYNController* c = Still({0.0f, 0.0f, 0.0f});
    DYNController* other = Still({0.0f, 2.0f, 0.0f}, &otherObject);
    Object* bodiless = nullptr;
    Make({5.0f, 0.0f, 0.0f}, &bodiless);
    ASSERT_TRUE(c->CreateHingeJoint(1, otherObject));
    ASSERT_TRUE(c->CreateBallJoint(2, bodiless));
    ASSERT_TRUE(c->CreateBallJoint(3, nullptr));
    manager->Update(kStep);
    ASSERT_NE(c->FindJoint(1)->joint, nullptr);
    ASSERT_EQ(c->FindJoint(2)->joint, nullptr);

    // Never built: only the record goes. Unknown keys: nothing.
    c->DestroyJoint(2);
    c->DestroyJoint(77);
    EXPECT_EQ(c->FindJoint(2), nullptr);
    EXPECT_EQ(c->GetJointCount(), 2u);

    // A reset builds the joints again on the new body, values included.
    c->SetHingeJointAxisAngleLimitMax(1, 0.5f);
    manager->Update(kStep);
    EXPECT_EQ(dJointGetHingeParam(c->FindJoint(1)->joint, dParamHiStop), 0.5f);
    c->Reset();
    // All of this holds before the next update: the reset detaches the joint from the other body
    // at once and marks the record dirty, so that its limits are passed again to the new joint.
    EXPECT_EQ(c->FindJoint(1)->joint, nullptr);
    EXPECT_EQ(c->FindJoint(1)->dirty, 1);
    EXPECT_EQ(dBodyGetNumJoints(other->GetBody()), 0);
    manager->Update(kStep);
    dJointID rebuilt = c->FindJoint(1)->joint;
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(dJointGetBody(rebuilt, 0), c->GetBody());
    EXPECT_EQ(dJointGetBody(rebuilt, 1), other->GetBody());
    EXPECT_EQ(dJointGetHingeParam(rebuilt, dParamHiStop), 0.5f);
    EXPECT_NE(c->FindJoint(3)->joint, nullptr);

    // The other body goes: the joint goes, the record and its values wait
    // for the next build once the body is back.
    other->CreateBoxBody({0.75f, 0.75f, 0.75f});
    c->SetHingeJointAxisAngleLimitMax(1, 0.25f);
    manager->Update(kStep);
    // A new shape on the other controller replaces its body, and the joint goes with the old one.
    // The limit set in the same frame isn't lost: it waits in slot 7, the hinge's high stop, with
    // the record dirty.
    EXPECT_EQ(c->FindJoint(1)->joint, nullptr);
    EXPECT_EQ(c->FindJoint(1)->dirty, 1);
    EXPECT_EQ(c->FindJoint(1)->values[7], 0.25f);
    // As with a body that turns up late, the other side getting its body back doesn't ask for a
    // build, so the owner is reset to bring one about.
    c->Reset();
    manager->Update(kStep);
    ASSERT_NE(c->FindJoint(1)->joint, nullptr);
    EXPECT_EQ(dJointGetBody(c->FindJoint(1)->joint, 1), other->GetBody());
    EXPECT_EQ(dJointGetHingeParam(c->FindJoint(1)->joint, dParamHiStop), 0.25f);

    // The other object leaves the scene: its joint goes, the record stays.
    ASSERT_TRUE(scene->RemoveObject(otherObject, false));
    manager->Update(kStep);
    ASSERT_NE(c->FindJoint(1), nullptr);
    EXPECT_EQ(c->FindJoint(1)->joint, nullptr);
    // The one that is left is the ball joint to the world, key 3, which has no other object to
    // lose.
    EXPECT_EQ(dBodyGetNumJoints(c->GetBody()), 1);

    // A shape change destroys every joint; so does DestroyAllJoints.
    c->CreateSphereBody(0.3f);
    EXPECT_EQ(c->GetJointCount(), 0u);
    manager->Update(kStep);
    ASSERT_TRUE(c->CreateBallJoint(5, nullptr));
    ASSERT_TRUE(c->CreateBallJoint(6, nullptr));
    manager->Update(kStep);
    EXPECT_EQ(dBodyGetNumJoints(c->GetBody()), 2);
    c->DestroyAllJoints();
    EXPECT_EQ(c->GetJointCount(), 0u);
    // No update is needed here: the ODE joints are off the body as soon as the call returns.
    EXPECT_EQ(dBodyGetNumJoints(c->GetBody()), 0);
}

// The setters take any finite vector, so zero, tiny and parallel axes are found only when the
// joint is built. Such a record is left without a joint and logged, and setting a usable axis is
// enough to have the next update build it.
TEST_F(Joints, UnusableAxesLeaveTheRecordUnbuiltUntilMended) {
    Object* otherObject = nullptr;
    DYNController* c = Still({0.0f, 0.0f, 0.0f});
    Still({0.0f, 0.0f, 0.0f}, &otherObject);
    LogRecorder log;
    ASSERT_TRUE(c->CreateSliderJoint(1, otherObject));
    ASSERT_TRUE(c->SetSliderJointAxis(1, {0.0f, 0.0f, 0.0f}));  // zero axis
    ASSERT_TRUE(c->CreateHinge2Joint(2, otherObject));
    ASSERT_TRUE(c->SetHinge2JointAxis2(2, {0.0f, -3.0f, 0.0f}));  // parallel to axis 1
    ASSERT_TRUE(c->CreateUniversalJoint(3, otherObject));
    ASSERT_TRUE(c->SetUniversalJointAxis1(3, {1.0f, 0.0f, 0.0f}));  // the same as axis 2
    ASSERT_TRUE(c->CreateHingeJoint(4, otherObject));
    ASSERT_TRUE(c->SetHingeJointAxis(4, {1e-6f, 0.0f, 0.0f}));
    // ODE joins a hinge-2 to two bodies only.
    ASSERT_TRUE(c->CreateHinge2Joint(5, nullptr));
    manager->Update(kStep);
    for (u32 key : {1u, 2u, 3u, 4u, 5u}) {
        EXPECT_EQ(c->FindJoint(key)->joint, nullptr) << key;
    }
    EXPECT_EQ(log.CountPrefix("Dynamics: joint left unbuilt"), 4);
    EXPECT_EQ(log.CountPrefix("Dynamics: hinge-2 joint left unbuilt"), 1);

    ASSERT_TRUE(c->SetSliderJointAxis(1, {0.0f, 0.0f, 1.0f}));
    ASSERT_TRUE(c->SetHinge2JointAxis2(2, {0.0f, 0.0f, 1.0f}));
    ASSERT_TRUE(c->SetUniversalJointAxis1(3, {0.0f, 0.0f, 1.0f}));
    // A length of 1e-3 is enough for the direction, while the 1e-6 above was not; the limit for a
    // usable axis lies between the two.
    ASSERT_TRUE(c->SetHingeJointAxis(4, {0.0f, 0.0f, 1e-3f}));
    manager->Update(kStep);
    // Key 5 is left out because a better axis can't help it: it still has no second body.
    for (u32 key : {1u, 2u, 3u, 4u}) {
        EXPECT_NE(c->FindJoint(key)->joint, nullptr) << key;
    }
}

}  // namespace

namespace {

// Two parallel axes leave a universal joint without the cross direction it needs. The joint is
// therefore switched off for as long as that lasts and not destroyed, and the same ODE joint is
// enabled again when the axes part.
TEST_F(Joints, TwoAxisJointIsOffWhileItsAxesAreParallel) {
    // Axis 1 world Y on the owner, axis 2 world X on the other; turning
    // the other a quarter about Z lays axis 2 along Y.
    Object* otherObject = nullptr;
    DYNController* c = Still({0.0f, 0.0f, 0.0f});
    Still({0.0f, 2.0f, 0.0f}, &otherObject);
    ASSERT_TRUE(c->CreateUniversalJoint(1, otherObject));
    manager->Update(kStep);
    dJointID joint = c->FindJoint(1)->joint;
    ASSERT_NE(joint, nullptr);
    EXPECT_TRUE(dJointIsEnabled(joint));

    LogRecorder log;
    otherObject->GetTransform().SetRotation(QuarterTurnAboutZ(), Transform::kSpaceGlobal);
    manager->Update(kStep);
    EXPECT_FALSE(dJointIsEnabled(joint));
    // Switching off is reported once for this update.
    EXPECT_EQ(log.CountPrefix("Dynamics: joint switched off"), 1);

    otherObject->GetTransform().SetRotation(Quaternion::Identity(), Transform::kSpaceGlobal);
    manager->Update(kStep);
    EXPECT_TRUE(dJointIsEnabled(joint));
}

}  // namespace

namespace {

// The stop is already holding the box when it is taken away. Both halves first wait a second until
// the body rests on its low stop, so that a stop which stayed active inside ODE would be seen to
// go on holding.
TEST_F(Joints, StopsGoingOffWhileHeldLetTheJointSwing) {
    // A box rests on its hinge's low stop; crossing the stops (and, for a
    // slider, opening one end) then lets it fall through.
    Object* fixedObject = nullptr;
    StaticBox({0.0f, 5.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, &fixedObject);
    DYNController* swing = Make({0.9f, 5.0f, 0.0f});
    swing->CreateBoxBody({1.0f, 1.0f, 1.0f});
    swing->SetMass(1.0f);
    swing->SetEnabled(true);
    swing->SetAutoIdleEnabled(false);
    ASSERT_TRUE(swing->CreateHingeJoint(1, fixedObject));
    ASSERT_TRUE(swing->SetHingeJointAnchor(1, {-0.45f, 0.0f, 0.0f}));
    ASSERT_TRUE(swing->SetHingeJointAxis(1, {0.0f, 0.0f, 1.0f}));
    ASSERT_TRUE(swing->SetHingeJointAxisAngleLimitMin(1, -0.5f));
    ASSERT_TRUE(swing->SetHingeJointAxisAngleLimitMax(1, 0.5f));
    for (int i = 0; i < 60; ++i) {
        manager->Update(1.0f / 60.0f);
    }
    EXPECT_NEAR(dJointGetHingeAngle(swing->FindJoint(1)->joint), -0.5, 0.05);

    // The low stop of 1.0 now lies above the high stop of 0.5, which turns both off. The box must
    // then swing past -1.0, twice as far as it was held before.
    ASSERT_TRUE(swing->SetHingeJointAxisAngleLimitMin(1, 1.0f));
    float lowest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        manager->Update(1.0f / 60.0f);
        ASSERT_NE(swing->FindJoint(1)->joint, nullptr);
        lowest = std::min(lowest, static_cast<float>(dJointGetHingeAngle(swing->FindJoint(1)->joint)));
    }
    EXPECT_LT(lowest, -1.0f);

    DYNController* slide = Make({5.0f, 5.0f, 0.0f});
    slide->CreateBoxBody({1.0f, 1.0f, 1.0f});
    slide->SetMass(1.0f);
    slide->SetEnabled(true);
    slide->SetAutoIdleEnabled(false);
    ASSERT_TRUE(slide->CreateSliderJoint(1, nullptr));
    // Without another object the slider runs along the owner's Y axis, here straight up, and
    // positions count from where the box started. Falling from 5.0 onto a low stop of -0.5 leaves
    // it at 4.5.
    ASSERT_TRUE(slide->SetSliderJointAxisPositionLimitMin(1, -0.5f));
    ASSERT_TRUE(slide->SetSliderJointAxisPositionLimitMax(1, 0.5f));
    for (int i = 0; i < 60; ++i) {
        manager->Update(1.0f / 60.0f);
    }
    EXPECT_NEAR(BodyPosition(slide).y, 4.5f, 0.05f);
    // Opens only the lower end; the high stop of 0.5 stays set. A slider position takes infinity
    // as it is, where an angle limit would be clamped to a half turn.
    ASSERT_TRUE(slide->SetSliderJointAxisPositionLimitMin(1, -kInf));
    for (int i = 0; i < 60; ++i) {
        manager->Update(1.0f / 60.0f);
    }
    EXPECT_LT(BodyPosition(slide).y, 3.0f);
}

}  // namespace
