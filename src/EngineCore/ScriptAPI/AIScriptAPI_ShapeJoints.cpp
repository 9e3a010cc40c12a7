// The shape family's skeleton joints: names and hierarchy of a skinned
// mesh's joints, where they are and how they turn, script transforms laid
// over the animation (translation, rotation, scale, inherited scale), and
// one pose following another's.

#include <cmath>

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/LowLevel/Core/Files/CRC32.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeletonPose.h"
#include "EngineCore/ScriptAPI/ScriptAPIPoints.h"
#include "EngineCore/ScriptAPI/ScriptAPIShape.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;
using namespace ShapeLookup;

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kDegreesPerRadian = 57.29578f;
// Compared with a squared length, so it corresponds to a length of 0.001.
constexpr float kEpsilon = 1e-6f;

// The pose of a skinned mesh instance of the object, or null.
GFXSkeletonPose* PoseOf(const Object* object) {
    const ObjectShapeAttributes* shape = ShapeOf(object);
    const GFXMeshInstance* instance = shape != nullptr ? shape->GetMeshInstance() : nullptr;
    // An instance that is not flagged as skinned counts as having no pose, which makes all joint
    // functions treat it like an object without a mesh.
    if (instance == nullptr || (instance->GetFlags() & GFXMeshInstance::kFlagSkinned) == 0) {
        return nullptr;
    }
    GFXSkeletonPose* pose = instance->GetSkeletonPose();
    // A pose without a skeleton is reported as none. FindJoint relies on this when it calls
    // GetSkeleton() and uses the result unchecked.
    return pose != nullptr && pose->GetSkeleton() != nullptr ? pose : nullptr;
}

// Filled by FindJoint and meaningful only when that returned true: then pose is non-null and index
// lies below the pose's joint count. After a failure object may be set while the rest is not
// usable.
struct Joint {
    Object* object = nullptr;
    GFXSkeletonPose* pose = nullptr;
    u32 index = 0;
};

// The joint named by argument 1 (by the CRC-32 of its text) of the object
// of argument 0; false when any step fails.
bool FindJoint(const ScriptAPIArguments& args, Joint& joint) {
    joint.object = ObjectOf(args);
    joint.pose = PoseOf(joint.object);
    if (joint.pose == nullptr) {
        return false;
    }
    // The skeleton is searched by key, so the script's name is hashed first and no text is
    // compared here.
    const i32 index = joint.pose->GetSkeleton()->FindJoint(CRC32::ComputeText(args.Text(1), 0));
    // The index comes from the skeleton but is used on the pose's joint states, hence the check
    // against the pose's own count. A negative result means no such joint.
    if (index < 0 || static_cast<u32>(index) >= joint.pose->GetJointCount()) {
        return false;
    }
    joint.index = static_cast<u32>(index);
    return true;
}

// Weight argument: finite (else reported), clamped to [0, 1].
bool Blend(const ScriptAPIArguments& args, u32 index, float& out) {
    // The setters call this before they write anything, so a weight that is not finite leaves the
    // joint unchanged.
    if (!ScriptAPI::FiniteArguments(args, index, 1, &out)) {
        return false;
    }
    // Plain comparisons are enough because NaN was turned away above. 1.5 becomes 1 and -0.2
    // becomes 0.
    out = out < 0.0f ? 0.0f : (out > 1.0f ? 1.0f : out);
    return true;
}

// A rotation given in space (0 world, 1 parent, other the object's own)
// in the object's own space.
Quaternion RotationToLocal(const Transform& node, Quaternion q, u32 space) {
    if (space == 0) {
        node.ComposeParentRotations(q);
    } else if (space == 1) {
        node.ParentToLocalRotation(q);
    }
    // q is a by-value copy changed in place. A space other than 0 or 1 reaches this line with the
    // rotation exactly as given.
    return q;
}

// Used by the getters: takes a rotation from the object's own space out to the space the script
// asked for, with the same numbering as RotationToLocal.
Quaternion RotationFromLocal(const Transform& node, Quaternion q, u32 space) {
    if (space == 0) {
        node.LocalToGlobalRotation(q);
    } else if (space == 1) {
        node.LocalToParentRotation(q);
    }
    return q;
}

