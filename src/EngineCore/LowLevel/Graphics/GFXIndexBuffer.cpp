/*
 * Keeps triangle indices in main memory and mirrors them in a device buffer. Edits go through a
 * single lock: Lock picks a byte range, the caller or a helper writes through the lock pointer,
 * and Unlock sends that range to the device. The sizes given back to the allocator and to the
 * graphics memory count are worked out from count and index size, so storage must be freed before
 * either changes. Optimize narrows 4-byte indices that fit and can reorder triangles so that
 * neighbours share corners; Save and Load move the whole array as one record.
 */
#include "EngineCore/LowLevel/Graphics/GFXIndexBuffer.h"

#include <algorithm>
#include <cstring>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"

namespace {

constexpr u32 kLogGeneral = 0;
constexpr u32 kLogGeometry = 1;
constexpr u32 kLogLoadSave = 3;
// Stands where older records hold their count, so Load can tell the two layouts apart by the first
// four bytes.
constexpr u32 kSentinel = 0xFFFFFFFFu;

GFXDevice* Device() {
    return Kernel::GetInstance()->GetGraphicsDevice();
}

// Copies bytes instead of casting the pointer, so the address needs no alignment. A size other
// than 2 is read as 4 bytes.
u32 ReadIndex(const u8* at, u8 size) {
    if (size == 2) {
        u16 value;
        std::memcpy(&value, at, 2);
        return value;
    }
    u32 value;
    std::memcpy(&value, at, 4);
    return value;
}

void WriteIndex(u8* at, u8 size, u32 value) {
    if (size == 2) {
        // Keeps the low 16 bits only: 65537 (0x10001) is stored as 1, so callers must pass values
        // that fit.
        const u16 narrow = static_cast<u16>(value);
        std::memcpy(at, &narrow, 2);
    } else {
        std::memcpy(at, &value, 4);
    }
}

}  // namespace

// [SECTION] Creation

bool GFXIndexBuffer::New(GFXIndexBuffer** buffer) {
    *buffer = MEM_NEW(kMemoryTagMeshes, GFXIndexBuffer);
    if (*buffer == nullptr) {
        Log::Error(kLogGeneral, "Not enough memory to allocate index buffer");
        return false;
    }
    // The static device functions walk the kernel's list; the destructor takes the buffer out
    // again.
    Kernel::GetInstance()->AddIndexBuffer(*buffer);
    return true;
}

bool GFXIndexBuffer::Create(u8 indexSize, u8 usage, u32 deviceFlag, u32 count, GFXIndexBuffer** buffer) {
    if (!New(buffer)) {
        return false;
    }
    GFXIndexBuffer* made = *buffer;
    made->mIndexSize = indexSize == 2 ? 2 : 4;
    made->mUsage = usage;
    made->mDeviceFlag = deviceFlag;
    made->mCount = count;
    made->mDrawCount = count;
    made->mDrawLimit = count;
    if (!made->AllocateData()) {
        // Drops the sole reference, so the destructor runs and unlists the buffer; the caller gets
        // null instead of a half-made one.
        made->Release();
        *buffer = nullptr;
        return false;
    }
    return true;
}

void GFXIndexBuffer::DestroyAllDeviceBuffers() {
    const Array<GFXIndexBuffer*>& live = Kernel::GetInstance()->GetLiveIndexBuffers();
    for (u32 i = 0; i < live.GetCount(); ++i) {
        live[i]->DestroyDeviceBuffer();
    }
}

void GFXIndexBuffer::CreateAllDeviceBuffers() {
    const Array<GFXIndexBuffer*>& live = Kernel::GetInstance()->GetLiveIndexBuffers();
    for (u32 i = 0; i < live.GetCount(); ++i) {
        // Passes over buffers that still have a handle, which would be overwritten and lost, and
        // those with no data to upload.
        if (live[i]->mDeviceHandle == 0 && live[i]->mData != nullptr) {
            live[i]->CreateDeviceBuffer(true);
        }
    }
}

