/*
 * Tests segments against a capsule, given as a Cylinder whose two end points are rounded off by
 * its radius. IntersectsCapsule and IntersectCapsule must agree on whether there is a hit, and the
 * latter also writes a distance.
 */
#include <gtest/gtest.h>

#include "EngineCore/LowLevel/Core/Math/Segment.h"

namespace {

TEST(SegmentCapsule, PassesWithinTheRadiusOfTheAxisSegment) {
    // The caps reach 0.5 beyond the axis ends, so the top is at y = 2.5: a pass at 2.4 hits and
    // one at 2.6 misses.
    const Cylinder capsule = {{0, 0, 0}, {0, 2, 0}, 0.5f};
    struct Case {
        const char* name;
        Segment segment;
        bool hits;
    };
    const Case cases[] = {
        {"through the middle", {{-3, 1, 0}, {3, 1, 0}}, true},
        {"grazing the side", {{-3, 1, 0.49f}, {3, 1, 0.49f}}, true},
        {"beside it", {{-3, 1, 0.51f}, {3, 1, 0.51f}}, false},
        {"over the round end", {{-3, 2.4f, 0}, {3, 2.4f, 0}}, true},
        {"past the round end", {{-3, 2.6f, 0}, {3, 2.6f, 0}}, false},
        {"stopping short", {{-3, 1, 0}, {-1, 1, 0}}, false},
        {"along the axis", {{0, -5, 0}, {0, 5, 0}}, true},
        {"parallel outside", {{1, -5, 0}, {1, 5, 0}}, false},
        {"a point inside", {{0, 1, 0.2f}, {0, 1, 0.2f}}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.segment.IntersectsCapsule(capsule), c.hits) << c.name;
        // The value is squared and is written on a miss too. From (-3, 1, 0) to the axis middle
        // (0, 1, 0) it is 9.
        float distance = -1.0f;
        EXPECT_EQ(c.segment.IntersectCapsule(capsule, distance), c.hits) << c.name;
        // Always to the middle of the axis, not to the hit.
        EXPECT_FLOAT_EQ(distance, (Vector3{0, 1, 0} - c.segment.start).LengthSquared()) << c.name;
    }
}

TEST(SegmentCapsule, DegenerateAxisIsASphere) {
    const Cylinder capsule = {{1, 1, 1}, {1, 1, 1}, 1.0f};
    // The extra parentheses keep the commas inside the braces from splitting the macro argument.
    EXPECT_TRUE((Segment{{-5, 1, 1}, {5, 1, 1}}.IntersectsCapsule(capsule)));
    EXPECT_FALSE((Segment{{-5, 2.1f, 1}, {5, 2.1f, 1}}.IntersectsCapsule(capsule)));
}

}  // namespace
