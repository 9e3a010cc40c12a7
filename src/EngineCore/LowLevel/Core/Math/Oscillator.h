#pragma once

// Oscillator: a periodic value, base + amplitude x wave(phase + t x frequency).

#include "EngineCore/LowLevel/Core/Base/Types.h"

class Oscillator {
public:
    enum Kind : u8 {
        kKindConstant = 0,
        kKindSine = 1,
        kKindTriangle = 2,
        kKindSquare = 3,
        kKindSawtoothUp = 4,
        kKindSawtoothDown = 5,
        kKindSineProduct = 6,
    };

    // Any other kind gives a wave of 0, so the base.
    float Evaluate(float time) const;

    u8 kind = kKindConstant;
    float base = 0.0f;
    float amplitude = 0.0f;
    float phase = 0.0f;      // in periods
    float frequency = 0.0f;  // periods per second
};
