#pragma once

// Writes a fuzz input to a per-process temporary file, for targets whose
// reader opens a path. Empty string when the file cannot be written.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

inline std::string WriteFuzzInputFile(const char* name, const char* extension, const uint8_t* data, size_t size) {
    const std::string path = "/tmp/fuzz_" + std::string(name) + "_" + std::to_string(getpid()) + extension;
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
