// Bytes as a material file through Load (header included), and the bytes
// after an 8-byte header as content of every version 0-20. Each material
// read is written, read back and written again: the two writes must match,
// and without modifier blocks (compared by pointer) the two materials must
// be Equal.

#include <cstdint>
#include <string>

#include "EngineCore/Kernel/Kernel.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"
#include "EngineCore/LowLevel/Graphics/GFXMaterial.h"
#include "EngineCore/Startup/KernelServiceMaker.h"
#include "support/FuzzKernel.h"
#include "support/MemoryFile.h"

namespace {

class Maker : public KernelServiceMaker {
public:
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, FuzzReadyDevice); }
};

std::string Written(const GFXMaterial* material) {
    File out;
    FuzzCheck(OpenMemoryFile(out, std::string()));
    FuzzCheck(material->WriteContent(out));
    return MemoryFileBytes(out);
}

void RoundTrip(const GFXMaterial* material) {
    const std::string first = Written(material);
    GFXMaterial* again = nullptr;
    if (!GFXMaterial::Create(&again)) {
        return;
    }
    File in;
    FuzzCheck(OpenMemoryFile(in, first));
    FuzzCheck(again->ReadContent(in, GFXMaterial::kVersion));
    FuzzCheck(in.GetPosition() == first.size());
    FuzzCheck(Written(again) == first);
    if (material->GetEffectMap0Modifier() == nullptr && material->GetEffectMap1Modifier() == nullptr) {
        FuzzCheck(material->Equals(again));
    }
    again->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzKernel<Maker> engine;
    if (size > (1u << 16)) {
        return 0;
    }
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    GFXMaterial* material = nullptr;
    if (!GFXMaterial::Create(&material)) {
        return 0;
    }
    material->SetName("fuzz");
    bool loaded = false;
    {
        MemoryOpenScope scope(bytes);
        loaded = material->Load();
    }
    if (loaded) {
        RoundTrip(material);
    }
    const std::string content = size > 8 ? bytes.substr(8) : std::string();
    for (u32 version = 0; version <= GFXMaterial::kVersion; ++version) {
        File file;
        FuzzCheck(OpenMemoryFile(file, content));
        if (material->ReadContent(file, static_cast<u8>(version))) {
            RoundTrip(material);
        }
    }
    material->Release();
    return 0;
}
