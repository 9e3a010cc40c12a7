// Objects that follow a joint of their parent's skinned mesh.

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectGroupAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeletonPose.h"
#include "support/GraphicsDoubles.h"
#include "support/MathExpect.h"

namespace {

// Joints are chosen by id but their pose state is read by index: ids 10 and 20 are added in that
// order and sit at indices 0 and 1.
TEST(ObjectParentJoint, FollowsTheParentsPose) {
    Object parent;
    Object child;
    ASSERT_TRUE(parent.CreateGroupAttributes());
    parent.CreateAttributes(Object::kAttributeShape, false);
    GFXSkeleton* skeleton = MEM_NEW(kMemoryTagMeshes, GFXSkeleton);
    ASSERT_TRUE(skeleton->AddJoint(GFXSkeleton::Joint(10, {0, 1, 0}, Quaternion::Identity(), {1, 1, 1})));
    ASSERT_TRUE(skeleton->AddJoint(GFXSkeleton::Joint(20, {0, 5, 0}, Quaternion::Identity(), {1, 1, 1})));
    skeleton->ComputeBindPose();
    GFXMesh* mesh = graphics_doubles::MakeBoxMesh({{0, 0, 0}, {1, 1, 1}});
    // The flag and the skeleton are set before the mesh reaches the shape, because the test needs
    // a mesh instance that has a pose.
    mesh->SetFlags(GFXMesh::kFlagSkinned);
    mesh->SetSkeleton(skeleton);
    skeleton->Release();
    auto* shape = static_cast<ObjectShapeAttributes*>(parent.GetAttributes(Object::kAttributeShape));
    ASSERT_TRUE(shape->SetMesh(mesh));
    mesh->Release();
    GFXSkeletonPose* pose = shape->GetMeshInstance()->GetSkeletonPose();
    ASSERT_NE(pose, nullptr);
    ASSERT_TRUE(parent.GetGroupAttributes()->AddChild(&child, false, -1));

    // Unknown joint: remembered, nothing attached.
    child.SetParentJoint(99);
    // The flag is set although id 99 matches no joint, so it tells that a joint was asked for, not
    // that one was found.
    EXPECT_NE(child.GetStateFlags() & Object::kStateOnParentJoint, 0u);
    EXPECT_EQ(pose->GetJointState(0).attachedObjects.GetCount(), 0u);

    child.SetParentJoint(20);
    ASSERT_EQ(pose->GetJointState(1).attachedObjects.GetCount(), 1u);
    pose->SetSource(2);
    pose->SetJoint(1, {{3, 4, 0}, Quaternion::Identity(), {1, 1, 1}});
    pose->Update();
    // The child takes the posed translation of joint 20 once the pose is updated, replacing any
    // link to that joint's original (0, 5, 0).
    EXPECT_TRUE(Vector3Near(child.GetTransform().GetTranslation(), {3, 4, 0}, 0.0f));

    // Moving to another joint leaves the first; dropping the parent leaves
    // the pose.
    child.SetParentJoint(10);
    EXPECT_EQ(pose->GetJointState(1).attachedObjects.GetCount(), 0u);
    EXPECT_EQ(pose->GetJointState(0).attachedObjects.GetCount(), 1u);
    parent.GetGroupAttributes()->RemoveChild(&child, false);
    // Removing the child must also clear its entry in the pose, which would otherwise still refer
    // to an object outside the group. The joint id goes back to -1.
    EXPECT_EQ(pose->GetJointState(0).attachedObjects.GetCount(), 0u);
    EXPECT_EQ(child.GetParentJoint(), -1);
}

}  // namespace
