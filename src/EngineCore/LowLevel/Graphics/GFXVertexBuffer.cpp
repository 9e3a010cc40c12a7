/*
 * Keeps vertices in main memory with a device buffer of the same size beside them, and finds the
 * parts of a vertex through a shared table of layouts. Edits go through Lock, which gives a
 * pointer into the memory copy, and Unlock, which sends the locked range to the device unless the
 * lock was for reading. Count and stride must be set before data is allocated and stay unchanged
 * until it is freed, since sizes come from them. Live buffers are registered with the kernel, so
 * their device buffers can be dropped together and rebuilt from memory.
 */
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"

// [SECTION] Formats
// [SECTION] Creation and device buffer
// [SECTION] Locks and editing
// [SECTION] Skinning and colours
// [SECTION] Record

#include <cstring>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Math/Matrix44.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"

namespace {

constexpr u32 kLogGeometry = 1;
constexpr u32 kLogDevice = 2;
constexpr u32 kLogLoadSave = 3;
// Stands where older records hold the vertex count, which is how Load tells the two kinds of
// record apart.
constexpr u32 kSentinel = 0xFFFFFFFFu;

// [SECTION] Formats

// position, normal, uv0, uv1, uv2, colour, weights, joints, tangent, stride
constexpr GFXVertexFormat kFormats[] = {
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, 0},  // 0: none
    {0, 12, 24, -1, -1, -1, -1, -1, -1, 32},  // 1
    {0, 12, 24, -1, -1, -1, 32, 36, -1, 40},  // 2
    {-1, -1, -1, -1, -1, 0, -1, -1, -1, 4},   // 3
    {-1, -1, -1, -1, -1, -1, -1, -1, 0, 16},  // 4
    {0, -1, -1, -1, -1, 12, -1, -1, -1, 16},  // 5
    {0, -1, 16, -1, -1, 12, -1, -1, -1, 24},  // 6
    {-1, -1, 0, -1, -1, -1, -1, -1, -1, 8},   // 7
    {0, 12, 28, 36, -1, 24, -1, -1, -1, 44},  // 8
    {0, 12, 24, 32, -1, -1, -1, -1, -1, 40},  // 9
    {0, 12, 24, 32, -1, -1, 40, 44, -1, 48},  // 10
    {0, 12, 28, 36, 44, 24, -1, -1, -1, 52},  // 11
    {0, 12, 28, -1, -1, 24, 36, 40, -1, 44},  // 12
    {0, 12, 28, 36, -1, 24, 44, 48, -1, 52},  // 13
    {0, 12, 28, 36, 44, 24, 52, 56, -1, 60},  // 14
    {0, 12, 28, -1, -1, 24, -1, -1, -1, 36},  // 15
    {12, -1, 0, -1, -1, 8, -1, -1, -1, 24},   // 16
    {20, 8, 0, -1, -1, -1, -1, -1, -1, 32},   // 17
    {24, 12, 0, -1, -1, 8, -1, -1, -1, 36},   // 18
    {4, -1, -1, -1, -1, 0, -1, -1, -1, 16},   // 19
    {0, -1, 12, -1, -1, -1, -1, -1, -1, 20},  // 20
    {8, -1, 0, -1, -1, -1, -1, -1, -1, 20},   // 21
};
// One more than the format count, because entry 0 describes a buffer without a format.
static_assert(sizeof(kFormats) / sizeof(kFormats[0]) == GFXVertexBuffer::kFormatCount + 1u, "format table");

GFXDevice* Device() {
    return Kernel::GetInstance()->GetGraphicsDevice();
}

// Steps over refused data; when it runs past the end, the file is left
// overrun so that nothing after it is read.
void SkipRecordData(File& file, u64 bytes) {
    const u32 left = file.GetBytesLeft();
    if (bytes <= left) {
        file.SetPosition(file.GetPosition() + static_cast<u32>(bytes));
        return;
    }
    // Reading one byte past the end is what raises the overrun state; moving to the end alone
    // would leave later reads to find out for themselves.
    file.SetPosition(file.GetSize());
    file.ReadUInt8();
}

