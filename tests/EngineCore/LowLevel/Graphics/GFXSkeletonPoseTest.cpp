// Skeleton poses: bind values, scale inheritance, blend targets, offsets,
// attached nodes, linked poses and parent cycles.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeletonPose.h"
#include "support/MathExpect.h"

namespace {

// Drives skeleton poses through small joint chains and compares the evaluated joints with
// positions worked out by hand. A test sets a source, feeds joint input or edits the joint states
// directly, then calls Update and reads the states, the bounding box, the attached nodes or the
// linked poses. The setup order matters: joints are added first, the bind pose is computed next,
// and the pose is created from the finished skeleton.
const float kH = std::sqrt(0.5f);

// A chain: joint i has key i + 1 and, past the first, the previous joint
// as parent.
struct Chain {
    // With identity rotations the world position of a joint is the sum of the offsets up to it,
    // which keeps the expected numbers easy to check.
    explicit Chain(std::initializer_list<Vector3> positions, const Quaternion& rootRotation = Quaternion::Identity()) {
        skeleton = MEM_NEW(kMemoryTagMeshes, GFXSkeleton);
        u32 i = 0;
        for (const Vector3& p : positions) {
            GFXSkeleton::Joint j(i + 1, p, i == 0 ? rootRotation : Quaternion::Identity(), {1, 1, 1});
            // The previous joint was added with key (i - 1) + 1, so its key equals i. Joint 2,
            // with key 3, therefore names key 2, which is joint 1.
            j.parentKey = i == 0 ? GFXSkeleton::kNoParent : i;
            EXPECT_TRUE(skeleton->AddJoint(j));
            ++i;
        }
        skeleton->ComputeBindPose();
        pose = GFXSkeletonPose::Create(skeleton);
    }
    // The pose was created from the skeleton, so it is released first.
    ~Chain() {
        pose->Release();
        skeleton->Release();
    }
    GFXSkeletonPose::JointState& State(u32 i) { return pose->GetJointState(i); }
    // For tests that write to the joint states directly instead of calling SetJoint: the pending
    // flag is raised by hand so that Update evaluates them. Or-ing it in keeps the other flags.
    void Recompute() {
        pose->SetSource(2);
        pose->SetFlags(pose->GetFlags() | GFXSkeletonPose::kFlagValuesPending);
        pose->Update();
    }

    GFXSkeleton* skeleton;
    GFXSkeletonPose* pose;
};

TEST(SkeletonPose, StartsAtTheBindPose) {
    // The root's quaternion is a quarter turn about z, as kH is both the sine and the cosine of 45
    // degrees. A turned root shows that the bind rotation is taken into account too.
    Chain c({{0, 1, 0}, {1, 0, 0}, {0, 2, 0}}, {0, 0, kH, kH});
    ASSERT_EQ(c.pose->GetJointCount(), 3u);
    EXPECT_EQ(c.State(0).parentIndex, GFXSkeletonPose::kNoParent);
    EXPECT_EQ(c.State(2).parentIndex, 1);
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_TRUE(Vector3Near(c.State(i).position, c.skeleton->GetJoint(i).bindPosition, 1e-6f)) << i;
        // At the bind pose a joint has not moved from where its vertices were bound, so its skin
        // matrix must be the identity.
        EXPECT_TRUE(MatrixNear(c.State(i).skinMatrix, Matrix44::Identity(), 1e-6f)) << i;
    }
    EXPECT_EQ(c.pose->GetMode(), 0);
    EXPECT_EQ(c.pose->GetFlags() & GFXSkeletonPose::kFlagValuesPending, 0);

    // A reader's update changes nothing and clears the pending flag.
    c.pose->SetSource(1);
    // This far-off position must not show up in the result.
    c.pose->SetJoint(1, {{9, 9, 9}, Quaternion::Identity(), {1, 1, 1}});
    c.pose->Update();
    EXPECT_EQ(c.pose->GetFlags() & GFXSkeletonPose::kFlagValuesPending, 0);
    EXPECT_TRUE(Vector3Near(c.State(1).position, c.skeleton->GetJoint(1).bindPosition, 1e-6f));
}

