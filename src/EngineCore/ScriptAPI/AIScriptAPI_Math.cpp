// The math family: single-precision arithmetic, trigonometry in degrees,
// the engine's random generators, rounding, cubic curves, ray segments
// against a plane, a sphere or a box, and three-component vectors.
//
// Every argument is read as a number (anything else reads as 0) and no
// function fails or logs.

#include <bit>
#include <cmath>

#include "EngineCore/HighLevel/AI/ScriptAPIFunctions.h"
#include "EngineCore/LowLevel/Core/Math/BoundingVolume.h"
#include "EngineCore/LowLevel/Core/Math/Random.h"
#include "EngineCore/LowLevel/Core/Math/Segment.h"
#include "EngineCore/LowLevel/Core/Math/Vector.h"
#include "EngineCore/ScriptAPI/ScriptAPIArguments.h"

using ScriptAPI::Slot;
using Value = OVXX::AIVariable;

namespace {

// Pi/180. Scripts work in degrees and the standard library in radians, so the trigonometric
// functions convert on the way in and their inverses on the way out.
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;
// The common factor of the uniform cubic B-spline weights.
constexpr float kOneSixth = 0.16666667f;
// 2^31 - 1; setRandomSeed reduces seeds by it.
constexpr i64 kRandomModulus = 2147483647;
// 2^31, the highest single bit of a 32-bit word and the cap of NearestPowerOfTwo.
constexpr u32 kLargestPowerOfTwo = 0x80000000u;

// Reads argument 0, applies f and writes one number. Nothing is filtered on the way, so NaN
// reaches f and whatever f makes of it reaches the script; edge cases have to be handled inside f.
template <class F>
i32 Unary(Slot slot, i32 argc, const Value* arguments, Value* results, F f) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    out.Number(f(args.Number(0)));
    return out.Done();
}

// As Unary, with arguments 0 and 1 passed to f in that order, which matters for atan2, pow and
// mod.
template <class F>
i32 Binary(Slot slot, i32 argc, const Value* arguments, Value* results, F f) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    out.Number(f(args.Number(0), args.Number(1)));
    return out.Done();
}

// The random draw is the family's hot call: its result is stored field by
// field, since a value built whole goes through the stack and stalls on
// store forwarding when read back (about a third of the call's time).
i32 PutNumberInPlace(Value* results, float number) {
    // Without a place for results nothing is written, and the returned count of results is 0.
    if (results == nullptr) {
        return 0;
    }
    results->type = Value::kTypeNumber;
    results->pad[0] = results->pad[1] = results->pad[2] = 0;
    // The number is kept as its bit pattern, not converted: 1.0f is stored as 0x3F800000.
    results->word = std::bit_cast<u32>(number);
    results->text = nullptr;
    return 1;
}

// Indices count from 0 here, while the comments on argument lists count from 1: first = 3 reads
// the fourth to sixth arguments.
Vector3 ReadVector(const ScriptAPIArguments& args, u32 first) {
    return {args.Number(first), args.Number(first + 1), args.Number(first + 2)};
}

// A vector leaves as three separate results in the order x, y, z, the order in which ReadVector
// takes one.
void PutVector(ScriptAPIResults& out, const Vector3& v) {
    out.Number(v.x);
    out.Number(v.y);
    out.Number(v.z);
}

// f on the two vectors of arguments 1-3 and 4-6, written as three results.
template <class F>
i32 VectorPair(Slot slot, i32 argc, const Value* arguments, Value* results, F f) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    PutVector(out, f(ReadVector(args, 0), ReadVector(args, 3)));
    return out.Done();
}

// NaN gives 0, as math.clamp gives its lower bound.
float ClampFactor(float factor) {
    // The negated test sends NaN to 0 with the negatives: -2 gives 0, 0.25 stays, and 3 gives 1.
    if (!(factor > 0.0f)) {
        return 0.0f;
    }
    return factor >= 1.0f ? 1.0f : factor;
}

// The four control values and the clamped factor of a curve function.
struct CurveArguments {
    // By the time a curve formula sees t it lies in 0..1, so the formulas need no range check of
    // their own.
    float p0, p1, p2, p3, t;
};