void GFXIndexBuffer::Release() {
    if (--mRefCount == 0) {
        GFXIndexBuffer* self = this;
        MEM_DELETE(self);
    }
}

GFXIndexBuffer::~GFXIndexBuffer() {
    FreeData();
    Kernel::GetInstance()->RemoveIndexBuffer(this);
}

// [SECTION] Storage and device buffer

bool GFXIndexBuffer::AllocateData() {
    return AllocateStorage(true);
}

// Expects mData to be null, as it overwrites the pointer without freeing it; Load and Optimize
// call FreeData first. An empty buffer succeeds with no storage and no device buffer.
bool GFXIndexBuffer::AllocateStorage(bool zero) {
    // Multiplied in 64 bits so that a huge count cannot wrap: 0x40000000 indices of 4 bytes make
    // 0x100000000, which is refused below instead of turning into 0.
    const u64 bytes = static_cast<u64>(mCount) * mIndexSize;
    if (bytes == 0) {
        return true;
    }
    mData = bytes <= 0xFFFFFFFFu ? static_cast<u8*>(MEM_ALLOC(static_cast<u32>(bytes), kMemoryTagMeshes)) : nullptr;
    if (mData == nullptr) {
        Log::Error(kLogGeneral, "Not enough memory to allocate Index buffer data");
        return false;
    }
    if (zero) {
        std::memset(mData, 0, static_cast<size_t>(bytes));
    }
    // The result is ignored, because the indices in main memory are enough to work with. Nothing
    // is uploaded until a write lock is released.
    CreateDeviceBuffer(false);
    return true;
}

void GFXIndexBuffer::FreeData() {
    if (mData != nullptr) {
        // The size must be the one allocated, so mCount and mIndexSize still have to hold their
        // old values here.
        Memory::Free(mData, GetByteSize());
        mData = nullptr;
    }
    // The lock pointer leads into the storage just freed, so an open lock ends here without an
    // upload.
    mLockPointer = nullptr;
    mLockMode = 0;
    DestroyDeviceBuffer();
}

// An existing handle must be destroyed first, since the new one replaces it. Uploading borrows the
// buffer's one lock, so a lock held by the caller is lost.
bool GFXIndexBuffer::CreateDeviceBuffer(bool upload) {
    GFXDevice* device = Device();
    uintptr_t handle = 0;
    if (device == nullptr || !device->CreateIndexBuffer(&handle, mIndexSize, GetByteSize(), mUsage, mDeviceFlag) ||
        handle == 0) {
        return false;
    }
    mDeviceHandle = handle;
    Memory::AddGraphicsAllocation(kMemoryTagMeshes, GetByteSize());
    // Comes after the handle is stored, because Unlock uploads only when there is one.
    if (upload && Lock(kLockWrite, 0, 0, false)) {
        Unlock();
    }
    return true;
}

void GFXIndexBuffer::DestroyDeviceBuffer() {
    if (mDeviceHandle == 0) {
        return;
    }
    if (GFXDevice* device = Device()) {
        device->DestroyIndexBuffer(&mDeviceHandle);
    }
    mDeviceHandle = 0;
    Memory::RemoveGraphicsAllocation(kMemoryTagMeshes, GetByteSize());
}

// [SECTION] Locks

