#pragma once

// Matrix44: row-major 4x4 matrix, element (row r, column c) is m[4r + c].
// Points are row vectors: p' = (p, 1) * M, so the translation sits in
// m12..m14 and rows 0..2 are the images of the local X, Y and Z axes.
// Multiply(out, a, b) stores b * a: b is applied first, then a.

#include <cmath>
#include <cstring>

#include "EngineCore/LowLevel/Core/Math/Quaternion.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"

// Four floats in one vector register (GCC vector extension).
typedef float MathFloat4 __attribute__((vector_size(16)));

struct Matrix44 {
    float m[16];

    static Matrix44 Identity() { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }
    void SetIdentity() { *this = Identity(); }
    Vector3 GetRow(u32 row) const { return {m[4 * row], m[4 * row + 1], m[4 * row + 2]}; }
    void SetRow(u32 row, const Vector3& v) {
        m[4 * row] = v.x;
        m[4 * row + 1] = v.y;
        m[4 * row + 2] = v.z;
    }

    // p * M with translation, no division by w.
    static void TransformPoint(Vector3& out, const Matrix44& matrix, const Vector3& p);
    // Direction times the 3x3 part.
    static void RotateVector(Vector3& out, const Matrix44& matrix, const Vector3& v);
    // p * M divided by the resulting w unless it is exactly 0.
    static void TransformCoord(Vector3& out, const Matrix44& matrix, const Vector3& p);
    static void TransformVector4(Vector4& out, const Matrix44& matrix, const Vector4& v);
    // Strided variants (strides in bytes) for interleaved vertex buffers.
    static void TransformPointArray(const Matrix44& matrix, u32 count, const void* source, u32 sourceStride,
                                    void* destination, u32 destinationStride);
    static void RotateVectorArray(const Matrix44& matrix, u32 count, const void* source, u32 sourceStride,
                                  void* destination, u32 destinationStride);
    static void TransformCoordArray(const Matrix44& matrix, u32 count, const void* source, u32 sourceStride,
                                    void* destination, u32 destinationStride);

    // out = b * a; out must not alias a or b.
    static void Multiply(Matrix44& out, const Matrix44& a, const Matrix44& b) {
        MathFloat4 a0, a1, a2, a3;
        std::memcpy(&a0, a.m, sizeof(a0));
        std::memcpy(&a1, a.m + 4, sizeof(a1));
        std::memcpy(&a2, a.m + 8, sizeof(a2));
        std::memcpy(&a3, a.m + 12, sizeof(a3));
        for (u32 i = 0; i < 4; ++i) {
            const float* row = b.m + 4 * i;
            const MathFloat4 r = a0 * row[0] + a1 * row[1] + a2 * row[2] + a3 * row[3];
            std::memcpy(out.m + 4 * i, &r, sizeof(r));
        }
    }
    // The same product through a temporary: out may alias a or b.
    static void MultiplySafe(Matrix44& out, const Matrix44& a, const Matrix44& b);

    // False, matrix untouched, when a pivot is exactly 0.
    bool Invert();
    static bool InvertFrom(Matrix44& destination, const Matrix44& source);
    // Inverse of an affine matrix (rows 0-2 a 3x3 part, row 3 the
    // translation, fourth column 0, 0, 0, 1), cheaper than the general
    // elimination; false, destination untouched, when the 3x3 determinant
    // is 0 or not finite.
    static bool InvertAffineFrom(Matrix44& destination, const Matrix44& source);
    float GetDeterminant() const;

    static void SetTranslationRotation(Matrix44& out, const Vector3& translation, const Quaternion& rotation) {
        // An identity rotation yields exactly the identity rows: no branch needed.
        Vector3 r0, r1, r2;
        rotation.GetAxes(r0, r1, r2);
        float* m = out.m;
        m[0] = r0.x, m[1] = r0.y, m[2] = r0.z, m[3] = 0.0f;
        m[4] = r1.x, m[5] = r1.y, m[6] = r1.z, m[7] = 0.0f;
        m[8] = r2.x, m[9] = r2.y, m[10] = r2.z, m[11] = 0.0f;
        m[12] = translation.x, m[13] = translation.y, m[14] = translation.z, m[15] = 1.0f;
    }
    // Rows 0, 1 and 2 (their 3x3 part) times scale.x, .y and .z: a scale
    // applied before the matrix.
    static void ScaleRows(Matrix44& m, const Vector3& scale) {
        for (u32 i = 0; i < 3; ++i) {
            m.m[i] *= scale.x;
            m.m[4 + i] *= scale.y;
            m.m[8 + i] *= scale.z;
        }
    }
    // ScaleRows by (s, s, s); nothing when |s - 1| is below 1e-6.
    static void ScaleUniform(Matrix44& m, float s) {
        if (std::fabs(s - 1.0f) >= 1e-6f) {
            ScaleRows(m, {s, s, s});
        }
    }
    static void SetTranslationRotationScale(Matrix44& out, const Vector3& translation, const Quaternion& rotation,
                                            const Vector3& scale) {
        SetTranslationRotation(out, translation, rotation);
        ScaleRows(out, scale);
    }
    // Moves by offset in the matrix's local space (before what it does).
    Matrix44& TranslateLocal(const Vector3& offset) {
        Vector3 turned;
        RotateVector(turned, *this, offset);
        m[12] += turned.x;
        m[13] += turned.y;
        m[14] += turned.z;
        return *this;
    }
    // 3x3 part becomes R(q) * (3x3 part): q turns before what the matrix does.
    void Rotate(const Quaternion& rotation);
    // False, outputs untouched, when |m15| < 1e-6.
    bool Decompose(Vector3& translation, Quaternion& rotation, Vector3& scale, Vector3& shear) const;

    static void SetFrustum(Matrix44& out, float left, float right, float bottom, float top, float zNear, float zFar);
    static void SetPerspective(Matrix44& out, float horizontal, float vertical, float zNear, float zFar,
                               bool zeroToOne);
    static void SetPerspectiveStereo(Matrix44& out, float horizontal, float vertical, float zNear, float zFar,
                                     float eyeOffset, float convergence);
    static void SetPerspectiveRegion(Matrix44& out, float horizontal, float vertical, float zNear, float zFar, float x0,
                                     float y0, float x1, float y1);
    static void SetOrthographic(Matrix44& out, const Vector2& min, const Vector2& max, float zNear, float zFar,
                                bool zeroToOne);
    static void SetObliqueClip(Matrix44& out, const Matrix44& matrix, const Plane& plane, bool zeroToOne);

    static void SetLookAt(Matrix44& out, const Vector3& position, const Vector3& target, const Vector3& up);
    static void SetFacing(Matrix44& out, const Vector3& position, const Vector3& other, const Vector3& up,
                          const Vector3& scale);
    static void SetFacingUniform(Matrix44& out, const Vector3& position, const Vector3& other, const Vector3& up,
                                 const float* scale);
    static void SetFacingWithFixedAxis(Matrix44& out, const Vector3& position, const Vector3& other,
                                       const Vector3& axis, const Vector3& scale);
};
static_assert(sizeof(Matrix44) == 64, "Matrix44 is stored whole in records");
