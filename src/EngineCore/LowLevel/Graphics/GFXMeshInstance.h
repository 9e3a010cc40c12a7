#pragma once

// GFXMeshInstance: an object's instance of a mesh, with its options,
// opacity, layer masks, per-subset materials and, for a skinned mesh, its
// skeleton pose. The instance's stored form, vertex colours, light-map
// data and per-subset overrides come later: until then Save writes and
// Load reads nothing.

#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Graphics/GFXInstance.h"

class File;
class GFXMaterial;
class GFXMesh;
class GFXSkeletonPose;

class GFXMeshInstance : public GFXInstance {
public:
    // Options word: bits the renderer reads.
    enum : u32 { kOptionNoVisibilityTest = 0x2, kOptionNoVisibilityTestAlt = 0x10 };
    // Flags byte.
    enum : u8 {
        kFlagOverrides = 0x2,
        kFlagVertexColors = 0x4,
        kFlagLightmap = 0x10,
        kFlagSkinned = 0x20,
    };

    GFXMeshInstance() = default;
    // Releases the mesh, the pose and the materials.
    ~GFXMeshInstance() override;
    GFXMeshInstance(const GFXMeshInstance&) = delete;
    GFXMeshInstance& operator=(const GFXMeshInstance&) = delete;

    GFXMesh* GetMesh() const { return mMesh; }
    // Releases the old mesh, references the new one (may be null) and
    // rebuilds the pose (skinned meshes) and the materials (none).
    void SetMesh(GFXMesh* mesh);

    u32 GetOptions() const { return mOptions; }
    void SetOptions(u32 options) { mOptions = options; }
    u8 GetOpacity() const { return mOpacity; }
    void SetOpacity(u8 opacity) { mOpacity = opacity; }
    u8 GetFlags() const { return mFlags; }
    u16 GetLightLayerMask() const { return mLightLayerMask; }
    void SetLightLayerMask(u16 mask) { mLightLayerMask = mask; }
    u16 GetProjectorLayerMask() const { return mProjectorLayerMask; }
    void SetProjectorLayerMask(u16 mask) { mProjectorLayerMask = mask; }

    // Null without a skinned mesh.
    GFXSkeletonPose* GetSkeletonPose() const { return mPose; }

    u32 GetSubsetMaterialCount() const { return mMaterials.GetCount(); }
    GFXMaterial* GetSubsetMaterial(u32 subset) const {
        return subset < mMaterials.GetCount() ? mMaterials[subset] : nullptr;
    }
    // Takes a reference on material (may be null); false when the list
    // cannot grow to the subset.
    bool SetSubsetMaterial(u32 subset, GFXMaterial* material);

    // Options, opacity, masks, mesh and materials of other (references
    // taken); false when memory runs out.
    bool CopyFrom(const GFXMeshInstance& other);

    // The instance's own data in the layout of the object record version.
    virtual bool Save(File& file);
    virtual bool Load(File& file, u32 version);

private:
    void ClearMaterials();

    GFXMesh* mMesh = nullptr;
    u32 mOptions = 0;
    u8 mOpacity = 255;
    u8 mFlags = 0;
    u16 mLightLayerMask = 0x0001;
    u16 mProjectorLayerMask = 0x0001;
    GFXSkeletonPose* mPose = nullptr;
    Array<GFXMaterial*, kMemoryTagMeshes> mMaterials;
};
