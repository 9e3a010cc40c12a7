/*
 * Checks a two-dimensional inverse transform over n by n grids of interleaved real and imaginary
 * floats. SetSize allocates the output grids, SetInput attaches the caller's buffer, Transform
 * fills the grids, and Normalize then maps the real grid in place into 0..1. The buffer is read
 * again on each Transform, so it must stay alive, and editing it needs no second SetInput.
 */
#include "EngineCore/LowLevel/Core/Math/IFFTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "support/RefusingAllocator.h"

namespace {

TEST(IFFTransform, SizesMustBePowersOfTwo) {
    IFFTransform fft;
    // Before a valid size is set, the size reads -1 and both working calls fail instead of
    // touching missing grids.
    EXPECT_EQ(fft.GetSize(), -1);
    EXPECT_FALSE(fft.Transform());
    EXPECT_FALSE(fft.Normalize(0));
    for (i32 bad : {48, 0, -4, 3}) {
        EXPECT_FALSE(fft.SetSize(bad)) << bad;
        EXPECT_EQ(fft.GetSize(), -1) << bad;
    }
    EXPECT_TRUE(fft.SetSize(64));
    EXPECT_EQ(fft.GetSize(), 64);
    EXPECT_FALSE(fft.SetInput(nullptr));
    EXPECT_EQ(fft.GetInput(), nullptr);
}

TEST(IFFTransform, DeltaAndSingleValue) {
    const i32 n = 8;
    std::vector<float> input(2 * n * n, 0.0f);
    input[0] = 1.0f;
    IFFTransform fft;
    ASSERT_TRUE(fft.SetSize(n));
    ASSERT_TRUE(fft.SetInput(input.data()));
    ASSERT_TRUE(fft.Transform());
    for (i32 r = 0; r < n; ++r) {
        for (i32 q = 0; q < n; ++q) {
            // The bare sum of a delta is 1 everywhere. The real output carries the sign -(-1)^(r +
            // q), so cells with an even r + q hold -1 and the others 1.
            EXPECT_FLOAT_EQ(fft.GetValue(r, q), (r + q) % 2 == 0 ? -1.0f : 1.0f) << r << " " << q;
        }
    }

    const float single[2] = {2.5f, -1.0f};
    IFFTransform one;
    ASSERT_TRUE(one.SetSize(1));
    one.SetInput(single);
    ASSERT_TRUE(one.Transform());
    // A single value passes through unchanged except for that sign, which the imaginary part does
    // not get.
    EXPECT_EQ(one.GetValue(0, 0), -2.5f);
    EXPECT_EQ(one.GetImaginary()[0], -1.0f);
}

TEST(IFFTransform, MatchesTheDirectSum) {
    const i32 n = 8;
    std::mt19937 random(4);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> input(2 * n * n);
    for (float& v : input) {
        v = value(random);
    }
    IFFTransform fft;
    ASSERT_TRUE(fft.SetSize(n));
    fft.SetInput(input.data());
    ASSERT_TRUE(fft.Transform());
    double largest = 0.0;
    std::vector<std::complex<double>> expected(n * n);
    for (i32 r = 0; r < n; ++r) {
        for (i32 q = 0; q < n; ++q) {
            std::complex<double> sum = 0.0;
            for (i32 k = 0; k < n; ++k) {
                for (i32 l = 0; l < n; ++l) {
                    // The exponent is positive and no 1 / n² factor is applied, so this is the
                    // unscaled inverse transform.
                    const double angle = 2.0 * M_PI * (r * k + q * l) / n;
                    sum += std::complex<double>(input[2 * (k * n + l)], input[2 * (k * n + l) + 1]) *
                           std::polar(1.0, angle);
                }
            }
            expected[r * n + q] = sum;
            largest = std::max(largest, std::abs(sum));
        }
    }
    for (i32 r = 0; r < n; ++r) {
        for (i32 q = 0; q < n; ++q) {
            const double sign = (r + q) % 2 == 0 ? -1.0 : 1.0;
            EXPECT_NEAR(fft.GetValue(r, q), sign * expected[r * n + q].real(), 1e-4 * largest) << r << " " << q;
            EXPECT_NEAR(fft.GetImaginary()[r * n + q], expected[r * n + q].imag(), 1e-4 * largest) << r << " " << q;
        }
    }
}

TEST(IFFTransform, Normalize) {
    const i32 n = 2;
    float input[8] = {};
    IFFTransform fft;
    ASSERT_TRUE(fft.SetSize(n));
    fft.SetInput(input);
    ASSERT_TRUE(fft.Transform());
    // An all-zero grid has a peak of 0. It must come out as the midpoint 0.5, not as the result of
    // dividing by zero.
    ASSERT_TRUE(fft.Normalize(0));
    for (i32 i = 0; i < n * n; ++i) {
        EXPECT_FLOAT_EQ(fft.GetReal()[i], 0.5f);
    }

    // Real outputs of a delta of height h are -h, h, h, -h.
    input[0] = 2.0f;
    // Normalize has overwritten the real grid, so another Transform is needed before it may run
    // again.
    fft.Transform();
    // With a peak of 2, v maps to (v + 2) / 4, so -2 becomes 0 and 2 becomes 1. The height of 3
    // below would give -0.25 and 1.25.
    fft.Normalize(2);
    EXPECT_FLOAT_EQ(fft.GetValue(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(fft.GetValue(0, 1), 1.0f);
    input[0] = 3.0f;
    fft.Transform();
    fft.Normalize(2);
    EXPECT_FLOAT_EQ(fft.GetValue(0, 1), 1.0f) << "clamped";
    EXPECT_FLOAT_EQ(fft.GetValue(0, 0), 0.0f) << "clamped";

    // The automatic peak only grows: after a peak of 4, a peak of 1 maps 1 to about 5/8.
    input[0] = 4.0f;
    fft.Transform();
    fft.Normalize(0);
    EXPECT_NEAR(fft.GetValue(0, 1), 1.0f, 1e-6f);
    input[0] = 1.0f;
    fft.Transform();
    fft.Normalize(0);
    // The peak is still 4, so 1 maps to (1 + 4) / 8.
    EXPECT_NEAR(fft.GetValue(0, 1), 0.625f, 1e-6f);
}

TEST(IFFTransform, AllocationFailureIsReported) {
    IFFTransform fft;
    float input[2 * 16 * 16] = {};
    fft.SetInput(input);
    {
        RefusingAllocator refuse;
        EXPECT_FALSE(fft.SetSize(16));
    }
    EXPECT_FALSE(fft.Transform());
    EXPECT_FALSE(fft.Normalize(0));
    {
        // One allocation goes through and the next is refused. Transform needs both grids,
        // Normalize just the real one.
        RefusingAllocator refuseSecond(1);
        EXPECT_FALSE(fft.SetSize(8)) << "second grid refused";
    }
    EXPECT_FALSE(fft.Transform());
    EXPECT_TRUE(fft.Normalize(0)) << "the real grid exists";
    // N * N floats beyond 4 GiB cannot be allocated.
    EXPECT_FALSE(fft.SetSize(1 << 15));
    // A failed SetSize does not spoil the object: a later one succeeds, and the input attached at
    // the start is still in use.
    EXPECT_TRUE(fft.SetSize(16));
    EXPECT_TRUE(fft.Transform());
}

}  // namespace
