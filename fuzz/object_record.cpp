// Bytes as an object record: load and save, then load and save what was
// saved, three times; the saves must agree (see below).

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
    // One pool for every input (building it is most of a run's cost); each
    // input must give back every object it took.
    static ObjectFactory& objects = *new ObjectFactory;
    ObjectModelFactory models;
    bool loaded = false;
    const std::string first =
        LoadAndSave(objects, std::string(reinterpret_cast<const char*>(data), size), &loaded);
    if (loaded) {
        // Linking a group's children renormalises rotations, and float
        // renormalisation may alternate between two neighbours: saves must
        // keep their size and settle into a cycle of at most two.
        std::string saves[4] = {first};
        for (int i = 1; i < 4; ++i) {
            bool again = false;
            saves[i] = LoadAndSave(objects, saves[i - 1], &again);
            if (!again || saves[i].size() != first.size()) {
                __builtin_trap();
            }
        }
        if (saves[3] != saves[1] && saves[3] != saves[2]) {
            __builtin_trap();
        }
    }
    // Placeholder models made for missing names go with their objects.
    if (models.GetModelCount() != 0 || objects.GetPooledCount() != 0) {
        __builtin_trap();
    }
    return 0;
}
