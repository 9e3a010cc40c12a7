#pragma once

// Random: the process-wide generators, used from the main thread.
//  - uniform: minimal standard (Park-Miller) generator, state 1..2^31-2;
//  - spread: xorshift generator for bell-shaped numbers around a centre.

#include "EngineCore/LowLevel/Core/Types.h"

class Random {
public:
    static void SetSeed(i32 seed);
    static i32 GetSeed();
    static i32 Next();
    // Next scaled by 2^-31: above 0 and at most 1.
    static float GetFloat();

    static void SetSpreadSeed(u32 seed);
    static u32 GetSpreadSeed();
    // Within [centre - spread, centre + spread], bell-shaped.
    static float GetSpread(float centre, float spread);

    // Calendar time in seconds with the top bit cleared.
    static i32 GetTimeSeed();
};
