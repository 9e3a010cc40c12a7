#pragma once

// Segment from start to end, and its intersection tests. Distances written
// out are squared distances from the start to the hit point, so nearest-hit
// searches compare without square roots. A miss leaves the output
// unspecified unless stated.

#include <cmath>

#include "EngineCore/LowLevel/Core/Math/BoundingVolume.h"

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
    // A capsule is a cylinder's axis segment with round ends: true when the
    // segment passes within the radius of the axis segment.
    bool IntersectsCapsule(const Cylinder& capsule) const;
    // As IntersectsCapsule; the distance is to the middle of the axis.
    bool IntersectCapsule(const Cylinder& capsule, float& distanceSquared) const;
    // Least squared distance between the two segments.
    static float GetSquaredSegmentDistance(const Segment& a, const Segment& b);
    // To the ray from the start; no clamp at the end.
    float GetSquaredDistanceToPoint(const Vector3& point) const;
    static bool GetLineSeparation(const Segment& a, const Segment& b, float& separation);
    // One Liang-Barsky slab step; false when the segment misses.
    static bool ClipRange(float denominator, float numerator, float& t0, float& t1);

    // Unit normal used by the triangle tests.
    static Vector3 TriangleNormal(const Vector3& v0, const Vector3& v1, const Vector3& v2);
};

// Segment::IntersectTriangle with the per-segment values computed once, for
// loops that test one segment against many triangles.
class SegmentTriangleTest {
public:
    explicit SegmentTriangleTest(const Segment& segment)
        : mStart(segment.start), mDirection(segment.end - segment.start) {
        mLengthSquared = mDirection.LengthSquared();
        mMin = {std::fmin(segment.start.x, segment.end.x), std::fmin(segment.start.y, segment.end.y),
                 std::fmin(segment.start.z, segment.end.z)};
        mMax = {std::fmax(segment.start.x, segment.end.x), std::fmax(segment.start.y, segment.end.y),
                 std::fmax(segment.start.z, segment.end.z)};
        // fmin / fmax drop a NaN; keep it so that such a segment never overlaps.
        const float nan = std::nanf("");
        if (segment.start.x != segment.start.x || segment.end.x != segment.end.x) {
            mMin.x = mMax.x = nan;
        }
        if (segment.start.y != segment.start.y || segment.end.y != segment.end.y) {
            mMin.y = mMax.y = nan;
        }
        if (segment.start.z != segment.start.z || segment.end.z != segment.end.z) {
            mMin.z = mMax.z = nan;
        }
    }

    bool Intersect(const Vector3& v0, const Vector3& v1, const Vector3& v2, const Vector3& normal,
                   float& distanceSquared, bool backFaceCull) const {
        // The segment's range on each axis must overlap the triangle's.
        if (!Overlaps(mMin.x, mMax.x, v0.x, v1.x, v2.x) || !Overlaps(mMin.y, mMax.y, v0.y, v1.y, v2.y) ||
            !Overlaps(mMin.z, mMax.z, v0.z, v1.z, v2.z)) {
            return false;
        }
        const float c = Vector3::Dot(mDirection, normal);
        if (!(std::fabs(c) >= kZeroLengthSquared) || (backFaceCull && c > kZeroLengthSquared)) {
            return false;
        }
        const float t = (Vector3::Dot(normal, v0) - Vector3::Dot(normal, mStart)) / c;
        if (!(t > -kZeroLengthSquared)) {
            return false;
        }
        const Vector3 hit = mStart + mDirection * t;
        distanceSquared = (hit - mStart).LengthSquared();
        if (!(distanceSquared <= mLengthSquared)) {
            return false;
        }
        return Vector3::Dot(normal, Vector3::Cross(v0 - v1, v0 - hit)) >= -kZeroLengthSquared &&
               Vector3::Dot(normal, Vector3::Cross(v1 - v2, v1 - hit)) >= -kZeroLengthSquared &&
               Vector3::Dot(normal, Vector3::Cross(v2 - v0, v2 - hit)) >= -kZeroLengthSquared;
    }

private:
    static bool Overlaps(float low, float high, float a, float b, float c) {
        const float triangleMin = a < b ? (a < c ? a : c) : (b < c ? b : c);
        const float triangleMax = a > b ? (a > c ? a : c) : (b > c ? b : c);
        return high >= triangleMin && low <= triangleMax;
    }

    Vector3 mStart;
    Vector3 mDirection;
    float mLengthSquared;
    Vector3 mMin;
    Vector3 mMax;
};
