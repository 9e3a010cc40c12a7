#pragma once

// Tables of the generator's fixed debug model: positions within x +-0.130,
// y +-0.294, z +-0.5, unit normals, and per triangle the position, normal
// and texture-coordinate index of each corner (the one texture coordinate
// is (0, 0)).

#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace generator_model {

constexpr u32 kPositionCount = 193;
constexpr u32 kNormalCount = 223;
constexpr u32 kTriangleCount = 370;

extern const float kPositions[kPositionCount][3];
extern const float kNormals[kNormalCount][3];
extern const u8 kTriangles[kTriangleCount][9];

}  // namespace generator_model
