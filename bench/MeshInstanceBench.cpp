// Mesh instances: building a 65,000-vertex format-11 combined buffer from
// format 9 vertices, colours and light-map coordinates, and loading 1,000
// stored instances from memory, each against std::memcpy of the same bytes
// (a bandwidth ceiling: no library does either).

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "support/MemoryFile.h"
#include "support/MeshInstanceWriter.h"

namespace {

// Times two jobs of GFXMeshInstance: merging separate vertex streams into one buffer, and reading
// stored instances. Engine owns the kernel and the named resources that both jobs need, and is
// created once, on the first call to TheEngine. The build benchmark makes a fresh instance per
// iteration so that the merge happens again each time. The load benchmark keeps its files and
// instances and reads into them repeatedly.
constexpr u32 kVertices = 65000;
constexpr u32 kInstances = 1000;
constexpr u32 kSmallVertices = 24;

// Claims to be initialized from the start, so buffers and resources can be made with no real
// graphics device.
class ReadyDevice : public GFXDevice {
public:
    bool IsInitialized() const override { return true; }
};

class Maker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, ReadyDevice); }
};

// Creates a buffer and fills every byte with a repeating pattern, the low byte of i * 7: byte 37
// holds 259 - 256 = 3. If the lock fails the buffer comes back unfilled. The caller must release
// the result.
GFXVertexBuffer* Filled(u8 format, u32 count) {
    GFXVertexBuffer* buffer = nullptr;
    if (GFXVertexBuffer::Create(format, 0, 0, count, &buffer) &&
        buffer->Lock(GFXVertexBuffer::kLockWrite, 0, 0, false)) {
        u8* data = buffer->GetLockPointer();
        for (size_t i = 0; i < static_cast<size_t>(count) * buffer->GetStride(); ++i) {
            data[i] = static_cast<u8>(i * 7);
        }
        buffer->Unlock();
    }
    return buffer;
}

// The kernel with a big mesh "big", a small mesh "M", a material "mat",
// a light map and the big buffers; shut down at exit.
struct Engine {
    Engine() {
        // Must come before Init, which is when the kernel needs the maker to supply its device.
        Kernel::SetServiceMakerForTests(&maker);
        Kernel::GetInstance()->Init(0);
        ResourceFactory* factory = ResourceFactory::GetInstance();
        big = static_cast<GFXMesh*>(factory->NewResource(2, String("big")));
        GFXVertexBuffer* vertices = Filled(9, kVertices);
        big->AddSubset()->SetVertexBuffer(vertices);
        // Gives up the reference from Filled once the subset has the buffer; the pointer is then
        // reused for the small mesh.
        vertices->Release();
        // The stored instances refer to this mesh as "M" and to the material below as "mat", so
        // the names here and in Stored must agree.
        small = static_cast<GFXMesh*>(factory->NewResource(2, String("M")));
        vertices = Filled(1, kSmallVertices);
        small->AddSubset()->SetVertexBuffer(vertices);
        vertices->Release();
        material = static_cast<GFXMaterial*>(factory->NewResource(3, String("mat")));
        material->SetFlag0x800(true);
        material->SetFlag2_0x20(true);
        lightmap = static_cast<GFXTexture*>(factory->NewResource(1, String("lm")));
        colors = Filled(3, kVertices);
        uvs = Filled(7, kVertices);
    }
    ~Engine() {
        // Resources and buffers are released while the kernel is still up; the maker is unset
        // last, after Shutdown has finished with it.
        for (Resource* resource : {static_cast<Resource*>(big), static_cast<Resource*>(small),
                                   static_cast<Resource*>(material), static_cast<Resource*>(lightmap)}) {
            resource->Release();
        }
        colors->Release();
        uvs->Release();
        Kernel::GetInstance()->Shutdown();
        Kernel::SetServiceMakerForTests(nullptr);
    }
    Maker maker;
    GFXMesh* big = nullptr;
    GFXMesh* small = nullptr;
    GFXMaterial* material = nullptr;
    GFXTexture* lightmap = nullptr;
    GFXVertexBuffer* colors = nullptr;
    GFXVertexBuffer* uvs = nullptr;
};

Engine& TheEngine() {
    static Engine engine;
    return engine;
}

