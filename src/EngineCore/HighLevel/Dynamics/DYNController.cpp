// DYNController: description, shape, parameters and stepping of one
// object's body. ODE is double precision: values cross as dReal.
//
// Sections: [HELPERS] [LIFETIME] [SHAPE] [PARAMETERS] [STEPPING]

#include "EngineCore/HighLevel/Dynamics/DYNController.h"

#include <ode/ode.h>

#include <cmath>
#include <utility>

#include "EngineCore/HighLevel/Dynamics/DYNConvert.h"
#include "EngineCore/HighLevel/Dynamics/DYNLink.h"
#include "EngineCore/HighLevel/Dynamics/SceneDynamicsManager.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"

// [HELPERS] -------------------------------------------------------------

namespace {

constexpr u32 kLogCategory = 13;
// Shared by position and quaternion components when SyncBodyFromTransform decides whether the
// object was moved from outside the simulation.
constexpr float kPoseTolerance = 1e-6f;
// ODE's hash space stops the process on geometries whose cell index leaves
// the int range (about 2.6e8 m for the smallest cells): bodies stay within
// this distance of the origin on each axis, and offsets within the next.
constexpr float kWorldLimit = 1e7f;

// Logs and returns false in one step, so a setter can end with "return Refuse(...)" before it has
// changed anything.
bool Refuse(const char* what) {
    Log::WarningF(kLogCategory, "Dynamics: %s refused", what);
    return false;
}

bool Finite(float v) {
    return std::isfinite(v);
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Takes ODE's plain arrays: 3 values for vectors, 4 for quaternions.
bool Finite(const dReal* v, int count) {
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(v[i])) {
            return false;
        }
    }
    return true;
}

float ClampToWorld(float v) {
    // An infinity is pulled back to the limit, but a NaN fails both comparisons and comes out
    // unchanged, so callers that may have one still need a Finite test.
    return v < -kWorldLimit ? -kWorldLimit : (v > kWorldLimit ? kWorldLimit : v);
}

Vector3 ClampToWorld(const Vector3& v) {
    return {ClampToWorld(v.x), ClampToWorld(v.y), ClampToWorld(v.z)};
}

// A rotation ODE can normalise.
Quaternion Usable(const Quaternion& q) {
    // A quaternion of almost no length has no direction to normalise, so identity stands in for
    // it.
    return q.LengthSquared() > 1e-12f ? q : Quaternion::Identity();
}

// A size ODE takes: finite and not zero (its sign is dropped).
bool UsableSize(float v) {
    return Finite(v) && v != 0.0f;
}

Vector3 Abs(const Vector3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

u8 AxisCode(float stored) {
    // The axis travels as a float in the z member of the size. Values outside 0 to 255 and NaN
    // become 2, which leaves the capsule along Z.
    return stored >= 0.0f && stored < 256.0f ? static_cast<u8>(stored) : 2;
}

// Capsule geometries lie along Z; turned to X or Y by the axis code once
// attached (offsets need a body).
void TurnCapsule(dGeomID geometry, u8 axis) {
    // A quarter turn about Y carries Z onto X, and one about X carries Z onto the Y axis. The sign
    // does not matter, since a capsule is the same at both ends.
    dQuaternion q;
    if (axis == 0) {
        dQFromAxisAndAngle(q, 0, 1, 0, M_PI * 0.5);
    } else if (axis == 1) {
        dQFromAxisAndAngle(q, 1, 0, 0, M_PI * 0.5);
    } else {
        return;
    }
    dGeomSetOffsetQuaternion(geometry, q);
}

// ODE's mass direction codes: 1 X, 2 Y, 3 Z.
int MassDirection(u8 axis) {
    // Axis codes count from 0 and ODE's from 1. Codes above 1 map to Z, matching TurnCapsule, so
    // the inertia and the geometry stay aligned.
    return axis <= 1 ? axis + 1 : 3;
}

// The meaning of size depends on the kind: a sphere uses x as its radius, a box uses the three
// edges, and a capsule uses x as radius and y as length. An unknown kind gives null, which callers
// have to check.
dGeomID CreateGeometry(dSpaceID space, u8 kind, const Vector3& size) {
    switch (kind) {
        case DYNController::kBodySphere:
            return dCreateSphere(space, size.x);
        case DYNController::kBodyBox:
            return dCreateBox(space, size.x, size.y, size.z);
        case DYNController::kBodyCapsule:
            return dCreateCapsule(space, size.x, size.y);
        default:
            return nullptr;
    }
}

// Unit-density mass of one composite entry; zero for an unknown kind.
void CompositeMass(dMass& m, const DYNController::CompositeGeometry& g) {
    // Density 1 is enough here: BuildBody adds the parts up and then scales the sum to the wanted
    // total, so only the proportions between them count.
    dMassSetZero(&m);
    switch (g.kind) {
        case DYNController::kBodySphere:
            dMassSetSphere(&m, 1, g.size.x);
            break;
        case DYNController::kBodyBox:
            dMassSetBox(&m, 1, g.size.x, g.size.y, g.size.z);
            break;
        case DYNController::kBodyCapsule:
            dMassSetCapsule(&m, 1, MassDirection(AxisCode(g.size.z)), g.size.x, g.size.y);
            break;
        default:
            break;
    }
}

// dBodySetMass asserts on a mass ODE would not accept, and a nearly
// singular inertia makes the step's rotation non-finite, which ODE also
// asserts on: such a mass is left out (the body keeps the one it has).
bool MassUsable(const dMass& m) {
    // The comparisons are negated so that NaN fails them as well.
    if (!std::isfinite(m.mass) || !(m.mass >= 1e-9) || !(m.mass <= 1e30)) {
        return false;
    }
    // ODE stores the inertia as three rows of four values, so the diagonal sits at 0, 5 and 10,
    // and entries 3, 7 and 11 are padding.
    const dReal* I = m.I;
    const dReal det = I[0] * (I[5] * I[10] - I[6] * I[9]) - I[1] * (I[4] * I[10] - I[6] * I[8]) +
                      I[2] * (I[4] * I[9] - I[5] * I[8]);
    for (int i : {0, 5, 10}) {
        if (!std::isfinite(I[i]) || !(I[i] >= 1e-18) || !(I[i] <= 1e60)) {
            return false;
        }
    }
    return std::isfinite(det) && det > 1e-100 && dMassCheck(&m) != 0;
}

Quaternion Slerp(const Quaternion& from, Quaternion to, float t) {
    float dot = Quaternion::Dot(from, to);
    // q and -q are the same rotation; flipping one when the dot product is negative takes the
    // shorter way round.
    if (dot < 0.0f) {
        to = {-to.x, -to.y, -to.z, -to.w};
        dot = -dot;
    }
    float a = 1.0f - t;
    float b = t;
    // Nearly equal rotations keep the linear weights, because sin(angle) would be close to zero
    // and is divided by below.
    if (1.0f - dot > 1e-6f) {
        const float angle = std::acos(dot > 1.0f ? 1.0f : dot);
        const float s = std::sin(angle);
        a = std::sin((1.0f - t) * angle) / s;
        b = std::sin(t * angle) / s;
    }
    return {from.x * a + to.x * b, from.y * a + to.y * b, from.z * a + to.z * b, from.w * a + to.w * b};
}

}  // namespace

