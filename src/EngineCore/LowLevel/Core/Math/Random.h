#pragma once

// Random: the engine generators, one set per thread: seeding or drawing on
// one thread never moves another thread's sequence.
//  - uniform: minimal standard (Park-Miller) generator, state 1..2^31-2;
//  - spread: xorshift generator for bell-shaped numbers around a centre.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class Random {
public:
    static void SetSeed(i32 seed);
    static i32 GetSeed();
    static i32 Next() {
        const i32 s = mState;
        if (s > 0 && s < kModulus) {
            // (s x 16,807) mod (2^31 - 1), exact: the same value as the
            // direct product for small states and Schrage's method above.
            const u64 product = static_cast<u64>(s) * kMultiplier;
            u32 r = static_cast<u32>(product & kModulus) + static_cast<u32>(product >> 31);
            if (r >= static_cast<u32>(kModulus)) {
                r -= kModulus;
            }
            mState = static_cast<i32>(r);
        } else {
            mState = NextOutOfRange(s);
        }
        return mState;
    }
    // Next scaled by 2^-31: above 0 and at most 1.
    static float GetFloat();

    static void SetSpreadSeed(u32 seed);
    static u32 GetSpreadSeed();
    // Within [centre - spread, centre + spread], bell-shaped.
    static float GetSpread(float centre, float spread);

    // Calendar time in seconds with the top bit cleared; under a replaced
    // game clock (Timer::SetClock), that clock's microseconds (1 for 0).
    static i32 GetTimeSeed();

private:
    // States a script may set outside 1..2^31-2.
    static i32 NextOutOfRange(i32 s);

    static constexpr i32 kModulus = 2147483647;
    static constexpr i32 kMultiplier = 16807;
    static constexpr i32 kQuotient = 127773;  // kModulus / kMultiplier
    static constexpr i32 kRemainder = 2836;   // kModulus % kMultiplier

    static inline thread_local i32 mState = 1;
};
