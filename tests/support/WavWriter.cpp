/*
 * Writes the chunks into a byte vector, low byte first, and patches size fields in copies of an
 * image. The patching relies on the fixed 44-byte header that Tone writes.
 */
#include "support/WavWriter.h"

#include <cmath>
#include <cstring>

namespace wav_writer {

namespace {

void U32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}
void U16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Tag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}
void Put32(std::vector<uint8_t>& image, size_t at, uint32_t v) {
    // Stops at the image's end, so an image that is too short never grows.
    for (int i = 0; i < 4 && at + i < image.size(); ++i) {
        image[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

}  // namespace

std::vector<uint8_t> Tone(uint32_t rate, uint32_t channels, uint32_t frames, double frequency) {
    const uint32_t dataBytes = frames * channels * 2;
    std::vector<uint8_t> out;
    Tag(out, "RIFF");
    // The RIFF size leaves out its own first 8 bytes, 44 - 8 = 36: 100 stereo frames make 400 data
    // bytes and a size of 436.
    U32(out, 36 + dataBytes);
    Tag(out, "WAVE");
    Tag(out, "fmt ");
    U32(out, 16);
    U16(out, 1);
    U16(out, channels);
    U32(out, rate);
    U32(out, rate * channels * 2);
    U16(out, channels * 2);
    U16(out, 16);
    Tag(out, "data");
    U32(out, dataBytes);
    for (uint32_t f = 0; f < frames; ++f) {
        const double v = 16384.0 * std::sin(2.0 * M_PI * frequency * f / rate);
        for (uint32_t c = 0; c < channels; ++c) {
            // The cast drops the fraction, and the unsigned step keeps the bits: -1 is stored as
            // FF FF.
            U16(out, static_cast<uint16_t>(static_cast<int16_t>(v)));
        }
    }
    return out;
}

std::vector<uint8_t> WithFormatChunkSize(std::vector<uint8_t> image, uint32_t size) {
    Put32(image, 16, size);
    return image;
}

std::vector<uint8_t> WithDataChunkSize(std::vector<uint8_t> image, uint32_t size) {
    // The data size sits just ahead of the samples, at 44 - 4 = 40; the samples themselves stay as
    // they were.
    Put32(image, 40, size);
    return image;
}

}  // namespace wav_writer
