/*
 * Tests a box against a triangle by looking for an axis on which their projections do not meet.
 * The candidates are nine cross products of triangle edges and box axes, the three box axes and
 * the triangle's normal. The first gap found ends the test with false.
 */
#include "EngineCore/LowLevel/Core/Math/BoundingVolume.h"

#include <cmath>

namespace {

float Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// True when the projections of the three corners on the axis lie wholly
// beyond the box's radius on it.
bool Separates(const Vector3& axis, const Vector3& h, const Vector3 v[3]) {
    const float p0 = Dot(v[0], axis);
    const float p1 = Dot(v[1], axis);
    const float p2 = Dot(v[2], axis);
    const float low = std::fmin(p0, std::fmin(p1, p2));
    const float high = std::fmax(p0, std::fmax(p1, p2));
    const float radius = h.x * std::fabs(axis.x) + h.y * std::fabs(axis.y) + h.z * std::fabs(axis.z);
    // The comparisons are strict, so touching counts as overlap. An edge parallel to a box axis
    // gives a zero cross product, where 0 > 0 fails and nothing is separated.
    return low > radius || high < -radius;
}

}  // namespace

bool Box::IntersectsTriangle(const Vector3& p, const Vector3& q, const Vector3& r) const {
    // Moving the triangle by the box centre makes the box symmetric about the origin, so one
    // radius per axis describes it.
    const Vector3 c = {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f};
    const Vector3 h = {(max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f, (max.z - min.z) * 0.5f};
    const Vector3 v[3] = {{p.x - c.x, p.y - c.y, p.z - c.z}, {q.x - c.x, q.y - c.y, q.z - c.z},
                          {r.x - c.x, r.y - c.y, r.z - c.z}};
    const Vector3 edges[3] = {{v[1].x - v[0].x, v[1].y - v[0].y, v[1].z - v[0].z},
                              {v[2].x - v[1].x, v[2].y - v[1].y, v[2].z - v[1].z},
                              {v[0].x - v[2].x, v[0].y - v[2].y, v[0].z - v[2].z}};
    static const Vector3 kAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const Vector3& e : edges) {
        for (const Vector3& a : kAxes) {
            if (Separates(Cross(e, a), h, v)) {
                return false;
            }
        }
    }
    const float hx[3] = {h.x, h.y, h.z};
    for (u32 k = 0; k < 3; ++k) {
        if (Separates(kAxes[k], {k == 0 ? hx[0] : 0.0f, k == 1 ? hx[1] : 0.0f, k == 2 ? hx[2] : 0.0f}, v)) {
            return false;
        }
    }
    // The triangle's plane against the box corners nearest and farthest
    // along its normal.
    const Vector3 n = Cross(edges[0], edges[1]);
    const float d = -Dot(n, v[0]);
    // With h = (1, 1, 1) and the triangle in the plane z = 2, n = (0, 0, 1) gives d = -2: the
    // farthest corner yields 1 - 2 = -1, so the box lies wholly below the plane. A triangle
    // without area has n = 0 and is not rejected here.
    const Vector3 nearest = {n.x > 0.0f ? -h.x : h.x, n.y > 0.0f ? -h.y : h.y, n.z > 0.0f ? -h.z : h.z};
    const Vector3 farthest = {-nearest.x, -nearest.y, -nearest.z};
    if (Dot(n, nearest) + d > 0.0f) {
        return false;
    }
    return Dot(n, farthest) + d >= 0.0f;
}
