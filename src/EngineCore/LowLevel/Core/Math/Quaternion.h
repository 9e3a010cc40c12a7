#pragma once

// Quaternion (x, y, z, w), vector part first. The product is Hamilton's
// with the left factor applied first: R(a (x) b) = R(a) * R(b). A vector p
// is turned by q as p * R(q). Quaternions need not be of unit length: the
// rotation matrix divides by the squared length (a zero quaternion gives
// the identity).

#include "EngineCore/LowLevel/Core/Math/Vector.h"

struct Quaternion {
    float x;
    float y;
    float z;
    float w;

    static Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    bool IsIdentity() const { return x == 0.0f && y == 0.0f && z == 0.0f && (w == 1.0f || w == -1.0f); }
    Quaternion Conjugate() const { return {-x, -y, -z, w}; }
    float LengthSquared() const { return x * x + y * y + z * z + w * w; }
    static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    // Normalises in place when the squared length exceeds 1e-6.
    void Normalize() {
        const float n = LengthSquared();
        if (n > kMathEpsilon) {
            const float k = 1.0f / std::sqrt(n);
            x *= k;
            y *= k;
            z *= k;
            w *= k;
        }
    }

    // out = a (x) b; out may alias a or b.
    static void Multiply(Quaternion& out, const Quaternion& a, const Quaternion& b) {
        const Quaternion r = {
            a.w * b.x + b.w * a.x + (a.y * b.z - a.z * b.y),
            a.w * b.y + b.w * a.y + (a.z * b.x - a.x * b.z),
            a.w * b.z + b.w * a.z + (a.x * b.y - a.y * b.x),
            a.w * b.w - (a.x * b.x + a.y * b.y + a.z * b.z),
        };
        out = r;
    }

    // Rows 0, 1, 2 of R(q), scaled by 2 / |q|^2 (0 for a zero or denormal q).
    void GetAxes(Vector3& xAxis, Vector3& yAxis, Vector3& zAxis) const {
        const float n = LengthSquared();
        const float s = n >= 1.17549435e-38f ? 2.0f / n : 0.0f;
        // Products first, the scale last: the division overlaps them.
        const float xx = x * x, yy = y * y, zz = z * z;
        const float xy = x * y, xz = x * z, yz = y * z;
        const float wx = w * x, wy = w * y, wz = w * z;
        xAxis = {1.0f - s * (yy + zz), s * (xy - wz), s * (xz + wy)};
        yAxis = {s * (xy + wz), 1.0f - s * (xx + zz), s * (yz - wx)};
        zAxis = {s * (xz - wy), s * (yz + wx), 1.0f - s * (xx + yy)};
    }
    // out = p * R(q).
    void RotateVector(Vector3& out, const Vector3& p) const;

    static void SetFromAxisAngle(Quaternion& out, const Vector3& axis, float angle);
    bool ToAxisAngle(Vector3& axis, float& angle) const;
    // qY(y) (x) qZ(z) (x) qX(x).
    static void SetFromEulerAngles(Quaternion& out, float xAngle, float yAngle, float zAngle);
    bool ToEulerAngles(Vector3& angles) const;
    // qZ(roll) (x) qX(pitch) (x) qY(yaw).
    static void SetFromEulerAnglesSequential(Quaternion& out, float yaw, float pitch, float roll);
    bool ToYawPitchRoll(float& yaw, float& pitch, float& roll) const;
    // The quaternion whose R(q) has these rows.
    static void SetFromAxes(Quaternion& out, const Vector3& xAxis, const Vector3& yAxis, const Vector3& zAxis);

    void Dump() const;
    static bool TestEulerConversion();
};
static_assert(sizeof(Quaternion) == 16, "Quaternion is stored whole in records");
