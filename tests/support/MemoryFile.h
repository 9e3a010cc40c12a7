#pragma once

// Binary Files over bytes in memory: reads and writes stay in the File's
// buffer, nothing reaches the disk.

#include <string>

#include "EngineCore/LowLevel/Core/Files/File.h"

// Opens file for binary reading over a copy of bytes (may be empty: writes
// then build the contents); false when the File refuses.
bool OpenMemoryFile(File& file, const std::string& bytes);

// While alive, every File opened for reading gets a copy of bytes,
// whatever its path.
class MemoryOpenScope {
public:
    explicit MemoryOpenScope(const std::string& bytes);
    ~MemoryOpenScope();
    MemoryOpenScope(const MemoryOpenScope&) = delete;
    MemoryOpenScope& operator=(const MemoryOpenScope&) = delete;

private:
    // A copy: the caller's bytes may be a temporary.
    std::string mBytes;
};

// The File's whole contents.
std::string MemoryFileBytes(const File& file);
