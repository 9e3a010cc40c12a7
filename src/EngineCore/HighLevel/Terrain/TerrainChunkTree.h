#pragma once

// TerrainChunkTree: quadtrees over a terrain's chunk grid. Leaves are single
// chunks (sharing the chunk's object), inner nodes square blocks of chunks
// with objects of their own. Each node names three textures (colour,
// normal and light map). The tree is embedded in its terrain.
//
// Record: u16 R, R x u16 root, u16 N, N nodes: i32 parent, i32 chunk, u32
// flags; inner nodes (chunk -1) then 3 x f32 box minimum, 3 x f32 maximum,
// three names (the third from version 18) and 4 x i32 children.

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Math/BoundingVolume.h"
#include "EngineCore/LowLevel/Core/Text/String.h"

class File;
class GFXMaterial;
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
    };

    bool IsLeaf() const { return chunk >= 0; }
    String& TextureName(u32 slot) { return slot == 0 ? textureName0 : (slot == 1 ? textureName1 : textureName2); }
    const String& TextureName(u32 slot) const {
        return slot == 0 ? textureName0 : (slot == 1 ? textureName1 : textureName2);
    }
    GFXTexture*& Texture(u32 slot) { return slot == 0 ? texture0 : (slot == 1 ? texture1 : texture2); }
    GFXTexture* Texture(u32 slot) const { return slot == 0 ? texture0 : (slot == 1 ? texture1 : texture2); }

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

    // Mesh and texture work, done by the per-frame steps.
    void BuildNodeMesh(u32 node);
    void ReleaseNodeMesh(u32 node);
    void LoadNodeTextures(u32 node);
    void ReleaseNodeTexture(u32 node, u32 slot);
    void FlushRecent();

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

    Terrain* mTerrain = nullptr;
    Box mBounds = {};
    u32 mChunkColumns = 0;
    u32 mChunkRows = 0;
    u32 mChunkSize = 0;
    Array<i32, kMemoryTagTerrain> mRoots;
    Array<TerrainChunkNode*, kMemoryTagTerrain> mNodes;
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
};
