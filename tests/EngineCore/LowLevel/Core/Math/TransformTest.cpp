/*
 * Exercises the Transform node hierarchy: links between parents and children, conversions between
 * spaces, and the cached global values. Setters change a node's own values and leave it dirty; a
 * dirty node answers global queries by walking its ancestors, while Update refreshes the ancestors
 * first and then stores the matrix and rotation that clean nodes read back. Many tests therefore
 * ask the same question before and after Update and expect equal answers. The last groups cover
 * non-finite input, reading published values from a second thread, and the inverse matrix. Random
 * inputs come from fixed seeds, so failures repeat.
 */
#include "EngineCore/LowLevel/Core/Math/Transform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <thread>

#include "support/MathExpect.h"

// Gives a writable reference to a node's cached global matrix, so that a test can alter its w
// element without going through a setter or Update.
struct TransformTestAccess {
    static Matrix44& GlobalMatrix(Transform& node) { return node.mGlobalMatrix; }
};

namespace {

// Returns the result by value, which lets rotations be written inline as arguments. The angle is
// in radians.
Quaternion AxisAngle(const Vector3& axis, float angle) {
    Quaternion q;
    Quaternion::SetFromAxisAngle(q, axis, angle);
    return q;
}

// Works on dirty and clean nodes alike, so the same call can check the computed path before Update
// and the cached path after it.
Vector3 GlobalPosition(const Transform& node) {
    Vector3 p;
    node.GetGlobalTranslation(p);
    return p;
}

TEST(Transform, ChildFollowsParentAndKeepsGlobalWhenDetached) {
    Transform parent, child;
    parent.SetTranslation({10, 0, 0}, Transform::kSpaceParent);
    child.SetParent(&parent, false);
    child.SetTranslation({1, 0, 0}, Transform::kSpaceParent);
    EXPECT_TRUE(Vector3Near(GlobalPosition(child), {11, 0, 0}, 0.0f)) << "dirty path";
    // Updating the child alone has to clean the parent as well, because the child's global matrix
    // is built from the parent's.
    child.Update();
    EXPECT_EQ(child.GetFlags() & Transform::kDirty, 0u);
    EXPECT_EQ(parent.GetFlags() & Transform::kDirty, 0u) << "parent updated first";
    EXPECT_TRUE(Vector3Near(GlobalPosition(child), {11, 0, 0}, 0.0f)) << "cached path";

    // With true, the global position moves into the local translation: 10 from the parent plus 1
    // of its own becomes 11.
    child.SetParent(nullptr, true);
    EXPECT_EQ(parent.GetFirstChild(), nullptr);
    EXPECT_EQ(child.GetFlags() & Transform::kHasParent, 0u);
    EXPECT_TRUE(Vector3Near(child.GetTranslation(), {11, 0, 0}, 1e-6f));
    child.Update();
    EXPECT_TRUE(Vector3Near(GlobalPosition(child), {11, 0, 0}, 1e-6f));
}

TEST(Transform, ReparentingKeepsTheGlobalMatrix) {
    std::mt19937 random(17);
    Transform a, b, node;
    a.SetTranslation(RandomVector(random, 5), Transform::kSpaceParent);
    a.SetRotation(RandomQuaternion(random), Transform::kSpaceParent);
    // The scale is uniform on purpose: an uneven one above a rotated child would add shear to the
    // global matrix, which is harder to carry over to a new parent.
    a.SetScale({2, 2, 2});
    b.SetTranslation(RandomVector(random, 5), Transform::kSpaceParent);
    b.SetRotation(RandomQuaternion(random), Transform::kSpaceParent);
    node.SetParent(&a, false);
    node.SetTranslation(RandomVector(random, 5), Transform::kSpaceParent);
    node.SetRotation(RandomQuaternion(random), Transform::kSpaceParent);
    node.Update();
    // This must be a copy, since the node's own matrix is rewritten by the later Update.
    const Matrix44 before = node.GetGlobalMatrix();
    node.SetParent(&b, true);
    EXPECT_EQ(b.GetFirstChild(), &node);
    node.Update();
    EXPECT_TRUE(MatrixNear(node.GetGlobalMatrix(), before, 1e-4f));
}

TEST(Transform, SiblingListsAndInvalidation) {
    Transform parent, first, second, third, grandchild;
    first.SetParent(&parent, false);
    second.SetParent(&parent, false);
    third.SetParent(&parent, false);
    grandchild.SetParent(&second, false);
    // New children go to the head of the list, so the order is third, second, first.
    EXPECT_EQ(parent.GetFirstChild(), &third);
    EXPECT_EQ(third.GetNextSibling(), &second);
    // These three calls clean all five nodes, as parents are updated along the way. Only then do
    // the dirty flags checked below prove that Invalidate reached every descendant.
    grandchild.Update();
    third.Update();
    first.Update();
    parent.Invalidate();
    for (const Transform* node : {&parent, &first, &second, &third, &grandchild}) {
        EXPECT_NE(node->GetFlags() & Transform::kDirty, 0u);
    }
    second.SetParent(nullptr, false);  // from the middle of the list
    EXPECT_EQ(third.GetNextSibling(), &first);
    EXPECT_EQ(second.GetNextSibling(), nullptr);
    first.SetParent(nullptr, false);  // from the end
    EXPECT_EQ(third.GetNextSibling(), nullptr);
    third.SetParent(nullptr, false);  // the head
    EXPECT_EQ(parent.GetFirstChild(), nullptr);

    // A node never becomes its own ancestor.
    second.SetParent(&grandchild, false);
    // The grandchild already hangs below second, so this link would close a loop. The request is
    // refused and second stays without a parent.
    EXPECT_EQ(second.GetParent(), nullptr);
    grandchild.SetParent(&grandchild, false);
    // Refusing a node as its own parent also leaves its existing link in place.
    EXPECT_EQ(grandchild.GetParent(), &second);
}

TEST(Transform, GlobalRotationSettersAndComposition) {
    std::mt19937 random(3);
    Transform root, parent, child;
    parent.SetParent(&root, false);
    child.SetParent(&parent, false);
    root.SetRotation(RandomQuaternion(random), Transform::kSpaceParent);
    parent.SetRotation(RandomQuaternion(random), Transform::kSpaceParent);

    const Quaternion q = RandomQuaternion(random);
    // The local rotation has to be solved so that, after both rotated ancestors are applied, the
    // global result is q.
    child.SetRotation(q, Transform::kSpaceGlobal);
    Quaternion global;
    child.GetGlobalRotation(global);
    EXPECT_TRUE(SameRotation(global, q, 1e-5f)) << "dirty chain";
    child.Update();
    EXPECT_TRUE(SameRotation(child.GetCachedGlobalRotation(), q, 1e-5f));

    // Rotate in space 0: the global rotation becomes the former local rotation then q.
    const Quaternion turn = RandomQuaternion(random);
    Quaternion expected;
    // The first factor is the local rotation, not the global one, so the ancestors' turns do not
    // appear in the expected result.
    Quaternion::Multiply(expected, child.GetRotation(), turn);
    child.Rotate(turn, Transform::kSpaceGlobal);
    child.GetGlobalRotation(global);
    EXPECT_TRUE(SameRotation(global, expected, 1e-5f));
    expected = child.GetRotation();
    child.Update();
    // Even the identity changes this node: its global rotation becomes what its local rotation
    // was. Do not treat such a call as a no-op.
    child.Rotate(Quaternion::Identity(), Transform::kSpaceGlobal);
    child.GetGlobalRotation(global);
    EXPECT_TRUE(SameRotation(global, expected, 1e-5f));

    // Local rotation and its inverse cancel.
    const Quaternion before = child.GetRotation();
    // The conjugate undoes a turn only for unit quaternions, which the tolerance here relies on.
    child.Rotate(turn, Transform::kSpaceLocal);
    child.Rotate(turn.Conjugate(), Transform::kSpaceLocal);
    EXPECT_TRUE(SameRotation(child.GetRotation(), before, 1e-5f));
}

TEST(Transform, ComposeParentRotationsOrder) {
    // Non-commuting turns show the order: outermost inheriting ancestor first.
    const Quaternion a = AxisAngle({1, 0, 0}, 0.7f), b = AxisAngle({0, 1, 0}, 0.4f), c = AxisAngle({0, 0, 1}, 1.1f);
    // Parents are declared before their children, so at the end of the scope the children are
    // destroyed first.
    Transform top, middle, bottom;
    middle.SetParent(&top, false);
    bottom.SetParent(&middle, false);
    top.SetRotation(a, Transform::kSpaceParent);
    middle.SetRotation(b, Transform::kSpaceParent);
    bottom.SetRotation(c, Transform::kSpaceParent);

    const Quaternion q = AxisAngle({1, 1, 0}, 0.3f);
    Quaternion expected = q, composed = q;
    // Conjugates are multiplied on from the top node down to the node's own rotation c. The output
    // is also the first input, so Multiply has to cope with that aliasing.
    for (const Quaternion& r : {a, b, c}) {
        Quaternion::Multiply(expected, expected, r.Conjugate());
    }
    bottom.ComposeParentRotations(composed);
    EXPECT_TRUE(SameRotation(composed, expected, 1e-6f));

    // The chain stops at a node that does not follow its parent's orientation.
    middle.SetOptions(Transform::kFollowPosition);
    // The middle node's own rotation b still counts; only a, which lies above the broken link,
    // drops out.
    expected = q;
    composed = q;
    for (const Quaternion& r : {b, c}) {
        Quaternion::Multiply(expected, expected, r.Conjugate());
    }
    bottom.ComposeParentRotations(composed);
    EXPECT_TRUE(SameRotation(composed, expected, 1e-6f));

    // A node without a rotation is skipped.
    Transform plain;
    plain.Update();
    // The tolerance of zero requires the input to come back unrotated, not just nearly so.
    composed = q;
    plain.ComposeParentRotations(composed);
    EXPECT_TRUE(SameRotation(composed, q, 0.0f));
}

TEST(Transform, GlobalToLocalRotationMatchesTheScalarProducts) {
    // General turns and a general start: every lane and sign of the
    // product shows.
    std::mt19937 random(11);
    for (int round = 0; round < 20; ++round) {
        // Node 0 is the root and node 3 the leaf. Array elements are destroyed from the last to
        // the first, so each child goes before its parent.
        Transform nodes[4];
        Quaternion rotations[4];
        for (u32 i = 0; i < 4; ++i) {
            if (i > 0) {
                nodes[i].SetParent(&nodes[i - 1], false);
            }
            rotations[i] = RandomQuaternion(random);
            nodes[i].SetRotation(rotations[i], Transform::kSpaceParent);
        }
        // Not of unit length (its squares add up to 0.87), so a stray normalisation in the product
        // would show as well.
        const Quaternion start = {0.3f, -0.5f, 0.2f, 0.7f};
        // Compares component by component, because q and -q stand for the same rotation and a
        // comparison of rotations could hide a flipped sign.
        const auto expectNear = [](const Quaternion& actual, const Quaternion& expected) {
            EXPECT_NEAR(actual.x, expected.x, 1e-5f);
            EXPECT_NEAR(actual.y, expected.y, 1e-5f);
            EXPECT_NEAR(actual.z, expected.z, 1e-5f);
            EXPECT_NEAR(actual.w, expected.w, 1e-5f);
        };

        // All dirty: the node's rotation, then each ancestor's.
        Quaternion expected = start;
        for (int i = 3; i >= 0; --i) {
            Quaternion::Multiply(expected, expected, rotations[i]);
        }
        Quaternion q = start;
        nodes[3].GlobalToLocalRotation(q);
        expectNear(q, expected);

        // A clean ancestor ends the walk with its cached global rotation.
        nodes[1].Update();
        // Nodes 0 and 1 are now clean while 2 and 3 are dirty. The walk must take the local
        // rotations of 3 and 2 and then the cached global rotation of 1; multiplying in node 0 too
        // would count it twice.
        nodes[2].Invalidate();
        expected = start;
        Quaternion::Multiply(expected, expected, nodes[3].GetRotation());
        Quaternion::Multiply(expected, expected, nodes[2].GetRotation());
        Quaternion::Multiply(expected, expected, nodes[1].GetCachedGlobalRotation());
        q = start;
        nodes[3].GlobalToLocalRotation(q);
        expectNear(q, expected);
    }
}

TEST(Transform, UpdateRecomputesFlags) {
    struct Case {
        Vector3 scale;
        bool hasScale;
    };
    // Deviations from 1 of 0.0005 are ignored, while 0.002 and 0.0015 count as scale. The last
    // case deviates downwards and on another axis.
    const Case cases[] = {{{1.0005f, 1, 1}, false}, {{1.002f, 1, 1}, true}, {{1, 0.9985f, 1}, true}};
    for (const Case& c : cases) {
        Transform node;
        node.SetScale(c.scale);
        node.Update();
        EXPECT_EQ((node.GetFlags() & Transform::kHasScale) != 0, c.hasScale) << c.scale.x << " " << c.scale.y;
    }

    Transform node;
    // A length of 2 is reduced to 1 by Update, which leaves the identity. The setters raise flags
    // without judging the value; Update then clears both, for the identity and for the zero
    // translation.
    node.SetRotation({0, 0, 0, 2}, Transform::kSpaceParent);
    node.SetTranslation({0, 0, 0}, Transform::kSpaceParent);
    EXPECT_NE(node.GetFlags() & (Transform::kHasRotation | Transform::kHasTranslation), 0u);
    node.Update();
    EXPECT_EQ(node.GetRotation().w, 1.0f);
    EXPECT_EQ(node.GetFlags() & (Transform::kHasRotation | Transform::kHasTranslation), 0u);
}

TEST(Transform, ShearOnTheMatrixDiffersFromLocalToParent) {
    Transform node;
    node.SetShear({0.5f, 0, 0.25f});
    node.Update();
    // Row 2 gets shear.z * (row 1 already sheared), so an extra 0.5 * 0.25 on X.
    EXPECT_TRUE(Vector3Near(node.GetGlobalMatrix().GetRow(1), {0.5f, 1, 0}, 1e-7f));
    EXPECT_TRUE(Vector3Near(node.GetGlobalMatrix().GetRow(2), {0.125f, 0.25f, 1}, 1e-7f));
    // For a point, the shear terms read the original components: y gains 0.25 * 1, but x is
    // computed from the old y of 0, so the 0.125 seen in the matrix row does not appear.
    Vector3 p = {0, 0, 1};
    node.LocalToParent(p, true, true, true, true);
    EXPECT_TRUE(Vector3Near(p, {0, 0.25f, 1}, 1e-7f));
    // Just one shear term acts on this point, so the result equals matrix row 1.
    p = {0, 1, 0};
    node.LocalToParent(p, true, true, true, true);
    EXPECT_TRUE(Vector3Near(p, {0.5f, 1, 0}, 1e-7f));
}

// Builds root -> middle -> leaf with the given options on the two children.
struct Chain {
    // Members are destroyed in reverse order, so the declaration order makes leaf go before middle
    // and middle before root.
    Transform root, middle, leaf;
    // The generator is taken by reference, so successive chains built from one generator get
    // different poses.
    explicit Chain(u32 options, std::mt19937& random) {
        middle.SetParent(&root, false);
        leaf.SetParent(&middle, false);
        middle.SetOptions(options);
        leaf.SetOptions(options);
        for (Transform* node : {&root, &middle, &leaf}) {
            node->SetTranslation(RandomVector(random, 4), Transform::kSpaceParent);
            node->SetRotation(RandomQuaternion(random), Transform::kSpaceParent);
            // An uneven scale makes the order of scaling and rotating visible in the results.
            node->SetScale({1.5f, 0.5f, 2.0f});
        }
    }
};

TEST(Transform, ConversionsAgreeWithTheCachedMatrix) {
    std::mt19937 random(23);
    // The sets range from every option, through following without all of them, to position only
    // and none, so each kind of link in the ancestor walk is compared with the matrix.
    const u32 optionSets[] = {Transform::kOptionMask,
                              Transform::kFollowPosition | Transform::kFollowOrientation |
                                  Transform::kPositionUsesParentRotation | Transform::kPositionUsesParentScale,
                              Transform::kFollowPosition, 0};
    for (u32 options : optionSets) {
        Chain chain(options, random);
        const Vector3 local = RandomVector(random, 3);
        Vector3 dirty = local;
        // This conversion has to run before Update, while the leaf is still dirty; afterwards the
        // same call would take the cached path and the comparison would be empty.
        chain.leaf.LocalToGlobal(dirty, true, true, true, true);
        chain.leaf.Update();
        Vector3 cached = local;
        chain.leaf.LocalToGlobal(cached, true, true, true, true);
        EXPECT_TRUE(Vector3Near(dirty, cached, 1e-4f)) << std::hex << options;

        Vector3 back = cached;
        // Going back from the cached result must restore the starting point, which ties the
        // inverse conversion to the forward one.
        chain.leaf.GlobalToLocal(back, true, true, true, true);
        EXPECT_TRUE(Vector3Near(back, local, 1e-4f)) << std::hex << options;

        Vector3 position;
        chain.leaf.ComputeGlobalTranslation(position);
        EXPECT_TRUE(Vector3Near(position, GlobalPosition(chain.leaf), 1e-4f)) << std::hex << options;
    }
}

TEST(Transform, TranslateAndSetTranslationBySpace) {
    Transform parent, child;
    child.SetParent(&parent, false);
    parent.SetTranslation({5, 0, 0}, Transform::kSpaceParent);
    parent.SetRotation(AxisAngle({0, 0, 1}, kPi / 2), Transform::kSpaceParent);
    child.SetRotation(AxisAngle({0, 1, 0}, kPi / 2), Transform::kSpaceParent);

    // The parent sits at (5, 0, 0) and is turned by a quarter, so the stored local translation
    // differs from (5, 2, 0); only the global reading must match.
    child.SetTranslation({5, 2, 0}, Transform::kSpaceGlobal);
    EXPECT_TRUE(Vector3Near(GlobalPosition(child), {5, 2, 0}, 1e-5f));
    child.Translate({0, 0, 3}, Transform::kSpaceGlobal);
    EXPECT_TRUE(Vector3Near(GlobalPosition(child), {5, 2, 3}, 1e-5f));

    const Vector3 before = child.GetTranslation();
    child.Translate({1, 0, 0}, Transform::kSpaceLocal);
    Vector3 moved;
    // A step in local space is turned by the node's own rotation before it is added, while a step
    // in parent space is added as it is.
    child.GetRotation().RotateVector(moved, {1, 0, 0});
    EXPECT_TRUE(Vector3Near(child.GetTranslation(), before + moved, 1e-6f));
    child.Translate({1, 2, 3}, Transform::kSpaceParent);
    EXPECT_TRUE(Vector3Near(child.GetTranslation(), before + moved + Vector3{1, 2, 3}, 1e-6f));
}

TEST(Transform, LookAtTurnsMinusZTowardTheTarget) {
    Transform node;
    node.SetTranslation({1, 1, 1}, Transform::kSpaceParent);
    // The direction is (3, 4, 0), of length 5. Minus Z points along (0.6, 0.8, 0), so the Z axis
    // is the negative of that.
    node.LookAt({4, 5, 1}, {0, 0, 1}, 1.0f, Transform::kSpaceGlobal);
    node.Update();
    Vector3 z;
    node.GetGlobalZAxis(z);
    EXPECT_TRUE(Vector3Near(z, {-0.6f, -0.8f, 0}, 1e-5f));

    // Straight up with up = Y: the frame comes from the node's X axis.
    Transform upward;
    upward.Update();
    upward.LookAt({0, 10, 0}, {0, 1, 0}, 1.0f, Transform::kSpaceGlobal);
    upward.Update();
    // With Z at (0, -1, 0) and X kept at (1, 0, 0), Y follows as Z cross X = (0, 0, 1).
    Vector3 x, y;
    upward.GetXAxis(x, Transform::kSpaceGlobal);
    upward.GetGlobalZAxis(z);
    upward.GetGlobalYAxis(y);
    EXPECT_TRUE(Vector3Near(z, {0, -1, 0}, 1e-5f));
    EXPECT_TRUE(Vector3Near(x, {1, 0, 0}, 1e-5f));
    EXPECT_TRUE(Vector3Near(y, {0, 0, 1}, 1e-5f));

    // Half way blends from the current rotation; a negative factor does nothing.
    Transform blended;
    blended.Update();
    // Turning minus Z onto plus X is a quarter turn, so a factor of 0.5 leaves an angle of pi / 4.
    blended.LookAt({10, 0, 0}, {0, 1, 0}, 0.5f, Transform::kSpaceGlobal);
    Quaternion q;
    blended.GetGlobalRotation(q);
    Vector3 axis;
    float angle = 0.0f;
    // Normalised first so that the angle read from it is not distorted by the length left over
    // from blending.
    q.Normalize();
    ASSERT_TRUE(q.ToAxisAngle(axis, angle));
    EXPECT_NEAR(angle, kPi / 4, 1e-5f);
    const Quaternion kept = blended.GetRotation();
    blended.LookAt({0, 0, 10}, {0, 1, 0}, -1.0f, Transform::kSpaceGlobal);
    // A bytewise comparison: the rotation must not be rewritten even with a value that differs by
    // rounding.
    EXPECT_EQ(std::memcmp(&kept, &blended.GetRotation(), sizeof(kept)), 0);
}

TEST(Transform, GlobalTranslationReaders) {
    Transform parent, child;
    child.SetParent(&parent, false);
    parent.SetTranslation({1, 2, 3}, Transform::kSpaceParent);
    child.Update();
    // The child's own translation is zero, but its global one comes from the parent, so the answer
    // depends on the space asked about.
    EXPECT_TRUE(child.HasTranslation(Transform::kSpaceGlobal));
    EXPECT_FALSE(child.HasTranslation(Transform::kSpaceParent));
    EXPECT_FALSE(child.HasTranslation(Transform::kSpaceLocal));
    Transform root, below;
    below.SetParent(&root, false);
    below.Update();
    EXPECT_FALSE(below.HasTranslation(Transform::kSpaceGlobal));

    // The child is clean, so its position is read straight from this matrix. A w of 0 must give
    // the zero vector instead of a division by zero.
    TransformTestAccess::GlobalMatrix(child).m[15] = 0.0f;
    EXPECT_TRUE(Vector3Near(GlobalPosition(child), {0, 0, 0}, 0.0f));
    // With w = 2 the translation (1, 2, 3) is divided to (0.5, 1, 1.5).
    TransformTestAccess::GlobalMatrix(child).m[15] = 2.0f;
    EXPECT_TRUE(Vector3Near(GlobalPosition(child), {0.5f, 1, 1.5f}, 0.0f));
}

TEST(Transform, AxesMeanScaleAndSpheres) {
    Transform parent, child;
    child.SetParent(&parent, false);
    parent.SetScale({2, 2, 2});
    parent.SetTranslation({0, 0, 5}, Transform::kSpaceParent);
    child.SetScale({1, 2, 3});
    child.SetRotation(AxisAngle({0, 0, 1}, kPi / 2), Transform::kSpaceParent);
    // The mean of (1, 2, 3) is 2, multiplied by the parent's mean of 2.
    EXPECT_FLOAT_EQ(child.GetGlobalMeanScale(), 4.0f);

    Vector3 x;
    child.GetXAxis(x, Transform::kSpaceParent);
    EXPECT_TRUE(Vector3Near(x, {0, -1, 0}, 1e-6f));
    child.GetXAxis(x, Transform::kSpaceLocal);
    EXPECT_TRUE(Vector3Near(x, {1, 0, 0}, 0.0f));
    child.GetXAxis(x, Transform::kSpaceGlobal);
    EXPECT_TRUE(Vector3Near(x, {0, -1, 0}, 1e-6f)) << "dirty with a parent";

    Sphere sphere = {{1, 0, 0}, 1};
    // The centre (1, 0, 0) turns to (0, -1, 0), doubles to (0, -2, 0) under the parent and moves
    // by 5 on z. The radius uses the child's largest scale, 3, and leaves out the parent's factor
    // of 2.
    child.LocalToGlobalSphere(sphere);
    EXPECT_TRUE(Vector3Near(sphere.center, {0, -2, 5}, 1e-5f));
    EXPECT_FLOAT_EQ(sphere.radius, 3.0f) << "largest own scale";
    Sphere local = {{0, 0, 0}, 1};
    // Here the radius grows by the root mean square of the scale, sqrt((1 + 4 + 9) / 3), about
    // 2.16, not by the largest component.
    child.LocalToParentSphere(local);
    EXPECT_NEAR(local.radius, std::sqrt(14.0f / 3.0f), 1e-5f);
    Sphere back = {{0, 0, 7}, 2};
    // The steps run backwards: (7 - 5) / 2 = 1 for the centre and 2 / 2 = 1 for the radius.
    parent.GlobalToLocalSphere(back);
    EXPECT_TRUE(Vector3Near(back.center, {0, 0, 1}, 1e-6f));
    EXPECT_NEAR(back.radius, 1.0f, 1e-6f);
}

TEST(Transform, RotateTranslationAroundAPivot) {
    Transform node;
    node.SetTranslation({2, 0, 0}, Transform::kSpaceParent);
    const Quaternion quarter = AxisAngle({0, 0, 1}, kPi / 2);
    node.RotateTranslationAround({1, 0, 0}, quarter, Transform::kSpaceParent);
    // The offset turns opposite to the orientation sense: (1,0,0) -> (0,1,0).
    EXPECT_TRUE(Vector3Near(node.GetTranslation(), {1, 1, 0}, 1e-6f));
    const Quaternion rotation = node.GetRotation();
    EXPECT_EQ(rotation.w, 1.0f) << "orientation unchanged";
    // A space value of 7 is not one of the known spaces; the call must leave the position exactly
    // as it was.
    node.RotateTranslationAround({0, 0, 0}, quarter, 7);
    EXPECT_TRUE(Vector3Near(node.GetTranslation(), {1, 1, 0}, 0.0f));
}

// The script API's rotateAround builds its turn from Euler degrees, each
// negated; the game camera's orbit moves need a positive turn about the
// vertical to increase the bearing atan2(z, x). Only the position moves.
TEST(Transform, RotateTranslationAroundTheVerticalIncreasesTheBearing) {
    constexpr float kDegree = kPi / 180.0f;
    Quaternion turn;
    // The angle is negative because offsets turn opposite to the orientation sense: -10 degrees
    // about Y raises the bearing by 10.
    Quaternion::SetFromEulerAngles(turn, 0.0f, -10.0f * kDegree, 0.0f);
    Transform parent;
    Transform child;
    child.SetParent(&parent, false);
    // The first pass covers a node without a parent, the second a node that has one.
    for (Transform* node : {&parent, &child}) {
        node->SetTranslation({1, 0, 0}, Transform::kSpaceParent);
        node->RotateTranslationAround({0, 0, 0}, turn, Transform::kSpaceGlobal);
        node->Update();
        Vector3 p;
        node->GetGlobalTranslation(p);
        EXPECT_NEAR(std::atan2(p.z, p.x) / kDegree, 10.0f, 1e-4f);
        EXPECT_NEAR(p.y, 0.0f, 1e-6f);
        EXPECT_EQ(node->GetRotation().w, 1.0f) << "orientation unchanged";
        // Puts the parent back at the origin before the child's pass; otherwise its offset would
        // be added to the child's global position and spoil the bearing.
        node->SetTranslation({0, 0, 0}, Transform::kSpaceParent);
    }
}

TEST(Transform, NonFiniteValuesNeverFault) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // There are no expectations on the values: the test passes when every call returns for both
    // NaN and infinity.
    for (float v : {nan, inf}) {
        Transform parent, child;
        child.SetParent(&parent, false);
        parent.SetTranslation({v, 0, 0}, Transform::kSpaceParent);
        parent.SetRotation({v, 0, 0, 1}, Transform::kSpaceParent);
        child.SetScale({v, 1, 1});
        child.LookAt({v, v, v}, {0, 1, 0}, 0.5f, Transform::kSpaceGlobal);
        child.Update();
        Vector3 p = {1, 1, 1};
        child.GlobalToLocal(p, true, true, true, true);
        // Keeping the global pose makes this call work on a matrix that already holds non-finite
        // values.
        child.SetParent(nullptr, true);
        child.RotateTranslationAround({v, v, v}, {0, 0, v, 1}, Transform::kSpaceGlobal);
        child.Update();
    }
}

