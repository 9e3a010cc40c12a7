/*
 * Measures where a segment meets planes, boxes, triangles, spheres and cylinders, and how near it
 * passes to points and other segments. The plane, box, triangle and sphere tests look for the hit
 * along the ray from the start and then apply the end by comparing the hit's squared distance with
 * the squared length. The triangle variants all lead to SegmentTriangleTest, both sphere tests
 * share SphereHit, and the capsule tests reduce to a distance between two segments. No state is
 * kept between calls.
 */
#include "EngineCore/LowLevel/Core/Math/Segment.h"

#include <cfloat>

// Keeps the part of [t0, t1] where denominator * t >= numerator. A positive denominator can only
// raise t0, a negative one can only lower t1. Comparing products first puts off the division until
// a bound really moves. The caller sets the range once and hands the same pair on from face to
// face.
bool Segment::ClipRange(float denominator, float numerator, float& t0, float& t1) {
    if (denominator > 0.0f) {
        if (numerator > denominator * t1) {
            return false;
        }
        if (numerator > denominator * t0) {
            t0 = numerator / denominator;
        }
        return true;
    }
    if (denominator < 0.0f) {
        if (numerator > denominator * t0) {
            return false;
        }
        if (numerator > denominator * t1) {
            t1 = numerator / denominator;
        }
        return true;
    }
    // Parallel to the face, so t has no influence and the start alone decides; a start exactly on
    // the face counts as inside.
    return numerator <= 0.0f;
}

bool Segment::IntersectPlane(const Plane& plane, float& distanceSquared, bool backFaceCull) const {
    const Vector3 d = end - start;
    const Vector3 n = plane.Normal();
    const float a = Vector3::Dot(d, n);
    // The negated >= also turns a NaN into a miss. When a is positive the segment runs along the
    // normal and would meet the plane from behind, which culling rejects.
    if (!(std::fabs(a) >= kZeroLengthSquared) || (backFaceCull && a > kZeroLengthSquared)) {
        return false;
    }
    // t is a fraction of the segment, 0 at the start and 1 at the end. The final comparison of
    // squared lengths is therefore the test t <= 1.
    const float t = -(Vector3::Dot(n, start) + plane.d) / a;
    if (t <= -kZeroLengthSquared) {
        return false;
    }
    distanceSquared = (d * t).LengthSquared();
    return distanceSquared <= d.LengthSquared();
}

// Clips the ray against three slabs centred on the box. On one axis, a start at -5, a direction of
// 10 and a box from -1 to 1 give t0 = 4 / 10 = 0.4 and t1 = -6 / -10 = 0.6; the squared distance
// is 0.16 * 100 = 16, the square of the 4 units to the near face.
bool Segment::IntersectBox(const Box& box, float& distanceSquared) const {
    const Vector3 d = end - start;
    const Vector3 center = box.Center();
    const float s[3] = {start.x - center.x, start.y - center.y, start.z - center.z};
    const float h[3] = {(box.max.x - box.min.x) * 0.5f, (box.max.y - box.min.y) * 0.5f, (box.max.z - box.min.z) * 0.5f};
    const float e[3] = {d.x, d.y, d.z};
    float t0 = 0.0f;
    float t1 = FLT_MAX;
    for (u32 axis = 0; axis < 3; ++axis) {
        if (!ClipRange(e[axis], -s[axis] - h[axis], t0, t1) || !ClipRange(-e[axis], s[axis] - h[axis], t0, t1)) {
            return false;
        }
    }
    // Neither bound has moved, as with a zero-length segment inside the box, and this is reported
    // as a miss.
    if (t0 == 0.0f && t1 == FLT_MAX) {
        return false;
    }
    const float lengthSquared = d.LengthSquared();
    // t0 stays 0 when the start is inside the box, which gives distance 0. t1 is never limited to
    // 1, so the comparison below is what applies the segment's end.
    distanceSquared = t0 > 0.0f ? t0 * t0 * lengthSquared : 0.0f;
    return distanceSquared <= lengthSquared;
}

// Follows the vertex order: (0,0,0), (1,0,0), (0,1,0) gives +z. The inside test in
// SegmentTriangleTest relies on this direction, and an opposite normal would reject hits in the
// middle of the triangle.
Vector3 Segment::TriangleNormal(const Vector3& v0, const Vector3& v1, const Vector3& v2) {
    return Vector3::Normalize(Vector3::Cross(Vector3::Normalize(v1 - v0), Vector3::Normalize(v2 - v1)));
}

bool Segment::IntersectTriangle(const Vector3& v0, const Vector3& v1, const Vector3& v2, const Vector3& normal,
                                float& distanceSquared, bool backFaceCull) const {
    return SegmentTriangleTest(*this).Intersect(v0, v1, v2, normal, distanceSquared, backFaceCull);
}

