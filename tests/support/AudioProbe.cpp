/*
 * Measures pitch, level and energy of interleaved 16-bit samples. Most measures first have
 * Signal::Channel turn one channel, or the mean of all, into doubles of about -1 to 1, then make
 * one pass over them. Empty input has a defined result in each measure: 0, or minus infinity for
 * the level in dB.
 */
#include "support/AudioProbe.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace audio_probe {

// A negative channel selects the mean; otherwise it must be below channels. An incomplete last
// frame is dropped. Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
std::vector<double> Signal::Channel(int channel) const {
    std::vector<double> out;
    const uint32_t frames = Frames();
    out.reserve(frames);
    for (uint32_t f = 0; f < frames; ++f) {
        double v = 0.0;
        if (channel < 0) {
            for (uint32_t c = 0; c < channels; ++c) {
                v += samples[f * channels + c];
            }
            v /= channels;
        } else {
            v = samples[f * channels + static_cast<uint32_t>(channel)];
        }
        out.push_back(v / 32768.0);
    }
    return out;
}

double ToneEnergy(const Signal& signal, double frequency, int channel) {
    const std::vector<double> x = signal.Channel(channel);
    if (x.empty()) {
        return 0.0;
    }
    const double w = 2.0 * M_PI * frequency / signal.rate;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0.0;
    double s2 = 0.0;
    for (double v : x) {
        // Each step needs the two previous states, so s2 must take the old s1 before s1 is
        // overwritten.
        const double s0 = v + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // This is the squared magnitude of the signal's spectrum at the frequency. A full-scale sine
    // gives about (n/2)^2, and the scaling by 2/n^2 turns that into 0.5 whatever the length.
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    const double n = static_cast<double>(x.size());
    return 2.0 * power / (n * n);
}

double ZeroCrossingFrequency(const Signal& signal, int channel) {
    const std::vector<double> x = signal.Channel(channel);
    int first = -1;
    int last = -1;
    int crossings = 0;
    for (size_t i = 1; i < x.size(); ++i) {
        if (x[i - 1] < 0.0 && x[i] >= 0.0) {
            if (first < 0) {
                first = static_cast<int>(i);
            }
            last = static_cast<int>(i);
            ++crossings;
        }
    }
    if (crossings < 2) {
        return 0.0;
    }
    // N crossings enclose N - 1 periods. Five crossings from sample 100 to sample 500 at 44100 Hz
    // give 4 * 44100 / 400 = 441 Hz. At least two are needed, or the distance would be 0.
    return (crossings - 1) * static_cast<double>(signal.rate) / (last - first);
}

double RmsDb(const Signal& signal, int channel) {
    std::vector<double> x;
    // A negative channel takes every sample here, not the mean of the channels: two channels in
    // opposite phase would cancel in the mean, but count in full this way.
    if (channel < 0) {
        for (int16_t s : signal.samples) {
            x.push_back(s / 32768.0);
        }
    } else {
        x = signal.Channel(channel);
    }
    double sum = 0.0;
    for (double v : x) {
        sum += v * v;
    }
    if (x.empty() || sum == 0.0) {
        return -std::numeric_limits<double>::infinity();
    }
    // The mean square is already a power, hence the factor 10 and no square root: a constant 0.5
    // gives 0.25, about -6.02 dB.
    return 10.0 * std::log10(sum / x.size());
}

double ChannelEnergy(const Signal& signal, int channel) {
    const std::vector<double> x = signal.Channel(channel);
    double sum = 0.0;
    for (double v : x) {
        sum += v * v;
    }
    return x.empty() ? 0.0 : sum / x.size();
}

int Peak(const Signal& signal) {
    int peak = 0;
    for (int16_t s : signal.samples) {
        // Widening to int comes first because the magnitude of -32768 doesn't fit in 16 bits.
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return peak;
}

}  // namespace audio_probe