// Element copies by their fixed sizes, so each becomes a few moves rather
// than a library call (conversion runs this per element per vertex).
inline void CopyBytes(u8* to, const u8* from, u8 size) {
    switch (size) {
        case 4:
            std::memcpy(to, from, 4);
            break;
        case 8:
            std::memcpy(to, from, 8);
            break;
        case 12:
            std::memcpy(to, from, 12);
            break;
        case 16:
            std::memcpy(to, from, 16);
            break;
        // 24 bytes is the run that position and normal make when CopyVertices joins them.
        case 24:
            std::memcpy(to, from, 24);
            break;
        default:
            std::memcpy(to, from, size);
            break;
    }
}

// Gives the place of the last nonzero weight, not the number of nonzero ones: {128, 0, 127, 0}
// yields 3. Code that uses the result as a loop bound therefore still reaches each weight in use.
u8 InfluencesOf(const u8* weights) {
    for (u8 i = 4; i > 0; --i) {
        if (weights[i - 1] != 0) {
            return i;
        }
    }
    return 0;
}

}  // namespace

// Format 0 gives null like an unknown one, although the table has an entry for it; callers choose
// between refusing it and using the empty layout.
const GFXVertexFormat* GFXVertexBuffer::GetFormat(u8 format) {
    return format >= 1 && format <= kFormatCount ? &kFormats[format] : nullptr;
}

// [SECTION] Creation and device buffer

bool GFXVertexBuffer::New(GFXVertexBuffer** buffer) {
    *buffer = MEM_NEW(kMemoryTagMeshes, GFXVertexBuffer);
    if (*buffer == nullptr) {
        Log::Error(kLogDevice, "Not enough memory to allocate vertex buffer");
        return false;
    }
    (*buffer)->mLayout = &kFormats[0];
    // The destructor takes the buffer off this list again.
    Kernel::GetInstance()->AddVertexBuffer(*buffer);
    return true;
}

// The caller's pointer stays null until everything has worked. An unknown format gets the empty
// layout with stride 0, so no data is allocated and the call still succeeds.
bool GFXVertexBuffer::Create(u8 format, u8 usage, u32 hint, u32 count, GFXVertexBuffer** buffer) {
    *buffer = nullptr;
    GFXVertexBuffer* made = nullptr;
    if (!New(&made)) {
        return false;
    }
    const GFXVertexFormat* layout = GetFormat(format);
    made->mFormat = format;
    made->mLayout = layout != nullptr ? layout : &kFormats[0];
    made->mStride = made->mLayout->stride;
    made->mUsage = usage;
    made->mHint = hint;
    made->mCount = count;
    made->mCountInUse = count;
    if (!made->AllocateData(true)) {
        made->Release();
        return false;
    }
    *buffer = made;
    return true;
}

// The memory copies stay, and CreateAllDeviceBuffers later refills new device buffers from them.
void GFXVertexBuffer::DestroyAllDeviceBuffers() {
    const Array<GFXVertexBuffer*>& live = Kernel::GetInstance()->GetLiveVertexBuffers();
    for (u32 i = 0; i < live.GetCount(); ++i) {
        live[i]->DestroyDeviceBuffer();
    }
}

void GFXVertexBuffer::CreateAllDeviceBuffers() {
    const Array<GFXVertexBuffer*>& live = Kernel::GetInstance()->GetLiveVertexBuffers();
    for (u32 i = 0; i < live.GetCount(); ++i) {
        // Skips buffers that already have a device buffer, so a repeated call does not create a
        // second one, and those with nothing to upload.
        if (live[i]->mDeviceBuffer == 0 && live[i]->mData != nullptr) {
            live[i]->CreateDeviceBuffer(true);
        }
    }
}

