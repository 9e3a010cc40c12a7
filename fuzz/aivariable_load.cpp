// Saved script variables (game saves, AI model files, scene files): load
// the bytes, save what was loaded, load that again and save it again. A
// load may fail, but what it leaves must save and reload to the same bytes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "EngineCore/HighLevel/AI/AIVariable.h"
#include "support/AIFakeLinks.h"
#include "support/MemoryFile.h"

namespace {

std::string Save(const AIVariable& v) {
    File file;
    if (!OpenMemoryFile(file, "") || !v.Save(file)) {
        __builtin_trap();
    }
    return MemoryFileBytes(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FakeAIXMLLink xml;
    AIXMLLink::Set(&xml);
    AIVariable first;
    {
        File file;
        if (!OpenMemoryFile(file, std::string(reinterpret_cast<const char*>(data), size))) {
            return 0;
        }
        first.Load(file);
    }
    const std::string saved = Save(first);
    AIVariable second;
    {
        File file;
        if (!OpenMemoryFile(file, saved) || !second.Load(file)) {
            __builtin_trap();
        }
    }
    if (Save(second) != saved) {
        __builtin_trap();
    }
    first.SetType(AIVariable::kTypeNil);
    second.SetType(AIVariable::kTypeNil);
    if (xml.LiveDocuments() != 0) {
        __builtin_trap();
    }
    return 0;
}
