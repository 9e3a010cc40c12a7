#pragma once

// The framework's math: small value types of 32-bit floats, all inline.
//
// Sections:
//   1. constants and byte comparison
//   2. vectors: Vector2, Vector3, Vector4
//   3. matrices: Matrix2, Matrix3, Matrix4
//   4. shapes: Line2, Circle3, Polygon2, Triangle2
//   5. NextPowerOfTwo
//
// Conventions:
// - Operations of two operands are static (Vector3::Add(a, b),
//   Matrix3::Transform(m, v)) and also offered as operators; operations on
//   one object are members (v.Normalize(), m.Determinant()). Init*, Set*,
//   Assign, Normalize and *InPlace change the object they are called on;
//   everything else returns a new value. Copy is the copy constructor.
// - Matrices are stored column by column: element (row r, column c) of an
//   N x N matrix is m[c * N + r]. The element constructor and InitElements
//   take the elements row by row. Matrices multiply column vectors (M x v).
// - Comparisons of vectors and equality of matrices compare bytes of the
//   little-endian representation: a total order for container keys, not a
//   numeric one (+0 and -0 differ, a NaN equals the same NaN).
// - Degenerate input gives a defined value: dividing by zero fills with the
//   largest float (but Matrix3/Matrix4::Divide, which follow IEEE), a vector
//   too short to normalise becomes zero, a (nearly) singular matrix inverts
//   to zero. Indices out of range are not checked (debug builds assert).

#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace pEngine {

// ---------------------------------------------------------------------------
// 1. Constants and byte comparison

// Lengths and determinants at or below this count as zero.
inline constexpr float kMathNormalizeThreshold = 1e-8f;
// What a division by zero gives in place of the quotient.
inline constexpr float kMathDivideByZero = std::numeric_limits<float>::max();
// A full turn of Circle3::PointAt.
inline constexpr float kMathFullTurn = 6.2831855f;

namespace math_detail {

// Three-way comparison of the floats' bytes as a little-endian device
// stores them, unsigned, first component first.
template <std::size_t N>
inline int CompareBytes(const std::array<float, N>& a, const std::array<float, N>& b) {
    std::array<unsigned char, 4 * N> left{};
    std::array<unsigned char, 4 * N> right{};
    for (std::size_t i = 0; i < N; ++i) {
        const u32 l = std::bit_cast<u32>(a[i]);
        const u32 r = std::bit_cast<u32>(b[i]);
        for (std::size_t k = 0; k < 4; ++k) {
            left[4 * i + k] = static_cast<unsigned char>(l >> (8 * k));
            right[4 * i + k] = static_cast<unsigned char>(r >> (8 * k));
        }
    }
    return std::memcmp(left.data(), right.data(), left.size());
}

}  // namespace math_detail

