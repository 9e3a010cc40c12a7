// The framework's vectors, matrices and shapes.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "Common/pEngine/Core/Math.h"
#include "support/FloatValues.h"

using pEngine::Circle3;
using pEngine::Line2;
using pEngine::Matrix2;
using pEngine::Matrix3;
using pEngine::Matrix4;
using pEngine::Polygon2;
using pEngine::Triangle2;
using pEngine::Vector2;
using pEngine::Vector3;
using pEngine::Vector4;

namespace {

// Bit pattern of the largest finite float, kept as bits so that the fill values can be compared
// exactly.
constexpr u32 kLargestFloatBits = 0x7f7fffffu;
constexpr float kPi = 3.14159265358979f;

// Comparing bits is stricter than comparing floats in one way and looser in another: +0 and -0
// differ, while a NaN equals a NaN with the same bits.
u32 Bits(float value) {
    return std::bit_cast<u32>(value);
}

std::vector<u32> BitsOf(const Vector2& v) {
    return {Bits(v.x), Bits(v.y)};
}
std::vector<u32> BitsOf(const Vector3& v) {
    return {Bits(v.x), Bits(v.y), Bits(v.z)};
}
std::vector<u32> BitsOf(const Vector4& v) {
    return {Bits(v.x), Bits(v.y), Bits(v.z), Bits(v.w)};
}
// Takes the matrices, or whatever else has an element array m, in storage order, which is column
// by column. For the vectors the plain overloads above are preferred over the template.
template <class M>
std::vector<u32> BitsOf(const M& matrix) {
    std::vector<u32> bits;
    for (const float element : matrix.m) {
        bits.push_back(Bits(element));
    }
    return bits;
}

// The components as floats, for comparisons with a tolerance or where +0 and -0 may count as
// equal.
std::vector<float> Floats(const Vector2& v) {
    return {v.x, v.y};
}
std::vector<float> Floats(const Vector3& v) {
    return {v.x, v.y, v.z};
}
std::vector<float> Floats(const Vector4& v) {
    return {v.x, v.y, v.z, v.w};
}
template <class M>
std::vector<float> Floats(const M& matrix) {
    return std::vector<float>(std::begin(matrix.m), std::end(matrix.m));
}

// Compares element by element after checking that both sides have the same number of elements. A
// tolerance of 0 demands equal values but accepts -0 for +0, and a NaN on either side fails.
template <class A, class B>
void ExpectNear(const A& actual, const B& expected, float tolerance, const std::string& what) {
    const std::vector<float> a = Floats(actual);
    const std::vector<float> e = Floats(expected);
    // Returns from this helper on a mismatch, which keeps the loop from reading past the shorter
    // list; the calling test goes on.
    ASSERT_EQ(a.size(), e.size()) << what;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(a[i], e[i], tolerance) << what << ", element " << i;
    }
}

std::string Name(const char* what, float value) {
    return std::string(what) + " " + std::to_string(value);
}

}  // namespace

// ---------------------------------------------------------------------------
// Vectors

