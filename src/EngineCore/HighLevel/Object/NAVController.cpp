/*
 * Moves an owner object from node to node over its scene's navigation mesh. A controller is placed
 * on a node and given a target; Update then plans a path, reserves the node ahead and slides the
 * owner along a curve towards it. The path is stored with the target first and is used up from its
 * end. Reserved flags on the shared mesh make controllers wait for each other, so code that
 * changes the current or next node must also hand the flags over.
 */
#include "EngineCore/HighLevel/Object/NAVController.h"

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectSceneLink.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

namespace {

constexpr float kMinimumStep = 1e-6f;
constexpr float kMinimumSegment = 1e-6f;
// Compared with a squared length, so it stands for a distance of 0.00001.
constexpr float kMinimumDirection = 1e-10f;
const Vector3 kOrigin = {0.0f, 0.0f, 0.0f};

// Kept in this file so the per-frame walk inlines them.
inline const Vector3& PositionOf(const NAVMesh& mesh, i32 node) {
    return mesh.IsNode(node) ? mesh.GetNode(node).position : kOrigin;
}

inline float Distance(const NAVMesh& mesh, i32 from, i32 to) {
    return (PositionOf(mesh, to) - PositionOf(mesh, from)).Length();
}

}  // namespace

NAVController::~NAVController() {
    // Gives the reserved nodes back, which would otherwise stay blocked for other controllers.
    // This works only while the owner still has a scene, since the mesh is found through it.
    NAVController::Reset();
    mPath.Free();
}

NAVMesh* NAVController::Mesh() const {
    Scene* scene = mOwner != nullptr ? mOwner->GetScene() : nullptr;
    return scene != nullptr ? ObjectSceneLink::Get()->GetNavigationMesh(scene) : nullptr;
}

void NAVController::ReleaseNodes(NAVMesh* mesh) {
    if (mesh == nullptr) {
        return;
    }
    mesh->SetNodeFlag(mPrevious, NAVMesh::kNodeReserved, false);
    mesh->SetNodeFlag(mCurrent, NAVMesh::kNodeReserved, false);
    mesh->SetNodeFlag(mNext, NAVMesh::kNodeReserved, false);
}

void NAVController::Reset() {
    // Has to come before the node numbers are cleared, as they tell which flags to release.
    ReleaseNodes(Mesh());
    mSpeed = 0.0f;
    mPathMaxLength = FLT_MAX;
    mPrevious = -1;
    mCurrent = -1;
    mNext = -1;
    mTarget = -1;
    mPath.Free();
    mAcceleration = kDefaultAcceleration;
    mSpeedLimit = kDefaultSpeedLimit;
    mWaitTime = 0.0f;
    mVelocity = {0.0f, 0.0f, 0.0f};
    mWaitTimeout = kDefaultWaitTimeout;
}

// Copies the current node, the target and the movement settings, but not the path or the next
// node, and reserves nothing on the mesh.
void NAVController::CopyFrom(const NAVController* other) {
    if (other == nullptr) {
        return;
    }
    mCurrent = other->mCurrent;
    mSpeed = other->mSpeed;
    mTarget = other->mTarget;
    mAcceleration = other->mAcceleration;
    mSpeedLimit = other->mSpeedLimit;
    mWaitTimeout = other->mWaitTimeout;
}

