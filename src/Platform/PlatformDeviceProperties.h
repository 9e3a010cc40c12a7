#pragma once

// The per-install device properties file, in place of the device's
// properties object. It holds "devicepin::" and a random 8-hex-digit PIN,
// written on first use from the system's random source.

#include <cstdint>

namespace Platform {

// Largest properties text read.
constexpr uint32_t kDevicePropertiesMaxSize = 4096;
constexpr const char* kDevicePropertiesFileName = "deviceproperties";

// The folder of the file (default: the working directory). Null or ""
// restores the default; a longer path than 511 bytes is refused.
bool SetDevicePropertiesFolder(const char* folder);
const char* GetDevicePropertiesFolder();

// Reads the file into output (at most capacity - 1 bytes, and never more
// than kDevicePropertiesMaxSize) followed by a NUL, creating it first when
// it does not exist. Returns the number of bytes read; 0 on failure.
uint32_t ReadDeviceProperties(char* output, uint32_t capacity);

}  // namespace Platform
