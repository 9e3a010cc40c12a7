#pragma once

// GFXSkeletonPose: the animated copy of a skeleton's joints. Writers set
// local values and mark them pending; Update turns them into model-space
// joint transforms, skinning matrices, bounds, the transforms of attached
// nodes and the poses of linked skeletons. Reference counted; holds one
// reference on its skeleton and on each linked pose.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Math/BoundingVolume.h"
#include "EngineCore/LowLevel/Core/Math/Matrix44.h"
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"

class GFXSkeleton;
class Transform;

class GFXSkeletonPose : public RefCounted {
public:
    enum : u8 { kFlagValuesPending = 0x2 };
    enum : u32 {
        kJointEvaluated = 0x02,
        // Takes over the parent's scale when it is uniform.
        kJointInheritScale = 0x04,
        // Attached nodes follow the joint.
        kJointHasAttachments = 0x08,
    };
    static constexpr u8 kNoParent = 255;

    // A joint's local input values.
    struct JointValues {
        Vector3 translation;
        Quaternion rotation;
        Vector3 scale;
    };

    struct JointState {
        u8 parentIndex = kNoParent;
        // Results, model space.
        Vector3 position = {0.0f, 0.0f, 0.0f};
        Quaternion rotation = Quaternion::Identity();
        Vector3 scale = {1.0f, 1.0f, 1.0f};
        // Inputs, relative to the parent.
        JointValues local = {{0.0f, 0.0f, 0.0f}, Quaternion::Identity(), {1.0f, 1.0f, 1.0f}};
        // Results against the bind pose.
        Vector3 bindDelta = {0.0f, 0.0f, 0.0f};
        Quaternion skinRotation = Quaternion::Identity();
        Vector3 skinScale = {1.0f, 1.0f, 1.0f};
        Matrix44 skinMatrix = Matrix44::Identity();
        u32 jointFlags = 0;
        // Inputs.
        Vector3 offset = {0.0f, 0.0f, 0.0f};
        Quaternion customRotation = Quaternion::Identity();
        Vector3 customScale = {1.0f, 1.0f, 1.0f};
        float translationWeight = 0.0f;
        Vector3 translationTarget = {0.0f, 0.0f, 0.0f};
        float rotationWeight = 0.0f;
        Quaternion rotationTarget = Quaternion::Identity();
        Array<Transform*, kMemoryTagMeshes> attachedObjects;
    };

    // A pose of skeleton in its bind pose, with one reference; null when
    // skeleton is null or memory runs out.
    static GFXSkeletonPose* Create(GFXSkeleton* skeleton);

    void Release() override;

    GFXSkeleton* GetSkeleton() const { return mSkeleton; }
    // Replaces the skeleton: one state per joint, parents by index, then
    // Reset. False when the states cannot be made (the pose is then empty).
    bool SetSkeleton(GFXSkeleton* skeleton);

    u8 GetFlags() const { return mFlags; }
    void SetFlags(u8 flags) { mFlags = flags; }
    u8 GetMode() const { return mMode; }
    u32 GetJointCount() const { return mStates.GetCount(); }
    JointState& GetJointState(u32 index) { return mStates[index]; }
    const JointState& GetJointState(u32 index) const { return mStates[index]; }
    // The local inputs of a joint.
    const JointValues& GetJoint(u32 index) const { return mStates[index].local; }
    void SetJoint(u32 index, const JointValues& values) {
        if (index < mStates.GetCount()) {
            mStates[index].local = values;
            mFlags |= kFlagValuesPending;
        }
    }
    // Six zeros while not computed.
    const Box& GetBoundingBox() const { return mBoundingBox; }
    void SetBoundingBox(const Box& box) { mBoundingBox = box; }

    // Every joint's inputs back to the skeleton's bind values (unit scale,
    // no offset, custom values or blend targets); mode 2, values pending.
    void ResetToBindPose();
    // ResetToBindPose, then Update.
    void Reset();
    // Stores which side drives the pose (1 reads, 2 writes) and clears the
    // pending flag.
    bool SetSource(u8 mode);
    // Recomputes the pending joint values unless the mode is 1; then clears
    // the pending flag and the mode.
    void Update();

    // Appends a pose that copies this one's joints, with a reference. A
    // pose already linked, this pose, and a link that would close a cycle
    // are refused.
    bool AddLinkedPose(GFXSkeletonPose* pose);
    void ClearLinkedPoses();
    u32 GetLinkedPoseCount() const { return mLinkedPoses.GetCount(); }

    // Attached nodes take the joint's transform at each update.
    bool AttachNode(u32 joint, Transform* node);
    void DetachNode(u32 joint, Transform* node);

private:
    GFXSkeletonPose() = default;
    ~GFXSkeletonPose() override;
    friend class Memory;

    void Evaluate(u32 index, u32 depth);
    void UpdateLinkedPoses();
    bool Reaches(const GFXSkeletonPose* pose) const;

    GFXSkeleton* mSkeleton = nullptr;
    u8 mFlags = 0;
    u8 mMode = 0;
    Array<JointState, kMemoryTagMeshes> mStates;
    Array<GFXSkeletonPose*, kMemoryTagMeshes> mLinkedPoses;
    Box mBoundingBox = {};
    // Set while linked poses are updated, against a cycle that slipped in.
    bool mUpdating = false;
};