bool DYNOffsetUsable(const Vector3& offset) {
    constexpr float kOffsetLimit = 1e6f;
    // NaN fails these comparisons, so no separate Finite test is needed. The limit is a tenth of
    // kWorldLimit.
    return std::fabs(offset.x) <= kOffsetLimit && std::fabs(offset.y) <= kOffsetLimit &&
           std::fabs(offset.z) <= kOffsetLimit;
}

// [LIFETIME] ------------------------------------------------------------

DYNController::DYNController() {
    // The allocation may fail, so each use of mMassScratch tests it for null. The zero mass set
    // here also tells SetMassOnBody that no shape mass has been computed yet.
    void* block = MEM_ALLOC(sizeof(dMass), kMemoryTagDynamics);
    if (block != nullptr) {
        mMassScratch = static_cast<dMass*>(block);
        dMassSetZero(mMassScratch);
    }
}

DYNController::~DYNController() {
    Clear();
    if (mMassScratch != nullptr) {
        Memory::Free(mMassScratch, static_cast<u32>(sizeof(dMass)));
        mMassScratch = nullptr;
    }
}

void DYNController::Reset() {
    // Motion, pending forces and the stored poses go back to rest at the origin, while the
    // description and shape stay. The body is destroyed with its joints detached instead of
    // destroyed, and the change flags are raised for the next one.
    mLinearVelocity = mAngularVelocity = {0.0f, 0.0f, 0.0f};
    mLinearImpulseSum = mAngularImpulseSum = {0.0f, 0.0f, 0.0f};
    mForceSum = mTorqueSum = {0.0f, 0.0f, 0.0f};
    mFramesWithoutStep = 0;
    mPreviousPosition = mCurrentPosition = mInterpolatedPosition = {0.0f, 0.0f, 0.0f};
    mPreviousRotation = mCurrentRotation = mInterpolatedRotation = Quaternion::Identity();
    mChangeFlags = kChangeAll;
    DestroyBody(false, false);
}

void DYNController::Clear() {
    DestroyBody(true, true);
}

void DYNController::DestroyBody(bool destroyJoints, bool clearShape) {
    // Joints are dealt with while the body still exists, either destroyed for good or merely
    // detached from it.
    if (destroyJoints) {
        DestroyAllJoints();
    } else if (mBody != nullptr) {
        DetachJoints();
    }
    if (mBody != nullptr) {
        // Destroying a geometry takes it off the body, so asking for the first one again walks
        // through them all. They go before the body because dBodyDestroy does not destroy
        // geometries, and they would stay behind in the space.
        for (dGeomID g = dBodyGetFirstGeom(mBody); g != nullptr; g = dBodyGetFirstGeom(mBody)) {
            dGeomDestroy(g);
        }
        dBodyDestroy(mBody);
        mBody = nullptr;
    }
    if (mManager != nullptr) {
        // mManager is cleared before the call, so the controller no longer refers to the manager
        // if it is reached again from there.
        SceneDynamicsManager* manager = mManager;
        mManager = nullptr;
        manager->ForgetBuiltController(this);
    }
    if (clearShape) {
        mComposite.Clear(true);
        mCenterOfMass = {0.0f, 0.0f, 0.0f};
    }
}

void DYNController::ForgetManager() {
    // Dropping the pointer first keeps DestroyBody from calling back into the manager that is
    // being forgotten.
    mManager = nullptr;
    DestroyBody(false, false);
}

bool DYNController::CopyFrom(const DYNController* other) {
    if (other == nullptr) {
        return false;
    }
    // Only the description is copied: type, sizes, limits, parameters and the composite list. The
    // body, owner, joints, velocities and poses remain this controller's own.
    mBodyType = other->mBodyType;
    mShapeSize = other->mShapeSize;
    mBodyOffset = other->mBodyOffset;
    mStateFlags = other->mStateFlags;
    mCategoryBits = other->mCategoryBits;
    mCollideBits = other->mCollideBits;
    mMass = other->mMass;
    mFriction = other->mFriction;
    mContactSoftness = other->mContactSoftness;
    mBounce = other->mBounce;
    mBounceThreshold = other->mBounceThreshold;
    mLinearDamping = other->mLinearDamping;
    mAngularDamping = other->mAngularDamping;
    mMaxLinearSpeed = other->mMaxLinearSpeed;
    mMaxAngularSpeed = other->mMaxAngularSpeed;
    mIdleLinearThreshold = other->mIdleLinearThreshold;
    mIdleAngularThreshold = other->mIdleAngularThreshold;
    mIdleTime = other->mIdleTime;
    mPositionLimitMin = other->mPositionLimitMin;
    mPositionLimitMax = other->mPositionLimitMax;
    // Copying from itself skips the list assignment; the other members are plain values, for which
    // it makes no difference.
    if (this != other) {
        mComposite = other->mComposite;
    }
    mCenterOfMass = other->mCenterOfMass;
    // Marks the copied values as changed, so that they are passed on to ODE.
    mChangeFlags = kChangeAll;
    return true;
}

void DYNController::ResetDescription() {
    // This only stores defaults: it raises no change flag and does not touch a body that is
    // already built.
    mStateFlags = kStateRotation | kStateGravity;
    mBodyType = kBodyNone;
    mCategoryBits = mCollideBits = 1;
    mIdleLinearThreshold = mIdleAngularThreshold = 0.01f;
    mIdleTime = 0.1f;
    mMass = 75.0f;
    mFriction = 1.0f;
    mContactSoftness = 1e-5f;
    mBounce = mBounceThreshold = 0.0f;
    mLinearDamping = mAngularDamping = {0.01f, 0.01f, 0.01f};
    mShapeSize = {1.0f, 1.0f, 1.0f};
    mMaxLinearSpeed = kNoSpeedLimit;
    mMaxAngularSpeed = 999.0f;
    mPositionLimitMin = {-9999.0f, -9999.0f, -9999.0f};
    mPositionLimitMax = {9999.0f, 9999.0f, 9999.0f};
    mBodyOffset = {0.0f, 0.0f, 0.0f};
    mComposite.Clear(true);
    mCenterOfMass = {0.0f, 0.0f, 0.0f};
}

