#pragma once

// Sector sections of scene files, written field by field for a version:
// flags from 30, the visibility fields from 35, the bounds from 39.

#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Math/BoundingVolume.h"

class SceneSectorManager;

struct SectorRecordBytes {
    i32 parent = -1;
    i32 firstChild = -1;
    i32 secondChild = -1;
    u8 splitAxis = 0;
    float splitCoordinate = 0.0f;
    // Written with its own size as m (empty: m 0).
    std::vector<u8> visibility;
    Box box = {};
};

struct SectorSectionBytes {
    u32 flags = 0;
    u16 maximumDepth = 10;
    u16 maximumContainedItems = 0;
    Vector3 minimumSectorSize = {16.0f, 16.0f, 16.0f};
    u16 visibilityResolution = 8;
    Box visibilityVolume = {{-9999.0f, -9999.0f, -9999.0f}, {9999.0f, 9999.0f, 9999.0f}};
    // Written as the count unless countOverride is set.
    std::vector<SectorRecordBytes> sectors;
    bool hasCountOverride = false;
    u32 countOverride = 0;
    Box bounds = {{-9999.0f, -9999.0f, -9999.0f}, {9999.0f, 9999.0f, 9999.0f}};

    std::string Write(u32 version) const;
};

// A tree split in halves level by level: root box, then for each split
// sector in index order its two children (first: upper half on the axis).
// Axes cycle x, y, z by depth; depth levels below the root.
SectorSectionBytes MakeBalancedSectorTree(const Box& root, u32 depth);

// Loads a sector section into the manager as a scene file of that version
// reads it.
bool LoadSection(SceneSectorManager& manager, const std::string& bytes, u32 version = 42);
