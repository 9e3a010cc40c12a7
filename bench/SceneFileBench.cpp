// Scene::Load of a generated scene file of about 20 MB (5,000 object
// records, each a sensor object of about 4 KB) against reading the same
// file with std::fread and running zlib's crc32 over its bytes.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectSensorAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "support/BenchSize.h"
#include "support/TempDir.h"

namespace {

// Has the engine write a scene file once, then times loading it into a second scene against
// reading and checksumming the same bytes. The root folder is set and the Scenes folder created
// before the save. Both scenes carry the same name, which is what leads the load back to the saved
// file. The world is built on first use, so neither timed loop includes generating the file.
struct World {
    World() {
        Kernel::GetInstance()->SetRootFolder(String(dir.Path().string().c_str()));
        std::filesystem::create_directories(dir.File("Scenes"));
        const u32 count = static_cast<u32>(BenchSize(5000, 50));
        Scene* source = MEM_NEW(kMemoryTagObjects, Scene);
        source->SetName(String("bench"));
        for (u32 i = 0; i < count; ++i) {
            Object* o = objects.CreateObject(Object::kAttributeSensor, 0);
            auto* sensors = static_cast<ObjectSensorAttributes*>(o->GetAttributes(Object::kAttributeSensor));
            for (u32 s = 0; s < kSensorsPerObject; ++s) {
                i32 index = -1;
                sensors->AddSensor(index);
            }
            o->GetTransform().SetTranslation({static_cast<float>(i % 100), 0.0f, static_cast<float>(i / 100)}, 0);
            source->AddObject(o);
            o->Release();
        }
        source->Save();
        source->Release();
        path = dir.File("Scenes/bench.scn");
        size = std::filesystem::file_size(path);
        scene = MEM_NEW(kMemoryTagObjects, Scene);
        scene->SetName(String("bench"));
    }
    ~World() { scene->Release(); }

    static constexpr u32 kSensorsPerObject = 90;
    TempDir dir;
    ObjectFactory objects;
    ObjectModelFactory models;
    ResourceFactory resources;
    Scene* scene = nullptr;
    std::string path;
    std::uintmax_t size = 0;
};

World& GetWorld() {
    // Built on the first call and kept until the process ends. As it is never deleted, its
    // destructor takes no part in the teardown of static objects.
    static World* world = new World;
    return *world;
}

void Ours_SceneLoad(benchmark::State& state) {
    World& world = GetWorld();
    for (auto _ : state) {
        // Emptying the scene of the previous load is kept off the clock, so only the load itself
        // is measured.
        state.PauseTiming();
        world.scene->Reset();
        state.ResumeTiming();
        if (!world.scene->Load()) {
            // SkipWithError marks the run as failed but does not leave the loop, hence the break.
            state.SkipWithError("load failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * world.size));
    // Read after the last load, this shows in the report how many objects the file really
    // produced.
    state.counters["objects"] = static_cast<double>(world.scene->GetObjectCount());
}
BENCHMARK(Ours_SceneLoad)->Unit(benchmark::kMillisecond);

void Peer_SceneLoad(benchmark::State& state) {
    World& world = GetWorld();
    // Kept outside the loop so that only the first resize allocates and fills the buffer; later
    // ones find it at the right size already.
    std::vector<unsigned char> bytes;
    for (auto _ : state) {
        std::FILE* f = std::fopen(world.path.c_str(), "rb");
        bytes.resize(world.size);
        const size_t read = std::fread(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        // With a null buffer, crc32 returns its required starting value, which the next call
        // carries on from.
        uLong crc = crc32(0L, Z_NULL, 0);
        // Only the bytes actually read are summed. zlib takes the length as a uInt, which a file
        // of about 20 MB fits easily.
        crc = crc32(crc, bytes.data(), static_cast<uInt>(read));
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * world.size));
}
BENCHMARK(Peer_SceneLoad)->Unit(benchmark::kMillisecond);

}  // namespace