// [SHAPE] ---------------------------------------------------------------

bool DYNController::CreateSphereBody(float radius) {
    if (!UsableSize(radius)) {
        return Refuse("sphere radius");
    }
    radius = std::fabs(radius);
    // Asking for the same shape again is a success that keeps the body and its joints; past this
    // point Clear destroys both.
    if (mBodyType == kBodySphere && mShapeSize.x == radius) {
        return true;
    }
    Clear();
    mBodyType = kBodySphere;
    // Only x is meaningful for a sphere; y and z keep whatever an earlier shape left there.
    mShapeSize.x = radius;
    mChangeFlags |= kChangeShape;
    return true;
}

bool DYNController::CreateBoxBody(const Vector3& size) {
    if (!UsableSize(size.x) || !UsableSize(size.y) || !UsableSize(size.z)) {
        return Refuse("box size");
    }
    // Signs are dropped before the comparison, so -2 and 2 describe the same edge and do not cause
    // a rebuild.
    const Vector3 edges = Abs(size);
    if (mBodyType == kBodyBox && mShapeSize.x == edges.x && mShapeSize.y == edges.y && mShapeSize.z == edges.z) {
        return true;
    }
    Clear();
    mBodyType = kBodyBox;
    mShapeSize = edges;
    mChangeFlags |= kChangeShape;
    return true;
}

bool DYNController::CreateCapsuleBody(float radius, float length, u8 axis) {
    // A length of 0 is accepted, unlike a radius of 0.
    if (!UsableSize(radius) || !Finite(length)) {
        return Refuse("capsule size");
    }
    radius = std::fabs(radius);
    length = std::fabs(length);
    if (mBodyType == kBodyCapsule && mShapeSize.x == radius && mShapeSize.y == length &&
        AxisCode(mShapeSize.z) == axis) {
        return true;
    }
    Clear();
    mBodyType = kBodyCapsule;
    // The axis code is kept as a float in z; a u8 converts exactly, so AxisCode returns the same
    // number.
    mShapeSize = {radius, length, static_cast<float>(axis)};
    mChangeFlags |= kChangeShape;
    return true;
}

void DYNController::CreateCompositeBody() {
    // Starts an empty composite. On a controller that is already composite it does nothing, so the
    // entries added so far stay. The order is this call, the AddComposite calls, then
    // FinalizeCompositeBody, which is what asks for the body to be built.
    if (mBodyType != kBodyComposite) {
        Clear();
        mBodyType = kBodyComposite;
    }
}

namespace {

bool AddComposite(Array<DYNController::CompositeGeometry, kMemoryTagDynamics>& list, u8 kind, const Vector3& size,
                  const Vector3& offset) {
    DYNController::CompositeGeometry entry;
    entry.kind = kind;
    entry.size = size;
    entry.offset = offset;
    // Add answers with an index, and a negative one means the entry could not be stored.
    return list.Add(entry) >= 0;
}

}  // namespace

bool DYNController::AddCompositeSphere(float radius, const Vector3& offset) {
    // Entries are taken only after CreateCompositeBody; a call in another state returns false
    // without a log message, unlike a bad size.
    if (mBodyType != kBodyComposite) {
        return false;
    }
    if (!UsableSize(radius) || !DYNOffsetUsable(offset)) {
        return Refuse("composite sphere");
    }
    return AddComposite(mComposite, kBodySphere, {std::fabs(radius), 0.0f, 0.0f}, offset);
}

bool DYNController::AddCompositeBox(const Vector3& size, const Vector3& offset) {
    if (mBodyType != kBodyComposite) {
        return false;
    }
    if (!UsableSize(size.x) || !UsableSize(size.y) || !UsableSize(size.z) || !DYNOffsetUsable(offset)) {
        return Refuse("composite box");
    }
    return AddComposite(mComposite, kBodyBox, Abs(size), offset);
}

bool DYNController::AddCompositeCapsule(float radius, float length, u8 axis, const Vector3& offset) {
    if (mBodyType != kBodyComposite) {
        return false;
    }
    if (!UsableSize(radius) || !Finite(length) || !DYNOffsetUsable(offset)) {
        return Refuse("composite capsule");
    }
    return AddComposite(mComposite, kBodyCapsule, {std::fabs(radius), std::fabs(length), static_cast<float>(axis)},
                        offset);
}

bool DYNController::FinalizeCompositeBody() {
    // A composite without entries would give a body with no geometry and no mass, so the build
    // request is not raised.
    if (mBodyType != kBodyComposite || mComposite.GetCount() == 0) {
        return false;
    }
    mChangeFlags |= kChangeShape;
    return true;
}

bool DYNController::SetBodyOffset(const Vector3& offset) {
    if (!DYNOffsetUsable(offset)) {
        return Refuse("body offset");
    }
    // No change flag is needed: BodyCenterLocal reads the offset whenever a pose passes between
    // the object and the body.
    mBodyOffset = offset;
    return true;
}

// [PARAMETERS] ----------------------------------------------------------

void DYNController::SetState(u16 flag, bool on, u32 change) {
    // Stores the flag at once; ApplyChanges later acts on the change bit. The cast is there
    // because the bit operations are done in int.
    mStateFlags = static_cast<u16>(on ? (mStateFlags | flag) : (mStateFlags & ~flag));
    mChangeFlags |= change;
}

bool DYNController::SetMass(float mass) {
    if (!Finite(mass) || !(mass >= 0.0f)) {
        return Refuse("mass");
    }
    // This value is a marker for a static body and not a weight: mMass keeps the earlier mass.
    if (mass == kStaticMass) {
        mStateFlags |= kStateStatic;
        mChangeFlags |= kChangeStatic;
        return true;
    }
    // An ordinary mass makes a static body dynamic again, and that needs its own change bit beside
    // the one for the mass.
    if ((mStateFlags & kStateStatic) != 0) {
        mStateFlags = static_cast<u16>(mStateFlags & ~kStateStatic);
        mChangeFlags |= kChangeStatic;
    }
    mMass = mass;
    mChangeFlags |= kChangeMass;
    return true;
}