void NAVController::PlaceOnNode(i32 node) {
    NAVMesh* mesh = Mesh();
    if (node == mCurrent || mOwner == nullptr || mOwner->GetScene() == nullptr) {
        return;
    }
    // Script numbers outside the mesh place nothing.
    if (node != -1 && (mesh == nullptr || !mesh->IsNode(node))) {
        return;
    }
    // Done before the new node is reserved: it may be the one in mNext, and releasing afterwards
    // would clear the flag just set.
    ReleaseNodes(mesh);
    if (mesh != nullptr) {
        mesh->SetNodeFlag(node, NAVMesh::kNodeReserved, true);
    }
    mCurrent = node;
    mSpeed = 0.0f;
    mProgress = 0.0f;
    mTargetDistance = 0.0f;
    mVelocity = {0.0f, 0.0f, 0.0f};
    mPrevious = -1;
    mNext = -1;
    mTarget = -1;
    mPath.Clear(false);
    // The mesh cannot be null here, as any node other than -1 was checked against it above.
    // Passing -1 just takes the controller off the mesh and leaves the owner where it is.
    if (node != -1) {
        const NAVMesh::Node& placed = mesh->GetNode(node);
        Transform& transform = mOwner->GetTransform();
        transform.SetTranslation(placed.position, Transform::kSpaceGlobal);
        transform.Translate(Vector3{0.0f, mHeightOffset, 0.0f}, Transform::kSpaceGlobal);
        mRegion = placed.region;
    }
}

// Sets the target; the node stood on does not change. A node that is invalid or in another region
// clears the target, stops the movement and returns false. Passing -1 cancels the trip and returns
// true.
bool NAVController::SetCurrentNode(i32 node) {
    if (node == mTarget) {
        return true;
    }
    if (mOwner == nullptr || mOwner->GetScene() == nullptr) {
        return false;
    }
    NAVMesh* mesh = Mesh();
    const bool reachable = mesh != nullptr && mesh->IsNode(node) && mesh->GetNodeRegion(node) == mRegion;
    mTarget = reachable ? node : -1;
    // When both are the same node, the owner is standing on it and the reservation must stay.
    if (mesh != nullptr && mNext != mCurrent) {
        mesh->SetNodeFlag(mNext, NAVMesh::kNodeReserved, false);
    }
    // The released node is no longer the one headed for: the next plan
    // reserves its first node again.
    mNext = -1;
    mSpeed = 0.0f;
    mProgress = 0.0f;
    mTargetDistance = 0.0f;
    mVelocity = {0.0f, 0.0f, 0.0f};
    mPath.Clear(false);
    return mTarget == node;
}

void NAVController::SetHeightOffset(float offset) {
    if (offset == mHeightOffset) {
        return;
    }
    const float change = offset - mHeightOffset;
    mHeightOffset = offset;
    if (mOwner != nullptr && mOwner->GetScene() != nullptr) {
        mOwner->GetTransform().Translate(Vector3{0.0f, change, 0.0f}, Transform::kSpaceGlobal);
    }
}

void NAVController::SetPathMaxLength(float length) {
    mPathMaxLength = length;
    TrimPath();
}

// Cuts the path to mPathMaxLength and makes the last node kept the new target. With five nodes 10
// apart and a limit of 25, the sums run 10, 20, 30: the third segment is too much, so keepFrom is
// 2, three nodes remain and the target is 20 from the start. If even the first segment is too
// long, only the start is left.
void NAVController::TrimPath() {
    NAVMesh* mesh = Mesh();
    const u32 count = mPath.GetCount();
    if (mesh == nullptr || count == 0) {
        return;
    }
    i32* path = mPath.GetItems();
    // From the start (last) toward the target (first).
    u32 keepFrom = count - 1;
    float length = 0.0f;
    for (u32 i = count - 1; i > 0; --i) {
        length += Distance(*mesh, path[i], path[i - 1]);
        if (length > mPathMaxLength) {
            break;
        }
        keepFrom = i - 1;
    }
    if (keepFrom > 0) {
        for (u32 i = keepFrom; i < count; ++i) {
            path[i - keepFrom] = path[i];
        }
        for (u32 i = 0; i < keepFrom; ++i) {
            mPath.RemoveLast();
        }
    }
    mTarget = mPath[0];
}

