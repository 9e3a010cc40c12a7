#pragma once

// Terrain: the height-map terrain a scene may own: its flags, bounding box,
// chunk records (TerrainChunk.h), layers and the chunk tree that picks,
// builds and textures the nodes drawn each frame. The operations the scene
// calls are virtual so tests can watch them.

#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/HighLevel/Terrain/TerrainChunk.h"
#include "EngineCore/HighLevel/Terrain/TerrainChunkTree.h"
#include "EngineCore/HighLevel/Terrain/TerrainLayers.h"
#include "EngineCore/HighLevel/Terrain/TerrainVegetationLayer.h"
#include "EngineCore/Kernel/Resource.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Files/Buffer.h"
#include "EngineCore/LowLevel/Core/Math/BoundingVolume.h"
#include "EngineCore/LowLevel/Core/Math/Curve.h"
#include "EngineCore/LowLevel/Core/Math/Matrix44.h"
#include "EngineCore/LowLevel/Core/Math/Segment.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

class File;
class GFXTexture;
class Object;
class Scene;

// A vertex of a ground quad: position and texture coordinates.
struct TerrainGroundVertex {
    Vector3 position;
    float uv[2];
};
using TerrainGroundVertexList = Array<TerrainGroundVertex, kMemoryTagTerrain>;

// What a terrain asks of its scene's sector tree: the sector holding a
// box, stored in place (left alone when the tree is empty).
class TerrainSectorLookup {
public:
    virtual void UpdateSectorIndex(i32& sector, const Box& box) const = 0;
    // The sector holding a point; -1 outside every sector.
    virtual i32 FindSectorAt(const Vector3& point) const {
        (void)point;
        return -1;
    }
    // True when the chunk's sector has a visibility set without the
    // camera's sector.
    virtual bool IsChunkHiddenFrom(i32 cameraSector, i32 chunkSector) const {
        (void)cameraSector;
        (void)chunkSector;
        return false;
    }

protected:
    ~TerrainSectorLookup() = default;
};

class Terrain {
public:
    // The terrain takes part in collisions.
    static constexpr u32 kFlagCollisions = 0x20;
    // Shape and collider.
    static constexpr u32 kChunkObjectKinds = 0x90;
    // Saved grids keep only their border normals.
    static constexpr u32 kFlagBorderNormals = 0x40;

    Terrain() = default;
    virtual ~Terrain() {
        mChunkTree.Clear();
        RemoveAllVegetationLayers();
        RemoveAllHeightLayers();
        ClearMaterialLayers();
        ClearCurveLayers();
    }
    Terrain(const Terrain&) = delete;
    Terrain& operator=(const Terrain&) = delete;

    Scene* GetScene() const { return mScene; }
    void SetScene(Scene* scene) { mScene = scene; }

    // Drops the chunks, layers and kept bytes and forgets the scene and the
    // texture folder; the scene calls it before freeing the terrain.
    virtual void Clear() {
        WaitForQueries();
        mScene = nullptr;
        mChunkTree.Clear();
        RemoveAllVegetationLayers();
        RemoveAllHeightLayers();
        ClearMaterialLayers();
        ClearCurveLayers();
        mChunks.Clear(true);
        mTexturePath.Clear();
        mVegetationOrder.Clear(true);
        mBoundingBox = {};
        mChunkColumns = 0;
        mChunkRows = 0;
    }
    // The terrain's part of a scene file (TerrainFile.cpp). Load fails, with
    // the terrain cleared, on a read past a section end or refused records.
    virtual bool Load(File& file);
    // Stitches the chunk seams and rounds the heights first.
    virtual bool Save(File& file);
    static constexpr u8 kFileVersion = 39;

