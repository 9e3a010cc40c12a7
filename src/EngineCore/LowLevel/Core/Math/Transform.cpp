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
    : m_flags(kOptionMask | kDirty),
      m_parent(nullptr),
      m_firstChild(nullptr),
      m_nextSibling(nullptr),
      m_translation{0.0f, 0.0f, 0.0f},
      m_rotation(Quaternion::Identity()),
      m_scale{1.0f, 1.0f, 1.0f},
      m_shear{0.0f, 0.0f, 0.0f},
      m_globalRotation(Quaternion::Identity()),
      m_globalMatrix(Matrix44::Identity()),
      m_inverseGlobalMatrix(Matrix44::Identity()),
      m_globalAxes{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
      m_publishSequence(0) {
    Publish();
}

void Transform::SetOptions(u32 options) {
    m_flags = (m_flags & ~static_cast<u32>(kOptionMask)) | (options & kOptionMask);
    Invalidate();
}

void Transform::SetScale(const Vector3& scale) {
    m_scale = scale;
    m_flags |= kHasScale;
    Invalidate();
}

void Transform::SetShear(const Vector3& shear) {
    m_shear = shear;
    m_flags |= kHasShear;
    Invalidate();
}

void Transform::Invalidate() {
    m_flags |= kDirty;
    for (Transform* child = m_firstChild; child != nullptr; child = child->m_nextSibling) {
        child->Invalidate();
    }
}

void Transform::SetParent(Transform* parent, bool keepGlobal) {
    if (parent == m_parent) {
        return;
    }
    for (const Transform* node = parent; node != nullptr; node = node->m_parent) {
        if (node == this) {
            Log::Error(0, "Transform::SetParent: the new parent lies below the node");
            return;
        }
    }
    if (keepGlobal) {
        const bool wasDirty = IsDirty();
        Update();
        if (m_parent != nullptr) {
            m_globalMatrix.Decompose(m_translation, m_rotation, m_scale, m_shear);
        }
        if (parent != nullptr && (m_flags & kFollowPosition)) {
            parent->GlobalToLocal(m_translation, true, (m_flags & kPositionUsesParentRotation) != 0,
                                  (m_flags & kPositionUsesParentScale) != 0, (m_flags & kPositionUsesParentScale) != 0);
            if (m_flags & kFollowOrientation) {
                parent->ComposeParentRotations(m_rotation);
                if (m_flags & kFollowMatrix) {
                    parent->GlobalToLocal(m_scale, false, false, true, true);
                    parent->GlobalToLocal(m_shear, false, false, true, true);
                }
            }
        }
        if (m_parent != nullptr && wasDirty) {
            Transform* top = m_parent;
            while (top->m_parent != nullptr) {
                top = top->m_parent;
            }
            top->Invalidate();
        }
    }
    if (m_parent != nullptr) {
        Transform** link = &m_parent->m_firstChild;
        while (*link != nullptr && *link != this) {
            link = &(*link)->m_nextSibling;
        }
        if (*link == this) {
            *link = m_nextSibling;
        }
    }
    m_parent = parent;
    if (parent != nullptr) {
        m_nextSibling = parent->m_firstChild;
        parent->m_firstChild = this;
        m_flags |= kHasParent;
    } else {
        m_nextSibling = nullptr;
        m_flags &= ~static_cast<u32>(kHasParent);
    }
    Invalidate();
}

// [SECTION] Update

namespace {

// Inverse of an affine matrix (rows 0-2 a 3x3 part, row 3 the translation,
// fourth column (0, 0, 0, 1)); false, destination untouched, when the 3x3
// part is singular. Cheaper than the general elimination.
bool InvertAffine(Matrix44& destination, const Matrix44& source) {
    const float* m = source.m;
    const float c00 = m[5] * m[10] - m[6] * m[9];
    const float c01 = m[6] * m[8] - m[4] * m[10];
    const float c02 = m[4] * m[9] - m[5] * m[8];
    const float determinant = m[0] * c00 + m[1] * c01 + m[2] * c02;
    if (determinant == 0.0f) {
        return false;
    }
    const float k = 1.0f / determinant;
    float* d = destination.m;
    d[0] = c00 * k;
    d[1] = (m[2] * m[9] - m[1] * m[10]) * k;
    d[2] = (m[1] * m[6] - m[2] * m[5]) * k;
    d[4] = c01 * k;
    d[5] = (m[0] * m[10] - m[2] * m[8]) * k;
    d[6] = (m[2] * m[4] - m[0] * m[6]) * k;
    d[8] = c02 * k;
    d[9] = (m[1] * m[8] - m[0] * m[9]) * k;
    d[10] = (m[0] * m[5] - m[1] * m[4]) * k;
    d[3] = d[7] = d[11] = 0.0f;
    d[12] = -(m[12] * d[0] + m[13] * d[4] + m[14] * d[8]);
    d[13] = -(m[12] * d[1] + m[13] * d[5] + m[14] * d[9]);
    d[14] = -(m[12] * d[2] + m[13] * d[6] + m[14] * d[10]);
    d[15] = 1.0f;
    return true;
}

}  // namespace

void Transform::ApplyShearAndScale(Matrix44& matrix) const {
    // Rows as four-float vectors; the factors leave the fourth lane alone.
    MathFloat4 r0, r1, r2;
    std::memcpy(&r0, matrix.m, sizeof(r0));
    std::memcpy(&r1, matrix.m + 4, sizeof(r1));
    std::memcpy(&r2, matrix.m + 8, sizeof(r2));
    if (std::fabs(m_shear.x) >= kMathEpsilon) {
        r1 += r0 * MathFloat4{m_shear.x, m_shear.x, m_shear.x, 0.0f};
    }
    if (std::fabs(m_shear.y) >= kMathEpsilon) {
        r2 += r0 * MathFloat4{m_shear.y, m_shear.y, m_shear.y, 0.0f};
    }
    if (std::fabs(m_shear.z) >= kMathEpsilon) {
        r2 += r1 * MathFloat4{m_shear.z, m_shear.z, m_shear.z, 0.0f};
    }
    r0 *= MathFloat4{m_scale.x, m_scale.x, m_scale.x, 1.0f};
    r1 *= MathFloat4{m_scale.y, m_scale.y, m_scale.y, 1.0f};
    r2 *= MathFloat4{m_scale.z, m_scale.z, m_scale.z, 1.0f};
    std::memcpy(matrix.m, &r0, sizeof(r0));
    std::memcpy(matrix.m + 4, &r1, sizeof(r1));
    std::memcpy(matrix.m + 8, &r2, sizeof(r2));
}

void Transform::Update() {
    if (!IsDirty()) {
        return;
    }
    if (m_rotation.LengthSquared() > kMathEpsilon) {
        m_rotation.Normalize();
    }
    u32 flags = m_flags & ~static_cast<u32>(kHasTranslation | kHasRotation | kHasScale | kHasShear);
    if (!m_translation.IsZero()) {
        flags |= kHasTranslation;
    }
    if (!m_rotation.IsIdentity()) {
        flags |= kHasRotation;
    }
    const float kScaleTolerance = 0.001f;
    if (std::fabs(m_scale.x - 1.0f) > kScaleTolerance || std::fabs(m_scale.y - 1.0f) > kScaleTolerance ||
        std::fabs(m_scale.z - 1.0f) > kScaleTolerance || m_scale.x != m_scale.x || m_scale.y != m_scale.y ||
        m_scale.z != m_scale.z) {
        flags |= kHasScale;
    }
    if (!m_shear.IsZero()) {
        flags |= kHasShear;
    }
    m_flags = flags;

    if (m_parent != nullptr) {
        m_parent->Update();
        if (m_flags & kFollowOrientation) {
            GetGlobalRotation(m_globalRotation);
        } else {
            m_globalRotation = m_rotation;
        }
        if (m_flags & kFollowMatrix) {
            Matrix44 local;
            Matrix44::SetTranslationRotation(local, m_translation, m_rotation);
            ApplyShearAndScale(local);
            Matrix44::Multiply(m_globalMatrix, m_parent->m_globalMatrix, local);
            if ((m_flags & (kPositionUsesParentRotation | kPositionUsesParentScale)) !=
                (kPositionUsesParentRotation | kPositionUsesParentScale)) {
                Vector3 position;
                ComputeGlobalTranslation(position);
                m_globalMatrix.m[12] = position.x;
                m_globalMatrix.m[13] = position.y;
                m_globalMatrix.m[14] = position.z;
            }
        } else {
            Vector3 position = m_translation;
            if (m_flags & kFollowPosition) {
                ComputeGlobalTranslation(position);
            }
            Matrix44::SetTranslationRotation(m_globalMatrix, position, m_globalRotation);
            ApplyShearAndScale(m_globalMatrix);
        }
    } else {
        Matrix44::SetTranslationRotation(m_globalMatrix, m_translation, m_rotation);
        ApplyShearAndScale(m_globalMatrix);
        m_globalRotation = m_rotation;
    }

    if (m_globalRotation.IsIdentity()) {
        m_globalAxes[0] = {1.0f, 0.0f, 0.0f};
        m_globalAxes[1] = {0.0f, 1.0f, 0.0f};
        m_globalAxes[2] = {0.0f, 0.0f, 1.0f};
    } else {
        m_globalRotation.GetAxes(m_globalAxes[0], m_globalAxes[1], m_globalAxes[2]);
    }
    // A singular matrix leaves the copy uninverted.
    const float* g = m_globalMatrix.m;
    const bool affine = g[3] == 0.0f && g[7] == 0.0f && g[11] == 0.0f && g[15] == 1.0f;
    if (!affine || !InvertAffine(m_inverseGlobalMatrix, m_globalMatrix)) {
        Matrix44::InvertFrom(m_inverseGlobalMatrix, m_globalMatrix);
    }
    m_flags &= ~static_cast<u32>(kDirty);
    Publish();
}

// [SECTION] Setters

void Transform::Translate(const Vector3& v, i32 space) {
    if (space == kSpaceLocal) {
        Vector3 turned;
        m_rotation.RotateVector(turned, v);
        m_translation += turned;
    } else if (space == kSpaceParent || (space == kSpaceGlobal && m_parent == nullptr)) {
        m_translation += v;
    } else if (space == kSpaceGlobal) {
        Vector3 local = v;
        m_parent->GlobalToLocal(local, false, (m_flags & kPositionUsesParentRotation) != 0,
                                (m_flags & kPositionUsesParentScale) != 0, true);
        m_translation += local;
    }
    m_flags |= kHasTranslation;
    Invalidate();
}

void Transform::SetTranslation(const Vector3& v, i32 space) {
    if (space == kSpaceLocal) {
        Translate(v, kSpaceLocal);
        return;
    }
    if (space == kSpaceParent) {
        m_translation = v;
    } else if (space == kSpaceGlobal) {
        m_translation = v;
        if (m_parent != nullptr && (m_flags & kFollowPosition)) {
            m_parent->GlobalToLocal(m_translation, true, true, true, true);
        }
    }
    m_flags |= kHasTranslation;
    Invalidate();
}

void Transform::Rotate(const Quaternion& q, i32 space) {
    if (space == kSpaceLocal) {
        Quaternion::Multiply(m_rotation, q, m_rotation);
    } else if (space == kSpaceGlobal && m_parent != nullptr && (m_flags & kFollowOrientation)) {
        Quaternion t = q;
        m_parent->ComposeParentRotations(t);
        Quaternion::Multiply(m_rotation, m_rotation, t);
    } else if (space == kSpaceParent || space == kSpaceGlobal) {
        Quaternion::Multiply(m_rotation, m_rotation, q);
    }
    m_flags |= kHasRotation;
    Invalidate();
}

void Transform::SetRotation(const Quaternion& q, i32 space) {
    if (space == kSpaceLocal) {
        Rotate(q, kSpaceLocal);
        return;
    }
    if (space == kSpaceParent) {
        m_rotation = q;
    } else if (space == kSpaceGlobal) {
        m_rotation = q;
        if (m_parent != nullptr && (m_flags & kFollowOrientation)) {
            m_parent->ComposeParentRotations(m_rotation);
        }
    }
    m_flags |= kHasRotation;
    Invalidate();
}

void Transform::ComposeParentRotations(Quaternion& q) const {
    if ((m_flags & kHasParent) && (m_flags & kFollowOrientation) && m_parent != nullptr) {
        m_parent->ComposeParentRotations(q);
    }
    if (m_flags & kHasRotation) {
        const Quaternion inverse = {m_rotation.x, m_rotation.y, m_rotation.z, -m_rotation.w};
        Quaternion::Multiply(q, q, inverse);
    }
}

void Transform::ParentToLocalRotation(Quaternion& q) const {
    if (m_flags & kHasRotation) {
        Quaternion::Multiply(q, q, m_rotation);
    }
}

void Transform::ApplyInverseRotation(Quaternion& q) const {
    if (m_flags & kHasRotation) {
        const Quaternion inverse = {m_rotation.x, m_rotation.y, m_rotation.z, -m_rotation.w};
        Quaternion::Multiply(q, q, inverse);
    }
}

namespace {

#if defined(__SSE2__)
// r (x) b on packed (x, y, z, w) lanes: the terms of b are shuffled and
// signed apart from r, so a chain of products waits only on r.
inline __m128 MultiplyPacked(__m128 r, const Quaternion& b) {
    const __m128 q = _mm_loadu_ps(&b.x);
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

void Transform::GlobalToLocalRotation(Quaternion& q) const {
#if defined(__SSE2__)
    __m128 r = _mm_loadu_ps(&q.x);
#else
    Quaternion r = q;
#endif
    const Transform* node = this;
    for (;;) {
        const u32 flags = node->m_flags;
        const Quaternion* factor = nullptr;
        if ((flags & kDirty) == 0) {
            factor = &node->m_globalRotation;
        } else if (flags & kHasRotation) {
            factor = &node->m_rotation;
        }
        if (factor != nullptr) {
#if defined(__SSE2__)
            r = MultiplyPacked(r, *factor);
#else
            Quaternion::Multiply(r, r, *factor);
#endif
        }
        const Transform* parent = node->m_parent;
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
    if (!p.IsZero()) {
        if (scale && (m_flags & kHasScale)) {
            p = {p.x * m_scale.x, p.y * m_scale.y, p.z * m_scale.z};
        }
        if (shear && (m_flags & kHasShear)) {
            p.x += m_shear.x * p.y + m_shear.y * p.z;
            p.y += m_shear.z * p.z;
        }
        if (rotate && (m_flags & kHasRotation)) {
            m_rotation.RotateVector(p, p);
        }
    }
    if (translate && (m_flags & kHasTranslation)) {
        p += m_translation;
    }
}

void Transform::ParentToLocal(Vector3& p, bool translate, bool rotate, bool scale) const {
    if (translate && (m_flags & kHasTranslation)) {
        p -= m_translation;
    }
    if (!p.IsZero()) {
        if (rotate && (m_flags & kHasRotation)) {
            m_rotation.Conjugate().RotateVector(p, p);
        }
        if (scale && (m_flags & kHasScale)) {
            p = {p.x / m_scale.x, p.y / m_scale.y, p.z / m_scale.z};
        }
    }
}

void Transform::LocalToGlobal(Vector3& p, bool translate, bool rotate, bool scale, bool shear) const {
    if (rotate && scale && shear && !IsDirty()) {
        if (translate) {
            Matrix44::TransformPoint(p, m_globalMatrix, p);
        } else {
            Matrix44::RotateVector(p, m_globalMatrix, p);
        }
        return;
    }
    LocalToParent(p, translate, rotate, scale, shear);
    if (m_parent == nullptr) {
        return;
    }
    const bool followsPosition = translate && (m_flags & kFollowPosition);
    if (followsPosition) {
        p -= m_translation;
    }
    if (m_flags & kFollowOrientation) {
        m_parent->LocalToGlobal(p, false, rotate, scale && (m_flags & kFollowMatrix), shear);
    }
    if (followsPosition) {
        Vector3 position;
        GetGlobalTranslation(position);
        p += position;
    }
}

void Transform::GlobalToLocal(Vector3& p, bool translate, bool rotate, bool scale, bool shear) const {
    if (m_parent != nullptr) {
        if (m_flags & kFollowMatrix) {
            m_parent->GlobalToLocal(p, translate, rotate, scale, shear);
        } else {
            const bool followsPosition = translate && (m_flags & kFollowPosition);
            if (followsPosition) {
                Vector3 position;
                GetGlobalTranslation(position);
                p -= position;
            }
            if (m_flags & kFollowOrientation) {
                m_parent->GlobalToLocal(p, false, rotate, false, true);
            }
            if (followsPosition) {
                p += m_translation;
            }
        }
    }
    ParentToLocal(p, translate, rotate, scale);
}

void Transform::GlobalToParent(Vector3& p, bool translate, bool rotate, bool scale, bool shear) const {
    if (m_parent != nullptr) {
        m_parent->GlobalToLocal(p, translate, rotate, scale, shear);
    }
}

// [SECTION] Global readers

void Transform::GetGlobalRotation(Quaternion& out) const {
    Quaternion q = m_rotation;
    const Transform* node = this;
    while (node->m_parent != nullptr && (node->m_flags & kFollowOrientation)) {
        const Transform* ancestor = node->m_parent;
        if (!ancestor->IsDirty()) {
            Quaternion::Multiply(q, q, ancestor->m_globalRotation);
            break;
        }
        if (ancestor->m_flags & kHasRotation) {
            Quaternion::Multiply(q, q, ancestor->m_rotation);
        }
        node = ancestor;
    }
    out = q;
}

void Transform::ReadGlobalRotation(Quaternion& out) const {
    if (m_parent == nullptr) {
        out = m_rotation;
    } else if (IsDirty()) {
        GetGlobalRotation(out);
    } else {
        out = m_globalRotation;
    }
}

void Transform::GetGlobalTranslation(Vector3& out) const {
    if (m_parent == nullptr) {
        out = m_translation;
        return;
    }
    if (IsDirty()) {
        ComputeGlobalTranslation(out);
        return;
    }
    const float w = m_globalMatrix.m[15];
    if (!(std::fabs(w) >= kMathEpsilon)) {
        out = {0.0f, 0.0f, 0.0f};
        return;
    }
    const float k = 1.0f / w;
    out = Vector3{m_globalMatrix.m[12], m_globalMatrix.m[13], m_globalMatrix.m[14]} * k;
}

void Transform::ComputeGlobalTranslation(Vector3& out) const {
    Vector3 p = m_translation;
    if (m_parent != nullptr && (m_flags & kFollowPosition)) {
        m_parent->LocalToGlobal(p, true, (m_flags & kPositionUsesParentRotation) != 0,
                                (m_flags & kPositionUsesParentScale) != 0, true);
    }
    out = p;
}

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
        out = m_globalAxes[0];
    } else if (space == kSpaceGlobal && m_parent != nullptr) {
        GetGlobalXAxis(out);
    } else if (space == kSpaceGlobal || space == kSpaceParent) {
        if (m_flags & kHasRotation) {
            Vector3 y, z;
            m_rotation.GetAxes(out, y, z);
        } else {
            out = {1.0f, 0.0f, 0.0f};
        }
    } else {
        out = {1.0f, 0.0f, 0.0f};
    }
}

void Transform::GetYAxis(Vector3& out, i32 space) const {
    if (space == kSpaceGlobal && !IsDirty()) {
        out = m_globalAxes[1];
    } else if (space == kSpaceGlobal && (m_flags & kHasParent) && m_parent != nullptr) {
        GetGlobalYAxis(out);
    } else if ((space == kSpaceGlobal || space == kSpaceParent) && (m_flags & kHasRotation)) {
        const Quaternion& r = m_rotation;
        out = {2.0f * (r.x * r.y + r.w * r.z), r.w * r.w - r.x * r.x + r.y * r.y - r.z * r.z,
               2.0f * (r.y * r.z - r.w * r.x)};
    } else {
        out = {0.0f, 1.0f, 0.0f};
    }
}

void Transform::GetZAxis(Vector3& out, i32 space) const {
    if (space == kSpaceGlobal && !IsDirty()) {
        out = m_globalAxes[2];
    } else if (space == kSpaceGlobal && (m_flags & kHasParent) && m_parent != nullptr) {
        GetGlobalZAxis(out);
    } else if ((space == kSpaceGlobal || space == kSpaceParent) && (m_flags & kHasRotation)) {
        const Quaternion& r = m_rotation;
        out = {2.0f * (r.x * r.z - r.w * r.y), 2.0f * (r.y * r.z + r.w * r.x),
               r.w * r.w - r.x * r.x - r.y * r.y + r.z * r.z};
    } else {
        out = {0.0f, 0.0f, 1.0f};
    }
}

float Transform::GetGlobalMeanScale() const {
    float mean = (m_scale.x + m_scale.y + m_scale.z) / 3.0f;
    for (const Transform* node = this; node->m_parent != nullptr && (node->m_flags & kFollowMatrix);
         node = node->m_parent) {
        const Vector3& s = node->m_parent->m_scale;
        mean *= (s.x + s.y + s.z) / 3.0f;
    }
    return mean;
}

bool Transform::HasTranslation(i32 space) const {
    if (space == kSpaceParent) {
        return (m_flags & kHasTranslation) != 0;
    }
    if (space != kSpaceGlobal) {
        return false;
    }
    const Transform* node = this;
    while (!(node->m_flags & kHasTranslation) && node->m_parent != nullptr) {
        node = node->m_parent;
    }
    return (node->m_flags & kHasTranslation) != 0;
}

// [SECTION] Spheres, look-at, pivots

namespace {

constexpr float kInverseSqrt3 = 0.57735026918962576f;

}  // namespace

void Transform::LocalToParentSphere(Sphere& sphere) const {
    LocalToParent(sphere.center, true, true, true, true);
    Vector3 r = Vector3{1.0f, 1.0f, 1.0f} * (sphere.radius * kInverseSqrt3);
    LocalToParent(r, false, true, true, true);
    sphere.radius = r.Length();
}

void Transform::GlobalToLocalSphere(Sphere& sphere) const {
    GlobalToLocal(sphere.center, true, true, true, true);
    Vector3 r = Vector3{1.0f, 1.0f, 1.0f} * (sphere.radius * kInverseSqrt3);
    GlobalToLocal(r, false, false, true, true);
    sphere.radius = r.Length();
}

void Transform::LocalToGlobalSphere(Sphere& sphere) const {
    LocalToGlobal(sphere.center, true, true, true, true);
    float largest = m_scale.x;
    largest = m_scale.y > largest ? m_scale.y : largest;
    largest = m_scale.z > largest ? m_scale.z : largest;
    sphere.radius *= largest;
}

void Transform::RotateTranslationAround(const Vector3& pivot, const Quaternion& q, i32 space) {
    Quaternion turn;
    if (space == kSpaceParent || (space == kSpaceGlobal && m_parent == nullptr)) {
        turn = q.Conjugate();
    } else if (space == kSpaceLocal || space == kSpaceGlobal) {
        Quaternion frame;
        if (space == kSpaceLocal) {
            frame = m_rotation;
        } else {
            m_parent->ReadGlobalRotation(frame);
        }
        Quaternion::Multiply(turn, frame.Conjugate(), q.Conjugate());
        Quaternion::Multiply(turn, turn, frame);
    } else {
        return;
    }
    Vector3 offset = m_translation - pivot;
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
        frame = m_parent;
    } else if (space == kSpaceLocal) {
        frame = this;
    }
    if (frame != nullptr) {
        frame->LocalToGlobal(goal, true, true, true, true);
        frame->LocalToGlobal(upward, false, true, false, true);
    }
    if ((goal.x == position.x && goal.y == position.y && goal.z == position.z) || upward.IsZero() || factor < 0.0f) {
        return;
    }
    upward = Vector3::Normalize(upward);
    const Vector3 d = Vector3::Normalize(goal - position);
    auto near = [](const Vector3& a, const Vector3& b) {
        return std::fabs(a.x - b.x) <= kMathEpsilon && std::fabs(a.y - b.y) <= kMathEpsilon &&
               std::fabs(a.z - b.z) <= kMathEpsilon;
    };
    if (near(d, upward) || near(d, -upward)) {
        Vector3 xAxis;
        if (!IsDirty()) {
            xAxis = m_globalAxes[0];
        } else if (m_parent != nullptr) {
            GetGlobalXAxis(xAxis);
        } else {
            GetXAxis(xAxis, kSpaceParent);
        }
        upward = Vector3::Normalize(Vector3::Cross(xAxis, d));
    }
    const Vector3 xAxis = Vector3::Normalize(Vector3::Cross(d, upward));
    const Vector3 yAxis = Vector3::Normalize(Vector3::Cross(xAxis, d));
    Quaternion q;
    Quaternion::SetFromAxes(q, xAxis, yAxis, -d);
    if (factor < 1.0f) {
        Quaternion current;
        ReadGlobalRotation(current);
        float k = Quaternion::Dot(current, q);
        if (k < 0.0f) {
            q = {-q.x, -q.y, -q.z, -q.w};
            k = -k;
        }
        float w0 = 1.0f - factor;
        float w1 = factor;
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
    u64 words[kPublishedWords];
    std::memcpy(words, m_globalMatrix.m, sizeof(m_globalMatrix.m));
    std::memcpy(words + 8, &m_globalRotation, sizeof(m_globalRotation));
    const u32 sequence = m_publishSequence.load(std::memory_order_relaxed);
    m_publishSequence.store(sequence + 1, std::memory_order_relaxed);
    // Release stores keep the odd sequence ahead of every word (no fence:
    // ThreadSanitizer does not model fences).
    for (u32 i = 0; i < kPublishedWords; ++i) {
        m_published[i].store(words[i], std::memory_order_release);
    }
    m_publishSequence.store(sequence + 2, std::memory_order_release);
}

void Transform::ReadPublished(Matrix44& matrix, Quaternion& rotation) const {
    u64 words[kPublishedWords];
    for (;;) {
        const u32 before = m_publishSequence.load(std::memory_order_acquire);
        if (before & 1u) {
            continue;
        }
        // Acquire loads keep the second sequence read behind every word.
        for (u32 i = 0; i < kPublishedWords; ++i) {
            words[i] = m_published[i].load(std::memory_order_acquire);
        }
        if (m_publishSequence.load(std::memory_order_relaxed) == before) {
            break;
        }
    }
    std::memcpy(matrix.m, words, sizeof(matrix.m));
    std::memcpy(&rotation, words + 8, sizeof(rotation));
}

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