TEST(SkeletonPose, SkinMatrixMovesBindPoints) {
    Chain c({{0, 1, 0}, {1, 0, 0}});
    // Turn the root 90 degrees about z: the child's bind point follows it.
    c.pose->SetSource(2);
    c.pose->SetJoint(0, {{0, 1, 0}, {0, 0, kH, kH}, {1, 1, 1}});
    c.pose->Update();
    // The root stays at (0, 1, 0) and its turn carries the child's offset from +x to -y, so the
    // child lands at (0, 1, 0) + (0, -1, 0).
    EXPECT_TRUE(Vector3Near(c.State(1).position, {0, 0, 0}, 1e-6f));
    Vector3 moved;
    Matrix44::TransformPoint(moved, c.State(1).skinMatrix, c.skeleton->GetJoint(1).bindPosition);
    EXPECT_TRUE(Vector3Near(moved, c.State(1).position, 1e-6f));
    // (1, 1, 0) is also the child's bind point. The child has no rotation of its own, so the
    // root's matrix must take the point to the same place as the child's did.
    Matrix44::TransformPoint(moved, c.State(0).skinMatrix, {1, 1, 0});
    EXPECT_TRUE(Vector3Near(moved, {0, 0, 0}, 1e-6f)) << "a point one unit along x from the root";
    // The delta is the posed position less the bind position: (0, 0, 0) - (1, 1, 0).
    EXPECT_TRUE(Vector3Near(c.State(1).bindDelta, {-1, -1, 0}, 1e-6f));
}

TEST(SkeletonPose, ParentScale) {
    struct Case {
        const char* what;
        Vector3 parentScale;
        bool inherit;
        Vector3 childAt;
        Vector3 childScale;
    };
    // The parent's scale stretches the child's offset from 1 to 2 in every case. The child's own
    // scale changes only when the flag is set and the parent's scale is uniform: {2, 1, 1} leaves
    // it at 1 despite the flag.
    const Case cases[] = {
        {"uniform, not inherited", {2, 2, 2}, false, {2, 0, 0}, {1, 1, 1}},
        {"uniform, inherited", {2, 2, 2}, true, {2, 0, 0}, {2, 2, 2}},
        {"not uniform", {2, 1, 1}, true, {2, 0, 0}, {1, 1, 1}},
    };
    for (const Case& k : cases) {
        Chain c({{0, 0, 0}, {1, 0, 0}});
        // Or-ing the flag in keeps whatever flags the pose gave the joint when it was created.
        c.State(1).jointFlags |= k.inherit ? GFXSkeletonPose::kJointInheritScale : 0u;
        c.pose->SetSource(2);
        c.pose->SetJoint(0, {{0, 0, 0}, Quaternion::Identity(), k.parentScale});
        c.pose->Update();
        EXPECT_TRUE(Vector3Near(c.State(1).position, k.childAt, 1e-6f)) << k.what;
        EXPECT_TRUE(Vector3Near(c.State(1).scale, k.childScale, 1e-6f)) << k.what;
    }
}

TEST(SkeletonPose, TargetsAndOffsets) {
    Chain c({{0, 0, 0}, {1, 0, 0}});
    // Rotation weight 1 lands on the target, or its negation.
    const Quaternion targets[] = {{0, 0, kH, kH}, {0, 0, -kH, -kH}, {kH, 0, 0, -kH}};
    for (const Quaternion& t : targets) {
        c.State(0).rotationWeight = 1.0f;
        c.State(0).rotationTarget = t;
        c.Recompute();
        const Quaternion& r = c.State(0).rotation;
        // q and -q are the same rotation, so the absolute value of the dot product is compared.
        // The second target is the first one negated.
        EXPECT_NEAR(std::fabs(Quaternion::Dot(r, t)), 1.0f, 1e-5f);
    }
    // With the weight back at zero the root is unrotated again, which the positions below rely on.
    c.State(0).rotationWeight = 0.0f;

    // Translation weight 0.5 goes half way to the target.
    c.State(1).translationWeight = 0.5f;
    // Only y differs from the joint's input (1, 0, 0), so half way is y = 2.
    c.State(1).translationTarget = {1, 4, 0};
    c.Recompute();
    EXPECT_TRUE(Vector3Near(c.State(1).position, {1, 2, 0}, 1e-6f));
    c.State(1).translationWeight = 0.0f;

    // An offset moves a child in its own frame; a root ignores it.
    c.State(0).offset = {0, 0, 5};
    c.State(1).offset = {0, 3, 0};
    c.Recompute();
    EXPECT_TRUE(Vector3Near(c.State(0).position, {0, 0, 0}, 0.0f));
    EXPECT_TRUE(Vector3Near(c.State(1).position, {1, 3, 0}, 1e-6f));
}

