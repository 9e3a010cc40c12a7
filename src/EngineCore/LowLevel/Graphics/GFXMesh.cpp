/*
 * Holds a mesh as a list of owned subsets plus one counted reference to a skeleton, and moves it
 * to and from its file. Loading reads the subsets first and attaches the skeleton last, because
 * attaching it binds the joints of the subsets already in the list. Saving recomputes the bounds
 * first, because they are stored ahead of the subsets. Computed spheres are centred on the origin,
 * and the segment query tests the sphere before it looks at a triangle, so the bounds have to be
 * refreshed after vertices change.
 */
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"

#include <cmath>
#include <cstring>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

namespace {

constexpr u32 kLogGeneral = 0;
constexpr u32 kLogDevice = 2;
constexpr u32 kLogLoadSave = 3;
constexpr float kEmptyBound = 9999999.0f;
// Floor for the sphere computed from vertices, so a mesh without readable vertices still gets a
// radius above zero.
constexpr float kLeastRadius = 0.01f;
// Above this many joints a skinned subset is skinned on the CPU.
constexpr u32 kGPUSkinningJoints = 18;
// Least bytes of a subset record: flags, primitive type and an older
// vertex record (count, stride, format).
constexpr u32 kLeastSubsetBytes = 14;

// The box starts inside out, with min above max, so that the first point added sets both ends
// instead of being merged with a box around the origin.
Box EmptyBox() {
    return {{kEmptyBound, kEmptyBound, kEmptyBound}, {-kEmptyBound, -kEmptyBound, -kEmptyBound}};
}

void Widen(Box& box, const Box& other) {
    box.AddPoint(other.min);
    box.AddPoint(other.max);
}

bool WriteVector(File& file, const Vector3& v) {
    return file.WriteFloat(v.x) && file.WriteFloat(v.y) && file.WriteFloat(v.z);
}

Vector3 ReadVector(File& file) {
    Vector3 v;
    v.x = file.ReadFloat();
    v.y = file.ReadFloat();
    v.z = file.ReadFloat();
    return v;
}

// The tag opens the file in Write and depends only on the file format: 1 gives NcP, 2 gives NcI
// and other values share NcX.
const char* TagOfFormat(u8 format) {
    switch (format) {
        case 1:
            return "NcP";
        case 2:
            return "NcI";
        default:
            return "NcX";
    }
}

// Corner reader of one subset: vertex positions by index, through the
// index buffer when there is one.
struct Corners {
    const u8* vertices;
    u32 stride;
    i32 position;
    u32 vertexCount;
    const u8* indices;
    u8 indexSize;

    // Without indices the corner number is itself the vertex number. The result is not checked
    // against vertexCount, so callers must do that before passing it to Position.
    u32 Index(u32 corner) const {
        if (indices == nullptr) {
            return corner;
        }
        if (indexSize == 2) {
            // Copied byte by byte because the locked memory is plain bytes with no promise of
            // alignment.
            u16 value;
            std::memcpy(&value, indices + static_cast<size_t>(corner) * 2, 2);
            return value;
        }
        u32 value;
        std::memcpy(&value, indices + static_cast<size_t>(corner) * 4, 4);
        return value;
    }
    Vector3 Position(u32 vertex) const {
        Vector3 p;
        std::memcpy(&p, vertices + static_cast<size_t>(vertex) * stride + position, sizeof(p));
        return p;
    }
};

// True when [low, high] meets the range of a, b and c.
inline bool Overlaps(float low, float high, float a, float b, float c) {
    // Ranges that only touch still count as meeting. With low 0 and high 1, a triangle spanning 2
    // to 4 on this axis has least 2, above high, and is rejected; one spanning 1 to 4 is kept.
    const float least = a < b ? (a < c ? a : c) : (b < c ? b : c);
    const float most = a > b ? (a > c ? a : c) : (b > c ? b : c);
    return high >= least && low <= most;
}

}  // namespace

// [SECTION] Creation

GFXMesh::GFXMesh() : Resource(kResourceType) {
    SetFlag(kFlagSavable);
}

// The subsets are owned and deleted here, while the skeleton is shared, so only this mesh's
// reference to it is given up.
GFXMesh::~GFXMesh() {
    ClearSubsets();
    SetSkeleton(nullptr);
}

bool GFXMesh::New(GFXMesh** mesh) {
    *mesh = MEM_NEW(kMemoryTagMeshes, GFXMesh);
    if (*mesh == nullptr) {
        Log::Error(kLogGeneral, "Not enough memory to allocate mesh.");
        return false;
    }
    return true;
}