// The object may be gone when this returns, so a caller must not use it afterwards unless it holds
// another reference.
void GFXVertexBuffer::Release() {
    if (--mRefCount == 0) {
        GFXVertexBuffer* self = this;
        MEM_DELETE(self);
    }
}

GFXVertexBuffer::~GFXVertexBuffer() {
    FreeData();
    Kernel::GetInstance()->RemoveVertexBuffer(this);
}

// Overwrites the data pointer without freeing it, so old data must be released first, as Resize
// and Load do. An empty buffer succeeds with no data. The result speaks only for main memory: a
// device buffer that could not be made is not reported.
bool GFXVertexBuffer::AllocateData(bool zero) {
    const u64 bytes = static_cast<u64>(mCount) * mStride;
    if (bytes == 0) {
        return true;
    }
    // The product is formed in 64 bits: 0x10000000 vertices of 32 bytes would wrap to 0 in 32 bits
    // and pass as a tiny allocation.
    mData = bytes <= 0xFFFFFFFFu ? static_cast<u8*>(MEM_ALLOC(static_cast<u32>(bytes), kMemoryTagMeshes)) : nullptr;
    if (mData == nullptr) {
        Log::Error(kLogDevice, "Not enough memory to allocate vertex buffer data");
        return false;
    }
    if (zero) {
        std::memset(mData, 0, static_cast<size_t>(bytes));
    }
    // Nothing is uploaded yet; Resize and Load send the contents with the Unlock that follows
    // their own writing.
    CreateDeviceBuffer(false);
    return true;
}

// Leaves the count as it is. The byte size is still needed here and in DestroyDeviceBuffer, so
// callers change the count only afterwards.
void GFXVertexBuffer::FreeData() {
    if (mData != nullptr) {
        Memory::Free(mData, GetByteSize());
        mData = nullptr;
    }
    mLockPointer = nullptr;
    mLockMode = 0;
    DestroyDeviceBuffer();
}

// False leaves the buffer usable in main memory, as Unlock then skips the device. With upload set,
// the whole memory copy is sent by an ordinary write lock, which replaces any lock still held.
bool GFXVertexBuffer::CreateDeviceBuffer(bool upload) {
    GFXDevice* device = Device();
    u32 name = 0;
    if (device == nullptr || GetByteSize() == 0 ||
        !device->CreateVertexBuffer(&name, GetByteSize(), mUsage, mHint) || name == 0) {
        return false;
    }
    // Must be stored before the lock below, because Unlock sends nothing while this is 0.
    mDeviceBuffer = name;
    Memory::AddGraphicsAllocation(kMemoryTagMeshes, GetByteSize());
    if (upload && Lock(kLockWrite, 0, 0, 0)) {
        Unlock();
    }
    return true;
}

void GFXVertexBuffer::DestroyDeviceBuffer() {
    if (mDeviceBuffer == 0) {
        return;
    }
    if (GFXDevice* device = Device()) {
        device->DestroyVertexBuffer(&mDeviceBuffer);
    }
    // The name is forgotten and the accounting undone even when there is no device left to ask.
    // The byte size must still be the one that was added at creation.
    mDeviceBuffer = 0;
    Memory::RemoveGraphicsAllocation(kMemoryTagMeshes, GetByteSize());
}

// [SECTION] Locks and editing