// Steps shared by the setters after the joint's values are written: the
// pose is recomposed (its followers with it) and the bounds flagged.
void Recompose(const Joint& joint) {
    // The flag is set before Update, which then finds the new values marked as pending. It is ORed
    // in so that the pose's other flags survive.
    joint.pose->SetFlags(static_cast<u8>(joint.pose->GetFlags() | GFXSkeletonPose::kFlagValuesPending));
    joint.pose->Update();
    Object::InvalidateHierarchy(joint.object, true, false);
}

// Common end of the Euler and quaternion setters. spaceIndex is passed in because a quaternion
// takes one argument more than three angles, which moves the space from argument 5 to 6.
void SetCustomRotation(const ScriptAPIArguments& args, const Joint& joint, const Quaternion& given, u32 spaceIndex,
                       float weight) {
    const Quaternion q = RotationToLocal(joint.object->GetTransform(), given, args.Unsigned(spaceIndex));
    joint.pose->SetSource(2);
    // A reference, so the two assignments below write straight into the pose. Target and weight
    // are both in place before Recompose runs.
    GFXSkeletonPose::JointState& state = joint.pose->GetJointState(joint.index);
    state.rotationTarget = q;
    state.rotationWeight = weight;
    Recompose(joint);
}

// The composed values of the joint as last composed; the pose is read,
// never recomposed.
GFXSkeletonPose::JointState Read(const Joint& joint) {
    joint.pose->SetSource(1);
    // Taken by value before Update, so the caller gets the joint as it stood here and holds no
    // reference into the pose.
    const GFXSkeletonPose::JointState state = joint.pose->GetJointState(joint.index);
    joint.pose->Update();
    return state;
}

void PutVector(ScriptAPIResults& out, const Vector3& v) {
    out.Number(v.x);
    out.Number(v.y);
    out.Number(v.z);
}

// Three nils take the place of three numbers, so a script can tell a joint that was not found from
// a genuine zero vector.
i32 PutNils(ScriptAPIResults& out) {
    out.Nil();
    out.Nil();
    out.Nil();
    return out.Done();
}

i32 PutAxis(ScriptAPIResults& out, const ScriptAPIArguments& args, const Vector3& axis) {
    Joint joint;
    if (!FindJoint(args, joint)) {
        return PutNils(out);
    }
    // The joint's rotation is first brought into the space of argument 2, then applied to the unit
    // axis. For a joint with no rotation in that space, the axis comes back unchanged.
    const Quaternion q = RotationFromLocal(joint.object->GetTransform(), Read(joint).rotation, args.Unsigned(2));
    Vector3 turned;
    q.RotateVector(turned, axis);
    PutVector(out, turned);
    return out.Done();
}

}  // namespace

i32 AIAPI::shape::getSkeletonName(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getSkeletonName, argc, arguments);
    ScriptAPIResults out(results);
    const GFXMesh* mesh = MeshOf(args);
    // Read from the mesh rather than from a pose, so this does not depend on the skinned flag that
    // PoseOf checks.
    const GFXSkeleton* skeleton = mesh != nullptr ? mesh->GetSkeleton() : nullptr;
    if (skeleton != nullptr) {
        out.EngineText(skeleton->GetName());
    } else {
        out.Text("");
    }
    return out.Done();
}

i32 AIAPI::shape::getSkeletonJointCount(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getSkeletonJointCount, argc, arguments);
    ScriptAPIResults out(results);
    const GFXSkeletonPose* pose = PoseOf(ObjectOf(args));
    out.Unsigned(pose != nullptr ? pose->GetJointCount() : 0);
    return out.Done();
}

i32 AIAPI::shape::getSkeletonJointNameAt(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getSkeletonJointNameAt, argc, arguments);
    ScriptAPIResults out(results);
    const GFXSkeletonPose* pose = PoseOf(ObjectOf(args));
    const GFXSkeleton* skeleton = pose != nullptr ? pose->GetSkeleton() : nullptr;
    // The index is read as a byte, then checked against the skeleton's joint count before the
    // joint is fetched. An index past the end gives an empty name.
    const u32 index = args.Byte(1);
    if (skeleton != nullptr && index < skeleton->GetJointCount()) {
        out.EngineText(skeleton->GetJoint(index).name);
    } else {
        out.Text("");
    }
    return out.Done();
}

