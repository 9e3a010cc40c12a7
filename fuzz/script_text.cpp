// Bytes as a script: the text up to the first 0x00 is the source, the rest
// the compiled form. Every text analysis runs over them; the compiled names
// must lie within their bounds and be letters and digits only.

#include <cstdint>
#include <string>

#include "EngineCore/HighLevel/Scripting/Script.h"
#include "EngineCore/Kernel/ResourceFactory.h"

namespace {

bool IsAlphanumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

void CheckNames(const AIIdentifierTable& table, u32 shortest, u32 longest) {
    for (u32 i = 0; i < table.GetCount(); ++i) {
        const String& name = table.GetKeyAt(i);
        const u32 length = name.GetTextLength();
        if (length < shortest || length > longest) {
            __builtin_trap();
        }
        for (u32 j = 0; j < length; ++j) {
            if (!IsAlphanumeric(name.GetText()[j])) {
                __builtin_trap();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) {
        return 0;
    }
    size_t textLength = 0;
    while (textLength < size && data[textLength] != 0) {
        ++textLength;
    }
    const std::string text(reinterpret_cast<const char*>(data), textLength);
    const size_t compiledStart = textLength < size ? textLength + 1 : size;

    ResourceFactory factory;
    Script* script = static_cast<Script*>(Script::Create());
    if (script == nullptr) {
        return 0;
    }
    const String source(text.c_str());
    script->SetSource(source);
    script->GetCompiled().Append(static_cast<u32>(size - compiledStart), data + compiledStart);

    for (int flags = 0; flags < 4; ++flags) {
        const String stripped = Script::StripComments(source, (flags & 1) != 0, (flags & 2) != 0);
        if (stripped.GetTextLength() > source.GetTextLength()) {
            __builtin_trap();
        }
    }
    bool empty = true;
    if (!script->IsBodyEmpty(empty) && empty) {
        __builtin_trap();
    }
    String name;
    if (script->GetFunctionName(name) && name.IsEmpty()) {
        __builtin_trap();
    }
    script->SetModelName(String("Renamed"));
    script->GetFunctionName(name);

    AIIdentifierTable names;
    script->CollectCompiledNames(3, 64, names);
    CheckNames(names, 3, 64);
    // Bounds from the first compiled bytes, small enough to cut words.
    const u32 shortest = size > compiledStart ? data[compiledStart] % 8 : 0;
    const u32 longest = size > compiledStart + 1 ? data[compiledStart + 1] % 16 : 1;
    AIIdentifierTable cut;
    script->CollectCompiledNames(shortest, longest, cut);
    CheckNames(cut, shortest, longest);

    script->Release();
    return 0;
}
