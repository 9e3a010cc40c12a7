#pragma once

// Measures of rendered 16-bit audio (channels interleaved): tone energy by
// the Goertzel filter, frequency by zero crossings, RMS level in dB of full
// scale, and per-channel energy. For checks such as "440 +- 2 Hz" or
// "-12 +- 0.5 dB", never for comparing against recorded audio.

#include <cstdint>
#include <vector>

namespace audio_probe {

struct Signal {
    std::vector<int16_t> samples;
    uint32_t channels = 1;
    uint32_t rate = 44100;

    uint32_t Frames() const { return channels == 0 ? 0 : static_cast<uint32_t>(samples.size() / channels); }
    // One channel (or, with channel -1, the mean of all) as doubles.
    std::vector<double> Channel(int channel) const;
};

// Normalised Goertzel power of the frequency: 0.5 for a full-scale sine
// of exactly that frequency, near 0 far from it.
double ToneEnergy(const Signal& signal, double frequency, int channel = -1);
// Frequency from the count of upward zero crossings.
double ZeroCrossingFrequency(const Signal& signal, int channel = -1);
// RMS of all samples in dB of full scale; -inf for silence.
double RmsDb(const Signal& signal, int channel = -1);
// Mean square of one channel's samples (full scale 1).
double ChannelEnergy(const Signal& signal, int channel);
// The loudest sample.
int Peak(const Signal& signal);

}  // namespace audio_probe
