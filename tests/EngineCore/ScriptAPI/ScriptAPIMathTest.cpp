/*
 * Calls the math script functions directly, without a host, passing an argument array and
 * collecting the returned count and values. Most tests are tables of cases that go through
 * RunCases, which checks the count and then compares value by value within a tolerance. The random
 * tests seed a generator and follow it draw by draw with an independent calculation, mostly with
 * exact equality. Generator state is static in Random and shared by the whole process, so each of
 * these tests sets its seed before it relies on a sequence.
 */
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/LowLevel/Core/Math/Random.h"
#include "EngineCore/OVXX/AIVariable.h"
#include "support/ScriptCallValues.h"

using Value = OVXX::AIVariable;

namespace {

Value S(const char* text) {
    return Value::MakeString(text);
}
const Value kNil = Value::MakeNil();

// The functions write through a bare pointer without a size, so the array must have room for the
// largest result. Eight is enough for the three components that the vector and ray functions
// return.
struct Results {
    i32 count = 0;
    Value values[8];
};

// An empty list gives a count of 0 and possibly a null data pointer, so a function must go by the
// count before it reads an argument.
Results Call(ScriptAPIFunction function, const std::vector<Value>& arguments) {
    Results r;
    r.count = function(static_cast<i32>(arguments.size()), arguments.data(), r.values);
    return r;
}

std::vector<Value> Numbers(std::initializer_list<float> values) {
    std::vector<Value> out;
    for (float v : values) {
        out.push_back(N(v));
    }
    return out;
}

// Same number within a relative 1e-6 (NaN matches NaN, infinities match
// exactly), or both nil.
::testing::AssertionResult Matches(const Value& expected, const Value& actual) {
    // With nil expected, or something other than a number returned, only the types are compared. A
    // number therefore cannot pass for nil, nor nil for 0.
    if (expected.type == Value::kTypeNil || actual.type != Value::kTypeNumber) {
        if (expected.type == actual.type) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "type " << int(actual.type) << " instead of " << int(expected.type);
    }
    const float e = expected.GetNumber();
    const float a = actual.GetNumber();
    // NaN and infinity need their own branches, because NaN equals nothing and infinity minus
    // infinity is NaN. The 1 in the tolerance keeps it usable near zero: it is 1e-6 for an
    // expected 0 and about 0.001 for 1024.
    if (std::isnan(e) ? std::isnan(a) : (std::isinf(e) ? a == e : std::fabs(a - e) <= 1e-6f * (1.0f + std::fabs(e)))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << a << " instead of " << e;
}

struct Case {
    const char* what;
    ScriptAPIFunction function;
    std::vector<Value> arguments;
    // The length of this list is also the number of results the function has to return.
    std::vector<Value> expected;
};

void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Results r = Call(c.function, c.arguments);
        // Stops the whole table, not just this case, since the loop below would otherwise read
        // results that the function never wrote.
        ASSERT_EQ(r.count, static_cast<i32>(c.expected.size()));
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_TRUE(Matches(c.expected[i], r.values[i])) << "result " << i;
        }
    }
}

float Number(ScriptAPIFunction function, const std::vector<Value>& arguments) {
    const Results r = Call(function, arguments);
    // GoogleTest's ASSERT macros need a function returning void, so a mismatch is only recorded
    // here and the value is still returned.
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.values[0].type, Value::kTypeNumber);
    return r.values[0].GetNumber();
}

// The seed passes through a script number, which is a float, so large integers may be rounded on
// the way. Seeding returns no results, which is why a null result pointer will do.
void Seed(float seed) {
    Value v = N(seed);
    EXPECT_EQ(AIAPI::math::setRandomSeed(1, &v, nullptr), 0);
}

// The bounds are passed on in the order given, so low may be the larger of the two.
float Draw(float low, float high) {
    return Number(&AIAPI::math::random, {N(low), N(high)});
}

}  // namespace

