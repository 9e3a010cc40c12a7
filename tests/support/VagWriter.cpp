/*
 * Lays out the image in one byte vector: 64 zeroed bytes with the magic, data size and rate filled
 * in, then 16 bytes for each block.
 */
#include "support/VagWriter.h"

#include <cstddef>

namespace vag_writer {

std::vector<uint8_t> Write(const std::vector<Block>& blocks, uint32_t rate, bool endBlock) {
    std::vector<uint8_t> out(64, 0);
    out[0] = 'V', out[1] = 'A', out[2] = 'G', out[3] = 'p';
    // Two blocks and the end block give 3 * 16 = 48; the 64 bytes in front are not counted.
    const uint32_t dataSize = static_cast<uint32_t>((blocks.size() + (endBlock ? 1 : 0)) * 16);
    for (int i = 0; i < 4; ++i) {
        // Most significant byte first: a rate of 22050 (0x5622) is stored as 00 00 56 22.
        out[12 + i] = static_cast<uint8_t>(dataSize >> (24 - 8 * i));
        out[16 + i] = static_cast<uint8_t>(rate >> (24 - 8 * i));
    }
    for (const Block& block : blocks) {
        out.push_back(static_cast<uint8_t>((block.predictor << 4) | (block.shift & 0x0F)));
        out.push_back(block.flags);
        for (int i = 0; i < 14; ++i) {
            // The earlier nibble takes the low half of the byte: 1 followed by 2 gives 0x21.
            const size_t low = static_cast<size_t>(2 * i);
            const uint8_t a = low < block.nibbles.size() ? block.nibbles[low] & 0x0F : 0;
            const uint8_t b = low + 1 < block.nibbles.size() ? block.nibbles[low + 1] & 0x0F : 0;
            out.push_back(static_cast<uint8_t>(a | (b << 4)));
        }
    }
    if (endBlock) {
        out.push_back(0);
        out.push_back(7);
        out.insert(out.end(), 14, 0);
    }
    return out;
}

Block Repeated(uint8_t nibble, uint8_t shift, uint8_t predictor) {
    Block block;
    block.shift = shift;
    block.predictor = predictor;
    block.nibbles.assign(28, nibble);
    return block;
}

}  // namespace vag_writer
