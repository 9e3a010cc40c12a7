#include "EngineCore/LowLevel/Core/Random.h"

#include <ctime>

namespace {

constexpr i32 kModulus = 2147483647;
constexpr i32 kMultiplier = 16807;
constexpr i32 kQuotient = 127773;  // kModulus / kMultiplier
constexpr i32 kRemainder = 2836;   // kModulus % kMultiplier

i32 gState = 1;
u32 gSpreadState = 61829450u;

}  // namespace

void Random::SetSeed(i32 seed) {
    gState = seed != 0 ? seed : 1;
}

i32 Random::GetSeed() {
    return gState;
}

i32 Random::Next() {
    i32 s = gState;
    if (s <= kQuotient) {
        // The product fits in 32 bits.
        s = static_cast<i32>((static_cast<u32>(s) * static_cast<u32>(kMultiplier)) % static_cast<u32>(kModulus));
    } else {
        // Schrage's method.
        const i32 hi = s / kQuotient;
        const i32 lo = s % kQuotient;
        s = kMultiplier * lo - kRemainder * hi;
        if (s <= 0) {
            s += kModulus;
        }
    }
    gState = s;
    return s;
}

float Random::GetFloat() {
    return static_cast<float>(Next()) * (1.0f / 2147483648.0f);
}

void Random::SetSpreadSeed(u32 seed) {
    gSpreadState = seed != 0 ? seed : 1u;
}

u32 Random::GetSpreadSeed() {
    return gSpreadState;
}

float Random::GetSpread(float centre, float spread) {
    u32 x = gSpreadState;
    double sum = 0.0;
    for (int round = 0; round < 3; ++round) {
        u32 y = x ^ (x << 13);
        y ^= y >> 17;
        y ^= y << 5;
        sum += static_cast<double>(static_cast<i32>(x + y)) * (1.0 / 2147483647.0);
        x = y;
    }
    gSpreadState = x;
    return static_cast<float>(sum) * spread / 3.0f + centre;
}

i32 Random::GetTimeSeed() {
    return static_cast<i32>(static_cast<u64>(time(nullptr)) & 0x7FFFFFFFu);
}
