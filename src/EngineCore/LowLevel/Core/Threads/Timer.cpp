/*
 * Measures elapsed time as the difference between two clock readings. Reset stores a start and
 * Update subtracts it from the present; both go through Now, which sends wall timers to
 * SystemClock and game timers to the function in gClock, a pointer shared by the game timers.
 */
#include "EngineCore/LowLevel/Core/Threads/Timer.h"

#include <atomic>
#include <ctime>

namespace {

void SystemClock(i64* seconds, i32* microseconds) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    *seconds = static_cast<i64>(now.tv_sec);
    *microseconds = static_cast<i32>(now.tv_nsec / 1000);
}

std::atomic<Timer::Clock> gClock{&SystemClock};

void Now(Timer::Source source, i64* seconds, i32* microseconds) {
    if (source == Timer::kWallClock) {
        SystemClock(seconds, microseconds);
        return;
    }
    gClock.load(std::memory_order_relaxed)(seconds, microseconds);
}

}  // namespace

Timer::Timer(Source source) : mSource(source), mElapsed(0.0f), mStartSeconds(0), mStartMicroseconds(0) {
    Reset();
}

void Timer::Reset() {
    Now(mSource, &mStartSeconds, &mStartMicroseconds);
    mElapsed = 0.0f;
    mElapsedSeconds = 0.0;
}

void Timer::Update() {
    i64 seconds;
    i32 microseconds;
    Now(mSource, &seconds, &microseconds);
    i64 deltaSeconds = seconds - mStartSeconds;
    i32 deltaMicroseconds = microseconds - mStartMicroseconds;
    // Borrows a second when the microseconds lie behind the start's: from 10 s 900000 to 12 s
    // 100000 gives 2 s and -800000, then 1 s and 200000, so 1.2 seconds.
    while (deltaMicroseconds < 0) {
        deltaMicroseconds += 1000000;
        deltaSeconds -= 1;
    }
    mElapsed = static_cast<float>(deltaSeconds) + static_cast<float>(deltaMicroseconds) * 1e-6f;
    mElapsedSeconds = static_cast<double>(deltaSeconds) + static_cast<double>(deltaMicroseconds) * 1e-6;
}

void Timer::SetClock(Clock clock) {
    // Null becomes SystemClock, so Now can call the pointer without testing it.
    gClock.store(clock != nullptr ? clock : &SystemClock, std::memory_order_relaxed);
}

bool Timer::IsClockReplaced() {
    return gClock.load(std::memory_order_relaxed) != &SystemClock;
}

void Timer::ReadClock(i64* seconds, i32* microseconds) {
    Now(kGameClock, seconds, microseconds);
}
