#pragma once

// GFXMeshSubset: one drawable piece of a mesh: a primitive list with its
// vertex buffer, an optional index buffer, levels of detail, a tangent
// buffer, skin joints, a bounding box and, on demand, culling data. Owned
// by its mesh; holds one reference on every buffer it points to.
//
// Subset record in the mesh file: see GFXMesh.h.

#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Math/BoundingVolume.h"

class File;
class GFXIndexBuffer;
class GFXSkeleton;
class GFXVertexBuffer;
struct GFXMeshSubsetTree;

struct GFXMeshSubsetLOD {
    GFXIndexBuffer* indices;
    float threshold;
};

struct GFXMeshSubsetJoint {
    // CRC-32 of the joint name.
    u32 nameHash;
    // Joint of the bound skeleton; 255 while unbound.
    u8 index;
};

class GFXMeshSubset {
public:
    enum : u32 {
        kFlagIndexed = 0x1,
        kFlagLODs = 0x2,
        kFlagSkinned = 0x4,
        kFlagTangents = 0x10,
        kFlagNoDegenerate = 0x20,
        kFlagCulling = 0x40,
    };
    enum : u32 {
        kPrimitiveTriangleList = 0,
        kPrimitiveTriangleStrip = 1,
        kPrimitiveTriangleFan = 2,
        kPrimitiveLineList = 3,
        kPrimitiveLineStrip = 4,
    };
    // Joint counts are read as a byte.
    static constexpr u32 kMaxJoints = 255;
    static constexpr u8 kUnboundJoint = 255;

    GFXMeshSubset() = default;
    ~GFXMeshSubset() { Destroy(); }
    GFXMeshSubset(const GFXMeshSubset&) = delete;
    GFXMeshSubset& operator=(const GFXMeshSubset&) = delete;

    u32 GetFlags() const { return mFlags; }
    u32 GetPrimitiveType() const { return mPrimitiveType; }
    void SetPrimitiveType(u32 type) { mPrimitiveType = type; }
    const Box& GetBoundingBox() const { return mBoundingBox; }
    void SetBoundingBox(const Box& box) { mBoundingBox = box; }

    GFXVertexBuffer* GetVertexBuffer() const { return mVertexBuffer; }
    void SetVertexBuffer(GFXVertexBuffer* buffer);
    GFXIndexBuffer* GetIndexBuffer() const { return mIndexBuffer; }
    // Sets or clears kFlagIndexed with the buffer.
    void SetIndexBuffer(GFXIndexBuffer* buffer);
    GFXVertexBuffer* GetTangentBuffer() const { return mTangentBuffer; }
    // Stores (and references) a tangent buffer, setting kFlagTangents.
    void SetTangentBuffer(GFXVertexBuffer* buffer);
    void DropTangents();

    // Recomputed from the vertices when there are any; always true.
    bool ComputeBoundingBox();

    u32 GetLODCount() const { return mLODs.GetCount(); }
    const GFXMeshSubsetLOD& GetLOD(u32 index) const { return mLODs[index]; }
    void AddLOD(GFXIndexBuffer* buffer, float threshold);
    // Nothing for the buffer already there or an index past the end.
    void SetLOD(u32 index, GFXIndexBuffer* buffer, float threshold);
    void ClearLODs();
    // Releases the buffer of level index, leaving the entry empty with
    // threshold 0; the number of levels stays.
    void ReleaseLOD(u32 index);
    // The deepest level whose threshold exceeds value, else the base list.
    GFXIndexBuffer* GetLODIndexBuffer(float value) const;

    u32 GetJointCount() const { return mJoints.GetCount(); }
    const GFXMeshSubsetJoint& GetJoint(u32 index) const { return mJoints[index]; }
    void AddSkinJoint(u32 nameHash);
    void ClearSkinJoints();
    void BindSkinJoints(const GFXSkeleton* skeleton);

    bool BuildCullingData(u32 maxDepth);
    void FreeCullingData();
    const GFXMeshSubsetTree* GetCullingData() const { return mCulling; }

    // Indices 0..count-1 (2 bytes below 65536 vertices) when not indexed.
    bool MakeIdentityIndexBuffer();
    // One whole vertex per index; drops indices, levels and tangents.
    void ExpandIndices();
    bool CopyFrom(const GFXMeshSubset* source);
    u32 GetContentMemorySize() const;
    void RefreshNonDegenerateFlag();

    // Geometry tools. Each answers false when the vertex format lacks an
    // element it needs or an index points past the vertices, changing
    // nothing; locks that fail on empty buffers skip the work.
    //
    // Merges matching vertices, drops unreferenced ones, renumbers the
    // indices, then optimises the index buffer. False without indices.
    bool WeldVertices();
    // Element-wise match of two vertices by the format's tolerances.
    bool VerticesMatch(u32 a, u32 b) const;
    // One face normal per triangle corner, then re-indexed and welded when
    // the subset was indexed.
    bool ComputeFlatNormals();
    // One normal per vertex: the sum of the face normals around its
    // position. A vertex no corner uses keeps its stored normal.
    bool GetSmoothNormals(Array<Vector3, kMemoryTagMeshes>& normals);
    bool ComputeSmoothNormals();
    // Averages normals at equal positions within angle (radians).
    bool SmoothNormalsWithinAngle(float angle);
    bool SmoothNormalsAtSharedPositions();
    // A format-4 tangent buffer (w = handedness); sets kFlagTangents.
    bool ComputeTangents();
    // Blends the first min(count) vertices of a and b into target: by
    // factor in [0, 1], or positions by at most maxDistance when positive.
    static bool InterpolateVertexData(GFXMeshSubset* target, const GFXMeshSubset* a, const GFXMeshSubset* b,
                                      float factor, bool positions, bool normals, bool tangents,
                                      float maxDistance);

    // The record reads never fail the mesh; a refused buffer is left out.
    // The caller checks the file for overrun.
    void Load(File& file, u8 version);
    bool Save(File& file);

    // Releases every buffer and list; the subset is empty again.
    void Destroy();

private:
    // Drops buffers holding an index at or past the vertex count.
    bool IndicesFit(const GFXIndexBuffer* buffer) const;
    // No index buffer, or every index below the vertex count.
    bool IndicesInRange() const;

    u32 mFlags = 0;
    u32 mPrimitiveType = 0;
    Box mBoundingBox = {};
    GFXIndexBuffer* mIndexBuffer = nullptr;
    GFXVertexBuffer* mVertexBuffer = nullptr;
    GFXVertexBuffer* mTangentBuffer = nullptr;
    Array<GFXMeshSubsetLOD, kMemoryTagMeshes> mLODs;
    Array<GFXMeshSubsetJoint, kMemoryTagMeshes> mJoints;
    GFXMeshSubsetTree* mCulling = nullptr;
};
