#pragma once

// Buffer: the engine's growable byte array.
//
// Growth is exact (no headroom); callers that know the final size call
// Reserve first. The block carries its capacity in a header word and is
// freed with it. Positions and lengths are byte counts.

#include <cstdio>

#include "EngineCore/LowLevel/Core/Base/Types.h"

class Buffer {
public:
    // Largest piece read from a stream in one call.
    static constexpr u32 kReadPieceSize = 0x80000;

    Buffer() = default;
    ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    u32 GetCapacity() const { return mCapacity; }
    u32 GetSize() const { return mSize; }
    u8* GetData() { return mData; }
    const u8* GetData() const { return mData; }

    bool SetCapacity(u32 capacity);
    bool Reserve(u32 capacity);
    bool ShrinkToFit();
    // The caller guarantees size <= capacity; larger values are clamped.
    void SetSize(u32 size) { mSize = size <= mCapacity ? size : mCapacity; }
    void Reset(bool freeMemory);
    // Grows the size by count bytes within the capacity and returns where
    // they start; null (nothing changed) when they do not fit.
    u8* ExtendWithinCapacity(u32 count) {
        if (mCapacity - mSize < count) {
            return nullptr;
        }
        u8* start = mData + mSize;
        mSize += count;
        return start;
    }

    // A null source reserves n bytes at the end without copying.
    bool Append(u32 count, const void* source);
    bool Write(u32 count, const void* source, u32 position);
    bool Insert(u32 count, const void* source, u32 position);
    bool InsertSpace(u32 count, u32 position);
    void RemoveFront(u32 count);
    bool RemoveRange(u32 start, u32 end);
    bool CopyRangeTo(u32 start, u32 end, Buffer* destination) const;
    bool Set(const Buffer& other);
    // Exchanges blocks, sizes and capacities: hands a filled block over
    // without copying. Every block has the same tag and header rules.
    void Swap(Buffer& other);

    // Position of the pattern at or after start, or -1. A pattern of
    // length 0 or 1 matches on its first byte.
    i32 Find(u32 patternLength, const void* pattern, u32 start) const;
    void XorWithKey(u32 keyLength, const u8* key, u32 start, u32 count, u32 keyOffset);

    // Reads size bytes at offset (size 0: to the end of the stream).
    bool ReadFromStream(FILE* stream, u64 offset, u32 size);
    bool LoadFile(const char* path, u64 offset, u32 size);
    // Replaces the file through a temporary file in the same folder, so a
    // failure leaves the old file intact.
    bool SaveToFile(const char* path) const;
    bool AppendToFile(const char* path) const;

private:
    bool GrowTo(u32 capacity);

    u32 mCapacity = 0;
    u32 mSize = 0;
    u8* mData = nullptr;
};

// Seeks to offset from the start and reads count elements; returns the
// number of elements read.
size_t ReadFileAt(void* destination, size_t elementSize, size_t count, FILE* stream, u64 offset);
// Length of the stream in bytes, keeping its position; 0 for null.
u64 GetFileLength(FILE* stream);