TEST(PEngineMathVectors, NormalizeReturnsTheLengthOrZeroesShortVectors) {
    // One table serves the three widths. Each row runs as a Vector4, a row with w = 0 also as a
    // Vector3, and one with z = 0 and w = 0 also as a Vector2.
    struct Case {
        Vector4 input;
        Vector4 expected;
        float length;
    };
    // The vector (3, 4) has length 5 and becomes (0.6, 0.8). A length of 1e-9 is too short to
    // divide by, and a NaN makes the length unusable; both give a zero vector and return 0 instead
    // of the length.
    const Case cases[] = {
        {{3.0f, 4.0f, 0.0f, 0.0f}, {0.6f, 0.8f, 0.0f, 0.0f}, 5.0f},
        {{0.0f, 0.0f, -2.0f, 0.0f}, {0.0f, 0.0f, -1.0f, 0.0f}, 2.0f},
        {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f},
        {{1e-9f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f},
        {{kNaN, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f},
        // w counts, and a too-short Vector4 becomes (0, 0, 0, 0), not the default.
        {{0.0f, 0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 2.0f},
        {{0.0f, 0.0f, 0.0f, 1e-9f}, {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        const std::string what = "(" + std::to_string(c.input.x) + ", " + std::to_string(c.input.y) + ", " +
                                 std::to_string(c.input.z) + ", " + std::to_string(c.input.w) + ")";
        Vector4 v4 = c.input;
        EXPECT_FLOAT_EQ(v4.Normalize(), c.length) << what;
        ExpectNear(v4, c.expected, 1e-7f, what);
        if (c.input.w == 0.0f) {
            Vector3 v3(c.input.x, c.input.y, c.input.z);
            EXPECT_FLOAT_EQ(v3.Normalize(), c.length) << what;
            ExpectNear(v3, Vector3(c.expected.x, c.expected.y, c.expected.z), 1e-7f, what);
        }
        if (c.input.z == 0.0f && c.input.w == 0.0f) {
            Vector2 v2(c.input.x, c.input.y);
            EXPECT_FLOAT_EQ(v2.Normalize(), c.length) << what;
            ExpectNear(v2, Vector2(c.expected.x, c.expected.y), 1e-7f, what);
        }
    }
    // Zeroed means +0 everywhere.
    Vector3 tiny(1e-9f, -1e-9f, 0.0f);
    tiny.Normalize();
    // The bits matter here: scaling the y of -1e-9 by zero would leave -0, whereas the components
    // have to be set to +0.
    EXPECT_EQ(BitsOf(tiny), BitsOf(Vector3::ZERO));
}

TEST(PEngineMathVectors, DivisionByZeroFillsWithTheLargestFloat) {
    // Both signs of zero take the same path, and the sign does not reach the result.
    for (const float zero : {0.0f, -0.0f}) {
        const std::vector<u32> fill2(2, kLargestFloatBits);
        const std::vector<u32> fill3(3, kLargestFloatBits);
        const std::vector<u32> fill4(4, kLargestFloatBits);
        // The fill does not depend on the component: 1, -2, 0 and NaN all become the positive
        // largest float, where plain float division would give infinities and NaNs.
        EXPECT_EQ(BitsOf(Vector2::Divide({1.0f, -2.0f}, zero)), fill2);
        EXPECT_EQ(BitsOf(Vector3::Divide({1.0f, -2.0f, 0.0f}, zero)), fill3);
        EXPECT_EQ(BitsOf(Vector4::Divide({1.0f, -2.0f, 0.0f, kNaN}, zero)), fill4);
        EXPECT_EQ(BitsOf(Vector3(-5.0f, 0.0f, 3.0f) / zero), fill3);
        Vector2 v2(-1.0f, 0.0f);
        v2.DivideInPlace(zero);
        EXPECT_EQ(BitsOf(v2), fill2);
        Vector3 v3(-1.0f, 0.0f, 7.0f);
        v3 /= zero;
        EXPECT_EQ(BitsOf(v3), fill3);
        // Starts from the default (0, 0, 0, 1) and is filled in the same way.
        Vector4 v4;
        v4.DivideInPlace(zero);
        EXPECT_EQ(BitsOf(v4), fill4);
    }
    // Otherwise a multiplication by the reciprocal.
    const Vector3 v(1.0f, 10.0f, -7.0f);
    // Multiplying by the rounded value of 1/3 can differ from a true division by 3 in the last
    // bit, so the comparison is made on bits.
    EXPECT_EQ(BitsOf(Vector3::Divide(v, 3.0f)), BitsOf(Vector3::Scale(v, 1.0f / 3.0f)));
}

TEST(PEngineMathVectors, ComparisonsOrderTheLittleEndianBytes) {
    struct Case {
        Vector2 a;
        Vector2 b;
        int sign;
        const char* why;
    };
    const Case cases[] = {
        {{1.0f, 0.0f}, {2.0f, 0.0f}, 1, "third byte of 1.0 is 0x80, of 2.0 0x00"},
        {{2.0f, 0.0f}, {1.0f, 0.0f}, -1, "the same, reversed"},
        {{0.0f, 0.0f}, {-0.0f, 0.0f}, -1, "-0 has its sign byte set"},
        {{1.0000001f, 0.0f}, {1.0f, 0.0f}, 1, "the lowest byte comes first"},
        {{0.5f, 9.0f}, {0.75f, 0.0f}, -1, "x decides before y"},
        {{1.0f, 2.0f}, {1.0f, 3.0f}, -1, "equal x, y decides"},
        {{kNaN, 1.0f}, {kNaN, 1.0f}, 0, "a NaN equals the same NaN"},
        {{std::bit_cast<float>(0x7fc00001u), 1.0f}, {kNaN, 1.0f}, 1, "NaNs with other bits differ"},
        {{-3.5f, 1e30f}, {-3.5f, 1e30f}, 0, "equal"},
    };
    for (const Case& c : cases) {
        const int compare = Vector2::Compare(c.a, c.b);
        // Reduces the result to -1, 0 or 1, since its sign is what counts and not its size.
        EXPECT_EQ((compare > 0) - (compare < 0), c.sign) << c.why;
        EXPECT_EQ(Vector2::IsEqual(c.a, c.b), c.sign == 0) << c.why;
        EXPECT_EQ(Vector2::IsNotEqual(c.a, c.b), c.sign != 0) << c.why;
        EXPECT_EQ(Vector2::IsLess(c.a, c.b), c.sign < 0) << c.why;
        EXPECT_EQ(Vector2::IsLessOrEqual(c.a, c.b), c.sign <= 0) << c.why;
        EXPECT_EQ(Vector2::IsGreater(c.a, c.b), c.sign > 0) << c.why;
        EXPECT_EQ(Vector2::IsGreaterOrEqual(c.a, c.b), c.sign >= 0) << c.why;
        // The operators must give the same answers as the named functions, including for the NaN
        // rows, where float comparison would call equal bits unequal.
        EXPECT_EQ(c.a == c.b, c.sign == 0) << c.why;
        EXPECT_EQ(c.a != c.b, c.sign != 0) << c.why;
        EXPECT_EQ(c.a < c.b, c.sign < 0) << c.why;
        EXPECT_EQ(c.a <= c.b, c.sign <= 0) << c.why;
        EXPECT_EQ(c.a > c.b, c.sign > 0) << c.why;
        EXPECT_EQ(c.a >= c.b, c.sign >= 0) << c.why;
    }
    // The later components of the wider vectors take part.
    EXPECT_GT(Vector3::Compare({0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 2.0f}), 0);
    // 1.0 and -1.0 differ in the last byte alone, 3f against bf, so the positive one comes first.
    EXPECT_LT(Vector3::Compare({1.0f, 5.0f, 1.0f}, {1.0f, 5.0f, -1.0f}), 0);
    EXPECT_GT(Vector4::Compare({0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 2.0f}), 0);
    // A default Vector4 has w = 1. That makes it equal to UNIT_W and different from ZERO.
    EXPECT_TRUE(Vector4::IsEqual(Vector4(), Vector4::UNIT_W));
    EXPECT_FALSE(Vector4::IsEqual(Vector4(), Vector4::ZERO));
}

TEST(PEngineMathVectors, ArithmeticLerpAndCrossProducts) {
    // Lerp: t = 0 gives a bit for bit, t = 2 goes past b, t is not clamped.
    const Vector3 a(0.1f, -3.7f, 1e30f);
    const Vector3 b(5.0f, 2.0f, -1e30f);
    // The large and opposite z values would show up any trace of b left in the result at t = 0.
    EXPECT_EQ(BitsOf(Vector3::Lerp(a, b, 0.0f)), BitsOf(a));
    // Per component a + (b - a) * t: 1 + 1 * 2 = 3, 1 + 2 * 2 = 5 and 1 - 2 * 2 = -3. Small whole
    // numbers are exact in floats, hence the tolerance of 0.
    ExpectNear(Vector3::Lerp({1.0f, 1.0f, 1.0f}, {2.0f, 3.0f, -1.0f}, 2.0f), Vector3(3.0f, 5.0f, -3.0f), 0.0f, "t=2");
    ExpectNear(Vector3::Lerp({1.0f, 1.0f, 1.0f}, {2.0f, 3.0f, -1.0f}, -1.0f), Vector3(0.0f, -1.0f, 3.0f), 0.0f, "t=-1");
    ExpectNear(Vector2::Lerp({0.0f, 4.0f}, {2.0f, 0.0f}, 0.5f), Vector2(1.0f, 2.0f), 0.0f, "Vector2 t=0.5");
    ExpectNear(Vector4::Lerp(Vector4::ZERO, Vector4::ONE, 0.25f), Vector4(0.25f, 0.25f, 0.25f, 0.25f), 0.0f,
               "Vector4 t=0.25");

    // Holds both results for one pair: the plain cross product and the one scaled to length 1,
    // which is what Cross returns.
    struct CrossCase {
        Vector3 a;
        Vector3 b;
        Vector3 plain;
        Vector3 unit;
    };
    // For (1, 2, 3) and (4, 5, 6) the plain product is (12 - 15, 12 - 6, 5 - 8) = (-3, 6, -3). Its
    // length is the root of 54, about 7.348, which gives -0.408 and 0.816. Swapping the arguments
    // turns the sign, as the first two rows show.
    const CrossCase crosses[] = {
        {{2.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f}, {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, 1.0f}},
        {{0.0f, 3.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -6.0f}, {0.0f, 0.0f, -1.0f}},
        {{1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}, {-3.0f, 6.0f, -3.0f}, {-0.40824829f, 0.81649658f, -0.40824829f}},
        // Parallel, antiparallel and too short: zero.
        {{1.0f, 2.0f, 3.0f}, {2.0f, 4.0f, 6.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {{1.0f, 2.0f, 3.0f}, {-1.0f, -2.0f, -3.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {{1e-5f, 0.0f, 0.0f}, {0.0f, 1e-4f, 0.0f}, {0.0f, 0.0f, 1e-9f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const CrossCase& c : crosses) {
        // The tolerance is this small so that the 1e-9 of the last row is still told apart from
        // zero. PlainCross keeps that value, while Cross finds it too short to normalise and
        // returns zero.
        ExpectNear(Vector3::PlainCross(c.a, c.b), c.plain, 1e-15f, "PlainCross");
        ExpectNear(Vector3::Cross(c.a, c.b), c.unit, 1e-6f, "Cross");
    }

    // The operators are the named operations.
    const Vector3 u(1.0f, -2.0f, 4.0f);
    const Vector3 v(0.5f, 3.0f, -1.0f);
    EXPECT_EQ(BitsOf(u + v), BitsOf(Vector3(1.5f, 1.0f, 3.0f)));
    EXPECT_EQ(BitsOf(u - v), BitsOf(Vector3(0.5f, -5.0f, 5.0f)));
    // Negation flips the sign bit, so 0 becomes -0. Subtracting from zero would give +0 and fail
    // this comparison.
    EXPECT_EQ(BitsOf(-Vector3(0.0f, 1.0f, -2.0f)), BitsOf(Vector3(-0.0f, -1.0f, 2.0f)));
    EXPECT_EQ(BitsOf(u * 2.0f), BitsOf(Vector3(2.0f, -4.0f, 8.0f)));
    EXPECT_EQ(BitsOf(2.0f * u), BitsOf(Vector3::ScaleBy(2.0f, u)));
    EXPECT_EQ(BitsOf(u / 4.0f), BitsOf(Vector3(0.25f, -0.5f, 1.0f)));
    // Step by step: u + v = (1.5, 1, 3), minus u gives v again, and doubled that is (1, 6, -2).
    // All these values are exact, so the bits can be compared.
    Vector3 w = u;
    w += v;
    w -= u;
    w *= 2.0f;
    EXPECT_EQ(BitsOf(w), BitsOf(Vector3(1.0f, 6.0f, -2.0f)));
    // 0.5 - 6 - 4 = -9.5.
    EXPECT_FLOAT_EQ(Vector3::Dot(u, v), -9.5f);
    EXPECT_FLOAT_EQ(Vector4::Dot({1.0f, 2.0f, 3.0f, 4.0f}, {1.0f, 1.0f, 1.0f, 1.0f}), 10.0f);
    EXPECT_FLOAT_EQ(Vector2(3.0f, 4.0f).LengthSquared(), 25.0f);
    EXPECT_FLOAT_EQ(Vector4(1.0f, 1.0f, 1.0f, 1.0f).Length(), 2.0f);
}

TEST(PEngineMathVectors, ConstructionComponentsAndConstants) {
    EXPECT_EQ(BitsOf(Vector2()), BitsOf(Vector2(0.0f, 0.0f)));
    EXPECT_EQ(BitsOf(Vector3()), BitsOf(Vector3(0.0f, 0.0f, 0.0f)));
    // The default has w = 1, so it reads as the origin in homogeneous coordinates and translations
    // apply to it.
    EXPECT_EQ(BitsOf(Vector4()), BitsOf(Vector4(0.0f, 0.0f, 0.0f, 1.0f)));
    Vector4 v4(5.0f, 6.0f, 7.0f, 8.0f);
    v4.InitZero();
    // InitZero restores the default and so leaves w at 1. For four zeros there is the constant
    // ZERO.
    EXPECT_EQ(BitsOf(v4), BitsOf(Vector4(0.0f, 0.0f, 0.0f, 1.0f)));
    EXPECT_EQ(BitsOf(Vector3::FromVector2({1.0f, 2.0f})), BitsOf(Vector3(1.0f, 2.0f, 0.0f)));
    // Widening fills the missing components as the default constructor does: z with 0 and w with
    // 1.
    EXPECT_EQ(BitsOf(Vector4::FromVector2({1.0f, 2.0f})), BitsOf(Vector4(1.0f, 2.0f, 0.0f, 1.0f)));
    EXPECT_EQ(BitsOf(Vector4::FromVector3({1.0f, 2.0f, 3.0f})), BitsOf(Vector4(1.0f, 2.0f, 3.0f, 1.0f)));

    Vector4 c(1.0f, 2.0f, 3.0f, 4.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c.Get(i), static_cast<float>(i + 1));
        // At returns a reference, so the assignment changes the vector itself. The values 0, 10,
        // 20, 30 then show that the index runs x, y, z, w.
        c.At(i) = static_cast<float>(10 * i);
    }
    EXPECT_EQ(BitsOf(c), BitsOf(Vector4(0.0f, 10.0f, 20.0f, 30.0f)));
    // Comparing addresses proves that these accessors refer to the fields and not to copies.
    // Data() refers to x, the first of the packed floats.
    EXPECT_EQ(&c.Data(), &c.x);
    EXPECT_EQ(&c.YRef(), &c.y);
    EXPECT_EQ(&c.ZRef(), &c.z);
    EXPECT_EQ(&c.WRef(), &c.w);
    c.SetX(-1.0f);
    c.SetW(-4.0f);
    EXPECT_EQ(c.GetX(), -1.0f);
    EXPECT_EQ(c.GetW(), -4.0f);
    Vector3 v3(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(v3.Get(2), 3.0f);
    v3.At(1) = 9.0f;
    EXPECT_EQ(v3.GetY(), 9.0f);
    Vector2 v2(1.0f, 2.0f);
    v2.At(0) = 7.0f;
    EXPECT_EQ(v2.Get(0), 7.0f);
    EXPECT_EQ(v2.Get(1), 2.0f);

    // The bits are kept as a plain list so that constants of different types and sizes fit in one
    // table.
    struct Constant {
        const char* name;
        std::vector<u32> bits;
        std::vector<float> expected;
    };
    const Constant constants[] = {
        {"Vector2::ZERO", BitsOf(Vector2::ZERO), {0, 0}},
        {"Vector2::UNIT_X", BitsOf(Vector2::UNIT_X), {1, 0}},
        {"Vector2::UNIT_Y", BitsOf(Vector2::UNIT_Y), {0, 1}},
        {"Vector2::ONE", BitsOf(Vector2::ONE), {1, 1}},
        {"Vector2::NEGATIVE_UNIT_X", BitsOf(Vector2::NEGATIVE_UNIT_X), {-1, 0}},
        {"Vector2::NEGATIVE_UNIT_Y", BitsOf(Vector2::NEGATIVE_UNIT_Y), {0, -1}},
        {"Vector3::ZERO", BitsOf(Vector3::ZERO), {0, 0, 0}},
        {"Vector3::UNIT_X", BitsOf(Vector3::UNIT_X), {1, 0, 0}},
        {"Vector3::UNIT_Y", BitsOf(Vector3::UNIT_Y), {0, 1, 0}},
        {"Vector3::UNIT_Z", BitsOf(Vector3::UNIT_Z), {0, 0, 1}},
        {"Vector3::ONE", BitsOf(Vector3::ONE), {1, 1, 1}},
        {"Vector3::NEGATIVE_UNIT_X", BitsOf(Vector3::NEGATIVE_UNIT_X), {-1, 0, 0}},
        {"Vector3::NEGATIVE_UNIT_Y", BitsOf(Vector3::NEGATIVE_UNIT_Y), {0, -1, 0}},
        {"Vector4::ZERO", BitsOf(Vector4::ZERO), {0, 0, 0, 0}},
        {"Vector4::UNIT_X", BitsOf(Vector4::UNIT_X), {1, 0, 0, 0}},
        {"Vector4::UNIT_Y", BitsOf(Vector4::UNIT_Y), {0, 1, 0, 0}},
        {"Vector4::UNIT_Z", BitsOf(Vector4::UNIT_Z), {0, 0, 1, 0}},
        {"Vector4::UNIT_W", BitsOf(Vector4::UNIT_W), {0, 0, 0, 1}},
        {"Vector4::ONE", BitsOf(Vector4::ONE), {1, 1, 1, 1}},
        {"Matrix2::ZERO", BitsOf(Matrix2::ZERO), {0, 0, 0, 0}},
        {"Matrix2::IDENTITY", BitsOf(Matrix2::IDENTITY), {1, 0, 0, 1}},
        {"Matrix3::ZERO", BitsOf(Matrix3::ZERO), std::vector<float>(9, 0.0f)},
        {"Matrix3::IDENTITY", BitsOf(Matrix3::IDENTITY), {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"Matrix4::ZERO", BitsOf(Matrix4::ZERO), std::vector<float>(16, 0.0f)},
        {"Matrix4::IDENTITY", BitsOf(Matrix4::IDENTITY), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    };
    for (const Constant& constant : constants) {
        std::vector<u32> expected;
        for (const float value : constant.expected) {
            // Through the bits a constant holding -0 in place of 0 would fail as well.
            expected.push_back(Bits(value));
        }
        EXPECT_EQ(constant.bits, expected) << constant.name;
    }
}

namespace {
// True if the type has a member of that name. It lets the absence of the constant be asserted at
// compile time, where naming it directly would not compile.
template <class V>
concept HasNegativeUnitZ = requires {
    V::NEGATIVE_UNIT_Z;
};
}  // namespace

// Tightly packed plain values, so arrays of them hold nothing but floats;
// and Vector3 has no negative Z constant.
static_assert(sizeof(Vector2[5]) == 5 * 2 * sizeof(float));
// Three floats and no padding: 12 bytes a vector, 60 for five. Aligning Vector3 to 16 bytes would
// break code that treats an array as a run of floats.
static_assert(sizeof(Vector3[5]) == 5 * 3 * sizeof(float));
static_assert(sizeof(Vector4[5]) == 5 * 4 * sizeof(float));
static_assert(sizeof(Matrix4) == 16 * sizeof(float));
// Trivially copyable types may be copied byte by byte, for example with memcpy.
static_assert(std::is_trivially_copyable_v<Vector2> && std::is_trivially_copyable_v<Vector4>);
static_assert(std::is_trivially_copyable_v<Matrix2> && std::is_trivially_copyable_v<Matrix4>);
static_assert(!HasNegativeUnitZ<Vector3>);

// ---------------------------------------------------------------------------
// Matrices

TEST(PEngineMathMatrices, StoredColumnByColumnBuiltRowByRow) {
    const Matrix2 m2(1, 2, 3, 4);
    // The arguments are read as rows, (1, 2) and (3, 4), and stored as columns: 1, 3, then 2, 4.
    // An index into m is therefore column times height plus row.
    EXPECT_EQ(Floats(m2), (std::vector<float>{1, 3, 2, 4}));
    const Matrix3 m3(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(Floats(m3), (std::vector<float>{1, 4, 7, 2, 5, 8, 3, 6, 9}));
    const Matrix4 m4(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    EXPECT_EQ(Floats(m4), (std::vector<float>{1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}));

    // Rows and columns count from 0, so GetRow(1) is the second row.
    EXPECT_EQ(BitsOf(m3.GetRow(1)), BitsOf(Vector3(4, 5, 6)));
    EXPECT_EQ(BitsOf(m3.GetColumn(1)), BitsOf(Vector3(2, 5, 8)));
    EXPECT_EQ(BitsOf(m2.GetRow(1)), BitsOf(Vector2(3, 4)));
    EXPECT_EQ(BitsOf(m2.GetColumn(0)), BitsOf(Vector2(1, 3)));
    EXPECT_EQ(BitsOf(m4.GetRow(2)), BitsOf(Vector4(9, 10, 11, 12)));
    EXPECT_EQ(BitsOf(m4.GetColumn(3)), BitsOf(Vector4(4, 8, 12, 16)));

    Matrix3 e = m3;
    EXPECT_EQ(&e.Data(), &e.m[0]);
    // Column 2 of a matrix with three rows starts at element 2 * 3 = 6.
    EXPECT_EQ(&e.ColumnData(2), &e.m[6]);
    e.SetRow(0, {-1, -2, -3});
    // Both writes touch the upper right corner, and the later one stands: the -3 of the row is
    // replaced by 30.
    e.SetColumn(2, {30, 60, 90});
    EXPECT_EQ(Floats(e), Floats(Matrix3(-1, -2, 30, 4, 5, 60, 7, 8, 90)));
    Matrix4 f = m4;
    EXPECT_EQ(&f.ColumnData(3), &f.m[12]);
    f.SetRow(3, {0, 0, 0, 1});
    f.SetColumn(0, {1, 0, 0, 0});
    EXPECT_EQ(Floats(f), Floats(Matrix4(1, 2, 3, 4, 0, 6, 7, 8, 0, 10, 11, 12, 0, 0, 0, 1)));
    Matrix2 g = m2;
    g.SetRow(0, {7, 8});
    // The row (7, 8) is written first, then column 1 puts 0 in place of the 8 and -1 in place of
    // the 4.
    g.SetColumn(1, {0, -1});
    EXPECT_EQ(Floats(g), Floats(Matrix2(7, 0, 3, -1)));

    // Init(false) leaves the elements, Init(true) zeroes them.
    Matrix3 kept = Matrix3::IDENTITY;
    kept.Init(false);
    EXPECT_TRUE(kept == Matrix3::IDENTITY);
    kept.Init(true);
    EXPECT_TRUE(kept == Matrix3::ZERO);
    // The flag of the constructor means the same as the one of Init: true clears the elements.
    EXPECT_TRUE(Matrix4(true) == Matrix4::ZERO);
    EXPECT_TRUE(Matrix2(true) == Matrix2::ZERO);
    kept.SetIdentity();
    EXPECT_TRUE(kept == Matrix3::IDENTITY);
    kept.InitElements(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_TRUE(kept == m3);
    kept.SetZero();
    EXPECT_TRUE(kept == Matrix3::ZERO);
}

TEST(PEngineMathMatrices, ProductsTransformsAndTranspose) {
    // Transform is M x v with either argument order.
    const Matrix3 a(1, 2, 3, 4, 5, 6, 7, 8, 9);
    const Vector3 v(1, 2, 3);
    // Row times vector: 1 + 4 + 9 = 14, 4 + 10 + 18 = 32, 7 + 16 + 27 = 50.
    EXPECT_EQ(BitsOf(Matrix3::Transform(a, v)), BitsOf(Vector3(14, 32, 50)));
    // Putting the vector first does not make it a row vector; that product would be (30, 36, 42).
    EXPECT_EQ(BitsOf(Matrix3::Transform(v, a)), BitsOf(Vector3(14, 32, 50)));
    EXPECT_EQ(BitsOf(a * v), BitsOf(Vector3(14, 32, 50)));
    EXPECT_EQ(BitsOf(Matrix2::Transform(Vector2(1, 1), Matrix2(1, 2, 3, 4))), BitsOf(Vector2(3, 7)));
    const Matrix4 d(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    // With x = 1 and w = 1 the result is the sum of the first and the last column: 1 + 4 = 5, 5 +
    // 8 = 13, and so on.
    EXPECT_EQ(BitsOf(Matrix4::Transform(Vector4(1, 0, 0, 1), d)), BitsOf(Vector4(5, 13, 21, 29)));

    // The left operand supplies the rows: 1 * 5 + 2 * 7 = 19 and 1 * 6 + 2 * 8 = 22.
    EXPECT_TRUE(Matrix2::Multiply({1, 2, 3, 4}, {5, 6, 7, 8}) == Matrix2(19, 22, 43, 50));
    EXPECT_TRUE(Matrix3::Multiply(a, {9, 8, 7, 6, 5, 4, 3, 2, 1}) == Matrix3(30, 24, 18, 84, 69, 54, 138, 114, 90));

    // (A x B) x v = A x (B x v), on integers so that it holds exactly.
    std::mt19937 random(7);
    // With elements from -5 to 5 an element of a 4 by 4 product is at most 100 and one of the
    // final vector at most 2000. Whole numbers of that size are exact in a float, so nothing is
    // rounded in either order.
    std::uniform_int_distribution<int> small(-5, 5);
    // C++ leaves open in which order the arguments of a constructor call are evaluated, so the
    // matrices may differ between compilers. The rule being tested holds for whatever numbers land
    // where.
    auto next = [&] { return static_cast<float>(small(random)); };
    for (int round = 0; round < 10; ++round) {
        const Matrix4 p(next(), next(), next(), next(), next(), next(), next(), next(), next(), next(), next(), next(),
                        next(), next(), next(), next());
        const Matrix4 q(next(), next(), next(), next(), next(), next(), next(), next(), next(), next(), next(), next(),
                        next(), next(), next(), next());
        const Vector4 w(next(), next(), next(), next());
        // Compared as floats and not as bits, because the two orders may reach zero with different
        // signs.
        EXPECT_EQ(Floats((p * q) * w), Floats(p * (q * w)));
        const Matrix3 p3(next(), next(), next(), next(), next(), next(), next(), next(), next());
        const Matrix3 q3(next(), next(), next(), next(), next(), next(), next(), next(), next());
        const Vector3 w3(next(), next(), next());
        EXPECT_EQ(Floats(Matrix3::Multiply(p3, q3) * w3), Floats(p3 * (q3 * w3)));
    }

    EXPECT_TRUE(Matrix3::Transpose(a) == Matrix3(1, 4, 7, 2, 5, 8, 3, 6, 9));
    EXPECT_TRUE(Matrix2::Transpose({1, 2, 3, 4}) == Matrix2(1, 3, 2, 4));
    EXPECT_TRUE(Matrix4::Transpose(d) == Matrix4(1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16));

    // Element-wise arithmetic.
    EXPECT_TRUE(a + a == Matrix3::Scale(a, 2.0f));
    // x - x is +0 for finite values, which the bytewise comparison with ZERO needs.
    EXPECT_TRUE(a - a == Matrix3::ZERO);
    EXPECT_TRUE(-a == Matrix3::ScaleBy(-1.0f, a));
    EXPECT_TRUE(Matrix4::Add(d, Matrix4::Negate(d)) == Matrix4::ZERO);
    EXPECT_TRUE(Matrix2::Subtract({5, 5, 5, 5}, {1, 2, 3, 4}) == Matrix2(4, 3, 2, 1));
    Matrix3 b = a;
    b += a;
    b -= Matrix3::IDENTITY;
    b *= 0.5f;
    // b is (2a - identity) / 2. On the diagonal that gives (2 - 1) / 2 = 0.5, (10 - 1) / 2 = 4.5
    // and (18 - 1) / 2 = 8.5; elsewhere it is a again.
    EXPECT_TRUE(b == Matrix3(0.5f, 2, 3, 4, 4.5f, 6, 7, 8, 8.5f));
}

TEST(PEngineMathMatrices, DeterminantsAndInverses) {
    struct DetCase {
        const char* name;
        float det;
        float expected;
    };
    // For the 3 by 3 matrix, along the first row: 2 * 4 + 3 * 11 + 1 * 8 = 49. Transposing keeps a
    // determinant, so the transposed rows check the formulas with the elements in other places. In
    // the singular matrix the second row is twice the first.
    const DetCase dets[] = {
        {"Matrix2", Matrix2(1, 2, 3, 4).Determinant(), -2.0f},
        {"Matrix3", Matrix3(2, -3, 1, 2, 0, -1, 1, 4, 5).Determinant(), 49.0f},
        {"Matrix3 transposed", Matrix3::Transpose(Matrix3(2, -3, 1, 2, 0, -1, 1, 4, 5)).Determinant(), 49.0f},
        {"Matrix4", Matrix4(1, 0, 2, -1, 3, 0, 0, 5, 2, 1, 4, -3, 1, 0, 5, 0).Determinant(), 30.0f},
        {"Matrix4 transposed",
         Matrix4::Transpose(Matrix4(1, 0, 2, -1, 3, 0, 0, 5, 2, 1, 4, -3, 1, 0, 5, 0)).Determinant(), 30.0f},
        {"Matrix4 singular", Matrix4(1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 5, 0, 0, 1).Determinant(), 0.0f},
    };
    for (const DetCase& c : dets) {
        EXPECT_FLOAT_EQ(c.det, c.expected) << c.name;
    }

    // Singular within 1e-8: Matrix2 gives zeros up to and including 1e-8,
    // Matrix3 and Matrix4 only below it.
    const float atThreshold = std::bit_cast<float>(0x322bcc77u);
    // Makes sure that the bit pattern and the literal are the same float, so the limit tested here
    // is the one the code means by 1e-8.
    ASSERT_EQ(atThreshold, 1e-8f);
    // In these diagonal matrices the other diagonal elements are 1, so the determinant is just the
    // first element.
    const Matrix2 m2Small(1e-9f, 0, 0, 1);
    const Matrix3 m3Small(1e-9f, 0, 0, 0, 1, 0, 0, 0, 1);
    const Matrix4 m4Small(1e-9f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    EXPECT_EQ(BitsOf(Matrix2::Inverse(m2Small)), std::vector<u32>(4, 0u));
    EXPECT_EQ(BitsOf(Matrix3::Inverse(m3Small)), BitsOf(Matrix3::ZERO));
    EXPECT_EQ(BitsOf(Matrix4::Inverse(m4Small)), BitsOf(Matrix4::ZERO));
    const Matrix2 m2At(atThreshold, 0, 0, 1);
    const Matrix3 m3At(atThreshold, 0, 0, 0, 1, 0, 0, 0, 1);
    const Matrix4 m4At(atThreshold, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    // The checks on the limit mean something only if the determinants hit it to the last bit; a
    // rounding step either way would test another case.
    ASSERT_EQ(Bits(m2At.Determinant()), 0x322bcc77u);
    ASSERT_EQ(Bits(m3At.Determinant()), 0x322bcc77u);
    ASSERT_EQ(Bits(m4At.Determinant()), 0x322bcc77u);
    // At the limit itself the sizes part ways: Matrix2 still counts as singular, while the other
    // two are inverted and get 1 / 1e-8 = 1e8 as their first element.
    EXPECT_EQ(BitsOf(Matrix2::Inverse(m2At)), std::vector<u32>(4, 0u));
    EXPECT_FLOAT_EQ(Matrix3::Inverse(m3At).m[0], 1e8f);
    EXPECT_FLOAT_EQ(Matrix3::Inverse(m3At).m[4], 1.0f);
    EXPECT_FLOAT_EQ(Matrix4::Inverse(m4At).m[0], 1e8f);
    EXPECT_FLOAT_EQ(Matrix4::Inverse(m4At).m[15], 1.0f);
    EXPECT_TRUE(Matrix3::Inverse(Matrix3::ZERO) == Matrix3::ZERO);

    // M x Inverse(M) is the identity for well-conditioned matrices.
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (int round = 0; round < 20; ++round) {
        // The elements are left unset here, and the loops below fill all of them before they are
        // read.
        Matrix2 a2(false);
        Matrix3 a3(false);
        Matrix4 a4(false);
        for (float& element : a2.m) {
            element = value(random);
        }
        for (float& element : a3.m) {
            element = value(random);
        }
        for (float& element : a4.m) {
            element = value(random);
        }
        // The random elements lie between -1 and 1, so with 3, 4 or 5 added each diagonal element
        // outweighs the rest of its row: at least 2 against 1, 3 against 2 and 4 against 3. Such a
        // matrix is invertible, and its inverse stays accurate enough for the tolerance.
        a2 += Matrix2::Scale(Matrix2::IDENTITY, 3.0f);
        a3 += Matrix3::Scale(Matrix3::IDENTITY, 4.0f);
        a4 += Matrix4::Scale(Matrix4::IDENTITY, 5.0f);
        const std::string what = "round " + std::to_string(round);
        ExpectNear(a2 * Matrix2::Inverse(a2), Matrix2::IDENTITY, 1e-5f, "Matrix2 " + what);
        ExpectNear(a3 * Matrix3::Inverse(a3), Matrix3::IDENTITY, 1e-5f, "Matrix3 " + what);
        // The inverse has to work from the left as well as from the right.
        ExpectNear(Matrix3::Inverse(a3) * a3, Matrix3::IDENTITY, 1e-5f, "Matrix3 left " + what);
        ExpectNear(a4 * Matrix4::Inverse(a4), Matrix4::IDENTITY, 1e-5f, "Matrix4 " + what);
        ExpectNear(Matrix4::Inverse(a4) * a4, Matrix4::IDENTITY, 1e-5f, "Matrix4 left " + what);
    }
}

TEST(PEngineMathMatrices, DivisionByZero) {
    const float largest = std::bit_cast<float>(kLargestFloatBits);
    // Matrix2::Divide and every DivideInPlace fill with the largest float.
    EXPECT_EQ(BitsOf(Matrix2::Divide({1, -1, 0, 2}, 0.0f)), std::vector<u32>(4, kLargestFloatBits));
    Matrix2 m2(1, -1, 0, 2);
    m2 /= 0.0f;
    EXPECT_EQ(BitsOf(m2), std::vector<u32>(4, kLargestFloatBits));
    // For Matrix3 and Matrix4 dividing in place and dividing into a new matrix give different
    // results for a zero divisor, so one cannot simply be exchanged for the other. For Matrix2
    // they agree.
    Matrix3 m3(1, -1, 0, 2, 2, 2, 2, 2, 2);
    m3.DivideInPlace(-0.0f);
    EXPECT_EQ(BitsOf(m3), std::vector<u32>(9, kLargestFloatBits));
    Matrix4 m4 = Matrix4::IDENTITY;
    m4.DivideInPlace(0.0f);
    EXPECT_EQ(BitsOf(m4), std::vector<u32>(16, kLargestFloatBits));
    EXPECT_EQ(m4.m[0], largest);

    // Matrix3::Divide and Matrix4::Divide follow IEEE.
    const Matrix3 q3 = Matrix3::Divide(Matrix3(1, -1, 0, 0, 0, 0, 0, 0, 0), 0.0f);
    // Storage is by column, so the first row (1, -1, 0) sits at m[0], m[3] and m[6]. Divided by
    // zero these give infinity, minus infinity and NaN.
    EXPECT_EQ(q3.m[0], std::numeric_limits<float>::infinity());
    EXPECT_EQ(q3.m[3], -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(q3.m[6]));
    const Matrix4 q4 = Matrix4::IDENTITY / 0.0f;
    EXPECT_EQ(q4.m[0], std::numeric_limits<float>::infinity());
    // The zeros beside the diagonal become 0 / 0, so even the identity does not survive this
    // division.
    EXPECT_TRUE(std::isnan(q4.m[1]));

    // Otherwise plain quotients.
    EXPECT_TRUE(Matrix3(2, 4, 6, 8, 10, 12, 14, 16, 18) / 2.0f == Matrix3(1, 2, 3, 4, 5, 6, 7, 8, 9));
    // Divisors that are powers of two leave these quotients exact, which the bytewise == requires.
    EXPECT_TRUE(Matrix2(2, 4, 6, 8) / 4.0f == Matrix2(0.5f, 1, 1.5f, 2));
}

TEST(PEngineMathMatrices, EqualityComparesBytes) {
    const Matrix2 plus(0, 1, 1, 0);
    // Differs from the matrix above in one sign bit. As floats the two would be equal, by their
    // bytes they are not.
    const Matrix2 minus(-0.0f, 1, 1, 0);
    EXPECT_FALSE(plus == minus);
    EXPECT_TRUE(Matrix2::IsNotEqual(plus, minus));
    const Matrix3 nan(kNaN, 0, 0, 0, 0, 0, 0, 0, 0);
    // The same bits compare equal, although a NaN is unequal to itself as a float. Testing a
    // matrix against itself therefore does not reveal a NaN.
    EXPECT_TRUE(Matrix3::IsEqual(nan, nan));
    EXPECT_FALSE(nan != nan);
    EXPECT_TRUE(Matrix4::IsEqual(Matrix4::IDENTITY, Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)));
}

TEST(PEngineMathMatrices, AxisRotations) {
    // Made without clearing, which is fine because the Init call that follows sets all the
    // elements.
    Matrix3 z(false);
    z.InitRotationZ(kPi / 2.0f);
    // A positive angle turns x towards y. The quarter turn is not exact, as kPi is a rounded
    // value, hence the tolerance.
    ExpectNear(Matrix3::Transform(z, Vector3::UNIT_X), Vector3::UNIT_Y, 1e-6f, "Z quarter turn");
    for (const float angle : {0.3f, 1.0f, 2.5f, -1.2f, 4.0f}) {
        z.InitRotationZ(angle);
        // The first row is (cos, -sin, 0) and the second (sin, cos, 0). Applied to (0, -1, 0) they
        // give sin for x and -cos for y.
        ExpectNear(Matrix3::Transform(z, Vector3::NEGATIVE_UNIT_Y), Vector3(std::sin(angle), -std::cos(angle), 0.0f),
                   1e-6f, Name("Z of -y at", angle));
        // A determinant of 1 means that nothing is stretched or mirrored.
        EXPECT_NEAR(z.Determinant(), 1.0f, 1e-6f);
    }
    Matrix3 x(false);
    x.InitRotationX(kPi / 2.0f);
    // The three axes follow one cycle: X turns y to z, Y turns z to x, and Z turns x to y. A
    // flipped sign in one of them would break the pattern.
    ExpectNear(x * Vector3::UNIT_Y, Vector3::UNIT_Z, 1e-6f, "X quarter turn");
    Matrix3 y(false);
    y.InitRotationY(kPi / 2.0f);
    ExpectNear(y * Vector3::UNIT_Z, Vector3::UNIT_X, 1e-6f, "Y quarter turn");
    Matrix2 r(false);
    r.InitRotation(kPi / 2.0f);
    ExpectNear(r * Vector2::UNIT_X, Vector2::UNIT_Y, 1e-6f, "Matrix2 quarter turn");

    Matrix4 z4(false);
    z4.InitRotationZ(kPi / 2.0f);
    ExpectNear(z4 * Vector4(1, 0, 0, 1), Vector4(0, 1, 0, 1), 1e-6f, "Matrix4 Z quarter turn");
    Matrix4 x4(false);
    x4.InitRotationX(0.7f);
    Matrix3 x3(false);
    x3.InitRotationX(0.7f);
    const Vector3 p(1, 2, 3);
    // The 4 by 4 rotation must move a point as the 3 by 3 one does, and its last row (0, 0, 0, 1)
    // passes w through unchanged.
    const Vector4 p4 = x4 * Vector4::FromVector3(p);
    ExpectNear(Vector3(p4.x, p4.y, p4.z), x3 * p, 1e-6f, "Matrix4 X as Matrix3 X");
    EXPECT_EQ(p4.w, 1.0f);
    Matrix4 y4(false);
    y4.InitRotationY(-0.4f);
    Matrix3 y3(false);
    y3.InitRotationY(-0.4f);
    const Vector4 q4 = y4 * Vector4::FromVector3(p);
    ExpectNear(Vector3(q4.x, q4.y, q4.z), y3 * p, 1e-6f, "Matrix4 Y as Matrix3 Y");

    Matrix4 scale(false);
    scale.InitScale({2, 3, 4});
    EXPECT_TRUE(scale == Matrix4(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1));
    Matrix4 move(false);
    move.InitTranslation({5, 6, 7});
    // The offset is in the last column, so it is multiplied by w: a point with w = 1 is moved, and
    // a direction with w = 0 would stay as it is.
    EXPECT_EQ(BitsOf(move.GetColumn(3)), BitsOf(Vector4(5, 6, 7, 1)));
    EXPECT_EQ(BitsOf(move * Vector4(1, 2, 3, 1)), BitsOf(Vector4(6, 8, 10, 1)));
}

namespace {

// Builds the rotation about one axis, the building block for the expected products. Letters other
// than 'X' and 'Y' mean Z.
template <class M>
M AxisRotation(char axis, float angle) {
    M out(false);
    if (axis == 'X') {
        out.InitRotationX(angle);
    } else if (axis == 'Y') {
        out.InitRotationY(angle);
    } else {
        out.InitRotationZ(angle);
    }
    return out;
}

template <class M>
void CheckRotationOrders() {
    struct Order {
        const char* axes;
        // Pointer to the member function under test, so that the six orders can share one loop.
        void (M::*init)(float, float, float);
    };
    const Order orders[] = {
        {"XYZ", &M::InitRotationXYZ}, {"XZY", &M::InitRotationXZY}, {"YXZ", &M::InitRotationYXZ},
        {"YZX", &M::InitRotationYZX}, {"ZXY", &M::InitRotationZXY}, {"ZYX", &M::InitRotationZYX},
    };
    // Three different angles, none of them zero: a swapped pair of axes or angles then changes the
    // result and is noticed.
    const float a1 = 0.4f;
    const float a2 = -1.1f;
    const float a3 = 2.3f;
    for (const Order& order : orders) {
        M rotation(false);
        (rotation.*order.init)(a1, a2, a3);
        // The product is written in the order of the name. Since a vector stands on the right of
        // the matrix, the last letter's rotation reaches it first. The angles follow the letters
        // and not fixed axes: in ZXY, a1 turns about Z.
        const M expected = AxisRotation<M>(order.axes[0], a1) * AxisRotation<M>(order.axes[1], a2) *
                           AxisRotation<M>(order.axes[2], a3);
        ExpectNear(rotation, expected, 1e-6f, order.axes);
    }
    // ZYX with only a1 and XYZ with only a3 are plain Z rotations.
    M zyx(false);
    // With two angles at zero their matrices are the identity, and the single rotation left shows
    // directly which argument belongs to Z.
    zyx.InitRotationZYX(0.9f, 0.0f, 0.0f);
    M xyz(false);
    xyz.InitRotationXYZ(0.0f, 0.0f, 0.9f);
    ExpectNear(zyx, AxisRotation<M>('Z', 0.9f), 1e-6f, "ZYX(a, 0, 0)");
    ExpectNear(xyz, AxisRotation<M>('Z', 0.9f), 1e-6f, "XYZ(0, 0, a)");
}

}  // namespace

TEST(PEngineMathMatrices, RotationOrdersAreProductsOfAxisRotations) {
    CheckRotationOrders<Matrix3>();
    CheckRotationOrders<Matrix4>();
}

// ---------------------------------------------------------------------------
// Geometry

TEST(PEngineMathGeometry, NextPowerOfTwo) {
    // The result is strictly greater than the input, so a power of two goes on to the next one: 3
    // gives 4, but 4 gives 8.
    struct Case {
        u32 n;
        u32 expected;
    };
    // From 2147483648 on, the next power would be 2 to the power of 32. That does not fit in 32
    // bits and comes out as 0, which a caller who uses the result as a size has to expect.
    const Case cases[] = {
        {0u, 1u},
        {1u, 2u},
        {2u, 4u},
        {3u, 4u},
        {4u, 8u},
        {5u, 8u},
        {1023u, 1024u},
        {1024u, 2048u},
        {1073741824u, 2147483648u},
        {2147483647u, 2147483648u},
        {2147483648u, 0u},
        {4294967295u, 0u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pEngine::NextPowerOfTwo(c.n), c.expected) << c.n;
    }
}

TEST(PEngineMathGeometry, CirclePoints) {
    const Vector3 center(1, 2, 3);
    const float r = 2.0f;
    Circle3 circle;
    circle.InitCentered(center, r);
    // InitCentered picks the directions itself: the circle starts at +y and has its normal along
    // -z.
    EXPECT_EQ(BitsOf(circle.axis), BitsOf(Vector3::UNIT_Y));
    EXPECT_EQ(BitsOf(circle.normal), BitsOf(Vector3(0, 0, -1)));
    struct Case {
        float t;
        Vector3 offset;
    };
    // The parameter t runs from 0 to 1 for a full turn. It starts at the axis and heads for normal
    // x axis: (0, 0, -1) x (0, 1, 0) = (1, 0, 0), so t = 0.25 lies at +x and t = 1 is back at the
    // start.
    const Case cases[] = {
        {0.0f, {0, r, 0}}, {0.25f, {r, 0, 0}}, {0.5f, {0, -r, 0}}, {0.75f, {-r, 0, 0}}, {1.0f, {0, r, 0}},
    };
    for (const Case& c : cases) {
        ExpectNear(circle.PointAt(c.t), center + c.offset, 1e-5f, Name("centered, t", c.t));
    }

    // The normal is normalised, the axis kept: a longer axis stretches the
    // circle into an ellipse.
    const Circle3 tilted(Vector3(2, 0, 0), Vector3(0, 0, 5), Vector3::ZERO, 1.0f);
    EXPECT_EQ(BitsOf(tilted.normal), BitsOf(Vector3::UNIT_Z));
    EXPECT_EQ(BitsOf(tilted.axis), BitsOf(Vector3(2, 0, 0)));
    // The radius is 1, but the point lies 2 from the centre, because the length of the axis
    // multiplies the radius.
    ExpectNear(tilted.PointAt(0.0f), Vector3(2, 0, 0), 1e-6f, "tilted t=0");
    ExpectNear(tilted.PointAt(0.25f), Vector3(0, 2, 0), 1e-5f, "tilted t=0.25");
}

TEST(PEngineMathGeometry, PolygonContainsPoint) {
    const std::vector<Vector2> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The same square with its corners in the opposite order. The direction matters: the centre is
    // inside the square above and outside this one.
    const std::vector<Vector2> clockwise = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const std::vector<Vector2> triangle = {{0, 0}, {4, 0}, {0, 4}};
    // A point counts as inside when it lies to the left of, or on, each edge. For (2, 0.5) the
    // edge from (1, 0) to (1, 1) has it on the right, so it is outside.
    struct Case {
        const char* what;
        std::vector<Vector2> vertices;
        Vector2 point;
        bool inside;
    };
    // The edge from the last vertex back to the first is tested too; it is the one that rejects
    // (-1, 1) for the triangle. A single vertex forms an edge of no length, which turns no point
    // away, so even a distant point is inside. Without vertices the answer is false.
    const Case cases[] = {
        {"square centre", square, {0.5f, 0.5f}, true},
        {"square edge", square, {1.0f, 0.5f}, true},
        {"square corner", square, {0.0f, 0.0f}, true},
        {"right of the square", square, {2.0f, 0.5f}, false},
        {"left of the square", square, {-0.1f, 0.5f}, false},
        {"below the square", square, {0.5f, -0.1f}, false},
        {"clockwise square centre", clockwise, {0.5f, 0.5f}, false},
        {"triangle inside", triangle, {1.0f, 1.0f}, true},
        {"triangle hypotenuse", triangle, {2.0f, 2.0f}, true},
        {"beyond the closing edge", triangle, {-1.0f, 1.0f}, false},
        {"beyond the hypotenuse", triangle, {3.0f, 3.0f}, false},
        {"one vertex", {{3, 3}}, {-100.0f, 5.0f}, true},
        {"no vertex", {}, {0.0f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        Polygon2 polygon;
        polygon.vertices = c.vertices;
        EXPECT_EQ(polygon.ContainsPoint(c.point), c.inside) << c.what;
    }
}

TEST(PEngineMathGeometry, LineDirectionsAnglesAndMirror) {
    const float largest = std::bit_cast<float>(kLargestFloatBits);
    struct Case {
        float slope;
        float intercept;
        Vector2 direction;
        Vector2 unit;
        float angle;
    };
    // Components of unit vectors: h for slopes of 1 and -1, k and 2k for slopes of 2 and -2, where
    // (1, 2) has the length of the root of 5.
    const float h = std::sqrt(0.5f);
    const float k = 1.0f / std::sqrt(5.0f);
    // The direction leads from the crossing with the y axis to the one with the x axis. For slope
    // 2 and intercept 4 that is from (0, 4) to (-2, 0), so (-2, -4). With intercept 0 the
    // crossings coincide and it is (1, slope). With slope 0 the largest float replaces the missing
    // crossing.
    const Case cases[] = {
        {2, 4, {-2, -4}, {-k, -2 * k}, std::acos(-k)},
        {-2, 4, {2, -4}, {k, -2 * k}, std::acos(k)},
        {1, 0, {1, 1}, {h, h}, kPi / 4},
        {1, 1, {-1, -1}, {-h, -h}, 3 * kPi / 4},
        {-1, 0, {1, -1}, {h, -h}, kPi / 4},
        {-1, -3, {-3, 3}, {-h, h}, 3 * kPi / 4},
        {0, 3, {largest, -3}, {1, 0}, 0},
        {0, -3, {largest, 3}, {1, 0}, 0},
        {0, 0, {1, 0}, {1, 0}, 0},
    };
    for (const Case& c : cases) {
        const Line2 line(c.slope, c.intercept);
        const std::string what = "slope " + std::to_string(c.slope) + " intercept " + std::to_string(c.intercept);
        EXPECT_EQ(BitsOf(line.GetDirection()), BitsOf(c.direction)) << what;
        ExpectNear(line.GetUnitDirection(), c.unit, 1e-6f, what);
        // The angle is the arc cosine of the unit direction's x. It lies between 0 and pi and does
        // not show the sign of y: slopes 1 and -1 through the origin both give pi / 4.
        EXPECT_NEAR(line.GetAngle(), c.angle, 1e-6f) << what;
        // The unit direction is the direction normalised, wherever that
        // does not overflow.
        if (c.slope != 0.0f) {
            // For slope 0 with an intercept the direction holds the largest float, whose square is
            // beyond the range of a float. That is why these rows are left out here.
            Vector2 normalised = line.GetDirection();
            normalised.Normalize();
            ExpectNear(line.GetUnitDirection(), normalised, 1e-6f, what + " normalised");
        }
    }
    // Slope 0 gives exactly (1, 0).
    EXPECT_EQ(BitsOf(Line2(0, 3).GetUnitDirection()), BitsOf(Vector2(1, 0)));

    struct MirrorCase {
        Line2 line;
        Vector2 point;
        Vector2 mirrored;
    };
    // The line y = 3 takes (2, 5) to (2, 1), and the line y = x swaps the coordinates. Points on
    // the line, such as (1, 2) on y = -2x + 4, stay where they are.
    const MirrorCase mirrors[] = {
        {{0, 3}, {2, 5}, {2, 1}},  {{0, 3}, {-7, 3}, {-7, 3}}, {{1, 0}, {2, 0}, {0, 2}},
        {{1, 1}, {0, 0}, {-1, 1}}, {{-2, 4}, {1, 2}, {1, 2}},
    };
    for (const MirrorCase& c : mirrors) {
        const std::string what = "slope " + std::to_string(c.line.slope);
        ExpectNear(c.line.Mirror(c.point), c.mirrored, 1e-5f, what);
        // Mirroring twice must lead back to the start, whatever the line.
        ExpectNear(c.line.Mirror(c.line.Mirror(c.point)), c.point, 1e-5f, what + " twice");
    }
}

TEST(PEngineMathGeometry, LineFromPointsEvaluateAndSolve) {
    // A horizontal line has no single x for a given y, so the largest float is returned instead of
    // a division by the slope. Minus zero counts as horizontal too.
    EXPECT_EQ(Bits(Line2(0, 3).SolveX(7.0f)), kLargestFloatBits);
    EXPECT_EQ(Bits(Line2(-0.0f, 3).SolveX(7.0f)), kLargestFloatBits);
    struct Case {
        float slope;
        float intercept;
        float x;
    };
    const Case cases[] = {{2, 4, 1.5f}, {-0.5f, 1, -8}, {3, 0, 0}, {0.25f, -2, 100}};
    for (const Case& c : cases) {
        const Line2 line(c.slope, c.intercept);
        // SolveX undoes Evaluate: slope 2, intercept 4 and x = 1.5 give y = 7, and (7 - 4) / 2 is
        // 1.5 again.
        EXPECT_FLOAT_EQ(line.SolveX(line.Evaluate(c.x)), c.x) << c.slope;
    }

    Line2 line;
    // The slope is (5 - 1) / (3 - 1) = 2, and the intercept 1 - 2 * 1 = -1.
    line.InitFromPoints({1, 1}, {3, 5});
    EXPECT_FLOAT_EQ(line.slope, 2.0f);
    EXPECT_FLOAT_EQ(line.intercept, -1.0f);
    // The slope is the tangent of the angle, here 1, and the intercept is chosen so that the line
    // passes through the point (0, 1).
    line.InitFromPointAndAngle({0, 1}, kPi / 4);
    EXPECT_NEAR(line.slope, 1.0f, 1e-6f);
    EXPECT_NEAR(line.intercept, 1.0f, 1e-6f);
    line.InitFromPointAndAngle({2, 0}, 0.0f);
    EXPECT_EQ(line.slope, 0.0f);
    EXPECT_EQ(line.intercept, 0.0f);
    line.Init(5, 7);
    // Sets the slope alone. The intercept stays at 7, so the line turns about its crossing with
    // the y axis.
    line.SetSlopeFromAngle(-kPi / 4);
    EXPECT_NEAR(line.slope, -1.0f, 1e-6f);
    EXPECT_EQ(line.intercept, 7.0f);
    // Two points with equal x follow IEEE.
    line.InitFromPoints({1, 1}, {1, 5});
    // The division 4 / 0 gives infinity here, not the largest float that SolveX and the vector
    // divisions use.
    EXPECT_TRUE(std::isinf(line.slope));
}

TEST(PEngineMathGeometry, TriangleEdgesInOrder) {
    Triangle2 triangle;
    triangle.Init({0, 0}, {2, 2}, {4, 0});
    // Stops the test before the loop would index edges that are not there.
    ASSERT_EQ(triangle.edges.size(), 3u);
    // Slope and intercept of the edges from the first point to the second, the second to the
    // third, and the third back to the first: y = x, y = -x + 4 and y = 0.
    const float expected[3][2] = {{1, 0}, {-1, 4}, {0, 0}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(triangle.edges[i]->slope, expected[i][0]) << "edge " << i;
        EXPECT_FLOAT_EQ(triangle.edges[i]->intercept, expected[i][1]) << "edge " << i;
    }
}

// The edges are held through pointers and the type cannot be copied, so a triangle has to be
// handed on by reference.
static_assert(!std::is_copy_constructible_v<Triangle2> && !std::is_copy_assignable_v<Triangle2>);
