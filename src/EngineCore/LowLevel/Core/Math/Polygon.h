#pragma once

// Polygon: operations on planar polygons.

#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"

class Polygon {
public:
    // Area of a planar polygon given as consecutive (x, y, z) triples
    // (Newell's method); 0 for no points.
    static float ComputeArea(const float* points, u32 pointCount);

    // One Sutherland-Hodgman pass of a convex polygon against a plane; the
    // positive side (distance > 0) is kept. The output is emptied first
    // (its storage kept); a vertex that cannot be stored is dropped. True
    // when the output has at least one vertex.
    static bool ClipByPlane(const Plane& plane, const Array<Vector3>& input, Array<Vector3>& output);
};
