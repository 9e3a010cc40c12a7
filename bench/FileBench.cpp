// File::OpenForRead of a 16 MiB disk file against std::ifstream.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "EngineCore/LowLevel/Core/Files/File.h"

namespace {

// The process id in the path keeps runs that overlap from writing or removing each other's file.
struct DiskFixture {
    std::string path = "/tmp/bench_file_" + std::to_string(getpid()) + ".bin";
    DiskFixture() {
        std::vector<char> bytes(16u << 20);
        for (size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<char>(i * 31);
        }
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before anything reads it.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ~DiskFixture() { std::remove(path.c_str()); }
};

DiskFixture& Disk() {
    static DiskFixture fixture;
    return fixture;
}

void Ours_OpenForRead16MiB(benchmark::State& state) {
    // Makes the file before the timed loop, otherwise the first iteration would pay for writing 16
    // MiB.
    Disk();
    for (auto _ : state) {
        // Made and destroyed in each iteration, so releasing the buffer is timed as it is for the
        // peer's vector.
        File file;
        benchmark::DoNotOptimize(file.OpenForRead(Disk().path.c_str(), 1, " ", 1, 0, 0));
        benchmark::DoNotOptimize(file.GetBuffer().GetData());
    }
}
BENCHMARK(Ours_OpenForRead16MiB)->Unit(benchmark::kMillisecond);

void Peer_OpenForRead16MiB(benchmark::State& state) {
    Disk();
    for (auto _ : state) {
        std::ifstream in(Disk().path, std::ios::binary);
        in.seekg(0, std::ios::end);
        std::vector<char> bytes(static_cast<size_t>(in.tellg()));
        in.seekg(0);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(Peer_OpenForRead16MiB)->Unit(benchmark::kMillisecond);

}  // namespace
