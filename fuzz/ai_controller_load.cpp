// AI controller records (scene files, object files, saves): load the bytes
// with every valid model name resolving to a small model, then save what
// was loaded and load that again: the second load must succeed.

#include <cstddef>
#include <cstdint>
#include <string>

#include "EngineCore/HighLevel/AI/AIController.h"
#include "EngineCore/HighLevel/AI/AIModel.h"
#include "EngineCore/Kernel/ResourceFactory.h"
#include "support/AIFakeLinks.h"
#include "support/MemoryFile.h"

namespace {

// Declares n (number), sText (string) and tList (table).
class SmallModel : public AIModel {
public:
    bool Load() override {
        AddVariable(String("n"));
        AddVariable(String("sText"));
        AddVariable(String("tList"));
        SetVariableStringAt(static_cast<u32>(FindVariable(String("sText"))), String("text"));
        SetVariableTypeAt(static_cast<u32>(FindVariable(String("tList"))), AIVariable::kTypeTable);
        return true;
    }
    static Resource* Create() { return MEM_NEW(kMemoryTagAI, SmallModel); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FakeAIXMLLink xml;
    static ResourceFactory factory;
    AIXMLLink::Set(&xml);
    ResourceFactory::RegisterClass(AIModel::kType, &SmallModel::Create);
    std::string saved;
    {
        AIController controller;
        File file;
        if (!OpenMemoryFile(file, std::string(reinterpret_cast<const char*>(data), size))) {
            return 0;
        }
        controller.Load(file);
        if (file.GetPosition() > size) {
            __builtin_trap();
        }
        File out;
        if (!OpenMemoryFile(out, "") || !controller.Save(out)) {
            __builtin_trap();
        }
        saved = MemoryFileBytes(out);
    }
    {
        AIController controller;
        File file;
        if (!OpenMemoryFile(file, saved) || !controller.Load(file)) {
            __builtin_trap();
        }
    }
    if (xml.LiveDocuments() != 0 || factory.CountPersistentResources() != 0) {
        __builtin_trap();
    }
    return 0;
}
