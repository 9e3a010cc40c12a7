// Bytes as a DDS file, then as raw DXT1/3/5 blocks of a size taken from the
// first two bytes.

#include <cstdint>
#include <vector>

#include "EngineCore/LowLevel/Core/Image/ImageUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 24)) {
        return 0;
    }
    const u32 bytes = static_cast<u32>(size);
    u32 width = 0, height = 0, bpp = 0, kind = 0, mips = 0;
    // The product is taken in 64 bits because 65536 x 65536 would wrap to 0 in 32 and pass the
    // limit. The limit also bounds the allocation below.
    if (ImageUtils::GetDDSInfo(data, bytes, &width, &height, &bpp, &kind, &mips) &&
        static_cast<uint64_t>(width) * height <= (1u << 20)) {
        std::vector<u8> pixels(static_cast<size_t>(width) * height * bpp);
        ImageUtils::DecodeDDS(data, bytes, pixels.data());
    }
    if (size < 2) {
        return 0;
    }
    // Each side is 1 to 256, so the buffer is never empty and takes at most 256 KiB at four bytes
    // a pixel.
    const u32 w = data[0] + 1u;
    const u32 h = data[1] + 1u;
    std::vector<u8> pixels(static_cast<size_t>(w) * h * 4);
    // Gives 1 to 10: bytes 12 and 5 xor to 9, which makes format 10.
    const u32 format = 1 + (data[0] ^ data[1]) % 10;
    // The blocks may be fewer than the size calls for, even none when the input is two bytes long,
    // so the decoders are told how many bytes remain.
    ImageUtils::DecodeDXT1(w, h, data + 2, bytes - 2, pixels.data(), format);
    ImageUtils::DecodeDXT3(w, h, data + 2, bytes - 2, pixels.data(), format);
    ImageUtils::DecodeDXT5(w, h, data + 2, bytes - 2, pixels.data(), format);
    return 0;
}