// Each generated setter refuses NaN and infinity before storing, so a refused value leaves both
// the member and the change flags as they were.
#define DYN_SCALAR_SETTER(Name, member, flag, what) \
    bool DYNController::Name(float value) {         \
        if (!Finite(value)) {                       \
            return Refuse(what);                    \
        }                                           \
        member = value;                             \
        mChangeFlags |= flag;                       \
        return true;                                \
    }
#define DYN_VECTOR_SETTER(Name, member, flag, what) \
    bool DYNController::Name(const Vector3& value) { \
        if (!Finite(value)) {                        \
            return Refuse(what);                     \
        }                                            \
        member = value;                              \
        mChangeFlags |= flag;                        \
        return true;                                 \
    }

// The setters only record a value and its change bit. For a built body, ApplyChanges hands the
// ODE-side ones over, while the speed limit and damping are applied by ReadBack straight from the
// members.
DYN_SCALAR_SETTER(SetFriction, mFriction, kChangeFriction, "friction")
DYN_SCALAR_SETTER(SetContactSoftness, mContactSoftness, kChangeContactSoftness, "contact softness")
DYN_SCALAR_SETTER(SetBounce, mBounce, kChangeBounce, "bounce")
DYN_SCALAR_SETTER(SetBounceThreshold, mBounceThreshold, kChangeBounceThreshold, "bounce threshold")
DYN_SCALAR_SETTER(SetMaxLinearSpeed, mMaxLinearSpeed, kChangeMaxLinearSpeed, "linear speed limit")
DYN_SCALAR_SETTER(SetMaxAngularSpeed, mMaxAngularSpeed, kChangeMaxAngularSpeed, "angular speed limit")
DYN_SCALAR_SETTER(SetIdleLinearThreshold, mIdleLinearThreshold, kChangeIdleLinearThreshold, "idle threshold")
DYN_SCALAR_SETTER(SetIdleAngularThreshold, mIdleAngularThreshold, kChangeIdleAngularThreshold, "idle threshold")
DYN_VECTOR_SETTER(SetLinearDamping, mLinearDamping, kChangeLinearDamping, "linear damping")
DYN_VECTOR_SETTER(SetAngularDamping, mAngularDamping, kChangeAngularDamping, "angular damping")
DYN_VECTOR_SETTER(SetLinearVelocity, mLinearVelocity, kChangeLinearVelocity, "linear velocity")
DYN_VECTOR_SETTER(SetAngularVelocity, mAngularVelocity, kChangeAngularVelocity, "angular velocity")
#undef DYN_SCALAR_SETTER
#undef DYN_VECTOR_SETTER

bool DYNController::SetIdleTime(float seconds) {
    // Finite also rejects NaN, which would pass the "less than zero" test.
    if (!Finite(seconds) || seconds < 0.0f) {
        return Refuse("idle time");
    }
    mIdleTime = seconds;
    mChangeFlags |= kChangeIdleTime;
    return true;
}

bool DYNController::SetPositionLimits(const Vector3& minimum, const Vector3& maximum) {
    if (!Finite(minimum) || !Finite(maximum)) {
        return Refuse("position limits");
    }
    mPositionLimitMin = minimum;
    mPositionLimitMax = maximum;
    mChangeFlags |= kChangePositionLimits;
    return true;
}

void DYNController::SetCategoryBits(u16 bits) {
    mCategoryBits = bits;
    // Category and collide bits share one change bit, because ApplyChanges writes both to each
    // geometry together.
    mChangeFlags |= kChangeCategory;
}

void DYNController::SetCollideBits(u16 bits) {
    mCollideBits = bits;
    mChangeFlags |= kChangeCategory;
}

// The sums gather until the stepping functions use them. Each added value is finite, but their sum
// can still overflow, which StepForce checks for.
#define DYN_SUM_ADDER(Name, member, what)             \
    bool DYNController::Name(const Vector3& value) { \
        if (!Finite(value)) {                        \
            return Refuse(what);                     \
        }                                            \
        member += value;                             \
        return true;                                 \
    }

DYN_SUM_ADDER(AddForce, mForceSum, "force")
DYN_SUM_ADDER(AddTorque, mTorqueSum, "torque")
DYN_SUM_ADDER(AddLinearImpulse, mLinearImpulseSum, "impulse")
DYN_SUM_ADDER(AddAngularImpulse, mAngularImpulseSum, "impulse")
#undef DYN_SUM_ADDER

Object* DYNController::GetLastContactObject(u32 index) const {
    // Contacts keep an object ID instead of a pointer, and the object is looked up at the time of
    // the call. An ID of 0 stands for no object.
    if (index >= mLastContacts.GetCount() || mOwner == nullptr || mLastContacts[index].otherObjectID == 0) {
        return nullptr;
    }
    return DYNLink::Get()->FindObject(mOwner, mLastContacts[index].otherObjectID);
}

void DYNController::AddStepContact(const Vector3& position, const Vector3& normal, u32 otherObjectID) {
    // Contacts gather in mStepContacts, and ReadBack turns them into the last contacts.
    // ApplyForces and ApplyChanges empty the list, so contacts of a step have to be added after
    // those calls and before ReadBack.
    mStepContacts.Add(Contact{position, normal, otherObjectID});
    mTimeSinceLastCollision = 0.0f;
}

// [STEPPING] ------------------------------------------------------------

Vector3 DYNController::BodyCenterLocal() const {
    // ODE places a body by its centre of mass. For a composite that centre lies away from the
    // object's origin by mCenterOfMass, on top of the offset set by the user.
    return mBodyType == kBodyComposite ? mBodyOffset + mCenterOfMass : mBodyOffset;
}

