// Bytes as a model file: the model reader, then the dependency reader,
// which must leave the read position where it found it. A model that loads
// is written and read back three times: the later writes must agree (the
// first may differ, as an empty default-object chunk leaves a constructed
// object).

#include <cstdint>
#include <string>

#include "EngineCore/HighLevel/Model/ModelDependencies.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/MemoryFile.h"

namespace {

std::string Written(ObjectModel* model) {
    File out;
    if (!OpenMemoryFile(out, "")) {
        return "";
    }
    if (!model->WriteHeader(out) || !model->WriteBody(out)) {
        __builtin_trap();
    }
    return MemoryFileBytes(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) {
        return 0;
    }
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // One pool for every input (building it is most of a run's cost); each
    // input must give back every object it took.
    static ObjectFactory& objects = *new ObjectFactory;
    ObjectModelFactory models;
    ObjectModel* model = models.CreateModel(0);
    if (model == nullptr) {
        return 0;
    }
    model->SetName("fuzz/model");
    File file;
    bool loaded = false;
    if (OpenMemoryFile(file, bytes)) {
        loaded = model->LoadFromFile(file);
        file.Close();
    }
    if (loaded && model->GetDefaultObject() != nullptr) {
        std::string writes[4] = {Written(model)};
        int done = 1;
        for (; done < 4; ++done) {
            ObjectModel* copy = models.CreateModel(0);
            File in;
            const bool opened = copy != nullptr && OpenMemoryFile(in, writes[done - 1]);
            if (opened) {
                // No folder part: names in the records resolve as written.
                copy->SetName("copy");
                if (!copy->LoadFromFile(in)) {
                    __builtin_trap();
                }
                writes[done] = Written(copy);
            }
            if (copy != nullptr) {
                copy->Release();
            }
            if (!opened) {
                break;
            }
        }
        // Linking a group's children renormalises rotations, which may
        // alternate between two float neighbours: the writes settle into a
        // cycle of at most two.
        if (done == 4 && (writes[2].size() != writes[3].size() || (writes[3] != writes[1] && writes[3] != writes[2]))) {
            __builtin_trap();
        }
    }
    File again;
    if (OpenMemoryFile(again, bytes)) {
        ResourceReferenceList list;
        again.SetPosition(3);
        ReadModelDependencies(again, list);
        if (again.GetPosition() != 3) {
            __builtin_trap();
        }
        again.Close();
    }
    model->Release();
    if (models.GetModelCount() != 0 || objects.GetPooledCount() != 0) {
        __builtin_trap();
    }
    return 0;
}
