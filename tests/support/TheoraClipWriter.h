#pragma once

// TheoraClipWriter: small Ogg movie files for the movie tests, encoded
// with libtheora's encoder, libvorbis's encoder and libogg. Frames are
// solid Y'CbCr colours (optionally a second colour on the bottom half);
// the sound is a sine tone.

#include <cstdint>
#include <string>
#include <vector>

namespace theora_clip {

struct Colour {
    uint8_t y = 0;
    uint8_t u = 128;
    uint8_t v = 128;
};

struct Frame {
    Colour top;
    Colour bottom;  // the lower half of the picture
};

struct Options {
    uint32_t width = 64;  // picture size; the encoded frame rounds up to 16
    uint32_t height = 64;
    uint32_t fpsNumerator = 25;
    uint32_t fpsDenominator = 1;
    std::vector<Frame> frames;  // empty: no Theora stream at all
    bool chroma444 = false;
    int audioChannels = 0;  // 0: no Vorbis stream
    int audioRate = 44100;
    double toneHz = 440.0;
    float toneLevel = 0.5f;
    double audioSeconds = -1.0;  // < 0: as long as the frames
    bool vorbisFirst = false;    // the Vorbis stream's first page leads
    int lumaNoise = 0;           // +- this much pseudo-random luma: big packets
};

// One frame of a solid colour.
Frame Solid(uint8_t y, uint8_t u, uint8_t v);
// count frames of each colour in turn.
std::vector<Frame> Repeat(const std::vector<Frame>& colours, int count);

std::vector<uint8_t> Write(const Options& options);
// Writes the bytes to a file; false when it cannot.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

// The colour the movie decoder's integer conversion makes of a sample.
void ExpectedRGB(const Colour& c, uint8_t* rgb);

}  // namespace theora_clip
