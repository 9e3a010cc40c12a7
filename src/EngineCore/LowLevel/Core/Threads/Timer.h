#pragma once

// Timer: seconds elapsed since the last Reset, from a monotonic clock.

#include "EngineCore/LowLevel/Core/Base/Types.h"

class Timer {
public:
    // Current time as whole seconds and microseconds (0-999,999).
    using Clock = void (*)(i64* seconds, i32* microseconds);

    Timer();

    void Reset();
    // Elapsed = now - start; the start stays.
    void Update();
    float GetElapsed() const { return mElapsed; }
    // The same elapsed time in double precision (exact to the microsecond
    // over days, where the float loses its fractions).
    double GetElapsedSeconds() const { return mElapsedSeconds; }

    // Replaces the time source of every Timer (null restores the system's).
    static void SetClock(Clock clock);

private:
    float mElapsed;
    double mElapsedSeconds = 0.0;
    i64 mStartSeconds;
    i32 mStartMicroseconds;
};
