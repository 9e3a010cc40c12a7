#pragma once

// DYNController: one object's rigid body in its scene's physics world. It
// holds the body's description (shape, mass, contact and damping values,
// limits, state switches), the changes not yet handed to the body, the
// forces and impulses of the update, the recent contacts and the ODE body
// built for it. The scene's SceneDynamicsManager drives it: at each update
// that steps the world it builds the missing body, applies the changes,
// applies forces before each sub-step, reads the body back after each one
// and writes an interpolated pose into the owner's transform.
//
// Setters store the value and raise its change flag; the next stepped
// update passes it to ODE. Values ODE would stop the process on (NaN,
// infinities, a mass not above 0, a zero size) are refused with a warning
// and the stored value stays.
//
// Sections: [LIFETIME] [SHAPE] [PARAMETERS] [JOINTS] [STEPPING]
// [SAVED FORM] (joints in DYNControllerJoints.cpp, the saved form in
// DYNControllerFile.cpp).

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"

class File;
class Object;
class SceneDynamicsManager;
struct dMass;
struct dxBody;
struct dxJoint;
struct dxSpace;
struct dxWorld;

// Offsets (the body's, composite geometries') ODE can place: finite and
// within 1e6 on each axis.
bool DYNOffsetUsable(const Vector3& offset);

class DYNController {
public:
    enum : u16 {
        kStateEnabled = 0x0002,
        kStateCollisions = 0x0004,
        kStateRotation = 0x0008,
        kStatePositionLimits = 0x0010,
        kStateGravity = 0x0020,
        kStateAutoIdle = 0x0040,
        kStateIdle = 0x0080,
        kStateStatic = 0x0100,
    };
    enum : u32 {
        kChangeMass = 0x00000001,
        kChangeFriction = 0x00000002,
        kChangeContactSoftness = 0x00000004,
        kChangeBounce = 0x00000008,
        kChangeBounceThreshold = 0x00000010,
        kChangeLinearDamping = 0x00000020,
        kChangeAngularDamping = 0x00000040,
        kChangeMaxLinearSpeed = 0x00000080,
        kChangeLinearVelocity = 0x00000100,
        kChangeMaxAngularSpeed = 0x00000200,
        kChangeAngularVelocity = 0x00000400,
        kChangePositionLimits = 0x00000800,
        kChangeEnabled = 0x00001000,
        kChangeCollisions = 0x00002000,
        kChangeRotation = 0x00004000,
        kChangePositionLimitsEnabled = 0x00008000,
        kChangeGravity = 0x00010000,
        kChangeAutoIdle = 0x00020000,
        kChangeIdleLinearThreshold = 0x00040000,
        kChangeIdleAngularThreshold = 0x00080000,
        kChangeIdleTime = 0x00100000,
        kChangeIdle = 0x00200000,
        kChangeStatic = 0x00400000,
        kChangeTransform = 0x00800000,
        kChangeCategory = 0x01000000,
        kChangeShape = 0x02000000,
        kChangeJoints = 0x04000000,
        kChangeDefault = 0xF9FFFFFF,
        kChangeAll = 0xFFFFFFFF,
    };
    enum : u8 { kBodyNone = 0, kBodySphere = 1, kBodyBox = 2, kBodyCapsule = 3, kBodyComposite = 4 };
    // The largest float: a mass that makes the body static.
    static constexpr float kStaticMass = 3.4028235e38f;
    // A linear speed limit at or above this means none.
    static constexpr float kNoSpeedLimit = 9999.0f;

    struct CompositeGeometry {
        u16 reserved = 0;
        u8 kind = 0;
        // As the shape size: radius; edges; radius, length, axis code.
        Vector3 size = {0.0f, 0.0f, 0.0f};
        // From the body offset, in the object's local space.
        Vector3 offset = {0.0f, 0.0f, 0.0f};
    };
    struct Contact {
        Vector3 position;
        Vector3 normal;
        // The other geometry's object, 0 when it has none.
        u32 otherObjectID;
    };

    // [LIFETIME]
    DYNController();
    // Clears the body, then frees the mass scratch and the lists.
    virtual ~DYNController();
    DYNController(const DYNController&) = delete;
    DYNController& operator=(const DYNController&) = delete;

    Object* GetOwner() const { return mOwner; }
    void SetOwner(Object* owner) { mOwner = owner; }

