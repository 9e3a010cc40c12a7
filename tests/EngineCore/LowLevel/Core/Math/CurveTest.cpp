/*
 * Checks a curve of control points that can be evaluated as linear, B-spline, Bezier or
 * Catmull-Rom, either by plain parameter or by distance travelled. Distance-based evaluation
 * relies on cached segment lengths and samples: asking for a length or evaluating by arc length
 * builds them, and editing points marks them stale. The tests follow that cycle through the flag
 * for valid lengths, then cover editing, bounds, repeated points, refused allocations and
 * non-finite input.
 */
#include "EngineCore/LowLevel/Core/Math/Curve.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>

#include "support/MathExpect.h"
#include "support/RefusingAllocator.h"

namespace {

// Returns void because gtest's ASSERT macros need that. A failure leaves this helper only, and the
// calling test carries on.
void AddPoints(Curve& curve, std::initializer_list<Vector3> points) {
    for (const Vector3& p : points) {
        ASSERT_TRUE(curve.AddPoint(p));
    }
}

Vector3 At(Curve& curve, float t, bool arcLength = false) {
    Vector3 out;
    curve.Evaluate(out, t, arcLength);
    return out;
}

TEST(Curve, EvaluatesEachType) {
    struct Case {
        const char* what;
        u8 type;
        std::initializer_list<Vector3> points;
        float t;
        Vector3 expected;
    };
    const Case cases[] = {
        {"B-spline start", Curve::kBSpline, {{0, 0, 0}, {6, 0, 0}, {6, 6, 0}}, 0.0f, {0, 0, 0}},
        {"B-spline end", Curve::kBSpline, {{0, 0, 0}, {6, 0, 0}, {6, 6, 0}}, 1.0f, {6, 6, 0}},
        {"B-spline middle", Curve::kBSpline, {{0, 0, 0}, {6, 0, 0}, {6, 6, 0}}, 0.5f, {5, 1, 0}},
        {"Bezier end", Curve::kBezier, {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 1}}, 1.0f, {4, 0, 1}},
        {"Bezier middle", Curve::kBezier, {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}}, 0.5f, {2, 1.5f, 0}},
        // Six points: g = 4 is half way through the group 3, 4, 5, 5.
        {"Bezier second group",
         Curve::kBezier,
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 4, 0}, {3, 4, 8}},
         0.8f,
         {3, 3.5f, 4}},
        // Five points: the last group is 3, 4, 4, 4.
        {"Bezier short group",
         Curve::kBezier,
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 8, 0}},
         7.0f / 8,
         {3, 7, 0}},
        {"Catmull-Rom two points", Curve::kCatmullRom, {{0, 0, 0}, {4, 2, 0}}, 0.25f, {1, 0.5f, 0}},
        {"Catmull-Rom through a point", Curve::kCatmullRom, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, 0.5f, {1, 1, 0}},
        {"linear", Curve::kLinear, {{0, 0, 0}, {2, 0, 0}, {2, 4, 0}}, 0.75f, {2, 2, 0}},
        {"unknown type is linear", 9, {{0, 0, 0}, {2, 0, 0}, {2, 4, 0}}, 0.75f, {2, 2, 0}},
    };
    // Worked values: the B-spline middle weighs its points 1, 4, 1 over 6, so x = (0 + 24 + 6) / 6
    // = 5. The Bezier middle weighs 1, 3, 3, 1 over 8, so x = (0 + 3 + 9 + 4) / 8 = 2. In a short
    // Bezier group the last point is repeated and the parameter spans only the real points: with
    // five points, t = 7/8 is position 3.5, half way from 3 to 4.
    for (const Case& c : cases) {
        Curve curve;
        curve.SetType(c.type);
        AddPoints(curve, c.points);
        EXPECT_TRUE(Vector3Near(At(curve, c.t), c.expected, 1e-5f)) << c.what;
        // Below the range the result must equal the first point exactly, with zero tolerance, for
        // all types.
        EXPECT_TRUE(Vector3Near(At(curve, -1.0f), *c.points.begin(), 0.0f)) << c.what << ": t = -1";
    }

    Curve bezier;
    bezier.SetType(Curve::kBezier);
    AddPoints(bezier, {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4.1f, 0.3f, 1.7f}});
    const Vector3 end = At(bezier, 1.0f);
    // Compared with exact equality: 4.1, 0.3 and 1.7 have no exact binary form, so blending with
    // rounded weights could miss the last control point by a bit.
    EXPECT_EQ(end.x, 4.1f);
    EXPECT_EQ(end.y, 0.3f);
    EXPECT_EQ(end.z, 1.7f);

    // No points give the origin. A single point is returned as it is, even by arc length, where
    // the total length is zero and must not be divided by.
    Curve empty;
    EXPECT_TRUE(Vector3Near(At(empty, 0.5f), {0, 0, 0}, 0.0f));
    AddPoints(empty, {{1, 2, 3}});
    EXPECT_TRUE(Vector3Near(At(empty, 0.5f, true), {1, 2, 3}, 0.0f));
}

