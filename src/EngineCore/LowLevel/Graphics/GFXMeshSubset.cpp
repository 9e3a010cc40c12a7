/*
 * Holds the counted references to a subset's vertex, index and tangent buffers and to the index
 * buffers of its levels of detail, and loads, saves, copies and reshapes them. Bits in mFlags tell
 * which parts are present; the index and tangent setters change pointer and bit together, and Save
 * uses the bits to choose which blocks to write. Load empties the subset through Destroy, then
 * reads the blocks in the order Save writes them, with older versions lacking some. Joints are
 * stored by name hash only, so BindSkinJoints has to run after loading to give them skeleton
 * indices.
 */
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"

#include <cstring>

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Math/Polygon.h"
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubsetTree.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

namespace {

constexpr u32 kLogDevice = 2;
constexpr u32 kLogLoadSave = 3;
constexpr float kEmptyBound = 9999999.0f;
constexpr float kDegenerateArea = 1e-6f;
// Least bytes of a level (threshold, older index record) and of a joint.
constexpr u32 kLeastLevelBytes = 9;
// Fits both forms of a joint: a 4-byte hash, or a name whose length field alone takes 4 bytes.
constexpr u32 kLeastJointBytes = 4;

// The bytes of a String field, without copying; null (and the file left
// overrun) when it runs past the end.
const u8* ReadStringBytes(File& file, u32* length) {
    *length = file.ReadUInt32();
    if (file.HasOverrun() || *length > file.GetBytesLeft()) {
        // Moving to the end does not itself count as an overrun, so one more byte is read there to
        // raise it. Callers can then rely on HasOverrun alone to stop their loops.
        file.SetPosition(file.GetSize());
        file.ReadUInt8();
        *length = 0;
        return nullptr;
    }
    // Points into the file's own buffer, so the bytes must be used while that buffer is unchanged;
    // they carry no terminating zero to rely on.
    const u8* bytes = file.GetBuffer().GetData() + file.GetPosition();
    file.SetPosition(file.GetPosition() + *length);
    return bytes;
}

Vector3 ReadVector(File& file) {
    Vector3 v;
    v.x = file.ReadFloat();
    v.y = file.ReadFloat();
    v.z = file.ReadFloat();
    return v;
}

bool WriteVector(File& file, const Vector3& v) {
    return file.WriteFloat(v.x) && file.WriteFloat(v.y) && file.WriteFloat(v.z);
}

Vector3 PositionOf(const GFXVertexBuffer& buffer, const u8* vertices, u32 index) {
    Vector3 p;
    // Copied bytewise because a vertex address need not be aligned for floats. With a stride of 32
    // and position at offset 12, index 5 is read from byte 172. Callers must rule out a negative
    // position offset and an index past the vertices.
    std::memcpy(&p, vertices + static_cast<size_t>(index) * buffer.GetStride() + buffer.GetLayout().position,
                sizeof(p));
    return p;
}

// Returns a buffer whose one reference belongs to the caller, or null. A buffer whose record fails
// to load is released here, so callers have nothing to free.
GFXIndexBuffer* LoadIndexRecord(File& file) {
    GFXIndexBuffer* buffer = nullptr;
    if (!GFXIndexBuffer::New(&buffer)) {
        return nullptr;
    }
    if (!buffer->Load(file)) {
        buffer->Release();
        return nullptr;
    }
    return buffer;
}

GFXVertexBuffer* LoadVertexRecord(File& file) {
    GFXVertexBuffer* buffer = nullptr;
    if (!GFXVertexBuffer::New(&buffer)) {
        return nullptr;
    }
    if (!buffer->Load(file)) {
        buffer->Release();
        return nullptr;
    }
    return buffer;
}

}  // namespace

// [SECTION] Buffers

void GFXMeshSubset::SetVertexBuffer(GFXVertexBuffer* buffer) {
    if (buffer == mVertexBuffer) {
        return;
    }
    // The new reference is taken before the old one is given back, so a buffer that is kept alive
    // only through the old one cannot vanish in between.
    if (buffer != nullptr) {
        buffer->AddRef();
    }
    if (mVertexBuffer != nullptr) {
        mVertexBuffer->Release();
    }
    mVertexBuffer = buffer;
}

