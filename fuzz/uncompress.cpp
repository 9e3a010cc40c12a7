// Compressed data from packs, caches and the network through both decoders.
// Input: byte 0 picks the decoder (bit 0) and bytes 1-2 the destination
// size; the rest is the compressed stream.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "EngineCore/LowLevel/Core/Files/Compression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) {
        return 0;
    }
    const bool ucl = (data[0] & 1) != 0;
    const u32 capacity = static_cast<u32>(data[1] | (data[2] << 8)) * 4;
    const u8* stream = data + 3;
    const u32 streamLength = static_cast<u32>(size - 3);
    std::vector<u8> out(capacity + 1);
    u32 produced = capacity;
    if (ucl) {
        Compression::UncompressUCL(stream, streamLength, out.data(), &produced);
    } else {
        Compression::Uncompress(stream, streamLength, out.data(), &produced);
    }
    if (produced > capacity) {
        __builtin_trap();
    }
    return 0;
}
