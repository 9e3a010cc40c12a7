/*
 * Builds skeletons from flat joint tables, binds meshes to them and writes them out as bytes.
 * MakeSkeleton works in the figure's frame first and changes to parent-relative values only while
 * adding joints. SkinMesh then needs the bind pose computed at the end of MakeSkeleton, because it
 * lays out the bones from the bind positions. Joints are linked by the CRC keys of their names,
 * and the table's order is kept throughout, since the joint indexes stored in the vertices count
 * in that order.
 */
#include "SampleSkeleton.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Text/String.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "support/MemoryFile.h"

namespace sample_pack {

namespace {

// Takes the full name, prefix included. A joint's own key and its children's parentKey both come
// from here, so the two must be built from the same text to match.
u32 KeyOf(const std::string& name) {
    return CRC32::ComputeText(name.c_str(), 0);
}

bool WriteQuaternion(File& file, const Quaternion& q) {
    return file.WriteVector4({q.x, q.y, q.z, q.w});
}

}  // namespace

GFXSkeleton* MakeSkeleton(const char* name, const SkeletonJoint* joints, size_t count, const char* prefix) {
    // Each joint's place and turn in the figure's frame.
    std::vector<Vector3> places(count);
    // Identity is the figure's own axes, which joints that are not limbs keep.
    std::vector<Quaternion> turns(count, Quaternion::Identity());
    std::vector<int> parents(count, -1);
    for (size_t i = 0; i < count; ++i) {
        // Only earlier entries are searched, so a parent must stand before its children. Among
        // equal names the last earlier one wins.
        for (size_t p = 0; p < i; ++p) {
            parents[i] = std::strcmp(joints[p].name, joints[i].parent) == 0 ? static_cast<int>(p) : parents[i];
        }
        // An empty parent name makes a root; a name that matched nothing earlier fails the whole
        // skeleton.
        if (joints[i].parent[0] != '\0' && parents[i] < 0) {
            return nullptr;
        }
        // Offsets run along the figure's axes, so places simply add up. For LeftFoot the height is
        // 0.9 - 0.05 - 0.4 - 0.4 = 0.05.
        places[i] = parents[i] < 0 ? joints[i].offset : places[static_cast<size_t>(parents[i])] + joints[i].offset;
    }
    for (size_t i = 0; i < count; ++i) {
        if (!joints[i].limb) {
            continue;
        }
        size_t child = i;
        // Runs from the last joint down to i + 1, so the final match kept is the lowest index, the
        // first child. The test comes before the decrement, which keeps the unsigned counter from
        // wrapping.
        for (size_t c = count; c-- > i + 1;) {
            child = parents[c] == static_cast<int>(i) ? c : child;
        }
        // The end of a limb has no bone to point along. Its parent's turn is already final because
        // parents come first, and sharing it leaves the joint with no local turn of its own.
        if (child == i) {
            turns[i] = parents[i] < 0 ? Quaternion::Identity() : turns[static_cast<size_t>(parents[i])];
            continue;
        }
        // Z along the bone, X across the figure where it can be, Y
        // completing them.
        const Vector3 z = Vector3::Normalize(places[child] - places[i]);
        // A child at the joint's own place gives no direction to turn to.
        if (z.IsZero()) {
            return nullptr;
        }
        // The part of this axis that lies along z is taken away below, which would leave almost
        // nothing if the bone ran along X; such bones use the figure's Z instead. A leg bone
        // pointing down, z = (0, -1, 0), gets x = (1, 0, 0) and y = (0, 0, 1).
        const Vector3 across = std::fabs(z.x) > 0.99f ? Vector3{0.0f, 0.0f, 1.0f} : Vector3{1.0f, 0.0f, 0.0f};
        const Vector3 x = Vector3::Normalize(across - z * Vector3::Dot(across, z));
        Quaternion::SetFromAxes(turns[i], x, Vector3::Cross(z, x), z);
    }

    auto* skeleton = static_cast<GFXSkeleton*>(GFXSkeleton::Allocate());
    if (skeleton == nullptr) {
        return nullptr;
    }
    skeleton->SetName(String(name));
    for (size_t i = 0; i < count; ++i) {
        const std::string full = std::string(prefix) + joints[i].name;
        // Local values: the parent's turn undone.
        Vector3 at = joints[i].offset;
        Quaternion turn = turns[i];
        if (parents[i] >= 0) {
            // The conjugate of a unit quaternion is its inverse. LeftLeg's offset (0, -0.4, 0)
            // becomes (0, 0, 0.4) in LeftUpLeg's frame, whose Z points down the thigh.
            const Quaternion& up = turns[static_cast<size_t>(parents[i])];
            const Quaternion undo = {-up.x, -up.y, -up.z, up.w};
            undo.RotateVector(at, joints[i].offset);
            Quaternion::Multiply(turn, turns[i], undo);
        }
        GFXSkeleton::Joint joint(KeyOf(full), at, turn, {1.0f, 1.0f, 1.0f});
        joint.name.Set(String(full.c_str()));
        joint.parentKey = parents[i] < 0 ? GFXSkeleton::kNoParent : KeyOf(std::string(prefix) + joints[i].parent);
        // The caller gets no pointer on failure, so the half-built skeleton is released here.
        if (!skeleton->AddJoint(joint)) {
            skeleton->Release();
            return nullptr;
        }
    }
    // Comes after the last joint, so the pose covers the whole chain; SkinMesh reads it.
    skeleton->ComputeBindPose();
    return skeleton;
}

namespace {

// Distance from p to the segment [a, b].
float SegmentDistance(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector3 ab = b - a;
    const float length = Vector3::Dot(ab, ab);
    // t is the place of p's projection along the segment, 0 at a and 1 at b, clamped so that
    // points past an end measure to that end. A segment of no length, as a joint without children
    // has, gives the distance to a.
    float t = length > 0.0f ? Vector3::Dot(p - a, ab) / length : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return (p - (a + ab * t)).Length();
}

// The subset's vertices in a format with weights and joints, each bound to
// the joint of the nearest bone.
bool SkinSubset(GFXMeshSubset* subset, const std::vector<Vector3>& heads, const std::vector<Vector3>& tails) {
    GFXVertexBuffer* source = subset->GetVertexBuffer();
    if (source == nullptr || source->GetCount() == 0) {
        return false;
    }
    const GFXVertexFormat& from = source->GetLayout();
    // Format 2 is format 1 (position, normal, texture coordinates) with
    // weights and joints.
    constexpr u8 kSkinnedFormat = 2;
    // The offsets used for the writes below come from this format, not from the source's.
    const GFXVertexFormat* to = GFXVertexBuffer::GetFormat(kSkinnedFormat);
    if (from.position < 0 || to == nullptr) {
        return false;
    }
    GFXVertexBuffer* skinned = nullptr;
    if (!GFXVertexBuffer::Create(kSkinnedFormat, source->GetUsage(), source->GetHint(), source->GetCount(), &skinned)) {
        return false;
    }
    // The copy comes before the lock, as the positions are read back from the new buffer. If
    // either fails, the loop is skipped and the buffer is still released below.
    bool ok = skinned->CopyVertices(*source, 0, 0, source->GetCount()) &&
              skinned->Lock(GFXVertexBuffer::kLockReadWrite, 0, 0, 0);
    if (ok) {
        u8* data = skinned->GetLockPointer();
        for (u32 v = 0; v < skinned->GetCount(); ++v) {
            u8* vertex = data + static_cast<size_t>(v) * skinned->GetStride();
            Vector3 p;
            std::memcpy(&p, vertex + to->position, sizeof p);
            size_t nearest = 0;
            float best = SegmentDistance(p, heads[0], tails[0]);
            for (size_t j = 1; j < heads.size(); ++j) {
                const float d = SegmentDistance(p, heads[j], tails[j]);
                // A strict comparison leaves ties with the earlier joint: a vertex nearest to the
                // knee itself stays with the thigh rather than the calf.
                if (d < best) {
                    best = d;
                    nearest = j;
                }
            }
            // The full byte weight goes to the first slot. The index stored beside it is a place
            // in heads, which SkinMesh matches by listing the subset's joints in the same order.
            const u8 weights[4] = {255, 0, 0, 0};
            const u8 joints[4] = {static_cast<u8>(nearest), 0, 0, 0};
            std::memcpy(vertex + to->skinWeights, weights, 4);
            std::memcpy(vertex + to->skinJoints, joints, 4);
        }
        skinned->Unlock();
        // Follows the writes, since it works from the finished weights.
        skinned->ComputeMaxInfluences();
        subset->SetVertexBuffer(skinned);
    }
    // Gives up the reference from Create on both paths; after success the subset holds the buffer.
    skinned->Release();
    return ok;
}

}  // namespace

bool SkinMesh(GFXMesh* mesh, GFXSkeleton* skeleton) {
    // The joint limit also matters to SkinSubset, which stores each index in one byte.
    if (mesh == nullptr || skeleton == nullptr || skeleton->GetJointCount() == 0 ||
        skeleton->GetJointCount() > GFXMeshSubset::kMaxJoints) {
        return false;
    }
    // Each joint's bone in the figure's frame: from the joint to its first
    // child, or the joint alone.
    const u32 count = skeleton->GetJointCount();
    std::vector<Vector3> heads(count);
    std::vector<Vector3> tails(count);
    std::vector<bool> hasChild(count, false);
    for (u32 j = 0; j < count; ++j) {
        heads[j] = skeleton->GetJoint(j).bindPosition;
        tails[j] = heads[j];
    }
    for (u32 j = 0; j < count; ++j) {
        const i32 parent = skeleton->FindJoint(skeleton->GetJoint(j).parentKey);
        // Only the first child in skeleton order sets the tail. The pelvis bone thus ends at
        // spine2, though both thighs hang from the same joint.
        if (parent >= 0 && !hasChild[static_cast<u32>(parent)]) {
            hasChild[static_cast<u32>(parent)] = true;
            tails[static_cast<u32>(parent)] = heads[j];
        }
    }
    // Stops at the first subset that cannot be skinned. The skeleton is attached only after every
    // subset has passed.
    for (u32 i = 0; i < mesh->GetSubsetCount(); ++i) {
        GFXMeshSubset* subset = mesh->GetSubset(i);
        if (subset == nullptr || !SkinSubset(subset, heads, tails)) {
            return false;
        }
        // The subset's joints are the skeleton's, in order.
        subset->ClearSkinJoints();
        // Entry j must be skeleton joint j, because the vertices already hold these indexes.
        for (u32 j = 0; j < count; ++j) {
            subset->AddSkinJoint(skeleton->GetJoint(j).nameCrc);
        }
    }
    mesh->SetSkeleton(skeleton);
    // The answer is read back from the mesh rather than assumed from the calls above.
    return mesh->IsSkinned() && mesh->GetSkeleton() == skeleton;
}

// The layout of GFXSkeleton::Save, written to memory.
std::string SkeletonBytes(const GFXSkeleton& skeleton) {
    File file;
    if (!OpenMemoryFile(file, "")) {
        return {};
    }
    // The chain stops at the first failed write. The joint count goes ahead of the joints, so a
    // reader knows how many chunks follow.
    bool ok = file.WriteString(String("NcX")) && file.WriteUInt8(GFXSkeleton::kVersion) &&
              file.WriteUInt32(skeleton.GetHeaderValue()) && file.WriteUInt32(skeleton.GetJointCount());
    // One chunk for each joint; its field order is part of the file layout and has to stay in step
    // with the version written above.
    for (u32 i = 0; ok && i < skeleton.GetJointCount(); ++i) {
        const GFXSkeleton::Joint& joint = skeleton.GetJoint(i);
        ok = file.BeginWriteChunk() && file.WriteUInt32(joint.nameCrc) && file.WriteVector3(joint.translation) &&
             WriteQuaternion(file, joint.rotation) && WriteQuaternion(file, joint.orientation) &&
             file.WriteVector3(joint.scale) && file.WriteUInt32(joint.parentKey) && file.WriteString(joint.name) &&
             file.EndWriteChunk();
    }
    // A failed write gives an empty string, so partial bytes are not handed out.
    return ok ? MemoryFileBytes(file) : std::string();
}

}  // namespace sample_pack
