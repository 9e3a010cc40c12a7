// Transform: hierarchical placement of scene objects, its links, the lazily
// updated global values and the values published for other threads.
//
// [SECTION] Construction, options, links
// [SECTION] Update
// [SECTION] Setters
// [SECTION] Conversions
// [SECTION] Global readers
// [SECTION] Spheres, look-at, pivots
// [SECTION] Published values for other threads

#include "EngineCore/LowLevel/Core/Math/Transform.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "EngineCore/LowLevel/Core/Base/Log.h"

// [SECTION] Construction, options, links

Transform::Transform()
    : mFlags(kOptionMask | kDirty),
      mParent(nullptr),
      mFirstChild(nullptr),
      mNextSibling(nullptr),
      mTranslation{0.0f, 0.0f, 0.0f},
      mRotation(Quaternion::Identity()),
      mScale{1.0f, 1.0f, 1.0f},
      mShear{0.0f, 0.0f, 0.0f},
      mGlobalRotation(Quaternion::Identity()),
      mGlobalMatrix(Matrix44::Identity()),
      mInverseGlobalMatrix(Matrix44::Identity()),
      mGlobalAxes{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
      mPublishSequence(0) {
    // Gives readers on other threads an identity matrix and rotation to copy before the first
    // Update.
    Publish();
}

// Replaces just the option bits. Bits outside kOptionMask are ignored, and the kHas and dirty bits
// are kept.
void Transform::SetOptions(u32 options) {
    mFlags = (mFlags & ~static_cast<u32>(kOptionMask)) | (options & kOptionMask);
    Invalidate();
}

void Transform::SetScale(const Vector3& scale) {
    mScale = scale;
    // Set by hand so that the step-by-step conversions, which check this bit, use the new scale
    // before the next Update. Update then derives the bit again from the value.
    mFlags |= kHasScale;
    Invalidate();
}

void Transform::SetShear(const Vector3& shear) {
    mShear = shear;
    mFlags |= kHasShear;
    Invalidate();
}

// Marks the whole subtree, because descendants cache values built from this node. Together with
// Update, which refreshes the parent first, this keeps a rule the readers depend on: a clean node
// has clean ancestors.
void Transform::Invalidate() {
    mFlags |= kDirty;
    for (Transform* child = mFirstChild; child != nullptr; child = child->mNextSibling) {
        child->Invalidate();
    }
}

void Transform::SetParent(Transform* parent, bool keepGlobal) {
    if (parent == mParent) {
        return;
    }
    // Starts at the new parent itself, so a node can be attached neither to itself nor to a
    // descendant. A loop would make Invalidate and the walks towards the root endless.
    for (const Transform* node = parent; node != nullptr; node = node->mParent) {
        if (node == this) {
            Log::Error(0, "Transform::SetParent: the new parent lies below the node");
            return;
        }
    }
    if (keepGlobal) {
        const bool wasDirty = IsDirty();
        // Brings mGlobalMatrix up to date while the old parent is still linked. Splitting that
        // matrix gives global values for the local fields; a root needs no split, since its local
        // values are already global.
        Update();
        if (mParent != nullptr) {
            mGlobalMatrix.Decompose(mTranslation, mRotation, mScale, mShear);
        }
        if (parent != nullptr && (mFlags & kFollowPosition)) {
            // Takes the global position into the new parent's frame, undoing the parent's rotation
            // and scale only where the position options let them take part.
            parent->GlobalToLocal(mTranslation, true, (mFlags & kPositionUsesParentRotation) != 0,
                                  (mFlags & kPositionUsesParentScale) != 0, (mFlags & kPositionUsesParentScale) != 0);
            if (mFlags & kFollowOrientation) {
                parent->ComposeParentRotations(mRotation);
                if (mFlags & kFollowMatrix) {
                    // Scale and shear go through as plain vectors with translation and rotation
                    // off, so they are divided component by component. A global scale of 6 under a
                    // parent scaled by 2 becomes 3.
                    parent->GlobalToLocal(mScale, false, false, true, true);
                    parent->GlobalToLocal(mShear, false, false, true, true);
                }
            }
        }
        // Update has also cleaned the old ancestors. If the node was dirty before, the old tree is
        // marked dirty again from its root, while the node is still linked into it.
        if (mParent != nullptr && wasDirty) {
            Transform* top = mParent;
            while (top->mParent != nullptr) {
                top = top->mParent;
            }
            top->Invalidate();
        }
    }
    if (mParent != nullptr) {
        // Walks the links rather than the nodes, so removing the first child needs no special
        // case.
        Transform** link = &mParent->mFirstChild;
        while (*link != nullptr && *link != this) {
            link = &(*link)->mNextSibling;
        }
        if (*link == this) {
            *link = mNextSibling;
        }
    }
    mParent = parent;
    if (parent != nullptr) {
        // New children go to the front of the list, so siblings are visited in reverse order of
        // attachment.
        mNextSibling = parent->mFirstChild;
        parent->mFirstChild = this;
        mFlags |= kHasParent;
    } else {
        mNextSibling = nullptr;
        mFlags &= ~static_cast<u32>(kHasParent);
    }
    // Comes after relinking, so the node and its subtree are rebuilt from the new parent.
    Invalidate();
}

// [SECTION] Update

void Transform::ApplyShearAndScale(Matrix44& matrix) const {
    // Rows as four-float vectors; the factors leave the fourth lane alone.
    MathFloat4 r0, r1, r2;
    // Copying through memcpy asks for no particular alignment or aliasing of matrix.m.
    std::memcpy(&r0, matrix.m, sizeof(r0));
    std::memcpy(&r1, matrix.m + 4, sizeof(r1));
    std::memcpy(&r2, matrix.m + 8, sizeof(r2));
    // Shear goes in before scale, so the amounts refer to the unscaled rows. Scaling first would
    // mix mScale.x into the part of row 0 that is added here.
    if (std::fabs(mShear.x) >= kMathEpsilon) {
        r1 += r0 * MathFloat4{mShear.x, mShear.x, mShear.x, 0.0f};
    }
    if (std::fabs(mShear.y) >= kMathEpsilon) {
        r2 += r0 * MathFloat4{mShear.y, mShear.y, mShear.y, 0.0f};
    }
    // r1 already holds its own share of r0 at this point, so the order of the steps matters: with
    // a shear of (1, 0, 1), row 2 gains the original row 1 plus row 0.
    if (std::fabs(mShear.z) >= kMathEpsilon) {
        r2 += r1 * MathFloat4{mShear.z, mShear.z, mShear.z, 0.0f};
    }
    r0 *= MathFloat4{mScale.x, mScale.x, mScale.x, 1.0f};
    r1 *= MathFloat4{mScale.y, mScale.y, mScale.y, 1.0f};
    r2 *= MathFloat4{mScale.z, mScale.z, mScale.z, 1.0f};
    std::memcpy(matrix.m, &r0, sizeof(r0));
    std::memcpy(matrix.m + 4, &r1, sizeof(r1));
    std::memcpy(matrix.m + 8, &r2, sizeof(r2));
}

// Derives the four kHas bits from the stored values and keeps the others, kDirty included. Update
// needs that, because the node must stay dirty until its cached values are finished.
u32 Transform::GetFlagsFromValues() const {
    u32 flags = mFlags & ~static_cast<u32>(kHasTranslation | kHasRotation | kHasScale | kHasShear);
    if (!mTranslation.IsZero()) {
        flags |= kHasTranslation;
    }
    if (!mRotation.IsIdentity()) {
        flags |= kHasRotation;
    }
    // A scale of 1.0005 counts as none here, though ApplyShearAndScale still multiplies by it. The
    // self-comparisons catch NaN, which would pass the tolerance tests unnoticed.
    const float kScaleTolerance = 0.001f;
    if (std::fabs(mScale.x - 1.0f) > kScaleTolerance || std::fabs(mScale.y - 1.0f) > kScaleTolerance ||
        std::fabs(mScale.z - 1.0f) > kScaleTolerance || mScale.x != mScale.x || mScale.y != mScale.y ||
        mScale.z != mScale.z) {
        flags |= kHasScale;
    }
    if (!mShear.IsZero()) {
        flags |= kHasShear;
    }
    return flags;
}

void Transform::Update() {
    if (!IsDirty()) {
        return;
    }
    // Has to precede the flag step, since kHasRotation is read from the normalised value. A
    // rotation of almost no length is left as it is.
    if (mRotation.LengthSquared() > kMathEpsilon) {
        mRotation.Normalize();
    }
    mFlags = GetFlagsFromValues();

    if (mParent != nullptr) {
        // The parent's cached matrix and rotation are read below, so they must be current. The
        // call climbs to the root and returns at once from a clean parent.
        mParent->Update();
        if (mFlags & kFollowOrientation) {
            GetGlobalRotation(mGlobalRotation);
        } else {
            mGlobalRotation = mRotation;
        }
        if (mFlags & kFollowMatrix) {
            Matrix44 local;
            Matrix44::SetTranslationRotation(local, mTranslation, mRotation);
            ApplyShearAndScale(local);
            Matrix44::Multiply(mGlobalMatrix, mParent->mGlobalMatrix, local);
            // The matrix product moves the translation with the parent's full rotation and scale.
            // If either position option is off, elements 12 to 14 are replaced by a position
            // worked out under the options.
            if ((mFlags & (kPositionUsesParentRotation | kPositionUsesParentScale)) !=
                (kPositionUsesParentRotation | kPositionUsesParentScale)) {
                Vector3 position;
                ComputeGlobalTranslation(position);
                mGlobalMatrix.m[12] = position.x;
                mGlobalMatrix.m[13] = position.y;
                mGlobalMatrix.m[14] = position.z;
            }
        } else {
            // Without kFollowMatrix the parent's scale and shear stay out of the axes: the matrix
            // is built from the global rotation and this node's own shear and scale.
            Vector3 position = mTranslation;
            if (mFlags & kFollowPosition) {
                ComputeGlobalTranslation(position);
            }
            Matrix44::SetTranslationRotation(mGlobalMatrix, position, mGlobalRotation);
            ApplyShearAndScale(mGlobalMatrix);
        }
    } else {
        Matrix44::SetTranslationRotation(mGlobalMatrix, mTranslation, mRotation);
        ApplyShearAndScale(mGlobalMatrix);
        mGlobalRotation = mRotation;
    }

    // The axes come from the rotation alone and stay free of scale and shear, unlike the rows of
    // mGlobalMatrix.
    if (mGlobalRotation.IsIdentity()) {
        mGlobalAxes[0] = {1.0f, 0.0f, 0.0f};
        mGlobalAxes[1] = {0.0f, 1.0f, 0.0f};
        mGlobalAxes[2] = {0.0f, 0.0f, 1.0f};
    } else {
        mGlobalRotation.GetAxes(mGlobalAxes[0], mGlobalAxes[1], mGlobalAxes[2]);
    }
    // A singular matrix leaves the copy uninverted.
    const float* g = mGlobalMatrix.m;
    // A fourth column of 0, 0, 0, 1 allows the affine inverse. The general one takes over for
    // other matrices, and also when the affine one reports failure.
    const bool affine = g[3] == 0.0f && g[7] == 0.0f && g[11] == 0.0f && g[15] == 1.0f;
    if (!affine || !Matrix44::InvertAffineFrom(mInverseGlobalMatrix, mGlobalMatrix)) {
        Matrix44::InvertFrom(mInverseGlobalMatrix, mGlobalMatrix);
    }
    // Cleared last, once the matrix, inverse, rotation and axes agree, because readers trust all
    // of them as soon as the bit is off.
    mFlags &= ~static_cast<u32>(kDirty);
    Publish();
}

// [SECTION] Setters

void Transform::Translate(const Vector3& v, i32 space) {
    // A local move is turned by the node's rotation but not scaled, so (1, 0, 0) moves one unit
    // along the node's own x axis whatever its scale.
    if (space == kSpaceLocal) {
        Vector3 turned;
        mRotation.RotateVector(turned, v);
        mTranslation += turned;
    } else if (space == kSpaceParent || (space == kSpaceGlobal && mParent == nullptr)) {
        mTranslation += v;
    } else if (space == kSpaceGlobal) {
        Vector3 local = v;
        mParent->GlobalToLocal(local, false, (mFlags & kPositionUsesParentRotation) != 0,
                                (mFlags & kPositionUsesParentScale) != 0, true);
        mTranslation += local;
    }
    mFlags |= kHasTranslation;
    Invalidate();
}

void Transform::SetTranslation(const Vector3& v, i32 space) {
    // Local space moves with the node, so setting a position there is a move relative to the
    // current one.
    if (space == kSpaceLocal) {
        Translate(v, kSpaceLocal);
        return;
    }
    if (space == kSpaceParent) {
        mTranslation = v;
    } else if (space == kSpaceGlobal) {
        mTranslation = v;
        // The global value is converted in place with the parent's full transform. A root, or a
        // node that does not follow the parent's position, stores it unchanged.
        if (mParent != nullptr && (mFlags & kFollowPosition)) {
            mParent->GlobalToLocal(mTranslation, true, true, true, true);
        }
    }
    mFlags |= kHasTranslation;
    Invalidate();
}

void Transform::Rotate(const Quaternion& q, i32 space) {
    if (space == kSpaceLocal) {
        // Multiply applies the left factor first. With q on the left the turn is about the node's
        // own axes; with q on the right, as for parent space below, it is about the parent's axes.
        Quaternion::Multiply(mRotation, q, mRotation);
    } else if (space == kSpaceGlobal && mParent != nullptr && (mFlags & kFollowOrientation)) {
        Quaternion t = q;
        mParent->ComposeParentRotations(t);
        Quaternion::Multiply(mRotation, mRotation, t);
    } else if (space == kSpaceParent || space == kSpaceGlobal) {
        Quaternion::Multiply(mRotation, mRotation, q);
    }
    mFlags |= kHasRotation;
    Invalidate();
}

void Transform::SetRotation(const Quaternion& q, i32 space) {
    if (space == kSpaceLocal) {
        Rotate(q, kSpaceLocal);
        return;
    }
    if (space == kSpaceParent) {
        mRotation = q;
    } else if (space == kSpaceGlobal) {
        mRotation = q;
        if (mParent != nullptr && (mFlags & kFollowOrientation)) {
            // The stored q is global here; this strips the rotations of the ancestors and leaves
            // the local part.
            mParent->ComposeParentRotations(mRotation);
        }
    }
    mFlags |= kHasRotation;
    Invalidate();
}

// Multiplies q by the inverse rotation of each followed ancestor and then of this node. A global
// rotation is local, then parent, then grandparent, so the outermost inverse has to come first,
// hence the recursion before the product. It reads local values only and so works on dirty nodes.
void Transform::ComposeParentRotations(Quaternion& q) const {
    if ((mFlags & kHasParent) && (mFlags & kFollowOrientation) && mParent != nullptr) {
        mParent->ComposeParentRotations(q);
    }
    if (mFlags & kHasRotation) {
        // Negating w instead of x, y and z gives the conjugate times -1, which stands for the same
        // rotation. The sign of q may therefore flip at each step; IsIdentity accepts a w of -1
        // for this case.
        const Quaternion inverse = {mRotation.x, mRotation.y, mRotation.z, -mRotation.w};
        Quaternion::Multiply(q, q, inverse);
    }
}

// Appends this node's rotation to q for one level, without the ancestors. ApplyInverseRotation
// takes it off again, apart from the sign.
void Transform::ParentToLocalRotation(Quaternion& q) const {
    if (mFlags & kHasRotation) {
        Quaternion::Multiply(q, q, mRotation);
    }
}

void Transform::ApplyInverseRotation(Quaternion& q) const {
    if (mFlags & kHasRotation) {
        const Quaternion inverse = {mRotation.x, mRotation.y, mRotation.z, -mRotation.w};
        Quaternion::Multiply(q, q, inverse);
    }
}

namespace {

#if defined(__SSE2__)
// r (x) b on packed (x, y, z, w) lanes: the terms of b are shuffled and
// signed apart from r, so a chain of products waits only on r.
inline __m128 MultiplyPacked(__m128 r, const Quaternion& b) {
    // Reads all four floats from &b.x, which relies on x, y, z and w lying next to each other.
    const __m128 q = _mm_loadu_ps(&b.x);
    // The factors of r.x, in lane order (w, -z, y, -x) of b; t2 holds (z, w, -x, -y) for r.y and
    // t3 holds (-y, x, w, -z) for r.z. An XOR with -0.0f flips just the sign bit.
    const __m128 t1 = _mm_xor_ps(_mm_shuffle_ps(q, q, _MM_SHUFFLE(0, 1, 2, 3)), _mm_set_ps(-0.0f, 0.0f, -0.0f, 0.0f));
    const __m128 t2 = _mm_xor_ps(_mm_shuffle_ps(q, q, _MM_SHUFFLE(1, 0, 3, 2)), _mm_set_ps(-0.0f, -0.0f, 0.0f, 0.0f));
    const __m128 t3 = _mm_xor_ps(_mm_shuffle_ps(q, q, _MM_SHUFFLE(2, 3, 0, 1)), _mm_set_ps(-0.0f, 0.0f, 0.0f, -0.0f));
    const __m128 a = _mm_add_ps(_mm_mul_ps(_mm_shuffle_ps(r, r, _MM_SHUFFLE(3, 3, 3, 3)), q),
                                _mm_mul_ps(_mm_shuffle_ps(r, r, _MM_SHUFFLE(0, 0, 0, 0)), t1));
    const __m128 c = _mm_add_ps(_mm_mul_ps(_mm_shuffle_ps(r, r, _MM_SHUFFLE(1, 1, 1, 1)), t2),
                                _mm_mul_ps(_mm_shuffle_ps(r, r, _MM_SHUFFLE(2, 2, 2, 2)), t3));
    return _mm_add_ps(a, c);
}
#endif

}  // namespace

// Appends the rotations from this node up to the root to q. The running product stays in r until
// the end, so q is written once.
void Transform::GlobalToLocalRotation(Quaternion& q) const {
#if defined(__SSE2__)
    __m128 r = _mm_loadu_ps(&q.x);
#else
    Quaternion r = q;
#endif
    const Transform* node = this;
    for (;;) {
        const u32 flags = node->mFlags;
        const Quaternion* factor = nullptr;
        // A clean node's mGlobalRotation already contains its ancestors, so it is the last factor
        // and the walk stops below. A dirty node contributes its local rotation only.
        if ((flags & kDirty) == 0) {
            factor = &node->mGlobalRotation;
        } else if (flags & kHasRotation) {
            factor = &node->mRotation;
        }
        if (factor != nullptr) {
#if defined(__SSE2__)
            r = MultiplyPacked(r, *factor);
#else
            Quaternion::Multiply(r, r, *factor);
#endif
        }
        const Transform* parent = node->mParent;
        if ((flags & kDirty) == 0 || (flags & (kHasParent | kFollowOrientation)) != (kHasParent | kFollowOrientation) ||
            parent == nullptr) {
            break;
        }
        node = parent;
    }
#if defined(__SSE2__)
    _mm_storeu_ps(&q.x, r);
#else
    q = r;
#endif
}

// [SECTION] Conversions

void Transform::LocalToParent(Vector3& p, bool translate, bool rotate, bool scale, bool shear) const {
    // The order is scale, shear, rotation, translation, each step needing both its argument and
    // its kHas bit. A zero vector skips the first three, which cannot change it.
    if (!p.IsZero()) {
        if (scale && (mFlags & kHasScale)) {
            p = {p.x * mScale.x, p.y * mScale.y, p.z * mScale.z};
        }
        if (shear && (mFlags & kHasShear)) {
            // x is updated first because it needs p.y before the z shear is added to it. With
            // scale 2 and mShear.x 0.5, (1, 1, 0) becomes (2, 2, 0) and then (3, 2, 0).
            p.x += mShear.x * p.y + mShear.y * p.z;
            p.y += mShear.z * p.z;
        }
        if (rotate && (mFlags & kHasRotation)) {
            mRotation.RotateVector(p, p);
        }
    }
    if (translate && (mFlags & kHasTranslation)) {
        p += mTranslation;
    }
}

// Undoes LocalToParent's steps in reverse: translation, rotation by the conjugate, then division
// by the scale, whose components must not be zero when scale is requested.
void Transform::ParentToLocal(Vector3& p, bool translate, bool rotate, bool scale) const {
    if (translate && (mFlags & kHasTranslation)) {
        p -= mTranslation;
    }
    if (!p.IsZero()) {
        if (rotate && (mFlags & kHasRotation)) {
            mRotation.Conjugate().RotateVector(p, p);
        }
        if (scale && (mFlags & kHasScale)) {
            p = {p.x / mScale.x, p.y / mScale.y, p.z / mScale.z};
        }
    }
}

void Transform::LocalToGlobal(Vector3& p, bool translate, bool rotate, bool scale, bool shear) const {
    // The cached matrix has rotation, scale and shear baked in, so it serves only when all three
    // are wanted and the node is clean.
    if (rotate && scale && shear && !IsDirty()) {
        if (translate) {
            Matrix44::TransformPoint(p, mGlobalMatrix, p);
        } else {
            Matrix44::RotateVector(p, mGlobalMatrix, p);
        }
        return;
    }
    LocalToParent(p, translate, rotate, scale, shear);
    if (mParent == nullptr) {
        return;
    }
    const bool followsPosition = translate && (mFlags & kFollowPosition);
    // The position has its own parent options, so it is taken out here, leaving the offset from
    // the node's origin. The parent turns that offset without translation, and the global position
    // is added afterwards.
    if (followsPosition) {
        p -= mTranslation;
    }
    if (mFlags & kFollowOrientation) {
        mParent->LocalToGlobal(p, false, rotate, scale && (mFlags & kFollowMatrix), shear);
    }
    if (followsPosition) {
        Vector3 position;
        GetGlobalTranslation(position);
        p += position;
    }
}

void Transform::GlobalToLocal(Vector3& p, bool translate, bool rotate, bool scale, bool shear) const {
    if (mParent != nullptr) {
        // The parent converts first, so the outermost ancestor is undone first and this node last.
        if (mFlags & kFollowMatrix) {
            mParent->GlobalToLocal(p, translate, rotate, scale, shear);
        } else {
            const bool followsPosition = translate && (mFlags & kFollowPosition);
            if (followsPosition) {
                Vector3 position;
                GetGlobalTranslation(position);
                p -= position;
            }
            if (mFlags & kFollowOrientation) {
                mParent->GlobalToLocal(p, false, rotate, false, true);
            }
            if (followsPosition) {
                // ParentToLocal below subtracts mTranslation again, so it is added here to leave
                // the pure offset for the rotation and scale steps.
                p += mTranslation;
            }
        }
    }
    ParentToLocal(p, translate, rotate, scale);
}

// For a root the parent frame is the global frame, so p stays unchanged.
void Transform::GlobalToParent(Vector3& p, bool translate, bool rotate, bool scale, bool shear) const {
    if (mParent != nullptr) {
        mParent->GlobalToLocal(p, translate, rotate, scale, shear);
    }
}

// [SECTION] Global readers

void Transform::GetGlobalRotation(Quaternion& out) const {
    // Works in a copy, so Update can pass mGlobalRotation itself as out. The node's own cached
    // rotation is never used, because Update calls this while that value is stale.
    Quaternion q = mRotation;
    const Transform* node = this;
    while (node->mParent != nullptr && (node->mFlags & kFollowOrientation)) {
        const Transform* ancestor = node->mParent;
        // A clean ancestor's global rotation covers everything above it and ends the walk.
        if (!ancestor->IsDirty()) {
            Quaternion::Multiply(q, q, ancestor->mGlobalRotation);
            break;
        }
        if (ancestor->mFlags & kHasRotation) {
            Quaternion::Multiply(q, q, ancestor->mRotation);
        }
        node = ancestor;
    }
    out = q;
}

void Transform::ReadGlobalRotation(Quaternion& out) const {
    if (mParent == nullptr) {
        out = mRotation;
    } else if (IsDirty()) {
        GetGlobalRotation(out);
    } else {
        out = mGlobalRotation;
    }
}

void Transform::GetGlobalTranslation(Vector3& out) const {
    if (mParent == nullptr) {
        out = mTranslation;
        return;
    }
    if (IsDirty()) {
        ComputeGlobalTranslation(out);
        return;
    }
    // The translation is divided by the matrix's w. A w near zero, or NaN, gives the origin
    // instead of huge values.
    const float w = mGlobalMatrix.m[15];
    if (!(std::fabs(w) >= kMathEpsilon)) {
        out = {0.0f, 0.0f, 0.0f};
        return;
    }
    const float k = 1.0f / w;
    out = Vector3{mGlobalMatrix.m[12], mGlobalMatrix.m[13], mGlobalMatrix.m[14]} * k;
}

Vector3 Transform::GetTranslation(i32 space) const {
    // Local space keeps the zero vector: a node sits at the origin of its own frame.
    Vector3 out = {0.0f, 0.0f, 0.0f};
    if (space == kSpaceGlobal) {
        GetGlobalTranslation(out);
    } else if (space == kSpaceParent) {
        out = mTranslation;
    }
    return out;
}

// Usable while the node is dirty, as only the local translation and the parent are consulted. A
// node that does not follow its parent's position gets mTranslation back as its global position.
void Transform::ComputeGlobalTranslation(Vector3& out) const {
    Vector3 p = mTranslation;
    if (mParent != nullptr && (mFlags & kFollowPosition)) {
        mParent->LocalToGlobal(p, true, (mFlags & kPositionUsesParentRotation) != 0,
                                (mFlags & kPositionUsesParentScale) != 0, true);
    }
    out = p;
}

// Scale is switched off to keep it out of the axis, which also bypasses the cached matrix in
// LocalToGlobal, so the chain is walked on each call. Shear stays on and can tilt the result.
void Transform::GetGlobalXAxis(Vector3& out) const {
    out = {1.0f, 0.0f, 0.0f};
    LocalToGlobal(out, false, true, false, true);
}

void Transform::GetGlobalYAxis(Vector3& out) const {
    out = {0.0f, 1.0f, 0.0f};
    LocalToGlobal(out, false, true, false, true);
}

void Transform::GetGlobalZAxis(Vector3& out) const {
    out = {0.0f, 0.0f, 1.0f};
    LocalToGlobal(out, false, true, false, true);
}

void Transform::GetXAxis(Vector3& out, i32 space) const {
    if (space == kSpaceGlobal && !IsDirty()) {
        out = mGlobalAxes[0];
    } else if (space == kSpaceGlobal && mParent != nullptr) {
        GetGlobalXAxis(out);
    } else if (space == kSpaceGlobal || space == kSpaceParent) {
        // GetAxes divides by the squared length, so a rotation that Update has not yet normalised
        // still gives a unit axis.
        if (mFlags & kHasRotation) {
            Vector3 y, z;
            mRotation.GetAxes(out, y, z);
        } else {
            out = {1.0f, 0.0f, 0.0f};
        }
    } else {
        out = {1.0f, 0.0f, 0.0f};
    }
}

void Transform::GetYAxis(Vector3& out, i32 space) const {
    if (space == kSpaceGlobal && !IsDirty()) {
        out = mGlobalAxes[1];
    } else if (space == kSpaceGlobal && (mFlags & kHasParent) && mParent != nullptr) {
        GetGlobalYAxis(out);
    } else if ((space == kSpaceGlobal || space == kSpaceParent) && (mFlags & kHasRotation)) {
        const Quaternion& r = mRotation;
        // Row 1 of the rotation matrix, written for a unit quaternion: the middle term then equals
        // 1 - 2 * (x*x + z*z). For r = (0.7071, 0, 0, 0.7071) the y axis becomes (0, 0, -1).
        out = {2.0f * (r.x * r.y + r.w * r.z), r.w * r.w - r.x * r.x + r.y * r.y - r.z * r.z,
               2.0f * (r.y * r.z - r.w * r.x)};
    } else {
        out = {0.0f, 1.0f, 0.0f};
    }
}

void Transform::GetZAxis(Vector3& out, i32 space) const {
    if (space == kSpaceGlobal && !IsDirty()) {
        out = mGlobalAxes[2];
    } else if (space == kSpaceGlobal && (mFlags & kHasParent) && mParent != nullptr) {
        GetGlobalZAxis(out);
    } else if ((space == kSpaceGlobal || space == kSpaceParent) && (mFlags & kHasRotation)) {
        const Quaternion& r = mRotation;
        out = {2.0f * (r.x * r.z - r.w * r.y), 2.0f * (r.y * r.z + r.w * r.x),
               r.w * r.w - r.x * r.x - r.y * r.y + r.z * r.z};
    } else {
        out = {0.0f, 0.0f, 1.0f};
    }
}

// Multiplies the mean scale of each level as long as the matrix is followed: (1, 2, 3) under a
// parent of (2, 2, 2) gives 2 * 2 = 4. It reads the scales directly, so dirty nodes are fine.
float Transform::GetGlobalMeanScale() const {
    float mean = (mScale.x + mScale.y + mScale.z) / 3.0f;
    for (const Transform* node = this; node->mParent != nullptr && (node->mFlags & kFollowMatrix);
         node = node->mParent) {
        const Vector3& s = node->mParent->mScale;
        mean *= (s.x + s.y + s.z) / 3.0f;
    }
    return mean;
}

bool Transform::HasTranslation(i32 space) const {
    if (space == kSpaceParent) {
        return (mFlags & kHasTranslation) != 0;
    }
    if (space != kSpaceGlobal) {
        return false;
    }
    // In global space one translated node anywhere up the chain is enough; the follow options are
    // not consulted.
    const Transform* node = this;
    while (!(node->mFlags & kHasTranslation) && node->mParent != nullptr) {
        node = node->mParent;
    }
    return (node->mFlags & kHasTranslation) != 0;
}

// [SECTION] Spheres, look-at, pivots

namespace {

// Makes (1, 1, 1) a unit vector, so a radius can be sent through the transform as a diagonal of
// that length.
constexpr float kInverseSqrt3 = 0.57735026918962576f;

}  // namespace

// The radius grows by the root mean square of the scale components. With scale (1, 1, 4) and no
// shear the factor is sqrt(18 / 3), about 2.45.
void Transform::LocalToParentSphere(Sphere& sphere) const {
    LocalToParent(sphere.center, true, true, true, true);
    Vector3 r = Vector3{1.0f, 1.0f, 1.0f} * (sphere.radius * kInverseSqrt3);
    LocalToParent(r, false, true, true, true);
    sphere.radius = r.Length();
}

void Transform::GlobalToLocalSphere(Sphere& sphere) const {
    GlobalToLocal(sphere.center, true, true, true, true);
    Vector3 r = Vector3{1.0f, 1.0f, 1.0f} * (sphere.radius * kInverseSqrt3);
    // Rotation is left out for the radius: the diagonal should meet the scales with equal
    // components, and only its length is used.
    GlobalToLocal(r, false, false, true, true);
    sphere.radius = r.Length();
}

void Transform::LocalToGlobalSphere(Sphere& sphere) const {
    LocalToGlobal(sphere.center, true, true, true, true);
    // The largest of the node's own scale components is used here, not the diagonal: (1, 1, 4)
    // multiplies the radius by 4.
    float largest = mScale.x;
    largest = mScale.y > largest ? mScale.y : largest;
    largest = mScale.z > largest ? mScale.z : largest;
    sphere.radius *= largest;
}

// Moves the translation on an arc around pivot, which is given in the parent's frame for every
// space. The node's own rotation is not changed, and an unknown space leaves the node alone.
void Transform::RotateTranslationAround(const Vector3& pivot, const Quaternion& q, i32 space) {
    Quaternion turn;
    if (space == kSpaceParent || (space == kSpaceGlobal && mParent == nullptr)) {
        turn = q.Conjugate();
    } else if (space == kSpaceLocal || space == kSpaceGlobal) {
        Quaternion frame;
        if (space == kSpaceLocal) {
            frame = mRotation;
        } else {
            mParent->ReadGlobalRotation(frame);
        }
        // Conjugates and products are applied from left to right: out of the frame, the turn by
        // the conjugate of q, then back into the frame.
        Quaternion::Multiply(turn, frame.Conjugate(), q.Conjugate());
        Quaternion::Multiply(turn, turn, frame);
    } else {
        return;
    }
    Vector3 offset = mTranslation - pivot;
    turn.RotateVector(offset, offset);
    SetTranslation(pivot + offset, kSpaceParent);
}

void Transform::LookAt(const Vector3& target, const Vector3& up, float factor, i32 space) {
    Vector3 position;
    GetGlobalTranslation(position);
    Vector3 goal = target;
    Vector3 upward = up;
    const Transform* frame = nullptr;
    if (space == kSpaceParent) {
        frame = mParent;
    } else if (space == kSpaceLocal) {
        frame = this;
    }
    // Goal and up vector are brought to global space, where the rest of the work is done. The up
    // vector is a direction, so it takes neither translation nor scale.
    if (frame != nullptr) {
        frame->LocalToGlobal(goal, true, true, true, true);
        frame->LocalToGlobal(upward, false, true, false, true);
    }
    // No direction can be formed from a target at the node's position or from a zero up vector;
    // the node then keeps its rotation, as it does for a negative factor.
    if ((goal.x == position.x && goal.y == position.y && goal.z == position.z) || upward.IsZero() || factor < 0.0f) {
        return;
    }
    upward = Vector3::Normalize(upward);
    const Vector3 d = Vector3::Normalize(goal - position);
    auto near = [](const Vector3& a, const Vector3& b) {
        return std::fabs(a.x - b.x) <= kMathEpsilon && std::fabs(a.y - b.y) <= kMathEpsilon &&
               std::fabs(a.z - b.z) <= kMathEpsilon;
    };
    // Looking along the up vector makes the cross product below vanish, so a new up is made from
    // the current x axis. With d = (0, 1, 0) and x = (1, 0, 0) it is (0, 0, 1), and the x axis
    // comes out unchanged.
    if (near(d, upward) || near(d, -upward)) {
        Vector3 xAxis;
        if (!IsDirty()) {
            xAxis = mGlobalAxes[0];
        } else if (mParent != nullptr) {
            GetGlobalXAxis(xAxis);
        } else {
            GetXAxis(xAxis, kSpaceParent);
        }
        upward = Vector3::Normalize(Vector3::Cross(xAxis, d));
    }
    const Vector3 xAxis = Vector3::Normalize(Vector3::Cross(d, upward));
    const Vector3 yAxis = Vector3::Normalize(Vector3::Cross(xAxis, d));
    Quaternion q;
    // The node looks along its negative z axis. With d = (0, 0, -1) and up (0, 1, 0) the three
    // axes are those of the identity.
    Quaternion::SetFromAxes(q, xAxis, yAxis, -d);
    if (factor < 1.0f) {
        Quaternion current;
        ReadGlobalRotation(current);
        float k = Quaternion::Dot(current, q);
        // q and -q are the same rotation; choosing the sign with a positive dot product makes the
        // blend take the shorter way.
        if (k < 0.0f) {
            q = {-q.x, -q.y, -q.z, -q.w};
            k = -k;
        }
        float w0 = 1.0f - factor;
        float w1 = factor;
        // Spherical weights: for factor 0.5 and an angle of 90 degrees both are about 0.707.
        // Nearly equal rotations keep the linear weights, since sin(theta) would be close to zero.
        if (1.0f - k > kMathEpsilon) {
            const float theta = std::acos(k > 1.0f ? 1.0f : k);
            const float s = std::sin(theta);
            w0 = std::sin((1.0f - factor) * theta) / s;
            w1 = std::sin(factor * theta) / s;
        }
        q = {current.x * w0 + q.x * w1, current.y * w0 + q.y * w1, current.z * w0 + q.z * w1,
             current.w * w0 + q.w * w1};
    }
    SetRotation(q, kSpaceGlobal);
}

// [SECTION] Published values for other threads

void Transform::Publish() {
    // The matrix's 16 floats fill the first eight 64-bit words, and the rotation follows from word
    // 8.
    u64 words[kPublishedWords];
    std::memcpy(words, mGlobalMatrix.m, sizeof(mGlobalMatrix.m));
    std::memcpy(words + 8, &mGlobalRotation, sizeof(mGlobalRotation));
    // The counter is read and then stored without an atomic increment, so only one thread at a
    // time may update a given node.
    const u32 sequence = mPublishSequence.load(std::memory_order_relaxed);
    // An odd number marks a write in progress; readers wait until it is even again.
    mPublishSequence.store(sequence + 1, std::memory_order_relaxed);
    // Release stores keep the odd sequence ahead of every word (no fence:
    // ThreadSanitizer does not model fences).
    for (u32 i = 0; i < kPublishedWords; ++i) {
        mPublished[i].store(words[i], std::memory_order_release);
    }
    // Back to even. The release order lets a reader that loads this number also see the words
    // stored before it.
    mPublishSequence.store(sequence + 2, std::memory_order_release);
}

// Copies the matrix and rotation of one and the same Publish without a lock. It repeats while a
// write is running and has no limit on retries.
void Transform::ReadPublished(Matrix44& matrix, Quaternion& rotation) const {
    u64 words[kPublishedWords];
    for (;;) {
        const u32 before = mPublishSequence.load(std::memory_order_acquire);
        if (before & 1u) {
            continue;
        }
        // Acquire loads keep the second sequence read behind every word.
        for (u32 i = 0; i < kPublishedWords; ++i) {
            words[i] = mPublished[i].load(std::memory_order_acquire);
        }
        // If a loaded word came from a newer Publish, the acquire load also makes that write's odd
        // number visible, so the comparison fails and the copy starts again.
        if (mPublishSequence.load(std::memory_order_relaxed) == before) {
            break;
        }
    }
    std::memcpy(matrix.m, words, sizeof(matrix.m));
    std::memcpy(&rotation, words + 8, sizeof(rotation));
}

// Uses the published copy only, not the flags or links, so the result reflects the last Update and
// not setters called since.
void Transform::PublishedLocalToGlobal(Vector3& p, bool translate) const {
    Matrix44 matrix;
    Quaternion rotation;
    ReadPublished(matrix, rotation);
    if (translate) {
        Matrix44::TransformPoint(p, matrix, p);
    } else {
        Matrix44::RotateVector(p, matrix, p);
    }
}