TEST(Curve, SegmentPolynomialsClampTheirParameter) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN counts as 0, and values outside 0 to 1 go to the nearer end. Bezier then ends on its
    // fourth value, while Catmull-Rom starts on its second, since its segment runs between the
    // middle two.
    EXPECT_EQ(Curve::EvalBSpline(1, 2, 3, 4, nan), Curve::EvalBSpline(1, 2, 3, 4, 0));
    EXPECT_EQ(Curve::EvalBezier(1, 2, 3, 4, 7.0f), 4.0f);
    EXPECT_EQ(Curve::EvalCatmullRom(1, 2, 3, 4, -3.0f), 2.0f);
}

TEST(Curve, LengthsAndArcLengthEvaluation) {
    Curve linear;
    AddPoints(linear, {{0, 0, 0}, {3, 4, 0}, {3, 4, 12}});
    // No type was set, and the length is that of straight segments: 5 + 12 = 17.
    EXPECT_FLOAT_EQ(linear.GetLength(), 17.0f);
    // Arc length 8.5 is 3.5 along the 12-long segment.
    EXPECT_TRUE(Vector3Near(At(linear, 0.5f, true), {3, 4, 3.5f}, 1e-5f));

    Curve spline;
    spline.SetType(Curve::kBSpline);
    AddPoints(spline, {{0, 0, 0}, {1, 0, 0}, {1, 5, 0}, {8, 5, 2}, {8, 6, 2}});
    const float length = spline.GetLength();
    EXPECT_GT(length, 0.0f);
    // Samples are stored with the point that starts a segment. Point 4 is the last one and starts
    // none, so its table is empty.
    EXPECT_EQ(spline.GetPoint(0).samples.GetCount(), Curve::kSamplesPerSegment);
    EXPECT_EQ(spline.GetPoint(4).samples.GetCount(), 0u);
    // Distance travelled along the curve grows with t.
    float travelled = 0.0f;
    Vector3 previous = At(spline, 0.0f, true);
    for (int i = 1; i <= 200; ++i) {
        const float t = static_cast<float>(i) / 200;
        const Vector3 p = At(spline, t, true);
        travelled += (p - previous).Length();
        // The summed steps may stray from t times the length by 3 percent plus 0.05, which leaves
        // room for the sampled table and for short chords cutting corners.
        EXPECT_GE(travelled, t * length * 0.97f - 0.05f) << t;
        EXPECT_LE(travelled, t * length * 1.03f + 0.05f) << t;
        previous = p;
    }
    EXPECT_TRUE(Vector3Near(At(spline, 1.0f, true), {8, 6, 2}, 1e-5f));
    EXPECT_TRUE(Vector3Near(At(spline, 0.0f, true), {0, 0, 0}, 1e-2f)) << "stays on the first segment";

    // Moving a point invalidates the tables; the next arc-length evaluation rebuilds them.
    EXPECT_NE(spline.GetFlags() & Curve::kFlagLengthsValid, 0);
    ASSERT_TRUE(spline.SetPointPosition(4, {8, 16, 2}));
    EXPECT_EQ(spline.GetFlags() & Curve::kFlagLengthsValid, 0);
    At(spline, 0.3f, true);
    EXPECT_NE(spline.GetFlags() & Curve::kFlagLengthsValid, 0);
    // The last point moved from y = 6 to y = 16, so the rebuilt length must be larger; a stale one
    // would equal the old value.
    EXPECT_GT(spline.GetLength(), length);
}

