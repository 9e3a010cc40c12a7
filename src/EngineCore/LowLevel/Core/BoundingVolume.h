#pragma once

// Bounding volumes: axis-aligned box, sphere and cylinder (a segment with a
// radius). Plain values; min <= max is assumed for boxes, not enforced.

#include "EngineCore/LowLevel/Core/Vector.h"

struct Box {
    Vector3 min;
    Vector3 max;

    Vector3 Center() const { return (min + max) * 0.5f; }
    // Grows the box to hold p.
    void AddPoint(const Vector3& p) {
        min = {p.x < min.x ? p.x : min.x, p.y < min.y ? p.y : min.y, p.z < min.z ? p.z : min.z};
        max = {p.x > max.x ? p.x : max.x, p.y > max.y ? p.y : max.y, p.z > max.z ? p.z : max.z};
    }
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