bool DYNController::BuildBody(SceneDynamicsManager* manager, dxWorld* world, dxSpace* space) {
    if ((mChangeFlags & kChangeShape) == 0) {
        return false;
    }
    // The request is used up even when the checks below turn it down, so one raised flag gives one
    // attempt.
    mChangeFlags &= ~static_cast<u32>(kChangeShape);
    if (mBody != nullptr || mBodyType == kBodyNone || world == nullptr || space == nullptr) {
        return false;
    }
    dBodyID body = dBodyCreate(world);
    if (body == nullptr) {
        Log::Error(kLogCategory, "Dynamics: body could not be created");
        return false;
    }
    dBodySetPosition(body, 0, 0, 0);
    dBodySetForce(body, 0, 0, 0);
    dBodySetTorque(body, 0, 0, 0);
    dBodySetLinearVel(body, 0, 0, 0);
    dBodySetAngularVel(body, 0, 0, 0);
    dBodySetMaxAngularSpeed(body, 999);
    // Lets code that has only the ODE body find its controller again.
    dBodySetData(body, this);
    mBody = body;
    mManager = manager;
    if (manager != nullptr) {
        manager->AddBuiltController(this);
    }

    const bool isStatic = mMass == kStaticMass || (mStateFlags & kStateStatic) != 0;
    if (mMassScratch != nullptr) {
        const dReal total = mMass == kStaticMass ? 1.0 : static_cast<dReal>(mMass);
        dMass& m = *mMassScratch;
        switch (mBodyType) {
            case kBodySphere:
                dMassSetSphereTotal(&m, total, mShapeSize.x);
                break;
            case kBodyBox:
                dMassSetBoxTotal(&m, total, mShapeSize.x, mShapeSize.y, mShapeSize.z);
                break;
            case kBodyCapsule:
                dMassSetCapsuleTotal(&m, total, MassDirection(AxisCode(mShapeSize.z)), mShapeSize.x, mShapeSize.y);
                break;
            default: {
                dMassSetZero(&m);
                for (u32 i = 0; i < mComposite.GetCount(); ++i) {
                    dMass part;
                    CompositeMass(part, mComposite[i]);
                    // Each part's mass is moved to its place before adding, so the sum has the
                    // right centre and inertia.
                    dMassTranslate(&part, mComposite[i].offset.x, mComposite[i].offset.y, mComposite[i].offset.z);
                    dMassAdd(&m, &part);
                }
                mCenterOfMass = {0.0f, 0.0f, 0.0f};
                if (m.mass > 0) {
                    // Two equal parts at x = 0 and x = 2 give a centre of 1. The geometries then
                    // sit at -1 and +1 from the body, and the body itself is placed 1 further
                    // along X.
                    mCenterOfMass = {static_cast<float>(m.c[0]), static_cast<float>(m.c[1]),
                                     static_cast<float>(m.c[2])};
                    // ODE expects a body's mass to be centred on the body's origin, so the sum is
                    // shifted back by its own centre. The centre has to be saved first, as this
                    // call resets it.
                    dMassTranslate(&m, -m.c[0], -m.c[1], -m.c[2]);
                    dMassAdjust(&m, total);
                }
                break;
            }
        }
        // If the mass is refused, the body keeps the default one it was created with.
        if (MassUsable(m)) {
            dBodySetMass(body, &m);
        } else {
            Log::Warning(kLogCategory, "Dynamics: mass set-up refused");
        }
        // Comes after dBodySetMass, which works out the inverse mass again and would undo the
        // kinematic state.
        if (isStatic) {
            dBodySetKinematic(body);
        }
    } else if (isStatic) {
        dBodySetKinematic(body);
    }

    auto attach = [&](dGeomID geometry, u8 kind, const Vector3& size) {
        if (geometry == nullptr) {
            return;
        }
        // Attaching comes before TurnCapsule and before the offset position set for composites,
        // since ODE accepts geometry offsets only on a geometry that has a body.
        dGeomSetBody(geometry, body);
        if (kind == kBodyCapsule) {
            TurnCapsule(geometry, AxisCode(size.z));
        }
        dGeomSetData(geometry, mOwner);
        dGeomSetCategoryBits(geometry, mCategoryBits);
        dGeomSetCollideBits(geometry, mCollideBits);
    };
    if (mBodyType == kBodyComposite) {
        for (u32 i = 0; i < mComposite.GetCount(); ++i) {
            const CompositeGeometry& entry = mComposite[i];
            dGeomID geometry = CreateGeometry(space, entry.kind, entry.size);
            attach(geometry, entry.kind, entry.size);
            if (geometry != nullptr) {
                // Entry offsets are relative to the object, while ODE wants them relative to the
                // centre of mass.
                const Vector3 at = entry.offset - mCenterOfMass;
                dGeomSetOffsetPosition(geometry, at.x, at.y, at.z);
            }
        }
    } else {
        // A single shape sits at the body's origin; mBodyOffset moves the body itself, through
        // BodyCenterLocal.
        attach(CreateGeometry(space, mBodyType, mShapeSize), mBodyType, mShapeSize);
    }
    // The new body takes the object's pose whatever was interpolated.
    SyncBodyFromTransform(true);
    return true;
}

void DYNController::SyncBodyFromTransform(bool force) {
    if (mOwner == nullptr) {
        return;
    }
    Transform* transform = DYNLink::Get()->GetTransform(mOwner);
    if (transform == nullptr) {
        return;
    }
    Vector3 position;
    transform->GetGlobalTranslation(position);
    Quaternion rotation;
    transform->GetGlobalRotation(rotation);
    // A pose ODE cannot take is not passed on.
    if (!Finite(position) || !Finite(rotation)) {
        return;
    }
    // Interpolate writes this same pose into the transform, so a difference from it means that
    // something else has moved the object.
    const Vector3 d = position - mInterpolatedPosition;
    if (force || !(std::fabs(d.x) < kPoseTolerance && std::fabs(d.y) < kPoseTolerance && std::fabs(d.z) < kPoseTolerance)) {
        if (mBody != nullptr) {
            Vector3 center = BodyCenterLocal();
            transform->LocalToGlobal(center, true, true, false, false);
            center = ClampToWorld(center);
            // Checked after clamping, because clamping removes infinities but lets NaN through.
            if (Finite(center)) {
                dBodySetPosition(mBody, center.x, center.y, center.z);
            }
        }
        // Setting the three poses alike makes the object jump to its new place; otherwise the next
        // Interpolate would slide it over from the old one.
        mPreviousPosition = mCurrentPosition = mInterpolatedPosition = position;
    }
    const Quaternion& r = mInterpolatedRotation;
    if (force || !(std::fabs(rotation.x - r.x) < kPoseTolerance && std::fabs(rotation.y - r.y) < kPoseTolerance &&
          std::fabs(rotation.z - r.z) < kPoseTolerance && std::fabs(rotation.w - r.w) < kPoseTolerance)) {
        if (mBody != nullptr) {
            dQuaternion q;
            // Only the value sent to ODE is repaired. The stored poses keep the rotation as read,
            // so the comparison above matches on the next call.
            DYNToODE(Usable(rotation), q);
            dBodySetQuaternion(mBody, q);
        }
        mPreviousRotation = mCurrentRotation = mInterpolatedRotation = rotation;
    }
}