bool GFXVertexBuffer::Lock(u32 mode, u32 first, u32 count, u8 discard) {
    // A buffer has a single lock, so a new one drops the earlier range without sending it.
    // Clearing the state first means that after a refused lock the pointer is null and Unlock
    // sends nothing.
    mLockPointer = nullptr;
    mLockMode = 0;
    mLockDiscard = 0;
    mLockOffset = 0;
    mLockSize = 0;
    if (mCount == 0) {
        Log::Warning(kLogGeometry, "Locking an empty vertex buffer");
        return false;
    }
    // Zero asks for the whole buffer, which fits only with a first vertex of 0: on 100 vertices,
    // first 10 with count 0 becomes 10+100 and is refused.
    if (count == 0) {
        count = mCount;
    }
    if (mData == nullptr || mStride == 0) {
        return false;
    }
    // Written as a subtraction because first + count could wrap and slip past the test.
    if (first > mCount || count > mCount - first) {
        Log::WarningF(kLogGeometry, "Vertex buffer lock range %u+%u past %u vertices", first, count, mCount);
        return false;
    }
    mLockOffset = first * mStride;
    mLockSize = count * mStride;
    mLockMode = static_cast<u8>(mode);
    mLockDiscard = discard;
    mLockPointer = mData + mLockOffset;
    return true;
}

void GFXVertexBuffer::Unlock() {
    // Only the locked range goes to the device, taken from the memory copy. Without a device
    // buffer the edit simply stays in memory.
    if (mLockPointer != nullptr && mLockMode != kLockRead && mDeviceBuffer != 0) {
        if (GFXDevice* device = Device()) {
            device->UpdateVertexBuffer(mDeviceBuffer, mLockOffset, mLockSize, mLockPointer, mLockDiscard);
        }
    }
    mLockPointer = nullptr;
    mLockMode = 0;
    mLockDiscard = 0;
    mLockOffset = 0;
    mLockSize = 0;
}

// Keeps the leading vertices that fit the new count and zeroes added ones. It replaces both the
// memory and the device buffer, so pointers from an earlier lock become invalid.
bool GFXVertexBuffer::Resize(u32 count) {
    if (count == mCount) {
        return true;
    }
    if (count == 0) {
        FreeData();
        mCount = 0;
        mCountInUse = 0;
        return true;
    }
    // This test and the saving of the old data come before anything is freed, so a failure in
    // either leaves the buffer as it was.
    if (static_cast<u64>(count) * mStride > 0xFFFFFFFFu) {
        Log::Error(kLogDevice, "Not enough memory to allocate vertex buffer data");
        return false;
    }
    const u32 oldBytes = GetByteSize();
    u8* saved = nullptr;
    if (mData != nullptr && oldBytes != 0) {
        saved = static_cast<u8*>(MEM_ALLOC(oldBytes, kMemoryTagMeshes));
        if (saved == nullptr) {
            Log::Error(kLogDevice, "Not enough memory to allocate vertex buffer data");
            return false;
        }
        std::memcpy(saved, mData, oldBytes);
    }
    // Has to run while the count is still the old one, as the sizes given back are worked out from
    // it.
    FreeData();
    mCount = count;
    mCountInUse = count;
    // The old data is already freed at this point, so a failure ends with an empty buffer.
    if (!AllocateData(true)) {
        mCount = 0;
        mCountInUse = 0;
        if (saved != nullptr) {
            Memory::Free(saved, oldBytes);
        }
        return false;
    }
    if (Lock(kLockWrite, 0, 0, 0)) {
        // With 32-byte vertices, going from 100 to 60 keeps 1920 bytes; going to 150 keeps 3200
        // and leaves 1600 zero bytes behind them. The whole range is locked, so the zeroed part
        // reaches the device too.
        const u32 kept = GetByteSize() < oldBytes ? GetByteSize() : oldBytes;
        if (saved != nullptr && kept != 0) {
            std::memcpy(mLockPointer, saved, kept);
        }
        Unlock();
    }
    if (saved != nullptr) {
        Memory::Free(saved, oldBytes);
    }
    return true;
}

// The device buffer is made anew for the new usage and refilled from memory. False means there is
// no device buffer now, as with an empty buffer or no device; the new usage is kept all the same.
bool GFXVertexBuffer::SetUsage(u8 usage) {
    if (usage == mUsage) {
        return true;
    }
    DestroyDeviceBuffer();
    mUsage = usage;
    return CreateDeviceBuffer(true);
}

