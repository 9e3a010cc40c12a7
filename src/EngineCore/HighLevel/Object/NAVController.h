#pragma once

// NAVController: an object's navigation controller. It moves its owner over
// the navigation mesh of the owner's scene: plans a path of nodes to a
// target node, reserves (node flag 0x100) the node it stands on and the one
// it heads for so two controllers never share one, waits while the next
// node is taken, accelerates up to a speed limit, follows the path along a
// Catmull-Rom curve in x and z and keeps the owner a height offset above
// the nodes. Node indexes outside the mesh count as nodes of another
// region. Nothing of it is saved: its chunk is empty.
//
// The path holds node indexes far end first: element 0 is the target, the
// last element the next node to reach.
//
// The operations the object calls (update, reset, copies) are virtual so
// tests can watch the object's call order.

#include <cfloat>

#include "EngineCore/HighLevel/Object/NAVMesh.h"
#include "EngineCore/LowLevel/Core/Base/Types.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"

class File;
class Object;

class NAVController {
public:
    static constexpr float kDefaultAcceleration = 1.0f;
    static constexpr float kDefaultSpeedLimit = 10.0f;
    static constexpr float kDefaultWaitTimeout = 1.0f;

    NAVController() = default;
    virtual ~NAVController();
    NAVController(const NAVController&) = delete;
    NAVController& operator=(const NAVController&) = delete;

    Object* GetOwner() const { return mOwner; }
    void SetOwner(Object* owner) { mOwner = owner; }

    // Advances when dt > 1e-6.
    virtual void Update(float dt);
    // Releases the reservations (in a scene) and returns to the defaults;
    // progress, target distance, height offset and region stay.
    virtual void Reset();
    // Copies current node, speed, target node, acceleration, speed limit
    // and wait timeout.
    virtual void CopyFrom(const NAVController* other);

    // Puts the owner on node (-1: on none) at rest. Nothing when node is
    // the current one, outside the mesh, or the owner has no scene.
    void PlaceOnNode(i32 node);
    // Sets the target: refused (target -1) for a node of another region or
    // outside the mesh; false without a scene. True when the target is now
    // node.
    bool SetCurrentNode(i32 node);
    // Moves an owner in a scene by the change at once.
    void SetHeightOffset(float offset);
    void SetPathMaxLength(float length);
    void SetNodeWaitTimeout(float seconds) { mWaitTimeout = seconds; }
    void SetAcceleration(float acceleration) { mAcceleration = acceleration; }
    void SetSpeedLimit(float limit) { mSpeedLimit = limit; }

    // One step of following the path.
    void Advance(float dt);
    // Cuts the path to the length limit; its far end becomes the target.
    void TrimPath();
    // Where the owner is on the way to node at the current progress.
    Vector3 GetPathPoint(i32 node);

    float GetSpeed() const { return mSpeed; }
    float GetProgress() const { return mProgress; }
    i32 GetPreviousNode() const { return mPrevious; }
    i32 GetCurrentNode() const { return mCurrent; }
    i32 GetNextNode() const { return mNext; }
    i32 GetTargetNode() const { return mTarget; }
    float GetAcceleration() const { return mAcceleration; }
    float GetSpeedLimit() const { return mSpeedLimit; }
    const Vector3& GetVelocity() const { return mVelocity; }
    float GetTargetDistance() const { return mTargetDistance; }
    float GetHeightOffset() const { return mHeightOffset; }
    float GetPathMaxLength() const { return mPathMaxLength; }
    i32 GetRegion() const { return mRegion; }
    float GetNodeWaitTimeout() const { return mWaitTimeout; }
    float GetWaitTime() const { return mWaitTime; }
    const NAVMesh::Path& GetPath() const { return mPath; }

    // One empty chunk.
    bool Save(File& file) const;
    // Skips one chunk; false when it does not fit the file.
    bool Load(File& file);

private:
    // The owner's scene's mesh, or null.
    NAVMesh* Mesh() const;
    Vector3 PathPoint(const NAVMesh& mesh, i32 node);
    // Makes the last path element the next node, or waits for it; false
    // while waiting.
    bool TakeCandidate(NAVMesh& mesh, float dt);
    // Puts the owner on the current node, lifted by the height offset.
    void StandOnCurrent(const NAVMesh& mesh);
    void ReleaseNodes(NAVMesh* mesh);

    Object* mOwner = nullptr;
    NAVMesh::Path mPath;
    float mSpeed = 0.0f;
    float mProgress = 0.0f;
    i32 mPrevious = -1;
    i32 mCurrent = -1;
    i32 mNext = -1;
    i32 mTarget = -1;
    float mAcceleration = kDefaultAcceleration;
    float mSpeedLimit = kDefaultSpeedLimit;
    Vector3 mVelocity = {0.0f, 0.0f, 0.0f};
    float mTargetDistance = 0.0f;
    float mHeightOffset = 0.0f;
    float mPathMaxLength = FLT_MAX;
    i32 mRegion = -1;
    float mWaitTimeout = kDefaultWaitTimeout;
    float mWaitTime = 0.0f;
};