// Angles go in and come out in degrees. Two clamp cases have their bounds reversed, 3 as the lower
// and 1 as the upper: 5 gives 1 and 0 gives 3, so a value raised to the lower bound is not cut
// again by the upper one.
TEST(ScriptAPIMath, ScalarFunctionsFollowTheirRules) {
    using namespace AIAPI::math;
    // Halves round down, so 2.5 gives 2 and -2.5 gives -3, unlike std::round. trunc cuts towards
    // zero at the given decimal, so -1.239 with 2 decimals is -1.23. The logarithm of a negative
    // number is minus infinity, where the C library gives NaN.
    RunCases({
        {"clamp above", &clamp, Numbers({5, 3, 1}), Numbers({1})},
        {"clamp below", &clamp, Numbers({0, 3, 1}), Numbers({3})},
        {"clamp inside", &clamp, Numbers({2, 1, 3}), Numbers({2})},
        {"interpolate past 1", &interpolate, Numbers({0, 10, 1.5f}), Numbers({10})},
        {"interpolate below 0", &interpolate, Numbers({0, 10, -1}), Numbers({0})},
        {"interpolate", &interpolate, Numbers({2, 10, 0.25f}), Numbers({4})},
        {"interpolate NaN factor as 0", &interpolate, Numbers({2, 10, kNaN}), Numbers({2})},
        {"sin 90", &sin, Numbers({90}), Numbers({1})},
        {"cos 180", &cos, Numbers({180}), Numbers({-1})},
        {"tan 45", &tan, Numbers({45}), Numbers({1})},
        {"asin out of range", &asin, Numbers({2}), Numbers({kNaN})},
        {"acos 0", &acos, Numbers({0}), Numbers({90})},
        {"atan 1", &atan, Numbers({1}), Numbers({45})},
        {"atan2 second quadrant", &atan2, Numbers({1, -1}), Numbers({135})},
        {"min", &min, Numbers({3, -2}), Numbers({-2})},
        {"max", &max, Numbers({3, -2}), Numbers({3})},
        {"sqrt negative", &sqrt, Numbers({-1}), Numbers({kNaN})},
        {"pow", &pow, Numbers({2, 10}), Numbers({1024})},
        {"floor", &floor, Numbers({-1.5f}), Numbers({-2})},
        {"ceil", &ceil, Numbers({-1.5f}), Numbers({-1})},
        {"abs", &abs, Numbers({-4}), Numbers({4})},
        {"round 2.5 goes down", &round, Numbers({2.5f}), Numbers({2})},
        {"round 2.51", &round, Numbers({2.51f}), Numbers({3})},
        {"round -2.5", &round, Numbers({-2.5f}), Numbers({-3})},
        {"trunc negative", &trunc, Numbers({-1.239f, 2}), Numbers({-1.23f})},
        {"trunc positive", &trunc, Numbers({1.239f, 1}), Numbers({1.2f})},
        {"trunc negative decimals as 0", &trunc, Numbers({-1.7f, -3}), Numbers({-1})},
        {"trunc no decimals", &trunc, Numbers({1.7f, 0}), Numbers({1})},
        {"mod by 0", &mod, Numbers({5, 0}), Numbers({0})},
        {"mod by almost 0", &mod, Numbers({5, 0.0000001f}), Numbers({0})},
        {"mod keeps the value's sign", &mod, Numbers({-5, 3}), Numbers({-2})},
        {"log of a negative", &log, Numbers({-1}), Numbers({-kInf})},
        {"log of e", &log, Numbers({2.7182817f}), Numbers({1})},
        {"log10 of a negative", &log10, Numbers({-5}), Numbers({-kInf})},
        {"log10", &log10, Numbers({1000}), Numbers({3})},
        // texts count only when they are numbers throughout
        {"blanks around a number", &abs, {S(" -2.5 \t")}, Numbers({2.5f})},
        {"number then a letter", &abs, {S("2.5x")}, Numbers({0})},
        {"missing arguments", &clamp, {}, Numbers({0})},
    });
}

