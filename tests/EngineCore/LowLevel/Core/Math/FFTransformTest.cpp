/*
 * Checks FFTransform on 16-bit PCM blocks whose spectra are known by hand or summed directly in
 * double precision. Pcm16 turns samples into bytes, Describe wraps the bytes in an input, and
 * Compute fills the bins that GetOutput exposes. Create has to come before Compute. Compute also
 * moves the input's position forward, so a block that is transformed twice is described anew for
 * the second call.
 */
#include "EngineCore/LowLevel/Core/Math/FFTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Memory.h"

namespace {

// Writes two bytes per sample, low byte first. Going through u16 keeps the bit pattern of negative
// values: -2 is 0xFFFE and becomes FE FF.
std::vector<u8> Pcm16(const std::vector<i16>& samples) {
    std::vector<u8> bytes(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        bytes[2 * i] = static_cast<u8>(static_cast<u16>(samples[i]) & 0xFF);
        bytes[2 * i + 1] = static_cast<u8>(static_cast<u16>(samples[i]) >> 8);
    }
    return bytes;
}

// The input borrows the vector's storage, so the vector has to outlive it. The length is in bytes,
// not samples.
FFTransformInput Describe(const std::vector<u8>& bytes) {
    FFTransformInput input;
    input.data = bytes.data();
    input.byteLength = static_cast<i32>(bytes.size());
    input.bytesPerSample = 2;
    return input;
}

TEST(FFTransform, ImpulseGivesFlatRealBins) {
    FFTransform fft;
    ASSERT_TRUE(fft.Create(11025, 2048));
    const std::vector<u8> bytes = Pcm16({1000, 0, 0, 0, 0, 0, 0, 0});
    FFTransformInput input = Describe(bytes);
    ASSERT_TRUE(fft.Compute(input, true));
    EXPECT_EQ(fft.GetCount(), 8);
    // An impulse of 1000 sums to 1000 in each bin, and the scale 2 / n with n = 8 turns that into
    // 250.
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(fft.GetOutput()[k], 250.0f, 1e-3f) << k;
    }
    EXPECT_EQ(input.position, 16);
}

TEST(FFTransform, CosineLandsInItsBin) {
    FFTransform fft;
    ASSERT_TRUE(fft.Create(11025, 2048));
    std::vector<i16> samples(256);
    for (int i = 0; i < 256; ++i) {
        // Four whole periods fit in 256 samples, so the signal stays in bin 4. Its sum is 10000 *
        // 128, which 2 / 256 brings back to the amplitude. Rounding to integers leaves a small
        // residue, which the tolerances allow for.
        samples[i] = static_cast<i16>(std::lround(10000.0 * std::cos(2.0 * M_PI * 4.0 * i / 256.0)));
    }
    const std::vector<u8> bytes = Pcm16(samples);
    FFTransformInput input = Describe(bytes);
    ASSERT_TRUE(fft.Compute(input, true));
    for (int k = 0; k < 128; ++k) {
        if (k == 4) {
            EXPECT_NEAR(fft.GetOutput()[k], 10000.0f, 5.0f);
        } else {
            EXPECT_LE(std::fabs(fft.GetOutput()[k]), 2.0f) << k;
        }
    }
}