bool GFXIndexBuffer::Lock(u32 mode, u32 first, u32 count, bool discard) {
    // The old lock is cleared before the checks, so Unlock does nothing after a failed Lock. A
    // lock still open here is dropped without an upload.
    mLockPointer = nullptr;
    mLockMode = 0;
    mLockDiscard = false;
    mLockOffset = 0;
    mLockSize = 0;
    if (mCount == 0 || mData == nullptr) {
        Log::Warning(kLogGeometry, "Locking an empty index buffer");
        return false;
    }
    // Zero stands for the full count, not for what follows first: with 6 indices and first 2,
    // count becomes 6, more than the 4 left, and the lock is refused.
    if (count == 0) {
        count = mCount;
    }
    // Testing first on its own keeps mCount - first from wrapping; a plain first + count could
    // overflow.
    if (first > mCount || count > mCount - first) {
        Log::WarningF(kLogGeometry, "Index buffer lock range %u+%u past %u indices", first, count, mCount);
        return false;
    }
    // The device works in bytes: first 3 and count 6 with 2-byte indices give offset 6 and size
    // 12.
    mLockOffset = first * mIndexSize;
    mLockSize = count * mIndexSize;
    mLockMode = static_cast<u8>(mode);
    mLockDiscard = discard;
    mLockPointer = mData + mLockOffset;
    return true;
}

void GFXIndexBuffer::Unlock() {
    if (mLockPointer != nullptr && mLockMode != kLockRead && mDeviceHandle != 0) {
        if (GFXDevice* device = Device()) {
            device->UpdateIndexBuffer(mDeviceHandle, mLockOffset, mLockSize, mLockPointer, mLockDiscard);
        }
    }
    mLockMode = 0;
    mLockDiscard = false;
    mLockPointer = nullptr;
    mLockOffset = 0;
    mLockSize = 0;
}

// Counts from the start of the locked range: after a lock with first 3, i = 0 is the buffer's
// index 3. The caller must hold a lock and keep i inside it.
u32 GFXIndexBuffer::GetLockedIndex(u32 i) const {
    return ReadIndex(mLockPointer + static_cast<size_t>(i) * mIndexSize, mIndexSize);
}

void GFXIndexBuffer::SetLockedIndex(u32 i, u32 value) {
    WriteIndex(mLockPointer + static_cast<size_t>(i) * mIndexSize, mIndexSize, value);
}

// [SECTION] Editing

bool GFXIndexBuffer::SetUsage(u8 usage) {
    if (usage == mUsage) {
        return true;
    }
    // The device takes the usage at creation, so its buffer is made anew and filled from main
    // memory.
    DestroyDeviceBuffer();
    mUsage = usage;
    return CreateDeviceBuffer(true);
}

bool GFXIndexBuffer::Resize(u32 count) {
    if (count == mCount) {
        return true;
    }
    if (count == 0) {
        FreeData();
        mCount = 0;
        mDrawCount = 0;
        mDrawLimit = 0;
        return true;
    }
    const u64 bytes = static_cast<u64>(count) * mIndexSize;
    // The new block is filled before the old one is touched, so a failed allocation leaves the
    // buffer as it was.
    u8* data = bytes <= 0xFFFFFFFFu ? static_cast<u8*>(MEM_ALLOC(static_cast<u32>(bytes), kMemoryTagMeshes)) : nullptr;
    if (data == nullptr) {
        Log::Error(kLogGeneral, "Not enough memory to allocate Index buffer data");
        return false;
    }
    // With 2-byte indices, growing from 6 to 9 copies 12 bytes and zeroes the other 6; shrinking
    // from 9 to 6 copies 12 and zeroes none.
    const u32 kept = (count < mCount ? count : mCount) * mIndexSize;
    if (kept != 0 && mData != nullptr) {
        std::memcpy(data, mData, kept);
    }
    std::memset(data + kept, 0, static_cast<size_t>(bytes - kept));
    // Frees by the old count, so the new one is stored afterwards. The device buffer of the old
    // size goes too.
    FreeData();
    mData = data;
    mCount = count;
    mDrawCount = count;
    mDrawLimit = count;
    CreateDeviceBuffer(true);
    return true;
}