// The value is truncated first, so 1.9 becomes 1, itself a power of two, while 0.7 becomes 0.
// Zero, negative numbers, NaN and values that are not numbers give 2. Ties go down: 3, 6 and 12
// give 2, 4 and 8, while 13 is nearer to 16.
TEST(ScriptAPIMath, NearestPowerOfTwo) {
    struct Row {
        Value value;
        float expected;
    };
    // Larger inputs stop at 2^31. The literal 1073741825 has no exact float and is already 2^30
    // when the function gets it.
    const Row rows[] = {
        {N(0), 2},          {N(0.7f), 2},         {N(1.9f), 1},   {N(2), 2},          {N(3), 2},
        {N(5), 4},          {N(6), 4},            {N(7), 8},      {N(12), 8},         {N(64), 64},
        {N(-5), 2},         {N(kNaN), 2},         {S("13"), 16},  {S("abc"), 2},      {kNil, 2},
        {Value::MakeBoolean(true), 2},            {Value::MakeHandle(3), 2},
        // no power of two above these in 32 bits
        {N(2147483648.0f), 2147483648.0f},        {N(3e9f), 2147483648.0f},           {N(1e20f), 2147483648.0f},
        {N(1073741825.0f), 1073741824.0f},
    };
    // Powers of two are exact in a float, so plain equality is enough and the tolerance of Matches
    // is not needed.
    for (const Row& row : rows) {
        EXPECT_EQ(Number(&AIAPI::math::roundToNearestPowerOfTwo, {row.value}), row.expected)
            << "type " << int(row.value.type) << " value " << row.value.GetNumber();
    }
}

TEST(ScriptAPIMath, CurvesClampTheirFactor) {
    using namespace AIAPI::math;
    // Uneven spacing makes the curves differ at the middle: Bezier gives (1 + 3*2 + 3*4 + 8) / 8 =
    // 3.375 and Catmull-Rom (-1 + 9*2 + 9*4 - 8) / 16 = 2.8125. Bezier runs from p0 to p3 and
    // Catmull-Rom from p1 to p2, while the B-spline starts and ends at weighted means.
    const float p0 = 1, p1 = 2, p2 = 4, p3 = 8;
    // The four control points come first and the factor last; only the factor changes between
    // cases.
    auto at = [&](float t) { return Numbers({p0, p1, p2, p3, t}); };
    RunCases({
        {"bezier start", &evaluateBezier, at(0), Numbers({p0})},
        {"bezier end", &evaluateBezier, at(1), Numbers({p3})},
        {"bezier middle", &evaluateBezier, at(0.5f), Numbers({3.375f})},
        {"bezier below 0", &evaluateBezier, at(-1), Numbers({p0})},
        {"bezier above 1", &evaluateBezier, at(2), Numbers({p3})},
        {"bezier NaN as 0", &evaluateBezier, at(kNaN), Numbers({p0})},
        {"catmull-rom start", &evaluateCatmullRom, at(0), Numbers({p1})},
        {"catmull-rom end", &evaluateCatmullRom, at(1), Numbers({p2})},
        {"catmull-rom middle", &evaluateCatmullRom, at(0.5f), Numbers({2.8125f})},
        {"catmull-rom below 0", &evaluateCatmullRom, at(-1), Numbers({p1})},
        {"catmull-rom above 1", &evaluateCatmullRom, at(2), Numbers({p2})},
        {"b-spline start", &evaluateBSpline, at(0), Numbers({(p0 + 4 * p1 + p2) / 6})},
        {"b-spline end", &evaluateBSpline, at(1), Numbers({(p1 + 4 * p2 + p3) / 6})},
        {"b-spline below 0", &evaluateBSpline, at(-1), Numbers({(p0 + 4 * p1 + p2) / 6})},
        {"b-spline above 1", &evaluateBSpline, at(2), Numbers({(p1 + 4 * p2 + p3) / 6})},
    });
}