void GFXMeshSubset::SetIndexBuffer(GFXIndexBuffer* buffer) {
    if (buffer != mIndexBuffer) {
        if (buffer != nullptr) {
            buffer->AddRef();
        }
        if (mIndexBuffer != nullptr) {
            mIndexBuffer->Release();
        }
        mIndexBuffer = buffer;
    }
    // Stands outside the test above, so the bit is put right even when the same pointer is set
    // again, as when null is set over null.
    mFlags = buffer != nullptr ? (mFlags | kFlagIndexed) : (mFlags & ~kFlagIndexed);
}

void GFXMeshSubset::SetTangentBuffer(GFXVertexBuffer* buffer) {
    if (buffer != mTangentBuffer) {
        if (buffer != nullptr) {
            buffer->AddRef();
        }
        if (mTangentBuffer != nullptr) {
            mTangentBuffer->Release();
        }
        mTangentBuffer = buffer;
    }
    mFlags = buffer != nullptr ? (mFlags | kFlagTangents) : (mFlags & ~kFlagTangents);
}

void GFXMeshSubset::DropTangents() {
    SetTangentBuffer(nullptr);
}

bool GFXMeshSubset::ComputeBoundingBox() {
    GFXVertexBuffer* vb = mVertexBuffer;
    // With nothing to measure, the old box stays and the result is still true.
    if (vb == nullptr || vb->GetCount() == 0 || vb->GetLayout().position < 0 ||
        !vb->Lock(GFXVertexBuffer::kLockRead, 0, 0, false)) {
        return true;
    }
    // Starts inside out, so the first point sets both corners. Points (1, 2, 3) and (-1, 5, 0)
    // give min (-1, 2, 0) and max (1, 5, 3).
    Box box = {{kEmptyBound, kEmptyBound, kEmptyBound}, {-kEmptyBound, -kEmptyBound, -kEmptyBound}};
    const u8* vertices = vb->GetLockPointer();
    for (u32 i = 0; i < vb->GetCount(); ++i) {
        box.AddPoint(PositionOf(*vb, vertices, i));
    }
    vb->Unlock();
    mBoundingBox = box;
    return true;
}

// [SECTION] Levels of detail

void GFXMeshSubset::AddLOD(GFXIndexBuffer* buffer, float threshold) {
    if (buffer == nullptr) {
        return;
    }
    mFlags |= kFlagLODs;
    // The list takes its own reference, and only if the entry was really added. The caller keeps
    // its reference either way, as Load does when it releases the level afterwards.
    if (mLODs.Add({buffer, threshold}) >= 0) {
        buffer->AddRef();
    }
}

void GFXMeshSubset::SetLOD(u32 index, GFXIndexBuffer* buffer, float threshold) {
    if (buffer == nullptr || index >= mLODs.GetCount() || mLODs[index].indices == buffer) {
        return;
    }
    if (buffer != nullptr) {
        buffer->AddRef();
    }
    if (mLODs[index].indices != nullptr) {
        mLODs[index].indices->Release();
    }
    mLODs[index] = {buffer, threshold};
}

void GFXMeshSubset::ClearLODs() {
    for (u32 i = 0; i < mLODs.GetCount(); ++i) {
        if (mLODs[i].indices != nullptr) {
            mLODs[i].indices->Release();
        }
    }
    mLODs.Clear(true);
    mFlags &= ~kFlagLODs;
}

void GFXMeshSubset::ReleaseLOD(u32 index) {
    if (index >= mLODs.GetCount()) {
        return;
    }
    if (mLODs[index].indices != nullptr) {
        mLODs[index].indices->Release();
    }
    // The slot stays, so later levels keep their index. Its threshold of 0 stops the walk in
    // GetLODIndexBuffer for values of 0 and up, before the null could be returned.
    mLODs[index] = {nullptr, 0.0f};
}

GFXIndexBuffer* GFXMeshSubset::GetLODIndexBuffer(float value) const {
    GFXIndexBuffer* result = mIndexBuffer;
    if ((mFlags & kFlagLODs) != 0) {
        for (u32 i = 0; i < mLODs.GetCount() && mLODs[i].threshold > value; ++i) {
            result = mLODs[i].indices;
        }
    }
    return result;
}

