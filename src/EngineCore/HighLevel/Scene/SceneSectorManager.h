#pragma once

// SceneSectorManager: the binary tree of axis-aligned sector boxes a scene
// is divided into. Sector 0 is the root; a split sector has two children
// cutting its box along one axis (the first at and above the split
// coordinate, the second at and below). Every object and terrain chunk
// records the deepest sector wholly holding its box (-1 when none).
// Sectors may carry visibility sets, and are stamped when a frustum sees
// them.
//
// Sections: [LOOKUPS] [VISIBILITY] [SECTORIZE] [FILE] (sectorizing in
// SceneSectorize.cpp).

#include "EngineCore/HighLevel/Scene/SceneSectorPVS.h"
#include "EngineCore/HighLevel/Terrain/Terrain.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Math/BoundingVolume.h"
#include "EngineCore/LowLevel/Core/System/ProgressTracker.h"

class File;
class Object;
class Scene;
struct Frustum;

struct SceneSector {
    enum : u8 { kAxisNone = 0, kAxisX = 1, kAxisY = 2, kAxisZ = 3 };

    i32 parent = -1;
    i32 firstChild = -1;
    i32 secondChild = -1;
    u16 depth = 0;
    u8 stamp = 0;
    u8 splitAxis = kAxisNone;
    float splitCoordinate = 0.0f;
    Box box = {};
    SceneSectorPVS visibility;

    bool IsLeaf() const { return firstChild < 0; }
};

class SceneSectorManager : public ProgressTracker, public TerrainSectorLookup {
public:
    enum : u32 {
        // With terrain, objects widen the root box only vertically.
        kFlagTerrainVerticalOnly = 0x1,
        kFlagBalancedSplit = 0x2,
        kFlagHasVisibilitySets = 0x4,
    };
    // Deeper settings are used as this, with a warning.
    static constexpr u16 kMaximumDepthLimit = 24;
    // Splitting stops at this many sectors.
    static constexpr u32 kMaximumSectorCount = 1u << 20;
    // Walks never go deeper than this; a loaded tree deeper is refused.
    static constexpr u16 kMaximumLoadedDepth = 64;

    SceneSectorManager();
    ~SceneSectorManager() override;
    SceneSectorManager(const SceneSectorManager&) = delete;
    SceneSectorManager& operator=(const SceneSectorManager&) = delete;

    Scene* GetScene() const { return mScene; }
    void SetScene(Scene* scene) { mScene = scene; }

    // Frees every visibility set and sector; leaf count 0, flag 0x4 off.
    // Virtual so tests can watch the scene's calls.
    virtual void Clear();
    // Stores in the object the sector holding the box (the object's own
    // bounding box when none is given), -1 outside the root box. Nothing
    // when there are no sectors.
    virtual void UpdateObjectSector(Object* object, const Box* box = nullptr);
    // The same for a sector index kept elsewhere (terrain chunks).
    void UpdateSectorIndex(i32& sector, const Box& box) const override;
    // The terrain's vegetation pass: FindSector and IsChunkHiddenBySets.
    i32 FindSectorAt(const Vector3& point) const override { return FindSector(point); }
    bool IsChunkHiddenFrom(i32 cameraSector, i32 chunkSector) const override {
        return IsChunkHiddenBySets(cameraSector, chunkSector);
    }
    // Clear, then a copy of the other's settings, sectors and sets (stamps
    // 0).
    void CopyFrom(const SceneSectorManager& other);

    // [LOOKUPS]
    // -1 without sectors or outside the root box (closed test).
    i32 FindSector(const Vector3& point) const;
    // From the given sector down: into the first child holding the point,
    // else the second, else here.
    i32 FindSectorFrom(i32 index, const Vector3& point) const;
    // From the given sector down while the box lies on one side of the
    // split (1e-6 tolerance).
    i32 FindSectorForBox(i32 index, const Box& box) const;
    // True when equal, when either is -1 or outside the table, or when one
    // is an ancestor of the other.
    bool AreSectorsRelated(i32 a, i32 b) const;
    bool IsInVisibilityVolume(const Vector3& point) const;

    u32 GetSectorCount() const { return mSectors.GetCount(); }
    const SceneSector& GetSectorAt(u32 index) const { return mSectors[index]; }
    u32 GetLeafCount() const { return mLeafCount; }