bool GFXIndexBuffer::CopyFrom(const GFXIndexBuffer& source, u32 sourceFirst, u32 destinationFirst, u32 count,
                              const u32* offset) {
    // A buffer holds one lock at a time, so in a copy within itself the write lock would replace
    // the read lock.
    if (&source == this) {
        return false;
    }
    GFXIndexBuffer& from = const_cast<GFXIndexBuffer&>(source);
    // A count of 0 is kept away from Lock, which would take it as the whole buffer; the copy then
    // returns false.
    const bool readLocked = count != 0 && from.Lock(kLockRead, sourceFirst, count, false);
    const bool writeLocked = count != 0 && Lock(kLockWrite, destinationFirst, count, false);
    if (readLocked && writeLocked) {
        if (offset != nullptr || from.mIndexSize != mIndexSize) {
            const u32 add = offset != nullptr ? *offset : 0;
            for (u32 i = 0; i < count; ++i) {
                // With an offset of 100, index 5 is stored as 105. The sum must fit the
                // destination's index size.
                SetLockedIndex(i, from.GetLockedIndex(i) + add);
            }
        } else {
            std::memcpy(mLockPointer, from.mLockPointer, static_cast<size_t>(count) * mIndexSize);
        }
    }
    if (readLocked) {
        from.Unlock();
    }
    if (writeLocked) {
        Unlock();
    }
    return readLocked && writeLocked;
}

