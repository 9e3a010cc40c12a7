#pragma once

// Small value types of 3D math: Vector2, Vector3, Vector4 and Plane.
// Points and directions are row vectors (p' = p * M). A squared length at
// or below kZeroLengthSquared counts as zero, so normalising a zero vector
// yields zero.

#include <cmath>

#include "EngineCore/LowLevel/Core/Base/Types.h"

constexpr float kZeroLengthSquared = 1e-10f;
constexpr float kMathEpsilon = 1e-6f;
constexpr float kPi = 3.14159265358979323846f;

struct Vector2 {
    float x;
    float y;
};

struct Vector3 {
    float x;
    float y;
    float z;

    float LengthSquared() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(LengthSquared()); }
    bool IsZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }

    // Zero when the squared length is at most kZeroLengthSquared.
    static Vector3 Normalize(const Vector3& v) {
        const float lengthSquared = v.LengthSquared();
        const float k = lengthSquared > kZeroLengthSquared ? 1.0f / std::sqrt(lengthSquared) : 0.0f;
        return {v.x * k, v.y * k, v.z * k};
    }
    static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // True when every component differs by less than 0.01.
    static bool NearlyEquals(const Vector3& a, const Vector3& b) {
        return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f && std::fabs(a.z - b.z) < 0.01f;
    }
};
static_assert(sizeof(Vector3) == 12, "Vector3 is stored whole in records");

inline Vector3 operator+(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vector3 operator-(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vector3 operator-(const Vector3& a) {
    return {-a.x, -a.y, -a.z};
}
inline Vector3 operator*(const Vector3& a, float k) {
    return {a.x * k, a.y * k, a.z * k};
}
inline Vector3& operator+=(Vector3& a, const Vector3& b) {
    a.x += b.x;
    a.y += b.y;
    a.z += b.z;
    return a;
}
inline Vector3& operator-=(Vector3& a, const Vector3& b) {
    a.x -= b.x;
    a.y -= b.y;
    a.z -= b.z;
    return a;
}

struct Vector4 {
    float x;
    float y;
    float z;
    float w;
};

// Signed distance of p: a*p.x + b*p.y + c*p.z + d; positive is inside.
struct Plane {
    float a;
    float b;
    float c;
    float d;

    float Distance(const Vector3& p) const { return a * p.x + b * p.y + c * p.z + d; }
    Vector3 Normal() const { return {a, b, c}; }
    // The plane through p facing n (n normalised; a zero-length n gives
    // the zero normal).
    static Plane FromNormalAndPoint(const Vector3& n, const Vector3& p) {
        const Vector3 unit = Vector3::Normalize(n);
        return {unit.x, unit.y, unit.z, -Vector3::Dot(unit, p)};
    }
};