bool Segment::IntersectsTriangle(const Vector3& v0, const Vector3& v1, const Vector3& v2, const Vector3& normal,
                                 bool backFaceCull) const {
    float distanceSquared;
    return IntersectTriangle(v0, v1, v2, normal, distanceSquared, backFaceCull);
}

bool Segment::IntersectTriangleFromVertices(const Vector3& v0, const Vector3& v1, const Vector3& v2,
                                            float& distanceSquared, bool backFaceCull) const {
    return IntersectTriangle(v0, v1, v2, TriangleNormal(v0, v1, v2), distanceSquared, backFaceCull);
}

bool Segment::IntersectsTriangleFromVertices(const Vector3& v0, const Vector3& v1, const Vector3& v2,
                                             bool backFaceCull) const {
    float distanceSquared;
    return IntersectTriangleFromVertices(v0, v1, v2, distanceSquared, backFaceCull);
}

namespace {

// Shared part of the sphere tests: 0 start inside, 1 hit at squared
// distance hit, 2 miss.
i32 SphereHit(const Segment& segment, const Sphere& sphere, float& hit, float& lengthSquared) {
    const Vector3 d = segment.end - segment.start;
    lengthSquared = d.LengthSquared();
    const Vector3 dir = Vector3::Normalize(d);
    const Vector3 q = sphere.center - segment.start;
    const float radiusSquared = sphere.radius * sphere.radius;
    const float qq = q.LengthSquared();
    if (qq < radiusSquared) {
        return 0;
    }
    // Distance along the ray to the point nearest the centre. A negative value means the centre
    // lies behind a start that is already outside, so the ray cannot enter.
    const float a = Vector3::Dot(q, dir);
    if (!(a >= 0.0f)) {
        return 2;
    }
    // Square of half the chord cut by the sphere; a line that only touches has 0 and misses. With
    // the centre 5 ahead and radius 3, qq = 25, a = 5 and m = 9, so the entry is at 5 - 3 = 2 and
    // hit is 4.
    const float m = radiusSquared - qq + a * a;
    if (!(m > 0.0f)) {
        return 2;
    }
    const float distance = a - std::sqrt(m);
    hit = distance * distance;
    return 1;
}

}  // namespace

bool Segment::IntersectsSphere(const Sphere& sphere) const {
    float hit = 0.0f, lengthSquared = 0.0f;
    const i32 kind = SphereHit(*this, sphere, hit, lengthSquared);
    return kind == 0 || (kind == 1 && hit <= lengthSquared);
}

bool Segment::IntersectSphere(const Sphere& sphere, float& distanceSquared) const {
    float hit = 0.0f, lengthSquared = 0.0f;
    switch (SphereHit(*this, sphere, hit, lengthSquared)) {
        case 0:
            distanceSquared = 0.0f;
            return true;
        case 1:
            // For a hit beyond the end the ray's squared distance is still written, together with
            // a false result.
            distanceSquared = hit;
            return hit <= lengthSquared;
        default:
            distanceSquared = FLT_MAX;
            return false;
    }
}

bool Segment::IntersectsCylinder(const Cylinder& cylinder) const {
    const Vector3 u = Vector3::Normalize(cylinder.end - cylinder.start);
    Vector3 v;
    // Builds v at right angles to the axis from z and the larger of x and y, so k does not vanish
    // for a unit axis.
    if (std::fabs(u.x) >= std::fabs(u.y)) {
        const float k = u.x * u.x + u.z * u.z;
        v = Vector3{-u.z, 0.0f, u.x} * (k > 0.0f ? 1.0f / std::sqrt(k) : 0.0f);
    } else {
        const float k = u.y * u.y + u.z * u.z;
        v = Vector3{0.0f, u.z, -u.y} * (k > 0.0f ? 1.0f / std::sqrt(k) : 0.0f);
    }
    const Vector3 w = Vector3::Cross(u, v);
    const Vector3 dir = Vector3::Normalize(end - start);
    const float A = Vector3::Dot(w, dir);
    const float B = Vector3::Dot(v, dir);
    const float o = Vector3::Dot(u, dir);
    // K is the squared length of the unit direction's part across the axis, and o is its part
    // along the axis. a, b and D place the start in the same frame, measured from the cylinder's
    // middle.
    const float K = A * A + B * B;
    const Vector3 q = start - (cylinder.start + cylinder.end) * 0.5f;
    const float a = Vector3::Dot(w, q);
    const float b = Vector3::Dot(v, q);
    const float D = Vector3::Dot(u, q);
    const float Q = a * a + b * b;
    const float h = (cylinder.end - cylinder.start).Length() * 0.5f;
    const float radiusSquared = cylinder.radius * cylinder.radius;
    // Parallel to the axis: the distance from the axis never changes, so Q alone decides.
    if (std::fabs(o) >= 1.0f) {
        return radiusSquared >= Q;
    }
    const float S = A * a + B * b;
    // A quarter of the discriminant of K*t*t + 2*S*t + (Q - radiusSquared) = 0, whose roots are
    // the crossings with the endless cylinder.
    const float disc = S * S - (Q - radiusSquared) * K;
    // Almost square to the axis: the height stays at D, and dividing by o below would be unusable.
    if (std::fabs(o) <= kZeroLengthSquared) {
        return std::fabs(D) <= h && disc >= 0.0f;
    }
    // Where the line crosses the two cap planes, from D + t * o = -h and +h. A crossing within the
    // radius there is already a hit.
    const float tA = (-h - D) / o;
    const float tB = (h - D) / o;
    auto inCap = [&](float t) {
        const float x = a + t * A;
        const float y = b + t * B;
        return x * x + y * y <= radiusSquared;
    };
    if (inCap(tA) || inCap(tB)) {
        return true;
    }
    if (!(disc >= 0.0f) || K == 0.0f) {
        return false;
    }
    // The line misses both caps, so it can only enter through the side: a root has to lie between
    // the two cap crossings.
    const float low = tA < tB ? tA : tB;
    const float high = tA < tB ? tB : tA;
    const float root = std::sqrt(disc);
    const float r0 = (-S - root) / K;
    const float r1 = (-S + root) / K;
    return (r0 >= low && r0 <= high) || (r1 >= low && r1 <= high);
}