// [SECTION] Skin joints and culling data

void GFXMeshSubset::AddSkinJoint(u32 nameHash) {
    mFlags |= kFlagSkinned;
    // Joints past kMaxJoints are dropped without a message. A new joint stays at kUnboundJoint
    // until BindSkinJoints finds its hash.
    if (mJoints.GetCount() < kMaxJoints) {
        mJoints.Add({nameHash, kUnboundJoint});
    }
}

void GFXMeshSubset::ClearSkinJoints() {
    mJoints.Clear(true);
    mFlags &= ~kFlagSkinned;
}

void GFXMeshSubset::BindSkinJoints(const GFXSkeleton* skeleton) {
    if (skeleton == nullptr || (mFlags & kFlagSkinned) == 0) {
        return;
    }
    for (u32 i = 0; i < mJoints.GetCount(); ++i) {
        const i32 found = skeleton->FindJoint(mJoints[i].nameHash);
        // A joint the skeleton lacks keeps the index it had.
        if (found >= 0) {
            mJoints[i].index = static_cast<u8>(found);
        }
    }
}

bool GFXMeshSubset::BuildCullingData(u32 maxDepth) {
    if (mCulling == nullptr) {
        mCulling = MEM_NEW(kMemoryTagMeshes, GFXMeshSubsetTree);
        if (mCulling == nullptr) {
            return false;
        }
    }
    // An existing tree object is built again rather than replaced. If building fails it is freed,
    // so the flag is never left set for a tree that did not build.
    if (!mCulling->Build(mVertexBuffer, mIndexBuffer, maxDepth)) {
        FreeCullingData();
        return false;
    }
    mFlags |= kFlagCulling;
    return true;
}

void GFXMeshSubset::FreeCullingData() {
    MEM_DELETE(mCulling);
    mCulling = nullptr;
    mFlags &= ~kFlagCulling;
}

// [SECTION] Whole-subset operations

bool GFXMeshSubset::MakeIdentityIndexBuffer() {
    if (mIndexBuffer != nullptr) {
        return true;
    }
    const u32 count = mVertexBuffer != nullptr ? mVertexBuffer->GetCount() : 0;
    if (count == 0) {
        return false;
    }
    GFXIndexBuffer* buffer = nullptr;
    // The largest index is count - 1, so 65535 vertices still fit 2-byte indices, while 65536 take
    // 4 bytes each.
    if (!GFXIndexBuffer::Create(count < 0x10000 ? 2 : 4, GFXIndexBuffer::kUsageStatic, 0, count, &buffer)) {
        return false;
    }
    SetIndexBuffer(buffer);
    // Drops only the reference from Create. The subset now holds its own, so the buffer can still
    // be filled below.
    buffer->Release();
    if (buffer->Lock(GFXIndexBuffer::kLockWrite, 0, 0, false)) {
        for (u32 i = 0; i < count; ++i) {
            buffer->SetLockedIndex(i, i);
        }
        buffer->Unlock();
    }
    return true;
}

void GFXMeshSubset::ExpandIndices() {
    GFXVertexBuffer* old = mVertexBuffer;
    GFXIndexBuffer* indices = mIndexBuffer;
    // Gives every index its own vertex: a quad of 4 vertices and 6 indices becomes 6 vertices and
    // no index buffer. Other primitive types are left alone.
    if (old == nullptr || old->GetCount() == 0 || indices == nullptr || mPrimitiveType != kPrimitiveTriangleList) {
        return;
    }
    GFXVertexBuffer* expanded = nullptr;
    if (!GFXVertexBuffer::Create(old->GetFormatCode(), old->GetUsage(), 0, indices->GetCount(), &expanded)) {
        return;
    }
    // Whole vertices, whatever the format: welding later merges them again
    // and must not lose elements.
    const u32 stride = old->GetStride();
    if (expanded->Lock(GFXVertexBuffer::kLockWrite, 0, 0, false)) {
        if (old->Lock(GFXVertexBuffer::kLockRead, 0, 0, false)) {
            if (indices->Lock(GFXIndexBuffer::kLockRead, 0, 0, false)) {
                u8* to = expanded->GetLockPointer();
                const u8* from = old->GetLockPointer();
                for (u32 i = 0; i < indices->GetCount(); ++i) {
                    const u32 index = indices->GetLockedIndex(i);
                    if (index < old->GetCount()) {
                        std::memcpy(to + static_cast<size_t>(i) * stride, from + static_cast<size_t>(index) * stride,
                                    stride);
                    }
                }
                indices->Unlock();
            }
            old->Unlock();
        }
        expanded->Unlock();
    }
    // Must come after the unlocks, since setting the new buffer may free the old one.
    SetVertexBuffer(expanded);
    expanded->Release();
    // The base indices, the levels and the tangents all follow the old vertex numbering, so they
    // cannot stay with the expanded vertices.
    SetIndexBuffer(nullptr);
    ClearLODs();
    DropTangents();
}

