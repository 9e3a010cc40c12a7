#pragma once

// The sample units' skeletons. A unit figure's mesh is skinned over
// kUnitSkeletonJoints, every joint named with kUnitJointPrefix; a worker's
// or urn carrier's carried part is skinned over kStoneSkeletonJoints. A
// joint's offset is from its parent, which comes before it, along the
// figure's axes (its feet at the origin, kFigureHeight tall); the skeleton
// stores it in the parent's turned frame.

#include <cstddef>
#include <string>

#include "EngineCore/LowLevel/Core/Math/Vector.h"

class GFXMesh;
class GFXSkeleton;

namespace sample_pack {

constexpr const char* kUnitJointPrefix = "P";
constexpr const char* kUnitSkeletonName = "UnitSkeleton";
constexpr const char* kStoneSkeletonName = "UnitStoneSkeleton";
constexpr const char* kStoneJointName = "ch_workman_neutral_StoneBloc";

struct SkeletonJoint {
    const char* name;    // without the prefix
    const char* parent;  // "" for the root
    Vector3 offset;
    // A limb joint turns its Z axis along the bone to its first child (the
    // last joint of a limb keeps its parent's turn); others keep the
    // figure's axes.
    bool limb;
};

// Pelvis, spine and head, then each leg (thigh, calf, foot) and each arm
// (upper arm, forearm, hand); the arms hang from the spine.
inline constexpr SkeletonJoint kUnitSkeletonJoints[] = {
    {"bip", "", {0.0f, 0.9f, 0.0f}, false},
    {"spine2", "bip", {0.0f, 0.4f, 0.0f}, false},
    {"head", "spine2", {0.0f, 0.1f, 0.0f}, false},
    {"LeftUpLeg", "bip", {0.1f, -0.05f, 0.0f}, true},
    {"LeftLeg", "LeftUpLeg", {0.0f, -0.4f, 0.0f}, true},
    {"LeftFoot", "LeftLeg", {0.0f, -0.4f, 0.0f}, true},
    {"RightUpLeg", "bip", {-0.1f, -0.05f, 0.0f}, true},
    {"RightLeg", "RightUpLeg", {0.0f, -0.4f, 0.0f}, true},
    {"RightFoot", "RightLeg", {0.0f, -0.4f, 0.0f}, true},
    {"RihgtArm", "spine2", {-0.2f, -0.05f, 0.0f}, true},
    {"RightForceArm", "RihgtArm", {0.0f, -0.3f, 0.0f}, true},
    {"RightHand", "RightForceArm", {0.0f, -0.25f, 0.0f}, true},
    {"LeftAM", "spine2", {0.2f, -0.05f, 0.0f}, true},
    {"LeftForceAM", "LeftAM", {0.0f, -0.3f, 0.0f}, true},
    {"LeftHand", "LeftForceAM", {0.0f, -0.25f, 0.0f}, true},
};

// The carried part's joint, at the part's own origin.
inline constexpr SkeletonJoint kStoneSkeletonJoints[] = {
    {kStoneJointName, "", {0.0f, 0.0f, 0.0f}, false},
};

// A skeleton of that name over the joints, each named prefix + name, its
// bind pose computed; null when it cannot be made. The caller releases it.
GFXSkeleton* MakeSkeleton(const char* name, const SkeletonJoint* joints, size_t count, const char* prefix);

// The mesh is skinned over the skeleton (it keeps a reference): every
// subset lists the skeleton's joints in order, and each vertex is bound
// wholly to the joint whose bone (the segment to its first child, or the
// joint alone for the last joint of a chain) lies nearest to it.
bool SkinMesh(GFXMesh* mesh, GFXSkeleton* skeleton);

// The skeleton's "ske" file as the engine reads it; empty on failure.
std::string SkeletonBytes(const GFXSkeleton& skeleton);

}  // namespace sample_pack
