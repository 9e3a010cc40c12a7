#pragma once

// Segment from start to end, and its intersection tests. Distances written
// out are squared distances from the start to the hit point, so nearest-hit
// searches compare without square roots. A miss leaves the output
// unspecified unless stated.

#include "EngineCore/LowLevel/Core/BoundingVolume.h"

struct Segment {
    Vector3 start;
    Vector3 end;

    bool IntersectPlane(const Plane& plane, float& distanceSquared, bool backFaceCull) const;
    bool IntersectBox(const Box& box, float& distanceSquared) const;
    // normal must be the triangle's unit normal (see IntersectTriangleFromVertices).
    bool IntersectTriangle(const Vector3& v0, const Vector3& v1, const Vector3& v2, const Vector3& normal,
                           float& distanceSquared, bool backFaceCull) const;
    bool IntersectsTriangle(const Vector3& v0, const Vector3& v1, const Vector3& v2, const Vector3& normal,
                            bool backFaceCull) const;
    bool IntersectTriangleFromVertices(const Vector3& v0, const Vector3& v1, const Vector3& v2, float& distanceSquared,
                                       bool backFaceCull) const;
    bool IntersectsTriangleFromVertices(const Vector3& v0, const Vector3& v1, const Vector3& v2,
                                        bool backFaceCull) const;
    bool IntersectsSphere(const Sphere& sphere) const;
    // Writes FLT_MAX when the sphere is missed or lies behind the start.
    bool IntersectSphere(const Sphere& sphere, float& distanceSquared) const;
    // Tests the whole line through the segment.
    bool IntersectsCylinder(const Cylinder& cylinder) const;
    // As IntersectsCylinder; the distance is to the cylinder's centre.
    bool IntersectCylinder(const Cylinder& cylinder, float& distanceSquared) const;
    // To the ray from the start; no clamp at the end.
    float GetSquaredDistanceToPoint(const Vector3& point) const;
    static bool GetLineSeparation(const Segment& a, const Segment& b, float& separation);
    // One Liang-Barsky slab step; false when the segment misses.
    static bool ClipRange(float denominator, float numerator, float& t0, float& t1);

    // Unit normal used by the triangle tests.
    static Vector3 TriangleNormal(const Vector3& v0, const Vector3& v1, const Vector3& v2);
};