bool GFXMeshSubset::CopyFrom(const GFXMeshSubset* source) {
    if (source == nullptr) {
        return false;
    }
    // Tested before Destroy, which would otherwise empty the very subset to be copied.
    if (source == this) {
        return true;
    }
    Destroy();
    // The culling tree is not copied, so its bit must not come along.
    mFlags = source->mFlags & ~kFlagCulling;
    mPrimitiveType = source->mPrimitiveType;
    mBoundingBox = source->mBoundingBox;
    for (u32 i = 0; i < source->mJoints.GetCount(); ++i) {
        mJoints.Add(source->mJoints[i]);
    }
    if (const GFXIndexBuffer* from = source->mIndexBuffer) {
        GFXIndexBuffer* copy = nullptr;
        if (GFXIndexBuffer::Create(from->GetIndexSize(), from->GetUsage(), 0, from->GetCount(), &copy)) {
            copy->CopyFrom(*from, 0, 0, from->GetCount(), nullptr);
            // The reference from Create becomes the subset's own, so there is no AddRef; Destroy
            // has already left the pointer null.
            mIndexBuffer = copy;
        }
    }
    const GFXVertexBuffer* vertexSources[2] = {source->mVertexBuffer, source->mTangentBuffer};
    GFXVertexBuffer** targets[2] = {&mVertexBuffer, &mTangentBuffer};
    for (u32 k = 0; k < 2; ++k) {
        const GFXVertexBuffer* from = vertexSources[k];
        GFXVertexBuffer* copy = nullptr;
        if (from != nullptr &&
            GFXVertexBuffer::Create(from->GetFormatCode(), from->GetUsage(), 0, from->GetCount(), &copy)) {
            copy->CopyVertices(*from, 0, 0, from->GetCount());
            *targets[k] = copy;
        }
    }
    // Flags follow what was actually copied.
    mFlags = mIndexBuffer != nullptr ? (mFlags | kFlagIndexed) : (mFlags & ~kFlagIndexed);
    mFlags = mTangentBuffer != nullptr ? (mFlags | kFlagTangents) : (mFlags & ~kFlagTangents);
    return true;
}

// Counts buffer contents only; joints and the culling tree are not in the sum. A buffer used by
// two levels is counted twice.
u32 GFXMeshSubset::GetContentMemorySize() const {
    u32 size = 0;
    if (mIndexBuffer != nullptr) {
        size += mIndexBuffer->GetByteSize();
    }
    if (mVertexBuffer != nullptr) {
        size += mVertexBuffer->GetCount() * mVertexBuffer->GetStride();
    }
    if (mTangentBuffer != nullptr) {
        size += mTangentBuffer->GetCount() * mTangentBuffer->GetStride();
    }
    if ((mFlags & kFlagLODs) != 0) {
        for (u32 i = 0; i < mLODs.GetCount(); ++i) {
            size += mLODs[i].indices != nullptr ? mLODs[i].indices->GetByteSize() : 0;
        }
    }
    return size;
}

