/*
 * Keeps a mesh's joints in an array ordered by name key and derives their model-space bind
 * transforms from the local ones. Load reads joints chunk by chunk through ReadJoint, places them
 * with InsertSorted and then runs ComputeBindPose, which resolves parents through FindJoint. They
 * share mSorted: while it holds, lookups and inserts use a binary search; once AddJoint appends a
 * key out of order, they fall back to a linear scan until a later Load rebuilds the array. Adding
 * or editing joints does not refresh the bind values, so ComputeBindPose has to be called
 * afterwards.
 */
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"

namespace {

constexpr u32 kLogResources = 0;
// A joint chunk takes its 4-byte size at least.
constexpr u32 kLeastChunkBytes = 4;

Quaternion ReadQuaternion(File& file) {
    const Vector4 v = file.ReadVector4();
    return {v.x, v.y, v.z, v.w};
}

void WriteQuaternion(File& file, const Quaternion& q) {
    file.WriteVector4({q.x, q.y, q.z, q.w});
}

u32 NameKey(const String& name) {
    return CRC32::Compute(name.GetTextLength(), name.GetText(), 0);
}

// Rotation comes first, then orientation. The product is normalised so that length errors in the
// inputs do not build up along a parent chain.
Quaternion LocalRotation(const GFXSkeleton::Joint& joint) {
    Quaternion r;
    Quaternion::Multiply(r, joint.rotation, joint.orientation);
    r.Normalize();
    return r;
}

}  // namespace

Resource* GFXSkeleton::Allocate() {
    GFXSkeleton* created = MEM_NEW(kMemoryTagMeshes, GFXSkeleton);
    if (created == nullptr) {
        Log::Error(kLogResources, "Not enough memory to allocate skeleton");
    }
    return created;
}

bool GFXSkeleton::AddJoint(const Joint& joint) {
    if (mJoints.GetCount() >= kMaxJoints || FindJoint(joint.nameCrc) >= 0) {
        return false;
    }
    const u32 count = mJoints.GetCount();
    // Comparing with the last key is enough, because a sorted array ends in its largest key and
    // equal keys were refused above. With keys 10 and 30, adding 20 clears mSorted.
    if (count > 0 && mJoints[count - 1].nameCrc > joint.nameCrc) {
        mSorted = false;
    }
    return mJoints.Add(joint) >= 0;
}

bool GFXSkeleton::AddJoint(const String& name) {
    Joint joint;
    joint.nameCrc = NameKey(name);
    joint.name.Set(name);
    return InsertSorted(joint);
}

