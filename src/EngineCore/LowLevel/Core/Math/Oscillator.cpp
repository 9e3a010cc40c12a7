/*
 * Reduces time to a position within the period, evaluates the selected waveform there, then scales
 * and offsets it. Evaluation reads the fields without changing them, so times may be asked for in
 * any order.
 */
#include "EngineCore/LowLevel/Core/Math/Oscillator.h"

#include <cmath>

float Oscillator::Evaluate(float time) const {
    constexpr float kTwoPi = 6.28318530717958647692f;
    const float p = std::fmod(phase + time * frequency, 1.0f);
    float wave;
    switch (kind) {
        case kKindConstant:
            wave = 1.0f;
            break;
        case kKindSine:
            wave = std::sin(kTwoPi * p);
            break;
        case kKindTriangle:
            // Rises from -1 at p = 0 to 1 at p = 0.5, then falls: p = 0.75 gives 0.
            wave = p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p;
            break;
        case kKindSquare:
            wave = p < 0.5f ? 1.0f : -1.0f;
            break;
        case kKindSawtoothUp:
            // For p in [0, 1) the sawtooths stay within 0..1, so they move to one side of base
            // only.
            wave = p;
            break;
        case kKindSawtoothDown:
            wave = 1.0f - p;
            break;
        case kKindSineProduct:
            wave = std::sin(kTwoPi * p) * std::sin(2.0f * kTwoPi * p) * std::sin(10.0f * kTwoPi * p);
            break;
        default:
            wave = 0.0f;
            break;
    }
    return base + amplitude * wave;
}