// Copies the elements that both layouts have, leaving other elements of the destination as they
// were. A count of 0 takes the source's whole count, so it fits only when the first source vertex
// is 0. A matrix, if given, is applied to positions and normals afterwards.
bool GFXVertexBuffer::CopyVertices(const GFXVertexBuffer& source, u32 sourceFirst, u32 destinationFirst, u32 count,
                                   const Matrix44* matrix) {
    // A read lock sends nothing, so the source is read in place.
    if (&source == this || source.mData == nullptr || source.mStride == 0) {
        return false;
    }
    const u32 copied = count != 0 ? count : source.mCount;
    if (sourceFirst > source.mCount || copied > source.mCount - sourceFirst) {
        Log::WarningF(kLogGeometry, "Vertex buffer lock range %u+%u past %u vertices", sourceFirst, copied,
                      source.mCount);
        return false;
    }
    if (!Lock(kLockWrite, destinationFirst, copied, 0)) {
        return false;
    }
    const u8* from = source.mData + static_cast<size_t>(sourceFirst) * source.mStride;
    u8* to = mLockPointer;
    const GFXVertexFormat& a = *source.mLayout;
    const GFXVertexFormat& b = *mLayout;
    if (source.mFormat == mFormat) {
        // The same format means the same stride, so the range is one block.
        std::memcpy(to, from, static_cast<size_t>(copied) * mStride);
    } else {
        // The shared elements are listed once, then copied vertex by vertex.
        struct Piece {
            i8 to;
            i8 from;
            u8 size;
        };
        // Joints mean nothing without their weights, so they are copied only when both layouts
        // have weights.
        const bool weights = a.skinWeights >= 0 && b.skinWeights >= 0;
        const Piece candidates[] = {
            {b.position, a.position, 12},   {b.normal, a.normal, 12},        {b.color, a.color, 4},
            {b.texCoord0, a.texCoord0, 8},  {b.texCoord1, a.texCoord1, 8},   {b.texCoord2, a.texCoord2, 8},
            {weights ? b.skinJoints : i8(-1), a.skinJoints, 4},
            {weights ? b.skinWeights : i8(-1), a.skinWeights, 4},
        };
        Piece pieces[8];
        u32 pieceCount = 0;
        for (const Piece& piece : candidates) {
            // A negative offset marks an element that one of the layouts lacks.
            if (piece.to < 0 || piece.from < 0) {
                continue;
            }
            // Elements next to each other in both layouts copy as one run.
            Piece* last = pieceCount != 0 ? &pieces[pieceCount - 1] : nullptr;
            // The candidates are listed so that common neighbours follow each other. From format 8
            // to 12, position, normal, colour and first texture coordinates lie at 0, 12, 24 and
            // 28 in both, so they merge into one 36-byte run.
            if (last != nullptr && last->to + last->size == piece.to && last->from + last->size == piece.from) {
                last->size = static_cast<u8>(last->size + piece.size);
            } else {
                pieces[pieceCount++] = piece;
            }
        }
        for (u32 i = 0; i < copied; ++i) {
            const u8* f = from + static_cast<size_t>(i) * source.mStride;
            u8* t = to + static_cast<size_t>(i) * mStride;
            for (u32 p = 0; p < pieceCount; ++p) {
                CopyBytes(t + pieces[p].to, f + pieces[p].from, pieces[p].size);
            }
        }
    }
    // Reads from the source again and overwrites the plain copies, so it must come after them.
    // Normals are only rotated, without the translation that positions get.
    if (matrix != nullptr) {
        if (a.position >= 0 && b.position >= 0) {
            Matrix44::TransformPointArray(*matrix, copied, from + a.position, source.mStride, to + b.position, mStride);
        }
        if (a.normal >= 0 && b.normal >= 0) {
            Matrix44::RotateVectorArray(*matrix, copied, from + a.normal, source.mStride, to + b.normal, mStride);
        }
    }
    Unlock();
    return true;
}