// Shared frame of the three cubic curves: each supplies only its polynomial as f and works on
// single numbers. A script moving a point along a curve calls once for each coordinate.
template <class F>
i32 Curve(Slot slot, i32 argc, const Value* arguments, Value* results, F f) {
    ScriptAPIArguments args(slot, argc, arguments);
    ScriptAPIResults out(results);
    const CurveArguments c{args.Number(0), args.Number(1), args.Number(2), args.Number(3),
                           ClampFactor(args.Number(4))};
    out.Number(f(c));
    return out.Done();
}

// The segment of a ray: start, direction (not normalised) and length in
// arguments 1-7.
Segment ReadRay(const ScriptAPIArguments& args) {
    const Vector3 start = ReadVector(args, 0);
    // The direction's own length counts: direction (0, 0, 2) with length 5 reaches 10 units from
    // the start, not 5.
    return {start, start + ReadVector(args, 3) * args.Number(6)};
}

// The hit point at squared distance distanceSquared from the start, or
// three nils on a miss.
i32 PutRayHit(ScriptAPIResults& out, const Segment& ray, bool hit, float distanceSquared) {
    // A miss writes as many results as a hit, so what follows in a script's result list keeps its
    // place.
    if (!hit) {
        out.Nil();
        out.Nil();
        out.Nil();
        return out.Done();
    }
    // The intersection tests hand back a squared distance, hence the root, and the direction is
    // normalised so that the distance counts in units. From (0, 0, 0) towards (0, 0, 10) with a
    // squared distance of 16, the point is (0, 0, 4).
    PutVector(out, ray.start + Vector3::Normalize(ray.end - ray.start) * std::sqrt(distanceSquared));
    return out.Done();
}

// Rounds to the closer power of two, a tie going to the lower one: 7 gives 8, while 6, as far from
// 4 as from 8, gives 4.
u32 NearestPowerOfTwo(u32 b) {
    if (b == 0) {
        return 2;
    }
    // Clearing the lowest set bit leaves 0 only when there was just one, so powers of two, 1
    // included, come back unchanged. Zero would pass this test as well, which is why it is dealt
    // with first.
    if ((b & (b - 1)) == 0) {
        return b;
    }
    // This exit also keeps the loop finite: for a larger b, upper would be shifted out to 0 and
    // stay below b for ever.
    if (b > kLargestPowerOfTwo) {
        return kLargestPowerOfTwo;  // no power of two above it in 32 bits
    }
    // The smallest value that gets here is 3, so 4 is the first candidate above. For 5 the loop
    // stops at 8, which makes lower 4.
    u32 upper = 4;
    while (upper < b) {
        upper <<= 1;
    }
    const u32 lower = upper >> 1;
    // The strict comparison is what sends ties down. Both differences are positive here, since b
    // lies strictly between the two.
    return upper - b < b - lower ? upper : lower;
}

}  // namespace

i32 AIAPI::math::clamp(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::math_clamp, argc, arguments);
    ScriptAPIResults out(results);
    const float value = args.Number(0);
    const float low = args.Number(1);
    const float high = args.Number(2);
    // NaN fails the first comparison and gives the lower bound. The bounds are taken as given, not
    // put in order.
    out.Number(value > low ? (value < high ? value : high) : low);
    return out.Done();
}

i32 AIAPI::math::interpolate(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::math_interpolate, argc, arguments);
    ScriptAPIResults out(results);
    const float from = args.Number(0);
    // The clamped factor keeps the result from running past either end: from 10 to 20, a factor of
    // 0.25 gives 12.5 and a factor of 3 gives 20. vectorInterpolate does not clamp.
    out.Number(from + (args.Number(1) - from) * ClampFactor(args.Number(2)));
    return out.Done();
}

i32 AIAPI::math::sin(i32 argc, const Value* arguments, Value* results) {
    return Unary(Slot::math_sin, argc, arguments, results, [](float d) { return std::sin(d * kDegreesToRadians); });
}