bool Segment::IntersectCylinder(const Cylinder& cylinder, float& distanceSquared) const {
    distanceSquared = ((cylinder.start + cylinder.end) * 0.5f - start).LengthSquared();
    return IntersectsCylinder(cylinder);
}

float Segment::GetSquaredDistanceToPoint(const Vector3& point) const {
    const Vector3 dir = Vector3::Normalize(end - start);
    const float k = Vector3::Dot(point - start, dir);
    const Vector3 nearest = k > 0.0f ? start + dir * k : start;
    return (point - nearest).LengthSquared();
}

bool Segment::GetLineSeparation(const Segment& a, const Segment& b, float& separation) {
    const Vector3 dA = Vector3::Normalize(a.end - a.start);
    const Vector3 dB = Vector3::Normalize(b.end - b.start);
    const float h = dA.LengthSquared();
    if (std::fabs(h) < kMathEpsilon) {
        return false;
    }
    separation = Vector3::Dot(Vector3::Cross(dB, dA), b.start - a.start) / h;
    return true;
}

// s and t run from 0 to 1 along a and b. For a from (0,0,0) to (10,0,0) and b from (4,3,0) to
// (4,13,0), s is 0.4 and t comes out as -0.3; t is clamped to 0, s is solved again as 40 / 100 =
// 0.4, and the result is 9.
float Segment::GetSquaredSegmentDistance(const Segment& a, const Segment& b) {
    // Closest points of two segments, clamped to both (degenerate segments
    // act as points).
    const Vector3 d1 = a.end - a.start;
    const Vector3 d2 = b.end - b.start;
    const Vector3 r = a.start - b.start;
    const float aa = d1.LengthSquared();
    const float ee = d2.LengthSquared();
    const float f = Vector3::Dot(d2, r);
    auto clamp01 = [](float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); };
    float s = 0.0f;
    float t = 0.0f;
    if (aa <= kZeroLengthSquared && ee <= kZeroLengthSquared) {
        return r.LengthSquared();
    }
    if (aa <= kZeroLengthSquared) {
        t = clamp01(f / ee);
    } else {
        const float c = Vector3::Dot(d1, r);
        if (ee <= kZeroLengthSquared) {
            s = clamp01(-c / aa);
        } else {
            const float bb = Vector3::Dot(d1, d2);
            const float denominator = aa * ee - bb * bb;
            // Parallel segments have a zero denominator. Any s would serve then, so it starts at 0
            // and the clamping of t corrects it.
            s = denominator > 0.0f ? clamp01((bb * f - c * ee) / denominator) : 0.0f;
            t = (bb * s + f) / ee;
            // Once t is clamped the earlier s no longer belongs to it, so s is solved again for
            // that end of b.
            if (t < 0.0f) {
                t = 0.0f;
                s = clamp01(-c / aa);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = clamp01((bb - c) / aa);
            }
        }
    }
    const Vector3 p1 = a.start + d1 * s;
    const Vector3 p2 = b.start + d2 * t;
    return (p1 - p2).LengthSquared();
}

bool Segment::IntersectsCapsule(const Cylinder& capsule) const {
    const float distance = GetSquaredSegmentDistance(*this, Segment{capsule.start, capsule.end});
    return distance <= capsule.radius * capsule.radius;
}

bool Segment::IntersectCapsule(const Cylinder& capsule, float& distanceSquared) const {
    distanceSquared = ((capsule.start + capsule.end) * 0.5f - start).LengthSquared();
    return IntersectsCapsule(capsule);
}
