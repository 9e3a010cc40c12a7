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

    u32 GetFlags() const { return m_flags; }
    // Replaces the five options (kOptionMask bits); invalidates.
    void SetOptions(u32 options);
    Transform* GetParent() const { return m_parent; }
    Transform* GetFirstChild() const { return m_firstChild; }
    Transform* GetNextSibling() const { return m_nextSibling; }
    const Vector3& GetTranslation() const { return m_translation; }
    const Quaternion& GetRotation() const { return m_rotation; }
    const Vector3& GetScale() const { return m_scale; }
    const Vector3& GetShear() const { return m_shear; }
    void SetScale(const Vector3& scale);
    void SetShear(const Vector3& shear);
    // Cached values: valid while kDirty is clear.
    const Quaternion& GetCachedGlobalRotation() const { return m_globalRotation; }
    const Matrix44& GetGlobalMatrix() const { return m_globalMatrix; }
    const Matrix44& GetInverseGlobalMatrix() const { return m_inverseGlobalMatrix; }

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

    // Any thread: the global matrix and rotation of the last Update.
    void ReadPublished(Matrix44& matrix, Quaternion& rotation) const;
    // Any thread: p by the published global matrix (a point when translate is set).
    void PublishedLocalToGlobal(Vector3& p, bool translate) const;

private:
    friend struct TransformTestAccess;

    bool IsDirty() const { return (m_flags & kDirty) != 0; }
    // Global rotation by the readers' rule (local, composed or cached).
    void ReadGlobalRotation(Quaternion& out) const;
    void ApplyShearAndScale(Matrix44& matrix) const;
    void Publish();

    u32 m_flags;
    Transform* m_parent;
    Transform* m_firstChild;
    Transform* m_nextSibling;
    Vector3 m_translation;
    Quaternion m_rotation;
    Vector3 m_scale;
    Vector3 m_shear;
    Quaternion m_globalRotation;
    Matrix44 m_globalMatrix;
    Matrix44 m_inverseGlobalMatrix;
    Vector3 m_globalAxes[3];

    // Sequence lock: odd while Update writes the payload. The payload words
    // hold the float bits of the global matrix then the global rotation,
    // two floats per word.
    static constexpr u32 kPublishedWords = 10;
    std::atomic<u32> m_publishSequence;
    std::atomic<u64> m_published[kPublishedWords];
};
