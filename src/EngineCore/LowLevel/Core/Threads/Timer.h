#pragma once

// Timer: seconds elapsed since the last Reset, from a monotonic clock.
// Game timers read the clock a host may replace (a fixed game clock that
// stands still within a frame); wall timers, which bound waits, always
// read the system's.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class Timer {
public:
    // Current time as whole seconds and microseconds (0-999,999).
    using Clock = void (*)(i64* seconds, i32* microseconds);

    enum Source : u8 { kGameClock = 0, kWallClock = 1 };

    explicit Timer(Source source = kGameClock);

    void Reset();
    // Elapsed = now - start; the start stays.
    void Update();
    float GetElapsed() const { return mElapsed; }
    // The same elapsed time in double precision (exact to the microsecond
    // over days, where the float loses its fractions).
    double GetElapsedSeconds() const { return mElapsedSeconds; }

    // Replaces the time source of every game Timer (null restores the
    // system's).
    static void SetClock(Clock clock);
    // True while a replaced clock is installed.
    static bool IsClockReplaced();
    // The game clock's time now (the replaced clock, or the system's).
    static void ReadClock(i64* seconds, i32* microseconds);

private:
    Source mSource;
    float mElapsed;
    double mElapsedSeconds = 0.0;
    i64 mStartSeconds;
    i32 mStartMicroseconds;
};
