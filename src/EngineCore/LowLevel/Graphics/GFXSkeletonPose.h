#pragma once

// GFXSkeletonPose: the per-instance joint values of a skeleton. Reference
// counted; holds one reference on its skeleton.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Math/BoundingVolume.h"
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"

class GFXSkeleton;

class GFXSkeletonPose : public RefCounted {
public:
    enum : u8 { kFlagValuesPending = 0x2 };

    struct JointValues {
        Vector3 translation;
        Quaternion rotation;
        Vector3 scale;
    };

    // A pose of skeleton in its bind pose, with one reference; null when
    // skeleton is null or memory runs out.
    static GFXSkeletonPose* Create(GFXSkeleton* skeleton);

    void Release() override;

    GFXSkeleton* GetSkeleton() const { return mSkeleton; }
    u8 GetFlags() const { return mFlags; }
    u8 GetMode() const { return mMode; }
    u32 GetJointCount() const { return mJoints.GetCount(); }
    const JointValues& GetJoint(u32 index) const { return mJoints[index]; }
    void SetJoint(u32 index, const JointValues& values) {
        if (index < mJoints.GetCount()) {
            mJoints[index] = values;
            mFlags |= kFlagValuesPending;
        }
    }
    // Six zeros while not computed.
    const Box& GetBoundingBox() const { return mBoundingBox; }
    void SetBoundingBox(const Box& box) { mBoundingBox = box; }

    // Every joint back to the skeleton's bind translation and rotation with
    // unit scale; mode 2, values pending.
    void ResetToBindPose();
    // Stores which side drives the pose and clears the pending flag.
    bool SetSource(u8 mode);
    // Takes the pending joint values (outside mode 1): clears the pending
    // flag. Composing the joints with the bind pose and the bounds come
    // with the skinned mesh.
    void Update();

private:
    explicit GFXSkeletonPose(GFXSkeleton* skeleton);
    ~GFXSkeletonPose() override;
    friend class Memory;

    GFXSkeleton* mSkeleton;
    u8 mFlags = 0;
    u8 mMode = 0;
    Array<JointValues, kMemoryTagMeshes> mJoints;
    Box mBoundingBox = {};
};