    // [VISIBILITY]
    // Stamps every sector the frustum sees whose parent it sees, with the
    // next stamp (wrapping at 256). False, stamp unchanged, when empty.
    bool StampVisibleSectors(const Frustum& frustum);
    u8 GetVisibilityStamp() const { return mVisibilityStamp; }
    // The renderers' rules. The scene renderer's camera sector is looked
    // up only inside the visibility volume; -1 culls nothing.
    i32 FindCameraSector(const Vector3& eye) const {
        return IsInVisibilityVolume(eye) ? FindSector(eye) : -1;
    }
    // Inline: the renderer asks these once per object per view. Sets are
    // always sized for the whole tree, so an index below the sector count
    // needs no check against the set's size.
    // An object is hidden when the camera sector's set lacks its sector.
    bool IsObjectHiddenBySets(i32 cameraSector, i32 objectSector) const {
        const u32 count = mSectors.GetCount();
        if (cameraSector < 0 || objectSector < 0 || static_cast<u32>(cameraSector) >= count ||
            static_cast<u32>(objectSector) >= count) {
            return false;
        }
        return LacksBit(mSectors[static_cast<u32>(cameraSector)].visibility, static_cast<u32>(objectSector));
    }
    // An object outside the current stamp is not drawn; -1 is never.
    bool IsObjectOutsideStamp(i32 objectSector) const {
        return objectSector >= 0 && static_cast<u32>(objectSector) < mSectors.GetCount() &&
               mSectors[static_cast<u32>(objectSector)].stamp != mVisibilityStamp;
    }
    // A chunk is hidden when its sector's set lacks the camera sector
    // (the terrain looks the camera up with FindSector alone).
    bool IsChunkHiddenBySets(i32 cameraSector, i32 chunkSector) const {
        const u32 count = mSectors.GetCount();
        if (cameraSector < 0 || chunkSector < 0 || static_cast<u32>(cameraSector) >= count ||
            static_cast<u32>(chunkSector) >= count) {
            return false;
        }
        return LacksBit(mSectors[static_cast<u32>(chunkSector)].visibility, static_cast<u32>(cameraSector));
    }

    // Settings.
    u32 GetFlags() const { return mFlags; }
    void SetFlags(u32 flags) { mFlags = flags; }
    u16 GetMaximumDepth() const { return mMaximumDepth; }
    // Above kMaximumDepthLimit: the limit, with a warning.
    void SetMaximumDepth(u16 depth);
    u16 GetMaximumContainedItems() const { return mMaximumContainedItems; }
    void SetMaximumContainedItems(u16 count) { mMaximumContainedItems = count; }
    const Vector3& GetMinimumSectorSize() const { return mMinimumSectorSize; }
    void SetMinimumSectorSize(const Vector3& size) { mMinimumSectorSize = size; }
    const Box& GetBounds() const { return mBounds; }
    void SetBounds(const Box& bounds) { mBounds = bounds; }
    const Box& GetVisibilityVolume() const { return mVisibilityVolume; }
    void SetVisibilityVolume(const Box& volume) { mVisibilityVolume = volume; }
    u16 GetVisibilityResolution() const { return mVisibilityResolution; }
    void SetVisibilityResolution(u16 resolution) { mVisibilityResolution = resolution; }

    // [SECTORIZE]
    // Builds the tree from the scene's shape objects and terrain chunks,
    // then places them. False without a scene.
    bool Sectorize();
    Box ComputeRootBox() const;
    // Splits sector i (and its children) while depth remains.
    void SplitSector(i32 index, u32 remainingDepth);
    // 0 no split, else the axis (1 x, 2 y, 3 z) and the coordinate.
    u8 ChooseSplit(i32 index, bool chooseLongest, bool verticalAllowed, float& split);
    // Shape objects and terrain chunks wholly inside the box; with
    // corners, their minimum and maximum corners are appended.
    void CountContents(const Box& box, Array<Vector3, kMemoryTagSectoring>* corners, u32& objects,
                       u32& chunks) const;

    // [FILE]
    // Reads the sector section of a scene file of that version. A section
    // that breaks the tree's rules or runs past its end is refused with a
    // warning: the tree is left empty and the answer is false.
    bool Load(File& file, u32 version);
    bool Save(File& file) const;

private:
    // A present set without the bit; the bit lies inside the set.
    static bool LacksBit(const SceneSectorPVS& set, u32 bit) {
        const u8* bytes = set.GetBytes();
        return bytes != nullptr && (bytes[bit >> 3] & (1u << (bit & 7u))) == 0;
    }
    bool AddChildren(i32 index, u8 axis, float split);

    Scene* mScene = nullptr;
    Array<SceneSector, kMemoryTagSectoring> mSectors;
    u32 mFlags = 0;
    u16 mMaximumDepth = 10;
    u16 mMaximumContainedItems = 0;
    Vector3 mMinimumSectorSize = {16.0f, 16.0f, 16.0f};
    Box mBounds = {{-9999.0f, -9999.0f, -9999.0f}, {9999.0f, 9999.0f, 9999.0f}};
    Box mVisibilityVolume = {{-9999.0f, -9999.0f, -9999.0f}, {9999.0f, 9999.0f, 9999.0f}};
    u16 mVisibilityResolution = 8;
    u8 mVisibilityStamp = 0;
    u32 mLeafCount = 0;
    bool mWarnedSectorLimit = false;
};
