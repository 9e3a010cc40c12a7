#pragma once

// Math: processor feature flags, interpolation and the oriented-box test.

#include <cmath>

#include "EngineCore/LowLevel/Core/Base/Types.h"

class Math {
public:
    // Detects processor features, then seeds the random generators.
    static bool Init();

    static bool HasSSE();
    static bool HasVFP();
    static bool HasVFPU();
    static bool HasNEON();

    // b * t + (1 - t) * a, per component.
    static float Lerp(float a, float b, float t) { return b * t + (1.0f - t) * a; }
    static void Lerp(float (&out)[2], const float (&a)[2], const float (&b)[2], float t);
    static void Lerp(float (&out)[3], const float (&a)[3], const float (&b)[3], float t);

    // 1 / x, or 0 when |x| < 1e-6.
    static float SafeInverse(float x) { return (x < 1e-6f && x > -1e-6f) ? 0.0f : 1.0f / x; }

    // An RGBA8 colour moved towards target: unchanged below 1e-6, target
    // above 0.999999, else each byte c + (t - c) * k / 255 (k = factor * 255
    // truncated; the division truncates towards zero).
    static u32 LerpColor(u32 color, u32 target, float factor);
    // Nearest integer, halves rounded down: floor(v), plus 1 when the
    // fraction is above 0.5.
    static float RoundHalfDown(float v) {
        const float low = std::floor(v);
        return v - low > 0.5f ? low + 1.0f : low;
    }

    // Separating-axis test of two oriented boxes. Half-extents and centres
    // are 3 floats; axes are 3 unit vectors of 3 floats each.
    static bool OrientedBoxesIntersect(const float* halfExtentsA, const float* centreA, const float* axesA,
                                       const float* halfExtentsB, const float* centreB, const float* axesB);
};