TEST(FFTransform, RandomBlocksMatchADirectTransform) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> value(-32768, 32767);
    FFTransform fft;
    ASSERT_TRUE(fft.Create(22050, 2048));
    for (int n : {16, 128, 1024}) {
        std::vector<i16> samples(n);
        for (i16& s : samples) {
            s = static_cast<i16>(value(random));
        }
        const std::vector<u8> bytes = Pcm16(samples);
        for (bool real : {true, false}) {
            FFTransformInput input = Describe(bytes);
            ASSERT_TRUE(fft.Compute(input, real));
            double largest = 0.0;
            std::vector<double> expected(n / 2);
            for (int k = 0; k < n / 2; ++k) {
                double re = 0.0;
                double im = 0.0;
                for (int t = 0; t < n; ++t) {
                    re += samples[t] * std::cos(2.0 * M_PI * k * t / n);
                    im -= samples[t] * std::sin(2.0 * M_PI * k * t / n);
                }
                // Bins are scaled by 2 / n, except that bin 0 takes 1 / n in magnitude mode. Real
                // mode keeps 2 / n there too.
                const double scale = (!real && k == 0) ? 1.0 / n : 2.0 / n;
                expected[k] = scale * (real ? re : std::sqrt(re * re + im * im));
                // The tolerance is relative to the largest bin, so the whole spectrum is summed
                // before the first comparison.
                largest = std::max(largest, std::fabs(expected[k]));
            }
            // The magnitude's one Newton step is good to about 0.18 %.
            const double tolerance = real ? 1e-3 * largest : 2e-3 * largest;
            for (int k = 0; k < n / 2; ++k) {
                EXPECT_NEAR(fft.GetOutput()[k], expected[k], tolerance) << n << " " << real << " " << k;
            }
        }
    }
}

TEST(FFTransform, CountsAgainstCapacityAndShape) {
    FFTransform fft;
    ASSERT_TRUE(fft.Create(11025, 2048));
    std::vector<u8> bytes(8192, 0);
    struct Case {
        i32 byteLength;
        u8 interleaved;
        bool ok;
        i32 count;
    };
    // At two bytes a sample, 4096 bytes are 2048 samples and just fit, while 8192 bytes are 4096
    // and do not. Interleaving makes a frame four bytes, so 8192 fit again. Six bytes are 3
    // samples, which is not a power of two.
    const Case cases[] = {{4096, 0, true, 2048}, {8192, 0, false, 0}, {8192, 1, true, 2048}, {6, 0, false, 0}};
    for (const Case& c : cases) {
        FFTransformInput input;
        input.data = bytes.data();
        input.byteLength = c.byteLength;
        input.interleaved = c.interleaved;
        EXPECT_EQ(fft.Compute(input, false), c.ok) << c.byteLength;
        if (c.ok) {
            EXPECT_EQ(fft.GetCount(), c.count);
        }
    }
    FFTransformInput empty;
    EXPECT_TRUE(fft.Compute(empty, false)) << "no data computes nothing";
    FFTransform uncreated;
    FFTransformInput input = Describe(bytes);
    EXPECT_FALSE(uncreated.Compute(input, false));
}

TEST(FFTransform, SecondChannelOfInterleavedPairs) {
    FFTransform fft;
    ASSERT_TRUE(fft.Create(11025, 2048));
    // Left silent, right an impulse of 800.
    const std::vector<u8> bytes = Pcm16({0, 800, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    FFTransformInput input = Describe(bytes);
    input.interleaved = 1;
    input.channel = 1;
    ASSERT_TRUE(fft.Compute(input, true));
    EXPECT_EQ(fft.GetCount(), 8);
    EXPECT_EQ(input.position, 32) << "4 bytes a sample";
    // The right channel's impulse over 8 frames gives 800 * 2 / 8 = 200. Reading the left channel
    // would give 0.
    EXPECT_NEAR(fft.GetOutput()[0], 200.0f, 1e-3f);
    EXPECT_NEAR(fft.GetOutput()[3], 200.0f, 1e-3f);
}

TEST(FFTransform, ZeroBinMagnitudeAndNoAllocation) {
    FFTransform fft;
    ASSERT_TRUE(fft.Create(11025, 2048));
    std::vector<u8> bytes(2048, 0);
    FFTransformInput input = Describe(bytes);
    // Taken after Create, so that its allocations do not count against Compute.
    const i32 before = Memory::GetAllocationCount();
    ASSERT_TRUE(fft.Compute(input, false));
    EXPECT_EQ(Memory::GetAllocationCount(), before);
    // Silence makes the squared magnitudes zero. A NaN from taking their root would fail this
    // comparison as well.
    for (int k = 0; k < 512; ++k) {
        EXPECT_NEAR(fft.GetOutput()[k], 0.0f, 1e-6f) << k;
    }
    fft.Destroy();
    EXPECT_FALSE(fft.Compute(input, false));
}

}  // namespace