// [SECTION] Skinning and colours

bool GFXVertexBuffer::NormalizeWeights(u8 weights[4]) {
    // Brings the sum to exactly 255 by steps of one, going round the weights so that the change is
    // spread evenly. {100, 100, 0, 0} lacks 55 and becomes {128, 127, 0, 0}. Zero weights stay
    // zero, so no joint comes into use that was not before. Four zeros are left alone and give
    // false.
    u32 sum = static_cast<u32>(weights[0]) + weights[1] + weights[2] + weights[3];
    if (sum == 0) {
        return false;
    }
    // Each round changes at least one weight, so the loops end.
    for (u32 i = 0; sum < 255; i = (i + 1) & 3) {
        if (weights[i] != 0 && weights[i] != 255) {
            ++weights[i];
            ++sum;
        }
    }
    for (u32 i = 0; sum > 255; i = (i + 1) & 3) {
        if (weights[i] != 0) {
            --weights[i];
            --sum;
        }
    }
    return true;
}

// Without weights in the layout, or without data to lock, the stored maximum stays as it was. The
// read lock keeps the scan from causing an upload.
void GFXVertexBuffer::ComputeMaxInfluences() {
    if (mLayout->skinWeights < 0 || !Lock(kLockRead, 0, 0, 0)) {
        return;
    }
    mMaxInfluences = 0;
    for (u32 v = 0; v < mCount; ++v) {
        const u8 n = InfluencesOf(mLockPointer + static_cast<size_t>(v) * mStride + mLayout->skinWeights);
        if (n > mMaxInfluences) {
            mMaxInfluences = n;
        }
    }
    Unlock();
}

// Keeps the n strongest influences of each vertex. With n = 2, weights {50, 100, 80, 25} are
// sorted to {100, 80, 50, 25}, cut to {100, 80, 0, 0} and raised to {138, 117, 0, 0}. From n = 4
// up nothing is cut or scaled, but the weights are still sorted.
void GFXVertexBuffer::LimitInfluences(u32 n) {
    if (mLayout->skinWeights < 0 || mLayout->skinJoints < 0 || !Lock(kLockReadWrite, 0, 0, 0)) {
        return;
    }
    mMaxInfluences = 0;
    for (u32 v = 0; v < mCount; ++v) {
        u8* vertex = mLockPointer + static_cast<size_t>(v) * mStride;
        u8 w[4];
        u8 m[4];
        std::memcpy(w, vertex + mLayout->skinWeights, 4);
        std::memcpy(m, vertex + mLayout->skinJoints, 4);
        for (u32 i = 0; i < 3; ++i) {
            for (u32 j = i + 1; j < 4; ++j) {
                // Each joint moves together with its weight; otherwise a vertex would follow the
                // wrong joints.
                if (w[i] < w[j]) {
                    const u8 tw = w[i];
                    w[i] = w[j];
                    w[j] = tw;
                    const u8 tm = m[i];
                    m[i] = m[j];
                    m[j] = tm;
                }
            }
        }
        if (n <= 3) {
            for (u32 i = n; i < 4; ++i) {
                w[i] = 0;
            }
            NormalizeWeights(w);
        }
        for (u32 i = 0; i < 3; ++i) {
            if (w[i] == 0) {
                m[i] = 0;
            }
        }
        std::memcpy(vertex + mLayout->skinWeights, w, 4);
        std::memcpy(vertex + mLayout->skinJoints, m, 4);
        // Counted after the cut and the scaling, so the maximum describes the weights that are
        // stored.
        const u8 influences = InfluencesOf(w);
        if (influences > mMaxInfluences) {
            mMaxInfluences = influences;
        }
    }
    Unlock();
}