void GFXMeshSubset::RefreshNonDegenerateFlag() {
    // The bit is assumed and taken away at the first bad triangle, so it also stays set when there
    // are no vertices to examine.
    mFlags |= kFlagNoDegenerate;
    GFXVertexBuffer* vb = mVertexBuffer;
    if (vb == nullptr || vb->GetCount() == 0 || vb->GetLayout().position < 0 ||
        !vb->Lock(GFXVertexBuffer::kLockRead, 0, 0, false)) {
        return;
    }
    // Also records that the index lock is held, so the unlock at the end matches it.
    const bool indexed = mIndexBuffer != nullptr && mIndexBuffer->GetCount() != 0 &&
                         mIndexBuffer->Lock(GFXIndexBuffer::kLockRead, 0, 0, false);
    const u32 corners = indexed ? mIndexBuffer->GetCount() : vb->GetCount();
    const u8* vertices = vb->GetLockPointer();
    // Corners left over after the last full triangle are ignored: 7 corners give two triangles.
    for (u32 k = 0; k + 3 <= corners; k += 3) {
        float points[9];
        bool inside = true;
        for (u32 j = 0; j < 3; ++j) {
            const u32 index = indexed ? mIndexBuffer->GetLockedIndex(k + j) : k + j;
            if (index >= vb->GetCount()) {
                inside = false;
                break;
            }
            const Vector3 p = PositionOf(*vb, vertices, index);
            points[j * 3] = p.x;
            points[j * 3 + 1] = p.y;
            points[j * 3 + 2] = p.z;
        }
        // An index past the vertices counts as degenerate too. The loop is left with break, not
        // return, so that both buffers get unlocked.
        if (!inside || Polygon::ComputeArea(points, 3) < kDegenerateArea) {
            mFlags &= ~kFlagNoDegenerate;
            break;
        }
    }
    if (indexed) {
        mIndexBuffer->Unlock();
    }
    vb->Unlock();
}

void GFXMeshSubset::Destroy() {
    SetVertexBuffer(nullptr);
    SetIndexBuffer(nullptr);
    DropTangents();
    ClearLODs();
    ClearSkinJoints();
    FreeCullingData();
}

// [SECTION] Record

bool GFXMeshSubset::IndicesFit(const GFXIndexBuffer* buffer) const {
    // With 4 vertices a largest index of 3 fits and 4 does not. Without a vertex buffer the count
    // is 0, so only an empty index buffer passes. The buffer must not be null.
    const u32 vertices = mVertexBuffer != nullptr ? mVertexBuffer->GetCount() : 0;
    if (buffer->GetCount() == 0 || buffer->GetLargestIndex() < vertices) {
        return true;
    }
    Log::WarningF(kLogLoadSave, "Index buffer refers past the subset's %u vertices: left out", vertices);
    return false;
}