TEST(Curve, DuplicatePointsGiveZeroLengthSegments) {
    for (u8 type : {Curve::kLinear, Curve::kCatmullRom}) {
        Curve curve;
        curve.SetType(type);
        // Three equal points make two segments of length zero. Finding the position within such a
        // segment by dividing by its length would give NaN, which the finiteness check catches.
        AddPoints(curve, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {4, 0, 0}});
        for (float t : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f}) {
            const Vector3 p = At(curve, t, true);
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << int(type) << " " << t;
        }
        EXPECT_TRUE(Vector3Near(At(curve, 1.0f, true), {4, 0, 0}, 1e-5f));
    }
}

TEST(Curve, PointEditing) {
    Curve curve;
    AddPoints(curve, {{0, 0, 0}, {5, -1, 2}, {2, 3, -4}});
    EXPECT_TRUE(Vector3Near(curve.GetBounds().min, {0, -1, -4}, 0.0f));
    EXPECT_TRUE(Vector3Near(curve.GetBounds().max, {5, 3, 2}, 0.0f));

    // Index 3 is one past the end. The call fails and the far-off position must not widen the
    // bounds.
    EXPECT_FALSE(curve.SetPointPosition(3, {100, 100, 100}));
    EXPECT_TRUE(Vector3Near(curve.GetBounds().max, {5, 3, 2}, 0.0f));

    curve.GetLength();
    // An index out of range removes nothing, yet the cached lengths built on the line before are
    // still marked stale.
    curve.RemovePoint(7);
    EXPECT_EQ(curve.GetPointCount(), 3u);
    EXPECT_EQ(curve.GetFlags() & Curve::kFlagLengthsValid, 0);
    curve.RemovePoint(1);
    EXPECT_EQ(curve.GetPointCount(), 2u);
    // Removing (5, -1, 2) shrinks the bounds, so they are recomputed from the remaining points and
    // not just extended.
    EXPECT_TRUE(Vector3Near(curve.GetBounds().max, {2, 3, 0}, 0.0f));
    EXPECT_TRUE(Vector3Near(curve.GetPoint(1).position, {2, 3, -4}, 0.0f));

    curve.Clear();
    EXPECT_EQ(curve.GetPointCount(), 0u);
    EXPECT_TRUE(Vector3Near(curve.GetBounds().max, {0, 0, 0}, 0.0f));
    EXPECT_EQ(curve.GetLength(), 0.0f);
}

TEST(Curve, AllocationFailures) {
    Curve curve;
    curve.SetType(Curve::kBSpline);
    AddPoints(curve, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {3, 1, 0}});
    float length = 0.0f;
    Vector3 p;
    {
        // Inside this block storage is refused. The new point is rejected with the old four
        // intact, and length and arc-length evaluation must work without the sample tables.
        RefusingAllocator refuse;
        EXPECT_FALSE(curve.AddPoint({9, 9, 9}));
        EXPECT_EQ(curve.GetPointCount(), 4u);
        length = curve.GetLength();
        curve.Evaluate(p, 0.5f, true);
    }
    EXPECT_GT(length, 0.0f) << "lengths are still computed without samples";
    EXPECT_EQ(curve.GetPoint(0).samples.GetCount(), 0u);
    EXPECT_TRUE(std::isfinite(p.x));
}

// Has no expectations on the results. Converting NaN or infinity to an integer index is undefined
// in C++, so the parameter and the lengths built from such points must be tamed before they pick a
// segment.
TEST(Curve, NonFiniteValuesNeverFault) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (u8 type : {Curve::kLinear, Curve::kBSpline, Curve::kBezier, Curve::kCatmullRom}) {
        Curve curve;
        curve.SetType(type);
        AddPoints(curve, {{0, 0, 0}, {nan, 1, 0}, {inf, 2, 0}, {1, -inf, 0}, {2, 2, 2}});
        for (float t : {nan, -inf, 0.0f, 0.37f, 1.0f, inf}) {
            At(curve, t, false);
            At(curve, t, true);
        }
    }
}

}  // namespace