    // Raises the transform flag; the owner calls it when it moves.
    virtual void OnTransformChanged() { mChangeFlags |= kChangeTransform; }
    // Zeroes velocities, sums, counters and poses, raises every flag and
    // destroys the body; shape and parameters stay, and the body is built
    // again at the next stepped update.
    virtual void Reset();
    // Destroys the body and its joints and empties the composite list.
    void Clear();
    void DestroyBody(bool destroyJoints, bool clearShape);
    // Copies the description (not the body, joints, velocities or sums) and
    // raises every flag; false for null.
    virtual bool CopyFrom(const DYNController* other);

    // [SHAPE]
    // Each replaces the body (and its joints) unless type and sizes match;
    // sizes are stored as absolute values. False for a refused size.
    bool CreateSphereBody(float radius);
    bool CreateBoxBody(const Vector3& size);
    // axis: 0 X, 1 Y, 2 and above Z.
    bool CreateCapsuleBody(float radius, float length, u8 axis);
    void CreateCompositeBody();
    // False unless the body is composite, for a refused size or when the
    // list cannot grow.
    bool AddCompositeSphere(float radius, const Vector3& offset);
    bool AddCompositeBox(const Vector3& size, const Vector3& offset);
    bool AddCompositeCapsule(float radius, float length, u8 axis, const Vector3& offset);
    // Raises the shape flag for a composite body with geometries.
    bool FinalizeCompositeBody();

    u8 GetBodyType() const { return mBodyType; }
    const Vector3& GetShapeSize() const { return mShapeSize; }
    u32 GetCompositeGeometryCount() const { return mComposite.GetCount(); }
    const CompositeGeometry& GetCompositeGeometryAt(u32 index) const { return mComposite[index]; }
    const Vector3& GetCenterOfMass() const { return mCenterOfMass; }
    const Vector3& GetBodyOffset() const { return mBodyOffset; }
    bool SetBodyOffset(const Vector3& offset);

    // [PARAMETERS]
    u32 GetChangeFlags() const { return mChangeFlags; }
    void RaiseChangeFlags(u32 flags) { mChangeFlags |= flags; }
    u16 GetStateFlags() const { return mStateFlags; }
    bool HasState(u16 flag) const { return (mStateFlags & flag) != 0; }
    // Sets or clears one state switch and raises its change flag.
    void SetEnabled(bool on) { SetState(kStateEnabled, on, kChangeEnabled); }
    void SetCollisionsEnabled(bool on) { SetState(kStateCollisions, on, kChangeCollisions); }
    void SetRotationEnabled(bool on) { SetState(kStateRotation, on, kChangeRotation); }
    void SetPositionLimitsEnabled(bool on) { SetState(kStatePositionLimits, on, kChangePositionLimitsEnabled); }
    void SetGravityEnabled(bool on) { SetState(kStateGravity, on, kChangeGravity); }
    void SetAutoIdleEnabled(bool on) { SetState(kStateAutoIdle, on, kChangeAutoIdle); }
    void SetIdle(bool on) { SetState(kStateIdle, on, kChangeIdle); }
    // The static switch alone (the stored mass stays); nothing is raised
    // when it already matches.
    void SetStatic(bool on) {
        if (HasState(kStateStatic) != on) {
            SetState(kStateStatic, on, kChangeStatic);
        }
    }

    float GetMass() const { return mMass; }
    // The largest float sets the static flag without storing; any other
    // mass (0 included: the body then keeps the mass it has) clears it and
    // is stored.
    bool SetMass(float mass);
    float GetFriction() const { return mFriction; }
    bool SetFriction(float friction);
    float GetContactSoftness() const { return mContactSoftness; }
    bool SetContactSoftness(float softness);
    float GetBounce() const { return mBounce; }
    bool SetBounce(float bounce);
    float GetBounceThreshold() const { return mBounceThreshold; }
    bool SetBounceThreshold(float threshold);
    const Vector3& GetLinearDamping() const { return mLinearDamping; }
    bool SetLinearDamping(const Vector3& damping);
    const Vector3& GetAngularDamping() const { return mAngularDamping; }
    bool SetAngularDamping(const Vector3& damping);
    float GetMaxLinearSpeed() const { return mMaxLinearSpeed; }
    bool SetMaxLinearSpeed(float speed);
    float GetMaxAngularSpeed() const { return mMaxAngularSpeed; }
    bool SetMaxAngularSpeed(float speed);
    const Vector3& GetLinearVelocity() const { return mLinearVelocity; }
    bool SetLinearVelocity(const Vector3& velocity);
    const Vector3& GetAngularVelocity() const { return mAngularVelocity; }
    bool SetAngularVelocity(const Vector3& velocity);
    const Vector3& GetPositionLimitMin() const { return mPositionLimitMin; }
    const Vector3& GetPositionLimitMax() const { return mPositionLimitMax; }
    bool SetPositionLimits(const Vector3& minimum, const Vector3& maximum);
    float GetIdleLinearThreshold() const { return mIdleLinearThreshold; }
    bool SetIdleLinearThreshold(float threshold);
    float GetIdleAngularThreshold() const { return mIdleAngularThreshold; }
    bool SetIdleAngularThreshold(float threshold);
    float GetIdleTime() const { return mIdleTime; }
    // Not below 0.
    bool SetIdleTime(float seconds);
    u16 GetCategoryBits() const { return mCategoryBits; }
    u16 GetCollideBits() const { return mCollideBits; }
    void SetCategoryBits(u16 bits);
    void SetCollideBits(u16 bits);