    u8 GetNodeMeshQuads() const { return mNodeMeshQuads; }
    void SetNodeMeshQuads(u8 quads) { mNodeMeshQuads = quads; }
    // Bounds, chunk grid and height grids, for the samplers.
    TerrainGridLayout GetGridLayout() const { return Layout(); }
    u16 GetSettingWord(u32 index) const { return index < 3 ? mSettingWords[index] : u16{0}; }
    void SetSettingWord(u32 index, u16 value) {
        if (index < 3) {
            mSettingWords[index] = value;
        }
    }
    // Seams of neighbouring chunks of equal resolution take the mean height
    // and the normalised sum of normals.
    void StitchSeams();
    // The neighbour of a chunk by the signs of dx and dz, diagonals
    // included; -1 when none.
    i32 GetNeighbour(u32 index, i32 dx, i32 dz) const;

    TerrainVegetationLayer* GetVegetationLayer(u32 index) const {
        return index < mVegetationLayers.GetCount() ? mVegetationLayers[index] : nullptr;
    }
    bool AddVegetationLayer(u32& index);
    // Chunk lists under later keys move down by one.
    void RemoveVegetationLayer(u32 index);
    void RemoveAllVegetationLayers();
    u32 GetHeightLayerCount() const { return mHeightLayers.GetCount(); }
    TerrainHeightLayer* GetHeightLayer(u32 index) const {
        return index < mHeightLayers.GetCount() ? mHeightLayers[index] : nullptr;
    }
    bool AddHeightLayer(u32& index);
    // Later layers move down by one; nothing for an index past the count.
    void RemoveHeightLayer(u32 index);
    void RemoveAllHeightLayers();
    // Every chunk asks the sector tree for its sector.
    void UpdateChunkSectors(const TerrainSectorLookup& sectors) {
        for (u32 i = 0; i < mChunks.GetCount(); ++i) {
            sectors.UpdateSectorIndex(mChunks[i].sector, mChunks[i].GetBox());
        }
    }

    // The folder the terrain's textures are read from; a "/" is appended
    // when the text does not end with one (the empty text stays empty).
    const String& GetTexturePath() const { return mTexturePath; }
    void SetTexturePath(const String& folder);

    u32 GetFlags() const { return mFlags; }
    void SetFlags(u32 flags) { mFlags = flags; }
    const Box& GetBoundingBox() const { return mBoundingBox; }
    void SetBoundingBox(const Box& box) { mBoundingBox = box; }
    u32 GetChunkCount() const { return mChunks.GetCount(); }
    const TerrainChunk& GetChunkAt(u32 index) const { return mChunks[index]; }
    TerrainChunk& GetChunkAt(u32 index) { return mChunks[index]; }
    // A chunk with the box +-16 and a new object with the shape and
    // collider kinds; false (index 0xFFFFFFFF) when it cannot be added.
    bool AddChunk(u32& index);
    // Box and grid size from the chunk boxes; zero without chunks.
    void ComputeBounds();
    // ComputeBounds, then the chunk tree over the chunks.
    bool BuildChunkTree();
    u32 GetChunkColumns() const { return mChunkColumns; }
    u32 GetChunkRows() const { return mChunkRows; }
    TerrainChunkTree& GetChunkTree() { return mChunkTree; }
    const TerrainChunkTree& GetChunkTree() const { return mChunkTree; }
    // Sets or clears a chunk's change bit; a texture change also drops the
    // preloaded file of a named slot. Setting one hands it to the tree.
    void SetChunkGeometryChanged(u32 index, bool on);
    void SetChunkTextureChanged(u32 index, u32 slot, bool on);
    // The new chunk's index, or -1 when it cannot be added. Its object is
    // left null.
    i32 AddChunk(const Box& box) {
        TerrainChunk* chunk = mChunks.AddDefault();
        if (chunk == nullptr) {
            return -1;
        }
        chunk->SetBox(box);
        return static_cast<i32>(mChunks.GetCount() - 1);
    }
    // The ground height and unit normal at a world point; false outside the
    // closed box, without chunks or columns, or for non-finite x or z.
    // Called from the particle updater too: it only reads.
    virtual bool GetHeightAndNormalAt(float x, float z, float& height, Vector3& normal) const;
    // Appends the vegetation models not listed yet, then theirs; true when
    // one was appended.
    virtual bool CollectModels(u32 kindMask, ObjectModelList& models);
    // Appends the {type, name} of the resources the terrain uses not
    // listed yet (node textures, height maps, material layer textures,
    // vegetation textures and models'); true when one was appended.
    virtual bool CollectDependencies(i32 typeFilter, ResourceReferenceList& list, bool flaggedOnly,
                                     bool skipLayerResources);
    // Copies another terrain (not its scene, thresholds, texture path or
    // vegetation order); false when something could not be held.
    bool CopyFrom(const Terrain& other);
    // The chunk's box takes its grid's height range; the terrain box is
    // recomputed when the chunk reaches past it or left its bottom.
    void UpdateChunkBounds(u32 index);
    // Later chunks move down by one; the layers' chunk indices are kept as
    // they are. Nothing for an index past the count.
    void RemoveChunk(u32 index);
    void RemoveAllChunks();
    static constexpr u32 kFlagSkipNodeTextures = 0x80;

