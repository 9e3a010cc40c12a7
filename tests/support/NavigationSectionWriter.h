#pragma once

// Navigation sections of scene files, written field by field for a
// version: nodeSize from 3, rows from 2, links 4-7 from 4, node clusters
// and the cluster table from 6.

#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"

struct NavigationNodeBytes {
    u16 flags = 0;
    Vector3 position = {0.0f, 0.0f, 0.0f};
    i32 links[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    i32 cluster = -1;
};

struct NavigationRowBytes {
    float x = 0.0f;
    u32 first = 0;
    u32 count = 0;
};

struct NavigationSectionBytes {
    float nodeSize = 1.0f;
    std::vector<NavigationNodeBytes> nodes;
    std::vector<NavigationRowBytes> rows;
    std::vector<std::vector<u32>> clusters;

    std::string Write(u8 version) const;
    // Byte offsets in a version 6 section.
    static size_t NodeOffset(u32 node) { return 9 + 50 * static_cast<size_t>(node); }
    size_t RowOffset(u32 row) const { return NodeOffset(static_cast<u32>(nodes.size())) + 4 + 12 * row; }
};
