#pragma once

// Transform: hierarchical placement embedded in scene objects. Local
// translation, rotation, scale and shear, non-owning parent / first child /
// next sibling links, five options saying what the node inherits from its
// parent, and cached global values recomputed lazily by Update.
//
// Spaces: 0 global, 1 parent, 2 local. Conversions take four switches:
// translate (the value is a point), rotate, scale, shear.
//
// Nodes are written on the main thread only. Other threads never read a
// node directly: Update publishes the global matrix and rotation through a
// sequence lock, read with ReadPublished / PublishedLocalToGlobal.

#include <atomic>

#include "EngineCore/LowLevel/Core/Math/BoundingVolume.h"
#include "EngineCore/LowLevel/Core/Math/Matrix44.h"

class Transform {
public:
    enum : u32 {
        kHasParent = 0x1,
        kDirty = 0x2,
        kHasTranslation = 0x4,
        kHasRotation = 0x8,
        kHasScale = 0x10,
        kHasShear = 0x20,
        kFollowPosition = 0x10000,
        kFollowOrientation = 0x20000,
        kFollowMatrix = 0x40000,
        kPositionUsesParentRotation = 0x80000,
        kPositionUsesParentScale = 0x100000,
        kOptionMask = 0x1F0000,
    };
    enum : i32 { kSpaceGlobal = 0, kSpaceParent = 1, kSpaceLocal = 2 };

    Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    u32 GetFlags() const { return mFlags; }
    // The flags with the translation, rotation, scale and shear bits as
    // Update derives them from the values, dirty or not.
    u32 GetFlagsFromValues() const;
    // Replaces the five options (kOptionMask bits); invalidates.
    void SetOptions(u32 options);
    Transform* GetParent() const { return mParent; }
    Transform* GetFirstChild() const { return mFirstChild; }
    Transform* GetNextSibling() const { return mNextSibling; }
    const Vector3& GetTranslation() const { return mTranslation; }
    const Quaternion& GetRotation() const { return mRotation; }
    const Vector3& GetScale() const { return mScale; }
    const Vector3& GetShear() const { return mShear; }
    void SetScale(const Vector3& scale);
    void SetShear(const Vector3& shear);
    // Cached values: valid while kDirty is clear.
    const Quaternion& GetCachedGlobalRotation() const { return mGlobalRotation; }
    const Matrix44& GetGlobalMatrix() const { return mGlobalMatrix; }
    const Matrix44& GetInverseGlobalMatrix() const { return mInverseGlobalMatrix; }

    void Invalidate();
    void Update();
    void SetParent(Transform* parent, bool keepGlobal);

    void Translate(const Vector3& v, i32 space);
    void SetTranslation(const Vector3& v, i32 space);
    void Rotate(const Quaternion& q, i32 space);
    void SetRotation(const Quaternion& q, i32 space);

    void LocalToParent(Vector3& p, bool translate, bool rotate, bool scale, bool shear) const;
    // Shear is not undone.
    void ParentToLocal(Vector3& p, bool translate, bool rotate, bool scale) const;
    void LocalToGlobal(Vector3& p, bool translate, bool rotate, bool scale, bool shear) const;
    void GlobalToLocal(Vector3& p, bool translate, bool rotate, bool scale, bool shear) const;
    void GlobalToParent(Vector3& p, bool translate, bool rotate, bool scale, bool shear) const;

    void GetGlobalRotation(Quaternion& out) const;
    void GetGlobalTranslation(Vector3& out) const;
    // Space 0: the global translation; 1: the local one; others zero.
    Vector3 GetTranslation(i32 space) const;
    void ComputeGlobalTranslation(Vector3& out) const;
    void GetGlobalXAxis(Vector3& out) const;
    void GetGlobalYAxis(Vector3& out) const;
    void GetGlobalZAxis(Vector3& out) const;
    // X axis in space 0 (cached when clean), 1 (local rotation), else (1, 0, 0).
    void GetXAxis(Vector3& out, i32 space) const;
    // The same for Y and Z; space 1 uses the rotation as stored, unnormalised.
    void GetYAxis(Vector3& out, i32 space) const;
    void GetZAxis(Vector3& out, i32 space) const;
    float GetGlobalMeanScale() const;

    void LocalToParentSphere(Sphere& sphere) const;
    void GlobalToLocalSphere(Sphere& sphere) const;
    void LocalToGlobalSphere(Sphere& sphere) const;

    void RotateTranslationAround(const Vector3& pivot, const Quaternion& q, i32 space);
    // Turns the -Z axis toward the target; factor < 1 blends from the current rotation.
    void LookAt(const Vector3& target, const Vector3& up, float factor, i32 space);
    bool HasTranslation(i32 space) const;

    // Applies the inverse rotations of this node's inheriting chain to q,
    // outermost ancestor first: a global rotation becomes one below this node.
    void ComposeParentRotations(Quaternion& q) const;
    // q (x) the node's rotation, when it has one.
    void ParentToLocalRotation(Quaternion& q) const;
    // q (x) the inverse of the node's rotation, when it has one.
    void ApplyInverseRotation(Quaternion& q) const;
    // Multiplies q by the rotations of the dirty inheriting nodes from this
    // one up, then by the cached global rotation of the first clean node.
    void GlobalToLocalRotation(Quaternion& q) const;
    // A rotation in this node's own space expressed in its parent's: q (x)
    // the node's rotation, when it has one.
    void LocalToParentRotation(Quaternion& q) const { ParentToLocalRotation(q); }
    // A rotation in this node's own space expressed in world space: the walk
    // of GlobalToLocalRotation.
    void LocalToGlobalRotation(Quaternion& q) const { GlobalToLocalRotation(q); }

    // Any thread: the global matrix and rotation of the last Update.
    void ReadPublished(Matrix44& matrix, Quaternion& rotation) const;
    // Any thread: p by the published global matrix (a point when translate is set).
    void PublishedLocalToGlobal(Vector3& p, bool translate) const;

private:
    friend struct TransformTestAccess;

    bool IsDirty() const { return (mFlags & kDirty) != 0; }
    // Global rotation by the readers' rule (local, composed or cached).
    void ReadGlobalRotation(Quaternion& out) const;
    void ApplyShearAndScale(Matrix44& matrix) const;
    void Publish();

    u32 mFlags;
    Transform* mParent;
    Transform* mFirstChild;
    Transform* mNextSibling;
    Vector3 mTranslation;
    Quaternion mRotation;
    Vector3 mScale;
    Vector3 mShear;
    Quaternion mGlobalRotation;
    Matrix44 mGlobalMatrix;
    Matrix44 mInverseGlobalMatrix;
    Vector3 mGlobalAxes[3];

    // Sequence lock: odd while Update writes the payload. The payload words
    // hold the float bits of the global matrix then the global rotation,
    // two floats per word.
    static constexpr u32 kPublishedWords = 10;
    std::atomic<u32> mPublishSequence;
    std::atomic<u64> mPublished[kPublishedWords];
};