    // ---- what the scripts reach.
    // The height at world (x, z) and true inside the terrain; false outside.
    virtual bool GetHeightAt(float x, float z, float* height) const;
    // The normal at world (x, z) inside the terrain; outside, normal is left
    // as it is.
    virtual void GetNormalAt(float x, float z, Vector3* normal) const;
    virtual u32 GetVegetationLayerCount() const { return mVegetationLayers.GetCount(); }
    // Vegetation layer settings; nothing for a layer past the count.
    virtual void SetVegetationLayerHidden(u32 layer, bool hidden) {
        if (layer < mVegetationLayers.GetCount()) {
            u8& flags = mVegetationLayers[layer]->flags;
            flags = hidden ? static_cast<u8>(flags | TerrainVegetationLayer::kFlagHidden)
                           : static_cast<u8>(flags & ~TerrainVegetationLayer::kFlagHidden);
        }
    }
    virtual void SetVegetationLayerParameterA(u32 layer, u32 value) {
        if (layer < mVegetationLayers.GetCount()) {
            mVegetationLayers[layer]->parameterA = value;
        }
    }
    virtual void SetVegetationLayerParameterB(u32 layer, u8 value) {
        if (layer < mVegetationLayers.GetCount()) {
            mVegetationLayers[layer]->parameterB = value;
        }
    }
    // The level-of-detail switch threshold, stored as both the working and
    // the stored value.
    float GetLODSwitchThreshold() const { return mLODThreshold; }
    void SetLODSwitchThreshold(float threshold) {
        mLODThreshold = threshold;
        mStoredLODThreshold = threshold;
        mChunkTree.SetLODThreshold(threshold);
    }
    float GetStoredLODSwitchThreshold() const { return mStoredLODThreshold; }
    u8 GetSecondaryLODThreshold() const { return mSecondaryLODThreshold; }
    void SetSecondaryLODThreshold(u8 value) { mSecondaryLODThreshold = value; }

    // ---- drawing: what the renderer reads for the current view: the chunk
    // tree's draw list (nodes with their textures) and the vegetation
    // layers' draw records.
    // Flags of the drawing: lightmap coordinate transform per chunk, lights
    // per chunk, per-pixel lighting in the main view.
    static constexpr u32 kFlagLightmapTransform = 0x2;
    static constexpr u32 kFlagChunkLights = 0x10;
    static constexpr u32 kFlagPerPixelLighting = 0x100;
    // Emissive, ambient, diffuse and specular colours (RGBA8) of the
    // chunks' material.
    u32 GetColour(u32 index) const { return index < 4 ? mColours[index] : 0u; }
    void SetColour(u32 index, u32 rgba) {
        if (index < 4) {
            mColours[index] = rgba;
        }
    }
    // The frame's step for the cameras of the view: the chunk tree's
    // update, then the vegetation draw records of the first camera
    // (TerrainVegetationPass.cpp). Nothing for an empty list.
    virtual void UpdateVegetation(Object* const* cameras, u32 count);
    // Fraction of the current cut whose textures are complete; 0 before the
    // first frame.
    float GetTextureCompleteness() const { return mChunkTree.GetTextureCompleteness(); }
    // Chunks of the last vegetation pass, farthest first.
    struct VegetationChunkEntry {
        float distanceSquared;
        u8 frustum;
        u32 chunk;
    };
    u32 GetVegetationOrderCount() const { return mVegetationOrder.GetCount(); }
    const VegetationChunkEntry& GetVegetationOrderAt(u32 index) const { return mVegetationOrder[index]; }

