#pragma once

// A program run's wave file (16-bit stereo at 44100 Hz behind a 44-byte
// header) read for a tone: a span of seconds as a signal, the tone's
// energy in a span, and the check that a tone starts at a moment.

#include <string>

#include "support/AudioProbe.h"

namespace wave_tones {

// The wave's seconds [from, to); no samples when the wave is shorter.
audio_probe::Signal Span(const std::string& wave, double from, double to);

// The loudest energy of the frequency times low to high (and 2% either
// side: the emitters' places shift the pitch) in the seconds [from, to);
// -1 when the wave is shorter. With masked above 0, the pitches within 3%
// of that frequency are left out.
double Energy(const std::string& wave, double from, double to, double frequency, double low, double high,
              double masked = 0.0);

struct Heard {
    const char* what;
    double second;     // the moment the tone should start, on the game clock
    double frequency;  // the tone's own pitch
    double low;        // the pitch range it is played at, times the frequency
    double high;
    double masked = 0.0;  // another sound's pitch that may go on across the moment, left out
};

// The tone sounds in the 0.75 s from the moment, clearly, and at least ten
// times louder than in the 0.75 s before.
void ExpectHeard(const std::string& wave, const Heard& heard);

}  // namespace wave_tones