    // World-space forces and torques act for every sub-step of the update;
    // impulses act once, as a force over the next sub-step.
    bool AddForce(const Vector3& force);
    bool AddTorque(const Vector3& torque);
    bool AddLinearImpulse(const Vector3& impulse);
    bool AddAngularImpulse(const Vector3& impulse);

    // Contacts of the last sub-step that had any in the latest stepped
    // update; the other object is looked up in the owner's scene.
    u32 GetLastContactCount() const { return mLastContacts.GetCount(); }
    const Contact& GetLastContactAt(u32 index) const { return mLastContacts[index]; }
    Object* GetLastContactObject(u32 index) const;
    float GetTimeSinceLastCollision() const { return mTimeSinceLastCollision; }
    u8 GetFramesWithoutStep() const { return mFramesWithoutStep; }

    // The built body, or null.
    dxBody* GetBody() const { return mBody; }
    const Vector3& GetInterpolatedPosition() const { return mInterpolatedPosition; }
    const Quaternion& GetInterpolatedRotation() const { return mInterpolatedRotation; }

    // [JOINTS] Records keyed by a u32 name hash, in key order. Anchors and
    // axes are in the owner's local space (anchors as points without
    // scale), angles in radians. The ODE joint of a record is built at the
    // next stepped update after its creation (or a reset) at which the
    // other object has a body; anchors and axes reach ODE only then, the
    // other values at each stepped update after they change.
    enum : u8 { kJointBall = 1, kJointHinge = 2, kJointHinge2 = 3, kJointSlider = 4, kJointUniversal = 5 };
    static constexpr u32 kJointValueCount = 17;
    struct Joint {
        u8 kind = 0;
        // 1 while the values are to be passed to ODE.
        u8 dirty = 0;
        // The other object, 0 for the world.
        u32 otherObjectID = 0;
        dxJoint* joint = nullptr;
        // By kind (A anchor, X axis: three values each):
        //   ball: A
        //   hinge: A, X, low stop, high stop, stop ERP, stop CFM
        //   hinge-2: A, X1, X2, suspension ERP, suspension CFM, low stop,
        //     high stop, stop ERP, stop CFM, axis-2 motor speed, max force
        //   slider: X, low stop, high stop, stop ERP, stop CFM, bounce
        //   universal: A, X1, X2, then low stop, high stop, stop ERP and
        //     stop CFM of axis 1, then of axis 2
        float values[kJointValueCount] = {};
    };

    // False without a body type, for a key in use, or for an other object
    // that is the owner or has no id. other may be null: the world.
    bool CreateBallJoint(u32 key, Object* other);
    bool CreateHingeJoint(u32 key, Object* other);
    bool CreateHinge2Joint(u32 key, Object* other);
    bool CreateSliderJoint(u32 key, Object* other);
    bool CreateUniversalJoint(u32 key, Object* other);
    // The ODE joint (when built) and the record go.
    void DestroyJoint(u32 key);
    void DestroyAllJoints();
    u32 GetJointCount() const { return mJoints.GetCount(); }
    u32 GetJointKeyAt(u32 index) const { return mJoints.GetKeyAt(index); }
    const Joint* FindJoint(u32 key) const;

