// MD5 and SHA-1 of 1 MiB and HMAC-SHA1 of 1 KiB against OpenSSL.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <vector>

#include "EngineCore/LowLevel/Core/Hash/MD5.h"
#include "EngineCore/LowLevel/Core/Hash/SHA1.h"

namespace {

// Each hash is timed over a fixed generated buffer, once through the engine's classes and once
// through OpenSSL. MakeData fills the buffers, and MiB and KiB keep one of each for the whole run,
// so both sides of a pair read the same bytes. The two plain digests of the OpenSSL side share
// PeerDigest and differ only in the algorithm passed in. Bytes processed are reported, so results
// read as throughput.
std::vector<u8> MakeData(size_t size) {
    std::vector<u8> data(size);
    for (size_t i = 0; i < size; ++i) {
        // The cast keeps the low byte: i = 9 gives 286, stored as 30.
        data[i] = static_cast<u8>(i * 31 + 7);
    }
    return data;
}

// The static is filled on the first call. Callers fetch the reference before their loop, so
// generating the data is not timed.
const std::vector<u8>& MiB() {
    static const std::vector<u8> data = MakeData(1 << 20);
    return data;
}

const std::vector<u8>& KiB() {
    static const std::vector<u8> data = MakeData(1 << 10);
    return data;
}

void PeerDigest(benchmark::State& state, const EVP_MD* md) {
    const std::vector<u8>& data = MiB();
    // EVP_MAX_MD_SIZE is large enough for whichever digest is passed in.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state) {
        EVP_Digest(data.data(), data.size(), digest, &length, md, nullptr);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}

}  // namespace

static void Ours_MD5(benchmark::State& state) {
    const std::vector<u8>& data = MiB();
    for (auto _ : state) {
        // Final ends a digest, so every iteration starts over with a new context and Init.
        MD5 context;
        context.Init();
        context.Update(data.data(), static_cast<u32>(data.size()));
        u8 digest[MD5::kDigestSize];
        context.Final(digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}
BENCHMARK(Ours_MD5);

static void Peer_MD5(benchmark::State& state) {
    PeerDigest(state, EVP_md5());
}
BENCHMARK(Peer_MD5);

static void Ours_SHA1(benchmark::State& state) {
    const std::vector<u8>& data = MiB();
    for (auto _ : state) {
        u8 digest[SHA1::kDigestSize];
        SHA1::ComputeDigest(data.data(), static_cast<u32>(data.size()), digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}
BENCHMARK(Ours_SHA1);

static void Peer_SHA1(benchmark::State& state) {
    PeerDigest(state, EVP_sha1());
}
BENCHMARK(Peer_SHA1);

static void Ours_HMACSHA1(benchmark::State& state) {
    const std::vector<u8>& data = KiB();
    static const char kKey[] = "benchmark key";
    for (auto _ : state) {
        // This side produces hexadecimal text, so the conversion from raw digest to text is part
        // of the time, whereas the OpenSSL side stops at the raw bytes.
        char hex[SHA1::kHexSize];
        // The - 1 leaves out the terminating zero, so the key is 13 bytes long. The OpenSSL side
        // must use the same key and length for the work to match.
        SHA1::ComputeHMACHexText(data.data(), static_cast<u32>(data.size()), kKey, sizeof(kKey) - 1, hex);
        benchmark::DoNotOptimize(hex);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}
BENCHMARK(Ours_HMACSHA1);

static void Peer_HMACSHA1(benchmark::State& state) {
    const std::vector<u8>& data = KiB();
    static const char kKey[] = "benchmark key";
    for (auto _ : state) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        HMAC(EVP_sha1(), kKey, sizeof(kKey) - 1, data.data(), data.size(), digest, &length);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}
BENCHMARK(Peer_HMACSHA1);