// The result of the other overload can be ignored, because a failed allocation leaves the pointer
// null and that null is returned.
Resource* GFXMesh::New() {
    GFXMesh* mesh = nullptr;
    New(&mesh);
    return mesh;
}

u32 GFXMesh::GetContentMemorySize() const {
    u32 size = Resource::GetContentMemorySize();
    for (u32 i = 0; i < mSubsets.GetCount(); ++i) {
        size += mSubsets[i]->GetContentMemorySize();
    }
    return size;
}

// [SECTION] Subsets and skeleton

GFXMeshSubset* GFXMesh::AddSubset() {
    // The list owns the subset once Add succeeds. A negative result means it was not stored, so it
    // is deleted here and the caller sees null, just as when the allocation itself fails.
    GFXMeshSubset* subset = MEM_NEW(kMemoryTagMeshes, GFXMeshSubset);
    if (subset != nullptr && mSubsets.Add(subset) < 0) {
        MEM_DELETE(subset);
        subset = nullptr;
    }
    return subset;
}

// An index past the end is ignored. Pointers to the removed subset obtained earlier must not be
// used afterwards.
void GFXMesh::RemoveSubset(u32 index) {
    if (index < mSubsets.GetCount()) {
        MEM_DELETE(mSubsets[index]);
        mSubsets.RemoveAt(index);
    }
}

void GFXMesh::ClearSubsets() {
    for (u32 i = 0; i < mSubsets.GetCount(); ++i) {
        MEM_DELETE(mSubsets[i]);
    }
    mSubsets.Clear(true);
}

void GFXMesh::SetSkeleton(GFXSkeleton* skeleton) {
    // Setting the current skeleton again does nothing, so subsets added since the first call are
    // not bound by repeating it.
    if (skeleton == mSkeleton) {
        return;
    }
    if (mSkeleton != nullptr) {
        mSkeleton->Release();
    }
    mSkeleton = skeleton;
    // Detaching clears the mesh flag but leaves the joint bindings of the subsets as they are.
    if (skeleton == nullptr) {
        mFlags &= ~kFlagSkinned;
        return;
    }
    skeleton->AddRef();
    mFlags |= kFlagSkinned;
    for (u32 i = 0; i < mSubsets.GetCount(); ++i) {
        GFXMeshSubset* subset = mSubsets[i];
        subset->BindSkinJoints(skeleton);
        // The limit itself is still within bounds: 18 joints pass silently and 19 log the warning.
        // This loop only reports; it changes nothing in the subset.
        if ((subset->GetFlags() & GFXMeshSubset::kFlagSkinned) != 0 &&
            subset->GetJointCount() > kGPUSkinningJoints) {
            Log::WarningF(kLogDevice,
                          "Detected %d skeleton joints for subset %d of mesh '%s', skinning will be performed on "
                          "the CPU",
                          static_cast<int>(subset->GetJointCount()), static_cast<int>(i), GetName().GetText());
        }
    }
}

void GFXMesh::FinalizeSubsets() {
    for (u32 i = 0; i < mSubsets.GetCount(); ++i) {
        GFXMeshSubset* subset = mSubsets[i];
        if (subset->GetVertexBuffer() != nullptr) {
            subset->MakeIdentityIndexBuffer();
        }
    }
    SetModified(true);
}

bool GFXMesh::CopyFrom(const GFXMesh* source) {
    if (source == nullptr) {
        return false;
    }
    if (source == this) {
        return true;
    }
    // The self-copy test above has to come first, since clearing would otherwise destroy the
    // source.
    ClearSubsets();
    mFlags = source->mFlags;
    mBoundingSphere = source->mBoundingSphere;
    mBoundingBox = source->mBoundingBox;
    for (u32 i = 0; i < source->mSubsets.GetCount(); ++i) {
        GFXMeshSubset* subset = AddSubset();
        if (subset != nullptr) {
            subset->CopyFrom(source->mSubsets[i]);
        }
    }
    SetSkeleton(source->mSkeleton);
    // SetSkeleton returns early when both meshes already share the skeleton, and then it does not
    // touch the flags copied from the source. Recomputing the bit here makes it match the pointer
    // in that case too.
    mFlags = mSkeleton != nullptr ? (mFlags | kFlagSkinned) : (mFlags & ~kFlagSkinned);
    return true;
}

// [SECTION] Bounds

