#pragma once

// GFXMesh (resource type 2): subsets of triangles with a bounding box, and
// for a skinned mesh (flag 0x1) its skeleton. The subsets' vertex and index
// buffers, the mesh file and the triangle walk come later; until then
// IntersectSegment hits nothing.

#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Math/BoundingVolume.h"
#include "EngineCore/LowLevel/Core/Math/Segment.h"

class GFXSkeleton;

class GFXMeshSubset {
public:
    GFXMeshSubset() = default;
    virtual ~GFXMeshSubset() = default;
    GFXMeshSubset(const GFXMeshSubset&) = delete;
    GFXMeshSubset& operator=(const GFXMeshSubset&) = delete;
};

class GFXMesh : public Resource {
public:
    static constexpr i32 kResourceType = 2;
    enum : u32 { kFlagSkinned = 0x1 };

    GFXMesh() : Resource(kResourceType) {}
    ~GFXMesh() override;

    void Release() override { DropReference(); }
    bool Load() override { return false; }
    bool Reload() override { return false; }
    bool Save() override { return false; }

    u32 GetFlags() const { return mFlags; }
    void SetFlags(u32 flags) { mFlags = flags; }
    bool IsSkinned() const { return (mFlags & kFlagSkinned) != 0; }
    // Takes a reference on the new skeleton, gives back the old one.
    GFXSkeleton* GetSkeleton() const { return mSkeleton; }
    void SetSkeleton(GFXSkeleton* skeleton);

    const Box& GetBoundingBox() const { return mBoundingBox; }
    void SetBoundingBox(const Box& box) { mBoundingBox = box; }

    u32 GetSubsetCount() const { return mSubsets.GetCount(); }
    GFXMeshSubset* GetSubset(u32 index) const { return index < mSubsets.GetCount() ? mSubsets[index] : nullptr; }
    // A new empty subset, or null when memory runs out.
    GFXMeshSubset* AddSubset();

    // Appends per triangle hit by the segment (mesh space) its subset, the
    // squared distance from the segment start and the triangle index
    // (index position / 3); true when anything was hit.
    virtual bool IntersectSegment(const Segment& segment, Array<u32>& subsets, Array<float>* distances,
                                  Array<u32>* triangles) const;

private:
    u32 mFlags = 0;
    GFXSkeleton* mSkeleton = nullptr;
    Box mBoundingBox = {};
    Array<GFXMeshSubset*, kMemoryTagMeshes> mSubsets;
};
