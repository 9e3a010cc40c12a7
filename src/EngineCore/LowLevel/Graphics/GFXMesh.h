#pragma once

// GFXMesh (resource type 2, "Meshes/", "msh"): a list of subsets, an
// optional skeleton (flag 0x1) and the bounds of the whole mesh.
//
// Mesh file (little-endian, version 9; fields by version):
//   header (tag String, u8 version); u32 mesh flags;
//   v3+: sphere centre (3 f32), radius (f32); v9+: box min, max (3 f32 each);
//   u32 subset count; per subset:
//     u32 flags, u32 primitive type, vertex buffer record;
//     flag 0x1: index buffer record; flag 0x10 and v8+: tangent record;
//     v1: an obsolete String; flag 0x2: u32 count, per level f32 threshold
//     and index buffer record; flag 0x4 and v6+: u32 count, per joint a u32
//     name hash (v7+) or the name String (v6); v9+: box min, max;
//   mesh flag 0x1: the skeleton name String.
// Files below version 9 get computed bounds.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Math/BoundingVolume.h"
#include "EngineCore/LowLevel/Core/Math/Segment.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"

class File;
class GFXSkeleton;

class GFXMesh : public Resource {
public:
    static constexpr i32 kResourceType = 2;
    static constexpr u8 kVersion = 9;
    enum : u32 { kFlagSkinned = 0x1 };

    GFXMesh();
    ~GFXMesh() override;

    // An empty mesh with one reference; the factory's maker.
    static bool New(GFXMesh** mesh);
    static Resource* New();

    void Release() override { DropReference(); }
    u32 GetContentMemorySize() const override;
    bool Load() override;
    bool Reload() override;
    bool Save() override;

    // The file's content after its opening; false for a refused header or
    // a file cut short (the mesh is then left without subsets).
    bool Read(File& file);
    // The whole file, header first; false when a record cannot be written.
    bool Write(File& file);

    u32 GetFlags() const { return mFlags; }
    void SetFlags(u32 flags) { mFlags = flags; }
    bool IsSkinned() const { return (mFlags & kFlagSkinned) != 0; }
    GFXSkeleton* GetSkeleton() const { return mSkeleton; }
    // References the new skeleton, releases the old one, binds the subsets'
    // joints; flag 0x1 follows.
    void SetSkeleton(GFXSkeleton* skeleton);

    const Box& GetBoundingBox() const { return mBoundingBox; }
    void SetBoundingBox(const Box& box) { mBoundingBox = box; }
    const Sphere& GetBoundingSphere() const { return mBoundingSphere; }
    void SetBoundingSphere(const Sphere& sphere) { mBoundingSphere = sphere; }
    // Box from the subsets' recomputed boxes; sphere at the origin through
    // the farthest vertex (at least 0.01).
    void UpdateBoundingVolumes();
    // Box from the subsets' stored boxes; sphere at the origin through the
    // box's corner farthest from it.
    void UpdateBoundingBox();

    u32 GetSubsetCount() const { return mSubsets.GetCount(); }
    GFXMeshSubset* GetSubset(u32 index) const { return index < mSubsets.GetCount() ? mSubsets[index] : nullptr; }
    // A new empty subset, or null when memory runs out.
    GFXMeshSubset* AddSubset();
    void RemoveSubset(u32 index);
    void ClearSubsets();
    bool CopyFrom(const GFXMesh* source);
    // After a vertex change: an identity index buffer for every subset
    // with vertices but no indices; the mesh counts as modified.
    void FinalizeSubsets();

    // Appends per hit (mesh space, back faces never hit) the subset and,
    // when either list is given, the squared distance from the segment
    // start and the triangle number; without them each hit subset once.
    // True when anything was hit.
    bool IntersectSegment(const Segment& segment, Array<u32>& subsets, Array<float>* distances,
                          Array<u32>* triangles) const;

private:
    u32 mFlags = 0;
    Sphere mBoundingSphere = {};
    Box mBoundingBox = {};
    Array<GFXMeshSubset*, kMemoryTagMeshes> mSubsets;
    GFXSkeleton* mSkeleton = nullptr;
};
