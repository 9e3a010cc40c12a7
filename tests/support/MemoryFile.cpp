/*
 * Feeds File from a string through its static open hook. MemoryOpenScope points the hook at its
 * own copy and clears it to null at the end, without restoring an earlier hook, so scopes must not
 * nest.
 */
#include "support/MemoryFile.h"

namespace {

bool FillFromMemory(String*, Buffer* contents, float*, u32*, u32* totalSize, void* user) {
    const std::string& bytes = *static_cast<const std::string*>(user);
    // Empty bytes skip Append and still succeed, with a total size of 0.
    if (!bytes.empty() && !contents->Append(static_cast<u32>(bytes.size()), bytes.data())) {
        return false;
    }
    *totalSize = static_cast<u32>(bytes.size());
    return true;
}

}  // namespace

MemoryOpenScope::MemoryOpenScope(const std::string& bytes) : mBytes(bytes) {
    File::SetOpenHook(FillFromMemory, &mBytes);
}

MemoryOpenScope::~MemoryOpenScope() {
    File::SetOpenHook(nullptr, nullptr);
}

bool OpenMemoryFile(File& file, const std::string& bytes) {
    // The hook is needed only during the open, so the scope may end on return.
    MemoryOpenScope scope(bytes);
    return file.OpenForRead("memory", 1, nullptr, 0, 0, 0);
}

std::string MemoryFileBytes(const File& file) {
    const Buffer& buffer = file.GetBuffer();
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize());
}
