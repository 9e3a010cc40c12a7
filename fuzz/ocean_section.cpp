// Bytes as a scene file's ocean section, read at versions 31, 33, 36, 40
// and 42 into a scene; then the scene's section is written, read into a
// second scene and written again: the two writes must match.

#include <cstdint>
#include <string>

#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/FuzzKernel.h"
#include "support/MemoryFile.h"

namespace {

struct Maker : KernelServiceMaker {
    GFXDevice* MakeGraphicsDevice() override { return MEM_NEW(kMemoryTagNone, FuzzReadyDevice); }
    SceneOceanUpdaterThread* MakeOceanUpdater() override { return nullptr; }
};

std::string Write(Scene* scene) {
    File file;
    FuzzCheck(OpenMemoryFile(file, "") && scene->WriteOceanSection(file));
    return MemoryFileBytes(file);
}

bool Read(Scene* scene, const std::string& bytes, u8 version) {
    File file;
    return OpenMemoryFile(file, bytes) && scene->ReadOceanSection(file, version);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzKernel<Maker> kernel;
    if (size > 4096) {
        return 0;
    }
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const u8 version : {31, 33, 36, 40, 42}) {
        Scene* first = MEM_NEW(kMemoryTagObjects, Scene);
        if (Read(first, bytes, version)) {
            FuzzCheck(!first->HasOcean() || first->GetOceanSettings().GridSize <= 128);
            const std::string saved = Write(first);
            Scene* second = MEM_NEW(kMemoryTagObjects, Scene);
            FuzzCheck(Read(second, saved, 42));
            FuzzCheck(second->HasOcean() == first->HasOcean());
            FuzzCheck(Write(second) == saved);
            second->Release();
        }
        first->Release();
    }
    return 0;
}
