/*
 * Checks the script functions that read and override the joints of a skinned mesh, comparing
 * script results with the GFXSkeletonPose behind them. The fixture builds a skeleton, a mesh that
 * uses it and an object showing that mesh, then keeps the pose of the object's mesh instance.
 * Script calls go in by joint name, and a case reads the effect back through the getters or
 * straight from the pose. Where a case changes the animated joint values itself, it must call
 * Update on the pose before the composed result follows. The last case links several objects, so
 * that one pose drives others.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/AIModelManager.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeletonPose.h"
#include "support/ScriptCallValues.h"
#include "support/ScriptTestHost.h"
#include "support/TempDir.h"

using Value = OVXX::AIVariable;
using ScriptAPI::Slot;
using Host = ScriptTestHost;

namespace {

struct JointSpec {
    const char* name;
    const char* parent;  // null for a root
    Vector3 position;
};

// A skeleton resource of the joints, bind pose computed.
GFXSkeleton* MakeSkeleton(const char* name, std::initializer_list<JointSpec> joints) {
    // The caller owns the reference this resource starts with and releases it.
    auto* skeleton = static_cast<GFXSkeleton*>(
        ResourceFactory::GetInstance()->NewResource(GFXSkeleton::kResourceType, String(name)));
    for (const JointSpec& j : joints) {
        // A joint is found by the CRC32 of its name, computed with the same start value 0 as the
        // parent key below and the lookups in the tests; another start value would break the links
        // between them.
        GFXSkeleton::Joint joint(CRC32::ComputeText(j.name, 0), j.position, Quaternion::Identity(), {1, 1, 1});
        joint.name.Set(String(j.name));
        joint.parentKey = j.parent != nullptr ? CRC32::ComputeText(j.parent, 0) : GFXSkeleton::kNoParent;
        EXPECT_TRUE(skeleton->AddJoint(joint)) << j.name;
    }
    // Comes after the loop because the bind pose needs the whole hierarchy in place.
    skeleton->ComputeBindPose();
    return skeleton;
}

// A mesh of one empty subset using the skeleton, skinned or not.
GFXMesh* MakeMesh(const char* name, GFXSkeleton* skeleton, bool skinned) {
    auto* mesh =
        static_cast<GFXMesh*>(ResourceFactory::GetInstance()->NewResource(GFXMesh::kResourceType, String(name)));
    mesh->AddSubset();
    mesh->SetSkeleton(skeleton);
    // Setting the skeleton sets the skinned flag.
    mesh->SetFlags(skinned ? static_cast<u32>(GFXMesh::kFlagSkinned) : 0u);
    return mesh;
}

// An object showing a procedural skinned mesh of three joints in a chain,
// "root" at the origin, "3" one unit up, "tip" one more unit up.
class ScriptAPIShapeJoint : public ::testing::Test {
protected:
    void SetUp() override {
        skeleton =
            MakeSkeleton("skel", {{"root", nullptr, {0, 0, 0}}, {"3", "root", {0, 1, 0}}, {"tip", "3", {0, 1, 0}}});
        mesh = MakeMesh("m", skeleton, true);
        object = Showing(mesh, 5);
        // Borrowed from the mesh instance: it lives as long as the object's shape does and is not
        // released here.
        pose = Instance(object)->GetSkeletonPose();
        ASSERT_NE(pose, nullptr);
    }
    void TearDown() override {
        // The shapes go first, as they use the mesh, then the mesh, then the skeleton it uses.
        // Objects a test added through Showing are in the list too.
        for (Object* o : objects) {
            o->DestroyAttributes(Object::kAttributeShape, false);
        }
        for (Resource* r : {static_cast<Resource*>(mesh), static_cast<Resource*>(skeleton)}) {
            r->Release();
        }
    }
    // Gives a new object a shape that shows the mesh, and records it so that TearDown takes the
    // shape away again. The id has to differ from that of the fixture's object, which is 5.
    Object* Showing(GFXMesh* shown, u32 id) {
        Object* o = host.AddObject(id);
        o->CreateAttributes(Object::kAttributeShape, false);
        EXPECT_TRUE(static_cast<ObjectShapeAttributes*>(o->GetAttributes(Object::kAttributeShape))->SetMesh(shown));
        objects.push_back(o);
        return o;
    }
    static GFXMeshInstance* Instance(Object* o) {
        return static_cast<ObjectShapeAttributes*>(o->GetAttributes(Object::kAttributeShape))->GetMeshInstance();
    }
    // Without an explicit object the call goes to the fixture's own. It is looked up here because
    // a default argument cannot name a member.
    Host::CallResult Call(Slot slot, std::vector<Value> arguments, Object* o = nullptr) {
        arguments.insert(arguments.begin(), host.H(kObject, o != nullptr ? o : object));
        return host.Call(slot, arguments);
    }
    // A std::string must not be built from a null pointer, so a result without text turns into a
    // visible marker and fails the comparison readably.
    std::string Text(const Host::CallResult& r) const {
        return r.results[0].ToString() != nullptr ? r.results[0].ToString() : "(null)";
    }
    // Space 0 is the world and space 2 is relative to the object.
    std::vector<float> Translation(const char* joint, float space, Object* o = nullptr) {
        return Call(Slot::shape_getSkeletonJointTranslation, {host.S(joint), Host::N(space)}, o).Numbers();
    }
    void CustomTranslation(const char* joint, Vector3 p, float space, float weight, Object* o = nullptr) {
        Call(Slot::shape_setSkeletonJointCustomTranslation,
             {host.S(joint), Host::N(p.x), Host::N(p.y), Host::N(p.z), Host::N(space), Host::N(weight)}, o);
    }
    // The size check comes first because a refused read or a nil result may not give three
    // numbers, and the indexing below relies on them.
    void ExpectNear(const std::vector<float>& got, Vector3 want, float tolerance = 1e-5f) {
        ASSERT_EQ(got.size(), 3u);
        EXPECT_NEAR(got[0], want.x, tolerance);
        EXPECT_NEAR(got[1], want.y, tolerance);
        EXPECT_NEAR(got[2], want.z, tolerance);
    }

    KernelScope kernel;
    Host host;
    GFXSkeleton* skeleton = nullptr;
    GFXMesh* mesh = nullptr;
    Object* object = nullptr;
    GFXSkeletonPose* pose = nullptr;
    // Pointers to the host's objects, kept for TearDown; the vector owns nothing.
    std::vector<Object*> objects;
};

}  // namespace

TEST_F(ScriptAPIShapeJoint, NamesAndHierarchy) {
    Host::Scope scope(host);
    EXPECT_EQ(Text(Call(Slot::shape_getSkeletonName, {})), "skel");
    EXPECT_EQ(Call(Slot::shape_getSkeletonJointCount, {}).results[0].GetNumber(), 3.0f);
    const std::string first = Text(Call(Slot::shape_getSkeletonJointNameAt, {Host::N(0)}));
    // The joint's place in the skeleton defines the index, so the expected name is read from the
    // skeleton instead of being assumed to be the first one added.
    EXPECT_EQ(skeleton->GetJoint(0).name.GetText(), first);
    // 256 has zero low bits and so wraps to joint 0, while 3, below, stays 3 and lies past the
    // last joint.
    EXPECT_EQ(Text(Call(Slot::shape_getSkeletonJointNameAt, {Host::N(256)})), first) << "the low 8 bits";
    EXPECT_EQ(Text(Call(Slot::shape_getSkeletonJointNameAt, {Host::N(3)})), "");
    // The number 3 names the joint "3".
    EXPECT_EQ(Text(Call(Slot::shape_getSkeletonJointParentJointName, {Host::N(3)})), "root");
    EXPECT_EQ(Text(Call(Slot::shape_getSkeletonJointParentJointName, {host.S("tip")})), "3");
    EXPECT_EQ(Text(Call(Slot::shape_getSkeletonJointParentJointName, {host.S("root")})), "");
    // The tip is one unit above "3", which is one above the root, so the offsets add up to 2.
    ExpectNear(Translation("tip", 2), {0, 2, 0});
    ExpectNear(Call(Slot::shape_getSkeletonJointXAxis, {host.S("tip"), Host::N(2)}).Numbers(), {1, 0, 0});

    // Unknown names, and a mesh that is not skinned: no joints at all.
    const auto unknown = Call(Slot::shape_getSkeletonJointTranslation, {host.S("Tip"), Host::N(2)});
    // Names are matched by case. A failed lookup still returns three values, all nil, so a script
    // can tell it from a joint at the origin.
    ASSERT_EQ(unknown.count, 3);
    EXPECT_EQ(unknown.results[2].type, Value::kTypeNil);
    GFXMesh* plain = MakeMesh("plain", skeleton, false);
    Object* still = Showing(plain, 6);
    EXPECT_EQ(Text(Call(Slot::shape_getSkeletonName, {}, still)), "skel") << "needs no skinned instance";
    // The skeleton is there, but without a skinned instance there is no pose, so the count is 0
    // even though the skeleton has three joints.
    EXPECT_EQ(Call(Slot::shape_getSkeletonJointCount, {}, still).results[0].GetNumber(), 0.0f);
    EXPECT_EQ(Text(Call(Slot::shape_getSkeletonJointNameAt, {Host::N(0)}, still)), "");
    for (Slot slot : {Slot::shape_getSkeletonJointTranslation, Slot::shape_getSkeletonJointRotation,
                      Slot::shape_getSkeletonJointZAxis}) {
        const auto none = Call(slot, {host.S("root"), Host::N(2)}, still);
        ASSERT_EQ(none.count, 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(none.results[i].type, Value::kTypeNil);
        }
    }
    // Drops the test's own reference; the object showing this mesh loses its shape later, in
    // TearDown.
    plain->Release();
}

TEST_F(ScriptAPIShapeJoint, CustomTranslationOverTheAnimation) {
    Host::Scope scope(host);
    object->GetTransform().SetTranslation({10, 0, 0}, 0);
    // Weight 1: exactly at the world point, the subtree carried along.
    CustomTranslation("3", {10, 0, 4}, 0, 1);
    // The object stands at x 10, so the world point (10, 0, 4) is (0, 0, 4) in space 2. The tip
    // keeps its offset of one unit up and lands at (0, 1, 4).
    ExpectNear(Translation("3", 0), {10, 0, 4});
    ExpectNear(Translation("3", 2), {0, 0, 4});
    ExpectNear(Translation("tip", 2), {0, 1, 4});
    EXPECT_NE(object->GetUpdateFlags() & Object::kUpdateBoundsDirty, 0u);

    // The animation moves the joint; the custom value stays in force.
    const i32 three = skeleton->FindJoint(CRC32::ComputeText("3", 0));
    ASSERT_GE(three, 0);
    GFXSkeletonPose::JointValues moved = pose->GetJoint(static_cast<u32>(three));
    // Copying the values first keeps the joint's rotation and scale as they were; the translation
    // alone changes.
    moved.translation = {5, 5, 5};
    pose->SetJoint(static_cast<u32>(three), moved);
    // SetJoint leaves the new value pending, and this composes it. The override at full weight
    // still hides it.
    pose->Update();
    ExpectNear(Translation("3", 2), {0, 0, 4});

    // Weight 0 gives the joint back to the animation; weights clamp.
    CustomTranslation("3", {10, 0, 4}, 0, 0);
    // The animated (5, 5, 5) was kept underneath the override all along, and shows as soon as the
    // weight is 0. The root is at the origin, so the value reads the same in space 2.
    ExpectNear(Translation("3", 2), {5, 5, 5});
    CustomTranslation("3", {1, 2, 3}, 2, 7);
    // Weight 7 is stored as 1, which gives the point itself and not something beyond it.
    EXPECT_EQ(pose->GetJointState(static_cast<u32>(three)).translationWeight, 1.0f);
    ExpectNear(Translation("3", 2), {1, 2, 3});

    // NaN coordinates or weights are refused and change nothing.
    CustomTranslation("3", {NAN, 0, 0}, 2, 1);
    // The coordinates are good here and the weight alone is bad, yet the joint doesn't move to the
    // origin: the call is refused as a whole.
    CustomTranslation("3", {0, 0, 0}, 2, NAN);
    ExpectNear(Translation("3", 2), {1, 2, 3});
}

TEST_F(ScriptAPIShapeJoint, RotationsScalesAndReading) {
    Host::Scope scope(host);
    // A root's custom rotation in space 2 reads back as given.
    Call(Slot::shape_setSkeletonJointCustomRotation,
         {host.S("root"), Host::N(30), Host::N(40), Host::N(20), Host::N(2), Host::N(1)});
    const auto angles = Call(Slot::shape_getSkeletonJointRotation, {host.S("root"), Host::N(2)}).Numbers();
    // The angles are in degrees. They pass through a quaternion and back, hence the wider
    // tolerance.
    ExpectNear(angles, {30, 40, 20}, 1e-3f);
    // The quaternion form, normalised: a quarter turn about Z of the root
    // turns the whole chain, the tip's X axis included.
    const float h = std::sqrt(0.5f);
    Call(Slot::shape_setSkeletonJointCustomRotationQuaternion,
         {host.S("root"), Host::N(0), Host::N(0), Host::N(2 * h), Host::N(2 * h), Host::N(2), Host::N(1)});
    const auto x = Call(Slot::shape_getSkeletonJointXAxis, {host.S("tip"), Host::N(2)}).Numbers();
    ASSERT_EQ(x.size(), 3u);
    // The turned X axis lies along Y. The absolute value leaves the sign open, so the direction of
    // the turn is not checked here.
    EXPECT_NEAR(std::fabs(x[1]), 1.0f, 1e-5f);
    EXPECT_NEAR(std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]), 1.0f, 1e-5f);

    // Inherit scale takes a uniform parent scale only.
    const u32 three = static_cast<u32>(skeleton->FindJoint(CRC32::ComputeText("3", 0)));
    Call(Slot::shape_setSkeletonJointCustomScale, {host.S("root"), Host::N(1), Host::N(2), Host::N(1)});
    Call(Slot::shape_setSkeletonJointInheritScale, {host.S("3"), Host::B(true)});
    // The flag is kept under an uneven parent scale, though the scale itself is not taken over: y
    // stays 1 while the root has 2. Once the root is 2, 2, 2 the joint picks it up with no second
    // call.
    EXPECT_NE(pose->GetJointState(three).jointFlags & GFXSkeletonPose::kJointInheritScale, 0u);
    const Vector3 uneven = pose->GetJointState(three).scale;
    EXPECT_EQ(uneven.y, 1.0f);
    Call(Slot::shape_setSkeletonJointCustomScale, {host.S("root"), Host::N(2), Host::N(2), Host::N(2)});
    EXPECT_EQ(pose->GetJointState(three).scale.y, 2.0f);
    Call(Slot::shape_setSkeletonJointInheritScale, {host.S("3"), Host::B(false)});
    EXPECT_EQ(pose->GetJointState(three).scale.y, 1.0f);

    // Getters never recompose: values left pending stay uncomposed.
    const Vector3 before = pose->GetJointState(three).position;
    GFXSkeletonPose::JointValues moved = pose->GetJoint(three);
    moved.translation = {7, 7, 7};
    // No Update follows, on purpose: had a getter composed the pose, the position compared below
    // would have moved.
    pose->SetJoint(three, moved);
    for (Slot slot : {Slot::shape_getSkeletonJointTranslation, Slot::shape_getSkeletonJointRotation,
                      Slot::shape_getSkeletonJointYAxis}) {
        Call(slot, {host.S("3"), Host::N(2)});
    }
    EXPECT_EQ(pose->GetJointState(three).position.x, before.x);
    EXPECT_EQ(pose->GetJointState(three).position.y, before.y);
    EXPECT_EQ(pose->GetMode(), 0);
}

TEST_F(ScriptAPIShapeJoint, LinkedSkeletonsFollowByName) {
    Host::Scope scope(host);
    // Shows the very same mesh and so shares the skeleton, but its instance has a pose of its own.
    Object* twin = Showing(mesh, 6);
    // Here "3" is a root and has a child the driver doesn't know, so following can work neither by
    // joint index nor by equal hierarchy.
    GFXSkeleton* otherSkeleton = MakeSkeleton("other", {{"3", nullptr, {0, 0, 0}}, {"foot", "3", {1, 0, 0}}});
    GFXMesh* otherMesh = MakeMesh("otherMesh", otherSkeleton, true);
    Object* other = Showing(otherMesh, 7);
    const Value driver = host.H(kObject, object);
    // The call is made on the follower and names the driver; the driver's pose holds the list of
    // followers.
    Call(Slot::shape_linkSkeleton, {driver}, twin);
    Call(Slot::shape_linkSkeleton, {driver}, twin);
    Call(Slot::shape_linkSkeleton, {driver}, other);
    EXPECT_EQ(pose->GetLinkedPoseCount(), 2u) << "each follower once";
    // The object already drives the twin. If it followed the twin as well, an update would run
    // round between the two, so the link is refused.
    Call(Slot::shape_linkSkeleton, {host.H(kObject, twin)}, object);
    EXPECT_EQ(Instance(twin)->GetSkeletonPose()->GetLinkedPoseCount(), 0u) << "no cycle";

    CustomTranslation("3", {0, 0, 4}, 2, 1);
    // The same skeleton takes the composed values; another one recomposes
    // its joint of the same name with its own hierarchy.
    ExpectNear(Translation("tip", 2, twin), {0, 1, 4});
    // The other skeleton takes the driver's position for "3" and composes "foot" from its own
    // offset of one unit along x, giving (1, 0, 4).
    ExpectNear(Translation("3", 2, other), {0, 0, 4});
    ExpectNear(Translation("foot", 2, other), {1, 0, 4});
    otherMesh->Release();
    otherSkeleton->Release();
}
