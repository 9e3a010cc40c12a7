#pragma once

// Ogg Vorbis streams encoded in memory with libvorbisenc, for tests.

#include <cstdint>
#include <vector>

namespace OggFixtures {

// A 440 Hz tone of `frames` samples per channel.
std::vector<uint8_t> MakeOggVorbis(uint32_t rate, uint32_t channels, uint32_t frames);
// A tone of that frequency, likewise.
std::vector<uint8_t> MakeOggTone(uint32_t rate, uint32_t channels, uint32_t frames, float frequency);

}  // namespace OggFixtures