void DYNController::SetMassOnBody() {
    // dMassAdjust scales by new mass over old mass, so a scratch mass of zero cannot be used as
    // the starting point.
    if (mMassScratch == nullptr || mMass >= kStaticMass || mMassScratch->mass <= 0) {
        return;
    }
    // Worked out on a copy, so a refused mass leaves both the scratch and the body unchanged.
    // Going from 75 to 150 doubles the inertia along with the mass, and the shape's proportions
    // stay.
    dMass m = *mMassScratch;
    dMassAdjust(&m, mMass);
    if (MassUsable(m)) {
        *mMassScratch = m;
        dBodySetMass(mBody, mMassScratch);
    }
}

void DYNController::ApplyChanges(float updateTime) {
    if (mBody != nullptr && mChangeFlags != 0) {
        // A snapshot of the requests. The mass and static steps below add kChangeEnabled to
        // mChangeFlags, which is why that one test reads the member and not this copy.
        const u32 flags = mChangeFlags;
        const bool enabled = (mStateFlags & kStateEnabled) != 0;
        const bool rotation = (mStateFlags & kStateRotation) != 0;
        if (flags & kChangeAutoIdle) {
            dBodySetAutoDisableFlag(mBody, (mStateFlags & kStateAutoIdle) != 0);
        }
        if (flags & kChangeIdleLinearThreshold) {
            dBodySetAutoDisableLinearThreshold(mBody, mIdleLinearThreshold);
        }
        if (flags & kChangeIdleAngularThreshold) {
            dBodySetAutoDisableAngularThreshold(mBody, mIdleAngularThreshold);
        }
        if (flags & kChangeMaxAngularSpeed) {
            // With rotation switched off the limit becomes 0, which holds the body's spin at
            // nothing. The rotation step below sets the same value, so either change alone leaves
            // the right limit.
            dBodySetMaxAngularSpeed(mBody, rotation ? mMaxAngularSpeed : 0.0f);
        }
        if (flags & kChangeIdleTime) {
            dBodySetAutoDisableTime(mBody, mIdleTime);
        }
        if (flags & kChangeCollisions) {
            for (dGeomID g = dBodyGetFirstGeom(mBody); g != nullptr; g = dBodyGetNextGeom(g)) {
                (mStateFlags & kStateCollisions) != 0 ? dGeomEnable(g) : dGeomDisable(g);
            }
        }
        if (flags & kChangeCategory) {
            for (dGeomID g = dBodyGetFirstGeom(mBody); g != nullptr; g = dBodyGetNextGeom(g)) {
                dGeomSetCategoryBits(g, mCategoryBits);
                dGeomSetCollideBits(g, mCollideBits);
            }
        }
        if (flags & kChangeGravity) {
            dBodySetGravityMode(mBody, (mStateFlags & kStateGravity) != 0);
        }
        if (flags & kChangeRotation) {
            dBodySetGyroscopicMode(mBody, rotation);
            dBodySetMaxAngularSpeed(mBody, rotation ? mMaxAngularSpeed : 0.0f);
        }
        if (flags & kChangeLinearVelocity) {
            // ODE does not move a disabled body, so a real velocity wakes it. A zero velocity is
            // stored without waking it.
            if (enabled && !mLinearVelocity.IsZero()) {
                dBodyEnable(mBody);
            }
            dBodySetLinearVel(mBody, mLinearVelocity.x, mLinearVelocity.y, mLinearVelocity.z);
        }
        if (flags & kChangeAngularVelocity) {
            if (enabled && !mAngularVelocity.IsZero()) {
                dBodyEnable(mBody);
            }
            dBodySetAngularVel(mBody, mAngularVelocity.x, mAngularVelocity.y, mAngularVelocity.z);
        }
        if (flags & kChangeMass) {
            SetMassOnBody();
            // Setting a mass gives the body an inverse mass again, so the enabled step has to
            // follow and restore the kinematic state of a controller that is not enabled.
            mChangeFlags |= kChangeEnabled;
        }
        if (flags & kChangeStatic) {
            (mStateFlags & kStateStatic) != 0 ? dBodySetKinematic(mBody) : dBodySetDynamic(mBody);
            mChangeFlags |= kChangeEnabled;
        }
        if (mChangeFlags & kChangeEnabled) {
            if (enabled) {
                dBodyEnable(mBody);
                // A static body is enabled but stays kinematic.
                if ((mStateFlags & kStateStatic) == 0) {
                    dBodySetDynamic(mBody);
                }
            } else {
                dBodyDisable(mBody);
                // A controller that is not enabled is made kinematic as well as disabled, so that
                // it acts as an immovable body.
                dBodySetKinematic(mBody);
            }
        }
        // Comes after the enabled step, which may have woken the body, so that a request to be
        // idle wins.
        if (flags & kChangeIdle) {
            if (!enabled || (mStateFlags & kStateIdle) != 0) {
                dBodyDisable(mBody);
            } else {
                dBodyEnable(mBody);
            }
        }
        // The shape bit is left out because BuildBody uses it, and the transform bit is cleared
        // after the pose has been passed on below.
        mChangeFlags &= ~static_cast<u32>(
            kChangeAutoIdle | kChangeIdleLinearThreshold | kChangeIdleAngularThreshold | kChangeMaxLinearSpeed |
            kChangeMaxAngularSpeed | kChangeIdleTime | kChangeCollisions | kChangeCategory | kChangeGravity |
            kChangeRotation | kChangeLinearVelocity | kChangeAngularVelocity | kChangeMass | kChangeStatic |
            kChangeEnabled | kChangeIdle);
    }
    if (mBody != nullptr) {
        // Done after the velocities and states, and without force, so a body whose object has not
        // been moved keeps its simulated pose.
        SyncBodyFromTransform();
        mChangeFlags &= ~static_cast<u32>(kChangeTransform);
        ApplyJointValues();
    }
    mTimeSinceLastCollision += updateTime;
    // The last contacts stay until a step records new ones.
    mStepContacts.Clear(false);
}

