// Bytes as a PVR file (PVRTC), then as ETC1 blocks of a size taken from
// the first two bytes.

#include <cstdint>
#include <vector>

#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 24)) {
        return 0;
    }
    const u32 bytes = static_cast<u32>(size);
    u32 width = 0, height = 0, bpp = 0, format = 0, mips = 0;
    if (ImageUtils::GetPVRInfo(data, bytes, &width, &height, &bpp, &format, &mips) &&
        static_cast<uint64_t>(width) * height <= (1u << 18)) {
        std::vector<u8> pixels(static_cast<size_t>(width) * height * bpp);
        ImageUtils::DecodePVR(data, bytes, width, height, pixels.data());
    }
    if (size < 2) {
        return 0;
    }
    const u32 w = data[0] + 1u;
    const u32 h = data[1] + 1u;
    std::vector<u8> pixels(static_cast<size_t>(w) * h * 4);
    ImageUtils::DecodeETC1(data + 2, bytes - 2, w, h, pixels.data());
    ImageUtils::DecodePVRTC(data + 2, bytes - 2, (data[0] & 1) != 0, w, h, pixels.data());
    return 0;
}