TEST(Transform, PublishedValuesAreNeverTorn) {
    Transform node;
    // Publishes a first set of values before the reader thread starts.
    node.Update();
    // Relaxed order is enough: one variable is a stop flag, the other a counter that is judged
    // after join.
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done.load(std::memory_order_relaxed)) {
            Matrix44 m;
            Quaternion q;
            node.ReadPublished(m, q);
            // The writer publishes equal x, y and z translations, so any difference means that
            // parts of two updates were mixed in one read.
            if (m.m[12] != m.m[13] || m.m[13] != m.m[14]) {
                torn.fetch_add(1, std::memory_order_relaxed);
            }
            Vector3 p = {0, 0, 0};
            // The origin maps to the translation itself, which puts this second way of reading
            // under the same equality rule.
            node.PublishedLocalToGlobal(p, true);
            if (p.x != p.y) {
                torn.fetch_add(1, std::memory_order_relaxed);
            }
        }
    });
    for (int k = 0; k < 20000; ++k) {
        const float f = static_cast<float>(k);
        node.SetTranslation({f, f, f}, Transform::kSpaceParent);
        node.Update();
    }
    // Must come before join, since the reader loops until it sees the flag.
    done.store(true, std::memory_order_relaxed);
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    Matrix44 m;
    Quaternion q;
    node.ReadPublished(m, q);
    // The last loop value, 19999, is exactly representable as a float, so an exact comparison
    // holds.
    EXPECT_EQ(m.m[12], 19999.0f);
}

}  // namespace

namespace {

TEST(Transform, InverseGlobalMatrix) {
    std::mt19937 random(29);
    Chain chain(Transform::kOptionMask, random);
    // Shear joins rotation and uneven scale here, so an inverse that only transposes or rescales
    // the rotation part would not yield the identity.
    chain.leaf.SetShear({0.3f, -0.2f, 0.1f});
    chain.leaf.Update();
    Matrix44 product;
    Matrix44::Multiply(product, chain.leaf.GetInverseGlobalMatrix(), chain.leaf.GetGlobalMatrix());
    EXPECT_TRUE(MatrixNear(product, Matrix44::Identity(), 1e-5f));

    // A singular matrix leaves the copy uninverted.
    Transform flat;
    flat.SetTranslation({1, 2, 3}, Transform::kSpaceParent);
    // A scale of 0 on x makes the determinant zero, so there is no inverse; callers then get the
    // global matrix itself, bit for bit.
    flat.SetScale({0, 1, 1});
    flat.Update();
    EXPECT_EQ(std::memcmp(&flat.GetInverseGlobalMatrix(), &flat.GetGlobalMatrix(), sizeof(Matrix44)), 0);
}

}  // namespace
