#pragma once

// TerrainChunkTree: quadtrees over a terrain's chunk grid. Leaves are single
// chunks (sharing the chunk's object), inner nodes square blocks of chunks
// with objects of their own. Each node names three textures (colour,
// normal and light map). The tree is embedded in its terrain.
//
// Record: u16 R, R x u16 root, u16 N, N nodes: i32 parent, i32 chunk, u32
// flags; inner nodes (chunk -1) then 3 x f32 box minimum, 3 x f32 maximum,
// three names (the third from version 18) and 4 x i32 children.

#include "EngineCore/HighLevel/Terrain/TerrainTextureTable.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Containers/HashTable.h"
#include "EngineCore/LowLevel/Core/Containers/Queue.h"
#include "EngineCore/LowLevel/Core/Math/BoundingVolume.h"
#include "EngineCore/LowLevel/Core/Math/Frustum.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

class File;
class GFXMaterial;
class GFXMesh;
class GFXTexture;
class Object;
class Terrain;
class TerrainSectorLookup;

struct TerrainChunkNode {
    enum : u32 {
        kFlagBuildMesh = 0x2,
        kFlagTexture0Failed = 0x4,
        kFlagTexture1Failed = 0x8,
        kFlagTexture2Failed = 0x10,
        kFailureFlags = 0x1C,
        kFlagTexture0Requested = 0x20,
        kFlagTexture1Requested = 0x40,
        kFlagTexture2Requested = 0x80,
    };

    bool IsLeaf() const { return chunk >= 0; }
    String& TextureName(u32 slot) { return slot == 0 ? textureName0 : (slot == 1 ? textureName1 : textureName2); }
    const String& TextureName(u32 slot) const {
        return slot == 0 ? textureName0 : (slot == 1 ? textureName1 : textureName2);
    }
    GFXTexture*& Texture(u32 slot) { return slot == 0 ? texture0 : (slot == 1 ? texture1 : texture2); }
    GFXTexture* Texture(u32 slot) const { return slot == 0 ? texture0 : (slot == 1 ? texture1 : texture2); }
    u32& TextureKey(u32 slot) { return slot == 0 ? textureKey0 : (slot == 1 ? textureKey1 : textureKey2); }
    u32 TextureKey(u32 slot) const { return slot == 0 ? textureKey0 : (slot == 1 ? textureKey1 : textureKey2); }

    i32 parent = -1;
    i32 children[4] = {-1, -1, -1, -1};
    i32 chunk = -1;
    u32 flags = kFlagBuildMesh;
    Box bounds = {};
    u8 level = 0;
    // Inner nodes own theirs; a leaf holds one more reference on its
    // chunk's.
    Object* object = nullptr;
    String textureName0;
    String textureName1;
    String textureName2;
    GFXTexture* texture0 = nullptr;
    GFXTexture* texture1 = nullptr;
    GFXTexture* texture2 = nullptr;
    u32 textureKey0 = 0;
    u32 textureKey1 = 0;
    u32 textureKey2 = 0;
};

// A node chosen for the current frame, with the textures it is drawn with:
// they are addressed at uvOffset + uvScale * (u, v) of the node mesh.
struct TerrainDrawEntry {
    i32 node = -1;
    float distanceSquared = 0.0f;
    u8 visible = 0;
    // No references held.
    GFXTexture* texture0 = nullptr;
    GFXTexture* texture1 = nullptr;
    GFXTexture* texture2 = nullptr;
    float uvOffset[2] = {0.0f, 0.0f};
    float uvScale[2] = {1.0f, 1.0f};

    // Visible first, then nearer first.
    static int Compare(const TerrainDrawEntry& a, const TerrainDrawEntry& b);
};

// A recently built node mesh, one reference held.
struct TerrainRecentMesh {
    i32 node = -1;
    GFXMesh* mesh = nullptr;
};

class TerrainChunkTree {
public:
    static constexpr u32 kRecentCapacity = 92;
    static constexpr u32 kMaxDepth = 16;
    static constexpr u32 kMaxNameLength = 1024;

    TerrainChunkTree();
    ~TerrainChunkTree();
    TerrainChunkTree(const TerrainChunkTree&) = delete;
    TerrainChunkTree& operator=(const TerrainChunkTree&) = delete;