// Tries to make the path's last item the next node; the path must not be empty. Returns false
// while the owner has to wait.
bool NAVController::TakeCandidate(NAVMesh& mesh, float dt) {
    const i32 candidate = mPath[mPath.GetCount() - 1];
    // Tested before the flag, because this controller set that flag itself and would otherwise
    // wait for its own reservation.
    if (candidate == mNext) {
        return true;
    }
    if (mesh.TestNodeFlag(candidate, NAVMesh::kNodeReserved)) {
        mSpeed = 0.0f;
        mVelocity = {0.0f, 0.0f, 0.0f};
        mWaitTime += dt;
        if (mWaitTime > mWaitTimeout) {
            // Planned again next frame, perhaps another way.
            mTargetDistance = 0.0f;
            mProgress = 0.0f;
            mPath.Clear(false);
        }
        return false;
    }
    mNext = candidate;
    mWaitTime = 0.0f;
    mesh.SetNodeFlag(candidate, NAVMesh::kNodeReserved, true);
    return true;
}

void NAVController::Update(float dt) {
    // A NaN step fails this comparison too, so it does not reach the positions.
    if (dt > kMinimumStep) {
        Advance(dt);
    }
}

void NAVController::Advance(float dt) {
    NAVMesh* mesh = Mesh();
    if (mesh == nullptr) {
        return;
    }
    // The trip ends in the update after the one that reached the target, since arriving only makes
    // the two numbers equal.
    if (mTarget == mCurrent) {
        mWaitTime = 0.0f;
        mSpeed = 0.0f;
        mTargetDistance = 0.0f;
        mTarget = -1;
        return;
    }
    if (mCurrent == -1 || mTarget == -1) {
        return;
    }
    if (mPath.GetCount() == 0) {
        if (!mesh->IsNode(mCurrent)) {
            return;
        }
        if (!mesh->FindPath(mCurrent, mTarget, mPath) || mPath.GetCount() == 0) {
            mPath.Clear(false);
            return;
        }
        TrimPath();
        mProgress = 0.0f;
        // The start is the last item and the owner already stands there. If nothing else is left,
        // the trim made the start the target, and the next update ends the trip.
        mPath.RemoveLast();
        if (mPath.GetCount() == 0) {
            return;
        }
    }
    if (!TakeCandidate(*mesh, dt)) {
        return;
    }

    // Half of acceleration times dt is added per update: speed 2 with acceleration 4 and dt 0.1
    // becomes 2.2, and the step is then 0.22.
    const float faster = mSpeed + mAcceleration * 0.5f * dt;
    mSpeed = faster < mSpeedLimit ? faster : mSpeedLimit;
    float step = 0.0f;
    if (mSpeed > 0.0f) {
        step = mSpeed * dt;
        float length = Distance(*mesh, mCurrent, mNext);
        float remaining = (1.0f - mProgress) * length;
        // Carries a long step over several nodes. With a step of 5, 2 remaining and a next segment
        // of 4, the node is reached, 3 of the step is left and the progress becomes 3 / 4 = 0.75.
        while (remaining < step) {
            if (mPath.GetCount() > 0) {
                mPath.RemoveLast();
            }
            mProgress = 0.0f;
            mPrevious = mCurrent;
            mCurrent = mNext;
            // The node left behind becomes free for others, while the one just reached stays
            // reserved.
            mesh->SetNodeFlag(mPrevious, NAVMesh::kNodeReserved, false);
            mesh->SetNodeFlag(mCurrent, NAVMesh::kNodeReserved, true);
            if (mPath.GetCount() > 0 && !TakeCandidate(*mesh, dt)) {
                // Waiting for the next node, on the node reached: the rest
                // of the step is lost.
                StandOnCurrent(*mesh);
                return;
            }
            if (mCurrent == mNext) {
                // Path used up: the owner ends on the node, and the next
                // update ends the trip.
                break;
            }
            step -= remaining;
            length = Distance(*mesh, mCurrent, mNext);
            remaining = length;
        }
        // A segment of almost no length is left out, as dividing by it would give a huge or
        // infinite progress.
        if (mCurrent != mNext && step > 0.0f && length >= kMinimumSegment) {
            mProgress += step / length;
            mProgress = mProgress < 1.0f ? mProgress : 1.0f;
        }
    }
    Transform& transform = mOwner->GetTransform();
    if (step > 0.0f) {
        const Vector3 point = PathPoint(*mesh, mNext);
        const Vector3 destination = point + Vector3{0.0f, mHeightOffset, 0.0f};
        Vector3 at;
        transform.GetGlobalTranslation(at);
        // Taken before the owner is moved, so the velocity points from the old position to the new
        // one, with mSpeed as its length.
        const Vector3 direction = destination - at;
        if (direction.LengthSquared() > kMinimumDirection) {
            const Vector3 unit = Vector3::Normalize(direction);
            mVelocity = {unit.x * mSpeed, unit.y * mSpeed, unit.z * mSpeed};
        } else {
            mVelocity = {0.0f, 0.0f, 0.0f};
        }
        transform.SetTranslation(destination, Transform::kSpaceGlobal);
    }
    // This is the straight line to the target, not the length of the path still ahead.
    mTargetDistance = (transform.GetTranslation() - PositionOf(*mesh, mTarget)).Length();
}