// Reflection computes v - 2(v.n)n without normalising n. For v = (1, -1, 0) and n = (0, 2, 0) the
// dot product is -2, so y becomes -1 + 4 * 2 = 7.
TEST(ScriptAPIMath, VectorFunctions) {
    using namespace AIAPI::math;
    // Unlike the scalar version, vector interpolation does not clamp its factor: 1.5 between (0,
    // 0, 0) and (2, 4, -2) gives (3, 6, -3). Tiny vectors have no usable direction, so normalising
    // them or setting their length gives zeros.
    RunCases({
        {"add", &vectorAdd, Numbers({1, 2, 3, 10, 20, 30}), Numbers({11, 22, 33})},
        {"subtract", &vectorSubtract, Numbers({1, 2, 3, 10, 20, 30}), Numbers({-9, -18, -27})},
        {"dot", &vectorDotProduct, Numbers({1, 2, 3, 4, -5, 6}), Numbers({12})},
        {"cross", &vectorCrossProduct, Numbers({1, 0, 0, 0, 1, 0}), Numbers({0, 0, 1})},
        {"normalize", &vectorNormalize, Numbers({3, 0, 4}), Numbers({0.6f, 0, 0.8f})},
        {"normalize a tiny vector", &vectorNormalize, Numbers({0.000001f, 0, 0}), Numbers({0, 0, 0})},
        {"length has no threshold", &vectorLength, Numbers({0.000001f, 0, 0}), Numbers({0.000001f})},
        {"scale", &vectorScale, Numbers({1, -2, 3, 2}), Numbers({2, -4, 6})},
        {"interpolate extrapolates", &vectorInterpolate, Numbers({0, 0, 0, 2, 4, -2, 1.5f}), Numbers({3, 6, -3})},
        {"reflect", &vectorReflect, Numbers({1, -1, 0, 0, 1, 0}), Numbers({1, 1, 0})},
        {"reflect keeps the normal's length", &vectorReflect, Numbers({1, -1, 0, 0, 2, 0}), Numbers({1, 7, 0})},
        {"set length", &vectorSetLength, Numbers({0, 2, 0, 5}), Numbers({0, 5, 0})},
        {"set length of a tiny vector", &vectorSetLength, Numbers({0.000001f, 0, 0, 5}), Numbers({0, 0, 0})},
    });
}

