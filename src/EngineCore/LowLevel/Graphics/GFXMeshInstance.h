#pragma once

// GFXMeshInstance: an object's use of a shared mesh. Holds per-subset
// materials, override records, vertex colours, light-map coordinates,
// the light-map texture, the skeleton pose of a skinned mesh, and the
// combined vertex buffers and culling index buffers built on demand.
//
//  [SECTION] Lifetime and mesh
//  [SECTION] Per-subset lists
//  [SECTION] Override records
//  [SECTION] Combined and culling buffers
//  [SECTION] Copy and stored form (GFXMeshInstanceFile.cpp)

#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Graphics/GFXInstance.h"

class File;
class GFXIndexBuffer;
class GFXMaterial;
class GFXMesh;
class GFXPixelMap;
class GFXRenderMap;
class GFXSkeletonPose;
class GFXTexture;
class GFXTextureClip;
class GFXVertexBuffer;
class MOVMovie;
class Resource;

// Per-subset overrides, never stored. A new record is zero but for the
// two UV scales (1, 1).
struct GFXMeshInstanceOverride {
    enum : u16 {
        kEmissive = 0x2,
        kAmbient = 0x4,
        kDiffuse = 0x8,
        kSpecular = 0x10,
        kEffectMap0 = 0x20,
        kEffectMap1 = 0x40,
        kNormalMap = 0x80,
        kSpecularMap = 0x100,
        kOpacity = 0x200,
        kAlphaReference = 0x400,
        kEffectMap0UVOffset = 0x800,
        kEffectMap0UVScale = 0x1000,
        kEffectMap0UVRotation = 0x2000,
        kEffectMap1UVOffset = 0x4000,
        kEffectMap1UVScale = 0x8000,
    };
    // Map slots and the kinds of object they hold.
    enum Slot : u8 { kSlotEffectMap0, kSlotEffectMap1, kSlotNormalMap, kSlotSpecularMap, kSlotCount };
    enum Kind : u8 { kKindNone, kKindTexture, kKindTextureClip, kKindRenderMap, kKindMovie, kKindPixelMap };

    u32 emissiveColor = 0;
    u32 ambientColor = 0;
    u32 diffuseColor = 0;
    u32 specularColor = 0;
    u8 mapKind[kSlotCount] = {};
    Resource* map[kSlotCount] = {};
    float opacity = 0.0f, opacityWeight = 0.0f;
    float alphaReference = 0.0f, alphaReferenceWeight = 0.0f;
    float effectMap0UVOffset[2] = {};
    float effectMap0UVScale[2] = {1.0f, 1.0f};
    float effectMap0UVRotation[3] = {};
    float effectMap1UVOffset[2] = {};
    float effectMap1UVScale[2] = {1.0f, 1.0f};
    float effectMap1UVRotation[3] = {};
    float blendFactor = 0.0f, blendFactorWeight = 0.0f;
    float extraFactor = 0.0f, extraFactorWeight = 0.0f;
    u8 specularFactors[2] = {};
    u16 flags = 0;
};

class GFXMeshInstance : public GFXInstance {
public:
    // Options word: bits the renderer reads.
    enum : u32 { kOptionNoVisibilityTest = 0x2, kOptionNoVisibilityTestAlt = 0x10 };
    // Flags byte.
    enum : u8 {
        kFlagOverrides = 0x2,
        kFlagVertexColors = 0x4,
        kFlagLightmapUVs = 0x8,
        kFlagLightmap = 0x10,
        kFlagSkinned = 0x20,
        kFlagCullingBuffers = 0x80,
    };

    // [SECTION] Lifetime and mesh
    GFXMeshInstance() = default;
    ~GFXMeshInstance() override;
    GFXMeshInstance(const GFXMeshInstance&) = delete;
    GFXMeshInstance& operator=(const GFXMeshInstance&) = delete;

    GFXMesh* GetMesh() const { return mMesh; }
    // References the new mesh (may be null), releases the old one and
    // updates the pose. Per-subset lists are left as they are.
    void SetMesh(GFXMesh* mesh);
    bool UpdateSkeletonPose();

    u32 GetOptions() const { return mOptions; }
    void SetOptions(u32 options) { mOptions = options; }
    u8 GetOpacity() const { return mOpacity; }
    void SetOpacity(u8 opacity) { mOpacity = opacity; }
    u8 GetFlags() const { return mFlags; }
    u16 GetLightLayerMask() const { return mLightLayerMask; }
    void SetLightLayerMask(u16 mask) { mLightLayerMask = mask; }
    u16 GetProjectorLayerMask() const { return mProjectorLayerMask; }
    void SetProjectorLayerMask(u16 mask) { mProjectorLayerMask = mask; }
    // Wider than the 16 bits of the device so that a count never wraps.
    u32 GetCastShadowMaterialCount() const { return mCastShadowMaterialCount; }
    u32 GetFlag0x4000MaterialCount() const { return mFlag0x4000MaterialCount; }

