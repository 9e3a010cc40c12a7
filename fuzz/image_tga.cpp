// Bytes as a TGA file image: header query, then a decode of the size it
// names (small images only).

#include <cstdint>
#include <vector>

#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 24)) {
        return 0;
    }
    const u32 bytes = static_cast<u32>(size);
    u32 width = 0, height = 0, bpp = 0;
    if (!ImageUtils::GetTGAInfo(data, bytes, &width, &height, &bpp)) {
        return 0;
    }
    if (static_cast<uint64_t>(width) * height > (1u << 20)) {
        return 0;
    }
    std::vector<u8> pixels(static_cast<size_t>(width) * height * 4 + 1);
    if (ImageUtils::ReadTGA(data, bytes, width, height, pixels.data()) && width > 0 && height > 0) {
        // Re-encode what was decoded.
        const u32 outBpp = bpp == 4 ? 4 : 3;
        std::vector<u8> file(static_cast<size_t>(width) * height * 6 + 128);
        u32 written = 0;
        ImageUtils::WriteTGA(width, height, outBpp, pixels.data(), file.data(), &written, true, false);
    }
    return 0;
}
