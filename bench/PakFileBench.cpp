// Pack reads against zlib and std containers doing the same work.

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "EngineCore/LowLevel/Core/Base/Convert.h"
#include "EngineCore/LowLevel/Core/Files/PakFile.h"
#include "support/BenchSize.h"
#include "support/PackWriter.h"

namespace {

// Times three jobs of PakFile, namely reading one compressed entry, checking a whole pack and
// opening a large directory, each beside a hand-written peer. Fixtures write their packs to /tmp
// when first asked for and delete them at exit, and both sides of a pair draw on the same fixture.
// The benchmarks fetch it before their timed loop, which keeps its construction out of the
// figures. The process id in the file name stops two runs at once from overwriting each other's
// packs.
std::string TempPath(const char* name) {
    return "/tmp/bench_" + std::to_string(getpid()) + "_" + name;
}

// A xorshift generator that keeps the low byte of each state, so equal seeds give equal bytes.
// Seed 1 becomes 8193, then 270369, and yields 33 first. The seed must not be 0, because a zero
// state stays zero.
std::vector<u8> Random(size_t size, u32 seed) {
    std::vector<u8> out(size);
    u32 x = seed;
    for (size_t i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[i] = static_cast<u8>(x);
    }
    return out;
}

// A 4 MiB entry of text-like bytes, compressed.
struct ZlibFixture {
    std::vector<u8> plain = PatternBytes(BenchSize(4u << 20, 256u << 10), 11);
    // Members are initialised in the order they are declared, so this one has to stay below plain.
    std::vector<u8> compressed = PackWriter::CompressZlib(plain);
    std::string path = TempPath("zlib.vdk");
    ZlibFixture() {
        PackWriter writer(6);
        writer.AddFile("big.bin", plain);
        writer.WriteTo(path);
    }
    ~ZlibFixture() { std::remove(path.c_str()); }
};

ZlibFixture& Zlib() {
    static ZlibFixture fixture;
    return fixture;
}

void Ours_OpenFileZlib4MiB(benchmark::State& state) {
    PakFile pak;
    // Opening happens once, outside the loop; only the repeated reads into the same buffer are
    // timed.
    pak.Open(Zlib().path.c_str(), false, nullptr, "", 0, nullptr, false);
    pak.SetEnabled(true);
    Buffer bytes;
    for (auto _ : state) {
        u32 size = 0;
        benchmark::DoNotOptimize(pak.OpenFile("big.bin", &bytes, &size, 0, 0));
    }
}
BENCHMARK(Ours_OpenFileZlib4MiB)->Unit(benchmark::kMillisecond);

void Peer_OpenFileZlib4MiB(benchmark::State& state) {
    std::vector<u8> out(Zlib().plain.size() + 1);
    std::vector<u8> copy(out.size());
    for (auto _ : state) {
        // uncompress takes the capacity through length and replaces it with the size produced, so
        // it is set afresh in each iteration.
        uLongf length = out.size();
        uncompress(out.data(), &length, Zlib().compressed.data(), Zlib().compressed.size());
        std::memcpy(copy.data(), out.data(), length);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(Peer_OpenFileZlib4MiB)->Unit(benchmark::kMillisecond);

// A 64 MiB pack of 1 MiB entries (stored bytes checked, never unpacked);
// smaller in the smoke run, as are the other fixtures.
struct CheckFixture {
    std::string path = TempPath("check.vdk");
    CheckFixture() {
        PackWriter writer(6);
        const int entries = static_cast<int>(BenchSize(64, 4));
        for (int i = 0; i < entries; ++i) {
            PackWriter::EntryFields spec;
            spec.path = "Resources/entry" + std::to_string(i);
            // Seeds start at 1, which gives each entry its own bytes and avoids the zero seed that
            // Random can't use.
            spec.stored = Random(1u << 20, static_cast<u32>(i + 1));
            writer.AddEntry(spec);
        }
        writer.WriteTo(path);
    }
    ~CheckFixture() { std::remove(path.c_str()); }
};

CheckFixture& Check() {
    static CheckFixture fixture;
    return fixture;
}

void Ours_CheckPackFile64MiB(benchmark::State& state) {
    // Builds the pack now, so that writing it does not fall into the first timed iteration.
    Check();
    for (auto _ : state) {
        benchmark::DoNotOptimize(PakFile::CheckPackFile(Check().path.c_str(), false, 0, true));
    }
}
BENCHMARK(Ours_CheckPackFile64MiB)->Unit(benchmark::kMillisecond);

void Peer_CheckPackFile64MiB(benchmark::State& state) {
    Check();
    std::vector<u8> chunk(512u * 1024u);
    for (auto _ : state) {
        FILE* file = std::fopen(Check().path.c_str(), "rb");
        // Zero is the starting value of zlib's crc32; each chunk's result is passed back in, so
        // the sum covers the whole file as one run of bytes.
        uLong crc = 0;
        size_t n = 0;
        while ((n = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) {
            crc = crc32(crc, chunk.data(), static_cast<uInt>(n));
        }
        std::fclose(file);
        benchmark::DoNotOptimize(crc);
    }
}
BENCHMARK(Peer_CheckPackFile64MiB)->Unit(benchmark::kMillisecond);

// 20,000 entries: the directory decoded into a table.
struct DirectoryFixture {
    std::string path = TempPath("dir.vdk");
    std::vector<u8> directory;  // unscrambled records
    DirectoryFixture() {
        PackWriter writer(6);
        const int entries = static_cast<int>(BenchSize(20000, 2000));
        for (int i = 0; i < entries; ++i) {
            // The content is a single byte, which wraps after 255, so the names and records make
            // up nearly all of the pack.
            writer.AddFile("Resources/Textures/texture_" + std::to_string(i) + ".tga", {static_cast<u8>(i)});
        }
        const std::vector<u8> pack = writer.Build();
        WriteBytesToFile(path, pack);
        // The records follow the header directly. The file is already written, so scrambling this
        // copy with the writer's key leaves the pack on disk as it was.
        directory.assign(pack.begin() + PakFormat::kHeaderSize,
                         pack.begin() + PakFormat::kHeaderSize + writer.DirectorySize());
        u8 key[4];
        WriteU32LE(key, writer.Key());
        PakFormat::Scramble(directory.data(), static_cast<u32>(directory.size()), key, 0);
    }
    ~DirectoryFixture() { std::remove(path.c_str()); }
};

DirectoryFixture& Directory() {
    static DirectoryFixture fixture;
    return fixture;
}

void Ours_Open20000Entries(benchmark::State& state) {
    Directory();
    for (auto _ : state) {
        // The object lives for one iteration, so the time includes destroying the table as well as
        // filling it.
        PakFile pak;
        benchmark::DoNotOptimize(pak.Open(Directory().path.c_str(), false, nullptr, "", 0, nullptr, false));
    }
}
BENCHMARK(Ours_Open20000Entries)->Unit(benchmark::kMillisecond);

void Peer_Open20000Entries(benchmark::State& state) {
    struct Entry {
        std::string path;
        u32 offset, stored, unpacked, crc;
        u16 flags;
    };
    const std::vector<u8>& dir = Directory().directory;
    for (auto _ : state) {
        std::unordered_map<u32, Entry> table;
        // Space for the full run is reserved up front, so no rehash occurs while the records go
        // in.
        table.reserve(20000);
        u32 position = 0;
        PakFormat::Record r;
        while (PakFormat::DecodeRecord(dir.data(), static_cast<u32>(dir.size()), &position, &r)) {
            const u32 key = static_cast<u32>(crc32(0, r.name, r.nameLength));
            // The name is copied by its length, without relying on a terminator. emplace keeps the
            // first entry if two names share a CRC.
            table.emplace(key, Entry{std::string(reinterpret_cast<const char*>(r.name), r.nameLength), r.offset,
                                     r.storedSize, r.unpackedSize, r.crc, r.flags});
        }
        benchmark::DoNotOptimize(table.size());
    }
}
BENCHMARK(Peer_Open20000Entries)->Unit(benchmark::kMillisecond);

}  // namespace
