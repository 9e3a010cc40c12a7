#pragma once

// Polygon: operations on planar polygons.

#include "EngineCore/LowLevel/Core/Types.h"

class Polygon {
public:
    // Area of a planar polygon given as consecutive (x, y, z) triples
    // (Newell's method); 0 for no points.
    static float ComputeArea(const float* points, u32 pointCount);
};
