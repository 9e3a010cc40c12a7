// Material files: GFXMaterial::Load of 1,000 files held in memory (each
// with a texture layer found in the factory and a modifier block) against
// std::memcpy of the same bytes, a bandwidth ceiling: no library reads this
// format.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXTexture.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "support/MaterialFileWriter.h"
#include "support/MemoryFile.h"

namespace {

// Measures how fast materials are parsed from prepared file images. Files builds the images once
// and both benchmarks share them, while Engine brings up the kernel and the textures that the
// images name. The load benchmark creates one material per file before timing and loads into it
// again on each pass, so creation is not measured. Both report throughput from the summed sizes of
// the files they went through.
constexpr u32 kFiles = 1000;

// Reports itself as initialized without any setup, so the kernel can run here with no real
// graphics device behind it.
class ReadyDevice : public GFXDevice {
public:
    bool IsInitialized() const override { return true; }
};

class Maker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, ReadyDevice); }
};

// The kernel with the textures the files name; shut down at exit.
struct Engine {
    Engine() {
        // The maker has to be set before Init, so that the kernel gets a ReadyDevice when it asks
        // for a graphics device.
        Kernel::SetServiceMakerForTests(&maker);
        Kernel::GetInstance()->Init(0);
        // These names must match kTextures in Files, or the layers would name textures that were
        // not created here.
        for (const char* name : {"wood", "stone", "metal", "glass"}) {
            textures.push_back(ResourceFactory::GetInstance()->NewResource(GFXTexture::kType, String(name)));
        }
    }
    ~Engine() {
        // The texture references are given back while the kernel still runs. The maker is unset
        // only after Shutdown, and as a member it outlives this destructor body.
        for (Resource* texture : textures) {
            if (texture != nullptr) {
                texture->Release();
            }
        }
        Kernel::GetInstance()->Shutdown();
        Kernel::SetServiceMakerForTests(nullptr);
    }
    Maker maker;
    std::vector<Resource*> textures;
};

const std::vector<std::string>& Files() {
    static const std::vector<std::string> files = [] {
        static const char* const kTextures[] = {"wood", "stone", "metal", "glass"};
        std::vector<std::string> out;
        for (u32 i = 0; i < kFiles; ++i) {
            MaterialFileFields fields;
            fields.flags = 0x20 | 0x1 | 0x1000 | 0x100;
            // Fields that depend on i make the files differ: file 5 names "stone", has diffuse
            // 0x10203005 and ends its wave with 0.05.
            fields.diffuse = 0x10203000u + i;
            fields.names = {kTextures[i % 4]};
            fields.blocks.resize(1);
            fields.blocks[0].mode = 1;
            fields.blocks[0].waves[0] = {1, 0, 0, 0.0f, 0.5f, 0.0f, static_cast<float>(i) * 0.01f};
            fields.extraColor = i;
            out.push_back(MaterialFileBytes(fields));
        }
        return out;
    }();
    return files;
}

void Ours_LoadMaterialFiles(benchmark::State& state) {
    static Engine engine;
    const std::vector<std::string>& files = Files();
    std::vector<GFXMaterial*> materials(kFiles, nullptr);
    for (GFXMaterial*& material : materials) {
        GFXMaterial::Create(&material);
        material->SetName("bench");
    }
    size_t bytes = 0;
    for (auto _ : state) {
        for (u32 i = 0; i < kFiles; ++i) {
            // The scope covers a single Load and is built inside the timed loop, so its own cost
            // counts too.
            MemoryOpenScope scope(files[i]);
            benchmark::DoNotOptimize(materials[i]->Load());
            bytes += files[i].size();
        }
    }
    for (GFXMaterial* material : materials) {
        material->Release();
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(Ours_LoadMaterialFiles);

void Peer_LoadMaterialFiles(benchmark::State& state) {
    const std::vector<std::string>& files = Files();
    // Each copy lands at the start of this one buffer, so 4096 bytes must hold the largest file.
    std::vector<char> destination(4096);
    size_t bytes = 0;
    for (auto _ : state) {
        for (u32 i = 0; i < kFiles; ++i) {
            std::memcpy(destination.data(), files[i].data(), files[i].size());
            benchmark::ClobberMemory();
            bytes += files[i].size();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(Peer_LoadMaterialFiles);

}  // namespace