    // ---- editing: what the scene editing tool asks (Terrain.cpp).
    // The first hit of the segment on the sampled surface (walked in steps
    // of half the grid spacing, the crossing bisected to 1e-3), as a
    // squared distance from its start.
    virtual bool IntersectRay(const Segment& segment, float& distanceSquared) const;
    // The chunk whose object (or, without one, whose box centre) lies
    // nearest to the point; false without chunks.
    bool FindNearestChunk(i32& index, const Vector3& point) const;
    // Appends the four vertices of a quad on y = 0 around centre (c0, c1)
    // of size (s0, s1); true when the list holds vertices.
    static bool BuildGroundQuad(const Vector2& centre, const Vector2& size, TerrainGroundVertexList& vertices);
    // Material layers in index order; null past the count.
    u32 GetMaterialLayerCount() const { return mMaterialLayers.GetCount(); }
    TerrainMaterialLayer* GetMaterialLayer(u32 index) const {
        return index < mMaterialLayers.GetCount() ? mMaterialLayers[index] : nullptr;
    }
    // The new layer, or null when it cannot be made.
    TerrainMaterialLayer* AddMaterialLayer();
    // The chunks' material-layer keys of later layers move down by one;
    // nothing for an index past the count.
    void RemoveMaterialLayer(u32 index);
    void ClearMaterialLayers();
    // Curve layers in index order; null past the count.
    u32 GetCurveLayerCount() const { return mCurveLayers.GetCount(); }
    TerrainCurveLayer* GetCurveLayer(u32 index) const {
        return index < mCurveLayers.GetCount() ? mCurveLayers[index] : nullptr;
    }
    TerrainCurveLayer* AddCurveLayer();
    // Later layers move down by one; nothing for an index past the count.
    void RemoveCurveLayer(u32 index);
    void ClearCurveLayers();
    // A new empty curve at the end of the layer; null when it cannot be made.
    Curve* AddCurve(u32 layer);
    // Null for any index out of range.
    Curve* GetCurve(u32 layer, u32 curve) const;
    // Removes a curve with its points; nothing for an index out of range.
    void RemoveCurve(u32 layer, u32 curve);
    // Removes one control point; nothing for an index out of range.
    void RemoveCurvePoint(u32 layer, u32 curve, u32 point);

private:
    // What the queries read changes only once the particle updater, which
    // queries from its thread, is idle.
    static void WaitForQueries();
    bool Covers(float x, float z) const;
    TerrainGridLayout Layout() const;

    Array<TerrainMaterialLayer*, kMemoryTagTerrain> mMaterialLayers;
    Array<TerrainCurveLayer*, kMemoryTagTerrain> mCurveLayers;
    u32 mColours[4] = {0x000000FF, 0x404040FF, 0x808080FF, 0x000000FF};
    Array<VegetationChunkEntry, kMemoryTagTerrain> mVegetationOrder;
    Array<TerrainVegetationLayer*, kMemoryTagTerrain> mVegetationLayers;
    Array<TerrainHeightLayer*, kMemoryTagTerrain> mHeightLayers;
    u8 mNodeMeshQuads = 32;
    u16 mSettingWords[3] = {1024, 1024, 1024};

    Scene* mScene = nullptr;
    float mLODThreshold = 0.5f;
    float mStoredLODThreshold = 0.5f;
    u8 mSecondaryLODThreshold = 1;
    String mTexturePath;
    u32 mFlags = 0;
    Box mBoundingBox = {};
    u16 mChunkColumns = 0;
    u16 mChunkRows = 0;
    Array<TerrainChunk, kMemoryTagTerrain> mChunks;
    // After the chunks: its leaves hold references on their objects.
    TerrainChunkTree mChunkTree;
};
