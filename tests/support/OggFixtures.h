#pragma once

// Ogg Vorbis streams encoded in memory with libvorbisenc, for tests.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace OggFixtures {

// A 440 Hz tone of `frames` samples per channel.
std::vector<uint8_t> MakeOggVorbis(uint32_t rate, uint32_t channels, uint32_t frames);
// A tone of that frequency, likewise.
std::vector<uint8_t> MakeOggTone(uint32_t rate, uint32_t channels, uint32_t frames, float frequency);
// The samples (channels interleaved, -1 to 1; a last partial frame is
// dropped).
std::vector<uint8_t> MakeOggFromSamples(uint32_t rate, uint32_t channels, const std::vector<float>& samples);

// The offsets of the stream's pages, in order.
std::vector<size_t> PageOffsets(const std::vector<uint8_t>& ogg);
// The stream with its last page's granule position replaced, its CRC
// mended: a length that the data does not hold.
std::vector<uint8_t> WithLastGranule(std::vector<uint8_t> ogg, uint64_t granule);
// The stream with the CRC of page `page` flipped: readers drop the page and
// find a hole there. Unchanged when there is no such page.
std::vector<uint8_t> WithPageCRCFlipped(std::vector<uint8_t> ogg, size_t page);

}  // namespace OggFixtures