// ---------------------------------------------------------------------------
// 2. Vectors

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    static const Vector2 ZERO;
    static const Vector2 UNIT_X;
    static const Vector2 UNIT_Y;
    static const Vector2 ONE;
    static const Vector2 NEGATIVE_UNIT_X;
    static const Vector2 NEGATIVE_UNIT_Y;

    constexpr Vector2() = default;
    constexpr Vector2(float vx, float vy) : x(vx), y(vy) {}

    constexpr void InitZero() { *this = Vector2(); }
    constexpr void Init(float vx, float vy) { x = vx, y = vy; }
    constexpr void Assign(const Vector2& v) { *this = v; }

    float Get(int i) const {
        assert(i >= 0 && i < 2);
        return i == 0 ? x : y;
    }
    float& At(int i) {
        assert(i >= 0 && i < 2);
        return i == 0 ? x : y;
    }
    constexpr float GetX() const { return x; }
    constexpr float GetY() const { return y; }
    constexpr float& Data() { return x; }
    constexpr const float& Data() const { return x; }
    constexpr float& YRef() { return y; }
    constexpr void SetX(float v) { x = v; }
    constexpr void SetY(float v) { y = v; }

    static constexpr Vector2 Add(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
    static constexpr Vector2 Subtract(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
    static constexpr Vector2 Scale(const Vector2& v, float s) { return {v.x * s, v.y * s}; }
    static constexpr Vector2 ScaleBy(float s, const Vector2& v) { return {v.x * s, v.y * s}; }
    static constexpr Vector2 Divide(const Vector2& v, float s) {
        if (s == 0.0f) {
            return {kMathDivideByZero, kMathDivideByZero};
        }
        const float k = 1.0f / s;
        return {v.x * k, v.y * k};
    }
    static constexpr Vector2 Negate(const Vector2& v) { return {-v.x, -v.y}; }

    constexpr void AddInPlace(const Vector2& v) { *this = Add(*this, v); }
    constexpr void SubtractInPlace(const Vector2& v) { *this = Subtract(*this, v); }
    constexpr void ScaleInPlace(float s) { *this = Scale(*this, s); }
    constexpr void DivideInPlace(float s) { *this = Divide(*this, s); }

    constexpr float LengthSquared() const { return x * x + y * y; }
    float Length() const { return std::sqrt(LengthSquared()); }
    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
        return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
    }
    // Makes the vector unit length and returns its length before; a length
    // not above 1e-8 (or NaN) gives the zero vector and 0.
    float Normalize() {
        const float length = Length();
        if (!(length > kMathNormalizeThreshold)) {
            InitZero();
            return 0.0f;
        }
        ScaleInPlace(1.0f / length);
        return length;
    }

    static int Compare(const Vector2& a, const Vector2& b) {
        return math_detail::CompareBytes<2>({a.x, a.y}, {b.x, b.y});
    }
    static bool IsEqual(const Vector2& a, const Vector2& b) { return Compare(a, b) == 0; }
    static bool IsNotEqual(const Vector2& a, const Vector2& b) { return Compare(a, b) != 0; }
    static bool IsLess(const Vector2& a, const Vector2& b) { return Compare(a, b) < 0; }
    static bool IsLessOrEqual(const Vector2& a, const Vector2& b) { return Compare(a, b) <= 0; }
    static bool IsGreater(const Vector2& a, const Vector2& b) { return Compare(a, b) > 0; }
    static bool IsGreaterOrEqual(const Vector2& a, const Vector2& b) { return Compare(a, b) >= 0; }
};

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static const Vector3 ZERO;
    static const Vector3 UNIT_X;
    static const Vector3 UNIT_Y;
    static const Vector3 UNIT_Z;
    static const Vector3 ONE;
    static const Vector3 NEGATIVE_UNIT_X;
    static const Vector3 NEGATIVE_UNIT_Y;

    constexpr Vector3() = default;
    constexpr Vector3(float vx, float vy, float vz) : x(vx), y(vy), z(vz) {}

    // (x, y, 0).
    static constexpr Vector3 FromVector2(const Vector2& v) { return {v.x, v.y, 0.0f}; }

    constexpr void InitZero() { *this = Vector3(); }
    constexpr void Init(float vx, float vy, float vz) { x = vx, y = vy, z = vz; }
    constexpr void Assign(const Vector3& v) { *this = v; }

    float Get(int i) const {
        assert(i >= 0 && i < 3);
        return i == 0 ? x : (i == 1 ? y : z);
    }
    float& At(int i) {
        assert(i >= 0 && i < 3);
        return i == 0 ? x : (i == 1 ? y : z);
    }
    constexpr float GetX() const { return x; }
    constexpr float GetY() const { return y; }
    constexpr float GetZ() const { return z; }
    constexpr float& Data() { return x; }
    constexpr const float& Data() const { return x; }
    constexpr float& YRef() { return y; }
    constexpr float& ZRef() { return z; }
    constexpr void SetX(float v) { x = v; }
    constexpr void SetY(float v) { y = v; }
    constexpr void SetZ(float v) { z = v; }

    static constexpr Vector3 Add(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    static constexpr Vector3 Subtract(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    static constexpr Vector3 Scale(const Vector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
    static constexpr Vector3 ScaleBy(float s, const Vector3& v) { return {v.x * s, v.y * s, v.z * s}; }
    static constexpr Vector3 Divide(const Vector3& v, float s) {
        if (s == 0.0f) {
            return {kMathDivideByZero, kMathDivideByZero, kMathDivideByZero};
        }
        const float k = 1.0f / s;
        return {v.x * k, v.y * k, v.z * k};
    }
    static constexpr Vector3 Negate(const Vector3& v) { return {-v.x, -v.y, -v.z}; }

    constexpr void AddInPlace(const Vector3& v) { *this = Add(*this, v); }
    constexpr void SubtractInPlace(const Vector3& v) { *this = Subtract(*this, v); }
    constexpr void ScaleInPlace(float s) { *this = Scale(*this, s); }
    constexpr void DivideInPlace(float s) { *this = Divide(*this, s); }

    constexpr float LengthSquared() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(LengthSquared()); }
    static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
    }
    // See Vector2::Normalize.
    float Normalize() {
        const float length = Length();
        if (!(length > kMathNormalizeThreshold)) {
            InitZero();
            return 0.0f;
        }
        ScaleInPlace(1.0f / length);
        return length;
    }
    // a x b, not normalised.
    static constexpr Vector3 PlainCross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // a x b normalised; zero when its length is not above 1e-8.
    static Vector3 Cross(const Vector3& a, const Vector3& b) {
        const Vector3 c = PlainCross(a, b);
        const float length = c.Length();
        if (!(length > kMathNormalizeThreshold)) {
            return Vector3();
        }
        return Scale(c, 1.0f / length);
    }

    static int Compare(const Vector3& a, const Vector3& b) {
        return math_detail::CompareBytes<3>({a.x, a.y, a.z}, {b.x, b.y, b.z});
    }
    static bool IsEqual(const Vector3& a, const Vector3& b) { return Compare(a, b) == 0; }
    static bool IsNotEqual(const Vector3& a, const Vector3& b) { return Compare(a, b) != 0; }
    static bool IsLess(const Vector3& a, const Vector3& b) { return Compare(a, b) < 0; }
    static bool IsLessOrEqual(const Vector3& a, const Vector3& b) { return Compare(a, b) <= 0; }
    static bool IsGreater(const Vector3& a, const Vector3& b) { return Compare(a, b) > 0; }
    static bool IsGreaterOrEqual(const Vector3& a, const Vector3& b) { return Compare(a, b) >= 0; }
};

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    static const Vector4 ZERO;
    static const Vector4 UNIT_X;
    static const Vector4 UNIT_Y;
    static const Vector4 UNIT_Z;
    static const Vector4 UNIT_W;
    static const Vector4 ONE;

    // (0, 0, 0, 1).
    constexpr Vector4() = default;
    constexpr Vector4(float vx, float vy, float vz, float vw) : x(vx), y(vy), z(vz), w(vw) {}

    // (x, y, 0, 1) and (x, y, z, 1).
    static constexpr Vector4 FromVector2(const Vector2& v) { return {v.x, v.y, 0.0f, 1.0f}; }
    static constexpr Vector4 FromVector3(const Vector3& v) { return {v.x, v.y, v.z, 1.0f}; }

    constexpr void InitZero() { *this = Vector4(); }
    constexpr void Init(float vx, float vy, float vz, float vw) { x = vx, y = vy, z = vz, w = vw; }
    constexpr void Assign(const Vector4& v) { *this = v; }

    float Get(int i) const {
        assert(i >= 0 && i < 4);
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }
    float& At(int i) {
        assert(i >= 0 && i < 4);
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }
    constexpr float GetX() const { return x; }
    constexpr float GetY() const { return y; }
    constexpr float GetZ() const { return z; }
    constexpr float GetW() const { return w; }
    constexpr float& Data() { return x; }
    constexpr const float& Data() const { return x; }
    constexpr float& YRef() { return y; }
    constexpr float& ZRef() { return z; }
    constexpr float& WRef() { return w; }
    constexpr void SetX(float v) { x = v; }
    constexpr void SetY(float v) { y = v; }
    constexpr void SetZ(float v) { z = v; }
    constexpr void SetW(float v) { w = v; }

    static constexpr Vector4 Add(const Vector4& a, const Vector4& b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    }
    static constexpr Vector4 Subtract(const Vector4& a, const Vector4& b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    }
    static constexpr Vector4 Scale(const Vector4& v, float s) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
    static constexpr Vector4 ScaleBy(float s, const Vector4& v) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
    static constexpr Vector4 Divide(const Vector4& v, float s) {
        if (s == 0.0f) {
            return {kMathDivideByZero, kMathDivideByZero, kMathDivideByZero, kMathDivideByZero};
        }
        const float k = 1.0f / s;
        return {v.x * k, v.y * k, v.z * k, v.w * k};
    }
    static constexpr Vector4 Negate(const Vector4& v) { return {-v.x, -v.y, -v.z, -v.w}; }

    constexpr void AddInPlace(const Vector4& v) { *this = Add(*this, v); }
    constexpr void SubtractInPlace(const Vector4& v) { *this = Subtract(*this, v); }
    constexpr void ScaleInPlace(float s) { *this = Scale(*this, s); }
    constexpr void DivideInPlace(float s) { *this = Divide(*this, s); }

    constexpr float LengthSquared() const { return x * x + y * y + z * z + w * w; }
    float Length() const { return std::sqrt(LengthSquared()); }
    static constexpr float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
        return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z), a.w + t * (b.w - a.w)};
    }
    // See Vector2::Normalize; w counts like the others. A vector too short
    // becomes (0, 0, 0, 0).
    float Normalize() {
        const float length = Length();
        if (!(length > kMathNormalizeThreshold)) {
            *this = {0.0f, 0.0f, 0.0f, 0.0f};
            return 0.0f;
        }
        ScaleInPlace(1.0f / length);
        return length;
    }

    static int Compare(const Vector4& a, const Vector4& b) {
        return math_detail::CompareBytes<4>({a.x, a.y, a.z, a.w}, {b.x, b.y, b.z, b.w});
    }
    static bool IsEqual(const Vector4& a, const Vector4& b) { return Compare(a, b) == 0; }
    static bool IsNotEqual(const Vector4& a, const Vector4& b) { return Compare(a, b) != 0; }
    static bool IsLess(const Vector4& a, const Vector4& b) { return Compare(a, b) < 0; }
    static bool IsLessOrEqual(const Vector4& a, const Vector4& b) { return Compare(a, b) <= 0; }
    static bool IsGreater(const Vector4& a, const Vector4& b) { return Compare(a, b) > 0; }
    static bool IsGreaterOrEqual(const Vector4& a, const Vector4& b) { return Compare(a, b) >= 0; }
};