namespace {

// Eight running maxima side by side: the compiler keeps them in one vector
// register (every loaded mesh scans its indices once, so this is hot).
template <typename T>
u32 LargestOf(const T* indices, u32 count) {
    // With 19 indices the block loop takes 16 and the last loop the other 3. Starting from 0 suits
    // unsigned values and gives 0 when there are none.
    T lanes[8] = {};
    u32 i = 0;
    for (; i + 8 <= count; i += 8) {
        for (u32 k = 0; k < 8; ++k) {
            lanes[k] = indices[i + k] > lanes[k] ? indices[i + k] : lanes[k];
        }
    }
    T largest = 0;
    for (u32 k = 0; k < 8; ++k) {
        largest = lanes[k] > largest ? lanes[k] : largest;
    }
    for (; i < count; ++i) {
        largest = indices[i] > largest ? indices[i] : largest;
    }
    return largest;
}

// Triangle ordering: each triangle is followed by the later triangle that
// shares the most corners with it (nine pairs counted; the first of equal
// scores wins). ReorderByScan scores every later triangle, which is
// quadratic; ReorderByCorners gives the same order by scoring only the
// triangles found through an index of corner values, so that large meshes
// (welded procedural shapes, height fields) order in near-linear time.

void ReorderByScan(GFXIndexBuffer& buffer, u32 count, bool* changed) {
    // Needs a lock that starts at the first index. With (0,1,2), (5,6,7), (1,2,3) the later
    // triangles score 0 and 2, so the third is swapped into second place and (5,6,7) takes the
    // third.
    for (u32 p = 0; p + 3 <= count; p += 3) {
        const u32 a[3] = {buffer.GetLockedIndex(p), buffer.GetLockedIndex(p + 1), buffer.GetLockedIndex(p + 2)};
        u32 best = 0;
        u32 bestScore = 0;
        for (u32 q = p + 3; q + 3 <= count; q += 3) {
            u32 score = 0;
            for (u32 j = 0; j < 3; ++j) {
                const u32 b = buffer.GetLockedIndex(q + j);
                // A common edge scores 2. A repeated corner counts each time: (4,4,5) against
                // (4,8,9) also scores 2.
                score += (b == a[0]) + (b == a[1]) + (b == a[2]);
            }
            if (score > bestScore) {
                bestScore = score;
                best = q;
            }
        }
        if (bestScore > 0 && best != p + 3) {
            for (u32 j = 0; j < 3; ++j) {
                const u32 t = buffer.GetLockedIndex(best + j);
                buffer.SetLockedIndex(best + j, buffer.GetLockedIndex(p + 3 + j));
                buffer.SetLockedIndex(p + 3 + j, t);
            }
            *changed = true;
        }
    }
}

// Says that a triangle has a corner of this value. The triangle is given by its original number,
// which stays fixed while places change.
struct CornerEntry {
    u32 value;
    u32 triangle;
};

// False (nothing changed) when its lists cannot be allocated.
bool ReorderByCorners(u8* data, u8 size, u32 count, bool* changed) {
    const u32 triangles = count / 3;
    // Four lists share one block: 12 bytes of corners, 4 of at, 4 of place and up to three 8-byte
    // entries, 44 bytes per triangle. Indices after the last whole triangle are left alone.
    const u64 bytes = static_cast<u64>(triangles) * (3 * 4 + 4 + 4 + 3 * sizeof(CornerEntry));
    if (bytes > 0xFFFFFFFFu) {
        return false;
    }
    u8* block = static_cast<u8*>(MEM_ALLOC(static_cast<u32>(bytes), kMemoryTagMeshes));
    if (block == nullptr) {
        return false;
    }
    u32* corners = reinterpret_cast<u32*>(block);            // by triangle, fixed
    u32* at = corners + static_cast<size_t>(triangles) * 3;  // triangle at each place
    u32* place = at + triangles;                             // place of each triangle
    CornerEntry* entries = reinterpret_cast<CornerEntry*>(place + triangles);
    u32 entryCount = 0;
    for (u32 t = 0; t < triangles; ++t) {
        u32* c = corners + static_cast<size_t>(t) * 3;
        for (u32 j = 0; j < 3; ++j) {
            c[j] = ReadIndex(data + (static_cast<size_t>(t) * 3 + j) * size, size);
        }
        at[t] = t;
        place[t] = t;
        for (u32 j = 0; j < 3; ++j) {
            // A value is listed once per triangle: (5,5,7) adds entries for 5 and 7 only.
            if ((j < 1 || c[j] != c[0]) && (j < 2 || c[j] != c[1])) {
                entries[entryCount++] = {c[j], t};
            }
        }
    }
    // Entries of one value: through a table of first entries when the
    // values are dense (welded meshes), else by binary search.
    u32 largest = 0;
    for (u32 e = 0; e < entryCount; ++e) {
        largest = entries[e].value > largest ? entries[e].value : largest;
    }
    // One slot more than there are values, since the largest value is counted at largest + 1. With
    // 300 indices the table is used up to a largest value of 1322.
    const u64 tableCount = static_cast<u64>(largest) + 2;
    u32* firstOf = tableCount <= static_cast<u64>(count) + 1024
                       ? static_cast<u32*>(MEM_ALLOC(static_cast<u32>(tableCount * 4), kMemoryTagMeshes))
                       : nullptr;
    if (firstOf != nullptr) {
        // firstOf[v]: the entries below value v, which is where v's start
        // once the entries are sorted.
        std::memset(firstOf, 0, static_cast<size_t>(tableCount) * 4);
        // For entries with the values 0, 1, 1, 3 the counts are [0, 1, 2, 0, 1] and the sums [0,
        // 1, 3, 3, 4], so the entries of value 1 start at 1 and those of 3 at 3.
        for (u32 e = 0; e < entryCount; ++e) {
            ++firstOf[entries[e].value + 1];
        }
        for (u64 v = 1; v < tableCount; ++v) {
            firstOf[v] += firstOf[v - 1];
        }
    }
    // The order of the entries of one value does not matter (ties go to
    // the nearest place), so with the table they are placed by counting,
    // in linear time; the comparison sort was most of the reorder's time.
    CornerEntry* placed =
        firstOf != nullptr && entryCount > 0
            ? static_cast<CornerEntry*>(MEM_ALLOC(static_cast<u32>(entryCount * sizeof(CornerEntry)), kMemoryTagMeshes))
            : nullptr;
    if (placed != nullptr) {
        for (u32 e = 0; e < entryCount; ++e) {
            placed[firstOf[entries[e].value]++] = entries[e];
        }
        // Each firstOf[v] now ends v's entries: where v + 1's start.
        for (u64 v = tableCount - 1; v > 0; --v) {
            // Going down from the top reads each start before it is overwritten: in the example
            // above [1, 3, 3, 4, 4] turns back into [0, 1, 3, 3, 4].
            firstOf[v] = firstOf[v - 1];
        }
        firstOf[0] = 0;
        std::memcpy(static_cast<void*>(entries), placed, static_cast<size_t>(entryCount) * sizeof(CornerEntry));
        Memory::Free(placed, entryCount * static_cast<u32>(sizeof(CornerEntry)));
    } else {
        // Also reached when the table exists but the second list could not be allocated. The table
        // still holds, as it depends on the counts alone.
        std::sort(entries, entries + entryCount,
                  [](const CornerEntry& a, const CornerEntry& b) { return a.value < b.value; });
    }
    for (u32 k = 0; k + 1 < triangles; ++k) {
        const u32* a = corners + static_cast<size_t>(at[k]) * 3;
        u32 best = 0;
        u32 bestScore = 0;
        for (u32 j = 0; j < 3; ++j) {
            if ((j >= 1 && a[j] == a[0]) || (j >= 2 && a[j] == a[1])) {
                continue;
            }
            // At least one entry is found, because the triangle itself is listed under its own
            // corners.
            const CornerEntry* e = firstOf != nullptr
                                       ? entries + firstOf[a[j]]
                                       : std::lower_bound(entries, entries + entryCount, a[j],
                                                          [](const CornerEntry& x, u32 v) { return x.value < v; });
            for (; e < entries + entryCount && e->value == a[j]; ++e) {
                const u32 where = place[e->triangle];
                // Leaves out the triangle itself and those whose place is already settled.
                if (where <= k) {
                    continue;
                }
                const u32* b = corners + static_cast<size_t>(e->triangle) * 3;
                u32 score = 0;
                for (u32 i = 0; i < 3; ++i) {
                    score += (b[i] == a[0]) + (b[i] == a[1]) + (b[i] == a[2]);
                }
                // Entries come in no order of place, so the lower place must win a tie to match
                // the scan, which meets nearer triangles first. A triangle met again through a
                // second corner scores the same and changes nothing.
                if (score > bestScore || (score == bestScore && where < best)) {
                    bestScore = score;
                    best = where;
                }
            }
        }
        if (bestScore > 0 && best != k + 1) {
            const u32 moved = at[best];
            at[best] = at[k + 1];
            at[k + 1] = moved;
            // at and place are inverses, so both change with each swap; otherwise later candidates
            // would be looked up at a wrong place.
            place[at[best]] = best;
            place[moved] = k + 1;
            *changed = true;
        }
    }
    for (u32 k = 0; k < triangles; ++k) {
        const u32* c = corners + static_cast<size_t>(at[k]) * 3;
        for (u32 j = 0; j < 3; ++j) {
            // Reads from the copy in corners, so writing in the new order cannot destroy indices
            // still needed.
            WriteIndex(data + (static_cast<size_t>(k) * 3 + j) * size, size, c[j]);
        }
    }
    if (firstOf != nullptr) {
        Memory::Free(firstOf, static_cast<u32>(tableCount * 4));
    }
    Memory::Free(block, static_cast<u32>(bytes));
    return true;
}

}  // namespace

