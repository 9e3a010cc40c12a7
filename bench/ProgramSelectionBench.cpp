// Draw submission, program selection: GFXDevice::BindGenericProgram on the
// hit path over 1,000 cached pairs (keys packed from the descriptors, two
// binary searches) against the same keys found with two std::map finds,
// and with two std::unordered_map finds. The GL recorder's fake stands in
// for the driver; a hit makes no GL call.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "support/BenchSize.h"
#include "support/GLRecorder.h"

namespace {

// Building every pair dominates a smoke run, so it takes a few.
const u32 kPairs = static_cast<u32>(BenchSize(1000, 24));

// What one draw puts on the device before it asks for a program.
struct Draw {
    GenericVertexDescriptor vertex;
    GenericFragmentDescriptor fragment;
};

// A device on the fake driver with every pair cached.
struct Bench {
    // Declared first, so the fake driver exists before the device objects are constructed and
    // outlives them.
    GLRecorder recorder{GLRecorder::kFake};
    GFXDeviceGLES2 driver;
    GFXDevice device;
    std::vector<Draw> draws;

    Bench() {
        recorder.KeepOnly({"glDraw"});
        device.DriverId = GFXDevice::kDriverGLES2;
        device.Caps.VertexPrograms = 1;
        device.Caps.FragmentPrograms = 1;
        device.Caps.LinkedPrograms = 1;
        device.Caps.MaxTextureUnits = 4;
        device.Caps.MaxVertexUniformVectors = 256;
        device.VertexProgramsEnabled = 1;
        device.FragmentProgramsEnabled = 1;
        driver.Device = &device;
        driver.ResetState();
        // These two are static, shared by all drivers, so only one Bench may be alive at a time.
        GFXDeviceGLES2::ActiveDriverId = GFXDevice::kDriverGLES2;
        GFXDeviceGLES2::Current = &driver;
        for (u32 i = 0; i < kPairs; ++i) {
            Draw d = {};
            // The ten low bits of i are spread over five descriptor bytes, which keeps up to 1,024
            // vertex descriptors distinct. For i = 621 the bytes d[1], d[2], d[3], d[0], d[8] are
            // 1, 3, 2, 1, 1.
            d.vertex.d[1] = static_cast<u8>(i & 3);
            d.vertex.d[2] = static_cast<u8>((i >> 2) & 3);
            d.vertex.d[3] = static_cast<u8>((i >> 4) & 3);
            d.vertex.d[0] = static_cast<u8>((i >> 6) & 7);
            d.vertex.d[8] = static_cast<u8>((i >> 9) & 1);
            // Only 11 different fragment descriptors occur, so many pairs share one.
            d.fragment.e[5] = static_cast<u8>(i % 11);
            d.fragment.e[6] = 1;
            draws.push_back(d);
            device.VertexDescriptor = d.vertex;
            device.FragmentDescriptor = d.fragment;
            // The descriptors must be on the device before the bind, which takes no arguments.
            // This first bind of each pair does the building, so the timed loop meets only cached
            // ones.
            device.CreateGenericFragmentProgram(device.MakeGenericFragmentProgramKey(d.fragment));
            device.BindGenericProgram();
        }
    }
    ~Bench() {
        // The programs are released while Current still points to the driver; the statics are
        // cleared afterwards.
        device.ReleaseShaderPrograms();
        GFXDeviceGLES2::Current = nullptr;
        GFXDeviceGLES2::ActiveDriverId = 0;
    }
};

// Wraps with a compare instead of a division, which would add to the timed loop.
u32 Next(u32 i) { return i + 1 == kPairs ? 0 : i + 1; }

}  // namespace