inline constexpr Vector2 Vector2::ZERO{0.0f, 0.0f};
inline constexpr Vector2 Vector2::UNIT_X{1.0f, 0.0f};
inline constexpr Vector2 Vector2::UNIT_Y{0.0f, 1.0f};
inline constexpr Vector2 Vector2::ONE{1.0f, 1.0f};
inline constexpr Vector2 Vector2::NEGATIVE_UNIT_X{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::NEGATIVE_UNIT_Y{0.0f, -1.0f};

inline constexpr Vector3 Vector3::ZERO{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::UNIT_X{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::UNIT_Y{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::UNIT_Z{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::ONE{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::NEGATIVE_UNIT_X{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::NEGATIVE_UNIT_Y{0.0f, -1.0f, 0.0f};

inline constexpr Vector4 Vector4::ZERO{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::UNIT_X{1.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::UNIT_Y{0.0f, 1.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::UNIT_Z{0.0f, 0.0f, 1.0f, 0.0f};
inline constexpr Vector4 Vector4::UNIT_W{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Vector4 Vector4::ONE{1.0f, 1.0f, 1.0f, 1.0f};

// Operators of the vectors.
template <class V>
concept MathVector = std::is_same_v<V, Vector2> || std::is_same_v<V, Vector3> || std::is_same_v<V, Vector4>;

template <MathVector V>
constexpr V operator+(const V& a, const V& b) {
    return V::Add(a, b);
}
template <MathVector V>
constexpr V operator-(const V& a, const V& b) {
    return V::Subtract(a, b);
}
template <MathVector V>
constexpr V operator-(const V& v) {
    return V::Negate(v);
}
template <MathVector V>
constexpr V operator*(const V& v, float s) {
    return V::Scale(v, s);
}
template <MathVector V>
constexpr V operator*(float s, const V& v) {
    return V::ScaleBy(s, v);
}
template <MathVector V>
constexpr V operator/(const V& v, float s) {
    return V::Divide(v, s);
}
template <MathVector V>
constexpr V& operator+=(V& a, const V& b) {
    a.AddInPlace(b);
    return a;
}
template <MathVector V>
constexpr V& operator-=(V& a, const V& b) {
    a.SubtractInPlace(b);
    return a;
}
template <MathVector V>
constexpr V& operator*=(V& v, float s) {
    v.ScaleInPlace(s);
    return v;
}
template <MathVector V>
constexpr V& operator/=(V& v, float s) {
    v.DivideInPlace(s);
    return v;
}
template <MathVector V>
bool operator==(const V& a, const V& b) {
    return V::IsEqual(a, b);
}
template <MathVector V>
bool operator!=(const V& a, const V& b) {
    return V::IsNotEqual(a, b);
}
template <MathVector V>
bool operator<(const V& a, const V& b) {
    return V::IsLess(a, b);
}
template <MathVector V>
bool operator<=(const V& a, const V& b) {
    return V::IsLessOrEqual(a, b);
}
template <MathVector V>
bool operator>(const V& a, const V& b) {
    return V::IsGreater(a, b);
}
template <MathVector V>
bool operator>=(const V& a, const V& b) {
    return V::IsGreaterOrEqual(a, b);
}

// ---------------------------------------------------------------------------
// 3. Matrices

namespace math_detail {

// Element-wise helpers on the stored arrays.
template <std::size_t S>
constexpr void Fill(float (&out)[S], float value) {
    for (float& element : out) {
        element = value;
    }
}

template <std::size_t S>
constexpr void ScaleInto(float (&out)[S], const float (&in)[S], float s) {
    for (std::size_t i = 0; i < S; ++i) {
        out[i] = in[i] * s;
    }
}

template <std::size_t S>
constexpr void AddInto(float (&out)[S], const float (&a)[S], const float (&b)[S]) {
    for (std::size_t i = 0; i < S; ++i) {
        out[i] = a[i] + b[i];
    }
}

template <std::size_t S>
constexpr void SubtractInto(float (&out)[S], const float (&a)[S], const float (&b)[S]) {
    for (std::size_t i = 0; i < S; ++i) {
        out[i] = a[i] - b[i];
    }
}

template <std::size_t S>
constexpr void NegateInto(float (&out)[S], const float (&in)[S]) {
    for (std::size_t i = 0; i < S; ++i) {
        out[i] = -in[i];
    }
}

// IEEE division: s = 0 gives infinities and NaNs.
template <std::size_t S>
constexpr void DivideInto(float (&out)[S], const float (&in)[S], float s) {
    for (std::size_t i = 0; i < S; ++i) {
        out[i] = in[i] / s;
    }
}

// out = in x (1 / s), or the largest float everywhere when s is 0.
template <std::size_t S>
constexpr void DivideByZeroFilled(float (&out)[S], const float (&in)[S], float s) {
    if (s == 0.0f) {
        Fill(out, kMathDivideByZero);
        return;
    }
    ScaleInto(out, in, 1.0f / s);
}

// Column-major product of two N x N arrays.
template <std::size_t N>
constexpr void MultiplyInto(float (&out)[N * N], const float (&a)[N * N], const float (&b)[N * N]) {
    for (std::size_t c = 0; c < N; ++c) {
        for (std::size_t r = 0; r < N; ++r) {
            float sum = 0.0f;
            for (std::size_t k = 0; k < N; ++k) {
                sum += a[k * N + r] * b[c * N + k];
            }
            out[c * N + r] = sum;
        }
    }
}

template <std::size_t N>
constexpr void TransposeInto(float (&out)[N * N], const float (&in)[N * N]) {
    for (std::size_t c = 0; c < N; ++c) {
        for (std::size_t r = 0; r < N; ++r) {
            out[c * N + r] = in[r * N + c];
        }
    }
}

template <std::size_t S>
inline bool BytesEqual(const float (&a)[S], const float (&b)[S]) {
    return std::memcmp(a, b, sizeof(a)) == 0;
}

// Element-wise arithmetic of the 3 x 3 and 4 x 4 matrices, which store
// their elements in a float array m.
template <class M>
struct MatrixArithmetic {
    static M Add(const M& a, const M& b) {
        M out(false);
        AddInto(out.m, a.m, b.m);
        return out;
    }
    static M Subtract(const M& a, const M& b) {
        M out(false);
        SubtractInto(out.m, a.m, b.m);
        return out;
    }
    static M Negate(const M& a) {
        M out(false);
        NegateInto(out.m, a.m);
        return out;
    }
    static M Scale(const M& a, float s) {
        M out(false);
        ScaleInto(out.m, a.m, s);
        return out;
    }
    static M ScaleBy(float s, const M& a) { return Scale(a, s); }
    // Every element divided by s; s = 0 gives IEEE infinities and NaNs.
    static M Divide(const M& a, float s) {
        M out(false);
        DivideInto(out.m, a.m, s);
        return out;
    }
    void AddInPlace(const M& other) { Self() = Add(Self(), other); }
    void SubtractInPlace(const M& other) { Self() = Subtract(Self(), other); }
    void ScaleInPlace(float s) { ScaleInto(Self().m, Self().m, s); }
    // s = 0 fills every element with the largest float.
    void DivideInPlace(float s) { DivideByZeroFilled(Self().m, Self().m, s); }

private:
    M& Self() { return static_cast<M&>(*this); }
};

}  // namespace math_detail

struct Matrix2 {
    // Column by column: m[c * 2 + r].
    float m[4];

    static const Matrix2 ZERO;
    static const Matrix2 IDENTITY;

    // Zero when asked; otherwise the elements are left unset.
    explicit Matrix2(bool zero) { Init(zero); }
    // Row by row.
    constexpr Matrix2(float m00, float m01, float m10, float m11) : m{m00, m10, m01, m11} {}

    void Init(bool zero) {
        if (zero) {
            SetZero();
        }
    }
    constexpr void InitElements(float m00, float m01, float m10, float m11) { *this = {m00, m01, m10, m11}; }
    constexpr void Assign(const Matrix2& other) { *this = other; }
    constexpr void SetZero() { math_detail::Fill(m, 0.0f); }
    constexpr void SetIdentity() { *this = {1.0f, 0.0f, 0.0f, 1.0f}; }

    constexpr float& Data() { return m[0]; }
    constexpr const float& Data() const { return m[0]; }
    float& ColumnData(int c) {
        assert(c >= 0 && c < 2);
        return m[c * 2];
    }
    Vector2 GetRow(int r) const {
        assert(r >= 0 && r < 2);
        return {m[r], m[2 + r]};
    }
    Vector2 GetColumn(int c) const {
        assert(c >= 0 && c < 2);
        return {m[c * 2], m[c * 2 + 1]};
    }
    void SetRow(int r, const Vector2& v) {
        assert(r >= 0 && r < 2);
        m[r] = v.x, m[2 + r] = v.y;
    }
    void SetColumn(int c, const Vector2& v) {
        assert(c >= 0 && c < 2);
        m[c * 2] = v.x, m[c * 2 + 1] = v.y;
    }

    static constexpr Matrix2 Add(const Matrix2& a, const Matrix2& b) {
        return {a.m[0] + b.m[0], a.m[2] + b.m[2], a.m[1] + b.m[1], a.m[3] + b.m[3]};
    }
    static constexpr Matrix2 Subtract(const Matrix2& a, const Matrix2& b) {
        return {a.m[0] - b.m[0], a.m[2] - b.m[2], a.m[1] - b.m[1], a.m[3] - b.m[3]};
    }
    static constexpr Matrix2 Negate(const Matrix2& a) { return {-a.m[0], -a.m[2], -a.m[1], -a.m[3]}; }
    static Matrix2 Scale(const Matrix2& a, float s) {
        Matrix2 out(false);
        math_detail::ScaleInto(out.m, a.m, s);
        return out;
    }
    static Matrix2 ScaleBy(float s, const Matrix2& a) { return Scale(a, s); }
    // s = 0 fills every element with the largest float.
    static Matrix2 Divide(const Matrix2& a, float s) {
        Matrix2 out(false);
        math_detail::DivideByZeroFilled(out.m, a.m, s);
        return out;
    }
    void AddInPlace(const Matrix2& other) { *this = Add(*this, other); }
    void SubtractInPlace(const Matrix2& other) { *this = Subtract(*this, other); }
    void ScaleInPlace(float s) { math_detail::ScaleInto(m, m, s); }
    void DivideInPlace(float s) { math_detail::DivideByZeroFilled(m, m, s); }

    static Matrix2 Multiply(const Matrix2& a, const Matrix2& b) {
        Matrix2 out(false);
        math_detail::MultiplyInto<2>(out.m, a.m, b.m);
        return out;
    }
    static constexpr Vector2 Transform(const Matrix2& a, const Vector2& v) {
        return {a.m[0] * v.x + a.m[2] * v.y, a.m[1] * v.x + a.m[3] * v.y};
    }
    // Also M x v: the vector is not taken as a row.
    static constexpr Vector2 Transform(const Vector2& v, const Matrix2& a) { return Transform(a, v); }
    static constexpr Matrix2 Transpose(const Matrix2& a) { return {a.m[0], a.m[1], a.m[2], a.m[3]}; }
    constexpr float Determinant() const { return m[0] * m[3] - m[2] * m[1]; }
    // All zeros unless |det| > 1e-8.
    static Matrix2 Inverse(const Matrix2& a) {
        const float det = a.Determinant();
        if (!(std::fabs(det) > kMathNormalizeThreshold)) {
            return ZERO;
        }
        const float k = 1.0f / det;
        return {a.m[3] * k, -a.m[2] * k, -a.m[1] * k, a.m[0] * k};
    }
    static bool IsEqual(const Matrix2& a, const Matrix2& b) { return math_detail::BytesEqual(a.m, b.m); }
    static bool IsNotEqual(const Matrix2& a, const Matrix2& b) { return !IsEqual(a, b); }

    // (cos a, -sin a; sin a, cos a).
    void InitRotation(float angle) {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        *this = {c, -s, s, c};
    }
};

struct Matrix3 : math_detail::MatrixArithmetic<Matrix3> {
    // Column by column: m[c * 3 + r].
    float m[9];

    static const Matrix3 ZERO;
    static const Matrix3 IDENTITY;

    // Zero when asked; otherwise the elements are left unset.
    explicit Matrix3(bool zero) { Init(zero); }
    // Row by row.
    constexpr Matrix3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22)
        : m{m00, m10, m20, m01, m11, m21, m02, m12, m22} {}

    void Init(bool zero) {
        if (zero) {
            SetZero();
        }
    }
    constexpr void InitElements(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
                                float m22) {
        *this = {m00, m01, m02, m10, m11, m12, m20, m21, m22};
    }
    constexpr void Assign(const Matrix3& other) { *this = other; }
    constexpr void SetZero() { math_detail::Fill(m, 0.0f); }
    constexpr void SetIdentity() { *this = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f}; }

    constexpr float& Data() { return m[0]; }
    constexpr const float& Data() const { return m[0]; }
    float& ColumnData(int c) {
        assert(c >= 0 && c < 3);
        return m[c * 3];
    }
    Vector3 GetRow(int r) const {
        assert(r >= 0 && r < 3);
        return {m[r], m[3 + r], m[6 + r]};
    }
    Vector3 GetColumn(int c) const {
        assert(c >= 0 && c < 3);
        return {m[c * 3], m[c * 3 + 1], m[c * 3 + 2]};
    }
    void SetRow(int r, const Vector3& v) {
        assert(r >= 0 && r < 3);
        m[r] = v.x, m[3 + r] = v.y, m[6 + r] = v.z;
    }
    void SetColumn(int c, const Vector3& v) {
        assert(c >= 0 && c < 3);
        m[c * 3] = v.x, m[c * 3 + 1] = v.y, m[c * 3 + 2] = v.z;
    }

    static Matrix3 Multiply(const Matrix3& a, const Matrix3& b) {
        Matrix3 out(false);
        math_detail::MultiplyInto<3>(out.m, a.m, b.m);
        return out;
    }
    static constexpr Vector3 Transform(const Matrix3& a, const Vector3& v) {
        return {a.m[0] * v.x + a.m[3] * v.y + a.m[6] * v.z, a.m[1] * v.x + a.m[4] * v.y + a.m[7] * v.z,
                a.m[2] * v.x + a.m[5] * v.y + a.m[8] * v.z};
    }
    // Also M x v: the vector is not taken as a row.
    static constexpr Vector3 Transform(const Vector3& v, const Matrix3& a) { return Transform(a, v); }
    static Matrix3 Transpose(const Matrix3& a) {
        Matrix3 out(false);
        math_detail::TransposeInto<3>(out.m, a.m);
        return out;
    }
    // By the cofactors of row 0.
    float Determinant() const {
        return m[0] * (m[4] * m[8] - m[7] * m[5]) + m[3] * (m[7] * m[2] - m[1] * m[8]) +
               m[6] * (m[1] * m[5] - m[4] * m[2]);
    }
    // ZERO when |det| < 1e-8; otherwise the adjugate over det.
    static Matrix3 Inverse(const Matrix3& a) {
        const float* e = a.m;
        // Cofactors C(r, c), stored column by column.
        const float c00 = e[4] * e[8] - e[7] * e[5];
        const float c01 = e[7] * e[2] - e[1] * e[8];
        const float c02 = e[1] * e[5] - e[4] * e[2];
        const float det = e[0] * c00 + e[3] * c01 + e[6] * c02;
        if (!(std::fabs(det) >= kMathNormalizeThreshold)) {
            return ZERO;
        }
        const float c10 = e[6] * e[5] - e[3] * e[8];
        const float c11 = e[0] * e[8] - e[6] * e[2];
        const float c12 = e[3] * e[2] - e[0] * e[5];
        const float c20 = e[3] * e[7] - e[6] * e[4];
        const float c21 = e[6] * e[1] - e[0] * e[7];
        const float c22 = e[0] * e[4] - e[3] * e[1];
        const float k = 1.0f / det;
        // The inverse's element (r, c) is C(c, r) / det.
        return {c00 * k, c10 * k, c20 * k, c01 * k, c11 * k, c21 * k, c02 * k, c12 * k, c22 * k};
    }
    static bool IsEqual(const Matrix3& a, const Matrix3& b) { return math_detail::BytesEqual(a.m, b.m); }
    static bool IsNotEqual(const Matrix3& a, const Matrix3& b) { return !IsEqual(a, b); }

    // Rotations about one axis, counter-clockwise seen from the axis' tip.
    void InitRotationX(float angle) {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        *this = {1.0f, 0.0f, 0.0f, 0.0f, c, -s, 0.0f, s, c};
    }
    void InitRotationY(float angle) {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        *this = {c, 0.0f, s, 0.0f, 1.0f, 0.0f, -s, 0.0f, c};
    }
    void InitRotationZ(float angle) {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        *this = {c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f};
    }
    // Products of three axis rotations in the order of the name: a1 about
    // the first axis, a2 the second, a3 the third (ZYX: Rz(a1) Ry(a2) Rx(a3)).
    void InitRotationXYZ(float a1, float a2, float a3) { InitProduct(RotationX(a1), RotationY(a2), RotationZ(a3)); }
    void InitRotationXZY(float a1, float a2, float a3) { InitProduct(RotationX(a1), RotationZ(a2), RotationY(a3)); }
    void InitRotationYXZ(float a1, float a2, float a3) { InitProduct(RotationY(a1), RotationX(a2), RotationZ(a3)); }
    void InitRotationYZX(float a1, float a2, float a3) { InitProduct(RotationY(a1), RotationZ(a2), RotationX(a3)); }
    void InitRotationZXY(float a1, float a2, float a3) { InitProduct(RotationZ(a1), RotationX(a2), RotationY(a3)); }
    void InitRotationZYX(float a1, float a2, float a3) { InitProduct(RotationZ(a1), RotationY(a2), RotationX(a3)); }

private:
    static Matrix3 RotationX(float angle) {
        Matrix3 out(false);
        out.InitRotationX(angle);
        return out;
    }
    static Matrix3 RotationY(float angle) {
        Matrix3 out(false);
        out.InitRotationY(angle);
        return out;
    }
    static Matrix3 RotationZ(float angle) {
        Matrix3 out(false);
        out.InitRotationZ(angle);
        return out;
    }
    void InitProduct(const Matrix3& first, const Matrix3& second, const Matrix3& third) {
        *this = Multiply(Multiply(first, second), third);
    }
};

struct Matrix4 : math_detail::MatrixArithmetic<Matrix4> {
    // Column by column: m[c * 4 + r].
    float m[16];

    static const Matrix4 ZERO;
    static const Matrix4 IDENTITY;

    // Zero when asked; otherwise the elements are left unset.
    explicit Matrix4(bool zero) { Init(zero); }
    // Row by row.
    constexpr Matrix4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13, float m20,
                      float m21, float m22, float m23, float m30, float m31, float m32, float m33)
        : m{m00, m10, m20, m30, m01, m11, m21, m31, m02, m12, m22, m32, m03, m13, m23, m33} {}

    void Init(bool zero) {
        if (zero) {
            SetZero();
        }
    }
    constexpr void InitElements(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                                float m20, float m21, float m22, float m23, float m30, float m31, float m32,
                                float m33) {
        *this = {m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33};
    }
    constexpr void Assign(const Matrix4& other) { *this = other; }
    constexpr void SetZero() { math_detail::Fill(m, 0.0f); }
    constexpr void SetIdentity() {
        SetZero();
        m[0] = m[5] = m[10] = m[15] = 1.0f;
    }

    constexpr float& Data() { return m[0]; }
    constexpr const float& Data() const { return m[0]; }
    float& ColumnData(int c) {
        assert(c >= 0 && c < 4);
        return m[c * 4];
    }
    Vector4 GetRow(int r) const {
        assert(r >= 0 && r < 4);
        return {m[r], m[4 + r], m[8 + r], m[12 + r]};
    }
    Vector4 GetColumn(int c) const {
        assert(c >= 0 && c < 4);
        return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2], m[c * 4 + 3]};
    }
    void SetRow(int r, const Vector4& v) {
        assert(r >= 0 && r < 4);
        m[r] = v.x, m[4 + r] = v.y, m[8 + r] = v.z, m[12 + r] = v.w;
    }
    void SetColumn(int c, const Vector4& v) {
        assert(c >= 0 && c < 4);
        m[c * 4] = v.x, m[c * 4 + 1] = v.y, m[c * 4 + 2] = v.z, m[c * 4 + 3] = v.w;
    }

    static Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
        Matrix4 out(false);
        math_detail::MultiplyInto<4>(out.m, a.m, b.m);
        return out;
    }
    static constexpr Vector4 Transform(const Matrix4& a, const Vector4& v) {
        return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
                a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
                a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
                a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
    }
    // Also M x v: the vector is not taken as a row.
    static constexpr Vector4 Transform(const Vector4& v, const Matrix4& a) { return Transform(a, v); }
    static Matrix4 Transpose(const Matrix4& a) {
        Matrix4 out(false);
        math_detail::TransposeInto<4>(out.m, a.m);
        return out;
    }
    // By the 2 x 2 minors of columns 0-1 and of columns 2-3.
    float Determinant() const {
        const Minors n = GetMinors();
        return n.s0 * n.c5 - n.s1 * n.c4 + n.s2 * n.c3 + n.s3 * n.c2 - n.s4 * n.c1 + n.s5 * n.c0;
    }
    // ZERO when |det| < 1e-8; otherwise the adjugate, from the same minors,
    // over det.
    static Matrix4 Inverse(const Matrix4& a) {
        const Minors n = a.GetMinors();
        const float det = n.s0 * n.c5 - n.s1 * n.c4 + n.s2 * n.c3 + n.s3 * n.c2 - n.s4 * n.c1 + n.s5 * n.c0;
        if (!(std::fabs(det) >= kMathNormalizeThreshold)) {
            return ZERO;
        }
        const float k = 1.0f / det;
        // t(i, j) = element (j, i), so t's rows are the columns: with the
        // minors taken on t's rows 0-1 and 2-3, the adjugate of t written
        // row by row is the adjugate of the matrix stored column by column.
        const float* t = a.m;
        Matrix4 out(false);
        float* o = out.m;
        o[0] = (t[5] * n.c5 - t[6] * n.c4 + t[7] * n.c3) * k;
        o[1] = (-t[1] * n.c5 + t[2] * n.c4 - t[3] * n.c3) * k;
        o[2] = (t[13] * n.s5 - t[14] * n.s4 + t[15] * n.s3) * k;
        o[3] = (-t[9] * n.s5 + t[10] * n.s4 - t[11] * n.s3) * k;
        o[4] = (-t[4] * n.c5 + t[6] * n.c2 - t[7] * n.c1) * k;
        o[5] = (t[0] * n.c5 - t[2] * n.c2 + t[3] * n.c1) * k;
        o[6] = (-t[12] * n.s5 + t[14] * n.s2 - t[15] * n.s1) * k;
        o[7] = (t[8] * n.s5 - t[10] * n.s2 + t[11] * n.s1) * k;
        o[8] = (t[4] * n.c4 - t[5] * n.c2 + t[7] * n.c0) * k;
        o[9] = (-t[0] * n.c4 + t[1] * n.c2 - t[3] * n.c0) * k;
        o[10] = (t[12] * n.s4 - t[13] * n.s2 + t[15] * n.s0) * k;
        o[11] = (-t[8] * n.s4 + t[9] * n.s2 - t[11] * n.s0) * k;
        o[12] = (-t[4] * n.c3 + t[5] * n.c1 - t[6] * n.c0) * k;
        o[13] = (t[0] * n.c3 - t[1] * n.c1 + t[2] * n.c0) * k;
        o[14] = (-t[12] * n.s3 + t[13] * n.s1 - t[14] * n.s0) * k;
        o[15] = (t[8] * n.s3 - t[9] * n.s1 + t[10] * n.s0) * k;
        return out;
    }
    static bool IsEqual(const Matrix4& a, const Matrix4& b) { return math_detail::BytesEqual(a.m, b.m); }
    static bool IsNotEqual(const Matrix4& a, const Matrix4& b) { return !IsEqual(a, b); }

    // As Matrix3's, with the rest identity.
    void InitRotationX(float angle) {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        *this = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, c, -s, 0.0f, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    }
    void InitRotationY(float angle) {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        *this = {c, 0.0f, s, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, -s, 0.0f, c, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    }
    void InitRotationZ(float angle) {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        *this = {c, -s, 0.0f, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    }
    // See Matrix3::InitRotationXYZ.
    void InitRotationXYZ(float a1, float a2, float a3) { InitProduct(RotationX(a1), RotationY(a2), RotationZ(a3)); }
    void InitRotationXZY(float a1, float a2, float a3) { InitProduct(RotationX(a1), RotationZ(a2), RotationY(a3)); }
    void InitRotationYXZ(float a1, float a2, float a3) { InitProduct(RotationY(a1), RotationX(a2), RotationZ(a3)); }
    void InitRotationYZX(float a1, float a2, float a3) { InitProduct(RotationY(a1), RotationZ(a2), RotationX(a3)); }
    void InitRotationZXY(float a1, float a2, float a3) { InitProduct(RotationZ(a1), RotationX(a2), RotationY(a3)); }
    void InitRotationZYX(float a1, float a2, float a3) { InitProduct(RotationZ(a1), RotationY(a2), RotationX(a3)); }
    // Diagonal (s.x, s.y, s.z, 1).
    void InitScale(const Vector3& s) {
        *this = {s.x, 0.0f, 0.0f, 0.0f, 0.0f, s.y, 0.0f, 0.0f, 0.0f, 0.0f, s.z, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    }
    // Identity with column 3 = (t.x, t.y, t.z, 1).
    void InitTranslation(const Vector3& t) {
        *this = {1.0f, 0.0f, 0.0f, t.x, 0.0f, 1.0f, 0.0f, t.y, 0.0f, 0.0f, 1.0f, t.z, 0.0f, 0.0f, 0.0f, 1.0f};
    }

private:
    // 2 x 2 minors: s of columns 0-1, c of columns 2-3, by pairs of rows.
    struct Minors {
        float s0, s1, s2, s3, s4, s5;
        float c0, c1, c2, c3, c4, c5;
    };
    Minors GetMinors() const {
        const float* t = m;
        Minors n;
        n.s0 = t[0] * t[5] - t[4] * t[1];
        n.s1 = t[0] * t[6] - t[4] * t[2];
        n.s2 = t[0] * t[7] - t[4] * t[3];
        n.s3 = t[1] * t[6] - t[5] * t[2];
        n.s4 = t[1] * t[7] - t[5] * t[3];
        n.s5 = t[2] * t[7] - t[6] * t[3];
        n.c5 = t[10] * t[15] - t[14] * t[11];
        n.c4 = t[9] * t[15] - t[13] * t[11];
        n.c3 = t[9] * t[14] - t[13] * t[10];
        n.c2 = t[8] * t[15] - t[12] * t[11];
        n.c1 = t[8] * t[14] - t[12] * t[10];
        n.c0 = t[8] * t[13] - t[12] * t[9];
        return n;
    }
    static Matrix4 RotationX(float angle) {
        Matrix4 out(false);
        out.InitRotationX(angle);
        return out;
    }
    static Matrix4 RotationY(float angle) {
        Matrix4 out(false);
        out.InitRotationY(angle);
        return out;
    }
    static Matrix4 RotationZ(float angle) {
        Matrix4 out(false);
        out.InitRotationZ(angle);
        return out;
    }
    void InitProduct(const Matrix4& first, const Matrix4& second, const Matrix4& third) {
        *this = Multiply(Multiply(first, second), third);
    }
};

inline constexpr Matrix2 Matrix2::ZERO{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Matrix2 Matrix2::IDENTITY{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Matrix3 Matrix3::ZERO{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Matrix3 Matrix3::IDENTITY{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Matrix4 Matrix4::ZERO{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                       0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Matrix4 Matrix4::IDENTITY{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                                           0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

// Operators of the matrices; M x M and M x v multiply.
template <class M>
concept MathMatrix = std::is_same_v<M, Matrix2> || std::is_same_v<M, Matrix3> || std::is_same_v<M, Matrix4>;

template <MathMatrix M>
M operator+(const M& a, const M& b) {
    return M::Add(a, b);
}
template <MathMatrix M>
M operator-(const M& a, const M& b) {
    return M::Subtract(a, b);
}
template <MathMatrix M>
M operator-(const M& a) {
    return M::Negate(a);
}
template <MathMatrix M>
M operator*(const M& a, float s) {
    return M::Scale(a, s);
}
template <MathMatrix M>
M operator*(float s, const M& a) {
    return M::ScaleBy(s, a);
}
template <MathMatrix M>
M operator/(const M& a, float s) {
    return M::Divide(a, s);
}
template <MathMatrix M>
M& operator+=(M& a, const M& b) {
    a.AddInPlace(b);
    return a;
}
template <MathMatrix M>
M& operator-=(M& a, const M& b) {
    a.SubtractInPlace(b);
    return a;
}
template <MathMatrix M>
M& operator*=(M& a, float s) {
    a.ScaleInPlace(s);
    return a;
}
template <MathMatrix M>
M& operator/=(M& a, float s) {
    a.DivideInPlace(s);
    return a;
}
template <MathMatrix M>
M operator*(const M& a, const M& b) {
    return M::Multiply(a, b);
}
template <MathMatrix M>
bool operator==(const M& a, const M& b) {
    return M::IsEqual(a, b);
}
template <MathMatrix M>
bool operator!=(const M& a, const M& b) {
    return M::IsNotEqual(a, b);
}
constexpr Vector2 operator*(const Matrix2& a, const Vector2& v) {
    return Matrix2::Transform(a, v);
}
constexpr Vector3 operator*(const Matrix3& a, const Vector3& v) {
    return Matrix3::Transform(a, v);
}
constexpr Vector4 operator*(const Matrix4& a, const Vector4& v) {
    return Matrix4::Transform(a, v);
}

// ---------------------------------------------------------------------------
// 4. Shapes

// The line y = slope x + intercept; vertical lines cannot be represented.
struct Line2 {
    float slope = 0.0f;
    float intercept = 0.0f;

    constexpr Line2() = default;
    constexpr Line2(float lineSlope, float lineIntercept) : slope(lineSlope), intercept(lineIntercept) {}

    constexpr void Init(float lineSlope, float lineIntercept) { slope = lineSlope, intercept = lineIntercept; }
    // Through p and q; equal x gives IEEE infinities or NaN.
    constexpr void InitFromPoints(const Vector2& p, const Vector2& q) {
        slope = (q.y - p.y) / (q.x - p.x);
        intercept = q.y - slope * q.x;
    }
    void InitFromPointAndAngle(const Vector2& p, float angle) {
        slope = std::tan(angle);
        intercept = p.y - slope * p.x;
    }
    // Keeps the intercept.
    void SetSlopeFromAngle(float angle) { slope = std::tan(angle); }

    constexpr float Evaluate(float x) const { return intercept + x * slope; }
    // The largest float when the slope is 0.
    constexpr float SolveX(float y) const { return slope == 0.0f ? kMathDivideByZero : (y - intercept) / slope; }
    // (1, slope) through the origin; otherwise from the crossing of the y
    // axis to that of the x axis (x at the largest float when the slope is
    // 0). Not normalised.
    constexpr Vector2 GetDirection() const {
        if (intercept == 0.0f) {
            return {1.0f, slope};
        }
        const float x0 = slope != 0.0f ? -intercept / slope : kMathDivideByZero;
        return {x0, -intercept};
    }
    // GetDirection's direction at unit length. Worked in double as
    // s (1, slope) / sqrt(1 + slope^2), s the sign of GetDirection's x, so
    // that slope 0 gives (1, 0) where the float direction would overflow.
    Vector2 GetUnitDirection() const {
        const double m = slope;
        // -intercept / slope is negative when both have one sign.
        const bool backwards = slope != 0.0f && intercept != 0.0f && std::signbit(slope) == std::signbit(intercept);
        const double k = (backwards ? -1.0 : 1.0) / std::sqrt(1.0 + m * m);
        return {static_cast<float>(k), static_cast<float>(k * m)};
    }
    // Angle of the unit direction from +x, in [0, pi].
    float GetAngle() const { return std::acos(GetUnitDirection().x); }
    // The point reflected across the line.
    Vector2 Mirror(const Vector2& point) const {
        const Vector2 p0(0.0f, intercept);
        const Vector2 u = GetUnitDirection();
        const Vector2 s = point - p0;
        return 2.0f * Vector2::Dot(s, u) * u - s + p0;
    }
};

// A circle in space: the point at parameter 0 lies along axis from the
// center, and the circle turns about normal.
struct Circle3 {
    Vector3 center;
    Vector3 axis;
    Vector3 normal;
    float radius = 0.0f;

    Circle3() = default;
    Circle3(const Vector3& circleAxis, const Vector3& circleNormal, const Vector3& circleCenter, float circleRadius) {
        Init(circleAxis, circleNormal, circleCenter, circleRadius);
    }
    Circle3(const Vector3& circleCenter, float circleRadius) { InitCentered(circleCenter, circleRadius); }

    // The normal is normalised, the axis kept as given: a circle needs a
    // unit axis perpendicular to the normal, other axes give an ellipse.
    void Init(const Vector3& circleAxis, const Vector3& circleNormal, const Vector3& circleCenter, float circleRadius) {
        center = circleCenter;
        axis = circleAxis;
        normal = circleNormal;
        normal.Normalize();
        radius = circleRadius;
    }
    // In the plane z = center.z, starting at +y and turning towards +x.
    void InitCentered(const Vector3& circleCenter, float circleRadius) {
        Init(Vector3::UNIT_Y, Vector3(0.0f, 0.0f, -1.0f), circleCenter, circleRadius);
    }
    // t = 1 is a full turn.
    Vector3 PointAt(float t) const {
        const float angle = t * kMathFullTurn;
        const Vector3 side = Vector3::PlainCross(normal, axis);
        return center + radius * (std::cos(angle) * axis + std::sin(angle) * side);
    }
};

// A polygon by its vertices in order.
struct Polygon2 {
    std::vector<Vector2> vertices;

    // True unless the point lies on the right of an edge (y up), the
    // closing edge included: a convex polygon listed counter-clockwise
    // contains its interior and its boundary. One vertex contains every
    // point; no vertex none.
    bool ContainsPoint(const Vector2& point) const {
        const std::size_t count = vertices.size();
        if (count == 0) {
            return false;
        }
        for (std::size_t i = 0; i < count; ++i) {
            const Vector2& start = vertices[i];
            const Vector2& end = vertices[i + 1 < count ? i + 1 : 0];
            const Vector2 edge = end - start;
            const Vector2 normal(-edge.y, edge.x);
            if (Vector2::Dot(normal, point - end) < 0.0f) {
                return false;
            }
        }
        return true;
    }
};

// The three edge lines of a triangle, owned. Not copyable.
struct Triangle2 {
    std::vector<std::unique_ptr<Line2>> edges;

    Triangle2() = default;
    Triangle2(const Triangle2&) = delete;
    Triangle2& operator=(const Triangle2&) = delete;

    // Appends the lines through (p0, p1), (p1, p2) and (p2, p0).
    void Init(const Vector2& p0, const Vector2& p1, const Vector2& p2) {
        AppendEdge(p0, p1);
        AppendEdge(p1, p2);
        AppendEdge(p2, p0);
    }

private:
    void AppendEdge(const Vector2& from, const Vector2& to) {
        auto line = std::make_unique<Line2>();
        line->InitFromPoints(from, to);
        edges.push_back(std::move(line));
    }
};

// ---------------------------------------------------------------------------
// 5. NextPowerOfTwo

// The smallest power of two above n; 0 from 2^31 on, where none fits.
constexpr u32 NextPowerOfTwo(u32 n) {
    if (n >= 0x80000000u) {
        return 0;
    }
    return std::bit_ceil(n + 1u);
}

static_assert(sizeof(Vector2) == 8 && sizeof(Vector3) == 12 && sizeof(Vector4) == 16);
static_assert(sizeof(Matrix3) == 36 && std::is_trivially_copyable_v<Matrix3>);
static_assert(std::is_trivially_copyable_v<Vector3> && std::is_standard_layout_v<Vector3>);

}  // namespace pEngine
