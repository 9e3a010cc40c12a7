// Bytes as a scene file: opened, its resource list read and its sections
// read into a fresh scene; what loads is saved to memory and read back
// into another scene, which must succeed and save the same size.

#include <cstdint>
#include <string>

#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Scene/Scene.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "EngineCore/LowLevel/Core/Base/Memory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/MemoryFile.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// Reads bytes into a new scene; null when they do not read.
Scene* Read(const std::string& bytes) {
    Scene* scene = MEM_NEW(kMemoryTagObjects, Scene);
    scene->SetName(String("fuzz"));
    File file;
    u8 version = 0;
    bool opened = false;
    {
        MemoryOpenScope scope(bytes);
        opened = scene->OpenFile(file, version);
    }
    if (!opened || !scene->ReadPreloadList(file, version) || !scene->ReadFile(file, version)) {
        scene->Release();
        return nullptr;
    }
    return scene;
}

std::string Save(Scene* scene) {
    File file;
    Check(OpenMemoryFile(file, ""));
    Check(file.WriteString(String("NcX")) && file.WriteUInt8(Scene::kFileVersion) && scene->WriteFile(file));
    return MemoryFileBytes(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) {
        return 0;
    }
    static ObjectFactory& objects = *new ObjectFactory;
    ObjectModelFactory models;
    ResourceFactory resources;
    Scene* first = Read(std::string(reinterpret_cast<const char*>(data), size));
    if (first != nullptr) {
        const std::string saved = Save(first);
        first->Release();
        Scene* second = Read(saved);
        Check(second != nullptr);
        Check(Save(second).size() == saved.size());
        second->Release();
    }
    Check(objects.GetPooledCount() == 0);
    return 0;
}
