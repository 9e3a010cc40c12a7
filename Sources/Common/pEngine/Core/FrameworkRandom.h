#pragma once

// Random: small wrappers over the process-wide Sfmt generator, seeded from
// the calendar clock.
//
//   pEngine::Random::SeedFromTime();
//   const double unit = pEngine::Random::NextReal();  // in [0, 1]

#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace pEngine {

class Random {
public:
    // Seeds with the seconds since the epoch, truncated to 32 bits.
    static void SeedFromTime();
    // Seeds from the time, then Sfmt::Fill32 over the array (its result).
    static bool SeedFromTimeAndFill(u32* array, i32 size);
    // The next 32-bit output times 1/4294967295: both 0 and 1 are reachable.
    static double NextReal();
    static u32 NextUInt32();
};

}  // namespace pEngine