    // Trees over the terrain's chunks; false, with nothing built, for a null
    // terrain or one without chunks.
    bool Build(Terrain* terrain);
    // The tree section. A section that fails validation is discarded with
    // a warning; false then, and nothing is built.
    bool Load(File& file, u8 version, Terrain* terrain);
    bool Save(File& file);
    // Copies another terrain's tree; this tree's terrain must hold the
    // copied chunks.
    bool CopyFrom(const TerrainChunkTree& other);
    void Clear();

    void SetTerrain(Terrain* terrain) { mTerrain = terrain; }
    Terrain* GetTerrain() const { return mTerrain; }
    // Every node's object takes the sector holding the node's box.
    void UpdateObjectSectors(const TerrainSectorLookup& sectors);
    // Moves the chunks' change bits onto their leaves and ancestors.
    void SyncTextureNames();
    void SetNodeTextureName(u32 node, u32 slot, const String& name);
    void RefreshChunkMesh(u32 chunk, bool rebuild);
    void UpdateInnerBounds();
    // Terrain height and normal at world (x, z): bilinear with interpolate,
    // else the sample below.
    float GetHeight(float x, float z, bool interpolate) const;
    Vector3 GetNormal(float x, float z, bool interpolate) const;

    // ---- node meshes (TerrainNodeMesh.cpp)
    static constexpr u8 kDefaultMeshQuads = 32;
    // Builds, or takes from the recent ring, the mesh of a node whose bit
    // 0x2 is set and attaches it to the node's object. True.
    bool BuildNodeMesh(u32 node);
    // Detaches the node's mesh and sets bit 0x2; the ring keeps the mesh.
    void ReleaseNodeMesh(u32 node);
    // The oldest ring entry's mesh for the node; no reference taken.
    GFXMesh* FindRecentMesh(u32 node) const;
    // The ring takes a reference; a full ring drops its oldest first.
    void PushRecentMesh(u32 node, GFXMesh* mesh);
    // Empties both recent rings.
    void FlushRecent();
    u32 GetRecentMeshCount() const { return mRecentMeshCount; }
    u32 GetRecentTextureCount() const { return mRecentTextures.GetCount(); }

    // ---- node textures (TerrainTextureStreaming.cpp)
    // Progress on the node's missing textures; true when one was assigned.
    bool LoadNodeTextures(u32 node);
    // Cancels the slot's outstanding request and drops its texture; the
    // name and the failure bit stay.
    void ReleaseNodeTexture(u32 node, u32 slot);
    GFXTexture* FindTextureByKey(u32 key) const;
    void RetainTextureKey(u32 key, GFXTexture* texture);
    void ReleaseTextureKey(u32 key);
    // The ring takes a reference on a texture it does not hold yet.
    void PushRecentTexture(GFXTexture* texture);
    u32 GetTextureKeyUsers(u32 key) const;
    u32 GetTextureKeyCount() const { return mTextureTable.GetCount(); }
    const String& GetPendingPreloadName() const { return mPendingPreloadName; }
    const String& GetPendingPreloadPath() const { return mPendingPreloadPath; }
    const String& GetCacheFileName() const { return mCacheFileName; }
    const String& GetTextureFolder() const { return mTextureFolder; }
    void SetTextureFolder(const String& folder) { mTextureFolder.Set(folder); }

    // ---- selection (TerrainNodeSelection.cpp)
    // The per-frame step for the cameras (objects with a camera
    // attribute): the cut, its meshes and its textures.
    void Update(Object* const* cameras, u32 count);
    // True when the node or its descendants went into the draw list.
    bool SelectNode(u32 node);
    // The nearest complete ancestor's textures for the entry; the node to
    // load next, or -1.
    i32 ApplyTextureFallback(u32 entry);
    // Meshes and textures of the node and everything below it.
    void ReleaseSubtree(u32 node);
    // Drops the textures the quality setting excludes and failed slots.
    void ApplyTextureQuality();
    bool HoldsOwnTextures(const TerrainChunkNode& node) const;
    static bool IsComplete(const TerrainChunkNode& node);
    u32 GetDrawEntryCount() const { return mDrawList.GetCount(); }
    const TerrainDrawEntry& GetDrawEntry(u32 index) const { return mDrawList[index]; }
    TerrainDrawEntry& GetDrawEntry(u32 index) { return mDrawList[index]; }
    float GetTextureCompleteness() const { return mTextureCompleteness; }
    u8 GetTextureQuality() const { return mTextureQuality; }
    void SetTextureQuality(u8 quality) { mTextureQuality = quality; }
    u32 GetFramesSinceLoad() const { return mFramesSinceLoad; }

