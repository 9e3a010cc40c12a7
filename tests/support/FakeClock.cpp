/*
 * Feeds Timer from one shared microsecond counter, which each construction sets back to 1,000,000
 * and Advance raises; the captureless lambda splits 2,500,000 into 2 seconds and 500,000
 * microseconds.
 */
#include "support/FakeClock.h"

#include "EngineCore/LowLevel/Core/Threads/Timer.h"

std::atomic<long long> FakeClock::sMicroseconds{1000000};

FakeClock::FakeClock() {
    sMicroseconds.store(1000000);
    Timer::SetClock([](i64* seconds, i32* microseconds) {
        const long long now = sMicroseconds.load();
        *seconds = now / 1000000;
        *microseconds = static_cast<i32>(now % 1000000);
    });
}

FakeClock::~FakeClock() {
    Timer::SetClock(nullptr);
}

void FakeClock::Advance(double seconds) {
    sMicroseconds.fetch_add(static_cast<long long>(seconds * 1e6));
}