    // Null without a skinned mesh.
    GFXSkeletonPose* GetSkeletonPose() const { return mPose; }

    // [SECTION] Per-subset lists
    // The setters that scripts drive do nothing but warn for an index at
    // or past the mesh's subset count, or without a mesh.
    u32 GetSubsetMaterialCount() const { return mMaterials.GetCount(); }
    GFXMaterial* GetSubsetMaterial(u32 subset) const {
        return subset < mMaterials.GetCount() ? mMaterials[subset] : nullptr;
    }
    // Takes a reference on material (may be null) and counts it.
    bool SetSubsetMaterial(u32 subset, GFXMaterial* material);
    void RecountMaterialCounters();

    u32 GetSubsetVertexColorsCount() const { return mVertexColors.GetCount(); }
    GFXVertexBuffer* GetSubsetVertexColors(u32 subset) const {
        return subset < mVertexColors.GetCount() ? mVertexColors[subset] : nullptr;
    }
    // Format 3 only (others refused silently); none clears the entry.
    bool SetSubsetVertexColors(u32 subset, GFXVertexBuffer* colors);
    u32 GetSubsetLightmapUVsCount() const { return mLightmapUVs.GetCount(); }
    GFXVertexBuffer* GetSubsetLightmapUVs(u32 subset) const {
        return subset < mLightmapUVs.GetCount() ? mLightmapUVs[subset] : nullptr;
    }
    // Format 7 only.
    bool SetSubsetLightmapUVs(u32 subset, GFXVertexBuffer* uvs);
    GFXTexture* GetLightmapTexture() const { return mLightmapTexture; }
    void SetLightmapTexture(GFXTexture* texture);

    bool SetSubsetVertexAlphaOpaque(u32 subset);
    bool ClearSubsetVertexColorRGB(u32 subset);

    void ClearMaterials();
    void ClearVertexColors();
    void ClearLightmapUVs();
    void ClearSubsetVertexBuffers();
    void ClearCullingIndexBuffers();
    void ClearSubsetOverrides();

    // [SECTION] Override records
    u32 GetSubsetOverrideCount() const { return mOverrides.GetCount(); }
    const GFXMeshInstanceOverride* GetSubsetOverride(u32 subset) const {
        return subset < mOverrides.GetCount() ? &mOverrides[subset] : nullptr;
    }
    bool EnsureSubsetOverride(u32 subset);
    void SetSubsetColorOverride0(u32 subset, u32 color);
    void SetSubsetColorOverride1(u32 subset, u32 color);
    void SetSubsetColorOverride2(u32 subset, u32 color);
    void SetSubsetColorOverride3(u32 subset, u32 color);
    void SetSubsetOpacityOverride(u32 subset, float value, float weight);
    void SetSubsetAlphaReferenceOverride(u32 subset, float value, float weight);
    void SetSubsetBlendFactorOverride(u32 subset, float value, float weight);
    void SetSubsetExtraFactorOverride(u32 subset, float value, float weight);
    void SetSubsetSpecularFactors(u32 subset, float f1, float f2);
    void SetSubsetEffectMap0UVOffset(u32 subset, float u, float v);
    void SetSubsetEffectMap0UVScale(u32 subset, float u, float v);
    void SetSubsetEffectMap0UVRotation(u32 subset, float centreU, float centreV, float angle);
    void SetSubsetEffectMap1UVOffset(u32 subset, float u, float v);
    void SetSubsetEffectMap1UVScale(u32 subset, float u, float v);
    void SetSubsetEffectMap1UVRotation(u32 subset, float centreU, float centreV, float angle);

    void SetSubsetEffectMap0Texture(u32 subset, GFXTexture* map);
    void SetSubsetEffectMap0TextureClip(u32 subset, GFXTextureClip* map);
    void SetSubsetEffectMap0RenderMap(u32 subset, GFXRenderMap* map);
    void SetSubsetEffectMap0Movie(u32 subset, MOVMovie* map);
    void SetSubsetEffectMap0PixelMap(u32 subset, GFXPixelMap* map);
    void SetSubsetEffectMap1Texture(u32 subset, GFXTexture* map);
    void SetSubsetEffectMap1TextureClip(u32 subset, GFXTextureClip* map);
    void SetSubsetEffectMap1RenderMap(u32 subset, GFXRenderMap* map);
    void SetSubsetEffectMap1Movie(u32 subset, MOVMovie* map);
    void SetSubsetEffectMap1PixelMap(u32 subset, GFXPixelMap* map);
    void SetSubsetNormalMapTexture(u32 subset, GFXTexture* map);
    void SetSubsetNormalMapTextureClip(u32 subset, GFXTextureClip* map);
    void SetSubsetNormalMapRenderMap(u32 subset, GFXRenderMap* map);
    void SetSubsetNormalMapMovie(u32 subset, MOVMovie* map);
    void SetSubsetNormalMapPixelMap(u32 subset, GFXPixelMap* map);
    void SetSubsetSpecularMapTexture(u32 subset, GFXTexture* map);
    void SetSubsetSpecularMapTextureClip(u32 subset, GFXTextureClip* map);
    void SetSubsetSpecularMapRenderMap(u32 subset, GFXRenderMap* map);
    void SetSubsetSpecularMapMovie(u32 subset, MOVMovie* map);
    void SetSubsetSpecularMapPixelMap(u32 subset, GFXPixelMap* map);