bool GFXSkeleton::InsertSorted(const Joint& joint) {
    if (mJoints.GetCount() >= kMaxJoints) {
        return false;
    }
    // Without ascending order there is no place to search for, so the joint is appended by the
    // overload that also checks for duplicates.
    if (!mSorted) {
        return AddJoint(joint);
    }
    u32 low = 0;
    u32 high = mJoints.GetCount();
    // Finds the first key not below the new one. With keys 10, 20, 30 and a new 25: mid 1 moves
    // low to 2, mid 2 moves high to 2, and the joint goes in at index 2, before 30.
    while (low < high) {
        const u32 mid = (low + high) / 2;
        if (mJoints[mid].nameCrc < joint.nameCrc) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    // low equals the count when the new key is larger than the stored ones, so the bound is tested
    // before the element is read.
    if (low < mJoints.GetCount() && mJoints[low].nameCrc == joint.nameCrc) {
        return false;
    }
    return mJoints.InsertAt(low, joint);
}

i32 GFXSkeleton::FindJoint(u32 nameCrc) const {
    if (!mSorted) {
        for (u32 i = 0; i < mJoints.GetCount(); ++i) {
            if (mJoints[i].nameCrc == nameCrc) {
                return static_cast<i32>(i);
            }
        }
        return -1;
    }
    u32 low = 0;
    u32 high = mJoints.GetCount();
    while (low < high) {
        const u32 mid = (low + high) / 2;
        if (mJoints[mid].nameCrc < nameCrc) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low < mJoints.GetCount() && mJoints[low].nameCrc == nameCrc ? static_cast<i32>(low) : -1;
}

void GFXSkeleton::ComputeBindPose() {
    const u32 count = mJoints.GetCount();
    for (u32 i = 0; i < count; ++i) {
        Joint& joint = mJoints[i];
        joint.bindPosition = joint.translation;
        joint.bindRotation = LocalRotation(joint);
        // Scale is not accumulated along the chain; this stays the joint's own.
        joint.bindScale = joint.scale;
    }
    bool cycle = false;
    for (u32 i = 0; i < count; ++i) {
        Joint& joint = mJoints[i];
        // A walk longer than the joint count has met a cycle: the joint
        // then keeps its local values, as a root.
        const Vector3 position = joint.bindPosition;
        const Quaternion rotation = joint.bindRotation;
        u32 key = joint.parentKey;
        u32 steps = 0;
        // Walks up to the root and applies one ancestor's local transform per step. Because it
        // reads local values and not the ancestors' bind values, parents may stand after their
        // children, which the order by key makes common.
        while (key != kNoParent) {
            const i32 parent = FindJoint(key);
            if (parent < 0) {
                break;
            }
            // A chain without a cycle takes at most count - 1 steps, so with 3 joints a fourth
            // step proves a cycle.
            if (++steps > count) {
                joint.bindPosition = position;
                joint.bindRotation = rotation;
                cycle = true;
                break;
            }
            const Joint& ancestor = mJoints[static_cast<u32>(parent)];
            const Quaternion r = LocalRotation(ancestor);
            Quaternion::Multiply(joint.bindRotation, joint.bindRotation, r);
            Vector3 turned;
            r.RotateVector(turned, joint.bindPosition);
            // A joint at (1, 0, 0) under an unrotated parent at (0, 2, 0) ends at (1, 2, 0).
            joint.bindPosition = turned + ancestor.translation;
            key = ancestor.parentKey;
        }
    }
    if (cycle) {
        Log::Warning(kLogResources, "Skeleton joints form a parent cycle");
    }
}

bool GFXSkeleton::ReadJoint(File& file, u8 version, Joint& joint) {
    const u32 left = file.GetBytesLeft();
    if (version >= 2) {
        joint.nameCrc = file.ReadUInt32();
        joint.translation = file.ReadVector3();
        joint.rotation = ReadQuaternion(file);
        joint.orientation = ReadQuaternion(file);
        (void)file.ReadVector3();
        joint.scale = {1.0f, 1.0f, 1.0f};
        joint.parentKey = file.ReadUInt32();
        if (version >= 3) {
            file.ReadString(joint.name, left);
        }
    } else {
        file.ReadString(joint.name, left);
        joint.translation = file.ReadVector3();
        joint.rotation = ReadQuaternion(file);
        joint.orientation = ReadQuaternion(file);
        (void)file.ReadVector3();
        joint.scale = {1.0f, 1.0f, 1.0f};
        String parent;
        file.ReadString(parent, file.GetBytesLeft());
        // This layout stores names instead of keys. Joint and parent names go through the same
        // hash, so FindJoint can match them.
        joint.nameCrc = NameKey(joint.name);
        joint.parentKey = NameKey(parent);
    }
    return !file.HasOverrun();
}

bool GFXSkeleton::Load() {
    SetLoading(true);
    File file;
    u8 version = 0;
    if (!BeginLoad(file, &version, kVersion)) {
        SetLoading(false);
        return false;
    }
    mHeaderValue = file.ReadUInt32();
    u32 count = file.ReadUInt32();
    // Bounds a damaged count before memory is reserved: 40 bytes left can hold 10 chunks at most.
    if (count > file.GetBytesLeft() / kLeastChunkBytes) {
        count = file.GetBytesLeft() / kLeastChunkBytes;
    }
    if (count > kMaxJoints) {
        Log::Warning(kLogResources, "Skeleton has more joints than a pose can index: the rest are dropped");
        count = kMaxJoints;
    }
    // Cleared only after BeginLoad succeeded, so a load that fails there keeps the old joints.
    mJoints.Clear(false);
    mSorted = true;
    mJoints.Reserve(count);
    for (u32 i = 0; i < count; ++i) {
        if (!file.NextChunkFits()) {
            // Nothing after a chunk that overruns can be found again.
            Log::Warning(kLogResources, "Skeleton joint chunk runs past the file");
            break;
        }
        if (!file.BeginReadChunk()) {
            continue;
        }
        Joint joint;
        if (ReadJoint(file, version, joint)) {
            // The result is ignored: of two joints with the same key the first one read stays.
            InsertSorted(joint);
        }
        file.EndReadChunk();
    }
    file.Close();
    ComputeBindPose();
    SetLoading(false);
    SetModified(false);
    return true;
}

bool GFXSkeleton::Save() {
    File file;
    if (!BeginSave(file, kVersion)) {
        return false;
    }
    file.WriteUInt32(mHeaderValue);
    file.WriteUInt32(mJoints.GetCount());
    for (u32 i = 0; i < mJoints.GetCount(); ++i) {
        const Joint& joint = mJoints[i];
        if (!file.BeginWriteChunk()) {
            continue;
        }
        // The field order mirrors the version 3 branch of ReadJoint; change both together with
        // kVersion. Bind values are left out because Load recomputes them.
        file.WriteUInt32(joint.nameCrc);
        file.WriteVector3(joint.translation);
        WriteQuaternion(file, joint.rotation);
        WriteQuaternion(file, joint.orientation);
        file.WriteVector3(joint.scale);
        file.WriteUInt32(joint.parentKey);
        file.WriteString(joint.name);
        file.EndWriteChunk();
    }
    file.Close();
    SetModified(false);
    return true;
}
