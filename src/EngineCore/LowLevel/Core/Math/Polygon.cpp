/*
 * Measures planar polygons and clips convex ones against a plane, walking the edges as
 * previous-current pairs that start at the last vertex, so the closing edge is included.
 */
#include "EngineCore/LowLevel/Core/Math/Polygon.h"

#include <cmath>

float Polygon::ComputeArea(const float* points, u32 pointCount) {
    if (points == nullptr || pointCount == 0) {
        return 0.0f;
    }
    // Each component sums signed trapezoids, giving the area projected along one axis. The unit
    // square in the XY plane gives nz of magnitude 1; the root drops the winding sign.
    float nx = 0.0f;
    float ny = 0.0f;
    float nz = 0.0f;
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

bool Polygon::ClipByPlane(const Plane& plane, const Array<Vector3>& input, Array<Vector3>& output) {
    // Runs before input is read, so input and output must be different arrays.
    output.Clear(false);
    const u32 count = input.GetCount();
    if (count == 0) {
        return false;
    }
    const Vector3 normal = plane.Normal();
    bool emitted = false;
    auto emit = [&](const Vector3& p) {
        if (output.Add(p) >= 0) {
            emitted = true;
        }
    };
    Vector3 q = input[count - 1];
    float qDistance = plane.Distance(q);
    for (u32 i = 0; i < count; ++i) {
        const Vector3 p = input[i];
        const float pDistance = plane.Distance(p);
        const bool pInside = pDistance > 0.0f;
        const bool qInside = qDistance > 0.0f;
        if (pInside && qInside) {
            emit(p);
        } else if (pInside) {
            const Vector3 edge = p - q;
            // With distances 1 at p and -3 at q, the divisor is 4 and p moves back a quarter of
            // the edge. A vertex exactly on the plane counts as outside, so between two inside
            // vertices it is emitted twice, once per crossing.
            emit(p - edge * (pDistance / Vector3::Dot(normal, edge)));
            emit(p);
        } else if (qInside) {
            const Vector3 edge = q - p;
            emit(q - edge * (qDistance / Vector3::Dot(normal, edge)));
        }
        q = p;
        qDistance = pDistance;
    }
    return emitted;
}
