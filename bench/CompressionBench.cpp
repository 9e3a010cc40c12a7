// Compression::Uncompress against zlib's uncompress and libdeflate's zlib
// decoder (4 MiB), and Compression::UncompressUCL against the direct call.

#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <ucl/ucl.h>
#include <zlib.h>

#include <vector>

#include "EngineCore/LowLevel/Core/Files/Compression.h"
#include "support/BenchSize.h"

namespace {

// 4 MiB; smaller in the smoke run.
const size_t kPlainSize = BenchSize(4 << 20, 256 << 10);

// The fixed seed gives the same bytes on every run, so each decoder works on equal data. Each step
// takes either a raw byte or a letter of kWords, which leaves matches and literals for the packers
// without making the text trivially repetitive.
std::vector<u8> MakePlain() {
    static const char kWords[] = "stone tower worker priest boat fire water earth air ";
    std::vector<u8> bytes(kPlainSize);
    u32 state = 3;
    for (size_t i = 0; i < bytes.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        // When the top three bits are zero, one state value in eight, a raw byte goes in.
        // Otherwise the index drifts through the 52 characters of kWords, and the modulus leaves
        // out the closing null. The first state is 1018897798, whose top byte is 60; (0 + 60) % 52
        // is 8, the 'w' of "tower".
        bytes[i] =
            (state >> 29) == 0 ? static_cast<u8>(state >> 16) : static_cast<u8>(kWords[(i + (state >> 24)) % 52]);
    }
    return bytes;
}

const std::vector<u8>& Zlib() {
    // Packed on the first call and kept, so later callers share one buffer and compression stays
    // outside the timed loops.
    static const std::vector<u8> packed = [] {
        const std::vector<u8> plain = MakePlain();
        std::vector<u8> out(compressBound(plain.size()));
        // Goes in as the room in the buffer and comes back as the bytes written, which the resize
        // then trims to.
        uLongf length = out.size();
        compress2(out.data(), &length, plain.data(), plain.size(), 9);
        out.resize(length);
        return out;
    }();
    return packed;
}

const std::vector<u8>& UCL() {
    static const std::vector<u8> packed = [] {
        const std::vector<u8> plain = MakePlain();
        ucl_init();
        // Data that does not pack can grow under UCL, so the buffer has an eighth and 256 bytes
        // more than the input: 4718848 bytes for 4 MiB.
        std::vector<u8> out(plain.size() + plain.size() / 8 + 256);
        ucl_uint length = static_cast<ucl_uint>(out.size());
        ucl_nrv2b_99_compress(plain.data(), static_cast<ucl_uint>(plain.size()), out.data(), &length, nullptr, 7,
                              nullptr, nullptr);
        out.resize(length);
        return out;
    }();
    return packed;
}

void Ours_Uncompress(benchmark::State& state) {
    const std::vector<u8>& in = Zlib();
    std::vector<u8> out(kPlainSize);
    for (auto _ : state) {
        // Set afresh each pass, because the call gets its address and may change it.
        u32 length = static_cast<u32>(out.size());
        benchmark::DoNotOptimize(Compression::Uncompress(in.data(), static_cast<u32>(in.size()), out.data(), &length));
    }
    // Counts plain bytes, not packed ones, so the rates of decoders with different packed sizes
    // can be compared.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPlainSize));
}
BENCHMARK(Ours_Uncompress);
// The same decode again, as the partner of the libdeflate peer.
BENCHMARK(Ours_Uncompress)->Name("Ours_UncompressLibdeflate");

void Peer_Uncompress(benchmark::State& state) {
    const std::vector<u8>& in = Zlib();
    std::vector<u8> out(kPlainSize);
    for (auto _ : state) {
        uLongf length = out.size();
        benchmark::DoNotOptimize(uncompress(out.data(), &length, in.data(), in.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPlainSize));
}
BENCHMARK(Peer_Uncompress);

void Peer_UncompressLibdeflate(benchmark::State& state) {
    const std::vector<u8>& in = Zlib();
    std::vector<u8> out(kPlainSize);
    // Made once outside the loop, so that its allocation is not part of the decode time.
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    for (auto _ : state) {
        // With somewhere to store the size, libdeflate accepts output shorter than the buffer;
        // with null it would demand an exact fill.
        size_t produced = 0;
        benchmark::DoNotOptimize(
            libdeflate_zlib_decompress(decompressor, in.data(), in.size(), out.data(), out.size(), &produced));
    }
    libdeflate_free_decompressor(decompressor);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPlainSize));
}
BENCHMARK(Peer_UncompressLibdeflate);

void Ours_UncompressUCL(benchmark::State& state) {
    const std::vector<u8>& in = UCL();
    std::vector<u8> out(kPlainSize);
    for (auto _ : state) {
        u32 length = static_cast<u32>(out.size());
        benchmark::DoNotOptimize(
            Compression::UncompressUCL(in.data(), static_cast<u32>(in.size()), out.data(), &length));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPlainSize));
}
BENCHMARK(Ours_UncompressUCL);

void Peer_UncompressUCL(benchmark::State& state) {
    const std::vector<u8>& in = UCL();
    // The direct call still needs slack behind its input.
    std::vector<u8> padded(in);
    // Only the copy grows. The call below still passes in.size(), so the extra bytes are never
    // counted as packed data, and the copying is done before timing starts.
    padded.resize(in.size() + 8);
    std::vector<u8> out(kPlainSize);
    for (auto _ : state) {
        ucl_uint length = static_cast<ucl_uint>(out.size());
        benchmark::DoNotOptimize(
            ucl_nrv2b_decompress_safe_8(padded.data(), static_cast<ucl_uint>(in.size()), out.data(), &length, nullptr));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPlainSize));
}
BENCHMARK(Peer_UncompressUCL);

}  // namespace
