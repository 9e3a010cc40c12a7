#pragma once

// RIFF WAVE file images of 16-bit PCM for tests, and damaged variants.

#include <cstdint>
#include <vector>

namespace wav_writer {

// A sine of the frequency at half scale on every channel.
std::vector<uint8_t> Tone(uint32_t rate, uint32_t channels, uint32_t frames, double frequency = 440.0);
// The image with its "fmt " chunk size replaced.
std::vector<uint8_t> WithFormatChunkSize(std::vector<uint8_t> image, uint32_t size);
// The image with its "data" chunk size replaced.
std::vector<uint8_t> WithDataChunkSize(std::vector<uint8_t> image, uint32_t size);

}  // namespace wav_writer
