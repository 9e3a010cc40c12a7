// FFTransform::Compute of 1024 16-bit samples with real output against
// FFTW's single-precision real-to-complex transform of the same block
// (plan made once, FFTW_ESTIMATE).

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <vector>

#include "EngineCore/LowLevel/Core/Math/FFTransform.h"

namespace {

constexpr int kCount = 1024;

const std::vector<u8>& Block() {
    // Built at the first call and shared afterwards, so both benchmarks transform identical
    // samples.
    static const std::vector<u8> bytes = [] {
        std::vector<u8> b(kCount * 2);
        for (int i = 0; i < kCount; ++i) {
            // The amplitudes add up to at most 12000, well inside 16 bits, so the cast cannot
            // overflow.
            const auto v = static_cast<i16>(std::lround(9000.0 * std::sin(i * 0.07) + 3000.0 * std::cos(i * 0.9)));
            // Low byte first. Sample 0 is 3000, or 0x0BB8, stored as B8 then 0B.
            b[2 * i] = static_cast<u8>(static_cast<u16>(v) & 0xFF);
            b[2 * i + 1] = static_cast<u8>(static_cast<u16>(v) >> 8);
        }
        return b;
    }();
    return bytes;
}

void Ours_Compute1024(benchmark::State& state) {
    FFTransform fft;
    fft.Create(22050, 2048);
    const std::vector<u8>& bytes = Block();
    for (auto _ : state) {
        FFTransformInput input;
        input.data = bytes.data();
        input.byteLength = kCount * 2;
        input.bytesPerSample = 2;
        benchmark::DoNotOptimize(fft.Compute(input, true));
        benchmark::DoNotOptimize(fft.GetOutput()[3]);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCount);
}
BENCHMARK(Ours_Compute1024);

void Peer_Compute1024(benchmark::State& state) {
    float* in = fftwf_alloc_real(kCount);
    // A real transform of n samples has n / 2 + 1 distinct bins, here 513.
    fftwf_complex* out = fftwf_alloc_complex(kCount / 2 + 1);
    // Planning stays outside the loop, so only the load and the execution are timed.
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(kCount, in, out, FFTW_ESTIMATE);
    const std::vector<u8>& bytes = Block();
    for (auto _ : state) {
        // The same load from 16-bit samples.
        for (int i = 0; i < kCount; ++i) {
            // Joins B8 and 0B back into 0x0BB8. Going through u16 to i16 restores the sign of
            // negative samples before the conversion to float.
            in[i] = static_cast<float>(static_cast<i16>(static_cast<u16>(bytes[2 * i] | (bytes[2 * i + 1] << 8))));
        }
        fftwf_execute(plan);
        benchmark::DoNotOptimize(out[3][0]);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCount);
    fftwf_destroy_plan(plan);
    fftwf_free(out);
    fftwf_free(in);
}
BENCHMARK(Peer_Compute1024);

}  // namespace
