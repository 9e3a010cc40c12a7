// Bytes as a program to translate: the first 8 as the key (little-endian),
// the rest as the program text.

#include <cstdint>
#include <cstring>
#include <string>

#include "EngineCore/LowLevel/Graphics/GFXDevice/GFXDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static GFXDevice* device = new GFXDevice;
    if (size < 8 || size > (1u << 20)) {
        return 0;
    }
    u64 key = 0;
    for (u32 i = 0; i < 8; ++i) {
        key |= static_cast<u64>(data[i]) << (8 * i);
    }
    const std::string text(reinterpret_cast<const char*>(data + 8), size - 8);
    device->DrawBuffersExtension = static_cast<u8>(key >> 63);
    const char* out = device->TranslateProgramToGLSL(key, text.c_str());
    if (std::strlen(out) >= 64 * 1024) {
        __builtin_trap();
    }
    return 0;
}
