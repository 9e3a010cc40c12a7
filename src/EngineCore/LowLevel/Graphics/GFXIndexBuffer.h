#pragma once

// GFXIndexBuffer: reference-counted vertex indices of 2 or 4 bytes, kept
// whole in system memory and mirrored in a device buffer when the graphics
// device can make one. Every live buffer is in the kernel's list, so the
// device buffers can be thrown away and rebuilt after a context loss.
//
// Lock protocol: one lock at a time (mode 1 read, 2 write, 3 both; count 0
// = all); a second lock replaces the first one's range. Unlocking a lock
// that was not read-only uploads the locked bytes.
//
// Record (little-endian, unaligned): u32 0xFFFFFFFF, u8 1, u32 count,
// u8 index size, count x size bytes. Older records start with the count.

#include <cstdint>

#include "EngineCore/LowLevel/Core/Base/Types.h"

class File;

class GFXIndexBuffer {
public:
    static constexpr u32 kLockRead = 1;
    static constexpr u32 kLockWrite = 2;
    static constexpr u32 kLockReadWrite = 3;
    static constexpr u8 kUsageStatic = 0;
    static constexpr u8 kUsageDynamic = 1;

    // An empty buffer (4-byte indices) with one reference, in the kernel's
    // list.
    static bool New(GFXIndexBuffer** buffer);
    // count zero indices of indexSize (2 or 4) bytes.
    static bool Create(u8 indexSize, u8 usage, u32 deviceFlag, u32 count, GFXIndexBuffer** buffer);
    // Context loss: the device drops every listed buffer's device buffer,
    // then makes each again with a full upload.
    static void DestroyAllDeviceBuffers();
    static void CreateAllDeviceBuffers();

    virtual void Release();
    virtual ~GFXIndexBuffer();
    GFXIndexBuffer(const GFXIndexBuffer&) = delete;
    GFXIndexBuffer& operator=(const GFXIndexBuffer&) = delete;
    void AddRef() { ++mRefCount; }
    i32 GetRefCount() const { return mRefCount; }

    u32 GetCount() const { return mCount; }
    u8 GetIndexSize() const { return mIndexSize; }
    u8 GetUsage() const { return mUsage; }
    u32 GetDrawCount() const { return mDrawCount; }
    void SetDrawCount(u32 count) { mDrawCount = count; }
    u32 GetDrawLimit() const { return mDrawLimit; }
    void SetDrawLimit(u32 limit) { mDrawLimit = limit; }
    uintptr_t GetDeviceHandle() const { return mDeviceHandle; }
    u32 GetByteSize() const { return mCount * mIndexSize; }

    // count x size zero bytes, then a device buffer when the device can.
    bool AllocateData();
    void FreeData();
    bool CreateDeviceBuffer(bool upload);
    void DestroyDeviceBuffer();

    // Fails on an empty buffer, an empty range, or a range past the count.
    bool Lock(u32 mode, u32 first, u32 count, bool discard);
    void Unlock();
    u8* GetLockPointer() const { return mLockPointer; }
    // Indices in main memory (drawn from when there is no buffer object).
    const u8* GetData() const { return mData; }
    // Index i of the data (no lock needed to read).
    u32 GetIndex(u32 i) const {
        return mIndexSize == 2 ? static_cast<u32>(reinterpret_cast<const u16*>(mData)[i])
                               : reinterpret_cast<const u32*>(mData)[i];
    }
    // Index i of the current lock.
    u32 GetLockedIndex(u32 i) const;
    void SetLockedIndex(u32 i, u32 value);

    bool SetUsage(u8 usage);
    // Keeps min(old, new) indices, new ones are 0; 0 frees. False, with the
    // old indices kept, when the new storage cannot be allocated.
    bool Resize(u32 count);
    // Converts one by one when an offset is given or the sizes differ.
    bool CopyFrom(const GFXIndexBuffer& source, u32 sourceFirst, u32 destinationFirst, u32 count, const u32* offset);
    // Narrows to 2 bytes when every index fits; optionally follows each
    // triangle by the later one sharing the most corners. True when
    // anything changed.
    bool Optimize(bool reorderTriangles);
    // The largest index, 0 when empty.
    u32 GetLargestIndex() const;

    bool Save(File& file);
    // False for a refused record (index size not 2 or 4, more bytes than
    // the file holds).
    bool Load(File& file);

private:
    friend class Memory;
    GFXIndexBuffer() = default;
    bool AllocateStorage(bool zero);

    i32 mRefCount = 1;
    u32 mCount = 0;
    u32 mDrawCount = 0;
    u32 mDrawLimit = 0;
    u8 mIndexSize = 4;
    u8 mUsage = kUsageStatic;
    u8 mLockMode = 0;
    bool mLockDiscard = false;
    u8* mData = nullptr;
    u8* mLockPointer = nullptr;
    u32 mLockOffset = 0;
    u32 mLockSize = 0;
    u32 mDeviceFlag = 0;
    uintptr_t mDeviceHandle = 0;
};
