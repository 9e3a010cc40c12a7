/*
 * Turns the local joint values of a pose into model-space transforms and skinning matrices, and
 * passes them on to attached nodes and linked poses. SetSkeleton builds one state per joint and
 * resets it; later, writers change local values and set the pending flag, and Update does the
 * work. Update first copies the inputs into the result fields, then Evaluate combines them with
 * the parent's results, recursing so that parents are finished first. Linked poses with the same
 * skeleton receive copied results, while others receive the inputs and run their own Update. Links
 * must stay free of cycles, which AddLinkedPose ensures through Reaches.
 */
#include "EngineCore/LowLevel/Graphics/GFXSkeletonPose.h"

#include <cmath>

#include "EngineCore/LowLevel/Core/Base/Log.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Math/Transform.h"
#include "EngineCore/LowLevel/Graphics/GFXSkeleton.h"

namespace {

constexpr u32 kLogGraphics = 0;

// std::fmin and std::fmax without the library call: a NaN operand gives
// the other one.
float LesserOf(float a, float b) {
    // a != a holds only for NaN, and a NaN in b fails the comparison, so the ordinary number wins
    // either way.
    return (b < a || a != a) ? b : a;
}

float GreaterOf(float a, float b) {
    return (b > a || a != a) ? b : a;
}
// Private to the evaluation: the joint waits for its parent.
constexpr u32 kJointInProgress = 0x80000000u;
constexpr float kEpsilon = 1e-6f;

bool IsZero(const Vector3& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// The equality is approximate, with a tolerance of one millionth between neighbouring components.
bool IsUniform(const Vector3& v) {
    return std::fabs(v.x - v.y) < kEpsilon && std::fabs(v.y - v.z) < kEpsilon;
}

Vector3 Times(const Vector3& a, const Vector3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

// Spherical interpolation toward target by w, by the shorter arc; not
// normalised.
Quaternion Slerp(const Quaternion& from, Quaternion target, float w) {
    float d = Quaternion::Dot(from, target);
    // q and -q are the same rotation, so flipping the target when the dot product is negative
    // picks the shorter way round.
    if (d < 0.0f) {
        target = {-target.x, -target.y, -target.z, -target.w};
        d = -d;
    }
    float k0 = 1.0f - w;
    float k1 = w;
    // For almost equal rotations sin(theta) nears zero and the division would break down, so the
    // linear weights stay. At a right angle between the quaternions and w = 0.5, both weights
    // become sin(45°) / sin(90°), about 0.707.
    if (1.0f - d > kEpsilon) {
        const float theta = std::acos(d > 1.0f ? 1.0f : d);
        const float s = std::sin(theta);
        k0 = std::sin((1.0f - w) * theta) / s;
        k1 = std::sin(w * theta) / s;
    }
    return {k0 * from.x + k1 * target.x, k0 * from.y + k1 * target.y, k0 * from.z + k1 * target.z,
            k0 * from.w + k1 * target.w};
}

}  // namespace

GFXSkeletonPose* GFXSkeletonPose::Create(GFXSkeleton* skeleton) {
    if (skeleton == nullptr) {
        return nullptr;
    }
    GFXSkeletonPose* pose = MEM_NEW(kMemoryTagMeshes, GFXSkeletonPose);
    if (pose == nullptr) {
        return nullptr;
    }
    // SetSkeleton may fail after it has taken its reference on the skeleton; releasing the pose
    // runs the destructor, which gives that reference back.
    if (!pose->SetSkeleton(skeleton)) {
        pose->Release();
        return nullptr;
    }
    return pose;
}

GFXSkeletonPose::~GFXSkeletonPose() {
    SetSkeleton(nullptr);
    ClearLinkedPoses();
}

void GFXSkeletonPose::Release() {
    // The pose may be gone after this call, so a caller must not touch it unless it holds another
    // reference.
    if (--mRefCount == 0) {
        GFXSkeletonPose* self = this;
        MEM_DELETE(self);
    }
}

bool GFXSkeletonPose::SetSkeleton(GFXSkeleton* skeleton) {
    // Setting the same skeleton again does not rebuild the states, so joints added to it since
    // then are not picked up.
    if (skeleton == mSkeleton) {
        return true;
    }
    if (mSkeleton != nullptr) {
        mSkeleton->Release();
        mSkeleton = nullptr;
    }
    // Drops the attachments and joint flags along with the states; nodes have to be attached again
    // after a change of skeleton.
    mStates.Clear(true);
    if (skeleton == nullptr) {
        return true;
    }
    mSkeleton = skeleton;
    skeleton->AddRef();
    u32 count = skeleton->GetJointCount();
    if (count > GFXSkeleton::kMaxJoints) {
        count = GFXSkeleton::kMaxJoints;
    }
    if (!mStates.Reserve(count)) {
        return false;
    }
    for (u32 i = 0; i < count; ++i) {
        mStates.Add(JointState{});
        // Parents are stored as indices so that Evaluate needs no key lookups. With at most 255
        // joints the highest index is 254, which leaves 255 free to mean no parent.
        const i32 parent = skeleton->FindJoint(skeleton->GetJoint(i).parentKey);
        mStates[i].parentIndex =
            parent >= 0 && static_cast<u32>(parent) < count ? static_cast<u8>(parent) : kNoParent;
    }
    Reset();
    return true;
}

void GFXSkeletonPose::ResetToBindPose() {
    if (mSkeleton == nullptr) {
        return;
    }
    mMode = 2;
    for (u32 i = 0; i < mStates.GetCount(); ++i) {
        const GFXSkeleton::Joint& joint = mSkeleton->GetJoint(i);
        JointState& state = mStates[i];
        // The orientation is left out here because Update multiplies it in; adding it to the local
        // rotation would apply it twice.
        state.local = {joint.translation, joint.rotation, {1.0f, 1.0f, 1.0f}};
        state.customScale = {1.0f, 1.0f, 1.0f};
        state.offset = {0.0f, 0.0f, 0.0f};
        state.customRotation = Quaternion::Identity();
        state.translationWeight = 0.0f;
        state.translationTarget = {0.0f, 0.0f, 0.0f};
        state.rotationWeight = 0.0f;
        state.rotationTarget = Quaternion::Identity();
    }
    // Nothing is recomputed yet: the result fields keep their old values until Update runs.
    mFlags |= kFlagValuesPending;
}

void GFXSkeletonPose::Reset() {
    if (mSkeleton == nullptr) {
        return;
    }
    ResetToBindPose();
    Update();
}

bool GFXSkeletonPose::SetSource(u8 mode) {
    mMode = mode;
    // Clearing the flag discards a recomputation still waiting, so values have to be marked
    // pending after this call, as SetJoint does.
    mFlags &= static_cast<u8>(~kFlagValuesPending);
    return true;
}

void GFXSkeletonPose::Update() {
    if (mMode != 1 && (mFlags & kFlagValuesPending) != 0 && mSkeleton != nullptr) {
        const u32 count = mStates.GetCount();
        for (u32 i = 0; i < count; ++i) {
            JointState& state = mStates[i];
            state.position = state.local.translation;
            Quaternion::Multiply(state.rotation, state.local.rotation, mSkeleton->GetJoint(i).orientation);
            state.scale = Times(state.local.scale, state.customScale);
            // The marks are cleared for the whole array before the first Evaluate, since its
            // recursion may visit joints of higher index early.
            state.jointFlags &= ~(kJointEvaluated | kJointInProgress);
        }
        for (u32 i = 0; i < count; ++i) {
            // Joints already finished as somebody's parent return at once, so the array order does
            // not matter.
            Evaluate(i, 0);
        }
        if (count == 0) {
            mBoundingBox = {};
        } else {
            // Starting from the first joint keeps the origin out of the box. The box covers joint
            // positions, not the skin around them: (1, 2, 3) and (4, 0, 3) give min (1, 0, 3) and
            // max (4, 2, 3).
            mBoundingBox = {mStates[0].position, mStates[0].position};
            for (u32 i = 1; i < count; ++i) {
                const Vector3& p = mStates[i].position;
                mBoundingBox.min = {LesserOf(mBoundingBox.min.x, p.x), LesserOf(mBoundingBox.min.y, p.y),
                                    LesserOf(mBoundingBox.min.z, p.z)};
                mBoundingBox.max = {GreaterOf(mBoundingBox.max.x, p.x), GreaterOf(mBoundingBox.max.y, p.y),
                                    GreaterOf(mBoundingBox.max.z, p.z)};
            }
        }
        UpdateLinkedPoses();
    }
    // Runs even when nothing was computed, so a mode of 1 holds back a single Update.
    mFlags &= static_cast<u8>(~kFlagValuesPending);
    mMode = 0;
}

// Finishes the parent before the joint itself. In a cycle of joints 0 and 1, the call for 0 marks
// it and enters 1, whose call for 0 returns at once; 1 sees its parent unfinished and becomes a
// root, and 0 then builds on 1.
void GFXSkeletonPose::Evaluate(u32 index, u32 depth) {
    JointState& state = mStates[index];
    if ((state.jointFlags & (kJointEvaluated | kJointInProgress)) != 0) {
        return;
    }
    state.jointFlags |= kJointInProgress;
    const u32 count = mStates.GetCount();
    u32 parent = state.parentIndex;
    if (parent < count && depth < count) {
        Evaluate(parent, depth + 1);
        if ((mStates[parent].jointFlags & kJointEvaluated) == 0) {
            // The parent waits on this joint: a cycle, cut here.
            Log::Warning(kLogGraphics, "Skeleton joints form a parent cycle");
            parent = kNoParent;
        }
    } else {
        parent = kNoParent;
    }
    if (parent != kNoParent) {
        const JointState& p = mStates[parent];
        // The joint's own rotation is applied first, then the parent's model rotation. The
        // parent's blend targets are already in it, so children follow a blended parent.
        Quaternion::Multiply(state.rotation, state.rotation, p.rotation);
        Vector3 turned;
        // The parent's scale acts along the parent's axes, so it has to be applied before the
        // turn.
        p.rotation.RotateVector(turned, Times(p.scale, state.position));
        state.position = p.position + turned;
        if (!IsZero(state.offset)) {
            Vector3 moved;
            // The offset is given in the joint's own axes, so it needs the model rotation computed
            // above.
            state.rotation.RotateVector(moved, state.offset);
            state.position = state.position + moved;
        }
        if ((state.jointFlags & kJointInheritScale) != 0 && IsUniform(p.scale)) {
            state.scale = Times(state.scale, p.scale);
        }
    }
    // The targets are model-space values, which is why blending follows the parent step. Position
    // 2, target 6 and weight 0.25 give 3.
    if (state.translationWeight > kEpsilon) {
        state.position = state.position + (state.translationTarget - state.position) * state.translationWeight;
    }
    if (state.rotationWeight > kEpsilon) {
        state.rotation = Slerp(state.rotation, state.rotationTarget, state.rotationWeight);
    }

    const GFXSkeleton::Joint& joint = mSkeleton->GetJoint(index);
    state.bindDelta = state.position - joint.bindPosition;
    Quaternion skin;
    // Undoes the bind rotation first, then applies the current one; a joint still in its bind
    // rotation gives identity.
    Quaternion::Multiply(skin, joint.bindRotation.Conjugate(), state.rotation);
    // The negated quaternion describes the same rotation.
    state.skinRotation = {-skin.x, -skin.y, -skin.z, -skin.w};
    state.skinScale = state.scale;
    Matrix44& m = state.skinMatrix;
    Matrix44::SetTranslationRotation(m, state.position, state.skinRotation);
    const float scales[3] = {state.scale.x, state.scale.y, state.scale.z};
    // Scaling the rows stretches a vertex before it is turned.
    for (u32 row = 0; row < 3; ++row) {
        m.m[4 * row] *= scales[row];
        m.m[4 * row + 1] *= scales[row];
        m.m[4 * row + 2] *= scales[row];
    }
    Vector3 back;
    // Moves the pivot to the bind position, and comes after the scaling so that the shift is
    // scaled too. Bind position (0, 2, 0) and current position (0, 5, 0), unturned and unscaled,
    // give a y translation of 5 - 2 = 3, which takes a vertex at the joint from 2 to 5.
    Matrix44::RotateVector(back, m, joint.bindPosition * -1.0f);
    m.m[12] += back.x;
    m.m[13] += back.y;
    m.m[14] += back.z;

    state.jointFlags = (state.jointFlags & ~kJointInProgress) | kJointEvaluated;
    if ((state.jointFlags & kJointHasAttachments) != 0) {
        for (u32 i = 0; i < state.attachedObjects.GetCount(); ++i) {
            Transform* node = state.attachedObjects[i];
            node->SetTranslation(state.position, 1);
            node->SetRotation(state.rotation, 1);
            node->SetScale(state.scale);
            node->Invalidate();
        }
    }
}

void GFXSkeletonPose::UpdateLinkedPoses() {
    // Stops re-entry if an update comes back to this pose through its links.
    if (mUpdating) {
        return;
    }
    mUpdating = true;
    const u32 count = mStates.GetCount();
    for (u32 l = 0; l < mLinkedPoses.GetCount(); ++l) {
        GFXSkeletonPose* linked = mLinkedPoses[l];
        if (linked->mSkeleton == nullptr) {
            continue;
        }
        const bool same = linked->mSkeleton == mSkeleton;
        if (!same) {
            // Mode 1 would make the linked Update skip its work. The pending flag starts cleared
            // and is set by the first shared joint, so a skeleton with no key in common is not
            // recomputed.
            linked->mMode = 2;
            linked->mFlags &= static_cast<u8>(~kFlagValuesPending);
        }
        for (u32 i = 0; i < count; ++i) {
            const i32 found = linked->mSkeleton->FindJoint(mSkeleton->GetJoint(i).nameCrc);
            if (found < 0 || static_cast<u32>(found) >= linked->mStates.GetCount()) {
                continue;
            }
            const JointState& from = mStates[i];
            JointState& to = linked->mStates[static_cast<u32>(found)];
            to.local = from.local;
            to.customScale = from.customScale;
            to.translationWeight = from.translationWeight;
            to.translationTarget = from.translationTarget;
            to.rotationWeight = from.rotationWeight;
            to.rotationTarget = from.rotationTarget;
            // The same skeleton and inputs lead to the same transforms, so the finished ones are
            // copied instead of evaluated again.
            if (same) {
                to.position = from.position;
                to.rotation = from.rotation;
                to.scale = from.scale;
                to.skinMatrix = from.skinMatrix;
            } else {
                linked->mFlags |= kFlagValuesPending;
            }
        }
        if (!same) {
            linked->Update();
        }
    }
    mUpdating = false;
}

// Depth-first search along the links; a pose reaches itself. It ends because AddLinkedPose keeps
// the links free of cycles.
bool GFXSkeletonPose::Reaches(const GFXSkeletonPose* pose) const {
    if (pose == this) {
        return true;
    }
    for (u32 i = 0; i < mLinkedPoses.GetCount(); ++i) {
        if (mLinkedPoses[i]->Reaches(pose)) {
            return true;
        }
    }
    return false;
}

bool GFXSkeletonPose::AddLinkedPose(GFXSkeletonPose* pose) {
    if (pose == nullptr) {
        return false;
    }
    // Linking twice succeeds without a second entry or reference.
    for (u32 i = 0; i < mLinkedPoses.GetCount(); ++i) {
        if (mLinkedPoses[i] == pose) {
            return true;
        }
    }
    // After A links B, B may not link A, because A already reaches B. The same test refuses
    // linking a pose to itself.
    if (pose->Reaches(this)) {
        Log::Warning(kLogGraphics, "A skeleton link would close a cycle of poses");
        return false;
    }
    if (mLinkedPoses.Add(pose) < 0) {
        return false;
    }
    // Taken only once the entry is stored, so a failed Add leaves the count unchanged;
    // ClearLinkedPoses gives it back.
    pose->AddRef();
    return true;
}

void GFXSkeletonPose::ClearLinkedPoses() {
    for (u32 i = 0; i < mLinkedPoses.GetCount(); ++i) {
        mLinkedPoses[i]->Release();
    }
    mLinkedPoses.Clear(true);
}

bool GFXSkeletonPose::AttachNode(u32 joint, Transform* node) {
    if (joint >= mStates.GetCount() || node == nullptr) {
        return false;
    }
    JointState& state = mStates[joint];
    // One entry per node, so a single DetachNode removes it completely.
    for (u32 i = 0; i < state.attachedObjects.GetCount(); ++i) {
        if (state.attachedObjects[i] == node) {
            return true;
        }
    }
    // The array holds a plain pointer and no reference is taken here, so a node has to be detached
    // before it is destroyed.
    if (state.attachedObjects.Add(node) < 0) {
        return false;
    }
    state.jointFlags |= kJointHasAttachments;
    return true;
}

void GFXSkeletonPose::DetachNode(u32 joint, Transform* node) {
    if (joint >= mStates.GetCount()) {
        return;
    }
    JointState& state = mStates[joint];
    for (u32 i = 0; i < state.attachedObjects.GetCount(); ++i) {
        if (state.attachedObjects[i] == node) {
            state.attachedObjects.RemoveAt(i);
            break;
        }
    }
    if (state.attachedObjects.GetCount() == 0) {
        // Lets Evaluate skip the attachment loop.
        state.jointFlags &= ~kJointHasAttachments;
    }
}
