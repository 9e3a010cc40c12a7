// The download cache against the standard library doing the same work:
// reading a cached file behind its header, and emptying the cache folder.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ClientCore/Cache/CacheManager.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Files/File.h"

namespace {

// Times two cache jobs, each beside a plain standard library version. The read pair shares one
// lazily built fixture, which writes a header and 16 MiB of content to disk and installs the hook
// through which File finds it. The purge pair refills a folder of small files with the clock
// paused and times only the emptying. The kernel's root folder is process-wide and is set by both
// the fixture and the purge benchmark, each time before the CacheManager is constructed.
constexpr size_t kFileSize = 16u << 20;
constexpr int kFolderFiles = 5000;

std::string TempFolder(const char* name) {
    // The process id keeps two runs at the same time out of each other's folders. The trailing
    // slash matters, since callers append names directly.
    return "/tmp/bench_" + std::to_string(getpid()) + "_" + name + "/";
}

// A 16 MiB cache file registered as complete, with the File open hook.
struct ReadFixture {
    std::string root = TempFolder("cache_read");
    CacheManager* cache = nullptr;
    std::string path;
    std::string content;

    ReadFixture() {
        std::filesystem::create_directories(root + "Cache");
        Kernel::GetInstance()->SetRootFolder(String(root.c_str()));
        content.resize(kFileSize);
        for (size_t i = 0; i < content.size(); ++i) {
            // i * 31 alone would repeat every 256 bytes; the shifted term changes every 512, so
            // byte 0 is 0 but byte 512 is 1.
            content[i] = static_cast<char>((i * 31) ^ (i >> 9));
        }
        cache = new CacheManager();
        cache->SetApplicationURL(String("http://host/app.vdk"));
        cache->SetCheckServer(false);
        CacheEntry header;
        header.SetName(String("big.bin"));
        header.SetValidators(String("Mon"), String("\"e\""), String(std::to_string(content.size()).c_str()));
        Buffer bytes;
        header.BuildHeader(static_cast<u32>(cache->GetToday()), &bytes);
        path = cache->GetLocalPath(String("big.bin")).GetText();
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
        // The payload follows the header directly, which is why the peer can find its start from
        // the file size alone.
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        // Closing flushes the stream, so the whole file is on disk before the cache is asked about
        // it.
        out.close();
        cache->GetFileStatus(String("big.bin"), false);
        File::SetOpenHook(CacheManager::OnFileOpen, cache);
    }
    ~ReadFixture() {
        // The hook was given the raw cache pointer, so it is removed before the cache is deleted.
        File::SetOpenHook(nullptr, nullptr);
        delete cache;
        std::filesystem::remove_all(root);
    }
};

ReadFixture& Read() {
    // Built on first use and kept until the process exits, so either read benchmark can run alone
    // and the second one reuses the file.
    static ReadFixture fixture;
    return fixture;
}

void Ours_ReadCacheFile(benchmark::State& state) {
    // Called for its side effect: the file and the open hook must exist before the loop opens
    // "big.bin".
    ReadFixture& fixture = Read();
    for (auto _ : state) {
        File file;
        // The size must equal the payload alone, so a result that still included the header would
        // stop the run instead of being timed.
        if (!file.OpenForRead("big.bin", 1, nullptr, 0, 0, 0) || file.GetBuffer().GetSize() != kFileSize) {
            state.SkipWithError("cache file not served");
            break;
        }
        benchmark::DoNotOptimize(file.GetBuffer().GetData());
        file.Close();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFileSize));
    (void)fixture;
}
BENCHMARK(Ours_ReadCacheFile)->Unit(benchmark::kMillisecond);

void Peer_ReadCacheFile(benchmark::State& state) {
    ReadFixture& fixture = Read();
    // What remains after the 16 MiB payload is the header length, so this code need not know the
    // header's layout.
    const size_t offset = std::filesystem::file_size(fixture.path) - kFileSize;
    for (auto _ : state) {
        std::ifstream in(fixture.path, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(offset));
        // The buffer is allocated and zeroed in each iteration, so that cost is part of the peer's
        // time.
        std::vector<char> bytes(kFileSize);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFileSize));
}
BENCHMARK(Peer_ReadCacheFile)->Unit(benchmark::kMillisecond);

void FillFolder(const std::string& folder, int count) {
    std::filesystem::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        std::ofstream out(folder + std::to_string(i), std::ios::binary);
        out << "SEC2x";
    }
}

int Count() {
    // Only the presence of the variable counts; even the value "0" selects the 50-file run.
    return getenv("KORVA_BENCH_SMOKE") != nullptr ? 50 : kFolderFiles;
}

void Ours_PurgeFolder(benchmark::State& state) {
    const std::string root = TempFolder("cache_purge");
    Kernel::GetInstance()->SetRootFolder(String(root.c_str()));
    CacheManager cache;
    const int count = Count();
    for (auto _ : state) {
        state.PauseTiming();
        // Each purge empties the folder, so it is filled again before the next one, outside the
        // measured time.
        FillFolder(root + "Cache/", count);
        state.ResumeTiming();
        cache.PurgeFolder(true);
    }
    std::filesystem::remove_all(root);
}
BENCHMARK(Ours_PurgeFolder)->Unit(benchmark::kMillisecond);

void Peer_PurgeFolder(benchmark::State& state) {
    const std::string folder = TempFolder("cache_remove") + "Cache/";
    const int count = Count();
    for (auto _ : state) {
        state.PauseTiming();
        FillFolder(folder, count);
        state.ResumeTiming();
        for (const auto& item : std::filesystem::directory_iterator(folder)) {
            std::filesystem::remove(item.path());
        }
    }
    // Removes the parent as well, since the loop deletes the entries but leaves the folder itself.
    std::filesystem::remove_all(TempFolder("cache_remove"));
}
BENCHMARK(Peer_PurgeFolder)->Unit(benchmark::kMillisecond);

}  // namespace