    // Setters answer false for an unknown key, a record of another kind or
    // a refused value (NaN; infinities too except for stops), and then
    // change nothing. ERP, CFM and bounce are clamped to [0, 1], angle
    // stops to [-pi, pi]; a negative max force becomes 0.
    bool SetBallJointAnchor(u32 key, const Vector3& anchor);
    bool SetHingeJointAnchor(u32 key, const Vector3& anchor);
    bool SetHingeJointAxis(u32 key, const Vector3& axis);
    bool SetHingeJointAxisAngleLimitMin(u32 key, float radians);
    bool SetHingeJointAxisAngleLimitMax(u32 key, float radians);
    bool SetHingeJointAxisAngleLimitERP(u32 key, float erp);
    bool SetHingeJointAxisAngleLimitCFM(u32 key, float cfm);
    bool SetHinge2JointAnchor(u32 key, const Vector3& anchor);
    bool SetHinge2JointAxis1(u32 key, const Vector3& axis);
    bool SetHinge2JointAxis2(u32 key, const Vector3& axis);
    bool SetHinge2JointAxis1AngleLimitMin(u32 key, float radians);
    bool SetHinge2JointAxis1AngleLimitMax(u32 key, float radians);
    bool SetHinge2JointAxis1AngleLimitERP(u32 key, float erp);
    bool SetHinge2JointAxis1AngleLimitCFM(u32 key, float cfm);
    bool SetHinge2JointAxis1SuspensionERP(u32 key, float erp);
    bool SetHinge2JointAxis1SuspensionCFM(u32 key, float cfm);
    bool SetHinge2JointAxis2MotorSpeed(u32 key, float speed);
    bool SetHinge2JointAxis2MotorMaxForce(u32 key, float force);
    bool SetSliderJointAxis(u32 key, const Vector3& axis);
    bool SetSliderJointAxisPositionLimitMin(u32 key, float position);
    bool SetSliderJointAxisPositionLimitMax(u32 key, float position);
    bool SetSliderJointAxisPositionLimitERP(u32 key, float erp);
    bool SetSliderJointAxisPositionLimitCFM(u32 key, float cfm);
    bool SetSliderJointAxisPositionLimitBounce(u32 key, float bounce);
    bool SetUniversalJointAnchor(u32 key, const Vector3& anchor);
    bool SetUniversalJointAxis1(u32 key, const Vector3& axis);
    bool SetUniversalJointAxis2(u32 key, const Vector3& axis);
    bool SetUniversalJointAxis1AngleLimitMin(u32 key, float radians);
    bool SetUniversalJointAxis1AngleLimitMax(u32 key, float radians);
    bool SetUniversalJointAxis1AngleLimitERP(u32 key, float erp);
    bool SetUniversalJointAxis1AngleLimitCFM(u32 key, float cfm);
    bool SetUniversalJointAxis2AngleLimitMin(u32 key, float radians);
    bool SetUniversalJointAxis2AngleLimitMax(u32 key, float radians);
    bool SetUniversalJointAxis2AngleLimitERP(u32 key, float erp);
    bool SetUniversalJointAxis2AngleLimitCFM(u32 key, float cfm);

    // [STEPPING] (the scene's dynamics manager calls these)
    // Builds the body when the shape flag is raised.
    bool BuildBody(SceneDynamicsManager* manager, dxWorld* world, dxSpace* space);
    // Builds the ODE joints of unbuilt records when the joints flag is
    // raised; clears it. True when any was built.
    bool BuildJoints(dxWorld* world);
    void ApplyChanges(float updateTime);
    void ApplyForces(float stepTime);
    void ReadBack(float stepTime);
    void EndUpdate(float alpha);
    // Body pose from the owner's transform when the owner was moved (or
    // always, with force).
    void SyncBodyFromTransform(bool force = false);
    // One more update that did not step.
    void CountFrameWithoutStep() {
        if (mFramesWithoutStep < 0xFF) {
            ++mFramesWithoutStep;
        }
    }
    // A contact of the current sub-step; the time since the last
    // collision restarts even when the list cannot grow.
    void AddStepContact(const Vector3& position, const Vector3& normal, u32 otherObjectID);
    SceneDynamicsManager* GetManager() const { return mManager; }
    // The manager's count of the last update that found this controller
    // in its scene.
    u32 GetCollectStamp() const { return mCollectStamp; }
    void SetCollectStamp(u32 stamp) { mCollectStamp = stamp; }
    // The manager's world is going away: the body goes first.
    void ForgetManager();

