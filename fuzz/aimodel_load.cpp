// Bytes as an AI model file, read by the model's loader; no script or
// template resolves, since no resource factory or XML link exists.

#include <cstdint>
#include <string>

#include "EngineCore/HighLevel/AI/AIModel.h"
#include "support/MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) {
        return 0;
    }
    AIModel* model = static_cast<AIModel*>(AIModel::Create());
    if (model == nullptr) {
        return 0;
    }
    model->SetName(String("Fuzz"));
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        MemoryOpenScope scope(bytes);
        if (model->Load()) {
            // A loaded model's names are all distinct and sorted.
            const AIModel::VariableTable& variables = model->GetVariables();
            for (u32 i = 1; i < variables.GetCount(); ++i) {
                if (HashTableKey<String>::Compare(variables.GetKeyAt(i - 1), variables.GetKeyAt(i)) >= 0) {
                    __builtin_trap();
                }
            }
        }
    }
    model->Release();
    return 0;
}