u32 GFXIndexBuffer::GetLargestIndex() const {
    if (mData == nullptr) {
        return 0;
    }
    return mIndexSize == 2 ? LargestOf(reinterpret_cast<const u16*>(mData), mCount)
                           : LargestOf(reinterpret_cast<const u32*>(mData), mCount);
}

bool GFXIndexBuffer::Optimize(bool reorderTriangles) {
    bool changed = false;
    // One index of 65536 is enough to keep the whole buffer at 4 bytes.
    if (mIndexSize == 4 && mCount != 0 && mData != nullptr && GetLargestIndex() <= 0xFFFF) {
        const u32 count = mCount;
        // The narrowed copy is made aside, because the old storage is freed before the new one is
        // allocated.
        u16* narrow = static_cast<u16*>(MEM_ALLOC(count * 2, kMemoryTagMeshes));
        if (narrow != nullptr) {
            for (u32 i = 0; i < count; ++i) {
                narrow[i] = static_cast<u16>(ReadIndex(mData + static_cast<size_t>(i) * 4, 4));
            }
            // Must come before mIndexSize changes, as it frees count x 4 bytes.
            FreeData();
            mIndexSize = 2;
            if (AllocateData() && Lock(kLockWrite, 0, 0, false)) {
                std::memcpy(mLockPointer, narrow, static_cast<size_t>(count) * 2);
                Unlock();
            }
            Memory::Free(narrow, count * 2);
            changed = true;
        }
    }
    if (reorderTriangles && mCount >= 6 && Lock(kLockReadWrite, 0, 0, false)) {
        // False means that no index was touched, so the slower scan can take over under the same
        // lock.
        if (!ReorderByCorners(mLockPointer, mIndexSize, mCount, &changed)) {
            ReorderByScan(*this, mCount, &changed);
        }
        Unlock();
    }
    return changed;
}

