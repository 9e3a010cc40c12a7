#pragma once

// GFXSkeleton (resource type 11): the joints of a skinned mesh, each with
// the CRC-32 of its name and its bind translation, rotation and scale.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"

class GFXSkeleton : public Resource {
public:
    static constexpr i32 kResourceType = 11;
    // The joint count is a byte.
    static constexpr u32 kMaxJoints = 255;

    struct Joint {
        u32 nameCrc;
        Vector3 translation;
        Quaternion rotation;
        Vector3 scale;
    };

    GFXSkeleton() : Resource(kResourceType) {}

    void Release() override { DropReference(); }
    bool Load() override { return false; }
    bool Reload() override { return false; }
    bool Save() override { return false; }

    u32 GetJointCount() const { return mJoints.GetCount(); }
    const Joint& GetJoint(u32 index) const { return mJoints[index]; }
    // False when the skeleton is full or the array cannot grow.
    bool AddJoint(const Joint& joint) {
        return mJoints.GetCount() < kMaxJoints && mJoints.Add(joint) >= 0;
    }
    // Index of the joint with that name CRC, or -1.
    i32 FindJoint(u32 nameCrc) const {
        for (u32 i = 0; i < mJoints.GetCount(); ++i) {
            if (mJoints[i].nameCrc == nameCrc) {
                return static_cast<i32>(i);
            }
        }
        return -1;
    }

private:
    Array<Joint, kMemoryTagMeshes> mJoints;
};