void GFXMeshSubset::Load(File& file, u8 version) {
    Destroy();
    u32 flags = file.ReadUInt32() & ~kFlagCulling;
    mPrimitiveType = file.ReadUInt32();
    if (file.HasOverrun()) {
        return;
    }
    // Vertices are read first because IndicesFit measures the base indices and the levels against
    // them.
    mVertexBuffer = LoadVertexRecord(file);
    if ((flags & kFlagIndexed) != 0) {
        GFXIndexBuffer* indices = LoadIndexRecord(file);
        if (indices != nullptr && !IndicesFit(indices)) {
            indices->Release();
            indices = nullptr;
        }
        mIndexBuffer = indices;
    }
    if (version < 8) {
        flags &= ~kFlagTangents;
    } else if ((flags & kFlagTangents) != 0) {
        mTangentBuffer = LoadVertexRecord(file);
    }
    if (version == 1) {
        u32 length = 0;
        // Version 1 has a string here that is not used; it is read only to reach the next field.
        ReadStringBytes(file, &length);
    }
    if (version < 6) {
        flags &= ~kFlagSkinned;
    }
    // Set before the levels and joints are read, because AddLOD, AddSkinJoint and ClearSkinJoints
    // change mFlags; assigned later, it would undo a refused joint list.
    mFlags = flags;
    if ((flags & kFlagLODs) != 0) {
        const u32 count = file.ReadUInt32();
        // Bounds the reservation by what the file can hold: with 90 bytes left, a stored count of
        // a million reserves room for 10 levels.
        const u32 fit = file.GetBytesLeft() / kLeastLevelBytes;
        mLODs.Reserve(count < fit ? count : fit);
        for (u32 i = 0; i < count && !file.HasOverrun(); ++i) {
            const float threshold = file.ReadFloat();
            GFXIndexBuffer* level = LoadIndexRecord(file);
            if (level == nullptr) {
                continue;
            }
            if (level->GetCount() != 0 && IndicesFit(level)) {
                AddLOD(level, threshold);
            }
            level->Release();
        }
    }
    if ((flags & kFlagSkinned) != 0) {
        const u32 count = file.ReadUInt32();
        // A refused list is still read entry by entry, because the bounding box lies behind it.
        const bool refused = count > kMaxJoints;
        if (refused) {
            Log::WarningF(kLogLoadSave, "Subset with %u skin joints: joint list refused", count);
        } else {
            const u32 fit = file.GetBytesLeft() / kLeastJointBytes;
            mJoints.Reserve(count < fit ? count : fit);
        }
        for (u32 i = 0; i < count && !file.HasOverrun(); ++i) {
            u32 hash = 0;
            if (version >= 7) {
                hash = file.ReadUInt32();
            } else {
                u32 length = 0;
                const u8* name = ReadStringBytes(file, &length);
                // Older versions store the name itself; hashing it here gives joints the same kind
                // of key that later versions store.
                hash = name != nullptr ? CRC32::Compute(length, name, 0) : 0;
            }
            if (!refused && !file.HasOverrun()) {
                AddSkinJoint(hash);
            }
        }
        if (refused) {
            ClearSkinJoints();
        }
    }
    if (version >= 9) {
        mBoundingBox.min = ReadVector(file);
        mBoundingBox.max = ReadVector(file);
    }
    // Flags follow the buffers that were kept.
    mFlags = mIndexBuffer != nullptr ? (mFlags | kFlagIndexed) : (mFlags & ~kFlagIndexed);
    // Tangents are kept only with the right format and one per vertex. DropTangents also clears
    // the bit when the file announced tangents but none could be loaded.
    const bool tangentsFit = mTangentBuffer != nullptr && mVertexBuffer != nullptr &&
                             mTangentBuffer->GetFormatCode() == GFXVertexBuffer::kFormatTangent &&
                             mTangentBuffer->GetCount() == mVertexBuffer->GetCount();
    if (!tangentsFit) {
        DropTangents();
    }
}

bool GFXMeshSubset::Save(File& file) {
    // The flag word is written first and tells Load which blocks follow, so bits for empty lists
    // have to go before writing starts.
    if (mJoints.GetCount() == 0) {
        mFlags &= ~kFlagSkinned;
    }
    if (mLODs.GetCount() == 0) {
        mFlags &= ~kFlagLODs;
    }
    RefreshNonDegenerateFlag();
    if (mVertexBuffer == nullptr) {
        Log::Warning(kLogDevice, "Could not lock vertex buffer data while attempting to save it");
        return false;
    }
    bool ok = file.WriteUInt32(mFlags & ~kFlagCulling) && file.WriteUInt32(mPrimitiveType) &&
              mVertexBuffer->Save(file);
    if (ok && (mFlags & kFlagIndexed) != 0) {
        ok = mIndexBuffer->Save(file);
    }
    if (ok && (mFlags & kFlagTangents) != 0) {
        ok = mTangentBuffer->Save(file);
    }
    if (ok && (mFlags & kFlagLODs) != 0) {
        ok = file.WriteUInt32(mLODs.GetCount());
        for (u32 i = 0; ok && i < mLODs.GetCount(); ++i) {
            // A released level has no record to write.
            ok = mLODs[i].indices != nullptr && file.WriteFloat(mLODs[i].threshold) && mLODs[i].indices->Save(file);
        }
    }
    if (ok && (mFlags & kFlagSkinned) != 0) {
        ok = file.WriteUInt32(mJoints.GetCount());
        for (u32 i = 0; ok && i < mJoints.GetCount(); ++i) {
            // Only the hash is written, since the index depends on the skeleton the joint was
            // bound to.
            ok = file.WriteUInt32(mJoints[i].nameHash);
        }
    }
    return ok && WriteVector(file, mBoundingBox.min) && WriteVector(file, mBoundingBox.max);
}
