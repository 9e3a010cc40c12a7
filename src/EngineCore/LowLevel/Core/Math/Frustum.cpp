/*
 * Extracts six clip planes from a view and projection pair and tests boxes, spheres and cylinders
 * against them. SetFromMatrices fills the planes at unit length, which the radius comparisons and
 * Transform depend on. The tests treat planes independently, so a volume near a frustum corner can
 * pass although it lies outside: no single plane has it wholly behind.
 */
#include "EngineCore/LowLevel/Core/Math/Frustum.h"

namespace {

void NormalizePlane(Plane& plane) {
    const float lengthSquared = plane.a * plane.a + plane.b * plane.b + plane.c * plane.c;
    if (std::fabs(lengthSquared - 1.0f) < kMathEpsilon) {
        return;
    }
    // The offset d is scaled along with the normal, so distances come out in world units. A normal
    // of almost no length turns the plane into zeros instead of dividing by it.
    const float k = lengthSquared > kZeroLengthSquared ? 1.0f / std::sqrt(lengthSquared) : 0.0f;
    plane = {plane.a * k, plane.b * k, plane.c * k, plane.d * k};
}

// Number of the eight corners of the box at distance > 0, or -1 when all
// eight are at distance <= 0.
i32 CountCornersInside(const Plane& plane, const Box& box) {
    i32 inside = 0;
    for (u32 corner = 0; corner < 8; ++corner) {
        // The bits of corner choose max or min per axis: corner 5 (binary 101) is max.x, min.y,
        // max.z.
        const Vector3 p = {(corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                           (corner & 4) ? box.max.z : box.min.z};
        if (plane.Distance(p) > 0.0f) {
            ++inside;
        }
    }
    return inside == 0 ? -1 : inside;
}

}  // namespace

void Frustum::SetFromMatrices(const Matrix44& view, const Matrix44& projection) {
    Matrix44 matrix;
    Matrix44::Multiply(matrix, projection, view);
    const float* m = matrix.m;
    // Points are row vectors, so clip component c of a point is its dot product with column c.
    // Inside means -w < x < w, hence w - x > 0 for the right plane and w + x > 0 for the left. The
    // near plane w + z takes depth to run from -w to w.
    auto column = [m](u32 c) { return Plane{m[c], m[4 + c], m[8 + c], m[12 + c]}; };
    const Plane c0 = column(0), c1 = column(1), c2 = column(2), c3 = column(3);
    planes[kRight] = {c3.a - c0.a, c3.b - c0.b, c3.c - c0.c, c3.d - c0.d};
    planes[kLeft] = {c3.a + c0.a, c3.b + c0.b, c3.c + c0.c, c3.d + c0.d};
    planes[kBottom] = {c3.a + c1.a, c3.b + c1.b, c3.c + c1.c, c3.d + c1.d};
    planes[kTop] = {c3.a - c1.a, c3.b - c1.b, c3.c - c1.c, c3.d - c1.d};
    planes[kFar] = {c3.a - c2.a, c3.b - c2.b, c3.c - c2.c, c3.d - c2.d};
    planes[kNear] = {c3.a + c2.a, c3.b + c2.b, c3.c + c2.c, c3.d + c2.d};
    for (Plane& plane : planes) {
        NormalizePlane(plane);
    }
}

void Frustum::Transform(const Matrix44& matrix) {
    Matrix44 inverse;
    if (!Matrix44::InvertFrom(inverse, matrix)) {
        return;
    }
    for (Plane& plane : planes) {
        const Vector3 normal = plane.Normal();
        // Rotating by the transpose of the inverse: row i of the inverse dotted with the normal.
        const float* n = inverse.m;
        // Using the inverse keeps the normal perpendicular to the plane under non-uniform scale,
        // where the matrix itself would tilt it.
        const Vector3 turned =
            Vector3::Normalize({Vector3::Dot(normal, {n[0], n[1], n[2]}), Vector3::Dot(normal, {n[4], n[5], n[6]}),
                                Vector3::Dot(normal, {n[8], n[9], n[10]})});
        Vector3 point;
        // With a unit normal, normal * -d lies on the plane. For {1, 0, 0, -5} that is (5, 0, 0);
        // a translation by 2 in x moves it to 7, and the new d is -7.
        Matrix44::TransformCoord(point, matrix, normal * -plane.d);
        plane = {turned.x, turned.y, turned.z, -Vector3::Dot(turned, point)};
    }
}

bool Frustum::IsBoxVisible(const Box& box) const {
    for (const Plane& plane : planes) {
        if (CountCornersInside(plane, box) < 0) {
            return false;
        }
    }
    return true;
}

i32 Frustum::ClassifyBox(const Box& box) const {
    i32 wholeInside = 0;
    for (const Plane& plane : planes) {
        const i32 inside = CountCornersInside(plane, box);
        if (inside < 0) {
            return 0;
        }
        // A plane with all eight corners in front cannot cut the box, so six such planes mean it
        // is wholly inside.
        if (inside == 8) {
            ++wholeInside;
        }
    }
    return wholeInside == kPlaneCount ? 2 : 1;
}

i32 Frustum::ClassifySphere(const Sphere& sphere) const {
    i32 wholeInside = 0;
    for (const Plane& plane : planes) {
        const float e = plane.Distance(sphere.center);
        // Written so that a NaN centre or radius is outside.
        if (!(e > -sphere.radius)) {
            return 0;
        }
        // For radius 2, a distance of -2 is outside, 1 straddles the plane and 3 is clear of it.
        if (e > sphere.radius) {
            ++wholeInside;
        }
    }
    return wholeInside == kPlaneCount ? 2 : 1;
}

bool Frustum::IsCylinderVisible(const Cylinder& cylinder) const {
    const float radiusSquared = cylinder.radius * cylinder.radius;
    for (const Plane& plane : planes) {
        const float f = plane.Distance(cylinder.start);
        const float g = plane.Distance(cylinder.end);
        // A NaN end or radius is nowhere, so outside.
        if (std::isnan(f) || std::isnan(g) || std::isnan(radiusSquared)) {
            return false;
        }
        // Ends on opposite sides give a negative product and cannot be culled by this plane. With
        // radius 2, distances -3 and -5 give 15 > 4, and the nearer, -3, is below -2: culled.
        // Distances -1 and -9 also pass the product test, but -1 keeps the cylinder visible.
        if (f * g > radiusSquared) {
            const float nearest = std::fabs(g) < std::fabs(f) ? g : f;
            if (nearest < -cylinder.radius) {
                return false;
            }
        }
    }
    return true;
}