i32 AIAPI::math::cos(i32 argc, const Value* arguments, Value* results) {
    return Unary(Slot::math_cos, argc, arguments, results, [](float d) { return std::cos(d * kDegreesToRadians); });
}

i32 AIAPI::math::tan(i32 argc, const Value* arguments, Value* results) {
    return Unary(Slot::math_tan, argc, arguments, results, [](float d) { return std::tan(d * kDegreesToRadians); });
}

i32 AIAPI::math::asin(i32 argc, const Value* arguments, Value* results) {
    // Outside -1..1 the library function gives NaN, which is passed on to the script; the same
    // holds for acos.
    return Unary(Slot::math_asin, argc, arguments, results, [](float v) { return std::asin(v) * kRadiansToDegrees; });
}

i32 AIAPI::math::acos(i32 argc, const Value* arguments, Value* results) {
    return Unary(Slot::math_acos, argc, arguments, results, [](float v) { return std::acos(v) * kRadiansToDegrees; });
}

i32 AIAPI::math::atan(i32 argc, const Value* arguments, Value* results) {
    // The result lies between -90 and 90 degrees; atan2 is the one that tells opposite directions
    // apart.
    return Unary(Slot::math_atan, argc, arguments, results, [](float v) { return std::atan(v) * kRadiansToDegrees; });
}

i32 AIAPI::math::atan2(i32 argc, const Value* arguments, Value* results) {
    // The y value comes first. Both signs are used, so the result covers the full circle from -180
    // to 180: y = 1 and x = -1 give 135.
    return Binary(Slot::math_atan2, argc, arguments, results,
                  [](float y, float x) { return std::atan2(y, x) * kRadiansToDegrees; });
}

i32 AIAPI::math::min(i32 argc, const Value* arguments, Value* results) {
    // If either argument is NaN the comparison fails and the second argument is returned,
    // whichever of the two it is. max behaves the same way.
    return Binary(Slot::math_min, argc, arguments, results, [](float a, float b) { return a < b ? a : b; });
}

i32 AIAPI::math::max(i32 argc, const Value* arguments, Value* results) {
    return Binary(Slot::math_max, argc, arguments, results, [](float a, float b) { return a > b ? a : b; });
}

i32 AIAPI::math::sqrt(i32 argc, const Value* arguments, Value* results) {
    // A negative number gives NaN; it is not raised to 0 as in the logarithms.
    return Unary(Slot::math_sqrt, argc, arguments, results, [](float v) { return std::sqrt(v); });
}

i32 AIAPI::math::setRandomSeed(i32 argc, const Value* arguments, Value*) {
    ScriptAPIArguments args(Slot::math_setRandomSeed, argc, arguments);
    // Into the generator's domain 1 .. 2^31 - 2: 2^31 - 1, where larger
    // seeds saturate, would never move.
    i64 seed = static_cast<i64>(args.Signed(0)) % kRandomModulus;
    // The remainder takes the sign of the dividend, so a negative seed is moved up by one modulus:
    // -5 becomes 2147483642.
    if (seed < 0) {
        seed += kRandomModulus;
    }
    // 0 is outside the generator's domain and is replaced by 1, so the seeds 0, 1 and 2147483647
    // all start the same sequence.
    Random::SetSeed(seed != 0 ? static_cast<i32>(seed) : 1);
    return 0;
}

i32 AIAPI::math::random(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::math_random, argc, arguments);
    const float low = args.Number(0);
    const float range = args.Number(1) - low;
    // When the bounds practically meet, low is returned without a draw and the generator does not
    // advance, so later numbers in a seeded sequence depend on this case. Reversed bounds work
    // too: from 5 to 1, a draw of 0.25 gives 4.
    return PutNumberInPlace(results, std::fabs(range) < kMathEpsilon ? low : low + range * Random::GetFloat());
}

i32 AIAPI::math::gaussianRandom(i32 argc, const Value* arguments, Value* results) {
    return Binary(Slot::math_gaussianRandom, argc, arguments, results,
                  [](float centre, float width) { return Random::GetSpread(centre, width); });
}

