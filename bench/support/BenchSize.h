#pragma once

// The test build runs every benchmark once as a smoke test with
// KORVA_BENCH_SMOKE set; workloads shrink then, so the run stays short.

#include <cstddef>
#include <cstdlib>

inline bool IsBenchSmokeRun() {
    static const bool smoke = std::getenv("KORVA_BENCH_SMOKE") != nullptr;
    return smoke;
}

inline std::size_t BenchSize(std::size_t full, std::size_t smoke) { return IsBenchSmokeRun() ? smoke : full; }
