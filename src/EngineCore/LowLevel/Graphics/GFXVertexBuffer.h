#pragma once

// GFXVertexBuffer: reference-counted vertices of one format, kept in
// system memory for the buffer's whole life and mirrored in a device
// buffer object where the device has one for the usage. Element layouts
// come from the format table, never from a struct. Readers and writers go
// through one lock at a time (mode 1 read, 2 write, 3 both); unlocking a
// write sends the locked range to the device buffer.
//
// Record (little-endian, unaligned): u32 0xFFFFFFFF, u8 1, u32 count,
// u8 stride, u8 format, count x stride bytes. Older records start with the
// count and have no version byte.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class File;
struct Matrix44;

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
    static constexpr u8 kFormatCount = 21;
    static constexpr u8 kUsageStatic = 0;
    static constexpr u8 kUsageDynamic = 1;
    // Lock discard values: 1 drops the device buffer's old contents first,
    // 2 keeps them (ring appends).
    static constexpr u8 kDiscard = 1;
    static constexpr u8 kKeep = 2;

    // The layout of a format 1-21, or null for a format we do not know.
    static const GFXVertexFormat* GetFormat(u8 format);

    // An empty buffer with one reference, in the kernel's live list.
    static bool New(GFXVertexBuffer** buffer);
    // count zero-filled vertices. A format outside 1-21 gives stride 0 and
    // no data, and is still made.
    static bool Create(u8 format, u8 usage, u32 hint, u32 count, GFXVertexBuffer** buffer);
    // The device buffers of every live vertex buffer, after a lost context.
    static void DestroyAllDeviceBuffers();
    static void CreateAllDeviceBuffers();

    virtual void Release();
    virtual ~GFXVertexBuffer();
    GFXVertexBuffer(const GFXVertexBuffer&) = delete;
    GFXVertexBuffer& operator=(const GFXVertexBuffer&) = delete;
    void AddRef() { ++mRefCount; }
    i32 GetRefCount() const { return mRefCount; }

    // Capacity in vertices.
    u32 GetCount() const { return mCount; }
    // Vertices a non-indexed draw takes; owners of partly filled buffers
    // lower it.
    u32 GetCountInUse() const { return mCountInUse; }
    void SetCountInUse(u32 count) { mCountInUse = count; }
    u8 GetStride() const { return mStride; }
    u8 GetFormatCode() const { return mFormat; }
    u8 GetUsage() const { return mUsage; }
    u32 GetHint() const { return mHint; }
    const GFXVertexFormat& GetLayout() const { return *mLayout; }
    bool HasElement(i8 offset) const { return offset >= 0; }
    // Texture-coordinate set (1 or 2) holding light-map coordinates, 0 none.
    u8 GetLightmapSet() const { return mLightmapSet; }
    void SetLightmapSet(u8 set) { mLightmapSet = set; }
    // Largest number of non-zero weights of any vertex (0-4).
    u8 GetMaxInfluences() const { return mMaxInfluences; }
    // GL buffer object name, 0 when the vertices stay in client memory.
    u32 GetDeviceBuffer() const { return mDeviceBuffer; }

    // Keeps the leading vertices, new ones are zero; 0 frees. False (old
    // vertices kept) when memory runs out.
    bool Resize(u32 count);
    // Re-creates the device buffer for the usage and uploads every vertex.
    bool SetUsage(u8 usage);
    // count 0 = the whole capacity. Fails on an empty buffer and, with a
    // warning, on a range past the capacity.
    bool Lock(u32 mode, u32 first, u32 count, u8 discard = 0);
    void Unlock();
    u8* GetLockPointer() const { return mLockPointer; }
    // Whole vertices by bytes when the formats match, else element by
    // element (elements the source lacks keep their bytes). A matrix moves
    // positions as points and turns normals by its 3x3 part.
    bool CopyVertices(const GFXVertexBuffer& source, u32 sourceFirst, u32 destinationFirst, u32 count,
                      const Matrix44* matrix = nullptr);

    // Skinning helpers on the weights element.
    // Brings four weight bytes to a sum of 255; false (unchanged) at 0.
    static bool NormalizeWeights(u8 weights[4]);
    void ComputeMaxInfluences();
    // Sorts each vertex's weights largest first, keeps the first n (n < 4
    // renormalises) and recomputes the maximum influences.
    void LimitInfluences(u32 n);
    // Any non-black colour; any alpha below 255.
    void ScanColors(bool* anyColor, bool* anyTranslucent);

    // Position of vertex i of the data (the format must have positions).
    const float* GetPosition(u32 index) const {
        return reinterpret_cast<const float*>(mData + static_cast<size_t>(index) * mStride + mLayout->position);
    }
    const u8* GetData() const { return mData; }

    bool Save(File& file);
    // False for a refused record (unknown format, wrong stride, more bytes
    // than the file holds), with the file placed after it when it can be.
    bool Load(File& file);

    // The device buffer object: made (and filled with upload) when the
    // device has one for the usage; dropped before a context rebuild.
    bool CreateDeviceBuffer(bool upload);
    void DestroyDeviceBuffer();

private:
    friend class Memory;
    GFXVertexBuffer() = default;
    bool AllocateData(bool zero);
    void FreeData();
    u32 GetByteSize() const { return mCount * mStride; }

    i32 mRefCount = 1;
    u32 mCount = 0;
    u8 mStride = 0;
    u8 mFormat = 0;
    u8 mLockMode = 0;
    u8 mUsage = 0;
    u32 mHint = 0;
    u32 mCountInUse = 0;
    u8* mData = nullptr;
    u8* mLockPointer = nullptr;
    u8 mMaxInfluences = 4;
    u32 mLockOffset = 0;
    u32 mLockSize = 0;
    u8 mLockDiscard = 0;
    const GFXVertexFormat* mLayout = nullptr;
    u8 mLightmapSet = 0;
    u32 mDeviceBuffer = 0;
};