i32 AIAPI::math::pow(i32 argc, const Value* arguments, Value* results) {
    // A negative base with a fractional exponent gives NaN, as the library function does.
    return Binary(Slot::math_pow, argc, arguments, results, [](float b, float e) { return std::pow(b, e); });
}

i32 AIAPI::math::floor(i32 argc, const Value* arguments, Value* results) {
    // Rounds towards minus infinity, so -1.5 gives -2, where trunc gives -1.
    return Unary(Slot::math_floor, argc, arguments, results, [](float v) { return std::floor(v); });
}

i32 AIAPI::math::trunc(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::math_trunc, argc, arguments);
    ScriptAPIResults out(results);
    const float value = args.Number(0);
    const u32 decimals = args.Unsigned(1);
    if (decimals == 0) {
        // Floor for positive and ceiling for negative numbers both move towards zero. Without
        // decimals the scaling, and the rounding error it brings, is left out.
        out.Number(value >= 0.0f ? std::floor(value) : std::ceil(value));
    } else {
        const float p = std::pow(10.0f, static_cast<float>(decimals));
        // The digits to keep are shifted before the point, cut and shifted back: -1.29 with one
        // decimal becomes -12.9, then -12, then -1.2.
        out.Number((value >= 0.0f ? std::floor(value * p) : std::ceil(value * p)) / p);
    }
    return out.Done();
}

i32 AIAPI::math::round(i32 argc, const Value* arguments, Value* results) {
    return Unary(Slot::math_round, argc, arguments, results, [](float v) {
        const float r = std::floor(v);
        // Exactly one half goes down, towards minus infinity, and not away from zero: 2.5 gives 2
        // and -2.5 gives -3, while 2.75 gives 3 and -2.25 gives -2.
        return v - r > 0.5f ? r + 1.0f : r;
    });
}

i32 AIAPI::math::roundToNearestPowerOfTwo(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::math_roundToNearestPowerOfTwo, argc, arguments);
    ScriptAPIResults out(results);
    // An argument that is not numeric gives 2, the same answer as the number 0.
    out.Unsigned(args.Get(0).IsNumeric() ? NearestPowerOfTwo(args.Unsigned(0)) : 2u);
    return out.Done();
}

i32 AIAPI::math::ceil(i32 argc, const Value* arguments, Value* results) {
    return Unary(Slot::math_ceil, argc, arguments, results, [](float v) { return std::ceil(v); });
}

i32 AIAPI::math::abs(i32 argc, const Value* arguments, Value* results) {
    return Unary(Slot::math_abs, argc, arguments, results, [](float v) { return std::fabs(v); });
}

i32 AIAPI::math::mod(i32 argc, const Value* arguments, Value* results) {
    // A divisor close to zero gives 0, where fmod would give NaN for an exact zero. The result has
    // the sign of the value, not of the divisor: -7 mod 3 is -1.
    return Binary(Slot::math_mod, argc, arguments, results,
                  [](float v, float d) { return std::fabs(d) < kMathEpsilon ? 0.0f : std::fmod(v, d); });
}

i32 AIAPI::math::log(i32 argc, const Value* arguments, Value* results) {
    // Negative numbers are treated as 0 and so give minus infinity, not NaN. NaN itself fails the
    // comparison and passes through.
    return Unary(Slot::math_log, argc, arguments, results, [](float v) { return std::log(v < 0.0f ? 0.0f : v); });
}

i32 AIAPI::math::log10(i32 argc, const Value* arguments, Value* results) {
    // Same treatment of negative numbers as in log.
    return Unary(Slot::math_log10, argc, arguments, results,
                 [](float v) { return std::log10(v < 0.0f ? 0.0f : v); });
}

i32 AIAPI::math::evaluateBSpline(i32 argc, const Value* arguments, Value* results) {
    return Curve(Slot::math_evaluateBSpline, argc, arguments, results, [](const CurveArguments& c) {
        const float t = c.t;
        // The polynomial is grouped by powers of t. It starts at (p0 + 4 p1 + p2) / 6 and ends at
        // (p1 + 4 p2 + p3) / 6, so in general it only passes near the control values: 0, 6, 6, 0
        // start at 5. Sliding the four values along by one continues the curve without a gap.
        return kOneSixth * ((c.p0 + 4.0f * c.p1 + c.p2) + t * (3.0f * c.p2 - 3.0f * c.p0) +
                            t * t * (3.0f * c.p0 - 6.0f * c.p1 + 3.0f * c.p2) +
                            t * t * t * (-c.p0 + 3.0f * c.p1 - 3.0f * c.p2 + c.p3));
    });
}

