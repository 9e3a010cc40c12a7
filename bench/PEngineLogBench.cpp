// A framework log message dropped by its category's level (the gesture
// manager logs at debug on every button and pointer event) against
// formatting the same message with std::snprintf into 2 KiB.

#include <benchmark/benchmark.h>

#include <cstdio>

#include "Common/pEngine/Core/FrameworkLog.h"

namespace {

constexpr const char* kFormat = "Button %d down at %f, %f";

void Ours_DroppedDebug(benchmark::State& state) {
    // Every category at info, as after the framework's start.
    pEngine::Logger::GetFilter().Init();
    int button = 0;
    float x = 0.25f;
    for (auto _ : state) {
        pEngine::Log(pEngine::kLogDebug, pEngine::kLogInput, __FILE__, "", __LINE__, kFormat, button, x, x * 2.0f);
        ++button;
        x += 0.5f;
        benchmark::DoNotOptimize(button);
    }
}
BENCHMARK(Ours_DroppedDebug);

void Peer_DroppedDebug(benchmark::State& state) {
    char text[2048];
    int button = 0;
    float x = 0.25f;
    for (auto _ : state) {
        std::snprintf(text, sizeof(text), kFormat, button, x, x * 2.0f);
        benchmark::DoNotOptimize(text);
        ++button;
        x += 0.5f;
        benchmark::DoNotOptimize(button);
    }
}
BENCHMARK(Peer_DroppedDebug);

}  // namespace
