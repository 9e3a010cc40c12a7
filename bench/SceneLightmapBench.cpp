// Loading a scene's light maps against zlib alone:
// - LoadLightmaps: a version-2 light-map section of 64 maps of 512 x 512
//   RGB (level-9 zlib) read into a scene of 64 objects with light-map
//   coordinates; each map is inflated, checked and made into a texture on
//   the recorder's fake OpenGL ES 2 driver. The peer inflates the same 64
//   blobs with zlib's uncompress into one reused buffer.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectAttributes/ObjectShapeAttributes.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/HighLevel/Scene/SceneLightmapManager.h"
#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GLES2/GFXDeviceGLES2.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "support/BenchSize.h"
#include "support/GLRecorder.h"
#include "support/GraphicsDoubles.h"
#include "support/KernelDoubles.h"
#include "support/MemoryFile.h"
#include "support/SceneSectionBytes.h"

namespace {

// Prepares the same compressed images in two forms: a whole light-map section for the engine's
// loader and bare zlib blobs for the peer. The constructor first brings up the kernel and links a
// test device to the driver, and only then creates meshes, buffers and objects. Both timed loops
// use this one static world, and both report throughput in decompressed pixel bytes, so their
// rates can be compared directly.
constexpr u16 kSide = 512;

// Gives fixed answers to the two state questions, so that code which asks first sees a usable
// device although no real context exists.
class ReadyDevice : public GFXDevice {
public:
    bool IsInitialized() const override { return true; }
    bool IsContextLost() const override { return false; }
};

class Maker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, ReadyDevice); }
};

struct World {
    World() {
        Kernel::GetInstance()->Init(0);
        // The same driver number goes into ActiveDriverId here and the device's DriverId below,
        // and the driver is given its device by hand before its state is reset.
        GFXDeviceGLES2::ActiveDriverId = 3;
        GFXDeviceGLES2::Current = &driver;
        GFXDevice* device = Kernel::GetInstance()->GetGraphicsDevice();
        device->DriverId = 3;
        device->Initialised = 1;
        // Well above the 512-pixel side of the maps, so this limit does not stand in the way of
        // making their textures.
        device->Caps.MaxTextureSize = 4096;
        device->Caps.NonPowerOfTwo = 1;
        device->Caps.RgbFormat = 1;
        device->Caps.RgbaFormat = 3;
        driver.Device = device;
        driver.ResetState();
        recorder.KeepOnly({"none"});

        const u32 count = static_cast<u32>(BenchSize(64, 4));
        scene = MEM_NEW(kMemoryTagObjects, Scene);
        std::vector<LightmapEntryBytes> entries;
        for (u32 i = 0; i < count; ++i) {
            Object* o = Kernel::GetInstance()->GetObjectFactory()->CreateObject(Object::kAttributeShape, 0);
            auto* shape = static_cast<ObjectShapeAttributes*>(o->GetAttributes(Object::kAttributeShape));
            GFXMesh* mesh = graphics_doubles::MakeBoxMesh({{0, 0, 0}, {1, 1, 1}}, 1);
            shape->SetMesh(mesh);
            // Drops the reference held here once the shape has been given the mesh; from now on
            // the mesh is reached through the shape's mesh instance.
            mesh->Release();
            GFXVertexBuffer* uvs = nullptr;
            if (GFXVertexBuffer::Create(7, 0, 0, 4, &uvs)) {
                shape->GetMeshInstance()->SetSubsetLightmapUVs(0, uvs);
                uvs->Release();
            }
            scene->AddObject(o);
            made.push_back(o);
            // The object's ID ties the entry to an object already in the scene. Passing i + 1
            // gives each map its own pattern argument.
            entries.push_back({o->GetID(), 0, kSide, kSide, LightmapPattern(0, kSide, kSide, i + 1)});
        }
        section = LightmapSectionBytes(entries, 2);
        // The peer's blobs: the same compressed bytes.
        for (const LightmapEntryBytes& e : entries) {
            // compressBound gives the largest size the result can need, so compress2 has room even
            // if the pixels do not shrink. Each map is 512 * 512 * 3 = 786,432 bytes before
            // compression.
            std::string packed(compressBound(e.pixels.size()), '\0');
            uLongf length = packed.size();
            compress2(reinterpret_cast<Bytef*>(packed.data()), &length, reinterpret_cast<const Bytef*>(e.pixels.data()),
                      e.pixels.size(), 9);
            // length went in as the capacity and came back as the number of bytes written, so this
            // cuts off the unused tail.
            packed.resize(length);
            blobs.push_back(packed);
        }
    }
    // The objects came from the kernel's own factory, so the scene and the references held here go
    // before the kernel is shut down.
    ~World() {
        scene->Release();
        for (Object* o : made) {
            o->Release();
        }
        Kernel::GetInstance()->Shutdown();
    }
    // Members are constructed before the constructor's body runs, so the maker is in place by the
    // time Init is called.
    kernel_doubles::ScopedServiceMaker scope{&maker};
    Maker maker;
    GLRecorder recorder{GLRecorder::kFake};
    GFXDeviceGLES2 driver;
    Scene* scene = nullptr;
    std::vector<Object*> made;
    std::string section;
    std::vector<std::string> blobs;
};

World& TheWorld() {
    static World world;
    return world;
}

void Ours_LoadLightmaps(benchmark::State& state) {
    World& world = TheWorld();
    SceneLightmapManager* manager = world.scene->GetLightmapManager();
    File file;
    OpenMemoryFile(file, world.section);
    for (auto _ : state) {
        // Each load reads through the section, so the file is rewound to give the next one the
        // same bytes.
        file.SetPosition(0);
        // Clears the maps of the previous iteration. This happens on the clock, so the engine's
        // time includes removing them.
        manager->RemoveAll();
        benchmark::DoNotOptimize(manager->Load(file));
    }
    // Checks that the last load left one map per blob; otherwise a loader that turned maps away
    // would show up as a fast one.
    if (manager->GetCount() != world.blobs.size()) {
        state.SkipWithError("light maps missing");
    }
    // For 64 maps this is 50,331,648 bytes per iteration. The casts come first so that the product
    // is formed in 64 bits.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(world.blobs.size()) * kSide *
                            kSide * 3);
}
BENCHMARK(Ours_LoadLightmaps)->Unit(benchmark::kMillisecond);

void Peer_LoadLightmaps(benchmark::State& state) {
    World& world = TheWorld();
    std::vector<Bytef> image(static_cast<size_t>(kSide) * kSide * 3);
    for (auto _ : state) {
        for (const std::string& blob : world.blobs) {
            // uncompress reads length as the buffer's capacity and overwrites it with the output
            // size, so it is set again for each blob.
            uLongf length = image.size();
            benchmark::DoNotOptimize(
                uncompress(image.data(), &length, reinterpret_cast<const Bytef*>(blob.data()), blob.size()));
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(world.blobs.size()) * kSide *
                            kSide * 3);
}
BENCHMARK(Peer_LoadLightmaps)->Unit(benchmark::kMillisecond);

}  // namespace
