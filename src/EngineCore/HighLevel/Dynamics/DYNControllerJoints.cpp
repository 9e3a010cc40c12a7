// DYNController joints: records, their setters, and the ODE joints built
// from them. ODE stops the process on a zero or parallel axis it has to
// normalise, so such a record is left unbuilt with a warning.
//
// Sections: [HELPERS] [RECORDS] [SETTERS] [BUILDING] [STEPPING]

#include <ode/ode.h>

#include <cmath>

#include "EngineCore/HighLevel/Dynamics/DYNController.h"
#include "EngineCore/HighLevel/Dynamics/DYNLink.h"
#include "EngineCore/HighLevel/Dynamics/SceneDynamicsManager.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"

// [HELPERS] -------------------------------------------------------------

namespace {

constexpr u32 kLogCategory = 13;
// Angle stops are kept within half a turn either way.
constexpr float kHalfTurn = 3.1415927f;
constexpr float kInfinity = INFINITY;
// Objects this close or closer give the slider no direction.
constexpr float kSliderMinimumDistance = 1e-5f;

// Value indices by kind.
enum : u32 {
    kAnchor = 0,
    kHingeAxis = 3,
    kHingeLow = 6,  // then high, ERP, CFM
    kHinge2Axis1 = 3,
    kHinge2Axis2 = 6,
    kHinge2SuspensionERP = 9,
    kHinge2SuspensionCFM = 10,
    kHinge2Low = 11,  // then high, ERP, CFM
    kHinge2MotorSpeed = 15,
    kHinge2MotorForce = 16,
    kSliderAxis = 0,
    kSliderLow = 3,  // then high, ERP, CFM, bounce
    kUniversalAxis1 = 3,
    kUniversalAxis2 = 6,
    kUniversalLow1 = 9,   // then high, ERP, CFM of axis 1
    kUniversalLow2 = 13,  // the same for axis 2
};

// How a setter stores a value.
enum : u8 {
    kRuleUnit,      // ERP, CFM, bounce: finite, clamped to [0, 1]
    kRuleAngle,     // not NaN, clamped to [-pi, pi]
    kRulePosition,  // not NaN, as given
    kRuleSpeed,     // finite, as given
    kRuleForce,     // finite, negative becomes 0
};

bool Refuse(const char* what) {
    Log::WarningF(kLogCategory, "Dynamics: joint %s refused", what);
    return false;
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Vector3 Get(const float* values, u32 index) {
    return {values[index], values[index + 1], values[index + 2]};
}

void Put(float* values, u32 index, const Vector3& v) {
    values[index] = v.x;
    values[index + 1] = v.y;
    values[index + 2] = v.z;
}

// Low stop, high stop, ERP, CFM from index on.
void PutStops(float* values, u32 index) {
    values[index] = -kInfinity;
    values[index + 1] = kInfinity;
    values[index + 2] = 0.5f;
    values[index + 3] = 0.01f;
}

// An axis ODE can normalise.
bool AxisUsable(const Vector3& axis) {
    return Finite(axis) && axis.LengthSquared() > kZeroLengthSquared;
}

// Two axes ODE can make perpendicular.
bool AxesApart(const Vector3& a, const Vector3& b) {
    return Vector3::Cross(Vector3::Normalize(a), Vector3::Normalize(b)).LengthSquared() > kZeroLengthSquared;
}

// ODE keeps a joint's "at a stop" state from the last step in which its
// stops were on, and adds that stop's row even after they went off, past
// the rows it counted. So slider stops are never switched off (an open end
// goes as a position no body reaches), angle stops stay within ODE's
// +-pi, and angle stops that go off on a joint whose stops were on make
// the caller build the joint anew (Restops).
constexpr dReal kOpenPosition = 1e30;
using ParamSetter = void (*)(dJointID, int, dReal);
using ParamGetter = dReal (*)(dJointID, int);

// Stops ODE leaves off: crossed, or both open.
bool StopsOff(const float* values) {
    return values[0] > values[1] || (std::isinf(values[0]) && std::isinf(values[1]));
}

// Whether the joint's angle stops in ODE are on.
bool StopsOn(ParamGetter get, dJointID joint, int group) {
    const dReal low = get(joint, group + dParamLoStop);
    const dReal high = get(joint, group + dParamHiStop);
    return low <= high && (std::isfinite(low) || std::isfinite(high));
}

// Low stop, high stop, low stop again, ERP, CFM; group is 0 or
// dParamGroup2. Crossed stops hold nothing.
void PassStops(ParamSetter set, dJointID joint, int group, const float* values, bool angles) {
    dReal low = values[0];
    dReal high = values[1];
    if (angles) {
        auto within = [](dReal v) { return std::isinf(v) ? v : (v < -M_PI ? -M_PI : (v > M_PI ? M_PI : v)); };
        low = StopsOff(values) ? -dInfinity : within(low);
        high = StopsOff(values) ? dInfinity : within(high);
    } else {
        const bool crossed = values[0] > values[1];
        low = crossed || low < -kOpenPosition ? -kOpenPosition : low;
        high = crossed || high > kOpenPosition ? kOpenPosition : high;
    }
    set(joint, group + dParamLoStop, low);
    set(joint, group + dParamHiStop, high);
    set(joint, group + dParamLoStop, low);
    set(joint, group + dParamStopERP, values[2]);
    set(joint, group + dParamStopCFM, values[3]);
}

// Whether angle stops about to go off belong to a joint whose stops are
// on in ODE.
bool Restops(u8 kind, dJointID joint, const float* values) {
    switch (kind) {
        case DYNController::kJointHinge:
            return StopsOff(values + kHingeLow) && StopsOn(dJointGetHingeParam, joint, 0);
        case DYNController::kJointHinge2:
            return StopsOff(values + kHinge2Low) && StopsOn(dJointGetHinge2Param, joint, 0);
        case DYNController::kJointUniversal:
            return (StopsOff(values + kUniversalLow1) && StopsOn(dJointGetUniversalParam, joint, 0)) ||
                   (StopsOff(values + kUniversalLow2) && StopsOn(dJointGetUniversalParam, joint, dParamGroup2));
        default:
            return false;
    }
}

Vector3 FromODE(const dReal* v) {
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

// ODE sets a universal joint's axes one at a time, and an axis set
// parallel to the other one leaves its relative rotations uninitialised:
// the order (with a third axis between when the new axes are the old ones
// swapped) keeps every step apart.
void SetUniversalAxes(dJointID joint, const Vector3& axis1, const Vector3& axis2) {
    dVector3 v;
    dJointGetUniversalAxis2(joint, v);
    if (AxesApart(axis1, FromODE(v))) {
        dJointSetUniversalAxis1(joint, axis1.x, axis1.y, axis1.z);
        dJointSetUniversalAxis2(joint, axis2.x, axis2.y, axis2.z);
        return;
    }
    dJointGetUniversalAxis1(joint, v);
    if (!AxesApart(axis2, FromODE(v))) {
        const Vector3 between = Vector3::Cross(Vector3::Normalize(axis1), Vector3::Normalize(axis2));
        dJointSetUniversalAxis2(joint, between.x, between.y, between.z);
        dJointSetUniversalAxis1(joint, axis1.x, axis1.y, axis1.z);
        dJointSetUniversalAxis2(joint, axis2.x, axis2.y, axis2.z);
        return;
    }
    dJointSetUniversalAxis2(joint, axis2.x, axis2.y, axis2.z);
    dJointSetUniversalAxis1(joint, axis1.x, axis1.y, axis1.z);
}

}  // namespace

// [RECORDS] -------------------------------------------------------------

bool DYNController::CreateBallJoint(u32 key, Object* other) {
    return CreateJoint(key, other, kJointBall);
}

bool DYNController::CreateHingeJoint(u32 key, Object* other) {
    return CreateJoint(key, other, kJointHinge);
}

bool DYNController::CreateHinge2Joint(u32 key, Object* other) {
    return CreateJoint(key, other, kJointHinge2);
}

bool DYNController::CreateSliderJoint(u32 key, Object* other) {
    return CreateJoint(key, other, kJointSlider);
}

bool DYNController::CreateUniversalJoint(u32 key, Object* other) {
    return CreateJoint(key, other, kJointUniversal);
}

bool DYNController::CreateJoint(u32 key, Object* other, u8 kind) {
    if (mBodyType == kBodyNone || mJoints.Find(key, nullptr)) {
        return false;
    }
    DYNLink* link = DYNLink::Get();
    Joint record;
    record.kind = kind;
    record.dirty = 1;
    if (other != nullptr) {
        record.otherObjectID = link->GetObjectID(other);
        if (other == mOwner || record.otherObjectID == 0) {
            return Refuse("to itself or to an object without id");
        }
    }

    // Defaults are taken in world space and kept in the owner's.
    Transform* own = mOwner != nullptr ? link->GetTransform(mOwner) : nullptr;
    Transform* theirs = other != nullptr ? link->GetTransform(other) : nullptr;
    Vector3 ownerAt = {0.0f, 0.0f, 0.0f};
    if (own != nullptr) {
        own->GetGlobalTranslation(ownerAt);
    }
    Vector3 otherAt = ownerAt;
    if (theirs != nullptr) {
        theirs->GetGlobalTranslation(otherAt);
    }
    // A pose that gives no finite value leaves the local default: the
    // origin, or the direction as given.
    auto localPoint = [own](Vector3 p) {
        if (own != nullptr) {
            own->GlobalToLocal(p, true, true, false, false);
        }
        return Finite(p) ? p : Vector3{0.0f, 0.0f, 0.0f};
    };
    auto localDirection = [own](const Vector3& d) {
        Vector3 local = d;
        if (own != nullptr) {
            own->GlobalToLocal(local, false, true, false, false);
        }
        return Finite(local) ? local : d;
    };
    const Vector3 up = {0.0f, 1.0f, 0.0f};
    const Vector3 side = {1.0f, 0.0f, 0.0f};
    float* v = record.values;
    switch (kind) {
        case kJointBall:
            Put(v, kAnchor, localPoint(ownerAt));
            break;
        case kJointHinge:
            Put(v, kAnchor, localPoint(ownerAt));
            Put(v, kHingeAxis, localDirection(up));
            PutStops(v, kHingeLow);
            break;
        case kJointHinge2:
            Put(v, kAnchor, localPoint((ownerAt + otherAt) * 0.5f));
            Put(v, kHinge2Axis1, localDirection(up));
            Put(v, kHinge2Axis2, localDirection(side));
            v[kHinge2SuspensionERP] = 0.5f;
            v[kHinge2SuspensionCFM] = 0.0f;
            PutStops(v, kHinge2Low);
            v[kHinge2MotorSpeed] = 0.0f;
            v[kHinge2MotorForce] = 0.0f;
            break;
        case kJointSlider: {
            Vector3 axis = up;
            if (other != nullptr) {
                const Vector3 d = otherAt - ownerAt;
                const float length = d.Length();
                const Vector3 unit = d * (1.0f / length);
                axis = length > kSliderMinimumDistance && Finite(unit) ? localDirection(unit) : up;
            }
            Put(v, kSliderAxis, axis);
            PutStops(v, kSliderLow);
            v[kSliderLow + 4] = 0.0f;
            break;
        }
        default:
            Put(v, kAnchor, localPoint((ownerAt + otherAt) * 0.5f));
            Put(v, kUniversalAxis1, localDirection(up));
            Put(v, kUniversalAxis2, localDirection(side));
            PutStops(v, kUniversalLow1);
            PutStops(v, kUniversalLow2);
            break;
    }
    if (!mJoints.Add(key, record)) {
        return false;
    }
    mChangeFlags |= kChangeJoints;
    return true;
}

void DYNController::DestroyJoint(u32 key) {
    u32 index = 0;
    if (!mJoints.Find(key, &index)) {
        return;
    }
    if (dxJoint* joint = mJoints.GetValueAt(index).joint) {
        dJointDestroy(joint);
    }
    mJoints.RemoveAt(index);
}

void DYNController::DestroyAllJoints() {
    while (mJoints.GetCount() != 0) {
        DestroyJoint(mJoints.GetKeyAt(0));
    }
}

void DYNController::DetachJoints() {
    for (u32 i = 0; i < mJoints.GetCount(); ++i) {
        Joint& record = mJoints.GetValueAt(i);
        if (record.joint != nullptr) {
            dJointDestroy(record.joint);
            record.joint = nullptr;
            record.dirty = 1;
        }
    }
    if (mJoints.GetCount() != 0) {
        mChangeFlags |= kChangeJoints;
    }
}

const DYNController::Joint* DYNController::FindJoint(u32 key) const {
    u32 index = 0;
    return mJoints.Find(key, &index) ? &mJoints.GetValueAt(index) : nullptr;
}

DYNController::Joint* DYNController::FindJointOfKind(u32 key, u8 kind) {
    u32 index = 0;
    if (!mJoints.Find(key, &index)) {
        return nullptr;
    }
    Joint& record = mJoints.GetValueAt(index);
    return record.kind == kind ? &record : nullptr;
}

// [SETTERS] -------------------------------------------------------------

bool DYNController::SetJointVector(u32 key, u8 kind, u32 index, const Vector3& value, bool axis) {
    Joint* record = FindJointOfKind(key, kind);
    if (record == nullptr) {
        return false;
    }
    if (!Finite(value)) {
        return Refuse(axis ? "axis" : "anchor");
    }
    if (!axis && !DYNOffsetUsable(value)) {
        return Refuse("anchor");
    }
    Put(record->values, index, value);
    record->dirty = 1;
    // A record left unbuilt for want of a usable axis is tried again.
    if (axis && record->joint == nullptr) {
        mChangeFlags |= kChangeJoints;
    }
    return true;
}

bool DYNController::SetJointValue(u32 key, u8 kind, u32 index, float value, u8 rule) {
    Joint* record = FindJointOfKind(key, kind);
    if (record == nullptr) {
        return false;
    }
    switch (rule) {
        case kRuleUnit:
            if (!std::isfinite(value)) {
                return Refuse("ERP, CFM or bounce");
            }
            value = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
            break;
        case kRuleAngle:
            if (std::isnan(value)) {
                return Refuse("angle stop");
            }
            value = value < -kHalfTurn ? -kHalfTurn : (value > kHalfTurn ? kHalfTurn : value);
            break;
        case kRulePosition:
            if (std::isnan(value)) {
                return Refuse("position stop");
            }
            break;
        case kRuleSpeed:
            if (!std::isfinite(value)) {
                return Refuse("motor speed");
            }
            break;
        default:
            if (!std::isfinite(value)) {
                return Refuse("motor force");
            }
            value = value < 0.0f ? 0.0f : value;
            break;
    }
    record->values[index] = value;
    record->dirty = 1;
    return true;
}

#define DYN_JOINT_VECTOR(Name, kind, index, axis) \
    bool DYNController::Name(u32 key, const Vector3& value) { return SetJointVector(key, kind, index, value, axis); }
#define DYN_JOINT_VALUE(Name, kind, index, rule) \
    bool DYNController::Name(u32 key, float value) { return SetJointValue(key, kind, index, value, rule); }

DYN_JOINT_VECTOR(SetBallJointAnchor, kJointBall, kAnchor, false)

DYN_JOINT_VECTOR(SetHingeJointAnchor, kJointHinge, kAnchor, false)
DYN_JOINT_VECTOR(SetHingeJointAxis, kJointHinge, kHingeAxis, true)
DYN_JOINT_VALUE(SetHingeJointAxisAngleLimitMin, kJointHinge, kHingeLow, kRuleAngle)
DYN_JOINT_VALUE(SetHingeJointAxisAngleLimitMax, kJointHinge, kHingeLow + 1, kRuleAngle)
DYN_JOINT_VALUE(SetHingeJointAxisAngleLimitERP, kJointHinge, kHingeLow + 2, kRuleUnit)
DYN_JOINT_VALUE(SetHingeJointAxisAngleLimitCFM, kJointHinge, kHingeLow + 3, kRuleUnit)

DYN_JOINT_VECTOR(SetHinge2JointAnchor, kJointHinge2, kAnchor, false)
DYN_JOINT_VECTOR(SetHinge2JointAxis1, kJointHinge2, kHinge2Axis1, true)
DYN_JOINT_VECTOR(SetHinge2JointAxis2, kJointHinge2, kHinge2Axis2, true)
DYN_JOINT_VALUE(SetHinge2JointAxis1AngleLimitMin, kJointHinge2, kHinge2Low, kRuleAngle)
DYN_JOINT_VALUE(SetHinge2JointAxis1AngleLimitMax, kJointHinge2, kHinge2Low + 1, kRuleAngle)
DYN_JOINT_VALUE(SetHinge2JointAxis1AngleLimitERP, kJointHinge2, kHinge2Low + 2, kRuleUnit)
DYN_JOINT_VALUE(SetHinge2JointAxis1AngleLimitCFM, kJointHinge2, kHinge2Low + 3, kRuleUnit)
DYN_JOINT_VALUE(SetHinge2JointAxis1SuspensionERP, kJointHinge2, kHinge2SuspensionERP, kRuleUnit)
DYN_JOINT_VALUE(SetHinge2JointAxis1SuspensionCFM, kJointHinge2, kHinge2SuspensionCFM, kRuleUnit)
DYN_JOINT_VALUE(SetHinge2JointAxis2MotorSpeed, kJointHinge2, kHinge2MotorSpeed, kRuleSpeed)
DYN_JOINT_VALUE(SetHinge2JointAxis2MotorMaxForce, kJointHinge2, kHinge2MotorForce, kRuleForce)

DYN_JOINT_VECTOR(SetSliderJointAxis, kJointSlider, kSliderAxis, true)
DYN_JOINT_VALUE(SetSliderJointAxisPositionLimitMin, kJointSlider, kSliderLow, kRulePosition)
DYN_JOINT_VALUE(SetSliderJointAxisPositionLimitMax, kJointSlider, kSliderLow + 1, kRulePosition)
DYN_JOINT_VALUE(SetSliderJointAxisPositionLimitERP, kJointSlider, kSliderLow + 2, kRuleUnit)
DYN_JOINT_VALUE(SetSliderJointAxisPositionLimitCFM, kJointSlider, kSliderLow + 3, kRuleUnit)
DYN_JOINT_VALUE(SetSliderJointAxisPositionLimitBounce, kJointSlider, kSliderLow + 4, kRuleUnit)

DYN_JOINT_VECTOR(SetUniversalJointAnchor, kJointUniversal, kAnchor, false)
DYN_JOINT_VECTOR(SetUniversalJointAxis1, kJointUniversal, kUniversalAxis1, true)
DYN_JOINT_VECTOR(SetUniversalJointAxis2, kJointUniversal, kUniversalAxis2, true)
DYN_JOINT_VALUE(SetUniversalJointAxis1AngleLimitMin, kJointUniversal, kUniversalLow1, kRuleAngle)
DYN_JOINT_VALUE(SetUniversalJointAxis1AngleLimitMax, kJointUniversal, kUniversalLow1 + 1, kRuleAngle)
DYN_JOINT_VALUE(SetUniversalJointAxis1AngleLimitERP, kJointUniversal, kUniversalLow1 + 2, kRuleUnit)
DYN_JOINT_VALUE(SetUniversalJointAxis1AngleLimitCFM, kJointUniversal, kUniversalLow1 + 3, kRuleUnit)
DYN_JOINT_VALUE(SetUniversalJointAxis2AngleLimitMin, kJointUniversal, kUniversalLow2, kRuleAngle)
DYN_JOINT_VALUE(SetUniversalJointAxis2AngleLimitMax, kJointUniversal, kUniversalLow2 + 1, kRuleAngle)
DYN_JOINT_VALUE(SetUniversalJointAxis2AngleLimitERP, kJointUniversal, kUniversalLow2 + 2, kRuleUnit)
DYN_JOINT_VALUE(SetUniversalJointAxis2AngleLimitCFM, kJointUniversal, kUniversalLow2 + 3, kRuleUnit)

#undef DYN_JOINT_VECTOR
#undef DYN_JOINT_VALUE

// [BUILDING] ------------------------------------------------------------

bool DYNController::OtherBody(const Joint& record, dxBody*& body) const {
    body = nullptr;
    if (record.otherObjectID == 0) {
        return true;
    }
    if (mOwner == nullptr) {
        return false;
    }
    DYNLink* link = DYNLink::Get();
    Object* other = link->FindObject(mOwner, record.otherObjectID);
    DYNController* controller = other != nullptr ? link->GetController(other) : nullptr;
    if (controller == nullptr || controller->mBody == nullptr || controller->mManager != mManager ||
        controller->mBody == mBody) {
        return false;
    }
    body = controller->mBody;
    return true;
}

bool DYNController::BuildJoints(dxWorld* world) {
    if ((mChangeFlags & kChangeJoints) == 0) {
        return false;
    }
    mChangeFlags &= ~static_cast<u32>(kChangeJoints);
    // Joints hang on the owner's body, in its world.
    if (mBody == nullptr || world == nullptr || mManager == nullptr || mManager->GetWorld() != world) {
        return false;
    }
    SyncBodyFromTransform();
    bool built = false;
    for (u32 i = 0; i < mJoints.GetCount(); ++i) {
        Joint& record = mJoints.GetValueAt(i);
        if (record.joint == nullptr && BuildJoint(world, record)) {
            built = true;
        }
    }
    return built;
}

bool DYNController::BuildJoint(dxWorld* world, Joint& record) {
    dxBody* other = nullptr;
    if (!OtherBody(record, other)) {
        return false;
    }
    if (other != nullptr) {
        static_cast<DYNController*>(dBodyGetData(other))->SyncBodyFromTransform();
    }
    Transform* transform = mOwner != nullptr ? DYNLink::Get()->GetTransform(mOwner) : nullptr;
    const float* v = record.values;
    auto worldPoint = [transform, v](u32 index) {
        Vector3 p = Get(v, index);
        if (transform != nullptr) {
            transform->LocalToGlobal(p, true, true, false, false);
        }
        return p;
    };
    auto worldDirection = [transform, v](u32 index) {
        Vector3 d = Get(v, index);
        if (transform != nullptr) {
            transform->LocalToGlobal(d, false, true, false, false);
        }
        return d;
    };

    // What ODE takes: finite anchors, usable axes, two axes apart.
    Vector3 anchor = {0.0f, 0.0f, 0.0f};
    Vector3 axis1 = {0.0f, 1.0f, 0.0f};
    Vector3 axis2 = {1.0f, 0.0f, 0.0f};
    bool usable = true;
    switch (record.kind) {
        case kJointBall:
            anchor = worldPoint(kAnchor);
            break;
        case kJointHinge:
            anchor = worldPoint(kAnchor);
            axis1 = worldDirection(kHingeAxis);
            break;
        case kJointSlider:
            axis1 = worldDirection(kSliderAxis);
            break;
        default:  // hinge-2 and universal share the layout
            anchor = worldPoint(kAnchor);
            axis1 = worldDirection(kHinge2Axis1);
            axis2 = worldDirection(kHinge2Axis2);
            usable = AxisUsable(axis2) && AxesApart(axis1, axis2);
            break;
    }
    // ODE joins a hinge-2 to two bodies only.
    if (record.kind == kJointHinge2 && other == nullptr) {
        Log::Warning(kLogCategory, "Dynamics: hinge-2 joint left unbuilt: it needs another body");
        return false;
    }
    if (!usable || !AxisUsable(axis1) || !Finite(anchor)) {
        Log::Warning(kLogCategory, "Dynamics: joint left unbuilt: zero, parallel or non-finite axis or anchor");
        return false;
    }

    dJointID joint = nullptr;
    switch (record.kind) {
        case kJointBall:
            joint = dJointCreateBall(world, nullptr);
            break;
        case kJointHinge:
            joint = dJointCreateHinge(world, nullptr);
            break;
        case kJointHinge2:
            joint = dJointCreateHinge2(world, nullptr);
            break;
        case kJointSlider:
            joint = dJointCreateSlider(world, nullptr);
            break;
        case kJointUniversal:
            joint = dJointCreateUniversal(world, nullptr);
            break;
        default:
            break;
    }
    if (joint == nullptr) {
        return false;
    }
    // Attaching makes ODE relate the joint's default axes to the bodies,
    // and a hinge-2 whose defaults come out parallel stops the process:
    // two-axis joints are attached to unturned bodies, turned back after.
    const bool twoAxes = record.kind == kJointHinge2 || record.kind == kJointUniversal;
    dQuaternion ownTurn;
    dQuaternion otherTurn;
    if (twoAxes) {
        const dQuaternion unturned = {1, 0, 0, 0};
        dQuaternion* turns[2] = {&ownTurn, &otherTurn};
        dxBody* bodies[2] = {mBody, other};
        for (int i = 0; i < 2; ++i) {
            if (bodies[i] != nullptr) {
                const dReal* q = dBodyGetQuaternion(bodies[i]);
                for (int k = 0; k < 4; ++k) {
                    (*turns[i])[k] = q[k];
                }
                dBodySetQuaternion(bodies[i], unturned);
            }
        }
    }
    dJointAttach(joint, mBody, other);
    if (twoAxes) {
        dBodySetQuaternion(mBody, ownTurn);
        if (other != nullptr) {
            dBodySetQuaternion(other, otherTurn);
        }
    }
    switch (record.kind) {
        case kJointBall:
            dJointSetBallAnchor(joint, anchor.x, anchor.y, anchor.z);
            break;
        case kJointHinge:
            dJointSetHingeAnchor(joint, anchor.x, anchor.y, anchor.z);
            dJointSetHingeAxis(joint, axis1.x, axis1.y, axis1.z);
            break;
        case kJointHinge2:
        {
            // Both at once, before the anchor: one at a time could meet
            // the other's old direction, which ODE cannot make
            // perpendicular.
            const dVector3 first = {axis1.x, axis1.y, axis1.z, 0};
            const dVector3 second = {axis2.x, axis2.y, axis2.z, 0};
            dJointSetHinge2Axes(joint, first, second);
            dJointSetHinge2Anchor(joint, anchor.x, anchor.y, anchor.z);
        }
            if (other != nullptr) {
                dBodySetFiniteRotationMode(other, 1);
            }
            break;
        case kJointSlider:
            dJointSetSliderAxis(joint, axis1.x, axis1.y, axis1.z);
            break;
        default:
            dJointSetUniversalAnchor(joint, anchor.x, anchor.y, anchor.z);
            SetUniversalAxes(joint, axis1, axis2);
            break;
    }
    record.joint = joint;
    return true;
}

// [STEPPING] ------------------------------------------------------------

void DYNController::ApplyJointValues() {
    for (u32 i = 0; i < mJoints.GetCount(); ++i) {
        Joint& record = mJoints.GetValueAt(i);
        if (record.joint == nullptr) {
            continue;
        }
        // ODE detaches a joint from a body it destroys: a joint that lost
        // either body, or whose other object is gone, goes, and the record
        // keeps its values for the next build.
        dxBody* other = nullptr;
        if (!OtherBody(record, other) || dJointGetBody(record.joint, 0) != mBody ||
            dJointGetBody(record.joint, 1) != other) {
            dJointDestroy(record.joint);
            record.joint = nullptr;
            record.dirty = 1;
            continue;
        }
        if (record.dirty != 0 && Restops(record.kind, record.joint, record.values)) {
            dJointDestroy(record.joint);
            record.joint = nullptr;
            if (mManager == nullptr || !BuildJoint(mManager->GetWorld(), record)) {
                continue;
            }
        }
        dJointID joint = record.joint;
        const float* v = record.values;
        if (record.dirty != 0) {
            switch (record.kind) {
                case kJointHinge:
                    PassStops(dJointSetHingeParam, joint, 0, v + kHingeLow, true);
                    break;
                case kJointHinge2:
                    PassStops(dJointSetHinge2Param, joint, 0, v + kHinge2Low, true);
                    dJointSetHinge2Param(joint, dParamSuspensionERP, v[kHinge2SuspensionERP]);
                    dJointSetHinge2Param(joint, dParamSuspensionCFM, v[kHinge2SuspensionCFM]);
                    dJointSetHinge2Param(joint, dParamVel2, v[kHinge2MotorSpeed]);
                    dJointSetHinge2Param(joint, dParamFMax2, v[kHinge2MotorForce]);
                    break;
                case kJointSlider:
                    PassStops(dJointSetSliderParam, joint, 0, v + kSliderLow, false);
                    dJointSetSliderParam(joint, dParamBounce, v[kSliderLow + 4]);
                    break;
                case kJointUniversal:
                    PassStops(dJointSetUniversalParam, joint, 0, v + kUniversalLow1, true);
                    PassStops(dJointSetUniversalParam, joint, dParamGroup2, v + kUniversalLow2, true);
                    break;
                default:
                    break;
            }
            record.dirty = 0;
        }
    }
    TurnHinge2Wheels();
}

void DYNController::TurnHinge2Wheels() {
    for (u32 i = 0; i < mJoints.GetCount(); ++i) {
        const Joint& record = mJoints.GetValueAt(i);
        if ((record.kind != kJointHinge2 && record.kind != kJointUniversal) || record.joint == nullptr ||
            dJointGetBody(record.joint, 0) != mBody) {
            continue;
        }
        dJointID joint = record.joint;
        dVector3 axis1;
        dVector3 axis2;
        if (record.kind == kJointHinge2) {
            dJointGetHinge2Axis1(joint, axis1);
            dJointGetHinge2Axis2(joint, axis2);
        } else {
            dJointGetUniversalAxis1(joint, axis1);
            dJointGetUniversalAxis2(joint, axis2);
        }
        // The bodies can be turned (by their objects, or by forces no
        // joint holds) until the two axes meet, which ODE's step stops the
        // process on: the joint is off until they part again.
        const Vector3 first = FromODE(axis1);
        const Vector3 second = FromODE(axis2);
        const bool apart = AxisUsable(first) && AxisUsable(second) && AxesApart(first, second);
        if (!apart && dJointIsEnabled(joint)) {
            Log::Warning(kLogCategory, "Dynamics: joint switched off while its two axes are parallel");
            dJointDisable(joint);
        } else if (apart && !dJointIsEnabled(joint)) {
            dJointEnable(joint);
        }
        dxBody* wheel = dJointGetBody(joint, 1);
        if (record.kind == kJointHinge2 && wheel != nullptr && apart) {
            dBodySetFiniteRotationAxis(wheel, axis2[0], axis2[1], axis2[2]);
        }
    }
}
