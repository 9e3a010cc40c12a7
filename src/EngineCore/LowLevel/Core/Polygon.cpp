/*
 * Gets a polygon's area as the length of its Newell normal, so winding does not matter.
 */
#include "EngineCore/LowLevel/Core/Polygon.h"

#include <cmath>

float Polygon::ComputeArea(const float* points, u32 pointCount) {
    if (points == nullptr || pointCount == 0) {
        return 0.0f;
    }
    float nx = 0.0f;
    float ny = 0.0f;
    float nz = 0.0f;
    // Starting at the last point counts the closing edge, so callers need not repeat the first
    // point.
    const float* previous = points + 3 * (pointCount - 1);
    for (u32 i = 0; i < pointCount; ++i) {
        const float* current = points + 3 * i;
        nx += (previous[2] + current[2]) * (current[1] - previous[1]) * 0.5f;
        ny += (previous[0] + current[0]) * (current[2] - previous[2]) * 0.5f;
        nz += (previous[1] + current[1]) * (current[0] - previous[0]) * 0.5f;
        previous = current;
    }
    return std::sqrt(nx * nx + ny * ny + nz * nz);
}