namespace {

// Float sums past this (the largest float doubled, say) would leave ODE
// with infinities that stop the process.
constexpr dReal kForceLimit = 1e30;

// impulse / step + force * k in double; 0 (usable cleared) for a sum that
// overflowed to an infinity, and within the limit.
dReal StepForce(float impulse, float force, dReal inverseStep, dReal k, bool& usable) {
    // The setters let in finite values only, but adding them up in float can still reach infinity.
    // Such an axis gives 0, and the others are still applied.
    if (!std::isfinite(impulse) || !std::isfinite(force)) {
        usable = false;
        return 0;
    }
    // With a step of 0.02, an impulse of 3 becomes a force of 150, which over that one step
    // changes the momentum by 3.
    const dReal v = static_cast<dReal>(impulse) * inverseStep + static_cast<dReal>(force) * k;
    return v < -kForceLimit ? -kForceLimit : (v > kForceLimit ? kForceLimit : v);
}

}  // namespace

void DYNController::ApplyForces(float stepTime) {
    if (mBody != nullptr) {
        // A controller that is not enabled has its forces and velocities wiped at each step, so
        // nothing left in ODE moves it later.
        if ((mStateFlags & kStateEnabled) == 0) {
            dBodySetForce(mBody, 0, 0, 0);
            dBodySetTorque(mBody, 0, 0, 0);
            dBodySetLinearVel(mBody, 0, 0, 0);
            dBodySetAngularVel(mBody, 0, 0, 0);
        } else {
            // The force sum is averaged over the frames that passed without a step: with one such
            // frame k is 1/2, so a sum of 20 is applied as 10. Impulses are not averaged.
            const dReal k = 1.0 / (static_cast<dReal>(mFramesWithoutStep) + 1.0);
            // stepTime has to be above zero, since impulses are divided by it.
            const dReal inverseStep = 1.0 / static_cast<dReal>(stepTime);
            dReal force[3];
            dReal torque[3];
            bool usable = true;
            const float linearImpulse[3] = {mLinearImpulseSum.x, mLinearImpulseSum.y, mLinearImpulseSum.z};
            const float angularImpulse[3] = {mAngularImpulseSum.x, mAngularImpulseSum.y, mAngularImpulseSum.z};
            const float forceSum[3] = {mForceSum.x, mForceSum.y, mForceSum.z};
            const float torqueSum[3] = {mTorqueSum.x, mTorqueSum.y, mTorqueSum.z};
            for (int i = 0; i < 3; ++i) {
                force[i] = StepForce(linearImpulse[i], forceSum[i], inverseStep, k, usable);
                torque[i] = StepForce(angularImpulse[i], torqueSum[i], inverseStep, k, usable);
            }
            if (!usable) {
                Log::Warning(kLogCategory, "Dynamics: forces out of range refused");
            }
            const dReal sum = std::fabs(force[0]) + std::fabs(force[1]) + std::fabs(force[2]) +
                              std::fabs(torque[0]) + std::fabs(torque[1]) + std::fabs(torque[2]);
            // Next to nothing to apply leaves a sleeping body asleep; anything larger wakes it
            // first, as ODE would not move it otherwise.
            if (sum >= 1e-6) {
                if (!dBodyIsEnabled(mBody)) {
                    dBodyEnable(mBody);
                }
                dBodySetForce(mBody, force[0], force[1], force[2]);
                dBodySetTorque(mBody, torque[0], torque[1], torque[2]);
            }
        }
        TurnHinge2Wheels();
    }
    // Impulses act in one sub-step and are cleared here. The force and torque sums stay until
    // EndUpdate, so each sub-step of an update applies them, from the second one on with k = 1.
    mFramesWithoutStep = 0;
    mLinearImpulseSum = mAngularImpulseSum = {0.0f, 0.0f, 0.0f};
    mStepContacts.Clear(false);
}

namespace {

// Each component times clamp(1 - damping * step, 0, 1) of its axis.
bool Damp(Vector3& v, const Vector3& damping, float stepTime) {
    // False means that no axis has damping worth applying, and the caller then skips writing the
    // velocity back to ODE.
    if (!(damping.x > 1e-6f || damping.y > 1e-6f || damping.z > 1e-6f)) {
        return false;
    }
    auto factor = [stepTime](float d) {
        // Damping 0.5 with a step of 0.02 gives 0.99. Damping 100 would give -1 and reverse the
        // motion, so it is held at 0; negative damping is held at 1 and adds no speed.
        const float f = 1.0f - d * stepTime;
        return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
    };
    v = {v.x * factor(damping.x), v.y * factor(damping.y), v.z * factor(damping.z)};
    return true;
}

}  // namespace

void DYNController::KeepBodyInBounds() {
    // Needs a body; both calls in ReadBack test for one.
    const dReal* p = dBodyGetPosition(mBody);
    if (!Finite(p, 3) || !Finite(dBodyGetLinearVel(mBody), 3) || !Finite(dBodyGetAngularVel(mBody), 3) ||
        !Finite(dBodyGetQuaternion(mBody), 4)) {
        // Back to the last good pose, at rest.
        Log::Warning(kLogCategory, "Dynamics: body stopped after a step out of range");
        // mCurrentPosition and mCurrentRotation still hold the pose before the bad step, because
        // ReadBackTransform runs after this check.
        const Quaternion rotation = Usable(mCurrentRotation);
        Vector3 center = BodyCenterLocal();
        // The stored position is the object's, so the rotated centre is added to get back to the
        // body's position.
        rotation.RotateVector(center, center);
        const Vector3 at = ClampToWorld(mCurrentPosition + center);
        dQuaternion q;
        DYNToODE(rotation, q);
        dBodySetPosition(mBody, at.x, at.y, at.z);
        dBodySetQuaternion(mBody, q);
        dBodySetLinearVel(mBody, 0, 0, 0);
        dBodySetAngularVel(mBody, 0, 0, 0);
        dBodySetForce(mBody, 0, 0, 0);
        dBodySetTorque(mBody, 0, 0, 0);
        return;
    }
    // Here only the position is pulled back; the velocity is kept.
    if (std::fabs(p[0]) > kWorldLimit || std::fabs(p[1]) > kWorldLimit || std::fabs(p[2]) > kWorldLimit) {
        const Vector3 at = ClampToWorld(DYNFromODE(p));
        dBodySetPosition(mBody, at.x, at.y, at.z);
    }
}