static void Ours_ProgramSelection(benchmark::State& state) {
    Bench bench;
    u32 i = 0;
    for (auto _ : state) {
        // Each iteration moves to another pair, so a bind never repeats the one just before it.
        bench.device.VertexDescriptor = bench.draws[i].vertex;
        bench.device.FragmentDescriptor = bench.draws[i].fragment;
        benchmark::DoNotOptimize(bench.device.BindGenericProgram());
        i = Next(i);
    }
}
BENCHMARK(Ours_ProgramSelection);

// The same run, paired with the hashed peer.
static void Ours_ProgramSelectionHashed(benchmark::State& state) { Ours_ProgramSelection(state); }
BENCHMARK(Ours_ProgramSelectionHashed);

// The same keys in standard containers; the records the driver points to
// live beside them.
template <typename VertexMap, typename LinkedMap>
static void PeerSelection(benchmark::State& state, VertexMap& vertices, LinkedMap& linked) {
    // The peer uses the same device and key packing, so only the lookup containers differ.
    Bench bench;
    // Sized once and never grown, because `linked` keeps pointers to its elements.
    std::vector<LinkedProgram> records(kPairs);
    for (u32 i = 0; i < kPairs; ++i) {
        const u64 v = bench.device.MakeGenericVertexProgramKey(bench.draws[i].vertex);
        const u64 f = bench.device.MakeGenericFragmentProgramKey(bench.draws[i].fragment);
        // Numbering starts at 1, as the loop below takes a Shader of 0 for a miss.
        vertices[v] = VertexProgramEntry{static_cast<i32>(i + 1), nullptr, 0};
        records[i].Program = static_cast<i32>(i + 1);
        linked[{v, f}] = &records[i];
    }
    GFXDeviceGLES2& driver = bench.driver;
    u32 i = 0;
    for (auto _ : state) {
        bench.device.VertexDescriptor = bench.draws[i].vertex;
        bench.device.FragmentDescriptor = bench.draws[i].fragment;
        const u64 v = bench.device.MakeGenericVertexProgramKey(bench.device.VertexDescriptor);
        auto vertex = vertices.find(v);
        bool bound = false;
        // The fragment key is packed only after the vertex program is found. All keys were
        // inserted above, so both finds succeed and the driver's current program and locations are
        // written every time.
        if (vertex != vertices.end() && vertex->second.Shader > 0) {
            driver.BoundVertexProgram[0] = static_cast<u32>(vertex->second.Shader);
            driver.BoundVertexProgram[1] = v;
            const u64 f = bench.device.MakeGenericFragmentProgramKey(bench.device.FragmentDescriptor);
            auto record = linked.find({v, f});
            if (record != linked.end()) {
                driver.CurrentProgram = static_cast<u32>(record->second->Program);
                driver.VertexUniformLocations = record->second->VertexLocations;
                driver.FragmentUniformLocations = record->second->FragmentLocations;
                driver.SamplerLocations = record->second->SamplerLocations;
                bound = true;
            }
        }
        benchmark::DoNotOptimize(bound);
        i = Next(i);
    }
}

struct PairHash {
    size_t operator()(const std::pair<u64, u64>& p) const {
        // The standard library has no hash for a pair. Multiplying the first key before the xor
        // keeps equal halves from cancelling to 0 and makes the order of the two matter; the
        // product wraps, which is defined for unsigned values.
        return std::hash<u64>()(p.first * 0x9E3779B97F4A7C15ull ^ p.second);
    }
};

static void Peer_ProgramSelection(benchmark::State& state) {
    std::map<u64, VertexProgramEntry> vertices;
    std::map<std::pair<u64, u64>, LinkedProgram*> linked;
    PeerSelection(state, vertices, linked);
}
BENCHMARK(Peer_ProgramSelection);

static void Peer_ProgramSelectionHashed(benchmark::State& state) {
    std::unordered_map<u64, VertexProgramEntry> vertices;
    std::unordered_map<std::pair<u64, u64>, LinkedProgram*, PairHash> linked;
    PeerSelection(state, vertices, linked);
}
BENCHMARK(Peer_ProgramSelectionHashed);