// Needed when Advance returns early: the node was reached in its numbers, but the owner's
// transform has not followed yet.
void NAVController::StandOnCurrent(const NAVMesh& mesh) {
    const Vector3 destination = PositionOf(mesh, mCurrent) + Vector3{0.0f, mHeightOffset, 0.0f};
    mOwner->GetTransform().SetTranslation(destination, Transform::kSpaceGlobal);
}

Vector3 NAVController::GetPathPoint(i32 node) {
    const NAVMesh* mesh = Mesh();
    return mesh != nullptr ? PathPoint(*mesh, node) : kOrigin;
}

// Computes the point at mProgress between the current node and the given one, as a Catmull-Rom
// curve in x and z. It passes through p1 at 0 and p2 at 1, with p0 and p3 shaping the bends; x
// values 0, 0, 10 and 20 give 4.375 halfway. Height is blended linearly, so it stays between the
// two nodes. The clamp is written back to mProgress.
Vector3 NAVController::PathPoint(const NAVMesh& mesh, i32 node) {
    if (node == mCurrent) {
        return PositionOf(mesh, mCurrent);
    }
    mProgress = mProgress < 0.0f ? 0.0f : (mProgress > 1.0f ? 1.0f : mProgress);
    const float t = mProgress;
    const Vector3 p1 = PositionOf(mesh, mCurrent);
    const Vector3 p2 = PositionOf(mesh, node);
    const Vector3 p0 = mPrevious != -1 ? PositionOf(mesh, mPrevious) : p1;
    const u32 count = mPath.GetCount();
    // While moving, the path's last item is the node headed for, so the one after it is at count -
    // 2. At the end of the path p2 is used twice.
    const Vector3 p3 = count >= 2 ? PositionOf(mesh, mPath[count - 2]) : p2;
    const float t2 = t * t;
    const float t3 = t2 * t;
    auto spline = [&](float a0, float a1, float a2, float a3) {
        return 0.5f * (2.0f * a1 + (a2 - a0) * t + (2.0f * a0 - 5.0f * a1 + 4.0f * a2 - a3) * t2 +
                       (3.0f * a1 - a0 - 3.0f * a2 + a3) * t3);
    };
    return Vector3{spline(p0.x, p1.x, p2.x, p3.x), p1.y + (p2.y - p1.y) * t, spline(p0.z, p1.z, p2.z, p3.z)};
}

// Writes an empty chunk: node, target and settings are not stored. Load steps over the chunk
// whatever its size, after checking that it fits, and leaves the controller as it was.
bool NAVController::Save(File& file) const {
    return file.BeginWriteChunk() && file.EndWriteChunk();
}

bool NAVController::Load(File& file) {
    if (!file.NextChunkFits()) {
        return false;
    }
    file.BeginReadChunk();
    file.EndReadChunk();
    return true;
}