i32 AIAPI::shape::getSkeletonJointParentJointName(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getSkeletonJointParentJointName, argc, arguments);
    ScriptAPIResults out(results);
    Joint joint;
    const GFXSkeleton* skeleton = FindJoint(args, joint) ? joint.pose->GetSkeleton() : nullptr;
    // A joint stores its parent as a key, not an index, so the parent needs a second search. When
    // the joint itself was not found, -1 leads to the empty name.
    const i32 parent = skeleton != nullptr ? skeleton->FindJoint(skeleton->GetJoint(joint.index).parentKey) : -1;
    // parent >= 0 also proves that skeleton is non-null. The kNoParent test is separate so that a
    // root yields no name even if the search matched that value.
    if (parent >= 0 && skeleton->GetJoint(joint.index).parentKey != GFXSkeleton::kNoParent) {
        out.EngineText(skeleton->GetJoint(static_cast<u32>(parent)).name);
    } else {
        out.Text("");
    }
    return out.Done();
}

i32 AIAPI::shape::setSkeletonJointCustomTranslation(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_setSkeletonJointCustomTranslation, argc, arguments);
    Joint joint;
    Vector3 p;
    float weight = 0.0f;
    // Everything is checked before the pose is touched: the joint, the point in arguments 2-4 and
    // the weight in argument 6. One failure leaves both translation and weight as they were.
    if (!FindJoint(args, joint) || !ScriptAPI::FinitePoint(args, 2, p) || !Blend(args, 6, weight)) {
        return 0;
    }
    // Targets are kept in the object's own space, so the point is converted here from the space in
    // argument 5, using the object's transform at the time of the call.
    p = ScriptAPI::PointToLocal(joint.object->GetTransform(), p, args.Unsigned(5));
    joint.pose->SetSource(2);
    GFXSkeletonPose::JointState& state = joint.pose->GetJointState(joint.index);
    state.translationTarget = p;
    state.translationWeight = weight;
    Recompose(joint);
    return 0;
}

i32 AIAPI::shape::setSkeletonJointCustomRotation(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_setSkeletonJointCustomRotation, argc, arguments);
    Joint joint;
    float degrees[3];
    float weight = 0.0f;
    if (!FindJoint(args, joint) || !ScriptAPI::FiniteArguments(args, 2, 3, degrees) || !Blend(args, 6, weight)) {
        return 0;
    }
    Quaternion q;
    // Script angles turn the opposite way to the engine's, hence the minus signs: 90 degrees is
    // passed as about -1.5708 radians. getSkeletonJointRotation negates again, so the two must
    // change together.
    Quaternion::SetFromEulerAngles(q, -degrees[0] * kRadiansPerDegree, -degrees[1] * kRadiansPerDegree,
                                   -degrees[2] * kRadiansPerDegree);
    SetCustomRotation(args, joint, q, 5, weight);
    return 0;
}

i32 AIAPI::shape::setSkeletonJointCustomRotationQuaternion(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_setSkeletonJointCustomRotationQuaternion, argc, arguments);
    Joint joint;
    float v[4];
    float weight = 0.0f;
    if (!FindJoint(args, joint) || !ScriptAPI::FiniteArguments(args, 2, 4, v) || !Blend(args, 7, weight)) {
        return 0;
    }
    // The script's quaternion keeps x, y, z and negates w.
    Quaternion q = {v[0], v[1], v[2], -v[3]};
    // Normalising divides by the length, so a quaternion of nearly zero length is left as it is. A
    // script value of (0, 0, 0, 2) becomes (0, 0, 0, -2) and then (0, 0, 0, -1).
    if (q.LengthSquared() > kEpsilon) {
        q.Normalize();
    }
    SetCustomRotation(args, joint, q, 6, weight);
    return 0;
}

