// Bytes as a model file: the model reader, then the dependency reader,
// which must leave the read position where it found it.

#include <cstdint>
#include <string>

#include "EngineCore/HighLevel/Model/ModelDependencies.h"
#include "EngineCore/HighLevel/Model/ObjectModelFactory.h"
#include "EngineCore/HighLevel/Object/ObjectFactory.h"
#include "EngineCore/HighLevel/Object/ObjectModel.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) {
        return 0;
    }
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ObjectFactory objects;
    ObjectModelFactory models;
    ObjectModel* model = models.CreateModel(0);
    if (model == nullptr) {
        return 0;
    }
    model->SetName("fuzz/model");
    File file;
    if (OpenMemoryFile(file, bytes)) {
        model->LoadFromFile(file);
        file.Close();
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
    if (models.GetModelCount() != 0) {
        __builtin_trap();
    }
    return 0;
}