TEST(SkeletonPose, AttachedNodesFollowTheirJoint) {
    Chain c({{0, 1, 0}, {1, 0, 0}});
    Transform node;
    ASSERT_TRUE(c.pose->AttachNode(1, &node));
    // Attaching the same node again succeeds but adds no second entry.
    EXPECT_TRUE(c.pose->AttachNode(1, &node)) << "once";
    EXPECT_EQ(c.State(1).attachedObjects.GetCount(), 1u);
    c.pose->SetSource(2);
    c.pose->SetJoint(1, {{3, 0, 0}, Quaternion::Identity(), {2, 2, 2}});
    c.pose->Update();
    // The joint's input is relative to its parent, while the node receives the world position: (0,
    // 1, 0) + (3, 0, 0).
    EXPECT_TRUE(Vector3Near(node.GetTranslation(), {3, 1, 0}, 1e-6f));
    EXPECT_TRUE(Vector3Near(node.GetScale(), {2, 2, 2}, 0.0f));

    c.pose->DetachNode(1, &node);
    // Removing the last node also clears the joint's attachment flag.
    EXPECT_EQ(c.State(1).jointFlags & GFXSkeletonPose::kJointHasAttachments, 0u);
    c.pose->SetSource(2);
    c.pose->SetJoint(1, {{7, 0, 0}, Quaternion::Identity(), {1, 1, 1}});
    c.pose->Update();
    // A node still attached would now be at (7, 1, 0).
    EXPECT_TRUE(Vector3Near(node.GetTranslation(), {3, 1, 0}, 1e-6f)) << "no longer follows";
}

TEST(SkeletonPose, LinkedPoses) {
    Chain source({{0, 1, 0}, {1, 0, 0}});
    // Same skeleton: results are copied, not recomputed.
    GFXSkeletonPose* same = GFXSkeletonPose::Create(source.skeleton);
    ASSERT_TRUE(source.pose->AddLinkedPose(same));
    ASSERT_TRUE(source.pose->AddLinkedPose(same));
    EXPECT_EQ(source.pose->GetLinkedPoseCount(), 1u) << "linked once";
    // Another skeleton sharing only the key 2, with its own bind values.
    GFXSkeleton* other = MEM_NEW(kMemoryTagMeshes, GFXSkeleton);
    ASSERT_TRUE(other->AddJoint(GFXSkeleton::Joint(2, {5, 5, 5}, Quaternion::Identity(), {1, 1, 1})));
    // Key 40 has no counterpart in the source skeleton, so this joint should keep its bind
    // position.
    ASSERT_TRUE(other->AddJoint(GFXSkeleton::Joint(40, {0, 0, 9}, Quaternion::Identity(), {1, 1, 1})));
    other->ComputeBindPose();
    GFXSkeletonPose* foreign = GFXSkeletonPose::Create(other);
    ASSERT_TRUE(source.pose->AddLinkedPose(foreign));

    // A marker in the same-skeleton copy shows it was not recomputed.
    same->GetJointState(0).skinScale = {7, 7, 7};
    source.pose->SetSource(2);
    source.pose->SetJoint(1, {{2, 0, 0}, Quaternion::Identity(), {1, 1, 1}});
    source.pose->Update();
    EXPECT_TRUE(Vector3Near(same->GetJointState(1).position, {2, 1, 0}, 1e-6f));
    EXPECT_TRUE(MatrixNear(same->GetJointState(1).skinMatrix, source.State(1).skinMatrix, 0.0f));
    EXPECT_TRUE(Vector3Near(same->GetJointState(0).skinScale, {7, 7, 7}, 0.0f));
    // The foreign pose took joint 2's input, as a root of its own skeleton.
    EXPECT_TRUE(Vector3Near(foreign->GetJointState(0).position, {2, 0, 0}, 1e-6f));
    EXPECT_TRUE(Vector3Near(foreign->GetJointState(1).position, {0, 0, 9}, 1e-6f));
    EXPECT_EQ(foreign->GetMode(), 0);

    // A link back would close a cycle.
    EXPECT_FALSE(foreign->AddLinkedPose(source.pose));
    // Linking a pose to itself is refused as the shortest cycle.
    EXPECT_FALSE(source.pose->AddLinkedPose(source.pose));
    same->Release();
    foreign->Release();
    other->Release();
}

