/*
 * Checks noise, oscillator waves, polygon area, box overlap and interpolation against values that
 * can be worked out by hand. The noise tests call Noise::Init first, because the noise functions
 * and table getters are static and work on shared tables. The remaining tests keep their inputs in
 * local arrays and objects, so they do not depend on one another or on any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EngineCore/LowLevel/Core/Math/Math.h"
#include "EngineCore/LowLevel/Core/Math/Noise.h"
#include "EngineCore/LowLevel/Core/Math/Oscillator.h"
#include "EngineCore/LowLevel/Core/Math/Polygon.h"

namespace {

TEST(NoiseTest, TablesAfterInit) {
    ASSERT_TRUE(Noise::Init());
    std::vector<int> seen(Noise::kSize, 0);
    for (u32 i = 0; i < Noise::kSize; ++i) {
        const i32 p = Noise::GetPermutation(i);
        ASSERT_GE(p, 0);
        ASSERT_LT(p, static_cast<i32>(Noise::kSize));
        ++seen[p];
    }
    // A count of one for each value proves a true permutation: a duplicate would leave another
    // value at zero.
    for (int count : seen) {
        ASSERT_EQ(count, 1);
    }
    // The tables repeat after kSize entries and carry two more past the second copy. The reads
    // here reach index 2 * kSize + 1, so a lookup may add small offsets to a wrapped index without
    // wrapping again.
    for (u32 i = 0; i < Noise::kSize + 2; ++i) {
        ASSERT_EQ(Noise::GetPermutation(Noise::kSize + i), Noise::GetPermutation(i));
        ASSERT_EQ(Noise::GetGradient1(Noise::kSize + i), Noise::GetGradient1(i));
        ASSERT_EQ(Noise::GetGradient3(Noise::kSize + i)[2], Noise::GetGradient3(i)[2]);
    }
    for (u32 i = 0; i < Noise::kTableSize; ++i) {
        const float g1 = Noise::GetGradient1(i);
        ASSERT_GE(g1, -1.0f);
        ASSERT_LT(g1, 1.0f);
        const float* g = Noise::GetGradient3(i);
        const float length = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
        // Length zero is accepted because such a vector cannot be normalised.
        ASSERT_TRUE(length == 0.0f || std::fabs(length - 1.0f) < 1e-5f) << i;
    }
}

TEST(NoiseTest, ZeroAtLatticeAndBounded) {
    ASSERT_TRUE(Noise::Init());
    // Gradient noise vanishes at whole coordinates, since the offset to the lattice point is zero
    // there. Negative and large coordinates are included because they have to be wrapped into the
    // tables first.
    for (float x : {-3.0f, 0.0f, 1.0f, 17.0f, 255.0f, 300.0f}) {
        EXPECT_EQ(Noise::Noise1(x), 0.0f) << x;
        EXPECT_EQ(Noise::Noise2(x, 2.0f), 0.0f) << x;
        EXPECT_EQ(Noise::Noise3(x, 2.0f, -5.0f), 0.0f) << x;
    }
    bool varies = false;
    for (int i = 0; i < 1000; ++i) {
        const float x = i * 0.137f - 50.0f;
        const float n1 = Noise::Noise1(x);
        const float n3 = Noise::Noise3(x, x * 0.5f, -x);
        ASSERT_LE(std::fabs(n1), 1.5f);
        ASSERT_LE(std::fabs(n3), 1.5f);
        // The bounds alone would accept a function that returns 0 throughout, so at least one
        // sample has to differ from 0.
        varies = varies || n1 != 0.0f;
    }
    EXPECT_TRUE(varies);
    // Out-of-range coordinates index inside the tables (checked by the
    // sanitizer build); the value itself is meaningless.
    volatile float far = Noise::Noise3(1e30f, -1e30f, NAN) + Noise::Noise2(-1e30f, INFINITY);
    (void)far;
}

TEST(NoiseTest, TurbulenceSumsOctaves) {
    ASSERT_TRUE(Noise::Init());
    EXPECT_EQ(Noise::Turbulence1(0.3f, 0), 0.0f);
    EXPECT_EQ(Noise::Turbulence2(0.3f, 0.7f, 0), 0.0f);
    EXPECT_EQ(Noise::Turbulence3(0.3f, 0.7f, 0.1f, 0), 0.0f);
    EXPECT_EQ(Noise::Turbulence1(0.3f, 1), Noise::Noise1(0.3f));
    // The last argument is the highest frequency, halved down to 1, with each octave divided by
    // its frequency. For 4, the coordinate 0.3 is sampled at 1.2, 0.6 and 0.3 with weights 1/4,
    // 1/2 and 1. For 0 there is no octave, hence the zeros above.
    EXPECT_FLOAT_EQ(Noise::Turbulence2(0.3f, 0.7f, 4),
                    Noise::Noise2(1.2f, 2.8f) / 4 + Noise::Noise2(0.6f, 1.4f) / 2 + Noise::Noise2(0.3f, 0.7f));
}

TEST(OscillatorTest, WavesAtQuarterPhases) {
    struct Case {
        u8 kind;
        float p;
        float value;
    };
    // The last column is the bare wave, and the result is base + amplitude * wave: a triangle at
    // phase 0 gives 2 + 3 * -1 = -1. Triangle and square run from -1 to 1, the sawtooths from 0 to
    // 1. Unknown kinds such as 7 add nothing and leave the base.
    const Case cases[] = {
        {Oscillator::kKindTriangle, 0.0f, -1.0f},
        {Oscillator::kKindTriangle, 0.25f, 0.0f},
        {Oscillator::kKindTriangle, 0.5f, 1.0f},
        {Oscillator::kKindTriangle, 0.75f, 0.0f},
        {Oscillator::kKindSquare, 0.0f, 1.0f},
        {Oscillator::kKindSquare, 0.25f, 1.0f},
        {Oscillator::kKindSquare, 0.5f, -1.0f},
        {Oscillator::kKindSquare, 0.75f, -1.0f},
        {Oscillator::kKindConstant, 0.3f, 1.0f},
        {Oscillator::kKindSawtoothUp, 0.25f, 0.25f},
        {Oscillator::kKindSawtoothDown, 0.25f, 0.75f},
        {Oscillator::kKindSine, 0.25f, 1.0f},
        {7, 0.25f, 0.0f},
        {255, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        Oscillator o;
        o.kind = c.kind;
        o.base = 2.0f;
        o.amplitude = 3.0f;
        o.phase = c.p;
        o.frequency = 0.5f;
        // Two seconds at 0.5 Hz is one whole period.
        EXPECT_NEAR(o.Evaluate(2.0f), 2.0f + 3.0f * c.value, 1e-5f) << int(c.kind) << " p=" << c.p;
    }
    // fmod keeps the sign: a negative phase stays negative.
    Oscillator o;
    o.kind = Oscillator::kKindSawtoothUp;
    o.amplitude = 1.0f;
    o.phase = -0.25f;
    EXPECT_FLOAT_EQ(o.Evaluate(0.0f), -0.25f);
}

TEST(PolygonTest, UnitSquareInAnyOrientation) {
    // Corners are packed x, y, z triples listed in order around the outline.
    const float xy[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const float yz[] = {5, 0, 0, 5, 0, 1, 5, 1, 1, 5, 1, 0};
    const float s = std::sqrt(0.5f);
    // One side runs to (s, s, 0), which has length 1, and the other is 1 along z. The area is 1 in
    // a plane that is not aligned with two coordinate axes.
    const float tilted[] = {0, 0, 0, s, s, 0, s, s, 1, 0, 0, 1};
    EXPECT_FLOAT_EQ(Polygon::ComputeArea(xy, 4), 1.0f);
    EXPECT_FLOAT_EQ(Polygon::ComputeArea(yz, 4), 1.0f);
    EXPECT_FLOAT_EQ(Polygon::ComputeArea(tilted, 4), 1.0f);
    // A right triangle with legs 2 and 3 has area 3.
    const float triangle[] = {0, 0, 0, 2, 0, 0, 0, 0, 3};
    EXPECT_FLOAT_EQ(Polygon::ComputeArea(triangle, 3), 3.0f);
    EXPECT_EQ(Polygon::ComputeArea(xy, 0), 0.0f);
}

TEST(MathTest, OrientedBoxesSeparationAlongEachAxisKind) {
    const float half[] = {0.5f, 0.5f, 0.5f};
    const float identity[] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float origin[] = {0, 0, 0};
    struct Case {
        float x;
        bool intersect;
    };
    // Half extents of 0.5 make the boxes touch at a distance of 1, and touching counts as
    // intersecting. Both signs are tried because the centre distance must be compared by its
    // absolute value.
    for (const Case& c : {Case{1.0f, true}, Case{1.01f, false}, Case{-0.99f, true}, Case{-1.01f, false}}) {
        const float centre[] = {c.x, 0, 0};
        EXPECT_EQ(Math::OrientedBoxesIntersect(half, origin, identity, half, centre, identity), c.intersect) << c.x;
    }
    // B turned 45 degrees about z: its corner reaches 0.5 + 0.7071.
    const float r = std::sqrt(0.5f);
    const float turned[] = {r, r, 0, -r, r, 0, 0, 0, 1};
    // The combined reach along x is 1.2071, so 1.2 still overlaps and 1.21 no longer does.
    const float near[] = {1.2f, 0, 0};
    const float far[] = {1.21f, 0, 0};
    EXPECT_TRUE(Math::OrientedBoxesIntersect(half, origin, identity, half, near, turned));
    EXPECT_FALSE(Math::OrientedBoxesIntersect(half, origin, identity, half, far, turned));
    // Separated only by an edge-edge axis: two boxes turned on different
    // axes, diagonally apart.
    const float turnedX[] = {1, 0, 0, 0, r, r, 0, -r, r};
    const float diagonal[] = {1.3f, 0, 1.3f};
    EXPECT_FALSE(Math::OrientedBoxesIntersect(half, origin, turned, half, diagonal, turnedX));
}

TEST(MathTest, Lerp) {
    // 2 + 0.25 * (6 - 2) = 3.
    EXPECT_EQ(Math::Lerp(2.0f, 6.0f, 0.25f), 3.0f);
    float out3[3];
    Math::Lerp(out3, {0, 1, 2}, {4, 5, 6}, 0.5f);
    EXPECT_EQ(out3[0], 2.0f);
    EXPECT_EQ(out3[2], 4.0f);
    float out2[2];
    // A factor of 1 has to land exactly on the end point, also when a component decreases.
    Math::Lerp(out2, {1, 1}, {3, -1}, 1.0f);
    EXPECT_EQ(out2[0], 3.0f);
    EXPECT_EQ(out2[1], -1.0f);
}

}  // namespace
