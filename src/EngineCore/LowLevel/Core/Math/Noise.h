#pragma once

// Noise: lattice gradient noise over tables built once at start-up.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class Noise {
public:
    static constexpr u32 kSize = 4096;
    // Generated entries followed by copies of the first kSize + 2.
    static constexpr u32 kTableSize = 2 * kSize + 2;

    // Builds the tables from the C library's rand() seeded with 0.
    static bool Init();

    // About [-1, 1]; 0 at lattice points.
    static float Noise1(float x);
    static float Noise2(float x, float y);
    static float Noise3(float x, float y, float z);

    // Sum of noise(f * coordinates) / f for f = octaves, octaves / 2, ...
    // while f >= 1; 0 for no octaves.
    static float Turbulence1(float x, u32 octaves);
    static float Turbulence2(float x, float y, u32 octaves);
    static float Turbulence3(float x, float y, float z, u32 octaves);

    // Read access to the tables.
    static i32 GetPermutation(u32 index);
    static float GetGradient1(u32 index);
    static const float* GetGradient2(u32 index);
    static const float* GetGradient3(u32 index);
};
