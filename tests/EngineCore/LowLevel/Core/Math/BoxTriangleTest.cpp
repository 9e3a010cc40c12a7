// Box::IntersectsTriangle against a plain separating-axis search over all
// thirteen axes, on random boxes and triangles.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "EngineCore/LowLevel/Core/Math/BoundingVolume.h"

namespace {

// Uses double so that the reference does not share the rounding of the float code it checks.
struct V {
    double x, y, z;
};

V Sub(V a, V b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V Cross(V a, V b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(V a, V b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The largest gap between the projected box and triangle over the axes,
// in units of length: positive means separated.
double LargestGap(const V low, const V high, const V t[3]) {
    const V unit[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const V edges[3] = {Sub(t[1], t[0]), Sub(t[2], t[1]), Sub(t[0], t[2])};
    std::vector<V> axes(unit, unit + 3);
    // Three box face normals, the triangle normal and nine edge cross products make up the
    // thirteen axes.
    axes.push_back(Cross(edges[0], edges[1]));
    for (const V& e : edges) {
        for (const V& u : unit) {
            axes.push_back(Cross(e, u));
        }
    }
    double gap = -1e300;
    for (const V& a : axes) {
        const double length = std::sqrt(Dot(a, a));
        // The cross product vanishes when an edge is parallel to a box axis or the triangle is
        // degenerate. Such an axis separates nothing, and dividing by its length would produce NaN
        // or noise.
        if (length < 1e-9) {
            continue;
        }
        double boxLow = 1e300, boxHigh = -1e300, triLow = 1e300, triHigh = -1e300;
        for (u32 c = 0; c < 8; ++c) {
            // The bits of c choose the corner: c = 5, binary 101, takes high x, low y and high z.
            const V corner = {(c & 1) ? high.x : low.x, (c & 2) ? high.y : low.y, (c & 4) ? high.z : low.z};
            const double p = Dot(corner, a) / length;
            boxLow = std::fmin(boxLow, p);
            boxHigh = std::fmax(boxHigh, p);
        }
        for (u32 k = 0; k < 3; ++k) {
            const double p = Dot(t[k], a) / length;
            triLow = std::fmin(triLow, p);
            triHigh = std::fmax(triHigh, p);
        }
        // One difference is positive if the intervals are apart. Box 0 to 1 and triangle 1.5 to 2
        // give 0.5; overlapping intervals leave both negative. One separating axis is enough, so
        // the largest value over all axes decides.
        gap = std::fmax(gap, std::fmax(triLow - boxHigh, boxLow - triHigh));
    }
    return gap;
}

TEST(BoxTriangle, AgreesWithASearchOverEveryAxis) {
    // A fixed seed repeats the same cases on a given standard library, so a failing case number
    // can be reproduced.
    std::mt19937 random(20261217);
    std::uniform_real_distribution<float> place(-4.0f, 4.0f);
    std::uniform_real_distribution<float> size(0.05f, 3.0f);
    u32 hits = 0;
    u32 compared = 0;
    for (u32 i = 0; i < 100000; ++i) {
        const Vector3 low = {place(random), place(random), place(random)};
        // Sizes start at 0.05, so low stays below high on all three axes and no box is flat.
        const Box box = {low, {low.x + size(random), low.y + size(random), low.z + size(random)}};
        Vector3 p[3];
        for (Vector3& corner : p) {
            corner = {place(random), place(random), place(random)};
        }
        // Every eighth triangle is a sliver along one edge.
        if (i % 8 == 0) {
            // The third corner is the midpoint of the first edge raised by 0.001 in y, which
            // leaves a triangle normal close to zero and tests how the code copes with it.
            p[2] = {p[0].x + (p[1].x - p[0].x) * 0.5f, p[0].y + (p[1].y - p[0].y) * 0.5f + 1e-3f,
                    p[0].z + (p[1].z - p[0].z) * 0.5f};
        }
        const V t[3] = {{p[0].x, p[0].y, p[0].z}, {p[1].x, p[1].y, p[1].z}, {p[2].x, p[2].y, p[2].z}};
        const double gap =
            LargestGap({box.min.x, box.min.y, box.min.z}, {box.max.x, box.max.y, box.max.z}, t);
        if (std::fabs(gap) < 1e-4) {
            continue;  // touching within rounding: either answer is right
        }
        ++compared;
        const bool expected = gap < 0.0;
        hits += expected;
        ASSERT_EQ(box.IntersectsTriangle(p[0], p[1], p[2]), expected) << "case " << i << " gap " << gap;
    }
    // The skipped near-contact cases must stay a small share; otherwise the tolerance would be
    // hiding disagreements.
    EXPECT_GT(compared, 99000u);
    // Both answers are well represented.
    EXPECT_GT(hits, 5000u);
    EXPECT_LT(hits, compared - 5000u);
}

TEST(BoxTriangle, ContactCases) {
    // The corner (1, 1, 1) lies on x + y + z = 3. The triangle with sum 2.5 therefore cuts the
    // corner off and hits, while the one with sum 3.5 passes outside. Sharing only the face x = 1
    // counts as a hit, unlike the frustum's box test, where contact is outside.
    const Box box = {{-1, -1, -1}, {1, 1, 1}};
    const struct {
        const char* name;
        Vector3 p, q, r;
        bool hit;
    } cases[] = {
        {"inside", {-0.1f, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0}, true},
        {"around the box", {-10, -10, 0}, {10, -10, 0}, {0, 10, 0}, true},
        {"plane beside a face", {-10, -10, 1.5f}, {10, -10, 1.5f}, {0, 10, 1.5f}, false},
        {"across a corner's diagonal plane", {2.5f, 0, 0}, {0, 2.5f, 0}, {0, 0, 2.5f}, true},
        {"past the corner's diagonal plane", {3.5f, 0, 0}, {0, 3.5f, 0}, {0, 0, 3.5f}, false},
        {"touching a face", {1, -0.5f, -0.5f}, {3, 0, 0}, {1, 0.5f, 0.5f}, true},
        {"only an edge axis separates", {1.5f, 1.5f, -3}, {3, 0.2f, 0}, {0.2f, 3, 3}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(box.IntersectsTriangle(c.p, c.q, c.r), c.hit) << c.name;
    }
}

}  // namespace