    // A slot's override by kind (GFXMeshInstanceOverride::Kind 1-5); null
    // clears it (kind 0). Another kind with a resource changes nothing.
    void SetSubsetEffectMap0Override(u32 subset, u8 kind, Resource* map);
    void SetSubsetEffectMap1Override(u32 subset, u8 kind, Resource* map);
    void SetSubsetNormalMapOverride(u32 subset, u8 kind, Resource* map);
    void SetSubsetSpecularMapOverride(u32 subset, u8 kind, Resource* map);

    // The texture a slot draws at that time, by the slot's kind.
    GFXTexture* GetSubsetEffectMap0OverrideTexture(u32 subset, float time) const;
    GFXTexture* GetSubsetEffectMap1OverrideTexture(u32 subset, float time) const;
    GFXTexture* GetSubsetNormalMapOverrideTexture(u32 subset, float time) const;
    GFXTexture* GetSubsetSpecularMapOverrideTexture(u32 subset, float time) const;

    // [SECTION] Combined and culling buffers
    // The buffer the renderer draws for the subset: the mesh's own or the
    // combined one (built once, never rebuilt).
    GFXVertexBuffer* GetSubsetVertexBuffer(u32 subset);
    bool BuildSubsetVertexBuffer(u32 subset);
    void ReleaseSubsetVertexBuffer(u32 subset);
    bool CreateSubsetCullingIndexBuffer(u32 subset);
    GFXIndexBuffer* GetSubsetCullingIndexBuffer(u32 subset) const {
        return subset < mCullingIndexBuffers.GetCount() ? mCullingIndexBuffers[subset] : nullptr;
    }
    void ReleaseSubsetCullingIndexBuffer(u32 subset);

    // Drops colours and light-map data the materials do not use.
    void DropUnusedVertexData();

    // [SECTION] Copy and stored form
    // Options, opacity, masks, mesh, materials (shared), colours and
    // light-map coordinates (deep copies); false when memory runs out.
    bool CopyFrom(const GFXMeshInstance& other);

    // Written inside the shape attribute's chunk. Save answers false when
    // a block could not be written (its entry holds the byte 0); Load
    // answers false after reading what it can when the mesh is unknown or
    // a section is unreadable.
    virtual bool Save(File& file);
    virtual bool Load(File& file, u32 version);

    bool SaveMeshName(File& file);
    bool SaveMaterials(File& file);
    bool SaveVertexColors(File& file);
    bool SaveLightmapUVs(File& file);
    bool LoadMeshName(File& file, u32 version);
    bool LoadMaterials(File& file, u32 version);
    bool LoadVertexColors(File& file, u32 version);
    bool LoadLightmapUVs(File& file, u32 version);

private:
    using BufferList = Array<GFXVertexBuffer*, kMemoryTagMeshes>;

    bool CheckSubset(u32 subset, const char* what) const;
    bool SetListEntry(BufferList& list, u8 flag, u32 subset, GFXVertexBuffer* buffer);
    void CountMaterial(const GFXMaterial* material, int delta);
    void SetSubsetMap(u32 subset, u8 slot, u8 kind, Resource* map);
    void SetSubsetKindMap(u32 subset, u8 slot, u8 kind, Resource* map);
    GFXTexture* GetSubsetOverrideTexture(u32 subset, u8 slot, float time) const;
    void TrimToSubsets();
    bool SaveBufferList(File& file, BufferList& list, const char* warning);
    bool LoadBufferList(File& file, BufferList& list, u8 flag, bool colors);

    GFXMesh* mMesh = nullptr;
    u32 mOptions = 0;
    u8 mFlags = 0;
    u8 mOpacity = 255;
    u32 mCastShadowMaterialCount = 0;
    u32 mFlag0x4000MaterialCount = 0;
    u16 mLightLayerMask = 0x0001;
    u16 mProjectorLayerMask = 0x0001;
    Array<GFXMaterial*, kMemoryTagMeshes> mMaterials;
    Array<GFXMeshInstanceOverride, kMemoryTagMeshes> mOverrides;
    BufferList mVertexColors;
    BufferList mLightmapUVs;
    GFXTexture* mLightmapTexture = nullptr;
    GFXSkeletonPose* mPose = nullptr;
    BufferList mSubsetVertexBuffers;
    Array<GFXIndexBuffer*, kMemoryTagMeshes> mCullingIndexBuffers;
};
