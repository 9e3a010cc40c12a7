#include "EngineCore/LowLevel/Core/Math/Random.h"

#include <ctime>

#include "EngineCore/LowLevel/Core/Threads/Timer.h"

namespace {

thread_local u32 gSpreadState = 61829450u;

}  // namespace

void Random::SetSeed(i32 seed) {
    mState = seed != 0 ? seed : 1;
}

i32 Random::GetSeed() {
    return mState;
}

i32 Random::NextOutOfRange(i32 s) {
    if (s <= kQuotient) {
        // The 32-bit product wraps as it did on the device.
        return static_cast<i32>(static_cast<u32>(s) * static_cast<u32>(kMultiplier)) % kModulus;
    }
    // Schrage's method.
    s = kMultiplier * (s % kQuotient) - kRemainder * (s / kQuotient);
    return s <= 0 ? s + kModulus : s;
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
    // Under a host's fixed game clock the seed is that clock's time, so a
    // run draws the same numbers on any machine and at any hour.
    if (Timer::IsClockReplaced()) {
        i64 seconds = 0;
        i32 microseconds = 0;
        Timer::ReadClock(&seconds, &microseconds);
        const i32 seed = static_cast<i32>(static_cast<u64>(seconds * 1000000 + microseconds) & 0x7FFFFFFFu);
        return seed != 0 ? seed : 1;
    }
    return static_cast<i32>(static_cast<u64>(time(nullptr)) & 0x7FFFFFFFu);
}