TEST(SkeletonPose, ParentCycleCountsAsRoot) {
    GFXSkeleton* s = MEM_NEW(kMemoryTagMeshes, GFXSkeleton);
    for (u32 i = 1; i <= 3; ++i) {
        GFXSkeleton::Joint j(i, {static_cast<float>(i), 0, 0}, Quaternion::Identity(), {1, 1, 1});
        // Joint 1 names key 2 before that joint exists, so AddJoint has to accept a parent that is
        // not there yet. Joint 3 hangs on the cycle without being part of it.
        j.parentKey = i == 3 ? 1 : 3 - i;  // 1 -> 2 -> 1, 3 -> 1
        ASSERT_TRUE(s->AddJoint(j));
    }
    s->ComputeBindPose();
    GFXSkeletonPose* pose = GFXSkeletonPose::Create(s);
    ASSERT_NE(pose, nullptr);
    for (u32 i = 0; i < 3; ++i) {
        // Every joint must have been evaluated, including the one whose parent lies on the cycle.
        EXPECT_NE(pose->GetJointState(i).jointFlags & GFXSkeletonPose::kJointEvaluated, 0u) << i;
        EXPECT_TRUE(std::isfinite(pose->GetJointState(i).position.x)) << i;
    }
    pose->Release();
    s->Release();
}

}  // namespace

namespace {

// The box spans the joints' positions; a joint at NaN leaves it as the
// others make it.
TEST(SkeletonPose, BoundingBoxSpansTheJointsAndSkipsNaN) {
    Chain c({{0, 0, 0}, {1, 2, -1}, {-3, 1, 4}});
    // Works out the expected box from the joint states at the time of the call, starting from
    // joint 0. For this chain the positions are (0, 0, 0), (1, 2, -1) and (-2, 3, 3), so the box
    // runs from (-2, 0, -1) to (1, 3, 3).
    const auto expectSpan = [&c](u32 count) {
        Vector3 low = c.State(0).position;
        Vector3 high = low;
        for (u32 i = 1; i < count; ++i) {
            const Vector3& p = c.State(i).position;
            low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
        }
        EXPECT_TRUE(Vector3Near(c.pose->GetBoundingBox().min, low, 1e-6f));
        EXPECT_TRUE(Vector3Near(c.pose->GetBoundingBox().max, high, 1e-6f));
    };
    c.Recompute();
    expectSpan(3);
    // Guards against a box that has collapsed to a point or was never filled.
    EXPECT_LT(c.pose->GetBoundingBox().min.x, c.pose->GetBoundingBox().max.x);

    c.pose->SetSource(2);
    // Joint 2 ends the chain, so the NaN cannot spread to another joint. The x range then comes
    // from joints 0 and 1 and shrinks to 0 to 1.
    c.pose->SetJoint(2, {{NAN, 0, 0}, Quaternion::Identity(), {1, 1, 1}});
    c.pose->Update();
    ASSERT_TRUE(std::isnan(c.State(2).position.x));
    const Box& box = c.pose->GetBoundingBox();
    EXPECT_EQ(box.min.x, std::min(c.State(0).position.x, c.State(1).position.x));
    EXPECT_EQ(box.max.x, std::max(c.State(0).position.x, c.State(1).position.x));
}

}  // namespace
