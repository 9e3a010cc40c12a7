#pragma once

// GFXVertexBuffer: reference-counted vertices of one format, kept in
// system memory. Element layouts come from the format table, never from a
// struct. Readers and writers go through one lock at a time (mode 1 read,
// 2 write, 3 both); a second lock replaces the first one's range.
//
// Record (little-endian, unaligned): u32 0xFFFFFFFF, u8 1, u32 count,
// u8 stride, u8 format, count x stride bytes. Older records start with the
// count and have no version byte.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class File;

struct GFXVertexFormat {
    // Byte offsets of the elements, -1 when absent.
    i8 position;
    i8 normal;
    i8 texCoord0;
    i8 texCoord1;
    i8 texCoord2;
    i8 color;
    i8 skinWeights;
    i8 skinJoints;
    i8 tangent;
    u8 stride;
};

class GFXVertexBuffer {
public:
    static constexpr u32 kLockRead = 1;
    static constexpr u32 kLockWrite = 2;
    static constexpr u32 kLockReadWrite = 3;
    static constexpr u8 kFormatTangent = 4;

    // The layout of a format, or null for a format we do not know.
    static const GFXVertexFormat* GetFormat(u8 format);

    // An empty buffer with one reference.
    static bool New(GFXVertexBuffer** buffer);
    // count zero-filled vertices of a known format.
    static bool Create(u8 format, u8 usage, u32 flag, u32 count, GFXVertexBuffer** buffer);

    virtual void Release();
    virtual ~GFXVertexBuffer();
    GFXVertexBuffer(const GFXVertexBuffer&) = delete;
    GFXVertexBuffer& operator=(const GFXVertexBuffer&) = delete;
    void AddRef() { ++mRefCount; }
    i32 GetRefCount() const { return mRefCount; }

    u32 GetCount() const { return mCount; }
    u8 GetStride() const { return mStride; }
    u8 GetFormatCode() const { return mFormat; }
    u8 GetUsage() const { return mUsage; }
    const GFXVertexFormat& GetLayout() const { return *mLayout; }
    bool HasElement(i8 offset) const { return offset >= 0; }
    // Texture-coordinate set (1 or 2) holding light-map coordinates, 0 none.
    u8 GetLightmapSet() const { return mLightmapSet; }
    void SetLightmapSet(u8 set) { mLightmapSet = set; }

    // Keeps the leading vertices, new ones are zero; 0 frees. False (old
    // vertices kept) when memory runs out.
    bool Resize(u32 count);
    // count 0 = all. Fails on an empty buffer or a range past the count.
    bool Lock(u32 mode, u32 first, u32 count, bool discard);
    void Unlock();
    u8* GetLockPointer() const { return mLockPointer; }
    // Whole vertices by bytes when the formats match, else element by
    // element (elements the source lacks stay as they are).
    bool CopyFrom(const GFXVertexBuffer& source, u32 sourceFirst, u32 destinationFirst, u32 count);

    // Position of vertex i of the data (the format must have positions).
    const float* GetPosition(u32 index) const {
        return reinterpret_cast<const float*>(mData + static_cast<size_t>(index) * mStride + mLayout->position);
    }
    const u8* GetData() const { return mData; }

    bool Save(File& file);
    // False for a refused record (unknown format, wrong stride, more bytes
    // than the file holds), with the file placed after it when it can be.
    bool Load(File& file);

private:
    friend class Memory;
    GFXVertexBuffer() = default;
    bool Allocate(bool zero);
    void FreeData();

    i32 mRefCount = 1;
    u32 mCount = 0;
    u8 mStride = 0;
    u8 mFormat = 0;
    u8 mUsage = 0;
    u8 mLockMode = 0;
    u8 mLightmapSet = 0;
    u32 mFlag = 0;
    const GFXVertexFormat* mLayout = nullptr;
    u8* mData = nullptr;
    u8* mLockPointer = nullptr;
};