// [SECTION] Record

bool GFXIndexBuffer::Save(File& file) {
    // An empty buffer cannot be locked, so nothing is written for it.
    if (!Lock(kLockRead, 0, 0, false)) {
        Log::Warning(kLogLoadSave, "Could not lock index buffer data while attempting to save it");
        return false;
    }
    const bool ok = file.WriteUInt32(kSentinel) && file.WriteUInt8(1) && file.WriteUInt32(mCount) &&
                    file.WriteUInt8(mIndexSize) && file.WriteData(mLockPointer, 1, GetByteSize());
    Unlock();
    return ok;
}

bool GFXIndexBuffer::Load(File& file) {
    // Frees by the old count and size, so it runs before they are replaced.
    FreeData();
    mCount = 0;
    mDrawCount = 0;
    mDrawLimit = 0;
    u32 count = file.ReadUInt32();
    if (count == kSentinel) {
        file.ReadUInt8();
        count = file.ReadUInt32();
    }
    const u8 size = file.ReadUInt8();
    if (file.HasOverrun()) {
        return false;
    }
    const u64 bytes = static_cast<u64>(count) * size;
    const u32 left = file.GetBytesLeft();
    // left has 32 bits, so the byte count of an accepted record fits the casts below.
    if ((size != 2 && size != 4) || bytes > left) {
        Log::WarningF(kLogLoadSave, "Refused index buffer record (index size %u, %u indices)", static_cast<u32>(size),
                      count);
        if (bytes <= left) {
            // Steps over the data by the record's own figures, so that reading can go on after it:
            // size 3 with 10 indices moves on 30 bytes.
            file.SetPosition(file.GetPosition() + static_cast<u32>(bytes));
        } else {
            // Cut short: nothing after it can be read.
            file.SetPosition(file.GetSize());
            file.ReadUInt8();
        }
        return false;
    }
    mIndexSize = size;
    mCount = count;
    mDrawCount = count;
    mDrawLimit = count;
    if (count == 0) {
        return true;
    }
    // Every byte is read over at once: no zero fill.
    if (!AllocateStorage(false)) {
        mCount = 0;
        return false;
    }
    if (!Lock(kLockWrite, 0, 0, false)) {
        Log::Warning(kLogLoadSave, "Could not lock index buffer data while attempting to load it");
        return false;
    }
    // The write lock makes Unlock send the indices to the device, which AllocateStorage has not
    // done.
    file.ReadData(mLockPointer, 1, static_cast<u32>(bytes));
    Unlock();
    return true;
}
