/*
 * Pins down the edge behaviour of frustum, segment, box and polygon queries, mostly through tables
 * of small cases. The frustum tests mainly use the cube from -1 to 1 that identity matrices
 * produce, so plane distances can be read straight off the coordinates. Frustum planes face
 * inward: a positive distance is the inner side. Segment hit queries report a squared distance
 * measured from the segment's start, and the return value says whether it was a hit. Other tests
 * cover NaN and infinity, degenerate shapes and refused allocations, where the outcome must still
 * be well defined or at least harmless.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "EngineCore/LowLevel/Core/Math/Frustum.h"
#include "EngineCore/LowLevel/Core/Math/Polygon.h"
#include "EngineCore/LowLevel/Core/Math/Segment.h"
#include "support/MathExpect.h"
#include "support/RefusingAllocator.h"

namespace {

Frustum UnitFrustum() {
    Frustum frustum;
    frustum.SetFromMatrices(Matrix44::Identity(), Matrix44::Identity());
    return frustum;
}

TEST(Frustum, IdentityMatricesGiveTheUnitCube) {
    const Frustum frustum = UnitFrustum();
    // A plane holds where a*x + b*y + c*z + d = 0. The first entry, -x + 1, is zero at x = 1 and
    // positive for smaller x. The order matters too, because the planes are compared by index.
    const Plane expected[6] = {{-1, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}, {0, 0, -1, 1}, {0, 0, 1, 1}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(frustum.planes[i].a, expected[i].a) << i;
        EXPECT_EQ(frustum.planes[i].b, expected[i].b) << i;
        EXPECT_EQ(frustum.planes[i].c, expected[i].c) << i;
        EXPECT_EQ(frustum.planes[i].d, expected[i].d) << i;
    }

    // A perspective frustum's planes come out unit length.
    Matrix44 projection;
    Matrix44::SetPerspective(projection, 0.5f, 0.4f, 1, 100, false);
    Frustum perspective;
    perspective.SetFromMatrices(Matrix44::Identity(), projection);
    for (const Plane& plane : perspective.planes) {
        EXPECT_NEAR(plane.Normal().Length(), 1.0f, 1e-6f);
    }
    // The camera looks down -z with the near plane at distance 1, so z = -2 lies in front of that
    // plane and z = -0.5 between it and the camera.
    EXPECT_GT(perspective.planes[Frustum::kNear].Distance({0, 0, -2}), 0.0f);
    EXPECT_LT(perspective.planes[Frustum::kNear].Distance({0, 0, -0.5f}), 0.0f);
}

TEST(Frustum, BoxVisibility) {
    const Frustum frustum = UnitFrustum();
    // Classification is 0 for outside, 1 for partly inside and 2 for wholly inside. In these cases
    // visible is true exactly when the classification is not 0.
    struct Case {
        Box box;
        bool visible;
        i32 classification;
    };
    const Case cases[] = {
        {{{1, 0, 0}, {2, 1, 1}}, false, 0},      // touches x = 1 from outside
        {{{0.999f, 0, 0}, {2, 1, 1}}, true, 1},  // crosses it
        {{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}, true, 2},
        {{{-1, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}, true, 1},  // a face on the plane is not inside
        {{{-3, -3, 2}, {3, 3, 3}}, false, 0},
        {{{-3, -3, -3}, {3, 3, 3}}, true, 1},  // encloses the frustum
    };
    // Contact with a plane counts against the box both ways. A box starting at x = 1 has distance
    // 0 at best and is outside, and one whose face lies on x = -1 is rated 1 instead of 2.
    for (const Case& c : cases) {
        EXPECT_EQ(frustum.IsBoxVisible(c.box), c.visible) << c.box.min.x << " " << c.box.min.z;
        EXPECT_EQ(frustum.ClassifyBox(c.box), c.classification) << c.box.min.x << " " << c.box.min.z;
    }
}

TEST(Frustum, SphereAndCylinder) {
    const Frustum frustum = UnitFrustum();
    struct SphereCase {
        Sphere sphere;
        i32 classification;
    };
    // Equality goes the same way as for boxes. Centre 1.5 is at distance -0.5 from the plane x =
    // 1, which equals minus the radius, so the result is 0. Centre 0.5 is at +0.5, equal to the
    // radius, so the result is 1 and not 2.
    const SphereCase spheres[] = {
        {{{1.5f, 0, 0}, 0.5f}, 0},  // exactly one radius behind the right plane
        {{{0.5f, 0, 0}, 0.5f}, 1},  // exactly one radius in front
        {{{0, 0, 0}, 0.25f}, 2},
        {{{0, 0, 0}, 5.0f}, 1},
    };
    for (const SphereCase& c : spheres) {
        EXPECT_EQ(frustum.ClassifySphere(c.sphere), c.classification) << c.sphere.center.x;
    }

    struct CylinderCase {
        Cylinder cylinder;
        bool visible;
    };
    // A plane can reject a cylinder only if the product of its two end distances exceeds the
    // squared radius. Ends at x = 1.5 and 9 give -0.5 and -8, product 4. The nearer end then
    // decides: 0.5 is within radius 0.6, so visible, but beyond 0.4, so rejected. At x = 1.05 the
    // product is 0.0025, below 0.01, and the plane is skipped.
    const CylinderCase cylinders[] = {
        {{{3, 0, 0}, {3, 0.5f, 0}, 0.1f}, false},        {{{3, 0, 0}, {0, 0, 0}, 0.1f}, true},  // crosses the plane
        {{{1.05f, 0, 0}, {1.05f, 0.5f, 0}, 0.1f}, true},  // f*g <= r^2: plane not considered
        {{{1.5f, 0, 0}, {9, 0, 0}, 0.6f}, true},          // nearer end within the radius
        {{{1.5f, 0, 0}, {9, 0, 0}, 0.4f}, false},
    };
    for (const CylinderCase& c : cylinders) {
        EXPECT_EQ(frustum.IsCylinderVisible(c.cylinder), c.visible) << c.cylinder.start.x << " " << c.cylinder.radius;
    }
}

// NaN lies on no side of a plane: every test reads it as outside.
TEST(Frustum, NaNIsOutside) {
    const Frustum frustum = UnitFrustum();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Comparisons with NaN are false, so a check of the form "distance <= -radius means outside"
    // would let NaN through. The cases put it in the centre and in the radius to cover both sides
    // of the comparison.
    const Sphere spheres[] = {{{nan, 0, 0}, 0.5f}, {{0, 0, 0}, nan}, {{0, nan, 0}, 5.0f}};
    for (const Sphere& sphere : spheres) {
        EXPECT_EQ(frustum.ClassifySphere(sphere), 0) << sphere.center.x << " " << sphere.radius;
    }
    const Cylinder cylinders[] = {
        {{nan, 0, 0}, {0, 0, 0}, 0.1f}, {{0, 0, 0}, {0, 0, nan}, 0.1f}, {{0, 0, 0}, {0, 0.5f, 0}, nan}};
    for (const Cylinder& cylinder : cylinders) {
        EXPECT_FALSE(frustum.IsCylinderVisible(cylinder)) << cylinder.start.x << " " << cylinder.radius;
    }
    const Box box = {{nan, nan, nan}, {nan, nan, nan}};
    EXPECT_FALSE(frustum.IsBoxVisible(box));
    EXPECT_EQ(frustum.ClassifyBox(box), 0);
}

TEST(Frustum, TransformMovesPlanes) {
    Frustum frustum = UnitFrustum();
    Matrix44 move = Matrix44::Identity();
    // Element 12 holds the x translation, so the cube now spans x = 4 to 6. A point at x = 5 is
    // then one unit inside the right plane.
    move.m[12] = 5.0f;
    frustum.Transform(move);
    EXPECT_NEAR(frustum.planes[Frustum::kRight].Distance({6, 0, 0}), 0.0f, 1e-6f);
    EXPECT_NEAR(frustum.planes[Frustum::kLeft].Distance({4, 0, 0}), 0.0f, 1e-6f);
    EXPECT_GT(frustum.planes[Frustum::kRight].Distance({5, 0, 0}), 0.0f);

    const Frustum before = frustum;
    // An all-zero matrix has no inverse. Transform must then leave the planes as they were, and
    // the byte comparison would show even a change of a zero's sign.
    const Matrix44 singular = {};
    frustum.Transform(singular);
    EXPECT_EQ(std::memcmp(&before, &frustum, sizeof(frustum)), 0);
}

TEST(Segment, IntersectBox) {
    const Box box = {{-1, -1, -1}, {1, 1, 1}};
    struct Case {
        Segment segment;
        bool hit;
        float distanceSquared;
    };
    // The distance is squared and runs from the start to the entry point. From x = -3 the box is
    // entered at -1, so 2 * 2 = 4; from (3, 3, 3) it is entered at (1, 1, 1), so 3 * 4 = 12. A
    // zero-length segment misses even when it lies inside.
    const Case cases[] = {
        {{{0, 0, 0}, {5, 0, 0}}, true, 0.0f},                                                // starts inside
        {{{0, 0, 0}, {0, 0, 0}}, false, 0.0f},                                               // zero length inside
        {{{-3, 0, 0}, {3, 0, 0}}, true, 4.0f},  {{{-3, 0, 0}, {-1.5f, 0, 0}}, false, 0.0f},  // entry beyond the end
        {{{-3, 2, 0}, {3, 2, 0}}, false, 0.0f}, {{{3, 3, 3}, {-3, -3, -3}}, true, 12.0f},
    };
    for (const Case& c : cases) {
        // A squared distance cannot be negative, so -1 shows up if a hit leaves the output
        // unwritten. On a miss the value is not looked at.
        float distanceSquared = -1.0f;
        EXPECT_EQ(c.segment.IntersectBox(box, distanceSquared), c.hit) << c.segment.start.x;
        if (c.hit) {
            EXPECT_NEAR(distanceSquared, c.distanceSquared, 1e-5f) << c.segment.start.x;
        }
    }
}

TEST(Segment, IntersectPlaneAndTriangleWithBackFaces) {
    const Plane plane = {0, 0, 1, 0};  // z = 0, front is +z
    const Segment down = {{0.2f, 0.2f, 2}, {0.2f, 0.2f, -2}};
    const Segment up = {{0.2f, 0.2f, -2}, {0.2f, 0.2f, 2}};
    float distanceSquared = 0.0f;
    // With the last argument true, only a segment starting on the front side hits. Going down from
    // z = 2 it meets the plane after 2 units, squared 4; the upward one needs the flag set to
    // false.
    EXPECT_TRUE(down.IntersectPlane(plane, distanceSquared, true));
    EXPECT_FLOAT_EQ(distanceSquared, 4.0f);
    EXPECT_FALSE(up.IntersectPlane(plane, distanceSquared, true));
    EXPECT_TRUE(up.IntersectPlane(plane, distanceSquared, false));
    const Segment parallel = {{0, 0, 1}, {5, 0, 1}};
    EXPECT_FALSE(parallel.IntersectPlane(plane, distanceSquared, false));

    // Counter-clockwise seen from +z, so its normal is +z.
    const Vector3 v0 = {0, 0, 0}, v1 = {1, 0, 0}, v2 = {0, 1, 0};
    EXPECT_TRUE(Vector3Near(Segment::TriangleNormal(v0, v1, v2), {0, 0, 1}, 1e-6f));
    EXPECT_TRUE(down.IntersectTriangleFromVertices(v0, v1, v2, distanceSquared, true));
    EXPECT_FLOAT_EQ(distanceSquared, 4.0f);
    EXPECT_FALSE(up.IntersectsTriangleFromVertices(v0, v1, v2, true));
    EXPECT_TRUE(up.IntersectsTriangleFromVertices(v0, v1, v2, false));
    // 0.8 + 0.8 is more than 1, so this line crosses z = 0 past the slanted edge from v1 to v2,
    // though still within the triangle's bounding square.
    const Segment outside = {{0.8f, 0.8f, 2}, {0.8f, 0.8f, -2}};
    EXPECT_FALSE(outside.IntersectsTriangleFromVertices(v0, v1, v2, false));
    // Ends at z = 0.5, above the triangle: its line would hit, the segment does not.
    const Segment tooShort = {{0.2f, 0.2f, 2}, {0.2f, 0.2f, 0.5f}};
    EXPECT_FALSE(tooShort.IntersectsTriangleFromVertices(v0, v1, v2, false));
    // A degenerate triangle has no normal and is never hit.
    EXPECT_TRUE(Vector3Near(Segment::TriangleNormal(v0, v1, v1 * 2.0f), {0, 0, 0}, 0.0f));
    EXPECT_FALSE(down.IntersectsTriangleFromVertices(v0, v1, v1 * 2.0f, false));
}

TEST(Segment, IntersectSphere) {
    const Sphere sphere = {{0, 0, 0}, 1};
    struct Case {
        Segment segment;
        bool hit;
        float distanceSquared;
    };
    const Case cases[] = {
        {{{-5, 0, 0}, {5, 0, 0}}, true, 16.0f},      {{{0.5f, 0, 0}, {5, 0, 0}}, true, 0.0f},  // starts inside
        {{{3, 0, 0}, {5, 0, 0}}, false, FLT_MAX},     // sphere behind the start
        {{{-5, 3, 0}, {5, 3, 0}}, false, FLT_MAX},    // passes by
        {{{-5, 0, 0}, {-4.5f, 0, 0}}, false, 16.0f},  // hit beyond the end
    };
    for (const Case& c : cases) {
        float distanceSquared = -1.0f;
        EXPECT_EQ(c.segment.IntersectSphere(sphere, distanceSquared), c.hit) << c.segment.start.x;
        // Compared on misses too, because this query sets the distance either way. It is FLT_MAX
        // when the sphere is passed by or lies behind, but 16 when the hit is merely beyond the
        // segment's end, so callers must go by the return value and not by the distance.
        EXPECT_FLOAT_EQ(distanceSquared, c.distanceSquared) << c.segment.start.x;
        EXPECT_EQ(c.segment.IntersectsSphere(sphere), c.hit) << c.segment.start.x;
    }
}

TEST(Segment, IntersectsCylinder) {
    const Cylinder cylinder = {{0, 0, -1}, {0, 0, 1}, 0.5f};
    struct Case {
        Segment segment;
        bool hit;
    };
    // Several hits lie well past the segment's end: from z = 50 to 49 it stops 48 units short of
    // the cap at z = 1 and still counts. The cylinder query works on the line through the segment,
    // unlike the box, sphere and triangle queries above.
    const Case cases[] = {
        {{{0.1f, 0, 50}, {0.1f, 0, 49}}, true},   // short, far, aligned: its line passes through
        {{{0.9f, 0, 50}, {0.9f, 0, 49}}, false},  // aligned but outside the radius
        {{{-5, 0, 0.5f}, {-4, 0, 0.5f}}, true},   // perpendicular through the side
        {{{-5, 0, 1.5f}, {-4, 0, 1.5f}}, false},  // perpendicular above the cap
        {{{-5, 0, 0.7f}, {-4, 0, 0.7f}}, true},
        {{{-5, -5, -5}, {-4, -4, -4}}, true},  // oblique through the middle
        {{{-5, 3, -5}, {-4, 3, -4}}, false},
        {{{-2, 0, -2.2f}, {0, 0, 0.2f}}, true},  // enters through the bottom cap
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.segment.IntersectsCylinder(cylinder), c.hit) << c.segment.start.x << " " << c.segment.start.z;
    }
    float distanceSquared = 0.0f;
    const Segment aligned = {{0.1f, 0, 50}, {0.1f, 0, 49}};
    EXPECT_TRUE(aligned.IntersectCylinder(cylinder, distanceSquared));
    // 2500.01 is 50 * 50 + 0.1 * 0.1, the squared distance from the start to the middle of the
    // cylinder's axis at the origin. Measured to the cap it would be 49 * 49 = 2401.
    EXPECT_NEAR(distanceSquared, 2500.01f, 1e-2f);
}

TEST(Segment, DistancesAndSeparation) {
    const Segment segment = {{0, 0, 0}, {2, 0, 0}};
    EXPECT_FLOAT_EQ(segment.GetSquaredDistanceToPoint({1, 3, 0}), 9.0f);
    EXPECT_FLOAT_EQ(segment.GetSquaredDistanceToPoint({-1, 0, 0}), 1.0f);
    // Clamping happens at the start only. The point at x = 10 is measured to the extended line,
    // giving 1; clamped to the end at x = 2 it would give 64 + 1 = 65.
    EXPECT_FLOAT_EQ(segment.GetSquaredDistanceToPoint({10, 1, 0}), 1.0f) << "no clamp at the end";

    const Segment other = {{0, 0, 3}, {0, 5, 3}};
    float separation = 0.0f;
    EXPECT_TRUE(Segment::GetLineSeparation(segment, other, separation));
    // The sign depends on which way the common perpendicular points, so only the size is checked:
    // the lines lie in z = 0 and z = 3.
    EXPECT_FLOAT_EQ(std::fabs(separation), 3.0f);
    // A zero-length segment has no direction, hence no common perpendicular, and the call reports
    // failure.
    const Segment point = {{1, 1, 1}, {1, 1, 1}};
    EXPECT_FALSE(Segment::GetLineSeparation(point, other, separation));
}

TEST(Segment, NonFiniteInputsNeverFault) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float v : {nan, inf}) {
        const Segment segment = {{v, 0, 0}, {0, v, 0}};
        float distanceSquared = 0.0f;
        const bool boxHit = segment.IntersectBox({{-1, -1, -1}, {1, 1, 1}}, distanceSquared);
        // Only NaN differs from itself. A box hit must be false for NaN, while for infinity either
        // answer is accepted.
        if (v != v) {
            EXPECT_FALSE(boxHit);
        }
        // Results from here on are ignored on purpose: the calls need only return, with no crash
        // or endless loop on NaN or infinite coordinates.
        segment.IntersectsTriangleFromVertices({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, false);
        segment.IntersectSphere({{0, 0, 0}, 1}, distanceSquared);
        segment.IntersectsCylinder({{0, 0, 0}, {0, 0, 1}, 1});
        segment.IntersectPlane({0, 0, 1, 0}, distanceSquared, false);
        const Frustum frustum = UnitFrustum();
        frustum.ClassifySphere({{v, v, v}, v});
        frustum.ClassifyBox({{v, v, v}, {v, v, v}});
    }
}

}  // namespace

namespace {

TEST(Box, SetFromPoints) {
    Array<Vector3> points;
    points.Add({1, 5, -2});
    // Starts at 9, larger than any coordinate used, so a version that grew the old box instead of
    // replacing it would leave a maximum of 9.
    Box box = {{9, 9, 9}, {9, 9, 9}};
    Box::SetFromPoints(box, points);
    EXPECT_TRUE(Vector3Near(box.min, {1, 5, -2}, 0.0f));
    EXPECT_TRUE(Vector3Near(box.max, {1, 5, -2}, 0.0f));
    points.Add({-3, 7, 0});
    points.Add({2, 6, -4});
    Box::SetFromPoints(box, points);
    EXPECT_TRUE(Vector3Near(box.min, {-3, 5, -4}, 0.0f));
    EXPECT_TRUE(Vector3Near(box.max, {2, 7, 0}, 0.0f));
}

Array<Vector3> MakePolygon(std::initializer_list<Vector3> vertices) {
    Array<Vector3> polygon;
    for (const Vector3& v : vertices) {
        polygon.Add(v);
    }
    return polygon;
}

TEST(Polygon, ClipByPlane) {
    const Array<Vector3> square = MakePolygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    // Holds a stray vertex to show that old contents are discarded and not appended to.
    Array<Vector3> out = MakePolygon({{7, 7, 7}});
    // The plane x - 0.5 keeps the side where x is at least 0.5. Edges 0-1 and 2-3 cross it and
    // each add a vertex at x = 0.5, while vertices 1 and 2 are kept, so the result again has four,
    // in the input's winding order.
    EXPECT_TRUE(Polygon::ClipByPlane({1, 0, 0, -0.5f}, square, out));
    const Vector3 expected[] = {{0.5f, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0.5f, 1, 0}};
    ASSERT_EQ(out.GetCount(), 4u);
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_TRUE(Vector3Near(out[i], expected[i], 1e-6f)) << i;
    }

    // A triangle lying in the plane clips to nothing; storage stays.
    const Array<Vector3> flat = MakePolygon({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    const u32 capacity = out.GetCapacity();
    // All three vertices are at distance 0. Points on the plane do not make a polygon count as
    // inside, so the result is empty and the call returns false.
    EXPECT_FALSE(Polygon::ClipByPlane({0, 0, 1, 0}, flat, out));
    EXPECT_EQ(out.GetCount(), 0u);
    EXPECT_EQ(out.GetCapacity(), capacity);

    EXPECT_FALSE(Polygon::ClipByPlane({0, 0, 1, 0}, Array<Vector3>(), out));
    EXPECT_TRUE(Polygon::ClipByPlane({0, 0, 1, 1}, flat, out)) << "wholly inside";
    EXPECT_EQ(out.GetCount(), 3u);
}

TEST(Polygon, ClipDropsVerticesThatCannotBeStored) {
    const Array<Vector3> square = MakePolygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    Array<Vector3> out;
    // Preset to true so that the false checked below must come from the call itself.
    bool clipped = true;
    {
        // Refusal lasts for this block only. The output array starts empty and cannot get storage,
        // so clipping must report failure and leave no partial polygon behind.
        RefusingAllocator refuse;
        clipped = Polygon::ClipByPlane({1, 0, 0, -0.5f}, square, out);
    }
    EXPECT_FALSE(clipped);
    EXPECT_EQ(out.GetCount(), 0u);
}

}  // namespace