void DYNController::ReadBack(float stepTime) {
    if (mBody != nullptr) {
        // Runs before anything is read, so that a broken step does not reach the velocities and
        // poses stored here.
        KeepBodyInBounds();
    }
    const bool awake = mBody != nullptr && dBodyIsEnabled(mBody) != 0;
    if (mBody != nullptr) {
        // ODE may have put the body to sleep or woken it by itself. The state follows without
        // raising a change bit, so this is not sent back as a request.
        mStateFlags = static_cast<u16>(awake ? (mStateFlags & ~kStateIdle) : (mStateFlags | kStateIdle));
    }
    if (awake && (mStateFlags & kStateEnabled) != 0) {
        mLinearVelocity = DYNFromODE(dBodyGetLinearVel(mBody));
        if ((mStateFlags & kStateRotation) != 0) {
            mAngularVelocity = DYNFromODE(dBodyGetAngularVel(mBody));
        }
        // Damping comes before the speed limit, so the limit is tested against the speed the body
        // really keeps.
        if (Damp(mLinearVelocity, mLinearDamping, stepTime)) {
            dBodySetLinearVel(mBody, mLinearVelocity.x, mLinearVelocity.y, mLinearVelocity.z);
        }
        if (Damp(mAngularVelocity, mAngularDamping, stepTime)) {
            dBodySetAngularVel(mBody, mAngularVelocity.x, mAngularVelocity.y, mAngularVelocity.z);
        }
        if (mMaxLinearSpeed < kNoSpeedLimit) {
            const float speed = mLinearVelocity.Length();
            if (speed > mMaxLinearSpeed) {
                // A velocity of (3, 4, 0) has speed 5; with a limit of 2.5 the factor is 0.5 and
                // the result (1.5, 2, 0), so the direction is kept.
                mLinearVelocity = mLinearVelocity * (speed < 1e-6f ? 0.0f : mMaxLinearSpeed / speed);
                dBodySetLinearVel(mBody, mLinearVelocity.x, mLinearVelocity.y, mLinearVelocity.z);
            }
        }
        if ((mStateFlags & kStatePositionLimits) != 0) {
            // The limits apply to the body's position, which differs from the object's by the
            // rotated centre.
            const Vector3 at = DYNFromODE(dBodyGetPosition(mBody));
            float p[3] = {at.x, at.y, at.z};
            float v[3] = {mLinearVelocity.x, mLinearVelocity.y, mLinearVelocity.z};
            const float lo[3] = {mPositionLimitMin.x, mPositionLimitMin.y, mPositionLimitMin.z};
            const float hi[3] = {mPositionLimitMax.x, mPositionLimitMax.y, mPositionLimitMax.z};
            bool clamped = false;
            for (int i = 0; i < 3; ++i) {
                // With limits of 0 and 10 on Y, a body at y = -0.5 moving at (1, -3, 0) is set to
                // y = 0 and goes on at (1, 0, 0): only the axis that hit the limit is stopped.
                const float c = p[i] < lo[i] ? lo[i] : (p[i] > hi[i] ? hi[i] : p[i]);
                if (c != p[i]) {
                    p[i] = c;
                    v[i] = 0.0f;
                    clamped = true;
                }
            }
            if (clamped) {
                mLinearVelocity = {v[0], v[1], v[2]};
                dBodySetPosition(mBody, p[0], p[1], p[2]);
                dBodySetLinearVel(mBody, v[0], v[1], v[2]);
            }
        }
        // Comes after the limits, so the stored pose is the corrected one.
        ReadBackTransform();
    } else {
        // A sleeping or missing body reports no motion. Its stored poses are not touched.
        mLinearVelocity = mAngularVelocity = {0.0f, 0.0f, 0.0f};
    }
    if (mBody != nullptr) {
        // Checked once more because the position limits and the velocities written above may have
        // changed the body since the first call.
        KeepBodyInBounds();
    }
    // A step without contacts leaves the earlier ones readable through GetLastContactObject.
    if (mStepContacts.GetCount() != 0) {
        // A swap keeps both blocks: no copy and no allocation per sub-step.
        std::swap(mLastContacts, mStepContacts);
        mStepContacts.Clear(false);
    }
}

void DYNController::ReadBackTransform() {
    // The old current pose becomes the start of the interpolation, so this has to run once per
    // step and before the new pose is read.
    mPreviousPosition = mCurrentPosition;
    mPreviousRotation = mCurrentRotation;
    Transform* transform = mOwner != nullptr ? DYNLink::Get()->GetTransform(mOwner) : nullptr;
    if ((mStateFlags & kStateRotation) != 0) {
        // The rotation is needed first, since it turns the centre that is subtracted below.
        mCurrentRotation = DYNFromODEQuaternion(dBodyGetQuaternion(mBody));
    } else if (transform != nullptr) {
        // With rotation switched off, the object's own rotation is the valid one, whoever sets it.
        transform->GetGlobalRotation(mCurrentRotation);
    }
    Vector3 center = BodyCenterLocal();
    mCurrentRotation.RotateVector(center, center);
    // The reverse of the placing in SyncBodyFromTransform: with a centre of (0, 1, 0), no rotation
    // and a body at (5, 3, 0), the object is at (5, 2, 0).
    mCurrentPosition = DYNFromODE(dBodyGetPosition(mBody)) - center;
}

void DYNController::EndUpdate(float alpha) {
    // Closes an update after its sub-steps: the force sums and the remaining change bits are
    // dropped here, so forces have to be added again for the next update.
    Interpolate(alpha);
    mForceSum = mTorqueSum = {0.0f, 0.0f, 0.0f};
    mChangeFlags = 0;
}

void DYNController::Interpolate(float alpha) {
    const bool awake = mBody != nullptr && (mStateFlags & kStateEnabled) != 0 && dBodyIsEnabled(mBody) != 0;
    Transform* transform = mOwner != nullptr ? DYNLink::Get()->GetTransform(mOwner) : nullptr;
    // For a body at rest the transform is not written; only the stored pose moves on to the
    // current one.
    if (!awake || transform == nullptr) {
        mInterpolatedPosition = mCurrentPosition;
        mInterpolatedRotation = mCurrentRotation;
        return;
    }
    if ((mStateFlags & kStateRotation) != 0) {
        mInterpolatedRotation = Slerp(mPreviousRotation, mCurrentRotation, alpha);
        transform->SetRotation(mInterpolatedRotation, Transform::kSpaceGlobal);
    } else {
        // The rotation came from the object itself, so it is not written back.
        mInterpolatedRotation = mCurrentRotation;
    }
    // alpha runs from the previous step's pose at 0 to the current one at 1: between x = 4 and x =
    // 8, an alpha of 0.25 shows the object at 5. The drawn pose therefore trails the simulated one
    // slightly.
    mInterpolatedPosition = mPreviousPosition + (mCurrentPosition - mPreviousPosition) * alpha;
    transform->SetTranslation(mInterpolatedPosition, Transform::kSpaceGlobal);
}