TEST(ScriptAPIMath, RaySegments) {
    using namespace AIAPI::math;
    // A miss still returns three values, all nil, so the count is the same as for a hit.
    const std::vector<Value> nils = {kNil, kNil, kNil};
    // start, direction, length, then the shape
    auto ray = [](std::initializer_list<float> segment, std::initializer_list<float> shape) {
        std::vector<Value> out = Numbers(segment);
        for (float v : shape) {
            out.push_back(N(v));
        }
        return out;
    };
    // Four coefficients with a*x + b*y + c*z + d = 0, here 2y - 4 = 0. The normal has length 2, so
    // the cases also show that it need not be a unit vector.
    const std::initializer_list<float> plane = {0, 2, 0, -4};  // y = 2
    // Centre at the origin and radius 2, so a ray along x from -5 enters at -2.
    const std::initializer_list<float> sphere = {0, 0, 0, 2};
    const std::initializer_list<float> box = {-1, -1, -1, 1, 1, 1};
    const std::initializer_list<float> swapped = {1, 1, 1, -1, -1, -1};
    // The length multiplies the direction as given. From y = 5, direction -2 with length 2 covers
    // 4 units and reaches the plane at y = 2, while direction -1 with the same length stops at y =
    // 3. A start inside a sphere or box is itself the hit, but with zero length only the sphere
    // reports it.
    RunCases({
        {"plane from above", &computeRayPlaneIntersection, ray({0, 5, 0, 0, -1, 0, 10}, plane), Numbers({0, 2, 0})},
        {"plane from below", &computeRayPlaneIntersection, ray({1, -3, 0, 0, 1, 0, 10}, plane), Numbers({1, 2, 0})},
        {"plane with an unnormalised direction", &computeRayPlaneIntersection, ray({0, 5, 0, 0, -2, 0, 2}, plane),
         Numbers({0, 2, 0})},
        {"plane out of reach", &computeRayPlaneIntersection, ray({0, 5, 0, 0, -1, 0, 2}, plane), nils},
        {"plane behind", &computeRayPlaneIntersection, ray({0, 5, 0, 0, 1, 0, 10}, plane), nils},
        {"plane parallel", &computeRayPlaneIntersection, ray({0, 5, 0, 1, 0, 0, 10}, plane), nils},
        {"plane zero-length on it", &computeRayPlaneIntersection, ray({0, 2, 0, 0, -1, 0, 0}, plane), nils},
        {"plane of no normal", &computeRayPlaneIntersection, ray({0, 5, 0, 0, -1, 0, 10}, {0, 0, 0, -4}), nils},
        {"sphere", &computeRaySphereIntersection, ray({-5, 0, 0, 1, 0, 0, 10}, sphere), Numbers({-2, 0, 0})},
        {"sphere start inside", &computeRaySphereIntersection, ray({0.5f, 0.5f, 0, 1, 0, 0, 10}, sphere),
         Numbers({0.5f, 0.5f, 0})},
        {"sphere zero-length inside", &computeRaySphereIntersection, ray({0.5f, 0, 0, 0, 0, 0, 0}, sphere),
         Numbers({0.5f, 0, 0})},
        {"sphere behind", &computeRaySphereIntersection, ray({-5, 0, 0, -1, 0, 0, 10}, sphere), nils},
        {"sphere out of reach", &computeRaySphereIntersection, ray({-5, 0, 0, 1, 0, 0, 2}, sphere), nils},
        {"sphere passed by", &computeRaySphereIntersection, ray({-5, 3, 0, 1, 0, 0, 10}, sphere), nils},
        {"box", &computeRayAABoxIntersection, ray({-5, 0.5f, 0.5f, 1, 0, 0, 10}, box), Numbers({-1, 0.5f, 0.5f})},
        {"box corners swapped", &computeRayAABoxIntersection, ray({-5, 0.5f, 0.5f, 1, 0, 0, 10}, swapped),
         Numbers({-1, 0.5f, 0.5f})},
        {"box start inside", &computeRayAABoxIntersection, ray({0.25f, 0, 0, 0, 1, 0, 10}, box),
         Numbers({0.25f, 0, 0})},
        {"box zero-length inside", &computeRayAABoxIntersection, ray({0.25f, 0, 0, 0, 1, 0, 0}, box), nils},
        {"box out of reach", &computeRayAABoxIntersection, ray({-5, 0, 0, 1, 0, 0, 3}, box), nils},
        {"box behind", &computeRayAABoxIntersection, ray({-5, 0, 0, -1, 0, 0, 10}, box), nils},
        {"box passed by", &computeRayAABoxIntersection, ray({-5, 2, 0, 1, 0, 0, 10}, box), nils},
    });
}

TEST(ScriptAPIMathRandom, UniformDrawsFollowTheMinimalStandardGenerator) {
    // -1 seeds 2^31 - 2, which a float cannot hold.
    const struct {
        float scriptSeed;
        // The state the generator must start from. A negative seed has the modulus 2^31 - 1 added,
        // so -7 gives 2147483640.
        u32 seed;
    } seeds[] = {{1, 1}, {7, 7}, {-1, 2147483646u}, {-7, 2147483640u}};
    for (const auto& s : seeds) {
        SCOPED_TRACE(s.seed);
        Seed(s.scriptSeed);
        // The standard library's generator with multiplier 16807 and modulus 2^31 - 1. From seed 1
        // its first output is 16807, which scales to about 0.0000078.
        std::minstd_rand0 reference(s.seed);
        for (int i = 0; i < 10000; ++i) {
            // Outputs start at 1, so a draw is never 0. The largest, 2^31 - 2, rounds to 2^31 as a
            // float and scales to exactly 1, which is why only the lower end is asserted.
            const float expected = static_cast<float>(reference()) * (1.0f / 2147483648.0f);
            const float u = Draw(0, 1);
            ASSERT_EQ(u, expected) << "draw " << i;
            ASSERT_GT(u, 0.0f);
        }
    }
    // Scaled in single precision, bounds in either order.
    Seed(7);
    std::minstd_rand0 reference(7);
    for (int i = 0; i < 100; ++i) {
        const float u = static_cast<float>(reference()) * (1.0f / 2147483648.0f);
        // Starts at the first bound and moves towards the second, 5 - 8u here. Equality is exact,
        // so the function must do the same float operations in the same order.
        ASSERT_EQ(Draw(5, -3), 5.0f + (-3.0f - 5.0f) * u);
    }
}