void GFXVertexBuffer::ScanColors(bool* anyColor, bool* anyTranslucent) {
    *anyColor = false;
    *anyTranslucent = false;
    if (mLayout->color < 0 || !Lock(kLockRead, 0, 0, 0)) {
        return;
    }
    // Stops as soon as both answers are known. Any nonzero value in the first three bytes counts
    // as colour, any fourth byte other than 255 as translucent, so one vertex is enough to settle
    // either.
    for (u32 v = 0; v < mCount && !(*anyColor && *anyTranslucent); ++v) {
        const u8* c = mLockPointer + static_cast<size_t>(v) * mStride + mLayout->color;
        if (c[0] != 0 || c[1] != 0 || c[2] != 0) {
            *anyColor = true;
        }
        if (c[3] != 255) {
            *anyTranslucent = true;
        }
    }
    Unlock();
}

// [SECTION] Record

bool GFXVertexBuffer::Save(File& file) {
    // An empty buffer cannot be locked, so it is not saved and nothing is written for it.
    if (!Lock(kLockRead, 0, 0, 0)) {
        Log::Warning(kLogDevice, "Could not lock vertex buffer data while attempting to save it");
        return false;
    }
    // The order is the one Load reads: marker, one byte, count, stride, format, data. The first
    // failed write stops the rest.
    const bool ok = file.WriteUInt32(kSentinel) && file.WriteUInt8(1) && file.WriteUInt32(mCount) &&
                    file.WriteUInt8(mStride) && file.WriteUInt8(mFormat) &&
                    file.WriteData(mLockPointer, 1, GetByteSize());
    Unlock();
    return ok;
}

// The old contents go first, so a refused or cut-off record leaves the buffer empty. Count, stride
// and format are checked against the layout table and the bytes left in the file before memory is
// allocated.
bool GFXVertexBuffer::Load(File& file) {
    FreeData();
    mCount = 0;
    mCountInUse = 0;
    u32 count = file.ReadUInt32();
    const bool older = count != kSentinel;
    if (!older) {
        // The byte after the marker is read only to step over it; its value is not checked.
        file.ReadUInt8();
        count = file.ReadUInt32();
    }
    const u8 stride = file.ReadUInt8();
    u8 format = file.ReadUInt8();
    if (file.HasOverrun()) {
        return false;
    }
    // Older records with a stride of 4 hold colours.
    if (older && stride == 4) {
        format = 3;
    }
    // The stride must be the format's, or GL would read past the data.
    const u64 bytes = static_cast<u64>(count) * stride;
    const GFXVertexFormat* layout = GetFormat(format);
    // Comparing with the bytes left stops a false count from causing a huge allocation, and it
    // also keeps the size within 32 bits for the read below.
    if (layout == nullptr || layout->stride != stride || bytes > file.GetBytesLeft()) {
        Log::WarningF(kLogLoadSave, "Refused vertex buffer record (format %u, stride %u, %u vertices)",
                      static_cast<u32>(format), static_cast<u32>(stride), count);
        // Moves past the data so that whatever follows the record is read from the right place.
        SkipRecordData(file, bytes);
        return false;
    }
    mFormat = format;
    mLayout = layout;
    mStride = stride;
    mCount = count;
    mCountInUse = count;
    // A record without vertices is valid; it keeps its format and has no data to read.
    if (count == 0) {
        return true;
    }
    // Every byte is read over at once: no zero fill.
    if (!AllocateData(false)) {
        mCount = 0;
        mCountInUse = 0;
        return false;
    }
    if (!Lock(kLockReadWrite, 0, 0, 0)) {
        Log::Warning(kLogLoadSave, "Could not lock vertex buffer data while attempting to load it");
        return false;
    }
    // Reads straight into the memory copy; the Unlock after it sends the whole range to the
    // device.
    file.ReadData(mLockPointer, 1, static_cast<u32>(bytes));
    Unlock();
    // Has to follow Unlock, since it takes its own lock and would drop the range still waiting to
    // be sent.
    ComputeMaxInfluences();
    return true;
}
