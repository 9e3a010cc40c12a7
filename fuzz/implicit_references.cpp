// Bytes as a saved list of implicit resource names: load, save, load
// again; the second load must give back the same names, and saving them
// the same bytes.

#include <cstdint>
#include <string>

#include "EngineCore/HighLevel/Game/ImplicitResourceReferences.h"
#include "EngineCore/LowLevel/Core/Files/File.h"
#include "support/MemoryFile.h"

namespace {

bool Saved(const ImplicitResourceReferences& index, std::string& bytes) {
    File out;
    if (!OpenMemoryFile(out, "")) {
        return false;
    }
    const bool saved = index.Save(out);
    bytes = MemoryFileBytes(out);
    return saved;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) {
        return 0;
    }
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ImplicitResourceReferences first;
    File in;
    if (!OpenMemoryFile(in, bytes) || !first.Load(in)) {
        return 0;
    }
    std::string written;
    if (!Saved(first, written)) {
        __builtin_trap();  // at most 255 names come from one byte of count
    }
    ImplicitResourceReferences second;
    File again;
    if (!OpenMemoryFile(again, written) || !second.Load(again)) {
        __builtin_trap();
    }
    if (second.GetNameCount() != first.GetNameCount()) {
        __builtin_trap();
    }
    for (u32 i = 0; i < first.GetNameCount(); ++i) {
        const String& a = first.GetNameAt(i);
        const String& b = second.GetNameAt(i);
        if (a.GetTextLength() != b.GetTextLength() || !a.EqualsCString(b.GetText())) {
            __builtin_trap();
        }
    }
    std::string rewritten;
    if (!Saved(second, rewritten) || rewritten != written) {
        __builtin_trap();
    }
    return 0;
}