i32 AIAPI::shape::setSkeletonJointCustomScale(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_setSkeletonJointCustomScale, argc, arguments);
    Joint joint;
    Vector3 scale;
    // Scale takes neither a space nor a weight: arguments 2-4 are stored directly in the joint's
    // state.
    if (!FindJoint(args, joint) || !ScriptAPI::FinitePoint(args, 2, scale)) {
        return 0;
    }
    joint.pose->SetSource(2);
    joint.pose->GetJointState(joint.index).customScale = scale;
    Recompose(joint);
    return 0;
}

i32 AIAPI::shape::setSkeletonJointInheritScale(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_setSkeletonJointInheritScale, argc, arguments);
    Joint joint;
    if (!FindJoint(args, joint)) {
        return 0;
    }
    const bool inherit = args.Boolean(2);
    const u32 flags = joint.pose->GetJointState(joint.index).jointFlags;
    // Asking for the setting the joint already has returns here, which spares a recomposition and
    // a bounds update.
    if (((flags & GFXSkeletonPose::kJointInheritScale) != 0) == inherit) {
        return 0;
    }
    joint.pose->SetSource(2);
    // Only the inherit bit changes; the joint's other flags are carried over from the value read
    // above.
    joint.pose->GetJointState(joint.index).jointFlags =
        inherit ? (flags | GFXSkeletonPose::kJointInheritScale) : (flags & ~GFXSkeletonPose::kJointInheritScale);
    Recompose(joint);
    return 0;
}

i32 AIAPI::shape::getSkeletonJointTranslation(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getSkeletonJointTranslation, argc, arguments);
    ScriptAPIResults out(results);
    Joint joint;
    if (!FindJoint(args, joint)) {
        return PutNils(out);
    }
    // The joint's position is in the object's own space, and argument 2 names the space the script
    // wants it in.
    PutVector(out, ScriptAPI::PointFromLocal(joint.object->GetTransform(), Read(joint).position, args.Unsigned(2)));
    return out.Done();
}

i32 AIAPI::shape::getSkeletonJointRotation(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getSkeletonJointRotation, argc, arguments);
    ScriptAPIResults out(results);
    Joint joint;
    if (!FindJoint(args, joint)) {
        return PutNils(out);
    }
    const Quaternion q = RotationFromLocal(joint.object->GetTransform(), Read(joint).rotation, args.Unsigned(2));
    Vector3 angles = {0.0f, 0.0f, 0.0f};
    q.ToEulerAngles(angles);
    // The negative factor turns radians into degrees and undoes the sign change of the setter:
    // -1.5708 gives 90.
    PutVector(out, angles * -kDegreesPerRadian);
    return out.Done();
}

i32 AIAPI::shape::getSkeletonJointXAxis(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getSkeletonJointXAxis, argc, arguments);
    ScriptAPIResults out(results);
    return PutAxis(out, args, {1.0f, 0.0f, 0.0f});
}

i32 AIAPI::shape::getSkeletonJointYAxis(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getSkeletonJointYAxis, argc, arguments);
    ScriptAPIResults out(results);
    return PutAxis(out, args, {0.0f, 1.0f, 0.0f});
}

i32 AIAPI::shape::getSkeletonJointZAxis(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::shape_getSkeletonJointZAxis, argc, arguments);
    ScriptAPIResults out(results);
    return PutAxis(out, args, {0.0f, 0.0f, 1.0f});
}

i32 AIAPI::shape::linkSkeleton(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::shape_linkSkeleton, argc, arguments);
    GFXSkeletonPose* follower = PoseOf(ObjectOf(args));
    // Argument 0 follows and argument 1 leads. The second object is looked up only when the first
    // has a pose, and if either pose is missing no link is added or removed.
    GFXSkeletonPose* driver =
        follower != nullptr ? PoseOf(args.ObjectOf<Object>(1, AIModelManager::kHandleObject)) : nullptr;
    if (driver != nullptr) {
        // A pose already following is not added twice; a cycle is refused.
        driver->AddLinkedPose(follower);
    }
    return 0;
}
