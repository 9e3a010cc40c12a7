// Script values against the standard library doing the same job:
//  - Concat of two 20-character texts vs std::string operator+;
//  - number ToString vs snprintf("%g");
//  - StringPool(32) vs a malloc/free pair.
// The pool is reset whenever it runs low, as each script call does.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "EngineCore/OVXX/AIVariable.h"

using OVXX::AIVariable;

namespace {

// A script call uses a few kilobytes of pool before the next reset.
constexpr u32 kPoolSize = 16 << 10;

void EnsurePool() {
    if (AIVariable::GetStringPoolCapacity() - AIVariable::GetStringPoolUsed() < 256) {
        AIVariable::ResetStringPool(kPoolSize);
    }
}

const char kLeft[] = "abcdefghijklmnopqrst";
const char kRight[] = "ABCDEFGHIJKLMNOPQRST";

// Values a game prints: scores, timers, coordinates.
float NumberAt(u32 i) {
    static const float kValues[] = {0.5f, 100000.0f, 1234567.0f, 3.14159f, -42.0f, 0.001f, 17.25f, 1e-5f};
    return kValues[i & 7];
}

}  // namespace

static void Ours_Concat(benchmark::State& state) {
    AIVariable::ResetStringPool(kPoolSize);
    const AIVariable left = AIVariable::MakeString(kLeft);
    const AIVariable right = AIVariable::MakeString(kRight);
    for (auto _ : state) {
        EnsurePool();
        AIVariable joined = AIVariable::Concat(left, right);
        benchmark::DoNotOptimize(joined);
    }
}
BENCHMARK(Ours_Concat);

static void Peer_Concat(benchmark::State& state) {
    const std::string left = kLeft;
    const std::string right = kRight;
    for (auto _ : state) {
        std::string joined = left + right;
        benchmark::DoNotOptimize(joined.data());
    }
}
BENCHMARK(Peer_Concat);

static void Ours_NumberToString(benchmark::State& state) {
    AIVariable::ResetStringPool(kPoolSize);
    u32 i = 0;
    for (auto _ : state) {
        EnsurePool();
        const char* text = AIVariable::MakeNumber(NumberAt(i++)).ToString();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(Ours_NumberToString);

static void Peer_NumberToString(benchmark::State& state) {
    char text[32];
    u32 i = 0;
    for (auto _ : state) {
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(NumberAt(i++)));
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(Peer_NumberToString);

static void Ours_StringPool32(benchmark::State& state) {
    AIVariable::ResetStringPool(kPoolSize);
    for (auto _ : state) {
        char* bytes = AIVariable::StringPool(32);
        if (bytes == nullptr) {
            AIVariable::ResetStringPool(kPoolSize);
            bytes = AIVariable::StringPool(32);
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(Ours_StringPool32);

static void Peer_StringPool32(benchmark::State& state) {
    for (auto _ : state) {
        void* bytes = std::malloc(32);
        benchmark::DoNotOptimize(bytes);
        std::free(bytes);
    }
}
BENCHMARK(Peer_StringPool32);
