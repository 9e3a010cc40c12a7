/*
 * Cuts spans out of a wave, scans them for the loudest pitch in a range and compares the spans
 * around a moment. Span answers a bad range with no samples, and Energy turns that into -1.
 */
#include "support/WaveTones.h"

#include <cmath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace wave_tones {

audio_probe::Signal Span(const std::string& wave, double from, double to) {
    audio_probe::Signal signal;
    signal.channels = 2;
    constexpr size_t kHeader = 44;
    if (from < 0.0 || to < from) {
        return signal;
    }
    // Seconds become whole frames before the factor of 4 bytes, so a span starts on a left sample:
    // 0.5 s is frame 22050, byte 44 + 88200 = 88244.
    const size_t begin = kHeader + static_cast<size_t>(from * 44100.0) * 4;
    const size_t end = kHeader + static_cast<size_t>(to * 44100.0) * 4;
    if (end > wave.size() || begin >= end) {
        return signal;
    }
    for (size_t at = begin; at + 1 < end; at += 2) {
        signal.samples.push_back(static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint8_t>(wave[at])) |
                                                      static_cast<uint16_t>(static_cast<uint8_t>(wave[at + 1]) << 8)));
    }
    return signal;
}

double Energy(const std::string& wave, double from, double to, double frequency, double low, double high,
              double masked) {
    const audio_probe::Signal span = Span(wave, from, to);
    if (span.samples.empty()) {
        return -1.0;
    }
    double most = 0.0;
    // The 1e-6 keeps the last step in when rounding errors add up.
    for (double pitch = 0.98 * low; pitch <= 1.02 * high + 1e-6; pitch += 0.002) {
        if (masked > 0.0 && std::abs(frequency * pitch / masked - 1.0) < 0.03) {
            continue;
        }
        most = std::max(most, audio_probe::ToneEnergy(span, frequency * pitch));
    }
    return most;
}

void ExpectHeard(const std::string& wave, const Heard& heard) {
    SCOPED_TRACE(heard.what);
    const double before =
        Energy(wave, heard.second - 0.75, heard.second, heard.frequency, heard.low, heard.high, heard.masked);
    const double after =
        Energy(wave, heard.second, heard.second + 0.75, heard.frequency, heard.low, heard.high, heard.masked);
    // Must come first: with -1 before, the factor of ten below would pass for anything. second has
    // to be at least 0.75, as a negative start gives -1 too.
    ASSERT_GE(before, 0.0) << "the wave ends before " << heard.second << " s";
    // After silence, ten times 0 would let any trace of energy pass, hence this floor.
    EXPECT_GT(after, 1e-4) << "before: " << before;
    EXPECT_GT(after, 10.0 * before) << "after: " << after;
}

}  // namespace wave_tones
