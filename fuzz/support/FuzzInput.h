#pragma once

// Writes a fuzz input to a per-process temporary file, for targets whose
// reader opens a path. Empty string when the file cannot be written.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

// The folder for such files: a memory file system where the machine has one,
// since a file is written, read and removed for every input.
inline const std::string& FuzzTempFolder() {
    static const std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return folder;
}

inline std::string WriteFuzzInputFile(const char* name, const char* extension, const uint8_t* data, size_t size) {
    const std::string path = FuzzTempFolder() + "/fuzz_" + std::string(name) + "_" + std::to_string(getpid()) + extension;
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return std::string();
    }
    if (size > 0) {
        std::fwrite(data, 1, size, out);
    }
    std::fclose(out);
    return path;
}
