#pragma once

// Bounding volumes: axis-aligned box, sphere and cylinder (a segment with a
// radius). Plain values; min <= max is assumed for boxes, not enforced.

#include "EngineCore/LowLevel/Core/Containers/Array.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"

struct Box {
    Vector3 min;
    Vector3 max;

    Vector3 Center() const { return (min + max) * 0.5f; }
    // Inclusive on all six bounds.
    bool ContainsPoint(const Vector3& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    // Box of the first point grown by every other one; an empty array
    // leaves the box unchanged.
    template <u32 Tag>
    static void SetFromPoints(Box& out, const Array<Vector3, Tag>& points) {
        const u32 count = points.GetCount();
        if (count == 0) {
            return;
        }
        out.min = out.max = points[0];
        for (u32 i = 1; i < count; ++i) {
            out.AddPoint(points[i]);
        }
    }
    // Grows the box to hold p.
    void AddPoint(const Vector3& p) {
        min = {p.x < min.x ? p.x : min.x, p.y < min.y ? p.y : min.y, p.z < min.z ? p.z : min.z};
        max = {p.x > max.x ? p.x : max.x, p.y > max.y ? p.y : max.y, p.z > max.z ? p.z : max.z};
    }
    // Separating-axis overlap of the box and the triangle p, q, r
    // (BoundingVolume.cpp).
    bool IntersectsTriangle(const Vector3& p, const Vector3& q, const Vector3& r) const;
};

struct Sphere {
    Vector3 center;
    float radius;
};

struct Cylinder {
    Vector3 start;
    Vector3 end;
    float radius;
};