    // [SAVED FORM]
    bool Save(File& file) const;
    // version: the object record's. False, after a logged error, for a
    // chunk that does not fit; the default description then stays.
    bool Load(File& file, u32 version);

private:
    void SetState(u16 flag, bool on, u32 change);
    void ResetDescription();
    // The object-local point of the body's centre.
    Vector3 BodyCenterLocal() const;
    void ReadBackTransform();
    // A body ODE moved out of range or to non-finite values is put back.
    void KeepBodyInBounds();
    void Interpolate(float alpha);
    void SetMassOnBody();
    // Joint helpers (DYNControllerJoints.cpp).
    bool CreateJoint(u32 key, Object* other, u8 kind);
    Joint* FindJointOfKind(u32 key, u8 kind);
    bool SetJointVector(u32 key, u8 kind, u32 index, const Vector3& value, bool axis);
    bool SetJointValue(u32 key, u8 kind, u32 index, float value, u8 rule);
    bool BuildJoint(dxWorld* world, Joint& record);
    // The body of the record's other object (null for the world), and
    // whether that object can take part: false when it is gone, has no
    // body or has one in another world.
    bool OtherBody(const Joint& record, dxBody*& body) const;
    // ODE joints go, the records stay, to be built again.
    void DetachJoints();
    void ApplyJointValues();
    // Hinge-2 wheels turn about their axle; a two-axis joint whose axes
    // have come parallel is off until they part.
    void TurnHinge2Wheels();

    Object* mOwner = nullptr;
    u32 mChangeFlags = kChangeDefault;
    u16 mStateFlags = kStateRotation | kStateGravity;
    u8 mBodyType = kBodyNone;
    u8 mFramesWithoutStep = 0;
    u16 mCategoryBits = 1;
    u16 mCollideBits = 1;
    float mIdleLinearThreshold = 0.01f;
    float mIdleAngularThreshold = 0.01f;
    float mIdleTime = 0.1f;
    float mMass = 75.0f;
    float mFriction = 1.0f;
    float mContactSoftness = 1e-5f;
    float mBounce = 0.0f;
    float mBounceThreshold = 0.0f;
    Vector3 mLinearDamping = {0.01f, 0.01f, 0.01f};
    Vector3 mAngularDamping = {0.01f, 0.01f, 0.01f};
    Vector3 mShapeSize = {1.0f, 1.0f, 1.0f};
    Vector3 mLinearImpulseSum = {0.0f, 0.0f, 0.0f};
    Vector3 mAngularImpulseSum = {0.0f, 0.0f, 0.0f};
    Vector3 mForceSum = {0.0f, 0.0f, 0.0f};
    Vector3 mTorqueSum = {0.0f, 0.0f, 0.0f};
    Vector3 mLinearVelocity = {0.0f, 0.0f, 0.0f};
    Vector3 mAngularVelocity = {0.0f, 0.0f, 0.0f};
    float mMaxLinearSpeed = kNoSpeedLimit;
    float mMaxAngularSpeed = 999.0f;
    Vector3 mPreviousPosition = {0.0f, 0.0f, 0.0f};
    Quaternion mPreviousRotation = Quaternion::Identity();
    Vector3 mCurrentPosition = {0.0f, 0.0f, 0.0f};
    Quaternion mCurrentRotation = Quaternion::Identity();
    Vector3 mInterpolatedPosition = {0.0f, 0.0f, 0.0f};
    Quaternion mInterpolatedRotation = Quaternion::Identity();
    Vector3 mPositionLimitMin = {-9999.0f, -9999.0f, -9999.0f};
    Vector3 mPositionLimitMax = {9999.0f, 9999.0f, 9999.0f};
    Vector3 mBodyOffset = {0.0f, 0.0f, 0.0f};
    SortedHashTable<u32, Joint, kMemoryTagDynamics> mJoints;
    Array<CompositeGeometry, kMemoryTagDynamics> mComposite;
    Vector3 mCenterOfMass = {0.0f, 0.0f, 0.0f};
    Array<Contact, kMemoryTagDynamics> mStepContacts;
    Array<Contact, kMemoryTagDynamics> mLastContacts;
    float mTimeSinceLastCollision = 0.0f;
    dxBody* mBody = nullptr;
    dMass* mMassScratch = nullptr;
    // The manager whose world holds the body.
    SceneDynamicsManager* mManager = nullptr;
    u32 mCollectStamp = 0;
};
