// 500 disk files of 64 KiB, preloaded by the file manager's worker and then
// opened with File::OpenForRead, against reading them with std::ifstream.
//
// Ours_OpenPreloaded times the opens only (the worker preloads while the
// clock is paused, as it does during earlier frames); the counter
// update_us_per_frame is the main thread's time in FileManager::Update per
// frame during that preloading. Pipeline_PreloadThenOpen times the whole
// road, worker included, for reference (wall time; no peer).

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Core/Files/FileManager.h"
#include "support/BenchSize.h"

namespace {

const size_t kFileCount = BenchSize(500, 20);
constexpr size_t kFileSize = 64 * 1024;

struct Disk {
    std::string folder = "/tmp/bench_files_" + std::to_string(getpid()) + "/";
    std::vector<std::string> names;

    Disk() {
        if (mkdir(folder.c_str(), 0755) != 0) {
            return;
        }
        std::vector<char> bytes(kFileSize);
        for (size_t i = 0; i < kFileCount; ++i) {
            for (size_t b = 0; b < bytes.size(); ++b) {
                bytes[b] = static_cast<char>(b * 31 + i);
            }
            names.push_back("file" + std::to_string(i) + ".bin");
            std::ofstream(folder + names.back(), std::ios::binary)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        Kernel::GetInstance()->Init(1);
        Kernel::GetInstance()->SetRootFolder(folder.c_str());
    }
    ~Disk() {
        Kernel::GetInstance()->Shutdown();
        for (const std::string& name : names) {
            std::remove((folder + name).c_str());
        }
        rmdir(folder.c_str());
    }
};

Disk& Files() {
    static Disk disk;
    return disk;
}

// Preloads every file; returns the main thread's seconds in Update and the
// number of frames.
void PreloadAll(double* updateSeconds, u64* frames) {
    FileManager* manager = Kernel::GetInstance()->GetFileManager();
    size_t next = 0;
    size_t ready = 0;
    while (ready < Files().names.size()) {
        while (next < Files().names.size() && manager->AddPreloadRequest(Files().names[next].c_str())) {
            ++next;
        }
        const auto start = std::chrono::steady_clock::now();
        manager->Update();
        *updateSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++*frames;
        while (ready < next && !manager->IsFileWaitingForPreload(Files().names[ready].c_str())) {
            ++ready;
        }
        usleep(50);
    }
}

void OpenAll() {
    for (const std::string& name : Files().names) {
        File file;
        benchmark::DoNotOptimize(file.OpenForRead(name.c_str(), 1, " ", 1, 0, 0));
        benchmark::DoNotOptimize(file.GetBuffer().GetData());
    }
}

// Each timed open follows an untimed preload of tens of milliseconds, so
// the smoke run fixes a few iterations instead of filling a minimum time.
void SmokeIterations(benchmark::internal::Benchmark* benchmark) {
    if (IsBenchSmokeRun()) {
        benchmark->Iterations(3);
    }
}

void Ours_OpenPreloaded(benchmark::State& state) {
    Files();
    double updateSeconds = 0.0;
    u64 frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PreloadAll(&updateSeconds, &frames);
        state.ResumeTiming();
        OpenAll();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileCount * kFileSize));
    state.counters["update_us_per_frame"] = frames > 0 ? updateSeconds * 1e6 / static_cast<double>(frames) : 0.0;
}
BENCHMARK(Ours_OpenPreloaded)->Unit(benchmark::kMillisecond)->Apply(SmokeIterations);

void Pipeline_PreloadThenOpen(benchmark::State& state) {
    Files();
    double updateSeconds = 0.0;
    u64 frames = 0;
    for (auto _ : state) {
        PreloadAll(&updateSeconds, &frames);
        OpenAll();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileCount * kFileSize));
    state.counters["update_us_per_frame"] = frames > 0 ? updateSeconds * 1e6 / static_cast<double>(frames) : 0.0;
}
BENCHMARK(Pipeline_PreloadThenOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(SmokeIterations);

void Peer_OpenPreloaded(benchmark::State& state) {
    Files();
    for (auto _ : state) {
        for (const std::string& name : Files().names) {
            std::ifstream in(Files().folder + name, std::ios::binary);
            in.seekg(0, std::ios::end);
            std::vector<char> bytes(static_cast<size_t>(in.tellg()));
            in.seekg(0);
            in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            benchmark::DoNotOptimize(bytes.data());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileCount * kFileSize));
}
BENCHMARK(Peer_OpenPreloaded)->Unit(benchmark::kMillisecond);

}  // namespace