    u32 GetNodeCount() const { return mNodes.GetCount(); }
    const TerrainChunkNode* GetNode(u32 index) const { return index < mNodes.GetCount() ? mNodes[index] : nullptr; }
    TerrainChunkNode* GetNode(u32 index) { return index < mNodes.GetCount() ? mNodes[index] : nullptr; }
    u32 GetRootCount() const { return mRoots.GetCount(); }
    i32 GetRoot(u32 index) const { return mRoots[index]; }
    u8 GetDepth() const { return mDepth; }
    const Box& GetBounds() const { return mBounds; }
    void SetBounds(const Box& box) { mBounds = box; }
    u32 GetChunkSize() const { return mChunkSize; }
    float GetLODThreshold() const { return mLODThreshold; }
    void SetLODThreshold(float threshold) { mLODThreshold = threshold; }
    GFXMaterial* GetMaterial() const { return mMaterial; }
    const String& GetTextureExtension() const { return mTextureExtension; }

private:
    void TakeTerrainLayout(Terrain* terrain);
    TerrainChunkNode* NewNode();
    void BuildNode(u32 index, u32 z0, u32 z1, u32 x0, u32 x1);
    void MakeLeaf(TerrainChunkNode& node, i32 chunk);
    bool MakeInnerObject(TerrainChunkNode& node);
    void ComputeLevels();
    u8 ComputeLevel(u32 index, u32 depth);
    void UpdateInnerBox(u32 index, u32 depth);
    void SyncNode(u32 index, u32 depth);
    void FreeNodes();
    // Mesh building helpers (TerrainNodeMesh.cpp).
    u32 MeshQuads() const;
    void BuildMeshBuffers(const TerrainChunkNode& node, GFXMesh& mesh);
    void FillNodeMesh(const TerrainChunkNode& node, u32 quads, u8* vertices, u8* indices);
    void AttachNodeMesh(TerrainChunkNode& node, GFXMesh* mesh);
    // Texture helpers (TerrainTextureStreaming.cpp).
    bool LoadRootTextures(TerrainChunkNode& node);
    bool LoadCachedTexture(TerrainChunkNode& node);
    bool LoadPackedTexture(TerrainChunkNode& node);
    bool LoadPackedSlot(TerrainChunkNode& node, u32 slot);
    void RequestPreload(TerrainChunkNode& node, u32 slot, const String& path);
    void ClearPending();
    // Cancels the outstanding request and drops its preloaded file.
    void CancelPendingPreload();
    static bool NeedsLoading(const TerrainChunkNode& node, u32 slot);
    // Selection helpers (TerrainNodeSelection.cpp).
    void AppendEntry(u32 node);
    void ReleaseSubtreeAt(u32 node, u32 depth);
    bool SelectNodeAt(u32 node, u32 depth);
    void ReadTextureQuality();

    Terrain* mTerrain = nullptr;
    Box mBounds = {};
    u32 mChunkColumns = 0;
    u32 mChunkRows = 0;
    u32 mChunkSize = 0;
    Array<i32, kMemoryTagTerrain> mRoots;
    Array<TerrainChunkNode*, kMemoryTagTerrain> mNodes;
    Array<TerrainDrawEntry, kMemoryTagTerrain> mDrawList;
    TerrainTextureTable mTextureTable;
    Queue<GFXTexture*, kMemoryTagTerrain> mRecentTextures;
    // Ring of kRecentCapacity entries, oldest at mRecentMeshHead.
    TerrainRecentMesh* mRecentMeshes = nullptr;
    u32 mRecentMeshHead = 0;
    u32 mRecentMeshCount = 0;
    Array<Vector3, kMemoryTagTerrain> mEyePositions;
    Array<Frustum, kMemoryTagTerrain> mFrustums;
    Array<float, kMemoryTagTerrain> mProjectionFactors;
    u32 mLoadInterval = 1;
    u32 mFramesSinceLoad = 0;
    float mTextureCompleteness = 0.0f;
    float mLODThreshold = 0.5f;
    String mCacheFileName;
    String mPendingPreloadName;
    String mPendingPreloadPath;
    GFXMaterial* mMaterial = nullptr;
    u8 mTextureQuality = 0;
    u8 mDepth = 0;
    String mTextureFolder;
    String mTextureExtension;
    // The texture path last warned about.
    String mRefusedTexturePath;
};
