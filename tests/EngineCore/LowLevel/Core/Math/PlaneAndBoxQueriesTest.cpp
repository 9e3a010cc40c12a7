// Planes from a normal and a point, inclusive point-in-box tests and the
// translation of a node by space.

#include <gtest/gtest.h>

#include "EngineCore/LowLevel/Core/Math/BoundingVolume.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"

namespace {

TEST(PlaneFromNormalAndPoint, NormalisesAndPassesThroughThePoint) {
    // The normal (0, 0, 4) is scaled to unit length, so c is 1 and d is -(1 * 3) = -3. Without
    // that scaling the point at z = 5 would measure 4 * 5 - 12 = 8 instead of 2.
    const Plane p = Plane::FromNormalAndPoint({0, 0, 4}, {1, 2, 3});
    EXPECT_FLOAT_EQ(p.c, 1.0f);
    EXPECT_FLOAT_EQ(p.d, -3.0f);
    EXPECT_FLOAT_EQ(p.Distance({7, -5, 3}), 0.0f);
    EXPECT_FLOAT_EQ(p.Distance({0, 0, 5}), 2.0f);

    // A normal too short to normalise gives the zero plane.
    const Plane zero = Plane::FromNormalAndPoint({1e-6f, 0, 0}, {1, 2, 3});
    // Compared exactly, d included: the point (1, 2, 3) must leave no trace in the result.
    EXPECT_EQ(zero.a, 0.0f);
    EXPECT_EQ(zero.b, 0.0f);
    EXPECT_EQ(zero.c, 0.0f);
    EXPECT_EQ(zero.d, 0.0f);
}

TEST(BoxContainsPoint, BoundsAreInclusive) {
    const Box box = {{-1, 0, 2}, {1, 3, 4}};
    // An inner point and the two extreme corners come first. The others step just past one face
    // while the remaining coordinates stay inside, so a failure points to a single comparison.
    const struct {
        Vector3 p;
        bool inside;
    } cases[] = {
        {{0, 1, 3}, true},         {{-1, 0, 2}, true},       {{1, 3, 4}, true},        {{1.0001f, 1, 3}, false},
        {{0, -0.0001f, 3}, false}, {{0, 1, 4.0001f}, false}, {{0, 1, 1.9999f}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(box.ContainsPoint(c.p), c.inside) << c.p.x << " " << c.p.y << " " << c.p.z;
    }
}

TEST(TransformTranslationBySpace, GlobalParentAndOther) {
    Transform parent;
    Transform child;
    parent.SetTranslation({10, 0, 0}, Transform::kSpaceParent);
    child.SetParent(&parent, false);
    child.SetOptions(Transform::kFollowPosition | Transform::kFollowOrientation);
    child.SetTranslation({1, 2, 3}, Transform::kSpaceParent);
    // Dirty: computed through the parent.
    const Vector3 global = child.GetTranslation(Transform::kSpaceGlobal);
    EXPECT_FLOAT_EQ(global.x, 11.0f);
    EXPECT_FLOAT_EQ(global.y, 2.0f);
    // Once both nodes are updated, the same 10 + 1 = 11 has to come from clean nodes.
    parent.Update();
    child.Update();
    EXPECT_FLOAT_EQ(child.GetTranslation(Transform::kSpaceGlobal).x, 11.0f);
    EXPECT_FLOAT_EQ(child.GetTranslation(Transform::kSpaceParent).x, 1.0f);
    // In its own space the node sits at the origin, so the result is zero although its translation
    // is (1, 2, 3).
    const Vector3 other = child.GetTranslation(Transform::kSpaceLocal);
    EXPECT_EQ(other.x, 0.0f);
    EXPECT_EQ(other.z, 0.0f);
    // Unparented: the local translation.
    EXPECT_FLOAT_EQ(parent.GetTranslation(Transform::kSpaceGlobal).x, 10.0f);
    child.SetParent(nullptr, false);
}

}  // namespace