void Ours_BuildCombinedBuffer(benchmark::State& state) {
    Engine& engine = TheEngine();
    size_t bytes = 0;
    for (auto _ : state) {
        // Made and destroyed inside the loop, so setup and teardown are timed along with the
        // merge. A kept instance could hand back the buffer it had already built.
        GFXMeshInstance instance;
        instance.SetMesh(engine.big);
        instance.SetSubsetVertexColors(0, engine.colors);
        instance.SetSubsetLightmapUVs(0, engine.uvs);
        instance.SetLightmapTexture(engine.lightmap);
        // Colours, light-map coordinates and the light map must all be set before this call, which
        // returns the combined buffer for subset 0.
        GFXVertexBuffer* combined = instance.GetSubsetVertexBuffer(0);
        benchmark::DoNotOptimize(combined->GetData());
        bytes += static_cast<size_t>(combined->GetCount()) * combined->GetStride();
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(Ours_BuildCombinedBuffer);

void Peer_BuildCombinedBuffer(benchmark::State& state) {
    // 52 bytes per combined vertex, so 65000 * 52 = 3,380,000 bytes per copy.
    const size_t size = static_cast<size_t>(kVertices) * 52;
    std::vector<u8> source(size, 7);
    size_t bytes = 0;
    for (auto _ : state) {
        // Allocated and zeroed on each pass, since the other benchmark also needs a new buffer
        // each time; the figure therefore includes more than the copy.
        std::vector<u8> destination(size);
        std::memcpy(destination.data(), source.data(), size);
        benchmark::ClobberMemory();
        bytes += size;
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(Peer_BuildCombinedBuffer);

const std::vector<std::string>& Stored() {
    static const std::vector<std::string> stored = [] {
        std::vector<std::string> out;
        for (u32 i = 0; i < kInstances; ++i) {
            mesh_instance_bytes::Instance instance;
            instance.options = i;
            // The cast keeps the low 8 bits, so instance 300 gets opacity 44.
            instance.opacity = static_cast<u8>(i);
            instance.mesh = "M";
            instance.materials = {{true, "mat"}};
            // One colour per vertex of "M": the count has to stay equal to the size of the small
            // mesh's buffer.
            instance.colors = {mesh_instance_bytes::Colors(kSmallVertices, 1, 2, static_cast<u8>(i), 255)};
            // The 50 given to Write must match the 50 given to Load below, so that both agree on
            // the layout.
            out.push_back(mesh_instance_bytes::Write(instance, 50));
        }
        return out;
    }();
    return stored;
}

void Ours_LoadInstances(benchmark::State& state) {
    // Called for its effect only: the kernel, "M" and "mat" must exist before the first Load looks
    // for them.
    TheEngine();
    const std::vector<std::string>& stored = Stored();
    std::vector<File> files(kInstances);
    std::vector<GFXMeshInstance*> instances(kInstances);
    for (u32 i = 0; i < kInstances; ++i) {
        OpenMemoryFile(files[i], stored[i]);
        instances[i] = MEM_NEW(kMemoryTagMeshes, GFXMeshInstance);
    }
    size_t bytes = 0;
    for (auto _ : state) {
        for (u32 i = 0; i < kInstances; ++i) {
            // The files stay open across iterations, so each has to be rewound before it is read
            // again.
            files[i].SetPosition(0);
            benchmark::DoNotOptimize(instances[i]->Load(files[i], 50));
            bytes += stored[i].size();
        }
    }
    // Deleted before the function returns, while the static Engine and the resources the instances
    // use are still alive.
    for (GFXMeshInstance* instance : instances) {
        MEM_DELETE(instance);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(Ours_LoadInstances);

void Peer_LoadInstances(benchmark::State& state) {
    const std::vector<std::string>& stored = Stored();
    // Every stored instance is copied to the start of this buffer, so none may be larger than 4096
    // bytes.
    std::vector<char> destination(4096);
    size_t bytes = 0;
    for (auto _ : state) {
        for (u32 i = 0; i < kInstances; ++i) {
            std::memcpy(destination.data(), stored[i].data(), stored[i].size());
            benchmark::ClobberMemory();
            bytes += stored[i].size();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(Peer_LoadInstances);

}  // namespace
