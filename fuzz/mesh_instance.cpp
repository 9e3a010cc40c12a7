// Bytes as a mesh instance's stored form: the first byte picks the version
// (3, 10, 20, 22, 23, 47 or 50), the rest is read with a mesh "M" (two
// subsets of three vertices) and a material "mat" in the factory. What
// loads is saved, loaded again at the current version and saved again:
// the two saves must match.

#include <cstdint>
#include <string>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshInstance.h"
#include "EngineCore/LowLevel/Graphics/GFXMeshSubset.h"
#include "EngineCore/LowLevel/Graphics/GFXVertexBuffer.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "support/MemoryFile.h"

namespace {

constexpr u32 kVersions[] = {3, 10, 20, 22, 23, 47, 50};

class ReadyDevice : public GFXDevice {
public:
    bool IsInitialized() const override { return true; }
};

class Maker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, ReadyDevice); }
};

// Starts the kernel with the mesh and material once; ends it at exit.
struct Engine {
    Engine() {
        Kernel::SetServiceMakerForTests(&maker);
        Kernel::GetInstance()->Init(0);
        ResourceFactory* factory = ResourceFactory::GetInstance();
        mesh = static_cast<GFXMesh*>(factory->NewResource(2, String("M")));
        for (int i = 0; mesh != nullptr && i < 2; ++i) {
            GFXVertexBuffer* vertices = nullptr;
            if (GFXVertexBuffer::Create(1, 0, 0, 3, &vertices)) {
                mesh->AddSubset()->SetVertexBuffer(vertices);
                vertices->Release();
            }
        }
        material = static_cast<GFXMaterial*>(factory->NewResource(3, String("mat")));
        if (material != nullptr) {
            material->SetFlag0x800(true);
            material->SetFlag2_0x20(true);
        }
    }
    ~Engine() {
        if (mesh != nullptr) {
            mesh->Release();
        }
        if (material != nullptr) {
            material->Release();
        }
        Kernel::GetInstance()->Shutdown();
        Kernel::SetServiceMakerForTests(nullptr);
    }
    Maker maker;
    GFXMesh* mesh = nullptr;
    GFXMaterial* material = nullptr;
};

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

std::string Saved(GFXMeshInstance& instance) {
    File out;
    Check(OpenMemoryFile(out, std::string()));
    instance.Save(out);
    return MemoryFileBytes(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Engine engine;
    if (size == 0 || size > (1u << 16)) {
        return 0;
    }
    const u32 version = kVersions[data[0] % (sizeof(kVersions) / sizeof(kVersions[0]))];
    File in;
    Check(OpenMemoryFile(in, std::string(reinterpret_cast<const char*>(data) + 1, size - 1)));
    GFXMeshInstance* instance = MEM_NEW(kMemoryTagMeshes, GFXMeshInstance);
    instance->Load(in, version);
    const std::string first = Saved(*instance);
    MEM_DELETE(instance);

    GFXMeshInstance* again = MEM_NEW(kMemoryTagMeshes, GFXMeshInstance);
    File back;
    Check(OpenMemoryFile(back, first));
    Check(again->Load(back, 50));
    Check(back.GetPosition() == first.size());
    Check(Saved(*again) == first);
    MEM_DELETE(again);
    return 0;
}
