// Bytes as a JPEG: header query, a full-size decode and a halved one.

#include <cstdint>
#include <vector>

#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 22)) {
        return 0;
    }
    const u32 bytes = static_cast<u32>(size);
    u32 width = 0, height = 0;
    ImageUtils::GetJPGInfo(data, bytes, &width, &height);
    // The query's result is not looked at: sizes it leaves at 0 stop here. The 64-bit product
    // cannot wrap past the limit.
    if (width == 0 || height == 0 || static_cast<uint64_t>(width) * height > (1u << 20)) {
        return 0;
    }
    std::vector<u8> pixels(static_cast<size_t>(width) * height * 3);
    ImageUtils::ReadJPG(data, bytes, width, height, pixels.data());
    // Halves round down but stay at least 1, so 5 x 1 becomes 2 x 1. Neither side grows, so the
    // full-size buffer holds this picture too.
    const u32 halfWidth = width > 1 ? width / 2 : 1;
    const u32 halfHeight = height > 1 ? height / 2 : 1;
    ImageUtils::ReadJPG(data, bytes, halfWidth, halfHeight, pixels.data());
    return 0;
}