i32 AIAPI::math::evaluateBezier(i32 argc, const Value* arguments, Value* results) {
    return Curve(Slot::math_evaluateBezier, argc, arguments, results, [](const CurveArguments& c) {
        const float t = c.t;
        // Starts exactly at p0 and, up to rounding, ends at p3; p1 and p2 only pull the curve
        // towards them. The values 0, 0, 1, 1 give 0.5 at t = 0.5.
        return c.p0 + 3.0f * t * (c.p1 - c.p0) + t * t * (3.0f * c.p0 - 6.0f * c.p1 + 3.0f * c.p2) +
               t * t * t * (-c.p0 + 3.0f * c.p1 - 3.0f * c.p2 + c.p3);
    });
}

i32 AIAPI::math::evaluateCatmullRom(i32 argc, const Value* arguments, Value* results) {
    return Curve(Slot::math_evaluateCatmullRom, argc, arguments, results, [](const CurveArguments& c) {
        const float t = c.t;
        // Runs from p1 to p2; p0 and p3 only shape the slopes at the ends, which is (p2 - p0) / 2
        // at the start. Sliding the values along by one gives a smooth path through every inner
        // value.
        return 0.5f * (2.0f * c.p1 + t * (c.p2 - c.p0) + t * t * (2.0f * c.p0 - 5.0f * c.p1 + 4.0f * c.p2 - c.p3) +
                       t * t * t * (-c.p0 + 3.0f * c.p1 - 3.0f * c.p2 + c.p3));
    });
}

i32 AIAPI::math::computeRayPlaneIntersection(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::math_computeRayPlaneIntersection, argc, arguments);
    ScriptAPIResults out(results);
    // The ray takes indices 0 to 6 in all three intersection functions, so the shape's own
    // arguments start at 7.
    const Segment ray = ReadRay(args);
    Vector3 normal = ReadVector(args, 7);
    float d = args.Number(10);
    const float lengthSquared = normal.LengthSquared();
    // The plane is brought to a unit normal before the test; one already close to unit length is
    // left as it is, which saves the root and its rounding.
    if (!(std::fabs(lengthSquared - 1.0f) < kMathEpsilon)) {
        // A normal of practically no length gets the factor 0, which avoids dividing by zero.
        const float k = lengthSquared > kZeroLengthSquared ? 1.0f / std::sqrt(lengthSquared) : 0.0f;
        normal = normal * k;
        // The normal and d must be scaled together to describe the same plane: (0, 2, 0) with d =
        // -6 becomes (0, 1, 0) with d = -3.
        d *= k;
    }
    float distanceSquared = 0.0f;
    const bool hit = ray.IntersectPlane(Plane{normal.x, normal.y, normal.z, d}, distanceSquared, false);
    return PutRayHit(out, ray, hit, distanceSquared);
}

i32 AIAPI::math::computeRaySphereIntersection(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::math_computeRaySphereIntersection, argc, arguments);
    ScriptAPIResults out(results);
    const Segment ray = ReadRay(args);
    float distanceSquared = 0.0f;
    // The centre is at indices 7 to 9 and the radius at 10.
    const bool hit = ray.IntersectSphere(Sphere{ReadVector(args, 7), args.Number(10)}, distanceSquared);
    return PutRayHit(out, ray, hit, distanceSquared);
}