void GFXMesh::UpdateBoundingVolumes() {
    mBoundingBox = EmptyBox();
    for (u32 i = 0; i < mSubsets.GetCount(); ++i) {
        mSubsets[i]->ComputeBoundingBox();
        Widen(mBoundingBox, mSubsets[i]->GetBoundingBox());
    }
    // Distances are compared squared and only the final one goes through a square root. A farthest
    // vertex at (3, 4, 0) gives 25 and so a radius of 5; vertices nearer than 0.01 leave the floor
    // in place.
    float radiusSquared = kLeastRadius * kLeastRadius;
    for (u32 i = 0; i < mSubsets.GetCount(); ++i) {
        GFXVertexBuffer* vb = mSubsets[i]->GetVertexBuffer();
        // A subset without positions or with a buffer that cannot be locked adds nothing to the
        // radius. The lock is tried last, so the skipped cases hold no lock.
        if (vb == nullptr || vb->GetCount() == 0 || vb->GetLayout().position < 0 ||
            !vb->Lock(GFXVertexBuffer::kLockRead, 0, 0, false)) {
            continue;
        }
        const Corners corners = {vb->GetLockPointer(), vb->GetStride(), vb->GetLayout().position, vb->GetCount(),
                                 nullptr, 0};
        for (u32 v = 0; v < vb->GetCount(); ++v) {
            const float d = corners.Position(v).LengthSquared();
            radiusSquared = d > radiusSquared ? d : radiusSquared;
        }
        vb->Unlock();
    }
    mBoundingSphere = {{0.0f, 0.0f, 0.0f}, std::sqrt(radiusSquared)};
}

void GFXMesh::UpdateBoundingBox() {
    mBoundingBox = EmptyBox();
    for (u32 i = 0; i < mSubsets.GetCount(); ++i) {
        Widen(mBoundingBox, mSubsets[i]->GetBoundingBox());
    }
    // The sphere stays at the origin and reaches the farthest box corner.
    float radiusSquared = 0.0f;
    // The three low bits of c choose max or min for x, y and z. For c = 5, binary 101, the corner
    // is (max x, min y, max z).
    for (u32 c = 0; c < 8; ++c) {
        const Vector3 corner = {(c & 1) != 0 ? mBoundingBox.max.x : mBoundingBox.min.x,
                                (c & 2) != 0 ? mBoundingBox.max.y : mBoundingBox.min.y,
                                (c & 4) != 0 ? mBoundingBox.max.z : mBoundingBox.min.z};
        const float d = corner.LengthSquared();
        radiusSquared = d > radiusSquared ? d : radiusSquared;
    }
    mBoundingSphere = {{0.0f, 0.0f, 0.0f}, std::sqrt(radiusSquared)};
}

// [SECTION] Segment test

