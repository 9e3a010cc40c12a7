#pragma once

// Frustum: six inward-facing planes (right, left, bottom, top, far, near);
// a point is inside when all six distances are positive. The tests stop at
// the first separating plane and take no square roots; a volume with a NaN
// coordinate or radius is outside.

#include "EngineCore/LowLevel/Core/Math/BoundingVolume.h"
#include "EngineCore/LowLevel/Core/Math/Matrix44.h"

struct Frustum {
    enum { kRight, kLeft, kBottom, kTop, kFar, kNear, kPlaneCount };
    Plane planes[kPlaneCount];

    // Planes of view * projection (view applied first).
    void SetFromMatrices(const Matrix44& view, const Matrix44& projection);
    // Moves the planes by the matrix; unchanged when it cannot be inverted.
    void Transform(const Matrix44& matrix);

    bool IsBoxVisible(const Box& box) const;
    // 0 outside, 1 intersecting, 2 inside.
    i32 ClassifyBox(const Box& box) const;
    i32 ClassifySphere(const Sphere& sphere) const;
    // False when the swept sphere lies wholly behind a plane.
    bool IsCylinderVisible(const Cylinder& cylinder) const;
};
