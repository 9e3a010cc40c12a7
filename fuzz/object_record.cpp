// Bytes as an object record: load, save, load the saved bytes and save
// again; the two saves must match.

#include <cstdint>
#include <string>

#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/Object.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/MemoryFile.h"

namespace {

// The object's record, or "" when the bytes do not load.
std::string LoadAndSave(ObjectFactory& objects, const std::string& bytes, bool* loaded) {
    Object* object = objects.CreateObject(0, 0);
    std::string saved;
    File in;
    *loaded = false;
    if (object != nullptr && OpenMemoryFile(in, bytes)) {
        *loaded = object->Load(in);
        in.Close();
        File out;
        if (*loaded && OpenMemoryFile(out, "")) {
            if (!object->Save(out)) {
                __builtin_trap();
            }
            saved = MemoryFileBytes(out);
        }
    }
    if (object != nullptr) {
        object->Release();
    }
    return saved;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) {
        return 0;
    }
    ObjectFactory objects;
    ObjectModelFactory models;
    bool loaded = false;
    const std::string first =
        LoadAndSave(objects, std::string(reinterpret_cast<const char*>(data), size), &loaded);
    if (loaded) {
        bool again = false;
        if (LoadAndSave(objects, first, &again) != first || !again) {
            __builtin_trap();
        }
    }
    // Placeholder models made for missing names go with their objects.
    if (models.GetModelCount() != 0) {
        __builtin_trap();
    }
    return 0;
}