bool GFXMesh::IntersectSegment(const Segment& segment, Array<u32>& subsets, Array<float>* distances,
                               Array<u32>* triangles) const {
    // A sphere that is too small makes this return false for triangles that would be hit. The
    // output lists are appended to, not cleared, so a caller reusing them has to empty them first.
    if (mSubsets.GetCount() == 0 || !segment.IntersectsSphere(mBoundingSphere)) {
        return false;
    }
    const SegmentTriangleTest test(segment);
    // The segment's box, for the quick rejection below (a NaN end is
    // refused by the full test).
    const Vector3 low = {std::fmin(segment.start.x, segment.end.x), std::fmin(segment.start.y, segment.end.y),
                         std::fmin(segment.start.z, segment.end.z)};
    const Vector3 high = {std::fmax(segment.start.x, segment.end.x), std::fmax(segment.start.y, segment.end.y),
                          std::fmax(segment.start.z, segment.end.z)};
    const bool perTriangle = distances != nullptr || triangles != nullptr;
    bool hit = false;
    for (u32 s = 0; s < mSubsets.GetCount(); ++s) {
        const GFXMeshSubset* subset = mSubsets[s];
        GFXVertexBuffer* vb = subset->GetVertexBuffer();
        GFXIndexBuffer* ib = subset->GetIndexBuffer();
        // Only triangle lists with positions are tested. An index buffer that exists but is empty
        // means no triangles, which differs from having no index buffer, where the vertices are
        // taken in order.
        if (subset->GetPrimitiveType() != GFXMeshSubset::kPrimitiveTriangleList || vb == nullptr ||
            vb->GetCount() == 0 || vb->GetLayout().position < 0 || (ib != nullptr && ib->GetCount() == 0)) {
            continue;
        }
        if (!vb->Lock(GFXVertexBuffer::kLockRead, 0, 0, false)) {
            continue;
        }
        // The vertex buffer is already locked at this point, so a failed index lock has to undo it
        // before moving on.
        if (ib != nullptr && !ib->Lock(GFXIndexBuffer::kLockRead, 0, 0, false)) {
            vb->Unlock();
            continue;
        }
        const Corners corners = {vb->GetLockPointer(),
                                 vb->GetStride(),
                                 vb->GetLayout().position,
                                 vb->GetCount(),
                                 ib != nullptr ? ib->GetLockPointer() : nullptr,
                                 ib != nullptr ? ib->GetIndexSize() : u8(0)};
        const u32 cornerCount = ib != nullptr ? ib->GetCount() : vb->GetCount();
        // Leftover corners that do not fill a triangle are ignored: with 7 corners, k takes 0 and
        // 3, and 6 + 3 is past the end.
        for (u32 k = 0; k + 3 <= cornerCount; k += 3) {
            const u32 i0 = corners.Index(k);
            const u32 i1 = corners.Index(k + 1);
            const u32 i2 = corners.Index(k + 2);
            // Indices come from data, so one outside the vertex buffer drops its triangle instead
            // of reading beyond the locked memory.
            if (i0 >= corners.vertexCount || i1 >= corners.vertexCount || i2 >= corners.vertexCount) {
                continue;
            }
            const Vector3 p0 = corners.Position(i0);
            const Vector3 p1 = corners.Position(i1);
            const Vector3 p2 = corners.Position(i2);
            // Most triangles lie away from the segment: rejecting them on
            // their box first spares the normal's three square roots.
            if (!Overlaps(low.x, high.x, p0.x, p1.x, p2.x) || !Overlaps(low.y, high.y, p0.y, p1.y, p2.y) ||
                !Overlaps(low.z, high.z, p0.z, p1.z, p2.z)) {
                continue;
            }
            float distanceSquared = 0.0f;
            if (!test.Intersect(p0, p1, p2, Segment::TriangleNormal(p0, p1, p2), distanceSquared, true)) {
                continue;
            }
            hit = true;
            // The subset number is added for each hit triangle when details are wanted, which
            // keeps entry n of the given lists describing the same hit.
            subsets.Add(s);
            if (!perTriangle) {
                // One hit is enough without details. Leaving only the inner loop matters, because
                // both buffers are unlocked after it.
                break;
            }
            if (distances != nullptr) {
                distances->Add(distanceSquared);
            }
            if (triangles != nullptr) {
                triangles->Add(k / 3);
            }
        }
        if (ib != nullptr) {
            ib->Unlock();
        }
        vb->Unlock();
    }
    return hit;
}

// [SECTION] Mesh file

bool GFXMesh::Load() {
    // The loading mark is removed on both ways out, so a file that cannot be opened does not leave
    // the mesh marked as loading.
    SetLoading(true);
    File file;
    if (!OpenFile(file, true, nullptr, false)) {
        SetLoading(false);
        return false;
    }
    const bool ok = Read(file);
    file.Close();
    SetLoading(false);
    SetModified(false);
    return ok;
}

// The old content is dropped before the file is opened, so a failed reload leaves the mesh without
// subsets and skeleton.
bool GFXMesh::Reload() {
    ClearSubsets();
    SetSkeleton(nullptr);
    return Load();
}

