#pragma once

// Mesh resource files (type 2) of versions 1-9 as bytes, field by field as
// each version has them, with the vertex and index buffer records in
// their current (sentinel and version byte) or older form.

#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"

struct MeshFileIndices {
    std::vector<u32> indices;
    u8 indexSize = 2;
    // Replaces the written count when set.
    bool overrideCount = false;
    u32 count = 0;
};

struct MeshFileLevel {
    float threshold = 0.5f;
    MeshFileIndices indices;
};

struct MeshFileSubset {
    u32 flags = 0;
    u32 primitiveType = 0;
    // Vertex record: format, stride (0 = the format's) and raw bytes.
    u8 format = 1;
    u8 stride = 0;
    std::string vertexBytes;
    MeshFileIndices indices;       // flag 0x1
    std::string tangentBytes;      // flag 0x10, v8+: format 4 vertices
    std::string obsoleteName;      // v1
    std::vector<MeshFileLevel> levels;     // flag 0x2
    std::vector<std::string> jointNames;   // flag 0x4, v6+ (v7+ as CRC-32)
    Vector3 boxMin = {0, 0, 0};    // v9
    Vector3 boxMax = {0, 0, 0};
};

struct MeshFileFields {
    std::string tag = "NcX";
    u8 version = 9;
    u32 flags = 0;
    Vector3 sphereCenter = {0, 0, 0};  // v3+
    float sphereRadius = 0.0f;
    Vector3 boxMin = {0, 0, 0};        // v9
    Vector3 boxMax = {0, 0, 0};
    std::vector<MeshFileSubset> subsets;
    std::string skeletonName;          // mesh flag 0x1
    // Records with the 0xFFFFFFFF sentinel and version byte, or the older
    // form that starts with the count.
    bool sentinelRecords = true;
};

std::string MeshFileBytes(const MeshFileFields& fields);

// Vertices of a format whose positions come first (1, 2, 5, 6, 8-15): the
// positions at offset 0, every other byte zero.
std::string PositionVertices(const std::vector<Vector3>& positions, u32 stride = 32);
