#pragma once

// GFXSkeleton (resource type 11, "ske" files): the bind pose of a skinned
// mesh. Joints are keyed by the CRC-32 of their name; each has a parent key
// (-1 for none), a local position, two local rotations and a scale, and the
// model-space bind transform derived from them.
//
// Rotations: q turns v into conj(q)·v·q, so a·b means first a, then b.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Math/Quaternion.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

class File;

class GFXSkeleton : public Resource {
public:
    static constexpr i32 kResourceType = 11;
    static constexpr u8 kVersion = 3;
    // Joint indices are a byte; 255 stands for no joint in poses.
    static constexpr u32 kMaxJoints = 255;
    static constexpr u32 kNoParent = 0xFFFFFFFFu;

    struct Joint {
        Joint() = default;
        Joint(u32 key, const Vector3& position, const Quaternion& localRotation, const Vector3& localScale)
            : nameCrc(key), translation(position), rotation(localRotation), scale(localScale) {}

        u32 nameCrc = 0;
        Vector3 translation = {0.0f, 0.0f, 0.0f};
        // Applied first.
        Quaternion rotation = Quaternion::Identity();
        Vector3 scale = {1.0f, 1.0f, 1.0f};
        // Applied after rotation.
        Quaternion orientation = Quaternion::Identity();
        u32 parentKey = kNoParent;
        // Model space, computed by ComputeBindPose.
        Vector3 bindPosition = {0.0f, 0.0f, 0.0f};
        Quaternion bindRotation = Quaternion::Identity();
        Vector3 bindScale = {1.0f, 1.0f, 1.0f};
        String name;
    };

    GFXSkeleton() : Resource(kResourceType) { SetFlag(kFlagSavable); }

    static Resource* Allocate();

    void Release() override { DropReference(); }
    bool Load() override;
    bool Reload() override { return Load(); }
    bool Save() override;

    u32 GetHeaderValue() const { return mHeaderValue; }
    void SetHeaderValue(u32 value) { mHeaderValue = value; }

    u32 GetJointCount() const { return mJoints.GetCount(); }
    const Joint& GetJoint(u32 index) const { return mJoints[index]; }
    Joint& GetJoint(u32 index) { return mJoints[index]; }
    // Appends a joint as given; false when full, when its key exists or
    // the array cannot grow.
    bool AddJoint(const Joint& joint);
    // A default joint named name, inserted at its key's sorted place.
    bool AddJoint(const String& name);
    // Index of the joint with that key, or -1.
    i32 FindJoint(u32 nameCrc) const;

    // bindPosition, bindRotation and bindScale of every joint. A parent
    // cycle is cut: the walk takes at most as many steps as there are
    // joints, and a joint on a cycle counts as a root (one warning).
    void ComputeBindPose();

private:
    // Inserts at the key's ascending place; false for a duplicate key.
    bool InsertSorted(const Joint& joint);
    bool ReadJoint(File& file, u8 version, Joint& joint);

    u32 mHeaderValue = 0;
    Array<Joint, kMemoryTagMeshes> mJoints;
    // True while every key is in ascending order (joints from files and
    // AddJoint(name)); lookups then halve.
    bool mSorted = true;
};