bool GFXMesh::Read(File& file) {
    u8 version = 0;
    if (!ReadHeader(file, &version, kVersion)) {
        return false;
    }
    // Clearing waits until the header is accepted; a refused header leaves the present content
    // untouched.
    ClearSubsets();
    SetSkeleton(nullptr);
    u32 flags = file.ReadUInt32();
    if (version >= 3) {
        mBoundingSphere.center = ReadVector(file);
        mBoundingSphere.radius = file.ReadFloat();
    }
    if (version >= 9) {
        mBoundingBox.min = ReadVector(file);
        mBoundingBox.max = ReadVector(file);
    }
    const u32 count = file.ReadUInt32();
    // Checks the count against the bytes that remain before memory is reserved for it. With 140
    // bytes left at most 10 subsets can be real, so a claim of 11 is refused.
    if (!file.HasOverrun() && count > file.GetBytesLeft() / kLeastSubsetBytes) {
        Log::WarningF(kLogLoadSave, "Mesh file '%s' claims %u subsets in %u bytes", GetName().GetText(), count,
                      file.GetBytesLeft());
        return false;
    }
    if (!file.HasOverrun()) {
        mSubsets.Reserve(count);
    }
    // An overrun ends the loop early; the check after the skeleton name then discards the subsets
    // read so far.
    for (u32 i = 0; i < count && !file.HasOverrun(); ++i) {
        GFXMeshSubset* subset = AddSubset();
        if (subset == nullptr) {
            break;
        }
        subset->Load(file, version);
    }
    // The skinned bit is held back until a skeleton is really attached, so a mesh whose skeleton
    // cannot be found ends up unskinned.
    mFlags = flags & ~kFlagSkinned;
    String skeletonName;
    if ((flags & kFlagSkinned) != 0 && !file.HasOverrun()) {
        const u32 length = file.ReadUInt32();
        if (!file.HasOverrun() && length <= file.GetBytesLeft()) {
            skeletonName.AppendBytes(length, file.GetBuffer().GetData() + file.GetPosition());
            file.SetPosition(file.GetPosition() + length);
        } else {
            // A name longer than the rest of the file is turned into an ordinary overrun by
            // reading one byte at the end, so the check below handles both cases.
            file.SetPosition(file.GetSize());
            file.ReadUInt8();
        }
    }
    if (file.HasOverrun()) {
        Log::WarningF(kLogLoadSave, "Mesh file '%s' is cut short", GetName().GetText());
        ClearSubsets();
        return false;
    }
    if (!skeletonName.IsEmpty()) {
        String path;
        ResourceFactory::ResolveStoredName(skeletonName, path);
        GFXSkeleton* skeleton = nullptr;
        Resource* found = nullptr;
        // The stored name is checked before the factory sees it. Failure to get a skeleton only
        // logs a warning, and the mesh still loads.
        if (!Resource::IsSafeName(path)) {
            Log::Warning(kLogLoadSave, "Bad resource file name");
        } else if (ResourceFactory* factory = ResourceFactory::GetInstance()) {
            found = factory->GetResource(GFXSkeleton::kResourceType, path);
            skeleton = dynamic_cast<GFXSkeleton*>(found);
        }
        if (skeleton != nullptr) {
            SetSkeleton(skeleton);
        } else {
            Log::Warning(kLogLoadSave, "Could not load skeleton");
        }
        // SetSkeleton took its own reference, so the one held through found is given back. This
        // also covers a resource of another type, for which the cast gave null.
        if (found != nullptr) {
            found->Release();
        }
    }
    // For versions 3 to 8 this replaces the sphere read above as well, since box and sphere are
    // computed together.
    if (version <= 8) {
        UpdateBoundingVolumes();
    }
    if (mSubsets.GetCount() == 0) {
        Log::WarningF(kLogLoadSave, "Mesh '%s' has no subsets", GetName().GetText());
        mBoundingSphere = {};
        mBoundingBox = {};
    }
    return true;
}

bool GFXMesh::Save() {
    File file;
    if (!SaveHeader(file, true)) {
        return false;
    }
    if (!Write(file)) {
        // The stored file keeps its previous contents.
        file.Abandon();
        return false;
    }
    // Closing can fail too, so the modified mark is cleared only after it succeeds.
    if (!file.Close()) {
        return false;
    }
    SetModified(false);
    return true;
}

bool GFXMesh::Write(File& file) {
    UpdateBoundingVolumes();
    // The skeleton name follows only when there is a skeleton to name.
    const u32 flags = mSkeleton != nullptr ? (mFlags | kFlagSkinned) : (mFlags & ~kFlagSkinned);
    // The chain writes fields in file order and stops at the first failure. Read depends on this
    // exact order, so a change here needs a new version number and a matching branch there.
    bool ok = file.WriteString(String(TagOfFormat(GetFileFormat()))) && file.WriteUInt8(kVersion) &&
              file.WriteUInt32(flags) && WriteVector(file, mBoundingSphere.center) &&
              file.WriteFloat(mBoundingSphere.radius) && WriteVector(file, mBoundingBox.min) &&
              WriteVector(file, mBoundingBox.max) && file.WriteUInt32(mSubsets.GetCount());
    for (u32 i = 0; ok && i < mSubsets.GetCount(); ++i) {
        ok = mSubsets[i]->Save(file);
    }
    if (ok && mSkeleton != nullptr) {
        ok = file.WriteString(mSkeleton->GetName());
    }
    return ok;
}