i32 AIAPI::math::computeRayAABoxIntersection(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::math_computeRayAABoxIntersection, argc, arguments);
    ScriptAPIResults out(results);
    const Segment ray = ReadRay(args);
    const Vector3 a = ReadVector(args, 7);
    const Vector3 b = ReadVector(args, 10);
    // Corners in either order give the same box.
    auto order = [](float p, float q, float& low, float& high) {
        low = p <= q ? p : q;
        high = p <= q ? q : p;
    };
    // Each axis is put in order by itself, so any two opposite corners will do, not just the
    // lowest and the highest. Corner values 5 and 2 on x give a box from 2 to 5.
    Box box;
    order(a.x, b.x, box.min.x, box.max.x);
    order(a.y, b.y, box.min.y, box.max.y);
    order(a.z, b.z, box.min.z, box.max.z);
    float distanceSquared = 0.0f;
    const bool hit = ray.IntersectBox(box, distanceSquared);
    return PutRayHit(out, ray, hit, distanceSquared);
}

i32 AIAPI::math::vectorAdd(i32 argc, const Value* arguments, Value* results) {
    return VectorPair(Slot::math_vectorAdd, argc, arguments, results,
                      [](const Vector3& a, const Vector3& b) { return a + b; });
}

i32 AIAPI::math::vectorSubtract(i32 argc, const Value* arguments, Value* results) {
    // The second vector is taken from the first.
    return VectorPair(Slot::math_vectorSubtract, argc, arguments, results,
                      [](const Vector3& a, const Vector3& b) { return a - b; });
}

i32 AIAPI::math::vectorDotProduct(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::math_vectorDotProduct, argc, arguments);
    ScriptAPIResults out(results);
    // One number and not a vector, so this does not go through VectorPair.
    out.Number(Vector3::Dot(ReadVector(args, 0), ReadVector(args, 3)));
    return out.Done();
}

i32 AIAPI::math::vectorCrossProduct(i32 argc, const Value* arguments, Value* results) {
    // The order of the vectors matters: swapping them turns the result around.
    return VectorPair(Slot::math_vectorCrossProduct, argc, arguments, results,
                      [](const Vector3& a, const Vector3& b) { return Vector3::Cross(a, b); });
}

i32 AIAPI::math::vectorNormalize(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::math_vectorNormalize, argc, arguments);
    ScriptAPIResults out(results);
    PutVector(out, Vector3::Normalize(ReadVector(args, 0)));
    return out.Done();
}

i32 AIAPI::math::vectorLength(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::math_vectorLength, argc, arguments);
    ScriptAPIResults out(results);
    out.Number(ReadVector(args, 0).Length());
    return out.Done();
}

i32 AIAPI::math::vectorScale(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::math_vectorScale, argc, arguments);
    ScriptAPIResults out(results);
    PutVector(out, ReadVector(args, 0) * args.Number(3));
    // The factor follows the vector, at index 3; a negative one reverses the direction.
    return out.Done();
}

i32 AIAPI::math::vectorInterpolate(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::math_vectorInterpolate, argc, arguments);
    ScriptAPIResults out(results);
    const Vector3 from = ReadVector(args, 0);
    // The factor is used unclamped, unlike in interpolate, so values outside 0..1 extrapolate:
    // from 0 to 10, a factor of 1.5 gives 15.
    PutVector(out, from + (ReadVector(args, 3) - from) * args.Number(6));
    return out.Done();
}

i32 AIAPI::math::vectorReflect(i32 argc, const Value* arguments, Value* results) {
    return VectorPair(Slot::math_vectorReflect, argc, arguments, results, [](const Vector3& v, const Vector3& n) {
        // Takes away twice the part of v along n. That is a mirror image only if n has unit
        // length, which is not enforced here: (1, -1, 0) on (0, 1, 0) gives (1, 1, 0), but with n
        // = (0, 2, 0) it would give (1, 7, 0).
        return v - n * (2.0f * Vector3::Dot(v, n));
    });
}

i32 AIAPI::math::vectorSetLength(i32 argc, const Value* arguments, Value* results) {
    ScriptAPIArguments args(Slot::math_vectorSetLength, argc, arguments);
    ScriptAPIResults out(results);
    // Normalising first makes the result independent of the old length: (0, 0, 4) set to 3 becomes
    // (0, 0, 3). A negative length turns the vector around.
    PutVector(out, Vector3::Normalize(ReadVector(args, 0)) * args.Number(3));
    return out.Done();
}
