#pragma once

// Sfmt: the process-wide SFMT-19937 generator (SIMD-oriented Fast Mersenne
// Twister, Mersenne exponent 19937) in its plain form. The state is 156
// words of 128 bits kept as 624 32-bit words; a 64-bit output is two of
// them, the lower first. One global state without a lock: one thread at a
// time.
//
//   pEngine::Sfmt::Seed(1234);
//   const u32 value = pEngine::Sfmt::Next32();
//
// Misuse (a draw or fill before seeding, a 64-bit draw at an odd read index,
// a fill of the wrong size) logs one error and gives 0 or changes nothing;
// debug builds then assert.

#include "EngineCore/LowLevel/Core/Base/Types.h"

namespace pEngine {

class Sfmt {
public:
    // "SFMT-19937:122-18-1-11-1:dfffffef-ddfecb7f-bffaffff-bffffff6".
    static const char* GetIdString();
    static i32 GetMinArraySize32() { return 624; }
    static i32 GetMinArraySize64() { return 312; }

    // Both seedings leave the read index at 624: the first draw regenerates.
    static void Seed(u32 seed);
    // False (nothing changed) for a negative length, or a null key with a
    // positive length.
    static bool SeedByArray(const u32* key, i32 keyLength);

    static u32 Next32();
    // The 64-bit word at read index / 2; the index must be even, so 32-bit
    // and 64-bit draws are not mixed between two regenerations.
    static u64 Next64();

    // Writes the next size outputs into the array; the state then holds the
    // last 624 of them and the read index is 624. A read index below 624
    // drops the outputs left in the state. size: a multiple of 4, at least
    // 624. False (nothing changed) on misuse.
    static bool Fill32(u32* array, i32 size);
    // The same in 64-bit outputs. size: even, at least 312.
    static bool Fill64(u64* array, i32 size);

    // For tests only: replaces the state (all zero when words is null; the
    // index is clamped to 0-624).
    static void SetStateForTests(const u32* words, i32 index, bool seeded);
    // For tests only: whether debug builds assert after logging misuse.
    static void SetAssertOnMisuseForTests(bool assertOnMisuse);
};

}  // namespace pEngine