TEST(ScriptAPIMathRandom, SeedsMapIntoTheGeneratorsDomain) {
    // Seeds anew on each call, so two equal lists mean that both seeds led to the same starting
    // state.
    auto sequence = [](float seed) {
        Seed(seed);
        std::vector<float> draws;
        for (int i = 0; i < 5; ++i) {
            draws.push_back(Draw(0, 1));
        }
        return draws;
    };
    // A multiplicative generator cannot leave 0, since 0 * 16807 is 0 again, so seed 0 has to act
    // as 1.
    EXPECT_EQ(sequence(0), sequence(1));
    // The fraction is cut towards zero on both sides: 7.9 acts as 7 and -7.9 as -7, not -8.
    EXPECT_EQ(sequence(7.9f), sequence(7));
    EXPECT_EQ(sequence(-7.9f), sequence(-7));
    EXPECT_EQ(sequence(kNaN), sequence(1));
    // Seeds that saturate the conversion must not leave the generator stuck.
    for (float huge : {2147483648.0f, 1e30f, kInf, -1e30f, -kInf}) {
        const std::vector<float> draws = sequence(huge);
        // A stuck generator repeats one value, so two different draws in a row are enough to show
        // that it moves.
        EXPECT_NE(draws[0], draws[1]) << huge;
    }
}

TEST(ScriptAPIMathRandom, EqualBoundsGiveTheBoundWithoutADraw) {
    Seed(42);
    const i32 before = Random::GetSeed();
    EXPECT_EQ(Draw(3, 3), 3.0f);
    // The upper bound is a float two steps above 3, so the bounds are compared with a tolerance
    // and not for exact equality.
    EXPECT_EQ(Draw(3, 3.0000005f), 3.0f);
    EXPECT_EQ(Random::GetSeed(), before);
    // Shows that the state read by GetSeed does change with a real draw; without this the
    // unchanged value above would prove little.
    Draw(3, 4);
    EXPECT_NE(Random::GetSeed(), before);
}

TEST(ScriptAPIMathRandom, GaussianDrawsFollowAnIndependentXorshift) {
    const u32 start = 2463534242u;
    // The Gaussian draws have a state of their own. It must not be 0, because shifts and XOR turn
    // 0 into 0 again.
    Random::SetSpreadSeed(start);
    Seed(5);  // the uniform seed leaves the spread generator alone
    u32 x = start;
    for (int i = 0; i < 1000; ++i) {
        double sum = 0.0;
        // Each draw takes three steps and x carries over to the next one, so a call that used more
        // or fewer steps would put every later comparison out of line.
        for (int step = 0; step < 3; ++step) {
            u32 y = x ^ (x << 13);
            y ^= y >> 17;
            y ^= y << 5;
            // The sum x + y wraps at 32 bits and is then read as signed. Multiplying by 2^-31
            // brings it into the range -1 to 1, so the three steps add up to something between -3
            // and 3.
            sum += static_cast<double>(static_cast<i32>(x + y)) * 4.656612875245797e-10;
            x = y;
        }
        // Dividing by 3 makes the second argument the largest distance from the first: 10 and 4
        // give values from 6 to 14, the limits asserted below. The sum stays a double until the
        // cast, and the rest is float arithmetic, which the exact comparison depends on.
        const float expected = static_cast<float>(sum) * 4.0f / 3.0f + 10.0f;
        const float value = Number(&AIAPI::math::gaussianRandom, {N(10), N(4)});
        ASSERT_EQ(value, expected) << "draw " << i;
        ASSERT_GE(value, 6.0f);
        ASSERT_LE(value, 14.0f);
    }
}
