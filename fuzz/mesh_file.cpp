// Bytes as a mesh file, then the bounds recomputed, one segment test, and a
// save to memory read back. A started kernel with a device that makes
// index buffer objects exercises the uploads.

#include <cstdint>
#include <string>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/Kernel/KernelServiceMaker.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXMesh.h"
#include "support/FuzzKernel.h"
#include "support/MemoryFile.h"

namespace {

class BufferDevice : public GFXDevice {
public:
    bool IsInitialized() const override { return true; }
    bool CreateIndexBuffer(uintptr_t* handle, u8, u32, u8, u32) override {
        *handle = ++mLast;
        return true;
    }

private:
    uintptr_t mLast = 0;
};

class Maker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, BufferDevice); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzKernel<Maker> engine;
    if (size > (4u << 20)) {
        return 0;
    }
    GFXMesh* mesh = nullptr;
    if (!GFXMesh::New(&mesh)) {
        return 0;
    }
    mesh->SetName(String("fuzz"));
    bool loaded = false;
    {
        const std::string bytes(reinterpret_cast<const char*>(data), size);
        MemoryOpenScope scope(bytes);
        loaded = mesh->Load();
    }
    if (loaded) {
        mesh->UpdateBoundingVolumes();
        Array<u32> subsets;
        Array<float> distances;
        Array<u32> triangles;
        const Segment segment = {{0.25f, 0.25f, 10.0f}, {0.25f, 0.25f, -10.0f}};
        mesh->IntersectSegment(segment, subsets, &distances, &triangles);
        FuzzCheck(subsets.GetCount() == distances.GetCount() && subsets.GetCount() == triangles.GetCount());
        for (u32 i = 0; i < subsets.GetCount(); ++i) {
            FuzzCheck(subsets[i] < mesh->GetSubsetCount());
        }

        File out;
        FuzzCheck(OpenMemoryFile(out, ""));
        if (mesh->Write(out)) {
            const std::string saved = MemoryFileBytes(out);
            GFXMesh* again = nullptr;
            if (GFXMesh::New(&again)) {
                File in;
                FuzzCheck(OpenMemoryFile(in, saved));
                FuzzCheck(again->Read(in));
                FuzzCheck(again->GetSubsetCount() == mesh->GetSubsetCount());
                again->Release();
            }
        }
    }
    mesh->Release();
    return 0;
}
