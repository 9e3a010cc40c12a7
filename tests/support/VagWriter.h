#pragma once

// VAG ADPCM file images for tests: the "VAGp" header (48 bytes, rate
// big-endian at 16 as the format has it), one skipped block, then the
// blocks given, and optionally an end block (flags 7).

#include <cstdint>
#include <vector>

namespace vag_writer {

struct Block {
    uint8_t shift = 0;
    uint8_t predictor = 0;
    uint8_t flags = 0;
    // 28 nibbles, values 0-15; missing ones are 0.
    std::vector<uint8_t> nibbles;
};

std::vector<uint8_t> Write(const std::vector<Block>& blocks, uint32_t rate = 22050, bool endBlock = true);
// A block whose 28 nibbles are all the value.
Block Repeated(uint8_t nibble, uint8_t shift, uint8_t predictor);

}  // namespace vag_writer
